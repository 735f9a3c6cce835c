#pragma once
// The chart windows: a host window around one chart view; each view owns its
// chart model and draws it again whenever the model replaces a series.
// Bars and areas stack by the colour value in series order; categories keep
// the order in which they first occur in the series.
#include <QWidget>

#include <memory>

#include "charts/ChartModels.h"

class QChart;
class QChartView;
class QGridLayout;
class QLabel;

namespace tvk::charts {

// How a chart block reads its points.
enum class ChartAxisField { Band, Op, Station, Day, Hour };
enum class ChartColourField { Mode, Band };
enum class ChartMark { Bar, Area };

// The colours of the four mode classes (green, orange, red, blue).
QColor modeClassColour(const QString &modeClass);

// The coloured values of a chart with their colours: every one is named.
// Vertical: columns of up to six beside a pie; horizontal: rows of up to
// eight above a chart.
class ColourLegend : public QWidget {
    Q_OBJECT
public:
    explicit ColourLegend(Qt::Orientation flow, QWidget *parent = nullptr);
    void setEntries(const QList<std::pair<QString, QColor>> &entries);
    // The entries' names as shown, in order.
    QList<QLabel *> labels() const;

private:
    Qt::Orientation m_flow;
    QGridLayout *m_grid = nullptr;
    QStringList m_names;
};

// One chart of a series: marks, left value axis, margins and background.
class ChartBlock : public QWidget {
    Q_OBJECT
public:
    ChartBlock(ChartMark mark, ChartAxisField x, ChartColourField colour, QWidget *parent = nullptr);
    void draw(const DatasetList &points);
    QChart *chart() const { return m_chart; }
    // Categories as drawn (bars) and the colour values, for tests.
    QStringList categories() const { return m_categories; }
    QStringList colourValues() const { return m_colourValues; }
    ColourLegend *legend() const { return m_legend; }

private:
    ChartMark m_mark;
    ChartAxisField m_x;
    ChartColourField m_colour;
    QChartView *m_view = nullptr;
    QChart *m_chart = nullptr;
    ColourLegend *m_legend = nullptr;
    QStringList m_categories;
    QStringList m_colourValues;
};

// A view: owns its model and redraws on its changes.
class ChartContentView : public QWidget {
    Q_OBJECT
public:
    ChartModel *model() const { return m_model.get(); }
    ChartBlock *block() const { return m_block; }
    // Wide enough for the legend of every band at the first opening.
    QSize sizeHint() const override;

protected:
    ChartContentView(std::unique_ptr<ChartModel> model, ChartMark mark, ChartAxisField x, ChartColourField colour,
                     QWidget *parent);
    virtual void redraw();
    std::unique_ptr<ChartModel> m_model;
    ChartBlock *m_block = nullptr;
};


class ContentViewQpB : public ChartContentView {
    Q_OBJECT
public:
    explicit ContentViewQpB(ChartSource source, QWidget *parent = nullptr);
    BandsChartsQpB *dataSet() const { return static_cast<BandsChartsQpB *>(model()); }
    QChart *modePie() const { return m_modePie; }
    QChart *bandPie() const { return m_bandPie; }

protected:
    void redraw() override;

private:
    QChart *m_modePie = nullptr;
    QChart *m_bandPie = nullptr;
    ColourLegend *m_modeLegend = nullptr;
    ColourLegend *m_bandLegend = nullptr;
};

class ContentViewQpOp : public ChartContentView {
    Q_OBJECT
public:
    explicit ContentViewQpOp(ChartSource source, QWidget *parent = nullptr);
};
class ContentViewQpStn : public ChartContentView {
    Q_OBJECT
public:
    explicit ContentViewQpStn(ChartSource source, QWidget *parent = nullptr);
};
class ContentViewQpYearByBand : public ChartContentView {
    Q_OBJECT
public:
    explicit ContentViewQpYearByBand(ChartSource source, QWidget *parent = nullptr);
};
class ContentViewQpDaySum : public ChartContentView {
    Q_OBJECT
public:
    explicit ContentViewQpDaySum(ChartSource source, QWidget *parent = nullptr);
};
class ContentViewQpHourSum : public ChartContentView {
    Q_OBJECT
public:
    explicit ContentViewQpHourSum(ChartSource source, QWidget *parent = nullptr);
};
// Bars per day with the running total below.
class ContentViewQpDay : public ChartContentView {
    Q_OBJECT
public:
    explicit ContentViewQpDay(ChartSource source, QWidget *parent = nullptr);
    ContentViewQpDaySum *sumView() const { return m_sum; }

private:
    ContentViewQpDaySum *m_sum = nullptr;
};
class ContentViewQpHour : public ChartContentView {
    Q_OBJECT
public:
    explicit ContentViewQpHour(ChartSource source, QWidget *parent = nullptr);
    ContentViewQpHourSum *sumView() const { return m_sum; }

private:
    ContentViewQpHourSum *m_sum = nullptr;
};

// The window around one root view. Closing hides it; the opener keeps it.
class ChartsHostWindowCtrl : public QWidget {
    Q_OBJECT
public:
    explicit ChartsHostWindowCtrl(ChartContentView *root);
    ChartContentView *rootView() const { return m_root; }
    // Restores the frame saved under this name and saves it from now on.
    void setFrameAutosaveName(const QString &name);
    QString frameAutosaveName() const { return m_autosave; }
    void showWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void saveFrame();
    ChartContentView *m_root;
    QString m_autosave;
};

// The factories the openers use; the window is made, not shown. The source
// names who posts to the window.
class PrefsWindowBridge {
public:
    static ChartsHostWindowCtrl *makeChartsWindowQpB(const ChartSource &source);
    static ChartsHostWindowCtrl *makeChartsWindowQpOp(const ChartSource &source);
    static ChartsHostWindowCtrl *makeChartsWindowQpStn(const ChartSource &source);
    static ChartsHostWindowCtrl *makeChartsWindowQpDay(const ChartSource &source);
    static ChartsHostWindowCtrl *makeChartsWindowQpHour(const ChartSource &source);
    static ChartsHostWindowCtrl *makeChartsWindowQpYearByBand(const ChartSource &source);
    // What every opener does on first use: titled, closable, resizable,
    // the title, the frame name and the window background.
    static void prepareWindow(ChartsHostWindowCtrl *window, const QString &title, const QString &autosaveName);
};

} // namespace tvk::charts
