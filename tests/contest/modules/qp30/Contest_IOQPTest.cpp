// Iowa QSO Party on both sides: the Missouri shape with its own turns — a
// QSO with an Iowa county also credits the state "IO", DX stations give no
// multiplier, fifteen band rows, and the Cabrillo line ending in the
// transmitter "0". Values worked out by hand, with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_IOQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks the Iowa module from both sides of the state line with logs small enough to add up by
// hand. The case table goes through a normal run, a comparison of roads and two recount
// comparisons, while banners, statistics and Cabrillo lines are tested directly on a harness. A
// harness without settings plays the out-of-state station, one with kInIowa the in-state station.
class IowaQsoParty : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory iowaFactory()
{
    // Each call makes a new resource object, so modules built by the same factory share no lists.
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The Quebec entry has two codes: a received PQ must be credited as QC, the first of them.
        // IA is in neither list.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("IO_Counties.txt"), "Iowa counties\nPOL;Polk\nLIN;Linn\nSCO;Scott\n"},
            {QStringLiteral("W50_VE13.txt"), "United States\nMO;Missouri\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
        return std::make_shared<Contest_IOQP>(c);
    };
}

using IowaSettings = std::vector<std::pair<QString, QString>>;
// Passing this pair is what turns the module into an in-state station; the cases without it expect
// no state credit for a county.
const IowaSettings kInIowa{{QStringLiteral("IO-Station"), QStringLiteral("1")}};

