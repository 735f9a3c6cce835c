// Washington State Salmon Run: the three repeat tests (same mode and
// exchanges; any digital mode; any phone mode) on every road, points,
// candidates by side, the club-station bonus by mode group, banners, the
// exchange check, statistics and the Cabrillo line. Values worked out by
// hand from the rules, with small synthetic lists.
#include "contest/modules/qp30/Contest_Wa_Salmon_Run.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::qsoparty;

namespace {

// Adds nothing to its base. It exists so that these tests run under the base's SetUp, which sets
// the process time zone and the English locale, and its TearDown, which puts the system locale
// back.
class SalmonRun : public QsoPartyTest {};

// Gives the module three in-memory lists in place of the context's own resources, so the accepted
// counties, states and provinces are just the ones written here. The default club list holds its
// heading line and no call, so no case built on the default earns a bonus.
ModuleFactory salmonFactory(QByteArray club = "Washington State Salmon Run club station\n")
{
    // The file names are lookup keys and must match what the module asks for. In the lists, the
    // code before the semicolon is what a QSO carries as its exchange.
    return partyFactory<Contest_Wa_Salmon_Run>({
        {QStringLiteral("WA_Counties.txt"), "Washington counties\nKING;King\nPIE;Pierce\nSPO;Spokane\n"},
        {QStringLiteral("W50_VE8_WSSR.txt"), "United States\nOR;Oregon\nWA;Washington\nCanada\nBC;British Columbia\n"},
        {QStringLiteral("WSSR_Club_Call.txt"), club}});
}

// Puts the module on the in-state side. A harness made without these settings plays a station
// outside Washington, for which the Washington counties are what counts.
const PartySettings kInWashington{{QStringLiteral("WA-Station"), QStringLiteral("1")}};

// A step that names no mode, band or time takes the harness defaults, here a CW QSO on 20m at
// 10:00. Row numbers in the expectations refer to the log after the last step, so after a delete
// the surviving QSO is row 0.
std::vector<ModuleCase> salmonCases()
{
    const QString none;
    // In the first case SSB gives 2, RTTY 3 and the CW QSOs from KING and PIE 3 each: 2 + 3 + 3 +
    // 3 = 11. FM and FT8 fall to the phone and digital tests although PIE is new, while the last
    // CW QSO repeats both mode and exchange. In the in-state case 3 + 2 + 3 + 3 + 3 = 14. KING, OR
    // and JA make the 3 multipliers; JA2BB on 40m adds none because an entity counts once, not
    // once per band, and XX9ZZ still gets its points without a multiplier.
    return {
        {.name = "SSB then FM, RTTY then FT8: dupes whatever the exchanges; CW twice from two counties: both count",
         .steps = {{.q = {.call = "K7ABC", .mode = "SSB", .rx = "KING", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .mode = "FM", .rx = "PIE", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:02", .mode = "RTTY", .rx = "KING", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:03", .mode = "FT8", .rx = "PIE", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:04", .rx = "KING", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:05", .rx = "PIE", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:06", .rx = "PIE", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 3},
                             {.row = 3, .p1 = 0, .dupe = true}, {.row = 4, .p1 = 3, .dupe = false},
                             {.row = 5, .p1 = 3, .dupe = false}, {.row = 6, .p1 = 0, .dupe = true}},
                    .qsoPoints = 11, .multipliers = 2}},
        // The recount, edit and delete use the three tests.
        {.name = "after an import RTTY then FT8 stay a dupe",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K7ABC", .mode = "RTTY", .rx = "KING", .tx = "OR"},
                             {.call = "K7ABC", .time = "10:01", .mode = "FT8", .rx = "PIE", .tx = "OR"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "deleting the RTTY QSO lets the FT8 QSO count",
         .steps = {{.q = {.call = "K7ABC", .mode = "RTTY", .rx = "KING", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .mode = "FT8", .rx = "PIE", .tx = "OR"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = QStringLiteral("PIE")}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "editing the SSB QSO to CW lets the FM QSO count",
         .steps = {{.q = {.call = "K7ABC", .mode = "SSB", .rx = "KING", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .mode = "FM", .rx = "PIE", .tx = "OR"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.mode = QStringLiteral("CW"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 2, .dupe = false}}},
         .decision = "QP-RECOUNT-LIVE-KEY"},
        {.name = "out of state: a short exchange and a non-US station score nothing",
         .steps = {{.q = {.call = "K7ABC", .rx = "OR", .tx = "OR"}},
                   {.q = {.call = "VE7AA", .time = "10:01", .rx = "KING", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .band = "30m", .time = "10:02", .rx = "KING", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 0}},
        {.name = "in state: a county, a state, a DX entity and an unknown station, each once in the contest",
         .settings = kInWashington,
         .steps = {{.q = {.call = "K7ABC", .rx = "KING", .tx = "SPO"}},
                   {.q = {.call = "K7DEF", .time = "10:01", .mode = "FM", .rx = "OR", .tx = "SPO"}},
                   {.q = {.call = "JA1AA", .time = "10:02", .rx = "DX", .tx = "SPO"}},
                   {.q = {.call = "JA2BB", .band = "40m", .time = "10:03", .rx = "DX", .tx = "SPO"}},
                   {.q = {.call = "XX9ZZ", .time = "10:04", .rx = "DX", .tx = "SPO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("KING")},
                             {.row = 1, .p1 = 2, .m2 = QStringLiteral("OR")},
                             {.row = 2, .p1 = 3, .m3 = QStringLiteral("JA")},
                             {.row = 3, .p1 = 3, .m3 = none},
                             {.row = 4, .p1 = 3, .m1 = none, .m2 = none, .m3 = none}},
                    .qsoPoints = 14, .multipliers = 3}},
    };
}

} // namespace

TEST_F(SalmonRun, CasesHoldOnEveryRoad) { runOnEveryRoad(salmonFactory(), salmonCases()); }

// The bonus is 500 for each mode group (CW, phone, digital) in which the club station was worked,
// added after points are multiplied. First row: K7AAA 3, the club on CW 3, its repeat 0 and FT8 3
// make 9 points x 1 county, plus 1000, so 1009.
TEST_F(SalmonRun, ClubBonusByModeGroup)
{
    struct Row {
        const char *name;
        const char *club;
        // Modes in which the club station is worked, in log order.
        std::vector<const char *> modes;
        qint64 bonus;
    };
    // The second CW or phone QSO with the club adds nothing, since its group is already credited.
    // The last row has the club QSOs but no call in the list, which shows that the bonus comes
    // from the list and not from the callsign in the code.
    const Row rows[] = {
        {"twice on CW and once on FT8", "W7DX", {"CW", "CW", "FT8"}, 1000},
        {"on all three groups", "W7DX", {"CW", "FM", "PSK"}, 1500},
        {"on phone twice (one a dupe): once", "W7DX", {"SSB", "FM"}, 500},
        {"AM is in no group", "W7DX", {"AM"}, 0},
        {"no club call shipped", "", {"CW", "FM", "PSK"}, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QByteArray list = "Washington State Salmon Run club station\n";
        list += r.club;
        // A new harness for each row, since QSOs left from the row before would turn these into
        // dupes and carry their bonus along.
        ModuleHarness h(salmonFactory(list));
        // An ordinary QSO gives every row a score beside the bonus, so even the rows with bonus 0
        // compare a real product.
        h.save(h.record({.call = "K7AAA", .band = "40m", .rx = "KING", .tx = "OR"}));
        for (size_t i = 0; i < r.modes.size(); ++i) {
            // Starting at minute 10 keeps two digits without padding: 11:10, 11:11, 11:12. The
            // named array keeps the bytes behind constData alive while the record is built.
            const QByteArray time = "11:" + QByteArray::number(10 + int(i));
            h.save(h.record({.call = "W7DX", .time = time.constData(), .mode = r.modes[i], .rx = "KING", .tx = "OR"}));
        }
        // An unchecked downcast, valid as long as the factory builds a RuleDrivenModule.
        const engine::ScoreFigures f = static_cast<RuleDrivenModule &>(h.module()).scoreFigures();
        EXPECT_EQ(f.bonus, r.bonus);
        // Points and multipliers are taken from the module's own figures, so this checks how the
        // total is put together; the bonus is the one value fixed by hand.
        EXPECT_EQ(h.module().getClaimedScore(), f.points * f.multipliers + r.bonus);
        EXPECT_EQ(h.module().getScroreLines().first(),
                  QStringLiteral("%1 QSO pts x %2 multipliers + %3 bonus pts").arg(f.points).arg(f.multipliers).arg(r.bonus));
    }
}

// The banner checks all run against a log of one RTTY QSO. The records they use are built but not
// saved, so they don't influence each other.
TEST_F(SalmonRun, BannersExchangeCheckStatisticsAndCabrillo)
{
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const Banner needed{QStringLiteral("*** Needed station ***"), Colour::Green};
    ModuleHarness in(salmonFactory(), kInWashington);
    Contests &m = in.module();
    in.save(in.record({.call = "K7ABC", .mode = "RTTY", .rx = "KING", .tx = "SPO"}));
    // No exchange is known yet, but RTTY with the same call is enough for the any-digital test.
    C_QsoClass ft8 = in.record({.call = "K7ABC", .mode = "FT8", .tx = "SPO"});
    EXPECT_EQ(m.checkForCallsign(ft8), BannerReply(dupe));
    // CW is neither the logged mode nor digital, so the same call is still wanted.
    C_QsoClass cw = in.record({.call = "K7ABC", .tx = "SPO"});
    EXPECT_EQ(m.checkForCallsign(cw), BannerReply(needed));
    C_QsoClass ja = in.record({.call = "JA1AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ja), Banner({QStringLiteral("*** New DXCC JA ***"), Colour::Green}));
    C_QsoClass oregon = in.record({.call = "K7DEF", .mode = "FM", .rx = "OR"});
    EXPECT_EQ(m.checkAfterNumRx(oregon), BannerReply(Banner({QStringLiteral("*** New State/Prov. ***"), Colour::Green})));
    C_QsoClass pierce = in.record({.call = "K7DEF", .rx = "PIE"});
    EXPECT_EQ(m.checkAfterNumRx(pierce), BannerReply(Banner({QStringLiteral("*** New County ***"), Colour::Green})));
    // The suggestion is the literal "DX", the text the exchange check below accepts, and not the
    // entity JA that the multiplier uses.
    EXPECT_EQ(m.getSuggestedRxNumber(in.record({.call = "JA1AA"})), QStringLiteral("DX"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("WA-QSO-PARTY"));
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("SALMON RUN"));
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("State, County or DX"));

    expectExchangeChecks(salmonFactory(), kInWashington,
                         {{"empty", false, {.call = "K7ABC", .rx = ""}, false},
                          {"a listed county", false, {.call = "K7ABC", .rx = "KING"}, true},
                          {"in state: a DX station's \"DX\"", true, {.call = "JA1AA", .rx = "DX"}, true},
                          {"in state: a DX station's country", true, {.call = "JA1AA", .rx = "JA"}, false},
                          {"in state: a state", true, {.call = "K7ABC", .rx = "OR"}, true}});

    // AM scores but is counted in no column (kept).
    in.save(in.record({.call = "K7GHI", .time = "10:05", .mode = "AM", .rx = "PIE", .tx = "SPO"}));
    // A digital dupe of the RTTY QSO. It must follow the AM QSO, because the check on row 1 below
    // expects AM there.
    in.save(in.record({.call = "K7ABC", .time = "10:06", .mode = "PSK", .rx = "KING", .tx = "SPO"}));
    const StatTable t = partyStatistics(in);
    EXPECT_EQ(statRowTexts(t, 3), QStringList({"20m:", "0", "1", "0", "1", "2"}));
    EXPECT_EQ(statRowTexts(t, 11), QStringList({"States:", "0", "", "", "", ""}));
    EXPECT_EQ(in.rows().at(1).points1, 3);

    struct Row {
        const char *band;
        // In kHz; the Cabrillo line shows 7025.4 as 7025 and the 6m frequency as 50.
        double qrg;
        const char *mode;
        const char *rx;
        const char *line;
    };
    // The three rows cover three mode codes: PSK becomes PS, FT4 becomes DG and AM becomes PH. The
    // AM row also has a blank received exchange, which is written as DX.
    const Row rows[] = {
        {"6m", 50125, "PSK", "KING", "QSO:    50 PS 2026-05-02 0905 W7ABC         599 OR     K7XYZ         599 KING\r\n"},
        {"40m", 7025.4, "FT4", "KING", "QSO:  7025 DG 2026-05-02 0905 W7ABC         599 OR     K7XYZ         599 KING\r\n"},
        {"40m", 7025.4, "AM", "", "QSO:  7025 PH 2026-05-02 0905 W7ABC         599 OR     K7XYZ         599 DX\r\n"},
    };
    // One harness can serve all rows, because partyCabrilloLine builds and formats a record
    // without saving it.
    ModuleHarness out(salmonFactory());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        EXPECT_EQ(partyCabrilloLine(out, {.call = "K7XYZ", .band = r.band, .time = "2026-05-02 09:05", .mode = r.mode,
                                          .rx = r.rx, .tx = "OR"},
                                    r.qrg, QStringLiteral("W7ABC")),
                  QString::fromLatin1(r.line));
    }
}
