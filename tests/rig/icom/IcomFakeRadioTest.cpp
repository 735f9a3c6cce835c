// The full-control engine as the running program uses it: the radio
// controller makes it for the "-Ctrl" models and drives it over a real
// pseudo-terminal to the fake CI-V radio in its full-control profile.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/NotificationNames.h"
#include "rig/core/RigTestSupport.h"
#include "rig/icom/IcomEngine.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rig::icom {
namespace {

using test::FakeCivRadio;

// One row drives a whole pass of the two tests that loop over the models, so a new row is put
// through both the control steps and the scope shutdown.
struct FullModelCase {
    const char *model;
    FakeCivRadio::Full profile;
    // Compared with a whole entry of fake.commands, so spacing and length must match exactly: "1A
    // 05 00 75" is not found in "1A 05 00 75 01".
    const char *firstCommand;
};

const QList<FullModelCase> &fullModelCases()
{
    static const QList<FullModelCase> cases = {
        {"IC-9700-Ctrl", FakeCivRadio::Full::IC9700, "1A 05 01 27 01"},
        {"IC-705-Ctrl", FakeCivRadio::Full::IC705, "1A 05 01 31 01"},
        {"IC-7300-Ctrl", FakeCivRadio::Full::IC7300, "1A 05 00 75"},
        {"IC-7610-Ctrl", FakeCivRadio::Full::IC7610, "1A 05 01 12"},
    };
    return cases;
}

class IcomFakeRadioTest : public rigtest::FakeRadioLinkTest {
protected:
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        installIcomEngine();
    }
};

// Each step is checked in both directions: the fake's fields show that a command arrived, and the
// log or the engine's state shows that the radio's report came back.
TEST_F(IcomFakeRadioTest, dialTuningSplitPttAndCwPerModel)
{
    for (const FullModelCase &c : fullModelCases()) {
        SCOPED_TRACE(c.model);
        // Made anew for each model, so a frequency or mode reported in the previous pass cannot
        // satisfy a wait in this one.
        rigtest::NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx});
        FakeCivRadio fake;
        fake.useFullControlProfile(c.profile);
        prefs().setInteger(QStringLiteral("CwInterfaceIdx"), 3);
        startOn(fake, c.model, QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QString(c.firstCommand)); }, 2000));
        // Fetched again in each pass, because the controller is reset at the end and the old
        // pointer is dead by then. Null here also means that the controller picked some other
        // engine.
        auto *engine = dynamic_cast<IcomEngine *>(controller->usedTrx());
        ASSERT_NE(engine, nullptr);

        // In CI-V a radio reports dial changes unasked only in transceive mode, so the dial must
        // not be turned before this is on.
        ASSERT_TRUE(runUntil([&] { return fake.transceive; }, 2000)) << "transceive switched on";
        fake.turnDial(7030.5);
        ASSERT_TRUE(runUntil([&] { return log.last(notif::NewFrequencyFromTrx).toDouble() == 7030.5; }, 2000));

        tuneTo(14025.0, QStringLiteral("CW"));
        ASSERT_TRUE(runUntil([&] { return fake.freqA == 14025.0 && fake.mode == 0x03; }, 2000));
        ASSERT_TRUE(runUntil([&] { return log.last(notif::NewModeFromTrx).toString() == u"CW"; }, 3000));

        engine->setSplitOn();
        ASSERT_TRUE(runUntil([&] { return fake.split; }, 2000));
        EXPECT_TRUE(runUntil([&] { return engine->isSplitOn(); }, 3000)) << "split read back";
        engine->setSplitOff();
        ASSERT_TRUE(runUntil([&] { return !fake.split; }, 2000));

        engine->switchPtt(true);
        ASSERT_TRUE(runUntil([&] { return fake.ptt; }, 2000));
        EXPECT_TRUE(runUntil([&] { return engine->state().pttIsOn; }, 3000)) << "transmit read back";
        engine->switchPtt(false);
        ASSERT_TRUE(runUntil([&] { return !fake.ptt; }, 2000));

        controller->sendCwToTrx("CQ TEST DE DL1ABC K");
        // The 19 characters must arrive as three pieces. Joining them and comparing with the text
        // shows that none was lost, repeated or reordered, the spaces at the joints included.
        ASSERT_TRUE(runUntil([&] { return fake.cwSent.size() == 3; }, 6000));
        EXPECT_EQ(fake.cwSent.join(), QByteArray("CQ TEST DE DL1ABC K"));
        // The controller belongs to the fixture and would outlive this pass, while the fake is
        // local. Resetting it here ends the link while the fake still exists.
        controller.reset();
    }
}

