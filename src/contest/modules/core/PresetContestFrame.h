#pragma once
// The frame of the fourth national group (the RSGB, SAC, SP DX, UK/EI and
// Russian DX contests and their neighbours): the constant answers, the
// widths of the statistics tables, one multiplier window whose columns are
// the bands plus the entry, the VHF band designators of the Cabrillo line,
// the two-field exchange split and M = 1 for a contest without multipliers.
// Like every preset it chooses no Must part: each module states its gate
// order, dupe key, scopes, statistics sources and Cabrillo layout.
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

#include "contest/engine/RuleParts.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

ContestRules frame28();

// Multiplier k (0–2) of a frame module: the credit rule, and M becomes the
// count of credited rows (the frame's M is 1 while a contest has none).
void frame28Mult(ContestRules &rules, int k, MultRule mult);

// The statistics sources most of these modules state: counts from the
// window's list, points summed over the whole log.
engine::StatsSources frame28Sources();

// The statistics table with the frame's widths for its column count
// (six: 60/50…/48; five: 70/60/60/60/57; four: 80/75/75/78).
void frame28Statistics(ContestRules &rules, const QStringList &titles, const std::vector<NationalRow> &rows,
                       const std::vector<engine::StatCell> &rowCells,
                       const std::optional<std::vector<engine::StatCell>> &totalCells = std::nullopt);

// Multiplier window k: the entry and one column per band, each width / (bands + 1).
void frame28Table(ContestRules &rules, int k, const QString &title, engine::QsoColumn column, const QStringList &bands);

// The two-field split: exactly two parts at single blanks give num1 and
// num2, anything else num1 alone (num2 cleared, never left from an older
// text); the received text is trimmed and written back first.
engine::SplitSpec frame28TwoFieldRx();
engine::SplitSpec frame28TwoFieldTx();

// The reference line with 6 m, 2 m and 70 cm written "50", "144", "432".
engine::CabrilloSpec frame28Cabrillo();

// The continent number of a continent text: "Eu" 1, "NA" 2, "SA" 3, "Af" 4,
// "As" 5, "Oc" 6, "An" 7, anything else 0 (the numbering of "MyContinentX").
int frame28Continent(const QString &continent);

// Whether kHz lies inside one of the ranges (bounds included).
struct KHzRange {
    double from = 0;
    double to = 0;
};
bool insideAnyRange(double kHz, const std::vector<KHzRange> &ranges);

} // namespace tvk::contest::presets
