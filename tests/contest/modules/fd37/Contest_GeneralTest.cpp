// General Contest: the dupe group of the log crossed with the operator's
// dupe window on every road, the window's bad values, the reset of a new
// log, the sent exchange, the split, the banners and the Cabrillo line.
// Every value is worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/fd37/Contest_General.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The program-wide window as the operator set it after the log was opened
// (opening an empty log puts it back to the whole log first).
struct GeneralWindow {
    // Window number stored under kWindowKey. Values outside 0-3, such as 5 or -1, are legal input
    // here, and the cases below expect them to make nothing a dupe.
    qint64 mode = 0;
    // Chain length for window 2. Short entries such as {3} or {5} leave it at 30.
    qint64 minutes = 30;
    // Reset moment for window 1, in seconds since the epoch. A QSO must be later than this to
    // count; one exactly at it does not.
    double resetAt = 0;
};

// Writes the wanted window each time the module loads its preferences, so a case can run with a
// non-zero window although its log starts out empty.
class GeneralUnderWindow : public Contest_General {
public:
    GeneralUnderWindow(const ModuleContext &ctx, GeneralWindow w) : Contest_General(ctx), m_window(w) {}
    void loadPrefs() override
    {
        // The base class must go first. On an empty log it sets window 1 or 2 back to 0 and
        // rewrites the reset moment, so calling it after the three writes below would wipe the
        // window under test.
        Contest_General::loadPrefs();
        context().defaults->setInteger(kWindowKey, m_window.mode);
        context().defaults->setInteger(kMinutesKey, m_window.minutes);
        context().defaults->setDouble(kResetKey, m_window.resetAt);
    }

private:
    GeneralWindow m_window;
};

// The lambda keeps its own copy of w, so the factory can be called after this function has
// returned. Each call builds a new module with the same window, which lets one case be replayed
// several times from scratch.
ModuleFactory generalFactory(GeneralWindow w = {})
{
    return [w](const ModuleContext &ctx) { return std::make_shared<GeneralUnderWindow>(ctx, w); };
}

// Turns a time such as "10:30" into the seconds of 2024-03-05 10:30:00, the day the harness also
// gives to times without a date. The result is a double because the reset moment is stored with
// setDouble.
double generalAt(const char *hhmm) { return double(QDateTime::fromString(QStringLiteral("2024-03-05 ") + QLatin1String(hhmm) + QStringLiteral(":00"), QStringLiteral("yyyy-MM-dd HH:mm:ss")).toSecsSinceEpoch()); }

using GeneralSettings = std::vector<std::pair<QString, QString>>;
// The group travels as text, like the other settings of a log, so a case can also pass values
// outside 0-3, such as "7" or "-1".
GeneralSettings generalGroup(const char *group) { return {{QStringLiteral("DupeCheckMode"), QString::fromLatin1(group)}}; }

