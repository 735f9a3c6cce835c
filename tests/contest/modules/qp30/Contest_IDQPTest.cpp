// Idaho QSO Party on both sides: counties, states and entities credited once
// per mode group, the dupe key with both exchanges (and its empty-exchange
// form), the out-of-state refusals and exchange length, QRP points, the bonus
// stations in the score, the side's statistics rows and tables, and the
// Cabrillo line without reports. Values worked out by hand from the rules,
// with small synthetic county and state lists.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/engine/TablesEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_IDQP.h"
#include "logbook/SqliteDb.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Holds no shared data; it only applies the same process time zone setting before each test, so no
// test depends on the one that ran before it.
class IdahoQsoParty : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The first line is a heading and the others are "code;name". The heading does not appear in the
// county help text, unlike the two headings of the state list below.
const QByteArray kIdahoCounties = "Idaho counties\nADA;Ada\nBOI;Boise\nCAN;Canyon\n";
// QC and PQ are two codes of one province. Either is accepted when received and QC is credited,
// but the whole text "QC,PQ" is not a valid exchange.
const QByteArray kIdahoStates = "United States\nID;Idaho\nOR;Oregon\nWA;Washington\nCanada\nON;Ontario\nQC,PQ;Quebec\n";

// Writes a small call-history database with one table for US calls and one for Canadian calls. The
// path is returned even if the file could not be opened, so such a failure shows up only later, in
// the tests that expect a suggestion from it.
QString idahoCheatFile(const QString &folder)
{
    const QString path = folder + QStringLiteral("/Cheat.db");
    tvk::logbook::sql::Connection db;
    // The folder is new and empty, so the connection has to be allowed to create the file.
    if (db.open(path, tvk::logbook::sql::Connection::Mode::ReadWriteCreate)) {
        db.exec(QStringLiteral("CREATE TABLE w (entry TEXT, value TEXT)"));
        db.exec(QStringLiteral("CREATE TABLE ve (entry TEXT, value TEXT)"));
        // K6ABC gets a one-character value on purpose: the suggestion test expects that such a
        // short entry is not offered.
        db.exec(QStringLiteral("INSERT INTO w VALUES ('K5ABC', 'OR'), ('K6ABC', 'X')"));
        db.exec(QStringLiteral("INSERT INTO ve VALUES ('VE3AA', 'ON')"));
    }
    return path;
}

// Makes a factory with its own temporary folder, call-history file and lists. Passing false leaves
// the module without any list file, which the exchange test uses to show what still works then.
ModuleFactory idahoFactory(bool withLists = true)
{
    // QTemporaryDir deletes its folder when it is destroyed and cannot be copied. The shared
    // pointer lets copies of the lambda share the folder and keeps it on disk until the last copy
    // is gone.
    auto folder = std::make_shared<QTemporaryDir>();
    const QString cheat = idahoCheatFile(folder->path());
    return [folder, cheat, withLists](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // Stays empty when no lists are wanted, so the in-memory resources are still there but
        // hold neither file.
        QHash<QString, QByteArray> files;
        if (withLists)
            files = {{QStringLiteral("ID_Counties.txt"), kIdahoCounties}, {QStringLiteral("W50_VE13.txt"), kIdahoStates}};
        c.resources = std::make_shared<engine::InMemoryResources>(files);
        c.cheat = std::make_shared<engine::CallHistoryFile>(cheat);
        return std::make_shared<Contest_IDQP>(c);
    };
}

using IdahoSettings = std::vector<std::pair<QString, QString>>;
const IdahoSettings kInIdaho{{QStringLiteral("ID-Station"), QStringLiteral("1")}};
// ID-Station is not set here, so these cases run as an out-of-state station with low power.
const IdahoSettings kQrpOutside{{QStringLiteral("QRP-Station"), QStringLiteral("1")}};

