// Michigan QSO Party: serial and location, points by mode, the dupe key on
// the exact mode and both locations, each location once per mode over all
// bands (also after a recount), the serial sent, the banners and the
// Cabrillo line with the transmitter. Values worked out by hand from the rules.
#include "contest/modules/qp30/Contest_MIQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

class MiqpModule : public QsoPartyTest {};

// Serves both lists from memory, so the cases can only rely on the codes written here. PQ shares a
// line with QC, which makes it an alias whose credit goes to QC, the first code of the line.
// Removing a code changes what the cases and exchange checks below find valid.
ModuleFactory miFactory()
{
    return partyFactory<Contest_MIQP>(
        {{QStringLiteral("MI_Counties.txt"), QByteArrayLiteral("Michigan counties\nAlger;ALGE\nWayne;WAYN\nKent;KEN\n")},
         {QStringLiteral("W50_VE13.txt"),
          QByteArrayLiteral("United States\nOH;Ohio\nMI;Michigan\nCanada\nQC,PQ;Quebec\n")}});
}

// Leaves the MI-Station key out altogether for an out-of-state station instead of setting it to 0.
// The exchange is set on both sides, so an out-of-state harness also carries WAYN unless the
// caller passes another one.
PartySettings miSide(bool in, const char *exchange = "WAYN")
{
    PartySettings s{{QStringLiteral("ExchangeToSend"), QString::fromLatin1(exchange)}};
    if (in)
        s.push_back({QStringLiteral("MI-Station"), QStringLiteral("1")});
    return s;
}

