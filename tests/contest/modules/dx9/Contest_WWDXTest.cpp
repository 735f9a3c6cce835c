// CQ WW DX: points by continent and country, countries (WAE apart) and
// zones once per band, the composed banner, the suggestions, the statistics
// and multiplier tables, the summary sheet, names and Cabrillo lists. Every
// value is worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/dx9/Contest_WWDX.h"
#include "platform/Process.h"
#include "reference/BandData.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so the tests share no log or module;
// every test makes its own harness and saves what it needs.
class WwdxModule : public ::testing::Test {
protected:
    // Runs ahead of each test body, and so before any harness or module exists. The setting
    // belongs to the process, so applying it each time keeps a test independent of what ran before
    // it.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Makes the factory a harness calls to build its module. The returned function keeps the weekend
// as a bare pointer, so the text must outlive the factory; the callers pass string literals, which
// do.
ModuleFactory wwdxFactory(const char *weekend = "CW")
{
    return [weekend](const ModuleContext &ctx) {
        // The context arrives as const, so the start parameter is changed in a copy.
        ModuleContext c = ctx;
        // The settings rows are carried over unchanged and just the start parameter is replaced. A
        // weekend given to the harness itself therefore has no effect on a module built here: the
        // factory's argument wins.
        c.settings = Settings(ctx.settings.rows(), StartParameter{QString::fromLatin1(weekend), std::nullopt});
        return std::make_shared<Contest_WWDX>(c);
    };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// An own station in Europe: continent "1" is what makes I2AB worth 1 point and K1ABC 3. This list
// also holds MyCallsign, which the summary sheet prints in its Callsign line.
const SettingList kWwdxInGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                 {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                                 {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                 {QStringLiteral("MyCqZone"), QStringLiteral("14")},
                                 {QStringLiteral("MyCallsign"), QStringLiteral("DL1ABC")}};
// An own station in North America, continent "2". It is needed for the rule that another country
// on the own continent gives 2 here, where the German station gets 1: VE3AA scores 2 and VE3AA/MM
// does too.
const SettingList kWwdxInUsa{{QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
                             {QStringLiteral("MyDxccOrWae"), QStringLiteral("K")},
                             {QStringLiteral("MyContinentX"), QStringLiteral("2")},
                             {QStringLiteral("MyCqZone"), QStringLiteral("5")}};
// Own station on Sicily: its country is the WAE country "IT9".
const SettingList kWwdxOnSicily{{QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                                {QStringLiteral("MyDxccOrWae"), QStringLiteral("IT9")},
                                {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// A received exchange far longer than any zone.
const std::string kWwdxLongExchangeText(600, '7');
// Points into the string above, so that string must stay const and be defined first; within one
// source file such objects are initialised from top to bottom. Read as a number the 600 digits
// would overflow any integer type, and the case using it expects no zone.
const char *const kWwdxLongExchange = kWwdxLongExchangeText.c_str();

// Steps run in order on one log. A step that names no band or time is on 20m at 10:00. Expected
// rows are counted by position in the final log, not by step: after the delete case, row 0 is
// K2XYZ. Expected banners do refer to the step. In the first case the points are 1 + 0 + 3 + 3 =
// 7, and the multipliers are four countries (I, DL, K, JA) plus four zones (15, 14, 5, 25), so 8;
// the own country scores 0 points yet still counts as a multiplier.
std::vector<ModuleCase> wwdxCases()
{
    // Stands for "must be empty", which differs from leaving a field out: the first case omits m1
    // although its rows earn countries. In the zone case, six K calls on six bands give six
    // country credits, and of the received texts just 8A yields a zone, hence 7 multipliers. In
    // the edit case, K1ABC moves to 40m and keeps K and 5 there, while K2XYZ inherits both on 20m,
    // hence 4.
    const QString none;
    const QString red;
    return {
        // The point table, each row.
        {.name = "Europe: other country 1, own country 0, other continents 3",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "I2AB", .rx = "15"}}, {.q = {.call = "DL1XY", .time = "10:01", .rx = "14"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .rx = "5"}}, {.q = {.call = "JA1AA", .time = "10:03", .rx = "25"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 3}, {.row = 3, .p1 = 3}},
                    .qsoPoints = 7,
                    .multipliers = 8}},
        {.name = "North America: other NA country 2, own country 0, other continent 3",
         .settings = kWwdxInUsa,
         .steps = {{.q = {.call = "VE3AA", .band = "15m", .rx = "4"}}, {.q = {.call = "K2DEF", .band = "15m", .time = "10:01", .rx = "5"}},
                   {.q = {.call = "DL1XY", .band = "15m", .time = "10:02", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 3}}}},
        {.name = "a call whose continent is not found counts as another continent",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "ZZ9ZZ", .rx = "7"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .pm1 = none}}}},
        // Maritime mobile: no country; points by continent with an empty country.
        {.name = "/MM: no country, 3 from another continent, 1 (2 in North America) on the own",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "K1ABC/MM", .rx = "5"}}, {.q = {.call = "DL1XY/MM", .time = "10:01", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 1, .m1 = none, .pm1 = none}}}},
        {.name = "/MM in North America on the own continent gives 2",
         .settings = kWwdxInUsa,
         .steps = {{.q = {.call = "VE3AA/MM", .rx = "4"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .pm1 = none}}}},
        // WAE countries count apart from their entity.
        {.name = "a WAE country is its own multiplier beside its entity",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "IT9ABC", .rx = "15"}}, {.q = {.call = "I2AB", .time = "10:01", .rx = "15"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("IT9"), .m2 = QStringLiteral("15")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("I"), .m2 = none}},
                    .multipliers = 3}},
        {.name = "own station in a WAE country compares by it: Sicily works Italy for 1, Sicily for 0",
         .settings = kWwdxOnSicily,
         .steps = {{.q = {.call = "I2AB", .rx = "15"}}, {.q = {.call = "IT9XYZ", .time = "10:01", .rx = "15"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0}}}},
        // Zones, normalised.
        {.name = "zone 05 is credited as 5",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "05"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("5")}}}},
        {.name = "zones 0, 99, -5 and a text give no zone; 8A is 8",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "0"}}, {.q = {.call = "K2ABC", .band = "40m", .time = "10:01", .rx = "99"}},
                   {.q = {.call = "K3ABC", .band = "15m", .time = "10:02", .rx = "-5"}},
                   {.q = {.call = "K4ABC", .band = "10m", .time = "10:03", .rx = "abc"}},
                   {.q = {.call = "K5ABC", .band = "80m", .time = "10:04", .rx = "8A"}},
                   {.q = {.call = "K6ABC", .band = "160m", .time = "10:05", .rx = kWwdxLongExchange}}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m2 = none}, {.row = 2, .m2 = none}, {.row = 3, .m2 = none},
                             {.row = 4, .m2 = QStringLiteral("8")}, {.row = 5, .m2 = none}},
                    .multipliers = 7},
         .decision = "candidate-normalisation"},
        // Credits per band.
        {.name = "the same country and zone on 20 and 15 count twice; another station of it on 20 adds nothing",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "5"}}, {.q = {.call = "K1ABC", .band = "15m", .time = "10:01", .rx = "5"}},
                   {.q = {.call = "K2XYZ", .time = "10:02", .rx = "5"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("5")},
                             {.row = 1, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("5")},
                             {.row = 2, .p1 = 3, .m1 = none, .m2 = none}},
                    .qsoPoints = 9,
                    .multipliers = 4}},
        {.name = "deleting the credited QSO hands country and zone to the next on the band",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "5"}}, {.q = {.call = "K2XYZ", .time = "10:05", .rx = "5"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("5")}}, .multipliers = 2}},
        {.name = "an edit to another band credits on both bands",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "5"}}, {.q = {.call = "K2XYZ", .time = "10:05", .rx = "5"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K")}, {.row = 1, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("5")}},
                    .multipliers = 4}},
        {.name = "a repeat on the band is a dupe with 0 points",
         .settings = kWwdxInGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "5"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "5"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none, .m2 = none}}, .qsoPoints = 3}},
        {.name = "30m: refused while typing, 0 points, no multiplier",
         .settings = kWwdxInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "30m"}}, {.q = {.call = "K1ABC", .band = "30m", .rx = "5"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        // The composed banner: the zone tested is the received one, the zone shown the looked-up one.
        {.name = "banner: a new country, then country and zone once the zone is in, then nothing",
         .settings = kWwdxInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC"}}, {.road = Road::Type, .q = {.call = "K1ABC", .rx = "5"}},
                   {.q = {.call = "K1ABC", .rx = "5"}}, {.road = Road::Type, .q = {.call = "K2XYZ", .time = "10:02", .rx = "5"}},
                   {.road = Road::Type, .q = {.call = "VE3AA", .time = "10:03", .rx = "5"}},
                   {.road = Road::Type, .q = {.call = "K2XYZ", .time = "10:04", .rx = "4"}},
                   {.road = Road::Type, .q = {.call = "VE3AA", .time = "10:05", .rx = "4"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New country K ***")},
                                {.step = 1, .text = QStringLiteral("*** New country K and new zone 5 ***")},
                                {.step = 3, .text = none},
                                {.step = 4, .text = QStringLiteral("*** New country VE ***")},
                                {.step = 5, .text = QStringLiteral("*** New zone 5 ***")},
                                {.step = 6, .text = QStringLiteral("*** New country VE and new zone 5 ***")}}}},
        // The own country is the module's own candidate on every road.
        {.name = "an own-country QSO from a peer or an import scores 0",
         .settings = kWwdxInGermany,
         .steps = {{.road = Road::Net, .q = {.call = "DL1XY", .rx = "14"}},
                   {.road = Road::Import, .q = {.call = "DL2XY", .band = "40m", .time = "10:01", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = QStringLiteral("DL")}, {.row = 1, .p1 = 0}}},
         .decision = "points-same-on-every-road"},
        {.name = "bulk import rates like single saves",
         .settings = kWwdxInGermany,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .rx = "5"}, {.call = "K1ABC", .time = "10:01", .rx = "5"},
                             {.call = "I2AB", .band = "40m", .time = "10:02", .rx = "15"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("5")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("I"), .m2 = QStringLiteral("15")}},
                    .qsoPoints = 4,
                    .multipliers = 4}},
    };
}

