// The contest window's uploads: Club Log in real time on save, edit and
// delete, the new-QSO and full-log uploads against a Club Log double on
// 127.0.0.1 (only what the service accepted gets "X"), and LoTW through a
// stand-in TQSL that records its arguments and ends with each status.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QMessageBox>
#include <QTimer>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "adif/Adif.h"
#include "contest/harness/RecordingContest.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestQslUploads.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "services/ClublogLogStuff.h"
#include "services/ClublogTestServer.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;
using tvk::services::ClublogLogStuff;

namespace {

// Drives the contest window's uploads from the menu or save call to their visible result: the
// requests the local server received, the alerts raised and the mark left in the log row. The
// fixture writes a log file, closes it and opens it in a window wired to shared defaults, services
// and lists. Results arrive through the event loop, so a test first waits for a request, an alert
// or a mark and then checks the rest. Tests that open several windows on the one file empty the
// logbook between rounds.
const QString kThisStation = QStringLiteral("shack-pc");

// The ADIF header carries the time it was made: compared without it.
QByteArray withoutStamp(QByteArray text)
{
    // The pattern takes the tag and its value up to the carriage return, so the rest of the header
    // still takes part in the comparison. Both sides have to pass through here: a text with
    // "<STAMP>" in it can't match one that still has the real time.
    return QString::fromUtf8(text)
        .replace(QRegularExpression(QStringLiteral("<CREATED_TIMESTAMP:15>[^\\r]*")), QStringLiteral("<STAMP>"))
        .toUtf8();
}

// One object per test: gtest builds the fixture anew, so the request list and the alerts start
// empty. The defaults and the shared services outlive it, however, which is why SetUp and TearDown
// put both into a known state.
class ContestQslUploadWindow : public ::testing::Test {
protected:
    // All of this has to stand before openLog runs, because the window is opened with this
    // registry and these defaults, and its uploads ask the shared services for the station name.
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
        // The keys are process-wide settings. A log path left by an earlier test would otherwise
        // still be there when the next window opens.
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey})
            defaults().removeObject(key);
        registry.registerClass(QStringLiteral("Contest_General"), tvk::test::recordingCreator({}, calls));
        // Points the uploads at the local server. Without this key the requests would not reach
        // the list that the tests count.
        defaults().setString(ClublogLogStuff::kBaseKey, server.base());
        defaults().setString(ClublogLogStuff::kApiKeyKey, QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
        ContestWindowServices::shared().stationName = [] { return kThisStation; };
    }
    void TearDown() override
    {
        // The two TQSL keys are set by the LoTW tests only, but are removed after each test, so a
        // failed assertion that ends a test early leaves no program path behind for the next one.
        for (const QString &key : {kContestLogFileKey, kContestRecentFilesKey, ClublogLogStuff::kBaseKey,
                                   ClublogLogStuff::kApiKeyKey, QStringLiteral("tqslUrlStringSecured"),
                                   QStringLiteral("tqslFolderUrlStringSecured")})
            defaults().removeObject(key);
        // A fresh object drops the station name set in SetUp and also the "elsewhere" one that a
        // LoTW case puts in its place.
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // A General Contest log with the QSOs given and a Club Log account.
    std::unique_ptr<C_WInMain_Controller> openLog(const C_QsoList &qsos, bool realTime)
    {
        {
            // The inner block ends the life of this log object before the window opens the same
            // file, so the window finds the preferences and QSOs already stored.
            C_LogModel log(file.path);
            // These checks are EXPECT and not ASSERT because the helper returns a value; gtest's
            // ASSERT macros leave the function with a plain return and compile in void functions
            // only.
            EXPECT_TRUE(log.updatePrefs(QStringLiteral("ContestName"), QStringLiteral("General Contest")));
            EXPECT_TRUE(log.updatePrefs(QStringLiteral("MyCallsign"), QStringLiteral("QQ9TVK")));
            EXPECT_TRUE(log.saveClublogPrefs({{QStringLiteral("Username"), QStringLiteral("me@example.org")},
                                              {QStringLiteral("Password"), QStringLiteral("pw")},
                                              {QStringLiteral("Callsign"), QStringLiteral("QQ9TVK")},
                                              {QStringLiteral("RealTime"), realTime}}));
            // Taken by value, so whatever saving does to the QSO leaves the caller's list as it
            // was. The rows go straight into the file and not through a window, hence no real-time
            // call is made for them.
            for (C_QsoClass q : qsos)
                EXPECT_TRUE(log.saveNewQSOtoLog(q));
        }
        // The window gets the address of the fixture's alert list. Alerts therefore pile up over
        // several windows of one test, and a test that counts them clears the list first.
        auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts);
        EXPECT_TRUE(w->tryOpenFile(file.path));
        EXPECT_TRUE(tvk::test::contestWindowLoaded(*w));
        return w;
    }
    // Band and mode are the same for all; what matters is the minute, which sets the order by
    // time, and the station, which decides whether the QSO belongs to this computer. Minutes 2 and
    // 1 make the second QSO the older one.
    static C_QsoClass stationQso(const QString &call, int minute, const QString &station)
    {
        C_QsoClass q = tvk::test::contestQso(call, QStringLiteral("20m"), QStringLiteral("CW"), minute);
        q.station = station;
        return q;
    }
    // Reads the mark from the database and not from the window's list, so it proves what was
    // stored. A failed query and an unknown call both give a null string, which equals neither "W"
    // nor "X". With two rows for one call just the first is seen, so the tests use different
    // calls.
    QString mark(C_WInMain_Controller &w, const QString &call, const char *column)
    {
        // A column name can't be bound as an SQL parameter and is put into the text; the call is
        // bound.
        const auto rows = w.myLog()->getOneFieldFromQueryString(
            QStringLiteral("SELECT %1 FROM logbook WHERE callsign=?").arg(QLatin1String(column)), {call});
        return rows && !rows->isEmpty() ? rows->first() : QString();
    }
    // Gives one "path:dxcall" text per request, counted from the index given. A deletion reads
    // "delete.php:QQ1AB"; an upload has no dxcall field and ends with the bare colon,
    // "realtime.php:". Comparing the whole list checks number, kind and order together.
    QStringList requestPaths(int from = 0) const
    {
        QStringList out;
        for (qsizetype i = from; i < server.requests().size(); ++i)
            out << server.requests().at(i).path + QLatin1Char(':') +
                       server.requests().at(i).formValue(QStringLiteral("dxcall"));
        return out;
    }
    // Counts all requests since the test began, so a caller that has sent some before adds them to
    // n. It is content with n or more; a test that allows exactly n waits a little longer and
    // compares the size itself.
    bool waitRequests(int n) { return tvk::test::waitUntil([&] { return server.requests().size() >= n; }); }
    // Finds the row by call, so a test need not assume that the table shows the QSOs in the order
    // they were saved. An unknown call gives -1.
    int rowOf(C_WInMain_Controller &w, const QString &call)
    {
        for (int r = 0; r < w.logTableModel()->rowCount(); ++r)
            if (w.logTableModel()->qsos().at(r).callsign == call)
                return r;
        return -1;
    }

    // The windows are local to the test bodies and are gone before these members, so the registry
    // and the alert list they were given stay valid as long as a window lives.
    ModuleRegistry registry;
    std::shared_ptr<tvk::test::ContestCallLog> calls = std::make_shared<tvk::test::ContestCallLog>();
    tvk::test::TempContestLog file;
    tvk::test::ClublogTestServer server;
    QList<Alert> alerts;
};

} // namespace

