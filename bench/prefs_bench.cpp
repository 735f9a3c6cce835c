// What the operator waits for in the preferences window: from the menu
// command to the shown window with a full settings store, and Save with every
// change flag set.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchWidgetMain.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsFiles.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include "reference/OwnExceptionFile.h"

using namespace tvk;

namespace {

// Owns everything the preferences code works on in this benchmark: settings file, logbook,
// satellites, notification center and data folder. Members are destroyed in reverse order, so dir,
// being first, removes the folder only after the settings and the logbook in it are released.
struct PrefsBenchHome {
    QTemporaryDir dir;
    std::unique_ptr<platform::UserDefaults> defaults;
    std::shared_ptr<logbook::LogModel> log;
    QList<logbook::SatelliteInfo> satellites;
    platform::NotificationCenter center;
    QString appFolder;

    // The order matters: the settings object must exist before the node list, calls and switches
    // are stored in it, and the logbook file is created before LogModel opens it.
    PrefsBenchHome()
    {
        defaults = platform::UserDefaults::atPath(dir.filePath(QStringLiteral("settings.conf")));
        defaults->registerShippedDefaults();
        appFolder = dir.filePath(QStringLiteral("data"));
        // QFile does not create missing folders, so the exception file written further down needs
        // this one to exist.
        QDir().mkpath(appFolder);
        const QString logPath = dir.filePath(QStringLiteral("bench.tavl"));
        logbook::LogbookFile::createNewLogbook(logPath, nullptr);
        log = std::make_shared<logbook::LogModel>(logPath);
        log->updatePrefs("mycall", QStringLiteral("DL1ABC"));
        log->updatePrefs("mylocator", QStringLiteral("JO62QM"));
        // A full store: every page has something to show.
        for (int i = 0; i < 60; ++i) {
            logbook::SatelliteInfo s;
            s.shortName = QStringLiteral("SAT-%1").arg(i);
            s.longName = QStringLiteral("Satellite number %1").arg(i);
            // Every second satellite is switched on, so 30 of the 60 are in use.
            s.useSatellite = i % 2;
            satellites << s;
        }
        QList<cluster::ClusterAddress> nodes;
        for (int i = 0; i < 30; ++i)
            nodes << cluster::ClusterAddress(QStringLiteral("Node %1").arg(i), QStringLiteral("dx%1.example.org").arg(i),
                                             7300 + i, QStringLiteral("DL1ABC"), QString());
        cluster::saveClusterAddresses(nodes, *defaults);
        QStringList calls;
        for (int i = 0; i < 200; ++i)
            calls << QStringLiteral("DL%1AB").arg(i);
        defaults->setObject(QStringLiteral("CallsToMark"), calls);
        QList<reference::CallException> exceptions;
        for (int i = 0; i < 300; ++i) {
            reference::CallException e;
            e.callsign = QStringLiteral("EX%1").arg(i);
            e.adif = 230;
            exceptions << e;
        }
        QFile f(QDir(appFolder).filePath(reference::kOwnExceptionFileName));
        f.open(QIODevice::WriteOnly);
        f.write(prefs::ownCallExceptionPlist(exceptions));
        f.close();
        // Every switch of the program-link page on.
        for (const char *key : {"UdbFldigiEnable", "UdbN1mmInfoEnable", "UdbN1mmRadioEnable", "UdbN1mmSpotEnable",
                                "UdbN1mmContactEnable", "UdbN1mmContactEnable_2", "UdbN1mmTavrikEnable",
                                "UdbWsjtSaveQs", "UdbWsjtOverwriteUser", "UdbWsjtPtt", "UdbWsjtCat", "UdbWsjtCallCheck",
                                "UdbWsjtFillDx", "UdbWsjtNoContestQs", "UdbWsjtCqOnly", "UdbWsjtColorCall"})
            defaults->setBool(QLatin1String(key), true);
        defaults->synchronize();
    }

