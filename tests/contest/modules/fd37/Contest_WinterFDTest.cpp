// WFDA Winter Field Day: mode classes per band as points, dupes and
// multipliers, the closed bands, the class and section check, the DX
// suggestion, the power factor in the score and the claim, and the
// Cabrillo line without reports. Values worked out by hand from the rules.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/fd37/Contest_WinterFD.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class WinterFdModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory winterFdFactory()
{
    // The context is const, so the program's own resources go into a copy; the rest of the harness
    // context is passed on unchanged.
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.resources = engine::programResources();
        return std::make_shared<Contest_WinterFD>(c);
    };
}

using WinterSettings = std::vector<std::pair<QString, QString>>;
// The power stays text, as the setting does, so that values which are not a number or not a known
// factor can be tested too.
WinterSettings winterPower(const char *power) { return {{QStringLiteral("Power_Multi"), QString::fromLatin1(power)}}; }

// CW and data QSOs bring 2 points and phone QSOs 1, and dupes and credits go by call or band
// within a mode group. In the edit case the PSK QSO first repeats the RTTY one on 20 m. Once RTTY
// moves to 40 m, PSK is the first data QSO on 20 m, so both end with 2 points and a Data credit,
// and the FM QSO keeps Phone.
std::vector<ModuleCase> winterFdCases()
{
    const QString none;
    // SSB and FM both fall under Phone, RTTY and PSK under Data. That is why FM after SSB is a
    // dupe while RTTY after CW is not.
    const QString cw = QStringLiteral("CW"), data = QStringLiteral("Data"), phone = QStringLiteral("Phone");
    return {
        {.name = "20 m CW and RTTY: two QSOs of 2 points, CW and Data credited",
         .steps = {{.q = {.mode = "CW"}}, {.q = {.time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = cw}, {.row = 1, .p1 = 2, .dupe = false, .m1 = data}},
                    .qsoPoints = 4, .multipliers = 2}},
        {.name = "20 m SSB then FM: the FM QSO is a dupe without points or credit",
         .steps = {{.q = {.mode = "SSB"}}, {.q = {.time = "10:01", .mode = "FM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = phone}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}},
                    .multipliers = 1}},
        {.name = "a 60 m credit survives the recount",
         .steps = {{.q = {.band = "60m", .mode = "SSB"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = phone}}, .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "30, 17 and 12 m: no points, no credit, never a dupe",
         .steps = {{.q = {.band = "30m"}}, {.q = {.band = "30m", .time = "10:01"}}, {.q = {.band = "17m"}},
                   {.q = {.band = "12m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0}, {.row = 3, .p1 = 0, .pm1 = none}},
                    .multipliers = 0}},
        {.name = "an edit of a data QSO re-rates the data group and leaves the FM QSO alone",
         .steps = {{.q = {.mode = "FM"}}, {.q = {.time = "10:01", .mode = "RTTY"}}, {.q = {.time = "10:02", .mode = "PSK"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = phone},
                             {.row = 1, .p1 = 2, .dupe = false, .m1 = data},
                             {.row = 2, .p1 = 2, .dupe = false, .m1 = data}}}},
        {.name = "the recount makes the later of two 20 m CW QSOs the dupe",
         .steps = {{.q = {.mode = "SSB"}}, {.q = {.time = "10:01"}}, {.q = {.time = "10:02"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "deleting the holder of Phone on 40 m moves it to the earliest remaining phone QSO",
         .steps = {{.q = {.call = "K1ABC", .band = "40m", .mode = "SSB"}},
                   {.q = {.call = "K3XYZ", .band = "40m", .time = "10:20", .mode = "SSB"}},
                   {.q = {.call = "K2DEF", .band = "40m", .time = "10:10", .mode = "FM"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = phone}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(WinterFdModule, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : winterFdCases()) {
        runModuleCase(winterFdFactory(), c);
        EXPECT_TRUE(twinRoadDifferences(winterFdFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(winterFdFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(winterFdFactory(), c, true).isEmpty()) << c.name;
    }
    QStringList declared;
    for (const KnownDivergence &d : Contest_WinterFD::rules({}).divergences)
        declared << d.label;
    // The rules may list the labels in any order, so they are sorted first. The sort is
    // case-sensitive, which puts "DX" ahead of the lower-case names.
    declared.sort();
    // claim-from-log, "DX" and clear-unproduced-parts are caught by the tests below.
    EXPECT_EQ(declared, QStringList({"DX", "claim-from-log", "clear-unproduced-parts", "live-key-recount"}));
}

TEST_F(WinterFdModule, ClassAndSection)
{
    struct Row {
        const char *name;
        const char *rx;
        bool valid;
        const char *whole, *num1, *num2;  // after the check
        // Differs from num1 where the exchange is not two parts with one blank between them: the
        // check takes the first and last part, the split keeps the text whole.
        const char *splitNum1;            // num1Rx after makePossMultiInfos
    };
    const Row rows[] = {
        {"class and listed section", "2H CT", true, "2H CT", "2H", "CT", "2H"},
        {"DX is listed", "1O DX", true, "1O DX", "1O", "DX", "1O"},
        {"class with another letter", "2X CT", false, "2X CT", "2X", "CT", "2X"},
        {"class without a number", "H CT", false, "H CT", "H", "CT", "H"},
        {"class 0", "0H CT", false, "0H CT", "0H", "CT", "0H"},
        {"unlisted section", "2H XX", false, "2H XX", "2H", "XX", "2H"},
        {"a class alone", "2H", true, "2H", "2H", "", "2H"},
        {"blanks around are removed", "  2H CT  ", true, "2H CT", "2H", "CT", "2H"},
        {"three parts: first and last checked, the split keeps the whole", "2H X CT", true, "2H X CT", "2H", "CT",
         "2H X CT"},
        {"many blanks inside", "2H    CT", true, "2H    CT", "2H", "CT", "2H    CT"},
        {"nothing", "", true, "", "", "", ""},
    };
    ModuleHarness h(winterFdFactory());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({.rx = r.rx});
        // The check also changes the record: it trims the exchange and fills num1Rx and num2Rx, so
        // it has to run before the three comparisons below.
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid);
        EXPECT_EQ(q.numAllRx, QString::fromLatin1(r.whole));
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.num1));
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(r.num2));
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(r.splitNum1));
        // A blank in the expected value marks the rows where the split found no second part. For
        // "2H X CT" the check had left CT in num2Rx; the split has to empty it, or the old section
        // would stay beside the whole text.
        if (QString::fromLatin1(r.splitNum1).contains(u' ')) {
            EXPECT_EQ(q.num2Rx, QString()) << "clear-unproduced-parts";
        }
    }
}

TEST_F(WinterFdModule, SuggestionBannersAndSentSplit)
{
    ModuleHarness h(winterFdFactory());
    Contests &m = h.module();
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), QStringLiteral("DX"));
    // Has to run before K1ABC is saved. Afterwards the exchange from the log, 2H CT, is suggested
    // for the same call.
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "K1ABC"})).has_value());
    h.save(h.record({.call = "K1ABC", .rx = "2H CT"}));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "K1ABC"})), QStringLiteral("2H CT"));

    C_QsoClass closed = h.record({.band = "17m"});
    // Filled in beforehand so that the empty pm1 below proves that the check clears an old
    // candidate on a closed band.
    closed.pm1 = QStringLiteral("CW");
    EXPECT_EQ(m.checkForDxccWhileTyping(closed), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_TRUE(closed.pm1.isEmpty());
    EXPECT_EQ(m.checkForCallsign(closed), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass again = h.record({.call = "K1ABC", .time = "10:05"});
    EXPECT_EQ(m.checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(m.checkAfterNumRx(again), Banner());

    // The sent split takes the first and last part and ignores the X and the double blanks. The
    // received split would keep such a text whole.
    C_QsoClass sent = h.record({.tx = "2H  X  CT"});
    m.makeNumTxInfos(sent);
    EXPECT_EQ(sent.num1Tx, QStringLiteral("2H"));
    EXPECT_EQ(sent.num2Tx, QStringLiteral("CT"));
}

// The factor applies to the total alone: 100 x 5 x 4 = 2,000 for "4.0", while the points and
// multipliers read back as 100 and 5 for each power. "QRP", "7" and an empty setting count as
// factor 1.
TEST_F(WinterFdModule, PowerFactorInLinesAndClaim)
{
    struct Row {
        const char *power;
        const char *factor;
        const char *total;
        qint64 claimed;
    };
    // 100 points, 5 multipliers.
    const Row rows[] = {
        {"4.0", "4", "2,000", 2000}, {"2.0", "2", "1,000", 1000}, {"1.0", "1", "500", 500},
        {"QRP", "1", "500", 500},    {"7", "1", "500", 500},      {"", "1", "500", 500},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.power);
        ModuleHarness h(winterFdFactory(), winterPower(r.power));
        C_QsoList bulk;
        const char *bands[] = {"40m", "80m", "15m", "10m"};
        for (int i = 0; i < 50; ++i) {
            // The first four QSOs go to one band each and the other 46 to 20 m, which gives CW on
            // five bands. Each call is different, so none is a dupe and 50 x 2 points make 100.
            C_QsoClass q = h.record({.band = i < 4 ? bands[i] : "20m"});
            q.callsign = QStringLiteral("K%1AA").arg(i);
            bulk << q;
        }
        h.bulkImport(bulk);
        EXPECT_EQ(h.module().getScroreLines(),
                  QStringList({QStringLiteral("100 QSO points x 5 multipliers x %1 pwr bonus").arg(QLatin1String(r.factor)),
                               QStringLiteral("= %1 total points").arg(QLatin1String(r.total))}));
        // Stops the test here if the module has no claim of its own, since the comparison below
        // would mean nothing then.
        ASSERT_TRUE(h.module().implements(Op::ClaimedScore));
        EXPECT_EQ(h.module().getClaimedScore(), r.claimed);  // claim-from-log: the claim is what the lines show
        EXPECT_EQ(h.module().getQsoPoints(), 100);
        EXPECT_EQ(h.module().getMultipliers(), 5);
    }
}

TEST_F(WinterFdModule, CabrilloWithoutReports)
{
    ModuleHarness h(winterFdFactory());
    C_QsoClass q = h.record({.call = "K1ABC", .band = "40m", .time = "17:30", .mode = "FT8", .rx = "2H CT", .tx = "1O EMA"});
    q.qrg = 7074.0;
    // The record is not saved, so the test splits both exchanges itself. The received class and
    // section stand in separate columns, and these calls fill the fields they come from.
    h.module().makeNumTxInfos(q);
    h.module().makePossMultiInfos(q);
    // Own call from 31, sent exchange from 45, call from 56, class from 70, section from 74.
    EXPECT_EQ(h.module().makeCabrilloFromQsos({q}, QStringLiteral("W1AW")),
              QStringLiteral("QSO:  7074 DI 2024-03-05 1730 W1AW          1O EMA     K1ABC         2H  CT\r\n"));
}
