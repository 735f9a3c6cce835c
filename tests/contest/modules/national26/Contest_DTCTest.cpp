// Deutscher Telegraphie-Contest: CW on 80 m and 40 m, each station once per
// band in any mode, two points for a listed bonus station, no multipliers,
// the score line of its own, the statistics in every view mode and the
// Cabrillo line with the transmitter at column 91. Values are worked out by
// hand from the contest's rules; each case names what it checks.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_DTC.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Google Test builds a new fixture object for each test and calls SetUp before its body, so the
// process time zone is set the same way whichever test runs first or alone. The Cabrillo line
// expected further down holds a literal date and time, which must not vary with the machine's
// zone.
class DtcModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// ADIF entity 230 is Germany. The exchange B01 is also what nextNumberToSendFor must hand back in
// the banner test, so a change here has to be made there too.
const std::vector<std::pair<QString, QString>> kDtcFromGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                               {QStringLiteral("ExchangeToSend"), QStringLiteral("B01")}};

// A synthetic bonus list: the real one names the sponsor's club stations.
ModuleFactory dtcFactory(bool withList = true)
{
    if (!withList)
        return factoryWith<Contest_DTC>();
    // The bytes mix a CRLF, outer blanks and an empty line, so the scoring cases lean on the
    // parser as well: DF0CW is worth 2 only once the blanks around it are gone.
    return factoryWith<Contest_DTC>({{QStringLiteral("DTC_Bonus_Calls.txt"), QByteArray("DA0DTC\r\n  DF0CW \n\n")}});
}

