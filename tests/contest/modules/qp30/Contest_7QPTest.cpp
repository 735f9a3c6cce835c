// 7th Call Area QSO Party on both sides: five-character counties out of
// state, states (a county cut to its state) and DX entities in state, ten of
// them counted, the exact-mode dupe key with both exchanges, banners,
// suggestions, the exchange check, statistics, the raw help text, the score
// board and the Cabrillo line. Values worked out by hand from the rules,
// with small synthetic lists.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/engine/StatsEngine.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/qp30/Contest_7QP.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks the scoring, banners and text output of the 7th area party against two small lists held
// in memory. The factory puts the lists into a copy of the harness's context, and one setting
// decides whether the module built from it plays the in-state or the out-of-state side. A table of
// cases is replayed step by step and compared with the other roads and a recount, while the other
// tests drive a harness directly. There record() builds a QSO and save() or bulkImport() logs it,
// so a check sees just what was stored before it.
class SeventhAreaQsoParty : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

const QByteArray kSeventhCounties = "7th area counties\nORMUL;Multnomah\nWAKIN;King\nAZMAR;Maricopa\n";
// QC,PQ is one entry with two codes, and a received PQ is credited as QC, the first. The help text
// test compares both lists byte for byte, so headings and line ends count there.
const QByteArray kSeventhStates = "United States\nOR;Oregon\nWA;Washington\nTX;Texas\nCanada\nQC,PQ;Quebec\n";

ModuleFactory seventhFactory()
{
    return [](const ModuleContext &ctx) {
        // The context arrives const, so the lists go into a copy. They are built inside the
        // lambda, which gives each module its own resources.
        ModuleContext c = ctx;
        c.resources = std::make_shared<engine::InMemoryResources>(QHash<QString, QByteArray>{
            {QStringLiteral("7QP.txt"), kSeventhCounties}, {QStringLiteral("W50_VE13.txt"), kSeventhStates}});
        return std::make_shared<Contest_7QP>(c);
    };
}

using SeventhSettings = std::vector<std::pair<QString, QString>>;
const SeventhSettings kInSeventh{{QStringLiteral("W7-Station"), QStringLiteral("1")}};

