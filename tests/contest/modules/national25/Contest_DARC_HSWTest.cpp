// HSW Aktivitätswettbewerb: serial and DOK, the DOK kinds with the year's
// special DOKs from the settings, a station once per band on every road,
// the German stations' state and the summary sheet. Values are worked out
// by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_DARC_HSW.h"
#include "contest/modules/national25/DokFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The fixture keeps no state of its own. Harnesses are local to the test bodies, so a log or a set
// of settings from one test can't reach the next.
class HswModule : public ::testing::Test {
protected:
    // gtest runs this before each test body, so the process time zone is chosen before a harness,
    // a record or a date exists.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The year's special DOKs as the log's creation stored them, a CR left in.
const std::vector<std::pair<QString, QString>> kHswYear{{QStringLiteral("SDOKs"), QStringLiteral(" ABC, D , DEF\r")},
                                                        {QStringLiteral("ExchangeToSend"), QStringLiteral("H01")},
                                                        {QStringLiteral("MyCallsign"), QStringLiteral("DL1ABC")}};

// Each case is a script of steps and the state expected after them. Row numbers in the
// expectations count logged QSOs, not steps: in the 40 m case the first step only types, so row 0
// is the QSO of the second step. Banner expectations do go by step number.
std::vector<ModuleCase> hswCases()
{
    // The empty string says "no credit" or "no candidate". Writing it out in an expected row
    // differs from leaving the field away, which keeps that field's default.
    const QString none;
    // Points and multipliers are independent. In the ten-QSO case each QSO brings its point
    // whatever the DOK, so 10 points, while S99, W00, Z01, LMM and DEF give 5 multipliers. DEF
    // counts only if its trailing CR is trimmed, and D fails although the setting names it,
    // because it is too short. In the bulk case the CW QSO at 10:00 and the SSB QSO at 10:05 share
    // one dupe key, as mode is no part of it, which leaves 1 point after the recount.
    return {
        {.name = "blanks around and between serial and DOK: H01 credited on 80 m",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "  012   H01  "}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("H01")}}, .multipliers = 1}},
        {.name = "H1A, HA1, X01 and h01 are no DOK; S99, W00, Z01, LMM and the year's DEF are",
         .settings = kHswYear,
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "1 H1A"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "2 HA1"}},
                   {.q = {.call = "DL3AA", .band = "80m", .time = "10:02", .rx = "3 X01"}},
                   {.q = {.call = "DL4AA", .band = "80m", .time = "10:03", .rx = "4 h01"}},
                   {.q = {.call = "DL5AA", .band = "80m", .time = "10:04", .rx = "5 S99"}},
                   {.q = {.call = "DL6AA", .band = "80m", .time = "10:05", .rx = "6 W00"}},
                   {.q = {.call = "DL7AA", .band = "80m", .time = "10:06", .rx = "7 Z01"}},
                   {.q = {.call = "DL8AA", .band = "80m", .time = "10:07", .rx = "8 LMM"}},
                   {.q = {.call = "DL9AA", .band = "80m", .time = "10:08", .rx = "9 DEF"}},
                   {.q = {.call = "DL1BB", .band = "80m", .time = "10:09", .rx = "10 D"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .pm1 = none},
                             {.row = 1, .pm1 = none},
                             {.row = 2, .pm1 = none},
                             {.row = 3, .pm1 = none},
                             {.row = 4, .m1 = QStringLiteral("S99")},
                             {.row = 5, .m1 = QStringLiteral("W00")},
                             {.row = 6, .m1 = QStringLiteral("Z01")},
                             {.row = 7, .m1 = QStringLiteral("LMM")},
                             {.row = 8, .m1 = QStringLiteral("DEF")},
                             {.row = 9, .pm1 = none}},
                    .qsoPoints = 10,
                    .multipliers = 5}},
        {.name = "a DOK without a serial gives no multiplier",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "H01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}}}},
        {.name = "a DOK on 80 m and on 2 m counts twice; again on 80 m not",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "001 H05"}},
                   {.q = {.call = "DL2AA", .band = "2m", .time = "10:01", .rx = "002 H05"}},
                   {.q = {.call = "DL3AA", .band = "80m", .time = "10:02", .rx = "003 H05"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("H05")},
                             {.row = 1, .m1 = QStringLiteral("H05")},
                             {.row = 2, .m1 = none}},
                    .multipliers = 2}},
        {.name = "the same call on one band in another mode is a dupe; on another band it counts",
         .steps = {{.q = {.call = "DL1AA", .band = "10m", .rx = "001 H05"}},
                   {.q = {.call = "DL1AA", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "002 H05"}},
                   {.q = {.call = "DL1AA", .band = "70cm", .time = "10:02", .mode = "FM", .rx = "003 H05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1}}, .qsoPoints = 2}},
        {.name = "40 m is refused: 0 points",
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "40m"}},
                   {.q = {.call = "DL1AA", .band = "40m", .rx = "001 H05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "after a bulk import the SSB QSO after a CW QSO of the call on the band stays a dupe",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "80m", .time = "10:00", .rx = "001 H05"},
                             {.call = "DL1AA", .band = "80m", .time = "10:05", .mode = "SSB", .rx = "002 H05"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 1},
         .decision = "live-key-recount"},
    };
}

} // namespace

// Besides the rules themselves this checks that the module reaches the same result whichever way a
// QSO gets into the log.
TEST_F(HswModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(dokFactory<Contest_DARC_HSW>(), hswCases());
}

// Covers the list of special DOKs twice: first the parsing of the raw setting by itself, then a
// module that reads its settings repeatedly.
TEST_F(HswModule, TheYearsSpecialDoksAreReadOnceHoweverOftenTheSettingsAre)
{
    // The text mixes the awkward inputs: blanks around entries, an entry of one character, DEF
    // once with a CR and once without, and LMM, which the case table credits although its settings
    // don't name it.
    const dok::DokTable built = Contest_DARC_HSW::hswClasses(QStringLiteral(" ABC, D , DEF\r,DEF,LMM"));
    // front() on an empty table is undefined, so the test has to stop here if nothing was built.
    ASSERT_FALSE(built.empty());
    // This is a reference into built, valid only while built lives and isn't changed.
    const QStringList &specials = built.front().codes;
    // "DEF\r" and "DEF" are the same code once trimmed. A comparison made before trimming would
    // let both in and give 2.
    EXPECT_EQ(specials.count(QStringLiteral("DEF")), 1);
    // LMM is a DOK without the setting's help, so naming it there must not add a second entry.
    EXPECT_EQ(specials.count(QStringLiteral("LMM")), 1);
    EXPECT_TRUE(specials.contains(QStringLiteral("ABC")));
    EXPECT_FALSE(specials.contains(QStringLiteral("D")));  // shorter than two
    // A second settings read leaves the list as it was: DEF still counts once per band.
    ModuleHarness h(dokFactory<Contest_DARC_HSW>(), kHswYear);
    // The reads come before the first QSO is saved, so a list that grew or was emptied by them
    // would show in the count below.
    h.module().loadPrefs();
    h.module().loadPrefs();
    // Two different stations send DEF on 80 m. Neither is a dupe, so only the multiplier rule can
    // keep the second one from counting.
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "001 DEF"}));
    h.save(h.record({.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "002 DEF"}));
    // 1 proves both halves: 0 would mean that DEF was lost from the list, 2 that it was credited
    // twice on one band.
    EXPECT_EQ(h.module().getMultipliers(), 1);
}

