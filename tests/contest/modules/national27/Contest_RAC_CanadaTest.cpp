// RAC Canada Day Contest: 2/10/20 points, provinces (aliases credited as
// their first code) in the CW or the phone field per band, the band gate
// before the dupe test, the call-history suggestion, the banners, the
// location hint and the QSO line without a blank before a six-digit
// frequency. Values worked out by hand.
#include <gtest/gtest.h>

#include <QLocale>

#include "National27Fixture.h"
#include "contest/framework/CallHistory.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national27/Contest_RAC_Canada.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Hands the base fixture three prefix rows and serves both kinds of test here. One replays a table
// of steps and compares each row and the totals; the others build a harness from the factory and a
// settings list, save QSOs by hand and ask the module for its banners, numbers, Cabrillo lines and
// statistics.
class RacCanadaModule : public ModuleTest {
protected:
    // VE0 has an empty country, ADIF number and continent, so the 10 points expected for VE0ABC
    // cannot come from a country match. They have to come from the call itself.
    RacCanadaModule()
        : ModuleTest({
            {.prefix = "VA", .dxcc = "VE", .adif = 1, .cnt = "NA", .cq = 4, .itu = 4},
            {.prefix = "VY0", .dxcc = "VE", .adif = 1, .cnt = "NA", .cq = 2, .itu = 4},
            {.prefix = "VE0", .dxcc = "", .adif = 0, .cnt = "", .cq = 0, .itu = 0},
          })
    {
    }
};

// Pairs of file name and content. The first line of each list is a heading, not an entry:
// "Provinces" must never count as a code, yet the help text prints it. QC and PQ share a row,
// which is what the alias cases rely on.
const ListFiles kRacLists{{QStringLiteral("VE13.txt"), "Provinces\nON;Ontario\nQC,PQ;Quebec\nNU;Nunavut\n"},
                          {QStringLiteral("RAC_Official_Calls.txt"), "Official stations\nVA2RAC\nVE3RAC\n"}};

ModuleFactory racFactory() { return factoryWith<Contest_RAC_Canada>(kRacLists); }

// A station outside Canada has no fixed exchange here, so it sends serial numbers. The Canadian
// settings below add the province that is sent instead.
const std::vector<std::pair<QString, QString>> kRacGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}};
const std::vector<std::pair<QString, QString>> kRacCanada{{QStringLiteral("MyDxccAdif"), QStringLiteral("1")},
                                                          {QStringLiteral("ExchangeToSend"), QStringLiteral("ON")}};

