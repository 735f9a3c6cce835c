// The lookup client against a callbook double on 127.0.0.1: which requests go
// out, session keys, messages, lost connections, positions, HamCall.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "services/CallbookTestDoubles.h"
#include "support/TestSupport.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "reference/CountryFixture.h"
#include "services/XML_Parser.h"

using namespace tvk::services;
using tvk::test::CallbookReply;
using tvk::test::CallbookServer;
using tvk::test::RecordingDelegate;
using tvk::test::waitUntil;

namespace {

// By default the session repeats the key that SetUp stores. SessionKeys passes another session
// block to hand out a new key with the data.
QByteArray qrzAnswer(const QByteArray &callsignBody, const QByteArray &session = "<Key>QRZKEY12345</Key>")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QRZDatabase version=\"1.34\" xmlns=\"http://xmldata.qrz.com\">\n"
           "<Callsign>" + callsignBody + "</Callsign>\n<Session>" + session + "<Count>17</Count></Session>\n</QRZDatabase>\n";
}

// An answer with neither a callsign block nor a key. The same form serves for "not found", an
// expired session and a refused login; the parser has to tell them apart by the text.
QByteArray qrzError(const QByteArray &text)
{
    return "<QRZDatabase><Session><Error>" + text + "</Error></Session></QRZDatabase>";
}

// Listens to the normal and the contest notification at once. Both lists grow together, so
// names[i] tells which notification carried arrays[i].
struct PositionRecorder : QObject {
    PositionRecorder()
    {
        // The name is captured by value because the loop variable is gone when a notification
        // arrives.
        for (const QString &n : {tvk::notif::NewDxLocationSet, tvk::notif::C_NewDxLocationSet})
            tvk::platform::NotificationCenter::defaultCenter().addObserver(this, n, [this, n](const QVariant &v) {
                names << n;
                arrays << v.toList();
            });
    }
    QStringList names;
    QList<QVariantList> arrays;
};

// The parser holds a plain pointer to the delegate, so the delegate has to outlive it. Tests that
// build a second parser declare its recorder first for the same reason.
class Lookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::test::setUpCallbookAccount(CallbookService::QRZ, server.base(), "secret", "QRZKEY12345");
        parser = std::make_unique<XML_Parser>();
        parser->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The parser goes first, while the server, the delegate and its settings still exist.
        parser.reset();
        auto &d = tvk::platform::UserDefaults::standard();
        // Covers service indexes 0 to 4. The password name is cleared from the settings as well,
        // since the legacy password tests put a value there.
        for (int i = 0; i < 5; ++i) {
            const auto &info = callbookServiceInfo(CallbookService(i));
            d.removeObject(info.hostKey);
            d.removeObject(info.userNameKey);
            d.removeObject(info.passwordName);
        }
    }
    // The targets stay percent encoded, so a test can check the exact coding that went out.
    QStringList targets() const
    {
        QStringList t;
        for (const QByteArray &b : server.targets)
            t << QString::fromLatin1(b);
        return t;
    }

    // Members are destroyed in reverse order, which takes the parser down before the delegate and
    // the server.
    CallbookServer server;
    RecordingDelegate delegate;
    std::unique_ptr<XML_Parser> parser;
};

} // namespace

TEST_F(Lookup, WhatStartsNothing)
{
    server.setHandler([](const QByteArray &) { return CallbookReply{200, qrzAnswer("<call>QQ1ABC</call>")}; });
    // Two characters are too short for a lookup: no request, no answer and no message either.
    parser->parseNowWithCall("QQ", 1, QDateTime(), false);
    // This wait is meant to run out. The 400 ms give a wrongly started lookup time to show itself.
    EXPECT_FALSE(waitUntil([&] { return delegate.answerCount() + delegate.alertCount() > 0; }, 400));
    EXPECT_TRUE(server.targets.isEmpty());

    // An index out of range keeps the flags: none set, nothing sent ...
    XML_Parser fresh;
    // A new parser on which no service has been chosen; the fixture's parser has already been
    // called with index 1.
    fresh.setDelegate(&delegate);
    fresh.parseNowWithCall("QQ1ABC", 7, QDateTime(), false);
    EXPECT_FALSE(waitUntil([&] { return !server.targets.isEmpty(); }, 400));
    // ... and with QRZ set before, QRZ is asked.
    fresh.setUseQRZ(true);
    fresh.parseNowWithCall("QQ1ABC", 7, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return delegate.answerCount() == 1; }));
    // One request in total, which also proves that the two earlier calls sent nothing.
    EXPECT_EQ(targets(), QStringList({"/xml/current/?s=QRZKEY12345&callsign=QQ1ABC&agent=Tavrikon"}));
}