class GeneralModule : public ::testing::Test {
protected:
    // The time zone is state of the whole process, so it is set before each test instead of
    // relying on what ran earlier.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// One call on two bands in two modes, 20 minutes apart.
const std::vector<HQ> kGeneralFixture = {
    {.call = "K1ABC", .band = "20m", .time = "10:00", .mode = "CW"},
    {.call = "K1ABC", .band = "20m", .time = "10:20", .mode = "CW"},
    {.call = "K1ABC", .band = "40m", .time = "10:40", .mode = "CW"},
    {.call = "K1ABC", .band = "20m", .time = "11:00", .mode = "SSB"},
    {.call = "K1ABC", .band = "40m", .time = "11:20", .mode = "SSB"},
};

// One group and window with the flags they must give. Take group 3 with the 30-minute chain: 10:00
// counts, 10:20 is a dupe, 10:40 counts because it is 40 minutes after 10:00, 11:00 is a dupe of
// 10:40, and 11:20 counts again. The dupe at 10:20 does not prolong the chain; if it did, 10:40
// would be only 20 minutes away and blocked.
struct PolicyRow {
    const char *group;     // "DupeCheckMode" of the log
    GeneralWindow window;  // the operator's window
    // Expected flags in the order of kGeneralFixture. policyCase makes one expected row per
    // element, so a shorter list would leave the last QSOs unchecked.
    std::vector<bool> dupes;
};

// Groups: 0 call+band+mode, 1 call+band, 2 call+mode, 3 call. Windows: 0
// whole log, 1 after 10:30, 2 a 30-minute chain over counted QSOs, 3 never.
const std::vector<PolicyRow> kGeneralPolicies = {
    {"0", {0}, {false, true, false, false, false}},
    {"1", {0}, {false, true, false, true, true}},
    {"2", {0}, {false, true, true, false, true}},
    {"3", {0}, {false, true, true, true, true}},
    {"0", {1, 30, generalAt("10:30")}, {false, false, false, false, false}},
    {"1", {1, 30, generalAt("10:30")}, {false, false, false, false, true}},
    {"2", {1, 30, generalAt("10:30")}, {false, false, false, false, true}},
    {"3", {1, 30, generalAt("10:30")}, {false, false, false, true, true}},
    {"0", {2, 30}, {false, true, false, false, false}},
    {"1", {2, 30}, {false, true, false, false, false}},
    {"2", {2, 30}, {false, true, false, false, true}},
    {"3", {2, 30}, {false, true, false, true, false}},
    {"0", {3}, {false, false, false, false, false}},
    {"1", {3}, {false, false, false, false, false}},
    {"2", {3}, {false, false, false, false, false}},
    {"3", {3}, {false, false, false, false, false}},
};

// Three ways to arrive at the same five rows. Because the final log is equal, one list of expected
// flags serves all three.
enum class PolicyRoad { Save, Edit, Delete };

// Names outlive the cases (a case holds a view).
std::string_view generalCaseName(std::string name)
{
    // A deque leaves its existing elements in place on push_back. A vector could move the strings
    // when it grows, and the views already handed out would then point to freed memory. Being
    // static, the names last until the program ends.
    static std::deque<std::string> names;
    names.push_back(std::move(name));
    return names.back();
}

// Builds the steps for one road and then the expected end state, which does not depend on the
// road. An additional road must also end with the five fixture rows in fixture order, or the flags
// in p.dupes no longer match their rows.
ModuleCase policyCase(const PolicyRow &p, PolicyRoad road)
{
    ModuleCase c;
    const char *roadText = road == PolicyRoad::Save ? "save" : road == PolicyRoad::Edit ? "edit" : "delete";
    // Gives for example "group 1 window 2 by edit", so a failure names the policy and the road.
    c.name = generalCaseName(std::string("group ") + p.group + " window " + std::to_string(p.window.mode) + " by " +
                             roadText);
    c.settings = generalGroup(p.group);
    for (size_t i = 0; i < kGeneralFixture.size(); ++i) {
        HQ q = kGeneralFixture[i];
        // The edit road logs the first QSO on 15 m and moves it to 20 m.
        if (road == PolicyRoad::Edit && i == 0)
            q.band = "15m";
        c.steps.push_back({.q = q});
    }
    // Moving the first QSO must re-rate the rows after it. With group 0 and window 0, the 10:20
    // QSO is no dupe while the 10:00 one sits on 15 m, and becomes one when that moves to 20 m.
    if (road == PolicyRoad::Edit)
        c.steps.push_back({.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("20m"); }});
    if (road == PolicyRoad::Delete) {
        // An earlier QSO logged late, then deleted again.
        c.steps.push_back({.q = {.call = "K1ABC", .band = "20m", .time = "09:50", .mode = "CW"}});
        // Rows count from 0 in the order they were logged, so 5 is the sixth QSO although its time
        // is the earliest.
        c.steps.push_back({.road = Road::Delete, .row = 5});
    }
    // The contest gives no points, so p1 is 0 for counted QSOs and dupes alike, and the dupe flag
    // alone tells the policies apart.
    for (size_t i = 0; i < p.dupes.size(); ++i)
        c.expect.rows.push_back({.row = int(i), .p1 = 0, .dupe = p.dupes[i]});
    c.expect.qsoPoints = 0;
    c.expect.multipliers = 0;
    return c;
}

} // namespace

