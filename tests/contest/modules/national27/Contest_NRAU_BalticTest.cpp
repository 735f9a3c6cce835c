// NRAU-Baltic Contest: only the fourteen Nordic and Baltic entities, two
// points on 80 and 40 m whatever the mode, one QSO per band, districts once
// per band, the exchange splits both ways, the contest segments, banners
// and the QSO line. Values worked out by hand.
#include <gtest/gtest.h>

#include <QLocale>

#include "National27Fixture.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national27/Contest_NRAU_Baltic.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Checks one module by a case table replayed on every road, and by direct calls for what a table
// can't show: how the exchange is split, which banner wins, the band segments and the QSO line. A
// received exchange is a serial number with a two-letter district, and the district is the
// multiplier. The direct tests share one harness each, whose log changes only through save(), so
// checks after a save depend on it. Several also alter a QSO's fields between calls to show which
// test the module makes first.
class NrauBalticModule : public ModuleTest {
protected:
    // Supplies Sweden, Estonia and Norway to the base fixture, so the calls and the own country
    // used below resolve. Number 284 has to agree with MyDxccAdif in the settings.
    NrauBalticModule()
        : ModuleTest({
            {.prefix = "SM", .dxcc = "SM", .adif = 284, .cnt = "Eu", .cq = 14, .itu = 18},
            {.prefix = "ES", .dxcc = "ES", .adif = 52, .cnt = "Eu", .cq = 15, .itu = 29},
            {.prefix = "LA", .dxcc = "LA", .adif = 266, .cnt = "Eu", .cq = 14, .itu = 18},
          })
    {
    }
};

// Two districts with two fields and one line with three. ZZ appears in the help text but is not
// accepted as a district, so the list covers both readings of a line.
const ListFiles kBalticLists{{QStringLiteral("Baltic.txt"), "Districts\nAB;Stockholm\nXY;Tallinn\nZZ;Odd;Three\n"}};

ModuleFactory balticFactory() { return factoryWith<Contest_NRAU_Baltic>(kBalticLists); }

// "AB" is the fixed part of the sent exchange and follows the serial number, as in "001 AB".
const std::vector<std::pair<QString, QString>> kBalticSweden{{QStringLiteral("MyDxccAdif"), QStringLiteral("284")},
                                                             {QStringLiteral("ExchangeToSend"), QStringLiteral("AB")}};

