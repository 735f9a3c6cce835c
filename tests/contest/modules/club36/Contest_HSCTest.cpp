// HSC Contest: the open two-hour window measured from the QSO's own time on
// every road (save, import, edit, delete, recount), a repeat keeping the
// window going, the exact 7200 s boundary, midnight, member points and the
// member-only entity credit per band and window, banners, the " #" cut of
// the call-history value, and the Cabrillo 2.0 line with its transmitter.
// The clock stands a day away from the QSO times. Values worked out by hand.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/club36/Contest_HSC.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;

namespace {

// Checks the HSC module, where a QSO is judged against earlier ones of its call and band that lie
// less than 7200 s back. Two case tables, one for the window and one for points and entity credit,
// go through expectOnEveryRoad. The remaining tests call the module through a ModuleHarness for
// banners, suggestions, statistics and Cabrillo. Most set the harness clock a day after the QSOs,
// so a result measured from the clock would come out wrong; one test removes the QSO's time and
// moves the clock on purpose.
class HscModule : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
};

ModuleFactory hscFactory() { return clubFactory<Contest_HSC>(); }

using HscRows = std::vector<std::pair<QString, QString>>;
HscRows hscSettings() { return {{QStringLiteral("ExchangeToSend"), QStringLiteral("1234")}}; }

// A day after the QSOs: nothing may be measured from it.
QDateTime hscFarClock() { return QDateTime(QDate(2024, 3, 6), QTime(18, 45), Qt::UTC); }

// Builds a step from road, call, time and text alone. Band and mode keep the harness defaults, so
// steps with the same call fall on the same band and can form a chain.
Step hscOn(Road road, const char *time, const char *call = "DL1AA", const char *rx = "1234")
{
    return {.road = road, .q = {.call = call, .time = time, .rx = rx}};
}

