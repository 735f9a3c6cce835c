// URE His Majesty The King of Spain from both sides: 2 or 3 points for a
// Spanish station (the islands, Ceuta and Melilla included), 1 for others;
// entities and provinces once per band; each call once per band whatever
// the mode; the province check, the banners, the names by mode and the
// suggestion from the first stored QSO. Values are worked out by hand.
#include <gtest/gtest.h>

#include "contest/modules/national29/Contest_URE_KingOfSpain.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

// As in any gtest fixture, SetUp runs ahead of each test body, so the harnesses built there
// already work in UTC.
class KingOfSpainModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Only M and SMR are listed. GC, TF, TO and XX, used further down, are absent on purpose of the
// cases: they show where a province counts without being in this text.
const QByteArray kKingOfSpainList = "Provinces of Spain\nM;Madrid\nSMR\n";

// With false the module gets no province file at all, which the tests use to separate scoring from
// the list.
ModuleFactory kingOfSpainFactory(bool withList = true)
{
    return factoryWith<Contest_URE_KingOfSpain>(withList ? Lists{{QStringLiteral("EA-Provinces.txt"), kKingOfSpainList}}
                                                         : Lists{});
}

// No own province is given, so this station sends serial numbers.
const Rows kKingOfSpainGermany = ownStation("230", "DL", "1");
// The last argument, M, is the province this station sends in place of a serial.
const Rows kKingOfSpainSpain = ownStation("281", "EA", "1", "M");

