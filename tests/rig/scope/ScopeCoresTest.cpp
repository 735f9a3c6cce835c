// The trace, colour map, grid and marker arithmetic of the scope windows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rig/scope/ScopeAmplitude.h"
#include "rig/scope/ScopeColorMap.h"
#include "rig/scope/ScopeGeometry.h"

using namespace tvk::rig::scope;

namespace {

// Checks the scope windows' arithmetic against fixed numbers, with no window involved. A sweep of
// levels from 0 to 1 goes into AmplitudeBuilder, which averages it with stored sweeps, holds peaks
// and fills an AmplitudePaths that the tests read point by point. Sweeps and peaks stay in the
// builder between calls, so the order of addSweep and decay decides the expected values. The
// colour map, grid, marker and passband tests run tables of inputs through their functions, with
// each expected number worked out from the scale in force.
AmplitudeSnapshot snap(int average, double floor = 0, double range = 80, double maxDb = 80, double w = 600,
                       double h = 400)
{
    return {average, floor, range, maxDb, w, h};
}

// A sweep with one level throughout makes averages and peaks easy to work out by hand, since every
// point has the same history.
QVector<double> flat(int n, double v) { return QVector<double>(n, v); }

// Trace y of point i (the outline holds n points, then the two closing ones).
double traceY(const AmplitudePaths &p, int i) { return p.trace[i].y(); }

} // namespace

TEST(ScopeAmplitude, positionsOfLevelsAndPoints)
{
    struct Case {
        // y grows with the level and is 0 at the floor. The last row: level 0.5 of 80 dB is 40 dB,
        // which lies 20 dB above the floor of 20, half of the range of 40, so half of the 400 px
        // height.
        double level, floor, range, y;
    } cases[] = {{0.5, 0, 80, 200}, {0.0, 0, 80, 0}, {1.0, 0, 80, 400}, {0.5, 20, 40, 200}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AmplitudeBuilder::binToY(c.level, snap(2, c.floor, c.range)), c.y) << c.level;
    // Points are spread over count - 1 gaps, so the last of 475 points (index 474) lands exactly
    // on the right edge.
    EXPECT_DOUBLE_EQ(AmplitudeBuilder::binToX(474, 475, 600), 600.0);
    EXPECT_DOUBLE_EQ(AmplitudeBuilder::binToX(1, 475, 600), 600.0 / 474);
}