std::vector<ModuleCase> hscWindowCases()
{
    const HscRows s = hscSettings();
    const QDateTime far = hscFarClock();
    std::vector<ModuleCase> out;
    // The chain and the boundary on the roads a single QSO arrives by.
    for (Road road : {Road::Save, Road::Import}) {
        const char *r = road == Road::Save ? "save: " : "import: ";
        // Case names are views: keep their texts for the program's life.
        static std::deque<std::string> names;
        // Returns a view into the string just added. A deque does not move its elements on
        // push_back, so earlier names stay valid; in a vector, growth would move the strings and
        // leave the views dangling. The deque is static, so it needs no capture and outlives the
        // returned cases.
        auto named = [r](const char *what) {
            names.push_back(std::string(r) + what);
            return std::string_view(names.back());
        };
        // 13:00 is three hours after the only QSO that scored, but 90 minutes after the repeat at
        // 11:30. The window is therefore measured from the last QSO, dupe or not, and only the
        // first one brings its 5 points.
        out.push_back({.name = named("10:00, 11:30, 13:00: the repeat at 11:30 keeps the window going, so 13:00 is a dupe"),
                       .settings = s,
                       .steps = {hscOn(road, "10:00"), hscOn(road, "11:30"), hscOn(road, "13:00")},
                       .expect = {.rows = {{.row = 0, .p1 = 5, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true},
                                           {.row = 2, .p1 = 0, .dupe = true}},
                                  .qsoPoints = 5},
                       .now = far});
        // 13:31 is 2 h 01 min after 11:30, so the chain is broken and the call scores again: 5 + 5
        // = 10.
        out.push_back({.name = named("10:00, 11:30, 13:31: more than two hours after the repeat counts again"),
                       .settings = s,
                       .steps = {hscOn(road, "10:00"), hscOn(road, "11:30"), hscOn(road, "13:31")},
                       .expect = {.rows = {{.row = 1, .dupe = true}, {.row = 2, .p1 = 5, .dupe = false}}, .qsoPoints = 10},
                       .now = far});
        // Same times as above plus a QSO at 13:00, which closes the gap: 13:31 is now only 31
        // minutes after its predecessor, and the total stays at 5.
        out.push_back({.name = named("10:00, 11:30, 13:00, 13:31: every QSO of the chain keeps it going"),
                       .settings = s,
                       .steps = {hscOn(road, "10:00"), hscOn(road, "11:30"), hscOn(road, "13:00"), hscOn(road, "13:31")},
                       .expect = {.rows = {{.row = 3, .p1 = 0, .dupe = true}}, .qsoPoints = 5},
                       .now = far});
        // DL1AA has 12:00:00 - 10:00:00 = 7200 s and counts; DL2BB has 7199 s and is a dupe. The
        // limit is thus strictly less than 7200. Row 2 is earlier than row 1 by its time, but rows
        // keep the order of arrival.
        out.push_back({.name = named("exactly 7200 s later is outside the window, one second less inside"),
                       .settings = s,
                       .steps = {hscOn(road, "10:00:00"), hscOn(road, "12:00:00"), hscOn(road, "10:00:01", "DL2BB"),
                                 hscOn(road, "12:00:00", "DL2BB")},
                       .expect = {.rows = {{.row = 1, .p1 = 5, .dupe = false}, {.row = 3, .p1 = 0, .dupe = true}}},
                       .now = far});
        // The date has to be part of the difference: by time of day alone 00:30 would lie before
        // 23:30. 02:31 is 2 h 01 min after 00:30 and scores again.
        out.push_back({.name = named("across midnight: 23:30 and 00:30 are one hour apart, 02:31 counts again"),
                       .settings = s,
                       .steps = {hscOn(road, "2024-03-05 23:30"), hscOn(road, "2024-03-06 00:30"),
                                 hscOn(road, "2024-03-06 02:31")},
                       .expect = {.rows = {{.row = 1, .dupe = true}, {.row = 2, .p1 = 5, .dupe = false}}},
                       .now = far});
    }
    // 1200 s are 20 minutes. From 11:50 to 13:31 is 1 h 41 min, inside the window, so row 2 loses
    // its points though it was not edited itself. Row 1 stays a dupe, being 1 h 50 min after
    // 10:00.
    out.push_back({.name = "edit: moving the repeat from 11:30 to 11:50 makes 13:31 a dupe again",
                   .settings = s,
                   .steps = {hscOn(Road::Save, "10:00"), hscOn(Road::Save, "11:30"), hscOn(Road::Save, "13:31"),
                             {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) {
                                  q.dateTime = q.dateTime.addSecs(1200);
                              }}},
                   .expect = {.rows = {{.row = 1, .dupe = true}, {.row = 2, .p1 = 0, .dupe = true}}, .qsoPoints = 5},
                   .now = far});
    // The edited QSO itself changes side here: 7200 s becomes 7199 s, and its 5 points go.
    out.push_back({.name = "edit: 12:00:00 moved one second earlier falls inside the window",
                   .settings = s,
                   .steps = {hscOn(Road::Save, "10:00:00"), hscOn(Road::Save, "12:00:00"),
                             {.road = Road::Edit, .row = 1, .change = [](C_QsoClass &q) { q.dateTime = q.dateTime.addSecs(-1); }}},
                   .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 5},
                   .now = far});
    // With the link gone, 13:00 is measured from 10:00, three hours back, and scores: 5 + 5 = 10.
    // It was row 2 and is checked as row 1 after the delete.
    out.push_back({.name = "delete: without the repeat at 11:30, the QSO at 13:00 counts",
                   .settings = s,
                   .steps = {hscOn(Road::Save, "10:00"), hscOn(Road::Save, "11:30"), hscOn(Road::Save, "13:00"),
                             {.road = Road::Delete, .row = 1}},
                   .expect = {.rows = {{.row = 1, .p1 = 5, .dupe = false}}, .qsoPoints = 10},
                   .now = far});
    // Both remaining rows must be judged anew after the delete. 10:00:01 has no predecessor left
    // and scores; 12:00:00 is 7199 s after it and remains a dupe.
    out.push_back({.name = "delete: without 10:00:00 the repeat at 10:00:01 counts, and still blocks 12:00:00",
                   .settings = s,
                   .steps = {hscOn(Road::Save, "10:00:00", "DL2BB"), hscOn(Road::Save, "10:00:01", "DL2BB"),
                             hscOn(Road::Save, "12:00:00", "DL2BB"), {.road = Road::Delete, .row = 0}},
                   .expect = {.rows = {{.row = 0, .p1 = 5, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
                   .now = far});
    // The list is out of order on purpose: in time the DL1AA chain runs through rows 1, 3, 2 and
    // 0, and only row 1 scores. A count in list order would give the points to row 0. The two
    // DL2BB QSOs are exactly 7200 s apart and score 1 each for NM, so 5 + 1 + 1 = 7.
    out.push_back({.name = "recount: the imported chain and the boundary replayed over the whole log",
                   .settings = s,
                   .steps = {{.road = Road::BulkImport,
                              .bulk = {{.call = "DL1AA", .time = "13:31", .rx = "1234"}, {.call = "DL1AA", .time = "10:00", .rx = "1234"},
                                       {.call = "DL1AA", .time = "13:00", .rx = "1234"}, {.call = "DL1AA", .time = "11:30", .rx = "1234"},
                                       {.call = "DL2BB", .time = "10:00:00", .rx = "NM"}, {.call = "DL2BB", .time = "12:00:00", .rx = "NM"}}}},
                   .expect = {.rows = {{.row = 0, .dupe = true}, {.row = 1, .p1 = 5, .dupe = false}, {.row = 2, .dupe = true},
                                       {.row = 3, .dupe = true}, {.row = 4, .p1 = 1}, {.row = 5, .p1 = 1, .dupe = false}},
                              .qsoPoints = 7},
                   .now = far});
    return out;
}

// Here m1 is the entity a QSO is credited with and pm1 the one it could bring. They differ when
// another QSO on the band already holds the credit: the 10:30 QSO of the fourth case has pm1 "DL"
// and a blank m1.
std::vector<ModuleCase> hscPointCases()
{
    const HscRows s = hscSettings();
    const QDateTime far = hscFarClock();
    // A stated blank: a row given this must have the field empty, while a row that leaves the
    // field out is not checked for it.
    const QString none = QStringLiteral("");
    // In the entity case 12:20 is a dupe, as DL2BB was worked at 10:40, yet it is credited: the
    // last credit was at 10:00, 2 h 20 min back. The entity's window thus runs from its last
    // credit and is not prolonged by QSOs in between, unlike the dupe window. 13:00 is 40 minutes
    // after the new credit and gets none. In the 160 m case a repeat one minute later is no dupe,
    // and the SSB case shows a QSO without points still blocking a CW one.
    return {
        {.name = "40 m CW: a member scores 5 and brings its entity; NM scores 1 and brings none; SSB scores nothing",
         .settings = s,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .rx = "1234"}}, {.q = {.call = "G3AA", .band = "40m", .rx = "NM"}},
                   {.q = {.call = "G4BB", .band = "40m", .mode = "SSB", .rx = "5678"}}},
         .expect = {.rows = {{.row = 0, .p1 = 5, .m1 = "DL"}, {.row = 1, .p1 = 1, .m1 = none, .pm1 = none},
                             {.row = 2, .p1 = 0, .dupe = false, .m1 = none, .pm1 = none}},
                    .qsoPoints = 6, .multipliers = 1},
         .now = far},
        {.name = "members sent as 0 or -3 score 1 and bring nothing; off the five bands nothing counts",
         .settings = s,
         .steps = {{.q = {.call = "DL1AA", .rx = "0"}}, {.q = {.call = "DL2BB", .rx = "-3"}}, {.q = {.call = "DL3CC", .band = "160m", .rx = "77"}},
                   {.q = {.call = "DL3CC", .band = "160m", .time = "10:01", .rx = "77"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .pm1 = none}, {.row = 1, .p1 = 1, .pm1 = none},
                             {.row = 2, .p1 = 0, .pm1 = none}, {.row = 3, .p1 = 0, .dupe = false}},
                    .qsoPoints = 2, .multipliers = 0},
         .now = far},
        {.name = "an SSB QSO inside the window makes the CW QSO of its call and band a dupe",
         .settings = s,
         .steps = {{.q = {.mode = "SSB", .rx = "1234"}}, {.q = {.time = "10:30", .rx = "1234"}}},
         .expect = {.rows = {{.row = 1, .p1 = 0, .dupe = true}}, .qsoPoints = 0},
         .decision = "live-key-recount",
         .now = far},
        {.name = "one entity on 40 m: credited at 10:00, not at 10:30, again at 12:20 by a dupe, not at 13:00",
         .settings = s,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .time = "10:00", .rx = "11"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:30", .rx = "22"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:40", .rx = "22"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "12:20", .rx = "22"}},
                   {.q = {.call = "DL3CC", .band = "40m", .time = "13:00", .rx = "33"}}},
         .expect = {.rows = {{.row = 0, .m1 = "DL"}, {.row = 1, .m1 = none, .pm1 = "DL"}, {.row = 2, .dupe = true},
                             {.row = 3, .p1 = 0, .dupe = true, .m1 = "DL"}, {.row = 4, .m1 = none}},
                    .multipliers = 2},
         .now = far},
        {.name = "deleting the entity's holder passes it to the earliest candidate inside the window",
         .settings = s,
         .steps = {{.q = {.call = "DL1AA", .band = "40m", .time = "10:00", .rx = "11"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:30", .rx = "22"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = "DL"}}, .multipliers = 1},
         .now = far},
    };
}

} // namespace

