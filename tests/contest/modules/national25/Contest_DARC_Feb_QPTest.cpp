// DARC Februar QSO Party: the received number as the points (with its
// special texts), each station once per band and mode class, prefixes of
// the whole log added to the points, the banners, the suggestion from the
// newest QSO and the Cabrillo line with band texts above 30 MHz. Values are
// worked out by hand from the contest's rules; each case names what it
// checks.
#include <gtest/gtest.h>

#include <string>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_DARC_Feb_QP.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// QSO times decide which of two QSOs is the dupe and appear in the Cabrillo lines, so the
// process-wide time zone is set the same way before each test.
class FebQpModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A German station that sends the DOK B01. The exchange goes out alone, without a serial in front
// of it.
const std::vector<std::pair<QString, QString>> kFebQpSettings{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                              {QStringLiteral("ExchangeToSend"), QStringLiteral("B01")}};

// The cases share the settings above. Row numbers refer to the log after the last step, so a row
// behind a deleted one has moved up by one.
std::vector<ModuleCase> febQpCases()
{
    // Marks a QSO that yields no prefix, as on the bands outside the contest. A dupe, in contrast,
    // still has its prefix.
    const QString none;
    // Worked sums: the first case gives 25 + 100 + 100 + 20 + 0 = 245 points, and its five
    // prefixes include DL4 from the QSO worth 0. A negative number lowers the sum: -50 + 9999 =
    // 9949. In the mode case CW, SSB and RTTY score 10 each while FM and PSK fall into classes
    // already worked, so 30 points, and DL1 counts once for the whole log. In the last case the
    // deleted QSO makes the dupe of DK2ABC valid: 5 + 5 + 5 = 15 points with the prefixes DL1 and
    // DK2.
    return {
        {.name = "the received number is the points; \"00\" and DN calls 100, \"XX\" 20",
         .settings = kFebQpSettings,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "25"}},
                   {.q = {.call = "DL2ABC", .band = "80m", .time = "10:01", .rx = "00"}},
                   {.q = {.call = "DN1ABC", .band = "80m", .time = "10:02", .rx = "25"}},
                   {.q = {.call = "DL3ABC", .band = "80m", .time = "10:03", .rx = "XX"}},
                   {.q = {.call = "DL4ABC", .band = "80m", .time = "10:04", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 25, .pm1 = QStringLiteral("DL1")},
                             {.row = 1, .p1 = 100},
                             {.row = 2, .p1 = 100},
                             {.row = 3, .p1 = 20},
                             {.row = 4, .p1 = 0}},
                    .qsoPoints = 245,
                    .multipliers = 5}},
        {.name = "a sign and any size are taken as points",
         .settings = kFebQpSettings,
         .steps = {{.q = {.call = "DL1ABC", .band = "40m", .rx = "-50"}},
                   {.q = {.call = "DL2ABC", .band = "40m", .time = "10:01", .rx = "9999"}}},
         .expect = {.rows = {{.row = 0, .p1 = -50}, {.row = 1, .p1 = 9999}}, .qsoPoints = 9949},
         .decision = "pinned-oddities"},
        {.name = "mode classes: CW and SSB count twice, FM after SSB and PSK after RTTY are dupes",
         .settings = kFebQpSettings,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "10"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "10"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:02", .mode = "FM", .rx = "10"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:03", .mode = "RTTY", .rx = "10"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:04", .mode = "PSK", .rx = "10"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false},
                             {.row = 1, .p1 = 10, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true, .pm1 = QStringLiteral("DL1")},
                             {.row = 3, .p1 = 10, .dupe = false},
                             {.row = 4, .p1 = 0, .dupe = true}},
                    .qsoPoints = 30,
                    .multipliers = 1}},
        {.name = "an FM QSO after an SSB one stays a dupe after a bulk import",
         .settings = kFebQpSettings,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1ABC", .band = "20m", .mode = "SSB", .rx = "10"},
                             {.call = "DL1ABC", .band = "20m", .time = "10:01", .mode = "FM", .rx = "10"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 10},
         .decision = "live-key-recount"},
        {.name = "160 m and 6 m: 0 points, no prefix and never a dupe",
         .settings = kFebQpSettings,
         .steps = {{.q = {.call = "DL1ABC", .band = "160m", .rx = "10"}},
                   {.q = {.call = "DL1ABC", .band = "160m", .time = "10:01", .rx = "10"}},
                   {.q = {.call = "DL2ABC", .band = "6m", .time = "10:02", .rx = "10"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 2, .p1 = 0, .dupe = false, .pm1 = none}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "one prefix on two bands counts once; a dupe's prefix counts too",
         .settings = kFebQpSettings,
         .steps = {{.q = {.call = "DL1ABC", .band = "2m", .rx = "5"}},
                   {.q = {.call = "DL1XYZ", .band = "70cm", .time = "10:01", .rx = "5"}},
                   {.q = {.call = "DK2ABC", .band = "70cm", .time = "10:02", .rx = "5"}},
                   {.q = {.call = "DK2ABC", .band = "70cm", .time = "10:03", .rx = "5"}},
                   {.road = Road::Delete, .row = 2}},
         .expect = {.rows = {{.row = 2, .p1 = 5, .dupe = false, .pm1 = QStringLiteral("DK2")}},
                    .qsoPoints = 15,
                    .multipliers = 2}},
    };
}

} // namespace

