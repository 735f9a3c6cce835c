// The K4 engine fed directly: what it queues and sends for each request,
// how it cuts and reads the radio's replies, the notifications it posts for
// radio 1 and radio 2, CW and RTTY pacing, and the window controls' commands.
#include "../core/RigTestSupport.h"
#include "common/OneDxSpotClass.h"
#include "platform/NotificationNames.h"
#include "rig/elecraft/K4Engine.h"
#include "rig/elecraft/K4PanadapterView.h"
#include "support/TestSupport.h"

#include <cmath>

using namespace tvk;
using namespace tvk::rig;
using namespace tvk::rig::elecraft;
using rigtest::NotificationLog;

namespace {

// Turns the engine's byte blocks into strings so that a whole queue can be compared with a
// QStringList in one check, block borders and order included. Two commands queued as one block,
// such as "MD6;DT1;", stay one entry.
QStringList toStrings(const QList<QByteArray> &blocks)
{
    QStringList out;
    for (const QByteArray &b : blocks)
        out << QString::fromUtf8(b);
    return out;
}

// The radio's IF reply (positions as the K4 writes them).
QByteArray ifReply(qint64 hz, int ritHz, bool rit, bool xit, bool tx, int mode, bool split, int data)
{
    // Also takes the bool flags, which become 0 or 1. Each value must be a single digit, because
    // the reply is read by position and a second digit would shift the fields after it.
    const auto digit = [](int v) { return QString::number(v); };
    // The sign is written apart from the amount, so the amount is taken as an absolute value and
    // padded to four digits. With 7012500 Hz, RIT -120 on, transmitting, mode 9, split on and data
    // 1, the text is "IF00007012500     -012010 0019001011 ;".
    const QString s = QStringLiteral("IF") + QStringLiteral("%1").arg(hz, 11, 10, QLatin1Char('0')) +
                      QStringLiteral("     ") + (ritHz < 0 ? "-" : "+") +
                      QStringLiteral("%1").arg(std::abs(ritHz), 4, 10, QLatin1Char('0')) + digit(rit) + digit(xit) +
                      QStringLiteral(" 00") + digit(tx) + digit(mode) + QStringLiteral("00") + digit(split) +
                      QStringLiteral("0") + digit(data) + QStringLiteral("1 ;");
    return s.toLatin1();
}

// Records what the engine tells a large panadapter window.
class RecordingPanadapter : public K4PanadapterView {
public:
    // One list for both receivers, in order of arrival, so a test can check order as well as
    // content. Frequencies are in kHz: a RIT of -120 Hz on the main receiver is recorded as "ritA
    // -0.12".
    QStringList calls;
    void newVfoQrg_A(double k) override { calls << QStringLiteral("vfoA %1").arg(k); }
    void newVfoQrg_B(double k) override { calls << QStringLiteral("vfoB %1").arg(k); }
    void newRit_A(double k) override { calls << QStringLiteral("ritA %1").arg(k); }
    void newRit_B(double k) override { calls << QStringLiteral("ritB %1").arg(k); }
    void newCenterFrq_A(double k) override { calls << QStringLiteral("centreA %1").arg(k); }
    void newCenterFrq_B(double k) override { calls << QStringLiteral("centreB %1").arg(k); }
    void newBandWidth_A(double k) override { calls << QStringLiteral("widthA %1").arg(k); }
    void newBandWidth_B(double k) override { calls << QStringLiteral("widthB %1").arg(k); }
    void newSideBand_A(int c) override { calls << QStringLiteral("sideA %1").arg(c); }
    void newSideBand_B(int c) override { calls << QStringLiteral("sideB %1").arg(c); }
    // The bool is written as 0 or 1, so the expected texts read "centreMode 0" and "centreMode 1".
    void setCenterMode(bool on) override { calls << QStringLiteral("centreMode %1").arg(on); }
};

// Holds one engine at a time and the two places where its output shows: the queue inside the
// engine, and the texts it has already written to the link. Time moves only when a test advances
// the clock, so waits and ticks can be checked to the millisecond.
class K4EngineTest : public rigtest::RigTest {
protected:
    // Replaces the engine of an earlier call, so a loop over cases starts each one with an empty
    // queue and fresh state. A reference returned earlier is no longer valid after the next call.
    // The texts in wire are not cleared here, so a test that loops has to take them itself.
    K4Engine &make(int number = 1, const QVariantMap &radio = {}, const QVariantMap &shared = {})
    {
        // The settings are stored first, so that the engine finds them when it is built and
        // initialised below. The radio map belongs to the numbered radio, while the shared map is
        // written under its plain keys.
        setRadio(number, radio);
        for (auto it = shared.cbegin(); it != shared.cend(); ++it)
            prefs().setObject(it.key(), it.value());
        engine = std::make_unique<K4Engine>(number, clock);
        // The writer is set before the engine is initialised, so anything it writes from then on
        // is caught. Each write becomes one entry.
        engine->setLinkWriter([this](const QByteArray &b) { wire << QString::fromUtf8(b); });
        engine->initAsNumber(number);
        // Spots, CW and RTTY pacing need the active radio, so the engine starts as one. Tests of
        // the inactive case switch it off again.
        engine->setIsActiveTrx(true);
        return *engine;
    }
    // The bytes need not end on a whole reply: the engine keeps an unfinished one until a later
    // call brings its semicolon.
    void feed(const QByteArray &bytes) { engine->newDataFromTrx(bytes); }
    // Only looks at the queue. Blocks stay in it until drain() or the send timer takes them, so
    // two checks in a row see the same blocks.
    QStringList queued() const { return toStrings(engine->queuedBlocks()); }
    // Drains the queue as the send timer would, one block a call.
    QStringList drain()
    {
        // Needs no running timer and no clock step, so it works for engines on which initTrx() was
        // not called. The result also holds anything written directly to the link since the last
        // take, ahead of the drained blocks.
        while (!engine->queuedBlocks().isEmpty())
            engine->sendDataToTrx();
        const QStringList out = wire;
        wire.clear();
        return out;
    }
    QStringList takeWire()
    {
        // Takes only what was really written and leaves the queue alone. CW text, tuning steps and
        // the goodbye bypass the queue, so they are checked here while queued() shows what still
        // waits.
        const QStringList out = wire;
        wire.clear();
        return out;
    }
    common::OneDxSpotClass spot(double kHz, const QString &mode, const QString &note = {})
    {
        common::OneDxSpotClass s;
        s.qrg = kHz;
        s.mode = mode;
        s.note = note;
        return s;
    }

