// Illinois QSO Party on both sides: phone and non-phone groups, counties of
// three or more characters, the state "IL" with an Illinois county, the DX
// entities of which five count, the statistics with their points column and
// the Cabrillo line ending in the transmitter number. Values worked out by
// hand from the rules, with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_ILQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Plays short logs through the Illinois module and compares points, dupes, multipliers, banners,
// statistics and Cabrillo text with fixed results. The factory builds a module on small in-memory
// lists, the case table feeds the first test, and the other two drive a harness by hand. The
// settings passed to the harness decide the side: none means out of state, kInIllinois means in
// state.
class IllinoisQsoParty : public ::testing::Test {
protected:
    // Set before a harness builds its first record, because the Cabrillo test expects the 09:05 it
    // enters to come out as 0905.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Returns a callable instead of a module, so each run can build a fresh one and no log or credited
// multiplier carries over from one case to the next.
ModuleFactory illinoisFactory()
{
    // The context arrives const, so it is copied, and only the resources of the copy are replaced.
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The lists are keyed by file name. Headings stand without a semicolon, entries are codes,
        // a semicolon and a name. Where several codes share an entry the first is the one
        // credited: the cases receive TEX and QUE and expect TX and QC.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("IL_Counties.txt"), "Illinois counties\nCOOK;Cook\nDUPA;DuPage\nLAK;Lake\n"},
            {QStringLiteral("W50_VE13.txt"), "United States\nIL;Illinois\nTX,TEX;Texas\nCanada\nQC,PQ,QUE;Quebec\n"}});
        return std::make_shared<Contest_ILQP>(c);
    };
}

using IllinoisSettings = std::vector<std::pair<QString, QString>>;
const IllinoisSettings kInIllinois{{QStringLiteral("IL-Station"), QStringLiteral("1")}};

