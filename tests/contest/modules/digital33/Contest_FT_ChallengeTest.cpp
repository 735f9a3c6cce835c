// FT Challenge: FT4/FT8 on 80 to 10 m, squares completed from the
// looked-up locator or "ZZ00", 1 point for an FT QSO plus 1 for every full
// 3000 km in any mode, the grid field once per band among FT QSOs. From
// JO31 on the contest sphere (111.2 km per degree, a square at the centre
// of its sub-square "MM"): HN50 2998.4 km, HM68 3000.5 km, AQ24 5999.4 km,
// AQ34 6000.2 km — worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_FT_Challenge.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital33/GridSquareFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The tests cover four stages of a square's life: how it is completed on the way into the log, how
// it is rated, what the operator is told while typing, and what statistics and Cabrillo make of
// it.
class FtChallengeModule : public ::testing::Test {
protected:
    // Set before each test body and so before any harness exists; the Cabrillo time at the end is
    // compared to the minute.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory ftChallengeFactory() { return digitalFactory<Contest_FT_Challenge>(); }

// The own square all distances in the cases start from. Cases about a missing or faulty own square
// bring their own settings instead.
const DigitalSettings kFtChallengeJo31{{QStringLiteral("MyLocator"), QStringLiteral("JO31")}};

// Distances depend on the squares alone, so the calls are arbitrary and need not fit their
// squares. Rows count saved QSOs and banners count steps: after a leading Road::Type step, step 1
// is row 0.
std::vector<ModuleCase> ftChallengeCases()
{
    const QString none;
    // Points are 1 for FT plus the whole number of 3000 km steps. HN50 at 2998.4 km gives 1 + 0,
    // HM68 at 3000.5 km gives 1 + 1, AQ24 at 5999.4 km still 1 + 1, AQ34 at 6000.2 km 1 + 2. The
    // pairs lie about 2 km apart around each limit, so a small change in the distance formula or
    // in the point taken inside a square shows up here.
    return {
        {.name = "an FT point plus one for every full 3000 km; the field once per band",
         .settings = kFtChallengeJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "HN50"}},
                   {.q = {.call = "W1BB", .time = "10:01", .mode = "FT8", .rx = "HM68"}},
                   {.q = {.call = "W1CC", .time = "10:02", .mode = "FT4", .rx = "HN51"}},
                   {.q = {.call = "W1DD", .band = "40m", .time = "10:03", .mode = "FT4", .rx = "HN50"}},
                   {.q = {.call = "VK1AA", .time = "10:04", .mode = "FT8", .rx = "AQ24"}},
                   {.q = {.call = "VK1BB", .time = "10:05", .mode = "FT8", .rx = "AQ34"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("HN")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("HM")},
                             {.row = 2, .m1 = none, .pm1 = QStringLiteral("HN")},
                             {.row = 3, .p1 = 1, .m1 = QStringLiteral("HN")},
                             {.row = 4, .p1 = 2, .m1 = QStringLiteral("AQ")},
                             {.row = 5, .p1 = 3, .m1 = none}},
                    .multipliers = 4}},
        {.name = "no square and no locator: \"ZZ00\", the base point, no field; repeated on the band it is a dupe",
         .settings = kFtChallengeJo31,
         .steps = {{.road = Road::Type, .q = {.call = "W1AA", .mode = "FT8", .rx = "ZZ00"}},
                   {.q = {.call = "W1AA", .mode = "FT8"}},
                   {.q = {.call = "W1AA", .time = "10:01", .mode = "FT8"}},
                   {.q = {.call = "W1BB", .time = "10:02", .mode = "FT8", .rx = "ZZ00"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = none}},
                    .qsoPoints = 2,
                    .multipliers = 0},
         .decision = "no-square-rated-like-any"},
        {.name = "an empty square is taken from the looked-up locator",
         .settings = kFtChallengeJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .locator = "HM68AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("HM")}}}},
        {.name = "CW on a contest band earns the distance bonus alone, has no field and repeats no FT QSO",
         .settings = kFtChallengeJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "HM68"}},
                   {.q = {.call = "W1AA", .time = "10:01", .mode = "CW", .rx = "HM68"}},
                   {.q = {.call = "W1BB", .time = "10:02", .mode = "CW", .rx = "HN50"}}},
         .expect = {.rows = {{.row = 1, .p1 = 1, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 3}},
        {.name = "FT8 on 30 m is refused, scores nothing and has no field",
         .settings = kFtChallengeJo31,
         .steps = {{.road = Road::Type, .q = {.call = "W1AA", .band = "30m", .mode = "FT8"}},
                   {.road = Road::Type, .q = {.call = "W1AA", .mode = "RTTY"}},
                   {.q = {.call = "W1AA", .band = "30m", .mode = "FT8", .rx = "HM68"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** FT4 or FT8 only ***"), .colour = Colour::Red}}}},
        {.name = "FT4 after FT8 with the call on the band is a dupe",
         .settings = kFtChallengeJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "HM68"}},
                   {.q = {.call = "W1AA", .time = "10:01", .mode = "FT4", .rx = "HM68"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none}}, .qsoPoints = 2}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "an FT4 dupe sending another field brings that field",
         .settings = kFtChallengeJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "HM68"}},
                   {.q = {.call = "W1AA", .time = "10:01", .mode = "FT4", .rx = "FN42"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("HM")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("FN")}},
                    .multipliers = 2}},
        {.name = "an edit re-rates only the FT QSOs of the call: a later CW QSO keeps its bonus",
         .settings = kFtChallengeJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "HM68"}},
                   {.q = {.call = "W1AA", .time = "10:01", .mode = "CW", .rx = "HM68"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.rstRx = QStringLiteral("+10"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("HM")}, {.row = 1, .p1 = 1, .dupe = false}}},
         .decision = "one-key-on-every-road"},
        {.name = "a square that is no locator gives the base point only",
         .settings = kFtChallengeJo31,
         .steps = {{.q = {.call = "W1AA", .mode = "FT8", .rx = "hm68"}},
                   {.q = {.call = "W1BB", .time = "10:01", .mode = "FT8", .rx = "SS00"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}}}},
        {.name = "without an own square nothing is measured",
         .settings = {},
         .steps = {{.q = {.call = "VK1BB", .mode = "FT8", .rx = "AQ34"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}},
         .decision = "valid-locators-only"},
        {.name = "an own locator that is not valid measures nothing, though its first 4 characters are sent",
         .settings = {{QStringLiteral("MyLocator"), QStringLiteral("JO31A")}},
         .steps = {{.q = {.call = "VK1BB", .mode = "FT8", .rx = "AQ34"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}},
         .decision = "valid-locators-only"},
    };
}

} // namespace

