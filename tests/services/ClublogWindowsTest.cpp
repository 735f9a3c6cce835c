/*
 * Drives the Club Log upload sheet and the OQRS window against a local server double and a
 * temporary logbook. The fixture points the process-wide user defaults at both, stores an account
 * in the logbook and only then makes the client. A test stores QSOs, scripts the server's answers,
 * works the window and waits on the event loop; it then compares what the window shows with the
 * recorded requests and the logbook. A held answer keeps a transfer running long enough to look at
 * its state in between.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "ClublogTestServer.h"
#include "logbook/LogbookTestSupport.h"
#include "support/TestSupport.h"

#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "services/ClublogLogStuff.h"
#include "services/ui/WinClublogUpload_Controller.h"
#include "services/ui/WinOqrsIn_Controller.h"

using namespace tvk;
using namespace tvk::services;
using logbook::LogModel;
using logbook::QsoClass;
using platform::UserDefaults;

namespace {

// Reports the host as reachable and never calls back, so the tests do not depend on the machine's
// network.
struct AlwaysReachable : ClublogHostMonitor {
    bool isReachable() override { return true; }
    void start(std::function<void(bool)>) override {}
    void stop() override {}
};

class ClublogWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the client is made, so that no monitor of the real network can be
        // created in between.
        ClublogHostMonitor::setFactory([](const QString &) { return std::make_unique<AlwaysReachable>(); });
        auto &d = UserDefaults::standard();
        d.setString(QStringLiteral("LogFileUrlStringSecured"), book.path);
        d.setString(ClublogLogStuff::kBaseKey, server.base());
        // Without a last date a window counts as opened for the first time, and with automatic
        // reading off it asks nothing by itself. Tests that need something else set these keys
        // before they build the window.
        d.removeObject(OqrsRequests::kLastDateKey);
        d.setInteger(OqrsRequests::kAutoReadKey, 0);
        LogModel(book.path).saveClublogPrefs({{QStringLiteral("Username"), QStringLiteral("me@x.org")},
                                              {QStringLiteral("Password"), QStringLiteral("pw")},
                                              {QStringLiteral("Callsign"), QStringLiteral("QQ9TVK")},
                                              {QStringLiteral("RealTime"), false}});
        client = std::make_unique<ClublogLogStuff>();
    }
    void TearDown() override
    {
        // The client goes first, while its server, logbook and settings still exist.
        client.reset();
        ClublogHostMonitor::setFactory({});
        auto &d = UserDefaults::standard();
        d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
        d.removeObject(ClublogLogStuff::kBaseKey);
        d.removeObject(OqrsRequests::kLastDateKey);
        d.removeObject(OqrsRequests::kAutoReadKey);
    }
    // Stores a QSO at 10:minute UTC on 5 March 2024, 20m SSB. These are the values request()
    // writes, so a request with the same call and minute belongs to this QSO.
    void storeQso(const QString &call, int minute, const QString &qsl, const QString &clublog = QStringLiteral("X"))
    {
        QsoClass q;
        q.callsign = call;
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("SSB");
        q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(10, minute), Qt::UTC);
        q.sqlDateTime = q.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        q.qsl = qsl;
        q.clublog = clublog;
        // An ASSERT in a helper leaves only the helper; the calling test runs on.
        ASSERT_GT(LogModel(book.path).saveNewQSOtoLog(q), 0);
    }
    QString paperLetter(const QString &call)
    {
        return test::querySingle(book.path, QStringLiteral("select qsl from logbook where callsign='%1'").arg(call));
    }
    // One ADIF record asking for a card. The number after a field name is the length of its value,
    // so ("K1AB", 0) gives "<call:4>K1AB" and "<time_on:4>1000"; the minute is padded to two
    // digits to keep the promised four.
    static QByteArray request(const char *call, int minute)
    {
        const QByteArray c(call);
        return "<call:" + QByteArray::number(c.size()) + ">" + c + " <band:3>20m <mode:3>SSB <qso_date:8>20240305 " +
               "<time_on:4>10" + QByteArray::number(minute).rightJustified(2, '0') + " <qsl_sent:1>R <eor>\r\n";
    }

    // Members are destroyed in reverse order, so the logbook file outlives the server and the
    // client.
    test::TempLogbook book;
    test::ClublogTestServer server;
    std::unique_ptr<ClublogLogStuff> client;
};

} // namespace

TEST_F(ClublogWindowsTest, NewQsoUploadSheetShowsProgressAndResult)
{
    // Stored with the Club Log letter "W" in place of the helper's "X", so that an upload of new
    // QSOs has something to send.
    storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("-"), QStringLiteral("W"));
    // Held, so the sheet stays in the state between the body sent and the answer received.
    server.answer(QStringLiteral("putlogs.php"), {200, "OK", true});
    auto *sheet = WinClublogUpload_Controller::runSheet(client.get(), false, nullptr);
    // Turns null when the sheet is deleted, which the end of the test waits for.
    QPointer<WinClublogUpload_Controller> guard(sheet);
    EXPECT_EQ(sheet->labelLine1()->text(), QStringLiteral("Upload to Club Log"));
    EXPECT_EQ(sheet->labelLine2()->text(), QStringLiteral("Only new logged QSOs will be uploaded!"));
    EXPECT_TRUE(sheet->progBar()->isHidden());

    sheet->buttonUpload()->click();
    EXPECT_FALSE(sheet->buttonUpload()->isEnabled());
    EXPECT_TRUE(sheet->labelLine1()->text().isEmpty());
    EXPECT_EQ(client->progressDelegate(), sheet);
    ASSERT_TRUE(test::waitUntil([&] { return server.heldCount() == 1; }));
    // The body is sent, the answer not yet there: the bar shows the percentage.
    ASSERT_TRUE(test::waitUntil([&] { return sheet->progBar()->value() == 100; }));
    EXPECT_FALSE(sheet->progBar()->isHidden());
    EXPECT_EQ(sheet->progBar()->maximum(), 100);
    EXPECT_EQ(sheet->labelLine2()->text(), QStringLiteral("Uploading ADIF file ..."));

    server.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return sheet->labelLine2()->text() == u"Finished: OK"; }));
    EXPECT_TRUE(sheet->progBar()->isHidden());
    // The button stays off after the upload: a sheet uploads once.
    EXPECT_FALSE(sheet->buttonUpload()->isEnabled());

    sheet->buttonClosePushed();
    // The client has to forget the sheet at closing, or later progress would go to a deleted
    // object.
    EXPECT_EQ(client->progressDelegate(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return guard.isNull(); }));
}

TEST_F(ClublogWindowsTest, WholeLogSheetAsksForTheWholeLog)
{
    storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("-"), QStringLiteral("X"));
    WinClublogUpload_Controller sheet(client.get(), true);
    EXPECT_NE(sheet.labelLine2()->text(), QStringLiteral("Only new logged QSOs will be uploaded!"));
    sheet.buttonUploadPushed();
    ASSERT_TRUE(test::waitUntil([&] { return sheet.labelLine2()->text() == u"Finished: OK"; }));
    // This field sets the whole-log upload apart from one of new QSOs. The path has no scripted
    // answer, so the default 200 "OK" finishes the sheet.
    EXPECT_TRUE(server.requests().first().body.contains("name='clear'"));
}

TEST_F(ClublogWindowsTest, OqrsWindowMarksRequestedQsos)
{
    storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("-"));
    storeQso(QStringLiteral("K2CD"), 1, QStringLiteral("Q"));
    storeQso(QStringLiteral("K3EF"), 2, QStringLiteral("G"));
    storeQso(QStringLiteral("K4GH"), 3, QStringLiteral("R"));
    // Four requests match the stored QSOs by call and minute; K9ZZ has none, which gives the "5
    // request(s)" and "1 QSO(s) not in log" below.
    server.answer(QStringLiteral("getadif.php"),
                  {200, request("K1AB", 0) + request("K2CD", 1) + request("K3EF", 2) + request("K4GH", 3) +
                            request("K9ZZ", 4)});
    UserDefaults::standard().setInteger(OqrsRequests::kAutoReadKey, 1);
    test::NotificationRecorder seen({notif::LogDataChanged, notif::ShowQso, notif::WindowClosed});

    // Taken before the window is built, since the window counts back from its own present. 7,300
    // days of 86,400 seconds are 630,720,000, and 5 more make the number below; 60 seconds of
    // tolerance cover a slow start.
    const QDateTime opened = QDateTime::currentDateTime();
    auto win = std::make_unique<WinOqrsIn_Controller>(client.get());
    // First opening: 7,300 days and 5 seconds back, and the query starts at once.
    EXPECT_LE(qAbs(win->pickerDate()->dateTime().secsTo(opened.addSecs(-630720005))), 60);
    EXPECT_TRUE(win->checkAutoLoad()->isChecked());
    // The button is off while a query runs, so its return is what the tests wait for.
    EXPECT_FALSE(win->buttonReadData()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return win->buttonReadData()->isEnabled(); }));
    EXPECT_TRUE(server.requests().first().body.contains(
        "&startyear=" + QByteArray::number(opened.addSecs(-630720005).date().year())));

    EXPECT_EQ(win->labelStatus()->text(), QStringLiteral("5 request(s) rcvd, 1 QSO(s) not in log"));
    const auto &rows = win->allQsos();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].callsign, QStringLiteral("K9ZZ"));  // not in the log: first
    EXPECT_EQ(win->tableQSOs()->item(0, 0)->foreground().color(), QColor(Qt::red));
    // Collected by call, because only the place of K9ZZ is fixed, not the order of the other four.
    QHash<QString, QString> shown;
    for (const auto &r : rows)
        shown.insert(r.callsign, r.qsl);
    // The window shows the letter before and after: "-" and "Q" become "W", while "G" and "R"
    // become "R".
    EXPECT_EQ(shown.value(QStringLiteral("K1AB")), QStringLiteral("- > W"));
    EXPECT_EQ(shown.value(QStringLiteral("K2CD")), QStringLiteral("Q > W"));
    EXPECT_EQ(shown.value(QStringLiteral("K3EF")), QStringLiteral("G > R"));
    EXPECT_EQ(shown.value(QStringLiteral("K4GH")), QStringLiteral("R > R"));
    // The logbook holds only the new letter, not the pair the window shows.
    EXPECT_EQ(paperLetter(QStringLiteral("K1AB")), QStringLiteral("W"));
    EXPECT_EQ(paperLetter(QStringLiteral("K2CD")), QStringLiteral("W"));
    EXPECT_EQ(paperLetter(QStringLiteral("K3EF")), QStringLiteral("R"));
    EXPECT_EQ(paperLetter(QStringLiteral("K4GH")), QStringLiteral("R"));
    // A successful read moves the start date to the present, where the next query begins.
    EXPECT_LE(qAbs(UserDefaults::standard().objectForKey(OqrsRequests::kLastDateKey).toDateTime().secsTo(
                  QDateTime::currentDateTime())),
              60);
    EXPECT_TRUE(seen.seen.contains(notif::LogDataChanged));

    // Row 1 is a QSO of the logbook; row 0 is K9ZZ, which has no entry to show.
    win->tableQSOs()->selectRow(1);
    EXPECT_TRUE(seen.seen.contains(notif::ShowQso));
    win->close();
    EXPECT_TRUE(seen.seen.contains(notif::WindowClosed));
}

TEST_F(ClublogWindowsTest, OqrsFailuresKeepTheStartDate)
{
    const QDateTime start(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC);
    // A stored date takes the place of the 7,300 days of a first opening.
    UserDefaults::standard().setObject(OqrsRequests::kLastDateKey, start);
    WinOqrsIn_Controller win(client.get());
    EXPECT_EQ(win.pickerDate()->dateTime().toUTC(), start);
    EXPECT_TRUE(server.requests().isEmpty());  // the check box is off

    server.answer(QStringLiteral("getadif.php"), {403, "Forbidden text"});
    win.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return win.buttonReadData()->isEnabled(); }));
    EXPECT_EQ(win.labelStatus()->text(), QStringLiteral("HTTP error 403 - Forbidden text"));
    EXPECT_EQ(win.labelStatus()->palette().color(QPalette::WindowText), QColor(Qt::red));
    // After a failure the date stays, so the next try covers the same span again and no request is
    // lost.
    EXPECT_EQ(UserDefaults::standard().objectForKey(OqrsRequests::kLastDateKey).toDateTime().toUTC(), start);

    // Port 1 stands for a server that does not answer, a failure without any HTTP status.
    UserDefaults::standard().setString(ClublogLogStuff::kBaseKey, QStringLiteral("http://127.0.0.1:1"));
    win.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return win.buttonReadData()->isEnabled(); }));
    EXPECT_FALSE(win.labelStatus()->text().isEmpty());
    EXPECT_EQ(UserDefaults::standard().objectForKey(OqrsRequests::kLastDateKey).toDateTime().toUTC(), start);

    UserDefaults::standard().setString(ClublogLogStuff::kBaseKey, server.base());
    // An empty body with status 200 is a success without news: the text differs, and the date
    // moves on.
    server.answer(QStringLiteral("getadif.php"), {200, ""});
    win.buttonReadDataPushed();
    ASSERT_TRUE(test::waitUntil([&] { return win.buttonReadData()->isEnabled(); }));
    EXPECT_EQ(win.labelStatus()->text(), QStringLiteral("No new requests!"));
    EXPECT_GT(UserDefaults::standard().objectForKey(OqrsRequests::kLastDateKey).toDateTime(), start);
}

// A window closed while its query runs: its answer reaches no one, and the
// window opened after it shows only what its own query brought.
TEST_F(ClublogWindowsTest, OqrsAnswerOfAClosedWindowIsNotTheNextWindowsAnswer)
{
    storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("-"));
    storeQso(QStringLiteral("K2CD"), 1, QStringLiteral("-"));
    UserDefaults::standard().setInteger(OqrsRequests::kAutoReadKey, 1);
    // Held, so that the queries of both windows are open at the same time.
    server.answer(QStringLiteral("getadif.php"), {200, request("K1AB", 0), true});

    auto first = std::make_unique<WinOqrsIn_Controller>(client.get());
    ASSERT_TRUE(test::waitUntil([&] { return server.heldCount() == 1; }));
    first->close();
    first.reset();
    WinOqrsIn_Controller second(client.get());
    // The count reaches 2 because the server keeps the first request in its list even after that
    // window has gone; the first release therefore takes the older one.
    ASSERT_TRUE(test::waitUntil([&] { return server.heldCount() == 2; }));

    server.releaseFirstHeld();  // the closed window's answer
    // The answer is looked up at release, so the first release used K1AB and the second will use
    // K2CD.
    server.answer(QStringLiteral("getadif.php"), {200, request("K2CD", 1), true});
    server.releaseFirstHeld();
    ASSERT_TRUE(test::waitUntil([&] {
        return second.buttonReadData()->isEnabled() && second.allQsos().size() == 1
               && second.allQsos().first().callsign == u"K2CD";
    }));
    EXPECT_EQ(second.allQsos().first().qsl, QStringLiteral("- > W"));
    EXPECT_EQ(paperLetter(QStringLiteral("K2CD")), QStringLiteral("W"));
    // The closed window's answer did not change the logbook either.
    EXPECT_EQ(paperLetter(QStringLiteral("K1AB")), QStringLiteral("-"));
}
