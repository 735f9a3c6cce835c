// Hessen and Hamburg Contests: the DOK classes of each, the dupe keys and
// credit scopes on every road, the banners, the suggested exchange and the
// Cabrillo lines. Values are worked out by hand from the contests' rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_DARC_Hamburg.h"
#include "contest/modules/national25/Contest_DARC_Hessen.h"
#include "contest/modules/national25/DokFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Serves both contests and holds no state; the tests pick the contest through the factory they
// give the harness.
class HessenHamburgModules : public ::testing::Test {
protected:
    // Runs before each test body, ahead of the first harness and the first date.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// In these cases m1 is the credit for a Hessen DOK and m2 the one for a special DOK, both once per
// band. The dupe key is call, band and mode. Expected rows are numbered as the log stands after
// the last step, so a delete moves the later rows up by one.
std::vector<ModuleCase> hessenCases()
{
    // Spelled out where a row must have no credit or no candidate; a field that is left away keeps
    // its default instead.
    const QString none;
    // The length and form of the text choose the class: F05 and Z21 are Hessen DOKs, a letter with
    // two digits such as A01 or f05 is another district, and F5, F051, XY or 7 is special. In the
    // delete case DL3AA (10:05) becomes row 0 and DL2AA (10:02) row 1; the credit goes to row 1,
    // because time decides and not the order of logging. The bulk case shows the same: of the two
    // XY on 80 m the one at 10:01 holds the credit though it stands second, and the one on 40 m
    // adds the second multiplier.
    return {
        {.name = "20 m is refused while typing, scores nothing and has no candidate",
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "20m"}},
                   {.q = {.call = "DL1AA", .band = "20m", .rx = "F05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "an F-DOK once per band: again on 40 m, not again on 80 m",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "F05"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:01", .rx = "F05"}},
                   {.q = {.call = "DL3AA", .band = "80m", .time = "10:02", .rx = "F05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("F05")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("F05")},
                             {.row = 2, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("F05")}},
                    .qsoPoints = 3,
                    .multipliers = 2}},
        {.name = "Z21 is a Hessen DOK; Z22 and A01 are other districts with their point",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "Z21"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "Z22"}},
                   {.q = {.call = "DL3AA", .band = "80m", .time = "10:02", .rx = "A01"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("Z21"), .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 2, .p1 = 1, .m1 = none, .m2 = none, .pm1 = none}},
                    .multipliers = 1}},
        {.name = "f05 is another district; F5 and F051 are special DOKs",
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "f05"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:01", .rx = "F5"}},
                   {.q = {.call = "DL3AA", .band = "40m", .time = "10:02", .rx = "F051"}}},
         .expect = {.rows = {{.row = 0, .m1 = none, .m2 = none},
                             {.row = 1, .m1 = none, .m2 = QStringLiteral("F5")},
                             {.row = 2, .m1 = none, .m2 = QStringLiteral("F051")}},
                    .multipliers = 2}},
        {.name = "NM scores its point without a multiplier; one character is a special DOK",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "NM"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "7"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .m2 = none}, {.row = 1, .p1 = 1, .m2 = QStringLiteral("7")}}}},
        {.name = "a station outside Germany sending a serial gives no special DOK",
         .steps = {{.q = {.call = "K1ABC", .band = "80m", .rx = "123"}},
                   {.q = {.call = "G3AA", .band = "80m", .time = "10:01", .rx = "F05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m2 = none}, {.row = 1, .p1 = 1, .m1 = QStringLiteral("F05")}},
                    .multipliers = 1},
         .decision = "S-DOK"},
        {.name = "the same station in the other mode counts; in the same mode it is a dupe",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "F05"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "F05"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:02", .rx = "F05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false},
                             {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2}},
        {.name = "deleting the first of two same-mode QSOs makes the second count",
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "F12"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:01", .rx = "F12"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = QStringLiteral("F12")}}, .qsoPoints = 1}},
        {.name = "deleting the holder of F12 on 40 m moves the credit to the earliest other",
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "F12"}},
                   {.q = {.call = "DL3AA", .band = "40m", .time = "10:05", .rx = "F12"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:02", .rx = "F12"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = QStringLiteral("F12")}}, .multipliers = 1}},
        {.name = "a bulk import recounts: the earliest QSO of a DOK on each band holds it",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "80m", .time = "10:05", .rx = "XY"},
                             {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "XY"},
                             {.call = "DL3AA", .band = "40m", .time = "10:09", .rx = "XY"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .m2 = none}, {.row = 1, .m2 = QStringLiteral("XY")}, {.row = 2, .m2 = QStringLiteral("XY")}},
                    .multipliers = 2}},
    };
}