// Runs 16 policies on three roads, 48 cases in all. Each helper gets a factory of its own, so no
// log or window carries over from one run to the next.
TEST_F(GeneralModule, DupeGroupAndWindowAgreeOnEveryRoad)
{
    for (const PolicyRow &p : kGeneralPolicies) {
        for (PolicyRoad road : {PolicyRoad::Save, PolicyRoad::Edit, PolicyRoad::Delete}) {
            const ModuleCase c = policyCase(p, road);
            runModuleCase(generalFactory(p.window), c);
            EXPECT_TRUE(twinRoadDifferences(generalFactory(p.window), c).isEmpty()) << c.name;
            // The recount road: replaying the log changes nothing.
            EXPECT_TRUE(recountDifferences(generalFactory(p.window), c).isEmpty()) << c.name;
        }
        EXPECT_TRUE(recountDifferences(generalFactory(p.window), policyCase(p, PolicyRoad::Save), true).isEmpty());
    }
}

// Each case is paired with its window because the window lives in the program's defaults, while
// the dupe group is a setting of the log.
TEST_F(GeneralModule, WindowCases)
{
    // Stands for a row without an entity credit and for a typed call that raises no banner.
    const QString none;
    // The chain is measured from the last counted QSO: 10:31 is 31 minutes after 10:00 and counts,
    // but once 10:00 is deleted, 10:20 counts and 10:31 is only 11 minutes behind it. The largest
    // qint64 as a chain length guards the arithmetic, since turning it into seconds would
    // overflow; four days later must still be a dupe. Groups 7 and -1 ignore band and mode, just
    // as group 3 does.
    const std::vector<std::pair<GeneralWindow, ModuleCase>> cases = {
        {{2, 30},
         {.name = "30-minute chain: 10:00, 10:20, 10:31 are counted, dupe, counted",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:00"}}, {.q = {.time = "10:20"}}, {.q = {.time = "10:31"}}},
          .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .dupe = true}, {.row = 2, .dupe = false}}}}},
        {{2, 30},
         {.name = "deleting the 10:00 QSO re-rates 10:20 counted and 10:31 dupe",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:00"}}, {.q = {.time = "10:20"}}, {.q = {.time = "10:31"}},
                    {.road = Road::Delete, .row = 0}},
          .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .dupe = true}}}}},
        {{1, 30, generalAt("10:30")},
         {.name = "reset moment: a QSO exactly at it does not count, one after it does",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:30"}}, {.q = {.time = "10:31"}}, {.q = {.time = "10:32"}}},
          .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .dupe = false}, {.row = 2, .dupe = true}}}}},
        {{1, 30, generalAt("10:30") + 86400.0 * 365},
         {.name = "a reset moment in the future: nothing counts yet",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:00"}}, {.q = {.time = "10:01"}}},
          .expect = {.rows = {{.row = 1, .dupe = false}}}}},
        {{5},
         {.name = "window 5: nothing is ever a dupe, also after a delete",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:00"}}, {.q = {.time = "10:01"}}, {.q = {.time = "10:02"}},
                    {.road = Road::Delete, .row = 0}},
          .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .dupe = false}}},
          .decision = "live-key-recount"}},
        {{-1},
         {.name = "a negative window is no window either",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:00"}}, {.q = {.time = "10:01"}}},
          .expect = {.rows = {{.row = 1, .dupe = false}}}}},
        {{2, 0},
         {.name = "a chain of 0 minutes never blocks",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:00"}}, {.q = {.time = "10:00"}}},
          .expect = {.rows = {{.row = 1, .dupe = false}}}}},
        {{2, -30},
         {.name = "a negative chain never blocks",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:00"}}, {.q = {.time = "10:05"}}},
          .expect = {.rows = {{.row = 1, .dupe = false}}}}},
        {{2, std::numeric_limits<qint64>::max()},
         {.name = "a huge chain acts as the whole log and does not overflow",
          .settings = generalGroup("0"),
          .steps = {{.q = {.time = "10:00"}}, {.q = {.time = "2024-03-09 10:00"}}},
          .expect = {.rows = {{.row = 1, .dupe = true}}}}},
        {{0},
         {.name = "a group outside 0-3 is the whole log",
          .settings = generalGroup("7"),
          .steps = {{.q = {.band = "20m", .mode = "CW"}}, {.q = {.band = "40m", .time = "10:05", .mode = "SSB"}}},
          .expect = {.rows = {{.row = 1, .dupe = true}}}}},
        {{0},
         {.name = "a negative group is the whole log",
          .settings = generalGroup("-1"),
          .steps = {{.q = {.band = "20m", .mode = "CW"}}, {.q = {.band = "40m", .time = "10:05", .mode = "SSB"}}},
          .expect = {.rows = {{.row = 1, .dupe = true}}}}},
        {{0},
         {.name = "the entity is credited once per band; an edit leaves one holder",
          .settings = generalGroup("0"),
          .steps = {{.q = {.call = "K1ABC", .band = "20m"}}, {.q = {.call = "K2DEF", .band = "20m", .time = "10:05"}},
                    {.q = {.call = "K3GHI", .band = "40m", .time = "10:10"}},
                    {.road = Road::Edit, .row = 2, .change = [](C_QsoClass &q) { q.band = QStringLiteral("20m"); }}},
          .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K"), .pm1 = QStringLiteral("K")},
                              {.row = 1, .m1 = none},
                              {.row = 2, .m1 = none}},
                     .qsoPoints = 0,
                     .multipliers = 0},
          .decision = "consistent-rerating"}},
        {{0},
         {.name = "the entity is credited again on another band",
          .settings = generalGroup("0"),
          .steps = {{.q = {.call = "K1ABC", .band = "20m"}}, {.q = {.call = "K3GHI", .band = "40m", .time = "10:10"}}},
          .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("K")}, {.row = 1, .m1 = QStringLiteral("K")}}}}},
        {{0},
         {.name = "banners: new DXCC, new DXCC on a band, dupe and needed station",
          .settings = generalGroup("0"),
          .steps = {{.road = Road::Type, .q = {.call = "DL1AA"}}, {.q = {.call = "DL1AA"}},
                    {.road = Road::Type, .q = {.call = "DL2BB", .band = "40m"}},
                    {.road = Road::Type, .q = {.call = "DL2BB", .band = "20m"}},
                    {.road = Road::Type, .q = {.call = "DL1AA", .time = "10:05"}},
                    {.road = Road::Type, .q = {.call = "XX9XX"}}},
          .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New DXCC ***")},
                                 {.step = 2, .text = QStringLiteral("*** New DXCC on 40m ***")},
                                 {.step = 3, .text = none},
                                 {.step = 4, .text = none},
                                 {.step = 5, .text = none}}}}},
    };
    for (const auto &[window, c] : cases) {
        runModuleCase(generalFactory(window), c);
        EXPECT_TRUE(twinRoadDifferences(generalFactory(window), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(generalFactory(window), c).isEmpty()) << c.name;
    }
    // Every mend a case names is declared by the rules, and clear-unproduced-parts by the split test below.
    QStringList declared;
    // Collects the labels from the rules themselves, so a divergence that is declared there but
    // not expected here makes the test fail.
    for (const KnownDivergence &d : Contest_General::rules({}).divergences)
        declared << d.label;
    // List comparison depends on order; sorting lets the rules declare their divergences in
    // whatever order they like.
    declared.sort();
    EXPECT_EQ(declared, QStringList({"clear-unproduced-parts", "consistent-rerating", "live-key-recount"}));
}

