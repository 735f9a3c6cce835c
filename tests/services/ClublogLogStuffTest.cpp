/*
 * Drives the Club Log client end to end against a local test server, a temporary logbook and a
 * fake reachability watch. A typical test stores QSOs, puts their records in the upload queue,
 * starts an upload and then waits, because requests, answers and database marks arrive
 * asynchronously. Results are read from three places: the requests the server collected, the calls
 * the recorder received, and the clublog letter and queue text in the logbook. Server address, API
 * key and account are shared settings, so they are written before each test and the first two are
 * removed after it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>

#include <thread>

#include "ClublogTestServer.h"
#include "logbook/LogbookTestSupport.h"
#include "support/TestSupport.h"

#include "adif/Adif.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "services/ClublogLogStuff.h"

using namespace tvk;
using namespace tvk::services;
using logbook::LogModel;
using logbook::QsoClass;
using platform::UserDefaults;

namespace {

// Only letters and digits, so form escaping leaves the key unchanged and the expected bodies can
// contain it as it stands.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// A host watch the test turns on and off.
struct FakeMonitor : ClublogHostMonitor {
    static inline bool reachable = true;
    static inline QList<FakeMonitor *> live;
    // Empty until start() and again after stop(), so a test has to check it before calling it by
    // hand.
    std::function<void(bool)> onChange;
    FakeMonitor() { live.append(this); }
    ~FakeMonitor() override { live.removeAll(this); }
    bool isReachable() override { return reachable; }
    void start(std::function<void(bool)> f) override { onChange = std::move(f); }
    void stop() override { onChange = nullptr; }
};

// Stands in for all five delegate roles and only stores what it is told, in order of arrival.
// Tests wait for an entry to appear and then compare it, so a test that runs several uploads
// clears the lists or counts on from the earlier entries.
struct Recorder : QObject,
                  ClublogRealTimeDelegate,
                  ClublogProgressDelegate,
                  ClublogContestDelegate,
                  ClublogOqrsDelegate,
                  ClublogLogDelegate {
    QStringList statuses;
    QList<double> values;
    QList<bool> finished;
    QStringList uploaded;
    struct Oqrs {
        QString text, error;
        // Starts at -1, which no HTTP answer can have, so a status that was never filled in cannot
        // pass for a real one.
        int status = -1;
    };
    QList<Oqrs> oqrs;
    QList<QList<ClublogSearchResult>> searches;
    QString searchedCall;
    QStringList searchErrors;

    void clublogCurrentValue(double v) override { values.append(v); }
    void clublogCurrentStatus(const QString &s) override { statuses.append(s); }
    void clublogUploadFinishedWithSuccess(bool ok) override { finished.append(ok); }
    void clublogUploadedQso(const adif::ContestAdifQso &q) override { uploaded.append(q.callsign); }
    void oqrsFinishedWithText(const QString &t, const QString &e, int s) override { oqrs.append({t, e, s}); }
    void logSearchFinished(const QList<ClublogSearchResult> &r, const QString &call) override
    {
        searches.append(r);
        searchedCall = call;
    }
    void logSearchError(const QString &t) override { searchErrors.append(t); }
};

// Gives each test its own logbook, server and recorder. Clients are locals of the test bodies, so
// they are destroyed before TearDown() runs and before the members they talk to.
class ClublogClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag is static and one test leaves it changed along the way, so it is set again
        // before every test.
        FakeMonitor::reachable = true;
        ClublogHostMonitor::setFactory([](const QString &) { return std::make_unique<FakeMonitor>(); });
        auto &d = UserDefaults::standard();
        d.setString(QStringLiteral("LogFileUrlStringSecured"), book.path);
        d.setString(ClublogLogStuff::kBaseKey, server.base());
        d.setString(ClublogLogStuff::kApiKeyKey, kKey);
        // The password holds + and & on purpose: unescaped in a form body, the first would be read
        // as a space and the second would start a new field.
        LogModel(book.path).saveClublogPrefs({{QStringLiteral("Username"), QStringLiteral("me@x.org")},
                                              {QStringLiteral("Password"), QStringLiteral("p+w&d")},
                                              {QStringLiteral("Callsign"), QStringLiteral("QQ9TVK")},
                                              {QStringLiteral("RealTime"), true}});
    }
    void TearDown() override
    {
        // Removes the fake factory, which would otherwise stay installed for tests outside this
        // fixture.
        ClublogHostMonitor::setFactory({});
        auto &d = UserDefaults::standard();
        d.removeObject(QStringLiteral("LogFileUrlStringSecured"));
        d.removeObject(ClublogLogStuff::kBaseKey);
        d.removeObject(ClublogLogStuff::kApiKeyKey);
    }

    // A stored QSO on 20 m with the given Club Log letter; answers its Club Log record.
    QString storeQso(const QString &call, int minute, const QString &letter)
    {
        // Storing does not queue: the returned record reaches the upload queue only when the test
        // passes it to enqueue(). The minute counts from 14:00, so it must lie in 0 to 59, and
        // different minutes give the QSOs a definite order in time.
        QsoClass q;
        q.callsign = call;
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("CW");
        q.qrg = 14025;
        q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(14, minute), Qt::UTC);
        q.sqlDateTime = q.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        q.clublog = letter;
        EXPECT_GT(LogModel(book.path).saveNewQSOtoLog(q), 0);
        adif::Adif writer{QStringList(), QString()};
        return writer.makeOneClublogRecord(&q);
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then runs on with an
    // unchanged queue. The tests that use a plain client call tryToUploadData() themselves
    // afterwards.
    void enqueue(const QString &text) { ASSERT_TRUE(LogModel(book.path).addRecordsForClublogUpload(text, false)); }
    QString queue() { return LogModel(book.path).getDataForClublog(); }
    QString letter(const QString &call)
    {
        // Looks the row up by call sign alone, so a test must keep a call unique in its logbook.
        return test::querySingle(book.path, QStringLiteral("select clublog from logbook where callsign='%1'").arg(call));
    }
    void reset()
    {
        // Clears both halves of the state: the QSO rows with their letters, and the queue text,
        // which is kept apart in the preferences. Clearing only one would leave a queued record
        // without its QSO, or the reverse.
        test::execSql(book.path, QStringLiteral("delete from logbook"));
        LogModel(book.path).updatePrefs(QStringLiteral("dataforclublog"), QString());
    }
    // Returns once at least n requests are in, so a surplus request does not fail here. Tests that
    // need an exact number compare the size themselves.
    bool waitRequests(int n) { return test::waitUntil([&] { return server.requests().size() >= n; }); }
    // Builds the text a real-time request should carry: everything before the first lower-case end
    // tag, then a space and the tag. "<call:4>K1AB <eor>" followed by a line break becomes
    // "<call:4>K1AB  <eor>" with two spaces and no line break. Without a tag, indexOf() gives -1
    // and left() returns the whole text.
    static QString recordBody(const QString &record) { return record.left(record.indexOf(QLatin1String("<eor>"))) + QStringLiteral(" <eor>"); }

    // Members are destroyed in reverse order, so the logbook outlives both the server and the
    // recorder.
    test::TempLogbook book;
    test::ClublogTestServer server;
    Recorder rec;
};

} // namespace

TEST_F(ClublogClientTest, OneQueuedRecordGoesAsOneRealTimeRequest)
{
    const QString a = storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("Q"));
    enqueue(a);
    // No tryToUploadData() follows: the real-time client has to find and send what was queued
    // before it was created.
    auto client = makeClublogRealTime(&rec);
    ASSERT_TRUE(waitRequests(1));
    const test::ClublogRequest &r = server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, QStringLiteral("realtime.php"));
    EXPECT_TRUE(r.headers.value("content-type").startsWith("application/x-www-form-urlencoded"));
    // Pins field order and escaping together. The dot in the address has to become %2E as well,
    // although common URL encoding leaves it alone.
    EXPECT_TRUE(r.body.startsWith("api=" + kKey.toLatin1() + "&email=me%40x%2Eorg&password=p%2Bw%26d&callsign=QQ9TVK&adif="));
    EXPECT_EQ(r.formValue(QStringLiteral("adif")), recordBody(a));
    ASSERT_TRUE(test::waitUntil([&] { return !rec.statuses.isEmpty(); }));
    EXPECT_EQ(rec.statuses.last(), QStringLiteral("Club Log: OK"));
    // The marks are stored on a job after the answer.
    EXPECT_TRUE(test::waitUntil([&] { return letter(QStringLiteral("K1AB")) == QStringLiteral("X"); }));
    // Read without another wait, so the record must be out of the queue by the time its letter
    // shows X.
    EXPECT_TRUE(queue().isEmpty());
}

// An answer of 200 or 400 settles a record: it leaves the queue and gets X, even when it was
// rejected. With the other statuses listed here the record stays queued with Q, so it can be sent
// again.
TEST_F(ClublogClientTest, RealTimeAnswerDecidesWhatLeavesTheQueue)
{
    struct Case {
        int status;
        QString text;
        bool leaves;
        QByteArray body = "no";
    };
    // In the 503 case the style block is dropped with its content, the tags vanish and white space
    // shrinks to single spaces. The line break between heading and paragraph becomes the one space
    // in "Unavailable Try", while "<b>later</b>." joins to "later." because removing a tag adds no
    // space.
    const Case cases[] = {
        {200, QStringLiteral("Club Log: no"), true},
        {400, QStringLiteral("Club Log: QSO Rejected - no"), true},
        {403, QStringLiteral("Club Log: Forbidden - no"), false},
        {500, QStringLiteral("Club Log: Internal Error - no"), false},
        {404, QStringLiteral("Club Log error: HTTP 404 - no"), false},
        {502, QStringLiteral("Club Log error: HTTP 502 - no"), false},
        // A proxy's error page reads as its words on the status line.
        {503, QStringLiteral("Club Log error: HTTP 503 - Service Unavailable Try later."), false,
         "<html><head><style>h1{font-size:90px}</style></head>\n<body><h1>Service Unavailable</h1>\n"
         "<p>Try <b>later</b>.</p></body></html>"},
    };
    // One client serves all cases in turn, so a refusal such as 403 must not keep it from sending
    // the next record.
    ClublogLogStuff client;
    client.setRealTimeDelegate(&rec);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // Without this, a record kept by the previous case would still be queued, two records
        // would wait instead of one, and letter() would find two rows for K1AB.
        reset();
        rec.statuses.clear();
        server.answer(QStringLiteral("realtime.php"), {c.status, c.body});
        enqueue(storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("Q")));
        client.tryToUploadData();
        ASSERT_TRUE(test::waitUntil([&] { return !rec.statuses.isEmpty(); }));
        EXPECT_EQ(rec.statuses.last(), c.text);
        // What leaves is marked on a job after the answer.
        EXPECT_TRUE(test::waitUntil([&] {
            // Queue and letter have to agree: empty with X, or filled with Q. A mixture of the two
            // never satisfies the wait.
            return queue().isEmpty() == c.leaves
                   && letter(QStringLiteral("K1AB")) == (c.leaves ? QStringLiteral("X") : QStringLiteral("Q"));
        })) << letter(QStringLiteral("K1AB")).toStdString();
    }
}

TEST_F(ClublogClientTest, TwoRecordsGoApartAndOnlyAnAnsweredOneLeaves)
{
    const QString a = storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("Q"));
    const QString b = storeQso(QStringLiteral("K2CD"), 1, QStringLiteral("Q"));
    enqueue(a + b);
    // The third value makes the server hold its answers until releaseHeld(), which lets the test
    // look at the state between two steps.
    server.answer(QStringLiteral("realtime.php"), {200, "OK", true});
    ClublogLogStuff client;
    // The pause before the second record leaves time to check that only the first one has been
    // marked and removed.
    client.setSecondRecordDelayMs(300);
    client.tryToUploadData();
    ASSERT_TRUE(waitRequests(1));
    EXPECT_EQ(server.requests()[0].formValue(QStringLiteral("adif")), recordBody(a));
    server.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return letter(QStringLiteral("K1AB")) == u"X"; }));
    EXPECT_EQ(letter(QStringLiteral("K2CD")), QStringLiteral("Q"));
    EXPECT_TRUE(queue().contains(QLatin1String("K2CD")));
    EXPECT_FALSE(queue().contains(QLatin1String("K1AB")));
    ASSERT_TRUE(waitRequests(2));
    // The queue is cut right after each end tag, so the line break that closed the first record
    // travels at the front of the second.
    EXPECT_EQ(server.requests()[1].formValue(QStringLiteral("adif")), QStringLiteral("\r\n") + recordBody(b));
    // The answer setting still applies to the second request, so its answer is held too and needs
    // its own release.
    server.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return letter(QStringLiteral("K2CD")) == u"X"; }));
    EXPECT_TRUE(queue().isEmpty());
}

// Two queued records go out singly, but three go to putlogs.php as one file. Only the text that
// was sent may be removed afterwards, because new records can be queued while the upload is
// running.
TEST_F(ClublogClientTest, ThreeRecordsGoAsOneFileAndLaterRecordsStay)
{
    QString text = storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("Q"));
    text += storeQso(QStringLiteral("K2CD"), 1, QStringLiteral("Q"));
    // A mixed-case end tag must still count as the end of a record, and it is sent in lower case.
    text += storeQso(QStringLiteral("K3EF"), 2, QStringLiteral("Q")).replace(QLatin1String("<eor>"), QLatin1String("<EoR>"));
    enqueue(text);
    server.answer(QStringLiteral("putlogs.php"), {200, "OK", true});
    ClublogLogStuff client;
    client.setRealTimeDelegate(&rec);
    client.tryToUploadData();
    ASSERT_TRUE(waitRequests(1));
    const test::ClublogRequest &r = server.requests().first();
    EXPECT_EQ(r.path, QStringLiteral("putlogs.php"));
    EXPECT_EQ(r.headers.value("content-type"), "multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY");
    EXPECT_TRUE(r.body.contains("name='email'\r\n\r\nme@x.org\r\n"));
    EXPECT_TRUE(r.body.contains("name='api'\r\n\r\n" + kKey.toLatin1() + "\r\n"));
    // A clear field belongs to the whole-log upload, which replaces the log. Queued records are
    // added to it, so the field must be absent.
    EXPECT_FALSE(r.body.contains("name='clear'"));
    EXPECT_TRUE(r.body.contains("K3EF"));
    EXPECT_FALSE(r.body.contains("<EoR>"));
    EXPECT_EQ(rec.statuses.value(0), QStringLiteral("Uploading ADIF file ..."));

    const QString later = storeQso(QStringLiteral("K4GH"), 3, QStringLiteral("Q"));
    // The answer is still held, so this record joins the queue in the middle of the transfer and
    // was not part of the file.
    enqueue(later);
    server.releaseHeld();
    // Letters and queue are read next without waiting, so a file upload must report this status
    // after its marks are stored. In the real-time case the marks follow the status.
    ASSERT_TRUE(test::waitUntil([&] { return rec.statuses.last() == u"Club Log: OK"; }));
    EXPECT_EQ(rec.values.last(), -2);
    for (const char *call : {"K1AB", "K2CD", "K3EF"})
        EXPECT_EQ(letter(QString::fromLatin1(call)), QStringLiteral("X")) << call;
    EXPECT_EQ(letter(QStringLiteral("K4GH")), QStringLiteral("Q"));
    // The remainder has to equal the later record character for character, so the cut must fall
    // exactly at the end of the sent text.
    EXPECT_EQ(queue(), later);
}

TEST_F(ClublogClientTest, UnreachableHostKeepsOneWatchAndSendsWhenBack)
{
    // Set before the client exists, since creating a real-time client already makes it try the
    // queue.
    FakeMonitor::reachable = false;
    QString text;
    for (int i = 0; i < 3; ++i)
        text += storeQso(QStringLiteral("K%1AB").arg(i + 1), i, QStringLiteral("Q"));
    enqueue(text);
    auto client = makeClublogRealTime(&rec);
    // Together with the attempt made on creation this gives several attempts against an
    // unreachable host, which must still share one watch.
    client->tryToUploadData();
    client->tryToUploadData();
    // The queue is read on a job; each read's answer is seen to.
    test::endBackgroundJobs();
    // Delivers the calls that the finished jobs posted to this thread. A null receiver means the
    // events of all objects are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_TRUE(test::waitUntil([&] { return client->isWatchingHost(); }));
    EXPECT_EQ(FakeMonitor::live.size(), 1);
    ASSERT_TRUE(FakeMonitor::live.first()->onChange);
    FakeMonitor::live.first()->onChange(false);  // still down: nothing
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());

    // Switched before the callback runs, so a client that asks isReachable() from inside it gets
    // the same answer as the callback's argument.
    FakeMonitor::reachable = true;
    FakeMonitor::live.first()->onChange(true);
    ASSERT_TRUE(waitRequests(1));
    EXPECT_EQ(server.requests().first().path, QStringLiteral("putlogs.php"));
    EXPECT_FALSE(client->isWatchingHost());
    // The client listens for account changes. The check is "at least one" because other objects
    // may observe the same notification.
    EXPECT_GE(platform::NotificationCenter::defaultCenter().observerCount(notif::ClublogPrefsChanged), 1);
}

TEST_F(ClublogClientTest, EmptyQueueSendsNothing)
{
    auto client = makeClublogRealTime(&rec);
    client->tryToUploadData();
    // The condition is never true, so this simply lets 200 ms of waiting pass in which a wrong
    // request could show up. The result is ignored on purpose.
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(client->isWatchingHost());
}

// The whole log goes out whatever the letters say, so both the unqueued W and the queued Q QSO are
// sent and marked X. An empty logbook ends early with a message and without a request.
TEST_F(ClublogClientTest, WholeLogUpload)
{
    ClublogLogStuff client;
    client.setProgressDelegate(&rec);
    client.performFullLogUpload();
    ASSERT_TRUE(test::waitUntil([&] { return rec.statuses.size() >= 2; }));
    EXPECT_EQ(rec.statuses, (QStringList{QStringLiteral("Preparing ADIF file ..."), QStringLiteral("No QSOs found!")}));
    EXPECT_EQ(rec.values.last(), -2);
    EXPECT_TRUE(server.requests().isEmpty());

    rec.statuses.clear();
    storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("W"));
    enqueue(storeQso(QStringLiteral("K2CD"), 1, QStringLiteral("Q")));
    server.answer(QStringLiteral("putlogs.php"), {200, "Done"});
    client.performFullLogUpload();
    ASSERT_TRUE(test::waitUntil([&] { return rec.statuses.contains(QStringLiteral("Finished: Done")); }));
    // The empty-log run sent nothing, so the first request is the one from this upload.
    const QByteArray body = server.requests().first().body;
    // Matching one unbroken stretch proves the field order callsign, clear, api as well as the
    // values.
    EXPECT_TRUE(body.contains("name='callsign'\r\n\r\nQQ9TVK\r\n--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; "
                              "name='clear'\r\n\r\n1\r\n--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name='api'"));
    EXPECT_LT(body.indexOf("K1AB"), body.indexOf("K2CD"));  // oldest first
    EXPECT_EQ(rec.statuses.value(1), QStringLiteral("Uploading ADIF file ..."));
    EXPECT_TRUE(rec.statuses.contains(QStringLiteral("Updating log database ...")));
    EXPECT_EQ(rec.values.last(), -2);
    EXPECT_EQ(letter(QStringLiteral("K1AB")), QStringLiteral("X"));
    EXPECT_EQ(letter(QStringLiteral("K2CD")), QStringLiteral("X"));
    // The queue's part leaves it on the client's mark queue.
    EXPECT_TRUE(test::waitUntil([&] { return queue().isEmpty(); }));
}

// Covers QSOs with the letter W only. Those with Q already wait in the queue, so they must be
// neither sent here nor marked, and the queue text must not change.
TEST_F(ClublogClientTest, NewQsoUploadTouchesOnlyNewQsos)
{
    storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("W"));
    const QString queued = storeQso(QStringLiteral("K2CD"), 1, QStringLiteral("Q"));
    enqueue(queued);
    ClublogLogStuff client;
    client.setProgressDelegate(&rec);

    server.answer(QStringLiteral("putlogs.php"), {403, "bad login"});
    client.performNewQsosUpload();
    ASSERT_TRUE(test::waitUntil([&] { return rec.statuses.contains(QStringLiteral("Error: bad login")); }));
    // A refused upload must leave the letter at W, or the second attempt below would find nothing
    // to send.
    EXPECT_EQ(letter(QStringLiteral("K1AB")), QStringLiteral("W"));

    server.answer(QStringLiteral("putlogs.php"), {200, "OK"});
    client.performNewQsosUpload();
    ASSERT_TRUE(test::waitUntil([&] { return rec.statuses.contains(QStringLiteral("Finished: OK")); }));
    const QByteArray body = server.requests().last().body;
    EXPECT_FALSE(body.contains("name='clear'"));
    EXPECT_TRUE(body.contains("K1AB"));
    EXPECT_FALSE(body.contains("K2CD"));
    ASSERT_TRUE(test::waitUntil([&] { return letter(QStringLiteral("K1AB")) == u"X"; }));
    EXPECT_EQ(letter(QStringLiteral("K2CD")), QStringLiteral("Q"));
    EXPECT_EQ(queue(), queued);
}

TEST_F(ClublogClientTest, FailedTransfersKeepTheQueue)
{
    struct Case {
        QString base;
        QString status;  // prefix
    };
    // The first address is refused by the client's own rule, so its full message is compared. The
    // second one fails in the network layer, whose wording can vary, so only the prefix is
    // checked.
    const Case cases[] = {
        // Plain http goes nowhere but to this machine.
        {QStringLiteral("http://clublog.example"), QStringLiteral("Club Log error: Only https addresses are used for Club Log.")},
        {QStringLiteral("http://127.0.0.1:1"), QStringLiteral("Club Log error: ")},
    };
    // Queued once for both cases: the second one has something to send only because the first
    // failure kept the record.
    enqueue(storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("Q")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        rec.statuses.clear();
        rec.values.clear();
        UserDefaults::standard().setString(ClublogLogStuff::kBaseKey, c.base);
        ClublogLogStuff client;
        client.setRealTimeDelegate(&rec);
        client.tryToUploadData();
        ASSERT_TRUE(test::waitUntil([&] { return !rec.statuses.isEmpty(); }));
        EXPECT_TRUE(rec.statuses.last().startsWith(c.status)) << rec.statuses.last().toStdString();
        EXPECT_EQ(rec.values.value(0), -2);
        EXPECT_EQ(letter(QStringLiteral("K1AB")), QStringLiteral("Q"));
        EXPECT_FALSE(queue().isEmpty());
    }
}

// Contest calls carry their account with them. The expected requests show QQ9C, not the saved
// QQ9TVK, so the saved preferences must not leak in.
TEST_F(ClublogClientTest, ContestQsosAndLogs)
{
    const QVariantMap prefs{{QStringLiteral("Username"), QStringLiteral("c@x.org")},
                            {QStringLiteral("Password"), QStringLiteral("pw")},
                            {QStringLiteral("Callsign"), QStringLiteral("QQ9C")}};
    adif::ContestAdifQso q;
    q.callsign = QStringLiteral("K1AB");
    q.band = QStringLiteral("20m");
    q.mode = QStringLiteral("CW");
    q.dateTime = QDateTime(QDate(2024, 3, 5), QTime(14, 32, 7), Qt::UTC);
    ClublogLogStuff client;
    client.setContestDelegate(&rec);

    client.uploadOneContestQso(q, prefs);
    ASSERT_TRUE(test::waitUntil([&] { return !rec.uploaded.isEmpty(); }));
    EXPECT_EQ(rec.uploaded, QStringList{QStringLiteral("K1AB")});
    EXPECT_EQ(server.requests().last().formValue(QStringLiteral("callsign")), QStringLiteral("QQ9C"));
    EXPECT_TRUE(server.requests().last().formValue(QStringLiteral("adif")).startsWith(QLatin1String("<call:4>K1AB")));

    server.answer(QStringLiteral("realtime.php"), {403, "x"});
    client.uploadOneContestQso(q, prefs);
    ASSERT_TRUE(test::waitUntil([&] { return rec.statuses.contains(QStringLiteral("Club Log: Forbidden - x")); }));
    // Still 1 from the earlier success: a QSO is reported as uploaded only when the service took
    // it.
    EXPECT_EQ(rec.uploaded.size(), 1);

    server.answer(QStringLiteral("delete.php"), {404, "nope"});
    client.deleteOneContestQso(q, prefs);
    ASSERT_TRUE(test::waitUntil([&] { return rec.statuses.contains(QStringLiteral("Club Log: Not deleted - nope")); }));
    // The deletion names the QSO by call, time and band. 2024-03-05 14:32:07 keeps its seconds and
    // is escaped throughout, with %2D for the hyphens, %20 for the space and %3A for the colons,
    // while band 20m is sent as 20.
    EXPECT_EQ(server.requests().last().body,
              "api=" + kKey.toLatin1() + "&email=c%40x%2Eorg&password=pw&callsign=QQ9C&dxcall=K1AB"
                                         "&datetime=2024%2D03%2D05%2014%3A32%3A07&bandid=20");

    // The call with empty settings must neither send nor report an end. That is why one more
    // request and exactly one finished entry are expected after both calls.
    const int before = int(server.requests().size());
    client.performContestFileUpload(QStringLiteral("<EOH>"), {}, true);  // no settings: nothing
    server.answer(QStringLiteral("putlogs.php"), {200, "fine"});
    client.performContestFileUpload(QStringLiteral("hdr<eoh>\r\n<call:4>K1AB <eor>\r\n"), prefs, true);
    ASSERT_TRUE(test::waitUntil([&] { return rec.finished.size() == 1; }));
    EXPECT_TRUE(rec.finished.last());
    EXPECT_EQ(rec.statuses.last(), QStringLiteral("CL: fine"));
    EXPECT_EQ(server.requests().size(), before + 1);
    const QByteArray body = server.requests().last().body;
    EXPECT_TRUE(body.contains("name='api'\r\n\r\n" + kKey.toLatin1() + "\r\n--0xKhTmLbOuNdArY\r\nContent-Disposition: "
                              "form-data; name='clear'\r\n\r\n1\r\n"));
    EXPECT_TRUE(body.contains("filename='Tavrikon.adi'\r\nContent-Type: application/file\r\n\r\nhdr<eoh>\r\n<call:4>K1AB <eor>\r\n\r\n"));

    // No network, and a line break in an account value: both fail and hide the progress.
    QVariantMap broken = prefs;
    // Multipart values are written without escaping, so a line break would end the value early and
    // start a new line of the form. The upload is refused before anything is sent, as the
    // unchanged request count shows.
    broken.insert(QStringLiteral("Password"), QStringLiteral("pw\r\nX-Injected: 1"));
    client.performContestFileUpload(QStringLiteral("x"), broken, false);
    ASSERT_TRUE(test::waitUntil([&] { return rec.finished.size() == 2; }));
    EXPECT_FALSE(rec.finished.last());
    EXPECT_TRUE(rec.statuses.last().startsWith(QLatin1String("Club Log error: Line breaks")));
    EXPECT_EQ(server.requests().size(), before + 1);
    // The same client goes on being used, so the address must be read anew for an upload and not
    // kept from construction.
    UserDefaults::standard().setString(ClublogLogStuff::kBaseKey, QStringLiteral("http://127.0.0.1:1"));
    client.performContestFileUpload(QStringLiteral("x"), prefs, false);
    ASSERT_TRUE(test::waitUntil([&] { return rec.finished.size() == 3; }));
    EXPECT_FALSE(rec.finished.last());
    EXPECT_EQ(rec.values.last(), -2);
}

TEST_F(ClublogClientTest, OqrsQueryWithAndWithoutStartDate)
{
    ClublogLogStuff client;
    client.setOqrsDelegate(&rec);
    server.answer(QStringLiteral("getadif.php"), {200, "<call:4>K1AB <eor>"});
    // A null date means no limits, so neither start nor end fields appear in the request.
    client.askClForOqrs(QDateTime());
    ASSERT_TRUE(test::waitUntil([&] { return rec.oqrs.size() == 1; }));
    EXPECT_EQ(server.requests().last().body, QByteArray("email=me%40x%2Eorg&password=p%2Bw%26d&call=QQ9TVK&type=dxqsl"));
    EXPECT_EQ(rec.oqrs[0].text, QStringLiteral("<call:4>K1AB <eor>"));
    // On success the error must be null and not merely empty, so a receiver can tell the two
    // apart.
    EXPECT_TRUE(rec.oqrs[0].error.isNull());
    EXPECT_EQ(rec.oqrs[0].status, 200);

    // A changed account arrives with the notification.
    platform::NotificationCenter::defaultCenter().post(
        notif::ClublogPrefsChanged, QVariantMap{{QStringLiteral("Username"), QStringLiteral("n")},
                                                {QStringLiteral("Password"), QStringLiteral("q")},
                                                {QStringLiteral("Callsign"), QStringLiteral("QQ8X")}});
    // At 23:00 UTC it is already 6 March in zones from UTC+1 eastwards. Expecting startday=5 makes
    // sure the date is not shifted to local time. Month and day are sent without leading zeros.
    client.askClForOqrs(QDateTime(QDate(2024, 3, 5), QTime(23, 0), Qt::UTC));
    ASSERT_TRUE(test::waitUntil([&] { return rec.oqrs.size() == 2; }));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(server.requests().last().body,
              QStringLiteral("email=n&password=q&call=QQ8X&type=dxqsl&startyear=2024&startmonth=3&startday=5"
                             "&endyear=%1&endmonth=%2&endday=%3")
                  .arg(today.year())
                  .arg(today.month())
                  .arg(today.day())
                  .toLatin1());
}

TEST_F(ClublogClientTest, LogSearch)
{
    ClublogLogStuff client;
    client.setLogDelegate(&rec);
    server.answer(QStringLiteral("logsearchjson.php"), {200, R"({"20":{"C":1,"P":0}})"});
    client.searchInLog(QStringLiteral("K1AB/P"), QStringLiteral("QQ9TVK"));
    ASSERT_TRUE(test::waitUntil([&] { return rec.searches.size() == 1; }));
    EXPECT_EQ(server.requests().last().method, "GET");
    // The names are easy to swap: call is the owner of the log, the second argument, and log is
    // the station looked for, the first. The slash in K1AB/P has to be escaped.
    EXPECT_EQ(server.requests().last().query, "call=QQ9TVK&log=K1AB%2FP&api=" + kKey.toLatin1());
    EXPECT_EQ(rec.searchedCall, QStringLiteral("K1AB/P"));
    ASSERT_EQ(rec.searches[0].size(), 1);
    EXPECT_EQ(rec.searches[0][0].band, QStringLiteral("20:"));

    server.answer(QStringLiteral("logsearchjson.php"), {404, "no"});
    client.searchInLog(QStringLiteral("K1AB"), QStringLiteral("QQ9TVK"));
    ASSERT_TRUE(test::waitUntil([&] { return rec.searchErrors.size() == 1; }));
    EXPECT_EQ(rec.searchErrors[0], QStringLiteral("http error: 404"));
}

// The client must notice that its delegate was destroyed and give back null instead of a dangling
// pointer. The search still goes out, and its answer then has no receiver.
TEST_F(ClublogClientTest, GoneDelegateReceivesNothing)
{
    ClublogLogStuff client;
    auto gone = std::make_unique<Recorder>();
    client.setLogDelegate(gone.get());
    gone.reset();
    EXPECT_EQ(client.logDelegate(), nullptr);
    client.searchInLog(QStringLiteral("K1AB"), QStringLiteral("QQ9TVK"));
    ASSERT_TRUE(waitRequests(1));
    // Leaves time for the answer to arrive. Nothing is compared afterwards; getting through
    // without a crash is the check.
    test::waitUntil([] { return false; }, 100);
}

TEST_F(ClublogClientTest, QueueingOnAnyThreadReachesTheRegistryClientOnly)
{
    auto client = makeClublogRealTime(&rec);
    ClublogLogStuff windowClient;  // a window's own instance never drains the queue
    const QString a = storeQso(QStringLiteral("K1AB"), 0, QStringLiteral("Q"));
    // Joining at once ends the thread before the wait begins, so the captured references stay
    // valid and the record is already stored. The true argument is what makes queueing notify the
    // uploader.
    std::thread([&] { LogModel(book.path).addRecordsForClublogUpload(a, true); }).join();
    ASSERT_TRUE(test::waitUntil([&] { return queue().isEmpty(); }));
    EXPECT_EQ(server.requests().size(), 1);
    // Here the letter is read as soon as the queue is empty, while the first test does it the
    // other way round, so both changes have to become visible together.
    EXPECT_EQ(letter(QStringLiteral("K1AB")), QStringLiteral("X"));

    // Destroying the client must also take it out of the registry, or later queueing would reach a
    // dead object.
    client.reset();
    EXPECT_EQ(logbook::LogAnswerServices::clubLogUploader(), nullptr);
    enqueue(storeQso(QStringLiteral("K2CD"), 1, QStringLiteral("Q")));
    // Created with a record already waiting, yet it must not send, unlike a client from
    // makeClublogRealTime().
    ClublogLogStuff another;
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(server.requests().size(), 1);
}
