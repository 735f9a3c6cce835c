// The contest window's statistics: the recount of the statistics table on
// the window's queue with the filters as values, the module's finished
// snapshot taken only from the module of the open log, the view-mode
// buttons, the chart jobs and windows, the multiplier windows, the
// continents, countries and calls windows, the all-multipliers panel and
// the dupe-check reset.

#include "common/ui/FixedPitchFont.h"
#include "common/ui/NamedColors.h"
#include "contestwindow/ui/C_WInMain_Controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "charts/ChartsClass.h"
#include "charts/ui/ChartViews.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestStatistics.h"
#include "contestwindow/ui/ContestStatisticsWindows.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace tvk::contest {

namespace {
// The five chart windows: title, frame name, factory.
struct ContestChartWindowKind {
    // Kept untranslated; QT_TRANSLATE_NOOP only marks the text, and tr() is applied where the menu
    // and window titles are made, in the language running then.
    const char *title;
    const char *frameName;
    charts::ChartsHostWindowCtrl *(*factory)(const charts::ChartSource &);
};
// The position in this table is the chart kind used throughout: by m_winCharts, the switch in
// menuContestChart and the job of each chart. The numbers in the frame names do not follow it;
// kind 2, for example, has the frame name Win-Charts_5. Reordering the rows means changing those
// places too.
const ContestChartWindowKind kContestChartWindows[5] = {
    {QT_TRANSLATE_NOOP("C_WInMain_Controller", "QSOs per band"), "Win-Charts_1",
     &charts::PrefsWindowBridge::makeChartsWindowQpB},
    {QT_TRANSLATE_NOOP("C_WInMain_Controller", "QSOs per op"), "Win-Charts_2",
     &charts::PrefsWindowBridge::makeChartsWindowQpOp},
    {QT_TRANSLATE_NOOP("C_WInMain_Controller", "QSOs per station"), "Win-Charts_5",
     &charts::PrefsWindowBridge::makeChartsWindowQpStn},
    {QT_TRANSLATE_NOOP("C_WInMain_Controller", "QSOs per day"), "Win-Charts_3",
     &charts::PrefsWindowBridge::makeChartsWindowQpDay},
    {QT_TRANSLATE_NOOP("C_WInMain_Controller", "QSOs per hour"), "Win-Charts_4",
     &charts::PrefsWindowBridge::makeChartsWindowQpHour},
};

// Window and data meet through this value: the factory gets it when the window is made, and the
// counting job passes the same one along with its result. The kind is not checked here, so callers
// must stay within 0 to 4.
charts::ChartSource contestChartSource(int kind)
{
    return {charts::ChartOrigin::Contest, QLatin1String(kContestChartWindows[kind].frameName)};
}
} // namespace

// ---------------------------------------------------------------- statistics table

void C_WInMain_Controller::showStatisticsColumns(const QList<TableColumn> &columns)
{
    tableStatistic->clear();
    tableStatistic->setRowCount(0);
    tableStatistic->setColumnCount(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const TableColumn &c = columns.at(i);
        auto *header = new QTableWidgetItem(c.title);
        // The header item carries what statCountFinished needs later: the column identifier in
        // UserRole, the alignment of the cells in the role after it, and the module's width in the
        // one after that. New roles must not collide with these three.
        header->setData(Qt::UserRole, c.identifier);
        header->setData(Qt::UserRole + 1, int(c.cellAlignment));
        header->setTextAlignment(c.headerAlignment);
        tableStatistic->setHorizontalHeaderItem(i, header);
        header->setData(Qt::UserRole + 2, int(c.width));
        // A width of zero or less means the module gives none, and the column keeps the width the
        // table has for it.
        if (c.width > 0)
            tableStatistic->setColumnWidth(i, int(c.width));
    }
    // The rows shown belonged to the columns just replaced.
    statArray.reset();
    fitStatisticsTable();
}

void C_WInMain_Controller::statisticsColumnsChanged()
{
    if (!m_contest)
        return;
    // The columns have to be in place before the recount, because statCountFinished fills its
    // cells by the identifiers in the headers.
    showStatisticsColumns(m_contest->getTableColumnsForStats(int(statViewMode)));
    updateStats();
}

