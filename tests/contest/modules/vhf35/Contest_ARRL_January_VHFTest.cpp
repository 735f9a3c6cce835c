// ARRL January, June and September VHF: the W/VE gate on either side (the
// own call resolved), band points by display name, dupes by call, band and
// both grids, each 4-character grid once per band, a rover's sent grids as
// extra multipliers, the statistics, the grid table and the Cabrillo line.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_ARRL_January_VHF.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

// Each harness in this file gets this same factory, so the tests vary the contest only through the
// settings they pass with it.
const ModuleFactory kArrlVhfFactory = vhfFactory<Contest_ARRL_January_VHF>();

// The display name selects the scoring, so it is the one argument without a default. The own call
// decides on which side of the W/VE gate the station sits: K1VHF may work DL1AA for a point,
// DL1VHF gets nothing for G3AA. The exchange is a bare grid with no serial number in front.
VhfSettings arrlVhfStation(const char *displayName, const char *myCall = "K1VHF", const char *ets = "FN31")
{
    return {{QStringLiteral("ContestName"), QString::fromUtf8(displayName)},
            {QStringLiteral("MyCallsign"), QString::fromLatin1(myCall)},
            {QStringLiteral("ExchangeToSend"), QString::fromLatin1(ets)}};
}

// The three settings differ in the display name alone, so when the same QSO pays differently under
// them, the name is the only cause: 3 cm pays 8 in January and 4 in June.
const VhfSettings kJanuary = arrlVhfStation("ARRL January VHF Contest");
const VhfSettings kJune = arrlVhfStation("ARRL June VHF Contest");
const VhfSettings kSeptember = arrlVhfStation("ARRL September VHF Contest");

