// DARC RTTY Short: RTTY on 80 and 40 m only, WPX prefix and DOK once per
// band, the side by the own entity, the DOK suggestion of a German station,
// the statistics and the Cabrillo line. Values are worked out by hand.
#include <gtest/gtest.h>

#include "contest/engine/CallHistoryFile.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/Contest_DARC_RTTY_Kurz.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/national25/DokFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Covers Contest_DARC_RTTY_Kurz from the two sides it can be played from, a German station sending
// its DOK and a foreign one sending a serial number. The table of cases settles points, dupes and
// the two multipliers; the remaining tests question a harness directly about exchanges, banners,
// suggestions, statistics and the Cabrillo line. Suggestions draw on two sources, the log and a
// call-history file that the factory puts into the module's context. The last test goes round that
// factory and lets the program's registry build the module.
class DarcRttyShortModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Needs its own factory because the module also takes a call-history file. The returned function
// builds a new module with its own countries and history object at each call, so modules share
// only the path.
ModuleFactory kurzFactory()
{
    // Fetched once, outside the lambda, and captured by value so that it outlives this function.
    const QString path = dokCheatDbPath();
    return [path](const ModuleContext &ctx) {
        // The context arrives const, so a copy is changed: countries and history are replaced, and
        // the rest stays as the harness gave it.
        ModuleContext c = ctx;
        c.countries = std::make_shared<DigitalCountries>();
        c.cheat = std::make_shared<engine::CallHistoryFile>(path);
        return std::make_shared<Contest_DARC_RTTY_Kurz>(c);
    };
}

// German side: the exchange sent is the DOK F05, and no serial number is counted.
const DigitalSettings kKurzGerman{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                  {QStringLiteral("ExchangeToSend"), QStringLiteral("F05")}};
// Foreign side: 223 is the ADIF entity number of England, so serial numbers are sent.
const DigitalSettings kKurzDx = digitalOwn("223", "1", "G");

// m1 is the prefix credit, m2 the DOK credit and pm1 the prefix a row could claim. Both credits
// are held per band, so one QSO can bring two multipliers, and the same call on the other band two
// more.
std::vector<ModuleCase> kurzCases()
{
    const QString none;
    const QString dl1 = QStringLiteral("DL1");
    // The first case gives DL1, DL2, K1 and A01, so 4 multipliers from 3 QSOs. In the refused case
    // the first typed step is wrong in band and mode, and the band message wins. In the
    // once-per-band case DL1XYZ adds nothing on 80 m but brings DL1 and A01 again on 40 m: 2 + 2 =
    // 4. In the last case both QSOs start on 80 m with 2 multipliers; moving the first to 40 m
    // frees DL1 and A01 for the second, and the total becomes 4.
    return {
        {.name = "a German DOK and the prefix count; NM and a foreign serial give no DOK",
         .settings = kKurzGerman,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .mode = "RTTY", .rx = "A01"}},
                   {.q = {.call = "DL2XYZ", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "NM"}},
                   {.q = {.call = "K1ABC", .band = "80m", .time = "10:02", .mode = "RTTY", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = dl1, .m2 = QStringLiteral("A01")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DL2"), .m2 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("K1"), .m2 = none}},
                    .qsoPoints = 3,
                    .multipliers = 4}},
        {.name = "20 m and PSK on 80 m score nothing and hold no candidate; the typing check names band, then mode",
         .settings = kKurzGerman,
         .steps = {{.road = Road::Type, .q = {.call = "DL1ABC", .band = "20m", .mode = "PSK"}},
                   {.q = {.call = "DL1ABC", .band = "20m", .mode = "RTTY", .rx = "A01"}},
                   {.road = Road::Type, .q = {.call = "DL3DEF", .band = "80m", .time = "10:01", .mode = "PSK"}},
                   {.q = {.call = "DL3DEF", .band = "80m", .time = "10:01", .mode = "PSK", .rx = "X12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** RTTY only! ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "the same call on the other band is new; on the same band in another mode a dupe",
         .settings = kKurzDx,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .mode = "RTTY", .rx = "A01"}},
                   {.q = {.call = "DL1ABC", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "A01"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:02", .mode = "PSK", .rx = "A01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false, .m1 = dl1},
                             {.row = 2, .p1 = 0, .dupe = true, .m1 = none, .m2 = none}},
                    .qsoPoints = 2,
                    .multipliers = 4}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "after a PSK QSO on 80 m the call's RTTY QSO is a dupe with 0 points that brings prefix and DOK",
         .settings = kKurzDx,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .mode = "PSK", .rx = "A01"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "A01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = dl1, .m2 = QStringLiteral("A01")}},
                    .qsoPoints = 0,
                    .multipliers = 2}},
        {.name = "a prefix and a DOK count once per band",
         .settings = kKurzDx,
         .steps = {{.road = Road::Type, .q = {.call = "DL1ABC", .band = "80m", .mode = "RTTY"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .mode = "RTTY", .rx = "A01"}},
                   {.road = Road::Type, .q = {.call = "DL1XYZ", .band = "80m", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "DL1XYZ", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "A01"}},
                   {.q = {.call = "DL1XYZ", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "A01"}}},
         .expect = {.rows = {{.row = 1, .m1 = none, .m2 = none}, {.row = 2, .m1 = dl1, .m2 = QStringLiteral("A01")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New Prefix ***")}},
                    .multipliers = 4}},
        {.name = "deleting the first holder of a DOK hands it to the next QSO with it on the band",
         .settings = kKurzDx,
         .steps = {{.q = {.call = "DL1ABC", .band = "40m", .mode = "RTTY", .rx = "A01"}},
                   {.q = {.call = "DL3DEF", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "A01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL3"), .m2 = QStringLiteral("A01")}}, .multipliers = 2}},
        {.name = "an edit to another band moves the QSO's credits with it",
         .settings = kKurzDx,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .mode = "RTTY", .rx = "A01"}},
                   {.q = {.call = "DL1XYZ", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "A01"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL1"), .m2 = QStringLiteral("A01")},
                             {.row = 1, .m1 = QStringLiteral("DL1"), .m2 = QStringLiteral("A01")}},
                    .multipliers = 4}},
    };
}

} // namespace

