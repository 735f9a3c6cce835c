// The IRTS counties contests: the bands by display name, points by where
// each station is and the mode, counties and (for an Irish entrant)
// countries once over the log, a station once per mode over every band on
// every road, the exchange split and its validity, banners, frequency
// limits and the Cabrillo line. Values are worked out by hand from the
// contest's rules.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_IRTS_HF.h"
#include "contest/modules/national26/HomeSideFixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

using IrtsModule = HomeSideTest;

// The contest name is a setting that decides the bands: this one opens 80 m and 40 m, the evening
// one 80 m alone, and an unknown name none. The same strings look up the registry rows, so they
// must match those names exactly.
const QString kIrtsDay = QStringLiteral("IRTS 80m & 40m Daytime Counties Contest");
const QString kIrtsEvening = QStringLiteral("IRTS 80m Evening Counties Contest");

// An entrant in Ireland, whose own county DU is sent after the serial number. Countries count as a
// second multiplier for this entrant.
std::vector<std::pair<QString, QString>> irtsIrishEntrant(const QString &contest = kIrtsDay)
{
    return {{QStringLiteral("MyDxccAdif"), QStringLiteral("245")},
            {QStringLiteral("ExchangeToSend"), QStringLiteral("DU")},
            {QStringLiteral("ContestName"), contest}};
}

// An entrant outside Ireland has no ExchangeToSend and sends the serial number alone. For this
// side only Irish stations score, and there is no country multiplier.
std::vector<std::pair<QString, QString>> irtsForeignEntrant(const QString &contest = kIrtsDay)
{
    return {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("ContestName"), contest}};
}

// Passing false leaves the hash empty, so the module starts without a county list.
ModuleFactory irtsFactory(bool withList = true)
{
    QHash<QString, QByteArray> lists;
    // A heading line, then a code and a name with a comma between. The help text drops the heading
    // and puts two blanks in place of the comma, so DU,Dublin becomes DU  Dublin.
    if (withList)
        lists.insert(QStringLiteral("Irish_Counties.txt"), QByteArrayLiteral("IRTS counties\nDU,Dublin\nCK,Cork\nAN,Antrim\n"));
    return homeSideFactory<Contest_IRTS_HF>(lists);
}

