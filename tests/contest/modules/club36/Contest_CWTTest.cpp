// CWops Mini Contest: the dupe test before the band test, the any-mode key,
// one point on six bands, distinct calls of the whole log as multipliers,
// the trimmed two-word exchange, the call-history suggestion and the score
// lines. Values worked out by hand from the rules.
#include <gtest/gtest.h>

#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/club36/Contest_CWT.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;

namespace {

// Checks the CWT module in two ways. Tables of cases go through expectOnEveryRoad, which replays
// each case, its twin from the net and both recounts, while the other tests call the module
// directly through a ModuleHarness. The fixture holds no data: each test builds its own harness
// from cwtFactory, so no QSO passes from one test to the next. The harness's record() only builds
// a QSO, and it joins the log by save() or bulkImport(), so the order of those calls and the
// checks matters.
class CwtModule : public ::testing::Test {
protected:
    // gtest runs this before every test body, so the process time zone is set before a harness or
    // a timed record exists.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Takes both defaults of clubFactory: the two state lists are present and no file is added. Each
// module built gets fresh resources, but all open the one call-history path.
ModuleFactory cwtFactory() { return clubFactory<Contest_CWT>(); }

using CwtRows = std::vector<std::pair<QString, QString>>;
// The text the module is to send; BannersSuggestionsAndNames expects nextNumberToSendFor to give
// it back unchanged.
CwtRows cwtSettings() { return {{QStringLiteral("ExchangeToSend"), QStringLiteral("JOE 123")}}; }

// Expected rows are positions in the log after the last step, so after a delete the former row 1
// is checked as row 0. A field left out of an expected row is not checked.
std::vector<ModuleCase> cwtCases()
{
    const CwtRows s = cwtSettings();
    // Worked totals: the first case gives 1 + 0 + 1 = 2 points from one call, so one multiplier.
    // On 30, 17 and 12 m three calls still make 3 multipliers with 0 points. In the edit case row
    // 1 becomes K2AA at 10:05, ahead of row 2 at 10:10, so row 2 turns into the dupe. The bulk
    // case has K1A on three bands, K1B on two and five calls once: 3 + 2 + 5 = 10 points, 7 calls.
    return {
        {.name = "another mode on the band is a dupe; another band scores and adds no multiplier",
         .settings = s,
         .steps = {{.q = {.rx = "BOB 12"}}, {.q = {.time = "10:05", .mode = "SSB", .rx = "BOB 12"}},
                   {.q = {.band = "40m", .time = "10:06", .rx = "BOB 12"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1, .dupe = false}},
                    .qsoPoints = 2, .multipliers = 1},
         .decision = "mode-or-band-blind-kept"},
        {.name = "a first QSO on 30, 17 or 12 m: no points, no dupe, and its call is a multiplier; a repeat there is a dupe",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC", .band = "30m"}}, {.q = {.call = "K2AA", .band = "17m"}},
                   {.q = {.call = "K3AA", .band = "12m"}}, {.q = {.call = "K1ABC", .band = "30m", .time = "10:05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 2, .p1 = 0, .dupe = false},
                             {.row = 3, .p1 = 0, .dupe = true}},
                    .qsoPoints = 0, .multipliers = 3}},
        {.name = "deleting the first of two QSOs of a call and band makes the second count",
         .settings = s,
         .steps = {{.q = {}}, {.q = {.time = "10:10"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}}, .qsoPoints = 1, .multipliers = 1}},
        {.name = "an edit of the call from A to B re-rates both on the band",
         .settings = s,
         .steps = {{.q = {.call = "K1ABC"}}, {.q = {.call = "K1ABC", .time = "10:05"}}, {.q = {.call = "K2AA", .time = "10:10"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.callsign = QStringLiteral("K2AA"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .multipliers = 2}},
        {.name = "ten counted QSOs with seven calls: 10 points and 7 multipliers",
         .settings = s,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1A"}, {.call = "K1A", .band = "40m"}, {.call = "K1A", .band = "80m"},
                             {.call = "K1B"}, {.call = "K1B", .band = "40m"}, {.call = "K1C"}, {.call = "K1D"},
                             {.call = "K1E"}, {.call = "K1F"}, {.call = "K1G"}}}},
         .expect = {.qsoPoints = 10, .multipliers = 7}},
    };
}

} // namespace

TEST_F(CwtModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = cwtCases();
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(cwtFactory(), c);
    // Ties the decision labels to the table: a case with a new label fails here until the list
    // names it too.
    EXPECT_EQ(caseLabels(cases), QStringList({"mode-or-band-blind-kept"}));
}

TEST_F(CwtModule, ExchangeSplitClearsWhatItDidNotProduce)
{
    struct Row {
        const char *text;
        const char *whole, *num1, *num2;  // received (trimmed first)
        const char *txNum1, *txNum2;      // sent (as it stands)
    };
    // Only two words with a single blank between them are split. A third word or a double blank
    // leaves the whole text in the first part. The outer blanks of the first row are dropped on
    // the received side before the split, but on the sent side they count, so that text stays
    // whole.
    const Row rows[] = {
        {"  JOE 123  ", "JOE 123", "JOE", "123", "  JOE 123  ", ""},
        {"JOE 123", "JOE 123", "JOE", "123", "JOE", "123"},
        {"JOE", "JOE", "JOE", "", "JOE", ""},  // clear-unproduced-parts: no stale member number
        {"JOE 1 2", "JOE 1 2", "JOE 1 2", "", "JOE 1 2", ""},
        {"JOE  123", "JOE  123", "JOE  123", "", "JOE  123", ""},
    };
    ModuleHarness h(cwtFactory(), cwtSettings());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        C_QsoClass q = h.record({.rx = r.text, .tx = r.text});
        // Planted in both second parts after the record is built, so a part that the split does
        // not produce must be cleared, not merely left alone. With "JOE" a leftover 999 would show
        // up as the second part.
        q.num2Rx = q.num2Tx = QStringLiteral("999");
        h.module().makePossMultiInfos(q);
        h.module().makeNumTxInfos(q);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(r.whole));
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.num1));
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(r.num2));
        EXPECT_EQ(q.num1Tx, QString::fromLatin1(r.txNum1));
        EXPECT_EQ(q.num2Tx, QString::fromLatin1(r.txNum2));
        // The exchange offers no multiplier candidate, since the multipliers of this contest are
        // the calls themselves.
        EXPECT_TRUE(q.pm1.isEmpty() && q.pm2.isEmpty() && q.pm3.isEmpty());
    }
}

