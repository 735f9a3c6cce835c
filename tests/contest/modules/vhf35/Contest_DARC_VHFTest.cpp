// DARC and IARU Region 1 VHF, UHF and microwave contests: the sub-contest
// each of the ten names picks, distance points from the sent locator, the
// dupe per call and band, the per-band serial, the two-word split, the
// locator suggestion, the statistics and the square table. Distances are
// worked out by hand on the program's sphere (111.2 km per degree, centres
// of the 6-character fields); the figure stands on each row.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_DARC_VHF.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

// Checks one module that serves many contest names: the stored name decides its bands, its
// statistics rows, its columns and its frame name. A case table covers distance points and dupes
// as QSOs are saved, edited and deleted, and the direct tests take the name lookup, serials,
// exchange split, banners, suggestions and tables one at a time. The exchange is a serial and a
// locator, and nearly everything rests on splitting it into exactly two words. Points stay on the
// rows, while the totals answer 0 and the score lines are empty. The tables are counted apart from
// the call that asks for them, so the tests wait before reading.
const ModuleFactory kDarcFactory = vhfFactory<Contest_DARC_VHF>();
// The fixture's defaults supply JO31AB as the sent locator; with an empty log the first exchange
// is therefore 001 JO31AB.
const VhfSettings kDarcWinter = vhfStation("DARC UKW-Winter-Fieldday");

