// ARRL 10-Meter Contest from both sides: 4/2 points, each call once per
// mode, entities and states once per mode, the sent exchange by side, the
// frequency segment, the statistics by mode and the Cabrillo line. Values
// are worked out by hand from the contest's rules; each case names its line.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_ARRL_10m.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// SetUp runs before each test body, so the process time zone is settled before any QSO time is
// logged or printed.
class Arrl10Module : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Three sections, each opened by a line without a semicolon and followed by "code;name" lines.
// "NT,NWT" is one group: both codes are accepted and the first is credited.
const QByteArray kArrl10States = "United States\nCT;Connecticut\nOH;Ohio\nCanada\nNT,NWT;Northwest Territories\n"
                                 "Mexico\nDFE;Ciudad de Mexico\n";

// Gives the module its state list from memory. Unlike the fixture-based factory of the ARI test,
// it leaves the side of the contest to the caller's settings.
ModuleFactory arrl10Factory()
{
    // The context arrives as const, so a copy is changed. Only the resources are replaced;
    // settings pass through untouched, and the two-sided test below relies on that to choose the
    // side.
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.resources = std::make_shared<engine::InMemoryResources>(
            QHash<QString, QByteArray>{{QStringLiteral("W_VE_XE.txt"), kArrl10States}});
        return std::make_shared<Contest_ARRL_10m>(c);
    };
}

// No exchange to send is set, as the cases give their received exchanges directly and do not
// depend on the sent one.
const std::vector<std::pair<QString, QString>> kArrl10InGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}};