TEST_F(Lookup, MissingPasswordAsksForIt)
{
    // Replaces the account from SetUp by one without a password. The stored session key would do
    // for a lookup, yet the parser asks for the password and sends nothing.
    tvk::test::setUpCallbookAccount(CallbookService::QRZ, server.base(), "", "QRZKEY12345");
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), true);
    ASSERT_TRUE(waitUntil([&] { return delegate.alertCount() == 1; }));
    EXPECT_EQ(delegate.alerts[0].message, "Can't query QRZ.com:");
    EXPECT_EQ(delegate.alerts[0].informative, "Please enter user name and password into the preferences!");
    EXPECT_TRUE(server.targets.isEmpty());
}

TEST_F(Lookup, LegacyPasswordMovesToTheCredentialStore)
{
    tvk::test::setUpCallbookAccount(CallbookService::QRZ, server.base(), "", "QRZKEY12345");
    auto &d = tvk::platform::UserDefaults::standard();
    // The legacy form is the base64 text of the password in the settings file. The credential
    // store holds an empty password here, so this is the only usable one.
    d.setString("QrzPassword", QString::fromLatin1(QByteArray("old pass+1").toBase64()));
    server.setHandler([](const QByteArray &) { return CallbookReply{200, qrzAnswer("<call>QQ1ABC</call>")}; });
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return delegate.answerCount() == 1; }));
    EXPECT_EQ(tvk::test::storedSecret("QrzPassword"), "old pass+1");
    // The move is complete only when the readable copy has left the settings too.
    EXPECT_FALSE(d.hasStoredValue("QrzPassword"));
}

// A desktop without a credential service: nothing can be stored.
struct NoCredentialService : tvk::platform::CredentialStore {
    // Reports no password and clears the error, so to the caller it looks like an entry that does
    // not exist. The error pointer may be null.
    std::optional<QString> readPassword(const QString &, const QString &, QString *error) override
    {
        if (error)
            error->clear();
        return std::nullopt;
    }
    // Storing fails with a text, which is what forces the parser to keep a legacy password in
    // memory.
    bool writePassword(const QString &, const QString &, const QString &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("No credential service is available; the password was not stored.");
        return false;
    }
    bool deletePassword(const QString &, const QString &, QString *) override { return true; }
    bool isAvailable() const override { return false; }
};

