/*
 * Turns one decoded packet into the values a window draws, and places the marker and passband on
 * its axis. k4MakeSweep settles the span, picks the matching bins around the centre, rescales them
 * in place and averages them in groups to suit the window's width. The functions keep no state
 * between calls.
 */
#include "rig/scope/K4PanadapterView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rig/scope/ScopeColorMap.h"

namespace tvk::rig::scope {

K4BinWindow k4BinWindow(double desiredSpanKhz, double sampleRateKhz)
{
    constexpr int half = K4_PA_Packet::kBins / 2;
    const double n = desiredSpanKhz * K4_PA_Packet::kBins / (2 * sampleRateKhz);
    // Not a number shows nothing; anything past the band shows all of it.
    int bins = 0;
    // Compared before the cast, since turning an out-of-range double into an int is undefined. 100
    // kHz at a rate of 400 gives 256, so bins 768 to 1279.
    if (n >= half)
        bins = half;
    else if (n > 0)
        bins = int(n);
    return {half - bins, bins + half};
}

int k4GroupSize(int count, double windowWidth)
{
    if (2 * windowWidth < count)
        return 4;
    if (windowWidth < count)
        return 2;
    return 1;
}

double k4DesiredSpan(const K4SpanChoice &choice, double current, double sampleRateKhz)
{
    switch (choice.kind) {
    case K4SpanChoice::Item:
        return std::min(choice.itemKhz, sampleRateKhz);
    case K4SpanChoice::WholeBand:
        return sampleRateKhz;
    case K4SpanChoice::Dragged:
        break;
    }
    return current;
}

K4Sweep k4MakeSweep(K4_PA_Packet &packet, const K4PanSnapshot &snap)
{
    K4Sweep out;
    out.sampleRate = packet.sampleRate;
    out.centerFrequency = packet.centerFrequency;
    out.autoReference = packet.autoReference;
    out.sequenceNumber = packet.sequenceNumber;
    out.streamID = packet.streamID;
    out.desiredSpan = snap.isMiniPan ? packet.sampleRate : k4DesiredSpan(snap.span, snap.desiredSpan, packet.sampleRate);
    const K4BinWindow w = k4BinWindow(out.desiredSpan, packet.sampleRate);
    double *bins = packet.dataBins.data();
    // Works on the packet itself, so a second pass would subtract the reference twice; bins
    // outside the window keep their old values. Levels below the reference become 0, but nothing
    // caps them at 1.
    for (int i = w.first; i < w.end; ++i)
        bins[i] = std::max(bins[i] - packet.autoReference, 0.0) / kK4MaxDb;
    const int group = k4GroupSize(w.count(), snap.windowWidth);
    out.levels.reserve((w.count() + group - 1) / group);
    for (int i = w.first; i < w.end; i += group) {
        const int last = std::min(i + group, w.end);
        double sum = 0;
        for (int k = i; k < last; ++k)
            sum += bins[k];
        out.levels.append(sum / (last - i));
    }
    return out;
}

double k4PassbandOffset(int sideBandCode, double ifCentre, double bandWidth)
{
    // Codes 2 and 3 mirror the passband's centre: with a centre of 1.5 and a width of 2.8 the left
    // edge lies at -2.9 or +0.1.
    switch (sideBandCode) {
    case 1:
        return -bandWidth / 2;
    case 2:
        return -ifCentre - bandWidth / 2;
    case 3:
        return ifCentre - bandWidth / 2;
    case 4:
    case 5:
        return -0.085 - bandWidth / 2;
    default:
        return 0.1;
    }
}

K4MarkerPlace k4PlaceMarker(const K4MarkerInput &in)
{
    K4MarkerPlace out;
    const double f = in.vfo + in.rit;
    // Written as a negated test so that a NaN frequency returns here too.
    if (!(f > in.start - 15.0 && f < in.end + 15.0))
        return out;
    const double span = in.end - in.start;
    const double x = frequencyToX(f, in.start, span, in.width);
    const auto widthOf = [&](double df) { return span == 0 ? 1.0 : in.width / span * df; };
    out.marker = {true, x - 1, 2};
    out.pass = {true, x - 1 + widthOf(k4PassbandOffset(in.sideBand, in.ifCentre, in.bandWidth)), widthOf(in.bandWidth)};
    return out;
}

bool k4DragIsSpan(double from, double to, double gridStepKhz)
{
    // A drag to the left gives a negative width and so fails as well.
    return gridStepKhz > 0 && to - from >= gridStepKhz;
}

} // namespace tvk::rig::scope