// Collects what a module posts, from the job's thread.
struct WwdxPosts {
    // Taken by the posting function around each append, because QList does not allow
    // unsynchronised access from two threads.
    std::mutex lock;
    // Name and payload in order of arrival; the statistics test relies on that order when it picks
    // a post by index.
    QList<QPair<QString, QVariant>> posts;
    // The returned function holds the address of this object, so the object has to outlive the
    // harness that receives it and must not move.
    std::function<void(const QString &, const QVariant &)> poster()
    {
        return [this](const QString &name, const QVariant &object) {
            std::lock_guard g(lock);
            posts.append({name, object});
        };
    }
};

// The summary-sheet fixture: a dupe on 20 m, two countries and zones on 40 m.
void wwdxSaveFixture(ModuleHarness &h)
{
    // Worth 3 points, and it earns K and zone 5 on 20m.
    h.save(h.record({.call = "K1ABC", .rx = "5"}));
    // The same call on the same band: 0 points and no multiplier, but it still counts in the Dupes
    // and Total columns.
    h.save(h.record({.call = "K1ABC", .time = "10:01", .rx = "5"}));
    h.save(h.record({.call = "I2AB", .band = "40m", .time = "10:02", .rx = "15"}));
    h.save(h.record({.call = "DL1XY", .band = "40m", .time = "10:03", .rx = "14"}));
}

} // namespace

