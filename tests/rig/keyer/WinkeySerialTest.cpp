// The CW engine on its own serial line (path 1), against the Winkey fake on
// a pseudo-terminal: start-up per firmware, the pump under XOFF, buttons,
// RTTY, the key output, contest calls and the line going away and back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/NotificationCenter.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "rig/core/Scheduler.h"
#include "rig/keyer/CW.h"
#include "support/TestSupport.h"
#include "support/radio/FakeWinkey.h"

#include "CWTestDoubles.h"

namespace tvk::cwtest {

using namespace tvk::rig::keyer;
using tvk::test::FakeWinkey;
using tvk::test::waitUntil;

// Two kinds of time run side by side here. The engine's own delays follow the manual clock and
// pass only through advance, while bytes on the pseudo-terminal need real time and are awaited
// with waitUntil.
class WinkeySerialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &k : prefs().storedKeys())
            prefs().removeObject(k);
        // An hour between polls keeps the manager from looking at the ports by itself during a
        // test; where a change has to be noticed, the test calls poll.
        ports.setPollInterval(3'600'000);
    }
    // The engine has to go first. Members are destroyed in reverse order, so without this the two
    // delegates, declared after cw, would be gone while the engine still pointed to them.
    void TearDown() override { cw.reset(); }
    platform::UserDefaults &prefs() { return platform::UserDefaults::standard(); }

    // Serves the fake (under `link` when given) and starts the engine on it
    // until the start-up block has gone out and the pot was read.
    void startOn(FakeWinkey &fake, QVariantMap extra = {}, const QString &link = {})
    {
        // The terminal must exist before the preferences are filled in, since its path is the port
        // name.
        ASSERT_TRUE(fake.servePty(link));
        prefs().setInteger("CwInterfaceIdx", 1);
        prefs().setString("CwWinkeyPortName", link.isEmpty() ? fake.slavePath() : link);
        prefs().setInteger("CwMinPot", 10);
        prefs().setInteger("CwMaxPot", 40);
        // Applied after the defaults above, so a test can also override those.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            prefs().setObject(it.key(), it.value());
        cw = std::make_unique<CW>(clock, &ports);
        // Hooks and delegates are in place before start, so whatever is reported during start-up
        // is recorded as well.
        cw->hooks().playCwMemory = [this](int n) { played << n; };
        cw->hooks().keyOutputFollowsRadio = [this] { return followRadio; };
        cw->setDelegate(&keyboard);
        cw->setContestDelegate(&contest);
        cw->start();
        ASSERT_TRUE(cw->serPort() && cw->serPort()->isOpen());
        openKeyer(fake);
    }
    void openKeyer(FakeWinkey &fake)
    {
        // Steps up to 1 ms before the 900 ms mark, gives stray bytes 30 ms of real time to show
        // up, then takes the last step. "02 00" closes the start-up block, so once it is seen
        // everything before it has arrived.
        EXPECT_FALSE(fake.hostOpen);
        clock.advance(899);
        waitUntil([] { return false; }, 30);
        EXPECT_FALSE(fake.hostOpen) << "host open waits 0.9 s after the port opens";
        clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return fake.commands.contains("02 00"); }))
            << fake.commands.join(", ").toStdString();
    }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    std::unique_ptr<CW> cw;
    RecordingKeyboard keyboard;
    RecordingContest contest;
    QList<int> played;
    bool followRadio = false;
};

TEST_F(WinkeySerialTest, startupBytesPerFirmware)
{
    for (int firmware : {10, 23, 30, 31}) {
        FakeWinkey fake(firmware);
        fake.potWpm = 22;
        startOn(fake);
        // Host open comes before anything else. The middle part is built from the engine's own
        // registers, so this test is about order and completeness, while the byte values are
        // pinned down in the protocol tests.
        QStringList expected{"00 02"};
        for (const QByteArray &c : winkeyStartupCommands(firmware, cw->registers()))
            expected << QString::fromLatin1(c.toHex(' ').toUpper());
        if (firmware >= 31)
            expected << "00 13 00 00";  // back to CW
        expected << "02 00";            // the pot keeps the speed
        EXPECT_EQ(fake.commands, expected) << firmware;
        EXPECT_EQ(cw->winkeyVersion(), firmware);
        // The speed comes from the fake's pot and not from a preference, because "02 00" leaves
        // the speed to the pot.
        EXPECT_EQ(cw->currentSpeed(), 22);
        EXPECT_EQ(keyboard.versions.last(), firmware);
        cw->deInit();
        EXPECT_TRUE(waitUntil([&] { return !fake.hostOpen; })) << "host close on the way out";
        // What the keyer still held is dropped before: it would key on after the program.
        EXPECT_EQ(fake.commands.mid(fake.commands.size() - 2), (QStringList{"0A", "00 03"})) << firmware;
        EXPECT_EQ(keyboard.statuses.last(), CwKeyerNotAvailable);
        // Ends this engine before its fake goes out of scope and before the next round builds
        // another pair.
        cw.reset();
    }
}