void C_WInMain_Controller::updateStats()
{
    if (!m_contest)
        return;
    // Entry 0 of each pop-up means no restriction and becomes an empty string; any later entry is
    // passed by its text.
    const auto title = [](QComboBox *pop) { return pop->currentIndex() > 0 ? pop->currentText() : QString(); };
    const ContestStatsFilter filter{title(popBands), title(popStations), title(popOperators)};
    // The pop-ups are read here on the main thread, and the job works on its own copies without
    // touching the window. It holds the module too, so a log change during the count does not take
    // the module away from under it.
    m_statisticQueue->async([module = m_contest, qsos = m_allQSOs, filter, viewMode = int(statViewMode)] {
        module->updateQsoStatsForAllQsos(filterContestQsos(qsos, filter), viewMode);
    });
}

void C_WInMain_Controller::statCountFinished(const QVariant &object)
{
    const auto table = object.value<StatTableSnapshot>();
    // Only the open log's module counts for this table: a job of the module
    // of the log before, or one overtaken by a newer count, is not shown.
    if (!table || !m_contest || table != m_contest->arrayStatistic())
        return;
    // Stored before the cells are made, because markStatisticsBandRow below reads the band names
    // from it.
    statArray = table;
    tableStatistic->setRowCount(int(table->size()));
    for (int row = 0; row < table->size(); ++row) {
        for (int column = 0; column < tableStatistic->columnCount(); ++column) {
            const QTableWidgetItem *header = tableStatistic->horizontalHeaderItem(column);
            const QString id = header ? header->data(Qt::UserRole).toString() : QString();
            // Without a header there is no identifier, and the text is asked for with an empty
            // one. The table owns the item after setItem and deletes the item it replaces.
            auto *item = new QTableWidgetItem(statCellText(table, row, id));
            if (header)
                item->setTextAlignment(Qt::Alignment(header->data(Qt::UserRole + 1).toInt()) | Qt::AlignVCenter);
            tableStatistic->setItem(row, column, item);
        }
    }
    // The module's widths are the least a column gets: a figure wider than
    // its column in this font ("100.0 %") widens it rather than being cut.
    for (int column = 0; column < tableStatistic->columnCount(); ++column) {
        const QTableWidgetItem *header = tableStatistic->horizontalHeaderItem(column);
        int given = header ? header->data(Qt::UserRole + 2).toInt() : 0;
        // Without a width from the module, the present width of the column is the lower limit
        // instead.
        if (given <= 0)
            given = tableStatistic->columnWidth(column);
        // The cast reaches the public declaration in QAbstractItemView; QTableView declares the
        // same method protected. Example: a given width of 60 and a needed 72 make the column 72
        // wide, while a needed 40 leaves it at 60.
        const int needed = static_cast<const QAbstractItemView *>(tableStatistic)->sizeHintForColumn(column);
        tableStatistic->setColumnWidth(column, std::max(given, needed));
    }
    // The cells above are new and carry no background yet, so the band row is marked after them.
    // The fitting follows last because it adds up the final column widths.
    markStatisticsBandRow();
    fitStatisticsTable();
}

void C_WInMain_Controller::markStatisticsBandRow()
{
    // The row of the band the entry is on stands out in green.
    QColor green(Qt::green);
    green.setAlphaF(0.3f);
    const QString band = popBand->currentText();
    for (int row = 0; row < tableStatistic->rowCount(); ++row) {
        // The column with identifier "0" holds the band, and its text has to begin with the band
        // of the entry. The test for an empty band matters because any text starts with an empty
        // string, which would mark the whole table.
        const bool onBand = statArray && !band.isEmpty() && statCellText(statArray, row, QStringLiteral("0")).startsWith(band);
        for (int column = 0; column < tableStatistic->columnCount(); ++column)
            if (QTableWidgetItem *item = tableStatistic->item(row, column))
                item->setBackground(onBand ? QBrush(green) : QBrush());
    }
}