// Steps run in order and the expected rows describe the log after the last one. A step that names
// no band, mode or time is a 20 m CW QSO earlier than 10:01. The designated initialisers must keep
// the declaration order of their members, or the table does not compile.
std::vector<ModuleCase> illinoisCases()
{
    // Written out where a row must have no multiplier or no candidate, which states more than
    // leaving the member out.
    const QString none;
    const QString cook = QStringLiteral("COOK");
    // The first case adds up as 2 + 2 + 1 + 0 + 2 = 7 points with COOK, LAK and DUPA as
    // multipliers; VE2AA scores with COOK but gets no candidate. The first in-state case gives 2 +
    // 2 + 2 + 1 = 7 points and COOK, LAK, IL, TX and QC. In the last one seven CW QSOs make 14
    // points, and although DL to OK are six credited entities, the total stops at 5.
    return {
        // Out-of-state station.
        {.name = "counties of three or more characters: CW and data 2, phone 1; two characters nothing",
         .steps = {{.q = {.call = "K9ABC", .rx = "COOK", .tx = "TX"}},
                   {.q = {.call = "K9DEF", .time = "10:01", .mode = "RTTY", .rx = "LAK", .tx = "TX"}},
                   {.q = {.call = "K9GHI", .time = "10:02", .mode = "SSB", .rx = "DUPA", .tx = "TX"}},
                   {.q = {.call = "K9JKL", .time = "10:03", .rx = "IL", .tx = "TX"}},
                   {.q = {.call = "VE2AA", .time = "10:04", .rx = "COOK", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = cook},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("LAK")},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("DUPA")},
                             {.row = 3, .p1 = 0, .pm1 = none},
                             {.row = 4, .p1 = 2, .pm1 = none}},
                    .qsoPoints = 7, .multipliers = 3}},
        {.name = "CW and data are one group, SSB and FM the other",
         .steps = {{.q = {.call = "K9ABC", .rx = "COOK", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:01", .mode = "PSK", .rx = "COOK", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:02", .mode = "SSB", .rx = "COOK", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:03", .mode = "FM", .rx = "COOK", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1, .dupe = false},
                             {.row = 3, .p1 = 0, .dupe = true}}}},
        {.name = "with CW, CW and SSB the CW dupe is found, also after a recount",
         .steps = {{.q = {.call = "K9ABC", .rx = "COOK", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:01", .rx = "COOK", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:02", .mode = "SSB", .rx = "COOK", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "live-key-recount"},
        {.name = "an empty received exchange is compared like any other",
         .steps = {{.q = {.call = "K9ABC", .rx = "COOK", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:01", .rx = "", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:02", .rx = "", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .dupe = false}, {.row = 2, .dupe = true}}}},
        // In-state station.
        {.name = "in-state: a county brings IL once; a longer state alias stays a state",
         .settings = kInIllinois,
         .steps = {{.q = {.call = "K9ABC", .rx = "COOK", .tx = "DUPA"}},
                   {.q = {.call = "K9DEF", .time = "10:01", .rx = "LAK", .tx = "DUPA"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .rx = "TEX", .tx = "DUPA"}},
                   {.q = {.call = "VE2AA", .time = "10:03", .mode = "SSB", .rx = "QUE", .tx = "DUPA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = cook, .m2 = QStringLiteral("IL")},
                             {.row = 1, .m1 = QStringLiteral("LAK"), .m2 = none},
                             {.row = 2, .m1 = none, .m2 = QStringLiteral("TX"), .pm1 = none},
                             {.row = 3, .p1 = 1, .m1 = none, .m2 = QStringLiteral("QC")}},
                    .qsoPoints = 7, .multipliers = 5}},
        {.name = "in-state: six entities are credited, five count; an unknown entity gives nothing",
         .settings = kInIllinois,
         .steps = {{.q = {.call = "DL1AA", .rx = "DL", .tx = "DUPA"}},
                   {.q = {.call = "JA1AA", .time = "10:01", .rx = "JA", .tx = "DUPA"}},
                   {.q = {.call = "G1AA", .time = "10:02", .rx = "G", .tx = "DUPA"}},
                   {.q = {.call = "I1AA", .time = "10:03", .rx = "I", .tx = "DUPA"}},
                   {.q = {.call = "EA1AA", .time = "10:04", .rx = "EA", .tx = "DUPA"}},
                   {.q = {.call = "OK1AA", .time = "10:05", .rx = "OK", .tx = "DUPA"}},
                   {.q = {.call = "XX9ZZ", .time = "10:06", .rx = "DX", .tx = "DUPA"}}},
         .expect = {.rows = {{.row = 0, .m3 = QStringLiteral("DL")},
                             {.row = 5, .m3 = QStringLiteral("OK")},
                             {.row = 6, .p1 = 2, .m2 = none, .m3 = none}},
                    .qsoPoints = 14, .multipliers = 5}},
    };
}

} // namespace

TEST_F(IllinoisQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : illinoisCases()) {
        // Every call gets its own factory, so the checks below do not see the log of this run.
        runModuleCase(illinoisFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(illinoisFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(illinoisFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(illinoisFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(IllinoisQsoParty, BannersScoreAndStatistics)
{
    ModuleHarness in(illinoisFactory(), kInIllinois);
    Contests &m = in.module();
    // These three QSOs carry the whole test: CW earns 2 points and DL, RTTY is a dupe because it
    // shares the group with CW, and FM earns 1 point with COOK and IL.
    in.save(in.record({.call = "DL1AA", .rx = "DL", .tx = "DUPA"}));
    in.save(in.record({.call = "DL1AA", .time = "10:01", .mode = "RTTY", .rx = "DL", .tx = "DUPA"}));
    in.save(in.record({.call = "K9ABC", .time = "10:02", .mode = "FM", .rx = "COOK", .tx = "DUPA"}));
    C_QsoClass ja = in.record({.call = "JA1AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ja), Banner({QStringLiteral("*** New country JA ***"), Colour::Green}));
    // SSB is a new group for this entity, yet DL is already credited, so no banner appears.
    C_QsoClass dl = in.record({.call = "DL2AA", .mode = "SSB"});
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), Banner());
    C_QsoClass unknown = in.record({.call = "XX9ZZ"});
    EXPECT_EQ(m.checkForDxccWhileTyping(unknown), Banner());
    C_QsoClass county = in.record({.call = "K9DEF", .rx = "LAK"});
    EXPECT_EQ(m.checkAfterNumRx(county), BannerReply(Banner({QStringLiteral("*** New County ***"), Colour::Green})));

    // 2 + 0 + 1 points times DL, COOK and IL gives 9.
    EXPECT_EQ(m.getScroreLines(), QStringList({"3 QSO points x 3 multipliers", "= 9 total points"}));
    EXPECT_FALSE(m.implements(Op::ClaimedScore));
    EXPECT_TRUE(m.capabilities().supportsMulti[2]);

    // The cast is not checked at run time; it relies on the factory building a rule-driven module.
    const StatTable t =
        engine::statTable(static_cast<RuleDrivenModule &>(m).rules().statistics.layout, engine::StatsSources{}, in.rows());
    auto row = [&](int i) {
        QStringList cells;
        for (const QVariant &v : t.at(i))
            cells << v.toString();
        return cells;
    };
    // 20 m: one non-phone and one phone QSO, 3 points, one dupe (the RTTY QSO).
    EXPECT_EQ(row(3), QStringList({"20m:", "1", "1", "3", "1", "3"}));
    EXPECT_EQ(row(10), QStringList({"Counties:", "1", "", "", "", ""}));
    EXPECT_EQ(row(12), QStringList({"DXCCs:", "1", "", "", "", ""}));

    // Without settings the module is out of state, so a Canadian call draws the red banner and the
    // third multiplier is off.
    ModuleHarness out(illinoisFactory());
    C_QsoClass canadian = out.record({.call = "VE3AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(canadian),
              Banner({QStringLiteral("*** QSOs to W9 only ***"), Colour::Red}));
    EXPECT_FALSE(out.module().capabilities().supportsMulti[2]);
}

TEST_F(IllinoisQsoParty, CabrilloEndsWithTheTransmitter)
{
    ModuleHarness h(illinoisFactory());
    Contests &m = h.module();
    struct Row {
        const char *mode;
        const char *rx;
        const char *line;
    };
    const Row rows[] = {
        {"CW", "COOK", "QSO:  7026 CW 2026-05-02 0905 W9ABC         599 COO    K9XYZ         599 COOK 0\r\n"},
        {"RTTY", "VERYLONGCOUNTY",
         "QSO:  7026 RY 2026-05-02 0905 W9ABC         599 COO    K9XYZ         599 VERYLONGCOUNTY 0\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        C_QsoClass q = h.record({.call = "K9XYZ", .band = "40m", .time = "2026-05-02 09:05", .mode = r.mode, .rx = r.rx,
                                 .tx = "COO"});
        // Half a kilohertz shows the rounding: 7025.5 must be printed as 7026.
        q.qrg = 7025.5;
        // This QSO is never saved, so both preparing calls are made here before the export.
        m.makeNumTxInfos(q);
        m.makePossMultiInfos(q);
        EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("W9ABC")), QString::fromLatin1(r.line));
    }
    // The contest name keeps its trailing blank.
    EXPECT_EQ(m.cab_Contest(), QStringList({"IL-QSO-PARTY "}));
    // Unlike the Cabrillo name, the ADIF name has no trailing blank.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("IL-QSO-PARTY"));
}
