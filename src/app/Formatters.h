#pragma once
// The digit arithmetic of the clickable frequency displays, and the entry
// rules of common/EntryFormatters.h under the names the windows use. Pure
// logic: the widgets in ui/ apply these answers to their fields.
#include <QString>

#include "common/EntryFormatters.h"

#include <optional>

namespace tvk::app {

using common::FormatterCallsign;
using common::FormatterHex;
using common::FormatterMode;
using common::PartialResult;

// Frequency displays in kHz with three decimals and group separators,
// right-aligned: which character a point lies over and what a click on it adds.
struct DigitMetrics {
    double digitWidth = 0;
    double separatorWidth = 0;
};

// Large displays (text taller than 60 points) use fixed widths.
DigitMetrics digitMetricsFor(double textHeight, double measuredDigitWidth, double measuredSeparatorWidth);
// Position from the right (1 = rightmost character) of a point `distanceFromRight` away.
int digitPosition(double distanceFromRight, const DigitMetrics &m);
// Step in kHz for a position; separators and positions out of range give 0.
double stepForPosition(int position);
// The whole click: nothing (empty) when the field is disabled or its value is
// below 1.0; otherwise the signed step (negative in the lower half).
std::optional<double> clickStep(bool enabled, double value, double fieldWidth, double fieldHeight, double x, double y,
                                const DigitMetrics &m);
// The character index (from the left) to highlight under the pointer; -1 for none.
int hoverHighlightIndex(int position, int textLength);

} // namespace tvk::app

namespace tvk::app {
// The logging window's frequency text (kHz, grouped by the locale with ","
// or ".") as kHz. With both kinds of separator the last one is the decimal
// one; a single separator is decimal unless it can only group (three digits
// after at most three: "14.085" is 14085 kHz). Text typed without a decimal
// part is read as whole kHz. Unreadable text gives 0.
double frequencyTextToKHz(const QString &text);
// The frequency as that field shows it: grouped, with one to three decimals.
QString frequencyKHzToText(double kHz);
} // namespace tvk::app
