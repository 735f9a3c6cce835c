// RDA Contest, both sides: who scores what, the country per band and the
// district once in the whole log, the banners (nil against empty), the
// serial, the score board and the statistics rows. Values are worked out by
// hand from the contest's rules; each case names what it checks.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national27/Contest_RDA_UA.h"
#include "contest/modules/national27/Contest_RDA_dx.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Sets the process time zone before each test, so the clock times in the tables are handled alike
// whichever test runs first. The tests cover two modules: Contest_RDA_UA, which credits a country
// in m1 and a district in m2, and Contest_RDA_dx, which has the district alone and keeps it in m1.
// Each side has a table of cases replayed through runOnEveryRoad, followed by tests that drive a
// harness by hand.
class RdaModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// With this continent UA1AA counts as the own continent (1 point) and UA9BB as another (2 points).
// The exchange is the district that this side sends in place of a serial.
const std::vector<std::pair<QString, QString>> kRdaInEurope{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                                            {QStringLiteral("ExchangeToSend"), QStringLiteral("MO-01")}};

// Each case starts from its own settings and steps. A step without a road logs a QSO; the others
// delete a row, import several QSOs at once or recount the log. Row numbers in the expectations
// refer to the log after the last step, so once row 0 is deleted the former second QSO is row 0.
std::vector<ModuleCase> rdaUaCases()
{
    // A null string, which compares equal to an empty one. It is written out where a credit must
    // be absent; a field left out of a row states nothing, as with the district of UA3CC/P in the
    // first case.
    const QString none;
    // Short name for the settings that all but the last case use.
    const auto s = kRdaInEurope;
    // The first case adds up to 1 + 2 + 10 + 10 + 1 + 3 + 5 + 5 + 5 = 42: /P pays 10 for Russia
    // but changes nothing for K2AB, and XX9XX, which has no country, gets 5 without a credit. In
    // the second, the three multipliers are UA on 20m, UA on 40m and SP-01. In the bulk import the
    // QSO listed second is the earlier one, 10:01 against 10:05, so the recount gives it SP-01.
    // Without an own continent the points are 2 + 5 + 3 = 10.
    return {
        {.name = "point rows: Russia /P 10, Russia own continent 1, other 2, others 3 and 5",
         .settings = s,
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "UA9BB", .time = "10:01", .rx = "NS-02"}},
                   {.q = {.call = "UA3CC/P", .time = "10:02", .rx = "MO-03"}},
                   {.q = {.call = "UA9DD/P", .time = "10:03", .rx = "NS-04"}},
                   {.q = {.call = "UA2EE", .time = "10:04", .rx = "KA-01"}},
                   {.q = {.call = "DL1XY", .time = "10:05", .rx = "599"}},
                   {.q = {.call = "K1ABC", .time = "10:06", .rx = "599"}},
                   {.q = {.call = "K2AB/P", .time = "10:07", .rx = "599"}},
                   {.q = {.call = "XX9XX", .time = "10:08", .rx = "599"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("UA"), .m2 = QStringLiteral("SP-01")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("UA9"), .m2 = QStringLiteral("NS-02")},
                             {.row = 2, .p1 = 10},
                             {.row = 3, .p1 = 10},
                             {.row = 4, .p1 = 1, .m1 = QStringLiteral("UA2")},
                             {.row = 5, .p1 = 3, .m1 = QStringLiteral("DL"), .m2 = none},
                             {.row = 6, .p1 = 5},
                             {.row = 7, .p1 = 5},
                             {.row = 8, .p1 = 5, .m1 = none, .m2 = none}},
                    .qsoPoints = 42}},
        {.name = "a district once in the log, whatever band or mode; a country once per band",
         .settings = s,
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "UA3BB", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "SP-01"}},
                   {.q = {.call = "UA3CC", .time = "10:02", .rx = "SP-01"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("UA"), .m2 = QStringLiteral("SP-01")},
                             {.row = 1, .m1 = QStringLiteral("UA"), .m2 = none},
                             {.row = 2, .m1 = none, .m2 = none}},
                    .multipliers = 3}},
        {.name = "districts are exact text: lower case is another, an empty exchange none",
         .settings = s,
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "UA3BB", .time = "10:01", .rx = "sp-01"}},
                   {.q = {.call = "UA3CC", .time = "10:02", .rx = ""}}},
         .expect = {.rows = {{.row = 1, .m2 = QStringLiteral("sp-01")}, {.row = 2, .p1 = 1, .m2 = none}}}},
        {.name = "30 m: 0 points and neither candidate",
         .settings = s,
         .steps = {{.q = {.call = "UA1AA", .band = "30m", .rx = "SP-01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "CW and SSB on one band are two QSOs; a third in CW is a dupe",
         .settings = s,
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "UA1AA", .time = "10:01", .mode = "SSB", .rx = "SP-01"}},
                   {.q = {.call = "UA1AA", .time = "10:02", .rx = "SP-01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2}},
        {.name = "RTTY on a contest band scores and counts",
         .settings = s,
         .steps = {{.q = {.call = "UA1AA", .mode = "RTTY", .rx = "SP-01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("UA"), .m2 = QStringLiteral("SP-01")}}}},
        {.name = "deleting the holder of a district passes it on to the next in time, on any band",
         .settings = s,
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "UA3BB", .band = "80m", .time = "10:01", .rx = "SP-01"}},
                   {.q = {.call = "UA3CC", .band = "40m", .time = "10:02", .rx = "SP-01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("SP-01")}, {.row = 1, .m2 = none}}}},
        {.name = "bulk import then recount: each district once, on its earliest QSO",
         .settings = s,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "UA1AA", .time = "10:05", .rx = "SP-01"},
                             {.call = "UA3BB", .band = "15m", .time = "10:01", .rx = "SP-01"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m2 = QStringLiteral("SP-01")}}, .multipliers = 3}},
        {.name = "no own continent: a contact without a continent is on the own one, every known continent another",
         .settings = {{QStringLiteral("ExchangeToSend"), QStringLiteral("MO-01")}},
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "DL1XY", .time = "10:01", .rx = "599"}},
                   {.q = {.call = "XX9XX", .time = "10:02", .rx = "599"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 5}, {.row = 2, .p1 = 3}}, .qsoPoints = 10}},
    };
}

// No settings are given, as these cases do not depend on the own continent. The district is the
// only multiplier and sits in m1, where the other side keeps the country.
std::vector<ModuleCase> rdaDxCases()
{
    const QString none;
    // In the first case the points are 10 + 10 + 0 + 0 = 20, and DL1XY and XX9XX get no credit
    // although they sent something that looks like a district. In the second, CW and SSB both earn
    // 10, but SP-01 is credited once, so points and multipliers go separate ways. In the last, the
    // 20m holder is deleted and the 10m QSO, now row 0, takes over the district.
    return {
        {.name = "point rows: Russia 10 whatever the continent or suffix, others 0 and no district",
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "UA9BB/P", .time = "10:01", .rx = "NS-02"}},
                   {.q = {.call = "DL1XY", .time = "10:02", .rx = "SP-03"}},
                   {.q = {.call = "XX9XX", .time = "10:03", .rx = "SP-04"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("SP-01")},
                             {.row = 1, .p1 = 10, .m1 = QStringLiteral("NS-02")},
                             {.row = 2, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 3, .p1 = 0, .m1 = none}},
                    .qsoPoints = 20,
                    .multipliers = 2}},
        {.name = "a district once in the log; CW and SSB on one band both score",
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "UA1AA", .time = "10:01", .mode = "SSB", .rx = "SP-01"}},
                   {.q = {.call = "UA3BB", .band = "40m", .time = "10:02", .rx = "SP-01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("SP-01")},
                             {.row = 1, .p1 = 10, .m1 = none},
                             {.row = 2, .p1 = 10, .m1 = none}},
                    .multipliers = 1}},
        {.name = "160 m counts, 30 m does not",
         .steps = {{.q = {.call = "UA1AA", .band = "160m", .rx = "SP-01"}},
                   {.q = {.call = "UA3BB", .band = "30m", .time = "10:01", .rx = "SP-02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 0, .m1 = none}}, .multipliers = 1}},
        {.name = "deleting the holder of a district passes it on, on any band",
         .steps = {{.q = {.call = "UA1AA", .rx = "SP-01"}},
                   {.q = {.call = "UA3BB", .band = "10m", .time = "10:01", .rx = "SP-01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("SP-01")}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(RdaModule, UaSideCasesHoldOnEveryRoad)
{
    // No list files go to the factory: districts are taken as the text received, not looked up.
    runOnEveryRoad(factoryWith<Contest_RDA_UA>(), rdaUaCases());
}

TEST_F(RdaModule, DxSideCasesHoldOnEveryRoad)
{
    runOnEveryRoad(factoryWith<Contest_RDA_dx>(), rdaDxCases());
}

// Follows one log as it grows. A missing answer (nullopt) leaves the line on screen as it is,
// while an empty Banner replaces it, so the two must not be swapped.
TEST_F(RdaModule, UaSideBanners)
{
    ModuleHarness h(factoryWith<Contest_RDA_UA>(), kRdaInEurope);
    Contests &m = h.module();
    C_QsoClass ua = h.record({.call = "UA1AA", .rx = "SP-01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ua), Banner({QStringLiteral("*** New country UA ***"), Colour::Green}));
    // The exchange check on this side is asked only after the candidates have been worked out from
    // the received text. Keep this order when adding checks.
    m.makePossMultiInfos(ua);
    EXPECT_EQ(m.checkAfterNumRx(ua), BannerReply(Banner{QStringLiteral("*** Needed RDA ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(ua), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    // Saved only now, because the three green banners above need a log without UA or SP-01.
    h.save(ua);
    // The same district on another band is no longer needed: nil keeps the line.
    C_QsoClass again = h.record({.call = "UA3BB", .band = "40m", .rx = "SP-01"});
    m.makePossMultiInfos(again);
    // SP-01 was credited on 20m and counts once in the whole log, so 40m does not make it needed
    // again.
    EXPECT_EQ(m.checkAfterNumRx(again), std::nullopt);
    // The country does count per band, so the same record is still new as UA on 40m.
    EXPECT_EQ(m.checkForDxccWhileTyping(again), Banner({QStringLiteral("*** New country UA ***"), Colour::Green}));
    // UA is already held on 20m. The new district SP-02 plays no part while the call is being
    // typed.
    C_QsoClass sameBand = h.record({.call = "UA3BB", .rx = "SP-02"});
    EXPECT_EQ(m.checkForDxccWhileTyping(sameBand), Banner{});
    // The text looks like a district, but DL1XY is not a Russian station, so nothing is announced.
    C_QsoClass dl = h.record({.call = "DL1XY", .rx = "SP-09"});
    m.makePossMultiInfos(dl);
    EXPECT_EQ(m.checkAfterNumRx(dl), std::nullopt);
    C_QsoClass offBand = h.record({.call = "UA3BB", .band = "17m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // The refused band also leaves no country candidate on the record after the typing check.
    EXPECT_EQ(offBand.pm1, QString());
    EXPECT_EQ(m.checkForCallsign(offBand), BannerReply(Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // Same call, band and mode as the saved QSO. The later time does not make it a new contact.
    C_QsoClass dupe = h.record({.call = "UA1AA", .time = "10:05"});
    EXPECT_EQ(m.checkForCallsign(dupe), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass noCall = h.record({.call = ""});
    // An empty call gets no answer at all, not an empty banner.
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);
    // Suggestions for Russian stations only.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "UA1AA", .band = "80m"})), QStringLiteral("SP-01"));
    // A Russian call that is not in the log has no earlier exchange to offer.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "UA9ZZ"})), std::nullopt);
    // Logged first, so that the missing suggestion below is due to the country and not to an
    // unknown call.
    h.save(h.record({.call = "DL1XY", .time = "10:06", .rx = "599"}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1XY"})), std::nullopt);
    // The fixed exchange from the settings is sent although QSOs are in the log; this side does
    // not count up.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("MO-01"));
    EXPECT_EQ(m.help_AllMultis_1(), QStringLiteral("Error"));
    EXPECT_FALSE(m.supportsShowAllMulti_1());
}

// Differs from the other side after the exchange: when there is nothing to announce, the reply is
// an empty banner that clears the line, not nullopt.
TEST_F(RdaModule, DxSideBannersNeverAnswerNilAfterTheExchange)
{
    ModuleHarness h(factoryWith<Contest_RDA_dx>());
    Contests &m = h.module();
    const Banner onlyUa{QStringLiteral("*** QSOs to UA stations only ***"), Colour::Red};
    const Banner newMulti{QStringLiteral("*** New multiplier ***"), Colour::Green};
    // Typing always yields a Banner, possibly empty, while the other two checks yield a
    // BannerReply that may also be missing. The types keep that difference visible in the table.
    struct Case {
        HQ q;
        Banner typing;
        BannerReply call;
        BannerReply afterRx;
    };
    // All four rows run against an empty log. UA1AA gets no banner while typing, since the country
    // is no multiplier on this side. The band row shows that the exchange check does not look at
    // the band: on 30m the call is refused, yet SP-01 is still announced as new.
    const Case fresh[] = {
        {{.call = "UA1AA", .rx = "SP-01"}, {}, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}, newMulti},
        {{.call = "DL1XY", .rx = "SP-01"}, onlyUa, onlyUa, Banner{}},
        // No country found: refused, yet the district is offered as new.
        {{.call = "XX9XX", .rx = "SP-01"}, onlyUa, onlyUa, newMulti},
        {{.call = "UA1AA", .band = "30m", .rx = "SP-01"},
         {QStringLiteral("*** Band is not allowed ***"), Colour::Red},
         Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red},
         newMulti},
    };
    // Nothing is saved in this loop, so a row cannot change the outcome of the next. The
    // candidates are not worked out beforehand here, unlike in the other side's test.
    for (const Case &c : fresh) {
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(m.checkForDxccWhileTyping(q), c.typing) << c.q.call;
        EXPECT_EQ(m.checkForCallsign(q), c.call) << c.q.call;
        EXPECT_EQ(m.checkAfterNumRx(q), c.afterRx) << c.q.call;
    }
    // From here on SP-01 is held, which turns the green answer for it into an empty one.
    h.save(h.record({.call = "UA1AA", .rx = "SP-01"}));
    C_QsoClass known = h.record({.call = "UA3BB", .band = "40m", .rx = "SP-01"});
    EXPECT_EQ(m.checkAfterNumRx(known), BannerReply(Banner{}));
    // The suggestion comes from the 20m QSO and is offered on another band too.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "UA1AA", .band = "80m"})), QStringLiteral("SP-01"));
    // This side has no help text at all, where the other one returns the word "Error".
    EXPECT_EQ(m.help_AllMultis_1(), std::nullopt);
}

// The next serial must follow the highest one sent, not the number of QSOs, or a deletion would
// lead to a number being sent twice.
TEST_F(RdaModule, DxSideSerialsContinueFromTheHighestSent)
{
    ModuleHarness h(factoryWith<Contest_RDA_dx>());
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    // Paired by index with the calls below, so DL1XY gets 003. Its QSO scores nothing but still
    // uses up a serial.
    const char *serials[] = {"001", "002", "003", "004", "005"};
    const char *calls[] = {"UA1AA", "UA1BB", "DL1XY", "UA1DD", "UA1EE"};
    for (int i = 0; i < 5; ++i)
        h.save(h.record({.call = calls[i], .time = "10:00", .rx = "SP-01", .tx = serials[i]}));
    // Removes the third QSO. Four remain, and a plain count would give 005 again, which UA1EE
    // already has; the highest sent gives 006.
    h.remove({2});
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("006"));
    // Serials are padded to three digits but not limited to them: 999 is followed by 1000.
    h.save(h.record({.call = "UA1FF", .rx = "SP-02", .tx = "999"}));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("1000"));
}

// The same district fills a different slot on each side: first on the DX side, second on the UA
// side, after the country. The names have to move along with the counts.
TEST_F(RdaModule, ScoreBoardCountsEveryCreditedDistrict)
{
    ModuleHarness h(factoryWith<Contest_RDA_dx>());
    Contests &m = h.module();
    h.save(h.record({.call = "UA1AA", .rx = "SP-01"}));
    h.save(h.record({.call = "UA1BB", .time = "10:01", .rx = "77"}));
    // A letter-first district counts on the board like any other.
    EXPECT_EQ(m.sbMulti_1(h.rows()), 2);
    // With a single kind of multiplier the second count is 0 and its name is missing, not empty.
    EXPECT_EQ(m.sbMulti_2(h.rows()), 0);
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("state"));
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("RDAC"));
    // Compares the whole list, so a further declared label makes this fail too.
    EXPECT_EQ(declaredLabels(Contest_RDA_dx::rules({})), QStringList{QStringLiteral("score-board-names")});

    ModuleHarness ua(factoryWith<Contest_RDA_UA>(), kRdaInEurope);
    ua.save(ua.record({.call = "UA1AA", .rx = "SP-01"}));
    ua.save(ua.record({.call = "DL1XY", .time = "10:01", .rx = "599"}));
    // Two countries, UA and DL, but one district, as the 599 from DL1XY is not one.
    EXPECT_EQ(ua.module().sbMulti_1(ua.rows()), 2);
    EXPECT_EQ(ua.module().sbMulti_2(ua.rows()), 1);
    EXPECT_EQ(ua.module().sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(ua.module().sbMultiName_2(), QStringLiteral("state"));
}

// The five QSOs are chosen so that the columns differ: two in CW on 20m, one in RTTY there, and an
// SSB contact on 40m with its repeat.
TEST_F(RdaModule, UaSideStatisticsHaveCountryAndDistrictRows)
{
    PostRecorder recorder;
    ModuleHarness h(factoryWith<Contest_RDA_UA>(), kRdaInEurope, {}, recorder.poster());
    h.save(h.record({.call = "UA1AA", .rx = "SP-01"}));
    h.save(h.record({.call = "UA3BB", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "SP-01"}));
    h.save(h.record({.call = "UA3BB", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "SP-01"}));
    h.save(h.record({.call = "DL1XY", .time = "10:03", .mode = "RTTY", .rx = "599"}));
    h.save(h.record({.call = "UA9CC", .time = "10:04", .rx = "AB-12"}));
    const PostedFigures f = countEverything(h, recorder);
    // Stops here when nothing was posted, because the lines below dereference the figures.
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 10);
    // "Total" is CW + SSB + dupes: the RTTY QSO shows nowhere but "DXCC".
    EXPECT_EQ(f.statistics->at(2), QVariantList({"40m:", qint64(1), qint64(0), qint64(1), qint64(1), qint64(2)}));
    // UA, DL and UA9 make three countries on 20m, one of them from the RTTY QSO, which the total
    // of 2 leaves out.
    EXPECT_EQ(f.statistics->at(3), QVariantList({"20m:", qint64(3), qint64(2), qint64(0), qint64(0), qint64(2)}));
    EXPECT_EQ(f.statistics->at(6), QVariantList({"", "", "", "", "", ""}));
    // Counts different countries over the whole log: 3. The sum row has 4 in that column, because
    // UA counts on both 40m and 20m.
    EXPECT_EQ(f.statistics->at(7), QVariantList({"DX:", qint64(3), "", "", "", ""}));
    EXPECT_EQ(f.statistics->at(8), QVariantList({"RDA:", qint64(2), "", "", "", ""}));
    // The sum of the band rows: 1 + 3 countries, then 2 CW + 1 SSB + 1 dupe = 4. Five QSOs are in
    // the log; the RTTY one is again not in the total.
    EXPECT_EQ(f.statistics->at(9), QVariantList({"Sum:", qint64(4), qint64(2), qint64(1), qint64(1), qint64(4)}));
    EXPECT_EQ(f.entries[0], QStringList({"DL:", "UA:", "UA9:"}));
    // Districts as text; a cell counts every QSO of the district on the band.
    EXPECT_EQ(f.entries[1], QStringList({"AB-12:", "SP-01:"}));
    ASSERT_TRUE(f.rows[1]);
    // Index 1 is SP-01, as AB-12 sorts before it. The 2 on 40m is the SSB QSO and its dupe.
    EXPECT_EQ(f.rows[1]->at(1).value(QStringLiteral("m40")), 2);
    EXPECT_EQ(f.rows[1]->at(1).value(QStringLiteral("m20")), 1);
    // A width of 700 is shared out evenly: seven columns of 100, the district and six bands.
    const QList<TableColumn> cols = h.module().getTableColumnsForMulti2(700);
    ASSERT_EQ(cols.size(), 7);
    EXPECT_EQ(cols[0].title, QStringLiteral("RDA"));
    EXPECT_DOUBLE_EQ(cols[1].width, 100);
    EXPECT_EQ(cols[1].identifier, QStringLiteral("m160"));
}

// Three QSOs, the second a dupe of the first. There is no country column here, so a row has a
// label and four figures.
TEST_F(RdaModule, DxSideStatisticsHaveNoTotalRow)
{
    PostRecorder recorder;
    ModuleHarness h(factoryWith<Contest_RDA_dx>(), {}, {}, recorder.poster());
    h.save(h.record({.call = "UA1AA", .rx = "SP-01"}));
    h.save(h.record({.call = "UA1AA", .time = "10:01", .rx = "SP-01"}));
    h.save(h.record({.call = "UA3BB", .band = "40m", .time = "10:02", .rx = "SP-01"}));
    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 8);
    // One valid CW QSO, no SSB and one dupe give 2, so the last figure counts the dupe as well.
    EXPECT_EQ(f.statistics->at(3), QVariantList({"20m:", qint64(1), qint64(0), qint64(1), qint64(2)}));
    // Over both bands: 2 CW + 0 SSB + 1 dupe = 3.
    EXPECT_EQ(f.statistics->at(7), QVariantList({"Sum:", qint64(2), qint64(0), qint64(1), qint64(3)}));
    // Worked, not credited: 20 m holds the district twice (the dupe included).
    EXPECT_EQ(f.entries[0], QStringList({"SP-01:"}));
    ASSERT_TRUE(f.rows[0]);
    EXPECT_EQ(f.rows[0]->at(0).value(QStringLiteral("m20")), 2);
    EXPECT_EQ(f.rows[0]->at(0).value(QStringLiteral("m40")), 1);
    // The widths are fixed on this table: asked with 0, the columns still come out at 70 and 57.
    const QList<TableColumn> stats = h.module().getTableColumnsForStats(0);
    ASSERT_EQ(stats.size(), 5);
    EXPECT_DOUBLE_EQ(stats[0].width, 70);
    EXPECT_DOUBLE_EQ(stats[4].width, 57);
    EXPECT_FALSE(h.module().supportsMulti2Win());
}

// Both sides are compared side by side, since they share the contest name and the Cabrillo version
// but not the location hint, the categories or the save name.
TEST_F(RdaModule, CabrilloVersionTwoHeaders)
{
    ModuleHarness ua(factoryWith<Contest_RDA_UA>(), kRdaInEurope);
    ModuleHarness dx(factoryWith<Contest_RDA_dx>());
    EXPECT_EQ(ua.module().cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(dx.module().cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(ua.module().cab_Location_Hint(), QStringLiteral("RDA"));
    EXPECT_EQ(dx.module().cab_Location_Hint(), QStringLiteral("Not applicable"));
    EXPECT_EQ(ua.module().cab_Contest(), QStringList{QStringLiteral("RDAC")});
    const QStringList uaCategories = ua.module().cab_Category();
    // Checks the size and three entries only: index 11 is where the ASR group begins, and CHECKLOG
    // closes the list at index 22.
    ASSERT_EQ(uaCategories.size(), 23);
    EXPECT_EQ(uaCategories.first(), QStringLiteral("A-MIX-EUR"));
    EXPECT_EQ(uaCategories.at(11), QStringLiteral("A-MIX-ASR"));
    EXPECT_EQ(uaCategories.last(), QStringLiteral("CHECKLOG"));
    // The shorter list is compared in full, so its order matters as well.
    EXPECT_EQ(dx.module().cab_Category(),
              QStringList({"A-MIX-World", "A-MIX-World-LP", "A-CW-World", "A-CW-World-LP", "A-SSB-World",
                           "A-SSB-World-LP", "B-World", "CHECKLOG"}));
    EXPECT_EQ(dx.module().cab_Category_Power(), QStringList{QStringLiteral("Not applicable")});
    // The two names must differ. The expected texts are exact, so a change to either one fails
    // here.
    EXPECT_EQ(ua.module().logTableAutoSaveName(), QStringLiteral("LogTable_UADX_Autosave"));
    EXPECT_EQ(dx.module().logTableAutoSaveName(), QStringLiteral("LogTable_WAG_DX_Autosave"));
    EXPECT_EQ(dx.module().adifNameForMode(QStringLiteral("SSB")), QStringLiteral("RDAC"));
    C_QsoClass q = dx.record({.call = "UA1AA", .band = "160m", .rx = "SP-01", .tx = "001"});
    // The fraction is dropped in the log line: 1830.4 becomes 1830, padded on the left to six
    // places.
    q.qrg = 1830.4;
    // A 0 follows the received exchange at the end of the line, a field the RAC lines do not have.
    EXPECT_EQ(dx.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              std::string("QSO:  1830 CW 2024-03-05 1000 DL1ABC        599 001    UA1AA         599 SP-01  0\r\n"));
}