void C_WInMain_Controller::fitStatisticsTable()
{
    // Rows as tall as their text. The table must not make the window taller
    // than a small screen: a few rows at least, the rest scrolls, and the
    // totals at the bottom ("Total:", "Multi:", "Sum:") stay in view.
    constexpr int kFewRows = 4;
    QHeaderView *rows = tableStatistic->verticalHeader();
    // The header's own minimum could keep the rows taller than the text height plus 6 set next, so
    // that limit is lowered first.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(tableStatistic->fontMetrics().height() + 6);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    int height = 2 * tableStatistic->frameWidth() + tableStatistic->horizontalHeader()->sizeHint().height();
    // At most four rows count towards the minimum height. With a frame of 1, a header of 24 and
    // rows of 20, ten rows give 2 + 24 + 80 = 106, and two rows give 66.
    for (int r = 0; r < std::min(tableStatistic->rowCount(), kFewRows); ++r)
        height += tableStatistic->rowHeight(r);
    int width = 2 * tableStatistic->frameWidth();
    for (int c = 0; c < tableStatistic->columnCount(); ++c)
        width += tableStatistic->columnWidth(c);
    // When the columns do not fit side by side, a horizontal scroll bar appears and would take its
    // height from the rows, so that height is added.
    if (width > tableStatistic->viewport()->width())
        height += tableStatistic->horizontalScrollBar()->sizeHint().height();
    tableStatistic->setMinimumHeight(height);
    tableStatistic->scrollToBottom();
}

void C_WInMain_Controller::buttonStatModePushed(int tag)
{
    statViewMode = tag;
    // A click on the button already active unticks it, as it is checkable; this loop ticks it
    // again, so exactly the button of the current mode is down. setChecked does not emit clicked,
    // so the loop does not call this method again.
    for (QPushButton *b : std::as_const(statViewModeButtons))
        b->setChecked(b->property("tag").toInt() == tag);
    statisticsColumnsChanged();
}

void C_WInMain_Controller::wireStatistics()
{
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    // The namespace is written out because the member list of the same name would hide the
    // function inside this method.
    for (const StatViewModeButton &mode : contest::statViewModeButtons()) {
        auto *b = new QPushButton(tr(mode.title), viewDxPed);
        b->setObjectName(QStringLiteral("buttonStatMode_%1").arg(mode.tag));
        b->setProperty("tag", mode.tag);
        b->setCheckable(true);
        b->setChecked(mode.tag == statViewMode);
        // The tag is copied into the handler; the loop's reference to the mode is gone by the time
        // somebody clicks.
        connect(b, &QPushButton::clicked, this, [this, tag = mode.tag] { buttonStatModePushed(tag); });
        buttons->addWidget(b);
        statViewModeButtons.append(b);
    }
    if (auto *box = qobject_cast<QVBoxLayout *>(viewDxPed->layout()))
        box->addLayout(buttons);
    for (QComboBox *p : {popBands, popStations, popOperators}) {
        // A filter concerns more than the table, so the other two info displays are made anew as
        // well. The recount runs on the queue and its result arrives later through
        // statCountFinished.
        connect(p, &QComboBox::currentIndexChanged, this, [this] {
            updateStats();
            makeInfosAfterLogging();
            makeInfosAfterTime();
        });
    }
    // Another mode may have other columns (the module reads the mode title).
    connect(popMode, &QComboBox::currentIndexChanged, this, &C_WInMain_Controller::statisticsColumnsChanged);
}

// ---------------------------------------------------------------- multiplier windows

void C_WInMain_Controller::updateMultiWindows()
{
    if (!m_contest)
        return;
    // The windows are numbered from 1 and stored from 0. Slots without a window are skipped, so no
    // multiplier count is made that nobody would see.
    for (int n = 1; n <= 3; ++n)
        if (m_winMulti[n - 1])
            m_contest->updateMultiStats(n, m_allQSOs);
}

