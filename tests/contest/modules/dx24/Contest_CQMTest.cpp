// CQ-M International DX Contest: 2 or 3 points by continent with Europe and
// Asia as one, P150C countries once per band, the serial number over the
// whole log, the banners, the repairs after edits and deletions, the tables
// and the reference Cabrillo line. Values are worked out by hand from the
// contest's rules.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/dx24/Contest_CQM.h"
#include "contest/modules/dx24/Contest_CQMMDX.h"
#include "contest/modules/dx24/Contest_Croatian_CW.h"
#include "contest/modules/dx24/Contest_EUHFCS.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The extra country rows are a member, so they exist before SetUp() and until the test body has
// ended. No test passes them on by hand: the factory below fetches them through
// ExtraCountryRows::rowsInForce(), so a test outside this fixture would build its module without
// them.
class CqmModule : public ::testing::Test {
protected:
    // Runs before each test body, so the time zone is settled before any harness is built and
    // before any time such as 1005 is written into a Cabrillo line.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // The stations of the P150C rules the default resolver lacks.
    ExtraCountryRows m_countries{{
        {.prefix = "4U1V", .dxcc = "OE", .adif = 206, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "OE", .dxcc = "OE", .adif = 206, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "RA", .dxcc = "UA", .adif = 54, .cnt = "Eu", .cq = 16, .itu = 29},
        {.prefix = "UA0", .dxcc = "UA9", .adif = 15, .cnt = "As", .cq = 19, .itu = 33},
    }};
};

// Builds the module under test on the harness's own context and swaps only the country resolver.
// The other parts of the context reach the module as the harness made them.
ModuleFactory cqmFactory()
{
    // The context arrives const, so a copy takes the new resolver. The rows are read when the
    // harness calls this lambda, not when cqmFactory() is called.
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        return std::make_shared<Contest_CQM>(c);
    };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// Settings are text, numbers included. With "MyContinentX" at "1" the cases expect 2 points for
// F1AA and JA1AA and 3 for K1ABC: Europe and Asia count as one continent.
const SettingList kCqmInEurope{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                               {QStringLiteral("MyCallsign"), QStringLiteral("DL1ABC")}};
// The counterpart to the list above: with "2" K1ABC is worth 2 points and JA1AA 3, so the same
// calls swap their points.
const SettingList kCqmInNorthAmerica{{QStringLiteral("MyContinentX"), QStringLiteral("2")}};

