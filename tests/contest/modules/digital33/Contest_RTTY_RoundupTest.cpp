// ARRL RTTY Roundup: any mode on 80 to 10 m, a call once per band, entities
// and W/VE states once in the whole log, the banners, the call-history
// suggestion, the statistics and the " DG " Cabrillo mode. Values are
// worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/Contest_RTTY_Roundup.h"
#include "contest/modules/digital33/RoundupFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Tests the Roundup module by playing short logs through a harness and comparing points,
// multipliers, banners, statistics and Cabrillo text with fixed values. A table of cases covers
// scoring and is run over several ways of entering the same QSOs; the tests after it ask the
// module directly. Harnesses are built inside the tests, so no log passes from one test to the
// next. Within a test the QSOs saved first decide the later answers: record() only makes a QSO,
// and save() puts it in the log that the module judges against.
class RttyRoundupModule : public ::testing::Test {
protected:
    // googletest makes a new fixture object and calls this before each test body, so the time zone
    // is set before a harness or a QSO exists.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// With false the module gets an empty resource set and so finds no state list; its countries and
// its call-history file stay the same.
ModuleFactory roundupModule(bool withStates = true) { return roundupFactory<Contest_RTTY_Roundup>(withStates); }

const DigitalSettings kRoundupDx = digitalOwn("230", "1", "DL");
const DigitalSettings kRoundupOhio = roundupHome("291", "OH");

// Builds the scoring table. A step without a road is a logged QSO, while Road::Type only types a
// call and adds no row. Expected rows therefore count log positions and banners count steps: in
// the 160 m case step 0 is typed, step 1 becomes row 0, and the last banner is filed under step 3.
// After a delete the rows move up, so row 0 is then the QSO logged second.
std::vector<ModuleCase> roundupCases()
{
    const QString none;
    const QString ohio = QStringLiteral("OH");
    // The first case gets 3 multipliers from 5 QSOs: OH from K1ABC, G from the first G3ABC, and QC
    // from VE3AA, whose typed PQ is credited under the list's first form. The second G3ABC and
    // K4ABC bring nothing, though they are on another band than the holder. In the edit case row 0
    // moves to 40 m with an earlier time than row 1, so row 1 turns into the dupe; OH and TX still
    // make 2 multipliers.
    return {
        {.name = "entities outside W/VE and W/VE states count once in the whole log",
         .settings = kRoundupDx,
         .steps = {{.q = {.call = "K1ABC", .band = "20m", .mode = "RTTY", .rx = "OH"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "G3ABC", .band = "40m", .time = "10:02", .mode = "PSK", .rx = "002"}},
                   {.q = {.call = "K4ABC", .band = "40m", .time = "10:03", .mode = "FT8", .rx = "OH"}},
                   {.q = {.call = "VE3AA", .band = "40m", .time = "10:04", .mode = "RTTY", .rx = "PQ"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = ohio},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("G"), .m2 = none},
                             {.row = 2, .p1 = 1, .dupe = false, .m1 = none},
                             {.row = 3, .p1 = 1, .m2 = none},
                             {.row = 4, .m2 = QStringLiteral("QC")}},
                    .qsoPoints = 5,
                    .multipliers = 3},
         .decision = "one-canonical-rule"},
        {.name = "160 m and 6 m are refused: no points, never a dupe, no candidates",
         .settings = kRoundupDx,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC", .band = "160m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "160m", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "G3ABC", .band = "160m", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.road = Road::Type, .q = {.call = "G3ABC", .band = "6m", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false, .m1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 3, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "the same call on the band in another mode is a dupe; on another band it counts",
         .settings = kRoundupDx,
         .steps = {{.q = {.call = "G3ABC", .band = "20m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "PSK"}},
                   {.q = {.call = "G3ABC", .band = "40m", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true, .m1 = none}, {.row = 2, .p1 = 1, .dupe = false}},
                    .qsoPoints = 2,
                    .multipliers = 1}},
        {.name = "an unresolved station scores 1 and holds no entity; on an empty log it is announced as new",
         .settings = kRoundupDx,
         .steps = {{.road = Road::Type, .q = {.call = "ZZ9ZZ", .band = "20m", .mode = "RTTY"}},
                   {.q = {.call = "ZZ9ZZ", .band = "20m", .mode = "RTTY", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New Country ***")}},
                    .multipliers = 0}},
        {.name = "a home station's text found in no entry is kept and credited",
         .settings = kRoundupOhio,
         .steps = {{.q = {.call = "K1ABC", .band = "20m", .mode = "RTTY", .rx = "XY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = QStringLiteral("XY")}}, .multipliers = 1}},
        // The credit has no dupe test: no other QSO holds Texas, so the dupe keeps it.
        {.name = "an edit that makes a later QSO of the call a dupe leaves it the state no other QSO brings",
         .settings = kRoundupOhio,
         .steps = {{.q = {.call = "K1ABC", .band = "20m", .mode = "RTTY", .rx = "OH"}},
                   {.q = {.call = "K1ABC", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "TX"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = ohio}, {.row = 1, .p1 = 0, .dupe = true, .m2 = QStringLiteral("TX")}},
                    .multipliers = 2}},
        {.name = "deleting the first QSO of a call gives the next one its own state",
         .settings = kRoundupOhio,
         .steps = {{.q = {.call = "K1ABC", .band = "20m", .mode = "RTTY", .rx = "OH"}},
                   {.q = {.call = "K1ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "TX"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m2 = QStringLiteral("TX")}}, .multipliers = 1}},
        {.name = "deleting the holder of a state hands it to the oldest other QSO with it",
         .settings = kRoundupOhio,
         .steps = {{.q = {.call = "K1ABC", .band = "20m", .mode = "RTTY", .rx = "OH"}},
                   {.q = {.call = "K4ABC", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "OH"}},
                   {.q = {.call = "K6ABC", .band = "15m", .time = "10:02", .mode = "RTTY", .rx = "OH"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = ohio}, {.row = 1, .m2 = none}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(RttyRoundupModule, CasesHoldOnEveryRoad)
{
    // Each case is played on its own roads and on the twin net road, then recounted twice, the
    // second time after an edit and a delete, so step-by-step scoring and a full recount have to
    // agree.
    runDigitalCases(roundupModule(), roundupCases());
    // Equality binds both sides: a divergence that the module declares but no case carries fails
    // here, and so does a case label that is not declared. The declared list is sorted, so the
    // order of the labels counts too.
    EXPECT_EQ(caseLabels(roundupCases()), digitalDeclaredLabels<Contest_RTTY_Roundup>());
}

TEST_F(RttyRoundupModule, TheSideChoosesTheSentExchangeAndTheLocationHint)
{
    struct Side {
        DigitalSettings settings;
        QString sent, hint;
    };
    const Side sides[] = {
        {kRoundupOhio, QStringLiteral("OH"), QStringLiteral("ARRL Section")},
        {roundupHome("1", "ON"), QStringLiteral("ON"), QStringLiteral("ARRL Section")},
        {kRoundupDx, QStringLiteral("001"), QStringLiteral("DX")},
        {{}, QStringLiteral("001"), QStringLiteral("DX")},  // no own entity: serials
    };
    for (const Side &s : sides) {
        // A new harness for each row keeps the log empty, which is why the serial is still 001.
        ModuleHarness h(roundupModule(), s.settings);
        C_QsoClass q = h.record({.call = "G3ABC", .mode = "RTTY"});
        EXPECT_EQ(h.module().nextNumberToSendFor(q), s.sent) << s.sent.toStdString();
        EXPECT_EQ(h.module().cab_Location_Hint(), s.hint) << s.sent.toStdString();
    }
    ModuleHarness dx(roundupModule(), kRoundupDx);
    // The sent number is given by hand, so the next one has to come from the numbers in the log
    // and not from the count of QSOs: 12 leads to 013, while counting two QSOs would give 003.
    dx.save(dx.record({.call = "G3ABC", .mode = "RTTY", .tx = "12"}));
    // The newest QSO carries no number; it must neither reset the serial nor hide the 12 before
    // it.
    dx.save(dx.record({.call = "G4ABC", .time = "10:01", .mode = "RTTY", .tx = "abc"}));
    C_QsoClass next = dx.record({.call = "G5ABC", .mode = "RTTY"});
    EXPECT_EQ(dx.module().nextNumberToSendFor(next), QStringLiteral("013"));
}

// One two-QSO log answers three questions: the banner after the exchange, the entity banner while
// typing, and the banner of the call itself. The QSOs asked about are not saved, so the order of
// the questions does not matter.
TEST_F(RttyRoundupModule, BannersAfterTheExchangeAndOfTheCall)
{
    ModuleHarness h(roundupModule(), kRoundupDx);
    Contests &m = h.module();
    // A US call sending QC credits Quebec: the multiplier follows the received text, not the
    // country of the call.
    h.save(h.record({.call = "K1ABC", .band = "20m", .mode = "RTTY", .rx = "QC"}));
    h.save(h.record({.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "001"}));

    struct AfterRx {
        const char *call, *rx;
        QString text;
    };
    // PQ gives no banner because the list keeps it in one entry with QC, which the log already
    // holds. The lower-case oh is announced as new even though the list has only OH.
    const AfterRx rows[] = {
        {"K4ABC", "QC", QString()},                                   // credited
        {"K4ABC", "PQ", QString()},                                   // the old form of a credited one
        {"VE3AA", "ON", QStringLiteral("*** New State/Province ***")},
        {"K4ABC", "G", QString()},                                    // under two characters
        {"K4ABC", "oh", QStringLiteral("*** New State/Province ***")}, // as typed: no case folding
        {"G4XYZ", "OH", QString()},                                   // not a home station
    };
    for (const AfterRx &r : rows) {
        // Asked on 40 m while both logged QSOs are on 20 m, so the silent answer for QC shows that
        // a state is held across bands.
        C_QsoClass q = h.record({.call = r.call, .band = "40m", .mode = "RTTY", .rx = r.rx});
        const BannerReply b = m.checkAfterNumRx(q);
        ASSERT_TRUE(b.has_value()) << r.call << ' ' << r.rx;  // the empty banner, never nothing
        EXPECT_EQ(b->text, r.text) << r.call << ' ' << r.rx;
    }

    C_QsoClass known = h.record({.call = "G4XYZ", .band = "15m", .mode = "CW"});
    EXPECT_EQ(m.checkForDxccWhileTyping(known).text, QString());  // G is held
    C_QsoClass fresh = h.record({.call = "JA1AA", .band = "15m", .mode = "CW"});
    EXPECT_EQ(m.checkForDxccWhileTyping(fresh).text, QStringLiteral("*** New Country ***"));
    C_QsoClass home = h.record({.call = "K6ABC", .band = "15m", .mode = "CW"});
    EXPECT_EQ(m.checkForDxccWhileTyping(home).text, QString());

    C_QsoClass empty = h.record({.call = "", .band = "20m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
    C_QsoClass psk = h.record({.call = "G3ABC", .band = "20m", .mode = "PSK"});
    EXPECT_EQ(m.checkForCallsign(psk)->text, QStringLiteral("*** DUPE station ***"));
    C_QsoClass other = h.record({.call = "G3ABC", .band = "40m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(other)->text, QStringLiteral("*** Needed station ***"));
    // G3ABC has not been worked on 30 m, so the band test has to come ahead of the needed test to
    // give this text.
    C_QsoClass off = h.record({.call = "G3ABC", .band = "30m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(off)->text, QStringLiteral("*** Band is not allowed ***"));
}

TEST_F(RttyRoundupModule, SuggestionFromTheLogThenTheCallHistoryByEntity)
{
    ModuleHarness h(roundupModule(), kRoundupDx);
    Contests &m = h.module();
    // The call history has HI for this call, so the expected TX shows that the log wins when both
    // know an answer.
    h.save(h.record({.call = "K6ABC", .band = "20m", .mode = "RTTY", .rx = "TX"}));
    h.save(h.record({.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "001"}));
    struct Suggest {
        const char *call;
        std::optional<QString> off, on;
    };
    // The history file holds decoys: VE3AA also stands in w with NY, K1ABC in ve with QC, and a
    // second K1ABC row in w says TX. Picking the wrong table or row therefore shows up as a wrong
    // text. AK and the single T are found but turned down.
    const Suggest rows[] = {
        {"K6ABC", QStringLiteral("TX"), QStringLiteral("TX")},  // the log first, from any band
        {"K1ABC", std::nullopt, QStringLiteral("OH # moved")},   // first row, comment kept
        {"VE3AA", std::nullopt, QStringLiteral("ON")},           // Canada asks "ve"
        {"KL7AA", std::nullopt, QStringLiteral("WA")},           // Alaska and Hawaii ask "w"
        {"KH6AA", std::nullopt, QStringLiteral("CA")},
        {"K4ABC", std::nullopt, std::nullopt},                   // "AK"
        {"K7ABC", std::nullopt, std::nullopt},                   // one character
        {"G3ABC", std::nullopt, std::nullopt},                   // not W/VE: not even from the log
        {"K2XYZ", std::nullopt, std::nullopt},                   // no row
    };
    for (const Suggest &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .band = "40m", .mode = "RTTY"});
        m.setUseCheatDb(false);
        EXPECT_EQ(m.getSuggestedRxNumber(q), r.off) << r.call;
        m.setUseCheatDb(true);
        EXPECT_EQ(m.getSuggestedRxNumber(q), r.on) << r.call;
    }
    EXPECT_TRUE(m.implements(Op::UseCheatDb));
}

TEST_F(RttyRoundupModule, StateValidityAndHelpFollowTheList)
{
    ModuleHarness h(roundupModule(), kRoundupDx);
    Contests &m = h.module();
    struct Valid {
        const char *call, *rx;
        bool valid;
    };
    // Both forms of the entry QC,PQ are valid. XY passes for G3ABC because the exchange of a
    // station outside W/VE is not held against the state list.
    const Valid rows[] = {{"K1ABC", "OH", true}, {"VE3AA", "PQ", true}, {"VE3AA", "QC", true},
                          {"K1ABC", "XY", false}, {"K1ABC", "", false}, {"G3ABC", "XY", true}};
    for (const Valid &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .mode = "RTTY", .rx = r.rx});
        EXPECT_EQ(m.m2IsValidForQso(q), r.valid) << r.call << ' ' << r.rx;
    }
    const std::optional<QString> help = m.help_AllMultis_1();
    ASSERT_TRUE(help.has_value());
    EXPECT_TRUE(help->startsWith(QStringLiteral("\nUnited States\nOH  -- Ohio\n"))) << help->toStdString();
    EXPECT_TRUE(help->contains(QStringLiteral("QC,PQ -- Quebec\n"))) << help->toStdString();

    // Without the list every home station's exchange is invalid, yet it is still scored as typed.
    ModuleHarness bare(roundupModule(false), kRoundupDx);
    C_QsoClass q = bare.record({.call = "K1ABC", .mode = "RTTY", .rx = "OH"});
    EXPECT_FALSE(bare.module().m2IsValidForQso(q));
    // The replacement text nil separates two outcomes: an absent help would read nil and fail, so
    // what is required is a help text that is present but empty.
    EXPECT_EQ(bare.module().help_AllMultis_1().value_or(QStringLiteral("nil")), QString());
    bare.save(q);
    EXPECT_EQ(bare.rows().first().m2, QStringLiteral("OH"));
}

TEST_F(RttyRoundupModule, StatisticsNamesAndCabrillo)
{
    // Declared ahead of the harness so that it is destroyed after it: the poster keeps a pointer
    // to this object and is called from the job's thread.
    PostedTables tables;
    ModuleHarness h(roundupModule(), kRoundupDx, {}, tables.poster());
    auto *m = dynamic_cast<Contest_RTTY_Roundup *>(&h.module());
    ASSERT_NE(m, nullptr);
    const StatTableSnapshot before = m->arrayStatistic();
    ASSERT_EQ(before->size(), 10);
    EXPECT_EQ(before->at(8), QVariantList({QStringLiteral("DXCCs:"), qint64(0), "", "", "", ""}));
    // Four of these QSOs score 1 and the second JA1AA on 20 m is a dupe with 0, so there are 4
    // points. OH, G, JA and VK make 4 multipliers, and 4 x 4 gives the 16 checked further down.
    h.save(h.record({.call = "K1ABC", .band = "20m", .mode = "RTTY", .rx = "OH"}));
    h.save(h.record({.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "PSK", .rx = "001"}));
    h.save(h.record({.call = "JA1AA", .band = "20m", .time = "10:02", .mode = "FT8", .rx = "002"}));
    h.save(h.record({.call = "JA1AA", .band = "20m", .time = "10:03", .mode = "RTTY", .rx = "002"}));
    h.save(h.record({.call = "VK2AA", .band = "40m", .time = "10:04", .mode = "CW", .rx = "003"}));
    const C_QsoList all = h.rows();
    // Both updates are worked off by jobs, so the wait has to come before the posted tables and
    // the new snapshot are read.
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti1Stats(all);
    m->waitForStatistics();
    const QList<QVariant> posted = tables.objects();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 10);
    // CW has no column of its own, so this QSO shows only in the total: four zeros, then 1.
    EXPECT_EQ(t->at(1), QVariantList({QStringLiteral("40m:"), qint64(0), qint64(0), qint64(0), qint64(0), qint64(1)}));
    // One QSO each in RTTY, PSK and FT8 plus one dupe make 4. The dupe is an RTTY QSO but is left
    // out of the RTTY column.
    EXPECT_EQ(t->at(2), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(4)}));
    EXPECT_EQ(t->at(6), QVariantList({QStringLiteral("ALL:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(5)}));
    EXPECT_EQ(t->at(8), QVariantList({QStringLiteral("DXCCs:"), qint64(3), "", "", "", ""}));
    EXPECT_EQ(t->at(9), QVariantList({QStringLiteral("States:"), qint64(1), "", "", "", ""}));
    QStringList titles;
    for (const TableColumn &c : m->getTableColumnsForStats(0))
        titles << c.title + u' ' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band 60", "RTTY 50", "PSK 50", "FT8 50", "Dupes 50", "Total 48"}));
    ASSERT_EQ(posted.size(), 2);
    // The three entries are the entities G, JA and VK. Were the object of another type, the helper
    // would return a single entry and the size would not match.
    EXPECT_EQ(digitalTableEntries(posted[1], QStringLiteral("m160")).size(), 3);
    EXPECT_EQ(m->getTableColumnsForMulti2(200).first().title, QStringLiteral("State"));
    EXPECT_TRUE(m->supportsMulti2Win());
    EXPECT_TRUE(m->capabilities().supportsShowAllMulti1);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("4 QSO points x 4 multipliers"), QStringLiteral("= 16 total points")}));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("RTTY")), QStringLiteral("ARRL-RTTY"));
    EXPECT_EQ(m->sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(m->sbMulti_1(all), 3);
    EXPECT_EQ(m->sbMulti_2(all), 1);
    EXPECT_EQ(m->contestName(), QStringLiteral("ARRL RTTY Roundup"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_RTTY_Roundup_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("PSK")), QStringLiteral("ARRL-RTTY"));
    EXPECT_EQ(m->cab_Category_Overlay(), QStringList({"Do not use", "CLASSIC", "ROOKIE"}));
    EXPECT_EQ(m->cab_Certificate(), QStringList({"YES", "NO"}));
    EXPECT_EQ(m->cab_Category_Power(), QStringList({"HIGH", "LOW"}));

    // PSK and FT8 are written " DG "; the reference layout with the final "0".
    C_QsoClass psk = h.record({.call = "G3ABC", .band = "20m", .mode = "PSK", .rx = "001", .tx = "1234567"});
    psk.qrg = 14070;
    C_QsoClass ft8 = h.record({.call = "JA1AA", .band = "20m", .time = "10:01", .mode = "FT8", .rx = "OH", .tx = "002"});
    ft8.qrg = 14074;
    // The QSOs go in with the later one first and must come out by time. The sent text 1234567 is
    // cut to six characters, 123456, which keeps the columns in place.
    EXPECT_EQ(m->makeCabrilloFromQsos({ft8, psk}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14070 DG 2024-03-05 1000 DL1ABC        599 123456 G3ABC         599 001    0\r\n"
              "QSO: 14074 DG 2024-03-05 1001 DL1ABC        599 002    JA1AA         599 OH     0\r\n");

    ModuleRegistry registry;
    registerAllModules(registry);
    // Looks the module up by its listed name and builds it, so a missing registration or a row
    // tied to another class fails.
    const ModuleRow *row = registry.rowForName(QStringLiteral("ARRL RTTY Roundup"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    ASSERT_TRUE(made.built);
    EXPECT_NE(dynamic_cast<Contest_RTTY_Roundup *>(made.module.get()), nullptr);
}
