// Minnesota QSO Party: the tidied name-and-location split, phone against CW
// and the digital modes with every other mode refused, counties and (in
// state) states, provinces and "DX" once in the whole contest, aliases
// credited as their group's first code, the call-history switch that starts
// off, the statistics without a points sum and the Cabrillo line. Values
// worked out by hand from the rules.
#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/qp30/Contest_MNQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

class MnqpModule : public QsoPartyTest {};

// The county list separates its fields with commas and the state list with semicolons, where a
// comma joins the codes of one group instead. MN is listed among the states although it is no
// multiplier in state, so its rejection below comes from the module and not from a missing entry.
QHash<QString, QByteArray> mnLists()
{
    return {{QStringLiteral("MN_Counties.txt"), QByteArrayLiteral("Minnesota counties\nAnoka,ANO\nHennepin,HEN\n")},
            {QStringLiteral("W51_VE13_2.txt"),
             QByteArrayLiteral("United States\nCT;Connecticut\nMN;Minnesota\nWI;Wisconsin\nCanada\nQC,PQ;Quebec\n")}};
}

// Without lists the module gets an empty resource set, as if neither file existed. The returned
// function holds its own copy of the lists because it is called after this one has returned.
ModuleFactory mnFactory(bool withLists = true)
{
    const QHash<QString, QByteArray> lists = withLists ? mnLists() : QHash<QString, QByteArray>{};
    return [lists](const ModuleContext &ctx) {
        const auto cheat = club36::sharedCheatFile();
        // The context arrives as const, so the resources and the call history are replaced in a
        // copy and everything else is passed on as given.
        ModuleContext c = ctx;
        c.resources = std::make_shared<engine::InMemoryResources>(lists);
        c.cheatDbPath = cheat->path;
        // The path and the opened history refer to the same shared file, so the module reads the
        // same calls whichever of the two it uses.
        c.cheat = std::make_shared<engine::CallHistoryFile>(cheat->path);
        return std::make_shared<Contest_MNQP>(c);
    };
}

// Built once on first use and handed out by reference, which stays valid because the object is
// static.
const PartySettings &inMn()
{
    static const PartySettings s{{QStringLiteral("MN-Station"), QStringLiteral("1")},
                                 {QStringLiteral("ExchangeToSend"), QStringLiteral("JOE HEN")}};
    return s;
}

// Has no MN-Station key at all, which makes this the out-of-state side.
const PartySettings &outMn()
{
    static const PartySettings s{{QStringLiteral("ExchangeToSend"), QStringLiteral("JOE CT")}};
    return s;
}

