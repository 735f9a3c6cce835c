// The contest window in the running program, started with no settings: it
// opens from the Contest menu, takes a contest log handed to the program,
// fills the program's recent-contest menu, answers Escape and goes when
// closed. With TAVRIKON_SCREENSHOTS=<folder> it also leaves a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QPlainTextEdit>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "AppFakes.h"
#include "app/downloads/TestHttpServer.h"
#include "network/FakeXmlRpcServer.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/ui/MainWindow.h"
#include "cluster/ActivityMap.h"
#include "cluster/ui/Win_Activity_Controller.h"
#include "contest/framework/NullContest.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/C_Win_MemPad_Dx_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "common/MyCommonFucs.h"
#include "common/OneDxSpotClass.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include "reference/DXCCModel.h"
#include "support/TestSupport.h"
#include "network/UdpListener.h"
#include "network/WsjtxDatagrams.h"

using namespace tvk;

namespace {

class ContestWindowInProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::startProgramWithGeneralContest(delegate)); }
    void TearDown() override { test::endContestProgram(delegate); }
    QString makeContestLog(const QString &name, const QDateTime &when = QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC),
                           const QString &contest = QStringLiteral("General Contest"))
    {
        const QString path = dir.filePath(name + QStringLiteral(".vexl"));
        EXPECT_TRUE(contest::C_LogModel::createNewContestLog(path));
        contest::C_LogModel log(path);
        EXPECT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), contest));
        EXPECT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QX9ME")));
        contest::C_QsoClass q;
        q.callsign = QStringLiteral("QX1ABC");
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("CW");
        q.qrg = 14025.0;
        q.locator = QStringLiteral("JO62QM");
        q.dateTime = when;
        EXPECT_TRUE(log.saveNewQSOtoLog(q));
        return path;
    }
    contest::C_WInMain_Controller *contestWindow() const
    {
        return qobject_cast<contest::C_WInMain_Controller *>(delegate->window(QStringLiteral("win_C_Main")));
    }
    // A peer on this computer for one of the window's broadcasts ("Info",
    // "Score"), switched on as the contest preferences do, and the window
    // opened from the menu on that log.
    contest::C_WInMain_Controller *broadcastTo(QUdpSocket &peer, const QString &kind, const QString &log)
    {
        EXPECT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
        auto &d = platform::UserDefaults::standard();
        d.setBool(QStringLiteral("C_UdbN1mm%1Enable").arg(kind), true);
        d.setString(QStringLiteral("C_UdpN1mm%1Host").arg(kind), QStringLiteral("127.0.0.1"));
        d.setInteger(QStringLiteral("C_UdpN1mm%1Port").arg(kind), peer.localPort());
        delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
        contest::C_WInMain_Controller *w = contestWindow();
        if (!w || !delegate->openFile(log) || !test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }))
            return nullptr;
        return w;
    }

    QTemporaryDir dir;
    std::unique_ptr<app::AppDelegate> delegate;
};

TEST_F(ContestWindowInProgram, OpensFromTheMenuTakesALogAndGoesWhenClosed)
{
    delegate->mainWindow()->validateMenus();
    QAction *item = delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("No open contest file"));
    EXPECT_FALSE(w->buttonSaveQso->isEnabled());

    const QString first = makeContestLog(QStringLiteral("first"));
    const QString second = makeContestLog(QStringLiteral("second"));
    ASSERT_TRUE(delegate->openFile(first));
    EXPECT_EQ(contestWindow(), w);
    EXPECT_EQ(w->windowTitle(), first + QStringLiteral(" - General Contest"));
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    EXPECT_EQ(w->allQSOs().size(), 1);

    // The log left is offered in the program's own Contest menu.
    ASSERT_TRUE(delegate->openFile(second));
    auto *recent = delegate->mainWindow()->findChild<QMenu *>(QStringLiteral("menuContestOpenRecent"));
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().first()->text(), first);
    EXPECT_TRUE(recent->isEnabled());

    int aborts = 0;
    QObject spy;
    platform::NotificationCenter::defaultCenter().addObserver(&spy, notif::AbortAllTransmissions,
                                                              [&](const QVariant &) { ++aborts; });
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QApplication::setActiveWindow(w);
    QTest::keyClick(w->tableLog, Qt::Key_Escape);
    EXPECT_EQ(aborts, 1);

    if (const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS"); !folder.isEmpty()) {
        w->raise();
        QTest::qWait(500);
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-window.png")));
    }

    const QPointer<contest::C_WInMain_Controller> watch(w);
    w->close();
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_TRUE(test::waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(delegate->window(QStringLiteral("win_C_Main")), nullptr);
}

