// Loading a contest log: the module its display name selects, made and
// started in one fixed order, and everything the window sets up from it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSemaphore>

#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/framework/ModuleSignals.h"
#include "contest/framework/NullContest.h"
#include "contest/framework/WindowState.h"
#include "contest/harness/RecordingContest.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestLoader.h"
#include "platform/NotificationCenter.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "contest/modules/ModuleRegistry.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::test::ContestCallLog;
using tvk::test::RecordingContest;
using tvk::test::RecordingContestSetup;

namespace {

// Checks what loading makes of a log's prefs rows: the module, state, alerts, title, bands and
// first number, and then what the background reading of the QSOs adds. The fixture owns a
// temporary log and a registry with one extra contest row. A test writes prefs, registers the
// recording module if it needs one, and calls load(); setup is filled before registering. The
// recording module notes its calls in a shared list, through which the tests check both order and
// absence.
const QString kTestContest = QStringLiteral("Test Contest");
const QString kTestClass = QStringLiteral("Contest_Test");

class ContestLoading : public ::testing::Test {
protected:
    // The extra row names a class that is not registered yet, so "Test Contest" is a known name
    // without a module until registerTestModule() runs. Its centredPoints flag is what the
    // alignment check in the first test looks for.
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        store = std::make_shared<C_LogModel>(file.path);
        QList<ModuleRow> rows = ModuleRegistry::programRows();
        rows.append({kTestContest, kTestClass, StartParam::None, WindowFlags{.centredPoints = true}, OpSet()});
        registry = std::make_unique<ModuleRegistry>(rows);
    }
    // One test changes this setting in defaults shared by the whole process, where it would alter
    // the first number to send in later tests.
    void TearDown() override { tvk::platform::UserDefaults::standard().removeObject(QStringLiteral("C_Cut_Zero")); }

    // Writing an entry again replaces its value, which the tests that loop over cases rely on. A
    // failed ASSERT ends this helper only, not the test.
    void setPrefs(const QList<QPair<QString, QString>> &prefs)
    {
        for (const auto &[entry, value] : prefs)
            ASSERT_TRUE(store->updatePrefs(entry, value));
    }
    // The names in missingParts are reported by the module as required rules it lacks; with none
    // given it is complete.
    void registerTestModule(QStringList missingParts = {})
    {
        registry->registerClass(kTestClass, tvk::test::recordingCreator(setup, calls, missingParts));
    }
    // The loader is a local that dies on return, so the result has to stand on its own. The
    // delegate is passed as a weak pointer: the caller must keep the coordinator alive.
    LoadedContest load(std::weak_ptr<MultiStationDelegeate> delegate = {})
    {
        const ContestLoader loader(*registry, ContestLoader::programContext(std::make_shared<WindowState>()));
        return loader.load(store, active, std::move(delegate));
    }
    // A separate flag marks completion because an empty optional is a proper answer, given when
    // there is no log. The callback writes to locals by reference, so the function waits for it
    // before returning.
    std::optional<C_QsoList> loadQsos(const LoadedContest &loaded)
    {
        std::optional<C_QsoList> out;
        bool done = false;
        ContestLoader::loadQsos(loaded, queue, [&](std::optional<C_QsoList> qsos) {
            out = std::move(qsos);
            done = true;
        });
        EXPECT_TRUE(tvk::test::waitUntil([&] { return done; }));
        return out;
    }

    tvk::test::TempContestLog file;
    std::shared_ptr<C_LogModel> store;
    std::unique_ptr<ModuleRegistry> registry;
    RecordingContestSetup setup;
    std::shared_ptr<ContestCallLog> calls = std::make_shared<ContestCallLog>();
    C_QsoClass active = tvk::test::contestQso(QStringLiteral("QX1ACT"));
    tvk::platform::SerialQueue queue{QStringLiteral("statistics")};
};

// Does no bookkeeping; it only gives the test an object whose identity can be compared after
// loading.
struct FakeSerialCoordinator : MultiStationDelegeate {
    void blockSerialNumber(qint64) override {}
    void freeSerialNumber(qint64) override {}
    bool serialNumberIsBlocked(qint64) override { return false; }
};

