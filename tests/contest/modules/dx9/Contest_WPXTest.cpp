// CQ WPX: the point table, the prefix credited once per log, the serial
// numbers, the names, the score lines and the Cabrillo section. Every value
// is worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "platform/Process.h"
#include "reference/BandData.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Sets the time zone but no locale: the totals these tests compare as text stay below 1000, so no
// thousands separator can appear. A case with a larger score would have to fix the locale too.
class WpxModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory wpxFactory()
{
    // Passes the context on unchanged, so the cases resolve their calls with the country rows of
    // the harness.
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_WPX>(ctx); };
}

using SettingList = std::vector<std::pair<QString, QString>>;
const SettingList kWpxInEurope{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                               {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
const SettingList kWpxInNorthAmerica{{QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
                                     {QStringLiteral("MyContinentX"), QStringLiteral("2")}};
// Own station on Sicily: the WAE text is "IT9", the entity is Italy's.
const SettingList kWpxOnSicily{{QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                               {QStringLiteral("MyDxccOrWae"), QStringLiteral("IT9")},
                               {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// Band names matter for the points and the dupes here, not for the prefix. K1ABC on 20 m (3) and
// K1XYZ on 40 m (6) make 9 points but one multiplier, held by the earlier QSO. Own country is
// decided before the continents, so a K station working K2DEF gets 1 and not the 4 of VE3AA. With
// no own continent, G3ABC counts as another continent (6), while XX9XX, whose continent is unknown
// too, counts as the same one (2 and 1): 9 points in all.
std::vector<ModuleCase> wpxCases()
{
    // Marks a credit or candidate that must be empty. The second QSO with K1 keeps it as its
    // candidate (pm1) without the credit (m1), which is how the credit can pass to it when the
    // first one is deleted or edited. An off-band QSO has neither.
    const QString none;
    return {
        // The point table, one row per row, low bands doubled.
        {.name = "other continent: 6 on 160/80/40, 3 on 20/15/10",
         .settings = kWpxInEurope,
         .steps = {{.q = {.call = "K1ABC", .band = "40m"}}, {.q = {.call = "K1ABC", .band = "20m", .time = "10:01"}},
                   {.q = {.call = "JA1AA", .band = "160m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 6}}}},
        {.name = "own country: 1 on every contest band",
         .settings = kWpxInEurope,
         .steps = {{.q = {.call = "DL1XY", .band = "160m"}}, {.q = {.call = "DL1XY", .band = "10m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}}}},
        {.name = "same continent, other country: 2 on 40, 1 on 20",
         .settings = kWpxInEurope,
         .steps = {{.q = {.call = "I2AB", .band = "40m"}}, {.q = {.call = "I2AB", .band = "20m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 1}}}},
        {.name = "both in North America, other country: 4 on 80, 2 on 15; own country 1",
         .settings = kWpxInNorthAmerica,
         .steps = {{.q = {.call = "VE3AA", .band = "80m"}}, {.q = {.call = "VE3AA", .band = "15m", .time = "10:01"}},
                   {.q = {.call = "K2DEF", .band = "80m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 1}}}},
        {.name = "own country is the entity, not the WAE text: Sicily works Italy on 40 for 1",
         .settings = kWpxOnSicily,
         .steps = {{.q = {.call = "I2AB", .band = "40m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}},
         .decision = "own-entity-by-number"},
        // The prefix, once in the whole log.
        {.name = "a prefix on two bands is credited once, on the earlier QSO",
         .settings = kWpxInEurope,
         .steps = {{.q = {.call = "K1ABC", .band = "20m"}}, {.q = {.call = "K1XYZ", .band = "40m", .time = "10:05"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K1"), .pm1 = QStringLiteral("K1")},
                             {.row = 1, .m1 = none, .pm1 = QStringLiteral("K1")}},
                    .qsoPoints = 9,
                    .multipliers = 1}},
        {.name = "deleting the credited QSO hands the prefix to the other one",
         .settings = kWpxInEurope,
         .steps = {{.q = {.call = "K1ABC", .band = "20m"}}, {.q = {.call = "K1XYZ", .band = "40m", .time = "10:05"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = QStringLiteral("K1")}}, .multipliers = 1}},
        {.name = "an edit that moves the earlier QSO to another prefix credits both",
         .settings = kWpxInEurope,
         .steps = {{.q = {.call = "K1ABC", .band = "20m"}}, {.q = {.call = "K1XYZ", .band = "20m", .time = "10:05"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.callsign = QStringLiteral("K2ABC"); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K2")}, {.row = 1, .m1 = QStringLiteral("K1")}},
                    .multipliers = 2}},
        {.name = "a repeat on the band is a dupe: no points, no credit",
         .settings = kWpxInEurope,
         .steps = {{.q = {.call = "K1ABC"}}, {.q = {.call = "K1ABC", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}},
                    .qsoPoints = 3,
                    .multipliers = 1}},
        {.name = "an off-band first QSO scores nothing and leaves the prefix to the next",
         .settings = kWpxInEurope,
         .steps = {{.q = {.call = "K1ABC", .band = "6m"}}, {.q = {.call = "K1XYZ", .band = "20m", .time = "10:05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 3, .m1 = QStringLiteral("K1")}}}},
        {.name = "no own continent: a known continent is another (6), an unknown one the own, other country (2, 1)",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "G3ABC", .band = "40m"}},
                   {.q = {.call = "XX9XX", .band = "40m", .time = "10:01"}},
                   {.q = {.call = "XX9XX", .band = "20m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 1}}, .qsoPoints = 9}},
        {.name = "the banner: a new prefix, then none for the same prefix on another band",
         .settings = kWpxInEurope,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC"}}, {.q = {.call = "K1ABC"}},
                   {.road = Road::Type, .q = {.call = "K1XYZ", .band = "40m", .time = "10:05"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New Prefix ***")}, {.step = 2, .text = none}}}},
        {.name = "bulk import rates like single saves",
         .settings = kWpxInEurope,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .band = "40m"}, {.call = "K1ABC", .band = "40m", .time = "10:01"},
                             {.call = "I2AB", .band = "20m", .time = "10:02"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = QStringLiteral("K1")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("I2")}},
                    .qsoPoints = 7,
                    .multipliers = 2}},
    };
}

} // namespace

TEST_F(WpxModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : wpxCases()) {
        runModuleCase(wpxFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(wpxFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(wpxFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(wpxFactory(), c, true).isEmpty()) << c.name;
    }
    // Ties the cases to the module's declared divergences. The two lists are compared in full,
    // order included, so a divergence added to the rules needs a case whose decision has the same
    // label, and a label used in a case needs its declaration.
    EXPECT_EQ(caseLabels(wpxCases()), QStringList{QStringLiteral("own-entity-by-number")});
    QStringList declared;
    for (const KnownDivergence &d : Contest_WPX::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, caseLabels(wpxCases()));
}

TEST_F(WpxModule, SerialCountsFromOneWithAtLeastThreeDigits)
{
    ModuleHarness h(wpxFactory(), kWpxInEurope);
    const C_QsoClass next = h.record({});
    EXPECT_EQ(h.module().nextNumberToSendFor(next), QStringLiteral("001"));
    // Three digits are a minimum width: after 099 comes 100, and after 999 comes 1000 with nothing
    // cut off. The same QSO is asked about each time, so the number follows from what the log has
    // sent so far.
    for (const char *sent : {"099", "999"}) {
        // The first character picks the band, 20m for 099 and 40m for 999, so that the second
        // K1ABC is not a dupe of the first.
        h.save(h.record({.call = "K1ABC", .band = sent[0] == '0' ? "20m" : "40m", .tx = sent}));
        EXPECT_EQ(h.module().nextNumberToSendFor(next), QString::number(QString::fromLatin1(sent).toInt() + 1)
                                                            .rightJustified(3, QLatin1Char('0')));
    }
}

TEST_F(WpxModule, ScoreLinesFollowTheLog)
{
    ModuleHarness h(wpxFactory(), kWpxInEurope);
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
    h.save(h.record({.call = "K1ABC", .band = "40m"}));
    h.save(h.record({.call = "I2AB", .band = "20m", .time = "10:01"}));
    // K1ABC on 40 m brings 6 and I2AB on 20 m brings 1. With the prefixes K1 and I2 that makes 7 x
    // 2 = 14.
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("7 QSO points x 2 multipliers"), QStringLiteral("= 14 total points")}));
}

TEST_F(WpxModule, NamesAndCabrilloSection)
{
    ModuleHarness h(wpxFactory(), kWpxInEurope);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("WPX"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_WPX_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("CQ-WPX-CW"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("CQ-WPX-SSB"));
    // RTTY falls under the SSB name, as there is no third one for other modes.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("CQ-WPX-SSB"));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    EXPECT_EQ(m.cab_Contest(), QStringList({QStringLiteral("CQ-WPX-CW"), QStringLiteral("CQ-WPX-SSB")}));
    EXPECT_EQ(m.cab_Category_Overlay().first(), QStringLiteral("Do not use"));
    EXPECT_EQ(m.cab_Category_Location(), std::nullopt);
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("ARRL/RAC Section or 'DX'"));
    EXPECT_TRUE(m.canExportCabrillo());
    EXPECT_TRUE(m.implements(Op::MakeCabrillo));

    C_QsoClass a = h.record({.call = "K1ABC", .band = "20m", .rx = "599 12", .tx = "001"});
    // The fraction does not reach the file; the line shows 14025.
    a.qrg = 14025.4;
    a.rstTx = QStringLiteral("599");
    a.rstRx = QStringLiteral("599");
    // The line takes its numbers from these fields: 012 is what appears, not the "599 12" given to
    // the record above.
    a.numAllTx = QStringLiteral("001");
    a.numAllRx = QStringLiteral("012");
    C_QsoClass b = h.record({.call = "I2AB", .band = "40m", .time = "10:07", .mode = "RTTY"});
    // Without a frequency the line falls back to the band's round figure, 7000 for 40m.
    b.qrg = 0;
    // One character too long on purpose: the line shows 599, so the surplus cannot push the
    // columns behind it to the right.
    b.rstTx = QStringLiteral("5991");
    b.numAllTx = QStringLiteral("002");
    b.numAllRx = QStringLiteral("1234567");
    // Columns counted by hand: 44/48/55/69/73/80, then the transmitter "0";
    // a received exchange that reaches column 80 keeps one blank before it (cabrillo-fields-apart).
    const QString expected = QStringLiteral(
        "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001    K1ABC         599 012    0\r\n"
        "QSO:  7000 RY 2024-03-05 1007 DL1ABC        599 002    I2AB          599 1234567 0\r\n");
    // The later QSO is passed in first, yet the file must come out in time order.
    EXPECT_EQ(m.makeCabrilloFromQsos({b, a}, QStringLiteral("DL1ABC")).toStdString(), expected.toStdString());
}

TEST_F(WpxModule, TheProgramsRegistryBuildsTheModuleForItsDisplayName)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("CQ WPX CW/SSB"));
    ASSERT_NE(row, nullptr);
    // Serves as the source of a valid context; the module under test is the one the registry
    // creates from it.
    ModuleHarness h(wpxFactory(), kWpxInEurope);
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    EXPECT_NE(dynamic_cast<Contest_WPX *>(made.module.get()), nullptr);
}

TEST_F(WpxModule, StatisticsDividePointsByAllQsosOnABandAndByValidOnesInTheSum)
{
    // This list and the mutex are declared ahead of the harness because its callback holds
    // references to them. Locals are destroyed in reverse order, so both outlive the harness and
    // any post it makes while shutting down.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(wpxFactory(), kWpxInEurope, {}, [&](const QString &name, const QVariant &object) {
        // The calculation may post from another thread, so the append is locked. The reads further
        // down take no lock and therefore have to stay behind waitForStatistics().
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_WPX *>(&h.module());
    ASSERT_NE(m, nullptr);
    // Before any run: the rows with every figure 0, "Multi:" with one figure.
    const StatTableSnapshot before = m->arrayStatistic();
    ASSERT_EQ(before->size(), 9);
    EXPECT_EQ(before->at(7), QVariantList({QStringLiteral("Multi:"), qint64(0), "", "", "", ""}));
    // With no QSOs the average is an empty text, which avoids showing a division by 0.
    EXPECT_EQ(before->at(8).at(3), QVariant(QString()));

    // 40 m: 6 + 2 + 1 + 1 = 10 points from 4 QSOs and a dupe.
    h.save(h.record({.call = "K1ABC", .band = "40m"}));
    h.save(h.record({.call = "I2AB", .band = "40m", .time = "10:01"}));
    h.save(h.record({.call = "DL1XY", .band = "40m", .time = "10:02"}));
    h.save(h.record({.call = "DL2XY", .band = "40m", .time = "10:03"}));
    h.save(h.record({.call = "K1ABC", .band = "40m", .time = "10:04"}));
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti1Stats(all);
    m->updateMulti2Stats(all);  // WPX has no second table: nothing is posted
    m->waitForStatistics();
    // One post comes from the QSO statistics and one from the first multiplier table. The ASSERT
    // also protects the access to posted[1] below.
    ASSERT_EQ(posted.size(), 2);
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    // 10 points over all 5 QSOs, the dupe included, give 2.00. The Sum row divides the same 10
    // points by the 4 valid QSOs and shows 2.50, so the two averages differ even though 40 m is
    // the one band in use.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("40m:"), qint64(4), qint64(10), QStringLiteral("2.00"), qint64(1), qint64(5)}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Multi:"), qint64(4), "", "", "", ""}));
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), qint64(4), qint64(10), QStringLiteral("2.50"), qint64(1), qint64(5)}));
    // A band without points keeps the empty text.
    EXPECT_EQ(table->at(3).at(3), QVariant(QString()));

    // One "Worked" count per credited prefix, both columns half the width.
    const auto rows = posted[1].value<MultiRowsSnapshot>();
    // value() returns a default-constructed snapshot when the posted object is of another type.
    // That would be a null pointer, and the loop dereferences it.
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const tvk::reference::BandData &row : *rows) {
        entries << row.entry;
        // The identifier m160 serves here as the single count column, titled "Worked". It says
        // nothing about the band, as all these QSOs are on 40 m.
        EXPECT_EQ(row.value(QStringLiteral("m160")), 1) << qPrintable(row.entry);
    }
    // Sorted by prefix and not in log order, which would start with K1.
    EXPECT_EQ(entries, QStringList({"DL1:", "DL2:", "I2:", "K1:"}));
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(300);
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0].title, QStringLiteral("Prefix"));
    EXPECT_EQ(cols[1].identifier, QStringLiteral("m160"));
    EXPECT_EQ(cols[1].title, QStringLiteral("Worked"));
    // Two columns share the given width: 300 / 2 = 150.
    EXPECT_EQ(cols[0].width, 150);
    EXPECT_EQ(cols[0].cellAlignment, Qt::AlignHCenter);
    EXPECT_TRUE(m->getTableColumnsForMulti2(300).isEmpty());
    EXPECT_TRUE(m->supportsMulti1Win());
    EXPECT_FALSE(m->supportsMulti2Win());
}
