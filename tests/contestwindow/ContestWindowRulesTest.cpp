// The contest window's rules without widgets: settings with their fallbacks
// (values from a hand-edited file), spot colours, the RTTY routes, the clock
// and minute figures and the saved table layout.
#include <gtest/gtest.h>

#include "common/MyFunctions.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestLogTableLayout.h"
#include "contestwindow/ContestWindowClock.h"
#include "contestwindow/ContestWindowPrefs.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

using namespace tvk::contest;
using tvk::platform::UserDefaults;

namespace {

// Tests that write to the shared standard settings. TearDown removes the keys they use, since a
// value left there would reach the next test and replace the fallback it expects. A new test with
// another key has to add it to the list.
class ContestWindowSettings : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const char *key : {"C_AutoCqIdx", "C_RttyFontSize", "C_RttySdcPort", "C_RttySdcHost", "TwiLightsIndex",
                                "C_CwMemory_201", "C_CwMemory_208", "C_Dx_SpotColorArray", "C_BandMapColorArray",
                                "C_UseSystemColors4Spots"})
            defaults.removeObject(QLatin1String(key));
    }
    UserDefaults &defaults = UserDefaults::standard();
};

// Each row stores one raw value, reads all preferences and compares the single field chosen by its
// reader. The stored value is then compared too, because a fallback must not overwrite what is in
// the settings.
TEST_F(ContestWindowSettings, OutOfRangeValuesTakeTheirFallbacksAndAreNotWrittenBack)
{
    struct Case {
        const char *key;
        QVariant stored;
        double expected;
    };
    // The stored number is in tenths: 35 reads as 3.5. Zero, negative numbers and text that is no
    // number give 2.0.
    const auto autoCq = [](const ContestWindowPrefs &p) { return p.autoCqInterval; };
    // 7 is the smallest size taken as it is; 6 and 100000 both give 12.
    const auto font = [](const ContestWindowPrefs &p) { return double(p.rttyFontSize); };
    // Ports from 1024 are kept. 1023 is too low and 70000 is above the highest TCP port, so both
    // give 40100.
    const auto port = [](const ContestWindowPrefs &p) { return double(p.sdcPort); };
    // The setting is an index: 0, 1 and 2 stand for -6, -12 and -18 degrees, and the unknown index
    // 9 falls back to -6.
    const auto height = [](const ContestWindowPrefs &p) { return p.twiLightHeight; };
    // Pairs a case with its reader. The readers return double, so whole and fractional fields fit
    // one table.
    const struct {
        Case c;
        std::function<double(const ContestWindowPrefs &)> read;
    } cases[] = {
        {{"C_AutoCqIdx", 0, 2.0}, autoCq},
        {{"C_AutoCqIdx", -4, 2.0}, autoCq},
        {{"C_AutoCqIdx", 35, 3.5}, autoCq},
        {{"C_AutoCqIdx", QStringLiteral("garbage"), 2.0}, autoCq},
        {{"C_RttyFontSize", 6, 12}, font},
        {{"C_RttyFontSize", 7, 7}, font},
        {{"C_RttyFontSize", 100000, 12}, font},
        {{"C_RttySdcPort", 1023, 40100}, port},
        {{"C_RttySdcPort", 1024, 1024}, port},
        {{"C_RttySdcPort", 70000, 40100}, port},
        {{"TwiLightsIndex", 0, -6.0}, height},
        {{"TwiLightsIndex", 1, -12.0}, height},
        {{"TwiLightsIndex", 2, -18.0}, height},
        {{"TwiLightsIndex", 9, -6.0}, height},
    };
    for (const auto &[c, read] : cases) {
        defaults.setObject(QLatin1String(c.key), c.stored);
        EXPECT_DOUBLE_EQ(read(readContestWindowPrefs(defaults)), c.expected) << c.key << " " << c.stored.toString().toStdString();
        EXPECT_EQ(defaults.objectForKey(QLatin1String(c.key)), c.stored) << c.key;
    }
}

