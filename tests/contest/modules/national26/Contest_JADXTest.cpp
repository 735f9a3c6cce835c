// Japan International DX Contest from both sides: band factors, the
// prefecture and the zone by their whole numbers on every road, countries
// per band, the banners, suggestions and statistics. Values are worked out
// by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_JADX_DX.h"
#include "contest/modules/national26/Contest_JADX_JA.h"
#include "contest/modules/national26/HomeSideFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using JidxModules = HomeSideTest;

// From outside Japan the CQ zone is sent, so MyCqZone alone decides the exchange 14.
const std::vector<std::pair<QString, QString>> kJidxAbroad{{QStringLiteral("MyCqZone"), QStringLiteral("14")}};
// From Japan the prefecture is sent, taken from ExchangeToSend.
const std::vector<std::pair<QString, QString>> kJidxInJapan{{QStringLiteral("ExchangeToSend"), QStringLiteral("13")}};

// The band factor case is built in a loop and put first; the cases written out by hand are
// appended to it.
std::vector<ModuleCase> jidxDxSideCases()
{
    const QString none;
    std::vector<ModuleCase> cases;
    // Band factors: 4, 2, 1, 1, 1, 2; 17 m scores nothing.
    ModuleCase factors{.name = "a station in Japan is worth the band factor, nothing on 17 m", .settings = kJidxAbroad};
    // The two arrays are read with the same index, so their order must match, and the loop bound
    // must follow if a band is added.
    const char *bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "17m"};
    const qint64 points[] = {4, 2, 1, 1, 1, 2, 0};
    // One call with one prefecture on seven bands. A dupe needs the same band, so each QSO stands
    // for itself.
    for (int i = 0; i < 7; ++i) {
        factors.steps.push_back({.q = {.call = "JA1AA", .band = bands[i], .rx = "13"}});
        // Indices 0 to 5 are the contest bands and earn the prefecture 13. Index 6 is 17 m, with
        // neither points nor credit.
        factors.expect.rows.push_back({.row = i, .p1 = points[i], .m1 = i < 6 ? QStringLiteral("13") : none});
    }
    // 4 + 2 + 1 + 1 + 1 + 2 + 0 = 11, and prefecture 13 counts once on each of the six contest
    // bands.
    factors.expect.qsoPoints = 11;
    factors.expect.multipliers = 6;
    // The vector takes a copy, so the case must be complete before this line; a later change to
    // factors would not reach it.
    cases.push_back(factors);
    // The received text is read as a whole number and written with two digits, so 7, 07 and 007
    // all become 07. They give one credit on 20 m and one on 40 m, 2 in all. Points do not depend
    // on the prefecture: 0 and XY still earn 1 point on 20 m. In the delete case 013 counts as 13
    // and takes over the credit once the first QSO is gone.
    const std::vector<ModuleCase> more{
        {.name = "a station outside Japan scores nothing and has no prefecture",
         .settings = kJidxAbroad,
         .steps = {{.q = {.call = "DL1AA", .band = "20m", .rx = "13"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "7, 07 and 007 are one prefecture 07 on a band, credited again on another band",
         .settings = kJidxAbroad,
         .steps = {{.q = {.call = "JA1AA", .band = "20m", .rx = "7"}},
                   {.q = {.call = "JA1BB", .band = "20m", .time = "10:01", .rx = "07"}},
                   {.q = {.call = "JA1CC", .band = "20m", .time = "10:02", .rx = "007"}},
                   {.q = {.call = "JA1CC", .band = "40m", .time = "10:03", .rx = "007"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("07"), .pm1 = QStringLiteral("07")},
                             {.row = 1, .m1 = none},
                             {.row = 2, .m1 = none},
                             {.row = 3, .m1 = QStringLiteral("07")}},
                    .multipliers = 2},
         .decision = "candidate-normalisation"},
        {.name = "a prefecture not above 0 is no candidate",
         .settings = kJidxAbroad,
         .steps = {{.q = {.call = "JA1AA", .band = "20m", .rx = "0"}}, {.q = {.call = "JA1BB", .band = "20m", .time = "10:01", .rx = "XY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 1, .m1 = none, .pm1 = none}},
                    .multipliers = 0},
         .decision = "candidate-normalisation"},
        {.name = "the same call on a band in CW and SSB: the second is a dupe",
         .settings = kJidxAbroad,
         .steps = {{.q = {.call = "JA1AA", .band = "20m", .rx = "13"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:01", .mode = "SSB", .rx = "13"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 1}},
        {.name = "deleting the credited QSO moves the prefecture to the next on the band",
         .settings = kJidxAbroad,
         .steps = {{.q = {.call = "JA1AA", .band = "40m", .rx = "13"}},
                   {.q = {.call = "JA1BB", .band = "40m", .time = "10:01", .rx = "013"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("13")}}, .multipliers = 1}},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// From Japan the roles turn round: stations abroad score, with the country and the zone as two
// multipliers on each band.
std::vector<ModuleCase> jidxJaSideCases()
{
    const QString none;
    // In the first case the points are 1 + 1 + 4 = 6, and the multipliers are K and 5, then 4,
    // then K and 4 on 160 m, which makes 5. Zones are written without a leading zero, unlike
    // prefectures. 5A is read as 5 from its leading digit, while 0 and -3 are dropped, so that
    // case has K, 5, G and F as its 4 multipliers. ZZ9ZZ has no known country but keeps its points
    // and its zone.
    return {
        {.name = "USA on 20 m: 1 point, country and zone; a second US station only its new zone; 160 m again both",
         .settings = kJidxInJapan,
         .steps = {{.q = {.call = "K1AA", .band = "20m", .rx = "5"}},
                   {.q = {.call = "K1BB", .band = "20m", .time = "10:01", .rx = "4"}},
                   {.q = {.call = "K1BB", .band = "160m", .time = "10:02", .rx = "4"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("5")},
                             {.row = 1, .p1 = 1, .m1 = none, .m2 = QStringLiteral("4")},
                             {.row = 2, .p1 = 4, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("4")}},
                    .qsoPoints = 6,
                    .multipliers = 5}},
        {.name = "a station in Japan scores nothing and has no candidates",
         .settings = kJidxInJapan,
         .steps = {{.road = Road::Type, .q = {.call = "JA1AA", .band = "20m"}}, {.q = {.call = "JA1AA", .band = "20m", .rx = "25"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs with dx only! ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "zones 5 and 05 on one band are one credit 5",
         .settings = kJidxInJapan,
         .steps = {{.q = {.call = "K1AA", .band = "20m", .rx = "5"}}, {.q = {.call = "K1BB", .band = "20m", .time = "10:01", .rx = "05"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("5")}, {.row = 1, .m2 = none}}, .multipliers = 2},
         .decision = "candidate-normalisation"},
        {.name = "a zone not above 0 is no candidate and no credit",
         .settings = kJidxInJapan,
         .steps = {{.q = {.call = "K1AA", .band = "20m", .rx = "5A"}},
                   {.q = {.call = "G4AA", .band = "20m", .time = "10:01", .rx = "0"}},
                   {.q = {.call = "F1AA", .band = "20m", .time = "10:02", .rx = "-3"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("5")}, {.row = 1, .m2 = none}, {.row = 2, .m2 = none}},
                    .multipliers = 4},
         .decision = "candidate-normalisation"},
        {.name = "an unresolved station scores and has its zone, no country",
         .settings = kJidxInJapan,
         .steps = {{.q = {.call = "ZZ9ZZ", .band = "15m", .rx = "40"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = QStringLiteral("40")}}}},
    };
}

} // namespace

TEST_F(JidxModules, CasesHoldOnEveryRoad)
{
    // Each side runs with its own cases and the divergences from its own rules, since the two
    // modules differ in what they score.
    runHomeSideCases(homeSideFactory<Contest_JADX_DX>(), jidxDxSideCases(), Contest_JADX_DX::rules({}).divergences);
    runHomeSideCases(homeSideFactory<Contest_JADX_JA>(), jidxJaSideCases(), Contest_JADX_JA::rules({}).divergences);
}

TEST_F(JidxModules, PrefectureValidityAndSentExchange)
{
    ModuleHarness dx(homeSideFactory<Contest_JADX_DX>(), kJidxAbroad);
    // A received prefecture and whether it is accepted from a station in Japan.
    struct Case {
        const char *rx;
        bool valid;
    };
    // The number must lie from 1 to 50. A missing leading zero is fine, so 7 passes; 51, 0, -3 and
    // an empty text fail.
    const Case cases[] = {{"01", true}, {"50", true}, {"7", true}, {"51", false}, {"0", false}, {"", false}, {"-3", false}};
    for (const Case &c : cases) {
        C_QsoClass q = dx.record({.call = "JA1AA", .rx = c.rx});
        EXPECT_EQ(dx.module().m1IsValidForQso(q), c.valid) << c.rx;
    }
    // The zone is sent as it stands in the settings and is not replaced by a serial number.
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("14"));
    ModuleHarness ja(homeSideFactory<Contest_JADX_JA>(), kJidxInJapan);
    EXPECT_EQ(ja.module().nextNumberToSendFor(ja.record({})), QStringLiteral("13"));
    // This side does not check the text against a list or a range, so even XX is accepted as
    // typed.
    C_QsoClass anything = ja.record({.call = "K1AA", .rx = "XX"});
    EXPECT_TRUE(ja.module().m1IsValidForQso(anything));
    // The contest name carries the mode at its end: CW is asked here for ADIF, SSB on the next
    // line for the score board.
    EXPECT_EQ(dx.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("JIDX-CW"));
    EXPECT_EQ(ja.module().sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("JIDX-SSB"));
    EXPECT_EQ(dx.module().cab_Category().size(), 17);
    EXPECT_EQ(dx.module().cabrilloVersion(), QStringLiteral("2.0"));
    // The two names are compared with each other, so the test holds both sides to one shared name
    // without fixing what it is.
    EXPECT_EQ(ja.module().contestName(), dx.module().contestName());
}

TEST_F(JidxModules, BannersAndSuggestions)
{
    ModuleHarness dx(homeSideFactory<Contest_JADX_DX>(), kJidxAbroad);
    ModuleHarness ja(homeSideFactory<Contest_JADX_JA>(), kJidxInJapan);
    // Each log gets one QSO: prefecture 13 is taken on 40 m for the side abroad, and K with zone 5
    // on 20 m for the side in Japan.
    dx.save(dx.record({.call = "JA1AA", .band = "40m", .rx = "13"}));
    ja.save(ja.record({.call = "K1AA", .band = "20m", .rx = "5"}));
    const ExpectedReply needed{QStringLiteral("*** Needed station ***")};
    const ExpectedReply band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // JA1BB with 013 on 40 m brings nothing new because 13 is taken there; on 20 m it is needed.
    // The single letter J gives no country or band banner yet, but the station reply already
    // refuses 17 m. On the Japanese side an X is no zone, so just the country is announced. JA1AA
    // on 17 m breaks two rules, and the message about dx stations comes before the one about the
    // band.
    expectBannerRows({
        {&dx, {.call = "JA1BB", .band = "40m", .time = "10:01", .rx = "013"}, QString(), needed, {}},
        {&dx, {.call = "JA1BB", .band = "20m", .time = "10:01", .rx = "13"}, QString(), needed,
         {QStringLiteral("*** Needed Prefecture ***")}},
        {&dx, {.call = "JA1AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "13"}, QString(),
         {QStringLiteral("*** DUPE station ***"), Colour::Red}, {}},
        {&dx, {.call = "DL1AA", .band = "20m", .time = "10:01", .rx = "13"}, QStringLiteral("*** QSOs with JA/JD only! ***"),
         {QStringLiteral("*** QSOs with JA/JD only! ***"), Colour::Red}, {}},
        {&dx, {.call = "JA1BB", .band = "17m", .time = "10:01", .rx = "13"}, QStringLiteral("*** Band is not allowed ***"), band, {}},
        {&dx, {.call = "J", .band = "17m", .time = "10:01"}, QString(), band, {}},
        // The zone named is always the lookup's; the one tested is the received one.
        {&ja, {.call = "K1BB", .band = "40m", .time = "10:01", .rx = "4"}, QStringLiteral("*** New country K and new zone 5 ***"),
         needed, {QStringLiteral("*** New country K and new zone 5 ***")}},
        {&ja, {.call = "K1BB", .band = "20m", .time = "10:01", .rx = "4"}, QStringLiteral("*** New zone 5 ***"), needed,
         {QStringLiteral("*** New zone 5 ***")}},
        {&ja, {.call = "K1BB", .band = "20m", .time = "10:01", .rx = "05"}, QString(), needed, {QString()}},
        {&ja, {.call = "G4AA", .band = "20m", .time = "10:01", .rx = "14"}, QStringLiteral("*** New country G and new zone 14 ***"),
         needed, {QStringLiteral("*** New country G and new zone 14 ***")}},
        {&ja, {.call = "G4AA", .band = "20m", .time = "10:01", .rx = "X"}, QStringLiteral("*** New country G ***"), needed,
         {QStringLiteral("*** New country G ***")}},
        {&ja, {.call = "K1AA", .band = "20m", .time = "10:01", .rx = "5"}, QString(), {QStringLiteral("*** DUPE station ***"), Colour::Red},
         {QString()}},
        {&ja, {.call = "JA1AA", .band = "17m", .time = "10:01"}, QStringLiteral("*** QSOs with dx only! ***"),
         {QStringLiteral("*** QSOs with dx only! ***"), Colour::Red}, {QStringLiteral("*** QSOs with dx only! ***"), Colour::Red}},
        {&ja, {.call = "G4AA", .band = "17m", .time = "10:01"}, QStringLiteral("*** Band is not allowed ***"), band,
         {QStringLiteral("*** Band is not allowed ***"), Colour::Red}},
    });
    // Abroad the suggestion comes from the log alone: JA1AA was saved with 13, and JA1ZZ is not
    // there, so it gets none.
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "JA1AA"})), QStringLiteral("13"));
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "JA1ZZ"})), std::nullopt);
    // The log and the lookup both give 5 for K1AA, so this line cannot tell them apart. The next
    // one can: G4ZZ is not in the log, and its 14 comes from the lookup.
    EXPECT_EQ(ja.module().getSuggestedRxNumber(ja.record({.call = "K1AA"})), QStringLiteral("5"));
    EXPECT_EQ(ja.module().getSuggestedRxNumber(ja.record({.call = "G4ZZ"})), QStringLiteral("14"));
}

TEST_F(JidxModules, StatisticsCountPointsByBandFactor)
{
    ModuleHarness h(homeSideFactory<Contest_JADX_DX>(), kJidxAbroad);
    // The concrete class is needed for the statistics calls, and the assertion stops the test if
    // the factory made something else.
    auto *m = dynamic_cast<Contest_JADX_DX *>(&h.module());
    ASSERT_NE(m, nullptr);
    // Three QSOs on 160 m, one with a station outside Japan: Points 12.
    h.save(h.record({.call = "JA1AA", .band = "160m", .rx = "13"}));
    h.save(h.record({.call = "JA1BB", .band = "160m", .time = "10:01", .rx = "13"}));
    h.save(h.record({.call = "DL1AA", .band = "160m", .time = "10:02", .rx = "14"}));
    // A second QSO with DL1AA on the same band is a dupe, so the table has a QSO that adds to the
    // total but not to the points.
    h.save(h.record({.call = "DL1AA", .band = "160m", .time = "10:03", .rx = "14"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table is fetched after this wait because the update may still be running when its call
    // returns.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    const auto n = [](qint64 v) { return QVariant(v); };
    // One prefecture, 12 points, 3 QSOs that are not dupes, 1 dupe and 4 QSOs in all. The 12 is
    // the 160 m factor 4 times those 3 QSOs.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("160m:"), n(1), n(12), n(3), n(1), n(4)}));
    // All QSOs are on 160 m, so the sum repeats that band's row.
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), n(1), n(12), n(3), n(1), n(4)}));
    // This total adds the points of the single QSOs: 4 for each of the two stations in Japan and 0
    // for DL1AA, so 8 where the table shows 12.
    EXPECT_EQ(m->getQsoPoints(), 8);
    EXPECT_EQ(m->getTableColumnsForMulti1(700).first().title, QStringLiteral("Prefecture"));
    // The side outside Japan has the prefecture as its one multiplier, so there are no columns for
    // a second one.
    EXPECT_TRUE(m->getTableColumnsForMulti2(700).isEmpty());
}

TEST_F(JidxModules, TheProgramsRegistryMakesBothSides)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"Japan International DX dx-side", "Japan International DX JA-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        // The harness is built with the dx-side module for both names. It only lends its context;
        // which module is created depends on the registry row.
        ModuleHarness h(homeSideFactory<Contest_JADX_DX>());
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name;
    }
}
