// SP DX Contest, both sides: who may be worked and what each scores, the
// per-band entity and voivodeship credits, the dupe key of call, band and
// mode on every road, the banners, the sixteen codes and the Cabrillo lines.
// Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national28/Contest_SPDX_DX.h"
#include "contest/modules/national28/Contest_SPDX_SP.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class SpdxModule : public National28Test {};

using SpdxSettings = std::vector<std::pair<QString, QString>>;
// Shared by the Polish-side cases and harnesses. ExchangeToSend is what nextNumberToSendFor later
// returns unchanged ("MA"), whereas the dx side is built without settings and sends a serial that
// starts at "001".
const SpdxSettings kSpdxPoland{{QStringLiteral("MyDxccAdif"), QStringLiteral("269")},
                               {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                               {QStringLiteral("ExchangeToSend"), QStringLiteral("MA")}};

// Both the road runner and the divergence check call this, so each gets a freshly built table.
// Points and credit follow different keys. In the first case DL2BB on 20 m still earns its point
// but no entity, because DL1AA already holds DL there; on 40 m DL is free again, which gives 1 + 1
// + 1 = 3 points and 2 multipliers. Adding SSB after CW opens a new dupe key but not a new entity
// credit, so that case ends at 1 + 1 + 0 = 2 points.
std::vector<ModuleCase> spdxSpCases()
{
    // Marks a QSO that is expected to carry no credit (m1) or no candidate (pm1). The two differ:
    // a row can have a candidate and still get no credit because an earlier QSO holds it.
    const QString none;
    // Expected for DL1AA, DL2BB and DL1AA/MM alike, since the credit names the entity and not the
    // call. Row numbers are positions in the log: after row 0 is deleted, row 0 is the former
    // second QSO. In the bulk case the rows keep their import order, so the 10:01 QSO in row 1
    // takes DL from the 10:05 QSO in row 0, and the 10:06 QSO in row 2 is a dupe of row 1.
    const QString dl = QStringLiteral("DL");
    return {
        {.name = "a German station on 20 m: 1 point and the entity; again from another station: none; on 40 m: again",
         .settings = kSpdxPoland,
         .steps = {{.q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL2BB", .band = "20m", .time = "10:01"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = dl}, {.row = 1, .p1 = 1, .m1 = none}, {.row = 2, .p1 = 1, .m1 = dl}},
                    .qsoPoints = 3,
                    .multipliers = 2}},
        {.name = "another continent 3; an unresolved station 3 without a candidate",
         .settings = kSpdxPoland,
         .steps = {{.q = {.call = "JA1AA", .band = "15m"}}, {.q = {.call = "XX9XX", .band = "15m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("JA")}, {.row = 1, .p1 = 3, .m1 = none, .pm1 = none}},
                    .multipliers = 1}},
        {.name = "the same call in SSB after CW scores again without a credit; a third QSO in CW is a dupe",
         .settings = kSpdxPoland,
         .steps = {{.q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL1AA", .band = "20m", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "DL1AA", .band = "20m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = dl},
                             {.row = 1, .p1 = 1, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 0, .dupe = true, .m1 = none}},
                    .qsoPoints = 2}},
        {.name = "a Polish station saved anyway: 0 points, no candidate",
         .settings = kSpdxPoland,
         .steps = {{.q = {.call = "SP5XYZ", .band = "20m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "30 m saved anyway: 0 points, no candidate",
         .settings = kSpdxPoland,
         .steps = {{.q = {.call = "DL1AA", .band = "30m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}}},
        {.name = "maritime mobile: the saved QSO gets its entity",
         .settings = kSpdxPoland,
         .steps = {{.q = {.call = "DL1AA/MM", .band = "20m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = dl}}}},
        {.name = "deleting the holder moves the entity to the next QSO of the band",
         .settings = kSpdxPoland,
         .steps = {{.q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL2BB", .band = "20m", .time = "10:01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = dl}}, .multipliers = 1}},
        {.name = "a bulk import then the recount: the earliest of each band holds it",
         .settings = kSpdxPoland,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "20m", .time = "10:05"}, {.call = "DL2BB", .band = "20m", .time = "10:01"},
                             {.call = "DL2BB", .band = "20m", .time = "10:06"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .p1 = 1, .dupe = false, .m1 = dl},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .multipliers = 1}},
    };
}

// Here the received code is the multiplier, and it counts once per band. M on 20 m and again on 40
// m makes 2 multipliers, while three Polish QSOs at 3 points make 9. The credit takes the received
// text whole, so "M" and "MA" on one band count as two, although the validity check further down
// refuses "MA".
std::vector<ModuleCase> spdxDxCases()
{
    const QString none;
    // The credit follows the code and not the sender: SP1AA and SP2BB compete for the same M on 20
    // m, and deleting the first QSO hands it to the second. A German station sending M gets
    // neither points nor a candidate.
    const QString m = QStringLiteral("M");
    return {
        {.name = "Polish stations on 20 m sending M: 3 points, the code once per band",
         .steps = {{.q = {.call = "SP1AA", .band = "20m", .rx = "M"}},
                   {.q = {.call = "SP2BB", .band = "20m", .time = "10:01", .rx = "M"}},
                   {.q = {.call = "SP2BB", .band = "40m", .time = "10:02", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = m}, {.row = 1, .p1 = 3, .m1 = none}, {.row = 2, .p1 = 3, .m1 = m}},
                    .qsoPoints = 9,
                    .multipliers = 2}},
        {.name = "a Polish call in CW and then SSB on one band: both score",
         .steps = {{.q = {.call = "SP1AA", .band = "20m", .rx = "M"}},
                   {.q = {.call = "SP1AA", .band = "20m", .time = "10:01", .mode = "SSB", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 3, .dupe = false}}, .qsoPoints = 6}},
        {.name = "a German station saved anyway: 0 points, no candidate",
         .steps = {{.q = {.call = "DL1AA", .band = "20m", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "a two-letter exchange is credited as a code of its own",
         .steps = {{.q = {.call = "SP1AA", .band = "20m", .rx = "M"}},
                   {.q = {.call = "SP2BB", .band = "20m", .time = "10:01", .rx = "MA"}}},
         .expect = {.rows = {{.row = 1, .m1 = QStringLiteral("MA")}}, .multipliers = 2}},
        {.name = "off the contest bands: 0 points, no candidate",
         .steps = {{.q = {.call = "SP1AA", .band = "30m", .rx = "M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}}},
        {.name = "deleting the holder moves the code",
         .steps = {{.q = {.call = "SP1AA", .band = "20m", .rx = "M"}},
                   {.q = {.call = "SP2BB", .band = "20m", .time = "10:01", .rx = "M"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = m}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(SpdxModule, PolishSideCasesHoldOnEveryRoad)
{
    // One table drives each of the ways a QSO can reach the log, so an expectation placed in it
    // must hold for live entry as well as for import, edit and recount.
    runOnEveryRoad(national28Factory<Contest_SPDX_SP>(), spdxSpCases());
    expectDeclared(Contest_SPDX_SP::rules({}).divergences, spdxSpCases());
}

TEST_F(SpdxModule, DxSideCasesHoldOnEveryRoad)
{
    runOnEveryRoad(national28Factory<Contest_SPDX_DX>(), spdxDxCases());
    expectDeclared(Contest_SPDX_DX::rules({}).divergences, spdxDxCases());
}

// The checks depend on what is already logged, so the order of the steps matters: each banner is
// judged against the DL1AA contact in CW on 20 m once that has been saved.
TEST_F(SpdxModule, PolishSideBanners)
{
    ModuleHarness h(national28Factory<Contest_SPDX_SP>(), kSpdxPoland);
    Contests &m = h.module();
    C_QsoClass dl = h.record({.call = "DL1AA", .band = "20m"});
    // The check also writes to the QSO it is given: it leaves the entity in pm1, which the next
    // line reads. It has to run before the save, because afterwards DL is no longer new on 20 m.
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), Banner({QStringLiteral("*** New country DL ***"), Colour::Green}));
    EXPECT_EQ(dl.pm1, QStringLiteral("DL"));
    // An absent value is a different result from an empty banner. On the Polish side the
    // multiplier comes from the call, so the received number has no verdict to add.
    EXPECT_EQ(m.checkAfterNumRx(dl), std::nullopt);
    // From here DL is held on 20 m and the key DL1AA, 20 m, CW is taken. That silences the
    // new-country banner for DL2BB and turns the later CW check into a dupe.
    h.save(dl);
    C_QsoClass dl2 = h.record({.call = "DL2BB", .band = "20m", .time = "10:01"});
    EXPECT_EQ(m.checkForDxccWhileTyping(dl2), Banner{});
    // Differs from the saved QSO only in mode, which is enough for a new dupe key. The CW record
    // after it repeats call, band and mode and is refused.
    C_QsoClass ssb = h.record({.call = "DL1AA", .band = "20m", .time = "10:02", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(ssb), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass cw = h.record({.call = "DL1AA", .band = "20m", .time = "10:03"});
    EXPECT_EQ(m.checkForCallsign(cw), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // The call check does not look at the entity; the typing check refuses.
    C_QsoClass sp = h.record({.call = "SP5XYZ", .band = "20m"});
    EXPECT_EQ(m.checkForCallsign(sp), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkForDxccWhileTyping(sp), Banner({QStringLiteral("*** QSO to SP is not allowed ***"), Colour::Red}));
    EXPECT_EQ(sp.pm1, QString());
    // JA has not been logged, so it would be a new country on an allowed band. The band refusal
    // comes first in both checks.
    C_QsoClass off = h.record({.call = "JA1AA", .band = "30m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // While typing, a /MM call raises no new-country banner although JA is still unworked. That is
    // the live check only: the case table shows that a saved DL1AA/MM does get its entity.
    C_QsoClass maritime = h.record({.call = "JA1AA/MM", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(maritime), Banner{});
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);
    // Comparing with an empty string demands a value that is present but empty. This is not the
    // same as the absent suggestion the dx side gives for a call it has not logged.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), QString());
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("MA"));
    // Even a frequency of 1 is not reported as out of contest, so the band refusals above have to
    // come from the banner checks themselves.
    EXPECT_FALSE(m.frequencyOutOfContest(1, QStringLiteral("CW")));
}

TEST_F(SpdxModule, DxSideBannersValidityAndHelp)
{
    ModuleHarness h(national28Factory<Contest_SPDX_DX>());
    Contests &m = h.module();
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    C_QsoClass sp = h.record({.call = "SP1AA", .band = "20m", .rx = "M", .tx = "001"});
    // The typing check has no multiplier news for a Polish call, because the code is known only
    // once the exchange has been received. The news comes from checkAfterNumRx, which must be
    // asked before the save puts M on 20 m into the log.
    EXPECT_EQ(m.checkForDxccWhileTyping(sp), Banner{});
    EXPECT_EQ(m.checkForCallsign(sp), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    EXPECT_EQ(m.checkAfterNumRx(sp), Banner({QStringLiteral("*** New multiplier ***"), Colour::Green}));
    h.save(sp);
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("002"));
    // Only the first letter is judged (kept as written): "MA" is no news on 20 m.
    C_QsoClass two = h.record({.call = "SP2BB", .band = "20m", .time = "10:01", .rx = "MA"});
    EXPECT_EQ(m.checkAfterNumRx(two), Banner{});
    EXPECT_FALSE(m.m1IsValidForQso(two));
    // The same letter as the saved QSO but on another band, so it is news again.
    C_QsoClass other = h.record({.call = "SP2BB", .band = "40m", .time = "10:01", .rx = "M"});
    EXPECT_EQ(m.checkAfterNumRx(other), Banner({QStringLiteral("*** New multiplier ***"), Colour::Green}));
    C_QsoClass empty = h.record({.call = "SP2BB", .band = "40m"});
    EXPECT_EQ(m.checkAfterNumRx(empty), Banner{});
    EXPECT_FALSE(m.m1IsValidForQso(empty));
    // Unlike the Polish side, the call check here does look at the entity and refuses in the same
    // words as the typing check.
    C_QsoClass dl = h.record({.call = "DL1AA", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(dl), Banner({QStringLiteral("*** QSOs to SP stations only ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(dl), Banner({QStringLiteral("*** QSOs to SP stations only ***"), Colour::Red}));
    // Wrong in two ways, entity and band. The band refusal wins, so the order of the two tests
    // inside the check is fixed by this expectation.
    C_QsoClass dlOff = h.record({.call = "DL1AA", .band = "30m"});
    EXPECT_EQ(m.checkForCallsign(dlOff), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);
    // SP1AA was logged on 20 m and is asked for on 40 m: the code sent before is suggested across
    // bands. A call that is not in the log yields no value at all.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "SP1AA", .band = "40m"})), QStringLiteral("M"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "SP9ZZZ"})), std::nullopt);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), std::nullopt);

    struct Code {
        const char *text;
        bool valid;
    };
    // Valid means exactly one capital letter from the list: "A" has the right form but is not a
    // code, lower case is not folded, and two letters or nothing fail.
    const Code codes[] = {{"B", true}, {"Z", true}, {"W", true}, {"A", false}, {"m", false}, {"MA", false}, {"", false}};
    for (const Code &c : codes) {
        C_QsoClass q = h.record({.call = "SP1AA", .rx = c.text});
        EXPECT_EQ(m.m1IsValidForQso(q), c.valid) << c.text;
        // Holds whatever was received, as this contest has no second multiplier to judge.
        EXPECT_TRUE(m.m2IsValidForQso(q));
    }
    const QString help = *m.help_AllMultis_1();
    // Each code ends with a line break, the last one included, so sixteen breaks mean sixteen
    // codes.
    EXPECT_EQ(help.count(u'\n'), 16);
    EXPECT_TRUE(help.startsWith(QStringLiteral("B\nC\n")));
    EXPECT_TRUE(help.endsWith(QStringLiteral("W\nZ\n")));
    EXPECT_TRUE(m.capabilities().supportsShowAllMulti1);
}

TEST_F(SpdxModule, ScoreBoardTablesAndStatistics)
{
    ModuleHarness sp(national28Factory<Contest_SPDX_SP>(), kSpdxPoland);
    ModuleHarness dx(national28Factory<Contest_SPDX_DX>());
    // Both sides name the contest the way the board knows it.
    for (Contests *m : {&sp.module(), &dx.module()}) {
        EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("SP-DX"));
        EXPECT_EQ(m->sbMultiName_1(), QStringLiteral("state"));
        EXPECT_EQ(m->sbMultiName_2(), std::nullopt);
        EXPECT_EQ(m->sbMulti_2({}), 0);
        EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_SPDX_Autosave"));
        EXPECT_EQ(m->adifNameForMode(QStringLiteral("SSB")), QStringLiteral("SPDXContest"));
        EXPECT_EQ(m->cab_Contest(), QStringList{QStringLiteral("SPDX")});
        // Must be read while both logs are still empty; the saves further down would change the
        // Polish side's figures.
        EXPECT_EQ(m->getScroreLines(),
                  QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
    }
    EXPECT_EQ(sp.module().contestName(), QStringLiteral("SP DX Contest SP-side"));
    EXPECT_EQ(dx.module().contestName(), QStringLiteral("SPDX"));
    EXPECT_EQ(sp.module().cab_Category().first(), QStringLiteral("A. MOAB MIXED"));
    EXPECT_EQ(dx.module().cab_Category().first(), QStringLiteral("MOAB MIXED"));

    // The Polish side's band columns are a sixth of the width each (kept), the dx side's a seventh.
    const QList<TableColumn> spCols = sp.module().getTableColumnsForMulti1(420);
    // One label column and six band columns. With a width of 420 the label gets 420 / 7 = 60, and
    // a Polish-side band column gets 420 / 6 = 70.
    ASSERT_EQ(spCols.size(), 7);
    EXPECT_EQ(spCols[0].title, QStringLiteral("DXCC"));
    EXPECT_EQ(spCols[0].width, 60);
    EXPECT_EQ(spCols[1].width, 70);
    const QList<TableColumn> dxCols = dx.module().getTableColumnsForMulti1(420);
    ASSERT_EQ(dxCols.size(), 7);
    EXPECT_EQ(dxCols[0].title, QStringLiteral("Multi"));
    EXPECT_EQ(dxCols[1].width, 60);

    // These five QSOs feed the table below. DL is credited on 20 m and on 40 m and JA on 20 m,
    // which makes three credits. The third QSO repeats the first in call, band and mode and is the
    // dupe.
    sp.save(sp.record({.call = "DL1AA", .band = "20m"}));
    sp.save(sp.record({.call = "DL1AA", .band = "20m", .time = "10:01", .mode = "SSB"}));
    sp.save(sp.record({.call = "DL1AA", .band = "20m", .time = "10:02"}));
    sp.save(sp.record({.call = "JA1AA", .band = "20m", .time = "10:03", .mode = "RTTY"}));
    sp.save(sp.record({.call = "DL1AA", .band = "40m", .time = "10:04"}));
    // The statistics calls are made through RuleDrivenModule, so the harness's Contests reference
    // has to be cast. The assertion stops the test before a null pointer is used.
    auto *m = dynamic_cast<RuleDrivenModule *>(&sp.module());
    ASSERT_NE(m, nullptr);
    m->updateQsoStatsForAllQsos(sp.rows(), 0);
    // The table is read only after this wait, so that the count started by the line above has
    // finished.
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 9);
    // 20 m: DL and JA credited, one CW, one SSB, one dupe; the RTTY QSO counts nowhere.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(1), qint64(1), qint64(1), qint64(3)}));
    // Total counts different entities without regard to band, here DL and JA. Sum adds up the band
    // rows, so DL on two bands makes it 3, the figure sbMulti_1 also returns. The last column adds
    // CW, SSB and dupes: 2 + 1 + 1 = 4.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(2), "", "", "", ""}));
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(2), qint64(1), qint64(1), qint64(4)}));
    EXPECT_EQ(sp.module().sbMulti_1(sp.rows()), 3);
}

TEST_F(SpdxModule, CabrilloLines)
{
    ModuleHarness sp(national28Factory<Contest_SPDX_SP>(), kSpdxPoland);
    ModuleHarness dx(national28Factory<Contest_SPDX_DX>());
    // Passed straight to the Cabrillo writer and never saved. The received text is printed whole
    // after the report, which is why 599 appears twice in the expected line.
    C_QsoClass q = sp.record({.call = "DL1AA", .band = "40m", .rx = "599 14", .tx = "MAZOWSZE"});
    q.qrg = 7012;
    q.numAllTx = QStringLiteral("MAZOWSZE");
    //        0         1         2         3         4         5         6         7         8
    //        012345678901234567890123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(sp.module().makeCabrilloFromQsos({q}, QStringLiteral("SP5ABC")).toStdString(),
              "QSO:  7012 CW 2024-03-05 1000 SP5ABC        599 MAZOWSZE DL1AA       599 599 14 0\r\n");
    // A short exchange is padded to six, which puts the call at column 55. The eight letters of
    // the longer one are printed whole and push the call to column 57, yet the second report stays
    // at column 69 in both lines because the call's padding shrinks.
    q.numAllTx = QStringLiteral("MA");
    EXPECT_EQ(sp.module().makeCabrilloFromQsos({q}, QStringLiteral("SP5ABC")).toStdString(),
              "QSO:  7012 CW 2024-03-05 1000 SP5ABC        599 MA     DL1AA         599 599 14 0\r\n");
    // The dx side cuts a sent exchange of seven or more to six; qrg 0 on 20 m is 14000.
    C_QsoClass d = dx.record({.call = "SP1AA", .band = "20m", .rx = "M"});
    d.qrg = 0;
    d.numAllTx = QStringLiteral("0012345");
    EXPECT_EQ(dx.module().makeCabrilloFromQsos({d}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14000 CW 2024-03-05 1000 DL1ABC        599 001234 SP1AA         599 M      0\r\n");
}

// Checks the program's real registration rather than a factory chosen by the test. The names are
// those of the registry rows; for the dx side that name differs from what contestName() returns.
TEST_F(SpdxModule, TheProgramsRegistryBuildsBothSides)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"SP DX Contest SP-side", "SP DX Contest dx-side"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        // The harness only supplies the context here. The module being tested is the one the
        // registry creates from its row, so the same harness type serves both names.
        ModuleHarness h(national28Factory<Contest_SPDX_SP>());
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name;
    }
}
