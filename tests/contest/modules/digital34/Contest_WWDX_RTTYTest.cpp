// CQ WW DX RTTY: countries (WAE apart), zones and W/VE states per band,
// 1/2/3 points with the own country worked out inside the rating, the
// composed banners (a refusal keeps its colour), the state list, the
// suggestion and the Cabrillo line with its "DX" fillers. Values are
// worked out by hand.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_WWDX_RTTY.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Only the time zone is set here; the default locale is left as it is.
class WwdxRttyModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

// Passing false builds the module without its state list, which StateCheckHelpAndSuggestion uses
// to test the check and the help text with nothing to look up.
ModuleFactory wwdxRttyFactory(bool withStates = true) { return digitalFactory<Contest_WWDX_RTTY>(withStates); }

const DigitalSettings kWwdxRttyGermany = digitalOwn("230", "1", "DL");

// In the expected rows m1 is the country, m2 the zone and m3 the state, each credited once per
// band. The pm1 field is the country the QSO could bring, whether or not it is credited. As in any
// of these tables, .row means the log at the end and .step the list of steps, so the two differ
// once a case types or deletes.
std::vector<ModuleCase> wwdxRttyCases()
{
    const QString none;
    const QString k = QStringLiteral("K");
    const QString five = QStringLiteral("5");
    // Some results to keep in mind when changing a case. K1ABC on two bands gives 3 credits each
    // time, so 6. In the CW case the last step breaks both rules, 30 m and CW, and shows the mode
    // text, so the mode is tested before the band. The edit from "5 OH" to "5" leaves country and
    // zone, 2 multipliers. In the delete case K2XYZ moves up to row 0 and inherits both K and OH,
    // while its zone 4 was never shared with the deleted QSO.
    return {
        {.name = "a US station with zone and state credits all three on 20 m, and again on 40 m",
         .settings = kWwdxRttyGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "5 OH"}},
                   {.q = {.call = "K1ABC", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "5 OH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = k, .m2 = five, .m3 = QStringLiteral("OH")},
                             {.row = 1, .p1 = 3, .m1 = k, .m2 = five, .m3 = QStringLiteral("OH")}},
                    .multipliers = 6}},
        {.name = "an old form of a province is credited as the province; an unlisted state as received",
         .settings = kWwdxRttyGermany,
         .steps = {{.q = {.call = "VE3AA", .mode = "RTTY", .rx = "4 PQ"}},
                   {.q = {.call = "K2XYZ", .time = "10:01", .mode = "RTTY", .rx = "5 ZZ"}}},
         .expect = {.rows = {{.row = 0, .m3 = QStringLiteral("QC")}, {.row = 1, .m3 = QStringLiteral("ZZ")}}}},
        {.name = "a DX station's zone; a state only from W/VE",
         .settings = kWwdxRttyGermany,
         .steps = {{.q = {.call = "JA1AA", .mode = "RTTY", .rx = "25 OH"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("JA"), .m2 = QStringLiteral("25"), .m3 = none}}}},
        {.name = "zones are 1 to 40 without leading zeros: 05 is 5; 0, 45 and letters are none",
         .settings = kWwdxRttyGermany,
         .steps = {{.q = {.call = "G3ABC", .mode = "RTTY", .rx = "05"}},
                   {.q = {.call = "G4ABC", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "0"}},
                   {.q = {.call = "G4ABC", .band = "15m", .time = "10:02", .mode = "RTTY", .rx = "45"}},
                   {.q = {.call = "G4ABC", .band = "10m", .time = "10:03", .mode = "RTTY", .rx = "abc"}}},
         .expect = {.rows = {{.row = 0, .m2 = five}, {.row = 1, .m2 = none}, {.row = 2, .m2 = none}, {.row = 3, .m2 = none}}},
         .decision = "zone-1-to-40"},
        {.name = "own country 1, own continent 2, elsewhere 3; maritime mobile has no country and scores 2",
         .settings = kWwdxRttyGermany,
         .steps = {{.q = {.call = "DL1XY", .mode = "RTTY", .rx = "14"}},
                   {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY", .rx = "14"}},
                   {.q = {.call = "ZS6AA", .time = "10:02", .mode = "RTTY", .rx = "38"}},
                   {.q = {.call = "G4XYZ/MM", .time = "10:03", .mode = "RTTY", .rx = "14"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 3},
                             {.row = 3, .p1 = 2, .m1 = none, .pm1 = none}},
                    .qsoPoints = 8}},
        {.name = "a WAE country is not the entity around it: Sicily gives 2 to an operator in Italy, on every road",
         .settings = digitalOwn("248", "1", "I"),
         .steps = {{.q = {.call = "IT9ABC", .mode = "RTTY", .rx = "15"}}, {.q = {.call = "I2AB", .time = "10:01", .mode = "RTTY", .rx = "15"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("IT9")}, {.row = 1, .p1 = 1, .m1 = QStringLiteral("I")}}},
         .decision = "country-inside-rating"},
        // The credit has no dupe test: the RTTY dupe is the first QSO with country, zone and state on the band.
        {.name = "a CW QSO is refused by mode, scores and credits nothing, and makes a later RTTY QSO a dupe that "
                 "brings its multipliers",
         .settings = kWwdxRttyGermany,
         .steps = {{.road = Road::Type, .q = {.call = "K1ABC", .mode = "CW", .rx = "5 OH"}},
                   {.q = {.call = "K1ABC", .mode = "CW", .rx = "5 OH"}},
                   {.q = {.call = "K1ABC", .time = "10:05", .mode = "RTTY", .rx = "5 OH"}},
                   {.road = Road::Type, .q = {.call = "K1ABC", .band = "30m", .mode = "RTTY"}},
                   {.road = Road::Type, .q = {.call = "K1ABC", .band = "30m", .mode = "CW"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none, .m3 = none},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = k, .m2 = five, .m3 = QStringLiteral("OH")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** RTTY QSOs only ***"), .colour = Colour::Red},
                                {.step = 3, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 4, .text = QStringLiteral("*** RTTY QSOs only ***"), .colour = Colour::Red}}}},
        {.name = "an edit from zone and state to the zone alone drops the state",
         .settings = kWwdxRttyGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "5 OH"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("5"); }}},
         .expect = {.rows = {{.row = 0, .m2 = five, .m3 = QString()}}, .multipliers = 2},
         .decision = "cleared-exchange-part"},
        {.name = "deleting the holder of a state hands it to the next QSO with it on the band",
         .settings = kWwdxRttyGermany,
         .steps = {{.q = {.call = "K1ABC", .mode = "RTTY", .rx = "5 OH"}},
                   {.q = {.call = "K2XYZ", .time = "10:05", .mode = "RTTY", .rx = "4 OH"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = k, .m3 = QStringLiteral("OH")}}}},
    };
}

} // namespace

