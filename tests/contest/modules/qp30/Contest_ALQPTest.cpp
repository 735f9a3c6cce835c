// Alabama QSO Party on both sides: CW and phone only, 2 points, counties of
// four characters or "LEE", credits once per mode group, other modes outside
// the contest on every road, the banners and the Cabrillo line with reports.
// Values worked out by hand from the rules, with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_ALQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks the Alabama party with a county list and a state list held in memory, from outside the
// state by default and from inside it with one setting. The case table covers points, credits and
// dupes and is replayed over several roads and a recount. The other tests fill a harness with a
// few saved QSOs and then ask the module about records that are mostly not saved, so their
// expected banners depend on which QSOs were stored before the question.
class AlabamaQsoParty : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory alabamaFactory()
{
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // LEE is the one county code here with three characters, the exception to the length rule.
        // NL,NF is a single entry, so a received NF is credited as NL.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("AL_Counties.txt"), "Alabama counties\nAUTA;Autauga\nBALD;Baldwin\nLEE;Lee\n"},
            {QStringLiteral("W50_VE13.txt"), "United States\nAL;Alabama\nGA;Georgia\nCanada\nNL,NF;Newfoundland\n"}});
        return std::make_shared<Contest_ALQP>(c);
    };
}

const std::vector<std::pair<QString, QString>> kInAlabama{{QStringLiteral("AL-Station"), QStringLiteral("1")}};