// The typed record is never saved, so the answer depends on the log alone. With a 30-minute chain,
// 10:10 is 10 minutes after the saved 10:00 and gives DUPE, while 10:40 is 40 minutes after it and
// is needed.
TEST_F(GeneralModule, CallCheckSaysDupeOrNeeded)
{
    ModuleHarness h(generalFactory({2, 30}), generalGroup("0"));
    // This one record is checked before and after the save, which shows that the banner changes
    // because of the log and not because of the input.
    C_QsoClass typed = h.record({.call = "K1ABC", .time = "10:10"});
    EXPECT_EQ(h.module().checkForCallsign(typed), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    h.save(h.record({.call = "K1ABC", .time = "10:00"}));
    EXPECT_EQ(h.module().checkForCallsign(typed), Banner({QStringLiteral("*** DUPE ***"), Colour::Red}));
    // Outside the 30 minutes the call is needed again.
    C_QsoClass later = h.record({.call = "K1ABC", .time = "10:40"});
    EXPECT_EQ(h.module().checkForCallsign(later), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // Without a call there is nothing to judge: the result is no banner at all, not a banner with
    // empty text.
    C_QsoClass empty = h.record({.call = ""});
    EXPECT_FALSE(h.module().checkForCallsign(empty).has_value());
}

// If the dupe search ever starts to skip the record's own row, the expectation on the rated copy
// turns around, and the callers that avoid rating stored rows need another look.
TEST_F(GeneralModule, StoredRecordFindsItself)
{
    // The dupe test ignores the row id: that is why no road rates stored rows.
    ModuleHarness h(generalFactory(), generalGroup("0"));
    h.save(h.record({.call = "K1ABC"}));
    C_QsoClass stored = h.rows().first();
    ASSERT_FALSE(stored.dupe);
    // Rates the local copy in place. The lookup meets the saved K1ABC row, which is this same QSO,
    // so the copy turns into a dupe while the row in the log keeps its flag.
    h.module().makePoints(stored);
    EXPECT_TRUE(stored.dupe);
    EXPECT_FALSE(h.rows().first().dupe);
}

// Builds Contest_General directly. GeneralUnderWindow would write its own window after the base
// class and hide the very reset that is tested here.
TEST_F(GeneralModule, OpeningAnEmptyLogStartsWithTheWholeLog)
{
    struct Row {
        const char *name;
        qint64 window;
        bool withQso;
        qint64 expectWindow;
        // True when loadPrefs must replace the reset moment with the harness clock. With window 0
        // or a log that has a QSO, the old moment has to survive.
        bool resetWritten;
    };
    const Row rows[] = {
        {"empty log, window 2: back to 0 with the reset moment now", 2, false, 0, true},
        {"empty log, window 1: back to 0", 1, false, 0, true},
        {"empty log, window 0: left alone", 0, false, 0, false},
        {"a log with a QSO keeps window 2", 2, true, 2, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ModuleHarness h([](const ModuleContext &ctx) { return std::make_shared<Contest_General>(ctx); },
                        generalGroup("0"));
        // The QSO must be in the log before loadPrefs runs below, because an empty log is what
        // triggers the reset.
        if (r.withQso)
            h.save(h.record({}));
        h.defaults().setInteger(Contest_General::kWindowKey, r.window);
        // 1.0 is a marker that the harness clock will not produce: finding it afterwards proves
        // that the reset moment was not touched.
        h.defaults().setDouble(Contest_General::kResetKey, 1.0);
        h.module().loadPrefs();
        EXPECT_EQ(h.defaults().integerForKey(Contest_General::kWindowKey), r.expectWindow);
        EXPECT_EQ(h.defaults().doubleForKey(Contest_General::kResetKey),
                  r.resetWritten ? double(h.now.toSecsSinceEpoch()) : 1.0);
    }
}

TEST_F(GeneralModule, SentExchange)
{
    struct Row {
        const char *name;
        // "0" stores the setting as off, while "" leaves the row out of the settings altogether.
        // Both must give the exchange without a serial.
        const char *addSerial;
        const char *exchange;
        const char *lastSent;  // the highest serial already logged ("" none)
        const char *expect;
    };
    const Row rows[] = {
        {"serial and exchange, one blank between", "1", "MA", "", "001 MA"},
        {"serial alone when the exchange is empty", "1", "", "", "001"},
        {"999 is followed by 1000", "1", "MA", "999", "1000 MA"},
        {"no serial: the fixed exchange", "0", "MA", "5", "MA"},
        {"no row: no serial", "", "MA", "", "MA"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        GeneralSettings s = generalGroup("0");
        s.push_back({QStringLiteral("ExchangeToSend"), QString::fromLatin1(r.exchange)});
        if (*r.addSerial)
            s.push_back({QStringLiteral("AddSerial"), QString::fromLatin1(r.addSerial)});
        ModuleHarness h(generalFactory(), s);
        // The next serial follows from the logged ones, so 999 must be in the log before asking.
        // Three digits are a minimum width: 1 becomes 001, but 999 goes on to 1000 without being
        // cut.
        if (*r.lastSent)
            h.save(h.record({.tx = r.lastSent}));
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QString::fromLatin1(r.expect));
    }
    // The preferences sheet changes the fixed exchange while the log is open.
    ModuleHarness h(generalFactory(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("MA")}});
    // Ends the test here if the module lacks the operation, since the calls below depend on it.
    ASSERT_TRUE(h.module().implements(Op::NumberToSend));
    EXPECT_EQ(h.module().numberToSend(), QStringLiteral("MA"));
    // The new text must show in the next exchange at once, without opening the log again.
    // AddSerial is not set in this harness, so NH stands alone.
    h.module().setNumberToSend(QStringLiteral("NH"));
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("NH"));
}

// The exchange is divided only if it is exactly two parts with a single blank between them.
// Otherwise the trimmed text goes whole into num1Rx and num2Rx must end up empty.
TEST_F(GeneralModule, ExchangeSplit)
{
    struct Row {
        const char *name;
        const char *rx;
        const char *whole, *num1, *num2;
    };
    const Row rows[] = {
        {"two parts", "599 12", "599 12", "599", "12"},
        {"outer blanks go, three inner blanks stay whole", "  599   12  ", "599   12", "599   12", ""},
        {"one part", "599", "599", "599", ""},
        {"three parts stay whole", "599 12 MA", "599 12 MA", "599 12 MA", ""},
        {"blanks only", "   ", "", "", ""},
    };
    ModuleHarness h(generalFactory(), generalGroup("0"));
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({.rx = r.rx});
        q.num2Rx = QStringLiteral("stale");  // left by an earlier split of the same record
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(r.whole));
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.num1));
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(r.num2));  // clear-unproduced-parts
    }
    // The sent side is split in the same way, into num1Tx and num2Tx, but by a call of its own.
    C_QsoClass sent = h.record({.tx = "001 MA"});
    h.module().makeNumTxInfos(sent);
    EXPECT_EQ(sent.num1Tx, QStringLiteral("001"));
    EXPECT_EQ(sent.num2Tx, QStringLiteral("MA"));
}

