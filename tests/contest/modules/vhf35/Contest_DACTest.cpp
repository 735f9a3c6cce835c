// Veron Dutch Activity Contest and the Global Mountain Activity Contest:
// distance points from the own locator (DAC weights them into p2 by band),
// squares of valid locators per band (a dupe brings one too), 500 points a
// square in the lines, the Grids column counting any 6-character text, the
// start alert, and the EDI records. Distances by hand on the program's
// sphere.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_DAC.h"
#include "contest/modules/vhf35/Contest_GMAC.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

// Checks two distance contests side by side, DAC with points weighted by band and GMAC on 2 m
// alone with plain points. Case tables cover points, dupes and squares as QSOs are saved, deleted
// or refused, each table run with its own factory. The other tests log a few QSOs in a
// ModuleHarness and compare score lines, statistics, column layouts and EDI text with sums that
// can be redone from the same two distances, 530 and 183. Squares add 500 points each only where a
// total is formed, so the points on the rows never contain them.
const ModuleFactory kDacFactory = vhfFactory<Contest_DAC>();
const ModuleFactory kGmacFactory = vhfFactory<Contest_GMAC>();
// The second argument is the own locator, from which the distances are measured. The third, the
// exchange, stays empty, and the module still offers JO31AB as the number to send.
const VhfSettings kDac = vhfStation("Veron Dutch Activity Contest", "JO31AB", "");
const VhfSettings kGmac = vhfStation("Global Mountain Activity Contest", "JO31AB", "");