// Follows one received exchange from its split into fields to the places that use it: the state,
// the banner after the exchange, the suggestion and the next number to send. The QSO saved on the
// way is what the later expectations rest on.
TEST_F(HswModule, SplitStatesBannersAndSuggestion)
{
    ModuleHarness h(dokFactory<Contest_DARC_HSW>(), kHswYear);
    C_QsoClass q = h.record({.call = "DL1AA", .band = "80m", .rx = "  012   H01  "});
    // This call fills the split fields, the state and the candidate. The outer blanks go, but the
    // run of blanks inside stays in numAllRx, so the split has to cope with more than one blank:
    // "012   H01" becomes 012 and H01.
    h.module().makePossMultiInfos(q);
    EXPECT_EQ(q.numAllRx, QStringLiteral("012   H01"));
    EXPECT_EQ(q.num1Rx, QStringLiteral("012"));
    EXPECT_EQ(q.num2Rx, QStringLiteral("H01"));
    EXPECT_EQ(q.state, QStringLiteral("H01"));
    EXPECT_EQ(q.pm1, QStringLiteral("H01"));
    // From here on H01 is taken on 80 m, DL1AA has a logged exchange, and serial 001 has been
    // sent.
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "012 H01", .tx = "001 H01"}));

    C_QsoList loaded = h.rows();
    loaded << h.record({.call = "G3AA", .rx = "001 H02"}) << h.record({.call = "DL5AA", .rx = "001 NM"});
    // num2Rx is set by hand because makePossMultiInfos, which filled it for q above, isn't called
    // for these two records.
    loaded[1].num2Rx = QStringLiteral("H02");
    loaded[2].num2Rx = QStringLiteral("NM");
    h.module().updateStates(loaded);
    EXPECT_EQ(loaded[0].state, QStringLiteral("H01"));
    // H02 has the form of a DOK, but G3AA isn't a German station and so gets no state.
    EXPECT_EQ(loaded[1].state, QString());
    // DL5AA is German, but NM stands for no DOK, so its state stays empty too.
    EXPECT_EQ(loaded[2].state, QString());

    struct AfterRx {
        const char *band, *rx;
        QString text;
    };
    const QString none;
    const QString newMulti = QStringLiteral("*** New multiplier ***");
    // The log holds H01 on 80 m alone, so H01 is old there and new on 2 m. ABC is new through the
    // year's setting. H1A and NM are no DOK and get an empty text.
    const AfterRx rows[] = {{"80m", "013 H01", none}, {"2m", "013 H01", newMulti}, {"40m", "013 H01", newMulti},
                            {"80m", "013 H1A", none}, {"80m", "013 ABC", newMulti}, {"80m", "013 NM", none}};
    for (const AfterRx &r : rows) {
        C_QsoClass t = h.record({.call = "DL3AA", .band = r.band, .rx = r.rx});
        h.module().makePossMultiInfos(t);
        const BannerReply b = h.module().checkAfterNumRx(t);
        // A reply exists even when there is nothing to announce; its text is then empty. The test
        // stops on a missing reply because b is dereferenced next.
        ASSERT_TRUE(b) << r.rx;
        EXPECT_EQ(b->text, r.text) << r.rx << " on " << r.band;
    }
    h.module().setUseCheatDb(true);
    // H01 is what DL1AA sent in the QSO saved above.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1AA"})), QStringLiteral("H01"));
    // G3AA was appended to the local list loaded and never saved, so the log knows nothing of it.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "G3AA"})), QString(""));
    // The saved QSO sent 001, so 002 is next, followed by the DOK from the ExchangeToSend setting.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("002 H01"));
    // Without settings there is no DOK to append, and with an empty log the serial starts at 001,
    // padded to three digits.
    ModuleHarness bare(dokFactory<Contest_DARC_HSW>());
    EXPECT_EQ(bare.module().nextNumberToSendFor(bare.record({})), QStringLiteral("001"));
}