TEST_F(Lookup, LegacyPasswordWithoutACredentialServiceServesThisSessionOnly)
{
    // The store is shared by the whole process, so this replaces the one that SetUp filled. The
    // stored session key is out of reach as well.
    tvk::platform::CredentialStore::setShared(std::make_unique<NoCredentialService>());
    // Puts an in-memory store back when the test ends, also when an ASSERT returns early. Without
    // it the following tests would run without any stored passwords.
    struct PutBack {
        ~PutBack() { tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>()); }
    } putBack;
    auto &d = tvk::platform::UserDefaults::standard();
    d.setString("QrzPassword", QString::fromLatin1(QByteArray("old pass+1").toBase64()));
    server.setHandler([](const QByteArray &) { return CallbookReply{200, qrzAnswer("<call>QQ1ABC</call>")}; });
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    // At least one and not exactly one: with no readable session key a login comes first, and the
    // login and the lookup can both bring an answer.
    ASSERT_TRUE(waitUntil([&] { return delegate.answerCount() >= 1; }));
    // The secret left the settings file, and the user heard of it once.
    EXPECT_FALSE(d.hasStoredValue("QrzPassword"));
    // The settings reach the disk with a delay, so the test waits for the write before it reads
    // the file itself.
    ASSERT_TRUE(d.waitUntilWritten());
    QFile file(d.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("QrzPassword"));
    ASSERT_EQ(delegate.alertCount(), 1);
    EXPECT_EQ(delegate.alerts[0].message, "The callbook password is kept for this session only");
    // The first request is the login, with the password form encoded: in "old pass+1" the space
    // becomes "+" and the plus becomes "%2B", giving "old+pass%2B1".
    EXPECT_TRUE(targets().value(0).contains("password=old+pass%2B1")) << targets().value(0).toStdString();

    // A later lookup of this run still has it, and says nothing again.
    RecordingDelegate later;
    // A second parser shares no members with the first, so the password must be kept for the whole
    // process and not inside one parser.
    XML_Parser second;
    second.setDelegate(&later);
    second.parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return later.answerCount() >= 1; }));
    EXPECT_EQ(later.alertCount(), 0);
}

// A credential service named on the bus that cannot be reached (a keyring
// that fails to start): the password kept for the session serves later lookups.
struct UnreachableCredentialService : NoCredentialService {
    // Unlike its base class this one reports an error text, and isAvailable says true. Writing
    // still fails through the inherited method, so a caller cannot rely on isAvailable alone.
    std::optional<QString> readPassword(const QString &, const QString &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files");
        return std::nullopt;
    }
    bool isAvailable() const override { return true; }
};

TEST_F(Lookup, LegacyPasswordWithAnUnreachableCredentialServiceServesLaterLookups)
{
    tvk::platform::CredentialStore::setShared(std::make_unique<UnreachableCredentialService>());
    struct PutBack {
        ~PutBack() { tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>()); }
    } putBack;
    auto &d = tvk::platform::UserDefaults::standard();
    // After the first lookup this value has left the settings, so the second parser can get it
    // only from what was kept in memory.
    d.setString("QrzPassword", QString::fromLatin1(QByteArray("kept pass").toBase64()));
    server.setHandler([](const QByteArray &) { return CallbookReply{200, qrzAnswer("<call>QQ1ABC</call>")}; });
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return delegate.answerCount() >= 1; }));

    RecordingDelegate later;
    XML_Parser second;
    second.setDelegate(&later);
    second.parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    // Waits for either outcome, so a wrong message shows up in the counts below and not as a
    // timeout.
    ASSERT_TRUE(waitUntil([&] { return later.answerCount() >= 1 || later.alertCount() >= 1; }));
    EXPECT_EQ(later.alertCount(), 0);
    EXPECT_EQ(later.answerCount(), 1);
}

