// Ten-Meter RTTY: only 10 m RTTY counts, a call once in the whole contest
// on every road (only a QSO that can score makes a dupe), the two refusal texts, the call banner's own key, the one
// statistics row and the reference Cabrillo line. Values are worked out by
// hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/Contest_10m_RTTY.h"
#include "contest/modules/digital33/RoundupFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// SetUp runs before the body of each test, so the process time zone is set before a harness is
// built or a time such as 10:01 is turned into a QSO. There is no TearDown, so the setting stays
// in the process after the test.
class TenMetreRttyModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Both the case runner and the single harnesses build their module through this factory, so each
// test starts with a new module and an empty log.
ModuleFactory tenRttyFactory() { return roundupFactory<Contest_10m_RTTY>(); }

// Own station for the cases about points and dupes. Its cases check the entity credit in m1 but
// not the state credit in m2; that is left to the Ohio settings below.
const DigitalSettings kTenDx = digitalOwn("230", "1", "DL");
const DigitalSettings kTenOhio = roundupHome("291", "OH");

// Type steps store nothing, so .row counts saved QSOs while the banner's .step counts every step:
// in the first case four steps leave two rows, and the banner of step 2 belongs to the PSK call
// being typed. In the second case the points run 0, 1, 0, 1, 0: G3ABC brings G, G4AA scores on 10
// m without a new entity, and its repeat is the only dupe, hence 2 points and 1 multiplier. In the
// Ohio case the three multipliers are state OH, entity G and state G, because m1 and m2 are
// counted apart.
std::vector<ModuleCase> tenRttyCases()
{
    // A default-built QString is empty, so a row that names it expects no credit in that field.
    const QString none;
    return {
        {.name = "15 m RTTY and 10 m PSK are outside: no points, no candidates, never a dupe",
         .settings = kTenDx,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC", .band = "15m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "15m", .mode = "RTTY", .rx = "001"}},
                   {.road = Road::Type, .q = {.call = "G3ABC", .band = "10m", .time = "10:01", .mode = "PSK"}},
                   {.q = {.call = "G3ABC", .band = "10m", .time = "10:01", .mode = "PSK", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Only 10m RTTY is allowed ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** Only 10m RTTY is allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "a call logged in PSK on 10 m or in RTTY on 15 m leaves a later 10 m RTTY QSO valid",
         .settings = kTenDx,
         .steps = {{.q = {.call = "G3ABC", .band = "10m", .mode = "PSK", .rx = "001"}},
                   {.q = {.call = "G3ABC", .band = "10m", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.q = {.call = "G4AA", .band = "15m", .time = "10:02", .mode = "RTTY", .rx = "003"}},
                   {.q = {.call = "G4AA", .band = "10m", .time = "10:03", .mode = "RTTY", .rx = "004"}},
                   {.q = {.call = "G4AA", .band = "10m", .time = "10:04", .mode = "RTTY", .rx = "005"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none},
                             {.row = 1, .p1 = 1, .dupe = false, .m1 = QStringLiteral("G")},
                             {.row = 2, .p1 = 0, .dupe = false, .m1 = none},
                             {.row = 3, .p1 = 1, .dupe = false, .m1 = none},
                             {.row = 4, .p1 = 0, .dupe = true, .m1 = none}},
                    .qsoPoints = 2,
                    .multipliers = 1},
         .decision = "scoring-qsos-only"},
        {.name = "a call counts once in the contest; deleting the first makes the second count",
         .settings = kTenDx,
         .steps = {{.q = {.call = "G3ABC", .band = "10m", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "G3ABC", .band = "10m", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = QStringLiteral("G")}}, .qsoPoints = 1,
                    .multipliers = 1}},
        // The first QSO off 10 m brings no entity: the later dupe on 10 m is the first that does.
        {.name = "an edit that moves the first QSO off 10 m makes the later one the valid QSO",
         .settings = kTenDx,
         .steps = {{.q = {.call = "G3ABC", .band = "10m", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "G3ABC", .band = "10m", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.q = {.call = "G4ABC", .band = "15m", .time = "10:02", .mode = "RTTY", .rx = "003"}},
                   {.q = {.call = "G4ABC", .band = "10m", .time = "10:03", .mode = "RTTY", .rx = "004"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("15m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none},
                             {.row = 1, .p1 = 1, .dupe = false, .m1 = QStringLiteral("G")},
                             {.row = 3, .p1 = 1, .dupe = false, .m1 = none}},
                    .qsoPoints = 2,
                    .multipliers = 1},
         .decision = "call-only-key"},
        {.name = "entities and states count once; a state beside an entity of the same code is new",
         .settings = kTenOhio,
         .steps = {{.q = {.call = "K1ABC", .band = "10m", .mode = "RTTY", .rx = "OH"}},
                   {.q = {.call = "K4ABC", .band = "10m", .time = "10:01", .mode = "RTTY", .rx = "OH"}},
                   {.q = {.call = "G3ABC", .band = "10m", .time = "10:02", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "VE3AA", .band = "10m", .time = "10:03", .mode = "RTTY", .rx = "G"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("OH")}, {.row = 1, .m2 = none},
                             {.row = 2, .m1 = QStringLiteral("G")}, {.row = 3, .m2 = QStringLiteral("G")}},
                    .qsoPoints = 4,
                    .multipliers = 3}},
    };
}

} // namespace

TEST_F(TenMetreRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(tenRttyFactory(), tenRttyCases());
    // The cases are built a second time here just to collect their .decision labels.
    QStringList labels = caseLabels(tenRttyCases());
    // No case carries this label, so it has to be added by hand before the comparison.
    labels << QStringLiteral("one-canonical-rule");
    labels.sort();
    // The lists are compared whole and in order, which is why the added label is sorted in first.
    // A label the module declares without a counterpart here fails just as an undeclared one does.
    EXPECT_EQ(labels, digitalDeclaredLabels<Contest_10m_RTTY>());
}

// The banner and the stored rating are asked separately: first with nothing but a PSK QSO in the
// log, then again after RTTY QSOs are saved.
TEST_F(TenMetreRttyModule, CallBannerLooksAtCallAndModeWhileTheRatingLooksAtScoringQsos)
{
    ModuleHarness h(tenRttyFactory(), kTenDx);
    Contests &m = h.module();
    // This QSO has the call and the band of the first table row and differs in mode, so it would
    // show up there if the banner ignored the mode.
    h.save(h.record({.call = "G3ABC", .band = "10m", .mode = "PSK", .rx = "001"}));

    struct Call {
        const char *call, *band, *mode;
        QString text;
        Colour colour;
    };
    // Wrong band and wrong mode share one text here, and it differs from the "Only 10m RTTY is
    // allowed" that the typing road expects in the cases above. The third row repeats the logged
    // PSK QSO exactly and still gets the refusal, not the dupe text.
    const Call rows[] = {
        {"G3ABC", "10m", "RTTY", QStringLiteral("*** Needed station ***"), Colour::Green},
        {"G3ABC", "15m", "RTTY", QStringLiteral("*** Only 10m is allowed ***"), Colour::Red},
        {"G3ABC", "10m", "PSK", QStringLiteral("*** Only 10m is allowed ***"), Colour::Red},
        {"G4ABC", "10m", "RTTY", QStringLiteral("*** Needed station ***"), Colour::Green},
    };
    // Nothing is saved inside the loop, so the rows don't influence each other.
    for (const Call &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .band = r.band, .mode = r.mode});
        const BannerReply b = m.checkForCallsign(q);
        // The lines below dereference the optional, so a missing banner has to end the test here.
        ASSERT_TRUE(b.has_value()) << r.call;
        EXPECT_EQ(b->text, r.text) << r.call << ' ' << r.band << ' ' << r.mode;
        EXPECT_EQ(b->colour, r.colour) << r.call;
    }
    // Saved, the RTTY QSO is no dupe of the PSK one, which cannot score.
    h.save(h.record({.call = "G3ABC", .band = "10m", .time = "10:01", .mode = "RTTY", .rx = "002"}));
    // Row 1 is the RTTY QSO, row 0 the PSK one.
    EXPECT_FALSE(h.rows().at(1).dupe);
    EXPECT_EQ(h.rows().at(1).points1, 1);
    h.save(h.record({.call = "G4ABC", .band = "10m", .time = "10:02", .mode = "RTTY", .rx = "003"}));
    C_QsoClass again = h.record({.call = "G4ABC", .band = "10m", .mode = "RTTY"});
    // Once a QSO that scores is in the log, the same call, band and mode turn from needed to dupe.
    EXPECT_EQ(m.checkForCallsign(again)->text, QStringLiteral("*** DUPE station ***"));
    C_QsoClass empty = h.record({.call = "", .band = "10m", .mode = "RTTY"});
    // Without a call there is no banner at all, not one with an empty text.
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);

    // The exchange banner and the suggestion are the Roundup's.
    C_QsoClass state = h.record({.call = "K1ABC", .band = "10m", .mode = "RTTY", .rx = "PQ"});
    // PQ has not been logged in this test, so it is still new.
    EXPECT_EQ(m.checkAfterNumRx(state)->text, QStringLiteral("*** New State/Province ***"));
    m.setUseCheatDb(true);
    // The suggestion doesn't repeat the PQ already entered in the QSO.
    EXPECT_EQ(m.getSuggestedRxNumber(state), QStringLiteral("OH # moved"));
}