// In these expectations m1 holds a credited county and m2 a credited state, province or DX. Unlike
// a per-mode count, each of them may appear in one row of a case only.
std::vector<ModuleCase> mnCases()
{
    const QString none = QStringLiteral("");
    // A valid QSO scores 2 in either mode group. In the second case SSB and CW bring 2 each, while
    // FM repeats the phone QSO and RTTY the CW one, so both are dupes: 4 points and one
    // multiplier, since CT is credited just once. AM belongs to neither group, so even an
    // identical second AM QSO is not marked as a dupe. The bulk import case expects the same
    // points from the same four QSOs. For DX stations the call decides: G3AA sends ANO, yet the
    // row is credited with DX and not with the county.
    return {
        {.name = "a mode of neither group: no points and never a dupe",
         .settings = inMn(),
         .steps = {{.q = {.mode = "AM", .rx = "BOB CT"}}, {.q = {.time = "10:01", .mode = "AM", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m2 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .qsoPoints = 0, .multipliers = 0}},
        {.name = "FM after SSB and RTTY after CW with the same locations are dupes",
         .settings = inMn(),
         .steps = {{.q = {.mode = "SSB", .rx = "BOB CT"}}, {.q = {.time = "10:01", .mode = "FM", .rx = "BOB CT"}},
                   {.q = {.time = "10:02", .mode = "CW", .rx = "BOB CT"}},
                   {.q = {.time = "10:03", .mode = "RTTY", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = "CT"}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 2, .dupe = false, .m2 = none}, {.row = 3, .p1 = 0, .dupe = true}},
                    .qsoPoints = 4, .multipliers = 1}},
        {.name = "after a bulk import the FM QSO after the same SSB QSO stays a dupe",
         .settings = inMn(),
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.mode = "SSB", .rx = "BOB CT"}, {.time = "10:01", .mode = "FM", .rx = "BOB CT"},
                             {.time = "10:02", .mode = "CW", .rx = "BOB CT"},
                             {.time = "10:03", .mode = "RTTY", .rx = "BOB CT"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2},
                             {.row = 3, .p1 = 0, .dupe = true}},
                    .qsoPoints = 4},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "out of state a county scores 2, a state nothing",
         .settings = outMn(),
         .steps = {{.q = {.rx = "BOB HEN"}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "ANN CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "HEN"}, {.row = 1, .p1 = 0, .m1 = none, .m2 = none}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "in state a state scores 2; a DX station gives DX whatever it sent",
         .settings = inMn(),
         .steps = {{.q = {.rx = "BOB CT"}}, {.q = {.call = "G3AA", .time = "10:01", .rx = "TOM ANO"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "HANS DX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = "CT"}, {.row = 1, .p1 = 2, .m1 = none, .m2 = "DX"},
                             {.row = 2, .p1 = 2, .m2 = none}},
                    .qsoPoints = 6, .multipliers = 2}},
        {.name = "blanks around and three inside are tidied; five inside leave two and no split",
         .settings = outMn(),
         .steps = {{.q = {.rx = "  BOB   HEN "}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "ANN     ANO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "HEN"}, {.row = 1, .p1 = 0, .m1 = none}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "a county on two bands and in both groups counts once",
         .settings = outMn(),
         .steps = {{.q = {.rx = "BOB HEN"}}, {.q = {.band = "40m", .time = "10:01", .mode = "SSB", .rx = "BOB HEN"}}},
         .expect = {.rows = {{.row = 0, .m1 = "HEN"}, {.row = 1, .p1 = 2, .m1 = none}}, .qsoPoints = 4, .multipliers = 1}},
        {.name = "an alias is credited as the group's first code",
         .settings = inMn(),
         .steps = {{.q = {.call = "VE2AA", .rx = "ANN PQ"}}, {.q = {.call = "VE2BB", .time = "10:01", .rx = "SUE QC"}}},
         .expect = {.rows = {{.row = 0, .m2 = "QC"}, {.row = 1, .m2 = none}}, .multipliers = 1},
         .decision = "QP-STATE-GROUP-FIRST"},
        {.name = "off the six bands: nothing",
         .settings = inMn(),
         .steps = {{.q = {.band = "30m", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m2 = none}}, .multipliers = 0}},
    };
}

} // namespace

TEST_F(MnqpModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = mnCases();
    runOnEveryRoad(mnFactory(), cases);
    // Two cases carry a label, the bulk import and the alias one. A case added with a new label
    // has to be entered here as well.
    EXPECT_EQ(caseLabels(cases), QStringList({"QP-RECOUNT-LIVE-KEY", "QP-STATE-GROUP-FIRST"}));
}

TEST_F(MnqpModule, ExchangeChecks)
{
    // The first flag tells the side and the last one the expected answer. The blanks need care:
    // the scoring cases accept three blanks between name and location after tidying, but this
    // check refuses two, because BOB, an empty part and CT are three parts and the whole text is
    // then looked up as a code.
    expectExchangeChecks(mnFactory(), inMn(),
                         {{"out of state: a listed county", false, {.rx = "BOB HEN"}, true},
                          {"out of state: a state is no county", false, {.rx = "BOB CT"}, false},
                          {"a single character", false, {.rx = "H"}, false},
                          {"in state: a state", true, {.rx = "BOB CT"}, true},
                          {"in state: an alias validates", true, {.rx = "ANN PQ"}, true},
                          {"in state: Minnesota itself is no multiplier", true, {.rx = "BOB MN"}, false},
                          {"in state: a DX station sends DX", true, {.call = "G3AA", .rx = "TOM DX"}, true},
                          {"in state: a DX station sending a state", true, {.call = "G3AA", .rx = "TOM CT"}, false},
                          {"two blanks leave three parts: the whole text is checked", true, {.rx = "BOB  CT"}, false}});
    // With no county list even HEN cannot be confirmed, so the exchange is invalid. The candidate
    // is still taken from the text, as the next check shows.
    ModuleHarness noLists(mnFactory(false), outMn());
    C_QsoClass q = noLists.record({.rx = "BOB HEN"});
    EXPECT_FALSE(noLists.module().m1IsValidForQso(q));
    // The candidate does not depend on the list.
    noLists.module().makePossMultiInfos(q);
    EXPECT_EQ(q.pm1, QStringLiteral("HEN"));
}

TEST_F(MnqpModule, BannersAndSuggestions)
{
    ModuleHarness h(mnFactory(), inMn());
    ModuleHarness out(mnFactory(), outMn());
    // These two QSOs are the whole log of each side for the rest of the test. The dupe, multiplier
    // and suggestion checks below all build on them, and nothing more is saved.
    h.save(h.record({.call = "K1AA", .rx = "BOB HEN"}));
    out.save(out.record({.call = "G3AA", .rx = "TOM DX"}));
    struct Call {
        ModuleHarness *side;
        HQ q;
        const char *text;
        Colour colour;
    };
    // K1AA was logged on CW with the default sent exchange. FM is in the other mode group, so the
    // station is needed again. RTTY shares the group with CW and is a dupe, unless the sent
    // exchange differs from the logged one, as JOE HEN does.
    const Call calls[] = {
        {&h, {.call = "K2AA", .band = "30m"}, "*** Band is not allowed ***", Colour::Red},
        {&out, {.call = "VE3AA"}, "*** QSOs to W0 only ***", Colour::Red},
        {&h, {.call = "K2AA", .mode = "AM"}, "*** Mode not allowed ***", Colour::Red},
        {&h, {.call = "K1AA", .mode = "FM"}, "*** Needed station ***", Colour::Green},
        {&h, {.call = "K1AA", .mode = "RTTY", .tx = "JOE HEN"}, "*** Needed station ***", Colour::Green},
        {&h, {.call = "K1AA", .mode = "RTTY"}, "*** DUPE station ***", Colour::Red},
    };
    for (const Call &c : calls) {
        // Names the call and mode in a failure message, since several rows share the call K1AA.
        SCOPED_TRACE(std::string(c.q.call) + " " + c.q.mode);
        C_QsoClass q = c.side->record(c.q);
        EXPECT_EQ(c.side->module().checkForCallsign(q), BannerReply(Banner{QString::fromLatin1(c.text), c.colour}));
    }
    C_QsoClass typed = out.record({.call = "VE3AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(typed), Banner({QStringLiteral("*** QSOs to W0 only ***"), Colour::Red}));
    // In state a DX station may be worked, so typing its call raises no banner.
    C_QsoClass dx = h.record({.call = "G3AA"});
    EXPECT_EQ(h.module().checkForDxccWhileTyping(dx), Banner());

    struct AfterRx {
        ModuleHarness *side;
        HQ q;
        const char *text;
    };
    // HEN is already in the in-state log and brings nothing new, while ANO and WI would. Out of
    // state the same WI stays silent, because only counties count there.
    for (const AfterRx &a : {AfterRx{&h, {.call = "K2AA", .rx = "ANN HEN"}, ""},
                             AfterRx{&h, {.call = "K2AA", .rx = "ANN ANO"}, "*** New Multiplier ***"},
                             AfterRx{&h, {.call = "K2AA", .rx = "ANN WI"}, "*** New Multiplier ***"},
                             AfterRx{&out, {.call = "K2AA", .rx = "ANN WI"}, ""}})
        EXPECT_EQ(afterRxText(*a.side, a.q), QString::fromLatin1(a.text)) << a.q.rx;

    // The log first, on either side and for DX stations too.
    EXPECT_EQ(out.module().getSuggestedRxNumber(out.record({.call = "G3AA"})), QStringLiteral("TOM DX"));
    // The logged exchange is offered on another band too: the QSO in the log is not on 40m.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "K1AA", .band = "40m"})), QStringLiteral("BOB HEN"));
    // The call history stays off until the window applies its preferences.
    h.defaults().setBool(QStringLiteral("UseCheatDb"), true);
    // Loading the preferences alone must not turn the call history on, even with the stored switch
    // set to true. Only the explicit call to setUseCheatDb below makes the suggestion for K5W
    // appear.
    h.module().loadPrefs();
    EXPECT_FALSE(h.module().getSuggestedRxNumber(h.record({.call = "K5W"})).has_value());
    h.module().setUseCheatDb(true);
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "K5W"})), QStringLiteral("TOM CT"));
    // Even with the history switched on, this call gets no suggestion.
    EXPECT_FALSE(h.module().getSuggestedRxNumber(h.record({.call = "DL5HSC"})).has_value());
    out.module().setUseCheatDb(true);
    // The same call that gives TOM CT in state yields nothing out of state, where a state would
    // not score.
    EXPECT_FALSE(out.module().getSuggestedRxNumber(out.record({.call = "K5W"})).has_value());
}