TEST_F(Lookup, SessionKeys)
{
    // A key of 4 characters or fewer logs in first; the new key is stored and used.
    struct Case {
        // The key in the credential store before the lookup; expected lists every request in
        // order, the login included.
        const char *storedKey;
        QStringList expected;
    };
    // The login carries the password form encoded: "p+ss word" becomes "p%2Bss+word".
    const QString login = "/xml/current/?username=qq1user&password=p%2Bss+word&agent=Tavrikon";
    // The cases sit on both sides of the limit: 4 characters and an empty key log in first, 5
    // characters are used as they are.
    const Case cases[] = {
        {"ABCD", {login, "/xml/current/?s=NEWKEY999&callsign=QQ1ABC&agent=Tavrikon"}},
        {"", {login, "/xml/current/?s=NEWKEY999&callsign=QQ1ABC&agent=Tavrikon"}},
        {"ABCDE", {"/xml/current/?s=ABCDE&callsign=QQ1ABC&agent=Tavrikon"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedKey);
        tvk::test::setUpCallbookAccount(CallbookService::QRZ, server.base(), "p+ss word", c.storedKey);
        // The server is shared by all cases and the whole list is compared, so requests of the
        // case before have to go.
        server.targets.clear();
        RecordingDelegate rec;
        XML_Parser p;
        p.setDelegate(&rec);
        // Only a login request contains "username=", which is how the double tells the two steps
        // apart.
        server.setHandler([](const QByteArray &t) {
            if (t.contains("username="))
                return CallbookReply{200, "<QRZDatabase><Session><Key>NEWKEY999</Key><Count>3</Count>"
                                          "<SubExp>non-subscriber</SubExp></Session></QRZDatabase>"};
            return CallbookReply{200, qrzAnswer("<call>QQ1ABC</call><fname>Anna</fname>", "<Key>NEWKEY999</Key>")};
        });
        p.parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
        // The data answer comes last (a login answer brings its account rows first).
        ASSERT_TRUE(waitUntil([&] {
            // The list is read under the recorder's lock because an answer may arrive meanwhile.
            // It can still be empty, hence the check before last().
            std::lock_guard l(rec.lock);
            return !rec.answers.isEmpty() && rec.answers.last().rows.first().key == "call";
        }));
        EXPECT_EQ(targets(), c.expected);
        // Two expected requests mean that a login took place, so the new key has to be in the
        // credential store and the account rows come as an answer of their own.
        if (c.expected.size() == 2) {
            EXPECT_EQ(tvk::test::storedSecret("QRZ_SessionKey"), "NEWKEY999");
            // The login answer's own rows: the account.
            std::lock_guard l(rec.lock);
            ASSERT_EQ(rec.answers.size(), 2);
            EXPECT_EQ(rec.answers[0].rows.first().key, "My account:");
        }
        EXPECT_TRUE(p.sessionKeyIsValid());
    }
}

// The three requests are the lookup with the stored key, one login, and the lookup with the new
// key. The second "Session Timeout" must end in a message, or parser and service would go round
// for ever.
TEST_F(Lookup, ExpiredSessionLogsInOnceAgain)
{
    // A service that keeps calling fresh keys expired gets one new login, then a message.
    server.setHandler([](const QByteArray &t) {
        if (t.contains("username="))
            return CallbookReply{200, "<QRZDatabase><Session><Key>FRESHKEY1</Key></Session></QRZDatabase>"};
        return CallbookReply{200, qrzError("Session Timeout")};
    });
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return delegate.alertCount() == 1; }));
    // Allows 300 ms for a fourth request, which must not come.
    EXPECT_FALSE(waitUntil([&] { return server.targets.size() > 3; }, 300));
    EXPECT_EQ(server.targets.size(), 3);
    EXPECT_EQ(delegate.alerts[0].message, "Error 3 parsing QRZ.com:");
    EXPECT_EQ(delegate.alerts[0].informative, "Session Timeout");
}