// Step numbers and row numbers are counted apart. A typed step stores nothing, so where step 0
// types and step 1 saves, the banner belongs to step 0 and the saved QSO is row 0. In the
// expectations pm1 is the grid a QSO could bring and m1 the grid it is credited with, so a QSO can
// have a candidate and still hold no credit.
std::vector<ModuleCase> arrlVhfCases()
{
    // Rows are numbered as they stand after the last step. In the delete case K2AA on 2 m leaves,
    // so the 70 cm QSO becomes row 0 with 2 points and K3BB becomes row 1, taking over FN20 on 2
    // m: 3 points and 2 multipliers. In the recount case K3BB is saved first but at 10:05, so the
    // imported, earlier K2AA takes the 2 m credit. Points and credit are separate too: the unknown
    // display name pays 0, yet its row still holds FN20.
    return {
        {.name = "a US station works a German one: needed, 1 point, the grid a candidate",
         .settings = kJanuary,
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "2m", .rx = "JO31", .tx = "FN31"}},
                   {.q = {.call = "DL1AA", .band = "2m", .rx = "JO31", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "JO31", .pm1 = "JO31"}}, .banners = {{.step = 0, .text = ""}}}},
        {.name = "the same pair of entities the other way round gives the same",
         .settings = arrlVhfStation("ARRL January VHF Contest", "DL1VHF", "JO31"),
         .steps = {{.q = {.call = "K1AA", .band = "2m", .rx = "FN31", .tx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "FN31", .pm1 = "FN31"}}}},
        {.name = "two stations outside W/VE: refused while typing, stored with no points and no candidate",
         .settings = arrlVhfStation("ARRL June VHF Contest", "DL1VHF", "JO31"),
         .steps = {{.road = Road::Type, .q = {.call = "G3AA", .band = "2m", .rx = "IO91", .tx = "JO31"}},
                   {.q = {.call = "G3AA", .band = "2m", .rx = "IO91", .tx = "JO31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = "", .pm1 = ""}},
                    .banners = {{.step = 0, .text = "*** QSOs to W/VE only ***", .colour = Colour::Red}}}},
        {.name = "January pays 4 on 23 cm and 8 on 3 cm; 6 m and 2 m pay 1",
         .settings = kJanuary,
         .steps = {{.q = {.call = "K2AA", .band = "23cm", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "3cm", .time = "10:01", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "6m", .time = "10:02", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "2m", .time = "10:03", .rx = "FN20", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 8}, {.row = 2, .p1 = 1}, {.row = 3, .p1 = 1}}}},
        {.name = "June pays 3 on 23 cm and 4 on 3 cm",
         .settings = kJune,
         .steps = {{.q = {.call = "K2AA", .band = "23cm", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "3cm", .time = "10:01", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "6m", .time = "10:02", .rx = "FN20", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 4}, {.row = 2, .p1 = 1}}}},
        {.name = "September pays as June",
         .settings = kSeptember,
         .steps = {{.q = {.call = "VE3AA", .band = "33cm", .rx = "FN03", .tx = "FN31"}},
                   {.q = {.call = "VE3AA", .band = "1.25cm", .time = "10:01", .rx = "FN03", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 4}}}},
        {.name = "any other display name scores nothing",
         .settings = arrlVhfStation("ARRL VHF Contest"),
         .steps = {{.q = {.call = "K2AA", .band = "2m", .rx = "FN20", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = "FN20"}}}},
        {.name = "a repeat from the same sent grid with the same received one is a dupe; another sent grid or "
                 "received text is new",
         .settings = kJanuary,
         .steps = {{.q = {.call = "K2AA", .band = "2m", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "2m", .time = "10:01", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "2m", .time = "10:02", .rx = "FN20", .tx = "FN32"}},
                   {.q = {.call = "K2AA", .band = "2m", .time = "10:03", .rx = "FN20XX", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false},
                             {.row = 3, .p1 = 1, .dupe = false, .pm1 = ""}}}},
        {.name = "a grid counts once per band; deleting its holder moves the credit to the next in time",
         .settings = kJanuary,
         .steps = {{.q = {.call = "K2AA", .band = "2m", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "70cm", .time = "10:01", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K3BB", .band = "2m", .time = "10:02", .rx = "FN20", .tx = "FN31"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "FN20"}, {.row = 1, .p1 = 1, .m1 = "FN20"}},
                    .qsoPoints = 3, .multipliers = 2}},
        {.name = "six characters received: band points, no candidate; a four-character non-locator is one",
         .settings = kJanuary,
         .steps = {{.q = {.call = "K2AA", .band = "70cm", .rx = "FN20AB", .tx = "FN31"}},
                   {.q = {.call = "K3BB", .band = "70cm", .time = "10:01", .rx = "ZZ99", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "", .pm1 = ""}, {.row = 1, .p1 = 2, .m1 = "ZZ99"}}}},
        {.name = "4 m is no band here: refused, no candidate, no points",
         .settings = kJanuary,
         .steps = {{.road = Road::Type, .q = {.call = "K2AA", .band = "4m", .rx = "FN20", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "4m", .rx = "FN20", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = "", .pm1 = ""}},
                    .banners = {{.step = 0, .text = "*** Band is not allowed ***", .colour = Colour::Red}}}},
        {.name = "the recount credits a grid worked on three bands three times, the earliest on each",
         .settings = kJanuary,
         .steps = {{.q = {.call = "K3BB", .band = "2m", .time = "10:05", .rx = "FN20", .tx = "FN31"}},
                   {.road = Road::Import, .q = {.call = "K2AA", .band = "2m", .rx = "FN20", .tx = "FN31"}},
                   {.road = Road::Import, .q = {.call = "K2AA", .band = "6m", .rx = "FN20", .tx = "FN31"}},
                   {.road = Road::Import, .q = {.call = "K2AA", .band = "70cm", .rx = "FN20", .tx = "FN31"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = ""}, {.row = 1, .m1 = "FN20"}, {.row = 2, .m1 = "FN20"},
                             {.row = 3, .m1 = "FN20"}},
                    .multipliers = 3}},
    };
}

} // namespace

TEST(ArrlJanuaryVhfModule, CasesHoldOnEveryRoad)
{
    // The returned vector lives until the loop ends, so the reference to each case stays valid.
    for (const ModuleCase &c : arrlVhfCases())
        expectVhfCase(kArrlVhfFactory, c);
}

// Only the ADIF name follows the display name. The table name, the Cabrillo lists and the export
// switches must come out the same for all the names tried.
TEST(ArrlJanuaryVhfModule, IdentityAndHeaderListsByName)
{
    // The last row leaves the display name empty and expects January's ADIF name. That fallback
    // concerns the ADIF name: a name that is filled in but unknown scores no points, as the case
    // table shows.
    const struct {
        const char *name;
        const char *adif;
    } names[] = {{"ARRL January VHF Contest", "ARRL-VHF-JAN"},
                 {"ARRL June VHF Contest", "ARRL-VHF-JUN"},
                 {"ARRL September VHF Contest", "ARRL-VHF-SEP"},
                 {"", "ARRL-VHF-JAN"}};
    for (const auto &n : names) {
        SCOPED_TRACE(n.name);
        // The settings enter through the constructor, so each name needs a harness of its own.
        ModuleHarness h(kArrlVhfFactory, arrlVhfStation(n.name));
        Contests &m = h.module();
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QString::fromLatin1(n.adif));
        EXPECT_EQ(m.contestName(), QStringLiteral("ARRL_VHF_Contest"));
        EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_ARRL_VHF_Autosave"));
        // The header offers all three contest names whichever one is set. The lists are compared
        // whole, so a changed order or spelling fails as well as a missing entry.
        EXPECT_EQ(m.cab_Contest(), QStringList({"ARRL-VHF-JAN", "ARRL-VHF-JUN", "ARRL-VHF-SEP"}));
        EXPECT_EQ(m.cab_Category_Transmitter(), QStringList({"ONE", "TWO", "Unlimited"}));
        EXPECT_EQ(m.cab_Station(), QStringList({"FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED",
                                                "ROVER-UNLIMITED"}));
        EXPECT_EQ(m.cab_Category(), QStringList({"Not applicable"}));
        EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("ARRL or RAC Section"));
        EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
        EXPECT_TRUE(m.canExportCabrillo());
        EXPECT_FALSE(m.canExportEdi());
        EXPECT_TRUE(m.useGridMap());
        EXPECT_FALSE(m.allowSpacesInNumRx());
        EXPECT_EQ(m.help_AllMultis_1(), QString());
    }
}

