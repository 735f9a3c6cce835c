// KCJ Contest from both sides: points by where each station is, prefectures
// and (from Japan) continents per band, the band and mode-free dupe, the
// banners, the suggestion, the frequency windows and the side-shaped
// statistics. Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_KCJ.h"
#include "contest/modules/national26/HomeSideFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using KcjModule = HomeSideTest;

// 339 is the ADIF entity number of Japan. This setting alone puts the operator on the Japanese
// side, and the exchange sent is then a prefecture code, here 13.
const std::vector<std::pair<QString, QString>> kKcjInJapan{{QStringLiteral("MyDxccAdif"), QStringLiteral("339")},
                                                           {QStringLiteral("ExchangeToSend"), QStringLiteral("13")}};
// 230 is Germany, so this operator works the contest from abroad and sends a continent instead of
// a prefecture.
const std::vector<std::pair<QString, QString>> kKcjAbroad{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                          {QStringLiteral("ExchangeToSend"), QStringLiteral("EU")}};

// The list is keyed by file name. Its text has one title line and then code:name lines. Three
// prefectures are enough: 13 is the one most QSOs use, 47 is the one still needed in the banner
// test, and a code such as 1a must stay out so that it counts as unknown.
QHash<QString, QByteArray> kcjList()
{
    return {{QStringLiteral("JA_Prefectures.txt"), QByteArrayLiteral("KCJ prefectures\n01:Hokkaido\n13:Tokyo\n47:Okinawa\n")}};
}

// Steps run in order and the expectations describe the log after the last one. A field left out of
// .expect is not a claim of zero: the case with the station in Japan gives its row 1 point but
// states no .qsoPoints.
std::vector<ModuleCase> kcjCases()
{
    // A null string written out as m1 or m2 demands that the row has no credit, which differs from
    // leaving the field out.
    const QString none;
    // In the first case three QSOs at 5 points make 15, and EU counts on 20 m and again on 40 m,
    // so there are 2 multipliers while row 1 gets its points without a credit. In the delete case
    // the rows move up: row 0 at the end is DL2BB, which had no credit until DL1AA was removed. In
    // the dupe case the change from CW to SSB does not help, because only call and band are
    // compared.
    return {
        {.name = "from Japan: Europe on 20 m is 5 points and the continent EU once on the band",
         .settings = kKcjInJapan,
         .steps = {{.q = {.call = "DL1AA", .band = "20m", .rx = "EU"}},
                   {.q = {.call = "DL2BB", .band = "20m", .time = "10:01", .rx = "EU"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:02", .rx = "EU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = none, .m2 = QStringLiteral("EU")},
                             {.row = 1, .p1 = 5, .m2 = none},
                             {.row = 2, .p1 = 5, .m2 = QStringLiteral("EU")}},
                    .qsoPoints = 15,
                    .multipliers = 2}},
        {.name = "from Japan: another station in Japan is 1 point and its prefecture, no continent",
         .settings = kKcjInJapan,
         .steps = {{.q = {.call = "JA1AA", .band = "40m", .rx = "13"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("13"), .m2 = none, .pm1 = QStringLiteral("13")}},
                    .multipliers = 1}},
        {.name = "from abroad: a station outside Japan scores nothing and has no candidate, but is stored",
         .settings = kKcjAbroad,
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "20m"}}, {.q = {.call = "DL1AA", .band = "20m", .rx = "EU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to Japan only ***"), .colour = Colour::Red}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "from abroad: prefectures per band count, continents never",
         .settings = kKcjAbroad,
         .steps = {{.q = {.call = "JA1AA", .band = "20m", .rx = "13"}},
                   {.q = {.call = "JA1BB", .band = "20m", .time = "10:01", .rx = "13"}},
                   {.q = {.call = "JA1BB", .band = "15m", .time = "10:02", .rx = "13"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("13")}, {.row = 1, .m1 = none}, {.row = 2, .m1 = QStringLiteral("13")}},
                    .qsoPoints = 3,
                    .multipliers = 2}},
        {.name = "30 m is outside the contest: no points, no candidate, no credit after a recount",
         .settings = kKcjInJapan,
         .steps = {{.road = Road::Type, .q = {.call = "JA1AA", .band = "30m"}}, {.q = {.call = "JA1AA", .band = "30m", .rx = "13"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "the same call on 40 m in CW and then SSB: the second is a dupe",
         .settings = kKcjInJapan,
         .steps = {{.q = {.call = "JA1AA", .band = "40m", .rx = "13"}},
                   {.q = {.call = "JA1AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "13"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}}, .qsoPoints = 1}},
        {.name = "a code in lower case is credited as typed",
         .settings = kKcjAbroad,
         .steps = {{.q = {.call = "JA1AA", .band = "20m", .rx = "13"}}, {.q = {.call = "JA1BB", .band = "20m", .time = "10:01", .rx = "1a"}}},
         .expect = {.rows = {{.row = 1, .m1 = QStringLiteral("1a")}}, .multipliers = 2}},
        {.name = "deleting the first EU on a band gives the continent to the next",
         .settings = kKcjInJapan,
         .steps = {{.q = {.call = "DL1AA", .band = "20m", .rx = "EU"}},
                   {.q = {.call = "DL2BB", .band = "20m", .time = "10:01", .rx = "EU"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("EU")}}, .multipliers = 1}},
        {.name = "after a peer's batch one EU credit per band stays",
         .settings = kKcjInJapan,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "20m", .rx = "EU"},
                             {.call = "DL2BB", .band = "20m", .time = "10:01", .rx = "EU"},
                             {.call = "DL3CC", .band = "20m", .time = "10:02", .rx = "EU"}}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("EU")}, {.row = 1, .m2 = none}, {.row = 2, .m2 = none}},
                    .qsoPoints = 15,
                    .multipliers = 1}},
    };
}

} // namespace