// Steps and rows count from 0. A Type step stores nothing, so it takes up a step number but no
// row, and row numbers refer to the log after the last step. A QSO that leaves out band, time or
// mode is on 20 m at 10:00 in CW. An expected row names just the fields its case is about: the
// maritime-mobile case gives the points and says nothing of the countries.
std::vector<ModuleCase> cqmCases()
{
    // States that no country, or no banner text, is expected. That differs from leaving the field
    // out: in the P150C case the call "UA" must show the candidate UA and yet get no credit,
    // because UA1ZZZ one row earlier holds that country.
    const QString none;
    return {
        {.name = "30 m: stored with 0 points, no candidate, no credit, the band refused while typing",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "JA1AA", .band = "30m", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "JA1BB", .band = "30m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 1, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "the same call in the other mode is no dupe, in the same mode saved later it is",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "K1ABC", .rx = "001"}},
                   {.q = {.call = "K1ABC", .time = "10:01", .mode = "SSB", .rx = "002"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = QStringLiteral("K")},
                             {.row = 1, .p1 = 3, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 6}},
        {.name = "own station in Europe: Asia 2, North America 3, Europe 2, maritime mobile 3",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "JA1AA"}}, {.q = {.call = "K1ABC", .time = "10:01"}},
                   {.q = {.call = "F1AA", .time = "10:02"}}, {.q = {.call = "F1AA/MM", .time = "10:03"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 2}, {.row = 3, .p1 = 3}},
                    .qsoPoints = 10}},
        {.name = "own station in North America: Asia 3, North America 2, maritime mobile 3",
         .settings = kCqmInNorthAmerica,
         .steps = {{.q = {.call = "JA1AA"}}, {.q = {.call = "K1ABC", .time = "10:01"}},
                   {.q = {.call = "K2ABC/MM", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 3}}}},
        {.name = "a lower-case \"/mm\" is no maritime-mobile call: it scores by its continent",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "F1AA/mm"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}}}},
        // Without "MyContinentX" only an unknown continent counts as the own one.
        {.name = "own continent missing: an unresolved call 2, a known continent 3; no candidate without an entity",
         .settings = {},
         .steps = {{.q = {.call = "ZZ9ZZ"}}, {.q = {.call = "K1ABC", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 3}}, .multipliers = 1}},
        {.name = "every mode scores, as the rules say (kept)",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "JA1AA", .mode = "RTTY"}}, {.q = {.call = "K1ABC", .time = "10:01", .mode = "FM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("JA")}, {.row = 1, .p1 = 3}}, .multipliers = 2}},
        {.name = "P150C countries: the Vienna station, Crimea, the two region lists, other codes and short calls",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "4U1VIC"}}, {.q = {.call = "UR4JAB", .time = "10:01"}},
                   {.q = {.call = "UR4KAB", .time = "10:02"}}, {.q = {.call = "UA0QAB", .time = "10:03"}},
                   {.q = {.call = "RA0KAB", .time = "10:04"}}, {.q = {.call = "UA1ZZZ", .time = "10:05"}},
                   {.q = {.call = "UA", .time = "10:06"}}, {.q = {.call = "4U1VIE", .time = "10:07"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("4U1V"), .pm1 = QStringLiteral("4U1V")},
                             {.row = 1, .m1 = QStringLiteral("Crimea")},
                             {.row = 2, .m1 = QStringLiteral("UR")},
                             {.row = 3, .p1 = 2, .m1 = QStringLiteral("UA0Q")},
                             {.row = 4, .m1 = QStringLiteral("RA0K")},
                             {.row = 5, .m1 = QStringLiteral("UA")},
                             {.row = 6, .m1 = none, .pm1 = QStringLiteral("UA")},
                             {.row = 7, .m1 = QStringLiteral("OE"), .pm1 = QStringLiteral("OE")}},
                    .multipliers = 7}},
        {.name = "a country credited on 20 m counts again on 15 m, not twice on 20 m",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "F1AA"}}, {.q = {.call = "F2BB", .time = "10:01"}},
                   {.q = {.call = "F2BB", .band = "15m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("F")}, {.row = 1, .m1 = none},
                             {.row = 2, .m1 = QStringLiteral("F")}},
                    .multipliers = 2}},
        // Both groups the QSO left and joined are repaired.
        {.name = "a band edit moves the credit to the next QSO on the old band and credits the new one",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "F1AA"}}, {.q = {.call = "F2BB", .time = "10:01"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("15m"); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("F")}, {.row = 1, .m1 = QStringLiteral("F")}},
                    .multipliers = 2}},
        {.name = "deleting the first of two equal QSOs makes the second score and hold the country",
         .settings = kCqmInEurope,
         .steps = {{.q = {.call = "F1AA"}}, {.q = {.call = "F1AA", .time = "10:01"}},
                   {.q = {.call = "F2BB", .time = "10:02"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = QStringLiteral("F")},
                             {.row = 1, .p1 = 2, .m1 = none}},
                    .qsoPoints = 4,
                    .multipliers = 1}},
        {.name = "the typing banner names a new P150C country of the band, then nothing once it is held",
         .settings = kCqmInEurope,
         .steps = {{.road = Road::Type, .q = {.call = "UA0QAB"}}, {.q = {.call = "UA0QAB"}},
                   {.road = Road::Type, .q = {.call = "UA0QXY", .mode = "SSB"}},
                   {.road = Road::Type, .q = {.call = "UA0QXY", .band = "40m"}},
                   {.road = Road::Type, .q = {.call = "ZZ9ZZ"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New country UA0Q ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New country UA0Q ***")},
                                {.step = 4, .text = none}}}},
        {.name = "bulk import then recount rates like single saves",
         .settings = kCqmInEurope,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "F1AA"}, {.call = "F1AA", .time = "10:01"}, {.call = "RA0KAB", .time = "10:02"},
                             {.call = "JA1AA", .band = "30m", .time = "10:03"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("F")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 2, .m1 = QStringLiteral("RA0K")}, {.row = 3, .p1 = 0, .m1 = none}},
                    .qsoPoints = 4,
                    .multipliers = 2}},
    };
}

} // namespace