TEST_F(ContestWindowSettings, SdcHostAndMessages)
{
    EXPECT_EQ(readContestWindowPrefs(defaults).sdcHost, QStringLiteral("localhost"));
    // A host made of blanks counts as no host.
    defaults.setString(QStringLiteral("C_RttySdcHost"), QStringLiteral("  "));
    EXPECT_EQ(readContestWindowPrefs(defaults).sdcHost, QStringLiteral("localhost"));
    defaults.setString(QStringLiteral("C_RttySdcHost"), QStringLiteral("decoder.lan"));
    defaults.setString(QStringLiteral("C_CwMemory_201"), QStringLiteral("cq test de {MYCALL}"));
    defaults.setString(QStringLiteral("C_CwMemory_208"), QStringLiteral("agn?"));
    const ContestWindowPrefs p = readContestWindowPrefs(defaults);
    EXPECT_EQ(p.sdcHost, QStringLiteral("decoder.lan"));
    // The keys 201 to 208 give eight memories in that order. An unset one stays in the list as an
    // empty text, so the others keep their positions.
    ASSERT_EQ(p.cwMemories.size(), 8);
    // The memories are read in capitals, although they were stored in lower case.
    EXPECT_EQ(p.cwMemories.first(), QStringLiteral("CQ TEST DE {MYCALL}"));
    EXPECT_EQ(p.cwMemories.last(), QStringLiteral("AGN?"));
    EXPECT_EQ(p.cwMemories.at(3), QString());
}

TEST_F(ContestWindowSettings, SpotColoursNeedEightReadableColours)
{
    const ContestSpotColours builtIn = builtInContestSpotColours();
    ASSERT_EQ(builtIn.spotColors.size(), 8);
    EXPECT_EQ(builtIn.spotColors.at(4), QColor(255, 0, 0));  // one red: pure red
    EXPECT_EQ(builtIn.spotColors.at(2), QColor::fromRgbF(0.0f, 0.6f, 0.0f));
    EXPECT_EQ(builtIn.spotColors.at(1), QColor(Qt::transparent));

    QList<QColor> mine;
    // Reds of 0, 10 and so on up to 70 make the eight colours different, so entries in the wrong
    // order would be noticed.
    for (int i = 0; i < 8; ++i)
        mine.append(QColor(10 * i, 20, 30));
    // Seven colours are one too few. The whole list is then refused; the seven are not mixed with
    // a built-in one.
    tvk::common::MyFunctions::setColorArray(mine.mid(0, 7), QStringLiteral("C_Dx_SpotColorArray"), defaults);
    EXPECT_EQ(readContestSpotColours(defaults, builtIn).spotColors, builtIn.spotColors);

    tvk::common::MyFunctions::setColorArray(mine, QStringLiteral("C_Dx_SpotColorArray"), defaults);
    EXPECT_EQ(readContestSpotColours(defaults, builtIn).spotColors, mine);

    // An entry that does not read as a colour does not count.
    QVariantList damaged = defaults.arrayForKey(QStringLiteral("C_Dx_SpotColorArray"));
    ASSERT_EQ(damaged.size(), 8);
    // The list still has eight entries, but just seven of them read as colours, so the outcome is
    // the same as for a short list.
    damaged[3] = QByteArray("not an archive");
    defaults.setObject(QStringLiteral("C_Dx_SpotColorArray"), damaged);
    EXPECT_EQ(readContestSpotColours(defaults, builtIn).spotColors, builtIn.spotColors);

    // The readable list is stored again first, so it is the switch below, and not the damaged
    // entry, that brings back the built-in colours.
    tvk::common::MyFunctions::setColorArray(mine, QStringLiteral("C_Dx_SpotColorArray"), defaults);
    defaults.setBool(QStringLiteral("C_UseSystemColors4Spots"), true);
    EXPECT_EQ(readContestSpotColours(defaults, builtIn).spotColors, builtIn.spotColors);
}

