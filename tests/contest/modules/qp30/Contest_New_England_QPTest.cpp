// New England QSO Party: the five-character county of stations outside New
// England, the state a county exchange counts as inside it, DX entities,
// phone against every other mode, a repeat without a received exchange,
// the last exchange suggested, the start alert, the statistics by side and
// the Cabrillo line with cut reports. Values worked out by hand from the rules.
#include "contest/modules/qp30/Contest_New_England_QP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

class NeqpModule : public QsoPartyTest {};

// The county rows have three fields, code, state and county, and the code starts with the state's
// two letters: CTHAR belongs to CT, MAMID to MA. Both states are also in the second list, where a
// county exchange received inside New England finds its multiplier. NL,NF is one area with two
// codes, credited as NL.
ModuleFactory neFactory()
{
    return partyFactory<Contest_New_England_QP>(
        {{QStringLiteral("W1_Counties.txt"),
          QByteArrayLiteral("New England counties\nCTHAR;Connecticut;Hartford\nMAMID;Massachusetts;Middlesex\n")},
         {QStringLiteral("W50_VE14.txt"),
          QByteArrayLiteral("United States\nCT;Connecticut\nMA;Massachusetts\nNY;New York\nCanada\nNL,NF;Newfoundland\n")}});
}

// Gives the settings of either side. The exchange to send is set for both, CTHAR inside and NY
// outside, but what puts a station inside is the W1-Station entry, which is added for true and
// simply absent for false.
PartySettings neSide(bool in)
{
    PartySettings s{{QStringLiteral("ExchangeToSend"), in ? QStringLiteral("CTHAR") : QStringLiteral("NY")}};
    if (in)
        s.push_back({QStringLiteral("W1-Station"), QStringLiteral("1")});
    return s;
}

