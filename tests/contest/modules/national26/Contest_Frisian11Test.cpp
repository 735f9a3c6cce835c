// The Frisian Eleven Cities Contest: phone on 80 m and 2 m, points by who is
// Dutch, the cities of the list once per band, each band scored on its own
// (the claimed score too), the summary with its text log and no Cabrillo.
// Values are worked out by hand from the contest's rules; each case names
// what it checks.
#include <gtest/gtest.h>

#include <string>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/national26/Contest_Frisian11.h"
#include "contest/modules/national27/National27Fixture.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::national27;

namespace {

// The country row is a member, so it exists before the test body builds a harness and lasts until
// the body has ended. Points and cities depend on which station is Dutch, so the PA calls must
// resolve to entity 263. SetUp sets the time zone first, as the text log is compared with literal
// times.
class Frisian11Module : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // Dutch stations for the harness's resolver.
    ExtraCountryRows m_netherlands{{{.prefix = "PA", .dxcc = "PA", .adif = 263, .cnt = "Eu", .cq = 14, .itu = 27}}};
};

using FrisianSettings = std::vector<std::pair<QString, QString>>;
// 263 is the Netherlands in ADIF numbering and matches the row in the fixture. The callsign is
// needed as well, because the summary prints it in its heading.
const FrisianSettings kFrisianDutch{{QStringLiteral("MyDxccAdif"), QStringLiteral("263")},
                                    {QStringLiteral("MyCallsign"), QStringLiteral("PA0XYZ")},
                                    {QStringLiteral("ExchangeToSend"), QStringLiteral("14 SNEEK")}};
// The view from abroad: with entity 230 a Dutch station is worth 2 points whatever its exchange
// says, while the Dutch side compares the first pieces of both exchanges.
const FrisianSettings kFrisianGerman{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                     {QStringLiteral("MyCallsign"), QStringLiteral("DL1XYZ")},
                                     {QStringLiteral("ExchangeToSend"), QStringLiteral("59 001")}};

// A small list with a CR, blanks around a name and a name of two words.
const QByteArray kFrisianListFixture = "Leeuwarden\r\n  Sneek \n\nDen Burg\nDokkum\n";

ModuleFactory frisianFactory(bool withList = true)
{
    // Without the file no city can count, but the module must still build and rate QSOs.
    if (!withList)
        return factoryWith<Contest_Frisian11>();
    return factoryWith<Contest_Frisian11>({{QStringLiteral("Frisian_Cities.txt"), kFrisianListFixture}});
}

