// What the operator of a large logbook waits for, on logbooks of 100,000 and
// 1,000,000 QSOs from the generator the tests use (tests/support/
// LogbookGenerator.h), each beside the sqlite3 shell running the same query on
// the same file where there is one (the counter ratio_to_shell; shell_ms is
// the best of three runs, rows to /dev/null):
//   BM_SearchByCall        the logging window's search by call, as its job runs
//                          it (first_page_ms: until the first rows are shown)
//   BM_ExportAdif          the ADIF export of the whole logbook, row by row,
//                          beside the shell's CSV dump of the same rows
//   BM_ExportAdifWhole     the same made the former way: every QSO read into
//                          one list, one document, one write (the reference
//                          for the export's speed-up)
//   BM_MenuCounts          the one pass that gives the menus their counts
//   BM_StartUp             the program from start until its log table is shown
//                          (0 QSOs is the empty home)
//   BM_StartUpFromTheCommandLine  the same with the logbook on the command
//                          line, beside the empty home (ratio_to_empty_home)
//   BM_OpenEveryMenu       every menu of the menu bar opened once (per_menu_ms
//                          the slowest)
//   BM_MenuAfterALoggedQso a QSO logged in the window, then the Log menu
//                          opened: the CPU time of every thread for each
//                          (save_cpu_ms, menu_cpu_ms)
// The 1M rows take minutes (the logbook is generated once per run):
//   logbook_scale_bench --benchmark_filter=/100000   for the 100k rows alone.
#include "BenchWidgetMain.h"
#include <benchmark/benchmark.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <algorithm>
#include <ctime>
#include <atomic>
#include <memory>

#include "adif/Adif.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/EntryLogic.h"
#include "app/LogMenuLogic.h"
#include "app/LogTableModel.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WinMain_Controller.h"
#include "logbook/LogModel.h"
#include "platform/AtomicFile.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "support/LogbookGenerator.h"

using namespace tvk;
using logbook::LogModel;
using logbook::QsoList;

