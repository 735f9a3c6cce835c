// WW South America CW: the South-America point table from both sides, the
// mode gate before the band gate, countries and zones per band on five
// bands, the composed typing banner. Values worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_WWSACW.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks Contest_WWSACW from two home stations, one in Germany and one in Brazil, because the
// points depend on both ends of the contact. The case table goes through runOnEveryRoad and covers
// points, dupes, countries, zones and the banners shown while typing. The remaining tests use a
// ModuleHarness to question the call check, the suggested zone, the names and the table columns.
// Those direct tests are order-sensitive, since each save changes what the module answers
// afterwards.
class WwsaCwModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // The Brazil case needs Argentina for LU1AA. As a member, the extra row is in place before
    // SetUp and the test body, and goes away with the fixture.
    ExtraCountryRows argentina{{{.prefix = "LU", .dxcc = "LU", .adif = 100, .cnt = "SA", .cq = 13, .itu = 14}}};
};

// Takes the context at call time, so one factory value can serve the case runner and the
// harnesses, each instance with its own settings.
ModuleFactory wwsaFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_WWSACW>(ctx); };
}

using WwsaSettings = std::vector<std::pair<QString, QString>>;
// The zone 14 is also the exchange sent: nextNumberToSendFor must return it.
const WwsaSettings kWwsaInGermany{{QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                                  {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                  {QStringLiteral("MyCqZone"), QStringLiteral("14")}};
// Turns the point table round: PY2AA falls from 5 points to 0 as own country, and DL1XY rises from
// 0 to 3.
const WwsaSettings kWwsaInBrazil{{QStringLiteral("MyDxccOrWae"), QStringLiteral("PY")},
                                 {QStringLiteral("MyContinentX"), QStringLiteral("3")},
                                 {QStringLiteral("MyCqZone"), QStringLiteral("11")}};

// A decision label ties a case to a divergence that the module's rules declare. The three cases
// that mix "5" and "05" or "3" and "03" share one label, so renaming it here means renaming it in
// the rules too.
std::vector<ModuleCase> wwsaCases()
{
    // Assigned to a field it demands an empty value; a field that is not mentioned is left
    // unchecked.
    const QString none;
    // With zone 3 on two bands the total is 4: country K on 20 m and 40 m, plus zone 3 on 20 m and
    // 40 m. "03" reduces to "3", which 20 m already has, so the third row earns nothing. In the
    // WAE case I, IT9 and one zone 15 make 3. After the delete the row that received "05" is
    // credited as "5", the reduced form. When typing, "4" counts as new because the log lacks it,
    // but the banner names 5, the zone looked up for the call.
    return {
        {.name = "own station in Europe: South America 5, North America 3, Europe 1, own country 0",
         .settings = kWwsaInGermany,
         .steps = {{.q = {.call = "PY2AA", .rx = "11"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "5"}},
                   {.q = {.call = "I2AB", .time = "10:02", .rx = "15"}}, {.q = {.call = "DL1XY", .time = "10:03", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 1}, {.row = 3, .p1 = 0}},
                    .qsoPoints = 9}},
        {.name = "own station in Brazil: Argentina 1, Brazil 0, Europe 3",
         .settings = kWwsaInBrazil,
         .steps = {{.q = {.call = "LU1AA", .rx = "13"}}, {.q = {.call = "PY2AA", .time = "10:01", .rx = "11"}},
                   {.q = {.call = "DL1XY", .time = "10:02", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 3}}}},
        {.name = "160 m is no contest band: no points, no multiplier",
         .settings = kWwsaInGermany,
         .steps = {{.q = {.call = "PY2AA", .band = "160m", .rx = "11"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "an SSB QSO is never a dupe and has no candidates; it still blocks a later CW one",
         .settings = kWwsaInGermany,
         .steps = {{.q = {.call = "PY2AA", .mode = "SSB", .rx = "11"}}, {.q = {.call = "PY2AA", .time = "10:01", .mode = "SSB", .rx = "11"}},
                   {.q = {.call = "PY2AA", .time = "10:02", .rx = "11"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "zone 3 on two bands is two zones; \"03\" after \"3\" on the band is no new zone",
         .settings = kWwsaInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "3"}}, {.q = {.call = "K1ABC", .band = "40m", .time = "10:01", .rx = "3"}},
                   {.q = {.call = "K2DEF", .time = "10:02", .rx = "03"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("3")},
                             {.row = 1, .m2 = QStringLiteral("3")},
                             {.row = 2, .m2 = none}},
                    .multipliers = 4},
         .decision = "candidate-normalisation"},
        {.name = "countries per band, the WAE country apart; a maritime mobile has none",
         .settings = kWwsaInGermany,
         .steps = {{.q = {.call = "I2AB", .rx = "15"}}, {.q = {.call = "IT9XY", .time = "10:01", .rx = "15"}},
                   {.q = {.call = "K1ABC/MM", .time = "10:02", .rx = "0"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("I"), .m2 = QStringLiteral("15")},
                             {.row = 1, .m1 = QStringLiteral("IT9"), .m2 = none},
                             {.row = 2, .m1 = none, .m2 = none, .pm1 = none}},
                    .multipliers = 3}},
        {.name = "deleting the holder hands country and zone to the next QSO of the band",
         .settings = kWwsaInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "5"}}, {.q = {.call = "K2DEF", .time = "10:01", .rx = "05"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("5")}}, .multipliers = 2},
         .decision = "candidate-normalisation"},
        {.name = "typing: the mode refusal wins over the band refusal; the new zone shows before the exchange",
         .settings = kWwsaInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "160m", .mode = "SSB"}},
                   {.road = Road::Type, .q = {.call = "K1ABC", .band = "160m"}},
                   {.road = Road::Type, .q = {.call = "K1ABC"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** CW only ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** New country K and new zone 5 ***")}}}},
        {.name = "typing: the typed zone is tested, the looked-up one is named",
         .settings = kWwsaInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "5"}},
                   {.road = Road::Type, .q = {.call = "K2DEF", .time = "10:05", .rx = "4"}},
                   {.road = Road::Type, .q = {.call = "K2DEF", .time = "10:05", .rx = "05"}}},
         .expect = {.banners = {{.step = 1, .text = QStringLiteral("*** New zone 5 ***")}, {.step = 2, .text = none}}},
         .decision = "candidate-normalisation"},
    };
}

} // namespace

