// California QSO Party on both sides: the serial and location exchange, the
// next serial to send, four-character counties out of state, states and "CA"
// in state, the 58 counted multipliers, the exact-mode dupe key on both
// locations, banners, the exchange check, statistics and the Cabrillo line
// with "DX" fillers. Values worked out by hand from the rules, with small
// synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_CAQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The fixture holds no module or log. Tests build what they need from the factory below, so
// credits and dupes do not carry over from one test to the next.
class CaliforniaQsoParty : public ::testing::Test {
protected:
    // The time zone belongs to the whole process and SetUp runs before each test, so expected
    // times such as 0905 in the Cabrillo line do not depend on which test ran earlier.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Hands out a factory and not a finished module, because one case is run several times by
// different helpers. A call of the lambda builds new resources and a new module, so these runs
// share no state.
ModuleFactory californiaFactory()
{
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The first line of the county list is a heading, and the code stands before the
        // semicolon. A state line may carry several codes: for QC,PQ the first is credited, so a
        // received PQ gives QC.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("W6_Counties.txt"), "California counties\nALAM;Alameda\nSCLA;Santa Clara\nMARN;Marin\n"},
            {QStringLiteral("W50_VE13.txt"), "United States\nCA;California\nTX;Texas\nCanada\nQC,PQ;Quebec\n"}});
        return std::make_shared<Contest_CAQP>(c);
    };
}

using CaliforniaSettings = std::vector<std::pair<QString, QString>>;
// Passing this setting makes the own station a Californian one. Cases and rows without it run as
// out-of-state.
const CaliforniaSettings kInCalifornia{{QStringLiteral("W6-Station"), QStringLiteral("1")}};