TEST_F(IcomFakeRadioTest, theIc7300EchoIsSwitchedOffAtStartAndPutBackAtTheEnd)
{
    FakeCivRadio fake;
    fake.useFullControlProfile(FakeCivRadio::Full::IC7300);
    // The profile has to begin with echo on, or the later wait for echo off would pass without the
    // engine doing anything.
    ASSERT_TRUE(fake.echo);
    startOn(fake, QStringLiteral("IC-7300-Ctrl"), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QString(QStringLiteral("1A 05 00 75"))); }, 2000));
    ASSERT_TRUE(runUntil([&] { return !fake.echo; }, 2000));
    fake.turnDial(3550.0);
    ASSERT_TRUE(runUntil([&] { return controller->usedTrx()->cmdrGetFrequencyA() == 3550.0; }, 2000));
    // Another program reading the setting now finds it off, as we left it:
    // what was found at the start is still what goes back.
    fake.injectFrame(QByteArray::fromHex("FEFEE0") + char(fake.address) + QByteArray::fromHex("1A050075 00FD"));
    run(200);
    controller->usedTrx()->deinitTrx();
    // The second call must not send the restore again; the count of exactly one below covers both
    // calls.
    controller->usedTrx()->deinitTrx();
    settle(100);
    EXPECT_TRUE(fake.echo);
    EXPECT_EQ(fake.commands.count("1A 05 00 75 01"), 1);
}

TEST_F(IcomFakeRadioTest, theIc7610RestoresOnlyTheSettingsItRead)
{
    struct Case {
        bool answers;
        QStringList restored;
    };
    const QList<Case> cases = {
        {true, {"1A 05 01 16 01", "1A 05 01 12 00"}},
        {false, {}},  // unanswered reads say nothing about the radio
    };
    for (const Case &c : cases) {
        FakeCivRadio fake;
        fake.useFullControlProfile(FakeCivRadio::Full::IC7610);
        // Set before the start, so that in the silent case even the very first reads go
        // unanswered.
        fake.answers = c.answers;
        startOn(fake, QStringLiteral("IC-7610-Ctrl"), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QString(QStringLiteral("1A 05 01 16"))); }, 2000));
        run(1000);
        // Drops what was sent during the start, so that settings written then are not taken for
        // restores.
        fake.commands.clear();
        controller->usedTrx()->deinitTrx();
        settle(100);
        // The blank at the end of the pattern demands a value after the setting number: "1A 05 01
        // 12 00" is kept, a plain read "1A 05 01 12" is not.
        EXPECT_EQ(fake.commands.filter(QRegularExpression("^1A 05 01 1[26] ")), c.restored) << c.answers;
        controller.reset();
    }
}

