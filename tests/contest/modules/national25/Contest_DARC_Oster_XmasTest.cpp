// DARC XMAS and Oster Contest (one module for both names): 80 m and 40 m,
// each station once per band and mode, prefixes and German DOKs once per
// band and mode, the names each log exports under, the prefs row it writes
// for the logbook's import, the statistics that add prefixes and DOKs and
// the Cabrillo line without a transmitter. Values are worked out by hand
// from the contest's rules; each case names what it checks.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_DARC_Oster_Xmas.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// As in the Hessen VHF tests, the zone is fixed before a harness exists, since the cases and the
// Cabrillo line work with clock times.
class OsterXmasModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

using OsterSettings = std::vector<std::pair<QString, QString>>;

// The log's name selects the contest id, and the entity number selects the side: 230 is Germany in
// the ADIF list, 223 is England. The exchange stays B01 for both sides, so a test can show that a
// station outside Germany sends a serial number in spite of that setting.
OsterSettings osterSettings(const char *name, const char *myAdif)
{
    return {{QStringLiteral("ContestName"), QString::fromUtf8(name)},
            {QStringLiteral("MyDxccAdif"), QString::fromLatin1(myAdif)},
            {QStringLiteral("ExchangeToSend"), QStringLiteral("B01")}};
}

const OsterSettings kOsterFromGermany = osterSettings("DARC Oster Contest", "230");

// Fields left out of a QSO take the harness's defaults: CW, 10:00 and 20 m. The 20 m case
// therefore names no band, and a case meant to score has to name one.
std::vector<ModuleCase> osterCases()
{
    // For m1, the prefix, and m2, the DOK, this null string demands that the row holds no credit.
    const QString none;
    // In the first case DL1 and B01 count on CW and again on SSB, which makes 4 multipliers.
    // DL1XYZ adds a point but no credit, as its prefix is held and NM is no DOK. In the last case
    // DL3ABC has no DOK credit at first, because DL1ABC holds B01 on 40 m SSB. Once that row is
    // deleted the credit moves to DL3ABC, now row 1, while DL2ABC keeps its own on CW: two
    // prefixes and two DOKs, again 4.
    return {
        {.name = "one prefix on 80 m CW and SSB: two credits; a second station with it on 80 m CW: none",
         .settings = kOsterFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "B01"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "B01"}},
                   {.q = {.call = "DL1XYZ", .band = "80m", .time = "10:02", .rx = "NM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = QStringLiteral("DL1"), .m2 = QStringLiteral("B01")},
                             {.row = 1, .p1 = 1, .dupe = false, .m1 = QStringLiteral("DL1"), .m2 = QStringLiteral("B01")},
                             {.row = 2, .p1 = 1, .m1 = none, .m2 = none}},
                    .qsoPoints = 3,
                    .multipliers = 4}},
        {.name = "the same station twice on 80 m CW: a dupe with 0 points",
         .settings = kOsterFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "B01"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .rx = "B01"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 1}},
        {.name = "\"NM\" from Germany and a DOK-like text from abroad: a point and a prefix, no DOK",
         .settings = osterSettings("DARC XMAS Contest", "223"),
         .steps = {{.q = {.call = "DL1ABC", .band = "40m", .rx = "NM"}},
                   {.q = {.call = "G4ABC", .band = "40m", .time = "10:01", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL1"), .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("G4"), .m2 = none}},
                    .multipliers = 2}},
        {.name = "RTTY on 40 m: one point and its prefix, kept by every recount",
         .settings = kOsterFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "40m", .mode = "RTTY", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL1"), .m2 = QStringLiteral("B01")}},
                    .multipliers = 2},
         .decision = "live-key-recount"},
        {.name = "20 m: 0 points and no candidates, yet a repeat there is a dupe",
         .settings = kOsterFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .rx = "B01"}}, {.q = {.call = "DL1ABC", .time = "10:01", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .dupe = true}},
                    .multipliers = 0}},
        {.name = "deleting the holder of a DOK passes it on within its band and mode",
         .settings = kOsterFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "40m", .mode = "SSB", .rx = "B01"}},
                   {.q = {.call = "DL2ABC", .band = "40m", .time = "10:01", .rx = "B01"}},
                   {.q = {.call = "DL3ABC", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "B01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("B01")}, {.row = 1, .m2 = QStringLiteral("B01")}},
                    .multipliers = 4}},
    };
}

} // namespace

TEST_F(OsterXmasModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(factoryWith<Contest_DARC_Oster_Xmas>(), osterCases());
}