TEST_F(MnqpModule, StatisticsHelpAndNames)
{
    ModuleHarness h(mnFactory(), inMn());
    h.save(h.record({.call = "K1AA", .rx = "BOB HEN"}));
    h.save(h.record({.call = "K1AA", .time = "10:01", .mode = "FM", .rx = "BOB HEN"}));
    // SSB after FM with the same station and locations falls into the same mode group, so this row
    // is the dupe of the statistics below.
    h.save(h.record({.call = "K1AA", .time = "10:02", .mode = "SSB", .rx = "BOB HEN"}));
    h.save(h.record({.call = "K2AA", .time = "10:03", .mode = "RTTY", .rx = "ANN CT"}));
    const StatTable t = partyStatistics(h);
    ASSERT_EQ(t.size(), 10);
    // Three scoring QSOs at 2 points give the 6. Then follow 2 for CW and RTTY together, 1 for FM,
    // 1 dupe and 4 QSOs in all.
    EXPECT_EQ(statRowTexts(t, 3), QStringList({"20m:", "6", "2", "1", "1", "4"}));
    // The points cell of the sum row stays blank, while the QSO counts are still added up.
    EXPECT_EQ(statRowTexts(t, 7), QStringList({"Sum:", "", "2", "1", "1", "4"}));
    EXPECT_EQ(statRowTexts(t, 8).mid(0, 2), QStringList({"Counties:", "1"}));
    EXPECT_EQ(statRowTexts(t, 9).mid(0, 2), QStringList({"States:", "1"}));
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("6 QSO points x 2 multipliers"), QStringLiteral("= 12 total points")}));
    ModuleHarness out(mnFactory(), outMn());
    // One row fewer than in state, where states have a multiplier row of their own.
    EXPECT_EQ(partyStatistics(out).size(), 9);
    // The second multiplier remains declared out of state, although no state is credited there.
    EXPECT_TRUE(out.module().capabilities().supportsMulti[1]);

    // The in-state help joins both lists. Minnesota is left out because it is no multiplier, and
    // the group of Quebec is shown with both of its codes. Out of state the text ends after the
    // counties.
    EXPECT_EQ(h.module().help_AllMultis_1().value_or(QString()).toStdString(),
              "ANO  Anoka\nHEN  Hennepin\n\n\n\nUnited States\nCT  Connecticut\nWI  Wisconsin\n"
              "\nCanada\nQC,PQ  Quebec\n");
    EXPECT_EQ(out.module().help_AllMultis_1(), QStringLiteral("ANO  Anoka\nHEN  Hennepin\n"));
    EXPECT_EQ(h.module().contestName(), QStringLiteral("7QP"));
    EXPECT_EQ(h.module().logTableAutoSaveName(), QStringLiteral("LogTable_MNQP_Autosave"));
    EXPECT_EQ(h.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("MN-QSO-PARTY"));
    EXPECT_EQ(h.module().cab_Location_Hint(), QStringLiteral("Section, County or DX"));
    // There is no serial in this contest, so the exchange is proposed unchanged.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("JOE HEN"));
}

