// IARU HF Championship: zones and societies once per band whatever the
// mode, 1/3/5 points, the banners, the exchange suggestion and the Cabrillo
// line. Every value is worked out by hand from the contest's rules; each
// case names the rule line it checks.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/dx24/Contest_IARU_HF_CS.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Records are placed by clock times such as 10:01 and the Cabrillo test prints one, so the process
// time zone is fixed before each test.
class IaruHfModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The shipped list holds its heading line only.
ModuleFactory iaruFactory(QHash<QString, QByteArray> files = {{QStringLiteral("IARU_HQ.txt"), "call;exchange\n"}})
{
    // The files are captured by value, and each call of the factory builds its own resource object
    // from them, so modules made by one factory do not share it.
    return [files](const ModuleContext &ctx) {
        ModuleContext withLists = ctx;
        withLists.resources = std::make_shared<engine::InMemoryResources>(files);
        return std::make_shared<Contest_IARU_HF_CS>(withLists);
    };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// Own station in Germany: ITU zone 28, Europe.
const SettingList kIaruInGermany{{QStringLiteral("MyItuZone"), QStringLiteral("28")},
                                 {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// Points follow the exchange before the continent. With own zone 28 a received 28 gives 1 even
// from K1ABC, a society text gives 1 from anywhere, the own continent gives 3 and the rest 5, so
// 28, 27 and 45 add up to 1 + 3 + 5 = 9. A zone out of range loses its candidate but not its
// points: 95 still scores 5 from K1ABC and 3 from DL1XY.
std::vector<ModuleCase> iaruCases()
{
    // m1 is the credited multiplier and pm1 the candidate read from the exchange, and the two can
    // differ. After 08 has taken zone 8, a second QSO with 8 has pm1 8 but an empty m1. When the
    // holder is deleted or edited, the credit passes to the next QSO with that candidate on the
    // same band. Rows are numbered after the delete, so in that case row 1 is K2ABC on 40 m.
    const QString none;
    return {
        // Off-band — no candidate, no points, yet a dupe on a repeat.
        {.name = "30 m: no candidate, 0 points, and a repeat is still a dupe",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .band = "30m", .rx = "8"}},
                   {.q = {.call = "K1ABC", .band = "30m", .time = "10:01", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .pm1 = none}},
                    .multipliers = 0}},
        {.name = "2 m answers the band refusal while typing",
         .settings = kIaruInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "2m", .rx = "8"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        // Another mode on a contest band.
        {.name = "RTTY on 20 m: no candidate and 0 points",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        // The key holds the mode, the credit does not.
        {.name = "CW and SSB on 20 m both score; the zone counts once on the band",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "8"}}, {.q = {.call = "K1ABC", .time = "10:01", .mode = "SSB", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .dupe = false, .m1 = QStringLiteral("8")},
                             {.row = 1, .p1 = 5, .dupe = false, .m1 = none}},
                    .qsoPoints = 10,
                    .multipliers = 1}},
        {.name = "the same zone on 40 m is a new multiplier",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "8"}}, {.q = {.call = "K1ABC", .band = "40m", .time = "10:01", .rx = "8"}}},
         .expect = {.rows = {{.row = 1, .m1 = QStringLiteral("8")}}, .multipliers = 2}},
        // Integer normalising.
        {.name = "\"08\" and \"8A\" are zone 8, one multiplier with \"8\"",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "08"}}, {.q = {.call = "K2ABC", .time = "10:01", .rx = "8"}},
                   {.q = {.call = "K3ABC", .time = "10:02", .rx = "8A"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("8"), .pm1 = QStringLiteral("8")},
                             {.row = 1, .m1 = none, .pm1 = QStringLiteral("8")},
                             {.row = 2, .m1 = none, .pm1 = QStringLiteral("8")}},
                    .multipliers = 1}},
        // Society texts.
        {.name = "a society gives 1 point from any continent and is a multiplier per band",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "JA1AA", .rx = "JARL"}}, {.q = {.call = "JA1BB", .time = "10:01", .rx = "JARL"}},
                   {.q = {.call = "JA1AA", .band = "15m", .time = "10:02", .rx = "JARL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("JARL")}, {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("JARL")}},
                    .multipliers = 2}},
        {.name = "\"0\" is a society text: 1 point, multiplier \"0\"",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "0"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("0")}}}},
        {.name = "\"-5\" stays as typed and scores by continent",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "-5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("-5")}}},
         .decision = "candidate-normalisation"},
        {.name = "zone 95 gives no candidate but still scores by continent",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "95"}}, {.q = {.call = "DL1XY", .time = "10:01", .rx = "95"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 3, .pm1 = none}},
                    .multipliers = 0},
         .decision = "candidate-normalisation"},
        // The point rows.
        {.name = "own zone 1 even on another continent; own continent 3; elsewhere 5",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "28"}}, {.q = {.call = "DL1XY", .time = "10:01", .rx = "27"}},
                   {.q = {.call = "JA1AA", .time = "10:02", .rx = "45"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 5}}, .qsoPoints = 9}},
        {.name = "a continent text that is none of the seven: 5, or 3 when the own continent is missing too",
         .settings = {{QStringLiteral("MyItuZone"), QStringLiteral("28")}},
         .steps = {{.q = {.call = "ZZ9ZZ", .rx = "12"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 5}}}},
        // The credit moves on a delete, on that band only.
        {.name = "deleting the zone holder on 40 m moves the credit to the next QSO on 40 m",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .band = "40m", .rx = "8"}},
                   {.q = {.call = "K1ABC", .band = "20m", .time = "10:01", .rx = "8"}},
                   {.q = {.call = "K2ABC", .band = "40m", .time = "10:02", .rx = "8"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("8")}, {.row = 1, .m1 = QStringLiteral("8")}},
                    .multipliers = 2}},
        {.name = "an edit that changes the zone credits both values",
         .settings = kIaruInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "8"}}, {.q = {.call = "K2ABC", .time = "10:01", .rx = "8"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("7"); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("7")}, {.row = 1, .m1 = QStringLiteral("8")}},
                    .multipliers = 2}},
        // The typing banner names the lookup's zone (kept, look-only-slips).
        {.name = "the new-multiplier banner shows the lookup zone, then none once credited",
         .settings = kIaruInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .rx = "7"}}, {.q = {.call = "K1ABC", .rx = "7"}},
                   {.road = Road::Type, .q = {.call = "K2ABC", .mode = "SSB", .rx = "7"}},
                   {.road = Road::Type, .q = {.call = "K2ABC", .rx = "IARU"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New Multi 8 ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = none}}}},
        {.name = "bulk import then recount rates like single saves",
         .settings = kIaruInGermany,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .rx = "08"}, {.call = "K1ABC", .time = "10:01", .rx = "8"},
                             {.call = "JA1AA", .band = "15m", .time = "10:02", .rx = "JARL"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("8")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("JARL")}},
                    .qsoPoints = 6,
                    .multipliers = 2}},
    };
}

} // namespace