TEST_F(Lookup, ServiceErrorsAndBrokenAnswers)
{
    // The number in the message tells the kinds apart: 3 for an error the service reports itself,
    // 2 for an answer that is not well-formed XML.
    struct Case {
        CallbookReply reply;
        const char *message;
        bool informativeEmpty;
    };
    // In the second case the call element is not closed, in the third the html element. Status 500
    // makes no difference: the body is parsed and reported like any other, not as a lost
    // connection.
    const Case cases[] = {
        {{200, qrzError("Username/password incorrect")}, "Error 3 parsing QRZ.com:", false},
        {{200, "<QRZDatabase><Callsign><call>QQ1ABC</QRZDatabase>"}, "Error 2 parsing QRZ.com:", false},
        {{500, "<html><body>oops</body>"}, "Error 2 parsing QRZ.com:", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        RecordingDelegate rec;
        XML_Parser p;
        p.setDelegate(&rec);
        server.setHandler([&](const QByteArray &) { return c.reply; });
        p.parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
        ASSERT_TRUE(waitUntil([&] { return rec.alertCount() == 1; }));
        EXPECT_EQ(rec.alerts[0].message, c.message);
        EXPECT_EQ(rec.alerts[0].informative.isEmpty(), c.informativeEmpty);
        // An error leads to a message only. An answer as well would make the receiver show or
        // store empty data.
        EXPECT_EQ(rec.answerCount(), 0);
    }
}

TEST_F(Lookup, LostConnection)
{
    // Closed without an answer, and silent past the time limit.
    const CallbookReply replies[] = {CallbookReply{200, {}, false, true}, CallbookReply{200, {}, true, false}};
    // The first reply closes the connection, the second keeps it open and silent. Both have to end
    // in the same rows.
    for (const CallbookReply &r : replies) {
        RecordingDelegate rec;
        XML_Parser p;
        // Set before the lookup, so that the silent case ends after half a second through the
        // parser's own time limit.
        p.setTransferTimeoutMs(500);
        p.setDelegate(&rec);
        server.setHandler([&](const QByteArray &) { return r; });
        p.parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
        ASSERT_TRUE(waitUntil([&] { return rec.answerCount() == 1; }));
        // The first row still names the call that was asked, so the receiver knows which lookup
        // failed. Even so callMatches is false, because no data came for that call.
        const CallbookRows expected{{"call", "QQ1ABC"}, {"Lost", "Connection"}};
        EXPECT_EQ(rec.answers[0].rows, expected);
        EXPECT_FALSE(rec.answers[0].callMatches);
    }
    // An endpoint that is not https is never asked; the lookup ends the same way.
    {
        RecordingDelegate rec;
        XML_Parser p;
        p.setDelegate(&rec);
        tvk::platform::UserDefaults::standard().setString("QrzXmlHost", "http://cb.example.invalid");
        p.parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
        ASSERT_TRUE(waitUntil([&] { return rec.answerCount() == 1; }));
        EXPECT_EQ(rec.answers[0].rows.last(), CallbookRow({"Lost", "Connection"}));
        // The host is shared through the settings; the last step below needs the local server
        // again.
        tvk::platform::UserDefaults::standard().setString("QrzXmlHost", server.base());
    }
    // A next lookup is not held up.
    server.setHandler([](const QByteArray &) { return CallbookReply{200, qrzAnswer("<call>QQ1ABC</call>")}; });
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    EXPECT_TRUE(waitUntil([&] { return delegate.answerCount() == 1; }));
}

// A lookup goes out while the one asked before still waits for its answer,
// and each answer is read with the state of the newest lookup.
TEST_F(Lookup, ASilentServiceHoldsNoLaterLookup)
{
    // Far longer than the 10 seconds waited below, so the first request cannot make way by running
    // into its time limit.
    parser->setTransferTimeoutMs(60000);
    server.setHandler([](const QByteArray &target) {
        if (target.contains("QQ1SLO"))
            return CallbookReply{200, {}, true, false};
        return CallbookReply{200, qrzAnswer("<call>QQ2ABC</call><fname>Quick</fname>")};
    });
    parser->parseNowWithCall("QQ1SLO", 1, QDateTime(), false);
    // The second lookup starts only after the first request has reached the server, so the two
    // really overlap.
    ASSERT_TRUE(waitUntil([&] { return server.targets.size() == 1; }));
    parser->parseNowWithCall("QQ2ABC", 1, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return delegate.answerCount() == 1; }, 10000));
    EXPECT_EQ(targets().last(), "/xml/current/?s=QRZKEY12345&callsign=QQ2ABC&agent=Tavrikon");
    // The match is judged against QQ2ABC, the newest call, and not against QQ1SLO, which is still
    // waiting.
    EXPECT_TRUE(delegate.answers[0].callMatches);
    EXPECT_EQ(delegate.answers[0].rows.value(1), CallbookRow({"fname", "Quick"}));
    // The parser goes while the first request still hangs.
    parser.reset();
    // The request that was still hanging must not deliver a late answer when the parser goes.
    EXPECT_EQ(delegate.answerCount(), 1);
}

