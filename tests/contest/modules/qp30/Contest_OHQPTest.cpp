// Ohio QSO Party: the one-word exchange, four-character counties for
// stations outside Ohio, every location once per mode (also after a
// recount and a delete), the dupe key on both exchanges, the last exchange
// suggested, and the Cabrillo line with reports. Values worked out by hand
// from the rules.
#include "contest/modules/qp30/Contest_OHQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

class OhqpModule : public QsoPartyTest {};

// The two lists put their fields in opposite order: the county file has the name first and the
// code second, the state file the code first. Swapping them in a new county row would make Adams
// the code instead of ADAM.
ModuleFactory ohFactory()
{
    return partyFactory<Contest_OHQP>(
        {{QStringLiteral("OH_Counties.txt"), QByteArrayLiteral("Ohio counties\nAdams;ADAM\nAllen;ALLE\n")},
         {QStringLiteral("W50_VE11.txt"),
          QByteArrayLiteral("United States\nMI;Michigan\nPA;Pennsylvania\nCanada\nQC,PQ;Quebec\n")}});
}

// The OH-Station entry alone decides the side. The exchange does not: it defaults to the county
// ADAM, so callers that want an outside station also pass a state such as MI.
PartySettings ohSide(bool in, const char *exchange = "ADAM")
{
    PartySettings s{{QStringLiteral("ExchangeToSend"), QString::fromLatin1(exchange)}};
    if (in)
        s.push_back({QStringLiteral("OH-Station"), QStringLiteral("1")});
    return s;
}

