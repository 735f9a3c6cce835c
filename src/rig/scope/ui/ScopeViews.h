#pragma once
// The three layers of a scope: the spectrum trace, the waterfall and the
// grid over the trace. Trace and waterfall do their per-sweep work on a
// serial queue of their own and hand finished paths and rows to the main
// thread, which only swaps them in and repaints. Everything the main thread
// owns (levels, span, colours) travels with each sweep as a snapshot.
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

#include "rig/scope/ScopeAmplitude.h"
#include "rig/scope/ScopeColorMap.h"
#include "rig/scope/ScopeGeometry.h"

class QTimer;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::rig::scope::ui {

struct AmplitudeColors {
    QRgb background = 0, fill = 0, peakFill = 0, line = 0, peakLine = 0;
};

class ViewAmplitude : public QWidget {
    Q_OBJECT
public:
    explicit ViewAmplitude(QWidget *parent = nullptr);
    ~ViewAmplitude() override;

    void setAverage(int n) { m_average = n; }
    int average() const { return m_average; }
    void setFloorLevel(double v) { m_floor = v; }
    void setDynamicRange(double v) { m_range = v; }
    void setMaxDb(double v) { m_maxDb = v; }
    double floorLevel() const { return m_floor; }
    double dynamicRange() const { return m_range; }
    void setColors(QColor line, QColor fill, QColor maxLine, QColor maxFill);

    // One sweep (fractions of full scale); returns at once.
    void newBins(const QVector<double> &levels);
    // Paths as drawn (view coordinates, y up); for tests.
    const AmplitudePaths &paths() const { return m_paths; }
    // The background with the areas under peak and trace and their outlines, made on the queue.
    const QImage &fillImage() const { return m_fillImage; }
    static void paintFills(QImage &image, const AmplitudePaths &paths, const AmplitudeColors &colors);
    quint64 sweepsShown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Work;
    std::shared_ptr<platform::SerialQueue> m_queue;
    std::shared_ptr<Work> m_work;
    QTimer *m_decay;
    int m_average = 2;
    double m_floor = 0, m_range = 0, m_maxDb = 0;
    QColor m_line, m_fill, m_maxLine, m_maxFill;
    AmplitudePaths m_paths;
    QImage m_fillImage;
    quint64 m_shown = 0;
};

class WaterfallDelegate {
public:
    virtual ~WaterfallDelegate() = default;
    virtual void leftMouseClickedInWaterfall(double kHz) = 0;
    virtual void rightMouseClickedInWaterfall(double kHz) = 0;
    virtual void scrolledUpDn(float delta) = 0;
};

// What a waterfall row is made from, taken on the main thread.
struct WaterfallSnapshot {
    double floorDb = 0, rangeDb = 80, maxDb = 80;
    std::shared_ptr<const ScopeColorMap> colors;
};

class ImageWaterfall : public QWidget {
    Q_OBJECT
public:
    explicit ImageWaterfall(QWidget *parent = nullptr);
    ~ImageWaterfall() override;

    void setDelegate(WaterfallDelegate *d) { m_delegate = d; }
    void setStartFrequency(double kHz) { m_start = kHz; }
    void setSpan(double kHz) { m_span = kHz; }
    double startFrequency() const { return m_start; }
    double span() const { return m_span; }

    // One sweep: its row is made on the view's queue.
    void newSweep(const QVector<double> &levels, const WaterfallSnapshot &snap);
    // One row made by the caller (the width of the ring).
    void addRow(const QImage &row);
    // The picture as shown, newest row at the top (tests, screenshots).
    QImage picture() const;
    // The history stretched once to the view's size. A resize that goes on
    // (a drag of the window's edge) only shows the old picture stretched:
    // sampling it again at every step would smear it.
    void endLiveResize();
    quint64 rowsShown() const { return m_rows; }

    double xToFrequency(double x) const { return scope::xToFrequency(x, m_start, m_span, width()); }
    // A row of `width` pixels for a sweep: point i fills up to its segment end.
    static void paintRow(quint32 *row, int width, const QVector<double> &levels, const WaterfallSnapshot &snap);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;

private:
    bool ensureRing();
    std::shared_ptr<platform::SerialQueue> m_queue;
    QTimer *m_resizeSettled;
    WaterfallDelegate *m_delegate = nullptr;
    double m_start = 0, m_span = 0;
    QImage m_ring;  // rows at logical resolution; row m_offset is the newest
    int m_offset = 0;
    quint64 m_rows = 0;
    quint64 m_generation = 0;  // rows made for an older ring size are dropped
};

class ViewGridDelegate {
public:
    virtual ~ViewGridDelegate() = default;
    virtual void newDynamicRangeSetFromGrid(double dB) = 0;
    virtual void newFloorSetFromGrid(double dB) = 0;
    virtual void newSpanSetFromGrid(double from, double to) = 0;
    virtual void gridLeftMouseClickedFromGrid(double kHz) = 0;
    virtual void gridRightMouseClickedFromGrid(double kHz) = 0;
    virtual void scrolledUpDn(float delta) = 0;
};

class ViewGrid : public QWidget {
    Q_OBJECT
public:
    explicit ViewGrid(QWidget *parent = nullptr);

    void setDelegate(ViewGridDelegate *d) { m_delegate = d; }
    double maxDb = 80, floorLevel = 0, dynamicRange = 60;
    double startFrequency = 0, span = 0, kHzPerGrid = 10;
    // The floor slider's range, for an Alt-drag's level window.
    double floorMin = -30, floorMax = 70;
    // The markers and passbands, placed by the owner.
    MarkerPlaces markers;

    double frequencyToX(double kHz) const { return scope::frequencyToX(kHz, startFrequency, span, width()); }
    double xToFrequency(double x) const { return scope::xToFrequency(x, startFrequency, span, width()); }
    QRectF selection() const { return m_box; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    virtual bool isK4() const { return false; }

private:
    ViewGridDelegate *m_delegate = nullptr;
    // Lines and labels change only with the scale: drawn once into a pixmap.
    QVector<QRect> m_linesStrips;
    QVector<QPixmap> m_linesPieces;  // the pixels of each strip (at whole pixel ratios)
    QPixmap m_linesCache;            // the whole picture (at other ratios)
    QString m_linesKey;
    std::array<double, 9> m_linesScale{};  // the numbers m_linesKey was made from
    QPointF m_mouseStart;
    bool m_withAlt = false, m_dragged = false, m_boxShown = false;
    QRectF m_box;  // y up from the bottom, as the levels
};

// The K4 panadapter's grid: levels as they are, the range alone corrected,
// an Alt-drag reports only its span.
class ViewGrid_K4 : public ViewGrid {
    Q_OBJECT
public:
    using ViewGrid::ViewGrid;

protected:
    bool isK4() const override { return true; }
};

} // namespace tvk::rig::scope::ui
