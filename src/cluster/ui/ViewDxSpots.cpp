#include "cluster/ui/ViewDxSpots.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "common/BandPlanDefaults.h"
#include "cluster/ui/PanoramaSpotStyle.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

ViewDxSpots::ViewDxSpots(QWidget *parent)
    : QWidget(parent),
      m_queue(std::make_shared<platform::SerialQueue>(QStringLiteral("spotViewQueue"))),
      m_all(std::make_shared<PanoramaSpotStore>()),
      m_cleanUp(new QTimer(this)),
      m_redraw(new QTimer(this))
{
    setObjectName(QStringLiteral("viewDxSpots"));
    // Clicks reach the grid below; the owner asks for the label under a click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    QFont f = font();
    f.setPointSizeF(11);
    setFont(f);
    loadQRGs();
    m_redraw->setSingleShot(true);
    m_redraw->setInterval(5000);
    connect(m_redraw, &QTimer::timeout, this, &ViewDxSpots::redrawAllSpots);
    m_cleanUp->setInterval(60000);
    connect(m_cleanUp, &QTimer::timeout, this, &ViewDxSpots::cleanUp);
    m_cleanUp->start();
}

ViewDxSpots::~ViewDxSpots()
{
    platform::retireQueue(m_queue);
}

void ViewDxSpots::loadQRGs()
{
    m_plan = bandMapPlanFromSetting(common::bandPlanSetting(platform::UserDefaults::standard()));
}

void ViewDxSpots::setStartFrequency(double kHz)
{
    if (kHz == m_start)
        return;
    m_start = kHz;
    const qint64 b = panoramaBandForWindow(m_plan, m_start, m_span);
    if (b >= 1 && b != m_xBand) {
        m_xBand = b;
        redrawAll();
    } else if (b >= 1) {
        // Same band: the strip slides, the labels keep their places in it.
        makeFrame();
        update();
    } else {
        removeAllSpots();
        m_xBand = 0;
    }
}

void ViewDxSpots::setSpan(double kHz)
{
    if (std::abs(kHz - m_span) < 0.9)
        return;
    m_span = kHz;
    const qint64 b = panoramaBandForWindow(m_plan, m_start, m_span);
    if (b >= 1) {
        m_xBand = b;
        redrawAll();
    } else {
        removeAllSpots();
        m_xBand = 0;
    }
}

void ViewDxSpots::makeFrame()
{
    if (!canLayOut())
        return;
    const auto row = panoramaRowOfBand(m_plan, m_xBand);
    if (!row)
        return;
    m_frame = panoramaFrame(*row, m_start, m_span, width());
}

void ViewDxSpots::redrawAll()
{
    if (!canLayOut())
        return;
    makeFrame();
    redrawAllSpots();
}

void ViewDxSpots::redrawAllSpots()
{
    if (!canLayOut() || !m_frame)
        return;
    m_redraw->stop();  // this layout takes in what it waited for
    removeAllSpots();
    const std::vector<common::OneDxSpotClass> spots = m_all->spotsOnBand(m_xBand);
    const QFontMetricsF fm(font());
    std::vector<PanoramaLabelIn> in;
    in.reserve(spots.size());
    for (const auto &s : spots)
        in.push_back({s.qrg, fm.horizontalAdvance(s.dxCall), s.newOne || s.newMulti});
    const auto rects = layoutPanoramaLabels(in, *m_frame, height(), m_newOnesOnly);
    for (size_t i = 0; i < spots.size(); ++i) {
        if (!rects[i])
            continue;
        const QRectF &r = *rects[i];
        Shown s;
        s.spot = spots[i];
        // Bottom-up placement, drawn y down.
        s.rect = QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height());
        s.text = QStaticText(spots[i].dxCall);
        s.text.prepare(QTransform(), font());
        // A spot no colour rule picked out carries the lists' plain text colour,
        // which the dark scope would hide.
        const QColor &c = spots[i].bandMapColor;
        s.color = c.isValid() && c != common::OneDxSpotClass::labelColor() ? c : panoramaDefaultColor();
        m_shown.push_back(std::move(s));
    }
    update();
}