// Row numbers in the expectations are positions in the log after the last step. In the deletion
// case row 0 is therefore the former second QSO, which goes from a dupe with 0 points to a counted
// one with 2.
std::vector<ModuleCase> dtcCases()
{
    // The totals add up as 0 + 0 + 1 = 1 for the three DL1ABC QSOs and 2 + 2 + 1 = 5 for the bonus
    // stations, where DA0DTC/P is compared as a whole call and so misses the list. The multiplier
    // figure is 1, not 0, although the contest has none.
    return {
        {.name = "SSB first on 80 m scores nothing yet makes the later CW QSO a dupe; 40 m counts again",
         .settings = kDtcFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .mode = "SSB", .rx = "B01"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .rx = "B01"}},
                   {.q = {.call = "DL1ABC", .band = "40m", .time = "10:02", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}},
                    .qsoPoints = 1,
                    .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "a listed bonus station scores 2, the same call signing /P only 1",
         .settings = kDtcFromGermany,
         .steps = {{.q = {.call = "DA0DTC", .band = "80m", .rx = "B01"}},
                   {.q = {.call = "DF0CW", .band = "80m", .time = "10:01", .rx = "C01"}},
                   {.q = {.call = "DA0DTC/P", .band = "80m", .time = "10:02", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 1}}, .qsoPoints = 5}},
        {.name = "CW on 20 m and RTTY on 40 m: stored with 0 points, no dupes",
         .settings = kDtcFromGermany,
         .steps = {{.q = {.call = "G4ABC", .band = "20m"}},
                   {.q = {.call = "G4ABC", .band = "40m", .time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = false}},
                    .qsoPoints = 0}},
        {.name = "a repeat in CW is a dupe with 0 points on every road, the recount included",
         .settings = kDtcFromGermany,
         .steps = {{.q = {.call = "DA0DTC", .band = "40m", .rx = "B01"}},
                   {.q = {.call = "DA0DTC", .band = "40m", .time = "10:01", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 2},
         .decision = "consistent-rerating"},
        {.name = "deleting the first QSO lets the repeat count, rated afresh",
         .settings = kDtcFromGermany,
         .steps = {{.q = {.call = "DA0DTC", .band = "40m", .rx = "B01"}},
                   {.q = {.call = "DA0DTC", .band = "40m", .time = "10:01", .rx = "B01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}}, .qsoPoints = 2}},
    };
}

} // namespace

// The runner is handed a factory instead of a finished module, because the settings differ from
// case to case and belong to the case.
TEST_F(DtcModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(dtcFactory(), dtcCases());
}

// Calls the static parser directly, without a harness. A missing file and an empty one both end as
// an empty list, so what follows needs no special path for either.
TEST_F(DtcModule, TheBonusListIsReadLineByLine)
{
    // The optional separates a file that isn't there (nullopt) from one with zero bytes.
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes;
        QStringList calls;
    };
    // The third row splits at the line feeds into DA0DTC with a CR, a lone CR, DF0CW in blanks and
    // DA0DTC again. Trimming, then dropping empties and the repeat, leaves two calls in the order
    // of their first appearance.
    const Case cases[] = {
        {"missing file", std::nullopt, {}},
        {"empty file", QByteArray(), {}},
        {"CRLF, blanks, empty lines and a repeat", QByteArray("DA0DTC\r\n\r\n  DF0CW \nDA0DTC\n"), {"DA0DTC", "DF0CW"}},
        {"no line feed at the end", QByteArray("DA0DTC"), {"DA0DTC"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Contest_DTC::bonusCallsFrom(c.bytes), c.calls) << c.name;
}

// DA0DTC earns 2 points with the list loaded, so the 1 here shows that a module without the file
// still rates CW QSOs and merely loses the bonus.
TEST_F(DtcModule, WithoutTheListEveryCwQsoScoresOne)
{
    ModuleHarness h(dtcFactory(false), kDtcFromGermany);
    h.save(h.record({.call = "DA0DTC", .band = "80m", .rx = "B01"}));
    EXPECT_EQ(h.rows().at(0).points1, 1);
}

// The order of the steps matters: saving the first QSO turns the next check of the same call into
// a dupe and is also the source of the exchange suggested at the end.
TEST_F(DtcModule, BannersRequiredExchangeAndSuggestion)
{
    ModuleHarness h(dtcFactory(), kDtcFromGermany);
    Contests &m = h.module();
    // 20 m earns no points in this contest, yet the station is announced as needed; the banner
    // does not take the band into account.
    C_QsoClass first = h.record({.call = "DL1ABC", .band = "20m", .rx = "B01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(first), Banner{});
    EXPECT_EQ(m.checkForCallsign(first), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    h.save(first);
    // The dupe banner on any band, the mode not looked at.
    C_QsoClass again = h.record({.call = "DL1ABC", .band = "20m", .time = "10:01", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE ***"), Colour::Red}));
    EXPECT_EQ(m.checkForDxccWhileTyping(again), Banner{});
    // nullopt and Banner{} are different answers: here the module gives no reply at all, while the
    // check during typing returns a banner that is empty.
    EXPECT_EQ(m.checkAfterNumRx(again), std::nullopt);
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);

    // Whether a received exchange is required depends on the other station's entity: a German call
    // must give one, G4ABC may be logged without.
    EXPECT_TRUE(m.numRxRequired(h.record({.call = "DL1ABC"})));
    EXPECT_FALSE(m.numRxRequired(h.record({.call = "G4ABC"})));
    EXPECT_FALSE(m.capabilities().numTxRequired);
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("B01"));
    // The exchange was saved on 20 m and is offered on 40 m, so the lookup goes by call across
    // bands. DL9ZZ isn't in the log and gets nullopt, not an empty string.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1ABC", .band = "40m"})), QStringLiteral("B01"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL9ZZ", .band = "40m"})), std::nullopt);
}

TEST_F(DtcModule, FrequencySegmentsInAnyMode)
{
    ModuleHarness h(dtcFactory(), kDtcFromGermany);
    // The flag is true outside the contest segments, and both edges belong to the segment: 3510
    // and 3560 pass, 3509.9 and 3560.1 do not. 14025 is outside because its band has no segment.
    const std::pair<double, bool> cases[] = {{3509.9, true}, {3510, false}, {3560, false}, {3560.1, true},
                                             {7010, false},  {7040, false}, {7040.1, true}, {14025, true}};
    for (const auto &[kHz, outside] : cases)
        for (const char *mode : {"CW", "SSB", "RTTY"})
            EXPECT_EQ(h.module().frequencyOutOfContest(kHz, QString::fromLatin1(mode)), outside) << kHz << " " << mode;
}

TEST_F(DtcModule, ScoreLinesStatisticsInEveryViewModeAndNames)
{
    // Declared before the harness that posts to it, so it is destroyed after the harness and the
    // poster never points at a dead object.
    PostRecorder recorder;
    ModuleHarness h(dtcFactory(), kDtcFromGermany, {}, recorder.poster());
    Contests &m = h.module();
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("0 total QSO points "), QString()}));
    EXPECT_EQ(m.contestName(), QStringLiteral("Deutscher Telegraphie-Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_CWT_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("DTC"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("DCT")});
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "80M", "40M"}));
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));
    EXPECT_FALSE(m.capabilities().supportsMulti[0]);
    EXPECT_FALSE(m.capabilities().supportsMulti[1]);
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), std::nullopt);

    h.save(h.record({.call = "DA0DTC", .band = "80m", .rx = "B01"}));
    h.save(h.record({.call = "DA0DTC", .band = "80m", .time = "10:01", .rx = "B01"}));
    h.save(h.record({.call = "G4ABC", .band = "80m", .time = "10:02"}));
    h.save(h.record({.call = "G4ABC", .band = "40m", .time = "10:03"}));
    h.save(h.record({.call = "G4ABC", .band = "20m", .time = "10:04"}));
    // The five QSOs give 2 + 0 + 1 + 1 + 0 = 4: bonus station, its dupe, G4ABC on 80 m and on 40
    // m, and 20 m without points.
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("4 total QSO points "), QString()}));
    EXPECT_EQ(m.getMultipliers(), 1);

    const PostedFigures f = countEverything(h, recorder);
    // ASSERT, not EXPECT: the next lines dereference the optional and index into the list, so the
    // test must stop here if nothing was posted.
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 4);
    // Read as counted QSOs, points, dupes and total: 80 m has 2 counted QSOs with 2 + 1 points,
    // one dupe and 3 in all. The sum row ends at 4 although five QSOs were saved, since the one on
    // 20 m is left out.
    EXPECT_EQ(f.statistics->at(0), QVariantList({"80m:", qint64(2), qint64(3), qint64(1), qint64(3)}));
    EXPECT_EQ(f.statistics->at(1), QVariantList({"40m:", qint64(1), qint64(1), qint64(0), qint64(1)}));
    EXPECT_EQ(f.statistics->at(3), QVariantList({"Sum:", qint64(3), qint64(4), qint64(1), qint64(4)}));
    // The same five columns in every view mode (the high ones included).
    for (int viewMode : {0, 4, 5, 6}) {
        const QList<TableColumn> cols = m.getTableColumnsForStats(viewMode);
        ASSERT_EQ(cols.size(), 5) << viewMode;
        EXPECT_EQ(cols[0].title, QStringLiteral("Band"));
        EXPECT_DOUBLE_EQ(cols[0].width, 70);
        EXPECT_EQ(cols[4].title, QStringLiteral("Total"));
        EXPECT_DOUBLE_EQ(cols[4].width, 57);
    }
}

