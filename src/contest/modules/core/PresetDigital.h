#pragma once
// What the RTTY and digital contests share before they state their own
// rules: five bands (80 to 10 m), the constant answers, the refusal banners
// (band, then mode where a contest has a mode), the statistics table of
// band rows, a spacer, "Multi:" and "Sum:", and the reference Cabrillo line
// with the mode words CW/RY/PS/PH. Like every preset it states no Must
// part: each contest names its gate order, dupe key, scopes (most count per
// band, a few over the whole log), statistics sources and Cabrillo layout.
#include <QString>
#include <QStringList>

#include <vector>

#include "contest/engine/RuleParts.h"
#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

ContestRules digital();

// The four entities whose stations count by call area: USA 291, Australia
// 150, Canada 1, Japan 339.
const QList<qint64> &digitalAreaEntities();
// "RTTY" alone.
const QStringList &digitalRttyOnly();

// Only RTTY QSOs score: the gate's mode and, where `refusal` is given,
// the red text of the checks for another mode (the typing check tests it
// before the band where `modeFirst`; the call check only where `modeInCall`).
void digitalScoreRttyOnly(ContestRules &rules, const QString &refusal = {}, bool modeFirst = false,
                          bool modeInCall = true);

// The entity (multiplier 1) and the entity with its call area for the four
// area countries (multiplier 2) of RTTY QSOs, both once in `scope`; with
// `exclusive` a station of those countries counts by its area only.
void digitalEntityAndArea(ContestRules &rules, const engine::Scope &scope, bool exclusive = false);

// Their tables: "DXCC" and "Area", one column per band.
void digitalEntityAndAreaTables(ContestRules &rules);
// The typing check of a contest without a mode test there announces the
// entity and area of a QSO in any mode (only an RTTY QSO will hold them).
void digitalAnnounceInAnyMode(ContestRules &rules);

// A multiplier of these contests goes to the first QSO that brings it, a
// dupe included: a QSO in a mode that does not score may be the first of a
// call on the band, and the later QSO in the scoring mode, a dupe with 0
// points, still brings its new country. At most `cap` values count (0: all).
engine::Credit digitalCredit(qint64 cap = 0);

// Replaces the statistics table: the columns (the band column first), one
// row per band with `bandCells` (summed into "Sum:"), a spacer and the
// `tail` rows.
void digitalStatistics(ContestRules &rules, const std::vector<engine::StatColumnSpec> &columns,
                       const std::vector<engine::StatCell> &bandCells, std::vector<engine::StatRow> tail);
// A row of `cells` figures; "Sum:" is `digitalSumRow(n)`.
engine::StatRow digitalSumRow(int cells);
// "Total:"-like rows: the label and the given cells.
engine::StatRow digitalRow(const QString &label, std::vector<engine::StatCell> cells);

// The table of the contests that count multipliers per band: the band,
// one column per multiplier (its credits on the band), QSOs, dupes and
// total; "Total:" with the distinct values of each multiplier (from the
// whole log or the given list) and "Sum:" with the column sums.
void digitalMultiplierStatistics(ContestRules &rules, const QStringList &multiplierTitles, engine::StatSource totalSource);

// The table of the RTTY-only contests with two multipliers per band: the
// band, the credits of each multiplier on it, RTTY QSOs, RTTY dupes and
// their total; "Total:" with the distinct credits of the whole log and "Sum:".
// `titles` name the four middle columns.
void digitalRttyCountStatistics(ContestRules &rules, const QStringList &titles);

// QSOs of a row that hold a credit of multiplier k, dupes included.
engine::StatCell digitalCredited(int k);

// The multiplier table of these contests: "Worked" once per value, or one
// column per contest band (every column the width over bands + 1).
engine::TableSpec digitalTable(const QString &title, engine::QsoColumn column, bool perBand,
                               const QStringList &bands = fiveContestBands());

// The reference QSO line: stops 44/48/55/69/73/80, reports cut to 3, the
// sent exchange cut to 6, the transmitter "0".
engine::CabrilloSpec digitalCabrillo();
// The reference QSO line without the transmitter number: own call to 44,
// report (cut to 3) to 48, the sent exchange whole with one blank after it
// to 55, the call to 69, the received report to 73, the received exchange.
engine::CabrilloSpec digitalCabrilloNoTransmitter();

} // namespace tvk::contest::presets
