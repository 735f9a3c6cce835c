// The fldigi link against an XML-RPC server on 127.0.0.1 that answers as
// fldigi does.
#include <gtest/gtest.h>

#include "FakeXmlRpcServer.h"
#include "NetworkTestSupport.h"
#include "network/Fldigi.h"
#include "platform/NotificationNames.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::waitUntil;

namespace {

// Every posting of some notifications, in order.
struct PostedValues {
    // The observers are registered under owner and hold this, so the struct must stay in place; a
    // QObject member rules out copying. Build it before the link, or postings from the link's
    // constructor are missed.
    QObject owner;
    QList<QPair<QString, QVariant>> posted;
    explicit PostedValues(const QStringList &names)
    {
        for (const QString &n : names)
            platform::NotificationCenter::defaultCenter().addObserver(&owner, n, [this, n](const QVariant &v) {
                posted << qMakePair(n, v);
            });
    }
    // Keeps repeats, so comparing with a list also checks how often something was posted:
    // QVariantList{1} means once, with the value 1.
    QVariantList of(const QString &name) const
    {
        QVariantList out;
        for (const auto &p : posted)
            if (p.first == name)
                out << p.second;
        return out;
    }
};

class FldigiTest : public ::testing::Test {
protected:
    // The roles are the setting keys of the switches. Call this before building a link, which
    // takes its host, port and intervals from the settings; an empty list stores the address and
    // interval only.
    void useFldigi(std::initializer_list<const char *> roles)
    {
        for (const char *r : roles)
            settings.set(r, true);
        settings.set("FldigiHost", "127.0.0.1");
        settings.set("FldigiPort", QString::number(server.port()));
        settings.set("FldigiPollInterval", 100);
    }
    // Calls of these methods only, as "method param".
    QStringList sent(const QStringList &methods) const
    {
        // The link also polls on its own, so a test filters the recorded calls down to the ones it
        // means.
        QStringList out;
        for (const QString &c : server.callTexts())
            if (methods.contains(c.section(' ', 0, 0)))
                out << c;
        return out;
    }
    test::ScopedSettings settings;
    test::FakeXmlRpcServer server;
};

// Both sidebands become SSB, the reversed CWR and RTTYR lose their R, WFM becomes FM, and a name
// such as PKTUSB passes unchanged.
TEST(FldigiModes, fldigiNamesBecomeLogbookModes)
{
    const QPair<const char *, const char *> cases[] = {
        {"USB", "SSB"}, {"LSB", "SSB"}, {"CWR", "CW"}, {"CW", "CW"}, {"RTTYR", "RTTY"},
        {"WFM", "FM"},  {"FM", "FM"},   {"PKTUSB", "PKTUSB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fldigi::logbookMode(c.first), c.second) << c.first;
}

TEST_F(FldigiTest, pollIntervalFromTheSettingWithAFloor)
{
    useFldigi({"UseFldigiForCat"});
    for (const auto &[stored, ms] : {std::pair{50, 100}, {1000, 1000}, {250, 250}}) {
        settings.set("FldigiPollInterval", stored);
        Fldigi link;
        EXPECT_EQ(link.currentPollMs(), ms) << stored;
    }
}

TEST_F(FldigiTest, sourceReportsFrequencyModeAndAvailabilityOnce)
{
    useFldigi({"UseFldigiForCat"});
    // A poll without an answer since the last one reports fldigi gone: a
    // second between polls keeps a busy machine from looking like that.
    settings.set("FldigiPollInterval", 1000);
    // fldigi answers in Hz and the notification carries kHz: 14074000 becomes 14074.0.
    server.answer("main.get_frequency", "<value><double>14074000.000000</double></value>");
    server.answer("rig.get_mode", "<value>USB</value>");
    PostedValues posted({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::TrxIsAvailableNotif});
    Fldigi link;
    // Three mode postings mean several answered polls, so the single availability posting below
    // shows that it isn't repeated with each poll.
    ASSERT_TRUE(waitUntil([&] { return posted.of(notif::NewModeFromTrx).size() >= 3; }));
    EXPECT_EQ(posted.of(notif::NewFrequencyFromTrx).value(0).toDouble(), 14074.0);
    EXPECT_EQ(posted.of(notif::NewModeFromTrx).value(0).toString(), "SSB");
    EXPECT_EQ(posted.of(notif::TrxIsAvailableNotif), QVariantList{1});
}

TEST_F(FldigiTest, aSilentFldigiIsReportedOnceAndPolledEveryTenSecondsUntilItAnswers)
{
    useFldigi({"UseFldigiForCat", "UseForFldigiPtt"});
    // Kept, because serverPort() gives 0 once the server is closed, and the second server must
    // come up on the port the link already knows.
    const quint16 port = server.port();
    server.close();
    PostedValues posted({notif::TrxIsAvailableNotif});
    Fldigi link;
    ASSERT_TRUE(waitUntil([&] { return link.searchModus(); }));
    test::settle(300);
    EXPECT_EQ(posted.of(notif::TrxIsAvailableNotif), QVariantList{0});
    EXPECT_EQ(link.currentPollMs(), Fldigi::kSearchIntervalMs);
    EXPECT_EQ(link.currentPttPollMs(), Fldigi::kSearchIntervalMs);

    // fldigi is back on its port: the next answer ends the search.
    QTcpServer back;
    ASSERT_TRUE(back.listen(QHostAddress::LocalHost, port));
    // Gives the same answer to every request, whatever the method: the search ends on an answer as
    // such, not on a sensible value.
    QObject::connect(&back, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = back.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            const QByteArray body = test::FakeXmlRpcServer::response("<value>CW</value>");
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        });
    });
    // Both timers now run at the search interval, so the polls are made by hand instead of waiting
    // that long.
    link.pollNow();
    link.sendDataNow();
    ASSERT_TRUE(waitUntil([&] { return !link.searchModus(); }));
    EXPECT_EQ(posted.of(notif::TrxIsAvailableNotif), (QVariantList{0, 1}));
    EXPECT_EQ(link.currentPollMs(), 100);
    EXPECT_EQ(link.currentPttPollMs(), Fldigi::kPttIntervalMs);
}