void ViewDxSpots::removeAllSpots()
{
    if (m_shown.empty())
        return;
    m_shown.clear();
    update();
}

void ViewDxSpots::clearSpots()
{
    removeAllSpots();
    m_all->clear();
}

void ViewDxSpots::close()
{
    m_cleanUp->stop();
    m_redraw->stop();
}

void ViewDxSpots::newSpot(const common::OneDxSpotClass &spot)
{
    const common::OneDxSpotClass s = panoramaSpot(spot);
    std::shared_ptr<PanoramaSpotStore> all = m_all;
    QPointer<ViewDxSpots> self(this);
    m_queue->async([all, s, self] {
        if (!all->newSpot(s))
            return;  // the held one moves with the next layout
        platform::runOnMain([self, s] {
            if (self)
                self->spotAppended(s);
        });
    });
}

void ViewDxSpots::spotAppended(const common::OneDxSpotClass &s)
{
    if (m_newOnesOnly && !s.newOne && !s.newMulti)
        return;
    if (s.xBand != m_xBand || m_redraw->isActive())
        return;
    // Bursts of spots: one layout per five seconds.
    m_redraw->start();
}

bool ViewDxSpots::redrawPending() const
{
    return m_redraw->isActive();
}

void ViewDxSpots::cleanUp()
{
    std::shared_ptr<PanoramaSpotStore> all = m_all;
    QPointer<ViewDxSpots> self(this);
    const double lifeTime = m_lifeTime;
    m_queue->async([all, self, lifeTime] {
        std::vector<PanoramaSpotKey> gone = all->removeOlderThan(QDateTime::currentDateTimeUtc(), lifeTime);
        if (gone.empty())
            return;
        platform::runOnMain([self, gone = std::move(gone)] {
            if (!self)
                return;
            auto &shown = self->m_shown;
            shown.erase(std::remove_if(shown.begin(), shown.end(),
                                       [&](const Shown &s) {
                                           // Only the expired spot's label: the same call in
                                           // another mode on this band keeps its own.
                                           return std::find(gone.begin(), gone.end(),
                                                            PanoramaSpotKey::of(s.spot)) != gone.end();
                                       }),
                        shown.end());
            self->update();
        });
    });
}

void ViewDxSpots::waitForIntake()
{
    m_queue->sync([] {});
}

std::optional<common::OneDxSpotClass> ViewDxSpots::spotAt(const QPointF &p) const
{
    if (!m_frame)
        return std::nullopt;
    const QPointF inStrip(p.x() - m_frame->x, p.y());
    for (const Shown &s : m_shown)
        if (s.rect.contains(inStrip))
            return s.spot;
    return std::nullopt;
}

void ViewDxSpots::resizeEvent(QResizeEvent *)
{
    redrawAll();
}

void ViewDxSpots::paintEvent(QPaintEvent *e)
{
    if (m_shown.empty() || !m_frame)
        return;
    QPainter p(this);
    p.translate(m_frame->x, 0);
    const QRectF visible = QRectF(e->rect()).translated(-m_frame->x, 0);
    QColor line(Qt::magenta);
    line.setAlphaF(0.3f);
    p.setPen(QPen(line, 1.0));
    const double h = height();
    for (const Shown &s : m_shown) {
        const double x = s.rect.center().x();
        if (x >= visible.left() && x <= visible.right())
            p.drawLine(QPointF(x, s.rect.bottom()), QPointF(x, h));
    }
    for (const Shown &s : m_shown) {
        if (!s.rect.intersects(visible))
            continue;
        p.setPen(s.color);
        p.drawStaticText(QPointF(s.rect.x() + 4.0, s.rect.y()), s.text);
    }
}

} // namespace tvk::cluster
