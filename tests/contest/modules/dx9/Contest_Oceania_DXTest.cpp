// Oceania DX: the Oceania rule from both sides, band points, the WPX prefix
// per band, the refusal only for resolved stations, the "Sum:" row of the
// worked example. Values worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_Oceania_DX.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Fixture for the tests of this module. GoogleTest builds a new one for each test: the country row
// of the member is set up first, then SetUp sets the time zone, then the body creates its harness,
// so both are in place before a QSO is rated.
class OceaniaDxModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // No test names this member; it matters by existing while the body runs. Its row gives the
    // prefix ZZ a continent but neither a DXCC entity nor an ADIF number, which makes ZZ1AB the
    // unresolved station of the cases below.
    ExtraCountryRows unresolved{{{.prefix = "ZZ", .dxcc = "", .adif = 0, .cnt = "Eu"}}};
};

ModuleFactory oceaniaFactory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_Oceania_DX>(ctx); };
}

using OceaniaSettings = std::vector<std::pair<QString, QString>>;
// The two settings put the operator on either side of the Oceania rule. With "3" a QSO with DL1XY
// is expected to score 0 and only VK2AB counts; with "6" DL1XY scores on all six contest bands.
const OceaniaSettings kOceaniaInBrazil{{QStringLiteral("MyContinentX"), QStringLiteral("3")}};
const OceaniaSettings kOceaniaInAustralia{{QStringLiteral("MyContinentX"), QStringLiteral("6")}};