TEST_F(ContestLoading, TheModuleIsMadeWithItsStoreAndStartedInOrder)
{
    // These are the optional calls the module declares. The first two are made while loading and
    // the third only when the QSOs are read; one that is not declared is not made.
    setup.implemented = {Op::ShowAlertAfterStart, Op::MultiStnDelegate, Op::UpdateStates};
    setup.startAlert = Alert{QStringLiteral("Check your exchange"), QStringLiteral("Serial numbers only")};
    TableColumn band;
    band.identifier = QStringLiteral("0");
    band.title = QStringLiteral("Band");
    band.width = 60.0;
    setup.statsColumns = {band};
    registerTestModule();
    setPrefs({{QStringLiteral("ContestName"), kTestContest}, {QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")}});
    auto coordinator = std::make_shared<FakeSerialCoordinator>();

    const LoadedContest loaded = load(coordinator);

    ASSERT_EQ(loaded.state, LoadedContest::State::Loaded);
    auto *module = dynamic_cast<RecordingContest *>(loaded.module.get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->context().store, store);
    EXPECT_EQ(module->context().settings.displayName(), kTestContest);
    // The whole list is compared, so an added, dropped or moved call fails. The prefs come right
    // after construction, before anything that may depend on them, and the number is asked for
    // with the call of the active QSO. These seven entries take indexes 0 to 6.
    EXPECT_EQ(calls->calls(), (QStringList{QStringLiteral("construct:") + store->logFilePath(), QStringLiteral("loadPrefs"),
                                           QStringLiteral("showAlertAfterStart"), QStringLiteral("setMultiStnDelegate"),
                                           QStringLiteral("logTableAutoSaveName"), QStringLiteral("getTableColumnsForStats:6"),
                                           QStringLiteral("nextNumberToSendFor:QX1ACT")}));
    EXPECT_EQ(module->delegate().lock(), coordinator);
    EXPECT_EQ(loaded.alerts, QList<Alert>{*setup.startAlert});
    EXPECT_EQ(loaded.logTableAutoSaveName, setup.autoSaveName);
    EXPECT_EQ(loaded.statsColumns, setup.statsColumns);
    EXPECT_EQ(loaded.numberToSend, QStringLiteral("001"));
    EXPECT_EQ(loaded.title, store->logFilePath() + QStringLiteral(" - ") + kTestContest);
    // Comes from the centredPoints flag of the registry row, not from the module.
    EXPECT_EQ(loaded.pointsAlignment, Qt::AlignHCenter);

    // The background part: every QSO, their states, and the ADIF name of the
    // first QSO's mode written to the log.
    C_QsoClass first = tvk::test::contestQso(QStringLiteral("QX1A"), QStringLiteral("40m"), QStringLiteral("SSB"), 1);
    C_QsoClass second = tvk::test::contestQso(QStringLiteral("QX1B"), QStringLiteral("40m"), QStringLiteral("CW"), 2);
    ASSERT_TRUE(store->saveNewQSOtoLog(first));
    ASSERT_TRUE(store->saveNewQSOtoLog(second));
    const auto qsos = loadQsos(loaded);
    ASSERT_TRUE(qsos);
    ASSERT_EQ(qsos->size(), 2);
    EXPECT_EQ(qsos->first().state, QStringLiteral("ST"));
    // Indexes 7 and 8 follow directly on the seven calls of load(): states first, then the ADIF
    // name. The mode asked about is SSB, that of the first QSO, although the second is CW.
    EXPECT_EQ(calls->indexOf(QStringLiteral("updateStates:2")), 7);
    EXPECT_EQ(calls->indexOf(QStringLiteral("adifNameForMode:SSB")), 8);
    EXPECT_EQ(store->readPrefsForEntry(QStringLiteral("ContestNameAdif")), setup.adifName);
    // Reading the QSOs works on the module already loaded and must not read its prefs a second
    // time.
    EXPECT_EQ(calls->count(QStringLiteral("loadPrefs")), 1);
}

TEST_F(ContestLoading, AnEmptyLogAsksTheAdifNameWithAnEmptyMode)
{
    registerTestModule();
    setPrefs({{QStringLiteral("ContestName"), kTestContest}});
    const LoadedContest loaded = load();
    const auto qsos = loadQsos(loaded);
    ASSERT_TRUE(qsos);
    EXPECT_TRUE(qsos->isEmpty());
    // With no first QSO there is no mode, so nothing follows the colon. The ADIF name is asked for
    // and stored all the same.
    EXPECT_EQ(calls->count(QStringLiteral("adifNameForMode:")), 1);
    EXPECT_EQ(calls->indexOf(QStringLiteral("updateStates")), -1);  // not declared: not asked
    EXPECT_EQ(store->readPrefsForEntry(QStringLiteral("ContestNameAdif")), setup.adifName);
}

TEST_F(ContestLoading, OwnCallOperatorAndLocator)
{
    struct Case {
        const char *storedCall;  // nullptr: no row
        const char *shown;
    };
    const Case cases[] = {{nullptr, "NOCALL"}, {"", "NOCALL"}, {"QX9ME", "QX9ME"}};
    for (const Case &c : cases) {
        // Clears the callsign left by the case before, since the nullptr case needs the row to be
        // missing and not just empty. Both give NOCALL.
        ASSERT_TRUE(store->exec(QStringLiteral("DELETE FROM prefs")));
        setPrefs({{QStringLiteral("ContestName"), kTestContest}, {QStringLiteral("OP-Callsign"), QStringLiteral("QX2OP")},
                  {QStringLiteral("MyLocator"), QStringLiteral("JO62QM")}});
        if (c.storedCall)
            setPrefs({{QStringLiteral("MyCallsign"), QString::fromUtf8(c.storedCall)}});
        const LoadedContest loaded = load();
        EXPECT_EQ(loaded.myCallsign, QString::fromUtf8(c.shown)) << (c.storedCall ? c.storedCall : "no row");
        EXPECT_EQ(loaded.operatorCallsign, QStringLiteral("QX2OP"));
        EXPECT_EQ(loaded.myLocator, QStringLiteral("JO62QM"));
    }
}

TEST_F(ContestLoading, WithoutALogOnlyTheTitleIsSet)
{
    // An empty path stands for no log file at all. The context is also built without a window
    // state here, which the loader has to accept.
    auto noLog = std::make_shared<C_LogModel>(QString());
    const ContestLoader loader(*registry, ContestLoader::programContext(nullptr));
    const LoadedContest loaded = loader.load(noLog, active);
    EXPECT_EQ(loaded.state, LoadedContest::State::NoContestFile);
    EXPECT_EQ(loaded.title, QStringLiteral("No open contest file"));
    EXPECT_TRUE(loaded.alerts.isEmpty());
    EXPECT_EQ(loaded.myCallsign, QStringLiteral("NOCALL"));
    EXPECT_TRUE(dynamic_cast<NullContest *>(loaded.module.get()));
    // No value at all, as opposed to an empty list: there is no log to read.
    EXPECT_FALSE(loadQsos(loaded));
}

// A log without a display name row stops after its title: it is no contest
// log of any version, so the "newer version" alert would mislead.
TEST_F(ContestLoading, ALogWithoutADisplayNameStopsAfterTheTitle)
{
    setPrefs({{QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")}});
    const LoadedContest loaded = load();
    EXPECT_EQ(loaded.state, LoadedContest::State::NoContestFile);
    EXPECT_EQ(loaded.title, QStringLiteral("No open contest file"));
    EXPECT_TRUE(loaded.alerts.isEmpty());
    // The own call is taken from the log even though loading stops, unlike the case without a log,
    // which shows NOCALL.
    EXPECT_EQ(loaded.myCallsign, QStringLiteral("QX9ME"));
    EXPECT_TRUE(dynamic_cast<NullContest *>(loaded.module.get()));
}

TEST_F(ContestLoading, ANameNoModuleTakesGivesTheAlertAndLeavesTheLogAlone)
{
    const Alert unusable{QStringLiteral("This logfile can not be used!"), QStringLiteral("It was created by a newer Tavrik version.")};
    struct Case {
        QString name;
        bool longBands;  // the window's flags follow the name all the same
    };
    // Names are matched with their case: "MOON Contest" finds its row and so its long band list,
    // while "Moon Contest" finds none. The empty name has a row in prefs, so it counts as unknown
    // and not as a missing contest. The name with SQL in it must be stored as mere text, or the
    // prefs would be gone for the next case.
    const Case cases[] = {{QStringLiteral("Some Contest Of 2031"), false},
                          {QString(QLatin1String("")), false},
                          {QStringLiteral("'; DROP TABLE prefs; --"), false},
                          {QStringLiteral("MOON Contest"), true},  // a row whose class this registry lacks
                          {QStringLiteral("Moon Contest"), false}};
    for (const Case &c : cases) {
        setPrefs({{QStringLiteral("ContestName"), c.name}, {QStringLiteral("ContestNameAdif"), QStringLiteral("KEPT")}});
        const LoadedContest loaded = load();
        EXPECT_EQ(loaded.state, LoadedContest::State::UnknownContest) << qPrintable(c.name);
        EXPECT_TRUE(dynamic_cast<NullContest *>(loaded.module.get()));
        EXPECT_EQ(loaded.alerts, QList<Alert>{unusable});
        EXPECT_EQ(loaded.flags.longBandList, c.longBands);
        EXPECT_EQ(loaded.title, c.name.isEmpty() ? QStringLiteral("No open contest file")
                                                 : store->logFilePath() + QStringLiteral(" - ") + c.name);
        EXPECT_FALSE(loaded.numberToSend);
        EXPECT_TRUE(loadQsos(loaded));
        // Checked after the QSOs are read, since that is the step that writes the ADIF name for a
        // usable contest. An unknown one must leave the stored value as it was.
        EXPECT_EQ(store->readPrefsForEntry(QStringLiteral("ContestNameAdif")), QStringLiteral("KEPT"));
    }
}

TEST_F(ContestLoading, AModuleLackingARequiredPartIsReplacedAndLogged)
{
    registerTestModule({QStringLiteral("dupe key"), QStringLiteral("points")});
    setPrefs({{QStringLiteral("ContestName"), kTestContest}});
    // Created before load() so that the line logged during loading is among those counted. The
    // message has to name both missing parts, in the order given.
    tvk::test::LogLines lines;
    const LoadedContest loaded = load();
    EXPECT_EQ(loaded.state, LoadedContest::State::UnknownContest);
    EXPECT_TRUE(dynamic_cast<NullContest *>(loaded.module.get()));
    EXPECT_EQ(loaded.alerts.size(), 1);
    EXPECT_EQ(lines.count(QStringLiteral("Contest_Test for \"Test Contest\" lacks required rules (dupe key, points)")), 1);
}

TEST_F(ContestLoading, WaeContinentAndBandLists)
{
    struct Case {
        const char *name;
        const char *continent;
        bool meIsEU;
        bool longBands;
    };
    // Being in Europe needs both the CW/SSB name and continent "1": the RTTY contest with "1"
    // stays false. The last name holds an umlaut, which is why the names are converted from UTF-8.
    const Case cases[] = {{"WAEDC CW/SSB", "1", true, false},  {"WAEDC CW/SSB", "2", false, false},
                          {"WAEDC RTTY Contest", "1", false, false}, {"DARC VHF-, UHF-, MW  März", "1", false, true}};
    for (const Case &c : cases) {
        setPrefs({{QStringLiteral("ContestName"), QString::fromUtf8(c.name)},
                  {QStringLiteral("MyContinentX"), QString::fromUtf8(c.continent)}});
        const LoadedContest loaded = load();
        EXPECT_EQ(loaded.meIsEU, c.meIsEU) << c.name << " " << c.continent;
        // No module class is registered for these names, so the band list must follow the registry
        // row alone.
        EXPECT_EQ(loaded.bandList.size(), c.longBands ? 28 : 12) << c.name;
    }
    const QStringList longList = ContestLoader::bandListFor(true);
    EXPECT_EQ(longList.mid(0, 3), (QStringList{QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m")}));
    for (int separator : {12, 20, 24})
        EXPECT_TRUE(longList.at(separator).isEmpty()) << separator;
    // With 28 entries and three empty separators, 25 bands remain. The first separator, at 12,
    // comes right after index 11, which holds the last band of the short list.
    EXPECT_EQ(longList.count(QString()), 3);
    EXPECT_EQ(longList.at(11), ContestLoader::bandListFor(false).last());
}

// A log starts on the first band of the pop-up that its contest counts,
// whatever band the log shown before was on.
TEST_F(ContestLoading, ALogStartsOnTheFirstBandOfItsContest)
{
    const QStringList shortList = ContestLoader::bandListFor(false);
    const QStringList longList = ContestLoader::bandListFor(true);
    struct Case {
        const char *what;
        QStringList list, contestBands;
        const char *band;
    } cases[] = {
        {"no contest bands: the first of the list", shortList, {}, "160m"},
        {"the list's order, not the contest's", longList, {"23cm", "2m", "70cm"}, "2m"},
        {"a band the list lacks is passed over", shortList, {"23cm", "40m"}, "40m"},
        {"none of the contest bands listed", shortList, {"23cm"}, "160m"},
        {"an empty list", {}, {"20m"}, ""},
    };
    // For the long list, 23cm is named first by the contest, but 2m stands earlier in the pop-up
    // and wins. With no match the first entry is taken, and an empty list gives an empty band
    // without reading an entry.
    for (const Case &c : cases)
        EXPECT_EQ(ContestLoader::startBandFor(c.list, c.contestBands).toStdString(), c.band) << c.what;

    // The bands a contest counts come from its module, so the real modules are needed here. The
    // two DARC contests show it: they start on 2m and 23cm.
    registerAllModules(*registry);
    const struct {
        const char *name;
        const char *band;
    } logs[] = {{"DARC VHF-, UHF-, MW  März", "2m"}, {"DARC VHF-, UHF-, MW Juni", "23cm"}, {"CQ WPX CW/SSB", "160m"}};
    for (const auto &l : logs) {
        setPrefs({{QStringLiteral("ContestName"), QString::fromUtf8(l.name)}});
        EXPECT_EQ(load().startBand.toStdString(), l.band) << l.name;
    }
}

TEST_F(ContestLoading, TheFirstNumberToSendFollowsTheLeadingZeroRule)
{
    setup.nextNumber = QStringLiteral("007");
    registerTestModule();
    setPrefs({{QStringLiteral("ContestName"), kTestContest}});
    // The setting is read at each load: the same module answer "007" is shown as "7" while it is
    // on and unchanged once it is off.
    tvk::platform::UserDefaults::standard().setBool(QStringLiteral("C_Cut_Zero"), true);
    EXPECT_EQ(load().numberToSend, QStringLiteral("7"));
    tvk::platform::UserDefaults::standard().setBool(QStringLiteral("C_Cut_Zero"), false);
    EXPECT_EQ(load().numberToSend, QStringLiteral("007"));
}

// A statistics job queued just before another log opens still finishes and
// posts its table: the job holds the module the window has let go.
TEST_F(ContestLoading, AJobQueuedOnAReplacedModuleStillPosts)
{
    tvk::platform::SerialQueue moduleQueue(QStringLiteral("statisticQueue"));
    QSemaphore gate;
    setup.statsQueue = &moduleQueue;
    setup.adifName = QStringLiteral("FIRST");
    // Holds the job on the queue until the test releases the gate, so the module is certain to be
    // replaced while its job is still unfinished.
    setup.beforeCounting = [&gate] { gate.acquire(); };
    registerTestModule();
    setPrefs({{QStringLiteral("ContestName"), kTestContest}});

    QObject observer;
    QList<StatTableSnapshot> posted;
    tvk::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("StatCountFinished"),
        [&](const QVariant &object) { posted.append(object.value<StatTableSnapshot>()); });

    // A weak pointer, so the test can watch the module's lifetime without extending it.
    std::weak_ptr<Contests> first;
    {
        // The block ends the life of the loaded value too, leaving no strong pointer to the first
        // module in the test.
        LoadedContest loaded = load();
        first = loaded.module;
        loaded.module->updateQsoStatsForAllQsos(C_QsoList{tvk::test::contestQso(QStringLiteral("QX1A"))}, 6);
        // Another log opens: the window's value is replaced.
        setPrefs({{QStringLiteral("ContestName"), QStringLiteral("Some Contest Of 2031")}});
        loaded = load();
        EXPECT_TRUE(dynamic_cast<NullContest *>(loaded.module.get()));
    }
    EXPECT_FALSE(first.expired());  // the queued job holds it
    // Must come after the expiry check above: once released, the job may finish and drop the
    // module at any moment.
    gate.release();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !posted.isEmpty(); }));
    ASSERT_TRUE(posted.first());
    // The text is the ADIF name of the first module's setup, which shows that the posted table was
    // made by the replaced module and not by its successor.
    EXPECT_EQ(posted.first()->first().at(5).toString(), QStringLiteral("FIRST"));
    // The table is posted while the job still runs, so the module may outlive the post for a
    // moment; hence a wait and not a direct check.
    EXPECT_TRUE(tvk::test::waitUntil([&] { return first.expired(); }));
}

} // namespace

TEST_F(ContestLoading, TheModuleGetsTheListFilesAndTheCallHistoryOfTheProgram)
{
    registerTestModule();
    setPrefs({{QStringLiteral("ContestName"), kTestContest}});
    const LoadedContest loaded = load();
    auto *module = dynamic_cast<RecordingContest *>(loaded.module.get());
    ASSERT_NE(module, nullptr);
    // The program's lists, read through the reader that notes the empty ones.
    const auto *noting =
        dynamic_cast<const tvk::contest::engine::NotingResources *>(module->context().resources.get());
    // The cast proves that the module gets the noting reader and not the bare program resources.
    ASSERT_NE(noting, nullptr);
    const QString list = QStringLiteral("TX_Counties.txt");
    EXPECT_EQ(noting->bytes(list), tvk::contest::engine::programResources()->bytes(list));
    // Two missing files would also compare equal above, so this makes sure the list was really
    // found.
    ASSERT_TRUE(noting->bytes(list).has_value());
    auto cheat = std::dynamic_pointer_cast<const tvk::contest::engine::CallHistoryFile>(module->context().cheat);
    ASSERT_NE(cheat, nullptr);
    EXPECT_EQ(cheat->path(), module->context().cheatDbPath);
    EXPECT_TRUE(cheat->path().endsWith(QStringLiteral("/Cheat.db")));
    // Asking for a suggestion with no file makes none.
    EXPECT_FALSE(cheat->suggestion(tvk::contest::CheatTable::W, QStringLiteral("K1ABC")).has_value());
    // Holds only where the program's data folder has no Cheat.db beforehand; the lookup itself
    // must not create one.
    EXPECT_FALSE(QFileInfo::exists(cheat->path()));
}

// The status lines the loader gives the window: a mode that scores nothing
// (or is not the mode of a contest worked in one mode), and the lists that
// hold no entries.
TEST(ContestLoaderLines, ModeAndEmptyListLines)
{
    struct Row {
        const char *name;
        const char *mode;
        QStringList scored;
        const char *contestMode;
        const char *expected;
    };
    // An empty scored list means that all modes count, and an empty contest mode means the contest
    // is not tied to one. Being left out of the scored list is reported first: FT8 against CW and
    // SSB gets that message although the contest mode is CW. PSK passes in an RTTY contest, and
    // with no mode chosen there is nothing to report.
    const Row rows[] = {
        {"every mode scores", "FT8", {}, "", ""},
        {"a CW contest, CW", "CW", {"CW"}, "CW", ""},
        {"a CW contest, SSB", "SSB", {"CW"}, "CW", "SSB QSOs score nothing in this contest (it scores CW)."},
        {"two modes named", "FT8", {"CW", "SSB"}, "CW", "FT8 QSOs score nothing in this contest (it scores CW, SSB)."},
        {"an RTTY contest, PSK", "PSK", {}, "RTTY", ""},
        {"an RTTY contest counting every mode, FT8", "FT8", {}, "RTTY",
         "FT8 is not the mode of this RTTY contest; its QSOs are scored as every mode is."},
        {"no mode yet", "", {"CW"}, "CW", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(modeScoresNothingLine(QString::fromLatin1(r.mode), r.scored, QString::fromLatin1(r.contestMode)),
                  QString::fromLatin1(r.expected));
    }
    // No empty lists means no notice at all, not a sentence with nothing after the colon.
    EXPECT_EQ(emptyListsNoticeFor({}), QString());
    const QString two = emptyListsNoticeFor({QStringLiteral("TX_Counties.txt"), QStringLiteral("W50_VE13.txt")});
    EXPECT_TRUE(two.startsWith(QStringLiteral("Exchanges not checked, no entries in: TX_Counties.txt, W50_VE13.txt.")))
        << two.toStdString();
    // Only the opening sentence and the folder are pinned; the words between them may change.
    EXPECT_TRUE(two.contains(QStringLiteral("resources/contest")));
}
