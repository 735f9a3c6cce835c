// European HF Championship: 1 point for a European partner, the received
// texts of European partners once per band (a single character padded with
// a zero), the number-compared banner after the exchange, the suggestion,
// the table order and the Cabrillo line that ends at the exchange. Values
// are worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <mutex>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx24/Contest_EUHFCS.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// No extra country rows are needed here, as the calls used resolve, or deliberately fail to, with
// the harness's own countries.
class EuHfModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory euhfFactory()
{
    // The context is passed on as it comes, since the contest is tested without a file or a
    // special resolver.
    return [](const ModuleContext &ctx) { return std::make_shared<Contest_EUHFCS>(ctx); };
}

using SettingList = std::vector<std::pair<QString, QString>>;
// The text to send is fixed at 07 by this setting, and the continent setting is the one the other
// contests use for a European station.
const SettingList kEuhfFromGermany{{QStringLiteral("ExchangeToSend"), QStringLiteral("07")},
                                   {QStringLiteral("MyContinentX"), QStringLiteral("1")}};

// The steps rely on the harness's defaults of 20 m, CW and 10:00. Saving can change a row's
// received text, so the expected credits give the stored form: a 7 that was typed appears as 07.
std::vector<ModuleCase> euhfCases()
{
    // As a row value this means no credit or no candidate; as a banner text it means that nothing
    // is shown.
    const QString none;
    // In the band case 07 is credited on 20 m to F1AA and on 15 m to F2BB, whose 7 is padded
    // first, which makes 2; without the padding the text would be a different one. In the delete
    // case F1AA held 12 on 20 m, so F3CC, which had no credit, takes it over and becomes row 1,
    // while F2BB keeps its own on 40 m.
    return {
        {.name = "a received \"7\" is stored and credited as \"07\"; a European partner scores 1",
         .settings = kEuhfFromGermany,
         .steps = {{.q = {.call = "F1AA", .rx = "7"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("07"), .pm1 = QStringLiteral("07")}},
                    .qsoPoints = 1,
                    .multipliers = 1}},
        {.name = "a partner outside Europe: 0 points and no candidate",
         .settings = kEuhfFromGermany,
         .steps = {{.q = {.call = "K1ABC", .rx = "05"}}, {.q = {.call = "ZZ9ZZ", .time = "10:01", .rx = "06"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}, {.row = 1, .p1 = 0, .pm1 = none}},
                    .multipliers = 0}},
        {.name = "one text counts once per band: again on 15 m, not again on 20 m",
         .settings = kEuhfFromGermany,
         .steps = {{.q = {.call = "F1AA", .rx = "07"}}, {.q = {.call = "F2BB", .time = "10:01", .rx = "07"}},
                   {.q = {.call = "F2BB", .band = "15m", .time = "10:02", .rx = "7"}}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("07")}, {.row = 1, .m1 = none},
                             {.row = 2, .m1 = QStringLiteral("07")}},
                    .multipliers = 2}},
        {.name = "every mode scores, as the rules say (kept); the same mode again is a dupe",
         .settings = kEuhfFromGermany,
         .steps = {{.q = {.call = "F1AA", .mode = "RTTY", .rx = "DL"}},
                   {.q = {.call = "F1AA", .time = "10:01", .mode = "SSB", .rx = "DL"}},
                   {.q = {.call = "F1AA", .time = "10:02", .mode = "RTTY", .rx = "DL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("DL")}, {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = true}},
                    .qsoPoints = 2}},
        {.name = "30 m: 0 points and no candidate",
         .settings = kEuhfFromGermany,
         .steps = {{.q = {.call = "F1AA", .band = "30m", .rx = "07"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .m1 = none, .pm1 = none}}}},
        {.name = "deleting the holder moves the credit to the next QSO with the text on that band",
         .settings = kEuhfFromGermany,
         .steps = {{.q = {.call = "F1AA", .rx = "12"}}, {.q = {.call = "F2BB", .band = "40m", .time = "10:01", .rx = "12"}},
                   {.q = {.call = "F3CC", .time = "10:02", .rx = "12"}}, {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("12")}, {.row = 1, .m1 = QStringLiteral("12")}},
                    .multipliers = 2}},
        {.name = "an overlong and an empty received exchange are kept as they are",
         .settings = kEuhfFromGermany,
         .steps = {{.q = {.call = "F1AA", .rx = "ABCDEFGHIJKL"}}, {.q = {.call = "F2BB", .time = "10:01", .rx = ""}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("ABCDEFGHIJKL")}, {.row = 1, .p1 = 1, .m1 = none}}}},
        {.name = "typing off the contest bands refuses the band; outside Europe refuses the partner",
         .settings = kEuhfFromGermany,
         .steps = {{.road = Road::Type, .q = {.call = "F1AA", .band = "60m"}},
                   {.road = Road::Type, .q = {.call = "JA1AA"}},
                   {.road = Road::Type, .q = {.call = "ZZ9ZZ"}},
                   {.road = Road::Type, .q = {.call = "F1AA"}}},
         .expect = {.banners = {{.step = 0, .text = QStringLiteral("*** Band is not allowed ***"), .colour = Colour::Red},
                                {.step = 1, .text = QStringLiteral("*** QSOs to Europe only ***"), .colour = Colour::Red},
                                {.step = 2, .text = none},
                                {.step = 3, .text = none}}}},
    };
}

} // namespace

