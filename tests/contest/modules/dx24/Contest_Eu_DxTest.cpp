// EU DX Contest: the own side from the own exchange, 2/10/3/5 points from
// either side, countries and regions once per band, the mode gate, the
// suggestions and the region list. Values are worked out by hand from the
// contest's rules; each case names the rule line it checks.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_Eu_Dx.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The time zone belongs to the whole process, so it is applied before each test instead of relying
// on what an earlier test left behind.
class EuDxModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Each line is a region code, a tab and a name, ended by a newline. The text serves twice: the
// module reads it as its region list, and help_AllMultis_1 must return it unchanged. An edit here
// therefore also changes which codes are valid, for example DE but not DE01.
const QByteArray kEuDxRegions = "DE\tGermany\nIT\tItaly\nFR20\tFrench overseas collectivities\n";

// Builds a module whose region list is the given text. std::nullopt leaves the file out
// altogether, which is a different situation from a file that is there but empty.
ModuleFactory euDxFactory(std::optional<QByteArray> regions = kEuDxRegions)
{
    // The text is captured by value, because the returned factory is called after this function
    // has ended and its argument is gone.
    return [regions](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        auto files = std::make_shared<engine::InMemoryResources>();
        if (regions)
            files->add(QStringLiteral("EU-Region.txt"), *regions);
        c.resources = files;
        return std::make_shared<Contest_Eu_Dx>(c);
    };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// A German station sends its region; a US station its ITU zone.
const SettingList kEuDxInGermany{{QStringLiteral("ExchangeToSend"), QStringLiteral("DE")},
                                 {QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                 {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                                 {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
// The sent exchange decides the side: 08 is a number, so this station scores as a non-European
// one. With it DL1XY gives 10 points and K1ABC 2, while from Germany DL1XY gives 2 and K1ABC 5.
const SettingList kEuDxInUsa{{QStringLiteral("ExchangeToSend"), QStringLiteral("08")},
                             {QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
                             {QStringLiteral("MyDxccOrWae"), QStringLiteral("K")},
                             {QStringLiteral("MyContinentX"), QStringLiteral("2")}};
// On Sicily: the WAE text "IT9", Italy's entity number.
const SettingList kEuDxOnSicily{{QStringLiteral("ExchangeToSend"), QStringLiteral("IT")},
                                {QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                                {QStringLiteral("MyDxccOrWae"), QStringLiteral("IT9")},
                                {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// Steps run in order, and row is the index in the resulting log. An expectation left out is not an
// expected empty value: the first case names no m1 for I2AB, yet its 6 multipliers are DL, DE, I,
// IT, G and K. Its 20 points are 2 + 10 + 3 + 5. m1 is the country and m2 the region, so one QSO
// can bring two multipliers.
std::vector<ModuleCase> euDxCases()
{
    // Marks a value that must be empty. G3AA sends 27 and gets no region, while I2AB sending 28
    // gets region 28, so a number alone does not make a region.
    const QString none;
    return {
        // A European own station.
        {.name = "from Germany: own entity 2, a table entity 10, own continent 3, elsewhere 5",
         .settings = kEuDxInGermany,
         .steps = {{.q = {.call = "DL1XY", .rx = "DE"}}, {.q = {.call = "I2AB", .time = "10:01", .rx = "IT"}},
                   {.q = {.call = "G3AA", .time = "10:02", .rx = "27"}}, {.q = {.call = "K1ABC", .time = "10:03", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("DL"), .m2 = QStringLiteral("DE")},
                             {.row = 1, .p1 = 10, .m2 = QStringLiteral("IT")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("G"), .m2 = none},
                             {.row = 3, .p1 = 5}},
                    .qsoPoints = 20,
                    .multipliers = 6}},
        // A number as own exchange is the non-European side.
        {.name = "from the USA: a table entity 10 even on the own continent's side; own entity 2",
         .settings = kEuDxInUsa,
         .steps = {{.q = {.call = "DL1XY", .rx = "DE"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "8"}},
                   {.q = {.call = "VE3AA", .time = "10:02", .rx = "4"}}, {.q = {.call = "G3AA", .time = "10:03", .rx = "27"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 3}, {.row = 3, .p1 = 5}}}},
        // own-entity-by-number: the own entity by number.
        {.name = "from Sicily an Italian station is the own entity",
         .settings = kEuDxOnSicily,
         .steps = {{.q = {.call = "I2AB", .rx = "IT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}}},
         .decision = "own-entity-by-number"},
        // Other modes.
        {.name = "RTTY on 20 m: 0 points, no candidates, a dupe only of the same mode",
         .settings = kEuDxInGermany,
         .steps = {{.q = {.call = "I2AB", .mode = "RTTY", .rx = "IT"}}, {.q = {.call = "I2AB", .time = "10:01", .rx = "IT"}},
                   {.q = {.call = "I2AB", .time = "10:02", .mode = "RTTY", .rx = "IT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 10, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "CW then SSB on 20 m: both score, country and region once on the band",
         .settings = kEuDxInGermany,
         .steps = {{.q = {.call = "I2AB", .rx = "IT"}}, {.q = {.call = "I2AB", .time = "10:01", .mode = "SSB", .rx = "IT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("I"), .m2 = QStringLiteral("IT")},
                             {.row = 1, .p1 = 10, .dupe = false, .m1 = none, .m2 = none}},
                    .multipliers = 2}},
        {.name = "20 m then 40 m: country and region credited again on the second band",
         .settings = kEuDxInGermany,
         .steps = {{.q = {.call = "I2AB", .rx = "IT"}}, {.q = {.call = "I2AB", .band = "40m", .time = "10:01", .rx = "IT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("I"), .m2 = QStringLiteral("IT")},
                             {.row = 1, .p1 = 10, .dupe = false, .m1 = QStringLiteral("I"), .m2 = QStringLiteral("IT")}},
                    .qsoPoints = 20,
                    .multipliers = 4}},
        {.name = "a European station sending a number has it as region; a DX station's code is no region",
         .settings = kEuDxInGermany,
         .steps = {{.q = {.call = "I2AB", .rx = "28"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "DE"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("28")}, {.row = 1, .m2 = none}}}},
        {.name = "30 m: refused while typing, 0 points",
         .settings = kEuDxInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "I2AB", .band = "30m"}}, {.q = {.call = "I2AB", .band = "30m", .rx = "IT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "a WAE country is the candidate",
         .settings = kEuDxInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "IT9AA", .band = "40m"}}, {.q = {.call = "IT9AA", .band = "40m", .rx = "IT"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("IT9")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New country IT9 ***")}}}},
    };
}

} // namespace

TEST_F(EuDxModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : euDxCases()) {
        runModuleCase(euDxFactory(), c);
        // The comparison helpers return the differences they find, so an empty result is the pass
        // condition; the case name tells which table entry failed.
        EXPECT_TRUE(twinRoadDifferences(euDxFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(euDxFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(euDxFactory(), c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    for (const KnownDivergence &d : Contest_Eu_Dx::rules({}).divergences)
        declared << d.label;
    // The lists are compared in order, so a divergence declared in the module's rules and the
    // decision label of its case have to be changed together. The one label used in this table is
    // own-entity-by-number.
    EXPECT_EQ(declared, caseLabels(euDxCases()));
}

TEST_F(EuDxModule, SuggestionsValidityAndTheRegionList)
{
    ModuleHarness h(euDxFactory(), kEuDxInGermany);
    Contests &m = h.module();
    // Nothing is saved yet, so the answer can only come from the call: a German call gets its
    // region code, a US call its zone as a plain 8.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1XY"})), QStringLiteral("DE"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC"})), QStringLiteral("8"));
    // regionOf is static and takes an entity number, so it needs neither a module nor the region
    // file. A number without a region, such as 223, gives an empty string.
    EXPECT_EQ(Contest_Eu_Dx::regionOf(175), QStringLiteral("FR20"));
    EXPECT_EQ(Contest_Eu_Dx::regionOf(223), QString());
    // Two later checks need this QSO: the suggestion on 40 m, although it was not made on that
    // band, and the banner for I2XY, where it is the holder of region IT.
    h.save(h.record({.call = "I2AB", .rx = "IT"}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "I2AB", .band = "40m"})), QStringLiteral("IT"));
    struct Case {
        const char *rx;
        bool valid;
    };
    // The whole text has to match: DE01 fails although it begins with a listed code, and de fails
    // because case counts. 08 passes with its leading zero, while 0 and an empty text fail.
    const Case cases[] = {{"28", true}, {"08", true}, {"DE", true}, {"de", false}, {"DE01", false}, {"0", false}, {"", false}};
    for (const Case &c : cases) {
        C_QsoClass q = h.record({.call = "DL1XY", .rx = c.rx});
        // Despite the m1 in the method's name, the answer here turns on the received exchange,
        // which the cases list under m2.
        EXPECT_EQ(m.m1IsValidForQso(q), c.valid) << c.rx;
    }
    C_QsoClass region = h.record({.call = "DL1XY", .rx = "DE"});
    EXPECT_EQ(m.checkAfterNumRx(region), Banner({QStringLiteral("*** New Region ***"), Colour::Green}));
    // The call differs from the saved I2AB, so this is no dupe. The banner is empty because region
    // IT is already held on the band.
    C_QsoClass held = h.record({.call = "I2XY", .rx = "IT"});
    EXPECT_EQ(m.checkAfterNumRx(held), Banner{});
    EXPECT_EQ(m.help_AllMultis_1(), QString::fromUtf8(kEuDxRegions));
    ModuleHarness missing(euDxFactory(std::nullopt), kEuDxInGermany);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString());
    // DE was valid with the list present. Without the file no code can be confirmed, so the same
    // exchange is refused.
    C_QsoClass code = missing.record({.call = "DL1XY", .rx = "DE"});
    EXPECT_FALSE(missing.module().m1IsValidForQso(code));
}

TEST_F(EuDxModule, StatisticsCountEveryQsoOfTheBandInTotal)
{
    // The callback captures both by reference, so they are declared before the harness: locals are
    // destroyed in reverse order, and the harness goes first.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(euDxFactory(), kEuDxInGermany, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_Eu_Dx *>(&h.module());
    ASSERT_NE(m, nullptr);
    // A dupe and an FM QSO count in "Total".
    h.save(h.record({.call = "I2AB", .rx = "IT"}));
    h.save(h.record({.call = "I2AB", .time = "10:01", .rx = "IT"}));
    h.save(h.record({.call = "DL1XY", .time = "10:02", .mode = "FM", .rx = "DE"}));
    h.save(h.record({.call = "DL2XY", .time = "10:03", .mode = "SSB", .rx = "DE"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti2Stats(h.rows());
    // The updates may still be running until this returns. The table and the posted objects are
    // read below without the lock, so the wait has to come first.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(2), qint64(1), qint64(1), qint64(4)}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(2), qint64(2), "", "", ""}));
    ASSERT_FALSE(posted.isEmpty());
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const tvk::reference::BandData &row : *rows)
        entries << row.entry;
    // DE stands first although IT was logged first, so the rows do not follow the log order.
    EXPECT_EQ(entries, QStringList({"DE:", "IT:"}));
    EXPECT_EQ(m->cab_Contest(), QStringList{QStringLiteral("EUDXC")});
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("EUDXC"));
}
