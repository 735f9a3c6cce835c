#include "common/ui/FixedPitchFont.h"
#include "rig/scope/ui/ScopeViews.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

#include <climits>
#include <cmath>
#include <mutex>

#include "platform/Queues.h"

namespace tvk::rig::scope::ui {

// ---------------------------------------------------------------- trace

struct ViewAmplitude::Work {
    AmplitudeBuilder builder;  // touched only on the queue
    QImage fills[2];  // taken in turn
    int next = 0;
    QImage fill(const AmplitudePaths &paths, int w, int h, const AmplitudeColors &colors);
};

ViewAmplitude::ViewAmplitude(QWidget *parent)
    : QWidget(parent),
      m_queue(std::make_shared<platform::SerialQueue>(QStringLiteral("amplitudeQueue"))),
      m_work(std::make_shared<Work>()),
      m_decay(new QTimer(this))
{
    // Opaque: the fill image holds the background, so nothing below is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_decay->setInterval(100);
    connect(m_decay, &QTimer::timeout, this, [this] {
        std::shared_ptr<Work> w = m_work;
        m_queue->async([w] { w->builder.decay(); });
    });
    m_decay->start();
}

ViewAmplitude::~ViewAmplitude()
{
    platform::retireQueue(m_queue);
}

void ViewAmplitude::setColors(QColor line, QColor fill, QColor maxLine, QColor maxFill)
{
    m_line = line;
    m_fill = fill;
    m_maxLine = maxLine;
    m_maxFill = maxFill;
    update();
}

void ViewAmplitude::newBins(const QVector<double> &levels)
{
    if (levels.size() < 2)
        return;
    const AmplitudeSnapshot snap{m_average, m_floor, m_range, m_maxDb, double(width()), double(height())};
    const AmplitudeColors colors{palette().color(QPalette::Window).rgb(), m_fill.rgb(), m_maxFill.rgb(), m_line.rgb(),
                                 m_maxLine.rgb()};
    std::shared_ptr<Work> w = m_work;
    QPointer<ViewAmplitude> self(this);
    m_queue->async([w, levels, snap, self, colors] {
        auto paths = std::make_shared<AmplitudePaths>();
        w->builder.addSweep(levels, snap, *paths);
        // The fills are the bulk of a repaint: made here, the main thread only blits them.
        auto image = std::make_shared<QImage>(w->fill(*paths, int(snap.width), int(snap.height), colors));
        platform::runOnMain([self, paths, image] {
            if (!self)
                return;
            self->m_paths = std::move(*paths);
            self->m_fillImage = std::move(*image);
            ++self->m_shown;
            self->update();  // repaints coalesce
        });
    });
}

namespace {

// The top of the area under an outline (y down) for every pixel column.
void columnTops(const QVector<QPointF> &pts, int width, double h, std::vector<int> &tops)
{
    tops.assign(size_t(width), int(h));
    const qsizetype n = pts.size() - 2;  // the outline without its closing points
    if (n < 2)
        return;
    qsizetype seg = 1;
    for (int c = 0; c < width; ++c) {
        const double x = c + 0.5;
        while (seg < n - 1 && pts[seg].x() < x)
            ++seg;
        const QPointF &a = pts[seg - 1], &b = pts[seg];
        const double t = b.x() > a.x() ? std::clamp((x - a.x()) / (b.x() - a.x()), 0.0, 1.0) : 1.0;
        tops[size_t(c)] = std::clamp(int(std::lround(h - (a.y() + t * (b.y() - a.y())))), 0, int(h));
    }
}

} // namespace

namespace {

// One row of the fills, without branches so that it vectorises: at or
// below the trace's top the fill, between the tops the peak fill.
[[gnu::optimize("O3")]] void fillRow(QRgb *row, int w, int y, const int *traceTop, const int *peakTop, QRgb background,
                                     QRgb peakFill, QRgb fill)
{
    const QRgb toPeak = background ^ peakFill, toFill = peakFill ^ fill;
    for (int c = 0; c < w; ++c) {
        const QRgb inPeak = QRgb(-int(y >= peakTop[c])), inTrace = QRgb(-int(y >= traceTop[c]));
        row[c] = background ^ (toPeak & inPeak) ^ (toFill & inTrace);
    }
}

} // namespace

void ViewAmplitude::paintFills(QImage &image, const AmplitudePaths &paths, const AmplitudeColors &colors)
{
    const int w = image.width(), h = image.height();
    std::vector<int> traceTop, peakTop;
    columnTops(paths.trace, w, h, traceTop);
    columnTops(paths.peak, w, h, peakTop);
    // The peak area never starts below the trace's.
    std::vector<int> peakArea(peakTop);
    for (int c = 0; c < w; ++c)
        peakArea[size_t(c)] = std::min(peakTop[size_t(c)], traceTop[size_t(c)]);
    for (int y = 0; y < h; ++y)
        fillRow(reinterpret_cast<QRgb *>(image.scanLine(y)), w, y, traceTop.data(), peakArea.data(), colors.background,
                colors.peakFill, colors.fill);
    // The outlines, peak first: in each column from the previous column's top to its own.
    // The trace is drawn over the peak, so a peak that sank below the trace
    // stays hidden under the trace's fill (rows below the trace's top).
    const auto outline = [&](const std::vector<int> &tops, const QVector<QPointF> &pts, QRgb colour,
                             const std::vector<int> *coveredFrom) {
        if (pts.size() < 3)
            return;
        for (int c = 0; c < w; ++c) {
            const int now = tops[size_t(c)], before = c > 0 ? tops[size_t(c - 1)] : now;
            int last = std::min(std::max(now, before), h - 1);
            if (coveredFrom)
                last = std::min(last, (*coveredFrom)[size_t(c)] - 1);
            for (int y = std::min(now, before); y <= last; ++y)
                reinterpret_cast<QRgb *>(image.scanLine(y))[c] = colour;
        }
    };
    outline(peakTop, paths.peak, colors.peakLine, paths.trace.size() >= 3 ? &traceTop : nullptr);
    outline(traceTop, paths.trace, colors.line, nullptr);
}

QImage ViewAmplitude::Work::fill(const AmplitudePaths &paths, int w, int h, const AmplitudeColors &colors)
{
    if (w <= 0 || h <= 0)
        return {};
    // The image the main thread no longer shows is painted again in place:
    // a new one for every sweep costs page faults of its own.
    QImage &image = fills[next];
    next ^= 1;
    if (image.size() != QSize(w, h) || !image.isDetached())
        image = QImage(w, h, QImage::Format_RGB32);
    paintFills(image, paths, colors);
    return image;
}

void ViewAmplitude::paintEvent(QPaintEvent *)
{
    // Areas and outlines come drawn from the queue: one blit.
    QPainter p(this);
    if (m_fillImage.isNull() || m_fillImage.size() != size())
        p.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_fillImage.isNull())
        p.drawImage(0, 0, m_fillImage);
}

