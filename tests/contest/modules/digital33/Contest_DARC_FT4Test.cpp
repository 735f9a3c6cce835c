// DARC FT4 Contest: 80 m FT4 only, a point a QSO, the WPX prefix once in
// the log, the square checked but not scored, the suggestion from the
// newest QSO of the call and the line without reports cut. Values are
// worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/Contest_DARC_FT4.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital33/GridSquareFixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Checks Contest_DARC_FT4 first with a table of cases run by the shared runner, then with two
// tests that drive a ModuleHarness directly. Those two save QSOs and question the module about
// squares, suggestions, banners, statistics and the Cabrillo line. The log is the shared state: a
// reply depends on what was saved before the question, so the order of saves and checks inside a
// test must be kept.
class DarcFt4Module : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory darcFt4Factory() { return digitalFactory<Contest_DARC_FT4>(); }

// Six characters, although the exchange sends four: the sent-square check below expects JO31 from
// JO31AB.
const DigitalSettings kDarcFt4Jo31{{QStringLiteral("MyLocator"), QStringLiteral("JO31AB")}};

// Row numbers refer to the log after the last step, so a deletion shifts them, and typed steps
// take a step number but no row. Expected totals cover the whole log.
std::vector<ModuleCase> darcFt4Cases()
{
    const QString none;
    // In the first case DL1ABC brings DL1, DL1XYZ has it as candidate (pm1) but gets no credit
    // (m1), and OK1AB brings OK1: 3 points, 2 multipliers. The CW case shows that the dupe key is
    // call and band without the mode. In the deletion case the former dupe moves up to row 0, is
    // no dupe any more, scores its point and takes DL1, while DL1XYZ stays without credit. In the
    // edit case the 40 m QSO of the same call must not turn the 80 m one into a dupe.
    return {
        {.name = "FT4 on 80 m scores a point and its prefix once in the log",
         .settings = kDarcFt4Jo31,
         .steps = {{.road = Road::Type, .q = {.call = "DL1ABC", .band = "80m", .mode = "FT4"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .mode = "FT4", .rx = "JO40"}},
                   {.road = Road::Type, .q = {.call = "DL1XYZ", .band = "80m", .time = "10:01", .mode = "FT4"}},
                   {.q = {.call = "DL1XYZ", .band = "80m", .time = "10:01", .mode = "FT4", .rx = "JO41"}},
                   {.q = {.call = "OK1AB", .band = "80m", .time = "10:02", .mode = "FT4", .rx = "JO70"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL1")},
                             {.row = 1, .p1 = 1, .m1 = none, .pm1 = QStringLiteral("DL1")},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("OK1")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Needed Prefix ***")}, {.step = 2, .text = none}},
                    .qsoPoints = 3,
                    .multipliers = 2}},
        {.name = "FT4 on 40 m and FT8 on 80 m are refused, score nothing and hold no prefix",
         .settings = kDarcFt4Jo31,
         .steps = {{.road = Road::Type, .q = {.call = "DL1ABC", .band = "40m", .mode = "FT4"}},
                   {.road = Road::Type, .q = {.call = "DL1ABC", .band = "80m", .mode = "FT8"}},
                   {.q = {.call = "DL1ABC", .band = "40m", .mode = "FT4", .rx = "JO40"}},
                   {.q = {.call = "DL2ABC", .band = "80m", .time = "10:01", .mode = "FT8", .rx = "JO40"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** Mode is not allowed ***"), .colour = Colour::Red}},
                    .qsoPoints = 0,
                    .multipliers = 0}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "after a CW QSO on 80 m the call's FT4 QSO is a dupe with 0 points that brings its prefix",
         .settings = kDarcFt4Jo31,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .mode = "CW", .rx = "JO40"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "FT4", .rx = "JO40"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("DL1")}},
                    .qsoPoints = 0,
                    .multipliers = 1}},
        {.name = "a repeat on 80 m is a dupe; deleting the holder hands the prefix on",
         .settings = kDarcFt4Jo31,
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .mode = "FT4", .rx = "JO40"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "FT4", .rx = "JO40"}},
                   {.q = {.call = "DL1XYZ", .band = "80m", .time = "10:02", .mode = "FT4", .rx = "JO41"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false, .m1 = QStringLiteral("DL1")},
                             {.row = 1, .p1 = 1, .m1 = none}},
                    .qsoPoints = 2,
                    .multipliers = 1}},
        {.name = "an edit keeps the 80 m QSO counted beside the call's QSO on another band",
         .settings = kDarcFt4Jo31,
         .steps = {{.q = {.call = "DL1ABC", .band = "40m", .mode = "FT4", .rx = "JO40"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "FT4", .rx = "JO40"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("JO41"); }}},
         .expect = {.rows = {{.row = 1, .p1 = 1, .dupe = false, .m1 = QStringLiteral("DL1")}}, .qsoPoints = 1},
         .decision = "one-key-on-every-road"},
    };
}

} // namespace

TEST_F(DarcFt4Module, CasesHoldOnEveryRoad)
{
    runDigitalCases(darcFt4Factory(), darcFt4Cases());
    // Keeps the labels of the table and those declared for the module equal.
    EXPECT_EQ(caseLabels(darcFt4Cases()), digitalDeclaredLabels<Contest_DARC_FT4>());
}