void C_WInMain_Controller::menuContestMulti(int n)
{
    // The range is tested first because the number then serves in the enum arithmetic and as an
    // index: n = 2 gives the item after Multi1 and slot 1. The three multiplier items must
    // therefore stay consecutive in ContestMenuItem.
    if (n < 1 || n > 3 || !m_contest || !contestMenuItemEnabled(ContestMenuItem(int(ContestMenuItem::Multi1) + n - 1),
                                                                 menuState(), m_contest.get()))
        return;
    // A reference, so the new window assigned below lands in the member array, where
    // updateMultiWindows finds it for later counts.
    QPointer<C_Win_Multi_Controller> &slot = m_winMulti[n - 1];
    if (!slot) {
        // Closing releases the window; no count is asked for it afterwards.
        slot = new C_Win_Multi_Controller(n, m_contest, m_defaults, this);
        m_contest->updateMultiStats(n, m_allQSOs);
    }
    slot->show();
    slot->raise();
}

C_Win_Multi_Controller *C_WInMain_Controller::multiWindow(int n) const
{
    return n >= 1 && n <= 3 ? m_winMulti[n - 1].data() : nullptr;
}

void C_WInMain_Controller::menuContestShowAllMultis()
{
    if (!m_contest || !m_contest->supportsShowAllMulti_1())
        return;
    // The panel is built once and reused, but its text is fetched anew below at each opening, so
    // it matches the module of the open log. A module that returns no text leaves the panel empty.
    if (!winMultiHelp) {
        winMultiHelp = new QWidget(this, Qt::Window);
        winMultiHelp->setObjectName(QStringLiteral("winMultiHelp"));
        winMultiHelp->setWindowTitle(tr("All Multipliers"));
        common::applyWindowBackground(winMultiHelp);
        auto *layout = new QVBoxLayout(winMultiHelp);
        textViewM1Help = new QTextEdit(winMultiHelp);
        textViewM1Help->setReadOnly(true);
        textViewM1Help->setLineWrapMode(QTextEdit::NoWrap);
        layout->addWidget(textViewM1Help);
        winMultiHelp->resize(520, 560);
    }
    QFont fixed = tvk::common::ui::fixedPitchFont();
    fixed.setPointSize(12);
    textViewM1Help->clear();
    textViewM1Help->setCurrentFont(fixed);
    textViewM1Help->setFont(fixed);
    textViewM1Help->setPlainText(m_contest->help_AllMultis_1().value_or(QString()));
    winMultiHelp->show();
    winMultiHelp->raise();
}

void C_WInMain_Controller::menuContestResetDupeCheck()
{
    resetDupeCheck(m_defaults, QDateTime::currentDateTimeUtc());
}

// ---------------------------------------------------------------- statistics windows

namespace {
// Makes the counting window on first use (it counts when made) and shows it.
template <class Window>
void showStatWindow(QPointer<Window> &slot, const std::shared_ptr<C_LogModel> &log, platform::UserDefaults &defaults,
                    QWidget *owner)
{
    // The counting window works from the log file, not from the list in memory, so a log without a
    // path has nothing to open.
    if (!log || log->logFilePath().isEmpty())
        return;
    // While the slot still holds a window it is just brought forward, with the figures it has. The
    // slot is a guarded pointer that turns null when the window is deleted, and the next call then
    // makes a new one.
    if (!slot)
        slot = new Window(log->logFilePath(), defaults, owner);
    slot->show();
    slot->raise();
}
} // namespace

void C_WInMain_Controller::menuContestDxccs() { showStatWindow(m_winDxccs, m_log, m_defaults, this); }
void C_WInMain_Controller::menuContestConts() { showStatWindow(m_winConts, m_log, m_defaults, this); }
void C_WInMain_Controller::menuContestCalls() { showStatWindow(m_winCalls, m_log, m_defaults, this); }

C_Win_Conts_Controller *C_WInMain_Controller::contsWindow() const { return m_winConts.data(); }
C_Win_DXCCs_Controller *C_WInMain_Controller::dxccsWindow() const { return m_winDxccs.data(); }
C_Win_Calls_Controller *C_WInMain_Controller::callsWindow() const { return m_winCalls.data(); }

