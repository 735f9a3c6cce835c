// Köln-Aachen-Herbstcontest: serial and DOK, the DOK set, and the own-DOK
// rule (only the first station sending the operator's own DOK scores per
// band and mode) on every road: save, peer, edit, delete and both
// recounts. Values are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/DokFixture.h"
#include "contest/modules/national26/Contest_Koeln_Aachen.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class KoelnAachenModule : public ::testing::Test {
protected:
    // The time zone belongs to the whole process. Setting it before each test keeps a zone left by
    // another test from shifting the times used here.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// G12 plays two parts: it is sent after the serial, and it is the DOK for which only the first
// station per band and mode scores.
const std::vector<std::pair<QString, QString>> kKoelnOwnG12{{QStringLiteral("ExchangeToSend"), QStringLiteral("G12")}};

// A case with a .decision names a divergence declared in the module's rules; CasesHoldOnEveryRoad
// compares both sets of labels.
std::vector<ModuleCase> koelnCases()
{
    // As an expected m1 or pm1 this null string means no DOK. In the first case row 2 has G12 as
    // pm1 but none as m1: it was recognised, yet already credited on that band.
    const QString none;
    // In the first case the points are 1, 0, 1 and 1, which makes 3. Row 1 gets 0 without being a
    // dupe, and G12 on SSB scores but adds no multiplier, because points go by band and mode while
    // a DOK goes by band. In the bulk case time decides and not the order of arrival: DL2AA at
    // 10:01 wins over DL1AA at 10:05. In the edit case, moving row 0 to 10 m frees row 1 from
    // being a dupe, so it takes the own-DOK point and row 2 falls to 0.
    return {
        {.name = "own DOK G12: the first G12 station on 80 m CW scores, the next not, SSB scores again",
         .settings = kKoelnOwnG12,
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "001 G12"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "002 G12"}},
                   {.q = {.call = "DL3AA", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "003 G12"}},
                   {.q = {.call = "DL4AA", .band = "80m", .time = "10:03", .rx = "004 G05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("G12")},
                             {.row = 1, .p1 = 0, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("G12")},
                             {.row = 3, .p1 = 1, .m1 = QStringLiteral("G05")}},
                    .qsoPoints = 3,
                    .multipliers = 2}},
        {.name = "with NM as the own exchange the rule falls on the stations sending NM",
         .settings = {{QStringLiteral("ExchangeToSend"), QStringLiteral("NM")}},
         .steps = {{.q = {.call = "DL1AA", .band = "10m", .rx = "001 NM"}},
                   {.q = {.call = "DL2AA", .band = "10m", .time = "10:01", .rx = "002 NM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none}, {.row = 1, .p1 = 0, .m1 = none}}, .qsoPoints = 1}},
        {.name = "without an own DOK every QSO scores",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "001 G12"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "002 G12"}}},
         .expect = {.qsoPoints = 2}},
        {.name = "blanks around and between the words; serial alone, NM, G5 and G5X give no DOK; KA does",
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = " 012  G05 "}},
                   {.q = {.call = "DL2AA", .band = "2m", .time = "10:01", .rx = "012"}},
                   {.q = {.call = "DL3AA", .band = "2m", .time = "10:02", .rx = "012 NM"}},
                   {.q = {.call = "DL4AA", .band = "2m", .time = "10:03", .rx = "012 G5"}},
                   {.q = {.call = "DL5AA", .band = "2m", .time = "10:04", .rx = "012 G5X"}},
                   {.q = {.call = "DL6AA", .band = "2m", .time = "10:05", .rx = "012 KA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("G05")},
                             {.row = 1, .p1 = 1, .pm1 = none},
                             {.row = 2, .pm1 = none},
                             {.row = 3, .pm1 = none},
                             {.row = 4, .pm1 = none},
                             {.row = 5, .m1 = QStringLiteral("KA")}},
                    .multipliers = 2}},
        {.name = "CW and SSB on 80 m both count; a second CW QSO is a dupe",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "001 G05"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "002 G05"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02", .rx = "003 G05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 1, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "a DOK once per band: G05 on 80 m twice credits once, on 2 m again",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "001 G05"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "002 G05"}},
                   {.q = {.call = "DL2AA", .band = "2m", .time = "10:02", .rx = "003 G05"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("G05")}, {.row = 1, .m1 = none},
                             {.row = 2, .m1 = QStringLiteral("G05")}},
                    .multipliers = 2}},
        {.name = "40 m is refused: 0 points, no multiplier",
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "40m"}},
                   {.q = {.call = "DL1AA", .band = "40m", .rx = "001 G05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "after a bulk import only the earliest own-DOK station per band and mode scores",
         .settings = kKoelnOwnG12,
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "80m", .time = "10:05", .rx = "001 G12"},
                             {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "002 G12"},
                             {.call = "DL3AA", .band = "80m", .time = "10:09", .rx = "003 G12"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 1, .m1 = QStringLiteral("G12")}, {.row = 2, .p1 = 0}},
                    .qsoPoints = 1},
         .decision = "live-key-recount"},
        {.name = "deleting the scoring own-DOK QSO gives the point to the next",
         .settings = kKoelnOwnG12,
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "001 G12"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "002 G12"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("G12")}}, .qsoPoints = 1}},
        {.name = "an edit that turns a dupe into the first own-DOK QSO; a dupe never scores",
         .settings = kKoelnOwnG12,
         .steps = {{.q = {.call = "DL2AA", .band = "80m", .rx = "001 G05"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "002 G12"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02", .rx = "003 G12"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("10m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 1},
                             {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = false}},
                    .qsoPoints = 2},
         .decision = "consistent-rerating"},
        {.name = "a dupe sending the own DOK keeps 0 and does not take the point",
         .settings = kKoelnOwnG12,
         .steps = {{.q = {.call = "DL2AA", .band = "80m", .rx = "001 G05"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "002 G12"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02", .rx = "003 G12"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}, {.row = 2, .p1 = 1}}, .qsoPoints = 2},
         .decision = "consistent-rerating"},
    };
}

} // namespace

