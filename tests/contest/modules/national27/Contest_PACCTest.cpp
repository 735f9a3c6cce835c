// PACC, both sides: Dutch stations' provinces (CW in the first field, every
// other mode in the second) and one point each from abroad; entities with
// the call area for ten countries from the Netherlands; banners, the
// province check, the board count and the header lists. Values worked out
// by hand.
#include <gtest/gtest.h>

#include <QLocale>

#include "National27Fixture.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national27/Contest_PACC_DX.h"
#include "contest/modules/national27/Contest_PACC_PA.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// Both sides of PACC run on the one entity table this fixture hands to ModuleTest. Case lists go
// through runOnEveryRoad, which takes a factory and the expected rows. The other two tests drive a
// ModuleHarness by hand: record builds a QSO without logging it, save puts it in the log, and the
// module is then asked for banners, numbers, counts or statistics. Answers depend on what was
// saved before, so the order of the statements inside a test matters.
class PaccModule : public ModuleTest {
protected:
    // K6 and W6 share entity K and call area 6, so both must end up as the one multiplier "K6".
    // VY2 and VE3 share entity VE but are expected as "VY2" and "VE3", so the multiplier cannot be
    // just the entity followed by the area, which would give "VE2". UA9 already carries its digit
    // and must not become "UA99".
    PaccModule()
        : ModuleTest({
            {.prefix = "PA", .dxcc = "PA", .adif = 263, .cnt = "Eu", .cq = 14, .itu = 27},
            {.prefix = "PD", .dxcc = "PA", .adif = 263, .cnt = "Eu", .cq = 14, .itu = 27},
            {.prefix = "K6", .dxcc = "K", .adif = 291, .cnt = "NA", .cq = 3, .itu = 6, .callArea = 6},
            {.prefix = "W6", .dxcc = "K", .adif = 291, .cnt = "NA", .cq = 3, .itu = 6, .callArea = 6},
            {.prefix = "UA9", .dxcc = "UA9", .adif = 15, .cnt = "As", .cq = 17, .itu = 30, .callArea = 9},
            {.prefix = "VY2", .dxcc = "VE", .adif = 1, .cnt = "NA", .cq = 5, .itu = 9, .callArea = 2},
            {.prefix = "VE3", .dxcc = "VE", .adif = 1, .cnt = "NA", .cq = 4, .itu = 4, .callArea = 3},
          })
    {
    }
};

// The second province has two codes on one line. Each is accepted alone as an exchange, while the
// help text prints the pair as it stands, so changing this line affects both checks.
const ListFiles kPaccLists{{QStringLiteral("PA_Provinces.txt"), "Provinces\nDR;Drenthe\nNH,NHO;Noord-Holland\n"}};

ModuleFactory paccDxFactory() { return factoryWith<Contest_PACC_DX>(kPaccLists); }
ModuleFactory paccPaFactory() { return factoryWith<Contest_PACC_PA>(kPaccLists); }

// There is no ExchangeToSend row here, and the tests expect this side to send serial numbers.
const std::vector<std::pair<QString, QString>> kGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}};
// 263 is the number of the PA rows in the fixture, which puts the own station in the Netherlands;
// the exchange it sends is then the fixed province NH.
const std::vector<std::pair<QString, QString>> kDutch{{QStringLiteral("MyDxccAdif"), QStringLiteral("263")},
                                                      {QStringLiteral("ExchangeToSend"), QStringLiteral("NH")}};

