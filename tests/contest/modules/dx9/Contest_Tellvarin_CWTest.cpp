// Tellvarin Memorial: one point per CW QSO on any band, countries per band
// from CW QSOs only, dupes per band whatever the mode, the typing banners
// that ignore the mode and the maritime suffix. Values worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_Tellvarin_CW.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks that Contest_Tellvarin_CW scores CW contacts only, while dupes are found by band without
// regard to mode. One table of cases goes through the shared runner, including a bulk import next
// to single saves, deletion and typing. The second test asks a module with an empty log for its
// names and answers, then formats one hand-filled contact as a Cabrillo line. The module is
// expected to declare no divergences, so the cases carry no decision labels.
class TellvarinModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory tellvarinFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_Tellvarin_CW>(ctx); };
}

// Saving and typing follow different rules, and the cases hold both. Saved on 30 m, DL1XY gets its
// point without a country, while typing the same call there brings the band refusal. Saved as
// DL1XY/MM it gives no country, while typing it announces DL, even in SSB.
std::vector<ModuleCase> tellvarinCases()
{
    const QString none;
    return {
        {.name = "one point per CW QSO, none in SSB, whoever the station is",
         .steps = {{.q = {.call = "DL1XY"}}, {.q = {.call = "JA1AA", .time = "10:01"}},
                   {.q = {.call = "I2AB", .time = "10:02", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 0, .m1 = none, .pm1 = none}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
        {.name = "off the contest bands a CW QSO still scores, with no country",
         .steps = {{.q = {.call = "DL1XY", .band = "30m"}}, {.q = {.call = "I2AB", .band = "6m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 1, .m1 = none}},
                    .multipliers = 0}},
        {.name = "an SSB QSO first makes the later CW one on the band a dupe",
         .steps = {{.q = {.call = "I2AB", .mode = "SSB"}}, {.q = {.call = "I2AB", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 0}},
        {.name = "a country per band; the WAE country counts apart from its entity",
         .steps = {{.q = {.call = "I2AB", .band = "40m"}}, {.q = {.call = "IT9XY", .band = "40m", .time = "10:01"}},
                   {.q = {.call = "I3CD", .band = "40m", .time = "10:02"}}, {.q = {.call = "I3CD", .time = "10:03"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("I")},
                             {.row = 1, .m1 = QStringLiteral("IT9")},
                             {.row = 2, .m1 = none},
                             {.row = 3, .m1 = QStringLiteral("I")}},
                    .multipliers = 3}},
        {.name = "a maritime mobile scores its point but no country",
         .steps = {{.q = {.call = "DL1XY/MM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}}}},
        {.name = "deleting the country's QSO hands it to the next CW QSO of the band",
         .steps = {{.q = {.call = "I2AB"}}, {.q = {.call = "I3CD", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "I4EF", .time = "10:02"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = QStringLiteral("I")}}, .multipliers = 1}},
        {.name = "typing: the country of the prefix is new, also for a maritime mobile in SSB",
         .steps = {{.road = Road::Type, .q = {.call = "DL1XY/MM", .mode = "SSB"}},
                   {.road = Road::Type, .q = {.call = "DL1XY", .band = "30m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New country DL ***")},
                                {.step = 1, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "bulk import rates like single saves",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "I2AB", .mode = "SSB"}, {.call = "I2AB", .time = "10:01"},
                             {.call = "DL1XY", .band = "80m", .time = "10:02"}}}},
         // The CW dupe holds the country the SSB QSO could not give.
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none}, {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("I")},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("DL")}},
                    .qsoPoints = 1,
                    .multipliers = 2}},
    };
}

} // namespace

TEST_F(TellvarinModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(tellvarinFactory(), tellvarinCases());
    // Checked from both sides: the module declares no divergence and no case claims one. A case
    // given a decision label would need a matching declaration and a comparison of the two lists,
    // as in the other modules.
    EXPECT_TRUE(Contest_Tellvarin_CW::rules({}).divergences.empty());
    EXPECT_EQ(caseLabels(tellvarinCases()), QStringList());
}

TEST_F(TellvarinModule, EmptyLogAnswersNamesAndCabrillo)
{
    ModuleHarness h(tellvarinFactory());
    Contests &m = h.module();
    // Built from the harness's defaults and never saved, so the answers below are those for the
    // first QSO of a log, serial 001 included.
    const C_QsoClass next = h.record({});
    EXPECT_EQ(m.nextNumberToSendFor(next), QStringLiteral("001"));
    EXPECT_EQ(m.getSuggestedRxNumber(next), QString(QLatin1String("")));
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
    // Without QSOs the result is an empty text, with no header lines.
    EXPECT_EQ(m.makeCabrilloFromQsos({}, QStringLiteral("DL1ABC")), QString());
    // The displayed name and the autosave name are separate texts from the ADIF and Cabrillo
    // identifiers checked below, so changing one does not carry over to the others.
    EXPECT_EQ(m.contestName(), QStringLiteral("Croatian CW Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_Croatian_CW_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("TELLVARIN-MEMORIAL-CW"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("TELLVARIN-MEMORIAL-CW")});
    EXPECT_EQ(m.cab_Category_Mode(), QStringList{QStringLiteral("Not applicable")});
    // Index 1 is the second multiplier: countries are the only kind this module counts, which is
    // why the cases expect values for m1 and never for m2.
    EXPECT_FALSE(m.capabilities().supportsMulti[1]);

    // The reference line: a seven-character serial is cut to six.
    C_QsoClass a = h.record({.call = "I2AB"});
    a.qrg = 14012;
    a.numAllTx = QStringLiteral("1234567");
    a.numAllRx = QStringLiteral("015");
    // The sent 1234567 loses its last digit, while the received 015 keeps its leading zero and is
    // padded to six places. A final column holding 0 follows, and the line ends with CR and LF.
    EXPECT_EQ(m.makeCabrilloFromQsos({a}, QStringLiteral("DL1ABC")).toStdString(),
              std::string("QSO: 14012 CW 2024-03-05 1000 DL1ABC        599 123456 I2AB          599 015    0\r\n"));
}
