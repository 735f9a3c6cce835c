// WAE DX Contest (CW/SSB): the Europe side rule, countries and call areas
// once per band with their band weights, QTC points in the score, the QTC
// half of the call banner, "QTC:" Cabrillo lines and the window's m3 mark
// left alone. Every value is worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/dx9/Contest_WAEDC.h"
#include "contest/modules/dx9/WaeQtc.h"
#include "contest/modules/dx9/WaeQtcLines.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Fixes the process state that the expected texts depend on before a test body runs. The score
// lines are compared as finished text, so under a default locale with another thousands separator
// "= 2,400 total points" would not match. TearDown resets the locale alone; the time zone call has
// no counterpart there, so its effect carries over to tests that run later in the same process.
class WaedcModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Falls back to the system locale, not to whatever default was set before SetUp. A test
    // elsewhere in the program that relies on its own default locale has to set it itself.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// The default countries plus call areas of the USA and of the Asiatic
// Russian entity (15), whose prefix text is not "UA".
std::vector<FakeCountryRow> waedcCountryRows()
{
    std::vector<FakeCountryRow> rows = FakeCountryResolver::defaultRows();
    rows.push_back({.prefix = "K6", .dxcc = "K", .adif = 291, .cnt = "NA", .cq = 3, .itu = 6, .callArea = 6});
    // This row and the next share entity 15 and the text "UA9" and differ in the call area, 0
    // against 9. The area digit is what lets the module credit UA0 and UA9 apart; the entity text
    // alone would merge them.
    rows.push_back({.prefix = "R0", .dxcc = "UA9", .adif = 15, .cnt = "As", .cq = 19, .itu = 25, .callArea = 0});
    rows.push_back({.prefix = "UA9", .dxcc = "UA9", .adif = 15, .cnt = "As", .cq = 17, .itu = 30, .callArea = 9});
    return rows;
}

