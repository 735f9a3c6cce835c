// New Mexico QSO Party on both sides: three-character counties, "NM" and
// the entity of every in-state QSO, states by their first code, the power
// multiplier (whole in the lines, as read in the claim), the two-county
// bonus, banners, the help with fourteen Canadian areas, statistics and
// the Cabrillo line with dB reports written as 599. Values worked out by
// hand, with small synthetic lists.
#include "contest/modules/qp30/Contest_NMQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// Runs a New Mexico module on small lists through the shared case table and then through harnesses
// that log QSOs and question the module. One in-state QSO can credit up to three things at once
// (county, state and entity), so most expected totals depend on which credits earlier QSOs have
// already taken. The helper logFrom() fills a log with a chosen number of QSOs per sent county,
// which the bonus checks need. The grouping of thousands follows the default locale, a state
// shared by the whole process.
class NewMexicoQsoParty : public QsoPartyTest {};

// Here the county lines have the name first and the code second, the reverse of the state lists.
// The two state lists differ in Labrador: W50_VE14.txt has LB as an area of its own, while
// W50_VE13.txt joins it to Newfoundland under NL. The help is drawn from the former and the
// exchange check goes by the latter.
ModuleFactory newMexicoFactory()
{
    return partyFactory<Contest_NMQP>({
        {QStringLiteral("NM_Counties.txt"), "New Mexico counties\nBernalillo;BER\nLos Alamos;LOS\nSanta Fe;SFE\n"},
        {QStringLiteral("W50_VE13.txt"), "United States\nNM;New Mexico\nTX;Texas\nCanada\nNL,NF;Newfoundland and Labrador\n"},
        {QStringLiteral("W50_VE14.txt"), "United States\nNM;New Mexico\nCanada\nLB;Labrador\nNL,NF;Newfoundland\n"}});
}

using NewMexicoSettings = PartySettings;
// Opens the in-state side, with state and entity credits and the two-county bonus. Leaving it out
// gives an out-of-state station that collects counties alone.
const NewMexicoSettings kInNewMexico{{QStringLiteral("NM-Station"), QStringLiteral("1")}};

// Each entry logs its steps in order, so a credit expected in one row depends on the rows before
// it. Unless a step says otherwise, the QSO is on CW.
std::vector<ModuleCase> newMexicoCases()
{
    // Expected where a QSO brings no new credit, or where its exchange yields no candidate to
    // begin with.
    const QString none;
    const QString ber = QStringLiteral("BER");
    // The first case gives 2 + 1 + 0 + 0 + 2 = 5 points and one multiplier: SSB scores again but
    // BER is taken, and the Canadian's LOS earns points without the county. In the in-state case
    // the points are 2 + 2 + 1 + 2 = 7. The first QSO takes BER, NM and K, the second adds LOS,
    // the third adds NL (sent as NF) and VE, and the last adds DL, which makes 7 multipliers.
    return {
        // Out-of-state station.
        {.name = "out-of-state: a county on CW 2 and on SSB 1 (no dupe); two or four characters nothing; a Canadian's three characters score without a county",
         .steps = {{.q = {.call = "K5ABC", .band = "40m", .rx = "BER", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "BER", .tx = "TX"}},
                   {.q = {.call = "K5DEF", .time = "10:02", .rx = "NM", .tx = "TX"}},
                   {.q = {.call = "K5GHI", .time = "10:03", .rx = "BERN", .tx = "TX"}},
                   {.q = {.call = "VE5AA", .time = "10:04", .rx = "LOS", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = ber},
                             {.row = 1, .p1 = 1, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none},
                             {.row = 3, .p1 = 0, .pm1 = none},
                             {.row = 4, .p1 = 2, .pm1 = none}},
                    .qsoPoints = 5, .multipliers = 1}},
        {.name = "the same exchanges on the band and class: a dupe; a station moved to another county is not",
         .steps = {{.q = {.call = "K5ABC", .rx = "BER", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "BER", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .rx = "SFE", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 2, .m1 = QStringLiteral("SFE")}}}},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K5ABC", .rx = "BER", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .rx = "BER", .tx = "TX"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .mode = "SSB", .rx = "BER", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "30 m: no points, no candidates",
         .steps = {{.q = {.call = "K5ABC", .band = "30m", .rx = "BER", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}}, .multipliers = 0}},
        // In-state station.
        {.name = "in-state: a county credits the county, NM and the entity at once; a later county only itself; DX only its entity",
         .settings = kInNewMexico,
         .steps = {{.q = {.call = "K5ABC", .rx = "BER", .tx = "SFE"}},
                   {.q = {.call = "K5DEF", .time = "10:01", .rx = "LOS", .tx = "SFE"}},
                   {.q = {.call = "VE1AA", .time = "10:02", .mode = "SSB", .rx = "NF", .tx = "SFE"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .mode = "RTTY", .rx = "DL", .tx = "SFE"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = ber, .m2 = QStringLiteral("NM"), .m3 = QStringLiteral("K")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("LOS"), .m2 = none, .m3 = none},
                             {.row = 2, .p1 = 1, .m1 = none, .m2 = QStringLiteral("NL"), .m3 = QStringLiteral("VE")},
                             {.row = 3, .p1 = 2, .m1 = none, .m2 = none, .m3 = QStringLiteral("DL")}},
                    .qsoPoints = 7, .multipliers = 7}},
    };
}

