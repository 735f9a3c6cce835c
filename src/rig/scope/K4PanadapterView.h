#pragma once
// What a K4 panadapter window makes of one packet, away from the main
// thread: the bins of the chosen span around the centre, levels above the
// radio's auto reference, grouped to the window's width; and where the
// VFO markers and passbands go.
#include <QVector>

#include "rig/scope/K4_Panadapter.h"
#include "rig/scope/ScopeGeometry.h"

namespace tvk::rig::scope {

inline constexpr double kK4MaxDb = 130.0;
inline constexpr double kK4MinMaxLevel = 10.0;

// Bins first .. end-1 cover centre ± span/2.
struct K4BinWindow {
    int first = 0, end = 0;
    int count() const { return end - first; }
};
K4BinWindow k4BinWindow(double desiredSpanKhz, double sampleRateKhz);

// Bins per value: 4 when the bins are more than twice the width, 2 when
// more than the width, else 1.
int k4GroupSize(int count, double windowWidth);

// The span the span pop-up asks for at this sample rate: an item's span,
// lowered to the sample rate; the whole band; or (no item, after a drag)
// the span as it is.
struct K4SpanChoice {
    enum Kind { Item, WholeBand, Dragged } kind = WholeBand;
    double itemKhz = 0;
};
double k4DesiredSpan(const K4SpanChoice &choice, double current, double sampleRateKhz);

// Everything the main thread owns that one packet needs, taken as it was.
struct K4PanSnapshot {
    bool isMiniPan = false;
    K4SpanChoice span;
    double desiredSpan = 100.0;
    double windowWidth = 900;
    double maxLevel = kK4MinMaxLevel;
};

// The values of one packet for the trace (fractions of 130 dB above the
// auto reference), one per group of bins.
struct K4Sweep {
    QVector<double> levels;
    double desiredSpan = 0, sampleRate = 0, centerFrequency = 0, autoReference = 0;
    quint8 sequenceNumber = 0;
    QString streamID;
};
// Changes the packet's bins in place (levels above the auto reference).
K4Sweep k4MakeSweep(K4_PA_Packet &packet, const K4PanSnapshot &snap);

// Labels and axis follow every twentieth packet.
inline bool k4LabelsFollow(quint8 sequenceNumber) { return sequenceNumber % 20 == 0; }

// Passband's left edge from the marker, kHz, by side-band code.
double k4PassbandOffset(int sideBandCode, double ifCentre, double bandWidth);

struct K4MarkerInput {
    double start = 0, end = 0, width = 0;  // axis and grid width
    double vfo = 0, rit = 0, ifCentre = 0, bandWidth = 0;
    int sideBand = 0;
};
// The marker and its passband; not shown when the VFO is more than 15 kHz
// outside the axis.
struct K4MarkerPlace {
    BoxPlace marker, pass;
};
K4MarkerPlace k4PlaceMarker(const K4MarkerInput &in);

// A span dragged in the grid: narrower than one grid step is taken for a
// slip of the hand.
bool k4DragIsSpan(double from, double to, double gridStepKhz);

} // namespace tvk::rig::scope