// Each case is run under both weekends with the same expected values, so points and multipliers
// may not depend on the weekend. The tail then ties the cases to the divergences that the module's
// rules declare.
TEST_F(WwdxModule, CasesHoldOnEveryRoad)
{
    for (const char *weekend : {"CW", "SSB"})
        for (const ModuleCase &c : wwdxCases()) {
            // The case name is the same on both passes, so the weekend is added to failure
            // messages to tell them apart.
            SCOPED_TRACE(weekend);
            runModuleCase(wwdxFactory(weekend), c);
            // Each helper gets a new factory and returns a list of differences; an empty list is
            // the pass condition, and the case name is printed otherwise.
            EXPECT_TRUE(twinRoadDifferences(wwdxFactory(weekend), c).isEmpty()) << c.name;
            EXPECT_TRUE(recountDifferences(wwdxFactory(weekend), c).isEmpty()) << c.name;
            EXPECT_TRUE(recountDifferences(wwdxFactory(weekend), c, true).isEmpty()) << c.name;
        }
    // The comparison works in both directions: a divergence declared without a case fails, and so
    // does a label in the cases that the rules do not declare. Adding or removing one means
    // changing both places.
    QStringList declared;
    for (const KnownDivergence &d : Contest_WWDX::rules({}).divergences)
        declared << d.label;
    // QStringList equality depends on order, so sorting frees the test from the order in which the
    // rules list their divergences.
    declared.sort();
    EXPECT_EQ(declared, caseLabels(wwdxCases()));
}