// Steps that leave out the call, band, mode or time use the default QSO: K1ABC on 20 m in CW at
// 10:00. Later steps therefore set a later time, and those that keep the call are repeats of the
// same station on purpose.
std::vector<ModuleCase> neCases()
{
    const QString none = QStringLiteral("");
    // Outside: 2 + 1 + 0 + 0 = 3 points, as CTHA with four characters and CTHART with six earn
    // nothing, and CTHAR counts once. Inside: 2 + 2 + 2 + 1 = 7 points with the multipliers MA, NL
    // and G; MAMID has already brought MA, so the plain MA adds none. In the dupe case SSB gives 1
    // and CW 2, while FM and RTTY repeat them for 0. With an empty received exchange the QSO is a
    // repeat even though the sent county changed from CTHAR to MAMID.
    return {
        {.name = "outside: a five-character county from a US station scores by mode and counts once",
         .settings = neSide(false),
         .steps = {{.q = {.rx = "CTHAR"}}, {.q = {.call = "K2AA", .time = "10:01", .mode = "SSB", .rx = "CTHAR"}},
                   {.q = {.call = "K3AA", .time = "10:02", .rx = "CTHA"}},
                   {.q = {.call = "K4AA", .time = "10:03", .rx = "CTHART"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "CTHAR"}, {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 0, .m1 = none}, {.row = 3, .p1 = 0, .m1 = none}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "outside: a Canadian or DX station scores nothing",
         .settings = neSide(false),
         .steps = {{.q = {.call = "VE3AA", .rx = "CTHAR"}}, {.q = {.call = "G3AA", .time = "10:01", .rx = "CTHAR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none}, {.row = 1, .p1 = 0, .m1 = none}}, .multipliers = 0}},
        {.name = "inside: a county exchange counts as its state; an alias as its first code; DX entities",
         .settings = neSide(true),
         .steps = {{.q = {.rx = "MAMID"}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "MA"}},
                   {.q = {.call = "VE1AA", .time = "10:02", .rx = "NF"}},
                   {.q = {.call = "G3AA", .time = "10:03", .mode = "SSB", .rx = "DX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .m2 = "MA"}, {.row = 1, .p1 = 2, .m2 = none},
                             {.row = 2, .p1 = 2, .m2 = "NL"}, {.row = 3, .p1 = 1, .m1 = "G", .m2 = none}},
                    .qsoPoints = 7, .multipliers = 3}},
        {.name = "SSB then FM (and CW then RTTY) with the same exchanges: the second is a dupe",
         .settings = neSide(true),
         .steps = {{.q = {.mode = "SSB", .rx = "CT"}}, {.q = {.time = "10:01", .mode = "FM", .rx = "CT"}},
                   {.q = {.time = "10:02", .rx = "CT"}}, {.q = {.time = "10:03", .mode = "RTTY", .rx = "CT"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .dupe = false},
                             {.row = 3, .p1 = 0, .dupe = true}},
                    .qsoPoints = 3}},
        {.name = "after a bulk import the FM QSO after the same SSB QSO stays a dupe",
         .settings = neSide(true),
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.mode = "SSB", .rx = "CT"}, {.time = "10:01", .mode = "FM", .rx = "CT"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 1},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "without a received exchange any QSO of the call on the band and class is repeated",
         .settings = neSide(true),
         .steps = {{.q = {.rx = "CT", .tx = "CTHAR"}}, {.q = {.time = "10:01", .rx = "", .tx = "MAMID"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 2}},
        {.name = "160 m and 6 m are no contest bands",
         .settings = neSide(true),
         .steps = {{.q = {.band = "160m", .rx = "CT"}}, {.q = {.band = "6m", .time = "10:01", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m2 = none}, {.row = 1, .p1 = 0, .m2 = none}}, .multipliers = 0}},
    };
}

} // namespace

TEST_F(NeqpModule, CasesHoldOnEveryRoad)
{
    // Kept in a variable because the same table is used twice, first to run the cases and then to
    // collect their decision labels.
    const std::vector<ModuleCase> cases = neCases();
    runOnEveryRoad(neFactory(), cases);
    // One case above carries a decision label, and the list must match exactly. A case added with
    // another label has to be entered here too.
    EXPECT_EQ(caseLabels(cases), QStringList({"QP-RECOUNT-LIVE-KEY"}));
}

TEST_F(NeqpModule, ExchangeChecks)
{
    // The flag after the label picks the side, true for inside. CT shows the difference: accepted
    // inside, where states count, and refused outside, where a listed county is needed. The alias
    // NF is accepted as it stands, without being turned into NL first.
    expectExchangeChecks(neFactory(), neSide(true),
                         {{"outside: a listed county", false, {.rx = "CTHAR"}, true},
                          {"outside: an unlisted county", false, {.rx = "CTXXX"}, false},
                          {"outside: a state (no state list)", false, {.rx = "CT"}, false},
                          {"DX always", false, {.rx = "DX"}, true},
                          {"inside: a state", true, {.rx = "CT"}, true},
                          {"inside: an alias", true, {.rx = "NF"}, true},
                          {"inside: an unlisted code", true, {.rx = "XX"}, false}});
}

// Uses one log per side. The outside log stays empty throughout; the inside log gets three QSOs
// halfway through, and the banners and suggestions after that point depend on them.
TEST_F(NeqpModule, BannersSuggestionsAndAlert)
{
    ModuleHarness out(neFactory(), neSide(false));
    ModuleHarness in(neFactory(), neSide(true));
    const Banner w1{QStringLiteral("*** QSOs to W1 only ***"), Colour::Red};
    C_QsoClass ve = out.record({.call = "VE3AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(ve), w1);
    EXPECT_EQ(out.module().checkForCallsign(ve), BannerReply(w1));
    // The default call stays, so the band is the only unusual thing about this QSO.
    C_QsoClass six = in.record({.band = "6m"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(six), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));

    // After these three saves the inside log holds the entity G and the states CT and MA. Their
    // order matters as well: the MA contact is K1AA's last, and the suggestion for K1AA is taken
    // from it.
    in.save(in.record({.call = "G3AA", .rx = "DX"}));
    in.save(in.record({.call = "K1AA", .time = "10:01", .rx = "CT"}));
    in.save(in.record({.call = "K1AA", .band = "40m", .time = "10:02", .rx = "MA"}));
    struct Typed {
        const char *call;
        const char *text;
    };
    // G4AA is silent because G3AA has already brought G, and DL1AA is a new entity. K2AA and VE3AA
    // are silent too: stations from the United States and Canada count by state or province here,
    // not as DXCC entities.
    for (const Typed &t : {Typed{"G4AA", ""}, Typed{"DL1AA", "*** New DXCC ***"}, Typed{"K2AA", ""}, Typed{"VE3AA", ""}}) {
        C_QsoClass q = in.record({.call = t.call});
        EXPECT_EQ(in.module().checkForDxccWhileTyping(q).text, QString::fromLatin1(t.text)) << t.call;
    }
    struct AfterRx {
        // A pointer, so that each row works on the harness set up above, with its log, and not on
        // one of its own.
        ModuleHarness *side;
        HQ q;
        const char *text;
    };
    // Inside, CT is held and NY is not. Outside, the empty log makes MAMID a new county from K2AA,
    // while the same exchange from VE3AA brings no banner, since a Canadian station does not count
    // for that side.
    for (const AfterRx &a : {AfterRx{&in, {.call = "K2AA", .rx = "CT"}, ""},
                             AfterRx{&in, {.call = "K2AA", .rx = "NY"}, "*** New State/Province ***"},
                             AfterRx{&in, {.call = "K2AA", .rx = "CTHAR"}, ""},  // the county's state is held
                             AfterRx{&out, {.call = "K2AA", .rx = "MAMID"}, "*** New County ***"},
                             AfterRx{&out, {.call = "VE3AA", .rx = "MAMID"}, ""}})
        EXPECT_EQ(afterRxText(*a.side, a.q), QString::fromLatin1(a.text)) << a.q.rx;
    // The exchange of the row stored last; a DX station without one gets "DX".
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "K1AA"})), QStringLiteral("MA"));
    // JA1AA is not in the log, so this suggestion comes from its being a DX station.
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "JA1AA"})), QStringLiteral("DX"));
    // Neither in the log nor DX: the reply is an empty optional, not an empty text.
    EXPECT_FALSE(in.module().getSuggestedRxNumber(in.record({.call = "K9ZZ"})).has_value());

    // Both sides get the same advice. It describes how the county codes are built: CT for the
    // state, then HAR for the county, gives CTHAR.
    for (ModuleHarness *side : {&in, &out})
        EXPECT_EQ(side->module().showAlertAfterStart(),
                  Alert({QStringLiteral("To log a W1 please note:"),
                         QStringLiteral("Enter the State first, followed by the County without a space!")}));
    EXPECT_EQ(in.module().logTableAutoSaveName(), QStringLiteral("LogTable_7QP_W7_Autosave"));
    EXPECT_EQ(out.module().logTableAutoSaveName(), QStringLiteral("LogTable_7QP_dx_Autosave"));
}

