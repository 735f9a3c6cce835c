// WAE DX Contest, RTTY: everybody works everybody, countries and call areas
// once per band with their band weights, QTC points both ways in the score,
// the QTC half of the call banner, "QTC:" lines after the QSO lines and the
// window's m3 mark left alone. Values worked out by hand from the rules.
#include <gtest/gtest.h>

#include <QLocale>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_WAEDC_RTTY.h"
#include "contest/modules/dx9/WaeQtc.h"
#include "contest/modules/dx9/WaeQtcLines.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Locale and time zone belong to the whole process, so they are set before each test to keep the
// results independent of the machine and of the tests run earlier.
class WaedcRttyModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The default locale is put back so that later suites in the same process do not inherit the
    // US one.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Every log of this contest made by the program has its QTC table (one
// test takes a log without it).
ModuleFactory waedcRttyFactory(bool withQtcTable = true)
{
    // The flag is captured by value because the returned function runs after this call has ended.
    // The table is added before the module is built, so the module finds it from the start.
    return [withQtcTable](const ModuleContext &ctx) {
        // EXPECT is needed here: a fatal ASSERT returns without a value, which does not compile in
        // a function that returns a module.
        if (withQtcTable) {
            EXPECT_TRUE(ctx.store->addWaedcTable());
        }
        // The context arrives as const, so a copy takes the test's own country resolver. The store
        // stays the harness's.
        ModuleContext c = ctx;
        c.countries = std::make_shared<DigitalCountries>();
        return std::make_shared<Contest_WAEDC_RTTY>(c);
    };
}

// The banner test compares the addresses of these objects to tell the two sides apart, so refer to
// them there and do not copy them.
const DigitalSettings kWaeRttyEurope = digitalOwn("230", "1");
const DigitalSettings kWaeRttyUsa = digitalOwn("291", "2");