// Each entry is a small log of its own with the rows and totals it must produce. A decision label
// marks a case that pins down a particular ruling, and the label list in CasesHoldOnEveryRoad has
// to match.
std::vector<ModuleCase> miCases()
{
    // Stands for a row that must earn no multiplier, as when the location was already credited or
    // the QSO does not count.
    const QString none = QStringLiteral("");
    // CW gives 2 points, while SSB, FM and RTTY give 1. In the first case that makes 2 + 1 + 2 = 5
    // points; ALGE is credited once for CW and once for SSB, and the 40m CW QSO adds points but no
    // third multiplier. In the second case the sent county changes from WAYN to KEN, so the second
    // QSO still scores; the third repeats KEN and OH on CW and drops to 0, leaving 4 points.
    return {
        {.name = "a county on CW and on SSB counts twice; on CW on two bands once",
         .settings = miSide(false),
         .steps = {{.q = {.rx = "001 ALGE", .tx = "001 OH"}},
                   {.q = {.time = "10:01", .mode = "SSB", .rx = "002 ALGE", .tx = "002 OH"}},
                   {.q = {.call = "K2AA", .band = "40m", .time = "10:02", .rx = "003 ALGE", .tx = "003 OH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "ALGE"}, {.row = 1, .p1 = 1, .m1 = "ALGE"},
                             {.row = 2, .p1 = 2, .m1 = none}},
                    .qsoPoints = 5, .multipliers = 2}},
        {.name = "from another own county the station counts again; the same values twice are a dupe",
         .settings = miSide(true),
         .steps = {{.q = {.rx = "001 OH", .tx = "001 WAYN"}}, {.q = {.time = "10:01", .rx = "002 OH", .tx = "002 KEN"}},
                   {.q = {.time = "10:02", .rx = "003 OH", .tx = "003 KEN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 2, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 4, .multipliers = 1}},
        {.name = "out of state: four characters score on SSB, two characters nothing",
         .settings = miSide(false),
         .steps = {{.q = {.mode = "SSB", .rx = "001 WAYN"}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "002 OH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "WAYN"}, {.row = 1, .p1 = 0, .m1 = none}},
                    .qsoPoints = 1, .multipliers = 1}},
        {.name = "two blanks between serial and location leave no location",
         .settings = miSide(false),
         .steps = {{.q = {.rx = "001  WAYN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "in state an alias is credited as its main code; DX counts as a location",
         .settings = miSide(true),
         .steps = {{.q = {.call = "VE2AA", .rx = "001 PQ"}}, {.q = {.call = "VE2BB", .time = "10:01", .rx = "002 QC"}},
                   {.q = {.call = "G3AA", .time = "10:02", .rx = "003 DX"}}},
         .expect = {.rows = {{.row = 0, .m1 = "QC"}, {.row = 1, .m1 = none}, {.row = 2, .p1 = 2, .m1 = "DX"}},
                    .multipliers = 2}},
        {.name = "an FM and an RTTY QSO keep their credit through the recount",
         .settings = miSide(false),
         .steps = {{.q = {.mode = "FM", .rx = "001 ALGE"}}, {.q = {.call = "K2AA", .time = "10:01", .mode = "RTTY", .rx = "002 ALGE"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "ALGE"}, {.row = 1, .p1 = 1, .m1 = "ALGE"}}, .multipliers = 2},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "160 m is no contest band",
         .settings = miSide(true),
         .steps = {{.q = {.band = "160m", .rx = "001 OH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none}}, .multipliers = 0}},
    };
}

} // namespace

TEST_F(MiqpModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = miCases();
    runOnEveryRoad(miFactory(), cases);
    // Just one case carries a label, so the list has one entry. A new labelled case must be added
    // here too, or this check fails.
    EXPECT_EQ(caseLabels(cases), QStringList({"QP-RECOUNT-LIVE-KEY"}));
}

TEST_F(MiqpModule, ExchangeChecks)
{
    // In each row the first flag tells the side, false for out of state, and the last one whether
    // the exchange must be accepted. The same text can change its result with the side: 001 OH
    // fails out of state and passes in state, but not when the sender is a DX station, which has
    // to give DX.
    expectExchangeChecks(miFactory(), miSide(true),
                         {{"out of state: a listed county", false, {.rx = "001 ALGE"}, true},
                          {"out of state: a state is no county", false, {.rx = "001 OH"}, false},
                          {"one word", false, {.rx = "ALGE"}, false},
                          {"in state: a state", true, {.rx = "001 OH"}, true},
                          {"in state: an alias", true, {.call = "VE2AA", .rx = "001 PQ"}, true},
                          {"in state: DX from a DX station", true, {.call = "G3AA", .rx = "001 DX"}, true},
                          {"in state: a state from a DX station", true, {.call = "G3AA", .rx = "001 OH"}, false}});
}

TEST_F(MiqpModule, BannersAndSerials)
{
    // The two harnesses keep separate logs. Nothing is saved to the out-of-state one, while the
    // in-state log grows during the test, so the later checks depend on the saves before them.
    ModuleHarness out(miFactory(), miSide(false));
    ModuleHarness in(miFactory(), miSide(true));
    const Banner w8{QStringLiteral("*** QSOs to W8 only ***"), Colour::Red};
    C_QsoClass ve = out.record({.call = "VE3AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(ve), w8);
    EXPECT_EQ(out.module().checkForCallsign(ve), BannerReply(w8));
    // The same Canadian call is welcome in state: no banner while typing, and the green one on the
    // full check because it has not been logged yet.
    C_QsoClass veIn = in.record({.call = "VE3AA"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(veIn), Banner());
    EXPECT_EQ(in.module().checkForCallsign(veIn), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass low = in.record({.band = "160m"});
    // Both candidates are filled beforehand so that the check for empty fields proves the refused
    // band cleared them. On a fresh record they might be empty anyway.
    low.pm1 = low.pm2 = QStringLiteral("x");
    EXPECT_EQ(in.module().checkForDxccWhileTyping(low), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_TRUE(low.pm1.isEmpty() && low.pm2.isEmpty());

    // The call check compares the sent location only; the save compares both.
    in.save(in.record({.rx = "001 OH", .tx = "001 WAYN"}));
    // The sent county matches the logged QSO but the received location differs, OH against QC. The
    // call check therefore warns of a dupe, yet the saved row is none and earns the full 2 points
    // for CW.
    C_QsoClass again = in.record({.time = "10:05", .rx = "002 QC", .tx = "002 WAYN"});
    EXPECT_EQ(in.module().checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    in.save(again);
    EXPECT_FALSE(in.rows().at(1).dupe);
    EXPECT_EQ(in.rows().at(1).points1, 2);

    struct AfterRx {
        HQ q;
        const char *text;
    };
    // The in-state log now holds OH and QC on CW. OH on CW is therefore nothing new, OH on SSB is,
    // and Michigan itself counts as a location here. A bare serial offers no location and gives no
    // banner.
    for (const AfterRx &a : {AfterRx{{.rx = "003 OH"}, ""}, AfterRx{{.mode = "SSB", .rx = "003 OH"}, "*** New Multiplier ***"},
                             AfterRx{{.rx = "003 MI"}, "*** New Multiplier ***"}, AfterRx{{.rx = "3"}, ""}})
        EXPECT_EQ(afterRxText(in, a.q), QString::fromLatin1(a.text)) << a.q.rx;
    // No number is suggested although the default call has been logged twice by now.
    EXPECT_FALSE(in.module().getSuggestedRxNumber(in.record({})).has_value());
    EXPECT_FALSE(in.module().implements(Op::UseCheatDb));

    struct Next {
        const char *exchange;
        const char *lastSent;
        const char *next;
    };
    // With an empty exchange the serial goes out alone, and the location of the last QSO is not
    // carried over: after 042 OH comes 043. An exchange of one character is left off as well, so W
    // gives just 001.
    for (const Next &n : {Next{"", "", "001"}, Next{"", "042 OH", "043"}, Next{"WAYN", "", "001 WAYN"},
                          Next{"W", "", "001"}}) {
        // A fresh harness for each row keeps the serial from running on from the previous row.
        ModuleHarness h(miFactory(), miSide(true, n.exchange));
        // An empty lastSent means an empty log, from which the serial starts at 001.
        if (*n.lastSent)
            h.save(h.record({.rx = "001 OH", .tx = n.lastSent}));
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QString::fromLatin1(n.next)) << n.exchange << n.lastSent;
    }
}

TEST_F(MiqpModule, StatisticsTableAndCabrillo)
{
    ModuleHarness h(miFactory(), miSide(false));
    h.save(h.record({.rx = "001 ALGE"}));
    h.save(h.record({.call = "K2AA", .time = "10:01", .mode = "SSB", .rx = "002 ALGE"}));
    h.save(h.record({.call = "K3AA", .time = "10:02", .mode = "RTTY", .rx = "003 WAYN"}));
    // Repeats the RTTY QSO one minute later with the same locations, so it scores 0 but still
    // shows up in the QSO counts.
    h.save(h.record({.call = "K3AA", .time = "10:03", .mode = "RTTY", .rx = "003 WAYN"}));
    const StatTable t = partyStatistics(h);
    // Every mode scores: RTTY has its column and multiplier row, so the
    // rows add up to the 4 points and 3 multipliers of the score line.
    ASSERT_EQ(t.size(), 10);
    // The four 1s stand for the CW, SSB and RTTY QSOs and the dupe, and add up to the 4 at the
    // end.
    EXPECT_EQ(statRowTexts(t, 2), QStringList({"20m:", "4", "1", "1", "1", "1", "4"}));
    EXPECT_EQ(statRowTexts(t, 6), QStringList({"Sum:", "4", "1", "1", "1", "1", "4"}));
    EXPECT_EQ(statRowTexts(t, 7).mid(0, 2), QStringList({"Mlt CW:", "1"}));
    EXPECT_EQ(statRowTexts(t, 8).mid(0, 2), QStringList({"Mlt SSB:", "1"}));
    EXPECT_EQ(statRowTexts(t, 9).mid(0, 2), QStringList({"Mlt other:", "1"}));
    // CW brings 2 points, SSB and RTTY 1 each and the dupe none, which makes 4. ALGE on CW, ALGE
    // on SSB and WAYN on RTTY are the 3 multipliers.
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("4 QSO points x 3 multipliers"), QStringLiteral("= 12 total points")}));
    const QList<TableColumn> cols = h.module().getTableColumnsForMulti1(300);
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols.at(0).title, QStringLiteral("Multi"));
    EXPECT_EQ(cols.at(2).title, QStringLiteral("SSB"));
    EXPECT_FALSE(h.module().capabilities().supportsMulti[1]);

    // Columns from 1: serial sent 42, location sent 48, call 62, serial 73,
    // location 79, transmitter 93.
    EXPECT_EQ(partyCabrilloLine(h, {.rx = "012 ALGE", .tx = "007 OH"}, 14025.3, QStringLiteral("W8AA")),
              QStringLiteral("QSO: 14025 CW 2024-03-05 1000 W8AA       007   OH            K1ABC      012   ALGE          0\r\n"));
}