    // Declared before the engine, so it is destroyed after it: the engine's timers run on this
    // clock.
    ManualScheduler clock;
    std::unique_ptr<K4Engine> engine;
    QStringList wire;
};

// Checks both ends of the accepted range. The input is in kHz and the command carries hertz padded
// to eleven digits, so 7012.5 becomes 00007012500. A value that is refused must queue nothing at
// all, not a command with a zero or cut-off number.
TEST_F(K4EngineTest, frequenciesAreQueuedAsWholeHertzFromTenKilohertz)
{
    struct Case {
        double kHz;
        bool vfoB;
        QStringList expected;
    };
    // 9.999 kHz lies just under the limit and 10.0 on it. The half hertz in 14074.0005 does not
    // reach the radio. NaN needs its own row because comparisons with it are false, so a plain
    // range test can let it through. 1e12 kHz would be 1e15 Hz, sixteen digits.
    const Case cases[] = {
        {9.999, false, {}},
        {10.0, false, {"FA00000010000;"}},
        {14074.0005, false, {"FA00014074000;"}},
        {14074.0, false, {"FA00014074000;"}},
        {7012.5, true, {"FB00007012500;"}},
        {std::nan(""), false, {}},
        {-5.0, true, {}},
        {1e12, false, {}},  // does not fit eleven digits
    };
    for (const Case &c : cases) {
        K4Engine &e = make();
        c.vfoB ? e.setVfoB(c.kHz) : e.setVFOA(c.kHz);
        EXPECT_EQ(queued(), c.expected) << c.kHz;
    }
}

TEST_F(K4EngineTest, receivedDataIsCutAtSemicolonsAndANoisyBlockIsDroppedWhole)
{
    make();
    NotificationLog log({notif::NewFrequencyFromTrx});
    // One whole reply and the first two characters of the next: the frequency is taken at once,
    // and "IF" stays buffered.
    feed("FA00014074000;IF");
    EXPECT_DOUBLE_EQ(engine->state().qrgA, 14074.0);
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 1);
    // The IF reply waits for its rest. A block holding line noise is dropped
    // whole, its clean replies too, and the buffered "IF" stays for the next
    // block: skipping the bad bytes alone would read FB000070?15000 as 700 kHz.
    const QByteArray rest = ifReply(7012000, 0, false, false, false, 2, false, 0).mid(2);
    // The noise byte falls inside the IF reply, whose "IF" was fed before. The second literal is
    // split after \x95 because a hex escape would otherwise take the digits that follow as part of
    // itself.
    feed(rest.left(20) + char(0xB7) + rest.mid(20) + "FB000070\x95" "15000;");
    EXPECT_DOUBLE_EQ(engine->state().qrgA, 14074.0);
    EXPECT_DOUBLE_EQ(engine->state().qrgB, 0.0);
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 1);
    // The rest now joins the buffered "IF" to make one valid reply for 7012000 Hz. If the noisy
    // block had cleared the buffer or left bytes in it, this reply would be unreadable and A would
    // stay at 14074.
    feed(rest + "FB00007015000;");
    EXPECT_DOUBLE_EQ(engine->state().qrgA, 7012.0);
    EXPECT_DOUBLE_EQ(engine->state().qrgB, 7015.0);
    EXPECT_EQ(engine->state().k4Xmode_A, 2);
    // Labels show kHz with a comma for the thousands and three decimals, so single hertz are
    // visible.
    EXPECT_EQ(engine->display().labels.value("labelFrequency_A"), "7,012.000");
    EXPECT_EQ(engine->display().labels.value("labelFrequency_B"), "7,015.000");
}

TEST_F(K4EngineTest, aFrequencyReplyWithLettersIsIgnoredNotPostedAsZero)
{
    make();
    feed("FA00014074000;");
    // Starts after the good reply, so any count comes from the bad one. A failed number conversion
    // in Qt yields 0, which must not be posted as a frequency or replace the 14074 already known.
    NotificationLog log({notif::NewFrequencyFromTrx});
    feed("FA0001407A000;");
    EXPECT_DOUBLE_EQ(engine->state().qrgA, 14074.0);
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx), 0);
}

// Each row gives a requested mode, a frequency, the radio's settings and the one block expected. A
// mode command and its data sub-mode share a block, so nothing can be queued between them. An
// unknown mode, or a setting index outside its table, queues nothing.
TEST_F(K4EngineTest, modeRequestsFollowTheTableAndTheSettings)
{
    struct Case {
        QString mode;
        double kHz;
        QVariantMap prefs;
        QStringList expected;
    };
    // Mode index 2 gives MD6 and sub-mode index 1 gives DT1. The data index 0 sends "Data" to the
    // RTTY settings, while 1 sends it to the PSK settings.
    const QVariantMap rtty21{{"K3DataModeIdx", 0}, {"K3RttyModeIdx", 2}, {"K3RttySubModeIdx", 1}};
    // Phone chooses MD1 below 10000 kHz and MD2 from there, except that 5357 also takes MD2. The
    // RTTY and PSK sub-mode indexes have separate tables: index 1 is DT1 for RTTY but DT3 for PSK,
    // and index 2 is DT2 for RTTY but nothing for PSK. RTTY mode index 1 sends MD2 with no
    // sub-mode. The explicit names, such as "RTTY-R", need no settings.
    const Case cases[] = {
        {"Phone", 5000.0, {}, {"MD1;"}},
        {"Phone", 5357.0, {}, {"MD2;"}},
        {"Phone", 7074.0, {}, {"MD1;"}},
        {"Phone", 10000.0, {}, {"MD2;"}},
        {"Phone", 0.0, {}, {"MD1;"}},
        {"Phone", 6000.0, {}, {"MD1;"}},
        {"Data", 14080.0, rtty21, {"MD6;DT1;"}},
        {"Data", 14080.0, {{"K3DataModeIdx", 0}, {"K3RttyModeIdx", 2}, {"K3RttySubModeIdx", 3}}, {}},
        {"Data", 14080.0, {{"K3DataModeIdx", 0}, {"K3RttyModeIdx", 3}, {"K3RttySubModeIdx", 2}}, {"MD9;DT2;"}},
        {"RTTY", 14080.0, {{"K3RttyModeIdx", 1}}, {"MD2;"}},
        {"RTTY", 14080.0, {{"K3RttyModeIdx", 4}}, {}},
        {"Data", 14070.0, {{"K3DataModeIdx", 1}, {"K3PskModeIdx", 3}, {"K3PskSubModeIdx", 1}}, {"MD9;DT3;"}},
        {"PSK", 14070.0, {{"K3PskModeIdx", 2}, {"K3PskSubModeIdx", 0}}, {"MD6;DT0;"}},
        {"PSK", 14070.0, {{"K3PskModeIdx", 2}, {"K3PskSubModeIdx", 2}}, {}},
        {"CW", 0, {}, {"MD3;"}},
        {"CW-R", 0, {}, {"MD7;"}},
        {"RTTY-R", 0, {}, {"MD9;DT2;"}},
        {"DATA-L", 0, {}, {"MD9;DT0;"}},
        {"DATA-U", 0, {}, {"MD6;DT0;"}},
        {"WBFM", 0, {}, {"MD4;"}},
        {"AM", 0, {}, {"MD5;"}},
        {"SSTV", 0, {}, {}},
        {"", 0, {}, {}},
    };
    for (const Case &c : cases) {
        K4Engine &e = make(1, c.prefs);
        e.setMode(c.mode, c.kHz);
        EXPECT_EQ(queued(), c.expected) << c.mode.toStdString() << " " << c.kHz;
    }
}

// A spot sends its frequency at once and the remaining steps 750 ms later on the clock. A newer
// spot within that time replaces the waiting steps of the older one.
TEST_F(K4EngineTest, spotTuningWaitsOnTheMainThreadAndTheNewestSpotWins)
{
    K4Engine &e = make();
    // A WSJT request without a mode: the frequency alone, no wait, no split off.
    e.setTrx(spot(14074.0, "", "WSJT"));
    EXPECT_EQ(queued(), QStringList{"FA00014074000;"});
    // Well past the 750 ms wait, to show that a request without a mode leaves nothing pending.
    clock.advance(2000);
    EXPECT_EQ(drain(), QStringList{"FA00014074000;"});

    e.setTrx(spot(14074.0, "FT8", "WSJT"));
    // One millisecond short of the wait: only the immediate frequency has gone out. The next
    // millisecond brings the second one.
    clock.advance(749);
    EXPECT_EQ(drain(), QStringList{"FA00014074000;"});
    clock.advance(1);
    EXPECT_EQ(drain(), (QStringList{"FA00014074000;"}));  // FT8 is no mode of the table

    // The CW spot sends its frequency, but the USB spot comes after 300 ms, before its delayed
    // steps are due. So no MD3 appears. Only the second spot's steps follow: mode, frequency
    // again, split off.
    e.setTrx(spot(7025.0, "CW"));
    clock.advance(300);
    e.setTrx(spot(7030.5, "USB"));
    clock.advance(1000);
    EXPECT_EQ(drain(), (QStringList{"FA00007025000;", "FA00007030500;", "MD2;", "FA00007030500;", "FT0;"}));

    // An inactive radio ignores the spot completely, both the immediate frequency and the delayed
    // steps.
    e.setIsActiveTrx(false);
    e.setTrx(spot(3525.0, "CW"));
    clock.advance(1000);
    EXPECT_TRUE(drain().isEmpty());
}

