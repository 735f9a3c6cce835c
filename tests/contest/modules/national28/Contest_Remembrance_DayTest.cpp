// WIA Remembrance Day Contest: points by band and mode with the local-night
// tripling (Sydney time, across the end of daylight saving), the three-hour
// repeat per call, band and mode group on every road, the refused partners
// and bands, the statistics and the Cabrillo band designators. Values are
// worked out by hand from the contest's rules.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "contest/modules/national28/Contest_Remembrance_Day.h"
#include "contest/modules/national28/National28Fixture.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// Drives the Remembrance Day module through two kinds of check. A table of cases, each a list of
// log steps with the rows and totals expected afterwards, goes to runOnEveryRoad; the two later
// tests call the module directly for banners, exchange fields, names, statistics and Cabrillo
// text. Both start from wiaFactory, which pins the country data and the time zone, and from
// kWiaOwn, which supplies the sent exchange. Step times are UTC, on 5 March 2024 unless a date is
// given, so Sydney runs eleven hours ahead there. Rows are addressed by position in the log, not
// by time.
class RemembranceDayModule : public National28Test {};

// The operator's machine in Sydney: 11 hours ahead of UTC in March, 10 after
// daylight saving ends on 7 April 2024.
ModuleFactory wiaFactory()
{
    // The context arrives as a const reference, so the overrides go into a copy. The zone is set
    // by its IANA name and not as a fixed offset, because the April cases need the change from
    // UTC+11 to UTC+10. Without the override the night tripling would follow whatever zone the
    // context carries.
    return [](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
        c.localZone = QTimeZone("Australia/Sydney");
        return std::make_shared<Contest_Remembrance_Day>(c);
    };
}

// nextNumberToSendFor hands this configured text back as it stands; it is not a running serial.
const std::vector<std::pair<QString, QString>> kWiaOwn{{QStringLiteral("ExchangeToSend"), QStringLiteral("73")}};

// The phone chain on 40 m (21:00 to 00:30 in Sydney: no night hours) and a CW QSO beside it.
std::vector<Step> wiaPhoneChain()
{
    // Row order and time order differ: the CW QSO is row 4, but its 10:30 falls between rows 0 and
    // 1. SSB, FM and AM share one repeat chain, CW has its own.
    return {{.q = {.call = "VK3ABC", .band = "40m", .time = "10:00", .mode = "SSB"}},
            {.q = {.call = "VK3ABC", .band = "40m", .time = "12:00", .mode = "FM"}},
            {.q = {.call = "VK3ABC", .band = "40m", .time = "12:30", .mode = "AM"}},
            {.q = {.call = "VK3ABC", .band = "40m", .time = "13:30", .mode = "SSB"}},
            {.q = {.call = "VK3ABC", .band = "40m", .time = "10:30", .mode = "CW"}}};
}

// Takes the list by value, so the caller's steps stay as they were and the added Recount, Delete
// or Edit runs after the five QSOs of the chain.
std::vector<Step> withStep(std::vector<Step> steps, Step extra)
{
    steps.push_back(std::move(extra));
    return steps;
}

