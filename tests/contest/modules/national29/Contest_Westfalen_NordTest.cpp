// Westfalen Nord Aktivität: one QSO per station in the whole contest (a
// repeat on the other band is a dupe), points by mode, the home area's DOKs
// once in the contest, at least one multiplier, the banners, the
// call-history suggestion, the statistics without a "Total:" row and the
// Cabrillo line with "NM" for an empty exchange. Values worked out by hand
// from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/modules/national29/Contest_Westfalen_Nord.h"
#include "contest/modules/national29/National29Support.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national29;

namespace {

// Checks the module for this contest through a harness that stands in for the log. A table of
// cases gives QSOs to save, type or delete and the rows, banners and totals that must result.
// Three further tests call the module directly for what the table does not cover: banner texts,
// suggestions and names, and the statistics and Cabrillo output. In those tests a record only
// becomes part of the log when it is saved, so each first saves what its later checks depend on.
// The fixture sets the process time zone before a module is made, because times are compared as
// literal text.
class WestfalenNordModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// The last value is the own DOK. It comes back unchanged as the exchange to send, so changing it
// here also changes the N12 expected further down.
const Rows kWestfalenOwn = ownStation("230", "DL", "1", "N12");

// The call-history data behind this factory knows DL9ZZ with N05, which the suggestion test relies
// on.
ModuleFactory westfalenFactory() { return factoryWithCheat<Contest_Westfalen_Nord>(); }

// Points depend on the mode alone: CW 6, SSB 4, FM 2 and RTTY 0, the same on 2 m and 70 cm. A
// record without a mode is CW. In the second case this gives 6 + 0 + 0 + 2 = 8, since both repeats
// of DL1AA are dupes and only DL3CC in FM adds to the first QSO.
std::vector<ModuleCase> westfalenCases()
{
    // Setting a field to this value demands that no credit is given, while a field left out of a
    // row is not compared. The home-area case shows the difference: ten of its rows state no p1,
    // yet the total of 66 needs 6 points from each of the eleven QSOs.
    const QString none;
    // Row numbers count the saved QSOs left at the end, not the steps. A typed step saves nothing,
    // so the 6 m case has three steps but two rows, while its banner is found by step number. A
    // deletion moves the later rows up: after DL1AA is removed in the Z41 case, row 0 is DL2BB,
    // which now holds the credit. In the last case the SSB repeat changes from a dupe with 0
    // points to a counted QSO with 4 and takes over N01.
    return {
        {.name = "N05 on 2 m SSB scores 4 and is the multiplier; N05 from another station on 70 cm scores 4, no credit",
         .settings = kWestfalenOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .mode = "SSB", .rx = "N05"}},
                   {.q = {.call = "DL2BB", .band = "70cm", .time = "10:01", .mode = "SSB", .rx = "N05"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .m1 = QStringLiteral("N05")}, {.row = 1, .p1 = 4, .m1 = none}},
                    .qsoPoints = 8,
                    .multipliers = 1}},
        {.name = "a station counts once in the contest: the same call on 70 cm or in another mode is a dupe",
         .settings = kWestfalenOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "Z14"}},
                   {.q = {.call = "DL1AA", .band = "70cm", .time = "10:01", .rx = "Z14"}},
                   {.q = {.call = "DL1AA", .band = "2m", .time = "10:02", .mode = "FM", .rx = "Z14"}},
                   {.q = {.call = "DL3CC", .band = "70cm", .time = "10:03", .mode = "FM", .rx = "Z34"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .dupe = false, .m1 = QStringLiteral("Z14")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 2, .p1 = 0, .dupe = true},
                             {.row = 3, .p1 = 2, .m1 = QStringLiteral("Z34")}},
                    .qsoPoints = 8,
                    .multipliers = 2}},
        {.name = "home-area DOKs are multipliers; near misses, lower case and other areas are not",
         .settings = kWestfalenOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .time = "10:00", .rx = "WN"}},
                   {.q = {.call = "DL1AB", .band = "2m", .time = "10:01", .rx = "DVN"}},
                   {.q = {.call = "DL1AC", .band = "2m", .time = "10:02", .rx = "YLN"}},
                   {.q = {.call = "DL1AD", .band = "2m", .time = "10:03", .rx = "Z60"}},
                   {.q = {.call = "DL1AE", .band = "2m", .time = "10:04", .rx = "N00"}},
                   {.q = {.call = "DL1AF", .band = "2m", .time = "10:05", .rx = "N5"}},
                   {.q = {.call = "DL1AG", .band = "2m", .time = "10:06", .rx = "NA1"}},
                   {.q = {.call = "DL1AH", .band = "2m", .time = "10:07", .rx = "N123"}},
                   {.q = {.call = "DL1AI", .band = "2m", .time = "10:08", .rx = "Z15"}},
                   {.q = {.call = "DL1AJ", .band = "2m", .time = "10:09", .rx = "n05"}},
                   {.q = {.call = "DL1AK", .band = "2m", .time = "10:10", .rx = "F12"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("WN")},
                             {.row = 1, .m1 = QStringLiteral("DVN")},
                             {.row = 2, .m1 = QStringLiteral("YLN")},
                             {.row = 3, .m1 = QStringLiteral("Z60")},
                             {.row = 4, .m1 = QStringLiteral("N00")},
                             {.row = 5, .p1 = 6, .m1 = none, .pm1 = none},
                             {.row = 6, .m1 = none, .pm1 = none},
                             {.row = 7, .m1 = none, .pm1 = none},
                             {.row = 8, .m1 = none, .pm1 = none},
                             {.row = 9, .m1 = none, .pm1 = none},
                             {.row = 10, .m1 = none, .pm1 = none}},
                    .qsoPoints = 66,
                    .multipliers = 5}},
        {.name = "RTTY on 2 m scores 0 and gives no DOK; 6 m is refused and scores 0",
         .settings = kWestfalenOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .mode = "RTTY", .rx = "N05"}},
                   {.road = Road::Type, .q = {.call = "DL2BB", .band = "6m", .rx = "N06"}},
                   {.q = {.call = "DL2BB", .band = "6m", .time = "10:01", .rx = "N06"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 1, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 1}},
        {.name = "no DOK in the log: one CW QSO scores 6 times at least one multiplier",
         .settings = kWestfalenOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m"}}},
         .expect = {.rows = {{.row = 0, .p1 = 6, .m1 = none}}, .qsoPoints = 6, .multipliers = 1}},
        {.name = "deleting the QSO that credits Z41 passes the credit to the earliest other Z41, on either band",
         .settings = kWestfalenOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "Z41"}},
                   {.q = {.call = "DL2BB", .band = "70cm", .time = "10:01", .rx = "Z41"}},
                   {.q = {.call = "DL3CC", .band = "2m", .time = "10:02", .rx = "Z41"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("Z41")}, {.row = 1, .m1 = none}}, .multipliers = 1}},
        {.name = "deleting the first QSO of a station makes its repeat on the other band count",
         .settings = kWestfalenOwn,
         .steps = {{.q = {.call = "DL1AA", .band = "2m", .rx = "N01"}},
                   {.q = {.call = "DL1AA", .band = "70cm", .time = "10:01", .mode = "SSB", .rx = "N01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .dupe = false, .m1 = QStringLiteral("N01")}}}},
    };
}

} // namespace

// The table states end results only, so they must not depend on the way the QSOs reached the
// module.
TEST_F(WestfalenNordModule, CasesHoldOnEveryRoad) { runOnEveryRoad(westfalenFactory(), westfalenCases()); }

// Covers the three moments at which the module can show a banner: while a call is typed, when the
// call is complete and after the exchange is entered.
TEST_F(WestfalenNordModule, Banners)
{
    ModuleHarness h(westfalenFactory(), kWestfalenOwn);
    // This one saved QSO gives the table its history. It makes DL1AA a dupe on the other band and
    // N05 a DOK already held, while DL2BB and Z14 stay new.
    h.save(h.record({.call = "DL1AA", .band = "2m", .rx = "N05"}));
    Contests &m = h.module();
    struct Row {
        const char *name;
        HQ q;
        int check;  // 0 typing, 1 call, 2 after the exchange
        // An engaged but empty banner and nullopt are different answers and do not compare equal.
        // Only the empty call expects nullopt; the other quiet rows expect a banner without text.
        std::optional<Banner> banner;
    };
    const Banner empty;
    // The check after the exchange looks at the DOK and not at the points: Z14 in RTTY is
    // announced as new although that mode scores 0. A lone N, or F12 from another area, stays
    // quiet.
    const Row rows[] = {
        {"typing on a contest band", {.call = "DL2BB", .band = "70cm"}, 0, empty},
        {"typing on 6 m", {.call = "DL2BB", .band = "6m"}, 0, Banner{"*** Band is not allowed ***", Colour::Red}},
        {"call on 6 m", {.call = "DL2BB", .band = "6m"}, 1, Banner{"*** Band is not allowed ***", Colour::Red}},
        {"call already worked on the other band", {.call = "DL1AA", .band = "70cm"}, 1,
         Banner{"*** DUPE station ***", Colour::Red}},
        {"new call", {.call = "DL2BB", .band = "70cm"}, 1, Banner{"*** Needed station ***", Colour::Green}},
        {"empty call", {.call = "", .band = "2m"}, 1, std::nullopt},
        {"new DOK, any band and mode", {.call = "DL2BB", .band = "70cm", .mode = "RTTY", .rx = "Z14"}, 2,
         Banner{"*** New multiplier ***", Colour::Green}},
        {"DOK held already", {.call = "DL2BB", .band = "70cm", .rx = "N05"}, 2, empty},
        {"not a home-area DOK", {.call = "DL2BB", .band = "2m", .rx = "F12"}, 2, empty},
        {"one character", {.call = "DL2BB", .band = "2m", .rx = "N"}, 2, empty},
    };
    for (const Row &r : rows) {
        // A fresh record is built for each row because a check may write to the QSO it is given,
        // as the pm1 test below shows. It is never saved, so no row changes the log that the next
        // one sees.
        C_QsoClass q = h.record(r.q);
        std::optional<Banner> got;
        if (r.check == 0)
            got = m.checkForDxccWhileTyping(q);
        else if (r.check == 1)
            got = m.checkForCallsign(q);
        else
            got = m.checkAfterNumRx(q);
        EXPECT_EQ(got, r.banner) << r.name;
    }
    // The candidate is put in by hand, so that an empty pm1 afterwards can only come from the
    // refusal and not from a field that was never filled.
    C_QsoClass off = h.record({.call = "DL2BB", .band = "6m", .rx = "N06"});
    off.pm1 = QStringLiteral("N06");
    m.checkForDxccWhileTyping(off);
    EXPECT_EQ(off.pm1, QString()) << "the refusal clears the candidate";
    EXPECT_FALSE(m.frequencyOutOfContest(144300, QStringLiteral("CW")));
    // A QSO may be logged without any exchange, which agrees with the case above that scores a CW
    // QSO with no DOK.
    EXPECT_FALSE(m.numRxRequired(h.record({})));
    EXPECT_FALSE(m.capabilities().numTxRequired);
}

// Each quiet suggestion here is an engaged empty string, not nullopt, so returning nullopt instead
// would fail the comparison.
TEST_F(WestfalenNordModule, SuggestionSentExchangeAndNames)
{
    struct Row {
        const char *call;
        bool cheat;
        QString suggested;
    };
    ModuleHarness h(westfalenFactory(), kWestfalenOwn);
    // The log is never asked, only the call-history file, for German stations.
    h.save(h.record({.call = "DL1AA", .band = "2m", .rx = "N01"}));
    // DL9ZZ appears twice to show that the same call gives N05 or nothing depending on the switch
    // alone. DL1AA was logged with N01 and must still get nothing.
    const Row rows[] = {{"DL9ZZ", true, QStringLiteral("N05")}, {"DL9ZZ", false, QString("")},
                        {"DL1AA", true, QString("")},          {"G4ABC", true, QString("")}};
    for (const Row &r : rows) {
        // The module is shared by all rows, so the switch is set again each time. Otherwise the
        // second row would leave it off for the two after it.
        h.module().setUseCheatDb(r.cheat);
        EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = r.call})), r.suggested) << r.call;
    }
    // A missing call-history file gives nothing either.
    ModuleHarness bare(factoryWith<Contest_Westfalen_Nord>({}), kWestfalenOwn);
    // The switch is on here, so the missing file is the only reason left for an empty suggestion.
    bare.module().setUseCheatDb(true);
    EXPECT_EQ(bare.module().getSuggestedRxNumber(bare.record({.call = "DL9ZZ"})), QString(""));

    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("N12"));
    // Only the own country number is set, so there is no DOK to send and the result is empty. No
    // serial number takes its place.
    ModuleHarness unset(westfalenFactory(), {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}});
    EXPECT_EQ(unset.module().nextNumberToSendFor(unset.record({})), QString(""));
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("Westfalen Nord Aktivität"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_DARC_BB_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("WNA"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("WNA")});
    EXPECT_EQ(m.cab_Category_Band(), QStringList{QStringLiteral("All")});
    EXPECT_EQ(m.help_AllMultis_1(), std::nullopt);
    EXPECT_FALSE(m.capabilities().supportsMulti[1]);
}

