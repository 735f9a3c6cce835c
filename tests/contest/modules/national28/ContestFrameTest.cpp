// What the frame of this group gives every module, checked on two of them
// (the RSGB Low Power Contest without multipliers and the SP DX Contest's
// Polish side with them): the empty log, a repeat on one band and its
// delete, a band edit that moves a credit, the recounts, the band texts of
// the Cabrillo line and the blank kept between overflowing fields.
#include <gtest/gtest.h>

#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/national28/Contest_RSGB_Low_Pwr.h"
#include "contest/modules/national28/Contest_SPDX_SP.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class ContestFrameModules : public National28Test {};

// One module under test with the values in which it differs from the other. The tests loop over
// these rows, so a further module needs only a new row as long as it keeps to the same frame.
struct FrameModule {
    const char *name;
    ModuleFactory factory;
    std::vector<std::pair<QString, QString>> settings;
    const char *firstSent;          // the empty log's sent exchange
    qint64 emptyMultipliers;        // M of the empty log (1 without multipliers)
    // Two lines in either case; the second is empty for a module without multipliers, which has no
    // product to show.
    QStringList emptyScoreLines;
    qint64 points;                  // of a German station on 20 m
    // Decides whether the cases expect "DL" or no credit in m1, and what the module must report
    // for its first multiplier.
    bool hasMultipliers;
};

std::vector<FrameModule> frameModules()
{
    // The first module sends a serial before its exchange, hence "001 5W", and the second the bare
    // "MA". A multiplier count of 1 keeps the score equal to the points where there are no
    // multipliers; with them an empty log has 0.
    return {
        {"RSGB Low Power", national28Factory<Contest_RSGB_Low_Pwr>(),
         {{QStringLiteral("ExchangeToSend"), QStringLiteral("5W")}}, "001 5W", 1,
         {QStringLiteral("0 total points"), QString()}, 5, false},
        {"SP DX Polish side", national28Factory<Contest_SPDX_SP>(),
         {{QStringLiteral("MyDxccAdif"), QStringLiteral("269")}, {QStringLiteral("ExchangeToSend"), QStringLiteral("MA")}},
         "MA", 0, {QStringLiteral("0 QSO points x 0 multipliers"), QStringLiteral("= 0 total points")}, 1, true},
    };
}

} // namespace

TEST_F(ContestFrameModules, EmptyLog)
{
    for (const FrameModule &f : frameModules()) {
        ModuleHarness h(f.factory, f.settings);
        auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
        ASSERT_NE(m, nullptr) << f.name;
        EXPECT_EQ(m->nextNumberToSendFor(h.record({})), QString::fromLatin1(f.firstSent)) << f.name;
        C_QsoClass q = h.record({.call = "DL1AA", .band = "20m"});
        // With nothing stored the call cannot be a dupe, and both modules must say so with the
        // same banner.
        EXPECT_EQ(m->checkForCallsign(q), Banner({QStringLiteral("*** Needed station ***"), Colour::Green})) << f.name;
        EXPECT_EQ(m->getMultipliers(), f.emptyMultipliers) << f.name;
        EXPECT_EQ(m->getScroreLines(), f.emptyScoreLines) << f.name;
        EXPECT_EQ(m->cab_Certificate(), QStringList{QStringLiteral("Not applicable")}) << f.name;
        EXPECT_EQ(m->cabrilloVersion(), QStringLiteral("3.0")) << f.name;
        EXPECT_TRUE(m->capabilities().canExportCabrillo) << f.name;
        EXPECT_TRUE(m->capabilities().numTxRequired) << f.name;
        EXPECT_FALSE(m->capabilities().canExportEdi || m->capabilities().useGridMap) << f.name;
        EXPECT_EQ(m->capabilities().supportsMulti[0], f.hasMultipliers) << f.name;
        // An empty list must still produce a complete table and not a missing one, which the
        // assertion after the wait checks.
        m->updateQsoStatsForAllQsos({}, 0);
        m->waitForStatistics();
        const auto table = m->arrayStatistic();
        ASSERT_TRUE(table) << f.name;
        // The first cell of a row is its label and is skipped. The others may be blank or zero.
        for (const QVariantList &row : *table)
            for (qsizetype i = 1; i < row.size(); ++i)
                EXPECT_TRUE(row[i].toString().isEmpty() || row[i].toLongLong() == 0) << f.name;
    }
}