// The second word of tx is where the distance starts and the second word of rx is where it ends.
// If either is not a valid six-character locator the QSO scores 0 but stays in the log.
std::vector<ModuleCase> darcCases()
{
    // Dupes go by call and band, without regard to mode or to whether the band belongs to the
    // contest, which is why the second 3 cm QSO is a dupe of one that scored nothing. When a dupe
    // moves up it is measured by its own locator: after the delete the second QSO gets 5 for
    // JO31AC, not the 530 of the deleted one. In the edit case the 10:00 QSO joins 70 cm ahead of
    // the one at 10:02, so that one drops from 5 to 0, while the QSO left on 2 m rises from 0 to
    // 5.
    return {
        // JO31AB–JO62QM: 529.5 km → 530; JO31AB–JO31AC: 4.6 km → 5.
        {.name = "distance from the sent locator; another band scores again; same band any mode is a dupe",
         .settings = kDarcWinter,
         .steps = {{.q = {.call = "OK1AA", .band = "2m", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "OK1AA", .band = "70cm", .time = "10:01", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "OK1AA", .band = "2m", .time = "10:02", .mode = "SSB", .rx = "002 JO62QM",
                          .tx = "002 JO31AB"}},
                   {.q = {.call = "DL2BB", .band = "2m", .time = "10:03", .rx = "005 JO31AC", .tx = "003 JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 530, .dupe = false},
                             {.row = 1, .p1 = 530, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true},
                             {.row = 3, .p1 = 5}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "own and received locator equal: 1 point, never 0",
         .settings = kDarcWinter,
         .steps = {{.q = {.call = "DL3CC", .band = "2m", .rx = "001 JO31AB", .tx = "001 JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}}},
         .decision = "valid-locators"},
        {.name = "3 cm is outside the winter field day: 0 points, no dupe, yet the next 3 cm QSO of the call is one",
         .settings = kDarcWinter,
         .steps = {{.q = {.call = "OK1AA", .band = "3cm", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "OK1AA", .band = "3cm", .time = "10:05", .rx = "002 JO62QM", .tx = "002 JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "3 cm scores in the July contest (a name that falls to the eight-band default)",
         .settings = vhfStation("DARC VHF-, UHF-, MW Juli"),
         .steps = {{.q = {.call = "OK1AA", .band = "3cm", .rx = "001 JO62QM", .tx = "001 JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 530}}}},
        {.name = "two blanks, a third word, one word, lower case, a 4-, 5- or 7-character or out-of-range locator: 0",
         .settings = kDarcWinter,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "005  JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "DL2AA", .band = "2m", .time = "10:01", .rx = "005 JO62QM X", .tx = "002 JO31AB"}},
                   {.q = {.call = "DL3AA", .band = "2m", .time = "10:02", .rx = "JO62QM", .tx = "003 JO31AB"}},
                   {.q = {.call = "DL4AA", .band = "2m", .time = "10:03", .rx = "005 jo62qm", .tx = "004 JO31AB"}},
                   {.q = {.call = "DL5AA", .band = "2m", .time = "10:04", .rx = "005 JO62", .tx = "005 JO31AB"}},
                   {.q = {.call = "DL6AA", .band = "2m", .time = "10:05", .rx = "005 JO62Q", .tx = "006 JO31AB"}},
                   {.q = {.call = "DL7AA", .band = "2m", .time = "10:06", .rx = "005 JO62QMX", .tx = "007 JO31AB"}},
                   {.q = {.call = "DL8AA", .band = "2m", .time = "10:07", .rx = "005 JZ62QM", .tx = "008 JO31AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 0}, {.row = 2, .p1 = 0}, {.row = 3, .p1 = 0},
                             {.row = 4, .p1 = 0}, {.row = 5, .p1 = 0}, {.row = 6, .p1 = 0}, {.row = 7, .p1 = 0}}},
         .decision = "valid-locators"},
        {.name = "an empty sent locator (empty ExchangeToSend) gives no distance",
         .settings = vhfStation("DARC UKW-Winter-Fieldday", "", ""),
         .steps = {{.q = {.call = "OK1AA", .band = "2m", .rx = "001 JO62QM", .tx = "001 "}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}}},
         .decision = "valid-locators"},
        {.name = "deleting the oldest of three makes the second count with fresh points; the third stays a dupe",
         .settings = kDarcWinter,
         .steps = {{.q = {.call = "OK1AA", .band = "2m", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "OK1AA", .band = "2m", .time = "10:01", .rx = "002 JO31AC", .tx = "002 JO31AB"}},
                   {.q = {.call = "OK1AA", .band = "2m", .time = "10:02", .rx = "003 JO62QM", .tx = "003 JO31AB"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "an edit from 2 m to 70 cm re-rates both groups",
         .settings = kDarcWinter,
         .steps = {{.q = {.call = "OK1AA", .band = "2m", .rx = "001 JO62QM", .tx = "001 JO31AB"}},
                   {.q = {.call = "OK1AA", .band = "2m", .time = "10:01", .rx = "002 JO31AC", .tx = "002 JO31AB"}},
                   {.q = {.call = "OK1AA", .band = "70cm", .time = "10:02", .rx = "001 JO31AC", .tx = "001 JO31AB"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("70cm"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 530, .dupe = false},
                             {.row = 1, .p1 = 5, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
    };
}


// The square table the module posts after a recount of the harness's rows.
MultiRowsSnapshot squareRows(Contest_DARC_VHF &m, ModuleHarness &h, const QList<QVariant> &posted)
{
    // The harness callback fills posted during the recount, and the wait lets the count finish.
    // The list is passed by reference, so the last line sees what has just arrived.
    m.updateMulti1Stats(h.rows());
    m.waitForStatistics();
    // With nothing posted a null snapshot is returned, so the caller's assertion fails instead of
    // last() being called on an empty list.
    return posted.isEmpty() ? MultiRowsSnapshot() : posted.last().value<MultiRowsSnapshot>();
}
} // namespace

TEST(DarcVhfModule, CasesHoldOnEveryRoad)
{
    // Every step goes through the same factory; the case's settings alone choose the sub-contest,
    // as the July case shows with its own name.
    for (const ModuleCase &c : darcCases())
        expectVhfCase(kDarcFactory, c);
}

// The names are compared exactly, blanks included. One that is not recognised is no error: it gets
// the eight bands and the default frame name.
TEST(DarcVhfModule, EachNameItsBandsRowsColumnsAndFrameName)
{
    // One line of the lookup: the stored name, the bands it allows in the order of the statistics
    // rows, and the frame name expected for it.
    struct Row {
        const char *name;
        QStringList bands;
        const char *frame;
    };
    // The bands of the default, which has neither 6 m nor 4 m.
    const QStringList eight{"2m", "70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"};
    const std::vector<Row> rows = {
        {"DARC UKW-Winter-Fieldday", {"2m", "70cm", "23cm", "13cm", "9cm", "6cm"}, "DARC_VHF_6_bands_2"},
        {"DARC UKW-Sommer-Fieldday", {"2m", "70cm", "23cm", "13cm", "9cm", "6cm"}, "DARC_VHF_6_bands_2"},
        {"DARC VHF-, UHF-, MW Juni", {"23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"}, "DARC_VHF_6_bands"},
        {"IARU-Region-1 145 MHz September", {"2m"}, "IARU_R1_VHF"},
        {"IARU-Region-1 6m/4m Contest", {"6m", "4m"}, "IARU_R1_6M"},
        {"IARU-Region-1 UHF/Microwaves October", {"70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm"}, "IARU_R1_UHF"},
        // These four are not compared and fall to the default, like any other name.
        {"DARC UKW Frühlingswettbewerb", eight, "DARC_VHF_8_bands"},
        {"DARC VHF-, UHF-, MW Juli", eight, "DARC_VHF_8_bands"},
        {"DARC VHF-, UHF-, MW  Mai", eight, "DARC_VHF_8_bands"},
        {"DARC VHF-, UHF-, MW  März", eight, "DARC_VHF_8_bands"},
        {"", eight, "DARC_VHF_8_bands"},
        {"DARC VHF-, UHF-, MW Mai", eight, "DARC_VHF_8_bands"},  // one blank: not the stored name
    };
    // Each name gets a harness of its own, because the sub-contest is settled when the module is
    // built and does not follow a later change of the name.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ModuleHarness h(kDarcFactory, vhfStation(r.name));
        Contests &m = h.module();
        EXPECT_EQ(m.contestName(), QString::fromLatin1(r.frame));
        // The ADIF name is the stored name itself, also for names that fall to the default, and an
        // empty name gets a fixed text. The name is read as UTF-8 because some contain umlauts,
        // which Latin-1 would turn into two characters each.
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")),
                  *r.name ? QString::fromUtf8(r.name) : QStringLiteral("Unknown Contestname"));
        QStringList labels;
        const StatTableSnapshot table = m.arrayStatistic();  // the rows live as long as the snapshot
        for (const QVariantList &row : *table)
            labels << row.value(0).toString();
        QStringList expected;
        for (const QString &b : r.bands)
            expected << b + u':';
        EXPECT_EQ(labels, expected);
        // One column stands beside those of the bands and all share the width evenly: six bands
        // give 900 / 7 each, a single band 900 / 2.
        const QList<TableColumn> columns = m.getTableColumnsForMulti1(900);
        ASSERT_EQ(columns.size(), r.bands.size() + 1);
        EXPECT_DOUBLE_EQ(columns.first().width, 900.0 / double(r.bands.size() + 1));
        // These five are enough to tell the sub-contests' edges apart: 6 m and 4 m belong to one
        // name alone, and 3 cm is missing from the field days.
        for (const QString &band : QStringList{"6m", "4m", "2m", "70cm", "3cm"}) {
            // The byte array behind constData() lives only to the end of this statement, so
            // record() has to take the text over during the call.
            C_QsoClass q = h.record({.call = "OK1AA", .band = band.toLatin1().constData()});
            const Banner refused{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
            // An allowed band answers with an empty banner, not with no answer at all.
            const Banner expected = r.bands.contains(band) ? Banner{} : refused;
            EXPECT_EQ(m.checkForDxccWhileTyping(q), expected) << band.toStdString();
        }
    }
}

// The new name is written straight to the store and the preferences are loaded again. A module
// that chose afresh would now answer IARU_R1_6M.
TEST(DarcVhfModule, TheSubContestStaysWhenTheNameChangesLater)
{
    ModuleHarness h(kDarcFactory, vhfStation("IARU-Region-1 145 MHz September"));
    ASSERT_TRUE(h.store()->exec(QStringLiteral("UPDATE prefs SET value = ? WHERE entry = 'ContestName'"),
                                {QStringLiteral("IARU-Region-1 6m/4m Contest")}));
    h.module().loadPrefs();
    EXPECT_EQ(h.module().contestName(), QStringLiteral("IARU_R1_VHF"));
}

// Serials are worked out from the logged sent exchanges of one band, not from a running counter,
// so saving and removing QSOs moves them at once.
TEST(DarcVhfModule, SerialsPerBandAndTheSentExchange)
{
    ModuleHarness h(kDarcFactory, kDarcWinter);
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("001 JO31AB"));
    EXPECT_TRUE(m.implements(Op::NextSerialForBand));
    // The same call three times makes two dupes. Each still uses up a serial, so the next one is
    // 004.
    for (const char *tx : {"001 JO31AB", "002 JO31AB", "003 JO31AB"})
        h.save(h.record({.call = "OK1AA", .band = "2m", .rx = "001 JO62QM", .tx = tx}));  // dupes count too
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("004 JO31AB"));
    EXPECT_EQ(m.nextSerialNumberFor(QStringLiteral("2m")), QStringLiteral("004"));
    EXPECT_EQ(m.nextSerialNumberFor(QStringLiteral("70cm")), QStringLiteral("001"));
    // The digits at the start of the word count: 12A is read as 12 and followed by 013.
    h.save(h.record({.call = "DL1AA", .band = "70cm", .rx = "001 JO62QM", .tx = "12A JO31AB"}));
    EXPECT_EQ(m.nextSerialNumberFor(QStringLiteral("70cm")), QStringLiteral("013"));
    // A word without leading digits counts as 0, so the band starts at 001 again.
    h.save(h.record({.call = "DL2AA", .band = "23cm", .rx = "001 JO62QM", .tx = "ABC JO31AB"}));
    EXPECT_EQ(m.nextSerialNumberFor(QStringLiteral("23cm")), QStringLiteral("001"));
    // The highest serial left on 2 m is 002, which makes the next one 003.
    h.remove({2});  // the last 2 m serial is free again
    EXPECT_EQ(m.nextSerialNumberFor(QStringLiteral("2m")), QStringLiteral("003"));

    // The settings sheet changes the sent locator at once.
    ASSERT_TRUE(m.implements(Op::NumberToSend));
    EXPECT_EQ(m.numberToSend(), QStringLiteral("JO31AB"));
    // Only the locator changes: the serial goes on at 003, and the sub-contest and its frame name
    // stay.
    m.setNumberToSend(QStringLiteral("JO31AC"));
    EXPECT_EQ(m.numberToSend(), QStringLiteral("JO31AC"));
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("003 JO31AC"));
    EXPECT_EQ(m.contestName(), QStringLiteral("DARC_VHF_6_bands_2"));
}

// The text is trimmed and then cut at every single blank. Two blanks in a row leave an empty word
// between them, which makes three words, and with any count but two the second word is dropped.
TEST(DarcVhfModule, SplitTakesExactlyTwoWords)
{
    ModuleHarness h(kDarcFactory, kDarcWinter);
    // The expected parts of one received text; valid is the answer of m1IsValidForQso, which is
    // stricter than the test for filling the locator.
    struct Row {
        const char *rx;
        const char *num1, *num2, *all, *locator;
        bool valid;
    };
    // numAllRx is the first word, a blank and the second word, so a missing second word leaves
    // "005 " and an empty text leaves one blank. The locator is taken over by its length of six
    // alone: jo62qm gets in although it is not valid, and JO62 does not.
    const std::vector<Row> rows = {
        {" 005 JO62QM ", "005", "JO62QM", "005 JO62QM", "JO62QM", true},
        {"005  JO62QM", "005", "", "005 ", "", false},
        {"005 JO62QM X", "005", "", "005 ", "", false},
        {"JO62QM", "JO62QM", "", "JO62QM ", "", false},
        {"005 jo62qm", "005", "jo62qm", "005 jo62qm", "jo62qm", false},
        {"005 JO62", "005", "JO62", "005 JO62", "", false},
        {"", "", "", " ", "", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.rx);
        C_QsoClass q = h.record({.band = "2m", .rx = r.rx});
        // The value is set beforehand so that rows expecting an empty locator prove that it is
        // cleared, not merely left unset.
        q.locator = QStringLiteral("IO91WM");  // an earlier split's locator goes
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.num1));
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(r.num2));
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(r.all));
        EXPECT_EQ(q.locator, QString::fromLatin1(r.locator));
        // A fresh record that has not been through makePossMultiInfos: the validity check has to
        // split the text for itself.
        C_QsoClass v = h.record({.band = "2m", .rx = r.rx});
        EXPECT_EQ(h.module().m1IsValidForQso(v), r.valid);
    }
}

TEST(DarcVhfModule, BannersSuggestionsAndTheLoggedZero)
{
    ModuleHarness h(kDarcFactory, kDarcWinter);
    Contests &m = h.module();
    h.save(h.record({.call = "OK1AA", .band = "2m", .rx = "001 JO62QM", .tx = "001 JO31AB"}));
    // One word only, so this QSO is in the log without a locator; the suggestion checks below
    // depend on it.
    h.save(h.record({.call = "DL9XX", .band = "2m", .time = "10:01", .rx = "002", .tx = "002 JO31AB"}));
    C_QsoClass empty = h.record({.call = "", .band = "2m"});
    // Without a call there is no answer at all, which differs from the empty banner given when
    // there is nothing to report.
    EXPECT_FALSE(m.checkForCallsign(empty).has_value());
    C_QsoClass dupe = h.record({.call = "OK1AA", .band = "2m", .mode = "FM"});
    EXPECT_EQ(m.checkForCallsign(dupe), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass other = h.record({.call = "OK1AA", .band = "70cm"});
    EXPECT_EQ(m.checkForCallsign(other), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // 3 cm is refused in the winter field day, but a single letter does not yet raise the red
    // banner.
    C_QsoClass outside = h.record({.call = "O", .band = "3cm"});
    EXPECT_EQ(m.checkForDxccWhileTyping(outside), Banner{});  // fewer than two characters
    // Squares are not multipliers here, so a received exchange never calls for a banner of its own
    // in this state.
    EXPECT_EQ(m.checkAfterNumRx(other), Banner{});

    // The log first (the locator alone, even an empty one), then the grids table while allowed.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "OK1AA"})), QStringLiteral("JO62QM"));
    // The locator logged for DL9XX is absent; value_or lets a missing answer and an empty one pass
    // alike.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL9XX"})).value_or(QString()), QString());
    // DK1GR is not in the log, and the grids table is not asked until the switch is on.
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DK1GR"})).has_value());
    m.setUseCheatDb(true);
    EXPECT_TRUE(m.useCheatDb());
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DK1GR"})), QStringLiteral("JO40AA"));
    // The logged QSO keeps precedence even with nothing to suggest: the grids table does not fill
    // the gap.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL9XX"})).value_or(QString()), QString());
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DK2GR"})).has_value());

    // A first QSO stored with 0 points keeps them through a recount.
    ASSERT_TRUE(h.store()->exec(QStringLiteral("UPDATE logbook SET p1 = 0 WHERE callsign = 'OK1AA'")));
    // The locators would give 530 again, so the 0 shows that a recount does not measure a QSO that
    // counted all along. Fresh points go to one that stops being a dupe, as in the delete case.
    m.recalcAllPointsAndDupes();
    EXPECT_EQ(h.rows().at(0).points1, 0);
    // Two lines are still returned, both empty, because this module shows no score.
    EXPECT_EQ(m.getScroreLines(), QStringList({QString(), QString()}));
}

TEST(DarcVhfModule, StatisticsAndSquareTable)
{
    // Declared ahead of the harness, whose callback writes into it, so that it is destroyed after
    // the harness.
    QList<QVariant> posted;
    ModuleHarness h(kDarcFactory, vhfStation("IARU-Region-1 6m/4m Contest"), {},
                    [&](const QString &, const QVariant &object) { posted << object; });
    auto &m = dynamic_cast<Contest_DARC_VHF &>(h.module());
    h.save(h.record({.call = "OK1AA", .band = "6m", .rx = "001 JO62QM", .tx = "001 JO31AB"}));
    h.save(h.record({.call = "OK1AA", .band = "6m", .time = "10:01", .rx = "002 JO62AB", .tx = "002 JO31AB"}));
    // The lower-case locator is not valid and earns no points, yet its text takes part in the
    // square count.
    h.save(h.record({.call = "DL1AA", .band = "6m", .time = "10:02", .rx = "003 jo31ac", .tx = "003 JO31AB"}));
    h.save(h.record({.call = "DL2AA", .band = "4m", .time = "10:03", .rx = "001 JO31AC", .tx = "001 JO31AB"}));
    // 2 m does not belong to this contest: the QSO is logged but gets no statistics row.
    h.save(h.record({.call = "DL3AA", .band = "2m", .time = "10:04", .rx = "001 JN59AA", .tx = "001 JO31AB"}));
    // The window's list holds the 6 m QSOs only: QSOs and Total follow it, the rest is the log's.
    C_QsoList sixOnly;
    for (const C_QsoClass &q : h.rows())
        if (q.band == QLatin1String("6m"))
            sixOnly << q;
    // The update takes the filtered list while the module still has the whole log, so the two
    // sources can be told apart in the row for 4 m.
    m.updateQsoStatsForAllQsos(sixOnly, 0);
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    ASSERT_EQ(t.size(), 2);
    // 6 m: squares JO62 and jo31 (dupes count), 2 QSOs, 3 in all, ODX 530, points 530 + 0 + 0.
    EXPECT_EQ(t[0], QVariantList({QStringLiteral("6m:"), 2LL, 2LL, 3LL, 530LL, 530LL}));
    // The filter holds no 4 m QSO, so QSOs and Total are 0, but the square, the ODX of 5 and the 5
    // points still come from the log.
    EXPECT_EQ(t[1], QVariantList({QStringLiteral("4m:"), 1LL, 0LL, 0LL, 5LL, 5LL}));

    const auto rows = squareRows(m, h, posted);
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const auto &r : *rows)
        entries << r.entry;
    // The 2 m square has a row of zeros; "jo31" counts JO31AC on 4 m too.
    EXPECT_EQ(entries, QStringList({"JN59:", "JO31:", "JO62:", "jo31:"}));
    // JN59 was worked on 2 m only, and the table has no column for that band.
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m6")), 0);
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m4")), 0);
    // The QSO counted for JO31 on 6 m is DL1AA's jo31ac: counting ignores case, although each
    // spelling keeps its own row.
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m6")), 1);
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m4")), 1);
    // The second JO62 QSO is a dupe of OK1AA and is counted all the same.
    EXPECT_EQ(rows->at(2).value(QStringLiteral("m6")), 2);
}

// A one-word exchange stores its absent locator as the six characters
// "(null)": it is neither a square in the statistics nor a row of the
// square table.
TEST(DarcVhfModule, OneWordExchangesAreNoSquare)
{
    QList<QVariant> posted;
    ModuleHarness h(kDarcFactory, kDarcWinter, {}, [&](const QString &, const QVariant &object) { posted << object; });
    auto &m = dynamic_cast<Contest_DARC_VHF &>(h.module());
    // Five different squares and two exchanges without a locator. Two of these are needed to show
    // that a shared placeholder text would add one square, not two.
    const char *rx[] = {"001 JO62QM", "002 JO61AA", "003 JN59AA", "004 JO40AA", "005 JO31AC", "006", "007"};
    int minute = 0;
    for (const char *r : rx) {
        // The counter makes each call different, so no QSO is a dupe, and the next line uses the
        // same number as the minute. The named byte arrays keep both pointers valid until record()
        // has returned.
        const QByteArray call = "DL" + QByteArray::number(++minute) + "AA";
        const QByteArray time = "10:0" + QByteArray::number(minute);
        h.save(h.record({.call = call.constData(), .band = "2m", .time = time.constData(), .rx = r,
                         .tx = "001 JO31AB"}));
    }
    ASSERT_EQ(h.rows().size(), 7);
    // Row 5 holds the "006" exchange; its second word reads back as absent.
    EXPECT_EQ(h.rows().at(5).num2Rx, QString());
    m.updateQsoStatsForAllQsos(h.rows(), 0);
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    // value() on an empty table would not be reached: the assertion stops before t[0] is taken.
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t[0].value(0), QStringLiteral("2m:"));
    EXPECT_EQ(t[0].value(1), 5LL);  // five squares, not six

    const auto rows = squareRows(m, h, posted);
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const auto &r : *rows)
        entries << r.entry;
    // Sorted by square and not in the order of logging, where JO62 came first, and no entry stands
    // for the two one-word exchanges.
    EXPECT_EQ(entries, QStringList({"JN59:", "JO31:", "JO40:", "JO61:", "JO62:"}));
}
