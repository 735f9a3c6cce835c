// ARRL August UHF and 222 MHz distance contests: distance points times the
// band factor (p2 the distance), dupes by the pair of squares, p2 kept
// right on every road, the statistics' ODX, the worked-squares table and
// the Cabrillo header value. Distances by hand on the program's sphere
// (111.2 km per degree, a 4-character square taken at its "MM" centre).
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_ARRL_August.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

const ModuleFactory kArrlAugustFactory = vhfFactory<Contest_ARRL_August>();
// The sent locator is the one setting the tests vary. It supplies both the suggested sent exchange
// and the check made at the start.
VhfSettings arrlAugustStation(const char *ets = "FN31PR")
{
    return {{QStringLiteral("ContestName"), QStringLiteral("ARRL August UHF Contest")},
            {QStringLiteral("MyCallsign"), QStringLiteral("K1VHF")},
            {QStringLiteral("ExchangeToSend"), QString::fromLatin1(ets)}};
}
const VhfSettings kAugust = arrlAugustStation();

// FN31PR–FN42AB 72.3 km → 73; FN31–FN42AB 102.5 km → 103; FN32–FN42AB 96.8 km → 97;
// FN31PR–EM79AA 1160.8 km → 1161.
std::vector<ModuleCase> arrlAugustCases()
{
    // Factors by band in the first case: 70cm 73 x 1, 1.25cm 73 x 20 = 1460, 3cm 73 x 6 = 438, 6cm
    // 73 x 10 = 730, 1.25m 1161 x 2 = 2322, together 5023. On 23cm the factor is 2, so 103 km
    // gives 206 and 97 km gives 194. FN42CD lies in the same square as FN42AB, so with FN31 sent
    // again it is a dupe. A received locator needs six upper-case characters, while a sent one may
    // have four. The multiplier count stays 1 and leaves the points as they are.
    return {
        {.name = "70 cm scores the distance in p1 and p2; 1.25 cm, 3 cm and 6 cm multiply p1",
         .settings = kAugust,
         .steps = {{.q = {.call = "K2AA", .band = "70cm", .rx = "FN42AB", .tx = "FN31PR"}},
                   {.q = {.call = "K2AA", .band = "1.25cm", .time = "10:01", .rx = "FN42AB", .tx = "FN31PR"}},
                   {.q = {.call = "K2AA", .band = "3cm", .time = "10:02", .rx = "FN42AB", .tx = "FN31PR"}},
                   {.q = {.call = "K2AA", .band = "6cm", .time = "10:03", .rx = "FN42AB", .tx = "FN31PR"}},
                   {.q = {.call = "K2AA", .band = "1.25m", .time = "10:04", .rx = "EM79AA", .tx = "FN31PR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 73, .p2 = 73},
                             {.row = 1, .p1 = 1460, .p2 = 73},
                             {.row = 2, .p1 = 438, .p2 = 73},
                             {.row = 3, .p1 = 730, .p2 = 73},
                             {.row = 4, .p1 = 2322, .p2 = 1161}},
                    .qsoPoints = 5023, .multipliers = 1}},
        {.name = "a 4-character received square scores nothing; equal locators give 1",
         .settings = kAugust,
         .steps = {{.q = {.call = "K2AA", .band = "70cm", .rx = "FN31", .tx = "FN31PR"}},
                   {.q = {.call = "K3BB", .band = "70cm", .time = "10:01", .rx = "FN31PR", .tx = "FN31PR"}},
                   {.q = {.call = "K4CC", .band = "70cm", .time = "10:02", .rx = "fn42ab", .tx = "FN31PR"}},
                   {.q = {.call = "K5DD", .band = "70cm", .time = "10:03", .rx = "FN42AB", .tx = ""}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0}, {.row = 1, .p1 = 1, .p2 = 1}, {.row = 2, .p1 = 0},
                             {.row = 3, .p1 = 0}}},
         .decision = "valid-locators"},
        {.name = "23 cm: another sent square is a new QSO, the same pair of squares a dupe",
         .settings = kAugust,
         .steps = {{.q = {.call = "K2AA", .band = "23cm", .rx = "FN42AB", .tx = "FN31"}},
                   {.q = {.call = "K2AA", .band = "23cm", .time = "10:01", .rx = "FN42AB", .tx = "FN32"}},
                   {.q = {.call = "K2AA", .band = "23cm", .time = "10:02", .rx = "FN42CD", .tx = "FN31"}}},
         .expect = {.rows = {{.row = 0, .p1 = 206, .p2 = 103, .dupe = false},
                             {.row = 1, .p1 = 194, .p2 = 97, .dupe = false},
                             {.row = 2, .p1 = 0, .p2 = 0, .dupe = true}}}},
        {.name = "deleting the first of two QSOs of a pair gives the second its points and its distance",
         .settings = kAugust,
         .steps = {{.q = {.call = "K2AA", .band = "70cm", .rx = "FN42AB", .tx = "FN31PR"}},
                   {.q = {.call = "K2AA", .band = "70cm", .time = "10:01", .rx = "FN42AB", .tx = "FN31PR"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 73, .p2 = 73, .dupe = false}}},
         .decision = "p2-with-p1"},
        {.name = "after a bulk import, QSOs from FN31 and FN32 to one station stay two scoring QSOs",
         .settings = kAugust,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K2AA", .band = "70cm", .rx = "FN42AB", .tx = "FN31"},
                             {.call = "K2AA", .band = "70cm", .time = "10:01", .rx = "FN42AB", .tx = "FN32"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 103, .dupe = false}, {.row = 1, .p1 = 97, .dupe = false}},
                    .qsoPoints = 200},
         .decision = "live-key-recount"},
        {.name = "2 m is no band here: no points",
         .settings = kAugust,
         .steps = {{.road = Road::Type, .q = {.call = "K2AA", .band = "2m", .rx = "FN42AB", .tx = "FN31PR"}},
                   {.q = {.call = "K2AA", .band = "2m", .rx = "FN42AB", .tx = "FN31PR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0}},
                    .banners = {{.step = 0, .text = "*** Band is not allowed ***", .colour = Colour::Red}}}},
    };
}

} // namespace

