#pragma once
// The contest list of the new-contest dialog and what its exchange field
// shows for each contest. The names are the program's contest vocabulary:
// the one chosen is stored as the log's "ContestName" and the contest window
// picks the module by it, so they stay character for character.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::contest {

inline const QString kDxPeditionName = QStringLiteral("Dx-Pedition");
inline const QString kGeneralContestName = QStringLiteral("General Contest");

// The contest entries after "Dx-Pedition" and "General Contest", in their
// fixed order. Before 2024-01-01 00:00:00 in the process's zone the DARC
// XMAS Contest and the WAG have a DL-side and a dx-side entry each (214
// entries), from then on one each (212).
QStringList newContestEntries(const QDateTime &now);
// The moment the single XMAS and WAG entries take over.
QDateTime newContestListChange();
// The four side entries offered before that moment.
QStringList newContestSideEntries();

// What the exchange field of the dialog shows for a contest.
struct ExchangeLayout {
    bool shown = false;          // label and field shown (together)
    bool serialShown = false;    // the "add a serial" box (General Contest only)
    // The new placeholder; nullopt leaves the previous one as it is.
    std::optional<QString> placeholder;
    bool placeholderLocalised = false;  // looked up in the translations, the text as fallback
    bool operator==(const ExchangeLayout &) const = default;
};

// The layout for contest `name` with the own entity's title `entity` (an
// entity prefix code, one of the WAE-only items, or empty when none is
// selected). A name no table knows hides only the serial box and leaves the
// field as it was (nullopt).
std::optional<ExchangeLayout> exchangeLayoutFor(const QString &name, const QString &entity);

// Every display name the layout tables know (tests compare with the list).
QStringList exchangeLayoutNames();

} // namespace tvk::contest
