// RSGB Commonwealth Contest: call areas from the entity list, the UK and
// own-area rules, the first three QSOs of an area on a band, the dupe
// across modes, the HQ exchange and the statistics.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_Commonwealth.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Calls with their own area digit, Scotland and Malta besides the harness's countries.
std::vector<FakeCountryRow> commonwealthRows()
{
    // VK3 and VK2 share one entity and the number 150, so the call area digit is what keeps them
    // apart. VO1 sits under VE with the number 1 and has a digit of its own, while GM and 9H carry
    // none.
    return {{.prefix = "VK3", .dxcc = "VK", .adif = 150, .cnt = "Oc", .callArea = 3},
            {.prefix = "VK2", .dxcc = "VK", .adif = 150, .cnt = "Oc", .callArea = 2},
            {.prefix = "VO1", .dxcc = "VE", .adif = 1, .cnt = "NA", .callArea = 1},
            {.prefix = "GM", .dxcc = "GM", .adif = 279, .cnt = "Eu"},
            {.prefix = "9H", .dxcc = "9H", .adif = 257, .cnt = "Eu"}};
}

// GoogleTest builds a new fixture for each test and constructs its members before SetUp, so the
// extra country rows exist by the time a test body creates its harness.
class CommonwealthModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    ExtraCountryRows m_rows{commonwealthRows()};
};

// A line that is no number counts 0 and matches nothing.
const QByteArray kCommonwealthList = "1\n150\n170\n462\n223\n279\n257\nGB\n";

// Passing std::nullopt gives a module whose resources hold no area list at all, which is a
// different input from a list that is present but empty.
ModuleFactory commonwealthFactory(std::optional<QByteArray> list = kCommonwealthList)
{
    // The list is captured by value because the returned factory outlives this call and its
    // parameter.
    return [list](const ModuleContext &ctx) {
        // The incoming context is const, so the resources are swapped in a copy; the other
        // services stay those the harness supplied.
        ModuleContext c = ctx;
        auto files = std::make_shared<engine::InMemoryResources>();
        if (list)
            files->add(QStringLiteral("Commonwealth-Areas.txt"), *list);
        c.resources = files;
        return std::make_shared<Contest_Commonwealth>(c);
    };
}

