// Start-up order, termination, the country-data age check, migrations and
// the window registry, observed through doubles of the windows and services.
#include "AppFakes.h"

#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/StartupChecks.h"
#include "app/ui/MainWindow.h"
#include "logbook/DateTVK.h"
#include "network/ui/WinNetWork_Controller.h"
#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"
#include "reference/ReferenceFiles.h"
#include "platform/Queues.h"
#include "support/MainLoopWatch.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace tvk;
using app::AppDelegate;
using platform::NotificationCenter;
using platform::UserDefaults;
using test::journal;

namespace {

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        journal().clear();
    }
    void TearDown() override
    {
        delegate.reset();
        QCoreApplication::processEvents();
        test::clearDefaults();
    }
    AppDelegate &make()
    {
        delegate = std::make_unique<AppDelegate>();
        test::quietDelegate(*delegate);
        return *delegate;
    }
    static int indexOf(const QString &entry) { return static_cast<int>(journal().indexOf(entry)); }
    std::unique_ptr<AppDelegate> delegate;
};

QWidget *fake(const QString &name)
{
    return new test::FakeWindow(name);
}

} // namespace

TEST_F(StartupFixture, StartUpRunsItsStepsInOrder)
{
    auto &d = UserDefaults::standard();
    d.setBool("TrxUseCat", true);
    d.setBool("UseFldigiForCat", true);
    d.setInteger("CwInterfaceIdx", 1);
    d.setBool("UdbWsjtCat", true);
    d.setBool("WinContestOpen", true);
    d.setBool("WinGraylineWasOpen", true);
    d.setBool("!MenuTrxRc28", false);  // the knob's item is on
    d.setObject("AppsForAutostart", QStringList{"/opt/one", "/opt/two"});
    d.setInteger("UsedLogdateStyleIdx", 2);

    AppDelegate &del = make();
    test::registerFakeServices(del);
    del.lastCountryDataUpdate = [] { return QStringLiteral("No info"); };
    del.registerWindow("winBandMapCtrler", [&del] {
        journal() << (del.mainWindow() ? "band map after main window" : "band map before main window");
        return fake("bandmap");
    });
    del.registerWindow("win_C_Main", [] { return new test::FakeContestWindow("contest"); });
    del.registerWindow("winGrayLineController", [] { return fake("grayline"); });
    del.registerAction("toggleRC28", [](quint64) { journal() << "rc28"; });
    // The program's own delays keep the auto-start 2 s ahead of the alert; the
    // fakes' short ones keep it ahead only with the steps between them quick.
    del.alertDelayMs = del.startAppsDelayMs + 1000;
    const int observersBefore = NotificationCenter::defaultCenter().observerCount(notif::TrxHasChanged);

    ASSERT_TRUE(del.applicationWillFinishLaunching());

    const QStringList expected = {"band map before main window", "create bandmap", "create contest",
                                  "make udp listener", "make udp", "make fldigi", "make trx", "trx1 setup",
                                  "trx1 active", "make cw", "cw start", "make clublog", "make server",
                                  "server qrg 0.0", "server start", "rc28", "create grayline"};
    QStringList seen;
    for (const QString &e : journal())
        if (expected.contains(e))
            seen << e;
    EXPECT_EQ(seen, expected) << journal().join(" | ").toStdString();

    // The band map is there but hidden; the contest window was open at the
    // last quit, so the logging window is closed again but kept.
    EXPECT_FALSE(del.window("winBandMapCtrler")->isVisible());
    ASSERT_NE(del.mainWindow(), nullptr);
    EXPECT_FALSE(del.mainWindow()->isVisible());
    EXPECT_TRUE(del.window("win_C_Main")->isVisible());
    // Observers, migrations, menu states, date style, satellites.
    // The delegate, the logging window and its CAT menu items follow the radio settings.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(notif::TrxHasChanged), observersBefore + 3);
    for (const QString &n : {notif::FldigiHasChanged, notif::TrxHasChanged_2, notif::CwHasChanged, notif::WindowClosed,
                             notif::AbortAllTransmissions, notif::UdpHasChanged, notif::PostMsgInWinNet})
        EXPECT_GE(NotificationCenter::defaultCenter().observerCount(n), 1) << n.toStdString();
    EXPECT_TRUE(d.boolForKey("Kx3OwnMacrosChanged"));
    EXPECT_TRUE(d.boolForKey("ChangesMadeFor5_18_4"));
    EXPECT_TRUE(d.boolForKey("ChangesMadeFor5_19_3"));
    EXPECT_TRUE(del.menuState("menuTrxRc28"));
    EXPECT_EQ(logbook::usedDateStyle(), logbook::DateStyle::Long);
    EXPECT_EQ(del.arraySatellites().size(), 70);
    EXPECT_EQ(del.playingSoundfileIdx(), -1);

    // The delayed actions: auto-start first (in list order), then the alert,
    // which waits until the sheet saying that no logbook is open is answered.
    ASSERT_TRUE(test::waitUntil([] {
        QWidget *sheet = QApplication::activeModalWidget();
        return sheet && sheet->objectName() == QLatin1String("noLogfileAlert");
    }));
    QApplication::activeModalWidget()->close();
    EXPECT_TRUE(test::waitUntil([] { return journal().contains("alert 2"); }));
    EXPECT_LT(indexOf("launch /opt/one"), indexOf("launch /opt/two"));
    EXPECT_LT(indexOf("launch /opt/two"), indexOf("alert 2"));
    logbook::setUsedDateStyle(logbook::DateStyle::Medium);
}

