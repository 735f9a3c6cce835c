// Arizona QSO Party on both sides: states (a county counts as "AZ") and DX
// entities once per mode group in-state, counties once per band and mode
// group out of state, other modes outside the contest, the bonus station,
// the side's statistics and county table, and the Cabrillo line. Values
// worked out by hand from the rules, with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/engine/TablesEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_AZQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// As the records carry clock times that end up in the Cabrillo line, the zone setting is applied
// again before each test and does not depend on test order.
class ArizonaQsoParty : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The county file separates code and name with a comma, the state file with a semicolon; there a
// comma joins aliases, as in "QC,PQ". The first line of the bonus file is a heading, so the
// default content names no bonus station.
ModuleFactory arizonaFactory(const QByteArray &bonus = "Arizona QSO Party bonus station\n")
{
    // The bonus text is captured by value, because the factory is called long after a temporary
    // argument has gone.
    return [bonus](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("AZ_Counties.txt"), "Arizona counties\nAPH,Apache\nCOC,Cochise\n"},
            {QStringLiteral("W50_VE13.txt"), "United States\nAZ;Arizona\nNM;New Mexico\nCanada\nQC,PQ;Quebec\n"},
            {QStringLiteral("AZQP_Bonus_Call.txt"), bonus}});
        return std::make_shared<Contest_AZQP>(c);
    };
}

// This setting switches the module to the in-state side. Harnesses made without it play the
// out-of-state side.
const std::vector<std::pair<QString, QString>> kInArizona{{QStringLiteral("AZ-Station"), QStringLiteral("1")}};