// In the expectations m1 is the city a row counts as a multiplier and pm1 the city it could have
// given. A row with pm1 set and m1 empty thus names a listed city that an earlier QSO already
// holds on that band.
std::vector<ModuleCase> frisianCases()
{
    // An empty string stands for "no city" in m1 and pm1.
    const QString none;
    // In the first case the received first piece is compared with the sent 14: 14 gives 1, 12
    // gives 5, nothing received gives 0, together 6. The city case ends at 3: LEEUWARDEN on 80 m
    // and again on 2 m, and DEN BURG. "14 Sneek" gives none, because the exchange is matched in
    // capitals as it stands, while the names in the list may be in mixed case. The last case adds
    // 2 points on 80 m and 2 on 2 m to 4.
    return {
        {.name = "both Dutch: the same first piece 1, another 5, an empty one 0",
         .settings = kFrisianDutch,
         .steps = {{.q = {.call = "PA1AA", .band = "80m", .mode = "SSB", .rx = "14 SNEEK", .tx = "14 SNEEK"}},
                   {.q = {.call = "PA2BB", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "12 X", .tx = "14 SNEEK"}},
                   {.q = {.call = "PA3CC", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "", .tx = "14 SNEEK"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 5}, {.row = 2, .p1 = 0}}, .qsoPoints = 6}},
        {.name = "from abroad: a Dutch station 2, any other 0",
         .settings = kFrisianGerman,
         .steps = {{.q = {.call = "PA1AA", .band = "80m", .mode = "SSB", .rx = "14 SNEEK", .tx = "59 001"}},
                   {.q = {.call = "G4ABC", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "59 002", .tx = "59 002"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("SNEEK")}, {.row = 1, .p1 = 0}}, .qsoPoints = 2}},
        {.name = "cities: listed, from a Dutch station, after \"14\", once per band; two words taken whole",
         .settings = kFrisianDutch,
         .steps = {{.q = {.call = "PA1AA", .band = "80m", .mode = "SSB", .rx = "14 LEEUWARDEN", .tx = "14 SNEEK"}},
                   {.q = {.call = "PA2BB", .band = "80m", .time = "10:01", .mode = "FM", .rx = "14 LEEUWARDEN", .tx = "14 SNEEK"}},
                   {.q = {.call = "PA1AA", .band = "2m", .time = "10:02", .mode = "FM", .rx = "14 LEEUWARDEN", .tx = "14 SNEEK"}},
                   {.q = {.call = "PA3CC", .band = "80m", .time = "10:03", .mode = "SSB", .rx = "12 SNEEK", .tx = "14 SNEEK"}},
                   {.q = {.call = "PA4DD", .band = "80m", .time = "10:04", .mode = "SSB", .rx = "14 AMSTERDAM", .tx = "14 SNEEK"}},
                   {.q = {.call = "PA5EE", .band = "80m", .time = "10:05", .mode = "SSB", .rx = "14  DEN BURG", .tx = "14 SNEEK"}},
                   {.q = {.call = "PA6FF", .band = "80m", .time = "10:06", .mode = "SSB", .rx = "14 Sneek", .tx = "14 SNEEK"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("LEEUWARDEN")},
                             {.row = 1, .m1 = none, .pm1 = QStringLiteral("LEEUWARDEN")},
                             {.row = 2, .m1 = QStringLiteral("LEEUWARDEN")},
                             {.row = 3, .m1 = none, .pm1 = none},
                             {.row = 4, .pm1 = none},
                             {.row = 5, .m1 = QStringLiteral("DEN BURG")},
                             {.row = 6, .pm1 = none}},
                    .multipliers = 3}},
        {.name = "CW and 40 m score nothing and give no city; SSB then FM on 80 m is a dupe, 2 m counts again",
         .settings = kFrisianGerman,
         .steps = {{.q = {.call = "PA1AA", .band = "80m", .mode = "CW", .rx = "14 SNEEK"}},
                   {.q = {.call = "PA1AA", .band = "40m", .time = "10:01", .mode = "SSB", .rx = "14 SNEEK"}},
                   {.q = {.call = "PA2BB", .band = "80m", .time = "10:02", .mode = "SSB", .rx = "14 SNEEK"}},
                   {.q = {.call = "PA2BB", .band = "80m", .time = "10:03", .mode = "FM", .rx = "14 SNEEK"}},
                   {.q = {.call = "PA2BB", .band = "2m", .time = "10:04", .mode = "FM", .rx = "14 SNEEK"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = false, .pm1 = none},
                             {.row = 2, .p1 = 2, .dupe = false},
                             {.row = 3, .p1 = 0, .dupe = true},
                             {.row = 4, .p1 = 2, .dupe = false}},
                    .qsoPoints = 4}},
    };
}

} // namespace

TEST_F(Frisian11Module, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(frisianFactory(), frisianCases());
}

// Covers both uses of the file: the parsed names that decide about cities, and the raw text shown
// as help.
TEST_F(Frisian11Module, TheCityListIsReadLineByLine)
{
    // Trimming takes off the CR and the outer blanks but keeps the blank inside "Den Burg". The
    // names keep the spelling of the file here, although a counted city appears in capitals.
    EXPECT_EQ(Contest_Frisian11::citiesFrom(kFrisianListFixture), QStringList({"Leeuwarden", "Sneek", "Den Burg", "Dokkum"}));
    EXPECT_EQ(Contest_Frisian11::citiesFrom(QByteArray()), QStringList());
    // Without the file nothing is a city; points still count.
    ModuleHarness h(frisianFactory(false), kFrisianGerman);
    // nullopt, not an empty text, tells the caller that there is no list to show.
    EXPECT_EQ(h.module().help_AllMultis_1(), std::nullopt);
    h.save(h.record({.call = "PA1AA", .band = "80m", .mode = "SSB", .rx = "14 LEEUWARDEN"}));
    EXPECT_EQ(h.rows().at(0).pm1, QString());
    // 2 points for a Dutch station worked from Germany: rating a QSO does not go through the city
    // list.
    EXPECT_EQ(h.rows().at(0).points1, 2);
    ModuleHarness listed(frisianFactory(), kFrisianGerman);
    // The help is the whole file decoded as UTF-8, with its CR, blanks and empty line, and not the
    // list put together again from the parsed names.
    EXPECT_EQ(listed.module().help_AllMultis_1(), QString::fromUtf8(kFrisianListFixture));
}

