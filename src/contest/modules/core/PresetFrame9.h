#pragma once
// The frame the worldwide DX modules of the first group share: the six
// contest bands, the constant answers, the nine-row statistics table
// (six bands, a spacer, a whole-log row, "Sum:") with its widths, and the
// reference Cabrillo line. It chooses no Must part: each module states its
// gate order, dupe key, scopes, statistics sources and Cabrillo layout.
#include <QString>
#include <QStringList>

#include <vector>

#include "contest/engine/RuleParts.h"
#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

ContestRules frame9();

// Fills the frame's statistics table: the titles of cells 1 to 5, the cells
// of every band row, the label and cells of the whole-log row (row 7) and
// the cells of "Sum:" (by default each the sum of its column).
void frame9Statistics(ContestRules &rules, const QStringList &titles, const std::vector<engine::StatCell> &bandCells,
                      const QString &totalLabel, const std::vector<engine::StatCell> &totalCells,
                      const std::vector<engine::StatCell> &sumCells = {});

// The table of the frame's CW/SSB contests: the band's credits (dupes too)
// under `multiTitle`, CW and SSB QSOs, dupes and the three added, and the
// distinct credits of the whole log in "Total:".
void frame9ModeStatistics(ContestRules &rules, const QString &multiTitle);
// Replaces the six band rows by one per band given (the spacer and "Sum:"
// follow); without `wholeLogRow` the row between them is left out.
void frame9BandRows(ContestRules &rules, const QStringList &bands, bool wholeLogRow = true);

// What the modules on the frame's second description do otherwise than its
// letter: an edit repairs the group the QSO left too, and re-rating holds
// the module's lock instead of relying on the main thread.
std::vector<KnownDivergence> frame9SkeletonDivergences();

// The green typing banner of the modules that count a first multiplier and
// a zone: "*** New <first> %1 and new zone %2 ***", one of its halves, or
// the empty banner when neither is new. The zone shown is the looked-up one.
Banner frame9NewMultiAndZoneBanner(const QString &first, const QString &firstValue, bool newFirst,
                                   const QString &zoneShown, bool newZone);

// The reference QSO line (stops 44/48/55/69/73/80, transmitter "0").
engine::CabrilloSpec frame9Cabrillo();

} // namespace tvk::contest::presets