// The order of the steps matters here. The green banners are asked for while the log is empty,
// then one QSO is saved, and the later answers are judged against that single QSO: K2AA on 2 m,
// FN20 received, FN31 sent.
TEST(ArrlJanuaryVhfModule, BannersSentGridAndSuggestion)
{
    ModuleHarness h(kArrlVhfFactory, kJanuary);
    // The cast to a reference throws if the factory built another class, so the test cannot go on
    // with the wrong module.
    auto &m = dynamic_cast<Contest_ARRL_January_VHF &>(h.module());
    // Nothing has been logged yet, so the grid to send comes from ExchangeToSend in the settings.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("FN31"));
    C_QsoClass empty = h.record({.call = "", .band = "2m"});
    // With an empty call there is no reply at all, which is not the same as a reply holding an
    // empty banner.
    EXPECT_FALSE(m.checkForCallsign(empty).has_value());
    C_QsoClass fresh = h.record({.call = "K2AA", .band = "2m", .rx = "FN20", .tx = "FN31"});
    EXPECT_EQ(m.checkForCallsign(fresh), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(fresh), Banner({QStringLiteral("*** New Grid ***"), Colour::Green}));
    // From here on FN20 is held on 2 m and K2AA counts as worked there from FN31.
    h.save(h.record({.call = "K2AA", .band = "2m", .rx = "FN20", .tx = "FN31"}));

    // Until a whole grid is typed, a call worked from this sent grid shows as a dupe.
    const struct {
        const char *rx;
        const char *tx;
        const char *banner;
    } calls[] = {{"", "FN31", "*** DUPE station ***"},
                 {"FN2", "FN31", "*** DUPE station ***"},
                 {"FN20", "FN31", "*** DUPE station ***"},
                 {"FN21", "FN31", "*** Needed station ***"},
                 {"FN20", "FN32", "*** Needed station ***"}};
    // Against the saved QSO, an empty or three-character grid still matches on call, band and sent
    // grid. Once four characters are there the received grid decides as well: FN20 stays a dupe
    // while FN21 is needed. Another sent grid, FN32, makes the call needed again even with FN20.
    for (const auto &c : calls) {
        SCOPED_TRACE(std::string(c.rx) + " from " + c.tx);
        C_QsoClass q = h.record({.call = "K2AA", .band = "2m", .rx = c.rx, .tx = c.tx});
        const BannerReply b = m.checkForCallsign(q);
        // The reply is dereferenced next, so the test has to stop here if there is none.
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->text, QString::fromLatin1(c.banner));
    }
    // The grid is held on 2 m, not on 70 cm; one character is too short to ask.
    C_QsoClass again = h.record({.call = "K3BB", .band = "2m", .rx = "FN20", .tx = "FN32"});
    // K3BB is a new call and sends are from FN32, but neither matters for the grid banner: FN20
    // was already credited on 2 m through K2AA.
    EXPECT_EQ(m.checkAfterNumRx(again), Banner{});
    C_QsoClass other = h.record({.call = "K3BB", .band = "70cm", .rx = "FN20", .tx = "FN31"});
    EXPECT_EQ(m.checkAfterNumRx(other), Banner({QStringLiteral("*** New Grid ***"), Colour::Green}));
    C_QsoClass oneChar = h.record({.call = "K3BB", .band = "70cm", .rx = "F", .tx = "FN31"});
    EXPECT_EQ(m.checkAfterNumRx(oneChar), Banner{});

    // The suggestion reaches across bands: K2AA was logged on 2 m only, and its grid is offered on
    // 6 m. A call that is not in the log gets no value.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K2AA", .band = "6m"})), QStringLiteral("FN20"));
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "K9ZZ", .band = "6m"})).has_value());

    // A rover's next grid comes from the settings sheet.
    m.setNumberToSend(QStringLiteral("FN32"));
    // The number set by hand now takes the place of the FN31 from the settings.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("FN32"));
}

