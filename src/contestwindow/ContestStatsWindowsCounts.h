#pragma once
// The counts of the continents, countries and calls windows, read from the
// contest log through a store made for the run (their own queue). Each
// window reads the log with one grouped query and builds its rows aside; a
// division that has nothing to divide by shows "–".
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "contest/framework/Contests.h"

namespace tvk::contest {

class C_LogModel;

// The 15 bands of the three windows with their row keys, in column order.
const QStringList &statWindowBands();

// The five mode groups, in tab order: All, CW, RTTY, Data, Phone.
inline constexpr int kStatWindowGroups = 5;
const QStringList &statWindowGroupTitles();

// One tab: its rows and the number of QSOs of its group.
struct StatWindowTab {
    MultiRows rows;
    qint64 qsos = 0;
};
using StatWindowTabs = std::array<StatWindowTab, kStatWindowGroups>;

// Seven rows per group ("Eu:" ... "An:"), band counts under the band keys,
// their sum under "all".
std::optional<StatWindowTabs> countContinents(C_LogModel &store);
// One row per entity of the group in ascending order, band counts, "all"
// and the different calls under "aux1".
std::optional<StatWindowTabs> countCountries(C_LogModel &store);

// The cell texts: numbers below 1 show nothing. The continents' "m4" column
// shows the continent's share of its group, nothing for a group without QSOs.
QString continentCellText(const reference::BandData &row, const QString &identifier, qint64 groupQsos,
                          const QLocale &locale = QLocale());
QString countryCellText(const reference::BandData &row, const QString &identifier);

// The calls window. Band cells hold mode-class bits: 1 CW, 2 data, 4 phone,
// 8 RTTY (only when RTTY counts on its own).
struct CallsWindowCounts {
    MultiRows calls;  // "entry" call + ":", "aux1" dupes, band bits, "cm6" slots, "cm3" bands
    MultiRows slotRows;  // "entry" "n:", "all" stations with n slots (1 to 39)
    MultiRows bandRows;  // "entry" "n:", "all" stations on n bands (1 to 15)
    qint64 total = 0, dupes = 0, differentCalls = 0, bandsOfAll = 0;
};
// `dxcc` null: the whole log; otherwise the QSOs of that entity.
std::optional<CallsWindowCounts> countCalls(C_LogModel &store, const QString &dxcc, bool rttyExtra);
// The distinct entities of the log, ascending (the window's country pop-up).
std::optional<QStringList> callsWindowCountries(C_LogModel &store);
// "Total QSOs: ", "Dupe QSOs: ", "Different calls: ", "Slots/stn: ", "Bands/stn: ".
QStringList callsWindowLabels(const CallsWindowCounts &counts, const QLocale &locale = QLocale());
// "C", "R", "D", "P" in that order for bits 1, 8, 2, 4.
QString callBitsText(qint64 bits);
QString callsCellText(const reference::BandData &row, const QString &identifier);

} // namespace tvk::contest
