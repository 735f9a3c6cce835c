// URC DX RTTY: points by band and continent for a three-character
// exchange, the received text once per band, the territory list read at LF
// and CR LF, the P/Q cell, banners and the Cabrillo line. Values are
// worked out by hand.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_URC_DX_RTTY.h"
#include "contest/modules/digital34/RttySecondGroupFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// TEST_F takes the suite name from the class, so this empty subclass gives the tests below a suite
// of their own while the set-up stays in RttySecondGroupTest.
class UrcDxRttyModule : public RttySecondGroupTest {};

// The first line is a heading and must not appear as a territory. The last row carries a fourth
// field, which has to be ignored without losing the row: LNG stays valid and its help line ends
// after LNG.
const QByteArray kUrcCrLf = "Territories\r\nUkraine;UR;URA\r\nGermany;DL;DLA\r\nEngland;G;GEN\r\nLong;XX;LNG;more\r\n";
// Keep these rows identical to the CR LF ones, because one set of expected answers is checked
// against both lists.
const QByteArray kUrcLf = "Territories\nUkraine;UR;URA\nGermany;DL;DLA\nEngland;G;GEN\nLong;XX;LNG;more\n";

// An empty list stands for "no file at all" rather than for a file without content, so a test that
// wants the territory file present has to pass at least one byte.
ModuleFactory urcFactory(const QByteArray &list = kUrcCrLf)
{
    if (list.isEmpty())
        return rttySecondGroupFactory<Contest_URC_DX_RTTY>();
    return rttySecondGroupFactory<Contest_URC_DX_RTTY>({{QStringLiteral("URC_Territories.txt"), list}});
}

// The third argument is the exchange the own station sends; nextNumberToSendFor gives back this
// DLA instead of a serial number.
const RttySettings kUrcEurope = rttyOwn("230", "1", "DLA");