// The text is cut at the macro into three steps: the text before it, the speed change and the text
// after it. The first goes out inside sendCw(), the others one at a time on the 50 ms tick.
TEST_F(K4EngineTest, cwWithASpeedMacroGoesOutInStepsAtTheTimersPace)
{
    K4Engine &e = make(1, {}, {{"CwInterfaceIdx", 3}});
    // The macro is relative, so the engine needs the radio's reported speed first: 20 and +4 give
    // the KS024 below.
    feed("KS020;");
    e.sendCw("CQ <WPM +4>TEST");
    EXPECT_EQ(takeWire(), (QStringList{"KYWCQ ;", "KS020;"}));
    // The speed query goes through the queue, not straight to the link like the text. Nothing
    // drains the queue here, so a second query joins it at the next tick.
    EXPECT_EQ(queued(), QStringList{"KS;"});
    clock.advance(50);
    EXPECT_EQ(takeWire(), QStringList{"KS024;"});
    EXPECT_EQ(queued(), (QStringList{"KS;", "KS;"}));
    clock.advance(50);
    EXPECT_EQ(takeWire(), QStringList{"KY TEST;"});
    // The tick that sends the last text does not stop the timer. The next one finds nothing left
    // and stops it.
    EXPECT_TRUE(e.cwTimerRunning());
    clock.advance(50);
    EXPECT_FALSE(e.cwTimerRunning());
    EXPECT_TRUE(takeWire().isEmpty());

    // "|" is the radio's character 4.
    e.sendCw("A|B");
    EXPECT_EQ(takeWire(), QStringList{QStringLiteral("KY A") + QChar(4) + QStringLiteral("B;")});
}

// A KY1 reply marks the radio's buffer as full. While that holds, the engine writes a query in
// place of the text and keeps the text waiting, so nothing is lost.
TEST_F(K4EngineTest, aFullCwBufferIsAskedEveryTickAndNoTextGoesOutUntilItClears)
{
    K4Engine &e = make(1, {}, {{"CwInterfaceIdx", 3}});
    feed("KY1;");
    e.sendCw("TEST");
    EXPECT_EQ(takeWire(), QStringList{"KY;"});
    for (int i = 0; i < 3; ++i) {
        clock.advance(50);
        EXPECT_EQ(takeWire(), QStringList{"KY;"});
    }
    // The reply alone sends nothing: the text leaves on the tick after it.
    feed("KY0;");
    clock.advance(50);
    EXPECT_EQ(takeWire(), QStringList{"KY TEST;"});
    // Two more ticks, enough for the engine to find its text used up and stop the timer.
    clock.advance(100);
    EXPECT_FALSE(e.cwTimerRunning());
}

// Two conditions must hold together: the radio is the active one and CwInterfaceIdx is 3. The
// second and third rows each break one of them.
TEST_F(K4EngineTest, cwIsSentOnlyWhenThisRadioKeysIt)
{
    struct Case {
        bool active;
        int cwInterface;
        QStringList expected;
    };
    const Case cases[] = {{true, 3, {"KY CQ;"}}, {false, 3, {}}, {true, 1, {}}};
    for (const Case &c : cases) {
        K4Engine &e = make(1, {}, {{"CwInterfaceIdx", c.cwInterface}});
        e.setIsActiveTrx(c.active);
        e.sendCw("CQ");
        EXPECT_EQ(takeWire(), c.expected);
    }
}

// Either keying route is enough for the stop commands. A radio that keys neither must write
// nothing, since the abort notification is meant for whatever is transmitting.
TEST_F(K4EngineTest, cancelStopsTheRadioOnlyWhenItKeysCwOrRtty)
{
    struct Case {
        int cw, rtty;
        QStringList expected;
    };
    const Case cases[] = {{3, 0, {"KY@;", "RX;"}}, {0, 2, {"KY@;", "RX;"}}, {0, 0, {}}};
    for (const Case &c : cases) {
        make(1, {}, {{"CwInterfaceIdx", c.cw}, {"C_RttyInterface", c.rtty}});
        // With the buffer marked full, "LONG TEXT" is still waiting when the abort comes, so the
        // check that the text was thrown away means something.
        feed("KY1;");
        engine->sendCw("LONG TEXT");
        // Drops the buffer query that sendCw() wrote, so that only the answer to the abort is
        // compared.
        takeWire();
        platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
        EXPECT_EQ(takeWire(), c.expected);
        EXPECT_TRUE(c.expected.isEmpty() || engine->textForCwOutput().isEmpty());
    }
}

// The number given is how many characters the radio still holds. With 0 or 1 left, up to two more
// go out, with 2 left one, and with 3 none. The text therefore stays mostly on this side, where it
// can still be stopped.
TEST_F(K4EngineTest, rttyTextLeavesAsTheRadiosBufferEmpties)
{
    struct Case {
        int count;
        QString waiting;
        QStringList queued;
        QString rest;
    };
    const Case cases[] = {
        {0, "ABC", {"KY AB;"}, "C"}, {1, "ABC", {"KY AB;"}, "C"}, {2, "ABC", {"KY A;"}, "BC"},
        {3, "ABC", {}, "ABC"},       {0, "A", {"KY A;"}, ""},
    };
    for (const Case &c : cases) {
        make(1, {}, {{"C_RttyInterface", 2}});
        NotificationLog log({notif::SentTextFromTrx});
        auto &nc = platform::NotificationCenter::defaultCenter();
        // Reloading the settings must not observe twice.
        nc.post(notif::CwHasChanged);
        // A second observer would take the text posted next twice, and the length check at the end
        // would find six characters for "ABC".
        nc.post(notif::CwHasChanged);
        nc.post(notif::NewRttyTextToSend, c.waiting);
        engine->sendRttyWithTb(c.count);
        EXPECT_EQ(queued(), c.queued) << c.count;
        // The sent text is reported once for each block that goes out, and not at all when the
        // radio has enough.
        EXPECT_EQ(log.count(notif::SentTextFromTrx), c.queued.isEmpty() ? 0 : 1);
        // The rest goes out whole, once.
        engine->sendRttyWithTb(0);
        // Two calls at 0 are enough for the longest rest: after a count of 3, "ABC" leaves as "AB"
        // and then "C". Further calls with nothing waiting add no block.
        engine->sendRttyWithTb(0);
        QString all;
        for (const QString &q : queued())
            all += q.mid(3).chopped(1);
        // Each block was stripped of its "KY " and ";" before being added, so the length shows
        // that no character was lost or sent twice.
        EXPECT_EQ(all.size(), c.waiting.size()) << c.count;
    }
}

// Start_RTTY and Stop_RTTY travel in the same notification as the text but are control words. They
// start and stop the polling and must not be sent as characters.
TEST_F(K4EngineTest, rttyStartAsksForTheBufferEveryTickUntilStop)
{
    make(1, {}, {{"C_RttyInterface", 2}});
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Start_RTTY"));
    nc.post(notif::NewRttyTextToSend, QStringLiteral("CQ"));
    // Two ticks of 180 ms, so two buffer queries.
    clock.advance(360);
    EXPECT_EQ(queued(), (QStringList{"TB;", "TB;"}));
    drain();
    // The radio has two characters left: one more goes out.
    feed("TB200;");
    // In TB200 the first digit is the number of characters still to be sent, here 2, and the next
    // two digits are the length of the decoded text, here 0. With two left, one character is added
    // and "Q" keeps waiting.
    EXPECT_EQ(queued(), QStringList{"KY C;"});
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Stop_RTTY"));
    EXPECT_FALSE(engine->rttyTimerRunning());
    drain();
    // An empty buffer would normally fetch the waiting "Q". After the stop it does not.
    feed("TB000;");
    EXPECT_TRUE(queued().isEmpty());
}