// Points come from mode, band and local time: 1 for phone and PSK, 2 for CW and RTTY, doubled on
// 160 m, 23 cm and 3 cm, tripled at night. CW on 160 m at 16:00 UTC is 03:00 in Sydney, so 2 x 2 x
// 3 = 12; FM on 23 cm at 14:00 UTC is 01:00, so 1 x 2 x 3 = 6. With 1 and 2 from 80 m that makes
// 21. The contest has no multipliers, and the factor then stays at 1, since 0 would wipe out a
// product.
std::vector<ModuleCase> wiaCases()
{
    // Shared by the live case and the recount case, so both must end in the same state. A repeat
    // still carries the window forward: 12:00 repeats 10:00, 12:30 repeats 12:00, and 13:30
    // repeats 12:30, although the last phone QSO that scored lies 3.5 hours back. Measuring from
    // that one would give row 3 a point. Row 4 scores 2 as CW, hence 1 + 2 = 3 points.
    const std::vector<RowExpect> chain{{.row = 0, .p1 = 1, .dupe = false},
                                       {.row = 1, .p1 = 0, .dupe = true},
                                       {.row = 2, .p1 = 0, .dupe = true},
                                       {.row = 3, .p1 = 0, .dupe = true},
                                       {.row = 4, .p1 = 2, .dupe = false}};
    // Night runs from 01:00 to 06:00 local, both ends included: in March 19:00 UTC is 06:00 and
    // triples, 13:59 UTC is 00:59 and does not. Sydney's clocks go back at 16:00 UTC on 6 April,
    // so on that date 16:30 UTC is 02:30 and 20:00 UTC is 06:00, both worth 3, while 20:01 is
    // worth 1. A refused partner or band gives 0 points without the dupe flag, even for the same
    // call a minute later. Fields a row leaves out are not compared.
    return {
        // Points.
        {.name = "80 m SSB by day 1, CW 2; 160 m CW at 03:00 local 12; 23 cm FM at 01:00 local 6",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "VK2AA", .band = "80m", .time = "03:00", .mode = "SSB"}},
                   {.q = {.call = "VK2BB", .band = "80m", .time = "03:01", .mode = "CW"}},
                   {.q = {.call = "VK2CC", .band = "160m", .time = "16:00", .mode = "CW"}},
                   {.q = {.call = "VK2DD", .band = "23cm", .time = "14:00", .mode = "FM"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 12}, {.row = 3, .p1 = 6}},
                    .qsoPoints = 21,
                    .multipliers = 1}},
        {.name = "the night edges in Sydney: 06:00 still tripled, 06:01 and 00:59 not; RTTY doubles like CW",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "VK2AA", .band = "2m", .time = "19:00", .mode = "SSB"}},
                   {.q = {.call = "VK2BB", .band = "2m", .time = "19:01", .mode = "SSB"}},
                   {.q = {.call = "VK2CC", .band = "2m", .time = "13:59", .mode = "SSB"}},
                   {.q = {.call = "ZL2AA", .band = "20m", .time = "10:00", .mode = "RTTY"}},
                   {.q = {.call = "P29AA", .band = "3cm", .time = "10:01", .mode = "PSK"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3}, {.row = 1, .p1 = 1}, {.row = 2, .p1 = 1}, {.row = 3, .p1 = 2},
                             {.row = 4, .p1 = 2}}}},
        {.name = "across the end of daylight saving: 20:00 UTC is 07:00 local before it and 06:00 after it",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "VK2AA", .band = "20m", .time = "2024-04-05 20:00", .mode = "SSB"}},
                   {.q = {.call = "VK2BB", .band = "20m", .time = "2024-04-06 20:00", .mode = "SSB"}},
                   {.q = {.call = "VK2CC", .band = "20m", .time = "2024-04-06 16:30", .mode = "SSB"}},
                   {.q = {.call = "VK2DD", .band = "20m", .time = "2024-04-06 20:01", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 3}, {.row = 2, .p1 = 3}, {.row = 3, .p1 = 1}}}},
        {.name = "Japan and 17 m score nothing and are never dupes; an island entity and an unknown call score",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "JA1AA", .band = "40m", .mode = "SSB"}},
                   {.q = {.call = "JA1AA", .band = "40m", .time = "10:01", .mode = "SSB"}},
                   {.q = {.call = "VK2AA", .band = "17m", .time = "10:02", .mode = "SSB"}},
                   {.q = {.call = "VK2AA", .band = "17m", .time = "10:03", .mode = "SSB"}},
                   {.q = {.call = "VK9NA", .band = "60m", .time = "10:04", .mode = "SSB"}},
                   {.q = {.call = "4U1ITU", .band = "40m", .time = "10:05", .mode = "SSB"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = false},
                             {.row = 2, .p1 = 0, .dupe = false}, {.row = 3, .p1 = 0, .dupe = false},
                             {.row = 4, .p1 = 1}, {.row = 5, .p1 = 1}}}},
        // The repeat window on each road.
        {.name = "the phone chain when logged: 12:00, 12:30 and 13:30 repeat; CW at 10:30 counts",
         .settings = kWiaOwn,
         .steps = wiaPhoneChain(),
         .expect = {.rows = chain, .qsoPoints = 3}},
        {.name = "the phone chain after a recount: the walk replays the same test, 13:30 stays a dupe",
         .settings = kWiaOwn,
         .steps = withStep(wiaPhoneChain(), {.road = Road::Recount}),
         .expect = {.rows = chain, .qsoPoints = 3},
         .decision = "live-key-recount"},
        {.name = "deleting the 10:00 QSO: 12:00 counts, 12:30 and 13:30 still repeat",
         .settings = kWiaOwn,
         .steps = withStep(wiaPhoneChain(), {.road = Road::Delete, .row = 0}),
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .dupe = true},
                             {.row = 3, .p1 = 2, .dupe = false}},
                    .qsoPoints = 3}},
        {.name = "an edit of the 12:30 QSO to CW moves it into the CW chain, where 10:30 makes it a repeat",
         .settings = kWiaOwn,
         .steps = withStep(wiaPhoneChain(), {.road = Road::Edit, .row = 2, .change = [](C_QsoClass &q) {
                                                 // Only the mode changes, and the module has to
                                                 // regroup the row. The QSO is now two hours after
                                                 // the CW QSO at 10:30 and becomes its repeat, though
                                                 // it sits earlier in the log. The 13:30 QSO loses
                                                 // its 12:30 neighbour but is still 90 minutes after
                                                 // 12:00, so it stays a repeat. In the delete case
                                                 // above, the CW QSO moves up from row 4 to row 3,
                                                 // because rows are counted after the removal.
                                                 q.mode = QStringLiteral("CW");
                                             }}),
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false},
                             {.row = 1, .p1 = 0, .dupe = true},
                             {.row = 2, .p1 = 0, .dupe = true},
                             {.row = 3, .p1 = 0, .dupe = true},
                             {.row = 4, .p1 = 2, .dupe = false}},
                    .qsoPoints = 3}},
        {.name = "an edit of the 10:30 CW QSO to 20 m leaves the 12:30 CW QSO alone in its chain on 40 m",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "VK3ABC", .band = "40m", .time = "10:30", .mode = "CW"}},
                   {.q = {.call = "VK3ABC", .band = "40m", .time = "12:30", .mode = "CW"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) { q.band = QStringLiteral("20m"); }}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .dupe = false}, {.row = 1, .p1 = 2, .dupe = false}},
                    .qsoPoints = 4}},
        {.name = "exactly 10800 s later counts again; one second less repeats",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "VK3ABC", .band = "20m", .time = "10:00", .mode = "SSB"}},
                   {.q = {.call = "VK3ABC", .band = "20m", .time = "13:00", .mode = "SSB"}},
                   {.q = {.call = "ZL2AA", .band = "20m", .time = "10:00", .mode = "CW"}},
                   {.q = {.call = "ZL2AA", .band = "20m", .time = "12:59:59", .mode = "CW"}}},
         .expect = {.rows = {{.row = 0, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false},
                             {.row = 2, .dupe = false}, {.row = 3, .p1 = 0, .dupe = true}}}},
        {.name = "the boundary after an edit: moving the first QSO to 10:00:01 makes the 13:00 QSO a repeat",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "VK3ABC", .band = "20m", .time = "09:59", .mode = "SSB"}},
                   {.q = {.call = "VK3ABC", .band = "20m", .time = "13:00", .mode = "SSB"}},
                   {.road = Road::Edit, .row = 0, .change = [](C_QsoClass &q) {
                        // addSecs returns a new QDateTime, so the result has to be assigned back.
                        // 09:59:00 plus 61 s is 10:00:01, which leaves 10799 s to 13:00 and makes
                        // that QSO a repeat; before the edit the gap was 10860 s and it counted.
                        // In the next case 09:00 stops being a repeat once 08:00 is gone, and
                        // 12:00 lies exactly 10800 s after it, so both score.
                        q.dateTime = q.dateTime.addSecs(61);
                    }}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}}},
        {.name = "the boundary after a delete and a recount: the QSO exactly three hours after a removed one counts",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "VK3ABC", .band = "20m", .time = "08:00", .mode = "SSB"}},
                   {.q = {.call = "VK3ABC", .band = "20m", .time = "09:00", .mode = "SSB"}},
                   {.q = {.call = "VK3ABC", .band = "20m", .time = "12:00", .mode = "SSB"}},
                   {.road = Road::Delete, .row = 0},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false}}}},
        {.name = "PSK is in neither group: never a repeat on any road",
         .settings = kWiaOwn,
         .steps = {{.q = {.call = "VK3ABC", .band = "20m", .time = "10:00", .mode = "PSK"}},
                   {.q = {.call = "VK3ABC", .band = "20m", .time = "10:01", .mode = "PSK"}},
                   {.road = Road::Recount}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 1, .dupe = false}}},
         .decision = "live-key-recount"},
    };
}

} // namespace