TEST_F(ContestQslUploadWindow, RealTimeSendsSavesEditsAndDeletesInOrder)
{
    // Both rounds use the same file and server. The round without real time comes first and must
    // add no request, which the second round's count relies on as well.
    for (const bool realTime : {false, true}) {
        SCOPED_TRACE(realTime ? "real time on" : "real time off");
        const int before = int(server.requests().size());
        auto w = openLog({}, realTime);
        tvk::test::typeContestQso(*w, QStringLiteral("QQ1AB"), QStringLiteral("001"));
        ASSERT_EQ(w->allQSOs().size(), 1);
        const qint64 rowid = w->allQSOs().first().rowid;
        // The edit moves the QSO one minute back, so that its old and new time differ and the two
        // deletions further down can be told apart.
        ASSERT_TRUE(tvk::test::setQsoTimeInEditSheet(*w, rowid, w->allQSOs().first().dateTime.addSecs(-60)));
        w->tableLog->selectRow(0);
        w->menuQsoDelete();
        ASSERT_TRUE(w->allQSOs().isEmpty());
        if (!realTime) {
            // That nothing is sent can't be waited for as an event; the pause gives a wrongly
            // started call time to reach the server before the count is compared.
            QTest::qWait(300);
            EXPECT_EQ(server.requests().size(), before);
            w->close();
            C_LogModel(file.path).executeString(QStringLiteral("DELETE FROM logbook"));
            continue;
        }
        // Four calls: one for the save, two for the edit and one for the deletion.
        ASSERT_TRUE(waitRequests(before + 4));
        // The wait above ends with the fourth request. This pause lets a surplus fifth one arrive,
        // which would then make the list comparison fail.
        QTest::qWait(100);
        // Saved; edited = the old one deleted, then the new one; deleted.
        EXPECT_EQ(requestPaths(before), (QStringList{QStringLiteral("realtime.php:"), QStringLiteral("delete.php:QQ1AB"),
                                                     QStringLiteral("realtime.php:"), QStringLiteral("delete.php:QQ1AB")}));
        EXPECT_TRUE(server.requests().at(before).formValue(QStringLiteral("adif")).contains(QLatin1String("QQ1AB")));
        // The deletion of the edit names the time the QSO had before.
        const QString oldTime = server.requests().at(before + 1).formValue(QStringLiteral("datetime"));
        // For a QSO typed at 12:30 and moved to 12:29, the edit must delete 12:30 and the last
        // deletion 12:29. Equal times would mean that one of them named the wrong version of the
        // QSO.
        const QString lastTime = server.requests().at(before + 3).formValue(QStringLiteral("datetime"));
        EXPECT_NE(oldTime, lastTime);
    }
}