TEST_F(GeneralModule, NamesScoreAndCabrillo)
{
    ModuleHarness h(generalFactory(), generalGroup("0"));
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("General Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_General_Test_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("Unknown Contest"));
    EXPECT_FALSE(m.numRxRequired(h.record({})));
    EXPECT_FALSE(m.capabilities().numTxRequired);
    EXPECT_EQ(m.showAlertAfterStart(),
              Alert({QStringLiteral("Please note:"),
                     QStringLiteral("You can reset the dupe check in Contest Preferences --> General!")}));
    // One saved QSO makes the zeros below meaningful: the points and multipliers stay 0 with a QSO
    // in the log, not just in an empty one.
    h.save(h.record({.call = "DL1AA"}));
    EXPECT_EQ(m.getQsoPoints(), 0);
    EXPECT_EQ(m.getMultipliers(), 0);
    // Two empty lines are expected, not an empty list.
    EXPECT_EQ(m.getScroreLines(), QStringList({QString(), QString()}));
    EXPECT_EQ(m.cab_Category_Power(), QStringList({"Do not use", "HIGH", "LOW", "QRP"}));
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));

    // Fields start at columns 45, 49, 54, 61, 75, 79 and 84; 2 m writes "  144".
    C_QsoClass q = h.record({.call = "DL1AA", .band = "2m", .time = "10:07", .mode = "SSB", .rx = "12 CT", .tx = "001 MA"});
    // The frequency is in kHz; for 2 m the line carries the band figure 144, right-aligned in five
    // places, instead of 144300.
    q.qrg = 144300.0;
    q.rstTx = QStringLiteral("59");
    q.rstRx = QStringLiteral("59");
    // This record was never saved, so both splits are made by hand. The line prints 001 and MA,
    // and 12 and CT, in separate columns.
    m.makeNumTxInfos(q);
    m.makePossMultiInfos(q);
    // The text up to the time and its blank takes 30 characters. The own call is padded to 14, so
    // the report starts at 30 + 14 + 1 = 45; the next widths are 4, 5, 7, 14, 4 and 5. The last
    // field is not padded, and the line ends with CR LF.
    const QString golden = QStringLiteral("QSO:   144 PH 2024-03-05 1007 ") + QStringLiteral("N0CALL        ") +
                           QStringLiteral("59  ") + QStringLiteral("001  ") + QStringLiteral("MA     ") +
                           QStringLiteral("DL1AA         ") + QStringLiteral("59  ") + QStringLiteral("12   ") +
                           QStringLiteral("CT\r\n");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("N0CALL")), golden);
}