// The cases run on every road first; the labels are then compared so that the rules and the cases
// cannot drift apart.
TEST_F(KoelnAachenModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(dokFactory<Contest_Koeln_Aachen>(), koelnCases());
    QStringList declared;
    // A divergence declared without a case fails the comparison below, and so does a case whose
    // label is not declared.
    for (const KnownDivergence &d : Contest_Koeln_Aachen::rules({}).divergences)
        declared << d.label;
    // The comparison goes position by position, so the order in which the rules declare their
    // labels must not matter.
    declared.sort();
    EXPECT_EQ(declared, caseLabels(koelnCases()));
}

TEST_F(KoelnAachenModule, SplitBannersAndSuggestion)
{
    ModuleHarness h(dokFactory<Contest_Koeln_Aachen>(), kKoelnOwnG12);
    // The exchange has a blank at each end and two in the middle, to show that the ends are
    // trimmed in numAllRx while the inner blanks stay and only separate the two words.
    C_QsoClass q = h.record({.call = "DL1AA", .band = "80m", .rx = " 012  G05 "});
    h.module().makePossMultiInfos(q);
    EXPECT_EQ(q.numAllRx, QStringLiteral("012  G05"));
    EXPECT_EQ(q.num1Rx, QStringLiteral("012"));
    EXPECT_EQ(q.num2Rx, QStringLiteral("G05"));
    EXPECT_EQ(q.pm1, QStringLiteral("G05"));
    // This QSO makes G05 a worked DOK on 80 m for the banner rows, and it is also the log entry
    // from which DL1AA's suggestion is taken later.
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "012 G05"}));

    struct AfterRx {
        const char *band, *rx;
        // An empty text means that a reply is still given but has no news.
        QString text;
    };
    const QString none;
    const QString newMulti = QStringLiteral("*** New multiplier ***");
    // G05 is known on 80 m but new on 10 m, as DOKs count per band. NM and G5X are no DOKs and a
    // serial alone holds none, so they announce nothing, while KA has no digits and is still a new
    // one.
    const AfterRx rows[] = {{"80m", "013 G05", none}, {"10m", "013 G05", newMulti}, {"80m", "013 NM", none},
                            {"80m", "013 G5X", none}, {"80m", "013", none},         {"80m", "013 KA", newMulti}};
    for (const AfterRx &r : rows) {
        C_QsoClass t = h.record({.call = "DL3AA", .band = r.band, .rx = r.rx});
        // The split comes before the check because it fills num2Rx and pm1 from the received text.
        h.module().makePossMultiInfos(t);
        const BannerReply b = h.module().checkAfterNumRx(t);
        // The reply must be present in every row, even where its text is empty, and this also
        // guards the access through b below.
        ASSERT_TRUE(b) << r.rx;
        EXPECT_EQ(b->text, r.text) << r.rx << " on " << r.band;
    }
    // The DOK alone from the log; a station outside Germany gets nothing.
    h.module().setUseCheatDb(true);
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1AA"})), QStringLiteral("G05"));
    // DL1ABC was not logged in this test, so F05 cannot come from the log; it comes from the
    // database switched on above.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1ABC"})), QStringLiteral("F05"));
    // The answer here is an empty string, not a missing value.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "G3AA"})), QString(""));
    // The sent exchange is the serial with three digits, a blank and the own DOK from the
    // settings.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001 G12"));
    // Serial and DOK are typed into one field, so the blank between them has to be accepted.
    EXPECT_TRUE(h.module().capabilities().allowSpacesRx);
}