TEST_F(NeqpModule, StatisticsTablesHelpAndCabrillo)
{
    ModuleHarness in(neFactory(), neSide(true));
    // Three QSOs on 20 m: DX in CW for 2 points, CT in SSB for 1, and the same SSB exchange again
    // as a repeat for 0.
    in.save(in.record({.call = "G3AA", .rx = "DX"}));
    in.save(in.record({.call = "K1AA", .time = "10:01", .mode = "SSB", .rx = "CT"}));
    in.save(in.record({.call = "K1AA", .time = "10:02", .mode = "SSB", .rx = "CT"}));
    const StatTable t = partyStatistics(in);
    // Ends the test on a wrong size, because row 8 is read below. The inside table has one row
    // more than the outside one, having two kinds of multiplier to show.
    ASSERT_EQ(t.size(), 9);
    // The first 3 is the points, 2 + 1 + 0. The last 3 is the number of QSOs, which includes the
    // repeat.
    EXPECT_EQ(statRowTexts(t, 2), QStringList({"20m:", "3", "1", "1", "1", "3"}));
    EXPECT_EQ(statRowTexts(t, 7).mid(0, 2), QStringList({"DXCCs:", "1"}));
    EXPECT_EQ(statRowTexts(t, 8).mid(0, 2), QStringList({"States:", "1"}));
    EXPECT_EQ(in.module().getTableColumnsForMulti2(200).at(0).title, QStringLiteral("State/Prov."));
    EXPECT_EQ(in.module().getTableColumnsForMulti1(200).at(0).title, QStringLiteral("DXCC"));
    // Index 1 goes with the second multiplier column. It is in use inside, where states and
    // provinces count beside DXCC entities, and unused outside, where counties are the only kind.
    EXPECT_TRUE(in.module().capabilities().supportsMulti[1]);
    // Inside, the help lists the counties and then the states and provinces; outside it stops
    // after the counties. The state name from the middle field of a county row is left out, and a
    // grouped area keeps all its codes.
    EXPECT_EQ(in.module().help_AllMultis_1(),
              QStringLiteral("CTHAR  Hartford\nMAMID  Middlesex\n\nUnited States\nCT:  Connecticut\nMA:  Massachusetts\n"
                             "NY:  New York\n\nCanada\nNL,NF:  Newfoundland\n"));

    ModuleHarness out(neFactory(), neSide(false));
    EXPECT_EQ(partyStatistics(out).size(), 8);
    EXPECT_EQ(out.module().getTableColumnsForMulti1(200).at(0).title, QStringLiteral("County"));
    EXPECT_FALSE(out.module().capabilities().supportsMulti[1]);
    EXPECT_EQ(out.module().help_AllMultis_1(), QStringLiteral("CTHAR  Hartford\nMAMID  Middlesex\n"));

    // Columns from 1: sent report 45, sent exchange 49, call 56, report 70, exchange 74.
    struct Row {
        const char *name;
        HQ q;
        double qrg;
        const char *rstTx, *rstRx, *line;
    };
    // 5999 and 5991 both end as 599, so the cut keeps the first three characters. MASSACHUSETTS
    // fills columns 49 to 61 and pushes the call from 56 to 63, behind one blank, yet the received
    // report is back at 70. A 6 m contact scores nothing but still gets a line, with 50100 written
    // as 50.
    const Row rows[] = {
        {"20 m CW", {.rx = "CTHAR", .tx = "NY"}, 14025.3, "599", "599",
         "QSO: 14025 CW 2024-03-05 1000 W1AW          599 NY     K1ABC         599 CTHAR"},
        {"reports of four characters are cut to three", {.mode = "RTTY", .rx = "CTHAR", .tx = "NY"}, 14080.0, "5999", "5991",
         "QSO: 14080 RY 2024-03-05 1000 W1AW          599 NY     K1ABC         599 CTHAR"},
        {"a long sent exchange keeps a blank before the call", {.mode = "SSB", .rx = "CT", .tx = "MASSACHUSETTS"}, 14250.0,
         "59", "59", "QSO: 14250 PH 2024-03-05 1000 W1AW          59  MASSACHUSETTS K1ABC  59  CT"},
        {"6 m writes 50", {.band = "6m", .rx = "CT", .tx = "NY"}, 50100.0, "599", "599",
         "QSO:    50 CW 2024-03-05 1000 W1AW          599 NY     K1ABC         599 CT"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = out.record(r.q);
        // The frequency and the reports are put in before the module's own steps, so that these
        // and the Cabrillo line work on the finished QSO. It is never saved; the line is made from
        // the list passed in.
        q.qrg = r.qrg;
        q.rstTx = QString::fromLatin1(r.rstTx);
        q.rstRx = QString::fromLatin1(r.rstRx);
        out.module().makeNumTxInfos(q);
        out.module().makePossMultiInfos(q);
        EXPECT_EQ(out.module().makeCabrilloFromQsos({q}, QStringLiteral("W1AW")), QString::fromLatin1(r.line) + "\r\n");
    }
}
