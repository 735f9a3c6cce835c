/*
 * Drives the windows that download LoTW and eQSL confirmations, upload to eQSL and save card
 * pictures, against local test servers and temporary logbooks. A typical test sets the server's
 * answers, pushes the read button and waits until it is enabled again, which marks the end of
 * download, matching and writing. It then compares the status text, the logbook columns and the
 * stored last-download date. That date ties the runs together: it may move after a complete run,
 * but must stay after a failed or partial one so that the next download asks for the same
 * confirmations. Host and logbook settings are shared through UserDefaults and must be set before
 * a window is used.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <memory>
#include <chrono>
#include <thread>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QFile>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>

#include <sqlite3.h>

#include "ClublogTestServer.h"
#include "app/downloads/TestHttpServer.h"
#include "logbook/LogbookTestSupport.h"
#include "support/MainLoopWatch.h"
#include "support/SmallVolume.h"
#include "support/TestSupport.h"

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/AtomicFile.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "services/QslExchange.h"
#include "services/QslHttp.h"
#include "services/ui/EqslOut_Controller.h"
#include "services/ui/QslWindowParts.h"
#include "services/ui/WinEqslIn_Controller.h"
#include "services/ui/WinLotwIn_Controller.h"
#include "services/ui/Win_EqslShowImage_Controller.h"

using namespace tvk;
using namespace tvk::services;
using logbook::LogModel;
using logbook::QsoClass;
using platform::UserDefaults;

// Gives the tests a logbook with two stored QSOs and one server that plays both LoTW and eQSL.
// Windows are locals of the test bodies, so they are gone before the logbook and server they work
// with.
class QslWindowsTest : public ::testing::Test {
protected:
    // eQSL's two-step inbox: QQ1AA and QQ2BB's cards and QQ7SW's listener report.
    void answerInboxOfTwoCardsAndAListenerReport()
    {
    server.answer(QStringLiteral("qslcard/DownloadInBox.cfm"),
                  {200, "<p>Your ADIF log file has been built. <a href=\"downloadedfiles/in.adi\">x</a>"});
    // The cards say 10:03 while the stored QSOs say 10:00, so a match has to allow for three
    // minutes. The SWL mark in the last record keeps it out of the card count and sends it to the
    // listener list.
    server.answer(QStringLiteral("qslcard/downloadedfiles/in.adi"),
                  {200, "eQSL <EOH>\n<CALL:5>QQ1AA <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1003 <EOR>\n"
                        "<CALL:5>QQ2BB <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1003 <EOR>\n"
                        "<CALL:5>QQ7SW <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1003 "
                        "<APP_EQSL_SWL:1>Y <EOR>\n"});
    }
    void SetUp() override
    {
        auto &d = UserDefaults::standard();
        d.setString(QStringLiteral("LogFileUrlStringSecured"), book.path);
        d.setString(qsl::kLotwHostKey, server.base());
        d.setString(qsl::kEqslHostKey, server.base());
        d.setInteger(WinLotwIn_Controller::kAutoReadKey, 0);
        d.setInteger(WinEqslIn_Controller::kAutoReadKey, 0);
        LogModel log(book.path);
        // The plus sign in the password is there for the query check: it must go out as %2B,
        // because a bare plus in a query reads as a space.
        log.saveLotwPrefs({{"lotwuser", "qq1abc"}, {"lotwpassword", "pa+ss"}, {"lotwlastqsl", "2024-03-01 12:00:00"}});
        log.saveEqslPrefs({{"eqsluser", "qq1abc"}, {"eqslpassword", "pw"}, {"eqsllastqsl", ""}});
        // The two eQSL states lead to different results when a card arrives: S becomes X, and W
        // becomes R.
        storeQso(QStringLiteral("QQ1AA"), QStringLiteral("S"));
        storeQso(QStringLiteral("QQ2BB"), QStringLiteral("W"));
    }
    void TearDown() override
    {
        // Settings outlive a test, so the keys that point at this fixture's logbook and server are
        // dropped. A test that sets further keys has to remove them itself.
        auto &d = UserDefaults::standard();
        for (const QString &k : {QStringLiteral("LogFileUrlStringSecured"), qsl::kLotwHostKey, qsl::kEqslHostKey})
            d.removeObject(k);
    }
    // ASSERT_GT returns from the function it stands in, so this helper must return void. Called
    // from SetUp, a failure here also keeps gtest from running the test body.
    void storeQso(const QString &call, const QString &eqsl)
    {
        QsoClass q;
        q.callsign = call;
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("SSB");
        q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc());
        q.sqlDateTime = QStringLiteral("2024-03-05 10:00:00");
        q.eqsl = eqsl;
        q.lotwqsl = QStringLiteral("S");
        ASSERT_GT(LogModel(book.path).saveNewQSOtoLog(q), 0);
    }
    // Asks the logbook file itself instead of a window, so a test sees what was really written.
    QString column(const QString &col, const QString &call)
    {
        return test::querySingle(book.path, QStringLiteral("select %1 from logbook where callsign='%2'").arg(col, call));
    }
    // The header count is fixed at 19, so the date passed in must be exactly that long, as
    // 2024-03-06 01:02:03 is. The record's time, 10:00:59, lies 59 seconds after the stored QSO
    // and still has to match it.
    static QByteArray lotwReport(const QByteArray &last)
    {
        return "ARRL Logbook of the World Status Report\n<APP_LoTW_LASTQSL:19>" + last +
               " <APP_LoTW_NUMREC:1>1 <eoh>\n<CALL:5>QQ1AA <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 "
               "<TIME_ON:6>100059 <eor>\n";
    }
    test::TempLogbook book;
    test::ClublogTestServer server;
};

TEST_F(QslWindowsTest, LotwReportMarksConfirmationsAndMovesTheDate)
{
    server.answer(QStringLiteral("lotwuser/lotwreport.adi"), {200, lotwReport("2024-03-06 01:02:03")});
    WinLotwIn_Controller w;
    w.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, QByteArray("GET"));
    // The report is asked for from one second after the stored date, 12:00:00 becoming 12:00:01,
    // so that the last known confirmation is not fetched again.
    EXPECT_EQ(server.requests()[0].query,
              QByteArray("login=qq1abc&password=pa%2Bss&qso_query=1&qso_qsl=yes&qso_qslsince=2024-03-01+12%3A00%3A01"));
    EXPECT_EQ(w.labelStatus()->text(), QStringLiteral("1 QSL(s) rcvd, 0 QSO(s) not in log, 0 QSO(s) corrected"));
    EXPECT_EQ(column(QStringLiteral("lotwqsl"), QStringLiteral("QQ1AA")), QStringLiteral("X"));
    // QQ2BB is in the log but not in the report, so its mark must not change.
    EXPECT_EQ(column(QStringLiteral("lotwqsl"), QStringLiteral("QQ2BB")), QStringLiteral("S"));
    EXPECT_EQ(LogModel(book.path).getLotwPrefs().value(QStringLiteral("lotwlastqsl")).toString(),
              QStringLiteral("2024-03-06 01:02:03"));
}

// A header field whose count runs over the end of the header does not take
// the first confirmation with it.
TEST_F(QslWindowsTest, AHeaderFieldRunningIntoTheFirstRecordKeepsThatConfirmation)
{
    // The count of 3 covers the line break and the first two characters of <eoh>. A reader that
    // jumps ahead by the count alone would miss the end of the header and go on into the record of
    // QQ1AA.
    server.answer(QStringLiteral("lotwuser/lotwreport.adi"),
                  {200, "ARRL Logbook of the World Status Report\n<APP_LoTW_LASTQSL:19>2024-03-06 01:02:03\n"
                        "<APP_LoTW_NUMREC:3>\n<eoh>\n<CALL:5>QQ1AA <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 "
                        "<TIME_ON:4>1000 <eor>\n<CALL:5>QQ2BB <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 "
                        "<TIME_ON:4>1000 <eor>\n"});
    WinLotwIn_Controller w;
    w.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
    EXPECT_EQ(column(QStringLiteral("lotwqsl"), QStringLiteral("QQ1AA")), QStringLiteral("X"));
    EXPECT_EQ(column(QStringLiteral("lotwqsl"), QStringLiteral("QQ2BB")), QStringLiteral("X"));
}

TEST_F(QslWindowsTest, AReportMatchedWhileItsWindowClosesIsStoredAll)
{
    // The matching runs beside the windows; closing the window meanwhile
    // loses nothing and nothing runs on the window afterwards.
    server.answer(QStringLiteral("lotwuser/lotwreport.adi"), {200, lotwReport("2024-03-06 01:02:03")});
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto w = std::make_unique<WinLotwIn_Controller>();
    w->buttonReadDataPushed();
    // From here (the answer comes with the event loop) the logbook's writes
    // wait until the window is about to go.
    auto release = std::make_shared<std::atomic<bool>>(false);
    // Lets the write queue go on however the test ends; without it a failed ASSERT would leave the
    // job below looping. It is declared after the window and so destroyed before it, which matters
    // because the window may wait for that queue as it goes. The flag is shared because the job
    // can outlast this scope.
    struct Releaser {
        std::shared_ptr<std::atomic<bool>> flag;
        ~Releaser() { *flag = true; }
    } releaseAtEnd{release};
    LogModel::writeQueue().async([release] {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // This text shows that the report has arrived and matching has begun, while the blocked queue
    // keeps the marks from being written.
    ASSERT_TRUE(test::waitUntil([&] { return w->labelStatus()->text() == u"Searching in the log ..."; }));
    EXPECT_FALSE(w->buttonReadData()->isEnabled());
    // The window's own logbook object may wait for the write queue as it goes.
    *release = true;
    w.reset();
    // With the window gone there is no button to watch, so the stored date tells when the job has
    // written its result.
    ASSERT_TRUE(test::waitUntil([&] {
        return LogModel(book.path).getLotwPrefs().value(QStringLiteral("lotwlastqsl")).toString() ==
               u"2024-03-06 01:02:03";
    }));
    EXPECT_EQ(column(QStringLiteral("lotwqsl"), QStringLiteral("QQ1AA")), QStringLiteral("X"));
    // The job goes on with the Club Log queue; the logbook file must outlive it.
    LogModel::readQueue().waitForDone();
    // Runs whatever the finished jobs posted to the main thread while the fixture still exists.
    QCoreApplication::processEvents();
}

TEST_F(QslWindowsTest, MarksOnAFullDiskTellTheHonestCountAndKeepTheDates)
{
    test::SmallVolume volume(4 * 1024 * 1024);
    if (!volume.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString path = volume.filePath(QStringLiteral("full.tavl"));
    ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(path, nullptr));
    auto &d = UserDefaults::standard();
    // Windows opened from here on use the logbook on the small volume instead of the fixture's;
    // TearDown removes the key again.
    d.setString(QStringLiteral("LogFileUrlStringSecured"), path);
    constexpr int kQsos = 300;
    QByteArray report = "ARRL Logbook of the World Status Report\n<APP_LoTW_LASTQSL:19>2024-03-06 01:02:03 "
                        "<APP_LoTW_NUMREC:3>300 <eoh>\n";
    QByteArray inbox = "eQSL <EOH>\n";
    {
        LogModel log(path);
        log.saveLotwPrefs({{"lotwuser", "qq1abc"}, {"lotwpassword", "pw"}, {"lotwlastqsl", "2024-03-01 12:00:00"}});
        log.saveEqslPrefs({{"eqsluser", "qq1abc"}, {"eqslpassword", "pw"}, {"eqsllastqsl", "2024-03-01 12:00:00"}});
        logbook::QsoList qsos;
        for (int i = 0; i < kQsos; ++i) {
            QsoClass q;
            q.callsign = QStringLiteral("QQ%1A").arg(i);
            q.band = QStringLiteral("20m");
            q.mode = QStringLiteral("SSB");
            q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc());
            q.sqlDateTime = QStringLiteral("2024-03-05 10:00:00");
            q.eqsl = QStringLiteral("S");
            q.lotwqsl = QStringLiteral("S");
            qsos.append(q);
            const QByteArray call = q.callsign.toLatin1();
            // The length is worked out for each call because it varies: QQ0A has 4 characters and
            // QQ299A has 6. The same records serve as LoTW report and eQSL inbox.
            const QByteArray record = "<CALL:" + QByteArray::number(call.size()) + ">" + call +
                                      " <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:6>100059 <eor>\n";
            report += record;
            inbox += record;
        }
        ASSERT_EQ(log.saveAllQSOsToLog(qsos, false), kQsos);
    }
    server.answer(QStringLiteral("lotwuser/lotwreport.adi"), {200, report});
    server.answer(QStringLiteral("qslcard/downloadedfiles/in.adi"), {200, inbox});
    server.answer(QStringLiteral("qslcard/DownloadInBox.cfm"),
                  {200, "<p>Your ADIF log file has been built. <a href=\"downloadedfiles/in.adi\">x</a>"});
    // Filled only after the logbook and its 300 QSOs are stored, since that setup needs the room
    // itself. From here on the marks find no space.
    ASSERT_TRUE(volume.fill());
    const QString told = QStringLiteral("only 0 of 300 QSOs could be marked as confirmed in the logbook: the disk is full");
    {
        WinLotwIn_Controller w;
        w.buttonReadDataPushed();
        ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
        // All 300 records match, so none counts as missing from the log; the failure shows in the
        // added sentence and the red text.
        EXPECT_EQ(w.labelStatus()->text(),
                  QStringLiteral("300 QSL(s) rcvd, 0 QSO(s) not in log, 0 QSO(s) corrected - ") + told);
        EXPECT_EQ(w.labelStatus()->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
    {
        WinEqslIn_Controller w;
        w.buttonReadDataPushed();
        ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
        EXPECT_EQ(w.labelStatus()->text(), QStringLiteral("300 QSL(s) rcvd, 0 QSO(s) not in log - ") + told);
    }
    // Nothing was marked, and the next downloads ask for the same confirmations again.
    EXPECT_EQ(test::querySingle(path, QStringLiteral("select count(*) from logbook where lotwqsl='X' or eqsl='X'")), "0");
    LogModel after(path);
    EXPECT_EQ(after.getLotwPrefs().value(QStringLiteral("lotwlastqsl")).toString(), QStringLiteral("2024-03-01 12:00:00"));
    EXPECT_EQ(after.getEqslPrefs().value(QStringLiteral("eqsllastqsl")).toString(), QStringLiteral("2024-03-01 12:00:00"));
}

namespace {
// forget_qq1aa() on every connection opened meanwhile: QQ1AA deleted as
// another window of the program would delete it.
void forgetQq1aa(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Uses the very connection that runs the trigger, so the row disappears inside the write in
    // progress. A second connection would have to wait for the write lock.
    sqlite3_exec(sqlite3_context_db_handle(ctx), "DELETE FROM main.logbook WHERE callsign = 'QQ1AA'", nullptr, nullptr,
                 nullptr);
    sqlite3_result_null(ctx);
}
// SQLite calls this for each connection as it is opened, and a result other than SQLITE_OK would
// make that opening fail.
int addForgetQq1aa(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_create_function(db, "forget_qq1aa", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, forgetQq1aa, nullptr,
                            nullptr);
    return SQLITE_OK;
}
// Connections opened during this object's life know the function, so it must exist before the
// window opens the logbook. Registering and cancelling use the same function pointer, since SQLite
// finds the entry by it; the cast is needed because the API declares the pointer without
// arguments.
struct ForgetQq1aa {
    ForgetQq1aa() { sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&addForgetQq1aa)); }
    ~ForgetQq1aa() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)(void)>(&addForgetQq1aa)); }
};
} // namespace

TEST_F(QslWindowsTest, AMatchedQsoGoneWhenTheMarksAreWrittenIsNotCountedAsStored)
{
    // QQ1AA goes after the report was matched, just before its mark is written.
    ForgetQq1aa forget;
    // Marking QQ2BB fires the trigger, which deletes QQ1AA. The function has to be registered
    // first, so this object follows forget and is destroyed before it.
    test::TempTriggers gone({QStringLiteral("CREATE TEMP TRIGGER gone AFTER UPDATE OF lotwqsl ON main.logbook "
                                            "WHEN NEW.callsign = 'QQ2BB' BEGIN SELECT forget_qq1aa(); END")});
    const QByteArray record = " <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:6>100059 <eor>\n";
    server.answer(QStringLiteral("lotwuser/lotwreport.adi"),
                  {200, "ARRL Logbook of the World Status Report\n<APP_LoTW_LASTQSL:19>2024-03-06 01:02:03 "
                        "<APP_LoTW_NUMREC:1>2 <eoh>\n<CALL:5>QQ2BB" + record + "<CALL:5>QQ1AA" + record});
    // The report names QQ2BB first so that its mark is written while QQ1AA still waits for its
    // own. Both were matched by then, hence 2 received and 0 not in log, but just one mark can be
    // stored.
    WinLotwIn_Controller w;
    w.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
    EXPECT_EQ(w.labelStatus()->text(),
              QStringLiteral("2 QSL(s) rcvd, 0 QSO(s) not in log, 0 QSO(s) corrected - only 1 of 2 QSOs could be "
                             "marked as confirmed in the logbook: the QSO is no longer in the logbook"));
    EXPECT_EQ(w.labelStatus()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(column(QStringLiteral("lotwqsl"), QStringLiteral("QQ2BB")), QStringLiteral("X"));
    EXPECT_EQ(test::querySingle(book.path, QStringLiteral("select count(*) from logbook where callsign='QQ1AA'")), "0");
    // One of the two marks was lost, so the date stays where it was.
    EXPECT_EQ(LogModel(book.path).getLotwPrefs().value(QStringLiteral("lotwlastqsl")).toString(),
              QStringLiteral("2024-03-01 12:00:00"));
}

TEST_F(QslWindowsTest, EntityMismatchesOfAReportShowInOneAlert)
{
    constexpr int kMismatches = 40;
    LogModel log(book.path);
    // The stored preferences are read first and one entry is added, so the login saved in SetUp
    // goes back with it.
    QVariantMap prefs = log.getLotwPrefs();
    prefs.insert(QStringLiteral("lotwqsodetails"), true);
    log.saveLotwPrefs(prefs);
    QByteArray report = "ARRL Logbook of the World Status Report\n<APP_LoTW_NUMREC:2>40 <eoh>\n";
    logbook::QsoList qsos;
    for (int i = 0; i < kMismatches; ++i) {
        QsoClass q;
        q.callsign = QStringLiteral("QQ%1M").arg(i);
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("SSB");
        q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc());
        q.sqlDateTime = QStringLiteral("2024-03-05 10:00:00");
        // The log says entity 230 and the report says 291, so each of the 40 QSOs is a mismatch
        // that has to be corrected.
        q.adif = 230;
        q.dxcc = QStringLiteral("DL");
        qsos.append(q);
        const QByteArray call = q.callsign.toLatin1();
        report += "<CALL:" + QByteArray::number(call.size()) + ">" + call +
                  " <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:6>100010 <DXCC:3>291 <eor>\n";
    }
    ASSERT_EQ(log.saveAllQSOsToLog(qsos, false), kMismatches);
    server.answer(QStringLiteral("lotwuser/lotwreport.adi"), {200, report});
    WinLotwIn_Controller w;
    w.show();
    w.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
    // One alert, not one per QSO, listing every corrected QSO.
    const auto alerts = w.findChildren<QDialog *>(QStringLiteral("dxccMismatchAlert"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0]->isVisible());
    EXPECT_TRUE(w.findChildren<QMessageBox *>().isEmpty());
    const auto *list = alerts[0]->findChild<QPlainTextEdit *>(QStringLiteral("dxccMismatchList"));
    ASSERT_NE(list, nullptr);
    const QStringList lines = list->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), kMismatches);
    EXPECT_TRUE(lines[0].contains(QLatin1String("DXCC in log: DL  DXCC on QSL: ")));
    // The alert informs about a change already made: the logbook holds the report's entity for all
    // 40 QSOs before the dialog is closed.
    EXPECT_EQ(test::querySingle(book.path, QStringLiteral("select count(*) from logbook where dxccadif=291")),
              QString::number(kMismatches));
    alerts[0]->close();
}

TEST_F(QslWindowsTest, ATrickleOfOneByteASecondEndsByTheDeadlineAndSaysSo)
{
    // The limit is on the whole transfer. A byte arrives every second, so a time-out that waits
    // for silence would keep starting afresh, and the answer would take minutes.
    UserDefaults::standard().setInteger(QStringLiteral("DownloadDeadlineSeconds"), 2);
    server.answer(QStringLiteral("lotwuser/lotwreport.adi"), {200, lotwReport("2024-03-06 01:02:03"), false, 1000});
    server.answer(QStringLiteral("qslcard/DownloadInBox.cfm"),
                  {200, "<p>Your ADIF log file has been built. <a href=\"downloadedfiles/in.adi\">x</a>", false, 1000});
    const QString told = QStringLiteral("The server did not send its whole answer within 2 s; the transfer was stopped.");
    {
        WinLotwIn_Controller w;
        w.buttonReadDataPushed();
        // Twenty seconds is a generous bound for the test itself; the two-second deadline should
        // enable the button long before.
        ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }, 20000));
        EXPECT_EQ(w.labelStatus()->text(), told);
    }
    {
        WinEqslIn_Controller w;
        w.buttonReadDataPushed();
        ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }, 20000));
        EXPECT_EQ(w.labelStatus()->text(), told);
    }
    EXPECT_EQ(column(QStringLiteral("lotwqsl"), QStringLiteral("QQ1AA")), QStringLiteral("S"));
    EXPECT_EQ(LogModel(book.path).getLotwPrefs().value(QStringLiteral("lotwlastqsl")).toString(),
              QStringLiteral("2024-03-01 12:00:00"));
    // TearDown does not know this key, and left in place it would hold later tests to two seconds
    // as well.
    UserDefaults::standard().removeObject(QStringLiteral("DownloadDeadlineSeconds"));
}

TEST_F(QslWindowsTest, LotwFailuresLeaveLogAndDate)
{
    test::TestHttpServer broken;
    struct Case {
        int status;
        QByteArray body;
        bool truncated;
        bool silent;
        const char *page;  // what the window shows of an answer that is no report
    } cases[] = {
        {500, "<html>Internal error</html>", false, false, "Internal error"},
        {200, "<html><body><h1>Login failed</h1><p>Username/password incorrect</p></body></html>", false, false,
         "Login failed\nUsername/password incorrect"},
        {200, lotwReport("2024-03-07 01:02:03"), true, false, nullptr},
    };
    for (const Case &c : cases) {
        broken.answer(QStringLiteral("/lotwuser/lotwreport.adi"), {c.status, c.body, c.truncated, c.silent, {}});
        UserDefaults::standard().setString(qsl::kLotwHostKey, broken.base());
        WinLotwIn_Controller w;
        w.buttonReadDataPushed();
        ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
        EXPECT_EQ(w.labelStatus()->palette().color(QPalette::WindowText), QColor(Qt::red)) << c.status;
        // The window is not shown in this test, so isVisible would be false; isVisibleTo asks
        // whether the page would appear along with its window.
        if (c.page) {
            // The page reads as a page, not as its markup.
            EXPECT_TRUE(w.pageView()->isVisibleTo(&w)) << c.status;
            EXPECT_EQ(w.pageView()->toPlainText().trimmed(), QLatin1String(c.page)) << c.status;
        }
        EXPECT_EQ(column(QStringLiteral("lotwqsl"), QStringLiteral("QQ1AA")), QStringLiteral("S"));
        EXPECT_EQ(LogModel(book.path).getLotwPrefs().value(QStringLiteral("lotwlastqsl")).toString(),
                  QStringLiteral("2024-03-01 12:00:00"));
    }
}

TEST_F(QslWindowsTest, HttpCapsTimeOutsAndDroppedConnections)
{
    test::TestHttpServer s;
    s.answer(QStringLiteral("/big"), {200, QByteArray(5000, 'x'), false, false, {}});
    s.answer(QStringLiteral("/silent"), {200, "x", false, true, {}});
    s.answer(QStringLiteral("/cut"), {200, QByteArray(4000, 'y'), true, false, {}});
    QslHttp http;
    QList<QslAnswer> got;
    const auto keep = [&](const QslAnswer &a) { got << a; };
    // The first number caps the size in bytes, the second the time in milliseconds. Here 5000
    // bytes meet a cap of 1000, and the silent answer below meets 300 ms. The cut answer stays far
    // below its cap of 100000, so the broken connection alone can make it fail.
    http.get(QUrl(s.base() + QStringLiteral("/big")), 1000, 5000, keep);
    http.get(QUrl(s.base() + QStringLiteral("/silent")), 1000, 300, keep);
    http.get(QUrl(s.base() + QStringLiteral("/cut")), 100000, 5000, keep);
    http.get(QUrl(QStringLiteral("http://example.org/x")), 1000, 5000, keep);
    // Answers may arrive in any order, so the checks wait for all four and ask the same of each.
    ASSERT_TRUE(test::waitUntil([&] { return got.size() == 4; }));
    for (const QslAnswer &a : got) {
        EXPECT_FALSE(a.ok());
        EXPECT_FALSE(a.error.isEmpty());
        // Error texts reach the user and must not repeat the request's address, whose query can
        // hold the login, as the LoTW request above does.
        EXPECT_FALSE(a.error.contains(s.base()));
    }
}

TEST_F(QslWindowsTest, EqslInboxTwoStepsAndItsFailures)
{
    answerInboxOfTwoCardsAndAListenerReport();
    {
        WinEqslIn_Controller w;
        w.buttonReadDataPushed();
        ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
        EXPECT_EQ(w.labelStatus()->text(), QStringLiteral("2 QSL(s) rcvd, 0 QSO(s) not in log"));
        EXPECT_EQ(w.swlArray().size(), 1);
        EXPECT_TRUE(w.winSwl()->isVisible());
    }
    ASSERT_EQ(server.requests().size(), 2);
    // No last date is stored yet, so the query carries the login alone and asks for the whole
    // inbox.
    EXPECT_EQ(server.requests()[0].query, QByteArray("UserName=qq1abc&Password=pw"));
    EXPECT_EQ(column(QStringLiteral("eqsl"), QStringLiteral("QQ1AA")), QStringLiteral("X"));
    EXPECT_EQ(column(QStringLiteral("eqsl"), QStringLiteral("QQ2BB")), QStringLiteral("R"));
    const QString last = LogModel(book.path).getEqslPrefs().value(QStringLiteral("eqsllastqsl")).toString();
    // The inbox file holds no date of its own, yet a full one of 19 characters, like 2024-03-06
    // 01:02:03, is stored after a good run.
    EXPECT_EQ(last.size(), 19);

    // The second step failing, an unknown page, a file on another host: nothing moves.
    test::execSql(book.path, QStringLiteral("update logbook set eqsl='S'"));
    // Both marks were just set back to S, so a mark written by one of these failing runs would
    // show. The third page links to a file on a foreign host, which must not be fetched.
    struct Case {
        QByteArray page;
        int fileStatus;
    } cases[] = {
        {"<p>Your ADIF log file has been built. <a href=\"downloadedfiles/in.adi\">x</a>", 404},
        {"<html>Down for maintenance</html>", 200},
        {"<p>Your ADIF log file has been built. <a href=\"https://evil.example/in.adi\">x</a>", 200},
        {"<b>Error: No such Username/Password found</b>", 200},
    };
    for (const Case &c : cases) {
        server.answer(QStringLiteral("qslcard/DownloadInBox.cfm"), {200, c.page});
        server.answer(QStringLiteral("qslcard/downloadedfiles/in.adi"), {c.fileStatus, "<html>gone</html>"});
        WinEqslIn_Controller w;
        w.buttonReadDataPushed();
        ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
        EXPECT_EQ(w.labelStatus()->palette().color(QPalette::WindowText), QColor(Qt::red)) << c.page.constData();
        EXPECT_EQ(column(QStringLiteral("eqsl"), QStringLiteral("QQ1AA")), QStringLiteral("S"));
        EXPECT_EQ(LogModel(book.path).getEqslPrefs().value(QStringLiteral("eqsllastqsl")).toString(), last);
    }
}

// A listener's message with letters beyond ASCII comes through whole, as
// many characters as its count says.
TEST_F(QslWindowsTest, EqslMessagesKeepTheirCountedCharacters)
{
    server.answer(QStringLiteral("qslcard/DownloadInBox.cfm"),
                  {200, "<p>Your ADIF log file has been built. <a href=\"downloadedfiles/in.adi\">x</a>"});
    // 73 Grüße has 8 characters but 10 bytes in UTF-8. Taking 8 bytes would end in the middle of
    // the ß and leave a replacement character. The literal is split before the e because the hex
    // escape would otherwise swallow it as another digit.
    server.answer(QStringLiteral("qslcard/downloadedfiles/in.adi"),
                  {200, "eQSL <EOH>\n<CALL:5>QQ7SW <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1003 "
                        "<QSLMSG:8>73 Gr\xc3\xbc\xc3\x9f" "e <APP_EQSL_SWL:1>Y <EOR>\n"});
    WinEqslIn_Controller w;
    w.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
    ASSERT_EQ(w.swlArray().size(), 1);
    const QString note = w.swlArray()[0].note;
    EXPECT_EQ(note.size(), 8) << note.toStdString();
    EXPECT_FALSE(note.contains(QChar::ReplacementCharacter)) << note.toStdString();
    EXPECT_TRUE(note.startsWith(QStringLiteral("73 Gr"))) << note.toStdString();
}

TEST_F(QslWindowsTest, EqslImagesOfTheSelectedRowsOrOfEveryCard)
{
    answerInboxOfTwoCardsAndAListenerReport();
    QStringList asked;
    // Collects the requests instead of opening image windows. The lambda refers to the local list,
    // so it has to be taken out again before the test ends.
    qslui::setImageRequester([&](const QsoClass &q, const QVariantMap &prefs) {
        asked << q.callsign + QLatin1Char(' ') + prefs.value(QStringLiteral("eqsluser")).toString();
    });
    WinEqslIn_Controller w;
    EXPECT_FALSE(w.buttonLoadImages()->isEnabled());  // nothing listed yet
    w.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return w.buttonReadData()->isEnabled(); }));
    auto *swl = w.winSwl()->findChild<QTableWidget *>();
    ASSERT_NE(swl, nullptr);
    // Rows count from 0 and -1 selects nothing: card row 1 is QQ2BB, and listener row 0 is QQ7SW.
    // With no selection in either table the button takes every card.
    const struct {
        int cardRow, swlRow;
        QStringList images;
    } cases[] = {
        {-1, -1, {"QQ1AA qq1abc", "QQ2BB qq1abc"}},  // every card, no listener report
        {1, -1, {"QQ2BB qq1abc"}},
        {-1, 0, {"QQ7SW qq1abc"}},
    };
    for (const auto &c : cases) {
        // Both tables are cleared on each turn, or the previous case's selection would still
        // count.
        w.tableQsos()->clearSelection();
        swl->clearSelection();
        if (c.cardRow >= 0)
            w.tableQsos()->selectRow(c.cardRow);
        if (c.swlRow >= 0)
            swl->selectRow(c.swlRow);
        asked.clear();
        ASSERT_TRUE(w.buttonLoadImages()->isEnabled());
        w.buttonLoadImages()->click();
        // The account is read off the main thread first.
        ASSERT_TRUE(test::waitUntil([&] { return asked.size() == c.images.size(); })) << asked.join(", ").toStdString();
        // The order in which requests arrive is not part of the rule, so both sides are compared
        // sorted.
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(asked, c.images);
    }
    qslui::setImageRequester({});
}

TEST_F(QslWindowsTest, EqslUploadOffersOkOnlyAfterAGoodAnswer)
{
    // Both turns send the same page, which reports success in its text. The status alone has to
    // decide: with 500 the page is still shown, but OK stays disabled.
    for (const int status : {200, 500}) {
        server.answer(QStringLiteral("qslcard/ImportADIF.cfm"), {status, "<html><b>Result: 1 out of 1 records added</b></html>"});
        EqslOut_Controller sheet;
        sheet.sendTextData(QStringLiteral("DOC"));
        ASSERT_TRUE(test::waitUntil([&] {
            return sheet.labelStatus()->text() == u"Finished" || sheet.labelStatus()->text().startsWith(u"HTTP");
        }));
        EXPECT_EQ(sheet.buttonOkay()->isEnabled(), status == 200);
        EXPECT_TRUE(sheet.pageView()->toPlainText().contains(QLatin1String("1 out of 1 records added")));
    }
    const test::ClublogRequest &r = server.requests().last();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.headers.value("content-type"),
              QByteArray("multipart/form-data; boundary=---------------------------14737809831466499882746641449"));
    EXPECT_EQ(r.body, qsl::eqslMultipartBody(QStringLiteral("DOC")));
}

TEST_F(QslWindowsTest, CardPageToImageAndSave)
{
    QImage card(40, 20, QImage::Format_RGB32);
    card.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    // The server hands out a JPEG, whatever the buffer is called. The check for a PNG signature
    // further down thus shows that saving encodes the picture anew.
    card.save(&buf, "JPG");
    server.answer(QStringLiteral("qslcard/GeteQSL.cfm"), {200, "<html><img src=\"/CFFileServlet/c.jpg\"></html>"});
    server.answer(QStringLiteral("CFFileServlet/c.jpg"), {200, png});
    QTemporaryDir folder;
    UserDefaults::standard().setString(Win_EqslShowImage_Controller::kFolderKey, folder.path());
    QsoClass q;
    // The slash cannot stand in a file name, so the saved file has QQ1AA-P in its place. dateTime
    // is left unset on purpose, to make the save rely on the SQL time.
    q.callsign = QStringLiteral("QQ1AA/P");
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("SSB");
    q.sqlDateTime = QStringLiteral("2024-03-05 10:00:00");
    Win_EqslShowImage_Controller w;
    w.setQso(q);
    w.loadurl(QUrl(server.base() + QStringLiteral("/qslcard/GeteQSL.cfm?Username=a&Password=b")));
    ASSERT_TRUE(test::waitUntil([&] { return w.imageReady(); }));
    // What a save answers, once the disk has.
    const auto saveNow = [&w] {
        std::optional<std::pair<QString, QString>> saved;
        w.saveToFolder([&](const QString &p, const QString &e) { saved = std::pair{p, e}; });
        EXPECT_TRUE(test::waitUntil([&] { return saved.has_value(); }));
        return saved.value_or(std::pair<QString, QString>{});
    };
    const auto [path, error] = saveNow();
    ASSERT_FALSE(path.isNull()) << error.toStdString();
    EXPECT_TRUE(path.endsWith(QLatin1String("QQ1AA-P_20m_SSB_2024-03-05_100000.png")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(8).startsWith("\x89PNG"));
    // The QSO carried only its SQL time: the file still carries it.
    EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), QDateTime(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc()));
    // Saving the same card again fails because the file exists (the QSO requested twice).
    const auto again = saveNow();
    EXPECT_TRUE(again.first.isNull());
    EXPECT_FALSE(again.second.isEmpty());

    // The Save button says why it wrote nothing, and keeps the controls for another try.
    const QString gone = folder.path() + QStringLiteral("/gone");
    // No folder chosen, a folder that does not exist, and the folder that already holds this card
    // from the save above.
    const struct {
        QString folder;
        const char *message;
    } refusals[] = {
        {QString(), "Download folder not selected yet:"},
        {gone, "Can't save eQSL image:"},
        {folder.path(), "Can't save file:"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.message);
        UserDefaults::standard().setString(Win_EqslShowImage_Controller::kFolderKey, r.folder);
        // The last refusal comes once the disk has answered.
        QString shown;
        // The message box can block buttonSavePushed in an event loop of its own. The timer keeps
        // firing inside that loop, notes the text and accepts the box, so the call can return.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        answer.start(10);
        w.buttonSavePushed();
        ASSERT_TRUE(test::waitUntil([&] { return !shown.isEmpty(); }));
        EXPECT_TRUE(shown.startsWith(QLatin1String(r.message))) << shown.toStdString();
        EXPECT_TRUE(w.buttonSaveToFolder()->isEnabled());
    }
    // The refused save must not have created the missing folder on the way.
    EXPECT_FALSE(QFileInfo::exists(gone));

    // On a busy disk Save and Close leaves the program going while the card
    // is synced, and closes once it is on the disk.
    QTemporaryDir busy;
    // A new folder is needed, because the first one holds this card already and would refuse the
    // save.
    UserDefaults::standard().setString(Win_EqslShowImage_Controller::kFolderKey, busy.path());
    w.show();
    constexpr int kSyncMs = 1200;
    platform::delaySyncsForTests(std::chrono::milliseconds(kSyncMs));
    test::MainLoopWatch watch;
    w.buttonSaveAndClosePushed();
    EXPECT_TRUE(w.isVisible());
    // The result is kept and asserted further down, so the sync delay is taken back even when the
    // window fails to close.
    const bool closed = test::waitUntil([&] { return !w.isVisible(); }, 60000);
    QTest::qWait(50);
    platform::delaySyncsForTests(std::chrono::milliseconds(0));
    ASSERT_TRUE(closed);
    std::printf("a %d ms sync: longest stall %.1f ms\n", kSyncMs, watch.longestStallMs());
    // The limit is 400 ms. A sync of 1200 ms on the main thread would stall the loop for its full
    // length and break it, while one done elsewhere leaves the loop running.
    EXPECT_LT(watch.longestStallMs(), kSyncMs / 3);
    EXPECT_TRUE(QFileInfo::exists(busy.filePath(QStringLiteral("QQ1AA-P_20m_SSB_2024-03-05_100000.png"))));
    UserDefaults::standard().removeObject(Win_EqslShowImage_Controller::kFolderKey);
}
