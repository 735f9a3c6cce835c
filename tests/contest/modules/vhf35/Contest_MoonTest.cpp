// Moon contest: the serial, locator and place-name split, distance points
// only with a place name, dupes per call, band and mode group, the band
// gate before the dupe test, the suggestion from the last QSO of the call,
// the mode statistics, the Cabrillo layout, the EDI records and the summary
// sheet. Distances by hand on the program's sphere: JO31AB–JO62QM 529.5 km
// → 530 points, JO31AB–JO40AA 182.7 km → 183.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/vhf35/Contest_Moon.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

// One factory serves nearly every harness below. Only the summary test swaps it for lambdas of its
// own, because it has to change the context before the module is built.
const ModuleFactory kMoonFactory = vhfFactory<Contest_Moon>();
// The third argument is the exchange to send, and the locator and place name in it come back in
// the suggested numbers, such as "001 JO31AB Bonn". It must open with a valid six-character
// locator, or the module has a start warning, as StartWarningWithoutTheSentLocator shows.
const VhfSettings kMoon = vhfStation("MOON Contest", "JO31AB", "JO31AB Bonn");

// Each case is a list of steps and the log expected after the last of them. Row numbers mean
// positions in that final log, so after a delete the old second QSO is row 0. Fields left out of a
// QSO take the fixture's defaults, CW among them for the mode.
std::vector<ModuleCase> moonCases()
{
    // In the first case the three mode groups on 2 m score once each and the 70 cm QSO scores on
    // its own: 530 + 530 + 530 + 183 = 1773. The FM and PSK QSOs on 2 m add nothing, because SSB
    // and RTTY came first in their groups. On 70 cm the same call in FM is new again, since the
    // band is part of the dupe test.
    return {
        {.name = "SSB and FM are one group, RTTY and PSK another, CW stands alone",
         .settings = kMoon,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .mode = "SSB", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:01", .mode = "FM", .rx = "002 JO62QM Berlin", .tx = "002 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:02", .mode = "CW", .rx = "003 JO62QM Berlin", .tx = "003 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:03", .mode = "RTTY", .rx = "004 JO62QM Berlin", .tx = "004 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:04", .mode = "PSK", .rx = "005 JO62QM Berlin", .tx = "005 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "70cm", .time = "10:05", .mode = "FM", .rx = "006 JO40AA Fulda", .tx = "006 JO31AB Bonn"}}},
         .expect = {.rows = {{.row = 0, .p1 = 530, .p2 = 0, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 530, .dupe = false},
                             {.row = 3, .p1 = 530, .dupe = false},
                             {.row = 4, .p1 = 0, .dupe = true},
                             {.row = 5, .p1 = 183, .dupe = false}},
                    .qsoPoints = 1773,
                    .multipliers = 1}},
        {.name = "10 m is refused by banner and scores nothing, never a dupe",
         .settings = kMoon,
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "10m", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "10m", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "10m", .time = "10:01", .rx = "002 JO62QM Berlin", .tx = "002 JO31AB Bonn"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = false}},
                    .banners = {{.step = 0, .text = "*** Band is not allowed ***", .colour = Colour::Red}}}},
        {.name = "without a place name, or with a broken locator, a QSO scores 0 and is no dupe",
         .settings = kMoon,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "001 JO40AA", .tx = "001 JO31AB Bonn"}},
                   {.q = {.call = "DL2BB", .band = "2m", .time = "10:01", .rx = "002 jo40aa Fulda", .tx = "002 JO31AB Bonn"}},
                   {.q = {.call = "DL3CC", .band = "2m", .time = "10:02", .rx = "003 JO40 Fulda", .tx = "003 JO31AB Bonn"}},
                   {.q = {.call = "DL4DD", .band = "2m", .time = "10:03", .rx = "004 JO40AA Fulda", .tx = "004 JO31AB Bonn"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = false},
                             {.row = 3, .p1 = 183, .dupe = false}}},
         .decision = "valid-locators"},
        {.name = "deleting the first of three QSOs gives the second its distance, the third stays a dupe",
         .settings = kMoon,
         .steps = {{.q = {.call = "DL1AA", .band = "23cm", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "23cm", .time = "10:01", .rx = "002 JO40AA Fulda", .tx = "002 JO31AB Bonn"}},
                   {.q = {.call = "DL1AA", .band = "23cm", .time = "10:02", .rx = "003 JO62QM Berlin", .tx = "003 JO31AB Bonn"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 183, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "after a bulk import an SSB and an FM QSO of one call on a band stay a QSO and a dupe",
         .settings = kMoon,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "6m", .mode = "SSB", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"},
                             {.call = "DL1AA", .band = "6m", .time = "10:01", .mode = "FM", .rx = "002 JO62QM Berlin", .tx = "002 JO31AB Bonn"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 530, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
    };
}

} // namespace

// Runs the case table first and then checks that the decisions the cases refer to are declared by
// the module itself. A label misspelt in a case, or dropped from the module's rules, fails here.
TEST(MoonModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : moonCases())
        expectVhfCase(kMoonFactory, c);
    const QStringList labels = caseLabels(moonCases());
    // This harness plays no QSOs. It is needed for its context, whose settings go to the static
    // rules() call.
    ModuleHarness h(kMoonFactory, kMoon);
    QStringList known;
    for (const KnownDivergence &d : Contest_Moon::rules(h.context().settings).divergences)
        known << d.label;
    // The check runs one way: a label from the cases must be among the module's divergences, but a
    // divergence without a case passes unnoticed.
    for (const QString &label : labels)
        EXPECT_TRUE(known.contains(label)) << label.toStdString();
}

// The steps share one harness, so their order counts. The first serial is asked for while the log
// is empty, and the suggestion and dupe checks rely on the two QSOs saved in between. A QSO added
// early would shift the expected serials 001 and 003.
TEST(MoonModule, SplitIdentityBannersAndSuggestion)
{
    ModuleHarness h(kMoonFactory, kMoon);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("MOON Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_Moon_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("FM")), QStringLiteral("MOON-Contest"));
    EXPECT_TRUE(m.canExportCabrillo());
    EXPECT_TRUE(m.canExportEdi());
    EXPECT_TRUE(m.useGridMap());
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("MOON")});
    // The Cabrillo band names are not the log's own: 70 cm appears as 432.
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"2M", "6M", "432"}));
    EXPECT_EQ(m.cab_Category_Power(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    // No warning is due here because the sent exchange in kMoon starts with the full locator
    // JO31AB.
    EXPECT_FALSE(m.showAlertAfterStart().has_value());

    // The place name keeps its words; an inner doubled blank stays.
    C_QsoClass q = h.record({.call = "DL1AA", .band = "2m", .rx = " 001 JO40AA MY TOWN "});
    // The split works on the QSO in place. From " 001 JO40AA MY TOWN " it drops the outer blanks,
    // takes the serial and the locator as the first two words and leaves the rest as the place
    // name. It also fills the locator field and rewrites numAllRx in its tidied form.
    m.makePossMultiInfos(q);
    EXPECT_EQ(q.num1Rx, QStringLiteral("001"));
    EXPECT_EQ(q.num2Rx, QStringLiteral("JO40AA"));
    EXPECT_EQ(q.locator, QStringLiteral("JO40AA"));
    EXPECT_EQ(q.num3Rx, QStringLiteral("MY TOWN"));
    EXPECT_EQ(q.numAllRx, QStringLiteral("001 JO40AA MY TOWN"));
    // Blanks in front of the place name go, blanks inside it stay: "001 JO40AA  BAD  HONNEF" loses
    // one blank before BAD and keeps both before HONNEF. With a serial alone, numAllRx still joins
    // three parts with single blanks, so two empty parts leave "001" with two blanks behind it.
    for (const auto &[rx, num3, whole] : {std::tuple{"001 JO40AA  BAD  HONNEF", "BAD  HONNEF", "001 JO40AA BAD  HONNEF"},
                                          std::tuple{"001 JO40AA   Bonn", "Bonn", "001 JO40AA Bonn"},
                                          std::tuple{"001", "", "001  "}}) {
        C_QsoClass s = h.record({.call = "DL1AA", .band = "2m", .rx = rx});
        m.makePossMultiInfos(s);
        EXPECT_EQ(s.num3Rx, QString::fromLatin1(num3)) << rx;
        EXPECT_EQ(s.numAllRx, QString::fromLatin1(whole)) << rx;
    }
    C_QsoClass sent = h.record({.call = "DL1AA", .band = "2m", .tx = "007 JO31AB Bad Godesberg"});
    // The sent side has a split of its own with the same rule, so a place name of two words stays
    // whole in num3Tx.
    m.makeNumTxInfos(sent);
    EXPECT_EQ(sent.num2Tx, QStringLiteral("JO31AB"));
    EXPECT_EQ(sent.num3Tx, QStringLiteral("Bad Godesberg"));

    // The serial counts over the whole log, not per band.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "2m"})), QStringLiteral("001 JO31AB Bonn"));
    // The place name here is one letter long on purpose. The next check shows that such a name is
    // left out of the suggestion, which then holds the locator alone.
    h.save(h.record({.call = "DL1AA", .band = "2m", .rx = "001 JO62QM B", .tx = "001 JO31AB Bonn"}));
    // The QSO was logged on 2 m and the question is for 6 m, so the suggestion reaches across
    // bands. The received serial is left out, as the other station will send a new one.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA", .band = "6m"})), QStringLiteral("JO62QM"));
    // This later QSO of the same call carries a longer place name. It must replace the first one
    // as the source of the suggestion.
    h.save(h.record({.call = "DL1AA", .band = "70cm", .time = "10:01", .rx = "007 JO62QM Berlin Mitte", .tx = "002 JO31AB Bonn"}));
    // Two QSOs are in the log, one on 2 m and one on 70 cm, so the next serial is 003 even on 6 m,
    // where nothing has been worked.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.band = "6m"})), QStringLiteral("003 JO31AB Bonn"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA", .band = "6m"})), QStringLiteral("JO62QM Berlin Mitte"));
    // A call that is not in the log gives no value at all, not an empty string.
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DL9ZZ", .band = "6m"})).has_value());

    // The 2 m QSO above was CW: phone is another group.
    C_QsoClass typed = h.record({.call = "DL1AA", .band = "2m", .mode = "CW"});
    // The reply goes by call, band and mode group before any number has been received: DL1AA on 2
    // m in CW is already logged, so it is red.
    EXPECT_EQ(m.checkForCallsign(typed), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass other = h.record({.call = "DL1AA", .band = "2m", .mode = "FM"});
    EXPECT_EQ(m.checkForCallsign(other), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass empty = h.record({.call = "", .band = "2m"});
    // With no call typed there is nothing to look up, and the reply holds no banner at all.
    EXPECT_FALSE(m.checkForCallsign(empty).has_value());

    // The received locator must be a valid six-character one.
    C_QsoClass broken = h.record({.call = "DL5EE", .band = "2m", .rx = "001 JO40 Fulda"});
    // Four characters are not enough, although JO40 is a proper square. The case table shows the
    // same limit in the scoring, where this exchange earns 0 points.
    EXPECT_FALSE(m.m1IsValidForQso(broken));
    C_QsoClass good = h.record({.call = "DL5EE", .band = "2m", .rx = "001 JO40AA Fulda"});
    EXPECT_TRUE(m.m1IsValidForQso(good));
}

// The station's own locator stays JO31AB throughout, so it is the sent exchange alone that sets
// off the warning. It does so when empty, when it starts with the place name, when the locator has
// four characters and when it is in small letters.
TEST(MoonModule, StartWarningWithoutTheSentLocator)
{
    for (const char *ets : {"", "Bonn", "JO31 Bonn", "jo31ab Bonn"}) {
        // The exchange is part of the settings handed over at construction, so each variant needs
        // a harness of its own.
        ModuleHarness h(kMoonFactory, vhfStation("Moon Contest", "JO31AB", ets));
        EXPECT_TRUE(h.module().showAlertAfterStart().has_value()) << ets;
    }
}

TEST(MoonModule, StatisticsAndScoreLines)
{
    ModuleHarness h(kMoonFactory, kMoon);
    // The cast is to a reference, so a factory that built another type would throw std::bad_cast
    // here instead of letting the test run on with the wrong module.
    auto &m = dynamic_cast<Contest_Moon &>(h.module());
    EXPECT_EQ(m.getScroreLines(), QStringList({"", "= 0 total points"}));
    // Two AM QSOs of one call: only the dupe is counted.
    h.save(h.record({.call = "DL1AA", .band = "2m", .mode = "AM", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"}));
    h.save(h.record({.call = "DL1AA", .band = "2m", .time = "10:01", .mode = "AM", .rx = "002 JO62QM Berlin", .tx = "002 JO31AB Bonn"}));
    h.save(h.record({.call = "DL2BB", .band = "6m", .time = "10:02", .mode = "CW", .rx = "003 JO62QM Berlin", .tx = "003 JO31AB Bonn"}));
    h.save(h.record({.call = "DL3CC", .band = "6m", .time = "10:03", .mode = "PSK", .rx = "004 JO62QM Berlin", .tx = "004 JO31AB Bonn"}));
    h.save(h.record({.call = "DL4DD", .band = "6m", .time = "10:04", .mode = "FM", .rx = "005 JO62QM Berlin", .tx = "005 JO31AB Bonn"}));
    // SSB and FM share the phone group, so this second QSO with DL4DD on 6 m is a dupe and adds no
    // points.
    h.save(h.record({.call = "DL4DD", .band = "6m", .time = "10:05", .mode = "SSB", .rx = "006 JO62QM Berlin", .tx = "006 JO31AB Bonn"}));
    // Four QSOs score: the first AM one and the CW, PSK and FM ones, 4 × 530 = 2120. The total is
    // written with a comma between the thousands.
    EXPECT_EQ(m.getScroreLines(), QStringList({"", "= 2,120 total points"}));
    m.updateQsoStatsForAllQsos(h.rows(), 0);
    // The table may be read only after this wait, since the update before it need not have
    // finished when it returns.
    m.waitForStatistics();
    const StatTable t = *m.arrayStatistic();
    // An assertion, not an expectation, because the lines below index up to row 3 and a shorter
    // table must stop the test first.
    ASSERT_EQ(t.size(), 4);
    // The values follow the column titles checked below: CW, digital, phone, dupe, total. FM
    // counts as phone, while the SSB dupe goes to the dupe column instead of phone, so 1 + 1 + 1 +
    // 1 = 4.
    EXPECT_EQ(t[0], QVariantList({QStringLiteral("6m:"), 1LL, 1LL, 1LL, 1LL, 4LL}));
    // AM has no mode column, so the first AM QSO is missing here even though it scored. The total
    // adds up the columns shown and gives 1, not 2.
    EXPECT_EQ(t[1], QVariantList({QStringLiteral("2m:"), 0LL, 0LL, 0LL, 1LL, 1LL}));
    // A band without QSOs keeps its row, filled with zeros, so row positions do not depend on the
    // log.
    EXPECT_EQ(t[3], QVariantList({QStringLiteral("23cm:"), 0LL, 0LL, 0LL, 0LL, 0LL}));
    QStringList titles;
    for (const TableColumn &c : m.getTableColumnsForStats(0))
        titles << c.title + u'/' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band/56", "CW/50", "Digital/50", "Phone/50", "Dupe/50", "Total/50"}));
}

// The QSOs are saved out of time order and on four bands. The first shows that the Cabrillo writer
// sorts, the second that the EDI writer picks out its band.
TEST(MoonModule, CabrilloLinesAndEdiRecords)
{
    ModuleHarness h(kMoonFactory, kMoon);
    Contests &m = h.module();
    h.save(h.record({.call = "DL1AA", .band = "23cm", .time = "10:01", .mode = "CW", .rx = "002 JO62QM Berlin", .tx = "002 JO31AB Bonn"}));
    h.save(h.record({.call = "DL2BB", .band = "2m", .time = "10:00", .mode = "FM", .rx = "001 JO40AA Fulda", .tx = "001 JO31AB Bonn"}));
    h.save(h.record({.call = "DL3CC", .band = "70cm", .time = "10:02", .mode = "PSK", .rx = "003 JO40AA Fulda", .tx = "003 JO31AB Bonn"}));
    h.save(h.record({.call = "DL4DD", .band = "6m", .time = "10:03", .mode = "RTTY", .rx = "004 JO40AA Fulda", .tx = "004 JO31AB Bonn Bad Godesberg Nord"}));
    // Bands and modes are translated on the way: 2 m becomes 144, 23 cm 1.2G, 70 cm 432 and 6 m
    // 50, while FM becomes PH, PSK DG and RTTY RY.
    const QString cab = m.makeCabrilloFromQsos(h.rows(), QStringLiteral("DL1MOON"));
    // Time order; a sent exchange past its room pushes the rest right, the single blanks stay.
    // Exchanges go out in capitals, whatever case they were typed in.
    expectCabrilloLines(cab, {"QSO:   144 PH 2024-03-05 1000 DL1MOON       599 001 JO31AB BONN DL2BB      599 001 JO40AA FULDA",
                              "QSO:  1.2G CW 2024-03-05 1001 DL1MOON       599 002 JO31AB BONN DL1AA      599 002 JO62QM BERLIN",
                              "QSO:   432 DG 2024-03-05 1002 DL1MOON       599 003 JO31AB BONN DL3CC      599 003 JO40AA FULDA",
                              "QSO:    50 RY 2024-03-05 1003 DL1MOON       599 004 JO31AB BONN BAD GODESBERG NORD DL4DD 599 004 JO40AA FULDA"});

    // EDI: the own locator and place name from the band's last QSO; the records carry the distance.
    const QStringList header = m.getEdiHeader(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
    // The settings hold the same locator and name, so a wrong source would not show here.
    EXPECT_TRUE(header.contains(QStringLiteral("PWWLo=JO31AB"))) << header.join(u'|').toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("PExch=Bonn"))) << header.join(u'|').toStdString();
    const QStringList records = m.getEdiQsos(h.rows(), QStringLiteral("2m")).split(QStringLiteral("\r\n"));
    // The whole log is passed in, but one QSO of the four is on 2 m, and the record count follows
    // the band.
    EXPECT_EQ(records.value(0), QStringLiteral("[QSORecords;1]"));
    // The serial, the place name and the locator of the received exchange land in separate fields.
    // The 6 after the call is the EDI mode code for FM, and 183 is the distance score.
    EXPECT_EQ(records.value(1), QStringLiteral("240305;1000;DL2BB;6;599;001;599;001;Fulda;JO40AA;183;;;;"));
    expectEdiTotalsAgree(m, h.rows(), QStringLiteral("2m"), QStringLiteral("Contest_Moon"));
}

TEST(MoonModule, SummarySheet)
{
    // Bars between the fields let the checks below tie each value to its place. The last tag is
    // one the module does not know and must come out unchanged.
    const QString sheet = QStringLiteral(
        "<dateContest>|<myCall>|<category>|<myLocator>|<myQth>|<validQs>|<fmQs>|<ssbQs>|<dataQs>|<cwQs>|<totalPts>|"
        "<odx>|<dateSent>|<unknown>");
    // The day of sending is passed in, so the expected text does not depend on the clock.
    const QDate today(2026, 12, 18);
    ModuleHarness h(kMoonFactory, kMoon);
    // A one-QSO log on 23 cm.
    h.save(h.record({.call = "DL1AA", .band = "23cm", .mode = "CW", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"}));
    // The call and the total are arguments, while the other values come from the log. The ODX
    // distance is shown as 529 km although the QSO scores 530 points, so the sheet does not simply
    // print the points.
    EXPECT_EQ(Contest_Moon::fillSummary(sheet, h.rows(), QStringLiteral("DL1MOON"), 530, today),
              QStringLiteral("5.3.2024|DL1MOON|1300 MHz|JO31AB|Bonn|1|0|0|0|1|530|DL1AA, JO62QM, 529 km|18.12.2026|<unknown>"));
    // Two QSOs with the same highest points: the earlier one is the ODX.
    h.save(h.record({.call = "DL2BB", .band = "2m", .time = "09:00", .mode = "FM", .rx = "002 JO62QM Berlin", .tx = "002 JO31AB Bonn"}));
    // The same call on the same band in the same mode group: this one is a dupe with 0 points.
    h.save(h.record({.call = "DL2BB", .band = "2m", .time = "10:30", .mode = "SSB", .rx = "003 JO62QM Berlin", .tx = "003 JO31AB Bonn"}));
    const QString two = Contest_Moon::fillSummary(sheet, h.rows(), QStringLiteral("DL1MOON"), 1060, today);
    // DL1AA was saved first but worked at 10:00, so DL2BB at 09:00 wins the tie. Time decides, not
    // the position in the log.
    EXPECT_TRUE(two.contains(QStringLiteral("|DL2BB, JO62QM, 529 km|"))) << two.toStdString();
    // Two valid QSOs, but the mode counts 1 + 1 + 0 + 1 make 3: the dupe is left out of the first
    // number and still counted under SSB.
    EXPECT_TRUE(two.contains(QStringLiteral("|2|1|1|0|1|1060|"))) << two.toStdString();
    EXPECT_TRUE(Contest_Moon::fillSummary(sheet, {}, QStringLiteral("DL1MOON"), 0, today).isEmpty());

    // Through the module: the template from the resources, the points from the log.
    ModuleHarness withTemplate(
        [](const ModuleContext &c) {
            // The context arrives as const, so the resources are swapped in a copy before the
            // module is built from it.
            ModuleContext own = c;
            // The key is the exact name under which the module looks up its template.
            own.resources = std::make_shared<tvk::contest::engine::InMemoryResources>(
                QHash<QString, QByteArray>{{QStringLiteral("MoonSummary.txt"), QByteArray("<totalPts> / <myCall>")}});
            return std::make_shared<Contest_Moon>(own);
        },
        kMoon);
    // The template is there, so the empty sheet comes from the empty log.
    EXPECT_TRUE(withTemplate.module().getSummary({}).isEmpty());
    withTemplate.save(withTemplate.record({.call = "DL1AA", .band = "2m", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"}));
    // Here nobody passes in a total or a call: the 530 is worked out from the saved QSO and the
    // call comes from the fixture's station.
    EXPECT_EQ(withTemplate.module().getSummary(withTemplate.rows()), QStringLiteral("530 / DL1VHF"));
    // Without a template the sheet is empty.
    ModuleHarness without(
        [](const ModuleContext &c) {
            ModuleContext own = c;
            own.resources = std::make_shared<tvk::contest::engine::InMemoryResources>();
            return std::make_shared<Contest_Moon>(own);
        },
        kMoon);
    // A QSO is saved first so that the empty sheet can be put down to the missing template and not
    // to an empty log.
    without.save(without.record({.call = "DL1AA", .band = "2m", .rx = "001 JO62QM Berlin", .tx = "001 JO31AB Bonn"}));
    EXPECT_TRUE(without.module().getSummary(without.rows()).isEmpty());
}