// A received zone outside 1 to 40 counts for no zone, but the window neither
// marks it nor asks before saving: the field stays as typed.
TEST_F(WwdxModule, AZoneThatCountsForNoneIsNotQuestioned)
{
    ModuleHarness h(wwdxFactory(), kWwdxInGermany);
    Contests &m = h.module();
    // Pairs of typed text and expected zone candidate. 40 is the last zone accepted and 41 the
    // first refused; "05" loses its leading zero, so that it and "5" cannot be credited as two
    // zones.
    const std::pair<const char *, const char *> cases[] = {{"5", "5"}, {"05", "5"}, {"40", "40"}, {"99", ""},
                                                           {"41", ""}, {"0", ""},   {"abc", ""}};
    for (const auto &[rx, zone] : cases) {
        C_QsoClass q = h.record({.call = "K1ABC", .rx = rx});
        // Both checks must hold for every row, even "abc": an unusable zone shows up just as an
        // empty pm2 below, not as an invalid field.
        EXPECT_TRUE(m.m1IsValidForQso(q)) << rx;
        EXPECT_TRUE(m.m2IsValidForQso(q)) << rx;
        // Fills the candidate fields of the record in place, which is why the record is not const.
        // Nothing has been saved in this log, so the result rests on the received text and not on
        // earlier credits.
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.pm2, QString::fromLatin1(zone)) << rx;
    }
}

TEST_F(WwdxModule, NamesFollowTheWeekend)
{
    struct Case {
        const char *weekend;
        const char *contestName;
        const char *adif;
    };
    const Case cases[] = {{"CW", "CQ WW DX Contest CW", "CQ-WW-CW"}, {"SSB", "CQ WW DX Contest SSB", "CQ-WW-SSB"}};
    for (const Case &c : cases) {
        // The weekend is fixed when the module is built, so each row needs its own harness.
        ModuleHarness h(wwdxFactory(c.weekend), kWwdxInGermany);
        Contests &m = h.module();
        EXPECT_EQ(m.contestName(), QString::fromLatin1(c.contestName));
        EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_CQWW_Autosave"));
        // the argument is not used: the weekend decides
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("RTTY")), QString::fromLatin1(c.adif));
        // Both names are offered on either weekend, unlike the contest name and the ADIF name,
        // which follow it.
        EXPECT_EQ(m.cab_Contest(), QStringList({QStringLiteral("CQ-WW-CW"), QStringLiteral("CQ-WW-SSB")}));
        EXPECT_EQ(m.cab_Category_Overlay(),
                  QStringList({"Do not use", "CLASSIC", "ROOKIE", "YOUTH"}));
        EXPECT_EQ(m.cab_Station(), QStringList({"Do not use", "EXPLORER"}));
        EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("ARRL Section or 'DX'"));
        EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
        EXPECT_TRUE(m.supportsMulti1Win());
        EXPECT_TRUE(m.supportsMulti2Win());
        EXPECT_FALSE(m.supportsMulti3Win());
        EXPECT_TRUE(m.numTxRequired());
    }
}