// Steps that name no band or mode run as 20 m CW, hence their 3 points. Credits and candidates are
// checked apart, since a county worked before brings no second credit.
std::vector<ModuleCase> californiaCases()
{
    const QString none;
    const QString alam = QStringLiteral("ALAM");
    // In the first case 3 + 2 + 2 = 7 points, and the second ALAM brings no credit, which leaves
    // ALAM and SCLA as 2 multipliers. In the mobile case MARN on CW comes back under serial 14
    // after 13 and is a dupe, while the same county on RTTY is not. In the in-state case 3 + 3 + 2
    // + 3 = 11 points: ALAM and MARN both stand for CA, PQ gives QC, and DX scores without a
    // credit, so 2 multipliers remain.
    return {
        // Out-of-state station.
        {.name = "a county of four characters: CW 3, phone and digital 2",
         .steps = {{.q = {.call = "K6ABC", .rx = "12 ALAM", .tx = "001 TX"}},
                   {.q = {.call = "K6DEF", .time = "10:01", .mode = "SSB", .rx = "7 SCLA", .tx = "002 TX"}},
                   {.q = {.call = "K6GHI", .time = "10:02", .mode = "RTTY", .rx = "9 ALAM", .tx = "003 TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = alam}, {.row = 1, .p1 = 2, .m1 = QStringLiteral("SCLA")},
                             {.row = 2, .p1 = 2, .m1 = none}},
                    .qsoPoints = 7, .multipliers = 2}},
        {.name = "a two-character location or no blank scores nothing; five characters score without a county",
         .steps = {{.q = {.call = "K6ABC", .rx = "12 CA", .tx = "001 TX"}},
                   {.q = {.call = "K6DEF", .time = "10:01", .rx = "ALAM", .tx = "002 TX"}},
                   {.q = {.call = "K6GHI", .time = "10:02", .rx = "5 ALAMX", .tx = "003 TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none},
                             {.row = 2, .p1 = 3, .pm1 = none}}}},
        {.name = "a mobile station in another county counts again; the same county is a dupe whatever the serials",
         .steps = {{.q = {.call = "K6ABC", .rx = "12 ALAM", .tx = "001 TX"}},
                   {.q = {.call = "K6ABC", .time = "10:01", .rx = "13 MARN", .tx = "002 TX"}},
                   {.q = {.call = "K6ABC", .time = "10:02", .rx = "14 MARN", .tx = "003 TX"}},
                   {.q = {.call = "K6ABC", .time = "10:03", .mode = "RTTY", .rx = "15 MARN", .tx = "004 TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 3, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true},
                             {.row = 3, .p1 = 2, .dupe = false}}}},
        {.name = "30 m: no points, no candidate, never a dupe",
         .steps = {{.q = {.call = "K6ABC", .band = "30m", .rx = "12 ALAM", .tx = "001 TX"}},
                   {.q = {.call = "K6ABC", .band = "30m", .time = "10:01", .rx = "12 ALAM", .tx = "002 TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}}}},
        // In-state station.
        {.name = "in-state: a county is CA, a state its first code, DX nothing",
         .settings = kInCalifornia,
         .steps = {{.q = {.call = "K6ABC", .rx = "12 ALAM", .tx = "001 SCLA"}},
                   {.q = {.call = "K6DEF", .time = "10:01", .rx = "3 MARN", .tx = "002 SCLA"}},
                   {.q = {.call = "VE2AA", .time = "10:02", .mode = "SSB", .rx = "4 PQ", .tx = "003 SCLA"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "5 DX", .tx = "004 SCLA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("CA")}, {.row = 1, .m1 = none},
                             {.row = 2, .p1 = 2, .m1 = QStringLiteral("QC")}, {.row = 3, .p1 = 3, .pm1 = none}},
                    .qsoPoints = 11, .multipliers = 2}},
    };
}

} // namespace

TEST_F(CaliforniaQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : californiaCases()) {
        runModuleCase(californiaFactory(), c);
        // The helpers return the differences they find, so an empty result is the pass. EXPECT
        // lets the loop go on after a failure, and the streamed name tells which case broke.
        EXPECT_TRUE(twinRoadDifferences(californiaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(californiaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(californiaFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(CaliforniaQsoParty, NextExchangeAndMultiplierCap)
{
    ModuleHarness empty(californiaFactory(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("SCLA")}});
    EXPECT_EQ(empty.module().nextNumberToSendFor(empty.record({})), QStringLiteral("001 SCLA"));
    // Without a location to send, the serial stands alone, with no trailing blank.
    ModuleHarness noLocation(californiaFactory());
    EXPECT_EQ(noLocation.module().nextNumberToSendFor(noLocation.record({})), QStringLiteral("001"));

    ModuleHarness h(californiaFactory(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("TX")}});
    C_QsoList bulk;
    // One QSO more than the cap of 58. The calls K6A0 to K6A58 differ, so none is a dupe, and the
    // counties C000 to C058 are all new. They are not in the county list, so the credit here rests
    // on the four characters and not on the list.
    for (int i = 0; i < 59; ++i) {
        C_QsoClass q = h.record({.call = "K6ABC", .tx = "TX"});
        q.callsign = QStringLiteral("K6A%1").arg(i);
        q.numAllRx = QStringLiteral("%1 C%2").arg(i + 1).arg(i, 3, 10, QChar(u'0'));
        q.numAllTx = QStringLiteral("%1 TX").arg(i + 1, 3, 10, QChar(u'0'));
        bulk << q;
    }
    h.bulkImport(bulk);
    // The last imported serial is 059, so the next one is 060, padded to three digits.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("060 TX"));
    // 59 counties are credited; 58 count.
    EXPECT_EQ(h.module().getMultipliers(), 58);
    // 59 CW QSOs at 3 points make 177, and 177 x 58 = 10,266. The QSO with the 59th county keeps
    // its points although its county no longer raises the multiplier.
    EXPECT_EQ(h.module().getScroreLines(), QStringList({"177 QSO points x 58 multipliers", "= 10,266 total points"}));
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "K6A1"})), std::nullopt);
}

TEST_F(CaliforniaQsoParty, BannersAndExchangeCheck)
{
    ModuleHarness out(californiaFactory());
    Contests &m = out.module();
    out.save(out.record({.call = "K6ABC", .rx = "12 ALAM", .tx = "001 TX"}));
    C_QsoClass canadian = out.record({.call = "VE6AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(canadian), Banner({QStringLiteral("*** QSOs to W6 only ***"), Colour::Red}));
    // The call check compares the sent location only.
    C_QsoClass moved = out.record({.call = "K6ABC", .rx = "13 MARN", .tx = "002 TX"});
    // The same record gets two different answers: a dupe while just the call and the sent TX
    // count, then a new multiplier once the received MARN is looked at, because the log holds ALAM
    // so far.
    EXPECT_EQ(m.checkForCallsign(moved), BannerReply(Banner({QStringLiteral("*** DUPE station ***"), Colour::Red})));
    EXPECT_EQ(m.checkAfterNumRx(moved), BannerReply(Banner({QStringLiteral("*** New Multiplier ***"), Colour::Green})));
    C_QsoClass same = out.record({.call = "K6DEF", .rx = "5 ALAM"});
    // ALAM is credited already, so the reply holds an empty banner. That is a different value from
    // std::nullopt, which means no reply at all.
    EXPECT_EQ(m.checkAfterNumRx(same), BannerReply(Banner()));
    C_QsoClass otherSent = out.record({.call = "K6ABC", .tx = "002 OK"});
    EXPECT_EQ(m.checkForCallsign(otherSent),
              BannerReply(Banner({QStringLiteral("*** Needed station ***"), Colour::Green})));

    struct Row {
        const char *name;
        bool inState;
        HQ q;
        bool valid;
    };
    // This check is about the location, not the points: ALAM without a serial is valid here, yet
    // scores nothing in the case table. PQ passes in state though its credit goes to QC, and a DX
    // station must send DX, not its country.
    const Row rows[] = {
        {"one character", false, {.call = "K6ABC", .rx = "1"}, false},
        {"out-of-state: a listed county", false, {.call = "K6ABC", .rx = "12 ALAM"}, true},
        {"out-of-state: a county without serial", false, {.call = "K6ABC", .rx = "ALAM"}, true},
        {"out-of-state: a state", false, {.call = "K6ABC", .rx = "12 TX"}, false},
        {"in-state: an older province code", true, {.call = "VE2AA", .rx = "3 PQ"}, true},
        {"in-state: DX from a DX station", true, {.call = "DL1AA", .rx = "3 DX"}, true},
        {"in-state: a country from a DX station", true, {.call = "DL1AA", .rx = "3 DL"}, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A new harness for each row, as the side is fixed by the settings. The type is spelled
        // out because bare braces cannot be an operand of the conditional operator.
        ModuleHarness h(californiaFactory(), r.inState ? kInCalifornia : CaliforniaSettings{});
        C_QsoClass q = h.record(r.q);
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid);
    }
}

TEST_F(CaliforniaQsoParty, StatisticsAndCabrillo)
{
    ModuleHarness h(californiaFactory());
    Contests &m = h.module();
    h.save(h.record({.call = "K6ABC", .rx = "12 ALAM", .tx = "001 TX"}));
    h.save(h.record({.call = "K6ABC", .time = "10:01", .rx = "13 ALAM", .tx = "002 TX"}));
    h.save(h.record({.call = "K6DEF", .time = "10:02", .mode = "FM", .rx = "14 MARN", .tx = "003 TX"}));
    h.save(h.record({.call = "K6GHI", .time = "10:03", .mode = "PSK", .rx = "15 SCLA", .tx = "004 TX"}));
    // The layout comes from the module's own rules, which are reached through RuleDrivenModule.
    // The cast is unchecked, so it holds as long as the factory returns such a module.
    const StatTable t =
        engine::statTable(static_cast<RuleDrivenModule &>(m).rules().statistics.layout, engine::StatsSources{}, h.rows());
    auto row = [&](int i) {
        QStringList cells;
        // Cells may hold numbers or text; turning them into strings lets one list comparison cover
        // a whole row.
        for (const QVariant &v : t.at(i))
            cells << v.toString();
        return cells;
    };
    // The digital QSO counts only in the points.
    EXPECT_EQ(row(3), QStringList({"20m:", "7", "1", "1", "1", "3"}));
    EXPECT_EQ(row(7), QStringList({"Sum:", "", "1", "1", "1", "3"}));
    // The three counties are ALAM, MARN and SCLA. SCLA came from the PSK QSO, so digital contacts
    // do bring multipliers.
    EXPECT_EQ(row(8), QStringList({"Multies:", "3", "", "", "", ""}));
    EXPECT_FALSE(m.capabilities().supportsMulti[1]);
    EXPECT_EQ(m.getTableColumnsForMulti1(100).at(0).title, QStringLiteral("Multi"));

    struct Row {
        const char *mode;
        const char *rx;
        const char *tx;
        const char *line;
    };
    const Row rows[] = {
        {"CW", "012 SCLA", "001 ALAM",
         "QSO:  7026 CW 2026-05-02 0905 W6ABC        001   ALAM   K6XYZ        012   SCLA\r\n"},
        {"PSK", "012", "001", "QSO:  7026 PS 2026-05-02 0905 W6ABC        001   DX     K6XYZ        012   DX\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        C_QsoClass q = h.record({.call = "K6XYZ", .band = "40m", .time = "2026-05-02 09:05", .mode = r.mode, .rx = r.rx,
                                 .tx = r.tx});
        // Half a kilohertz on purpose: 7025.5 must be printed as 7026.
        q.qrg = 7025.5;
        // The record is not saved, so its exchanges are split by hand before the line is made.
        // With 012 alone there is no location to split off, and DX fills the column.
        m.makeNumTxInfos(q);
        m.makePossMultiInfos(q);
        EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("W6ABC")), QString::fromLatin1(r.line));
    }
    EXPECT_EQ(m.cab_Contest(), QStringList({"CA-QSO-PARTY"}));
    EXPECT_FALSE(m.implements(Op::ShowAlertAfterStart));
}