// The route opened while the other radio was active: this one paces the
// texts once it is made active, and the close reaches it inactive.
TEST_F(K4EngineTest, rttyRouteHoldsAcrossAChangeOfTheActiveRadio)
{
    K4Engine &e = make(1, {}, {{"C_RttyInterface", 2}});
    auto &nc = platform::NotificationCenter::defaultCenter();
    // The start word arrives while this radio is inactive. It remembers the open route without
    // starting its timer, and becoming active starts it.
    e.setIsActiveTrx(false);
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Start_RTTY"));
    EXPECT_FALSE(e.rttyTimerRunning());
    e.setIsActiveTrx(true);
    EXPECT_TRUE(e.rttyTimerRunning());
    nc.post(notif::NewRttyTextToSend, QStringLiteral("CQ"));
    clock.advance(180);
    EXPECT_EQ(queued(), QStringList{"TB;"});
    drain();
    // The reply reports nothing left in the radio, so both characters go out in one block.
    feed("TB000;");
    EXPECT_EQ(queued(), QStringList{"KY CQ;"});
    drain();
    e.setIsActiveTrx(false);
    nc.post(notif::NewRttyTextToSend, QStringLiteral("Stop_RTTY"));
    EXPECT_FALSE(e.rttyTimerRunning());
    // The stop word was received while inactive and closed the route, so becoming active again
    // must not revive the polling.
    e.setIsActiveTrx(true);
    EXPECT_FALSE(e.rttyTimerRunning());
}

// The reply states its length, because decoded text may itself contain the semicolon at which
// replies are cut. The engine counts the characters still missing and gives the following pieces,
// each with its semicolon put back, to the text until the count is 0.
TEST_F(K4EngineTest, decodedTextCutAtItsSemicolonsIsJoinedForTheMainReceiverOnly)
{
    struct Case {
        QByteArray data;
        QStringList posted;
    };
    // In the first row the length is 04 and "HI" supplies two, so ";A" completes it. In the
    // second, two empty pieces each stand for one ";", and the third semicolon ends the reply. The
    // sub-receiver's text is counted in the same way but not posted; otherwise its "A" would be
    // read as a command.
    const Case cases[] = {
        {"TB004HI;A;FA00014074000;", {"HI", ";A"}},
        {"TB004HI;;;FA00014074000;", {"HI", ";", ";"}},
        {"TB$004HI;A;FA00014074000;", {}},
        {"TB002HI;FA00014074000;", {"HI"}},
        {"TB000;FA00014074000;", {}},
    };
    for (const Case &c : cases) {
        make();
        NotificationLog log({notif::CwFromTrx});
        feed(c.data);
        QStringList posted;
        for (const QVariant &v : log.values(notif::CwFromTrx))
            posted << v.toString();
        EXPECT_EQ(posted, c.posted) << c.data.constData();
        // The count reached 0: the next reply is a normal one again.
        EXPECT_EQ(engine->state().missingTbCharacters, 0);
        EXPECT_DOUBLE_EQ(engine->state().qrgA, 14074.0) << c.data.constData();
    }
}

TEST_F(K4EngineTest, receiverRepliesSetStateAndLamps)
{
    // The check receives both the stored values and the display, because one reply often changes a
    // number and a lamp separately.
    struct Case {
        QByteArray reply;
        std::function<void(const K4RadioState &, const K4Display &)> check;
    };
    using S = const K4RadioState &;
    using D = const K4Display &;
    // A "$" after the command letters means receiver B. PA$20 keeps the level 2 and only puts the
    // lamp out. RA03 is step 1 of the attenuator list, while 05 is no step of it, so the index is
    // -1 although the lamp stays lit. AP12 is on with setting 2, shown as popup item 3, because
    // item 0 stands for off. Replies that are unknown or carry no value change nothing.
    const Case cases[] = {
        {"PA$21;", [](S s, D d) { EXPECT_EQ(s.preAmpIdx_B, 2); EXPECT_EQ(d.lamp("pushPreAmp_B"), K4Lamp::Green); }},
        {"PA$21;PA$20;", [](S s, D d) { EXPECT_EQ(s.preAmpIdx_B, 2); EXPECT_EQ(d.lamp("pushPreAmp_B"), K4Lamp::None); }},
        {"NB0211;", [](S s, D d) { EXPECT_EQ(s.nbLevel_A, 2); EXPECT_TRUE(s.nbIsOn_A); EXPECT_EQ(d.lamp("pushNb_A"), K4Lamp::Green); }},
        {"NB$1501;", [](S s, D) { EXPECT_EQ(s.nbLevel_B, 15); EXPECT_FALSE(s.nbIsOn_B); }},
        {"RA031;", [](S s, D d) { EXPECT_EQ(s.attIdx_A, 1); EXPECT_EQ(d.lamp("pushAtt_A"), K4Lamp::Green); }},
        {"RA051;", [](S s, D d) { EXPECT_EQ(s.attIdx_A, -1); EXPECT_EQ(d.lamp("pushAtt_A"), K4Lamp::Green); }},
        {"NR$051;", [](S s, D) { EXPECT_EQ(s.nrLevel_B, 5); EXPECT_TRUE(s.nrIsOn_B); }},
        {"AG$000;", [](S s, D d) { EXPECT_EQ(s.audioGain_B, 0); EXPECT_EQ(d.lamp("pushAudio_B"), K4Lamp::Red); }},
        {"LK1;", [](S, D d) { EXPECT_EQ(d.lamp("pushLock_A"), K4Lamp::Red); }},
        {"NA$1;", [](S, D d) { EXPECT_EQ(d.lamp("pushAn_B"), K4Lamp::Green); }},
        {"NM$12001;", [](S s, D d) { EXPECT_EQ(s.mnFrequency_B, 1200); EXPECT_EQ(d.lamp("pushMn_B"), K4Lamp::Green); }},
        {"AP12;", [](S, D d) { EXPECT_EQ(d.popups.value("popupApf_A"), 3); EXPECT_EQ(d.lamp("popupApf_A#3"), K4Lamp::Green); }},
        {"AP$01;", [](S, D d) { EXPECT_EQ(d.popups.value("popupApf_B"), 0); }},
        {"BN$16;", [](S, D d) { EXPECT_EQ(d.lamp("viewBands_B#16"), K4Lamp::Green); EXPECT_EQ(d.lamp("viewBands_B#5"), K4Lamp::None); }},
        {"FP3;", [](S, D d) { EXPECT_EQ(d.lamp("viewModes_A#23"), K4Lamp::Green); EXPECT_EQ(d.lamp("viewModes_A#21"), K4Lamp::None); }},
        {"SM$12;", [](S, D d) { EXPECT_EQ(d.levels.value("levelS_B"), 12); }},
        {"IS0050;BW0270;", [](S, D d) {
             // The reply counts in tens of hertz: 0050 is 500 Hz and 0270 is 2700 Hz. The label
             // changes to kHz with three decimals for the larger value.
             EXPECT_EQ(d.labels.value("labelCenter_A"), "500 Hz");
             EXPECT_EQ(d.labels.value("labelBandWidth_A"), "2.700 kHz");
         }},
        {"RO$-0120;RT$1;", [](S s, D d) {
             // The reply gives -120 in hertz. The state keeps kHz, like the frequencies, while the
             // label stays in hertz.
             EXPECT_DOUBLE_EQ(s.ritOffset_B, -0.12);
             EXPECT_EQ(d.labels.value("labelOffset_B"), "-120 Hz");
             EXPECT_EQ(d.lamp("pushRit_B"), K4Lamp::Red);
         }},
        {"SD1V040;", [](S s, D d) { EXPECT_EQ(s.qskDelay_V, 40); EXPECT_EQ(d.lamp("pushQsk"), K4Lamp::Green); }},
        {"BL1-07;", [](S s, D d) { EXPECT_EQ(s.audioBalance, -7); EXPECT_EQ(d.lamp("pushBalance"), K4Lamp::Green); }},
        {"AT0;", [](S, D d) { EXPECT_FALSE(d.enabled.value("pushTune", true)); EXPECT_FALSE(d.enabled.value("pushAtu", true)); }},
        {"AT2;", [](S, D d) { EXPECT_TRUE(d.enabled.value("pushAtu")); EXPECT_EQ(d.lamp("pushAtu"), K4Lamp::Green); }},
        {"FX2;", [](S, D d) { EXPECT_EQ(d.popups.value("popupAudioEffect"), 2); EXPECT_EQ(d.lamp("popupAudioEffect#2"), K4Lamp::Green); }},
        {"AN2;", [](S, D d) { EXPECT_EQ(d.popups.value("popupTxAnt"), 1); }},
        {"MXA.B;", [](S, D d) { EXPECT_EQ(d.labels.value("popupAudioMix"), "A | B"); }},
        {"TM010020050015;", [](S, D d) {
             // The reply holds four fields of three digits: 010 for ALC, 020 for compression, 050
             // for power and 015 for SWR. Each is scaled to its meter, so power 050 fills half of
             // kPowerMax. The SWR level is not a whole number and is compared with a tolerance.
             EXPECT_EQ(d.levels.value("level_ALC"), 20);
             EXPECT_EQ(d.levels.value("level_CMP"), std::round(20 * K4Meters::kCmpMax / 15));
             EXPECT_EQ(d.levels.value("level_Power"), std::round(K4Meters::kPowerMax / 2));
             EXPECT_NEAR(d.levels.value("level_SWR"), 6.14, 0.005);
         }},
        {"?;PA;XX12345;", [](S s, D) { EXPECT_EQ(s.preAmpIdx_A, 0); }},
    };
    for (const Case &c : cases) {
        make();
        feed(c.reply);
        c.check(engine->state(), engine->display());
        // The checks inside the table do not know which reply they belong to. This names it and
        // stops, because HasFailure() stays true for the whole test and would blame every later
        // row too.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "reply " << c.reply.constData();
            break;
        }
    }
}

