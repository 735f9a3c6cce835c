// Croatian CW Contest: the point matrix of band group by Croatia, own
// continent or elsewhere, CW only; WAE countries else entities once per
// band with the WAE switches of each site; the call and band dupe test on
// every road; the Points cell from the stored log; Cabrillo 2.0. Values are
// worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_Croatian_CW.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// A WAE list that answers by its switches: IG9 calls only with the IG9
// switch, one whole call only with the full-call switch.
class CroatianWaeResolver : public FakeCountryResolver {
public:
    using FakeCountryResolver::FakeCountryResolver;
    // Gives two calls an answer that depends on the switches, so a test can tell from the country
    // returned which switches a call site used. Calls outside these two branches get the base
    // resolver's answer.
    QString getWaeCountry(const QString &call, bool withIg9, bool isFullCall) const override
    {
        // With the switch off the answer is empty and does not fall through to the base class. The
        // module then uses the entity, which is why typing IG9XY announces I.
        if (call.startsWith(QLatin1String("IG9")))
            return withIg9 ? QStringLiteral("IG9") : QString();
        // The comparison is with the whole call, so GB2SWA with a suffix would go on to the base
        // class.
        if (call == QLatin1String("GB2SWA"))
            return isFullCall ? QStringLiteral("GM/S") : QString();
        return FakeCountryResolver::getWaeCountry(call, withIg9, isFullCall);
    }
};

// The fixture adds Croatia to the harness's countries, without which the 9A calls of the cases
// would have no row here to give them their entity.
class CroatianModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    ExtraCountryRows m_countries{{{.prefix = "9A", .dxcc = "9A", .adif = 497, .cnt = "Eu", .cq = 15, .itu = 28}}};
};

// Builds the module on the switch-sensitive resolver in place of the one the harness supplies, and
// leaves the rest of the context as it came.
ModuleFactory croatianFactory()
{
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        // The country rows are read when the factory is run, not when it is made. The fixture's 9A
        // row must be in place by then, which holds because the fixture is constructed before the
        // test body.
        c.countries = std::make_shared<CroatianWaeResolver>(ExtraCountryRows::rowsInForce());
        return std::make_shared<Contest_Croatian_CW>(c);
    };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// This setting makes Europe the own continent: F1AA on 20 m is worth 1 point under it and K1ABC 3.
