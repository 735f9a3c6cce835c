// Arkansas QSO Party on both sides: counties, states, provinces and "DX"
// credited once in the whole contest, the dupe key with both exchanges and
// its form for a QSO without received exchange, rover and bonus points, the
// score with the bonus outside the product, banners, suggestions, the
// exchange check, statistics and the Cabrillo line. Values worked out by
// hand from the rules, with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_ARQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks the Arkansas party from both sides with small lists held in memory; the side, the rover
// status and the bonus station are settings given to the module when it is built. The case table
// covers points, credits and the dupe key and is replayed over several roads and a recount. The
// remaining tests save a few QSOs and then compare the score, banners, statistics and Cabrillo
// lines. A credit holds for the whole contest here, so the order in which QSOs are saved decides
// what later counts as new.
class ArkansasQsoParty : public ::testing::Test {
protected:
    // gtest calls this before each test body, so the zone is set before a QSO time is made; the
    // Cabrillo lines expect 09:05 to come out as 0905.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory arkansasFactory()
{
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // WAS is a county here and has nothing to do with a state code, and QC,PQ is one entry
        // whose first code is the one credited.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("AR_Counties.txt"), "Arkansas counties\nPOL;Polk\nBEN;Benton\nWAS;Washington\n"},
            {QStringLiteral("W50_VE13.txt"), "United States\nAR;Arkansas\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
        return std::make_shared<Contest_ARQP>(c);
    };
}

using ArkansasSettings = std::vector<std::pair<QString, QString>>;
const ArkansasSettings kInArkansas{{QStringLiteral("AR-Station"), QStringLiteral("1")}};

// Points and credits are separate: VE2AA sending POL scores 1 point but leaves m1 and pm1 empty,
// so the first case ends with 2 points and one credit. The bonus station is set as w5bon and
// matched by W5BON, so case does not matter, and its 200 points go to p2 while p1 stays at the
// rover's 2. In state, POL, QC and DX make three credits, with the received DL turned into DX;
// XX9ZZ sends nothing and still scores 1 point.
std::vector<ModuleCase> arkansasCases()
{
    const QString none;
    const QString pol = QStringLiteral("POL");
    // Without a received exchange the key falls back on call, band, mode group and sent exchange.
    // So the empty QSO sent TX repeats the one that received POL, while the one sent OK is no
    // dupe, yet scores 0 as it brings no county. RTTY and PSK share the data group, which is why
    // the recount marks the second imported QSO. After a delete the rows move up: the former dupe
    // becomes row 0, scores 1 and takes over POL.
    return {
        // Out-of-state station.
        {.name = "a US station's county: 1 point; a Canadian's three characters 1 point, no county; four characters nothing",
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5DEF", .time = "10:02", .rx = "POLK", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .p2 = 0, .m1 = pol},
                             {.row = 1, .p1 = 1, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "a county is credited once in the whole contest",
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5DEF", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "POL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .m1 = pol}, {.row = 1, .p1 = 1, .m1 = none}}, .multipliers = 1}},
        {.name = "a rover scores 2; a bonus station adds 200 in p2",
         .settings = {{QStringLiteral("IsRoverStn"), QStringLiteral("1")}, {QStringLiteral("BonusStation"), QStringLiteral("w5bon")}},
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "W5BON", .time = "10:01", .mode = "RTTY", .rx = "BEN", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .p2 = 0}, {.row = 1, .p1 = 2, .p2 = 200}}}},
        {.name = "the same exchanges on the band and group: a dupe; another county counts again",
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .rx = "BEN", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1, .dupe = false, .m1 = QStringLiteral("BEN")}}}},
        {.name = "CW and data are two groups; SSB and FM one",
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .mode = "RTTY", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .mode = "SSB", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:03", .mode = "FM", .rx = "POL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .dupe = false}, {.row = 2, .dupe = false}, {.row = 3, .dupe = true}}}},
        {.name = "with CW, CW and SSB the CW dupe is found, also after a recount",
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .mode = "SSB", .rx = "POL", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "live-key-recount"},
        {.name = "a recount marks the later of two data QSOs a dupe",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K5ABC", .mode = "RTTY", .rx = "POL", .tx = "TX"},
                             {.call = "K5ABC", .time = "10:01", .mode = "PSK", .rx = "POL", .tx = "TX"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "no received exchange repeats a QSO of the call sent the same exchange, whatever it received",
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .rx = "", .tx = "OK"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 0, .dupe = false}}},
         .decision = "QP-AR-EMPTYRX"},
        {.name = "30 m: no points, no candidate, never a dupe",
         .steps = {{.q = {.call = "K5ABC", .band = "30m", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .band = "30m", .time = "10:01", .rx = "POL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}}}},
        {.name = "deleting the first of a group lets the next count and takes the county along",
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "POL", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = pol}}, .multipliers = 1}},
        // In-state station.
        {.name = "in-state: a county, a state by its first code and DX, each once in the contest",
         .settings = kInArkansas,
         .steps = {{.q = {.call = "K5ABC", .rx = "POL", .tx = "BEN"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .rx = "PQ", .tx = "BEN"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "DL", .tx = "BEN"}},
                   {.q = {.call = "XX9ZZ", .band = "40m", .time = "10:03", .mode = "SSB", .rx = "", .tx = "BEN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = pol, .m2 = none},
                             {.row = 1, .p1 = 1, .m2 = QStringLiteral("QC")},
                             {.row = 2, .p1 = 1, .m2 = QStringLiteral("DX")},
                             {.row = 3, .p1 = 1, .m2 = none}},
                    .qsoPoints = 4, .multipliers = 3}},
    };
}

} // namespace