// Compares the whole sheet character by character, so a change of one column's width fails here.
// It then changes the first QSO to see the class follow it.
TEST_F(HswModule, SummarySheetOfAThreeQsoLog)
{
    ModuleHarness h(dokFactory<Contest_DARC_HSW>(), kHswYear);
    // An empty log gives an empty string, not a sheet with headings and zeros.
    EXPECT_EQ(h.module().getSummary({}), QString());
    h.save(h.record({.call = "DL2AA", .band = "80m", .rx = "012 H05", .tx = "001 H01"}));
    C_QsoClass second = h.record({.call = "DL3AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "7 H05", .tx = "002 H01"});
    // The two-digit report tests the padding: it is set right-aligned in three columns, as is the
    // received serial 7 in the same line.
    second.rstTx = second.rstRx = QStringLiteral("59");
    h.save(second);
    h.save(h.record({.call = "DL2AA", .band = "2m", .time = "10:02", .mode = "FM", .rx = "013 S99", .tx = "003 H01"}));
    C_QsoList list = h.rows();
    // The loop and the swap below index three rows, so a shorter list has to end the test.
    ASSERT_EQ(list.size(), 3);
    const double qrgs[] = {3550, 3650, 144300};
    const char *texts[] = {"3550.0", "3650.0", "144300.0"};
    for (int i = 0; i < 3; ++i) {
        // Number and text of the frequency are separate fields, and both are filled on the copy;
        // the log behind the harness keeps its rows.
        list[i].qrg = qrgs[i];
        list[i].qrgString = QString::fromLatin1(texts[i]);
    }
    // H05 on 80 m and S99 on 2 m are the 2 multipliers. The second H05 on 80 m prints nothing in
    // the last column, which leaves the blank before its line end. DL2AA comes twice but on
    // different bands, so it is no dupe: 3 x 2 = 6.
    const QString expected = QStringLiteral(
        "Contest: HSW Aktivitätswettbewerb\n"
        "Rufzeichen: DL1ABC\n"
        "DOK: H01\n"
        "Wertungsklasse: A\n"
        "Adresse:\n\n\n"
        // date time          call (12)      qrg     rst ser dok rst ser dok(7)   p  m1
        "2024-03-05 10:00:00 DL2AA         3550.0 599 001 H01 599 012 H05     1 H05\n"
        "2024-03-05 10:01:00 DL3AA         3650.0  59 002 H01  59   7 H05     1 \n"
        "2024-03-05 10:02:00 DL2AA       144300.0 599 003 H01 599 013 S99     1 S99\n"
        "\n\n\n"
        "3 QSO points x 2 multipliers = 6 total points");
    // As std::string a mismatch is printed by gtest as readable text.
    EXPECT_EQ(h.module().getSummary(list).toStdString(), expected.toStdString());
    // The class comes from the first QSO alone.
    std::swap(list[0], list[2]);
    // The 2 m FM QSO now leads the list, which turns class A into class C.
    EXPECT_TRUE(h.module().getSummary(list).contains(QStringLiteral("Wertungsklasse: C\n")));
    // Only the band changes; the mode stays FM, and 80 m with FM belongs to no class, hence the
    // question marks.
    list[0].band = QStringLiteral("80m");
    EXPECT_TRUE(h.module().getSummary(list).contains(QStringLiteral("Wertungsklasse: ??\n")));
}

TEST_F(HswModule, CabrilloAndNames)
{
    ModuleHarness h(dokFactory<Contest_DARC_HSW>());
    // The serial has seven digits on purpose. Its column holds six, so the line shows 123456 and
    // the columns after it keep their place.
    C_QsoClass q = h.record({.call = "DL2AA", .band = "80m", .rx = "012 H05", .tx = "1234567 H01"});
    q.qrg = 3550;
    // The fourth digit is cut in the same way: the line carries 599.
    q.rstRx = QStringLiteral("5991");
    // Both splits must run before the line is made, since they fill the separate serial and DOK
    // fields for the sent and the received side.
    h.module().makeNumTxInfos(q);
    h.module().makePossMultiInfos(q);
    //        5    10   15   20   25   30   35   40   45   50   55   60   65   70   75   80   85
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:  3550 CW 2024-03-05 1000 DL1ABC        599 123456 H01  DL2AA         599 012  H05\r\n");
    EXPECT_EQ(h.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("HSW Contest"));
    EXPECT_EQ(h.module().contestName(), QStringLiteral("HSW Aktivitätswettbewerb"));
    EXPECT_EQ(h.module().cab_Category_Power(), QStringList({"HIGH", "LOW"}));
    EXPECT_TRUE(h.module().implements(Op::Summary));
    ModuleRegistry registry;
    registerAllModules(registry);
    // The lookup goes by the exact name, umlaut included, so this string and contestName() have to
    // change together.
    const ModuleRow *row = registry.rowForName(QStringLiteral("HSW Aktivitätswettbewerb"));
    // row is dereferenced next, so an unknown name has to end the test here.
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