TEST_F(FtChallengeModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(ftChallengeFactory(), ftChallengeCases());
    // Unlike an equality test, this checks one direction: each label used by a case must be
    // declared by the module, but a declared label without a case goes unnoticed.
    const QStringList declared = digitalDeclaredLabels<Contest_FT_Challenge>();
    for (const QString &label : caseLabels(ftChallengeCases()))
        EXPECT_TRUE(declared.contains(label)) << label.toStdString();
}

// Each row is entered by saving, from the network and by import, and all three must store the same
// squares and the same field. A completion done in one entry path alone would fail on the others.
TEST_F(FtChallengeModule, SquaresAreCompletedTheSameOnEveryRoad)
{
    // The QSO as it comes in, then the received square, sent square and credited field expected in
    // the log.
    struct CompletionRow {
        HQ q;
        const char *rx;
        const char *tx;
        const char *m1;
    };
    // A missing square and the incomplete "HM" are both replaced by the first four characters of
    // the locator, HM68. With no locator the received square becomes ZZ00 and no field is
    // credited. The incomplete sent "JO3" becomes the own JO31, but the complete "JO32" stays,
    // although it differs from the own square.
    const CompletionRow rows[] = {
        {{.call = "W1AA", .mode = "FT8", .locator = "HM68AB"}, "HM68", "JO31", "HM"},
        {{.call = "W1AA", .mode = "FT8", .rx = "HM", .locator = "HM68AB"}, "HM68", "JO31", "HM"},
        {{.call = "W1AA", .mode = "FT8", .tx = "JO3"}, "ZZ00", "JO31", ""},
        {{.call = "W1AA", .mode = "FT8", .rx = "HN50", .tx = "JO32"}, "HN50", "JO32", "HN"},
    };
    for (const CompletionRow &row : rows) {
        for (Road road : {Road::Save, Road::Net, Road::Import}) {
            // A new harness for each of the 12 combinations: every row uses W1AA on the same band,
            // so in a shared log the later ones would be dupes and their fields already held. The
            // own locator has six characters here, to show that four are sent.
            ModuleHarness h(ftChallengeFactory(), {{QStringLiteral("MyLocator"), QStringLiteral("JO31AB")}});
            h.run({.road = road, .q = row.q});
            // ASSERT rather than EXPECT, because first() below needs a list that is not empty.
            ASSERT_EQ(h.rows().size(), 1);
            const C_QsoClass stored = h.rows().first();
            EXPECT_EQ(stored.numAllRx, QString::fromLatin1(row.rx)) << row.rx << " road " << int(road);
            EXPECT_EQ(stored.num1Tx, QString::fromLatin1(row.tx)) << row.rx << " road " << int(road);
            // The empty string in the table matches a field that is null as well as one that is
            // empty.
            EXPECT_EQ(stored.m1, QString::fromLatin1(row.m1)) << row.rx << " road " << int(road);
        }
    }
}