// Scoring QSOs sent from `county`, each with another station in Bernalillo.
void logFrom(ModuleHarness &h, const char *county, int count, int firstMinute)
{
    // A count of 0 logs nothing, which is how the rows with a single sent county are made.
    for (int i = 0; i < count; ++i) {
        C_QsoClass q = h.record({.call = "K5AA", .rx = "BER", .tx = county});
        // The number keeps the calls distinct, so no QSO becomes a dupe: a start of 0 gives K5A0,
        // K5A1 and so on, a start of 100 gives K5A100 onwards. The ranges of two calls on one log
        // should not overlap.
        q.callsign = QStringLiteral("K5A%1").arg(firstMinute + i);
        // The same number shifts the time by whole minutes, so the QSOs are in time order within a
        // run and the second run follows the first.
        q.dateTime = q.dateTime.addSecs(60 * (firstMinute + i));
        h.save(q);
    }
}

} // namespace

TEST_F(NewMexicoQsoParty, CasesHoldOnEveryRoad) { runOnEveryRoad(newMexicoFactory(), newMexicoCases()); }

// The bonus is added after the multiplication and is not raised by the power. For 29 QSOs that
// means 58 x 3 = 174 and then 5,000 more, or 5,174. At power 2 it is 348 + 5,000 = 5,348.
TEST_F(NewMexicoQsoParty, PowerAndCountyBonus)
{
    struct Row {
        const char *name;
        const char *power;
        // Numbers of QSOs sent from SFE and from LOS. 15 and 14 are enough for the bonus, whereas
        // 20 from one county earn none, so the bonus is not a matter of the total alone.
        int first, second;
        QStringList lines;
        // Equals the total in the lines for whole powers. At 1.5 the lines count 174 + 5,000,
        // while the claim counts 58 x 3 x 1.5 = 261 and reaches 5,261.
        qint64 claimed;
    };
    // Points 2 a QSO; the multipliers are BER, NM and K: 3.
    const Row rows[] = {
        {"15 and 14 QSOs from two counties", "1.0", 15, 14,
         {"58 points x 3 multi x 1 power + 5000 bonus", "= 5,174 total points"}, 5174},
        {"power 2: the claim equals the line", "2.0", 15, 14,
         {"58 points x 3 multi x 2 power + 5000 bonus", "= 5,348 total points"}, 5348},
        {"power 1.5: the line takes 1, the claim 1.5", "1.5", 15, 14,
         {"58 points x 3 multi x 1 power + 5000 bonus", "= 5,174 total points"}, 5261},
        {"power 7 counts 1", "7", 5, 0, {"10 points x 3 multi x 1 power + 0 bonus", "= 30 total points"}, 30},
        {"power 0.5 counts 1", "0.5", 5, 0, {"10 points x 3 multi x 1 power + 0 bonus", "= 30 total points"}, 30},
        {"one county of 20 QSOs: no bonus", "5.0", 20, 0,
         {"40 points x 3 multi x 5 power + 0 bonus", "= 600 total points"}, 600},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A log of its own for each row, since leftover QSOs would change both the points and the
        // count per county.
        ModuleHarness h(newMexicoFactory(), {{QStringLiteral("NM-Station"), QStringLiteral("1")},
                                             {QStringLiteral("Power_Multi"), QString::fromLatin1(r.power)}});
        // All stations contacted send BER, so the multipliers stay at BER, NM and K whatever the
        // number of QSOs.
        logFrom(h, "SFE", r.first, 0);
        logFrom(h, "LOS", r.second, 100);
        EXPECT_EQ(h.module().getScroreLines(), r.lines);
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
    }
    // German grouping in the total.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ModuleHarness german(newMexicoFactory(), kInNewMexico);
    logFrom(german, "SFE", 15, 0);
    logFrom(german, "LOS", 14, 100);
    EXPECT_EQ(german.module().getScroreLines(),
              QStringList({"58 points x 3 multi x 1 power + 5000 bonus", "= 5.174 total points"}));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // An out-of-state station earns no bonus.
    ModuleHarness out(newMexicoFactory());
    // Two different sent exchanges with 15 QSOs each would satisfy the bonus in-state. Here 30 x 2
    // = 60 points, BER is the sole multiplier and the bonus stays 0.
    logFrom(out, "TX", 15, 0);
    logFrom(out, "OK", 15, 100);
    EXPECT_EQ(out.module().getScroreLines().value(0), QStringLiteral("60 points x 1 multi x 1 power + 0 bonus"));
}

