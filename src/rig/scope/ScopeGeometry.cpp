/*
 * Computes scope positions as pure functions: values in, coordinates out, nothing kept between
 * calls. Frequencies are in kHz and x runs from the left of the grid. levelLines() draws whatever
 * scale it is given, so any correction has to come first. The two marker functions take the places
 * found so far, replace their own two boxes and hand the rest back, so that main and sub can be
 * chained.
 */
#include "rig/scope/ScopeGeometry.h"

#include <algorithm>
#include <cmath>

#include "rig/scope/ScopeColorMap.h"

namespace tvk::rig::scope {

// The bounds are exclusive: a span of 7.5 kHz misses the 500 Hz row and gets 1 kHz/div.
GridStep gridStepForSpan(double span)
{
    struct Row {
        double below;
        const char *label;
        double step;
    };
    static const Row kRows[] = {
        {0.35, "25 Hz/div", 0.025}, {0.75, "50 Hz/div", 0.05},   {1.5, "100 Hz/div", 0.1},
        {3.5, "250 Hz/div", 0.25},  {7.5, "500 Hz/div", 0.5},    {15, "1 kHz/div", 1},
        {35, "2.5 kHz/div", 2.5},   {75, "5 kHz/div", 5},        {150, "10 kHz/div", 10},
        {350, "25 kHz/div", 25},    {750, "50 kHz/div", 50},
    };
    for (const Row &r : kRows)
        if (span < r.below)
            return {QString::fromLatin1(r.label), r.step};
    return {QStringLiteral("100 kHz/div"), 100};
}

GridScale correctedScale(GridScale s, double maxDb)
{
    // Written as a negated range test so that a value that is not a number is replaced too.
    if (!(s.dynamicRange >= 10 && s.dynamicRange <= maxDb))
        s.dynamicRange = 60;
    if (!(s.floorLevel >= -30 && s.floorLevel <= maxDb))
        s.floorLevel = 0;
    return s;
}

GridScale correctedScaleK4(GridScale s)
{
    if (!(s.dynamicRange >= 10))
        s.dynamicRange = 40;
    return s;
}

QVector<LevelLine> levelLines(double height, GridScale s, double maxDb, bool labelFromMaxDb)
{
    QVector<LevelLine> out;
    if (height <= 0 || s.dynamicRange <= 0)
        return out;
    const double pxPerDb = height / s.dynamicRange;
    // Lines sit on multiples of 10 dB, so the first may fall below the bottom edge: floor 5 gives
    // base 0. The three extra lines make sure the top is reached; with range 60 they run to 80,
    // past the top at 65.
    const double base = std::floor(s.floorLevel / 10.0) * 10.0;
    const int n = int(std::floor(s.dynamicRange / 10.0)) + 3;
    for (int i = 0; i < n; ++i) {
        const double level = base + 10.0 * i;
        out.append({(level - s.floorLevel) * pxPerDb, labelFromMaxDb ? level - maxDb : level});
    }
    return out;
}

QVector<double> frequencyLines(double start, double span, double step, double width)
{
    QVector<double> xs;
    if (start > 0 && span > 0 && step > 0) {
        // Past a few thousand lines nothing can be seen apart.
        const double end = start + span;
        // Starts at the first multiple of the step inside the span: from 14003 kHz with step 5
        // that is 14005.
        for (double f = std::ceil(start / step) * step; f < end && xs.size() < 4096; f += step)
            xs.append(frequencyToX(f, start, span, width));
        return xs;
    }
    for (int k = 1; k <= 9; ++k)
        xs.append(width * k / 10.0);
    return xs;
}

double waterfallSegmentEnd(int index, int count, double width)
{
    if (count < 2)
        return 0;
    // Doubling before rounding and halving after gives half points: index 1 of 4 over 100 px is
    // 33.33, so 33.5.
    return double(roundHalfAway(2.0 * index * width / (count - 1))) / 2.0;
}

double roundToTenthKhz(double kHz)
{
    return double(roundHalfAway(kHz * 10.0)) / 10.0;
}

LevelWindow levelWindowFromDrag(double boxY, double boxHeight, double height, GridScale now, double maxDb,
                                double floorMin, double floorMax)
{
    LevelWindow w{now.floorLevel, now.dynamicRange};
    if (height <= 0 || now.dynamicRange <= 0)
        return w;
    const double pxPerDb = height / now.dynamicRange;
    // At 300 px for 60 dB a dB takes 5 px, so a box 50 px up raises floor 0 to 10, and a height of
    // 150 px gives a range of 30.
    w.floorLevel = std::clamp(std::max(now.floorLevel + boxY / pxPerDb, 10.0), floorMin, floorMax);
    w.dynamicRange = std::clamp(boxHeight / pxPerDb, 10.0, std::max(maxDb, 10.0));
    return w;
}

double passbandOffsetKhz(const QString &mode, double s, double w, bool cwLsb, bool sub)
{
    double base;
    if (mode == QLatin1String("LSB"))
        base = -1.5 - s;
    else if (mode == QLatin1String("USB"))
        base = s + 1.5;
    else if (mode == QLatin1String("CW"))
        base = cwLsb ? -s : s;
    else if (mode == QLatin1String("CW-R"))
        base = cwLsb ? s : -s;
    else if (mode == QLatin1String("AM") || mode == QLatin1String("PSK"))
        base = s;
    else if (mode == QLatin1String("FM"))
        base = 0;
    else if (!sub && (mode == QLatin1String("DV") || mode == QLatin1String("DD")))
        base = 0;
    else if (mode == QLatin1String("PSK-R"))
        base = -s;
    else if (mode == QLatin1String("RTTY"))
        base = -0.085 - s;
    else if (mode == QLatin1String("RTTY-R"))
        base = s - 0.085;
    else
        return 0.1;
    // base is the middle of the passband; USB with shift 0 and width 2.4 gives 1.5 - 1.2 = 0.3
    // kHz.
    return base - w / 2.0;
}

namespace {

double widthToX(double w, const MarkerInput &in)
{
    const double span = in.end - in.start;
    return span == 0 ? 1.0 : w * in.width / span;
}

bool nearSpan(double f, const MarkerInput &in)
{
    // With the margin of 15 kHz a marker just outside the span is still placed, and so is a
    // passband that reaches from there into view.
    return in.start - 15 < f && f < in.end + 15;
}

bool is9700(const MarkerInput &in)
{
    return in.trxName == QLatin1String("IC-9700");
}

} // namespace

MarkerPlaces placeMainMarker(const MarkerInput &in, MarkerPlaces p)
{
    p.mainMarker = {};
    p.mainPass = {};
    if (is9700(in) && in.forMain && in.centreMode) {
        const double x = in.width / 2.0;
        p.mainMarker = {true, x, 0};
        if (in.bandWidthMain >= 0.01 && in.filterValid)
            p.mainPass = {true, x + widthToX(in.offsetKhzMain, in), widthToX(in.bandWidthMain, in)};
        return p;
    }
    if (is9700(in) && !in.forMain)
        return p;
    // RIT moves the main marker only outside centre mode.
    const double f = in.centreMode ? in.vfoA : in.vfoA + in.rit;
    if (nearSpan(f, in) && in.vfoValid) {
        const double x = frequencyToX(f, in.start, in.end - in.start, in.width) - 1;
        p.mainMarker = {true, x, 0};
        if (in.filterValid)
            p.mainPass = {true, x + widthToX(in.offsetKhzMain, in), widthToX(in.bandWidthMain, in)};
    }
    return p;
}

MarkerPlaces placeSubMarker(const MarkerInput &in, MarkerPlaces p)
{
    p.subMarker = {};
    p.subPass = {};
    double x = 0;
    if (is9700(in) && !in.forMain && in.centreMode) {
        x = in.width / 2.0;
        p.subMarker = {true, x, 0};
        if (in.bandWidthSub < 0.01)
            return p;
        // The passband follows below, as in every other case.
    } else if (is9700(in) && in.forMain) {
        if (nearSpan(in.vfoB, in))
            p.subMarker = {true, frequencyToX(in.vfoB, in.start, in.end - in.start, in.width) - 1, 0};
        return p;
    }
    const double f = is9700(in) && !in.forMain ? in.vfoB + in.rit : in.vfoB;
    // Here the sub marker needs valid filter data as well as a valid VFO, where the main marker is
    // drawn on the VFO alone.
    if (!(nearSpan(f, in) && in.vfoValid && in.filterValid)) {
        p.subMarker = {};
        return p;
    }
    x = frequencyToX(f, in.start, in.end - in.start, in.width) - 1;
    p.subMarker = {true, x, 0};
    if (in.trxName == QLatin1String("IC-7300") || in.trxName == QLatin1String("IC-705"))
        return p;
    p.subPass = {true, x + widthToX(in.offsetKhzSub, in), widthToX(in.bandWidthSub, in)};
    return p;
}

double watchdogSeconds(const QString &trxName)
{
    return trxName == QLatin1String("IC-9700") ? 7.0 : 3.0;
}

} // namespace tvk::rig::scope
