// ARRL International DX Contest, DX side: W/VE stations only, 3 points,
// states and provinces per band by their canonical code, the states it
// marks, the call-history suggestion and the list table. Values are worked
// out by hand from the contest's rules; each case names the rule line.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <mutex>

#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/national25/Contest_ARRL_DX_dx.h"
#include "logbook/SqliteDb.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The fixture has no state of its own: each test builds its own factory and harness. The time zone
// call runs before the test body, so no module and no QSO exists before the process zone is set.
class ArrlDxDxModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Lines with a semicolon become entries, while the two country names are headings and get no row
// in the list table. "QC,PQ" puts the canonical code first and its alias behind it. The statistics
// test reads the QC row by its index 4, so a province or state added above it moves that row.
const QByteArray kArrlDxDxStates = "United States\nCT;Connecticut\nDE;Delaware\nMD;Maryland\nCanada\nON;Ontario\n"
                                   "QC,PQ;Quebec\n";

// A synthetic call-history file with the "w" and "ve" tables.
ModuleFactory arrlDxDxFactory()
{
    // Shared ownership, because QTemporaryDir deletes its folder when it is destroyed. The
    // returned lambda captures the pointer, so the database file lasts as long as any copy of the
    // factory.
    auto folder = std::make_shared<QTemporaryDir>();
    const QString path = folder->filePath(QStringLiteral("Cheat.db"));
    {
        // The inner block ends the connection's lifetime before the factory is returned, so the
        // writing side is done with the file when a CallHistoryFile is made on the same path.
        tvk::logbook::sql::Connection db;
        if (db.open(path, tvk::logbook::sql::Connection::Mode::ReadWriteCreate)) {
            db.exec(QStringLiteral("CREATE TABLE w (entry TEXT, value TEXT)"));
            db.exec(QStringLiteral("CREATE TABLE ve (entry TEXT, value TEXT)"));
            db.exec(QStringLiteral("INSERT INTO w VALUES ('K1ABC', 'CT')"));
            // VE3BB holds a single character on purpose: the suggestion test expects no answer for
            // it, while the two-letter "ON" of VE3AA is offered.
            db.exec(QStringLiteral("INSERT INTO ve VALUES ('VE3AA', 'ON'), ('VE3BB', 'O')"));
        }
    }
    // The context arrives as const, so a copy is changed and handed to the module. Just the list
    // and the call history are replaced; store, poster and settings stay those of the harness.
    // Each call makes new objects for both, though modules from one factory read the same database
    // path.
    return [folder, path](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The key must be the file name the module asks for. The five rows expected in the
        // statistics test come from this entry.
        c.resources = std::make_shared<engine::InMemoryResources>(
            QHash<QString, QByteArray>{{QStringLiteral("W49_VE14.txt"), kArrlDxDxStates}});
        c.cheat = std::make_shared<engine::CallHistoryFile>(path);
        return std::make_shared<Contest_ARRL_DX_dx>(c);
    };
}

