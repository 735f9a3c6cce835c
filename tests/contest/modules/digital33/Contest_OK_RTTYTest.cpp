// OK DX RTTY on both sides: points by band and continent, the entity per
// band, Czech calls as a second multiplier for the DX side only, the side's
// statistics columns and windows, the suggestion and the Cabrillo line.
// Values are worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_OK_RTTY.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The side follows from the own entity in the settings, so most checks come in pairs: the same QSO
// is given to both sides, and the expected values differ just where the second multiplier plays a
// part.
class OkRttyModule : public ::testing::Test {
protected:
    // Put in place before each test body, ahead of the first harness; the Cabrillo time below
    // depends on the clock being read the same way everywhere.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory okFactory() { return digitalFactory<Contest_OK_RTTY>(); }

const DigitalSettings kOkDxSide = digitalOwn("230", "1");
// Entity 503 selects the home side and 230 the DX side; nothing else differs between the two
// constants.
const DigitalSettings kOkHomeSide = digitalOwn("503", "1");

// The last case deletes row 0, so the rows after it move up: the expected row 0 is G4XYZ, which
// now holds the entity that G3ABC had.
std::vector<ModuleCase> okCases()
{
    const QString none;
    const QString ok = QStringLiteral("OK");
    // Points are 3 on the own continent and 6 elsewhere on 80 and 40 m, 1 and 2 on the higher
    // bands. The home side thus gets 6 + 2 + 1 + 1 = 10, and the side without an own continent 3 +
    // 1 + 6 = 10. The five multipliers of the first case are OK and OK1ABC on each of two bands,
    // plus OK2XYZ on 40 m.
    return {
        {.name = "the DX side working a Czech station on 80 m: 3 points, entity and call; on 40 m both again",
         .settings = kOkDxSide,
         .steps = {{.q = {.call = "OK1ABC", .band = "80m", .mode = "RTTY"}},
                   {.q = {.call = "OK1ABC", .band = "40m", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "OK2XYZ", .band = "40m", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = ok, .m2 = QStringLiteral("OK1ABC")},
                             {.row = 1, .p1 = 3, .m1 = ok, .m2 = QStringLiteral("OK1ABC")},
                             {.row = 2, .p1 = 3, .m1 = none, .m2 = QStringLiteral("OK2XYZ")}},
                    .multipliers = 5}},
        {.name = "the home side working another Czech station credits only the entity",
         .settings = kOkHomeSide,
         .steps = {{.q = {.call = "OK1ABC", .band = "80m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = ok, .m2 = none}}, .multipliers = 1}},
        {.name = "points by band and continent; no continent counts as another; maritime mobile scores without an entity",
         .settings = kOkHomeSide,
         .steps = {{.q = {.call = "XX9XX", .band = "80m", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "20m", .time = "10:01", .mode = "CW"}},
                   {.q = {.call = "G3ABC/MM", .band = "15m", .time = "10:02", .mode = "PSK"}},
                   {.q = {.call = "DL1XY", .band = "10m", .time = "10:03", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = none}, {.row = 1, .p1 = 2, .m1 = QStringLiteral("K")},
                             {.row = 2, .p1 = 1, .m1 = none}, {.row = 3, .p1 = 1, .m1 = QStringLiteral("DL")}},
                    .qsoPoints = 10}},
        {.name = "no own continent: no continent is the own one (3 and 1), a known one another (6)",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}},
         .steps = {{.q = {.call = "XX9XX", .band = "80m", .mode = "RTTY"}},
                   {.q = {.call = "XX9XX", .band = "20m", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "80m", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 6}}, .qsoPoints = 10}},
        {.name = "160 m is refused and is no dupe of another band; another mode on the band is",
         .settings = kOkDxSide,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC", .band = "160m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "160m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:02", .mode = "PSK"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "deleting the 20 m holder of an entity hands it on",
         .settings = kOkDxSide,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .mode = "RTTY"}}, {.q = {.call = "G4XYZ", .time = "10:05", .mode = "RTTY"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("G")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New country G ***")}},
                    .multipliers = 1}},
    };
}

} // namespace

TEST_F(OkRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(okFactory(), okCases());
    // Fails on a label missing from either list, so cases and declared labels have to be changed
    // together.
    EXPECT_EQ(caseLabels(okCases()), digitalDeclaredLabels<Contest_OK_RTTY>());
}

TEST_F(OkRttyModule, TheSideShapesNamesColumnsAndWindows)
{
    // One row for each side. It points to the settings constants above, which live as long as the
    // program, so nothing is copied.
    struct Side {
        const DigitalSettings *settings;
        const char *table;
        QStringList columns;
        bool window2;
    };
    // The home side has no column 2, and the others keep their identifiers instead of closing the
    // gap. These numbers match the positions in the statistics rows checked below, where 3 is
    // QSOs, 4 dupes and 5 the total.
    const Side sides[] = {
        {&kOkDxSide, "LogTable_OK_DX_RTTY_Autosave", {"0 Band 60", "1 DXCC 50", "2 OK 50", "3 QSOs 50", "4 Dupes 50", "5 Total 48"}, true},
        {&kOkHomeSide, "LogTable_OK_DX_RTTY_OK_Autosave", {"0 Band 70", "1 DXCC 60", "3 QSOs 60", "4 Dupes 60", "5 Total 57"}, false},
    };
    for (const Side &side : sides) {
        std::mutex lock;
        ModuleHarness h(okFactory(), *side.settings);
        auto *m = dynamic_cast<Contest_OK_RTTY *>(&h.module());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->logTableAutoSaveName(), QLatin1String(side.table));
        QStringList columns;
        // Identifier, title and width are joined into one text per column, so a single list
        // comparison covers order, number and content.
        for (const TableColumn &c : m->getTableColumnsForStats(0))
            columns << c.identifier + u' ' + c.title + u' ' + QString::number(c.width);
        EXPECT_EQ(columns, side.columns);
        EXPECT_EQ(m->supportsMulti2Win(), side.window2);
        h.save(h.record({.call = "OK1ABC", .band = "80m", .mode = "RTTY"}));
        m->updateQsoStatsForAllQsos(h.rows(), 0);
        // The snapshot is taken after this wait, as the update may finish later than the call that
        // starts it.
        m->waitForStatistics();
        const StatTableSnapshot t = m->arrayStatistic();
        ASSERT_EQ(t->size(), 8);
        // OK1ABC counts as a call multiplier for the DX side alone. The home side's band row still
        // has the position, filled with 0, so the later values do not shift.
        const qint64 calls = side.window2 ? 1 : 0;
        EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("80m:"), qint64(1), calls, qint64(1), qint64(0), qint64(1)}));
        // In the total row the home side shows an empty text at that position and not a 0.
        EXPECT_EQ(t->at(6).at(2), side.window2 ? QVariant(qint64(1)) : QVariant(QString()));
        // The entity column is a seventh of the window beside band columns of a sixth.
        const QList<TableColumn> cols = m->getTableColumnsForMulti1(420);
        ASSERT_EQ(cols.size(), 6);
        // At 420 wide, 420 / 7 = 60 for the entity and 420 / 6 = 70 for each of the five bands,
        // 410 in all.
        EXPECT_EQ(cols[0].width, 60);
        EXPECT_EQ(cols[1].width, 70);
        EXPECT_EQ(m->sbMulti_1(h.rows()), 1);
        // The second count is 0 on both sides, even on the DX side, whose statistics do show a
        // call multiplier. This fits the missing second multiplier name tested further down.
        EXPECT_EQ(m->sbMulti_2(h.rows()), 0);
    }
}

