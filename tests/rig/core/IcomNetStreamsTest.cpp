// The Icom network link on UDP against the fake network radio on 127.0.0.1:
// handshake, login, token renewal, the streams, loss and retransmission, the
// radio falling silent, and the controller's link 5 end to end.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <QFile>

#include <mutex>

#include "RigTestSupport.h"
#include "common/OneDxSpotClass.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationNames.h"
#include "rig/core/icomnet/ControlStream.h"
#include "rig/core/icomnet/IcomNetLink.h"
#include "support/TestSupport.h"
#include "rig/core/icomnet/IcomNetAudioRoad.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeIcomNetRadio.h"

using namespace tvk;
using namespace tvk::rig::icomnet;
using test::FakeIcomNetRadio;

namespace {

// The table's raw text for the fake radio, which encodes with its own reading of it, so an error
// in the program's parser cannot hide on both sides. The text is empty if the resource cannot be
// opened.
QByteArray icomNetTestTable()
{
    QFile f(QStringLiteral(":/icom-network-credential-table.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records what the stream reports. Only the audio list is guarded by the lock; the other fields
// are written and read without it, so their callbacks have to come on the test's own thread.
struct IcomNetRecorder : ControlStreamDelegate {
    std::mutex lock;
    QByteArray civ;
    QStringList reports;
    QStringList failures;
    QList<AudioChannels> audio;
    void newDataFromTrx(const QByteArray &b) override { civ += b; }
    void newAudioDataFromTrx(const QByteArray &a, const QByteArray &b, bool is8) override
    {
        std::lock_guard g(lock);
        audio.push_back({a, b, is8});
    }
    void streamIsConnected(const QString &name, bool up) override
    {
        // Reports become "Control:1" for up and "Serial:0" for down, the form that the tests
        // search for. Repeated reports are all kept, in order.
        reports << name + (up ? QStringLiteral(":1") : QStringLiteral(":0"));
    }
    void loginFailed(const QString &reason) override { failures << reason; }
    int audioCount()
    {
        std::lock_guard g(lock);
        return int(audio.size());
    }
};

// Time is virtual but the datagrams are real: timers move only with clock.advance(), packets only
// when the event loop turns. The members are ordered so that stream and controller are destroyed
// before the recorder, the radio and the clock they use.
class IcomNetTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        // One hour between polls keeps the serial port search out of these tests, whose longest
        // runs cover a few minutes of virtual time.
        ports.setPollInterval(3'600'000);
        // Port 0 lets the system pick free local ports for links that the controller creates.
        // makeStream() does the same for the streams built directly.
        IcomNetLink::setLocalPortsForTests({0, 0, 0});
        makeRadio(QStringLiteral("secret"));
    }
    void TearDown() override
    {
        // Stream and controller go first, while the radio, the clock and the base fixture they
        // work with still exist.
        stream.reset();
        controller.reset();
        // The setting is static and would otherwise carry over into later tests.
        IcomNetLink::setLocalPortsForTests({});
        RigTest::TearDown();
    }
    void makeRadio(const QString &password)
    {
        // Replaces the radio with a fresh one: counters, logs and switches start anew and the
        // ports may differ. Code that needs a port has to ask for it after this call.
        radio = std::make_unique<FakeIcomNetRadio>(civ, QStringLiteral("op"), password, icomNetTestTable());
        ASSERT_TRUE(radio->listen());
    }
    std::unique_ptr<ControlStream> makeStream(const QString &user = QStringLiteral("op"),
                                              const QString &password = QStringLiteral("secret"))
    {
        // The ports are read from the radio at this moment, so the stream belongs to the radio
        // present now. It is created but not started.
        auto s = std::make_unique<ControlStream>(rec, clock, QStringLiteral("127.0.0.1"),
                                                 radio->port(FakeIcomNetRadio::Control),
                                                 radio->port(FakeIcomNetRadio::Serial),
                                                 radio->port(FakeIcomNetRadio::Audio), user, password);
        s->setLocalPorts({0, 0, 0});
        return s;
    }
    // Advances the clock in `stepMs` steps, letting datagrams pass between them.
    bool runUntil(const std::function<bool()> &done, int maxMs, int stepMs = 10)
    {
        // The condition is checked before each step, so one that already holds costs no time, and
        // once more after the last step. Small steps give the packets more turns of the event loop
        // per virtual second.
        for (int t = 0; t < maxMs; t += stepMs) {
            if (done())
                return true;
            clock.advance(stepMs);
            test::settleEvents(3);
        }
        return done();
    }
    // A condition that is never true uses up the whole time. With the default step, run(3000)
    // makes 30 advances of 100 ms.
    void run(int ms, int stepMs = 100) { runUntil([] { return false; }, ms, stepMs); }
    // Radio 1 an IC-7300 on the fake network radio, its controller set up
    // as the program sets it up (the settings a user's choice writes).
    void startController(const QVariantMap &more = {})
    {
        // The password has to be in the store before setup(), because the link takes it from there
        // and not from the settings below.
        platform::CredentialStore::shared().writePassword("IcomServer", "TrxIcomServerPassword", "secret");
        QVariantMap settings{{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 5},
                             {"IcomAddress", 0x94}, {"TrxIcomServerHost", "127.0.0.1"}, {"TrxIcomServerUserName", "op"},
                             {"TrxIcomServeControlPort", radio->port(FakeIcomNetRadio::Control)},
                             {"TrxIcomServeSerialPort", radio->port(FakeIcomNetRadio::Serial)},
                             {"TrxIcomServeAudioPort", radio->port(FakeIcomNetRadio::Audio)}};
        // Inserting replaces an entry with the same key, so the caller's values win over the
        // defaults above.
        for (auto it = more.begin(); it != more.end(); ++it)
            settings.insert(it.key(), it.value());
        setRadio(1, settings);
        controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
    }
    void connectStream()
    {
        stream = makeStream();
        ASSERT_TRUE(stream->start());
        // Waits for the serial stream because it comes up only after login, token and connection
        // request; after this CI-V can flow. A failed assertion leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(runUntil([&] { return rec.reports.contains("Serial:1"); }, 3000)) << rec.reports.join(' ').toStdString();
    }
    static int countOf(const QList<QByteArray> &list, int size, quint16 type)
    {
        int n = 0;
        // The size is compared first, so the type is read only from packets of the wanted length.
        // Each match adds 1.
        for (const QByteArray &d : list)
            n += d.size() == size && readU16LE(d, 4) == type;
        return n;
    }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    test::FakeCivRadio civ;
    std::unique_ptr<FakeIcomNetRadio> radio;
    IcomNetRecorder rec;
    std::unique_ptr<ControlStream> stream;
    std::unique_ptr<rig::TrcvrMaster> controller;
};

quint32 icomNetBE32(const QByteArray &d, int at)
{
    // Each byte is made unsigned before shifting; a plain char of 0x80 or more could be negative
    // and spoil the higher bits. The connection request holds its ports in this order, unlike the
    // packet head that readU16LE reads.
    return quint32(quint8(d[at])) << 24 | quint32(quint8(d[at + 1])) << 16 | quint32(quint8(d[at + 2])) << 8
        | quint8(d[at + 3]);
}

} // namespace

TEST_F(IcomNetTest, logsInGetsTheTokenAndCarriesCivBothWays)
{
    // The log has to exist before connecting, since it only holds what is posted while it listens.
    rigtest::NotificationLog log({notif::WriteDebug});
    connectStream();
    EXPECT_EQ(radio->refusedLogins, 0);
    EXPECT_EQ(radio->lastLogin.mid(64, 16), radio->encode("op")) << "the radio's own reading of the table";
    EXPECT_EQ(radio->lastLogin.mid(80, 16), radio->encode("secret"));
    // Our id: the last two octets of the address that routes to the radio, then the port.
    EXPECT_TRUE(log.values(notif::WriteDebug).contains(QVariant("[Control] My ip address: 127.0.0.1")));
    EXPECT_EQ(radio->lastLogin.mid(8, 4).toHex(), (QByteArray::fromHex("0001") + QByteArray(1, char(radio->port(FakeIcomNetRadio::Control) >> 8))
                                                   + QByteArray(1, char(radio->port(FakeIcomNetRadio::Control) & 0xFF))).toHex());
    // The token exchange starts with code 2 and then code 5, the one that later renewals repeat.
    // Code 1 at the end of this test gives the token back.
    EXPECT_EQ(radio->tokenCodes.mid(0, 2), (QList<int>{2, 5}));
    const QByteArray req = radio->lastConnectionRequest;
    ASSERT_EQ(req.size(), 144);
    // The request returns what the radio handed out before: its token at byte 26 and its reply id
    // at byte 32.
    EXPECT_EQ(req.mid(26, 6), radio->token);
    EXPECT_EQ(req.mid(32, 16), QByteArray("a8-reply-id-0123"));
    EXPECT_EQ(quint8(req[114]), 0x04) << "16-bit receive audio";
    EXPECT_EQ(icomNetBE32(req, 124), radio->port(FakeIcomNetRadio::Serial));
    EXPECT_EQ(icomNetBE32(req, 128), radio->port(FakeIcomNetRadio::Audio));
    EXPECT_EQ(icomNetBE32(req, 132), 200u);
    EXPECT_TRUE(rec.reports.contains("Control:1"));
    EXPECT_TRUE(radio->civOpen);

    civ.freqA = 7010.0;
    // Asks for the frequency. The answer has the two addresses swapped, e0 94 instead of 94 e0,
    // followed by the command 03 and five BCD bytes.
    stream->sendDataToTrx(QByteArray::fromHex("fefe94e003fd"));
    const QByteArray answer = QByteArray::fromHex("fefee09403") + test::FakeCivRadio::bcd(7010.0, 5) + QByteArray::fromHex("fd");
    EXPECT_TRUE(runUntil([&] { return rec.civ.contains(answer); }, 1000)) << rec.civ.toHex(' ').toStdString();

    stream->disconnectRadio();
    // The clock is not advanced here: the disconnect packet has to leave without waiting for a
    // timer.
    EXPECT_TRUE(test::waitUntil([&] { return radio->log[FakeIcomNetRadio::Control].disconnects == 1; }));
    EXPECT_TRUE(radio->tokenCodes.contains(1)) << "the token is given back";
    EXPECT_FALSE(radio->civOpen) << "the CI-V channel was closed";
}

TEST_F(IcomNetTest, refusedOrImpossibleLoginsSayWhyAndGoNoFurther)
{
    rigtest::NotificationLog log({notif::WriteDebug});
    stream = makeStream("op", "wrong");
    ASSERT_TRUE(stream->start());
    ASSERT_TRUE(runUntil([&] { return !rec.failures.isEmpty(); }, 2000));
    EXPECT_EQ(rec.failures, QStringList{"invalid user name or password"});
    EXPECT_TRUE(log.values(notif::WriteDebug).contains(QVariant("[Control] Invalid username/password")));
    // Three more seconds show that the refusal is final: no token request, no connection request
    // and no report of a connected control stream.
    run(3000);
    EXPECT_TRUE(radio->tokenCodes.isEmpty());
    EXPECT_TRUE(radio->lastConnectionRequest.isEmpty());
    EXPECT_FALSE(rec.reports.contains("Control:1"));

    // Seventeen characters do not fit: no login at all rather than a cut one.
    rec.failures.clear();
    // The first stream still exists, so an unchanged count at the end shows that neither it nor
    // the refused one sends anything.
    const int heard = int(radio->log[FakeIcomNetRadio::Control].received.size());
    auto tooLong = makeStream("op", "seventeen-chars!!");
    // The failure is known before any packet is sent: start() returns false and the reason has
    // already been reported.
    EXPECT_FALSE(tooLong->start());
    ASSERT_EQ(rec.failures.size(), 1);
    EXPECT_TRUE(rec.failures[0].startsWith("password longer than 16")) << rec.failures[0].toStdString();
    run(500);
    EXPECT_EQ(radio->log[FakeIcomNetRadio::Control].received.size(), heard);
}

TEST_F(IcomNetTest, handshakeGivesUpAfterTwentyOneUnansweredCalls)
{
    struct Case {
        const char *name;
        bool silent;      // no I-am-here: the calling phase runs away
        quint16 call;     // the packet repeated
        const char *line;
    };
    const Case cases[] = {
        {"no I-am-here", true, kTypeAreYouThere, "[Control] Timer Start runaway"},
        {"no ready answer", false, kTypeAreYouReady, "[Control] Timer Pkt6 runaway"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new radio for each case, so that its packet counts start at zero. Its switches have to
        // be set after this and before the stream starts.
        makeRadio(QStringLiteral("secret"));
        rec.reports.clear();
        rigtest::NotificationLog log({notif::WriteDebug});
        radio->silent = c.silent;
        // Refusing the ready answer matters only in the second case; with a silent radio the
        // handshake never gets that far.
        radio->answerReady = false;
        stream = makeStream();
        ASSERT_TRUE(stream->start());
        // At about two calls a second, twenty are out after 9.8 s. In the next 0.6 s the limit is
        // reached: no further call goes out, but one disconnect packet does.
        run(9800);
        // A reference to the radio's live list, so the counts after the second run include the
        // packets that arrived in between.
        const auto &heard = radio->log[FakeIcomNetRadio::Control].received;
        EXPECT_EQ(countOf(heard, 16, c.call), 20);
        EXPECT_EQ(countOf(heard, 16, kTypeDisconnect), 0);
        run(600);
        EXPECT_EQ(countOf(heard, 16, c.call), 20);
        EXPECT_EQ(countOf(heard, 16, kTypeDisconnect), 1);
        EXPECT_TRUE(log.values(notif::WriteDebug).contains(QVariant(c.line)));
        EXPECT_TRUE(rec.reports.contains("Control:0"));
    }
}

TEST_F(IcomNetTest, tokenIsRenewedEveryMinuteAndAnUnansweredRenewalEndsTheLink)
{
    rigtest::NotificationLog log({notif::WriteDebug});
    connectStream();
    // Code 5 is also sent while connecting, so renewals are counted from here on.
    const int requests = radio->tokenCodes.count(5);
    run(61000, 200);
    EXPECT_EQ(radio->tokenCodes.count(5), requests + 1) << "renewed once, answered at once";
    EXPECT_FALSE(rec.reports.contains("Control:0"));

    radio->answerRenewals = false;
    // The next renewal falls due within this minute. Nine seconds later the tries are still going
    // on, and after three more the link has given up.
    run(60000, 200);
    run(9000, 100);
    EXPECT_FALSE(log.values(notif::WriteDebug).contains(QVariant("[Control] ReAuth time out")));
    run(3000, 100);
    EXPECT_TRUE(log.values(notif::WriteDebug).contains(QVariant("[Control] ReAuth time out")));
    EXPECT_EQ(radio->tokenCodes.count(5), requests + 1 + 11) << "eleven tries, one a second";
    EXPECT_TRUE(rec.reports.contains("Control:0"));
    EXPECT_TRUE(stream->isEnded());
}

// A radio that refuses the streams at first (another client holds them)
// grants them to the request that follows a renewal; the pings start then,
// and the time before them is no silence of the radio.
TEST_F(IcomNetTest, streamsGrantedOnlyAtARenewalStayUp)
{
    // Has to be set before the start, as the streams are asked for right after the login.
    radio->grantStreams = false;
    stream = makeStream();
    ASSERT_TRUE(stream->start());
    ASSERT_TRUE(runUntil([&] { return radio->tokenCodes.contains(5); }, 3000));
    // Twenty seconds without streams is longer than the fifteen after which a radio counts as
    // silent, so that time must not be held against it.
    run(20000, 200);
    EXPECT_FALSE(rec.reports.contains("Serial:1")) << "refused";
    radio->grantStreams = true;
    // Together with the 20 s before, up to 65 s pass, enough to reach the renewal after one minute
    // and the new request that follows it.
    ASSERT_TRUE(runUntil([&] { return rec.reports.contains("Serial:1"); }, 45000, 200)) << rec.reports.join(' ').toStdString();
    // Again longer than the silence limit: if the time before the grant were counted as silence,
    // the control stream would be down by now.
    run(20000, 200);
    EXPECT_FALSE(rec.reports.contains("Control:0")) << rec.reports.join(' ').toStdString();
    EXPECT_FALSE(stream->isEnded());
}

TEST_F(IcomNetTest, aSilentRadioIsReportedGoneAfterFifteenSeconds)
{
    rigtest::NotificationLog log({notif::WriteDebug});
    connectStream();
    // Twenty seconds with answers come first, so the link does not end merely because fifteen
    // seconds have passed.
    run(20000, 200);
    EXPECT_FALSE(rec.reports.contains("Control:0")) << "pings answered";
    radio->silent = true;
    // After 12 s of silence the link still stands; the 8 s that follow take it past the limit of
    // 15.
    run(12000, 200);
    EXPECT_FALSE(rec.reports.contains("Control:0"));
    run(8000, 200);
    EXPECT_TRUE(rec.reports.contains("Control:0"));
    EXPECT_TRUE(log.values(notif::WriteDebug).contains(QVariant("[Control] No response from the radio")));
}

TEST_F(IcomNetTest, anOpenAudioStreamIsReportedGoneWhenTheLinkEnds)
{
    // The link ends (the control stream's radio fell silent, a renewal went
    // unanswered, the radio is reset) while audio plays: the audio window
    // must hear that its stream is gone, for its light and its playback. As
    // in the running program, the dropped stream is deleted as soon as the
    // event loop turns, before its ping layer could say so itself.
    connectStream();
    // The audio stream is not part of connecting; it opens only on request.
    stream->openAudioStream();
    ASSERT_TRUE(runUntil([&] { return rec.reports.contains("Audio:1"); }, 3000)) << rec.reports.join(' ').toStdString();
    stream->disconnectRadio();
    for (int t = 0; t < 1000; t += 10) {
        // Objects given to deleteLater() go only when an event loop handles this event. It is sent
        // by hand in each round so that the stream is gone before its own timers could report.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock.advance(10);
        test::settleEvents(3);
    }
    // lastIndexOf() gives -1 for a missing report, so the test fails both when "Audio:0" never
    // came and when "Audio:1" came after it.
    EXPECT_GT(rec.reports.lastIndexOf("Audio:0"), rec.reports.lastIndexOf("Audio:1")) << rec.reports.join(' ').toStdString();
}

TEST_F(IcomNetTest, aPingReplyMoreThanTenSecondsAfterTheLastOneEndsTheLink)
{
    rigtest::NotificationLog log({notif::WriteDebug});
    connectStream();
    run(4000, 200);
    radio->silent = true;
    // Eleven seconds lie between the two limits: too long for the distance between two ping
    // replies, which may be ten, but too short for the silence limit of fifteen.
    run(11000, 200);
    EXPECT_FALSE(rec.reports.contains("Control:0"));
    radio->silent = false;
    // Time for the next ping and its reply. That reply ends the link, and the missing silence line
    // below shows that the other check did not.
    run(3200, 100);
    EXPECT_TRUE(rec.reports.contains("Control:0")) << "the late reply itself says the link is not sound";
    EXPECT_FALSE(log.values(notif::WriteDebug).contains(QVariant("[Control] No response from the radio")));
}

TEST_F(IcomNetTest, lostReorderedAndRepeatedPacketsStillBringEveryAnswer)
{
    connectStream();
    struct Case {
        const char *name;
        std::function<void(FakeIcomNetRadio::Faults &)> spoil;
    };
    const Case cases[] = {
        {"lost", [](FakeIcomNetRadio::Faults &f) { f.dropNext = 1; }},
        {"reordered", [](FakeIcomNetRadio::Faults &f) { f.reorderNext = true; }},
        {"repeated", [](FakeIcomNetRadio::Faults &f) { f.duplicateNext = 1; }},
    };
    double kHz = 3500.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec.civ.clear();
        // The fault applies to the next packet on the serial stream, so it has to be set before
        // the request whose answer it should hit.
        c.spoil(radio->faults[FakeIcomNetRadio::Serial]);
        // Two answers in two packets: the first is spoilt, the second shows the gap.
        civ.freqA = kHz += 100.0;
        const quint16 seq = radio->nextSeq(FakeIcomNetRadio::Serial);
        stream->sendDataToTrx(QByteArray::fromHex("fefe94e003fd"));
        // Waits until the radio has used up a number for the first answer. Only then does the
        // second request go out, so the fault hits the first answer and not the second.
        ASSERT_TRUE(test::waitUntil([&] { return radio->nextSeq(FakeIcomNetRadio::Serial) != seq; }));
        stream->sendDataToTrx(QByteArray::fromHex("fefe94e004fd"));
        const QByteArray freq = QByteArray::fromHex("fefee09403") + test::FakeCivRadio::bcd(kHz, 5) + QByteArray::fromHex("fd");
        // Both answers have to arrive: 03 with the new frequency, which was spoilt, and 04, which
        // shows that a held packet is not lost either.
        EXPECT_TRUE(runUntil([&] { return rec.civ.contains(freq) && rec.civ.contains(QByteArray::fromHex("fefee09404")); }, 2000))
            << rec.civ.toHex(' ').toStdString();
    }
    EXPECT_GE(radio->log[FakeIcomNetRadio::Serial].retransmitRequests, 1) << "the loss was asked for";
}

TEST_F(IcomNetTest, retransmitRequestsOfTheRadioAreAnsweredFromTheHistory)
{
    connectStream();
    auto &heard = radio->log[FakeIcomNetRadio::Serial].received;
    // The channel-open packet is our first tracked packet on the CI-V stream.
    radio->requestRetransmit(FakeIcomNetRadio::Serial, 1, 1);
    // The clock stands still during the wait, so no timer puts another packet behind the resent
    // one and last() stays the one looked for.
    ASSERT_TRUE(test::waitUntil([&] { return !heard.isEmpty() && heard.last().size() == 22; }));
    EXPECT_EQ(quint8(heard.last()[16]), 0xC0);
    EXPECT_EQ(readU16LE(heard.last(), 6), 1);

    // Long gone (or never sent): an idle packet carrying the number closes the gap.
    radio->requestRetransmit(FakeIcomNetRadio::Serial, 60000, 60000);
    ASSERT_TRUE(test::waitUntil([&] { return readU16LE(heard.last(), 6) == 60000; }));
    EXPECT_TRUE(isIdle(heard.last()));
}

TEST_F(IcomNetTest, audioGoesOutInLongAndShortPartsAndComesBackAsTwoChannels)
{
    connectStream();
    stream->openAudioStream();
    ASSERT_TRUE(runUntil([&] { return radio->log[FakeIcomNetRadio::Audio].areYouReady > 0; }, 2000));
    // The call for readiness has only just arrived; another 200 ms let the radio's answer come
    // back before audio is sent.
    run(200, 10);
    stream->newAudioDataToTrx(QByteArray(1920, '\x11'));
    // The audio is packed on a worker, so the test waits for it before it looks for packets at the
    // radio.
    stream->audio()->waitForWorker();
    ASSERT_TRUE(runUntil([&] { return radio->audioIn.size() >= 2; }, 1000));
    // Each packet has a 24-byte head: 1364 + 24 is 1388 and 556 + 24 is 580, and the two payloads
    // add up to the 1920 bytes given.
    EXPECT_EQ(radio->audioIn[0].size(), 1388);
    EXPECT_EQ(radio->audioIn[1].size(), 580);

    QByteArray samples(960, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(i & 0x7F);
    // The prefix starts with the packet length, little-endian: d8 03 is 984, which is 960 samples
    // plus the 24-byte head. This size is the 8-bit form with one channel.
    radio->sendAudio(QByteArray::fromHex("d80300000000"), samples);
    ASSERT_TRUE(runUntil([&] { return rec.audioCount() > 0; }, 1000));
    // The recorder's list may be written from another thread, so it is read under the same lock.
    std::lock_guard g(rec.lock);
    EXPECT_TRUE(rec.audio[0].is8Bit);
    EXPECT_EQ(rec.audio[0].first, samples);
    // A single channel is given to both sides, so that a listener always gets two.
    EXPECT_EQ(rec.audio[0].second, samples);
}

TEST(IcomNetAudio, packerAlternatesLongAndShortAndWaitsForWholePackets)
{
    const QByteArray local = QByteArray::fromHex("00010002"), remote = QByteArray::fromHex("0a0b0c0d");
    struct Case {
        bool eightBit;
        QList<int> chunks;
        QList<int> sizes;  // packet lengths, in order
    };
    // In 16 bits the unit is 1920 bytes, sent as a long and a short packet; in 8 bits it is 960
    // bytes in one packet of 984. Less than that is kept until later calls fill it up: 1000 and
    // then 920 give the same two packets as 1920 at once.
    const Case cases[] = {
        {false, {1920}, {1388, 580}},
        {false, {1000}, {}},
        {false, {1000, 920}, {1388, 580}},
        {false, {3840}, {1388, 580, 1388, 580}},
        {true, {960}, {984}},
        {true, {959}, {}},
        {true, {959, 1}, {984}},
    };
    for (const Case &c : cases) {
        AudioPacker p;
        QList<int> sizes;
        // The counter starts at 0 in a new packer and runs on over long and short packets and over
        // several calls.
        quint16 expectSeq = 0;
        for (int n : c.chunks)
            for (const QByteArray &pkt : p.add(QByteArray(n, '\x01'), c.eightBit, local, remote)) {
                sizes << int(pkt.size());
                EXPECT_EQ(quint16(quint8(pkt[18]) << 8 | quint8(pkt[19])), expectSeq++) << "big-endian audio counter";
                // Bytes 22 and 23 give the payload length, big-endian: 1364 in a packet of 1388.
                EXPECT_EQ(int(quint8(pkt[22]) << 8 | quint8(pkt[23])), int(pkt.size()) - 24);
            }
        EXPECT_EQ(sizes, c.sizes) << c.chunks.first();
    }
}

TEST(IcomNetAudio, receivedPacketsSplitByPrefixSubReceiverAndWidth)
{
    // Builds six prefix bytes, 18 zeros and the payload. The payload counts up to 250 and starts
    // again, so two separate channels come out different and a doubled one comes out equal.
    auto packet = [](const char *prefixHex, int payload) {
        QByteArray d = QByteArray::fromHex(prefixHex) + QByteArray(18, '\0');
        for (int i = 0; i < payload; ++i)
            d += char(i % 251);
        return d;
    };
    struct Case {
        const char *prefix;
        int payload;
        bool subRx, rx8;
        int firstSize;
        bool is8, same;
    };
    // The prefix decides together with the two flags. The long packet is split whenever the sub
    // receiver is on, the 580-byte one only if the audio is also 8-bit, and the 1136-byte one even
    // without the sub receiver. The 984-byte one is one channel in any case shown.
    const Case cases[] = {
        {"6c0500000000", 1364, false, false, 1364, false, true},
        {"6c0500000000", 1364, true, true, 682, true, false},
        {"6c0500000000", 1364, true, false, 682, false, false},
        {"440200000000", 556, true, true, 278, true, false},
        {"440200000000", 556, true, false, 556, false, true},
        {"700400000000", 1112, false, false, 556, false, false},
        {"d80300000000", 960, true, true, 960, true, true},
        {"6c0500000000", 5, true, false, 2, false, false},  // a leftover byte is dropped
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.payload));
        const auto ch = splitReceivedAudio(packet(c.prefix, c.payload), c.subRx, c.rx8);
        ASSERT_TRUE(ch.has_value());
        EXPECT_EQ(ch->first.size(), c.firstSize);
        EXPECT_EQ(ch->second.size(), c.firstSize);
        EXPECT_EQ(ch->is8Bit, c.is8);
        EXPECT_EQ(ch->first == ch->second, c.same);
    }
    // An unknown prefix and a known one without samples both give no result, so callers have to
    // check before they use the channels.
    EXPECT_FALSE(splitReceivedAudio(packet("010200000000", 100), false, false));
    EXPECT_FALSE(splitReceivedAudio(packet("d80300000000", 0), false, false)) << "no samples";
}

