// New York QSO Party on both sides: the Iowa shape for New York — a QSO with
// a New York county also credits the state "NY", data modes score 3, a
// grouped Canadian area is credited by its first code, and the Cabrillo
// line ends in the transmitter "0". Values worked out by hand, with small
// synthetic lists.
#include "contest/modules/qp30/Contest_NYQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

class NewYorkQsoParty : public QsoPartyTest {};

// Builds the module on two tiny lists, so the expected texts can be checked by eye. The first row
// of each is a heading; the others hold codes before the semicolon and a name after it. Where
// several codes share a row, the first is the one credited: NS and PEI both lead to MAR, PQ leads
// to QC.
ModuleFactory newYorkFactory()
{
    return partyFactory<Contest_NYQP>({
        {QStringLiteral("NY_Counties.txt"), "New York counties\nALB;Albany\nKIN;Kings\nSUF;Suffolk\n"},
        {QStringLiteral("W50_VE9.txt"),
         "United States\nNY;New York\nTX;Texas\nCanada\nMAR,NB,NS,PE,PEI;Maritime provinces\nQC,PQ;Quebec\n"}});
}

using NewYorkSettings = PartySettings;
// This one setting makes the station an in-state one. A harness or case that is given no settings
// plays the out-of-state side, which is why the first group of cases leaves them out.
const NewYorkSettings kInNewYork{{QStringLiteral("NY-Station"), QStringLiteral("1")}};

