#pragma once
#include "app/StartupChecks.h"

namespace tvk::app {
// Light or dark palettes of our own; System leaves the platform's look alone.
void applyAppearance(Appearance appearance);
} // namespace tvk::app
