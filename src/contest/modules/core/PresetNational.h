#pragma once
// The shared shape of the national and second-group DX contests: their
// texts, the Cabrillo conventions and the header lists they all start from.
// Like every preset it never states a Must part; the module still names its
// gates, keys, scopes, statistics and Cabrillo layout itself.
#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

ContestRules national();

// The Cabrillo QSO line most of these contests use: own call to column 44,
// report cut to 3, sent exchange cut to 6 (`sentCut` 0: whole), the worked
// call, report and received exchange, then the transmitter "0".
engine::CabrilloSpec nationalCabrillo(int sentCut = 6);

} // namespace tvk::contest::presets