// Two cases are worth tracing when they fail. The P150C case has eight QSOs but 7 multipliers:
// 4U1V, Crimea, UR, UA0Q, RA0K, UA and OE, with the short call "UA" adding none. In the deletion
// case the former row 1 moves up to row 0, stops being a dupe, earns its 2 points and takes over
// F; with the 2 points of F2BB that makes 4 points and 1 multiplier.
TEST_F(CqmModule, CasesHoldOnEveryRoad)
{
    // One table serves all the ways a QSO can enter the log, so a new rule needs only a new case
    // here and no test of its own.
    runOnEveryRoad(cqmFactory(), cqmCases());
}

// The expected code is the first digit of the call and the one character after it: "UA0QAB" gives
// "0Q" and "R0A" gives "0A". A call without a digit, or with nothing after it, gives none, which
// is why "UA0" and "UAB1" have no code.
TEST_F(CqmModule, RegionCodes)
{
    struct Case {
        const char *call;
        const char *code;  // nullptr: none
    };
    // The last entry uses a digit outside ASCII: U+0663 must be accepted as a digit too. The table
    // therefore holds UTF-8 text and is read with fromUtf8().
    const Case cases[] = {{"UA", nullptr},     {"UA0", nullptr}, {"R0A", "0A"},    {"UA0QAB", "0Q"},
                          {"RA0K", "0K"},      {"U1N", "1N"},    {"UAB1", nullptr}, {"UAA", nullptr},
                          {"", nullptr},       {"R\u0663AB", "\u0663A"}};
    for (const Case &c : cases) {
        // A static call, so neither a harness nor a log is needed.
        const std::optional<QString> code = Contest_CQM::getSuffix(QString::fromUtf8(c.call));
        // The two outcomes need separate checks. fromUtf8(nullptr) yields a null QString, and an
        // optional that holds a null string is not equal to std::nullopt.
        if (c.code)
            EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.call;
        else
            EXPECT_EQ(code, std::nullopt) << c.call;
    }
    // This call is matched as a whole: in the P150C case 4U1VIC counts as 4U1V, while 4U1VIE, one
    // letter apart, counts as OE.
    EXPECT_EQ(Contest_CQM::fixedStationCall(), QStringLiteral("4U1VIC"));
}

