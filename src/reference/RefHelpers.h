#pragma once
// Small helpers of the reference area: Maidenhead locators and the database
// date text. Kept here so the area needs nothing above the platform layer.

#include <QDateTime>
#include <QString>

#include <optional>

namespace tvk::reference {

inline const QString kOpenStart = QStringLiteral("1900-01-01 00:00:00");
inline const QString kOpenEnd = QStringLiteral("2099-12-31 23:59:59");

// Locator of 6 or 8 characters for a position (north and east positive).
QString locatorFor(double lat, double lon, int length = 6);

// "yyyy-MM-dd HH:mm:ss" of an instant, always in UTC: the databases store
// and compare their dates in UTC whatever the display time zone is.
QString sqlDateTimeUtc(const QDateTime &instant);
QString sqlDateTimeUtcFromSecs(qint64 secsSinceEpoch);
// The instant of such a text read as UTC; empty when it does not parse.
std::optional<qint64> parseSqlDateTimeUtc(const QString &text);
QDateTime dateTimeFromSql(const QString &text);  // invalid when it does not parse
// The same straight from UTF-8 bytes (a column of a result row).
QDateTime dateTimeFromSqlUtf8(const char *text, qsizetype size);

} // namespace tvk::reference
