#pragma once
// The frame the fifth group of national contests shares (YU DX, Ukrainian
// DX, King of Spain, USKA, WAPC, YO DX …): the constant answers, the header
// lists most of them offer, the statistics shape (a row per band, a spacer,
// "Total:" counted from the whole log, "Sum:"), multiplier windows a sixth
// of the width wide, and the five Cabrillo QSO-line layouts A to E. Like
// every preset it chooses no Must part.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "contest/engine/RuleParts.h"
#include "contest/framework/Contests.h"
#include "contest/modules/core/Rules.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest::presets {

ContestRules frame29();

// The QSO-line layouts after the sent report (column 48):
//  A  whole sent exchange and a blank, call at 55, report at 69, received at 73, "0" at 80;
//  B  as A with the sent exchange cut to six characters;
//  C  sent parts 1 and 2 (six characters each) at 48 and 53, call at 60, report at 74,
//     received parts at 78 and 83, "0" at 90;
//  D  as C, the line ending after the second received part;
//  E  sent part 1 or "NM", call at 60, report at 74, received part 1 or "NM".
enum class Frame29Layout { A, B, C, D, E };
engine::CabrilloSpec frame29Cabrillo(Frame29Layout layout);

// The statistics table: titles of columns 0 … n with their widths, a row
// per band with `rowCells`, the spacer, "Total:" with `totalCells` (none:
// no such row) and "Sum:" adding up each column over the band rows.
void frame29Statistics(ContestRules &rules, const std::vector<engine::StatColumnSpec> &columns,
                       const QStringList &bands, const std::vector<engine::StatCell> &rowCells,
                       const std::optional<std::vector<engine::StatCell>> &totalCells);

// A multiplier window: "entry" titled `title`, then a column per band; each
// column the table width divided by `divisor`.
engine::TableSpec frame29Table(const QString &title, engine::QsoColumn column, const QStringList &bands,
                               double divisor = 6.0);

// The non-dupe QSOs of a row in one mode ("CW", "SSB").
engine::StatCell frame29ModeCount(const char *mode);

} // namespace tvk::contest::presets

namespace tvk::contest {
class C_LogModel;
}

namespace tvk::contest::frame29 {

// Green `text` when no QSO of the log holds `value` in the credit column on
// the QSO's band; nothing otherwise (a store error shows nothing either).
BannerReply neededOnBand(C_LogModel &store, const QString &column, const QString &value, const C_QsoClass &qso,
                         const QString &text);

// The typing check of a country multiplier, after the module has set pm1:
// off the contest bands pm1 and pm2 are cleared and the band is refused in
// red; else `text` in green (its "%1" the country) when no QSO of the log
// holds pm1 as m1 on the QSO's band; else an empty banner.
Banner newCountryOnBand(C_LogModel &store, C_QsoClass &qso, bool onBand, const QString &text);

} // namespace tvk::contest::frame29
