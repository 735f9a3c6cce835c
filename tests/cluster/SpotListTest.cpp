// The spot list's rules: admission and replacement, ageing, filters, the
// tab/tag/slot mapping and the texts and colours of a row.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "cluster/SpotList.h"
#include "common/MyCommonFucs.h"

using namespace tvk;
using namespace tvk::cluster;
using common::OneDxSpotClass;

namespace {

// A fixed time in place of the real clock, so that ages and the two-hour limit come out the same
// on every run.
const QDateTime kSpotListNow = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);

// The spot is minutesAgo older than kSpotListNow: 10 gives 11:50 UTC. Both time fields are filled
// from the same moment, the second as seconds since 1970, and xBand is derived from the band name
// so that the two agree.
OneDxSpotClass spot(const QString &call, const QString &band, qint64 xMode, int minutesAgo = 0)
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.band = band;
    s.xBand = common::MyCommonFucs::band2xBand(band);
    s.xMode = xMode;
    s.spotTimeStamp = kSpotListNow.addSecs(-60 * minutesAgo);
    s.timeSince1970 = double(s.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
    return s;
}

// Rows hold shared pointers to const spots, so a spot cannot be altered through a row once it is
// in a list.
SpotPtr ptr(const OneDxSpotClass &s) { return std::make_shared<const OneDxSpotClass>(s); }

QStringList calls(const SpotRows &rows)
{
    QStringList out;
    for (const auto &s : rows)
        out << s->dxCall;
    return out;
}

// Drives the store with a clock set by hand and counts its change calls. The store does its work
// on a queue, so changes is atomic and results are read through settled().
struct SpotStoreTest : ::testing::Test {
    void SetUp() override
    {
        store.now = [this] { return clock; };
        store.changed = [this] { ++changes; };
    }
    // sync() waits for the work queued so far. A snapshot taken without it could still show the
    // list as it was before the last admit or removal.
    SpotRows settled()
    {
        store.sync();
        return store.snapshot();
    }
    QDateTime clock = kSpotListNow;
    std::atomic<int> changes{0};
    // Declared last and so destroyed first: its callbacks use clock and changes, which must still
    // exist while the store is shutting down.
    SpotListStore store;
};

} // namespace