// Here m1 is the credit for the entity and m2 the one for a DOK, Hamburg or special, and both
// count once in the contest whatever the band. The dupe key is call and band without the mode.
// Both scopes differ from those of the Hessen cases, so an expectation can't be carried over from
// there unchecked.
std::vector<ModuleCase> hamburgCases()
{
    // Used for a missing credit and also for a missing banner: the second typed G station gets an
    // empty text.
    const QString none;
    // E05 on 80 m and again on 40 m gives one credit, but the same call on both bands is no dupe:
    // the key has the band, the credit doesn't. The recount case holds both rules at once, as its
    // 40 m QSO has its point and no m2. In the edit case 3600 seconds move G3AA from 10:00 to
    // 11:00, behind G4BB at 10:05, so G passes to row 1 and the total stays 1. The rows keep their
    // numbers although their times are now in reverse.
    return {
        {.name = "an entity once in the contest: credited on 80 m, not again on 40 m",
         .steps = {{.road = Road::Type, .q = {.call = "G3AA", .band = "80m"}},
                   {.q = {.call = "G3AA", .band = "80m", .rx = "NM"}},
                   {.road = Road::Type, .q = {.call = "G4BB", .band = "40m", .time = "10:01"}},
                   {.q = {.call = "G4BB", .band = "40m", .time = "10:01", .rx = "NM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("G"), .m2 = none},
                             {.row = 1, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("G")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New country G ***")}, {.step = 2, .text = none}},
                    .multipliers = 1}},
        {.name = "E05 once in the contest; DVE and Z27 are Hamburg DOKs; A01 is none",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "E05"}},
                   {.q = {.call = "DL2AA", .band = "40m", .time = "10:01", .rx = "E05"}},
                   {.q = {.call = "DL3AA", .band = "40m", .time = "10:02", .rx = "DVE"}},
                   {.q = {.call = "DL4AA", .band = "40m", .time = "10:03", .rx = "Z27"}},
                   {.q = {.call = "DL5AA", .band = "40m", .time = "10:04", .rx = "A01"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("E05")},
                             {.row = 1, .m2 = none},
                             {.row = 2, .m2 = QStringLiteral("DVE")},
                             {.row = 3, .m2 = QStringLiteral("Z27")},
                             {.row = 4, .p1 = 1, .m2 = none}},
                    .multipliers = 4}},  // DL once, three DOKs
        {.name = "EAB, A1B and a four-character text are special DOKs",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "EAB"}},
                   {.q = {.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "A1B"}},
                   {.q = {.call = "DL3AA", .band = "80m", .time = "10:02", .rx = "ABCD"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("EAB")},
                             {.row = 1, .m2 = QStringLiteral("A1B")},
                             {.row = 2, .m2 = QStringLiteral("ABCD")}}}},
        {.name = "the same call on one band in another mode is a dupe; on the other band it counts",
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "E05"}},
                   {.q = {.call = "DL1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "E05"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:02", .rx = "E05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .dupe = false}},
                    .qsoPoints = 2}},
        {.name = "20 m: refused, 0 points, no candidates",
         .steps = {{.road = Road::Type, .q = {.call = "G3AA", .band = "20m"}}, {.q = {.call = "G3AA", .band = "20m", .rx = "NM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "a recount keeps the 80 m QSO and the first 40 m QSO; the second 40 m is a dupe",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "DL1AA", .band = "80m", .time = "10:00", .rx = "E05"},
                             {.call = "DL1AA", .band = "40m", .time = "10:05", .rx = "E05"},
                             {.call = "DL1AA", .band = "40m", .time = "10:09", .mode = "SSB", .rx = "E05"}}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m2 = QStringLiteral("E05")},
                             {.row = 1, .p1 = 1, .dupe = false, .m2 = none},
                             {.row = 2, .p1 = 0, .dupe = true}}}},
        {.name = "an edit that moves the entity's holder later passes the credit on",
         .steps = {{.q = {.call = "G3AA", .band = "80m", .time = "10:00", .rx = "NM"}},
                   {.q = {.call = "G4BB", .band = "40m", .time = "10:05", .rx = "NM"}},
                   {.road = Road::Edit,
                    .row = 0,
                    .change = [](C_QsoClass &q) { q.dateTime = q.dateTime.addSecs(3600); }}},
         .expect = {.rows = {{.row = 0, .m1 = none}, {.row = 1, .m1 = QStringLiteral("G")}}, .multipliers = 1}},
    };
}

