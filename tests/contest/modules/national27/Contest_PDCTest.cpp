// Portugal Day Contest: the side from the own entity, points by who is
// Portuguese and by continent, countries and districts per band with a
// district worth five, the 48 valid codes, the banners, the help text of
// its own format and the statistics. Values are worked out by hand from the
// contest's rules; each case names what it checks.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national27/Contest_PDC.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Tests for one module that serves both sides of the contest; the settings lists below decide
// which side a harness plays. The case list is run on every road, and one of its cases is replayed
// for the score text. The remaining tests save a few QSOs and question the module between the
// saves, so moving a save changes what counts as new.
class PdcModule : public ::testing::Test {
protected:
    // The time zone belongs to the whole process, so it is set before each test and not left to
    // whichever test ran earlier.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Own continent 1 is the one DL1XY is on, as its single point shows; K1ABC is elsewhere and scores
// 2.
const std::vector<std::pair<QString, QString>> kPdcFromGermany{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                                               {QStringLiteral("MyDxccAdif"), QStringLiteral("230")}};
// 272 selects the Portuguese side: Portuguese stations drop from 10 points to 5, and the fixed
// district LX is sent in place of a serial number.
const std::vector<std::pair<QString, QString>> kPdcFromPortugal{{QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                                                {QStringLiteral("MyDxccAdif"), QStringLiteral("272")},
                                                                {QStringLiteral("ExchangeToSend"), QStringLiteral("LX")}};

// No "MyContinentX" row: the own continent is 0, as is an unknown one.
const std::vector<std::pair<QString, QString>> kPdcNoContinent{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}};

// Codes of two and three letters show the padding in the help text, and the last line has one
// field too many so that skipping it can be tested.
const QByteArray kPdcDistrictFixture = "Districts\nLX;Lisboa\nCAL;Caldas da Rainha\nbad;three;fields\n";

// Passing false builds the module with no list file at all, for the test that scoring works
// without it and only the help text suffers.
ModuleFactory pdcFactory(bool withHelpList = true)
{
    if (!withHelpList)
        return factoryWith<Contest_PDC>();
    return factoryWith<Contest_PDC>({{QStringLiteral("CT_Districts.txt"), kPdcDistrictFixture}});
}

// The order of this list matters: the score line test picks the sixth case by its index.
std::vector<ModuleCase> pdcCases()
{
    // A null string is enough here, since Qt compares it equal to an empty one; it demands that no
    // credit was given.
    const QString none;
    // Each district weighs five, so the first case makes 5 countries + 5 x 3 districts = 20. In
    // the fourth case "lx" is credited beside "LX" although the validity check refuses it: credit
    // does not depend on that check. With no own continent, 0 equals the unknown 0 of XX9XX and
    // gives 1 point, while DL1XY differs and gives 2. After the delete, row 0 is the former second
    // QSO, now holding both credits.
    return {
        {.name = "point rows from abroad: Portuguese 10 (Madeira and Azores too), own continent 1, other 2",
         .settings = kPdcFromGermany,
         .steps = {{.q = {.call = "CT1AA", .rx = "LX"}},
                   {.q = {.call = "CT3BB", .time = "10:01", .rx = "FU"}},
                   {.q = {.call = "CU2CC", .time = "10:02", .rx = "PD"}},
                   {.q = {.call = "DL1XY", .time = "10:03", .rx = "001"}},
                   {.q = {.call = "K1ABC", .time = "10:04", .rx = "002"}},
                   {.q = {.call = "XX9XX", .time = "10:05", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("CT"), .m2 = QStringLiteral("LX")},
                             {.row = 1, .p1 = 10, .m1 = QStringLiteral("CT3"), .m2 = QStringLiteral("FU")},
                             {.row = 2, .p1 = 10, .m1 = QStringLiteral("CU"), .m2 = QStringLiteral("PD")},
                             {.row = 3, .p1 = 1, .m1 = QStringLiteral("DL"), .m2 = none},
                             {.row = 4, .p1 = 2, .m1 = QStringLiteral("K"), .m2 = none},
                             {.row = 5, .p1 = 2, .m1 = none, .m2 = none}},
                    .qsoPoints = 35,
                    .multipliers = 5 + 5 * 3}},
        {.name = "point rows from Portugal: Portuguese 5, others by continent",
         .settings = kPdcFromPortugal,
         .steps = {{.q = {.call = "CT1AA", .rx = "LX"}}, {.q = {.call = "DL1XY", .time = "10:01", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 1}}, .qsoPoints = 6}},
        {.name = "160 m: no candidates and 0 points; a repeat there is still a dupe",
         .settings = kPdcFromGermany,
         .steps = {{.q = {.call = "CT1AA", .band = "160m", .rx = "LX"}},
                   {.q = {.call = "CT1AA", .band = "160m", .time = "10:01", .rx = "LX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .multipliers = 0}},
        {.name = "\"LX\" on 20 m twice credits once; on 40 m again; lower case is a district of its own",
         .settings = kPdcFromGermany,
         .steps = {{.q = {.call = "CT1AA", .mode = "SSB", .rx = "LX"}},
                   {.q = {.call = "CT1BB", .time = "10:01", .rx = "LX"}},
                   {.q = {.call = "CT1CC", .band = "40m", .time = "10:02", .rx = "LX"}},
                   {.q = {.call = "CT1DD", .time = "10:03", .rx = "lx"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("CT"), .m2 = QStringLiteral("LX")},
                             {.row = 1, .p1 = 10, .m1 = none, .m2 = none},
                             {.row = 2, .m1 = QStringLiteral("CT"), .m2 = QStringLiteral("LX")},
                             {.row = 3, .m2 = QStringLiteral("lx")}},
                    .multipliers = 2 + 5 * 3}},
        {.name = "CW and SSB with one station on one band: two QSOs, the second credits nothing",
         .settings = kPdcFromGermany,
         .steps = {{.q = {.call = "CT1AA", .rx = "LX"}}, {.q = {.call = "CT1AA", .time = "10:01", .mode = "SSB", .rx = "LX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 10, .dupe = false, .m1 = none, .m2 = none}},
                    .multipliers = 6}},
        {.name = "24 points, four countries and three districts: 24 x 19 = 456",
         .settings = kPdcFromPortugal,
         .steps = {{.q = {.call = "CT1AA", .rx = "LX"}},
                   {.q = {.call = "CT1BB", .time = "10:01", .rx = "PO"}},
                   {.q = {.call = "CT1CC", .band = "40m", .time = "10:02", .rx = "LX"}},
                   {.q = {.call = "DL1XY", .time = "10:03", .rx = "001"}},
                   {.q = {.call = "K1ABC", .time = "10:04", .rx = "002"}},
                   {.q = {.call = "DL2XY", .time = "10:05", .rx = "003"}},
                   {.q = {.call = "K2ABC", .time = "10:06", .rx = "004"}},
                   {.q = {.call = "K3ABC", .time = "10:07", .rx = "005"}},
                   {.q = {.call = "DL3XY", .time = "10:08", .rx = "006"}}},
         .expect = {.qsoPoints = 24, .multipliers = 19}},
        {.name = "no own continent: an unknown continent counts as the own one (1), a known one as another (2)",
         .settings = kPdcNoContinent,
         .steps = {{.q = {.call = "XX9XX", .rx = "001"}},
                   {.q = {.call = "DL1XY", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "CT1AA", .time = "10:02", .rx = "LX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 10}}, .qsoPoints = 13}},
        {.name = "deleting the holder of a district passes it on within the band",
         .settings = kPdcFromGermany,
         .steps = {{.q = {.call = "CT1AA", .rx = "LX"}},
                   {.q = {.call = "CT1BB", .time = "10:01", .rx = "LX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("CT"), .m2 = QStringLiteral("LX")}}, .multipliers = 6}},
    };
}

} // namespace

TEST_F(PdcModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(pdcFactory(), pdcCases());
}

TEST_F(PdcModule, ScoreLinesWeighTheDistrictsFiveTimes)
{
    // Only the steps of the case are replayed below, not its settings, so the harness has to be
    // given the same Portuguese settings; from abroad the three CT contacts would score 30, not
    // 15.
    ModuleHarness h(pdcFactory(), kPdcFromPortugal);
    const std::vector<ModuleCase> cases = pdcCases();
    // Index 5 is the 24-point case. A case inserted before it would make this test replay another
    // one. Its points are 3 x 5 for CT, 3 x 1 for DL and 3 x 2 for K; its multipliers are 4
    // countries + 5 x 3 districts = 19.
    for (const Step &step : cases[5].steps)
        h.run(step);
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("24 QSO points x 19 multipliers"), QStringLiteral("= 456 total points")}));
}

TEST_F(PdcModule, TheSideDecidesWhatIsSent)
{
    ModuleHarness abroad(pdcFactory(), kPdcFromGermany);
    EXPECT_EQ(abroad.module().nextNumberToSendFor(abroad.record({})), QStringLiteral("001"));
    // The sent number is set far from the QSO count on purpose: the next one is 041 + 1 = 042,
    // where counting QSOs would give 002. The three digits are kept.
    abroad.save(abroad.record({.call = "CT1AA", .rx = "LX", .tx = "041"}));
    EXPECT_EQ(abroad.module().nextNumberToSendFor(abroad.record({})), QStringLiteral("042"));
    ModuleHarness home(pdcFactory(), kPdcFromPortugal);
    EXPECT_EQ(home.module().nextNumberToSendFor(home.record({})), QStringLiteral("LX"));
    // With no settings the own entity is unknown, and the station is treated as one from abroad.
    ModuleHarness unknown(pdcFactory(), {});
    EXPECT_EQ(unknown.module().nextNumberToSendFor(unknown.record({})), QStringLiteral("001"));
}

// The checks up to the first save need an empty log; those after it rely on CT1AA with LX standing
// on 20 m CW.
TEST_F(PdcModule, ValidityBannersAndSuggestions)
{
    ModuleHarness h(pdcFactory(), kPdcFromGermany);
    Contests &m = h.module();
    struct Case {
        HQ q;
        bool valid;
    };
    // The 48 codes, exact case, for Portuguese stations only.
    const Case validity[] = {{{.call = "CT1AA", .rx = "LX"}, true},   {{.call = "CT1AA", .rx = "SRP"}, true},
                             {{.call = "CT1AA", .rx = "VS"}, true},   {{.call = "CT1AA", .rx = "lx"}, false},
                             {{.call = "CT1AA", .rx = "XX"}, false},  {{.call = "CT1AA", .rx = ""}, false},
                             {{.call = "CU2AA", .rx = "AH"}, true},   {{.call = "DL1XY", .rx = "anything"}, true},
                             {{.call = "XX9XX", .rx = "LX "}, true}};
    for (const Case &c : validity) {
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(m.m2IsValidForQso(q), c.valid) << c.q.call << " " << c.q.rx;
        // The first multiplier is the country, taken from the call, so no received text makes it
        // invalid, not even in the rows refused above.
        EXPECT_TRUE(m.m1IsValidForQso(q));
    }
    EXPECT_EQ(Contest_PDC::districtCodes().size(), 48);

    C_QsoClass ct = h.record({.call = "CT1AA", .rx = "LX"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ct), Banner({QStringLiteral("*** New country CT ***"), Colour::Green}));
    // Country and district are announced at different moments, the first from the call alone and
    // the second once the exchange is in.
    EXPECT_EQ(m.checkAfterNumRx(ct), BannerReply(Banner{QStringLiteral("*** Needed District ***"), Colour::Green}));
    h.save(ct);
    C_QsoClass again = h.record({.call = "CT1BB", .rx = "LX"});
    // CT is held on this band by now. The typing check answers with a blank banner, but the check
    // after the number gives no reply at all, unlike the blank one PACC returns.
    EXPECT_EQ(m.checkForDxccWhileTyping(again), Banner{});
    EXPECT_EQ(m.checkAfterNumRx(again), std::nullopt);
    // A serial number from a station outside Portugal is no district, so it is not announced even
    // though it was never logged.
    C_QsoClass dl = h.record({.call = "DL1XY", .rx = "001"});
    EXPECT_EQ(m.checkAfterNumRx(dl), std::nullopt);
    // Without a call the district is looked up anyway.
    C_QsoClass noCall = h.record({.call = "", .rx = "PO"});
    EXPECT_EQ(m.checkAfterNumRx(noCall), BannerReply(Banner{QStringLiteral("*** Needed District ***"), Colour::Green}));
    // An empty exchange is not reported as a needed district, although no QSO holds it.
    C_QsoClass empty = h.record({.call = "CT1BB", .rx = ""});
    EXPECT_EQ(m.checkAfterNumRx(empty), std::nullopt);
    C_QsoClass offBand = h.record({.call = "CT1BB", .band = "160m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // The typing check can write the candidate into the QSO it is given; on a refused band it must
    // leave it empty.
    EXPECT_EQ(offBand.pm1, QString());
    C_QsoClass dupe = h.record({.call = "CT1AA", .time = "10:05"});
    EXPECT_EQ(m.checkForCallsign(dupe), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Mode is part of the dupe test: the same call and band on SSB is a station still needed, even
    // though it can bring no new multiplier.
    C_QsoClass otherMode = h.record({.call = "CT1AA", .time = "10:05", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(otherMode), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    // The district is suggested on 40 m from a QSO made on 20 m, as a station keeps it on every
    // band.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "CT1AA", .band = "40m"})), QStringLiteral("LX"));
    h.save(h.record({.call = "DL1XY", .time = "10:06", .rx = "001"}));
    // DL1XY is in the log too, but its 001 was a serial number and would be wrong the next time,
    // so it is not offered.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1XY"})), std::nullopt);
}

TEST_F(PdcModule, HelpTextOfItsOwnFormat)
{
    ModuleHarness h(pdcFactory(), kPdcFromGermany);
    // A heading line, codes padded to five, three-field lines skipped.
    EXPECT_EQ(h.module().help_AllMultis_1(), QStringLiteral("\nDistricts\nLX   Lisboa\nCAL  Caldas da Rainha\n"));
    // Without the list the reply is the text "Error" and not an absent value.
    ModuleHarness missing(pdcFactory(false), kPdcFromGermany);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QStringLiteral("Error"));
    // Scoring does not need the file.
    missing.save(missing.record({.call = "CT1AA", .rx = "LX"}));
    EXPECT_EQ(missing.rows().at(0).m2, QStringLiteral("LX"));
}

TEST_F(PdcModule, NamesStatisticsAndTables)
{
    PostRecorder recorder;
    ModuleHarness h(pdcFactory(), kPdcFromGermany, {}, recorder.poster());
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("Portugal Day Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_UADX_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("PORTUGAL-DAY"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("Portugal"));
    EXPECT_EQ(m.sbContestNameForMode_2(QStringLiteral("CW")), std::nullopt);
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m.sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("PDC")});
    EXPECT_EQ(m.cab_Category_Power(), QStringList({"HIGH", "LOW", "QRP"}));
    EXPECT_TRUE(m.supportsShowAllMulti_1());

    // Three QSOs on 20 m in three modes and one on 40 m, chosen so that the row for one band, the
    // distinct totals and the sums over bands all differ.
    h.save(h.record({.call = "CT1AA", .rx = "PO"}));
    h.save(h.record({.call = "CT1BB", .time = "10:01", .mode = "SSB", .rx = "LX"}));
    h.save(h.record({.call = "CT1CC", .band = "40m", .time = "10:02", .rx = "LX"}));
    h.save(h.record({.call = "DL1XY", .time = "10:03", .mode = "RTTY", .rx = "001"}));
    EXPECT_EQ(m.sbMulti_1(h.rows()), 3);
    // The board counts districts without the weight: PO and LX on 20 m and LX on 40 m make 3, not
    // 15.
    EXPECT_EQ(m.sbMulti_2(h.rows()), 3);
    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 8);
    // Two countries and two districts, then one CW and one SSB QSO. The closing 3 also takes in
    // the RTTY QSO, which has no column of its own.
    EXPECT_EQ(f.statistics->at(2), QVariantList({"20m:", qint64(2), qint64(2), qint64(1), qint64(1), qint64(3)}));
    // This row counts each multiplier once however many bands it was worked on: CT and DL, LX and
    // PO.
    EXPECT_EQ(f.statistics->at(6), QVariantList({"Total:", qint64(2), qint64(2), "", "", ""}));
    // Here the bands are added up: 2 on 20 m and 1 on 40 m make 3 for both multipliers, and the
    // four QSOs include the RTTY one.
    EXPECT_EQ(f.statistics->at(7), QVariantList({"Sum:", qint64(3), qint64(3), qint64(2), qint64(1), qint64(4)}));
    // Letter codes sorted as text.
    EXPECT_EQ(f.entries[1], QStringList({"LX:", "PO:"}));
    ASSERT_TRUE(f.rows[1]);
    // Row 0 is LX, first in sorted order although PO was logged earlier, and LX is the district
    // worked on 40 m.
    EXPECT_EQ(f.rows[1]->at(0).value(QStringLiteral("m40")), 1);
    const QList<TableColumn> cols = m.getTableColumnsForMulti2(600);
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].title, QStringLiteral("Dist."));
}

TEST_F(PdcModule, TheProgramsRegistryBuildsTheModulesOfThisGroup)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // One layout key is shared on purpose by these two.
    const char *names[] = {"Portugal Day Contest", "RDA Contest UA-side", "RDA Contest dx-side", "REF Contest F-side",
                           "REF Contest dx-side"};
    for (const char *name : names) {
        const ModuleRow *row = registry.rowForName(QString::fromUtf8(name));
        ASSERT_NE(row, nullptr) << name;
        // The harness is only there to supply a context, and each name gets a fresh one so that no
        // module sees what an earlier one did with it.
        ModuleHarness h(pdcFactory(), kPdcFromGermany);
        const auto made = registry.create(*row, h.context());
        EXPECT_TRUE(made.built) << name;
    }
}
