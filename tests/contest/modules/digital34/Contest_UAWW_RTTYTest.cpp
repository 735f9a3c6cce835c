// Russian WW RTTY: points by side, continent, country and Russian station;
// the country (WAE apart) and the oblast once per band; the side from the
// own entity; banners, suggestion, validity, help, statistics and the
// Cabrillo line. Values are worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_UAWW_RTTY.h"
#include "contest/modules/digital34/RussianDigitalFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Adds nothing to its base; preparation before each test is inherited, and the class only gives
// these tests a suite name of their own.
class UawwRttyModule : public RttySecondGroupTest {};

// The default builds the module with the help text. Passing false is used once below, to pin the
// answer given when that text is not there.
ModuleFactory uawwFactory(bool withHelp = true) { return russianDigitalFactory<Contest_UAWW_RTTY>(withHelp); }

// The foreign side: a Russian station is worth 10 from here, and the exchange sent is 001.
const RttySettings kUawwGermany = russianOwn("230", "1", "", "DL");
// The Russian side, with MO as the exchange sent. It has the same continent value as the German
// settings, so G3ABC scores 3 from both sides.
const RttySettings kUawwRussia = russianOwn("54", "1", "MO", "UA");

// Typing steps log nothing, so they take no row number. In the CW and 160 m case the saved QSOs
// are steps 1 and 3 but rows 0 and 1, while the banners are named by steps 0, 2 and 4.
std::vector<ModuleCase> uawwCases()
{
    // As m1 or m2 it means that the QSO brings no country or oblast, either because the value is
    // already held on the band or because there was no candidate. The maritime row also checks pm1
    // to show that it is the second reason there.
    const QString none;
    // The country value credited for UA3ABC. It is counted apart from the oblast, so a first
    // Russian QSO on a band brings two multipliers.
    const QString ua = QStringLiteral("UA");
    const QString ma = QStringLiteral("MA");
    return {
        {.name = "a Russian station is 10 to others; country and oblast once per band",
         .settings = kUawwGermany,
         .steps = {{.q = {.call = "UA3ABC", .mode = "RTTY", .rx = "MA"}},
                   {.q = {.call = "UA3ABC", .time = "10:01", .mode = "RTTY", .rx = "MA"}},
                   {.q = {.call = "UA3ABC", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "MA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = ua, .m2 = ma},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none, .m2 = none},
                             {.row = 2, .p1 = 10, .m1 = ua, .m2 = ma}},
                    .qsoPoints = 20,
                    .multipliers = 4}},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "a Russian station again on the band is a dupe with 0 points that still brings its new oblast",
         .settings = kUawwGermany,
         .steps = {{.q = {.call = "UA3ABC", .mode = "RTTY", .rx = "MA"}},
                   {.q = {.call = "UA3ABC", .time = "10:01", .mode = "RTTY", .rx = "MO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = ua, .m2 = ma},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none, .m2 = QStringLiteral("MO")}},
                    .qsoPoints = 10,
                    .multipliers = 3}},
        {.name = "outside Russia: own country 2, own continent 3, elsewhere and maritime 5",
         .settings = kUawwGermany,
         .steps = {{.q = {.call = "DL2ABC", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY", .rx = "002"}},
                   {.q = {.call = "K1ABC", .time = "10:02", .mode = "RTTY", .rx = "003"}},
                   {.q = {.call = "G4XYZ/MM", .time = "10:03", .mode = "RTTY", .rx = "004"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("DL")},
                             {.row = 1, .p1 = 3, .m2 = none},
                             {.row = 2, .p1 = 5},
                             {.row = 3, .p1 = 5, .m1 = none, .pm1 = none}},
                    .qsoPoints = 15,
                    .multipliers = 3}},
        {.name = "a Russian operator: Russian 2, own continent 3, another continent 5",
         .settings = kUawwRussia,
         .steps = {{.q = {.call = "UA3ABC", .mode = "RTTY", .rx = "MA"}},
                   {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "UA9ABC", .time = "10:02", .mode = "RTTY", .rx = "NS"}},
                   {.q = {.call = "K1ABC", .time = "10:03", .mode = "RTTY", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 5, .m2 = QStringLiteral("NS")},
                             {.row = 3, .p1 = 5}},
                    .qsoPoints = 15}},
        {.name = "a two-character exchange makes an operator of unknown entity Russian",
         .settings = rttyOwn("0", "1", "MA"),
         .steps = {{.q = {.call = "UA3ABC", .mode = "RTTY", .rx = "MO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}}}},
        {.name = "an operator whose entity is known and not Russian stays foreign whatever its exchange",
         .settings = russianOwn("230", "1", "MA", "DL"),
         .steps = {{.q = {.call = "UA3ABC", .mode = "RTTY", .rx = "MO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}}},
         .decision = "own-side-by-entity"},
        {.name = "own country is the entity number: an operator on Sicily working Italy scores 2",
         .settings = russianOwn("248", "1", "", "IT9"),
         .steps = {{.q = {.call = "I2AB", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "IT9XYZ", .time = "10:01", .mode = "RTTY", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("I")},
                             {.row = 1, .p1 = 2, .m1 = QStringLiteral("IT9")}},
                    .multipliers = 2},
         .decision = "own-entity-by-number"},
        {.name = "an unresolved call is nobody's own country, also when the own entity is not set: 3",
         .settings = {{QStringLiteral("ExchangeToSend"), QString()}},
         .steps = {{.q = {.call = "XX9XX", .mode = "RTTY", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}}},
         .decision = "own-entity-by-number"},
        {.name = "the Antarctic station and an \"AN\" exchange count as Russian",
         .settings = kUawwGermany,
         .steps = {{.q = {.call = "RI1ANA", .mode = "RTTY", .rx = "AN"}},
                   {.q = {.call = "G3ABC", .time = "10:01", .mode = "RTTY", .rx = "AN"}},
                   {.q = {.call = "RI1ANC", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = none, .m2 = QStringLiteral("AN")},
                             {.row = 1, .p1 = 10, .m1 = QStringLiteral("G"), .m2 = none},
                             {.row = 2, .p1 = 10, .m2 = QStringLiteral("001")}},
                    .multipliers = 3}},
        {.name = "CW and 160 m score nothing and credit nothing; the typing check says why",
         .settings = kUawwGermany,
         .steps = {{.road = Road::Type, .q = {.call = "UA3ABC", .mode = "CW"}},
                   {.q = {.call = "UA3ABC", .mode = "CW", .rx = "MA"}},
                   {.road = Road::Type, .q = {.call = "UA3ABC", .band = "160m", .mode = "RTTY"}},
                   {.q = {.call = "UA3ABC", .band = "160m", .time = "10:01", .mode = "RTTY", .rx = "MA"}},
                   {.road = Road::Type, .q = {.call = "UA3ABC", .time = "10:02", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none}, {.row = 1, .p1 = 0, .m1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** RTTY only ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 4, .text = QStringLiteral("*** New country UA ***")}},
                    .multipliers = 0}},
        {.name = "deleting the holder of an oblast hands it on; the count stays",
         .settings = kUawwGermany,
         .steps = {{.q = {.call = "UA3ABC", .mode = "RTTY", .rx = "MA"}},
                   {.q = {.call = "UA3XYZ", .time = "10:01", .mode = "RTTY", .rx = "MA"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = ua, .m2 = ma}}, .multipliers = 2}},
    };
}

} // namespace

TEST_F(UawwRttyModule, CasesHoldOnEveryRoad)
{
    runDigitalCases(uawwFactory(), uawwCases());
    // Equality checks both directions: a label declared without a case fails, and so does a case
    // whose label the module does not declare.
    EXPECT_EQ(caseLabels(uawwCases()), digitalDeclaredLabels<Contest_UAWW_RTTY>());
}

TEST_F(UawwRttyModule, ExchangeChecksSuggestionAndHelp)
{
    ModuleHarness h(uawwFactory(), kUawwGermany);
    Contests &m = h.module();
    // Puts UA3ABC on 20 m with MA. Every answer in the table below is measured against this one
    // contact.
    h.save(h.record({.call = "UA3ABC", .mode = "RTTY", .rx = "MA"}));

    // Validity and the banner after the exchange are separate answers to the same QSO and may
    // disagree: an unknown oblast is invalid and still announced as new.
    struct Rx {
        const char *call, *band, *mode, *rx;
        bool valid;
        std::optional<QString> afterRx;
    };
    // The validity check bites only for Russian stations: XX is refused from UA3XYZ and accepted
    // from G3ABC. The mode works the other way round: MO in CW stays valid but raises no banner.
    // G3ABC with AN is treated as Russian, so AN is a candidate although the call is British.
    const Rx rows[] = {
        {"UA3XYZ", "20m", "RTTY", "MA", true, std::nullopt},                      // held on the band
        {"UA3XYZ", "40m", "RTTY", "MA", true, QStringLiteral("*** New Oblast ***")},
        {"UA3XYZ", "20m", "RTTY", "MO", true, QStringLiteral("*** New Oblast ***")},
        {"UA3XYZ", "20m", "RTTY", "ma", false, QStringLiteral("*** New Oblast ***")},  // any text is the candidate
        {"UA3XYZ", "20m", "RTTY", "XX", false, QStringLiteral("*** New Oblast ***")},
        {"UA3XYZ", "20m", "CW", "MO", true, std::nullopt},                        // no candidate outside RTTY
        {"G3ABC", "20m", "RTTY", "XX", true, std::nullopt},                       // not Russian
        {"G3ABC", "20m", "RTTY", "AN", true, QStringLiteral("*** New Oblast ***")},
    };
    for (const Rx &r : rows) {
        // Only recorded, not saved, so no row changes what the next one finds in the log.
        C_QsoClass q = h.record({.call = r.call, .band = r.band, .mode = r.mode, .rx = r.rx});
        EXPECT_EQ(m.m2IsValidForQso(q), r.valid) << r.call << ' ' << r.rx;
        const BannerReply b = m.checkAfterNumRx(q);
        // The reply is reduced to its text, but "no reply" stays std::nullopt and is not mixed up
        // with an empty banner.
        EXPECT_EQ(b ? std::optional<QString>(b->text) : std::nullopt, r.afterRx) << r.call << ' ' << r.band << ' ' << r.rx;
    }

    // The band differs from the logged QSO on purpose: an oblast belongs to the station, so MA
    // from 20 m is offered on 40 m. A Russian call that is not in the log gets no suggestion.
    C_QsoClass known = h.record({.call = "UA3ABC", .band = "40m", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(known), QStringLiteral("MA"));
    C_QsoClass fresh = h.record({.call = "UA3QQQ", .band = "40m", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(fresh), std::nullopt);
    // G3ABC is now in the log with 005, and still nothing is suggested on 40 m. The exchange of a
    // station outside Russia is not carried over to the next contact.
    h.save(h.record({.call = "G3ABC", .time = "10:01", .mode = "RTTY", .rx = "005"}));
    C_QsoClass foreign = h.record({.call = "G3ABC", .band = "40m", .mode = "RTTY"});
    EXPECT_EQ(m.getSuggestedRxNumber(foreign), std::nullopt);

    // With no call entered the check gives no reply at all, not an empty banner.
    C_QsoClass empty = h.record({.call = "", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(empty), std::nullopt);
    // UA3ABC is already logged on 20 m, yet the CW attempt is answered with the mode refusal. The
    // dupe banner shows only once the mode is right, as the next question demonstrates.
    C_QsoClass cw = h.record({.call = "UA3ABC", .mode = "CW"});
    EXPECT_EQ(m.checkForCallsign(cw)->text, QStringLiteral("*** RTTY only ***"));
    C_QsoClass again = h.record({.call = "UA3ABC", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(again)->text, QStringLiteral("*** DUPE station ***"));

    EXPECT_EQ(m.help_AllMultis_1(), QString::fromLatin1(russianOblastHelp()));
    // Built without the help text, the module answers with the word "Error" rather than with no
    // value.
    ModuleHarness bare(uawwFactory(false), kUawwGermany);
    EXPECT_EQ(bare.module().help_AllMultis_1(), QStringLiteral("Error"));
}

TEST_F(UawwRttyModule, SentExchangeBySide)
{
    struct Side {
        RttySettings settings;
        QString sent;
    };
    // The entity decides first. 54 and 15 are Russian and send their own oblast. Entity 0 is
    // unknown, so the two characters MA make the operator Russian. With 230 the entity is known
    // and foreign, and MA is ignored in favour of 001. Without any settings the foreign 001 is
    // sent as well.
    const Side sides[] = {{kUawwRussia, QStringLiteral("MO")},
                          {rttyOwn("15", "5", "NS"), QStringLiteral("NS")},
                          {rttyOwn("0", "1", "MA"), QStringLiteral("MA")},
                          {russianOwn("230", "1", "MA", "DL"), QStringLiteral("001")},
                          {{}, QStringLiteral("001")}};
    for (const Side &s : sides) {
        // A new harness for each row, because the side comes from the settings; the log is empty
        // too, so nothing from the row before can affect the answer.
        ModuleHarness h(uawwFactory(), s.settings);
        C_QsoClass q = h.record({.call = "G3ABC", .mode = "RTTY"});
        EXPECT_EQ(h.module().nextNumberToSendFor(q), s.sent) << s.sent.toStdString();
    }
}

TEST_F(UawwRttyModule, StatisticsNamesAndCabrillo)
{
    // Declared before the harness so that it is destroyed after it: the module is given the poster
    // of this object and must not outlive the place its tables go to.
    PostedTables tables;
    ModuleHarness h(uawwFactory(), kUawwGermany, {}, tables.poster());
    auto *m = dynamic_cast<Contest_UAWW_RTTY *>(&h.module());
    ASSERT_NE(m, nullptr);
    // One oblast on three bands: once in "Total:", three times in "Sum:".
    h.save(h.record({.call = "UA3ABC", .band = "80m", .mode = "RTTY", .rx = "MA"}));
    h.save(h.record({.call = "UA3ABC", .band = "40m", .time = "10:01", .mode = "RTTY", .rx = "MA"}));
    h.save(h.record({.call = "UA3ABC", .band = "20m", .time = "10:02", .mode = "RTTY", .rx = "MA"}));
    // The second contact with UA3ABC on 20 m is the one dupe in the log; it raises Dupes and Total
    // but not the QSO count.
    h.save(h.record({.call = "UA3ABC", .band = "20m", .time = "10:03", .mode = "RTTY", .rx = "MA"}));
    // The CW contact enters the log but none of the figures. The log holds five QSOs, while the
    // Sum row ends in 4, and G does not appear as a second country.
    h.save(h.record({.call = "G3ABC", .band = "20m", .time = "10:04", .mode = "CW", .rx = "001"}));
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti2Stats(all);
    // Both updates are started first and then waited for together. The posted tables and the
    // snapshot may be read only after this line.
    m->waitForStatistics();
    const QList<QVariant> posted = tables.objects();
    const StatTableSnapshot t = m->arrayStatistic();
    // Guards the reads at index 6 and 7 below.
    ASSERT_EQ(t->size(), 8);
    // Read with the column titles checked below: 1 country, 1 oblast, 1 QSO, 1 dupe, 2 in all. The
    // Sum row adds the bands up, so 3 QSOs and 1 dupe make 4.
    EXPECT_EQ(t->at(2), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(1), qint64(1), qint64(1), qint64(2)}));
    EXPECT_EQ(t->at(6), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));
    EXPECT_EQ(t->at(7), QVariantList({QStringLiteral("Sum:"), qint64(3), qint64(3), qint64(3), qint64(1), qint64(4)}));
    // Title and width are joined into one text per column, so a single comparison covers names,
    // widths and order.
    QStringList titles;
    for (const TableColumn &c : m->getTableColumnsForStats(0))
        titles << c.title + u' ' + QString::number(c.width);
    EXPECT_EQ(titles, QStringList({"Band 60", "DXCC 50", "Obl. 50", "QSOs 50", "Dupes 50", "Total 48"}));
    // One table for each of the two updates. The second is the oblast table, and the size must be
    // certain before posted[1] is read.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(digitalTableEntries(posted[1], QStringLiteral("m40")), QStringList({"MA:1"}));
    const QList<TableColumn> cols = m->getTableColumnsForMulti2(600);
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].title, QStringLiteral("Obl."));
    EXPECT_EQ(cols[0].width, 100);
    EXPECT_TRUE(m->capabilities().supportsShowAllMulti1);
    EXPECT_EQ(m->sbMultiName_2(), QStringLiteral("state"));
    // The score board gets the count per band: MA on 80, 40 and 20 m is 3, like the Sum row, and
    // not the 1 of the Total row.
    EXPECT_EQ(m->sbMulti_2(all), 3);
    EXPECT_EQ(m->contestName(), QStringLiteral("UA_WW_RTTY"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_UADX_Autosave"));
    // Asked with CW, the contest name stays the RTTY one.
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("RUS-WW-RTTY"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("RTTY")), QStringLiteral("RUS-WW-RTTY"));
    EXPECT_EQ(m->cab_Contest(), QStringList{QStringLiteral("RWWRTTY")});
    EXPECT_EQ(m->cab_Category_Transmitter(), QStringList({"ONE", "TWO"}));
    EXPECT_EQ(m->cab_Location_Hint(), QStringLiteral("Not applicable"));

    // Reports cut to 3, the sent exchange to 6, the received one whole, no transmitter.
    C_QsoClass q = h.record({.call = "UA3ABC", .mode = "RTTY", .rx = "MA12345678", .tx = "1234567"});
    q.qrg = 14085;
    // Four digits, so that the cut to 599 is visible. The same way the sent 1234567 loses its last
    // digit, while the ten characters of MA12345678 come through complete.
    q.rstRx = QStringLiteral("5999");
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14085 RY 2024-03-05 1000 DL1ABC        599 123456 UA3ABC        599 MA12345678\r\n");

    ModuleRegistry registry;
    registerAllModules(registry);
    // The registry knows the module as "Russian WW RTTY Contest", whereas contestName() returns
    // UA_WW_RTTY. The two texts are separate, so looking up the row by the module's own name is
    // not what is tested here.
    const ModuleRow *row = registry.rowForName(QStringLiteral("Russian WW RTTY Contest"));
    ASSERT_NE(row, nullptr);
    const auto made = registry.create(*row, h.context());
    // Stops the test if nothing was built, before the module is looked at.
    ASSERT_TRUE(made.built);
    EXPECT_NE(dynamic_cast<Contest_UAWW_RTTY *>(made.module.get()), nullptr);
}
