// ICWC Medium Speed Test: band and CW before the dupe test, the any-mode key
// (an earlier SSB QSO blocks), distinct scoring calls as multipliers and the
// "Uniques:" row, the serial from the sent serials with and without
// "C_Cut_Zero", the banners in their order, and the Cabrillo line. Values
// worked out by hand from the rules.
#include <gtest/gtest.h>

#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/club36/Contest_MST.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so the time zone call runs ahead of any
// QSO time. The Cabrillo lines below carry clock times such as 1000, which must not shift between
// machines.
class MstModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory mstFactory() { return clubFactory<Contest_MST>(); }

using MstRows = std::vector<std::pair<QString, QString>>;
// Holds the name alone: the module appends the serial itself, so JOE goes out as "JOE 001".
MstRows mstSettings() { return {{QStringLiteral("ExchangeToSend"), QStringLiteral("JOE")}}; }

// A step states the fields it is about and the harness fills in the rest: K1ABC on 20 m in CW at
// 10:00. Two steps that differ only in time are therefore repeats.
std::vector<ModuleCase> mstCases()
{
    const MstRows s = mstSettings();
    // In the third case the SSB QSO earns nothing, the CW one at 10:05 on the same band is a dupe
    // for 0, and the one on 40 m earns the single point and the multiplier. In the bulk case K1A
    // on four bands gives four QSOs and one call, and K1B to K1I add eight of each, so 12 points
    // and 9 multipliers; K1J in SSB adds to neither.
    return {
        {.name = "a CW repeat on the band is a dupe; another band scores and adds no multiplier",
         .settings = s,
         .steps = {{.q = {.rx = "BOB 1"}}, {.q = {.time = "10:05", .rx = "BOB 2"}}, {.q = {.band = "40m", .time = "10:06", .rx = "BOB 3"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1}},
                    .qsoPoints = 2, .multipliers = 1}},
        {.name = "an SSB QSO scores nothing, is no dupe and brings no multiplier",
         .settings = s,
         .steps = {{.q = {.mode = "SSB"}}, {.q = {.call = "K2AA", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}}, .qsoPoints = 1, .multipliers = 1}},
        {.name = "an SSB QSO first makes a later CW QSO of the call and band a dupe",
         .settings = s,
         .steps = {{.q = {.mode = "SSB"}}, {.q = {.time = "10:05"}}, {.q = {.band = "40m", .time = "10:06"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1}}, .qsoPoints = 1, .multipliers = 1},
         .decision = "mode-or-band-blind-kept"},
        {.name = "a CW QSO on 30 m scores nothing, is no dupe and no multiplier",
         .settings = s,
         .steps = {{.q = {.band = "30m"}}, {.q = {.band = "30m", .time = "10:05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = false}},
                    .multipliers = 0}},
        {.name = "deleting the first of two CW QSOs makes the second count",
         .settings = s,
         .steps = {{.q = {}}, {.q = {.time = "10:10"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}}, .qsoPoints = 1, .multipliers = 1}},
        {.name = "twelve counted QSOs with nine calls: 12 points and 9 multipliers",
         .settings = s,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "K1A"}, {.call = "K1A", .band = "40m"}, {.call = "K1A", .band = "80m"},
                             {.call = "K1A", .band = "15m"}, {.call = "K1B"}, {.call = "K1C"}, {.call = "K1D"},
                             {.call = "K1E"}, {.call = "K1F"}, {.call = "K1G"}, {.call = "K1H"}, {.call = "K1I"},
                             {.call = "K1J", .mode = "SSB"}}}},
         .expect = {.qsoPoints = 12, .multipliers = 9}},
    };
}

} // namespace

TEST_F(MstModule, CasesHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = mstCases();
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(mstFactory(), c);
    // The list must match exactly, so a case with a new decision label needs that label here too.
    EXPECT_EQ(caseLabels(cases), QStringList({"mode-or-band-blind-kept"}));
}