TEST_F(WinkeySerialTest, pumpKeepsTheKeyerBufferSmall)
{
    FakeWinkey fake(23, {7, 3});  // the keyer's answers arrive in pieces
    fake.xoffAt = 12;
    startOn(fake);
    // 76 characters against a threshold of 12, so the text cannot fit into the keyer at once. The
    // double space has to survive too.
    const QByteArray text = "CQ CQ CQ TEST DE DL1ABC DL1ABC TEST K  CQ CQ CQ TEST DE DL1ABC DL1ABC TEST K";
    fake.setAutoKey(3);
    cw->sendTextToInterface(text);
    // Comparing the whole text catches characters that were lost, doubled or swapped around an
    // XOFF.
    ASSERT_TRUE(waitUntil([&] { return fake.keyed == text; })) << fake.keyed.constData();
    EXPECT_GT(fake.xoffRaised, 0) << "the keyer had to hold the engine back";
    // The limit is 44: the 12 that raise XOFF plus four chunks of eight characters that may
    // already be under way.
    EXPECT_LE(fake.mostBuffered, 12 + 4 * 8) << "the engine stops soon after XOFF";
    EXPECT_TRUE(waitUntil([&] { return keyboard.sent.join(QString()).toLatin1() == text; }));
    EXPECT_TRUE(waitUntil([&] { return keyboard.statuses.last() == CwKeyerReady; })) << "idle again";
}

TEST_F(WinkeySerialTest, buttonsRttyAndKeyOutput)
{
    FakeWinkey fake(31);
    startOn(fake, {{"CwUseWkButtons", true}, {"WkRttyUse", true}, {"WkRttyBaudIdx", 1}, {"WinkeyCheck_1139", true}});
    fake.pressButton(3);
    fake.releaseButtons();
    ASSERT_TRUE(waitUntil([&] { return !played.isEmpty(); }));
    // Press and release are two reports, yet the memory is played once.
    EXPECT_EQ(played, QList<int>{3});

    // Counts the change notices: one for entering RTTY and one for going back to CW make the 2
    // expected below.
    int changed = 0;
    QObject guard;
    platform::NotificationCenter::defaultCenter().addObserver(&guard, tvk::notif::Cw2HasChanged,
                                                               [&](const QVariant &) { ++changed; });
    cw->switchRtty();
    ASSERT_TRUE(waitUntil([&] { return fake.rttyMode; }));
    EXPECT_TRUE(cw->rttyModeIsActive());
    // 81 is 0x80 plus the baud index 1, and the second RTTY register stays 0 because none of its
    // options is set.
    EXPECT_TRUE(fake.commands.contains("00 13 81 00"));
    // With true the text goes out between square brackets, which key the transmitter and release
    // it again.
    cw->sendRttyText("CQ TEST", true);
    ASSERT_TRUE(waitUntil([&] { return fake.textHeard.endsWith("[CQ TEST]"); }));
    EXPECT_FALSE(fake.ptt) << "released by the closing bracket";
    cw->switchCw();
    ASSERT_TRUE(waitUntil([&] { return !fake.rttyMode; }));
    EXPECT_EQ(changed, 2);

    // Replaces the hook from startOn, so the key output now follows the active radio. Only the
    // output bit moves, 08 for radio 2 and 04 for radio 1, and the 01 beside it stays.
    cw->hooks().keyOutputFollowsRadio = [] { return true; };
    platform::NotificationCenter::defaultCenter().post(tvk::notif::ActiveTrxIsNow, 2);
    ASSERT_TRUE(waitUntil([&] { return fake.commands.contains("09 09"); })) << "key output 2, PTT kept";
    platform::NotificationCenter::defaultCenter().post(tvk::notif::ActiveTrxIsNow, 1);
    EXPECT_TRUE(waitUntil([&] { return fake.commands.contains("09 05"); }));
}

