// CQ World Wide 160-Meter Contest: 160 m only, WAE-else-DXCC countries,
// W/VE states and provinces, 2/5/10 points, the call-history suggestion and
// the Cabrillo 2.0 line. Values are worked out by hand from the contest's
// rules; each case names the rule line it checks.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <mutex>

#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_CQWW_160m.h"
#include "logbook/SqliteDb.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Unlike the fixture of the CQ-M tests it adds no country rows: the calls used here are resolved
// by what the harness supplies.
class Cqww160Module : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A line without a semicolon opens a group; the others give a code and its name. Codes separated
// by commas are alternatives, and the first is the main one: "PQ" is looked up as "QC" in the
// banner test. The help text test expects this content in the same order.
const QByteArray kCqww160States = "United States\nCT;Connecticut\nDE;Delaware\nMD;Maryland\nCanada\nON;Ontario\n"
                                  "QC,PQ;Quebec\n";

// A call-history file with both W/VE tables.
QString cqww160CheatFile(const QString &folder)
{
    // The file lies in the caller's temporary folder and disappears with it, so the folder must
    // outlive every module that reads the file.
    const QString path = folder + QStringLiteral("/Cheat.db");
    tvk::logbook::sql::Connection db;
    if (db.open(path, tvk::logbook::sql::Connection::Mode::ReadWriteCreate)) {
        // One table for W calls and one for VE calls, each mapping a call to its state or
        // province. The values differ from those logged in the suggestion test, so the source of
        // an answer can be told apart.
        db.exec(QStringLiteral("CREATE TABLE w (entry TEXT, value TEXT)"));
        db.exec(QStringLiteral("CREATE TABLE ve (entry TEXT, value TEXT)"));
        // "X" is there to be refused: a value of one character must not be suggested.
        db.exec(QStringLiteral("INSERT INTO w VALUES ('K1ABC', 'MD'), ('K2ABC', 'X')"));
        db.exec(QStringLiteral("INSERT INTO ve VALUES ('VE3AA', 'QC')"));
    }
    return path;
}

// The default argument is evaluated on each call, so every factory gets a folder and a
// call-history file of its own, and no test sees the data of another.
ModuleFactory cqww160Factory(std::shared_ptr<QTemporaryDir> folder = std::make_shared<QTemporaryDir>())
{
    // Written once, when the factory is made; all modules built by the same factory share this
    // file.
    const QString cheatPath = cqww160CheatFile(folder->path());
    // Capturing the shared pointer keeps the folder on disk. QTemporaryDir removes its folder when
    // destroyed, so the file lasts as long as some copy of this lambda.
    return [folder, cheatPath](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The state list comes from memory under the file name the module asks for, so the tests
        // depend on the short list above and not on an installed file.
        c.resources = std::make_shared<engine::InMemoryResources>(
            QHash<QString, QByteArray>{{QStringLiteral("W49_VE14.txt"), kCqww160States}});
        c.cheat = std::make_shared<engine::CallHistoryFile>(cheatPath);
        return std::make_shared<Contest_CQWW_160m>(c);
    };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// An Italian station. The country "I" separates 2 points from 5, the continent separates 5 from
// 10, and the zone is the exchange it sends.
const SettingList kCqww160InItaly{{QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                                  {QStringLiteral("MyDxccOrWae"), QStringLiteral("I")},
                                  {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                  {QStringLiteral("MyCqZone"), QStringLiteral("15")}};

// Bands are written out because the default of a QSO is 20 m, which does not count here. Three
// totals to check by hand: own country, own continent, elsewhere and IT9 give 2 + 5 + 10 + 5 = 22
// points; CW then SSB gives 10 points and 2 multipliers, K and CT; the typed codes give 5
// multipliers, K and VE plus XX, PQ and QC, as an alternative code is credited separately from its
// main code.
std::vector<ModuleCase> cqww160Cases()
{
    // Says that no country or state may be credited, where a field left out would make no such
    // demand.
    const QString none;
    return {
        {.name = "80 m: refused while typing, no candidates, 0 points, a dupe on 80 m",
         .settings = kCqww160InItaly,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .band = "80m"}},
                   {.q = {.call = "K1ABC", .band = "80m", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .band = "80m", .time = "10:01", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "CW then SSB on 160 m: the second is a dupe",
         .settings = kCqww160InItaly,
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:01", .mode = "SSB", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("CT")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none, .m2 = none}},
                    .qsoPoints = 10,
                    .multipliers = 2}},
        {.name = "/MM: 5 points anywhere and no country; \"/mm\" is no maritime mobile",
         .settings = kCqww160InItaly,
         .steps = {{.q = {.call = "K1ABC/MM", .band = "160m", .rx = "CT"}},
                   {.q = {.call = "K2ABC/mm", .band = "160m", .time = "10:01", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 10, .m1 = QStringLiteral("K")}}}},
        // The own country comes from the candidate worked out in the rating (points-same-on-every-road).
        {.name = "own country 2, own continent 5, elsewhere 10; IT9 is another country for Italy",
         .settings = kCqww160InItaly,
         .steps = {{.q = {.call = "I2AB", .band = "160m", .rx = "15"}},
                   {.q = {.call = "DL1XY", .band = "160m", .time = "10:01", .rx = "14"}},
                   {.q = {.call = "JA1AA", .band = "160m", .time = "10:02", .rx = "25"}},
                   {.q = {.call = "IT9AA", .band = "160m", .time = "10:03", .rx = "15"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("I")}, {.row = 1, .p1 = 5, .m1 = QStringLiteral("DL")},
                             {.row = 2, .p1 = 10, .m1 = QStringLiteral("JA")},
                             {.row = 3, .p1 = 5, .m1 = QStringLiteral("IT9"), .pm1 = QStringLiteral("IT9")}},
                    .qsoPoints = 22,
                    .multipliers = 4},
         .decision = "points-same-on-every-road"},
        // States credited as typed.
        {.name = "an unlisted state and an alternative code are credited as typed",
         .settings = kCqww160InItaly,
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "XX"}},
                   {.q = {.call = "VE3AA", .band = "160m", .time = "10:01", .rx = "PQ"}},
                   {.q = {.call = "VE3BB", .band = "160m", .time = "10:02", .rx = "QC"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("XX")}, {.row = 1, .m2 = QStringLiteral("PQ")},
                             {.row = 2, .m2 = QStringLiteral("QC")}},
                    .multipliers = 5}},
        // A station outside W/VE sends its zone: no state candidate.
        {.name = "a DX station's zone is no state",
         .settings = kCqww160InItaly,
         .steps = {{.q = {.call = "JA1AA", .band = "160m", .rx = "25"}}},
         .expect = {.rows = {{.row = 0, .m2 = none}}, .multipliers = 1}},
        {.name = "deleting the holders moves the country and the state",
         .settings = kCqww160InItaly,
         .steps = {{.q = {.call = "K1ABC", .band = "160m", .rx = "CT"}},
                   {.q = {.call = "K2ABC", .band = "160m", .time = "10:01", .rx = "CT"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("CT")}}, .multipliers = 2}},
    };
}

} // namespace

