// URE EA RTTY and PSK63 (one class, two names): the side's exchange and
// points, entity, province and call area per band, the province check and
// hint, the names each contest picks and the Cabrillo line. Values are
// worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_EA_RTTY_PSK63.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Every test here runs through a ModuleHarness set up from settings: a QSO comes from record(),
// enters the log through save(), and the module is asked before and after. A record counts for
// nothing until it is saved, so the order of record, question and save inside a test is part of
// what it checks.
class EaRttyModule : public ::testing::Test {
protected:
    // GoogleTest runs this before each test body, so the time zone is set before any harness
    // exists. The Cabrillo line below expects 1000 for a QSO at 10:00, which a shifted zone could
    // change.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory eaFactory() { return digitalFactory<Contest_EA_RTTY_PSK63>(); }

// ExchangeToSend is "M" for whichever own entity is passed, so a test can show which sides send it
// and which send a number instead. The contest name can be replaced because the module takes its
// identifiers from it.
DigitalSettings eaSettings(const char *adif, const char *contest = "URE EA RTTY Contest")
{
    DigitalSettings s = digitalOwn(adif, "1");
    s.push_back({QStringLiteral("ContestName"), QString::fromUtf8(contest)});
    s.push_back({QStringLiteral("ExchangeToSend"), QStringLiteral("M")});
    return s;
}

// Steps and rows are counted separately. A Road::Type step leaves no row, so in the US case step 2
// is row 1 and step 3 is row 2, while banners go by step number.
std::vector<ModuleCase> eaCases()
{
    // A default QString is null, and Qt compares it equal to an empty one, so it stands for "no
    // value" whichever of the two a field holds.
    const QString none;
    // Sums by hand: from Spain 2 + 2 + 1 = 5 points. In the dupe case EA, M and B make 3
    // multipliers while only the first QSO brings points. In the US case K and K4, then K6, then K
    // and K6 again on 40 m make 5.
    return {
        {.name = "from Spain: Spanish stations 2, the Canaries 2, any other 1; a CW QSO scores too",
         .settings = eaSettings("281"),
         .steps = {{.q = {.call = "EA1ABC", .mode = "RTTY", .rx = "M"}},
                   {.q = {.call = "EA8AA", .time = "10:01", .mode = "PSK", .rx = "TF"}},
                   {.q = {.call = "G3ABC", .time = "10:02", .mode = "CW", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = QStringLiteral("M")}, {.row = 1, .p1 = 2, .m2 = QStringLiteral("TF")},
                             {.row = 2, .p1 = 1, .m2 = none}},
                    .qsoPoints = 5}},
        {.name = "from elsewhere: Spanish stations 3, any other 1",
         .settings = eaSettings("230"),
         .steps = {{.q = {.call = "EA1ABC", .mode = "RTTY", .rx = "M"}}, {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1}}}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "a Spanish station again on the band is a dupe with 0 points that still brings its new province",
         .settings = eaSettings("230"),
         .steps = {{.q = {.call = "EA1ABC", .mode = "RTTY", .rx = "M"}},
                   {.q = {.call = "EA1ABC", .time = "10:01", .mode = "PSK", .rx = "B"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("EA"), .m2 = QStringLiteral("M")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none, .m2 = QStringLiteral("B")}},
                    .qsoPoints = 3,
                    .multipliers = 3}},
        {.name = "160 m is refused, scores nothing and has no candidates",
         .settings = eaSettings("230"),
         .steps = {{.road = Road::Type, .q = {.call = "EA1ABC", .band = "160m", .mode = "RTTY"}},
                   {.q = {.call = "EA1ABC", .band = "160m", .mode = "RTTY", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "an unlisted province is still credited once saved",
         .settings = eaSettings("230"),
         .steps = {{.q = {.call = "EA1ABC", .mode = "RTTY", .rx = "m"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("m")}}}},
        {.name = "a US station credits entity and area; another area shows and credits only the area; 40 m again",
         .settings = eaSettings("230"),
         .steps = {{.q = {.call = "K4ABC", .mode = "RTTY", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "K6ABC", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "K6ABC", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.q = {.call = "K6ABC", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K"), .m3 = QStringLiteral("K4")},
                             {.row = 1, .m1 = none, .m3 = QStringLiteral("K6")},
                             {.row = 2, .m1 = QStringLiteral("K"), .m3 = QStringLiteral("K6")}},
                    .banners = {{.step = 1, .text = QStringLiteral("*** New call area K6 ***")}},
                    .multipliers = 5}},
    };
}

} // namespace

TEST_F(EaRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(eaFactory(), eaCases());
    // The comparison works both ways: a case label the module does not declare fails, and so does
    // a declared label that no case covers. A new label therefore needs its case in the same
    // change.
    EXPECT_EQ(caseLabels(eaCases()), digitalDeclaredLabels<Contest_EA_RTTY_PSK63>());
}

TEST_F(EaRttyModule, ExchangeProvinceCheckAndHint)
{
    {
        // Own entity 29 counts as a Spanish side just as 281 does in the cases, so the configured
        // "M" is sent. The inner block ends this harness before the next one is built.
        ModuleHarness spain(eaFactory(), eaSettings("29"));
        EXPECT_EQ(spain.module().nextNumberToSendFor(spain.record({})), QStringLiteral("M"));
    }
    ModuleHarness h(eaFactory(), eaSettings("230"));
    Contests &m = h.module();
    // The same ExchangeToSend is ignored for entity 230, which sends a three-digit number starting
    // at 001.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    struct Row {
        const char *call;
        const char *rx;
        bool valid;
    };
    // The code must match as a whole and in capitals, so "m" and "M1" fail. A call outside Spain
    // passes with any text. This check does not decide the credit: the cases above show "m" still
    // credited once saved.
    const Row rows[] = {{"EA1ABC", "M", true}, {"EA1ABC", "m", false}, {"EA1ABC", "M1", false},
                        {"EA1ABC", "HQ", true}, {"G3ABC", "whatever", true}};
    for (const Row &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .mode = "RTTY", .rx = r.rx});
        EXPECT_EQ(m.m2IsValidForQso(q), r.valid) << r.call << ' ' << r.rx;
    }
    // The hint after the exchange: a province not yet held on the band, once.
    C_QsoClass first = h.record({.call = "EA1ABC", .mode = "RTTY", .rx = "M"});
    // The candidates are worked out for each QSO just before its hint is asked for, so the hint is
    // tested against the log as it stands at that moment.
    m.makePossMultiInfos(first);
    EXPECT_EQ(m.checkAfterNumRx(first)->text, QStringLiteral("*** Needed Province ***"));
    h.save(first);
    // The saved QSO was recorded without a sent number, and the next number is still expected to
    // be 001.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    // Another call in another call area, but the same province on the same band: M is already held
    // there by EA1ABC, so no hint comes.
    C_QsoClass second = h.record({.call = "EA2XYZ", .time = "10:01", .mode = "RTTY", .rx = "M"});
    m.makePossMultiInfos(second);
    EXPECT_EQ(m.checkAfterNumRx(second), std::nullopt);
    // "M" from a station outside Spain is no province, so it brings no hint either.
    C_QsoClass dx = h.record({.call = "G3ABC", .mode = "RTTY", .rx = "M"});
    m.makePossMultiInfos(dx);
    EXPECT_EQ(m.checkAfterNumRx(dx), std::nullopt);
    // EA2XYZ was never saved, so there is nothing to suggest, although the record itself already
    // holds an exchange.
    EXPECT_EQ(m.getSuggestedRxNumber(second), std::nullopt);
    // The suggestion crosses bands: EA1ABC was logged on 20 m, and its "M" is offered again on 40
    // m.
    C_QsoClass again = h.record({.call = "EA1ABC", .band = "40m", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(again), QStringLiteral("M"));
    // No help text shipped with the program here: "Error".
    EXPECT_TRUE(m.supportsShowAllMulti_1());
    EXPECT_EQ(m.help_AllMultis_1(), QStringLiteral("Error"));
    EXPECT_EQ(Contest_EA_RTTY_PSK63::provinceCodes().size(), 53);
}

TEST_F(EaRttyModule, TheContestNamePicksTheIdentifiers)
{
    struct Row {
        const char *contest;
        const char *adif;
        const char *mode;
    };
    // The first name gives the RTTY identifiers; the other two rows both end at the PSK63 ones.
    const Row rows[] = {{"URE EA RTTY Contest", "EA-RTTY", "RTTY"}, {"URE EA PSK63 Contest", "EA-PSK63", "DIGI"},
                        {"", "EA-PSK63", "DIGI"}};
    for (const Row &r : rows) {
        ModuleHarness h(eaFactory(), eaSettings("230", r.contest));
        Contests &m = h.module();
        // The mode passed in is RTTY for every row, yet the PSK63 rows answer EA-PSK63: the
        // contest name decides, not the mode.
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("RTTY")), QLatin1String(r.adif)) << r.contest;
        EXPECT_EQ(m.cab_Contest(), QStringList{QLatin1String(r.adif)}) << r.contest;
        EXPECT_EQ(m.cab_Category_Mode(), QStringList{QLatin1String(r.mode)}) << r.contest;
        // Both contests share this name and the table name below, so neither can be used to tell
        // them apart.
        EXPECT_EQ(m.contestName(), QStringLiteral("EA_RTTY"));
        EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_EA_RTTY"));
    }
}

