// North American QSO Party: the North America rule (own continent, the
// worked continent, Hawaii on either side), the name-and-location split,
// each station once per band in any mode, entities and states once per
// band, the state column (Delaware kept), the banners, the statistics and
// tables, the score-board names and the Cabrillo line. Values worked out by
// hand from the rules.
#include <gtest/gtest.h>

#include <QVariant>

#include <algorithm>
#include <mutex>

#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/qp30/Contest_NAQP.h"
#include "contest/modules/qp30/QsoPartyTestSupport.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;
using tvk::test::qsoparty::afterRxText;
using tvk::test::qsoparty::partyCabrilloLine;

namespace {

// The tests share the helpers below but no harness, so each starts with an empty log and picks its
// own side of the contest.
class NaqpModule : public ::testing::Test {
protected:
    // Done before each test because the setting is process-wide, and the Cabrillo lines expected
    // at the end hold literal dates and times.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// A short list with the entries the cases turn on: DE and MD, which must stay apart; QC with its
// alias PQ; and HI and AK, which are states here although their calls belong to DXCC entities of
// their own.
QByteArray naqpStates()
{
    return QByteArrayLiteral("United States\nCT;Connecticut\nDE;Delaware\nMD;Maryland\nHI;Hawaii\nAK;Alaska\n"
                             "Canada\nBC;British Columbia\nQC,PQ;Quebec\n");
}

// Passing false builds the module without its state list, so the validity test can look at the
// behaviour when the list cannot be read.
ModuleFactory naqpFactory(bool withList = true)
{
    if (!withList)
        return clubFactory<Contest_NAQP>(false);
    // The key is the file name under which the module finds its list; with another name the result
    // would equal the branch without a list.
    return clubFactory<Contest_NAQP>(false, {{QStringLiteral("W51_VE13.txt"), naqpStates()}});
}

using Rows = std::vector<std::pair<QString, QString>>;
// Settings of the operator's own station. Numbers are given as text, as settings are stored as
// strings. The exchange to send stays "JOE CT" on all sides, so a side differs just in entity and
// continent.
Rows naqpSide(const char *adif, const char *continent)
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)},
            {QStringLiteral("ExchangeToSend"), QStringLiteral("JOE CT")}};
}

