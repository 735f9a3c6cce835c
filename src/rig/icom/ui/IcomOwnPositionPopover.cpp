/*
 * Shows the computer's position in a popup and queues it for the radio on request. Each start()
 * makes a new location service, whose fixes arrive in updated() and whose errors go to the status
 * label. The latest fix is kept in m_location for sendPosition(), beyond the closing of the popup,
 * while hideEvent() stops the service.
 */
#include "rig/icom/ui/IcomOwnPositionPopover.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "rig/icom/IcomDstar.h"
#include "rig/icom/IcomEngine.h"

namespace tvk::rig::icom::ui {

// Returns a reference to one shared maker, so assigning to it affects each later start() of every
// popover.
IcomOwnPositionPopover::Maker &IcomOwnPositionPopover::serviceMaker()
{
    static Maker maker = [] { return std::make_unique<platform::GeoClueLocationService>(); };
    return maker;
}

IcomOwnPositionPopover::IcomOwnPositionPopover(IcomEngine *engine, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_engine(engine)
{
    setObjectName(QStringLiteral("popoverMyLocation"));
    setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(this);
    // A label without a title spans both columns, as the status line does. The minimum width is
    // that of a long coordinate, so the popup is already wide enough when it is placed and the
    // values are still empty.
    const auto label = [&](const QString &name, int row, const QString &title) {
        auto *l = new QLabel;
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000º 00.000' W")));
        if (!title.isEmpty())
            g->addWidget(new QLabel(title), row, 0);
        g->addWidget(l, row, title.isEmpty() ? 0 : 1, 1, title.isEmpty() ? 2 : 1);
        return l;
    };
    labelPopStatus = label(QStringLiteral("labelPopStatus"), 0, {});
    labelPopLocator = label(QStringLiteral("labelPopLocator"), 1, tr("Locator"));
    labelPopLatitude = label(QStringLiteral("labelPopLatitude"), 2, tr("Latitude"));
    labelPopLongitude = label(QStringLiteral("labelPopLongitude"), 3, tr("Longitude"));
    labelPopAltitude = label(QStringLiteral("labelPopAltitude"), 4, tr("Altitude"));
    buttonSendPosition = new QPushButton(tr("Send position"));
    buttonSendPosition->setObjectName(QStringLiteral("buttonSendPosition"));
    // Enabled by the first fix and not locked again, since m_location keeps its value across later
    // starts.
    buttonSendPosition->setEnabled(false);
    connect(buttonSendPosition, &QPushButton::clicked, this, &IcomOwnPositionPopover::sendPosition);
    g->addWidget(buttonSendPosition, 5, 0, 1, 2);
}

IcomOwnPositionPopover::~IcomOwnPositionPopover()
{
    if (m_service)
        m_service->stop();
}

void IcomOwnPositionPopover::start(QWidget *at)
{
    for (QLabel *l : {labelPopLocator, labelPopLatitude, labelPopLongitude, labelPopAltitude})
        l->clear();
    labelPopStatus->setText(tr("Updating..."));
    // The size must be settled before placing, because the bounds below subtract width() and
    // height().
    adjustSize();
    if (at) {
        // Starts at the button's top right corner and is moved back if it would leave the screen:
        // with a right edge of 1919 and a width of 200, x is at most 1719.
        QPoint p = at->mapToGlobal(QPoint(at->width(), 0));
        if (const QScreen *s = at->screen()) {
            const QRect r = s->availableGeometry();
            p.setX(qBound(r.left(), p.x(), r.right() - width()));
            p.setY(qBound(r.top(), p.y(), r.bottom() - height()));
        }
        move(p);
    }
    show();
    // A new service for every press; the last position stays until a newer one.
    if (m_service)
        m_service->stop();
    // The assignment destroys the previous service and with it its connections, so an old request
    // cannot write into the new display.
    m_service = serviceMaker() ? serviceMaker()() : nullptr;
    // An empty maker or one that returns null is shown as a disabled service; the popup stays open
    // with that text.
    if (!m_service) {
        labelPopStatus->setText(platform::LocationService::failureText(platform::LocationService::Failure::Disabled));
        return;
    }
    // Both signals are connected before start(), so an answer given during that call is not lost.
    connect(m_service.get(), &platform::LocationService::locationUpdated, this, &IcomOwnPositionPopover::updated);
    connect(m_service.get(), &platform::LocationService::failed, this,
            [this](platform::LocationService::Failure f, const QString &) {
                labelPopStatus->setText(platform::LocationService::failureText(f));
            });
    m_service->start();
}

void IcomOwnPositionPopover::updated(const platform::LocationFix &fix)
{
    m_location = fix;
    buttonSendPosition->setEnabled(true);
    const IcomOwnPositionTexts t = icomOwnPositionTexts(fix.latitude, fix.longitude, fix.altitude, fix.hasAltitude);
    labelPopLocator->setText(t.locator);
    labelPopLatitude->setText(t.latitude);
    labelPopLongitude->setText(t.longitude);
    labelPopAltitude->setText(t.altitude);
}

void IcomOwnPositionPopover::sendPosition()
{
    if (!m_location || !m_engine)
        return;
    // No body means that there is nothing to send, and the queue is left alone. Otherwise the
    // frame goes ahead of the waiting ones.
    if (const auto body = icomOwnPositionBody(m_location->latitude, m_location->longitude, m_location->altitude))
        m_engine->addDataToSendNow(m_engine->frame(*body));
}

// The service object is kept after stopping, until the next start() or the destructor, so stop()
// can reach the same service more than once.
void IcomOwnPositionPopover::hideEvent(QHideEvent *event)
{
    // Closing the popover stops the updates.
    if (m_service)
        m_service->stop();
    QFrame::hideEvent(event);
}

} // namespace tvk::rig::icom::ui