TEST_F(FtChallengeModule, BannersValidityAndBoard)
{
    ModuleHarness h(ftChallengeFactory(), kFtChallengeJo31);
    Contests &m = h.module();
    // ZZ00 is accepted as a fixed exception, not as a pattern: ZZ99 is refused, since Maidenhead
    // field letters end at R. Otherwise exactly four characters in capitals are needed, so "HM6"
    // and "HM68A" fail on length and "hm68" on case.
    expectSquareValidity(h, {.call = "W1AA", .mode = "FT8"},
                         {{"ZZ00", true}, {"HM68", true}, {"hm68", false}, {"HM6", false}, {"HM68A", false},
                          {"", false}, {"ZZ99", false}});
    // "JO31A" still sends JO31, yet it is flagged, unlike the four- and six-character forms. This
    // is the other side of the case above in which the same locator measures no distance.
    expectSentSquares(ftChallengeFactory(), QStringLiteral("MyLocator"),
                      {{"JO31", "JO31", false}, {"JO31AB", "JO31", false}, {"JO31A", "JO31", true}, {"", "", true}});

    // This record is not saved itself; it is asked about again after an equal QSO enters the log,
    // so the change in the answers comes from the log.
    C_QsoClass typed = h.record({.call = "W1AA", .mode = "FT8", .rx = "HM68"});
    EXPECT_EQ(m.checkAfterNumRx(typed)->text, QStringLiteral("*** Needed multiplier ***"));
    C_QsoClass zz = h.record({.call = "W1AA", .mode = "FT8", .rx = "ZZ00"});
    // ZZ00 gives no hint object at all, while a field already held gives, further down, a hint
    // with empty text. Callers can tell the two apart.
    EXPECT_FALSE(m.checkAfterNumRx(zz).has_value());
    h.save(h.record({.call = "W1AA", .mode = "FT8", .rx = "HM68"}));
    // A second field on a second band, so that the multiplier count below differs between the
    // whole log and a part of it.
    h.save(h.record({.call = "W1BB", .band = "40m", .time = "10:01", .mode = "FT4", .rx = "HN50"}));
    EXPECT_EQ(m.checkAfterNumRx(typed)->text, QString());
    // W1AA was saved on this band in an FT mode, so the typed FT8 QSO is a dupe. The CW record for
    // the same call is still needed, because CW does not share the key of FT4 and FT8.
    EXPECT_EQ(m.checkForCallsign(typed)->text, QStringLiteral("*** DUPE station ***"));
    C_QsoClass cw = h.record({.call = "W1AA", .mode = "CW"});
    EXPECT_EQ(m.checkForCallsign(cw)->text, QStringLiteral("*** Needed station ***"));
    // The suggestion is not tied to the mode: the square comes from the FT8 QSO although the new
    // one is CW.
    EXPECT_EQ(m.getSuggestedRxNumber(cw), QStringLiteral("HM68"));

    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("FT8")), QStringLiteral("FT-CHALLENGE"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("gridsquare"));
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
    const C_QsoList all = h.rows();
    // HM on 20 m and HN on 40 m make 2; without the first row, HN alone remains.
    EXPECT_EQ(m.sbMulti_1(all), 2);
    EXPECT_EQ(m.sbMulti_1(all.mid(1)), 1);  // the list it is given, not the log
    EXPECT_EQ(m.sbMulti_2(all), 0);
    EXPECT_EQ(m.cab_Category_Mode(), QStringList{QStringLiteral("DIGI")});
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("FT4")), QStringLiteral("FT-CHALLENGE"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_Maidenhead_Meyhem_Autosave"));
}