const SettingList kCroatianFromEurope{{QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// A step that leaves out band, mode or time stands for a 20 m CW QSO at 10:00, so most steps name
// just what differs. Row numbers refer to the log after the last step: once row 0 is deleted, the
// QSO saved second is row 0.
std::vector<ModuleCase> croatianCases()
{
    // The null string serves twice: in a row it means no candidate or no credit, and in a banner
    // it means that typing shows no text.
    const QString none;
    // The matrix case adds up as 10 + 6 + 2 + 1 + 6 + 3 + 0 = 28, and its six multipliers are 9A,
    // F and K on two bands each; the 30 m QSO brings neither. Where the holder is deleted, F1AA
    // had F on 20 m and F3CC had nothing. After the delete F3CC takes over 20 m while F2BB keeps
    // 40 m, so the count stays at 2.
    return {
        {.name = "the point matrix: Croatia 10/6, own continent 2/1, elsewhere 6/3, another band 0",
         .settings = kCroatianFromEurope,
         .steps = {{.q = {.call = "9A1AA", .band = "80m"}}, {.q = {.call = "9A1AA", .time = "10:01"}},
                   {.q = {.call = "F1AA", .band = "40m", .time = "10:02"}},
                   {.q = {.call = "F1AA", .band = "15m", .time = "10:03"}},
                   {.q = {.call = "K1ABC", .band = "160m", .time = "10:04"}},
                   {.q = {.call = "K1ABC", .band = "10m", .time = "10:05"}},
                   {.q = {.call = "JA1AA", .band = "30m", .time = "10:06"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10}, {.row = 1, .p1 = 6}, {.row = 2, .p1 = 2}, {.row = 3, .p1 = 1},
                             {.row = 4, .p1 = 6}, {.row = 5, .p1 = 3}, {.row = 6, .p1 = 0, .m1 = none, .pm1 = none}},
                    .qsoPoints = 28,
                    .multipliers = 6}},
        {.name = "an SSB QSO is stored with 0 points and no candidate",
         .settings = kCroatianFromEurope,
         .steps = {{.q = {.call = "F1AA", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        // The rules' repairs looked at CW QSOs only and never mended it;
        // every road now uses the save-time key.
        {.name = "a CW QSO after an SSB QSO of the call on the band stays a dupe after an edit and a recount",
         .settings = kCroatianFromEurope,
         .steps = {{.q = {.call = "K1ABC", .mode = "SSB"}}, {.q = {.call = "K1ABC", .time = "10:01", .rx = "001"}},
                   {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.numAllRx = QStringLiteral("002"); }},
                   {.road = Road::Recount}},
         // A dupe still holds the country it brings (the save-time credit has no dupe test).
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("K")}},
                    .qsoPoints = 0,
                    .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "deleting the SSB QSO makes the CW QSO after it score and hold its country",
         .settings = kCroatianFromEurope,
         .steps = {{.q = {.call = "K1ABC", .mode = "SSB"}}, {.q = {.call = "K1ABC", .time = "10:01"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .dupe = false, .m1 = QStringLiteral("K")}}, .multipliers = 1},
         .decision = "live-key-recount"},
        {.name = "a WAE-only call counts for its WAE country, not for its entity",
         .settings = kCroatianFromEurope,
         .steps = {{.q = {.call = "IT9ABC"}}, {.q = {.call = "I1ABC", .time = "10:01"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("IT9")}, {.row = 1, .m1 = QStringLiteral("I")}},
                    .multipliers = 2}},
        {.name = "while typing the IG9 switch is off; at save it is on",
         .settings = kCroatianFromEurope,
         .steps = {{.road = Road::Type, .q = {.call = "IG9XY"}}, {.q = {.call = "IG9XY"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("IG9"), .pm1 = QStringLiteral("IG9")}},
                    .banners = {{.step = 0, .text = QStringLiteral("*** New country I ***")}}}},
        {.name = "a maritime-mobile call gets no banner while typing but its country at save",
         .settings = kCroatianFromEurope,
         .steps = {{.road = Road::Type, .q = {.call = "F1AA/MM"}}, {.q = {.call = "F1AA/MM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("F"), .pm1 = QStringLiteral("F")}},
                    .banners = {{.step = 0, .text = none}}}},
        {.name = "one country on 40 m and on 20 m is two multipliers; a second QSO on 20 m none",
         .settings = kCroatianFromEurope,
         .steps = {{.q = {.call = "F1AA", .band = "40m"}}, {.q = {.call = "F1AA", .time = "10:01"}},
                   {.q = {.call = "F2BB", .time = "10:02"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("F")}, {.row = 1, .m1 = QStringLiteral("F")},
                             {.row = 2, .m1 = none}},
                    .multipliers = 2}},
        {.name = "an unresolved call has no candidate and scores as another continent",
         .settings = kCroatianFromEurope,
         .steps = {{.q = {.call = "ZZ9ZZ"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = none, .pm1 = none}}, .multipliers = 0}},
        {.name = "deleting the holder gives the country to the next QSO on the band",
         .settings = kCroatianFromEurope,
         .steps = {{.q = {.call = "F1AA"}}, {.q = {.call = "F2BB", .band = "40m", .time = "10:01"}},
                   {.q = {.call = "F3CC", .time = "10:02"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("F")}, {.row = 1, .m1 = QStringLiteral("F")}},
                    .multipliers = 2}},
        {.name = "the typing banner names a new country of the band, then nothing once it is held",
         .settings = kCroatianFromEurope,
         .steps = {{.road = Road::Type, .q = {.call = "9A2BB"}}, {.q = {.call = "9A2BB"}},
                   {.road = Road::Type, .q = {.call = "9A3CC"}},
                   {.road = Road::Type, .q = {.call = "9A3CC", .band = "15m", .mode = "SSB"}},
                   {.road = Road::Type, .q = {.call = "9A3CC", .band = "30m"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** New country 9A ***")},
                                {.step = 2, .text = none},
                                {.step = 3, .text = QStringLiteral("*** New country 9A ***")},
                                {.step = 4, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red}}}},
    };
}

} // namespace

TEST_F(CroatianModule, CasesHoldOnEveryRoad)
{
    // The harness carries the whole table through its roads; the checks that follow concern the
    // declared divergences and not the scores.
    runOnEveryRoad(croatianFactory(), croatianCases());
    QStringList declared;
    for (const KnownDivergence &d : Contest_Croatian_CW::rules({}).divergences)
        declared << d.label;
    // The two lists must agree in length and order, so a decision label in the table and its
    // declaration in the module have to change together.
    EXPECT_EQ(declared, caseLabels(croatianCases()));
}

// The same QSO object goes through the sites in turn, and each may rewrite its candidate. The
// order of the calls is therefore part of the test: typing leaves G, the call check replaces it
// with GM/S, and the step used at save keeps that.
TEST_F(CroatianModule, EachSiteAsksTheWaeListWithItsOwnSwitches)
{
    ModuleHarness h(croatianFactory(), kCroatianFromEurope);
    Contests &m = h.module();
    // A whole call of the list: not while typing, yes at the call check and at save.
    C_QsoClass q = h.record({.call = "GB2SWA"});
    // A stale candidate is planted so that the check proves typing overwrites it and does not
    // merely fill an empty field.
    q.pm1 = QStringLiteral("left over");
    // Typing asks without the full-call switch, so GB2SWA is taken for its entity G and not for
    // GM/S.
    EXPECT_EQ(m.checkForDxccWhileTyping(q), Banner({QStringLiteral("*** New country G ***"), Colour::Green}));
    EXPECT_EQ(q.pm1, QStringLiteral("G"));
    // The call check has not run yet, so the banner after the exchange still speaks of G.
    EXPECT_EQ(m.checkAfterNumRx(q), Banner({QStringLiteral("*** New country G ***"), Colour::Green}));
    EXPECT_EQ(m.checkForCallsign(q), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    // Now the full-call switch is on and the candidate changes, although the call itself has not.
    EXPECT_EQ(q.pm1, QStringLiteral("GM/S"));
    m.makePossMultiInfos(q);
    EXPECT_EQ(q.pm1, QStringLiteral("GM/S"));
    // Nothing found while typing: what the call typed before left is gone.
    C_QsoClass unknown = h.record({.call = "ZZ9ZZ"});
    // F stands for the country of a call typed earlier in the same entry. If it stayed, an
    // unresolved call could be credited with it.
    unknown.pm1 = QStringLiteral("F");
    EXPECT_EQ(m.checkForDxccWhileTyping(unknown), Banner{});
    // QString compares null and empty as equal, so either would pass here.
    EXPECT_EQ(unknown.pm1, QString());
    // The call check's dupe test ignores the mode.
    h.save(h.record({.call = "F1AA", .mode = "SSB"}));
    // This CW QSO has the call and band of the stored SSB one and differs in mode, which is enough
    // for a dupe.
    C_QsoClass cw = h.record({.call = "F1AA"});
    EXPECT_EQ(m.checkForCallsign(cw), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
    // IT9ABC alone would resolve to IT9, so the empty candidate below comes from the /MM suffix.
    // At save such a call does get its country, as the F1AA/MM case shows.
    C_QsoClass maritime = h.record({.call = "IT9ABC/MM"});
    m.checkForCallsign(maritime);
    EXPECT_EQ(maritime.pm1, QString());
    C_QsoClass noCall = h.record({.call = ""});
    // std::nullopt means that the check gave no answer, which differs from Banner{}, an answer
    // with nothing to show.
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);
}

TEST_F(CroatianModule, PointsCellComesFromTheStoredLog)
{
    // The list and the mutex are declared before the harness and so are destroyed after it,
    // because the callback holds references to both for as long as the harness can call it.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(croatianFactory(), kCroatianFromEurope, {}, [&](const QString &, const QVariant &object) {
        // The callback may run on a statistics thread, so the append is guarded. The reads further
        // down need no lock once the wait has returned.
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_Croatian_CW *>(&h.module());
    ASSERT_NE(m, nullptr);
    h.save(h.record({.call = "F1AA"}));                                  // 1
    h.save(h.record({.call = "K1ABC", .time = "10:01"}));                 // 3
    h.save(h.record({.call = "9A1AA", .time = "10:02"}));                 // 6
    h.save(h.record({.call = "F2BB", .time = "10:03", .mode = "SSB"}));   // 0
    h.save(h.record({.call = "F1AA", .time = "10:04"}));                  // dupe
    h.save(h.record({.call = "9A1AA", .band = "80m", .time = "10:05"}));  // 10
    // The window narrowed the list to the first two QSOs.
    const C_QsoList some = h.rows().mid(0, 2);
    // Just F1AA and K1ABC are handed over, while the log holds six QSOs. A points column summed
    // from this list would show 4 on 20 m and nothing on 80 m.
    m->updateQsoStatsForAllQsos(some, 6);
    m->updateMulti1Stats(h.rows());
    // Both updates are requested first and awaited together, before the table and the posted rows
    // are looked at.
    m->waitForStatistics();
    const StatTableSnapshot table = m->arrayStatistic();
    ASSERT_EQ(table->size(), 9);
    // No 80 m QSO is in the list passed in, so the counts are 0, yet the 10 points of the stored
    // 9A1AA appear.
    EXPECT_EQ(table->at(1), QVariantList({QStringLiteral("80m:"), qint64(0), qint64(10), qint64(0), qint64(0), qint64(0)}));
    // The points are 1 + 3 + 6 = 10 from the stored log, with 0 for the SSB QSO and the dupe,
    // while the counts of 2 cover the narrowed list.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(2), qint64(10), qint64(2), qint64(0), qint64(2)}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(3), "", "", "", ""}));
    EXPECT_EQ(table->at(8), QVariantList({QStringLiteral("Sum:"), qint64(2), qint64(20), qint64(2), qint64(0), qint64(2)}));
    const QList<TableColumn> cols = m->getTableColumnsForStats(0);
    ASSERT_EQ(cols.size(), 6);
    // Index 2 is the same column that holds 10, 10 and 20 in the rows above.
    EXPECT_EQ(cols[2].title, QStringLiteral("Points"));
    EXPECT_EQ(m->getTableColumnsForMulti1(700)[0].title, QStringLiteral("DXCC"));
    // One post is expected from each of the two updates, and the second carries the multiplier
    // rows. The size is asserted so that the index below is valid.
    ASSERT_EQ(posted.size(), 2);
    const auto rows = posted[1].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const tvk::reference::BandData &row : *rows)
        entries << row.entry;
    // The country table was given the full log, so 9A appears here although the narrowed list
    // lacks it.
    EXPECT_EQ(entries, QStringList({"9A:", "F:", "K:"}));
    EXPECT_EQ(rows->at(0).value(QStringLiteral("m80")), 1);
    // 20 points, four credits (F, K, 9A on 20 m; 9A on 80 m).
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("20 QSO points x 4 multipliers"), QStringLiteral("= 80 total points")}));
    // This counts credits per band and not countries: three countries give 4 because 9A is held on
    // two bands.
    EXPECT_EQ(m->sbMulti_1(h.rows()), 4);
    EXPECT_EQ(m->sbMulti_2(h.rows()), 0);
}

TEST_F(CroatianModule, NamesHeaderListsAndCabrillo)
{
    ModuleHarness h(croatianFactory(), kCroatianFromEurope);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("Croatian CW Contest"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_Croatian_CW_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("Croatian CW Contest"));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("9A-CW"));
    EXPECT_EQ(m.sbMultiName_1(), QStringLiteral("country"));
    // The expected value is an empty string and not std::nullopt, so the module does answer, with
    // nothing to suggest.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({})), QString(QLatin1String("")));
    // The log is empty, so the serial starts at 001 with three digits.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("CROATIAN-CW")});
    const QStringList categories = m.cab_Category();
    ASSERT_EQ(categories.size(), 7);
    // The dash is written as its UTF-8 bytes, and a plain hyphen in the category name would not
    // match.
    EXPECT_EQ(categories[0], QString::fromUtf8("Single operator, all bands \xE2\x80\x93 High power"));
    EXPECT_EQ(categories[5], QStringLiteral("Multi operator, all bands, one TX"));
    EXPECT_EQ(categories[6], QStringLiteral("Checklog"));
    EXPECT_EQ(m.cab_Category_Band(), QStringList({"ALL", "160M", "80M", "40M", "20M", "15M", "10M"}));
    // These lists hold one placeholder entry each and are not empty.
    for (const QStringList &list : {m.cab_Category_Operator(), m.cab_Category_Mode(), m.cab_Category_Power(),
                                    m.cab_Category_Transmitter(), m.cab_Station(), m.cab_Certificate()})
        EXPECT_EQ(list, QStringList{QStringLiteral("Not applicable")});
    // The location list, unlike those above, is absent altogether, and the hint below carries the
    // text in its place.
    EXPECT_EQ(m.cab_Category_Location(), std::nullopt);
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));

    C_QsoClass a = h.record({.call = "9A1AA", .band = "40m", .rx = "599 001", .tx = "012"});
    // The half kilohertz is not rounded up: the expected line has 7012.
    a.qrg = 7012.5;
    //            0         1         2         3         4         5         6         7         8
    //            01234567890123456789012345678901234567890123456789012345678901234567890123456789012
    const QString expected = QStringLiteral(
        "QSO:  7012 CW 2024-03-05 1000 DL1ABC        599 012    9A1AA         599 599 001 0\r\n");
    // The received text 599 001 is written as it stands behind the report, hence 599 twice, and a
    // closing 0 ends the line. The strings are converted to std::string so that a mismatch prints
    // as readable text.
    EXPECT_EQ(m.makeCabrilloFromQsos({a}, QStringLiteral("DL1ABC")).toStdString(), expected.toStdString());
}