// The factory alone decides which contest's rules the cases are held against, so cases and factory
// have to be passed as a matching pair.
void runDokCases(const ModuleFactory &factory, const std::vector<ModuleCase> &cases)
{
    runOnEveryRoad(factory, cases);
}

} // namespace

// Runs the Hessen cases, then holds the divergences that the module declares against the labels
// found in the cases.
TEST_F(HessenHamburgModules, HessenCasesHoldOnEveryRoad)
{
    runDokCases(dokFactory<Contest_DARC_Hessen>(), hessenCases());
    // The labels are gathered in the order in which the rules list them.
    QStringList declared;
    // The divergences belong to the contest's rules, so they can be read without building a module
    // or a log.
    for (const KnownDivergence &d : Contest_DARC_Hessen::rules({}).divergences)
        declared << d.label;
    // This compares lists, not sets: order and repetitions count. A divergence declared without a
    // case, or a case labelled without a declaration, fails here, so both have to be changed
    // together.
    EXPECT_EQ(declared, caseLabels(hessenCases()));
}

TEST_F(HessenHamburgModules, HamburgCasesHoldOnEveryRoad) { runDokCases(dokFactory<Contest_DARC_Hamburg>(), hamburgCases()); }

// Checks the segments by frequency and mode alone; no QSO is saved, so nothing in the log can
// influence the answers.
TEST_F(HessenHamburgModules, HamburgFlagsFrequenciesOutsideTheSegmentsOfTheMode)
{
    struct Row {
        // The limits are tested in steps of 0.1 kHz, which is why this isn't a whole number.
        double kHz;
        const char *mode;
        // True means that the frequency is to be flagged, so a permitted one is false.
        bool outside;
    };
    // Most limits appear as a pair, the limit itself and the value 0.1 kHz beyond it: 3560.0 is
    // inside for CW and 3560.1 is not. The mode matters as much as the number, as 3535 is good for
    // CW and flagged for SSB, and 3700 the other way round. 7115 lies in the gap between the two
    // SSB segments of 40 m. The last rows show where the check stays silent: modes without
    // segments and bands outside the contest, the latter being refused by the band rule instead.
    const Row rows[] = {
        // CW: 3510-3560 and 7025-7200, the limits inside.
        {3509.9, "CW", true}, {3510.0, "CW", false}, {3535.0, "CW", false}, {3560.0, "CW", false},
        {3560.1, "CW", true}, {3700.0, "CW", true},  {7024.9, "CW", true},  {7025.0, "CW", false},
        {7100.0, "CW", false}, {7200.0, "CW", false}, {7200.1, "CW", true},
        // SSB: 3600-3650, 3700 up, 7060-7100, 7130-7200.
        {3599.9, "SSB", true}, {3600.0, "SSB", false}, {3650.0, "SSB", false}, {3650.1, "SSB", true},
        {3699.9, "SSB", true}, {3700.0, "SSB", false}, {3790.0, "SSB", false}, {3535.0, "SSB", true},
        {7059.9, "SSB", true}, {7060.0, "SSB", false}, {7100.0, "SSB", false}, {7115.0, "SSB", true},
        {7130.0, "SSB", false}, {7200.0, "SSB", false}, {7200.1, "SSB", true},
        // Other modes and other bands are never flagged here.
        {3580.0, "RTTY", false}, {7000.0, "FM", false}, {14020.0, "CW", false}, {14250.0, "SSB", false},
    };
    ModuleHarness h(dokFactory<Contest_DARC_Hamburg>());
    for (const Row &r : rows)
        EXPECT_EQ(h.module().frequencyOutOfContest(r.kHz, QString::fromLatin1(r.mode)), r.outside)
            << r.kHz << " " << r.mode;
}