// Each case replays its steps and states the values it cares about. In the first, 20 + 10 + 5 + 1
// + 2 + 3 gives 41 points, and DL1 counts anew on each of six bands. Row numbers are those after
// the last step: in the delete case the expected row 0 is VK2XY, which was row 1 before. In the
// edit case the moved QSO gets 3 points on 10 m and the one left on 40 m stops being a dupe and
// gets 5, together 8.
std::vector<ModuleCase> oceaniaCases()
{
    // Stands for "no multiplier" in the row expectations and for "no banner" in the typing case,
    // where a single typed letter must not bring up a message.
    const QString none;
    return {
        {.name = "inside Oceania every station counts: 160 20, 80 10, 40 5, 20 1, 15 2, 10 3",
         .settings = kOceaniaInAustralia,
         .steps = {{.q = {.call = "DL1XY", .band = "160m"}}, {.q = {.call = "DL1XY", .band = "80m", .time = "10:01"}},
                   {.q = {.call = "DL1XY", .band = "40m", .time = "10:02"}}, {.q = {.call = "DL1XY", .band = "20m", .time = "10:03"}},
                   {.q = {.call = "DL1XY", .band = "15m", .time = "10:04"}}, {.q = {.call = "DL1XY", .band = "10m", .time = "10:05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 20, .m1 = QStringLiteral("DL1")}, {.row = 1, .p1 = 10}, {.row = 2, .p1 = 5},
                             {.row = 3, .p1 = 1}, {.row = 4, .p1 = 2}, {.row = 5, .p1 = 3}},
                    .qsoPoints = 41,
                    .multipliers = 6}},
        {.name = "outside Oceania only Oceania counts; an unresolved station scores nothing either",
         .settings = kOceaniaInBrazil,
         .steps = {{.q = {.call = "DL1XY", .band = "40m"}}, {.q = {.call = "VK2AB", .band = "40m", .time = "10:01"}},
                   {.q = {.call = "ZZ1AB", .band = "40m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 5, .m1 = QStringLiteral("VK2")},
                             {.row = 2, .p1 = 0, .m1 = none, .pm1 = none}},
                    .multipliers = 1}},
        {.name = "a prefix counts once per band; the same call in another mode on the band is a dupe",
         .settings = kOceaniaInAustralia,
         .steps = {{.q = {.call = "VK2AB", .band = "40m"}}, {.q = {.call = "VK2AB", .band = "40m", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "VK2XY", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("VK2")}, {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("VK2")}}}},
        {.name = "30 m: no points, no multiplier",
         .settings = kOceaniaInAustralia,
         .steps = {{.q = {.call = "VK2AB", .band = "30m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .pm1 = none}}}},
        {.name = "deleting the holder hands the prefix to the next QSO of the band",
         .settings = kOceaniaInAustralia,
         .steps = {{.q = {.call = "VK2AB"}}, {.q = {.call = "VK2XY", .time = "10:01"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("VK2")}}, .multipliers = 1}},
        {.name = "a band edit repairs the group the QSO left",
         .settings = kOceaniaInAustralia,
         .steps = {{.q = {.call = "VK2AB", .band = "40m"}}, {.q = {.call = "VK2AB", .band = "40m", .time = "10:01"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("10m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false}, {.row = 1, .p1 = 5, .dupe = false}}, .qsoPoints = 8},
         .decision = "edit-repairs-both-groups"},
        {.name = "typing: band refusal, Oceania refusal of a resolved station, a new prefix for an unresolved one",
         .settings = kOceaniaInBrazil,
         .steps = {{.road = Road::Type, .q = {.call = "VK2AB", .band = "30m"}},
                   {.road = Road::Type, .q = {.call = "DL1XY"}},
                   {.road = Road::Type, .q = {.call = "ZZ1AB"}},
                   {.road = Road::Type, .q = {.call = "V"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** QSOs to Oceania only ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** New Prefix ***")},
                                {.step = 3, .text = none}}}},
    };
}

} // namespace

TEST_F(OceaniaDxModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(oceaniaFactory(), oceaniaCases());
    QStringList declared;
    // The divergences are read straight from the returned object, which keeps that object alive
    // for the whole loop. Fetching them through a function that returns a reference would not do
    // so before C++23.
    for (const KnownDivergence &d : Contest_Oceania_DX::rules({}).divergences)
        declared << d.label;
    declared.removeAll(QStringLiteral("module-locking"));  // shown by the threads test of the Quorvale module
    // Works in both directions: a divergence declared without a case fails, and so does a case
    // whose label the rules don't declare. The lists are compared unsorted, so their order counts
    // too.
    EXPECT_EQ(declared, caseLabels(oceaniaCases()));
}

TEST_F(OceaniaDxModule, CallCheckAndConstantAnswers)
{
    ModuleHarness h(oceaniaFactory(), kOceaniaInBrazil);
    Contests &m = h.module();
    // The later answers depend on this QSO: it makes VK2AB a dupe in the table, and its sent
    // number 001 leads to the 002 expected further down.
    h.save(h.record({.call = "VK2AB", .tx = "001"}));
    // The rows also fix which answer wins. VK2AB is already in the log, yet on 30 m the band
    // refusal comes before the dupe. On SSB it is still a dupe, because the mode doesn't separate
    // QSOs here. A row with std::nullopt expects no reply at all.
    const struct {
        HQ q;
        std::optional<QString> text;
    } rows[] = {
        {{.call = ""}, std::nullopt},
        {{.call = "VK2AB", .band = "30m"}, QStringLiteral("*** Band is not allowed ***")},
        {{.call = "DL1XY"}, QStringLiteral("*** QSOs to Oceania only ***")},
        {{.call = "VK2AB", .mode = "SSB"}, QStringLiteral("*** DUPE station ***")},
        {{.call = "ZZ1AB"}, QStringLiteral("*** Needed station ***")},
    };
    for (const auto &r : rows) {
        C_QsoClass q = h.record(r.q);
        const BannerReply got = m.checkForCallsign(q);
        // Stops the test on a mismatch, since both optionals are dereferenced below once a reply
        // is present.
        ASSERT_EQ(got.has_value(), r.text.has_value()) << r.q.call;
        if (got) {
            EXPECT_EQ(got->text, *r.text) << r.q.call;
        }
        EXPECT_EQ(m.checkAfterNumRx(q), std::nullopt);
    }
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("002"));
    // VK2AB is in the log by now, so this shows that the module offers no number even for a
    // station already worked.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "VK2AB"})), std::nullopt);
    EXPECT_EQ(m.contestName(), QStringLiteral("YUDX"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_WPX_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("OCEANIA-DX-CW"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("OCEANIA-DX-SSB"));
    EXPECT_EQ(m.cab_Category_Assisted().first(), QStringLiteral("Do not use"));
    EXPECT_FALSE(m.capabilities().supportsMulti[1]);
}

// The expected sum row follows from the five QSOs: three on 80 m at 10 points and one on 10 m at 3
// make 33 points from 4 QSOs, with 1 dupe and 5 records in all. The leading 3 matches the prefixes
// DL1 and DL2 on 80 m plus JA1 on 10 m.
TEST_F(OceaniaDxModule, SumRowOfThreeEightyMetreQsosADupeAndATenMetreQso)
{
    ModuleHarness h(oceaniaFactory(), kOceaniaInAustralia);
    auto *m = dynamic_cast<Contest_Oceania_DX *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "DL1XY", .band = "80m"}));
    h.save(h.record({.call = "DL2XY", .band = "80m", .time = "10:01"}));
    // A new station with a prefix already counted on the band: it adds 10 points but no
    // multiplier. The next line repeats the call and is the dupe.
    h.save(h.record({.call = "DL1AB", .band = "80m", .time = "10:02"}));
    h.save(h.record({.call = "DL1AB", .band = "80m", .time = "10:03"}));
    h.save(h.record({.call = "JA1AA", .band = "10m", .time = "10:04"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table is read only after this wait, so that it reflects the update started on the line
    // above.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 8);
    EXPECT_EQ(table->at(6), QVariantList({"", "", "", "", "", ""}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(4), qint64(33), qint64(1), qint64(5)}));
}