TEST_F(DarcRttyShortModule, CasesHoldOnEveryRoad) { runDigitalCases(kurzFactory(), kurzCases()); }

// The same QSO is put to both modules, so the differing answers come from the own station's
// settings and not from the record.
TEST_F(DarcRttyShortModule, TheSideChoosesTheSentExchangeAndTheLocationHint)
{
    ModuleHarness german(kurzFactory(), kKurzGerman);
    C_QsoClass q = german.record({.call = "K1ABC", .band = "80m", .mode = "RTTY"});
    EXPECT_EQ(german.module().nextNumberToSendFor(q), QStringLiteral("F05"));
    EXPECT_EQ(german.module().cab_Location_Hint(), QStringLiteral("DOK or NM"));

    ModuleHarness dx(kurzFactory(), kKurzDx);
    EXPECT_EQ(dx.module().nextNumberToSendFor(q), QStringLiteral("001"));
    EXPECT_EQ(dx.module().cab_Location_Hint(), QStringLiteral("DX"));
    // Seven QSOs are saved, the last sent as 007, so the next number is 8, padded to three digits.
    // All have the same call on one band, which shows that repeats do not hold the numbering back.
    for (int i = 0; i < 7; ++i)
        dx.save(dx.record({.call = "K1ABC", .band = "80m", .mode = "RTTY", .tx = i < 6 ? "001" : "007"}));
    EXPECT_EQ(dx.module().nextNumberToSendFor(q), QStringLiteral("008"));
}