// ---------------------------------------------------------------- waterfall

ImageWaterfall::ImageWaterfall(QWidget *parent)
    : QWidget(parent), m_queue(std::make_shared<platform::SerialQueue>(QStringLiteral("waterfallQueue"))),
      m_resizeSettled(new QTimer(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window manager tells no end of a drag: no further size for a moment is one.
    m_resizeSettled->setSingleShot(true);
    m_resizeSettled->setInterval(250);
    connect(m_resizeSettled, &QTimer::timeout, this, &ImageWaterfall::endLiveResize);
}

ImageWaterfall::~ImageWaterfall()
{
    platform::retireQueue(m_queue);
}

bool ImageWaterfall::ensureRing()
{
    if (!m_ring.isNull())
        return true;
    // Nothing to draw into before the view has a size.
    if (width() < 1 || height() < 1)
        return false;
    m_ring = QImage(size(), QImage::Format_RGB32);
    m_ring.fill(Qt::black);
    m_offset = 0;
    ++m_generation;
    return true;
}

void ImageWaterfall::endLiveResize()
{
    m_resizeSettled->stop();
    const QSize want(std::max(1, width()), std::max(1, height()));
    if (m_ring.isNull() || m_ring.size() == want)
        return;
    // The history survives, stretched to the new size.
    m_ring = picture().scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    m_offset = 0;
    ++m_generation;
    update();
}

void ImageWaterfall::paintRow(quint32 *row, int w, const QVector<double> &levels, const WaterfallSnapshot &snap)
{
    const int n = int(levels.size());
    if (n < 2 || !snap.colors) {
        std::fill(row, row + w, 0xFF000000u);
        return;
    }
    const quint32 *table = snap.colors->argbTable();
    // Column c shows the point whose segment covers its centre.
    int i = 1;
    for (int c = 0; c < w; ++c) {
        const double centre = c + 0.5;
        while (i < n - 1 && waterfallSegmentEnd(i, n, w) < centre)
            ++i;
        row[c] = table[levelToColorIndex(levels[i], snap.floorDb, snap.rangeDb, snap.maxDb)];
    }
}

void ImageWaterfall::newSweep(const QVector<double> &levels, const WaterfallSnapshot &snap)
{
    if (!ensureRing())
        return;
    const int w = m_ring.width();
    const quint64 generation = m_generation;
    QPointer<ImageWaterfall> self(this);
    m_queue->async([levels, snap, w, generation, self] {
        QImage row(w, 1, QImage::Format_RGB32);
        paintRow(reinterpret_cast<quint32 *>(row.scanLine(0)), w, levels, snap);
        platform::runOnMain([self, row, generation] {
            if (self && generation == self->m_generation)
                self->addRow(row);
        });
    });
}

void ImageWaterfall::addRow(const QImage &row)
{
    if (!ensureRing() || row.width() != m_ring.width())
        return;
    m_offset = (m_offset + m_ring.height() - 1) % m_ring.height();
    std::memcpy(m_ring.scanLine(m_offset), row.constScanLine(0), size_t(m_ring.bytesPerLine()));
    ++m_rows;
    update();
}

QImage ImageWaterfall::picture() const
{
    if (m_ring.isNull())
        return {};
    QImage out(m_ring.size(), m_ring.format());
    QPainter p(&out);
    const int h = m_ring.height(), top = h - m_offset;
    p.drawImage(QPoint(0, 0), m_ring, QRect(0, m_offset, m_ring.width(), top));
    if (m_offset > 0)
        p.drawImage(QPoint(0, top), m_ring, QRect(0, 0, m_ring.width(), m_offset));
    return out;
}

void ImageWaterfall::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_ring.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    // Two blits: the newest rows from the offset down, then the rest.
    const int h = m_ring.height(), w = width(), top = h - m_offset;
    if (m_ring.width() == w && h == height()) {
        p.drawImage(QPoint(0, 0), m_ring, QRect(0, m_offset, w, top));
        if (m_offset > 0)
            p.drawImage(QPoint(0, top), m_ring, QRect(0, 0, w, m_offset));
        return;
    }
    const double sy = double(height()) / h;
    p.drawImage(QRectF(0, 0, w, top * sy), m_ring, QRectF(0, m_offset, m_ring.width(), top));
    if (m_offset > 0)
        p.drawImage(QRectF(0, top * sy, w, m_offset * sy), m_ring, QRectF(0, 0, m_ring.width(), m_offset));
}

