// DMC RTTY and the frame every RTTY contest shares (checked here over DMC
// and SARTG): dupes, deletes, edits, serials, banners, statistics, score
// lines and the reference Cabrillo line. Values are worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/Contest_DMC_RTTY.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_SARTG_RTTY.h"
#include "platform/Process.h"
#include "reference/BandData.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The time zone belongs to the whole process, so it is set again before each test instead of
// relying on what an earlier test left behind.
class DmcRttyModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The same operator in Germany as in the DL-DX tests. The frame cases need a European station,
// since the 15 points expected from SARTG hold for North America worked from Europe. The DMC table
// below names no settings.
const DigitalSettings kDmcEurope = digitalOwn("230", "1", "DL");

// The frame's rows for one module: `points` is what K1ABC on 20 m scores
// there, `country` the credit its first QSO holds.
std::vector<ModuleCase> digitalFrameCases(qint64 points, const char *country)
{
    const QString none;
    // fromLatin1 makes a copy, so the cases keep their text independently of the pointer passed
    // in.
    const QString held = QString::fromLatin1(country);
    // The calls are chosen to fit both modules: K1ABC and K1XYZ share the prefix K1 as well as the
    // entity K, so the credit moves on in either contest. Rows are counted after the last step:
    // once row 0 is deleted, the surviving QSO is row 0. In the edit case the repeat moves to 40
    // m, leaving one QSO in each band group, so both score and neither is a dupe.
    return {
        {.name = "a repeat on the band is a dupe: no points, no credit",
         .settings = kDmcEurope,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY"}}, {.q = {.call = "K1ABC", .time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = points, .dupe = false, .m1 = held},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none}},
                    .qsoPoints = points}},
        {.name = "deleting the first of two makes the other count",
         .settings = kDmcEurope,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY"}}, {.q = {.call = "K1ABC", .time = "10:01", .mode = "RTTY"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = points, .dupe = false, .m1 = held}}, .qsoPoints = points}},
        {.name = "an edit to another band repairs the old and the new group",
         .settings = kDmcEurope,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY"}}, {.q = {.call = "K1ABC", .time = "10:01", .mode = "RTTY"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = points, .dupe = false}, {.row = 1, .p1 = points, .dupe = false}}}},
        {.name = "deleting the holder hands the credit to the next QSO with it",
         .settings = kDmcEurope,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY"}}, {.q = {.call = "K1XYZ", .time = "10:05", .mode = "RTTY"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = held}}}},
        {.name = "a recount leaves a lone QSO as it is",
         .settings = kDmcEurope,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = points, .dupe = false, .m1 = held}}}},
    };
}

ModuleFactory dmcFactory() { return digitalFactory<Contest_DMC_RTTY>(); }