using CommonwealthSettings = std::vector<std::pair<QString, QString>>;
// G3ABC places the operator in area G, so the G and GM calls in the cases are UK partners and earn
// points only with HQ in their exchange.
const CommonwealthSettings kFromEngland{{QStringLiteral("MyCallsign"), QStringLiteral("G3ABC")},
                                        {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// Step and row numbers count different things. A banner's step index counts every entry of the
// steps, typed ones included, while a row index counts stored QSOs as they stand after the last
// step. In the HQ case, step 0 is typing and row 0 comes from step 1. After a delete the later
// rows move up by one, so the dupe saved as row 3 is checked as row 2.
std::vector<ModuleCase> commonwealthCases()
{
    // A null string in an expected row means that the QSO has no candidate, as for DL1AA, whose
    // country is not on the list.
    const QString none;
    // In the first case VK3 on 20 m gives 30 three times and then 10, VK3 on 40 m starts again
    // with 30, Malta gives 25 and VK2 30, which makes 185. In the edit case row 0 leaves VK3_HQ
    // for VK3, so rows 0 to 2 fill the three bonus places and row 3 falls to 10. Row 4 is then
    // alone in VK3_HQ and has 30.
    return {
        {.name = "the first three QSOs of an area on a band earn the bonus, on another band again",
         .settings = kFromEngland,
         .steps = {{.q = {.call = "VK3AA", .rx = "001"}}, {.q = {.call = "VK3BB", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "VK3CC", .time = "10:02", .rx = "003"}}, {.q = {.call = "VK3DD", .time = "10:03", .rx = "004"}},
                   {.q = {.call = "VK3AA", .band = "40m", .time = "10:04", .rx = "005"}},
                   {.q = {.call = "9H1AA", .time = "10:05", .rx = "006"}}, {.q = {.call = "VK2AA", .time = "10:06", .rx = "007"}}},
         .expect = {.rows = {{.row = 0, .p1 = 30, .pm1 = QStringLiteral("VK3")}, {.row = 1, .p1 = 30}, {.row = 2, .p1 = 30},
                             {.row = 3, .p1 = 10}, {.row = 4, .p1 = 30}, {.row = 5, .p1 = 25}, {.row = 6, .p1 = 30}},
                    .qsoPoints = 185,
                    .multipliers = 1}},
        {.name = "Canada: VO1 is an area of its own, VE3 the prefix and digit; outside the list nothing",
         .settings = kFromEngland,
         .steps = {{.q = {.call = "VO1AA", .rx = "001"}}, {.q = {.call = "VE3AA", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 30, .pm1 = QStringLiteral("VO1")}, {.row = 1, .p1 = 30, .pm1 = QStringLiteral("VE3")},
                             {.row = 2, .p1 = 0, .pm1 = none}}}},
        {.name = "UK to UK counts only with an HQ station, in an area of its own; the own area likewise",
         .settings = kFromEngland,
         .steps = {{.road = Road::Type, .q = {.call = "GM3XYZ"}}, {.q = {.call = "GM3XYZ", .rx = "001"}},
                   {.q = {.call = "GM4ABC", .time = "10:01", .rx = "002 HQ"}}, {.q = {.call = "G4XYZ", .time = "10:02", .rx = "003"}},
                   {.q = {.call = "G4HQ", .time = "10:03", .rx = "004 HQ"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 25, .pm1 = QStringLiteral("GM_HQ")}, {.row = 2, .p1 = 0},
                             {.row = 3, .p1 = 25, .pm1 = QStringLiteral("G_HQ")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to HQ only ***"), .colour = Colour::Orange}}}},
        {.name = "SSB: refused while typing, no points; an SSB QSO makes the CW one a dupe",
         .settings = kFromEngland,
         .steps = {{.road = Road::Type, .q = {.call = "VK3AA", .mode = "SSB"}}, {.q = {.call = "VK3AA", .mode = "SSB", .rx = "001"}},
                   {.q = {.call = "VK3AA", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** CW only ***"), .colour = Colour::Red}}}},
        {.name = "a dupe takes no bonus place on any road",
         .settings = kFromEngland,
         .steps = {{.q = {.call = "VK3AA", .rx = "001"}}, {.q = {.call = "VK3AA", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "VK3BB", .time = "10:02", .rx = "003"}}, {.q = {.call = "VK3CC", .time = "10:03", .rx = "004"}},
                   {.q = {.call = "VK3DD", .time = "10:04", .rx = "005"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 3, .p1 = 30}, {.row = 4, .p1 = 10}}},
         .decision = "live-key-recount"},
        {.name = "deleting the earlier of two QSOs rates the other with its area",
         .settings = kFromEngland,
         .steps = {{.q = {.call = "VK3AA", .rx = "001"}}, {.q = {.call = "VK3BB", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "VK3CC", .time = "10:02", .rx = "003"}}, {.q = {.call = "VK3AA", .time = "10:03", .rx = "004"}},
                   {.q = {.call = "VK3DD", .time = "10:04", .rx = "005"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 2, .p1 = 30, .dupe = false}, {.row = 3, .p1 = 10}}}},
        {.name = "an edit from an HQ area to a plain one re-rates both areas",
         .settings = kFromEngland,
         .steps = {{.q = {.call = "VK3AA", .rx = "001 HQ"}}, {.q = {.call = "VK3BB", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "VK3CC", .time = "10:02", .rx = "003"}}, {.q = {.call = "VK3DD", .time = "10:03", .rx = "004"}},
                   {.q = {.call = "VK3EE", .time = "10:04", .rx = "005 HQ"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("001"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 30, .pm1 = QStringLiteral("VK3")}, {.row = 3, .p1 = 10},
                             {.row = 4, .p1 = 30, .pm1 = QStringLiteral("VK3_HQ")}}}},
    };
}

} // namespace

TEST_F(CommonwealthModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(commonwealthFactory(), commonwealthCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_Commonwealth::rules({}).divergences)
        declared << d.label;
    // List equality covers length and order, so a divergence declared in the module without its
    // label in the cases fails here, and so does a label the module does not declare.
    EXPECT_EQ(declared, caseLabels(commonwealthCases()));
}

TEST_F(CommonwealthModule, WithoutTheListNobodyIsACommonwealthStation)
{
    ModuleHarness h(commonwealthFactory(std::nullopt), kFromEngland);
    auto *m = dynamic_cast<Contest_Commonwealth *>(&h.module());
    // The assertion ends the test here if the factory built another type, before the pointer is
    // used.
    ASSERT_NE(m, nullptr);
    C_QsoClass q = h.record({.call = "VK3AA", .rx = "001"});
    // VK3AA is a good partner in the other tests, so the refusal comes from the absent list alone.
    // The banner is asked for before the QSO is saved.
    EXPECT_EQ(m->checkForDxccWhileTyping(q), Banner({QStringLiteral("*** QSOs to Commonwealth only ***"), Colour::Red}));
    h.save(q);
    EXPECT_EQ(h.rows().at(0).points1, 0);
    // With no list even G3ABC finds no area, and XX is what the module reports in its place.
    EXPECT_EQ(m->ownArea(), QStringLiteral("XX"));
}

TEST_F(CommonwealthModule, HqStationSendsItsSerialWithHq)
{
    CommonwealthSettings hq = kFromEngland;
    // This setting alone turns the own area from G into G_HQ and adds HQ to the serial number
    // sent.
    hq.push_back({QStringLiteral("HQ-Station"), QStringLiteral("1")});
    ModuleHarness h(commonwealthFactory(), hq);
    auto *m = dynamic_cast<Contest_Commonwealth *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ownArea(), QStringLiteral("G_HQ"));
    // The sent exchange is a serial, a space and HQ, so the module has to permit spaces in that
    // field.
    EXPECT_TRUE(m->capabilities().allowSpacesTx);
    C_QsoClass q = h.record({.call = "VK3AA", .rx = "012 HQ"});
    q.numAllTx = m->nextNumberToSendFor(q).value_or(QString());
    EXPECT_EQ(q.numAllTx, QStringLiteral("001 HQ"));
    // The sent text is split at its space into two fields, which are checked here before the QSO
    // goes into the log.
    m->makeNumTxInfos(q);
    EXPECT_EQ(q.num1Tx, QStringLiteral("001"));
    EXPECT_EQ(q.num2Tx, QStringLiteral("HQ"));
    h.save(q);
    h.save(h.record({.call = "VK3BB", .time = "10:01", .rx = "013", .tx = "002 HQ"}));
    // The next serial follows from the stored 002 HQ, so the number must still be read when a
    // suffix stands behind it.
    EXPECT_EQ(m->nextNumberToSendFor(q), QStringLiteral("003 HQ"));
    const QString cab = m->makeCabrilloFromQsos(h.rows(), QStringLiteral("G3ABC"));
    const QString first = cab.section(QStringLiteral("\r\n"), 0, 0);
    const QString second = cab.section(QStringLiteral("\r\n"), 1, 1);
    // The checks go by fixed columns: sent serial at 48, sent HQ at 55, partner's call at 60,
    // received serial at 78 and received HQ at 85. A shift in one column width breaks those after
    // it.
    EXPECT_EQ(first.mid(48, 3), QStringLiteral("001"));
    EXPECT_EQ(first.mid(55, 2), QStringLiteral("HQ"));
    EXPECT_EQ(first.mid(60, 5), QStringLiteral("VK3AA"));
    EXPECT_EQ(first.mid(78, 3), QStringLiteral("012"));
    // Taking the rest of the line also proves that nothing follows the HQ column.
    EXPECT_EQ(first.mid(85), QStringLiteral("HQ"));
    EXPECT_EQ(second.mid(78, 3), QStringLiteral("013"));
    // VK3BB sent a serial without HQ, and the column is filled with two dashes so that it does not
    // stay blank.
    EXPECT_EQ(second.mid(85), QStringLiteral("--"));
    // VK3AA with HQ counts in VK3_HQ and VK3BB in VK3, each a first QSO of its area, so the sum is
    // 30 + 30 = 60. The second line is empty because no multiplication follows.
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("60 QSO points"), QString()}));
    EXPECT_EQ(m->sbMulti_1(h.rows()), 0);
}

TEST_F(CommonwealthModule, PointsPerQsoDivideByEveryQsoOfTheBand)
{
    ModuleHarness h(commonwealthFactory(), kFromEngland);
    auto *m = dynamic_cast<Contest_Commonwealth *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "9H1AA", .rx = "001"}));
    h.save(h.record({.call = "9H1BB", .time = "10:01", .rx = "002"}));
    h.save(h.record({.call = "9H1CC", .time = "10:02", .rx = "003"}));
    // This repeats 9H1AA on the same band and is a dupe: it adds no points but does enter the
    // count of all QSOs.
    h.save(h.record({.call = "9H1AA", .time = "10:03", .rx = "004"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The wait must come before the table is read, or the figures may not be ready yet.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 7);
    // Three QSOs at 25 points make 75. The band row divides them by all four QSOs, 75 / 4 = 18.75,
    // while the sum row below divides by the three that count, 75 / 3 = 25.00.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(3), qint64(75), QStringLiteral("18.75"), qint64(1),
                                          qint64(4)}));
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(75), QStringLiteral("25.00"), qint64(1),
                                          qint64(4)}));
}

TEST_F(CommonwealthModule, ShortCallsAndUnknownStationsScoreNothing)
{
    ModuleHarness h(commonwealthFactory(), kFromEngland);
    Contests &m = h.module();
    C_QsoClass one = h.record({.call = "V"});
    // A single character is too short to judge, so the banner is empty, whereas the two characters
    // of QQ are enough for a refusal.
    EXPECT_EQ(m.checkForDxccWhileTyping(one), Banner{});
    C_QsoClass unknown = h.record({.call = "QQ"});
    EXPECT_EQ(m.checkForDxccWhileTyping(unknown), Banner({QStringLiteral("*** QSOs to Commonwealth only ***"), Colour::Red}));
    h.save(one);
    // HQ in the exchange does not rescue a station whose country is unknown.
    h.save(h.record({.call = "QQ", .time = "10:01", .rx = "HQ"}));
    // Both QSOs are stored all the same, and the call is printed on failure to tell which one
    // scored.
    for (const C_QsoClass &q : h.rows())
        EXPECT_EQ(q.points1, 0) << q.callsign.toStdString();
}