TEST_F(WwdxModule, SendsTheOwnZoneAndSuggestsFromTheLogElseTheLookup)
{
    ModuleHarness h(wwdxFactory(), kWwdxInGermany);
    Contests &m = h.module();
    // The record is empty, so the number to send comes from the settings alone, here MyCqZone.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("14"));
    // A log without the own zone sends its exchange to send; the zone wins where both are there.
    const struct {
        // A null pointer leaves the setting out, while "" stores it with an empty value; both make
        // the exchange take over. " 14 " must come back trimmed as "14", and with neither setting
        // the result is empty.
        const char *zone, *exchange, *sent;
    } kSent[] = {{nullptr, "14", "14"}, {"", " 14 ", "14"}, {"5", "14", "5"}, {nullptr, nullptr, ""}};
    for (const auto &c : kSent) {
        SettingList settings{{QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                             {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
        // Tests the pointer and not the text, so that the "" row really stores an empty zone.
        if (c.zone)
            settings.push_back({QStringLiteral("MyCqZone"), QString::fromLatin1(c.zone)});
        if (c.exchange)
            settings.push_back({QStringLiteral("ExchangeToSend"), QString::fromLatin1(c.exchange)});
        ModuleHarness other(wwdxFactory(), settings);
        EXPECT_EQ(other.module().nextNumberToSendFor(other.record({})), QString::fromLatin1(c.sent)) << c.sent;
    }
    // Zone 4 is chosen to differ from the 5 that the lookup gives for K calls. The answer "4"
    // below can therefore come from the log alone; saving 5 would let a lookup pass unnoticed.
    h.save(h.record({.call = "K1ABC", .rx = "4"}));
    // worked before on another band: the zone received then
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC", .band = "40m"})), QStringLiteral("4"));
    // a new call: the zone of the call-sign lookup
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "JA1AA"})), QStringLiteral("25"));
}

TEST_F(WwdxModule, CallCheckAnswersBandDupeOrNeeded)
{
    ModuleHarness h(wwdxFactory(), kWwdxInGermany);
    Contests &m = h.module();
    // With no call typed there is nothing to judge, and the reply is no banner at all rather than
    // a banner with empty text.
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
    h.save(h.record({.call = "K1ABC", .rx = "5"}));
    struct Case {
        HQ q;
        const char *text;
        Colour colour;
    };
    // With K1ABC logged on 20m, the same call is a dupe there but needed on 40m, since dupes count
    // per band. On 12m the band refusal must win over "needed", although the call is not in the
    // log on that band either.
    const Case cases[] = {
        {{.call = "K1ABC"}, "*** DUPE station ***", Colour::Red},
        {{.call = "K1ABC", .band = "40m"}, "*** Needed station ***", Colour::Green},
        {{.call = "K1ABC", .band = "12m"}, "*** Band is not allowed ***", Colour::Red},
    };
    for (const Case &c : cases) {
        C_QsoClass q = h.record(c.q);
        const BannerReply b = m.checkForCallsign(q);
        // An assertion that ends the test, because the next lines dereference the optional.
        ASSERT_TRUE(b.has_value()) << c.text;
        EXPECT_EQ(b->text, QString::fromLatin1(c.text));
        EXPECT_EQ(b->colour, c.colour);
    }
}