// Both contests are asked what they announce after the received exchange; for Hessen the check of
// the callsign follows. The two blocks have their own harness, so the Hessen log doesn't affect
// Hamburg.
TEST_F(HessenHamburgModules, BannersAfterTheExchangeAndTheCall)
{
    struct AfterRx {
        const char *call, *band, *rx;
        // The expected text; empty when there is nothing to announce.
        QString text;
    };
    const QString none;
    const QString newMulti = QStringLiteral("*** New multiplier ***");
    {
        ModuleHarness h(dokFactory<Contest_DARC_Hessen>());
        // The log is kept small so that each row below can be worked out: F05 and XY are taken on
        // 80 m, and 40 m is still empty.
        h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "F05"}));
        h.save(h.record({.call = "DL2AA", .band = "80m", .time = "10:01", .rx = "XY"}));
        // F05 and XY are old on 80 m and new on 40 m, because the credit is per band. Z21 is new
        // on 80 m. A01 is another district and NM no DOK, so neither is announced. The single
        // character 7 stays silent as well, although the case table credits it in m2 once it is
        // saved.
        const AfterRx rows[] = {{"DL3AA", "80m", "F05", none},     {"DL3AA", "40m", "F05", newMulti},
                                {"DL3AA", "80m", "Z21", newMulti}, {"DL3AA", "80m", "A01", none},
                                {"DL3AA", "80m", "NM", none},      {"DL3AA", "80m", "7", none},
                                {"DL3AA", "80m", "XY", none},      {"DL3AA", "40m", "XY", newMulti}};
        for (const AfterRx &r : rows) {
            C_QsoClass q = h.record({.call = r.call, .band = r.band, .rx = r.rx});
            // makePossMultiInfos isn't called first, so the check has to manage with the record as
            // typed.
            const BannerReply b = h.module().checkAfterNumRx(q);
            // "Nothing new" is a reply with an empty text. A missing reply is something else and
            // ends the test, since b is dereferenced next.
            ASSERT_TRUE(b) << r.rx;
            EXPECT_EQ(b->text, r.text) << r.rx << " on " << r.band;
        }
        C_QsoClass call = h.record({.call = "", .band = "80m"});
        // For an empty call there is no banner at all, unlike the empty text after an exchange.
        EXPECT_FALSE(h.module().checkForCallsign(call));
        call = h.record({.call = "DL1AA", .band = "80m"});
        // The record has the band and the default mode of the QSO saved first, so the call is a
        // dupe.
        EXPECT_EQ(h.module().checkForCallsign(call), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
        call = h.record({.call = "DL1AA", .band = "80m", .mode = "SSB"});
        // Changing only the mode makes the station needed again, which shows that the mode belongs
        // to the key here too and not just when points are counted.
        EXPECT_EQ(h.module().checkForCallsign(call), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
        // The alert tells the operator that one log file can hold one class only.
        EXPECT_EQ(h.module().showAlertAfterStart(),
                  Alert({QStringLiteral("Achtung"), QStringLiteral("Es kann pro Logbuch-Datei nur in einer Klasse geloggt werden!")}));
    }
    {
        // Hamburg's check after the exchange reads other classes than its
        // candidates: "1AB" is a special DOK, yet "123" is not announced.
        const QString newDok = QStringLiteral("*** New DOK ***");
        ModuleHarness h(dokFactory<Contest_DARC_Hamburg>());
        // E05 is taken for the whole contest by this one QSO.
        h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "E05"}));
        // The rows are on 40 m while E05 was worked on 80 m, so its silence shows the contest-wide
        // scope. In Hessen the same change of band makes F05 new again. EXY, HMB, 1AB and ABCD are
        // announced; A01, NM and 123 are not.
        const AfterRx rows[] = {{"DL3AA", "40m", "E05", none},   {"DL3AA", "40m", "EXY", newDok},
                                {"DL3AA", "40m", "HMB", newDok}, {"DL3AA", "40m", "A01", none},
                                {"DL3AA", "40m", "123", none},   {"DL3AA", "40m", "1AB", newDok},
                                {"DL3AA", "40m", "NM", none},    {"DL3AA", "40m", "ABCD", newDok}};
        for (const AfterRx &r : rows) {
            C_QsoClass q = h.record({.call = r.call, .band = r.band, .rx = r.rx});
            const BannerReply b = h.module().checkAfterNumRx(q);
            ASSERT_TRUE(b) << r.rx;
            EXPECT_EQ(b->text, r.text) << r.rx;
        }
        // This saves the very text that got no banner in the table above.
        h.save(h.record({.call = "DL9ZZ", .band = "40m", .time = "10:01", .rx = "123"}));
        // Credit and banner are decided apart from each other: 123 is credited in m2. Whoever
        // changes one of the two can't rely on the other to follow.
        EXPECT_EQ(h.rows().last().m2, QStringLiteral("123"));
        // The start alert belongs to Hessen; Hamburg returns none.
        EXPECT_FALSE(h.module().showAlertAfterStart());
        // Without an ExchangeToSend setting NM is sent, and no serial goes with it.
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("NM"));
    }
}

