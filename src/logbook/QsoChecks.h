#pragma once
// The checks every window runs before it stores a QSO, with the alert text
// of the first one that fails. A frequency outside the band plan is no
// refusal: it is stored with band "??" (the plan may simply be narrower
// than the operator's licence).
#include <QDateTime>
#include <QString>

#include <optional>

namespace tvk::logbook {

inline std::optional<QString> qsoSaveRefusal(const std::optional<QDateTime> &date, const QString &callsign,
                                             double qrgKHz, const QString &mode)
{
    if (!date || !date->isValid())
        return QStringLiteral("No Date given!");
    if (callsign.size() < 2)
        return QStringLiteral("No Callsign given!");
    if (!(qrgKHz >= 100.0))  // also refuses NaN
        return QStringLiteral("Frequency invalid!");
    if (mode.isEmpty())
        return QStringLiteral("No Mode given!");
    return std::nullopt;
}

} // namespace tvk::logbook