TEST_F(StartupFixture, StartsWithNoSettingsNoDataAndNoServices)
{
    AppDelegate &del = make();
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    EXPECT_TRUE(del.mainWindow()->isVisible());
    EXPECT_EQ(del.trxCtrler(), nullptr);
    EXPECT_EQ(del.cwInterface(), nullptr);
    EXPECT_EQ(del.dxLabServer(), nullptr);
    EXPECT_EQ(del.window("winBandMapCtrler"), nullptr);
    // The country database is in place and readable (put there off the main thread).
    EXPECT_TRUE(test::waitUntil([] {
        return reference::readIntPref(reference::referencePath(reference::kCountryDbName), "version") == 3;
    }));
}

// A first start on a slow disk: the start's job copies and syncs the shipped
// files while the logging window comes up, and the window shows the date of
// the country data once the file is there. A sync on the main thread would
// hold it the whole delay.
TEST_F(StartupFixture, AFirstStartOnASlowDiskLeavesTheMainLoopGoing)
{
    const QString folder = platform::getApplicationDirectory();
    ASSERT_FALSE(folder.isEmpty());
    for (const QString &name : {reference::kCountryDbName, reference::kIslandsDbName, reference::kScpDbName,
                                QStringLiteral("Modes&Submodes.txt")})
        QFile::remove(QDir(folder).filePath(name));
    constexpr int kSyncMs = 1200;
    platform::delaySyncsForTests(std::chrono::milliseconds(kSyncMs));
    auto restore = qScopeGuard([] { platform::delaySyncsForTests(std::chrono::milliseconds(0)); });
    test::MainLoopWatch watch;
    AppDelegate &del = make();
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    const QString prefix = QStringLiteral("Club Log xml data from: ");
    const auto dateShown = [&del, &prefix] {
        for (const QLabel *l : del.mainWindow()->findChildren<QLabel *>())
            if (l->text().startsWith(prefix))
                return true;
        return false;
    };
    EXPECT_FALSE(dateShown()) << "the date was read before the file was placed";
    const bool shown = test::waitUntil(dateShown, 60000);
    // The watch sees a stall at its next tick.
    QTest::qWait(50);
    std::printf("a %d ms sync: longest stall %.1f ms\n", kSyncMs, watch.longestStallMs());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(reference::DXCCModel::preparing());
    EXPECT_LT(watch.longestStallMs(), kSyncMs);
    EXPECT_EQ(reference::readIntPref(reference::referencePath(reference::kCountryDbName), "version"), 3);
}