TEST_F(K4EngineTest, modeRepliesSetSideBandsAndPostOnlyForTheMainReceiver)
{
    make();
    RecordingPanadapter pan;
    // The engine calls this view on changes until it is removed, and the view lives only as long
    // as the test body.
    engine->addPanadapterView(&pan);
    NotificationLog log({notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi});
    feed("MD$2;");
    EXPECT_EQ(engine->state().k4Xmode_B, 2);
    EXPECT_EQ(engine->state().trxMode_B, "USB");
    EXPECT_EQ(pan.calls, QStringList{"sideB 3"});
    // Receiver B changes its own state and side band, but the logbook's mode follows the main
    // receiver alone.
    EXPECT_EQ(log.count(notif::NewModeFromTrx), 0);
    // A sub-receiver data reply outside a data mode changes nothing.
    feed("MD6;DT$2;");
    // Receiver B is still in mode 2. That A has just entered data mode 6 does not make the
    // sub-mode valid for B.
    EXPECT_EQ(engine->state().k4SubXmode_B, 0);

    pan.calls.clear();
    feed("DT2;");
    EXPECT_TRUE(engine->display().enabled.value("dataButtons_A"));
    EXPECT_EQ(pan.calls, QStringList{"sideA 4"});
    EXPECT_EQ(log.last(notif::NewModeFromTrx).toString(), "RTTY");
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi).toString(), "RTTY");
    EXPECT_EQ(engine->display().labels.value("labelMode_A"), "Data FSK-D");
    feed("MD9;DT2;");
    // Both modes are plain "RTTY" for the logbook. The Fldigi notification also tells the reverse
    // one apart: mode 9 gives RTTYR, mode 6 gives RTTY.
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi).toString(), "RTTYR");
    feed("MD3;");
    EXPECT_EQ(log.last(notif::NewModeFromTrx).toString(), "CW");
    EXPECT_FALSE(engine->display().enabled.value("dataButtons_A"));
    EXPECT_EQ(engine->display().lamp("viewModes_A#3"), K4Lamp::Green);
    EXPECT_EQ(engine->display().lamp("viewModes_A#9"), K4Lamp::None);
    feed("MD3;");
    // The three are RTTY, RTTYR and CW. Repeating the same mode posts nothing.
    EXPECT_EQ(log.count(notif::NewModeFromTrxForFldigi), 3);  // only on change
    // The view is a local object while the engine belongs to the fixture and outlives it. Without
    // this call the engine would keep a pointer to a destroyed view.
    engine->removePanadapterView(&pan);
}

TEST_F(K4EngineTest, modeMacrosGoOutWhenTheLogbookModeChanges)
{
    QStringList stored;
    // The stored list must have exactly kCount entries. The last four hold the commands sent for
    // CW, data, SSB and FM or AM.
    for (int i = 0; i < K4Macros::kCount; ++i)
        stored << QString();
    stored[32] = "CW;";
    stored[33] = "DATA;";
    stored[34] = "SSB;";
    stored[35] = "FMAM;";
    prefs().setObject("TrxK4MacrosData", stored);
    make();
    feed("MD2;");
    EXPECT_EQ(drain(), QStringList{"SSB;"});
    // Both side bands are SSB for the logbook, so going from one to the other sends no macro,
    // although the radio's mode did change.
    feed("MD1;MD2;");
    EXPECT_TRUE(drain().isEmpty());
    feed("MD3;MD5;MD6;DT0;");
    EXPECT_EQ(drain(), (QStringList{"CW;", "FMAM;", "DATA;"}));

    // A stored list of another length is not taken.
    stored.removeLast();
    prefs().setObject("TrxK4MacrosData", stored);
    make();
    // One entry too few rejects the whole list. Taking it partly could put texts under the wrong
    // buttons.
    EXPECT_TRUE(engine->macros().modeCommand[0].isEmpty());
    feed("MD3;");
    EXPECT_TRUE(drain().isEmpty());
}

// The label shows B minus A, while the posted value is A minus B: with 14074 and 14076 they are
// "+2.0 kHz" and -2.0. If either frequency is unknown there is neither label nor post, since a
// difference from 0 would be meaningless.
TEST_F(K4EngineTest, splitIsReportedOnceBothFrequenciesAreKnown)
{
    struct Case {
        QByteArray replies;
        QString label;
        QVariant split;  // last "SplitForTrx_1", invalid for none
    };
    // 7000.0 is the real difference across bands, for which the label shows words in place of the
    // number. 9998 is what is posted when split goes off.
    const Case cases[] = {
        {"FA00014074000;FB00014076000;FT1;", "Split: +2.0 kHz", -2.0},
        {"FA00014076000;FB00014074000;FT1;", "Split: -2.0 kHz", 2.0},
        {"FA00014074000;FB00007074000;FT1;", "Split: x-band", 7000.0},
        {"FT1;", "", {}},
        {"FA00014074000;FT1;", "", {}},
        {"FA00014074000;FB00014076000;FT1;FT0;", "", 9998},
    };
    for (const Case &c : cases) {
        make();
        NotificationLog log({notif::SplitForTrx_1});
        const QList<QByteArray> parts = c.replies.split(';');
        // Only what the split reply itself and later replies post counts.
        for (const QByteArray &p : parts) {
            // Clears again at each split reply, so the last row sees only what FT0 posts and not
            // the -2.0 of the FT1 before it.
            if (p.startsWith("FT"))
                log.clear();
            if (!p.isEmpty())
                feed(p + ';');
        }
        EXPECT_EQ(engine->display().labels.value("labelSplit"), c.label) << c.replies.constData();
        EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), c.split.toDouble()) << c.replies.constData();
        // An invalid variant also converts to 0, so the comparison above cannot tell "nothing
        // posted" from a posted 0. The count does.
        EXPECT_EQ(log.count(notif::SplitForTrx_1) > 0, c.split.isValid()) << c.replies.constData();
    }
}

