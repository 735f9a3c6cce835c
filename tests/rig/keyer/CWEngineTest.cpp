// The CW engine on the router path (an in-memory WinKey channel) and on the
// radio path (recording radios), with the scheduler stepped by hand.
#include <gtest/gtest.h>

#include <QStringList>

#include <limits>

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "rig/core/Scheduler.h"
#include "rig/keyer/CW.h"
#include "rig/keyer/CWRadio.h"
#include "rig/keyer/WinkeyChannel.h"

#include "CWTestDoubles.h"

namespace tvk::cwtest {

using namespace tvk::rig::keyer;

// Each test drives one engine by hand and reads what it did from the recording doubles: bytes
// delivered to the router stand for the keyer's replies, and time moves only through
// clock.advance(). A test picks its path with startOnRouter() or startOnRadio(); either may be
// called again in the same test, which restarts the same engine with the preferences set so far.
class CwEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preferences are shared by the whole process, so keys left by an earlier test would
        // otherwise choose this test's interface, pot range or memories.
        for (const QString &k : prefs().storedKeys())
            prefs().removeObject(k);
        cw = std::make_unique<CW>(clock);
        // Looks the radio up at call time, so a test can replace radio1 and start again. It yields
        // null until a radio has been made.
        cw->hooks().radio = [this](int n) -> CwRadio * { return n == 1 ? radio1.get() : radio2.get(); };
        // The router is made only when the engine asks with create set; until then the engine gets
        // null. That lets a test see that starting the engine is what brought the router up.
        cw->hooks().router = [this](bool create) -> WinkeyChannel * {
            if (!router && create)
                router = std::make_unique<RecordingWinkeyChannel>();
            return router.get();
        };
        cw->hooks().playCwMemory = [this](int n) { played << n; };
        cw->setDelegate(&keyboard);
        cw->setContestDelegate(&contest);
    }
    // The engine goes first, while the router, radios and delegates it reaches through its hooks
    // and pointers still exist. Member order alone would destroy them before it.
    void TearDown() override { cw.reset(); }
    platform::UserDefaults &prefs() { return platform::UserDefaults::standard(); }

    // Starts on the router path and answers host open with `version`.
    void startOnRouter(int version, QVariantMap extra = {})
    {
        // Interface 2 selects the router path, 3 the radio path. With a minimum pot of 10, a pot
        // byte means 10 plus its low six bits: 0x94 carries 20 and gives 30 wpm.
        prefs().setInteger("CwInterfaceIdx", 2);
        prefs().setInteger("CwMinPot", 10);
        prefs().setInteger("CwMaxPot", 40);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            prefs().setObject(it.key(), it.value());
        // On a second start the router still holds the previous round's writes, which would spoil
        // the exact match on the host open below.
        if (router)
            router->writes.clear();
        cw->start();
        ASSERT_TRUE(router);
        ASSERT_EQ(router->takeHex(), QStringList{"00 02"});
        // The version byte is the keyer's answer to host open. What the engine writes in response
        // is dropped, so tests begin with an empty record.
        router->deliver(QByteArray(1, char(version)));
        router->writes.clear();
    }
    void startOnRadio(const QString &model)
    {
        prefs().setInteger("CwInterfaceIdx", 3);
        prefs().setString("TrxName", model);
        // A new radio each time, so its lists of sent texts and speeds start empty. It has to
        // exist before start().
        radio1 = std::make_unique<RecordingCwRadio>(model);
        cw->start();
    }

    // Declared before the engine, so it is destroyed after it.
    rig::ManualScheduler clock;
    std::unique_ptr<CW> cw;
    std::unique_ptr<RecordingWinkeyChannel> router;
    std::unique_ptr<RecordingCwRadio> radio1, radio2;
    RecordingKeyboard keyboard;
    RecordingContest contest;
    QList<int> played;
};

