// UK/EI DX Contest: the three point tables and the night doubling (in UTC),
// the side-dependent exchange, entities and districts once per band, the
// district list and its help, the banners, the band limits and the
// Cabrillo line with its "--" columns. Values are worked out by hand from
// the contest's rules.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <cstdlib>
#include <ctime>

#include "contest/engine/ContestResources.h"
#include "contest/modules/national28/Contest_UK_EI_DX.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Empty like its counterpart for the UBA contests; it names the suite and leaves setup to the
// shared fixture.
class UkEiModule : public National28Test {};

// A small stand-alone list in the file's format: a heading, then a code and one or more names
// separated by semicolons. London has two names on purpose, so that the help text can show how
// several are joined.
const QByteArray kUkEiDistricts = "Districts\nAB;Aberdeen\nLD;London;Greater London\nDU;Dublin\n";

// Passing no value leaves the file out altogether, which is a different situation from a list that
// exists but is empty. The test of the missing list depends on that.
ModuleFactory ukEiFactory(std::optional<QByteArray> districts = kUkEiDistricts)
{
    // The list is captured by value because the factory runs after this function has returned; a
    // reference to the parameter would then be dangling.
    return [districts](const ModuleContext &ctx) {
        // The context arrives as const, so its copy receives the test's countries and resources
        // while the caller's stays as it was.
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        // The list is served from memory, so the tests do not depend on a file on disk. The name
        // used for it must match the one the contest asks for, or the districts would count as
        // missing.
        auto files = std::make_shared<engine::InMemoryResources>();
        if (districts)
            files->add(QStringLiteral("UK_EI_Districts.txt"), *districts);
        c.resources = files;
        return std::make_shared<Contest_UK_EI_DX>(c);
    };
}

using UkEiSettings = std::vector<std::pair<QString, QString>>;
// The continent is given as a number in text form, 1 for the European stations and 5 for Japan.
// Without a district the setting is still present but empty, which is how a group station that has
// not entered its district is tested.
UkEiSettings ukEiOwn(const char *adif, const char *continent, const char *district = "")
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)},
            {QStringLiteral("ExchangeToSend"), QString::fromLatin1(district)}};
}
// The three stations choose the three point tables: one inside the group, one in Europe outside it
// and one outside Europe. Their names are also the quickest key to the cases below.
const UkEiSettings kScotland = ukEiOwn("279", "1", "AB");
const UkEiSettings kGermany = ukEiOwn("230", "1");
const UkEiSettings kJapan = ukEiOwn("339", "5");

