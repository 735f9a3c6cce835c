// South America 10m: the first-match point table from both sides, dupes per
// mode, prefixes and zones as typed, the composed banner, the zone window's
// numeric order. Values worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_SA_10m.h"
#include "platform/Process.h"
#include "reference/BandData.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Plays lists of saves, edits, deletions and typed entries through Contest_SA_10m and compares
// points, prefix and zone credits, dupes and banners with figures set down beforehand. The case
// table goes through a shared runner, after which its decision labels are matched against the
// divergences the module declares. Points depend on the operator's own location, so the cases
// carry station settings for Brazil, Germany or a single special case. A second test works one
// harness directly: it saves contacts with unsorted zones, starts the zone statistics, waits for
// them and only then reads what was posted.
class SouthAmerica10mModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // Being a fixture member, this is constructed anew for each test and before SetUp runs. ZS9
    // pairs continent Af with CQ zone 13, so the 4 points expected for ZS9AB from Germany show the
    // zone 13 rule and not the South America one.
    ExtraCountryRows sa10Countries{{{.prefix = "LU", .dxcc = "LU", .adif = 100, .cnt = "SA", .cq = 13, .itu = 14},
                                    {.prefix = "ZS9", .dxcc = "ZS9", .adif = 462, .cnt = "Af", .cq = 13, .itu = 57}}};
};

ModuleFactory sa10Factory()
{
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_SA_10m>(ctx); };
}

using Sa10Settings = std::vector<std::pair<QString, QString>>;
// Used where the own station must be South American: LU1AA then gives 2 points for another country
// of the continent and PY2AA gives 0 for the own one.
const Sa10Settings kSa10InBrazil{{QStringLiteral("MyDxccAdif"), QStringLiteral("108")},
                                 {QStringLiteral("MyDxccOrWae"), QStringLiteral("PY")},
                                 {QStringLiteral("MyContinentX"), QStringLiteral("3")},
                                 {QStringLiteral("MyCqZone"), QStringLiteral("11")}};