TEST_F(FldigiTest, tuningToASpotSetsFrequencyAndModeInTheChosenOrder)
{
    useFldigi({"UseFldigiForCat"});
    // xMode 3 leaves the sideband to the frequency: LSB at 7100 and 12999 kHz, USB at 14200. 2 is
    // RTTY, 1 is CW, and 0 sends no mode at all. Frequencies go out in Hz, so 7100 becomes
    // 7100000.000000.
    const struct {
        double kHz;
        qint64 xMode;
        bool modeFirst;
        QStringList expected;
    } cases[] = {
        {7100, 3, false, {"main.set_frequency 7100000.000000", "rig.set_mode LSB"}},
        {14200, 3, false, {"main.set_frequency 14200000.000000", "rig.set_mode USB"}},
        {12999, 3, true, {"rig.set_mode LSB", "main.set_frequency 12999000.000000"}},
        {14080, 2, false, {"main.set_frequency 14080000.000000", "rig.set_mode RTTY"}},
        {7010, 1, true, {"rig.set_mode CW", "main.set_frequency 7010000.000000"}},
        {3600, 0, false, {"main.set_frequency 3600000.000000"}},
    };
    for (const auto &c : cases) {
        settings.set("FldigiSetModeFirstIndex", c.modeFirst ? 1 : 0);
        // Each case has its own link, gone at the end of the pass; two of them would both answer
        // SetTrx. It is built after the setting is stored, so it starts with the order of this
        // case.
        Fldigi link;
        server.calls.clear();
        common::OneDxSpotClass spot;
        spot.qrg = c.kHz;
        spot.xMode = c.xMode;
        platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
        const QStringList methods{"main.set_frequency", "rig.set_mode"};
        ASSERT_TRUE(waitUntil([&] { return sent(methods).size() == c.expected.size(); })) << c.kHz;
        EXPECT_EQ(sent(methods), c.expected) << c.kHz;
    }
}