// Points follow the mode: 2 for CW, 1 for SSB and FM. The first case is 2 + 1 + 2 + 2 = 7 points,
// and its fourth QSO brings nothing new because APH on 20 m CW is held by the first.
std::vector<ModuleCase> arizonaCases()
{
    const QString none;
    const QString aph = QStringLiteral("APH");
    // In-state the band does not matter, the mode group does: NM on 40 m CW adds nothing after 20
    // m CW, but NM on SSB does. The five multipliers are AZ, NM, QC and DL on CW and NM on SSB. PQ
    // is credited under QC, the first code of its line. Out of state, the received county is part
    // of the dupe test, so K7ABC counts again from COC.
    return {
        {.name = "out-of-state: a county on 20 m CW, 20 m SSB and 40 m CW is three multipliers; again on 20 m CW none",
         .steps = {{.q = {.call = "K7ABC", .rx = "APH", .tx = "NM"}},
                   {.q = {.call = "K7DEF", .time = "10:01", .mode = "SSB", .rx = "APH", .tx = "NM"}},
                   {.q = {.call = "K7GHI", .band = "40m", .time = "10:02", .rx = "APH", .tx = "NM"}},
                   {.q = {.call = "K7JKL", .time = "10:03", .rx = "APH", .tx = "NM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = aph}, {.row = 1, .p1 = 1, .m1 = aph}, {.row = 2, .p1 = 2, .m1 = aph},
                             {.row = 3, .p1 = 2, .m1 = none}},
                    .qsoPoints = 7, .multipliers = 3}},
        {.name = "out-of-state: FM keeps its county after a recount",
         .steps = {{.q = {.call = "K7ABC", .mode = "FM", .rx = "APH", .tx = "NM"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = aph}}, .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "RTTY is outside the contest: no points, no candidate, never a dupe",
         .steps = {{.q = {.call = "K7ABC", .mode = "RTTY", .rx = "APH", .tx = "NM"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .mode = "RTTY", .rx = "APH", .tx = "NM"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .multipliers = 0},
         .decision = "FILL"},
        {.name = "out-of-state: a Canadian station's three characters score but give no county",
         .steps = {{.q = {.call = "VE3AA", .rx = "APH", .tx = "NM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .pm1 = none}}}},
        {.name = "another received county is no dupe; the same exchanges again are",
         .steps = {{.q = {.call = "K7ABC", .rx = "APH", .tx = "NM"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .rx = "COC", .tx = "NM"}},
                   {.q = {.call = "K7ABC", .time = "10:02", .rx = "COC", .tx = "NM"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "in-state: a county is AZ, a state once per mode group, an alias its first code, DX in m2",
         .settings = kInArizona,
         .steps = {{.q = {.call = "K7ABC", .rx = "APH", .tx = "COC"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "NM", .tx = "COC"}},
                   {.q = {.call = "K5DEF", .band = "40m", .time = "10:02", .rx = "NM", .tx = "COC"}},
                   {.q = {.call = "K5GHI", .time = "10:03", .mode = "SSB", .rx = "NM", .tx = "COC"}},
                   {.q = {.call = "VE2AA", .time = "10:04", .rx = "PQ", .tx = "COC"}},
                   {.q = {.call = "DL1AA", .time = "10:05", .rx = "DL", .tx = "COC"}},
                   {.q = {.call = "XX9ZZ", .time = "10:06", .rx = "DX", .tx = "COC"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("AZ"), .m2 = none},
                             {.row = 1, .m1 = QStringLiteral("NM")},
                             {.row = 2, .m1 = none},
                             {.row = 3, .m1 = QStringLiteral("NM")},
                             {.row = 4, .m1 = QStringLiteral("QC")},
                             {.row = 5, .m1 = none, .m2 = QStringLiteral("DL")},
                             {.row = 6, .m1 = none, .m2 = none}},
                    .multipliers = 5}},
    };
}

} // namespace

TEST_F(ArizonaQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : arizonaCases()) {
        // After the direct run, the same case is compared across the twin roads and against a
        // recount, the latter with both values of its last argument. An empty list of differences
        // means that scoring while logging and scoring afresh agree.
        runModuleCase(arizonaFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(arizonaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arizonaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arizonaFactory(), c, true).isEmpty()) << c.name;
    }
}

// The bonus is added after the multiplication and is not multiplied itself, which both the score
// and its text line must show.
TEST_F(ArizonaQsoParty, BonusStation)
{
    struct Row {
        const char *name;
        QByteArray file;
        std::vector<HQ> qsos;
        const char *first;
        qint64 claimed;
    };
    // First row: two QSOs of 2 points, with APH new on 20 m and again on 40 m, give 4 x 2 = 8,
    // plus 100 once, so 108. The file has the call in small letters and it still matches. Second
    // row: K7AZ on 30 m adds neither points nor a multiplier, so it earns no bonus and the score
    // stays 2 x 1 = 2.
    const Row rows[] = {
        {"worked twice: 100 once", "heading line\nk7az\n",
         {{.call = "K7AZ", .rx = "APH", .tx = "NM"}, {.call = "K7AZ", .band = "40m", .rx = "APH", .tx = "NM"}},
         "(4 QSO pts x 2 multipliers) + 100 bonus pts", 108},
        {"only as a dupe: no bonus", "heading line\nK7AZ\n",
         {{.call = "K7ABC", .rx = "APH", .tx = "NM"}, {.call = "K7AZ", .band = "30m", .rx = "APH", .tx = "NM"}},
         "(2 QSO pts x 1 multipliers) + 0 bonus pts", 2},
        {"no call in the file: no bonus", "heading line\n", {{.call = "K7AZ", .rx = "APH", .tx = "NM"}},
         "(2 QSO pts x 1 multipliers) + 0 bonus pts", 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const ModuleFactory factory = arizonaFactory(r.file);
        // A new harness for each row keeps the log and the bonus file of one row out of the next.
        ModuleHarness h(factory);
        for (const HQ &q : r.qsos)
            h.save(h.record(q));
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
        // value(0) gives an empty string when there are no lines, so such a failure is reported as
        // a mismatch instead of stopping the run.
        EXPECT_EQ(h.module().getScroreLines().value(0), QString::fromLatin1(r.first));
    }
}

TEST_F(ArizonaQsoParty, BannersBySide)
{
    ModuleHarness outside(arizonaFactory());
    // From here on APH is held on 20 m CW. The same county on that band and mode brings an empty
    // banner, on 40 m a new one.
    outside.save(outside.record({.call = "K7ABC", .rx = "APH", .tx = "NM"}));
    const Banner newCounty{QStringLiteral("*** New County ***"), Colour::Green};
    C_QsoClass same = outside.record({.call = "K7DEF", .rx = "APH"});
    EXPECT_EQ(outside.module().checkAfterNumRx(same), Banner());
    C_QsoClass otherBand = outside.record({.call = "K7DEF", .band = "40m", .rx = "APH"});
    EXPECT_EQ(outside.module().checkAfterNumRx(otherBand), newCounty);
    // NM is not in the county list and still brings the New County banner, so the banner says
    // nothing about whether the county is valid.
    C_QsoClass twoLetters = outside.record({.call = "K7DEF", .rx = "NM"});
    EXPECT_EQ(outside.module().checkAfterNumRx(twoLetters), newCounty);
    C_QsoClass dx = outside.record({.call = "DL1AA"});
    const Banner w7{QStringLiteral("*** QSOs to W7 only ***"), Colour::Red};
    // Out of state, a foreign station is refused at both stages, while the call is being typed and
    // once it is complete.
    EXPECT_EQ(outside.module().checkForDxccWhileTyping(dx), w7);
    EXPECT_EQ(outside.module().checkForCallsign(dx), w7);

    ModuleHarness inside(arizonaFactory(), kInArizona);
    Contests &m = inside.module();
    C_QsoClass newDx = inside.record({.call = "DL1AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(newDx), Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
    // The entity becomes the candidate for the second multiplier as early as the typing check,
    // before an exchange has been received.
    EXPECT_EQ(newDx.pm2, QStringLiteral("DL"));
    // A call whose entity brings no multiplier gets no banner and no candidate, but its entity is
    // still suggested as the received exchange.
    C_QsoClass unknown = inside.record({.call = "XX9ZZ"});
    EXPECT_EQ(m.checkForDxccWhileTyping(unknown), Banner());
    EXPECT_TRUE(unknown.pm2.isEmpty());
    EXPECT_EQ(m.getSuggestedRxNumber(unknown), unknown.dxcc);
    // In-state, APH is credited as AZ for CW. COC would be AZ again, so it is not new until the
    // mode changes to SSB, which the same record then shows.
    inside.save(inside.record({.call = "K7ABC", .rx = "APH", .tx = "COC"}));
    C_QsoClass county = inside.record({.call = "K7DEF", .rx = "COC"});
    EXPECT_EQ(m.checkAfterNumRx(county), Banner()) << "a county is AZ, held already";
    county.mode = QStringLiteral("SSB");
    EXPECT_EQ(m.checkAfterNumRx(county), Banner({QStringLiteral("*** New Multiplier ***"), Colour::Green}));
}

TEST_F(ArizonaQsoParty, StatisticsAndTablesBySide)
{
    ModuleHarness outside(arizonaFactory());
    // Two QSOs count and one is a dupe: the third repeats call, band, mode and both exchanges of
    // the second.
    outside.save(outside.record({.call = "K7ABC", .rx = "APH", .tx = "NM"}));
    outside.save(outside.record({.call = "K7DEF", .time = "10:01", .mode = "SSB", .rx = "APH", .tx = "NM"}));
    outside.save(outside.record({.call = "K7DEF", .time = "10:02", .mode = "SSB", .rx = "APH", .tx = "NM"}));
    auto &out = static_cast<RuleDrivenModule &>(outside.module());
    // The table is worked out directly from the layout and the rows, without the module's
    // background update, so there is nothing to wait for.
    const StatTable t = engine::statTable(out.rules().statistics.layout, engine::StatsSources{}, outside.rows());
    QStringList twenty;
    // Index 3 is the 20 m row, after 160, 80 and 40 m. The cells are turned into text so that the
    // label and the numbers fit in one list.
    for (const QVariant &v : t.at(3))
        twenty << v.toString();
    // CW 1, SSB 1, M CW 1, M SSB 1, every QSO of the band 3.
    EXPECT_EQ(twenty, QStringList({"20m:", "1", "1", "1", "1", "3"}));
    EXPECT_EQ(t.size(), 8);
    // The table is asked for APH alone and so has one row. Its 20 m cell joins the marks of both
    // mode groups to "C+S"; an unset cell would be read as 0.
    const auto table = engine::tableRows(*out.rules().tables[0], outside.rows(), {QStringLiteral("APH")});
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(engine::markText(*out.rules().tables[0], table.at(0).value(QStringLiteral("m20")).value_or(0)),
              QStringLiteral("C+S"));
    EXPECT_EQ(out.getTableColumnsForMulti1(700).size(), 7);
    // Index 1 stands for the second multiplier, the DX entities. It is off here and on for the
    // in-state module below.
    EXPECT_FALSE(out.capabilities().supportsMulti[1]);

    ModuleHarness inside(arizonaFactory(), kInArizona);
    auto &in = static_cast<RuleDrivenModule &>(inside.module());
    QStringList labels;
    for (const engine::StatRow &r : in.rules().statistics.layout.rows)
        labels << r.label;
    // The in-state layout has ten rows against eight out of state; it ends with separate rows for
    // states and DX entities.
    EXPECT_EQ(labels, QStringList({"160m:", "80m:", "40m:", "20m:", "15m:", "10m:", "", "Sum:", "States:", "DXCCs:"}));
    EXPECT_TRUE(in.capabilities().supportsMulti[1]);
    EXPECT_FALSE(in.capabilities().supportsMulti[2]);
}

// Unlike the exchange as typed, the line carries a report, 599 for CW, in front of both the sent
// and the received part.
TEST_F(ArizonaQsoParty, CabrilloLineWithReports)
{
    ModuleHarness h(arizonaFactory());
    C_QsoClass q = h.record({.call = "K7XYZ", .band = "40m", .time = "2026-05-02 09:05", .rx = "APH", .tx = "NM"});
    // Without a frequency the line shows the band's 7000.
    q.qrg = 0;
    h.module().makeNumTxInfos(q);
    h.module().makePossMultiInfos(q);
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("W7ABC")).toStdString(),
              std::string("QSO:  7000 CW 2026-05-02 0905 W7ABC         599 NM     K7XYZ         599 APH\r\n"));
    // The own call fills 14 characters here, so the report moves from position 44 to 45, counted
    // from 0, to keep one blank. The padding after NM is one shorter, which brings K7XYZ back to
    // position 55 as in the line above.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("W7ABC/KH6/QRP1")).toStdString(),
              std::string("QSO:  7000 CW 2026-05-02 0905 W7ABC/KH6/QRP1 599 NM    K7XYZ         599 APH\r\n"));
    EXPECT_EQ(h.module().cab_Station(), QStringList({"Do not use", "FIXED", "MOBILE", "EXPEDITION"}));
    EXPECT_EQ(h.module().cab_Location_Hint(), QString());
}