// A span answer that arrives while the main scope shows fixed edges (a read
// queued before the operator switched) leaves the IC-7300's and IC-7610's
// span alone, and with it the reference; the IC-705 takes it in every mode.
TEST_F(IcomFakeRadioTest, aSpanAnswerCountsOnlyWhileTheMainScopeIsCentred)
{
    struct Case {
        const char *model;
        FakeCivRadio::Full profile;
        // Goes into both the fake and the injected 27 14 answer, so the engine's own reads and the
        // injected frame agree. The numbers differ by model: the span is taken in mode 0 on the
        // IC-7300 but in mode 2 on the IC-7610.
        int scopeMode;
        bool taken;
    };
    const QList<Case> cases = {
        {"IC-7300-Ctrl", FakeCivRadio::Full::IC7300, 1, false},
        {"IC-7300-Ctrl", FakeCivRadio::Full::IC7300, 0, true},
        {"IC-7610-Ctrl", FakeCivRadio::Full::IC7610, 1, false},
        {"IC-7610-Ctrl", FakeCivRadio::Full::IC7610, 3, false},
        {"IC-7610-Ctrl", FakeCivRadio::Full::IC7610, 2, true},
        {"IC-705-Ctrl", FakeCivRadio::Full::IC705, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " in scope mode " + std::to_string(c.scopeMode));
        prefs().setBool(QStringLiteral("IC7610_SetReferenceSpan"), true);
        FakeCivRadio fake;
        fake.useFullControlProfile(c.profile);
        fake.scopeMode = c.scopeMode;
        startOn(fake, c.model, QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        auto *engine = dynamic_cast<IcomEngine *>(controller->usedTrx());
        ASSERT_NE(engine, nullptr);
        const auto inject = [&](const QByteArray &body) {
            fake.injectFrame(QByteArray::fromHex("FEFEE0") + char(fake.address) + QByteArray::fromHex(body) +
                             char(0xFD));
        };
        inject(QString::asprintf("27 14 00 %02d", c.scopeMode).toLatin1());
        // The mode must have reached the engine before the span is injected, since the mode
        // decides whether the span counts.
        ASSERT_TRUE(runUntil([&] { return engine->state().scopeMode == c.scopeMode; }, 3000));
        run(600);
        fake.commands.clear();
        // The five bytes after 27 15 00 are decimal digit pairs, lowest first: 00 25 00 00 00
        // reads as 2500 Hz. Doubled, that is the 5.0 expected below.
        inject("27 15 00 00 25 00 00 00");  // half a span of 2.5 kHz
        run(3000);
        EXPECT_EQ(engine->state().scopeSpanKHz, c.taken ? 5.0 : 0.0);
        if (c.profile == FakeCivRadio::Full::IC7610) {
            // The two dots require a value after 27 19 00, so merely reading the reference does
            // not count as setting it.
            const QStringList restored = fake.commands.filter(QRegularExpression("^27 19 00 .."));
            EXPECT_EQ(restored.isEmpty(), !c.taken) << restored.join(u'|').toStdString();
        }
        controller.reset();
    }
}

// Ending the link switches the radio's scope output off (and lets go of a
// scope hold) on every model; a link that died sends nothing.
TEST_F(IcomFakeRadioTest, endingTheLinkSwitchesTheScopeOutputOff)
{
    for (const FullModelCase &c : fullModelCases()) {
        SCOPED_TRACE(c.model);
        FakeCivRadio fake;
        fake.useFullControlProfile(c.profile);
        startOn(fake, c.model, QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QString(c.firstCommand)); }, 2000));
        run(300);
        // A 27 11 00 sent earlier must not pass for the one sent at the end.
        fake.commands.clear();
        controller->usedTrx()->deinitTrx();
        settle(100);
        EXPECT_TRUE(fake.commands.contains(QStringLiteral("27 11 00"))) << fake.commands.join(u'|').toStdString();
        controller.reset();
    }
}

TEST_F(IcomFakeRadioTest, busEchoesAndOtherRadiosDoNotBecomeTheRadiosState)
{
    rigtest::NotificationLog log({notif::NewFrequencyFromTrx});
    FakeCivRadio fake;
    fake.useFullControlProfile(FakeCivRadio::Full::IC9700);
    fake.echo = true;
    startOn(fake, QStringLiteral("IC-9700-Ctrl"), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        ASSERT_TRUE(runUntil([&] { return fake.commands.contains(QString(QStringLiteral("1A 05 01 27 01"))); }, 2000));
    auto *engine = dynamic_cast<IcomEngine *>(controller->usedTrx());
    ASSERT_NE(engine, nullptr);
    engine->switchPtt(true);  // its echo must not read as transmitting
    // Answers stop before the link is run again, so what comes back for the transmit command is
    // its echo, and pttIsOn must stay false.
    fake.answers = false;
    run(300);
    EXPECT_FALSE(engine->state().pttIsOn);
    fake.injectFrame(QByteArray::fromHex("FE FE 00 94 00 00 00 50 03 00 FD"));  // another radio: 3500 kHz
    // Frequency digits also come lowest pair first: 00 40 14 07 00 is 7144000 Hz. The sender A2 is
    // written out here, so it has to equal the address of the IC-9700 profile.
    fake.injectFrame(QByteArray::fromHex("FE FE 00 A2 00 00 40 14 07 00 FD"));  // ours: 7144 kHz
    run(200);
    // The whole history is searched, because the 7144 that follows would hide a wrongly accepted
    // 3500 from a look at the last value.
    EXPECT_FALSE(log.values(notif::NewFrequencyFromTrx).contains(QVariant(3500.0)));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 7144.0);
}

} // namespace
} // namespace tvk::rig::icom