TEST_F(K4EngineTest, radioTwoPostsItsOwnNamesAndNothingOfRadioOne)
{
    const QStringList radio1 = {notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::NewModeFromTrxForFldigi,
                                notif::SplitForTrx_1, notif::NewVFO_B_FromTrx_1, notif::DK_RX_QRG, notif::DK_TX_QRG,
                                notif::DK_VFO_B_QRG, notif::DK_Sub_QRG};
    const QStringList radio2 = {notif::NewFrequencyFromTrx_2, notif::NewModeFromTrx_2, notif::NewModeFromTrxForFldigi_2};
    // Listens to both sets of names at once, so a notification posted under the wrong radio's name
    // is noticed.
    NotificationLog log(radio1 + radio2);
    make(2);
    feed("FA00014074000;FB00014076000;FT1;SB1;MD2;" + ifReply(14074000, 0, false, false, false, 2, true, 0));
    for (const QString &n : radio1)
        EXPECT_EQ(log.count(n), 0) << n.toStdString();
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx_2).toDouble(), 14074.0);
    // The logbook name joins the two side bands as SSB, while Fldigi is told which one it is.
    EXPECT_EQ(log.last(notif::NewModeFromTrx_2).toString(), "SSB");
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi_2).toString(), "USB");

    // The same replies on radio 1 post the radio-1 names.
    log.clear();
    make(1);
    // Split and sub-receiver come on before any frequency is known. The frequency of B that
    // follows must then be posted both as the transmit frequency and as that of the sub-receiver.
    feed("FT1;SB1;FB00014076000;FA00014074000;MD2;");
    EXPECT_EQ(log.last(notif::DK_TX_QRG).toDouble(), 14076.0);
    EXPECT_EQ(log.last(notif::DK_Sub_QRG).toDouble(), 14076.0);
    EXPECT_EQ(log.count(notif::NewFrequencyFromTrx_2), 0);
}

TEST_F(K4EngineTest, theIfReplyCarriesFrequencyModeRitPttAndSplit)
{
    make();
    RecordingPanadapter pan;
    engine->addPanadapterView(&pan);
    NotificationLog log({notif::NewModeFromTrx, notif::Trx1PttIsOn});
    // One reply replaces several single ones, so a field read one position off would show up in
    // the checks below. Mode 9 with data 1 is reverse RTTY, and the RIT amount of -120 Hz becomes
    // -0.12 kHz.
    feed(ifReply(7012500, -120, true, false, true, 9, true, 1));
    const K4RadioState &s = engine->state();
    EXPECT_DOUBLE_EQ(s.qrgA, 7012.5);
    EXPECT_DOUBLE_EQ(s.ritOffset_A, -0.12);
    EXPECT_TRUE(s.ritIsOn_A);
    EXPECT_FALSE(s.xitIsOn_A);
    EXPECT_TRUE(s.pttIsOn);
    EXPECT_EQ(s.k4Xmode_A, 9);
    EXPECT_TRUE(s.dataModeIsReverse_A);
    EXPECT_EQ(s.k4SubXmode_A, 1);
    EXPECT_TRUE(s.splitIsOn);
    EXPECT_EQ(log.last(notif::NewModeFromTrx).toString(), "RTTY");
    EXPECT_EQ(engine->display().labels.value("labelOffset_A"), "-120 Hz");
    EXPECT_EQ(engine->display().lamp("pushTx"), K4Lamp::Red);
    EXPECT_TRUE(pan.calls.contains("ritA -0.12"));
    engine->removePanadapterView(&pan);
}

TEST_F(K4EngineTest, displaySettingRepliesDriveSlidersLampsAndCentreMode)
{
    make();
    RecordingPanadapter pan;
    engine->addPanadapterView(&pan);
    // Several settings in one block, with the main receiver's replies and those marked "$" mixed.
    // Fixed mode on means centre mode off, so #FXT1 gives "centreMode 0" and #FXT0 gives
    // "centreMode 1". The span slider holds hertz while its label shows kHz: 25000 becomes "25".
    feed("#FXT1;#FXT0;#DSM12;#DSM2;#SPN$25000;#SPN50000;#SCL80;#MP1;#MP$1;#FRZ1;#VFA0;#DPM2;#WFH000;");
    EXPECT_EQ(pan.calls, (QStringList{"centreMode 0", "centreMode 1"}));
    const K4Display &d = engine->display();
    EXPECT_EQ(engine->state().displayMode, 2);
    EXPECT_EQ(d.sliders.value("sliderSpan_B"), 25000);
    EXPECT_EQ(d.labels.value("labelSpan_B"), "25");
    EXPECT_EQ(d.sliders.value("sliderSpan_A"), 50000);
    EXPECT_EQ(d.labels.value("labelScale"), "80");
    EXPECT_EQ(d.lamp("pushMiniPan_A"), K4Lamp::Green);
    EXPECT_EQ(d.lamp("pushMiniPan_B"), K4Lamp::Green);
    EXPECT_EQ(d.lamp("pushFreeze"), K4Lamp::Red);
    EXPECT_EQ(d.lamp("pushCurser_A"), K4Lamp::None);
    EXPECT_EQ(d.popups.value("popupDualPan"), 2);
    EXPECT_EQ(d.lamp("pushWfHeight"), K4Lamp::None);
    engine->removePanadapterView(&pan);
}