// The validity check accepts only a four-character locator in capitals, and it also writes to the
// record. It is stricter than the multiplier credit: ZZ99 fails here because locator fields end at
// R, yet the case table credits it as a multiplier.
TEST(ArrlJanuaryVhfModule, ReceivedGridValidity)
{
    ModuleHarness h(kArrlVhfFactory, kJanuary);
    Contests &m = h.module();
    const struct {
        const char *rx;
        bool valid;
    } rows[] = {{"FN20", true}, {"fn20", false}, {"FN20AB", false}, {"FN2", false},
                {"ZZ99", false}, {"FN20A", false}, {"", false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.rx);
        // A new record for each row keeps a locator written for one input from showing up in the
        // next.
        C_QsoClass q = h.record({.call = "K2AA", .band = "2m", .rx = r.rx, .tx = "FN31"});
        EXPECT_EQ(m.m1IsValidForQso(q), r.valid);
        // The check fills in the locator when the grid is valid; after a refused grid the field
        // must be empty.
        EXPECT_EQ(q.locator, r.valid ? QString::fromLatin1(r.rx) : QString());
    }
}

// The log grows step by step and the score is read in between, so each figure depends on all the
// QSOs saved before it.
TEST(ArrlJanuaryVhfModule, RoverExtraGridsInTheScoreLines)
{
    ModuleHarness h(kArrlVhfFactory, kJanuary);
    auto &m = dynamic_cast<Contest_ARRL_January_VHF &>(h.module());
    h.save(h.record({.call = "K2AA", .band = "2m", .rx = "FN20", .tx = "FN31"}));
    // Two points for 70 cm plus one for 2 m make 3, and two grids on two bands make 2 multipliers,
    // hence 6.
    h.save(h.record({.call = "K3BB", .band = "70cm", .time = "10:01", .rx = "FN21", .tx = "FN31"}));
    // One sent grid: E = 1 counts nothing.
    EXPECT_EQ(m.getScroreLines(), QStringList({"3 QSO points x 2 multipliers", "= 6 total points"}));
    EXPECT_EQ(m.getClaimedScore(), 6);
    // A 6-character sent locator is not counted.
    h.save(h.record({.call = "K2AA", .band = "2m", .time = "10:02", .rx = "FN20", .tx = "FN31AB"}));
    // The method itself returns 1 for a single sent grid; it is the score line that leaves a lone
    // grid out. The QSO from FN31AB is no dupe, since its sent text differs, and still brings its
    // point.
    EXPECT_EQ(m.extraRoverMultipliers(), 1);
    // The same call, band and received grid score again because the sent grid is new. FN20 on 2 m
    // is already credited, so these two QSOs add points and sent grids but no ordinary multiplier.
    h.save(h.record({.call = "K2AA", .band = "2m", .time = "10:03", .rx = "FN20", .tx = "FN32"}));
    h.save(h.record({.call = "K2AA", .band = "2m", .time = "10:04", .rx = "FN20", .tx = "FN42"}));
    // 1 + 2 + 1 + 1 + 1 points, grids FN20 (2 m) and FN21 (70 cm), sent FN31, FN32 and FN42.
    EXPECT_EQ(m.extraRoverMultipliers(), 3);
    // Once there is more than one sent grid, all of them count, the first included: 6 x (2 + 3) =
    // 30.
    EXPECT_EQ(m.getScroreLines(), QStringList({"6 QSO points x (2 multipliers + 3 extra)", "= 30 total points"}));
    EXPECT_EQ(m.getClaimedScore(), 30);
    // The rover's extra grids enter the score only; the multiplier count stays at the received
    // grids.
    EXPECT_EQ(m.getMultipliers(), 2);
}

