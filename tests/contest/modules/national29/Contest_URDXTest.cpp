// Ukrainian DX Contest from both sides: the point tables (the foreign side's
// own country by its country candidate), countries and oblasts per band,
// the dupe per band and mode, the banners, the oblast check, the sent
// exchange and the list of all oblasts. Values are worked out by hand.
#include <gtest/gtest.h>

#include "contest/modules/national29/Contest_URDX_DX.h"
#include "contest/modules/national29/Contest_URDX_UR.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

// UTC is set in SetUp, before a test body builds its first harness, so the clock times in the
// cases do not depend on the zone of the machine that runs them.
class UrdxModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A heading, a bare code and a code with a name after a semicolon, so both forms of entry are
// present. The list test expects this whole text back, heading included.
const QByteArray kUrdxOblastText = "Oblasts of Ukraine\nKV\nLV;Lvivska oblast\n";

// M picks the side. Without the list the module is still built, which lets a test see how it
// answers when the oblast file is absent.
template <class M>
ModuleFactory urdxFactory(bool withList = true)
{
    return factoryWith<M>(withList ? Lists{{QStringLiteral("UR_Oblast.txt"), kUrdxOblastText}} : Lists{});
}

// A Sicilian station: its country is "IT9", its entity that of Italy.
const Rows kUrdxSicily = ownStation("248", "IT9", "1");
// The fourth argument is the station's own oblast. This side sends it as its exchange, while the
// Sicilian station has none and sends serials.
const Rows kUrdxUkraine = ownStation("288", "UR", "1", "KV");