TEST_F(MstModule, SerialAndExchangeSplit)
{
    ModuleHarness h(mstFactory(), mstSettings());
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("JOE 001"));
    // Six distinct calls alternate between 20 m and 40 m, and the third is in SSB, which does not
    // score. The next serial is still 007, so the bands share one sequence and a QSO without
    // points uses up its number.
    for (int i = 1; i <= 6; ++i) {
        C_QsoClass q = h.record({.band = i % 2 ? "20m" : "40m", .mode = i == 3 ? "SSB" : "CW"});
        q.callsign = QStringLiteral("K%1AA").arg(i);
        q.numAllTx = QStringLiteral("JOE %1").arg(i, 3, 10, QChar(u'0'));
        h.save(q);
    }
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("JOE 007"));
    // The switch drops the leading zeros, 007 becoming 7. It takes effect at the next request,
    // without building the module again.
    h.defaults().setBool(QStringLiteral("C_Cut_Zero"), true);
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("JOE 7"));
    h.defaults().setBool(QStringLiteral("C_Cut_Zero"), false);

    // Without ExchangeToSend the name is empty but its separating blank stays, giving " 001".
    ModuleHarness nameless(mstFactory(), {});
    const std::optional<QString> sent = nameless.module().nextNumberToSendFor(nameless.record({}));
    EXPECT_EQ(sent, QStringLiteral(" 001"));
    // The sent split must keep that leading blank as the border of an empty first part. Trimming
    // would leave one word and lose the place of the serial in num2Tx.
    C_QsoClass q = nameless.record({.tx = " 001"});
    nameless.module().makeNumTxInfos(q);
    EXPECT_EQ(q.num1Tx, QString());
    EXPECT_EQ(q.num2Tx, QStringLiteral("001"));

    struct Row {
        const char *rx, *whole, *num1, *num2;
    };
    // Outer blanks go, inner ones count: two blanks between JOE and 12 no longer make a two-part
    // exchange, so the whole text lands in num1Rx.
    const Row rows[] = {
        {"  JOE 12  ", "JOE 12", "JOE", "12"},
        {"JOE  12", "JOE  12", "JOE  12", ""},  // clear-unproduced-parts: no stale serial
        {"JOE", "JOE", "JOE", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.rx);
        C_QsoClass rx = h.record({.rx = r.rx});
        // A leftover serial from an earlier split. The rows without a second part expect it
        // emptied, which a split that wrote only the parts it found would not do.
        rx.num2Rx = QStringLiteral("99");
        m.makePossMultiInfos(rx);
        EXPECT_EQ(rx.numAllRx, QString::fromLatin1(r.whole));
        EXPECT_EQ(rx.num1Rx, QString::fromLatin1(r.num1));
        EXPECT_EQ(rx.num2Rx, QString::fromLatin1(r.num2));
    }
}

TEST_F(MstModule, BannersInTheirOrder)
{
    ModuleHarness h(mstFactory(), mstSettings());
    Contests &m = h.module();
    const Banner cwOnly{QStringLiteral("*** CW only! ***"), Colour::Red};
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // These two QSOs set up the later rows: K1ABC has counted on 20 m, while K2AA is in the log
    // there without having scored.
    h.save(h.record({.call = "K1ABC", .rx = "BOB 1"}));
    h.save(h.record({.call = "K2AA", .time = "10:01", .mode = "SSB"}));
    struct Row {
        const char *call, *band, *mode;
        std::optional<Banner> banner;
    };
    // K3AA on 30 m is a new call yet gets the band banner, so the band is tested before the log is
    // asked; on 20 m the same call is named a new multiplier.
    const Row rows[] = {
        {"", "20m", "SSB", cwOnly},  // the mode is checked even before an empty call
        {"", "20m", "CW", std::nullopt},
        {"K3AA", "30m", "CW", band},
        {"K3AA", "20m", "CW", Banner{QStringLiteral("*** New Multiplier ***"), Colour::Green}},
        {"K1ABC", "20m", "CW", Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}},
        {"K1ABC", "40m", "CW", Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        // An SSB-only call is no new multiplier, though it has not counted yet.
        {"K2AA", "40m", "CW", Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        {"K2AA", "20m", "CW", Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.call) + " " + r.band + " " + r.mode);
        C_QsoClass q = h.record({.call = r.call, .band = r.band, .mode = r.mode, .tx = "JOE 003"});
        EXPECT_EQ(m.checkForCallsign(q), r.banner);
        // The sent serial has to be split out in each row, even where the mode or band is refused.
        EXPECT_EQ(q.num2Tx, QStringLiteral("003"));
    }
    C_QsoClass warc = h.record({.band = "17m"});
    // A leftover candidate must be cleared although the band is refused.
    warc.pm1 = QStringLiteral("x");
    EXPECT_EQ(m.checkForDxccWhileTyping(warc), band);
    EXPECT_TRUE(warc.pm1.isEmpty());
    C_QsoClass twenty = h.record({});
    // An empty Banner is still a reply, with nothing to show, and differs from the nullopt that
    // checkForCallsign gives for an empty call.
    EXPECT_EQ(m.checkForDxccWhileTyping(twenty), Banner());
    EXPECT_EQ(m.checkAfterNumRx(twenty), Banner());

    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC"})), QStringLiteral("BOB"));  // the name only
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "K9ZZ"})).has_value());
    EXPECT_FALSE(m.implements(Op::UseCheatDb));
}