// Five QSOs are saved: K1ABC brings a point and OH, its repeat is a dupe, G3ABC brings a point and
// G, and the 15 m and PSK QSOs add nothing. That gives the 2 x 2 = 4 checked below.
TEST_F(TenMetreRttyModule, OneStatisticsRowNamesAndCabrillo)
{
    // Declared before the harness, so it is destroyed after the module that posts into it.
    PostedTables tables;
    ModuleHarness h(tenRttyFactory(), kTenOhio, {}, tables.poster());
    auto *m = dynamic_cast<Contest_10m_RTTY *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "K1ABC", .band = "10m", .mode = "RTTY", .rx = "OH"}));
    h.save(h.record({.call = "K1ABC", .band = "10m", .time = "10:01", .mode = "RTTY", .rx = "OH"}));
    h.save(h.record({.call = "G3ABC", .band = "10m", .time = "10:02", .mode = "RTTY", .rx = "001"}));
    h.save(h.record({.call = "JA1AA", .band = "15m", .time = "10:03", .mode = "RTTY", .rx = "002"}));
    h.save(h.record({.call = "VK2AA", .band = "10m", .time = "10:04", .mode = "PSK", .rx = "003"}));
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti2Stats(all);
    // The results are read only after this wait; the two updates above may still be at work until
    // it returns.
    m->waitForStatistics();
    const QList<QVariant> posted = tables.objects();
    const StatTableSnapshot t = m->arrayStatistic();
    // The values follow the column titles checked below: 1 entity, 1 state, 2 QSOs, 1 dupe, 3 in
    // total. JA1AA and VK2AA appear in none of them, not even in the total.
    ASSERT_EQ(t->size(), 1);
    // A dupe counts in the dupes and the total, not in the QSOs.
    EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("RTTY:"), qint64(1), qint64(1), qint64(2), qint64(1), qint64(3)}));
    // Title and width are joined into one string, so a single comparison covers text, width and
    // column order.
    QStringList titles;
    for (const TableColumn &c : m->getTableColumnsForStats(0))
        titles << c.title + u' ' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band 60", "DXCC 50", "State 50", "QSOs 50", "Dupes 50", "Total 48"}));
    // One table is expected from each of the two updates, and the size must hold before posted[1]
    // is read. That second table shows OH once although two QSOs carry it, since the repeat is a
    // dupe.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(digitalTableEntries(posted[1]), QStringList({"OH:1"}));
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("2 QSO points x 2 multipliers"), QStringLiteral("= 4 total points")}));
    // The missing name is checked twice: as an empty answer and as an operation the module doesn't
    // claim to implement.
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("RTTY")), std::nullopt);
    EXPECT_FALSE(m->implements(Op::SbName));
    EXPECT_EQ(m->contestName(), QStringLiteral("Ten-Meter RTTY Contest"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_Ten_m_RTTY_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("10-RTTY"));
    EXPECT_EQ(m->cab_Contest(), QStringList{QStringLiteral("TEN-RTTY")});
    EXPECT_EQ(m->cab_Category_Band(), QStringList{QStringLiteral("10M")});
    EXPECT_EQ(m->cab_Category_Power(), QStringList{QStringLiteral("LOW")});
    EXPECT_EQ(m->cab_Location_Hint(), QStringLiteral("ARRL Section"));
    C_QsoClass q = h.record({.call = "VK2AA", .band = "10m", .mode = "PSK", .rx = "003", .tx = "OH"});
    // The frequency is set by hand because the Cabrillo line prints it. The PSK QSO is written out
    // as PS even though it can't score.
    q.qrg = 28120;
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("K8ABC")).toStdString(),
              "QSO: 28120 PS 2024-03-05 1000 K8ABC         599 OH     VK2AA         599 003    0\r\n");

    ModuleRegistry registry;
    registerAllModules(registry);
    // The registry finds the module by the same text that contestName() returns.
    const ModuleRow *row = registry.rowForName(QStringLiteral("Ten-Meter RTTY Contest"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    ASSERT_TRUE(made.built);
    // The cast shows that the registry row builds this very class and not just some module.
    EXPECT_NE(dynamic_cast<Contest_10m_RTTY *>(made.module.get()), nullptr);
}