// In these tables m1 is the CW credit and m2 the phone credit, while pm1 is the CW candidate,
// which may be filled although nothing is credited. VE3RAC shows the difference: ON is its
// candidate, but VE3AA already holds it on that band.
std::vector<ModuleCase> racCases()
{
    // Written into a row where the field has to be empty, so that a wrongly given credit fails the
    // case.
    const QString none = QStringLiteral("");
    // First case: 10 + 20 + 10 + 10 + 2 = 52, where VE3RAC/P gets 10 because only the exact call
    // is on the official list. Second case: four QSOs of 10 make 40, and the three credits are QC
    // on CW, QC on phone and QC on phone again on 2m. The FM contact on the first band scores 10
    // without a credit because SSB filled the phone field there. Third case: the repeat on 30m is
    // not a dupe, as the band is refused first.
    return {
        {.name = "10 for Canada and VE0, 20 for an official station (exact call), 2 for the rest",
         .settings = kRacGermany,
         .steps = {{.q = {.call = "VE3AA", .mode = "CW", .rx = "ON"}},
                   {.q = {.call = "VE3RAC", .time = "10:01", .mode = "CW", .rx = "ON"}},
                   {.q = {.call = "VE3RAC/P", .time = "10:02", .mode = "CW", .rx = "ON"}},
                   {.q = {.call = "VE0ABC", .time = "10:03", .mode = "CW", .rx = "001"}},
                   {.q = {.call = "G4ABC", .time = "10:04", .mode = "CW", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("ON")},
                             {.row = 1, .p1 = 20, .m1 = none, .pm1 = QStringLiteral("ON")},
                             {.row = 2, .p1 = 10},
                             {.row = 3, .p1 = 10, .m1 = none, .pm1 = none},
                             {.row = 4, .p1 = 2, .pm1 = none}},
                    .qsoPoints = 52,
                    .multipliers = 1}},
        {.name = "CW and phone credit apart per band; FM is a new QSO but no new credit; an alias is its first code",
         .settings = kRacGermany,
         .steps = {{.q = {.call = "VE2AA", .mode = "CW", .rx = "PQ"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .mode = "SSB", .rx = "QC"}},
                   {.q = {.call = "VE2AA", .time = "10:02", .mode = "FM", .rx = "QC"}},
                   {.q = {.call = "VE2AA", .band = "2m", .time = "10:03", .mode = "FM", .rx = "QC"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("QC")},
                             {.row = 1, .p1 = 10, .dupe = false, .m2 = QStringLiteral("QC")},
                             {.row = 2, .p1 = 10, .dupe = false, .m2 = none},
                             {.row = 3, .p1 = 10, .m2 = QStringLiteral("QC")}},
                    .qsoPoints = 40,
                    .multipliers = 3}},
        {.name = "off the contest bands: no points, no candidates, never a dupe",
         .settings = kRacGermany,
         .steps = {{.q = {.call = "VE3AA", .band = "30m", .mode = "CW", .rx = "ON"}},
                   {.q = {.call = "VE3AA", .band = "30m", .time = "10:01", .mode = "CW", .rx = "ON"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
    };
}

} // namespace

TEST_F(RacCanadaModule, CasesHoldOnEveryRoad) { runOnEveryRoad(racFactory(), racCases()); }

// The checks share one log and run in order: the serial is asked for while the log is empty, and
// the later banners depend on the one QSO saved after that.
TEST_F(RacCanadaModule, BannersValiditySuggestionAndHeader)
{
    ModuleHarness h(racFactory(), kRacGermany);
    Contests &m = h.module();
    const struct {
        const char *call;
        const char *rx;
        // A single code or alias is valid, but the whole row key "QC,PQ" is not, and case matters.
        // VE0ABC passes with "XX", so VE0 is not held to the province list, just like G4ABC with
        // its serial.
        bool valid;
    } checks[] = {{"VE3AA", "ON", true}, {"VE2AA", "PQ", true}, {"VE2AA", "QC,PQ", false},
                  {"VE3AA", "on", false}, {"G4ABC", "001", true}, {"VE0ABC", "XX", true}};
    for (const auto &c : checks) {
        C_QsoClass q = h.record({.call = c.call, .rx = c.rx});
        EXPECT_EQ(m.m2IsValidForQso(q), c.valid) << c.call << ' ' << c.rx;
    }
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    // Puts ON into the CW field of the default band. The province, dupe and suggestion checks
    // below all rest on this QSO.
    h.save(h.record({.call = "VE3AA", .mode = "CW", .rx = "ON", .tx = "001"}));
    C_QsoClass q = h.record({.call = "VE3BB", .time = "10:01", .mode = "RTTY", .rx = "ON"});
    // Kept: RTTY looks in the CW field, where ON is held already.
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{}));
    // Only the mode changes. SSB looks in the phone field, which is still empty on this band, so
    // the same ON is now new.
    q.mode = QStringLiteral("SSB");
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** New Province ***"), Colour::Green}));
    // A half-typed code matches no province. The answer is an empty banner, not a missing one.
    q.numAllRx = QStringLiteral("O");
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{}));
    C_QsoClass typed = h.record({.call = "VE3BB", .band = "30m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), (Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // The same record passes once the band is allowed, so the red banner came from the band alone.
    typed.band = QStringLiteral("2m");
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), Banner{});
    C_QsoClass again = h.record({.call = "VE3AA", .time = "10:02", .mode = "CW"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // The suggestion is the exchange logged earlier for this call, given even though the QSO would
    // be a dupe.
    EXPECT_EQ(m.getSuggestedRxNumber(again), std::optional<QString>(QStringLiteral("ON")));
    // No call-history file here: a Canadian not in the log gets nothing, a foreigner never.
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "VE3ZZ"})), std::nullopt);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "G4ABC"})), std::nullopt);

    const struct {
        const char *adif;
        const char *hint;
    } hints[] = {{"1", "RAC Section"}, {"291", "State"}, {"6", "State"}, {"110", "State"}, {"230", "Country"}, {"0", "Country"}};
    for (const auto &h2 : hints) {
        // The settings go in when the harness is built, so each country number needs its own
        // harness.
        ModuleHarness side(racFactory(), {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(h2.adif)}});
        EXPECT_EQ(side.module().cab_Location_Hint(), QString::fromLatin1(h2.hint)) << h2.adif;
    }
    ModuleHarness canadian(racFactory(), kRacCanada);
    EXPECT_EQ(canadian.module().nextNumberToSendFor(canadian.record({})), QStringLiteral("ON"));
    // Codes are padded to three characters before the dashes, and the longer "QC,PQ" is not cut.
    // The row shows the aliases as the list file has them, not just the credited code.
    EXPECT_EQ(m.help_AllMultis_1(),
              std::optional<QString>(QStringLiteral("\nProvinces\nON  -- Ontario\nQC,PQ -- Quebec\nNU  -- Nunavut\n")));
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("RAC CANADA"));
    EXPECT_EQ(m.cab_Category_Band().last(), QStringLiteral("2M"));
}