// In the delete case the rows move up by one once row 0 is gone. K2AA at 10:20 becomes row 0, K3AA
// in SSB row 1 and K4AA at 10:15 row 2. The CW credit for PA goes to K4AA, the older of the two CW
// contacts left although it was stored later, while K3AA keeps its own SSB credit.
std::vector<ModuleCase> ohCases()
{
    const QString none = QStringLiteral("");
    // Inside, DX counts once in CW and once in SSB, and PQ counts as QC: three multipliers, with 2
    // + 2 + 1 + 2 = 7 points. In the case of the changed county the points are 2 + 2 + 0 = 4,
    // because ALLE in place of ADAM makes a new QSO and sending ALLE twice does not.
    return {
        {.name = "outside: four characters score and count even unlisted; five characters nothing",
         .settings = ohSide(false, "MI"),
         .steps = {{.q = {.rx = "ADAM"}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "ZZZZ"}},
                   {.q = {.call = "K3AA", .time = "10:02", .rx = "ADAMS"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "ADAM"}, {.row = 1, .p1 = 2, .m1 = "ZZZZ"},
                             {.row = 2, .p1 = 0, .m1 = none, .pm1 = none}},
                    .qsoPoints = 4, .multipliers = 2}},
        {.name = "inside: DX is a multiplier once per mode; an alias counts as its first code",
         .settings = ohSide(true),
         .steps = {{.q = {.call = "DL1AA", .rx = "DX"}}, {.q = {.call = "G3AA", .time = "10:01", .rx = "DX"}},
                   {.q = {.call = "G3AA", .time = "10:02", .mode = "SSB", .rx = "DX"}},
                   {.q = {.call = "VE2AA", .time = "10:03", .rx = "PQ"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "DX"}, {.row = 1, .p1 = 2, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = "DX"}, {.row = 3, .m1 = "QC"}},
                    .qsoPoints = 7, .multipliers = 3}},
        {.name = "after the own county changed the same station is no dupe; the same values are",
         .settings = ohSide(true),
         .steps = {{.q = {.rx = "MI", .tx = "ADAM"}}, {.q = {.time = "10:01", .rx = "MI", .tx = "ALLE"}},
                   {.q = {.time = "10:02", .rx = "MI", .tx = "ALLE"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}}, .qsoPoints = 4}},
        {.name = "an FM QSO keeps the credit it got at entry through the recount",
         .settings = ohSide(true),
         .steps = {{.q = {.mode = "FM", .rx = "PA"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "PA"}}, .multipliers = 1},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "deleting the holder moves the credit to the next oldest QSO of the same mode",
         .settings = ohSide(true),
         .steps = {{.q = {.call = "K1AA", .rx = "PA"}}, {.q = {.call = "K2AA", .time = "10:20", .rx = "PA"}},
                   {.q = {.call = "K3AA", .time = "10:10", .mode = "SSB", .rx = "PA"}},
                   {.q = {.call = "K4AA", .time = "10:15", .rx = "PA"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = "PA"}, {.row = 2, .m1 = "PA"}},
                    .multipliers = 2}},
        {.name = "160 m is no contest band",
         .settings = ohSide(true),
         .steps = {{.q = {.band = "160m", .rx = "PA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none}}, .qsoPoints = 0, .multipliers = 0}},
    };
}

} // namespace

TEST_F(OhqpModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = ohCases();
    runOnEveryRoad(ohFactory(), cases);
    // Pins the decision labels in the table. A case with a further label fails here until it is
    // listed.
    EXPECT_EQ(caseLabels(cases), QStringList({"QP-RECOUNT-LIVE-KEY"}));
}

TEST_F(OhqpModule, ExchangeChecksAndSuggestions)
{
    // The check while logging is stricter than the scoring: ZZZZ is refused here, though the first
    // case above shows it scoring and counting once logged. Inside, a DX station may send DX but
    // not a state, and a county is accepted as well.
    expectExchangeChecks(ohFactory(), ohSide(true),
                         {{"outside: a listed county", false, {.rx = "ADAM"}, true},
                          {"outside: four unlisted characters", false, {.rx = "ZZZZ"}, false},
                          {"outside: five characters", false, {.rx = "ADAMS"}, false},
                          {"inside: DX from a DX station", true, {.call = "DL1AA", .rx = "DX"}, true},
                          {"inside: a state from a DX station", true, {.call = "DL1AA", .rx = "MI"}, false},
                          {"inside: an alias", true, {.call = "VE2AA", .rx = "PQ"}, true},
                          {"inside: a county", true, {.rx = "ALLE"}, true}});

    ModuleHarness in(ohFactory(), ohSide(true));
    ModuleHarness out(ohFactory(), ohSide(false, "MI"));
    // Three QSOs of one station on three bands give the suggestion something to choose from: MI,
    // then PA, then ALLE.
    in.save(in.record({.call = "K1AA", .rx = "MI"}));
    in.save(in.record({.call = "K1AA", .band = "40m", .time = "10:01", .rx = "PA"}));
    // The row stored last, whatever its time.
    in.save(in.record({.call = "K1AA", .band = "80m", .time = "09:00", .rx = "ALLE"}));
    // By time the latest would be PA at 10:01; ALLE at 09:00 is returned because it was saved
    // last.
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "K1AA"})), QStringLiteral("ALLE"));
    // A DX station that is not in the log is offered DX, but only inside: outside, the same call
    // gets no suggestion, since DX is of no use there.
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "G3AA"})), QStringLiteral("DX"));
    EXPECT_FALSE(in.module().getSuggestedRxNumber(in.record({.call = "K5W"})).has_value());
    EXPECT_FALSE(out.module().getSuggestedRxNumber(out.record({.call = "G3AA"})).has_value());

    const Banner w8{QStringLiteral("*** QSOs to W8 only ***"), Colour::Red};
    C_QsoClass ve = out.record({.call = "VE3AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(ve), w8);
    // The call check compares the sent exchange only.
    C_QsoClass dupe = in.record({.call = "K1AA", .rx = "OH"});
    // The received OH differs from the stored MI and the reply is still a dupe, because at this
    // point the other station's exchange is not considered. The next check changes the sent county
    // to ALLE, and the same call becomes a needed station.
    EXPECT_EQ(in.module().checkForCallsign(dupe), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass moved = in.record({.call = "K1AA", .tx = "ALLE"});
    EXPECT_EQ(in.module().checkForCallsign(moved), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(in.module().contestName(), QStringLiteral("MIQP"));
    EXPECT_EQ(in.module().adifNameForMode(QStringLiteral("SSB")), QStringLiteral("OH-QSO-PARTY"));
    EXPECT_EQ(in.module().cab_Contest(), QStringList({"MRRC-OHQP"}));
    // What is sent is the configured exchange itself, ADAM from the default of ohSide, and not a
    // running number.
    EXPECT_EQ(in.module().nextNumberToSendFor(in.record({})), QStringLiteral("ADAM"));
    EXPECT_EQ(in.module().help_AllMultis_1(),
              QStringLiteral("\nOhio counties\nADAM  Adams\nALLE  Allen\n\n\n\nUnited States\nMI  Michigan\nPA  Pennsylvania\n"
                             "\nCanada\nQC,PQ  Quebec\n"));
}

TEST_F(OhqpModule, StatisticsAndCabrillo)
{
    ModuleHarness h(ohFactory(), ohSide(false, "MI"));
    h.save(h.record({.rx = "ADAM"}));
    h.save(h.record({.call = "K2AA", .time = "10:01", .mode = "SSB", .rx = "ADAM"}));
    // A contact off the contest bands earns neither a point nor ALLE, so the RTTY contact after it
    // is the first to get that county.
    h.save(h.record({.call = "K3AA", .band = "160m", .time = "10:02", .rx = "ALLE"}));
    h.save(h.record({.call = "K4AA", .time = "10:03", .mode = "RTTY", .rx = "ALLE"}));
    // The RTTY QSO scores its point and its county: the rows add up to the
    // score line's 4 points and 3 multipliers.
    const StatTable t = partyStatistics(h);
    // Ends the test on a wrong size, because rows up to index 9 follow.
    ASSERT_EQ(t.size(), 10);
    EXPECT_EQ(statRowTexts(t, 2), QStringList({"20m:", "4", "1", "1", "1", "0", "3"}));
    // The sum equals the 20 m row: the 160 m contact is missing from it, leaving 3 QSOs of the 4
    // saved.
    EXPECT_EQ(statRowTexts(t, 6), QStringList({"Sum:", "4", "1", "1", "1", "0", "3"}));
    // One row for each mode group, because a county counts again in each: ADAM in CW, ADAM in SSB
    // and ALLE in RTTY.
    EXPECT_EQ(statRowTexts(t, 7).mid(0, 2), QStringList({"Mlt CW:", "1"}));
    EXPECT_EQ(statRowTexts(t, 8).mid(0, 2), QStringList({"Mlt SSB:", "1"}));
    EXPECT_EQ(statRowTexts(t, 9).mid(0, 2), QStringList({"Mlt other:", "1"}));
    // 2 + 1 + 0 + 1 = 4 points times the three multipliers of the rows above gives 12.
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("4 QSO points x 3 multipliers"), QStringLiteral("= 12 total points")}));

    // Columns from 1: sent report 44, sent exchange 48, call 62, report 75, exchange 79.
    EXPECT_EQ(partyCabrilloLine(h, {.rx = "ADAM", .tx = "MI"}, 14025.3, QStringLiteral("W8AA")),
              QStringLiteral("QSO: 14025 CW 2024-03-05 1000 W8AA         599 MI            K1ABC        599 ADAM\r\n"));
}