// In the first case the SSB repeat on 80 m is a dupe although the mode differs, so three QSOs at 2
// points give 6. XY counts on 80 and on 40 m, making 2 multipliers. The last row keeps XY as its
// candidate in pm1 but has an empty m1, since ES1AA already holds it on 40 m.
std::vector<ModuleCase> balticCases()
{
    const QString none = QStringLiteral("");
    return {
        {.name = "two points on 80 and 40 m; one QSO per band whatever the mode; districts once per band",
         .settings = kBalticSweden,
         .steps = {{.q = {.call = "ES1AA", .band = "80m", .mode = "CW", .rx = "012 XY"}},
                   {.q = {.call = "ES1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "013 XY"}},
                   {.q = {.call = "ES1AA", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "014XY"}},
                   {.q = {.call = "LA1AA", .band = "40m", .time = "10:03", .mode = "CW", .rx = "  001 XY  "}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("XY")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 2, .m1 = QStringLiteral("XY")},
                             {.row = 3, .p1 = 2, .m1 = none, .pm1 = QStringLiteral("XY")}},
                    .qsoPoints = 6,
                    .multipliers = 2}},
        {.name = "a station outside the fourteen entities scores nothing, holds nothing and is never a dupe",
         .settings = kBalticSweden,
         .steps = {{.q = {.call = "G4ABC", .band = "80m", .mode = "CW", .rx = "001 AB"}},
                   {.q = {.call = "G4ABC", .band = "80m", .time = "10:01", .mode = "CW", .rx = "002 AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false, .m1 = none}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "20 m is off the contest: no points, no district",
         .settings = kBalticSweden,
         .steps = {{.q = {.call = "ES1AA", .band = "20m", .mode = "CW", .rx = "001 XY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .qsoPoints = 0, .multipliers = 0}},
    };
}

} // namespace

// These cases carry no decision labels, so there is no comparison with declared rules here.
TEST_F(NrauBalticModule, CasesHoldOnEveryRoad) { runOnEveryRoad(balticFactory(), balticCases()); }

// Covers both directions of the exchange, then the district list, which is read by validity and
// help in different ways.
TEST_F(NrauBalticModule, ExchangeSplitsBothWays)
{
    ModuleHarness h(balticFactory(), kBalticSweden);
    Contests &m = h.module();
    // The last two characters of the trimmed text are the district and the trimmed remainder is
    // the number. That is why "012XY" splits without a space, "XY" leaves the number empty, and "1
    // 2 3" gives "1 2" and " 3" with its space.
    const struct {
        const char *rx;
        const char *num1;
        const char *num2;
    } received[] = {{"012 XY", "012", "XY"}, {"  012 XY ", "012", "XY"}, {"012XY", "012", "XY"},
                    {"XY", "", "XY"},         {"1 2 3", "1 2", " 3"}};
    for (const auto &c : received) {
        C_QsoClass q = h.record({.call = "ES1AA", .band = "80m", .rx = c.rx});
        // Fills num1Rx and num2Rx in the QSO passed in; the results are read from there.
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(c.num1)) << c.rx;
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(c.num2)) << c.rx;
    }
    // Sent text follows another rule: "07" stays whole as the number with no district, where a
    // received two-character text would be taken as the district.
    const struct {
        const char *tx;
        const char *num1;
        const char *num2;
    } sent[] = {{"007AB", "007", "AB"}, {"07", "07", ""}, {"007 AB", "007", "AB"}};
    for (const auto &c : sent) {
        C_QsoClass q = h.record({.call = "ES1AA", .band = "80m", .tx = c.tx});
        m.makeNumTxInfos(q);
        EXPECT_EQ(q.num1Tx, QString::fromLatin1(c.num1)) << c.tx;
        EXPECT_EQ(q.num2Tx, QString::fromLatin1(c.num2)) << c.tx;
    }
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001 AB"));
    // Only two-field lines are districts.
    C_QsoClass q = h.record({.call = "ES1AA", .band = "80m", .rx = "001 XY"});
    EXPECT_TRUE(m.m1IsValidForQso(q));
    // Changing the full received text alone is enough to turn the verdict, so validity goes by
    // numAllRx as it stands at the call.
    q.numAllRx = QStringLiteral("001 ZZ");
    EXPECT_FALSE(m.m1IsValidForQso(q));
    EXPECT_EQ(m.help_AllMultis_1(),
              std::optional<QString>(QStringLiteral("Districts\nAB - Stockholm\nXY - Tallinn\nZZ - Odd - Three\n")));
    // Without the list the help is a present but empty text.
    ModuleHarness bare(factoryWith<Contest_NRAU_Baltic>(), kBalticSweden);
    EXPECT_EQ(bare.module().help_AllMultis_1(), std::optional<QString>(QString()));
    EXPECT_FALSE(bare.module().m1IsValidForQso(q));
}

// Walks one log from empty to one QSO, then checks segments, names, the printed line and the
// registry.
TEST_F(NrauBalticModule, BannersSegmentsLineAndRegistry)
{
    ModuleHarness h(balticFactory(), kBalticSweden);
    Contests &m = h.module();
    C_QsoClass typed = h.record({.call = "G4ABC", .band = "80m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), (Banner{QStringLiteral("*** QSOs to Baltic only ***"), Colour::Red}));
    // On 20 m the same foreign call is refused for its band, so the band is tested before the
    // country.
    typed.band = QStringLiteral("20m");
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), (Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // A single letter gets no banner even on the wrong band: the length test comes before both
    // refusals.
    typed.callsign = QStringLiteral("G");
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), Banner{});
    // Uses up number 001 and holds XY on 80 m; the next number, the dupe and the suggestion below
    // all rest on this QSO.
    h.save(h.record({.call = "ES1AA", .band = "80m", .mode = "CW", .rx = "001 XY", .tx = "001 AB"}));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("002 AB"));
    C_QsoClass again = h.record({.call = "ES1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "002 XY"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(m.checkAfterNumRx(again), BannerReply(Banner{}));
    // Only the band changes, and both replies turn: station and district are new again on 40 m.
    again.band = QStringLiteral("40m");
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(again), BannerReply(Banner{QStringLiteral("*** New multiplier ***"), Colour::Green}));
    // Just the district is offered, because the serial number differs from one QSO to the next.
    EXPECT_EQ(m.getSuggestedRxNumber(again), std::optional<QString>(QStringLiteral("XY")));
    C_QsoClass foreign = h.record({.call = "G4ABC", .band = "80m"});
    EXPECT_EQ(m.checkForCallsign(foreign), BannerReply(Banner{QStringLiteral("*** QSOs to Baltic only ***"), Colour::Red}));

    // The upper CW edge is inclusive: 3560 is in, 3561 out. RTTY is out at 3550, where CW would be
    // in, so the mode matters as much as the frequency.
    const struct {
        double kHz;
        const char *mode;
        bool out;
    } edges[] = {{3510, "CW", false}, {3560, "CW", false}, {3561, "CW", true}, {7040, "CW", false},
                 {3680, "SSB", true}, {3775, "SSB", false}, {7200, "SSB", false}, {7120, "SSB", true},
                 {3550, "RTTY", true}};
    for (const auto &e : edges)
        EXPECT_EQ(m.frequencyOutOfContest(e.kHz, QString::fromLatin1(e.mode)), e.out) << e.kHz << e.mode;
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("NRAU-BALTIC-SSB"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("NRAU-BALTIC-CW"));
    EXPECT_EQ(m.contestName(), QStringLiteral("USKA XMAS Contest"));
    EXPECT_EQ(m.getTableColumnsForMulti1(300).size(), 3);

    C_QsoClass line = h.record({.call = "ES1AA", .band = "80m", .mode = "CW", .rx = "012 XY", .tx = "007 AB"});
    line.qrg = 3520;
    // Four characters show how the two report columns differ: the sent one prints "599", the
    // received one "5999".
    line.rstTx = QStringLiteral("5999");
    line.rstRx = QStringLiteral("5999");
    // The line prints number and district in columns of their own, taken from the split fields
    // that these two calls fill.
    m.makeNumTxInfos(line);
    m.makePossMultiInfos(line);
    EXPECT_EQ(m.makeCabrilloFromQsos({line}, QStringLiteral("SM0ABC")).toStdString(),
              "QSO:  3520 CW 2024-03-05 1000 SM0ABC        599 007  AB     ES1AA         5999 012 XY     0\r\n");

    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("NRAU-Baltic Contest"));
    // Stops the test if the name isn't registered, before the row is dereferenced.
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