void ImageWaterfall::resizeEvent(QResizeEvent *)
{
    if (!m_ring.isNull())
        m_resizeSettled->start();
}

void ImageWaterfall::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_delegate)
        return;
    const double f = xToFrequency(e->position().x());
    if (e->button() == Qt::LeftButton)
        m_delegate->leftMouseClickedInWaterfall(f);
    else if (e->button() == Qt::RightButton)
        m_delegate->rightMouseClickedInWaterfall(f);
}

void ImageWaterfall::wheelEvent(QWheelEvent *e)
{
    const int dy = e->angleDelta().y();
    if (dy != 0 && m_delegate)
        m_delegate->scrolledUpDn(float(dy) / 120.0f);
}

// ---------------------------------------------------------------- grid

ViewGrid::ViewGrid(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

namespace {

// The strips cut down to the pixels that hold something: blending a fully
// transparent pixel changes nothing, and a strip of a dashed line is mostly
// such pixels. Only at whole device pixel ratios, where a logical pixel is a
// whole block of image pixels.
QVector<QRect> tightStrips(const QImage &cache, const QVector<QRect> &strips, qreal dpr)
{
    const int k = int(dpr);
    if (k < 1 || k != dpr || cache.format() != QImage::Format_ARGB32_Premultiplied)
        return strips;
    QVector<QRect> out;
    out.reserve(strips.size());
    for (const QRect &r : strips) {
        const QRect area = QRect(r.topLeft() * k, r.size() * k).intersected(cache.rect());
        int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(cache.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                if (line[x] == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right >= 0)
            out << QRect(QPoint(left / k, top / k), QPoint(right / k, bottom / k));
    }
    return out;
}

} // namespace

void ViewGrid::paintEvent(QPaintEvent *)
{
    const GridScale g = isK4() ? correctedScaleK4({floorLevel, dynamicRange})
                               : correctedScale({floorLevel, dynamicRange}, maxDb);
    floorLevel = g.floorLevel;
    dynamicRange = g.dynamicRange;
    const double w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    // Markers and passbands under the lines. Qt spreads a blended fill of
    // more than about 96 rows over its thread pool, and for boxes this narrow
    // waking the pool costs many times the fill: they are filled in bands
    // (whose edges meet exactly, so the pixels are the same).
    const int band = std::max(1, int(64 / dpr));
    const auto box = [&](const BoxPlace &b, double minWidth, const QColor &c) {
        if (!b.shown)
            return;
        for (int y = 0; y < int(h); y += band)
            p.fillRect(QRectF(b.x, y, std::max(b.width, minWidth), std::min(double(band), h - y)), c);
    };
    box(markers.mainPass, 0, QColor(255, 255, 255, 45));
    box(markers.subPass, 0, QColor(255, 200, 0, 45));
    box(markers.mainMarker, 2, QColor(255, 60, 60, 220));
    box(markers.subMarker, 2, QColor(255, 200, 0, 220));

    // The text of the scale is made only when a number of it changed.
    const std::array<double, 9> scale{w, h, g.floorLevel, g.dynamicRange, maxDb, startFrequency, span, kHzPerGrid, dpr};
    QString key = m_linesKey;
    if (scale != m_linesScale) {
        m_linesScale = scale;
        key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                  .arg(w).arg(h).arg(g.floorLevel).arg(g.dynamicRange).arg(maxDb)
                  .arg(startFrequency, 0, 'f', 4).arg(span, 0, 'f', 4).arg(kHzPerGrid).arg(dpr);
    }
    if (key != m_linesKey) {
        m_linesKey = key;
        QPixmap cache(QSize(int(w * dpr), int(h * dpr)));
        cache.setDevicePixelRatio(dpr);
        cache.fill(Qt::transparent);
        QPainter c(&cache);
        QPainterPath lines;
        const QVector<LevelLine> levels = levelLines(h, g, maxDb, !isK4());
        const QFont labelFont = tvk::common::ui::fixedPitchFont(QStringLiteral("Monaco"), 10);
        const QFontMetrics fm(labelFont);
        c.setFont(labelFont);
        c.setPen(palette().color(QPalette::WindowText));
        for (const LevelLine &l : levels) {
            const double y = h - l.y;
            lines.moveTo(0, y);
            lines.lineTo(w - 1, y);
            c.drawText(QPointF(4.0, y - 1.0), QStringLiteral("%1 db").arg(l.label, 0, 'f', 0));
        }
        for (double x : frequencyLines(startFrequency, span, kHzPerGrid, w)) {
            lines.moveTo(x, 0);
            lines.lineTo(x, h - 1);
        }
        QPen pen(QColor(160, 160, 160, 160), 1.0);
        pen.setDashPattern({2.0, 2.0});
        c.setPen(pen);
        c.drawPath(lines);
        // Only these few pixels are blended with every repaint, not the whole area.
        // (A region of them splits into many small pieces; the few crossings
        // blended twice do not show.)
        m_linesStrips.clear();
        for (const LevelLine &l : levels) {
            const int y = int(h - l.y);
            // The label stands on the line, its baseline one point above it.
            m_linesStrips << QRect(0, y - 2 - fm.ascent(), fm.horizontalAdvance(QStringLiteral("-0000 db")) + 8,
                                   fm.ascent() + 1)
                          << QRect(0, y - 2, int(w), 5);
        }
        for (double x : frequencyLines(startFrequency, span, kHzPerGrid, w))
            m_linesStrips << QRect(int(x) - 1, 0, 3, int(h));
        c.end();
        m_linesPieces.clear();
        m_linesCache = QPixmap();
        if (int(dpr) == dpr) {
            m_linesStrips = tightStrips(cache.toImage(), m_linesStrips, dpr);
            // Each strip in a picture of its own: a strip of a vertical line is
            // a pixel of each row of the big picture, and reading it there costs
            // a memory access per row once the picture has left the caches.
            for (const QRect &r : std::as_const(m_linesStrips))
                m_linesPieces << cache.copy(QRect(r.topLeft() * int(dpr), r.size() * int(dpr)));
        } else {
            // Between device pixels a strip is drawn from the whole picture,
            // which places its pixels as before.
            m_linesCache = cache;
        }
    }
    // Only the few strips with lines and labels are blended with every repaint.
    for (qsizetype i = 0; i < m_linesStrips.size(); ++i) {
        const QRect &r = m_linesStrips[i];
        if (m_linesCache.isNull())
            p.drawPixmap(r.topLeft(), m_linesPieces[i]);
        else
            p.drawPixmap(r.topLeft(), m_linesCache, QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
    }
    if (m_boxShown) {
        const QRectF r(m_box.x(), h - m_box.y() - m_box.height(), m_box.width(), m_box.height());
        p.fillRect(r, QColor(255, 255, 255, 51));
        p.setPen(QPen(QColor(255, 255, 255, 204), 1.0));
        p.drawRect(r);
    }
}

void ViewGrid::mousePressEvent(QMouseEvent *e)
{
    m_mouseStart = QPointF(e->position().x(), height() - e->position().y());
    m_withAlt = e->modifiers() & Qt::AltModifier;
    m_dragged = false;
}

void ViewGrid::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    m_dragged = true;
    if (startFrequency < 10.0 || span < 0.001)
        return;
    const QPointF now(e->position().x(), height() - e->position().y());
    const double x = std::min(now.x(), m_mouseStart.x()), wdt = std::abs(now.x() - m_mouseStart.x());
    if (m_withAlt)
        m_box = QRectF(x, std::min(now.y(), m_mouseStart.y()), wdt, std::abs(now.y() - m_mouseStart.y()));
    else
        m_box = QRectF(x, 0, wdt, height());
    m_boxShown = true;
    update();
}

void ViewGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        if (m_delegate)
            m_delegate->gridRightMouseClickedFromGrid(xToFrequency(e->position().x()));
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (!m_dragged) {
        if (m_delegate)
            m_delegate->gridLeftMouseClickedFromGrid(xToFrequency(e->position().x()));
        return;
    }
    if (!m_boxShown)
        return;
    m_boxShown = false;
    update();
    if (!m_delegate)
        return;
    if (m_withAlt && !isK4()) {
        const LevelWindow lw = levelWindowFromDrag(m_box.y(), m_box.height(), height(), {floorLevel, dynamicRange},
                                                   maxDb, floorMin, floorMax);
        floorLevel = lw.floorLevel;
        dynamicRange = lw.dynamicRange;
        m_delegate->newFloorSetFromGrid(lw.floorLevel);
        m_delegate->newDynamicRangeSetFromGrid(lw.dynamicRange);
    }
    m_delegate->newSpanSetFromGrid(roundToTenthKhz(xToFrequency(m_box.left())),
                                   roundToTenthKhz(xToFrequency(m_box.right())));
}

void ViewGrid::wheelEvent(QWheelEvent *e)
{
    const int dy = e->angleDelta().y();
    if (dy != 0 && m_delegate)
        m_delegate->scrolledUpDn(float(dy) / 120.0f);
}

} // namespace tvk::rig::scope::ui