TEST_F(FldigiTest, abortSendsAbortThenClear)
{
    useFldigi({"UseFldigiForCat"});
    Fldigi link;
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    const QStringList methods{"main.abort", "text.clear_tx"};
    ASSERT_TRUE(waitUntil([&] { return sent(methods).size() == 2; }));
    EXPECT_EQ(sent(methods), methods);
}

TEST_F(FldigiTest, followerPassesOnRealFrequenciesAndModesOnceASecond)
{
    useFldigi({"SendTrxDataToFldigi"});
    Fldigi link;
    auto &c = platform::NotificationCenter::defaultCenter();
    // 1000.9 still counts as too low, and the mode "U" is not passed on either, so the first
    // sendTrxData() sends nothing. Had it sent something, the exact comparison at the end would
    // show it.
    c.post(notif::NewFrequencyFromTrx, 1000.9);  // 1000 kHz and below stay
    c.post(notif::NewModeFromTrxForFldigi, "U");
    link.sendTrxData();
    c.post(notif::NewFrequencyFromTrx, 7074.0);
    c.post(notif::NewFrequencyFromTrx, 7074.5);  // only the latest goes
    c.post(notif::NewModeFromTrxForFldigi, "PKTUSB");
    link.sendTrxData();
    const QStringList methods{"rig.set_frequency", "rig.set_mode"};
    ASSERT_TRUE(waitUntil([&] { return sent(methods).size() == 2; }));
    // Waits a little longer, so that a call too many, such as one for 7074.0, would be caught.
    test::settle(100);
    EXPECT_EQ(sent(methods), QStringList({"rig.set_frequency 7074500.000000", "rig.set_mode PKTUSB"}));
}

TEST_F(FldigiTest, asSourceAndFollowerWhatFldigiReportedIsNotSentBack)
{
    useFldigi({"UseFldigiForCat", "SendTrxDataToFldigi"});
    server.answer("main.get_frequency", "<value><double>10136000</double></value>");
    server.answer("rig.get_mode", "<value>USB</value>");
    PostedValues posted({notif::NewFrequencyFromTrx});
    Fldigi link;
    // The source role posts 10136 kHz under the same notification the follower role listens to.
    // Unless the link tells its own report from another radio's, it would send fldigi its own
    // frequency back.
    ASSERT_TRUE(waitUntil([&] { return !posted.of(notif::NewFrequencyFromTrx).isEmpty(); }));
    link.sendTrxData();
    test::settle(200);
    EXPECT_TRUE(sent({"rig.set_frequency"}).isEmpty());
    // Another radio moving is still passed on.
    platform::NotificationCenter::defaultCenter().post(notif::NewFrequencyFromTrx, 3573.0);
    link.sendTrxData();
    ASSERT_TRUE(waitUntil([&] { return sent({"rig.set_frequency"}).size() == 1; }));
    EXPECT_EQ(sent({"rig.set_frequency"}).value(0), "rig.set_frequency 3573000.000000");
}