TEST_F(RemembranceDayModule, CasesHoldOnEveryRoad)
{
    runOnEveryRoad(wiaFactory(), wiaCases());
    // The cases go in a second time because their decision field carries labels such as
    // live-key-recount, which belong to the divergences listed in the module's rules. wiaCases()
    // builds a fresh list for each call, so nothing carries over from the run above.
    expectDeclared(Contest_Remembrance_Day::rules({}).divergences, wiaCases());
}

// Works on one module in a fixed order: the first checks meet an empty log, then one saved QSO
// becomes the reference for the repeat probes and the suggestion. With the save moved to the top,
// the 12:00 check on VK3ABC would answer DUPE. A record that is only passed to a check does not
// enter the log.
TEST_F(RemembranceDayModule, BannersExchangeAndSuggestion)
{
    ModuleHarness h(wiaFactory(), kWiaOwn);
    Contests &m = h.module();
    const Banner partner{QStringLiteral("*** QSOs to P2/VK/ZL only ***"), Colour::Red};
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    C_QsoClass vk = h.record({.call = "VK3ABC", .band = "40m", .time = "12:00", .mode = "SSB"});
    // An allowed partner on an allowed band gives an empty banner while typing; whether the
    // station is needed is told by checkForCallsign.
    EXPECT_EQ(m.checkForDxccWhileTyping(vk), Banner{});
    EXPECT_EQ(m.checkForCallsign(vk), Banner({QStringLiteral("*** Needed station ***"), Colour::Green}));
    C_QsoClass ja = h.record({.call = "JA1AA", .band = "40m"});
    EXPECT_EQ(m.checkForDxccWhileTyping(ja), partner);
    EXPECT_EQ(m.checkForCallsign(ja), partner);
    C_QsoClass off = h.record({.call = "VK3ABC", .band = "12m"});
    // A leftover candidate is planted first, so that the check shows the refusal also clearing
    // pm1.
    off.pm1 = QStringLiteral("X");
    EXPECT_EQ(m.checkForDxccWhileTyping(off), band);
    EXPECT_EQ(off.pm1, QString());
    EXPECT_EQ(m.checkForCallsign(off), band);
    // Without a call there is no verdict at all: nullopt, as opposed to an empty Banner.
    C_QsoClass noCall = h.record({.call = ""});
    EXPECT_EQ(m.checkForCallsign(noCall), std::nullopt);

    h.save(h.record({.call = "VK3ABC", .band = "40m", .time = "10:00", .mode = "SSB", .rx = "59 12"}));
    struct Probe {
        const char *time;
        const char *mode;
        bool dupe;
    };
    // The call check measures from the time being logged (the clock's now in the window).
    const Probe probes[] = {{"12:59", "FM", true}, {"13:00", "SSB", false}, {"12:00", "CW", false},
                            {"12:00", "PSK", false}};
    // 12:59 is 10740 s after the saved QSO and in its phone group, so FM repeats SSB; 13:00 is
    // 10800 s after it and needed again. CW at 12:00 belongs to the other group, PSK to none.
    for (const Probe &p : probes) {
        C_QsoClass q = h.record({.call = "VK3ABC", .band = "40m", .time = p.time, .mode = p.mode});
        const Banner expected = p.dupe ? Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}
                                       : Banner{QStringLiteral("*** Needed station ***"), Colour::Green};
        EXPECT_EQ(m.checkForCallsign(q), expected) << p.time << " " << p.mode;
    }
    C_QsoClass afterRx = h.record({.call = "VK3ABC", .rx = "59 12"});
    EXPECT_EQ(m.checkAfterNumRx(afterRx), Banner{});

    EXPECT_EQ(m.nextNumberToSendFor(h.record({})), QStringLiteral("73"));
    // The exchange was received on 40 m and is offered on 80 m too; a call that is not in the log
    // gets nullopt.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "VK3ABC", .band = "80m"})), QStringLiteral("59 12"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "VK2ZZ"})), std::nullopt);
    C_QsoClass q = h.record({.call = "VK3ABC", .rx = "59  12 X", .tx = "73 1"});
    // The exchange stays whole in the first field, double blank included. OLD is put into the
    // second fields beforehand, since only a value that was there can show that the two calls
    // empty them.
    q.num2Rx = QStringLiteral("OLD");
    q.num2Tx = QStringLiteral("OLD");
    m.makePossMultiInfos(q);
    m.makeNumTxInfos(q);
    EXPECT_EQ(q.num1Rx, QStringLiteral("59  12 X"));
    EXPECT_EQ(q.num2Rx, QString());
    EXPECT_EQ(q.num1Tx, QStringLiteral("73 1"));
    EXPECT_EQ(q.num2Tx, QString());
    EXPECT_TRUE(m.m1IsValidForQso(q));
    EXPECT_FALSE(m.frequencyOutOfContest(10125, QStringLiteral("CW")));
}

