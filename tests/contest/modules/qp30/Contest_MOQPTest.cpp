// Missouri QSO Party on both sides: counties, states, provinces and "DX"
// credited once in the whole contest, points by mode group, the dupe key
// with both exchanges (replayed alike by a recount), banners, suggestions,
// the exchange check, statistics, the score lines and the Cabrillo line.
// Values worked out by hand from the rules, with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_MOQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The fixture keeps no data of its own. Each test builds the harnesses it needs, so a log filled
// in one test cannot change the counts in another.
class MissouriQsoParty : public ::testing::Test {
protected:
    // The time zone belongs to the whole process, so it is set before each test. The Cabrillo test
    // compares literal dates and times such as "2026-05-02 0905".
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Returns a recipe, not a module: each call of the lambda builds a new module with its own copy of
// the two small lists, so harnesses can exist side by side with different settings.
ModuleFactory missouriFactory()
{
    // The context comes in as const, so a copy is changed. Just the resources are swapped; the
    // settings and whatever else the harness put in reach the module as they were.
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The two lists have different layouts. A county line is name, comma, code; a state line
        // is codes, semicolon, name. In "QC,PQ" the first code is the one credited, so a received
        // PQ counts as QC. The keys are the file names under which the module finds its lists, so
        // a changed key leaves it without that list.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("MO_Counties.txt"), "Missouri counties\nBoone,BOO\nSt. Louis City,STL\nCole,COL\n"},
            {QStringLiteral("W50_VE13.txt"), "United States\nMO;Missouri\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
        return std::make_shared<Contest_MOQP>(c);
    };
}

using MissouriSettings = std::vector<std::pair<QString, QString>>;
// This one setting moves the operator into Missouri. Without it counties are the sole multiplier
// (m1); with it states, provinces and "DX" count as well, in m2.
const MissouriSettings kInMissouri{{QStringLiteral("MO-Station"), QStringLiteral("1")}};

// Pure data; nothing runs until the test below replays the steps. A QSO that names no band, time
// or mode is 20 m CW at 10:00, so a case spells out just what differs. The dupe key can be read
// from the third case: K0ABC with BOO received and TX sent is a dupe the second time, while COL
// received or OK sent makes the key new and scores 2.
std::vector<ModuleCase> missouriCases()
{
    // Expecting this value says outright that no multiplier was credited or proposed, as for VE2AA
    // in the first case: 2 points, but m1 stays empty.
    const QString none;
    const QString boo = QStringLiteral("BOO");
    // CW and data give 2 points, phone 1. The five in-state QSOs thus make 2 + 2 + 2 + 1 + 2 = 9,
    // with the multipliers BOO, QC, "DX" and TX. G4AAA adds none although it is on another band
    // and mode, because DL1AA already holds "DX". In the delete case the second QSO moves up to
    // row 0, turns from dupe into 2 points and takes over BOO.
    return {
        // Out-of-state station.
        {.name = "a US county scores by mode; a Canadian's three characters score without a county; two characters nothing",
         .steps = {{.q = {.call = "K0ABC", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0DEF", .time = "10:02", .rx = "MO", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .p2 = 0, .m1 = boo},
                             {.row = 1, .p1 = 2, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 4, .multipliers = 1}},
        {.name = "a county is credited once in the whole contest; phone scores 1, data 2",
         .steps = {{.q = {.call = "K0ABC", .mode = "RTTY", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0DEF", .band = "40m", .time = "10:01", .mode = "FM", .rx = "BOO", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = boo}, {.row = 1, .p1 = 1, .m1 = none}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "the same exchanges on the band and group: a dupe; another county or own county counts again",
         .steps = {{.q = {.call = "K0ABC", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .rx = "COL", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:03", .rx = "BOO", .tx = "OK"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 2, .dupe = false, .m1 = QStringLiteral("COL")},
                             {.row = 3, .p1 = 2, .dupe = false}}}},
        {.name = "CW and data are two groups; SSB and FM one",
         .steps = {{.q = {.call = "K0ABC", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .mode = "PSK", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .mode = "SSB", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:03", .mode = "FM", .rx = "BOO", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .dupe = false}, {.row = 2, .dupe = false}, {.row = 3, .p1 = 0, .dupe = true}}}},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K0ABC", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:02", .mode = "SSB", .rx = "BOO", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "live-key-recount"},
        {.name = "a bulk import of CW, CW and SSB rates as typing does",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K0ABC", .rx = "BOO", .tx = "TX"},
                             {.call = "K0ABC", .time = "10:01", .rx = "BOO", .tx = "TX"},
                             {.call = "K0ABC", .time = "10:02", .mode = "SSB", .rx = "BOO", .tx = "TX"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = boo}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}},
                    .qsoPoints = 3, .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "17 m and 30 m: no points, no candidate, never a dupe; 60 m counts",
         .steps = {{.q = {.call = "K0ABC", .band = "17m", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .band = "17m", .time = "10:01", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .band = "30m", .time = "10:02", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .band = "60m", .time = "10:03", .rx = "BOO", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .pm1 = none},
                             {.row = 3, .p1 = 2, .m1 = boo}}}},
        {.name = "deleting the first of a group lets the next count and takes the county along",
         .steps = {{.q = {.call = "K0ABC", .rx = "BOO", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .rx = "BOO", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = boo}}, .multipliers = 1}},
        // In-state station.
        {.name = "in-state: a county gives no state; a province by its first code; every DX station one \"DX\"",
         .settings = kInMissouri,
         .steps = {{.q = {.call = "K0ABC", .rx = "BOO", .tx = "COL"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .rx = "PQ", .tx = "COL"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "DL", .tx = "COL"}},
                   {.q = {.call = "G4AAA", .band = "40m", .time = "10:03", .mode = "SSB", .rx = "", .tx = "COL"}},
                   {.q = {.call = "K5ABC", .time = "10:04", .mode = "RTTY", .rx = "TX", .tx = "COL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = boo, .m2 = none},
                             {.row = 1, .p1 = 2, .m1 = none, .m2 = QStringLiteral("QC")},
                             {.row = 2, .p1 = 2, .m2 = QStringLiteral("DX")},
                             {.row = 3, .p1 = 1, .m2 = none},
                             {.row = 4, .p1 = 2, .m2 = QStringLiteral("TX")}},
                    .qsoPoints = 9, .multipliers = 4}},
        {.name = "in-state: a Canadian's three characters are a province, not a county",
         .settings = kInMissouri,
         .steps = {{.q = {.call = "VE3AA", .rx = "ONT", .tx = "COL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .m2 = QStringLiteral("ONT"), .pm1 = none}},
                    .multipliers = 1}},
    };
}

} // namespace

TEST_F(MissouriQsoParty, CasesHoldOnEveryRoad)
{
    // A failed expectation does not stop the loop, and the case name is added to the comparisons
    // below, so one run shows all cases that differ.
    for (const ModuleCase &c : missouriCases()) {
        // Replays the steps on a new module and compares rows and totals with the expected values.
        // The two kinds of comparison after it need no expected values, as they set results of the
        // module against each other.
        runModuleCase(missouriFactory(), c);
        // The helper returns the differences it found, so an empty result means that the roads
        // agreed.
        EXPECT_TRUE(twinRoadDifferences(missouriFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(missouriFactory(), c).isEmpty()) << c.name;
        // The recount comparison is repeated with its last argument set, so both variants have to
        // leave the same ratings.
        EXPECT_TRUE(recountDifferences(missouriFactory(), c, true).isEmpty()) << c.name;
    }
}

// The sums by hand: CW 2, SSB 1 and CW 2 give 5 points; BOO, TX and "DX" give 3 multipliers; 5 x 3
// = 15.
TEST_F(MissouriQsoParty, ScoreLinesAndNoClaimedScore)
{
    ModuleHarness in(missouriFactory(), kInMissouri);
    in.save(in.record({.call = "K0AAA", .rx = "BOO", .tx = "COL"}));
    in.save(in.record({.call = "K5BBB", .time = "10:01", .mode = "SSB", .rx = "TX", .tx = "COL"}));
    in.save(in.record({.call = "DL1AA", .time = "10:02", .rx = "DL", .tx = "COL"}));
    // A reference into the harness, so it is valid just as long as the harness lives.
    Contests &m = in.module();
    EXPECT_EQ(m.getQsoPoints(), 5);
    EXPECT_EQ(m.getMultipliers(), 3);
    EXPECT_EQ(m.getScroreLines(), QStringList({"5 QSO points x 3 multipliers", "= 15 total points"}));
    // The module must report this operation as not offered, so a caller that asks first gets no
    // claimed score from it.
    EXPECT_FALSE(m.implements(Op::ClaimedScore));
}

// The checks depend on what has been saved before them. record() builds a QSO, and it enters the
// log through save() alone, so the records tried here do not influence one another.
TEST_F(MissouriQsoParty, BannersSuggestionsAndExchangeCheck)
{
    // Expected banners carry text and colour. A default Banner() stands for "nothing to show".
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const Banner refusedBand{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner w0{QStringLiteral("*** QSOs to W0 only ***"), Colour::Red};
    const Banner newCounty{QStringLiteral("*** New County ***"), Colour::Green};
    // Two harnesses are used in this test, one for each side of the state line. Their logs are
    // separate, so a county credited here is unknown to the in-state one.
    ModuleHarness out(missouriFactory());
    Contests &m = out.module();
    // The whole log for the out-of-state checks that follow: K0ABC on 20 m CW, which credits BOO.
    // Leave it first, or BOO would count as new further down.
    out.save(out.record({.call = "K0ABC", .rx = "BOO", .tx = "TX"}));
    C_QsoClass offBand = out.record({.call = "K0XYZ", .band = "12m"});
    // Filled by hand so that the check two lines on proves something: the call has to clear an old
    // candidate when it refuses the band.
    offBand.pm1 = QStringLiteral("BOO");
    // Takes the QSO as a changeable object, since it also writes the candidate fields and does not
    // merely return a banner.
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), refusedBand);
    EXPECT_EQ(offBand.pm1, QString());
    EXPECT_EQ(m.checkForCallsign(offBand), BannerReply(refusedBand));
    // The W0 banner is a warning and does not decide the points. In the first case of the table
    // VE2AA with three characters still scores 2.
    C_QsoClass canada = out.record({.call = "VE2AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(canada), w0);
    EXPECT_EQ(m.checkForCallsign(canada), BannerReply(w0));
    // The call check compares the sent exchange only: a mobile in another county looks like a dupe.
    C_QsoClass mobile = out.record({.call = "K0ABC", .rx = "COL", .tx = "TX"});
    // The rating itself is finer: in the case table K0ABC with COL after BOO is no dupe and scores
    // 2.
    EXPECT_EQ(m.checkForCallsign(mobile), BannerReply(dupe));
    C_QsoClass worked = out.record({.call = "K0DEF", .rx = "BOO"});
    // The call is new but the county is not: BOO is held by K0ABC, so there is no banner.
    EXPECT_EQ(m.checkAfterNumRx(worked), BannerReply(Banner()));
    C_QsoClass fresh = out.record({.call = "K0DEF", .rx = "COL"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), BannerReply(newCounty));
    // No country found: the county banner all the same, but no candidate.
    C_QsoClass unknown = out.record({.call = "K0DEF", .rx = "STL"});
    unknown.adif = 0;
    EXPECT_EQ(m.checkAfterNumRx(unknown), BannerReply(newCounty));
    // The candidate is worked out apart from the banner. STL is a listed county and was announced
    // as new, yet with adif 0 pm1 has to stay empty.
    m.makePossMultiInfos(unknown);
    EXPECT_EQ(unknown.pm1, QString());

    ModuleHarness in(missouriFactory(), kInMissouri);
    // Credits TX on CW, so that the later SSB check can show that a state counts once for the
    // contest and not once per mode.
    in.save(in.record({.call = "K5AAA", .rx = "TX", .tx = "COL"}));
    // PQ stands for QC, which nobody in this log has given yet, so the banner appears.
    C_QsoClass quebec = in.record({.call = "VE2AA", .rx = "PQ"});
    EXPECT_EQ(in.module().checkAfterNumRx(quebec),
              BannerReply(Banner({QStringLiteral("*** New State ***"), Colour::Green})));
    C_QsoClass texas = in.record({.call = "K5BBB", .mode = "SSB", .rx = "TX"});
    EXPECT_EQ(in.module().checkAfterNumRx(texas), BannerReply(Banner()));
    // From inside Missouri a German station may be worked, so no W0 banner. After the exchange
    // there is no banner either, although "DX" is not credited in this log yet.
    C_QsoClass dl = in.record({.call = "DL1AA", .rx = "DL"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dl), Banner());
    EXPECT_EQ(in.module().checkAfterNumRx(dl), BannerReply(Banner()));
    C_QsoClass nowhere = in.record({.call = "K0ZZZ", .rx = "BOO"});
    nowhere.adif = 0;
    in.module().makePossMultiInfos(nowhere);
    // With no country found the in-state side proposes "DX", even for a K0 call sending a county.
    // The out-of-state side left its candidate empty in the same situation.
    EXPECT_EQ(nowhere.pm2, QStringLiteral("DX"));

    // Suggestions: "DX" first, then the earliest stored exchange.
    out.save(out.record({.call = "K0ABC", .time = "10:05", .rx = "COL", .tx = "TX"}));
    // K0ABC is now logged with BOO at 10:00 and COL at 10:05; the earlier one is suggested.
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "K0ABC"})), QStringLiteral("BOO"));
    // DL1AA is not in this log at all, so "DX" comes from the call and not from an earlier QSO.
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "DL1AA"})), QStringLiteral("DX"));
    // No value at all, which a caller can tell from an empty suggestion.
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "K0NEW"})), std::nullopt);

    // One exchange to judge: the name appears in the failure message and inState selects the
    // operator's side.
    struct Row {
        const char *name;
        bool inState;
        HQ q;
        bool valid;
    };
    // Codes must match in full and in capitals. A refused exchange can still score: DL from DL1AA
    // is invalid here, but the in-state case above gives that QSO 2 points and "DX".
    const Row rows[] = {
        {"one character", false, {.call = "K0ABC", .rx = "B"}, false},
        {"DX", false, {.call = "DL1AA", .rx = "DX"}, true},
        {"a listed county, its code the last field", false, {.call = "K0ABC", .rx = "BOO"}, true},
        {"a county name is no code", false, {.call = "K0ABC", .rx = "Boone"}, false},
        {"lower case", false, {.call = "K0ABC", .rx = "boo"}, false},
        {"out-of-state: a state", false, {.call = "K5ABC", .rx = "TX"}, false},
        {"in-state: an older province code", true, {.call = "VE2AA", .rx = "PQ"}, true},
        {"in-state: a DX station sending its country", true, {.call = "DL1AA", .rx = "DL"}, false},
        {"in-state: a county", true, {.call = "K0ABC", .rx = "STL"}, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A new harness per row keeps the log empty, so the answer depends on the row alone. The
        // empty settings need their type written out, because both branches of the conditional
        // must have a common type and a bare {} has none.
        ModuleHarness h(missouriFactory(), r.inState ? kInMissouri : MissouriSettings{});
        C_QsoClass q = h.record(r.q);
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid);
    }
}

TEST_F(MissouriQsoParty, StatisticsTablesHelpAndCabrillo)
{
    ModuleHarness in(missouriFactory(), kInMissouri);
    // The rules and the tables are reached through RuleDrivenModule. The cast is not checked at
    // run time, so it holds just as long as the Missouri module derives from that class.
    auto &module = static_cast<RuleDrivenModule &>(in.module());
    in.save(in.record({.call = "K0ABC", .rx = "BOO", .tx = "COL"}));
    // Same call, band, mode and exchanges as the line before: this is the one dupe in the
    // statistics.
    in.save(in.record({.call = "K0ABC", .time = "10:01", .rx = "BOO", .tx = "COL"}));
    in.save(in.record({.call = "K5DEF", .time = "10:02", .mode = "FM", .rx = "TX", .tx = "COL"}));
    in.save(in.record({.call = "K0GHI", .time = "10:03", .mode = "PSK", .rx = "STL", .tx = "COL"}));
    // On a band outside the contest. It must leave no trace: the sum below stays at 4 although
    // five QSOs are saved.
    in.save(in.record({.call = "K0JKL", .band = "17m", .time = "10:04", .rx = "STL", .tx = "COL"}));
    // The table is computed directly from the layout in the rules and the rated rows, so there is
    // no background work to wait for.
    const StatTable t = engine::statTable(module.rules().statistics.layout, engine::StatsSources{}, in.rows());
    // Turns the cells into text, so label, numbers and blanks of a row compare as one list. The
    // index is not checked here; the size assertion has to come first.
    auto row = [&](int i) {
        QStringList cells;
        for (const QVariant &v : t.at(i))
            cells << v.toString();
        return cells;
    };
    // An assertion and not an expectation, because the lines after it read rows up to index 13.
    ASSERT_EQ(t.size(), 14);
    // One CW, one phone and one data QSO and one dupe, together 4.
    EXPECT_EQ(row(3), QStringList({"20m:", "1", "1", "1", "1", "4"}));
    // A band without QSOs keeps its row and shows zeros.
    EXPECT_EQ(row(9), QStringList({"70cm:", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(row(11), QStringList({"Sum:", "1", "1", "1", "1", "4"}));
    // BOO and STL. Multipliers count for the whole contest, so they have one figure in a row of
    // their own and blanks, not zeros, in the other cells.
    EXPECT_EQ(row(12), QStringList({"Counties:", "2", "", "", "", ""}));
    EXPECT_EQ(row(13), QStringList({"States:", "1", "", "", "", ""}));
    const auto &columns = module.rules().statistics.layout.columns;
    // Six columns fit the label and the five figures of each band row.
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns.at(0).width, 64);
    EXPECT_EQ(columns.at(1).width, 50);
    const QList<TableColumn> cols = module.getTableColumnsForMulti2(300);
    // Two columns are enough, since a state counts once and needs no column per band.
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols.at(0).title, QStringLiteral("State"));
    EXPECT_EQ(cols.at(1).title, QStringLiteral("Worked"));
    // Counties come in the order of the list, not of the alphabet, which would put COL before STL.
    // A missing help text becomes an empty string and fails the comparison.
    EXPECT_TRUE(module.help_AllMultis_1().value_or(QString()).startsWith(QStringLiteral("BOO  Boone\nSTL  St. Louis City\n")));
    ModuleHarness out(missouriFactory());
    // Index 1 is the second multiplier, the states, which an out-of-state operator does not have.
    EXPECT_FALSE(out.module().capabilities().supportsMulti[1]);
    EXPECT_TRUE(out.module().showAlertAfterStart().has_value());

    // Plain literals keep the table readable; the loop converts them to Qt strings.
    struct Row {
        const char *own;
        const char *band;
        const char *mode;
        double qrg;
        const char *rx;
        const char *line;
    };
    // Frequencies are in kHz. 7025.4 is written as 7025, 144100 as 144 in MHz, and 5760100 as
    // 5.7G, so the digits after the first decimal are cut off and not rounded up to 5.8. FM
    // becomes PH and PSK becomes RY.
    const Row rows[] = {
        {"W0ABC", "40m", "CW", 7025.4, "BOO", "QSO:  7025 CW 2026-05-02 0905 W0ABC         599 COL    K0XYZ         599 BOO\r\n"},
        {"W0ABC", "2m", "CW", 144100, "BOO", "QSO:   144 CW 2026-05-02 0905 W0ABC         599 COL    K0XYZ         599 BOO\r\n"},
        {"W0ABC", "6cm", "CW", 5760100, "BOO", "QSO:  5.7G CW 2026-05-02 0905 W0ABC         599 COL    K0XYZ         599 BOO\r\n"},
        {"W0ABC", "40m", "FM", 7125, "BOO", "QSO:  7125 PH 2026-05-02 0905 W0ABC         599 COL    K0XYZ         599 BOO\r\n"},
        {"W0ABC", "40m", "PSK", 7070, "BOO", "QSO:  7070 RY 2026-05-02 0905 W0ABC         599 COL    K0XYZ         599 BOO\r\n"},
        // Fourteen characters: one blank before the report all the same.
        {"W0ABC/QRP/MM/1", "40m", "CW", 7025.4, "BOO",
         "QSO:  7025 CW 2026-05-02 0905 W0ABC/QRP/MM/1 599 COL   K0XYZ         599 BOO\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        C_QsoClass q = out.record({.call = "K0XYZ", .band = r.band, .time = "2026-05-02 09:05", .mode = r.mode,
                                   .rx = r.rx, .tx = "COL"});
        // Set on the finished record, as the frequency is the part that decides the first column
        // of the line.
        q.qrg = r.qrg;
        // The QSO is not saved, so the test itself runs the two steps that derive fields from the
        // typed text before it asks for the line.
        out.module().makeNumTxInfos(q);
        out.module().makePossMultiInfos(q);
        // The whole line is compared, with its column blanks and the CR LF at the end.
        EXPECT_EQ(out.module().makeCabrilloFromQsos({q}, QString::fromLatin1(r.own)), QString::fromLatin1(r.line));
    }
    // The contest name keeps its two trailing blanks.
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"MO-QSO-PARTY  "}));
    // The order counts too, since string lists are compared element by element.
    EXPECT_EQ(out.module().cab_Category_Mode(), QStringList({"MIXED", "CW", "RTTY", "SSB"}));
    EXPECT_EQ(out.module().cab_Location_Hint(), QStringLiteral("State, Province or 'DX'"));
}