TEST_F(EuHfModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(euhfFactory(), euhfCases());
    // The contest declares no divergence, and accordingly none of its cases carries a decision
    // label.
    EXPECT_TRUE(Contest_EUHFCS::rules({}).divergences.empty());
}

TEST_F(EuHfModule, ReceivedSingleCharacterIsPaddedAndWrittenBack)
{
    ModuleHarness h(euhfFactory(), kEuhfFromGermany);
    // A digit and a letter are both tried because the padding goes by length and not by numeric
    // value: A becomes 0A just as 7 becomes 07.
    for (const char *rx : {"7", "A"}) {
        C_QsoClass q = h.record({.call = "F1AA", .rx = rx});
        // The step that works out the candidate also rewrites the received text in the QSO it is
        // given, so a fresh QSO is made on each pass.
        h.module().makePossMultiInfos(q);
        EXPECT_EQ(q.numAllRx, QStringLiteral("0") + QLatin1String(rx));
        // The whole received text, its first part and the candidate must agree. If the padding
        // reached just one of them, the log and the credit would show different texts.
        EXPECT_EQ(q.num1Rx, q.numAllRx);
        EXPECT_EQ(q.pm1, q.numAllRx);
    }
}

TEST_F(EuHfModule, BannersWhileTypingAndAfterTheExchange)
{
    ModuleHarness h(euhfFactory(), kEuhfFromGermany);
    Contests &m = h.module();
    // Off the bands the candidates are emptied at once.
    C_QsoClass offBand = h.record({.call = "F1AA", .band = "30m"});
    // Both candidates are filled beforehand, so that the empty values below prove they were
    // cleared.
    offBand.pm1 = offBand.pm2 = QStringLiteral("07");
    // The returned banner is not looked at here, as the effect on the candidates is the point.
    m.checkForDxccWhileTyping(offBand);
    EXPECT_EQ(offBand.pm1, QString());
    EXPECT_EQ(offBand.pm2, QString());
    EXPECT_EQ(m.checkForCallsign(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    C_QsoClass american = h.record({.call = "K1ABC"});
    EXPECT_EQ(m.checkForCallsign(american), Banner({QStringLiteral("*** QSOs to Europe only ***"), Colour::Red}));
    C_QsoClass unknown = h.record({.call = "ZZ9ZZ"});
    // A call that resolves to no country is not refused as non-European, since its continent is
    // unknown, yet it scores 0 and brings no candidate once it is saved.
    EXPECT_EQ(m.checkForCallsign(unknown), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass noCall = h.record({.call = ""});
    // Without a call there is no answer at all, not even an empty banner.
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);

    const Banner fresh{QStringLiteral("*** New Multi ***"), Colour::Green};
    // These two QSOs leave 07 and AB credited on 20 m and nothing on 15 m, which is the state the
    // table of typed texts relies on.
    h.save(h.record({.call = "F1AA", .rx = "7"}));
    h.save(h.record({.call = "F2BB", .time = "10:01", .rx = "AB"}));
    EXPECT_EQ(m.checkForCallsign(offBand), Banner({QStringLiteral("*** Band is not allowed ***"), Colour::Red}));
    struct Case {
        const char *band;
        const char *typed;
        // Banner{} expects an answer without text. An empty optional would mean that no answer
        // came, and no row of the table expects that.
        std::optional<Banner> banner;
    };
    // "7" finds the credited "07" by its number; a text that is no number
    // never matches, even one credited already (kept).
    const Case cases[] = {{"20m", "7", Banner{}},   {"20m", "007", Banner{}}, {"15m", "7", fresh},
                          {"20m", "08", fresh},     {"20m", "AB", fresh},     {"20m", "", Banner{}}};
    // On 20 m both 7 and 007 have the value 7 and match the credited 07, so they bring nothing
    // new. 08 differs in value, and 7 on 15 m is new because credits are kept per band. An empty
    // exchange gives an empty banner.
    for (const Case &c : cases) {
        C_QsoClass q = h.record({.call = "F3CC", .band = c.band, .rx = c.typed});
        // The band and the typed text are printed on failure, since the loop would otherwise not
        // show which entry was wrong.
        EXPECT_EQ(m.checkAfterNumRx(q), c.banner) << c.band << " " << c.typed;
    }
    // F1AA is stored on 20 m in CW, the defaults that this QSO takes too, so it is a dupe.
    C_QsoClass again = h.record({.call = "F1AA"});
    EXPECT_EQ(m.checkForCallsign(again), Banner({QStringLiteral("*** DUPE station ***"), Colour::Red}));
}

TEST_F(EuHfModule, FixedExchangeAndSuggestionFromTheFirstStoredQso)
{
    ModuleHarness h(euhfFactory(), kEuhfFromGermany);
    Contests &m = h.module();
    // The setting supplies the text before anything has been logged.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("07"));
    h.save(h.record({.call = "F1AA", .band = "40m", .rx = "14", .tx = "07"}));
    h.save(h.record({.call = "F1AA", .band = "20m", .time = "10:01", .rx = "15", .tx = "07"}));
    // Two QSOs later the text is unchanged, which shows that it is not a serial number counting
    // up.
    EXPECT_EQ(m.nextNumberToSendFor(h.record({.call = "F2BB"})), QStringLiteral("07"));
    // The lookup goes by call and ignores band and mode: a 10 m SSB QSO finds those on 40 m and 20
    // m in CW. Of 14 and 15 it takes the one stored first.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "F1AA", .band = "10m", .mode = "SSB"})), QStringLiteral("14"));
    // A call that is not in the log gives std::nullopt, so that no suggestion can be told from an
    // empty one.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "F9ZZ"})), std::nullopt);

    // A second harness without settings shows that an unset exchange yields an empty text.
    ModuleHarness noExchange(euhfFactory(), {});
    EXPECT_EQ(noExchange.module().nextNumberToSendFor(noExchange.record({})), QString());
}

TEST_F(EuHfModule, TableOrdersByNumberThenTextAndTheStatisticsCountModes)
{
    // These objects must outlive the harness, whose callback refers to them, so they are declared
    // ahead of it.
    QList<QVariant> posted;
    std::mutex lock;
    ModuleHarness h(euhfFactory(), kEuhfFromGermany, {}, [&](const QString &, const QVariant &object) {
        std::lock_guard g(lock);
        posted << object;
    });
    auto *m = dynamic_cast<Contest_EUHFCS *>(&h.module());
    ASSERT_NE(m, nullptr);
    // The log is laid out to separate the counts: six QSOs, of which one is a dupe and one is from
    // outside Europe, with received texts saved out of order.
    h.save(h.record({.call = "F1AA", .rx = "10"}));
    h.save(h.record({.call = "F2BB", .time = "10:01", .mode = "SSB", .rx = "2"}));
    h.save(h.record({.call = "F3CC", .time = "10:02", .rx = "AB"}));
    h.save(h.record({.call = "F4DD", .time = "10:03", .mode = "RTTY", .rx = "01"}));
    h.save(h.record({.call = "F1AA", .time = "10:04", .rx = "10"}));
    h.save(h.record({.call = "K1ABC", .time = "10:05", .rx = "5"}));
    const C_QsoList all = h.rows();
    m->updateQsoStatsForAllQsos(all, 6);
    m->updateMulti1Stats(all);
    // The posted rows and the table are complete only after this call, so it stands between the
    // updates and the checks.
    m->waitForStatistics();
    // The multiplier rows are the second post, and the size check protects the index that follows.
    ASSERT_EQ(posted.size(), 2);
    const auto rows = posted[1].value<MultiRowsSnapshot>();
    ASSERT_TRUE(rows);
    QStringList entries;
    for (const tvk::reference::BandData &row : *rows)
        entries << row.entry;
    // AB has no number and comes before the numbered texts, where a plain text order would put it
    // last. The 5 from K1ABC is missing because that partner brings no credit, and the repeated 10
    // appears once.
    EXPECT_EQ(entries, QStringList({"AB:", "01:", "02:", "10:"}));
    // 20 m: four texts credited; CW F1AA, F3CC and K1ABC; SSB F2BB; a dupe; the RTTY QSO only as a credit.
    const StatTableSnapshot table = m->arrayStatistic();
    // The last figure is 3 CW + 1 SSB + 1 dupe = 5, one less than the six stored QSOs, because the
    // RTTY QSO belongs to neither mode column.
    EXPECT_EQ(table->at(3), QVariantList({QStringLiteral("20m:"), qint64(4), qint64(3), qint64(1), qint64(1), qint64(5)}));
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("Total:"), qint64(4), "", "", "", ""}));
    EXPECT_EQ(m->getTableColumnsForStats(0)[1].title, QStringLiteral("Multi"));
    EXPECT_EQ(m->getTableColumnsForMulti1(700)[0].title, QStringLiteral("Multi"));
    // Four European QSOs of 1 point, four texts.
    EXPECT_EQ(m->getScroreLines(),
              QStringList({QStringLiteral("4 QSO points x 4 multipliers"), QStringLiteral("= 16 total points")}));
}