// Row numbers count the QSOs in the log after the last step, while banner numbers count steps from
// 0. In the PSK case five steps leave three rows, since the two typing steps save nothing. After a
// delete the rows move up: with row 0 gone, G4ABC becomes row 0 and takes over GEN for 20 m, while
// G5ABC keeps its own GEN for 40 m, which makes 2 multipliers.
std::vector<ModuleCase> urcCases()
{
    const QString none;
    // The first case adds up as 5 + 3 + 2 + 3 = 13 points for G3ABC and 10 + 6 + 4 + 5 = 25 for
    // K1ABC, 38 in all. GEN and KAA each count on four bands, hence 8 multipliers. Points and
    // credit are decided separately: GE and GENX have the wrong length and score 0, yet each is
    // credited as a multiplier.
    return {
        {.name = "own continent 5/3/2/3, another 10/6/4/5 by band",
         .settings = kUrcEurope,
         .steps = {{.q = {.call = "G3ABC", .band = "160m", .mode = "RTTY", .rx = "GEN"}},
                   {.q = {.call = "G3ABC", .band = "80m", .time = "10:01", .mode = "RTTY", .rx = "GEN"}},
                   {.q = {.call = "G3ABC", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "GEN"}},
                   {.q = {.call = "G3ABC", .band = "10m", .time = "10:03", .mode = "RTTY", .rx = "GEN"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:04", .mode = "RTTY", .rx = "KAA"}},
                   {.q = {.call = "K1ABC", .band = "80m", .time = "10:05", .mode = "RTTY", .rx = "KAA"}},
                   {.q = {.call = "K1ABC", .band = "20m", .time = "10:06", .mode = "RTTY", .rx = "KAA"}},
                   {.q = {.call = "K1ABC", .band = "10m", .time = "10:07", .mode = "RTTY", .rx = "KAA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = QStringLiteral("GEN")}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 2},
                             {.row = 3, .p1 = 3}, {.row = 4, .p1 = 10}, {.row = 5, .p1 = 6}, {.row = 6, .p1 = 4},
                             {.row = 7, .p1 = 5}},
                    .qsoPoints = 38,
                    .multipliers = 8}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "a station again on the band is a dupe with 0 points that still brings its new territory",
         .settings = kUrcEurope,
         .steps = {{.q = {.call = "G3ABC", .band = "20m", .mode = "RTTY", .rx = "GEN"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "DLA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("GEN")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("DLA")}},
                    .qsoPoints = 2,
                    .multipliers = 2}},
        {.name = "the own territory is 1 on every band; a maritime station 3 and no multiplier",
         .settings = kUrcEurope,
         .steps = {{.q = {.call = "DL2ABC", .band = "160m", .mode = "RTTY", .rx = "DLA"}},
                   {.q = {.call = "K1ABC/MM", .band = "160m", .time = "10:01", .mode = "RTTY", .rx = "KAA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DLA")}, {.row = 1, .p1 = 3, .m1 = none, .pm1 = none}},
                    .multipliers = 1}},
        {.name = "an exchange of 2 or 4 characters scores nothing yet is a multiplier",
         .settings = kUrcEurope,
         .steps = {{.q = {.call = "G3ABC", .band = "20m", .mode = "RTTY", .rx = "GE"}},
                   {.q = {.call = "G4ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "GENX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = QStringLiteral("GE")}, {.row = 1, .p1 = 0, .m1 = QStringLiteral("GENX")}},
                    .qsoPoints = 0,
                    .multipliers = 2}},
        {.name = "PSK and 30 m score nothing; a later RTTY QSO of the call is no dupe",
         .settings = kUrcEurope,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC", .band = "30m", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "G3ABC", .band = "20m", .mode = "PSK"}},
                   {.q = {.call = "G3ABC", .band = "20m", .mode = "PSK", .rx = "GEN"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "GEN"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:02", .mode = "RTTY", .rx = "GEN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 1, .p1 = 2, .dupe = false, .m1 = QStringLiteral("GEN")},
                             {.row = 2, .p1 = 0, .dupe = true, .m1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QString()}},
                    .multipliers = 1}},
        {.name = "deleting the holder of a territory hands it on within the band",
         .settings = kUrcEurope,
         .steps = {{.q = {.call = "G3ABC", .band = "20m", .mode = "RTTY", .rx = "GEN"}},
                   {.q = {.call = "G4ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "GEN"}},
                   {.q = {.call = "G5ABC", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "GEN"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("GEN")}, {.row = 1, .m1 = QStringLiteral("GEN")}},
                    .multipliers = 2}},
    };
}

} // namespace

TEST_F(UrcDxRttyModule, CasesHoldOnEveryRoad) { runDigitalCases(urcFactory(), urcCases()); }

// The same exchanges are checked against both lists, then against the program's own resource and
// finally without a file, so the shape check and the list lookup can be told apart.
TEST_F(UrcDxRttyModule, TheListReadsAlikeAtLfAndCrLfAndDecidesValidity)
{
    struct Row {
        const char *rx;
        bool valid;
    };
    // The match is exact and respects case, so ura fails. UR fails because it is the second field
    // of its row, not the third. XYZ has the right length but is in no row, which shows that the
    // list decides and not the length alone.
    const Row rows[] = {{"URA", true}, {"DLA", true}, {"LNG", true}, {"ura", false},
                        {"UR", false}, {"URAX", false}, {"XYZ", false}, {"", false}};
    for (const QByteArray &list : {kUrcCrLf, kUrcLf}) {
        // The list enters through the factory when the module is built, so each line-end variant
        // needs a harness of its own.
        ModuleHarness h(urcFactory(list), kUrcEurope);
        Contests &m = h.module();
        for (const Row &r : rows) {
            C_QsoClass q = h.record({.call = "UR5ABC", .mode = "RTTY", .rx = r.rx});
            EXPECT_EQ(m.m1IsValidForQso(q), r.valid) << r.rx << (list == kUrcLf ? " LF" : " CRLF");
        }
        // The help text is rebuilt from the parsed rows as "name, prefix - code" with LF ends
        // whatever the source used. A CR left on the third field would show up here, for example
        // after URA.
        EXPECT_EQ(m.help_AllMultis_1(),
                  QStringLiteral("Ukraine, UR - URA\nGermany, DL - DLA\nEngland, G - GEN\nLong, XX - LNG\n"));
    }
    // No case in urcCases carries a decision label, so the label is claimed here. If the module
    // declares another one, this comparison fails until a test claims it too.
    EXPECT_EQ(caseLabels({{.decision = "list-line-ends"}}), digitalDeclaredLabels<Contest_URC_DX_RTTY>());

    // The shipped list holds no entries yet: a check against it checks
    // nothing, so no exchange of the right shape is flagged; the help is
    // empty; scoring goes on.
    const std::optional<QByteArray> shipped = engine::programResources()->bytes(QStringLiteral("URC_Territories.txt"));
    // The optional is dereferenced in the next statement, so the test has to stop here if the
    // resource is absent.
    ASSERT_TRUE(shipped.has_value());
    ModuleHarness bare(urcFactory(*shipped), kUrcEurope);
    C_QsoClass q = bare.record({.call = "G3ABC", .mode = "RTTY", .rx = "GEN"});
    EXPECT_TRUE(bare.module().m1IsValidForQso(q));
    // The length is still checked when there are no entries to compare with: two characters are
    // refused where the three of GEN passed.
    C_QsoClass misshapen = bare.record({.call = "G3ABC", .mode = "RTTY", .rx = "GE"});
    EXPECT_FALSE(bare.module().m1IsValidForQso(misshapen));
    EXPECT_EQ(bare.module().help_AllMultis_1(), QString(""));
    // The record names no band and gets 20 m, where a station on the own continent is worth 2
    // points.
    bare.save(q);
    EXPECT_EQ(bare.rows().first().points1, 2);
    ModuleHarness missing(urcFactory(QByteArray()), kUrcEurope);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString(""));
}

// One QSO is saved, G3ABC with GEN on 20 m. All later records are only asked about and never
// saved, so every answer depends on that single log entry.
TEST_F(UrcDxRttyModule, BannersSentExchangeAndSuggestion)
{
    ModuleHarness h(urcFactory(), kUrcEurope);
    Contests &m = h.module();
    h.save(h.record({.call = "G3ABC", .band = "20m", .mode = "RTTY", .rx = "GEN"}));
    struct Rx {
        const char *band, *rx;
        QString text;
    };
    // The call is UR5ABC throughout, so band and exchange alone make the difference. GEN is held
    // on 20 m but new on 40 m. UR is announced although it is no valid exchange, in line with the
    // credit such a QSO gets; a single character is not announced.
    const Rx rows[] = {{"20m", "GEN", QString()},
                       {"40m", "GEN", QStringLiteral("*** New multiplier ***")},
                       {"20m", "URA", QStringLiteral("*** New multiplier ***")},
                       {"20m", "UR", QStringLiteral("*** New multiplier ***")},
                       {"20m", "U", QString()}};
    for (const Rx &r : rows) {
        C_QsoClass q = h.record({.call = "UR5ABC", .band = r.band, .mode = "RTTY", .rx = r.rx});
        const BannerReply b = m.checkAfterNumRx(q);
        // A reply with an empty text is not the same as no reply, and these rows expect the
        // former.
        ASSERT_TRUE(b.has_value()) << r.rx;
        EXPECT_EQ(b->text, r.text) << r.band << ' ' << r.rx;
    }
    // G3ABC is already in the log on 20 m, yet the mode is refused first. The 30 m PSK record
    // below breaks both rules and gets the band text, so the order is band, mode, dupe.
    C_QsoClass psk = h.record({.call = "G3ABC", .band = "20m", .mode = "PSK"});
    EXPECT_EQ(m.checkForCallsign(psk)->text, QStringLiteral("*** RTTY only ***"));
    C_QsoClass again = h.record({.call = "G3ABC", .band = "20m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(again)->text, QStringLiteral("*** DUPE station ***"));
    C_QsoClass off = h.record({.call = "G3ABC", .band = "30m", .mode = "PSK"});
    EXPECT_EQ(m.checkForCallsign(off)->text, QStringLiteral("*** Band is not allowed ***"));
    EXPECT_EQ(m.nextNumberToSendFor(again), QStringLiteral("DLA"));
    // The suggestion comes from the QSO on 20 m although the question is about 40 m. UR5ABC was
    // never saved and gets none.
    C_QsoClass other = h.record({.call = "G3ABC", .band = "40m", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(other), QStringLiteral("GEN"));
    C_QsoClass fresh = h.record({.call = "UR5ABC", .band = "40m", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(fresh), std::nullopt);
}

TEST_F(UrcDxRttyModule, StatisticsNamesAndCabrillo)
{
    // Declared before the harness so that it is destroyed after it, since the module posts its
    // tables into this object.
    PostedTables tables;
    ModuleHarness h(urcFactory(), kUrcEurope, {}, tables.poster());
    auto *m = dynamic_cast<Contest_URC_DX_RTTY *>(&h.module());
    ASSERT_NE(m, nullptr);
    // 20 m: 4 + 2 points over 2 QSOs → "3.0"... and one territory on two bands.
    h.save(h.record({.call = "K1ABC", .band = "20m", .mode = "RTTY", .rx = "KAA"}));
    // The second G3ABC QSO on 20 m is the dupe, and GE on 15 m is a QSO that scores 0 but still
    // brings a multiplier.
    h.save(h.record({.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "GEN"}));
    h.save(h.record({.call = "G3ABC", .band = "20m", .time = "10:02", .mode = "RTTY", .rx = "GEN"}));
    h.save(h.record({.call = "G3ABC", .band = "40m", .time = "10:03", .mode = "RTTY", .rx = "GEN"}));
    h.save(h.record({.call = "G4ABC", .band = "15m", .time = "10:04", .mode = "RTTY", .rx = "GE"}));
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti1Stats(all);
    // Both counts must have finished before the posted tables and the statistics array are read.
    m->waitForStatistics();
    const QList<QVariant> posted = tables.objects();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 9);
    // Two territories, two valid QSOs, one dupe, (4 + 2) / 2 = 3.0 points per QSO, and 3 QSOs when
    // the dupe is included.
    EXPECT_EQ(t->at(3).mid(0, 6), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(2), qint64(1), QStringLiteral("3.0"), qint64(3)}));
    EXPECT_EQ(t->at(1).mid(0, 6), QVariantList({QStringLiteral("80m:"), qint64(0), qint64(0), qint64(0), QStringLiteral("-"), qint64(0)}));
    EXPECT_EQ(t->at(4).mid(4, 1), QVariantList({QStringLiteral("0.0")}));  // 15 m: a QSO without points
    // "Total:" counts different territories over all bands: KAA, GEN and GE make 3. "Sum:" adds up
    // the band rows, so GEN counts on 20 m and on 40 m: 2 + 1 + 1 = 4.
    EXPECT_EQ(t->at(7).mid(0, 2), QVariantList({QStringLiteral("Total:"), qint64(3)}));
    EXPECT_EQ(t->at(8).mid(0, 6), QVariantList({QStringLiteral("Sum:"), qint64(4), qint64(4), qint64(1), "", qint64(5)}));
    QStringList titles;
    for (const TableColumn &c : m->getTableColumnsForStats(0))
        titles << c.title + u' ' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band 57", "Multi 50", "RTTY 50", "Dupes 50", "P/Q 50", "Total 48"}));
    ASSERT_EQ(posted.size(), 2);
    // The cells are marks for one band. GE was worked on 15 m only and shows 0, while GEN shows 1
    // in spite of its dupe on 20 m.
    EXPECT_EQ(digitalTableEntries(posted[1], QStringLiteral("m20")), QStringList({"GE:0", "GEN:1", "KAA:1"}));
    EXPECT_EQ(m->getTableColumnsForMulti1(700).size(), 7);
    EXPECT_TRUE(m->getTableColumnsForMulti2(700).isEmpty());
    EXPECT_FALSE(m->supportsMulti2Win());
    EXPECT_TRUE(m->capabilities().supportsShowAllMulti1);
    EXPECT_EQ(m->contestName(), QStringLiteral("URC DX RTTY Contest"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_WAG_DX_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("URC_DX_RTTY"));
    EXPECT_EQ(m->cab_Category_Band(), QStringList({"ALL", "160m", "80M", "40M", "20M", "15M", "10M"}));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("RTTY")), std::nullopt);

    // Without a frequency the line falls back on the start of the band, so 40m becomes 7000.
    C_QsoClass q = h.record({.call = "UR5ABC", .band = "40m", .mode = "RTTY", .rx = "URA", .tx = "DLA"});
    q.qrg = 0;
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:  7000 RY 2024-03-05 1000 DL1ABC        599 DLA    UR5ABC        599 URA\r\n");

    // Looks the module up by its contest name as registered, which ties that name to this class.
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("URC DX RTTY Contest"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    ASSERT_TRUE(made.built);
    EXPECT_NE(dynamic_cast<Contest_URC_DX_RTTY *>(made.module.get()), nullptr);
}