std::vector<ModuleCase> ukEiCases()
{
    const QString none;
    // From Scotland a European on 40 m is worth 4, and 8 at 02:30; on 20 m the base is 2, so 03:00
    // gives 4, and 8 + 4 + 4 makes 16. The doubling starts at 01:00 and ends before 05:00. From
    // Germany there is none: Wales stays at 4 on 80 m at 02:00. Its multipliers add up per band:
    // AB on 20 m, AB on 40 m and JA on 20 m make 3.
    return {
        // Own station in the group.
        {.name = "from Scotland: a European on 40 m at 02:30 doubles to 8, at 05:00 stays 4, on 20 m at 03:00 is 4",
         .settings = kScotland,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .time = "02:30"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "05:00"}},
                   {.q = {.call = "DL3CC", .band = "20m", .time = "03:00"}}},
         .expect = {.rows = {{.row = 0, .p1 = 8}, {.row = 1, .p1 = 4}, {.row = 2, .p1 = 4}}, .qsoPoints = 16}},
        {.name = "from Scotland: outside Europe 8 on 80 m and 4 on 10 m by day; 00:59 is no night hour, 04:59 is",
         .settings = kScotland,
         .steps = {{.q = {.call = "JA1AA", .band = "80m", .time = "12:00"}},
                   {.q = {.call = "JA2BB", .band = "10m", .time = "12:01"}},
                   {.q = {.call = "GM3AA", .band = "20m", .time = "00:59", .rx = "001 AB"}},
                   {.q = {.call = "GM4BB", .band = "20m", .time = "04:59", .rx = "002 AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 8}, {.row = 1, .p1 = 4}, {.row = 2, .p1 = 2}, {.row = 3, .p1 = 4}}}},
        // Own station in Europe outside the group.
        {.name = "from Germany: Wales on 80 m 4, Spain on 80 m 2, Spain on 20 m 1, Japan on 20 m 2; no night bonus",
         .settings = kGermany,
         .steps = {{.q = {.call = "GW3AA", .band = "80m", .time = "02:00", .rx = "001 LD"}},
                   {.q = {.call = "EA1AA", .band = "80m", .time = "02:01"}},
                   {.q = {.call = "EA1AA", .band = "20m", .time = "10:02"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:03"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 1}, {.row = 3, .p1 = 2}}}},
        // Own station outside Europe.
        {.name = "from Japan: Ireland on 20 m 4, Germany 2, the United States 1",
         .settings = kJapan,
         .steps = {{.q = {.call = "EI2AA", .band = "20m", .rx = "001 DU"}},
                   {.q = {.call = "DL1AA", .band = "20m", .time = "10:01"}},
                   {.q = {.call = "K1ABC", .band = "20m", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .p1 = 4}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 1}}}},
        // Multipliers.
        {.name = "districts of group stations and entities of the others, each once per band",
         .settings = kGermany,
         .steps = {{.q = {.call = "GM3AA", .band = "20m", .rx = "012 AB"}},
                   {.q = {.call = "GM4BB", .band = "20m", .time = "10:01", .rx = "013 AB"}},
                   {.q = {.call = "GM4BB", .band = "40m", .time = "10:02", .rx = "014 AB"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:03", .rx = "005"}},
                   {.q = {.call = "JA2BB", .band = "20m", .time = "10:04", .rx = "006"}}},
         .expect = {.rows = {{.row = 0, .m1 = none, .m2 = QStringLiteral("AB")},
                             {.row = 1, .m2 = none},
                             {.row = 2, .m2 = QStringLiteral("AB")},
                             {.row = 3, .m1 = QStringLiteral("JA"), .m2 = none},
                             {.row = 4, .m1 = none}},
                    .multipliers = 3}},
        {.name = "an unlisted district is still credited; a one-letter second field is none",
         .settings = kGermany,
         .steps = {{.q = {.call = "GM3AA", .band = "20m", .rx = "012 ZZ"}},
                   {.q = {.call = "GM4BB", .band = "20m", .time = "10:01", .rx = "013 Z"}}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("ZZ")}, {.row = 1, .m2 = none}}, .multipliers = 1}},
        {.name = "the same call in SSB after CW on 20 m is a dupe",
         .settings = kGermany,
         .steps = {{.q = {.call = "JA1AA", .band = "20m"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:01", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 2}},
        {.name = "160 m: 0 points and no candidates; the same call again on 160 m is a dupe",
         .settings = kGermany,
         .steps = {{.q = {.call = "GM3AA", .band = "160m", .rx = "012 AB"}},
                   {.q = {.call = "GM3AA", .band = "160m", .time = "10:01", .rx = "013 AB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .multipliers = 0}},
        {.name = "an edit from a group station to one outside it drops the district",
         .settings = kGermany,
         .steps = {{.q = {.call = "GM3AA", .band = "20m", .rx = "012 AB"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) {
                        // The whole identity is replaced by hand, since changing the call alone
                        // would leave the Scottish country data in the record. The district then
                        // has to disappear from m2 although the received text still contains AB.
                        q.callsign = QStringLiteral("JA1AA");
                        q.adif = 339;
                        q.dxcc = QStringLiteral("JA");
                        // The continent matters for the points: from Germany on 20 m another
                        // European country is worth 1 and Japan 2, and the case expects 2.
                        q.cnt = QStringLiteral("As");
                    }}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("JA"), .m2 = none}}, .multipliers = 1},
         .decision = "clear-unproduced-parts"},
        {.name = "deleting the holder of a district moves it to the next QSO of the band",
         .settings = kScotland,
         .steps = {{.q = {.call = "GM3AA", .band = "20m", .rx = "012 AB"}},
                   {.q = {.call = "GM4BB", .band = "20m", .time = "10:01", .rx = "013 AB"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m2 = QStringLiteral("AB")}}, .multipliers = 1}},
    };
}

} // namespace

TEST_F(UkEiModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(ukEiFactory(), ukEiCases());
    // The tag found in these cases is clear-unproduced-parts. The one for UTC times belongs to the
    // separate case of the next test, which declares it there.
    expectDeclared(Contest_UK_EI_DX::rules({}).divergences, ukEiCases());
}

TEST_F(UkEiModule, NightHoursAreUtcWhateverTheProcessZone)
{
    // The program on local time in Tokyo: 02:30 UTC is 11:30 there, still doubled.
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    // Changing the environment is not enough: the C library takes over the new zone when tzset is
    // called.
    tzset();
    // If the hour were taken from local time, 11:30 would lie outside the night and DL1AA would
    // get 4 instead of 8. The second QSO is the counter-check: 05:00 UTC is past the night and
    // stays at 4.
    const ModuleCase night{.name = "02:30 UTC doubles while the program shows local time",
                           .settings = kScotland,
                           .steps = {{.q = {.call = "DL1AA", .band = "40m", .time = "02:30"}},
                                     {.q = {.call = "DL2BB", .band = "40m", .time = "05:00"}}},
                           .expect = {.rows = {{.row = 0, .p1 = 8}, {.row = 1, .p1 = 4}}},
                           .decision = "utc-times"};
    runModuleCase(ukEiFactory(), night);
    qputenv("TZ", before);
    tzset();
    // The program's own zone setting is applied last, after the environment has been restored and
    // read again, so that it does not start from the Tokyo value.
    tvk::platform::applyProcessTimeZone(false);
    expectDeclared(Contest_UK_EI_DX::rules({}).divergences, {night});
}

TEST_F(UkEiModule, ExchangeBySide)
{
    ModuleHarness scot(ukEiFactory(), kScotland);
    ModuleHarness german(ukEiFactory(), kGermany);
    EXPECT_EQ(scot.module().nextNumberToSendFor(scot.record({})), QStringLiteral("001 AB"));
    EXPECT_EQ(german.module().nextNumberToSendFor(german.record({})), QStringLiteral("001"));
    // A group station sends number and district, so its sent field must accept a blank; a German
    // one sends the number alone. On the receiving side the German needs blanks as well, because
    // group stations send them a district.
    EXPECT_TRUE(scot.module().capabilities().allowSpacesTx);
    EXPECT_FALSE(german.module().capabilities().allowSpacesTx);
    EXPECT_TRUE(german.module().capabilities().allowSpacesRx);
    // Ireland belongs to the group too. With no district entered the blank after the number
    // remains, since the side decides the form of the exchange and not the presence of a district.
    ModuleHarness noDistrict(ukEiFactory(), ukEiOwn("245", "1"));
    EXPECT_EQ(noDistrict.module().nextNumberToSendFor(noDistrict.record({})), QStringLiteral("001 "));

    struct Split {
        const char *call;
        const char *rx;
        const char *num1;
        const char *num2;
    };
    // Only a group station's exchange is split: first and last of two or more fields.
    const Split splits[] = {{"GM3AA", "012 AB", "012", "AB"},    {"GM3AA", "012  AB", "012", "AB"},
                            {"GM3AA", "012 X AB", "012", "AB"},  {"GM3AA", "012", "012", ""},
                            {"DL1AA", "012 AB", "012 AB", ""},    {"GM3AA", "", "", ""}};
    for (const Split &s : splits) {
        C_QsoClass q = german.record({.call = s.call, .band = "20m", .rx = s.rx});
        // A second field left from an earlier text never survives (an empty
        // text is rebuilt from its parts, as a peer's record arrives).
        if (*s.rx)
            q.num2Rx = QStringLiteral("OLD");
        // This call does the splitting of the received text as well as making the candidates, so
        // it has to run before either part is read.
        german.module().makePossMultiInfos(q);
        EXPECT_EQ(q.num1Rx, QString::fromLatin1(s.num1)) << s.call << " " << s.rx;
        EXPECT_EQ(q.num2Rx, QString::fromLatin1(s.num2)) << s.call << " " << s.rx;
    }
    // For the sent text one's own side decides, not that of the station worked: DL1AA is outside
    // the group, yet the Scottish exchange is split into number and district.
    C_QsoClass sent = scot.record({.call = "DL1AA", .tx = "001 AB"});
    scot.module().makeNumTxInfos(sent);
    EXPECT_EQ(sent.num1Tx, QStringLiteral("001"));
    EXPECT_EQ(sent.num2Tx, QStringLiteral("AB"));
}

TEST_F(UkEiModule, BannersValidityAndHelp)
{
    ModuleHarness h(ukEiFactory(), kGermany);
    Contests &m = h.module();
    // The banners are asked for before the save, while the log is still empty. After it JA is
    // known on 20 m, so the next Japanese call gets an empty banner, in SSB as well as in CW.
    C_QsoClass ja = h.record({.call = "JA1AA", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ja), Banner({QStringLiteral("*** New country JA ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(ja), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    h.save(ja);
    C_QsoClass ja2 = h.record({.call = "JA2BB", .band = "20m", .time = "10:01", .mode = "SSB"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ja2), Banner{});
    // The repeat in SSB is a dupe, because a call counts once per band here whatever the mode. The
    // UBA contests treat the same situation the other way round, as needed.
    C_QsoClass jaSsb = h.record({.call = "JA1AA", .band = "20m", .time = "10:01", .mode = "SSB"});
    EXPECT_EQ(m.checkForCallsign(jaSsb), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    C_QsoClass off = h.record({.call = "JA1AA", .band = "160m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(m.checkForCallsign(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);

    // A group station counts through its district and not its entity. So no new country is
    // announced while the call is typed, and the news comes after the received exchange.
    C_QsoClass gm = h.record({.call = "GM3AA", .band = "20m", .rx = "012 AB"});
    EXPECT_EQ(m.checkForDxccWhileTyping(gm), Banner{});
    m.makePossMultiInfos(gm);
    // The district is still called new after it has been credited to this record, because the
    // record is not in the log yet. Once it is saved, GM4BB with the same district on 20 m gets an
    // empty banner.
    m.makeMultiInfos(gm);
    EXPECT_EQ(m.checkAfterNumRx(gm), Banner({QStringLiteral("*** New District ***"), Colour::Green}));
    EXPECT_TRUE(m.m2IsValidForQso(gm));
    h.save(gm);
    C_QsoClass gm2 = h.record({.call = "GM4BB", .band = "20m", .rx = "013 AB"});
    m.makePossMultiInfos(gm2);
    EXPECT_EQ(m.checkAfterNumRx(gm2), Banner{});

    struct Valid {
        const char *call;
        const char *rx;
        bool valid;
    };
    // The code is compared with its case, so LD passes and ld does not. A group station without a
    // district is marked wrong, while from DL1AA both 001 XX and an empty text pass, as the list
    // does not apply to it.
    const Valid valids[] = {{"GM3AA", "001 LD", true}, {"GM3AA", "001 ld", false}, {"GM3AA", "001 XX", false},
                            {"GM3AA", "001", false},    {"DL1AA", "001 XX", true},  {"DL1AA", "", true}};
    for (const Valid &v : valids) {
        C_QsoClass q = h.record({.call = v.call, .rx = v.rx});
        EXPECT_EQ(m.m2IsValidForQso(q), v.valid) << v.call << " " << v.rx;
        // The entity comes from the call and not from the received text, so even the rows with a
        // wrong district are valid for the first multiplier.
        EXPECT_TRUE(m.m1IsValidForQso(q));
    }
    // The heading of the file is not listed, the districts keep the order of the file, and the two
    // names of London are joined with a comma.
    EXPECT_EQ(m.help_AllMultis_1(), QStringLiteral("\nAB  Aberdeen\nLD  London, Greater London\nDU  Dublin\n"));
    // GM3AA was logged above with AB, and still nothing is suggested. This contest offers no
    // received exchange even when the log could supply one.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "GM3AA"})), std::nullopt);

    // Without the list: every group district is red, nothing to list, districts still count.
    ModuleHarness missing(ukEiFactory(std::nullopt), kGermany);
    C_QsoClass q = missing.record({.call = "GM3AA", .band = "20m", .rx = "001 LD"});
    EXPECT_FALSE(missing.module().m2IsValidForQso(q));
    EXPECT_EQ(missing.module().help_AllMultis_1(), QString());
    // Validity and credit are separate: the red district is counted when the QSO is saved, and a
    // lost list therefore costs no multipliers.
    missing.save(q);
    EXPECT_EQ(missing.module().getMultipliers(), 1);
}

TEST_F(UkEiModule, BandLimits)
{
    ModuleHarness h(ukEiFactory(), kGermany);
    struct Edge {
        double kHz;
        const char *mode;
        bool out;
    };
    // The limits work with fractions of a kHz: 3510 is out and 3510.1 is not. In CW the upper ends
    // 3800 and 14350 are out themselves, but in SSB 3699.9 is out and 3700 is not, so the ends
    // cannot be treated alike. RTTY is not reported at all, and neither are the two frequencies
    // tried on 40 m and 15 m.
    const Edge edges[] = {{3500, "CW", true},      {3510, "CW", true},      {3510.1, "CW", false},
                          {3559.9, "CW", false},   {3560, "CW", true},      {3800, "CW", true},
                          {3800.1, "CW", false},   {14060, "CW", true},     {14350, "CW", true},
                          {14350.1, "CW", false},  {7010, "CW", false},     {3600, "SSB", true},
                          {3600.1, "SSB", false},  {3650, "SSB", true},     {3699.9, "SSB", true},
                          {3700, "SSB", false},    {14125, "SSB", true},    {14125.1, "SSB", false},
                          {14300, "SSB", true},    {3505, "RTTY", false},   {21000, "SSB", false}};
    for (const Edge &e : edges)
        EXPECT_EQ(h.module().frequencyOutOfContest(e.kHz, QString::fromLatin1(e.mode)), e.out) << e.kHz << e.mode;
}

TEST_F(UkEiModule, NamesStatisticsWindowsAndCabrillo)
{
    ModuleHarness h(ukEiFactory(), kScotland);
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contestName(), QStringLiteral("UBA DX Contest dx-side"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_ARI_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("SSB")), QStringLiteral("UK-EI-DX-SSB"));
    // The name is a fixed beginning with the mode appended, so an empty mode leaves the hyphen at
    // the end.
    EXPECT_EQ(m->adifNameForMode(QString()), QStringLiteral("UK-EI-DX-"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("CW")), std::nullopt);
    EXPECT_EQ(m->cab_Category_Time(), QStringList({"Do not use", "12-HOURS", "24-HOURS"}));
    EXPECT_TRUE(m->capabilities().supportsMulti[0]);
    EXPECT_TRUE(m->capabilities().supportsMulti[1]);
    EXPECT_FALSE(m->capabilities().supportsMulti[2]);
    const QList<TableColumn> cols = m->getTableColumnsForMulti2(600);
    // One title column and five bands share the 600 given, 100 for each. The size is asserted
    // first because the next lines index into the list.
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].title, QStringLiteral("Dist."));
    EXPECT_EQ(cols[1].title, QStringLiteral("80m"));
    EXPECT_EQ(cols[1].width, 100);

    // The four QSOs cover a district, an entity, a repeat on the same band and the same entity on
    // another band. They are chosen so that the totals over the log and the sums over the bands
    // come out different.
    h.save(h.record({.call = "GM3AA", .band = "20m", .rx = "012 AB", .tx = "001 AB"}));
    h.save(h.record({.call = "JA1AA", .band = "20m", .time = "10:01", .rx = "005", .tx = "002 AB"}));
    h.save(h.record({.call = "JA1AA", .band = "20m", .time = "10:02", .rx = "006", .tx = "003 AB"}));
    h.save(h.record({.call = "JA1AA", .band = "40m", .time = "10:03", .rx = "007", .tx = "004 AB"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 8);
    // On 20 m there are one new entity, one new district, two counted QSOs and one dupe, three in
    // all.
    EXPECT_EQ(table->at(2), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(1), qint64(2), qint64(1), qint64(3)}));
    // This row counts a multiplier once however many bands it was worked on, so JA is 1 here. The
    // row after it adds up the bands and gives JA 2, from 20 m and 40 m.
    EXPECT_EQ(table->at(6), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(1), qint64(3), qint64(1), qint64(4)}));
    // The score follows the sum over the bands: JA twice and AB once.
    EXPECT_EQ(m->getMultipliers(), 3);

    C_QsoClass gm = h.record({.call = "GM3AA", .band = "20m", .rx = "012 AB", .tx = "001 AB"});
    gm.qrg = 14025.3;
    // The sent text has no district although the station is Scottish. Together with the Japanese
    // reply this leaves both second parts empty, which is what the two dashes in the line stand
    // for.
    C_QsoClass ja = h.record({.call = "JA1AA", .band = "80m", .rx = "005", .tx = "002"});
    ja.qrg = 3525;
    for (C_QsoClass *q : {&gm, &ja}) {
        // Both splits are needed, one for the sent parts and one for the received parts, since the
        // line prints number and district in columns of their own.
        m->makeNumTxInfos(*q);
        m->makePossMultiInfos(*q);
    }
    // The later record is passed first, so the expected text also proves that the lines are put in
    // order of time. The frequency 14025.3 loses its fraction there.
    ja.dateTime = ja.dateTime.addSecs(60);
    //        0         1         2         3         4         5         6         7         8
    //        012345678901234567890123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(m->makeCabrilloFromQsos({ja, gm}, QStringLiteral("GM4ABC")).toStdString(),
              "QSO: 14025 CW 2024-03-05 1000 GM4ABC        599 001  AB GM3AA         599 012  AB\r\n"
              "QSO:  3525 CW 2024-03-05 1001 GM4ABC        599 002  -- JA1AA         599 005  --\r\n");
}