TEST_F(WwdxRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(wwdxRttyFactory(), wwdxRttyCases());
    // The decision labels used in the table are compared with those the module declares, so a
    // decision declared without a test fails here, and so does a label that the module does not
    // know.
    QStringList labels = caseLabels(wwdxRttyCases());
    labels << QStringLiteral("state-hint-colour");  // BannersComposeAndKeepTheirColour
    // The comparison depends on order, so the collected labels are sorted and the module's own
    // list has to come in sorted order too.
    labels.sort();
    EXPECT_EQ(labels, digitalDeclaredLabels<Contest_WWDX_RTTY>());
}

TEST_F(WwdxRttyModule, PointsAreTheSameFromASpotAsFromTheSave)
{
    // The operator is in Italy, so the three calls cover the three ratings: I2AB own country 1,
    // IT9ABC own continent 2, K1ABC elsewhere 3.
    ModuleHarness h(wwdxRttyFactory(), digitalOwn("248", "1", "I"));
    // Nothing typed: the country is worked out inside the rating.
    for (const char *call : {"I2AB", "IT9ABC", "K1ABC"}) {
        const C_QsoClass spot = h.spot(h.record({.call = call, .mode = "RTTY", .rx = "15"}));
        C_QsoClass typedElsewhere = h.record({.call = call, .mode = "RTTY", .rx = "15"});
        // Were the rating to rely on pm1, this value would turn IT9ABC and K1ABC into own-country
        // QSOs worth 1 point. I2AB cannot show that mistake, as "I" is its right country.
        typedElsewhere.pm1 = QStringLiteral("I");  // a stale country left by another call
        typedElsewhere.rowid = -1;
        // The rating is written into the record itself, in points1, and needs no save first.
        h.module().makePoints(typedElsewhere);
        // This only proves that both ways agree; the values themselves are fixed by the cases in
        // wwdxRttyCases.
        EXPECT_EQ(spot.points1, typedElsewhere.points1) << call;
    }
}

