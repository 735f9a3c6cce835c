// Hawai'i QSO Party on both sides: SSB 2, CW and RTTY 3 points, every mode
// but SSB and CW compared as RTTY, FM outside the scoring, counties once per
// band out of state and every multiplier once in-state, the "DX" exchange,
// the earliest stored suggestion and the Cabrillo line with band texts.
// Values worked out by hand from the rules, with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_HIQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// A fixture with no data of its own. SetUp runs before every test in the group, so each one starts
// from the same process-wide time zone setting, whatever ran earlier in the program.
class HawaiiQsoParty : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Builds the module on two small in-memory lists in place of the lists in the given context. The
// context arrives const, so the lambda changes a copy and passes that on; the other context
// members reach the module as they were.
ModuleFactory hawaiiFactory()
{
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The keys are the file names under which the lists are served. Each list holds heading
        // lines and "code;name" lines. In "NL,NF,LB" the codes are aliases and the first one is
        // credited, so a received LB gives NL.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("HI_Counties.txt"), "Hawaii counties\nHIL;Hilo\nMAU;Maui\n"},
            {QStringLiteral("W51_VE13_2.txt"), "United States\nCA;California\nCanada\nNL,NF,LB;Newfoundland\n"}});
        return std::make_shared<Contest_HIQP>(c);
    };
}

// With this setting the module takes the in-state side. A harness made without it is an
// out-of-state station, which is the case for all tests that pass no settings.
const std::vector<std::pair<QString, QString>> kInHawaii{{QStringLiteral("HI-Station"), QStringLiteral("1")}};