// The position in the log is the row number, counted from 0. Names are printed when a comparison
// fails, so they say which rule the case holds.
std::vector<ModuleCase> iowaCases()
{
    const QString none;
    const QString pol = QStringLiteral("POL");
    // The credit for the home state is IO, although an out-of-state station receiving IA gets
    // nothing for it.
    const QString io = QStringLiteral("IO");
    // The first case gives 2 + 1 + 0 = 3 points and POL once, since a second mode does not credit
    // the county again. In state, four QSOs give 2 + 2 + 2 + 1 = 7 points and POL, IO, SCO and QC.
    // The mobile case shows that the received county belongs to the dupe comparison: K0ABC from
    // SCO is new after POL, the next one from SCO is a dupe, and POL, IO and SCO make 3.
    return {
        // Out-of-state station.
        {.name = "out-of-state: a US county scores by mode; two characters nothing; a county once in the contest",
         .steps = {{.q = {.call = "K0ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K0DEF", .time = "10:01", .mode = "SSB", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K0GHI", .time = "10:02", .rx = "IA", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = pol, .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K0ABC", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .mode = "SSB", .rx = "POL", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "live-key-recount"},
        {.name = "12 m: no points, no candidate, never a dupe",
         .steps = {{.q = {.call = "K0ABC", .band = "12m", .rx = "POL", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .band = "12m", .time = "10:01", .rx = "POL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}}}},
        // In-state station.
        {.name = "in-state: an Iowa county also credits the state IO once; a province by its first code; DX gives nothing",
         .settings = kInIowa,
         .steps = {{.q = {.call = "K0ABC", .rx = "POL", .tx = "LIN"}},
                   {.q = {.call = "K0DEF", .time = "10:01", .rx = "SCO", .tx = "LIN"}},
                   {.q = {.call = "VE2AA", .time = "10:02", .rx = "PQ", .tx = "LIN"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .mode = "SSB", .rx = "DX", .tx = "LIN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = pol, .m2 = io},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("SCO"), .m2 = none},
                             {.row = 2, .p1 = 2, .m1 = none, .m2 = QStringLiteral("QC")},
                             {.row = 3, .p1 = 1, .m1 = none, .m2 = none}},
                    .qsoPoints = 7, .multipliers = 4}},
        {.name = "in-state: a mobile from another county counts again; the same county is a dupe",
         .settings = kInIowa,
         .steps = {{.q = {.call = "K0ABC", .rx = "POL", .tx = "LIN"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .rx = "SCO", .tx = "LIN"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .rx = "SCO", .tx = "LIN"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false, .m1 = QStringLiteral("SCO")},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .multipliers = 3}},
    };
}

} // namespace

TEST_F(IowaQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : iowaCases()) {
        runModuleCase(iowaFactory(), c);
        // EXPECT lets the loop go on, so one run reports every failing case by name.
        EXPECT_TRUE(twinRoadDifferences(iowaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(iowaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(iowaFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(IowaQsoParty, BannersAndSuggestions)
{
    ModuleHarness out(iowaFactory());
    Contests &m = out.module();
    C_QsoClass canada = out.record({.call = "VE2AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(canada), Banner({QStringLiteral("*** QSOs to W0 only ***"), Colour::Red}));
    ModuleHarness in(iowaFactory(), kInIowa);
    C_QsoClass dl = in.record({.call = "DL1AA", .rx = "DX"});
    // A DX station brings no multiplier in this contest, so an in-state station sees an empty
    // banner although the QSO itself scores.
    EXPECT_EQ(in.module().checkAfterNumRx(dl), BannerReply(Banner()));
    EXPECT_EQ(in.module().getSuggestedRxNumber(dl), QStringLiteral("DX"));
    C_QsoClass county = in.record({.call = "K0ABC", .rx = "POL"});
    EXPECT_EQ(in.module().checkAfterNumRx(county),
              BannerReply(Banner({QStringLiteral("*** New County ***"), Colour::Green})));
    // The help lists the counties with their heading.
    EXPECT_TRUE(in.module().help_AllMultis_1().value_or(QString()).startsWith(QStringLiteral("\nIowa counties\nPOL  Polk\n")));
}

// One 6 cm QSO is enough to show that the last band row is filled; the export part needs a second,
// out-of-state harness.
TEST_F(IowaQsoParty, StatisticsAndCabrillo)
{
    ModuleHarness in(iowaFactory(), kInIowa);
    auto &module = static_cast<RuleDrivenModule &>(in.module());
    in.save(in.record({.call = "K0ABC", .band = "6cm", .rx = "POL", .tx = "LIN"}));
    const StatTable t = engine::statTable(module.rules().statistics.layout, engine::StatsSources{}, in.rows());
    // ASSERT stops the test here on a wrong size, because the lines below read rows 14 and 18
    // directly.
    ASSERT_EQ(t.size(), 19);
    // The fifteen band rows take indexes 0 to 14, so 6 cm is the last of them. Cell 0 holds the
    // label and cell 1 the first count.
    EXPECT_EQ(t.at(14).value(0).toString(), QStringLiteral("6cm:"));
    EXPECT_EQ(t.at(14).value(1).toString(), QStringLiteral("1"));
    EXPECT_EQ(t.at(18).value(0).toString(), QStringLiteral("States:"));

    ModuleHarness out(iowaFactory());
    struct Row {
        const char *band;
        double qrg;
        const char *rx;
        const char *line;
    };
    // Frequencies are given in kHz. 7025.4 is rounded down to 7025, while 144100 on 2 m is written
    // as 144, padded to the same width.
    const Row rows[] = {
        {"40m", 7025.4, "POL", "QSO:  7025 CW 2026-05-02 0905 W0ABC         599 LIN    K0XYZ         599 POL 0\r\n"},
        {"2m", 144100, "POL", "QSO:   144 CW 2026-05-02 0905 W0ABC         599 LIN    K0XYZ         599 POL 0\r\n"},
        // A long received exchange keeps one blank before the transmitter.
        {"40m", 7025.4, "POLK", "QSO:  7025 CW 2026-05-02 0905 W0ABC         599 LIN    K0XYZ         599 POLK 0\r\n"},
        {"40m", 7025.4, "POLKS", "QSO:  7025 CW 2026-05-02 0905 W0ABC         599 LIN    K0XYZ         599 POLKS 0\r\n"},
    };
    for (const Row &r : rows) {
        // The expected line serves as the label because three rows share band and frequency.
        SCOPED_TRACE(r.line);
        C_QsoClass q = out.record({.call = "K0XYZ", .band = r.band, .time = "2026-05-02 09:05", .rx = r.rx, .tx = "LIN"});
        q.qrg = r.qrg;
        // The record skips the log, so what the export needs is prepared by these two calls first.
        out.module().makeNumTxInfos(q);
        out.module().makePossMultiInfos(q);
        EXPECT_EQ(out.module().makeCabrilloFromQsos({q}, QStringLiteral("W0ABC")), QString::fromLatin1(r.line));
    }
    // Cabrillo and ADIF use different names for this contest, so neither can be derived from the
    // other.
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"IAQP"}));
    EXPECT_EQ(out.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("IO-QSO-PARTY"));
}