// The two contests look in different places. Hessen finds an exchange in the log and in the call
// history, Hamburg only in the call history, so one and the same situation can give a suggestion
// in one and none in the other.
TEST_F(HessenHamburgModules, SuggestedExchange)
{
    struct Suggest {
        const char *call;
        // The switch for the call history, given in each row, so that no row depends on the one
        // before it.
        bool cheat;
        QString suggested;
    };
    {
        ModuleHarness h(dokFactory<Contest_DARC_Hessen>());
        h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "F05"}));
        // The serial is logged so that the first row below can show that it isn't repeated as a
        // suggestion.
        h.save(h.record({.call = "K1ABC", .band = "80m", .time = "10:01", .rx = "001"}));
        // K1ABC sent 001 in the log, yet NM is suggested. DL1AA gets F05 from its logged QSO.
        // DL1ABC was never logged, so its F05 must come from the call history; with the switch off
        // the suggestion is gone.
        const Suggest rows[] = {{"K1ABC", true, QStringLiteral("NM")},  {"DL1AA", true, QStringLiteral("F05")},
                                {"DL1ABC", true, QStringLiteral("F05")}, {"DL1ABC", false, QString("")},
                                {"DL2XYZ", true, QString("")},          {"DL9NO", true, QString("")}};
        for (const Suggest &s : rows) {
            h.module().setUseCheatDb(s.cheat);
            EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = s.call})), s.suggested) << s.call;
        }
    }
    {
        // Hamburg asks only the call-history file, and only for German stations.
        ModuleHarness h(dokFactory<Contest_DARC_Hamburg>());
        // DL1AA is logged with E05 so that the first two rows can show the log being left out.
        h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "E05"}));
        // DL1AA gets nothing with the switch on or off, although its exchange stands in the log.
        // DL1ABC gets its F05 from the history, and G3AA gets nothing as it isn't German.
        const Suggest rows[] = {{"DL1AA", false, QString("")}, {"DL1AA", true, QString("")},
                                {"DL1ABC", true, QStringLiteral("F05")}, {"G3AA", true, QString("")}};
        for (const Suggest &s : rows) {
            h.module().setUseCheatDb(s.cheat);
            EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = s.call})), s.suggested) << s.call;
        }
    }
}