// As these cases mix typing and saving, .step and .row run apart: in the PSK case the banner
// belongs to step 0, while row 0 is the QSO saved by step 1. Row expectations describe the log
// after the last step.
std::vector<ModuleCase> dmcCases()
{
    // Serves two purposes: no credit in a row, and no banner text for a typing step.
    const QString none;
    const QString k1 = QStringLiteral("K1");
    // Unlike the per-band multipliers of DL-DX, a prefix counts once over the whole log. When
    // K1ABC is deleted, K1XYZ at 10:05 takes over K1 from 10 m and K1DEF at 10:09 on 40 m stays
    // without. In the bulk case K1ABC and DL1XY bring 1 point each, the repeat and the CW QSO
    // none, so 2 points and the prefixes K1 and DL1.
    return {
        // The credit has no dupe test: the RTTY dupe is the first QSO with the prefix.
        {.name = "a PSK QSO scores nothing and has no prefix, yet makes a later RTTY QSO a dupe that brings the prefix",
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .mode = "PSK"}},
                   {.q = {.call = "K1ABC", .mode = "PSK"}},
                   {.q = {.call = "K1ABC", .time = "10:05", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("K1")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** RTTY QSOs only ***"), .colour = Colour::Red}},
                    .qsoPoints = 0,
                    .multipliers = 1}},
        {.name = "an RTTY QSO on 30 m is refused and has no candidate",
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "30m", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "30m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "a prefix on two bands counts once, on the earlier QSO",
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY"}}, {.q = {.call = "K1XYZ", .band = "40m", .time = "10:05", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = k1, .pm1 = k1}, {.row = 1, .p1 = 1, .m1 = none, .pm1 = k1}},
                    .qsoPoints = 2,
                    .multipliers = 1}},
        {.name = "the new-prefix hint, then none for the same prefix on another band",
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K1XYZ", .band = "40m", .time = "10:05", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K", .mode = "RTTY"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New Prefix ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = none}}}},
        {.name = "deleting the holder moves the prefix to the oldest QSO with it, on any band",
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY"}},
                   {.q = {.call = "K1XYZ", .band = "10m", .time = "10:05", .mode = "RTTY"}},
                   {.q = {.call = "K1DEF", .band = "40m", .time = "10:09", .mode = "RTTY"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = k1}, {.row = 1, .m1 = none}}, .multipliers = 1}},
        {.name = "bulk import rates like single saves",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1ABC", .mode = "RTTY"}, {.call = "K1ABC", .time = "10:01", .mode = "RTTY"},
                             {.call = "DL1XY", .band = "40m", .time = "10:02", .mode = "RTTY"},
                             {.call = "DL2XY", .band = "40m", .time = "10:03", .mode = "CW"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = k1}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("DL1")}, {.row = 3, .p1 = 0, .m1 = none}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
    };
}

} // namespace

// One table run over two modules shows that dupes, deletes and edits behave alike whatever the
// scoring. Only the points and the name of the credit change: 1 and the prefix K1 for DMC, 15 and
// the entity K for SARTG.
TEST_F(DmcRttyModule, FrameCasesHoldForDmcAndSartg)
{
    runDigitalCases(dmcFactory(), digitalFrameCases(1, "K1"));
    // SARTG: a North American station worked from Europe scores 15; the entity is credited per band.
    runDigitalCases(digitalFactory<Contest_SARTG_RTTY>(), digitalFrameCases(15, "K"));
}

// The label check works as in the DL-DX test: a decision declared by the module must be named by a
// case in the table.
TEST_F(DmcRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(dmcFactory(), dmcCases());
    EXPECT_EQ(caseLabels(dmcCases()), digitalDeclaredLabels<Contest_DMC_RTTY>());
}

