#pragma once
// The frame of the LZ DX, OK-OM, NRRL, PACC, RDA, REF, Portugal Day, RAC and
// NRAU-Baltic modules: one fixed exchange or a serial, two multipliers whose
// windows have one column per contest band, a statistics table of band rows,
// a blank row, "Total:" (distinct credits of the whole log) and "Sum:" (every
// column summed over the band rows), and the reference Cabrillo line. Like
// every preset it never states a Must part.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "contest/engine/RuleParts.h"
#include "contest/framework/Contests.h"
#include "contest/modules/core/Rules.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest {
class C_LogModel;
}

namespace tvk::contest::presets {

// Required exchanges, the help command offered, version "3.0", hint "Not
// applicable", every header list "Not applicable" until the module names it.
ContestRules national27();

// A multiplier window over `column`: the entry column and one per contest
// band, each the table width divided by the number of columns.
engine::TableSpec national27Table(const QString &title, engine::QsoColumn column, const QStringList &bands,
                                  engine::TableOrder order = engine::TableOrder::Text);

// Non-dupe QSOs of one mode.
engine::StatCell modeCount(const QString &mode);

// The header lists most of these contests offer: the contest, SINGLE-OP /
// MULTI-OP / CHECKLOG, MIXED / CW / SSB, ALL and the five bands, HIGH / LOW /
// QRP; the rest stay "Not applicable".
void national27CabLists(ContestRules &rules, const QStringList &contest);

} // namespace tvk::contest::presets

namespace tvk::contest::national27 {

// The checks these modules share, each a bound query of the log: whether a
// row holds `value` in `column` (on the QSO's band where a band is given);
// nullopt on a store error, which the banners read as "nothing to report".
std::optional<bool> held(C_LogModel &store, const QString &column, const QString &value,
                         const QString &band = QString());

// The typing check of the contests whose first multiplier is the country:
// the looked-up entity becomes pm1; off the bands pm1 and pm2 are cleared
// and the band refused in red; else "*** New country %@ ***" while the band
// does not hold it yet.
Banner newCountryWhileTyping(C_LogModel &store, C_QsoClass &qso, const QStringList &bands);

// The contests that keep CW credits apart: a CW QSO's value is candidate 1,
// that of any other mode candidate 2 (nothing for an empty value).
void cwOrOtherCandidate(C_QsoClass &qso, const QString &value);

// The 23 entities that count as France in the REF Contest.
bool isFrench(qint64 adif);
const QList<qint64> &frenchEntities();

// The department a French station's exchange stands for. Metropolitan France
// (227) numbers its departments, and "5", "05" and "005" are one department:
// an all-digit text of value 1 or more is stored as its value with two digits.
// Any other text of 227 shorter than two characters gets a leading "0"
// ("A" → "0A"); "00", "2A" and the overseas entities' texts stay as typed.
// An empty exchange is no department.
QString departmentOf(qint64 adif, const QString &received);

} // namespace tvk::contest::national27
