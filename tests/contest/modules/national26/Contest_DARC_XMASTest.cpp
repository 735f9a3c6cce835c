// DARC XMAS Contest on both sides: 80 m and 40 m, each station once per
// band in any mode, prefixes and the DOKs of German stations once per band,
// the banners, the frequency segments, the side's sent exchange, the
// suggestion for German stations only, the statistics and the Cabrillo
// line with the whole sent exchange. Values are worked out by hand from the
// contest's rules; each case names what it checks.
#include <gtest/gtest.h>

#include <QHash>

#include "contest/framework/CallHistory.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_DARC_XMAS.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

class XmasModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

const std::vector<std::pair<QString, QString>> kXmasFromGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                                {QStringLiteral("ExchangeToSend"), QStringLiteral("B01")}};

// The "dl" table of a call-history file: call → exchange.
class XmasCheatTable : public CallHistory {
public:
    std::optional<QString> suggestion(CheatTable table, const QString &call, const QStringList &) const override
    {
        if (table != CheatTable::Dl || !m_rows.contains(call))
            return std::nullopt;
        return m_rows.value(call);
    }

private:
    QHash<QString, QString> m_rows{{QStringLiteral("DL9ZZ"), QStringLiteral("Z99")},
                                   {QStringLiteral("G4XYZ"), QStringLiteral("C01")}};
};

ModuleFactory xmasFactory(bool fromDx)
{
    return [fromDx](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.settings = Settings(ctx.settings.rows(), StartParameter{.fromDx = fromDx});
        c.cheat = std::make_shared<XmasCheatTable>();
        return std::make_shared<Contest_DARC_XMAS>(c);
    };
}

std::vector<ModuleCase> xmasCases()
{
    const QString none;
    return {
        {.name = "20 m: no candidates and 0 points, yet a repeat there is a dupe",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "20m", .rx = "B01"}},
                   {.q = {.call = "DL1ABC", .band = "20m", .time = "10:01", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        {.name = "80 m CW then SSB with one station: the second is a dupe; 40 m counts again",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "G4ABC", .band = "80m", .rx = "001"}},
                   {.q = {.call = "G4ABC", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "001"}},
                   {.q = {.call = "G4ABC", .band = "40m", .time = "10:02", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = QStringLiteral("G4")},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false, .m1 = QStringLiteral("G4")}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
        {.name = "the DOK B01 once per band: a second station on 40 m gets none, 80 m credits it again",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "40m", .rx = "B01"}},
                   {.q = {.call = "DK2XY", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "B01"}},
                   {.q = {.call = "DL4QQ", .band = "80m", .time = "10:02", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DL1"), .m2 = QStringLiteral("B01")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("DK2"), .m2 = none},
                             {.row = 2, .m2 = QStringLiteral("B01")}},
                    .multipliers = 3 + 2}},
        {.name = "\"NM\" and a foreign serial give no DOK; the prefix still counts",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "NM"}},
                   {.q = {.call = "G4ABC", .band = "80m", .time = "10:01", .rx = "005"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL1"), .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("G4"), .m2 = none}},
                    .multipliers = 2}},
        {.name = "lower-case and blank-holding DOKs are taken as sent, each a value of its own",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "b01"}},
                   {.q = {.call = "DL2ABC", .band = "80m", .time = "10:01", .rx = "B 01"}},
                   {.q = {.call = "DL3ABC", .band = "80m", .time = "10:02", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("b01")},
                             {.row = 1, .m2 = QStringLiteral("B 01")},
                             {.row = 2, .m2 = QStringLiteral("B01")}},
                    .multipliers = 6}},
        {.name = "RTTY on 80 m: one point and its multipliers like any mode",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .mode = "RTTY", .rx = "B01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL1"), .m2 = QStringLiteral("B01")}},
                    .qsoPoints = 1,
                    .multipliers = 2}},
        {.name = "a one-character WPX prefix is no prefix",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "K1", .band = "80m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none}}, .multipliers = 0}},
        {.name = "two prefixes on both bands: four credits plus the DOKs",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "G4ABC", .band = "80m", .rx = "001"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .rx = "B01"}},
                   {.q = {.call = "G4ABC", .band = "40m", .time = "10:02", .rx = "002"}},
                   {.q = {.call = "DL1ABC", .band = "40m", .time = "10:03", .rx = "B01"}}},
         .expect = {.qsoPoints = 4, .multipliers = 4 + 2}},
        {.name = "deleting the holder of a DOK passes it to the earliest remaining QSO on the band",
         .settings = kXmasFromGermany,
         .steps = {{.q = {.call = "DL1ABC", .band = "40m", .rx = "B01"}},
                   {.q = {.call = "DL2ABC", .band = "40m", .time = "10:01", .rx = "B01"}},
                   {.q = {.call = "DL3ABC", .band = "40m", .time = "10:02", .rx = "B01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("B01")}, {.row = 1, .m2 = none}}, .multipliers = 2 + 1}},
    };
}

} // namespace

TEST_F(XmasModule, CasesHoldOnEveryRoadOfBothSides)
{
    for (bool fromDx : {false, true}) {
        SCOPED_TRACE(fromDx ? "dx side" : "DL side");
        runOnEveryRoad(xmasFactory(fromDx), xmasCases());
    }
}

TEST_F(XmasModule, TheSideDecidesOnlyTheSentExchangeAndTheLocationHint)
{
    ModuleHarness dl(xmasFactory(false), kXmasFromGermany);
    EXPECT_EQ(dl.module().nextNumberToSendFor(dl.record({})), QStringLiteral("B01"));
    EXPECT_EQ(dl.module().cab_Location_Hint(), QStringLiteral("DOK or NM"));
    ModuleHarness dlWithout(xmasFactory(false), {});
    EXPECT_EQ(dlWithout.module().nextNumberToSendFor(dlWithout.record({})), QString());

    ModuleHarness dx(xmasFactory(true), kXmasFromGermany);
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("001"));
    dx.save(dx.record({.call = "DL1ABC", .band = "80m", .rx = "B01", .tx = "041"}));
    EXPECT_EQ(dx.module().nextNumberToSendFor(dx.record({})), QStringLiteral("042"));
    EXPECT_EQ(dx.module().cab_Location_Hint(), QStringLiteral("DX"));
}