TEST_F(DmcRttyModule, FrameAnswersOnAnEmptyLogAndAfterSerial999)
{
    // Each module gets a fresh harness inside the loop, so the second one also starts with an
    // empty log.
    for (const ModuleFactory &factory : {dmcFactory(), digitalFactory<Contest_SARTG_RTTY>()}) {
        ModuleHarness h(factory, kDmcEurope);
        Contests &m = h.module();
        // This record is never saved. It is asked again after the save below, so the change from
        // 001 to 1000 can only come from the log.
        const C_QsoClass next = h.record({});
        EXPECT_EQ(m.nextNumberToSendFor(next), QStringLiteral("001"));
        EXPECT_EQ(m.getScroreLines(),
                  QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
        EXPECT_EQ(m.makeCabrilloFromQsos({}, QStringLiteral("DL1ABC")), QString());
        C_QsoClass none = h.record({.call = ""});
        EXPECT_EQ(m.checkForCallsign(none), std::nullopt);
        // A single letter is too short for a hint, so the text stays empty, as in the last step of
        // the new-prefix case.
        C_QsoClass one = h.record({.call = "K", .mode = "RTTY"});
        EXPECT_EQ(m.checkForDxccWhileTyping(one).text, QString());
        // A sent number of 999 tests the step to four digits: serials are padded to three places,
        // but three is a minimum and not a limit.
        h.save(h.record({.call = "K1ABC", .mode = "RTTY", .tx = "999"}));
        EXPECT_EQ(m.nextNumberToSendFor(next), QStringLiteral("1000"));
        // The double negative passes for any reply that does not compare equal to false.
        EXPECT_FALSE(m.numRxRequired(next) == false);
        EXPECT_TRUE(m.numTxRequired());
        EXPECT_FALSE(m.allowSpacesInNumRx());
        EXPECT_FALSE(m.frequencyOutOfContest(14080, QStringLiteral("RTTY")));
        EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    }
}

// The order of the checks matters because a call can fail several at once, and only one banner is
// returned.
TEST_F(DmcRttyModule, CallCheckRefusesBandThenModeThenTellsDupeOrNeeded)
{
    ModuleHarness h(dmcFactory(), kDmcEurope);
    Contests &m = h.module();
    struct Row {
        HQ q;
        const char *text;
        Colour colour;
    };
    // Saved on the default band, 20 m, so the rows below meet a log that already holds this call
    // there.
    h.save(h.record({.call = "K1ABC", .mode = "RTTY"}));
    // Each row fails one check fewer than the one before. The first has a wrong band and a wrong
    // mode and must name the band. The second has a wrong mode and is already in the log on 20 m,
    // and must name the mode. The third is only a dupe. The last is needed on 40 m, although its
    // prefix K1 has been credited already.
    const Row rows[] = {
        {{.call = "K1ABC", .band = "30m", .mode = "PSK"}, "*** Band is not allowed ***", Colour::Red},
        {{.call = "K1ABC", .mode = "PSK"}, "*** RTTY QSOs only ***", Colour::Red},
        {{.call = "K1ABC", .mode = "RTTY"}, "*** DUPE station ***", Colour::Red},
        {{.call = "K1ABC", .band = "40m", .mode = "RTTY"}, "*** Needed station ***", Colour::Green},
    };
    for (const Row &r : rows) {
        C_QsoClass q = h.record(r.q);
        const BannerReply b = m.checkForCallsign(q);
        // The reply is dereferenced next, so a missing one has to end the test here; the text
        // tells which row it was.
        ASSERT_TRUE(b.has_value()) << r.text;
        EXPECT_EQ(b->text, QLatin1String(r.text));
        EXPECT_EQ(b->colour, r.colour) << r.text;
    }
    // The typing check stores the prefix it announces.
    C_QsoClass typed = h.record({.call = "DL1XY", .mode = "RTTY"});
    // DL1 is new because the log holds only K1ABC. The call has to come before the check of
    // typed.prefix, which it fills.
    EXPECT_EQ(m.checkForDxccWhileTyping(typed).text, QStringLiteral("*** New Prefix ***"));
    EXPECT_EQ(typed.prefix, QStringLiteral("DL1"));
    EXPECT_EQ(m.checkAfterNumRx(typed), std::nullopt);
    EXPECT_EQ(m.getSuggestedRxNumber(typed), std::nullopt);
}

// The names are separate answers: contestName(), the ADIF name and the Cabrillo contest name are
// three different strings, so a change to one must not be carried over to the others. The registry
// test at the end expects the same contestName().
TEST_F(DmcRttyModule, NamesAndReferenceCabrilloLine)
{
    ModuleHarness h(dmcFactory(), kDmcEurope);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("CQ WPX RTTY"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_WPX_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("PSK")), QStringLiteral("DMC-RTTY"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("DMC RTTY CONTEST")});
    EXPECT_EQ(m.cab_Category(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cab_Category_Mode(), QStringList{QStringLiteral("RTTY")});
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "80M", "40M", "20M", "15M", "10M"}));
    EXPECT_EQ(m.cab_Category_Transmitter(), QStringList{QStringLiteral("ONE")});
    EXPECT_EQ(m.cab_Category_Time(), QStringList({"12-HOURS", "24-HOURS"}));
    EXPECT_EQ(m.cab_Category_Location(), std::nullopt);
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("ARRL/RAC Section or 'DX'"));
    EXPECT_FALSE(m.supportsMulti2Win());
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("RTTY")), std::nullopt);

    // Columns 44/48/55/69/73/80 and the transmitter "0"; below 1800 kHz the
    // band's lowest frequency; reports and a sent exchange of 7 cut; a long
    // received exchange and a long own call push the rest right (one blank
    // always between fields); an unknown mode is " PH ".
    C_QsoClass a = h.record({.call = "K1ABC", .mode = "RTTY", .rx = "599 012", .tx = "1234567"});
    // The fraction is dropped in the line: 14083.4 prints as 14083.
    a.qrg = 14083.4;
    a.rstTx = QStringLiteral("5999");
    C_QsoClass b = h.record({.call = "DL1XY", .band = "40m", .time = "10:07", .mode = "PSK", .rx = "12345678901", .tx = "002"});
    // With no frequency, 40 m falls back to 7000, padded on the left to five places.
    b.qrg = 0;
    C_QsoClass c = h.record({.call = "JA1AA", .band = "10m", .time = "10:09", .mode = "FT8", .rx = "3", .tx = "003"});
    c.qrg = 28080;
    const QString expected = QStringLiteral(
        "QSO: 14083 RY 2024-03-05 1000 DL1ABC        599 123456 K1ABC         599 599 012 0\r\n"
        "QSO:  7000 PS 2024-03-05 1007 DL1ABC        599 002    DL1XY         599 12345678901 0\r\n"
        "QSO: 28080 PH 2024-03-05 1009 DL1ABC        599 003    JA1AA         599 3      0\r\n");
    // The QSOs go in newest first and must come out oldest first: 1000, 1007, 1009. The received
    // "599 012" fills its field from column 73 up to 80, so the transmitter digit moves one place
    // right; the eleven characters of the second line move it five.
    EXPECT_EQ(m.makeCabrilloFromQsos({c, b, a}, QStringLiteral("DL1ABC")).toStdString(), expected.toStdString());
    // The own call has 15 characters and pushes the report from column 44 to 46 and the serial
    // from 48 to 50. The padding after "003" shrinks from four blanks to two, so JA1AA is back at
    // column 55 and the rest of the line is unchanged.
    const QString longCall = m.makeCabrilloFromQsos({c}, QStringLiteral("DL1ABC/OE123456"));
    EXPECT_EQ(longCall.toStdString(),
              "QSO: 28080 PH 2024-03-05 1009 DL1ABC/OE123456 599 003  JA1AA         599 3      0\r\n");
}