// A multiplier is weighted by its band: 4 on 80 m, 3 on 40 m and 2 on 20 m, which is also the band
// when none is given. DL and G on 20 m therefore make 4. The bulk case gives K6 on 20 m and DL on
// 80 m, 2 + 4 = 6, and its repeated K6XX adds neither points nor weight.
std::vector<ModuleCase> waedcRttyCases()
{
    const QString none = QStringLiteral("");
    // The edit case starts with K6 held by K6XX on 20 m. Moving that QSO to 40 m earns K6 there
    // for 3 and frees it on 20 m, where K6YY takes it for 2, which makes 5. In the GB2SH case the
    // banner while typing names G, whereas the saved QSO is credited as GM/S, so the two need not
    // agree.
    return {
        {.name = "Europe works Europe too: one point and the entity",
         .settings = kWaeRttyEurope,
         .steps = {{.q = {.call = "DL1XY", .mode = "RTTY", .rx = "001"}}, {.q = {.call = "G4ABC", .time = "10:01", .mode = "RTTY", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL")}, {.row = 1, .p1 = 1, .m1 = QStringLiteral("G")}},
                    .qsoPoints = 2,
                    .multipliers = 4}},
        {.name = "call areas: the same area on another band counts again, another area is new",
         .settings = kWaeRttyEurope,
         .steps = {{.q = {.call = "K6XX", .rx = "001"}}, {.q = {.call = "K6XX", .band = "40m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "K6YY", .time = "10:02", .rx = "003"}}, {.q = {.call = "K4ZZ", .time = "10:03", .rx = "004"}},
                   {.q = {.call = "JA2AA", .time = "10:04", .rx = "005"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K6")}, {.row = 1, .m1 = QStringLiteral("K6")},
                             {.row = 2, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("K6")},
                             {.row = 3, .m1 = QStringLiteral("K4")}, {.row = 4, .m1 = QStringLiteral("JA2")}},
                    .qsoPoints = 5,
                    .multipliers = 9}},  // 20 m: 3 x 2, 40 m: 1 x 3
        {.name = "one country on 80, 40 and 20 m weighs 4 + 3 + 2",
         .settings = kWaeRttyUsa,
         .steps = {{.q = {.call = "DL1XY", .band = "80m", .rx = "001"}}, {.q = {.call = "DL1XY", .band = "40m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "DL1XY", .time = "10:02", .rx = "003"}}},
         .expect = {.qsoPoints = 3, .multipliers = 9}},
        {.name = "the WAE full-call list decides the saved country",
         .settings = kWaeRttyUsa,
         .steps = {{.road = Road::Type, .q = {.call = "GB2SH"}}, {.q = {.call = "GB2SH", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("GM/S")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New country G ***")}}}},
        {.name = "off the contest bands a QSO is kept with no points and no country",
         .settings = kWaeRttyEurope,
         .steps = {{.q = {.call = "K6XX", .band = "160m", .rx = "001"}}, {.q = {.call = "K6XX", .band = "30m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .m1 = none, .pm1 = none}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "typing banners name a new call area or country once; band and maritime calls",
         .settings = kWaeRttyEurope,
         .steps = {{.road = Road::Type, .q = {.call = "K6XX"}}, {.q = {.call = "K6XX", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "K6ZZ", .time = "10:01"}},
                   {.road = Road::Type, .q = {.call = "5Z4B", .time = "10:02"}},
                   {.road = Road::Type, .q = {.call = "K6XX", .band = "160m", .time = "10:03"}},
                   {.road = Road::Type, .q = {.call = "DL1XY/MM", .time = "10:04"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New call area K6 ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New country 5Z ***")},
                                {.step = 4, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 5, .text = none}}}},
        {.name = "a repeat on the band is a dupe whatever the mode",
         .settings = kWaeRttyEurope,
         .steps = {{.q = {.call = "K6XX", .mode = "RTTY", .rx = "001"}}, {.q = {.call = "K6XX", .time = "10:01", .mode = "PSK", .rx = "002"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none}}, .qsoPoints = 1, .multipliers = 2}},
        {.name = "deleting the credited QSO hands the call area on",
         .settings = kWaeRttyEurope,
         .steps = {{.q = {.call = "K6XX", .rx = "001"}}, {.q = {.call = "K6YY", .time = "10:05", .rx = "002"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("K6")}}, .multipliers = 2}},
        {.name = "an edit to another band credits on both bands",
         .settings = kWaeRttyEurope,
         .steps = {{.q = {.call = "K6XX", .rx = "001"}}, {.q = {.call = "K6YY", .time = "10:05", .rx = "002"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K6")}, {.row = 1, .m1 = QStringLiteral("K6")}},
                    .multipliers = 5}},
        {.name = "bulk import rates like single saves",
         .settings = kWaeRttyEurope,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K6XX", .rx = "001"}, {.call = "K6XX", .time = "10:01", .rx = "002"},
                             {.call = "DL1XY", .band = "80m", .time = "10:02", .rx = "003"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("K6")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("DL")}},
                    .qsoPoints = 2,
                    .multipliers = 6}},
    };
}

} // namespace

TEST_F(WaedcRttyModule, CasesHoldOnEveryRoad) { runDigitalCases(waedcRttyFactory(), waedcRttyCases()); }

// Both calls carry the entity UA9, yet they must be credited as two call areas, UA0 and UA9.
TEST_F(WaedcRttyModule, AsiaticRussiaCountsAsUaAndTheDigit)
{
    ModuleHarness h(waedcRttyFactory(), kWaeRttyUsa);
    for (const char *call : {"R0AA", "UA9AA"}) {
        C_QsoClass q = h.record({.call = call, .band = "80m", .rx = "001"});
        // The log size is 0 for the first QSO and 1 for the second, so they lie one minute apart
        // and the row order is certain.
        q.dateTime = q.dateTime.addSecs(60 * h.rows().size());
        // The country fields are set by hand after record() and before the save, so the credit has
        // to be worked out from exactly these values.
        q.adif = 15;
        q.dxcc = QStringLiteral("UA9");
        q.cnt = QStringLiteral("As");
        h.save(q);
    }
    QStringList credited;
    for (const C_QsoClass &q : h.rows())
        credited << q.m1;
    // The fake resolver knows UA9's call area; R0AA's digit comes from the call.
    EXPECT_EQ(credited, QStringList({"UA0", "UA9"}));
    EXPECT_EQ(h.module().getMultipliers(), 8);  // two on 80 m, each 4
}

// The score is (QSOs + QTCs) x multipliers. With 3 QSOs, 20 credited QTCs and 10 multipliers this
// is 23 x 10 = 230; adding the QTCs after multiplying would give 50.
TEST_F(WaedcRttyModule, QtcPointsBothWaysAreAddedBeforeMultiplying)
{
    // The table flag comes last with a default, so only the case without the table has to set it.
    struct Case {
        const char *name;
        int received, sent;  // lines written with two stations (the store credits at most ten each)
        const char *points;
        const char *total;
        qint64 claimed;
        bool qtcTable = true;
    };
    // Three QSOs: DL and K6 on 80 m (4 each), K6 on 20 m (2): 10 multipliers.
    const Case cases[] = {
        {"no QTCs", 0, 0, "(3 QSOs + 0 QTCs) x 10 multipliers", "= 30 total points", 30},
        // Reading the QTCs of a log without the table fails: no QTCs, the QSOs still score.
        {"no QTC table", 0, 0, "(3 QSOs + 0 QTCs) x 10 multipliers", "= 30 total points", 30, false},
        {"seven received", 7, 0, "(3 QSOs + 7 QTCs) x 10 multipliers", "= 100 total points", 100},
        {"ten received and twelve sent, ten of them credited", 10, 12, "(3 QSOs + 20 QTCs) x 10 multipliers",
         "= 230 total points", 230},
    };
    // A new harness for each case keeps QTC lines and QSOs from adding up across cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModuleHarness h(waedcRttyFactory(c.qtcTable), kWaeRttyEurope);
        h.save(h.record({.call = "DL1XY", .band = "80m", .rx = "001"}));
        h.save(h.record({.call = "K6XX", .time = "10:01", .rx = "002"}));
        h.save(h.record({.call = "K6XX", .band = "80m", .time = "10:02", .rx = "003"}));
        // Received lines go to K6XX and sent ones to JA1AA, because the limit of ten applies to
        // each station. That is how one log can reach 20.
        if (c.received > 0)
            writeWaeQtcLines(*h.store(), QStringLiteral("K6XX"), c.received, false, QStringLiteral("DL1ABC"), QStringLiteral("RTTY"));
        if (c.sent > 0)
            writeWaeQtcLines(*h.store(), QStringLiteral("JA1AA"), c.sent, true, QStringLiteral("DL1ABC"), QStringLiteral("RTTY"));
        auto *m = dynamic_cast<Contest_WAEDC_RTTY *>(&h.module());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getMultipliers(), 10);
        EXPECT_EQ(m->getQsoPoints(), 3);
        // The cap is applied to the sent count only, as no case receives more than ten. Twelve
        // sent count as 10.
        EXPECT_EQ(m->getQtcPoints(), c.received + qMin(c.sent, 10));
        EXPECT_EQ(m->getClaimedScore(), c.claimed);
        EXPECT_EQ(m->getScroreLines(), QStringList({QString::fromLatin1(c.points), QString::fromLatin1(c.total)}));
    }
}

// The banner joins two independent parts, the dupe state and the QTC state. A dupe keeps its red
// colour whatever the QTC part says.
TEST_F(WaedcRttyModule, CallBannerShowsTheQtcStateWithTheStation)
{
    struct Case {
        const char *name;
        const DigitalSettings *settings;
        const char *call;
        int credited;       // QTC lines written with the station
        int available;      // QSOs with other stations not yet passed on
        bool workedBefore;  // a dupe on the band
        const char *text;
        Colour colour;
    };
    // A default object has no own continent. It has a name because the cases keep a pointer to it.
    const DigitalSettings noContinent{};
    // The first number is what is left of the ten for this station, the second what could be
    // passed on. Green needs enough to fill the rest: after seven exchanged, 3/3 is green and 3/2
    // orange, and 10/0 is orange too. Twelve written lines count as ten, so nothing is left and
    // the exchange is complete.
    const Case cases[] = {
        {"the own continent sends no QTCs", &kWaeRttyEurope, "DL1XY", 0, 3, false,
         "*** Needed station    QTCs are not allowed ***", Colour::Blue},
        {"a dupe on the own continent stays red", &kWaeRttyEurope, "DL1XY", 0, 0, true,
         "*** DUPE station    QTCs are not allowed ***", Colour::Red},
        {"nothing exchanged and nothing to pass on", &kWaeRttyEurope, "K6XX", 0, 0, false,
         "*** Needed station    10/0 QTCs available ***", Colour::Orange},
        {"three exchanged, 25 to pass on", &kWaeRttyEurope, "K6XX", 3, 25, false,
         "*** Needed station    7/25 QTCs available ***", Colour::Green},
        {"seven exchanged, two to pass on", &kWaeRttyEurope, "K6XX", 7, 2, false,
         "*** Needed station    3/2 QTCs available ***", Colour::Orange},
        {"seven exchanged, three to pass on", &kWaeRttyEurope, "K6XX", 7, 3, false,
         "*** Needed station    3/3 QTCs available ***", Colour::Green},
        {"ten exchanged", &kWaeRttyUsa, "DL1XY", 10, 20, false, "*** Needed station    QTC exchange cmpltd ***", Colour::Red},
        {"twelve written, ten credited", &kWaeRttyUsa, "DL1XY", 12, 0, false,
         "*** Needed station    QTC exchange cmpltd ***", Colour::Red},
        {"a dupe on another continent stays red", &kWaeRttyUsa, "DL1XY", 3, 25, true,
         "*** DUPE station    7/25 QTCs available ***", Colour::Red},
        {"no own continent: a known continent is another one", &noContinent, "DL1XY", 0, 10, false,
         "*** Needed station    10/10 QTCs available ***", Colour::Green},
        {"no own continent: an unknown continent counts as the own", &noContinent, "ZZ9ZZ", 0, 10, false,
         "*** Needed station    QTCs are not allowed ***", Colour::Blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModuleHarness h(waedcRttyFactory(), *c.settings);
        const QString call = QString::fromLatin1(c.call);
        // The direction follows the own side: with the US settings the lines are written as sent,
        // otherwise as received. Either way they use up the station's ten.
        if (c.credited > 0)
            writeWaeQtcLines(*h.store(), call, c.credited, c.settings == &kWaeRttyUsa, QStringLiteral("DL1ABC"), QStringLiteral("RTTY"));
        // Every QSO gets a different call, G2ZZ, G3ZZ and so on up to G26ZZ for 25. They are
        // written straight to the store, as only their presence in the log matters here.
        for (int i = 0; i < c.available; ++i) {
            C_QsoClass other = h.record({.call = "G2ZZ"});
            other.callsign = QStringLiteral("G%1ZZ").arg(i + 2);
            ASSERT_TRUE(h.store()->saveNewQSOtoLog(other));
        }
        // This QSO is with the station being asked about and must not count as available. In the
        // US dupe case the log holds 26 QSOs and the banner still says 25.
        if (c.workedBefore)
            h.save(h.record({.call = c.call, .rx = "001"}));
        C_QsoClass q = h.record({.call = c.call, .time = "12:00"});
        const BannerReply b = h.module().checkForCallsign(q);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->text.toStdString(), c.text);
        EXPECT_EQ(b->colour, c.colour);
    }
    // An empty call shows nothing; a call off the bands only the refusal.
    ModuleHarness h(waedcRttyFactory(), kWaeRttyEurope);
    // No call means no reply at all, unlike the empty texts of the typing cases.
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_FALSE(h.module().checkForCallsign(empty).has_value());
    // K6XX could exchange QTCs, but the refused band ends the check, so the text has no QTC part.
    C_QsoClass off = h.record({.call = "K6XX", .band = "160m"});
    EXPECT_EQ(h.module().checkForCallsign(off), BannerReply(Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
}

// The m3 column belongs to the window. The module may rewrite points and credits as often as it
// likes but has to leave m3 as found, including the difference between NULL and an empty text.
TEST_F(WaedcRttyModule, RecountsNeverTouchTheWindowsQtcMark)
{
    ModuleHarness h(waedcRttyFactory(), kWaeRttyEurope);
    h.save(h.record({.call = "K6XX", .rx = "001"}));
    h.save(h.record({.call = "K6YY", .time = "10:01", .rx = "002"}));
    h.save(h.record({.call = "VE3AA", .time = "10:02", .rx = "003"}));
    h.save(h.record({.call = "K6XX", .time = "10:03", .rx = "004"}));
    for (const C_QsoClass &q : h.rows())
        EXPECT_EQ(q.m3, QStringLiteral("")) << q.callsign.toStdString();
    const C_QsoList rows = h.rows();
    // The marks are written by SQL, behind the module's back. Three states result: X in the first
    // row, NULL in the second and the saved empty text in the other two.
    ASSERT_TRUE(h.store()->exec(QStringLiteral("UPDATE logbook SET m3 = 'X' WHERE id = ?"), {rows[0].rowid}));
    ASSERT_TRUE(h.store()->exec(QStringLiteral("UPDATE logbook SET m3 = NULL WHERE id = ?"), {rows[1].rowid}));
    // NULL and an empty text both turn into an empty QString, so the values are put in quotes and
    // NULL is spelled out. The query result has a name of its own because the loop refers into it.
    const auto marks = [&] {
        QStringList out;
        const auto rowsNow = h.store()->query(QStringLiteral("SELECT id, m3 FROM logbook ORDER BY id"));
        for (const QVariantList &row : rowsNow.value())
            out << (row[1].isNull() ? QStringLiteral("NULL") : u'"' + row[1].toString() + u'"');
        return out;
    };
    // Proves that the three states are really stored before anything is recounted.
    EXPECT_EQ(marks(), QStringList({"\"X\"", "NULL", "\"\"", "\"\""}));
    // The steps make the module rewrite rows in different ways. Moving row 0 to 40 m frees K6 on
    // 20 m for K6YY, so the row with NULL gets a new credit and must still keep its NULL. Removing
    // row 2 takes away one of the two empty marks, which leaves three.
    h.recount();
    h.edit(0, [](C_QsoClass &q) { q.band = QStringLiteral("40m"); });
    h.remove({2});
    h.recount();
    EXPECT_EQ(marks(), QStringList({"\"X\"", "NULL", "\"\""}));
}

TEST_F(WaedcRttyModule, CabrilloWritesQsoLinesThenEveryQtcLine)
{
    ModuleHarness h(waedcRttyFactory(), kWaeRttyEurope);
    // The later QSO is stored first, so the expected file also shows that the lines come out by
    // time and not in the order of saving.
    C_QsoClass later = h.record({.call = "K1ABC", .time = "10:05", .mode = "RTTY", .rx = "1234567", .tx = "002"});
    C_QsoClass first = h.record({.call = "K1ABC", .mode = "RTTY", .rx = "005", .tx = "001"});
    // These records bypass the harness's save, so the fields the lines need, frequency and both
    // numbers, are filled in by hand.
    for (C_QsoClass *q : {&later, &first}) {
        q->qrg = 14085.0;
        q->num1Tx = q->numAllTx;
        q->num1Rx = q->numAllRx;
        ASSERT_TRUE(h.store()->saveNewQSOtoLog(*q));
    }
    // One QTC was sent and one received, so both column orders are covered. Neither has a
    // frequency, and the second has no time either.
    const QtcList qtcs{
        {.fromCallsign = "K1ABC", .sqlDateTime = "2024-03-05 10:30:00", .qtcCall = "JA1AA", .qtcTime = "0900",
         .qtcNumber = "005", .seriesNumber = "1/10", .band = "20m", .mode = "RTTY", .qtcWasSent = true},
        {.fromCallsign = "K1ABC", .sqlDateTime = "", .qtcCall = "DL1XY", .qtcTime = "0915",
         .qtcNumber = "123", .seriesNumber = "2/10", .band = "40m", .mode = "RTTY", .qtcWasSent = false},
    };
    ASSERT_TRUE(h.store()->saveQtcArray(qtcs).allStored());
    // Only the QSOs are passed in; the module reads the QTCs from the store, which is why they
    // have to be saved first.
    const QString file = h.module().makeCabrilloFromQsos(h.rows(), QStringLiteral("DL1ABC"));
    // A QTC line names the receiving station first: K1ABC for the one sent, DL1ABC for the one
    // received. The frequency is the start of the band, 14000 or 7000, and a missing time leaves
    // its columns blank so that the rest stays aligned. The seven digits of 1234567 exceed their
    // column and push the last field on instead of being cut.
    const QStringList expected{
        "QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 001    K1ABC         599 005    0",
        "QSO: 14085 RY 2024-03-05 1005 DL1ABC        599 002    K1ABC         599 1234567 0",
        "QTC: 14000 RY 2024-03-05 1030 K1ABC         1/10       DL1ABC        0900 JA1AA         005",
        "QTC:  7000 RY                 DL1ABC        2/10       K1ABC         0915 DL1XY         123",
    };
    // The last line has to end in CR LF as well, which joining alone would not add.
    EXPECT_EQ(file.toStdString(), (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());
}

TEST_F(WaedcRttyModule, NamesListsAndTheProgramsRegistry)
{
    ModuleHarness h(waedcRttyFactory(), kWaeRttyEurope);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("WAEDC RTTY Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_WAEDC_RTTY_Autosave"));
    // The ADIF name does not depend on the mode, even for CW and PSK.
    for (const char *mode : {"RTTY", "CW", "PSK"})
        EXPECT_EQ(m.adifNameForMode(QString::fromLatin1(mode)), QStringLiteral("DARC-WAEDC-RTTY"));
    EXPECT_EQ(m.sbMultiName_1(), std::nullopt);
    EXPECT_TRUE(m.supportsMulti1Win());
    EXPECT_FALSE(m.supportsMulti2Win());
    EXPECT_FALSE(m.frequencyOutOfContest(14085, QStringLiteral("RTTY")));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    EXPECT_EQ(m.getTableColumnsForStats(6).at(1).title, QStringLiteral("DX"));
    EXPECT_EQ(m.getTableColumnsForMulti1(600).at(0).title, QStringLiteral("DXCC"));
    C_QsoClass q = h.record({.call = "K6XX"});
    // Nothing has been saved in this harness, so the serial number is the first one.
    EXPECT_EQ(m.nextNumberToSendFor(q), QStringLiteral("001"));

    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("WAEDC RTTY Contest"));
    ASSERT_NE(row, nullptr);
    // The module is built here through the registry and not through the test factory, so the
    // country resolver is not replaced; only the resulting type is checked.
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    EXPECT_NE(dynamic_cast<Contest_WAEDC_RTTY *>(made.module.get()), nullptr);
}
