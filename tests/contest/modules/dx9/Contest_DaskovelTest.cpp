// Daskovel: the award country (4U1VIC, Crimea, the Russian region keys of
// both lists), the points by continent, award country and band, ITU zones
// normalised per band, the special stations of the clock's year, the
// banners and the score boards. Values worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_Daskovel.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The extra country rows are a fixture member, so they are in place before SetUp runs and are
// built and destroyed again with each test. Calls such as RA3BB and R63DKQ start with the added
// prefix R, which carries entity number 54 and ITU zone 29.
class DaskovelModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    ExtraCountryRows russia{{{.prefix = "R", .dxcc = "UA", .adif = 54, .cnt = "Eu", .cq = 16, .itu = 29},
                             {.prefix = "4U1V", .dxcc = "4U1V", .adif = 206, .cnt = "Eu", .cq = 15, .itu = 28}}};
};

// The module gets its settings through the context at construction, so this one factory serves
// both the case table and the hand-driven test at the end.
ModuleFactory daskovelFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_Daskovel>(ctx); };
}

// Own station in European Russia with the key "1N" (award country UA1N).
const std::vector<std::pair<QString, QString>> kDaskovelInRussia{{QStringLiteral("MyCallsign"), QStringLiteral("UA1NAA")},
                                                                {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                                                {QStringLiteral("MyItuZone"), QStringLiteral("29")}};

// The cases share an own station whose award country is UA1N, except the one that uses UA3AA,
// whose key is in neither list. There the own award country is plain UA, so RA3BB counts as the
// same country for 2 points and UA1NBB as another for 3.
std::vector<ModuleCase> daskovelCases()
{
    // For a row it stands for no credit (m1, m2) or no candidate (pm1), and in the typing case for
    // a step that shows no banner.
    const QString none;
    // Points are 2, 3 or 4 times the band factor: on 80 m 2 x 3 = 6 and 3 x 3 = 9, on 160 m 4 x 3
    // = 12, on 40 m 4 x 2 = 8. Zone "08" is credited as "8", so a later "8" on 20 m earns nothing
    // while 40 m counts anew. In the special station case zone 29 counts on three bands and R63DKQ
    // on two, which makes 5. After the deletion the remaining QSO moves up to row 0 and takes over
    // zone 8.
    return {
        {.name = "same continent: same award country 2, another 3 (UA1N against RA1O); another continent 4",
         .settings = kDaskovelInRussia,
         .steps = {{.q = {.call = "UA1NBB", .rx = "29"}}, {.q = {.call = "UA1OBB", .time = "10:01", .rx = "29"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 4}}}},
        {.name = "band factors: 80 m and 160 m times 3, 40 m times 2",
         .settings = kDaskovelInRussia,
         .steps = {{.q = {.call = "UA1NBB", .band = "80m", .rx = "29"}}, {.q = {.call = "UA1OBB", .band = "80m", .time = "10:01", .rx = "29"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:02", .rx = "8"}},
                   {.q = {.call = "K1ABC", .band = "40m", .time = "10:03", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6}, {.row = 1, .p1 = 9}, {.row = 2, .p1 = 12}, {.row = 3, .p1 = 8}}}},
        {.name = "a station without a listed key counts as its entity: same award country as an unlisted own call",
         .settings = {{QStringLiteral("MyCallsign"), QStringLiteral("UA3AA")}, {QStringLiteral("MyContinentX"), QStringLiteral("1")}},
         .steps = {{.q = {.call = "RA3BB", .rx = "29"}}, {.q = {.call = "UA1NBB", .time = "10:01", .rx = "29"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 3}}}},
        {.name = "30 m: no points, no multipliers",
         .settings = kDaskovelInRussia,
         .steps = {{.q = {.call = "K1ABC", .band = "30m", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}}}},
        {.name = "the same call in CW and SSB on 20 m: the second is a dupe",
         .settings = kDaskovelInRussia,
         .steps = {{.q = {.call = "K1ABC", .rx = "8"}}, {.q = {.call = "K1ABC", .time = "10:01", .mode = "SSB", .rx = "8"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "zones are normalised per band; 0, 91 and letters give none",
         .settings = kDaskovelInRussia,
         .steps = {{.q = {.call = "K1ABC", .rx = "08"}}, {.q = {.call = "K2DEF", .time = "10:01", .rx = "8"}},
                   {.q = {.call = "K2DEF", .band = "40m", .time = "10:02", .rx = "8"}},
                   {.q = {.call = "K3GHI", .time = "10:03", .rx = "0"}}, {.q = {.call = "K4JKL", .time = "10:04", .rx = "91"}},
                   {.q = {.call = "K5MNO", .time = "10:05", .rx = "AB"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("8")}, {.row = 1, .m1 = none}, {.row = 2, .m1 = QStringLiteral("8")},
                             {.row = 3, .pm1 = none}, {.row = 4, .pm1 = none}, {.row = 5, .pm1 = none}},
                    .multipliers = 2},
         .decision = "candidate-normalisation"},
        {.name = "a special station of the year is a second multiplier once per band",
         .settings = kDaskovelInRussia,
         .steps = {{.q = {.call = "R63DKQ", .rx = "29"}}, {.q = {.call = "R63DKQ", .band = "40m", .time = "10:01", .rx = "29"}},
                   {.q = {.call = "R62DKQ", .band = "10m", .time = "10:02", .rx = "29"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("R63DKQ")}, {.row = 1, .m2 = QStringLiteral("R63DKQ")},
                             {.row = 2, .m2 = none}},
                    .multipliers = 5}},
        {.name = "deleting the holder hands the zone on",
         .settings = kDaskovelInRussia,
         .steps = {{.q = {.call = "K1ABC", .rx = "8"}}, {.q = {.call = "K2DEF", .time = "10:01", .rx = "08"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("8")}}, .multipliers = 1},
         .decision = "candidate-normalisation"},
        {.name = "typing: the resolved zone while nothing is typed, then the typed one; the resolved one is named",
         .settings = kDaskovelInRussia,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC"}},
                   {.q = {.call = "K1ABC", .rx = "8"}},
                   {.road = Road::Type, .q = {.call = "K2DEF", .time = "10:05"}},
                   {.road = Road::Type, .q = {.call = "K2DEF", .time = "10:05", .rx = "7"}},
                   {.road = Road::Type, .q = {.call = "K2DEF", .band = "30m", .time = "10:05"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New ITU zone 8 ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New ITU zone 8 ***")},
                                {.step = 4, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
    };
}

} // namespace

// Besides replaying the cases, this ties the divergences declared in the module's rules to the
// labels drawn from the case table, so neither side can gain or lose a label alone. The declared
// list is not sorted here, so its order matters too.
TEST_F(DaskovelModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(daskovelFactory(), daskovelCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_Daskovel::rules({}).divergences)
        declared << d.label;
    EXPECT_EQ(declared, caseLabels(daskovelCases()));
}

// Checks the static rules without a harness. The key is a digit and a letter: the second and third
// characters when the second is a digit, as in R0QAA, otherwise the third and fourth, as in RK1OA.
// The list holding the key then decides the prefix, UA for list A and RA for list B, whatever the
// call itself starts with. RA0QAA thus becomes UA0Q, and UA0BAA becomes RA0B.
TEST_F(DaskovelModule, AwardCountryRules)
{
    const struct {
        const char *call;
        qint64 adif;
        const char *dxcc;
        const char *award;
    } rows[] = {
        {"4U1VIC", 206, "4U1V", "4U1V"},   // the call itself, whatever the entity
        {"4U1VIE", 206, "4U1V", "4U1V"},   // another call of that entity: its prefix
        {"UR4JAB", 288, "UR", "Crimea"},   // fourth character "J" in Ukraine
        {"UR4KAB", 288, "UR", "UR"},
        {"URJ", 288, "UR", "UR"},          // too short for the fourth character
        {"UA9WAA", 15, "UA9", "UA9W"},     // second and third characters
        {"RA0QAA", 15, "UA9", "UA0Q"},     // key in list A wins, whatever the prefix letters
        {"R0QAA", 15, "UA9", "UA0Q"},
        {"UA0BAA", 15, "UA9", "RA0B"},     // list B
        {"RK1OA", 54, "UA", "RA1O"},       // third and fourth characters (the second is no digit)
        {"UA3AA", 54, "UA", "UA"},         // key in neither list
        {"U1", 54, "UA", "UA"},            // a two-character call has no key
        {"DL1NAA", 230, "DL", "DL"},       // keys apply to Russia only
    };
    // The entity number and prefix are passed in by hand, so the result does not depend on any
    // country lookup. The call is streamed into the message because a failure inside the loop
    // would otherwise not show which row it belongs to.
    for (const auto &r : rows)
        EXPECT_EQ(Contest_Daskovel::awardCountry(QString::fromLatin1(r.call), r.adif, QString::fromLatin1(r.dxcc)),
                  QString::fromLatin1(r.award))
            << r.call;
    // Both pairs fit the year minus 1961: 2025 gives 64 and 2024 gives 63. The cases above credit
    // R63DKQ and not R62DKQ, so they rely on a clock standing in 2024.
    EXPECT_EQ(Contest_Daskovel::specialSuffix(2025), QStringLiteral("64DKQ"));
    EXPECT_EQ(Contest_Daskovel::specialSuffix(2024), QStringLiteral("63DKQ"));
}

// The steps build on one shared log, so their order matters: the suggestion is read before and
// after the first save, and R63DKQ is checked as new before it is saved further down.
TEST_F(DaskovelModule, CallCheckValiditySuggestionAndScoreBoards)
{
    ModuleHarness h(daskovelFactory(), kDaskovelInRussia);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("29"));
    // Nothing is logged yet, so the suggestion is the zone resolved from the call.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC"})), QStringLiteral("8"));
    h.save(h.record({.call = "K1ABC", .rx = "07"}));
    // Once the station is in the log, its received value replaces the resolved zone, even on
    // another band. It comes back as it was entered, "07", and not in the normalised form used for
    // multipliers.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC", .band = "40m"})), QStringLiteral("07"));
    // With K1ABC logged in CW on 20 m, the SSB entry shows that a change of mode does not lift the
    // dupe. An empty call gives no reply at all, and a call that is neither a dupe nor a special
    // station still gets the general "needed" text.
    const struct {
        HQ q;
        std::optional<QString> text;
    } calls[] = {
        {{.call = ""}, std::nullopt},
        {{.call = "K1ABC", .band = "30m"}, QStringLiteral("*** Band is not allowed ***")},
        {{.call = "K1ABC", .mode = "SSB"}, QStringLiteral("*** DUPE station ***")},
        {{.call = "R63DKQ"}, QStringLiteral("*** New special station ***")},
        {{.call = "K2DEF"}, QStringLiteral("*** Needed station ***")},
    };
    for (const auto &c : calls) {
        C_QsoClass q = h.record(c.q);
        const BannerReply got = m.checkForCallsign(q);
        // Comparing presence first, with an assertion, keeps the dereference of the expected text
        // below from reaching an empty optional. Only the text is compared, not the colour.
        ASSERT_EQ(got.has_value(), c.text.has_value()) << c.q.call;
        if (got) {
            EXPECT_EQ(got->text, *c.text) << c.q.call;
        }
    }
    // Valid zones run from 1 to 90, and a leading zero is accepted. One entry has to spell out the
    // pair type, because bare braces give the compiler nothing to deduce the list's element type
    // from.
    for (const auto &[rx, valid] : {std::pair{"1", true}, {"90", true}, {"08", true}, {"0", false}, {"91", false},
                                    {"AB", false}, {"", false}}) {
        C_QsoClass q = h.record({.call = "K2DEF", .rx = rx});
        EXPECT_EQ(m.m1IsValidForQso(q), valid) << rx;
    }
    h.save(h.record({.call = "R63DKQ", .time = "10:01", .rx = "29"}));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("DKQ"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("zone"));
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
    // Zones 7 and 29 on 20 m make the 2 shown here. The special station does not appear on the
    // score board, where the second multiplier has no name and counts 0, but it does enter the
    // total, so getMultipliers gives 2 + 1 = 3.
    EXPECT_EQ(m.sbMulti_1(h.rows()), 2);
    EXPECT_EQ(m.sbMulti_2(h.rows()), 0);
    EXPECT_EQ(m.getMultipliers(), 3);
    EXPECT_EQ(m.contestName(), QStringLiteral("Daskovel"));
    // The names differ by purpose: the ADIF name is the full word in capitals, while the Cabrillo
    // name and the score board use the short DKQ.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("DASKOVEL"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("DKQ")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("ITU zone"));
}
