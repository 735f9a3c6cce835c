// Colorado QSO Party on both sides: the two-word exchange tidied and cut
// into its first word and location, the dupe key on both locations, the
// refused bands, doubled points outside W/VE, credits once per mode group,
// the per-group score with the power factor, banners, the exchange check and
// the Cabrillo line with both words. Values worked out by hand from the
// rules, with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_COQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Shared ground for the Colorado tests. It keeps no module, so a test that needs both sides can
// hold an out-of-state and an in-state harness next to each other, with separate logs.
class ColoradoQsoParty : public ::testing::Test {
protected:
    // Set before each test because the time zone is process-wide and tests of other contests may
    // run in the same process.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The lambda makes its resources anew at each call, so a case that is replayed on another road or
// recounted starts from the same lists and an untouched module.
ModuleFactory coloradoFactory()
{
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // In this county list the code follows the comma, after the name, while in the state list
        // the code comes first. The two files therefore have to be read by different rules, and
        // swapping the columns here would make Adams and not ADA the county code.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("CO_Counties.txt"), "Colorado counties\nAdams,ADA\nDenver,DEN\nBoulder,BOU\n"},
            {QStringLiteral("W51_VE13.txt"), "United States\nCO;Colorado\nWY;Wyoming\nCanada\nQC,PQ;Quebec\n"}});
        return std::make_shared<Contest_COQP>(c);
    };
}

using ColoradoSettings = std::vector<std::pair<QString, QString>>;
// This is the out-of-state station within W/VE: there is no CO-Station setting, and own entity 291
// keeps the points undoubled at CW 2 and phone 1. Leaving the entity out doubles them, so cases
// that expect 2 and 1 must pass it.
const ColoradoSettings kOutsideUs{{QStringLiteral("MyDxccAdif"), QStringLiteral("291")}};
// CO-Station switches to the in-state rules; the entity is still needed, or a CW QSO would score 4
// instead of 2.
const ColoradoSettings kInColorado{{QStringLiteral("CO-Station"), QStringLiteral("1")},
                                   {QStringLiteral("MyDxccAdif"), QStringLiteral("291")}};