// Covers the table both before any statistics run and after a run over no QSOs. Both must give
// full rows with zeros, so that a reader of the table can index it at any time.
TEST_F(CqmModule, AnEmptyLogSendsTheFirstSerialAndShowsZeros)
{
    // The harness callback holds references to this list and to the mutex. Both are declared
    // before the harness, so they are destroyed after it and a late call still finds them alive.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(cqmFactory(), kCqmInEurope, {}, [&](const QString &, const QVariant &object) {
        // The statistics are waited for further down, so this callback may run on another thread
        // than the test body.
        std::lock_guard g(lock);
        posted << object;
    });
    // The harness hands out the base class. The assertion after the cast ends the test before a
    // null pointer could be used.
    auto *m = dynamic_cast<Contest_CQM *>(&h.module());
    ASSERT_NE(m, nullptr);
    // With no QSO the highest serial counts as 0, so the next one is 1, padded to three digits.
    EXPECT_EQ(m->nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    // The columns are the band, the credited countries, the CW, SSB and RTTY QSOs, and their sum.
    // The statistics test below shows the same order with values other than 0.
    const QVariantList zeros{QStringLiteral("160m:"), qint64(0), qint64(0), qint64(0), qint64(0), qint64(0)};
    EXPECT_EQ(m->arrayStatistic()->at(0), zeros);
    // The order of these two updates fixes the order of the posted objects: the QSO statistics
    // come first, the country rows second, which is why posted[1] is read below.
    m->updateQsoStatsForAllQsos({}, 6);
    m->updateMulti1Stats({});
    // Must come before the table and the posted list are read; until then the results may still be
    // on their way.
    m->waitForStatistics();
    EXPECT_EQ(m->arrayStatistic()->at(0), zeros);
    // The row at index 7 counts countries over the whole log, so its band and mode cells hold
    // empty text and not 0.
    EXPECT_EQ(m->arrayStatistic()->at(7), QVariantList({QStringLiteral("Total:"), qint64(0), "", "", "", ""}));
    // A fatal check, because posted[1] would be out of range if an update had posted nothing.
    ASSERT_EQ(posted.size(), 2);
    // If the object were of another type, value() would return a default-built snapshot, which the
    // next assertion catches before it is dereferenced.
    const auto rows = posted[1].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->isEmpty());
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
}

// The next serial follows the highest one sent, not the last one and not the number of QSOs. After
// "007" and "abc" the highest is 7, so 008 is next; counting QSOs would give 003.
TEST_F(CqmModule, SerialRunsOverTheWholeLog)
{
    ModuleHarness h(cqmFactory(), kCqmInEurope);
    Contests &m = h.module();
    // Any band, any mode; a sent text that is no number counts 0.
    h.save(h.record({.call = "F1AA", .tx = "007"}));
    h.save(h.record({.call = "JA1AA", .band = "40m", .time = "10:01", .mode = "SSB", .tx = "abc"}));
    // The query is for 10 m, where nothing has been logged: the band of the new QSO has no
    // influence.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "10m"})), QStringLiteral("008"));
    h.save(h.record({.call = "K1ABC", .time = "10:02", .tx = "999"}));
    // Three digits are a minimum width and not a limit: 999 is followed by 1000 without cutting or
    // wrapping.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("1000"));
}