TEST_F(EaRttyModule, StatisticsAndCabrillo)
{
    ModuleHarness h(eaFactory(), eaSettings("230"));
    // The statistics calls are made on the concrete class. ASSERT ends the test on a failed cast,
    // before the pointer is used.
    auto *m = dynamic_cast<Contest_EA_RTTY_PSK63 *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "K4ABC", .mode = "RTTY", .rx = "001", .tx = "001"}));
    h.save(h.record({.call = "K4XYZ", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "002", .tx = "002"}));
    // The same call on the same band a minute later: a dupe, there to fill the dupe column.
    h.save(h.record({.call = "K4XYZ", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "002", .tx = "003"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The update may still be running when it returns, so the snapshot is read only after this
    // wait.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 8);
    // After the label come entities, provinces, call areas, dupes and QSOs. On 40 m K4XYZ gives
    // one entity and one area, and the two QSOs include the dupe.
    EXPECT_EQ(t->at(1), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(0), qint64(1), qint64(1), qint64(2)}));
    // "Total:" counts a value once over all bands, so K and K4 give 1 each, while "Sum:" adds up
    // the bands and gives 2 each, with 1 dupe among 3 QSOs.
    EXPECT_EQ(t->at(6), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(0), qint64(1), "", ""}));
    EXPECT_EQ(t->at(7), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(0), qint64(2), qint64(1), qint64(3)}));
    // The sent "0001234" is cut to six characters, "000123", but the nine characters of
    // "BARCELONA" are written out whole. A change to the column widths must keep this difference.
    C_QsoClass q = h.record({.call = "EA1ABC", .mode = "PSK", .rx = "BARCELONA", .tx = "0001234"});
    q.qrg = 14070;
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14070 PS 2024-03-05 1000 DL1ABC        599 000123 EA1ABC        599 BARCELONA 0\r\n");
}