namespace {
// What the start's file work said, and whether the main thread said it.
std::mutex g_saidLock;
QStringList g_said;
QtMessageHandler g_beforeSaid = nullptr;
void noteSaid(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        std::lock_guard g(g_saidLock);
        g_said << (platform::isMainThread() ? QStringLiteral("main: ") : QStringLiteral("job: ")) + text;
    }
    if (g_beforeSaid)
        g_beforeSaid(type, context, text);
}
} // namespace

// A first start (nothing placed yet, no migration done) places the islands
// database and the modes table once, off the main thread: the removal of
// the files older versions left comes before, so it neither deletes the
// copies just placed nor has them placed a second time.
TEST_F(StartupFixture, AFirstStartPlacesTheShippedFilesOnceOffTheMainThread)
{
    const QString folder = platform::getApplicationDirectory();
    ASSERT_FALSE(folder.isEmpty());
    const QString modes = QDir(folder).filePath("Modes&Submodes.txt");
    const QString islands = reference::referencePath(reference::kIslandsDbName);
    QFile::remove(modes);
    QFile::remove(islands);
    {
        std::lock_guard g(g_saidLock);
        g_said.clear();
    }
    g_beforeSaid = qInstallMessageHandler(&noteSaid);
    auto restore = qScopeGuard([] { qInstallMessageHandler(g_beforeSaid); });
    AppDelegate &del = make();
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    reference::DXCCModel::waitForPreparation();
    restore.dismiss();
    qInstallMessageHandler(g_beforeSaid);
    std::lock_guard g(g_saidLock);
    EXPECT_EQ(g_said.filter("Copied: iota.db"), QStringList{"job: Copied: iota.db"}) << g_said.join('|').toStdString();
    EXPECT_TRUE(g_said.filter("Changes made for 5.19.3").isEmpty()) << g_said.join('|').toStdString();
    EXPECT_TRUE(QFile::exists(modes));
    EXPECT_TRUE(QFile::exists(islands));
}

TEST_F(StartupFixture, ACountryDatabaseOfAnotherVersionIsReplaced)
{
    const QString path = reference::referencePath(reference::kCountryDbName);
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    AppDelegate &del = make();
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    EXPECT_TRUE(test::waitUntil([&] { return reference::readIntPref(path, "version") == 3; }));
}

// A question open at start (this station's name held by another program
// here) keeps the focus through the rest of the start: the windows the start
// shows and brings to the front come up behind it, and its keys stay there.
TEST_F(StartupFixture, TheStationNameQuestionKeepsTheFocusThroughTheStart)
{
    auto &d = UserDefaults::standard();
    const QString name = QStringLiteral("startup-test-%1").arg(QCoreApplication::applicationPid());
    d.setString("LocalStationName", name);
    d.setBool("C_UdbN1mmTavrikEnable", true);
    d.setBool("WinContestOpen", true);
    QLocalServer other;
    other.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    ASSERT_TRUE(other.listen(QStringLiteral("tavrikon-station-") + name));

    AppDelegate &del = make();
    del.makeActiveDelayMs = 0;
    del.lastCountryDataUpdate = [] { return QStringLiteral("No info"); };
    del.registerWindow("win_C_Main", [] { return new test::FakeContestWindow("contest"); });
    struct Activations : QObject {
        QList<QPointer<QWidget>> seen;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::WindowActivate && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
                seen << static_cast<QWidget *>(o);
            return false;
        }
    } activations;
    qApp->installEventFilter(&activations);
    ASSERT_TRUE(del.applicationWillFinishLaunching());

    QWidget *asked = nullptr;
    ASSERT_TRUE(test::waitUntil([&asked] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("StationNameClash") && w->isVisible() && w->isActiveWindow())
                asked = w;
        return asked != nullptr;
    }));
    // The start's own bringing to the front comes after it (at once here).
    QTest::qWait(200);
    qApp->removeEventFilter(&activations);
    const qsizetype first = activations.seen.indexOf(asked);
    ASSERT_GE(first, 0);
    for (qsizetype i = first; i < activations.seen.size(); ++i)
        EXPECT_EQ(activations.seen.at(i), asked) << "window activated over the question: "
                                                 << (activations.seen.at(i) ? activations.seen.at(i)->metaObject()->className() : "gone");
    EXPECT_EQ(QApplication::activeWindow(), asked);
    asked->close();
}