TEST(SpotListMapping, TabsTagsSlotsAndBands)
{
    struct Case {
        int tab, tag, slot;
        qint64 xBand;
    };
    // 60 m at tab 3 falls out of the sequence, with tag 21, slot 12 and band number 20. The tabs
    // after it move down by one: tab 4 has tag 13, slot 3 and band number 3, where tab 2 has 12, 2
    // and 2.
    const Case cases[] = {{0, 10, 0, 0},  {1, 11, 1, 1},  {2, 12, 2, 2},  {3, 21, 12, 20},
                          {4, 13, 3, 3},  {5, 14, 4, 4},  {10, 19, 9, 9}, {11, 20, 10, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        EXPECT_EQ(spotTagForTab(c.tab), c.tag);
        EXPECT_EQ(spotSlotForTag(c.tag), c.slot);
        EXPECT_EQ(spotXBandForSlot(c.slot), c.xBand);
    }
    // Panes beyond the band tabs hold no table; slot 11 and unknown bands have none.
    EXPECT_EQ(spotTagForTab(12), -1);
    EXPECT_EQ(spotTagForTab(-1), -1);
    EXPECT_EQ(spotSlotForTag(9), -1);
    EXPECT_EQ(spotSlotForTag(22), -1);
    EXPECT_EQ(spotXBandForSlot(11), -1);

    EXPECT_EQ(spotBandForCheckTag(101), "160m");
    EXPECT_EQ(spotBandForCheckTag(103), "60m");
    EXPECT_EQ(spotBandForCheckTag(111), "6m");
    // Tag 112 stands for no band, but its box still has a settings key, made from the tag number.
    EXPECT_TRUE(spotBandForCheckTag(112).isEmpty());
    EXPECT_EQ(spotBandCheckKey(112), "DxAllTabCheck_112");
}

TEST(SpotListText, AgeDistanceTitleToolTip)
{
    struct AgeCase {
        double minutes;
        const char *text;
    };
    // Below one minute, and for times ahead of the clock, the text is Now. Minutes are used up to
    // the hour, then hours with one decimal: 119 minutes are 1.98 hours and give 2.0 h.
    for (const AgeCase &c : {AgeCase{0, "Now"}, {0.99, "Now"}, {-5, "Now"}, {1, "1 min"}, {59.4, "59 min"},
                             {60, "1.0 h"}, {90, "1.5 h"}, {119, "2.0 h"}})
        EXPECT_EQ(spotAgeText(c.minutes), QLatin1String(c.text)) << c.minutes;

    EXPECT_EQ(spotDistanceSuffix(0), " km");
    EXPECT_EQ(spotDistanceSuffix(1), " nm");
    EXPECT_EQ(spotDistanceSuffix(2), " mi.");
    EXPECT_EQ(spotDistanceText(850, 0), QLocale().toString(850) + " km");
    EXPECT_EQ(spotDistanceText(850, 3), QLocale().toString(850));  // no unit pattern

    // The first argument is the tab. Tab 12 lies beyond the band tabs and has no table, so its
    // title carries no counts.
    EXPECT_EQ(spotListTitle(0, 3, 7), "DX Spots 3/7");
    EXPECT_EQ(spotListTitle(3, 1, 2), "DX Spots 1/2");
    EXPECT_EQ(spotListTitle(12, 3, 7), "DX Spots");

    auto a = spot("DL1ABC", "20m", 1);
    a.dxDe = "K1TTT";
    a.qrg = 14025.04;
    a.mode = "CW";
    a.ago = "Now";
    a.note = "up 1";
    auto b = a;
    b.dxDe = "W3LPL";
    b.note = "";
    const SpotRows rows = {ptr(a), ptr(spot("OH2XX", "20m", 1)), ptr(b)};
    // The call is the heading, followed by one line for each row with that call in list order;
    // OH2XX is passed over. The frequency is given with one decimal, so 14025.04 becomes 14025.0,
    // and an empty note leaves its two separating spaces at the end.
    EXPECT_EQ(spotToolTip("DL1ABC", rows),
              "DL1ABC\nK1TTT  14025.0  CW  Now  up 1\nW3LPL  14025.0  CW  Now  \n");
    EXPECT_EQ(spotToolTip("JA1XYZ", rows), "JA1XYZ\n");
}

TEST(SpotListText, AgeColourFadesGreenToRedThenPurple)
{
    const QColor fresh = spotAgeColor(0);
    EXPECT_DOUBLE_EQ(fresh.redF(), 0.0);
    EXPECT_DOUBLE_EQ(fresh.greenF(), 1.0);
    EXPECT_NEAR(fresh.alphaF(), 0.7, 0.01);

    // Red rises up to 45 minutes while green stays full, which gives yellow. From there to 120
    // minutes green falls with the square of the time left: at 82.5 it is (37.5 / 75)^2 = 0.25.
    const QColor at45 = spotAgeColor(45);
    EXPECT_NEAR(at45.redF(), 1.0, 0.001);
    EXPECT_NEAR(at45.greenF(), 1.0, 0.001);

    const QColor at82 = spotAgeColor(82.5);  // halfway: green (0.5)^2
    EXPECT_NEAR(at82.redF(), 1.0, 0.001);
    EXPECT_NEAR(at82.greenF(), 0.25, 0.01);

    const QColor at120 = spotAgeColor(120);
    EXPECT_NEAR(at120.greenF(), 0.0, 0.001);

    const QColor old = spotAgeColor(121);
    EXPECT_NEAR(old.alphaF(), 0.6, 0.01);
    EXPECT_GT(old.blueF(), 0.5);

    // A time stamp ahead of the clock is not a negative age.
    const QColor future = spotAgeColor(-3);
    EXPECT_TRUE(future.isValid());
    EXPECT_FALSE(std::isnan(future.redF()));
    EXPECT_EQ(future, fresh);
}

TEST(SpotListFilter, SearchNewWorkedSourceStations)
{
    auto make = [](const QString &call, const QString &spotter, const QString &note, bool newOne, bool worked,
                   const QString &source) {
        auto s = spot(call, "20m", 1);
        s.dxDe = spotter;
        s.note = note;
        s.newOne = newOne;
        s.stnWkdB4 = worked;
        s.source = source;
        return ptr(s);
    };
    auto dupe = spot("DUPE1", "20m", 1);
    dupe.doppelt = true;
    // The mark at the end of a call tells which service the station uses: a full stop for LoTW, a
    // comma for eQSL, a semicolon for both. VK2ZZ has none, and DUPE1 is flagged as a duplicate
    // and appears in none of the expected lists.
    const SpotRows rows = {make("DL1ABC.", "K1TTT", "Up 2", true, false, "Node A"),
                           make("OH2XX,", "W3LPL", "", false, true, "Node B"),
                           make("JA1YYY;", "K1TTT-#", "cq test", false, false, "Node A"),
                           make("VK2ZZ", "DL8AW", "UP 5", false, false, "Node B"), ptr(dupe)};
    struct Case {
        const char *name;
        SpotFilter filter;
        QStringList expected;
    };
    // Worked stations are let through, so that a case narrows the list by the criterion it names
    // and not by this one as well.
    auto f = [] {
        SpotFilter x;
        x.showWorked = true;
        return x;
    };
    std::vector<Case> cases;
    cases.push_back({"everything but duplicates", f(), {"DL1ABC.", "OH2XX,", "JA1YYY;", "VK2ZZ"}});
    {
        auto x = f();
        x.showWorked = false;
        cases.push_back({"worked hidden while the box is off", x, {"DL1ABC.", "JA1YYY;", "VK2ZZ"}});
    }
    {
        auto x = f();
        // Text is matched as a part and without regard to case, so this also finds the spotter
        // K1TTT-#.
        x.dxDe = "k1ttt";
        cases.push_back({"spotter, any case", x, {"DL1ABC.", "JA1YYY;"}});
    }
    {
        auto x = f();
        x.dxCall = "ja1";
        cases.push_back({"call", x, {"JA1YYY;"}});
    }
    {
        auto x = f();
        x.note = "up";
        cases.push_back({"comment", x, {"DL1ABC.", "VK2ZZ"}});
    }
    {
        auto x = f();
        x.newOnesOnly = true;
        cases.push_back({"new ones only", x, {"DL1ABC."}});
    }
    {
        auto x = f();
        x.source = "Node B";
        cases.push_back({"source", x, {"OH2XX,", "VK2ZZ"}});
    }
    {
        auto x = f();
        x.stations = 1;
        cases.push_back({"LoTW users", x, {"DL1ABC.", "JA1YYY;"}});
    }
    {
        auto x = f();
        x.stations = 2;
        cases.push_back({"eQSL users", x, {"OH2XX,", "JA1YYY;"}});
    }
    {
        auto x = f();
        x.stations = 3;
        cases.push_back({"either", x, {"DL1ABC.", "OH2XX,", "JA1YYY;"}});
    }
    {
        auto x = f();
        x.dxDe = "k1ttt";
        x.note = "cq";
        x.stations = 1;
        // All criteria must hold together: the spotter leaves DL1ABC. and JA1YYY;, and the comment
        // then leaves JA1YYY; alone, which also passes as a LoTW user.
        cases.push_back({"combined", x, {"JA1YYY;"}});
    }
    for (const Case &c : cases)
        EXPECT_EQ(calls(filterSpots(rows, c.filter)), c.expected) << c.name;
}

TEST(SpotListFilter, BandBoxesOfTheAllBandsTable)
{
    const SpotRows rows = {ptr(spot("A1", "20m", 1)), ptr(spot("B2", "40m", 1)), ptr(spot("C3", "60m", 2))};
    SpotFilter f;
    f.allBands = true;
    f.bands = {"40m"};
    // While allBands is set, the ticked bands are ignored.
    EXPECT_EQ(calls(narrowToBands(rows, f)), QStringList({"A1", "B2", "C3"}));  // all-bands box on
    f.allBands = false;
    EXPECT_EQ(calls(narrowToBands(rows, f)), QStringList({"B2"}));
    f.bands = {"40m", "60m"};
    EXPECT_EQ(calls(narrowToBands(rows, f)), QStringList({"B2", "C3"}));
    f.bands.clear();  // nothing ticked: nothing narrowed
    EXPECT_EQ(calls(narrowToBands(rows, f)), QStringList({"A1", "B2", "C3"}));

    EXPECT_EQ(calls(spotsOfXBand(rows, 20)), QStringList({"C3"}));
    // 0 counts the rows of all bands, while another number counts those with that xBand.
    EXPECT_EQ(spotCountForXBand(rows, 0), 3);
    EXPECT_EQ(spotCountForXBand(rows, 5), 1);
}

TEST(SpotListSort, KeysInOrderNumbersAndTexts)
{
    auto a = spot("b2", "20m", 1, 5);
    a.qrg = 14010;
    auto b = spot("A1", "40m", 1, 1);
    b.qrg = 7010;
    auto c = spot("C3", "20m", 1, 9);
    c.qrg = 14010;
    SpotRows rows = {ptr(a), ptr(b), ptr(c)};
    // Descending time puts the newest first: the spots are 1, 5 and 9 minutes old.
    sortSpots(rows, {{"timeSince1970", false}});
    EXPECT_EQ(calls(rows), QStringList({"A1", "b2", "C3"}));
    sortSpots(rows, {{"dxCall", true}});
    EXPECT_EQ(calls(rows), QStringList({"A1", "b2", "C3"}));  // case-insensitive
    // The second key decides between the two spots on 14010. Frequencies are compared as numbers;
    // as text, 7010 would come before 14010 in descending order.
    sortSpots(rows, {{"qrg", false}, {"dxCall", false}});
    EXPECT_EQ(calls(rows), QStringList({"C3", "b2", "A1"}));
    EXPECT_FALSE(spotValueForKey(a, "noSuchColumn").isValid());
}

TEST(SpotListAlarm, AddsTheBareCallOnce)
{
    QStringList list = {"VP8XX"};
    // The mark is cut off before the call is compared and added, so DL1ABC; and DL1ABC. are the
    // same entry. A lone mark leaves no call and is refused.
    EXPECT_TRUE(addCallToAlarmList(list, "DL1ABC;"));
    EXPECT_EQ(list, QStringList({"VP8XX", "DL1ABC"}));
    EXPECT_FALSE(addCallToAlarmList(list, "DL1ABC."));
    EXPECT_FALSE(addCallToAlarmList(list, ";"));
    EXPECT_EQ(list, QStringList({"VP8XX", "DL1ABC"}));
}

TEST_F(SpotStoreTest, LaterSpotReplacesAndMovesToTheEnd)
{
    store.admit(spot("DL1ABC", "20m", 1, 10));
    store.admit(spot("OH2XX", "20m", 1, 9));
    auto later = spot("DL1ABC", "20m", 1, 2);
    later.dxDe = "second";
    // Same call, band and mode as the first spot but newer, so it takes that row's place and goes
    // to the end. The replacement counts as one change, which makes three for the three spots.
    store.admit(later);
    const SpotRows rows = settled();
    ASSERT_EQ(calls(rows), QStringList({"OH2XX", "DL1ABC"}));
    EXPECT_EQ(rows.back()->dxDe, "second");
    EXPECT_EQ(changes, 3);
}

TEST_F(SpotStoreTest, OlderSpotIsIgnored)
{
    auto first = spot("DL1ABC", "20m", 1, 2);
    first.dxDe = "first";
    store.admit(first);
    // Arrives later but was spotted 28 minutes before the stored one. The time stamp decides, not
    // the order of arrival.
    store.admit(spot("DL1ABC", "20m", 1, 30));
    const SpotRows rows = settled();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front()->dxDe, "first");
    EXPECT_EQ(changes, 1);  // the dropped spot changes nothing
}