TEST_F(IcomNetTest, passwordMovesFromTheOldSettingIntoTheCredentialStore)
{
    auto &store = platform::CredentialStore::shared();
    // The store is shared between tests, so both accounts are cleared first; a leftover password
    // would win over the old setting.
    store.deletePassword("IcomServer", "TrxIcomServerPassword");
    store.deletePassword("IcomServer", "TrxIcomServerPassword_2");
    // Characters outside the Base64 alphabet are skipped.
    prefs().setString("TrxIcomServerPassword", "c2Vj*cmV0");
    EXPECT_EQ(icomNetPassword(1), "secret");
    // Reading also moves the password: after the first call it is in the store and gone from the
    // settings, and the next call relies on the store alone.
    EXPECT_FALSE(prefs().hasStoredValue("TrxIcomServerPassword"));
    EXPECT_EQ(store.readPassword("IcomServer", "TrxIcomServerPassword").value_or(""), "secret");
    EXPECT_EQ(icomNetPassword(1), "secret") << "from the store now";

    store.writePassword("IcomServer", "TrxIcomServerPassword_2", "stored");
    prefs().setString("TrxIcomServerPassword_2", "b2xk");
    EXPECT_EQ(icomNetPassword(2), "stored") << "the store wins";
    // The argument comes to 1. Radio 1 still has its own password after the one for radio 2 was
    // set: the accounts differ by the suffix "_2".
    EXPECT_EQ(icomNetPassword(3 - 2 + 0), "secret");
    store.deletePassword("IcomServer", "TrxIcomServerPassword");
    store.deletePassword("IcomServer", "TrxIcomServerPassword_2");
}