// The peak memory of this process since the last reset (Linux), in bytes.
qint64 peakResidentBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmHWM:   2048 kB". Cutting 6 characters removes the label, the first
    // word left is the number, and 2048 times 1024 gives 2097152 bytes.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    // Also reached when the status file has no such line; callers take a negative value as "cannot
    // be measured".
    return -1;
}
// On Linux, writing "5" to this file sets the recorded peak back to the present resident size.
// Returns false where the file does not exist or cannot be written.
bool resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

TEST_F(Lookup, AnAnswerLargerThanAMegabyteIsRefusedWhileItArrives)
{
    // Without these two files the memory check has no meaning, so the test is skipped and does not
    // fail.
    if (!resetPeakResident() || peakResidentBytes() < 0)
        GTEST_SKIP() << "the peak memory of the process cannot be read here";
    // With an announced length the answer can be refused from its header; without one the parser
    // has to count while the data arrive. Both ways must give the same message.
    for (const bool announced : {false, true}) {
        SCOPED_TRACE(announced ? "length announced" : "length not announced");
        RecordingDelegate rec;
        XML_Parser p;
        p.setDelegate(&rec);
        CallbookReply huge;
        // 50 MB against a limit of 1 MB. The bound of 20 MB below leaves room for ordinary memory
        // use, but is broken if the answer is collected first and measured afterwards.
        huge.streamBytes = 50LL * 1024 * 1024;
        huge.announceLength = announced;
        server.setHandler([&](const QByteArray &) { return huge; });
        // Reset for each pass, otherwise the peak of the first pass would hide growth in the
        // second.
        ASSERT_TRUE(resetPeakResident());
        const qint64 before = peakResidentBytes();
        p.parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
        ASSERT_TRUE(waitUntil([&] { return rec.alertCount() + rec.answerCount() > 0; }));
        EXPECT_LT(peakResidentBytes() - before, 20LL * 1024 * 1024);
        ASSERT_EQ(rec.alertCount(), 1);
        EXPECT_EQ(rec.alerts[0].message, "Can't read the answer of QRZ.com:");
        EXPECT_EQ(rec.alerts[0].informative, "The answer is larger than 1 MB and was not read.");
        EXPECT_EQ(rec.answerCount(), 0);
    }
}

TEST_F(Lookup, QrzRetriesWithoutTheSuffix)
{
    // Says "not found" for every call and repeats the call as it stood in the request, so the
    // first reply names "QQ1ABC%2FP" and the second "QQ1ABC".
    server.setHandler([](const QByteArray &t) {
        return CallbookReply{200, qrzError("Not found: " + t.mid(t.indexOf("callsign=") + 9).split('&').first())};
    });
    parser->parseNowWithCall("QQ1ABC/P", 1, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return delegate.answerCount() == 1; }));
    EXPECT_EQ(targets(), QStringList({"/xml/current/?s=QRZKEY12345&callsign=QQ1ABC%2FP&agent=Tavrikon",
                                      "/xml/current/?s=QRZKEY12345&callsign=QQ1ABC&agent=Tavrikon"}));
    // After both tries fail there is one answer, and it names the call the user asked for, with
    // its suffix.
    EXPECT_EQ(delegate.answers[0].rows, CallbookRows({{"QQ1ABC/P", "Not Found"}}));
}