TEST_F(CwEngineTest, routerPathOpensTheKeyerAndReportsIt)
{
    int alive = 0, living = 0;
    QObject guard;
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(&guard, tvk::notif::CW_Interface_isAlive, [&](const QVariant &) { ++alive; });
    nc.addObserver(&guard, tvk::notif::MicroHamIsLivingNow, [&](const QVariant &) { ++living; });
    prefs().setInteger("CwInterfaceIdx", 2);
    cw->start();
    ASSERT_TRUE(router);
    EXPECT_TRUE(router->inUse);
    EXPECT_EQ(living, 1) << "the engine made the router";
    EXPECT_EQ(alive, 1);
    // Host open has gone out but no version has come back, so the keyer is not yet usable. Ready
    // follows only after the version byte.
    EXPECT_EQ(keyboard.statuses, QList<int>{CwKeyerNotAvailable});
    EXPECT_EQ(router->takeHex(), QStringList{"00 02"});
    router->deliver(QByteArray(1, char(23)));
    EXPECT_EQ(cw->winkeyVersion(), 23);
    EXPECT_EQ(keyboard.versions, QList<int>{23});
    EXPECT_EQ(keyboard.statuses.last(), CwKeyerReady);
    EXPECT_EQ(router->takeHex().first(), "00 0B");

    // Destroying the engine detaches it from the router.
    cw.reset();
    // The fixture still owns the router, which outlives the engine here. A receiver left behind
    // would call into a destroyed object on the next byte.
    EXPECT_FALSE(bool(router->receiver));
}

TEST_F(CwEngineTest, potReportsSetTheSpeed)
{
    startOnRouter(23);
    // The low six bits run from 0 to 63, so 0x80 gives 10 + 0 and 0xBF gives 10 + 63 = 73. The
    // maximum pot setting of 40 does not cap the result.
    router->deliver("\x80");
    EXPECT_EQ(cw->currentSpeed(), 10);
    EXPECT_EQ(router->takeHex(), QStringList{"02 00"}) << "the pot keeps the speed";
    router->deliver("\xBF");
    EXPECT_EQ(cw->currentSpeed(), 73);
    EXPECT_EQ(contest.speeds.last(), 73);

    // With this setting a pot report still sets the speed, 10 + 5 = 15, but nothing is written
    // back to the keyer.
    prefs().setInteger("CwWinKeyEmulator", 2);
    startOnRouter(23);
    router->deliver("\x85");
    EXPECT_EQ(cw->currentSpeed(), 15);
    EXPECT_TRUE(router->takeHex().isEmpty());
}

TEST_F(CwEngineTest, everyByteOfALongDeliveryCounts)
{
    // Version, status and ten echoes in one read: nothing is lost.
    prefs().setInteger("CwInterfaceIdx", 2);
    cw->start();
    // The status byte is a literal of its own because a hex escape takes in every hex digit after
    // it: written together, the C of CQ would become part of the number.
    router->deliver(QByteArray(1, char(31)) + QByteArray("\xC0") + QByteArray("CQ CQ TEST"));
    EXPECT_EQ(cw->winkeyVersion(), 31);
    EXPECT_EQ(keyboard.sent.join(QString()), "CQ CQ TEST");
    EXPECT_EQ(contest.sent.join(QString()), "CQ CQ TEST");
}