TEST_F(DarcRttyShortModule, ChecksAfterTheExchangeAndOfTheCall)
{
    ModuleHarness h(kurzFactory(), kKurzDx);
    Contests &m = h.module();
    // Makes DL1 and A01 held on 80 m; the expectations below rest on this one QSO.
    h.save(h.record({.call = "DL1ABC", .band = "80m", .mode = "RTTY", .rx = "A01"}));

    struct AfterRx {
        const char *call, *band, *rx;
        QString text;
    };
    // B02 from DL3DEF is new on 80 m, yet the same text from K1ABC is not announced, because the
    // call decides whether the exchange is read as a DOK.
    const AfterRx rows[] = {
        {"DL3DEF", "80m", "A01", QString()},                         // held on this band
        {"DL3DEF", "40m", "A01", QStringLiteral("*** New DOK ***")}, // another band
        {"DL3DEF", "80m", "B02", QStringLiteral("*** New DOK ***")},
        {"DL3DEF", "80m", "NM", QString()},
        {"DL3DEF", "80m", "B", QString()},                            // under two characters
        {"K1ABC", "80m", "B02", QString()},                           // not a German station
    };
    for (const AfterRx &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .band = r.band, .mode = "RTTY", .rx = r.rx});
        const BannerReply b = m.checkAfterNumRx(q);
        // A reply is always expected for these rows, even with nothing to announce: then its text
        // is empty. The assertion also guards the dereference that follows.
        ASSERT_TRUE(b.has_value()) << r.call << ' ' << r.rx;
        EXPECT_EQ(b->text, r.text) << r.call << ' ' << r.band << ' ' << r.rx;
        if (!r.text.isEmpty()) {
            EXPECT_EQ(b->colour, Colour::Green);
        }
    }

    // Without a call there is no reply at all, which differs from a reply with empty text.
    C_QsoClass empty = h.record({.call = "", .band = "80m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
    C_QsoClass psk = h.record({.call = "DL1ABC", .band = "80m", .mode = "PSK"});
    EXPECT_EQ(m.checkForCallsign(psk)->text, QStringLiteral("*** DUPE station ***"));  // no mode test here
    // Worked on 80 m but needed on 40 m: the key is call and band.
    C_QsoClass other = h.record({.call = "DL1ABC", .band = "40m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(other)->text, QStringLiteral("*** Needed station ***"));
    C_QsoClass off = h.record({.call = "DL1ABC", .band = "20m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(off)->text, QStringLiteral("*** Band is not allowed ***"));
    // 20 m is refused, but one letter is too short for the typing check to say anything, so the
    // length is tested ahead of the band.
    C_QsoClass one = h.record({.call = "D", .band = "20m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForDxccWhileTyping(one).text, QString());
}

TEST_F(DarcRttyShortModule, OnlyAGermanStationGetsASuggestion)
{
    ModuleHarness h(kurzFactory(), kKurzDx);
    Contests &m = h.module();
    C_QsoClass known = h.record({.call = "DL1ABC", .band = "80m", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(known), std::nullopt);  // the call-history file is off
    m.setUseCheatDb(true);
    EXPECT_TRUE(m.useCheatDb());
    EXPECT_TRUE(m.implements(Op::UseCheatDb));
    // The optional keeps "no suggestion" apart from a suggested text.
    struct Suggest {
        const char *call;
        std::optional<QString> value;
    };
    // These rows must run before DL1ABC is saved below, since a logged exchange would then take
    // the place of F05.
    const Suggest rows[] = {
        {"DL1ABC", QStringLiteral("F05")},  // the newest row, cut at " #"
        {"DL2XYZ", std::nullopt},           // one character
        {"DL9QQ", std::nullopt},            // not in the file
        {"K1ABC", std::nullopt},            // not German
    };
    for (const Suggest &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .band = "80m", .mode = "RTTY"});
        EXPECT_EQ(m.getSuggestedRxNumber(q), r.value) << r.call;
    }
    // The log comes before the file, from any band.
    h.save(h.record({.call = "DL1ABC", .band = "40m", .mode = "RTTY", .rx = "Z99"}));
    EXPECT_EQ(m.getSuggestedRxNumber(known), QStringLiteral("Z99"));
}

TEST_F(DarcRttyShortModule, StatisticsTablesNamesAndCabrillo)
{
    // Declared before the harness, which is given its poster, so that it is destroyed after it.
    PostedTables tables;
    ModuleHarness h(kurzFactory(), kKurzDx, {}, tables.poster());
    auto *m = dynamic_cast<Contest_DARC_RTTY_Kurz *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "DL1ABC", .band = "80m", .mode = "RTTY", .rx = "A01"}));
    h.save(h.record({.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "A01"}));
    h.save(h.record({.call = "DL1ABC", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "A01"}));
    h.save(h.record({.call = "G3ABC", .band = "40m", .time = "10:03", .mode = "PSK"}));
    // One copy of the log feeds all three updates, so their figures describe the same QSOs.
    const C_QsoList all = h.rows();
    // The order of these three calls fixes the positions read below: the prefix table is the
    // second posted object, the DOK table the third.
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti1Stats(all);
    m->updateMulti2Stats(all);
    // Must come before both the posted objects and the statistics snapshot are read.
    m->waitForStatistics();
    const QList<QVariant> posted = tables.objects();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 5);
    // RTTY QSOs and RTTY dupes only; the PSK QSO counts nowhere.
    EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("80m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(2)}));
    // In the order of the column titles: one prefix, one DOK, one RTTY QSO, no dupe, one in total.
    // G3ABC on PSK would otherwise raise these figures.
    EXPECT_EQ(t->at(1), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(1), qint64(1), qint64(0), qint64(1)}));
    // Total counts distinct values over both bands: DL1 and A01 were worked on 80 and 40 m but
    // give 1 each. The Sum row below adds the bands instead, so they give 2 there, and its last
    // figure is 2 + 1 = 3 with the dupe.
    EXPECT_EQ(t->at(3), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));
    EXPECT_EQ(t->at(4), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(2), qint64(2), qint64(1), qint64(3)}));
    QStringList titles;
    for (const TableColumn &c : m->getTableColumnsForStats(0))
        titles << c.title + u' ' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band 60", "Prefix 50", "DOK 50", "RTTY 50", "Dupes 50", "Total 48"}));
    ASSERT_EQ(posted.size(), 3);
    // G3 does not appear, since a PSK QSO holds no prefix.
    EXPECT_EQ(digitalTableEntries(posted[1], QStringLiteral("m40")), QStringList({"DL1:1"}));
    EXPECT_EQ(digitalTableEntries(posted[2], QStringLiteral("m80")), QStringList({"A01:1"}));
    const QList<TableColumn> cols = m->getTableColumnsForMulti2(300);
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].title, QStringLiteral("DOK"));
    EXPECT_EQ(cols[1].identifier, QStringLiteral("m80"));
    EXPECT_EQ(cols[2].title, QStringLiteral("40m"));
    // 300 shared by the DOK column and two band columns gives 100 each.
    EXPECT_EQ(cols[2].width, 100);
    EXPECT_TRUE(m->supportsMulti2Win());
    EXPECT_FALSE(m->supportsMulti3Win());
    // Two RTTY QSOs at a point each, times two prefixes and two DOKs: 2 x 4 = 8. The dupe and the
    // PSK QSO add nothing.
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("2 QSO points x 4 multipliers"), QStringLiteral("= 8 total points")}));

    EXPECT_EQ(m->contestName(), QStringLiteral("DARC RTTY Short Contest"));
    // The autosave name is a string of its own and does not follow the contest name.
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_DARC_XMAS_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("DARC-RTTY-SHORT"));
    EXPECT_EQ(m->cab_Contest(), QStringList{QStringLiteral("DARC-RTTY-SHORT-CONTEST")});
    EXPECT_EQ(m->cab_Category_Power(), QStringList({"LOW", "QRP"}));
    EXPECT_EQ(m->cab_Category_Operator(), QStringList({"SINGLE-OP", "CHECKLOG"}));
    EXPECT_EQ(m->cab_Category_Transmitter(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("RTTY")), std::nullopt);

    // No transmitter number; a QSO logged at 0 kHz gets its band's frequency.
    C_QsoClass q = h.record({.call = "DL1ABC", .band = "40m", .mode = "RTTY", .rx = "A01", .tx = "001"});
    q.qrg = 0;
    const QString line = m->makeCabrilloFromQsos({q}, QStringLiteral("G4XYZ"));
    // Checks just the leading digit, as 40 m lies at 7 MHz; the four-digit frequency is padded to
    // five places.
    EXPECT_TRUE(line.startsWith(QStringLiteral("QSO:  7"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("G4XYZ         599 001    DL1ABC        599 A01\r\n"))) << line.toStdString();
}

TEST_F(DarcRttyShortModule, TheProgramsRegistryBuildsItForItsDisplayName)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // Built for its context, which the registry needs to create a module; the harness's own module
    // is not used here.
    ModuleHarness h(kurzFactory(), kKurzDx);
    // The lookup uses the same text that contestName returns, so renaming the contest on one side
    // breaks this test.
    const ModuleRow *row = registry.rowForName(QStringLiteral("DARC RTTY Short Contest"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    ASSERT_TRUE(made.built);
    // The cast checks the concrete type; a null module would give a null result and fail as well.
    EXPECT_NE(dynamic_cast<Contest_DARC_RTTY_Kurz *>(made.module.get()), nullptr);
}