// An Irish station is worth 8 points in CW and 4 in SSB, a foreign one 2 and 1 for an Irish
// entrant. A dupe or a QSO outside the contest's bands gives 0 points and no multiplier.
std::vector<ModuleCase> irtsCases()
{
    // Expected in a multiplier or candidate field that must stay empty.
    const QString none;
    // For the foreign stations the points are 2 + 1 + 2 = 5, with DL as the one multiplier: it is
    // already credited when DL1AA comes again, and ZZ9ZZ has no known country. In the delete case
    // row 1 is the first of two 40 m dupes. The QSO that moves up into its place is still a dupe
    // of the one on 80 m, so the total stays at 4.
    return {
        {.name = "evening contest: 40 m is outside, no points and no candidate",
         .settings = irtsIrishEntrant(kIrtsEvening),
         .steps = {{.road = Road::Type, .q = {.call = "EI2AA", .band = "40m"}}, {.q = {.call = "EI2AA", .band = "40m", .rx = "012 DU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}},
                    .multipliers = 0}},
        {.name = "daytime contest: the same QSO on 40 m scores 8 and its county",
         .settings = irtsIrishEntrant(),
         .steps = {{.q = {.call = "EI2AA", .band = "40m", .rx = "012 DU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 8, .m1 = QStringLiteral("DU"), .pm1 = QStringLiteral("DU")}}, .multipliers = 1}},
        {.name = "an unknown contest name has no band: nothing scores",
         .settings = irtsIrishEntrant(QStringLiteral("Some other contest")),
         .steps = {{.q = {.call = "EI2AA", .band = "80m", .rx = "012 DU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none}}, .qsoPoints = 0, .multipliers = 0}},
        {.name = "an entrant outside Ireland scores Irish stations only",
         .settings = irtsForeignEntrant(),
         .steps = {{.road = Road::Type, .q = {.call = "DL1AA", .band = "80m"}},
                   {.q = {.call = "DL1AA", .band = "80m", .rx = "005"}},
                   {.q = {.call = "GI4AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "007 AN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .m2 = none}, {.row = 1, .p1 = 4, .m1 = QStringLiteral("AN")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** QSOs to Irish stations only ***"), .colour = Colour::Red}},
                    .qsoPoints = 4,
                    .multipliers = 1}},
        {.name = "an Irish entrant: a foreign station is 2 in CW, 1 in SSB, its country once over the log",
         .settings = irtsIrishEntrant(),
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "005"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "006"}},
                   {.q = {.call = "ZZ9ZZ", .band = "40m", .time = "10:02", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m2 = QStringLiteral("DL")},
                             {.row = 1, .p1 = 1, .dupe = false, .m2 = none},
                             {.row = 2, .p1 = 2, .m2 = none}},
                    .qsoPoints = 5,
                    .multipliers = 1}},
        {.name = "a serial alone or a one-letter last word gives no county",
         .settings = irtsIrishEntrant(),
         .steps = {{.q = {.call = "EI2AA", .band = "80m", .rx = "012"}}, {.q = {.call = "EI3BB", .band = "80m", .time = "10:01", .rx = "013 D"}}},
         .expect = {.rows = {{.row = 0, .p1 = 8, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 8, .m1 = none, .pm1 = none}},
                    .multipliers = 0}},
        {.name = "blanks around the exchange are trimmed; doubled blanks keep first and last word",
         .settings = irtsIrishEntrant(),
         .steps = {{.q = {.call = "EI2AA", .band = "80m", .rx = "  012   CK  "}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("CK"), .pm1 = QStringLiteral("CK")}}}},
        {.name = "a county counts once over the log, on 40 m too",
         .settings = irtsIrishEntrant(),
         .steps = {{.q = {.call = "EI2AA", .band = "80m", .rx = "001 DU"}}, {.q = {.call = "EI3BB", .band = "40m", .time = "10:01", .rx = "002 DU"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("DU")}, {.row = 1, .p1 = 8, .m1 = none}}, .multipliers = 1}},
        {.name = "SSB once on 80 m, then twice on 40 m: both 40 m QSOs are dupes, also after a delete",
         .settings = irtsIrishEntrant(),
         .steps = {{.q = {.call = "EI2AA", .band = "80m", .mode = "SSB", .rx = "001 DU"}},
                   {.q = {.call = "EI2AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "002 DU"}},
                   {.q = {.call = "EI2AA", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "003 DU"}},
                   {.road = Road::Delete, .row = 1}},
         .expect = {.rows = {{.row = 0, .p1 = 4, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true, .m1 = none}}, .qsoPoints = 4},
         .decision = "live-key-recount"},
        {.name = "the same station in CW after SSB is a new QSO",
         .settings = irtsIrishEntrant(),
         .steps = {{.q = {.call = "EI2AA", .band = "80m", .mode = "SSB", .rx = "001 DU"}},
                   {.q = {.call = "EI2AA", .band = "40m", .time = "10:01", .rx = "002 DU"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 8, .dupe = false, .m1 = none}}, .qsoPoints = 12}},
    };
}

} // namespace

TEST_F(IrtsModule, CasesHoldOnEveryRoad)
{
    // The divergences are taken from the module's rules and not listed here, so the runner works
    // with what the module itself declares.
    runHomeSideCases(irtsFactory(), irtsCases(), Contest_IRTS_HF::rules({}).divergences);
}

TEST_F(IrtsModule, ExchangeValidityAndSentExchange)
{
    // The log stays empty through the validity rows and the first number to send. The QSO saved
    // further down then moves the number on.
    ModuleHarness h(irtsFactory(), irtsIrishEntrant());
    // A call, the received text exactly as typed, and whether the county in it is accepted.
    struct Row {
        const char *call;
        const char *rx;
        bool valid;
    };
    // The check sees the text as typed: a trailing blank is an empty last word.
    const Row rows[] = {{"EI2AA", "012 DU", true}, {"EI2AA", "012  DU", true}, {"EI2AA", "012 DU ", false},
                        {"EI2AA", "012", false},   {"EI2AA", "012 du", false}, {"GI4AA", "7 AN", true},
                        {"DL1AA", "005", true},    {"DL1AA", "", true}};
    // Validity looks at the last word after splitting at blanks: two blanks before DU do no harm,
    // a serial alone gives no county, and du fails because case matters. GI4AA needs a county like
    // an EI station. DL1AA needs none, so even an empty exchange passes.
    for (const Row &r : rows) {
        C_QsoClass q = h.record({.call = r.call, .rx = r.rx});
        // The message puts the text in quotes so that a trailing blank can be seen when a row
        // fails.
        EXPECT_EQ(h.module().m1IsValidForQso(q), r.valid) << r.call << " '" << r.rx << "'";
        // The country comes from the call and not from the exchange, so there is nothing in the
        // text that could make it invalid.
        EXPECT_TRUE(h.module().m2IsValidForQso(q));
    }
    // With an empty log the serial starts at 001, and the ExchangeToSend setting follows after a
    // blank.
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001 DU"));
    // The next number comes from the serial last sent and not from the count of QSOs: one QSO with
    // 041 leads to 042, not to 002.
    h.save(h.record({.call = "EI2AA", .band = "80m", .rx = "012 DU", .tx = "041 DU"}));
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("042 DU"));
    // The Irish entrant's exchange holds a blank between serial and county, so the sent field has
    // to accept one. The entrant abroad sends a bare serial and does not need it.
    EXPECT_TRUE(h.module().capabilities().allowSpacesTx);
    EXPECT_EQ(h.module().help_AllMultis_1(), QStringLiteral("DU  Dublin\nCK  Cork\nAN  Antrim\n"));

    // This harness changes two things at once, the entrant's side and the missing list. The first
    // checks depend on the side, the later ones on the list.
    ModuleHarness abroad(irtsFactory(false), irtsForeignEntrant());
    EXPECT_EQ(abroad.module().nextNumberToSendFor(abroad.record({})), QStringLiteral("001"));
    EXPECT_FALSE(abroad.module().capabilities().allowSpacesTx);
    // Index 1 is the second multiplier, the country, which an entrant outside Ireland does not
    // have.
    EXPECT_FALSE(abroad.module().capabilities().supportsMulti[1]);
    // Without the list every Irish exchange is invalid, yet still credited.
    C_QsoClass q = abroad.record({.call = "EI2AA", .band = "80m", .rx = "012 DU"});
    EXPECT_FALSE(abroad.module().m1IsValidForQso(q));
    EXPECT_EQ(abroad.module().help_AllMultis_1(), QString());
    // Saving comes after the failed check on purpose: validity and credit are separate, so DU is
    // credited even though no list confirms it.
    abroad.save(q);
    EXPECT_EQ(abroad.rows().first().m1, QStringLiteral("DU"));
}

TEST_F(IrtsModule, BannersAndSuggestions)
{
    // Two logs serve the rows below. This one gets EI2AA and DL1AA in CW on 80 m, which takes the
    // county DU and the country DL; the evening log stays empty.
    ModuleHarness ei(irtsFactory(), irtsIrishEntrant());
    ModuleHarness evening(irtsFactory(), irtsForeignEntrant(kIrtsEvening));
    ei.save(ei.record({.call = "EI2AA", .band = "80m", .rx = "012 DU"}));
    ei.save(ei.record({.call = "DL1AA", .band = "80m", .time = "10:01", .rx = "005"}));
    const ExpectedReply needed{QStringLiteral("*** Needed station ***")};
    const ExpectedReply dupe{QStringLiteral("*** DUPE station ***"), Colour::Red};
    const ExpectedReply band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // Stands for a reply without text, used where the county brings nothing new.
    const ExpectedReply empty{QString()};
    // Each row gives the harness, the QSO being entered, the country or refusal banner, the
    // station reply and the county reply. EI2AA in CW on 40 m is a dupe because its CW QSO on 80 m
    // counts over both bands; in SSB it is needed again. DL2BB brings no new country since DL1AA
    // took DL. The evening rows show that the replies are worked out separately: DL1AA is refused
    // in the banner while the station reply still says needed.
    expectBannerRows({
        {&ei, {.call = "EI3BB", .band = "80m", .time = "10:02", .rx = "001 CK"}, QString(), needed, {QStringLiteral("*** New County ***")}},
        {&ei, {.call = "EI3BB", .band = "80m", .time = "10:02", .rx = "001 DU"}, QString(), needed, empty},
        {&ei, {.call = "EI2AA", .band = "40m", .time = "10:02", .rx = "013 DU"}, QString(), dupe, empty},
        {&ei, {.call = "EI2AA", .band = "40m", .time = "10:02", .mode = "SSB", .rx = "013 DU"}, QString(), needed, empty},
        // A country is new once over the log, on 40 m as on 80 m.
        {&ei, {.call = "F1AA", .band = "40m", .time = "10:02", .rx = "001"}, QStringLiteral("*** New DXCC F ***"), needed, empty},
        {&ei, {.call = "DL2BB", .band = "40m", .time = "10:02", .rx = "001"}, QString(), needed, empty},
        {&ei, {.call = "ZZ9ZZ", .band = "40m", .time = "10:02", .rx = "001"}, QString(), needed, empty},
        {&ei, {.call = "DL2BB", .band = "20m", .time = "10:02", .rx = "001"}, QStringLiteral("*** Band is not allowed ***"), band, empty},
        {&evening, {.call = "DL1AA", .band = "80m", .time = "10:02"}, QStringLiteral("*** QSOs to Irish stations only ***"), needed, empty},
        {&evening, {.call = "EI2AA", .band = "40m", .time = "10:02", .rx = "1 DU"}, QStringLiteral("*** Band is not allowed ***"), band,
         {QStringLiteral("*** New County ***")}},
    });
    // The county comes from the 80 m QSO although 40 m is asked for, and of the logged 012 DU just
    // the last word is offered.
    EXPECT_EQ(ei.module().getSuggestedRxNumber(ei.record({.call = "EI2AA", .band = "40m"})), QStringLiteral("DU"));
    // A call that is not in the log gives no suggestion. DL1AA on the next line is in the log, but
    // its exchange is only a serial.
    EXPECT_EQ(ei.module().getSuggestedRxNumber(ei.record({.call = "EI9ZZ"})), std::nullopt);
    EXPECT_EQ(ei.module().getSuggestedRxNumber(ei.record({.call = "DL1AA"})), std::nullopt);
}

TEST_F(IrtsModule, FrequencyLimitsByMode)
{
    ModuleHarness h(irtsFactory(), irtsIrishEntrant());
    // A frequency in kHz, the mode, and true when it lies outside the contest's segment.
    struct Row {
        double kHz;
        const char *mode;
        bool out;
    };
    // The rows sit close to both sides of each limit. In CW 3510 is out and 3510.1 is in, 3559.9
    // is in and 3560 is out, so both ends of that segment are excluded. At 7040 the limit itself
    // is still in and 7040.1 is out. Outside the checked ranges nothing is reported, as with
    // 3800.1 in CW and 7000 in SSB. RTTY on 3505 is not reported, though CW is at 3500 and 3510.
    const Row rows[] = {{3500, "CW", true},    {3510, "CW", true},     {3510.1, "CW", false}, {3559.9, "CW", false},
                        {3560, "CW", true},    {3800, "CW", true},     {3800.1, "CW", false}, {7040, "CW", false},
                        {7040.1, "CW", true},  {3649.9, "SSB", false}, {3650, "SSB", true},   {3700, "SSB", true},
                        {3775, "SSB", true},   {7000, "SSB", false},   {7000.1, "SSB", true}, {7060, "SSB", false},
                        {7100.1, "SSB", true}, {7130, "SSB", false},   {7175.1, "SSB", true}, {7300, "SSB", false},
                        {3505, "RTTY", false}};
    // Limits follow the mode as well as the frequency, so a failure prints both.
    for (const Row &r : rows)
        EXPECT_EQ(h.module().frequencyOutOfContest(r.kHz, QString::fromLatin1(r.mode)), r.out) << r.kHz << " " << r.mode;
}

TEST_F(IrtsModule, StatisticsTablesAndCabrillo)
{
    ModuleHarness h(irtsFactory(), irtsIrishEntrant());
    auto *m = dynamic_cast<Contest_IRTS_HF *>(&h.module());
    ASSERT_NE(m, nullptr);
    // The sent text is given per QSO and names CK while the settings say DU. The Cabrillo check
    // below therefore shows that the line prints what was logged and not the current setting.
    h.save(h.record({.call = "EI2AA", .band = "80m", .rx = "012 DU", .tx = "001 CK"}));
    h.save(h.record({.call = "DL1AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "005", .tx = "002 CK"}));
    // The same station in CW on the other band, so a dupe: it has no points or county but stays in
    // the log.
    h.save(h.record({.call = "EI2AA", .band = "40m", .time = "10:02", .rx = "013 DU", .tx = "003 CK"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    // There is one row for each band of the contest and no total rows.
    ASSERT_EQ(table->size(), 2);
    const auto n = [](qint64 v) { return QVariant(v); };
    // On 80 m the row shows one county, DU, and no country. On 40 m it is the reverse: the country
    // DL is new and DU is already credited. The dupe raises the last 40 m cell to 2 QSOs but
    // leaves the third cell at 0.
    EXPECT_EQ(table->at(0), QVariantList({QStringLiteral("80m:"), n(1), n(0), n(1), n(0), n(1)}));
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("40m:"), n(0), n(1), n(0), n(1), n(2)}));
    // DU and DL, each credited once over the whole log.
    EXPECT_EQ(m->getMultipliers(), 2);
    EXPECT_EQ(m->getTableColumnsForMulti2(300).size(), 3);
    EXPECT_EQ(m->contestName(), QStringLiteral("SSA Kvartalstest"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), kIrtsDay);

    ModuleHarness evening(irtsFactory(), irtsForeignEntrant(kIrtsEvening));
    auto *e = dynamic_cast<Contest_IRTS_HF *>(&evening.module());
    ASSERT_NE(e, nullptr);
    // The log is empty here. The table still has its single row, since the rows follow the
    // contest's bands and not the logged QSOs.
    e->updateQsoStatsForAllQsos(evening.rows(), 0);
    e->waitForStatistics();
    EXPECT_EQ(e->arrayStatistic()->size(), 1);

    const QString cab = m->makeCabrilloFromQsos(h.rows(), QStringLiteral("EI9XX"));
    // Lines end in CR LF, so the split leaves an empty part at the end, which is skipped. Three
    // lines remain because the dupe is written out too.
    const QStringList lines = cab.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    const QString &first = lines.first();
    EXPECT_TRUE(first.startsWith(QStringLiteral("QSO:  3500 CW 2024-03-05 1000 EI9XX"))) << first.toStdString();
    // These positions fix the column layout. The report starts at 42 and the sent exchange four
    // places on at 46; its six characters are padded up to the other call at 55.
    EXPECT_EQ(first.indexOf(QStringLiteral("599")), 42);
    EXPECT_EQ(first.indexOf(QStringLiteral("001 CK")), 46);
    EXPECT_EQ(first.indexOf(QStringLiteral("EI2AA")), 55);
    // Taking everything from column 67 to the end also checks that no blanks follow the received
    // exchange.
    EXPECT_EQ(first.mid(67), QStringLiteral("599 012 DU"));
    // SSB is written as PH. The blanks around it make sure that a whole field is matched and not
    // part of a call.
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral(" PH ")));
}

TEST_F(IrtsModule, TheProgramsRegistryMakesBothContests)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // Both names must have a row of their own. The harness is set up with the same name, so the
    // context given to create fits the contest asked for.
    for (const QString &name : {kIrtsDay, kIrtsEvening}) {
        const ModuleRow *row = registry.rowForName(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        ModuleHarness h(irtsFactory(), irtsIrishEntrant(name));
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name.toStdString();
    }
}
