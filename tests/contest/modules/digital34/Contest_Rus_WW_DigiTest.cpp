// Russian WW Digital and MultiMode: the name picks the refused modes and
// the statistics titles; points 1/3/5 doubled on the low bands; entity and
// oblast once per band and mode; the marked multiplier tables; the " PM "
// Cabrillo mode. Values are worked out by hand.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/digital33/DigitalFixture.h"
#include "contest/modules/digital34/Contest_Rus_WW_Digi.h"
#include "contest/modules/digital34/RussianDigitalFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class RusWwDigiModule : public RttySecondGroupTest {};

// Every harness in this suite gets its module from here, so the cases and the single tests run the
// same class. Which contest it plays is decided by the settings handed over next to the factory.
ModuleFactory rusDigiFactory() { return russianDigitalFactory<Contest_Rus_WW_Digi>(); }

// Puts the contest name first, since it is what varies most between callers; the entity, exchange
// and country follow in the order russianOwn() takes them. The defaults describe a German operator
// with no exchange set. The name is appended as a further "ContestName" entry, so settings taken
// straight from russianOwn() have no contest name at all, which one of the tests below relies on.
RttySettings rusDigiOwn(const char *name, const char *adif = "230", const char *exchange = "",
                        const char *country = "DL")
{
    RttySettings s = russianOwn(adif, "1", exchange, country);
    s.push_back({QStringLiteral("ContestName"), QString::fromUtf8(name)});
    return s;
}

// These two settings lists differ in the contest name alone, so a result that differs between them
// comes from the name. They are constant and shared by all the tests; a test that needs another
// entity or exchange builds its own list.
const RttySettings kDigital = rusDigiOwn("Russian World Wide Digital Contest");
const RttySettings kMultiMode = rusDigiOwn("Russian WW MultiMode Contest");

