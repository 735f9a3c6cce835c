// Australia Day Contest: the distance between the two locator squares as
// points, each station once per band and mode class, only QSOs with
// Australia for stations abroad, the completion of an exchange from the
// QSO's locator on every road, the start warning without an own square and
// the Cabrillo line with " DG " for FT modes. Distances are worked out by
// hand from the square centres (great circle, 111.2 km a degree, plus one);
// each case names what it checks.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_Australia_Day.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Each test sets the process time zone before it builds anything. The Cabrillo check depends on a
// settled zone, because it expects the time 1000 in its line.
class AustraliaDayModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

using AusSettings = std::vector<std::pair<QString, QString>>;
// The locator has six characters, but the module works with the first four: QF56 is what it sends
// and what it measures from.
const AusSettings kAusFromSydney{{QStringLiteral("MyCallsign"), QStringLiteral("VK2ABC")},
                                 {QStringLiteral("MyLocator"), QStringLiteral("QF56OD")}};
// The call is German while the square is still QF56. Being abroad must therefore follow from the
// call and not from the locator, and VK3AA in QF22 is worth the same 702 points in both sets.
const AusSettings kAusFromGermany{{QStringLiteral("MyCallsign"), QStringLiteral("DL1XYZ")},
                                  {QStringLiteral("MyLocator"), QStringLiteral("QF56")}};

// A step without a mode is a CW QSO and one without a time is at 10:00. Settings belong to the
// case, because the own call decides who may be worked and the own locator what a QSO is worth.
std::vector<ModuleCase> ausDayCases()
{
    // The centres of QF56 (33.5 S, 151 E) and QF22 (37.5 S, 145 E) lie about 6.31 degrees apart,
    // or 701.8 km; the fraction is dropped and one added, giving 702. PF95 is about 1111.2 km away
    // and gives 1112. The multiplier figure stays 1 for three different squares, as squares
    // multiply nothing. In the last case the deletion moves the second QSO up, so row 0 is the
    // former repeat, now with its full 702 points.
    return {
        {.name = "points are the square distance plus one; the same square scores 1",
         .settings = kAusFromSydney,
         .steps = {{.q = {.call = "VK3AA", .band = "40m", .rx = "QF22"}},
                   {.q = {.call = "VK2BB", .band = "40m", .time = "10:01", .rx = "QF56"}},
                   {.q = {.call = "VK4CC", .band = "40m", .time = "10:02", .rx = "PF95"}}},
         .expect = {.rows = {{.row = 0, .p1 = 702}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 1112}},
                    .qsoPoints = 702 + 1 + 1112,
                    .multipliers = 1}},
        {.name = "abroad a QSO with a station outside Australia scores 0 and is no dupe",
         .settings = kAusFromGermany,
         .steps = {{.q = {.call = "G4ABC", .band = "20m", .rx = "IO91"}},
                   {.q = {.call = "VK3AA", .band = "20m", .time = "10:01", .rx = "QF22"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 702, .dupe = false}}}},
        {.name = "mode classes: FM after SSB is a dupe, RTTY after CW counts",
         .settings = kAusFromSydney,
         .steps = {{.q = {.call = "VK3AA", .band = "40m", .mode = "SSB", .rx = "QF22"}},
                   {.q = {.call = "VK3AA", .band = "40m", .time = "10:01", .mode = "FM", .rx = "QF22"}},
                   {.q = {.call = "VK3AA", .band = "40m", .time = "10:02", .rx = "QF22"}},
                   {.q = {.call = "VK3AA", .band = "40m", .time = "10:03", .mode = "RTTY", .rx = "QF22"}}},
         .expect = {.rows = {{.row = 0, .p1 = 702, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 702, .dupe = false},
                             {.row = 3, .p1 = 702, .dupe = false}}}},
        {.name = "an FM QSO after an SSB one stays a dupe after a bulk import",
         .settings = kAusFromSydney,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "VK3AA", .band = "20m", .mode = "SSB", .rx = "QF22"},
                             {.call = "VK3AA", .band = "20m", .time = "10:01", .mode = "FM", .rx = "QF22"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 702, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
        {.name = "6 m is off the bands: 0 points; a short or empty square scores nothing",
         .settings = kAusFromSydney,
         .steps = {{.q = {.call = "VK3AA", .band = "6m", .rx = "QF22"}},
                   {.q = {.call = "VK3BB", .band = "20m", .time = "10:01", .rx = "QF2"}},
                   {.q = {.call = "VK3CC", .band = "20m", .time = "10:02", .rx = ""}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 0}}, .qsoPoints = 0}},
        {.name = "deleting the first QSO lets the repeat score",
         .settings = kAusFromSydney,
         .steps = {{.q = {.call = "VK3AA", .band = "40m", .rx = "QF22"}},
                   {.q = {.call = "VK3AA", .band = "40m", .time = "10:01", .rx = "QF22"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 702, .dupe = false}}, .qsoPoints = 702}},
    };
}

} // namespace

