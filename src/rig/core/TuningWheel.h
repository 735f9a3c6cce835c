#pragma once
// Where a tuning wheel or knob takes a frequency: n steps (rounded to whole
// steps, halves away from zero) from f, landing on a multiple of the step
// from 0.1 kHz up. With `thirds`, 8.33 kHz air-band steps land on the
// radio's thirds of a kilohertz. Nothing below 100 kHz.

#include <optional>

namespace tvk::rig {

std::optional<double> wheelTarget(double f, double n, double stepKhz, bool thirds);

} // namespace tvk::rig