// JO31AB–JO62QM 529.5 km → 530; –JO40AA 182.7 km → 183.
std::vector<ModuleCase> dacCases()
{
    // p1 is the rounded distance and p2 is p1 times the band's factor: 1 on 2 m and 70 cm, 4 on 6
    // cm (183 → 732), 5 on 3 cm (530 → 2650) and 6 on 1.25 cm (1 → 6). Equal locators count as 1,
    // not 0, so the factor still shows. In the delete case the rows move up: PA0AA's former dupe
    // becomes row 0 and scores its own 183, and JO62, held by the deleted QSO, passes to PA1BB.
    // JZ62QM is no locator because the field letters end at R.
    return {
        {.name = "the same call on the band in another mode is a dupe; on another band it scores",
         .settings = kDac,
         .steps = {{.q = {.call = "PA0AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "PA0AA", .band = "2m", .time = "10:01", .mode = "SSB", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "PA0AA", .band = "70cm", .time = "10:02", .rx = "JO62QM", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 530, .p2 = 530, .m1 = "JO62"},
                             {.row = 1, .p1 = 0, .p2 = 0, .dupe = true, .m1 = ""},
                             {.row = 2, .p1 = 530, .p2 = 530, .m1 = "JO62"}}}},
        {.name = "3 cm stores the distance in p1 and five times it in p2; equal locators give 1 × factor",
         .settings = kDac,
         .steps = {{.q = {.call = "PA0AA", .band = "3cm", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "PA1BB", .band = "1.25cm", .rx = "JO31AB", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 530, .p2 = 2650}, {.row = 1, .p1 = 1, .p2 = 6}}},
         .decision = "valid-locators"},
        {.name = "deleting the first QSO of a call gives the next both its points; the square moves with it",
         .settings = kDac,
         .steps = {{.q = {.call = "PA0AA", .band = "6cm", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "PA0AA", .band = "6cm", .time = "10:01", .rx = "JO40AA", .tx = "JO31AB"}},
                   {.q = {.call = "PA1BB", .band = "6cm", .time = "10:02", .rx = "JO62AB", .tx = "JO31AB"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 183, .p2 = 732, .dupe = false, .m1 = "JO40"},
                             {.row = 1, .m1 = "JO62"}}}},
        {.name = "10 m is refused: no points, no square",
         .settings = kDac,
         .steps = {{.road = Road::Type, .q = {.call = "PA0AA", .band = "10m", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "PA0AA", .band = "10m", .rx = "JO62QM", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0, .m1 = "", .pm1 = ""}},
                    .banners = {{.step = 0, .text = "*** Band is not allowed ***", .colour = Colour::Red}}}},
        {.name = "a dupe brings a new square; a 6-character text that is no locator brings none",
         .settings = kDac,
         .steps = {{.q = {.call = "PA0AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "PA0AA", .band = "2m", .time = "10:01", .rx = "JO40AA", .tx = "JO31AB"}},
                   {.q = {.call = "PA1BB", .band = "2m", .time = "10:02", .rx = "JZ62QM", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = "JO40"}, {.row = 2, .p1 = 0, .m1 = "", .pm1 = ""}}},
         .decision = "valid-locators"},
    };
}

// GMAC does not weight, so p2 stays 0 even beside 530 points in p1. In the first case the typed
// step logs nothing: row 0 is the refused 70 cm QSO, kept in the log without points, and it does
// not turn the same call on 2 m into a dupe.
std::vector<ModuleCase> gmacCases()
{
    return {
        {.name = "2 m only: 70 cm is refused with no points and no square",
         .settings = kGmac,
         .steps = {{.road = Road::Type, .q = {.call = "HB9AA", .band = "70cm", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "HB9AA", .band = "70cm", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "HB9AA", .band = "2m", .time = "10:01", .rx = "JO62QM", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = ""}, {.row = 1, .p1 = 530, .p2 = 0, .m1 = "JO62"}},
                    .banners = {{.step = 0, .text = "*** Band is not allowed ***", .colour = Colour::Red}}}},
        {.name = "a second QSO with the call on 2 m is a dupe whatever its mode",
         .settings = kGmac,
         .steps = {{.q = {.call = "HB9AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "HB9AA", .band = "2m", .time = "10:01", .mode = "FM", .rx = "JO62QM", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .p2 = 0, .dupe = true}}}},
    };
}

} // namespace

// Each table needs its own factory, since the same QSO gives different p2 values in the two
// modules.
TEST(DacModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : dacCases())
        expectVhfCase(kDacFactory, c);
    for (const ModuleCase &c : gmacCases())
        expectVhfCase(kGmacFactory, c);
}

TEST(DacModule, LinesStatisticsTableAndAlert)
{
    ModuleHarness h(kDacFactory, kDac);
    auto &m = dynamic_cast<Contest_DAC &>(h.module());
    EXPECT_EQ(m.contestName(), QStringLiteral("DAC"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("DAC"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_GMAC_Autosave"));
    // Neither operation is offered: the sent locator cannot be set through the module, and the
    // grids table is not used for suggestions, which the DK1GR check below confirms.
    EXPECT_FALSE(m.implements(Op::NumberToSend));
    EXPECT_FALSE(m.implements(Op::UseCheatDb));
    EXPECT_EQ(m.showAlertAfterStart(),
              Alert({QStringLiteral("Attention:"),
                     QStringLiteral("This contest template doesn't support the exchange of serial numbers!")}));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("JO31AB"));
    // An empty log still gives both lines, with zeros in place of the sums.
    EXPECT_EQ(m.getScroreLines(), QStringList({"0 QSO points + 0 grids", "= 0 total points"}));
    h.save(h.record({.call = "PA0AA", .band = "3cm", .rx = "JO62QM", .tx = "JO31AB"}));
    h.save(h.record({.call = "PA1BB", .band = "3cm", .time = "10:01", .rx = "JO40AA", .tx = "JO31AB"}));
    h.save(h.record({.call = "PA2CC", .band = "3cm", .time = "10:02", .rx = "JZ62QM", .tx = "JO31AB"}));
    // JO40 again, but on another band, so it is a third square. Three squares at 500 add 1500 to
    // the 3748 weighted points, which gives 5248; JZ62QM adds neither points nor a square.
    h.save(h.record({.call = "PA3DD", .band = "2m", .time = "10:03", .rx = "JO40AA", .tx = "JO31AB"}));
    // (530 + 183) × 5 + 183 weighted points, squares JO62 and JO40 on 3 cm and JO40 on 2 m.
    EXPECT_EQ(m.getScroreLines(), QStringList({"3748 QSO points + 3 grids", "= 5,248 total points"}));
    // The score stands in the lines alone: both totals answer 0.
    EXPECT_EQ(m.getQsoPoints(), 0);
    EXPECT_EQ(m.getMultipliers(), 0);
    // PA0AA was logged on 3 cm and is asked for on 2 m: the suggestion goes by the call, whatever
    // the band.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "PA0AA", .band = "2m"})), QStringLiteral("JO62QM"));
    // The DARC module answers JO40AA for DK1GR after this switch; here the switch changes nothing,
    // and a call that is not in the log gets no suggestion.
    m.setUseCheatDb(true);
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DK1GR", .band = "2m"})).has_value());

    // A filter keeping PA1BB alone: QSOs and Total follow it, Grids, ODX and Points are the log's.
    m.updateQsoStatsForAllQsos(h.rows().mid(1, 1), 0);
    // The table is read only after the wait, because the update may still be counting when it
    // returns.
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    // 3 cm stands at index 8. Its points are 2650 + 915 + 0 = 3565, and its ODX of 530 belongs to
    // PA0AA, a QSO the filter leaves out.
    ASSERT_EQ(t.size(), 10);
    // JZ62 is no square, yet its text counts among the grids.
    EXPECT_EQ(t[8], QVariantList({QStringLiteral("3cm:"), 3LL, 1LL, 1LL, 530LL, 3565LL}));
    // Title and width are joined so that one comparison fixes the order, the text and the width of
    // every column.
    QStringList titles;
    for (const TableColumn &c : m.getTableColumnsForStats(0))
        titles << c.title + u'/' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band/55", "Grids/45", "QSOs/45", "Total/45", "ODX/53", "Points/58"}));
    // Every column W/11, the 4 m one too.
    for (const TableColumn &c : m.getTableColumnsForMulti1(1100))
        EXPECT_EQ(c.width, 100) << c.identifier.toStdString();
    EXPECT_EQ(m.getTableColumnsForMulti1(1100).size(), 11);
}

// The points go into the sum unweighted: 530 + 183 = 713, and two squares at 500 make 1713. With a
// single band the statistics have one row, and the square table has two columns that share the
// width, 400 / 2 = 200.
TEST(DacModule, GmacLinesAndNoStartAlertBesideTheLocatorWarning)
{
    ModuleHarness h(kGmacFactory, kGmac);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("GMAC"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("FM")), QStringLiteral("GMAC"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_GMAC_Autosave"));
    EXPECT_FALSE(m.showAlertAfterStart().has_value());
    h.save(h.record({.call = "HB9AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}));
    h.save(h.record({.call = "HB9BB", .band = "2m", .time = "10:01", .rx = "JO40AA", .tx = "JO31AB"}));
    EXPECT_EQ(m.getScroreLines(), QStringList({"713 QSO points + 2 grids", "= 1,713 total points"}));
    EXPECT_EQ(m.getQsoPoints(), 0);
    EXPECT_EQ(m.getMultipliers(), 0);
    EXPECT_EQ(m.arrayStatistic()->size(), 1);
    const QList<TableColumn> columns = m.getTableColumnsForMulti1(400);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[1].identifier, QStringLiteral("m2"));
    EXPECT_EQ(columns[1].width, 200);
}

// Each contest has its own block, so the first harness is gone before the second is built. Header
// lines are addressed by position, which makes an added or moved line fail here.
TEST(DacModule, EdiRecordsOfBoth)
{
    {
        ModuleHarness h(kDacFactory, kDac);
        Contests &m = h.module();
        h.save(h.record({.call = "PA0AA", .band = "6cm", .rx = "JO62QM", .tx = "JO31AB"}));
        h.save(h.record({.call = "PA0AA", .band = "6cm", .time = "10:01", .rx = "JO40AA", .tx = "JO31AB"}));
        const QStringList header = m.getEdiHeader(h.rows(), QStringLiteral("6cm")).split(QStringLiteral("\r\n"));
        // value() answers an empty string beyond the end of the list, so a header that is too
        // short is stopped here with a clear message.
        ASSERT_GE(header.size(), 38);
        EXPECT_EQ(header.value(1), QStringLiteral("TName=DAC"));
        // The header sums the plain points and weighs them by the band (530 × 4); the records
        // carry the weighted ones. Squares JO62 and the dupe's JO40.
        EXPECT_EQ(header.mid(27, 2), QStringList({"CQSOs=1;4", "CQSOP=530"}));
        // Two squares, 500 points for each.
        EXPECT_EQ(header.value(29), QStringLiteral("CWWLs=2;500;1"));
        // 530 × 4 + 2 × 500 = 3120. The dupe adds no distance points, but its new square brings
        // 500.
        EXPECT_EQ(header.value(35), QStringLiteral("CToSc=3120"));
        const QStringList records = m.getEdiQsos(h.rows(), QStringLiteral("6cm")).split(QStringLiteral("\r\n"));
        // The QSO records start at index 1. The first carries 530 × 4 = 2120; the dupe is not left
        // out but listed with 0 points and a closing D.
        EXPECT_EQ(records.value(1), QStringLiteral("240305;1000;PA0AA;2;599;001;599;001;;JO62QM;2120;;;;"));
        EXPECT_EQ(records.value(2), QStringLiteral("240305;1001;PA0AA;2;599;001;599;001;;JO40AA;0;;;;D"));
    }
    {
        ModuleHarness h(kGmacFactory, kGmac);
        Contests &m = h.module();
        h.save(h.record({.call = "HB9AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}));
        const QStringList header = m.getEdiHeader(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
        ASSERT_GE(header.size(), 38);
        EXPECT_EQ(header.value(1), QStringLiteral("TName=GMAC"));
        // With no weighting on 2 m this is 530 + 500 = 1030, and the record below carries the
        // plain 530.
        EXPECT_EQ(header.value(35), QStringLiteral("CToSc=1030"));
        const QStringList records = m.getEdiQsos(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
        // No serials: the number fields are "000".
        EXPECT_EQ(records.value(1), QStringLiteral("240305;1000;HB9AA;2;599;000;599;000;;JO62QM;530;;;;"));
        expectEdiTotalsAgree(m, h.rows(), QStringLiteral("2m"), QStringLiteral("Contest_GMAC"));
    }
}