// The zone set here, 14, is also what the second test expects as the exchange to send, so changing
// it means changing that check too.
const Sa10Settings kSa10InGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                  {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                                  {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                  {QStringLiteral("MyCqZone"), QStringLiteral("14")}};

// Steps run in order on one log, and a row number means the position at the end: after row 0 is
// deleted, the expected row 0 is the QSO saved second. Banner step numbers count the saves in
// between as well, which is why the typing case goes from step 1 to step 3. A QSO without a mode
// is taken as CW here.
std::vector<ModuleCase> sa10Cases()
{
    // As an expected value this says that no multiplier is credited, which the 15 m case spells
    // out for prefix and zone.
    const QString none;
    // The first total is 6 because prefixes DL1, LU1, PY2 and zones 14, 13, 11 are all new; PY2AA
    // adds its two although it scores 0. In the IT9 case I2AB gives 0 by entity number, though the
    // own country text differs. In the typing case PY2BB is typed with zone 12 after 11 was
    // logged: 12 is new, so a zone banner appears, but it names 11. The band edit takes row 0 to
    // 15 m and 0 points, and row 1 stops being a dupe and earns 4.
    return {
        {.name = "own station in South America: Europe 4, another South American country 2, own country 0",
         .settings = kSa10InBrazil,
         .steps = {{.q = {.call = "DL1XY", .band = "10m", .rx = "14"}}, {.q = {.call = "LU1AA", .band = "10m", .time = "10:01", .rx = "13"}},
                   {.q = {.call = "PY2AA", .band = "10m", .time = "10:02", .rx = "11"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 0, .m1 = QStringLiteral("PY2"), .m2 = QStringLiteral("11")}},
                    .multipliers = 6}},
        {.name = "own station in Europe: South America 4, North America 2, zone 13 4, own country 0",
         .settings = kSa10InGermany,
         .steps = {{.q = {.call = "PY2AA", .band = "10m", .rx = "11"}}, {.q = {.call = "K1ABC", .band = "10m", .time = "10:01", .rx = "5"}},
                   {.q = {.call = "ZS9AB", .band = "10m", .time = "10:02", .rx = "13"}},
                   {.q = {.call = "DL1XY", .band = "10m", .time = "10:03", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 4}, {.row = 3, .p1 = 0}}}},
        {.name = "own country compares entity numbers",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                      {QStringLiteral("MyDxccOrWae"), QStringLiteral("IT9")},
                      {QStringLiteral("MyContinentX"), QStringLiteral("1")}},
         .steps = {{.q = {.call = "I2AB", .band = "10m", .rx = "15"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}}},
         .decision = "own-entity-by-number"},
        {.name = "maritime and aeronautical mobiles give 2 whatever the continents",
         .settings = kSa10InGermany,
         .steps = {{.q = {.call = "PY2AA/MM", .band = "10m", .rx = "11"}}, {.q = {.call = "DL1XY/AM", .band = "10m", .time = "10:01", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 2}}}},
        {.name = "CW and SSB count apart; a second CW QSO is a dupe",
         .settings = kSa10InGermany,
         .steps = {{.q = {.call = "PY2AA", .band = "10m", .rx = "11"}}, {.q = {.call = "PY2AA", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "11"}},
                   {.q = {.call = "PY2AA", .band = "10m", .time = "10:02", .rx = "11"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .dupe = false}, {.row = 1, .p1 = 4, .dupe = false}, {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 8}},
        {.name = "a zone of 0 or letters is credited as typed; \"05\" and \"5\" are two zones",
         .settings = kSa10InGermany,
         .steps = {{.q = {.call = "K1ABC", .band = "10m", .rx = "0"}}, {.q = {.call = "K2DEF", .band = "10m", .time = "10:01", .rx = "AB"}},
                   {.q = {.call = "K3GHI", .band = "10m", .time = "10:02", .rx = "5"}}, {.q = {.call = "K4JKL", .band = "10m", .time = "10:03", .rx = "05"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("0")}, {.row = 1, .m2 = QStringLiteral("AB")},
                             {.row = 2, .m2 = QStringLiteral("5")}, {.row = 3, .m2 = QStringLiteral("05")}}}},
        {.name = "15 m: no points, no candidates",
         .settings = kSa10InGermany,
         .steps = {{.q = {.call = "PY2AA", .band = "15m", .rx = "11"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .pm1 = none}}}},
        {.name = "deleting the holder hands prefix and zone on",
         .settings = kSa10InGermany,
         .steps = {{.q = {.call = "PY2AA", .band = "10m", .rx = "11"}}, {.q = {.call = "PY2BB", .band = "10m", .time = "10:01", .rx = "11"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("PY2"), .m2 = QStringLiteral("11")}}, .multipliers = 2}},
        {.name = "a band edit repairs the group the QSO left",
         .settings = kSa10InGermany,
         .steps = {{.q = {.call = "PY2AA", .band = "10m", .rx = "11"}}, {.q = {.call = "PY2AA", .band = "10m", .time = "10:01", .rx = "11"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("15m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 0}, {.row = 1, .p1 = 4, .dupe = false}}},
         .decision = "edit-repairs-both-groups"},
        {.name = "typing: band refusal; the zone tested is the typed one, the one named the looked-up one",
         .settings = kSa10InGermany,
         .steps = {{.road = Road::Type, .q = {.call = "PY2AA", .band = "15m"}},
                   {.road = Road::Type, .q = {.call = "PY2AA", .band = "10m"}},
                   {.q = {.call = "PY2AA", .band = "10m", .rx = "11"}},
                   {.road = Road::Type, .q = {.call = "PY2BB", .band = "10m", .time = "10:05", .rx = "12"}},
                   {.road = Road::Type, .q = {.call = "PY3CC", .band = "10m", .time = "10:05", .rx = "0"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** New prefix PY2 and new zone 11 ***")},
                                {.step = 3, .text = QStringLiteral("*** New zone 11 ***")},
                                {.step = 4, .text = QStringLiteral("*** New prefix PY3 ***")}}}},
    };
}

} // namespace

TEST_F(SouthAmerica10mModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(sa10Factory(), sa10Cases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_SA_10m::rules({}).divergences)
        declared << d.label;
    declared.removeAll(QStringLiteral("module-locking"));  // shown by the threads test of the Quorvale module
    // List equality compares position by position, so the declared labels need a fixed order
    // first.
    declared.sort();
    // Ties the two sides together: a divergence added to the module needs a case with the same
    // decision text, and a case label without a declared divergence fails as well.
    EXPECT_EQ(declared, caseLabels(sa10Cases()));
}

TEST_F(SouthAmerica10mModule, SuggestionSentZoneNamesAndZoneWindowOrder)
{
    // Declared ahead of the harness on purpose of lifetime: locals are destroyed in reverse order,
    // so the list and the mutex outlive the callback that holds references to them.
    QList<QVariant> posted;
    std::mutex lock;
    // The callback may be called from a thread other than the test's, hence the lock around the
    // append. The reads further down take no lock and rely on waitForStatistics having returned.
    ModuleHarness h(sa10Factory(), kSa10InGermany, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_SA_10m *>(&h.module());
    // ASSERT stops the test here, since the pointer is dereferenced from the next line on.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nextNumberToSendFor(h.record({})), QStringLiteral("14"));
    EXPECT_EQ(m->getSuggestedRxNumber(h.record({.call = "PY2AA"})), QStringLiteral("11"));
    // Zones are saved as 13, 9, 11, an order that is neither numeric nor alphabetical. Sorting as
    // text would give 11, 13, 9, so the expected 9, 11, 13 proves a numeric sort.
    for (const auto &[call, zone] : {std::pair{"K1ABC", "13"}, {"K2DEF", "9"}, {"K3GHI", "11"}})
        h.save(h.record({.call = call, .band = "10m", .rx = zone}));
    // K2DEF was logged with zone 9 just above, and that received zone comes back as the suggestion
    // for a later QSO.
    EXPECT_EQ(m->getSuggestedRxNumber(h.record({.call = "K2DEF", .time = "11:00"})), QStringLiteral("9"));
    m->updateMulti2Stats(h.rows());
    m->waitForStatistics();
    ASSERT_EQ(posted.size(), 1);
    // QVariant::value gives a default-constructed object when the stored type does not match, so
    // the snapshot is tested before it is dereferenced.
    const auto rows = posted[0].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const tvk::reference::BandData &row : *rows)
        entries << row.entry;
    EXPECT_EQ(entries, QStringList({"9:", "11:", "13:"}));
    EXPECT_EQ(m->contestName(), QStringLiteral("South America 10m Contest"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("South America 10m"));
    EXPECT_EQ(m->cab_Category_Band(), QStringList{QStringLiteral("10M")});
    EXPECT_EQ(m->getTableColumnsForMulti1(300).size(), 2);
}
