// SAC, both sides and both names: who scores what, entities and call areas
// once per band, one dupe key (call and band) on every road, the banners,
// the names by the contest's mode and the Cabrillo line. Values are worked
// out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national28/Contest_SAC_DX.h"
#include "contest/modules/national28/Contest_SAC_SM.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Runs both SAC modules through case tables on the roads a QSO can take, then through banners,
// names, statistics, Cabrillo and the program's registry. The template argument of sacFactory
// picks the side and its string the contest's mode, while the settings passed beside it give the
// operator's own entity and continent. The mode changes the names and not the scoring, so both
// case tables are run once with CW and once with SSB. State lives in the harness: save adds to its
// log, and the checks that follow depend on what was saved before.
class SacModule : public National28Test {};

// Builds a factory for either side, started in the given mode. An empty string is accepted too and
// gives the SSB names, as the last row of the names test shows.
template <class M>
ModuleFactory sacFactory(const char *usedMode = "CW")
{
    // The lambda captures the pointer and not the text, so usedMode has to outlive the factory;
    // the string literals passed in these tests do.
    return [usedMode](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        // The rows from the harness are kept and the start parameter is replaced by one carrying
        // the mode. Dropping the rows would lose MyDxccAdif and MyContinentX, on which the 40 m
        // points of the DX side depend.
        c.settings = Settings(ctx.settings.rows(), StartParameter{QString::fromLatin1(usedMode), std::nullopt});
        return std::make_shared<M>(c);
    };
}

using SacSettings = std::vector<std::pair<QString, QString>>;
// Both values go in as text. Continent 1 serves for Sweden and Germany, 2 for the USA; on the DX
// side the operator's origin decides whether Sweden on 40 m is worth 1 point or 3.
SacSettings sacOwn(const char *adif, const char *continent)
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)}};
}
const SacSettings kSweden = sacOwn("284", "1");
const SacSettings kUsa = sacOwn("291", "2");
const SacSettings kGermanySac = sacOwn("230", "1");