TEST_F(ContestWindowSettings, BandMapColoursKeepTheirValuesWhenTheListIsShort)
{
    ContestSpotColours current = builtInContestSpotColours();
    // Differs from the built-in value on purpose: it shows that a short list keeps the colour
    // handed in and does not go back to the built-in one.
    current.multi = QColor(1, 2, 3);
    tvk::common::MyFunctions::setColorArray({QColor(9, 9, 9), QColor(8, 8, 8), QColor(7, 7, 7)},
                                            QStringLiteral("C_BandMapColorArray"), defaults);
    EXPECT_EQ(readContestSpotColours(defaults, current).multi, QColor(1, 2, 3));
    // Four colours are enough. The first one becomes multi and the last one noPoints.
    tvk::common::MyFunctions::setColorArray({QColor(9, 9, 9), QColor(8, 8, 8), QColor(7, 7, 7), QColor(6, 6, 6)},
                                            QStringLiteral("C_BandMapColorArray"), defaults);
    const ContestSpotColours read = readContestSpotColours(defaults, current);
    EXPECT_EQ(read.multi, QColor(9, 9, 9));
    EXPECT_EQ(read.noPoints, QColor(6, 6, 6));
}

// ---- RTTY routes

struct RecordingRttyLinks : RttyRouteLinks {
    // The answer given for the fldigi delegate; false plays a fldigi that is not there.
    bool fldigiThere = false;
    QStringList calls;
    bool setFldigiContestDelegate(bool on) override
    {
        // A bool passed to arg is written as 1 or 0, so the recorded calls read fldigi 1 or fldigi
        // 0.
        calls << QStringLiteral("fldigi %1").arg(on);
        return fldigiThere;
    }
    void setMicroHamFsk(bool on) override { calls << QStringLiteral("microHAM %1").arg(on); }
    void connectSdc(const QString &host, int port) override { calls << QStringLiteral("sdc %1:%2").arg(host).arg(port); }
    void disconnectSdc() override { calls << QStringLiteral("sdc off"); }
};

// Compares the complete plan for each combination of route, receive choice and mode. Routes 1 to 5
// apply in RTTY and PSK; routes 0, 6 and -1 do not apply, and neither do the CW and SSB rows.
TEST(ContestRttyRoutes, WhatEachRouteOpensObservesAndMarks)
{
    struct Case {
        qint64 route, rx;
        const char *mode;
        bool applies;
        QStringList observe;
        bool start, fldigi, microHam, sdc;
    };
    const QStringList radioRx{QStringLiteral("RttyFrom7610"), QStringLiteral("SentTextFromTrx")};
    const QStringList k3{QStringLiteral("CwFromTrx"), QStringLiteral("SentTextFromTrx")};
    // On routes 3 and 4 the receive choice 0 takes the text from fldigi and 1 observes the radio.
    // The microHAM flag is set on route 3 in RTTY but not in PSK.
    const Case cases[] = {
        {0, 0, "RTTY", false, {}, false, false, false, false},
        {1, 0, "CW", false, {}, false, false, false, false},
        {2, 0, "SSB", false, {}, false, false, false, false},
        {1, 0, "RTTY", true, {}, false, true, false, false},
        {1, 0, "PSK", true, {}, false, true, false, false},
        {2, 1, "RTTY", true, k3, true, false, false, false},
        {3, 1, "RTTY", true, radioRx, false, false, true, false},
        // FSK keying with fldigi decoding: its text reaches the window.
        {3, 0, "PSK", true, {}, false, true, false, false},
        {3, 0, "RTTY", true, {}, false, true, true, false},
        {4, 0, "RTTY", true, {}, false, true, false, false},
        {4, 1, "PSK", true, radioRx, false, false, false, false},
        {4, 2, "RTTY", true, {}, false, false, false, false},
        {5, 1, "RTTY", true, {}, false, false, false, true},
        {6, 0, "RTTY", false, {}, false, false, false, false},
        {-1, 0, "RTTY", false, {}, false, false, false, false},
    };
    for (const Case &c : cases) {
        const RttyRoutePlan plan = rttyRoutePlan(c.route, c.rx, QLatin1String(c.mode));
        // Names the failing row in the message, for example 3/0 PSK.
        const std::string at = std::to_string(c.route) + "/" + std::to_string(c.rx) + " " + c.mode;
        EXPECT_EQ(plan.applies, c.applies) << at;
        EXPECT_EQ(plan.observe, c.observe) << at;
        EXPECT_EQ(plan.postStartRtty, c.start) << at;
        EXPECT_EQ(plan.fldigiDelegate, c.fldigi) << at;
        EXPECT_EQ(plan.microHamFsk, c.microHam) << at;
        EXPECT_EQ(plan.sdcLink, c.sdc) << at;
    }
}