// The fixture log has its QTC table, as every WAEDC log made by the program.
ModuleFactory waedcFactory()
{
    // Adds the table to the store of the context before the module is constructed on it. The check
    // is an EXPECT because the lambda returns a value, while the ASSERT macros need a function
    // returning void. The context arrives const, so the country resolver is exchanged on a copy
    // that still shares the same store pointer.
    return [](const ModuleContext &ctx) {
        EXPECT_TRUE(ctx.store->addWaedcTable());
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(waedcCountryRows());
        return std::make_shared<Contest_WAEDC>(c);
    };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// MyContinentX decides the side: "1" here puts the station in Europe, "2" in the next list puts it
// outside. The banner test compares the addresses of these lists to tell the sides apart, so its
// cases must point at these objects and not at copies.
const SettingList kWaedcInEurope{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                 {QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                 {QStringLiteral("MyCallsign"), QStringLiteral("DL1ABC")}};
const SettingList kWaedcInUsa{{QStringLiteral("MyContinentX"), QStringLiteral("2")},
                              {QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
                              {QStringLiteral("MyCallsign"), QStringLiteral("K1ABC")}};
// Leaves the continent out, which the module must treat as outside Europe: DL1XY then scores 1
// point and K6XX none.
const SettingList kWaedcNoContinent{{QStringLiteral("MyCallsign"), QStringLiteral("K1ABC")}};

// Banner expectations number the steps, typed ones included, while row expectations number the
// QSOs in the log after the last step. With K6XX typed, K6XX saved and DL1XY saved, the banner
// belongs to step 0 and the QSOs are rows 0 and 1. A QSO without a band is on 20 m, without a time
// at 10:00. A field left out of a row makes no claim: in the call area case row 1 omits p1,
// although the total of 4 needs its point.
std::vector<ModuleCase> waedcCases()
{
    const QString none = QStringLiteral("");
    return {
        // The side rule.
        {.name = "a European working Europe is refused and scores nothing",
         .settings = kWaedcInEurope,
         .steps = {{.road = Road::Type, .q = {.call = "DL1XY"}}, {.q = {.call = "DL1XY", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to Europe are not allowed ***"),
                                 .colour = Colour::Red}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "outside Europe only Europeans count",
         .settings = kWaedcInUsa,
         .steps = {{.road = Road::Type, .q = {.call = "K6XX"}}, {.q = {.call = "K6XX", .rx = "001"}},
                   {.q = {.call = "DL1XY", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 1, .m1 = QStringLiteral("DL")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to Europe only ***"), .colour = Colour::Red}},
                    .qsoPoints = 1,
                    .multipliers = 2}},
        {.name = "without an own continent the station is outside Europe",
         .settings = kWaedcNoContinent,
         .steps = {{.q = {.call = "DL1XY", .rx = "001"}}, {.q = {.call = "K6XX", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL")}, {.row = 1, .p1 = 0, .m1 = none}}}},
        // Candidates of a European station: call areas of the eight entities, else the entity.
        {.name = "call areas: the same area on another band counts again, another area is new",
         .settings = kWaedcInEurope,
         .steps = {{.q = {.call = "K6XX", .rx = "001"}}, {.q = {.call = "K6XX", .band = "40m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "K6YY", .time = "10:02", .rx = "003"}}, {.q = {.call = "K1ABC", .time = "10:03", .rx = "004"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("K6")}, {.row = 1, .m1 = QStringLiteral("K6")},
                             {.row = 2, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("K6")}, {.row = 3, .m1 = QStringLiteral("K1")}},
                    .qsoPoints = 4,
                    .multipliers = 7}},  // 20 m: 2 x 2, 40 m: 1 x 3
        {.name = "another entity is its prefix; off the contest bands nothing counts",
         .settings = kWaedcInEurope,
         .steps = {{.q = {.call = "5Z4B", .band = "15m", .rx = "001"}}, {.q = {.call = "5Z4B", .band = "160m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("5Z")}, {.row = 1, .p1 = 0, .m1 = none, .pm1 = none}},
                    .multipliers = 2}},
        // Candidates outside Europe: the WAE country, else the entity.
        {.name = "outside Europe a WAE country counts apart from its entity; 40 m weighs 3",
         .settings = kWaedcInUsa,
         .steps = {{.q = {.call = "IT9ABC", .rx = "001"}}, {.q = {.call = "I2AB", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "DL1XY", .band = "40m", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("IT9")}, {.row = 1, .m1 = QStringLiteral("I")},
                             {.row = 2, .m1 = QStringLiteral("DL")}},
                    .multipliers = 7}},
        // Banners while typing.
        {.name = "typing banners name the new call area, country or WAE country once",
         .settings = kWaedcInEurope,
         .steps = {{.road = Road::Type, .q = {.call = "K6XX"}}, {.q = {.call = "K6XX", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "K6ZZ", .time = "10:01"}},
                   {.road = Road::Type, .q = {.call = "5Z4B", .time = "10:02"}},
                   {.road = Road::Type, .q = {.call = "K6XX", .band = "160m", .time = "10:03"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New call area: K6 ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New country: 5Z ***")},
                                {.step = 4, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "outside Europe the typing banner names a new WAE country",
         .settings = kWaedcInUsa,
         .steps = {{.road = Road::Type, .q = {.call = "IT9ABC"}}, {.q = {.call = "DL1XY", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "DL2XY", .time = "10:01"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New WAE: IT9 ***")}, {.step = 2, .text = none}}}},
        // Dupes and the re-rating roads.
        {.name = "a repeat on the band is a dupe with 0 points",
         .settings = kWaedcInEurope,
         .steps = {{.q = {.call = "K6XX", .rx = "001"}}, {.q = {.call = "K6XX", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none}}, .qsoPoints = 1, .multipliers = 2}},
        {.name = "deleting the credited QSO hands the call area on",
         .settings = kWaedcInEurope,
         .steps = {{.q = {.call = "K6XX", .rx = "001"}}, {.q = {.call = "K6YY", .time = "10:05", .rx = "002"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K6")}}, .multipliers = 2}},
        {.name = "an edit to another band credits on both bands",
         .settings = kWaedcInEurope,
         .steps = {{.q = {.call = "K6XX", .rx = "001"}}, {.q = {.call = "K6YY", .time = "10:05", .rx = "002"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K6")}, {.row = 1, .m1 = QStringLiteral("K6")}},
                    .multipliers = 5}},
        {.name = "an imported QSO rates like a saved one",
         .settings = kWaedcInEurope,
         .steps = {{.road = Road::Import, .q = {.call = "K6XX", .rx = "001"}},
                   {.road = Road::Import, .q = {.call = "VE3AA", .band = "40m", .time = "10:01", .rx = "002"}},
                   {.road = Road::Import, .q = {.call = "DL1XY", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("K6")}, {.row = 1, .p1 = 1, .m1 = QStringLiteral("VE3")},
                             {.row = 2, .p1 = 0, .m1 = QStringLiteral("")}},
                    .multipliers = 5}},
        {.name = "bulk import rates like single saves",
         .settings = kWaedcInEurope,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K6XX", .rx = "001"}, {.call = "K6XX", .time = "10:01", .rx = "002"},
                             {.call = "DL1XY", .band = "40m", .time = "10:02", .rx = "003"},
                             {.call = "VE3AA", .band = "10m", .time = "10:03", .rx = "004"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("K6")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .m1 = none}, {.row = 3, .p1 = 1, .m1 = QStringLiteral("VE3")}},
                    .qsoPoints = 2,
                    .multipliers = 4}},
    };
}

} // namespace

TEST_F(WaedcModule, CasesHoldOnEveryRoad)
{
    // A case passes when its own expectations hold and the three comparisons return empty lists,
    // so a rating that depends on the way a QSO entered the log, or that a recount would change,
    // shows up here. The case name is streamed into the checks because all cases fail on the same
    // source lines.
    for (const ModuleCase &c : waedcCases()) {
        runModuleCase(waedcFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(waedcFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(waedcFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(waedcFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(WaedcModule, AsiaticRussiaCountsAsUaAndTheDigit)
{
    ModuleHarness h(waedcFactory(), kWaedcInEurope);
    // Entity 15 by its own prefix text "UA9", for a call of another prefix.
    for (const char *call : {"R0AA", "UA9AA", "R0BB"}) {
        // The record is completed by hand below, so the result does not depend on how the resolver
        // would look up these calls.
        C_QsoClass q = h.record({.call = call, .band = "80m", .rx = "001"});
        // Uses the number of QSOs already saved as the minute: 10:00, 10:01 and 10:02. Distinct
        // times keep R0AA clearly before R0BB, and the earlier of the two is the one expected to
        // hold the credit for area 0.
        q.dateTime = q.dateTime.addSecs(60 * h.rows().size());
        q.adif = 15;
        q.dxcc = QStringLiteral("UA9");
        q.cnt = QStringLiteral("As");
        h.save(q);
    }
    QStringList credited;
    for (const C_QsoClass &q : h.rows())
        credited << q.m1;
    // R0AA becomes UA0 although its entity text is "UA9", so the digit comes from the call area
    // and not from that text. R0BB is in area 0 again on the same band and gets nothing.
    EXPECT_EQ(credited, QStringList({"UA0", "UA9", ""}));
    EXPECT_EQ(h.module().getMultipliers(), 8);  // two on 80 m, each 4
}

TEST_F(WaedcModule, QtcPointsAreAddedBeforeMultiplying)
{
    ModuleHarness h(waedcFactory(), kWaedcInEurope);
    // The pointer form of the cast yields null on a wrong type, which the ASSERT turns into a
    // failed test before the pointer is used.
    auto *m = dynamic_cast<Contest_WAEDC *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("(0 QSOs + 0 QTCs) x 0 multipliers"), QStringLiteral("= 0 total points")}));
    // 100 QSO points; three multipliers on 80 m and two on 20 m.
    C_QsoList qsos;
    for (int i = 0; i < 100; ++i) {
        // All 100 QSOs carry the same call and would be dupes if they were rated. They get points
        // and credits by hand and go straight into the store, so the test sees how the score is
        // summed without the rating taking part.
        C_QsoClass q = h.record({.call = "K1ABC", .band = i < 50 ? "80m" : "20m"});
        q.dateTime = q.dateTime.addSecs(i * 60);
        q.points1 = 1;
        // Credits the QSOs 0, 1 and 2 on 80 m and 50 and 51 on 20 m. The texts M0, M1, M2, M50 and
        // M51 all differ, so no two of them can be merged into one multiplier.
        q.m1 = (i < 3 || (i >= 50 && i < 52)) ? QStringLiteral("M%1").arg(i) : QStringLiteral("");
        qsos << q;
    }
    ASSERT_TRUE(h.store()->saveAllQSOsToLog(qsos).allStored());
    // 50 credited QTCs: ten each from five stations, and two more that do not score.
    for (const char *partner : {"K1AA", "K2AA", "K3AA", "K4AA", "K5AA"})
        writeWaeQtcLines(*h.store(), QString::fromLatin1(partner), partner[1] == '1' ? 12 : 10, false,
                       QStringLiteral("DL1ABC"));
    EXPECT_EQ(m->getQsoPoints(), 100);
    // K1AA has 12 lines and the four other stations 10 each, 52 in all. At most ten count per
    // station, which leaves 5 x 10 = 50.
    EXPECT_EQ(m->getQtcPoints(), 50);
    // Three credits on 80 m weigh 4 each and two on 20 m weigh 2 each: 12 + 4 = 16.
    EXPECT_EQ(m->getMultipliers(), 16);
    // (100 + 50) x 16 = 2400. Adding the QTC points after the multiplication would give 100 x 16 +
    // 50 = 1650, so this value pins the order of the two operations.
    EXPECT_EQ(m->getClaimedScore(), 2400);
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("(100 QSOs + 50 QTCs) x 16 multipliers"),
                                                QStringLiteral("= 2,400 total points")}));
    // The status figure is the weighted total as well, not the plain count of 5 credits.
    EXPECT_EQ(m->sbMulti_1({}), 16);
}

TEST_F(WaedcModule, ALogWithoutItsQtcTableScoresItsQsosWithNoQtcs)
{
    // A log made without the QTC table: reading the QTCs fails, which counts
    // as no QTCs; the QSO points and multipliers still score.
    ModuleHarness h(
        [](const ModuleContext &ctx) {
            // Same set-up as waedcFactory() but without the addWaedcTable() call, which is the one
            // difference this test is about.
            ModuleContext c = ctx;
            c.countries = std::make_shared<FakeCountryResolver>(waedcCountryRows());
            return std::make_shared<Contest_WAEDC>(c);
        },
        kWaedcInEurope);
    auto *m = dynamic_cast<Contest_WAEDC *>(&h.module());
    ASSERT_NE(m, nullptr);
    // K1ABC on 80 m (4) and 20 m (2), K6XX on 20 m (2): 3 points x 8 multipliers.
    h.save(h.record({.call = "K1ABC", .band = "80m", .mode = "CW", .rx = "001"}));
    h.save(h.record({.call = "K1ABC", .time = "10:01", .mode = "CW", .rx = "002"}));
    h.save(h.record({.call = "K6XX", .time = "10:02", .mode = "CW", .rx = "003"}));
    EXPECT_EQ(m->getQsoPoints(), 3);
    EXPECT_EQ(m->getQtcPoints(), 0);
    // K1 is credited once on each of the two bands, 4 + 2, and K6 on 20 m adds 2.
    EXPECT_EQ(m->getMultipliers(), 8);
    // (3 + 0) x 8. The failed read has to end as a zero in the sum and must not pull the whole
    // score down to 0.
    EXPECT_EQ(m->getClaimedScore(), 24);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("(3 QSOs + 0 QTCs) x 8 multipliers"), QStringLiteral("= 24 total points")}));
}

TEST_F(WaedcModule, CallBannerShowsTheQtcStateWithTheStation)
{
    struct Case {
        const char *name;
        // Points at one of the two setting lists; the loop compares this address to derive the own
        // call and the direction of the QTCs.
        const SettingList *settings;
        const char *call;
        int credited;        // QTC lines written with the station (the store credits at most ten)
        int available;       // QSOs with other stations not yet passed on
        bool workedBefore;   // a dupe on the band
        const char *text;
        Colour colour;
    };
    // The text joins a station half and a QTC half, and the colour has to suit both. For a needed
    // station the QTC half decides: green, orange or red. For a dupe the result is red even where
    // the QTC half alone would be green, as with no QTCs exchanged. On the sending side green
    // needs ten in sum: 3 sent and 7 available reach it, 3 and 6 do not. The blank after the last
    // asterisks belongs to the green texts and is compared too.
    const Case cases[] = {
        {"received none", &kWaedcInEurope, "K6XX", 0, 0, false, "*** Needed station    No QTCs exchanged yet *** ", Colour::Green},
        {"received nine", &kWaedcInEurope, "K6XX", 9, 0, false, "*** Needed station    9 QTCs received ***", Colour::Orange},
        {"received ten", &kWaedcInEurope, "K6XX", 10, 0, false, "*** Needed station    QTC exchange cmpltd ***", Colour::Red},
        {"twelve written, ten credited", &kWaedcInEurope, "K6XX", 12, 0, false,
         "*** Needed station    QTC exchange cmpltd ***", Colour::Red},
        {"a dupe stays red", &kWaedcInEurope, "K6XX", 0, 0, true, "*** DUPE station    No QTCs exchanged yet *** ", Colour::Red},
        {"three sent, seven available", &kWaedcInUsa, "DL1XY", 3, 7, false, "*** Needed station    7 QTCs available *** ",
         Colour::Green},
        {"three sent, six available", &kWaedcInUsa, "DL1XY", 3, 6, false, "*** Needed station    6 QTCs available ***",
         Colour::Orange},
        {"ten sent", &kWaedcInUsa, "DL1XY", 10, 20, false, "*** Needed station    QTC exchange cmpltd ***", Colour::Red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModuleHarness h(waedcFactory(), *c.settings);
        const QString call = QString::fromLatin1(c.call);
        const QString myCall = c.settings == &kWaedcInEurope ? QStringLiteral("DL1ABC") : QStringLiteral("K1ABC");
        // Europe receives QTCs and the other side sends them, so the flag passed here is true when
        // the settings are not the European ones. With a count of 0 the helper is not called at
        // all.
        if (c.credited > 0)
            writeWaeQtcLines(*h.store(), call, c.credited, c.settings != &kWaedcInEurope, myCall);
        // Gives the available QSOs different calls, DL2ZZ, DL3ZZ and so on, none of them the
        // station being asked about. The call is replaced after the record was made, so the
        // country fields stay those of DL2ZZ, and the QSO goes straight into the store.
        for (int i = 0; i < c.available; ++i) {
            C_QsoClass other = h.record({.call = "DL2ZZ"});
            other.callsign = QStringLiteral("DL%1ZZ").arg(i + 2);
            ASSERT_TRUE(h.store()->saveNewQSOtoLog(other));
        }
        if (c.workedBefore)
            h.save(h.record({.call = c.call, .rx = "001"}));
        // Two hours after the earlier QSO, so a station worked before is found as an earlier
        // contact on the same band.
        C_QsoClass q = h.record({.call = c.call, .time = "12:00"});
        const BannerReply b = h.module().checkForCallsign(q);
        // Stops this test if there is no banner, since the next lines dereference the reply.
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->text.toStdString(), c.text);
        EXPECT_EQ(b->colour, c.colour);
    }
}

TEST_F(WaedcModule, RecountsNeverTouchTheWindowsQtcMark)
{
    ModuleHarness h(waedcFactory(), kWaedcInEurope);
    h.save(h.record({.call = "K6XX", .rx = "001"}));
    h.save(h.record({.call = "K6YY", .time = "10:01", .rx = "002"}));
    h.save(h.record({.call = "VE3AA", .time = "10:02", .rx = "003"}));
    h.save(h.record({.call = "K6XX", .time = "10:03", .rx = "004"}));
    // A new QSO starts without the mark.
    for (const C_QsoClass &q : h.rows())
        EXPECT_EQ(q.m3, QStringLiteral("")) << q.callsign.toStdString();
    const C_QsoList rows = h.rows();
    // Writes the marks by SQL, past the module, to get the two states a rating could damage: a set
    // mark and a NULL. Rows 2 and 3 keep the empty text they were saved with, so all three forms
    // of m3 are in the log.
    ASSERT_TRUE(h.store()->exec(QStringLiteral("UPDATE logbook SET m3 = 'X' WHERE id = ?"), {rows[0].rowid}));
    ASSERT_TRUE(h.store()->exec(QStringLiteral("UPDATE logbook SET m3 = NULL WHERE id = ?"), {rows[1].rowid}));
    // Reads the table afresh at each call, so it can be compared before and after the recounts.
    // Texts are put in quotes, which keeps an empty text ("") apart from NULL in the comparison.
    const auto marks = [&] {
        QStringList out;
        // Held here: a loop straight over the answer's value would outlive it.
        const auto rowsNow = h.store()->query(QStringLiteral("SELECT id, m3 FROM logbook ORDER BY id"));
        for (const QVariantList &row : rowsNow.value())
            out << (row[1].isNull() ? QStringLiteral("NULL") : u'"' + row[1].toString() + u'"');
        return out;
    };
    const QStringList before = marks();
    EXPECT_EQ(before, QStringList({"\"X\"", "NULL", "\"\"", "\"\""}));
    h.recount();
    // The edit moves the first K6XX to 40 m, so the later K6XX on 20 m is no longer a dupe. That
    // makes the re-rating rewrite rows, which is when a mark could get lost.
    h.edit(0, [](C_QsoClass &q) { q.band = QStringLiteral("40m"); });
    // The number is a row index, so VE3AA goes and the row with the NULL stays.
    h.remove({2});
    h.recount();
    EXPECT_EQ(marks(), QStringList({"\"X\"", "NULL", "\"\""}));
    // The NULL row still counts as not passed on.
    EXPECT_EQ(h.store()->countAvailQtcsTo(QStringLiteral("DL9ZZ")), 2);
}

TEST_F(WaedcModule, CabrilloWritesQsoLinesThenEveryQtcLine)
{
    ModuleHarness h(waedcFactory(), kWaedcInEurope);
    C_QsoClass later = h.record({.call = "K1ABC", .time = "10:05", .rx = "1234567", .tx = "002"});
    C_QsoClass first = h.record({.call = "K1ABC", .rx = "005", .tx = "001"});
    // Stores the later QSO first, while the file is expected in time order. The loop runs over
    // pointers so that the changes reach the two records themselves.
    for (C_QsoClass *q : {&later, &first}) {
        q->qrg = 14025.0;
        q->num1Tx = q->numAllTx;  // the log keeps the exchange in its parts
        q->num1Rx = q->numAllRx;
        ASSERT_TRUE(h.store()->saveNewQSOtoLog(*q));
    }
    // QTCs carry a band and no frequency, so their lines show the band's round figure: 14000 for
    // 20m and 7000 for 40m. The mode SSB is written as PH.
    const QtcList qtcs{
        {.fromCallsign = "K1ABC", .sqlDateTime = "2024-03-05 10:30:00", .qtcCall = "JA1AA", .qtcTime = "0900",
         .qtcNumber = "005", .seriesNumber = "1/10", .band = "20m", .mode = "CW", .qtcWasSent = true},
        // Typed from another station's report: no full date, an overlong call.
        {.fromCallsign = "K1ABC", .sqlDateTime = "2024-03-05", .qtcCall = "VERYLONGCALLSIGN/QRP", .qtcTime = "0915",
         .qtcNumber = "123", .seriesNumber = "12/10", .band = "40m", .mode = "SSB", .qtcWasSent = false},
    };
    ASSERT_TRUE(h.store()->saveQtcArray(qtcs).allStored());
    const QString file = h.module().makeCabrilloFromQsos(h.rows(), QStringLiteral("DL1ABC"));
    //                   1    6    11  15             30 31            45         56            70   75            89
    const QStringList expected{
        "QSO: 14025 CW 2024-03-05 1000 DL1ABC        599 001    K1ABC         599 005    0",
        // the received exchange keeps its blank before the transmitter
        "QSO: 14025 CW 2024-03-05 1005 DL1ABC        599 002    K1ABC         599 1234567 0",
        // sent: the partner received it (column 31), the own call sent it (column 56)
        "QTC: 14000 CW 2024-03-05 1030 K1ABC         1/10       DL1ABC        0900 JA1AA         005",
        // received, without a full date: the date columns stay blank
        "QTC:  7000 PH                 DL1ABC        12/10      K1ABC         0915 VERYLONGCALLSIGN/QRP 123",
    };
    // The separator is CR LF, and the last line ends with it as well.
    EXPECT_EQ(file.toStdString(), (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());

    // Each QTC line parses back into its fields at their columns.
    const QStringList lines = file.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The CR LF at the end would leave an empty fifth part, which the split drops. Two QSO and two
    // QTC lines remain, and the indexes 2 and 3 below depend on that count.
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 2; ++i) {
        const QString &line = lines[2 + i];
        const QtcClass &q = qtcs[i];
        const QString own = QStringLiteral("DL1ABC");
        // mid() counts from 0, so 30 is column 31. That field holds the receiver of the QTC: K1ABC
        // in the sent line, the own call in the received one. The field at 55 holds the other of
        // the two.
        EXPECT_EQ(line.mid(30, 14).trimmed(), q.qtcWasSent ? q.fromCallsign : own);
        EXPECT_EQ(line.mid(44, 11).trimmed(), q.seriesNumber);
        EXPECT_EQ(line.mid(55, 14).trimmed(), q.qtcWasSent ? own : q.fromCallsign);
        EXPECT_EQ(line.mid(69, 5).trimmed(), q.qtcTime);
        // Splits at blanks instead of using a fixed column for the number. The 20-character call
        // runs past its field and pushes the number to the right, so its position is not the same
        // in both lines.
        const QStringList tail = line.mid(74).split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(tail, QStringList({q.qtcCall, q.qtcNumber}));
    }
}

TEST_F(WaedcModule, QtcHalfOfTheBanner)
{
    // The thresholds alone, counted both ways round.
    struct Case {
        bool receiving;
        qint64 valid, available;
        const char *text;
        Colour colour;
    };
    // Receiving depends on the valid count alone: 0 is green, 1 to 9 orange, 10 red. Sending is
    // green when valid and available together reach ten, as with 0 + 10 and 9 + 1, and the text
    // shows the available figure, not the sum. Ten valid QTCs give red before that sum is
    // considered; otherwise 10 + 0 would come out green.
    const Case cases[] = {
        {true, 0, 0, "No QTCs exchanged yet *** ", Colour::Green},
        {true, 1, 0, "1 QTCs received ***", Colour::Orange},
        {true, 9, 0, "9 QTCs received ***", Colour::Orange},
        {true, 10, 0, "QTC exchange cmpltd ***", Colour::Red},
        {false, 0, 10, "10 QTCs available *** ", Colour::Green},
        {false, 0, 9, "9 QTCs available ***", Colour::Orange},
        {false, 9, 1, "1 QTCs available *** ", Colour::Green},
        {false, 9, 0, "0 QTCs available ***", Colour::Orange},
        {false, 10, 0, "QTC exchange cmpltd ***", Colour::Red},
    };
    for (const Case &c : cases) {
        const Banner b = c.receiving ? WaeQtc::receivingPart(c.valid) : WaeQtc::sendingPart(c.valid, c.available);
        EXPECT_EQ(b.text.toStdString(), c.text);
        EXPECT_EQ(b.colour, c.colour) << c.text;
    }
}

TEST_F(WaedcModule, NamesListsAndFrequencySegments)
{
    ModuleHarness h(waedcFactory(), kWaedcInUsa);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("WAEDC RTTY Contest"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("DARC-WAEDC-CW"));
    // A mode other than CW, here FM, takes the SSB name.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("FM")), QStringLiteral("DARC-WAEDC-SSB"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
    EXPECT_TRUE(m.supportsMulti1Win());
    EXPECT_FALSE(m.supportsMulti2Win());
    EXPECT_FALSE(m.allowMultiStation());
    // The column title follows the own side: WAE for a station outside Europe, DX for one inside,
    // as the second harness shows.
    EXPECT_EQ(m.getTableColumnsForStats(6).at(1).title, QStringLiteral("WAE"));
    ModuleHarness eu(waedcFactory(), kWaedcInEurope);
    EXPECT_EQ(eu.module().getTableColumnsForStats(6).at(1).title, QStringLiteral("DX"));
    struct Case {
        double kHz;
        const char *mode;
        bool out;
    };
    // True means outside the contest segment. The limits belong to the outside here: in CW 3559.9
    // is still in and 3560 is out, in SSB 14125 is out and 14126 in. The segments depend on the
    // mode, so 3560 is out in CW but in for SSB.
    const Case cases[] = {{3559.9, "CW", false}, {3560, "CW", true}, {4000, "CW", true}, {7039, "CW", false},
                          {14350, "CW", true},   {21025, "CW", false}, {3560, "SSB", false}, {3650, "SSB", true},
                          {14125, "SSB", true},  {14126, "SSB", false}, {14300, "RTTY", true}, {28500, "SSB", false}};
    for (const Case &c : cases)
        EXPECT_EQ(m.frequencyOutOfContest(c.kHz, QString::fromLatin1(c.mode)), c.out) << c.kHz << c.mode;
}

TEST_F(WaedcModule, StatisticsWeighTheBands)
{
    ModuleHarness h(waedcFactory(), kWaedcInEurope);
    auto *m = dynamic_cast<Contest_WAEDC *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "K6XX", .band = "80m", .rx = "001"}));
    h.save(h.record({.call = "K6XX", .band = "80m", .time = "10:01", .rx = "002"}));
    h.save(h.record({.call = "K6XX", .band = "40m", .time = "10:02", .rx = "003"}));
    h.save(h.record({.call = "VE3AA", .band = "10m", .time = "10:03", .rx = "004"}));
    m->updateQsoStatsForAllQsos(h.rows(), 6);
    // The table may be read after this call; before it, the figures could still be those from
    // before the update.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 8);
    QStringList rows;
    for (const QVariantList &row : *table) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << v.toString();
        rows << cells.join(u'|');
    }
    // On 80 m one credit weighs 4, and the second K6XX shows as 1 dupe out of 2 QSOs. The weighted
    // column adds up to 4 + 3 + 2 = 9 in the Sum row. The 2 in the Total row fits K6 and VE3
    // counted once each across the bands, against 3 credits in the Sum row.
    EXPECT_EQ(rows, QStringList({"80m:|1|4|1|1|2", "40m:|1|3|1|0|1", "20m:|0|0|0|0|0", "15m:|0|0|0|0|0",
                                 "10m:|1|2|1|0|1", "|||||", "Total:|2||||", "Sum:|3|9|3|1|4"}));
}

TEST_F(WaedcModule, TheProgramsRegistryBuildsTheModule)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("WAEDC CW/SSB"));
    ASSERT_NE(row, nullptr);
    // Hands the start parameter of the registry row to the harness, so the context used for
    // create() below carries it. The harness also builds a module from waedcFactory(), and that
    // adds the QTC table to the store.
    ModuleHarness h(waedcFactory(), kWaedcInEurope, startParameterOf(row->start));
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    // Checks the class as well as the built flag, so a row that leads to some other module fails.
    // A null module fails here too, because the cast of a null pointer is null.
    EXPECT_NE(dynamic_cast<Contest_WAEDC *>(made.module.get()), nullptr);
}

TEST_F(WaedcModule, QtcLineKeepsControlCharactersOutOfEveryField)
{
    // A time stamp or a call from a peer with a line break inside never
    // splits the Cabrillo line.
    QtcClass q{.fromCallsign = "K1\rABC", .sqlDateTime = "2024-03-05\r10:30:00", .qtcCall = "JA1\nAA", .qtcTime = "09\t00",
               .qtcNumber = "005", .seriesNumber = "1/10", .band = "20m", .mode = "CW", .qtcWasSent = true};
    // Formats one QTC directly, without a store, with control characters placed in the partner's
    // call, the time stamp, the QTC call and the QTC time.
    const QString line = WaeQtc::cabrilloLine(q, QStringLiteral("DL1ABC"));
    EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n') || line.contains(u'\t')) << line.toStdString();
    // Index 29 is the blank just before the call at column 31, so the damaged time stamp has
    // neither shifted nor overrun the columns in front of it.
    EXPECT_EQ(line.at(29), u' ');
}
