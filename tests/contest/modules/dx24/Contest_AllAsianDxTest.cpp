// All Asian DX Contest, both sides: who may be worked, points by side,
// continent and band, prefixes or entities per band, the editable exchange
// and the Cabrillo line. Values are worked out by hand from the contest's
// rules; each case names the rule line it checks.
#include <gtest/gtest.h>

#include <thread>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/dx24/Contest_AllAsianDx.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Carries no settings either: the side from which the contest is worked is chosen by the list
// passed to each harness.
class AllAsianModule : public ::testing::Test {
protected:
    // Applied ahead of each test body, because saved rows are ordered by their times and the
    // Cabrillo line prints one of them.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Each call of the returned lambda builds a separate module from the context it is given, so a
// European and an Asian instance can exist side by side in one test.
ModuleFactory allAsianFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_AllAsianDx>(ctx); };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// The own station in Germany, on the side that works Asia for prefixes. The exchange 55 is also
// the starting value that the thread test expects to read.
const SettingList kAaInEurope{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                              {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                              {QStringLiteral("ExchangeToSend"), QStringLiteral("55")}};
// The own station in Japan, on the side that works other entities. No exchange is set here, so a
// test that checks the sent exchange needs the other list.
const SettingList kAaInAsia{{QStringLiteral("MyContinentX"), QStringLiteral("5")},
                            {QStringLiteral("MyDxccOrWae"), QStringLiteral("JA")}};

// Covers both sides in one table, with the side picked by each case's settings. The bulk import
// case separates row order from credit order: the rows stay as imported, but K2ABC at 10:01 in row
// 1 holds the credit ahead of K1ABC at 10:05 in row 0. K1ABC at 10:06 is the dupe.
std::vector<ModuleCase> allAsianCases()
{
    // Telling m1 from pm1 matters here: m1 is the credit a row holds, pm1 the candidate it could
    // bring. JA1BB on 40 m has candidate JA1 but no credit, since JA1AA holds it on that band.
    const QString none;
    // Totals follow from the rows. From Europe 3 + 1 + 1 = 5 points, with JA1 counted on 160 m and
    // on 40 m. From Asia 6 + 9 + 3 + 3 = 21 points, with K counted on three bands and not again
    // for K2ABC on 20 m.
    return {
        // Europe works Japan.
        {.name = "from Europe: Japan 3 on 160 m, 1 on 40 m, the prefix per band",
         .settings = kAaInEurope,
         .steps = {{.q = {.call = "JA1AA", .band = "160m", .rx = "59 40"}},
                   {.q = {.call = "JA1AA", .band = "40m", .time = "10:01", .rx = "59 40"}},
                   {.q = {.call = "JA1BB", .band = "40m", .time = "10:02", .rx = "59 33"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("JA1")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("JA1")},
                             {.row = 2, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("JA1")}},
                    .qsoPoints = 5,
                    .multipliers = 2}},
        {.name = "from Europe: 80 m and 10 m give 2",
         .settings = kAaInEurope,
         .steps = {{.q = {.call = "JA1AA", .band = "80m"}}, {.q = {.call = "JA1AA", .band = "10m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 2}}}},
        {.name = "the new-prefix banner names the prefix",
         .settings = kAaInEurope,
         .steps = {{.road = Road::Type, .q = {.call = "JA1AA", .band = "40m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New Prefix JA1 ***")}}}},
        {.name = "from Europe: a European station scores nothing and brings nothing",
         .settings = kAaInEurope,
         .steps = {{.road = Road::Type, .q = {.call = "I2AB"}}, {.q = {.call = "I2AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to Asia only ***"), .colour = Colour::Red}}}},
        {.name = "from Asia: the own entity scores nothing",
         .settings = kAaInAsia,
         .steps = {{.road = Road::Type, .q = {.call = "JA1AA"}}, {.q = {.call = "JA1AA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to other DXCC only ***"), .colour = Colour::Red}}}},
        {.name = "from Asia: North America 6 on 80 m, 9 on 160 m, 3 on 20 m; the entity per band",
         .settings = kAaInAsia,
         .steps = {{.q = {.call = "K1ABC", .band = "80m"}}, {.q = {.call = "K1ABC", .band = "160m", .time = "10:01"}},
                   {.q = {.call = "K1ABC", .band = "20m", .time = "10:02"}},
                   {.q = {.call = "K2ABC", .band = "20m", .time = "10:03"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = QStringLiteral("K")}, {.row = 1, .p1 = 9},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("K")}, {.row = 3, .p1 = 3, .m1 = none}},
                    .qsoPoints = 21,
                    .multipliers = 3}},
        {.name = "the same call on the band in another mode is a dupe; on another band it counts",
         .settings = kAaInEurope,
         .steps = {{.q = {.call = "JA1AA", .band = "20m"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "JA1AA", .band = "15m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1, .dupe = false}}}},
        {.name = "deleting the holder moves the prefix on that band",
         .settings = kAaInEurope,
         .steps = {{.q = {.call = "JA1AA", .band = "20m"}}, {.q = {.call = "JA1BB", .band = "20m", .time = "10:01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("JA1")}}, .multipliers = 1}},
        // No band gate (kept, mode-or-band-blind-kept).
        {.name = "30 m scores by the table without a candidate",
         .settings = kAaInAsia,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "30m"}}, {.q = {.call = "K1ABC", .band = "30m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "no own continent is rated as outside Asia",
         .steps = {{.q = {.call = "JA1AA", .band = "160m"}}, {.q = {.call = "K1ABC", .band = "160m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 0}}}},
        {.name = "bulk import then recount",
         .settings = kAaInAsia,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .band = "80m", .time = "10:05"}, {.call = "K2ABC", .band = "80m", .time = "10:01"},
                             {.call = "K1ABC", .band = "80m", .time = "10:06"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .dupe = false, .m1 = none}, {.row = 1, .m1 = QStringLiteral("K")},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .multipliers = 1}},
    };
}

} // namespace

TEST_F(AllAsianModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : allAsianCases()) {
        runModuleCase(allAsianFactory(), c);
        // Beyond the expected rows, the results must agree between the ways a QSO can enter the
        // log and after a recount. An empty difference list is the pass, and the name identifies
        // the failing case.
        EXPECT_TRUE(twinRoadDifferences(allAsianFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(allAsianFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(allAsianFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(AllAsianModule, CallBannersBySide)
{
    struct Case {
        // A pointer is enough because the setting lists are constants at namespace scope and
        // outlive the table.
        const SettingList *settings;
        HQ q;
        const char *text;
        Colour colour;
    };
    const Case cases[] = {
        {&kAaInEurope, {.call = "I2AB"}, "*** QSOs to Asia only ***", Colour::Red},
        {&kAaInEurope, {.call = "JA1AA", .band = "30m"}, "*** Band is not allowed ***", Colour::Red},
        {&kAaInEurope, {.call = "JA1AA"}, "*** Needed station ***", Colour::Green},
        {&kAaInAsia, {.call = "JA1AA"}, "*** QSOs to other DXCC only ***", Colour::Red},
        {&kAaInAsia, {.call = "DL1XY"}, "*** Needed station ***", Colour::Green},
    };
    for (const Case &c : cases) {
        // A new harness per entry keeps the log empty, so a green banner cannot turn into a dupe
        // because of an earlier entry.
        ModuleHarness h(allAsianFactory(), *c.settings);
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(h.module().checkForCallsign(q), Banner({QString::fromLatin1(c.text), c.colour})) << c.q.call;
        // The same QSO gets no banner at all after the received number, whichever banner the call
        // itself produced.
        EXPECT_EQ(h.module().checkAfterNumRx(q), std::nullopt);
    }
    ModuleHarness h(allAsianFactory(), kAaInEurope);
    h.save(h.record({.call = "JA1AA", .rx = "40"}));
    h.save(h.record({.call = "JA1AA", .band = "40m", .time = "10:03", .rx = "41"}));
    // This record is on 20 m, where the call was saved first, so it is a dupe although the newest
    // row is on 40 m.
    C_QsoClass again = h.record({.call = "JA1AA", .time = "10:05"});
    EXPECT_EQ(h.module().checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // JA1 is already credited on 20 m, so typing yields an empty banner. That is a banner without
    // text, unlike the missing one expected from checkAfterNumRx.
    EXPECT_EQ(h.module().checkForDxccWhileTyping(again), Banner{});
    // The suggestion comes from the newest row of the call.
    EXPECT_EQ(h.module().getSuggestedRxNumber(again), QStringLiteral("41"));
    // A call with no row in the log gives no suggestion at all, not an empty string.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "JA9ZZ"})), std::nullopt);
    // A single letter is too little to announce a prefix, so the banner stays empty.
    C_QsoClass oneLetter = h.record({.call = "J"});
    EXPECT_EQ(h.module().checkForDxccWhileTyping(oneLetter), Banner{});
}

TEST_F(AllAsianModule, TheExchangeToSendCanBeChangedWhileOtherThreadsReadIt)
{
    ModuleHarness h(allAsianFactory(), kAaInEurope);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("55"));
    // The reader runs against the writes below and accepts just the two values written, so a
    // half-changed string would fail. A failed ASSERT leaves only this lambda, and the main thread
    // carries on to the join.
    std::thread reader([&m] {
        for (int i = 0; i < 2000; ++i) {
            const std::optional<QString> sent = m.numberToSend();
            ASSERT_TRUE(sent == QStringLiteral("55") || sent == QStringLiteral("00"));
        }
    });
    // Even rounds write 00 and odd ones 55, so the last round, 1999, leaves 55 behind.
    for (int i = 0; i < 2000; ++i)
        m.setNumberToSend(i % 2 ? QStringLiteral("55") : QStringLiteral("00"));
    // The thread uses the module by reference and must end before the harness goes. Destroying a
    // std::thread that is still joinable would terminate the process.
    reader.join();
    // Since the loop ended on 55, reading 00 afterwards proves that this change reaches the number
    // offered for the next QSO.
    m.setNumberToSend(QStringLiteral("00"));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("00"));
}

TEST_F(AllAsianModule, NamesListsAndCabrillo)
{
    ModuleHarness europe(allAsianFactory(), kAaInEurope);
    ModuleHarness asia(allAsianFactory(), kAaInAsia);
    // The power list depends on the side: from Europe there is no choice to make, from Asia there
    // are two classes.
    EXPECT_EQ(europe.module().cab_Category_Power(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(asia.module().cab_Category_Power(), QStringList({QStringLiteral("HIGH"), QStringLiteral("LOW")}));
    Contests &m = europe.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("All Asian DX Contest"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("ALL-ASIAN-DX-CW"));
    // The ADIF name spells the voice mode PHONE, while the second scoreboard name below keeps SSB.
    // The two must not be built from one shared suffix.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("ALL-ASIAN-DX-PHONE"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("AA-CW"));
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("SSB")), QStringLiteral("ALL-ASIAN-DX-SSB"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("prefix"));
    EXPECT_EQ(m.cab_Contest(), QStringList({QStringLiteral("AADX-CW"), QStringLiteral("AADX-SSB")}));
    EXPECT_EQ(m.help_AllMultis_1(), std::nullopt);
    // The sent exchange is cut to 6, the received one written whole.
    C_QsoClass q = europe.record({.call = "JA1AA", .band = "20m"});
    // The fraction shows that the frequency is rounded, not cut: 14012.6 is printed as 14013.
    q.qrg = 14012.6;
    q.numAllTx = QStringLiteral("1234567");
    q.numAllRx = QStringLiteral("ABCDEFGHI");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14013 CW 2024-03-05 1000 DL1ABC        599 123456 JA1AA         599 ABCDEFGHI 0\r\n");
}
