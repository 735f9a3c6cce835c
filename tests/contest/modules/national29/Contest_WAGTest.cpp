// WAG (the rules since 2024 and the older DL and dx sides): the side by the
// own entity, the district letter of a DOK, countries and districts per
// band and mode (since 2024) or per band (before), the refusal of other
// bands and modes, the points, the banners, the suggestion, the union
// window, the received DOK as state and the summary sheet of the older
// sides. Values worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/modules/national29/Contest_WAG_2024.h"
#include "contest/modules/national29/Contest_WAG_DL.h"
#include "contest/modules/national29/Contest_WAG_DX.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

class WagModules : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// P01 is the own DOK, which this side sends in place of a serial; the foreign station has no such
// value and sends serials. The Banners test tells the sides apart by the address of these
// constants, so its rows have to point at them and not at copies.
const Rows kWagGerman = ownStation("230", "DL", "1", "P01");
const Rows kWagForeign = ownStation("223", "G", "1");

const Banner kWagRefused{QStringLiteral("*** Band/Mode not allowed ***"), Colour::Red};
const Banner kWagDlOnly{QStringLiteral("*** QSOs to DL stations only ***"), Colour::Red};

// This module gives credits per mode: the expected district or country stands in m1 for CW and in
// m2 for SSB. After the delete in the last case the rows move up, so row 0 is the SSB QSO with its
// own credit and row 1 is DL3CC, which takes over B in CW.
std::vector<ModuleCase> wag2024Cases()
{
    // Null stands for no credit or no candidate, and pm1 tells the two reasons apart. P22 after
    // P01 has no credit but keeps the candidate P, as the district is already held; NM and p01
    // have neither, as they yield no district.
    const QString none;
    // P01 in CW and P15 in SSB on 40 m and P01 on 80 m make 3 multipliers; P22 adds none, and 4 x
    // 3 = 12 points. On the German side the points are 1 + 1 + 1 + 3 + 5 + 5 = 16, and DL in CW,
    // DL in SSB, G and K make 4 multipliers. Q1AA resolves to no country, so it brings no credit
    // and still scores 5.
    return {
        {.name = "foreign side: a foreign station is refused while typing, scores 0 and repeats as a dupe",
         .settings = kWagForeign,
         .steps = {{.road = Road::Type, .q = {.call = "K1AA"}},
                   {.q = {.call = "K1AA", .rx = "001", .tx = "001"}},
                   {.q = {.call = "K1AA", .time = "10:01", .rx = "002", .tx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .banners = {{.step = 0, .text = kWagDlOnly.text, .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "foreign side: a German station sending NM scores 3 without a district",
         .settings = kWagForeign,
         .steps = {{.q = {.call = "DL1AA", .rx = "NM", .tx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .m2 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "foreign side: the district counts once per band and mode",
         .settings = kWagForeign,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "P01", .tx = "001"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "P15", .tx = "002"}},
                   {.q = {.call = "DL3CC", .band = "40m", .time = "10:02", .rx = "P22", .tx = "003"}},
                   {.q = {.call = "DL4DD", .band = "80m", .time = "10:03", .rx = "P01", .tx = "004"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("P"), .m2 = none},
                             {.row = 1, .p1 = 3, .m1 = none, .m2 = QStringLiteral("P")},
                             {.row = 2, .p1 = 3, .m1 = none, .pm1 = QStringLiteral("P")},
                             {.row = 3, .p1 = 3, .m1 = QStringLiteral("P")}},
                    .qsoPoints = 12,
                    .multipliers = 3}},
        {.name = "foreign side: a lower-case DOK has no district; digits first give the first capital after them",
         .settings = kWagForeign,
         .steps = {{.q = {.call = "DL1AA", .rx = "p01", .tx = "001"}},
                   {.q = {.call = "DL2BB", .time = "10:01", .rx = "01P", .tx = "002"}},
                   {.q = {.call = "DL3CC", .time = "10:02", .rx = "ÄB1", .tx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .pm1 = none},
                             {.row = 1, .m1 = QStringLiteral("P")},
                             {.row = 2, .m1 = QStringLiteral("B")}},
                    .multipliers = 2}},
        {.name = "German side: Germany 1 and its country per band and mode; Europe 3; elsewhere or unknown 5",
         .settings = kWagGerman,
         .steps = {{.q = {.call = "DL1AA", .rx = "P01", .tx = "P01"}},
                   {.q = {.call = "DL1AA", .time = "10:01", .mode = "SSB", .rx = "P01", .tx = "P01"}},
                   {.q = {.call = "DL2BB", .time = "10:02", .rx = "F05", .tx = "P01"}},
                   {.q = {.call = "G4AA", .time = "10:03", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "K1AA", .time = "10:04", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "Q1AA", .time = "10:05", .rx = "001", .tx = "P01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL")},
                             {.row = 1, .p1 = 1, .dupe = false, .m1 = none, .m2 = QStringLiteral("DL")},
                             {.row = 2, .p1 = 1, .m1 = none},
                             {.row = 3, .p1 = 3, .m1 = QStringLiteral("G")},
                             {.row = 4, .p1 = 5, .m1 = QStringLiteral("K")},
                             {.row = 5, .p1 = 5, .m1 = none, .pm1 = none}},
                    .qsoPoints = 16,
                    .multipliers = 4}},
        {.name = "German side: a WAE country counts apart from its entity",
         .settings = kWagGerman,
         .steps = {{.q = {.call = "IT9AA", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "I1AA", .time = "10:01", .rx = "001", .tx = "P01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("IT9")}, {.row = 1, .p1 = 3, .m1 = QStringLiteral("I")}},
                    .multipliers = 2}},
        {.name = "RTTY and 160 m are refused: 0 points, no candidate and never a dupe",
         .settings = kWagGerman,
         .steps = {{.road = Road::Type, .q = {.call = "G4AA", .mode = "RTTY"}},
                   {.q = {.call = "G4AA", .mode = "RTTY", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "G4AA", .time = "10:01", .mode = "RTTY", .rx = "002", .tx = "P01"}},
                   {.q = {.call = "G4AA", .band = "160m", .time = "10:02", .rx = "003", .tx = "P01"}},
                   {.q = {.call = "G4AA", .band = "160m", .time = "10:03", .rx = "004", .tx = "P01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 3, .p1 = 0, .dupe = false}},
                    .banners = {{.step = 0, .text = kWagRefused.text, .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "deleting the credited QSO moves the credit to the next QSO of the band and mode",
         .settings = kWagForeign,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "B01", .tx = "001"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "B02", .tx = "002"}},
                   {.q = {.call = "DL3CC", .band = "40m", .time = "10:02", .rx = "B03", .tx = "003"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("B")}, {.row = 1, .m1 = QStringLiteral("B")}},
                    .multipliers = 2}},
    };
}

// A country counts per band here, whatever the mode, so the credit stands in m1 for SSB as well.
// The RTTY QSO keeps its candidate G but earns no credit, and G4AA/MM then takes that credit: a
// refused QSO does not use up the multiplier.
std::vector<ModuleCase> wagDlCases()
{
    const QString none;
    // In the first case 1 + 3 + 5 = 9 points and DL, G and K make 3. The last case depends on the
    // order of the tests: this side looks for a dupe before it refuses the band, so the repeat on
    // 160 m is flagged. The 2024 module refuses first and leaves such a repeat unflagged.
    return {
        {.name = "German 1 (own country), another European country 3, outside Europe 5",
         .settings = kWagGerman,
         .steps = {{.q = {.call = "DL1AA", .rx = "P01", .tx = "P01"}},
                   {.q = {.call = "G4AA", .time = "10:01", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "K1AA", .time = "10:02", .rx = "001", .tx = "P01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL")},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("G")},
                             {.row = 2, .p1 = 5, .m1 = QStringLiteral("K")}},
                    .qsoPoints = 9,
                    .multipliers = 3},
         .decision = "points independent of the road"},
        {.name = "the same country in CW and SSB on one band is one credit; on another band one more",
         .settings = kWagGerman,
         .steps = {{.q = {.call = "G4AA", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "G4BB", .time = "10:01", .mode = "SSB", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "G4CC", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "001", .tx = "P01"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("G")}, {.row = 1, .m1 = none}, {.row = 2, .m1 = QStringLiteral("G")}},
                    .multipliers = 2}},
        {.name = "RTTY on 20 m: 0 points and no credit; the candidate stays; the maritime suffix does not matter at save",
         .settings = kWagGerman,
         .steps = {{.q = {.call = "G4AA", .mode = "RTTY", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "G4AA/MM", .time = "10:01", .rx = "001", .tx = "P01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = QStringLiteral("G")},
                             {.row = 1, .p1 = 3, .m1 = QStringLiteral("G")}},
                    .multipliers = 1}},
        {.name = "the dupe test comes first: a repeat on 160 m is a dupe",
         .settings = kWagGerman,
         .steps = {{.q = {.call = "G4AA", .band = "160m", .rx = "001", .tx = "P01"}},
                   {.q = {.call = "G4AA", .band = "160m", .time = "10:01", .rx = "002", .tx = "P01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = true}}}},
    };
}

// Districts count per band and not per mode: P on 40 m and P on 80 m make 2 multipliers, P15 in
// SSB on 40 m keeps only its candidate, and 3 x 3 = 9 points.
std::vector<ModuleCase> wagDxCases()
{
    const QString none;
    // The district is the first plain letter with its case kept: p01 gives p and P01 gives P, two
    // credits on one band, and 1B2 gives B as the third. 123 and ÄÖ1 hold no such letter and give
    // none, yet 123 still scores 3. The 2024 module skips small letters, so there p01 has no
    // district.
    return {
        {.name = "P01 on 40 m is P; another P DOK on 40 m in the other mode is no credit; on 80 m it is",
         .settings = kWagForeign,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "P01", .tx = "001"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "P15", .tx = "002"}},
                   {.q = {.call = "DL3CC", .band = "80m", .time = "10:02", .rx = "P22", .tx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("P")},
                             {.row = 1, .p1 = 3, .m1 = none, .pm1 = QStringLiteral("P")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("P")}},
                    .qsoPoints = 9,
                    .multipliers = 2}},
        {.name = "a lower-case DOK is its own district; digits first give the first letter; no letter gives none",
         .settings = kWagForeign,
         .steps = {{.q = {.call = "DL1AA", .rx = "p01", .tx = "001"}},
                   {.q = {.call = "DL2BB", .time = "10:01", .rx = "P01", .tx = "002"}},
                   {.q = {.call = "DL3CC", .time = "10:02", .rx = "1B2", .tx = "003"}},
                   {.q = {.call = "DL4DD", .time = "10:03", .rx = "123", .tx = "004"}},
                   {.q = {.call = "DL5EE", .time = "10:04", .rx = "ÄÖ1", .tx = "005"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("p")},
                             {.row = 1, .m1 = QStringLiteral("P")},
                             {.row = 2, .m1 = QStringLiteral("B")},
                             {.row = 3, .p1 = 3, .m1 = none, .pm1 = none},
                             {.row = 4, .m1 = none, .pm1 = none}},
                    .multipliers = 3}},
        {.name = "a foreign station scores 0 and repeats as a dupe; a repeat on 160 m is a dupe too",
         .settings = kWagForeign,
         .steps = {{.road = Road::Type, .q = {.call = "K1AA"}},
                   {.q = {.call = "K1AA", .rx = "001", .tx = "001"}},
                   {.q = {.call = "K1AA", .time = "10:01", .rx = "002", .tx = "002"}},
                   {.q = {.call = "DL1AA", .band = "160m", .time = "10:02", .rx = "P01", .tx = "003"}},
                   {.q = {.call = "DL1AA", .band = "160m", .time = "10:03", .rx = "P01", .tx = "004"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 3, .p1 = 0, .dupe = true}},
                    .banners = {{.step = 0, .text = kWagDlOnly.text, .colour = Colour::Red}},
                    .multipliers = 0}},
    };
}

} // namespace

TEST_F(WagModules, CasesHoldOnEveryRoad)
{
    {
        // The braces around each block end its trace. Without them the name of the first module
        // would also be printed with failures of the later ones.
        SCOPED_TRACE("WAG");
        runOnEveryRoad(factoryWithCheat<Contest_WAG_2024>(), wag2024Cases());
    }
    {
        SCOPED_TRACE("WAG DL-side");
        runOnEveryRoad(factoryWithCheat<Contest_WAG_DL>(), wagDlCases());
    }
    {
        SCOPED_TRACE("WAG dx-side");
        runOnEveryRoad(factoryWithCheat<Contest_WAG_DX>(), wagDxCases());
    }
    QStringList declared;
    // One label is left out because no case in wagDlCases carries it. The others must equal the
    // labels of the cases, in order, so a new divergence of the DL side needs a case with a
    // decision or an exception here.
    for (const KnownDivergence &d : Contest_WAG_DL::rules({}).divergences)
        if (d.label != QLatin1String("checks clear their fields"))
            declared << d.label;
    EXPECT_EQ(declared, caseLabels(wagDlCases()));
}

TEST_F(WagModules, AGermanPartnerOfTheGermanSideScoresOneOnEveryRoad)
{
    // Nothing was typed: the peer's and the spot's QSOs score as a saved one.
    ModuleHarness h(factoryWithCheat<Contest_WAG_DL>(), kWagGerman);
    EXPECT_EQ(h.spot(h.record({.call = "DL1AA", .rx = "P01", .tx = "P01"})).points1, 1);
    // The same call on the same band must again get 1 point and the credit DL. This also shows
    // that the spot above did not enter the log; otherwise this QSO would be a dupe with 0 points.
    h.net(h.record({.call = "DL1AA", .rx = "P01", .tx = "P01"}));
    EXPECT_EQ(h.rows().last().points1, 1);
    EXPECT_EQ(h.rows().last().m1, QStringLiteral("DL"));
}

TEST_F(WagModules, Banners)
{
    // The banner field separates two silent answers: std::nullopt means that the check returned
    // nothing, an empty Banner that it returned one without text. The modules differ in this:
    // after the exchange NM, the 2024 module is expected to give nullopt and the older dx side the
    // empty banner.
    struct Row {
        const char *name;
        int module;  // 0 WAG, 1 DL side, 2 dx side
        // The loop compares this by address. A pointer other than &kWagGerman would be given the
        // log of the foreign side.
        const Rows *settings;
        HQ q;
        int check;  // 0 typing, 1 call, 2 after the exchange
        std::optional<Banner> banner;
        // An empty string is a real expectation, namely that the field was cleared. It must not be
        // used in place of nullptr, which skips the comparison.
        const char *pm1 = nullptr;  // what the check leaves in pm1 (nullptr: not looked at)
    };
    const Banner empty;
    // The 2024 module names band and mode, as it refuses RTTY on a contest band too. The older
    // sides name the band alone; the DL side answers K1AA in RTTY on 20 m with a new country.
    const Banner refused{"*** Band/Mode not allowed ***", Colour::Red};
    const Banner bandRefused{"*** Band is not allowed ***", Colour::Red};
    const Banner dupe{"*** DUPE station ***", Colour::Red};
    const Banner needed{"*** Needed station ***", Colour::Green};
    const Banner newMulti{"*** New multiplier ***", Colour::Green};
    // The log of each harness holds G4AA on 20 m CW (German side) or DL1AA
    // with P01 on 20 m CW (foreign side).
    const Row rows[] = {
        {"WAG typing RTTY", 0, &kWagGerman, {.call = "K1AA", .mode = "RTTY"}, 0, refused, ""},
        {"WAG typing new country in SSB (its candidate goes to pm2)", 0, &kWagGerman, {.call = "G4BB", .mode = "SSB"}, 0,
         Banner{"*** New country G ***", Colour::Green}, ""},
        {"WAG typing country held in CW", 0, &kWagGerman, {.call = "G4BB"}, 0, empty, "G"},
        {"WAG typing WAE country", 0, &kWagGerman, {.call = "IT9AA"}, 0, Banner{"*** New country IT9 ***", Colour::Green}, "IT9"},
        {"WAG typing unresolved call clears an old country", 0, &kWagGerman, {.call = "Q1AA"}, 0, empty, ""},
        {"WAG foreign typing foreign station", 0, &kWagForeign, {.call = "K1AA"}, 0, kWagDlOnly},
        {"WAG foreign typing German station", 0, &kWagForeign, {.call = "DL2BB"}, 0, empty},
        {"WAG call empty", 0, &kWagGerman, {.call = ""}, 1, std::nullopt},
        {"WAG call on 160 m", 0, &kWagGerman, {.call = "K1AA", .band = "160m"}, 1, refused},
        {"WAG call dupe", 0, &kWagGerman, {.call = "G4AA"}, 1, dupe, ""},
        {"WAG call other mode needed", 0, &kWagGerman, {.call = "G4AA", .mode = "SSB"}, 1, needed},
        {"WAG call leaves only the WAE country", 0, &kWagGerman, {.call = "IT9AA"}, 1, needed, "IT9"},
        {"WAG call of a plain entity clears an old country", 0, &kWagGerman, {.call = "K1AA"}, 1, needed, ""},
        {"WAG after exchange German side", 0, &kWagGerman, {.call = "DL2BB", .rx = "F05"}, 2, std::nullopt},
        {"WAG after exchange new district", 0, &kWagForeign, {.call = "DL2BB", .rx = "F05"}, 2, newMulti},
        {"WAG after exchange district held in this mode", 0, &kWagForeign, {.call = "DL2BB", .rx = "P12"}, 2,
         std::nullopt},
        {"WAG after exchange district held in CW only", 0, &kWagForeign,
         {.call = "DL2BB", .mode = "SSB", .rx = "P12"}, 2, newMulti},
        {"WAG after exchange NM", 0, &kWagForeign, {.call = "DL2BB", .rx = "NM"}, 2, std::nullopt},
        {"WAG after exchange lower case", 0, &kWagForeign, {.call = "DL2BB", .rx = "f05"}, 2, std::nullopt},
        {"DL typing RTTY on a contest band", 1, &kWagGerman, {.call = "K1AA", .mode = "RTTY"}, 0,
         Banner{"*** New country K ***", Colour::Green}, "K"},
        {"DL typing held in SSB too", 1, &kWagGerman, {.call = "G4BB", .mode = "SSB"}, 0, empty, "G"},
        {"DL typing maritime mobile", 1, &kWagGerman, {.call = "K1AA/MM"}, 0, empty, ""},
        {"DL typing on 160 m", 1, &kWagGerman, {.call = "K1AA", .band = "160m"}, 0, bandRefused, ""},
        {"DL call maritime mobile", 1, &kWagGerman, {.call = "IT9AA/MM"}, 1, needed, ""},
        {"DL call on 160 m", 1, &kWagGerman, {.call = "K1AA", .band = "160m"}, 1, bandRefused},
        {"DL call dupe", 1, &kWagGerman, {.call = "G4AA"}, 1, dupe},
        {"DL after exchange", 1, &kWagGerman, {.call = "DL2BB", .rx = "F05"}, 2, std::nullopt},
        {"DX typing foreign", 2, &kWagForeign, {.call = "K1AA", .band = "160m"}, 0, kWagDlOnly},
        {"DX typing German", 2, &kWagForeign, {.call = "DL2BB"}, 0, empty},
        {"DX call on 160 m", 2, &kWagForeign, {.call = "DL2BB", .band = "160m"}, 1, bandRefused},
        {"DX call dupe", 2, &kWagForeign, {.call = "DL1AA"}, 1, dupe},
        {"DX after exchange new", 2, &kWagForeign, {.call = "DL2BB", .rx = "F05"}, 2, newMulti},
        {"DX after exchange held on the band in another mode", 2, &kWagForeign,
         {.call = "DL2BB", .mode = "SSB", .rx = "P05"}, 2, empty},
        {"DX after exchange looks up the first character, a digit", 2, &kWagForeign, {.call = "DL2BB", .rx = "1P"}, 2,
         newMulti},
        {"DX after exchange NM answers an empty banner", 2, &kWagForeign, {.call = "DL2BB", .rx = "NM"}, 2, empty},
    };
    for (const Row &r : rows) {
        ModuleFactory f = r.module == 0   ? factoryWithCheat<Contest_WAG_2024>()
                          : r.module == 1 ? factoryWithCheat<Contest_WAG_DL>()
                                          : factoryWithCheat<Contest_WAG_DX>();
        ModuleHarness h(f, *r.settings);
        // One earlier QSO gives the dupe and held rows something to meet. It holds G or P on 20 m
        // in CW. A query in SSB is then new for the 2024 module and held for the older ones, which
        // do not count the modes apart.
        if (r.settings == &kWagGerman)
            h.save(h.record({.call = "G4AA", .time = "09:00", .rx = "001", .tx = "P01"}));
        else
            h.save(h.record({.call = "DL1AA", .time = "09:00", .rx = "P01", .tx = "001"}));
        C_QsoClass q = h.record(r.q);
        // Planted so that the outcome can be seen: OLD would still be there if the check left the
        // field alone. A row with an empty pm1 expects it cleared, a row with IT9 expects it
        // replaced. This matters when one QSO object goes through several checks while the call is
        // being typed, as an old country must not stay behind.
        q.pm1 = QStringLiteral("OLD");
        std::optional<Banner> got;
        if (r.check == 0)
            got = h.module().checkForDxccWhileTyping(q);
        else if (r.check == 1)
            got = h.module().checkForCallsign(q);
        else
            got = h.module().checkAfterNumRx(q);
        EXPECT_EQ(got, r.banner) << r.name;
        // Read after the check, because the check works on q itself and leaves its candidate
        // there.
        if (r.pm1) {
            EXPECT_EQ(q.pm1, QString::fromUtf8(r.pm1)) << r.name;
        }
    }
}

TEST_F(WagModules, SuggestionSentExchangeStatesAndFrequencies)
{
    // An empty string and std::nullopt are different answers: with nothing to suggest, WAG and the
    // DL side return the empty string, the dx side returns nullopt.
    struct Suggest {
        int module;
        const char *call;
        bool cheat;
        std::optional<QString> suggested;
    };
    // DL1AA is in the log and brings P01 from there. DL9ZZ is not, so N05 comes from the cheat
    // database and is gone when that is switched off. K1AA and G4AA are not German stations and
    // get no suggestion.
    const Suggest rows[] = {
        {0, "DL1AA", true, QStringLiteral("P01")},  {0, "DL9ZZ", true, QStringLiteral("N05")},
        {0, "DL9ZZ", false, QString("")},            {0, "K1AA", true, QString("")},
        {0, "DL7XX", true, QString("")},             {1, "DL9ZZ", true, QStringLiteral("N05")},
        {1, "G4AA", true, QString("")},              {2, "DL1AA", true, QStringLiteral("P01")},
        {2, "DL9ZZ", false, std::nullopt},           {2, "K1AA", true, std::nullopt},
    };
    for (const Suggest &s : rows) {
        ModuleFactory f = s.module == 0   ? factoryWithCheat<Contest_WAG_2024>()
                          : s.module == 1 ? factoryWithCheat<Contest_WAG_DL>()
                                          : factoryWithCheat<Contest_WAG_DX>();
        // The foreign settings serve all three modules, the DL side included, so what differs
        // between the rows is the module, the call and the switch.
        ModuleHarness h(f, kWagForeign);
        h.save(h.record({.call = "DL1AA", .rx = "P01", .tx = "001"}));
        h.module().setUseCheatDb(s.cheat);
        EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = s.call})), s.suggested) << s.module << s.call;
    }

    // The sent exchange: the own DOK, or the next serial over the whole log.
    ModuleHarness foreign(factoryWithCheat<Contest_WAG_2024>(), kWagForeign);
    EXPECT_EQ(foreign.module().nextNumberToSendFor(foreign.record({})), QStringLiteral("001"));
    // The log then holds one QSO, with the sent number 5. The next number is 006: it follows the
    // sent number and not the count of QSOs, which would give 002, and it is padded to three
    // digits. The new QSO is on another band, so the serial does not start again per band.
    foreign.save(foreign.record({.call = "DL1AA", .band = "80m", .rx = "P01", .tx = "5"}));
    EXPECT_EQ(foreign.module().nextNumberToSendFor(foreign.record({})), QStringLiteral("006"));
    ModuleHarness german(factoryWithCheat<Contest_WAG_2024>(), kWagGerman);
    EXPECT_EQ(german.module().nextNumberToSendFor(german.record({})), QStringLiteral("P01"));
    ModuleHarness dxSide(factoryWithCheat<Contest_WAG_DX>(), kWagForeign);
    EXPECT_EQ(dxSide.module().nextNumberToSendFor(dxSide.record({})), QStringLiteral("001"));

    // The received DOK of a German station is its state; "NM" is none.
    C_QsoList list{german.record({.call = "DL1AA", .rx = "P01"}), german.record({.call = "DL2BB", .rx = "NM"}),
                   german.record({.call = "G4AA", .rx = "001"})};
    // Changes the list in place. One of the three entries gets a state: NM comes from a German
    // station without a DOK, and the 001 of G4AA is a serial.
    german.module().updateStates(list);
    EXPECT_EQ(list.at(0).state, QStringLiteral("P01"));
    EXPECT_EQ(list.at(1).state, QString());
    EXPECT_EQ(list.at(2).state, QString());
    // A single QSO gets the same state from makePossMultiInfos, so that road and the update of a
    // whole list have to agree.
    C_QsoClass saved = german.record({.call = "DL1AA", .rx = "P01"});
    german.module().makePossMultiInfos(saved);
    EXPECT_EQ(saved.state, QStringLiteral("P01"));
    // The logbook's import reads where the DOK is.
    german.module().loadPrefs();
    // The entry is written by loadPrefs as a side effect, so the store is read directly to see it.
    EXPECT_EQ(german.store()->readPrefsForEntry(QStringLiteral("DokIsInField")), QStringLiteral("1"));

    struct Freq {
        double kHz;
        const char *mode;
        bool out;
    };
    // The values sit on the edges, and here an edge belongs to the excluded side: in CW 3560.0 and
    // 3800.0 are out and 3559.9 is in; in SSB 28400.0 is out and 28400.1 is in. RTTY at 14110
    // counts as in, where SSB is out: the refusal of RTTY comes from the band and mode test and
    // not from this one.
    const Freq freqs[] = {{3560.0, "CW", true},   {3800.0, "CW", true},   {3559.9, "CW", false},
                          {28400.0, "SSB", true}, {28400.1, "SSB", false}, {14110, "SSB", true},
                          {14110, "RTTY", false}, {21400, "CW", false}};
    // The three modules share one table, so a limit changed in one of them alone fails here.
    for (int m = 0; m < 3; ++m) {
        ModuleFactory f = m == 0 ? factoryWithCheat<Contest_WAG_2024>()
                          : m == 1 ? factoryWithCheat<Contest_WAG_DL>()
                                   : factoryWithCheat<Contest_WAG_DX>();
        ModuleHarness h(f, kWagForeign);
        for (const Freq &fq : freqs)
            EXPECT_EQ(h.module().frequencyOutOfContest(fq.kHz, QString::fromLatin1(fq.mode)), fq.out)
                << m << " " << fq.kHz << fq.mode;
    }
}

TEST_F(WagModules, StatisticsUnionWindowAndScoreBoard)
{
    // This list and the mutex have to stand before the harness. The callback holds references to
    // both, and locals are destroyed in reverse order, so the harness goes first and cannot post
    // into a list that is gone.
    QList<std::pair<QString, QVariant>> posted;
    std::mutex lock;
    ModuleHarness h(factoryWithCheat<Contest_WAG_2024>(), kWagForeign, {}, [&](const QString &name, const QVariant &o) {
        // The statistics run as a job that the test waits for, so a post may come from another
        // thread and the append is guarded. The reads further down take no lock, as they follow
        // waitForStatistics.
        std::lock_guard g(lock);
        posted << std::make_pair(name, o);
    });
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    // B in CW only, S in SSB only, P in both on 40 m, P in CW on 80 m.
    h.save(h.record({.call = "DL1AA", .band = "40m", .rx = "B01", .tx = "001"}));
    h.save(h.record({.call = "DL2BB", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "S01", .tx = "002"}));
    h.save(h.record({.call = "DL3CC", .band = "40m", .time = "10:02", .rx = "P01", .tx = "003"}));
    h.save(h.record({.call = "DL4DD", .band = "40m", .time = "10:03", .mode = "SSB", .rx = "P02", .tx = "004"}));
    h.save(h.record({.call = "DL5EE", .band = "80m", .time = "10:04", .rx = "P03", .tx = "005"}));
    h.save(h.record({.call = "DL5EE", .band = "80m", .time = "10:05", .rx = "P03", .tx = "006"}));
    // RTTY is refused by this module, so P04 must leave no trace: P on 80 m stays at 1 in the
    // union rows, and the 80 m total in the table stays at 2. The QSO before it is the dupe on 80
    // m.
    h.save(h.record({.call = "DL6FF", .band = "80m", .time = "10:06", .mode = "RTTY", .rx = "P04", .tx = "007"}));
    m->updateMulti3Stats(h.rows());
    // The job has to be finished before posted is read; without the wait the size check would race
    // against it. One update makes one post.
    m->waitForStatistics();
    ASSERT_EQ(posted.size(), 1);
    const auto rows = posted.first().second.value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList shown;
    // A missing cell shows as -1, which keeps it apart from a real 0. P on 40 m is 1 for CW plus 2
    // for SSB, so 3, and on 80 m it is 1.
    for (const auto &row : *rows)
        shown << row.entry + QString::number(row.value(QStringLiteral("m40")).value_or(-1)) + u'/'
                     + QString::number(row.value(QStringLiteral("m80")).value_or(-1));
    // 1 = "C", 2 = "S", 3 = "CS"; the rows as text.
    EXPECT_EQ(shown, QStringList({"B:1/0", "P:3/1", "S:2/0"}));
    const QList<TableColumn> columns = m->getTableColumnsForMulti3(600);
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns.at(0).title, QStringLiteral("MIXED"));
    EXPECT_EQ(m->getTableColumnsForMulti1(600).at(0).title, QStringLiteral("CW"));
    EXPECT_EQ(m->getTableColumnsForMulti2(600).at(0).title, QStringLiteral("SSB"));

    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // This is a second job and needs its own wait before the snapshot is taken.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 8);
    const auto n = [](qint64 v) { return QVariant(v); };
    // 80 m: one credit in CW, one CW QSO, its dupe, the RTTY QSO in no column.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("80m:"), n(1), n(0), n(1), n(0), n(2)}));
    // After the label come the credits in CW and SSB, the QSOs in CW and SSB, and the total. On 40
    // m B and P are the CW credits and S and P the SSB ones, with two QSOs in each mode and 4 in
    // all.
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), n(2), n(2), n(2), n(2), n(4)}));
    EXPECT_EQ(table->at(6).at(1), n(2));
    EXPECT_EQ(table->at(6).at(2), n(2));
    // The sum adds the band rows: 1 + 2 = 3 and 0 + 2 = 2 for the credits, the same for the QSOs,
    // and 2 + 4 = 6 in total. The dupe on 80 m is in the total but in neither mode column, so 3 +
    // 2 does not reach 6.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), n(3), n(2), n(3), n(2), n(6)}));

    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("WAG"));
    EXPECT_EQ(m->sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m->sbMultiName_2(), std::nullopt);
    // The score board gets the credits of both modes as one number: 4 on 40 m and 1 on 80 m make
    // 5. The second count stays 0 and is not the SSB share.
    EXPECT_EQ(m->sbMulti_1(h.rows()), 5);
    EXPECT_EQ(m->sbMulti_2(h.rows()), 0);
    EXPECT_EQ(m->getMultipliers(), 5);
    EXPECT_EQ(m->contestName(), QStringLiteral("WAG DL-side"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_WAG_24_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("SSB")), QStringLiteral("DARC-WAG"));
}

