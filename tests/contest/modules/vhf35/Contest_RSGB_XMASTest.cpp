// RSGB Christmas Contest: distance points from the own locator, squares
// and countries credited per band, points × multipliers, the new-country
// banner while typing and the new-square banner that ignores the band.
// Distances by hand on the program's sphere; the figure stands on each row.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_RSGB_XMAS.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

const ModuleFactory kXmasFactory = vhfFactory<Contest_RSGB_XMAS>();
// IO91WM is where the distances start, whatever locator the sent text of a QSO names.
const VhfSettings kXmas = vhfStation("RSGB Christmas Contest", "IO91WM", "");

std::vector<ModuleCase> xmasCases()
{
    // The first case sums to 57 + 138 + 57 + 57 = 309 points. On 2 m it credits JO01, IO92, G and
    // DL, and on 70 cm JO01 and G again, which makes 6 multipliers. Squares and countries are
    // credited independently: DL1AA brings a new country from a square already worked, G4BB a new
    // square from a country already worked. In the last case G4BB moves up to row 0 and inherits
    // both credits.
    return {
        // IO91WM–JO01AA 56.8 km → 57, –IO92AA 137.9 km → 138. The sent text is not used.
        {.name = "points from the own locator; a square and a country once per band",
         .settings = kXmas,
         .steps = {{.q = {.call = "G3AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 JO62QM"}},
                   {.q = {.call = "G4BB", .band = "2m", .time = "10:01", .rx = "002 IO92AA", .tx = "002"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:02", .rx = "003 JO01AA", .tx = "003"}},
                   {.q = {.call = "G3AA", .band = "70cm", .time = "10:03", .rx = "001 JO01AA", .tx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 57, .m1 = "JO01", .m2 = "G"},
                             {.row = 1, .p1 = 138, .m1 = "IO92", .m2 = ""},
                             {.row = 2, .p1 = 57, .m1 = "", .m2 = "DL"},
                             {.row = 3, .p1 = 57, .m1 = "JO01", .m2 = "G"}},
                    .qsoPoints = 309,
                    .multipliers = 6}},
        {.name = "23 cm: no points, no square, no country; an unresolved call has no country",
         .settings = kXmas,
         .steps = {{.q = {.call = "G3AA", .band = "23cm", .rx = "001 JO01AA"}},
                   {.q = {.call = "ZZ9ZZ", .band = "2m", .time = "10:01", .rx = "001 JO01AA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = "", .m2 = ""}, {.row = 1, .p1 = 57, .m1 = "JO01", .m2 = ""}}}},
        {.name = "deleting a country's holder moves it to the earliest remaining QSO on the band",
         .settings = kXmas,
         .steps = {{.q = {.call = "G3AA", .band = "2m", .rx = "001 JO01AA"}},
                   {.q = {.call = "G4BB", .band = "2m", .time = "10:01", .rx = "002 JO01AB"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = "JO01", .m2 = "G"}}}},
    };
}

} // namespace

TEST(RsgbXmasModule, CasesHoldOnEveryRoad)
{
    // The direct run is followed by the twin from the net and two recounts, so the credits must
    // come out the same by each way.
    for (const ModuleCase &c : xmasCases())
        expectVhfCase(kXmasFactory, c);
}

TEST(RsgbXmasModule, BannersLinesAndTables)
{
    // The harness callback writes into this list by reference, so it has to be declared first and
    // destroyed last.
    QList<QVariant> posted;
    ModuleHarness h(kXmasFactory, kXmas, {}, [&](const QString &, const QVariant &object) { posted << object; });
    auto &m = dynamic_cast<Contest_RSGB_XMAS &>(h.module());
    C_QsoClass first = h.record({.call = "G3AA", .band = "2m"});
    // Call and band are enough for this banner. It must be checked before the save below, which
    // credits G on 2 m.
    EXPECT_EQ(m.checkForDxccWhileTyping(first), Banner({QStringLiteral("*** New country G ***"), Colour::Green}));
    h.save(h.record({.call = "G3AA", .band = "2m", .rx = "001 JO01AA"}));
    // A different call from the same country: the credit belongs to the country, so the banner
    // stays away on 2 m but returns on 70 cm.
    C_QsoClass again = h.record({.call = "G4BB", .band = "2m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(again), Banner{});
    C_QsoClass seventy = h.record({.call = "G4BB", .band = "70cm"});
    EXPECT_EQ(m.checkForDxccWhileTyping(seventy), Banner({QStringLiteral("*** New country G ***"), Colour::Green}));
    // G has no credit on 23 cm either, but the band warning takes the place of the new-country
    // banner.
    C_QsoClass far = h.record({.call = "G4BB", .band = "23cm"});
    EXPECT_EQ(m.checkForDxccWhileTyping(far), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // A call that resolves to no country gives no banner, rather than announcing an unknown one.
    C_QsoClass unknown = h.record({.call = "ZZ9ZZ", .band = "2m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(unknown), Banner{});

    // The square banner looks at the band's credits only, and at any band.
    struct AfterRx {
        const char *band, *rx;
        Banner banner;
    };
    const Banner newSquare{QStringLiteral("*** New square ***"), Colour::Green};
    // The log holds just G3AA in JO01 on 2 m at this point. JO01 is therefore known on 2 m but new
    // on 70 cm, where four characters are enough, and JO0 is too short to be judged. The 23 cm row
    // gets the green banner although a QSO there would credit no square.
    for (const AfterRx &r : std::vector<AfterRx>{{"2m", "002 JO01AB", Banner{}},
                                                {"2m", "002 IO92AA", newSquare},
                                                {"70cm", "002 JO01", newSquare},
                                                {"23cm", "002 JO01AA", newSquare},
                                                {"2m", "002 JO0", Banner{}}}) {
        C_QsoClass q = h.record({.call = "G4BB", .band = r.band, .rx = r.rx});
        EXPECT_EQ(m.checkAfterNumRx(q), r.banner) << r.band << " " << r.rx;
    }

    h.save(h.record({.call = "DL1AA", .band = "70cm", .time = "10:01", .rx = "001 IO92AA"}));
    // A dupe of the QSO before: the points stay at 57 + 138 = 195, and no multiplier is added.
    h.save(h.record({.call = "DL1AA", .band = "70cm", .time = "10:02", .rx = "002 IO92AA"}));
    // 57 + 138 points, squares JO01 and IO92, countries G and DL: 195 × 4.
    EXPECT_EQ(m.getScroreLines(), QStringList({"195 QSO points * 4 multipliers", "= 780 total points"}));
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DK1GR"})), QStringLiteral("JO40AA"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), QStringLiteral("IO92AA"));

    m.updateQsoStatsForAllQsos(h.rows(), 0);
    // The table is read after the wait, once the calculation started above has finished.
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[2], QVariantList({QStringLiteral("2m:"), 1LL, 1LL, 57LL, 0LL, 1LL}));
    // The points stay at 138 despite two QSOs on this band, because the second is a dupe. The last
    // figure, 2, matches the QSOs saved here, against 1 on 2 m.
    EXPECT_EQ(t[3], QVariantList({QStringLiteral("70cm:"), 1LL, 1LL, 138LL, 1LL, 2LL}));

    // The rows arrive through the callback as the last posted object, so they can be read only
    // after the wait.
    m.updateMultiStats(2, h.rows());
    m.waitForStatistics();
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const auto &r : *rows)
        entries << r.entry;
    // DL comes first although G was logged earlier, so the order is not that of the log.
    EXPECT_EQ(entries, QStringList({"DL:", "G:"}));
    EXPECT_EQ(m.getTableColumnsForMulti2(500).first().title, QStringLiteral("DXCC"));
}

TEST(RsgbXmasModule, EdiTotalsAreThePointsTimesSquaresAndCountries)
{
    ModuleHarness h(kXmasFactory, kXmas);
    Contests &m = h.module();
    h.save(h.record({.call = "G3AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 IO91WM"}));
    h.save(h.record({.call = "DL1AA", .band = "2m", .time = "10:01", .mode = "LSB", .rx = "001 IO92AA", .tx = "002 IO91WM"}));
    const QStringList header = m.getEdiHeader(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
    // value() returns an empty string for a missing line, so a short header is caught here rather
    // than as a puzzling mismatch.
    ASSERT_GE(header.size(), 38);
    // 57 + 138 = 195 points × (2 squares + 2 countries).
    EXPECT_EQ(header.value(28), QStringLiteral("CQSOP=195"));
    EXPECT_EQ(header.value(35), QStringLiteral("CToSc=780"));
    const QStringList records = m.getEdiQsos(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
    // LSB is written as mode 1. The two N fields mark the new square IO92 and the new country DL,
    // and the last field is empty because the QSO is no dupe.
    EXPECT_EQ(records.value(2), QStringLiteral("240305;1001;DL1AA;1;599;002;599;001;;IO92AA;138;;N;N;"));
    // Complements the fixed figures above: the totals are worked out again from the records and
    // the profile's score rule.
    expectEdiTotalsAgree(m, h.rows(), QStringLiteral("2m"), QStringLiteral("Contest_RSGB_XMAS"));
}