// Cases without a band or mode run on 20 m CW. The list moves from the exchange and the points
// over bands, dupes and credits to the in-state side, and a case sets up its own station through
// the settings, so the order of the cases does not matter.
std::vector<ModuleCase> coloradoCases()
{
    // A null QString compares equal to an empty one, so this value covers a credit or candidate
    // that was cleared as well as one that was not set.
    const QString none;
    const QString ada = QStringLiteral("ADA");
    // In the mode group case the points are 2 + 2 + 2 + 1 = 7. ADA is credited on CW, on RTTY and
    // on SSB, but not again for the CW QSO on 40 m, which makes 3 multipliers. In the first
    // in-state case ADA and CO come from one QSO and QC from the other, again 3. In the bulk case
    // SSB and FM fall into one group, so the FM QSO is a dupe with 0 points. The 13 cm QSO is
    // none, because its band differs from the 1.25 m one before it.
    return {
        // Out-of-state station.
        {.name = "doubled blanks around and between the words: the county is the second word",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "K0ABC", .rx = "  5   ADA  ", .tx = "1 WY"}},
                   {.q = {.call = "K0DEF", .time = "10:01", .mode = "SSB", .rx = "3 DEN", .tx = "1 WY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = ada}, {.row = 1, .p1 = 1, .m1 = QStringLiteral("DEN")}},
                    .qsoPoints = 3, .multipliers = 2}},
        {.name = "own station outside W/VE (or unknown): CW 4, phone 2",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "K0ABC", .rx = "5 ADA", .tx = "1 DL"}},
                   {.q = {.call = "K0DEF", .mode = "FM", .rx = "5 ADA", .tx = "1 DL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2}}, .qsoPoints = 6}},
        {.name = "no own entity at all counts as outside W/VE",
         .steps = {{.q = {.call = "K0ABC", .rx = "5 ADA", .tx = "1 DL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}}}},
        {.name = "one word: no location, no points, no candidate",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "K0ABC", .rx = "ADA", .tx = "1 WY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}}}},
        {.name = "a two-character location from a US station scores nothing",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "K0ABC", .rx = "5 CO", .tx = "1 WY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}}},
        {.name = "a Canadian station's three characters score but give no county",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "VE2AA", .rx = "5 ADA", .tx = "1 WY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .pm1 = none}}}},
        {.name = "an unlisted three-character location still scores and is the candidate",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "K0ABC", .rx = "5 XYZ", .tx = "1 WY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("XYZ")}}}},
        {.name = "17 m is refused: no points, no candidate, never a dupe; 1.25 m and 13 cm score",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "K0ABC", .band = "17m", .rx = "5 ADA", .tx = "1 WY"}},
                   {.q = {.call = "K0ABC", .band = "17m", .time = "10:01", .rx = "5 ADA", .tx = "1 WY"}},
                   {.q = {.call = "K0ABC", .band = "1.25m", .time = "10:02", .rx = "5 ADA", .tx = "1 WY"}},
                   {.q = {.call = "K0ABC", .band = "13cm", .time = "10:03", .rx = "5 ADA", .tx = "1 WY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 2, .m1 = ada},
                             {.row = 3, .p1 = 2, .dupe = false}}}},
        {.name = "the same locations on both sides is a dupe; the first words do not matter",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "K0ABC", .rx = "5 ADA", .tx = "1 WY"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .rx = "6 ADA", .tx = "2 WY"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "another own or received location makes a new QSO",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "K0ABC", .rx = "5 ADA", .tx = "1 WY"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .rx = "5 ADA", .tx = "1 UT"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .rx = "5 DEN", .tx = "1 WY"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 2, .dupe = false}}}},
        {.name = "FM after the same SSB QSO stays a dupe after a recount and a bulk import",
         .settings = kOutsideUs,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K0ABC", .mode = "SSB", .rx = "5 ADA", .tx = "1 WY"},
                             {.call = "K0ABC", .time = "10:01", .mode = "FM", .rx = "5 ADA", .tx = "1 WY"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
        {.name = "a county counts once per mode group over all bands",
         .settings = kOutsideUs,
         .steps = {{.q = {.call = "K0ABC", .rx = "5 ADA", .tx = "1 WY"}},
                   {.q = {.call = "K0DEF", .band = "40m", .time = "10:01", .rx = "5 ADA", .tx = "1 WY"}},
                   {.q = {.call = "K0GHI", .time = "10:02", .mode = "RTTY", .rx = "5 ADA", .tx = "1 WY"}},
                   {.q = {.call = "K0JKL", .time = "10:03", .mode = "SSB", .rx = "5 ADA", .tx = "1 WY"}}},
         .expect = {.rows = {{.row = 0, .m1 = ada}, {.row = 1, .m1 = none}, {.row = 2, .m1 = ada}, {.row = 3, .m1 = ada}},
                    .qsoPoints = 7, .multipliers = 3},
         .decision = "QP-CO-TOTALS"},
        // In-state station.
        {.name = "in-state: a county gives the county and CO; an older province code its first code",
         .settings = kInColorado,
         .steps = {{.q = {.call = "K0ABC", .rx = "5 ADA", .tx = "1 DEN"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .mode = "SSB", .rx = "5 PQ", .tx = "1 DEN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = ada, .m2 = QStringLiteral("CO"), .m3 = none},
                             {.row = 1, .p1 = 1, .m1 = none, .m2 = QStringLiteral("QC")}},
                    .multipliers = 3}},
        {.name = "in-state: a DX station gives its entity, an unknown entity none",
         .settings = kInColorado,
         .steps = {{.q = {.call = "DL1AA", .rx = "5 DX", .tx = "1 DEN"}},
                   {.q = {.call = "XX9ZZ", .time = "10:01", .rx = "5 DX", .tx = "1 DEN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = none, .m3 = QStringLiteral("DL")}, {.row = 1, .p1 = 2, .m3 = none}},
                    .multipliers = 1}},
    };
}

} // namespace

TEST_F(ColoradoQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : coloradoCases()) {
        runModuleCase(coloradoFactory(), c);
        // The same case is replayed through three comparisons beside the plain run, with the
        // recount done both with and without its last flag. The case name goes into the message
        // because the loop does not stop at a failure.
        EXPECT_TRUE(twinRoadDifferences(coloradoFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(coloradoFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(coloradoFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(ColoradoQsoParty, ExchangeIsTidiedAndSplit)
{
    ModuleHarness h(coloradoFactory(), kOutsideUs);
    Contests &m = h.module();
    C_QsoClass q = h.record({.call = "K0ABC", .rx = "  5   ADA  ", .tx = "  1  WY"});
    // Both calls are needed, since the record is not saved: the sent words and the received words
    // are split separately. The results are written back into the record, including the tidied
    // full texts.
    m.makeNumTxInfos(q);
    m.makePossMultiInfos(q);
    EXPECT_EQ(q.numAllRx, QStringLiteral("5 ADA"));
    EXPECT_EQ(q.num1Rx, QStringLiteral("5"));
    EXPECT_EQ(q.num2Rx, QStringLiteral("ADA"));
    EXPECT_EQ(q.numAllTx, QStringLiteral("1 WY"));
    EXPECT_EQ(q.num2Tx, QStringLiteral("WY"));
    // Five blanks survive as two: three words, so no location.
    C_QsoClass five = h.record({.call = "K0ABC", .rx = "5     ADA"});
    // Three blanks shrink to one in the record above, but the tidying has a limit. What is left
    // here splits into 5, an empty word and ADA, and a location is taken from exactly two words.
    m.makePossMultiInfos(five);
    EXPECT_EQ(five.num2Rx, QString());
    EXPECT_EQ(five.pm1, QString());
    // The exchange consists of two words on both sides, so blanks have to be allowed in the
    // received and the sent field.
    EXPECT_TRUE(m.capabilities().allowSpacesRx);
    EXPECT_TRUE(m.capabilities().allowSpacesTx);
}

TEST_F(ColoradoQsoParty, ExchangeCheckBySide)
{
    struct Row {
        const char *name;
        bool inState;
        HQ q;
        bool valid;
    };
    // Validity is stricter than scoring: XYZ is refused here because no list holds it, but the
    // case table shows that it still earns points and a candidate. WY is in the state list, yet
    // out of state just the counties count. In state a DX station may send anything, so DL passes
    // where the state ZZ from a US station does not.
    const Row rows[] = {
        {"one word", false, {.call = "K0ABC", .rx = "ADA"}, false},
        {"a listed county", false, {.call = "K0ABC", .rx = "5  ADA"}, true},
        {"an unlisted county", false, {.call = "K0ABC", .rx = "5 XYZ"}, false},
        {"out-of-state: a state is not a multiplier", false, {.call = "K0ABC", .rx = "5 WY"}, false},
        {"in-state: an older province code", true, {.call = "VE2AA", .rx = "5 PQ"}, true},
        {"in-state: a county", true, {.call = "K0ABC", .rx = "5 BOU"}, true},
        {"in-state: an unknown state", true, {.call = "K0ABC", .rx = "5 ZZ"}, false},
        {"in-state: anything from DX", true, {.call = "DL1AA", .rx = "5 DL"}, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ModuleHarness h(coloradoFactory(), r.inState ? kInColorado : kOutsideUs);
        // The record is not saved, so the answer depends on the exchange, the call and the side,
        // not on earlier QSOs.
        C_QsoClass q = h.record(r.q);
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid);
    }
}

TEST_F(ColoradoQsoParty, BannersBySide)
{
    const Banner needed{QStringLiteral("*** Needed station ***"), Colour::Green};
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const Banner refusedBand{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    ModuleHarness out(coloradoFactory(), kOutsideUs);
    Contests &m = out.module();
    // This one CW QSO on 20 m is the whole log for the rows below: K0ABC was worked with WY sent,
    // and ADA is credited for the CW group.
    out.save(out.record({.call = "K0ABC", .rx = "5 ADA", .tx = "1 WY"}));
    struct Row {
        const char *name;
        HQ q;
        Banner typing;
        // The typing check returns a plain banner, whereas the call check returns a reply that may
        // be absent. An empty call shows the difference: the first gives the red banner, the
        // second std::nullopt.
        BannerReply call;
    };
    // On 17 m the band refusal comes first, although K0XYZ is a new station. For K0ABC the first
    // sent word plays no part: 2 WY is a dupe of the logged 1 WY, while 1 UT makes the station
    // needed again.
    const Row rows[] = {
        {"17 m", {.call = "K0XYZ", .band = "17m", .tx = "1 WY"}, refusedBand, refusedBand},
        {"a Canadian station", {.call = "VE2AA", .tx = "1 WY"}, {QStringLiteral("*** QSOs to W0 only ***"), Colour::Red},
         Banner{QStringLiteral("*** QSOs to W0 only ***"), Colour::Red}},
        // The call check compares the sent location only.
        {"the same own location", {.call = "K0ABC", .tx = "2 WY"}, Banner(), dupe},
        {"another own location", {.call = "K0ABC", .tx = "1 UT"}, Banner(), needed},
        {"an empty call", {.call = "", .tx = "1 WY"}, {QStringLiteral("*** QSOs to W0 only ***"), Colour::Red},
         std::nullopt},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = out.record(r.q);
        EXPECT_EQ(m.checkForDxccWhileTyping(q), r.typing);
        EXPECT_EQ(m.checkForCallsign(q), r.call);
    }
    const Banner newMulti{QStringLiteral("*** New Multiplier ***"), Colour::Green};
    C_QsoClass worked = out.record({.call = "K0DEF", .rx = " 5  ADA "});
    // ADA is already credited on CW, so the banner is empty. The check also tidies the exchange in
    // the caller's record, which is why the text is compared afterwards.
    EXPECT_EQ(m.checkAfterNumRx(worked), BannerReply(Banner()));
    EXPECT_EQ(worked.numAllRx, QStringLiteral("5 ADA"));
    C_QsoClass onPhone = out.record({.call = "K0DEF", .mode = "SSB", .rx = "5 ADA"});
    // The same county is new again on SSB, because credits are kept per mode group and the log has
    // no phone QSO yet.
    EXPECT_EQ(m.checkAfterNumRx(onPhone), BannerReply(newMulti));
    C_QsoClass state = out.record({.call = "K0DEF", .rx = "5 WY"});
    // WY is a listed state but no multiplier for a station outside Colorado; the in-state harness
    // further down gets the opposite answer for the same exchange.
    EXPECT_EQ(m.checkAfterNumRx(state), BannerReply(Banner()));

    ModuleHarness in(coloradoFactory(), kInColorado);
    in.save(in.record({.call = "DL1AA", .rx = "5 DX", .tx = "1 DEN"}));
    // DL2AA was not worked before, but its entity was credited through DL1AA on CW. So the CW
    // record gets an empty banner and the SSB record a new DXCC.
    C_QsoClass dl = in.record({.call = "DL2AA", .tx = "1 DEN"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dl), Banner());
    C_QsoClass dlPhone = in.record({.call = "DL2AA", .mode = "SSB", .tx = "1 DEN"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dlPhone),
              Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
    C_QsoClass inState = in.record({.call = "K0XYZ", .rx = "5 WY"});
    EXPECT_EQ(in.module().checkAfterNumRx(inState), BannerReply(newMulti));
}

TEST_F(ColoradoQsoParty, ScorePerModeGroupWithPower)
{
    struct Row {
        const char *power;
        const char *first;
        // Each group is multiplied by its own counties before the sums are added: 10 x 2 + 0 x 0 +
        // 5 x 1 = 25, then times the power factor, so 3.0 gives 75. Multiplying the totals, 15 x 3
        // = 45, would be a different score. A power of 4 or an empty setting falls back to factor
        // 1.
        qint64 claimed;
        const char *second;
    };
    // CW: 10 points, 2 counties; phone: 5 points, 1 county; no data QSOs.
    const Row rows[] = {
        {"3.0", "3 x (CW: 10 x 2 + Data: 0 x 0 + SSB: 5 x 1)", 75, "= 75 total points"},
        {"2", "2 x (CW: 10 x 2 + Data: 0 x 0 + SSB: 5 x 1)", 50, "= 50 total points"},
        {"4", "1 x (CW: 10 x 2 + Data: 0 x 0 + SSB: 5 x 1)", 25, "= 25 total points"},
        {"", "1 x (CW: 10 x 2 + Data: 0 x 0 + SSB: 5 x 1)", 25, "= 25 total points"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.power);
        // Entity 291 has to be passed along with the power, otherwise the points would double to
        // 20 and 10.
        ModuleHarness h(coloradoFactory(), {{QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
                                            {QStringLiteral("Power_Multi"), QString::fromLatin1(r.power)}});
        C_QsoList bulk;
        for (int i = 0; i < 10; ++i) {
            // Even numbers get DEN and odd ones ADA, so the five CW QSOs bring both counties.
            C_QsoClass q = h.record({.rx = i % 2 ? "5 ADA" : "5 DEN", .tx = "1 WY"});
            // The calls run from K0AA to K0AJ, all different, so none of the ten QSOs is a dupe.
            q.callsign = QStringLiteral("K0A%1").arg(QChar(u'A' + i));
            // The second half becomes phone with BOU: five QSOs at 1 point and one county.
            if (i >= 5) {
                q.mode = QStringLiteral("SSB");
                q.numAllRx = QStringLiteral("5 BOU");
            }
            bulk << q;
        }
        h.bulkImport(bulk);
        Contests &m = h.module();
        // Asked before any score line: the claim is never a cached value.
        EXPECT_EQ(m.getClaimedScore(), r.claimed);
        // These two are plain totals over the groups, 10 + 5 points and 2 + 1 counties, without
        // the power factor. Their product is not the claimed score.
        EXPECT_EQ(m.getQsoPoints(), 15);
        EXPECT_EQ(m.getMultipliers(), 3);
        EXPECT_EQ(m.getScroreLines(), QStringList({QString::fromLatin1(r.first), QString::fromLatin1(r.second)}));
    }
}

TEST_F(ColoradoQsoParty, StatisticsRowsAndCabrillo)
{
    ModuleHarness in(coloradoFactory(), kInColorado);
    QStringList labels;
    // The labels are read from the rules and not from a filled table, so no QSOs are needed to
    // check the order of the rows.
    for (const engine::StatRow &r : static_cast<RuleDrivenModule &>(in.module()).rules().statistics.layout.rows)
        labels << r.label;
    EXPECT_EQ(labels, QStringList({"160m:", "80m:", "40m:", "20m:", "15m:", "10m:", "6m:", "2m:", "1.25m:", "70cm:",
                                   "33cm:", "23cm:", "", "Sum:", "Cnty:", "State:", "DXCC:"}));
    // Index 2 is the third multiplier, the entity that a DX station brings in state. Out of state
    // even the second one, index 1, is switched off.
    EXPECT_TRUE(in.module().capabilities().supportsMulti[2]);
    ModuleHarness out(coloradoFactory());
    EXPECT_FALSE(out.module().capabilities().supportsMulti[1]);

    Contests &m = out.module();
    struct Row {
        const char *band;
        double qrg;
        const char *mode;
        const char *line;
    };
    // The frequency column changes its unit: 7025.5 is rounded to 7026 in kilohertz, while 144300
    // on 2 m is printed as 144 in megahertz. FM goes out as PH.
    const Row rows[] = {
        {"40m", 7025.5, "CW",
         "QSO:  7026 CW 2026-05-02 0905 W0ABC        599 5           DEN K0XYZ        599 7           ADA\r\n"},
        {"2m", 144300, "FM",
         "QSO:   144 PH 2026-05-02 0905 W0ABC        599 5           DEN K0XYZ        599 7           ADA\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.band);
        C_QsoClass q = out.record({.call = "K0XYZ", .band = r.band, .time = "2026-05-02 09:05", .mode = r.mode,
                                   .rx = "7 ADA", .tx = "5 DEN"});
        q.qrg = r.qrg;
        // Without these two calls the unsaved record would have no separate words, and the line
        // needs 5 and DEN, 7 and ADA in their own columns.
        m.makeNumTxInfos(q);
        m.makePossMultiInfos(q);
        EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("W0ABC")), QString::fromLatin1(r.line));
    }
    EXPECT_EQ(m.cab_Contest(), QStringList({"COQP"}));
    // Cabrillo and ADIF use different names for the contest, so one cannot stand in for the other.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("CO-QSO-PARTY"));
    // Checks that there is an alert at the start, not its wording.
    ASSERT_TRUE(m.showAlertAfterStart().has_value());
}