TEST_F(DmcRttyModule, StatisticsDividePointsByAllQsosOnABandAndByValidOnesInTheSum)
{
    // The mutex and the list are declared before the harness, so they are destroyed after it. The
    // callback holds references to both and must not outlive them.
    std::mutex lock;
    QList<QVariant> posted;
    ModuleHarness h(dmcFactory(), kDmcEurope, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    // The statistics calls below are made on the concrete class, so the harness's module is cast
    // to it; a null result ends the test.
    auto *m = dynamic_cast<Contest_DMC_RTTY *>(&h.module());
    ASSERT_NE(m, nullptr);
    const StatTableSnapshot before = m->arrayStatistic();
    // Eight rows: five bands at 0 to 4, a blank one at 5, "Multi:" at 6 and "Sum:" at 7.
    ASSERT_EQ(before->size(), 8);
    // The points-per-QSO cell has no text while there is nothing to divide by.
    EXPECT_EQ(before->at(0), QVariantList({QStringLiteral("80m:"), qint64(0), qint64(0), QString(), qint64(0), qint64(0)}));
    EXPECT_EQ(before->at(6), QVariantList({QStringLiteral("Multi:"), qint64(0), "", "", "", ""}));

    // 20 m: three QSOs (one of them PSK, 0 points) and a dupe: 2 points over 4 → "0.50"; the sum over 3 → "0.67".
    h.save(h.record({.call = "K1ABC", .mode = "RTTY"}));
    h.save(h.record({.call = "K1ABC", .time = "10:01", .mode = "RTTY"}));
    h.save(h.record({.call = "DL1XY", .time = "10:02", .mode = "RTTY"}));
    h.save(h.record({.call = "DL2XY", .time = "10:03", .mode = "PSK"}));
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 3);
    m->updateMulti1Stats(all);
    // The wait has to come before the table and the posted list are read; without it the checks
    // could see results from before the updates.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 8);
    // The cells are band, valid QSOs, points, points per QSO, dupes and total. The PSK QSO counts
    // as valid with 0 points, so 3 valid plus 1 dupe make 4, and 2 / 4 = 0.50.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(3), qint64(2), QStringLiteral("0.50"), qint64(1), qint64(4)}));
    EXPECT_EQ(table->at(5), QVariantList({QString(), "", "", "", "", ""}));
    // K1 and DL1 count; the PSK QSO with DL2XY brings no prefix.
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Multi:"), qint64(2), "", "", "", ""}));
    // The sum leaves the dupe out of the divisor: 2 / 3 = 0.67, from the same counts as the 20 m
    // row.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(2), QStringLiteral("0.67"), qint64(1), qint64(4)}));
    // The widths come out as fixed values although 0 is passed, unlike the multiplier table below,
    // where 200 is split into two columns of 100.
    const QList<TableColumn> columns = m->getTableColumnsForStats(0);
    QStringList titles;
    for (const TableColumn &c : columns)
        titles << c.title + u' ' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band 60", "QSOs 50", "Points 50", "P/Q 50", "Dupes 50", "Total 48"}));

    // The size is checked first because the next line reads the second entry, which holds the
    // multiplier table with one QSO for each prefix.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(digitalTableEntries(posted[1]), QStringList({"DL1:1", "K1:1"}));
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(200);
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0].title, QStringLiteral("Prefix"));
    EXPECT_EQ(cols[1].title, QStringLiteral("Worked"));
    EXPECT_EQ(cols[1].width, 100);
}

