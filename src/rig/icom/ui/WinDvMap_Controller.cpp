/*
 * Keeps one pin per call sign on a map view and supplies the view with their style. The view's
 * annotation list is the only store of pins: newPosition changes it, and pins, clusters and the
 * size limit are all read from it. Pins share one clustering identifier, and the event filter
 * turns a left press on a cluster into a callout of its call signs.
 */
#include "rig/icom/ui/WinDvMap_Controller.h"

#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "rig/icom/IcomDstar.h"

namespace tvk::rig::icom::ui {

namespace {
const QString kBand = QStringLiteral("D-STAR");
}

WinDvMap_Controller::WinDvMap_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinDvMap_Controller"));
    setWindowTitle(tr("D-STAR Positions"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mapView = new platform::GeoMapView(this);
    mapView->setObjectName(QStringLiteral("mapView"));
    mapView->setDelegate(this);
    mapView->setShowsScale(true);
    mapView->installEventFilter(this);
    layout->addWidget(mapView);
    resize(640, 420);

    // Call signs come from the air: plain text only.
    m_callout = new QLabel(mapView);
    m_callout->setObjectName(QStringLiteral("labelClusterCallout"));
    m_callout->setTextFormat(Qt::PlainText);
    m_callout->setAutoFillBackground(true);
    m_callout->setFrameShape(QFrame::Box);
    m_callout->setMargin(4);
    m_callout->hide();
    connect(mapView, &platform::GeoMapView::regionDidChange, m_callout, &QLabel::hide);
}

WinDvMap_Controller::~WinDvMap_Controller()
{
    // The view is a child widget, so the QWidget base deletes it after this class's own part is
    // gone. Without the reset it would still point to a delegate that no longer exists.
    mapView->setDelegate(nullptr);
}

void WinDvMap_Controller::newPosition(const QString &callSign, const platform::GeoCoordinate &location,
                                      const QString &locator)
{
    for (const platform::GeoAnnotationPtr &a : mapView->annotations())
        if (a->title() == callSign) {
            // The loop ends right after the removal and does not walk on through a changed list.
            // One match is enough, because each pin is added only after the one with its title was
            // removed.
            mapView->removeAnnotation(a);
            break;
        }
    auto pin = maps::MapAnnotation::initWithTitle(callSign, locator, location);
    pin->setBand(kBand);
    pin->setTintColor(maps::MapAnnotation::systemRed());
    mapView->addAnnotation(pin);
    // Stations from the air are not counted by anyone: the oldest pin goes.
    const QList<platform::GeoAnnotationPtr> all = mapView->annotations();
    // The surplus comes off the front of the list: with 1,001 pins, mid(0, 1) is the first one.
    if (all.size() > kMaxPins)
        mapView->removeAnnotations(all.mid(0, all.size() - kMaxPins));
    m_callout->hide();
}

QList<maps::MapAnnotationPtr> WinDvMap_Controller::pins() const
{
    QList<maps::MapAnnotationPtr> out;
    for (const platform::GeoAnnotationPtr &a : mapView->annotations())
        if (auto pin = std::dynamic_pointer_cast<maps::MapAnnotation>(a))
            out << pin;
    return out;
}

platform::GeoAnnotationStyle WinDvMap_Controller::styleForAnnotation(platform::GeoMapView *,
                                                                     const platform::GeoAnnotation &annotation)
{
    platform::GeoAnnotationStyle s;
    s.kind = platform::GeoAnnotationStyle::Kind::Pin;
    s.canShowCallout = true;
    // An annotation of another type keeps the default tint and gets no clustering identifier.
    if (const auto *pin = dynamic_cast<const maps::MapAnnotation *>(&annotation)) {
        if (pin->tintColor().isValid())
            s.tint = pin->tintColor();
        s.clusteringIdentifier = pin->band();
    }
    return s;
}

QString WinDvMap_Controller::calloutAt(const QPointF &point) const
{
    // Where the circles of two clusters overlap, the first in the list wins.
    for (const platform::GeoCluster &c : mapView->clusters())
        if (QLineF(c.at, point).length() <= platform::GeoMapView::kClusterRadius) {
            QStringList titles;
            for (const platform::GeoAnnotationPtr &m : c.members)
                titles << m->title();
            return dvClusterCallout(titles);
        }
    return {};
}

bool WinDvMap_Controller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mapView && event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(event);
        const QString text = e->button() == Qt::LeftButton ? calloutAt(e->position()) : QString();
        // Returning true keeps the press from the map view. A press that hits no cluster hides the
        // callout and goes on to the view as usual.
        if (!text.isEmpty()) {
            platform::showCallout(m_callout, mapView, e->position(), text);
            return true;
        }
        m_callout->hide();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tvk::rig::icom::ui