TEST_F(MnqpModule, CabrilloLine)
{
    ModuleHarness h(mnFactory(), inMn());
    // Columns from 1: name sent 42, location sent 53, call 57, name 68, location 79.
    struct Row {
        const char *name;
        HQ q;
        double qrg;
        const char *line;
    };
    // The first row drops the fraction of 14025.3 kHz. The last one has a frequency of 0, so the
    // line falls back to 3500 for the 80m band. SSB is written as PH and RTTY as RY. A missing
    // location becomes DX on either side, but the single letter C is kept as received.
    const Row rows[] = {
        {"20 m CW", {.rx = "ANN CT", .tx = "JOE HEN"}, 14025.3,
         "QSO: 14025 CW 2024-03-05 1000 W1AW       JOE        HEN K1ABC      ANN        CT"},
        {"no sent location writes DX; a received one of one letter stays", {.mode = "SSB", .rx = "ANN C", .tx = "JOE"},
         14250.0, "QSO: 14250 PH 2024-03-05 1000 W1AW       JOE        DX  K1ABC      ANN        C"},
        {"no received location writes DX", {.band = "80m", .mode = "RTTY", .rx = "ANN", .tx = "JOE HEN"}, 0,
         "QSO:  3500 RY 2024-03-05 1000 W1AW       JOE        HEN K1ABC      ANN        DX"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The line end is added here because the expected texts above leave it out, and
        // partyCabrilloLine returns it as part of the line.
        EXPECT_EQ(partyCabrilloLine(h, r.q, r.qrg, QStringLiteral("W1AW")), QString::fromLatin1(r.line) + "\r\n");
    }
}