// The list is used twice: it is run for both sides, and its decision labels are compared with
// those the contest declares. A new case with a label therefore needs a matching declaration.
std::vector<ModuleCase> arrl10Cases()
{
    // A row that names this empty string expects no credit, for example when the entity was
    // already worked in that mode.
    const QString none;
    // Credits are kept per mode, not per band. K8AA gives 4 + 2 + 0 = 6 points and OH twice, once
    // in CW and once in SSB. NWT is stored as NT, so a later NT in CW adds nothing. Dupes are
    // looked up by call and mode across bands: a 15 m QSO worth 0 points still turns the later 10
    // m QSO in CW into a dupe.
    return {
        {.name = "Ohio in CW 4, again in SSB 2 with a second credit, again in CW a dupe",
         .settings = kArrl10InGermany,
         .steps = {{.q = {.call = "K8AA", .band = "10m", .rx = "OH"}},
                   {.q = {.call = "K8AA", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "OH"}},
                   {.q = {.call = "K8AA", .band = "10m", .time = "10:02", .rx = "OH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .m2 = QStringLiteral("OH")}, {.row = 1, .p1 = 2, .m2 = QStringLiteral("OH")},
                             {.row = 2, .p1 = 0, .dupe = true, .m2 = none}},
                    .qsoPoints = 6,
                    .multipliers = 2}},
        {.name = "Japan in SSB: 2 points, the entity once for SSB",
         .settings = kArrl10InGermany,
         .steps = {{.q = {.call = "JA1AA", .band = "10m", .mode = "SSB", .rx = "001"}},
                   {.q = {.call = "JA1BB", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("JA"), .m2 = none}, {.row = 1, .p1 = 2, .m1 = none}},
                    .multipliers = 1}},
        // (one-list-policy: the canonical code of the group).
        {.name = "an alternative code is credited as its first code",
         .settings = kArrl10InGermany,
         .steps = {{.q = {.call = "VE8AA", .band = "10m", .rx = "NWT"}}, {.q = {.call = "VE8BB", .band = "10m", .time = "10:01", .rx = "NT"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("NT")}, {.row = 1, .m2 = none}}, .multipliers = 1},
         .decision = "one-list-policy"},
        {.name = "a maritime-mobile call without entity takes its exchange as entity, once per mode",
         .settings = kArrl10InGermany,
         .steps = {{.q = {.call = "ZZ1A/MM", .band = "10m", .rx = "R1"}},
                   {.q = {.call = "ZZ1A/MM", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "R1"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .m1 = QStringLiteral("R1")}, {.row = 1, .p1 = 2, .m1 = QStringLiteral("R1")}}}},
        // (live-key-recount): the FM credit holds on every road.
        {.name = "FM on 10 m: 0 points, the credit under FM kept by a recount",
         .settings = kArrl10InGermany,
         .steps = {{.q = {.call = "JA1AA", .band = "10m", .mode = "FM", .rx = "001"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = QStringLiteral("JA")}}, .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "15 m: refused, 0 points, no candidates",
         .settings = kArrl10InGermany,
         .steps = {{.road = Road::Type, .q = {.call = "JA1AA", .band = "15m"}}, {.q = {.call = "JA1AA", .band = "15m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Only 10m is allowed ***"), .colour = Colour::Red}}}},
        {.name = "a 15 m QSO first makes the 10 m QSO in that mode a dupe",
         .settings = kArrl10InGermany,
         .steps = {{.q = {.call = "JA1AA", .band = "15m", .rx = "001"}}, {.q = {.call = "JA1AA", .band = "10m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "the new-country banner looks at the mode",
         .settings = kArrl10InGermany,
         .steps = {{.q = {.call = "JA1AA", .band = "10m", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "JA1BB", .band = "10m", .time = "10:01", .mode = "SSB"}},
                   {.road = Road::Type, .q = {.call = "JA1CC", .band = "10m", .time = "10:01"}}},
         .expect = {.banners = {{.step = 1, .text = QStringLiteral("*** New Country ***")}, {.step = 2, .text = none}}}},
    };
}

} // namespace

// Points, credits and banners must be the same for W/VE/XE and for DX; the side changes only what
// is sent.
TEST_F(Arrl10Module, CasesHoldOnEveryRoadOfBothSides)
{
    for (bool fromDx : {false, true}) {
        // The side is captured by value and applied each time the factory is called, since one
        // case builds its module more than once.
        const ModuleFactory factory = [fromDx](const ModuleContext &ctx) {
            ModuleContext c = ctx;
            // The settings are built anew from the same rows, so those of the case survive and
            // only the start parameter differs.
            c.settings = Settings(ctx.settings.rows(), StartParameter{.fromDx = fromDx});
            return arrl10Factory()(c);
        };
        // Each case is first compared with its written values. Then its roads are compared with
        // each other and with a recount in both variants; an empty list means that they agree.
        for (const ModuleCase &c : arrl10Cases()) {
            runModuleCase(factory, c);
            EXPECT_TRUE(twinRoadDifferences(factory, c).isEmpty()) << c.name;
            EXPECT_TRUE(recountDifferences(factory, c).isEmpty()) << c.name;
            EXPECT_TRUE(recountDifferences(factory, c, true).isEmpty()) << c.name;
        }
    }
    // Checks both directions: a divergence declared without a case fails, and so does a case whose
    // label is not declared.
    QStringList declared;
    for (const KnownDivergence &d : Contest_ARRL_10m::rules({}).divergences)
        declared << d.label;
    // The comparison depends on order, so the labels are sorted first: "live-key-recount", then
    // "one-list-policy".
    declared.sort();
    EXPECT_EQ(declared, caseLabels(arrl10Cases()));
}

// The start parameter decides the side. Both harnesses have the same exchange setting, so any
// difference comes from that parameter.
TEST_F(Arrl10Module, SentExchangeBySideAndTheFrequencySegment)
{
    // "OH" is set on purpose: a DX station must ignore it and send a number.
    ModuleHarness dx(arrl10Factory(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("OH")}},
                     StartParameter{.fromDx = true});
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("001"));
    dx.save(dx.record({.call = "JA1AA", .band = "10m", .rx = "001", .tx = "001"}));
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("002"));
    dx.save(dx.record({.call = "JA1BB", .band = "10m", .time = "10:01", .rx = "001", .tx = "1234"}));
    // The next number follows from the numbers already sent and not from the count of QSOs: after
    // "1234" comes "1235", although only two QSOs are logged. Three digits are a minimum width.
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("1235"));
    EXPECT_EQ(dx.module().cab_Location_Hint(), QStringLiteral("DX"));
    ModuleHarness w(arrl10Factory(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("OH")}},
                    StartParameter{.fromDx = false});
    w.save(w.record({.call = "JA1AA", .band = "10m", .rx = "001", .tx = "OH"}));
    // The W/VE/XE side keeps sending its state after a saved QSO; nothing is counted up.
    EXPECT_EQ(w.module().nextNumberToSendFor(w.record({})), QStringLiteral("OH"));
    EXPECT_EQ(w.module().cab_Location_Hint(), QStringLiteral("ARRL Section"));
    struct Case {
        double kHz;
        const char *mode;
        bool out;
    };
    // For CW 28300 kHz is still inside and 28350 is outside, so 28300 belongs to the segment. The
    // same check reports nothing for SSB at 28100 or 28500.
    const Case cases[] = {{28350, "CW", true}, {28300, "CW", false}, {28100, "SSB", false}, {28500, "SSB", false}};
    for (const Case &c : cases)
        EXPECT_EQ(w.module().frequencyOutOfContest(c.kHz, QString::fromLatin1(c.mode)), c.out) << c.kHz << c.mode;
}