TEST_F(MstModule, UniquesRowAndCabrillo)
{
    ModuleHarness h(mstFactory(), mstSettings());
    // Three rows but one scoring call: K1ABC on two bands counts once, and K2AA in SSB does not
    // count. Hence the 1 in the last table row.
    h.save(h.record({.call = "K1ABC", .rx = "BOB 1"}));
    h.save(h.record({.call = "K1ABC", .band = "40m", .time = "10:01", .rx = "BOB 2"}));
    h.save(h.record({.call = "K2AA", .time = "10:02", .mode = "SSB"}));
    auto &module = dynamic_cast<Contest_MST &>(h.module());
    module.updateQsoStatsForAllQsos({}, 6);
    module.waitForStatistics();
    const StatTableSnapshot table = module.arrayStatistic();
    // Stops the test on a short table, since at(7) and at(8) below must not index past its end.
    ASSERT_EQ(table->size(), 9);
    QStringList sum, uniques;
    for (const QVariant &v : table->at(7))
        sum << v.toString();
    for (const QVariant &v : table->at(8))
        uniques << v.toString();
    EXPECT_EQ(sum, QStringList({"Sum:", "0", "0", "0"}));  // the given list was empty
    EXPECT_EQ(uniques, QStringList({"Uniques:", "1", "", ""}));  // the whole log, whatever the list
    EXPECT_EQ(module.getTableColumnsForStats(3).at(0).width, 85);

    struct Row {
        const char *name, *band, *ownCall;
        double qrg;
        const char *line;
    };
    // qrg is in kHz. On 2 m the line shows whole MHz (144050.0 gives 144), on 40 m whole kHz
    // (7025.4 gives 7025), and a zero falls back to the band's start, 14000. The other station's
    // call begins at column 65, counted from zero, in each row: an own call of 14 characters
    // pushes 599 from 44 to 45, one of 15 to 46, and the gap before K1ABC shrinks from ten blanks
    // to nine and eight.
    const Row rows[] = {
        {"2 m", "2m", "W1AW", 144050.0,
         "QSO:   144 CW 2024-03-05 1000 W1AW          599 JOE 007          K1ABC         599 BOB 12"},
        {"40 m", "40m", "W1AW", 7025.4,
         "QSO:  7025 CW 2024-03-05 1000 W1AW          599 JOE 007          K1ABC         599 BOB 12"},
        {"no frequency on 20 m", "20m", "W1AW", 0.0,
         "QSO: 14000 CW 2024-03-05 1000 W1AW          599 JOE 007          K1ABC         599 BOB 12"},
        {"a 14-character own call keeps one blank (cabrillo-fields-apart)", "20m", "VK2ABC/VE3/QRP", 14025.0,
         "QSO: 14025 CW 2024-03-05 1000 VK2ABC/VE3/QRP 599 JOE 007         K1ABC         599 BOB 12"},
        {"a longer own call pushes the line on", "20m", "VK2ABC/VE3/QRP1", 14025.0,
         "QSO: 14025 CW 2024-03-05 1000 VK2ABC/VE3/QRP1 599 JOE 007        K1ABC         599 BOB 12"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({.band = r.band, .rx = "BOB 12", .tx = "JOE 007"});
        q.qrg = r.qrg;
        EXPECT_EQ(module.makeCabrilloFromQsos({q}, QString::fromLatin1(r.ownCall)),
                  QString::fromLatin1(r.line) + QStringLiteral("\r\n"));
    }
    EXPECT_EQ(module.cab_Location_Hint(), QString());
    EXPECT_EQ(module.cab_Contest(), QStringList({"ICWC-MST"}));
    EXPECT_EQ(module.cab_Category_Operator(), QStringList({"SINGLE-OP", "CHECKLOG"}));
    EXPECT_EQ(module.cab_Category_Band(), QStringList({"Not applicable"}));
}