TEST_F(FebQpModule, CasesHoldOnEveryRoad)
{
    // A factory is passed because the module has to be built with the settings each case carries.
    runOnEveryRoad(factoryWith<Contest_DARC_Feb_QP>(), febQpCases());
}

// The points depend on the call and the received text alone, so the function is static and is
// tested without a harness or a log.
TEST_F(FebQpModule, PointsOfTheReceivedText)
{
    // The DN call is decided first: it gives 100 whatever was received, even for XX or an empty
    // text. The special texts must match exactly, so "00" is 100 but "0" is 0, and "XX" is 20 but
    // "xx" is 0. Otherwise the leading number counts: a blank or sign before it is accepted,
    // reading stops at the first other character ("12abc" gives 12), and a text that does not
    // start with a number gives 0.
    const std::tuple<const char *, const char *, qint64> cases[] = {
        {"DL1ABC", "25", 25},   {"DL1ABC", "00", 100}, {"DL1ABC", "0", 0},     {"DL1ABC", "XX", 20},
        {"DL1ABC", "xx", 0},    {"DN1ABC", "XX", 100}, {"DN1ABC", "", 100},    {"DL1ABC", " 12", 12},
        {"DL1ABC", "+7", 7},    {"DL1ABC", "-50", -50}, {"DL1ABC", "12abc", 12}, {"DL1ABC", "B01", 0},
        {"DL1ABC", "", 0},      {"DL1ABC", "9999", 9999}};
    for (const auto &[call, received, points] : cases)
        EXPECT_EQ(Contest_DARC_Feb_QP::pointsOf(QString::fromLatin1(call), QString::fromLatin1(received)), points)
            << call << " '" << received << "'";
}

// The score is a sum and not a product, which is tested on an empty log and on a log with many
// prefixes.
TEST_F(FebQpModule, PointsPlusPrefixesMakeTheScore)
{
    ModuleHarness h(factoryWith<Contest_DARC_Feb_QP>(), kFebQpSettings);
    Contests &m = h.module();
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("0 QSO points + 0 Prefixes"), QStringLiteral("= 0 total points")}));
    // Forty calls of forty prefixes, three points each.
    int minute = 0;
    // Four letter pairs with ten digits each make forty different prefixes from DA0 to DD9, so no
    // QSO is a dupe and each brings a new prefix.
    for (const char *letters : {"DA", "DB", "DC", "DD"})
        for (int digit = 0; digit < 10; ++digit) {
            // Kept in named strings so that the pointers taken from them with c_str() stay valid
            // until the record is built.
            const std::string call = std::string(letters) + std::to_string(digit) + "AA";
            // Pads the minute to two digits: the counter runs from 0 to 39, giving 10:00 to 10:39,
            // so each QSO has its own time.
            const std::string time = "10:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute);
            ++minute;
            h.save(h.record({.call = call.c_str(), .band = "40m", .time = time.c_str(), .rx = "3"}));
        }
    // Forty QSOs at 3 points make 120, and the 40 prefixes are added: 120 + 40 = 160.
    EXPECT_EQ(m.getQsoPoints(), 120);
    EXPECT_EQ(m.getMultipliers(), 40);
    EXPECT_EQ(m.getClaimedScore(), 160);
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("120 QSO points + 40 Prefixes"), QStringLiteral("= 160 total points")}));
}