// On this side a European station gives 2 points, one on another continent 3, a Scandinavian one
// 0, and 160 m gives 0 as well. An entity is credited once per band: DL on 20 m and again on 40 m
// makes 2 multipliers, and DL2BB on 20 m still earns its 2 points without a credit, so three QSOs
// make 6. A call that cannot be resolved but ends in /MM gets 3 points and no entity.
std::vector<ModuleCase> sacSmCases()
{
    // An explicit expectation that nothing is credited or proposed; leaving the field out of a row
    // would skip the comparison.
    const QString none;
    const QString dl = QStringLiteral("DL");
    // The mode is no part of the dupe key, so DL1AA in CW and then in SSB on 20 m is a dupe. The
    // edit touches just the received report, yet the row is rated again and must come out the
    // same. Deleting the first QSO hands its 2 points and the DL credit to the second. The bulk
    // list arrives out of time order, 10:05 as row 0 and 10:01 as row 1; after the recount the
    // later QSO, row 0, is the dupe, so time decides and not position.
    return {
        {.name = "a German station on 20 m: 2 points and the entity; another: no credit; on 40 m again",
         .settings = kSweden,
         .steps = {{.q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL2BB", .band = "20m", .time = "10:01"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = dl}, {.row = 1, .p1 = 2, .m1 = none}, {.row = 2, .p1 = 2, .m1 = dl}},
                    .qsoPoints = 6,
                    .multipliers = 2}},
        {.name = "other continents 3",
         .settings = kSweden,
         .steps = {{.q = {.call = "JA1AA", .band = "15m"}}, {.q = {.call = "PY1AA", .band = "15m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 3}}}},
        {.name = "Norway, Greenland and Svalbard: 0 points, no candidate",
         .settings = kSweden,
         .steps = {{.q = {.call = "LA1AA", .band = "20m"}},
                   {.q = {.call = "OX3AA", .band = "20m", .time = "10:01"}},
                   {.q = {.call = "JW5AA", .band = "20m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none}, {.row = 2, .p1 = 0, .pm1 = none}},
                    .multipliers = 0}},
        {.name = "160 m: 0 points, no candidate",
         .settings = kSweden,
         .steps = {{.q = {.call = "DL1AA", .band = "160m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}}},
        {.name = "an unresolved maritime mobile call: 3 points, no candidate",
         .settings = kSweden,
         .steps = {{.q = {.call = "ZZ1ZZ/MM", .band = "20m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .pm1 = none}}}},
        {.name = "the same call in the other mode on one band is a dupe, and an edit keeps it one",
         .settings = kSweden,
         .steps = {{.q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL1AA", .band = "20m", .time = "10:01", .mode = "SSB"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.rstRx = QStringLiteral("57"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 2},
         .decision = "live-key-recount"},
        {.name = "deleting the first of a pair re-rates the second and moves the entity",
         .settings = kSweden,
         .steps = {{.q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL1AA", .band = "20m", .time = "10:01", .mode = "SSB"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = dl}}, .multipliers = 1}},
        {.name = "a bulk import then the recount: a cross-mode repeat stays a dupe",
         .settings = kSweden,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "20m", .time = "10:05", .mode = "SSB"},
                             {.call = "DL1AA", .band = "20m", .time = "10:01"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = true, .m1 = none}, {.row = 1, .p1 = 2, .dupe = false, .m1 = dl}}},
         .decision = "live-key-recount"},
    };
}

// On this side Scandinavian stations alone score, and the multiplier is the call area. Sweden
// worked from North America gives 3 points on 40 m and 1 on 20 m, together 4; worked from Germany
// it gives 1 on 40 m, and Finland 1 on 80 m.
std::vector<ModuleCase> sacDxCases()
{
    const QString none;
    // m1 holds the credit and pm1 the candidate: SM5BB on 15 m keeps SM_5 as its candidate after
    // SM5AA took the credit, so its m1 is empty while its pm1 is not. SM7CC adds SM_7, which makes
    // 2 multipliers. In SM/DL1AA the digit 1 belongs to the German call and must not be read as a
    // Swedish area, hence SM_0 and not SM_1. A refused partner or band leaves no candidate either.
    return {
        {.name = "from North America: Sweden on 40 m 3, on 20 m 1",
         .settings = kUsa,
         .steps = {{.q = {.call = "SM5AA", .band = "40m"}}, {.q = {.call = "SM5AA", .band = "20m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1}}, .qsoPoints = 4}},
        {.name = "from Europe or without a continent: 1 point on 40 m too",
         .settings = kGermanySac,
         .steps = {{.q = {.call = "SM5AA", .band = "40m"}}, {.q = {.call = "OH2AA", .band = "80m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}}}},
        {.name = "call areas on 15 m: SM_5 once, SM_7 new",
         .settings = kUsa,
         .steps = {{.q = {.call = "SM5AA", .band = "15m"}},
                   {.q = {.call = "SM5BB", .band = "15m", .time = "10:01"}},
                   {.q = {.call = "SM7CC", .band = "15m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("SM_5")}, {.row = 1, .m1 = none, .pm1 = QStringLiteral("SM_5")},
                             {.row = 2, .m1 = QStringLiteral("SM_7")}},
                    .multipliers = 2}},
        {.name = "a Swedish prefix before a foreign call: the area is 0",
         .settings = kUsa,
         .steps = {{.q = {.call = "SM/DL1AA", .band = "20m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("SM_0")}}}},
        {.name = "a German station: 0 points, no candidate",
         .settings = kUsa,
         .steps = {{.q = {.call = "DL1AA", .band = "20m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}, .multipliers = 0}},
        {.name = "Sweden on 160 m: 0 points, no candidate",
         .settings = kUsa,
         .steps = {{.q = {.call = "SM5AA", .band = "160m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}}},
        {.name = "an edit of a cross-mode repeat keeps it a dupe",
         .settings = kUsa,
         .steps = {{.q = {.call = "SM5AA", .band = "40m"}},
                   {.q = {.call = "SM5AA", .band = "40m", .time = "10:01", .mode = "SSB"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.rstRx = QStringLiteral("57"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
    };
}

} // namespace

TEST_F(SacModule, ScandinavianSideCasesHoldOnEveryRoadInBothModes)
{
    // The start mode differs between the two passes while the QSOs and the expected rows stay the
    // same, so points or dupes that leaned on the contest's mode would fail in one of them.
    for (const char *mode : {"CW", "SSB"})
        runOnEveryRoad(sacFactory<Contest_SAC_SM>(mode), sacSmCases());
    // The divergences are read from the class itself, without building a module, and go in
    // together with the cases whose decision field carries such a label.
    expectDeclared(Contest_SAC_SM::rules({}).divergences, sacSmCases());
}

// Same scheme with the DX module and its own table; each side has its own list of divergences, so
// a change on one side does not cover the other.
TEST_F(SacModule, DxSideCasesHoldOnEveryRoadInBothModes)
{
    for (const char *mode : {"CW", "SSB"})
        runOnEveryRoad(sacFactory<Contest_SAC_DX>(mode), sacDxCases());
    expectDeclared(Contest_SAC_DX::rules({}).divergences, sacDxCases());
}

TEST_F(SacModule, NamesFollowTheContestsMode)
{
    struct Name {
        ModuleFactory factory;
        const char *contestName;
        const char *layout;
        const char *adif;
        const char *mode;
    };
    // The last row starts the contest without a mode and expects the SSB names. Both modes of a
    // side share one layout name, and both sides share the ADIF name of a mode, so neither name
    // identifies a module by itself.
    const Name names[] = {
        {sacFactory<Contest_SAC_SM>("CW"), "SAC CW Scandinavia-side", "LogTable_SAC_SM_Autosave", "SAC-CW", "CW"},
        {sacFactory<Contest_SAC_SM>("SSB"), "SAC SSB Scandinavia-side", "LogTable_SAC_SM_Autosave", "SAC-SSB", "SSB"},
        {sacFactory<Contest_SAC_DX>("CW"), "SAC CW dx-side", "LogTable_SAC_DX_Autosave", "SAC-CW", "CW"},
        {sacFactory<Contest_SAC_DX>("SSB"), "SAC SSB dx-side", "LogTable_SAC_DX_Autosave", "SAC-SSB", "SSB"},
        {sacFactory<Contest_SAC_DX>(""), "SAC SSB dx-side", "LogTable_SAC_DX_Autosave", "SAC-SSB", "SSB"},
    };
    for (const Name &n : names) {
        // kSweden serves for the DX rows too, since the names do not depend on the operator's
        // entity.
        ModuleHarness h(n.factory, kSweden);
        Contests &m = h.module();
        EXPECT_EQ(m.contestName(), QString::fromLatin1(n.contestName));
        EXPECT_EQ(m.logTableAutoSaveName(), QString::fromLatin1(n.layout));
        // The question is put for CW in every row, the SSB contests included: the contest's own
        // mode wins over the argument, so an SSB start has to answer SAC-SSB.
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QString::fromLatin1(n.adif));
        EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QString::fromLatin1(n.adif));
        EXPECT_EQ(m.cab_Contest(), QStringList{QString::fromLatin1(n.adif)});
        EXPECT_EQ(m.cab_Category_Mode(), QStringList{QString::fromLatin1(n.mode)});
        EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
        EXPECT_EQ(m.cab_Location_Hint(), QString());
        // The log is empty, so the serial starts at 1, padded to three digits.
        EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
        // An empty string and not nullopt, whereas checkAfterNumRx below gives nullopt and not an
        // empty Banner. The comparisons tell these apart, so one cannot replace the other.
        EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), QString());
        C_QsoClass any = h.record({});
        EXPECT_EQ(m.checkAfterNumRx(any), std::nullopt);
    }
}

// Order matters in both halves: the banners for a new country or area are asked for before the
// save, those for a dupe or a multiplier already worked after it.
TEST_F(SacModule, Banners)
{
    ModuleHarness sm(sacFactory<Contest_SAC_SM>(), kSweden);
    C_QsoClass dl = sm.record({.call = "DL1AA", .band = "20m"});
    EXPECT_EQ(sm.module().checkForDxccWhileTyping(dl), Banner({QStringLiteral("*** New country DL ***"), Colour::Green}));
    EXPECT_EQ(sm.module().checkForCallsign(dl), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    sm.save(dl);
    // The saved CW QSO already holds both the call and the entity on 20 m. The other mode changes
    // nothing, so the call check reports a dupe and the typing check has no new country to
    // announce.
    C_QsoClass ssb = sm.record({.call = "DL1AA", .band = "20m", .time = "10:01", .mode = "SSB"});
    EXPECT_EQ(sm.module().checkForCallsign(ssb), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(sm.module().checkForDxccWhileTyping(ssb), Banner{});
    C_QsoClass la = sm.record({.call = "LA1AA", .band = "20m"});
    EXPECT_EQ(sm.module().checkForDxccWhileTyping(la),
              Banner({QStringLiteral("*** Scandinavian QSOs are not allowed ***"), Colour::Red}));
    EXPECT_EQ(sm.module().checkForCallsign(la),
              Banner({QStringLiteral("*** Scandinavian QSOs are not allowed ***"), Colour::Red}));
    // Two grounds for refusal meet here, a Scandinavian partner and 160 m; the band message has to
    // win in both checks.
    C_QsoClass laOff = sm.record({.call = "LA1AA", .band = "160m"});
    EXPECT_EQ(sm.module().checkForDxccWhileTyping(laOff), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(sm.module().checkForCallsign(laOff), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // The /MM suffix takes the Japanese prefix out of play: no new country is announced and no
    // candidate lands in pm1.
    C_QsoClass mm = sm.record({.call = "JA1AA/MM", .band = "20m"});
    EXPECT_EQ(sm.module().checkForDxccWhileTyping(mm), Banner{});
    EXPECT_EQ(mm.pm1, QString());
    C_QsoClass noCall = sm.record({.call = ""});
    EXPECT_EQ(sm.module().checkForCallsign(noCall), std::nullopt);

    ModuleHarness dx(sacFactory<Contest_SAC_DX>(), kUsa);
    C_QsoClass sweden = dx.record({.call = "SM5AA", .band = "15m"});
    EXPECT_EQ(dx.module().checkForDxccWhileTyping(sweden), Banner({QStringLiteral("*** New multiplier SM_5 ***"), Colour::Green}));
    dx.save(sweden);
    // Another call from the area just saved: SM_5 is used up on 15 m, so the banner is empty.
    C_QsoClass sweden2 = dx.record({.call = "SM5BB", .band = "15m", .time = "10:01"});
    EXPECT_EQ(dx.module().checkForDxccWhileTyping(sweden2), Banner{});
    C_QsoClass german = dx.record({.call = "DL1AA", .band = "20m"});
    // The two checks word this refusal differently: the typing check has an exclamation mark, the
    // call check below has none. The texts are compared exactly, so merging them would break one
    // of the two expectations.
    EXPECT_EQ(dx.module().checkForDxccWhileTyping(german), Banner({QStringLiteral("*** Scandinavian QSOs only! ***"), Colour::Red}));
    EXPECT_EQ(dx.module().checkForCallsign(german), Banner({QStringLiteral("*** Scandinavian QSOs only ***"), Colour::Red}));
    C_QsoClass off = dx.record({.call = "SM5AA", .band = "160m"});
    EXPECT_EQ(dx.module().checkForCallsign(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
}

TEST_F(SacModule, StatisticsAndCabrillo)
{
    ModuleHarness sm(sacFactory<Contest_SAC_SM>(), kSweden);
    auto *m = dynamic_cast<RuleDrivenModule *>(&sm.module());
    ASSERT_NE(m, nullptr);
    sm.save(sm.record({.call = "DL1AA", .band = "20m"}));
    sm.save(sm.record({.call = "DL1AA", .band = "20m", .time = "10:01", .mode = "SSB"}));
    sm.save(sm.record({.call = "JA1AA", .band = "20m", .time = "10:02"}));
    sm.save(sm.record({.call = "LA1AA", .band = "20m", .time = "10:03"}));
    sm.save(sm.record({.call = "ZZ1ZZ/MM", .band = "20m", .time = "10:04"}));
    // 160 m has no share in the table: this sixth QSO is missing from the Sum row, which stays at
    // the 5 QSOs of 20 m.
    sm.save(sm.record({.call = "DL1AA", .band = "160m", .time = "10:05"}));
    m->updateQsoStatsForAllQsos(sm.rows(), 0);
    // The table is read after this wait, so that it belongs to the finished update.
    m->waitForStatistics();
    auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 8);
    // 20 m: DL and JA credited; Eu: DL and LA; DX: JA and the unresolved /MM; one dupe.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(2), qint64(2), qint64(1), qint64(5)}));
    // The Total row fills the multiplier cell alone; its other cells are blank strings and not
    // zeros. The Sum row carries all figures, with 2 Eu + 2 DX + 1 dupe = 5, so a dupe is counted
    // neither as Eu nor as DX.
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), qint64(2), "", "", "", ""}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(2), qint64(2), qint64(1), qint64(5)}));
    // The width of 600 shared among six columns gives the 100 expected for the first.
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(600);
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].width, 100);

    ModuleHarness dx(sacFactory<Contest_SAC_DX>(), kUsa);
    auto *d = dynamic_cast<RuleDrivenModule *>(&dx.module());
    ASSERT_NE(d, nullptr);
    const QList<TableColumn> statCols = d->getTableColumnsForStats(0);
    ASSERT_EQ(statCols.size(), 5);
    EXPECT_EQ(statCols[0].width, 70);
    EXPECT_EQ(statCols[4].width, 57);
    // The calls SM5AA to SM5AJ are ten stations in one area, so they bring ten QSOs but the single
    // multiplier SM_5. The two QSOs after the loop repeat the first two calls, one in the same
    // mode and one in SSB. Both are dupes, and the 20 m row reads 1, 10, 2 and 12 in total.
    for (int i = 0; i < 10; ++i) {
        const QByteArray call = "SM5A" + QByteArray(1, char('A' + i));
        dx.save(dx.record({.call = call.constData(), .band = "20m", .time = "10:00"}));
    }
    dx.save(dx.record({.call = "SM5AA", .band = "20m", .time = "10:30"}));
    dx.save(dx.record({.call = "SM5AB", .band = "20m", .time = "10:31", .mode = "SSB"}));
    d->updateQsoStatsForAllQsos(dx.rows(), 0);
    d->waitForStatistics();
    // The variable is reused and now holds the DX side's result, so expectations on the
    // Scandinavian table have to stay above this line.
    table = d->arrayStatistic();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(10), qint64(2), qint64(12)}));
    EXPECT_EQ(d->getTableColumnsForMulti1(600).first().title, QStringLiteral("Multi"));

    // A long received exchange keeps one blank before the transmitter id.
    C_QsoClass q = sm.record({.call = "DL1AA", .band = "15m", .rx = "1234567", .tx = "0012345"});
    // Without a frequency the line falls back on the band, and 15 m gives 21000.
    q.qrg = 0;
    // One character too many: the report is cut to 599, as the sent 0012345 is cut to its first
    // six characters, 001234. The received 1234567 is written in full.
    q.rstTx = QStringLiteral("5999");
    //        0         1         2         3         4         5         6         7         8
    //        012345678901234567890123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("SM5ABC")).toStdString(),
              "QSO: 21000 CW 2024-03-05 1000 SM5ABC        599 001234 DL1AA         599 1234567 0\r\n");
}

TEST_F(SacModule, TheProgramsRegistryGivesEachNameItsModeAndSide)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    struct Row {
        const char *name;
        const char *contestName;
    };
    // The first text is the key for the lookup, the second the title the built module must give
    // itself; they are equal in these four rows.
    const Row rows[] = {{"SAC CW Scandinavia-side", "SAC CW Scandinavia-side"},
                        {"SAC SSB Scandinavia-side", "SAC SSB Scandinavia-side"},
                        {"SAC CW dx-side", "SAC CW dx-side"},
                        {"SAC SSB dx-side", "SAC SSB dx-side"}};
    for (const Row &r : rows) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(r.name));
        // A name without a row ends the test here, with the name in the message, before the
        // pointer is used.
        ASSERT_NE(row, nullptr) << r.name;
        // The harness is needed for its context; its own module, the Scandinavian side, is not the
        // one examined. Which class gets built follows from the registry row, as the dx-side
        // titles confirm.
        ModuleHarness h(sacFactory<Contest_SAC_SM>());
        ModuleContext ctx = h.context();
        // The start parameter is taken from the row and replaces the one in the context, while the
        // settings rows stay. The mode in the title therefore shows what the registry row carries.
        ctx.settings = Settings(ctx.settings.rows(), startParameterOf(row->start));
        const auto made = registry.create(*row, ctx);
        // Checked first, because the module pointer is followed on the next line.
        ASSERT_TRUE(made.built) << r.name;
        EXPECT_EQ(made.module->contestName(), QString::fromLatin1(r.contestName));
    }
}
