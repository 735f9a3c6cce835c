// Florida QSO Party: CW 2 and phone 1 point on 40 to 10 m, county candidates
// in every mode but credits only on CW and phone, an empty received exchange
// compared as a value, the power factor in the lines and the claim, and the
// county list with its code in the last field. Values worked out by hand.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_FLQP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Carries no state; modules and logs are made inside the tests from floridaFactory().
class FloridaQsoParty : public ::testing::Test {
protected:
    // Fixes the process-wide zone before each test, so the times in the steps are read alike
    // whatever ran before.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory floridaFactory()
{
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The county code is the last field here, after the name, but the first one in the state
        // list. The first line of both is a heading.
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("FL_Counties.txt"), "Florida counties\nAlachua;ALA\nBay;BAY\n"},
            {QStringLiteral("W51_VE13.txt"), "United States\nDC;District of Columbia\nFL;Florida\n"}});
        return std::make_shared<Contest_FLQP>(c);
    };
}

std::vector<ModuleCase> floridaCases()
{
    const QString none;
    const QString ala = QStringLiteral("ALA");
    // In the first case ALA is credited once on CW and once on phone, which gives 2 multipliers
    // and 2 + 1 = 3 points. BAY on RTTY stays a candidate, and the recount at the end must not
    // turn it into a credit. In state, BAY brings itself and FL, and DC adds the third multiplier.
    return {
        {.name = "CW 2, phone 1; RTTY has the county candidate but no points and no credit",
         .steps = {{.q = {.call = "K4ABC", .rx = "ALA", .tx = "GA"}},
                   {.q = {.call = "K4DEF", .time = "10:01", .mode = "SSB", .rx = "ALA", .tx = "GA"}},
                   {.q = {.call = "K4GHI", .time = "10:02", .mode = "RTTY", .rx = "BAY", .tx = "GA"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = ala}, {.row = 1, .p1 = 1, .m1 = ala},
                             {.row = 2, .p1 = 0, .dupe = false, .m1 = none, .pm1 = QStringLiteral("BAY")}},
                    .qsoPoints = 3, .multipliers = 2}},
        {.name = "an empty received exchange is a value: twice empty is a dupe, empty after a county is not",
         .steps = {{.q = {.call = "K4ABC", .rx = "ALA", .tx = "GA"}},
                   {.q = {.call = "K4ABC", .time = "10:01", .rx = "", .tx = "GA"}},
                   {.q = {.call = "K4ABC", .time = "10:02", .rx = "", .tx = "GA"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "80 m is not a contest band; four characters score nothing out of state",
         .steps = {{.q = {.call = "K4ABC", .band = "80m", .rx = "ALA", .tx = "GA"}},
                   {.q = {.call = "K4DEF", .rx = "ALAC", .tx = "GA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none}}}},
        {.name = "in-state: a county gives FL too, DC is a state of its own",
         .settings = {{QStringLiteral("FL-Station"), QStringLiteral("1")}},
         .steps = {{.q = {.call = "K4ABC", .rx = "BAY", .tx = "ALA"}},
                   {.q = {.call = "K3ABC", .time = "10:01", .rx = "DC", .tx = "ALA"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("BAY"), .m2 = QStringLiteral("FL")},
                             {.row = 1, .m2 = QStringLiteral("DC")}},
                    .multipliers = 3}},
    };
}

} // namespace

TEST_F(FloridaQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : floridaCases()) {
        runModuleCase(floridaFactory(), c);
        // Besides the plain run, the case is compared over the other roads and after two kinds of
        // recount; an empty list of differences means they agree.
        EXPECT_TRUE(twinRoadDifferences(floridaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(floridaFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(floridaFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(FloridaQsoParty, PowerFactorInLinesAndClaim)
{
    // Factors 2 and 3 are taken over, and 2.5 counts as 2. The other values tried, 4, 5.5, an
    // empty text and QRP, give factor 1, so a bad setting cannot bring the score to zero. With
    // factor 3 the result is 3 x (4 x 2) = 24.
    struct Row {
        const char *power;
        const char *first;
        const char *second;
        qint64 claimed;
    };
    // 4 QSO points (two CW QSOs), 2 multipliers.
    const Row rows[] = {
        {"2", "2 x (4 QSO points x 2 multipliers)", "= 16 total points", 16},
        {"3", "3 x (4 QSO points x 2 multipliers)", "= 24 total points", 24},
        {"4", "1 x (4 QSO points x 2 multipliers)", "= 8 total points", 8},
        {"5.5", "1 x (4 QSO points x 2 multipliers)", "= 8 total points", 8},
        {"2.5", "2 x (4 QSO points x 2 multipliers)", "= 16 total points", 16},
        {"", "1 x (4 QSO points x 2 multipliers)", "= 8 total points", 8},
        {"QRP", "1 x (4 QSO points x 2 multipliers)", "= 8 total points", 8},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.power);
        ModuleHarness h(floridaFactory(), {{QStringLiteral("Power_Multi"), QString::fromLatin1(r.power)}});
        h.save(h.record({.call = "K4ABC", .rx = "ALA", .tx = "GA"}));
        h.save(h.record({.call = "K4DEF", .time = "10:01", .rx = "BAY", .tx = "GA"}));
        // The claim is asked first, so it has to include the power factor without the score lines
        // having been built.
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
        EXPECT_EQ(h.module().getScroreLines(), QStringList({r.first, r.second}));
    }
}

TEST_F(FloridaQsoParty, CountyListBannersAndSuggestion)
{
    ModuleHarness h(floridaFactory());
    Contests &m = h.module();
    C_QsoClass q = h.record({.call = "K4ABC", .rx = "ALA"});
    EXPECT_TRUE(m.m1IsValidForQso(q));
    q.numAllRx = QStringLiteral("Alachua");
    // The name is in the list too, but just the code ALA counts as a valid exchange.
    EXPECT_FALSE(m.m1IsValidForQso(q));
    // The help text turns the fields around, code first and then the name.
    EXPECT_EQ(m.help_AllMultis_1(), QStringLiteral("ALA  Alachua\nBAY  Bay\n"));
    // The county banner looks at any station; the typing check off the bands keeps the entity.
    C_QsoClass canadian = h.record({.call = "VE3AA", .rx = "ALA"});
    // The log is empty, so ALA is still new, even from a Canadian call.
    EXPECT_EQ(m.checkAfterNumRx(canadian), Banner({QStringLiteral("*** New Multiplier ***"), Colour::Green}));
    C_QsoClass off = h.record({.call = "DL1AA", .band = "80m"});
    // Both candidates are preset by hand to show what the typing check touches: on 80 m it clears
    // the county candidate and leaves the entity.
    off.pm1 = off.pm3 = QStringLiteral("DL");
    m.checkForDxccWhileTyping(off);
    EXPECT_TRUE(off.pm1.isEmpty());
    EXPECT_EQ(off.pm3, QStringLiteral("DL"));
    // An unknown call with no earlier QSO gives no suggested exchange, not an empty text.
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})).has_value());
    EXPECT_EQ(m.cab_Contest(), QStringList({"FCG-FQP"}));
    EXPECT_TRUE(m.implements(Op::ShowAlertAfterStart));
}