// Walks one call through the stages of the call check, then pins the fixed answers that name the
// contest in the log, in exports and in the Cabrillo header.
TEST_F(CqmModule, CallCheckAndConstantAnswers)
{
    ModuleHarness h(cqmFactory(), kCqmInEurope);
    Contests &m = h.module();
    C_QsoClass empty = h.record({.call = ""});
    // No call means no banner at all. The optional stays empty, which is a different answer from a
    // banner without text.
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
    C_QsoClass offBand = h.record({.call = "F1AA", .band = "30m"});
    // The band is judged first: F1AA is not in the log yet and would otherwise be reported as
    // needed.
    EXPECT_EQ(m.checkForCallsign(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass first = h.record({.call = "F1AA"});
    EXPECT_EQ(m.checkForCallsign(first), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // The check compares with the log and not with the record itself, so the same object turns
    // from needed to dupe once it has been saved.
    h.save(first);
    EXPECT_EQ(m.checkForCallsign(first), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Dupes are judged per mode, so the CW contact saved above does not block SSB on the same
    // band.
    C_QsoClass otherMode = h.record({.call = "F1AA", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(otherMode), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(first), std::nullopt);
    // F1AA is in the log by now and still nothing is suggested: a received serial number says
    // nothing about the next one.
    EXPECT_EQ(m.getSuggestedRxNumber(first), std::nullopt);

    EXPECT_EQ(m.contestName(), QStringLiteral("CQM"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_CQM_Autosave"));
    // Logs and autosave files use "CQM", while ADIF, the scoreboard and Cabrillo use "CQ-M". The
    // two spellings must not be merged.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("CQ-M"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("CQ-M"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m.sbMultiName_2(), std::nullopt);
    // Counts the credited countries of the rows passed in. Only F1AA has been saved, as the checks
    // before worked on unsaved records, so the result is 1.
    EXPECT_EQ(m.sbMulti_1(h.rows()), 1);
    // The contest has one kind of multiplier, so the second has no name, counts 0 and gets no
    // window.
    EXPECT_EQ(m.sbMulti_2(h.rows()), 0);
    EXPECT_EQ(m.help_AllMultis_1(), std::nullopt);
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    EXPECT_EQ(m.cab_Location_Hint(), QString());
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("CQ-M")});
    EXPECT_EQ(m.cab_Category_Assisted(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cab_Category_Mode(), QStringList({"MIXED", "CW", "SSB"}));
    EXPECT_EQ(m.cab_Category_Transmitter(), QStringList({"ONE", "TWO", "UNLIMITED"}));
    EXPECT_EQ(m.cab_Certificate(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_TRUE(m.numRxRequired(first));
    EXPECT_FALSE(m.frequencyOutOfContest(14000.0, QStringLiteral("CW")));
    EXPECT_TRUE(m.supportsMulti1Win());
    EXPECT_FALSE(m.supportsMulti2Win());
}

// Follows five QSOs through the band table, the country rows and the score. All three must agree
// on three credits, although they count different things on the way.
TEST_F(CqmModule, StatisticsTableAndScore)
{
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(cqmFactory(), kCqmInEurope, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_CQM *>(&h.module());
    ASSERT_NE(m, nullptr);
    // 20 m: F and JA credited, an SSB QSO, a dupe and an RTTY QSO of a country held already.
    h.save(h.record({.call = "F1AA"}));
    h.save(h.record({.call = "JA1AA", .time = "10:01", .mode = "SSB"}));
    h.save(h.record({.call = "F1AA", .time = "10:02"}));
    h.save(h.record({.call = "F2BB", .time = "10:03", .mode = "RTTY"}));
    h.save(h.record({.call = "F2BB", .band = "40m", .time = "10:04"}));
    // Taken after the last save, so the rows carry their final points and credits, and both
    // updates work on the same state.
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 6);
    m->updateMulti1Stats(all);
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(1), qint64(0), qint64(0), qint64(1)}));
    // Four QSOs were saved on 20 m, but the repeated F1AA is a dupe and is left out: one CW, one
    // SSB and one RTTY make 3. F2BB counts as a QSO but brings no country, as F is held already.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(1), qint64(1), qint64(1), qint64(3)}));
    // Two countries over the bands, three credits on them.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(2), "", "", "", ""}));
    // The columns of the band rows added up: 1 + 2 = 3 credits, 1 + 1 = 2 CW, 1 SSB and 1 RTTY, so
    // 4 of the 5 saved QSOs. The row above counts F once and therefore shows 2.
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(2), qint64(1), qint64(1), qint64(4)}));
    const QList<TableColumn> stats = m->getTableColumnsForStats(0);
    // One column for each of the six cells in a table row; the two sizes have to change together.
    ASSERT_EQ(stats.size(), 6);
    EXPECT_EQ(stats[1].title, QStringLiteral("P150C"));
    EXPECT_EQ(stats[5].width, 48);

    ASSERT_EQ(posted.size(), 2);
    const auto rows = posted[1].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("F:"));
    // The cell counts the credit and not the contacts: F appears three times on 20 m, dupe
    // included, and the value is still 1.
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m20")), 1);
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m40")), 1);
    EXPECT_EQ(rows->at(1).entry, QStringLiteral("JA:"));
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(700);
    // One column for the country and six for the bands. Their identifiers, such as "m10", are the
    // keys by which the row values above are read.
    ASSERT_EQ(cols.size(), 7);
    EXPECT_EQ(cols[0].title, QStringLiteral("P150C"));
    EXPECT_EQ(cols[6].identifier, QStringLiteral("m10"));

    // Points 2 + 2 (Asia from Europe) + 0 + 2 + 2 = 8, three credited rows.
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("8 QSO points x 3 multipliers"), QStringLiteral("= 24 total points")}));
}