TEST_F(CwEngineTest, pumpHoldsForXoffAndBreakIn)
{
    startOnRouter(23);
    router->deliver("\x94");  // 30 wpm
    router->writes.clear();
    // A pump sends at most eight characters. The first goes out with the call itself and leaves
    // ten in the buffer.
    cw->sendTextToInterface("CQ CQ CQ DE DL1ABC");
    EXPECT_EQ(router->takeText(), QStringList{"CQ CQ CQ"});
    // 0xC5 is the status mark 0xC0 plus 1 for XOFF and 4 for busy. The ten characters stay in the
    // buffer until a status arrives without XOFF.
    router->deliver("\xC5");  // XOFF, busy
    EXPECT_TRUE(router->writes.isEmpty());
    EXPECT_EQ(cw->sendBuffer(), QByteArray(" DE DL1ABC"));
    EXPECT_EQ(keyboard.statuses.last(), CwKeyerBusy);
    router->deliver("\xC4");  // buffer drained, still busy
    EXPECT_EQ(router->takeText(), (QStringList{" DE DL1A", "BC"})) << "XOFF clear and no break-in: a pump each";
    EXPECT_TRUE(cw->sendBuffer().isEmpty());

    // Added text runs the pump at once.
    cw->sendTextToInterface("ABCDEFGHIJ");
    router->writes.clear();
    cw->sendTextToInterface("K");
    EXPECT_EQ(router->takeText(), QStringList{"IJK"});

    // Break-in empties the buffer; text added meanwhile waits for the next clear status.
    cw->sendTextToInterface("0123456789ABCDEFGHIJ");
    // 0xC6 carries 2 for break-in and 4 for busy. Eight of the twenty characters have gone to the
    // keyer; the twelve still waiting are discarded.
    router->deliver("\xC6");
    router->writes.clear();
    EXPECT_TRUE(cw->sendBuffer().isEmpty());
    EXPECT_EQ(contest.breakIns, 1);
    cw->sendTextToInterface("TU");
    // A whole timer period passes, which shows that the timer's pump also respects the break-in
    // hold.
    clock.advance(2000);
    EXPECT_TRUE(router->writes.isEmpty());
    router->deliver("\xC0");
    EXPECT_EQ(router->takeText(), QStringList{"TU"});
    EXPECT_EQ(keyboard.statuses.last(), CwKeyerReady);
}

