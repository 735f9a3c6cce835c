// New Jersey QSO Party on both sides: four-character counties, states,
// provinces and RAC sections credited once in the whole contest, points by
// mode group, the power multiplier (whole in the lines, as read in the
// claim), banners, the exchange check, statistics and the Cabrillo line.
// Values worked out by hand from the rules, with small synthetic lists.
#include "contest/modules/qp30/Contest_NJQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// Builds a New Jersey module from small in-memory lists and holds its answers against figures
// worked out by hand. The case table covers scoring, credits, dupes and deletion. The later tests
// drive a ModuleHarness directly: record() prepares a QSO, save() puts it into the log, and the
// module is then asked for score lines, banners, suggestions, statistics or export text. The
// answers depend on what was saved before, so the order of the save calls is part of what is
// tested. Without the NJ-Station setting the module plays an out-of-state station.
class NewJerseyQsoParty : public QsoPartyTest {};

// The lists are kept tiny so that a test can also name codes missing from them: ABCD is four
// characters long, yet no county here. A line is the code, a semicolon and the name. "QC,PQ" gives
// one province two codes, and the first is the one credited, so PQ on the air counts as QC.
ModuleFactory newJerseyFactory()
{
    return partyFactory<Contest_NJQP>({
        {QStringLiteral("NJ_Counties.txt"), "New Jersey counties\nBERG;Bergen\nCAPE;Cape May\nMIDD;Middlesex\n"},
        {QStringLiteral("W50_VE-RAC.txt"),
         "United States\nNJ;New Jersey\nTX;Texas\nCanada\nQC,PQ;Quebec\nRAC sections\nONE;Ontario East\n"}});
}

using NewJerseySettings = PartySettings;
// Passing this to a harness or a case switches it to the in-state side, where states, provinces,
// sections and DX count beside the counties.
const NewJerseySettings kInNewJersey{{QStringLiteral("NJ-Station"), QStringLiteral("1")}};

