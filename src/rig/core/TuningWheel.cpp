/*
 * Moves a frequency in kHz by whole wheel steps, then snaps the result to thirds or to a step
 * multiple.
 */
#include "rig/core/TuningWheel.h"

#include <cmath>

namespace tvk::rig {

std::optional<double> wheelTarget(double f, double n, double stepKhz, bool thirds)
{
    if (!(f >= 100.0) || !std::isfinite(n) || !std::isfinite(stepKhz))
        return std::nullopt;
    f += double(std::llround(n)) * stepKhz;
    if (thirds && stepKhz >= 8.0 && stepKhz <= 9.2) {
        const double k = std::floor(f);
        const double r = (f - k) * 1000.0;
        return r < 300 ? k : r < 500 ? k + 0.333 : r < 800 ? k + 0.667 : k + 1.0;
    }
    if (stepKhz >= 0.1) {
        // Whole hertz first: 3573.8 kHz is 3573799.99… Hz in binary.
        const long long s = std::llround(stepKhz * 1000.0);
        const long long g = std::llround(f * 1000.0);
        // The integer division truncates: 14025.4 kHz plus one 1 kHz step is 14026400 Hz and lands
        // on 14026.
        if (s > 0)
            f = double(s * (g / s)) / 1000.0;
    }
    return f;
}

} // namespace tvk::rig
