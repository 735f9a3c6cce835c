#pragma once
// What the VHF, UHF and microwave locator contests share before they state
// their own rules: a serial per band ("#000", dupes count) with the
// locator, the two-word split that takes the locator, distance points
// between the sent and the received locator, the band refusals, the
// locator suggestion (the log's first QSO with the call, then the
// call-history file's "grids" table), the statistics of grids, QSOs,
// total, ODX and points per band, the square table, the grid map, and the
// EDI log by the module's profile instead of Cabrillo.
#include <QString>
#include <QStringList>

#include <array>

#include "contest/engine/RuleParts.h"
#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

// `ediProfile` is the class name of the module's EDI profile.
ContestRules vhf(const QString &ediProfile);

// The warning shown after the start while "MyLocator" is no valid
// 6-character locator.
Alert vhfOwnLocatorAlert();

// The statistics columns Band, Grids, QSOs, Total, ODX and Points.
std::vector<engine::StatColumnSpec> vhfStatColumns(const std::array<double, 6> &widths);
// One row per band: the distinct squares of the band's 6-character
// locators in `locatorColumn` and the band's ODX and points, all three
// from the whole log (dupes too); QSOs (no dupes) and Total from the list
// the window gives.
engine::StatLayout vhfStatistics(const QStringList &bands, const std::array<double, 6> &widths,
                                 engine::QsoColumn locatorColumn = engine::QsoColumn::Num2Rx);

// The multiplier window of squares: one row per square of the log's
// 6-character locators in `column`, a column per band counting the QSOs
// of the list whose locator begins with it; every column is W / divisor.
engine::TableSpec vhfSquareTable(engine::QsoColumn column, const QStringList &bands, double divisor);

// The square-bonus contests (UKAC and its kin): the own locator is sent,
// the square (first four characters of a locator of at least four) is
// credited once per band, and the lines add 500 points per square to the
// distance points; getQsoPoints and getMultipliers answer 0 (the score
// stands in the lines alone). No call-history suggestion.
ContestRules vhfSquareBonus(const QString &ediProfile, const QStringList &bands);
// The rule of the square candidate (pm1) and its credit per band.
MultRule vhfSquareMult();

} // namespace tvk::contest::presets