TEST_F(AustraliaDayModule, CasesHoldOnEveryRoad)
{
    // The module needs no list or call history here, so the plain factory will do; each case
    // brings its own settings.
    runOnEveryRoad(factoryWith<Contest_Australia_Day>(), ausDayCases());
}

TEST_F(AustraliaDayModule, TheExchangeIsCompletedFromTheLocatorOnEveryRoad)
{
    // A QSO that came with its grid but without the square (an import).
    auto withGrid = [](ModuleHarness &h) {
        // The received text is empty on purpose: the square can then come from nowhere but the
        // locator set on the next line.
        C_QsoClass q = h.record({.call = "VK3AA", .band = "40m", .rx = ""});
        q.locator = QStringLiteral("QF22KK");
        return q;
    };
    // A new harness for each road starts with an empty log. With a shared one the second VK3AA on
    // 40 m would be a dupe, and row 0 would belong to the road before.
    for (Road road : {Road::Save, Road::Net, Road::Import}) {
        // Prints the number of the road with any failure, since the expectations are the same for
        // all three.
        SCOPED_TRACE(int(road));
        ModuleHarness h(factoryWith<Contest_Australia_Day>(), kAusFromSydney);
        C_QsoClass q = withGrid(h);
        if (road == Road::Save)
            h.save(q);
        else if (road == Road::Net)
            h.net(q);
        else
            h.import(q);
        // Stops before at(0) is read if the road stored nothing or stored the QSO twice.
        ASSERT_EQ(h.rows().size(), 1);
        const C_QsoClass stored = h.rows().at(0);
        // Both sides are completed and cut to four characters: QF22KK gives the received QF22, and
        // the own QF56OD gives the sent QF56. The 702 points show that the completion comes before
        // the scoring.
        EXPECT_EQ(stored.numAllRx, QStringLiteral("QF22"));
        EXPECT_EQ(stored.numAllTx, QStringLiteral("QF56"));
        EXPECT_EQ(stored.points1, 702);
        // Only the named fields change: the call and the band stay.
        EXPECT_EQ(stored.callsign, QStringLiteral("VK3AA"));
        EXPECT_EQ(stored.band, QStringLiteral("40m"));
    }
    // A received square wins over the locator, which then takes the square.
    ModuleHarness h(factoryWith<Contest_Australia_Day>(), kAusFromSydney);
    C_QsoClass q = withGrid(h);
    // Contradicts the locator QF22KK on purpose. QF56 is also the own square, so one point proves
    // that the received text was used; the locator would have given 702.
    q.numAllRx = QStringLiteral("QF56");
    h.save(q);
    EXPECT_EQ(h.rows().at(0).points1, 1);
    EXPECT_EQ(h.rows().at(0).locator, QStringLiteral("QF56"));
}