// The log table's Delete takes the QSO the menu opened on: a QSO WSJT-X logs
// while the question is open moves the rows, and the table then drops the
// deleted QSO's row, not the one that took its place.
TEST_F(ContestWindowInProgram, TheLogTableMenuDeletesTheQsoItOpenedOnWhileAQsoArrives)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString path = makeContestLog(QStringLiteral("wsjtx"), now.addSecs(-600));
    {
        contest::C_LogModel log(path);
        ASSERT_TRUE(log.addHistoryTable());  // where a deletion keeps what it deleted
        contest::C_QsoClass q;
        q.callsign = QStringLiteral("QX2ABC");
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("CW");
        q.qrg = 14026.0;
        q.dateTime = now.addSecs(-300);
        ASSERT_TRUE(log.saveNewQSOtoLog(q));
    }
    auto &d = platform::UserDefaults::standard();
    d.setString(QStringLiteral("NetworkListenAddress"), QStringLiteral("127.0.0.1"));
    d.setBool(QStringLiteral("C_UdbWsjtSaveQs"), true);
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    probe.close();
    network::UdpListener *listener = test::wsjtListenerBoundTo(*delegate, port);
    ASSERT_NE(listener, nullptr);
    test::DatagramPeer wsjtx;
    wsjtx.send(test::wsjtxHeartbeat(), port);  // a QSO is stored only from a program that announced itself
    ASSERT_TRUE(test::waitUntil([&] { return listener->peers().size() == 1; }));

    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(delegate->openFile(path));
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled() && w->logTableModel()->rowCount() == 2; }));
    w->tableLog->sortByColumn(0, Qt::DescendingOrder);  // newest first, as the operator may sort it
    const auto calls = [w] {
        QStringList out;
        for (const contest::C_QsoClass &q : w->logTableModel()->qsos())
            out << q.callsign;
        return out.join(u' ').toStdString();
    };
    ASSERT_EQ(calls(), "QX2ABC QX1ABC");

    QStringList alerts;
    w->showAlertSheet = [&alerts](const contest::Alert &a) { alerts << a.message + " | " + a.informative; };
    bool asked = false;
    w->confirmDeletion = [&] {
        wsjtx.send(test::wsjtxQsoLogged(QStringLiteral("QX3XYZ"), now, now.addSecs(-60)), port);
        asked = test::waitUntil([&] { return w->logTableModel()->rowCount() == 3; });
        return true;
    };
    QTimer::singleShot(0, w, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("Delete QSO(s)..."))
                menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit w->tableLog->customContextMenuRequested(
        w->tableLog->visualRect(w->logTableModel()->index(1, 0)).center());  // QX1ABC
    ASSERT_TRUE(asked);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    EXPECT_EQ(calls(), "QX3XYZ QX2ABC");
    QStringList kept;
    for (const contest::C_QsoClass &q : contest::C_LogModel(path).getAllQsos().value_or(contest::C_QsoList()))
        kept << q.callsign;
    kept.sort();
    EXPECT_EQ(kept.join(u' ').toStdString(), "QX2ABC QX3XYZ");
}