// Runs the table, then compares the labels in both directions: a divergence declared without a
// case fails, and so does a case whose label the rules do not declare. The lists are compared in
// order.
TEST_F(WwsaCwModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(wwsaFactory(), wwsaCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_WWSACW::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, caseLabels(wwsaCases()));
}

// The call check differs from the typing banner: it does not refuse SSB. A station logged in CW is
// reported as a dupe when asked for in SSB on the same band, and as needed in SSB on 40 m.
TEST_F(WwsaCwModule, CallCheckLooksAtTheBandOnly)
{
    ModuleHarness h(wwsaFactory(), kWwsaInGermany);
    // The only QSO in the log, on 20 m in CW by default. Without it the second row below would
    // answer that the station is needed.
    h.save(h.record({.call = "K1ABC", .rx = "5"}));
    struct Row {
        HQ q;
        QString text;
        Colour colour;
    } rows[] = {
        {{.call = "K1ABC", .band = "160m"}, QStringLiteral("*** Band is not allowed ***"), Colour::Red},
        {{.call = "K1ABC", .mode = "SSB"}, QStringLiteral("*** DUPE station ***"), Colour::Red},
        {{.call = "K1ABC", .band = "40m", .mode = "SSB"}, QStringLiteral("*** Needed station ***"), Colour::Green},
    };
    for (const Row &r : rows) {
        C_QsoClass q = h.record(r.q);
        const BannerReply got = h.module().checkForCallsign(q);
        // Stops the test when there is no banner, because the next lines read through got.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->text, r.text) << r.q.band << r.q.mode;
        EXPECT_EQ(got->colour, r.colour);
    }
}

TEST_F(WwsaCwModule, SentZoneSuggestionNamesAndEmptyLog)
{
    ModuleHarness h(wwsaFactory(), kWwsaInGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("14"));
    // Nothing is logged yet, so 25 comes from the country lookup for the call.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "JA1AA"})), QStringLiteral("25"));
    // Has to run before the save below, as it expects an empty log to print zeros instead of no
    // lines.
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
    // Logs a zone that differs from the lookup, on another band than the next question. The answer
    // 26 shows that an exchange already received from the station wins over the looked-up zone,
    // and across bands.
    h.save(h.record({.call = "JA1AA", .band = "40m", .rx = "26"}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "JA1AA", .time = "10:05"})), QStringLiteral("26"));
    EXPECT_EQ(m.contestName(), QStringLiteral("WWSACW"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_CQWW_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("WW-SA-CW"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("WWSA")});
    // One entry for all bands and one for each of the five contest bands; 160 m is absent, in line
    // with the band refusal. The order is part of the check.
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "80M", "40M", "20M", "15M", "10M"}));
    // The width given is shared equally: 600 over one zone column and five band columns gives 100
    // each.
    const QList<TableColumn> cols = m.getTableColumnsForMulti2(600);
    // Must hold before the columns are read by index.
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].title, QStringLiteral("CQ"));
    EXPECT_EQ(cols[1].identifier, QStringLiteral("m80"));
    EXPECT_DOUBLE_EQ(cols[0].width, 100.0);
}