TEST_F(WwdxRttyModule, BannersComposeAndKeepTheirColour)
{
    ModuleHarness h(wwdxRttyFactory(), kWwdxRttyGermany);
    Contests &m = h.module();
    // The typed text is the banner while the call is being entered, afterRx the one once the
    // exchange is in; the colour is tested for the second only.
    struct Row {
        HQ q;
        const char *typed;
        const char *afterRx;
        Colour colour;
    };
    // Nothing is saved while these rows run, so K1ABC is still new in the second row. There the
    // refusal is joined by the state alone: zone 5 would be new as well but is not named. JA1AA
    // sends no state, so its text ends with the zone.
    const Row rows[] = {
        {{.call = "K1ABC", .mode = "RTTY", .rx = "5 OH"}, "*** New country ***",
         "*** New country and new zone and new State ***", Colour::Green},
        // A refusal stays red when the state hint joins it.
        {{.call = "K1ABC", .band = "30m", .mode = "RTTY", .rx = "5 OH"}, "*** Band is not allowed ***",
         "*** Band is not allowed and new State ***", Colour::Red},
        {{.call = "JA1AA", .mode = "RTTY", .rx = "25"}, "*** New country ***", "*** New country and new zone ***",
         Colour::Green},
    };
    for (const Row &r : rows) {
        C_QsoClass q = h.record(r.q);
        EXPECT_EQ(m.checkForDxccWhileTyping(q).text, QLatin1String(r.typed)) << r.afterRx;
        // This fills in the country, zone and state the QSO could bring, from which
        // checkAfterNumRx composes its text, so it has to run first.
        m.makePossMultiInfos(q);
        const BannerReply after = m.checkAfterNumRx(q);
        // The reply is optional; the assertion ends the test before an empty one is dereferenced
        // below.
        ASSERT_TRUE(after.has_value()) << r.afterRx;
        EXPECT_EQ(after->text, QLatin1String(r.afterRx));
        EXPECT_EQ(after->colour, r.colour) << r.afterRx;
    }
    // A known country, zone and state: no hint; a state alone: "*** New State ***".
    h.save(h.record({.call = "K1ABC", .mode = "RTTY", .rx = "5 OH"}));
    // Another station, but with the same K, 5 and OH on 20 m. The reply still holds a value, only
    // its text is empty.
    C_QsoClass same = h.record({.call = "K2XYZ", .time = "10:01", .mode = "RTTY", .rx = "5 OH"});
    m.makePossMultiInfos(same);
    EXPECT_EQ(m.checkAfterNumRx(same)->text, QString());
    // Only TX is new here. Standing alone the hint starts the banner itself, where above it was
    // joined to another text with "and".
    C_QsoClass texas = h.record({.call = "K2XYZ", .time = "10:01", .mode = "RTTY", .rx = "5 TX"});
    m.makePossMultiInfos(texas);
    EXPECT_EQ(m.checkAfterNumRx(texas)->text, QStringLiteral("*** New State ***"));
    // The call check tests the band, never the mode.
    C_QsoClass cw = h.record({.call = "G3ABC", .mode = "CW"});
    EXPECT_EQ(m.checkForCallsign(cw)->text, QStringLiteral("*** Needed station ***"));
    // K1ABC was saved on 20 m a few steps above, and a record without a band is on 20 m as well.
    C_QsoClass dupe = h.record({.call = "K1ABC", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(dupe)->text, QStringLiteral("*** DUPE station ***"));
}

TEST_F(WwdxRttyModule, StateCheckHelpAndSuggestion)
{
    ModuleHarness h(wwdxRttyFactory(), kWwdxRttyGermany);
    Contests &m = h.module();
    struct Row {
        const char *call;
        const char *rx;
        bool valid;
    };
    // A W/VE call needs a zone and a listed state and nothing after them: "5" lacks the state, "5
    // ZZ" names an unlisted one and "5 OH X" has a part too many. "4 PQ" passes as the old form of
    // QC. JA1AA needs the zone only. This check is stricter than the credit, which takes ZZ as
    // received.
    const Row rows[] = {{"K1ABC", "5 OH", true}, {"K1ABC", "5", false}, {"K1ABC", "5 ZZ", false},
                        {"VE3AA", "4 PQ", true}, {"K1ABC", "5 OH X", false}, {"JA1AA", "25", true}};
    for (const Row &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .mode = "RTTY", .rx = r.rx});
        EXPECT_EQ(m.m2IsValidForQso(q), r.valid) << r.call << ' ' << r.rx;
    }
    EXPECT_EQ(m.help_AllMultis_1(),
              QStringLiteral("\nUnited States\nOH  -- Ohio\nTX  -- Texas\n\nCanada\nQC,PQ -- Quebec\nON  -- Ontario\n"));
    {
        // With no list even "5 OH" cannot be confirmed, so the check fails for a W/VE call, and
        // the help text is empty.
        ModuleHarness bare(wwdxRttyFactory(false), kWwdxRttyGermany);
        C_QsoClass q = bare.record({.call = "K1ABC", .mode = "RTTY", .rx = "5 OH"});
        EXPECT_FALSE(bare.module().m2IsValidForQso(q));
        EXPECT_EQ(bare.module().help_AllMultis_1(), QString());
    }

    // From the log the whole exchange; else the look-up's zone, with the
    // call history's state for a W/VE call when it is switched on.
    C_QsoClass fresh = h.record({.call = "K1ABC", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(fresh), QStringLiteral("5"));
    // The suggestion for the same record changes from "5" to "5 ID", so the switch takes effect at
    // once, without a new harness.
    m.setUseCheatDb(true);
    EXPECT_EQ(m.getSuggestedRxNumber(fresh), QStringLiteral("5 ID"));
    // The saved QSO is on 40 m and the record asked about on 20 m: an exchange from any band in
    // the log is used, and it wins over the ID of the call history.
    h.save(h.record({.call = "K1ABC", .band = "40m", .mode = "RTTY", .rx = "5 OH"}));
    EXPECT_EQ(m.getSuggestedRxNumber(fresh), QStringLiteral("5 OH"));
    // A copy is extended, so the shared settings keep having no exchange to send for the other
    // tests.
    DigitalSettings withExchange = kWwdxRttyGermany;
    withExchange.push_back({QStringLiteral("ExchangeToSend"), QStringLiteral("14")});
    ModuleHarness sent(wwdxRttyFactory(), withExchange);
    EXPECT_EQ(sent.module().nextNumberToSendFor(fresh), QStringLiteral("14"));
}