TEST_F(WinkeySerialTest, rttyNeedsFirmware31)
{
    FakeWinkey fake(23);
    startOn(fake, {{"WkRttyUse", true}});
    cw->switchRtty();
    cw->sendRttyText("TEST", false);
    // There is no event to wait for when nothing may happen, so the fake gets a fixed 50 ms to
    // hear something.
    waitUntil([] { return false; }, 50);
    EXPECT_FALSE(cw->rttyModeIsActive());
    EXPECT_FALSE(fake.textHeard.contains("TEST"));
}

TEST_F(WinkeySerialTest, contestCallGoesCharacterByCharacter)
{
    FakeWinkey fake(23);
    startOn(fake);
    fake.setAutoKey(5);
    contest.call = "DL1AB";
    // The call is handed over as it stood at the start, but the engine keeps asking the contest
    // delegate for the current one. This is how the C added below still gets on the air.
    cw->startCallWithCharacter("D", "5NN 14", "DL1AB");
    ASSERT_TRUE(waitUntil([&] { return fake.keyed.size() >= 2; }));
    contest.call = "DL1ABC";  // corrected while the call is on the air
    ASSERT_TRUE(waitUntil([&] { return fake.keyed == "DL1ABC 5NN 14"; })) << fake.keyed.constData();
    // The keyer never had more than one call character waiting.
    const qsizetype firstSpace = fake.textHeard.indexOf(' ');
    EXPECT_EQ(fake.textHeard.left(firstSpace), QByteArray("DL1ABC"));
    // 7 is the length of " 5NN 14" with its leading space: once the call is complete, the rest may
    // go out in one piece.
    EXPECT_LE(fake.mostBuffered, 7);
}

TEST_F(WinkeySerialTest, lineGoesAwayAndComesBack)
{
    // A link in a temporary directory serves as the port name, because the second fake gets a
    // terminal of its own and only the link stays the same.
    QTemporaryDir dir;
    const QString link = dir.filePath("winkey");
    auto fake = std::make_unique<FakeWinkey>(23);
    startOn(*fake, {}, link);
    ports.poll();  // the link is known
    // Gone in the middle of a repeated CQ.
    fake->setAutoKey(5);
    cw->repeatMessage("CQ DL1ABC TEST", 2.0);
    // Three keyed characters make sure the line breaks inside the message and not before or after
    // it.
    ASSERT_TRUE(waitUntil([&] { return fake->keyed.size() >= 3; }));
    fake->unplug();
    ASSERT_TRUE(waitUntil([&] { return keyboard.statuses.last() == CwKeyerNotAvailable; }));
    EXPECT_EQ(cw->serPort(), nullptr);
    // The manager has to see the port missing once, or the poll after the new fake is served would
    // find no change to report.
    ports.poll();  // the link is gone

    // Another firmware comes back on purpose, which shows that the version is asked again and not
    // remembered.
    fake = std::make_unique<FakeWinkey>(30);
    ASSERT_TRUE(fake->servePty(link));
    ports.poll();
    clock.advance(1999);
    waitUntil([] { return false; }, 30);
    EXPECT_EQ(cw->serPort(), nullptr) << "reopened 2 s after the port is back";
    clock.advance(1);
    ASSERT_TRUE(cw->serPort() && cw->serPort()->isOpen());
    openKeyer(*fake);
    EXPECT_EQ(cw->winkeyVersion(), 30);
    // The keyer that came back keys nothing by itself: neither the rest of
    // the CQ nor its next repetition.
    EXPECT_FALSE(cw->repeating());
    // Ten seconds are well beyond the repeat pause of 2.0, so a repetition still pending would
    // have gone out by now.
    clock.advance(10'000);
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(fake->textHeard.isEmpty()) << fake->textHeard.constData();
    EXPECT_EQ(cw->sendBuffer(), QByteArray());
}

TEST_F(WinkeySerialTest, portNamedNilOrMissingOpensNothing)
{
    for (const QString &name : {QStringLiteral("NIL"), QStringLiteral("/dev/no-such-winkey")}) {
        prefs().setInteger("CwInterfaceIdx", 1);
        prefs().setString("CwWinkeyPortName", name);
        cw = std::make_unique<CW>(clock, &ports);
        cw->setDelegate(&keyboard);
        cw->start();
        EXPECT_EQ(cw->serPort(), nullptr) << name.toStdString();
        EXPECT_EQ(keyboard.statuses.last(), CwKeyerNotAvailable);
        cw->sendTextToInterface("TEST");  // goes nowhere, nothing breaks
        // Text sent without a port is dropped and not queued, so it cannot go out later when a
        // port appears.
        EXPECT_EQ(cw->sendBuffer(), QByteArray());
    }
}

} // namespace tvk::cwtest