TEST_F(AustraliaDayModule, BannersValidityAndTheOwnSquare)
{
    ModuleHarness dx(factoryWith<Contest_Australia_Day>(), kAusFromGermany);
    Contests &m = dx.module();
    // A lone "G" brings no banner although G4ABC does, so the module waits for more of the call
    // before it judges. G4ABC on 6 m breaks two rules at once, and the band banner is the one
    // shown.
    const std::tuple<const char *, const char *, Banner> typing[] = {
        {"G4ABC", "20m", {QStringLiteral("*** QSOs to VK only ***"), Colour::Red}},
        {"G", "20m", {}},
        {"VK3AA", "20m", {}},
        {"G4ABC", "6m", {QStringLiteral("*** Band is not allowed ***"), Colour::Red}}};
    for (const auto &[call, band, banner] : typing) {
        C_QsoClass q = dx.record({.call = call, .band = band});
        EXPECT_EQ(m.checkForDxccWhileTyping(q), banner) << call << " " << band;
    }
    EXPECT_EQ(m.nextNumberToSendFor(dx.record({})), QStringLiteral("QF56"));
    EXPECT_EQ(m.showAlertAfterStart(), std::nullopt);

    // A second module with its own log, this time at home in Australia, where a call from abroad
    // may be worked and so brings no banner.
    ModuleHarness vk(factoryWith<Contest_Australia_Day>(), kAusFromSydney);
    Contests &v = vk.module();
    C_QsoClass abroad = vk.record({.call = "G4ABC", .band = "20m"});
    EXPECT_EQ(v.checkForDxccWhileTyping(abroad), Banner{});
    // 6 m is off the contest bands, but the call check still answers "Needed station" here and
    // "DUPE" once the QSO is saved. The received square also feeds the suggestion below.
    C_QsoClass first = vk.record({.call = "VK3AA", .band = "6m", .rx = "QF22"});
    EXPECT_EQ(v.checkForCallsign(first), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    vk.save(first);
    // The call check does not look at the band.
    C_QsoClass again = vk.record({.call = "VK3AA", .band = "6m", .time = "10:01", .mode = "CW"});
    EXPECT_EQ(v.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE ***"), Colour::Red}));
    // The dupe is reported by the call check alone; the check after the received number stays
    // silent.
    EXPECT_EQ(v.checkAfterNumRx(again), std::nullopt);
    // The suggestion is read from the log and needs a QSO with the same call: VK3AA was saved
    // above, VK4ZZ was not.
    EXPECT_EQ(v.getSuggestedRxNumber(vk.record({.call = "VK3AA"})), QStringLiteral("QF22"));
    EXPECT_EQ(v.getSuggestedRxNumber(vk.record({.call = "VK4ZZ"})), std::nullopt);

    // A received square must have exactly four characters in upper case, so QF22AA fails although
    // a six-character own locator is accepted. ZZ99 has the right shape, but the first two letters
    // of a locator run from A to R.
    const std::pair<const char *, bool> validity[] = {{"QF22", true}, {"qf22", false}, {"QF2", false},
                                                      {"QF22AA", false}, {"ZZ99", false}, {"", false}};
    for (const auto &[rx, valid] : validity) {
        C_QsoClass q = vk.record({.call = "VK3AA", .rx = rx});
        EXPECT_EQ(v.m1IsValidForQso(q), valid) << rx;
    }

    struct OwnCase {
        const char *locator;
        bool warned;
        const char *sent;
    };
    // Warning and sent text follow different rules. QF5 is too short, so it is warned about and
    // nothing is sent. ZZ99 has its four characters and is sent as it stands, but is warned about
    // because no such square exists.
    for (const OwnCase &c : {OwnCase{"", true, ""}, OwnCase{"QF5", true, ""}, OwnCase{"QF56", false, "QF56"},
                             OwnCase{"QF56OD", false, "QF56"}, OwnCase{"ZZ99", true, "ZZ99"}}) {
        // The locator is handed over when the harness is built, so every own square needs a
        // harness of its own.
        ModuleHarness h(factoryWith<Contest_Australia_Day>(),
                        {{QStringLiteral("MyCallsign"), QStringLiteral("VK2ABC")},
                         {QStringLiteral("MyLocator"), QString::fromLatin1(c.locator)}});
        EXPECT_EQ(h.module().showAlertAfterStart().has_value(), c.warned) << c.locator;
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QString::fromLatin1(c.sent)) << c.locator;
    }
    // Here the MyLocator setting isn't given at all. A valid received square then scores 0,
    // because there is no point to measure from.
    ModuleHarness empty(factoryWith<Contest_Australia_Day>(), {{QStringLiteral("MyCallsign"), QStringLiteral("VK2ABC")}});
    empty.save(empty.record({.call = "VK3AA", .band = "40m", .rx = "QF22"}));
    EXPECT_EQ(empty.rows().at(0).points1, 0);
}

TEST_F(AustraliaDayModule, StatisticsScoreLinesNamesAndCabrillo)
{
    // Declared before the harness, which takes its poster, so the recorder outlives everything
    // that may still post to it.
    PostRecorder recorder;
    ModuleHarness h(factoryWith<Contest_Australia_Day>(), kAusFromSydney, {}, recorder.poster());
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("Australia Day Contest"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("WIA-AUSTRALIA DAY"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("WIA-AUSTRALIA DAY"));
    // This form of the name has no space between the last two words, unlike the one above.
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("WIA-AUSTRALIADAY"));
    EXPECT_EQ(m.sbMultiName_1(), std::nullopt);
    EXPECT_EQ(m.sbMulti_1({}), 0);
    EXPECT_TRUE(m.capabilities().useGridMap);
    EXPECT_EQ(m.cab_Location_Hint(), QString());
    EXPECT_EQ(m.cab_Category_Mode(), QStringList({"MIXED", "CW", "DIGI", "SSB"}));
    // The four QSOs share call and band and differ in mode. CW and FT8 count 702 each, SSB into
    // the own square counts 1, and FM falls into the class of SSB and is a dupe with 0. That makes
    // 702 + 702 + 1 = 1405.
    h.save(h.record({.call = "VK3AA", .band = "40m", .rx = "QF22"}));
    h.save(h.record({.call = "VK3AA", .band = "40m", .time = "10:01", .mode = "FT8", .rx = "QF22"}));
    h.save(h.record({.call = "VK3AA", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "QF56"}));
    h.save(h.record({.call = "VK3AA", .band = "40m", .time = "10:03", .mode = "FM", .rx = "QF56"}));
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("1405 total QSO points "), QString()}));
    const PostedFigures f = countEverything(h, recorder);
    // Makes sure a table was posted before it is dereferenced below.
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 8);
    // One QSO in each of the three mode classes, 1405 points and three QSOs. The FM dupe is in
    // none of these figures, although four QSOs are logged.
    EXPECT_EQ(f.statistics->at(2), QVariantList({"40m:", qint64(1), qint64(1), qint64(1), qint64(1405), qint64(3)}));
    // The last row adds up the QSOs but leaves the points cell as an empty text, so the comparison
    // needs "" there and not a number.
    EXPECT_EQ(f.statistics->at(7), QVariantList({"Sum:", qint64(1), qint64(1), qint64(1), "", qint64(3)}));

    C_QsoClass ft8 = h.record({.call = "VK3AA", .band = "40m", .mode = "FT8", .rx = "QF22", .tx = "QF56"});
    // The record isn't saved, so the two calls that fill its derived fields are made by hand
    // before the line is written.
    h.module().makeNumTxInfos(ft8);
    h.module().makePossMultiInfos(ft8);
    // The frequency is in kHz and is printed as a whole number: 7074.0 becomes "7074".
    ft8.qrg = 7074.0;
    ft8.rstTx = QStringLiteral("-10");
    ft8.rstRx = QStringLiteral("-12");
    EXPECT_EQ(m.makeCabrilloFromQsos({ft8}, QStringLiteral("VK2ABC")).toStdString(),
              "QSO:  7074 DG 2024-03-05 1000 VK2ABC        -10 QF56        VK3AA         -12 QF22 \r\n");
    // On 6 m the line carries the band figure 50 and not 50313 kHz. The mode is changed to CW as
    // well, so " DG " must give way to " CW "; the rest of the line is not compared.
    C_QsoClass sixMetre = ft8;
    sixMetre.band = QStringLiteral("6m");
    sixMetre.qrg = 50313.0;
    sixMetre.mode = QStringLiteral("CW");
    EXPECT_TRUE(m.makeCabrilloFromQsos({sixMetre}, QStringLiteral("VK2ABC")).startsWith(QLatin1String("QSO:    50 CW ")));
}

TEST_F(AustraliaDayModule, TheProgramsRegistryBuildsIt)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("Australia Day Contest"));
    ASSERT_NE(row, nullptr);
    // This harness just lends its context. The module under test is the one the registry creates
    // from the row found by name.
    ModuleHarness h(factoryWith<Contest_Australia_Day>(), kAusFromSydney);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