TEST_F(ContestWindowInProgram, ReopensAtStartWhenItWasOpen)
{
    const QString path = makeContestLog(QStringLiteral("kept"));
    ASSERT_TRUE(delegate->openFile(path));
    ASSERT_NE(contestWindow(), nullptr);
    delegate->applicationWillTerminate();
    delegate.reset();

    delegate = std::make_unique<app::AppDelegate>();
    test::quietDelegate(*delegate);
    app::installAreaWindows(*delegate);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), path + QStringLiteral(" - General Contest"));

    // Only the contest window is up; its own menu brings the logging window
    // (and the program's menus) back, the contest window staying open.
    ASSERT_NE(delegate->mainWindow(), nullptr);
    EXPECT_FALSE(delegate->mainWindow()->isVisible());
    QAction *loggingWindow = w->findChild<QAction *>(QStringLiteral("menuWindowMain"));
    ASSERT_NE(loggingWindow, nullptr);
    loggingWindow->trigger();
    EXPECT_TRUE(delegate->mainWindow()->isVisible());
    EXPECT_EQ(contestWindow(), w);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ContestWindowInProgram, OwnQsosMapShowsTheRecentContestQsos)
{
    const QString path = makeContestLog(QStringLiteral("recent"), QDateTime::currentDateTimeUtc().addSecs(-600));
    ASSERT_TRUE(delegate->openFile(path));
    ASSERT_NE(contestWindow(), nullptr);
    delegate->mainWindow()->validateMenus();
    QAction *item = delegate->mainWindow()->menuAction(QStringLiteral("menuWindowMyQsosMap"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto *map = qobject_cast<cluster::Win_Activity_Controller *>(delegate->window(QStringLiteral("winActivity_MyQSOs")));
    ASSERT_NE(map, nullptr);
    // Read off the main thread: the QSOs come together, a moment later.
    ASSERT_TRUE(test::waitUntil([&] { return map->model().heldCount() > 0; }));
    ASSERT_EQ(map->model().heldCount(), 1);
    EXPECT_EQ(map->model().entries().front().key,
              cluster::activityEntryKey(cluster::activityMapLocator(QStringLiteral("JO62QM")), QStringLiteral("20m")));
}

// A contest QSO without a locator stands at its country's on the own-QSO
// map, whether the map was filled when it opened or took the QSO as it was
// saved.
TEST_F(ContestWindowInProgram, OwnQsosMapPlacesContestQsosWithoutLocatorAtTheirCountry)
{
    const QString path = makeContestLog(QStringLiteral("nolocator"), QDateTime::currentDateTimeUtc().addSecs(-600));
    {
        contest::C_LogModel log(path);
        contest::C_QsoClass q;
        q.callsign = QStringLiteral("VK2XYZ");
        q.band = QStringLiteral("40m");
        q.mode = QStringLiteral("CW");
        q.qrg = 7025.0;
        q.adif = 150;
        q.dateTime = QDateTime::currentDateTimeUtc().addSecs(-300);
        ASSERT_TRUE(log.saveNewQSOtoLog(q));
    }
    const QString australia = reference::DXCCModel().adifToCountry(150).locator;
    ASSERT_GE(australia.size(), 4);
    ASSERT_TRUE(delegate->openFile(path));
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    delegate->mainWindow()->validateMenus();
    QAction *item = delegate->mainWindow()->menuAction(QStringLiteral("menuWindowMyQsosMap"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto *map = qobject_cast<cluster::Win_Activity_Controller *>(delegate->window(QStringLiteral("winActivity_MyQSOs")));
    ASSERT_NE(map, nullptr);
    const auto keys = [&] {
        QStringList k;
        for (const auto &e : map->model().entries())
            k << e.key;
        return k;
    };
    const QString vk = cluster::activityEntryKey(cluster::activityMapLocator(australia), QStringLiteral("40m"));
    EXPECT_TRUE(test::waitUntil([&] { return keys().contains(vk); })) << keys().join(u' ').toStdString();

    // Saved in the window while the map is open: a Japanese station on 20 m.
    const QString japan = reference::DXCCModel().adifToCountry(339).locator;
    ASSERT_GE(japan.size(), 4);
    const scripting::ScriptingHooks hooks = app::scriptingHooks(*delegate);
    scripting::ScriptableContestWindow *s = hooks.contestWindow();
    ASSERT_NE(s, nullptr);
    w->askDoubtfulExchange = [] { return true; };
    s->scriptSetCallsign(QStringLiteral("JA1XYZ"));
    s->commandBand(QStringLiteral("20m"));
    s->saveQSO();
    ASSERT_EQ(w->allQSOs().last().callsign, QStringLiteral("JA1XYZ"));
    ASSERT_TRUE(w->allQSOs().last().locator.isEmpty());
    const QString ja = cluster::activityEntryKey(cluster::activityMapLocator(japan), QStringLiteral("20m"));
    EXPECT_TRUE(keys().contains(ja)) << keys().join(u' ').toStdString();
}

} // namespace

namespace {

// Scripts reach the open contest window's entry through the program's hooks,
// with the same filters as typing; the window's broadcasts go to the
// program's broadcaster, not the stand-in.
TEST_F(ContestWindowInProgram, ScriptsFillAndLogTheContestEntry)
{
    const scripting::ScriptingHooks hooks = app::scriptingHooks(*delegate);
    EXPECT_EQ(hooks.contestWindow(), nullptr);
    const QString path = makeContestLog(QStringLiteral("scripted"));
    ASSERT_TRUE(delegate->openFile(path));
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    EXPECT_EQ(dynamic_cast<contest::RecordingContestUdp *>(&w->udp()), nullptr);
    w->askDoubtfulExchange = [] { return true; };  // this log's module doubts every exchange

    scripting::ScriptableContestWindow *s = hooks.contestWindow();
    ASSERT_NE(s, nullptr);
    s->scriptSetCallsign(QStringLiteral("QX2AB"));
    s->commandNumRx(QStringLiteral("14 dl;<x>"));
    s->commandBand(QStringLiteral("40m"));
    using Field = scripting::ScriptableContestWindow::Field;
    EXPECT_EQ(s->scriptFieldText(Field::Callsign), QStringLiteral("QX2AB"));
    EXPECT_EQ(s->scriptFieldText(Field::NumRx), QStringLiteral("14 DLX"));
    EXPECT_EQ(s->scriptSelectedBand(), QStringLiteral("40m"));
    s->saveQSO();
    ASSERT_EQ(w->allQSOs().size(), 2);
    EXPECT_EQ(w->allQSOs().last().callsign, QStringLiteral("QX2AB"));
    EXPECT_EQ(w->allQSOs().last().band, QStringLiteral("40m"));
    EXPECT_TRUE(s->scriptFieldText(Field::Callsign).isEmpty());

    // A text longer than the field takes is refused, never cut; a save the
    // window refuses answers the window's reason.
    w->showCantLogAlert = [](const QString &) {};
    EXPECT_EQ(s->commandNumRx(QString(61, u'9')).value_or(QString()).toStdString(),
              "The received exchange takes at most 60 characters, not 61");
    EXPECT_TRUE(s->scriptFieldText(Field::NumRx).isEmpty());
    EXPECT_EQ(s->scriptSetCallsign(QStringLiteral("QX2AB") + QString(20, u'A')).value_or(QString()).toStdString(),
              "The call takes at most 20 characters, not 25");
    EXPECT_FALSE(s->scriptSetCallsign(QStringLiteral("QX3AB")).has_value());
    EXPECT_FALSE(s->commandrstRx(QStringLiteral("5")).has_value());
    EXPECT_EQ(s->saveQSO().value_or(QString()).toStdString(), "Received report is missing!");
    EXPECT_EQ(w->allQSOs().size(), 2);

    w->close();
    EXPECT_TRUE(test::waitUntil([&] { return contestWindow() == nullptr; }));
    EXPECT_EQ(hooks.contestWindow(), nullptr);
}

// A band or mode the contest window does not offer (none at all before a
// contest log is open) is not taken; the script is told so instead of a
// success that changed nothing.
TEST_F(ContestWindowInProgram, ScriptsHearWhenTheWindowOffersNoSuchBandOrMode)
{
    const scripting::ScriptingHooks hooks = app::scriptingHooks(*delegate);
    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    scripting::ScriptableContestWindow *s = hooks.contestWindow();
    ASSERT_NE(s, nullptr);
    const QString before = s->scriptSelectedBand();
    EXPECT_EQ(s->commandBand(QStringLiteral("20m")).value_or(QString()).toStdString(), "No contest log is open");
    EXPECT_EQ(s->scriptSelectedBand(), before);

    ASSERT_TRUE(delegate->openFile(makeContestLog(QStringLiteral("offered"))));
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    QString missingBand;
    for (const char *b : {"2190m", "630m", "13cm", "9cm", "6cm", "3cm", "1.25cm"})
        if (w->popBand->findText(QString::fromLatin1(b)) < 0 && missingBand.isEmpty())
            missingBand = QString::fromLatin1(b);
    ASSERT_FALSE(missingBand.isEmpty());
    QString missingMode;
    for (const char *m : {"FT8", "PSK31", "OLIVIA", "SSTV"})
        if (w->popMode->findText(QString::fromLatin1(m)) < 0 && missingMode.isEmpty())
            missingMode = QString::fromLatin1(m);
    ASSERT_FALSE(missingMode.isEmpty());
    ASSERT_GE(w->popBand->findText(QStringLiteral("40m")), 0);
    ASSERT_FALSE(s->commandBand(QStringLiteral("40m")).has_value());
    const QString mode = s->scriptSelectedMode();

    struct Case {
        QString value;
        std::optional<QString> (scripting::ScriptableContestWindow::*set)(const QString &);
        QString what;
    };
    const Case cases[] = {
        {missingBand, &scripting::ScriptableContestWindow::commandBand, QStringLiteral("band")},
        {missingMode, &scripting::ScriptableContestWindow::commandMode, QStringLiteral("mode")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ((s->*c.set)(c.value).value_or(QString()).toStdString(),
                  QStringLiteral("The contest window offers no %1 \"%2\"").arg(c.what, c.value).toStdString());
        EXPECT_EQ(s->scriptSelectedBand(), QStringLiteral("40m")) << c.value.toStdString();
        EXPECT_EQ(s->scriptSelectedMode(), mode) << c.value.toStdString();
    }
    EXPECT_FALSE(s->commandBand(QStringLiteral("20m")).has_value());
    EXPECT_EQ(s->scriptSelectedBand(), QStringLiteral("20m"));
}

// The statistics filters, refilled each minute, list bands and operators with
// the numbers inside compared by value.
TEST_F(ContestWindowInProgram, StatisticsFiltersListNumbersByValue)
{
    const QString path = makeContestLog(QStringLiteral("filters"));
    {
        contest::C_LogModel log(path);
        const struct {
            const char *call, *band, *op;
        } qsos[] = {{"QX2AA", "160m", "OP10"}, {"QX2AB", "40m", "OP2"}, {"QX2AC", "160m", "op3"}};
        for (const auto &row : qsos) {
            contest::C_QsoClass q;
            q.callsign = QLatin1String(row.call);
            q.band = QLatin1String(row.band);
            q.op = QLatin1String(row.op);
            q.mode = QStringLiteral("CW");
            q.dateTime = QDateTime(QDate(2024, 6, 1), QTime(11, 0), Qt::UTC);
            ASSERT_TRUE(log.saveNewQSOtoLog(q));
        }
    }
    ASSERT_TRUE(delegate->openFile(path));
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    w->oneMinuteActions();  // as the minute's timer does
    const auto items = [](QComboBox *pop) {
        QStringList out;
        for (int i = 0; i < pop->count(); ++i)
            out << pop->itemText(i);
        return out;
    };
    ASSERT_TRUE(test::waitUntil([&] { return w->popOperators->count() == 4; }));
    EXPECT_EQ(items(w->popBands), QStringList({QStringLiteral("All bands"), QStringLiteral("20m"), QStringLiteral("40m"),
                                               QStringLiteral("160m")}));
    EXPECT_EQ(items(w->popOperators), QStringList({QStringLiteral("All OPs"), QStringLiteral("OP2"), QStringLiteral("op3"),
                                                   QStringLiteral("OP10")}));
    w->close();
}

} // namespace

// The RTTY decoder program and the CW skimmer of the settings (fake ones on
// 127.0.0.1) reach the contest window through the program's own links.
TEST_F(ContestWindowInProgram, RttyDecoderAndSkimmerOfTheSettingsReachTheWindow)
{
    QTcpServer sdcProgram, skimmer;
    ASSERT_TRUE(sdcProgram.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(skimmer.listen(QHostAddress::LocalHost, 0));
    platform::UserDefaults &d = platform::UserDefaults::standard();
    d.setInteger(QStringLiteral("C_RttyInterface"), 5);
    d.setString(QStringLiteral("C_RttySdcHost"), QStringLiteral("127.0.0.1"));
    d.setInteger(QStringLiteral("C_RttySdcPort"), sdcProgram.serverPort());
    d.setBool(QStringLiteral("C_SkimmerUse"), true);
    d.setString(QStringLiteral("C_SkimmerHost"), QStringLiteral("127.0.0.1"));
    d.setInteger(QStringLiteral("C_SkimmerPort"), skimmer.serverPort());

    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(delegate->openFile(makeContestLog(QStringLiteral("rtty"))));
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_TRUE(skimmer.waitForNewConnection(5000) || skimmer.hasPendingConnections());
    QTcpSocket *skimmerPeer = skimmer.nextPendingConnection();
    ASSERT_NE(skimmerPeer, nullptr);

    w->popMode->setCurrentText(QStringLiteral("RTTY"));
    ASSERT_TRUE(test::waitUntil([&] { return sdcProgram.hasPendingConnections(); }));
    QTcpSocket *sdcPeer = sdcProgram.nextPendingConnection();
    sdcPeer->write("rx_char:68;rx_char:69;");
    EXPECT_TRUE(test::waitUntil([&] { return w->textRttyIn->toPlainText().endsWith(QStringLiteral("DE")); }));
    w->textRttyOut->setPlainText(QStringLiteral("tu"));
    w->buttonRttySendText->click();
    w->buttonRttyRcvText->click();
    QByteArray toSdc;
    EXPECT_TRUE(test::waitUntil([&] {
        toSdc += sdcPeer->readAll();
        return toSdc.endsWith("TERMINAL: 0;");
    }));
    EXPECT_EQ(toSdc, QByteArray("TERMINAL: 1;DIGI_MSG:TU;TERMINAL: 0;"));

    // A call of the log decoded by the skimmer in CW.
    w->popMode->setCurrentText(QStringLiteral("CW"));
    skimmerPeer->write("SKM:0:0:CQ QX1ABC;SKM:0:0: ;");
    EXPECT_TRUE(test::waitUntil([&] { return w->lastDetectedCwCall == QStringLiteral("QX1ABC"); }));
    w->close();
}

// The column sizing chosen in the program's preferences reaches the spot
// list and the MemPad of the contest window, at once and when it opens.
TEST_F(ContestWindowInProgram, SpotListAndMemPadTakeTheTableColumnSetting)
{
    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(delegate->openFile(makeContestLog(QStringLiteral("spots"))));
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    w->menuContestShowDxSpots();
    contest::C_Win_MemPad_Dx_Controller *lists = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<contest::C_Win_MemPad_Dx_Controller *>(top))
            lists = c;
    ASSERT_NE(lists, nullptr);
    const auto sizing = [&](QTableWidget *t) {
        return std::pair{t->horizontalHeader()->sectionResizeMode(0), t->horizontalHeader()->stretchLastSection()};
    };
    for (QTableWidget *t : {lists->tableDxSpots, lists->tableMemPad})
        EXPECT_EQ(sizing(t), std::pair(QHeaderView::Interactive, false));

    delegate->performMenuAction(QStringLiteral("menuApplicatiomPreferences"), 0);
    auto *prefs = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window(QStringLiteral("winPrefsController")));
    ASSERT_NE(prefs, nullptr);
    prefs->popTableAutoResizing->setCurrentIndex(1);
    emit prefs->popTableAutoResizing->activated(1);
    for (QTableWidget *t : {lists->tableDxSpots, lists->tableMemPad})
        EXPECT_EQ(sizing(t), std::pair(QHeaderView::ResizeToContents, true));
    prefs->pushSavepushed();
    w->close();
}

// FSK keying by the CW keyer with fldigi decoding: the program starts its
// fldigi link (a fake one on 127.0.0.1) for the RTTY contest log the window
// opens on, and fldigi's received text reaches the RTTY panel, again after
// a change of mode.
TEST_F(ContestWindowInProgram, FldigiDecodesForTheKeyersFsk)
{
    contest::registerAllModules(contest::ModuleRegistry::shared());
    test::FakeXmlRpcServer fldigi;
    fldigi.answer(QStringLiteral("rx.get_data"), QStringLiteral("<value><base64>Q1EgVEVTVCBRWDFBQkMg</base64></value>"));
    platform::UserDefaults &d = platform::UserDefaults::standard();
    d.setInteger(QStringLiteral("C_RttyInterface"), 4);
    d.setInteger(QStringLiteral("C_RttyRxInterface"), 0);
    d.setString(QStringLiteral("FldigiHost"), QStringLiteral("127.0.0.1"));
    d.setString(QStringLiteral("FldigiPort"), QString::number(fldigi.port()));
    d.setString(contest::kContestLogFileKey,
                makeContestLog(QStringLiteral("fsk"), QDateTime(QDate(2024, 9, 28), QTime(10, 0), Qt::UTC),
                               QStringLiteral("CQ WW DX Contest RTTY")));

    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    ASSERT_EQ(w->popMode->currentText(), QStringLiteral("RTTY"));
    EXPECT_TRUE(test::waitUntil([&] { return w->textRttyIn->toPlainText().contains(QStringLiteral("CQ TEST QX1ABC")); }))
        << fldigi.methods().join(u' ').toStdString();
    // Receive only: fldigi's sent text is not asked for on this route.
    EXPECT_FALSE(fldigi.methods().contains(QStringLiteral("tx.get_data")));

    w->popMode->setCurrentText(QStringLiteral("CW"));
    EXPECT_FALSE(w->winRtty->isVisible());
    w->popMode->setCurrentText(QStringLiteral("RTTY"));
    EXPECT_TRUE(test::waitUntil([&] { return w->textRttyIn->toPlainText().contains(QStringLiteral("CQ TEST QX1ABC")); }));
    w->close();
}

// The contest window opening on the last log, an RTTY contest: the RTTY
// panel is there at once and its route (the decoder program, a fake one on
// 127.0.0.1) is linked, without a change of mode.
TEST_F(ContestWindowInProgram, AnRttyContestLogOpensWithItsPanel)
{
    // The program's own modules, as its start-up registers them.
    contest::registerAllModules(contest::ModuleRegistry::shared());
    QTcpServer sdcProgram;
    ASSERT_TRUE(sdcProgram.listen(QHostAddress::LocalHost, 0));
    platform::UserDefaults &d = platform::UserDefaults::standard();
    d.setInteger(QStringLiteral("C_RttyInterface"), 5);
    d.setString(QStringLiteral("C_RttySdcHost"), QStringLiteral("127.0.0.1"));
    d.setInteger(QStringLiteral("C_RttySdcPort"), sdcProgram.serverPort());
    d.setString(contest::kContestLogFileKey,
                makeContestLog(QStringLiteral("wwrtty"), QDateTime(QDate(2024, 9, 28), QTime(10, 0), Qt::UTC),
                               QStringLiteral("CQ WW DX Contest RTTY")));

    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    EXPECT_EQ(w->popMode->currentText(), QStringLiteral("RTTY"));
    EXPECT_TRUE(w->winRtty->isVisible());
    EXPECT_TRUE(test::waitUntil([&] { return sdcProgram.hasPendingConnections(); }));
    w->close();
}

TEST_F(ContestWindowInProgram, CallbookPicturesComeThroughTheProgramsDownloads)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    test::TestHttpServer server;
    server.answer(QStringLiteral("/station.png"), {200, png});

    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(delegate->openFile(makeContestLog(QStringLiteral("pictures"))));
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    w->callbookLookup = [](const QString &, int, const QDateTime &) {};
    w->disQrz->setChecked(false);
    w->askCallbook(QStringLiteral("QX1ABC"), QDateTime());
    const services::CallbookRows rows{{QStringLiteral("call"), QStringLiteral("QX1ABC")},
                                      {QStringLiteral("image"), server.base() + QStringLiteral("/station.png")}};
    std::thread([w, rows] { w->newQrzXmlDataAvailable(rows, true); }).join();
    EXPECT_TRUE(test::waitUntil([&] { return !w->imageStationImage->pixmap().isNull(); }));
    EXPECT_EQ(server.requests(), 1);
    w->close();
}

namespace {

// The values of one element in the AppInfo datagrams a socket received.
QStringList appInfoValues(QUdpSocket &socket, QStringList &seen, const QString &element)
{
    while (socket.hasPendingDatagrams()) {
        const QString xml = QString::fromUtf8(socket.receiveDatagram().data());
        if (!xml.contains(QStringLiteral("<AppInfo>")))
            continue;
        const QRegularExpression value(QStringLiteral("<%1>([^<]*)</%1>|<%1\\s*/>").arg(element));
        const QRegularExpressionMatch m = value.match(xml);
        if (m.hasMatch())
            seen << m.captured(1);
    }
    return seen;
}

// Every AppInfo of the contest window carries the band its band pop-up shows:
// the first one when the broadcast starts, and the ones after a change.
TEST_F(ContestWindowInProgram, ContestAppInfoCarriesTheBandTheWindowShows)
{
    QUdpSocket peer;
    contest::C_WInMain_Controller *w = broadcastTo(peer, QStringLiteral("Info"), makeContestLog(QStringLiteral("bands")));
    ASSERT_NE(w, nullptr);
    QStringList bands;
    ASSERT_TRUE(test::waitUntil([&] { return !appInfoValues(peer, bands, QStringLiteral("CurrentBand")).isEmpty(); }));
    EXPECT_FALSE(w->popBand->currentText().isEmpty());
    EXPECT_EQ(bands.first(), w->popBand->currentText());

    // The operator picks another band and types a call: the AppInfos that
    // follow (the station's, the periodic one) carry the new band.
    const QString other = w->popBand->itemText(w->popBand->currentIndex() == 0 ? 1 : 0);
    ASSERT_FALSE(other.isEmpty());
    w->popBand->setCurrentIndex(w->popBand->findText(other));
    bands.clear();
    w->show();
    QApplication::setActiveWindow(w);
    QTest::keyClicks(w->textCallsign, QStringLiteral("DL1ABC"));
    ASSERT_TRUE(test::waitUntil([&] { return appInfoValues(peer, bands, QStringLiteral("CurrentBand")).contains(other); }));
    for (const QString &band : bands)
        EXPECT_EQ(band, other);
    w->close();
}

// A frequency of another band, typed or reported by the radio, moves the
// band pop-up, and the AppInfos after it carry that band.
TEST_F(ContestWindowInProgram, ContestAppInfoFollowsABandChangedByTheFrequency)
{
    QUdpSocket peer;
    contest::C_WInMain_Controller *w = broadcastTo(peer, QStringLiteral("Info"), makeContestLog(QStringLiteral("qrg")));
    ASSERT_NE(w, nullptr);
    QStringList bands;
    ASSERT_TRUE(test::waitUntil([&] { return !appInfoValues(peer, bands, QStringLiteral("CurrentBand")).isEmpty(); }));
    w->show();
    QApplication::setActiveWindow(w);
    const struct {
        const char *how, *band, *call;
        double kHz;
    } cases[] = {{"typed", "40m", "DL1ABC", 7025.0}, {"radio", "15m", "DL2ABC", 21025.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const QString band = QLatin1String(c.band);
        ASSERT_GE(w->popBand->findText(band), 0);
        ASSERT_NE(w->popBand->currentText(), band);
        QStringList before;
        appInfoValues(peer, before, QStringLiteral("CurrentBand"));
        if (QLatin1String(c.how) == QLatin1String("typed")) {
            w->textFrequency->clear();
            QTest::keyClicks(w->textFrequency, QLocale().toString(c.kHz, 'f', 1));
            QTest::keyClick(w->textFrequency, Qt::Key_Return);
        } else {
            platform::NotificationCenter::defaultCenter().post(notif::NewFrequencyFromTrx, c.kHz);
        }
        EXPECT_EQ(w->popBand->currentText(), band);
        // A call typed: the station's AppInfo goes out.
        bands.clear();
        w->textCallsign->clear();
        QTest::keyClicks(w->textCallsign, QLatin1String(c.call));
        ASSERT_TRUE(test::waitUntil([&] { return !appInfoValues(peer, bands, QStringLiteral("CurrentBand")).isEmpty(); }));
        for (const QString &b : bands)
            EXPECT_EQ(b, band);
    }
    w->close();
}

// A row selected in the log shows the zones and heading of the call's own
// area, not of its entity as a whole (VE3 is CQ 4 / ITU 4, Canada 5 / 9).
TEST_F(ContestWindowInProgram, ASelectedRowShowsTheZonesAndHeadingOfTheCallArea)
{
    const QString path = makeContestLog(QStringLiteral("zones"));
    {
        contest::C_LogModel log(path);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("MyLocator"), QStringLiteral("JO62QM")));
        contest::C_QsoClass q;
        q.callsign = QStringLiteral("VE3XYZ");
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("CW");
        q.qrg = 14026.0;
        q.adif = 1;
        q.dxcc = QStringLiteral("VE");
        q.dateTime = QDateTime(QDate(2024, 6, 1), QTime(10, 5), Qt::UTC);
        ASSERT_TRUE(log.saveNewQSOtoLog(q));
    }
    reference::DXCCModel dx;
    const reference::CountryClass area = dx.getDXCC(QStringLiteral("VE3XYZ"), QDateTime::currentDateTimeUtc());
    const reference::CountryClass whole = dx.adifToCountry(1);
    ASSERT_EQ(area.cq, 4);
    ASSERT_EQ(area.itu, 4);
    ASSERT_NE(area.locator, whole.locator);
    const qint64 heading = common::MyCommonFucs::getBearingFrom8WithLoc1(QStringLiteral("JO62QM"), area.locator);
    ASSERT_NE(heading, common::MyCommonFucs::getBearingFrom8WithLoc1(QStringLiteral("JO62QM"), whole.locator));

    QUdpSocket peer;
    contest::C_WInMain_Controller *w = broadcastTo(peer, QStringLiteral("Info"), path);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return w->logTableModel()->rowCount() == 2; }));
    int row = -1;
    for (int r = 0; r < w->logTableModel()->rowCount(); ++r)
        if (w->logTableModel()->qsos().at(r).callsign == u"VE3XYZ")
            row = r;
    ASSERT_GE(row, 0);
    QStringList headings;
    appInfoValues(peer, headings, QStringLiteral("HdgToDxcc"));
    headings.clear();
    w->tableLog->selectionModel()->select(w->logTableModel()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(w->labelDxInfo2->text().startsWith(QLatin1String("CQ: 4  ITU: 4  "))) << w->labelDxInfo2->text().toStdString();
    EXPECT_EQ(w->headingToCountry, heading);
    // The heading goes out (beside the periodic AppInfos of the entry's own).
    EXPECT_TRUE(test::waitUntil(
        [&] { return appInfoValues(peer, headings, QStringLiteral("HdgToDxcc")).contains(QString::number(heading)); }))
        << headings.join(u' ').toStdString();
    w->close();
}