// Steps run in order, and an expected row is its place in the log after the last step: in the
// delete case K7DEF's QSO has moved up to row 0 and holds ORMUL. The first case adds 3 + 2 + 3 = 8
// points but two credits, because the FT8 QSO repeats the county of the CW one. In state, five
// QSOs of 3 points make 15, and WA, QC and DL are the three credits; XX9ZZ scores without an
// entity.
std::vector<ModuleCase> seventhCases()
{
    const QString none;
    // The dupe case changes one part of the key at a time: WAKIN after ORMUL is new, the second
    // WAKIN on SSB repeats it and drops to 0 points, and FM with the same exchange scores 2 again
    // because the key holds the exact mode and not a phone group.
    return {
        // Out-of-state station.
        {.name = "a US station's five-character county: CW 3, phone 2, digital 3",
         .steps = {{.q = {.call = "K7ABC", .rx = "ORMUL", .tx = "TX"}},
                   {.q = {.call = "K7DEF", .time = "10:01", .mode = "SSB", .rx = "WAKIN", .tx = "TX"}},
                   {.q = {.call = "K7GHI", .time = "10:02", .mode = "FT8", .rx = "ORMUL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("ORMUL")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("WAKIN")},
                             {.row = 2, .p1 = 3, .m1 = none}},
                    .qsoPoints = 8, .multipliers = 2}},
        {.name = "four or six characters, or a Canadian station: nothing",
         .steps = {{.q = {.call = "K7ABC", .rx = "ORMU", .tx = "TX"}},
                   {.q = {.call = "K7DEF", .time = "10:01", .rx = "ORMULT", .tx = "TX"}},
                   {.q = {.call = "VE7AA", .time = "10:02", .rx = "ORMUL", .tx = "TX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}}}},
        {.name = "another received county is no dupe; the same one is; FM after SSB is no dupe",
         .steps = {{.q = {.call = "K7ABC", .mode = "SSB", .rx = "ORMUL", .tx = "TX"}},
                   {.q = {.call = "K7ABC", .time = "10:01", .mode = "SSB", .rx = "WAKIN", .tx = "TX"}},
                   {.q = {.call = "K7ABC", .time = "10:02", .mode = "SSB", .rx = "WAKIN", .tx = "TX"}},
                   {.q = {.call = "K7ABC", .time = "10:03", .mode = "FM", .rx = "WAKIN", .tx = "TX"}}},
         .expect = {.rows = {{.row = 1, .p1 = 2, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true},
                             {.row = 3, .p1 = 2, .dupe = false}}}},
        {.name = "deleting the county's holder moves the credit to the next QSO with it",
         .steps = {{.q = {.call = "K7ABC", .rx = "ORMUL", .tx = "TX"}},
                   {.q = {.call = "K7DEF", .band = "40m", .time = "10:05", .rx = "ORMUL", .tx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("ORMUL")}}, .multipliers = 1}},
        // In-state station.
        {.name = "in-state: a county counts as its state, a state as its first code, DX as its entity",
         .settings = kInSeventh,
         .steps = {{.q = {.call = "K7ABC", .rx = "WAKIN", .tx = "ORMUL"}},
                   {.q = {.call = "K7DEF", .time = "10:01", .rx = "WA", .tx = "ORMUL"}},
                   {.q = {.call = "VE2AA", .time = "10:02", .rx = "PQ", .tx = "ORMUL"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "DX", .tx = "ORMUL"}},
                   {.q = {.call = "XX9ZZ", .time = "10:04", .rx = "DX", .tx = "ORMUL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("WA")},
                             {.row = 1, .m1 = none},
                             {.row = 2, .m1 = QStringLiteral("QC")},
                             {.row = 3, .p1 = 3, .m1 = none, .m2 = QStringLiteral("DL")},
                             {.row = 4, .p1 = 3, .m2 = none}},
                    .qsoPoints = 15, .multipliers = 3}},
    };
}

} // namespace

TEST_F(SeventhAreaQsoParty, CasesHoldOnEveryRoad)
{
    for (const ModuleCase &c : seventhCases()) {
        runModuleCase(seventhFactory(), c);
        // These helpers return the differences they find, so an empty list passes. The case name
        // is added because a failure inside the loop would not tell which case it came from.
        EXPECT_TRUE(twinRoadDifferences(seventhFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(seventhFactory(), c).isEmpty()) << c.name;
        EXPECT_TRUE(recountDifferences(seventhFactory(), c, true).isEmpty()) << c.name;
    }
}

TEST_F(SeventhAreaQsoParty, TenEntitiesCount)
{
    ModuleHarness h(seventhFactory(), kInSeventh);
    // Eleven calls from eleven entities, one above the limit. EA1AA and EA8AA do not repeat each
    // other: Spain and the Canary Islands are separate DXCC entities.
    const char *calls[] = {"DL1AA", "G1AA", "I1AA", "EA1AA", "JA1AA", "OK1AA", "PY1AA", "VK1AA", "ZS1AA", "5Z4AA", "EA8AA"};
    C_QsoList bulk;
    for (const char *call : calls) {
        bulk << h.record({.call = call, .rx = "DX", .tx = "ORMUL"});
    }
    h.bulkImport(bulk);
    // Counted from the rows, because getMultipliers() has the limit applied and could not show
    // that the eleventh entity keeps its m2.
    qint64 credited = 0;
    for (const C_QsoClass &q : h.rows())
        credited += q.m2.isEmpty() ? 0 : 1;
    // Eleven entities are credited; ten count.
    EXPECT_EQ(credited, 11);
    EXPECT_EQ(h.module().getMultipliers(), 10);
    // The limit acts on the factor and not on the points: the eleventh CW QSO still adds its 3, so
    // 11 x 3 = 33 is multiplied by 10.
    EXPECT_EQ(h.module().getScroreLines(), QStringList({"33 QSO points x 10 multipliers", "= 330 total points"}));
    EXPECT_FALSE(h.module().implements(Op::ClaimedScore));
}

TEST_F(SeventhAreaQsoParty, BannersSuggestionsAndExchangeCheck)
{
    ModuleHarness out(seventhFactory());
    Contests &m = out.module();
    out.save(out.record({.call = "K7ABC", .rx = "ORMUL", .tx = "TX"}));
    C_QsoClass canadian = out.record({.call = "VE7AA"});
    EXPECT_EQ(m.checkForDxccWhileTyping(canadian), Banner({QStringLiteral("*** QSOs to W7 only ***"), Colour::Red}));
    // The call check compares the sent exchange only.
    C_QsoClass moved = out.record({.call = "K7ABC", .rx = "WAKIN", .tx = "TX"});
    // One QSO gets two answers: the sent TX matches the stored QSO, so the call check warns, while
    // WAKIN is not yet credited, so the check after the received exchange reports a new county.
    EXPECT_EQ(m.checkForCallsign(moved), BannerReply(Banner({QStringLiteral("*** DUPE station ***"), Colour::Red})));
    EXPECT_EQ(m.checkAfterNumRx(moved), BannerReply(Banner({QStringLiteral("*** New County ***"), Colour::Green})));
    C_QsoClass again = out.record({.call = "K7DEF", .rx = "ORMUL"});
    EXPECT_EQ(m.checkAfterNumRx(again), BannerReply(Banner()));
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "K7ABC"})), QStringLiteral("ORMUL"));
    EXPECT_EQ(m.getSuggestedRxNumber(out.record({.call = "DL1AA"})), std::nullopt);

    ModuleHarness in(seventhFactory(), kInSeventh);
    // WAKIN credits WA and DL1AA credits DL. That is why the plain state WA and a second German
    // station are not new below, while PQ, read as QC, and G are.
    in.save(in.record({.call = "K7ABC", .rx = "WAKIN", .tx = "ORMUL"}));
    in.save(in.record({.call = "DL1AA", .rx = "DX", .tx = "ORMUL"}));
    C_QsoClass washington = in.record({.call = "K7DEF", .rx = "WA"});
    EXPECT_EQ(in.module().checkAfterNumRx(washington), BannerReply(Banner()));
    C_QsoClass quebec = in.record({.call = "VE2AA", .rx = "PQ"});
    EXPECT_EQ(in.module().checkAfterNumRx(quebec),
              BannerReply(Banner({QStringLiteral("*** New State/Province ***"), Colour::Green})));
    C_QsoClass dl = in.record({.call = "DL2AA"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(dl), Banner());
    C_QsoClass g = in.record({.call = "G1AA"});
    EXPECT_EQ(in.module().checkForDxccWhileTyping(g), Banner({QStringLiteral("*** New Country ***"), Colour::Green}));
    EXPECT_EQ(in.module().getSuggestedRxNumber(in.record({.call = "G1AA"})), QStringLiteral("DX"));

    struct Row {
        const char *name;
        bool inState;
        HQ q;
        bool valid;
    };
    // AZMAR passes although the state list has no AZ, and AZXXX fails although it starts like a
    // listed county, so a five-character exchange has to match as a whole. From a DX station even
    // X passes.
    const Row rows[] = {
        {"out-of-state: a listed county", false, {.call = "K7ABC", .rx = "ORMUL"}, true},
        {"out-of-state: a state", false, {.call = "K7ABC", .rx = "OR"}, false},
        {"in-state: a listed county", true, {.call = "K7ABC", .rx = "AZMAR"}, true},
        {"in-state: an unlisted county", true, {.call = "K7ABC", .rx = "AZXXX"}, false},
        {"in-state: an older province code", true, {.call = "VE2AA", .rx = "PQ"}, true},
        {"in-state: anything from DX", true, {.call = "DL1AA", .rx = "X"}, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The side is a setting handed over at construction, so each row needs its own harness.
        // The empty settings name their type because both arms of the conditional need a common
        // one.
        ModuleHarness h(seventhFactory(), r.inState ? kInSeventh : SeventhSettings{});
        C_QsoClass q = h.record(r.q);
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid);
    }
}

TEST_F(SeventhAreaQsoParty, StatisticsHelpScoreBoardAndCabrillo)
{
    ModuleHarness in(seventhFactory(), kInSeventh);
    auto &module = static_cast<RuleDrivenModule &>(in.module());
    in.save(in.record({.call = "K7ABC", .rx = "WAKIN", .tx = "ORMUL"}));
    in.save(in.record({.call = "K7ABC", .time = "10:01", .rx = "WAKIN", .tx = "ORMUL"}));
    in.save(in.record({.call = "K7DEF", .time = "10:02", .mode = "PSK", .rx = "OR", .tx = "ORMUL"}));
    in.save(in.record({.call = "DL1AA", .time = "10:03", .mode = "FM", .rx = "DX", .tx = "ORMUL"}));
    in.save(in.record({.call = "K7GHI", .time = "10:04", .mode = "FT8", .rx = "TX", .tx = "ORMUL"}));
    const StatTable t = engine::statTable(module.rules().statistics.layout, engine::StatsSources{}, in.rows());
    auto row = [&](int i) {
        QStringList cells;
        for (const QVariant &v : t.at(i))
            cells << v.toString();
        return cells;
    };
    // FT8 is counted in no column.
    EXPECT_EQ(row(3), QStringList({"20m:", "1", "1", "1", "1", "4"}));
    // WA, OR and TX: the FT8 QSO that is missing from the band row still brings in TX as a state.
    EXPECT_EQ(row(10), QStringList({"States:", "3", "", "", "", ""}));
    EXPECT_EQ(row(11), QStringList({"DXCCs:", "1", "", "", "", ""}));
    EXPECT_EQ(module.help_AllMultis_1(), QString::fromLatin1(kSeventhCounties + kSeventhStates));
    EXPECT_EQ(module.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("7QP-QSO-PARTY"));
    EXPECT_EQ(module.sbMultiName_2(), QStringLiteral("country"));
    EXPECT_EQ(module.sbMulti_1(in.rows()), 3);
    EXPECT_EQ(module.logTableAutoSaveName(), QStringLiteral("LogTable_7QP_W7_Autosave"));
    EXPECT_EQ(module.getTableColumnsForMulti1(200).at(0).title, QStringLiteral("State"));

    ModuleHarness out(seventhFactory());
    Contests &m = out.module();
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_7QP_dx_Autosave"));
    EXPECT_EQ(m.getTableColumnsForMulti1(200).at(0).title, QStringLiteral("County"));
    EXPECT_EQ(m.help_AllMultis_1(), QString::fromLatin1(kSeventhCounties));
    struct Row {
        const char *own;
        const char *band;
        const char *mode;
        const char *line;
    };
    // The own call is padded to ten characters and followed by a blank. An eleventh character is
    // taken from the gap after the sent exchange, which shrinks from 11 blanks to 10, so K7XYZ
    // starts in the same column in all four lines. FT8 and PSK are both written as DG.
    const Row rows[] = {
        {"W7ABC", "40m", "CW", "QSO:  7026 CW 2026-05-02 0905 W7ABC      599 ORMUL           K7XYZ      599 WAKIN\r\n"},
        {"W7ABC", "6m", "SSB", "QSO:    50 PH 2026-05-02 0905 W7ABC      599 ORMUL           K7XYZ      599 WAKIN\r\n"},
        {"W7ABC/QRP0", "40m", "FT8", "QSO:  7026 DG 2026-05-02 0905 W7ABC/QRP0 599 ORMUL           K7XYZ      599 WAKIN\r\n"},
        // Eleven characters: one blank before the report all the same.
        {"W7ABC/QRP01", "40m", "PSK", "QSO:  7026 DG 2026-05-02 0905 W7ABC/QRP01 599 ORMUL          K7XYZ      599 WAKIN\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.own);
        C_QsoClass q = out.record({.call = "K7XYZ", .band = r.band, .time = "2026-05-02 09:05", .mode = r.mode,
                                   .rx = "WAKIN", .tx = "ORMUL"});
        // The frequency is in kHz: on 40 m 7025.5 is written as 7026, while on 6 m 50125 becomes
        // 50.
        q.qrg = QString::fromLatin1(r.band) == QLatin1String("6m") ? 50125 : 7025.5;
        // The QSO never goes through save(), so the test takes these preparing steps itself before
        // the line is built.
        m.makeNumTxInfos(q);
        m.makePossMultiInfos(q);
        EXPECT_EQ(m.makeCabrilloFromQsos({q}, QString::fromLatin1(r.own)), QString::fromLatin1(r.line));
    }
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6m", "2m"}));
}