TEST_F(IaruHfModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : iaruCases()) {
        runModuleCase(iaruFactory(), c);
        // Each helper gets a factory of its own and returns the differences it finds. An empty
        // result passes, and the case name identifies the table entry.
        EXPECT_TRUE(twinRoadDifferences(iaruFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(iaruFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(iaruFactory(), c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    for (const KnownDivergence &d : Contest_IARU_HF_CS::rules({}).divergences)
        declared << d.label;
    // Two cases carry the label candidate-normalisation, for -5 and for zone 95. The list from the
    // table must equal the one in the module's rules in content and order.
    EXPECT_EQ(declared, caseLabels(iaruCases()));
}

// zoneOrSociety is static, so the reading of an exchange is checked here without a log, a band or
// a module.
TEST_F(IaruHfModule, ReceivedExchangeReadings)
{
    struct Case {
        const char *received;
        const char *candidate;
    };
    // Leading digits count as a number, so 8A and 08 both become 8, and a leading blank is
    // dropped. 90 is the highest zone; 91 gives nothing. 0 and -5 are not positive numbers and
    // stay as text, and letters keep their case, so RSGB and rsgb are different values.
    const Case cases[] = {{"08", "8"}, {"8A", "8"}, {"90", "90"}, {"91", ""}, {"0", "0"},
                          {"-5", "-5"}, {"RSGB", "RSGB"}, {"rsgb", "rsgb"}, {"", ""}, {" 7", "7"}};
    for (const Case &c : cases)
        EXPECT_EQ(Contest_IARU_HF_CS::zoneOrSociety(QString::fromLatin1(c.received)), QString::fromLatin1(c.candidate))
            << c.received;
}

TEST_F(IaruHfModule, CallAndExchangeBanners)
{
    ModuleHarness h(iaruFactory(), kIaruInGermany);
    // The same record is checked first and saved afterwards. The order matters, since after the
    // save its own call would be a dupe and its zone would be taken.
    C_QsoClass typed = h.record({.call = "K1ABC", .rx = "8"});
    EXPECT_EQ(h.module().checkForCallsign(typed), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(h.module().checkAfterNumRx(typed), Banner({QStringLiteral("*** New Multi ***"), Colour::Green}));
    h.save(typed);
    // Another time and another spelling of the zone. Neither helps: the dupe check finds the same
    // call, band and mode, and 08 reads as the zone 8 already credited.
    C_QsoClass again = h.record({.call = "K1ABC", .time = "10:05", .rx = "08"});
    EXPECT_EQ(h.module().checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(h.module().checkAfterNumRx(again), Banner{});
    // A society is new too after the exchange; the mode is not looked at.
    C_QsoClass society = h.record({.call = "K2ABC", .mode = "RTTY", .rx = "DARC"});
    EXPECT_EQ(h.module().checkAfterNumRx(society), Banner({QStringLiteral("*** New Multi ***"), Colour::Green}));
    // The band is judged here even though K2ABC has not been logged, so the refusal comes instead
    // of the banner for a needed station.
    C_QsoClass offBand = h.record({.call = "K2ABC", .band = "30m"});
    EXPECT_EQ(h.module().checkForCallsign(offBand),
              Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass empty = h.record({.call = ""});
    // Without a call there is no answer at all, which differs from the empty banner above, where a
    // check was made and found nothing new.
    EXPECT_EQ(h.module().checkForCallsign(empty), std::nullopt);
}

TEST_F(IaruHfModule, SuggestionComesFromTheLogThenTheHeadquartersListThenTheLookupZone)
{
    // Exactly two fields count; a later line for a call wins.
    const QByteArray hqList = "call;exchange\nDA0HQ;DARC\nGB7HQ;RSGB;extra\nDA0HQ;DARCHQ\nOE1HQ;\n";
    // With this list DA0HQ gets DARCHQ, its later line. The GB7HQ line has three fields and is
    // passed over, so that call falls through to its lookup zone 27.
    ModuleHarness h(iaruFactory({{QStringLiteral("IARU_HQ.txt"), hqList}}), kIaruInGermany);
    struct Case {
        const char *call;
        const char *suggested;
    };
    // The lookup zone of K1ABC is 8 and the QSO is on 40 m, so a suggested 07 can only come from
    // the log, across bands and with the text kept as received.
    h.save(h.record({.call = "K1ABC", .band = "40m", .rx = "07"}));
    // A logged QSO wins even when its exchange is empty: the expected suggestion for DL0XX is an
    // empty text, not the zone of the call.
    h.save(h.record({.call = "DL0XX", .rx = ""}));
    const Case cases[] = {{"DA0HQ", "DARCHQ"}, {"GB7HQ", "27"}, {"OE1HQ", "0"},
                          {"K1ABC", "07"}, {"DL0XX", ""}, {"JA1AA", "45"}};
    for (const Case &c : cases) {
        const C_QsoClass q = h.record({.call = c.call});
        EXPECT_EQ(h.module().getSuggestedRxNumber(q), QString::fromLatin1(c.suggested)) << c.call;
    }
}

TEST_F(IaruHfModule, MissingHeadquartersListLeavesTheLogAndTheZone)
{
    // The empty braces pass an empty set of files and do not stand for the default argument, so
    // here the list itself is absent, not just without entries.
    ModuleHarness h(iaruFactory({}), kIaruInGermany);
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "K1ABC"})), QStringLiteral("8"));
}

TEST_F(IaruHfModule, SentExchangeFallsBackToTheOwnZone)
{
    // These settings hold no ExchangeToSend, so the own ITU zone, 28, is what is sent.
    ModuleHarness fallback(iaruFactory(), kIaruInGermany);
    EXPECT_EQ(fallback.module().nextNumberToSendFor(fallback.record({})), QStringLiteral("28"));
    // The shared settings are constant, so the extra entry goes into a copy. It has to be there
    // before the harness is built, as the settings are handed over in its constructor.
    SettingList hq = kIaruInGermany;
    hq.emplace_back(QStringLiteral("ExchangeToSend"), QStringLiteral("DARC"));
    ModuleHarness society(iaruFactory(), hq);
    EXPECT_EQ(society.module().nextNumberToSendFor(society.record({})), QStringLiteral("DARC"));
}

TEST_F(IaruHfModule, ScoreBoardCountsZonesAndSocieties)
{
    ModuleHarness h(iaruFactory(), kIaruInGermany);
    // Zone 8 gives 5 points from K1ABC and from K3ABC, while DARC and 0 are society texts with 1
    // point each, so the sum is 5 + 1 + 1 + 5 = 12.
    for (const HQ &q : {HQ{.call = "K1ABC", .rx = "8"}, HQ{.call = "DA0HQ", .time = "10:01", .rx = "DARC"},
                        HQ{.call = "K2ABC", .time = "10:02", .rx = "0"}, HQ{.call = "K3ABC", .time = "10:03", .rx = "8"}})
        h.save(h.record(q));
    const C_QsoList rows = h.rows();
    Contests &m = h.module();
    // The first count holds zones and the second societies. Zone 8 was worked twice but counts
    // once; DARC and 0 make the 2.
    EXPECT_EQ(m.sbMulti_1(rows), 1);
    EXPECT_EQ(m.sbMulti_2(rows), 2);
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("zone"));
    EXPECT_EQ(m.sbMultiName_2(), QStringLiteral("hq"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("IARU-HF"));
    // Both kinds of multiplier go into one factor: 1 zone + 2 societies = 3, and 12 x 3 = 36.
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("12 QSO points x 3 multipliers"), QStringLiteral("= 36 total points")}));
}

