// LZ DX Contest, both sides: districts and zones once per band, the zone
// read as its integer 1 to 90, points by side and continent, the banners,
// validity against the district list, the help text and the Cabrillo line.
// Values are worked out by hand from the contest's rules; each case names
// what it checks.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national27/Contest_LZDX_DX.h"
#include "contest/modules/national27/Contest_LZDX_LZ.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Runs the two modules of this contest through shared case tables and then through direct calls on
// their banners, validity checks, statistics and Cabrillo output. A case table holds settings,
// steps and the rows and totals they must leave, and the harness replays it by each road of entry.
// The direct tests build QSOs with record(), which leaves the log as it was, and call save() where
// a later check depends on logged QSOs, so the order of those calls matters. On the dx side m1
// carries the district, on the LZ side the country; m2 carries the zone on both.
class LzDxModule : public ::testing::Test {
protected:
    // Fixes the process zone to UTC before each test, so that times such as "10:01" read the same
    // on every machine.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A heading line and two records. The heading is no district but does show up in the help text;
// the codes before the semicolon are what validity compares with, so "SF" is known while "XX" and
// "sf" are not.
const QByteArray kLzDistrictFixture = "Bulgarian districts\nSF;Sofia\nPV;Plovdiv\n";

// Builds the factory for either side. The list is handed over in memory under the file name the
// module asks for; a different key would act like a missing list, which is what withList = false
// produces on purpose.
template <class M>
ModuleFactory lzFactory(bool withList = true)
{
    if (!withList)
        return factoryWith<M>();
    return factoryWith<M>({{QStringLiteral("LZ-District.txt"), kLzDistrictFixture}});
}

// With continent "1" as the own one, DL1XY earns 1 point and K1ABC 3. The zone "28" is also the
// exchange that the dx side sends.
const std::vector<std::pair<QString, QString>> kLzDxInEurope{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                                             {QStringLiteral("MyItuZone"), QStringLiteral("28")}};

// No "MyContinentX" row: the own continent is 0, as is an unknown one.
const std::vector<std::pair<QString, QString>> kLzDxNoContinent{{QStringLiteral("MyItuZone"), QStringLiteral("28")}};

// The dx side's table. A row's p1 holds its points, m1 and m2 the credit it actually received, and
// pm1 a candidate whether credited or not. In the first case the points are 10 + 1 + 3 + 3 = 17,
// and SF, 28, 8 and 77 make the 4 multipliers. Rows are counted in log order after all steps, so
// once row 0 is deleted the former row 1 is checked as row 0.
std::vector<ModuleCase> lzDxCases()
{
    // Stands for an empty field: a QSO that brought no new multiplier, or had no candidate at all.
    const QString none;
    // Shared by every case but the last, which drops the own continent to show how the points
    // shift: DL1XY rises from 1 to 3 and the unresolved XX9XX falls from 3 to 1, while LZ1AA stays
    // at 10.
    const auto s = kLzDxInEurope;
    return {
        {.name = "point rows: LZ 10, own continent 1, another continent 3, unresolved call 3",
         .settings = s,
         .steps = {{.q = {.call = "LZ1AA", .rx = "SF"}},
                   {.q = {.call = "DL1XY", .time = "10:01", .rx = "28"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .rx = "8"}},
                   {.q = {.call = "XX9XX", .time = "10:03", .rx = "77"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("SF"), .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = none, .m2 = QStringLiteral("28")},
                             {.row = 2, .p1 = 3, .m2 = QStringLiteral("8")},
                             {.row = 3, .p1 = 3, .m2 = QStringLiteral("77")}},
                    .qsoPoints = 17,
                    .multipliers = 4}},
        {.name = "160 m: no candidates, 0 points, still stored",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "160 m is refused while typing and on the complete call",
         .settings = s,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "160m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "zones \"05\" and \"5\" on one band are one multiplier, stored as \"5\"",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC", .rx = "05"}}, {.q = {.call = "K2ABC", .time = "10:01", .rx = "5"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("5")}, {.row = 1, .p1 = 3, .m2 = none}},
                    .multipliers = 1},
         .decision = "candidate-normalisation"},
        {.name = "a received \"91\" or \"0\" gives no zone, the QSO still scores",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC", .rx = "91"}}, {.q = {.call = "K2ABC", .time = "10:01", .rx = "0"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m2 = none}, {.row = 1, .p1 = 3, .m2 = none}}, .multipliers = 0},
         .decision = "candidate-normalisation"},
        {.name = "same station and band in another mode: no dupe, scores again, no second credit",
         .settings = s,
         .steps = {{.q = {.call = "LZ1AA", .rx = "SF"}},
                   {.q = {.call = "LZ1AA", .time = "10:01", .mode = "SSB", .rx = "SF"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false, .m1 = QStringLiteral("SF")},
                             {.row = 1, .p1 = 10, .dupe = false, .m1 = none}},
                    .qsoPoints = 20,
                    .multipliers = 1}},
        {.name = "a district or zone on another band counts again",
         .settings = s,
         .steps = {{.q = {.call = "LZ1AA", .rx = "SF"}},
                   {.q = {.call = "LZ2BB", .band = "40m", .time = "10:01", .rx = "SF"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .rx = "8"}},
                   {.q = {.call = "K1ABC", .band = "40m", .time = "10:03", .rx = "8"}}},
         .expect = {.multipliers = 4}},
        {.name = "a district not in the list and lower-case text still count as typed",
         .settings = s,
         .steps = {{.q = {.call = "LZ1AA", .rx = "XX"}}, {.q = {.call = "LZ2BB", .time = "10:01", .rx = "sf"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("XX")}, {.row = 1, .m1 = QStringLiteral("sf")}},
                    .multipliers = 2}},
        {.name = "a repeat on band and mode is a dupe; deleting the first restores it",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC", .rx = "8"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .rx = "8"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m2 = QStringLiteral("8")}}, .multipliers = 1}},
        {.name = "bulk import then recount credits the earliest QSO of each zone",
         .settings = s,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .time = "10:05", .rx = "8"}, {.call = "K2ABC", .time = "10:01", .rx = "08"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m2 = QStringLiteral("8")}}, .multipliers = 1},
         .decision = "candidate-normalisation"},
        {.name = "no own continent: a known continent scores 3, an unknown one is the own (1)",
         .settings = kLzDxNoContinent,
         .steps = {{.q = {.call = "DL1XY", .rx = "28"}},
                   {.q = {.call = "XX9XX", .time = "10:01", .rx = "77"}},
                   {.q = {.call = "LZ1AA", .time = "10:02", .rx = "SF"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 10}}, .qsoPoints = 14}},
    };
}

