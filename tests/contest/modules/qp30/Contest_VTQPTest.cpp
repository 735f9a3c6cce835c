// Vermont QSO Party: counties, states, entities and FT8/FT4 grid squares
// credited once per mode group (also through a recount and a delete), the
// exchanges taken from the locators in FT8 and FT4, the bands 30/17/12 m
// only in those modes, three grids of a Vermont station per multiplier, the
// power factor, the banners, the statistics, the tables and the Cabrillo
// line. Values worked out by hand from the rules.
#include "contest/engine/TablesEngine.h"
#include "contest/modules/qp30/Contest_VTQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// Adds nothing to QsoPartyTest; the separate name gives these tests a suite of their own, so a
// filter on VtqpModule.* runs them alone.
class VtqpModule : public QsoPartyTest {};

// Two small tables stand in for the full lists, and the tests lean on what is absent as much as on
// what is present. XYZ and ZZ must stay unlisted for the exchange checks to refuse them, and an
// added county or state changes the help texts compared word for word in TablesHelpAndConstants.
ModuleFactory vtFactory()
{
    // The line QC,PQ gives one province two codes. The first is the one credited, so PQ received
    // from one station and QC from another make a single multiplier, QC.
    return partyFactory<Contest_VTQP>(
        {{QStringLiteral("VT_Counties.txt"),
          QByteArrayLiteral("Vermont counties\nADD,Addison\nCHI,Chittenden\nWIN,Windsor\n")},
         {QStringLiteral("W50_VE13.txt"),
          QByteArrayLiteral("United States\nNH;New Hampshire\nVT;Vermont\nCanada\nQC,PQ;Quebec\n")}});
}

// Settings for a station in Vermont or outside it. The side decides the expected multipliers: the
// county ADD alone outside, but ADD and the state VT in state. Without a power argument the factor
// comes out as 1.0.
PartySettings vtSide(bool in, const char *power = "")
{
    // Both locators have six characters, so a test that sees FN34 or FN42 sent in FT8 or FT4 shows
    // that the module cut them to four.
    PartySettings s{{QStringLiteral("ExchangeToSend"), QString::fromLatin1(in ? "CHI" : "NH")},
                    {QStringLiteral("MyLocator"), QString::fromLatin1(in ? "FN34AB" : "FN42CD")},
                    {QStringLiteral("Power_Multi"), QString::fromLatin1(power)}};
    // Outside, the key is absent rather than set to 0, so these tests exercise the missing setting
    // as the sign for an outside station.
    if (in)
        s.push_back({QStringLiteral("VT-Station"), QStringLiteral("1")});
    return s;
}