TEST_F(ContestQslUploadWindow, ARealTimeCallWaitsForTheAnswerToTheOneBefore)
{
    auto w = openLog({stationQso(QStringLiteral("QQ1AA"), 1, kThisStation)}, true);
    // The upload of an edited QSO must not overtake the deletion of its old
    // version, or the service deletes what it has just been sent.
    server.answer(QStringLiteral("delete.php"), {200, "deleted", true});
    // A copy, because the same QSO is handed to both calls that follow, first as the deleted and
    // then as the saved one.
    const C_QsoClass q = w->allQSOs().first();
    // Both calls are made without going back to the event loop, so the second is asked for while
    // the first can't have been answered yet.
    w->deleteClRtDeletedQso({q});
    w->uploadClRtSavedQso(q);
    ASSERT_TRUE(waitRequests(1));
    // The server holds its answer to the deletion. If the upload did not wait for it, it would
    // show up as a second request during this pause.
    QTest::qWait(200);
    EXPECT_EQ(requestPaths(), QStringList{QStringLiteral("delete.php:QQ1AA")});
    // Sending the held answer is the one thing that changes here, so the upload that follows was
    // waiting for just that.
    server.releaseHeld();
    ASSERT_TRUE(waitRequests(2));
    EXPECT_EQ(requestPaths(1), QStringList{QStringLiteral("realtime.php:")});
    // The count must return to zero after the last answer, or later real-time calls would queue
    // behind one that is already done.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->qslUploads()->realTimeWaiting() == 0; }));
}

