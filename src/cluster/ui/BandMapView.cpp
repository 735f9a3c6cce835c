/*
 * Draws one band's spots as labels at their frequencies, with a scale beside them, and turns
 * clicks into notifications. Most changes to BandMapView's store run as jobs on a serial queue,
 * which then ask the main thread for a redraw. Painting lays out the labels and stores their
 * rectangles, and the next click is tested against those. Geometry is bottom-up and gets flipped
 * just before drawing and when the mouse is read. Until setQrgArray supplies a row of four
 * frequencies, clicks do nothing and the scale stays blank.
 */
#include "common/ui/FixedPitchFont.h"
#include "cluster/ui/BandMapView.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "cluster/ClusterIntake.h"
#include "cluster/ClusterSpotResolver.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "logbook/LogModel.h"
#include "logbook/LogModelSpotAnswers.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::cluster {

using common::OneDxSpotClass;

namespace {

constexpr int kRedrawDelayMs = 5000;

QFont monacoFont(double points)
{
    return tvk::common::ui::fixedPitchFont(QStringLiteral("Monaco"), points);
}

QColor labelColor(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

QColor secondaryLabelColor(const QWidget *w)
{
    QColor c = labelColor(w);
    c.setAlphaF(0.55);
    return c;
}

// Bottom-up rectangle to the widget's top-down one.
QRectF flipped(const QRectF &r, double height)
{
    // A rectangle at 93 with height 14 in a view 500 high lands at 393, its upper edge measured
    // from the top.
    return QRectF(r.left(), height - r.top() - r.height(), r.width(), r.height());
}

} // namespace

// ---- BandMapView

BandMapView::BandMapView(QWidget *parent)
    : QWidget(parent)
    , m_myFucs(std::make_unique<common::MyFunctions>())
    , m_bandMapViewQueue(std::make_unique<platform::SerialQueue>(QStringLiteral("bandMapViewQueue")))
{
    // Recolouring after a logged QSO asks the logbook: the helper gets its own
    // answers and resolver, as every spot helper of the program has.
    m_myFucs->setMyLog(std::make_shared<logbook::LogModelSpotAnswers>(std::make_shared<logbook::LogModel>()));
    m_myFucs->setDx(std::make_shared<ClusterSpotResolver>());
    m_timerRedraw.setSingleShot(true);
    m_timerRedraw.setInterval(kRedrawDelayMs);
    connect(&m_timerRedraw, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_myFucs->setSpeechEngine(ClusterServices::shared().speechEngine());
}

BandMapView::~BandMapView()
{
    // Ends the queue while the other members still exist, because its jobs reach m_store,
    // m_activeXband and m_contestColorer through a plain this.
    m_bandMapViewQueue.reset();
}

double BandMapView::qrgToY(double kHz) const
{
    return bandMapQrgToY(qrgArray(), m_ppk, kHz);
}

void BandMapView::redrawOnMain()
{
    // update() belongs to the main thread, and the QPointer lets the call lapse if the view is
    // gone by the time it runs.
    QPointer<BandMapView> self(this);
    platform::runOnMain([self] {
        if (self)
            self->update();
    });
}

void BandMapView::newSpot(const OneDxSpotClass &spot)
{
    m_bandMapViewQueue->async([this, spot] {
        if (!m_store.newSpot(spot) || spot.xBand != m_activeXband)
            return;
        // A burst of spots on the shown band gives one redraw after 5 s.
        QPointer<BandMapView> self(this);
        // A QTimer has to be started from its own thread, hence the hop to the main one. A running
        // timer is not restarted, so a steady stream of spots cannot keep pushing the redraw back.
        platform::runOnMain([self] {
            if (self && !self->m_timerRedraw.isActive())
                self->m_timerRedraw.start();
        });
    });
}

void BandMapView::addSpotArray(const QList<OneDxSpotClass> &spots)
{
    m_bandMapViewQueue->async([this, spots] {
        m_store.addSpotArray(spots);
        redrawOnMain();
    });
}

void BandMapView::removeOneSpot(const OneDxSpotClass &spot)
{
    // Works on the caller's thread and sees only what the queue has already stored. The direct
    // update() means the caller has to be on the main thread.
    if (m_store.removeOneSpot(spot))
        update();
}

void BandMapView::removeSpots(double minutes)
{
    m_bandMapViewQueue->async([this, minutes] {
        m_store.removeSpots(minutes, QDateTime::currentDateTimeUtc());
        redrawOnMain();
    });
}

void BandMapView::newQsoLogged(const logbook::QsoClass &qso)
{
    const qint64 adif = qso.adif;
    // The entity number alone selects the spots, whatever their band, and the view is repainted
    // only if recolor counts at least one.
    const int n = m_store.recolor([adif](const OneDxSpotClass &s) { return s.adif == adif; },
                                  [this](OneDxSpotClass &s) { m_myFucs->makeColors(s, false); });
    if (n > 0)
        update();
}

void BandMapView::newContestQsoLogged(std::optional<qint64> adif)
{
    m_bandMapViewQueue->async([this, adif] {
        // The band is read inside the job, so a band switch made before the job runs decides which
        // spots are recoloured. m_contestColorer is called on the queue, not on the main thread.
        const QString band = common::MyCommonFucs::xBand2mBand(m_activeXband);
        if (m_contestColorer) {
            m_store.recolor(
                [&](const OneDxSpotClass &s) { return s.band == band && (!adif || s.adif == *adif); },
                [this](OneDxSpotClass &s) { m_contestColorer(s, false); });
        }
        redrawOnMain();
    });
}

QList<OneDxSpotClass> BandMapView::getAllSpots() const
{
    return m_store.getAllSpots();
}

void BandMapView::waitForQueue()
{
    // An empty synchronous job returns once the jobs queued before it are done. Redraws they
    // handed to the main thread may still be pending.
    m_bandMapViewQueue->sync([] {});
}

void BandMapView::setAllQRGs(const BandMapPlan &plan)
{
    QMutexLocker g(&m_propLock);
    m_allQRGs = plan;
}

BandMapPlan BandMapView::allQRGs() const
{
    QMutexLocker g(&m_propLock);
    return m_allQRGs;
}

void BandMapView::setQrgArray(const QList<double> &row)
{
    QMutexLocker g(&m_propLock);
    m_qrgArray = row;
}

QList<double> BandMapView::qrgArray() const
{
    QMutexLocker g(&m_propLock);
    return m_qrgArray;
}

void BandMapView::paintEvent(QPaintEvent *)
{
    const double H = height();
    const auto spots = m_store.spotsOnBand(m_activeXband);
    const QFont font = monacoFont(12);
    const QFontMetricsF fm(font);

    QList<BandMapLabelInput> inputs;
    QStringList texts;
    inputs.reserve(spots.size());
    // inputs, texts and later layout.rects are matched to spots by index, so they all have to keep
    // this order.
    for (const auto &[id, spot] : spots) {
        const QString text = bandMapLabelText(spot.dxCall);
        texts << text;
        // A label's lower edge goes 7 below its frequency: a spot at y 100 asks for 93.
        inputs.append({qrgToY(spot.qrg) - 7.0, QSizeF(fm.horizontalAdvance(text), fm.height())});
    }
    const BandMapLayout layout = layoutBandMapLabels(inputs, width());

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    QList<QPair<quint64, QRectF>> rects;
    for (qsizetype i = 0; i < spots.size(); ++i) {
        const QRectF &r = layout.rects.at(i);
        const QColor colour = spots.at(i).second.bandMapColor.isValid() ? spots.at(i).second.bandMapColor
                                                                          : labelColor(this);
        p.setPen(QPen(colour, 1.0));
        p.drawText(flipped(r, H), Qt::AlignLeft | Qt::AlignVCenter, texts.at(i));
        // The tick is taken from the laid-out rectangle, so it follows a label that the layout has
        // moved. A lower edge at 93 gives 100, drawn at 400 in a view 500 high.
        const double tickY = H - (r.top() + 7.0);
        p.drawLine(QPointF(0, tickY), QPointF(5, tickY));
        rects.append({spots.at(i).first, r});
    }
    // The rectangles stay bottom-up, paired with the spot ids; mousePressEvent converts the
    // pointer to the same coordinates before hitTest.
    m_store.setLabelRects(rects);

    p.setPen(QPen(secondaryLabelColor(this), 0.5));
    p.drawLine(QPointF(layout.dividerX, H - 10), QPointF(layout.dividerX, 10));
    m_lastDividerX = layout.dividerX;
}

void BandMapView::mousePressEvent(QMouseEvent *event)
{
    if (qrgArray().size() < 4)
        return;
    const QPointF p(event->position().x(), height() - event->position().y());
    const auto hit = m_store.hitTest(p, m_activeXband);
    if (!hit)
        return;
    // The desktop's Command key: Control here.
    if (event->modifiers() & Qt::ControlModifier) {
        m_store.removeId(hit->first);
        update();
        return;
    }
    auto &center = platform::NotificationCenter::defaultCenter();
    const QVariant spot = QVariant::fromValue(hit->second);
    // Both notifications carry the whole spot; the contest flag changes only the first one.
    center.post(m_isForContest ? notif::SetContestLogWithSpot : notif::SetLogWithSpot, spot);
    center.post(notif::SetTrx, spot);
}

// ---- FrequencyScaleView

FrequencyScaleView::FrequencyScaleView(QWidget *parent)
    : QWidget(parent)
{
}

double FrequencyScaleView::qrgToY(double kHz) const
{
    return bandMapQrgToY(m_qrgArray, m_ppk, kHz);
}

void FrequencyScaleView::setQrgArray(const QList<double> &row)
{
    m_qrgArray = row;
}

void FrequencyScaleView::paintEvent(QPaintEvent *)
{
    if (m_qrgArray.size() < 4)
        return;
    const double H = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = monacoFont(10);
    const QFontMetricsF fm(font);
    p.setFont(font);
    const QLocale locale;
    for (const ScaleTick &t : frequencyScaleTicks(m_qrgArray, m_ppk)) {
        p.setPen(QPen(secondaryLabelColor(this), 1.0));
        p.drawLine(QPointF(t.x0, H - t.y), QPointF(65, H - t.y));
        if (t.label) {
            // toString groups digits by the user's locale, so 14073.6 reads 14,074 under US
            // English settings.
            const QString text = locale.toString(qlonglong(std::llround(t.kHz)));
            p.setPen(labelColor(this));
            const QRectF r(4.0, t.y - 7.0, fm.horizontalAdvance(text), fm.height());
            p.drawText(flipped(r, H), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    // On band 20 the three stretches of the row share one colour and are not told apart.
    const bool sixty = m_activeXband == 20;
    const QColor green = sixty ? QColor(Qt::magenta) : QColor(40, 180, 60);
    const QColor brown = sixty ? QColor(Qt::magenta) : QColor(160, 110, 60);
    const QColor blue = sixty ? QColor(Qt::magenta) : QColor(0, 120, 230);
    const auto bar = [&](double from, double to, const QColor &c) {
        p.setPen(QPen(c, 2.5));
        p.drawLine(QPointF(65, H - qrgToY(from)), QPointF(65, H - qrgToY(to)));
    };
    bar(m_qrgArray.at(0), m_qrgArray.at(1), green);
    bar(m_qrgArray.at(1), m_qrgArray.at(2), brown);
    bar(m_qrgArray.at(2), m_qrgArray.at(3), blue);
}

void FrequencyScaleView::mousePressEvent(QMouseEvent *event)
{
    if (m_qrgArray.size() < 4)
        return;
    const auto f = bandMapYToQrg(m_qrgArray, m_ppk, height() - event->position().y());
    if (!f)
        return;
    // One helper serves every scale.
    static common::MyFunctions *fucs = new common::MyFunctions();
    // A click whose frequency gives a band index below 1 leaves the transceiver alone.
    if (fucs->qrg2xBand(*f) < 1)
        return;
    OneDxSpotClass spot;
    spot.qrg = *f;
    spot.mode = fucs->qrg2Mode(*f);
    spot.xMode = fucs->qrg2xMode(*f);
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
}

} // namespace tvk::cluster