// Each case gives settings, steps in the order they are carried out, and the expected rows and
// totals. Row numbers count the rows left at the end: in the delete case row 0 goes, so the QSO of
// 10:20 becomes row 0 and the one of 10:15 row 2. The credit for ADD in CW passes to row 2,
// because 10:15 is older, while the SSB QSO in row 1 holds its own phone credit. That leaves 2
// multipliers.
std::vector<ModuleCase> vtCases()
{
    // Demands an empty field, which is not the same as leaving the field out of a case. The
    // six-grid case names no rows and the delete case no QSO points, although points are earned
    // there, so an omitted value must not be read as zero.
    const QString none = QStringLiteral("");
    // In state grids are divided by three and rounded down, but never below one in these cases:
    // one to five grids give 1, six give 6 / 3 = 2. Outside, a single grid is already a full
    // multiplier. Dupes go by mode group: SSB then FM with the same exchange is a dupe, and so is
    // RTTY then PSK. A different sent or received exchange makes a new QSO, while an empty
    // received exchange matches an earlier one, so the fourth QSO of that case scores 0.
    return {
        {.name = "outside: a listed county on CW scores 2 and counts; the same county on SSB 1 and counts again",
         .settings = vtSide(false),
         .steps = {{.q = {.rx = "ADD"}}, {.q = {.call = "K2AA", .time = "10:01", .mode = "SSB", .rx = "ADD"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "ADD"}, {.row = 1, .p1 = 1, .m1 = "ADD"}},
                    .qsoPoints = 3, .multipliers = 2}},
        {.name = "outside: a well-formed FT8 grid outside Vermont still scores and counts as a grid",
         .settings = vtSide(false),
         .steps = {{.q = {.mode = "FT8", .rx = "EM12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .m2 = "EM12"}}, .qsoPoints = 2, .multipliers = 1}},
        {.name = "outside: an FT8 QSO without exchange takes the grid from the worked station's locator",
         .settings = vtSide(false),
         .steps = {{.q = {.mode = "FT8", .locator = "FN44AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = "FN44"}}, .multipliers = 1}},
        {.name = "17 m counts only in FT8 and FT4; 60 m never",
         .settings = vtSide(false),
         .steps = {{.q = {.band = "17m", .rx = "ADD"}},
                   {.q = {.call = "K2AA", .band = "17m", .time = "10:01", .mode = "FT4", .rx = "FN34"}},
                   {.q = {.call = "K3AA", .band = "60m", .time = "10:02", .mode = "FT8", .rx = "FN35"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 2, .m2 = "FN34"},
                             {.row = 2, .p1 = 0, .m2 = none}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "inside: a Vermont county counts as county and as the state VT once in its group",
         .settings = vtSide(true),
         .steps = {{.q = {.rx = "ADD"}}, {.q = {.call = "K2AA", .time = "10:01", .rx = "ADD"}},
                   {.q = {.call = "K3AA", .time = "10:02", .mode = "RTTY", .rx = "ADD"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "ADD", .m2 = "VT"}, {.row = 1, .p1 = 2, .m1 = none, .m2 = none},
                             {.row = 2, .p1 = 2, .m1 = "ADD", .m2 = "VT"}},
                    .qsoPoints = 6, .multipliers = 4}},
        {.name = "inside: the second code of a province is credited as its first",
         .settings = vtSide(true),
         .steps = {{.q = {.call = "VE2AA", .rx = "PQ"}}, {.q = {.call = "VE2BB", .time = "10:01", .rx = "QC"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = "QC"}, {.row = 1, .p1 = 2, .m2 = none}}, .multipliers = 1}},
        {.name = "inside: a German station in RTTY counts its entity; the same station in PSK is a dupe",
         .settings = vtSide(true),
         .steps = {{.q = {.call = "DL1AA", .mode = "RTTY", .rx = "DL"}},
                   {.q = {.call = "DL1AA", .time = "10:01", .mode = "PSK", .rx = "DL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m3 = "DL"}, {.row = 1, .p1 = 0, .dupe = true, .m3 = none}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "inside: five grids make one multiplier",
         .settings = vtSide(true),
         .steps = {{.q = {.call = "K1AA", .mode = "FT8", .rx = "FN31"}},
                   {.q = {.call = "K2AA", .time = "10:01", .mode = "FT8", .rx = "FN32"}},
                   {.q = {.call = "K3AA", .time = "10:02", .mode = "FT8", .rx = "FN33"}},
                   {.q = {.call = "K4AA", .time = "10:03", .mode = "FT4", .rx = "FN34"}},
                   {.q = {.call = "K5AA", .time = "10:04", .mode = "FT8", .rx = "FN35"}}},
         .expect = {.rows = {{.row = 4, .p1 = 2, .m2 = "FN35"}}, .qsoPoints = 10, .multipliers = 1}},
        {.name = "inside: six grids make two multipliers",
         .settings = vtSide(true),
         .steps = {{.q = {.call = "K1AA", .mode = "FT8", .rx = "FN31"}},
                   {.q = {.call = "K2AA", .time = "10:01", .mode = "FT8", .rx = "FN32"}},
                   {.q = {.call = "K3AA", .time = "10:02", .mode = "FT8", .rx = "FN33"}},
                   {.q = {.call = "K4AA", .time = "10:03", .mode = "FT4", .rx = "FN34"}},
                   {.q = {.call = "K5AA", .time = "10:04", .mode = "FT8", .rx = "FN35"}},
                   {.q = {.call = "K6AA", .time = "10:05", .mode = "FT8", .rx = "FN44"}}},
         .expect = {.qsoPoints = 12, .multipliers = 2}},
        {.name = "an MFSK, an FM and an RTTY QSO keep the credit they got at entry through the recount",
         .settings = vtSide(false),
         .steps = {{.q = {.mode = "MFSK", .rx = "ADD"}}, {.q = {.call = "K2AA", .time = "10:01", .mode = "FM", .rx = "CHI"}},
                   {.q = {.call = "K3AA", .time = "10:02", .mode = "RTTY", .rx = "CHI"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = "ADD"}, {.row = 1, .p1 = 1, .m1 = "CHI"},
                             {.row = 2, .p1 = 2, .m1 = "CHI"}},
                    .multipliers = 3},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "a county first worked in PSK stays on the oldest digital QSO through the recount",
         .settings = vtSide(false),
         .steps = {{.q = {.call = "K2AA", .time = "10:05", .mode = "FT8", .rx = "WIN"}},
                   {.q = {.call = "K3AA", .time = "10:01", .mode = "PSK", .rx = "WIN"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = "WIN"}}, .multipliers = 1}},
        {.name = "deleting the holder moves the credit to the next oldest QSO of the same mode group",
         .settings = vtSide(false),
         .steps = {{.q = {.call = "K1AA", .rx = "ADD"}}, {.q = {.call = "K2AA", .time = "10:20", .rx = "ADD"}},
                   {.q = {.call = "K3AA", .time = "10:10", .mode = "SSB", .rx = "ADD"}},
                   {.q = {.call = "K4AA", .time = "10:15", .rx = "ADD"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = "ADD"}, {.row = 2, .m1 = "ADD"}},
                    .multipliers = 2}},
        {.name = "an edit to SSB re-rates the stored QSO with its own exchange",
         .settings = vtSide(false),
         .steps = {{.q = {.rx = "ADD"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.mode = QStringLiteral("SSB"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = "ADD"}}, .qsoPoints = 1, .multipliers = 1}},
        {.name = "an FM QSO after the same SSB QSO is a dupe, also after a bulk import",
         .settings = vtSide(false),
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.mode = "SSB", .rx = "ADD"}, {.time = "10:01", .mode = "FM", .rx = "ADD"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 1},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "another own county or another received exchange is a new QSO; no received exchange repeats any",
         .settings = vtSide(true),
         .steps = {{.q = {.rx = "NH", .tx = "CHI"}}, {.q = {.time = "10:01", .rx = "NH", .tx = "ADD"}},
                   {.q = {.time = "10:02", .rx = "WIN", .tx = "ADD"}}, {.q = {.time = "10:03", .tx = "WIN"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 2, .dupe = false},
                             {.row = 3, .p1 = 0, .dupe = true}},
                    .qsoPoints = 6}},
        {.name = "outside: two characters or more than four score nothing; a Canadian county gives points only",
         .settings = vtSide(false),
         .steps = {{.q = {.rx = "NH"}}, {.q = {.call = "K2AA", .time = "10:01", .mode = "FT8", .rx = "FN34AB"}},
                   {.q = {.call = "VE2AA", .time = "10:02", .rx = "ADD"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 0, .m2 = none}, {.row = 2, .p1 = 2, .m1 = none}},
                    .qsoPoints = 2, .multipliers = 0}},
    };
}

} // namespace

// Sends the whole list through the shared runner, so a rule has to hold however a QSO reaches the
// log and not just at entry.
TEST_F(VtqpModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = vtCases();
    runOnEveryRoad(vtFactory(), cases);
    // Two cases carry this label but it is expected once, so the list holds distinct labels. A
    // case with a new decision label needs that label added here too.
    EXPECT_EQ(caseLabels(cases), QStringList({"QP-RECOUNT-LIVE-KEY"}));
}

// Calls the module directly on records that are not saved, so the result depends on the mode, the
// typed exchanges and the two locators, not on earlier QSOs.
TEST_F(VtqpModule, FtExchangeComesFromTheLocators)
{
    // One wanted value per direction is enough because the exchange has a single part: the whole
    // text and its first part must be equal.
    struct Row {
        const char *name;
        const char *mode, *rx, *tx, *locator, *myLocator;
        const char *wantRx, *wantTx;
    };
    // Length decides what happens to a typed exchange. Four characters stay, even when the locator
    // disagrees: EM12 survives beside FN31PR. Six characters are replaced, not cut: typed FN31PR
    // with locator FN20XY becomes FN20. A locator needs at least four characters, so FN3 supplies
    // nothing and a typed CHI is left alone. FT2 shows that the mode is compared as a whole and
    // not by its first two letters.
    const std::vector<Row> rows{
        {"empty exchanges from both locators", "FT8", "", "", "FN31PR", "FN34AB", "FN31", "FN34"},
        {"a four-character exchange stays as typed", "FT8", "EM12", "FN44", "FN31PR", "FN34AB", "EM12", "FN44"},
        {"a six-character exchange becomes the locator's square", "FT4", "FN31PR", "FN34AB", "FN20XY", "FN35",
         "FN20", "FN35"},
        {"no own locator leaves the sent exchange", "FT8", "", "", "FN31PR", "", "FN31", ""},
        {"a locator of three characters gives nothing", "FT8", "", "CHI", "FN3", "FN3", "", "CHI"},
        {"not in CW", "CW", "", "", "FN31PR", "FN34AB", "", ""},
        {"not in a mode merely beginning with FT", "FT2", "", "", "FN31PR", "FN34AB", "", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // MyLocator is the only setting given, so a sent grid can come from nowhere else. With it
        // empty the sent exchange stays empty too.
        ModuleHarness h(vtFactory(), {{QStringLiteral("MyLocator"), QString::fromLatin1(r.myLocator)}});
        C_QsoClass q = h.record({.mode = r.mode, .rx = r.rx, .tx = r.tx, .locator = r.locator});
        // Both calls come before the comparisons, since the received and the sent fields are
        // judged together on the same record.
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(r.wantRx));
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.wantRx));
        EXPECT_EQ(q.numAllTx, QString::fromLatin1(r.wantTx));
        EXPECT_EQ(q.num1Tx, QString::fromLatin1(r.wantTx));
    }
}

// The log of the second half is built up in a fixed order, because the suggestion depends on which
// row was stored last.
TEST_F(VtqpModule, ExchangeChecksSuggestionsAndSentExchange)
{
    // The flag after each name picks the side and the last value is the expected verdict. Passing
    // here does not mean scoring: a six-character grid without a worked locator is accepted, yet
    // earns 0 points in the case list. An empty FT8 exchange passes as well, as the grid may still
    // come from the locator. In state a DX station may send any text, because its multiplier is
    // the entity and not the exchange.
    expectExchangeChecks(vtFactory(), vtSide(true),
                         {{"outside: a listed county", false, {.rx = "ADD"}, true},
                          {"outside: an unlisted county", false, {.rx = "XYZ"}, false},
                          {"outside: a state", false, {.rx = "NH"}, false},
                          {"FT8: a grid outside Vermont", false, {.mode = "FT8", .rx = "EM12"}, true},
                          {"FT8: a six-character locator", false, {.mode = "FT8", .rx = "FN34AB"}, true},
                          {"FT8: small letters", false, {.mode = "FT8", .rx = "fn34"}, false},
                          {"FT8: malformed", false, {.mode = "FT8", .rx = "FNX4"}, false},
                          {"FT8: empty", false, {.mode = "FT8"}, true},
                          {"inside: a DX station sends anything", true, {.call = "DL1AA", .rx = "??"}, true},
                          {"inside: a state", true, {.rx = "NH"}, true},
                          {"inside: the second code of a province", true, {.call = "VE2AA", .rx = "PQ"}, true},
                          {"inside: a county", true, {.rx = "WIN"}, true},
                          {"inside: an unlisted code", true, {.rx = "ZZ"}, false}});

    ModuleHarness in(vtFactory(), vtSide(true));
    ModuleHarness out(vtFactory(), vtSide(false));
    in.save(in.record({.call = "K1AA", .rx = "NH"}));
    // An FT8 row between two CW rows lets one log answer both modes: a CW record must skip this
    // grid, and an FT8 record must skip the state and the county.
    in.save(in.record({.call = "K1AA", .band = "40m", .time = "10:01", .mode = "FT8", .rx = "FN42"}));
    // The row stored last whose exchange fits the mode, whatever its time.
    in.save(in.record({.call = "K1AA", .band = "80m", .time = "09:00", .rx = "WIN"}));
    // WIN wins although its time, 09:00, is the earliest of the three, because it was stored last.
    // For FT8 that row does not fit, so the search goes back to FN42.
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "K1AA"})), QStringLiteral("WIN"));
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "K1AA", .mode = "FT8"})), QStringLiteral("FN42"));
    // DL1AA is not in the log, so the answer comes from the call's entity. K5W is not logged
    // either and gets no suggestion, and outside Vermont the entity is not offered at all.
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "DL1AA"})), QStringLiteral("DL"));
    EXPECT_FALSE(in.module().getSuggestedRxNumber(in.record({.call = "K5W"})).has_value());
    EXPECT_FALSE(out.module().getSuggestedRxNumber(out.record({.call = "DL1AA"})).has_value());

    // CW sends the configured exchange, FT4 the first four characters of MyLocator: FN34AB gives
    // FN34.
    EXPECT_EQ(in.module().nextNumberToSendFor(in.record({})), QStringLiteral("CHI"));
    EXPECT_EQ(in.module().nextNumberToSendFor(in.record({.mode = "FT4"})), QStringLiteral("FN34"));
    // Without a locator the FT8 exchange falls back to the configured NH instead of being empty.
    ModuleHarness noLocator(vtFactory(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("NH")}});
    EXPECT_EQ(noLocator.module().nextNumberToSendFor(noLocator.record({.mode = "FT8"})), QStringLiteral("NH"));
}