// fldigi's transmit state keys the radio; whichever way fldigi goes while it
// transmits (back to receive, killed, hung past the call's time-out, no
// longer followed, the link gone), the radio is unkeyed.
TEST_F(FldigiTest, transmitStateOfFldigiKeysTheRadioUntilFldigiGoes)
{
    using Fake = test::FakeXmlRpcServer;
    const struct {
        const char *name;
        std::function<void(Fake &, test::ScopedSettings &, std::unique_ptr<Fldigi> &)> goes;
    } cases[] = {
        {"back to receive", [](Fake &f, auto &, auto &) { f.answer("main.get_trx_status", "<value>rx</value>"); }},
        {"killed", [](Fake &f, auto &, auto &) { f.kill(); }},
        {"hung", [](Fake &f, auto &, auto &) { f.hang("main.get_trx_status"); }},
        {"no longer followed",
         [](Fake &, test::ScopedSettings &s, auto &) {
             s.set("UseForFldigiPtt", false);
             platform::NotificationCenter::defaultCenter().post(notif::FldigiHasChanged);
         }},
        {"link gone", [](Fake &, auto &, std::unique_ptr<Fldigi> &link) { link.reset(); }},
    };
    for (const auto &c : cases) {
        // A fresh server for each case, as one killed or hanging is of no use to the next. The
        // switch is set again because an earlier case turns it off.
        Fake fldigi;
        settings.set("UseForFldigiPtt", true);
        settings.set("FldigiHost", "127.0.0.1");
        settings.set("FldigiPort", QString::number(fldigi.port()));
        PostedValues posted({notif::SwitchPtt});
        fldigi.answer("main.get_trx_status", "<value>tune</value>");
        auto link = std::make_unique<Fldigi>();
        // The link must have keyed the radio first; otherwise there would be nothing to release
        // and the 1 would be missing from the postings.
        ASSERT_TRUE(waitUntil([&] { return link->keysTheRadio(); })) << c.name;
        c.goes(fldigi, settings, link);
        // A hung fldigi is given up at the call's time-out.
        EXPECT_TRUE(waitUntil([&] { return posted.of(notif::SwitchPtt) == (QVariantList{1, 0}); },
                              SimpleXMLRPC::kTimeoutMs + 20000))
            << c.name;
        EXPECT_TRUE(!link || !link->keysTheRadio()) << c.name;
    }
}

TEST_F(FldigiTest, missingHostOrPortLeavesEveryRoleQuiet)
{
    settings.set("UseFldigiForCat", true);
    settings.set("UseForFldigiPtt", true);
    // The host is not empty, yet "fl" is not accepted as one: no URL results, both poll intervals
    // are 0, and the CAT role reports the radio unavailable. Nothing is waited for, so all this
    // must be done once the constructor returns.
    settings.set("FldigiHost", "fl");
    settings.set("FldigiPort", "7362");
    PostedValues posted({notif::TrxIsAvailableNotif});
    Fldigi link;
    EXPECT_TRUE(link.rpcUrl().isEmpty());
    EXPECT_EQ(link.currentPollMs(), 0);
    EXPECT_EQ(link.currentPttPollMs(), 0);
    EXPECT_EQ(posted.of(notif::TrxIsAvailableNotif), QVariantList{0});
}

struct RecordingContestWindow : FldigiContestDelegate {
    QStringList received, sentTexts;
    // Returned by newTextRcvd(); true asks the link for the fast poll interval.
    bool wantFast = true;
    bool newTextRcvd(const QString &t) override
    {
        received << t;
        return wantFast;
    }
    void newTextSent(const QString &t) override { sentTexts << t; }
};

TEST_F(FldigiTest, contestTextArrivesAndSpeedsUpPolling)
{
    settings.set("C_RttyInterface", 1);
    useFldigi({});
    server.answer("rx.get_data", "<value><base64>Q1EgVEVTVA==</base64></value>");
    server.answer("tx.get_data", "<value>DE ME</value>");
    RecordingContestWindow window;
    Fldigi link;
    link.setContestDelegate(&window);
    EXPECT_EQ(link.currentContestPollMs(), Fldigi::kContestSlowMs);
    link.pollForContest();
    // Only the sent text is waited for, so the received text has to be in by then. It comes as
    // base64 and is decoded to CQ TEST, while the sent text comes plain.
    ASSERT_TRUE(waitUntil([&] { return !window.sentTexts.isEmpty(); }));
    EXPECT_EQ(window.received.value(0), "CQ TEST");
    EXPECT_EQ(window.sentTexts.value(0), "DE ME");
    EXPECT_EQ(link.currentContestPollMs(), Fldigi::kContestFastMs);
}

} // namespace