TEST_F(WwdxRttyModule, StatisticsScoreAndNames)
{
    ModuleHarness h(wwdxRttyFactory(), kWwdxRttyGermany);
    // The statistics calls below are made on the concrete class, so the harness's base reference
    // is cast, and the assertion guards against a null pointer.
    auto *m = dynamic_cast<Contest_WWDX_RTTY *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "K1ABC", .mode = "RTTY", .rx = "5 OH"}));
    h.save(h.record({.call = "K2XYZ", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "5 TX"}));
    // A dupe on purpose: it separates the columns that count every QSO from those that leave
    // repeats out.
    h.save(h.record({.call = "K2XYZ", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "5 TX"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The statistics are worked out in the background, so the table must not be read before this
    // wait has returned.
    m->waitForStatistics();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 8);
    // On 40 m there are two logged QSOs, of which one counts: the fourth column gives 1 and the
    // last 2. The sum row shows the same split as 2 and 3.
    EXPECT_EQ(t->at(1), QVariantList({QStringLiteral("40m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(2)}));
    // The same zone on two bands: 2 in "Sum:", 1 in "Total:".
    EXPECT_EQ(t->at(6), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), qint64(2), "", ""}));
    EXPECT_EQ(t->at(7), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(2), qint64(2), qint64(2), qint64(3)}));
    // Country, zone and state on each of two bands make 6. With 3 points for each of the two QSOs
    // that count and 0 for the dupe, the score is 6 x 6 = 36.
    EXPECT_EQ(m->getMultipliers(), 6);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("6 QSO points x 6 multipliers"), QStringLiteral("= 36 total points")}));
    EXPECT_EQ(m->sbMultiName_3(), QStringLiteral("state"));
    EXPECT_EQ(m->sbMulti_3(h.rows()), 2);
    EXPECT_EQ(m->contestName(), QStringLiteral("CQ_WWDX_RY"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_CQWW_RY_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("RTTY")), QStringLiteral("CQ-WW-RTTY"));
    EXPECT_EQ(m->cab_Station(), QStringList{QStringLiteral("FIXED")});
    EXPECT_EQ(m->cab_Location_Hint(), QStringLiteral("ARRL Section or 'DX'"));
    EXPECT_TRUE(m->supportsMulti3Win());
    EXPECT_TRUE(m->allowSpacesInNumRx());
    // Zones are sorted by their number; as text, 25 would come before 5.
    EXPECT_EQ(m->getTableColumnsForMulti2(600).first().sortKey, QStringLiteral("entry.integerValue"));
    EXPECT_EQ(m->getTableColumnsForMulti3(600).first().title, QStringLiteral("State"));
}