// The station lines show the station worked or typed until the entry lets go
// of it: a script's clearing lets go at once, a save keeps the station just
// logged until the next call is begun. The lines, the needle turned by the
// station's locator and the AppInfo that names it go together, and a
// station saved while the next call is already begun keeps out of its lines.
TEST_F(ContestWindowInProgram, TheStationLinesLetGoOfAStationTheEntryNoLongerHolds)
{
    const QString path = makeContestLog(QStringLiteral("station"));
    {
        contest::C_LogModel log(path);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("MyLocator"), QStringLiteral("JO62QM")));
    }
    QUdpSocket peer;
    contest::C_WInMain_Controller *w = broadcastTo(peer, QStringLiteral("Info"), path);
    ASSERT_NE(w, nullptr);
    w->askDoubtfulExchange = [] { return true; };
    w->show();
    // Settled in front: a late activation would end the editing of the call.
    // The start's own activation of the logging window may land after this
    // one on a loaded machine: the window is made active again until it
    // stays so.
    ASSERT_TRUE(test::waitUntil([&] {
        if (!w->isActiveWindow())
            QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w, 1000) && (QTest::qWait(300), w->isActiveWindow());
    }));
    scripting::ScriptableContestWindow *s = app::scriptingHooks(*delegate).contestWindow();
    ASSERT_NE(s, nullptr);
    // The ShownStation of each AppInfo since the last look, "-" for none.
    const auto shownStations = [&] {
        QStringList seen;
        while (peer.hasPendingDatagrams()) {
            const QString xml = QString::fromUtf8(peer.receiveDatagram().data());
            if (!xml.contains(QStringLiteral("<AppInfo>")))
                continue;
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<ShownStation>([^<]*)<")).match(xml);
            seen << (m.hasMatch() ? m.captured(1) : QStringLiteral("-"));
        }
        return seen;
    };
    const qint64 stationHeading = common::MyCommonFucs::getBearingFrom8WithLoc1(QStringLiteral("JO62QM"),
                                                                                 QStringLiteral("KP03"));
    const auto workSm1bb = [&] {
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QStringLiteral("SM1BB"));
        emit w->textCallsign->editingFinished();
        w->textNumRx->setFocus();
        QTest::keyClicks(w->textNumRx, QStringLiteral("KP03"));
    };
    enum class Ends { ClearedByScript, Saved, SavedWhileTheNextIsBegun };
    const struct {
        const char *how;
        Ends ends;
    } cases[] = {{"cleared by a script", Ends::ClearedByScript},
                 {"saved", Ends::Saved},
                 {"saved, the next call begun at once", Ends::SavedWhileTheNextIsBegun}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        s->cleanUp();
        workSm1bb();
        ASSERT_EQ(w->labelCallsignInfo1->text(), QStringLiteral("SM1BB"));
        ASSERT_FALSE(w->labelCallsignInfo5->text().isEmpty());
        ASSERT_EQ(w->needlePosition, stationHeading);
        ASSERT_TRUE(test::waitUntil([&] { return shownStations().contains(QStringLiteral("SM1BB")); }));
        shownStations();
        if (c.ends == Ends::ClearedByScript) {
            s->cleanUp();
        } else {
            ASSERT_FALSE(s->saveQSO().has_value());
            if (c.ends == Ends::Saved) {
                // The station just logged, as the save shows it.
                ASSERT_TRUE(test::waitUntil([&] { return w->labelCallsignInfo2->text().startsWith(u'1'); }))
                    << w->labelCallsignInfo2->text().toStdString();
                EXPECT_EQ(w->labelCallsignInfo1->text(), QStringLiteral("SM1BB"));
            }
        }
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QStringLiteral("s"));
        // Past the save's own refresh of the lines.
        QTest::qWait(700);
        // Empty, or the call typed once its editing ended: never SM1BB's.
        const QString shown = w->labelCallsignInfo1->text();
        EXPECT_TRUE(shown.isEmpty() || shown == u"S") << shown.toStdString();
        EXPECT_TRUE(w->labelCallsignInfo5->text().isEmpty()) << w->labelCallsignInfo5->text().toStdString();
        if (shown.isEmpty()) {
            for (QLabel *l : {w->labelCallsignInfo2, w->labelCallsignInfo3, w->labelCallsignInfo4})
                EXPECT_TRUE(l->text().isEmpty()) << l->text().toStdString();
        }
        EXPECT_NE(w->needlePosition, stationHeading);
        // The programs hear that no station is shown, and from then on none
        // hears SM1BB (one sent before the clearing may still be on its way).
        QStringList after;
        EXPECT_TRUE(test::waitUntil([&] { return (after += shownStations()).contains(QStringLiteral("-")); }));
        const QStringList since = after.mid(after.indexOf(QStringLiteral("-")));
        EXPECT_FALSE(since.contains(QStringLiteral("SM1BB"))) << after.join(u' ').toStdString();
    }
    w->close();
}

