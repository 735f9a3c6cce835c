// Nordic Activity Contest and its Tuesday open twin: distance points from
// the sent locator, a square per band from any 6-character locator (a dupe
// brings it too), the band score in the statistics alone, the grid hint
// from four characters, and the EDI header by the square-credit rule with
// the country filter. Distances by hand on the program's sphere.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_NAC.h"
#include "contest/modules/vhf35/Contest_Nac_Open_Tuesday.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

// The two contests are separate classes, and a factory must be paired with the settings of its own
// contest, kNac or kNacOpen.
const ModuleFactory kNacFactory = vhfFactory<Contest_NAC>();
const ModuleFactory kNacOpenFactory = vhfFactory<Contest_Nac_Open_Tuesday>();
// No exchange is given, so the fixture's defaults apply. The number to send then comes out as
// JO31AB.
const VhfSettings kNac = vhfStation("Nordic Activity Contest");
const VhfSettings kNacOpen = vhfStation("NAC open Tuesday");

// JO31AB–JO62QM 529.5 km → 530; –JO40AA 182.7 km → 183; –JO31AC 4.6 km → 5.
std::vector<ModuleCase> nacCases(const VhfSettings &station)
{
    // Points and squares follow separate rules. A received locator of six characters is enough for
    // the square, so SM2CC brings JO62 although its broken sent locator leaves no distance to
    // score. In the delete case JO62 passes to SM1BB, the next QSO that has it. In the recount
    // case the later row gets JO62 because its time is earlier. The zero totals in the first case
    // are meant: rows score 530, but the module's overall sums stay at 0.
    return {
        {.name = "the same call on the band in another mode is a dupe; on another band it scores",
         .settings = station,
         .steps = {{.q = {.call = "SM0AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "SM0AA", .band = "2m", .time = "10:01", .mode = "SSB", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "SM0AA", .band = "70cm", .time = "10:02", .rx = "JO62QM", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 530, .dupe = false, .m1 = "JO62"},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = ""},
                             {.row = 2, .p1 = 530, .dupe = false, .m1 = "JO62"}},
                    .qsoPoints = 0, .multipliers = 0}},
        {.name = "equal locators give 1 point",
         .settings = station,
         .steps = {{.q = {.call = "SM0AA", .band = "2m", .rx = "JO31AB", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "JO31"}}},
         .decision = "valid-locators"},
        {.name = "a dupe brings a square not yet credited on its band, with no points",
         .settings = station,
         .steps = {{.q = {.call = "SM0AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "SM0AA", .band = "2m", .time = "10:01", .rx = "JO40AA", .tx = "JO31AB"}}},
         .expect = {.rows = {{.row = 0, .m1 = "JO62"}, {.row = 1, .p1 = 0, .dupe = true, .m1 = "JO40"}}}},
        {.name = "4 characters: no points, no square; 7 characters and a broken sent locator neither",
         .settings = station,
         .steps = {{.q = {.call = "SM0AA", .band = "2m", .rx = "JO62", .tx = "JO31AB"}},
                   {.q = {.call = "SM1BB", .band = "2m", .time = "10:01", .rx = "JO62QMA", .tx = "JO31AB"}},
                   {.q = {.call = "SM2CC", .band = "2m", .time = "10:02", .rx = "JO62QM", .tx = "31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = ""}, {.row = 1, .p1 = 0, .pm1 = ""},
                             {.row = 2, .p1 = 0, .m1 = "JO62"}}},
         .decision = "valid-locators"},
        {.name = "deleting the first QSO of a call makes the next score; deleting a holder moves the square",
         .settings = station,
         .steps = {{.q = {.call = "SM0AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.q = {.call = "SM0AA", .band = "2m", .time = "10:01", .rx = "JO40AA", .tx = "JO31AB"}},
                   {.q = {.call = "SM1BB", .band = "2m", .time = "10:02", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 183, .dupe = false, .m1 = "JO40"},
                             {.row = 1, .p1 = 530, .dupe = false, .m1 = "JO62"}}}},
        {.name = "the recount credits each square to its earliest QSO on each band",
         .settings = station,
         .steps = {{.q = {.call = "SM1BB", .band = "6m", .time = "10:05", .rx = "JO62QM", .tx = "JO31AB"}},
                   {.road = Road::Import, .q = {.call = "SM0AA", .band = "6m", .rx = "JO62AB", .tx = "JO31AB"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = ""}, {.row = 1, .m1 = "JO62"}}}},
    };
}

} // namespace

// Both contests must pass the same table, so a rule changed in one of them alone fails here. The
// 10 m cases stand outside the table because there the two differ.
TEST(NacModule, CasesHoldOnEveryRoadForBothNames)
{
    for (const ModuleCase &c : nacCases(kNac))
        expectVhfCase(kNacFactory, c);
    for (const ModuleCase &c : nacCases(kNacOpen))
        expectVhfCase(kNacOpenFactory, c);
    // 10 m belongs to the Thursday contest only.
    const ModuleCase tenMetres{.name = "10 m scores and credits in the Nordic Activity Contest",
                               .settings = kNac,
                               .steps = {{.q = {.call = "SM0AA", .band = "10m", .rx = "JO62QM", .tx = "JO31AB"}}},
                               .expect = {.rows = {{.row = 0, .p1 = 530, .m1 = "JO62"}}}};
    // 10 m is an ordinary band here, with the full 530 points and the square.
    expectVhfCase(kNacFactory, tenMetres);
    const ModuleCase tenOpen{.name = "10 m is no band of the open contest",
                             .settings = kNacOpen,
                             .steps = {{.q = {.call = "SM0AA", .band = "10m", .rx = "JO62QM", .tx = "JO31AB"}}},
                             .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = "", .pm1 = ""}}}};
    // The same QSO as above earns nothing on 10 m in the open contest: no points, and neither a
    // credited nor a possible square.
    expectVhfCase(kNacOpenFactory, tenOpen);
}

TEST(NacModule, IdentityBannersAndSuggestions)
{
    // The row counts differ by one, 11 against 10, as do the column counts, in line with 10 m
    // being a band of just one of the contests.
    const struct {
        const ModuleFactory *factory;
        const VhfSettings *station;
        const char *name;
        int rows;
        int columns;
    } twins[] = {{&kNacFactory, &kNac, "NAC", 11, 11}, {&kNacOpenFactory, &kNacOpen, "NAC-Open", 10, 10}};
    for (const auto &t : twins) {
        SCOPED_TRACE(t.name);
        ModuleHarness h(*t.factory, *t.station);
        Contests &m = h.module();
        EXPECT_EQ(m.contestName(), QString::fromLatin1(t.name));
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QString::fromLatin1(t.name));
        // Both contests use the same autosave table name, unlike the contest and ADIF names, which
        // differ.
        EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_NAC_Autosave"));
        EXPECT_EQ(int(m.arrayStatistic()->size()), t.rows);
        // 4 m has a statistics row but no column.
        EXPECT_EQ(int(m.getTableColumnsForMulti1(1200).size()), t.columns);
        // Even the score lines carry no total; both entries are empty strings.
        EXPECT_EQ(m.getScroreLines(), QStringList({"", ""}));
        EXPECT_FALSE(m.canExportCabrillo());
        // The exchange is the bare locator, without a serial in front.
        EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("JO31AB"));
    }

    ModuleHarness h(kNacFactory, kNac);
    auto &m = dynamic_cast<Contest_NAC &>(h.module());
    // This QSO is what the checks below rest on: it makes JO62 a worked square on 2 m and SM0AA a
    // known call.
    h.save(h.record({.call = "SM0AA", .band = "2m", .rx = "JO62QM", .tx = "JO31AB"}));
    // JO40 is new on 2 m and four characters are enough to say so, while JO6 is too short for a
    // hint. JO62AB lies in the square already worked. JO62QM is new again on 70 cm, because
    // squares count per band.
    const struct {
        const char *band;
        const char *rx;
        const char *banner;
    } hints[] = {{"2m", "JO40", "*** New Grid ***"}, {"2m", "JO62", ""},   {"2m", "JO6", ""},
                 {"70cm", "JO62QM", "*** New Grid ***"}, {"2m", "JO62AB", ""}};
    for (const auto &hint : hints) {
        SCOPED_TRACE(std::string(hint.band) + " " + hint.rx);
        C_QsoClass q = h.record({.call = "SM1BB", .band = hint.band, .rx = hint.rx, .tx = "JO31AB"});
        const BannerReply b = m.checkAfterNumRx(q);
        // The reply holds a value even when there is nothing to announce; its text is then empty.
        // The assertion guards the access through the pointer operator below.
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->text, QString::fromLatin1(hint.banner));
    }
    C_QsoClass four = h.record({.call = "SM1BB", .band = "2m", .rx = "JO40", .tx = "JO31AB"});
    // The same four characters that bring up the hint are too few for the credit, which needs six.
    EXPECT_FALSE(m.m1IsValidForQso(four));
    C_QsoClass again = h.record({.call = "SM0AA", .band = "2m", .rx = "", .tx = "JO31AB"});
    // The received number is still empty, so the call and the band decide alone.
    EXPECT_EQ(m.checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass off = h.record({.call = "SM0AA", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // The locator was received on 2 m and is offered on 70 cm, so the band does not limit the
    // suggestion.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "SM0AA", .band = "70cm"})), QStringLiteral("JO62QM"));
    m.setUseCheatDb(true);
    // DK1GR is not in this log. The locator can be suggested because the lookup was switched on
    // one line above.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DK1GR", .band = "70cm"})), QStringLiteral("JO40AA"));
    m.setNumberToSend(QStringLiteral("JO32AA"));
    // A number set by hand takes the place of the station's own locator JO31AB.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("JO32AA"));
}

TEST(NacModule, BandScoreFollowsTheFilterOnlyInItsSquares)
{
    ModuleHarness h(kNacFactory, kNac);
    auto &m = dynamic_cast<Contest_NAC &>(h.module());
    // 3 cm: 530 + 183 points, squares JO62 and JO40: 713 × 5 + 2 × 500 = 4565.
    h.save(h.record({.call = "SM0AA", .band = "3cm", .rx = "JO62QM", .tx = "JO31AB"}));
    h.save(h.record({.call = "SM1BB", .band = "3cm", .time = "10:01", .rx = "JO40AA", .tx = "JO31AB"}));
    // A repeat of the QSO before it: no points and no new square, so it shows up in the total
    // count alone.
    h.save(h.record({.call = "SM1BB", .band = "3cm", .time = "10:02", .rx = "JO40AA", .tx = "JO31AB"}));
    m.updateQsoStatsForAllQsos(h.rows(), 0);
    m.waitForStatistics();
    StatTable t = *m.arrayStatistic();
    ASSERT_EQ(t.size(), 11);
    // In column order: 2 squares, 2 scoring QSOs, 3 QSOs with the dupe, the best distance score
    // 530 and the band score.
    EXPECT_EQ(t[9], QVariantList({QStringLiteral("3cm:"), 2LL, 2LL, 3LL, 530LL, 4565LL}));
    // A station filter that keeps SM1BB's QSOs: its square follows, the distance points stay the log's.
    C_QsoList filtered = h.rows().mid(1);
    // Dropping the first row leaves the two QSOs of SM1BB. The module still holds the full log,
    // and the next check shows which values are taken from which.
    m.updateQsoStatsForAllQsos(filtered, 0);
    m.waitForStatistics();
    // The first read made a copy, so the table has to be fetched again after the new count.
    t = *m.arrayStatistic();
    // Squares and QSO counts follow the filter, giving 1, 1 and 2. The 530 is still there although
    // its QSO was filtered out, and the score keeps all 713 points: 713 × 5 + 1 × 500 = 4065.
    EXPECT_EQ(t[9], QVariantList({QStringLiteral("3cm:"), 1LL, 1LL, 2LL, 530LL, 713LL * 5 + 500}));
    QStringList titles;
    for (const TableColumn &c : m.getTableColumnsForStats(0))
        titles << c.title + u'/' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band/55", "Grids/44", "QSOs/44", "Total/44", "ODX/51", "Points/67"}));
}

TEST(NacModule, EdiHeadersAndRecordsOfBothNames)
{
    // The two contests differ in this header by name and band factor, 1 against 2 on 70 cm. The
    // factor is kept as text because it is compared as text and used as a number.
    for (const auto &[factory, station, className, tname, factor] :
         {std::tuple{&kNacFactory, &kNac, "Contest_NAC", "NAC", "1"},
          std::tuple{&kNacOpenFactory, &kNacOpen, "Contest_Nac_Open_Tuesday", "NAC-Open", "2"}}) {
        SCOPED_TRACE(className);
        ModuleHarness h(*factory, *station);
        Contests &m = h.module();
        // 530 + 183 points on 70 cm; an unresolved call brings no country; the dupe its square.
        h.save(h.record({.call = "DL1AA", .band = "70cm", .rx = "JO62QM", .tx = "JO31AB"}));
        h.save(h.record({.call = "XX9XX", .band = "70cm", .time = "10:01", .mode = "SSB", .rx = "JO40AA", .tx = "JO31AB"}));
        // The dupe lies in JO31, a square not worked before on 70 cm, so it brings a credit
        // without points.
        h.save(h.record({.call = "DL1AA", .band = "70cm", .time = "10:02", .rx = "JO31AC", .tx = "JO31AB"}));
        const QStringList header = m.getEdiHeader(h.rows(), QStringLiteral("70cm")).split(QStringLiteral("\r\n"));
        // The checks below go by line position, so a line added or removed higher up in the header
        // breaks them.
        ASSERT_GE(header.size(), 38);
        EXPECT_EQ(header.value(1), QStringLiteral("TName=") + QLatin1String(tname));
        const qint64 f = QByteArray(factor).toLongLong();
        // Two QSOs count, not three, as the dupe is left out.
        EXPECT_EQ(header.value(27), QStringLiteral("CQSOs=2;") + QLatin1String(factor));
        // 530 + 183, before the band factor is applied.
        EXPECT_EQ(header.value(28), QStringLiteral("CQSOP=713"));
        // Credited squares: JO62, JO40 and the dupe's JO31.
        EXPECT_EQ(header.value(29), QStringLiteral("CWWLs=3;500;1"));
        EXPECT_EQ(header.value(33), QStringLiteral("CDXCs=1;0;1"));
        // The factor applies to the distance points and not to the 3 × 500 for the squares: 713 +
        // 1500 = 2213 for the one contest, 1426 + 1500 = 2926 for the other.
        EXPECT_EQ(header.value(35), QStringLiteral("CToSc=%1").arg(713 * f + 1500));
        const QStringList records = m.getEdiQsos(h.rows(), QStringLiteral("70cm")).split(QStringLiteral("\r\n"));
        // The dupe is left out of CQSOs but does get a record, hence 3 here.
        EXPECT_EQ(records.value(0), QStringLiteral("[QSORecords;3]"));
        EXPECT_EQ(records.value(1), QStringLiteral("240305;1000;DL1AA;2;599;;599;;;JO62QM;530;;N;;"));
        // The dupe's record has 0 points, yet carries N for its new square as well as the closing
        // D for the dupe.
        EXPECT_EQ(records.value(3), QStringLiteral("240305;1002;DL1AA;2;599;;599;;;JO31AC;0;;N;;D"));
        expectEdiTotalsAgree(m, h.rows(), QStringLiteral("70cm"), QLatin1String(className));
    }
}