TEST(ContestRttyRoutes, LinksAreCalledAndAMissingFldigiIsLogged)
{
    ContestWindowPrefs prefs;
    prefs.sdcHost = QStringLiteral("decoder.lan");
    prefs.sdcPort = 40200;
    {
        RecordingRttyLinks links;
        tvk::test::LogLines lines;
        applyRttyRoute(rttyRoutePlan(1, 0, QStringLiteral("RTTY")), prefs, links);
        // The decoder link is closed first even on a route that does not use it, so a link from an
        // earlier route does not stay open.
        EXPECT_EQ(links.calls, QStringList({QStringLiteral("sdc off"), QStringLiteral("fldigi 1")}));
        EXPECT_EQ(lines.count(QStringLiteral("myFldigi not available")), 1);
    }
    {
        RecordingRttyLinks links;
        // The same plan with fldigi present must leave no line in the log.
        links.fldigiThere = true;
        tvk::test::LogLines lines;
        applyRttyRoute(rttyRoutePlan(1, 0, QStringLiteral("RTTY")), prefs, links);
        EXPECT_EQ(lines.count(QStringLiteral("myFldigi not available")), 0);
    }
    {
        RecordingRttyLinks links;
        applyRttyRoute(rttyRoutePlan(5, 0, QStringLiteral("RTTY")), prefs, links);
        // The old link is closed before the new one is opened, so a changed host or port takes
        // effect.
        EXPECT_EQ(links.calls, QStringList({QStringLiteral("sdc off"), QStringLiteral("sdc decoder.lan:40200")}));
    }
    {
        // Leaving RTTY releases the fldigi delegate and the microHAM FSK use.
        RecordingRttyLinks links;
        // Route 3 in CW gives a plan that does not apply. Applying it is still needed, because
        // that is what switches the links off again.
        applyRttyRoute(rttyRoutePlan(3, 1, QStringLiteral("CW")), prefs, links);
        EXPECT_EQ(links.calls, QStringList({QStringLiteral("sdc off"), QStringLiteral("fldigi 0"),
                                            QStringLiteral("microHAM 0")}));
    }
}

// ---- clock, minute and hour

TEST(ContestWindowClock, LastQsoAgeAndItsColours)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    const QColor green = contestThemeColour(Colour::Green), blue = contestThemeColour(Colour::Blue),
                 orange = contestThemeColour(Colour::Orange), red = contestThemeColour(Colour::Red);
    struct Case {
        qint64 ageSeconds;
        const char *text;
        std::optional<QColor> colour;
    };
    // The upper limits belong to the lower colour: 60 seconds is green and 61 blue, 120 blue and
    // 121 orange, 180 orange and 181 red, 300 red and 301 purple. From 86400 seconds there is no
    // colour. The hours go on past a day, so 90061 seconds reads 25:01:01.
    const Case cases[] = {
        {0, "00:00:00 h", green},          {60, "00:01:00 h", green},       {61, "00:01:01 h", blue},
        {120, "00:02:00 h", blue},         {121, "00:02:01 h", orange},     {180, "00:03:00 h", orange},
        {181, "00:03:01 h", red},          {300, "00:05:00 h", red},        {301, "00:05:01 h", contestPurple()},
        {86399, "23:59:59 h", contestPurple()}, {86400, "24:00:00 h", std::nullopt},
        {90061, "25:01:01 h", std::nullopt},  {-30, "00:00:00 h", green},
    };
    for (const Case &c : cases) {
        // An age of -30 puts the contact 30 seconds into the future, as a clock set back would; it
        // is shown as zero.
        const std::optional<LastQsoAge> age = lastQsoAge(now.addSecs(-c.ageSeconds), now);
        ASSERT_TRUE(age) << c.ageSeconds;
        EXPECT_EQ(age->text, QLatin1String(c.text)) << c.ageSeconds;
        EXPECT_EQ(age->colour, c.colour) << c.ageSeconds;
    }
    // With no last contact there is no age at all, which differs from an age of zero.
    EXPECT_FALSE(lastQsoAge(QDateTime(), now));
    EXPECT_EQ(formatTime(100.0 * 3600 + 59), QStringLiteral("100:00:59 h"));
    // A value that is not a number is written as zero time.
    EXPECT_EQ(formatTime(std::nan("")), QStringLiteral("00:00:00 h"));
}