TEST_F(OsterXmasModule, TheLogsNameGivesTheContestIdAndTheEntityTheSide)
{
    struct Case {
        const char *name;
        const char *myAdif;
        const char *contestId;
        const char *sent;
        const char *hint;
    };
    // The id follows the name alone, the sent number and the location hint follow the entity
    // alone. The last row leaves the entity empty, and the module then takes the side outside
    // Germany.
    const Case cases[] = {{"DARC XMAS Contest", "230", "DARC-XMAS", "B01", "DOK or NM"},
                          {"DARC Oster Contest", "230", "DARC-EASTER", "B01", "DOK or NM"},
                          {"DARC Oster Contest", "223", "DARC-EASTER", "001", "DX"},
                          {"DARC XMAS Contest", "", "DARC-XMAS", "001", "DX"}};
    for (const Case &c : cases) {
        // A new harness for each row keeps the logs apart, so the serial number starts at 001 each
        // time.
        ModuleHarness h(factoryWith<Contest_DARC_Oster_Xmas>(), osterSettings(c.name, c.myAdif));
        Contests &m = h.module();
        // The module's own name is the same for both logs; only the ADIF and Cabrillo ids below
        // tell the two contests apart.
        EXPECT_EQ(m.contestName(), QStringLiteral("DARC Oster Contest")) << c.name;
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QString::fromLatin1(c.contestId)) << c.name;
        EXPECT_EQ(m.cab_Contest(), QStringList{QString::fromLatin1(c.contestId)}) << c.name;
        EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QString::fromLatin1(c.sent)) << c.name << " " << c.myAdif;
        EXPECT_EQ(m.cab_Location_Hint(), QString::fromLatin1(c.hint)) << c.name << " " << c.myAdif;
        // The logbook's import reads a German station's DOK from the first field.
        EXPECT_EQ(h.store()->readPrefsForEntry(QStringLiteral("DokIsInField")), QStringLiteral("1"));
    }
}