TEST_F(ContestFrameModules, RepeatsDeletesEditsAndRecounts)
{
    for (const FrameModule &f : frameModules()) {
        const QString none;
        // Built inside the loop because points and credits come from the module's row. In the band
        // edit, DL2BB takes over "DL" on 20 m, while on 40 m the credit goes from the third QSO to
        // the edited one, which is older. In the bulk import DL1AA stands first in the list but
        // was worked at 10:05, so DL2BB from 10:01 holds the credit on 20 m.
        const std::vector<ModuleCase> cases{
            {.name = "a call twice on one band: the second is a dupe; deleting the first restores it",
             .settings = f.settings,
             .steps = {{.q = {.call = "DL1AA", .band = "20m", .rx = "001 100"}},
                       {.q = {.call = "DL1AA", .band = "20m", .time = "10:01", .rx = "002 100"}},
                       {.road = Road::Delete, .row = 0}},
             .expect = {.rows = {{.row = 0, .p1 = f.points, .dupe = false}}, .qsoPoints = f.points}},
            {.name = "an edit to another band re-rates both bands and moves the credit",
             .settings = f.settings,
             .steps = {{.q = {.call = "DL1AA", .band = "20m", .rx = "001 100"}},
                       {.q = {.call = "DL2BB", .band = "20m", .time = "10:01", .rx = "002 100"}},
                       {.q = {.call = "DL2BB", .band = "40m", .time = "10:02", .rx = "003 100"}},
                       {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }}},
             .expect = {.rows = {{.row = 0, .p1 = f.points, .dupe = false, .m1 = f.hasMultipliers ? QStringLiteral("DL") : none},
                                 {.row = 1, .p1 = f.points, .m1 = f.hasMultipliers ? QStringLiteral("DL") : none},
                                 {.row = 2, .p1 = f.points, .m1 = none}}}},
            {.name = "a log without repeats is unchanged by the recounts; the oldest holds each credit",
             .settings = f.settings,
             .steps = {{.road = Road::BulkImport,
                        .bulk = {{.call = "DL1AA", .band = "20m", .time = "10:05", .rx = "001 100"},
                                 {.call = "DL2BB", .band = "20m", .time = "10:01", .rx = "002 100"},
                                 {.call = "DL3CC", .band = "40m", .time = "10:02", .rx = "003 100"}}},
                       {.road = Road::Recount}},
             .expect = {.rows = {{.row = 0, .p1 = f.points, .dupe = false, .m1 = none},
                                 {.row = 1, .p1 = f.points, .m1 = f.hasMultipliers ? QStringLiteral("DL") : none},
                                 {.row = 2, .p1 = f.points, .m1 = f.hasMultipliers ? QStringLiteral("DL") : none}}}},
        };
        runOnEveryRoad(f.factory, cases);
    }
}