TEST_F(DarcFt4Module, SquareValiditySentSquareAndSuggestion)
{
    ModuleHarness h(darcFt4Factory(), kDarcFt4Jo31);
    Contests &m = h.module();
    // A square passes with two capital letters and two digits. RR99 is accepted and SS00 refused,
    // as R is the last field letter of the Maidenhead grid; lower case and lengths of three, five
    // and six fail.
    expectSquareValidity(h, {.call = "DL1ABC", .band = "80m", .mode = "FT4"},
                         {{"JO40", true}, {"RR99", true}, {"jo40", false}, {"JO4", false}, {"JO40A", false},
                          {"", false}, {"SS00", false}, {"JO40AB", false}});
    // Takes the factory and the key of the setting instead of h, since the own locator differs per
    // sample. A locator under four characters is sent as it stands, and its flag turns true.
    expectSentSquares(darcFt4Factory(), QStringLiteral("MyLocator"),
                      {{"JO31AB", "JO31", false}, {"JO3", "JO3", true}, {"", "", true}});

    // Not saved, so the log is still empty at the next check and there is nothing to suggest.
    C_QsoClass probe = h.record({.call = "DL1ABC", .band = "80m", .mode = "FT4"});
    EXPECT_EQ(m.getSuggestedRxNumber(probe), std::nullopt);
    h.save(h.record({.call = "DL1ABC", .band = "80m", .mode = "FT4", .rx = "JO40"}));
    // Five minutes newer and on another band. The suggestion for the 80 m probe must come from
    // here, JO41 instead of JO40, which shows that it searches the log across bands.
    h.save(h.record({.call = "DL1ABC", .band = "40m", .time = "10:05", .mode = "FT4", .rx = "JO41"}));
    EXPECT_EQ(m.getSuggestedRxNumber(probe), QStringLiteral("JO41"));
    EXPECT_EQ(m.checkForCallsign(probe)->text, QStringLiteral("*** DUPE station ***"));
    // This check has no mode test: FT8 on 80 m is answered as a needed station, whereas the typing
    // check in the table refuses the same mode. After the received square there is no reply at
    // all.
    C_QsoClass ft8 = h.record({.call = "DL2ABC", .band = "80m", .mode = "FT8"});
    EXPECT_EQ(m.checkForCallsign(ft8)->text, QStringLiteral("*** Needed station ***"));
    EXPECT_FALSE(m.checkAfterNumRx(ft8).has_value());
}

TEST_F(DarcFt4Module, OneStatisticsRowPrefixTableAndCabrillo)
{
    // The poster callback may run on another thread. Lock and list are declared ahead of the
    // harness so that they are still alive while it is torn down.
    std::mutex lock;
    QList<QVariant> posted;
    ModuleHarness h(darcFt4Factory(), kDarcFt4Jo31, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_DARC_FT4 *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "DL1ABC", .band = "80m", .mode = "FT4", .rx = "JO40"}));
    h.save(h.record({.call = "DL1ABC", .band = "80m", .time = "10:01", .mode = "FT4", .rx = "JO40"}));
    h.save(h.record({.call = "OK1AB", .band = "80m", .time = "10:02", .mode = "FT4", .rx = "JO70"}));
    h.save(h.record({.call = "OK1AB", .band = "40m", .time = "10:03", .mode = "FT4", .rx = "JO70"}));
    m->updateQsoStatsForAllQsos(h.rows(), 6);
    m->updateMulti1Stats(h.rows());
    // The snapshot and the posted list are read without the lock, so the calculation has to be
    // finished first.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 1);
    // The 40 m QSO enters no figure: two prefixes and two counted QSOs on 80 m, one dupe, and 3
    // with the dupe included.
    EXPECT_EQ(t->at(0), QVariantList({QStringLiteral("80m:"), qint64(2), qint64(2), qint64(1), qint64(3), qint64(3)}));
    ASSERT_EQ(posted.size(), 2);
    // DL1 stays at 1 despite its dupe, and OK1 stays at 1 despite its second QSO on 40 m.
    EXPECT_EQ(digitalTableEntries(posted[1], QStringLiteral("m80")), QStringList({"DL1:1", "OK1:1"}));
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(300);
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0].title, QStringLiteral("Prefix"));
    EXPECT_EQ(cols[1].identifier, QStringLiteral("m80"));
    // The offered width is split evenly: 300 over two columns gives 150.
    EXPECT_EQ(cols[0].width, 150);
    EXPECT_EQ(m->getMultipliers(), 2);
    EXPECT_EQ(m->contestName(), QStringLiteral("DARC_FT4_Contest"));
    // Asked with CW, a mode the contest refuses, the name is still the contest's own.
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("DARC-FT4"));
    EXPECT_EQ(m->cab_Category_Operator(), QStringList({"SINGLE-OP", "CHECKLOG"}));

    // Reports whole, the sent square cut to 6 from 7 characters, the received one whole, nothing after it.
    C_QsoClass q = h.record({.call = "DL1ABC", .band = "80m", .mode = "FT4", .rx = "JO40ABCD", .tx = "JO31ABC"});
    // Printed without decimals and padded to five places, hence the two blanks before 3575; FT4
    // appears as DG.
    q.qrg = 3575.0;
    q.rstTx = QStringLiteral("-10X");
    q.rstRx = QStringLiteral("+05");
    //               0         1         2         3         4         5         6         7
    //               01234567890123456789012345678901234567890123456789012345678901234567890123456789
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DK1XX")).toStdString(),
              "QSO:  3575 DG 2024-03-05 1000 DK1XX         -10X JO31AB DL1ABC       +05 JO40ABCD\r\n");
}