TEST_F(WagModules, SummarySheetOfTheOlderSides)
{
    // A copy, because the shared constant holds no callsign and the sheet prints one.
    Rows settings = kWagGerman;
    settings.push_back({QStringLiteral("MyCallsign"), QStringLiteral("DL1ABC")});
    ModuleHarness h(factoryWithCheat<Contest_WAG_DL>(), settings);
    auto *m = dynamic_cast<Contest_WAG_DL *>(&h.module());
    ASSERT_NE(m, nullptr);
    // An empty list gives an empty string and not a sheet full of zeros.
    EXPECT_EQ(m->getSummary({}), QString());
    // Points are 1 + 3 + 5 + 0 + 3 = 12, as the second K1AA on 40 m is a dupe. The credits are DL
    // and G on 80 m, K on 40 m and G on 20 m, so 4, and the score is 12 x 4 = 48.
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "P01", .tx = "P01"}));
    h.save(h.record({.call = "G4AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "001", .tx = "P01"}));
    h.save(h.record({.call = "K1AA", .band = "40m", .time = "10:02", .rx = "001", .tx = "P01"}));
    h.save(h.record({.call = "K1AA", .band = "40m", .time = "10:03", .rx = "002", .tx = "P01"}));
    h.save(h.record({.call = "G4AA", .band = "20m", .time = "10:04", .mode = "SSB", .rx = "003", .tx = "P01"}));

    // Before any statistics job only the points and the score are counted.
    const QString before = m->getSummary(h.rows());
    EXPECT_TRUE(before.contains(QLatin1String("Claimed CW QSOs: 0\n")));
    EXPECT_TRUE(before.contains(QLatin1String("Claimed QSO points: 12\n")));
    EXPECT_TRUE(before.contains(QLatin1String("Claimed final score: 48\n")));

    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->waitForStatistics();
    // The sheet has a row of 36 blanks between the bands and the sum. Blanks at the end of a line
    // are easily lost in a literal, so the row is built apart.
    const QString row36(36, u' ');
    // The total of a band includes its dupes, the QSO columns do not: 40 m has 1 CW QSO, 1 dupe
    // and a total of 2, and in the sum row 2 + 2 + 1 = 5.
    const QString expected = QStringLiteral("***   Contest Summary Sheet   ***\n"
                                            "\n"
                                            "Callsign: DL1ABC\n"
                                            "Contest: Work All Germany\n"
                                            "Claimed CW QSOs: 2\n"
                                            "Claimed SSB QSOs: 2\n"
                                            "Claimed QSO points: 12\n"
                                            "Claimed DXCCs: 4\n"
                                            "Claimed final score: 48\n"
                                            "\n"
                                            " Band      DXCC  CW QSOs SSB QSOs    Dupes    Total\n"
                                            " ==================================================\n"
                                            "\n"
                                            "  80m:        2        1        1        0        2\n"
                                            "  40m:        1        1        0        1        2\n"
                                            "  20m:        1        0        1        0        1\n"
                                            "  15m:        0        0        0        0        0\n"
                                            "  10m:        0        0        0        0        0\n")
                             + row36 + QStringLiteral("\n"
                                                      "  Sum:        4        2        2        1        5\n");
    EXPECT_EQ(m->getSummary(h.rows()).toStdString(), expected.toStdString());

    ModuleHarness dx(factoryWithCheat<Contest_WAG_DX>(), kWagForeign);
    dx.save(dx.record({.call = "DL1AA", .rx = "P01", .tx = "001"}));
    const QString dxSheet = dx.module().getSummary(dx.rows());
    // No statistics job has run for this harness, so the line shows 0 although DL1AA with P01 is
    // in the log. The dx side writes multipliers and Multi where the DL side writes DXCCs and
    // DXCC.
    EXPECT_TRUE(dxSheet.contains(QLatin1String("Claimed multipliers: 0\n")));
    EXPECT_TRUE(dxSheet.contains(QLatin1String(" Band     Multi  CW QSOs SSB QSOs    Dupes    Total\n")));
}

TEST_F(WagModules, CabrilloLines)
{
    struct Row {
        int module;
        const char *tx;
        const char *line;
    };
    const Row rows[] = {
        // Layout A: the whole sent exchange and a blank, the call at 56.
        {0, "P01", "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 P01    DL1AA         599 F05    0"},
        {1, "NM", "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 NM     DL1AA         599 F05    0"},
        // Layout B: the sent serial cut to six.
        {2, "1234567", "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 123456 DL1AA         599 F05    0"},
    };
    for (const Row &r : rows) {
        ModuleFactory f = r.module == 0   ? factoryWithCheat<Contest_WAG_2024>()
                          : r.module == 1 ? factoryWithCheat<Contest_WAG_DL>()
                                          : factoryWithCheat<Contest_WAG_DX>();
        // The German settings serve all three modules: the line takes the sent text from the QSO
        // and the own call from the argument.
        ModuleHarness h(f, kWagGerman);
        C_QsoClass q = h.record({.call = "DL1AA", .rx = "F05", .tx = r.tx});
        // The line has room for whole kHz, so 14025.4 must come out as 14025.
        q.qrg = 14025.4;
        // Runs before the export, so that the parts of the sent exchange are filled from tx when
        // the line is built.
        h.module().makeNumTxInfos(q);
        const QString line = h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC"));
        EXPECT_EQ(line.toStdString(), std::string(r.line) + "\r\n") << r.module;
        // Counted from 0, so 55 is column 56: 48 characters up to the sent text, 6 for the text
        // and a blank. Cutting 1234567 to 123456 is what keeps the call in this place. The own
        // call DL1ABC differs from DL1AA in its fifth character, so the search does not stop
        // there.
        EXPECT_EQ(line.indexOf(QLatin1String("DL1AA")), 55) << r.module;
        // The dx side answers Not applicable even under German settings, so there the hint does
        // not follow the own entity.
        EXPECT_EQ(h.module().cab_Location_Hint(), r.module == 2 ? QStringLiteral("Not applicable") : QStringLiteral("DOK"));
    }
}