TEST_F(ContestQslUploadWindow, QsosFromOtherStationsAndOnlyAcceptedOnesMarked)
{
    auto w = openLog({stationQso(QStringLiteral("QQ1AA"), 1, kThisStation),
                      stationQso(QStringLiteral("QQ1BB"), 2, QStringLiteral("other-pc"))},
                     true);
    // Another station's QSO stored here goes only when that station is this one.
    w->uploadClRtQsoFromStation(w->allQSOs().at(1));
    // This QSO is offered second on purpose: had the other station's QSO been sent, it would be
    // the first request, and the check of the first request's ADIF would find QQ1BB.
    w->uploadClRtQsoFromStation(w->allQSOs().at(0));
    ASSERT_TRUE(waitRequests(1));
    // The request reaches the server before its answer reaches the window, so the mark needs a
    // wait of its own.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return mark(*w, QStringLiteral("QQ1AA"), "clublog") == QLatin1String("X"); }));
    QTest::qWait(100);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().first().formValue(QStringLiteral("adif")).contains(QLatin1String("QQ1AA")));

    // Refused in real time: no mark.
    server.answer(QStringLiteral("realtime.php"), {403, "no"});
    // This call takes the QSO as it is, without the station check of uploadClRtQsoFromStation:
    // QQ1BB from "other-pc" does go out here.
    w->uploadClRtSavedQso(w->allQSOs().at(1));
    ASSERT_TRUE(waitRequests(2));
    // The row holds "W" before the answer as well. Waiting until the status label shows the
    // server's text makes sure that the refusal was handled before the mark is read.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->labelClublogStatus->text().contains(QLatin1String("no")); }));
    EXPECT_EQ(mark(*w, QStringLiteral("QQ1BB"), "clublog"), QStringLiteral("W"));
}

TEST_F(ContestQslUploadWindow, NewAndFullLogUploads)
{
    // The QSOs are saved as minutes 2, 1 and 3, so that the order by time differs from the order
    // of saving, and the last belongs to another station.
    auto w = openLog({stationQso(QStringLiteral("QQ1AA"), 2, kThisStation),
                      stationQso(QStringLiteral("QQ1BB"), 1, kThisStation),
                      stationQso(QStringLiteral("QQ1CC"), 3, QStringLiteral("other-pc"))},
                     false);
    // Refused: nothing marked, the items enabled again.
    server.answer(QStringLiteral("putlogs.php"), {500, "busy"});
    w->menuContestNewClublogUpload();
    // The menu items take their state when this is called and not at the moment an upload starts
    // or ends; the tests call it before each look at them.
    w->validateQslUploadMenus();
    EXPECT_FALSE(w->menuClublogNewUpload->isEnabled());  // until the upload has ended
    ASSERT_TRUE(waitRequests(1));
    // The list of QSOs under way is there from the start of an upload until its answer has been
    // dealt with. Once it is gone, the marks can be read and another upload can start.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->qslUploads()->qsosForClublogUpload; }));
    EXPECT_EQ(mark(*w, QStringLiteral("QQ1AA"), "clublog"), QStringLiteral("W"));
    const QByteArray body = server.requests().first().body;
    // This station's new QSOs, oldest first, with the header.
    EXPECT_TRUE(withoutStamp(body).contains(withoutStamp(tvk::adif::Adif::makeAdifHead().toUtf8())));
    // indexOf gives -1 for a call that is not in the body, so "b above 0 and a above b" proves
    // that both are there and that QQ1BB, the older one, comes first.
    const qsizetype b = body.indexOf("QQ1BB"), a = body.indexOf("QQ1AA");
    EXPECT_GT(b, 0);
    EXPECT_GT(a, b);
    EXPECT_FALSE(body.contains("QQ1CC"));
    // The clear field tells the service to purge the stored log. The upload of new QSOs must not
    // set it to 1, or the QSOs sent earlier would be lost there.
    EXPECT_FALSE(body.contains("name='clear'\r\n\r\n1"));

    // Accepted: exactly those get "X", and then nothing is new.
    server.answer(QStringLiteral("putlogs.php"), {200, "OK"});
    w->validateQslUploadMenus();
    EXPECT_TRUE(w->menuClublogNewUpload->isEnabled());
    w->menuContestNewClublogUpload();
    ASSERT_TRUE(waitRequests(2));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return mark(*w, QStringLiteral("QQ1AA"), "clublog") == QLatin1String("X"); }));
    EXPECT_EQ(mark(*w, QStringLiteral("QQ1BB"), "clublog"), QStringLiteral("X"));
    EXPECT_EQ(mark(*w, QStringLiteral("QQ1CC"), "clublog"), QStringLiteral("W"));
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->qslUploads()->qsosForClublogUpload; }));
    // The window's list carries the marks too.
    EXPECT_EQ(std::count_if(w->allQSOs().begin(), w->allQSOs().end(),
                            [](const C_QsoClass &q) { return q.clublog == QLatin1String("X"); }),
              2);
    // Drops what the earlier uploads may have left, so the size check below counts this one call.
    alerts.clear();
    w->menuContestNewClublogUpload();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informative, QStringLiteral("No new QSOs found!"));
    // An upload that ends for want of QSOs must not leave the item switched off, since no answer
    // will come to switch it on again.
    EXPECT_TRUE(w->menuClublogNewUpload->isEnabled());

    // A selection goes whatever its mark; the title says so.
    w->tableLog->selectRow(rowOf(*w, QStringLiteral("QQ1CC")));
    w->validateQslUploadMenus();
    EXPECT_EQ(w->menuClublogNewUpload->text(), QStringLiteral("Upload selected QSOs to Club Log"));
    EXPECT_EQ(w->menuLotwNewUpload->text(), QStringLiteral("Upload selected QSOs to LoTW"));
    w->tableLog->clearSelection();
    w->validateQslUploadMenus();
    EXPECT_EQ(w->menuClublogNewUpload->text(), QStringLiteral("Upload new QSOs from this station to Club Log"));

    // The full upload asks first; "Cancel" sends nothing.
    QStringList asked;
    // The hook refers to this variable, so the same question can be answered with "Cancel" first
    // and "Yes" later without a new hook.
    bool answer = false;
    // Replaces the message box, which would otherwise block the test. It notes the text and the
    // caption of the accepting button as "informative/yes".
    w->askUploadQuestion = [&](const Alert &a, const QString &yes, const QString &) {
        asked << a.informative + QLatin1Char('/') + yes;
        return answer;
    };
    const int sent = int(server.requests().size());
    w->menuContestFullClublogUpload();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Your existing log will be purged, Continue?/Yes")});
    QTest::qWait(100);
    EXPECT_EQ(server.requests().size(), sent);
    answer = true;
    w->menuContestFullClublogUpload();
    ASSERT_TRUE(waitRequests(sent + 1));
    // Here the clear field is 1 and the other station's QSO goes along: the stored log is
    // replaced, so a QSO left out would be lost at the service.
    const QByteArray full = server.requests().last().body;
    EXPECT_TRUE(full.contains("name='clear'\r\n\r\n1\r\n"));
    EXPECT_TRUE(full.contains("QQ1CC"));
}