TEST(ArrlJanuaryVhfModule, StatisticsAndGridTable)
{
    // Declared before the harness because the callback holds a reference to it: locals are
    // destroyed in reverse order, so the list outlives the module that posts into it.
    QList<QVariant> posted;
    ModuleHarness h(kArrlVhfFactory, kJanuary, {}, [&](const QString &, const QVariant &object) { posted << object; });
    auto &m = dynamic_cast<Contest_ARRL_January_VHF &>(h.module());
    h.save(h.record({.call = "K2AA", .band = "2m", .rx = "FN20", .tx = "FN31"}));
    // The same QSO a minute later is a dupe. It gives the 2 m line its dupe count and must add
    // neither points nor a grid.
    h.save(h.record({.call = "K2AA", .band = "2m", .time = "10:01", .rx = "FN20", .tx = "FN31"}));
    h.save(h.record({.call = "K3BB", .band = "3cm", .time = "10:02", .rx = "FN20", .tx = "FN31"}));
    h.save(h.record({.call = "K4CC", .band = "70cm", .time = "10:03", .rx = "FN21", .tx = "FN31"}));
    m.updateQsoStatsForAllQsos(h.rows(), 0);
    // The table may be read only after this wait, as the update need not be finished when the call
    // above returns.
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    // The test stops here on a wrong size, since the lines below index up to row 13.
    ASSERT_EQ(t.size(), 14);
    EXPECT_EQ(t[0].value(0), QStringLiteral("6m:"));
    // After the band name come grids, QSOs, dupes and their total: one QSO plus one dupe make 2.
    EXPECT_EQ(t[1], QVariantList({QStringLiteral("2m:"), 1LL, 1LL, 1LL, 2LL}));
    EXPECT_EQ(t[3], QVariantList({QStringLiteral("70cm:"), 1LL, 1LL, 0LL, 1LL}));
    // 3 cm counts in the statistics although the grid window has no column for it.
    EXPECT_EQ(t[9], QVariantList({QStringLiteral("3cm:"), 1LL, 1LL, 0LL, 1LL}));
    EXPECT_EQ(t[12].value(0), QStringLiteral("Total:"));
    EXPECT_EQ(t[12].value(1), 2LL);  // FN20 and FN21, whatever the band
    // This row adds up the bands, so FN20 counts on 2 m and again on 3 cm: 3 grids here against 2
    // different ones in the row above.
    EXPECT_EQ(t[13], QVariantList({QStringLiteral("Sum:"), 3LL, 3LL, 1LL, 4LL}));
    QStringList titles;
    for (const TableColumn &c : m.getTableColumnsForStats(0))
        titles << c.title + u'/' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"/70", "Grids/60", "QSOs/60", "Dupes/60", "Total/57"}));
    // The points are 1 for 2 m, 0 for the dupe, 8 for 3 cm and 2 for 70 cm, together 11. Each grid
    // counts per band, which gives 3 multipliers.
    EXPECT_EQ(m.getScroreLines(), QStringList({"11 QSO points x 3 multipliers", "= 33 total points"}));

    QStringList columns;
    // The grid column and the nine band columns, 100 wide each, add up to the 1000 passed in.
    for (const TableColumn &c : m.getTableColumnsForMulti1(1000))
        columns << c.identifier + u'/' + c.title + u'/' + QString::number(c.width);
    EXPECT_EQ(columns, QStringList({"entry/Grid/100", "m6/6m/100", "m2/2m/100", "m2_2/1.25m/100", "m07/70cm/100",
                                    "cm33/33cm/100", "cm23/23cm/100", "cm13/13cm/100", "cm9/9cm/100",
                                    "cm6/6cm/100"}));
    m.updateMulti1Stats(h.rows());
    m.waitForStatistics();
    // Other objects may have been posted earlier, so the last one is taken, and only after the
    // wait. If it held another type, the value would come out empty and the next check would stop
    // the test.
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    // There is one row per grid, not per grid and band: FN20 was worked on two bands and appears
    // once.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("FN20:"));
    // FN20 was logged twice on 2 m, but the dupe does not raise the cell.
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m2")), 1);
    EXPECT_EQ(rows->at(1).entry, QStringLiteral("FN21:"));
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m07")), 1);
}

