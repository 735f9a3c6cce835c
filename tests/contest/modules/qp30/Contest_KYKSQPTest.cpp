// Kentucky and Kansas QSO Parties: three mode classes with classless QSOs
// that score nothing yet still count their county, bonus stations (on
// every scoring QSO in Kentucky, once per station in Kansas on its earliest
// scoring QSO, handed over on every road), the Kentucky power multiplier,
// banners, the exchange check, statistics and the Cabrillo line. Values worked out by hand from the rules, with small
// synthetic lists.
#include "contest/modules/qp30/Contest_KSQP.h"
#include "contest/modules/qp30/Contest_KYQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// Holds the Kentucky and Kansas modules against hand-made logs, with the two kept side by side
// because they treat bonus stations differently. The case tables cover saving, editing, deleting,
// importing and recounting; the remaining tests read claimed score, banners, exchange checks,
// statistics and export from a harness. Factories supply the lists and the settings select the
// side, the bonus stations and the power factor.
class KentuckyKansasQsoParty : public QsoPartyTest {};

// The state list has another file name here than in the Kansas factory. The lists are looked up by
// name, so the two must not be swapped.
ModuleFactory kentuckyFactory()
{
    return partyFactory<Contest_KYQP>({
        {QStringLiteral("KY_Counties.txt"), "Kentucky counties\nADA;Adair\nBOO;Boone\nFAY;Fayette\n"},
        {QStringLiteral("W51_VE13_2.txt"), "United States\nKY;Kentucky\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
}

// KS stands in the state list on purpose: the exchange check must refuse it even though it is
// listed.
ModuleFactory kansasFactory()
{
    return partyFactory<Contest_KSQP>({
        {QStringLiteral("KS_Counties.txt"), "Kansas counties\nALL;Allen\nBOU;Bourbon\nSED;Sedgwick\n"},
        {QStringLiteral("W50_VE13.txt"), "United States\nKS;Kansas\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
}

// Without this pair the Kentucky module acts as an out-of-state station; the same holds for the
// Kansas pair below.
const PartySettings kInKentucky{{QStringLiteral("KY-Station"), QStringLiteral("1")}};
const PartySettings kInKansas{{QStringLiteral("KS-Station"), QStringLiteral("1")}};
// Blanks and lower case are deliberate. The cases log K4BON, K0BON and W4BON and expect the bonus,
// so the module has to trim and upper-case each piece before comparing. One list serves both
// contests.
const std::pair<QString, QString> kBonus{QStringLiteral("BonusStation"), QStringLiteral(" w4bon , k0bon,k4bon")};

// Kentucky pays 100 on every scoring QSO with a bonus station, so whether a QSO earns it depends
// on that QSO alone: it must be on a contest band, in a mode class, no dupe and with a long enough
// exchange. Bonus points are kept out of the expected QSO points, as in the first case, where 2 +
// 2 + 1 + 0 makes 5 beside three bonuses.
std::vector<ModuleCase> kentuckyCases()
{
    // Expected where a QSO must bring no multiplier, for instance when an earlier QSO already
    // holds the county.
    const QString none;
    const QString ada = QStringLiteral("ADA");
    // In the second case only rows 2 and 4 score, 2 + 1 = 3 points, and both earn the bonus. In
    // the classless case the first PSK QSO takes ADA at 0 points, so the RTTY QSO scores 2 but
    // finds the county gone. In state the sum is 2 + 2 + 1 + 2 = 7 with ADA, KY, XYZ and QC; XYZ
    // counts as a county although no list has it, and KY is credited only once.
    return {
        {.name = "a bonus station on three bands earns 100 three times; its dupe earns nothing",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K4BON", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4BON", .band = "40m", .time = "10:01", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4BON", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4BON", .time = "10:03", .rx = "ADA", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .p2 = 100}, {.row = 1, .p1 = 2, .p2 = 100},
                             {.row = 2, .p1 = 1, .p2 = 100}, {.row = 3, .p1 = 0, .p2 = 0, .dupe = true}},
                    .qsoPoints = 5, .multipliers = 1}},
        {.name = "no bonus on 30 m, in PSK or as a dupe; every scoring QSO earns it",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K4BON", .band = "30m", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4BON", .time = "10:01", .mode = "PSK", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4BON", .time = "10:02", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4BON", .time = "10:03", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4BON", .band = "40m", .time = "10:04", .mode = "SSB", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "W4BON", .time = "10:05", .rx = "AD", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0}, {.row = 1, .p1 = 0, .p2 = 0, .dupe = false},
                             {.row = 2, .p1 = 2, .p2 = 100}, {.row = 3, .p1 = 0, .p2 = 0, .dupe = true},
                             {.row = 4, .p1 = 1, .p2 = 100}, {.row = 5, .p1 = 0, .p2 = 0}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "deleting the first of a bonus station's group lets the dupe earn points and bonus",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K4BON", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4BON", .time = "10:01", .rx = "ADA", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .p2 = 100, .dupe = false, .m1 = ada}}}},
        {.name = "editing a bonus station's QSO to another call takes the bonus away",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K4BON", .rx = "ADA", .tx = "TX"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.callsign = QStringLiteral("K4XYZ"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .p2 = 0}}}},
        // The mend of the recount that kept the bonus on dupes.
        {.name = "an import of three QSOs with one bonus station on one band pays 100, not 300",
         .settings = {kBonus},
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K4BON", .rx = "ADA", .tx = "TX"},
                             {.call = "K4BON", .time = "10:01", .rx = "ADA", .tx = "TX"},
                             {.call = "K4BON", .time = "10:02", .rx = "ADA", .tx = "TX"}}}},
         .expect = {.rows = {{.row = 0, .p2 = 100}, {.row = 1, .p1 = 0, .p2 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .p2 = 0, .dupe = true}},
                    .qsoPoints = 2},
         .decision = "QP-DUPE-NO-BONUS"},
        {.name = "a classless QSO scores nothing and is never a dupe, yet its county is credited",
         .steps = {{.q = {.call = "K4ABC", .mode = "PSK", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .mode = "PSK", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .time = "10:02", .mode = "RTTY", .rx = "ADA", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = ada}, {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 2, .dupe = false, .m1 = none}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "CW, RTTY and phone are three classes; SSB and FM one",
         .steps = {{.q = {.call = "K4ABC", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .mode = "RTTY", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .time = "10:02", .mode = "SSB", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .time = "10:03", .mode = "FM", .rx = "ADA", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 1, .dupe = false},
                             {.row = 3, .p1 = 0, .dupe = true}}}},
        {.name = "with CW, CW and SSB the second CW QSO is a dupe, also after a recount",
         .steps = {{.q = {.call = "K4ABC", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .rx = "ADA", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .time = "10:02", .mode = "SSB", .rx = "ADA", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1, .dupe = false}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "out of state: a non-US call with three characters scores; two characters score nothing",
         .steps = {{.q = {.call = "VE3AA", .rx = "ADA", .tx = "ON"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .rx = "AD", .tx = "ON"}},
                   {.q = {.call = "K4DEF", .band = "30m", .time = "10:02", .rx = "BOO", .tx = "ON"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none}, {.row = 1, .p1 = 0, .pm1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 2, .multipliers = 0}},
        {.name = "in state: any three characters from W/VE are a county and \"KY\"; DX has no candidate",
         .settings = kInKentucky,
         .steps = {{.q = {.call = "K4ABC", .rx = "ADA", .tx = "FAY"}},
                   {.q = {.call = "VE2AA", .time = "10:01", .rx = "XYZ", .tx = "FAY"}},
                   {.q = {.call = "K5AAA", .time = "10:02", .mode = "SSB", .rx = "PQ", .tx = "FAY"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "DX", .tx = "FAY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = ada, .m2 = QStringLiteral("KY")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("XYZ"), .m2 = none},
                             {.row = 2, .p1 = 1, .m2 = QStringLiteral("QC")},
                             {.row = 3, .p1 = 2, .m1 = none, .m2 = none}},
                    .qsoPoints = 7, .multipliers = 4}},
    };
}

// In Kansas CW and RTTY class QSOs and phone differ from Kentucky in value: the cases expect 3 for
// CW and 2 for phone. The bonus belongs to the station, not to the QSO, so saving, editing or
// deleting one row can change the bonus of another, and the cases check the other rows too.
std::vector<ModuleCase> kansasCases()
{
    const QString none;
    // Allen county's code, not a wildcard for all counties.
    const QString all = QStringLiteral("ALL");
    // The holder is the earliest scoring QSO by time, not by row: in the import, row 1 is the
    // oldest and takes the 100. In the case edited off the bands, row 0 goes to 30 m and the bonus
    // passes to row 2, since row 1 is on 30 m as well. Moving row 1 to 15 m makes it score, and as
    // 10:01 is before 10:02 it takes the bonus from row 2. In state, 3 + 2 + 3 + 3 = 11 points
    // meet ALL, KS, TX and DX.
    return {
        {.name = "a bonus station on three bands: 100 once, on the first logged",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K0BON", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "40m", .time = "10:01", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "ALL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .p2 = 100}, {.row = 1, .p1 = 3, .p2 = 0}, {.row = 2, .p1 = 2, .p2 = 0}},
                    .qsoPoints = 8, .multipliers = 1}},
        // The hand-over also runs after the recounts of a bulk import.
        {.name = "an import of a bonus station on three bands pays 100 once",
         .settings = {kBonus},
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K0BON", .band = "40m", .time = "10:01", .rx = "ALL", .tx = "TX"},
                             {.call = "K0BON", .rx = "ALL", .tx = "TX"},
                             {.call = "K0BON", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "ALL", .tx = "TX"}}}},
         .expect = {.rows = {{.row = 0, .p2 = 0}, {.row = 1, .p2 = 100}, {.row = 2, .p2 = 0}}},
         .decision = "QP-BONUS-ONCE-PER-STATION"},
        {.name = "deleting the holder hands the bonus to the earliest remaining QSO",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K0BON", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "40m", .time = "10:01", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "80m", .time = "10:02", .rx = "ALL", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p2 = 100}, {.row = 1, .p2 = 0}}}},
        {.name = "editing the holder's call hands the bonus over and pays the new call",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K0BON", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "40m", .time = "10:01", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "W4BON", .band = "40m", .time = "10:02", .rx = "ALL", .tx = "TX"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.callsign = QStringLiteral("W4BON"); }}},
         .expect = {.rows = {{.row = 0, .p2 = 100}, {.row = 1, .p2 = 100}, {.row = 2, .p2 = 0}}}},
        {.name = "editing a later QSO to an earlier time moves the bonus to it",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K0BON", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "40m", .time = "10:01", .rx = "ALL", .tx = "TX"}},
                   {.road = Road::Edit, .row = 1,
                    .change = [](C_QsoClass &q) { q.dateTime = q.dateTime.addSecs(-3600); }}},
         .expect = {.rows = {{.row = 0, .p2 = 0}, {.row = 1, .p2 = 100}}}},
        // Only a QSO the save rule rates earns the bonus: 30 m is off the
        // bands, PSK is in no mode class, a dupe scores nothing, and two
        // characters from outside Kansas score nothing.
        {.name = "the bonus skips a QSO on 30 m, in PSK, a dupe and a two-character exchange",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K0BON", .band = "30m", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .time = "10:01", .mode = "PSK", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .time = "10:02", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .time = "10:03", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "40m", .time = "10:04", .mode = "SSB", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "W4BON", .time = "10:05", .rx = "AL", .tx = "TX"}},
                   {.q = {.call = "W4BON", .band = "40m", .time = "10:06", .rx = "ALL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0}, {.row = 1, .p1 = 0, .p2 = 0, .dupe = false},
                             {.row = 2, .p1 = 3, .p2 = 100}, {.row = 3, .p1 = 0, .p2 = 0, .dupe = true},
                             {.row = 4, .p1 = 2, .p2 = 0}, {.row = 5, .p1 = 0, .p2 = 0},
                             {.row = 6, .p1 = 3, .p2 = 100}},
                    .qsoPoints = 8, .multipliers = 1}},
        {.name = "a holder edited off the bands hands the bonus to the next scoring QSO, and back",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K0BON", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "30m", .time = "10:01", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "40m", .time = "10:02", .rx = "ALL", .tx = "TX"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("30m"); }},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.band = QStringLiteral("15m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .p2 = 0}, {.row = 1, .p1 = 3, .p2 = 100},
                             {.row = 2, .p1 = 3, .p2 = 0}}}},
        {.name = "deleting the holder lets its dupe take the bonus",
         .settings = {kBonus},
         .steps = {{.q = {.call = "K0BON", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .time = "10:01", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0BON", .band = "40m", .time = "10:02", .rx = "ALL", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .p2 = 100, .dupe = false}, {.row = 1, .p1 = 3, .p2 = 0}}}},
        {.name = "a classless QSO scores nothing and is never a dupe, yet its county is credited",
         .steps = {{.q = {.call = "K0ABC", .mode = "FT8", .rx = "ALL", .tx = "TX"}},
                   {.q = {.call = "K0ABC", .time = "10:01", .mode = "FT8", .rx = "ALL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = all}, {.row = 1, .p1 = 0, .dupe = false}},
                    .multipliers = 1}},
        {.name = "without bonus stations nobody earns a bonus",
         .settings = {{QStringLiteral("BonusStation"), QStringLiteral("K")}},
         .steps = {{.q = {.call = "K0BON", .rx = "ALL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .p2 = 0}}}},
        {.name = "in state: a county with \"KS\", a state, and \"DX\" once for the whole log",
         .settings = kInKansas,
         .steps = {{.q = {.call = "K0ABC", .rx = "ALL", .tx = "SED"}},
                   {.q = {.call = "K5AAA", .time = "10:01", .mode = "SSB", .rx = "TX", .tx = "SED"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "DX", .tx = "SED"}},
                   {.q = {.call = "G4AAA", .band = "40m", .time = "10:03", .rx = "DX", .tx = "SED"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = all, .m2 = QStringLiteral("KS")},
                             {.row = 1, .p1 = 2, .m2 = QStringLiteral("TX")},
                             {.row = 2, .p1 = 3, .m2 = QStringLiteral("DX")},
                             {.row = 3, .p1 = 3, .m2 = none}},
                    .qsoPoints = 11, .multipliers = 4}},
    };
}

} // namespace

// Cases and factory must belong to the same contest, because the same log scores differently in
// Kentucky and Kansas.
TEST_F(KentuckyKansasQsoParty, KentuckyCasesHoldOnEveryRoad) { runOnEveryRoad(kentuckyFactory(), kentuckyCases()); }

TEST_F(KentuckyKansasQsoParty, KansasCasesHoldOnEveryRoad) { runOnEveryRoad(kansasFactory(), kansasCases()); }

// Covers how the two text settings are read. Only the settings change from row to row while the
// log stays the same, so a difference in the result comes from them.
TEST_F(KentuckyKansasQsoParty, BonusStationsAndPowerFromTheSettings)
{
    // The claim and the displayed lines are separate expectations because they can differ for a
    // fractional power factor.
    struct Row {
        const char *name;
        const char *bonus;
        const char *power;
        qint64 claimed;
        QStringList lines;
    };
    // Three QSOs of 2 points, one county, one of them with the bonus station.
    const Row rows[] = {
        {"2.5: whole in the lines, as read in the claim", "w4bon", "2.5", 115,
         {"(6 points x 1 multi x 2 power) + 100 bonus", "= 112 total points"}},
        {"3 stays", "W4BON", "3", 118, {"(6 points x 1 multi x 3 power) + 100 bonus", "= 118 total points"}},
        {"3.5 falls back to 1", "W4BON", "3.5", 106, {"(6 points x 1 multi x 1 power) + 100 bonus", "= 106 total points"}},
        {"0.5 falls back to 1", "W4BON", "0.5", 106, {"(6 points x 1 multi x 1 power) + 100 bonus", "= 106 total points"}},
        {"not a number", "W4BON", "high", 106, {"(6 points x 1 multi x 1 power) + 100 bonus", "= 106 total points"}},
        {"blanks, lower case and an empty piece", " k4aaa,, w4 bon ", "1", 206,
         {"(6 points x 1 multi x 1 power) + 200 bonus", "= 206 total points"}},
        {"one character: no bonus station", "W", "1", 6, {"(6 points x 1 multi x 1 power) + 0 bonus", "= 6 total points"}},
        {"no row: no bonus station", "", "1", 6, {"(6 points x 1 multi x 1 power) + 0 bonus", "= 6 total points"}},
    };
    for (const Row &r : rows) {
        // The row name labels a failure, since several rows expect the same score.
        SCOPED_TRACE(r.name);
        PartySettings s{{QStringLiteral("Power_Multi"), QString::fromLatin1(r.power)}};
        // An empty text means that the setting is left out altogether, not that it is stored
        // empty. That is the last row's case.
        if (*r.bonus)
            s.push_back({QStringLiteral("BonusStation"), QString::fromLatin1(r.bonus)});
        // The settings go in with the constructor, so every row needs a new harness, which also
        // starts with an empty log.
        ModuleHarness h(kentuckyFactory(), s);
        // Three different calls on one band and mode avoid dupes, and the shared county keeps the
        // multiplier at 1. That leaves 3 x 2 = 6 points for all rows of the table.
        h.save(h.record({.call = "K4AAA", .rx = "ADA", .tx = "TX"}));
        h.save(h.record({.call = "W4BON", .time = "10:01", .rx = "ADA", .tx = "TX"}));
        h.save(h.record({.call = "K4CCC", .time = "10:02", .rx = "ADA", .tx = "TX"}));
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
        EXPECT_EQ(h.module().getScroreLines(), r.lines);
    }

    // Kansas counterpart without a power factor in its lines. Three CW QSOs give 9 points, ALL and
    // BOU are two counties, and K0BON pays its 100 once although it is logged on two bands.
    ModuleHarness ks(kansasFactory(), {kBonus});
    ks.save(ks.record({.call = "K0AAA", .rx = "ALL", .tx = "TX"}));
    ks.save(ks.record({.call = "K0BON", .time = "10:01", .rx = "BOU", .tx = "TX"}));
    ks.save(ks.record({.call = "K0BON", .band = "40m", .time = "10:02", .rx = "BOU", .tx = "TX"}));
    // The bonus is added after the multiplication: 9 x 2 + 100 = 118, not (9 + 100) x 2.
    EXPECT_EQ(ks.module().getClaimedScore(), 9 * 2 + 100);
    EXPECT_EQ(ks.module().getScroreLines(), QStringList({"(9 points x 2 multi) + 100 bonus", "= 118 total points"}));
}

// The records checked here are built but not saved, apart from the first K4ABC, so that one CW QSO
// is all the log the Kentucky banners can refer to.
TEST_F(KentuckyKansasQsoParty, BannersAndExchangeCheck)
{
    // Expected banners are named once because text and colour must both match: red for a QSO that
    // is refused or worthless, green for one still needed.
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const Banner needed{QStringLiteral("*** Needed station ***"), Colour::Green};
    const Banner modeRefused{QStringLiteral("*** Mode is not allowed ***"), Colour::Red};
    const Banner w4{QStringLiteral("*** QSOs to W4 only ***"), Colour::Red};
    const Banner w0{QStringLiteral("*** QSOs to W0 only ***"), Colour::Red};
    ModuleHarness ky(kentuckyFactory());
    Contests &m = ky.module();
    // This QSO makes the later CW record of K4ABC a dupe and leaves its RTTY record needed.
    ky.save(ky.record({.call = "K4ABC", .rx = "ADA", .tx = "TX"}));
    C_QsoClass ve = ky.record({.call = "VE3AA"});
    // The wrong-area banner has to come while typing and again from the check of the complete
    // call.
    EXPECT_EQ(m.checkForDxccWhileTyping(ve), w4);
    EXPECT_EQ(m.checkForCallsign(ve), BannerReply(w4));
    // PSK is in no mode class. The station is new, yet the mode banner is shown and not the green
    // one.
    C_QsoClass psk = ky.record({.call = "K4XYZ", .mode = "PSK", .tx = "TX"});
    EXPECT_EQ(m.checkForCallsign(psk), BannerReply(modeRefused));
    // The dupe is reported at the call, with no received exchange given in the record.
    C_QsoClass again = ky.record({.call = "K4ABC", .tx = "TX"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(dupe));
    // RTTY is a class of its own, so the saved CW QSO does not make this one a dupe.
    C_QsoClass rtty = ky.record({.call = "K4ABC", .mode = "RTTY", .tx = "TX"});
    EXPECT_EQ(m.checkForCallsign(rtty), BannerReply(needed));
    // BOO is listed and not yet credited, as the log holds only ADA.
    C_QsoClass fresh = ky.record({.call = "K4DEF", .rx = "BOO"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), BannerReply(Banner({QStringLiteral("*** New County ***"), Colour::Green})));
    // Two characters are no county for an out-of-state station, hence an empty banner instead of
    // an error.
    C_QsoClass two = ky.record({.call = "K4DEF", .rx = "AD"});
    EXPECT_EQ(m.checkAfterNumRx(two), BannerReply(Banner()));
    ModuleHarness ks(kansasFactory());
    C_QsoClass dl = ks.record({.call = "DL1AA"});
    EXPECT_EQ(ks.module().checkForDxccWhileTyping(dl), w0);
    // The side matters here: the out-of-state harness above answers a German call with the W0
    // banner, the in-state one may work it.
    ModuleHarness ksIn(kansasFactory(), kInKansas);
    C_QsoClass dlIn = ksIn.record({.call = "DL1AA", .rx = "DX"});
    // "DX" becomes a candidate, yet no banner names it.
    EXPECT_EQ(ksIn.module().checkAfterNumRx(dlIn), BannerReply(Banner()));

    // Each row holds a name, whether the station is in state, the record and whether its exchange
    // is accepted. The check is stricter than the scoring: XYZ is refused here, while the cases
    // above score it and even credit it as a county. PQ passes as a second code of QC, and a DX
    // station must send DX, not its country.
    expectExchangeChecks(kentuckyFactory(), kInKentucky,
                         {{"one character", false, {.call = "K4ABC", .rx = "A"}, false},
                          {"DX", false, {.call = "DL1AA", .rx = "DX"}, true},
                          {"a listed county", false, {.call = "K4ABC", .rx = "ADA"}, true},
                          {"an unlisted county", false, {.call = "K4ABC", .rx = "XYZ"}, false},
                          {"out of state: a state", false, {.call = "K4ABC", .rx = "TX"}, false},
                          {"in state: an older province code", true, {.call = "VE2AA", .rx = "PQ"}, true},
                          {"in state: DX station sending its country", true, {.call = "DL1AA", .rx = "DL"}, false},
                          {"in state: five characters", true, {.call = "K4ABC", .rx = "ADAIR"}, false}});
    // KS is refused on both sides. In state it would otherwise pass through the state list, where
    // it has an entry; a Kansas station has to send its county.
    expectExchangeChecks(kansasFactory(), kInKansas,
                         {{"\"KS\" out of state", false, {.call = "K0ABC", .rx = "KS"}, false},
                          {"\"KS\" in state, although listed", true, {.call = "K0ABC", .rx = "KS"}, false},
                          {"DX in state", true, {.call = "DL1AA", .rx = "DX"}, true},
                          {"a county in state", true, {.call = "K0ABC", .rx = "SED"}, true}});
}

// Uses the in-state Kentucky log for the statistics and an out-of-state Kansas module for the
// export, so both contests are touched with one log to add up.
TEST_F(KentuckyKansasQsoParty, StatisticsAndCabrillo)
{
    ModuleHarness in(kentuckyFactory(), kInKentucky);
    // The five QSOs are one per column plus one outside them: CW, its dupe, RTTY, PSK and FM.
    in.save(in.record({.call = "K4ABC", .rx = "ADA", .tx = "FAY"}));
    in.save(in.record({.call = "K4ABC", .time = "10:01", .rx = "ADA", .tx = "FAY"}));
    in.save(in.record({.call = "K4DEF", .time = "10:02", .mode = "RTTY", .rx = "BOO", .tx = "FAY"}));
    in.save(in.record({.call = "K4GHI", .time = "10:03", .mode = "PSK", .rx = "TX", .tx = "FAY"}));
    in.save(in.record({.call = "K4JKL", .time = "10:04", .mode = "FM", .rx = "TX", .tx = "FAY"}));
    const StatTable t = partyStatistics(in);
    // The columns after the label are CW, RTTY, phone, dupes and their total. The total is 4
    // although five QSOs are logged, because the PSK QSO belongs to no class and is left out.
    EXPECT_EQ(statRowTexts(t, 3), QStringList({"20m:", "1", "1", "1", "1", "4"}));
    // Equal to the 20 m row since no other band was used.
    EXPECT_EQ(statRowTexts(t, 9), QStringList({"Sum:", "1", "1", "1", "1", "4"}));
    // ADA and BOO; the dupe adds no second ADA.
    EXPECT_EQ(statRowTexts(t, 10), QStringList({"Counties:", "2", "", "", "", ""}));
    // KY comes with the first county and TX from the PSK QSO, which credits its state even though
    // no band column counts it.
    EXPECT_EQ(statRowTexts(t, 11), QStringList({"States:", "2", "", "", "", ""}));

    ModuleHarness out(kansasFactory());
    // An empty log still yields the full layout, and in Kansas it begins with 80 m.
    EXPECT_EQ(statRowTexts(partyStatistics(out), 0).first(), QStringLiteral("80m:"));
    // Only the mode changes between rows, so a difference between two lines can only lie in the
    // mode column.
    struct Row {
        const char *mode;
        const char *line;
    };
    // SSB and FM both become PH and RTTY becomes RY. FT8 scores nothing in Kansas, yet it is still
    // exported, as DG. The line ends right after the received exchange.
    const Row rows[] = {
        {"CW", "QSO:  7025 CW 2026-05-02 0905 W0ABC         599 SED    K0XYZ         599 ALL\r\n"},
        {"SSB", "QSO:  7025 PH 2026-05-02 0905 W0ABC         599 SED    K0XYZ         599 ALL\r\n"},
        {"FM", "QSO:  7025 PH 2026-05-02 0905 W0ABC         599 SED    K0XYZ         599 ALL\r\n"},
        {"RTTY", "QSO:  7025 RY 2026-05-02 0905 W0ABC         599 SED    K0XYZ         599 ALL\r\n"},
        {"FT8", "QSO:  7025 DG 2026-05-02 0905 W0ABC         599 SED    K0XYZ         599 ALL\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        // The helper takes the frequency in kHz and the own call beside the record; 7025.4 must
        // appear as 7025.
        EXPECT_EQ(partyCabrilloLine(out, {.call = "K0XYZ", .band = "40m", .time = "2026-05-02 09:05", .mode = r.mode,
                                          .rx = "ALL", .tx = "SED"},
                                    7025.4, QStringLiteral("W0ABC")),
                  QString::fromLatin1(r.line));
    }
    // The Cabrillo name is read from the Kansas module and the ADIF name below from the Kentucky
    // one, so the two lines do not describe the same contest.
    EXPECT_EQ(out.module().cab_Contest(), QStringList({"KSQP"}));
    EXPECT_EQ(in.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("KY-QSO-PARTY"));
}