// Where no credential service runs, or one is on the bus but refuses every
// request (a keyring that cannot be unlocked), the password an older version
// left in the settings serves this whole run, every rebuild of the link
// included, and leaves the settings file all the same, as the callbook
// password does; the user is told once.
TEST_F(IcomNetTest, passwordLeavesTheSettingsEvenWithoutACredentialService)
{
    // Refuses each read and write with an error text, while the flag sets whether the service
    // looks available. The loop below can thus test a missing service and a refusing one with the
    // same class. The error pointer may be null and is checked first.
    struct NoCredentialService : platform::CredentialStore {
        explicit NoCredentialService(bool onTheBus) : onTheBus(onTheBus) {}
        std::optional<QString> readPassword(const QString &, const QString &, QString *error) override
        {
            if (error)
                *error = QStringLiteral("The name org.freedesktop.secrets was not provided");
            return {};
        }
        bool writePassword(const QString &, const QString &, const QString &, QString *error) override
        {
            if (error)
                *error = QStringLiteral("No credential service is available");
            return false;
        }
        bool deletePassword(const QString &, const QString &, QString *) override { return true; }
        bool isAvailable() const override { return onTheBus; }
        bool onTheBus;
    };
    // The destructor puts a working store back however this scope is left, so the refusing one
    // cannot stay behind for later tests.
    struct PutBack {
        ~PutBack() { platform::CredentialStore::setShared(std::make_unique<platform::InMemoryCredentialStore>()); }
    } putBack;
    // Hides the fixture's fake radio of the same name; in this test it is the radio number, 1 and
    // then 2.
    int radio = 0;
    for (const bool onTheBus : {false, true}) {
        SCOPED_TRACE(onTheBus ? "a refusing service" : "no service");
        platform::CredentialStore::setShared(std::make_unique<NoCredentialService>(onTheBus));
        ++radio;  // a radio of its own each time: the session keeps what the first pass left
        const QString account = radio == 2 ? "TrxIcomServerPassword_2" : "TrxIcomServerPassword";
        prefs().setString(account, QString::fromLatin1(QByteArray("radio pass").toBase64()));
        bool kept = false;
        EXPECT_EQ(icomNetPassword(radio, &kept), "radio pass");
        EXPECT_TRUE(kept);
        EXPECT_FALSE(prefs().hasStoredValue(account));
        // Cleared because it is still true from the first call; the check below would otherwise
        // not show what the second call did.
        kept = false;
        EXPECT_EQ(icomNetPassword(radio, &kept), "radio pass") << "kept for the session";
        EXPECT_FALSE(kept) << "told once";
        // Only possible in the first pass: in the second, radio 2 has a password of its own for
        // the session.
        if (radio == 1) {
            EXPECT_EQ(icomNetPassword(2, &kept), "") << "nothing for the other radio";
        }
    }
}