// Each case plays its steps in order and then compares rows, banners and totals. A row index
// counts saved QSOs, while a banner's step index counts every step, typed ones included. In the CW
// refusal case steps 0 and 2 are typed and step 1 is saved, so the saved QSO is row 0 and the
// banners belong to steps 0 and 2. Inserting a step therefore means renumbering the banners after
// it.
std::vector<ModuleCase> rusDigiCases()
{
    // A null QString compares equal to an empty one, so this stands for "no credit expected".
    // Writing it out differs from leaving the field out of a row, which states no expectation for
    // it.
    const QString none;
    const QString g = QStringLiteral("G");
    // The points of the first case add up as 1 + 2 + 3 + 6 + 5 + 10 + 5 + 3 = 35. In the dupe case
    // the three multipliers are UA, MA and MO, the last one brought by a QSO with 0 points. In the
    // delete case the rows move up: after row 0 is gone, the PSK QSO is row 0 and the later RTTY
    // QSO is row 1. Each of them holds UA and MA for its own mode, which makes 4.
    return {
        {.name = "own entity 1, own continent 3, elsewhere or /QRP 5; doubled on 160, 80 and 40 m",
         .settings = kDigital,
         .steps = {{.q = {.call = "DL2ABC", .band = "20m", .mode = "RTTY"}},
                   {.q = {.call = "DL2ABC", .band = "80m", .time = "10:01", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "15m", .time = "10:02", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "40m", .time = "10:03", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "10m", .time = "10:04", .mode = "RTTY"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:05", .mode = "RTTY"}},
                   {.q = {.call = "DL3ABC/QRP", .band = "20m", .time = "10:06", .mode = "PSK"}},
                   {.q = {.call = "UA3ABC", .band = "20m", .time = "10:07", .mode = "RTTY", .rx = "MA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 3}, {.row = 3, .p1 = 6},
                             {.row = 4, .p1 = 5}, {.row = 5, .p1 = 10}, {.row = 6, .p1 = 5},
                             {.row = 7, .p1 = 3, .m1 = QStringLiteral("UA"), .m2 = QStringLiteral("MA")}},
                    .qsoPoints = 35}},
        {.name = "own country is the entity number: an operator on Sicily working Italy scores 1",
         .settings = rusDigiOwn("Russian World Wide Digital Contest", "248", "", "IT9"),
         .steps = {{.q = {.call = "I2AB", .band = "20m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("I")}}},
         .decision = "own-entity-by-number"},
        {.name = "an unresolved call is nobody's own country, also when the own entity is not set: 3",
         .settings = {{QStringLiteral("ContestName"), QStringLiteral("Russian World Wide Digital Contest")}},
         .steps = {{.q = {.call = "XX9XX", .band = "20m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}}},
         .decision = "own-entity-by-number"},
        {.name = "the Digital contest refuses CW, mode before band",
         .settings = kDigital,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC", .band = "30m", .mode = "CW"}},
                   {.q = {.call = "G3ABC", .band = "20m", .mode = "CW"}},
                   {.road = Road::Type, .q = {.call = "G3ABC", .band = "30m", .time = "10:01", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Mode is not allowed ***"), .colour = Colour::Red},
                                {.step = 2, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "the MultiMode contest scores and credits CW",
         .settings = kMultiMode,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC", .band = "20m", .mode = "CW"}},
                   {.q = {.call = "G3ABC", .band = "20m", .mode = "CW"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = g}, {.row = 1, .p1 = 3, .dupe = false, .m1 = g}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New country G ***")}},
                    .multipliers = 2}},
        {.name = "one entity in RTTY and PSK on a band is two credits; the call is no dupe",
         .settings = kDigital,
         .steps = {{.q = {.call = "G3ABC", .band = "20m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC", .band = "20m", .time = "10:01", .mode = "PSK"}},
                   {.q = {.call = "G4XYZ", .band = "20m", .time = "10:02", .mode = "PSK"}}},
         .expect = {.rows = {{.row = 1, .p1 = 3, .dupe = false, .m1 = g}, {.row = 2, .m1 = none}}, .multipliers = 2}},
        {.name = "a maritime call is announced with no country yet keeps its entity when saved",
         .settings = kDigital,
         .steps = {{.road = Road::Type, .q = {.call = "G3ABC/MM", .band = "20m", .mode = "RTTY"}},
                   {.q = {.call = "G3ABC/MM", .band = "20m", .mode = "RTTY"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = g}},
                    .banners = {{.step = 0, .text = QString()}},
                    .multipliers = 1}},
        {.name = "an FT8 QSO of the Digital contest scores and keeps its credit through every recount",
         .settings = kDigital,
         .steps = {{.q = {.call = "G3ABC", .band = "20m", .mode = "FT8"}},
                   {.q = {.call = "G4XYZ", .band = "20m", .time = "10:01", .mode = "FT8"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = g}, {.row = 1, .m1 = none}}, .multipliers = 1},
         .decision = "recount-keeps-every-mode"},
        // The credit has no dupe test: a dupe that is the first QSO with a value on the band brings it.
        {.name = "a Russian station again in the mode is a dupe with 0 points that still brings its new oblast",
         .settings = kDigital,
         .steps = {{.q = {.call = "UA3ABC", .band = "20m", .mode = "RTTY", .rx = "MA"}},
                   {.q = {.call = "UA3ABC", .band = "20m", .time = "10:01", .mode = "RTTY", .rx = "MO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("UA"), .m2 = QStringLiteral("MA")},
                             {.row = 1, .p1 = 0, .dupe = true, .m1 = none, .m2 = QStringLiteral("MO")}},
                    .qsoPoints = 3,
                    .multipliers = 3}},
        {.name = "deleting the holder of an oblast hands it to the next on its band and mode",
         .settings = kDigital,
         .steps = {{.q = {.call = "UA3ABC", .band = "20m", .mode = "RTTY", .rx = "MA"}},
                   {.q = {.call = "UA3XYZ", .band = "20m", .time = "10:01", .mode = "PSK", .rx = "MA"}},
                   {.q = {.call = "UA3QQQ", .band = "20m", .time = "10:02", .mode = "RTTY", .rx = "MA"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("MA")}, {.row = 1, .m2 = QStringLiteral("MA")}},
                    .multipliers = 4}},
    };
}

} // namespace

TEST_F(RusWwDigiModule, CasesHoldOnEveryRoad)
{
    // The factory is passed rather than a module because the settings change from case to case.
    runDigitalCases(rusDigiFactory(), rusDigiCases());
    // Compares the decisions the tests claim to cover with those the module declares. A decision
    // declared without a case, or a case label the module does not declare, fails the comparison.
    QStringList labels = caseLabels(rusDigiCases());
    // No case carries this label, so it is added by hand. Nothing ties it to the test named here:
    // if that test stops covering the decision, this line has to go as well.
    labels << QStringLiteral("own-side-by-entity");  // SentExchangeBySideAndNamesByContest
    // List equality depends on order, and the label just added stands last. Sorting puts
    // "own-side-by-entity" between "own-entity-by-number" and "recount-keeps-every-mode".
    labels.sort();
    EXPECT_EQ(labels, digitalDeclaredLabels<Contest_Rus_WW_Digi>());
}

TEST_F(RusWwDigiModule, SentExchangeBySideAndNamesByContest)
{
    struct Side {
        RttySettings settings;
        QString sent;
    };
    // A German operator with a two-character exchange still sends serials.
    const Side sides[] = {{rusDigiOwn("Russian World Wide Digital Contest", "54", "MO", "UA"), QStringLiteral("MO")},
                          {rusDigiOwn("Russian World Wide Digital Contest", "0", "MA", ""), QStringLiteral("MA")},
                          {rusDigiOwn("Russian World Wide Digital Contest", "230", "MA", "DL"), QStringLiteral("001")}};
    // Entity 54 and the unset entity 0 both send the exchange from the settings, and entity 230
    // sends a serial although "MA" is set. The settings go in when the harness is built, so each
    // side needs a new one.
    for (const Side &s : sides) {
        ModuleHarness h(rusDigiFactory(), s.settings);
        // The record is built but not saved, so the log stays empty and the serial expected for
        // the German side is the first one, 001.
        C_QsoClass q = h.record({.call = "G3ABC", .mode = "RTTY"});
        EXPECT_EQ(h.module().nextNumberToSendFor(q), s.sent) << s.sent.toStdString();
    }

    // Holds what depends on the contest name: the ADIF name, which is also the Cabrillo contest
    // name, the Cabrillo mode categories, and the titles of two statistics columns.
    struct Name {
        RttySettings settings;
        QString adif;
        QStringList modes, titles;
    };
    const Name names[] = {
        {kDigital, QStringLiteral("RUS-WW-DIGI"), {"MIXED", "RTTY", "BPSK"}, {"RTTY", "PSK"}},
        {kMultiMode, QStringLiteral("RUS-WW-MM"), {"MIXED", "CW", "SSB", "RTTY", "BPSK"}, {"QSOs", "Dupes"}},
        // An unknown name or none runs the Digital contest.
        {rusDigiOwn("Russian WW Something"), QStringLiteral("RUS-WW-DIGI"), {"MIXED", "RTTY", "BPSK"}, {"RTTY", "PSK"}},
        {russianOwn("230", "1", "", "DL"), QStringLiteral("RUS-WW-DIGI"), {"MIXED", "RTTY", "BPSK"}, {"RTTY", "PSK"}},
    };
    for (const Name &n : names) {
        ModuleHarness h(rusDigiFactory(), n.settings);
        Contests &m = h.module();
        // These two texts are the same for all four rows: contestName() does not return the
        // "ContestName" setting, and the autosave name does not follow it either.
        EXPECT_EQ(m.contestName(), QStringLiteral("Russian DX Contest"));
        EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_UADX_Autosave"));
        // CW is asked for on purpose in all rows: the Digital contest refuses that mode, yet its
        // ADIF name is still expected, so the name does not hang on the mode being allowed.
        EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), n.adif);
        EXPECT_EQ(m.cab_Contest(), QStringList{n.adif});
        EXPECT_EQ(m.cab_Category_Mode(), n.modes);
        const QList<TableColumn> cols = m.getTableColumnsForStats(0);
        // Stops the test before columns 3 and 4 are indexed in a list that may be too short.
        ASSERT_EQ(cols.size(), 6);
        EXPECT_EQ(QStringList({cols[3].title, cols[4].title}), n.titles) << n.adif.toStdString();
    }
}

TEST_F(RusWwDigiModule, ChecksAfterTheExchangeAndOfTheCall)
{
    ModuleHarness h(rusDigiFactory(), kDigital);
    Contests &m = h.module();
    // The one saved QSO of this test. All later expectations are measured against it: UA3ABC
    // worked and oblast MA credited on 20 m in RTTY. The records built further down are never
    // saved, so their order does not matter.
    h.save(h.record({.call = "UA3ABC", .band = "20m", .mode = "RTTY", .rx = "MA"}));
    struct Rx {
        const char *mode, *band;
        // std::nullopt means that the check gives no reply at all, which is not the same as a
        // reply with an empty text.
        std::optional<QString> afterRx;
    };
    const Rx rows[] = {{"RTTY", "20m", std::nullopt},
                       {"PSK", "20m", QStringLiteral("*** New Oblast ***")},  // another mode
                       {"RTTY", "40m", QStringLiteral("*** New Oblast ***")},
                       {"CW", "20m", std::nullopt}};  // refused: no candidate
    for (const Rx &r : rows) {
        // Uses another call than the saved one, so the reply depends on the oblast, band and mode
        // and not on the station being a dupe.
        C_QsoClass q = h.record({.call = "UA3XYZ", .band = r.band, .mode = r.mode, .rx = "MA"});
        const BannerReply b = m.checkAfterNumRx(q);
        // Turns the reply into an optional text, so a missing reply and an empty banner stay apart
        // in the comparison.
        EXPECT_EQ(b ? std::optional<QString>(b->text) : std::nullopt, r.afterRx) << r.mode << ' ' << r.band;
    }
    // The same call on the same band is still needed in PSK, because a station counts once per
    // mode; the RTTY record after it is the dupe.
    C_QsoClass psk = h.record({.call = "UA3ABC", .band = "20m", .mode = "PSK"});
    EXPECT_EQ(m.checkForCallsign(psk)->text, QStringLiteral("*** Needed station ***"));
    C_QsoClass rtty = h.record({.call = "UA3ABC", .band = "20m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(rtty)->text, QStringLiteral("*** DUPE station ***"));
    // Both the mode and the band are refused here, and the mode is the one reported. The next
    // record has an allowed mode on the same band, which brings out the band message.
    C_QsoClass cw = h.record({.call = "UA3ABC", .band = "30m", .mode = "CW"});
    EXPECT_EQ(m.checkForCallsign(cw)->text, QStringLiteral("*** Mode is not allowed ***"));
    C_QsoClass off = h.record({.call = "UA3ABC", .band = "30m", .mode = "RTTY"});
    EXPECT_EQ(m.checkForCallsign(off)->text, QStringLiteral("*** Band is not allowed ***"));
    // This record was built without a received exchange, so "MA" can come only from the QSO saved
    // at the start.
    EXPECT_EQ(m.getSuggestedRxNumber(rtty), QStringLiteral("MA"));
    EXPECT_EQ(m.help_AllMultis_1(), QString::fromLatin1(russianOblastHelp()));
    EXPECT_FALSE(m.implements(Op::SbName));
}

TEST_F(RusWwDigiModule, StatisticsMarkedTablesAndCabrillo)
{
    // Declared before the harness so that it is destroyed after it: the module posts its tables
    // through the poster, and they are read back from this object.
    PostedTables tables;
    ModuleHarness h(rusDigiFactory(), kDigital, {}, tables.poster());
    // The statistics methods and the rules are reached through the concrete class, so the
    // reference to the base is not enough.
    auto *m = dynamic_cast<Contest_Rus_WW_Digi *>(&h.module());
    ASSERT_NE(m, nullptr);
    // 20 m: three RTTY QSOs, two PSK, an RTTY dupe and a CW QSO.
    const char *calls[] = {"G3ABC", "G4ABC", "K1ABC"};
    // No band is given, so these QSOs rely on the default of 20 m. The times differ by a minute to
    // keep the log in a fixed order.
    for (int i = 0; i < 3; ++i)
        h.save(h.record({.call = calls[i], .time = i == 0 ? "10:00" : i == 1 ? "10:01" : "10:02", .mode = "RTTY"}));
    h.save(h.record({.call = "G3ABC", .time = "10:03", .mode = "PSK"}));
    h.save(h.record({.call = "JA1AA", .time = "10:04", .mode = "PSK"}));
    h.save(h.record({.call = "G4ABC", .time = "10:05", .mode = "RTTY"}));
    h.save(h.record({.call = "VK2AA", .time = "10:06", .mode = "CW"}));
    const C_QsoList all = h.rows();
    // The order of the two updates fixes the order of the posted tables: the statistics come
    // first, the multiplier rows second, which is why posted[1] is read below.
    m->updateQsoStatsForAllQsos(all, 0);
    m->updateMulti1Stats(all);
    // Both results are read only after this wait. Reading earlier could meet tables that are not
    // yet filled.
    m->waitForStatistics();
    const QList<QVariant> posted = tables.objects();
    const StatTableSnapshot t = m->arrayStatistic();
    ASSERT_EQ(t->size(), 9);
    // The 4 is G and K in RTTY plus G and JA in PSK; the 0 is for oblasts. The RTTY dupe is left
    // out of the 3, and the CW QSO is in neither mode column, but the closing 7 counts all the
    // QSOs.
    EXPECT_EQ(t->at(3), QVariantList({QStringLiteral("20m:"), qint64(4), qint64(0), qint64(3), qint64(2), qint64(7)}));
    // Here an entity counts once whatever the mode: G, K and JA make 3, where the 20 m row has 4.
    // The last three cells are empty texts, not zeros.
    EXPECT_EQ(t->at(7), QVariantList({QStringLiteral("Total:"), qint64(3), qint64(0), "", "", ""}));
    ASSERT_EQ(posted.size(), 2);
    const auto rows = posted[1].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    // G, JA and K. VK was worked in CW, which this contest refuses, so it gets no row.
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0).entry, QStringLiteral("G:"));
    // The value is a bit mask of modes, R being 1 and P being 2, so G worked in both gives 3.
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m20")), 3);  // R and P
    // There is one text for each mask from 1 up, so a mask stands at its value minus one: 3 is
    // found at index 2 as "RP". Two modes give 3 texts.
    EXPECT_EQ(m->RuleDrivenModule::rules().tables[0]->markTexts.size(), 3u);
    EXPECT_EQ(m->RuleDrivenModule::rules().tables[0]->markTexts[2].second, QStringLiteral("RP"));
    // The width passed in is shared out: 700 over seven columns, one for the entity and six for
    // the bands, gives the 100 expected for the first.
    const QList<TableColumn> cols = m->getTableColumnsForMulti1(700);
    ASSERT_EQ(cols.size(), 7);
    EXPECT_EQ(cols[1].identifier, QStringLiteral("m160"));
    EXPECT_EQ(cols[6].title, QStringLiteral("10m"));
    EXPECT_EQ(cols[0].width, 100);

    ModuleHarness multi(rusDigiFactory(), kMultiMode);
    const ContestRules mm = dynamic_cast<Contest_Rus_WW_Digi &>(multi.module()).RuleDrivenModule::rules();
    // With four modes the masks run from 1 to 15. R is 1, P 2, C 4 and S 8, so index 14 is mask
    // 15, "RPCS", and index 7 is mask 8, "S" alone. Changing the order of the modes would change
    // these texts.
    ASSERT_EQ(mm.tables[1]->markTexts.size(), 15u);
    EXPECT_EQ(mm.tables[1]->markTexts[14].second, QStringLiteral("RPCS"));
    EXPECT_EQ(mm.tables[1]->markTexts[7].second, QStringLiteral("S"));

    // PSK is " PM ", FT8 and SSB " PH ".
    C_QsoClass psk = h.record({.call = "G3ABC", .mode = "PSK", .rx = "001", .tx = "002"});
    // The record is built from a band, not a frequency, so the value printed in the Cabrillo line
    // is set by hand.
    psk.qrg = 14070;
    C_QsoClass ft8 = h.record({.call = "UA3ABC", .time = "10:01", .mode = "FT8", .rx = "MA", .tx = "003"});
    ft8.qrg = 14074;
    // The lines are made from the list passed in; neither QSO is saved. The comparison is exact,
    // including the padding and the CR LF at the end of each line.
    EXPECT_EQ(m->makeCabrilloFromQsos({psk, ft8}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO: 14070 PM 2024-03-05 1000 DL1ABC        599 002    G3ABC         599 001\r\n"
              "QSO: 14074 PH 2024-03-05 1001 DL1ABC        599 003    UA3ABC        599 MA\r\n");

    ModuleRegistry registry;
    registerAllModules(registry);
    // Both names must lead to the same class through the registry, which is the way a module is
    // found by its contest name and not by a factory as in the tests above.
    for (const char *name : {"Russian World Wide Digital Contest", "Russian WW MultiMode Contest"}) {
        const ModuleRow *row = registry.rowForName(QString::fromUtf8(name));
        ASSERT_NE(row, nullptr) << name;
        const auto made = registry.create(*row, h.context());
        // Checked before the module pointer is used, so a failed build ends the test with the name
        // instead of going on to the cast.
        ASSERT_TRUE(made.built) << name;
        EXPECT_NE(dynamic_cast<Contest_Rus_WW_Digi *>(made.module.get()), nullptr) << name;
    }
}