// Points the module at a file that doesn't exist. The lookup has to come back empty and must leave
// the disk as it was.
TEST_F(HessenHamburgModules, AMissingCallHistoryFileSuggestsNothingAndIsNotCreated)
{
    // The folder is new and empty, and its destructor removes it, so the file can't be left over
    // from an earlier run.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cheat.db"));
    // The path is captured by value, so the factory stays valid however long the harness keeps it.
    const ModuleFactory factory = [path](const ModuleContext &ctx) {
        // The context arrives as const, so it is copied and only the call history is exchanged;
        // the rest stays as the harness set it up.
        ModuleContext c = ctx;
        c.cheat = std::make_shared<engine::CallHistoryFile>(path);
        return std::make_shared<Contest_DARC_Hessen>(c);
    };
    ModuleHarness h(factory);
    // With the switch off the empty answer would prove nothing, because the history wouldn't be
    // used at all.
    h.module().setUseCheatDb(true);
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1ABC"})), QString(""));
    // This has to come after the lookup: a file created by opening the path would be found now.
    EXPECT_FALSE(QFile::exists(path));
}

// Compares complete lines, with reports and exchanges that are too long where a column is meant to
// cut them.
TEST_F(HessenHamburgModules, CabrilloLines)
{
    {
        ModuleHarness h(dokFactory<Contest_DARC_Hessen>());
        C_QsoClass q = h.record({.call = "DL2AA", .band = "80m", .rx = "F12", .tx = "F05"});
        q.qrg = 3550;
        // The sent report has a fourth digit, which the line drops. The Hamburg block does the
        // same with the received one.
        q.rstTx = QStringLiteral("5991");
        // The sent and received texts are split into their fields first; the line is made from a
        // record prepared in this way.
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        const QString line = h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC"));
        //                   5    10   15   20   25   30   35   40   45   50   55   60   65   70   75   80
        EXPECT_EQ(line.toStdString(),
                  "QSO:  3550 CW 2024-03-05 1000 DL1ABC        599 F05         DL2AA         599 F12\r\n");
        // Counted from 0. The sent exchange F05 is filled up to its full width, so that the other
        // station's call starts at 60 whatever the exchange's length.
        EXPECT_EQ(line.indexOf(QLatin1String("DL2AA")), 60);
        EXPECT_EQ(h.module().cab_Contest(), QStringList{QStringLiteral("HESSEN")});
        EXPECT_EQ(h.module().cab_Category_Band(), QStringList({"ALL", "80M", "40M"}));
        EXPECT_EQ(h.module().adifNameForMode(QStringLiteral("SSB")), QStringLiteral("Hessen Contest"));
    }
    {
        ModuleHarness h(dokFactory<Contest_DARC_Hamburg>());
        // Both texts have eight characters, but only the sent one is cut, to ABCDEF, because a
        // further column follows at a fixed place. The received one stands whole, and the line's
        // end simply moves. The dash fills the second exchange column, which this contest doesn't
        // use.
        C_QsoClass q = h.record({.call = "DL2AA", .band = "40m", .rx = "ABCDEFGH", .tx = "ABCDEFGH"});
        q.qrg = 7030;
        q.rstRx = QStringLiteral("5991");
        h.module().makeNumTxInfos(q);
        h.module().makePossMultiInfos(q);
        const QString line = h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC"));
        EXPECT_EQ(line.toStdString(),
                  "QSO:  7030 CW 2024-03-05 1000 DL1ABC        599 ABCDEF -    DL2AA         599 ABCDEFGH -\r\n");
        EXPECT_EQ(h.module().cab_Location_Hint(), QStringLiteral("DOK or NM"));
        EXPECT_EQ(h.module().adifNameForMode(QStringLiteral("CW")), QStringLiteral("DARC-HAMBURG"));
        EXPECT_EQ(h.module().logTableAutoSaveName(), QStringLiteral("LogTable_DARC_HH_Autosave"));
    }
}