TEST_F(IcomNetTest, controllerFollowsAndTunesTheRadioAndReportsItsLoss)
{
    rigtest::NotificationLog log({notif::TrxIsAvailableNotif, notif::PostMsgInWinNet, notif::NewFrequencyFromTrx});
    civ.freqA = 14074.0;
    // The buffer index 2 has to reach the connection request as 150 ms; the fixture's plain stream
    // asks for 200.
    startController({{"TrxPttForFldigiIdx", 1}, {"IcomServer_Tx_BufferIdx", 2}});
    ASSERT_NE(controller->icomNetLink(), nullptr);
    ASSERT_TRUE(runUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(1); }, 3000));
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().endsWith("[Local] IC-7300 connected via LAN\n"));
    EXPECT_TRUE(controller->linkIsOpen());
    EXPECT_EQ(icomNetBE32(radio->lastConnectionRequest, 132), 150u) << "(50 + 50 x 2) ms";
    EXPECT_TRUE(runUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(14074.0); }, 5000, 50));

    civ.turnDial(7010.0);
    EXPECT_TRUE(runUntil([&] { return log.last(notif::NewFrequencyFromTrx) == QVariant(7010.0); }, 5000, 50));
    common::OneDxSpotClass spot;
    spot.qrg = 21074.0;
    spot.mode = "USB";
    // The whole way of a tuning request: the posted spot reaches the controller, which sends CI-V
    // through the network link until the fake radio's frequency has changed.
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    EXPECT_TRUE(runUntil([&] { return civ.freqA == 21074.0; }, 5000, 50));

    // Sleep keeps the network link; waking rebuilds it.
    sleep.simulate(true);
    EXPECT_TRUE(controller->linkIsOpen()) << "still connected while asleep";
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().endsWith("connected via LAN\n"));
    // Cleared while asleep, so that the first value logged afterwards belongs to the rebuild:
    // first 0, then 1.
    log.clear();
    sleep.simulate(false);
    ASSERT_TRUE(runUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(1); }, 5000));
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif).first(), QVariant(0)) << "the set-up starts from down";

    radio->silent = true;
    // The limit of 25 s leaves room for the fifteen seconds of silence and for the checks that
    // notice it.
    EXPECT_TRUE(runUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(0); }, 25000, 200));
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().endsWith("[Local] IC-7300 disconnected from LAN\n"));
    // The shared store outlives this test, so the password written by startController() is
    // removed.
    platform::CredentialStore::shared().deletePassword("IcomServer", "TrxIcomServerPassword");
}