void C_WInMain_Controller::closeStatisticsWindows()
{
    // Their rows and columns belong to the log and module being replaced.
    for (QPointer<C_Win_Multi_Controller> &w : m_winMulti)
        if (w)
            w->close();
    // The three windows have different classes; the list turns them into plain QWidget pointers so
    // that one loop can close them.
    for (QWidget *w : std::initializer_list<QWidget *>{m_winConts.data(), m_winDxccs.data(), m_winCalls.data()})
        if (w)
            w->close();
    for (QPointer<charts::ChartsHostWindowCtrl> &w : m_winCharts)
        if (w) {
            // The slot is emptied at once, while the window itself is deleted later from the event
            // loop. The chart jobs then see no window, and menuContestChart makes a new one even
            // if the old one still waits for its deletion.
            w->hide();
            w->deleteLater();
            w = nullptr;
        }
    if (winMultiHelp)
        winMultiHelp->hide();
    // Together with the rows the snapshot goes, so markStatisticsBandRow does not read figures of
    // the log being replaced.
    statArray.reset();
    tableStatistic->setRowCount(0);
}

// ---------------------------------------------------------------- charts

charts::ChartsHostWindowCtrl *C_WInMain_Controller::chartWindow(int kind) const
{
    return kind >= 0 && kind < 5 ? m_winCharts[kind].data() : nullptr;
}

void C_WInMain_Controller::menuContestChart(int kind)
{
    // Keeps both the slot array and the chart table within their five entries.
    if (kind < 0 || kind >= 5)
        return;
    QPointer<charts::ChartsHostWindowCtrl> &slot = m_winCharts[kind];
    if (!slot) {
        const ContestChartWindowKind &k = kContestChartWindows[kind];
        charts::ChartsHostWindowCtrl *w = k.factory(contestChartSource(kind));
        charts::PrefsWindowBridge::prepareWindow(w, tr(k.title), QLatin1String(k.frameName));
        // The chart windows go with the contest window.
        connect(this, &QObject::destroyed, w, &QObject::deleteLater);
        slot = w;
    }
    // The window exists before its job is asked for, since the first three jobs return at once
    // when their slot is empty. The job runs at each opening, so a window brought back shows the
    // current log.
    slot->showWindow();
    switch (kind) {
    case 0: makeBandStatsCharts(); break;
    case 1: makeOpStatsCharts(); break;
    case 2: makeStnStatsCharts(); break;
    case 3: makeDayStatsCharts(); break;
    default: makeHourStatsCharts(); break;
    }
}

void C_WInMain_Controller::scheduleChartJobs()
{
    // The three jobs start a second apart and so do not reach the queue together. Each looks for
    // its window when its time comes, so a window closed meanwhile costs no count. The timers are
    // tied to this object and lapse with it.
    QTimer::singleShot(1000, this, &C_WInMain_Controller::makeBandStatsCharts);
    QTimer::singleShot(2000, this, &C_WInMain_Controller::makeOpStatsCharts);
    QTimer::singleShot(3000, this, &C_WInMain_Controller::makeStnStatsCharts);
}

void C_WInMain_Controller::makeBandStatsCharts()
{
    if (!m_winCharts[0])
        return;
    // The job gets a copy of the QSOs and the chart source but no pointer to this window, so it
    // can finish after the window is gone. The other chart jobs are built the same way.
    m_statisticQueue->async([qsos = m_allQSOs, source = contestChartSource(0)] {
        charts::ChartsClass::newDataQpBWithNewData(contestBandChart(qsos), source);
    });
}

void C_WInMain_Controller::makeOpStatsCharts()
{
    if (!m_winCharts[1])
        return;
    m_statisticQueue->async([qsos = m_allQSOs, source = contestChartSource(1)] {
        charts::ChartsClass::newDataQpOpWithNewData(contestOpChart(qsos), source);
    });
}

void C_WInMain_Controller::makeStnStatsCharts()
{
    if (!m_winCharts[2])
        return;
    m_statisticQueue->async([qsos = m_allQSOs, source = contestChartSource(2)] {
        charts::ChartsClass::newDataQpStnWithNewData(contestStationChart(qsos), source);
    });
}