TEST(ArrlAugustModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : arrlAugustCases())
        expectVhfCase(kArrlAugustFactory, c);
    // The labels are expected in alphabetical order, not in the order of the cases. A case with a
    // new decision needs its label added here.
    EXPECT_EQ(caseLabels(arrlAugustCases()), QStringList({"live-key-recount", "p2-with-p1", "valid-locators"}));
    // Each case's decision is one the module records.
    QStringList recorded;
    // Checks the labels against the module's own rules, so a decision renamed on one side alone
    // fails the test.
    for (const KnownDivergence &d : Contest_ARRL_August::rules({}).divergences)
        recorded << d.label;
    for (const QString &label : caseLabels(arrlAugustCases()))
        EXPECT_TRUE(recorded.contains(label)) << label.toStdString();
}

// Follows an entry from the first typed characters to the received exchange, then asks for
// suggestions with and without the table.
TEST(ArrlAugustModule, BannersSuggestionsAndValidity)
{
    ModuleHarness h(kArrlAugustFactory, kAugust);
    auto &m = dynamic_cast<Contest_ARRL_August &>(h.module());
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("ARRL-222"));
    EXPECT_EQ(m.contestName(), QStringLiteral("DARC_VHF_9_bands"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_DARC_VHF_Autosave"));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "70cm"})), QStringLiteral("FN31PR"));
    // No claimed score is offered; the total is read through the score lines and the QSO points
    // instead.
    EXPECT_FALSE(m.implements(Op::ClaimedScore));
    EXPECT_FALSE(m.showAlertAfterStart().has_value());

    // The typing banner waits for two characters of the call.
    C_QsoClass one = h.record({.call = "K", .band = "2m"});
    // 2m is not allowed here, so the silence comes from the length of the call and not from a
    // valid band.
    EXPECT_EQ(m.checkForDxccWhileTyping(one), Banner{});
    C_QsoClass two = h.record({.call = "K2", .band = "2m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(two), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));

    // The logged pair is FN42 and FN31 on 23cm. The suggestion near the end of this test also
    // takes FN42AB from this QSO, although it asks for another band.
    h.save(h.record({.call = "K2AA", .band = "23cm", .rx = "FN42AB", .tx = "FN31"}));
    // The call check asks call and band alone, whatever the squares.
    C_QsoClass rover = h.record({.call = "K2AA", .band = "23cm", .rx = "FN42AB", .tx = "FN32"});
    // At this stage the sent and received squares play no part, so the station is reported as a
    // dupe even though FN32 would make it a new, scoring QSO.
    EXPECT_EQ(m.checkForCallsign(rover), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Once the exchange is in, the pair FN42 and FN32 is new, and the dupe banner gives way to an
    // empty one.
    EXPECT_EQ(m.checkAfterNumRx(rover), Banner{});
    C_QsoClass elsewhere = h.record({.call = "K2AA", .band = "70cm", .rx = "FN42AB", .tx = "FN32"});
    EXPECT_EQ(m.checkForCallsign(elsewhere), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));

    const struct {
        const char *rx;
        bool valid;
        // Locator expected after the split. It can be filled although the exchange is not valid:
        // FN42 is kept as a square but is too short to score. Lower case, a seventh character or a
        // subsquare beyond X leaves it empty.
        const char *locator;
    } rows[] = {{"FN42AB", true, "FN42AB"}, {"FN42", false, "FN42"}, {"fn42ab", false, ""},
                {"FN42ABC", false, ""}, {"FN42ZZ", false, ""}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.rx);
        C_QsoClass q = h.record({.call = "K3BB", .band = "70cm", .rx = r.rx, .tx = "FN31"});
        // Asked before the split, so validity has to be judged from the received text and not from
        // the locator field.
        EXPECT_EQ(m.m1IsValidForQso(q), r.valid);
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.locator, QString::fromLatin1(r.locator));
        // Squares are no multipliers in this contest, so the split must not propose one, even for
        // a good locator.
        EXPECT_EQ(q.pm1, QString());
    }

    // The log's first exchange, then the grids table while allowed.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K2AA", .band = "70cm"})), QStringLiteral("FN42AB"));
    // DK1GR is not in the log, so with the table switched off nothing is left to suggest. The same
    // call gets its locator once the table is on.
    m.setUseCheatDb(false);
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DK1GR", .band = "70cm"})).has_value());
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DK1GR", .band = "70cm"})), QStringLiteral("JO40AA"));
}

TEST(ArrlAugustModule, SentLocatorWarning)
{
    // Empty, too short, lower case and too long: each sent locator must bring up the warning.
    for (const char *ets : {"", "FN3", "fn31pr", "FN31PRX"}) {
        SCOPED_TRACE(ets);
        ModuleHarness h(kArrlAugustFactory, arrlAugustStation(ets));
        const std::optional<Alert> alert = h.module().showAlertAfterStart();
        ASSERT_TRUE(alert.has_value());
        EXPECT_EQ(alert->message, QStringLiteral("Your sent locator is missing"));
    }
    // Four characters are enough for the sent side, because the distance can be taken from the
    // centre of the square.
    ModuleHarness square(kArrlAugustFactory, arrlAugustStation("FN31"));
    EXPECT_FALSE(square.module().showAlertAfterStart().has_value());
}

TEST(ArrlAugustModule, LinesStatisticsSquaresAndCabrillo)
{
    // Collects what the module posts. It is declared before the harness so that it outlives it,
    // since the callback holds a reference to it.
    QList<QVariant> posted;
    ModuleHarness h(kArrlAugustFactory, kAugust, {}, [&](const QString &, const QVariant &object) { posted << object; });
    auto &m = dynamic_cast<Contest_ARRL_August &>(h.module());
    EXPECT_EQ(m.getScroreLines(), QStringList({"0 total points", ""}));
    // Four QSOs that later checks count in different ways: one scoring 73, its dupe, one with a
    // square too short to score, and one on 1.25cm with 1161 x 20 = 23220. The points add up to
    // 23293.
    h.save(h.record({.call = "K2AA", .band = "70cm", .rx = "FN42AB", .tx = "FN31PR"}));
    h.save(h.record({.call = "K2AA", .band = "70cm", .time = "10:01", .rx = "FN42AB", .tx = "FN31PR"}));
    h.save(h.record({.call = "K3BB", .band = "70cm", .time = "10:02", .rx = "FN42", .tx = "FN31PR"}));
    h.save(h.record({.call = "K4CC", .band = "1.25cm", .time = "10:03", .rx = "EM79AA", .tx = "FN31PR"}));
    // 73 + 1161 × 20.
    EXPECT_EQ(m.getScroreLines(), QStringList({"23,293 total points", ""}));
    EXPECT_EQ(m.getQsoPoints(), 23293);
    EXPECT_EQ(m.getMultipliers(), 1);

    m.updateQsoStatsForAllQsos(h.rows(), 0);
    m.updateMulti1Stats(h.rows());
    // Both updates are started first, then waited for together, before the table and the posted
    // objects are read.
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    // Guards the indexing up to row 11. In the 70cm row there is 1 square, 2 QSOs without the dupe
    // and 3 with it; the QSO that scores nothing still counts as a QSO.
    ASSERT_EQ(t.size(), 12);
    EXPECT_EQ(t[1], QVariantList({QStringLiteral("70cm:"), 1LL, 2LL, 3LL, 73LL, 73LL}));
    // The ODX column shows the distance, not the multiplied points.
    EXPECT_EQ(t[8], QVariantList({QStringLiteral("1.25cm:"), 1LL, 1LL, 1LL, 1161LL, 23220LL}));
    EXPECT_EQ(t[10].value(0), QStringLiteral("Total:"));
    EXPECT_EQ(t[10].value(1), 2LL);
    // The sum row adds up the bands: 2 squares, 3 QSOs without the dupe, 4 with it. Its last two
    // cells stay empty.
    EXPECT_EQ(t[11], QVariantList({QStringLiteral("Sum:"), 2LL, 3LL, 4LL, QString(), QString()}));
    QStringList titles;
    // Title and width are joined into one text, so a changed order, title or width shows up in a
    // single comparison.
    for (const TableColumn &c : m.getTableColumnsForStats(0))
        titles << c.title + u'/' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band/55", "Grids/45", "QSOs/45", "Total/45", "ODX/58", "Points/67"}));

    EXPECT_EQ(m.getTableColumnsForMulti1(1000).size(), 10);
    // The identifiers name the cells of the worked-squares rows; the 70cm count below is read with
    // the key m07 in the same way.
    EXPECT_EQ(m.getTableColumnsForMulti1(1000).at(9).identifier, QStringLiteral("cm1_2"));
    // Takes the last object posted, so the squares table has to be the final thing the module
    // sends. An object of another type would convert to an empty pointer and stop the test at the
    // next check.
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // Squares come in alphabetical order, EM79 before FN42, whatever the order of the log.
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("EM79:"));
    // The dupe and the 4-character square count under FN42.
    EXPECT_EQ(rows->at(1).entry, QStringLiteral("FN42:"));
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m07")), 3);

    // The header value keeps its blank; the window trims it when it writes.
    EXPECT_EQ(m.cab_Contest(), QStringList({"ARRL-222 "}));
    EXPECT_EQ(m.cab_Station(), QStringList({"FIXED", "ROVER"}));
    // Every logged QSO gets a line, including the dupe and the one without points. Bands appear as
    // 432 and 24G, and the short square is written as it was received.
    expectCabrilloLines(m.makeCabrilloFromQsos(h.rows(), QStringLiteral("K1VHF")),
                        {"QSO:   432 CW 2024-03-05 1000 K1VHF       FN31PR         K2AA        FN42AB",
                         "QSO:   432 CW 2024-03-05 1001 K1VHF       FN31PR         K2AA        FN42AB",
                         "QSO:   432 CW 2024-03-05 1002 K1VHF       FN31PR         K3BB        FN42",
                         "QSO:   24G CW 2024-03-05 1003 K1VHF       FN31PR         K4CC        EM79AA"});
}