// Queries come before and after the saves on purpose, because the answers for the same call change
// once it is in the log.
TEST_F(FebQpModule, BannersSuggestionAndNames)
{
    ModuleHarness h(factoryWith<Contest_DARC_Feb_QP>(), kFebQpSettings);
    Contests &m = h.module();
    // 160 m is no contest band, so both the check while typing and the one for the whole call
    // refuse it.
    C_QsoClass off = h.record({.call = "DL1ABC", .band = "160m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(off), BannerReply(Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass on = h.record({.call = "DL1ABC", .band = "80m", .rx = "10"});
    // Prefixes are not announced: the banner stays empty although DL1 is new at this point. After
    // the number there is a reply, but an empty one.
    EXPECT_EQ(m.checkForDxccWhileTyping(on), Banner{});
    EXPECT_EQ(m.checkAfterNumRx(on), BannerReply(Banner{}));
    EXPECT_EQ(m.checkForCallsign(on), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    // No QSO with this station exists yet, so there is nothing to suggest.
    EXPECT_EQ(m.getSuggestedRxNumber(on), std::nullopt);
    h.save(on);
    // Later than the 80 m QSO and on another band, so that the suggestion below can tell "newest"
    // from "same band".
    h.save(h.record({.call = "DL1ABC", .band = "40m", .time = "10:01", .rx = "12"}));
    // An SSB record: the station has been worked on 80 m in CW, but SSB is another mode class, so
    // it is still needed.
    C_QsoClass fm = h.record({.call = "DL1ABC", .band = "80m", .time = "10:02", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(fm), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass cw = h.record({.call = "DL1ABC", .band = "80m", .time = "10:02"});
    EXPECT_EQ(m.checkForCallsign(cw), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // The entry is for 80 m, where 10 was received, yet 12 is suggested: the newest QSO with the
    // station wins over the one on the same band.
    EXPECT_EQ(m.getSuggestedRxNumber(cw), QStringLiteral("12"));

    EXPECT_EQ(m.contestName(), QStringLiteral("DARC Februar QSO Party"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("Februar-QSO-Party"));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m.cab_Category().size(), 4);
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("DOK"));
    // Prefixes have no multiplier table here, so the help text and the column list are both empty.
    EXPECT_EQ(m.help_AllMultis_1(), QString());
    EXPECT_TRUE(m.getTableColumnsForMulti1(300).isEmpty());
    // 1000 kHz lies in none of the contest bands and is still not reported, as there are no
    // frequency windows.
    EXPECT_FALSE(m.frequencyOutOfContest(1000, QStringLiteral("CW")));
    // Two QSOs are in the log by now, and the text to send is still the plain exchange, with no
    // serial.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("B01"));
}

TEST_F(FebQpModule, StatisticsByModeClass)
{
    // The recorder must outlive the module that posts to it, so it is declared before the harness.
    PostRecorder recorder;
    ModuleHarness h(factoryWith<Contest_DARC_Feb_QP>(), kFebQpSettings, {}, recorder.poster());
    // Five QSOs on 2 m: CW, FM as the phone QSO, SSB as a dupe of it since both share a class, PSK
    // as the digital one, and FT8. One CW, one phone, one digital and one dupe make the total of
    // 4, so the dupe is included in it.
    h.save(h.record({.call = "DL1ABC", .band = "2m", .rx = "1"}));
    h.save(h.record({.call = "DL1ABC", .band = "2m", .time = "10:01", .mode = "FM", .rx = "1"}));
    h.save(h.record({.call = "DL1ABC", .band = "2m", .time = "10:02", .mode = "SSB", .rx = "1"}));
    h.save(h.record({.call = "DL2ABC", .band = "2m", .time = "10:03", .mode = "PSK", .rx = "1"}));
    h.save(h.record({.call = "DL3ABC", .band = "2m", .time = "10:04", .mode = "FT8", .rx = "1"}));
    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 9);
    // FT8 is counted in none of the classes, so not in the total either.
    EXPECT_EQ(f.statistics->at(5), QVariantList({"2m:", qint64(1), qint64(1), qint64(1), qint64(1), qint64(4)}));
    // The other bands are empty, so the sum row repeats the figures of 2 m.
    EXPECT_EQ(f.statistics->at(8), QVariantList({"Sum:", qint64(1), qint64(1), qint64(1), qint64(1), qint64(4)}));
    const QList<TableColumn> cols = h.module().getTableColumnsForStats(0);
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[2].title, QStringLiteral("Digital"));
    EXPECT_DOUBLE_EQ(cols[0].width, 64);
}

// The exchanges are written as entered: unlike a serial with a DOK, they need no splitting before
// the line is made.
TEST_F(FebQpModule, CabrilloWritesBandTextsAboveThirtyMegahertz)
{
    ModuleHarness h(factoryWith<Contest_DARC_Feb_QP>(), kFebQpSettings);
    // A band and frequency in kHz with the complete line expected, line end included.
    struct Case {
        const char *band;
        double qrg;
        const char *line;
    };
    // Above 30 MHz the frequency column shows the band's number: 144300 becomes 144, 432100
    // becomes 432 and 50100 becomes 50. Below that it stays in whole kHz, so 3550.4 becomes 3550.
    const Case cases[] = {
        {"2m", 144300.0, "QSO:   144 CW 2024-03-05 1000 DL0FEB        599 B01    DL1ABC        599 25\r\n"},
        {"70cm", 432100.0, "QSO:   432 CW 2024-03-05 1000 DL0FEB        599 B01    DL1ABC        599 25\r\n"},
        {"6m", 50100.0, "QSO:    50 CW 2024-03-05 1000 DL0FEB        599 B01    DL1ABC        599 25\r\n"},
        {"80m", 3550.4, "QSO:  3550 CW 2024-03-05 1000 DL0FEB        599 B01    DL1ABC        599 25\r\n"},
    };
    // The lines differ in the frequency column alone; call, reports and exchanges are the same in
    // each round.
    for (const Case &c : cases) {
        C_QsoClass q = h.record({.call = "DL1ABC", .band = c.band, .rx = "25", .tx = "B01"});
        q.qrg = c.qrg;
        q.rstTx = QStringLiteral("599");
        q.rstRx = QStringLiteral("599");
        EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL0FEB")).toStdString(), c.line) << c.band;
    }
    // The sent exchange keeps one blank before the call, however long.
    C_QsoClass longSent = h.record({.call = "DL1ABC", .band = "80m", .rx = "25", .tx = "B01 LONG"});
    // "B01" takes 7 places with its blanks and the call 14. "B01 LONG" and one blank take 9, so
    // the call's padding shrinks to 12 places: 21 in both cases, and the received report keeps its
    // column.
    longSent.qrg = 3550.0;
    longSent.rstTx = QStringLiteral("599");
    longSent.rstRx = QStringLiteral("599");
    EXPECT_EQ(h.module().makeCabrilloFromQsos({longSent}, QStringLiteral("DL0FEB")).toStdString(),
              "QSO:  3550 CW 2024-03-05 1000 DL0FEB        599 B01 LONG DL1ABC      599 25\r\n");
}

TEST_F(FebQpModule, TheProgramsRegistryBuildsIt)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("DARC Februar QSO Party"));
    // A missing name yields a null row, which must end the test before the row is used.
    ASSERT_NE(row, nullptr);
    // Only the harness's context is needed; the registry builds a module of its own from it.
    ModuleHarness h(factoryWith<Contest_DARC_Feb_QP>(), kFebQpSettings);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