// In the first case AUTA counts twice, once on CW and once on phone, where FM belongs with SSB;
// with LEE that makes three credits and 3 x 2 = 6 points. In state, BALD brings BALD and AL, then
// come GA and NL, and DL counts on CW and again on SSB: six credits. DL2AA on 40 m CW gets none,
// because a new band does not renew a credit.
std::vector<ModuleCase> alabamaCases()
{
    const QString none;
    const QString auta = QStringLiteral("AUTA"), lee = QStringLiteral("LEE");
    // The two RTTY QSOs are identical and still no dupes, since a mode outside the contest takes
    // no part in the dupe check; the recount step makes sure that stored flags do not change that.
    // A QSO with an empty received exchange cannot be compared by county, so it is a dupe as soon
    // as the call is in the log on that band and mode group.
    return {
        {.name = "four characters or LEE from a US station: 2 points on CW and on phone",
         .steps = {{.q = {.call = "K4ABC", .rx = "AUTA", .tx = "GA"}},
                   {.q = {.call = "K4DEF", .time = "10:01", .mode = "SSB", .rx = "LEE", .tx = "GA"}},
                   {.q = {.call = "K4GHI", .time = "10:02", .mode = "FM", .rx = "AUTA", .tx = "GA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = auta}, {.row = 1, .p1 = 2, .m1 = lee}, {.row = 2, .p1 = 2, .m1 = auta}},
                    .qsoPoints = 6, .multipliers = 3}},
        {.name = "out-of-state: a three-character or two-character exchange scores nothing",
         .steps = {{.q = {.call = "K4ABC", .rx = "AUT", .tx = "GA"}},
                   {.q = {.call = "K4DEF", .rx = "AL", .tx = "GA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none}}, .multipliers = 0}},
        {.name = "RTTY is outside the contest: no points, no candidate, never a dupe, also after a recount",
         .steps = {{.q = {.call = "K4ABC", .mode = "RTTY", .rx = "AUTA", .tx = "GA"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .mode = "RTTY", .rx = "AUTA", .tx = "GA"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false, .m1 = none}},
                    .multipliers = 0},
         .decision = "live-key-recount"},
        {.name = "FM after the same SSB QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K4ABC", .mode = "SSB", .rx = "AUTA", .tx = "GA"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .mode = "FM", .rx = "AUTA", .tx = "GA"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
        {.name = "no received exchange repeats any QSO of the call on the band and group",
         .steps = {{.q = {.call = "K4ABC", .rx = "AUTA", .tx = "GA"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .rx = "", .tx = "GA"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "160 m is not a contest band",
         .steps = {{.q = {.call = "K4ABC", .band = "160m", .rx = "AUTA", .tx = "GA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}}}},
        {.name = "in-state: a county gives the county and AL; a state and a DX entity once per group",
         .settings = kInAlabama,
         .steps = {{.q = {.call = "K4ABC", .rx = "BALD", .tx = "AUTA"}},
                   {.q = {.call = "K4DEF", .time = "10:01", .rx = "GA", .tx = "AUTA"}},
                   {.q = {.call = "VE1AA", .time = "10:02", .rx = "NF", .tx = "AUTA"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "DL", .tx = "AUTA"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:04", .rx = "DL", .tx = "AUTA"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:05", .mode = "SSB", .rx = "DL", .tx = "AUTA"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("BALD"), .m2 = QStringLiteral("AL")},
                             {.row = 1, .m2 = QStringLiteral("GA")},
                             {.row = 2, .m2 = QStringLiteral("NL")},
                             {.row = 3, .m3 = QStringLiteral("DL")},
                             {.row = 4, .m3 = none},
                             {.row = 5, .m3 = QStringLiteral("DL")}},
                    .qsoPoints = 12, .multipliers = 6}},
    };
}

} // namespace

TEST_F(AlabamaQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : alabamaCases()) {
        runModuleCase(alabamaFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(alabamaFactory(), c).isEmpty()) << c.name;
        // An empty list means that the recount changed nothing that is compared.
        EXPECT_TRUE(recountDifferences(alabamaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(alabamaFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(AlabamaQsoParty, BannersOfOtherModesNeedNoLookup)
{
    ModuleHarness h(alabamaFactory(), kInAlabama);
    Contests &m = h.module();
    // Both QSOs are on CW, so GA and DL are worked in that mode group and still open on phone. The
    // table below depends on this.
    h.save(h.record({.call = "K4ABC", .rx = "GA", .tx = "AUTA"}));
    h.save(h.record({.call = "DL1AA", .rx = "DL", .tx = "AUTA"}));
    const Banner newMulti{QStringLiteral("*** New Multiplier ***"), Colour::Green};
    struct Row {
        const char *name;
        HQ q;
        bool afterRx;  // checkAfterNumRx, else the typing check
        Banner expect;
    };
    // GA is new on SSB because credits are kept per mode group. On RTTY it is reported as new for
    // another reason: that mode has no group to look in, so the stored CW credits are not
    // consulted, and the banner says nothing about points. AUTA from VE1AA gives an empty banner
    // although the county is not worked, because counties count from US stations.
    const Row rows[] = {
        {"a state worked on CW", {.call = "K4XYZ", .rx = "GA"}, true, Banner()},
        {"the same state on SSB", {.call = "K4XYZ", .mode = "SSB", .rx = "GA"}, true, newMulti},
        {"the same state on RTTY: no lookup", {.call = "K4XYZ", .mode = "RTTY", .rx = "GA"}, true, newMulti},
        {"a county from a Canadian station is not looked at", {.call = "VE1AA", .rx = "AUTA"}, true, Banner()},
        {"a county from a US station", {.call = "K4XYZ", .rx = "LEE"}, true, newMulti},
        {"an entity worked on CW", {.call = "DL2AA"}, false, Banner()},
        {"the entity on RTTY: no lookup", {.call = "DL2AA", .mode = "RTTY"}, false,
         Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green})},
        {"160 m", {.call = "K4XYZ", .band = "160m"}, false,
         Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red})},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record(r.q);
        // The typing check returns a plain Banner, the other one an optional reply. Without the
        // "nil" text a missing reply could not be told from an empty banner, which some rows
        // expect.
        EXPECT_EQ(r.afterRx ? m.checkAfterNumRx(q).value_or(Banner{QStringLiteral("nil")}) : m.checkForDxccWhileTyping(q),
                  r.expect);
    }
    C_QsoClass rtty = h.record({.call = "K4ABC", .mode = "RTTY", .tx = "AUTA"});
    // The stored QSO agrees with the one being asked about in call, band, mode and sent exchange.
    // The call is still reported as needed, because RTTY QSOs do not become dupes.
    h.save(h.record({.call = "K4ABC", .time = "10:05", .mode = "RTTY", .rx = "GA", .tx = "AUTA"}));
    EXPECT_EQ(m.checkForCallsign(rtty), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));

    ModuleHarness outside(alabamaFactory());
    C_QsoClass canadian = outside.record({.call = "VE3AA"});
    EXPECT_EQ(outside.module().checkForDxccWhileTyping(canadian),
              Banner({QStringLiteral("*** QSOs to W4 only ***"), Colour::Red}));
    // An out-of-state station is offered the entity of a DX call too.
    EXPECT_EQ(outside.module().getSuggestedRxNumber(outside.record({.call = "DL1AA"})), QStringLiteral("DL"));
}

TEST_F(AlabamaQsoParty, ScoreStatisticsAndCabrillo)
{
    ModuleHarness h(alabamaFactory());
    h.save(h.record({.call = "K4ABC", .rx = "AUTA", .tx = "GA"}));
    h.save(h.record({.call = "K4DEF", .time = "10:01", .mode = "SSB", .rx = "AUTA", .tx = "GA"}));
    Contests &m = h.module();
    // Asked before any score line: the claim is never a cached value.
    EXPECT_EQ(m.getClaimedScore(), 8);
    EXPECT_EQ(m.getScroreLines(), QStringList({"4 QSO points x 2 multipliers", "= 8 total points"}));
    QStringList labels;
    for (const engine::StatRow &r : static_cast<RuleDrivenModule &>(m).rules().statistics.layout.rows)
        labels << r.label;
    // The empty label is a spacer row. Outside the state a single multiplier row follows the sum,
    // and 160 m is missing because it is not a contest band.
    EXPECT_EQ(labels, QStringList({"80m:", "40m:", "20m:", "15m:", "10m:", "", "Sum:", "County:"}));
    const QList<TableColumn> cols = m.getTableColumnsForMulti1(300);
    // ASSERT and not EXPECT, because the test must stop here if there are fewer columns: at(2)
    // needs a third one. The width of 300 is shared out so that this column gets 100.
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols.at(2).title, QStringLiteral("SSB"));
    EXPECT_DOUBLE_EQ(cols.at(2).width, 100);

    struct Row {
        const char *own;
        const char *line;
    };
    // The own call is padded to twelve characters and followed by a blank. A thirteenth character
    // uses up one of the two blanks between report and sent exchange, so GA and all that follows
    // stay in the same columns.
    const Row rows[] = {
        {"W4ABC", "QSO:  7026 CW 2026-05-02 0905 W4ABC        599  GA     K4XYZ         599 AUTA\r\n"},
        // Thirteen characters: one blank before the report all the same.
        {"W4ABC/QRP/MM", "QSO:  7026 CW 2026-05-02 0905 W4ABC/QRP/MM 599  GA     K4XYZ         599 AUTA\r\n"},
        {"W4ABC/QRP/MM1", "QSO:  7026 CW 2026-05-02 0905 W4ABC/QRP/MM1 599 GA     K4XYZ         599 AUTA\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.own);
        C_QsoClass q = h.record({.call = "K4XYZ", .band = "40m", .time = "2026-05-02 09:05", .rx = "AUTA", .tx = "GA"});
        // Written as 7026 in the expected lines. It is set by hand, as the record is given a band
        // but no frequency.
        q.qrg = 7025.5;
        // These two steps come first because the QSO is formatted without having been saved.
        m.makeNumTxInfos(q);
        m.makePossMultiInfos(q);
        EXPECT_EQ(m.makeCabrilloFromQsos({q}, QString::fromLatin1(r.own)), QString::fromLatin1(r.line));
    }
    EXPECT_EQ(m.cab_Contest(), QStringList({"AQP"}));
    EXPECT_FALSE(m.implements(Op::ShowAlertAfterStart));
}
