// Maidenhead Mayhem: the ring of fields around the own field, the point
// factors by ring and band, the bonus stations, the mode-group dupes and
// credits on every road, the claimed score and the Cabrillo line.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_Maidenhead_Mayhem.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// gtest builds a fresh fixture for each TEST_F and runs SetUp before its body, so the process-wide
// time zone is set again every time and no test depends on what an earlier one left behind.
class MayhemModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The lambda captures nothing, so one factory can build any number of modules. The settings reach
// the module through the context passed to it, which is how one test can run a module with a grid
// beside one without.
ModuleFactory mayhemFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_Maidenhead_Mayhem>(ctx); };
}

using MayhemSettings = std::vector<std::pair<QString, QString>>;
// JO31 puts the own station in field JO, and the expected ring factors build on that. The second
// part of BonusStation begins with a blank, so K1XYZ earns no bonus while W1AW does. Trimming that
// blank here would break the bonus case below.
const MayhemSettings kMayhemJo31{{QStringLiteral("ExchangeToSend"), QStringLiteral("JO31")},
                                 {QStringLiteral("BonusStation"), QStringLiteral("W1AW, K1XYZ")}};

// A row index counts saved QSOs and a banner's step index counts steps, so the two drift apart
// once a step only types. In the 30 m case step 0 types and saves nothing, hence row 0 is the QSO
// of step 1 and row 1, the dupe, that of step 2.
std::vector<ModuleCase> mayhemCases()
{
    // As an expected m1 it means the QSO got no credit, for instance because the field was already
    // counted. As pm1 it means the QSO offers no candidate at all, as with the one-letter grid "F"
    // or on 30 m.
    const QString none;
    // The multiplier is the two-letter field, so FN42, FN31 and FN20 all count as this one value.
    const QString fn = QStringLiteral("FN");
    // Points are base times factor, with base 3 for CW, 2 for phone and 1 for digital. In the
    // first case field JO gives 3 x 3 = 9 on 20 m and 3 x 1 = 3 on 80 m, the neighbour KO in SSB 2
    // x 2 = 4 on 40 m and 2 x 1 = 2 on 20 m, and the distant FN 1 x 3 = 3 for RTTY on 160 m and 3
    // x 2 = 6 for CW on 10 m. The unusable grid "F" falls back to the bare base of 3. In the bonus
    // case 6 + 4 + 0 + 6 gives the 16 points.
    return {
        {.name = "points: base by mode group times the factor of the field's ring and the band",
         .settings = kMayhemJo31,
         .steps = {{.q = {.call = "DL1A", .rx = "JO62"}}, {.q = {.call = "DL1B", .band = "80m", .time = "10:01", .rx = "JO62"}},
                   {.q = {.call = "SM1C", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "KO"}},
                   {.q = {.call = "SM1D", .time = "10:03", .mode = "SSB", .rx = "KO"}},
                   {.q = {.call = "K1E", .band = "160m", .time = "10:04", .mode = "RTTY", .rx = "FN"}},
                   {.q = {.call = "K1F", .band = "10m", .time = "10:05", .rx = "FN42"}},
                   {.q = {.call = "K1G", .time = "10:06", .rx = "F"}}},
         .expect = {.rows = {{.row = 0, .p1 = 9}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 4}, {.row = 3, .p1 = 2},
                             {.row = 4, .p1 = 3, .m1 = fn}, {.row = 5, .p1 = 6}, {.row = 6, .p1 = 3, .m1 = none, .pm1 = none}}}},
        {.name = "a bonus station in two mode groups earns twice; its dupe nothing; a part with blanks never matches",
         .settings = kMayhemJo31,
         .steps = {{.q = {.call = "W1AW", .rx = "FN31"}}, {.q = {.call = "W1AW", .time = "10:01", .mode = "SSB", .rx = "FN31"}},
                   {.q = {.call = "W1AW", .time = "10:02", .rx = "FN31"}}, {.q = {.call = "K1XYZ", .time = "10:03", .rx = "FN42"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .p2 = 500}, {.row = 1, .p1 = 4, .p2 = 500},
                             {.row = 2, .p1 = 0, .p2 = 0, .dupe = true}, {.row = 3, .p2 = 0}},
                    .qsoPoints = 16}},
        {.name = "SSB then FM is a dupe, CW then RTTY is not",
         .settings = kMayhemJo31,
         .steps = {{.q = {.call = "DL1A", .mode = "SSB", .rx = "JO62"}}, {.q = {.call = "DL1A", .time = "10:01", .mode = "FM", .rx = "JO62"}},
                   {.q = {.call = "DL1B", .time = "10:02", .rx = "JO62"}}, {.q = {.call = "DL1B", .time = "10:03", .mode = "RTTY", .rx = "JO62"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 3, .p1 = 3, .dupe = false}}}},
        {.name = "after a bulk import FM after SSB stays a dupe",
         .settings = kMayhemJo31,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1A", .mode = "SSB", .rx = "JO62"}, {.call = "DL1A", .time = "10:01", .mode = "FM", .rx = "JO62"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .dupe = false, .m1 = QStringLiteral("JO")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none}}},
         .decision = "live-key-recount"},
        {.name = "a field once per band and mode group",
         .settings = kMayhemJo31,
         .steps = {{.q = {.call = "K1A", .rx = "FN42"}}, {.q = {.call = "K1B", .time = "10:01", .mode = "SSB", .rx = "FN31"}},
                   {.q = {.call = "K1C", .time = "10:02", .rx = "FN20"}},
                   {.q = {.call = "K1C", .band = "40m", .time = "10:03", .rx = "FN20"}}},
         .expect = {.rows = {{.row = 0, .m1 = fn}, {.row = 1, .m1 = fn}, {.row = 2, .m1 = none}, {.row = 3, .m1 = fn}},
                    .multipliers = 3}},
        {.name = "30 m: refused while typing, 0 points, no candidate, still a dupe",
         .settings = kMayhemJo31,
         .steps = {{.road = Road::Type, .q = {.call = "K1A", .band = "30m"}}, {.q = {.call = "K1A", .band = "30m", .rx = "FN42"}},
                   {.q = {.call = "K1A", .band = "30m", .time = "10:01", .rx = "FN42"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0, .pm1 = none}, {.row = 1, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "without an own grid a QSO scores its base points",
         .settings = {},
         .steps = {{.q = {.call = "K1A", .rx = "FN42"}}, {.q = {.call = "K1B", .time = "10:01", .mode = "SSB", .rx = "FN42"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 2}}},
         .decision = "FILL"},
    };
}

} // namespace

// After the replay the divergences declared in the module's rules are compared with the labels
// drawn from the cases. A new divergence therefore needs a case carrying its label as decision, or
// an exclusion like the one in the loop, and a label without a declaration fails as well.
TEST_F(MayhemModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(mayhemFactory(), mayhemCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_Maidenhead_Mayhem::rules({}).divergences)
        if (d.label != QLatin1String("score-board-names"))  // the score-board count has its own test below
            declared << d.label;
    // The list comparison is sensitive to order, so the labels are sorted to make the order of
    // declaration in the rules irrelevant.
    declared.sort();
    EXPECT_EQ(declared, caseLabels(mayhemCases()));
}

// Covers the static helpers directly, without a harness: the neighbours of a field, and how the
// own field and the bonus list are read from settings.
TEST_F(MayhemModule, FirstRingAroundTheOwnField)
{
    struct Case {
        const char *own;
        QStringList ring;
    };
    // The ring runs row by row from the lower second letter up, and within a row from west to
    // east, leaving out the centre. The first letter wraps between A and R, so AO has RN and RO as
    // neighbours. The second letter does not wrap, and the edge rows A and R yield an empty ring
    // rather than a partial one. Lower case, an odd length, an empty text and letters beyond R
    // also give an empty list.
    const Case cases[] = {
        {"JO31", {"IN", "JN", "KN", "IO", "KO", "IP", "JP", "KP"}},
        {"AO", {"RN", "AN", "BN", "RO", "BO", "RP", "AP", "BP"}},
        {"RO", {"QN", "RN", "AN", "QO", "AO", "QP", "RP", "AP"}},
        {"JA", {}}, {"JR", {}}, {"jo31", {}}, {"JO3", {}}, {"", {}}, {"ZZ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Contest_Maidenhead_Mayhem::firstRing(QString::fromLatin1(c.own)), c.ring) << c.own;
    // The two grid settings name different fields on purpose of the check: KO can only come from
    // MyLocator, cut down to its first two letters. The lone bonus entry W1 is not accepted as a
    // station, so the list stays empty.
    const Settings s({{QStringLiteral("ExchangeToSend"), QStringLiteral("JO31ab")},
                      {QStringLiteral("MyLocator"), QStringLiteral("KO85SS")},
                      {QStringLiteral("BonusStation"), QStringLiteral("W1")}},
                     {});
    EXPECT_EQ(Contest_Maidenhead_Mayhem::ownGrid(s), QStringLiteral("KO"));
    EXPECT_TRUE(Contest_Maidenhead_Mayhem::bonusStations(s).isEmpty());
}

TEST_F(MayhemModule, ScoreBannersValidityAndCabrillo)
{
    ModuleHarness h(mayhemFactory(), kMayhemJo31);
    // The harness hands out the module by its base type, while this test calls the concrete class.
    // The assertion after the cast ends the test before a null pointer could be used.
    auto *m = dynamic_cast<Contest_Maidenhead_Mayhem *>(&h.module());
    ASSERT_NE(m, nullptr);
    // This record is built but not saved, so it stands for a QSO still being entered. It is
    // checked again after the saves below, when the same content has turned from a needed
    // multiplier into a dupe.
    C_QsoClass typed = h.record({.call = "W1AW", .rx = "FN31"});
    EXPECT_EQ(m->checkAfterNumRx(typed), Banner({QStringLiteral("*** Needed multiplier ***"), Colour::Green}));
    h.save(h.record({.call = "W1AW", .rx = "FN31", .tx = "JO31"}));
    h.save(h.record({.call = "DL1A", .band = "40m", .time = "10:01", .rx = "JO62", .tx = "JO31"}));
    EXPECT_EQ(m->checkAfterNumRx(typed), Banner{});
    EXPECT_EQ(m->checkForCallsign(typed), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // FN has not been worked on 30 m, so the field alone would look new there. The missing banner
    // shows that the band is ruled out before a multiplier is announced.
    C_QsoClass offBand = h.record({.call = "W1AW", .band = "30m", .rx = "FN31"});
    EXPECT_EQ(m->checkAfterNumRx(offBand), Banner{});
    // P 6 + 3, M 2, bonus 500.
    EXPECT_EQ(m->getClaimedScore(), 9 * 2 + 500);
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("(9 points x 2 multi) + 500 bonus"),
                                                QStringLiteral("= 518 total points")}));
    // The score board counts the fields of the list it is given.
    C_QsoList twenty;
    for (const C_QsoClass &q : h.rows())
        if (q.band == QLatin1String("20m"))
            twenty << q;
    EXPECT_EQ(m->sbMulti_1(twenty), 1);
    EXPECT_EQ(m->sbMulti_1(h.rows()), 2);
    // DL1A was saved on 40 m only and this record is on 20 m, so the grid is suggested from a QSO
    // on another band.
    EXPECT_EQ(m->getSuggestedRxNumber(h.record({.call = "DL1A"})), QStringLiteral("JO62"));
    EXPECT_EQ(m->nextNumberToSendFor(typed), QStringLiteral("JO31"));
    struct Case {
        const char *rx;
        bool valid;
    };
    // A grid counts with two or four characters in upper case. Six characters are refused even
    // though they start with a valid field, and ZZ fails because fields end at R.
    for (const Case &c : {Case{"FN", true}, Case{"FN31", true}, Case{"FN31AA", false}, Case{"fn", false}, Case{"F", false},
                          Case{"ZZ", false}}) {
        C_QsoClass q = h.record({.rx = c.rx});
        EXPECT_EQ(m->m1IsValidForQso(q), c.valid) << c.rx;
    }
    EXPECT_EQ(m->showAlertAfterStart(), std::nullopt);
    ModuleHarness noGrid(mayhemFactory(), {});
    EXPECT_TRUE(noGrid.module().showAlertAfterStart().has_value());

    // Only the first line is examined, the one for W1AW. The offsets are zero-based and pin the
    // columns of the sent grid, the call and the received grid. The sent grid comes from the tx
    // value given when the QSOs were saved, and the line carries no signal report.
    const QString line = m->makeCabrilloFromQsos(h.rows(), QStringLiteral("G4ABC")).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(line.indexOf(QStringLiteral("JO31")), 48);
    EXPECT_EQ(line.indexOf(QStringLiteral("W1AW")), 55);
    EXPECT_EQ(line.indexOf(QStringLiteral("FN31")), 73);
    EXPECT_FALSE(line.contains(QStringLiteral("599")));

    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The wait has to stand between starting the count and taking the snapshot, so that the table
    // read below is the finished one.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    // An assertion rather than an expectation, since the row indices used below reach up to 7 and
    // must exist. Row 7 sums both saved QSOs, while row 3 holds just the one on 20 m.
    ASSERT_EQ(table->size(), 9);
    EXPECT_EQ(table->at(0).at(0), QStringLiteral("160"));
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m"), qint64(1), qint64(0), qint64(0), qint64(1), qint64(0),
                                          qint64(0), qint64(1)}));
    EXPECT_EQ(table->at(7).at(0), QStringLiteral("All"));
    EXPECT_EQ(table->at(7).at(1), qint64(2));
}