// Two harnesses keep the logs apart: h takes forty night QSOs for the score, s five evening QSOs
// for the statistics, so neither count disturbs the other.
TEST_F(RemembranceDayModule, NamesScoreStatisticsAndCabrillo)
{
    ModuleHarness h(wiaFactory(), kWiaOwn);
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    // Ends the test before a failed cast is dereferenced.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->contestName(), QStringLiteral("WIA Remembrance Day Contest"));
    EXPECT_EQ(m->logTableAutoSaveName(), QStringLiteral("LogTable_WIA_Autosave"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("CW")), QStringLiteral("WIA-REMEMBRANCE"));
    EXPECT_EQ(m->adifNameForMode(QStringLiteral("SSB")), QStringLiteral("WIA-REMEMBRANCE"));
    EXPECT_FALSE(m->capabilities().allowSpacesRx || m->capabilities().allowSpacesTx);
    EXPECT_FALSE(m->capabilities().supportsMulti[0]);
    EXPECT_EQ(m->help_AllMultis_1(), QString());
    EXPECT_EQ(m->cab_Contest(), QStringList({"Remembrance Day"}));
    EXPECT_EQ(m->cab_Category_Transmitter(), QStringList({"ONE", "UNLIMITED"}));
    EXPECT_EQ(m->cab_Location_Hint(), QString());
    const QList<TableColumn> stats = m->getTableColumnsForStats(0);
    ASSERT_EQ(stats.size(), 6);
    EXPECT_EQ(stats[0].width, 64);
    EXPECT_EQ(stats[4].title, QStringLiteral("Dupe"));

    // The calls VK0AA to VK39AA differ, so none repeats. 16:00 UTC is 03:00 in Sydney and 160 m
    // doubles, so an SSB QSO is worth 1 x 2 x 3 = 6 and forty make 240. The byte array lives to
    // the end of the loop body, which keeps the pointer from constData valid through record and
    // save.
    for (int i = 0; i < 40; ++i) {
        const QByteArray call = "VK" + QByteArray::number(i) + "AA";
        h.save(h.record({.call = call.constData(), .band = "160m", .time = "16:00", .mode = "SSB"}));
    }
    EXPECT_EQ(m->getScroreLines(), QStringList({QStringLiteral("240 QSO points"), QString()}));
    EXPECT_EQ(m->getMultipliers(), 1);

    ModuleHarness s(wiaFactory(), kWiaOwn);
    auto *sm = dynamic_cast<RuleDrivenModule *>(&s.module());
    s.save(s.record({.call = "VK2AA", .band = "2m", .time = "10:00", .mode = "CW"}));
    s.save(s.record({.call = "VK2AA", .band = "2m", .time = "10:10", .mode = "RTTY"}));
    s.save(s.record({.call = "VK2AA", .band = "2m", .time = "10:20", .mode = "FM"}));
    s.save(s.record({.call = "VK2AA", .band = "2m", .time = "10:30", .mode = "PSK"}));
    s.save(s.record({.call = "VK2AA", .band = "1.25cm", .time = "10:40", .mode = "SSB"}));
    sm->updateQsoStatsForAllQsos(s.rows(), 0);
    // Has to stand between the update and the read, so that the table is finished when it is
    // examined.
    sm->waitForStatistics();
    const auto table = sm->arrayStatistic();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 19);
    // The figures are QSOs logged, CW, phone, dupes and QSOs without dupes. RTTY at 10:10 repeats
    // the CW QSO, so 4 - 1 = 3. The PSK QSO is in the first and last figures but in neither mode
    // column, which is why 1 + 1 + 1 falls short of 4.
    EXPECT_EQ(table->at(7), QVariantList({QStringLiteral("2m:"), qint64(4), qint64(1), qint64(1), qint64(1), qint64(3)}));
    EXPECT_EQ(table->at(16), QVariantList({QStringLiteral("1.25cm:"), qint64(1), qint64(0), qint64(1), qint64(0), qint64(1)}));
    EXPECT_EQ(table->at(18), QVariantList({QStringLiteral("Sum:"), qint64(5), qint64(1), qint64(2), qint64(1), qint64(4)}));

    // The sent exchange is cut to six characters, 1234567 becoming 123456, and FM is written as
    // PH. The received text goes out whole behind the report, so the line shows 59 twice.
    C_QsoClass twoMetre = s.record({.call = "VK2AA", .band = "2m", .mode = "FM", .rx = "59 001", .tx = "1234567"});
    // Frequencies are in kHz. 144200 turns into the designator 144 and 1296200 into 1.2G, while
    // 14070.4 stays a frequency and loses its fraction.
    twoMetre.qrg = 144200;
    twoMetre.rstTx = QStringLiteral("59");
    twoMetre.rstRx = QStringLiteral("59");
    // PSK is written as RY. Neither this QSO nor the 23 cm one sets its reports, so both lines
    // show 599, even for SSB.
    C_QsoClass psk = s.record({.call = "ZL2AA", .band = "20m", .time = "10:01", .mode = "PSK", .rx = "599 1",
                               .tx = "73"});
    psk.qrg = 14070.4;
    C_QsoClass micro = s.record({.call = "VK3ABC", .band = "23cm", .time = "10:02", .mode = "SSB", .rx = "59 7",
                                 .tx = "73"});
    micro.qrg = 1296200;
    //        0         1         2         3         4         5         6         7
    //        01234567890123456789012345678901234567890123456789012345678901234567890123456789
    EXPECT_EQ(sm->makeCabrilloFromQsos({twoMetre, psk, micro}, QStringLiteral("VK2XYZ")).toStdString(),
              "QSO:   144 PH 2024-03-05 1000 VK2XYZ        59  123456 VK2AA         59  59 001\r\n"
              "QSO: 14070 RY 2024-03-05 1001 VK2XYZ        599 73     ZL2AA         599 599 1\r\n"
              "QSO:  1.2G PH 2024-03-05 1002 VK2XYZ        599 73     VK3ABC        599 59 7\r\n");
}