// Each group builds on what has been saved before it. The QSO with SNEEK is the only one saved,
// and it decides the later answers about the city, the dupe and the suggestion.
TEST_F(Frisian11Module, BannersAndTheSplit)
{
    ModuleHarness h(frisianFactory(), kFrisianDutch);
    Contests &m = h.module();
    // A band outside the contest is refused twice, while the call is typed and again when it is
    // complete, with the same text.
    C_QsoClass off = h.record({.call = "PA1AA", .band = "40m", .mode = "SSB"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(off), BannerReply(Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    // The outer blanks go and the inner ones stay in numAllRx. The first piece ends at the first
    // blank, and the rest is taken whole without its leading blanks, so a city of two words isn't
    // torn apart.
    C_QsoClass q = h.record({.call = "PA1AA", .band = "80m", .mode = "SSB", .rx = " 14   SINT JACOB "});
    m.makePossMultiInfos(q);
    EXPECT_EQ(q.numAllRx, QStringLiteral("14   SINT JACOB"));
    EXPECT_EQ(q.num1Rx, QStringLiteral("14"));
    EXPECT_EQ(q.num2Rx, QStringLiteral("SINT JACOB"));
    // The banner looks at neither the list nor the mode.
    EXPECT_EQ(m.checkAfterNumRx(q), BannerReply(Banner{QStringLiteral("*** New Multiplier ***"), Colour::Green}));
    C_QsoClass city = h.record({.call = "PA1AA", .band = "80m", .mode = "SSB", .rx = "14 SNEEK"});
    // Splits the received exchange before the save, which then makes SNEEK a held city on 80 m.
    m.makePossMultiInfos(city);
    h.save(city);
    C_QsoClass held = h.record({.call = "PA2BB", .band = "80m", .mode = "CW", .rx = "14 SNEEK"});
    m.makePossMultiInfos(held);
    // SNEEK is already held on 80 m, so the reply is present but its banner is empty. That differs
    // from nullopt, which would be no reply.
    EXPECT_EQ(m.checkAfterNumRx(held), BannerReply(Banner{}));
    // CW scores nothing here, yet PA2BB is reported as needed: the banner looks for the call on
    // the band and not at the mode.
    EXPECT_EQ(m.checkForCallsign(held), BannerReply(Banner{QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass again = h.record({.call = "PA1AA", .band = "80m", .mode = "FM"});
    // SSB and FM are one mode for the dupe check, so the saved SSB QSO blocks the one in FM on the
    // same band.
    EXPECT_EQ(m.checkForCallsign(again), BannerReply(Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}));
    EXPECT_EQ(m.getSuggestedRxNumber(again), QStringLiteral("14 SNEEK"));
    C_QsoClass sent = h.record({.call = "PA1AA", .tx = "14 SNEEK"});
    // The sent exchange is split by its own method; makePossMultiInfos above dealt with the
    // received one.
    m.makeNumTxInfos(sent);
    EXPECT_EQ(sent.num1Tx, QStringLiteral("14"));
    EXPECT_EQ(sent.num2Tx, QStringLiteral("SNEEK"));
}

// Multiplying within each band before adding gives another result than multiplying the totals, and
// the figures are chosen so that the two differ.
TEST_F(Frisian11Module, EachBandIsScoredOnItsOwn)
{
    ModuleHarness h(frisianFactory(), kFrisianDutch);
    Contests &m = h.module();
    // A band without QSOs yields an empty line instead of a zero score, and there are two entries
    // from the start, 80 m before 2 m.
    EXPECT_EQ(m.getScroreLines(), QStringList({QString(), QString()}));
    // 80 m: six QSOs of 5 points and four cities.
    const char *cities[] = {"14 LEEUWARDEN", "14 SNEEK", "14 DEN BURG", "14 DOKKUM", "14 SNEEK", "14 DOKKUM"};
    int n = 0;
    for (const char *rx : cities) {
        // A fresh call for each pass, PA0AA to PA5AA, keeps the six QSOs from being dupes. The two
        // strings are named locals because record is given bare pointers into them, which have to
        // stay valid during the call.
        const std::string call = "PA" + std::to_string(n) + "AA";
        const std::string time = "10:0" + std::to_string(n);
        // The sent 13 never equals the received 14, so each QSO between these Dutch stations earns
        // 5 points, not 1.
        h.save(h.record({.call = call.c_str(), .band = "80m", .time = time.c_str(), .mode = "SSB", .rx = rx, .tx = "13 X"}));
        ++n;
    }
    // 6 x 5 = 30 points times 4 cities is 120; the second SNEEK and the second DOKKUM add points
    // but no city.
    EXPECT_EQ(m.getScroreLines(), QStringList({QStringLiteral("Total points 80m: 120"), QString()}));
    // SNEEK was worked on 80 m but is new on 2 m, so this band scores 5 x 1 = 5 for itself.
    h.save(h.record({.call = "PA9AA", .band = "2m", .time = "11:00", .mode = "FM", .rx = "14 SNEEK", .tx = "13 X"}));
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("Total points 80m: 120"), QStringLiteral("Total points 2m:  5")}));
    // The claim adds the bands, as the lines do (not all points times all cities: 35 x 5 = 175).
    EXPECT_EQ(m.getClaimedScore(), 125);
    // The plain totals do run across the bands: 30 + 5 points and 4 + 1 cities.
    EXPECT_EQ(m.getQsoPoints(), 35);
    EXPECT_EQ(m.getMultipliers(), 5);
}

TEST_F(Frisian11Module, SummaryAndTextLog)
{
    ModuleHarness h(frisianFactory(), kFrisianDutch);
    Contests &m = h.module();
    // With no QSOs the summary is just its twelve leading line feeds, with no heading for either
    // band.
    EXPECT_EQ(m.getSummary({}), QString(12, u'\n'));
    EXPECT_EQ(Contest_Frisian11::makeLogAsText({}), QString());

    C_QsoClass twoMetre = h.record({.call = "PA1AA", .band = "2m", .mode = "FM", .rx = "14 SNEEK", .tx = "14 SNEEK"});
    twoMetre.qrg = 145500.0;
    twoMetre.qrgString = QStringLiteral("145.500");
    twoMetre.rstTx = QStringLiteral("59");
    twoMetre.rstRx = QStringLiteral("59");
    h.save(twoMetre);
    // The log text is made from rows read back from the store and not from the local QSO, so it
    // prints what the log really holds.
    const C_QsoList rows = h.rows();
    // The frequency text is the store's.
    const QString line = QStringLiteral("2024-03-05 10:00:00 PA1AA       %1  59 14 SNEEK  59 14  SNEEK           1 \n")
                             .arg(rows.at(0).qrgString);
    EXPECT_EQ(Contest_Frisian11::makeLogAsText(rows).toStdString(), line.toStdString());
    // Only the start and the end of the summary are compared. What lies between is free text that
    // this test does not check.
    const QString summary = m.getSummary(rows);
    // One QSO with 14 on both sides gives 1 point, and SNEEK gives 1 city, so the total is 1 x 1 =
    // 1. The 2 m block follows the leading line feeds directly, so a band without QSOs gets no
    // block.
    const QString head = QString(12, u'\n') + QStringLiteral("\n\n\nFrisian Eleven Cities Contest 2m PA0XYZ \n\n") +
                         QStringLiteral("Total QSOs 2m:    1 \nDupe QSOs 2m:     0 \nQSO points 2m:    1 \n") +
                         QStringLiteral("Multipliers 2m:   1 \n\nTotal points: 2m: 1 \n\n\n\n");
    EXPECT_EQ(summary.left(head.size()).toStdString(), head.toStdString());
    EXPECT_TRUE(summary.endsWith(QStringLiteral("cases of dispute.\n\n\n\n\n\n") + line));

    // An 80 m QSO: two blanks before a frequency below 10 MHz; a first piece
    // of four characters runs into the city.
    C_QsoClass eighty = twoMetre;
    eighty.band = QStringLiteral("80m");
    eighty.qrg = 3650.0;
    eighty.qrgString = QStringLiteral("3650.0");
    // Reports are set to the right in three places: 599 has one blank before it where 59 above has
    // two.
    eighty.rstTx = QStringLiteral("599");
    // The first received piece has four places: 14 is followed by two blanks, while 1234 fills
    // them and leaves no gap.
    eighty.num1Rx = QStringLiteral("1234");
    eighty.num2Rx = QStringLiteral("SNEEK");
    eighty.num1Tx = QStringLiteral("14");
    // An empty sent city takes up no width, so just blanks stand between the sent 14 and the
    // received report.
    eighty.num2Tx = QString();
    // Set by hand, because this copy goes straight to the formatter and is neither saved nor
    // rated.
    eighty.points1 = 1;
    EXPECT_EQ(Contest_Frisian11::makeLogAsText({eighty}).toStdString(),
              "2024-03-05 10:00:00 PA1AA         3650.0 599 14   59 1234SNEEK           1 \n");
}

TEST_F(Frisian11Module, NamesTablesAndStatistics)
{
    PostRecorder recorder;
    ModuleHarness h(frisianFactory(), kFrisianDutch, {}, recorder.poster());
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("The Frisian Eleven Cities Contest"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("SSB")), QStringLiteral("FRISIAN11"));
    // The flag and the operations must agree: Cabrillo is neither offered nor implemented, while
    // the module brings its own summary and its own claimed score.
    EXPECT_FALSE(m.capabilities().canExportCabrillo);
    EXPECT_FALSE(m.implements(Op::MakeCabrillo));
    EXPECT_TRUE(m.implements(Op::Summary));
    EXPECT_TRUE(m.implements(Op::ClaimedScore));
    EXPECT_TRUE(m.capabilities().supportsShowAllMulti1);
    const QList<TableColumn> cols = m.getTableColumnsForMulti1(300);
    // Stops the test before cols[2] would be read from a shorter list. The three columns are the
    // city and the two bands.
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].title, QStringLiteral("Multiplier"));
    EXPECT_EQ(cols[2].identifier, QStringLiteral("m2"));
    // Both QSOs have the same call, band and mode, so the second is a dupe: 5 points and one city
    // stay, and only the dupe count and the total grow.
    h.save(h.record({.call = "PA1AA", .band = "80m", .mode = "SSB", .rx = "14 SNEEK", .tx = "13 X"}));
    h.save(h.record({.call = "PA1AA", .band = "80m", .time = "10:01", .mode = "SSB", .rx = "14 SNEEK", .tx = "13 X"}));
    const PostedFigures f = countEverything(h, recorder);
    ASSERT_TRUE(f.statistics);
    ASSERT_EQ(f.statistics->size(), 2);
    // The 5 is the points of the one counted QSO, the 1 after it the dupe, and the 2 at the end
    // both QSOs together. The other band is listed with zeros, and no sum row follows.
    EXPECT_EQ(f.statistics->at(0), QVariantList({"80m:", qint64(1), qint64(1), qint64(5), qint64(1), qint64(2)}));
    EXPECT_EQ(f.statistics->at(1), QVariantList({"2m:", qint64(0), qint64(0), qint64(0), qint64(0), qint64(0)}));
}

TEST_F(Frisian11Module, TheProgramsRegistryBuildsIt)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    // The lookup uses the full display name, the same text as contestName. The pointer is checked
    // with ASSERT, as it is dereferenced below.
    const ModuleRow *row = registry.rowForName(QStringLiteral("The Frisian Eleven Cities Contest"));
    ASSERT_NE(row, nullptr);
    ModuleHarness h(frisianFactory(), kFrisianDutch);
    EXPECT_TRUE(registry.create(*row, h.context()).built);
}