// Works out the table of a five-QSO log with a dupe, a DOK on two bands and a QSO on a refused
// band.
TEST_F(HessenHamburgModules, StatisticsRows)
{
    QList<QVariant> posted;
    // The statistics may be worked out away from the test's thread, so the list is changed under a
    // lock.
    std::mutex lock;
    // The callback refers to posted and lock. Both are declared before the harness and so are
    // destroyed after it; the order must stay, or a late call would reach dead objects.
    ModuleHarness h(dokFactory<Contest_DARC_Hessen>(), {}, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    // The statistics calls are made through this type, so the test fails here if the module isn't
    // built on it.
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "F05"}));
    // The same call, band and mode as before: a dupe, which is still counted as logged.
    h.save(h.record({.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "F05"}));
    h.save(h.record({.call = "DL2AA", .band = "40m", .time = "10:02", .rx = "F05"}));
    h.save(h.record({.call = "DL3AA", .band = "40m", .time = "10:03", .rx = "XY"}));
    // 20 m is no contest band. F06 would be a new DOK elsewhere, so it would raise the sums if it
    // were let in.
    h.save(h.record({.call = "DL4AA", .band = "20m", .time = "10:04", .rx = "F06"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table may be read only after this wait; before it the calculation could still be
    // running.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    // at() below needs these rows to exist. The bands come first, then the whole-log row at 3 and
    // the sum at 4.
    ASSERT_EQ(t->size(), 5);
    // After the name come Hessen DOKs, special DOKs, counting QSOs, dupes and logged QSOs. 80 m
    // has F05 once, nothing special, and 2 logged QSOs of which 1 is a dupe, which leaves 1.
    EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("80m:"), qint64(1), qint64(0), qint64(1), qint64(1), qint64(2)}));
    // F05 counts again here because the band is new, and XY is the special DOK: 2 logged QSOs,
    // none a dupe.
    EXPECT_EQ(t->at(1), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(1), qint64(2), qint64(0), qint64(2)}));
    // A DOK worked on both bands counts once in the whole-log row.
    EXPECT_EQ(t->at(3), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));
    // The sum adds the bands, so F05 counts twice: 1 + 1 = 2 where the whole-log row has 1. The
    // last figure is 2 + 2 = 4 although five QSOs were saved, as the one on 20 m is left out.
    EXPECT_EQ(t->at(4), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(1), qint64(3), qint64(1), qint64(4)}));
}

// Builds both modules the way the program does, by name through the registry and not through the
// test's own factory.
TEST_F(HessenHamburgModules, TheProgramsRegistryBuildsBoth)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"Hessen Contest", "Hamburg Contest"}) {
        const ModuleRow *row = registry.rowForName(QString::fromUtf8(name));
        ASSERT_NE(row, nullptr) << name;
        // This harness is needed only for its context, so a Hessen one serves for Hamburg too. It
        // is declared before the module made from it and therefore outlives it.
        ModuleHarness h(dokFactory<Contest_DARC_Hessen>());
        const auto made = registry.create(*row, h.context());
        // built is checked first because the module pointer is used in the next line.
        ASSERT_TRUE(made.built) << name;
        // The registered name and the name the module gives itself must be the same, or a lookup
        // by contestName() would miss its row.
        EXPECT_EQ(made.module->contestName(), QString::fromUtf8(name));
    }
}