// Each case runs on its own first, then through comparisons that return a list of differences. An
// empty list means that the other ways of entering or recounting the log led to the same result.
TEST_F(Cqww160Module, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : cqww160Cases()) {
        // The factory is made anew for every run, so each one starts with a fresh folder and
        // call-history file.
        runModuleCase(cqww160Factory(), c);
        EXPECT_TRUE(twinRoadDifferences(cqww160Factory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(cqww160Factory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(cqww160Factory(), c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    for (const KnownDivergence &d : Contest_CQWW_160m::rules({}).divergences)
        declared << d.label;
    // Ties the module's list of divergences to the cases that carry a decision label. A divergence
    // without a case, or a label without a divergence, fails here.
    EXPECT_EQ(declared, caseLabels(cqww160Cases()));
}

// Validity, banners and credit are three separate questions. "XX" is invalid here and still
// credited in the cases above, so the validity check must not be taken for the rule that decides
// multipliers.
TEST_F(Cqww160Module, StateChecksAndBanners)
{
    ModuleHarness h(cqww160Factory(), kCqww160InItaly);
    Contests &m = h.module();
    struct Case {
        HQ q;
        bool valid;
    };
    // Aliases are valid, unlisted and lower-case codes are not; DX stations always are.
    const Case cases[] = {{{.call = "K1ABC", .rx = "CT"}, true},  {{.call = "VE3AA", .rx = "PQ"}, true},
                          {{.call = "K1ABC", .rx = "ct"}, false}, {{.call = "K1ABC", .rx = "XX"}, false},
                          {{.call = "K1ABC", .rx = ""}, false},   {{.call = "JA1AA", .rx = "25"}, true}};
    for (const Case &c : cases) {
        C_QsoClass q = h.record(c.q);
        // The table leaves out the band, and the default is not a contest band, so it is set here
        // for all entries.
        q.band = QStringLiteral("160m");
        EXPECT_EQ(m.m2IsValidForQso(q), c.valid) << c.q.call << " " << c.q.rx;
    }
    h.save(h.record({.call = "VE3AA", .band = "160m", .rx = "QC"}));
    // "PQ" is tested as "QC", which is held.
    C_QsoClass alias = h.record({.call = "VE3BB", .band = "160m", .rx = "PQ"});
    // A banner without text, not a missing one: std::nullopt would fail this comparison.
    EXPECT_EQ(m.checkAfterNumRx(alias), Banner{});
    C_QsoClass fresh = h.record({.call = "K1ABC", .band = "160m", .rx = "DE"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), Banner({QStringLiteral("*** New State/Province ***"), Colour::Green}));
    C_QsoClass dx = h.record({.call = "JA1AA", .band = "160m", .rx = "25"});
    // The 25 is a zone. A station outside W/VE brings no state, so nothing may be announced as
    // new.
    EXPECT_EQ(m.checkAfterNumRx(dx), Banner{});
    EXPECT_EQ(m.checkForCallsign(fresh), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // Saved in CW and asked again in SSB: the mode makes no difference in this contest, so the
    // station is a dupe.
    C_QsoClass again = h.record({.call = "VE3AA", .band = "160m", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // The log holds just VE3AA at this point, so K is still a new country although a province has
    // been credited.
    EXPECT_EQ(m.checkForDxccWhileTyping(fresh), Banner({QStringLiteral("*** New country K ***"), Colour::Green}));
}

// Shows which source wins. With the call history switched on its value beats the logged one: MD
// instead of CT for K1ABC, QC instead of ON for VE3AA. JA1AA is in neither and gets its zone, 25,
// both times.
TEST_F(Cqww160Module, SuggestionsFromTheLogTheLookupAndTheCallHistory)
{
    // The factory holds the call-history file: it lives as long as the harness.
    const ModuleFactory factory = cqww160Factory();
    ModuleHarness h(factory, kCqww160InItaly);
    Contests &m = h.module();
    h.save(h.record({.call = "K1ABC", .band = "160m", .rx = "CT"}));
    h.save(h.record({.call = "VE3AA", .band = "160m", .time = "10:01", .rx = "ON"}));
    struct Case {
        const char *call;
        bool cheat;
        std::optional<QString> suggested;
    };
    // K2ABC and K3ABC are not in the log. The first has only an unusable entry in the call history
    // and the second has none, so both end without a suggestion; no zone is offered to a W
    // station.
    const Case cases[] = {
        {"K1ABC", false, QStringLiteral("CT")}, {"K1ABC", true, QStringLiteral("MD")},
        {"VE3AA", true, QStringLiteral("QC")},  {"K2ABC", true, std::nullopt},  // one character is no value
        {"K3ABC", true, std::nullopt},          {"JA1AA", false, QStringLiteral("25")},
        {"JA1AA", true, QStringLiteral("25")},
    };
    for (const Case &c : cases) {
        // The switch stays on the module between passes, so it is set before every query.
        m.setUseCheatDb(c.cheat);
        EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = c.call, .band = "160m"})), c.suggested)
            << c.call << (c.cheat ? " with" : " without") << " call history";
    }
    // Reads back the value left by the last case, which had the call history switched on.
    EXPECT_TRUE(m.useCheatDb());
}

// Compares a station outside W/VE with one inside, since the exchange to send depends on the own
// country, and then checks the texts and the Cabrillo line.
TEST_F(Cqww160Module, SentExchangeHelpTablesAndCabrillo)
{
    ModuleHarness dx(cqww160Factory(), kCqww160InItaly);
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("15"));
    // Country 291 is the United States in ADIF, so the text from "ExchangeToSend" goes out. Zone 5
    // is set as well, to show that it is not used.
    ModuleHarness w(cqww160Factory(), {{QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
                                       {QStringLiteral("ExchangeToSend"), QStringLiteral("CT")},
                                       {QStringLiteral("MyCqZone"), QStringLiteral("5")}});
    EXPECT_EQ(w.module().nextNumberToSendFor(w.record({})), QStringLiteral("CT"));
    Contests &m = dx.module();
    // Built from the state list above: a blank line before each group, codes padded to three
    // characters, and alternative codes left together as "QC,PQ".
    EXPECT_EQ(m.help_AllMultis_1(), QStringLiteral("\nUnited States\nCT  -- Connecticut\nDE  -- Delaware\nMD  -- Maryland\n"
                                                   "\nCanada\nON  -- Ontario\nQC,PQ -- Quebec\n"));
    // The ADIF and scoreboard names end in the mode, so CW and SSB logs are exported as separate
    // contests.
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("CQ-160-SSB"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("CQ-160-CW"));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("ARRL Section or 'DX'"));
    EXPECT_EQ(m.cab_Category_Transmitter(), QStringList{QStringLiteral("ONE")});
    EXPECT_TRUE(m.supportsMulti1Win());
    // Two windows, because countries and states are separate multipliers here.
    EXPECT_TRUE(m.supportsMulti2Win());
    C_QsoClass q = dx.record({.call = "K1ABC", .band = "160m"});
    q.qrg = 0;
    // Both exchanges are set on the record by hand, since it is never saved; the line must repeat
    // them as they stand.
    q.numAllTx = QStringLiteral("15");
    q.numAllRx = QStringLiteral("CT");
    // The frequency is 0, so 1800 stands for the band, and the line ends with a carriage return
    // and line feed even when it is the only one.
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("I2XYZ")).toStdString(),
              "QSO:  1800 CW 2024-03-05 1000 I2XYZ         599 15     K1ABC         599 CT     0\r\n");
}