// Each control is tried on a fresh engine. The comparison is by block, so it also shows what is
// kept together: the long split click queues two blocks, while setSplitOn() queues one with both
// commands.
TEST_F(K4EngineTest, controlsQueueTheirCommandsAndMarkThePressedButton)
{
    using E = K4Engine;
    struct Case {
        const char *name;
        std::function<void(E &)> act;
        QStringList expected;
        // Yellow means pressed but not yet confirmed: the radio's reply later sets the real
        // colour. Rows with nullptr leave the lamps unchecked.
        const char *yellow;  // lamp marked, or nullptr
    };
    // List and slider tags start at 100 for receiver A and 200 for B. Item 3 of list 201 is 9 dB,
    // hence RA$09 with the on digit still 0. Balance 4.5 is rounded to 5 and always carries its
    // sign, and voice 259 plays the same memory as 3. Tuning item 3 in mode 2 gives VT22, the step
    // counted from 0 followed by the mode, as item 0 is only the title. A choice outside its list
    // queues nothing.
    const Case cases[] = {
        {"preamp A", [](E &e) { e.receiverButtonPushed(E::RxToggle::PreAmp, 1); }, {"PA/;"}, "pushPreAmp_A"},
        {"att B", [](E &e) { e.receiverButtonPushed(E::RxToggle::Att, 2); }, {"RA$/;"}, "pushAtt_B"},
        {"mini pan B", [](E &e) { e.receiverButtonPushed(E::RxToggle::MiniPan, 2); }, {"#MP$/;"}, "pushMiniPan_B"},
        {"split", [](E &e) { e.buttonPushed(E::Button::Split); }, {"FT/;"}, "pushSplit"},
        {"rx", [](E &e) { e.buttonPushed(E::Button::Rx); }, {"RX;"}, nullptr},
        {"tune", [](E &e) { e.buttonPushed(E::Button::Tune); }, {"TU3;"}, nullptr},
        {"display", [](E &e) { e.buttonPushed(E::Button::DisplayMode); }, {"#DSM/;", "#DSM;"}, "pushDisplayMode"},
        {"fixed", [](E &e) { e.buttonPushed(E::Button::Fixed); }, {"#FXT1;"}, nullptr},
        {"A>B", [](E &e) { e.buttonABpushed(3); }, {"AB3;"}, nullptr},
        {"cursor B", [](E &e) { e.buttonCurserPushed(220); }, {"#VFB/;"}, "pushCurser_B"},
        {"centre B", [](E &e) { e.buttoncenterPushed(2); }, {"FC$;"}, nullptr},
        {"mode A 3", [](E &e) { e.buttonModePushed(3, false); }, {"MD3;"}, "viewModes_A#3"},
        {"data B", [](E &e) { e.buttonModePushed(12, true); }, {"DT$2;"}, "viewModes_B#12"},
        {"filter B ~", [](E &e) { e.buttonModePushed(20, true); }, {"FP$~;"}, nullptr},
        {"filter A 2", [](E &e) { e.buttonModePushed(22, false); }, {"FP2;"}, "viewModes_A#22"},
        {"band A 7", [](E &e) { e.buttonBandPushed(7, false); }, {"BN07;", "BN;"}, "viewBands_A#7"},
        {"band B ^", [](E &e) { e.buttonBandPushed(93, true); }, {"BN$^;", "BN$;"}, nullptr},
        {"band B 50", [](E &e) { e.buttonBandPushed(50, true); }, {"BN$;"}, nullptr},
        {"rx ant B", [](E &e) { e.popRxAntennaChanged(2, 1); }, {"AR$1;"}, nullptr},
        {"tx ant", [](E &e) { e.popTxAntennaChanged(0); }, {"AN1;"}, nullptr},
        {"effect", [](E &e) { e.popAudioEffectChanged(2); }, {"FX2;"}, "popupAudioEffect#2"},
        {"mix", [](E &e) { e.popAudioMixChanged("A | B"); }, {"MXA.B;"}, nullptr},
        {"apf B", [](E &e) { e.popApfChanged(3, true); }, {"AP$12;"}, "popupApf_B#3"},
        {"tuning step", [](E &e) { e.analyseOneCommand("MD2"); e.popTuningStepChanged(1, 3); }, {"VT22;"}, nullptr},
        {"tuning title", [](E &e) { e.popTuningStepChanged(1, 0); }, {}, nullptr},
        {"span popup", [](E &e) { EXPECT_EQ(e.popSpanChanged(1, "50"), 50000); }, {"#SPN50000;"}, nullptr},
        {"span popup B", [](E &e) { e.popSpanChanged(2, "5"); }, {"#SPN$5000;"}, nullptr},
        {"span not a number", [](E &e) { EXPECT_FALSE(e.popSpanChanged(2, "Span")); }, {}, nullptr},
        {"long split", [](E &e) { e.buttonLongClicked("pushSplit"); }, {"AB3;", "FT1;"}, nullptr},
        {"long sub", [](E &e) { e.buttonLongClicked("pushSub"); }, {"AB3;", "SB/;"}, nullptr},
        {"long tune", [](E &e) { e.buttonLongClicked("pushTune"); }, {"TU4;"}, nullptr},
        {"preamp item 2", [](E &e) { e.popupPopoverChanged(100, 2); }, {"PA21;"}, nullptr},
        {"preamp item 0", [](E &e) { e.popupPopoverChanged(100, 0); }, {"PA00;"}, nullptr},
        {"att B 9 db", [](E &e) { e.popupPopoverChanged(201, 3); }, {"RA$090;"}, nullptr},
        {"att past table", [](E &e) { e.popupPopoverChanged(201, 8); }, {}, nullptr},
        {"display list", [](E &e) { e.popupPopoverChanged(121, 1); }, {"#DSM1;", "#DSM;"}, nullptr},
        {"unknown list", [](E &e) { e.popupPopoverChanged(999, 1); }, {}, nullptr},
        {"balance -7", [](E &e) { e.sliderPopoverChanged(106, -7); }, {"BL1-07;"}, nullptr},
        {"balance 5", [](E &e) { e.sliderPopoverChanged(106, 4.5); }, {"BL1+05;"}, nullptr},
        {"notch B", [](E &e) { e.sliderPopoverChanged(204, 1200.4); }, {"NM$12001;"}, nullptr},
        {"af A", [](E &e) { e.sliderPopoverChanged(105, 33); }, {"AG033;"}, nullptr},
        {"waterfall", [](E &e) { e.sliderPopoverChanged(122, 50); }, {"#WFH050;"}, nullptr},
        {"voice 3", [](E &e) { e.buttonMemoryPushed(3); }, {"PB3;"}, nullptr},
        {"voice 259", [](E &e) { e.buttonMemoryPushed(259); }, {"PB3;"}, nullptr},
        {"centre scope", [](E &e) { e.centerMainScopeAt(14025.0009); }, {"FI14025000;"}, nullptr},
        {"centre sub scope", [](E &e) { e.centerSubScopeAt(7000.5); }, {"FI$7000500;"}, nullptr},
        {"scale", [](E &e) { e.sliderScaleChanged(70); }, {"#SCL70;"}, nullptr},
        {"ptt", [](E &e) { e.togglePtt(); }, {"TX;"}, nullptr},
        {"split on", [](E &e) { e.setSplitOn(); }, {"AB3;FT1;"}, nullptr},
        {"voice player", [](E &e) { e.startVoicePlayer(2); }, {"PB2;"}, nullptr},
    };
    for (const Case &c : cases) {
        K4Engine &e = make();
        c.act(e);
        EXPECT_EQ(queued(), c.expected) << c.name;
        if (c.yellow) {
            EXPECT_EQ(e.display().lamp(c.yellow), K4Lamp::Yellow) << c.name;
        }
    }
}

// A level command also carries the on digit, so it must repeat the receiver's last reported one,
// or moving a slider would switch the function. B's noise reduction was on and A's off, so the
// same 5 gives NR$051 and NR050.
TEST_F(K4EngineTest, slidersTakeTheStateOfTheirReceiver)
{
    make();
    feed("NR$011;NR000;");
    engine->sliderPopoverChanged(202, 5);
    engine->sliderPopoverChanged(102, 5);
    feed("NB$0301;RA$031;");
    engine->sliderPopoverChanged(203, 7);
    engine->popupPopoverChanged(201, 3);
    EXPECT_EQ(queued(), (QStringList{"NR$051;", "NR050;", "NB$070;", "RA$091;"}));
}

