// Russian DX Contest: the own side, the Russian-station test (entity, the
// Antarctic prefix, "AN"), the point table of both sides, countries (WAE
// first) and oblasts once per band, the oblast codes and their help, the
// banners and the Cabrillo line. Values are worked out by hand from the
// contest's rules.
#include <gtest/gtest.h>

#include "contest/engine/ContestResources.h"
#include "contest/modules/national28/Contest_UADX.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

class UadxModule : public National28Test {};

// Without the flag the resources exist but hold no oblast file, which is how the help text's
// failure answer is reached.
ModuleFactory uadxFactory(bool withHelp = true)
{
    return [withHelp](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        auto files = std::make_shared<engine::InMemoryResources>();
        if (withHelp)
            files->add(QStringLiteral("UA_Oblast.txt"), "Oblasts\nAD\nZK\n");
        c.resources = files;
        return std::make_shared<Contest_UADX>(c);
    };
}

using UadxSettings = std::vector<std::pair<QString, QString>>;
// The entity has to stay the first pair, because a failure message further down prints
// settings[0]. The continent is given as the number cont2xCont yields, so "1" is Europe and "5" is
// Asia.
UadxSettings uadxOwn(const char *adif, const char *continent, const char *country, const char *exchange)
{
    return {{QStringLiteral("MyDxccAdif"), QString::fromLatin1(adif)},
            {QStringLiteral("MyContinentX"), QString::fromLatin1(continent)},
            {QStringLiteral("MyDxccOrWae"), QString::fromLatin1(country)},
            {QStringLiteral("ExchangeToSend"), QString::fromLatin1(exchange)}};
}
const UadxSettings kMoscow = uadxOwn("54", "1", "UA", "MA");
// The empty exchange fits a station outside Russia, which sends serial numbers.
const UadxSettings kGermanyUadx = uadxOwn("230", "1", "DL", "");