TEST_F(Lookup, PositionsForTheMaps)
{
    // The last case takes its position from the country data, so the fixture has to be in place
    // before the lookups.
    tvk::reftest::installCountryFixture();
    struct Case {
        bool contest;
        QByteArray answer;
        const char *call;
        int count;  // elements of the posted array
    };
    const Case cases[] = {
        {false, qrzAnswer("<call>QQ1ABC</call><grid>JO62</grid>"), "QQ1ABC", 3},
        {true, qrzAnswer("<call>QQ1ABC</call><grid>JO62</grid>"), "QQ1ABC", 3},
        // Nothing in the answer, nothing in the user lists: the country's centre and name.
        {false, qrzError("Not found: DL1ABC"), "DL1ABC", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        // Created before the lookup starts, because a notification posted earlier would be missed.
        PositionRecorder pos;
        RecordingDelegate rec;
        XML_Parser p;
        p.setDelegate(&rec);
        p.setIsForContest(c.contest);
        server.setHandler([&](const QByteArray &) { return CallbookReply{200, c.answer}; });
        p.parseNowWithCall(c.call, 1, QDateTime(), false);
        // The answer and the position arrive separately, so the test waits for both and assumes no
        // order.
        ASSERT_TRUE(waitUntil([&] { return rec.answerCount() == 1 && !pos.arrays.isEmpty(); }));
        EXPECT_EQ(pos.names, QStringList({c.contest ? "C_NewDxLocationSet" : "NewDxLocationSet"}));
        const QVariantList a = pos.arrays[0];
        ASSERT_EQ(a.size(), c.count);
        const QVariantMap location = a[0].toMap();
        EXPECT_TRUE(location.contains("latitude") && location.contains("longitude"));
        // Three elements are location, locator and call. Two are location and country name, the
        // form used when no locator is known.
        if (c.count == 3) {
            EXPECT_EQ(a[1].toString(), "JO62");
            EXPECT_EQ(a[2].toString(), c.call);
        } else {
            EXPECT_EQ(a[1].toString(), "Federal Republic Of Germany");
        }
    }
    // The application folder is shared by the tests; country files left there would change their
    // results.
    tvk::reftest::clearAppFolder();
}

TEST_F(Lookup, UserListRowsFollowWhenAsked)
{
    const QString folder = tvk::platform::getApplicationDirectory();
    QFile f(QDir(folder).filePath("clublog_users.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The entry has a null date of the first QSO, which must bring no row of its own in the
    // answer.
    f.write(R"({"QQ1ABC": {"oqrs": true, "firstqso": null, "locator": "JO62QM"}})");
    f.close();
    server.setHandler([](const QByteArray &) { return CallbookReply{200, qrzError("Not found: QQ1ABC")}; });
    PositionRecorder pos;
    // The last argument asks for the rows of the user lists in addition to the service's answer.
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), true);
    ASSERT_TRUE(waitUntil([&] { return delegate.answerCount() == 1 && !pos.arrays.isEmpty(); }));
    // The order is part of the check: first the service's "Not Found", then the block from the
    // user list with its heading, OQRS, the log search and the locator.
    const CallbookRows expected{{"QQ1ABC", "Not Found"},      {"Club Log:", "QQ1ABC"}, {"OQRS", "Yes"},
                                {"Search log ?", "QQ1ABC"},   {"Grid square", "JO62QM"}};
    EXPECT_EQ(delegate.answers[0].rows, expected);
    // The position falls back to the user list's locator.
    ASSERT_EQ(pos.arrays[0].size(), 3);
    EXPECT_EQ(pos.arrays[0][1].toString(), "JO62QM");
    // Removed so that later tests in this process do not find QQ1ABC in a user list.
    QFile::remove(f.fileName());
}

TEST_F(Lookup, HamCall)
{
    // No session key is given: a HamCall request carries user name and password itself, as the
    // target checked below shows.
    tvk::test::setUpCallbookAccount(CallbookService::HamCall, server.base(), "pw", "");
    // A line of 49 comma-separated fields, with the call at index 0 and the first name at index 3.
    // The empty fields and the last one bring no rows, so two rows are expected.
    QStringList f(49);
    f[0] = "QQ1ABC";
    f[3] = "Anna";
    f[48] = "x";
    server.setHandler([&](const QByteArray &t) {
        // HamCall answers in plain text, so "not found" and errors are recognised by how the text
        // begins.
        if (t.contains("callsign=QQ9ZZZ"))
            return CallbookReply{200, "NOT FOUND: QQ9ZZZ"};
        if (t.contains("callsign=QQ8ERR"))
            return CallbookReply{200, "ERROR: <p>Bad <b>login</b></p>"};
        return CallbookReply{200, f.join(',').toUtf8()};
    });
    // Three lookups are started without waiting in between; each must still end in its own answer
    // or message.
    parser->parseNowWithCall("QQ1ABC", 4, QDateTime(), false);
    parser->parseNowWithCall("QQ9ZZZ", 4, QDateTime(), false);
    parser->parseNowWithCall("QQ8ERR", 4, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return delegate.answerCount() == 2 && delegate.alertCount() == 1; }));
    EXPECT_EQ(targets().first(), "/call?username=qq1user&password=pw&rawlookupCSV=1&callsign=QQ1ABC&program=Tavrikon");
    EXPECT_EQ(delegate.answers[0].rows, CallbookRows({{"callsign", "QQ1ABC"}, {"fname", "Anna"}}));
    EXPECT_TRUE(delegate.answers[0].callMatches);
    EXPECT_EQ(delegate.answers[1].rows, CallbookRows({{"QQ9ZZZ", "Not Found"}}));
    // "Not Found" for the very call that was asked counts as a match, whereas a lost connection
    // does not.
    EXPECT_TRUE(delegate.answers[1].callMatches);
    EXPECT_EQ(delegate.alerts[0].message, "Error 1 parsing HamCall:");
    // The markup is stripped from the service's text: "<p>Bad <b>login</b></p>" is shown as "Bad
    // login".
    EXPECT_EQ(delegate.alerts[0].informative, "Bad login");
}

