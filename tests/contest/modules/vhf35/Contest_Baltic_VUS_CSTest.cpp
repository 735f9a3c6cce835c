// Baltic Open VUSHF Championship: distance points weighted by band (3, 6
// or 12 when the stations are less than a kilometre apart), CW, SSB and FM
// only, nothing for Russia and Belarus (banner first), the total line and
// the ODX in kilometres. Distances by hand on the program's sphere.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/modules/vhf35/Contest_Baltic_VUS_CS.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

// Each call makes a new factory, which a test hands straight to its harness.
ModuleFactory balticFactory() { return vhfFactory<Contest_Baltic_VUS_CS>(); }

// A record of the given entity (the window sets it from the call).
C_QsoClass balticRecord(const ModuleHarness &h, const HQ &q, qint64 adif)
{
    C_QsoClass r = h.record(q);
    // Set after the record is built, so the entity given by the test stands whatever the call
    // looks like.
    r.adif = adif;
    return r;
}

const VhfSettings kBaltic = vhfStation("Baltic Open VUSHF Championship");

std::vector<ModuleCase> balticCases()
{
    // In the first case 530 km pay 530, 1060 and 2120 on the three bands. For equal locators d is
    // 1 and the pay is 3, 6 and 12, not 1, 2 and 4, while d of 5 on 70 cm is simply doubled to 10.
    // The sum is 3710 + 21 + 10 = 3741. In the second case the RTTY QSO earns nothing but still
    // occupies SP1AA on 2 m, so the later CW QSO is marked as the dupe.
    return {
        // JO31AB–JO62QM 529.5 km → d 530; –JO31AC 4.6 km → d 5; equal → d 1.
        {.name = "d weighted 1, 2 and 4; d of 1 gives 3, 6 and 12",
         .settings = kBaltic,
         .steps = {{.q = {.call = "SP1AA", .band = "2m", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "SP1AA", .band = "70cm", .time = "10:01", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "SP1AA", .band = "23cm", .time = "10:02", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "SP2AA", .band = "2m", .time = "10:03", .rx = "002 JO31AB", .tx = "002 JO31AB"}},
                   {.q = {.call = "SP2AA", .band = "70cm", .time = "10:04", .rx = "002 JO31AB", .tx = "002 JO31AB"}},
                   {.q = {.call = "SP2AA", .band = "23cm", .time = "10:05", .rx = "002 JO31AB", .tx = "002 JO31AB"}},
                   {.q = {.call = "SP3AA", .band = "70cm", .time = "10:06", .rx = "003 JO31AC", .tx = "003 JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 530}, {.row = 1, .p1 = 1060}, {.row = 2, .p1 = 2120},
                             {.row = 3, .p1 = 3}, {.row = 4, .p1 = 6}, {.row = 5, .p1 = 12}, {.row = 6, .p1 = 10}},
                    .qsoPoints = 3741},
         .decision = "valid-locators"},
        {.name = "RTTY or AM scores 0 yet holds the call; a later CW QSO on the band is the dupe",
         .settings = kBaltic,
         .steps = {{.q = {.call = "SP1AA", .band = "2m", .mode = "RTTY", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "SP1AA", .band = "2m", .time = "10:01", .rx = "002 JO62QM", .tx = "002 JO31AB"}},
                   {.q = {.call = "SP2AA", .band = "2m", .time = "10:02", .mode = "AM", .rx = "002 JO62QM", .tx = "003 JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .dupe = false}}}},
        {.name = "6 m is no band of the contest",
         .settings = kBaltic,
         .steps = {{.q = {.call = "SP1AA", .band = "6m", .rx = "001 JO62QM", .tx = "001 JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}}}},
    };
}

} // namespace

TEST(BalticVusModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : balticCases())
        expectVhfCase(balticFactory(), c);
}

TEST(BalticVusModule, RussiaBelarusAndKaliningradScoreNothing)
{
    struct Row {
        qint64 adif;
        qint64 points;
    };
    // Four entity codes score nothing. The codes 0 and -1 are not among them and pay the full 530,
    // so a QSO without a usable entity is not refused.
    for (const Row &r : std::vector<Row>{{15, 0}, {27, 0}, {54, 0}, {126, 0}, {230, 530}, {0, 530}, {-1, 530}}) {
        SCOPED_TRACE(r.adif);
        // The same call is saved in every round, so a shared log would turn the later rounds into
        // dupes and hide the effect of the entity.
        ModuleHarness h(balticFactory(), kBaltic);
        h.save(balticRecord(h, {.call = "XX1AA", .band = "2m", .rx = "001 JO62QM", .tx = "001 JO31AB"}, r.adif));
        EXPECT_EQ(h.rows().at(0).points1, r.points);
        // Zero points here come from the entity, not from a dupe.
        EXPECT_FALSE(h.rows().at(0).dupe);
        // The points must hold on the other ways to score too: after a full recount and after an
        // edit of the row.
        h.module().recalcAllPointsAndDupes();
        h.module().qsoHasChanged(h.rows().at(0));
        EXPECT_EQ(h.rows().at(0).points1, r.points);
    }
}

TEST(BalticVusModule, BannersLineStatisticsAndSquares)
{
    QList<QVariant> posted;
    ModuleHarness h(balticFactory(), kBaltic, {}, [&](const QString &, const QVariant &object) { posted << object; });
    auto &m = dynamic_cast<Contest_Baltic_VUS_CS &>(h.module());
    // With an empty log the first line is blank and the total is still written.
    EXPECT_EQ(m.getScroreLines(), QStringList({QString(), QStringLiteral("Total points: 0")}));
    const Banner invalid{QStringLiteral("*** QSOs to Russia and Belarus are invalid ***"), Colour::Red};
    C_QsoClass belarus = balticRecord(h, {.call = "EW1AA", .band = "6m"}, 27);
    EXPECT_EQ(m.checkForDxccWhileTyping(belarus), invalid);  // before the band banner
    C_QsoClass six = h.record({.call = "SP1AA", .band = "6m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(six), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // One character is too short to judge, so no banner appears even with Belarus as the entity.
    C_QsoClass shortCall = h.record({.call = "E", .band = "2m"});
    shortCall.adif = 27;
    EXPECT_EQ(m.checkForDxccWhileTyping(shortCall), Banner{});
    C_QsoClass call = balticRecord(h, {.call = "EW1AA", .band = "2m"}, 27);
    // The callsign check does not look at the entity: the same station that gets the red banner
    // while typing is a needed one here.
    EXPECT_EQ(m.checkForCallsign(call), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));

    h.save(h.record({.call = "SP1AA", .band = "2m", .rx = "001 JO62QM", .tx = "001 JO31AB"}));
    h.save(h.record({.call = "SP1AA", .band = "70cm", .time = "10:01", .rx = "001 JO62QM", .tx = "001 JO31AB"}));
    h.save(h.record({.call = "SP1AA", .band = "23cm", .time = "10:02", .rx = "001 JO62QM", .tx = "001 JO31AB"}));
    // This QSO scores 0 and brings a square of its own, JO40, which tells the counts below apart
    // from the points.
    h.save(balticRecord(h, {.call = "EW1AA", .band = "2m", .time = "10:03", .rx = "001 JO40AA", .tx = "002 JO31AB"}, 27));
    // 530 + 1060 + 2120 + 0 = 3710, written with a thousands separator.
    EXPECT_EQ(m.getScroreLines(), QStringList({QString(), QStringLiteral("Total points: 3,710")}));

    m.updateQsoStatsForAllQsos(h.rows(), 0);
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    // One row for each of the three bands, with no total row after them.
    ASSERT_EQ(t.size(), 3);
    // ODX in kilometres on every band: 530 / 1, 1060 / 2, 2120 / 4.
    EXPECT_EQ(t[0], QVariantList({QStringLiteral("2m:"), 2LL, 2LL, 2LL, 530LL, 530LL}));
    EXPECT_EQ(t[1], QVariantList({QStringLiteral("70cm:"), 1LL, 1LL, 1LL, 530LL, 1060LL}));
    EXPECT_EQ(t[2], QVariantList({QStringLiteral("23cm:"), 1LL, 1LL, 1LL, 530LL, 2120LL}));

    // Belarus's JO40 is no row: only squares of scoring QSOs are.
    m.updateMulti1Stats(h.rows());
    m.waitForStatistics();
    // The grid table is the last object posted once the wait is over.
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("JO62:"));
    EXPECT_EQ(rows->at(0).value(QStringLiteral("cm23")), 1);

    const QStringList header = m.getEdiHeader(h.rows(), QStringLiteral("70cm")).split(QStringLiteral("\r\n"));
    ASSERT_GE(header.size(), 38);
    // The first figure is the number of QSOs on the band, the second its factor, which is 2 on 70
    // cm.
    EXPECT_EQ(header.value(27), QStringLiteral("CQSOs=1;2"));
    // The best distance is given in kilometres, 530, not as the 1060 points it earned.
    EXPECT_EQ(header.value(36), QStringLiteral("CODXC=SP1AA;JO62QM;530"));
    // A band outside the three still writes a count line.
    EXPECT_EQ(m.getEdiHeader(h.rows(), QStringLiteral("6m")).split(QStringLiteral("\r\n")).value(27),
              QStringLiteral("CQSOs=0;1"));
    // Repeated for each band because an EDI header covers a single band, and each has its own
    // factor.
    for (const char *band : {"2m", "70cm", "23cm"})
        expectEdiTotalsAgree(m, h.rows(), QString::fromLatin1(band), QStringLiteral("Contest_Baltic_VUS_CS"));
}