// The divergences declared in the module's own rules go in beside the cases. None of the KCJ cases
// carries a .decision label.
TEST_F(KcjModule, CasesHoldOnEveryRoad)
{
    runHomeSideCases(homeSideFactory<Contest_KCJ>(kcjList()), kcjCases(), Contest_KCJ::rules({}).divergences);
}

// Each side of the exchange is judged only where it applies. For a station in Japan m1 looks the
// code up in the list and m2 is valid whatever was received; for a station elsewhere m1 is valid
// and m2 must be a continent.
TEST_F(KcjModule, ValidityIsExactAndAMissingListFlagsEveryPrefecture)
{
    struct Row {
        const char *call;
        const char *rx;
        // Expected results of m1IsValidForQso() and m2IsValidForQso().
        bool m1, m2;
    };
    // The comparison is exact: a trailing blank in "13 " or a small letter in "Eu" already fails,
    // and an empty code from Japan is not a valid prefecture.
    const Row withList[] = {{"JA1AA", "13", true, true},  {"JA1AA", "1a", false, true}, {"JA1AA", "13 ", false, true},
                            {"DL1AA", "EU", true, true},  {"DL1AA", "Eu", true, false}, {"DL1AA", "XX", true, false},
                            {"JA1AA", "", false, true}};
    ModuleHarness h(homeSideFactory<Contest_KCJ>(kcjList()), kKcjInJapan);
    for (const Row &r : withList) {
        // Nothing is saved in this loop, so the repeated calls never become dupes and each row is
        // judged on its exchange alone.
        C_QsoClass q = h.record({.call = r.call, .rx = r.rx});
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.m1) << r.call << " '" << r.rx << "'";
        EXPECT_EQ(h.module().m2IsValidForQso(q), r.m2) << r.call << " '" << r.rx << "'";
    }
    EXPECT_TRUE(h.module().help_AllMultis_1()->contains(QStringLiteral("13:Tokyo")));

    // Without the list every prefecture shows red, yet it is still credited.
    ModuleHarness bare(homeSideFactory<Contest_KCJ>(), kKcjInJapan);
    C_QsoClass q = bare.record({.call = "JA1AA", .rx = "13"});
    // Validity is asked before saving. The QSO is then saved all the same, which shows that a
    // failed check does not hold back the credit in m1.
    EXPECT_FALSE(bare.module().m1IsValidForQso(q));
    EXPECT_EQ(bare.module().help_AllMultis_1(), QStringLiteral("Error"));
    bare.save(q);
    EXPECT_EQ(bare.rows().first().m1, QStringLiteral("13"));
}