TEST_F(WwdxModule, StatisticsTablesScoreAndSummary)
{
    // Declared before the harness so that it is destroyed after it; the harness's posting function
    // points into this object.
    WwdxPosts posted;
    ModuleHarness h(wwdxFactory(), kWwdxInGermany, {}, posted.poster());
    // The pointer form of dynamic_cast gives null on a wrong type, which the assertion catches
    // before the first use.
    auto *m = dynamic_cast<Contest_WWDX *>(&h.module());
    ASSERT_NE(m, nullptr);
    // An empty list of QSOs gives an empty text, not a sheet full of zeros.
    EXPECT_EQ(m->getSummary({}), QString());
    wwdxSaveFixture(h);
    const C_QsoList all = h.rows();
    // The order of these three calls matters: the posts are read by index below, with the counts
    // first and the zone table from updateMulti2Stats third.
    m->updateQsoStatsForAllQsos(all, 6);
    m->updateMulti1Stats(all);
    m->updateMulti2Stats(all);
    // The counting runs in a job on another thread. Without this wait the posts, the table and the
    // score lines could be read before they are complete.
    m->waitForStatistics();
    // One post per update call. It has to stop the test on a mismatch, since index 2 is used
    // later.
    ASSERT_EQ(posted.posts.size(), 3);
    EXPECT_EQ(posted.posts[0].first, QStringLiteral("StatCountFinished"));

    // Columns and the table, counted by hand.
    const QList<TableColumn> cols = m->getTableColumnsForStats(0);
    ASSERT_EQ(cols.size(), 6);
    QStringList titles;
    for (const TableColumn &c : cols)
        titles << c.title;
    EXPECT_EQ(titles, QStringList({"Band", "DXCC", "CQ", "QSOs", "Dupes", "Total"}));
    EXPECT_EQ(cols[0].width, 60);
    EXPECT_EQ(cols[5].width, 48);
    const StatTableSnapshot table = m->arrayStatistic();
    // Six band rows from 160m to 10m, a blank row, Total and Sum; so index 2 is 40m, 3 is 20m, 6
    // is the blank row, 7 is Total and 8 is Sum.
    ASSERT_EQ(table->size(), 9);
    // Joins the cells with bars so that one string shows a whole row; empty cells leave bars side
    // by side, and the blank row of six cells becomes five bars.
    const auto numbers = [](const QVariantList &row) {
        QStringList out;
        for (const QVariant &v : row)
            out << v.toString();
        return out.join(u'|');
    };
    EXPECT_EQ(numbers(table->at(2)), QStringLiteral("40m:|2|2|2|0|2"));
    // The QSOs column leaves the dupe out and Total includes it: 1 + 1 = 2. The Sum row keeps the
    // same relation with 3 + 1 = 4.
    EXPECT_EQ(numbers(table->at(3)), QStringLiteral("20m:|1|1|1|1|2"));
    EXPECT_EQ(numbers(table->at(6)), QStringLiteral("|||||"));
    // This row fills the two multiplier columns and leaves the rest empty.
    EXPECT_EQ(numbers(table->at(7)), QStringLiteral("Total:|3|3|||"));
    EXPECT_EQ(numbers(table->at(8)), QStringLiteral("Sum:|3|3|3|1|4"));

    // Zone table in numeric order; counts per band.
    const auto zones = posted.posts[2].second.value<MultiRowsSnapshot>();
    ASSERT_TRUE(zones);
    QStringList entries;
    for (const tvk::reference::BandData &row : *zones)
        entries << row.entry;
    // Sorted as text, "14:" would come before "5:"; this order proves a numeric sort.
    EXPECT_EQ(entries, QStringList({"5:", "14:", "15:"}));
    // Two QSOs on 20m carry zone 5, but the second is the dupe and is not counted.
    EXPECT_EQ(zones->at(0).value(QStringLiteral("m20")), 1);
    EXPECT_EQ(zones->at(0).value(QStringLiteral("m40")), 0);
    const QList<TableColumn> zoneCols = m->getTableColumnsForMulti2(700);
    ASSERT_EQ(zoneCols.size(), 7);
    EXPECT_EQ(zoneCols[0].title, QStringLiteral("CQ"));
    // The argument 700 spread over the seven columns gives 100.
    EXPECT_EQ(zoneCols[0].width, 100);
    // The identifier is the key under which a row's count is read, as with m20 and m40 above,
    // while the title is what the user sees.
    EXPECT_EQ(zoneCols[1].identifier, QStringLiteral("m160"));
    EXPECT_EQ(zoneCols[1].title, QStringLiteral("160m"));

    // 4 points; 3 countries and 3 zones.
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("4 QSO points x 6 multipliers"), QStringLiteral("= 24 total points")}));
    const QString blankRow = QString(36, u' ');
    // Five cells, each right-aligned to eight characters. With the six-character band label a row
    // is 46 wide, the same as the heading line; the blank row is shorter, at 36.
    const QString zeroCells = QStringLiteral("       0       0       0       0       0");
    const QString expected = QStringLiteral("***   Contest Summary Sheet   ***\n\n"
                                            "Callsign: DL1ABC\n"
                                            "Contest: CQ-WW-CW\n"
                                            "Claimed QSOs: 4\n"
                                            "Claimed QSO points: 4\n"
                                            "Claimed DXCCs: 3\n"
                                            "Claimed CQ zones: 3\n"
                                            "Claimed final score: 24\n"
                                            "\n"
                                            " Band     DXCC      CQ    QSOs   Dupes   Total\n"
                                            " =============================================\n"
                                            "\n")
                             + QStringLiteral(" 160m:") + zeroCells + u'\n' + QStringLiteral("  80m:") + zeroCells + u'\n'
                             + QStringLiteral("  40m:       2       2       2       0       2\n")
                             + QStringLiteral("  20m:       1       1       1       1       2\n")
                             + QStringLiteral("  15m:") + zeroCells + u'\n' + QStringLiteral("  10m:") + zeroCells + u'\n'
                             + blankRow + u'\n' + QStringLiteral("  Sum:       3       3       3       1       4\n");
    // Converted to std::string because GoogleTest prints that type as text and shows a
    // line-by-line difference for long values. Spaces and line ends count, so a change in column
    // width fails here.
    EXPECT_EQ(m->getSummary(all).toStdString(), expected.toStdString());
}