TEST_F(OsterXmasModule, BannersAndFrequencySegments)
{
    ModuleHarness h(factoryWith<Contest_DARC_Oster_Xmas>(), kOsterFromGermany);
    Contests &m = h.module();
    C_QsoClass rtty = h.record({.call = "DL1ABC", .band = "40m", .mode = "RTTY", .rx = "B01"});
    // The log is still empty, so DL1 would be new, but RTTY gets no banner while typing, although
    // the case list above credits its prefix once the QSO is saved.
    EXPECT_EQ(m.checkForDxccWhileTyping(rtty), Banner{});
    C_QsoClass offBand = h.record({.call = "DL1ABC", .band = "20m", .mode = "RTTY"});
    // The band warning also appears in RTTY, so the band has to be judged before the mode silences
    // the banner.
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass cw = h.record({.call = "DL1ABC", .band = "40m", .rx = "B01"});
    // The prefix is known from the callsign and is announced while typing; the DOK needs the
    // received text and is announced by the separate check afterwards.
    EXPECT_EQ(m.checkForDxccWhileTyping(cw), Banner({QStringLiteral("*** New Prefix ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(cw), BannerReply(Banner{QStringLiteral("*** New DOK ***"), Colour::Green}));
    // Saving is what makes DL1 and B01 held on 40 m CW. Without it the empty banners expected for
    // the second CW station would be announcements.
    h.save(cw);
    // In SSB the prefix and the DOK are new again; in CW they are held.
    C_QsoClass ssb = h.record({.call = "DL1XYZ", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "B01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ssb), Banner({QStringLiteral("*** New Prefix ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(ssb), BannerReply(Banner{QStringLiteral("*** New DOK ***"), Colour::Green}));
    // DL1XYZ is a different call with the same prefix and DOK, so it is neither new nor a dupe and
    // both banners stay empty.
    C_QsoClass cw2 = h.record({.call = "DL1XYZ", .band = "40m", .time = "10:01", .rx = "B01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(cw2), Banner{});
    EXPECT_EQ(m.checkAfterNumRx(cw2), BannerReply(Banner{}));
    C_QsoClass again = h.record({.call = "DL1ABC", .band = "40m", .time = "10:02"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));

    // The last value answers whether the frequency lies outside the contest, so false marks a
    // permitted one. The SSB range is not continuous: 3610 and 3775 are inside, 3680 between them
    // is not. On CW 3560 is still inside and 3565 is outside. The RTTY row expects outside at
    // 3530.
    const std::tuple<double, const char *, bool> segments[] = {
        {3510, "CW", false},  {3560, "CW", false},  {3565, "CW", true},   {7040, "CW", false},  {3610, "SSB", false},
        {3680, "SSB", true},  {3775, "SSB", false}, {7120, "SSB", true},  {7200, "SSB", false}, {3530, "RTTY", true}};
    for (const auto &[kHz, mode, outside] : segments)
        EXPECT_EQ(m.frequencyOutOfContest(kHz, QString::fromLatin1(mode)), outside) << kHz << " " << mode;
}

TEST_F(OsterXmasModule, StatisticsTablesAndCabrillo)
{
    // The recorder is declared before the harness that receives its poster, so it is destroyed
    // after it and outlives anything the harness posts.
    PostRecorder recorder;
    ModuleHarness h(factoryWith<Contest_DARC_Oster_Xmas>(), kOsterFromGermany, {}, recorder.poster());
    Contests &m = h.module();
    h.save(h.record({.call = "DL1ABC", .band = "80m", .rx = "B01"}));
    h.save(h.record({.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "B01"}));
    // This repeats the first QSO on 80 m CW. It earns no point, but it stays in the log and shows
    // up in one column of the statistics.
    h.save(h.record({.call = "DL1ABC", .band = "80m", .time = "10:02", .rx = "B01"}));
    h.save(h.record({.call = "G4ABC", .band = "80m", .time = "10:03", .rx = "001"}));
    h.save(h.record({.call = "DL2ABC", .band = "40m", .time = "10:04", .rx = "B01"}));
    // Points 4; prefixes DL1 CW, DL1 SSB, G4 CW, DL2 CW; DOKs B01 80 CW, 80 SSB, 40 CW.
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("4 QSO points x 7 multipliers"), QStringLiteral("= 28 total points")}));
    const PostedFigures f = countEverything(h, recorder);
    // The figures are dereferenced below, so the test stops here if no statistics were posted.
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 5);
    // The figures after the label are CW multipliers, 3 for DL1, G4 and B01, then SSB multipliers,
    // 2 for DL1 and B01. The following 2 and 1 leave out the repeated DL1ABC, while the closing 4
    // includes it. Only the first six columns are compared.
    EXPECT_EQ(f.statistics->at(0).mid(0, 6), QVariantList({"80m:", qint64(3), qint64(2), qint64(2), qint64(1), qint64(4)}));
    EXPECT_EQ(f.statistics->at(1).mid(0, 6), QVariantList({"40m:", qint64(2), qint64(0), qint64(1), qint64(0), qint64(1)}));
    // Distinct over the whole log: CW prefixes DL1, G4, DL2 and the DOK B01; SSB DL1 and B01.
    EXPECT_EQ(f.statistics->at(3).mid(0, 6), QVariantList({"Total:", qint64(4), qint64(2), "", "", ""}));
    // The Sum row adds the band rows, 3 + 2 = 5 and 2 + 0 = 2, so B01 on CW counts for both bands
    // here but once in the Total row. The score uses these figures: 5 + 2 = 7 multipliers.
    EXPECT_EQ(f.statistics->at(4).mid(0, 6), QVariantList({"Sum:", qint64(5), qint64(2), qint64(3), qint64(1), qint64(5)}));
    const QList<TableColumn> stats = m.getTableColumnsForStats(0);
    ASSERT_EQ(stats.size(), 6);
    EXPECT_EQ(stats[1].title, QStringLiteral("M CW"));
    EXPECT_EQ(stats[5].title, QStringLiteral("Total"));
    // The second table lists a DOK once, however many band and mode pairs have credited it.
    EXPECT_EQ(f.entries[1], QStringList{QStringLiteral("B01:")});
    ASSERT_TRUE(f.rows[1]);
    // The keys are column slots and not bands, for nothing was logged on 160 m. The slots run 80 m
    // CW, 80 m SSB, 40 m CW, 40 m SSB, and B01 was worked in the first three, hence 1, 1, 1 and 0.
    EXPECT_EQ(f.rows[1]->at(0).value(QStringLiteral("m160")), 1);
    EXPECT_EQ(f.rows[1]->at(0).value(QStringLiteral("m80")), 1);
    EXPECT_EQ(f.rows[1]->at(0).value(QStringLiteral("m40")), 1);
    EXPECT_EQ(f.rows[1]->at(0).value(QStringLiteral("m30")), 0);
    // The width passed in is shared equally: 500 over one label column and four band and mode
    // columns gives 100 each.
    const QList<TableColumn> cols = m.getTableColumnsForMulti1(500);
    ASSERT_EQ(cols.size(), 5);
    EXPECT_EQ(cols[2].title, QStringLiteral("80m SSB"));
    EXPECT_DOUBLE_EQ(cols[2].width, 100);

    // The values are chosen for their lengths: a sent exchange of seven characters must appear
    // whole with a blank before the next call, and the received report 5991 must appear as 599.
    C_QsoClass q = h.record({.call = "DL1ABC", .band = "80m", .rx = "B01", .tx = "1234567"});
    q.qrg = 3525.0;
    q.rstTx = QStringLiteral("599");
    q.rstRx = QStringLiteral("5991");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL0XM")).toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 DL0XM         599 1234567 DL1ABC       599 B01\r\n");
}

TEST_F(OsterXmasModule, TheProgramsRegistryBuildsBothNames)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"DARC XMAS Contest", "DARC Oster Contest"}) {
        const ModuleRow *row = registry.rowForName(QString::fromUtf8(name));
        // The row is dereferenced below, so a name the registry does not know has to end the test
        // here.
        ASSERT_NE(row, nullptr) << name;
        // The harness builds its own module through the fixture's factory; here it only lends its
        // context, and the module under test is the one the registry creates from the row.
        ModuleHarness h(factoryWith<Contest_DARC_Oster_Xmas>(), osterSettings(name, "230"));
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name;
    }
}
