// The contest window's score boards against a board on 127.0.0.1: the
// request each board gets (method, path, headers, body), the first board's
// results table, the gzipped Cabrillo PUT and its 30-minute spacing, the
// refusals that send nothing, and the automatic upload's timer. With
// TAVRIKON_SCREENSHOTS=<folder> it leaves pictures of both board windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "app/downloads/TestHttpServer.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestSettings.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/ScoreBoardReports.h"
#include "contestwindow/ScoreBoardTestModule.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestScoreBoards.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;
using tvk::test::CannedAnswer;
using tvk::test::ReceivedRequest;

namespace {

// Uploads scores from a contest window to a local HTTP server and compares what the server
// received with what the board windows and the log then show. A test sets the switches it needs,
// opens a log through openBoardLog, starts an upload, and waits first for the request and then for
// the label, because the server has a request before the window has handled the answer. The
// settings listed here live in the shared standard store, so the fixture removes them before and
// after a test; otherwise a board switched on in one would still be on in the next.
const QStringList kBoardKeys = {
    QStringLiteral("SB_Enable"),        QStringLiteral("SB_Enable_2"),      QStringLiteral("SB_Callsign"),
    QStringLiteral("SB_Callsign_2"),    QStringLiteral("SB_Password"),      QStringLiteral("SB_Password_2"),
    QStringLiteral("SB_Overlay_2"),     QStringLiteral("SB_Time_2"),        QStringLiteral("SB_CabrilloUpload_2"),
    kScoreBoardEndpointKey,             kScoreBoardEndpointKey2,
};

class ContestScoreBoardWindow : public ::testing::Test {
protected:
    // The in-memory credential store has to be in place before the passwords are saved, so that
    // they go there and not to the desktop's own service. Old keys are removed before new values
    // are written, since the two sets overlap.
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
        for (const QString &key : kBoardKeys + QStringList{kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
        // The test module takes the class name that the contest "CQ WPX CW/SSB" resolves to, so
        // the logs written by openBoardLog open with it.
        registry.registerClass(QStringLiteral("Contest_WPX"),
                               tvk::test::scoreBoardCreator(tvk::test::ScoreBoardModule::fullSetup()));
        defaults().setString(QStringLiteral("SB_Callsign"), QStringLiteral("QQ9TVK"));
        defaults().setString(QStringLiteral("SB_Callsign_2"), QStringLiteral("QQ9TVK/2"));
        // The colon and the non-ASCII letter are deliberate: Basic authentication joins name and
        // password with a colon, and the letter shows which encoding was used before base64.
        ASSERT_TRUE(saveContestScoreBoardPassword(defaults(), 1, QStringLiteral("pass:w\u00f6rd")));
        ASSERT_TRUE(saveContestScoreBoardPassword(defaults(), 2, QStringLiteral("second")));
        // Both boards share one server and are told apart by path: the first posts to /post/, the
        // second to the root.
        defaults().setString(kScoreBoardEndpointKey, server.base());
        defaults().setString(kScoreBoardEndpointKey2, server.base());
        // These two end up in the Cabrillo header: "N/A" must leave the overlay line out,
        // "6-HOURS" must appear as the time category.
        defaults().setString(QStringLiteral("SB_Overlay_2"), QStringLiteral("N/A"));
        defaults().setString(QStringLiteral("SB_Time_2"), QStringLiteral("6-HOURS"));
    }
    void TearDown() override
    {
        for (const QString &key : kBoardKeys + QStringList{kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // Writes a log with the given number of QSOs and opens it in a window. The checks are EXPECT
    // because ASSERT returns without a value and cannot be used in a function that returns the
    // window.
    std::unique_ptr<C_WInMain_Controller> openBoardLog(int qsos)
    {
        {
            // The inner block ends this model's life before the window opens the same file.
            C_LogModel log(file.path);
            EXPECT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("CQ WPX CW/SSB")));
            EXPECT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QQ9TVK")));
            for (int i = 0; i < qsos; ++i) {
                // Calls run QQ1A0, QQ1A1 and so on, at 2 points each, so a log of 3 QSOs gives the
                // 6 points looked for in the first board's document.
                C_QsoClass q = tvk::test::contestQso(QStringLiteral("QQ1A%1").arg(i), QStringLiteral("20m"),
                                                     QStringLiteral("CW"), i);
                q.points1 = 2;
                EXPECT_TRUE(log.saveNewQSOtoLog(q));
            }
        }
        auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts);
        // The clock reads the fixture's time at every call, so a test can move the time forward
        // while the window stays open.
        w->scoreBoardClock = [this] { return now; };
        EXPECT_TRUE(w->tryOpenFile(file.path));
        EXPECT_TRUE(tvk::test::contestWindowLoaded(*w));
        return w;
    }
    // The count is the total since the server started, not since the last call, so callers pass a
    // running total. More requests than asked for also satisfy it.
    bool waitRequests(int n)
    {
        return tvk::test::waitUntil([&] { return server.received().size() >= n; });
    }
    static void shoot(QWidget *w, const char *name)
    {
        const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
        if (folder.isEmpty() || !w)
            return;
        QTest::qWait(300);
        w->grab().save(QDir(folder).filePath(QLatin1String(name)));
    }

    // The window holds references to the registry and the alert list. It is a local of the test
    // body, so it is destroyed before these members.
    ModuleRegistry registry;
    tvk::test::TempContestLog file;
    tvk::test::TestHttpServer server;
    QList<Alert> alerts;
    QDateTime now = QDateTime(QDate(2026, 3, 28), QTime(14, 5, 9), QTimeZone::utc());
};

} // namespace

// No credential service: the board's password typed this run is refused,
// never written to the settings, and still serves this run's uploads.
TEST_F(ContestScoreBoardWindow, APasswordNoCredentialServiceTakesServesThisRunOnly)
{
    // Stands for a system without a credential service: reads find nothing and writes fail, so a
    // password that can still be read back must come from somewhere else.
    class NoService : public tvk::platform::CredentialStore {
    public:
        std::optional<QString> readPassword(const QString &, const QString &, QString *) override { return {}; }
        bool writePassword(const QString &, const QString &, const QString &, QString *) override { return false; }
        bool deletePassword(const QString &, const QString &, QString *) override { return false; }
        bool isAvailable() const override { return false; }
    };
    // Replaces the store filled in SetUp, so the password "second" saved there can no longer
    // answer the read below.
    tvk::platform::CredentialStore::setShared(std::make_unique<NoService>());
    QString error;
    EXPECT_FALSE(saveContestScoreBoardPassword(defaults(), 2, QStringLiteral("run only"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Neither the store nor the settings hold the value, so it can only come from what the process
    // remembers.
    EXPECT_EQ(readContestScoreBoardPassword(defaults(), 2).value_or(QString()), QStringLiteral("run only"));
    EXPECT_FALSE(defaults().hasStoredValue(QStringLiteral("SB_Password_2")));
    // Taken by a service later: the new one is read, an emptied one is gone.
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
    // The new store starts empty, so a remembered "run only" that outlived this call would show up
    // in the read that follows.
    ASSERT_TRUE(saveContestScoreBoardPassword(defaults(), 2, QString()));
    EXPECT_EQ(readContestScoreBoardPassword(defaults(), 2).value_or(QString()), QString());
}

TEST_F(ContestScoreBoardWindow, FirstBoardGetsDocumentOneAndShowsTheResults)
{
    defaults().setBool(QStringLiteral("SB_Enable"), true);
    // The JSON sits inside other text and a pre element, so the window has to find it there. The
    // first data row gives the column titles, and the last row has two values for three columns.
    server.answer(QStringLiteral("/post/"),
                  {200, R"(Thanks! <pre>{"status": 1, "status_message": "Score accepted",
                          "data": [["Call", "Score", "QSOs"], ["QQ9TVK", "120", "3"], ["QQ1ZZ", "99"]]}</pre>)"});
    auto w = openBoardLog(3);
    ASSERT_TRUE(w->menuSbUploadNow);
    w->menuContestUploadToSbNow();
    ASSERT_TRUE(waitRequests(1));
    ScoreBoardWindow *board = w->scoreBoards()->window(1);
    // "Status: 1" is the status field of the JSON, not the HTTP code 200.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return board->labelSbStatus->text() == QStringLiteral("Status: 1"); }));

    const ReceivedRequest r = server.received().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, QStringLiteral("/post/"));
    // The password's own colon stays unescaped, and the whole pair is turned into UTF-8 before
    // base64.
    EXPECT_EQ(r.headers.value("authorization"), "Basic " + QStringLiteral("QQ9TVK:pass:w\u00f6rd").toUtf8().toBase64());
    EXPECT_EQ(r.headers.value("content-type"), "text/xml");
    EXPECT_TRUE(r.body.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    // Three QSOs at 2 points make the 6 in the total, and the timestamp is the fixture's clock in
    // UTC.
    for (const char *part : {"<contest>TEST-CW</contest>", "<call>QQ9TVK</call>", R"(<qso band="20" mode="CW">3</qso>)",
                             R"(<point band="total" mode="ALL">6</point>)", "<score>18</score>",
                             "<timestamp>2026-03-28 14:05:09</timestamp>", "<returnscorelist>1</returnscorelist>"})
        EXPECT_TRUE(r.body.contains(part)) << part;
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->labelSbResult->text(), QStringLiteral("Score accepted"));
    QTableWidget *table = board->tableScoreboard;
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Score"));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("QQ9TVK"));
    // The cell without a value still needs an item: a null one would crash here instead of
    // failing.
    EXPECT_EQ(table->item(1, 2)->text(), QString());  // a short row
    EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    // The own station's row stands out.
    QColor green(Qt::green);
    // Colour comparison includes the alpha, so the expected green needs the same 0.3.
    green.setAlphaF(0.3f);
    EXPECT_EQ(table->item(0, 2)->background().color(), green);
    EXPECT_EQ(table->item(1, 0)->background().style(), Qt::NoBrush);
    shoot(board, "scoreboard-1.png");

    // A refused login: the status and text as they came, the table as it was.
    server.answer(QStringLiteral("/post/"), {401, "<b>Unauthorized</b>"});
    w->menuContestUploadToSbNow();
    ASSERT_TRUE(waitRequests(2));
    // This body holds no JSON, so the label shows the bare HTTP code without the "Status:" prefix.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return board->labelSbStatus->text() == QStringLiteral("401"); }));
    EXPECT_EQ(board->labelSbResult->text(), QStringLiteral("<b>Unauthorized</b>"));
    // A QLabel left to detect the format would render the tags in the board's answer; plain text
    // shows them as they came.
    EXPECT_EQ(board->labelSbResult->textFormat(), Qt::PlainText);
    EXPECT_EQ(table->rowCount(), 2);

    // The service gone: the error alone, no status of the answer before, the table as it was.
    QString closed;
    {
        // The server lives just long enough to obtain an address, and once the block ends nothing
        // of this test listens there.
        tvk::test::TestHttpServer gone;
        closed = gone.base();
    }
    defaults().setString(kScoreBoardEndpointKey, closed);
    w->menuContestUploadToSbNow();
    // The label still holds the text of the refused login, so any other text means that the new
    // outcome has been written.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return board->labelSbResult->text() != QStringLiteral("<b>Unauthorized</b>"); }));
    EXPECT_TRUE(board->labelSbStatus->text().isEmpty()) << board->labelSbStatus->text().toStdString();
    EXPECT_FALSE(board->labelSbResult->text().isEmpty());
    EXPECT_EQ(table->rowCount(), 2);
}

TEST_F(ContestScoreBoardWindow, EachMinuteTheSecondBoardsScoreGoesToTheProgramsThatShowScores)
{
    // Registering under the same class name before the window opens puts this creator in place of
    // the one from SetUp. setupImplemented marks the second name as provided by the module;
    // without it the fixture's module answers only for the first board.
    registry.registerClass(QStringLiteral("Contest_WPX"), [](const ModuleContext &ctx, QStringList *) {
        auto m = std::make_shared<tvk::test::ScoreBoardModule>(tvk::test::ScoreBoardModule::fullSetup(), ctx);
        m->boardName2 = QStringLiteral("SECOND-");
        m->setupImplemented(Op::SbName2);
        return m;
    });
    const QString key = QStringLiteral("C_UdbN1mmScoreEnable");
    auto w = openBoardLog(2);
    // The cast is unchecked and relies on openQuietContestWindow having given the window a
    // recording sender.
    auto &udp = static_cast<RecordingContestUdp &>(w->udp());
    const auto scores = [&] {
        QStringList out;
        for (const RecordingContestUdp::Event &e : udp.events)
            if (e.kind == RecordingContestUdp::Event::Score)
                out << e.text;
        return out;
    };
    // Off comes first, so that a late score from the pass with the broadcast on cannot reach the
    // pass that expects none.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "broadcast on" : "broadcast off");
        defaults().setBool(key, on);
        udp.events.clear();
        w->oneMinuteActions();
        // The score may go out after oneMinuteActions has returned, so the pass that expects
        // nothing gives it 200 ms to appear.
        QTest::qWait(200);
        if (!on) {
            EXPECT_TRUE(scores().isEmpty());
            continue;
        }
        ASSERT_TRUE(tvk::test::waitUntil([&] { return !scores().isEmpty(); }));
        // The mode is appended to the module's name: "SECOND-" becomes "SECOND-CW" for a log of CW
        // QSOs.
        EXPECT_TRUE(scores().first().contains(QStringLiteral("SECOND-CW"))) << scores().first().toStdString();
        EXPECT_TRUE(scores().first().contains(QStringLiteral("dynamicresults")));
    }
    // This key is not in kBoardKeys, so TearDown does not remove it.
    defaults().removeObject(key);
}

// Most modules name only the first board; the minute's score still goes out,
// document 2 then taking the first board's name.
TEST_F(ContestScoreBoardWindow, EachMinuteTheScoreGoesOutForAModuleThatNamesOnlyTheFirstBoard)
{
    const QString key = QStringLiteral("C_UdbN1mmScoreEnable");
    defaults().setBool(key, true);
    auto w = openBoardLog(2);
    auto &udp = static_cast<RecordingContestUdp &>(w->udp());
    QString score;
    // Besides answering the wait, this leaves the text of the latest score in the outer variable
    // for the check after it.
    const auto scored = [&] {
        for (const RecordingContestUdp::Event &e : udp.events)
            if (e.kind == RecordingContestUdp::Event::Score)
                score = e.text;
        return !score.isEmpty();
    };
    // Anything sent while the log was opening is dropped, so the score found must come from the
    // minute's actions.
    udp.events.clear();
    w->oneMinuteActions();
    EXPECT_TRUE(tvk::test::waitUntil(scored));
    EXPECT_TRUE(score.contains(QStringLiteral("TEST-CW"))) << score.toStdString();
    defaults().removeObject(key);
}

// Goes through a table of cases in one window. An upload sends the score by POST in every case,
// and the log by PUT only when the last accepted one is more than 30 minutes back.
TEST_F(ContestScoreBoardWindow, SecondBoardAndTheCabrilloUploadEveryThirtyMinutes)
{
    defaults().setBool(QStringLiteral("SB_Enable_2"), true);
    defaults().setBool(QStringLiteral("SB_CabrilloUpload_2"), true);
    auto w = openBoardLog(2);
    ScoreBoardWindow *board = w->scoreBoards()->window(2);
    QStringList statusLines;
    auto &center = tvk::platform::NotificationCenter::defaultCenter();
    // Serves only as the handle under which the callback is registered and later removed.
    QObject observer;
    center.addObserver(&observer, tvk::notif::PostMsgInWinNet,
                       [&](const QVariant &v) { statusLines << v.toString(); });
    // The time of the last Cabrillo upload is kept in the log itself, not in the application's
    // settings, so it is read from there.
    const auto stored = [&] {
        return w->myLog()->readPrefsForEntry(kLastCabrilloUploadKey).value_or(QString());
    };
    struct Case {
        const char *what;
        std::optional<qint64> lastUploadAgo;  // seconds; nothing: never
        int status;
        bool puts;
        bool keepsStoredTime;
        // Null where no PUT is expected: the loop goes on to the next case before it reads this.
        const char *statusLineEnd;
    } cases[] = {
        {"never uploaded, accepted", std::nullopt, 200, true, false, " upload successful\n"},
        {"29 minutes ago", 29 * 60, 200, false, true, nullptr},
        {"31 minutes ago, refused login", 31 * 60, 401, true, true, " upload failed: denied\n"},
        {"31 minutes ago, server error", 31 * 60, 500, true, true, " upload failed: denied\n"},
        {"31 minutes ago, accepted", 31 * 60, 200, true, false, " upload successful\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An hour's step keeps the cases' times apart. The second case runs at 16:05:09 with a
        // stored time of 15:36:09, which is 1740 s back and under the limit of 1800 s; the third
        // runs at 17:05:09 with 16:34:09, which is 1860 s back and over it.
        now = now.addSecs(3600);
        const QString before = c.lastUploadAgo ? scoreBoardSqlTime(now.addSecs(-*c.lastUploadAgo)) : QString();
        ASSERT_TRUE(w->myLog()->updatePrefs(kLastCabrilloUploadKey, before));
        // POST and PUT both go to the root path, so this one answer serves both and both status
        // labels show the same code.
        server.answer(QStringLiteral("/"), {c.status, c.status == 200 ? QByteArray("stored") : QByteArray("denied")});
        // The first label is emptied because the wait below looks for any text. The second gets a
        // dash, so that finding it empty later proves that this upload cleared it.
        board->labelSbStatus->clear();
        board->labelSbStatus_22->setText(QStringLiteral("-"));
        statusLines.clear();
        const int sent = int(server.received().size());
        w->menuContestUploadToSbNow();
        ASSERT_TRUE(waitRequests(sent + (c.puts ? 2 : 1)));
        ASSERT_TRUE(tvk::test::waitUntil([&] { return !board->labelSbStatus->text().isEmpty(); }));

        // The two requests may arrive in either order.
        const auto byMethod = [&](const QByteArray &method) {
            for (qsizetype i = sent; i < server.received().size(); ++i)
                if (server.received().at(i).method == method)
                    return server.received().at(i);
            return ReceivedRequest{};
        };
        const ReceivedRequest post = byMethod("POST");
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.path, QStringLiteral("/"));
        EXPECT_EQ(post.headers.value("authorization"), "Basic " + QByteArray("QQ9TVK/2:second").toBase64());
        EXPECT_TRUE(post.body.contains("<club></club>"));
        // Only the first board's document asks for the list of results.
        EXPECT_FALSE(post.body.contains("returnscorelist"));
        EXPECT_EQ(board->labelSbStatus->text(), QString::number(c.status));
        if (!c.puts) {
            // waitRequests is content with one request, so this pause gives an unwanted PUT time
            // to arrive before the exact count is checked.
            QTest::qWait(100);
            EXPECT_EQ(server.received().size(), sent + 1);
            EXPECT_EQ(board->labelSbStatus_22->text(), QString());
            EXPECT_EQ(board->labelSbResult_22->text(), QStringLiteral("Last update at ") + before);
            EXPECT_EQ(stored(), before);
            continue;
        }
        ASSERT_TRUE(tvk::test::waitUntil([&] { return board->labelSbStatus_22->text() == QString::number(c.status); }));
        const ReceivedRequest put = byMethod("PUT");
        EXPECT_EQ(put.method, "PUT");
        EXPECT_EQ(put.path, QStringLiteral("/"));
        EXPECT_EQ(put.headers.value("content-type"), "application/x-gzip");
        EXPECT_EQ(put.headers.value("authorization"), post.headers.value("authorization"));
        // Only an accepted upload moves the stored time to now. After a 401 or 500 it stays, so in
        // the third case it is still 16:34:09 and the next try is not held back for another half
        // hour.
        EXPECT_EQ(stored(), c.keepsStoredTime ? before : scoreBoardSqlTime(now));
        // An upload of the log reports itself once, whether it was accepted or not.
        ASSERT_EQ(statusLines.size(), 1);
        EXPECT_TRUE(statusLines.first().contains(QStringLiteral(" [Local] ") + ContestScoreBoards::secondBoardName()));
        EXPECT_TRUE(statusLines.first().endsWith(QLatin1String(c.statusLineEnd))) << qPrintable(statusLines.first());

        // Debian's gzip takes the body, and it holds the Cabrillo log.
        QTemporaryDir dir;
        const QString gz = dir.filePath(QStringLiteral("log.cbr.gz"));
        QFile f(gz);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(put.body);
        f.close();
        // The test option makes gzip verify the checksum and the length, so a truncated body would
        // give a non-zero exit code.
        EXPECT_EQ(QProcess::execute(QStringLiteral("gzip"), {QStringLiteral("-t"), gz}), 0);
        QProcess unzip;
        unzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), gz});
        ASSERT_TRUE(unzip.waitForFinished());
        const QByteArray cabrillo = unzip.readAllStandardOutput();
        // The header lines are compared with their CRLF endings and in this order.
        EXPECT_TRUE(cabrillo.startsWith("START-OF-LOG: 3.0\r\nCALLSIGN: QQ9TVK\r\nCONTEST: TEST-CW\r\n"));
        EXPECT_TRUE(cabrillo.contains("CATEGORY-TIME: 6-HOURS\r\n"));
        EXPECT_FALSE(cabrillo.contains("CATEGORY-OVERLAY"));  // "N/A"
        EXPECT_TRUE(cabrillo.contains("QSO: 20m QQ9TVK QQ1A1\r\n"));
        EXPECT_TRUE(cabrillo.endsWith("END-OF-LOG:\r\n"));
    }
    shoot(board, "scoreboard-2.png");
    // The callback refers to locals of this test, so it is removed before they go out of scope.
    center.removeObserver(&observer);
}