TEST_F(EuHfModule, NamesAndTheCabrilloLineEndingAtTheExchange)
{
    ModuleHarness h(euhfFactory(), kEuhfFromGermany);
    Contests &m = h.module();
    EXPECT_EQ(m.contestName(), QStringLiteral("EU_HF_CS"));
    EXPECT_EQ(m.logTableAutoSaveName(), QStringLiteral("LogTable_IARU_HF_CS_Autosave"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("EU-HF"));
    EXPECT_EQ(m.help_AllMultis_1(), QString(QLatin1String("")));
    // The operation is reported as not implemented and the name asked for below is absent; the two
    // must agree.
    EXPECT_FALSE(m.implements(Op::SbName));
    EXPECT_EQ(m.sbContestNameForMode(QStringLiteral("CW")), std::nullopt);
    EXPECT_EQ(m.cab_Contest(), QStringList{QStringLiteral("EUHFC")});
    EXPECT_EQ(m.cab_Category_Operator(), QStringList({"SINGLE-OP", "CHECKLOG"}));
    EXPECT_EQ(m.cab_Category_Band(), QStringList{QStringLiteral("ALL")});
    EXPECT_EQ(m.cab_Category_Power(), QStringList({"HIGH", "LOW"}));
    EXPECT_EQ(m.cab_Category_Transmitter(), QStringList{QStringLiteral("Not applicable")});
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));

    C_QsoClass a = h.record({.call = "F1AA", .band = "80m", .rx = "07", .tx = "12"});
    // 3512.6 is written as 3513, so the frequency is rounded and not cut off.
    a.qrg = 3512.6;
    C_QsoClass b = h.record({.call = "F2BB", .band = "10m", .time = "10:01", .mode = "SSB", .rx = "5", .tx = "12"});
    // A frequency of 0 means none was recorded, and the line then takes 28000 from the 10 m band.
    b.qrg = 0;
    //            0         1         2         3         4         5         6         7
    //            01234567890123456789012345678901234567890123456789012345678901234567890123456
    const QString expected = QStringLiteral(
        "QSO:  3513 CW 2024-03-05 1000 DL1ABC        599 12     F1AA          599 07\r\n"
        "QSO: 28000 PH 2024-03-05 1001 DL1ABC        599 12     F2BB          599 5\r\n");
    // The QSOs are passed with the later one first and come out in order of time. The received 5
    // is written without padding because these QSOs were not saved and did not pass the step that
    // pads it. Nothing follows the exchange, not even a closing digit, and SSB is written as PH.
    EXPECT_EQ(m.makeCabrilloFromQsos({b, a}, QStringLiteral("DL1ABC")).toStdString(), expected.toStdString());
}
