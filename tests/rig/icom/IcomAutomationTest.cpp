// What the engine does for the panels on its own: the fixed-edge pair that
// holds the frequency, the scope picture held while the dial turns, the
// per-band reference level restored after a band or span change, the
// IC-705's edge reads on a band change, the memory selector, the repeater
// offset, satellite tuning and the pushes to Commander clients.
#include <gtest/gtest.h>

#include "rig/core/RigServices.h"
#include "rig/core/RigTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomProfile.h"

namespace tvk::rig::icom {
namespace {

QByteArray automationTestBytes(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

QStringList automationTestBodies(const std::deque<QByteArray> &frames)
{
    QStringList out;
    for (const QByteArray &f : frames)
        out << QString::fromLatin1(f.mid(4, f.size() - 5).toHex(' ').toUpper());
    return out;
}

class IcomAutomationTest : public rigtest::RigTest {
protected:
    std::unique_ptr<IcomEngine> make(const QString &model)
    {
        auto e = makeIcomEngine(model, 1, clock);
        EXPECT_TRUE(e);
        return e;
    }
    static void feed(IcomEngine &e, std::initializer_list<const char *> bodiesHex)
    {
        for (const char *b : bodiesHex)
            e.newDataFromTrx(QByteArray("\xFE\xFE\xE0", 3) + char(e.icomAddress()) + automationTestBytes(b) + char(0xFD));
    }
    // What the engine queued since the last call, emptied afterwards.
    static QStringList drain(IcomEngine &e)
    {
        QStringList out = automationTestBodies(e.queuedFrames());
        while (!e.queuedFrames().empty())
            e.sendDataToTrx();
        return out;
    }
    static QStringList only(const QStringList &frames, const QString &prefix)
    {
        QStringList out;
        for (const QString &f : frames)
            if (f.startsWith(prefix))
                out << f;
        return out;
    }
    ManualScheduler clock;
};

TEST_F(IcomAutomationTest, ic9700PicksThePairThatHoldsTheFrequency)
{
    struct Case {
        const char *name;
        const char *frequency;  // 03 reply
        const char *usedPair;   // 27 16 reply
        const char *scope;      // 27 14 reply (mode)
        const char *selected;   // 07 D2 reply
        const char *shown;      // 27 12 reply (which scope is shown)
        const char *expected;   // the 27 16 frame queued, or ""
    };
    const Case cases[] = {
        {"inside pair 2, pair 1 in use", "03 00 00 30 45 01", "27 16 00 01", "27 14 00 01", "07 D2 00", "27 12 00",
         "27 16 00 02"},
        {"pair 2 already in use", "03 00 00 30 45 01", "27 16 00 02", "27 14 00 01", "07 D2 00", "27 12 00", ""},
        {"on the lower edge", "03 00 00 00 45 01", "27 16 00 01", "27 14 00 01", "07 D2 00", "27 12 00", "27 16 00 02"},
        {"on the upper edge", "03 00 00 00 46 01", "27 16 00 01", "27 14 00 01", "07 D2 00", "27 12 00", "27 16 00 02"},
        // 144.300 MHz lies in pairs 1, 3 and 4: the lowest number wins.
        {"overlapping pairs", "03 00 00 30 44 01", "27 16 00 02", "27 14 00 01", "07 D2 00", "27 12 00",
         "27 16 00 01"},
        // Still inside the pair in use, though a lower pair holds it too.
        {"the pair in use still holds it", "03 00 00 30 44 01", "27 16 00 03", "27 14 00 01", "07 D2 00",
         "27 12 00", ""},
        {"outside every pair", "03 00 00 00 47 01", "27 16 00 01", "27 14 00 01", "07 D2 00", "27 12 00", ""},
        {"centre mode", "03 00 00 30 45 01", "27 16 00 01", "27 14 00 00", "07 D2 00", "27 12 00", ""},
        {"the sub scope is shown, main selected", "03 00 00 30 45 01", "27 16 00 01", "27 14 01 01", "07 D2 00",
         "27 12 01", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prefs().setBool(QStringLiteral("IC9700_SetFixedEdges"), true);
        auto e = make(QStringLiteral("IC-9700"));
        // Pairs of the 2 m band: 144.000-144.500, 145.000-146.000,
        // 144.200-144.400, 144.300-144.800.
        feed(*e, {"27 10 01", c.shown, c.scope, c.selected, c.frequency, c.usedPair,
                  "1A 05 02 02 00 00 44 01 00 50 44 01", "1A 05 02 03 00 00 45 01 00 00 46 01",
                  "1A 05 02 04 00 20 44 01 00 40 44 01", "1A 05 03 48 00 30 44 01 00 80 44 01"});
        drain(*e);
        e->pollTrx();
        const QStringList sent = only(drain(*e), QStringLiteral("27 16 00 0"));
        EXPECT_EQ(sent, c.expected[0] ? QStringList{QString::fromLatin1(c.expected)} : QStringList{});
    }
    // With the check box off nothing is chosen.
    prefs().setBool(QStringLiteral("IC9700_SetFixedEdges"), false);
    auto e = make(QStringLiteral("IC-9700"));
    feed(*e, {"27 10 01", "27 12 00", "27 14 00 01", "07 D2 00", "03 00 00 30 45 01", "27 16 00 01",
              "1A 05 02 03 00 00 45 01 00 00 46 01"});
    drain(*e);
    e->pollTrx();
    EXPECT_TRUE(only(drain(*e), QStringLiteral("27 16 00 0")).isEmpty());
}

// Where each cycle looks at the edges: the IC-7300 even while a transfer
// holds the poll, the IC-7610 not while its queue is long.
TEST_F(IcomAutomationTest, edgeChoiceRunsWhereEachCycleSays)
{
    prefs().setBool(QStringLiteral("IC7300_SetFixedEdges"), true);
    auto e = make(QStringLiteral("IC-7300"));
    feed(*e, {"03 00 00 10 14 00"});
    e->pollTrx();  // learns the band and asks for its edges
    drain(*e);
    const int item = scopeEdgeItems(IcomModel::IC7300, scopeEdgeBand(IcomModel::IC7300, 14100.0)).value(0);
    const QByteArray edge = "1A 05 " + QByteArray::number(item / 100).rightJustified(2, '0') + ' ' +
                            QByteArray::number(item % 100).rightJustified(2, '0') + " 00 00 14 00 35 14";
    feed(*e, {edge.constData(), "27 14 00 01", "27 16 00 02"});
    e->holdPoll();
    e->pollTrx();
    QStringList sent = drain(*e);
    EXPECT_EQ(sent, QStringList{QStringLiteral("27 16 00 01")}) << "the held cycle asks for nothing else";

    prefs().setBool(QStringLiteral("IC7610_SetFixedEdges"), true);
    auto r = make(QStringLiteral("IC-7610"));
    feed(*r, {"25 00 00 00 10 14 00"});
    r->pollTrx();
    drain(*r);
    feed(*r, {"1A 05 01 97 00 00 14 00 35 14", "27 14 00 01", "27 16 00 02"});
    for (int i = 0; i < 11; ++i)
        r->addDataToSend(QByteArray::fromHex("FEFEA2E003FD"));
    r->pollTrx();
    EXPECT_TRUE(only(drain(*r), QStringLiteral("27 16 00 0")).isEmpty()) << "queue too long: the cycle is skipped";
    r->pollTrx();
    EXPECT_TRUE(only(drain(*r), QStringLiteral("27 16 00 0")).contains(QStringLiteral("27 16 00 01")));
}

TEST_F(IcomAutomationTest, ic7610ChoosesMainAndSubPairsOnlyInPlainFixedMode)
{
    prefs().setBool(QStringLiteral("IC7610_SetFixedEdges"), true);
    auto e = make(QStringLiteral("IC-7610"));
    // Main on 14.100 MHz, sub on 14.600 MHz; the poll learns the band (6).
    feed(*e, {"25 00 00 00 10 14 00", "25 01 00 00 60 14 00", "27 13 01"});
    e->pollTrx();
    drain(*e);
    // The edges of band 6 (three BCD bytes of 100 Hz each): 14.000-14.350,
    // 14.050-15.000, 14.000-14.500, 14.200-14.300.
    feed(*e, {"1A 05 01 97 00 00 14 00 35 14", "1A 05 01 98 00 05 14 00 00 15", "1A 05 01 99 00 00 14 00 50 14",
              "1A 05 03 03 00 20 14 00 30 14"});
    EXPECT_DOUBLE_EQ(e->state().edgePairs[1].lower, 14050.0);
    EXPECT_DOUBLE_EQ(e->state().edgePairsSub[3].upper, 14300.0);
    // Edges of another band are not this scope's.
    feed(*e, {"1A 05 01 94 00 00 10 00 50 10"});
    EXPECT_DOUBLE_EQ(e->state().edgePairs[0].upper, 14350.0);

    // Scroll-fixed main scope: no choice there; the sub leaves pair 3 for 2.
    feed(*e, {"27 14 00 03", "27 14 01 01", "27 16 01 03"});
    e->pollTrx();
    QStringList sent = drain(*e);
    EXPECT_TRUE(sent.contains(QStringLiteral("27 16 01 02")));
    EXPECT_FALSE(sent.contains(QStringLiteral("27 16 00 01")));

    // Plain fixed main: pair 1; the sub, now on pair 2, stays.
    feed(*e, {"27 16 01 02", "27 14 00 01"});
    e->pollTrx();
    sent = drain(*e);
    EXPECT_TRUE(sent.contains(QStringLiteral("27 16 00 01")));
    EXPECT_FALSE(sent.contains(QStringLiteral("27 16 01 02")));
    EXPECT_DOUBLE_EQ(e->state().scopeSpanKHz, 350.0);
}

TEST_F(IcomAutomationTest, referenceScalesWithTheSpanWithinTheModelsRange)
{
    struct Case {
        IcomModel model;
        double newSpan, oldSpan, r, expected;
    };
    const Case cases[] = {
        {IcomModel::IC705, 100, 50, -2.0, -2.0 - 10 * std::log10(2.0)},
        {IcomModel::IC705, 25, 50, -2.0, -2.0 + 10 * std::log10(2.0)},
        {IcomModel::IC705, 5000, 50, -2.0, -20.0},
        {IcomModel::IC705, 1, 50, 10.0, 20.0},
        {IcomModel::IC705, 0, 50, 1.0, 20.0},     // no span yet: the upper limit
        {IcomModel::IC705, 100, 0, 1.0, 0.0},     // no old span: 0
        {IcomModel::IC705, 100, 50, 21.0, 0.0},   // stored value out of range
        {IcomModel::IC7610, 10, 50, 8.0, 10.0},
        {IcomModel::IC7610, 100, 50, -29.0, -30.0},
        {IcomModel::IC7610, 50, 50, -30.5, 0.0},
        {IcomModel::IC7610, 50, 50, 10.5, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(IcomEngine::referenceForNewSpan(c.model, c.newSpan, c.oldSpan, c.r), c.expected, 1e-9)
            << c.newSpan << " " << c.oldSpan << " " << c.r;
}

TEST_F(IcomAutomationTest, ic705BandChangeReadsTheEdgesAndRestoresTheReferenceOnce)
{
    prefs().setBool(QStringLiteral("IC705_SetReference"), true);
    prefs().setDouble(QStringLiteral("IC705_Reference_5"), -2.0);
    auto e = make(QStringLiteral("IC-705"));
    // Span 100 kHz (half span 50 kHz), then the first frequency: 20 m.
    feed(*e, {"27 15 00 00 00 05 00 00", "25 00 00 00 20 14 00"});
    EXPECT_EQ(only(drain(*e), QStringLiteral("1A 05")),
              QStringList({"1A 05 02 03", "1A 05 02 04", "1A 05 02 05", "1A 05 03 74"}));
    // Within the band: nothing read.
    feed(*e, {"25 00 00 00 25 14 00"});
    EXPECT_TRUE(drain(*e).isEmpty());
    // To 10.1 MHz (band 5): its edges, once.
    feed(*e, {"25 00 00 00 10 10 00", "25 00 00 00 11 10 00"});
    EXPECT_EQ(drain(*e), QStringList({"1A 05 02 00", "1A 05 02 01", "1A 05 02 02", "1A 05 03 73"}));
    // The level is restored 1.5 s after the last change: -2.0 dB at 50 kHz is
    // -5.0 dB at 100 kHz, sent as 500 hundredths, negative.
    clock.advance(1400);
    EXPECT_TRUE(drain(*e).isEmpty());
    clock.advance(200);
    EXPECT_EQ(drain(*e), QStringList({"27 19 00 05 00 01"}));
    EXPECT_DOUBLE_EQ(e->state().referenceLevel, -5.0);
    clock.advance(5000);
    EXPECT_TRUE(drain(*e).isEmpty());
}

TEST_F(IcomAutomationTest, ic705StoresTheOperatorsLevelOnlyWhenTheBandHasSettled)
{
    prefs().setBool(QStringLiteral("IC705_SetReference"), true);
    prefs().removeObject(QStringLiteral("IC705_Reference_4"));
    auto e = make(QStringLiteral("IC-705"));
    feed(*e, {"27 15 00 00 00 05 00 00", "25 00 00 00 10 07 00"});  // 100 kHz, 7.100 MHz (band 4)
    clock.advance(1000);
    // Within 1.2 s of the band change: not this band's level yet.
    feed(*e, {"27 19 00 04 00 00"});
    EXPECT_FALSE(prefs().hasStoredValue(QStringLiteral("IC705_Reference_4")));
    clock.advance(2000);
    // +4.0 dB at 100 kHz is about +7.0 dB at 50 kHz.
    feed(*e, {"27 19 00 03 00 00"});
    EXPECT_NEAR(prefs().doubleForKey(QStringLiteral("IC705_Reference_4")), 3.0 + 10 * std::log10(2.0), 1e-9);
    // A level that would be beyond +20 dB at 50 kHz is kept at the limit.
    feed(*e, {"27 19 00 19 00 00"});
    EXPECT_DOUBLE_EQ(prefs().doubleForKey(QStringLiteral("IC705_Reference_4")), 20.0);
}

TEST_F(IcomAutomationTest, autoReferenceWaitsForAKnownSpan)
{
    prefs().setBool(QStringLiteral("IC705_SetReference"), true);
    prefs().setDouble(QStringLiteral("IC705_Reference_5"), -2.0);
    auto e = make(QStringLiteral("IC-705"));
    feed(*e, {"25 00 00 00 10 10 00"});  // no span reported yet
    drain(*e);
    clock.advance(2000);
    EXPECT_TRUE(only(drain(*e), QStringLiteral("27 19")).isEmpty());
    // Off: a band change restores nothing.
    prefs().setBool(QStringLiteral("IC705_SetReference"), false);
    feed(*e, {"27 15 00 00 00 05 00 00", "25 00 00 00 20 14 00"});
    clock.advance(2000);
    EXPECT_TRUE(only(drain(*e), QStringLiteral("27 19")).isEmpty());
}

TEST_F(IcomAutomationTest, ic7610StoresMainLevelsAndHoldsOffRightAfterARestore)
{
    prefs().setBool(QStringLiteral("IC7610_SetReferenceSpan"), true);
    prefs().setDouble(QStringLiteral("IC7610_Reference_6"), 8.0);
    auto e = make(QStringLiteral("IC-7610"));
    feed(*e, {"27 15 00 00 00 05 00 00", "25 00 00 00 10 14 00"});
    e->pollTrx();  // learns band 6, asks for a restore
    drain(*e);
    clock.advance(1100);
    // +8.0 dB at 50 kHz is +5.0 dB at 100 kHz.
    EXPECT_EQ(only(drain(*e), QStringLiteral("27 19")), QStringList({"27 19 00 05 00 00"}));
    // The radio echoes a level right after: not stored (inhibited 1.1 s).
    feed(*e, {"27 19 00 04 00 00"});
    EXPECT_DOUBLE_EQ(prefs().doubleForKey(QStringLiteral("IC7610_Reference_6")), 8.0);
    clock.advance(1200);
    feed(*e, {"27 19 00 06 00 01"});
    EXPECT_NEAR(prefs().doubleForKey(QStringLiteral("IC7610_Reference_6")), -6.0 + 10 * std::log10(2.0), 1e-9);
    // The sub scope's level, with no band or span known for the sub
    // receiver, stores nothing.
    feed(*e, {"27 19 01 02 00 00"});
    EXPECT_NEAR(prefs().doubleForKey(QStringLiteral("IC7610_Reference_6")), -6.0 + 10 * std::log10(2.0), 1e-9);
}

// The sub scope's own level: kept apart from the main one and remembered
// for the band the sub receiver is on.
TEST_F(IcomAutomationTest, ic7610KeepsTheSubScopesLevelForTheSubBand)
{
    prefs().setBool(QStringLiteral("IC7610_SetReferenceSpan"), true);
    auto e = make(QStringLiteral("IC-7610"));
    // Main on 7 MHz, sub on 14 MHz (band 6) with a 100 kHz span.
    feed(*e, {"25 00 00 00 10 07 00", "25 01 00 00 10 14 00", "27 15 01 00 00 05 00 00"});
    e->pollTrx();
    drain(*e);
    const double stored = -6.0 + 10 * std::log10(2.0);  // -6 dB at 100 kHz
    struct Case {
        const char *reply;
        double main, sub, band6;
    };
    for (const Case &c : {Case{"27 19 01 06 00 01", 0.0, -6.0, stored}, Case{"27 19 00 02 00 00", 2.0, -6.0, stored},
                          // +12.5 dB at 50 kHz is kept at the range's limit.
                          Case{"27 19 01 09 50 00", 2.0, 9.5, 10.0}}) {
        SCOPED_TRACE(c.reply);
        feed(*e, {c.reply});
        EXPECT_DOUBLE_EQ(e->state().referenceLevel, c.main);
        EXPECT_DOUBLE_EQ(e->state().referenceLevelSub, c.sub);
        EXPECT_NEAR(prefs().doubleForKey(QStringLiteral("IC7610_Reference_6")), c.band6, 1e-9);
    }
}

TEST_F(IcomAutomationTest, autoHoldHoldsWhileTheDialTurnsAndReleasesOnceAfter)
{
    prefs().setBool(QStringLiteral("IC705_AutoHold"), true);
    auto e = make(QStringLiteral("IC-705"));
    // The dial turns for 3 s, a report every 200 ms.
    int holds = 0;
    for (int t = 0; t <= 3000; t += 200) {
        feed(*e, {"00 00 00 20 14 00"});
        const QStringList sent = drain(*e);
        holds += int(sent.count(QStringLiteral("27 17 00 01")));
        EXPECT_FALSE(sent.contains(QStringLiteral("27 17 00 00")));
        clock.advance(200);
    }
    EXPECT_EQ(holds, 16);
    clock.advance(400);
    EXPECT_EQ(drain(*e), QStringList({"27 17 00 00"}));
    clock.advance(2000);
    EXPECT_TRUE(drain(*e).isEmpty());

    // A reply to our own read (03) or a fixed scope holds nothing.
    feed(*e, {"03 00 00 20 14 00", "27 14 00 01", "00 00 00 20 14 00"});
    clock.advance(1000);
    EXPECT_TRUE(only(drain(*e), QStringLiteral("27 17")).isEmpty());
}

TEST_F(IcomAutomationTest, ic9700HoldsTheScopeOfTheSelectedReceiver)
{
    prefs().setBool(QStringLiteral("IC9700_AutoHold"), true);
    struct Case {
        const char *shown, *selected, *hold, *release;
    };
    const Case cases[] = {
        {"27 12 00", "07 D2 00", "27 17 00 01", "27 17 00 00"},
        {"27 12 01", "07 D2 01", "27 17 01 01", "27 17 01 00"},
        {"27 12 01", "07 D2 00", "", ""},
    };
    for (const Case &c : cases) {
        auto e = make(QStringLiteral("IC-9700"));
        feed(*e, {"27 10 01", c.shown, c.selected});
        drain(*e);
        feed(*e, {"00 00 00 00 45 01"});
        EXPECT_EQ(only(drain(*e), QStringLiteral("27 17")),
                  c.hold[0] ? QStringList{QString::fromLatin1(c.hold)} : QStringList{});
        clock.advance(600);
        EXPECT_EQ(only(drain(*e), QStringLiteral("27 17")),
                  c.release[0] ? QStringList{QString::fromLatin1(c.release)} : QStringList{});
    }
}

TEST_F(IcomAutomationTest, ic7610SelectsTheScopeShown)
{
    auto e = make(QStringLiteral("IC-7610"));
    e->selectScope(1);
    e->selectScope(0x100);  // only the low byte
    EXPECT_EQ(drain(*e), QStringList({"27 12 01", "27 12 00"}));
}

TEST_F(IcomAutomationTest, memorySelectorSwitchesToTheChannelAndReadsIt)
{
    auto e = make(QStringLiteral("IC-7300"));
    e->setMemory(100);  // popup item 99: P1
    EXPECT_EQ(drain(*e), QStringList({"08 01 00", "1A 00 01 00"}));
    EXPECT_TRUE(e->selectMemoryPushed());
    e->setMemory(5);
    EXPECT_EQ(drain(*e), QStringList({"08 00 05", "1A 00 00 05"}));
    for (int outside : {0, 102, -1})
        e->setMemory(outside);
    EXPECT_TRUE(drain(*e).isEmpty());
}

TEST_F(IcomAutomationTest, autoRepeaterSetsOffsetAndDirectionForRepeaterSegments)
{
    struct Case {
        const char *model;
        const char *report;   // frequency report of the selected VFO
        const char *state;    // the radio's duplex report before it
        QStringList sent;     // head of the queue, in sending order
    };
    const Case cases[] = {
        {"IC-9700", "03 00 00 60 45 01", "0F 10", {"0F 11", "0D 00 60 00"}},        // 145.600: -600 kHz
        {"IC-9700", "03 00 00 60 45 01", "0F 11", {"0D 00 60 00"}},                 // direction already set
        {"IC-9700", "03 00 00 50 38 04", "0F 10", {"0F 11", "0D 00 60 07"}},        // 438.500: -7.6 MHz
        {"IC-9700", "03 00 00 90 39 04", "0F 10", {"0F 11", "0D 00 40 09"}},        // 439.900: -9.4 MHz
        {"IC-9700", "03 00 00 50 44 01", "0F 11", {"0F 10"}},                       // 144.500: simplex again
        {"IC-9700", "03 00 00 50 44 01", "0F 10", {}},                              // simplex already
        {"IC-9700", "03 00 00 10 45 01", "0F 11", {}},                              // 145.100 left alone
        {"IC-9700", "03 00 00 50 30 04", "0F 11", {}},                              // 430.500 left alone
        {"IC-9700", "03 00 00 60 45 01", "0F 01", {}},                              // split on
        {"IC-9700", "03 00 00 50 44 01", "16 5A 01", {}},                           // satellite mode
        {"IC-705", "25 00 00 00 65 29 00", "0F 10", {"0F 11", "0D 00 10 00"}},      // 29.650: -100 kHz
        {"IC-705", "25 00 00 00 55 29 00", "0F 11", {}},                            // 29.550 left alone
        {"IC-705", "25 00 00 00 20 14 00", "0F 12", {}},                            // outside the bands
        {"IC-705", "25 00 00 00 50 44 01", "0F 12", {"0F 10"}},                     // simplex from DUP+
        {"IC-705", "25 00 00 00 50 44 01", "0F 10", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.report + " after " + c.state);
        prefs().setBool(QStringLiteral("IC9700_AutoRepeater"), true);
        prefs().setBool(QStringLiteral("IC705_AutoRepeater"), true);
        auto e = make(QLatin1String(c.model));
        feed(*e, {c.state});
        drain(*e);
        feed(*e, {c.report});
        QStringList sent;
        for (const QString &f : drain(*e))
            if (f.startsWith(QLatin1String("0F")) || f.startsWith(QLatin1String("0D")))
                sent << f;
        EXPECT_EQ(sent, c.sent);
    }
    // Off: nothing.
    prefs().setBool(QStringLiteral("IC9700_AutoRepeater"), false);
    auto e = make(QStringLiteral("IC-9700"));
    feed(*e, {"03 00 00 60 45 01"});
    EXPECT_TRUE(drain(*e).isEmpty());
}

TEST_F(IcomAutomationTest, satelliteTuningGoesToTheRightBand)
{
    auto e = make(QStringLiteral("IC-9700"));
    QList<double> posted;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::NewFrequencyFromTrx,
                                                              [&](const QVariant &v) { posted << v.toDouble(); });
    feed(*e, {"16 5A 01", "07 D2 00"});
    drain(*e);
    // The Commander tunes the downlink (main band) and the uplink (sub band).
    e->cmdrSetFrequencyA(435800.0);
    EXPECT_EQ(drain(*e), QStringList({"05 00 00 80 35 04"}));
    EXPECT_DOUBLE_EQ(e->state().satMainFrequency, 435800.0);
    e->cmdrSetFrequencyB(145900.0);
    EXPECT_EQ(drain(*e), QStringList({"07 D1", "05 00 00 90 45 01", "07 D0"}));
    EXPECT_DOUBLE_EQ(e->state().satSubFrequency, 145900.0);
    EXPECT_EQ(posted, QList<double>({145900.0}));
    e->cmdrSetModeB(QStringLiteral("CW"));
    EXPECT_EQ(drain(*e), QStringList({"07 D1", "06 03 01", "1A 06 00 00", "07 D0"}));
    // With the sub band selected: no switching around.
    feed(*e, {"07 D2 01"});
    drain(*e);
    e->cmdrSetFrequencyB(145901.0);
    EXPECT_EQ(drain(*e), QStringList({"05 00 10 90 45 01"}));
    e->cmdrSetFrequencyA(435801.0);
    EXPECT_EQ(drain(*e), QStringList({"07 D0", "05 00 10 80 35 04"}));
    // Outside satellite mode the other VFO is tuned.
    feed(*e, {"16 5A 00"});
    drain(*e);
    e->cmdrSetFrequencyB(145500.0);
    EXPECT_EQ(drain(*e), QStringList({"25 01 00 00 50 45 01"}));
}

// Stands in for the Commander-compatible server: records what it is told.
class AutomationCommanderLink : public CommanderServerLink {
public:
    explicit AutomationCommanderLink(QStringList *log) : m_log(log) {}
    void start(quint16, CommanderDelegate *) override {}
    void stop() override {}
    void postRxQrg(double kHz) override { *m_log << QStringLiteral("rx %1").arg(kHz, 0, 'f', 1); }
    void postTxQrg(double kHz) override { *m_log << QStringLiteral("tx %1").arg(kHz, 0, 'f', 1); }

private:
    QStringList *m_log;
};

TEST_F(IcomAutomationTest, reportedFrequenciesArePushedToCommanderClients)
{
    QStringList pushed;
    rigServices().makeCommanderServer = [&pushed]() -> std::unique_ptr<CommanderServerLink> {
        return std::make_unique<AutomationCommanderLink>(&pushed);
    };
    prefs().setBool(QStringLiteral("TrxCmdrStart"), true);
    struct Case {
        const char *model;
        std::vector<const char *> frames;
        QStringList pushes;
    };
    const Case cases[] = {
        {"IC-9700", {"03 00 00 20 45 01"}, {"rx 145200.0"}},
        // Split: the other VFO and the transmit frequency are the uplink.
        {"IC-9700", {"0F 01", "25 01 00 00 30 45 01", "1C 03 00 00 30 45 01"}, {"tx 145300.0", "tx 145300.0"}},
        {"IC-9700", {"25 01 00 00 30 45 01"}, {}},
        // Satellite mode: main band downlink, sub band uplink; no 1C 03 push.
        {"IC-9700", {"16 5A 01", "03 00 00 80 35 04", "07 D2 01", "03 00 00 90 45 01", "1C 03 00 00 90 45 01"},
         {"rx 435800.0", "tx 145900.0"}},
        {"IC-705", {"25 00 00 00 20 14 00", "25 01 00 00 25 14 00"}, {"rx 14200.0", "tx 14200.0"}},
        {"IC-705", {"0F 01", "25 00 00 00 20 14 00", "25 01 00 00 25 14 00"}, {"rx 14200.0", "tx 14250.0"}},
        {"IC-7300", {"03 00 00 20 14 00"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        auto e = make(QLatin1String(c.model));
        e->loadPrefs();
        e->initTrx();
        pushed.clear();
        for (const char *f : c.frames)
            feed(*e, {f});
        EXPECT_EQ(pushed, c.pushes);
        e->deinitTrx();
    }
}

} // namespace
} // namespace tvk::rig::icom
