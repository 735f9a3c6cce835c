// Worked All Provinces of China: the points of both sides with the band
// factor, maritime and aeronautical mobile stations that never hold a
// credit, the province candidate of exactly two characters, the province
// check against the list, the banners and the Cabrillo line of layout A.
// Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/national29/Contest_WAPC.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

// Each test sets the process time zone again in SetUp, since that setting belongs to the whole
// process and another test could have left it changed.
class WapcModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The first line is a heading and each further line is code;name. Only BJ and SH are listed, so HK
// and XX in the tests below stand for provinces the list doesn't know. The help text is compared
// with these same bytes, heading included.
const QByteArray kWapcProvinces = "Provinces\nBJ;Beijing Shi\nSH;Shanghai Shi\n";

// With withList false the module gets no entry for BY-Provinces.txt at all, which is a different
// state from an empty file.
ModuleFactory wapcFactory(bool withList = true)
{
    return factoryWith<Contest_WAPC>(withList ? Lists{{QStringLiteral("BY-Provinces.txt"), kWapcProvinces}} : Lists{});
}

// The German station has no fourth argument and sends serials. The Chinese one passes BJ, which
// comes back as its sent exchange.
const Rows kWapcGermany = ownStation("230", "DL", "1");
const Rows kWapcChina = ownStation("318", "BY", "5", "BJ");

// A row number in an expectation counts saved QSOs, not steps: on 160 m the typed step saves
// nothing, so row 0 is the second step. Fields left out of a row are not claims of 0 or of no
// credit; the BJX row gives no points although the QSO scores.
std::vector<ModuleCase> wapcCases()
{
    // An empty string claims that the row holds no credit, or no candidate in pm1.
    const QString none;
    // Points are base times band factor, 4 on 80 m, 2 on 40 m and 10 m, 1 on 20 m and 15 m. In the
    // first case China gives 6 x 4 = 24, Italy 1 x 2 = 2, the USA 3 x 1 = 3, China on 15 m 6 x 1 =
    // 6 and Japan 3 x 2 = 6, together 41. The 7 credits are BY and BJ on 80 m, I, K, BY and SH on
    // 15 m, and JA.
    return {
        {.name = "foreign side: China from another continent 24 on 80 m, 6 on 15 m; Italy 2 on 40 m; USA 3 on 20 m",
         .settings = kWapcGermany,
         .steps = {{.q = {.call = "BY1AA", .band = "80m", .rx = "BJ"}},
                   {.q = {.call = "I1AA", .band = "40m", .time = "10:01", .rx = "001"}},
                   {.q = {.call = "K1AA", .time = "10:02", .rx = "001"}},
                   {.q = {.call = "BY1BB", .band = "15m", .time = "10:03", .rx = "SH"}},
                   {.q = {.call = "JA1AA", .band = "10m", .time = "10:04", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 24, .m1 = QStringLiteral("BY"), .m2 = QStringLiteral("BJ")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("I"), .m2 = none},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("K")},
                             {.row = 3, .p1 = 6, .m1 = QStringLiteral("BY"), .m2 = QStringLiteral("SH")},
                             {.row = 4, .p1 = 6, .m1 = QStringLiteral("JA")}},
                    .qsoPoints = 41,
                    .multipliers = 7}},
        {.name = "Chinese side: Chinese and Asian stations 1, others 3, Hong Kong is Chinese",
         .settings = kWapcChina,
         .steps = {{.q = {.call = "BY1AA", .rx = "SH", .tx = "BJ"}},
                   {.q = {.call = "JA1AA", .time = "10:01", .rx = "001", .tx = "BJ"}},
                   {.q = {.call = "K1AA", .time = "10:02", .rx = "001", .tx = "BJ"}},
                   {.q = {.call = "VR2AA", .band = "80m", .time = "10:03", .rx = "HK", .tx = "BJ"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = QStringLiteral("SH")},
                             {.row = 1, .p1 = 1},
                             {.row = 2, .p1 = 3},
                             {.row = 3, .p1 = 4, .m1 = QStringLiteral("VR"), .m2 = QStringLiteral("HK")}},
                    .qsoPoints = 9}},
        {.name = "maritime and aeronautical mobile score 2 times the band factor and never hold a credit",
         .settings = kWapcGermany,
         .steps = {{.q = {.call = "K1AA/MM", .band = "40m", .rx = "001"}},
                   {.q = {.call = "BY1AA/AM", .band = "40m", .time = "10:01", .rx = "BJ"}},
                   {.q = {.call = "K1BB", .band = "40m", .time = "10:02", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 4, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 2, .p1 = 6, .m1 = QStringLiteral("K")}},
                    .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "only a two-character text is a province; an unlisted one is credited all the same",
         .settings = kWapcGermany,
         .steps = {{.q = {.call = "BY1AA", .rx = "BJX"}},
                   {.q = {.call = "BY1BB", .time = "10:01", .rx = "XX"}},
                   {.q = {.call = "BY1CC", .time = "10:02", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m2 = QStringLiteral("XX")}, {.row = 2, .m2 = none}},
                    .multipliers = 2}},
        {.name = "160 m: refused, 0 points, no candidates; a repeat there is still a dupe",
         .settings = kWapcGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1AA", .band = "160m"}},
                   {.q = {.call = "K1AA", .band = "160m", .rx = "001"}},
                   {.q = {.call = "K1AA", .band = "160m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "the same entity on two bands is two credits; a repeat in the same mode is a dupe",
         .settings = kWapcGermany,
         .steps = {{.q = {.call = "K1AA", .band = "80m", .rx = "001"}},
                   {.q = {.call = "K1AA", .band = "40m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "K1AA", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "003"}},
                   {.q = {.call = "K1AA", .band = "40m", .time = "10:03", .rx = "004"}}},
         .expect = {.rows = {{.row = 0, .p1 = 12, .m1 = QStringLiteral("K")},
                             {.row = 1, .p1 = 6, .m1 = QStringLiteral("K")},
                             {.row = 2, .p1 = 6, .dupe = false, .m1 = none},
                             {.row = 3, .p1 = 0, .dupe = true}},
                    .multipliers = 2}},
        {.name = "own continent unset: an unknown continent is the own (base 1)",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "Q1AA", .rx = "001"}}, {.q = {.call = "I1AA", .time = "10:01", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 3}}}},
    };
}

} // namespace