TEST_F(KoelnAachenModule, SentExchangeScoreLinesAndCabrillo)
{
    ModuleHarness h(dokFactory<Contest_Koeln_Aachen>());
    // Without ExchangeToSend the serial stands alone, with no trailing blank.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    EXPECT_EQ(h.module().getScroreLines(),
              QStringList({QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}));
    // The received exchange lacks a DOK on purpose, so that the Cabrillo line has to fill the gap
    // with "--".
    C_QsoClass q = h.record({.call = "DL2AA", .band = "80m", .rx = "012", .tx = "001 G12"});
    // The frequency is in kHz and appears as 3550 in the line.
    q.qrg = 3550;
    // Both splits run before the export: this one separates 001 and G12 of the sent exchange, the
    // next one does the same for the received side.
    h.module().makeNumTxInfos(q);
    h.module().makePossMultiInfos(q);
    const QString line = h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC"));
    //        5    10   15   20   25   30   35   40   45   50   55   60   65   70   75   80   85
    EXPECT_EQ(line.toStdString(),
              "QSO:  3550 CW 2024-03-05 1000 DL1ABC        599 001  G12    DL2AA         599 012  --\r\n");
    // The index counts from 0. The date has only single hyphens, so the first "--" is the
    // placeholder for the DOK, and the column is pinned apart from the full text.
    EXPECT_EQ(line.indexOf(QLatin1String("--")), 83);
    // The ADIF name is spelled with an underscore before HERBST, the Cabrillo name below with a
    // hyphen, so one cannot stand in for the other.
    EXPECT_EQ(h.module().adifNameForMode(QStringLiteral("SSB")), QStringLiteral("KOELN-AACHEN_HERBST"));
    EXPECT_EQ(h.module().cab_Contest(), QStringList{QStringLiteral("KOELN-AACHEN-HERBST")});
    EXPECT_FALSE(h.module().showAlertAfterStart());
}

TEST_F(KoelnAachenModule, TheProgramsRegistryBuildsIt)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // The lookup uses the displayed name with its umlaut, which has to match the registered
    // spelling.
    const ModuleRow *row = registry.rowForName(QStringLiteral("Köln-Aachen-Herbstcontest"));
    ASSERT_NE(row, nullptr);
    ModuleHarness h(dokFactory<Contest_Koeln_Aachen>());
    // The harness is declared before the module built from its context, so it is also destroyed
    // after it.
    const auto made = registry.create(*row, h.context());
    EXPECT_TRUE(made.built);
    // The name used to find the row must come back from the built module, which shows that the row
    // is tied to the right class.
    EXPECT_EQ(made.module->contestName(), QStringLiteral("Köln-Aachen-Herbstcontest"));
}