// Banners depend on the log, so the saves between the checks are part of the test. Moving one
// changes which counties, grids and entities still count as new.
TEST_F(VtqpModule, Banners)
{
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner w1{QStringLiteral("*** QSOs to W1 only ***"), Colour::Red};
    ModuleHarness out(vtFactory(), vtSide(false));
    ModuleHarness in(vtFactory(), vtSide(true));

    C_QsoClass cw17 = out.record({.band = "17m"});
    // A value left from earlier typing is planted here. The check must clear it, or a QSO on a
    // forbidden band would go on showing a possible multiplier.
    cw17.pm1 = QStringLiteral("ADD");
    EXPECT_EQ(out.module().checkForDxccWhileTyping(cw17), band);
    EXPECT_TRUE(cw17.pm1.isEmpty());
    // Same band as before with FT4 instead of CW: the band is now allowed and the banner is empty.
    C_QsoClass ft17 = out.record({.band = "17m", .mode = "FT4"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(ft17), Banner{});
    C_QsoClass ve = out.record({.call = "VE3AA"});
    EXPECT_EQ(out.module().checkForDxccWhileTyping(ve), w1);
    EXPECT_EQ(out.module().checkForCallsign(ve), BannerReply(w1));
    EXPECT_EQ(out.module().checkForCallsign(cw17), BannerReply(band));
    // An empty call gives no reply at all, which is different from a reply holding an empty
    // banner.
    C_QsoClass nobody = out.record({.call = ""});
    EXPECT_FALSE(out.module().checkForCallsign(nobody).has_value());

    // Valid, yet not Vermont.
    EXPECT_EQ(afterRxText(out, {.mode = "FT8", .rx = "EM12"}), QStringLiteral("*** Seems not to be VT ***"));
    // The same exchange form one square further on: FN34 belongs to the Vermont grids, so the
    // warning gives way to the new-grid text.
    EXPECT_EQ(afterRxText(out, {.mode = "FT8", .rx = "FN34"}), QStringLiteral("*** New Grid ***"));
    EXPECT_EQ(afterRxText(out, {.rx = "ADD"}), QStringLiteral("*** New County ***"));
    out.save(out.record({.mode = "FT8", .rx = "FN34"}));
    out.save(out.record({.call = "K2AA", .rx = "ADD"}));
    // FT4 and FT8 share the digital group, so the grid saved in FT8 is no longer new. A known grid
    // yields (none) but a known county an empty text, and both results are fixed here. ADD was
    // saved in CW only, so SSB still announces it.
    EXPECT_EQ(afterRxText(out, {.call = "K3AA", .mode = "FT4", .rx = "FN34"}), QStringLiteral("(none)"));
    EXPECT_EQ(afterRxText(out, {.call = "K3AA", .rx = "ADD"}), QStringLiteral(""));
    EXPECT_EQ(afterRxText(out, {.call = "K3AA", .mode = "SSB", .rx = "ADD"}), QStringLiteral("*** New County ***"));
    // The call check compares the sent exchange only, in the mode group.
    C_QsoClass dupe = out.record({.call = "K2AA", .rx = "CHI"});
    EXPECT_EQ(out.module().checkForCallsign(dupe),
              BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // K2AA is logged in CW only. FM belongs to the phone group, so the station is still needed
    // there.
    C_QsoClass phone = out.record({.call = "K2AA", .mode = "FM"});
    EXPECT_EQ(out.module().checkForCallsign(phone),
              BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));

    // A county credited in the group shows nothing the next time.
    EXPECT_EQ(afterRxText(in, {.rx = "ADD"}), QStringLiteral("*** New County ***"));
    // This one QSO credits both the county ADD and the state VT in CW, so the next ADD has nothing
    // new to announce, while NH still has.
    in.save(in.record({.rx = "ADD"}));
    EXPECT_EQ(afterRxText(in, {.call = "K2AA", .rx = "ADD"}), QStringLiteral(""));
    EXPECT_EQ(afterRxText(in, {.call = "K2AA", .rx = "NH"}), QStringLiteral("*** New State ***"));
    // A province is announced with the state text. After QC is saved, PQ from another station is
    // known, since both codes lead to the same credit.
    EXPECT_EQ(afterRxText(in, {.call = "VE2AA", .rx = "PQ"}), QStringLiteral("*** New State ***"));
    in.save(in.record({.call = "VE2AA", .rx = "QC"}));
    EXPECT_EQ(afterRxText(in, {.call = "VE2BB", .rx = "PQ"}), QStringLiteral(""));
    // EM12 is simply a new grid in state; the warning about not being Vermont appears on the
    // outside station only.
    EXPECT_EQ(afterRxText(in, {.call = "K5AA", .mode = "FT8", .rx = "EM12"}), QStringLiteral("*** New Grid ***"));

    // The entity banner looks at CW, phone or PSK/RTTY/FT8/FT4.
    C_QsoClass dl = in.record({.call = "DL1AA", .mode = "RTTY"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dl), (Banner{QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
    // Besides returning the banner, the check writes the entity into the record itself.
    EXPECT_EQ(dl.pm3, QStringLiteral("DL"));
    // A credit held only in MFSK is not looked at.
    in.save(in.record({.call = "DL1AA", .mode = "MFSK", .rx = "DL"}));
    C_QsoClass psk = in.record({.call = "DL2BB", .mode = "PSK"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(psk), (Banner{QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
    // RTTY and FT8 are looked at together, so this QSO silences the banner for another G station
    // in FT8. CW is a group of its own: DL stays new there whatever was worked in the digital
    // modes.
    in.save(in.record({.call = "G3AA", .time = "10:05", .mode = "RTTY", .rx = "G"}));
    C_QsoClass again = in.record({.call = "G4BB", .mode = "FT8"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(again), Banner{});
    C_QsoClass cw = in.record({.call = "DL2BB"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(cw), (Banner{QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
    // A United States call brings no entity banner in state; such stations count through their
    // county or state.
    C_QsoClass us = in.record({.call = "K2AA"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(us), Banner{});
}

// The factor is applied to points times multipliers and the product is rounded down to a whole
// number.
TEST_F(VtqpModule, PowerFactorAndClaimedScore)
{
    // 3 points × 1 multiplier × 1.5 = 4.5, claimed 4.
    struct Row {
        const char *power;
        QStringList lines;
        qint64 claimed;
    };
    // Of the values tried, only 1.5 and 2 take effect. An unknown value such as 3 or 0.5 and an
    // empty one fall back to 1.0, so a bad setting neither raises nor lowers the score.
    const std::vector<Row> rows{
        {"1.5", {"3 QSO points x 1 multipliers)", "= 4 total points  (Power multi: 1.5)"}, 4},
        {"2", {"3 QSO points x 1 multipliers)", "= 6 total points  (Power multi: 2.0)"}, 6},
        {"3", {"3 QSO points x 1 multipliers)", "= 3 total points  (Power multi: 1.0)"}, 3},
        {"", {"3 QSO points x 1 multipliers)", "= 3 total points  (Power multi: 1.0)"}, 3},
        {"0.5", {"3 QSO points x 1 multipliers)", "= 3 total points  (Power multi: 1.0)"}, 3},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.power);
        ModuleHarness h(vtFactory(), vtSide(false, r.power));
        h.save(h.record({.rx = "ADD"}));
        // EM12 in SSB earns 1 point for its four characters but is not a listed county and brings
        // no multiplier. With 2 points for ADD in CW the log holds 3 points and 1 multiplier.
        h.save(h.record({.call = "K2AA", .time = "10:01", .mode = "SSB", .rx = "EM12"}));
        // Computed from the log when asked, before any score display.
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
        EXPECT_EQ(h.module().getScroreLines(), r.lines);
        // Asked once more to show that building the score lines leaves the claimed score
        // unchanged.
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
    }
}

// The two extra rows in state are the last ones, States and DXCCs. Grids therefore has index 14 on
// both sides.
TEST_F(VtqpModule, StatisticsRowsBySide)
{
    // 15 rows outside, 17 in state.
    ModuleHarness out(vtFactory(), vtSide(false));
    ModuleHarness in(vtFactory(), vtSide(true));
    EXPECT_EQ(partyStatistics(out).size(), 15);
    EXPECT_EQ(partyStatistics(in).size(), 17);
    EXPECT_EQ(statRowTexts(partyStatistics(out), 14), QStringList({"Grids:", "", "0", "", "", ""}));
    EXPECT_EQ(statRowTexts(partyStatistics(in), 15), QStringList({"States:", "0", "0", "0", "", ""}));
    EXPECT_EQ(statRowTexts(partyStatistics(in), 16), QStringList({"DXCCs:", "0", "0", "0", "", ""}));
    // The cast is unchecked. It holds as long as the factory builds a module derived from
    // RuleDrivenModule, which offers the column functions.
    auto &module = static_cast<RuleDrivenModule &>(out.module());
    const QList<TableColumn> columns = module.getTableColumnsForStats(0);
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns.at(0).width, 71);
    EXPECT_EQ(columns.at(5).title, QStringLiteral("Total"));
    EXPECT_EQ(columns.at(5).width, 45);
}

// Eight QSOs are saved, spread so that each lands in a known cell. The columns after the label are
// CW, Data, Phone, dupes and the total.
TEST_F(VtqpModule, StatisticsCountModeGroupsAndGrids)
{
    ModuleHarness h(vtFactory(), vtSide(true));
    // MFSK counts in Data, and its county shows unmarked.
    h.save(h.record({.band = "40m", .mode = "MFSK", .rx = "WIN"}));
    // A dupe in FM on 2 m.
    h.save(h.record({.call = "K2AA", .band = "2m", .time = "10:01", .mode = "FM", .rx = "NH"}));
    h.save(h.record({.call = "K2AA", .band = "2m", .time = "10:02", .mode = "FM", .rx = "NH"}));
    // Three FT8 grids, one multiplier in state.
    for (const char *grid : {"FN31", "FN42", "EM12"}) {
        // Each grid gets its own call, such as W3FN31, so none of the three is a dupe. The string
        // has to live until the record is built, because only a pointer to its characters is
        // passed.
        const std::string call = std::string("W3") + grid;
        h.save(h.record({.call = call.c_str(), .band = "30m", .time = "10:03", .mode = "FT8", .rx = grid}));
    }
    // An entity only on RTTY, another only on SSB.
    h.save(h.record({.call = "DL1AA", .band = "15m", .time = "10:04", .mode = "RTTY", .rx = "DL"}));
    h.save(h.record({.call = "G3AA", .band = "15m", .time = "10:05", .mode = "SSB", .rx = "G"}));

    const StatTable t = partyStatistics(h);
    ASSERT_EQ(t.size(), 17);
    EXPECT_EQ(statRowTexts(t, 2), QStringList({"40m:", "0", "1", "0", "0", "1"}));
    EXPECT_EQ(statRowTexts(t, 3), QStringList({"30m:", "0", "3", "0", "0", "3"}));
    EXPECT_EQ(statRowTexts(t, 6), QStringList({"15m:", "0", "1", "1", "0", "2"}));
    // The repeated FM QSO moves from Phone to the dupe column but stays in the total: 0 + 0 + 1 +
    // 1 = 2.
    EXPECT_EQ(statRowTexts(t, 10), QStringList({"2m:", "0", "0", "1", "1", "2"}));
    // Data holds one MFSK, three FT8 and one RTTY QSO, which makes 5. Phone holds NH and G, and
    // with the one dupe the total is 8.
    EXPECT_EQ(statRowTexts(t, 12), QStringList({"Sum:", "0", "5", "2", "1", "8"}));
    EXPECT_EQ(statRowTexts(t, 13), QStringList({"Counties:", "0", "1", "0", "", ""}));
    // This row shows the number of grids worked, 3, and not the one multiplier they are worth in
    // state.
    EXPECT_EQ(statRowTexts(t, 14), QStringList({"Grids:", "", "3", "", "", ""}));
    // The state in Data is VT, which came with the county WIN in MFSK; the one in Phone is NH.
    EXPECT_EQ(statRowTexts(t, 15), QStringList({"States:", "0", "1", "1", "", ""}));
    EXPECT_EQ(statRowTexts(t, 16), QStringList({"DXCCs:", "0", "1", "1", "", ""}));
    // Three grids are one multiplier: WIN, VT, NH, DL, G and 3 / 3.
    EXPECT_EQ(h.module().getMultipliers(), 6);

    auto &module = static_cast<RuleDrivenModule &>(h.module());
    // Row and column are looked up by key, and the keys do not follow their band names: as the
    // entity rows below show, m80 holds the digital credit and m40 the phone credit. value_or(0)
    // treats a missing cell like a zero.
    const auto counties = engine::tableRows(*module.rules().tables[0], h.rows(), {QStringLiteral("WIN")});
    ASSERT_EQ(counties.size(), 1);
    EXPECT_EQ(counties.at(0).entry, QStringLiteral("WIN:"));
    for (const char *key : {"m160", "m80", "m40"})
        EXPECT_EQ(counties.at(0).value(QString::fromLatin1(key)).value_or(0), 0) << key;
    // The rows come back in the order of the keys passed, DL first and G second. DL was worked in
    // RTTY and G in SSB, so each is marked in one column and must be blank in the other.
    const auto entities = engine::tableRows(*module.rules().tables[2], h.rows(), {QStringLiteral("DL"), QStringLiteral("G")});
    ASSERT_EQ(entities.size(), 2);
    EXPECT_EQ(entities.at(0).value(QStringLiteral("m80")).value_or(0), 1);
    EXPECT_EQ(entities.at(0).value(QStringLiteral("m40")).value_or(0), 0);
    EXPECT_EQ(entities.at(1).value(QStringLiteral("m40")).value_or(0), 1);
    EXPECT_EQ(entities.at(1).value(QStringLiteral("m80")).value_or(0), 0);
}

// The second table and the help text change with the side, so both modules are built and compared
// next to each other.
TEST_F(VtqpModule, TablesHelpAndConstants)
{
    ModuleHarness out(vtFactory(), vtSide(false));
    ModuleHarness in(vtFactory(), vtSide(true));
    auto &o = static_cast<RuleDrivenModule &>(out.module());
    auto &i = static_cast<RuleDrivenModule &>(in.module());
    // Four equal columns share the width outside, 400 / 4 = 100. In state the first column also
    // holds state codes and takes 200 of 500, twice the last one.
    const QList<TableColumn> grid = o.getTableColumnsForMulti2(400);
    ASSERT_EQ(grid.size(), 4);
    EXPECT_EQ(grid.at(0).title, QStringLiteral("Grid"));
    EXPECT_EQ(grid.at(0).width, 100);
    const QList<TableColumn> stateGrid = i.getTableColumnsForMulti2(500);
    ASSERT_EQ(stateGrid.size(), 4);
    EXPECT_EQ(stateGrid.at(0).title, QStringLiteral("State/Grid"));
    EXPECT_EQ(stateGrid.at(0).width, 200);
    EXPECT_EQ(stateGrid.at(1).title, QStringLiteral("CW"));
    EXPECT_EQ(stateGrid.at(2).title, QStringLiteral("Data"));
    EXPECT_EQ(stateGrid.at(3).width, 100);
    EXPECT_EQ(o.getTableColumnsForMulti1(400).at(0).title, QStringLiteral("County"));
    EXPECT_EQ(i.getTableColumnsForMulti3(400).at(0).title, QStringLiteral("DXCC"));
    // The flags count from 0, so index 2 is the third multiplier, the entity, which exists only
    // for a station in Vermont.
    EXPECT_FALSE(o.capabilities().supportsMulti[2]);
    EXPECT_TRUE(i.capabilities().supportsMulti[2]);
    EXPECT_TRUE(o.capabilities().supportsMulti[1]);

    // Outside the help lists the counties and then the Vermont grids; in state the grids are
    // replaced by states and provinces, with both codes of Quebec on one line.
    EXPECT_EQ(out.module().help_AllMultis_1(),
              QStringLiteral("ADD  Addison\nCHI  Chittenden\nWIN  Windsor\n\n\nFN32\nFN33\nFN34\nFN35\nFN44\n"));
    EXPECT_EQ(in.module().help_AllMultis_1(),
              QStringLiteral("ADD  Addison\nCHI  Chittenden\nWIN  Windsor\n\n\n\nUnited States\nNH  New Hampshire\n"
                             "VT  Vermont\n\nCanada\nQC,PQ  Quebec\n"));
    EXPECT_EQ(out.module().contestName(), QStringLiteral("VTQP"));
    EXPECT_EQ(out.module().logTableAutoSaveName(), QStringLiteral("LogTable_VTQP_Autosave"));
    // The ADIF name differs from the contest name, which is also the Cabrillo name, so the three
    // must not be merged into one constant.
    EXPECT_EQ(out.module().adifNameForMode(QStringLiteral("FT8")), QStringLiteral("VT-QSO-PARTY"));
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"VTQP"}));
    EXPECT_EQ(out.module().cab_Location_Hint(), QString());
    const std::optional<Alert> alert = out.module().showAlertAfterStart();
    // Stops the test here if there is no alert, since the lines below read its contents.
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, QStringLiteral("Please note:"));
    EXPECT_EQ(alert->informative,
              QStringLiteral("County line stations are not supported. You have to log the QSO twice!"));
}

// Compares complete lines including blanks and the closing CR LF, because a shift by one column
// already breaks the layout. The long call has 13 characters and fills columns 56 to 68, which
// leaves the one blank before the report in column 70.
TEST_F(VtqpModule, CabrilloLines)
{
    ModuleHarness h(vtFactory(), vtSide(false));
    // Columns from 1: sent report 45, sent exchange 49, call 56, received report 70, exchange 74.
    EXPECT_EQ(partyCabrilloLine(h, {.rx = "ADD", .tx = "NH"}, 14025.3, QStringLiteral("W1AW")),
              QStringLiteral("QSO: 14025 CW 2024-03-05 1000 W1AW          599 NH     K1ABC         599 ADD\r\n"));
    // 2 m is "  144" whatever its frequency; 6 m its frequency.
    EXPECT_EQ(partyCabrilloLine(h, {.band = "2m", .mode = "FM", .rx = "ADD", .tx = "NH"}, 146520, QStringLiteral("W1AW")),
              QStringLiteral("QSO:   144 PH 2024-03-05 1000 W1AW          599 NH     K1ABC         599 ADD\r\n"));
    // On 6 m the frequency is written as given, unlike 2 m. FT8 becomes DG and the report stays
    // 599.
    EXPECT_EQ(partyCabrilloLine(h, {.band = "6m", .mode = "FT8", .rx = "FN34", .tx = "FN42"}, 50313,
                                QStringLiteral("W1AW")),
              QStringLiteral("QSO: 50313 DG 2024-03-05 1000 W1AW          599 FN42   K1ABC         599 FN34\r\n"));
    // No frequency: the band's lower edge; fields that reach their column keep one blank.
    EXPECT_EQ(partyCabrilloLine(h, {.call = "KB1ABCDEFGHIJ", .band = "40m", .rx = "ADD", .tx = "NH"}, 0,
                                QStringLiteral("W1AW")),
              QStringLiteral("QSO:  7000 CW 2024-03-05 1000 W1AW          599 NH     KB1ABCDEFGHIJ 599 ADD\r\n"));
}

// When the log cannot be read, the answers must fall to zero or to no banner. Otherwise a failed
// lookup would look like an empty log, and everything typed would be announced as new.
TEST_F(VtqpModule, AStoreErrorGrantsNothing)
{
    ModuleHarness h(vtFactory(), vtSide(true, "1.5"));
    h.save(h.record({.rx = "ADD"}));
    h.save(h.record({.call = "DL1AA", .time = "10:01", .mode = "RTTY", .rx = "DL"}));
    // The score has to be positive first, or the zeros below would prove nothing. Here it is 4
    // points x 3 multipliers (ADD, VT, DL) x 1.5 = 18.
    ASSERT_GT(h.module().getClaimedScore(), 0);
    // Renaming the table leaves the store open but makes later queries on logbook fail.
    ASSERT_TRUE(h.store()->exec(QStringLiteral("ALTER TABLE logbook RENAME TO logbook_gone")));
    tvk::test::LogLines lines;
    EXPECT_EQ(h.module().getClaimedScore(), 0);
    EXPECT_EQ(h.module().getMultipliers(), 0);
    const QStringList scoreLines = h.module().getScroreLines();
    // Ends the test before the list is indexed if the number of lines is wrong.
    ASSERT_EQ(scoreLines.size(), 2);
    EXPECT_EQ(scoreLines.at(0), QStringLiteral("0 QSO points x 0 multipliers)"));
    // Only the start is compared, because the power factor follows on the same line.
    EXPECT_TRUE(scoreLines.at(1).startsWith(QStringLiteral("= 0 total points"))) << scoreLines.at(1).toStdString();
    C_QsoClass dx = h.record({.call = "G3AA", .mode = "RTTY"});
    EXPECT_EQ(h.module().checkForDxccWhileTyping(dx), Banner{});
    // WIN was never logged and would be a new county with a readable log, so the empty text comes
    // from the failure. The same goes for the grid in the next check.
    EXPECT_EQ(afterRxText(h, {.call = "K2AA", .rx = "WIN"}), QStringLiteral(""));
    EXPECT_EQ(afterRxText(h, {.call = "K2AA", .mode = "FT8", .rx = "FN34"}), QStringLiteral("(none)"));
    // K1ABC is the call of the first QSO saved above, so its ADD would be suggested if the log
    // could still be read.
    EXPECT_FALSE(h.module().getSuggestedRxNumber(h.record({.call = "K1ABC"})).has_value());
    C_QsoClass q = h.record({.call = "K3AA", .rx = "NH"});
    // Points are asked for a record with a row number that belongs to none of the saved QSOs. NH
    // in CW is worth 2 in state, but with the log out of reach it must stay at 0.
    q.rowid = -1;
    h.module().makePoints(q);
    EXPECT_EQ(q.points1, 0);
}
