// AGCW VHF/UHF Contest: the three-part exchange with "/" or blanks on both
// sides (the edited sent exchange keeps its parts), distance points between
// the third parts, the suggestion from the call-history file alone and the
// note after the start. Distances by hand on the program's sphere.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/modules/vhf35/Contest_AGCW_VHF_UHF.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

const ModuleFactory kAgcwFactory = vhfFactory<Contest_AGCW_VHF_UHF>();
// Own locator and category feed the sent exchange: with serial 001 they give 001/A/JO31AB.
const VhfSettings kAgcw = vhfStation("AGCW VHF/UHF Contest", "JO31AB", "A");

std::vector<ModuleCase> agcwCases()
{
    // A fourth word such as X is ignored, while two words leave the third part empty and so give
    // no distance. The last QSO brings a new serial but is still a dupe, because call and band
    // repeat. A fraction of a kilometre counts as a whole one, so 529.5 gives 530.
    return {
        // JO31AB–JO62QM 529.5 km → 530.
        {.name = "slashes and blanks split alike; 23 cm scores nothing; two words give no locator",
         .settings = kAgcw,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "012/B/JO62QM", .tx = "001/A/JO31AB"}},
                   {.q = {.call = "DL2AA", .band = "70cm", .time = "10:01", .rx = "012 B JO62QM X", .tx = "001/A/JO31AB"}},
                   {.q = {.call = "DL3AA", .band = "23cm", .time = "10:02", .rx = "012/B/JO62QM", .tx = "001/A/JO31AB"}},
                   {.q = {.call = "DL4AA", .band = "2m", .time = "10:03", .rx = "012 JO62QM", .tx = "002/A/JO31AB"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:04", .rx = "013/B/JO62QM", .tx = "003/A/JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 530}, {.row = 1, .p1 = 530}, {.row = 2, .p1 = 0}, {.row = 3, .p1 = 0},
                             {.row = 4, .p1 = 0, .dupe = true}}}},
        {.name = "after an edit the sent parts stay: serial, category and locator",
         .settings = kAgcw,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "012/B/JO62QM", .tx = "001/A/JO31AB"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) {
                        // The sent text comes back from the edit with blanks where it had slashes.
                        // It has to be split again into three parts; if the sent locator were
                        // lost, the 530 points could not be worked out.
                        q.numAllTx = QStringLiteral("001 A JO31AB");
                        q.callsign = QStringLiteral("DL1AB");
                    }}},
         .expect = {.rows = {{.row = 0, .p1 = 530}}},
         .decision = "clear-unproduced-parts"},
    };
}

} // namespace

TEST(AgcwVhfUhfModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : agcwCases())
        expectVhfCase(kAgcwFactory, c);
}

// The same text goes in on both sides, so one table checks the received and the sent split
// together.
TEST(AgcwVhfUhfModule, SplitOfBothSides)
{
    ModuleHarness h(kAgcwFactory, kAgcw);
    Contests &m = h.module();
    struct Row {
        const char *text;
        // The three expected parts, then the whole text as it is rebuilt with single blanks
        // between them.
        const char *p1, *p2, *p3, *all;
    };
    // Each inner separator counts. The double slash gives an empty category and keeps JO31AB in
    // third place, rebuilt with two blanks. Outer blanks and a fourth part are dropped. With two
    // parts the rebuilt text still has room for the third, hence the blank at the end of "012 B ".
    const std::vector<Row> rows = {
        {"012/B/JO62QM", "012", "B", "JO62QM", "012 B JO62QM"},
        {" 012 B JO62QM ", "012", "B", "JO62QM", "012 B JO62QM"},
        {"012/B JO62QM/X", "012", "B", "JO62QM", "012 B JO62QM"},
        {"001//JO31AB", "001", "", "JO31AB", "001  JO31AB"},
        {"012 B", "012", "B", "", "012 B "},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        C_QsoClass q = h.record({.band = "2m", .rx = r.text, .tx = r.text});
        q.num3Tx = QStringLiteral("JN00AA");  // a stale part goes
        m.makePossMultiInfos(q);
        m.makeNumTxInfos(q);
        EXPECT_EQ(QStringList({q.num1Rx, q.num2Rx, q.num3Rx, q.numAllRx}),
                  QStringList({r.p1, r.p2, r.p3, r.all}));
        EXPECT_EQ(QStringList({q.num1Tx, q.num2Tx, q.num3Tx, q.numAllTx}),
                  QStringList({r.p1, r.p2, r.p3, r.all}));
        EXPECT_EQ(q.locator, QString::fromLatin1(r.p3));
        // A fresh record that has not been split, so the validity check has to find the locator in
        // the raw text by itself. For "012 B" the third part is empty and the exchange is refused.
        C_QsoClass v = h.record({.band = "2m", .rx = r.text});
        EXPECT_EQ(m.m1IsValidForQso(v), QString::fromLatin1(r.p3).size() == 6);
    }
    EXPECT_FALSE(m.capabilities().allowSpacesTx);
    EXPECT_TRUE(m.capabilities().allowSpacesRx);
}