TEST_F(ContestScoreBoardWindow, RefusedUploadsSendNothing)
{
    defaults().setBool(QStringLiteral("SB_Enable"), true);
    auto w = openBoardLog(1);
    ScoreBoardWindow *board = w->scoreBoards()->window(1);
    // The cases build on each other and must stay in this order: the second replaces the refused
    // address, and the third restores the password the second removed, so that each upload stops
    // at the reason named.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        const char *resultStart;
    } cases[] = {
        {"plain http to another host",
         [] { defaults().setString(kScoreBoardEndpointKey, QStringLiteral("http://scores.example.org")); },
         "Scoreboard error: The account is only sent over https"},
        {"no password",
         [] {
             // Plain http is accepted for the local machine, so the upload gets past the https
             // rule and stops at the missing password.
             defaults().setString(kScoreBoardEndpointKey, QStringLiteral("http://127.0.0.1:1"));
             saveContestScoreBoardPassword(defaults(), 1, QString());
         },
         "Scoreboard error: Missing access data"},
        {"no board name for this contest",
         [&] {
             saveContestScoreBoardPassword(defaults(), 1, QStringLiteral("pw"));
             // This changes the very module object the open window is using, so the log need not
             // be opened again.
             std::dynamic_pointer_cast<tvk::test::ScoreBoardModule>(w->myContest())->boardName.reset();
         },
         "This contest is not supported"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        board->labelSbResult->clear();
        // The label is read directly after this call, without a wait, so a refusal has to be
        // reported before the call returns.
        w->uploadSbNow();
        EXPECT_TRUE(board->labelSbResult->text().startsWith(QLatin1String(c.resultStart)))
            << qPrintable(board->labelSbResult->text());
        // Shows that no request was even started, whatever address the endpoint names.
        EXPECT_EQ(w->scoreBoards()->pendingRequests(), 0);
    }
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(ContestScoreBoardWindow, AutomaticUploadRunsUntilSwitchedOffOrTheLogChanges)
{
    server.answer(QStringLiteral("/post/"), {200, "{}"});
    auto w = openBoardLog(1);
    // No board enabled: both items off.
    w->menuContestUploadToSbNow();
    EXPECT_FALSE(w->menuSbUploadNow->isEnabled());
    EXPECT_FALSE(w->menuSbUploadAuto->isEnabled());

    defaults().setBool(QStringLiteral("SB_Enable"), true);
    w->menuContestUploadToSbNow();
    ASSERT_TRUE(waitRequests(1));
    EXPECT_TRUE(w->menuSbUploadAuto->isEnabled());

    // On: a report at once, then every 300 s.
    w->menuSbUploadAuto->trigger();
    EXPECT_TRUE(w->menuSbUploadAuto->isChecked());
    ASSERT_TRUE(w->timerSbUpload->isActive());
    EXPECT_EQ(w->timerSbUpload->interval(), 300 * 1000);
    // The totals count up: one report from the manual upload, a second from switching on, and then
    // two ticks of the shortened timer make four.
    ASSERT_TRUE(waitRequests(2));
    // Each tick reports again (a short interval stands in for five minutes).
    w->timerSbUpload->start(20);
    ASSERT_TRUE(waitRequests(4));

    w->menuSbUploadAuto->trigger();
    EXPECT_FALSE(w->menuSbUploadAuto->isChecked());
    EXPECT_FALSE(w->timerSbUpload->isActive());

    // Another log stops it; so does the board switched off in the settings.
    w->menuSbUploadAuto->trigger();
    ASSERT_TRUE(w->timerSbUpload->isActive());
    tvk::test::TempContestLog other;
    {
        // The second log has the same contest and callsign, so the change of file alone must stop
        // the timer.
        C_LogModel log(other.path);
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("CQ WPX CW/SSB")));
        ASSERT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QQ9TVK")));
    }
    ASSERT_TRUE(w->tryOpenFile(other.path));
    // Checked before the wait for loading, so the timer has to be stopped within tryOpenFile
    // itself.
    EXPECT_FALSE(w->timerSbUpload->isActive());
    EXPECT_FALSE(w->menuSbUploadAuto->isChecked());
    ASSERT_TRUE(tvk::test::contestWindowLoaded(*w));
    w->menuSbUploadAuto->trigger();
    ASSERT_TRUE(w->timerSbUpload->isActive());
    // Writing the setting is followed by the upload command, because that is where the switch is
    // read and the timer stopped.
    defaults().setBool(QStringLiteral("SB_Enable"), false);
    w->menuContestUploadToSbNow();
    EXPECT_FALSE(w->timerSbUpload->isActive());
    EXPECT_FALSE(w->menuSbUploadAuto->isChecked());

    // Closing the window stops it too.
    defaults().setBool(QStringLiteral("SB_Enable"), true);
    // The items were disabled with the board, so this call has to enable them again before the
    // automatic item can be triggered.
    w->menuContestUploadToSbNow();
    w->menuSbUploadAuto->trigger();
    ASSERT_TRUE(w->timerSbUpload->isActive());
    // The pointer still owns the window after closing, so its timer can be read; stopping must not
    // depend on the window being destroyed.
    w->close();
    EXPECT_FALSE(w->timerSbUpload->isActive());
}