TEST_F(IaruHfModule, NamesAndCabrillo)
{
    ModuleHarness h(iaruFactory(), kIaruInGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("IARU_HF_CS"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_IARU_HF_CS_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("IARU-HF"));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    EXPECT_EQ(m.cab_Station(), QStringList({QStringLiteral("Do not use"), QStringLiteral("HQ")}));
    EXPECT_EQ(m.cab_Category(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));
    // No value at all is expected here, unlike the hint before it, which is a text saying that the
    // entry does not apply.
    EXPECT_EQ(m.cab_Category_Location(), std::nullopt);

    C_QsoClass a = h.record({.call = "K1ABC", .band = "160m", .tx = "28"});
    a.qrg = 0;
    // A report of four characters, to show that the column holds three: the expected line has 599.
    a.rstTx = QStringLiteral("5999");
    // This replaces the 28 given when the record was made. The seventh character has to go, or the
    // columns after it would shift.
    a.numAllTx = QStringLiteral("1234567");
    a.numAllRx = QStringLiteral("8");
    // Columns by hand: 44/48/55/69/73/80, a sent exchange of 7 cut to 6,
    // no frequency → the band's lowest, one blank before 1800.
    const QString expected = QStringLiteral(
        "QSO:  1800 CW 2024-03-05 1000 DL1ABC        599 123456 K1ABC         599 8      0\r\n");
    // Compared as std::string, which GoogleTest prints as plain text, so a shifted column can be
    // seen in the failure message.
    EXPECT_EQ(m.makeCabrilloFromQsos({a}, QStringLiteral("DL1ABC")).toStdString(), expected.toStdString());
    // No QSOs give an empty text, without even a line end.
    EXPECT_EQ(m.makeCabrilloFromQsos({}, QStringLiteral("DL1ABC")), QString());
}

TEST_F(IaruHfModule, TheProgramsRegistryBuildsTheModuleForItsDisplayName)
{
    // The registry has to be filled before a name can be looked up in it. This path goes through
    // the program's own registration and not through the factory used by the other tests.
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("IARU HF Championship"));
    // An unknown name would give a null row, which is dereferenced below, so the test stops here
    // in that case.
    ASSERT_NE(row, nullptr);
    // The harness is here for its context; the module under test is the one the registry makes.
    // Being declared first, the harness also outlives that module.
    ModuleHarness h(iaruFactory(), kIaruInGermany);
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    // The built flag alone does not tell which module came out. The cast is null for any other
    // type, so it proves that the display name leads to this class.
    EXPECT_NE(dynamic_cast<Contest_IARU_HF_CS *>(made.module.get()), nullptr);
}