TEST(ScopeAmplitude, averagingAndPeakHold)
{
    AmplitudeBuilder b;
    AmplitudePaths p;
    // A single value leaves no gap to spread points over. It is refused and the count stays at 0.
    EXPECT_FALSE(b.addSweep({0.5}, snap(2), p));
    EXPECT_EQ(b.binCount(), 0);

    // Average 3: point 5 of three sweeps 0.2, 0.5, 0.8 → 0.5; point 0 raw.
    for (double v : {0.2, 0.5, 0.8})
        ASSERT_TRUE(b.addSweep(flat(10, v), snap(3), p));
    EXPECT_NEAR(traceY(p, 5), 200.0, 1e-9);
    // Point 0 skips the averaging and shows the newest sweep, 0.8 * 400 = 320, while point 5
    // beside it shows the mean, 200.
    EXPECT_NEAR(traceY(p, 0), 0.8 * 400, 1e-9);
    ASSERT_EQ(p.trace.size(), 12);
    // The two closing points run from right to left one pixel below level 0, which keeps the
    // bottom edge of the outline off the picture.
    EXPECT_EQ(p.trace[10], QPointF(600, -1));
    EXPECT_EQ(p.trace[11], QPointF(-1, -1));
    // The peak holds the highest single sweep, 0.8, and not the highest average.
    EXPECT_NEAR(p.peak[5].y(), 0.8 * 400, 1e-9);

    // Average 1: the trace is the sweep, nothing stays stored.
    AmplitudeBuilder one;
    for (double v : {0.3, 0.6}) {
        one.addSweep(flat(5, v), snap(1), p);
        EXPECT_EQ(one.storedSweeps(), 0);
        EXPECT_NEAR(traceY(p, 3), v * 400, 1e-9);
    }

    // Lowering 4 → 2 with three stored: next sweep still uses the three.
    AmplitudeBuilder low;
    for (double v : {0.1, 0.1, 0.1})
        low.addSweep(flat(5, v), snap(4), p);
    EXPECT_EQ(low.storedSweeps(), 3);
    // The three stored 0.1 sweeps and the new 0.5 are summed and divided by four: 0.8 / 4 * 400 =
    // 80. Only after that is the store cut down to the one sweep that an average of 2 needs.
    low.addSweep(flat(5, 0.5), snap(2), p);
    EXPECT_NEAR(traceY(p, 2), (0.3 + 0.5) / 4 * 400, 1e-9);
    EXPECT_EQ(low.storedSweeps(), 1);
    // Now just the 0.5 sweep is left to average with: (0.5 + 0.7) / 2 * 400 = 240.
    low.addSweep(flat(5, 0.7), snap(2), p);
    EXPECT_NEAR(traceY(p, 2), (0.5 + 0.7) / 2 * 400, 1e-9);

    // A short stored sweep counts in the divisor with nothing added.
    AmplitudeBuilder shortOne;
    shortOne.addSweep(flat(3, 0.4), snap(2), p);
    shortOne.addSweep(flat(6, 0.4), snap(2), p);
    // Point 2 exists in both sweeps and averages to 0.4. Point 4 is missing in the stored sweep of
    // three, so its 0.4 is still divided by two and gives 0.2.
    EXPECT_NEAR(traceY(p, 2), 0.4 * 400, 1e-9);
    EXPECT_NEAR(traceY(p, 4), 0.2 * 400, 1e-9);
}

TEST(ScopeAmplitude, peaksDecayToZeroAndFollowTheLastCount)
{
    AmplitudeBuilder b;
    AmplitudePaths p;
    b.addSweep(flat(475, 0.5), snap(2), p);
    // The shorter sweep of zeros lowers no peak, but from here on the builder works with 400
    // points, which leaves point 450 out of the decay.
    b.addSweep(flat(400, 0.0), snap(2), p);
    EXPECT_DOUBLE_EQ(b.maxLevel(450), 0.5);
    // Each decay takes off about 0.003: a peak of 0.5 is still above zero after 166 steps and
    // would pass below it on the 167th, where it is held at 0.
    for (int i = 0; i < 166; ++i)
        b.decay();
    EXPECT_GT(b.maxLevel(0), 0.0);
    EXPECT_DOUBLE_EQ(b.maxLevel(450), 0.5);  // beyond the last sweep's count
    b.decay();
    EXPECT_DOUBLE_EQ(b.maxLevel(0), 0.0);
    // One more step on a peak that is already 0 must not make it negative.
    b.decay();
    EXPECT_DOUBLE_EQ(b.maxLevel(0), 0.0);
}

TEST(ScopeAmplitude, noRangeDrawsNothing)
{
    AmplitudeBuilder b;
    AmplitudePaths p;
    // With a range of 0 there is no scale to divide by. The sweep is still accepted and counted,
    // but both outlines come back empty.
    EXPECT_TRUE(b.addSweep(flat(475, 0.5), snap(2, 0, 0), p));
    EXPECT_TRUE(p.trace.isEmpty());
    EXPECT_TRUE(p.peak.isEmpty());
    EXPECT_EQ(b.binCount(), 475);
    // Longer sweeps than the peak table are cut, not written past it.
    EXPECT_TRUE(b.addSweep(flat(5000, 0.5), snap(2), p));
    EXPECT_EQ(b.binCount(), AmplitudeBuilder::kMaxPoints);
}