TEST_F(XmasModule, FrequencySegmentsPerMode)
{
    ModuleHarness h(xmasFactory(false), kXmasFromGermany);
    struct Case {
        double kHz;
        const char *mode;
        bool outside;
    };
    const Case cases[] = {
        {3509.9, "CW", true},  {3510, "CW", false},   {3560, "CW", false},   {3560.1, "CW", true},
        {7010, "CW", false},   {7040, "CW", false},   {7040.1, "CW", true},  {3620, "SSB", false},
        {3609.9, "SSB", true}, {3650, "SSB", false},  {3651, "SSB", true},   {3700, "SSB", false},
        {3775, "SSB", false},  {3776, "SSB", true},   {7060, "SSB", false},  {7100, "SSB", false},
        {7129, "SSB", true},   {7130, "SSB", false},  {7200, "SSB", false},  {7200.1, "SSB", true},
        {3530, "SSB", true},   {3620, "CW", true},    {3530, "RTTY", true},  {7035, "FM", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(h.module().frequencyOutOfContest(c.kHz, QString::fromLatin1(c.mode)), c.outside)
            << c.kHz << " " << c.mode;
}

TEST_F(XmasModule, BannersWhileTypingForTheCallAndAfterTheExchange)
{
    ModuleHarness h(xmasFactory(false), kXmasFromGermany);
    Contests &m = h.module();
    const Banner red{QStringLiteral("*** Band is not allowed ***"), Colour::Red};

    C_QsoClass shortCall = h.record({.call = "D", .band = "80m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(shortCall), Banner{});
    C_QsoClass offBand = h.record({.call = "DL1ABC", .band = "20m", .rx = "B01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(offBand), red);
    EXPECT_EQ(offBand.pm1, QString());
    EXPECT_EQ(offBand.pm2, QString());
    EXPECT_EQ(m.checkForCallsign(offBand), BannerReply(red));
    C_QsoClass empty = h.record({.call = "", .band = "80m"});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);

    C_QsoClass first = h.record({.call = "DL1ABC", .band = "40m", .rx = "B01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(first), Banner({QStringLiteral("*** New Prefix ***"), Colour::Green}));
    EXPECT_EQ(first.prefix, QStringLiteral("DL1"));
    EXPECT_EQ(m.checkForCallsign(first), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(first), BannerReply(Banner{QStringLiteral("*** New DOK ***"), Colour::Green}));
    h.save(first);

    // B01 from a second station on 40 m: nothing new; on 80 m the DOK is new again.
    C_QsoClass second = h.record({.call = "DL1XYZ", .band = "40m", .time = "10:05", .rx = "B01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(second), Banner{});
    EXPECT_EQ(m.checkAfterNumRx(second), BannerReply(Banner{}));
    C_QsoClass on80 = h.record({.call = "DL1XYZ", .band = "80m", .time = "10:05", .rx = "B01"});
    EXPECT_EQ(m.checkAfterNumRx(on80), BannerReply(Banner{QStringLiteral("*** New DOK ***"), Colour::Green}));
    // The same station in SSB on 40 m is a dupe; "NM", one character and a foreign station check nothing.
    C_QsoClass ssb = h.record({.call = "DL1ABC", .band = "40m", .time = "10:06", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(ssb), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    for (const char *rx : {"NM", "B"}) {
        C_QsoClass q = h.record({.call = "DL2ZZ", .band = "80m", .rx = rx});
        EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{})) << rx;
    }
    C_QsoClass foreign = h.record({.call = "G4ABC", .band = "80m", .rx = "005"});
    EXPECT_EQ(m.checkAfterNumRx(foreign), BannerReply(Banner{}));
}

TEST_F(XmasModule, SuggestionsOnlyForGermanStationsFromTheLogThenTheHistory)
{
    ModuleHarness h(xmasFactory(true), kXmasFromGermany);
    Contests &m = h.module();
    h.save(h.record({.call = "DL1ABC", .band = "80m", .rx = "B01"}));
    h.save(h.record({.call = "G4XYZ", .band = "80m", .time = "10:01", .rx = "005"}));
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1ABC", .band = "40m"})), QStringLiteral("B01"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL9ZZ", .band = "40m"})), QStringLiteral("Z99"));
    // A station outside Germany gets nothing, from the log or the history file.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "G4XYZ", .band = "40m"})), std::nullopt);
    m.setUseCheatDb(false);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL9ZZ", .band = "40m"})), std::nullopt);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1ABC", .band = "40m"})), QStringLiteral("B01"));
}

TEST_F(XmasModule, NamesStatisticsTablesAndScore)
{
    PostRecorder recorder;
    ModuleHarness h(xmasFactory(false), kXmasFromGermany, {}, recorder.poster());
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("DARC XMAS Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_DARC_XMAS_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("DARC-XMAS"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("XMAS"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("prefix"));
    EXPECT_EQ(m.sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("DARC-XMAS")});
    EXPECT_EQ(m.cab_Category_Operator(), QStringList({"SINGLE-OP", "CHECKLOG"}));
    EXPECT_EQ(m.cab_Category_Power(), QStringList({"QRP", "LOW"}));
    EXPECT_EQ(m.cab_Station(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("3.0"));
    EXPECT_FALSE(m.supportsShowAllMulti_1());

    h.save(h.record({.call = "G4ABC", .band = "80m", .rx = "001"}));
    h.save(h.record({.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "B01"}));
    h.save(h.record({.call = "DL1ABC", .band = "80m", .time = "10:02", .rx = "B01"}));
    h.save(h.record({.call = "DL2ABC", .band = "80m", .time = "10:03", .mode = "RTTY", .rx = "B02"}));
    h.save(h.record({.call = "G4ABC", .band = "40m", .time = "10:04", .rx = "002"}));
    h.save(h.record({.call = "DL1ABC", .band = "40m", .time = "10:05", .rx = "B01"}));
    EXPECT_EQ(m.sbMulti_1(h.rows()), 5);
    EXPECT_EQ(m.sbMulti_2(h.rows()), 3);
    // 5 points x (5 prefixes + 3 DOKs).
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("5 QSO points x 8 multipliers"), QStringLiteral("= 40 total points")}));

    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 5);
    EXPECT_EQ(f.statistics->at(0), QVariantList({"80m:", qint64(3), qint64(2), qint64(1), qint64(1), qint64(4)}));
    EXPECT_EQ(f.statistics->at(1), QVariantList({"40m:", qint64(2), qint64(1), qint64(2), qint64(0), qint64(2)}));
    EXPECT_EQ(f.statistics->at(3), QVariantList({"Total:", qint64(3), qint64(2), "", "", ""}));
    EXPECT_EQ(f.statistics->at(4), QVariantList({"Sum:", qint64(5), qint64(3), qint64(3), qint64(1), qint64(6)}));
    EXPECT_EQ(f.entries[1], QStringList({"B01:", "B02:"}));
    ASSERT_TRUE(f.rows[1]);
    EXPECT_EQ(f.rows[1]->at(0).value(QStringLiteral("m80")), 1);
    EXPECT_EQ(f.rows[1]->at(0).value(QStringLiteral("m40")), 1);
    const QList<TableColumn> cols = m.getTableColumnsForMulti2(600);
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].title, QStringLiteral("DOK"));
    EXPECT_EQ(cols[1].title, QStringLiteral("80m"));
    EXPECT_EQ(cols[2].title, QStringLiteral("40m"));
    EXPECT_DOUBLE_EQ(cols[0].width, 200);
    const QList<TableColumn> stats = m.getTableColumnsForStats(6);
    ASSERT_EQ(stats.size(), 6);
    EXPECT_EQ(stats[1].title, QStringLiteral("Prefix"));
}