TEST_F(WwdxRttyModule, ZoneTableListsCreditedZonesInNumericOrder)
{
    // The callback may run on the thread that works out the statistics, so posted is filled under
    // this lock. Both are declared before the harness and so outlive it, as the callback holds
    // references to them.
    std::mutex lock;
    QList<QVariant> posted;
    ModuleHarness h(wwdxRttyFactory(), kWwdxRttyGermany, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_WWDX_RTTY *>(&h.module());
    ASSERT_NE(m, nullptr);
    // The zones are logged as 25, 5, 38, an order that is neither numeric nor sorted as text (25,
    // 38, 5), so a table that merely kept either would fail.
    h.save(h.record({.call = "JA1AA", .mode = "RTTY", .rx = "25"}));
    h.save(h.record({.call = "K1ABC", .time = "10:01", .mode = "RTTY", .rx = "5"}));
    h.save(h.record({.call = "ZS6AA", .time = "10:02", .mode = "RTTY", .rx = "38"}));
    m->updateMulti2Stats(h.rows());
    // After the wait the posting is done, which is why posted is read below without the lock.
    // Exactly one table is expected for one update.
    m->waitForStatistics();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(digitalTableEntries(posted[0], QStringLiteral("m20")), QStringList({"5:1", "25:1", "38:1"}));
}

TEST_F(WwdxRttyModule, CabrilloWritesDxForAMissingState)
{
    ModuleHarness h(wwdxRttyFactory(), kWwdxRttyGermany);
    Contests &m = h.module();
    C_QsoClass dx = h.record({.call = "JA1AA", .mode = "RTTY", .rx = "25", .tx = "14"});
    C_QsoClass us = h.record({.call = "K1ABC", .time = "10:01", .mode = "RTTY", .rx = "5 OH", .tx = "14"});
    // The loop works through pointers so that the records themselves are changed. They are
    // prepared before the export, because makeCabrilloFromQsos is handed a list of copies and its
    // lines need the exchange parts already split.
    for (C_QsoClass *q : {&dx, &us}) {
        m.makeNumTxInfos(*q);
        m.makePossMultiInfos(*q);
        q->qrg = 14085;
    }
    // The report column has three places, so "5999" has to come out as "599" and the zone after it
    // stays in its column. The sent "14" has no state, so "DX" fills that place on both lines,
    // while K1ABC's received side shows OH. The list goes in as us, dx and comes out by time.
    us.rstRx = QStringLiteral("5999");
    // Report to 48, zone to 53, state or "DX" to 56, call to 70, report to 74, zone to 79, state or "DX".
    EXPECT_EQ(m.makeCabrilloFromQsos({us, dx}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 14   DX JA1AA         599 25   DX\r\n"
              "QSO: 14085 RY 2024-03-05 1001 DL1ABC        599 14   DX K1ABC         599 5    OH\r\n");
}