// The LZ side's table, run without settings. Country and zone count separately, so one QSO can
// bring two multipliers: LZ1AA, DL1XY and K1ABC give LZ, DL, K, 28 and 8, five in all, for 1 + 1 +
// 3 = 5 points. With "05" from K1ABC and "5" from VE3AA the total is 3: K, VE and a single zone 5.
std::vector<ModuleCase> lzLzCases()
{
    // An empty m1 or m2 on this side means the country or zone was already held on that band, or
    // that the QSO could not supply one, as with the zone of a Bulgarian station.
    const QString none;
    return {
        {.name = "point rows: Europe 1 (LZ included), elsewhere 3",
         .steps = {{.q = {.call = "LZ1AA", .rx = "SF"}},
                   {.q = {.call = "DL1XY", .time = "10:01", .rx = "28"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("LZ"), .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DL"), .m2 = QStringLiteral("28")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("8")}},
                    .qsoPoints = 5,
                    .multipliers = 5}},
        {.name = "Bulgaria counts as a country once per band, never with a zone",
         .steps = {{.q = {.call = "LZ1AA", .rx = "SF"}},
                   {.q = {.call = "LZ2BB", .time = "10:01", .rx = "28"}},
                   {.q = {.call = "LZ2BB", .band = "40m", .time = "10:02", .rx = "28"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("LZ"), .m2 = none},
                             {.row = 1, .m1 = none, .m2 = none},
                             {.row = 2, .m1 = QStringLiteral("LZ"), .m2 = none}},
                    .multipliers = 2}},
        {.name = "an unresolved call gets no country; its zone still counts",
         .steps = {{.q = {.call = "XX9XX", .rx = "77"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .m2 = QStringLiteral("77"), .pm1 = none}}}},
        {.name = "CW and SSB with one station on one band: both score, the second credits nothing",
         .steps = {{.q = {.call = "K1ABC", .rx = "8"}}, {.q = {.call = "K1ABC", .time = "10:01", .mode = "SSB", .rx = "8"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("8")},
                             {.row = 1, .p1 = 3, .dupe = false, .m1 = none, .m2 = none}},
                    .multipliers = 2}},
        {.name = "zones \"05\" and \"5\" are one multiplier here too",
         .steps = {{.q = {.call = "K1ABC", .rx = "05"}}, {.q = {.call = "VE3AA", .time = "10:01", .rx = "5"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("5")}, {.row = 1, .m2 = none}}, .multipliers = 3},
         .decision = "candidate-normalisation"},
        {.name = "deleting the holder of a country passes it to the next QSO on the band",
         .steps = {{.q = {.call = "K1ABC", .rx = "8"}},
                   {.q = {.call = "K2ABC", .time = "10:01", .rx = "7"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("7")}}, .multipliers = 2}},
    };
}

} // namespace

// Replays the dx table and ties its decision labels to the rules the module declares.
TEST_F(LzDxModule, DxSideCasesHoldOnEveryRoad)
{
    runOnEveryRoad(lzFactory<Contest_LZDX_DX>(), lzDxCases());
    // The comparison works in both directions: a declared label without a case fails, and so does
    // a case whose label the rules don't declare. Adding or dropping a rule therefore means
    // changing the table as well.
    EXPECT_EQ(declaredLabels(Contest_LZDX_DX::rules({})), caseLabels(lzDxCases()));
}

// Same run for the LZ side, with its own table and its own declared rules.
TEST_F(LzDxModule, LzSideCasesHoldOnEveryRoad)
{
    runOnEveryRoad(lzFactory<Contest_LZDX_LZ>(), lzLzCases());
    // The two sides declare their rules separately, so a label shared by both, such as
    // "candidate-normalisation", needs a case in each table.
    EXPECT_EQ(declaredLabels(Contest_LZDX_LZ::rules({})), caseLabels(lzLzCases()));
}

// Follows the dx side's three banner checks as the log fills. Until the first save the log is
// empty; afterwards zone 8 is held on 20 m, and later district SF as well.
TEST_F(LzDxModule, DxSideBannersNameTheLookedUpZone)
{
    ModuleHarness h(lzFactory<Contest_LZDX_DX>(), kLzDxInEurope);
    Contests &m = h.module();
    // No exchange yet: the call's zone is tested and named.
    C_QsoClass typed = h.record({.call = "K1ABC"});
    // K1ABC looks up to zone 8, which nobody has given yet on this band.
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), Banner({QStringLiteral("*** New zone 8 ***"), Colour::Green}));
    // A typed zone is tested, the banner still names the call's zone (kept).
    C_QsoClass other = h.record({.call = "K1ABC", .rx = "12"});
    // Zone 12 decides whether a banner appears, but the text still says 8. Anyone changing the
    // lookup has to keep the tested zone and the named zone apart.
    EXPECT_EQ(m.checkForDxccWhileTyping(other), Banner({QStringLiteral("*** New zone 8 ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(typed), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // Logs zone 8 from another station, typed as "08". The next check then finds the looked-up "8"
    // already held, which shows that both spellings meet in one value.
    h.save(h.record({.call = "K2ABC", .rx = "08"}));
    C_QsoClass again = h.record({.call = "K1ABC", .time = "10:01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(again), Banner{});

    // An empty Banner in afterRx stands for a reply without text, which differs from no reply at
    // all.
    struct Case {
        HQ q;
        Banner afterRx;
    };
    // All rows run against the same log, holding only zone 8 on 20 m. So "09" is new, and "08" is
    // new on 40 m because credit is per band. "9" would be a new zone too, yet gets no text
    // because one character may be an unfinished entry.
    const Case afterRx[] = {
        {{.call = "K1ABC", .rx = "8"}, {}},  // "8" is the stored "08"
        {{.call = "K1ABC", .rx = "09"}, {QStringLiteral("*** New ITU zone ***"), Colour::Green}},
        {{.call = "K1ABC", .band = "40m", .rx = "08"}, {QStringLiteral("*** New ITU zone ***"), Colour::Green}},
        {{.call = "K1ABC", .rx = "9"}, {}},   // one character: nothing
        {{.call = "K1ABC", .rx = "95"}, {}},  // no zone
        {{.call = "LZ1AA", .rx = "SF"}, {QStringLiteral("*** New District ***"), Colour::Green}},
        {{.call = "LZ1AA", .band = "40m", .rx = "SF"}, {QStringLiteral("*** New District ***"), Colour::Green}},
    };
    // None of these QSOs is saved, so a row can't use up the multiplier the next one expects; SF
    // is still new on both bands.
    for (const Case &c : afterRx) {
        C_QsoClass q = h.record(c.q);
        // Wrapping the Banner makes the expected reply present even when its text is empty, so a
        // module returning nullopt for these rows would fail.
        EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(c.afterRx)) << c.q.call << " " << c.q.rx;
    }
    // From here SF is held on 20 m, so a second Bulgarian station with the same district gets an
    // empty banner, both after the exchange and while typing.
    h.save(h.record({.call = "LZ1AA", .time = "10:02", .rx = "SF"}));
    C_QsoClass lz = h.record({.call = "LZ2BB", .time = "10:03", .rx = "SF"});
    EXPECT_EQ(m.checkAfterNumRx(lz), BannerReply(Banner{}));
    EXPECT_EQ(m.checkForDxccWhileTyping(lz), Banner{});
    // Same call, band and mode as the QSO just saved; the later time doesn't prevent the dupe.
    C_QsoClass dupe = h.record({.call = "LZ1AA", .time = "10:04"});
    EXPECT_EQ(m.checkForCallsign(dupe), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Without a callsign there is no reply at all, not a reply with empty text.
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
}

// The LZ side joins country and zone news into one text. The checks also write the country
// candidate into the QSO they are given, which is why pm1 is read back afterwards.
TEST_F(LzDxModule, LzSideComposesItsTypingBanner)
{
    ModuleHarness h(lzFactory<Contest_LZDX_LZ>());
    Contests &m = h.module();
    struct Case {
        HQ q;
        QString text;
    };
    // Empty log: country and zone both new, one of them, or neither.
    const Case fresh[] = {
        {{.call = "K1ABC"}, QStringLiteral("*** New country K and new zone 8 ***")},
        {{.call = "LZ1AA"}, QStringLiteral("*** New country LZ ***")},
        {{.call = "K1ABC/MM"}, QStringLiteral("*** New ITU zone 8 ***")},
        {{.call = "XX9XX"}, QString()},
    };
    for (const Case &c : fresh) {
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(m.checkForDxccWhileTyping(q).text, c.text) << c.q.call;
    }
    // A maritime mobile station belongs to no country, so the check must leave pm1 empty; a "K"
    // there would credit a country that was not worked.
    C_QsoClass maritime = h.record({.call = "K1ABC/MM"});
    m.checkForDxccWhileTyping(maritime);
    EXPECT_EQ(maritime.pm1, QString());
    // Holds country K and zone 8 on 20 m, so another American call with no exchange typed has
    // nothing new to offer.
    h.save(h.record({.call = "K2ABC", .rx = "8"}));
    C_QsoClass known = h.record({.call = "K1ABC", .time = "10:01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(known), Banner{});
    // Zone 7 is new while K is held, so only the zone part remains. As on the dx side, the text
    // names the call's zone 8 and not the typed 7.
    C_QsoClass newZone = h.record({.call = "K1ABC", .time = "10:01", .rx = "07"});
    EXPECT_EQ(m.checkForDxccWhileTyping(newZone), Banner({QStringLiteral("*** New ITU zone 8 ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(newZone), BannerReply(Banner{QStringLiteral("*** New ITU zone ***"), Colour::Green}));
    // LZ is still unworked in this log, but the district isn't a multiplier on this side, so the
    // check after the exchange has nothing to announce.
    C_QsoClass lz = h.record({.call = "LZ1AA", .rx = "SF"});
    EXPECT_EQ(m.checkAfterNumRx(lz), BannerReply(Banner{}));
    // The candidate is planted by hand to prove that the refusal clears it. Left in place, a
    // country from an earlier check would stay attached to a QSO on a band that doesn't count.
    C_QsoClass offBand = h.record({.call = "K1ABC", .band = "30m"});
    offBand.pm1 = QStringLiteral("K");
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(offBand.pm1, QString());
}

// Puts the same received texts to both sides, then checks the help text, the number each side
// sends and the suggested exchange.
TEST_F(LzDxModule, ValidityTheListAndWhatBothSidesSend)
{
    struct Case {
        HQ q;
        bool dxSide;
        bool lzSide;
    };
    // Districts by exact text; zones 1–90 on the dx side, 1–80 here (kept).
    const Case cases[] = {
        {{.call = "LZ1AA", .rx = "SF"}, true, true},
        {{.call = "LZ1AA", .rx = "sf"}, false, false},
        {{.call = "LZ1AA", .rx = "XX"}, false, false},
        {{.call = "K1ABC", .rx = "05"}, true, true},
        {{.call = "K1ABC", .rx = "85"}, true, false},
        {{.call = "K1ABC", .rx = "90"}, true, false},
        {{.call = "K1ABC", .rx = "91"}, false, false},
        {{.call = "K1ABC", .rx = "0"}, false, false},
        {{.call = "K1ABC", .rx = "-3"}, false, false},
        {{.call = "K1ABC", .rx = ""}, false, false},
    };
    ModuleHarness dx(lzFactory<Contest_LZDX_DX>(), kLzDxInEurope);
    // The LZ side sends the district from ExchangeToSend, while the dx side sends MyItuZone; hence
    // "SF" and "28" below.
    ModuleHarness lz(lzFactory<Contest_LZDX_LZ>(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("SF")}});
    for (const Case &c : cases) {
        // One record serves both modules, since the verdict rests on the call and the received
        // text. The zone or district is judged through the first validity check; the second
        // accepts every one of these rows, even "91".
        C_QsoClass q = dx.record(c.q);
        EXPECT_EQ(dx.module().m1IsValidForQso(q), c.dxSide) << c.q.call << " " << c.q.rx;
        EXPECT_EQ(lz.module().m1IsValidForQso(q), c.lzSide) << c.q.call << " " << c.q.rx;
        EXPECT_TRUE(dx.module().m2IsValidForQso(q));
    }
    // The heading is kept as it stands after a blank line, and each semicolon turns into " -- ".
    const QString help = QStringLiteral("\nBulgarian districts\nSF -- Sofia\nPV -- Plovdiv\n");
    EXPECT_EQ(dx.module().help_AllMultis_1(), help);
    EXPECT_EQ(lz.module().help_AllMultis_1(), help);
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("28"));
    EXPECT_EQ(lz.module().nextNumberToSendFor(lz.record({})), QStringLiteral("SF"));

    // Suggestions: what the call sent before, else its zone outside Bulgaria.
    dx.save(dx.record({.call = "K1ABC", .rx = "07"}));
    // The QSO was logged on 20 m and is suggested on 40 m with its text as received: "07", not
    // "7".
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "K1ABC", .band = "40m"})), QStringLiteral("07"));
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "VE3AA"})), QStringLiteral("4"));
    // A Bulgarian station sends a district, which can't be looked up from the call, so without an
    // earlier QSO there is no suggestion.
    EXPECT_EQ(dx.module().getSuggestedRxNumber(dx.record({.call = "LZ1AA"})), std::nullopt);
    EXPECT_EQ(lz.module().getSuggestedRxNumber(lz.record({.call = "DL1XY"})), QStringLiteral("28"));
}

// Validity and credit are separate: without the list SF counts as invalid, yet saving the QSO
// still credits it, because credit uses the typed text or the country and doesn't consult the
// list.
TEST_F(LzDxModule, AMissingDistrictListMarksEveryDistrictYetCreditsIt)
{
    for (bool dxSide : {true, false}) {
        ModuleHarness h(dxSide ? lzFactory<Contest_LZDX_DX>(false) : lzFactory<Contest_LZDX_LZ>(false), kLzDxInEurope);
        C_QsoClass q = h.record({.call = "LZ1AA", .rx = "SF"});
        EXPECT_FALSE(h.module().m1IsValidForQso(q));
        // The help is an empty text, not an absent value.
        EXPECT_EQ(h.module().help_AllMultis_1(), QString(QLatin1String("")));
        h.save(q);
        // The credit lands in m1 on both sides, as the district "SF" on the dx side and as the
        // country "LZ" on the other.
        EXPECT_EQ(h.rows().at(0).m1, dxSide ? QStringLiteral("SF") : QStringLiteral("LZ"));
    }
}

// Checks the fixed names first, then logs seven QSOs and compares score, statistics and table
// columns worked out from them.
TEST_F(LzDxModule, NamesScoreBoardAndStatistics)
{
    // Has to exist before the harness, which is built with its poster, and being declared first it
    // also outlives the harness.
    PostRecorder recorder;
    ModuleHarness h(lzFactory<Contest_LZDX_DX>(), kLzDxInEurope, {}, recorder.poster());
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("LZ DX"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_LZDX_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("LZ DX"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("LZ-DX"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("zone"));
    EXPECT_EQ(m.sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("LZ DX")});
    EXPECT_EQ(m.cab_Category_Mode(), QStringList({"MIXED", "CW", "SSB"}));
    EXPECT_EQ(m.cab_Category_Assisted(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_TRUE(m.supportsShowAllMulti_1());
    EXPECT_TRUE(m.supportsMulti2Win());

    // One district on three bands; zones 8, 12 and "08" on 20 m.
    h.save(h.record({.call = "LZ1AA", .band = "80m", .rx = "SF"}));
    h.save(h.record({.call = "LZ1AA", .band = "40m", .time = "10:01", .rx = "SF"}));
    h.save(h.record({.call = "LZ1AA", .time = "10:02", .rx = "SF"}));
    h.save(h.record({.call = "K1ABC", .time = "10:03", .rx = "12"}));
    h.save(h.record({.call = "K2ABC", .time = "10:04", .mode = "SSB", .rx = "8"}));
    h.save(h.record({.call = "K3ABC", .time = "10:05", .mode = "SSB", .rx = "08"}));
    // An exact repeat on band and mode, there to show how a dupe is counted: it adds no points and
    // no multiplier, but does appear in the QSO total.
    h.save(h.record({.call = "K3ABC", .time = "10:06", .mode = "SSB", .rx = "08"}));
    EXPECT_EQ(m.sbMulti_1(h.rows()), 3);
    EXPECT_EQ(m.sbMulti_2(h.rows()), 2);
    // Three Bulgarian QSOs at 10 and three American ones at 3 give 39, the dupe adding 0. Three
    // district credits and two zones make 5, and 39 x 5 = 195.
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("39 QSO points x 5 multipliers"),
                                               QStringLiteral("= 195 total points")}));

    const PostedFigures f = countEverything(h, recorder);
    // The assertions stop the test here if nothing was posted, before the figures are
    // dereferenced.
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 8);
    EXPECT_EQ(f.statistics->at(0), QVariantList({"80m:", qint64(1), qint64(0), qint64(1), qint64(0), qint64(1)}));
    // 20 m in order: one district, two zones, two CW and two SSB QSOs, five in all. The mode
    // columns leave out the dupe and the last column includes it, so 2 + 2 doesn't reach 5.
    EXPECT_EQ(f.statistics->at(2), QVariantList({"20m:", qint64(1), qint64(2), qint64(2), qint64(2), qint64(5)}));
    // "Total:" counts the district once, "Sum:" three times.
    EXPECT_EQ(f.statistics->at(6), QVariantList({"Total:", qint64(1), qint64(2), "", "", ""}));
    // The same split over all bands: 4 CW and 2 SSB QSOs without the dupe, 7 with it.
    EXPECT_EQ(f.statistics->at(7), QVariantList({"Sum:", qint64(3), qint64(2), qint64(4), qint64(2), qint64(7)}));
    EXPECT_EQ(f.entries[0], QStringList({"SF:"}));
    // Zones are ordered by number; as text "12" would come before "8". "08" has no entry of its
    // own.
    EXPECT_EQ(f.entries[1], QStringList({"8:", "12:"}));
    ASSERT_TRUE(f.rows[0]);
    EXPECT_EQ(f.rows[0]->at(0).value(QStringLiteral("m40")), 1);
    // The total width of 600 is shared out, giving the band columns 100 each.
    const QList<TableColumn> cols = m.getTableColumnsForMulti2(600);
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].title, QStringLiteral("ITU"));
    EXPECT_DOUBLE_EQ(cols[1].width, 100);
    EXPECT_EQ(cols[5].identifier, QStringLiteral("m10"));
}