TEST(ContestWindowClock, ClockLineAndVfoB)
{
    // The time zone is fixed first, so the expected 12:34:56 does not depend on the machine.
    tvk::platform::applyProcessTimeZone(false);
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 34, 56), Qt::UTC);
    const ClockTick tick = clockTick(now, true, now.addSecs(-4), QDateTime());
    // Just the end of the line is compared, which leaves the form of the date open.
    EXPECT_TRUE(tick.dateTime.endsWith(QStringLiteral("  12:34:56"))) << tick.dateTime.toStdString();
    EXPECT_FALSE(tick.hideVfoB);
    EXPECT_FALSE(tick.lastQso);
    // Five seconds without news of VFO B hide it, and four do not. A time that was never set hides
    // it too, while the flag set to false keeps it shown even after 60 seconds.
    EXPECT_TRUE(clockTick(now, true, now.addSecs(-5), QDateTime()).hideVfoB);
    EXPECT_TRUE(clockTick(now, true, QDateTime(), QDateTime()).hideVfoB);
    EXPECT_FALSE(clockTick(now, false, now.addSecs(-60), QDateTime()).hideVfoB);
}

TEST(ContestWindowClock, TriedCallsOlderThanThreeMinutesGo)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<tvk::common::OneDxSpotClass> tried;
    // The limit of 180 seconds is included: QX1B is kept and QX1C, one second older, goes.
    for (const auto &[call, age] : {std::pair{"QX1A", 10}, std::pair{"QX1B", 180}, std::pair{"QX1C", 181},
                                    std::pair{"QX1D", 3600}}) {
        tvk::common::OneDxSpotClass spot;
        spot.dxCall = QLatin1String(call);
        spot.spotTimeStamp = now.addSecs(-age);
        tried.append(spot);
    }
    tvk::common::OneDxSpotClass timeless;
    // A spot with no valid time cannot be aged and is removed with the old ones.
    timeless.spotTimeStamp = QDateTime();
    tried.append(timeless);
    pruneTriedCalls(tried, now);
    QStringList left;
    for (const auto &spot : tried)
        left << spot.dxCall;
    EXPECT_EQ(left, QStringList({QStringLiteral("QX1A"), QStringLiteral("QX1B")}));
}

TEST(ContestWindowClock, StatisticsPopupsHoldTheLogsBandsOperatorsAndStations)
{
    C_QsoList qsos;
    const auto add = [&](const char *band, const char *op, const char *station) {
        C_QsoClass q = tvk::test::contestQso(QStringLiteral("QX1A"), QLatin1String(band));
        q.op = QLatin1String(op);
        q.station = QLatin1String(station);
        qsos.append(q);
    };
    add("20m", "QX2B", "shack-b");
    add("160m", "QX2A", "Shack-A");
    add("20m", "QX2A", "shack-a");
    // An empty operator and an empty station add no entry to their lists, but the band of this
    // contact still counts.
    add("40m", "", "");
    add("15m", "QX10A", "shack-b");
    const StatisticsPopups p = collectStatisticsPopups(qsos);
    // Numbers inside compare by value.
    EXPECT_EQ(p.bands, QStringList({QStringLiteral("15m"), QStringLiteral("20m"), QStringLiteral("40m"),
                                    QStringLiteral("160m")}));
    // A plain text comparison would put QX10A first; by value 2 comes before 10.
    EXPECT_EQ(p.operators, QStringList({QStringLiteral("QX2A"), QStringLiteral("QX2B"), QStringLiteral("QX10A")}));
    // Shack-A and shack-a remain two stations. Their order is not checked, just that shack-b comes
    // last.
    ASSERT_EQ(p.stations.size(), 3);
    EXPECT_EQ(p.stations.last(), QStringLiteral("shack-b"));

    const QStringList items = popupItems(QStringLiteral("All bands"), p.bands);
    EXPECT_EQ(items.first(), QStringLiteral("All bands"));
    // The items are All bands, 15m, 20m and so on, so 20m has index 2. A band no longer in the
    // list goes back to index 0, the entry for everything.
    EXPECT_EQ(reselectIndex(items, QStringLiteral("20m")), 2);
    EXPECT_EQ(reselectIndex(items, QStringLiteral("6m")), 0);
}