TEST_F(FtChallengeModule, StatisticsGridTableAndCabrillo)
{
    // The mutex and the list are declared before the harness. Locals are destroyed in reverse
    // order, so both outlive the module whose callback refers to them.
    std::mutex lock;
    QList<QVariant> posted;
    ModuleHarness h(ftChallengeFactory(), kFtChallengeJo31, {}, [&](const QString &, const QVariant &object) {
        // A post may come from another thread while statistics are being computed, so appending
        // takes the lock. The list is read without it further down, after waitForStatistics() has
        // returned.
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_FT_Challenge *>(&h.module());
    ASSERT_NE(m, nullptr);
    // On 80 m an FT8 QSO, its FT4 dupe and a CW QSO; on 20 m two FT8 QSOs with different fields.
    // The next steps need this order, since the first three rows are exactly the 80 m ones.
    h.save(h.record({.call = "W1AA", .band = "80m", .mode = "FT8", .rx = "HM68"}));
    h.save(h.record({.call = "W1AA", .band = "80m", .time = "10:01", .mode = "FT4", .rx = "HM68"}));
    h.save(h.record({.call = "W1BB", .band = "80m", .time = "10:02", .mode = "CW", .rx = "HN50"}));
    h.save(h.record({.call = "W1CC", .band = "20m", .time = "10:03", .mode = "FT8", .rx = "HM68"}));
    h.save(h.record({.call = "W1DD", .band = "20m", .time = "10:04", .mode = "FT8", .rx = "FN42"}));
    // The statistics get the three 80 m rows and the field table gets the whole log. Giving them
    // different lists shows which numbers come from the list and which from the log.
    m->updateQsoStatsForAllQsos(h.rows().mid(0, 3), 6);
    m->updateMulti1Stats(h.rows());
    // Both updates must have finished before the snapshot and the posted objects are looked at.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 8);
    // Field, QSOs, dupes, total: HM once, one FT QSO, one dupe, 2 together. Three rows were passed
    // in, so the CW QSO is counted in none of the columns.
    EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("80m"), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(t->at(6).at(0), QStringLiteral("All"));
    EXPECT_EQ(t->at(6).at(1), qint64(2));  // HM and FN in the whole log, though the list has one band
    // The field column of the sum row is 0 here; the number of fields stands in the "All" row
    // above.
    EXPECT_EQ(t->at(7), QVariantList({QStringLiteral("Sum"), qint64(0), qint64(1), qint64(1), qint64(2)}));
    // Two posts for two updates. The size is asserted because the second one is taken by index,
    // and it is the table by band: on 20 m FN and HM once each.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(digitalTableEntries(posted[1], QStringLiteral("m20")), QStringList({"FN:1", "HM:1"}));
    EXPECT_EQ(m->getTableColumnsForMulti1(600).size(), 6);

    // Not saved, as the Cabrillo line is made from the list passed in. Both reports are set by
    // hand to show that signed FT reports go out unchanged, with FT8 written as DG and the
    // frequency without decimals.
    C_QsoClass q = h.record({.call = "DL1ABC", .mode = "FT8", .rx = "JO40", .tx = "JO31"});
    q.qrg = 14074.0;
    q.rstTx = QStringLiteral("-10");
    q.rstRx = QStringLiteral("+05");
    //               0         1         2         3         4         5         6         7
    //               01234567890123456789012345678901234567890123456789012345678901234567890123456789
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DK1XX")).toStdString(),
              "QSO: 14074 DG 2024-03-05 1000 DK1XX         -10 JO31   DL1ABC        +05 JO40\r\n");
}