TEST_F(CwtModule, BannersSuggestionsAndNames)
{
    ModuleHarness h(cwtFactory(), cwtSettings());
    Contests &m = h.module();
    C_QsoClass typed = h.record({.rx = "BOB 12"});
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), Banner());
    EXPECT_EQ(m.checkAfterNumRx(typed), Banner());
    C_QsoClass empty = h.record({.call = ""});
    // Without a call there is no answer at all, which differs from the blank Banner expected above
    // while typing.
    EXPECT_FALSE(m.checkForCallsign(empty).has_value());
    C_QsoClass warc = h.record({.band = "30m"});
    EXPECT_EQ(m.checkForCallsign(warc), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // Must come before the save below: once this call is logged on the band, the same question
    // gives the dupe banner.
    EXPECT_EQ(m.checkForCallsign(typed), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    h.save(h.record({.rx = "BOB 12"}));
    // Differs from the saved QSO in its mode only, and is still a dupe because the mode is not
    // part of the key.
    C_QsoClass phone = h.record({.mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(phone), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));

    struct Suggest {
        const char *call;
        bool useCheat;
        std::optional<QString> answer;
    };
    // The last row is answered from the log, by the QSO saved above, with the call-history file
    // switched off. The other rows use calls that are not in the log, so their answer depends on
    // the file alone.
    const Suggest suggestions[] = {
        {"K5CW", false, std::nullopt},
        {"K5CW", true, QStringLiteral("JO")},  // upper-cased
        {"K6CW", true, std::nullopt},          // one character
        {"K7CW", true, std::nullopt},          // no value
        {"K1ABC", false, QStringLiteral("BOB 12")},
    };
    for (const Suggest &s : suggestions) {
        SCOPED_TRACE(s.call);
        // Set for every row because all rows share one module, and the switch would otherwise
        // carry over from the row before.
        m.setUseCheatDb(s.useCheat);
        EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = s.call})), s.answer);
    }

    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("JOE 123"));
    EXPECT_EQ(m.contestName(), QStringLiteral("CWT"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("CWops Contest"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("CW-Ops"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("state"));  // the board's name, kept
    EXPECT_FALSE(m.sbMultiName_2().has_value());
    EXPECT_EQ(m.sbMulti_1({}), 1);
    EXPECT_FALSE(m.capabilities().canExportCabrillo);
    EXPECT_FALSE(m.implements(Op::MakeCabrillo));
    EXPECT_FALSE(m.capabilities().supportsMulti[0]);
    // The log holds a saved QSO at this point, so the empty text does not come from an empty list.
    EXPECT_EQ(m.makeCabrilloFromQsos(h.rows(), QStringLiteral("W1AW")), QString());
}

// The two loop formulas give 500 calls, each once on 20 m and once on 40 m: i = 0 and 1 are both
// K0AA, i = 2 and 3 both K1AA. No pair of call and band repeats, so all 1000 QSOs score and the
// total is 1000 x 500 = 500,000.
TEST_F(CwtModule, ScoreLinesGroupTheTotal)
{
    ModuleHarness h(cwtFactory(), cwtSettings());
    C_QsoList bulk;
    const char *bands[] = {"20m", "40m"};
    for (int i = 0; i < 1000; ++i) {
        C_QsoClass q = h.record({.band = bands[i % 2]});
        q.callsign = QStringLiteral("K%1AA").arg(i / 2);
        bulk << q;
    }
    h.bulkImport(bulk);
    // Only the total has a thousands separator; the 1000 in the first line stands without one.
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("1000 QSO points x 500 multipliers"), QStringLiteral("= 500,000 total points")}));
}