void C_WInMain_Controller::makeDayStatsCharts()
{
    // There is no test for the window here or in makeHourStatsCharts; menuContestChart calls them
    // after making it. scheduleChartJobs leaves these two out, so its timers do not refresh them.
    m_statisticQueue->async([qsos = m_allQSOs, source = contestChartSource(3)] {
        const ContestTimeChart chart = contestDayChart(qsos);
        // One pass over the QSOs yields both series, the single values and the totals, and they
        // are handed over separately to the same source.
        charts::ChartsClass::newDataQpDayWithNewData(chart.points, source);
        charts::ChartsClass::newDataQpDaySumWithNewData(chart.totals, source);
    });
}

void C_WInMain_Controller::makeHourStatsCharts()
{
    m_statisticQueue->async([qsos = m_allQSOs, source = contestChartSource(4)] {
        const ContestTimeChart chart = contestHourChart(qsos);
        charts::ChartsClass::newDataQpHourWithNewData(chart.points, source);
        charts::ChartsClass::newDataQpHourSumWithNewData(chart.totals, source);
    });
}

// ---------------------------------------------------------------- menus

void C_WInMain_Controller::buildStatisticsMenus(QMenu *contest, QMenu *windows)
{
    QMenu *chartsMenu = windows->addMenu(tr("Statistics Charts"));
    for (int kind = 0; kind < 5; ++kind) {
        // The kind is captured by value, so each entry keeps its own number after the loop has
        // moved on.
        QAction *a = chartsMenu->addAction(tr(kContestChartWindows[kind].title), this,
                                           [this, kind] { menuContestChart(kind); });
        a->setObjectName(QStringLiteral("menuContestCharts_%1").arg(kind));
    }
    // Collects the entries whose availability depends on the module or the state of the window.
    // The statistics windows for countries, continents and calls are not in it and stay enabled;
    // showStatWindow does its own test.
    QList<QPair<QAction *, ContestMenuItem>> gated;
    for (int n = 1; n <= 3; ++n) {
        QAction *a = windows->addAction(tr("Multipliers #%1").arg(n), this, [this, n] { menuContestMulti(n); });
        a->setObjectName(QStringLiteral("menuContestMulti%1").arg(n));
        gated.append({a, ContestMenuItem(int(ContestMenuItem::Multi1) + n - 1)});
    }
    QAction *all = windows->addAction(tr("All Multipliers"), this, &C_WInMain_Controller::menuContestShowAllMultis);
    all->setObjectName(QStringLiteral("menuContestShowAllMultis"));
    gated.append({all, ContestMenuItem::ShowAllMultis});
    windows->addAction(tr("Countries"), this, &C_WInMain_Controller::menuContestDxccs)
        ->setObjectName(QStringLiteral("menuContestDxccs"));
    windows->addAction(tr("Continents"), this, &C_WInMain_Controller::menuContestConts)
        ->setObjectName(QStringLiteral("menuContestConts"));
    windows->addAction(tr("Calls"), this, &C_WInMain_Controller::menuContestCalls)
        ->setObjectName(QStringLiteral("menuContestCalls"));
    // Before "Close Window", the last item.
    auto *reset = new QAction(tr("Reset Dupe Check"), contest);
    connect(reset, &QAction::triggered, this, &C_WInMain_Controller::menuContestResetDupeCheck);
    // Inserting before the last action puts the entry above it. In an empty menu the null pointer
    // makes insertAction append instead.
    contest->insertAction(contest->actions().isEmpty() ? nullptr : contest->actions().constLast(), reset);
    reset->setObjectName(QStringLiteral("menuContestResetDupeCheck"));
    gated.append({reset, ContestMenuItem::ResetDupeCheck});
    // The list is copied into the handler at this point, so an entry added to it further down
    // would not be checked. This has to stay behind the last append.
    const auto validate = [this, gated] {
        const ContestMenuState s = menuState();
        for (const auto &[action, item] : gated)
            action->setEnabled(contestMenuItemEnabled(item, s, m_contest.get()));
    };
    // The checked entries are spread over two menus, and opening either one checks the whole list.
    connect(contest, &QMenu::aboutToShow, this, validate);
    connect(windows, &QMenu::aboutToShow, this, validate);
}

} // namespace tvk::contest