TEST_F(StartupFixture, TerminationStopsServicesAndStoresWindowsAndMenus)
{
    auto &d = UserDefaults::standard();
    d.setBool("TrxUseCat", true);
    d.setBool("TrxUseCat_2", true);
    d.setInteger("CwInterfaceIdx", 2);
    d.setBool("UdbWsjtCat", true);
    d.setInteger("TrxPttForFldigiIdx", 4);
    d.setBool("MenuContestAutoCqPhone", true);
    AppDelegate &del = make();
    test::registerFakeServices(del);
    del.services().makeMicroHam = [] {
        auto m = std::make_unique<test::FakeMicroHam>();
        m->ptt = true;
        return m;
    };
    del.registerWindow("winDXclusterController", [] { return new test::FakeClusterWindow("cluster"); });
    del.registerWindow("winMapCtrler", [] { return fake("map"); });
    del.setAddBandMapFactory([](int i) { return fake(QStringLiteral("extra%1").arg(i)); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    del.performMenuAction("menuWindowTerminal", 0);
    del.performMenuAction("menuWindowNewBandmap", 0);
    del.performMenuAction("menuWindowNewBandmap", 0);
    del.winAddBandMapCtrlerArray().at(0)->hide();
    del.setMenuState("menuContestAutoCq", true);
    del.setMenuState("menuContestAutoCqPhone", false);

    journal().clear();
    del.applicationWillTerminate();
    EXPECT_EQ(journal(), (QStringList{"cw deInit", "trx1 terminate", "trx2 terminate", "microham terminate",
                                      "server stop"}));
    EXPECT_TRUE(d.boolForKey("WinTerminalWasOpen"));
    EXPECT_FALSE(d.boolForKey("WinMapWasOpen"));
    EXPECT_FALSE(d.boolForKey("WinBandMapWasOpen"));
    EXPECT_EQ(d.integerForKey("NumberOfAddBandMaps"), 1);  // only visible extra maps count
    EXPECT_TRUE(d.boolForKey("MenuContestAutoCqCw"));
    EXPECT_FALSE(d.boolForKey("MenuContestAutoCqPhone"));
}

TEST_F(StartupFixture, TerminatingWithNothingConfiguredTouchesNothing)
{
    AppDelegate &del = make();
    test::registerFakeServices(del);
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    journal().clear();
    del.applicationWillTerminate();
    EXPECT_TRUE(journal().isEmpty()) << journal().join(" | ").toStdString();
}

TEST(CountryDataAge, AlertByAgeOfTheLastUpdate)
{
    const QDateTime now = QDateTime::fromString("2024-05-20 12:00:00", "yyyy-MM-dd HH:mm:ss");
    const struct {
        const char *text;
        app::CountryDataAlert alert;
    } cases[] = {
        {"2024-05-06 12:00:00", app::CountryDataAlert::None},      // exactly 14 days
        {"2024-05-06 11:59:59", app::CountryDataAlert::Outdated},  // one second more
        {"2024-05-19 00:00:00", app::CountryDataAlert::None},
        {"No info", app::CountryDataAlert::NoInfo},
        {"20.05.2024", app::CountryDataAlert::None},  // unreadable: no alert
        {"", app::CountryDataAlert::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::countryDataAlert(c.text, now), c.alert) << c.text;
}

TEST(StartupChecks, AppearanceByIndex)
{
    EXPECT_EQ(app::appearanceForIndex(0), app::Appearance::System);
    EXPECT_EQ(app::appearanceForIndex(2), app::Appearance::Light);
    for (qint64 i : {1, 3, -1, 99})
        EXPECT_EQ(app::appearanceForIndex(i), app::Appearance::Dark) << i;
}

TEST(StartupChecks, MigrationsRunOnceAndSetTheirFlags)
{
    test::clearDefaults();
    auto &d = UserDefaults::standard();
    const QString folder = platform::getApplicationDirectory();
    ASSERT_FALSE(folder.isEmpty());
    QFile modes(QDir(folder).filePath("Modes&Submodes.txt"));
    ASSERT_TRUE(modes.open(QIODevice::WriteOnly));
    modes.close();
    QVariantList macros35;
    for (int i = 0; i < 35; ++i)
        macros35 << QStringLiteral("m%1").arg(i);
    d.setObject("TrxMacrosData", macros35);
    app::runMigrations(d, folder);
    EXPECT_FALSE(d.hasStoredValue("TrxKx3MacrosData"));  // 35 entries: not copied
    EXPECT_TRUE(d.boolForKey("Kx3OwnMacrosChanged"));
    EXPECT_FALSE(QFile::exists(modes.fileName()));

    // A later 36-entry list is never copied: the flag is set.
    d.setObject("TrxMacrosData", macros35 + QVariantList{"m35"});
    app::runMigrations(d, folder);
    EXPECT_FALSE(d.hasStoredValue("TrxKx3MacrosData"));

    test::clearDefaults();
    d.setObject("TrxMacrosData", macros35 + QVariantList{"m35"});
    app::runMigrations(d, folder);
    EXPECT_EQ(d.arrayForKey("TrxKx2MacrosData").size(), 36);
    EXPECT_EQ(d.arrayForKey("TrxKx3MacrosData").size(), 36);
    test::clearDefaults();
}

// The country-data alert on screen, once it shows (the window may show its
// own sheet beside it: no logbook is open here).
static QPointer<QMessageBox> startupShownMessageBox()
{
    QPointer<QMessageBox> box;
    test::waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w);
                b && b->isVisible() && b->text().startsWith("Your Club Log DXCC database"))
                box = b;
        return box != nullptr;
    });
    return box;
}