TEST_F(RacCanadaModule, QsoLineStatisticsAndRegistry)
{
    PostRecorder recorder;
    ModuleHarness h(racFactory(), kRacGermany, {}, recorder.poster());
    Contests &m = h.module();
    C_QsoClass twenty = h.record({.call = "VE3AA", .mode = "CW", .rx = "ON", .tx = "001"});
    // A five-digit frequency keeps a blank after "QSO:". The 144000 used below takes up that
    // place.
    twenty.qrg = 14025;
    twenty.rstTx = QStringLiteral("5999");
    C_QsoClass two = h.record({.call = "VE3AA", .band = "2m", .time = "10:01", .mode = "FM", .rx = "ON", .tx = "002"});
    two.qrg = 144000;
    two.rstTx = QStringLiteral("59");
    two.rstRx = QStringLiteral("59");
    // The four-character report pushes the serial one place to the right, yet VE3AA starts in the
    // same column on both lines, because the padding after the serial shrinks. FM is written as
    // PH.
    EXPECT_EQ(m.makeCabrilloFromQsos({twenty, two}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14025 CW 2024-03-05 1000 DL1ABC        5999 001   VE3AA         599 ON\r\n"
              "QSO:144000 PH 2024-03-05 1001 DL1ABC        59  002    VE3AA         59  ON\r\n");

    h.save(twenty);
    h.save(two);
    h.save(h.record({.call = "VE2AA", .time = "10:02", .mode = "SSB", .rx = "QC"}));
    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 11);
    // Two QSOs on 20m, one CW with ON and one SSB with QC, so the last cell is 2. On 2m the FM
    // contact counts as phone.
    EXPECT_EQ(f.statistics->at(3), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(f.statistics->at(7), QVariantList({QStringLiteral("2m:"), qint64(0), qint64(1), qint64(0), qint64(1), qint64(1)}));
    // The total row adds up the first two figures only, 1 + 0 and 1 + 1, and leaves the rest
    // blank.
    EXPECT_EQ(f.statistics->at(9), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(2), "", "", ""}));
    // ON was worked on two bands but is listed once.
    EXPECT_EQ(f.entries[1], QStringList({QStringLiteral("ON:"), QStringLiteral("QC:")}));
    EXPECT_EQ(m.getTableColumnsForMulti2(900).size(), 9);
    EXPECT_EQ(m.getTableColumnsForMulti2(900).at(0).title, QStringLiteral("Prov."));
    EXPECT_EQ(m.getTableColumnsForStats(0).at(4).title, QStringLiteral("Q Pho"));
    EXPECT_EQ(m.contestName(), QStringLiteral("RAC Canada Day Contest"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("RAC-CANADA-DAY"));
    // The board counts the list it is given.
    EXPECT_EQ(m.sbMulti_1(h.rows()), 3);

    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("RAC Canada Day Contest"));
    // Stops the test here on a missing row, because the pointer is dereferenced below.
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