// Data for the road test. A QSO without call, band, time or mode is K1ABC on 20 m CW at 10:00.
// Rows are addressed by position after the last step, so a deletion shifts them.
std::vector<ModuleCase> naqpCases()
{
    const QString none = QStringLiteral("");
    // The three sides differ in the rule they trigger: the W operator scores with any continent,
    // the European one with North America and Hawaii, and the one in Hawaii with everybody.
    const Rows w = naqpSide("291", "2");
    const Rows eu = naqpSide("230", "1");
    const Rows hawaii = naqpSide("110", "6");
    // Multipliers add up per band. In the Canadian case BC counts on 20 m and again on 80 m, and
    // KP4 once on 20 m, which makes 3 with 4 points. In the delete case K1AA held CT; when it
    // goes, K2AA (10:20) is row 0 and K3AA (10:10) row 1, and CT passes to K3AA, the earlier in
    // time though entered later.
    return {
        {.name = "outside North America: a W station scores, a European one does not, Hawaii does",
         .settings = eu,
         .steps = {{.q = {.call = "K1ABC", .rx = "BOB CT"}}, {.q = {.call = "G3AA", .time = "10:01", .rx = "TOM DX"}},
                   {.q = {.call = "KH6AA", .time = "10:02", .rx = "KAI HI"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = "CT"}, {.row = 1, .p1 = 0, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 1, .m2 = "HI"}},
                    .qsoPoints = 2, .multipliers = 2}},
        {.name = "an operator in Hawaii works any station for a point, whatever the continent",
         .settings = hawaii,
         .steps = {{.q = {.call = "G3AA", .rx = "TOM DX"}}, {.q = {.call = "JA1AA", .time = "10:01", .rx = "KEN DX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1}}, .qsoPoints = 2, .multipliers = 0}},
        {.name = "a European station gives a North American operator a point and no multiplier",
         .settings = w,
         .steps = {{.q = {.call = "G3AA", .rx = "TOM DX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "CW then SSB on 20 m is a dupe; 40 m is new",
         .settings = w,
         .steps = {{.q = {.rx = "BOB CT"}}, {.q = {.time = "10:05", .mode = "SSB", .rx = "BOB CT"}},
                   {.q = {.band = "40m", .time = "10:06", .mode = "SSB", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true, .m2 = none},
                             {.row = 2, .p1 = 1, .dupe = false, .m2 = "CT"}},
                    .qsoPoints = 2, .multipliers = 2}},
        {.name = "blanks around and inside are trimmed; a name of two words keeps the location",
         .settings = w,
         .steps = {{.q = {.rx = "  BOB   CT "}}, {.q = {.call = "K2AA", .band = "40m", .time = "10:01", .rx = "MARY ANN CT"}}},
         .expect = {.rows = {{.row = 0, .m2 = "CT"}, {.row = 1, .m2 = "CT"}}, .multipliers = 2}},
        {.name = "an alias is credited as its main code, once per band",
         .settings = w,
         .steps = {{.q = {.call = "VE2AA", .rx = "ANN PQ"}}, {.q = {.call = "VE2BB", .time = "10:01", .rx = "SUE QC"}}},
         .expect = {.rows = {{.row = 0, .m2 = "QC"}, {.row = 1, .m2 = none}}, .multipliers = 1},
         .decision = "QP-STATE-GROUP-FIRST"},
        {.name = "Delaware is credited as Delaware, apart from Maryland",
         .settings = w,
         .steps = {{.q = {.rx = "JOE DE"}}, {.q = {.call = "K3AA", .time = "10:01", .rx = "SAM MD"}}},
         .expect = {.rows = {{.row = 0, .m2 = "DE"}, {.row = 1, .m2 = "MD"}}, .multipliers = 2},
         .decision = "DE-STAYS-DE"},
        {.name = "a Canadian province on the first QSO of each band; a North American entity is the first multiplier",
         .settings = w,
         .steps = {{.q = {.call = "VE7AA", .rx = "ANN BC"}}, {.q = {.call = "VE7BB", .time = "10:01", .rx = "TOM BC"}},
                   {.q = {.call = "VE7BB", .band = "80m", .time = "10:02", .rx = "TOM BC"}},
                   {.q = {.call = "KP4AA", .time = "10:03", .rx = "JOSE DX"}}},
         .expect = {.rows = {{.row = 0, .m2 = "BC"}, {.row = 1, .m2 = none}, {.row = 2, .m2 = "BC"},
                             {.row = 3, .p1 = 1, .m1 = "KP4", .m2 = none}},
                    .qsoPoints = 4, .multipliers = 3}},
        {.name = "off the six bands: no points, no dupe, no candidate",
         .settings = w,
         .steps = {{.q = {.band = "30m", .rx = "BOB CT"}}, {.q = {.band = "30m", .time = "10:05", .rx = "BOB CT"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m2 = none}, {.row = 1, .p1 = 0, .dupe = false}},
                    .multipliers = 0}},
        {.name = "a one-word exchange gives no location but still its point",
         .settings = w,
         .steps = {{.q = {.rx = "BOB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = none}}, .multipliers = 0}},
        {.name = "deleting the state's holder on a band passes it to the next QSO by time there",
         .settings = w,
         .steps = {{.q = {.call = "K1AA", .rx = "BOB CT"}}, {.q = {.call = "K2AA", .time = "10:20", .rx = "ANN CT"}},
                   {.q = {.call = "K3AA", .time = "10:10", .rx = "SAM CT"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m2 = "CT"}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(NaqpModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = naqpCases();
    // The helper takes the whole list and builds its modules from the factory, so no state passes
    // from one call of this test to another.
    runOnEveryRoad(naqpFactory(), cases);
    // Pins the decision labels of the cases, so dropping a labelled case is noticed. They come
    // back sorted and without blanks: the list above has the QP label before the DE one.
    EXPECT_EQ(caseLabels(cases), QStringList({"DE-STAYS-DE", "QP-STATE-GROUP-FIRST"}));
}

// The state column is written in two ways, while one QSO is rated and for a whole list at once.
// Both are run over the same records, and they differ for an alias: PQ becomes QC in the first and
// stays PQ in the second.
TEST_F(NaqpModule, StateColumnKeepsDelaware)
{
    ModuleHarness h(naqpFactory(), naqpSide("291", "2"));
    // The last field is the state expected after rating; "old" means that the column must be left
    // alone.
    struct Row {
        const char *call, *rx, *state;
    };
    // Rated records and the window's list reloaded after an import agree.
    const Row rows[] = {
        {"K3AA", "JOE DE", "DE"}, {"K3BB", "SAM MD", "MD"}, {"VE2AA", "ANN PQ", "QC"},
        {"KH6AA", "KAI HI", "HI"}, {"KL7AA", "AL AK", "AK"}, {"G3AA", "TOM DX", "old"},
    };
    // Collects the same records for the second half of the test, in table order, because the
    // results are compared by position.
    C_QsoList window;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.call);
        C_QsoClass q = h.record({.call = r.call, .rx = r.rx});
        // A visible old value shows whether the column was written. For G3AA, a station outside
        // the list, it has to survive.
        q.state = QStringLiteral("old");
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.state, QString::fromLatin1(r.state));
        // Put back before the record goes into the list. Otherwise the state from rating would
        // still be there and the list update could pass without doing anything.
        q.state = QStringLiteral("old");
        window << q;
    }
    // An assertion, because the call after it makes sense only when the module offers the
    // operation.
    ASSERT_TRUE(h.module().implements(Op::UpdateStates));
    // Works on the list in place; there is no return value to check.
    h.module().updateStates(window);
    // The window's list fills from the location as received (an alias as typed).
    const char *listed[] = {"DE", "MD", "PQ", "HI", "AK", "old"};
    // Runs over the list and the expected array together, so both need the same length and order
    // as the table of calls.
    for (qsizetype i = 0; i < window.size(); ++i)
        EXPECT_EQ(window.at(i).state, QString::fromLatin1(listed[i])) << i;
    EXPECT_EQ(h.store()->readPrefsForEntry(QStringLiteral("StateIsInField")), QStringLiteral("2"));
}

TEST_F(NaqpModule, BannersSuggestionsAndValidity)
{
    // Two operators with separate logs. The QSOs saved below belong to the North American one; the
    // European log stays empty.
    ModuleHarness h(naqpFactory(), naqpSide("291", "2"));
    ModuleHarness europe(naqpFactory(), naqpSide("230", "1"));
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner outside{QStringLiteral("*** QSOs to North America only ***"), Colour::Red};
    const Banner country{QStringLiteral("*** New Country ***"), Colour::Green};
    // Gives no multiplier to this side, but is needed later for the dupe banner and for the
    // suggestion.
    h.save(h.record({.call = "G3AA", .rx = "TOM DX"}));
    // Holds QC on 20 m. The alias checks further down rely on it, and on no QC being held on 40 m.
    h.save(h.record({.call = "VE2AA", .time = "10:01", .rx = "ANN QC"}));
    // Holds the entity KP4 on 20 m, which separates the two KP4BB rows in the table.
    h.save(h.record({.call = "KP4AA", .time = "10:02", .rx = "JOSE DX"}));

    // The side is a pointer so that a row can choose one of the two harnesses; both are declared
    // earlier and outlive the table.
    struct Typed {
        ModuleHarness *side;
        const char *call, *band;
        Banner banner;
    };
    // G4AA is announced as new although G3AA is already logged on 20 m, since that QSO was
    // credited no entity. KP4BB is silent on 20 m, where KP4AA holds the entity, and new on 40 m.
    const Typed typed[] = {
        {&h, "K1ABC", "30m", band},     {&europe, "G3AA", "20m", outside}, {&europe, "K1ABC", "20m", Banner()},
        // Named new on every band, although only North America counts (kept).
        {&h, "G4AA", "20m", country},
        {&h, "KP4BB", "20m", Banner()},  // held on the band
        {&h, "KP4BB", "40m", country},
        {&h, "K1ABC", "20m", Banner()},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(std::string(t.call) + " " + t.band);
        C_QsoClass q = t.side->record({.call = t.call, .band = t.band});
        // Old candidates are planted so that the refused band can be seen to clear both of them.
        q.pm1 = q.pm2 = QStringLiteral("x");
        EXPECT_EQ(t.side->module().checkForDxccWhileTyping(q), t.banner);
        // The clearing is checked for the band outside the contest alone; for the other rows the
        // table states nothing about the candidates.
        if (QString::fromLatin1(t.band) == QLatin1String("30m")) {
            EXPECT_TRUE(q.pm1.isEmpty() && q.pm2.isEmpty());
        }
    }
    // The refusal has to come from the call check as well, not just while typing.
    C_QsoClass far = europe.record({.call = "DL1AA"});
    EXPECT_EQ(europe.module().checkForCallsign(far), outside);
    // G3AA was logged on CW and is tried on SSB on the same band: the mode does not matter, so it
    // is a dupe.
    C_QsoClass again = h.record({.call = "G3AA", .mode = "SSB"});
    EXPECT_EQ(h.module().checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));

    // A received exchange and the banner text expected for it; an empty text means no banner.
    struct AfterRx {
        HQ q;
        const char *text;
    };
    // PQ is looked up as QC, so it is silent on 20 m and new on 40 m. "B" has no second word and
    // so no location, and "DX" is not a state that could be new.
    for (const AfterRx &a : {AfterRx{{.call = "VE2BB", .rx = "SUE PQ"}, ""},  // the alias's main code is held on the band
                             AfterRx{{.call = "VE2BB", .band = "40m", .rx = "SUE PQ"}, "*** New State/Province ***"},
                             AfterRx{{.call = "K1ABC", .rx = "BOB CT"}, "*** New State/Province ***"},
                             AfterRx{{.call = "K1ABC", .rx = "B"}, ""}, AfterRx{{.call = "G4AA", .rx = "TOM DX"}, ""}})
        EXPECT_EQ(afterRxText(h, a.q), QString::fromLatin1(a.text)) << a.q.rx;

    // The log's first QSO of the call, on any band and for DX stations too.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "G3AA", .band = "40m"})), QStringLiteral("TOM DX"));
    // Has to be asked before the next line switches the extra source on, as the switch stays on
    // for the rest of the test.
    EXPECT_FALSE(h.module().getSuggestedRxNumber(h.record({.call = "K5W"})).has_value());
    h.module().setUseCheatDb(true);
    // K5W is not in the log. The same question now has an answer, so it comes from the extra
    // source.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "K5W"})), QStringLiteral("TOM CT"));

    // withList decides how the module is built, so it belongs to the row and not to the test.
    struct Valid {
        bool withList;
        const char *call, *rx;
        bool valid;
    };
    // An unknown location XX is refused from K1ABC and accepted from G3AA, so the list is not
    // applied to a station outside its area.
    const Valid valid[] = {
        {true, "K1ABC", "BOB CT", true}, {true, "K1ABC", "BOB XX", false}, {true, "VE2AA", "ANN PQ", true},
        {true, "G3AA", "TOM XX", true},  {false, "K1ABC", "BOB CT", false},  // an unreadable list marks every location
    };
    for (const Valid &v : valid) {
        SCOPED_TRACE(v.rx);
        // Built anew for each row, because the state list is fixed when the factory makes the
        // module.
        ModuleHarness side(naqpFactory(v.withList), naqpSide("291", "2"));
        C_QsoClass q = side.record({.call = v.call, .rx = v.rx});
        EXPECT_EQ(side.module().m2IsValidForQso(q), v.valid);
        side.module().makePossMultiInfos(q);
        // Without a list the location cannot be checked or mapped to a main code, yet it is not
        // dropped: CT is marked as invalid and remains the candidate.
        if (!v.withList) {
            EXPECT_EQ(q.pm2.toStdString(), "CT");  // still the candidate, as received
        }
    }
}

TEST_F(NaqpModule, NamesHintsAndSentExchange)
{
    ModuleHarness h(naqpFactory(), naqpSide("291", "2"));
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("North American QSO Party"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_NAQP_Autosave"));
    // The ADIF name is without the mode, while the score-board name in the next check has it
    // appended, as in "NAQP-CW".
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("NAQP"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("NAQP-CW"));
    EXPECT_FALSE(m.implements(Op::SbName2));
    EXPECT_FALSE(m.implements(Op::ShowAlertAfterStart));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("state"));
    EXPECT_TRUE(m.contestSupportsRtcs());
    EXPECT_EQ(m.cab_Category_Overlay(), QStringList({"Do not use", "CLASSIC", "ROOKIE"}));
    // An empty record is enough, as the sent exchange comes from the ExchangeToSend setting and
    // does not count up.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("JOE CT"));
    struct Hint {
        const char *adif, *hint;
    };
    // The continent is the same in all four rows, so the hint follows the entity number alone. A
    // missing number gives "DX".
    for (const Hint &hint : {Hint{"291", "State or Province"}, Hint{"110", "State or Province"}, Hint{"230", "DX"},
                             Hint{"", "DX"}}) {
        ModuleHarness side(naqpFactory(), naqpSide(hint.adif, "2"));
        EXPECT_EQ(side.module().cab_Location_Hint(), QString::fromLatin1(hint.hint)) << hint.adif;
    }
    struct Sent {
        const char *tx, *num1, *num2;
    };
    // The sent text is split at exactly two words. "MARY ANN CT" stays whole in the first field,
    // unlike on the received side, where the case table takes CT from the same text.
    for (const Sent &s : {Sent{"JOE CT", "JOE", "CT"}, Sent{"JOE", "JOE", ""}, Sent{"MARY ANN CT", "MARY ANN CT", ""}}) {
        C_QsoClass q = h.record({.tx = s.tx});
        // An old value in the second field must be overwritten even when there is no second word
        // to put there.
        q.num2Tx = QStringLiteral("stale");
        m.makeNumTxInfos(q);
        EXPECT_EQ(q.num1Tx, QString::fromLatin1(s.num1)) << s.tx;
        EXPECT_EQ(q.num2Tx, QString::fromLatin1(s.num2)) << s.tx;
    }
}

// Four QSOs worked by hand: K1AA scores on 20 m and 40 m, its SSB repeat on 40 m is a dupe, and
// KP4AA scores. That makes 3 points; CT on two bands and KP4 on one make 3 multipliers.
TEST_F(NaqpModule, StatisticsTablesAndScore)
{
    ModuleHarness h(naqpFactory(), naqpSide("291", "2"));
    h.save(h.record({.call = "K1AA", .rx = "BOB CT"}));
    h.save(h.record({.call = "K1AA", .band = "40m", .time = "10:01", .rx = "BOB CT"}));
    h.save(h.record({.call = "K1AA", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "BOB CT"}));
    h.save(h.record({.call = "KP4AA", .time = "10:03", .rx = "JOSE DX"}));
    // A cast to a reference throws if the module is of another class, so the test stops here
    // instead of going on with a wrong object.
    auto &m = dynamic_cast<RuleDrivenModule &>(h.module());
    m.updateQsoStatsForAllQsos(h.rows(), 0);
    // The update is finished in the background. Reading the table before this wait could give an
    // older one.
    m.waitForStatistics();
    const StatTableSnapshot stats = m.arrayStatistic();
    // Must hold before rows 7 and 8 are read below.
    ASSERT_EQ(stats->size(), 9);
    auto cells = [&](int row) {
        QStringList out;
        for (const QVariant &v : stats->at(row))
            out << v.toString();
        return out;
    };
    // 20 m: one entity, one state, two QSOs; 40 m: a state, a QSO and a dupe.
    EXPECT_EQ(cells(3), QStringList({"20m:", "1", "1", "2", "0", "2"}));
    // The entity column is 0 because KP4 was worked on 20 m; the dupe is counted in its own column
    // and in the last one, 1 + 1 = 2.
    EXPECT_EQ(cells(2), QStringList({"40m:", "0", "1", "1", "1", "2"}));
    // The state on two bands: once in "Total:", twice in "Sum:".
    EXPECT_EQ(cells(7), QStringList({"Total:", "1", "1", "", "", ""}));
    // Sums the band rows: 1 entity, 1 + 1 states, 2 + 1 QSOs, 1 dupe, and 2 + 2 in the last
    // column.
    EXPECT_EQ(cells(8), QStringList({"Sum:", "1", "2", "3", "1", "4"}));
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("3 QSO points x 3 multipliers"),
                                               QStringLiteral("= 9 total points")}));
    // Here too the entity is included: KP4 once and CT twice give 3, although the score-board name
    // of this figure is "state".
    EXPECT_EQ(m.sbMulti_1(h.rows()), 3);
    const QList<TableColumn> cols = m.getTableColumnsForMulti2(700);
    // One column for the state and one for each of the six contest bands.
    ASSERT_EQ(cols.size(), 7);
    EXPECT_EQ(cols.at(0).title, QStringLiteral("State"));
    EXPECT_EQ(cols.at(6).title, QStringLiteral("10m"));
    // The given width is shared out evenly: 700 over 7 columns is 100.
    EXPECT_DOUBLE_EQ(cols.at(3).width, 100);
}

TEST_F(NaqpModule, StateTableListsEveryCreditedState)
{
    // Declared before the harness on purpose. The callback refers to both variables, and objects
    // are destroyed in reverse order, so they are still there while the harness shuts down.
    std::vector<QVariant> posted;
    std::mutex lock;
    // Receives the notices the module posts and keeps those with the finished state table.
    ModuleHarness h(naqpFactory(), naqpSide("291", "2"), {}, [&](const QString &name, const QVariant &object) {
        if (name == QLatin1String("Multi2CountFinished")) {
            // The notice may come from a background thread, so the vector is guarded while it
            // grows.
            std::lock_guard g(lock);
            posted.push_back(object);
        }
    });
    h.save(h.record({.call = "K1AA", .rx = "BOB CT"}));
    h.save(h.record({.call = "K1AA", .band = "80m", .time = "10:01", .rx = "BOB CT"}));
    h.save(h.record({.call = "VE7AA", .time = "10:02", .rx = "ANN BC"}));
    auto &m = dynamic_cast<RuleDrivenModule &>(h.module());
    m.updateMulti2Stats(h.rows());
    // After this wait the result has been posted, so the vector is read below without taking the
    // lock.
    m.waitForStatistics();
    // Stops the test when nothing arrived, since back() on an empty vector is undefined.
    ASSERT_FALSE(posted.empty());
    // The last notice is taken, as saving may have posted earlier tables. If the variant holds
    // another type, the result is a default value, which the next assertion catches.
    const auto rows = posted.back().value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    // Letter codes are listed too (a numeric comparison would list none).
    ASSERT_EQ(rows->size(), 2);
    // Sorted by code and not by time: BC was logged last and comes first.
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("BC:"));
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m20")), 1);
    EXPECT_EQ(rows->at(1).entry, QStringLiteral("CT:"));
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m20")), 1);
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m80")), 1);
    // Accepts both a missing figure and a zero, as either means that CT was not credited on 40 m.
    EXPECT_EQ(rows->at(1).value(QStringLiteral("m40")).value_or(0), 0);
    // Copied into a local variable so that begin and end below belong to the same container.
    const std::vector<KnownDivergence> divergences = m.rules().divergences;
    EXPECT_TRUE(std::any_of(divergences.begin(), divergences.end(),
                            [](const KnownDivergence &d) { return d.label == QLatin1String("TABLE-M2-LENGTH"); }));
}

TEST_F(NaqpModule, CabrilloLine)
{
    ModuleHarness h(naqpFactory(), naqpSide("291", "2"));
    // Columns from 1: name sent 42, location sent 58, call 62, name 73,
    // location 89, transmitter 93.
    struct Row {
        // Appears in the failure message, where it tells more than the line itself.
        const char *name;
        HQ q;
        double qrg;
        const char *line;
    };
    // 14025.3 is written as 14025. With one word on each side there is no location, so DX fills
    // both columns. A frequency of 0 on 160 m is below 1800 and is replaced by 1800.
    const Row rows[] = {
        {"20 m CW", {.rx = "ANN BC", .tx = "JOE CT"}, 14025.3,
         "QSO: 14025 CW 2024-03-05 1000 W1AW       JOE             CT  K1ABC      ANN             BC  0"},
        {"one word each way writes DX for both locations", {.band = "40m", .mode = "SSB", .rx = "ANN", .tx = "JOE"}, 7150.0,
         "QSO:  7150 PH 2024-03-05 1000 W1AW       JOE             DX  K1ABC      ANN             DX  0"},
        {"a frequency below 1800 takes the band's", {.band = "160m", .mode = "RTTY", .rx = "ANN BC", .tx = "JOE CT"}, 0,
         "QSO:  1800 RY 2024-03-05 1000 W1AW       JOE             CT  K1ABC      ANN             BC  0"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The line end is added here, so the table shows the visible text; the comparison still
        // covers every blank.
        EXPECT_EQ(partyCabrilloLine(h, r.q, r.qrg, QStringLiteral("W1AW")), QString::fromLatin1(r.line) + "\r\n");
    }
}
