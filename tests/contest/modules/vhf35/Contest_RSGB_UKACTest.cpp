// RSGB UKAC and SSA Kvartalstest: distance points from the sent locator,
// squares credited once per band (a 4-character locator too, with no
// points), 500 points per square in the lines, the statistics' mixed
// sources and the EDI header's totals. Distances by hand on the program's
// sphere; the figure stands on each row.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_Kvartal.h"
#include "contest/modules/vhf35/Contest_RSGB_UKAC.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

const ModuleFactory kUkacFactory = vhfFactory<Contest_RSGB_UKAC>();
const ModuleFactory kKvartalFactory = vhfFactory<Contest_Kvartal>();
// The distances in these cases are measured from IO91WM, the MyLocator of both stations. The third
// argument fills ExchangeToSend, a setting the sent text here does not depend on.
const VhfSettings kUkac = vhfStation("RSGB UKAC", "IO91WM", "");
const VhfSettings kKvartal = vhfStation("SSA Kvartalstest", "IO91WM", "");

// A case's steps run in order on a single log, and its rows are then checked by their position in
// that log, not by time. A deletion therefore shifts the later rows up before the expectations are
// compared.
std::vector<ModuleCase> ukacCases()
{
    // The figures fit whole kilometres plus one: 272.4 gives 273, and equal locators at 0 km still
    // give 1, where plain rounding up would give 0. In the deletion case row 0 is the QSO that
    // used to be the dupe. It regains its 53 points and takes JO01, so G4BB still has no credit.
    // In the recount case the imported QSO lands in row 1 but has the default time, earlier than
    // 10:05, so JO01 moves there from row 0.
    return {
        // IO91WM–JO01AA 56.8 km → 57; –JO01AB 52.3 km → 53; –IO81AA 272.4 km → 273.
        {.name = "a square once per band; a 4-character locator credits its square with no points",
         .settings = kUkac,
         .steps = {{.q = {.call = "G3AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 IO91WM"}},
                   {.q = {.call = "G4BB", .band = "2m", .time = "10:01", .rx = "002 JO01AB", .tx = "002 IO91WM"}},
                   {.q = {.call = "G3AA", .band = "70cm", .time = "10:02", .rx = "001 JO01AA", .tx = "001 IO91WM"}},
                   {.q = {.call = "G5CC", .band = "2m", .time = "10:03", .rx = "003 IO81", .tx = "003 IO91WM"}}},
         // The lines show 167 points and 3 grids; the two totals answer 0.
         .expect = {.rows = {{.row = 0, .p1 = 57, .m1 = "JO01"},
                             {.row = 1, .p1 = 53, .m1 = ""},
                             {.row = 2, .p1 = 57, .m1 = "JO01"},
                             {.row = 3, .p1 = 0, .m1 = "IO81"}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "own and received locator equal: 1 point",
         .settings = kUkac,
         .steps = {{.q = {.call = "G3AA", .band = "23cm", .rx = "001 IO91WM", .tx = "001 IO91WM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "IO91"}}},
         .decision = "valid-locators"},
        {.name = "10 m is no band here: no points, no square; the same call on 2 m scores",
         .settings = kUkac,
         .steps = {{.q = {.call = "G3AA", .band = "10m", .rx = "001 JO01AA", .tx = "001 IO91WM"}},
                   {.q = {.call = "G3AA", .band = "2m", .time = "10:01", .rx = "001 JO01AA", .tx = "001 IO91WM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = "", .pm1 = ""}, {.row = 1, .p1 = 57, .m1 = "JO01"}}}},
        {.name = "a dupe in another mode scores nothing; deleting the holder moves points and the square on",
         .settings = kUkac,
         .steps = {{.q = {.call = "G3AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 IO91WM"}},
                   {.q = {.call = "G3AA", .band = "2m", .time = "10:01", .mode = "SSB", .rx = "002 JO01AB",
                          .tx = "002 IO91WM"}},
                   {.q = {.call = "G4BB", .band = "2m", .time = "10:02", .rx = "002 JO01AB", .tx = "003 IO91WM"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 53, .dupe = false, .m1 = "JO01"},
                             {.row = 1, .p1 = 53, .dupe = false, .m1 = ""}}}},
        {.name = "the recount credits each square to its earliest QSO on the band",
         .settings = kUkac,
         .steps = {{.q = {.call = "G4BB", .band = "2m", .time = "10:05", .rx = "002 JO01AB", .tx = "002 IO91WM"}},
                   {.road = Road::Import, .q = {.call = "G3AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 IO91WM"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = ""}, {.row = 1, .m1 = "JO01"}}}},
    };
}

std::vector<ModuleCase> kvartalCases()
{
    // The 23 cm QSO carries a full locator that would give 57 points on 2 m, so the band alone
    // causes the zero. In the second case the row points add up to 114, while both totals are
    // still expected to answer 0.
    return {
        {.name = "23 cm is no band here: no points, no candidate, no credit",
         .settings = kKvartal,
         .steps = {{.q = {.call = "SM0AA", .band = "23cm", .rx = "001 JO01AA", .tx = "001 IO91WM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = "", .pm1 = ""}}}},
        {.name = "a square worked on 2 m and on 70 cm is credited on each",
         .settings = kKvartal,
         .steps = {{.q = {.call = "SM0AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 IO91WM"}},
                   {.q = {.call = "SM0AA", .band = "70cm", .time = "10:01", .rx = "001 JO01AA", .tx = "001 IO91WM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 57, .m1 = "JO01"}, {.row = 1, .p1 = 57, .m1 = "JO01"}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
    };
}

} // namespace

TEST(RsgbUkacModule, CasesHoldOnEveryRoad)
{
    // Each case is replayed several times: directly, as its twin from the net, and through two
    // recount checks, the second with the edited flag set. An expectation therefore has to hold
    // whichever way the log was built.
    for (const ModuleCase &c : ukacCases())
        expectVhfCase(kUkacFactory, c);
    // These cases need their own factory: 23 cm scores in the UKAC cases and is refused here.
    for (const ModuleCase &c : kvartalCases())
        expectVhfCase(kKvartalFactory, c);
}

TEST(RsgbUkacModule, LinesStatisticsAndSerials)
{
    // Declared before the harness because the callback holds a reference to it. Locals are
    // destroyed in reverse order, so the list outlives the module that posts to it.
    QList<QVariant> posted;
    ModuleHarness h(kUkacFactory, kUkac, {}, [&](const QString &, const QVariant &object) { posted << object; });
    // A cast to a reference throws std::bad_cast when the factory builds another class, so the
    // test cannot go on with the wrong module.
    auto &m = dynamic_cast<Contest_RSGB_UKAC &>(h.module());
    EXPECT_EQ(m.getScroreLines(), QStringList({"0 QSO points + 0 grids", "= 0 total points"}));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("001 IO91WM"));
    h.save(h.record({.call = "G3AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 IO91WM"}));
    h.save(h.record({.call = "G4BB", .band = "2m", .time = "10:01", .rx = "002 JO01AB", .tx = "002 IO91WM"}));
    // Same call and band as the QSO before, so it is a dupe. It adds no points to the 110 on 2 m,
    // but it uses up serial 003.
    h.save(h.record({.call = "G4BB", .band = "2m", .time = "10:02", .rx = "003 JO01AB", .tx = "003 IO91WM"}));
    h.save(h.record({.call = "G3AA", .band = "70cm", .time = "10:03", .rx = "001 JO01AA", .tx = "001 IO91WM"}));
    h.save(h.record({.call = "G5CC", .band = "70cm", .time = "10:04", .rx = "002 IO81", .tx = "002 IO91WM"}));
    // 57 + 53 + 57 points, three squares (JO01 twice, IO81 without points).
    EXPECT_EQ(m.getScroreLines(), QStringList({"167 QSO points + 3 grids", "= 1,667 total points"}));
    // The score stands in the lines alone: both totals answer 0.
    EXPECT_EQ(m.getQsoPoints(), 0);
    EXPECT_EQ(m.getMultipliers(), 0);
    // Serials run per band: 2 m has sent up to 003, the dupe included, and 70 cm up to 002, so the
    // next ones are 004 and 003.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("004 IO91WM"));
    EXPECT_EQ(m.nextSerialNumberFor(QStringLiteral("70cm")), QStringLiteral("003"));
    // The own locator is sent; the sheet's exchange field does not reach this module.
    EXPECT_FALSE(m.implements(Op::NumberToSend));
    EXPECT_FALSE(m.numberToSend().has_value());

    // A list of the 70 cm QSOs alone: QSOs and Total follow it; Grids, ODX and Points are the log's.
    C_QsoList seventy;
    for (const C_QsoClass &q : h.rows())
        if (q.band == QLatin1String("70cm"))
            seventy << q;
    // The statistics are ready only after the wait, so the table must not be read between these
    // two calls.
    m.updateQsoStatsForAllQsos(seventy, 0);
    m.waitForStatistics();
    // Copies the table out, because the rows live only as long as the snapshot, which is a
    // temporary here.
    const StatTable t = *m.arrayStatistic();
    // Stops the test before rows 2 and 3 are indexed, since reading past the end of the list is
    // not allowed.
    ASSERT_EQ(t.size(), 5);
    // Read with the column titles checked below: 1 grid, 0 QSOs, 0 in total, ODX 57 and 57 + 53 =
    // 110 points. The zeros come from the list passed in, which holds no 2 m QSO.
    EXPECT_EQ(t[2], QVariantList({QStringLiteral("2m:"), 1LL, 0LL, 0LL, 57LL, 110LL}));
    // The 4-character square counts in the lines but not in Grids.
    EXPECT_EQ(t[3], QVariantList({QStringLiteral("70cm:"), 1LL, 2LL, 2LL, 57LL, 57LL}));
    const QList<TableColumn> columns = m.getTableColumnsForStats(3);
    QStringList titles;
    for (const TableColumn &c : columns)
        titles << c.title + u'/' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band/45", "Grids/45", "QSOs/45", "Total/45", "ODX/58", "Points/67"}));

    // This takes the whole log again, not the 70 cm list. The result is not returned but posted
    // through the harness callback, hence the wait before the last posted object is read.
    m.updateMulti1Stats(h.rows());
    m.waitForStatistics();
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    // If the last posted object has another type, value() gives a default-constructed snapshot,
    // which must not be dereferenced.
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);  // IO81 has no 6-character locator: no row
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("JO01:"));
    // G3AA, G4BB and the G4BB dupe all lie in JO01 on 2 m, so dupes count in this table.
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m2")), 3);
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m07")), 1);
    // One column more than the five band rows of the statistics.
    EXPECT_EQ(m.getTableColumnsForMulti1(600).size(), 6);
}

TEST(RsgbUkacModule, EdiHeaderAndRecordsOfABand)
{
    ModuleHarness h(kUkacFactory, kUkac);
    Contests &m = h.module();
    // IO91WM–IO81AA 272.4 km → 273; –JO02AA 56.8 km → 57.
    h.save(h.record({.call = "G3AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 IO91WM"}));
    // USB appears as mode 1 in the record checked below, while the default mode of the next QSO
    // appears as 2.
    h.save(h.record({.call = "G4BB", .band = "2m", .time = "10:01", .mode = "USB", .rx = "007 IO81AA", .tx = "002 IO91WM"}));
    // A dupe with a new square: it is left out of the 387 points. G5CC then works the same square
    // as a valid QSO.
    h.save(h.record({.call = "G4BB", .band = "2m", .time = "10:02", .rx = "008 JO02AA", .tx = "003 IO91WM"}));
    h.save(h.record({.call = "G5CC", .band = "2m", .time = "10:03", .rx = "009 JO02AA", .tx = "004 IO91WM"}));
    const QStringList header = m.getEdiHeader(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
    // mid() quietly returns a shorter list when lines are missing, so the length is checked first.
    // The claimed score is 387 + 3 × 500 = 1887, and the best distance is the 273 of G4BB.
    ASSERT_GE(header.size(), 38);
    // 57 + 273 + 57 = 387 points; squares JO01, IO81 and JO02 (the dupe's too).
    EXPECT_EQ(header.mid(27, 10),
              QStringList({"CQSOs=3;1", "CQSOP=387", "CWWLs=3;500;1", "CWWLB=1500", "CExcs=0;0;1", "CExcB=0",
                           "CDXCs=1;0;1", "CDXCB=0", "CToSc=1887", "CODXC=G4BB;IO81AA;273"}));
    EXPECT_EQ(header.value(1), QStringLiteral("TName=UKAC"));
    EXPECT_EQ(header.value(4), QStringLiteral("PWWLo=IO91WM"));
    const QStringList records = m.getEdiQsos(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
    // The declared number is that of the records written, dupe included, whereas CQSOs counts the
    // 3 valid ones.
    EXPECT_EQ(records.value(0), QStringLiteral("[QSORecords;4]"));
    // The sent and received texts are split up: the serials 002 and 007 have their own fields, the
    // received locator follows later, and the own locator is left to the PWWLo header line.
    EXPECT_EQ(records.value(2), QStringLiteral("240305;1001;G4BB;1;599;002;599;007;;IO81AA;273;;;;"));
    EXPECT_EQ(records.value(3), QStringLiteral("240305;1002;G4BB;2;599;003;599;008;;JO02AA;0;;;;D"));
    EXPECT_EQ(m.edi_PSect(), edi::ediProfile(QStringLiteral("Contest_RSGB_UKAC"))->sections);
    // Reads the file back and works the totals out from the records. A record marked D is skipped
    // for points and QSOs, but its square still counts.
    expectEdiTotalsAgree(m, h.rows(), QStringLiteral("2m"), QStringLiteral("Contest_RSGB_UKAC"));
}

TEST(RsgbUkacModule, KvartalSharesTheLayoutAndHasTwoBands)
{
    ModuleHarness h(kKvartalFactory, kKvartal);
    Contests &m = h.module();
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_RSGB_UKAC_Autosave"));
    EXPECT_EQ(m.contestName(), QStringLiteral("Kvartal"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("FM")), QStringLiteral("SSA-Kvartalstest"));
    // Two bands give two rows here, and the multiplier table again has one column more than that.
    EXPECT_EQ(m.arrayStatistic()->size(), 2);
    EXPECT_EQ(m.getTableColumnsForMulti1(300).size(), 3);
    h.save(h.record({.call = "SM0AA", .band = "2m", .rx = "001 JO01AA", .tx = "001 IO91WM"}));
    // 001 was sent on 2 m, yet 70 cm still starts at 001, because the serial belongs to the band.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "70cm"})), QStringLiteral("001 IO91WM"));
    C_QsoClass q = h.record({.call = "SM0AA", .band = "23cm"});
    // The band is refused as soon as the call is checked, with no exchange entered.
    EXPECT_EQ(m.checkForCallsign(q), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
}
