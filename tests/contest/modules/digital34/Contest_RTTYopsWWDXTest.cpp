// RTTYops WW DX Contest: the point table by band, country, continent and
// Nordic station; years and Nordic prefixes once per band; the Nordic own
// station's tables; banners; the transmitter number from the station names.
// Values worked out by hand.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/digital34/Contest_RTTYopsWWDX.h"
#include "contest/modules/digital34/RttySecondGroupFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using RttyOpsModule = RttySecondGroupTest;

// Checks the RTTYops module against hand-made logs: a case table for points and multipliers, then
// direct questions about banners, statistics and Cabrillo lines. The own station's entity steers
// much of this, so German and Swedish settings are set against each other: one counts prefixes
// beside years, the other does not. Banners and suggestions are answered from the QSOs saved so
// far, and the statistics have to be waited for before they are read. The Cabrillo test saves
// nothing, because it hands its QSO lists over directly.
ModuleFactory rttyOpsFactory() { return rttySecondGroupFactory<Contest_RTTYopsWWDX>(); }

// The last value is the own year, which comes back later as the exchange to send.
const RttySettings kRttyOpsGermany = rttyOwn("230", "1", "1985");
const RttySettings kRttyOpsSweden = rttyOwn("284", "1", "1979");

// Builds the cases. A field left out of an expected row is not taken as empty: in the first case
// row 1 names only its points, although it brings 1970 and SM5 again on 40 m. Banners are filed
// under the step number and rows under the log position, so a typed step takes a step number but
// no row.
std::vector<ModuleCase> rttyOpsCases()
{
    const QString none = QStringLiteral("");
    // In the first case 21 points from Sweden, 13 from France, 12 from Germany and 28 from Japan
    // make 74. Four years on three bands are 12 multipliers and SM5 on three bands adds 3, which
    // makes 15. Greenland brings one year and one prefix on each of three bands, so 6. In the last
    // case the one-letter call S gets an empty banner even on 6 m, where SM5AA gets the warning,
    // so a call that short is turned away before the band is judged.
    return {
        {.name = "a German station: Sweden 8/8/5, France 5/6/2, Germany 5/6/1, Japan 15/10/3",
         .settings = kRttyOpsGermany,
         .steps = {{.q = {.call = "SM5AA", .band = "80m", .mode = "RTTY", .rx = "1970"}},
                   {.q = {.call = "SM5AA", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "1970"}},
                   {.q = {.call = "SM5AA", .band = "20m", .time = "10:02", .mode = "RTTY", .rx = "1970"}},
                   {.q = {.call = "F5AA", .band = "80m", .time = "10:03", .mode = "RTTY", .rx = "1971"}},
                   {.q = {.call = "F5AA", .band = "40m", .time = "10:04", .mode = "RTTY", .rx = "1971"}},
                   {.q = {.call = "F5AA", .band = "20m", .time = "10:05", .mode = "RTTY", .rx = "1971"}},
                   {.q = {.call = "DL2ZZ", .band = "80m", .time = "10:06", .mode = "RTTY", .rx = "1972"}},
                   {.q = {.call = "DL2ZZ", .band = "40m", .time = "10:07", .mode = "RTTY", .rx = "1972"}},
                   {.q = {.call = "DL2ZZ", .band = "20m", .time = "10:08", .mode = "RTTY", .rx = "1972"}},
                   {.q = {.call = "JA1AA", .band = "80m", .time = "10:09", .mode = "RTTY", .rx = "1973"}},
                   {.q = {.call = "JA1AA", .band = "40m", .time = "10:10", .mode = "RTTY", .rx = "1973"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:11", .mode = "RTTY", .rx = "1973"}}},
         .expect = {.rows = {{.row = 0, .p1 = 8, .m1 = QStringLiteral("1970"), .m2 = QStringLiteral("SM5")},
                             {.row = 1, .p1 = 8},
                             {.row = 2, .p1 = 5},
                             {.row = 3, .p1 = 5, .m2 = none},
                             {.row = 4, .p1 = 6},
                             {.row = 5, .p1 = 2},
                             {.row = 6, .p1 = 5},
                             {.row = 7, .p1 = 6},
                             {.row = 8, .p1 = 1},
                             {.row = 9, .p1 = 15},
                             {.row = 10, .p1 = 10},
                             {.row = 11, .p1 = 3}},
                    .qsoPoints = 74,
                    .multipliers = 15},
         .decision = "own-entity-by-number"},
        {.name = "Greenland is Nordic on another continent: 15 on 160 m, 10 on 40 m, 5 on 15 m",
         .settings = kRttyOpsGermany,
         .steps = {{.q = {.call = "OX3AA", .band = "160m", .mode = "RTTY", .rx = "1990"}},
                   {.q = {.call = "OX3AA", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "1990"}},
                   {.q = {.call = "OX3AA", .band = "15m", .time = "10:02", .mode = "RTTY", .rx = "1990"}}},
         .expect = {.rows = {{.row = 0, .p1 = 15, .m2 = QStringLiteral("OX3")}, {.row = 1, .p1 = 10}, {.row = 2, .p1 = 5}},
                    .qsoPoints = 30,
                    .multipliers = 6}},
        {.name = "a Nordic own station counts no prefixes",
         .settings = kRttyOpsSweden,
         .steps = {{.q = {.call = "OH0AA", .mode = "RTTY", .rx = "1990"}},
                   {.road = Road::Type, .q = {.call = "OH0BB", .band = "40m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m2 = none}},
                    .banners = {{.step = 1, .text = none}},
                    .qsoPoints = 5,
                    .multipliers = 1}},
        {.name = "once per band whatever the mode; another mode scores nothing and holds nothing",
         .settings = kRttyOpsGermany,
         .steps = {{.q = {.call = "SM5AA", .mode = "RTTY", .rx = "1985"}},
                   {.q = {.call = "SM5AA", .time = "10:01", .mode = "PSK", .rx = "1985"}},
                   {.q = {.call = "SM6BB", .time = "10:02", .mode = "CW", .rx = "1999"}},
                   {.q = {.call = "SM6CC", .band = "15m", .time = "10:03", .mode = "RTTY", .rx = "1985"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 3, .p1 = 5, .m1 = QStringLiteral("1985"), .m2 = QStringLiteral("SM6")}},
                    .qsoPoints = 10,
                    .multipliers = 4}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "after a CW QSO on 20 m the call's RTTY QSO is a dupe with 0 points that brings year and prefix",
         .settings = kRttyOpsGermany,
         .steps = {{.q = {.call = "SM5AA", .mode = "CW", .rx = "1985"}},
                   {.q = {.call = "SM5AA", .time = "10:01", .mode = "RTTY", .rx = "1985"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("1985"), .m2 = QStringLiteral("SM5")}},
                    .qsoPoints = 0,
                    .multipliers = 2}},
        {.name = "only a four-character exchange is a year; 6 m and 30 m are off the contest",
         .settings = kRttyOpsGermany,
         .steps = {{.q = {.call = "F5AA", .mode = "RTTY", .rx = "85"}},
                   {.q = {.call = "F5BB", .band = "30m", .time = "10:01", .mode = "RTTY", .rx = "1985"}},
                   {.road = Road::Type, .q = {.call = "SM5AA", .band = "6m", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "SM5AA", .mode = "CW"}},
                   {.road = Road::Type, .q = {.call = "S", .band = "6m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .m1 = none}},
                    .banners = {{.step = 2, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 3, .text = QStringLiteral("*** New Prefix SM5 ***")},
                                {.step = 4, .text = none}},
                    .qsoPoints = 2,
                    .multipliers = 0}},
    };
}

} // namespace

TEST_F(RttyOpsModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(rttyOpsFactory(), rttyOpsCases());
    const QStringList labels = caseLabels(rttyOpsCases());
    // This check goes one way: a case label must be declared by the module, while a declared label
    // without a case passes.
    for (const QString &label : labels) {
        bool declared = false;
        for (const KnownDivergence &d : Contest_RTTYopsWWDX::rules({}).divergences)
            declared = declared || d.label == label;
        // Placed after the inner loop, so a label fails once, and only when no divergence matched
        // it.
        EXPECT_TRUE(declared) << qPrintable(label);
    }
}

// The log starts with one QSO, SM5AA on 20 m with 1985. The exchange questions then change one
// field of a single unsaved QSO at a time, so each new answer can be traced to that change.
TEST_F(RttyOpsModule, BannersSidesAndStatistics)
{
    ModuleHarness h(rttyOpsFactory(), kRttyOpsGermany);
    // The statistics calls below go through the rule-driven base, so a module not built on it
    // stops the test at the next line.
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "SM5AA", .mode = "RTTY", .rx = "1985"}));
    // The year is announced per band, whatever the mode.
    C_QsoClass q = h.record({.call = "F5AA", .time = "10:01", .mode = "CW", .rx = "1990"});
    EXPECT_EQ(m->checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** New Multi 1990 ***"), Colour::Green}));
    // 1985 is already held on 20 m, from another call, so there is no banner; on 40 m the same
    // year is new again. Silence is an unset reply here, not a banner with empty text.
    q.numAllRx = QStringLiteral("1985");
    EXPECT_EQ(m->checkAfterNumRx(q), BannerReply(std::nullopt));
    q.band = QStringLiteral("40m");
    EXPECT_EQ(m->checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** New Multi 1985 ***"), Colour::Green}));
    // Two characters are not a year, so the text is neither announced nor valid, though 40 m holds
    // no year yet.
    q.numAllRx = QStringLiteral("85");
    EXPECT_EQ(m->checkAfterNumRx(q), BannerReply(std::nullopt));
    EXPECT_FALSE(m->m1IsValidForQso(q));
    // The logged QSO is RTTY and this one is CW: call and band alone decide the dupe.
    C_QsoClass again = h.record({.call = "SM5AA", .time = "10:02", .mode = "CW"});
    EXPECT_EQ(m->checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(m->getSuggestedRxNumber(again), std::optional<QString>(QStringLiteral("1985")));
    EXPECT_EQ(m->getSuggestedRxNumber(h.record({.call = "F5ZZ"})), std::nullopt);
    EXPECT_EQ(m->nextNumberToSendFor(again), QStringLiteral("1985"));
    EXPECT_TRUE(m->supportsMulti2Win());
    EXPECT_EQ(m->getTableColumnsForStats(0).at(2).title, QStringLiteral("WPX"));
    EXPECT_EQ(m->getTableColumnsForMulti1(700).size(), 7);

    h.save(h.record({.call = "SM5AA", .time = "10:03", .mode = "PSK", .rx = "1985"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table is filled by a job; without the wait the snapshot could still show the old counts.
    m->waitForStatistics();
    auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 9);
    // One year and one prefix come first; then the two QSOs split into one that counts and the PSK
    // dupe, with 2 in total.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));

    // A Nordic station: no prefix window, the band's points in the second column.
    ModuleHarness nordic(rttyOpsFactory(), kRttyOpsSweden);
    auto *n = dynamic_cast<RuleDrivenModule *>(&nordic.module());
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(n->supportsMulti2Win());
    EXPECT_EQ(n->getTableColumnsForStats(0).at(2).title, QStringLiteral("Points"));
    // This and the next station send the same 1985 on one band, so the year counts once while the
    // points of both add up to 5.
    nordic.save(nordic.record({.call = "JA1AA", .mode = "RTTY", .rx = "1985"}));
    nordic.save(nordic.record({.call = "F5AA", .time = "10:01", .mode = "RTTY", .rx = "1985"}));
    n->updateQsoStatsForAllQsos(nordic.rows(), 0);
    n->waitForStatistics();
    table = n->arrayStatistic();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(5), qint64(2), qint64(0), qint64(2)}));
    // The second column holds points for this station, and they appear in the sum row only; in the
    // total row the place stays blank.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(1), "", "", "", ""}));
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), qint64(1), qint64(5), qint64(2), qint64(0), qint64(2)}));
}

// The last column depends on the whole list, so the first line cannot be settled before the later
// QSOs are counted: the station name with the most QSOs gets 0 and the other one 1.
TEST_F(RttyOpsModule, TransmitterFollowsTheBusiestStationAndCabrillo)
{
    ModuleHarness h(rttyOpsFactory(), kRttyOpsGermany);
    Contests &m = h.module();
    // The lines share date, mode, frequency and exchanges, so only the call, the time and the
    // station name can make their output differ.
    auto line = [&](const char *call, const char *time, const char *station) {
        C_QsoClass q = h.record({.call = call, .time = time, .mode = "RTTY", .rx = "1970", .tx = "1985"});
        q.qrg = 14085;
        q.station = QString::fromLatin1(station);
        return q;
    };
    // "RUN" has more QSOs than "MULT", which was met first: RUN is 0.
    const C_QsoList qsos{line("SM5AA", "10:00", "MULT"), line("F5AA", "10:01", "RUN"), line("JA1AA", "10:02", "RUN")};
    EXPECT_EQ(m.makeCabrilloFromQsos(qsos, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 1985    SM5AA         599 1970   1\r\n"
              "QSO: 14085 RY 2024-03-05 1001 DL1ABC        599 1985    F5AA          599 1970   0\r\n"
              "QSO: 14085 RY 2024-03-05 1002 DL1ABC        599 1985    JA1AA         599 1970   0\r\n");
    // A tie keeps the first one met; a log without names writes 0.
    const C_QsoList tie{line("SM5AA", "10:00", "B"), line("F5AA", "10:01", "A")};
    // B comes first in the list but after A in the alphabet, so the 0 on its line shows that a tie
    // goes by the order of meeting and not by name.
    EXPECT_TRUE(m.makeCabrilloFromQsos(tie, QStringLiteral("DL1ABC")).startsWith(
        QStringLiteral("QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 1985    SM5AA         599 1970   0\r\n")));
    const C_QsoList unnamed{line("SM5AA", "10:00", "")};
    EXPECT_TRUE(m.makeCabrilloFromQsos(unnamed, QStringLiteral("DL1ABC")).endsWith(QStringLiteral("1970   0\r\n")));

    // Three spellings are in use and are not interchangeable: this name, the ADIF name on the next
    // line and the registry name further down.
    EXPECT_EQ(m.contestName(), QStringLiteral("RTTYOPSWWDX"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("RTTYOPS-WWDX"));
    EXPECT_EQ(m.cab_Category_Overlay().last(), QStringLiteral("Youngster"));
    // The absence of a multiplier help is an unset value, not an empty text.
    EXPECT_EQ(m.help_AllMultis_1(), std::nullopt);

    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("RTTYops WW DX Contest"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    // A plain EXPECT is enough, since the cast of a null module yields null and the next check
    // then fails without reading through it.
    EXPECT_TRUE(made.built);
    EXPECT_NE(dynamic_cast<Contest_RTTYopsWWDX *>(made.module.get()), nullptr);
}