TEST_F(IcomNetTest, aLinkThatGoesSaysForEachStreamThatItsLayersAreReleased)
{
    test::settleEvents(5);  // the lines of links that went before
    rigtest::NotificationLog log({notif::TrxIsAvailableNotif, notif::WriteDebug});
    startController();
    ASSERT_TRUE(runUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(1); }, 3000));
    // Gone at once, as on Reset Radio or at quitting: no 0.1 s passes for
    // the delayed release after the end.
    controller.reset();
    // The lines arrive only when the event loop turns, so it is run before the log is copied.
    const QStringList lines = [&] {
        test::settleEvents(5);
        QStringList out;
        for (const QVariant &v : log.values(notif::WriteDebug))
            out << v.toString();
        return out;
    }();
    // Two streams with three layers each make six lines. Exactly one of each is required: none
    // would be a layer left behind, two a layer released twice. Audio was never opened and is not
    // expected.
    for (const char *streamName : {"Control", "Serial"})
        for (const char *layer : {"Common", "Pkt0", "Pkt7"}) {
            const QString line = QStringLiteral("[%1] %2 dealloc").arg(streamName, layer);
            EXPECT_EQ(lines.count(line), 1) << line.toStdString();
        }
    platform::CredentialStore::shared().deletePassword("IcomServer", "TrxIcomServerPassword");
}