TEST_F(OkRttyModule, ExchangeBannersSuggestionAndCabrillo)
{
    // The own zone is added to a copy, so the constant used by the other tests stays unchanged.
    DigitalSettings s = kOkDxSide;
    s.push_back({QStringLiteral("MyCqZone"), QStringLiteral("14")});
    ModuleHarness h(okFactory(), s);
    Contests &m = h.module();
    C_QsoClass q = h.record({.call = "JA1AA", .band = "15m", .mode = "RTTY", .rx = "25 and more", .tx = "14"});
    // The exchange sent is the own zone from the settings, not a running number.
    EXPECT_EQ(m.nextNumberToSendFor(q), QStringLiteral("14"));
    EXPECT_EQ(m.getSuggestedRxNumber(q), QStringLiteral("25"));  // the look-up's zone
    EXPECT_EQ(m.checkAfterNumRx(q)->text, QStringLiteral("*** New country JA ***"));
    // The operator types over the call: a call whose country is not found
    // must not be announced with the country the last one left behind.
    C_QsoClass typedOver = q.copy();
    typedOver.callsign = QStringLiteral("XX9XX");
    typedOver.adif = 0;
    typedOver.dxcc = QString();
    // Both results count: the banner text must be empty, and the candidate in pm1 must be cleared
    // as well, or a later step could still pick up JA.
    EXPECT_EQ(m.checkForDxccWhileTyping(typedOver).text, QString());
    EXPECT_EQ(typedOver.pm1, QString());
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("OK_DX_RTTY")});
    EXPECT_EQ(m.cab_Category().size(), 9);
    // Once the call is in the log, the zone it really sent there, 26, is preferred to the 25 from
    // the look-up, even from another band.
    h.save(h.record({.call = "JA1AA", .band = "40m", .mode = "RTTY", .rx = "26"}));
    EXPECT_EQ(m.getSuggestedRxNumber(q), QStringLiteral("26"));
    // With no frequency, the line falls back to 21000 for the 15 m band. The sent "14" is padded
    // to its column, while the longer received text is not cut and pushes the rest of the line to
    // the right.
    q.qrg = 0;
    // The exchange goes out in capitals, whatever case it was typed in.
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 21000 RY 2024-03-05 1000 DL1ABC        599 14     JA1AA         599 25 AND MORE 0\r\n");
}
