// Orvendale Memorial Field Day: the region gate, the points by the own
// station's kind, mode and distance, the three-hour slots from 01:00 UTC on
// every road, the per-band serial with the locator, the split and the
// six-digit Cabrillo frequency. Values worked out by hand from the rules
// (distances on the program's sphere of 111.2 km per degree).
#include <gtest/gtest.h>

#include <ctime>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/fd37/Contest_ORFD.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class OrfdModule : public ::testing::Test {
protected:
    // One test below changes the zone of the whole process, so each test starts by setting it
    // again.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Each call gives a new module, so a case can be replayed from an empty state.
ModuleFactory orfdFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_ORFD>(ctx); };
}

using OrfdSettings = std::vector<std::pair<QString, QString>>;
// The three stations share the locator QF56MM and differ in call and entity number. The one abroad
// is still treated as outside the region, so the locator does not decide that.
OrfdSettings orfdOwn(const char *call, const char *adif)
{
    return {{QStringLiteral("MyCallsign"), QString::fromLatin1(call)},
            {QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyLocator"), QStringLiteral("QF56MM")}};
}
const OrfdSettings kOrfdHome = orfdOwn("VK2ABC", "150");
// Same entity as the home station, but the /P changes the points: a 20 m SSB contact with a
// station without a suffix gives 2 instead of 1.
const OrfdSettings kOrfdPortable = orfdOwn("VK2ABC/P", "150");
const OrfdSettings kOrfdAbroad = orfdOwn("K1ZZZ", "291");

// Slots start at 01:00, 04:00 and so on to 22:00, and the last one runs past midnight to 01:00. In
// the edit and delete case, moving 23:10 to 20 m makes the 00:30 QSO a dupe; deleting 23:10 then
// lets 00:30 count with 1 point, and 00:40 becomes the dupe. For the distances, QF57MM is one
// degree north of QF56MM, hence 111 km, and QF59MM three degrees, hence 334 km.
std::vector<ModuleCase> orfdCases()
{
    return {
        // QF57MM lies 111 km from QF56MM, QF56MU 37 km, QF59MM 334 km, QG61MM 588 km.
        {.name = "home works a portable station on 2 m: 2 + 5 at 111 km, 2 + 1 at 37 km",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA/P", .band = "2m", .mode = "SSB", .rx = "001 QF57MM"}},
                   {.q = {.call = "VK3BB/P", .band = "2m", .time = "10:01", .mode = "SSB", .rx = "001 QF56MU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 7}, {.row = 1, .p1 = 3}}, .qsoPoints = 10, .multipliers = 1}},
        {.name = "portable: CW 4 and SSB 2 on 20 m; 6 m SSB 2 + 2 at 588 km, 2 + 30 at 334 km",
         .settings = kOrfdPortable,
         .steps = {{.q = {.call = "VK3AA", .band = "20m", .mode = "CW"}},
                   {.q = {.call = "VK3BB", .band = "20m", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "VK3CC", .band = "6m", .time = "10:02", .mode = "SSB", .rx = "001 QG61MM"}},
                   {.q = {.call = "VK3DD", .band = "6m", .time = "10:03", .mode = "SSB", .rx = "001 QF59MM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 4}, {.row = 3, .p1 = 32}}}},
        {.name = "home on 20 m: 1, 2 for a /M station",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA"}}, {.q = {.call = "VK3BB/M", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}}}},
        {.name = "outside the region: 0 and no dupe with an outside station, a VK station scores",
         .settings = kOrfdAbroad,
         .steps = {{.q = {.call = "K2DEF"}}, {.q = {.call = "VK3AA", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 1}}}},
        {.name = "23 cm is not a contest band",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA", .band = "23cm"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}}}},
        {.name = "02:10 and 03:55 share a slot, 04:05 starts a new one",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA", .time = "02:10"}}, {.q = {.call = "VK3AA", .time = "03:55"}},
                   {.q = {.call = "VK3AA", .time = "04:05"}}},
         .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1, .dupe = false}}}},
        {.name = "00:59:59 and 01:00:00 lie in two slots",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA", .time = "00:59:59"}}, {.q = {.call = "VK3AA", .time = "01:00:00"}}},
         .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .dupe = false}}}},
        {.name = "23:10 and 00:30 of the next day share the 22:00 slot",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA", .time = "23:10"}}, {.q = {.call = "VK3AA", .time = "2024-03-06 00:30"}}},
         .expect = {.rows = {{.row = 1, .dupe = true}}}},
        {.name = "23:10 / 00:30 after an edit and a delete",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA", .band = "40m", .time = "23:10"}}, {.q = {.call = "VK3AA", .time = "2024-03-06 00:30"}},
                   {.q = {.call = "VK3AA", .time = "2024-03-06 00:40"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("20m"); }},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "SSB and FM are one class, CW and RTTY are two",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA", .mode = "SSB"}}, {.q = {.call = "VK3AA", .time = "10:01", .mode = "FM"}},
                   {.q = {.call = "VK3AA", .time = "10:02", .mode = "CW"}},
                   {.q = {.call = "VK3AA", .time = "10:03", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 1, .dupe = true}, {.row = 2, .dupe = false}, {.row = 3, .dupe = false}}}},
        {.name = "deleting the first of two makes the second count with its points",
         .settings = kOrfdPortable,
         .steps = {{.q = {.call = "VK3AA", .mode = "CW"}}, {.q = {.call = "VK3AA", .time = "10:01", .mode = "CW"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .dupe = false}}}},
        {.name = "a 02:10 QSO imported later is judged in its own 01:00 slot",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA", .time = "02:00"}}, {.road = Road::Import, .q = {.call = "VK3AA", .time = "02:10"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "qso-own-time"},
        {.name = "the recount replays the slots",
         .settings = kOrfdHome,
         .steps = {{.q = {.call = "VK3AA", .time = "02:10"}}, {.q = {.call = "VK3AA", .time = "04:05"}},
                   {.q = {.call = "VK3AA", .time = "04:10"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .dupe = false}, {.row = 2, .dupe = true}}},
         .decision = "live-key-recount"},
    };
}

} // namespace

// The expected rows describe the log after the last step, so a row number refers to what is left
// after deletes.
TEST_F(OrfdModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : orfdCases()) {
        runModuleCase(orfdFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(orfdFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(orfdFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(orfdFactory(), c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    for (const KnownDivergence &d : Contest_ORFD::rules({}).divergences)
        declared << d.label;
    // Sorted because the comparison below depends on order, while the rules may declare their
    // divergences in another one.
    declared.sort();
    // utc-times by the slot cases under a non-UTC zone below, clear-unproduced-parts by the split test.
    EXPECT_EQ(declared, QStringList({"clear-unproduced-parts", "live-key-recount", "qso-own-time", "utc-times"}));
}

// Eleven hours is not a multiple of three, so slots cut from local time would have other borders.
// 03:55 and 04:05 UTC are 14:55 and 15:05 in Sydney, both between 13:00 and 16:00, and the 04:05
// QSO would wrongly become a dupe.
TEST_F(OrfdModule, SlotsAreUtcWhateverTheZone)
{
    // The process runs in the operator's own zone (UTC+11 in the contest's summer).
    qputenv("TZ", "Australia/Sydney");
    // The C library takes over the changed TZ only through this call, so it must follow qputenv
    // and come before the cases.
    tzset();
    // The cases are picked by the word "slot" in their name. Renaming a case can therefore drop it
    // from this run without a failure.
    for (const ModuleCase &c : orfdCases())
        if (std::string_view(c.name).find("slot") != std::string_view::npos)
            runModuleCase(orfdFactory(), c);
    // Puts the zone back at once, so that code running later in this process does not inherit
    // Sydney time.
    tvk::platform::applyProcessTimeZone(false);
}

TEST_F(OrfdModule, ExchangeBannersAndCabrillo)
{
    ModuleHarness h(orfdFactory(), kOrfdHome);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("001 QF56MM"));
    // Serials are counted per band: 041 on 20 m leads to 042 there, while 40 m still starts at
    // 001. The locator is added on 2 m but not on these two bands.
    h.save(h.record({.call = "VK3AA", .band = "20m", .tx = "041"}));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "20m"})), QStringLiteral("042"));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "40m"})), QStringLiteral("001"));

    struct Row {
        const char *rx;
        const char *num1, *num2, *locator;
        // Expected answer of m2IsValidForQso. A missing second part is valid; a second part that
        // is no proper locator is not.
        bool valid;
    };
    // XX99 has the shape of a locator, but its letters lie beyond R, the last field letter: it is
    // stored and still judged invalid. QF5 lacks the shape, so the locator is emptied. With two
    // blanks nothing is split, and the whole text stays in num1Rx.
    const Row rows[] = {
        {"005 QF57MM", "005", "QF57MM", "QF57MM", true},
        {"005 QF57", "005", "QF57", "QF57", true},
        {"005", "005", "", "", true},
        {"005 XX99", "005", "XX99", "XX99", false},
        {"005 QF5", "005", "QF5", "", false},
        {"005  QF57MM", "005  QF57MM", "", "", true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.rx);
        C_QsoClass q = h.record({.band = "2m", .rx = r.rx});
        q.locator = QStringLiteral("JO40");  // left by an earlier split
        q.num2Rx = QStringLiteral("JO40");
        // Called before the split, while the record still holds the old JO40. The answer false for
        // XX99 must therefore come from the received text and not from the stored parts.
        EXPECT_EQ(m.m2IsValidForQso(q), r.valid);
        m.makePossMultiInfos(q);
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.num1));
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(r.num2));
        EXPECT_EQ(q.locator, QString::fromLatin1(r.locator));
    }

    C_QsoClass abroad = h.record({.call = "K2DEF"});
    // A second harness is needed because the region rule depends on the own station, and h belongs
    // to the home station.
    ModuleHarness outside(orfdFactory(), kOrfdAbroad);
    const Banner regionOnly{QStringLiteral("*** QSOs to VK, ZL and P2 only ***"), Colour::Red};
    EXPECT_EQ(outside.module().checkForDxccWhileTyping(abroad), regionOnly);
    EXPECT_EQ(outside.module().checkForCallsign(abroad), regionOnly);
    C_QsoClass uhf = h.record({.call = "VK3AA", .band = "23cm"});
    EXPECT_EQ(m.checkForCallsign(uhf), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // The QSO saved at the start of this test is on the same band and in the same slot from 10:00
    // to 13:00.
    C_QsoClass again = h.record({.call = "VK3AA", .band = "20m", .time = "10:30"});
    EXPECT_EQ(m.checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(m.getScroreLines(), QStringList({QString(), QStringLiteral("1 total points")}));

    // Compares only the first 14 characters: "QSO:" takes 4, the frequency 6 and " PH " 4. 144300
    // fills its field, so no blank follows the colon; 14250 leaves one blank and 7090 two.
    auto line = [&](const char *band, double qrg) {
        C_QsoClass q = h.record({.call = "VK3AA", .band = band, .mode = "SSB", .rx = "001 QF57MM", .tx = "001 QF56MM"});
        q.qrg = qrg;
        q.rstTx = QStringLiteral("59");
        q.rstRx = QStringLiteral("59");
        return m.makeCabrilloFromQsos({q}, QStringLiteral("VK2ABC")).left(14);
    };
    EXPECT_EQ(line("2m", 144300), QStringLiteral("QSO:144300 PH "));
    EXPECT_EQ(line("20m", 14250), QStringLiteral("QSO: 14250 PH "));
    EXPECT_EQ(line("40m", 7090), QStringLiteral("QSO:  7090 PH "));
}