TEST_F(HscModule, WindowChainHoldsOnEveryRoad)
{
    const std::vector<ModuleCase> cases = hscWindowCases();
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(hscFactory(), c);
}

TEST_F(HscModule, PointsAndCreditsHoldOnEveryRoad)
{
    const std::vector<ModuleCase> cases = hscPointCases();
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(hscFactory(), c);
    // Compares the labels the module's rules declare with those written here, so a change of the
    // rules shows up even when every case still passes.
    QStringList declared;
    for (const KnownDivergence &d : Contest_HSC::rules({}).divergences)
        declared << d.label;
    // Sorted so that the order in which the rules declare them does not matter.
    declared.sort();
    // qso-own-time is what every window case shows: the clock stands a day away.
    EXPECT_EQ(declared, QStringList({"live-key-recount", "qso-own-time"}));
    // Only the point cases are asked; the window cases carry no label, which is why "qso-own-time"
    // is absent from this list.
    EXPECT_EQ(caseLabels(cases), QStringList({"live-key-recount"}));
}

TEST_F(HscModule, ARecordWithoutATimeIsJudgedByTheClock)
{
    ModuleHarness h(hscFactory(), hscSettings());
    // One hour after the QSO saved below. The clock is this test's subject, so it is set near the
    // log instead of a day away.
    h.now = QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC);
    h.save(h.record({.time = "10:00", .rx = "1234"}));
    C_QsoClass typed = h.record({.rx = "1234"});
    // A null time leaves the module nothing but the clock to measure from.
    typed.dateTime = QDateTime();
    EXPECT_TRUE(h.spot(typed).dupe);
    // Exactly 7200 s after 10:00, the same open boundary as for timed QSOs. The record is
    // unchanged, so the different answer comes from the clock alone.
    h.now = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    EXPECT_FALSE(h.spot(typed).dupe);
}