TEST_F(WwdxModule, TheProgramsRegistryBuildsTheModuleForBothNames)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"CQ WW DX Contest CW", "CQ WW DX Contest SSB"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr);
        // This harness serves to supply a context that carries the row's start parameter. Its own
        // module comes from the factory's default and is "CW" on both passes; the module tested is
        // the one the registry makes below.
        ModuleHarness h(wwdxFactory(), kWwdxInGermany, startParameterOf(row->start));
        const auto made = registry.create(*row, h.context());
        EXPECT_TRUE(made.built) << name;
        // Must come before the name check, which uses the pointer. It also proves that the row
        // leads to this class.
        ASSERT_NE(dynamic_cast<Contest_WWDX *>(made.module.get()), nullptr);
        // Closes the circle: the name used to find the row has to come back from the module built
        // from it, so a mixed-up weekend would fail.
        EXPECT_EQ(made.module->contestName(), QString::fromLatin1(name));
    }
}

TEST_F(WwdxModule, CabrilloLinesUseTheReferenceColumns)
{
    ModuleHarness h(wwdxFactory(), kWwdxInGermany);
    C_QsoClass fm = h.record({.call = "K1ABC", .band = "10m", .mode = "FM", .rx = "5", .tx = "14"});
    // Frequencies are in kHz and appear in the line without decimals: 28450.0 becomes "28450".
    fm.qrg = 28450.0;
    // Phone reports have two digits. The other record keeps the harness's own report, which prints
    // as 599.
    fm.rstTx = fm.rstRx = QStringLiteral("59");
    C_QsoClass vhf = h.record({.call = "K1ABC", .band = "2m", .time = "10:05", .rx = "5", .tx = "14"});
    vhf.qrg = 144300.0;
    // Columns counted by hand: stops 44/48/55/69/73/80, transmitter "0"; FM is
    // written " PH "; a 6-digit frequency takes six places and pushes the
    // line, and a field past its stop keeps one blank before the next.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({fm}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 28450 PH 2024-03-05 1000 DL1ABC        59  14     K1ABC         59  5      0\r\n");
    // The longer frequency makes the call start at column 31 instead of 30. Its 14 characters end
    // at 45, past the stop at 44, so one blank follows and the report starts at 46. The report
    // ends at 49, past 48, so again one blank and the zone starts at 50. It ends at 52, and three
    // blanks bring K1ABC back to the stop at 55; from there the columns match the first line.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({vhf}, QStringLiteral("OE/DL1ABCD/QRP")).toStdString(),
              "QSO: 144300 CW 2024-03-05 1005 OE/DL1ABCD/QRP 599 14   K1ABC         599 5      0\r\n");
}