TEST_F(MayhemModule, GarbageSettingsAndGridsScoreBasePointsAtMost)
{
    // None of these sets yields a usable own field or bonus station: digits and a question mark,
    // lower case, a six-letter text, and lists made only of commas or blanks.
    const MayhemSettings garbage[] = {
        {{QStringLiteral("ExchangeToSend"), QStringLiteral("12")}, {QStringLiteral("MyLocator"), QStringLiteral("?")}},
        {{QStringLiteral("ExchangeToSend"), QStringLiteral("jo31")}, {QStringLiteral("BonusStation"), QStringLiteral(",,,")}},
        {{QStringLiteral("ExchangeToSend"), QStringLiteral("JOJOJO")}, {QStringLiteral("BonusStation"), QStringLiteral("  ")}},
    };
    const char *grids[] = {"", "J", "jo", "##", "JO31AA", "JO31AAXX"};
    for (const MayhemSettings &s : garbage) {
        ModuleHarness h(mayhemFactory(), s);
        int minute = 0;
        // All six QSOs share call, band and mode, so a later one may be a dupe with 0 points,
        // which the bounds below admit. The postfix increment takes the old value, so the times
        // alternate starting with 10:00.
        for (const char *rx : grids)
            h.save(h.record({.call = "K1A", .band = "20m", .time = minute++ % 2 ? "10:01" : "10:00", .mode = "RTTY", .rx = rx}));
        for (const C_QsoClass &q : h.rows()) {
            EXPECT_GE(q.points1, 0) << q.numAllRx.toStdString();
            EXPECT_LE(q.points1, 3) << q.numAllRx.toStdString();  // digital base 1 × at most 3
            EXPECT_EQ(q.points2, 0) << q.numAllRx.toStdString();
        }
    }
}