TEST_F(IcomNetTest, aRadioThatFallsSilentLeavesNoStreamOfItsLinkBehind)
{
    test::settleEvents(5);  // the lines of links that went before
    rigtest::NotificationLog log({notif::TrxIsAvailableNotif, notif::WriteDebug});
    startController();
    ASSERT_TRUE(runUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(1); }, 3000));
    radio->silent = true;
    ASSERT_TRUE(runUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(0); }, 25000, 200));
    // Passes the 0.1 s of the delayed release after the link's end. The deferred deletes are then
    // carried out by hand, as no event loop runs between the test's calls.
    run(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::settleEvents(5);
    QStringList lines;
    for (const QVariant &v : log.values(notif::WriteDebug))
        lines << v.toString();
    // The loss must be reported once, even though the clock runs on for another second after it.
    EXPECT_EQ(lines.count("[Control] No response from the radio"), 1);
    // Released with the link still set up, not only once it is rebuilt.
    for (const char *streamName : {"Control", "Serial"})
        for (const char *layer : {"Common", "Pkt0", "Pkt7"}) {
            const QString line = QStringLiteral("[%1] %2 dealloc").arg(streamName, layer);
            EXPECT_EQ(lines.count(line), 1) << line.toStdString();
        }
    platform::CredentialStore::shared().deletePassword("IcomServer", "TrxIcomServerPassword");
}

