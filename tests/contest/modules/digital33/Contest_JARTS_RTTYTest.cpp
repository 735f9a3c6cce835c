// JARTS WW RTTY: one candidate a QSO (call area in four countries, else the
// entity), 2/3 points by continent, the mode refused first while typing, the
// fixed exchange and the suggestion from the log. Values are worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_JARTS_RTTY.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Only the call and its band decide whether a QSO is a dupe in this module, while points and
// credits depend on more than that. Several tests below rest on this split, so a change to the
// dupe key moves their expected values too.
class JartsRttyModule : public ::testing::Test {
protected:
    // Runs before each test body, so that no harness is built under another time zone.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory jartsFactory() { return digitalFactory<Contest_JARTS_RTTY>(); }

// Own entity and own continent are both set here. The case without an own continent therefore
// writes its settings out instead of starting from this constant.
const DigitalSettings kJartsGermany = digitalOwn("230", "1", "DL");

// A typed step gives a banner but no row. In the US case the saves are steps 1, 2, 4 and 6, which
// become rows 0 to 3, and the banners belong to the typed steps 0, 3 and 5.
std::vector<ModuleCase> jartsCases()
{
    const QString none;
    // Worked sums: DL and G on the own continent and JA on another give 2 + 2 + 3 = 7. Without an
    // own continent the unresolved call matches, as both sides are empty, and G does not: 2 + 3 =
    // 5. In the US case K4, G and K6 make 3 multipliers; K4XYZ adds none, as K4 is already held on
    // 40 m.
    return {
        // The credit has no dupe test: the RTTY dupe is the first QSO with the area on the band.
        {.name = "a CW QSO is refused by mode first, scores nothing, and makes a later RTTY QSO a dupe that brings its area",
         .settings = kJartsGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "30m", .mode = "CW"}},
                   {.q = {.call = "K1ABC", .mode = "CW"}},
                   {.q = {.call = "K1ABC", .time = "10:05", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m2 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none, .m2 = QStringLiteral("K1")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** RTTY QSO only ***"), .colour = Colour::Red}}}},
        {.name = "2 points on the own continent, own entity included; 3 elsewhere",
         .settings = kJartsGermany,
         .steps = {{.q = {.call = "DL1XY", .mode = "RTTY"}}, {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "JA1AA", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 3}}, .qsoPoints = 7}},
        {.name = "an entity once per band: England on 20 m and on 40 m credits on each",
         .settings = kJartsGermany,
         .steps = {{.q = {.call = "G3ABC", .mode = "RTTY"}}, {.q = {.call = "G3ABC", .band = "40m", .time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("G")}, {.row = 1, .p1 = 2, .m1 = QStringLiteral("G")}},
                    .multipliers = 2}},
        {.name = "no own continent: an unresolved call is on the own one (2), a known continent another (3)",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "XX9XX", .mode = "RTTY"}}, {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 3}}, .qsoPoints = 5}},
        {.name = "a US station credits only its area; another entity only the entity",
         .settings = kJartsGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K4ABC", .band = "40m", .mode = "RTTY"}},
                   {.q = {.call = "K4ABC", .band = "40m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "40m", .time = "10:01", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K4XYZ", .band = "40m", .time = "10:02", .mode = "RTTY"}},
                   {.q = {.call = "K4XYZ", .band = "40m", .time = "10:02", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K6ABC", .band = "40m", .time = "10:03", .mode = "RTTY"}},
                   {.q = {.call = "K6ABC", .band = "40m", .time = "10:03", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .m1 = none, .m2 = QStringLiteral("K4"), .pm1 = none},
                             {.row = 1, .m1 = QStringLiteral("G"), .m2 = none},
                             {.row = 2, .m1 = none, .m2 = none},
                             {.row = 3, .m2 = QStringLiteral("K6")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New Area K4 ***")},
                                {.step = 3, .text = none},
                                {.step = 5, .text = QStringLiteral("*** New Area K6 ***")}},
                    .multipliers = 3}},
    };
}

} // namespace

TEST_F(JartsRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(jartsFactory(), jartsCases());
    // Equality in both directions: neither a case label the module does not declare nor a declared
    // label without a case gets through.
    EXPECT_EQ(caseLabels(jartsCases()), digitalDeclaredLabels<Contest_JARTS_RTTY>());
}

TEST_F(JartsRttyModule, FixedExchangeSuggestionAndNames)
{
    {
        // Without ExchangeToSend the module has nothing to send and answers with an empty text; no
        // serial number takes its place. The block keeps this harness apart from the one with the
        // setting.
        ModuleHarness bare(jartsFactory(), kJartsGermany);
        EXPECT_EQ(bare.module().nextNumberToSendFor(bare.record({})), QString(""));
    }
    // The setting is added to a copy, since the shared constant has to stay as it is for the other
    // tests.
    DigitalSettings s = kJartsGermany;
    s.push_back({QStringLiteral("ExchangeToSend"), QStringLiteral("41")});
    ModuleHarness h(jartsFactory(), s);
    Contests &m = h.module();
    // The configured text comes back as it was entered, not as a counter.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("41"));
    h.save(h.record({.call = "JA1AA", .band = "40m", .mode = "RTTY", .rx = "25"}));
    // JA1AA was logged on 40 m and is now on 15 m: the exchange it sent then, 25, is suggested
    // across bands.
    C_QsoClass again = h.record({.call = "JA1AA", .band = "15m", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(again), QStringLiteral("25"));
    C_QsoClass fresh = h.record({.call = "VK3AB", .mode = "RTTY"});
    // For a call not in the log the answer is an empty string and not std::nullopt. The comparison
    // would fail on std::nullopt, so the two must not be swapped.
    EXPECT_EQ(m.getSuggestedRxNumber(fresh), QString(""));
    // The call check tests the band, never the mode.
    C_QsoClass cw = h.record({.call = "G3ABC", .mode = "CW"});
    // G3ABC is not in the log, so it is reported as needed even in CW. The refusal of the mode
    // shown in the cases comes from the typing check, not from this one.
    EXPECT_EQ(m.checkForCallsign(cw)->text, QStringLiteral("*** Needed station ***"));
    EXPECT_EQ(m.contestName(), QStringLiteral("DL-DX RTTY Contest"));
    // The ADIF and the Cabrillo identifier are the same text and have to be kept in step.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("JARTS-WW-RTTY"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("JARTS-WW-RTTY")});
    EXPECT_EQ(m.cab_Category_Power(), QStringList({"HIGH", "LOW"}));
    // The name is absent and the operation is reported as not implemented; a caller may ask either
    // way and must get the same answer.
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("RTTY")), std::nullopt);
    EXPECT_FALSE(m.implements(Op::SbName));
}