// The expected text pins the column positions, the line ends and the order of the lines, so a
// shift by one blank fails the test.
TEST_F(CqmModule, CabrilloReferenceLine)
{
    ModuleHarness h(cqmFactory(), kCqmInEurope);
    C_QsoClass a = h.record({.call = "K1ABC", .band = "160m", .time = "10:05", .rx = "012", .tx = "001"});
    // Without a frequency the line falls back on one that stands for the band: 160 m is written as
    // 1800.
    a.qrg = 0;
    // Longer than a report can be, to show that just the first three characters are written: 59999
    // comes out as 599.
    a.rstTx = QStringLiteral("59999");
    // Logged five minutes before the first record but passed second: the output is sorted by time,
    // so this QSO is expected on the first line. RTTY is written as RY.
    C_QsoClass b = h.record({.call = "JA1AA", .band = "10m", .time = "10:00", .mode = "RTTY", .rx = "1234567890", .tx = "1000"});
    // The decimals are dropped from the line, which shows 28012.
    b.qrg = 28012.4;
    //            0         1         2         3         4         5         6         7         8
    //            012345678901234567890123456789012345678901234567890123456789012345678901234567890123
    const QString expected = QStringLiteral(
        "QSO: 28012 RY 2024-03-05 1000 DL1ABC        599 1000   JA1AA         599 1234567890 0\r\n"
        "QSO:  1800 CW 2024-03-05 1005 DL1ABC        599 001    K1ABC         599 012    0\r\n");
    // Both sides go through std::string, so a mismatch is printed as plain text with the line ends
    // visible.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({a, b}, QStringLiteral("DL1ABC")).toStdString(), expected.toStdString());
    QStringList declared;
    for (const KnownDivergence &d : Contest_CQM::rules({}).divergences)
        declared << d.label;
    // The whole list is compared, so adding or removing a divergence in the module's rules fails
    // here until this expectation is changed as well.
    EXPECT_EQ(declared, QStringList{QStringLiteral("cabrillo-fields-apart")}) << "a long received exchange keeps one blank";
}

// The four display names of this group open their own modules through the program's registry.
TEST_F(CqmModule, TheProgramsRegistryBuildsEachModuleForItsDisplayName)
{
    // A new registry is empty, so registerAllModules() has to run before any name is looked up.
    ModuleRegistry registry;
    registerAllModules(registry);
    // Needed just for its context, which is passed to registry.create(); the module it builds
    // itself plays no part here.
    ModuleHarness h(cqmFactory(), kCqmInEurope);
    struct Case {
        const char *name;
        // The lambdas return the cast pointer, which turns into true when the object is of that
        // class or derived from it, and into false when the cast gives null.
        std::function<bool(const Contests *)> isItsClass;
    };
    const Case cases[] = {
        {"CQ-M International DX Contest", [](const Contests *m) { return dynamic_cast<const Contest_CQM *>(m); }},
        {"European HF Championship", [](const Contests *m) { return dynamic_cast<const Contest_EUHFCS *>(m); }},
        {"Croatian CW Contest", [](const Contests *m) { return dynamic_cast<const Contest_Croatian_CW *>(m); }},
        {"CQMM DX Contest", [](const Contests *m) { return dynamic_cast<const Contest_CQMMDX *>(m); }},
    };
    for (const Case &c : cases) {
        // The display name is the key, so renaming a contest in the registry without changing it
        // here ends the test at the null check.
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(c.name));
        ASSERT_NE(row, nullptr) << c.name;
        // Keeps the result, and with it the module, alive until the checks of this pass are done.
        const auto made = registry.create(*row, h.context());
        EXPECT_TRUE(made.built) << c.name;
        EXPECT_TRUE(c.isItsClass(made.module.get())) << c.name;
    }
}