TEST_F(SpotStoreTest, DifferentBandModeClassOrMarkGiveSeparateRows)
{
    store.admit(spot("DL1ABC", "20m", 1));
    store.admit(spot("DL1ABC", "40m", 1));   // other band
    store.admit(spot("DL1ABC", "20m", 3));   // phone on the same band
    store.admit(spot("DL1ABC.", "20m", 1));  // LoTW mark: another station here
    EXPECT_EQ(settled().size(), 4);
}

TEST_F(SpotStoreTest, AgeingTextsAndTwoHourLimit)
{
    store.admit(spot("NOW1", "20m", 1, 0));
    store.admit(spot("MIN1", "20m", 1, 12));
    store.admit(spot("HRS1", "20m", 1, 90));
    store.admit(spot("OLD1", "20m", 1, 119));
    store.sync();
    // The clock is moved after sync(), when the queue is no longer reading it for the spots just
    // admitted. OLD1 is now 121 minutes old and is dropped by age(), while HRS1 at 92 minutes
    // still reads 1.5 h.
    clock = kSpotListNow.addSecs(2 * 60);  // two minutes later: OLD1 is over two hours
    store.age();
    const SpotRows rows = settled();
    ASSERT_EQ(calls(rows), QStringList({"NOW1", "MIN1", "HRS1"}));
    EXPECT_EQ(rows[0]->ago, "2 min");
    EXPECT_EQ(rows[1]->ago, "14 min");
    EXPECT_EQ(rows[2]->ago, "1.5 h");
}