TEST_F(DtcModule, CabrilloPutsTheTransmitterAtColumnNinetyOne)
{
    ModuleHarness h(dtcFactory(), kDtcFromGermany);
    C_QsoClass q = h.record({.call = "DL1ABC", .band = "80m", .rx = "B01", .tx = "C01"});
    // This QSO is never saved, so the steps that prepare its sent and received exchange are called
    // by hand before the line is made.
    h.module().makeNumTxInfos(q);
    h.module().makePossMultiInfos(q);
    q.qrg = 3525.0;
    q.rstTx = QStringLiteral("599");
    // Four characters on purpose of the width check: the expected line shows 599, so a longer
    // report is cut to three and cannot push the later columns to the right.
    q.rstRx = QStringLiteral("5999");
    const QString line = h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL0DTC"));
    EXPECT_EQ(line.toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 DL0DTC        599 C01         DL1ABC        599 B01         0\r\n");
    // indexOf counts from 0 and finds the blank before the digit. One step leads to the digit and
    // one more to counting from 1: index 89 becomes column 91.
    EXPECT_EQ(line.indexOf(QLatin1String(" 0\r\n")) + 2, 91);
    // Above 30 MHz the band's text stands for the frequency.
    C_QsoClass twoMetre = q;
    twoMetre.band = QStringLiteral("2m");
    // In kHz this would need six places, one more than the five the frequency field takes up in
    // the line.
    twoMetre.qrg = 144050.0;
    EXPECT_TRUE(h.module().makeCabrilloFromQsos({twoMetre}, QStringLiteral("DL0DTC")).startsWith(QLatin1String("QSO:   144 CW ")));
}

TEST_F(DtcModule, TheProgramsRegistryBuildsIt)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("Deutscher Telegraphie-Contest"));
    ASSERT_NE(row, nullptr);
    // The harness only lends its context here; the module under test is the one the registry
    // creates from the row.
    ModuleHarness h(dtcFactory(), kDtcFromGermany);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