TEST_F(KcjModule, BannersSuggestionsAndFrequencies)
{
    ModuleHarness ja(homeSideFactory<Contest_KCJ>(kcjList()), kKcjInJapan);
    ModuleHarness dx(homeSideFactory<Contest_KCJ>(kcjList()), kKcjAbroad);
    // These three QSOs set up the table below. From Japan, 20 m has EU and prefecture 13 worked;
    // from abroad, only 13 on 40 m is worked.
    ja.save(ja.record({.call = "DL1AA", .band = "20m", .rx = "EU"}));
    ja.save(ja.record({.call = "JA1AA", .band = "20m", .time = "10:01", .rx = "13"}));
    dx.save(dx.record({.call = "JA1AA", .band = "40m", .rx = "13"}));
    const ExpectedReply needed{QStringLiteral("*** Needed station ***")};
    const ExpectedReply dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const ExpectedReply band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const ExpectedReply japanOnly{QStringLiteral("*** QSOs to Japan only ***"), Colour::Red};
    // Each row holds the harness, the QSO, the text while typing, the reply about the station and
    // the replies after the exchange. JA2BB still shows AS as new although JA1AA is logged on 20
    // m, because a station in Japan is never credited as a continent. With 47 its prefecture is
    // needed, with 13 it is not. From abroad 13 is needed again on 20 m, since it was worked on 40
    // m only.
    expectBannerRows({
        // From Japan the typing check names the lookup's continent, even for
        // a station in Japan; the check after the exchange only prefectures.
        {&ja, {.call = "K1AA", .band = "20m", .time = "10:02", .rx = "NA"}, QStringLiteral("*** New continent: NA ***"), needed, {}},
        {&ja, {.call = "DL2BB", .band = "20m", .time = "10:02", .rx = "EU"}, QString(), needed, {}},
        {&ja, {.call = "JA2BB", .band = "20m", .time = "10:02", .rx = "47"}, QStringLiteral("*** New continent: AS ***"), needed,
         {QStringLiteral("*** Needed Prefecture ***")}},
        {&ja, {.call = "JA2BB", .band = "20m", .time = "10:02", .rx = "13"}, QStringLiteral("*** New continent: AS ***"), needed, {}},
        {&ja, {.call = "DL1AA", .band = "20m", .time = "10:02", .mode = "SSB", .rx = "EU"}, QString(), dupe, {}},
        {&ja, {.call = "DL1AA", .band = "30m", .time = "10:02"}, QStringLiteral("*** Band is not allowed ***"), band, {}},
        {&dx, {.call = "DL1AA", .band = "40m", .time = "10:02"}, QStringLiteral("*** QSOs to Japan only ***"), japanOnly, {}},
        {&dx, {.call = "JA1AA", .band = "20m", .time = "10:02", .rx = "13"}, QString(), needed,
         {QStringLiteral("*** Needed Prefecture ***")}},
        {&dx, {.call = "JA1AA", .band = "40m", .time = "10:02", .rx = "13"}, QString(), dupe, {}},
    });
    // Without a call there is no reply at all, not an empty one.
    C_QsoClass noCall = ja.record({.call = ""});
    EXPECT_EQ(ja.module().checkForCallsign(noCall), std::nullopt);
    // The earlier exchange on any band; nothing for a new station in Japan;
    // the lookup's continent for a new station elsewhere.
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "JA1AA", .band = "15m"})), QStringLiteral("13"));
    // JA9ZZ is not in the log, and the lookup cannot tell a prefecture, so no value is offered
    // rather than a continent.
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "JA9ZZ"})), std::nullopt);
    EXPECT_EQ(ja.module().getSuggestedRxNumber(ja.record({.call = "K1ZZ"})), QStringLiteral("NA"));
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("EU"));

    struct Freq {
        double kHz;
        bool out;
    };
    // Both edges belong to the window: 1810.0 and 50300.0 are inside, 1809.9 and 50300.5 are
    // outside. The value 3600.0 lies in an amateur band but is still refused.
    const Freq freqs[] = {{1810.0, false}, {1809.9, true}, {7030.0, false}, {7030.5, true}, {3600.0, true},
                          {50275.0, false}, {50300.0, false}, {50300.5, true}, {14050.0, false}, {28080.1, true}};
    for (const Freq &f : freqs) {
        // Both modes must give the same answer, as the windows do not depend on the mode.
        EXPECT_EQ(ja.module().frequencyOutOfContest(f.kHz, QStringLiteral("SSB")), f.out) << f.kHz;
        EXPECT_EQ(ja.module().frequencyOutOfContest(f.kHz, QStringLiteral("CW")), f.out) << f.kHz;
    }
}

