// The K4 panadapter stream as it may arrive: any bytes, cut into reads of
// any size, through the frame parser and what a window makes of a packet.
#include <cmath>
#include <cstdint>

#include "rig/scope/K4PanadapterView.h"
#include "rig/scope/ScopeColorMap.h"
#include "rig/scope/K4_Panadapter.h"

using namespace tvk::rig::scope;

namespace {

void check(K4_PA_Packet &p)
{
    // Bounds are written as a negated "in range", here and below, so that NaN traps as well.
    if (!(std::isfinite(p.sampleRate) && p.sampleRate >= 0 && p.sampleRate <= 999.999))
        __builtin_trap();
    if (!(std::isfinite(p.centerFrequency) && std::isfinite(p.autoReference)))
        __builtin_trap();
    if (p.streamID.size() > 1)
        __builtin_trap();
    // The 1e-9 on both sides lets floating-point rounding at the limits pass.
    for (double b : p.dataBins)
        if (!(b >= -3266.8 - 1e-9 && b <= 3286.7 + 1e-9))
            __builtin_trap();
    const double widths[] = {300, 1200, 2100};
    const K4SpanChoice choices[] = {{K4SpanChoice::Item, 10}, {K4SpanChoice::WholeBand, 0}, {K4SpanChoice::Dragged, 0}};
    // The settings change together: round 0 is 300 wide with an Item span, round 1 is 1200 wide as
    // a mini pan over the whole band, round 2 is 2100 wide and dragged. Other combinations are not
    // tried.
    for (int k = 0; k < 3; ++k) {
        // Each round works on its own copy, so nothing done to the packet in one round reaches the
        // next.
        K4_PA_Packet copy = p;
        K4PanSnapshot snap;
        snap.span = choices[k];
        snap.desiredSpan = 70;
        snap.windowWidth = widths[k];
        snap.isMiniPan = k == 1;
        const K4Sweep s = k4MakeSweep(copy, snap);
        if (s.levels.size() > K4_PA_Packet::kBins)
            __builtin_trap();
        // The level is tested first, so a negative or non-finite one traps before it gets to the
        // colour lookup. The third argument is 10, 50 and 90 in the three rounds, and the index
        // must stay within 0 to 2001.
        for (double v : s.levels)
            if (!(v >= 0 && std::isfinite(v)) || levelToColorIndex(v, 0, 10 + 40 * k, kK4MaxDb) < 0 ||
                levelToColorIndex(v, 0, 10 + 40 * k, kK4MaxDb) > 2001)
                __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The read size comes from the first byte, so there must be one.
    if (size == 0)
        return 0;
    // The first byte sets the size of the reads.
    const size_t read = 1 + size_t(data[0]) * 37;
    K4FrameParser parser;
    // A first byte of 0 gives reads of 1 byte, 255 gives 1 + 255 * 37 = 9436. The last read is cut
    // to the bytes left.
    for (size_t i = 1; i < size; i += read) {
        const size_t take = read < size - i ? read : size - i;
        parser.append(reinterpret_cast<const char *>(data + i), qsizetype(take),
                      [](std::shared_ptr<K4_PA_Packet> p) { check(*p); });
        // Tested after every read: a whole frame must have been taken out by then, so less than
        // one frame may stay behind.
        if (parser.buffered() >= K4FrameParser::kFrameSize)
            __builtin_trap();
    }
    return 0;
}