// Steps and rows are counted separately. A Type step stores nothing, so the four steps of the
// second case leave only rows 0 to 2, while the banners refer to steps. After a Delete the rows
// move up: in the oblast case the expected row 0 is UR1BB, which inherits both UR and LV from the
// deleted UR1AA.
std::vector<ModuleCase> urdxForeignCases()
{
    // The empty string is written out where a row must earn no multiplier, or a step must show no
    // banner.
    const QString none;
    return {
        {.name = "Ukraine 10, own country 1, own continent 2, other continent 3",
         .settings = kUrdxSicily,
         .steps = {{.q = {.call = "UR1AA", .rx = "KV"}},
                   {.q = {.call = "IT9AA", .time = "10:01", .rx = "001"}},
                   {.q = {.call = "I1AA", .time = "10:02", .rx = "001"}},
                   {.q = {.call = "K1AA", .time = "10:03", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("KV")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("IT9"), .m2 = none},
                             {.row = 2, .p1 = 2, .m1 = QStringLiteral("I")},
                             {.row = 3, .p1 = 3, .m1 = QStringLiteral("K")}},
                    .qsoPoints = 16,
                    .multipliers = 5}},
        {.name = "both modes on a band score; the multipliers once per band; a repeat is a dupe",
         .settings = kUrdxSicily,
         .steps = {{.q = {.call = "UR1AA", .rx = "KV"}},
                   {.q = {.call = "UR1AA", .time = "10:01", .mode = "SSB", .rx = "KV"}},
                   {.road = Road::Type, .q = {.call = "UR1AA", .time = "10:02", .mode = "SSB"}},
                   {.q = {.call = "UR1AA", .time = "10:02", .mode = "SSB", .rx = "KV"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("KV")},
                             {.row = 1, .p1 = 10, .dupe = false, .m1 = none, .m2 = none},
                             {.row = 2, .p1 = 0, .dupe = true, .m1 = none, .m2 = none}},
                    .qsoPoints = 20,
                    .multipliers = 2}},
        {.name = "30 m is refused: no points, no candidates",
         .settings = kUrdxSicily,
         .steps = {{.road = Road::Type, .q = {.call = "K1AA", .band = "30m"}}, {.q = {.call = "K1AA", .band = "30m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "a maritime-mobile call has no country but scores by its continent",
         .settings = kUrdxSicily,
         .steps = {{.q = {.call = "K1AA/MM", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "an oblast is passed on when its holder is deleted",
         .settings = kUrdxSicily,
         .steps = {{.q = {.call = "UR1AA", .band = "80m", .rx = "LV"}},
                   {.q = {.call = "UR1BB", .band = "80m", .time = "10:01", .rx = "LV"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("LV")}}, .multipliers = 2}},
        {.name = "a serial from a foreign station is no oblast",
         .settings = kUrdxSicily,
         .steps = {{.q = {.call = "I1AA", .rx = "KV"}}},
         .expect = {.rows = {{.row = 0, .m2 = none}}}},
        {.name = "the new-country banner names the country and looks per band",
         .settings = kUrdxSicily,
         .steps = {{.road = Road::Type, .q = {.call = "IT9AA", .band = "40m"}},
                   {.q = {.call = "IT9AA", .band = "40m", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "IT9BB", .band = "40m", .time = "10:01"}},
                   {.road = Road::Type, .q = {.call = "IT9BB", .band = "80m", .time = "10:01"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New country IT9 ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New country IT9 ***")}}}},
        // Without "MyContinentX" (0) an unknown continent is the own one, and
        // an unresolved call has the empty country of an unset own country.
        {.name = "own continent and country unset: an unknown continent is the own",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("248")}},
         .steps = {{.q = {.call = "Q1AA", .rx = "001"}}, {.q = {.call = "K1AA", .time = "10:01", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 3}}}},
    };
}

// Here Ukraine is the own country and worth 1 point instead of 10. The second case differs from
// its foreign twin: with country and continent unset, Q1AA earns the 2 points of the own
// continent, whereas the foreign side gives 1 because two empty countries compare equal there.
std::vector<ModuleCase> urdxUkrainianCases()
{
    return {
        {.name = "Ukrainian side: Ukraine 1, own continent 2, other continent 3",
         .settings = kUrdxUkraine,
         .steps = {{.q = {.call = "UR1AA", .rx = "LV", .tx = "KV"}},
                   {.q = {.call = "I1AA", .time = "10:01", .rx = "001", .tx = "KV"}},
                   {.q = {.call = "K1AA", .time = "10:02", .rx = "001", .tx = "KV"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("UR"), .m2 = QStringLiteral("LV")},
                             {.row = 1, .p1 = 2},
                             {.row = 2, .p1 = 3}},
                    .qsoPoints = 6,
                    .multipliers = 4}},
        {.name = "Ukrainian side: an unknown continent with the own continent unset is the own",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("288")}},
         .steps = {{.q = {.call = "Q1AA", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}}}},
    };
}

} // namespace

// Each table belongs to one module and cannot be swapped: UR1AA is worth 10 points from Sicily and
// 1 from Ukraine.
TEST_F(UrdxModule, CasesHoldOnEveryRoadOfBothSides)
{
    runOnEveryRoad(urdxFactory<Contest_URDX_DX>(), urdxForeignCases());
    runOnEveryRoad(urdxFactory<Contest_URDX_UR>(), urdxUkrainianCases());
}

// The checks build on each other through the log kept in dx. The QSO with UR1AA on 40 m decides
// the next serial, the suggestion and the later banners, so moving a save changes what the lines
// after it must expect.
TEST_F(UrdxModule, SentExchangeOblastCheckAndSuggestion)
{
    ModuleHarness dx(urdxFactory<Contest_URDX_DX>(), kUrdxSicily);
    Contests &m = dx.module();
    EXPECT_EQ(m.nextNumberToSendFor(dx.record({})), QStringLiteral("001"));
    dx.save(dx.record({.call = "UR1AA", .band = "40m", .rx = "LV", .tx = "041"}));
    // The serial follows the stored 041. Counting the single QSO in the log would give 002
    // instead.
    EXPECT_EQ(m.nextNumberToSendFor(dx.record({})), QStringLiteral("042"));
    // The stored contact was on 40 m and this record is on the default 20 m, so an oblast is
    // suggested across bands.
    EXPECT_EQ(m.getSuggestedRxNumber(dx.record({.call = "UR1AA"})), QStringLiteral("LV"));
    EXPECT_EQ(m.getSuggestedRxNumber(dx.record({.call = "UR1ZZ"})), std::nullopt);
    dx.save(dx.record({.call = "I1AA", .time = "10:01", .rx = "007", .tx = "042"}));
    // I1AA is in the log with 007, yet nothing is suggested: a serial changes from contact to
    // contact, an oblast does not.
    EXPECT_EQ(m.getSuggestedRxNumber(dx.record({.call = "I1AA", .band = "40m"})), std::nullopt);
    ModuleHarness ur(urdxFactory<Contest_URDX_UR>(), kUrdxUkraine);
    EXPECT_EQ(ur.module().nextNumberToSendFor(ur.record({})), QStringLiteral("KV"));

    struct Case {
        HQ q;
        bool valid;
    };
    // The comparison is case-sensitive, so kv fails where KV passes, and an empty exchange fails
    // too. XX passes for I1AA because the list is applied to Ukrainian stations only.
    const Case cases[] = {{{.call = "UR1AA", .rx = "KV"}, true},
                          {{.call = "UR1AA", .rx = "kv"}, false},
                          {{.call = "UR1AA", .rx = "XX"}, false},
                          {{.call = "UR1AA", .rx = ""}, false},
                          {{.call = "I1AA", .rx = "XX"}, true}};
    for (const Case &c : cases) {
        C_QsoClass q = dx.record(c.q);
        EXPECT_EQ(m.m2IsValidForQso(q), c.valid) << c.q.call << " " << c.q.rx;
        // The country check is independent of the oblast: it holds even for the rows whose oblast
        // was just refused.
        EXPECT_TRUE(m.m1IsValidForQso(q));
    }
    // "Needed Oblast" only for a new oblast of a Ukrainian station on the band.
    C_QsoClass fresh = dx.record({.call = "UR1BB", .band = "40m", .rx = "KV"});
    // Only LV is taken on 40 m so far, which leaves KV new there.
    EXPECT_EQ(m.checkAfterNumRx(fresh), Banner({QStringLiteral("*** Needed Oblast ***"), Colour::Green}));
    C_QsoClass held = dx.record({.call = "UR1BB", .band = "40m", .rx = "LV"});
    // LV was given by UR1AA, but it counts as held on this band for UR1BB as well.
    EXPECT_EQ(m.checkAfterNumRx(held), std::nullopt);
    C_QsoClass other = dx.record({.call = "UR1BB", .band = "20m", .rx = "LV"});
    // The same LV is needed again on 20 m, because oblasts are tracked per band.
    EXPECT_EQ(m.checkAfterNumRx(other), Banner({QStringLiteral("*** Needed Oblast ***"), Colour::Green}));
    C_QsoClass serial = dx.record({.call = "I1BB", .band = "40m", .rx = "KV"});
    // KV is still free on 40 m, so the missing banner is due to the Italian call and not to the
    // oblast.
    EXPECT_EQ(m.checkAfterNumRx(serial), std::nullopt);
    C_QsoClass dupe = dx.record({.call = "UR1AA", .band = "40m"});
    EXPECT_EQ(m.checkForCallsign(dupe), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Only the mode changes. UR1AA is not yet worked in SSB on 40 m, so the dupe turns into a
    // needed station; UR itself is already held on the band, hence no new-country banner.
    dupe.mode = QStringLiteral("SSB");
    EXPECT_EQ(m.checkForCallsign(dupe), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
}

// The first half reads lists and names from modules with empty logs. The second half stores QSOs
// in dx and checks the table computed from them.
TEST_F(UrdxModule, OblastListStatisticsAndNames)
{
    ModuleHarness dx(urdxFactory<Contest_URDX_DX>(), kUrdxSicily);
    EXPECT_EQ(dx.module().help_AllMultis_1(), QString::fromUtf8(kUrdxOblastText));
    EXPECT_TRUE(dx.module().capabilities().supportsShowAllMulti1);
    ModuleHarness missing(urdxFactory<Contest_URDX_DX>(false), kUrdxSicily);
    // An absent file gives the text "Error", which is distinct from the nullopt of a side that
    // offers no list at all.
    EXPECT_EQ(missing.module().help_AllMultis_1(), QStringLiteral("Error"));
    ModuleHarness ur(urdxFactory<Contest_URDX_UR>(), kUrdxUkraine);
    // The Ukrainian module was handed the same file and still offers no list, in step with its
    // capability flag.
    EXPECT_EQ(ur.module().help_AllMultis_1(), std::nullopt);
    EXPECT_FALSE(ur.module().capabilities().supportsShowAllMulti1);
    // Both sides go by the same names. That includes the autosave name, which contains DX for the
    // Ukrainian side too.
    for (Contests *m : {&dx.module(), &ur.module()}) {
        EXPECT_EQ(m->contestName(), QStringLiteral("Ukrainian DX Contest"));
        EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_URDX_DX_Autosave"));
        EXPECT_EQ(m->adifNameForMode(QStringLiteral("SSB")), QStringLiteral("UKRAINIAN DX"));
        EXPECT_EQ(m->cabrilloVersion(), QStringLiteral("2.0"));
        EXPECT_EQ(m->cab_Contest(), QStringList{QStringLiteral("UKRAINIAN DX")});
        EXPECT_EQ(m->cab_Category_Operator(), QStringList{QStringLiteral("Not applicable")});
        EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("UKRAINIAN-DX"));
    }

    auto *m = dynamic_cast<RuleDrivenModule *>(&dx.module());
    // The statistics calls below use this pointer, so a failed cast has to end the test here.
    ASSERT_NE(m, nullptr);
    // Five QSOs: CW, SSB, an SSB dupe and RTTY on 20 m, then CW on 40 m. The RTTY contact brings
    // the second oblast, and the last one repeats UR and KV on a new band.
    dx.save(dx.record({.call = "UR1AA", .rx = "KV"}));
    dx.save(dx.record({.call = "UR1AA", .time = "10:01", .mode = "SSB", .rx = "KV"}));
    dx.save(dx.record({.call = "UR1AA", .time = "10:02", .mode = "SSB", .rx = "KV"}));
    dx.save(dx.record({.call = "UR1BB", .time = "10:03", .mode = "RTTY", .rx = "LV"}));
    dx.save(dx.record({.call = "UR1AA", .band = "40m", .time = "10:04", .rx = "KV"}));
    m->updateQsoStatsForAllQsos(dx.rows(), 0);
    // The wait comes before the snapshot is taken, so that the table read below includes the
    // update just requested.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    // Rows up to index 8 are read below, so a shorter table must stop the test first.
    ASSERT_EQ(table->size(), 9);
    const auto n = [](qint64 v) { return QVariant(v); };
    // 20 m: CW and SSB without dupes; Total with the dupe and RTTY.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), n(1), n(2), n(1), n(1), n(4)}));
    // 1 and 2 match the different countries (UR) and oblasts (KV, LV) regardless of band, which is
    // why they are lower than the sums in the next row.
    EXPECT_EQ(table->at(7).at(1), n(1));
    EXPECT_EQ(table->at(7).at(2), n(2));
    // Countries are UR on two bands, 2; oblasts are KV and LV on 20 m plus KV on 40 m, 3. Then
    // come 2 CW, 1 SSB without the dupe, and all 5 stored QSOs.
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), n(2), n(3), n(2), n(1), n(5)}));
    const QList<TableColumn> multi = m->getTableColumnsForMulti2(700);
    ASSERT_EQ(multi.size(), 7);
    EXPECT_EQ(multi.at(0).title, QStringLiteral("Oblast"));
    // The 700 passed in is shared by 7 columns, which gives 100 each.
    EXPECT_DOUBLE_EQ(multi.at(1).width, 100.0);
}
