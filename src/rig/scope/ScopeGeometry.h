#pragma once
// Where things go on a scope: the grid (steps, corrected scale, lines), the
// waterfall's segment ends, clicks → frequencies, a dragged level window,
// and the VFO markers with their passbands.
#include <QString>
#include <QVector>

namespace tvk::rig::scope {

struct GridStep {
    QString label;  // "5 kHz/div"
    double kHz = 0;
};
// The first row whose bound the span lies below.
GridStep gridStepForSpan(double spanKhz);

struct GridScale {
    double floorLevel = 0, dynamicRange = 0;
};
// The Icom grid's correction before drawing: a range below 10 or above
// maxDb becomes 60, a floor below −30 or above maxDb becomes 0. The K4 grid
// only turns a range below 10 into 40.
GridScale correctedScale(GridScale s, double maxDb);
GridScale correctedScaleK4(GridScale s);

struct LevelLine {
    double y = 0;       // from the bottom edge
    double label = 0;   // dB shown
};
// `labelFromMaxDb`: the Icom labels count down from maxDb; the K4's show the level.
QVector<LevelLine> levelLines(double height, GridScale s, double maxDb, bool labelFromMaxDb);
// x of every vertical line; nine even lines when there is no span yet.
QVector<double> frequencyLines(double start, double span, double step, double width);

inline double frequencyToX(double kHz, double start, double span, double width)
{
    return span == 0 ? 1.0 : (kHz - start) * width / span;
}
inline double xToFrequency(double x, double start, double span, double width)
{
    return width > 0 ? start + span * x / width : start;
}
// Right end of point `index`'s waterfall segment, to the nearest half point.
double waterfallSegmentEnd(int index, int count, double width);
// A dragged edge, to the nearest 0.1 kHz.
double roundToTenthKhz(double kHz);

// An Option-drag's level window at mouse-up: the floor is at least 10 dB
// and within the floor slider, the range within 10 … maxDb, so grid and
// trace agree with the sliders.
struct LevelWindow {
    double floorLevel = 0, dynamicRange = 0;
};
LevelWindow levelWindowFromDrag(double boxY, double boxHeight, double height, GridScale now, double maxDb,
                                double floorMin, double floorMax);

// Passband left edge relative to the tuned frequency, kHz.
double passbandOffsetKhz(const QString &mode, double shift, double width, bool cwNormalIsLsb, bool sub);

// Everything the marker placement reads (the scope window's state).
struct MarkerInput {
    QString trxName;
    bool forMain = true, centreMode = true;
    bool vfoValid = false, filterValid = false;
    double start = 0, end = 0;  // kHz
    double width = 0;           // grid width, px
    double vfoA = 0, vfoB = 0, rit = 0;
    double bandWidthMain = 0.00001, bandWidthSub = 0.00001;
    double offsetKhzMain = 0, offsetKhzSub = 0;
};
struct BoxPlace {
    bool shown = false;
    double x = 0, width = 0;
};
struct MarkerPlaces {
    BoxPlace mainMarker, mainPass, subMarker, subPass;
};
MarkerPlaces placeMainMarker(const MarkerInput &in, MarkerPlaces p = {});
MarkerPlaces placeSubMarker(const MarkerInput &in, MarkerPlaces p = {});
// Seconds of the VFO and filter watchdogs (the IC-9700's are longer).
double watchdogSeconds(const QString &trxName);
inline constexpr double kSubWatchdogSeconds = 7.0;

} // namespace tvk::rig::scope