// The first suggestion is asked while the log is empty, hence serial 001. The two QSOs saved
// afterwards feed the suggestion, statistics and EDI checks below.
TEST(AgcwVhfUhfModule, SentExchangeSuggestionAlertAndStatistics)
{
    ModuleHarness h(kAgcwFactory, kAgcw);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "70cm"})), QStringLiteral("001/A/JO31AB"));
    EXPECT_EQ(m.showAlertAfterStart(),
              Alert({QStringLiteral("Please note:"),
                     QStringLiteral("Enter Serial number, category and grid square separated by a space")}));
    h.save(h.record({.call = "DL1AA", .band = "2m", .rx = "012/B/JO62QM", .tx = "001/A/JO31AB"}));
    h.save(h.record({.call = "DL2AA", .band = "2m", .time = "10:01", .rx = "013/B/JO62AB", .tx = "002/A/JO31AB"}));
    // The log is never asked; the grids table only while allowed.
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})).has_value());
    // Even with the table allowed, DL1AA gets no suggestion, although the log holds its exchange;
    // DK1GR gets one from the table.
    m.setUseCheatDb(true);
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})).has_value());
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DK1GR"})), QStringLiteral("JO40AA"));

    auto &module = dynamic_cast<Contest_AGCW_VHF_UHF &>(m);
    module.updateQsoStatsForAllQsos(h.rows(), 0);
    // Has to stand between the update and the read, since the result is dereferenced straight
    // away.
    module.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    // Stops the test before the rows are indexed. In the 2m row 530 is the longest distance and
    // 960 the sum 530 + 430.
    ASSERT_EQ(t.size(), 2);
    // JO62QM and JO62AB are one square. JO31AB–JO62AB 429.3 km → 430.
    EXPECT_EQ(t[0], QVariantList({QStringLiteral("2m:"), 1LL, 2LL, 2LL, 530LL, 960LL}));
    // A band without QSOs keeps its row, filled with zeros.
    EXPECT_EQ(t[1], QVariantList({QStringLiteral("70cm:"), 0LL, 0LL, 0LL, 0LL, 0LL}));

    const QStringList header = m.getEdiHeader(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(header.value(1), QStringLiteral("TName=AGCW contest 2 m"));
    // Index 1 is the first QSO. The received exchange is spread over three fields (012, B,
    // JO62QM), while of the sent one the serial 001 appears here.
    const QStringList records = m.getEdiQsos(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(records.value(1), QStringLiteral("240305;1000;DL1AA;2;599;001;599;012;B;JO62QM;530;;;;"));
    expectEdiTotalsAgree(m, h.rows(), QStringLiteral("2m"), QStringLiteral("Contest_AGCW_VHF_UHF"));
}

TEST(AgcwVhfUhfModule, AnInvalidOwnLocatorAddsTheWarning)
{
    ModuleHarness h(kAgcwFactory, vhfStation("AGCW VHF/UHF Contest", "", "A"));
    const std::optional<Alert> alert = h.module().showAlertAfterStart();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, QStringLiteral("Please note:"));
    // The locator warning comes after the contest's own note, so the text is compared at its end.
    EXPECT_TRUE(alert->informative.endsWith(tvk::contest::presets::vhfOwnLocatorAlert().informative));
}