TEST_F(K4EngineTest, longClicksOpenTheirListOrSliderWithThePreset)
{
    make();
    // These replies supply the presets: noise blanker 7, notch 800, and cursor setting 2. An
    // attenuation of 5 dB is not in the list, so that list opens with -1, no item chosen.
    feed("NB0711;NM$08001;RA051;#VFB2;");
    struct Case {
        const char *button;
        K4LongClick::Kind kind;
        int tag, min, max, ticks, preset;
    };
    using K = K4LongClick::Kind;
    const Case cases[] = {
        {"pushNb_A", K::Slider, 103, 0, 15, 16, 7},   {"pushMn_B", K::Slider, 204, 150, 5000, 5, 800},
        {"pushNr_B", K::Slider, 202, 0, 10, 11, 0},   {"pushBalance", K::Slider, 106, -50, 50, 5, 0},
        {"pushAtt_A", K::List, 101, 0, 0, 1, -1},     {"pushCurser_B", K::List, 220, 0, 0, 1, 2},
        {"pushPreAmp_B", K::List, 200, 0, 0, 1, 0},   {"pushLock_A", K::None, 0, 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        const K4LongClick l = engine->longClickFor(c.button);
        EXPECT_EQ(l.kind, c.kind) << c.button;
        EXPECT_EQ(l.tag, c.tag) << c.button;
        EXPECT_EQ(l.preset, c.preset) << c.button;
        // Range and tick marks mean something only for sliders. In the other rows those columns
        // are fillers.
        if (c.kind == K::Slider) {
            EXPECT_EQ(l.min, c.min) << c.button;
            EXPECT_EQ(l.max, c.max) << c.button;
            EXPECT_EQ(l.tickMarks(), c.ticks) << c.button;
        }
    }
    EXPECT_EQ(engine->longClickFor("pushAtt_A").titles, K4Engine::attTitles());
}

// A click adds its step in kHz to the frequency the radio last reported. Before any report there
// is no base, and adding to 0 would tune the radio to the bare step, so nothing is queued.
TEST_F(K4EngineTest, aDigitClickTunesFromTheReportedFrequencyOnly)
{
    K4Engine &e = make();
    e.addValueClicked(10000.0, false);
    e.addValueClicked(1.0, true);
    EXPECT_TRUE(queued().isEmpty());
    feed("FA00014074000;FB00007000000;");
    e.addValueClicked(1.0, false);
    e.addValueClicked(-0.1, true);
    // 14074 + 1 and 7000 - 0.1 kHz, each sent to its own VFO in whole hertz.
    EXPECT_EQ(queued(), (QStringList{"FA00014075000;", "FB00006999900;"}));
}

TEST_F(K4EngineTest, theQueueLeavesOneBlockPerTickAfterTheStartWithHeadAndBypass)
{
    K4Engine &e = make();
    e.initTrx();
    EXPECT_EQ(queued().size(), 21);
    EXPECT_EQ(queued().mid(0, 3), (QStringList{";", "K41;AI5;", "SM1;SM$1;TM1;"}));
    // Nothing leaves during the first 500 ms. After that the timer sends one block every 10 ms:
    // one has gone at 510 ms, and the other 20 need the 200 ms that follow.
    clock.advance(499);
    EXPECT_TRUE(takeWire().isEmpty());
    clock.advance(11);
    EXPECT_EQ(takeWire().size(), 1);
    clock.advance(200);
    EXPECT_EQ(takeWire().size(), 20);
    EXPECT_TRUE(queued().isEmpty());

    // Voice stop overtakes a backlog: PB0; first, then RX;.
    e.pollK4();
    // The poll has just filled the queue. The stop must go to its head and in this order, or the
    // voice memory would play on until the backlog is sent.
    e.buttonMemoryPushed(0);
    EXPECT_EQ(queued().mid(0, 2), (QStringList{"PB0;", "RX;"}));
    // Tuning steps bypass the queue.
    e.mainScrolledUpDn(2.6f);
    e.subScrolledUpDn(-2.6f);
    e.mainScrolledUpDn(-0.4f);
    e.mainScrolledUpDn(std::nanf(""));
    // 2.6 is rounded to three steps and -0.4 to none, and NaN is ignored. The steps are found on
    // the link without a drain, which shows that they do not wait behind queued polls.
    EXPECT_EQ(takeWire(), (QStringList{"UP;", "UP;", "UP;", "DNB;", "DNB;", "DNB;"}));
    // The slow poll.
    drain();
    clock.advance(60'000);
    EXPECT_TRUE(takeWire().contains("IS$;BW$;RT$;RO$;#FXT;"));
}

// With a living link the goodbye is written directly, since a queued block would need a timer that
// is being stopped. With a dead link nothing is written. In both cases the start blocks still
// queued are dropped.
TEST_F(K4EngineTest, teardownSaysGoodbyeDropsTheQueueAndClosesLater)
{
    struct Case {
        bool died;
        QStringList expected;
    };
    const Case cases[] = {{false, {"SM0;SM$0;TM0;", "K40;AI0;"}}, {true, {}}};
    for (const Case &c : cases) {
        K4Engine &e = make(1, {}, {{"CwInterfaceIdx", 3}});
        int closes = 0;
        QObject::connect(&e, &K4Engine::closeRequested, [&] { ++closes; });
        e.initTrx();
        c.died ? e.deinitTrxDied() : e.deinitTrx();
        EXPECT_EQ(takeWire(), c.expected);
        EXPECT_TRUE(queued().isEmpty());
        // The request to close comes later, through the event loop, so the link is not taken away
        // while the teardown is still running.
        EXPECT_EQ(closes, 0);  // never from inside the teardown
        test::waitUntil([&] { return closes > 0; }, 1000);
        EXPECT_EQ(closes, 1);
        // Late calls are refused; the timers are gone.
        e.setVFOA(14074.0);
        e.setTrx(spot(7000.0, "CW"));
        e.sendCw("LATE");
        // Long enough for the 750 ms spot wait and many CW and send ticks, so any timer left over
        // would show itself here.
        clock.advance(2000);
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_TRUE(takeWire().isEmpty());
        EXPECT_FALSE(e.sendTimerRunning());
        e.deinitTrx();  // twice is harmless
        EXPECT_TRUE(takeWire().isEmpty());
    }
}

TEST_F(K4EngineTest, macrosAreEditedSentAndStoredAsThirtySixTexts)
{
    K4Engine &e = make();
    // The text fields are numbered in groups: 10 is the first title, stored at 0; 30 the first
    // command, at 16; 45 the last, at 31; and 53 the last mode command, at 35. A number outside
    // the groups, such as 60, is ignored.
    e.setMacroText(10, "Tune");
    e.setMacroText(30, "TU3;");
    e.setMacroText(45, "FT1;");
    e.setMacroText(53, "MD4;");
    e.setMacroText(60, "ignored");
    // Buttons 41 to 56 send commands 0 to 15, so this one sends the text of field 30 and button 56
    // that of field 45. Button 57 has no command.
    e.buttonMacroPushed(41);
    e.buttonMacroPushed(56);
    e.buttonMacroPushed(42);  // empty
    e.buttonMacroPushed(57);
    EXPECT_EQ(queued(), (QStringList{"TU3;", "FT1;"}));
    e.saveMacros();
    const QStringList stored = prefs().stringArrayForKey("TrxK4MacrosData");
    // Asserted, not just expected, because the entries are read by index next.
    ASSERT_EQ(stored.size(), 36);
    EXPECT_EQ(stored[0], "Tune");
    EXPECT_EQ(stored[16], "TU3;");
    EXPECT_EQ(stored[35], "MD4;");
    // A new engine reads the list back, which shows that it was stored in the form the loader
    // accepts.
    make();
    EXPECT_EQ(engine->macros().title[0], "Tune");
}

TEST_F(K4EngineTest, commanderRequestsReachTheRadio)
{
    K4Engine &e = make();
    feed("FA00014074000;FB00014076000;MD3;");
    // Without split the transmit frequency is that of A, so the request for B returns A's. Once
    // the split reply arrives, the same call returns B's own 14076.
    EXPECT_EQ(e.cmdrGetFrequencyB(), 14074.0);
    feed("FT1;");
    EXPECT_EQ(e.cmdrGetFrequencyB(), 14076.0);
    EXPECT_EQ(e.cmdrGetMode(), "CW");
    e.cmdrSetMode("Phone");
    e.cmdrSetFrequencyA(7000.0);
    e.cmdrSetFrequencyB(7001.0);
    e.cmdrSetSplitOff();
    EXPECT_EQ(queued(), (QStringList{"MD1;", "FA00007000000;", "FB00007001000;", "FT0;"}));
}

} // namespace