// Fields left out of a QSO take the defaults of the support code, which here give CW on 20m. The
// steps run in order, and the row numbers in the expectations refer to the log as it stands after
// the last step. After a deletion the remaining QSOs therefore move up: with row 0 gone, the
// former dupe is checked as row 0 and now carries 2 points and BERG.
std::vector<ModuleCase> newJerseyCases()
{
    // Written out as an expected value, this demands that the multiplier field is empty, for
    // instance because the county was credited earlier.
    const QString none;
    const QString berg = QStringLiteral("BERG");
    // First case: 2 + 0 + 2 + 1 = 5 points. VE2AA sends CAPE and scores, but takes no county, so
    // CAPE is still free for K2GHI and the total is 2 multipliers. In the second case PSK repeats
    // the RTTY QSO, because both belong to the data group, which leaves 2 + 1 + 0 = 3 points. The
    // in-state case adds 2 + 2 + 2 + 2 + 1 + 2 = 11 points, with BERG, QC, ONE, DX and TX as its 5
    // multipliers. G4AAA brings nothing new, since DL1AA already took the single DX credit.
    return {
        // Out-of-state station.
        {.name = "a US county of four characters scores; three characters or a Canadian's county score nothing extra",
         .steps = {{.q = {.call = "K2ABC", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2DEF", .time = "10:01", .rx = "BER", .tx = "TX"}},
                   {.q = {.call = "VE2AA", .time = "10:02", .rx = "CAPE", .tx = "TX"}},
                   {.q = {.call = "K2GHI", .time = "10:03", .mode = "SSB", .rx = "CAPE", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = berg},
                             {.row = 1, .p1 = 0, .pm1 = none},
                             // Refused while typing, yet a four-character exchange still scores.
                             {.row = 2, .p1 = 2, .m1 = none, .pm1 = none},
                             {.row = 3, .p1 = 1, .m1 = QStringLiteral("CAPE")}},
                    .qsoPoints = 5, .multipliers = 2}},
        {.name = "a county is credited once in the whole contest; RTTY scores 2 in the data group",
         .steps = {{.q = {.call = "K2ABC", .mode = "RTTY", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2DEF", .band = "40m", .time = "10:01", .mode = "FM", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:02", .mode = "PSK", .rx = "BERG", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = berg}, {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "the same exchanges on the band and group: a dupe; another county or own county counts again",
         .steps = {{.q = {.call = "K2ABC", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:01", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:02", .rx = "MIDD", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:03", .rx = "BERG", .tx = "OK"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 2, .dupe = false, .m1 = QStringLiteral("MIDD")},
                             {.row = 3, .p1 = 2, .dupe = false}}}},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K2ABC", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:01", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:02", .mode = "SSB", .rx = "BERG", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "160 m and 6 m: no points, no candidate, never a dupe",
         .steps = {{.q = {.call = "K2ABC", .band = "160m", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .band = "160m", .time = "10:01", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .band = "6m", .time = "10:02", .rx = "BERG", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 0, .multipliers = 0}},
        {.name = "deleting the first of a group lets the next count and takes the county along",
         .steps = {{.q = {.call = "K2ABC", .rx = "BERG", .tx = "TX"}},
                   {.q = {.call = "K2ABC", .time = "10:01", .rx = "BERG", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = berg}}, .multipliers = 1}},
        // In-state station.
        {.name = "in-state: another county gives no state; a province by its first code; a section; every DX station one \"DX\"",
         .settings = kInNewJersey,
         .steps = {{.q = {.call = "K2ABC", .rx = "BERG", .tx = "MIDD"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .rx = "PQ", .tx = "MIDD"}},
                   {.q = {.call = "VE3AA", .time = "10:02", .rx = "ONE", .tx = "MIDD"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "DX", .tx = "MIDD"}},
                   {.q = {.call = "G4AAA", .band = "40m", .time = "10:04", .mode = "SSB", .rx = "DX", .tx = "MIDD"}},
                   {.q = {.call = "K5ABC", .time = "10:05", .mode = "RTTY", .rx = "TX", .tx = "MIDD"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = berg, .m2 = none},
                             {.row = 1, .p1 = 2, .m1 = none, .m2 = QStringLiteral("QC")},
                             {.row = 2, .p1 = 2, .m2 = QStringLiteral("ONE")},
                             {.row = 3, .p1 = 2, .m2 = QStringLiteral("DX")},
                             {.row = 4, .p1 = 1, .m2 = none},
                             {.row = 5, .p1 = 2, .m2 = QStringLiteral("TX")}},
                    .qsoPoints = 11, .multipliers = 5}},
    };
}

} // namespace

// A new scoring rule is best covered by another entry in newJerseyCases(), as this test picks up
// whatever the table holds.
TEST_F(NewJerseyQsoParty, CasesHoldOnEveryRoad) { runOnEveryRoad(newJerseyFactory(), newJerseyCases()); }

// The score lines cut the power factor to a whole number, while the claim multiplies by the value
// as read and drops the fraction at the end. With 2.5 the lines show 5 x 3 x 2 = 30, but the claim
// is 5 x 3 x 2.5 = 37.5, stored as 37.
TEST_F(NewJerseyQsoParty, PowerIsWholeInTheLinesAndAsReadInTheClaim)
{
    struct Row {
        // Kept as text, so that a word and an empty setting can be tried as well. The table
        // accepts 2.5 and 4, while 0.5, 4.5, 7, "high" and an empty text all fall back to a factor
        // of 1.
        const char *power;
        const char *first;
        const char *second;
        // Differs from the total in the second line just for a fractional power that is accepted,
        // which is the 2.5 row.
        qint64 claimed;
    };
    // 5 points x 3 multipliers.
    const Row rows[] = {
        {"2.5", "5 points x 3 multi x 2 power", "= 30 total points", 37},
        {"4", "5 points x 3 multi x 4 power", "= 60 total points", 60},
        {"4.5", "5 points x 3 multi x 1 power", "= 15 total points", 15},
        {"0.5", "5 points x 3 multi x 1 power", "= 15 total points", 15},
        {"7", "5 points x 3 multi x 1 power", "= 15 total points", 15},
        {"high", "5 points x 3 multi x 1 power", "= 15 total points", 15},
        {"", "5 points x 3 multi x 1 power", "= 15 total points", 15},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.power);
        // A new harness for every power value starts with an empty log. With a shared one, the
        // three QSOs below would pile up and the 5 points and 3 multipliers would no longer hold.
        ModuleHarness in(newJerseyFactory(),
                         {{QStringLiteral("NJ-Station"), QStringLiteral("1")},
                          {QStringLiteral("Power_Multi"), QString::fromLatin1(r.power)}});
        // CW with BERG gives 2 points, SSB with TX 1 and CW with DX 2, together 5. The three
        // exchanges are three different credits: a county, a state and the single DX.
        in.save(in.record({.call = "K2AAA", .rx = "BERG", .tx = "MIDD"}));
        in.save(in.record({.call = "K5BBB", .time = "10:01", .mode = "SSB", .rx = "TX", .tx = "MIDD"}));
        in.save(in.record({.call = "DL1AA", .time = "10:02", .rx = "DX", .tx = "MIDD"}));
        Contests &m = in.module();
        EXPECT_EQ(m.getScroreLines(), QStringList({r.first, r.second}));
        EXPECT_EQ(m.getClaimedScore(), r.claimed);
    }
    // An empty log claims nothing.
    ModuleHarness empty(newJerseyFactory(), {{QStringLiteral("Power_Multi"), QStringLiteral("3")}});
    // Power 3 lies between values accepted above, so the zero comes from the missing points and
    // not from a refused setting.
    EXPECT_EQ(empty.module().getClaimedScore(), 0);
}

// Banners are advice given during entry and follow narrower rules than the scoring. Several checks
// below differ on purpose from what the same QSO would earn in the case table.
TEST_F(NewJerseyQsoParty, BannersSuggestionsAndExchangeCheck)
{
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const Banner needed{QStringLiteral("*** Needed station ***"), Colour::Green};
    const Banner refusedBand{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner w2{QStringLiteral("*** QSOs to W2 only ***"), Colour::Red};
    const Banner newCounty{QStringLiteral("*** New County ***"), Colour::Green};
    const Banner newState{QStringLiteral("*** New State ***"), Colour::Green};
    ModuleHarness out(newJerseyFactory());
    Contests &m = out.module();
    // The one saved QSO on the out-of-state side. The records that follow are not saved, so they
    // are all judged against this single contact and do not influence one another.
    out.save(out.record({.call = "K2ABC", .rx = "BERG", .tx = "TX"}));
    // The band refusal appears both while the call is being typed and when it is complete, so both
    // entry points must agree.
    C_QsoClass offBand = out.record({.call = "K2XYZ", .band = "160m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), refusedBand);
    EXPECT_EQ(m.checkForCallsign(offBand), BannerReply(refusedBand));
    // Refused by the banner, although the case table shows that a Canadian sending a
    // four-character county still gets its points if the QSO is logged.
    C_QsoClass canada = out.record({.call = "VE2AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(canada), w2);
    EXPECT_EQ(m.checkForCallsign(canada), BannerReply(w2));
    // The call check compares the sent exchange only.
    C_QsoClass moved = out.record({.call = "K2ABC", .rx = "MIDD", .tx = "TX"});
    EXPECT_EQ(m.checkForCallsign(moved), BannerReply(dupe));
    // Sending OK instead of TX is enough to make the same station needed again, the received BERG
    // notwithstanding.
    C_QsoClass ownMove = out.record({.call = "K2ABC", .rx = "BERG", .tx = "OK"});
    EXPECT_EQ(m.checkForCallsign(ownMove), BannerReply(needed));
    // Another station, but BERG is already credited, so the reply is an empty banner. CAPE below
    // is listed and still open, and CAP fails on its three characters.
    C_QsoClass worked = out.record({.call = "K2DEF", .rx = "BERG"});
    EXPECT_EQ(m.checkAfterNumRx(worked), BannerReply(Banner()));
    C_QsoClass fresh = out.record({.call = "K2DEF", .rx = "CAPE"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), BannerReply(newCounty));
    C_QsoClass three = out.record({.call = "K2DEF", .rx = "CAP"});
    EXPECT_EQ(m.checkAfterNumRx(three), BannerReply(Banner()));

    // The in-state log starts with TX credited on CW. As credits hold for the whole contest, TX on
    // SSB further down raises no banner, while PQ does: it resolves to QC, and a province is
    // announced with the same text as a state.
    ModuleHarness in(newJerseyFactory(), kInNewJersey);
    in.save(in.record({.call = "K5AAA", .rx = "TX", .tx = "MIDD"}));
    C_QsoClass quebec = in.record({.call = "VE2AA", .rx = "PQ"});
    EXPECT_EQ(in.module().checkAfterNumRx(quebec), BannerReply(newState));
    C_QsoClass texas = in.record({.call = "K5BBB", .mode = "SSB", .rx = "TX"});
    EXPECT_EQ(in.module().checkAfterNumRx(texas), BannerReply(Banner()));
    // No DX station is in this log yet, so DX would be a new multiplier, but the check after the
    // exchange does not announce it. In-state, a DX call is not refused either.
    C_QsoClass dl = in.record({.call = "DL1AA", .rx = "DX"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dl), Banner());
    EXPECT_EQ(in.module().checkAfterNumRx(dl), BannerReply(Banner()));

    // K2ABC gets the county from its saved QSO. DL1AA was never logged and gets DX from its
    // entity. A US call with no earlier QSO yields no value at all, which is different from an
    // empty suggestion.
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "K2ABC"})), QStringLiteral("BERG"));
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "DL1AA"})), QStringLiteral("DX"));
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "K2NEW"})), std::nullopt);

    // The first flag picks the side, true meaning in-state, and the last one is the expected
    // verdict. The same kind of exchange can change with the side: a state such as TX is refused
    // out-of-state, where counties and DX pass.
    expectExchangeChecks(newJerseyFactory(), kInNewJersey, {
        {"one character", false, {.call = "K2ABC", .rx = "B"}, false},
        {"DX", false, {.call = "DL1AA", .rx = "DX"}, true},
        {"a listed county", false, {.call = "K2ABC", .rx = "BERG"}, true},
        {"an unlisted four characters", false, {.call = "K2ABC", .rx = "ABCD"}, false},
        {"out-of-state: a state", false, {.call = "K5ABC", .rx = "TX"}, false},
        {"in-state: an older province code", true, {.call = "VE2AA", .rx = "PQ"}, true},
        {"in-state: a RAC section", true, {.call = "VE3AA", .rx = "ONE"}, true},
        {"in-state: a DX station sending its country", true, {.call = "DL1AA", .rx = "DL"}, false},
        {"in-state: a DX station sending DX", true, {.call = "DL1AA", .rx = "DX"}, true},
    });
}