// The cases cover both sides; those without settings run out of state. Where a case carries a
// decision, its text is one of the divergence labels that the next test reads from the module's
// rules. Fields left out of a QSO act as a CW contact on 20m.
std::vector<ModuleCase> idahoCases()
{
    const QString none;
    const QString ada = QStringLiteral("ADA");
    // Credits go by mode group, not by band. In the delete case the CW holder of ADA goes, the
    // rows move up, and the 40m CW QSO, now row 1, takes ADA over while the SSB QSO in row 0 keeps
    // its own: 2 multipliers. In the edit case the first QSO moves to 40m, so the second no longer
    // repeats anything on 20m and gets its 2 points back. In the in-state case with OR three
    // times, 2 + 2 + 1 gives 5 points and the CW and SSB credits give 2 multipliers.
    return {
        // Out-of-state station.
        {.name = "a US station's county on CW: 2 points and the county",
         .steps = {{.q = {.call = "K7ABC", .rx = "ADA", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = ada, .m2 = none, .m3 = none}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "SSB 1 point; FM with the same exchanges is a dupe of it, also after a recount",
         .steps = {{.q = {.call = "K7ABC", .mode = "SSB", .rx = "ADA", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .mode = "FM", .rx = "ADA", .tx = "OR"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = ada}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}},
                    .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "a bulk import keeps the FM QSO after SSB a dupe",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K7ABC", .mode = "SSB", .rx = "ADA", .tx = "OR"},
                             {.call = "K7ABC", .time = "10:01", .mode = "FM", .rx = "ADA", .tx = "OR"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
        {.name = "a county-line station sending another county is a new QSO",
         .steps = {{.q = {.call = "K7ABC", .rx = "ADA", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .rx = "BOI", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false, .m1 = ada},
                             {.row = 1, .p1 = 2, .dupe = false, .m1 = QStringLiteral("BOI")}},
                    .qsoPoints = 4, .multipliers = 2}},
        {.name = "another sent county makes a new QSO too",
         .steps = {{.q = {.call = "K7ABC", .rx = "ADA", .tx = "ADA"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .rx = "ADA", .tx = "BOI"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false, .m1 = none}}}},
        {.name = "no received exchange repeats any QSO of the call on the band and group",
         .steps = {{.q = {.call = "K7ABC", .rx = "ADA", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .mode = "RTTY", .rx = "BOI", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:02", .mode = "PSK", .rx = "", .tx = "OR"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "an earlier QSO without exchange does not make a later county a dupe",
         .steps = {{.q = {.call = "K7ABC", .rx = "", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .rx = "ADA", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 2, .dupe = false, .m1 = ada}}}},
        {.name = "out-of-state: two characters score nothing and give no county",
         .steps = {{.q = {.call = "K7ABC", .rx = "ID", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}}, .multipliers = 0}},
        {.name = "out-of-state: a Canadian station's three characters score but give no county",
         .steps = {{.q = {.call = "VE3AA", .rx = "ADA", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = none, .pm1 = none}}}},
        {.name = "QRP: 5 points in any mode",
         .settings = kQrpOutside,
         .steps = {{.q = {.call = "K7ABC", .mode = "SSB", .rx = "ADA", .tx = "OR"}},
                   {.q = {.call = "K7DEF", .mode = "RTTY", .rx = "CAN", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 5}}, .qsoPoints = 10}},
        {.name = "30 m: no points, no candidate, never a dupe",
         .steps = {{.q = {.call = "K7ABC", .band = "30m", .rx = "ADA", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .band = "30m", .time = "10:01", .rx = "ADA", .tx = "OR"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .multipliers = 0}},
        {.name = "deleting the CW holder moves the county to the next CW QSO; phone keeps its own",
         .steps = {{.q = {.call = "K7ABC", .rx = "ADA", .tx = "OR"}},
                   {.q = {.call = "K7DEF", .time = "10:05", .mode = "SSB", .rx = "ADA", .tx = "OR"}},
                   {.q = {.call = "K7GHI", .band = "40m", .time = "10:10", .rx = "ADA", .tx = "OR"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = ada}, {.row = 1, .m1 = ada}}, .multipliers = 2}},
        {.name = "an edit of the band rates the old and the new group again",
         .steps = {{.q = {.call = "K7ABC", .rx = "ADA", .tx = "OR"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .rx = "ADA", .tx = "OR"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 2, .dupe = false}}}},
        // In-state station.
        {.name = "in-state: a county gives the county and the state ID",
         .settings = kInIdaho,
         .steps = {{.q = {.call = "K7ABC", .rx = "ADA", .tx = "BOI"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = ada, .m2 = QStringLiteral("ID"), .m3 = none}},
                    .multipliers = 2}},
        {.name = "in-state: an older province code is credited as its first code",
         .settings = kInIdaho,
         .steps = {{.q = {.call = "VE2AA", .mode = "SSB", .rx = "PQ", .tx = "BOI"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = QStringLiteral("QC")}}}},
        {.name = "in-state: a state on CW and on SSB counts twice, twice on CW once",
         .settings = kInIdaho,
         .steps = {{.q = {.call = "K5ABC", .rx = "OR", .tx = "BOI"}},
                   {.q = {.call = "K5DEF", .band = "40m", .time = "10:01", .rx = "OR", .tx = "BOI"}},
                   {.q = {.call = "K5ABC", .time = "10:02", .mode = "SSB", .rx = "OR", .tx = "BOI"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("OR")}, {.row = 1, .m2 = none},
                             {.row = 2, .m2 = QStringLiteral("OR")}},
                    .qsoPoints = 5, .multipliers = 2}},
        {.name = "in-state: a DX station gives its entity; an unknown entity gives none",
         .settings = kInIdaho,
         .steps = {{.q = {.call = "DL1AA", .rx = "DL", .tx = "BOI"}},
                   {.q = {.call = "XX9ZZ", .time = "10:01", .rx = "DX", .tx = "BOI"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = none, .m3 = QStringLiteral("DL")},
                             {.row = 1, .p1 = 2, .m3 = none}},
                    .multipliers = 1}},
    };
}

} // namespace

TEST_F(IdahoQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : idahoCases()) {
        // Every call gets a newly made factory, so each run works with its own temporary folder
        // and lists.
        runModuleCase(idahoFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(idahoFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(idahoFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(idahoFactory(), c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    // The rules are read from an empty context, so no harness and no settings are needed to see
    // which divergences are declared.
    for (const KnownDivergence &d : Contest_IDQP::rules({}).divergences)
        declared << d.label;
    // Sorting makes the comparison independent of the order of declaration. The list must match
    // exactly, so a divergence added to or taken from the rules fails here until this line
    // follows.
    declared.sort();
    // claim-from-log and cabrillo-fields-apart are caught by the score and Cabrillo tests below.
    EXPECT_EQ(declared, QStringList({"cabrillo-fields-apart", "claim-from-log", "live-key-recount"}));
}

TEST_F(IdahoQsoParty, BannersBySide)
{
    const Banner bandRefused{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner needed{QStringLiteral("*** Needed station ***"), Colour::Green};
    const Banner dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    {
        // Each side has a harness in a block of its own, so the QSOs saved out of state cannot
        // influence the in-state banners.
        ModuleHarness h(idahoFactory());
        Contests &m = h.module();
        C_QsoClass off = h.record({.call = "K7ABC", .band = "17m"});
        // The candidate is filled in beforehand to show that the typing check clears it when it
        // refuses the band; otherwise a county from an earlier state of the entry could stay
        // behind.
        off.pm1 = QStringLiteral("ADA");
        EXPECT_EQ(m.checkForDxccWhileTyping(off), bandRefused);
        EXPECT_TRUE(off.pm1.isEmpty());
        EXPECT_EQ(m.checkForCallsign(off), bandRefused);
        // A Canadian call is refused out of state by both checks, although a saved QSO with such a
        // station and three received characters still scores.
        C_QsoClass canadian = h.record({.call = "VE3AA"});
        const Banner w7{QStringLiteral("*** QSOs to W7 only ***"), Colour::Red};
        EXPECT_EQ(m.checkForDxccWhileTyping(canadian), w7);
        EXPECT_EQ(m.checkForCallsign(canadian), w7);
        C_QsoClass blank = h.record({.call = ""});
        // With no call there is no answer at all. That differs from an empty Banner(), which is an
        // answer without text.
        EXPECT_FALSE(m.checkForCallsign(blank).has_value());

        h.save(h.record({.call = "K7ABC", .rx = "ADA", .tx = "OR"}));
        // The call check compares the sent exchange only: another county is
        // announced as a dupe, yet saved as a new QSO.
        C_QsoClass again = h.record({.call = "K7ABC", .time = "10:05", .rx = "BOI", .tx = "OR"});
        EXPECT_EQ(m.checkForCallsign(again), dupe);
        // The saved QSO was on CW and SSB belongs to another mode group, so the same call on the
        // same band is needed again.
        C_QsoClass phone = h.record({.call = "K7ABC", .time = "10:05", .mode = "SSB", .tx = "OR"});
        EXPECT_EQ(m.checkForCallsign(phone), needed);
        C_QsoClass county = h.record({.call = "K7DEF", .rx = "ADA"});
        EXPECT_EQ(m.checkAfterNumRx(county), Banner());
        // ADA is already credited on CW, so the CW record gives an empty banner. Changing the mode
        // to SSB moves it to the phone group, where the county is still open.
        county.mode = QStringLiteral("SSB");
        EXPECT_EQ(m.checkAfterNumRx(county), Banner({QStringLiteral("*** New County ***"), Colour::Green}));
        C_QsoClass state = h.record({.call = "K7DEF", .rx = "OR"});
        EXPECT_EQ(m.checkAfterNumRx(state), Banner()) << "no states out of state";
        // Saves the QSO that was announced as a dupe above. Its received county BOI differs from
        // ADA and the dupe key of a saved QSO holds both exchanges, so the flag stays false.
        h.save(again);
        EXPECT_EQ(h.rows().at(1).dupe, false);
    }
    {
        ModuleHarness h(idahoFactory(), kInIdaho);
        Contests &m = h.module();
        C_QsoClass dx = h.record({.call = "DL1AA"});
        EXPECT_EQ(m.checkForDxccWhileTyping(dx), Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
        // The typing check also writes the candidate into the record it is given, so the records
        // here cannot be const.
        EXPECT_EQ(dx.pm3, QStringLiteral("DL"));
        C_QsoClass canadian = h.record({.call = "VE3AA"});
        EXPECT_EQ(m.checkForDxccWhileTyping(canadian), Banner());
        // Uses up DL for the CW group. The same record then gives an empty banner on CW and a new
        // entity again once its mode is SSB.
        h.save(h.record({.call = "DL1AA", .rx = "DL", .tx = "BOI"}));
        EXPECT_EQ(m.checkForDxccWhileTyping(dx), Banner());
        dx.mode = QStringLiteral("SSB");
        EXPECT_EQ(m.checkForDxccWhileTyping(dx), Banner({QStringLiteral("*** New DXCC DL ***"), Colour::Green}));
        // An unknown entity keeps the lookup's prefix in the typing check.
        C_QsoClass unknown = h.record({.call = "XX9ZZ"});
        m.checkForDxccWhileTyping(unknown);
        // This holds for the record being typed only. Once such a QSO is saved in-state it gets no
        // entity credit, as the last of the cases above expects.
        EXPECT_EQ(unknown.pm3, unknown.dxcc);
        C_QsoClass state = h.record({.call = "K5ABC", .rx = "OR"});
        EXPECT_EQ(m.checkAfterNumRx(state), Banner({QStringLiteral("*** New State ***"), Colour::Green}));
    }
}

TEST_F(IdahoQsoParty, ExchangeCheckBySide)
{
    struct Row {
        const char *call;
        const char *rx;
        bool outside, inside;
    };
    // Lower case "ada" is refused, so the codes are compared exactly. In-state a DX station may
    // send anything, even nothing, while a US call needs a code from the lists. Out of state only
    // a county from the list passes.
    const Row rows[] = {
        {"K7ABC", "ADA", true, true},    {"K7ABC", "ada", false, false}, {"K7ABC", "XYZ", false, false},
        {"K5ABC", "OR", false, true},    {"VE2AA", "PQ", false, true},   {"VE2AA", "QC,PQ", false, false},
        {"DL1AA", "anything", false, true}, {"XX9ZZ", "", false, true},  {"K7ABC", "", false, false},
    };
    ModuleHarness outside(idahoFactory());
    ModuleHarness inside(idahoFactory(), kInIdaho);
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.call) + " " + r.rx);
        C_QsoClass q = outside.record({.call = r.call, .rx = r.rx});
        EXPECT_EQ(outside.module().m1IsValidForQso(q), r.outside);
        C_QsoClass p = inside.record({.call = r.call, .rx = r.rx});
        EXPECT_EQ(inside.module().m1IsValidForQso(p), r.inside);
        // The second check is true for every row, also where the first one refuses, so
        // m1IsValidForQso alone decides whether the exchange is accepted.
        EXPECT_TRUE(inside.module().m2IsValidForQso(p));
    }
    // Without the county list nothing out of state is valid; scoring goes on.
    ModuleHarness bare(idahoFactory(false));
    C_QsoClass q = bare.record({.call = "K7ABC", .rx = "ADA", .tx = "OR"});
    EXPECT_FALSE(bare.module().m1IsValidForQso(q));
    // Saving does not ask the exchange check. The QSO gets its 2 points and ADA as its county
    // although the check has just refused it for want of a list.
    bare.save(q);
    EXPECT_EQ(bare.rows().at(0).points1, 2);
    EXPECT_EQ(bare.rows().at(0).m1, QStringLiteral("ADA"));
    EXPECT_EQ(bare.module().help_AllMultis_1(), QString());
}

TEST_F(IdahoQsoParty, Suggestions)
{
    // The factory holds the call-history file's folder.
    const ModuleFactory factory = idahoFactory();
    ModuleHarness inside(factory, kInIdaho);
    Contests &m = inside.module();
    EXPECT_EQ(m.getSuggestedRxNumber(inside.record({.call = "DL1AA"})), QStringLiteral("DL"));
    const C_QsoClass unknown = inside.record({.call = "XX9ZZ"});
    // For an unknown entity the suggestion falls back to whatever prefix text the lookup put into
    // the record.
    EXPECT_EQ(m.getSuggestedRxNumber(unknown), unknown.dxcc);
    EXPECT_FALSE(m.getSuggestedRxNumber(inside.record({.call = "K5ABC"})).has_value()) << "call history not asked for";
    // The setting is changed after the module has been made, and the next request already follows
    // it, so the module need not be built again.
    inside.defaults().setBool(QStringLiteral("UseCheatDb"), true);
    EXPECT_EQ(m.getSuggestedRxNumber(inside.record({.call = "K5ABC"})), QStringLiteral("OR"));
    EXPECT_EQ(m.getSuggestedRxNumber(inside.record({.call = "VE3AA"})), QStringLiteral("ON"));
    EXPECT_FALSE(m.getSuggestedRxNumber(inside.record({.call = "K6ABC"})).has_value()) << "one character";
    // The log wins, newest QSO first, whatever the band.
    inside.save(inside.record({.call = "K5ABC", .rx = "WA", .tx = "BOI"}));
    // The call history says OR and the older QSO says WA, but this newer one says ID and wins. The
    // request is for 80m, where nothing was logged, so the search is not tied to the band.
    inside.save(inside.record({.call = "K5ABC", .band = "40m", .time = "10:05", .rx = "ID", .tx = "BOI"}));
    EXPECT_EQ(m.getSuggestedRxNumber(inside.record({.call = "K5ABC", .band = "80m"})), QStringLiteral("ID"));

    // Uses the same factory and therefore the same call-history file, with the setting on. Out of
    // state neither the entity nor the call history gives a suggestion, even for K5ABC, which got
    // OR in-state.
    ModuleHarness outside(factory);
    outside.defaults().setBool(QStringLiteral("UseCheatDb"), true);
    EXPECT_FALSE(outside.module().getSuggestedRxNumber(outside.record({.call = "DL1AA"})).has_value());
    EXPECT_FALSE(outside.module().getSuggestedRxNumber(outside.record({.call = "K5ABC"})).has_value());
}

TEST_F(IdahoQsoParty, BonusStationsInTheScore)
{
    // Each row gives the bonus setting, how many of the stations are in the log and the resulting
    // score. Two worked stations add 200 and three add 400, and a list of four, all worked, also
    // adds 400. Blanks and lower case in the setting make no difference. "K" adds nothing although
    // many logged calls begin with it, so a whole call has to match.
    struct Row {
        const char *row;
        int worked;  // of K7A, K7B, K7C, K7D in that order
        const char *secondLine;
        qint64 claimed;
    };
    // 100 QSO points and 20 counties.
    const Row rows[] = {
        {"K7A,K7B,K7C", 3, "+ 400 Bonus points = 2,400 total points", 2400},
        {" k7a , k7b, k7c", 2, "+ 200 Bonus points = 2,200 total points", 2200},
        {"K7A,K7B,K7C,K7D", 4, "+ 400 Bonus points = 2,400 total points", 2400},
        {"K", 3, "+ 0 Bonus points = 2,000 total points", 2000},
        {"", 3, "+ 0 Bonus points = 2,000 total points", 2000},
    };
    // The base is the same in every row: 100 points x 20 counties = 2,000. With three bonus
    // stations the total is 2,000 + 400 = 2,400.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.row);
        ModuleHarness h(idahoFactory(), {{QStringLiteral("BonusStation"), QString::fromLatin1(r.row)}});
        C_QsoList bulk;
        // 50 CW contacts at 2 points make the 100 QSO points. This needs all 50 calls to differ,
        // otherwise a repeat could become a dupe and lose its points.
        for (int i = 0; i < 50; ++i) {
            C_QsoClass q = h.record({.time = "10:00", .tx = "OR"});
            // The first calls are K7A, K7B and so on, up to the number worked. The others carry
            // the loop index, for example K07AA for 7, so none of them is a bonus station or a
            // repeat.
            q.callsign = i < r.worked ? QStringLiteral("K7%1").arg(QChar(u'A' + i)) : QStringLiteral("K0%1AA").arg(i);
            // The remainder gives 20 different codes, C00 to C19. Padding to two digits keeps them
            // at three characters, which an out-of-state QSO needs to score. They are not in the
            // county list, but scoring does not ask for that.
            q.numAllRx = QStringLiteral("C%1").arg(i % 20, 2, 10, QChar(u'0'));
            bulk << q;
        }
        h.bulkImport(bulk);
        // Asked before any score line (the claim is never a cached value).
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);
        EXPECT_EQ(h.module().getScroreLines(),
                  QStringList({QStringLiteral("100 QSO points x 20 multipliers"), QString::fromLatin1(r.secondLine)}));
        EXPECT_EQ(h.module().getQsoPoints(), 100);
        EXPECT_EQ(h.module().getMultipliers(), 20);
    }
    // A bonus station worked only off the bands (0 points) is no bonus.
    ModuleHarness h(idahoFactory(), {{QStringLiteral("BonusStation"), QStringLiteral("K7A")}});
    // 30m gives no points and no county, so the first part of the score is 0 as well and the total
    // stays at 0.
    h.save(h.record({.call = "K7A", .band = "30m", .rx = "ADA", .tx = "OR"}));
    EXPECT_EQ(h.module().getScroreLines().value(1), QStringLiteral("+ 0 Bonus points = 0 total points"));
}

TEST_F(IdahoQsoParty, RowsWindowsAndHelpBySide)
{
    ModuleHarness outside(idahoFactory());
    ModuleHarness inside(idahoFactory(), kInIdaho);
    // Reads the row labels from the module's own rules rather than from a table built of QSOs, so
    // no QSO has to be saved for this test.
    auto labels = [](Contest_IDQP &m) {
        QStringList out;
        for (const engine::StatRow &r : static_cast<RuleDrivenModule &>(m).rules().statistics.layout.rows)
            out << r.label;
        return out;
    };
    // A dynamic_cast to a reference throws if the module is of another type, so a wrong factory
    // fails here and not in a later check.
    auto &out = dynamic_cast<Contest_IDQP &>(outside.module());
    auto &in = dynamic_cast<Contest_IDQP &>(inside.module());
    // Both sides share these rows, with the blank label as a separator before the sums. The
    // in-state side appends two more, which makes 9 + 2 = 11.
    const QStringList bandRows{"160m:", "80m:", "40m:", "20m:", "15m:", "10m:", "", "Sum:", "Cnty:"};
    EXPECT_EQ(labels(out), bandRows);
    EXPECT_EQ(labels(in), (bandRows + QStringList{"State:", "DXCC:"}));
    // The three flags stand for county, state and entity in that order. Out of state only the
    // county is on.
    EXPECT_TRUE(out.capabilities().supportsMulti[0]);
    EXPECT_FALSE(out.capabilities().supportsMulti[1]);
    EXPECT_FALSE(out.capabilities().supportsMulti[2]);
    EXPECT_TRUE(in.capabilities().supportsMulti[2]);
    // Rows and windows stay as made, however often the settings are read.
    in.loadPrefs();
    in.loadPrefs();
    EXPECT_EQ(labels(in).size(), 11);
    const QList<TableColumn> cols = in.getTableColumnsForMulti2(400);
    // An ASSERT, because the lines below index into the list and must not run when it is shorter.
    // The given width of 400 is shared by four columns, which is why the last one is 100 wide.
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols.at(0).title, QStringLiteral("State"));
    EXPECT_EQ(cols.at(2).title, QStringLiteral("Data"));
    EXPECT_DOUBLE_EQ(cols.at(3).width, 100);

    EXPECT_EQ(out.help_AllMultis_1(), QStringLiteral("ADA  Ada\nBOI  Boise\nCAN  Canyon\n"));
    // In-state the help text holds the counties, three line breaks and then the state list with
    // its headings. Alias codes are shown as they stand in the file, as "QC,PQ".
    EXPECT_EQ(in.help_AllMultis_1(), QStringLiteral("ADA  Ada\nBOI  Boise\nCAN  Canyon\n\n\n\nUnited States\nID  Idaho\n"
                                                   "OR  Oregon\nWA  Washington\n\nCanada\nON  Ontario\nQC,PQ  Quebec\n"));
    EXPECT_EQ(out.showAlertAfterStart(),
              Alert({QStringLiteral("Please note:"),
                     QStringLiteral("County line stations are not supported. You have to log the QSO twice!")}));
}

TEST_F(IdahoQsoParty, StatisticsCountModeGroupsAndCredits)
{
    // The layout comes from the rules with an empty context, which is the out-of-state form: its
    // row 8 is the county row and no state or entity row follows.
    engine::StatsSpec stats = Contest_IDQP::rules({}).statistics;
    ModuleHarness h(idahoFactory());
    h.save(h.record({.call = "K7ABC", .rx = "ADA", .tx = "OR"}));
    h.save(h.record({.call = "K7DEF", .time = "10:01", .mode = "SSB", .rx = "ADA", .tx = "OR"}));
    h.save(h.record({.call = "K7DEF", .time = "10:02", .mode = "FM", .rx = "ADA", .tx = "OR"}));
    // A band outside the contest: this QSO must appear neither in a band row nor in the sum, and
    // its BOI must not be counted as a county.
    h.save(h.record({.call = "K7GHI", .band = "30m", .time = "10:03", .mode = "RTTY", .rx = "BOI", .tx = "OR"}));
    // RTTY on 20m is the third mode group for ADA, beside CW and SSB, so the county is credited
    // once more.
    h.save(h.record({.call = "K7JKL", .time = "10:04", .mode = "RTTY", .rx = "ADA", .tx = "OR"}));
    const StatTable t = engine::statTable(stats.layout, engine::StatsSources{}, h.rows());
    // Returns one table row as text, so that label, numbers and blank cells can be compared in one
    // go.
    auto row = [&](int i) {
        QStringList cells;
        for (const QVariant &v : t.at(i))
            cells << v.toString();
        return cells;
    };
    // 20 m: CW 1, data 1, phone 1, dupe 1 (the FM QSO), total 4; 30 m is in no row.
    EXPECT_EQ(row(3), QStringList({"20m:", "1", "1", "1", "1", "4"}));
    // Equal to the 20m row because no other contest band has a QSO. The county row below shows ADA
    // once in each group and leaves the dupe and total cells blank.
    EXPECT_EQ(row(7), QStringList({"Sum:", "1", "1", "1", "1", "4"}));
    EXPECT_EQ(row(8), QStringList({"Cnty:", "1", "1", "1", "", ""}));
    // The county table marks ADA in each mode group once; the RTTY QSO goes
    // to Data, not to CW.
    const auto table =
        engine::tableRows(presets::qsoPartyGroupTable(QStringLiteral("County"), engine::QsoColumn::M1), h.rows(),
                          {QStringLiteral("ADA")});
    // One entry is asked for, so one row must come back; the ASSERT keeps the next lines from
    // reading a row that is not there.
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.at(0).entry, QStringLiteral("ADA:"));
    // The value keys are named after bands, but in this table they carry the three mode groups.
    // Each holds 1, as ADA was credited once per group; the FM dupe adds nothing.
    EXPECT_EQ(table.at(0).value(QStringLiteral("m160")), 1);
    EXPECT_EQ(table.at(0).value(QStringLiteral("m80")), 1);
    EXPECT_EQ(table.at(0).value(QStringLiteral("m40")), 1);
}

TEST_F(IdahoQsoParty, CabrilloLinesWithoutReports)
{
    ModuleHarness h(idahoFactory());
    struct Row {
        const char *name;
        const char *band;
        const char *when;
        const char *mode;
        double qrg;
        const char *own;
        const char *line;
    };
    const Row rows[] = {
        {"7025.5 kHz rounds to even, own call at 30", "40m", "2026-05-02 09:05", "CW", 7025.5, "W7ABC",
         "QSO:  7026 CW 2026-05-02 0905 W7ABC         ADA     K7XYZ         BOI \r\n"},
        {"no frequency: the band's", "40m", "2026-05-02 09:05", "RTTY", 0, "W7ABC",
         "QSO:  7000 DG 2026-05-02 0905 W7ABC         ADA     K7XYZ         BOI \r\n"},
        {"2 m writes its band text", "2m", "2026-05-02 09:05", "FM", 144200, "W7ABC",
         "QSO:   144 PH 2026-05-02 0905 W7ABC         ADA     K7XYZ         BOI \r\n"},
        {"an own call of 14 characters keeps one blank", "20m", "2026-05-02 09:05", "SSB", 14250, "W7ABC/KH6/QRP1",
         "QSO: 14250 PH 2026-05-02 0905 W7ABC/KH6/QRP1 ADA    K7XYZ         BOI \r\n"},
    };
    // In the normal row the own call starts at offset 30, its exchange at 44 and the other call at
    // 52. The call W7ABC/KH6/QRP1 fills all 14 places, so one blank pushes the exchange to 45, and
    // the padding after it shrinks by one to keep the other call at 52.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({.call = "K7XYZ", .band = r.band, .time = r.when, .mode = r.mode, .rx = "BOI", .tx = "ADA"});
        // 7025.5 lies midway between two whole numbers and becomes the even one, 7026. With 0 the
        // start of the band is written, 7000 for 40m, and on 2m the text is 144 whatever the exact
        // frequency.
        q.qrg = r.qrg;
        // The record is not saved, so the test runs these two steps itself before it asks for the
        // line. The harness stays without QSOs throughout the loop.
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QString::fromLatin1(r.own)), QString::fromLatin1(r.line));
    }
    // The contest name in the Cabrillo header and the ADIF name below differ only in upper and
    // lower case, and both are compared exactly, so one must not be used for the other.
    EXPECT_EQ(h.module().cab_Contest(), QStringList({"ID-QSO-Party"}));
    EXPECT_EQ(h.module().cab_Location_Hint(), QStringLiteral("Section, County or DX"));
    EXPECT_EQ(h.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("ID-QSO-PARTY"));
}