TEST_F(StartupFixture, TheAgeAlertsEscapeTakesEachAlertsOwnButton)
{
    AppDelegate &del = make();
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    del.registerAction("menuLoadDataDxcc", [](quint64) { journal() << "download dxcc"; });
    del.registerAction("menuLoadAllData", [](quint64) { journal() << "download all"; });
    // Outdated data: Escape is "not now"; no update ever recorded: Escape loads the DXCC database.
    const struct {
        app::CountryDataAlert kind;
        const char *escape;
        const char *escapeDoes;  // nullptr: nothing
    } cases[] = {{app::CountryDataAlert::Outdated, "Maybe later", nullptr},
                 {app::CountryDataAlert::NoInfo, "Download DXCC database now", "download dxcc"}};
    for (const auto &c : cases) {
        journal().clear();
        del.showCountryDataAlert(c.kind);
        QPointer<QMessageBox> box = startupShownMessageBox();
        ASSERT_TRUE(box);
        ASSERT_NE(box->escapeButton(), nullptr);
        EXPECT_EQ(box->escapeButton()->text(), c.escape);
        // Return takes the safe answer.
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), "Maybe later");
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(test::waitUntil([&] { return box.isNull(); }));  // closed and gone
        QTest::qWait(20);
        if (c.escapeDoes)
            EXPECT_EQ(journal(), QStringList{c.escapeDoes});
        else
            EXPECT_FALSE(journal().contains("download dxcc") || journal().contains("download all"));
    }
    // The buttons themselves still do what they say.
    journal().clear();
    del.showCountryDataAlert(app::CountryDataAlert::Outdated);
    QPointer<QMessageBox> box = startupShownMessageBox();
    ASSERT_TRUE(box);
    for (QAbstractButton *b : box->buttons())
        if (b->text() == "Download DXCC database now")
            b->click();
    EXPECT_TRUE(test::waitUntil([] { return journal().contains("download dxcc"); }));
}