namespace {

QTemporaryDir *g_dir = nullptr;

const QString &logbookOf(qint64 qsos)
{
    static QMap<qint64, QString> made;
    auto it = made.find(qsos);
    if (it != made.end())
        return *it;
    const QString path = g_dir->filePath(QStringLiteral("log%1.tavl").arg(qsos));
    QString error;
    if (!test::makeGeneratedLogbook(path, qsos, &error))
        qFatal("cannot make the logbook: %s", qPrintable(error));
    LogModel(path).updatePrefs(QStringLiteral("DxUpdate_2020_1"), QStringLiteral("Okay"));
    return *made.insert(qsos, path);
}

// The sqlite3 shell's best of three for a statement, in ms; 0 without the shell.
double shellMs(const QString &path, const QString &statement, const QStringList &options = {})
{
    static const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return 0;
    double best = 1e12;
    for (int run = 0; run < 3; ++run) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(shell, QStringList{QStringLiteral("-readonly")} + options + QStringList{path, statement});
        p.waitForFinished(-1);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void setShellCounters(benchmark::State &state, double shell, double ownMs)
{
    if (shell <= 0)
        return;
    state.counters["shell_ms"] = shell;
    state.counters["ratio_to_shell"] = ownMs / shell;
}

// ---------------------------------------------------------------- search

void BM_SearchByCall(benchmark::State &state)
{
    const QString &path = logbookOf(state.range(0));
    LogModel log(path);
    app::QsoFilter f;
    f.callsign = QStringLiteral("DL1A");
    LogModel::QsoSearch search;
    search.callContains = f.callsign;
    search.matches = [f](const logbook::QsoClass &q) { return app::qsoMatches(q, f); };
    double firstPage = 0, total = 0;
    qint64 found = 0;
    for (auto _ : state) {
        std::atomic_bool cancelled{false};
        QElapsedTimer t;
        t.start();
        double first = -1;
        found = 0;
        log.searchQsos(search, cancelled, [&](const QsoList &page, bool) {
            if (first < 0 && !page.isEmpty())
                first = t.nsecsElapsed() / 1e6;
            found += page.size();
        });
        const double ms = t.nsecsElapsed() / 1e6;
        firstPage += first < 0 ? ms : first;
        total += ms;
    }
    if (found == 0)
        state.SkipWithError("nothing found");
    state.counters["first_page_ms"] = firstPage / double(state.iterations());
    state.counters["matches"] = double(found);
    setShellCounters(state,
                     shellMs(path, QStringLiteral("select * from logbook where callsign in (select distinct callsign "
                                                  "from logbook where callsign like '%DL1A%')")),
                     total / double(state.iterations()));
}
BENCHMARK(BM_SearchByCall)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- export

void BM_ExportAdif(benchmark::State &state)
{
    const QString &path = logbookOf(state.range(0));
    app::ExportRequest r;
    r.path = g_dir->filePath(QStringLiteral("export.adi"));
    r.logPath = path;
    r.settings = adif::WriteSettings();
    qint64 bytes = 0;
    double total = 0;
    for (auto _ : state) {
        std::atomic_bool cancelled{false};
        QString error;
        QElapsedTimer t;
        t.start();
        if (!app::writeExportFile(r, cancelled, {}, &error))
            state.SkipWithError(qPrintable(error));
        total += t.nsecsElapsed() / 1e6;
        bytes = QFile(r.path).size();
    }
    QFile::remove(r.path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes);
    // The floor: the shell's CSV dump of the same rows in the same order.
    setShellCounters(state,
                     shellMs(path, QStringLiteral("select * from logbook order by datetime, id"), {QStringLiteral("-csv")}),
                     total / double(state.iterations()));
}
BENCHMARK(BM_ExportAdif)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportAdifWhole(benchmark::State &state)
{
    const QString &path = logbookOf(state.range(0));
    const QString out = g_dir->filePath(QStringLiteral("whole.adi"));
    for (auto _ : state) {
        LogModel log(path);
        const QsoList all = log.getlastQSOs(4);
        const QByteArray text = adif::Adif::makeAdifFromQsosUtf8(all, adif::WriteSettings());
        if (!platform::writeFileAtomically(out, text))
            state.SkipWithError("not written");
    }
    QFile::remove(out);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportAdifWhole)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- menus

void BM_MenuCounts(benchmark::State &state)
{
    const QString &path = logbookOf(state.range(0));
    LogModel log(path);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const LogModel::QueueCounts c = log.queueCounts();
        total += t.nsecsElapsed() / 1e6;
        if (c.total != state.range(0))
            state.SkipWithError("wrong count");
    }
    setShellCounters(state,
                     shellMs(path, QStringLiteral("select count(), total(clublog = 'W'), total(qsl = 'W' or qsl = "
                                                  "'R'), total(lotwqsl = 'W'), total(eqsl = 'W' or eqsl = 'R') "
                                                  "from logbook")),
                     total / double(state.iterations()));
}
BENCHMARK(BM_MenuCounts)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- the program

struct QuietNotifier : app::UserNotifier {
    void deliver(const QString &, const QString &) override {}
};

// The program started on a logbook, until its log table shows the logbook's
// rows: named by the settings, or given on the command line (as a file
// manager opens it), with no logbook in the settings.
struct RunningProgram {
    explicit RunningProgram(const QString &path, bool onCommandLine = false)
    {
        auto &d = platform::UserDefaults::standard();
        if (onCommandLine)
            d.removeObject(app::kLogFileKey);
        else
            d.setString(app::kLogFileKey, path);
        d.setString(QStringLiteral("HamQthXmlHost"), QStringLiteral("http://127.0.0.1:1"));
        d.setString(QStringLiteral("ClublogApiBase"), QStringLiteral("http://127.0.0.1:1"));
        delegate = std::make_unique<app::AppDelegate>();
        delegate->showAlert = [](app::CountryDataAlert) {};
        delegate->warning = [](const QString &, const QString &) {};
        delegate->launchApplication = [](const QString &) { return true; };
        delegate->setUserNotifier(std::make_unique<QuietNotifier>());
        app::installAreaWindows(*delegate);
        QElapsedTimer t;
        t.start();
        if (onCommandLine)
            delegate->openFile(path);
        delegate->applicationWillFinishLaunching();
        app::MainWindow *mw = delegate->mainWindow();
        const bool empty = LogModel(path).numberOfTotalQs() == 0;
        while (t.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (mw->isVisible() && (empty || mw->controller()->tableModel()->rowCount() > 0))
                break;
        }
        startMs = t.nsecsElapsed() / 1e6;
    }
    ~RunningProgram()
    {
        delegate.reset();
        LogModel::readQueue().waitForDone();
    }
    std::unique_ptr<app::AppDelegate> delegate;
    double startMs = 0;
};

void BM_StartUp(benchmark::State &state)
{
    const QString &path = logbookOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        double ms = 0;
        {
            state.ResumeTiming();
            RunningProgram program(path);
            ms = program.startMs;
            state.PauseTiming();
        }
        state.SetIterationTime(ms / 1000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The same with the logbook on the command line, each start paired with one
// of the empty home (BM_StartUp/0) right before it: ratio_to_empty_home. The
// first start reads the whole file for its check (first_start_ms, not in the
// time); the timed ones are the starts after it, on the file as it was
// checked (as the next start of the program on its own logbook).
void BM_StartUpFromTheCommandLine(benchmark::State &state)
{
    const QString &path = logbookOf(state.range(0));
    const QString &empty = logbookOf(0);
    state.counters["first_start_ms"] = RunningProgram(path, true).startMs;
    double emptyMs = 0, ownMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double home = 0, ms = 0;
        {
            RunningProgram program(empty);
            home = program.startMs;
        }
        state.ResumeTiming();
        {
            RunningProgram program(path, true);
            ms = program.startMs;
        }
        state.SetIterationTime(ms / 1000);
        emptyMs += home;
        ownMs += ms;
    }
    state.counters["empty_home_ms"] = emptyMs / double(state.iterations());
    state.counters["ratio_to_empty_home"] = ownMs / emptyMs;
}
BENCHMARK(BM_StartUpFromTheCommandLine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The menu counts known (the export item names its QSOs), as after any first
// look at the menus; false (the run skipped) when they never come.
bool waitForMenuCounts(app::MainWindow *mw, QAction *exportItem, benchmark::State &state)
{
    for (QElapsedTimer t; !exportItem->text().contains(QLatin1Char('\t'));) {
        if (!t.isValid())
            t.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        mw->validateMenus();
        if (t.elapsed() > 120000) {
            state.SkipWithError("no counts");
            return false;
        }
    }
    return true;
}

void BM_OpenEveryMenu(benchmark::State &state)
{
    RunningProgram program(logbookOf(state.range(0)));
    app::MainWindow *mw = program.delegate->mainWindow();
    // The counts are known before the menus are timed, as after any first look.
    mw->validateMenus();
    QAction *exportItem = mw->menuAction(QStringLiteral("menuLogExportAdif"));
    if (!waitForMenuCounts(mw, exportItem, state))
        return;
    double slowest = 0;
    int menus = 0;
    for (auto _ : state) {
        for (QAction *top : mw->menuBar()->actions()) {
            QMenu *menu = top->menu();
            if (!menu)
                continue;
            QElapsedTimer t;
            t.start();
            emit menu->aboutToShow();
            slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
            ++menus;
        }
    }
    state.counters["per_menu_ms"] = slowest;
    state.counters["menus"] = double(menus) / double(state.iterations());
}
BENCHMARK(BM_OpenEveryMenu)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Log menu opened after one QSO was logged in the window, on a logbook
// whose counts were known before: the process's CPU time (every thread) of
// the save, and of the menu's opening with what it sets off in the next
// half second (a count of the whole logbook would show here).
void BM_MenuAfterALoggedQso(benchmark::State &state)
{
    RunningProgram program(logbookOf(state.range(0)));
    app::MainWindow *mw = program.delegate->mainWindow();
    app::WinMain_Controller *w = mw->controller();
    QAction *exportItem = mw->menuAction(QStringLiteral("menuLogExportAdif"));
    QMenu *logMenu = nullptr;
    for (QAction *top : mw->menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(exportItem))
            logMenu = top->menu();
    if (!logMenu) {
        state.SkipWithError("no Log menu");
        return;
    }
    if (!waitForMenuCounts(mw, exportItem, state))
        return;
    auto cpuMs = [] {
        timespec ts;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    double save = 0, menu = 0;
    int n = 0;
    for (auto _ : state) {
        w->textCallsign->setText(QStringLiteral("DL%1XYZ").arg(++n % 10));
        w->textFrequency->setText(QStringLiteral("14025"));
        w->comboMode->setEditText(QStringLiteral("CW"));
        const double beforeSave = cpuMs();
        w->buttonSavePressed();
        LogModel::writeQueue().sync([] {});
        save += cpuMs() - beforeSave;
        // Waits without spinning: the CPU time is the program's own.
        auto idle = [](int ms) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        };
        idle(300);
        const double beforeMenu = cpuMs();
        emit logMenu->aboutToShow();
        idle(500);
        menu += cpuMs() - beforeMenu;
        if (!exportItem->text().endsWith(QStringLiteral("\t%1").arg(state.range(0) + n)))
            state.SkipWithError("the menu does not show the new count");
    }
    state.counters["save_cpu_ms"] = save / double(state.iterations());
    state.counters["menu_cpu_ms"] = menu / double(state.iterations());
}
BENCHMARK(BM_MenuAfterALoggedQso)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::WidgetBenchEnvironment environment(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    tvk::bench::keepFilesWhenAsked(dir);
    return tvk::bench::runBenchmarks(argc, argv);
}