// Follows four QSOs into the statistics table, then checks the column layout and one exported
// line.
TEST_F(WestfalenNordModule, StatisticsWindowAndCabrillo)
{
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(westfalenFactory(), kWestfalenOwn, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    // The statistics calls below are made on the concrete class, while the harness hands out the
    // base class. The assertion after the cast stops the test before a null pointer is used.
    auto *m = dynamic_cast<Contest_Westfalen_Nord *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "DL1AA", .band = "2m", .rx = "N05"}));
    h.save(h.record({.call = "DL1AA", .band = "70cm", .time = "10:01", .rx = "N05"}));
    h.save(h.record({.call = "DL2BB", .band = "70cm", .time = "10:02", .mode = "SSB", .rx = "Z14"}));
    // The FM contact carries no exchange, so it adds 2 points and a QSO but no DOK.
    h.save(h.record({.call = "DL3CC", .band = "70cm", .time = "10:03", .mode = "FM"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table may only be read after this wait, because the update can still be running when its
    // call returns.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 4);
    const auto n = [](qint64 v) { return QVariant(v); };
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("2m:"), n(1), n(1), n(6), n(0), n(1)}));
    // On 70 cm the SSB and FM contacts give 4 + 2 = 6 points from two QSOs. The repeat of DL1AA is
    // counted under dupes and again in the total, so 2 + 1 = 3.
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("70cm:"), n(1), n(2), n(6), n(1), n(3)}));
    // The sum is the last of the four rows, and its cells add up the two bands: 6 + 6 = 12 points
    // and 1 + 3 = 4 contacts in all.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("Sum:"), n(2), n(3), n(12), n(1), n(4)}));
    QStringList titles;
    for (const TableColumn &c : m->getTableColumnsForStats(0))
        titles << c.title;
    // The titles must keep the order of the cells compared above, one title for each cell.
    EXPECT_EQ(titles, QStringList({"Band", "DOKs", "QSOs", "Points", "Dupes", "Total"}));

    const QList<TableColumn> window = m->getTableColumnsForMulti1(600);
    ASSERT_EQ(window.size(), 3);
    EXPECT_EQ(window.at(0).title, QStringLiteral("DOK"));
    EXPECT_EQ(window.at(1).identifier, QStringLiteral("m2"));
    EXPECT_EQ(window.at(2).identifier, QStringLiteral("m07"));
    // The DOK column takes a third of the width passed in: 600 / 3 = 200.
    EXPECT_DOUBLE_EQ(window.at(0).width, 200.0);

    // This QSO is never saved and has no exchange in either direction. The own DOK N12 from the
    // settings does not appear in the line either; the sent field reads NM.
    C_QsoClass q = h.record({.call = "DL2BB", .band = "2m", .mode = "SSB"});
    q.qrg = 144300;
    q.rstTx = QStringLiteral("59");
    q.rstRx = QStringLiteral("59");
    h.module().makeNumTxInfos(q);
    h.module().makePossMultiInfos(q);
    // Six digits of frequency; "NM" for both empty exchanges; the call at column 61.
    const QString line = h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC"));
    EXPECT_EQ(line.toStdString(), "QSO: 144300 PH 2024-03-05 1000 DL1ABC       59  NM          DL2BB         59  NM\r\n");
    // The index counts from zero, so 60 is column 61. The text before the own call takes 31
    // characters, then the call field 13, the report 4 and the exchange 12, and 31 + 13 + 4 + 12 =
    // 60.
    EXPECT_EQ(line.indexOf(QLatin1String("DL2BB")), 60);
}