std::vector<ModuleCase> uadxCases()
{
    // An empty string demands that the row has no credit or candidate. That differs from leaving
    // the field out, which checks nothing: the first row of the first case earns a country, yet
    // its expectation names only the points.
    const QString none;
    // Some results rest on two rules at once. K1ABC sending AN earns the 10 points of a Russian
    // station but keeps K as its country, so it brings two multipliers. RI1ANC likewise scores 10
    // with CE9 as country and ZK as oblast. A second mode on 20 m earns its 10 points again but no
    // further country or oblast. After the deletion on 40 m, row 0 is UA3BB, which held neither
    // credit before and now takes over both.
    return {
        {.name = "from European Russia: Asiatic Russia 5, European Russia 2, Germany 3",
         .settings = kMoscow,
         .steps = {{.q = {.call = "UA9AA", .band = "20m", .rx = "SV"}},
                   {.q = {.call = "UA3AA", .band = "20m", .time = "10:01", .rx = "MO"}},
                   {.q = {.call = "DL1AA", .band = "20m", .time = "10:02", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 3}}, .qsoPoints = 10}},
        {.name = "from Russia: a maritime mobile station in Europe 5",
         .settings = kMoscow,
         .steps = {{.q = {.call = "DL1AA/MM", .band = "20m", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = none}}}},
        {.name = "from Germany: Russia 10 on either continent and as /MM, own country 2, Europe 3, elsewhere 5",
         .settings = kGermanyUadx,
         .steps = {{.q = {.call = "UA9AA", .band = "20m", .rx = "SV"}},
                   {.q = {.call = "UA3AA", .band = "20m", .time = "10:01", .rx = "MO"}},
                   {.q = {.call = "UA3BB/MM", .band = "20m", .time = "10:02", .rx = "MO"}},
                   {.q = {.call = "DL2AA", .band = "20m", .time = "10:03", .rx = "001"}},
                   {.q = {.call = "EA1AA", .band = "20m", .time = "10:04", .rx = "001"}},
                   {.q = {.call = "JA1AA", .band = "20m", .time = "10:05", .rx = "001"}},
                   {.q = {.call = "DL3AA/MM", .band = "20m", .time = "10:06", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 10}, {.row = 2, .p1 = 10, .m1 = none},
                             {.row = 3, .p1 = 2}, {.row = 4, .p1 = 3}, {.row = 5, .p1 = 5}, {.row = 6, .p1 = 5, .m1 = none}}}},
        {.name = "a station sending AN is Russian and AN is its oblast",
         .settings = kGermanyUadx,
         .steps = {{.q = {.call = "K1ABC", .band = "20m", .rx = "AN"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("K"), .m2 = QStringLiteral("AN")}},
                    .multipliers = 2}},
        {.name = "a Russian Antarctic call is Russian by its prefix",
         .settings = kGermanyUadx,
         .steps = {{.q = {.call = "RI1ANC", .band = "20m", .rx = "ZK"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("CE9"), .m2 = QStringLiteral("ZK")}}}},
        {.name = "the WAE country comes before the entity",
         .settings = kGermanyUadx,
         .steps = {{.q = {.call = "IT9AA", .band = "20m", .rx = "001"}}, {.q = {.call = "I1AA", .band = "20m", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("IT9")}, {.row = 1, .m1 = QStringLiteral("I")}}}},
        {.name = "30 m: 0 points, no candidates; the same call and mode again there is a dupe (kept)",
         .settings = kGermanyUadx,
         .steps = {{.q = {.call = "UA3AA", .band = "30m", .rx = "MO"}},
                   {.q = {.call = "UA3AA", .band = "30m", .time = "10:01", .rx = "MO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .m2 = none, .pm1 = none},
                             {.row = 1, .p1 = 0, .dupe = true}},
                    .multipliers = 0},
         .decision = "mode-or-band-blind-kept"},
        {.name = "CW and SSB on 20 m both score; country and oblast go to the first",
         .settings = kGermanyUadx,
         .steps = {{.q = {.call = "UA3AA", .band = "20m", .rx = "MO"}},
                   {.q = {.call = "UA3AA", .band = "20m", .time = "10:01", .mode = "SSB", .rx = "MO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .dupe = false, .m1 = QStringLiteral("UA"), .m2 = QStringLiteral("MO")},
                             {.row = 1, .p1 = 10, .dupe = false, .m1 = none, .m2 = none}},
                    .qsoPoints = 20,
                    .multipliers = 2}},
        {.name = "an own station outside Russia with a two-letter exchange stays outside",
         .settings = uadxOwn("230", "1", "DL", "DL"),
         .steps = {{.q = {.call = "DL2AA", .band = "20m", .rx = "001"}}, {.q = {.call = "UA3AA", .band = "20m", .time = "10:01", .rx = "MO"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 10}}},
         .decision = "exchange-to-send-contents"},
        {.name = "an own station of unknown entity with a two-letter exchange is on the Russian side",
         .settings = uadxOwn("0", "1", "", "MO"),
         .steps = {{.q = {.call = "UA3AA", .band = "20m", .rx = "MA"}}, {.q = {.call = "DL2AA", .band = "20m", .time = "10:01", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2}, {.row = 1, .p1 = 3}}}},
        {.name = "one country on three bands: three credits",
         .settings = kGermanyUadx,
         .steps = {{.q = {.call = "JA1AA", .band = "20m"}},
                   {.q = {.call = "JA1AA", .band = "40m", .time = "10:01"}},
                   {.q = {.call = "JA1AA", .band = "80m", .time = "10:02"}}},
         .expect = {.multipliers = 3}},
        {.name = "deleting the holder of an oblast on 40 m passes it on",
         .settings = kGermanyUadx,
         .steps = {{.q = {.call = "UA3AA", .band = "40m", .rx = "MO"}},
                   {.q = {.call = "UA3BB", .band = "40m", .time = "10:01", .rx = "MO"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("UA"), .m2 = QStringLiteral("MO")}}, .multipliers = 2}},
    };
}

} // namespace

TEST_F(UadxModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(uadxFactory(), uadxCases());
    // Two cases carry a decision tag, one for the dupe on 30 m and one for the two-letter exchange
    // outside Russia. Changing a tag there or a divergence in the rules has to be done with the
    // other in view.
    expectDeclared(Contest_UADX::rules({}).divergences, uadxCases());
}

TEST_F(UadxModule, SidesAndTheRussianStationTest)
{
    struct Side {
        UadxSettings settings;
        bool russian;
        const char *firstSent;
    };
    // The entity decides first: 54, 15 and 126 are Russian, and 230 stays outside even with the
    // two-letter exchange DL. Only with entity 0 does the exchange count, and then it needs
    // exactly two letters: MO is Russian, while MOS and an empty text are not. The last column
    // follows from the side: a Russian station sends its own exchange, the others start at 001
    // whatever ExchangeToSend holds.
    const Side sides[] = {{kMoscow, true, "MA"},
                          {uadxOwn("15", "5", "UA9", "SV"), true, "SV"},
                          {uadxOwn("126", "1", "UA2", "KA"), true, "KA"},
                          {kGermanyUadx, false, "001"},
                          {uadxOwn("230", "1", "DL", "DL"), false, "001"},
                          {uadxOwn("0", "1", "", "MO"), true, "MO"},
                          {uadxOwn("0", "1", "", ""), false, "001"},
                          {uadxOwn("0", "1", "", "MOS"), false, "001"}};
    for (const Side &s : sides) {
        QHash<QString, QString> rows;
        for (const auto &[entry, value] : s.settings)
            rows.insert(entry, value);
        // ownSideIsRussian takes Settings and no module, so the pairs are turned into such an
        // object here. The harness below gets the same pairs, which ties the static answer to what
        // a running module sends.
        const Settings settings(rows, {});
        EXPECT_EQ(Contest_UADX::ownSideIsRussian(settings), s.russian) << s.settings[0].second.toStdString();
        ModuleHarness h(uadxFactory(), s.settings);
        EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QString::fromLatin1(s.firstSent));
    }
    struct Station {
        const char *call;
        const char *rx;
        bool russian;
    };
    // AN has to match exactly: lower case or a trailing blank does not make K1ABC Russian. An
    // Antarctic station is not enough either, as KC4AAA stays outside while RI1ANA is let in by
    // its prefix. DL1AA/UA3 is not taken for Russian because of its suffix.
    const Station stations[] = {{"UA3AA", "", true},   {"UA9AA", "", true},    {"UA2AA", "", true},
                                {"RI1ANA", "", true},  {"K1ABC", "AN", true},  {"K1ABC", "an", false},
                                {"K1ABC", "AN ", false}, {"KC4AAA", "", false}, {"DL1AA/UA3", "", false}};
    ModuleHarness h(uadxFactory(), kGermanyUadx);
    for (const Station &s : stations) {
        const C_QsoClass q = h.record({.call = s.call, .rx = s.rx});
        EXPECT_EQ(Contest_UADX::stationIsFromUa(q), s.russian) << s.call << " " << s.rx;
    }
    // The expected number is the position in the list plus one, so Eu gives 1 and An gives 7. For
    // a text not in the list indexOf returns -1, which becomes 0; "eu" falls there too because
    // case counts.
    for (const char *c : {"Eu", "NA", "SA", "Af", "As", "Oc", "An", "eu", "", "??"})
        EXPECT_EQ(Contest_UADX::cont2xCont(QString::fromLatin1(c)),
                  QStringList({"Eu", "NA", "SA", "Af", "As", "Oc", "An"}).indexOf(QString::fromLatin1(c)) + 1)
            << c;
}