// The score each minute reaches the programs that show scores for a module
// that names only the first score board (the DX-pedition log).
TEST_F(ContestWindowInProgram, ScoreBroadcastOfAModuleWithOneBoardName)
{
    contest::registerAllModules(contest::ModuleRegistry::shared());
    QUdpSocket peer;
    const QString log = makeContestLog(QStringLiteral("dxped"), QDateTime::currentDateTimeUtc(), QStringLiteral("Dx-Pedition"));
    contest::C_WInMain_Controller *w = broadcastTo(peer, QStringLiteral("Score"), log);
    ASSERT_NE(w, nullptr);
    w->oneMinuteActions();  // as the minute's timer does
    QString score;
    const auto received = [&] {
        while (peer.hasPendingDatagrams()) {
            const QString xml = QString::fromUtf8(peer.receiveDatagram().data());
            if (xml.contains(QStringLiteral("<dynamicresults>")))
                score = xml;
        }
        return !score.isEmpty();
    };
    ASSERT_TRUE(test::waitUntil(received));
    EXPECT_TRUE(score.contains(QStringLiteral("<call>QX9ME</call>"))) << score.toStdString();
    w->close();
}

// A FlexRadio keys the call letter by letter; each next letter comes from the
// contest window's call field as it reads then, so a correction goes out.
TEST_F(ContestWindowInProgram, FlexRadioKeysTheCallAsTheContestWindowShowsIt)
{
    QTcpServer flex;
    ASSERT_TRUE(flex.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *link = nullptr;
    QByteArray heard;
    QObject::connect(&flex, &QTcpServer::newConnection, [&] {
        link = flex.nextPendingConnection();
        QObject::connect(link, &QTcpSocket::readyRead, [&] { heard += link->readAll(); });
    });
    auto &d = platform::UserDefaults::standard();
    d.setBool(QStringLiteral("TrxUseCat"), true);
    d.setString(QStringLiteral("TrxManufacturer"), QStringLiteral("Other"));
    d.setString(QStringLiteral("TrxName"), QStringLiteral("FLEX-6xxx"));
    d.setInteger(QStringLiteral("TrxInterfaceIndex"), 1);
    d.setString(QStringLiteral("TrxTcpHost"), QStringLiteral("127.0.0.1"));
    d.setInteger(QStringLiteral("TrxTcpPort"), flex.serverPort());
    d.setString(QStringLiteral("C_StartExchangeKey"), QStringLiteral(";"));
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
    ASSERT_TRUE(test::waitUntil([&] { return link && heard.contains("sub client all"); }));
    // CW through the radio.
    d.setInteger(QStringLiteral("CwInterfaceIdx"), 3);
    platform::NotificationCenter::defaultCenter().post(notif::CwHasChanged);

    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(delegate->openFile(makeContestLog(QStringLiteral("flex"))));
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    w->popMode->setCurrentText(QStringLiteral("CW"));
    w->show();
    QApplication::setActiveWindow(w);
    w->textCallsign->setFocus();
    QTest::keyClicks(w->textCallsign, QStringLiteral("DL1ABC"));
    heard.clear();
    QTest::keyClicks(w->textCallsign, QStringLiteral(";"));
    ASSERT_TRUE(test::waitUntil([&] { return heard.contains("cwx send D 1"); })) << heard.toStdString();

    // The operator corrects the call while its first letter goes out; the
    // radio reports each letter sent and is given the next one.
    w->textCallsign->setText(QStringLiteral("DL2ABC"));
    QString keyed = QStringLiteral("D");
    for (int letter = 0; letter < 5; ++letter) {
        heard.clear();
        link->write("S1|cwx sent=1\n");
        ASSERT_TRUE(test::waitUntil([&] { return heard.contains("cwx send "); })) << keyed.toStdString();
        const qsizetype at = heard.indexOf("cwx send ") + 9;
        keyed += QChar(heard.at(at));
    }
    EXPECT_EQ(keyed, QStringLiteral("DL2ABC"));
    // Past its end the call is done: a blank, then the exchange.
    heard.clear();
    link->write("S1|cwx sent=1\n");
    EXPECT_TRUE(test::waitUntil([&] { return heard.contains("cwx send \x7f"); })) << heard.toStdString();
    w->close();
}

} // namespace