// pm1 is the candidate a QSO brings and m1 or m2 the credit it really gets. A repeated province
// therefore shows pm1 "NH" beside an empty m1.
std::vector<ModuleCase> paccDxCases()
{
    // Writing none demands an empty field. A field left out of an expected row is not compared, so
    // a missing credit has to be spelled out to be tested.
    const QString none = QStringLiteral("");
    // In the first case NH counts on 20 m CW, 20 m SSB and 40 m CW, which makes 3 multipliers from
    // four scoring QSOs. In the second, the dupe with DR earns no point but adds a third
    // multiplier to the two NH credits. The last case recounts an RTTY QSO, whose credit must stay
    // in m2.
    return {
        {.name = "a province per band: CW in the first field, SSB in the second; other stations score nothing",
         .settings = kGermany,
         .steps = {{.q = {.call = "PA1AA", .mode = "CW", .rx = "NH"}},
                   {.q = {.call = "PA2BB", .time = "10:01", .mode = "CW", .rx = "NH"}},
                   {.q = {.call = "PA2BB", .time = "10:02", .mode = "SSB", .rx = "NH"}},
                   {.q = {.call = "PA2BB", .band = "40m", .time = "10:03", .mode = "CW", .rx = "NH"}},
                   {.q = {.call = "G4ABC", .time = "10:04", .mode = "CW", .rx = "NH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("NH"), .pm1 = QStringLiteral("NH")},
                             {.row = 1, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("NH")},
                             {.row = 2, .p1 = 1, .m1 = none, .m2 = QStringLiteral("NH")},
                             {.row = 3, .p1 = 1, .m1 = QStringLiteral("NH")},
                             {.row = 4, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .qsoPoints = 4,
                    .multipliers = 3}},
        {.name = "the same call, band and mode is a dupe; the other mode is not; a dupe still takes a new province",
         .settings = kGermany,
         .steps = {{.q = {.call = "PA1AA", .mode = "CW", .rx = "NH"}},
                   {.q = {.call = "PA1AA", .time = "10:01", .mode = "SSB", .rx = "NH"}},
                   {.q = {.call = "PA1AA", .time = "10:02", .mode = "CW", .rx = "DR"}}},
         .expect = {.rows = {{.row = 1, .p1 = 1, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true, .m1 = QStringLiteral("DR")}},
                    .qsoPoints = 2,
                    .multipliers = 3}},
        {.name = "off the contest bands: no point, no candidate",
         .settings = kGermany,
         .steps = {{.q = {.call = "PA1AA", .band = "30m", .mode = "CW", .rx = "NH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .qsoPoints = 0, .multipliers = 0}},
        {.name = "RTTY goes with the second field and keeps its credit after a recount",
         .settings = kGermany,
         .steps = {{.q = {.call = "PA1AA", .mode = "RTTY", .rx = "NH"}}, {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = QStringLiteral("NH")}}, .multipliers = 1},
         .decision = "recount-keeps-every-mode"},
    };
}

// Here the multiplier comes from the worked call and not from the received exchange, so most steps
// fill only tx. A fellow Dutch station scores one point too and counts as entity PA.
std::vector<ModuleCase> paccPaCases()
{
    const QString none = QStringLiteral("");
    // The six multipliers are K6, UA9 and VY2 in the first field and VE3, PA and G in the second.
    // W6BB brings K6 again, so it keeps the candidate but gets no credit. In the second case ZZ9ZZ
    // shows that a point does not need an entity, while 30 m gives neither point nor candidate.
    return {
        {.name = "one point each; entities, with the call area for the large countries",
         .settings = kDutch,
         .steps = {{.q = {.call = "K6AA", .mode = "CW", .tx = "NH"}},
                   {.q = {.call = "W6BB", .time = "10:01", .mode = "CW", .tx = "NH"}},
                   {.q = {.call = "UA9AA", .time = "10:02", .mode = "CW", .tx = "NH"}},
                   {.q = {.call = "VY2AA", .time = "10:03", .mode = "CW", .tx = "NH"}},
                   {.q = {.call = "VE3AA", .time = "10:04", .mode = "SSB", .tx = "NH"}},
                   {.q = {.call = "PD1AA", .time = "10:05", .mode = "SSB", .rx = "DR", .tx = "NH"}},
                   {.q = {.call = "G4ABC", .time = "10:06", .mode = "RTTY", .tx = "NH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("K6")},
                             {.row = 1, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("K6")},
                             {.row = 2, .m1 = QStringLiteral("UA9")},
                             {.row = 3, .m1 = QStringLiteral("VY2")},
                             {.row = 4, .m1 = none, .m2 = QStringLiteral("VE3")},
                             {.row = 5, .p1 = 1, .m2 = QStringLiteral("PA")},
                             {.row = 6, .p1 = 1, .m2 = QStringLiteral("G")}},
                    .qsoPoints = 7,
                    .multipliers = 6}},
        {.name = "a station without an entity scores but gives no multiplier; 30 m scores nothing",
         .settings = kDutch,
         .steps = {{.q = {.call = "ZZ9ZZ", .mode = "CW", .tx = "NH"}},
                   {.q = {.call = "K6AA", .band = "30m", .time = "10:01", .mode = "CW", .tx = "NH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 1,
                    .multipliers = 0}},
    };
}

} // namespace

TEST_F(PaccModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(paccDxFactory(), paccDxCases());
    runOnEveryRoad(paccPaFactory(), paccPaCases());
    // A decision label used in a case must also be declared by the module's rules. A new or
    // renamed label in the case list fails here until both places agree.
    for (const QString &label : caseLabels(paccDxCases()))
        EXPECT_TRUE(declaredLabels(Contest_PACC_DX::rules({})).contains(label)) << qPrintable(label);
}

// The province checks and typing banners come first, on an empty log; the two saves in the middle
// then set up the numbers, multiplier banners and counts that follow.
TEST_F(PaccModule, DxSideBannersProvinceCheckAndBoard)
{
    ModuleHarness h(paccDxFactory(), kGermany);
    Contests &m = h.module();
    // The list line "NH,NHO" is split at the comma, so either code passes but the whole text does
    // not. Case counts, and an empty exchange is refused.
    const struct {
        const char *rx;
        bool valid;
    } provinces[] = {{"DR", true}, {"NH", true}, {"NHO", true}, {"NH,NHO", false}, {"dr", false}, {"", false}};
    for (const auto &p : provinces) {
        C_QsoClass q = h.record({.call = "PA1AA", .rx = p.rx});
        EXPECT_EQ(m.m1IsValidForQso(q), p.valid) << p.rx;
    }
    C_QsoClass typed = h.record({.call = "G4ABC", .band = "15m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), (Banner{QStringLiteral("*** QSOs to PA stations only ***"), Colour::Red}));
    // The station is still not Dutch, yet the band message replaces the station message: the band
    // is tested first.
    typed.band = QStringLiteral("17m");
    EXPECT_EQ(m.checkForDxccWhileTyping(typed), (Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass dutch = h.record({.call = "PA1AA"});
    // A Dutch call on a contest band gives a blank banner, even with nothing logged, because the
    // province is only known once the exchange is in.
    EXPECT_EQ(m.checkForDxccWhileTyping(dutch), Banner{});

    EXPECT_EQ(m.nextNumberToSendFor(dutch), QStringLiteral("001"));
    h.save(h.record({.call = "PA1AA", .mode = "CW", .rx = "NH", .tx = "001"}));
    h.save(h.record({.call = "PA2BB", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "DR", .tx = "002"}));
    // The same unsaved QSO now gets another number, so it is worked out from the log: 001 and 002
    // were sent, on different bands, and 003 follows.
    EXPECT_EQ(m.nextNumberToSendFor(dutch), QStringLiteral("003"));
    // Kept: the field is picked by "SSB" against the rest here.
    C_QsoClass q = h.record({.call = "PA3CC", .time = "10:02", .mode = "RTTY", .rx = "NH"});
    // PA1AA already holds NH in the first field on 20 m, so nothing is new. The reply is a blank
    // banner, not an absent one.
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{}));
    // The only SSB credit so far is DR on 40 m, so NH is new in the second field on 20 m.
    q.mode = QStringLiteral("SSB");
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** New multiplier ***"), Colour::Green}));
    // "N" has no credit either, but it is not a code in the list, so a half-typed province must
    // not be announced as new.
    q.numAllRx = QStringLiteral("N");
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{}));
    C_QsoClass again = h.record({.call = "PA1AA", .time = "10:03", .mode = "CW"});
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // The suggestion is the province logged with this call earlier. G4ABC was never saved and gets
    // no suggestion.
    EXPECT_EQ(m.getSuggestedRxNumber(again), std::optional<QString>(QStringLiteral("NH")));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "G4ABC"})), std::nullopt);
    // The board counts the list it is given (one band's list: that band's credits).
    C_QsoList twenty;
    for (const C_QsoClass &row : h.rows())
        if (row.band == QLatin1String("20m"))
            twenty << row;
    // The 20 m list holds only NH from PA1AA; the full log adds DR from 40 m SSB, which makes 2.
    EXPECT_EQ(m.sbMulti_1(twenty), 1);
    EXPECT_EQ(m.sbMulti_1(h.rows()), 2);
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("PACC"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("state"));
    // The heading has no semicolon and passes unchanged, after a leading line break. In the other
    // lines " -- " takes the place of the semicolon.
    EXPECT_EQ(m.help_AllMultis_1(), std::optional<QString>(QStringLiteral("\nProvinces\nDR -- Drenthe\nNH,NHO -- Noord-Holland\n")));
}

TEST_F(PaccModule, StatisticsWindowsNamesAndRegistry)
{
    // The harness posts into this recorder, so it is declared first: locals are destroyed in
    // reverse order and the recorder outlives the harness.
    PostRecorder recorder;
    ModuleHarness h(paccDxFactory(), kGermany, {}, recorder.poster());
    h.save(h.record({.call = "PA1AA", .mode = "CW", .rx = "NH"}));
    // This repeats the call, band and mode of the line before, which puts a dupe into the figures
    // below.
    h.save(h.record({.call = "PA1AA", .time = "10:01", .mode = "CW", .rx = "NH"}));
    h.save(h.record({.call = "PA2BB", .time = "10:02", .mode = "SSB", .rx = "DR"}));
    h.save(h.record({.call = "PA3CC", .time = "10:03", .mode = "RTTY", .rx = "NH"}));
    const PostedFigures f = countEverything(h, recorder);
    // These two stop the test on failure, since the lines below dereference the result and index
    // into it.
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 9);
    // The first figure is the one CW province, NH. The second is 2, for DR on SSB and NH on RTTY.
    // The closing 4 matches all saved QSOs, the dupe included.
    EXPECT_EQ(f.statistics->at(3), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(2), qint64(1), qint64(1), qint64(4)}));
    EXPECT_EQ(f.statistics->at(7), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(2), "", "", ""}));
    EXPECT_EQ(f.entries[0], QStringList{QStringLiteral("NH:")});
    EXPECT_EQ(f.entries[1], QStringList({QStringLiteral("DR:"), QStringLiteral("NH:")}));
    Contests &m = h.module();
    EXPECT_EQ(m.getTableColumnsForMulti1(700).size(), 7);
    EXPECT_EQ(m.getTableColumnsForMulti2(700).at(0).title, QStringLiteral("SSB"));
    EXPECT_EQ(m.getTableColumnsForStats(0).at(1).title, QStringLiteral("M CW"));
    EXPECT_EQ(m.contestName(), QStringLiteral("PACC dx-side"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_PACC_DX_Autosave"));
    EXPECT_EQ(m.cab_Category_Band().size(), 7);

    ModuleHarness pa(paccPaFactory(), kDutch);
    Contests &p = pa.module();
    EXPECT_EQ(p.contestName(), QStringLiteral("PACC dx-side"));
    EXPECT_EQ(p.logTableAutoSaveName(), QStringLiteral("LogTable_PACC_PA_Autosave"));
    // The fixed province is sent even with an empty log, where the other side starts at 001.
    EXPECT_EQ(p.nextNumberToSendFor(pa.record({})), QStringLiteral("NH"));
    EXPECT_EQ(p.cab_Category_Band().at(1), QStringLiteral("LIMITED"));
    EXPECT_EQ(p.cab_Category_Overlay(), QStringList({"Do not use", "NOVICE-TECH"}));
    // From the Netherlands only a Dutch station's exchange is checked.
    C_QsoClass foreign = pa.record({.call = "G4ABC", .rx = "123"});
    EXPECT_TRUE(p.m1IsValidForQso(foreign));
    C_QsoClass dutch = pa.record({.call = "PD1AA", .rx = "XX"});
    EXPECT_FALSE(p.m1IsValidForQso(dutch));
    C_QsoClass typed = pa.record({.call = "K6AA", .mode = "CW"});
    EXPECT_EQ(p.checkForDxccWhileTyping(typed), (Banner{QStringLiteral("*** New multiplier K6 ***"), Colour::Green}));
    pa.save(pa.record({.call = "K6AA", .mode = "CW", .tx = "NH"}));
    // W6BB is another call but the same multiplier on the same band and mode, so the banner goes
    // blank. Switching to SSB moves to the second field, where K6 is still free.
    C_QsoClass second = pa.record({.call = "W6BB", .time = "10:01", .mode = "CW"});
    EXPECT_EQ(p.checkForDxccWhileTyping(second), Banner{});
    second.mode = QStringLiteral("SSB");
    EXPECT_EQ(p.checkForDxccWhileTyping(second), (Banner{QStringLiteral("*** New multiplier K6 ***"), Colour::Green}));
    // K6 is still new on SSB, but this side announces it while the call is typed; after the number
    // only a blank banner comes back.
    EXPECT_EQ(p.checkAfterNumRx(second), BannerReply(Banner{}));

    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"PACC dx-side", "PACC PA-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        // The row is dereferenced on the next line, so an unknown name has to end the test here.
        ASSERT_NE(row, nullptr) << name;
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name;
    }
}