TEST_F(WapcModule, CasesHoldOnEveryRoadWithAndWithoutTheProvinceList)
{
    runOnEveryRoad(wapcFactory(), wapcCases());
    // The same expectations must hold with no list, so neither points nor credits may depend on
    // it. The list matters only to the validity check and the help text.
    runOnEveryRoad(wapcFactory(false), wapcCases());
    // The lists are compared in order, so a divergence added to the rules, removed or moved there
    // needs the same change in the case table.
    QStringList declared;
    for (const KnownDivergence &d : Contest_WAPC::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, caseLabels(wapcCases()));
}

TEST_F(WapcModule, ProvinceCheckBannersSentExchangeAndHelp)
{
    struct Case {
        const char *name;
        bool withList;
        HQ q;
        bool valid;
    };
    // This check is stricter than the crediting: XX fails here but is credited as a province in
    // the cases above. Without a list even BJ fails, while a serial from outside China passes.
    const Case cases[] = {
        {"listed province", true, {.call = "BY1AA", .rx = "BJ"}, true},
        {"lower case", true, {.call = "BY1AA", .rx = "bj"}, false},
        {"three characters", true, {.call = "BY1AA", .rx = "BJX"}, false},
        {"Hong Kong sends provinces too", true, {.call = "VR2AA", .rx = "XX"}, false},
        {"a serial from elsewhere", true, {.call = "K1AA", .rx = "001"}, true},
        {"missing list", false, {.call = "BY1AA", .rx = "BJ"}, false},
    };
    for (const Case &c : cases) {
        // A new harness for each row keeps the log empty, so the answer depends on the QSO and the
        // list alone.
        ModuleHarness h(wapcFactory(c.withList), kWapcGermany);
        C_QsoClass q = h.record(c.q);
        // Despite the m1 in the method's name, the text judged here is the received province,
        // which the case table expects in m2.
        EXPECT_EQ(h.module().m1IsValidForQso(q), c.valid) << c.name;
    }

    // The order of the checks below matters: up to the save the log is empty and everything is
    // new, after it BY and BJ are held on 20 m.
    ModuleHarness h(wapcFactory(), kWapcGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    EXPECT_EQ(m.help_AllMultis_1(), QString::fromUtf8(kWapcProvinces));
    // The banner after the exchange doesn't look at the length: BJX is announced as new although
    // it would bring no credit and fails the validity check.
    C_QsoClass threeLetters = h.record({.call = "BY1AA", .rx = "BJX"});
    EXPECT_EQ(m.checkAfterNumRx(threeLetters), Banner({QStringLiteral("*** New Province ***"), Colour::Green}));
    C_QsoClass typed = h.record({.call = "BY1AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), Banner({QStringLiteral("*** New DXCC ***"), Colour::Green}));
    h.save(h.record({.call = "BY1AA", .rx = "BJ", .tx = "001"}));
    // Another call with the same province on the same band brings nothing new, so both checks
    // return an empty banner.
    C_QsoClass held = h.record({.call = "BY1BB", .rx = "BJ"});
    EXPECT_EQ(m.checkAfterNumRx(held), Banner{});
    EXPECT_EQ(m.checkForDxccWhileTyping(held), Banner{});
    // The log holds BY1AA on 20 m only, so the suggestion for 40 m shows that the look-up by call
    // ignores the band.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "BY1AA", .band = "40m"})), QStringLiteral("BJ"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1AA"})), std::nullopt);
    ModuleHarness missing(wapcFactory(false), kWapcGermany);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString());

    ModuleHarness china(wapcFactory(), kWapcChina);
    EXPECT_EQ(china.module().nextNumberToSendFor(china.record({})), QStringLiteral("BJ"));
    // Hong Kong counts as Chinese when it is the station worked, but as the own station it sends a
    // serial, even with HK set as its exchange.
    ModuleHarness hongKong(wapcFactory(), ownStation("321", "VR", "5", "HK"));
    EXPECT_EQ(hongKong.module().nextNumberToSendFor(hongKong.record({})), QStringLiteral("001"));
}

TEST_F(WapcModule, CabrilloLayoutA)
{
    ModuleHarness h(wapcFactory(), kWapcGermany);
    C_QsoClass q = h.record({.call = "BY1AA", .rx = "BJ", .tx = "00123456"});
    // The record keeps its default band, so the 7010 in the line can only come from this field.
    q.qrg = 7010;
    EXPECT_EQ(h.module().cabrilloVersion(), QStringLiteral("2.0"));
    // The sent exchange starts at column 49, so eight characters end at 56 and push the call to
    // 58. The padding after the call shrinks from 9 blanks to 7, which keeps the received report
    // at column 70.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:  7010 CW 2024-03-05 1000 DL1ABC        599 00123456 BY1AA       599 BJ     0\r\n");
    // A short exchange leaves the call at column 56.
    q.numAllTx = QStringLiteral("001");
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:  7010 CW 2024-03-05 1000 DL1ABC        599 001    BY1AA         599 BJ     0\r\n");
}