TEST_F(NewMexicoQsoParty, BannersSuggestionsHelpAndExchangeCheck)
{
    const Banner w5{QStringLiteral("*** QSOs to W5 only ***"), Colour::Red};
    const Banner newCounty{QStringLiteral("*** New County ***"), Colour::Green};
    const Banner newState{QStringLiteral("*** New State ***"), Colour::Green};
    ModuleHarness out(newMexicoFactory());
    Contests &m = out.module();
    // The banner turns the station away both during typing and on the finished call, yet the case
    // table still gives points to a Canadian who sends three characters.
    C_QsoClass canada = out.record({.call = "VE5AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(canada), w5);
    EXPECT_EQ(m.checkForCallsign(canada), BannerReply(w5));
    // Nothing is saved in this log, so any listed county counts as new.
    C_QsoClass county = out.record({.call = "K5ABC", .rx = "BER"});
    EXPECT_EQ(m.checkAfterNumRx(county), BannerReply(newCounty));
    // No entity found: the county banner, but no candidate.
    C_QsoClass unknown = out.record({.call = "K5ABC", .rx = "LOS"});
    // Clearing the entity separates the two paths: the banner goes by the exchange text, while
    // makePossMultiInfos() needs an entity before it proposes a county.
    unknown.adif = 0;
    EXPECT_EQ(m.checkAfterNumRx(unknown), BannerReply(newCounty));
    m.makePossMultiInfos(unknown);
    EXPECT_EQ(unknown.pm1, QString());
    EXPECT_TRUE(m.showAlertAfterStart().has_value());

    ModuleHarness in(newMexicoFactory(), kInNewMexico);
    Contests &mi = in.module();
    // An in-state station may work DX, and the suggested exchange is the entity's own prefix, even
    // though the call was never logged.
    C_QsoClass dl = in.record({.call = "DL1AA", .rx = "DL"});
    EXPECT_EQ(mi.checkForDxccWhileTyping(dl), Banner());
    EXPECT_EQ(mi.getSuggestedRxNumber(dl), QStringLiteral("DL"));
    // Saved under NL so that the NF below meets a credit already taken. Both codes belong to one
    // list entry, and no banner appears.
    in.save(in.record({.call = "VE1AA", .rx = "NL", .tx = "SFE"}));
    C_QsoClass older = in.record({.call = "VE1BB", .rx = "NF"});
    EXPECT_EQ(mi.checkAfterNumRx(older), BannerReply(Banner()));
    // The saved VE1AA brought no US state, so TX is still open.
    C_QsoClass texas = in.record({.call = "K5DEF", .rx = "TX"});
    EXPECT_EQ(mi.checkAfterNumRx(texas), BannerReply(newState));
    // The help shows fourteen Canadian areas, while Labrador is no valid exchange.
    EXPECT_EQ(mi.help_AllMultis_1(),
              QStringLiteral("\nNew Mexico counties\nBER  Bernalillo\nLOS  Los Alamos\nSFE  Santa Fe\n\n\n"
                             "\nUnited States\nNM  New Mexico\n\nCanada\nLB  Labrador\nNL,NF  Newfoundland\n"));
    // LB appears in the help just checked, but the list behind the exchange check does not know it
    // as a code.
    C_QsoClass labrador = in.record({.call = "VE1CC", .rx = "LB"});
    EXPECT_FALSE(mi.m1IsValidForQso(labrador));
    // In-state a DX station may send its prefix, which stands in neither the county nor the state
    // list.
    C_QsoClass anyDx = in.record({.call = "DL1AA", .rx = "DL"});
    EXPECT_TRUE(mi.m1IsValidForQso(anyDx));
    C_QsoClass listed = out.record({.call = "K5ABC", .rx = "SFE"});
    EXPECT_TRUE(m.m1IsValidForQso(listed));
    // The county's full name is in the list file, but the check compares codes, so SFE passes and
    // the name does not.
    C_QsoClass name = out.record({.call = "K5ABC", .rx = "Santa Fe"});
    EXPECT_FALSE(m.m1IsValidForQso(name));
}

TEST_F(NewMexicoQsoParty, StatisticsAndCabrillo)
{
    ModuleHarness in(newMexicoFactory(), kInNewMexico);
    auto &module = static_cast<RuleDrivenModule &>(in.module());
    in.save(in.record({.call = "K5ABC", .rx = "BER", .tx = "SFE"}));
    // FT8 with a DX station: it brings no county and no state, but a second entity beside K.
    in.save(in.record({.call = "DL1AA", .time = "10:01", .mode = "FT8", .rx = "DL", .tx = "SFE"}));
    const StatTable t = partyStatistics(in);
    // Guards the access to row 12, the last one, which counts entities. Its value of 2 stands for
    // K and DL.
    ASSERT_EQ(t.size(), 13);
    EXPECT_EQ(t.at(12).value(0).toString(), QStringLiteral("DXCCs:"));
    EXPECT_EQ(t.at(12).value(1).toString(), QStringLiteral("2"));
    // The third multiplier is the entity, which is in use on the in-state side.
    EXPECT_TRUE(module.capabilities().supportsMulti[2]);

    ModuleHarness out(newMexicoFactory());
    struct Row {
        const char *mode;
        const char *sent;
        const char *received;
        const char *line;
    };
    // FT8 is written as RY, and its dB reports of -12 and +05 both become 599. The SSB reports
    // stay as given, and their two digits are padded to three places so that the exchange keeps
    // its column.
    const Row rows[] = {
        {"CW", "599", "599", "QSO:  7025 CW 2026-02-21 1405 W5ABC         599 TX     K5XYZ         599 BER\r\n"},
        {"FT8", "-12", "+05", "QSO:  7025 RY 2026-02-21 1405 W5ABC         599 TX     K5XYZ         599 BER\r\n"},
        {"SSB", "59", "57", "QSO:  7025 PH 2026-02-21 1405 W5ABC         59  TX     K5XYZ         57  BER\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        C_QsoClass q = out.record({.call = "K5XYZ", .band = "40m", .time = "2026-02-21 14:05", .mode = r.mode,
                                   .rx = "BER", .tx = "TX"});
        // Frequency and reports are set after record(), because the rows need reports of their
        // own.
        q.qrg = 7025;
        q.rstTx = QString::fromLatin1(r.sent);
        q.rstRx = QString::fromLatin1(r.received);
        // The QSO is never saved, so the sent exchange and the multiplier candidates are filled in
        // by hand before the line is made.
        out.module().makeNumTxInfos(q);
        out.module().makePossMultiInfos(q);
        EXPECT_EQ(out.module().makeCabrilloFromQsos({q}, QStringLiteral("W5ABC")), QString::fromLatin1(r.line));
    }
    // The Cabrillo name, the internal name and the autosave name spell the contest in three
    // different ways, so none of them can be built from another by swapping a separator.
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"NM-QSO-PARTY"}));
    EXPECT_EQ(out.module().contestName(), QStringLiteral("NM_QP"));
    EXPECT_EQ(out.module().logTableAutoSaveName(), QStringLiteral("LogTable_NMQP_Autosave"));
}