TEST_F(IcomNetTest, controllerPostsAStatusLineWhenTheLoginIsRefused)
{
    rigtest::NotificationLog log({notif::TrxIsAvailableNotif, notif::PostMsgInWinNet});
    // The radio now expects another password than the stored one. This has to come before the
    // settings are written, since they take the control port from the new radio.
    makeRadio("other");
    // Radio 2 reads the account with the suffix "_2"; under the plain name the password would
    // belong to radio 1.
    platform::CredentialStore::shared().writePassword("IcomServer", "TrxIcomServerPassword_2", "secret");
    // The login is refused before any connection request could carry the serial and audio ports,
    // so these two values play no part in the result.
    setRadio(2, {{"TrxName", "IC-9700"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 5},
                 {"TrxIcomServerHost", "127.0.0.1"}, {"TrxIcomServerUserName", "op"},
                 {"TrxIcomServeControlPort", radio->port(FakeIcomNetRadio::Control)},
                 {"TrxIcomServeSerialPort", 1023}, {"TrxIcomServeAudioPort", 0}});
    controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
    controller->setTrxNumber(2);
    controller->setup();
    ASSERT_TRUE(runUntil([&] { return log.count(notif::PostMsgInWinNet) > 0; }, 3000));
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().endsWith(
        "[TRX#2] Icom network login failed: invalid user name or password\n"));
    // The setting follows from the model and is in place even though the login failed.
    EXPECT_TRUE(controller->icomNetLink()->controlStream()->streamSubRxAudio()) << "IC-9700 hears both receivers";
    platform::CredentialStore::shared().deletePassword("IcomServer", "TrxIcomServerPassword_2");
}