    // Builds a new logbook adapter on each call but passes plain pointers to the same settings,
    // notification center and satellite list. This object must therefore outlive every window and
    // working set made from the result, and a change made through one of them is there for the
    // next.
    prefs::PrefsEnvironment environment()
    {
        prefs::PrefsEnvironment env;
        env.defaults = defaults.get();
        env.center = &center;
        env.logbook = prefs::makeLogModelPrefsLogbook(log);
        env.satellites = &satellites;
        env.appFolder = appFolder;
        return env;
    }
};

// Borrowed pointer to the object in main(), null until main() sets it. The benchmarks use it
// without a check.
PrefsBenchHome *g_home = nullptr;

void BM_OpenPreferencesWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto *w = new prefs::WinPrefs_Controller(g_home->environment());
        w->show();
        // No event loop is running here, so the events queued by show() are handled by this call.
        // Without it the time would end before the window had processed them.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w->isVisible());
        // Closing is not part of what is measured, so the window is deleted with the clock
        // stopped. Deleting it in each pass also means that the next one builds its window from
        // scratch.
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPreferencesWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same window, showing a radio page: the radio and keyer pages are built too.
void BM_OpenOnTheRadioPage(benchmark::State &state)
{
    for (auto _ : state) {
        auto *w = new prefs::WinPrefs_Controller(g_home->environment());
        // The tab is chosen before show(), so building the radio page counts towards the opening
        // time and the window comes up with that page in front.
        w->tabView->setCurrentIndex(w->tabIndexOf(QStringLiteral("Radio 1")));
        w->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w->pageRadio);
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOnTheRadioPage)->Unit(benchmark::kMillisecond)->Iterations(20);

// Each pass makes a new working set, edits it and sets its flags with the clock stopped, so that
// save() has real changes to store. The timed part starts just before save().
void BM_SaveWithEveryFlag(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        prefs::PrefsWorkingSet ws(g_home->environment());
        ws.setup();
        ws.endEditQrg(1, QStringLiteral("1810"));
        ws.setFormerCalls({{QStringLiteral("DL9OLD"), QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc()}});
        ws.setModeSelected(QStringLiteral("FT8"), 1);
        // Index 0 exists here and in the cluster node edit below because PrefsBenchHome stores 60
        // satellites and 30 nodes.
        ws.setSatelliteField(0, QStringLiteral("longName"), QStringLiteral("renamed"));
        ws.setLotwEntry(QStringLiteral("lotwuser"), QStringLiteral("DL1ABC"));
        ws.setClusterNodeField(0, QStringLiteral("userName"), QStringLiteral("DL1ABC"));
        ws.setFilterBox(420, false);
        ws.setVoiceRepeatIdx(2);
        ws.addException(QStringLiteral("DL0NEW"), QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("??"));
        ws.setClublogEntry(QStringLiteral("Callsign"), QStringLiteral("DL1ABC"));
        ws.endEditUdpField(QStringLiteral("UdpN1mmInfoPort"), QStringLiteral("12070"));
        // Runs after the edits, so every flag is set whichever ones the edits have touched. The
        // cast relies on the flags being numbered from 0 to kPrefsFlagCount - 1 without gaps.
        for (int f = 0; f < prefs::kPrefsFlagCount; ++f)
            ws.setFlag(prefs::PrefsFlag(f));
        state.ResumeTiming();
        const prefs::SaveOutcome out = ws.save(0);
        benchmark::DoNotOptimize(out.closeWindow);
    }
}
BENCHMARK(BM_SaveWithEveryFlag)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::WidgetBenchEnvironment environment(argc, argv);
    auto &services = prefs::PrefsWindowServices::shared();
    // An empty voice list keeps the result independent of the voices installed on the machine. It
    // has to be in place before the first window is built.
    services.installedVoices = [] { return QList<platform::SpeechVoiceInfo>(); };
    // Created after the environment and so destroyed before it, which lets its objects go while
    // the application set-up still exists.
    PrefsBenchHome benchHome;
    g_home = &benchHome;
    // Takes the benchmark library's own options out of argc and argv, and must come before the
    // run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