// Each case is a list of steps and the rows and totals expected after the last one. Fields left
// out of a QSO take the harness defaults, which act here as a CW contact on 20m.
std::vector<ModuleCase> hawaiiCases()
{
    const QString none;
    const QString hil = QStringLiteral("HIL");
    // Worked totals: the first case adds 2 + 3 + 3 = 8 points, and HIL counts on 20m and again on
    // 40m, so there are 2 multipliers; the CW QSO repeats HIL on 20m and gets none. The in-state
    // case ends with 3 multipliers, HIL, NL and DL, because HIL on a second band is not new there
    // and XX9ZZ has no known entity.
    return {
        {.name = "out-of-state: SSB 2, CW 3, RTTY 3; a county once per band in any mode",
         .steps = {{.q = {.call = "KH6AA", .mode = "SSB", .rx = "HIL", .tx = "CA"}},
                   {.q = {.call = "KH6BB", .time = "10:01", .mode = "CW", .rx = "HIL", .tx = "CA"}},
                   {.q = {.call = "KH6CC", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "HIL", .tx = "CA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = hil}, {.row = 1, .p1 = 3, .m1 = none}, {.row = 2, .p1 = 3, .m1 = hil}},
                    .qsoPoints = 8, .multipliers = 2}},
        {.name = "PSK after RTTY with the same exchanges is a dupe, also after a recount",
         .steps = {{.q = {.call = "KH6AA", .mode = "RTTY", .rx = "HIL", .tx = "CA"}},
                   {.q = {.call = "KH6AA", .time = "10:01", .mode = "PSK", .rx = "HIL", .tx = "CA"}},
                   {.q = {.call = "KH6AA", .time = "10:02", .mode = "RTTY", .rx = "HIL", .tx = "CA"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
        {.name = "an earlier FM QSO makes a RTTY QSO a dupe; FM itself scores nothing and is never a dupe",
         .steps = {{.q = {.call = "KH6AA", .mode = "FM", .rx = "HIL", .tx = "CA"}},
                   {.q = {.call = "KH6AA", .time = "10:01", .mode = "FM", .rx = "HIL", .tx = "CA"}},
                   {.q = {.call = "KH6AA", .time = "10:02", .mode = "RTTY", .rx = "HIL", .tx = "CA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = hil}, {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "another sent exchange is no dupe",
         .steps = {{.q = {.call = "KH6AA", .rx = "HIL", .tx = "CA"}},
                   {.q = {.call = "KH6AA", .time = "10:01", .rx = "HIL", .tx = "NV"}}},
         .expect = {.rows = {{.row = 1, .p1 = 3, .dupe = false}}}},
        {.name = "out-of-state: a mainland station scores only three characters and never gives a county",
         .steps = {{.q = {.call = "K6ABC", .rx = "HIL", .tx = "CA"}}, {.q = {.call = "K6DEF", .rx = "CA", .tx = "CA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none}}}},
        {.name = "in-state: every multiplier once in the whole contest; an alias is its first code; DX is an entity",
         .settings = kInHawaii,
         .steps = {{.q = {.call = "KH6AA", .band = "40m", .rx = "HIL", .tx = "MAU"}},
                   {.q = {.call = "KH6BB", .time = "10:01", .mode = "SSB", .rx = "HIL", .tx = "MAU"}},
                   {.q = {.call = "VE1AA", .time = "10:02", .rx = "LB", .tx = "MAU"}},
                   {.q = {.call = "K6ABC", .time = "10:03", .rx = "HIL", .tx = "MAU"}},
                   {.q = {.call = "DL1AA", .time = "10:04", .rx = "DX", .tx = "MAU"}},
                   {.q = {.call = "XX9ZZ", .time = "10:05", .rx = "DX", .tx = "MAU"}}},
         .expect = {.rows = {{.row = 0, .m1 = hil, .m2 = none}, {.row = 1, .m1 = none},
                             {.row = 2, .m2 = QStringLiteral("NL")}, {.row = 3, .p1 = 3, .m1 = none, .m2 = none},
                             {.row = 4, .m2 = none, .m3 = QStringLiteral("DL")}, {.row = 5, .m3 = none}},
                    .multipliers = 3}},
    };
}

} // namespace

TEST_F(HawaiiQsoParty, CasesHoldOnEveryRoad)
{
    // The checks are EXPECTs, so a failing case does not stop the ones after it, and the streamed
    // name tells which case it was.
    for (const ModuleCase &c : hawaiiCases()) {
        runModuleCase(hawaiiFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(hawaiiFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(hawaiiFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(hawaiiFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(HawaiiQsoParty, BannersValiditySuggestionAndName)
{
    // No settings are passed, so this harness is the out-of-state side. The reference m points
    // into it and must not outlive it.
    ModuleHarness outside(hawaiiFactory());
    Contests &m = outside.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("HIQPdx"));
    C_QsoClass mainland = outside.record({.call = "K6ABC"});
    const Banner kh6{QStringLiteral("*** QSOs to KH6 only ***"), Colour::Red};
    EXPECT_EQ(m.checkForDxccWhileTyping(mainland), kh6);
    EXPECT_EQ(m.checkForCallsign(mainland), kh6);
    // This one saved QSO on 20m feeds the checks below: it makes KH6AA a worked station on RTTY
    // with CA sent, and it uses up HIL on 20m.
    outside.save(outside.record({.call = "KH6AA", .mode = "RTTY", .rx = "HIL", .tx = "CA"}));
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const Banner needed{QStringLiteral("*** Needed station ***"), Colour::Green};
    // The call check compares the exact mode: PSK is needed there, though saved as a dupe.
    C_QsoClass psk = outside.record({.call = "KH6AA", .time = "10:05", .mode = "PSK", .tx = "CA"});
    EXPECT_EQ(m.checkForCallsign(psk), needed);
    C_QsoClass rtty = outside.record({.call = "KH6AA", .time = "10:05", .mode = "RTTY", .tx = "CA"});
    EXPECT_EQ(m.checkForCallsign(rtty), dupe);
    // Only the sent exchange changes, and the same call on the same band and mode is needed again:
    // the call check includes what was sent.
    rtty.numAllTx = QStringLiteral("NV");
    EXPECT_EQ(m.checkForCallsign(rtty), needed);
    C_QsoClass county = outside.record({.call = "KH6BB", .rx = "HIL"});
    EXPECT_EQ(m.checkAfterNumRx(county), Banner());
    // The QSO saved above holds HIL on 20m, so the first answer is an empty banner. Out of state a
    // county counts per band, so the same record on 40m announces a new one.
    county.band = QStringLiteral("40m");
    EXPECT_EQ(m.checkAfterNumRx(county), Banner({QStringLiteral("*** New County ***"), Colour::Green}));

    struct Row {
        const char *call;
        const char *rx;
        bool outside, inside;
    };
    // K6ABC with CA and VE1AA with the alias NF are valid only in-state, while "DX" from a foreign
    // call passes on both sides. "H" shows that part of a county code is not enough.
    const Row rows[] = {
        {"KH6AA", "HIL", true, true}, {"KH6AA", "H", false, false}, {"DL1AA", "DX", true, true},
        {"DL1AA", "CA", false, false}, {"K6ABC", "CA", false, true}, {"VE1AA", "NF", false, true},
        {"XX9ZZ", "DX", true, true},
    };
    ModuleHarness inside(hawaiiFactory(), kInHawaii);
    EXPECT_EQ(inside.module().contestName(), QStringLiteral("HIQPHI"));
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.call) + " " + r.rx);
        C_QsoClass a = outside.record({.call = r.call, .rx = r.rx});
        EXPECT_EQ(m.m1IsValidForQso(a), r.outside);
        C_QsoClass b = inside.record({.call = r.call, .rx = r.rx});
        EXPECT_EQ(inside.module().m1IsValidForQso(b), r.inside);
    }
    // Nothing has been saved in this harness, so the entity of DL1AA is still new. XX9ZZ has no
    // known entity and gets an empty banner.
    C_QsoClass dx = inside.record({.call = "DL1AA"});
    EXPECT_EQ(inside.module().checkForDxccWhileTyping(dx), Banner({QStringLiteral("*** New DXCC ***"), Colour::Green}));
    C_QsoClass unknown = inside.record({.call = "XX9ZZ"});
    EXPECT_EQ(inside.module().checkForDxccWhileTyping(unknown), Banner());

    // Suggestions: "DX" outside W/VE without a look; else the earliest stored QSO.
    EXPECT_EQ(m.getSuggestedRxNumber(outside.record({.call = "DL1AA"})), QStringLiteral("DX"));
    outside.save(outside.record({.call = "KH6CC", .time = "11:00", .rx = "MAU", .tx = "CA"}));
    // Stored second but with the earlier time, 09:00 against 11:00. The expected MAU therefore
    // shows that the order of storing decides and not the clock; the band plays no part either.
    outside.save(outside.record({.call = "KH6CC", .band = "40m", .time = "09:00", .rx = "HIL", .tx = "CA"}));
    EXPECT_EQ(m.getSuggestedRxNumber(outside.record({.call = "KH6CC"})), QStringLiteral("MAU"));
}

TEST_F(HawaiiQsoParty, StatisticsBySideAndCabrillo)
{
    ModuleHarness outside(hawaiiFactory());
    outside.save(outside.record({.call = "KH6AA", .rx = "HIL", .tx = "CA"}));
    outside.save(outside.record({.call = "KH6AA", .time = "10:01", .rx = "HIL", .tx = "CA"}));
    outside.save(outside.record({.call = "KH6BB", .time = "10:02", .mode = "FM", .rx = "MAU", .tx = "CA"}));
    // The static_cast is not checked at run time, so it relies on the factory making a module
    // derived from RuleDrivenModule.
    auto &out = static_cast<RuleDrivenModule &>(outside.module());
    const StatTable t = engine::statTable(out.rules().statistics.layout, engine::StatsSources{}, outside.rows());
    // The cells are turned into text so that the whole 20m row can be compared at once, label
    // included.
    QStringList twenty;
    for (const QVariant &v : t.at(3))
        twenty << v.toString();
    // CW 1, RTTY 0, SSB 0, counties 2 (HIL and the FM QSO's MAU), every QSO 3.
    EXPECT_EQ(twenty, QStringList({"20m:", "1", "0", "0", "2", "3"}));
    EXPECT_EQ(t.size(), 8);
    ModuleHarness inside(hawaiiFactory(), kInHawaii);
    EXPECT_EQ(static_cast<RuleDrivenModule &>(inside.module()).rules().statistics.layout.rows.size(), 11u);

    struct Row {
        const char *band;
        const char *mode;
        double qrg;
        const char *line;
    };
    const Row rows[] = {
        {"40m", "CW", 7025, "QSO:  7025 CW 2026-05-02 0905 KH6XYZ        599 CA     KH6AA         599 HIL\r\n"},
        {"6m", "FT8", 50313, "QSO:    50 DG 2026-05-02 0905 KH6XYZ        599 CA     KH6AA         599 HIL\r\n"},
        {"20m", "PSK31", 14070, "QSO: 14070 DG 2026-05-02 0905 KH6XYZ        599 CA     KH6AA         599 HIL\r\n"},
        {"20m", "FM", 14070, "QSO: 14070 PH 2026-05-02 0905 KH6XYZ        599 CA     KH6AA         599 HIL\r\n"},
        {"20m", "RTTY", 14080, "QSO: 14080 RY 2026-05-02 0905 KH6XYZ        599 CA     KH6AA         599 HIL\r\n"},
    };
    // The frequency column shows 7025 on 40m but only 50 for 50313 on 6m. FT8 and PSK31 are
    // written as DG, RTTY as RY and FM as PH.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        C_QsoClass q = outside.record({.call = "KH6AA", .band = r.band, .time = "2026-05-02 09:05", .mode = r.mode,
                                       .rx = "HIL", .tx = "CA"});
        q.qrg = r.qrg;
        // The QSO goes to the Cabrillo writer without being saved, so the test calls these two
        // steps itself, in this order, before the line is built.
        out.makeNumTxInfos(q);
        out.makePossMultiInfos(q);
        EXPECT_EQ(out.makeCabrilloFromQsos({q}, QStringLiteral("KH6XYZ")).toStdString(), std::string(r.line));
    }
    EXPECT_FALSE(out.implements(Op::ClaimedScore));
    // Only the three QSOs saved at the top count, not the Cabrillo records. The first gives 3
    // points, the repeat and the FM QSO give 0, yet the FM QSO's MAU is still a multiplier beside
    // HIL: 3 x 2 = 6.
    EXPECT_EQ(out.getScroreLines(), QStringList({"3 QSO points x 2 multipliers", "= 6 total points"}));
}
