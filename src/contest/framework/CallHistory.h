#pragma once
// The call-history database ("Cheat.db") as the contest modules read it for
// suggested exchanges: read-only, never created by a reader. The window's
// loader hands every module the program's one reader; a module without one
// (a null pointer) suggests nothing from it.
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::contest {

// The nine tables of the file.
enum class CheatTable : quint8 { W, Ve, Dl, Grids, Agcw, Cwops, Foc, Hsc, Hadxc };

class CallHistory {
public:
    virtual ~CallHistory() = default;
    // The suggestion for the call from one table, after the table's rules
    // (newest row of `dl`, the " #" cut, upper case, minimum length); a
    // value among `rejects` ("AK", "HI") is no suggestion either.
    virtual std::optional<QString> suggestion(CheatTable table, const QString &call,
                                              const QStringList &rejects = {}) const = 0;
};

} // namespace tvk::contest