TEST_F(HscModule, Banners)
{
    ModuleHarness h(hscFactory(), hscSettings());
    h.now = hscFarClock();
    Contests &m = h.module();
    const Banner band{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const Banner newDl{QStringLiteral("*** New country DL ***"), Colour::Green};
    // The one QSO all rows below are judged against: it starts the window of DL1AA and that of
    // entity DL, both on 40 m only.
    h.save(h.record({.call = "DL1AA", .band = "40m", .time = "10:00", .rx = "11"}));
    struct Row {
        const char *call, *band, *time, *rx;
        Banner typing;
        // Optional because an empty call gets no answer here, while the typing check gives a blank
        // Banner for it.
        std::optional<Banner> call_;
    };
    // Entity and call are judged apart. DL2BB at 10:30 is needed as a call, but DL was credited
    // half an hour before, so no new country; at 12:30 that credit is 2 h 30 min old and DL is new
    // again. For DL1AA 11:59 is 7140 s after the QSO, a dupe, and 12:00 is exactly 7200 s, so both
    // windows are over. On 20 m nothing was worked, and 160 m is refused before anything else is
    // looked at.
    const Row rows[] = {
        {"DL2BB", "160m", "10:30", "22", band, band},
        {"DL2BB", "40m", "10:30", "22", Banner(), Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        {"DL2BB", "40m", "12:30", "NM", newDl, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},  // a non-member sees it too
        {"DL1AA", "40m", "11:59", "11", Banner(), Banner{QStringLiteral("*** DUPE station ***"), Colour::Red}},
        {"DL1AA", "40m", "12:00", "11", newDl, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        {"DL1AA", "20m", "10:30", "11", newDl, Banner{QStringLiteral("*** Needed station ***"), Colour::Green}},
        {"", "20m", "10:30", "11", Banner(), std::nullopt},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.call) + " " + r.band + " " + r.time);
        // Built but never saved, so each row meets the same log and the order of the rows is free.
        C_QsoClass q = h.record({.call = r.call, .band = r.band, .time = r.time, .rx = r.rx});
        EXPECT_EQ(m.checkForDxccWhileTyping(q), r.typing);
        EXPECT_EQ(m.checkAfterNumRx(q), r.typing);
        EXPECT_EQ(m.checkForCallsign(q), r.call_);
    }
}

TEST_F(HscModule, SuggestionsStatisticsAndScore)
{
    ModuleHarness h(hscFactory(), hscSettings());
    h.now = hscFarClock();
    Contests &m = h.module();
    // Asked before the file is switched on and with an empty log, so there is nothing to suggest.
    EXPECT_FALSE(m.getSuggestedRxNumber(h.record({.call = "DL5HSC"})).has_value());
    m.setUseCheatDb(true);
    // The stored value is "1234 #since 1990"; the part from " #" on is a comment and must not
    // reach the exchange.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL5HSC"})), QStringLiteral("1234"));
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL6HSC"})), QStringLiteral("NM"));
    // Points: DL1AA 5, DL2BB 5, the DL1AA repeat after one hour 0, DL3CC 5 and G3AA with NM 1,
    // together 16. Entities: DL at 10:00 and again at 13:00, three hours after that credit, so 2;
    // a non-member brings none. The score is 16 x 2 = 32.
    h.save(h.record({.call = "DL1AA", .band = "40m", .time = "10:00", .rx = "11"}));
    h.save(h.record({.call = "DL2BB", .band = "40m", .time = "10:30", .rx = "22"}));
    h.save(h.record({.call = "DL1AA", .band = "40m", .time = "11:00", .rx = "11"}));
    h.save(h.record({.call = "DL3CC", .band = "40m", .time = "13:00", .rx = "33"}));
    h.save(h.record({.call = "G3AA", .band = "20m", .time = "13:05", .rx = "NM"}));
    // This call is not in the call-history table; the number comes from its QSOs in the log.
    EXPECT_EQ(m.getSuggestedRxNumber(h.record({.call = "DL1AA"})), QStringLiteral("11"));
    EXPECT_EQ(m.getScroreLines(),
              QStringList({QStringLiteral("16 QSO points x 2 multipliers"), QStringLiteral("= 32 total points")}));

    auto &module = dynamic_cast<Contest_HSC &>(m);
    // Leaves out the 20 m QSO, so the list given to the statistics differs from the module's log.
    // That makes visible which cells come from which source.
    C_QsoList fortyOnly;
    for (const C_QsoClass &q : h.rows())
        if (q.band == QLatin1String("40m"))
            fortyOnly << q;
    module.updateQsoStatsForAllQsos(fortyOnly, 6);
    // The snapshot is taken only after this wait, so that it holds the result of the update just
    // asked for.
    module.waitForStatistics();
    const StatTableSnapshot table = module.arrayStatistic();
    // Guards the reads of rows 1 to 7 below, which need all eight rows to be there.
    ASSERT_EQ(table->size(), 8);
    // Turns a row into strings, so that numbers and blank cells can be compared in one list.
    auto cells = [&](int row) {
        QStringList out;
        for (const QVariant &v : table->at(row))
            out << v.toString();
        return out;
    };
    // Two entity credits, 15 points, three QSOs that count, one dupe, and 3 + 1 = 4 in all.
    EXPECT_EQ(cells(1), QStringList({"40m:", "2", "15", "3", "1", "4"}));
    EXPECT_EQ(cells(2), QStringList({"20m:", "0", "1", "0", "0", "0"}));  // points from the log, the rest from the list
    EXPECT_EQ(cells(6), QStringList({"Total:", "1", "", "", "", ""}));
    // Points are 15 + 1 = 16, with the 1 from the 20 m row; the other cells equal the 40 m row, as
    // the list had no QSO elsewhere.
    EXPECT_EQ(cells(7), QStringList({"Sum:", "2", "16", "3", "1", "4"}));
}

TEST_F(HscModule, CabrilloVersionTwoWithTheTransmitter)
{
    ModuleHarness h(hscFactory(), hscSettings());
    Contests &m = h.module();
    EXPECT_EQ(m.cabrilloVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(m.cab_Category(), QStringList({"HSC member", "Non HSC member", "QRP"}));
    EXPECT_EQ(m.cab_Category_Power(), QStringList({"Not applicable"}));
    EXPECT_EQ(m.cab_Location_Hint(), QStringLiteral("Not applicable"));
    EXPECT_EQ(m.adifNameForMode(QStringLiteral("CW")), QStringLiteral("HSC"));
    // The received exchange is one word, a number or NM, unlike the name and number of the other
    // two contests here.
    EXPECT_FALSE(m.capabilities().allowSpacesRx);
    // Stops: own call 30, report 44 (cut to 3), sent 48 (cut to 6 from 7),
    // call 55, report 69, received 73, transmitter 80.
    struct Row {
        const char *name;
        double qrg;
        const char *tx, *rstTx, *line;
    };
    // The stops count from 0. "QSO:  3550 CW 2024-03-05 1000 " is 30 characters, so W1AW starts at
    // 30. A report of 3 from 44 leaves a blank at 47, and a sent text of 6 from 48 leaves one at
    // 54 before the call at 55. Without the cuts "5999" and "1234567" would fill those blanks and
    // run into the next field. 3550.3 is written as whole kHz.
    const Row rows[] = {
        {"3550.3 kHz", 3550.3, "1234", "599",
         "QSO:  3550 CW 2024-03-05 1000 W1AW          599 1234   DL1AA         599 5678   0"},
        {"long report and exchange are cut", 3550.0, "1234567", "5999",
         "QSO:  3550 CW 2024-03-05 1000 W1AW          599 123456 DL1AA         599 5678   0"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        C_QsoClass q = h.record({.call = "DL1AA", .band = "80m", .rx = "5678", .tx = r.tx});
        // Frequency and sent report are set on the finished record, replacing what record() put
        // there.
        q.qrg = r.qrg;
        q.rstTx = QString::fromLatin1(r.rstTx);
        // The QSO is handed over directly and never saved, so the line depends on the list given
        // and not on the log. Each line ends in CR LF.
        EXPECT_EQ(m.makeCabrilloFromQsos({q}, QStringLiteral("W1AW")), QString::fromLatin1(r.line) + QStringLiteral("\r\n"));
    }
}