TEST_F(CwEngineTest, theTimerPumpsEveryTwoSeconds)
{
    startOnRouter(23);
    // Seventeen characters need three pumps: eight at once, eight when the timer fires at 2000 ms,
    // and Q still waiting when the test ends.
    cw->sendTextToInterface("ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(router->takeText(), QStringList{"ABCDEFGH"});
    clock.advance(1999);
    EXPECT_TRUE(router->writes.isEmpty());
    clock.advance(1);
    EXPECT_EQ(router->takeText(), QStringList{"IJKLMNOP"});
}

TEST_F(CwEngineTest, speedMacrosResetByWpm0)
{
    startOnRouter(23);
    router->deliver("\x8A");  // 20 wpm
    router->deliver("\xC1");  // hold the pump while the text builds up
    router->writes.clear();
    cw->sendTextToInterface("<WPM +4>AB<WPM 0>C<WPM +4>XYZ");
    router->deliver("\xC0");
    router->deliver("\xC0");
    // 1C 18 sets 24 wpm, which is 20 + 4, and 1E goes back to the base speed. The second step is
    // 18 again; counted from 24 it would have been 1C, or 28 wpm.
    EXPECT_EQ(router->takeHex(), (QStringList{"1C 18 41 42 1E 15", "43 1C 18 58 59 5A 15"}))
        << "after <WPM 0> the next step counts from 20 wpm";
}

TEST_F(CwEngineTest, pushButtonsPlayMemoriesOnRelease)
{
    struct Row {
        int version;
        bool buttons;
        QByteArray bytes;
        QList<int> played;
    };
    // Bit 3 (value 8) marks a button report, and the other low bits name the button: 0xCA is
    // button 2, 0xD8 button 4. 0xC8 means none is held, and that is when the memory plays. A
    // second 0xC8 plays nothing more.
    const Row rows[] = {
        {23, true, "\xCA\xC8", {2}},
        {23, true, "\xC9\xC8\xC8", {1}},
        {23, true, "\xD8\xC8", {4}},
        {23, true, "\xDC\xC8", {}},  // bits 2 and 4 together: not the buttons
        {23, false, "\xCA\xC8", {}},
        {10, true, "\xCA\xC8", {}},  // firmware 1 has no button reports
    };
    for (const Row &row : rows) {
        // The rows share one fixture, so an earlier row's memory would otherwise count for this
        // one.
        played.clear();
        startOnRouter(row.version, {{"CwUseWkButtons", row.buttons}});
        router->deliver(row.bytes);
        EXPECT_EQ(played, row.played) << row.version << " " << row.bytes.toHex().constData();
    }
}

TEST_F(CwEngineTest, memoriesAndNonAsciiText)
{
    // Memory n is stored under 1109 + n: 1112 holds memory 3 and 1113 memory 4. Memory 5 has no
    // entry and so counts as empty.
    prefs().setString("CwMemory_1112", "cq test");
    prefs().setString("CwMemory_1113", QStringLiteral("tu m\u00fcller 73"));
    startOnRadio("FT-991");
    cw->sendMemory(3);
    EXPECT_EQ(radio1->played, QList<int>{3}) << "this radio plays its own memories";
    EXPECT_TRUE(radio1->sent.isEmpty());

    startOnRadio("IC-7300");
    cw->sendMemory(3);
    // Without memories of its own to play, this radio gets the stored text, put into capitals
    // first.
    EXPECT_EQ(radio1->sent, QList<QByteArray>{"CQ TEST"});
    EXPECT_EQ(keyboard.sent.last(), "CQ TEST");
    cw->sendMemory(4);
    EXPECT_EQ(radio1->sent.last(), QByteArray("TU MLLER 73")) << "the memory goes out without the Ü";
    radio1->sent.clear();
    cw->sendMemory(5);  // empty
    EXPECT_TRUE(radio1->sent.isEmpty());
    EXPECT_EQ(keyboard.statuses.last(), CwRadioKeyerInUse);
}

TEST_F(CwEngineTest, speedSteps)
{
    startOnRouter(23);
    cw->speedPlus2();
    EXPECT_TRUE(router->writes.isEmpty()) << "no speed known yet";
    cw->setSpeed(2);
    // The step down gives 2 - 2 = 0, which is written as 02 00 but not kept as the current speed.
    // The next step up therefore counts from 2 and reaches 4.
    cw->speedMinus2();
    EXPECT_EQ(router->takeHex(), (QStringList{"02 02", "02 00"}));
    EXPECT_EQ(cw->currentSpeed(), 2);
    cw->speedPlus2();
    EXPECT_EQ(cw->currentSpeed(), 4);

    startOnRadio("IC-7300");
    cw->setSpeed(28);
    EXPECT_EQ(radio1->speeds, QList<int>{28});
    // Stands for the radio's own speed report, which the engine passes on to the keyboard window.
    cw->gotNewCwSpeed(28);
    EXPECT_EQ(keyboard.speeds.last(), 28);
}

TEST_F(CwEngineTest, contestCallFollowsTheEchoOnTheKeyerPath)
{
    startOnRouter(23);
    router->deliver("\x8A");
    router->writes.clear();
    contest.call = "DL1AB";
    // The keyer's buffer is cleared with 0A before the first character. After that each echo
    // releases just one more character, so the rest of the call can still change.
    cw->startCallWithCharacter("D", "5NN 14", "DL1AB");
    EXPECT_EQ(router->takeHex(), (QStringList{"0A", "44"}));
    router->deliver("D");
    EXPECT_EQ(router->takeText(), QStringList{"L"});
    // The engine asks the contest delegate for the call at each step and does not rely on the text
    // given at the start. That is how the added C goes out after the echo of B, before the
    // exchange.
    contest.call = "DL1ABC";  // corrected while on the air
    router->deliver("L1A");
    EXPECT_EQ(router->takeText(), (QStringList{"1", "A", "B"}));
    router->deliver("B");
    EXPECT_EQ(router->takeText(), QStringList{"C"});
    router->deliver("C");
    EXPECT_EQ(router->takeText(), QStringList{" 5NN 14"});
    EXPECT_FALSE(cw->sendingCallActive());

    // A character the keyer cannot send would never echo: the call goes on with the next.
    contest.call = QStringLiteral("D\u00c41");
    cw->startCallWithCharacter("D", "TU", contest.call);
    router->writes.clear();
    router->deliver("D");
    EXPECT_EQ(router->takeText(), QStringList{"1"});
}

// Echoes of what the keyer was still sending when the call started (on the
// serial line and through a microHAM router alike) do not advance the call:
// only the echo of the call's own character does.
TEST_F(CwEngineTest, staleEchoesDoNotAdvanceTheCall)
{
    startOnRouter(23);
    router->deliver("\x8A");
    cw->sendTextToInterface("CQ TEST");
    router->writes.clear();
    contest.call = "DL1AB";
    cw->startCallWithCharacter("D", "5NN", "DL1AB");
    EXPECT_EQ(router->takeHex(), (QStringList{"0A", "44"}));
    // None of these letters is the awaited D. An echo is only a character, so a late one that
    // matched could not be told from the call's own; keep this text free of D.
    router->deliver("Q TES");  // the message's last characters, keyed before the clear
    EXPECT_TRUE(router->takeText().isEmpty()) << "not the call's echo";
    router->deliver("D");
    EXPECT_EQ(router->takeText(), QStringList{"L"});
    router->deliver("T");  // one more late one
    EXPECT_TRUE(router->takeText().isEmpty());
    // The late T left the engine still waiting for L, so these four echoes release the remaining
    // three characters and then the exchange.
    router->deliver("L1AB");
    EXPECT_EQ(router->takeText(), (QStringList{"1", "A", "B", " 5NN"}));
    EXPECT_FALSE(cw->sendingCallActive());
}

TEST_F(CwEngineTest, contestCallTimingOnTheRadioPath)
{
    startOnRadio("IC-7300");
    cw->gotNewCwSpeed(25);
    struct Row {
        QChar c;
        bool spaceTimed;
        int ms;
    };
    // At 25 wpm a dot lasts 1200 / 25 = 48 ms. K is 9 dots long plus a gap of 3, so 12 x 48 = 576;
    // a timed space is 7 x 48 = 336. Characters without a timing, lower case included, take a flat
    // 100 ms.
    for (Row r : {Row{u'K', false, 576}, Row{u' ', true, 336}, Row{u' ', false, 100}, Row{u'-', false, 100},
                  Row{u'k', false, 100}, Row{u'/', false, 768}, Row{u'0', false, 1056}})
        EXPECT_EQ(cw->characterTimeMs(r.c, r.spaceTimed), r.ms) << QString(r.c).toStdString();

    contest.call = "K1AB";
    cw->startCallWithCharacter("K", "5NN", "K1AB");
    EXPECT_EQ(radio1->sent, QList<QByteArray>{"K"});
    // A radio sends no echo, so the computed length of K decides when the next character goes:
    // nothing at 575 ms, the 1 at 576.
    clock.advance(575);
    EXPECT_EQ(radio1->sent.size(), 1);
    clock.advance(1);
    EXPECT_EQ(radio1->sent.last(), QByteArray("1"));
    clock.advance(5000);
    EXPECT_EQ(radio1->sent, (QList<QByteArray>{"K", "1", "A", "B", " 5NN"}));
    EXPECT_EQ(contest.sent, (QStringList{"K", "1", "A", "B", " 5NN"}));

    // No speed known: 6 wpm, never an endless wait.
    cw->start();
    ASSERT_EQ(cw->currentSpeed(), -1);
    // At 6 wpm a dot is 200 ms, so the 12 units of K take 2400 ms.
    EXPECT_EQ(cw->characterTimeMs(u'K', false), 2400);
}

// Call and exchange from the contest window reach the radio through the same
// filter as typed text: printable ASCII only, control characters and
// everything outside ASCII left out.
TEST_F(CwEngineTest, contestCallAndExchangeAreFilteredLikeTypedText)
{
    const struct {
        const char *model;
        QList<QByteArray> sent;
    } cases[] = {
        {"IC-7300", {"K", "1", "A", "B", " 5NN 14"}},  // character by character, then the exchange
        {"TS-590S", {"K1AB 5NN 14"}},                  // one text
    };
    for (const auto &c : cases) {
        startOnRadio(c.model);
        cw->gotNewCwSpeed(25);
        contest.call = QStringLiteral("K1AB");
        // The contest double lives through both rows, while startOnRadio() replaces the radio, so
        // only this list needs clearing.
        contest.sent.clear();
        // The 0x01, the carriage return and the é are dropped and the inner space stays, leaving
        // 5NN 14. The engine adds the space that separates it from the call.
        cw->startCallWithCharacter("K", QStringLiteral("5NN\x01\r 14\u00e9"), QStringLiteral("K1AB"));
        clock.advance(10000);
        EXPECT_EQ(radio1->sent, c.sent) << c.model;
        QStringList reported;
        for (const QByteArray &b : c.sent)
            reported << QString::fromLatin1(b);
        EXPECT_EQ(contest.sent, reported) << c.model;
    }
}

TEST_F(CwEngineTest, kenwoodAndTciRadiosSendTheCallThemselves)
{
    startOnRadio("TS-590S");
    contest.call = "K1AB";
    cw->startCallWithCharacter("K", "5NN", "K1AB");
    // Call and exchange leave as one text, so no character timing is involved and the call is over
    // as soon as it is handed to the radio.
    EXPECT_EQ(radio1->sent, QList<QByteArray>{"K1AB 5NN"});
    EXPECT_EQ(contest.fullCalls, QStringList{"K1AB"});
    EXPECT_FALSE(cw->sendingCallActive());

    // Built by hand because the tci flag has to be set before start(), and startOnRadio() starts
    // the engine straight away.
    radio1 = std::make_unique<RecordingCwRadio>("SunSDR2");
    radio1->tci = true;
    prefs().setString("TrxName", "SunSDR2");
    cw->start();
    cw->startCallWithCharacter("K", "5NN", "K1AB");
    EXPECT_EQ(radio1->exchanges, QStringList{"5NN|K1AB"});
    cw->newCallSet("K1ABC");
    EXPECT_EQ(radio1->newCalls, QStringList{"K1ABC"});
    // Once the radio reports the full call as sent, a later correction is no longer passed on, so
    // newCalls stays at one entry.
    cw->fullCallSent("K1ABC");
    cw->newCallSet("K1ABD");
    EXPECT_EQ(radio1->newCalls.size(), 1) << "only while the call is on the air";
    cw->textSentByTci(" K1ABC 5NN ");
    EXPECT_EQ(contest.sent.last(), " K1ABC 5NN ");
}

TEST_F(CwEngineTest, repeatedMessage)
{
    startOnRouter(23);
    cw->setSpeed(20);
    router->writes.clear();
    cw->repeatMessage("TEST", 2.0);
    // The interval is the pause plus the text's own length. At 20 wpm a dot is 60 ms and TEST
    // takes 6 + 4 + 8 + 6 = 24 dots with its gaps: 2000 + 1440 = 3440.
    EXPECT_EQ(cw->repeatIntervalMs(), 3440);
    EXPECT_EQ(router->takeText(), QStringList{"TEST"});
    router->deliver("\xC0");
    clock.advance(3440);
    EXPECT_EQ(router->takeText(), QStringList{"TEST"});

    cw->repeatMessage("CQ <WPM +4>K", 1.0);  // replaces the first at once
    // Pause, C, Q, space, a flat 100 ms for the speed macro, then K. K is still counted at 60 ms a
    // dot, so the macro does not change the estimate's speed.
    EXPECT_EQ(cw->repeatIntervalMs(), 1000 + 60 * 14 + 60 * 16 + 60 * 7 + 100 + 60 * 12);
    router->deliver("\xC2");  // paddle break-in
    EXPECT_FALSE(cw->repeating());

    cw->repeatMessage("TEST", 0.5);
    // The abort ends the repetition and also clears the keyer, hence 0A as the last write.
    platform::NotificationCenter::defaultCenter().post(tvk::notif::AbortAllTransmissions);
    EXPECT_FALSE(cw->repeating());
    EXPECT_EQ(router->takeHex().last(), "0A");

    // Without a speed the estimate uses 6 wpm and stays finite.
    cw->start();
    cw->repeatMessage("E", std::numeric_limits<double>::quiet_NaN());
    // E with its gap is 4 dots of 200 ms, so 800 ms; the pause that is not a number adds nothing.
    EXPECT_EQ(cw->repeatIntervalMs(), 800);
}

} // namespace tvk::cwtest