// ------------------------------------------------------------------ registry

TEST_F(StartupFixture, ReleasedWindowsGoOnCloseKeptOnesStay)
{
    AppDelegate &del = make();
    del.registerWindow("winDXclusterController", [] { return new test::FakeClusterWindow("cluster"); });
    del.registerWindow("winDxSpotController", [] { return fake("spots"); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());

    del.performMenuAction("menuWindowTerminal", 0);
    QWidget *first = del.window("winDXclusterController");
    ASSERT_NE(first, nullptr);
    del.performMenuAction("menuWindowTerminal", 0);
    EXPECT_EQ(del.window("winDXclusterController"), first);
    EXPECT_EQ(journal().count("create cluster"), 1);
    first->close();
    EXPECT_EQ(del.window("winDXclusterController"), nullptr);
    del.performMenuAction("menuWindowTerminal", 0);
    EXPECT_EQ(journal().count("create cluster"), 2);

    del.performMenuAction("menuWindoDxSpots", 0);
    QWidget *spots = del.window("winDxSpotController");
    ASSERT_NE(spots, nullptr);
    spots->close();
    EXPECT_EQ(del.window("winDxSpotController"), spots);
    del.performMenuAction("menuWindoDxSpots", 0);
    EXPECT_EQ(journal().count("create spots"), 1);

    // A "WindowClosed" of a class nobody holds is ignored.
    test::FakePrefsWindow stranger("stranger");
    NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(&stranger));
    EXPECT_NE(del.window("winDXclusterController"), nullptr);
}

// A window that waits while it is made (the cluster window asks the keyring
// for the node passwords, and a locked keyring shows its prompt) lets the
// menu be chosen again meanwhile: still one window. A minimized window comes
// back when its menu item is chosen.
TEST_F(StartupFixture, AWindowAskedForAgainWhileItIsMadeIsMadeOnceAndAMinimizedOneComesBack)
{
    AppDelegate &del = make();
    int made = 0;
    del.registerWindow("winDXclusterController", [&del, &made] {
        if (++made == 1)
            del.performMenuAction("menuWindowTerminal", 0);
        return new test::FakeClusterWindow("cluster");
    });
    del.registerWindow("winDxSpotController", [] { return fake("spots"); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());

    del.performMenuAction("menuWindowTerminal", 0);
    EXPECT_EQ(made, 1);
    QWidget *cluster = del.window("winDXclusterController");
    ASSERT_NE(cluster, nullptr);
    EXPECT_TRUE(cluster->isVisible());

    del.performMenuAction("menuWindoDxSpots", 0);
    QWidget *spots = del.window("winDxSpotController");
    ASSERT_NE(spots, nullptr);
    spots->showMinimized();
    ASSERT_TRUE(spots->isMinimized());
    del.performMenuAction("menuWindoDxSpots", 0);
    EXPECT_FALSE(spots->isMinimized());
    EXPECT_TRUE(spots->isVisible());
}

TEST_F(StartupFixture, TheContestWindowOpenAtStartHandsBackTheLoggingWindowWhenItCloses)
{
    UserDefaults::standard().setBool("WinContestOpen", true);
    AppDelegate &del = make();
    del.registerWindow("win_C_Main", [] { return new test::FakeContestWindow("contest"); });
    del.registerWindow("winMapCtrler", [] { return fake("map"); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    ASSERT_FALSE(del.mainWindow()->isVisible());
    del.performMenuAction("menuWindowMap", 0);
    ASSERT_NE(del.window("winMapCtrler"), nullptr);
    // With another window still open, the program must not be left without its logging window.
    del.window("win_C_Main")->close();
    EXPECT_EQ(del.window("win_C_Main"), nullptr);
    EXPECT_TRUE(del.mainWindow()->isVisible());
}

// The age alert raised while the contest window is in front (the logging
// window hidden) goes with the operator when that window closes: it opens
// again on the logging window the contest window hands back, so no unseen
// modal alert holds the menus.
TEST_F(StartupFixture, TheAgeAlertOnTheContestWindowMovesToTheLoggingWindowWhenItCloses)
{
    UserDefaults::standard().setBool("WinContestOpen", true);
    AppDelegate &del = make();
    del.registerWindow("win_C_Main", [] { return new test::FakeContestWindow("contest"); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    QWidget *contest = del.window("win_C_Main");
    ASSERT_NE(contest, nullptr);
    ASSERT_FALSE(del.mainWindow()->isVisible());
    del.showCountryDataAlert(app::CountryDataAlert::Outdated);
    QPointer<QMessageBox> box = startupShownMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->parentWidget(), contest);

    contest->close();
    EXPECT_TRUE(del.mainWindow()->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return box && box->isVisible(); }));
    EXPECT_EQ(box->parentWidget(), del.mainWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), box.data());
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return box.isNull(); }));
}