TEST_F(XmasModule, CabrilloWritesTheSentExchangeWholeWithOneBlank)
{
    ModuleHarness h(xmasFactory(false), kXmasFromGermany);
    Contests &m = h.module();
    C_QsoClass q = h.record({.call = "DL1ABC", .band = "80m", .rx = "B01"});
    q.qrg = 3525.0;
    q.rstTx = QStringLiteral("599");
    q.rstRx = QStringLiteral("599");
    q.numAllTx = QStringLiteral("B01");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL0XM")).toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 DL0XM         599 B01    DL1ABC        599 B01    0\r\n");
    // Seven characters and more: written whole, one blank before the call.
    q.numAllTx = QStringLiteral("1234567");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL0XM")).toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 DL0XM         599 1234567 DL1ABC       599 B01    0\r\n");
    q.numAllTx = QStringLiteral("B01 LONGER");
    EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("DL0XM")).toStdString(),
              "QSO:  3525 CW 2024-03-05 1000 DL0XM         599 B01 LONGER DL1ABC    599 B01    0\r\n");
    EXPECT_EQ(m.makeCabrilloFromQsos({}, QStringLiteral("DL0XM")), QString());
}

TEST_F(XmasModule, TheProgramsRegistryGivesEachNameItsSide)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"DARC XMAS Contest DL-side", "DARC XMAS Contest dx-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromUtf8(name));
        ASSERT_NE(row, nullptr) << name;
        ModuleHarness h(xmasFactory(false), kXmasFromGermany);
        ModuleContext ctx = h.context();
        ctx.settings = Settings(ctx.settings.rows(), startParameterOf(row->start));
        const auto made = registry.create(*row, ctx);
        ASSERT_TRUE(made.built) << name;
        const bool dxSide = QString::fromUtf8(name).endsWith(QLatin1String("dx-side"));
        EXPECT_EQ(made.module->cab_Location_Hint(), dxSide ? QStringLiteral("DX") : QStringLiteral("DOK or NM")) << name;
    }
}