namespace tvk::rig::icomnet {
namespace {

// The audio window reopens when the control stream comes up; the stream says
// "connected" again at each new grant, which must not count as coming up.
TEST(IcomNetLinkControl, onlyTheControlStreamComingUpCountsAsTheLinkConnecting)
{
    rig::ManualScheduler clock;
    // The link is not started; the reports are handed to it directly. Its radio number has to
    // match the one given to forRadio() below, as the handler is looked up by that number.
    IcomNetLink link(2, QStringLiteral("IC-705"), clock, {});
    int opened = 0;
    IcomNetAudioRoad::forRadio(2).setControlConnectedHandler([&] { ++opened; });
    ControlStreamDelegate &stream = link;
    // Three reports of "connected" in a row count once. Only after a "disconnected" does the next
    // one count again, which makes two.
    const struct {
        bool connected;
        int opened;
    } steps[] = {{true, 1}, {true, 1}, {true, 1}, {false, 1}, {true, 2}};
    for (const auto &s : steps) {
        stream.streamIsConnected(QStringLiteral("Control"), s.connected);
        EXPECT_EQ(opened, s.opened) << "after a report of " << s.connected;
    }
    // The handler refers to a local variable of this test while the road remains after it, so it
    // has to be removed before the function returns.
    IcomNetAudioRoad::forRadio(2).setControlConnectedHandler({});
}

} // namespace
} // namespace tvk::rig::icomnet