TEST_F(Lookup, DestroyedWhileARequestHangs)
{
    server.setHandler([](const QByteArray &) { return CallbookReply{200, {}, true, false}; });
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    // The request has to be under way before the parser is destroyed, or the test would prove
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return !server.targets.isEmpty(); }));
    QElapsedTimer t;
    t.start();
    // Destroying the parser must abort the request. If it waited for the reply, which never comes,
    // closing a window would freeze the program.
    parser.reset();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(delegate.answerCount(), 0);
}

// The program's quit waits for background jobs: a lookup the service never
// answers ends with the quit instead of holding it.
TEST_F(Lookup, TheQuitEndsARequestThatHangs)
{
    server.setHandler([](const QByteArray &) { return CallbookReply{200, {}, true, false}; });
    parser->parseNowWithCall("QQ1ABC", 1, QDateTime(), false);
    ASSERT_TRUE(waitUntil([&] { return !server.targets.isEmpty(); }));
    // Raises the quit signal by name without ending the application, which later tests still need.
    // The direct connection emits it before the queues are drained.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // True means that the background jobs ended within two seconds, although the service never
    // replied.
    EXPECT_TRUE(tvk::platform::drainQueues(std::chrono::milliseconds(2000)));
    EXPECT_EQ(delegate.answerCount(), 0);
}

TEST_F(Lookup, NewUserListIsReadAfterTheDownloadNotification)
{
    QFile f(QDir(tvk::platform::getApplicationDirectory()).filePath("clublog_users.json"));
    // Closes the file each time, so the parser finds the complete text. A failed ASSERT in here
    // leaves only the lambda, not the test.
    const auto write = [&](const QByteArray &json) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        f.close();
    };
    write(R"({"QQ1ABC": {"oqrs": false}})");
    // This first question makes the parser read the list and keep it in memory.
    EXPECT_FALSE(parser->stnUsesOqrs("QQ1ABC"));
    write(R"({"QQ1ABC": {"oqrs": true, "firstqso": "2020-01-02 03:04:05"}})");
    // The file now says true, but the parser still answers from the list it has kept.
    EXPECT_FALSE(parser->stnUsesOqrs("QQ1ABC"));
    // The notification makes the kept list invalid. The next line asks without waiting, so that
    // has to be done when post returns.
    tvk::platform::NotificationCenter::defaultCenter().post(tvk::notif::downloadableDataChanged);
    EXPECT_TRUE(parser->stnUsesOqrs("QQ1ABC"));
    EXPECT_TRUE(parser->stnUsesCl("QQ1ABC"));
    QFile::remove(f.fileName());
}