// Expected rows are those left after the last step. In the deletion case EA1BB moves up to row 0
// and takes over EA and M, and EA1CC becomes row 1 with XX, so 3 multipliers remain.
std::vector<ModuleCase> kingOfSpainCases()
{
    const QString none;
    return {
        {.name = "foreign side: Spain and the Canaries 3 with a province, others 1 without",
         .settings = kKingOfSpainGermany,
         .steps = {{.q = {.call = "EA1AA", .rx = "M"}},
                   {.q = {.call = "EA8AA", .time = "10:01", .rx = "GC"}},
                   {.q = {.call = "I1AA", .time = "10:02", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("EA"), .m2 = QStringLiteral("M")},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("EA8"), .m2 = QStringLiteral("GC")},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("I"), .m2 = none}},
                    .qsoPoints = 7,
                    .multipliers = 5}},
        {.name = "Spanish side: Spain 2, others 1",
         .settings = kKingOfSpainSpain,
         .steps = {{.q = {.call = "EA1AA", .rx = "SMR", .tx = "M"}}, {.q = {.call = "I1AA", .time = "10:01", .rx = "001", .tx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = QStringLiteral("SMR")}, {.row = 1, .p1 = 1}}, .qsoPoints = 3}},
        {.name = "each call once per band whatever the mode; again on another band",
         .settings = kKingOfSpainGermany,
         .steps = {{.q = {.call = "EA1AA", .rx = "M"}},
                   {.q = {.call = "EA1AA", .time = "10:01", .mode = "SSB", .rx = "M"}},
                   {.q = {.call = "EA1AA", .band = "40m", .time = "10:02", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m2 = QStringLiteral("M")},
                             {.row = 1, .p1 = 0, .dupe = true, .m2 = none},
                             {.row = 2, .p1 = 3, .dupe = false, .m2 = QStringLiteral("M")}},
                    .multipliers = 4}},
        {.name = "30 m is refused: no points, no candidates",
         .settings = kKingOfSpainGermany,
         .steps = {{.road = Road::Type, .q = {.call = "EA1AA", .band = "30m"}}, {.q = {.call = "EA1AA", .band = "30m", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "an unlisted province is credited; a deleted holder passes it on",
         .settings = kKingOfSpainGermany,
         .steps = {{.q = {.call = "EA1AA", .rx = "M"}},
                   {.q = {.call = "EA1BB", .time = "10:01", .rx = "M"}},
                   {.q = {.call = "EA1CC", .time = "10:02", .rx = "XX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("EA"), .m2 = QStringLiteral("M")},
                             {.row = 1, .m2 = QStringLiteral("XX")}},
                    .multipliers = 3}},
        {.name = "a new entity is announced on each band",
         .settings = kKingOfSpainGermany,
         .steps = {{.road = Road::Type, .q = {.call = "I1AA"}},
                   {.q = {.call = "I1AA", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "I1BB", .time = "10:01"}},
                   {.road = Road::Type, .q = {.call = "I1BB", .band = "40m", .time = "10:01"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New country I ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New country I ***")}}}},
    };
}

} // namespace

// The same expectations are used with and without the file, so points and multipliers must not
// depend on it: the unlisted XX is credited either way.
TEST_F(KingOfSpainModule, CasesHoldOnEveryRoadWithAndWithoutTheProvinceList)
{
    runOnEveryRoad(kingOfSpainFactory(), kingOfSpainCases());
    runOnEveryRoad(kingOfSpainFactory(false), kingOfSpainCases());
}

// The log in h grows through this test, and the later checks rely on it: M is held on 40 m and TO
// on 80 m, both by EA1AA.
TEST_F(KingOfSpainModule, ProvinceCheckSuggestionNamesAndSentExchange)
{
    ModuleHarness h(kingOfSpainFactory(), kKingOfSpainGermany);
    Contests &m = h.module();
    struct Case {
        HQ q;
        bool valid;
    };
    // Case matters, and an empty or unknown code is refused for a Spanish station. TF from EA8AA
    // is valid although the list above lacks it, and I1AA passes with XX because the check does
    // not concern other countries.
    const Case cases[] = {{{.call = "EA1AA", .rx = "M"}, true},    {{.call = "EA1AA", .rx = "SMR"}, true},
                          {{.call = "EA8AA", .rx = "TF"}, true},   {{.call = "EA1AA", .rx = "m"}, false},
                          {{.call = "EA1AA", .rx = "XX"}, false},  {{.call = "EA1AA", .rx = ""}, false},
                          {{.call = "I1AA", .rx = "XX"}, true}};
    for (const Case &c : cases) {
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(m.m2IsValidForQso(q), c.valid) << c.q.call << " " << c.q.rx;
    }
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    h.save(h.record({.call = "EA1AA", .band = "40m", .time = "10:00", .rx = "M", .tx = "007"}));
    // This QSO is stored second but carries the earlier time, 09:00 against 10:00. That lets the
    // suggestion below tell storing order from time order: M comes from the first, TO would come
    // from this one.
    h.save(h.record({.call = "EA1AA", .band = "80m", .time = "09:00", .rx = "TO", .tx = "999"}));
    // After 999 the serial grows to four digits; it neither wraps nor is cut to three.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("1000"));
    // The first stored QSO of the call, not the earliest in time.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "EA1AA"})), QStringLiteral("M"));
    h.save(h.record({.call = "I1AA", .time = "10:01", .rx = "005", .tx = "1000"}));
    // I1AA is stored with 005, but a serial is not offered again for the next contact.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "I1AA", .band = "40m"})), std::nullopt);
    C_QsoClass fresh = h.record({.call = "EA1BB", .band = "40m", .rx = "TO"});
    // TO is held on 80 m only, so it is new on 40 m. The banner appears although TO is not in the
    // list.
    EXPECT_EQ(m.checkAfterNumRx(fresh), Banner({QStringLiteral("*** Needed Province ***"), Colour::Green}));
    C_QsoClass held = h.record({.call = "EA1BB", .band = "40m", .rx = "M"});
    EXPECT_EQ(m.checkAfterNumRx(held), std::nullopt);
    // The stored contact on 40 m is in CW. Another mode does not make the call workable again,
    // unlike in the Ukrainian contest.
    C_QsoClass dupe = h.record({.call = "EA1AA", .band = "40m", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(dupe), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));

    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("EA-SMRE-CW"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("EA-SMRE-SSB"));
    // FM has no name of its own and goes under the SSB one.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("FM")), QStringLiteral("EA-SMRE-SSB"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("KING-OF-SPAIN-CW"));
    EXPECT_EQ(m.help_AllMultis_1(), QString::fromUtf8(kKingOfSpainList));
    ModuleHarness missing(kingOfSpainFactory(false), kKingOfSpainGermany);
    // The file's absence shows up here as the text "Error", although scoring went on without it.
    EXPECT_EQ(missing.module().help_AllMultis_1(), QStringLiteral("Error"));

    // The prefix stays EA while the entity number changes, so the number alone must put the
    // station on the Spanish side. These are Spain, the Balearic Islands, the Canary Islands, and
    // Ceuta and Melilla. A number not recognised as Spanish would give the serial 001 instead of
    // M.
    for (const char *own : {"281", "21", "29", "32"}) {
        ModuleHarness spain(kingOfSpainFactory(), ownStation(own, "EA", "1", "M"));
        EXPECT_EQ(spain.module().nextNumberToSendFor(spain.record({})), QStringLiteral("M")) << own;
    }
}