// Steps leave out what doesn't matter to the case and then take the defaults of the harness, among
// them 20 m and CW. An empty QString, named none, stands for "no multiplier" in the expectations.
std::vector<ModuleCase> arrlDxDxCases()
{
    const QString none;
    // On 15 m K1ABC takes CT, so K2ABC a minute later earns 3 points without a credit; on 20 m CT
    // is free again. That gives 3 x 3 = 9 points and 2 multipliers. In the last case the two 30 m
    // QSOs agree in call, band and mode, yet neither is a dupe, because the band test comes before
    // the dupe test. The banner of the first case belongs to step 0, where the call is typed and
    // no report exists yet.
    return {
        {.name = "a German station: refused, 0 points, no candidate",
         .steps = {{.road = Road::Type, .q = {.call = "DL1XY"}}, {.q = {.call = "DL1XY", .rx = "100"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to W/VE only ***"), .colour = Colour::Red}}}},
        {.name = "Alaska is refused too",
         .steps = {{.q = {.call = "KL7AA", .band = "40m", .rx = "AK"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none}}}},
        {.name = "a W station's listed state on 15 m: 3 points, the band credit",
         .steps = {{.q = {.call = "K1ABC", .band = "15m", .rx = "CT"}}, {.q = {.call = "K2ABC", .band = "15m", .time = "10:01", .rx = "CT"}},
                   {.q = {.call = "K2ABC", .band = "20m", .time = "10:02", .rx = "CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("CT")}, {.row = 1, .p1 = 3, .m1 = none},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("CT")}},
                    .qsoPoints = 9,
                    .multipliers = 2}},
        // (delaware-stays-delaware): the credit "DE" stays Delaware.
        {.name = "\"DE\" is credited as DE",
         .steps = {{.q = {.call = "K1ABC", .rx = "DE"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DE"), .pm1 = QStringLiteral("DE")}}},
         .decision = "delaware-stays-delaware"},
        // An alias is credited as its canonical code (one-list-policy).
        {.name = "\"PQ\" is credited as QC",
         .steps = {{.q = {.call = "VE2AA", .rx = "PQ"}}, {.q = {.call = "VE3AA", .time = "10:01", .rx = "QC"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("QC"), .pm1 = QStringLiteral("QC")}, {.row = 1, .m1 = none}},
                    .multipliers = 1},
         .decision = "one-list-policy"},
        {.name = "an unlisted text is its own candidate and credit",
         .steps = {{.q = {.call = "K1ABC", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("XX")}}}},
        // And the gate order: off the bands never a dupe.
        {.name = "CW then SSB on 80 m: a dupe; on 30 m never",
         .steps = {{.q = {.call = "K1ABC", .band = "80m", .rx = "CT"}},
                   {.q = {.call = "K1ABC", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "CT"}},
                   {.q = {.call = "K2ABC", .band = "30m", .time = "10:02", .rx = "CT"}},
                   {.q = {.call = "K2ABC", .band = "30m", .time = "10:03", .rx = "CT"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 3, .p1 = 0, .dupe = false}}}},
    };
}

} // namespace

TEST_F(ArrlDxDxModule, CasesHoldOnEveryRoad)
{
    // Every run gets a factory of its own, and so a new folder and database, which keeps a case
    // from seeing what an earlier one left behind. First the stated values are checked, then the
    // roads are compared with each other, then the stored figures with a recount in both variants
    // of the helper. The helpers return the differences found, so an empty result means agreement.
    for (const ModuleCase &c : arrlDxDxCases()) {
        runModuleCase(arrlDxDxFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(arrlDxDxFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arrlDxDxFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(arrlDxDxFactory(), c, true).isEmpty()) << c.name;
    }
    // Ties the module's declared divergences to the cases in both directions: a label without a
    // case carrying it as .decision fails, and so does a case label the module doesn't declare.
    QStringList declared;
    for (const KnownDivergence &d : Contest_ARRL_DX_dx::rules({}).divergences)
        declared << d.label;
    // QStringList compares element by element, so the labels are sorted to make the order of
    // declaration in the module irrelevant.
    declared.sort();
    EXPECT_EQ(declared, caseLabels(arrlDxDxCases()));
}

TEST_F(ArrlDxDxModule, StateAtLoggingAndAfterAReload)
{
    // At logging the state is the canonical code; the
    // window's reload marks it from the text as received. "DE" stays DE (delaware-stays-delaware).
    const ModuleFactory factory = arrlDxDxFactory();
    ModuleHarness h(factory);
    struct Case {
        HQ q;
        const char *atLogging;
        const char *afterReload;
    };
    // The third and fourth rows show how far the two moments differ. KL7AA sends "59", which names
    // no state, so logging leaves the field empty, but the reload still marks AK. K2ABC on 30 m is
    // off the contest bands and gets no state at logging, while the reload marks CT regardless of
    // the band.
    const Case cases[] = {{{.call = "VE2AA", .rx = "PQ"}, "QC", "PQ"},
                          {{.call = "K1ABC", .rx = "DE"}, "DE", "DE"},
                          {{.call = "KL7AA", .rx = "59"}, "", "AK"},
                          {{.call = "K2ABC", .band = "30m", .rx = "CT"}, "", "CT"}};
    // Filled in the order of the cases, because the loop at the end pairs reload[i] with cases[i].
    C_QsoList reload;
    for (const Case &c : cases) {
        C_QsoClass q = h.record(c.q);
        // Fills q.state on the record itself without saving it. The empty expectation matches a
        // null QString as well, since Qt compares the two as equal.
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.state, QString::fromLatin1(c.atLogging)) << c.q.call;
        reload << q;
    }
    // Rewrites the states inside the list passed in, so the values set at logging are overwritten:
    // VE2AA goes from "QC" to "PQ".
    h.module().updateStates(reload);
    for (qsizetype i = 0; i < reload.size(); ++i)
        EXPECT_EQ(reload[i].state, QString::fromLatin1(cases[i].afterReload)) << cases[i].q.call;
}

TEST_F(ArrlDxDxModule, ValidityBannersSuggestionsAndPrefs)
{
    const ModuleFactory factory = arrlDxDxFactory();
    ModuleHarness h(factory);
    Contests &m = h.module();
    // The window shows the state column: the module says so in the log.
    EXPECT_EQ(h.store()->readPrefsForEntry(QStringLiteral("StateIsInField")), QStringLiteral("1"));
    struct Case {
        const char *rx;
        bool valid;
    };
    // The last word counts; aliases are valid; lower case and CR are not.
    const Case cases[] = {{"CT", true}, {"599 CT", true}, {"CT 599", false}, {"PQ", true},
                          {"ct", false}, {"CT\r", false}, {"", false}};
    // These records are built and judged but not saved. K1ABC and CT therefore stay unknown to the
    // log, which the "New State/Province" check further down depends on.
    for (const Case &c : cases) {
        C_QsoClass q = h.record({.call = "K1ABC", .rx = c.rx});
        EXPECT_EQ(m.m1IsValidForQso(q), c.valid) << c.rx;
    }
    // The one QSO saved in this test, and two later checks need it: it makes QC a held province
    // for the alias check, and it is the source of the QC suggested for VE2AA.
    h.save(h.record({.call = "VE2AA", .band = "40m", .rx = "QC"}));
    // "PQ" has to be resolved to QC before the log is searched; compared as plain text it would
    // look new and raise the green banner.
    C_QsoClass alias = h.record({.call = "VE2BB", .band = "15m", .rx = "PQ"});
    EXPECT_EQ(m.checkAfterNumRx(alias), Banner{});  // held on another band: no banner
    C_QsoClass fresh = h.record({.call = "K1ABC", .rx = "CT"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), Banner({QStringLiteral("*** New State/Province ***"), Colour::Green}));
    EXPECT_EQ(m.checkForDxccWhileTyping(fresh), Banner{});
    EXPECT_EQ(m.checkForCallsign(fresh), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // The call history only with the switch on, only W/VE, only two characters or more.
    struct Suggest {
        const char *call;
        bool cheat;
        std::optional<QString> suggested;
    };
    // VE3AA isn't in the log, so its "ON" can come from the call history alone and vanishes with
    // the switch off. VE2AA is answered with the switch off, because that value comes from the QSO
    // saved above.
    const Suggest suggestions[] = {{"VE3AA", true, QStringLiteral("ON")}, {"VE3AA", false, std::nullopt},
                                   {"VE3BB", true, std::nullopt},          {"K1ABC", true, QStringLiteral("CT")},
                                   {"DL1XY", true, std::nullopt},          {"VE2AA", false, QStringLiteral("QC")}};
    for (const Suggest &s : suggestions) {
        // The module keeps the switch between calls, so each row sets it anew and doesn't inherit
        // the value of the row before.
        m.setUseCheatDb(s.cheat);
        EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = s.call})), s.suggested) << s.call;
    }
}

TEST_F(ArrlDxDxModule, StatisticsSplitStatesAndProvincesAndTheTableListsEveryEntry)
{
    // Declared before the harness, because the callback holds references to both the list and the
    // mutex. Locals are destroyed in reverse order, so the harness goes first and can't post into
    // a dead list.
    QList<QVariant> posted;
    std::mutex lock;
    const ModuleFactory factory = arrlDxDxFactory();
    ModuleHarness h(factory, {}, {}, [&](const QString &, const QVariant &object) {
        // Counting may run on another thread, hence the lock for each append. The test body reads
        // the list without it and relies on waitForStatistics having returned first.
        std::lock_guard g(lock);
        posted << object;
    });
    // The list table and the wait are called through the concrete class, so a factory that built
    // some other module must stop the test here and not at the first use of the pointer.
    auto *m = dynamic_cast<Contest_ARRL_DX_dx *>(&h.module());
    ASSERT_NE(m, nullptr);
    // An empty log lists every entry with zeros.
    m->updateMulti1Stats({});
    m->waitForStatistics();
    // One update must give exactly one post, and the assertion also guards posted[0] in the next
    // step.
    ASSERT_EQ(posted.size(), 1);
    auto rows = posted[0].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const tvk::reference::BandData &row : *rows)
        entries << row.entry;
    // Entries keep the order of the list and end in a colon. The headings and the alias "PQ" have
    // no row.
    EXPECT_EQ(entries, QStringList({"CT:", "DE:", "MD:", "ON:", "QC:"}));
    EXPECT_EQ(rows->at(4).value(QStringLiteral("m20")), 0);

    h.save(h.record({.call = "K1ABC", .rx = "CT"}));
    h.save(h.record({.call = "VE2AA", .time = "10:01", .rx = "PQ"}));
    h.save(h.record({.call = "VE3AA", .time = "10:02", .rx = "ON"}));
    // Repeats the QSO before it a minute later, to give the table a dupe.
    h.save(h.record({.call = "VE3AA", .time = "10:03", .rx = "ON"}));
    // Both updates have to be started before the wait, since the figures checked below come from
    // one and the list rows from the other.
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti1Stats(h.rows());
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    // One state (CT), two provinces (QC and ON), three QSOs that count, one dupe and four logged
    // in all.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(2), qint64(3), qint64(1), qint64(4)}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(2), "", "", ""}));
    // The newest post is taken, since the first one still holds the zeros of the empty log.
    rows = posted.last().value<MultiRowsSnapshot>();
    EXPECT_EQ(rows->at(4).value(QStringLiteral("m20")), 1);  // "PQ" counted as QC
}