TEST(ArrlJanuaryVhfModule, CabrilloLinesWithBandAndModeWords)
{
    ModuleHarness h(kArrlVhfFactory, kJanuary);
    Contests &m = h.module();
    h.save(h.record({.call = "K2AA", .band = "70cm", .time = "10:00", .mode = "FT8", .rx = "FN20", .tx = "FN31"}));
    h.save(h.record({.call = "K3BB", .band = "23cm", .time = "10:01", .mode = "SSB", .rx = "FN21", .tx = "FN31"}));
    // 4 m has no band word and scores nothing, yet the QSO must still be exported.
    h.save(h.record({.call = "K4CC", .band = "4m", .time = "10:02", .mode = "RTTY", .rx = "FN22", .tx = "FN31"}));
    h.save(h.record({.call = "VE3ABCDEFGHIJ", .band = "6m", .time = "10:03", .mode = "FM", .rx = "FN03", .tx = "FN31"}));
    // Saved last but earliest in time, so it has to come out as the first line. Its missing grid
    // leaves the padding after the call at the end of that line.
    h.save(h.record({.call = "K5DD", .band = "2m", .time = "09:59", .mode = "CW", .rx = "", .tx = "FN31"}));
    const QString cab = m.makeCabrilloFromQsos(h.rows(), QStringLiteral("K1VHF"));
    // Time order; "??" is padded like a band word; a long call pushes the rest right.
    expectCabrilloLines(cab, {"QSO:   144 CW 2024-03-05 0959 K1VHF       FN31           K5DD        ",
                              "QSO:   432 DG 2024-03-05 1000 K1VHF       FN31           K2AA        FN20",
                              "QSO:  1.2G PH 2024-03-05 1001 K1VHF       FN31           K3BB        FN21",
                              "QSO:    ?? RY 2024-03-05 1002 K1VHF       FN31           K4CC        FN22",
                              "QSO:    50 FM 2024-03-05 1003 K1VHF       FN31           VE3ABCDEFGHIJ FN03"});
}