TEST_F(ContestQslUploadWindow, FullUploadOfAnEmptyLogSendsTheHeaderAndTheClear)
{
    auto w = openLog({}, false);
    w->askUploadQuestion = [](const Alert &, const QString &, const QString &) { return true; };
    w->menuContestFullClublogUpload();
    ASSERT_TRUE(waitRequests(1));
    const tvk::test::ClublogRequest r = server.requests().first();
    EXPECT_EQ(r.path, QStringLiteral("putlogs.php"));
    EXPECT_TRUE(r.body.contains("name='clear'\r\n\r\n1\r\n"));
    // The header has to follow the blank line after the part's own headers directly, so the two
    // are joined and looked for as one text.
    EXPECT_TRUE(withoutStamp(r.body).contains("Content-Type: application/file\r\n\r\n" +
                                              withoutStamp(tvk::adif::Adif::makeAdifHead().toUtf8())));
    EXPECT_FALSE(r.body.contains("<eor>"));

    // Missing account data: an alert and no request.
    C_LogModel(file.path).saveClublogPrefs({{QStringLiteral("Username"), QString()},
                                            {QStringLiteral("Password"), QStringLiteral("pw")},
                                            {QStringLiteral("Callsign"), QStringLiteral("QQ9TVK")}});
    // The first upload must have ended, so that the alert counted below comes from the second
    // call.
    ASSERT_TRUE(tvk::test::waitUntil([&] { return !w->qslUploads()->qsosForClublogUpload; }));
    alerts.clear();
    w->menuContestFullClublogUpload();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informative, QStringLiteral("Club Log preferences: missing data!"));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ContestQslUploadWindow, LotwThroughTqslMarksOnlyAfterSuccess)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("tqsl"));
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    {
        // The block and the explicit close end the writing before the script is started; a file
        // still open for writing may be refused as a program.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes each argument on a line of its own and copies its first one, the ADIF
        // file, because the window removes that file afterwards. "signal" makes it kill itself,
        // which ends the process without an exit status; other values become the status.
        f.write("#!/bin/sh\n: > \"$FAKE_TQSL_RECORD\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAKE_TQSL_RECORD\"; done\n"
                "cp \"$1\" \"$FAKE_TQSL_RECORD.adi\"\n"
                "if [ \"$FAKE_TQSL_EXIT\" = signal ]; then kill -KILL $$; fi\nexit \"$FAKE_TQSL_EXIT\"\n");
        f.close();
        // A newly written file has no execute permission, and the window refuses a TQSL program
        // that can't be run.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("FAKE_TQSL_RECORD", record.toLocal8Bit());
    // The status is a text because it travels to the script in an environment variable, where
    // "signal" has to fit as well as "0" to "12".
    struct Case {
        const char *exit;
        const char *title;
        const char *text;
    } cases[] = {
        {"0", "Success!", "2 QSOs signed and uploaded"},
        {"1", "tqsl Error", "Cancelled by user"},
        {"2", "tqsl Error", "Rejected by LoTW"},
        {"3", "tqsl Error", "Unexpected response from TQSL server"},
        {"4", "tqsl Error", "TQSL error"},
        {"5", "tqsl Error", "TQSLlib error"},
        {"6", "tqsl Error", "Unable to open input file"},
        {"7", "tqsl Error", "Unable to open output file"},
        {"8", "tqsl Error", "All QSOs were duplicates or out of date range"},
        {"9", "tqsl Error", "Some QSOs were duplicates or out of date range"},
        {"10", "tqsl Error", "Command syntax error"},
        {"11", "tqsl Error", "LoTW Connection error (no network or LoTW is unreachable)"},
        {"12", "tqsl Error", "Unknown status"},
        {"signal", "Fatal tqsl error!", "tqsl ended unexpected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exit);
        // The arguments read below must come from this round. With the old record left in place, a
        // round that started nothing would pass on the arguments of the one before.
        QFile::remove(record);
        // Opened anew for each status, with three fresh rows marked "W". The first round succeeds
        // and marks two of them, so later rounds would find nothing new in the same rows.
        auto w = openLog({stationQso(QStringLiteral("QQ1AA"), 2, kThisStation),
                          stationQso(QStringLiteral("QQ1BB"), 1, kThisStation),
                          stationQso(QStringLiteral("QQ1CC"), 3, QStringLiteral("other-pc"))},
                         false);
        // The signing password is stored so that the check of the arguments has something to look
        // for.
        C_LogModel(file.path).saveLotwPrefs({{QStringLiteral("lotwlocation"), QStringLiteral("Home QTH")},
                                             {QStringLiteral("LoTWSigningPW"), QStringLiteral("sign-secret")}});
        defaults().setString(QStringLiteral("tqslUrlStringSecured"), program);
        defaults().setString(QStringLiteral("tqslFolderUrlStringSecured"), dir.path());
        // Has to be set before the upload starts, since the process takes over the environment as
        // it is at that moment.
        qputenv("FAKE_TQSL_EXIT", c.exit);
        alerts.clear();
        w->menuContestNewLotwUpload();
        // The window stays usable while TQSL runs.
        EXPECT_FALSE(w->menuLotwNewUpload->isEnabled());
        // The alert comes at the end of the run, so from here on the script has finished writing
        // and the marks are final.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return !alerts.isEmpty(); }));
        // Only the success is informational; every failure is a critical alert.
        const bool success = QLatin1String(c.exit) == QLatin1String("0");
        EXPECT_EQ(alerts.first(), (Alert{QLatin1String(c.title), QLatin1String(c.text),
                                         success ? Alert::Style::Informational : Alert::Style::Warning}));
        QFile args(record);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QStringList argv = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The file and five options make six. The check comes first because first() must not be
        // called on an empty list.
        ASSERT_GE(argv.size(), 6);
        EXPECT_TRUE(argv.first().endsWith(QLatin1String("/lotw.adi")));
        // The location is joined to its option, and its blank must not split it: "-lHome QTH" is
        // one argument and so one line of the record.
        EXPECT_EQ(argv.mid(1, 5), (QStringList{QStringLiteral("-u"), QStringLiteral("-x"), QStringLiteral("-q"),
                                              QStringLiteral("-d"), QStringLiteral("-lHome QTH")}));
        // Other processes can read a command line, so the signing password may appear neither
        // behind "-p" nor inside another argument.
        for (const QString &a : argv) {
            EXPECT_FALSE(a.startsWith(QLatin1String("-p")));
            EXPECT_FALSE(a.contains(QLatin1String("sign-secret")));
        }
        // The file handed over is gone afterwards; it held this station's new QSOs.
        EXPECT_FALSE(QFile::exists(argv.first()));
        QFile adi(record + QStringLiteral(".adi"));
        ASSERT_TRUE(adi.open(QIODevice::ReadOnly));
        const QByteArray records = adi.readAll();
        EXPECT_TRUE(records.contains("QQ1AA") && records.contains("QQ1BB") && !records.contains("QQ1CC"));
        // "S" is given after status 0 only. Status 9, where some QSOs were duplicates, leaves all
        // of them at "W", so they count as new the next time.
        EXPECT_EQ(mark(*w, QStringLiteral("QQ1AA"), "lotw"), success ? QStringLiteral("S") : QStringLiteral("W"));
        EXPECT_EQ(mark(*w, QStringLiteral("QQ1BB"), "lotw"), success ? QStringLiteral("S") : QStringLiteral("W"));
        EXPECT_EQ(mark(*w, QStringLiteral("QQ1CC"), "lotw"), QStringLiteral("W"));
        w->validateQslUploadMenus();
        EXPECT_TRUE(w->menuLotwNewUpload->isEnabled());
        w->close();
        // Empties the log for the next round, which saves the same three calls into the same file.
        C_LogModel(file.path).executeString(QStringLiteral("DELETE FROM logbook"));
    }
    // The environment belongs to the whole process and is not reset by the fixture.
    qunsetenv("FAKE_TQSL_EXIT");
    qunsetenv("FAKE_TQSL_RECORD");
}

TEST_F(ContestQslUploadWindow, LotwRefusalsStartNothing)
{
    auto w = openLog({stationQso(QStringLiteral("QQ1AA"), 2, kThisStation)}, false);
    QStringList asked;
    w->askUploadQuestion = [&](const Alert &a, const QString &, const QString &) {
        asked << a.message;
        return false;  // "Cancel"
    };
    // No location and "Cancel": nothing runs, nothing is said.
    QTemporaryDir tqslData;
    // A program that exists and can be run, and below it a folder that exists: the earlier checks
    // pass and the question about the location is reached.
    defaults().setString(QStringLiteral("tqslUrlStringSecured"), QStringLiteral("/bin/true"));
    defaults().setString(QStringLiteral("tqslFolderUrlStringSecured"), tqslData.path());
    w->menuContestNewLotwUpload();
    EXPECT_EQ(asked, QStringList{QStringLiteral("You haven't selected a LoTW certificate to sign:")});
    EXPECT_FALSE(w->qslUploads()->tqsl().isRunning());
    QTest::qWait(100);
    EXPECT_TRUE(alerts.isEmpty());

    // From here on the question is answered with "Continue", so that a case which gets as far as
    // the question is not ended by it.
    w->askUploadQuestion = [](const Alert &, const QString &, const QString &) { return true; };
    // The cases build on each other, because nothing is reset between them. The last one still
    // runs without a TQSL folder key, left so by the case before; its alert about the QSOs
    // therefore shows that an empty selection is reported before a folder that was not chosen.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        Alert alert;
    } cases[] = {
        {"no TQSL set", [] { defaults().removeObject(QStringLiteral("tqslUrlStringSecured")); },
         {QStringLiteral("tqsl not found!"), QStringLiteral("See the Preferences LoTW tab"), Alert::Style::Warning}},
        {"TQSL not executable",
         [] { defaults().setString(QStringLiteral("tqslUrlStringSecured"), QStringLiteral("/nonexistent/tqsl")); },
         {QStringLiteral("tqsl not found!"), QStringLiteral("See the Preferences LoTW tab"), Alert::Style::Warning}},
        // The folder is refused before the question about the location.
        {"TQSL folder missing on disk",
         [] {
             // The case before left a path that doesn't exist. With a program that can be run
             // again, the refusal can come from the folder alone.
             defaults().setString(QStringLiteral("tqslUrlStringSecured"), QStringLiteral("/bin/true"));
             defaults().setString(QStringLiteral("tqslFolderUrlStringSecured"), QStringLiteral("/nonexistent/.tqsl"));
         },
         {QStringLiteral("Can't use tqsl:"), QStringLiteral(".tqsl folder not found!"), Alert::Style::Warning}},
        {"no TQSL folder chosen and none of TQSL's own",
         [] { defaults().removeObject(QStringLiteral("tqslFolderUrlStringSecured")); },
         {QStringLiteral(".tqsl folder not found!"), QStringLiteral("See the Preferences LoTW tab"), Alert::Style::Warning}},
        {"nothing new from this station",
         [] { ContestWindowServices::shared().stationName = [] { return QStringLiteral("elsewhere"); }; },
         {QStringLiteral("No QSOs uploaded!"), QStringLiteral("No new QSOs found"), Alert::Style::Warning}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        alerts.clear();
        w->menuContestNewLotwUpload();
        // The alert may come after the menu call has returned, so it is waited for and not read at
        // once.
        ASSERT_TRUE(tvk::test::waitUntil([&] { return !alerts.isEmpty(); }));
        EXPECT_EQ(alerts.first(), c.alert);
        EXPECT_EQ(mark(*w, QStringLiteral("QQ1AA"), "lotw"), QStringLiteral("W"));
    }
}

TEST_F(ContestQslUploadWindow, TheQuestionsShowTheirWholeText)
{
    // No askUploadQuestion hook is set in this test, so the window shows its real message boxes.
    auto w = openLog({stationQso(QStringLiteral("QQ1AA"), 2, kThisStation)}, false);
    QTemporaryDir tqslData;
    defaults().setString(QStringLiteral("tqslUrlStringSecured"), QStringLiteral("/bin/true"));
    defaults().setString(QStringLiteral("tqslFolderUrlStringSecured"), tqslData.path());
    struct Case {
        std::function<void()> ask;
        const char *message;
        const char *informative;
        QStringList buttons;
    } cases[] = {
        {[&] { w->menuContestFullClublogUpload(); }, "Log upload to Club Log", "Your existing log will be purged, Continue?",
         {QStringLiteral("Yes"), QStringLiteral("Cancel")}},
        {[&] { w->menuContestNewLotwUpload(); }, "You haven't selected a LoTW certificate to sign:",
         "TQSL will use your default values!", {QStringLiteral("Continue"), QStringLiteral("Cancel")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        QString text, informative;
        QStringList buttons;
        // The box blocks inside c.ask(), so the reader must be queued before it. The timer fires
        // once the box runs its event loop, and the variables it refers to live until c.ask() has
        // returned.
        QTimer::singleShot(0, [&] {
            // The timer may fire before the box is up. If none appears, the texts stay empty and
            // the comparisons below fail.
            tvk::test::waitUntil([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); });
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            informative = box->informativeText();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            // The click ends the box, so it comes last, after the texts and captions have been
            // copied.
            for (QAbstractButton *b : box->buttons())
                if (b->text() == QLatin1String("Cancel"))
                    b->click();
        });
        c.ask();
        EXPECT_EQ(text, QLatin1String(c.message));
        EXPECT_EQ(informative, QLatin1String(c.informative));
        EXPECT_EQ(buttons, c.buttons);
    }
    // "Cancel" sent and started nothing.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(w->qslUploads()->tqsl().isRunning());
    EXPECT_EQ(mark(*w, QStringLiteral("QQ1AA"), "lotw"), QStringLiteral("W"));
}