TEST_F(ArkansasQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : arkansasCases()) {
        runModuleCase(arkansasFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(arkansasFactory(), c).isEmpty()) << c.name;
        // The result lists what differs after a recount, so it has to be empty; the case name
        // tells which case of the loop failed.
        EXPECT_TRUE(recountDifferences(arkansasFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arkansasFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(ArkansasQsoParty, ScoreAddsTheBonusOutsideTheProduct)
{
    ModuleHarness h(arkansasFactory(), {{QStringLiteral("IsRoverStn"), QStringLiteral("1")},
                                        {QStringLiteral("BonusStation"), QStringLiteral("K5BON")}});
    // Three rover QSOs at 2 points make 6, and POL and BEN make two multipliers, as the second POL
    // is not credited again. The score is 6 x 2 + 200 = 212; with the bonus inside the product it
    // would be (6 + 200) x 2 = 412.
    h.save(h.record({.call = "K5AAA", .rx = "POL", .tx = "TX"}));
    h.save(h.record({.call = "K5BON", .time = "10:01", .rx = "BEN", .tx = "TX"}));
    h.save(h.record({.call = "K5CCC", .time = "10:02", .rx = "POL", .tx = "TX"}));
    Contests &m = h.module();
    EXPECT_EQ(m.getClaimedScore(), 212);
    // The 200 points in p2 are not part of the QSO points.
    EXPECT_EQ(m.getQsoPoints(), 6);
    EXPECT_EQ(m.getMultipliers(), 2);
    EXPECT_EQ(m.getScroreLines(),
              QStringList({"6 QSO points x 2 multipliers", "+ 200 Bonus points = 212 total points"}));
}

TEST_F(ArkansasQsoParty, BannersSuggestionsAndExchangeCheck)
{
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const Banner refusedBand{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner w5{QStringLiteral("*** QSOs to W5 only ***"), Colour::Red};
    ModuleHarness out(arkansasFactory());
    Contests &m = out.module();
    out.save(out.record({.call = "K5ABC", .rx = "POL", .tx = "TX"}));
    C_QsoClass offBand = out.record({.call = "K5XYZ", .band = "30m"});
    // Filled beforehand to show that the check changes the record it is given: a refused band has
    // to clear a candidate left over from an earlier state, or the county would still be offered
    // as a possible multiplier.
    offBand.pm1 = QStringLiteral("POL");
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), refusedBand);
    EXPECT_EQ(offBand.pm1, QString());
    // Hawaii has US calls but is a DXCC entity of its own, so KH6AA is refused by both checks,
    // before any look at the log.
    C_QsoClass hawaii = out.record({.call = "KH6AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(hawaii), w5);
    EXPECT_EQ(m.checkForCallsign(hawaii), BannerReply(w5));
    // The call check compares the sent exchange only: a rover from another county looks like a dupe.
    C_QsoClass rover = out.record({.call = "K5ABC", .rx = "BEN", .tx = "TX"});
    EXPECT_EQ(m.checkForCallsign(rover), BannerReply(dupe));
    C_QsoClass worked = out.record({.call = "K5DEF", .rx = "POL"});
    // The reply holds an empty banner, which is an answer with nothing to show, since K5ABC
    // already brought in POL.
    EXPECT_EQ(m.checkAfterNumRx(worked), BannerReply(Banner()));
    C_QsoClass fresh = out.record({.call = "K5DEF", .rx = "BEN"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), BannerReply(Banner({QStringLiteral("*** New County ***"), Colour::Green})));

    ModuleHarness in(arkansasFactory(), kInArkansas);
    // TX on CW is the one stored QSO of the in-state log. The same state on SSB is therefore not
    // new below, as credits do not depend on the mode, while PQ, read as QC, gives the state
    // banner although it is a province.
    in.save(in.record({.call = "K5AAA", .rx = "TX", .tx = "BEN"}));
    C_QsoClass quebec = in.record({.call = "VE2AA", .rx = "PQ"});
    EXPECT_EQ(in.module().checkAfterNumRx(quebec),
              BannerReply(Banner({QStringLiteral("*** New State ***"), Colour::Green})));
    C_QsoClass texas = in.record({.call = "K5BBB", .mode = "SSB", .rx = "TX"});
    EXPECT_EQ(in.module().checkAfterNumRx(texas), BannerReply(Banner()));
    C_QsoClass dl = in.record({.call = "DL1AA"});
    // No banner is shown for a DX call at this point, even though the log holds no DX credit yet.
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dl), Banner());

    // Suggestions: "DX" first, then the earliest stored exchange.
    out.save(out.record({.call = "K5ABC", .time = "10:05", .rx = "BEN", .tx = "TX"}));
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "K5ABC"})), QStringLiteral("POL"));
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "DL1AA"})), QStringLiteral("DX"));
    // A call that is neither DX nor in the log gets no suggestion at all, which is different from
    // an empty one.
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "K5NEW"})), std::nullopt);

    struct Row {
        const char *name;
        bool inState;
        HQ q;
        bool valid;
    };
    // The check is stricter than the scoring. A DX station sending DL fails here in state,
    // although the same exchange scores a point and the DX credit in the case table. Case matters
    // too, so pol fails where POL passes, and the state TX is refused outside the state because
    // only counties count there.
    const Row rows[] = {
        {"one character", false, {.call = "K5ABC", .rx = "P"}, false},
        {"DX", false, {.call = "DL1AA", .rx = "DX"}, true},
        {"a listed county", false, {.call = "K5ABC", .rx = "POL"}, true},
        {"lower case", false, {.call = "K5ABC", .rx = "pol"}, false},
        {"out-of-state: a state", false, {.call = "K5ABC", .rx = "TX"}, false},
        {"in-state: an older province code", true, {.call = "VE2AA", .rx = "PQ"}, true},
        {"in-state: a DX station sending its country", true, {.call = "DL1AA", .rx = "DL"}, false},
        {"in-state: a county", true, {.call = "K5ABC", .rx = "WAS"}, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a new harness, as the side is fixed by the settings at construction.
        // Nothing is saved, so the answers come from the lists and not from a log.
        ModuleHarness h(arkansasFactory(), r.inState ? kInArkansas : ArkansasSettings{});
        C_QsoClass q = h.record(r.q);
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid);
    }
}