// Compares whole lines character for character, so a shift of one column fails.
TEST_F(LzDxModule, CabrilloReferenceLine)
{
    ModuleHarness h(lzFactory<Contest_LZDX_DX>(), kLzDxInEurope);
    C_QsoClass a = h.record({.call = "LZ1AA", .band = "40m", .rx = "SF", .tx = "28"});
    // Rounding half up would print 7013 here; the expected line has 7012.
    a.qrg = 7012.5;
    C_QsoClass b = h.record({.call = "K1ABC", .band = "80m", .time = "09:59", .mode = "SSB", .rx = "8", .tx = "28"});
    // Stands for a QSO without a known frequency, which is written as 3500 for 80 m.
    b.qrg = 0;
    // Columns by hand: 44/48/55/69/73/80; no frequency → the band's lowest;
    // 7012.5 rounds half to even; sorted by time.
    const QString expected = QStringLiteral(
        "QSO:  3500 PH 2024-03-05 0959 OE1ABC        599 28     K1ABC         599 8      0\r\n"
        "QSO:  7012 CW 2024-03-05 1000 OE1ABC        599 28     LZ1AA         599 SF     0\r\n");
    // The later QSO is passed first, so the expected order can only come from sorting: 0959
    // precedes 1000. SSB appears as PH, and each line ends in CR LF.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({a, b}, QStringLiteral("OE1ABC")).toStdString(), expected.toStdString());
}

// Looks up both sides under the names they are registered with and builds each one from its
// registry row.
TEST_F(LzDxModule, TheProgramsRegistryBuildsBothSides)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"LZ DX Contest dx-side", "LZ DX Contest LZ-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromUtf8(name));
        // A null row means the name isn't registered; the assertion ends the test before the row
        // is dereferenced.
        ASSERT_NE(row, nullptr) << name;
        // This harness only supplies a context with settings. The module under test is the one the
        // registry creates from the row, whichever side that is.
        ModuleHarness h(lzFactory<Contest_LZDX_DX>(), kLzDxInEurope);
        const auto made = registry.create(*row, h.context());
        EXPECT_TRUE(made.built) << name;
        EXPECT_EQ(made.module->contestName(), QStringLiteral("LZ DX"));
    }
}
