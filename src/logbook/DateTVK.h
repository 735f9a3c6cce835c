#pragma once
// The date conventions of the logbook. Stored texts use fixed forms that do
// not depend on the user's locale or calendar, so they sort and compare as
// plain text. All conversions work in the process time zone (UTC unless the
// user asked for local time; see platform/Process.h).
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tvk::logbook {

// Display styles of the log date: 1 short, 2 medium, 3 long; 0 counts as medium.
enum class DateStyle { Unset = 0, Short = 1, Medium = 2, Long = 3 };

DateStyle usedDateStyle();
void setUsedDateStyle(DateStyle style);
// The style from the "UsedLogdateStyleIdx" setting: 0 short, 2 long, otherwise medium.
DateStyle dateStyleForIndex(qint64 index);

// "yyyy-MM-dd HH:mm:ss"
QString sqlDateTime(const QDateTime &date);
// "yyyy-MM-dd"
QString sqlDate(const QDateTime &date);
// Date only, in the display style and the user's locale.
QString myUsedDateString(const QDateTime &date);
QString myUsedDateString(const QDateTime &date, DateStyle style);
QString myUsedDateString(const QDateTime &date, DateStyle style, const QLocale &locale);
// The display form of one style and locale, worked out once for many dates.
class DateDisplay {
public:
    DateDisplay(DateStyle style, const QLocale &locale);
    // The text of a date already in the process time zone.
    QString text(const QDate &localDate) const;

private:
    QLocale m_locale;
    DateStyle m_style;
    QString m_format;  // the medium style's own format
};
// "dd-MMM-yyyy HHmm" with English month abbreviations (QSL labels).
QString qslDateTime(const QDateTime &date);
// "HHmm"
QString timeHHmm(const QDateTime &date);
// The same calendar day at 00:00:00 and at 23:59:59.
QDateTime dateAt0(const QDateTime &date);
QDateTime dateAt24(const QDateTime &date);
// Parses "yyyy-MM-dd HH:mm:ss"; an invalid QDateTime when the text does not match.
QDateTime dateFromSqlDateTime(const QString &text);
// Parses "yyyy-MM-dd" at the start of that day; invalid when it does not match.
QDateTime dateFromSqlDate(const QString &text);

} // namespace tvk::logbook