TEST_F(ContestFrameModules, CabrilloBandTextsAndOverflow)
{
    for (const FrameModule &f : frameModules()) {
        ModuleHarness h(f.factory, f.settings);
        Contests &m = h.module();
        struct Freq {
            const char *band;
            double qrg;
            const char *written;
        };
        // The frequency is in kHz and fills five places, right-aligned. Zero falls back to the
        // band's own figure, 14000. On short wave the value is rounded, 1799.9 to 1800 and 7025.5
        // to 7026, while from 6 m upwards whole MHz are written, 144050 as 144.
        const Freq freqs[] = {{"20m", 0, "QSO: 14000 CW "},   {"160m", 1799.9, "QSO:  1800 CW "},
                              {"6m", 50150, "QSO:    50 CW "},  {"2m", 144050, "QSO:   144 CW "},
                              {"70cm", 432100, "QSO:   432 CW "}, {"40m", 7025.5, "QSO:  7026 CW "}};
        for (const Freq &q : freqs) {
            C_QsoClass r = h.record({.call = "DL1AA", .band = q.band, .rx = "001 5", .tx = "001 5W"});
            r.qrg = q.qrg;
            // The sent and received parts are worked out before the line is built, as for a QSO
            // entered by hand.
            m.makeNumTxInfos(r);
            m.makePossMultiInfos(r);
            EXPECT_TRUE(m.makeCabrilloFromQsos({r}, QStringLiteral("G4ABC")).startsWith(QString::fromLatin1(q.written)))
                << f.name << " " << q.band;
        }
        // An own call that runs past the report's column keeps one blank before it.
        C_QsoClass r = h.record({.call = "DL1AA", .band = "20m", .rx = "001 5", .tx = "001 5W"});
        m.makeNumTxInfos(r);
        m.makePossMultiInfos(r);
        // The call has 17 characters and overflows its field. Without the blank it would run into
        // the report, and a reader that splits the line at blanks would see one field too few.
        const QString line = m.makeCabrilloFromQsos({r}, QStringLiteral("GB0VERYLONGCALL/P"));
        EXPECT_TRUE(line.contains(QStringLiteral("GB0VERYLONGCALL/P 599 "))) << f.name << " " << line.toStdString();
    }
}

TEST(ContestFramePreset, WidthsWindowAndConstants)
{
    // The bare preset is incomplete by intent of its checks: missingParts() names what a module
    // must still supply, such as its dupe key and gate order.
    ContestRules r = presets::frame28();
    EXPECT_TRUE(r.missingParts().contains(QStringLiteral("gateOrder")));
    EXPECT_TRUE(r.missingParts().contains(QStringLiteral("dupeKey")));
    EXPECT_TRUE(r.missingParts().contains(QStringLiteral("stats")));
    EXPECT_TRUE(r.missingParts().contains(QStringLiteral("cabrillo")));
    EXPECT_EQ(r.score.multipliers, engine::MultForm::One);
    // Adding a multiplier rule also switches the score from the constant 1 to the credited count,
    // so a module does not have to set both.
    presets::frame28Mult(r, 0, MultRule{.cand = engine::Cand::entity(), .scope = engine::Scope::perBand()});
    EXPECT_EQ(r.score.multipliers, engine::MultForm::Credited);
    struct Widths {
        QStringList titles;
        std::vector<double> widths;
    };
    // The label column, the equal middle columns and the last one share nearly the same total
    // width: 60 + 4 x 50 + 48 = 308, then 307 and 308.
    const Widths widths[] = {{{"Band", "A", "B", "C", "D", "Total"}, {60, 50, 50, 50, 50, 48}},
                             {{"Band", "A", "B", "C", "Total"}, {70, 60, 60, 60, 57}},
                             {{"Band", "A", "B", "Total"}, {80, 75, 75, 78}}};
    for (const Widths &w : widths) {
        // One cell per title except the first, which is the row's label. The same rules object is
        // used in each pass, so the call has to replace the earlier columns and not add to them.
        presets::frame28Statistics(r, w.titles, presets::bandRows({"20m"}),
                                   std::vector<engine::StatCell>(size_t(w.titles.size() - 1), engine::StatCell::count()));
        ASSERT_EQ(r.statistics.layout.columns.size(), w.widths.size());
        for (size_t i = 0; i < w.widths.size(); ++i)
            EXPECT_EQ(r.statistics.layout.columns[i].width, w.widths[i]) << w.titles.size() << " columns";
    }
    presets::frame28Table(r, 0, QStringLiteral("DXCC"), engine::QsoColumn::M1, {"80m", "40m", "20m"});
    // Three bands give 4, one more than the number of bands.
    EXPECT_EQ(r.tables[0]->divisor, 4);
    EXPECT_EQ(presets::frame28Continent(QStringLiteral("An")), 7);
    EXPECT_EQ(presets::frame28Continent(QStringLiteral("eu")), 0);
    // The lower edge belongs to the range, and 3509.99 is not rounded up into it.
    EXPECT_TRUE(presets::insideAnyRange(3510, {{3510, 3580}}));
    EXPECT_FALSE(presets::insideAnyRange(3509.99, {{3510, 3580}}));
}