TEST(ContestWindowClock, SunTimesTurnRedInTwilight)
{
    struct Case {
        double elevation, twilight;
        bool red;
    };
    // Red from just below -0.8333 degrees, the usual height of the sun at rising and setting, down
    // to the twilight height, which is included: -6.0 is red and -6.1 is not.
    const Case cases[] = {{5.0, -6.0, false},  {-0.8333, -6.0, false}, {-0.9, -6.0, true},
                          {-6.0, -6.0, true},  {-6.1, -6.0, false},    {-17.9, -18.0, true}};
    for (const Case &c : cases)
        EXPECT_EQ(sunTimesInTwilight(c.elevation, c.twilight), c.red) << c.elevation << " " << c.twilight;
}

TEST(ContestWindowClock, MySunTimesLine)
{
    tvk::platform::applyProcessTimeZone(false);
    const QString line = mySunTimesLine(QStringLiteral("JO62QM"), 1, -12.0,
                                        QDateTime(QDate(2024, 6, 21), QTime(12, 0), Qt::UTC));
    EXPECT_TRUE(line.startsWith(QStringLiteral("My SR: "))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("  My SS: "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" (Nautical)"))) << line.toStdString();
    // With no locator, and 5 as the second argument, a line still comes back, but it ends in a
    // blank with no name in brackets.
    EXPECT_TRUE(mySunTimesLine(QString(), 5, -6.0, QDateTime::currentDateTimeUtc()).endsWith(QLatin1Char(' ')));
}

// ---- saved table layout

TEST(ContestLogTableLayoutStore, ALayoutIsUsedOnlyForTheColumnsItWasMadeFor)
{
    const QStringList columns{QStringLiteral("callsign"), QStringLiteral("band"), QStringLiteral("points1")};
    const QByteArray state("header state bytes");
    // The packed bytes carry the column list along with the header state, so unpacking can tell
    // whether the layout fits the table.
    const QByteArray packed = packLogTableLayout(columns, state);
    EXPECT_EQ(unpackLogTableLayout(packed, columns), state);
    // One column fewer is refused, since the stored state would be applied to the wrong columns.
    EXPECT_FALSE(unpackLogTableLayout(packed, columns.mid(0, 2)));
    EXPECT_FALSE(unpackLogTableLayout(QByteArray(), columns));
    EXPECT_FALSE(unpackLogTableLayout(QByteArray("garbage that is no layout at all"), columns));
    // Bytes missing at the end and a byte too many are both refused: the data has to match its
    // expected length exactly.
    EXPECT_FALSE(unpackLogTableLayout(packed.left(packed.size() - 3), columns));
    EXPECT_FALSE(unpackLogTableLayout(packed + QByteArray("x"), columns));

    UserDefaults &d = UserDefaults::standard();
    saveLogTableLayout(d, QStringLiteral("LogTable_Test_Autosave"), columns, state);
    // The key is a fixed prefix followed by the table's name, and the value is exactly what
    // packLogTableLayout returns.
    EXPECT_EQ(d.dataForKey(QStringLiteral("NSTableView Columns v3 LogTable_Test_Autosave")), packed);
    EXPECT_EQ(loadLogTableLayout(d, QStringLiteral("LogTable_Test_Autosave"), columns), state);
    EXPECT_FALSE(loadLogTableLayout(d, QStringLiteral("LogTable_Other"), columns));
    // A table without a name stores nothing; otherwise such tables would share the key made of the
    // bare prefix.
    saveLogTableLayout(d, QString(), columns, state);
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("NSTableView Columns v3 ")));
    // The standard settings are shared with other tests, so the entry is removed again.
    d.removeObject(QStringLiteral("NSTableView Columns v3 LogTable_Test_Autosave"));
}

} // namespace