TEST_F(GeneralModule, StatisticsCountEntitiesOverTheWholeLog)
{
    ModuleHarness h(generalFactory(), generalGroup("0"));
    h.save(h.record({.call = "K1ABC", .mode = "CW"}));
    h.save(h.record({.call = "DL1AA", .time = "10:02", .mode = "SSB"}));
    // The statistics calls need the derived type. A cast to a reference throws if the module is of
    // another type, so the test cannot go on with a null pointer.
    auto &m = dynamic_cast<RuleDrivenModule &>(h.module());
    // The table is ready only after waitForStatistics returns; reading arrayStatistic before that
    // could give the figures of the previous call.
    auto rowTexts = [&](int viewMode, C_QsoList list, int row) {
        m.updateQsoStatsForAllQsos(std::move(list), viewMode);
        m.waitForStatistics();
        QStringList out;
        for (const QVariant &v : m.arrayStatistic()->at(row))
            out << v.toString();
        return out;
    };
    // Fixed row positions in the table. Most expectations include the label in the first cell,
    // such as "20m:" or "Total:", so a shifted table shows up at once.
    const int r20 = 4, total = 13, last = 14;
    // The window shows only the first QSO; entities and zones still come from the log.
    const C_QsoList firstOnly{h.rows().first()};
    EXPECT_EQ(rowTexts(0, firstOnly, r20), QStringList({"20m:", "2", "2", "1", "0", "1"}));
    EXPECT_EQ(rowTexts(0, firstOnly, total), QStringList({"Total:", "2", "2", "", "", ""}));
    EXPECT_EQ(rowTexts(1, firstOnly, r20), QStringList({"20m:", "1", "1", "1", "0", "1"}));
    // View mode 6 counts the list it is given: both rows make 2 QSOs here, while the empty list
    // further down gives 0 although the log still holds them. One QSO of two is 50.0%, and the
    // only band in use has 100.0%.
    EXPECT_EQ(rowTexts(6, h.rows(), r20), QStringList({"20m:", "1", "0", "1", "2", "100.0%"}));
    EXPECT_EQ(rowTexts(6, h.rows(), total), QStringList({"Total:", "1", "0", "1", "2", ""}));
    EXPECT_EQ(rowTexts(6, h.rows(), last), QStringList({"", "50.0%", "0.0%", "50.0%", "", "100%"}));
    // View mode 6 with an empty list: "-" where the share would divide by zero.
    EXPECT_EQ(rowTexts(6, {}, r20), QStringList({"20m:", "0", "0", "0", "0", "-"}));
    EXPECT_EQ(rowTexts(6, {}, last), QStringList({"", "-", "-", "-", "", "100%"}));
    EXPECT_EQ(rowTexts(0, {}, last).first(), QStringLiteral("Sum"));
    ASSERT_EQ(m.getTableColumnsForMulti1(1100).size(), 11);
    EXPECT_TRUE(m.capabilities().supportsMulti[0]);
}
