// A.R.I. International DX Contest from both sides: points by Italy,
// continent and own country, entities and provinces per band (PU read as
// PS), the province codes, banners, statistics and Cabrillo headers. Values
// are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national25/Contest_ARI.h"
#include "contest/modules/national26/HomeSideFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using AriModule = HomeSideTest;

// The shape of the help file: a title line, then one "code;name" line per province, with codes
// that share a credit joined by a comma. In "PS,PU" the first code is the one credited, so PU
// earns PS. The list is far shorter than the built-in one, which lets a test tell the two sources
// apart.
const QByteArray kAriProvinceFile = "Provinces of Italy\nMI;Milano\nPS,PU;Pesaro e Urbino\n";
// No exchange to send is set here, so the station sends a running number instead.
const std::vector<std::pair<QString, QString>> kAriInGermany{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                             {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")},
                                                             {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
// The same keys as for Germany plus ExchangeToSend, whose value is sent unchanged in every QSO
// from this side.
const std::vector<std::pair<QString, QString>> kAriInItaly{{QStringLiteral("MyDxccAdif"), QStringLiteral("248")},
                                                           {QStringLiteral("MyDxccOrWae"), QStringLiteral("I")},
                                                           {QStringLiteral("MyContinentX"), QStringLiteral("1")},
                                                           {QStringLiteral("ExchangeToSend"), QStringLiteral("MI")}};

// Wraps the fixture's factory so that the help file comes from memory and no test depends on a
// file on disk. Calling homeSideFactory without the map gives a module that has no such file.
ModuleFactory ariFactory() { return homeSideFactory<Contest_ARI>({{QStringLiteral("I-Provinces.txt"), kAriProvinceFile}}); }

// A QSO that names no mode is in CW, and one that names no time is at 10:00. Later steps therefore
// give their own times to keep the log in order.
std::vector<ModuleCase> ariCases()
{
    // Stands for "no credit". A row that names it states that the credit must be empty, for
    // example when an entity was already worked on that band.
    const QString none;
    // Sums to keep when a case changes: seen from Germany, DL, F and JA on 40 m give 0 + 1 + 3 = 4
    // points but three multipliers, because a QSO worth nothing still brings its entity. From
    // Italy 1 + 3 + 10 = 14 points, and the three multipliers are two entities and MI, as an
    // Italian station brings only its province. PU and then PS on 20 m make one credit, PS on 15 m
    // a second.
    return {
        {.name = "a Sardinian station on 20 m: 10 points and a province, no entity",
         .settings = kAriInGermany,
         .steps = {{.q = {.call = "IS0AA", .band = "20m", .rx = "CA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = none, .m2 = QStringLiteral("CA"), .pm1 = none}}, .multipliers = 1}},
        {.name = "the own country 0, the own continent 1, another continent 3",
         .settings = kAriInGermany,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "001"}},
                   {.q = {.call = "F1AA", .band = "40m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "JA1AA", .band = "40m", .time = "10:02", .rx = "003"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = QStringLiteral("DL")},
                             {.row = 1, .p1 = 1, .m1 = QStringLiteral("F")},
                             {.row = 2, .p1 = 3, .m1 = QStringLiteral("JA")}},
                    .qsoPoints = 4,
                    .multipliers = 3}},
        {.name = "PU is credited as PS, a province once per band",
         .settings = kAriInGermany,
         .steps = {{.q = {.call = "I1AA", .band = "20m", .rx = "PU"}},
                   {.q = {.call = "I2BB", .band = "20m", .time = "10:01", .rx = "PS"}},
                   {.q = {.call = "I2BB", .band = "15m", .time = "10:02", .rx = "PS"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("PS")}, {.row = 1, .m2 = none}, {.row = 2, .m2 = QStringLiteral("PS")}},
                    .multipliers = 2}},
        {.name = "a province off the list is still the candidate once saved",
         .settings = kAriInGermany,
         .steps = {{.q = {.call = "I1AA", .band = "20m", .rx = "XX"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m2 = QStringLiteral("XX")}}}},
        {.name = "a maritime-mobile call gives no entity",
         .settings = kAriInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "F1AA/MM", .band = "20m"}}, {.q = {.call = "F1AA/MM", .band = "20m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none}}, .banners = {{.step = 0, .text = none}}}},
        {.name = "30 m: refused while typing, 0 points, no candidates",
         .settings = kAriInGermany,
         .steps = {{.road = Road::Type, .q = {.call = "F1AA", .band = "30m"}}, {.q = {.call = "F1AA", .band = "30m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
        {.name = "CW and SSB on 20 m both count, a second CW QSO is a dupe; an entity on two bands twice",
         .settings = kAriInGermany,
         .steps = {{.q = {.call = "F1AA", .band = "20m", .rx = "001"}},
                   {.q = {.call = "F1AA", .band = "20m", .time = "10:01", .mode = "SSB", .rx = "002"}},
                   {.q = {.call = "F1AA", .band = "20m", .time = "10:02", .rx = "003"}},
                   {.q = {.call = "F1AA", .band = "15m", .time = "10:03", .rx = "004"}}},
         .expect = {.rows = {{.row = 1, .p1 = 1, .dupe = false, .m1 = none},
                             {.row = 2, .p1 = 0, .dupe = true},
                             {.row = 3, .m1 = QStringLiteral("F")}},
                    .multipliers = 2}},
        {.name = "from Italy: Europe 1, South America 3, an Italian station 10 with its province",
         .settings = kAriInItaly,
         .steps = {{.q = {.call = "F1AA", .band = "20m", .rx = "001"}},
                   {.q = {.call = "PY1AA", .band = "20m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "I1AA", .band = "20m", .time = "10:02", .rx = "MI"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 10, .m1 = none, .m2 = QStringLiteral("MI")}},
                    .qsoPoints = 14,
                    .multipliers = 3}},
        {.name = "without the own continent: known continents 3, an unknown one 1",
         .settings = {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyDxccOrWae"), QStringLiteral("DL")}},
         .steps = {{.q = {.call = "DL1AA", .band = "20m", .rx = "001"}}, {.q = {.call = "ZZ9ZZ", .band = "20m", .time = "10:01", .rx = "002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1, .m1 = none}}}},
    };
}

} // namespace

// The divergences come from the contest's own rules, so the list is kept in one place. None of the
// cases above carries a decision label.
TEST_F(AriModule, CasesHoldOnEveryRoad) { runHomeSideCases(ariFactory(), ariCases(), Contest_ARI::rules({}).divergences); }

// Whether the station sends a province or a number follows from its own settings, and the Cabrillo
// location hint must change together with it.
TEST_F(AriModule, SentExchangeBySide)
{
    struct Case {
        std::vector<std::pair<QString, QString>> settings;
        QString sent, hint;
    };
    // Each case starts with an empty log, so the running number stands at its first value, padded
    // to three digits.
    const QString serial = QStringLiteral("001");
    // Three different settings lead to the Italian side: entity 248, entity 225 for Sardinia, and
    // the WAE designator. With no settings at all the station counts as outside Italy and sends a
    // number.
    const Case cases[] = {
        {kAriInGermany, serial, QStringLiteral("Not applicable")},
        {kAriInItaly, QStringLiteral("MI"), QStringLiteral("ARI Section Number")},
        {{{QStringLiteral("MyDxccAdif"), QStringLiteral("225")}, {QStringLiteral("ExchangeToSend"), QStringLiteral("CA")}},
         QStringLiteral("CA"), QStringLiteral("ARI Section Number")},
        // Sicily is recognised by its WAE designator alone.
        {{{QStringLiteral("MyDxccOrWae"), QStringLiteral("IT9")}, {QStringLiteral("ExchangeToSend"), QStringLiteral("PA")}},
         QStringLiteral("PA"), QStringLiteral("ARI Section Number")},
        {{}, serial, QStringLiteral("Not applicable")},
    };
    // A new harness per case keeps settings and log apart. The record is blank, so the answer can
    // depend only on the settings and the empty log.
    for (const Case &c : cases) {
        ModuleHarness h(ariFactory(), c.settings);
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), c.sent);
        EXPECT_EQ(h.module().cab_Location_Hint(), c.hint);
    }
}

// Validity is checked against the built-in codes, while the help text is read from the file. The
// two must work independently.
TEST_F(AriModule, ProvinceValidityAndTheHelpFile)
{
    // Pins the size of the built-in list, so that a province lost or added by accident is noticed.
    // The test's own file holds only two lines and cannot be the source of this number.
    EXPECT_EQ(Contest_ARI::provinces().size(), 111);
    ModuleHarness h(ariFactory(), kAriInGermany);
    struct Case {
        const char *call, *rx;
        bool valid;
    };
    // PU is valid as typed although it is credited as PS. Codes are compared with regard to case,
    // so "mi" fails, and so does an empty exchange. For F1AA the text "XX" passes, because only
    // Italian stations send a province.
    const Case cases[] = {{"I1AA", "MI", true},  {"I1AA", "PU", true}, {"I1AA", "PS", true}, {"IS0AA", "VS", true},
                          {"I1AA", "mi", false}, {"I1AA", "SU", false}, {"I1AA", "", false}, {"F1AA", "XX", true}};
    for (const Case &c : cases) {
        C_QsoClass q = h.record({.call = c.call, .rx = c.rx});
        EXPECT_EQ(h.module().m2IsValidForQso(q), c.valid) << c.call << " " << c.rx;
        // The entity side stays valid in every row, including those whose province is refused.
        EXPECT_TRUE(h.module().m1IsValidForQso(q));
    }
    // The help text is the whole file unchanged, title line included, and is not rebuilt from the
    // built-in codes.
    EXPECT_EQ(h.module().help_AllMultis_1(), QString::fromUtf8(kAriProvinceFile));
    // Without the file the help shows a fixed word instead of an empty text.
    ModuleHarness missing(homeSideFactory<Contest_ARI>(), kAriInGermany);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QStringLiteral("Error"));
    // The codes are built in: validity does not need the file.
    C_QsoClass q = missing.record({.call = "I1AA", .rx = "MI"});
    EXPECT_TRUE(missing.module().m2IsValidForQso(q));
}

TEST_F(AriModule, BannersAndSuggestions)
{
    // Both sides get the same two QSOs, so a difference in the banners can only come from the
    // settings. The log then holds PS (sent as PU) and entity F, both on 20 m.
    ModuleHarness de(ariFactory(), kAriInGermany);
    ModuleHarness it(ariFactory(), kAriInItaly);
    for (ModuleHarness *h : {&de, &it}) {
        h->save(h->record({.call = "I1AA", .band = "20m", .rx = "PU"}));
        h->save(h->record({.call = "F1AA", .band = "20m", .time = "10:01", .rx = "001"}));
    }
    // Only the text is given; the colour stays at the default of ExpectedReply.
    const ExpectedReply needed{QStringLiteral("*** Needed station ***")};
    // PS on 20 m brings no province banner because PU was logged there, whereas PU on 15 m is
    // needed again. F is new on 40 m but not on 20 m. DL1AA is worth no points from Germany and is
    // still announced as a new country. On 30 m the band refusal replaces both the country and the
    // points message.
    expectBannerRows({
        {&de, {.call = "I2BB", .band = "20m", .time = "10:05", .rx = "PS"}, QString(), needed, {}},
        {&de, {.call = "I2BB", .band = "15m", .time = "10:05", .rx = "PU"}, QString(), needed,
         {QStringLiteral("*** Needed Province ***")}},
        {&de, {.call = "F2BB", .band = "20m", .time = "10:05", .rx = "001"}, QString(), needed, {}},
        {&de, {.call = "F2BB", .band = "40m", .time = "10:05", .rx = "001"}, QStringLiteral("*** New country F ***"), needed, {}},
        {&de, {.call = "F1AA", .band = "20m", .time = "10:05", .rx = "001"}, QString(),
         {QStringLiteral("*** DUPE station ***"), Colour::Red}, {}},
        {&de, {.call = "DL1AA", .band = "20m", .time = "10:05", .rx = "001"}, QStringLiteral("*** New country DL ***"),
         {QStringLiteral("*** No points for QSO ***"), Colour::Orange}, {}},
        {&de, {.call = "DL1AA", .band = "30m", .time = "10:05", .rx = "001"}, QStringLiteral("*** Band is not allowed ***"),
         {QStringLiteral("*** Band is not allowed ***"), Colour::Red}, {}},
        // From Italy an Italian station is no refusal.
        {&it, {.call = "I2BB", .band = "40m", .time = "10:05", .rx = "MI"}, QString(), needed,
         {QStringLiteral("*** Needed Province ***")}},
    });
    // The suggestion repeats the exchange as it was logged, "PU", and not the code it is credited
    // under.
    EXPECT_EQ(de.module().getSuggestedRxNumber(de.record({.call = "I1AA"})), QStringLiteral("PU"));
    // An Italian call that is not in the log gives no suggestion, not an empty text.
    EXPECT_EQ(de.module().getSuggestedRxNumber(de.record({.call = "I9ZZ"})), std::nullopt);
    // F1AA is in the log with "001", but a running number differs from QSO to QSO, so it is not
    // offered again.
    EXPECT_EQ(de.module().getSuggestedRxNumber(de.record({.call = "F1AA"})), std::nullopt);
}

// Six QSOs feed all the checks. On 40 m there are one in CW, its dupe, one each in RTTY, FM and
// SSB; on 15 m there is one more in CW.
TEST_F(AriModule, StatisticsTablesAndCabrillo)
{
    ModuleHarness h(ariFactory(), kAriInGermany);
    // The statistics calls below are made on the concrete class. The assertion stops the test
    // before a null pointer could be used.
    auto *m = dynamic_cast<Contest_ARI *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "F1AA", .band = "40m", .rx = "001", .tx = "001"}));
    h.save(h.record({.call = "F1AA", .band = "40m", .time = "10:01", .rx = "002", .tx = "002"}));
    h.save(h.record({.call = "F1AA", .band = "40m", .time = "10:02", .mode = "RTTY", .rx = "003", .tx = "003"}));
    h.save(h.record({.call = "F1AA", .band = "40m", .time = "10:03", .mode = "FM", .rx = "004", .tx = "004"}));
    h.save(h.record({.call = "I1AA", .band = "40m", .time = "10:04", .mode = "SSB", .rx = "MI", .tx = "005"}));
    h.save(h.record({.call = "F1AA", .band = "15m", .time = "10:05", .rx = "006", .tx = "006"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // Has to come between the update and the reading of the table, otherwise the rows could still
    // be those from before the update.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    // An assertion rather than an expectation, because the fixed indexes below would reach past
    // the end of a shorter table.
    ASSERT_EQ(table->size(), 9);
    const auto n = [](qint64 v) { return QVariant(v); };
    // The band's Total holds dupes and FM, which no mode column counts.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("40m:"), n(1), n(1), n(1), n(1), n(1), n(5)}));
    // "Total:" counts different multipliers: F on 40 m and 15 m is one entity here. The mode
    // columns are blank strings, not zeros.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), n(1), n(1), "", "", "", ""}));
    // "Sum:" adds the band rows, so F counts twice. CW gives 1 + 1 = 2, since the dupe is left
    // out, and the last column gives 5 + 1 = 6 with the dupe and FM included.
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), n(2), n(1), n(2), n(1), n(1), n(6)}));
    EXPECT_EQ(m->getTableColumnsForMulti2(700).first().title, QStringLiteral("Prov."));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("ARI-DX"));
    EXPECT_EQ(m->cab_Category_Mode(), QStringList({"MIXED", "CW", "RTTY", "SSB"}));
    // Row 4 is the SSB QSO with I1AA. It is copied, so the frequency set next does not reach the
    // log.
    C_QsoClass q = h.rows().at(4);
    q.qrg = 7050.0;
    // SSB is written as PH, and the frequency is taken from the QSO in kHz. Column padding and the
    // closing line break belong to the expected text, so a shifted column fails the test.
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:  7050 PH 2024-03-05 1004 DL1ABC        599 005    I1AA          599 MI     0\r\n");
}

// Looks the contest up by its full name, which must match the registered one exactly.
TEST_F(AriModule, TheProgramsRegistryMakesIt)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const ModuleRow *row = registry.rowForName(QStringLiteral("A.R.I. International DX Contest"));
    ASSERT_NE(row, nullptr);
    // This harness only lends its context; the module under test is the one the registry creates.
    ModuleHarness h(ariFactory());
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
