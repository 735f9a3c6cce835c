// Tennessee and Wisconsin QSO Parties: per-band credits and the flat 3
// points of Tennessee with its bonus stations and rover bonus, Wisconsin's
// two mode groups, power multiplier and sent-county bonus (shown in state,
// always claimed), banners, the exchange check, statistics and the Cabrillo
// lines. Values worked out by hand from the rules, with small synthetic lists.
#include "contest/modules/qp30/Contest_TNQP.h"
#include "contest/modules/qp30/Contest_WI_QP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// Adds nothing to QsoPartyTest but a suite name for the tests below. GoogleTest builds a new
// fixture object for each test, so no test here may count on data saved by another.
class TennesseeWisconsinQsoParty : public QsoPartyTest {};

// Gives the Tennessee module its lists as text, so each expected value can be worked out from
// these few entries. Lines without a semicolon are headings, the others are code and name.
// "QC,PQ;Quebec" gives one province two codes, and the first is the one credited: a received PQ
// counts as QC.
ModuleFactory tennesseeFactory()
{
    // TN has to stand among the states, because an in-state case receives it and expects a state
    // credit. A county added or renamed here may change the banner and exchange checks further
    // down as well as the cases.
    return partyFactory<Contest_TNQP>({
        {QStringLiteral("TN_Counties.txt"), "Tennessee counties\nDAVI;Davidson\nKNOX;Knox\nSHEL;Shelby\n"},
        {QStringLiteral("W50_VE13.txt"), "United States\nTN;Tennessee\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
}

// Same list form as for Tennessee. The three counties also serve as the sent counties of the bonus
// test. ZZ must stay out of the state list, because an in-state case relies on it scoring a point
// without a credit.
ModuleFactory wisconsinFactory()
{
    return partyFactory<Contest_WI_QP>({
        {QStringLiteral("WI_Counties.txt"), "Wisconsin counties\nDAN;Dane\nMIL;Milwaukee\nWAU;Waukesha\n"},
        {QStringLiteral("W50_VE13.txt"), "United States\nWI;Wisconsin\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
}

// Keep this to one pair: the score test appends only its front() to other settings, so a second
// pair would be left out there.
const PartySettings kInTennessee{{QStringLiteral("TN-Station"), QStringLiteral("1")}};
// The same one-pair rule holds here, since the Wisconsin score test also copies only front().
const PartySettings kInWisconsin{{QStringLiteral("WI-Station"), QStringLiteral("1")}};

// Each case plays its steps in order and then compares rows and totals. Row numbers in the
// expectations count the log as it stands after the last step: once row 0 is deleted, the former
// row 1 is checked as row 0. Deletes, edits and recounts are steps too, so credits must come out
// right after a change and not only when a QSO is first saved.
std::vector<ModuleCase> tennesseeCases()
{
    // Left default-constructed, it marks the places where no credit or no candidate is expected.
    const QString none;
    const QString davi = QStringLiteral("DAVI");
    // A step that names no band or mode means 20 m and CW. In state, five QSOs at 3 points give
    // 15, and the multipliers are TN, DL on 20 m, DL again on 40 m and QC: 4. The bonus station
    // pays 100 for each scoring QSO, so three give 9 points and 300 bonus; FM after SSB on 40 m is
    // a dupe and pays neither. Its call is set once in small letters to show that case does not
    // matter.
    return {
        {.name = "a county on 20 m SSB and CW, then on 40 m: 3 points each, a multiplier per band",
         .steps = {{.q = {.call = "K4ABC", .mode = "SSB", .rx = "DAVI", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .rx = "DAVI", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "DAVI", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = davi}, {.row = 1, .p1 = 3, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 3, .m1 = davi}},
                    .qsoPoints = 9, .multipliers = 2}},
        {.name = "out of state: three characters score nothing; a non-US station scores without a multiplier",
         .steps = {{.q = {.call = "K4ABC", .rx = "DAV", .tx = "TX"}},
                   {.q = {.call = "VE3AA", .time = "10:01", .rx = "DAVI", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 3, .pm1 = none}},
                    .qsoPoints = 3, .multipliers = 0}},
        {.name = "in state: \"TN\" is credited as a state; a DX entity once per band",
         .settings = kInTennessee,
         .steps = {{.q = {.call = "K4ABC", .rx = "TN", .tx = "KNOX"}},
                   {.q = {.call = "DL1AA", .time = "10:01", .rx = "599", .tx = "KNOX"}},
                   {.q = {.call = "DL2BB", .time = "10:02", .rx = "DX", .tx = "KNOX"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:03", .rx = "DX", .tx = "KNOX"}},
                   {.q = {.call = "VE2AA", .time = "10:04", .mode = "FM", .rx = "PQ", .tx = "KNOX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m2 = QStringLiteral("TN")},
                             {.row = 1, .p1 = 3, .m3 = QStringLiteral("DL")},
                             {.row = 2, .p1 = 3, .m3 = none},
                             {.row = 3, .p1 = 3, .m3 = QStringLiteral("DL")},
                             {.row = 4, .p1 = 3, .m2 = QStringLiteral("QC")}},
                    .qsoPoints = 15, .multipliers = 4}},
        {.name = "a bonus station on 20 m SSB and CW and 40 m SSB: 9 points and 300 bonus; its dupe nothing",
         .settings = {{QStringLiteral("BonusStation"), QStringLiteral("k4bon")}},
         .steps = {{.q = {.call = "K4BON", .mode = "SSB", .rx = "SHEL", .tx = "TX"}},
                   {.q = {.call = "K4BON", .time = "10:01", .rx = "SHEL", .tx = "TX"}},
                   {.q = {.call = "K4BON", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "SHEL", .tx = "TX"}},
                   {.q = {.call = "K4BON", .band = "40m", .time = "10:03", .mode = "FM", .rx = "SHEL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p2 = 100}, {.row = 1, .p2 = 100}, {.row = 2, .p2 = 100},
                             {.row = 3, .p1 = 0, .p2 = 0, .dupe = true}},
                    .qsoPoints = 9}},
        {.name = "deleting the bonus station's first QSO lets its dupe earn points and bonus",
         .settings = {{QStringLiteral("BonusStation"), QStringLiteral("K4BON")}},
         .steps = {{.q = {.call = "K4BON", .mode = "SSB", .rx = "SHEL", .tx = "TX"}},
                   {.q = {.call = "K4BON", .time = "10:01", .mode = "FM", .rx = "SHEL", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .p2 = 100, .dupe = false}}}},
        {.name = "editing a bonus station's call takes its bonus away",
         .settings = {{QStringLiteral("BonusStation"), QStringLiteral("K4BON")}},
         .steps = {{.q = {.call = "K4BON", .mode = "SSB", .rx = "SHEL", .tx = "TX"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.callsign = QStringLiteral("K4XYZ"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .p2 = 0}}}},
        {.name = "deleting the 20 m holder passes the county to the next 20 m QSO, never to 40 m",
         .steps = {{.q = {.call = "K4ABC", .rx = "DAVI", .tx = "TX"}},
                   {.q = {.call = "K4DEF", .band = "40m", .time = "10:01", .rx = "DAVI", .tx = "TX"}},
                   {.q = {.call = "K4GHI", .time = "10:02", .rx = "DAVI", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = davi}, {.row = 1, .m1 = davi}}, .multipliers = 2}},
        // The recount keeps the 70 cm credit the live rule gave.
        {.name = "a county credited on 70 cm keeps its credit after a recount",
         .steps = {{.q = {.call = "K4ABC", .band = "70cm", .mode = "FM", .rx = "DAVI", .tx = "TX"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = davi}}, .multipliers = 1},
         .decision = "QP-CREDIT-DOMAIN"},
        {.name = "17 m is no contest band: no points, no candidate, never a dupe",
         .steps = {{.q = {.call = "K4ABC", .band = "17m", .rx = "DAVI", .tx = "TX"}},
                   {.q = {.call = "K4ABC", .band = "17m", .time = "10:01", .rx = "DAVI", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}}}},
    };
}

// Wisconsin pays 2 points for CW and data and 1 for phone. CW and RTTY share a dupe group while
// SSB is apart from them, so the same station with the same exchanges can score twice on a band,
// once in each group.
std::vector<ModuleCase> wisconsinCases()
{
    // Expected where a QSO may score and still bring no multiplier, as with the DX station below.
    const QString none;
    // In state the points are 2 + 1 + 2 + 2 = 7. DAN brings two multipliers, the county and WI,
    // and PQ brings QC, which makes 3; ZZ and the DX station score without adding one. The last
    // case imports both QSOs in one go, so the dupe has to be found among QSOs that arrive
    // together, with the later time losing its points.
    return {
        {.name = "CW then RTTY with the same exchanges: a dupe; CW then SSB: none",
         .steps = {{.q = {.call = "K9ABC", .rx = "DAN", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:01", .mode = "RTTY", .rx = "DAN", .tx = "TX"}},
                   {.q = {.call = "K9ABC", .time = "10:02", .mode = "SSB", .rx = "DAN", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("DAN")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}},
                    .qsoPoints = 3, .multipliers = 1}},
        {.name = "in state: another county gives \"WI\" too; an unlisted state gives no candidate",
         .settings = kInWisconsin,
         .steps = {{.q = {.call = "K9ABC", .rx = "DAN", .tx = "MIL"}},
                   {.q = {.call = "K5ABC", .time = "10:01", .mode = "SSB", .rx = "ZZ", .tx = "MIL"}},
                   {.q = {.call = "VE2AA", .time = "10:02", .rx = "PQ", .tx = "MIL"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "DX", .tx = "MIL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("DAN"), .m2 = QStringLiteral("WI")},
                             {.row = 1, .p1 = 1, .m2 = none, .pm1 = none},
                             {.row = 2, .p1 = 2, .m2 = QStringLiteral("QC")},
                             {.row = 3, .p1 = 2, .m1 = none, .m2 = none}},
                    .qsoPoints = 7, .multipliers = 3}},
        {.name = "out of state: a Canadian sending three characters scores and gives a county",
         .steps = {{.q = {.call = "VE3AA", .rx = "WAU", .tx = "ON"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("WAU")}}}},
        {.name = "a recount marks the later of two CW QSOs a dupe with 0 points",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K9ABC", .rx = "DAN", .tx = "TX"},
                             {.call = "K9ABC", .time = "10:01", .rx = "DAN", .tx = "TX"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}}},
    };
}

// `n` scoring CW QSOs sent from `county`, each with another station.
void saveFrom(ModuleHarness &h, const char *county, int n, int first)
{
    // The caller passes in `first` the number of QSOs saved so far. Calls and times continue from
    // there, so no QSO repeats a station and all of them score. The minute is 10 + first + i, so
    // first + n must not pass 50; the largest use here, 24 + 11, ends at 11:44.
    for (int i = 0; i < n; ++i) {
        // The bytes need a named variable: the record is filled from constData(), and a temporary
        // would be gone before record() reads the pointer.
        const QByteArray call = "K9A" + QByteArray::number(first + i);
        const QByteArray time = "11:" + QByteArray::number(10 + first + i).rightJustified(2, '0');
        // DAN is received each time, so the county multiplier stays at one however many QSOs are
        // saved, and only the sent county varies the bonus. With no mode given these are CW QSOs
        // at 2 points.
        C_QsoClass q = h.record({.call = call.constData(), .time = time.constData(), .rx = "DAN", .tx = county});
        h.save(q);
    }
}

} // namespace

TEST_F(TennesseeWisconsinQsoParty, TennesseeCasesHoldOnEveryRoad) { runOnEveryRoad(tennesseeFactory(), tennesseeCases()); }

TEST_F(TennesseeWisconsinQsoParty, WisconsinCasesHoldOnEveryRoad) { runOnEveryRoad(wisconsinFactory(), wisconsinCases()); }

// Ten scoring QSOs sent from one county earn an in-state rover 500. Each other row takes away one
// condition: the tenth scoring QSO, the rover answer or the in-state answer. A bonus that ignored
// any of them would show up in its row.
TEST_F(TennesseeWisconsinQsoParty, TennesseeRoverBonusAndScore)
{
    struct Row {
        const char *name;
        bool inState;
        bool rover;
        int scoring;
        // Adds a tenth QSO that does not score, which tells a count of scoring QSOs from a plain
        // count of log entries.
        bool withDupe;
        qint64 bonus;
    };
    const Row rows[] = {
        {"a rover with ten scoring QSOs from one county", true, true, 10, false, 500},
        {"nine scoring QSOs and a dupe", true, true, 9, true, 0},
        {"not a rover", true, false, 10, false, 0},
        {"out of state", false, true, 10, false, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The rover answer is set to "1" or "0" in every row, so the "not a rover" row tests an
        // explicit no and not a missing setting.
        PartySettings s{{QStringLiteral("IsRoverStn"), QString::number(r.rover ? 1 : 0)}};
        if (r.inState)
            s.push_back(kInTennessee.front());
        // A new harness per row, since points and bonus add up over all QSOs saved in one.
        ModuleHarness h(tennesseeFactory(), s);
        // Ten different stations on one band and mode, so none is a dupe. The minutes run from
        // 11:10 to 11:19 and keep two digits only while there are no more than 50 QSOs.
        for (int i = 0; i < r.scoring; ++i) {
            const QByteArray call = "K4A" + QByteArray::number(i);
            const QByteArray time = "11:" + QByteArray::number(10 + i);
            h.save(h.record({.call = call.constData(), .time = time.constData(), .rx = "DAVI", .tx = "KNOX"}));
        }
        // Repeats the first station with the same band, mode and exchanges, later than all the
        // others, so this QSO is the dupe and the nine before it keep their points.
        if (r.withDupe)
            h.save(h.record({.call = "K4A0", .time = "12:00", .rx = "DAVI", .tx = "KNOX"}));
        const qint64 points = 3 * r.scoring;
        // Only DAVI is received, so the multiplier is 1 in state as well: unlike Wisconsin, a
        // Tennessee county does not bring the state along. The first row gives 30 x 1 + 500 = 530,
        // the second 27 x 1 + 0 = 27.
        const qint64 total = points * 1 + r.bonus;
        EXPECT_EQ(h.module().getClaimedScore(), total);
        EXPECT_EQ(h.module().getScroreLines(),
                  QStringList({QStringLiteral("%1 QSO points x 1 multipliers").arg(points),
                               QStringLiteral("+ %1 Bonus points = %2 total points").arg(r.bonus).arg(total)}));
    }
}

// Twelve scoring QSOs from one county make a group and eleven do not, and the bonus needs two
// groups. With 12, 12 and 11 the points are 35 x 2 = 70, doubled by DAN and WI to 140, and 500
// makes 640. With 12 and 11 there is one group, so 46 x 2 = 92 stays as it is.
TEST_F(TennesseeWisconsinQsoParty, WisconsinBonusPowerAndLines)
{
    struct Row {
        const char *name;
        bool inState;
        // Kept as text, the way the setting is stored, so reading the number is tested too. 2.0
        // and 1.5 are used as given, while 3.5 and 0.5 both count as 1.0.
        const char *power;
        std::vector<int> perCounty;
        // Kept apart from the lines because the two differ out of state: 48 x 1 x 2.0 is shown as
        // 96, while the claim is 96 + 500 = 596.
        qint64 claimed;
        QStringList lines;
    };
    // The expected claims are spelled out as points x multipliers x power + bonus. For 1.5 that is
    // 2 x 1 x 1.5 = 3, a whole number, so no rounding rule is touched.
    const Row rows[] = {
        {"in state: 12, 12 and 11 scoring QSOs: two groups, 500", true, "1", {12, 12, 11}, 70 * 2 + 500,
         {"(70 points x 2 multi) + 500 bonus", "= 640 total points  (Power multi: 1.0)"}},
        {"in state: one group of twelve: no bonus", true, "1", {12, 11}, 23 * 2 * 2,
         {"(46 points x 2 multi) + 0 bonus", "= 92 total points  (Power multi: 1.0)"}},
        {"out of state: lines without the bonus, the claim with it", false, "2.0", {12, 12}, 48 * 1 * 2 + 500,
         {"48 QSO points x 1 multipliers)", "= 96 total points  (Power multi: 2.0)"}},
        {"out of state: 3.5 falls back to 1", false, "3.5", {1}, 2,
         {"2 QSO points x 1 multipliers)", "= 2 total points  (Power multi: 1.0)"}},
        {"out of state: 0.5 falls back to 1", false, "0.5", {1}, 2,
         {"2 QSO points x 1 multipliers)", "= 2 total points  (Power multi: 1.0)"}},
        {"out of state: 1.5 as read", false, "1.5", {1}, 3,
         {"2 QSO points x 1 multipliers)", "= 3 total points  (Power multi: 1.5)"}},
    };
    // perCounty is matched to these by position, so a row can have at most three counts.
    const char *const counties[] = {"MIL", "WAU", "DAN"};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        PartySettings s{{QStringLiteral("Power_Multi"), QString::fromLatin1(r.power)}};
        if (r.inState)
            s.push_back(kInWisconsin.front());
        ModuleHarness h(wisconsinFactory(), s);
        // Carries the station count from one county to the next. Starting each county at 0 would
        // work the same stations again.
        int first = 0;
        for (size_t i = 0; i < r.perCounty.size(); ++i) {
            saveFrom(h, counties[i], r.perCounty[i], first);
            first += r.perCounty[i];
        }
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
        EXPECT_EQ(h.module().getScroreLines(), r.lines);
    }
}

// Two kinds of answer matter here: a coloured banner, and an empty Banner(), which is still a
// reply and means that nothing is announced. Each county or entity is saved on one band first and
// then asked about, so the per-band rule shows in the text.
TEST_F(TennesseeWisconsinQsoParty, BannersAndExchangeCheck)
{
    const Banner newCounty{QStringLiteral("*** New County ***"), Colour::Green};
    ModuleHarness tn(tennesseeFactory());
    tn.save(tn.record({.call = "K4ABC", .band = "40m", .rx = "DAVI", .tx = "TX"}));
    // DAVI was saved on 40 m and this record is on 20 m, so the county is new again. The next
    // record, on 40 m, gets the empty banner.
    C_QsoClass other = tn.record({.call = "K4DEF", .rx = "DAVI"});
    EXPECT_EQ(tn.module().checkAfterNumRx(other), BannerReply(newCounty));
    C_QsoClass same = tn.record({.call = "K4DEF", .band = "40m", .rx = "DAVI"});
    EXPECT_EQ(tn.module().checkAfterNumRx(same), BannerReply(Banner()));
    // Out of state a Tennessee county needs four characters, so DAV announces nothing, just as it
    // scores nothing in the cases.
    C_QsoClass three = tn.record({.call = "K4DEF", .rx = "DAV"});
    EXPECT_EQ(tn.module().checkAfterNumRx(three), BannerReply(Banner()));
    // The red banner is only a warning: the cases show that a VE3 station sending DAVI still earns
    // its 3 points, without a multiplier.
    C_QsoClass ve = tn.record({.call = "VE3AA"});
    EXPECT_EQ(tn.module().checkForDxccWhileTyping(ve), Banner({QStringLiteral("*** QSOs to K4 only ***"), Colour::Red}));
    ModuleHarness tnIn(tennesseeFactory(), kInTennessee);
    // DL is credited on 40 m here. The question that follows is for 20 m, where the entity is
    // still open.
    tnIn.save(tnIn.record({.call = "DL1AA", .band = "40m", .rx = "DX", .tx = "KNOX"}));
    C_QsoClass dl = tnIn.record({.call = "DL2BB"});
    EXPECT_EQ(tnIn.module().checkForDxccWhileTyping(dl), Banner({QStringLiteral("*** New DXCC ***"), Colour::Green}));

    ModuleHarness wi(wisconsinFactory());
    wi.save(wi.record({.call = "K9ABC", .mode = "SSB", .rx = "DAN", .tx = "TX"}));
    // FM falls into the same phone group as the saved SSB QSO. No received exchange is set,
    // because this check runs on the call alone.
    C_QsoClass again = wi.record({.call = "K9ABC", .mode = "FM", .tx = "TX"});
    EXPECT_EQ(wi.module().checkForCallsign(again), BannerReply(Banner({QStringLiteral("*** DUPE station ***"), Colour::Red})));
    ModuleHarness wiIn(wisconsinFactory(), kInWisconsin);
    C_QsoClass alias = wiIn.record({.call = "VE2AA", .rx = "PQ"});
    EXPECT_EQ(wiIn.module().checkAfterNumRx(alias),
              BannerReply(Banner({QStringLiteral("*** New State ***"), Colour::Green})));
    // The check also writes to the record it is given: the typed PQ is replaced by the listed code
    // QC. That is why the record is a named variable and not a temporary.
    EXPECT_EQ(alias.pm2, QStringLiteral("QC"));

    // The first flag of a row chooses the in-state settings and the last is the expected answer.
    // TN is refused here although a saved QSO with it gets a state credit, so this check and the
    // crediting must not be taken for the same rule.
    expectExchangeChecks(tennesseeFactory(), kInTennessee,
                         {{"one character", false, {.call = "K4ABC", .rx = "D"}, false},
                          {"a listed county", false, {.call = "K4ABC", .rx = "DAVI"}, true},
                          {"in state: \"TN\" from a US station", true, {.call = "K4ABC", .rx = "TN"}, false},
                          {"in state: a DX station, any text", true, {.call = "DL1AA", .rx = "599"}, true},
                          {"in state: an alias", true, {.call = "VE2AA", .rx = "PQ"}, true}});
}

// The statistics log holds four QSOs on 20 m, one of them a dupe, and one on 17 m. The last column
// reads 4: the dupe is counted as a QSO, and 17 m is left out of the sum.
TEST_F(TennesseeWisconsinQsoParty, StatisticsAndCabrillo)
{
    ModuleHarness tn(tennesseeFactory());
    tn.save(tn.record({.call = "K4ABC", .rx = "DAVI", .tx = "TX"}));
    tn.save(tn.record({.call = "K4ABC", .time = "10:01", .rx = "DAVI", .tx = "TX"}));
    tn.save(tn.record({.call = "K4DEF", .time = "10:02", .mode = "PSK", .rx = "DAVI", .tx = "TX"}));
    tn.save(tn.record({.call = "K4GHI", .time = "10:03", .mode = "FM", .rx = "KNOX", .tx = "TX"}));
    tn.save(tn.record({.call = "K4JKL", .band = "17m", .time = "10:04", .rx = "KNOX", .tx = "TX"}));
    const StatTable t = partyStatistics(tn);
    EXPECT_EQ(statRowTexts(t, 3), QStringList({"20m:", "2", "1", "1", "1", "4"}));
    EXPECT_EQ(statRowTexts(t, 9), QStringList({"Sum:", "2", "1", "1", "1", "4"}));
    EXPECT_EQ(t.size(), 10);
    const QList<TableColumn> cols = tn.module().getTableColumnsForMulti1(900);
    // ASSERT stops the test here if the size is wrong, because at(1) on a shorter list would abort
    // the whole run.
    ASSERT_EQ(cols.size(), 9);
    EXPECT_EQ(cols.at(1).title, QStringLiteral("160m"));

    struct Row {
        // A plain function pointer, so one table can hold lines of both contests.
        ModuleFactory (*factory)();
        // The same mode can land in different Cabrillo groups. FT8 is DG for Tennessee and PH for
        // Wisconsin, PSK is RY for Wisconsin, and MFSK ends up as PH for Tennessee.
        const char *mode;
        const char *line;
    };
    // Tennessee: reports at 44 and 69; Wisconsin: no reports and the transmitter "0" at 77.
    const Row rows[] = {
        {tennesseeFactory, "FT8", "QSO:  7025 DG 2026-05-02 0905 W4ABC         599 KNOX   K4XYZ         599 DAVI\r\n"},
        {tennesseeFactory, "PSK31", "QSO:  7025 DG 2026-05-02 0905 W4ABC         599 KNOX   K4XYZ         599 DAVI\r\n"},
        {tennesseeFactory, "RTTY", "QSO:  7025 RY 2026-05-02 0905 W4ABC         599 KNOX   K4XYZ         599 DAVI\r\n"},
        {tennesseeFactory, "AM", "QSO:  7025 PH 2026-05-02 0905 W4ABC         599 KNOX   K4XYZ         599 DAVI\r\n"},
        {tennesseeFactory, "MFSK", "QSO:  7025 PH 2026-05-02 0905 W4ABC         599 KNOX   K4XYZ         599 DAVI\r\n"},
        {wisconsinFactory, "CW", "QSO:  7025 CW 2026-05-02 0905 W4ABC             KNOX   K4XYZ             DAVI 0\r\n"},
        {wisconsinFactory, "PSK", "QSO:  7025 RY 2026-05-02 0905 W4ABC             KNOX   K4XYZ             DAVI 0\r\n"},
        {wisconsinFactory, "FT8", "QSO:  7025 PH 2026-05-02 0905 W4ABC             KNOX   K4XYZ             DAVI 0\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        ModuleHarness h(r.factory());
        // The frequency of 7025.4 comes out as 7025, and the colon is dropped from the time, 09:05
        // becoming 0905.
        EXPECT_EQ(partyCabrilloLine(h, {.call = "K4XYZ", .band = "40m", .time = "2026-05-02 09:05", .mode = r.mode,
                                        .rx = "DAVI", .tx = "KNOX"},
                                    7025.4, QStringLiteral("W4ABC")),
                  QString::fromLatin1(r.line));
    }
    ModuleHarness wiOut(wisconsinFactory());
    EXPECT_EQ(wiOut.module().cab_Contest(), QStringList({"WIQP"}));
    // No QSO has been saved in this harness, so the 6 cm row has to be there for an empty log too.
    EXPECT_EQ(statRowTexts(partyStatistics(wiOut), 14).first(), QStringLiteral("6cm:"));
}