TEST_F(ArkansasQsoParty, StatisticsTablesAndCabrillo)
{
    ModuleHarness in(arkansasFactory(), kInArkansas);
    auto &module = static_cast<RuleDrivenModule &>(in.module());
    // Four QSOs on 20 m: CW, its exact repeat, FM and PSK. POL and WAS are the two counties and TX
    // is the one state expected in the table.
    in.save(in.record({.call = "K5ABC", .rx = "POL", .tx = "BEN"}));
    in.save(in.record({.call = "K5ABC", .time = "10:01", .rx = "POL", .tx = "BEN"}));
    in.save(in.record({.call = "K5DEF", .time = "10:02", .mode = "FM", .rx = "TX", .tx = "BEN"}));
    in.save(in.record({.call = "K5GHI", .time = "10:03", .mode = "PSK", .rx = "WAS", .tx = "BEN"}));
    const StatTable t = engine::statTable(module.rules().statistics.layout, engine::StatsSources{}, in.rows());
    auto row = [&](int i) {
        QStringList cells;
        for (const QVariant &v : t.at(i))
            cells << v.toString();
        return cells;
    };
    // The ones stand for the CW QSO, the dupe, the phone and the data QSO; the total of 4 includes
    // the dupe. With a single band in the log the sum row shows the same figures.
    EXPECT_EQ(row(3), QStringList({"20m:", "1", "1", "1", "1", "4"}));
    EXPECT_EQ(row(9), QStringList({"Sum:", "1", "1", "1", "1", "4"}));
    EXPECT_EQ(row(10), QStringList({"Counties:", "2", "", "", "", ""}));
    EXPECT_EQ(row(11), QStringList({"States:", "1", "", "", "", ""}));
    const QList<TableColumn> cols = module.getTableColumnsForMulti2(300);
    // Stops the test if the count is wrong, because the at() calls below need both columns to
    // exist.
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols.at(0).title, QStringLiteral("State"));
    EXPECT_EQ(cols.at(1).title, QStringLiteral("Worked"));
    EXPECT_FALSE(module.implements(Op::Multi3Columns));
    ModuleHarness out(arkansasFactory());
    // Index 1 is the second multiplier, the states. Outside the state it does not exist, so the
    // statistics end with the counties row.
    EXPECT_FALSE(out.module().capabilities().supportsMulti[1]);
    EXPECT_EQ(static_cast<RuleDrivenModule &>(out.module()).rules().statistics.layout.rows.back().label,
              QStringLiteral("Counties:"));

    struct Row {
        const char *own;
        const char *band;
        double qrg;
        const char *rx;
        const char *line;
    };
    // The own call is padded to thirteen characters and followed by a blank. A fourteenth
    // character is taken from the gap after BEN, which shrinks from four blanks to three, so K5XYZ
    // keeps its column. An empty received exchange leaves the blank after the report at the end of
    // the line.
    const Row rows[] = {
        {"W5ABC", "40m", 7025.4, "POL", "QSO:  7025 CW 2026-05-02 0905 W5ABC         599 BEN    K5XYZ         599 POL\r\n"},
        {"W5ABC", "2m", 144100, "POL", "QSO:   144 CW 2026-05-02 0905 W5ABC         599 BEN    K5XYZ         599 POL\r\n"},
        // Fourteen characters: one blank before the report all the same.
        {"W5ABC/QRP/MM/1", "40m", 7025.4, "POL",
         "QSO:  7025 CW 2026-05-02 0905 W5ABC/QRP/MM/1 599 BEN   K5XYZ         599 POL\r\n"},
        {"W5ABC", "40m", 7025.4, "", "QSO:  7025 CW 2026-05-02 0905 W5ABC         599 BEN    K5XYZ         599 \r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.own);
        C_QsoClass q = out.record({.call = "K5XYZ", .band = r.band, .time = "2026-05-02 09:05", .rx = r.rx, .tx = "BEN"});
        // Given in kHz: 7025.4 is written as 7025, and on 2 m 144100 becomes 144.
        q.qrg = r.qrg;
        // The QSO is not saved, so these steps are called by hand and in this order before the
        // line is made.
        out.module().makeNumTxInfos(q);
        out.module().makePossMultiInfos(q);
        EXPECT_EQ(out.module().makeCabrilloFromQsos({q}, QString::fromLatin1(r.own)), QString::fromLatin1(r.line));
    }
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"ARQP"}));
    EXPECT_EQ(out.module().cab_Location_Hint(), QStringLiteral("State, Province or 'DX'"));
}