// A step names just the fields that matter to it. What is left out comes from the support code's
// default QSO, which here is a CW contact on 20 m, so a county without a mode scores 2. Rows are
// counted from 0 in the order of the steps.
std::vector<ModuleCase> newYorkCases()
{
    // Stands for "no credit" in m1 and m2 and for "no candidate" in pm1.
    const QString none;
    const QString alb = QStringLiteral("ALB");
    // The totals follow from the rows. Out-of-state: 1 + 2 + 3 = 6 points and three counties. SSB,
    // FM, CW, RTTY: 1 + 0 + 2 + 3 = 6, as FM repeats SSB while RTTY is a class apart from CW.
    // In-state: 2 + 2 + 2 + 2 + 3 = 11 points, with ALB, SUF, NY and MAR as the 4 multipliers; SUF
    // finds NY already held, and PEI finds MAR already held through NS. The 60 m QSO still gets
    // ALB because the two on 30 m hold no credit.
    return {
        // Out-of-state station.
        {.name = "out-of-state: a county scores 1, 2 or 3 by mode group; two characters, DX or a Canadian nothing",
         .steps = {{.q = {.call = "K2ABC", .mode = "SSB", .rx = "ALB", .tx = "TX"}},
                   {.q = {.call = "K2DEF", .time = "10:01", .rx = "KIN", .tx = "TX"}},
                   {.q = {.call = "K2GHI", .time = "10:02", .mode = "RTTY", .rx = "SUF", .tx = "TX"}},
                   {.q = {.call = "K2JKL", .time = "10:03", .rx = "NY", .tx = "TX"}},
                   {.q = {.call = "DL1AA", .time = "10:04", .rx = "DX", .tx = "TX"}},
                   {.q = {.call = "VE2AA", .time = "10:05", .rx = "QC", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = alb},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("KIN")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("SUF")},
                             {.row = 3, .p1 = 0, .pm1 = none},
                             {.row = 4, .p1 = 0, .pm1 = none},
                             {.row = 5, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 6, .multipliers = 3}},
        {.name = "SSB then FM with the same exchanges: a dupe; CW then RTTY: two QSOs",
         .steps = {{.q = {.call = "K2ABC", .mode = "SSB", .rx = "ALB", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:01", .mode = "FM", .rx = "ALB", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:02", .rx = "ALB", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:03", .mode = "RTTY", .rx = "ALB", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .dupe = false},
                             {.row = 3, .p1 = 3, .dupe = false}},
                    .qsoPoints = 6}},
        {.name = "a bulk import of SSB then FM keeps the FM QSO a dupe",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K2ABC", .mode = "SSB", .rx = "ALB", .tx = "TX"},
                             {.call = "K2ABC", .time = "10:01", .mode = "FM", .rx = "ALB", .tx = "TX"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K2ABC", .rx = "ALB", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:01", .rx = "ALB", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:02", .mode = "SSB", .rx = "ALB", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "30 m, 17 m and 12 m: no points, no candidate, never a dupe; 60 m counts",
         .steps = {{.q = {.call = "K2ABC", .band = "30m", .rx = "ALB", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .band = "30m", .time = "10:01", .rx = "ALB", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .band = "60m", .time = "10:02", .rx = "ALB", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 2, .m1 = alb}}}},
        // In-state station.
        {.name = "in-state: a county also credits NY once; a grouped province by its first code; DX scores without a multiplier",
         .settings = kInNewYork,
         .steps = {{.q = {.call = "K2ABC", .rx = "ALB", .tx = "KIN"}},
                   {.q = {.call = "K2DEF", .time = "10:01", .rx = "SUF", .tx = "KIN"}},
                   {.q = {.call = "VE1AA", .time = "10:02", .rx = "NS", .tx = "KIN"}},
                   {.q = {.call = "VE1BB", .time = "10:03", .rx = "PEI", .tx = "KIN"}},
                   {.q = {.call = "DL1AA", .time = "10:04", .mode = "RTTY", .rx = "DX", .tx = "KIN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = alb, .m2 = QStringLiteral("NY")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("SUF"), .m2 = none},
                             {.row = 2, .p1 = 2, .m1 = none, .m2 = QStringLiteral("MAR")},
                             {.row = 3, .p1 = 2, .m2 = none},
                             {.row = 4, .p1 = 3, .m1 = none, .m2 = none}},
                    .qsoPoints = 11, .multipliers = 4}},
    };
}

} // namespace

// The cases and the factory belong together: the counties and grouped areas the cases use are rows
// of its lists, so a case with another code may need a new row there.
TEST_F(NewYorkQsoParty, CasesHoldOnEveryRoad) { runOnEveryRoad(newYorkFactory(), newYorkCases()); }

// Compares an out-of-state module with an empty log to an in-state module that already holds one
// QSO. The checks after the received exchange depend on what that log has credited, so the save
// has to come before them.
TEST_F(NewYorkQsoParty, BannersSuggestionsAndExchangeCheck)
{
    ModuleHarness out(newYorkFactory());
    Contests &m = out.module();
    // The QSO is built but not saved, and it has no received exchange: the call alone brings the
    // red banner. Both checks must agree on it, one as a plain Banner and the other wrapped in a
    // BannerReply.
    C_QsoClass canada = out.record({.call = "VE2AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(canada), Banner({QStringLiteral("*** QSOs to W2 only ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(canada), BannerReply(Banner({QStringLiteral("*** QSOs to W2 only ***"), Colour::Red})));
    // A New York call rules out the banner about the station, which leaves the band as the one
    // reason for a refusal.
    C_QsoClass offBand = out.record({.call = "K2ABC", .band = "17m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_FALSE(m.showAlertAfterStart().has_value());
    EXPECT_FALSE(m.implements(Op::ClaimedScore));

    ModuleHarness in(newYorkFactory(), kInNewYork);
    // NS puts MAR into the log as a held multiplier; the next two banner checks are measured
    // against it.
    in.save(in.record({.call = "VE1AA", .rx = "NS", .tx = "KIN"}));
    // The second code of a group is the group's area: held already.
    C_QsoClass pe = in.record({.call = "VE1BB", .rx = "PE"});
    EXPECT_EQ(in.module().checkAfterNumRx(pe), BannerReply(Banner()));
    // PQ is the second code of the Quebec row. No QSO has credited QC yet, so this area is
    // announced as new, unlike PE just before.
    C_QsoClass quebec = in.record({.call = "VE2AA", .rx = "PQ"});
    EXPECT_EQ(in.module().checkAfterNumRx(quebec),
              BannerReply(Banner({QStringLiteral("*** New State ***"), Colour::Green})));
    // No DX station is in this log, yet no banner appears, because DX scores in-state without
    // being a multiplier.
    C_QsoClass dl = in.record({.call = "DL1AA", .rx = "DX"});
    EXPECT_EQ(in.module().checkAfterNumRx(dl), BannerReply(Banner()));
    EXPECT_EQ(in.module().getSuggestedRxNumber(dl), QStringLiteral("DX"));
    // VE1AA was saved above, so the suggestion is the code it sent, NS, and not the credited group
    // code MAR.
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "VE1AA"})), QStringLiteral("NS"));

    // Each row gives a label, the side (true for in-state), the QSO and whether its exchange is
    // accepted. A state is refused out-of-state, where a county is expected, and a DX station has
    // to send the word DX: its country prefix DL is refused.
    expectExchangeChecks(newYorkFactory(), kInNewYork, {
        {"one character", false, {.call = "K2ABC", .rx = "A"}, false},
        {"DX", false, {.call = "DL1AA", .rx = "DX"}, true},
        {"a listed county", false, {.call = "K2ABC", .rx = "ALB"}, true},
        {"out-of-state: a state", false, {.call = "K5ABC", .rx = "TX"}, false},
        {"in-state: a second code of a group", true, {.call = "VE1AA", .rx = "PEI"}, true},
        {"in-state: a DX station sending its country", true, {.call = "DL1AA", .rx = "DL"}, false},
    });
}

TEST_F(NewYorkQsoParty, StatisticsScoreAndCabrillo)
{
    // Three QSOs feed both the table and the score: CW with ALB for 2 points, PSK with TX for 3,
    // and ALB again for 2 on 6 cm, where the new band keeps it from being a dupe.
    ModuleHarness in(newYorkFactory(), kInNewYork);
    in.save(in.record({.call = "K2ABC", .rx = "ALB", .tx = "KIN"}));
    in.save(in.record({.call = "K5ABC", .time = "10:01", .mode = "PSK", .rx = "TX", .tx = "KIN"}));
    in.save(in.record({.call = "K2ABC", .band = "6cm", .time = "10:02", .rx = "ALB", .tx = "KIN"}));
    const StatTable t = partyStatistics(in);
    // An assertion that ends the test on failure, because the lines after it read rows up to index
    // 18.
    ASSERT_EQ(t.size(), 19);
    EXPECT_EQ(t.at(3).value(0).toString(), QStringLiteral("20m:"));
    // Two of the three QSOs are on 20 m; the third shows up under 6 cm.
    EXPECT_EQ(t.at(3).value(5).toString(), QStringLiteral("2"));
    EXPECT_EQ(t.at(14).value(0).toString(), QStringLiteral("6cm:"));
    EXPECT_EQ(t.at(18).value(0).toString(), QStringLiteral("States:"));
    // The two states are TX and the NY that came with the county ALB.
    EXPECT_EQ(t.at(18).value(1).toString(), QStringLiteral("2"));
    // 2 + 3 + 2 = 7 points, and ALB, NY and TX make 3 multipliers, so 7 x 3 = 21. ALB on the
    // second band adds points but no further multiplier.
    EXPECT_EQ(in.module().getScroreLines(), QStringList({"7 QSO points x 3 multipliers", "= 21 total points"}));

    ModuleHarness out(newYorkFactory());
    struct Row {
        const char *band;
        const char *mode;
        double qrg;
        const char *line;
    };
    // On 40 m the frequency is written in whole kHz, 7025.4 as 7025, while on 70 cm 432100 becomes
    // 432, in MHz. The modes turn into CW, PH for FM and RY for RTTY.
    const Row rows[] = {
        {"40m", "CW", 7025.4, "QSO:  7025 CW 2026-01-17 1405 W2ABC         599 TX     K2XYZ         599 ALB 0\r\n"},
        {"70cm", "FM", 432100, "QSO:   432 PH 2026-01-17 1405 W2ABC         599 TX     K2XYZ         599 ALB 0\r\n"},
        {"40m", "RTTY", 7080, "QSO:  7080 RY 2026-01-17 1405 W2ABC         599 TX     K2XYZ         599 ALB 0\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        // The time carries its date here, unlike in the cases above, because the expected line
        // prints both.
        const QString line = partyCabrilloLine(out, {.call = "K2XYZ", .band = r.band, .time = "2026-01-17 14:05", .mode = r.mode,
                                   .rx = "ALB", .tx = "TX"}, r.qrg, QStringLiteral("W2ABC"));
        EXPECT_EQ(line, QString::fromLatin1(r.line));
    }
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"NYQP"}));
    EXPECT_EQ(out.module().cab_Category_Mode(), QStringList({"MIXED", "CW", "RTTY", "SSB"}));
    EXPECT_EQ(out.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("NY-QSO-PARTY"));
    EXPECT_EQ(out.module().logTableAutoSaveName(), QStringLiteral("LogTable_ARI_Autosave"));
}