TEST_F(SpotStoreTest, SnapshotHandedOutDoesNotChangeUnderItsReader)
{
    store.admit(spot("DL1ABC", "20m", 1, 0));
    const SpotRows before = settled();
    const QString agoBefore = before.front()->ago;
    clock = kSpotListNow.addSecs(30 * 60);
    // Ageing has to put new spot objects into the list. Changing the stored ones would also change
    // the rows in before, which share them.
    store.age();
    const SpotRows after = settled();
    EXPECT_EQ(before.front()->ago, agoBefore);
    EXPECT_EQ(after.front()->ago, "30 min");
}

TEST_F(SpotStoreTest, SpotWithoutTimeStampCountsFromArrival)
{
    OneDxSpotClass s = spot("NOTIME", "20m", 1);
    s.spotTimeStamp = QDateTime();
    s.timeSince1970 = 0;
    store.admit(s);
    store.sync();
    // Three hours after its arrival the spot is past the two-hour limit and is removed like one
    // with a time stamp.
    clock = kSpotListNow.addSecs(3 * 3600);
    store.age();
    EXPECT_TRUE(settled().isEmpty());
}

TEST_F(SpotStoreTest, Removals)
{
    auto a = spot("A1", "20m", 1);
    a.newOne = true;
    store.admit(a);
    store.admit(spot("B2", "20m", 1));
    store.admit(spot("C3", "40m", 1));
    // The spot is found by its contents, not by its pointer: a newly made one with the same call,
    // band and mode removes the stored row.
    store.remove(spot("C3", "40m", 1));
    EXPECT_EQ(calls(settled()), QStringList({"A1", "B2"}));
    // Keeps A1, which is marked as a new one, and drops B2, which is not.
    store.removeUseless();
    EXPECT_EQ(calls(settled()), QStringList({"A1"}));
    store.removeAll();
    EXPECT_TRUE(store.snapshot().isEmpty());  // at once, before the queue has run
    EXPECT_TRUE(settled().isEmpty());
}

TEST_F(SpotStoreTest, RecolouringAllOrOneEntity)
{
    auto a = spot("A1", "20m", 1);
    a.adif = 230;
    auto b = spot("B2", "20m", 1);
    b.adif = 291;
    store.admit(a);
    store.admit(b);
    // Set after both spots were handed in, so the red can be traced to the recolouring calls
    // below. recolorAdif touches B2 with number 291 and leaves A1 with 230 alone, until recolorAll
    // reaches it too.
    store.recolor = [](OneDxSpotClass &s) { s.callTextColor = Qt::red; };
    store.recolorAdif(291);
    SpotRows rows = settled();
    EXPECT_NE(rows[0]->callTextColor, QColor(Qt::red));
    EXPECT_EQ(rows[1]->callTextColor, QColor(Qt::red));
    store.recolorAll();
    rows = settled();
    EXPECT_EQ(rows[0]->callTextColor, QColor(Qt::red));
}