// The continent multiplier exists only for the Japanese side, so the second multiplier is switched
// off from abroad and the statistics table loses one column, 5 instead of 6.
TEST_F(KcjModule, TheSideShapesStatisticsTablesAndNames)
{
    ModuleHarness ja(homeSideFactory<Contest_KCJ>(kcjList()), kKcjInJapan);
    ModuleHarness dx(homeSideFactory<Contest_KCJ>(kcjList()), kKcjAbroad);
    EXPECT_EQ(ja.module().logTableAutoSaveName(), QStringLiteral("LogTable_KCJ_JA_Autosave"));
    EXPECT_EQ(dx.module().logTableAutoSaveName(), QStringLiteral("LogTable_KCJ_dx_Autosave"));
    EXPECT_TRUE(ja.module().capabilities().supportsMulti[1]);
    EXPECT_FALSE(dx.module().capabilities().supportsMulti[1]);
    EXPECT_EQ(ja.module().getTableColumnsForStats(0).size(), 6);
    EXPECT_EQ(dx.module().getTableColumnsForStats(0).size(), 5);
    const QList<TableColumn> bands = ja.module().getTableColumnsForMulti2(800);
    // The size is asserted before first() and last() are used, since both need a list that is not
    // empty. The given width of 800 over 8 columns makes 100 for the last one.
    ASSERT_EQ(bands.size(), 8);
    EXPECT_EQ(bands.first().title, QStringLiteral("Cont."));
    EXPECT_DOUBLE_EQ(bands.last().width, 100.0);
    EXPECT_EQ(ja.module().adifNameForMode(QStringLiteral("SSB")), QStringLiteral("KCJ"));
    EXPECT_EQ(ja.module().cabrilloVersion(), QStringLiteral("3.0"));

    // A prefecture on two bands: 2 in "Sum:", 1 in "Total:".
    auto *m = dynamic_cast<Contest_KCJ *>(&ja.module());
    // The statistics calls below go through the concrete type, so a failed cast has to end the
    // test before m is used.
    ASSERT_NE(m, nullptr);
    // Four QSOs feed the table: prefecture 13 on 20 m and on 40 m, EU on 40 m, and the same DL1AA
    // again on 40 m as a dupe.
    ja.save(ja.record({.call = "JA1AA", .band = "20m", .rx = "13"}));
    ja.save(ja.record({.call = "JA1AA", .band = "40m", .time = "10:01", .rx = "13"}));
    ja.save(ja.record({.call = "DL1AA", .band = "40m", .time = "10:02", .rx = "EU"}));
    ja.save(ja.record({.call = "DL1AA", .band = "40m", .time = "10:03", .rx = "EU"}));
    m->updateQsoStatsForAllQsos(ja.rows(), 0);
    // The wait has to come between the update and arrayStatistic(), or the snapshot could be taken
    // before the count is finished.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 10);
    const auto n = [](qint64 v) { return QVariant(v); };
    // The cells after the label are prefectures, continents, QSOs without dupes, dupes and all
    // QSOs. On 40 m that is 1, 1, 2, 1 and 3.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("40m:"), n(1), n(1), n(2), n(1), n(3)}));
    EXPECT_EQ(table->at(8).at(1), n(1));
    EXPECT_EQ(table->at(9), QVariantList({QStringLiteral("Sum:"), n(2), n(1), n(3), n(1), n(4)}));
    // The score uses the sums per band, 2 prefectures and 1 continent, and not the single distinct
    // prefecture of row 8.
    EXPECT_EQ(m->getMultipliers(), 3);
}

TEST_F(KcjModule, TheProgramsRegistryMakesIt)
{
    ModuleRegistry registry;
    // Registration has to come first, as the new registry is filled here and the lookup by name
    // depends on it.
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("KCJ Contest"));
    ASSERT_NE(row, nullptr);
    // The harness is needed only for the context that create() takes, so it gets no prefecture
    // list.
    ModuleHarness h(homeSideFactory<Contest_KCJ>(), kKcjInJapan);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