TEST_F(StartupFixture, ActivityMapsAreReleasedWhenTheirOwnWindowCloses)
{
    AppDelegate &del = make();
    for (const char *p : {"winActivity_wsjt", "winActivity_skimmer", "winActivity_MyQSOs"})
        del.registerWindow(p, [p] { return fake(QLatin1String(p)); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    del.performMenuAction("menuWindowWsjtMap", 0);
    del.performMenuAction("menuWindowSkimmerMap", 0);
    EXPECT_TRUE(journal().contains("layoutWsjt winActivity_wsjt"));
    EXPECT_TRUE(journal().contains("layoutSkimmer winActivity_skimmer"));
    del.window("winActivity_wsjt")->close();
    EXPECT_TRUE(journal().contains("deInit winActivity_wsjt"));
    EXPECT_EQ(del.window("winActivity_wsjt"), nullptr);
    EXPECT_NE(del.window("winActivity_skimmer"), nullptr);
}

TEST_F(StartupFixture, AHiddenExtraBandMapIsReusedBeforeANewOneIsMade)
{
    AppDelegate &del = make();
    del.registerWindow("winBandMapCtrler", [] { return fake("bandmap"); });
    del.setAddBandMapFactory([](int i) { return fake(QStringLiteral("extra%1").arg(i)); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    for (int i = 0; i < 3; ++i)
        del.performMenuAction("menuWindowNewBandmap", 0);
    EXPECT_EQ(journal().count("fill 2"), 3);  // each new one gets the main map's spots
    ASSERT_EQ(del.winAddBandMapCtrlerArray().size(), 3);
    QWidget *second = del.winAddBandMapCtrlerArray().at(1);
    second->hide();
    del.performMenuAction("menuWindowNewBandmap", 0);
    EXPECT_EQ(del.winAddBandMapCtrlerArray().size(), 3);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(journal().contains("create extra3"));
}

TEST_F(StartupFixture, WindowsOpenAtTheLastQuitAreReopened)
{
    auto &d = UserDefaults::standard();
    d.setInteger("NumberOfAddBandMaps", 2);
    d.setBool("WinTerminalWasOpen", true);
    d.setBool("AudioRecorderAutoStart", true);
    d.setBool("Win_Activity_Qsos_Open", true);
    AppDelegate &del = make();
    del.setAddBandMapFactory([](int i) { return fake(QStringLiteral("extra%1").arg(i)); });
    del.registerWindow("winDXclusterController", [] { return new test::FakeClusterWindow("cluster"); });
    del.registerWindow("winBandMapCtrler", [] { return fake("bandmap"); });
    del.registerWindow("winAudioFileCtrler", [] { return fake("recorder"); });
    del.registerWindow("winActivity_MyQSOs", [] { return fake("myqsos"); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    EXPECT_TRUE(journal().contains("create extra0"));
    EXPECT_TRUE(journal().contains("create extra1"));
    EXPECT_FALSE(journal().contains("fill 2"));  // reopened maps are not filled
    EXPECT_TRUE(journal().contains("create recorder"));
    EXPECT_TRUE(journal().contains("layoutMyQsos myqsos"));
    // The cluster window comes a little later.
    EXPECT_FALSE(journal().contains("create cluster"));
    EXPECT_TRUE(test::waitUntil([] { return journal().contains("create cluster"); }));
}

TEST_F(StartupFixture, AStatusLineOpensTheNetworkWindow)
{
    AppDelegate &del = make();
    del.registerWindow("winNet", [] { return fake("net"); });
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    EXPECT_FALSE(del.featureExists("menuWindowNetwork"));
    EXPECT_EQ(del.window("winNet"), nullptr);
    NotificationCenter::defaultCenter().post(notif::PostMsgInWinNet, QStringLiteral("12:00:00 [Local] hello"));
    EXPECT_NE(del.window("winNet"), nullptr);
    EXPECT_TRUE(del.featureExists("menuWindowNetwork"));
    del.postStatusMessage("knob");
    EXPECT_TRUE(journal().contains("status knob"));
    EXPECT_EQ(journal().count("create net"), 1);
}

// A first start, every area wired: nothing has a line for the network
// window yet (the tuning knob ships switched off), so it stays closed.
TEST_F(StartupFixture, AFirstStartLeavesTheNetworkWindowClosed)
{
    AppDelegate &del = make();
    app::installAreaWindows(del);
    ASSERT_TRUE(del.applicationWillFinishLaunching());
    QTest::qWait(100);
    EXPECT_FALSE(del.menuState(QStringLiteral("menuTrxRc28")));
    QWidget *net = del.window("winNet");
    EXPECT_TRUE(!net || !net->isVisible());
}

// The real window listens to status lines itself, but only from its creation
// on: the line that opens it is not lost, and none is shown twice.
TEST_F(StartupFixture, TheLineThatOpensTheNetworkWindowIsShownInIt)
{
    for (const bool fromAnotherThread : {false, true}) {
        SCOPED_TRACE(fromAnotherThread ? "posted from another thread" : "posted on the main thread");
        AppDelegate &del = make();
        del.registerWindow("winNet", [] { return new network::WinNetWork_Controller; });
        ASSERT_TRUE(del.applicationWillFinishLaunching());
        ASSERT_EQ(del.window("winNet"), nullptr);
        const auto post = [fromAnotherThread](const QString &line) {
            const auto send = [line] { NotificationCenter::defaultCenter().post(notif::PostMsgInWinNet, line); };
            if (fromAnotherThread)
                std::thread(send).join();
            else
                send();
        };
        const auto shown = [&del](const char *text) {
            auto *net = qobject_cast<network::WinNetWork_Controller *>(del.window("winNet"));
            return net ? int(net->stations().logText().count(QLatin1String(text))) : -1;
        };
        post(QStringLiteral("12:00:00 [TRX#1] Icom not paired\n"));
        EXPECT_TRUE(test::waitUntil([&] { return shown("[TRX#1] Icom not paired") == 1; }));
        post(QStringLiteral("12:00:01 [Local] RC-28 connected\n"));
        EXPECT_TRUE(test::waitUntil([&] { return shown("[Local] RC-28 connected") == 1; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(shown("[TRX#1] Icom not paired"), 1);
        EXPECT_EQ(shown("[Local] RC-28 connected"), 1);
        delegate.reset();
        QCoreApplication::processEvents();
    }
}

TEST_F(StartupFixture, UserNotificationsStayOffScreenWhileTheProgramIsActive)
{
    EXPECT_TRUE(app::shouldPresentNotification(false));
    EXPECT_FALSE(app::shouldPresentNotification(true));
}