// Goes the way from display name to registry row to built module, and recognises the result by its
// contestName().
TEST_F(DmcRttyModule, TheProgramsRegistryBuildsEveryDigitalModuleForItsDisplayName)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // Each pair is the display name to look up and the contestName() expected from the module
    // built for it. The two often differ, and several modules give the same contestName(), so the
    // display name is the key for the lookup.
    const char *names[][2] = {
        {"DMC RTTY Contest", "CQ WPX RTTY"},       {"CQ WW DX Contest RTTY", "CQ_WWDX_RY"},
        {"BARTG HF RTTY Contest", "BARTG Sprint Contest"}, {"BARTG Sprint Contest", "BARTG Sprint Contest"},
        {"DL-DX RTTY Contest", "DL-DX RTTY Contest"}, {"JARTS WW RTTY CONTEST", "DL-DX RTTY Contest"},
        {"SARTG WW RTTY Contest", "WAPC"},           {"OK DX RTTY Contest", "OK DX RTTY Contest"},
        {"URE EA RTTY Contest", "EA_RTTY"},          {"URE EA PSK63 Contest", "EA_RTTY"},
        {"DARC Corona Contest", "DARC Corona Contest"},
    };
    // Only the context of this harness is used, to build the modules below. It is declared outside
    // the loop so that it outlives each of them.
    ModuleHarness h(dmcFactory(), kDmcEurope);
    for (const auto &n : names) {
        const ModuleRow *row = registry.rowForName(QString::fromUtf8(n[0]));
        ASSERT_NE(row, nullptr) << n[0];
        const auto made = registry.create(*row, h.context());
        // The module is used on the next line, so a failed build has to stop the test first and
        // name the contest.
        ASSERT_TRUE(made.built) << n[0];
        EXPECT_EQ(made.module->contestName(), QString::fromUtf8(n[1])) << n[0];
    }
}