TEST_F(IaruHfModule, StatisticsAndTheMultiplierTableCountZonesAndSocieties)
{
    // The callback appends to this list under the lock. Both stand before the harness because it
    // keeps references to them, and locals are destroyed in reverse order.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(iaruFactory(), kIaruInGermany, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_IARU_HF_CS *>(&h.module());
    // A null here would mean that the factory built another type, so the test ends before the
    // pointer is used.
    ASSERT_NE(m, nullptr);
    // "08" and "8" on 20 m are one multiplier; a society; an RTTY QSO counts only as a dupe.
    h.save(h.record({.call = "K1ABC", .rx = "08"}));
    h.save(h.record({.call = "K2ABC", .time = "10:01", .mode = "SSB", .rx = "8"}));
    h.save(h.record({.call = "DA0HQ", .time = "10:02", .rx = "DARC"}));
    // Same call, band and mode as the first QSO, so this is the dupe that the statistics should
    // show.
    h.save(h.record({.call = "K1ABC", .time = "10:03", .rx = "8"}));
    h.save(h.record({.call = "K3ABC", .time = "10:04", .mode = "RTTY", .rx = "8"}));
    h.save(h.record({.call = "JA1AA", .band = "40m", .time = "10:05", .rx = "45"}));
    // One copy of the log goes to all three updates, so the tables describe the same state.
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti1Stats(all);
    m->updateMulti2Stats(all);
    // Posted objects and the table are read without the lock from here on, so the updates must
    // have finished.
    m->waitForStatistics();
    // Three updates were asked for but two objects are posted. The count is checked before
    // posted[1] is read.
    ASSERT_EQ(posted.size(), 2);
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    // Five QSOs are saved on 20 m, yet the row ends in 4: two in CW, one in SSB and one dupe. The
    // RTTY QSO is not in it. The first 2 matches the multipliers 8 and DARC.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(2), qint64(1), qint64(1), qint64(4)}));
    // A separator row has the full six cells, filled with empty texts and not with zeros.
    EXPECT_EQ(table->at(6), QVariantList({"", "", "", "", "", ""}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(3), "", "", "", ""}));
    // The sum adds the 40 m QSO to the 20 m row: 2 + 1 = 3 multipliers and 4 + 1 = 5 in the last
    // column. The row before it gives just the multiplier total.
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(3), qint64(1), qint64(1), qint64(5)}));

    const auto rows = posted[1].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const tvk::reference::BandData &row : *rows)
        entries << row.entry;
    // Societies come before zones, and zones are ordered by number: as text, 45 would stand before
    // 8.
    EXPECT_EQ(entries, QStringList({"DARC:", "8:", "45:"}));
    // The cell holds 1 although zone 8 was received in several QSOs on 20 m, so it does not count
    // QSOs.
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m20")), 1);
    EXPECT_EQ(rows->at(2).value(QStringLiteral("m40")), 1);
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(700);
    ASSERT_EQ(cols.size(), 7);
    EXPECT_EQ(cols[0].title, QStringLiteral("Multi"));
    // The column identifier has to be the same key under which the rows keep their value, m20 as
    // read above, or the column would have nothing to show.
    EXPECT_EQ(cols[4].identifier, QStringLiteral("m20"));
    EXPECT_TRUE(m->supportsMulti1Win());
    EXPECT_FALSE(m->supportsMulti2Win());
}