// Follows one log through the checks made while a QSO is entered: the call, the received exchange
// and the suggestion for it.
TEST_F(Arrl10Module, ValiditySuggestionsAndBanners)
{
    ModuleHarness h(arrl10Factory(), kArrl10InGermany);
    Contests &m = h.module();
    struct Case {
        HQ q;
        bool valid;
    };
    // An alternative code such as NWT is valid, but lower case is not. "R1" from a maritime-mobile
    // call fails as a state, even though the cases above credit it as an entity. JA1AA sends a
    // number, so its exchange is not looked up in the list.
    const Case cases[] = {{{.call = "K8AA", .band = "10m", .rx = "OH"}, true},
                          {{.call = "VE8AA", .band = "10m", .rx = "NWT"}, true},
                          {{.call = "K8AA", .band = "10m", .rx = "oh"}, false},
                          {{.call = "ZZ1A/MM", .band = "10m", .rx = "R1"}, false},
                          {{.call = "JA1AA", .band = "10m", .rx = "001"}, true}};
    for (const Case &c : cases) {
        C_QsoClass q = h.record(c.q);
        EXPECT_EQ(m.m2IsValidForQso(q), c.valid) << c.q.call;
    }
    // The only QSO in the log for the checks below, in CW. It covers both codes of the NT group.
    h.save(h.record({.call = "VE8AA", .band = "10m", .rx = "NT"}));
    // Another call with the other code of the group: NWT leads to NT, which is already credited in
    // CW, so the banner is empty.
    C_QsoClass alias = h.record({.call = "VE8BB", .band = "10m", .rx = "NWT"});
    EXPECT_EQ(m.checkAfterNumRx(alias), Banner{});
    C_QsoClass fresh = h.record({.call = "K8AA", .band = "10m", .rx = "OH"});
    EXPECT_EQ(m.checkAfterNumRx(fresh), Banner({QStringLiteral("*** New State/Province ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(fresh), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // The call is already logged in CW, yet on 15 m the band refusal comes first. Only after the
    // band is changed to 10 m does the same record show the dupe.
    C_QsoClass repeat = h.record({.call = "VE8AA", .band = "15m"});
    EXPECT_EQ(m.checkForCallsign(repeat), Banner({QStringLiteral("*** Only 10m is allowed ***"), Colour::Red}));
    repeat.band = QStringLiteral("10m");
    EXPECT_EQ(m.checkForCallsign(repeat), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // Suggestions: the log for W/VE/XE, never for a DX station; the call history for W/VE only.
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "VE8AA", .band = "10m"})), QStringLiteral("NT"));
    // K1ABC is not in the log, so this answer comes from the call history.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC", .band = "10m"})), QStringLiteral("ID"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "JA1AA", .band = "10m"})), std::nullopt);
    // With the history switched off, the same call has no source left and gives no suggestion.
    m.setUseCheatDb(false);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC", .band = "10m"})), std::nullopt);
}

TEST_F(Arrl10Module, StatisticsByModeTablesAndCabrillo)
{
    // The list and its lock are declared before the harness, so they are destroyed after it and
    // the callback never refers to something already gone.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(arrl10Factory(), kArrl10InGermany, {}, [&](const QString &, const QVariant &object) {
        // The callback may run on another thread than the test, so each append takes the lock.
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_ARRL_10m *>(&h.module());
    ASSERT_NE(m, nullptr);
    // An entity in CW and SSB counts once in "Total:", twice in "Sum:".
    h.save(h.record({.call = "JA1AA", .band = "10m", .rx = "001"}));
    h.save(h.record({.call = "JA1AA", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "002"}));
    h.save(h.record({.call = "K8AA", .band = "10m", .time = "10:02", .rx = "OH"}));
    h.save(h.record({.call = "K8AA", .band = "10m", .time = "10:03", .rx = "OH"}));
    h.save(h.record({.call = "JA1BB", .band = "15m", .time = "10:04", .rx = "003"}));
    // Two separate updates: this one fills the table by mode, the next one posts the rows per
    // entity that the callback collects.
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->updateMulti1Stats(h.rows());
    // The table and the posted rows are read only after this wait. The list is then used without
    // its lock, so reading it must not move above this line.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 4);
    // The columns are entities, states, QSOs, dupes and all. JA and OH are credited, and K8AA
    // brings its state but no entity. Two QSOs and one dupe make 3; JA1BB on 15 m is in none of
    // them.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("CW:"), qint64(1), qint64(1), qint64(2), qint64(1), qint64(3)}));
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("SSB:"), qint64(1), qint64(0), qint64(1), qint64(0), qint64(1)}));
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(1), qint64(3), qint64(1), qint64(4)}));
    // Agrees with the "Sum:" row, 2 + 1 = 3, and not with "Total:", because a credit counts once
    // in each mode.
    EXPECT_EQ(m->getMultipliers(), 3);
    ASSERT_FALSE(posted.isEmpty());
    const auto rows = posted.last().value<MultiRowsSnapshot>();
    // QVariant gives a default value when the type does not fit, here a null snapshot, so this
    // must hold before the rows are read.
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    // The two modes use the keys m160 and m80, although no such band is worked here. JA has 1
    // under both, for CW and SSB.
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m160")), 1);
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m80")), 1);
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(300);
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[1].title, QStringLiteral("CW"));
    EXPECT_EQ(cols[2].title, QStringLiteral("SSB"));
    // The width passed in is shared among the three columns: 300 / 3 = 100.
    EXPECT_EQ(cols[0].width, 100);
    C_QsoClass q = h.record({.call = "JA1AA", .band = "10m"});
    // Without a frequency the line falls back to one for the band, 28000 for 10 m. Mode and time
    // are the record's defaults, CW at 10:00.
    q.qrg = 0;
    q.numAllTx = QStringLiteral("001");
    q.numAllRx = QStringLiteral("001");
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 28000 CW 2024-03-05 1000 DL1ABC        599 001    JA1AA         599 001    0\r\n");
}

// One class serves two registered names, one for each side, so both have to be found and built.
TEST_F(Arrl10Module, TheProgramsRegistryGivesEachNameItsSide)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"ARRL 10m Contest W/VE/XE-side", "ARRL 10m Contest dx-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        // Serves only as a source for the context; the module it holds is not the one being
        // checked.
        ModuleHarness h(arrl10Factory());
        const auto made = registry.create(*row, h.context());
        EXPECT_TRUE(made.built) << name;
    }
}