TEST_F(UadxModule, BannersValiditySuggestionAndHelp)
{
    ModuleHarness h(uadxFactory(), kGermanyUadx);
    Contests &m = h.module();
    C_QsoClass ua = h.record({.call = "UA3AA", .band = "20m", .rx = "MO"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ua), Banner({QStringLiteral("*** New country UA ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(ua), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // The candidates have to be worked out before checkAfterNumRx, since the oblast banner depends
    // on them.
    m.makePossMultiInfos(ua);
    m.makeMultiInfos(ua);
    EXPECT_EQ(m.checkAfterNumRx(ua), Banner({QStringLiteral("*** New Oblast ***"), Colour::Green}));
    h.save(ua);
    C_QsoClass again = h.record({.call = "UA3BB", .band = "20m", .time = "10:01", .rx = "MO"});
    // Another station from the same country on the same band gives an empty banner, while the
    // oblast check two lines on gives nullopt. The two checks express "nothing new" differently.
    EXPECT_EQ(m.checkForDxccWhileTyping(again), Banner{});
    m.makePossMultiInfos(again);
    EXPECT_EQ(m.checkAfterNumRx(again), std::nullopt);
    C_QsoClass dupe = h.record({.call = "UA3AA", .band = "20m", .time = "10:02"});
    EXPECT_EQ(m.checkForCallsign(dupe), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // A station outside Russia sends a serial, so there is no oblast to announce even though 001
    // was received.
    C_QsoClass dl = h.record({.call = "DL1AA", .band = "20m", .rx = "001"});
    m.makePossMultiInfos(dl);
    EXPECT_EQ(m.checkAfterNumRx(dl), std::nullopt);
    C_QsoClass off = h.record({.call = "UA3AA", .band = "30m", .rx = "MO"});
    // The leftover candidate shows that checkForDxccWhileTyping changes the record it is given: on
    // a band outside the contest it clears pm1 and pm2, so no credit from earlier typing can
    // remain.
    off.pm2 = QStringLiteral("MO");
    EXPECT_EQ(m.checkForDxccWhileTyping(off), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    EXPECT_EQ(off.pm1, QString());
    EXPECT_EQ(off.pm2, QString());
    // A maritime mobile station counts for no country, so a Russian call gets neither a banner nor
    // a candidate here, though UA3AA did on the same band.
    C_QsoClass maritime = h.record({.call = "UA3CC/MM", .band = "20m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(maritime), Banner{});
    EXPECT_EQ(maritime.pm1, QString());
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);

    struct Valid {
        const char *call;
        const char *rx;
        bool valid;
    };
    // The code is checked for Russian stations only, and by exact spelling: "mo", the unknown XX
    // and an empty text fail. The 001 from DL1AA passes because no oblast is expected of it.
    const Valid valids[] = {{"UA3AA", "MO", true}, {"UA3AA", "ZK", true}, {"UA3AA", "mo", false}, {"UA3AA", "XX", false},
                            {"UA3AA", "", false},  {"K1ABC", "AN", true}, {"DL1AA", "001", true}};
    for (const Valid &v : valids) {
        C_QsoClass q = h.record({.call = v.call, .rx = v.rx});
        EXPECT_EQ(m.m2IsValidForQso(q), v.valid) << v.call << " " << v.rx;
        // The country comes from the call and not from the typed exchange, so the first check
        // holds even for the rows whose oblast is wrong.
        EXPECT_TRUE(m.m1IsValidForQso(q));
    }
    EXPECT_EQ(Contest_UADX::oblasts().size(), 87);
    // MO was logged for UA3AA on 20 m and is offered again on 40 m. The two calls after it have no
    // QSO in this log and get nullopt.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "UA3AA", .band = "40m"})), QStringLiteral("MO"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "UA3ZZZ"})), std::nullopt);
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), std::nullopt);
    // The help is the file's text as it stands, heading and line ends included.
    EXPECT_EQ(m.help_AllMultis_1(), QStringLiteral("Oblasts\nAD\nZK\n"));
    // A second harness is needed because the resources are fixed when the module is made. A
    // missing file yields the word "Error" and not nullopt.
    ModuleHarness missing(uadxFactory(false), kGermanyUadx);
    EXPECT_EQ(missing.module().help_AllMultis_1(), QStringLiteral("Error"));
}

TEST_F(UadxModule, NamesStatisticsAndCabrillo)
{
    ModuleHarness h(uadxFactory(), kGermanyUadx);
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contestName(), QStringLiteral("Russian DX Contest"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_UADX_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("RDXC"));
    EXPECT_EQ(m->sbContestNameForMode(QStringLiteral("SSB")), QStringLiteral("RDXC"));
    EXPECT_EQ(m->sbMultiName_1(), QStringLiteral("country"));
    EXPECT_EQ(m->sbMultiName_2(), QStringLiteral("state"));
    EXPECT_EQ(m->cab_Category_Transmitter(), QStringList({"ONE", "TWO"}));
    // 1234 lies outside the amateur bands and is still not reported, so this contest sets no limit
    // there.
    EXPECT_FALSE(m->frequencyOutOfContest(1234, QStringLiteral("CW")));

    // Four QSOs with one station: 10 points, 0 for the dupe, 10 for RTTY as a new mode and 10 on
    // 40 m, together 30. UA and MO count on 20 m and again on 40 m, which makes 4 multipliers and
    // 30 x 4 = 120.
    h.save(h.record({.call = "UA3AA", .band = "20m", .rx = "MO", .tx = "001"}));
    h.save(h.record({.call = "UA3AA", .band = "20m", .time = "10:01", .rx = "MO", .tx = "002"}));
    h.save(h.record({.call = "UA3AA", .band = "20m", .time = "10:02", .mode = "RTTY", .rx = "MO", .tx = "003"}));
    h.save(h.record({.call = "UA3AA", .band = "40m", .time = "10:03", .mode = "SSB", .rx = "MO", .tx = "004"}));
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table is read only after this wait, as the update may still be at work when it returns.
    m->waitForStatistics();
    const auto table = m->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 9);
    // The first two numbers are the country and the oblast credited on 20 m. The last is 3, so the
    // dupe and the RTTY QSO are both in it.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(1), qint64(1), qint64(1), qint64(0), qint64(3)}));
    // This row counts different countries and oblasts over the whole log, so UA and MO are 1 each,
    // and the QSO columns stay empty strings. The Sum row after it adds up the bands instead and
    // shows 2 and 2.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(1), qint64(1), "", "", ""}));
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(2), qint64(1), qint64(1), qint64(4)}));
    // The two counts are per-band credits like those in the Sum row, not the number of different
    // countries and oblasts.
    EXPECT_EQ(m->sbMulti_1(h.rows()), 2);
    EXPECT_EQ(m->sbMulti_2(h.rows()), 2);
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("30 QSO points x 4 multipliers"), QStringLiteral("= 120 total points")}));

    // The seven-character number is longer than its column: the line holds 001234, cut at six
    // characters so that the columns behind it do not shift.
    C_QsoClass q = h.record({.call = "UA3AA", .band = "160m", .rx = "MO", .tx = "0012345"});
    // With no frequency known the line falls back on a value for the band, 1800 for 160 m.
    q.qrg = 0;
    //        0         1         2         3         4         5         6         7         8
    //        012345678901234567890123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(m->makeCabrilloFromQsos({q}, QStringLiteral("DL1ABC")).toStdString(),
              "QSO:  1800 CW 2024-03-05 1000 DL1ABC        599 001234 UA3AA         599 MO     0\r\n");
}