TEST(ScopeColorMap, anchorsBreaksAndBlends)
{
    ScopeColorMap m;
    // By default the six anchors lie at 0, 400, 800, 1200, 1600 and 2001. Index 200 is halfway
    // between the first two, so its blue is (0.3 + 1) / 2 = 0.65.
    struct Case {
        int index;
        ScopeRgb rgb;
    } cases[] = {
        {0, {0, 0, 0.3}}, {200, {0.5, 0.5, 0.65}}, {400, {1, 1, 1}}, {800, {0, 1, 0}},
        {1200, {1, 1, 0}}, {1600, {1, 0, 0}},      {2001, {1, 0, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(m.at(c.index).r, c.rgb.r, 1e-6) << c.index;
        EXPECT_NEAR(m.at(c.index).g, c.rgb.g, 1e-6) << c.index;
        EXPECT_NEAR(m.at(c.index).b, c.rgb.b, 1e-6) << c.index;
    }
    // The last section is 401 steps wide, not 400: 1800 lies 200 steps past the break at 1600.
    EXPECT_NEAR(m.at(1800).b, 200.0 / 401.0, 1e-6);
    EXPECT_EQ(m.argb(400), 0xFFFFFFFFu);
    // Alpha is full, and the blue of 0.3 * 255 = 76.5 is rounded up to 77, which is 4D.
    EXPECT_EQ(m.argb(0), 0xFF00004Du);

    // With all four breaks on 0 the first sections have no width, which must not end in a division
    // by zero. Index 0 keeps the first anchor, and from index 1 on the colour blends from the
    // fifth anchor to the sixth.
    for (int i = 0; i < 4; ++i)
        m.setBreak(i, 0);
    m.rebuild();
    EXPECT_EQ(m.at(0), ScopeColorMap::defaultAnchors()[0]);
    EXPECT_EQ(m.at(2001), ScopeColorMap::defaultAnchors()[5]);
    EXPECT_NEAR(m.at(1).r, 1.0, 1e-9);
    EXPECT_NEAR(m.at(1).b, 1.0 / 2001, 1e-6);
}

TEST(ScopeColorMap, breakSlidersHoldAgainstTheirNeighbours)
{
    ScopeColorMap m;
    struct Case {
        // The limits are uneven. Going down, breaks 1 to 3 stop on their neighbour's own value;
        // going up, break 1 stops one short of it (1199) and break 3 one short of the top (2000).
        // Break 0 may reach its neighbour at 800 and has no lower limit, so -5 passes.
        int which;
        double value, held;
    } cases[] = {{1, 1300, 1199}, {3, 2001, 2000}, {0, 900, 800}, {1, 300, 400},
                 {2, 700, 800},   {3, 1100, 1200}, {0, -5, -5},   {2, 1000, 1000}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(m.limitBreak(c.which, c.value), c.held) << c.which << " " << c.value;
}

TEST(ScopeColorMap, levelToIndex)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        // Level times 80 gives dB, and its place between floor and floor + range is scaled to 0 to
        // 2001. Half the range is 1000.5, rounded up to 1001. Values outside are held at the ends,
        // and NaN gives 0. Without a range, a level above the floor takes the top colour and one
        // on the floor takes 0.
        double level, floor, range;
        int index;
    } cases[] = {
        {"floor", 0.25, 20, 40, 0},      {"top", 0.75, 20, 40, 2001},   {"above", 0.8125, 20, 40, 2001},
        {"below", 0.0, 20, 40, 0},       {"half", 0.5, 0, 80, 1001},    {"not a number", nan, 0, 80, 0},
        {"no range", 0.5, 0, 0, 2001},   {"no range at floor", 0.0, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(levelToColorIndex(c.level, c.floor, c.range, 80), c.index) << c.name;
    EXPECT_EQ(ScopeColorMap::previewIndex(602), 1987);
    EXPECT_EQ(ScopeColorMap::previewIndex(0), 0);
}

TEST(ScopeGeometry, gridStepsBySpan)
{
    struct Case {
        // A span that sits on a limit belongs to the coarser step: 0.3499 still gets 25 Hz and
        // 0.35 gets 50 Hz, as with 749 and 750.
        double span;
        const char *label;
        double step;
    } cases[] = {
        {0.3499, "25 Hz/div", 0.025}, {0.35, "50 Hz/div", 0.05}, {1.4, "100 Hz/div", 0.1}, {3, "250 Hz/div", 0.25},
        {7, "500 Hz/div", 0.5},       {10, "1 kHz/div", 1},      {20, "2.5 kHz/div", 2.5}, {50, "5 kHz/div", 5},
        {100, "10 kHz/div", 10},      {200, "25 kHz/div", 25},   {749, "50 kHz/div", 50},  {750, "100 kHz/div", 100},
    };
    for (const Case &c : cases) {
        const GridStep s = gridStepForSpan(c.span);
        EXPECT_EQ(s.label, QString::fromLatin1(c.label)) << c.span;
        EXPECT_DOUBLE_EQ(s.kHz, c.step) << c.span;
    }
}

TEST(ScopeGeometry, gridCorrectionsAndLines)
{
    struct Case {
        // Floor and range are checked one by one, not as a sum: 25 and 60 stay as they are
        // although they reach 85, above the 80 given. A range that is too small or too large
        // becomes 60, and a floor out of bounds becomes 0.
        GridScale in, out;
    } cases[] = {{{25, 60}, {25, 60}}, {{0, 5}, {0, 60}}, {{0, 90}, {0, 60}}, {{-40, 60}, {0, 60}}, {{85, 60}, {0, 60}}};
    for (const Case &c : cases) {
        const GridScale g = correctedScale(c.in, 80);
        EXPECT_DOUBLE_EQ(g.floorLevel, c.out.floorLevel);
        EXPECT_DOUBLE_EQ(g.dynamicRange, c.out.dynamicRange);
    }
    // The K4 rule falls back to a range of 40 and keeps a negative floor.
    EXPECT_DOUBLE_EQ(correctedScaleK4({-125, 5}).dynamicRange, 40);
    EXPECT_DOUBLE_EQ(correctedScaleK4({-125, 5}).floorLevel, -125);

    // 300 px over 60 dB is 5 px per dB. The first line is at 20 dB, the ten below the floor of 25,
    // so y is -25. The next, at 30 dB, has y 25 and is labelled 30 - 80 = -50.
    const QVector<LevelLine> icom = levelLines(300, {25, 60}, 80, true);
    ASSERT_EQ(icom.size(), 9);
    EXPECT_DOUBLE_EQ(icom[0].y, -25);
    EXPECT_DOUBLE_EQ(icom[1].y, 25);
    EXPECT_DOUBLE_EQ(icom[1].label, -50);
    EXPECT_DOUBLE_EQ(icom[6].y, 275);
    EXPECT_DOUBLE_EQ(icom[6].label, 0);
    // Without the shift by a maximum the label is the level itself: -120 lies 5 dB above the floor
    // at 10 px per dB.
    const QVector<LevelLine> k4 = levelLines(400, {-125, 40}, 0, false);
    ASSERT_EQ(k4.size(), 7);
    EXPECT_DOUBLE_EQ(k4[1].label, -120);
    EXPECT_DOUBLE_EQ(k4[1].y, 5 * 10);

    // Ten steps of 10 kHz cover 500 px, so the lines are 50 px apart. The one that would fall on
    // the right edge is left out, and the last is at 450.
    const QVector<double> f = frequencyLines(14000, 100, 10, 500);
    ASSERT_EQ(f.size(), 10);
    EXPECT_DOUBLE_EQ(f.first(), 0);
    EXPECT_DOUBLE_EQ(f.last(), 450);
    EXPECT_EQ(frequencyLines(0, 100, 10, 500).size(), 9);
    EXPECT_EQ(frequencyLines(14000, 0, 10, 500).size(), 9);
}

TEST(ScopeGeometry, waterfallSegmentsClicksAndDrags)
{
    // 600 / 474 is about 1.27, and the segment ends on the half pixel at 1.5. The first and last
    // ends meet the picture's edges exactly.
    EXPECT_DOUBLE_EQ(waterfallSegmentEnd(1, 475, 600), 1.5);
    EXPECT_DOUBLE_EQ(waterfallSegmentEnd(474, 475, 600), 600);
    EXPECT_DOUBLE_EQ(waterfallSegmentEnd(0, 475, 600), 0);
    EXPECT_DOUBLE_EQ(xToFrequency(0, 14000, 100, 600), 14000);
    EXPECT_DOUBLE_EQ(xToFrequency(600, 14000, 100, 600), 14100);
    EXPECT_DOUBLE_EQ(roundToTenthKhz(14025.05), 14025.1);
    EXPECT_DOUBLE_EQ(roundToTenthKhz(14025.04), 14025.0);

    struct Case {
        const char *name;
        // With a range of 80 over 400 px, a pixel is 0.2 dB. A box at 20 starts 4 dB up, which
        // gives a floor of 10, and its 200 px give a range of 40. Ranges are held between 10 and
        // maxDb, floors to the slider's -30 to 70: 390 px would be 78 dB and becomes 70.
        double boxY, boxH, floor, range;
        LevelWindow out;
    } cases[] = {
        {"4 dB above a floor of 0", 20, 200, 0, 80, {10, 40}},
        {"a range below 10", 100, 5, 0, 80, {20, 10}},
        {"a range above maxDb", 0, 600, 20, 60, {20, 80}},
        {"a floor above the slider", 390, 100, 0, 80, {70, 20}},
    };
    for (const Case &c : cases) {
        const LevelWindow w = levelWindowFromDrag(c.boxY, c.boxH, 400, {c.floor, c.range}, 80, -30, 70);
        EXPECT_NEAR(w.floorLevel, c.out.floorLevel, 1e-9) << c.name;
        EXPECT_NEAR(w.dynamicRange, c.out.dynamicRange, 1e-9) << c.name;
    }
}

TEST(ScopeGeometry, passbandOffsets)
{
    struct Case {
        const char *mode;
        double shift, width;
        bool cwLsb, sub;
        // The offset runs from the marker to the left edge of the passband. LSB mirrors USB: -(0.3
        // + 2.4) = -2.7. CW-R with a shift of 0.2 and a width of 0.5 gives -0.2 - 0.25 = -0.45,
        // and the cwLsb flag turns the shift round: 0.2 - 0.25 = -0.05. An empty mode, WFM and DV
        // on the sub receiver get 0.1.
        double offset;
    } cases[] = {
        {"USB", 0, 2.4, false, false, 0.3},      {"LSB", 0, 2.4, false, false, -2.7},
        {"CW-R", 0.2, 0.5, false, false, -0.45}, {"CW-R", 0.2, 0.5, true, false, -0.05},
        {"CW", 0.2, 0.5, true, false, -0.45},    {"WFM", 0, 15, false, false, 0.1},
        {"", 0, 2.4, false, false, 0.1},         {"DV", 0, 6, false, false, -3},
        {"DV", 0, 6, false, true, 0.1},          {"RTTY", 0, 0.5, false, false, -0.335},
        {"RTTY-R", 0, 0.5, false, false, -0.335}, {"AM", 0.1, 6, false, false, -2.9},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(passbandOffsetKhz(QString::fromLatin1(c.mode), c.shift, c.width, c.cwLsb, c.sub), c.offset, 1e-9)
            << c.mode << " " << c.sub;
}

TEST(ScopeGeometry, markersAndPassbands)
{
    MarkerInput in;
    in.trxName = QStringLiteral("IC-7300");
    in.centreMode = false;
    in.vfoValid = in.filterValid = true;
    in.start = 14000;
    in.end = 14100;
    in.width = 500;
    in.vfoA = 14050;
    in.bandWidthMain = 2.4;
    in.offsetKhzMain = passbandOffsetKhz(QStringLiteral("USB"), 0, 2.4, false, false);
    MarkerPlaces p = placeMainMarker(in);
    EXPECT_TRUE(p.mainMarker.shown);
    // 50 kHz at 5 px per kHz is 250, less one pixel. The passband starts from that marker: 249 +
    // 0.3 * 5 = 250.5.
    EXPECT_DOUBLE_EQ(p.mainMarker.x, 249);
    EXPECT_NEAR(p.mainPass.x, 250.5, 1e-9);
    EXPECT_NEAR(p.mainPass.width, 12, 1e-9);
    in.offsetKhzMain = passbandOffsetKhz(QStringLiteral("LSB"), 0, 2.4, false, false);
    EXPECT_NEAR(placeMainMarker(in).mainPass.x, 235.5, 1e-9);

    // The passband follows a span change (offsets are kept in kHz).
    in.end = 14050;
    // Half the span doubles the scale to 10 px per kHz, so -2.7 kHz becomes 27 px.
    EXPECT_NEAR(placeMainMarker(in).mainPass.x, placeMainMarker(in).mainMarker.x - 27, 1e-9);
    in.end = 14100;

    struct Edge {
        double vfo;
        bool shown;
    } edges[] = {{13990, true}, {13985, false}, {14114.9, true}, {14115, false}};
    // A marker somewhat outside the axis still counts as shown, so that a passband reaching into
    // view is not lost with it. 14115 is the first value tested above the axis that is out.
    for (const Edge &e : edges) {
        in.vfoA = e.vfo;
        EXPECT_EQ(placeMainMarker(in).mainMarker.shown, e.shown) << e.vfo;
    }
    in.vfoA = 14050;
    in.rit = 0.5;
    // RIT moves the marker by 0.5 * 5 = 2.5 px, but in centre mode, just below, it is left out.
    EXPECT_DOUBLE_EQ(placeMainMarker(in).mainMarker.x, 251.5);
    in.centreMode = true;
    EXPECT_DOUBLE_EQ(placeMainMarker(in).mainMarker.x, 249);
    in.rit = 0;

    // Watchdogs: without a fresh frequency no marker; without a filter no passband.
    in.filterValid = false;
    p = placeMainMarker(in);
    EXPECT_TRUE(p.mainMarker.shown);
    EXPECT_FALSE(p.mainPass.shown);
    in.vfoValid = false;
    EXPECT_FALSE(placeMainMarker(in).mainMarker.shown);
    EXPECT_DOUBLE_EQ(watchdogSeconds(QStringLiteral("IC-7610")), 3.0);
    EXPECT_DOUBLE_EQ(watchdogSeconds(QStringLiteral("IC-9700")), 7.0);

    // The IC-7300's second marker is VFO B, without a passband.
    in.vfoValid = in.filterValid = true;
    in.vfoB = 14020;
    p = placeSubMarker(in);
    EXPECT_TRUE(p.subMarker.shown);
    EXPECT_FALSE(p.subPass.shown);
    in.trxName = QStringLiteral("IC-7610");
    EXPECT_TRUE(placeSubMarker(in).subPass.shown);

    // IC-9700: centre mode on main puts the marker in the middle; the sub scope hides main.
    in.trxName = QStringLiteral("IC-9700");
    in.vfoValid = false;
    p = placeMainMarker(in);
    // Centre mode is still on from above, so the middle is used even though the frequency is not
    // valid. It is the exact middle, without the one pixel taken off elsewhere.
    EXPECT_DOUBLE_EQ(p.mainMarker.x, 250);
    in.bandWidthMain = 0.005;
    EXPECT_FALSE(placeMainMarker(in).mainPass.shown);
    in.forMain = false;
    p = placeMainMarker(in);
    EXPECT_FALSE(p.mainMarker.shown);
    EXPECT_FALSE(p.mainPass.shown);
}
