// Texas QSO Party on both sides: counties of three or four characters,
// states and provinces by their first code, and DX entities, each credited
// once in the whole contest; points 2 phone and 3 CW or data; the rover and
// mobile bonuses (the same on a bulk import as when typed), banners,
// suggestions, statistics and the Cabrillo line. Values worked out by hand.
#include "contest/modules/qp30/Contest_TXQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// Gives the Texas tests their suite name and adds no state. What the tests share lies in the
// constants and helper functions of this file.
class TexasQsoParty : public QsoPartyTest {};

// Builds the Texas module on short lists given as text. The counties have codes of three and four
// letters, since both lengths must be accepted. PQ is a second code for Quebec and is credited as
// QC. OK is listed because the in-state tests need a state that counts.
ModuleFactory texasFactory()
{
    return partyFactory<Contest_TXQP>({
        {QStringLiteral("TX_Counties.txt"), "Texas counties\nDAL;Dallas\nHARR;Harris\nTRAV;Travis\n"},
        {QStringLiteral("W50_VE13.txt"), "United States\nOK;Oklahoma\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
}

using TexasSettings = PartySettings;
// Without this answer the module takes the station to be outside Texas, which changes what may be
// received and which multipliers exist.
const TexasSettings kInTexas{{QStringLiteral("TX-Station"), QStringLiteral("1")}};
// The rover answer comes on top of the in-state one. The bonus test runs the same log with
// kInTexas as well, so the two sets must differ in the rover answer only.
const TexasSettings kTexasRover{{QStringLiteral("TX-Station"), QStringLiteral("1")},
                                {QStringLiteral("IsRoverStn"), QStringLiteral("1")}};

// Each case runs its steps and then checks the remaining rows and the totals. The rows are
// numbered after the last step, so following a delete of row 0 the next QSO is checked as row 0.
// Out-of-state cases carry no settings at all; the in-state one sets kInTexas.
std::vector<ModuleCase> texasCases()
{
    // Stands for "nothing credited" or "no candidate" in the expected rows. Points are checked
    // apart from it, since a QSO can score without a multiplier.
    const QString none;
    // In the first case the points are 3 + 2 + 0 + 3 + 0 = 8: TX is too short and TRAVIS too long
    // to count as a county, and the Canadian's TRAV scores but is not credited, so 2 multipliers
    // remain. In the second case DAL on 40 m scores 3 again yet adds no multiplier, since bands do
    // not matter for credits. In state the points are 3 + 2 + 3 + 3 + 3 + 3 = 17, with DAL, QC, DL
    // and OK as the 4 multipliers.
    return {
        // Out-of-state station.
        {.name = "out-of-state: a US county of three or four characters scores; two characters nothing; a Canadian's county scores without a candidate",
         .steps = {{.q = {.call = "K5ABC", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5DEF", .time = "10:01", .mode = "SSB", .rx = "HARR", .tx = "OK"}},
                   {.q = {.call = "K5GHI", .time = "10:02", .rx = "TX", .tx = "OK"}},
                   {.q = {.call = "VE5AA", .time = "10:03", .mode = "RTTY", .rx = "TRAV", .tx = "OK"}},
                   {.q = {.call = "K5JKL", .time = "10:04", .rx = "TRAVIS", .tx = "OK"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("DAL")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("HARR")},
                             {.row = 2, .p1 = 0, .pm1 = none},
                             {.row = 3, .p1 = 3, .m1 = none, .pm1 = none},
                             {.row = 4, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 8, .multipliers = 2}},
        {.name = "a county is credited once in the whole contest; another county or own county counts again",
         .steps = {{.q = {.call = "K5ABC", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .rx = "TRAV", .tx = "OK"}},
                   {.q = {.call = "K5DEF", .band = "40m", .time = "10:03", .rx = "DAL", .tx = "KS"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("TRAV")},
                             {.row = 3, .p1 = 3, .m1 = none}},
                    .qsoPoints = 9, .multipliers = 2}},
        {.name = "a bulk import of SSB then FM with the same exchanges keeps the FM QSO a dupe",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K5ABC", .mode = "SSB", .rx = "DAL", .tx = "OK"},
                             {.call = "K5ABC", .time = "10:01", .mode = "FM", .rx = "DAL", .tx = "OK"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K5ABC", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .mode = "SSB", .rx = "DAL", .tx = "OK"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 2, .dupe = false}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "60 m, 30 m, 17 m and 12 m: no points, no candidate, never a dupe; 6 m counts",
         .steps = {{.q = {.call = "K5ABC", .band = "17m", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5ABC", .band = "17m", .time = "10:01", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5ABC", .band = "60m", .time = "10:02", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5ABC", .band = "6m", .time = "10:03", .rx = "DAL", .tx = "OK"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .pm1 = none},
                             {.row = 3, .p1 = 3, .m1 = QStringLiteral("DAL")}},
                    .multipliers = 1}},
        {.name = "deleting the county's holder passes the county to the next QSO with it",
         .steps = {{.q = {.call = "K5ABC", .rx = "DAL", .tx = "OK"}},
                   {.q = {.call = "K5DEF", .time = "10:01", .rx = "DAL", .tx = "OK"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("DAL")}}, .multipliers = 1}},
        // In-state station.
        {.name = "in-state: a county gives no state; a province by its first code; a DX entity once; a Canadian's three characters nothing",
         .settings = kInTexas,
         .steps = {{.q = {.call = "K5ABC", .rx = "DAL", .tx = "HARR"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .mode = "SSB", .rx = "PQ", .tx = "HARR"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "DL", .tx = "HARR"}},
                   {.q = {.call = "DL2BB", .time = "10:03", .rx = "DL", .tx = "HARR"}},
                   {.q = {.call = "VE3AA", .time = "10:04", .rx = "ONT", .tx = "HARR"}},
                   {.q = {.call = "K1AW", .time = "10:05", .mode = "PSK", .rx = "OK", .tx = "HARR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("DAL"), .m2 = none},
                             {.row = 1, .p1 = 2, .m2 = QStringLiteral("QC")},
                             {.row = 2, .p1 = 3, .m3 = QStringLiteral("DL")},
                             {.row = 3, .p1 = 3, .m3 = none},
                             {.row = 4, .p1 = 3, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 5, .p1 = 3, .m2 = QStringLiteral("OK")}},
                    .qsoPoints = 17, .multipliers = 4}},
    };
}

// Five scoring QSOs sent from Harris and four from Travis, each from
// another station in Dallas: 27 points, one multiplier.
std::vector<HQ> roverLog()
{
    // Five and four stand on either side of the limit: five scoring QSOs from a county earn the
    // rover 1000, four earn nothing. The Harris QSOs must stay first, because the bonus test
    // replaces the entry at index 4 to turn the fifth of them into a dupe.
    return {{.call = "K5AA", .time = "10:00", .rx = "DAL", .tx = "HARR"},
            {.call = "K5AB", .time = "10:01", .rx = "DAL", .tx = "HARR"},
            {.call = "K5AC", .time = "10:02", .rx = "DAL", .tx = "HARR"},
            {.call = "K5AD", .time = "10:03", .rx = "DAL", .tx = "HARR"},
            {.call = "K5AE", .time = "10:04", .rx = "DAL", .tx = "HARR"},
            {.call = "K5AF", .time = "11:00", .rx = "DAL", .tx = "TRAV"},
            {.call = "K5AG", .time = "11:01", .rx = "DAL", .tx = "TRAV"},
            {.call = "K5AH", .time = "11:02", .rx = "DAL", .tx = "TRAV"},
            {.call = "K5AI", .time = "11:03", .rx = "DAL", .tx = "TRAV"}};
}

} // namespace

TEST_F(TexasQsoParty, CasesHoldOnEveryRoad) { runOnEveryRoad(texasFactory(), texasCases()); }

// Both bonuses are tested at their limits, and each log is scored twice, once saved QSO by QSO and
// once as a bulk import. The expected score is points x multipliers + bonus, so the bonus is not
// multiplied: 36 x 12 = 432, and 1000 more make 1,432.
TEST_F(TexasQsoParty, RoverAndMobileBonuses)
{
    struct Row {
        const char *name;
        // Empty settings in a row mean an out-of-state station, the side that can work a mobile
        // for its bonus here.
        TexasSettings settings;
        std::vector<HQ> log;
        QStringList lines;
        qint64 claimed;
    };
    std::vector<HQ> roverWithDupe = roverLog();
    // Works K5AA a second time from Harris with the same exchange. Eight QSOs still score, 24
    // points, but Harris is down to four scoring ones, so the rover bonus goes as well as the 3
    // points.
    roverWithDupe[4] = {.call = "K5AA", .time = "10:04", .rx = "DAL", .tx = "HARR"};
    // One US station worked from twelve counties (a mobile): two whole fives.
    std::vector<HQ> mobile;
    // None of these codes is in the county list. Out of state the scoring accepts them for their
    // three characters, so twelve different counties need no longer list.
    const char *counties[] = {"C01", "C02", "C03", "C04", "C05", "C06", "C07", "C08", "C09", "C10", "C11", "C12"};
    // String literals live as long as the program, so the records can keep plain pointers to them.
    // Times built in the loop would need storage of their own.
    const char *times[] = {"10:00", "10:01", "10:02", "10:03", "10:04", "10:05",
                           "10:06", "10:07", "10:08", "10:09", "10:10", "10:11"};
    // The same station on the same band and mode is no dupe here, because each QSO brings another
    // received county. All twelve score, which gives 36 points and 12 multipliers.
    for (int i = 0; i < 12; ++i)
        mobile.push_back({.call = "K5MOB", .time = times[i], .rx = counties[i], .tx = "OK"});
    // Five scoring QSOs but four counties: no whole five.
    const std::vector<HQ> fourCounties{{.call = "K5MOB", .time = "10:00", .rx = "C01", .tx = "OK"},
                                       {.call = "K5MOB", .time = "10:01", .rx = "C02", .tx = "OK"},
                                       {.call = "K5MOB", .time = "10:02", .rx = "C03", .tx = "OK"},
                                       {.call = "K5MOB", .time = "10:03", .rx = "C04", .tx = "OK"},
                                       {.call = "K5MOB", .time = "10:04", .rx = "C01", .tx = "KS"}};
    // In the last row the station is in C01 twice, but the second time the own county is KS
    // instead of OK, so the QSO scores: 5 x 3 = 15 points, x 4 = 60. It shows that the mobile
    // bonus counts different counties and not scoring QSOs.
    const Row rows[] = {
        {"a rover with 5 and 4 scoring QSOs from two counties", kTexasRover, roverLog(),
         {"27 QSO points x 1 multipliers", "+ 1000 Bonus points = 1,027 total points"}, 1027},
        {"the same log without the rover answer", kInTexas, roverLog(),
         {"27 QSO points x 1 multipliers", "+ 0 Bonus points = 27 total points"}, 27},
        {"a rover whose fifth QSO from a county is a dupe", kTexasRover, roverWithDupe,
         {"24 QSO points x 1 multipliers", "+ 0 Bonus points = 24 total points"}, 24},
        {"a mobile worked in 12 counties", {}, mobile,
         {"36 QSO points x 12 multipliers", "+ 1000 Bonus points = 1,432 total points"}, 1432},
        {"a mobile worked five times in 4 counties", {}, fourCounties,
         {"15 QSO points x 4 multipliers", "+ 0 Bonus points = 60 total points"}, 60},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // One harness per way of entry. Importing into the typed one would find every QSO already
        // logged.
        ModuleHarness typed(texasFactory(), r.settings);
        for (const HQ &q : r.log)
            typed.save(typed.record(q));
        EXPECT_EQ(typed.module().getScroreLines(), r.lines);
        EXPECT_EQ(typed.module().getClaimedScore(), r.claimed);
        // A bulk import gives the same score: the bonus never doubles.
        ModuleHarness imported(texasFactory(), r.settings);
        // The whole list is filled before the import, so the bonus is worked out with all QSOs
        // present and not one at a time.
        C_QsoList bulk;
        for (const HQ &q : r.log)
            bulk.push_back(imported.record(q));
        imported.bulkImport(bulk);
        EXPECT_EQ(imported.module().getScroreLines(), r.lines);
        EXPECT_EQ(imported.module().getClaimedScore(), r.claimed);
    }
    // German grouping in the total.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // This part has to follow the loop: the rows above expect a comma as in 1,027, while the
    // German default locale set just before gives 1.027. The default locale belongs to the whole
    // process and not to a harness.
    ModuleHarness rover(texasFactory(), kTexasRover);
    for (const HQ &q : roverLog())
        rover.save(rover.record(q));
    EXPECT_EQ(rover.module().getScroreLines(),
              QStringList({"27 QSO points x 1 multipliers", "+ 1000 Bonus points = 1.027 total points"}));
}

// Tells apart an empty Banner(), which is a reply that announces nothing, and std::nullopt, which
// leaves the banner on screen as it is. The order of saves matters, since "new" always means not
// yet in the log at that moment.
TEST_F(TexasQsoParty, BannersSuggestionsAndExchangeCheck)
{
    const Banner refusedBand{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner w5{QStringLiteral("*** QSOs to W5 only ***"), Colour::Red};
    const Banner newCounty{QStringLiteral("*** New County ***"), Colour::Green};
    const Banner newState{QStringLiteral("*** New State ***"), Colour::Green};
    const Banner newDxcc{QStringLiteral("*** New DXCC ***"), Colour::Green};
    ModuleHarness out(texasFactory());
    Contests &m = out.module();
    out.save(out.record({.call = "K5ABC", .rx = "DAL", .tx = "OK"}));
    C_QsoClass offBand = out.record({.call = "K5XYZ", .band = "30m"});
    // A leftover entity is put in first, so that the check below proves the refused band clears
    // it. With an empty field the check would pass even if nothing were cleared.
    offBand.pm3 = QStringLiteral("DL");
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), refusedBand);
    EXPECT_EQ(offBand.pm3, QString());
    EXPECT_EQ(m.checkForCallsign(offBand), BannerReply(refusedBand));
    C_QsoClass canada = out.record({.call = "VE5AA"});
    // The cases show that a Canadian sending TRAV still scores 3 points, so the red banner warns
    // but does not stop the QSO.
    EXPECT_EQ(m.checkForDxccWhileTyping(canada), w5);
    EXPECT_EQ(m.checkForCallsign(canada), BannerReply(w5));
    // The dupe banner goes by the station alone at this point: TRAV would make this a new scoring
    // QSO, yet K5ABC is already in the log and is announced as a dupe.
    C_QsoClass moved = out.record({.call = "K5ABC", .rx = "TRAV", .tx = "OK"});
    EXPECT_EQ(m.checkForCallsign(moved), BannerReply(Banner({QStringLiteral("*** DUPE station ***"), Colour::Red})));
    C_QsoClass held = out.record({.call = "K5DEF", .rx = "DAL"});
    EXPECT_EQ(m.checkAfterNumRx(held), BannerReply(Banner()));
    C_QsoClass four = out.record({.call = "K5DEF", .rx = "HARR"});
    EXPECT_EQ(m.checkAfterNumRx(four), BannerReply(newCounty));
    // Out of state a listed state is no multiplier, so OK announces nothing. The in-state harness
    // below gets "New State" for the same exchange.
    C_QsoClass state = out.record({.call = "K5DEF", .rx = "OK"});
    EXPECT_EQ(m.checkAfterNumRx(state), BannerReply(Banner()));

    ModuleHarness in(texasFactory(), kInTexas);
    Contests &mi = in.module();
    in.save(in.record({.call = "VE2AA", .rx = "QC", .tx = "HARR"}));
    // PQ is turned into QC before the log is searched, and QC is already credited, so no new state
    // is announced. Comparing the typed text would wrongly call it new.
    C_QsoClass quebec = in.record({.call = "VE2BB", .rx = "PQ"});
    EXPECT_EQ(mi.checkAfterNumRx(quebec), BannerReply(Banner()));
    C_QsoClass oklahoma = in.record({.call = "K5AA", .rx = "OK"});
    EXPECT_EQ(mi.checkAfterNumRx(oklahoma), BannerReply(newState));
    // No entity found counts as DX here: the banner stays as it is.
    C_QsoClass unknown = in.record({.call = "K5AA", .rx = "OK"});
    // Overrides the entity that record() found for the call. With the US entity the same exchange
    // has just given "New State".
    unknown.adif = 0;
    EXPECT_EQ(mi.checkAfterNumRx(unknown), BannerReply(std::nullopt));
    C_QsoClass dl = in.record({.call = "DL1AA", .rx = "DL"});
    // Must come before the DL QSO is saved further down. After that save another DL station gets
    // the empty banner, since an entity counts once in the whole contest.
    EXPECT_EQ(mi.checkForDxccWhileTyping(dl), newDxcc);
    // A DX station's exchange leaves the banner as it is.
    EXPECT_EQ(mi.checkAfterNumRx(dl), BannerReply(std::nullopt));
    EXPECT_EQ(mi.getSuggestedRxNumber(dl), QStringLiteral("DL"));
    // VE2AA was logged above with QC and gets it suggested again. K5NEW has no earlier QSO and
    // gets no suggestion at all, while the DX station is offered DL without having been logged.
    EXPECT_EQ(mi.getSuggestedRxNumber(in.record({.call = "VE2AA"})), QStringLiteral("QC"));
    EXPECT_EQ(mi.getSuggestedRxNumber(in.record({.call = "K5NEW"})), std::nullopt);
    in.save(in.record({.call = "DL1AA", .time = "10:05", .rx = "DL", .tx = "HARR"}));
    C_QsoClass dl2 = in.record({.call = "DL2AA", .rx = "DL"});
    EXPECT_EQ(mi.checkForDxccWhileTyping(dl2), Banner());

    // The first flag of a row means in state, the last is the expected answer. OK is refused for
    // the out-of-state side although it is on the state list, and a DX station is accepted without
    // any list.
    expectExchangeChecks(texasFactory(), kInTexas, {
        {"one character", true, {.call = "K5ABC", .rx = "D"}, false},
        {"out-of-state: a listed county", false, {.call = "K5ABC", .rx = "HARR"}, true},
        {"out-of-state: a state", false, {.call = "K5ABC", .rx = "OK"}, false},
        {"in-state: a DX station sends anything", true, {.call = "DL1AA", .rx = "DL"}, true},
        {"in-state: an older province code", true, {.call = "VE2AA", .rx = "PQ"}, true},
        {"in-state: an unlisted code", true, {.call = "K5ABC", .rx = "ZZ"}, false},
    });
}

// An empty set of lists must not stop the scoring. Out of state DAL still gives 3 points and a
// multiplier on its length alone, while the exchange check, which needs the list, refuses HARR.
TEST_F(TexasQsoParty, MissingListsKeepScoring)
{
    const ModuleFactory bare = partyFactory<Contest_TXQP>({});
    ModuleHarness out(bare);
    out.save(out.record({.call = "K5ABC", .rx = "DAL", .tx = "OK"}));
    EXPECT_EQ(out.module().getQsoPoints(), 3);
    EXPECT_EQ(out.module().getMultipliers(), 1);
    C_QsoClass county = out.record({.call = "K5DEF", .rx = "HARR"});
    EXPECT_FALSE(out.module().m1IsValidForQso(county));
    // The fallback "x" tells two results apart: a help text that is there but empty passes, and a
    // missing one would read "x" and fail.
    EXPECT_EQ(out.module().help_AllMultis_1().value_or(QStringLiteral("x")), QString());
    ModuleHarness in(bare, kInTexas);
    in.save(in.record({.call = "VE2AA", .rx = "PQ", .tx = "HARR"}));
    // Without the state list an older code stays as typed.
    EXPECT_EQ(in.rows().value(0).m2, QStringLiteral("PQ"));
}

TEST_F(TexasQsoParty, StatisticsTablesAndCabrillo)
{
    ModuleHarness in(texasFactory(), kInTexas);
    // static_cast does no check at run time. It holds as long as the Texas module built by the
    // factory derives from RuleDrivenModule.
    auto &module = static_cast<RuleDrivenModule &>(in.module());
    in.save(in.record({.call = "K5ABC", .mode = "SSB", .rx = "DAL", .tx = "HARR"}));
    in.save(in.record({.call = "K5ABC", .time = "10:01", .mode = "SSB", .rx = "DAL", .tx = "HARR"}));
    in.save(in.record({.call = "DL1AA", .time = "10:02", .mode = "FT8", .rx = "DL", .tx = "HARR"}));
    // 70 cm has no part in the band sum checked below, which stays at 3 for four QSOs, but TRAV
    // from this QSO is counted: DAL and TRAV make the 2 counties.
    in.save(in.record({.call = "K5DEF", .band = "70cm", .time = "10:03", .rx = "TRAV", .tx = "HARR"}));
    const StatTable t = partyStatistics(in);
    auto row = [&](int i) { return statRowTexts(t, i); };
    // Stops here on a wrong size, because the rows are read by fixed numbers up to 12.
    ASSERT_EQ(t.size(), 13);
    EXPECT_EQ(row(3), QStringList({"20m:", "0", "1", "1", "1", "3"}));
    EXPECT_EQ(row(9), QStringList({"Sum:", "0", "1", "1", "1", "3"}));
    EXPECT_EQ(row(10), QStringList({"Counties:", "2", "", "", "", ""}));
    EXPECT_EQ(row(12), QStringList({"DXCC:", "1", "", "", "", ""}));
    EXPECT_TRUE(module.capabilities().supportsMulti[2]);
    const QList<TableColumn> cols = module.getTableColumnsForMulti3(300);
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols.at(0).title, QStringLiteral("DXCC"));
    EXPECT_EQ(cols.at(1).title, QStringLiteral("Worked"));
    // The 300 passed in is the width to share out: two columns get 150 each.
    EXPECT_EQ(cols.at(1).width, 150);

    ModuleHarness out(texasFactory());
    // Out of state the table is two rows shorter, 11 instead of 13, as there are no state and DXCC
    // multipliers to count on that side.
    EXPECT_EQ(partyStatistics(out).size(), 11);
    EXPECT_FALSE(out.module().capabilities().supportsMulti[1]);
    EXPECT_FALSE(out.module().showAlertAfterStart().has_value());
    // The help text starts with a line break and puts two spaces between code and name where the
    // list file has a semicolon.
    EXPECT_EQ(out.module().help_AllMultis_1(), QStringLiteral("\nTexas counties\nDAL  Dallas\nHARR  Harris\nTRAV  Travis\n"));
    struct Row {
        const char *own;
        const char *band;
        const char *mode;
        // In kHz. With 0 the 20 m QSO is written as 14000, so the band fills in for a missing
        // frequency; on 2 m the line shows 144 and not the 146520 given.
        double qrg;
        const char *line;
    };
    // The last call has 14 characters and its column only 13, so the report moves right by one.
    // The blanks after OK shrink from five to four, which brings the other station's call back to
    // its usual column.
    const Row rows[] = {
        {"W5ABC", "40m", "CW", 7025.0, "QSO:  7025 CW 2026-09-26 1405 W5ABC         599 OK     K5XYZ         599 DAL\r\n"},
        {"W5ABC", "2m", "FM", 146520, "QSO:   144 PH 2026-09-26 1405 W5ABC         599 OK     K5XYZ         599 DAL\r\n"},
        {"W5ABC", "40m", "FT8", 7074, "QSO:  7074 DG 2026-09-26 1405 W5ABC         599 OK     K5XYZ         599 DAL\r\n"},
        {"W5ABC", "20m", "CW", 0, "QSO: 14000 CW 2026-09-26 1405 W5ABC         599 OK     K5XYZ         599 DAL\r\n"},
        {"W5ABC/QRP/MM/1", "40m", "CW", 7025.0,
         "QSO:  7025 CW 2026-09-26 1405 W5ABC/QRP/MM/1 599 OK    K5XYZ         599 DAL\r\n"},
    };
    // The harness has no QSOs saved by this test and serves all rows, as only the QSO, the
    // frequency and the own call change between them.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        const QString line = partyCabrilloLine(out, {.call = "K5XYZ", .band = r.band, .time = "2026-09-26 14:05", .mode = r.mode,
                                   .rx = "DAL", .tx = "OK"}, r.qrg, QString::fromLatin1(r.own));
        EXPECT_EQ(line, QString::fromLatin1(r.line));
    }
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"TX-QSO-Party"}));
    EXPECT_EQ(out.module().cab_Station(), QStringList({"Not applicable"}));
    EXPECT_EQ(out.module().contestName(), QStringLiteral("HIQPHI"));
    // The ADIF name is all capitals while the Cabrillo name is TX-QSO-Party, so one cannot be used
    // in place of the other.
    EXPECT_EQ(out.module().adifNameForMode(QStringLiteral("SSB")), QStringLiteral("TX-QSO-PARTY"));
}