// A double click in the contest window's spot list with "No mode to TRX" on
// carries no mode to the entry nor to the radio: a phone spot leaves a CW
// entry in CW. Off, the spot's mode goes to both; a MemPad entry always
// keeps its mode.
TEST_F(ContestWindowInProgram, SpotListDoubleClickCarriesNoModeWhenTheBoxIsOn)
{
    delegate->mainWindow()->menuAction(QStringLiteral("menuContestWindow"))->trigger();
    contest::C_WInMain_Controller *w = contestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(delegate->openFile(makeContestLog(QStringLiteral("nomode"))));
    ASSERT_TRUE(test::waitUntil([&] { return w->buttonSaveQso->isEnabled(); }));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    common::OneDxSpotClass phone;
    phone.dxCall = QStringLiteral("QX5PH");
    phone.dxDe = QStringLiteral("QX8SK-#");
    phone.qrg = 14230.0;
    phone.band = QStringLiteral("20m");
    phone.xBand = 5;
    phone.mode = QStringLiteral("SSB");
    phone.xMode = 3;
    phone.spotTimeStamp = QDateTime::currentDateTimeUtc();
    w->menuContestShowDxSpots();
    platform::NotificationCenter::defaultCenter().post(notif::NewDxSpot, QVariant::fromValue(phone));
    contest::C_Win_MemPad_Dx_Controller *lists = w->memPadWindow();
    ASSERT_NE(lists, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return lists->tableDxSpots->rowCount() == 1; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lists));
    // A station noted on the MemPad in SSB.
    w->popMode->setCurrentText(QStringLiteral("SSB"));
    w->textCallsign->setText(QStringLiteral("QX6MP"));
    w->menuContestAddQsoToMemPad();
    ASSERT_TRUE(test::waitUntil([&] { return lists->tableMemPad->rowCount() == 1; }));
    w->textCallsign->clear();

    QStringList tuned;
    QObject spy;
    platform::NotificationCenter::defaultCenter().addObserver(&spy, notif::SetTrx, [&](const QVariant &v) {
        tuned << v.value<common::OneDxSpotClass>().mode;
    });
    const QStringList columns = contest::C_Win_MemPad_Dx_Controller::columnIdentifiers();
    const struct {
        const char *what;
        bool memPad, noMode;
        const char *column;
        QStringList tunedModes;  // modes the radio was asked for
        const char *entryMode;
    } cases[] = {
        {"spot, box on, call column", false, true, "dxCall", {}, "CW"},
        {"spot, box on, frequency column", false, true, "qrg", {""}, "CW"},
        {"spot, box off, frequency column", false, false, "qrg", {"SSB"}, "SSB"},
        {"MemPad entry, box on, call column", true, true, "dxCall", {}, "SSB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tuned.clear();
        w->popMode->setCurrentText(QStringLiteral("CW"));
        lists->checkNoModeToTrx->setChecked(c.noMode);
        lists->tabView->setCurrentIndex(c.memPad ? lists->tabView->count() - 1 : 0);
        QTableWidget *table = c.memPad ? lists->tableMemPad : lists->tableDxSpots;
        const int column = int(columns.indexOf(QLatin1String(c.column)));
        ASSERT_NE(table->item(0, column), nullptr);
        emit table->cellDoubleClicked(0, column);
        ASSERT_TRUE(test::waitUntil([&] { return !w->textCallsign->text().isEmpty(); }));
        EXPECT_EQ(w->textCallsign->text(), c.memPad ? QStringLiteral("QX6MP") : QStringLiteral("QX5PH"));
        EXPECT_EQ(tuned, c.tunedModes);
        EXPECT_EQ(w->popMode->currentText(), QLatin1String(c.entryMode));
        w->textCallsign->clear();
    }
    w->close();
}
