#pragma once
// What the digital contests that exchange 4-character grid squares share:
// the received square checked as exactly 4 characters, the warning shown at
// the start while the own square is not valid (every distance would be 0),
// and the Cabrillo mode words of the FT modes.
#include <QString>

#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

// The received exchange must be a valid 4-character square; the start
// warning tests `ownSetting` ("MyLocator" or "ExchangeToSend") for a valid
// locator of the form given.
void gridSquareExchange(ContestRules &rules, const QString &ownSetting, engine::LocatorForm ownForm);

// A valid square of exactly 4 characters (upper case).
bool isGridSquare(const QString &text);

// Kilometres between two valid locators on the contest sphere; 0 otherwise.
double gridKm(const QString &from, const QString &to);

// " CW " for CW, " RY " for RTTY, `psk` for PSK, " DG " for FT4 and FT8.
std::vector<engine::CabModeCode> gridCabrilloModes(const QString &psk = QStringLiteral(" PS "));

} // namespace tvk::contest::presets
