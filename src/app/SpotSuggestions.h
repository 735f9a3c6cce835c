#pragma once
// IOTA references and QSL managers seen in spots for a call, from the spot
// database "dx.db": "value (count)" in the order read.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tvk::app {

// The oldest spot date that counts: today plus the (negative) limit in
// seconds as "yyyy-MM-dd", or "1972-01-01" when the limit is 0 (none).
QString oldestSpotDate(double limitSeconds, const QDateTime &now);

// Empty when the database cannot be opened or read (logged).
QStringList getIotaForCallsign(const QString &dbPath, const QString &call, const QString &oldestDate);
QStringList getManagerForCallsign(const QString &dbPath, const QString &call, const QString &oldestDate);

} // namespace tvk::app