TEST_F(NewJerseyQsoParty, StatisticsHelpAndCabrillo)
{
    ModuleHarness in(newJerseyFactory(), kInNewJersey);
    // The rule table can't be reached through the Contests interface. The cast is unchecked, so it
    // holds just as long as the factory builds a class derived from RuleDrivenModule.
    auto &module = static_cast<RuleDrivenModule &>(in.module());
    // Of these five QSOs four reach the statistics: one CW, one phone, one data and the repeated
    // BERG contact as a dupe. The last, on 6m, is outside the contest bands.
    in.save(in.record({.call = "K2ABC", .rx = "BERG", .tx = "MIDD"}));
    in.save(in.record({.call = "K2ABC", .time = "10:01", .rx = "BERG", .tx = "MIDD"}));
    in.save(in.record({.call = "K5DEF", .time = "10:02", .mode = "FM", .rx = "TX", .tx = "MIDD"}));
    in.save(in.record({.call = "K2GHI", .time = "10:03", .mode = "PSK", .rx = "CAPE", .tx = "MIDD"}));
    in.save(in.record({.call = "K2JKL", .band = "6m", .time = "10:04", .rx = "CAPE", .tx = "MIDD"}));
    const StatTable t = partyStatistics(in);
    auto row = [&](int i) { return statRowTexts(t, i); };
    // Six band rows, the sum, the counties and the states make 9. The assertion stops the test
    // here if a row is missing, before the fixed indexes below are used.
    ASSERT_EQ(t.size(), 9);
    EXPECT_EQ(row(0), QStringList({"80m:", "0", "0", "0", "0", "0"}));
    // The final 4 includes the dupe. The Sum row repeats these figures because the other bands are
    // empty.
    EXPECT_EQ(row(2), QStringList({"20m:", "1", "1", "1", "1", "4"}));
    EXPECT_EQ(row(6), QStringList({"Sum:", "1", "1", "1", "1", "4"}));
    // BERG and CAPE. CAPE comes from the PSK QSO, as the one on 6m earns no credit.
    EXPECT_EQ(row(7), QStringList({"Counties:", "2", "", "", "", ""}));
    EXPECT_EQ(row(8), QStringList({"States:", "1", "", "", "", ""}));
    EXPECT_EQ(module.rules().statistics.layout.columns.at(1).width, 48);
    // The county list comes first, then the states with provinces and sections. Both codes of
    // Quebec stay visible, although a credit uses just the first. If no help came back, value_or
    // turns that into a failed comparison.
    EXPECT_EQ(module.help_AllMultis_1().value_or(QString()),
              QStringLiteral("\nNew Jersey counties\nBERG  Bergen\nCAPE  Cape May\nMIDD  Middlesex\n\n"
                             "\n\nUnited States\nNJ  New Jersey\nTX  Texas\n\nCanada\nQC,PQ  Quebec\n\nRAC sections\n"
                             "ONE  Ontario East\n"));
    ModuleHarness out(newJerseyFactory());
    // The second multiplier is the state column, which has no use out-of-state, where counties are
    // the one kind of credit.
    EXPECT_FALSE(out.module().capabilities().supportsMulti[1]);
    EXPECT_TRUE(out.module().showAlertAfterStart().has_value());
    EXPECT_TRUE(out.module().implements(Op::ClaimedScore));

    struct Row {
        const char *own;
        const char *mode;
        const char *line;
    };
    // FM is written as PH and RTTY as DG. A call is padded to 13 characters plus a space. The last
    // call has 14, one too many, and the padding after TX shrinks from five spaces to four, so
    // K2XYZ starts in the same column in all rows.
    const Row rows[] = {
        {"W2ABC", "CW", "QSO:  7025 CW 2026-10-18 0905 W2ABC         599 TX     K2XYZ         599 BERG\r\n"},
        {"W2ABC", "FM", "QSO:  7025 PH 2026-10-18 0905 W2ABC         599 TX     K2XYZ         599 BERG\r\n"},
        {"W2ABC", "RTTY", "QSO:  7025 DG 2026-10-18 0905 W2ABC         599 TX     K2XYZ         599 BERG\r\n"},
        {"W2ABC/QRP/MM/1", "CW", "QSO:  7025 CW 2026-10-18 0905 W2ABC/QRP/MM/1 599 TX    K2XYZ         599 BERG\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        // The frequency of 7025.4 must come out as 7025, without its decimals.
        const QString line = partyCabrilloLine(out, {.call = "K2XYZ", .band = "40m", .time = "2026-10-18 09:05", .mode = r.mode,
                                   .rx = "BERG", .tx = "TX"}, 7025.4, QString::fromLatin1(r.own));
        EXPECT_EQ(line, QString::fromLatin1(r.line));
    }
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"NJ-QSO-PARTY"}));
    EXPECT_EQ(out.module().cab_Category_Band(), QStringList({"ALL"}));
    EXPECT_EQ(out.module().cab_Category_Overlay(), QStringList({"Do not use", "Rookie"}));
    // The ADIF name is the same text as the Cabrillo contest name, but it comes from a separate
    // call, so both are pinned.
    EXPECT_EQ(out.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("NJ-QSO-PARTY"));
}
