/*
 * Turns points in time into fixed-form or localized text and parses the fixed form back. The
 * formatters share one pattern: an invalid date gives an empty string, a valid one is converted to
 * local time before its parts are read. The day-bound functions go through the text form and the
 * strict parser, so they agree with what the formatters write. The only shared state is the
 * current display style, which the shortest overload of the display function reads on each call.
 */
#include "logbook/DateTVK.h"

#include <QLocale>
#include <QRegularExpression>

#include <atomic>

namespace tvk::logbook {

namespace {
// Atomic, so one thread may change the style while others format dates.
std::atomic<int> g_style{0};

QDateTime local(const QDateTime &d) { return d.toLocalTime(); }

QString two(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }
// Padding keeps text order equal to date order: year 987 becomes "0987" and sorts before "1024".
QString four(int v) { return QString::number(v).rightJustified(4, QLatin1Char('0')); }

QString fixedDate(const QDate &d) { return four(d.year()) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day()); }
QString fixedTime(const QTime &t) { return two(t.hour()) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(':') + two(t.second()); }

// Medium has no Qt format of its own: day, abbreviated month and year.
QString mediumFormat(const QLocale &loc)
{
    // The long format is the base because it carries the locale's own order of day, month and
    // year. For example "dddd, MMMM d, yyyy" loses "dddd, " and ends as "MMM d, yyyy".
    QString f = loc.dateFormat(QLocale::LongFormat);
    // The weekday goes with the separator that joins it to the rest, which is
    // not always a Latin comma ("dddd، d MMMM y", "y MMMM d, dddd").
    static const QRegularExpression weekday(
        QStringLiteral("^\\s*d{4}[\\s,.;\\x{200E}\\x{200F}\\x{060C}\\x{061B}\\x{FF0C}\\x{3001}]*"
                       "|[\\s,;\\x{060C}\\x{061B}\\x{FF0C}\\x{3001}]*d{4}\\s*$"
                       "|d{4}[,.]?\\s*"));
    f.remove(weekday);
    f.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    return f.trimmed();
}
} // namespace

DateStyle usedDateStyle() { return DateStyle(g_style.load()); }

void setUsedDateStyle(DateStyle style) { g_style.store(int(style)); }

// The index counts from 0 but the enum from 1, so a plain cast would be off by one: index 2 is
// Long, whose value is 3.
DateStyle dateStyleForIndex(qint64 index)
{
    if (index == 0)
        return DateStyle::Short;
    if (index == 2)
        return DateStyle::Long;
    return DateStyle::Medium;
}

QString sqlDateTime(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    const QDateTime d = local(date);
    return fixedDate(d.date()) + QLatin1Char(' ') + fixedTime(d.time());
}

QString sqlDate(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    return fixedDate(local(date).date());
}

QString myUsedDateString(const QDateTime &date) { return myUsedDateString(date, usedDateStyle()); }

QString myUsedDateString(const QDateTime &date, DateStyle style)
{
    return myUsedDateString(date, style, QLocale::system());
}

QString myUsedDateString(const QDateTime &date, DateStyle style, const QLocale &loc)
{
    if (!date.isValid())
        return QString();
    return DateDisplay(style, loc).text(local(date).date());
}

// Unset and out-of-range styles are folded into Medium here, so the default branch of text()
// always finds a format prepared. The regular expression work is done once per object, not once
// per date.
DateDisplay::DateDisplay(DateStyle style, const QLocale &locale)
    : m_locale(locale)
    , m_style(style == DateStyle::Short || style == DateStyle::Long ? style : DateStyle::Medium)
{
    if (m_style == DateStyle::Medium)
        m_format = mediumFormat(m_locale);
}

QString DateDisplay::text(const QDate &d) const
{
    switch (m_style) {
    case DateStyle::Short: return m_locale.toString(d, QLocale::ShortFormat);
    case DateStyle::Long: return m_locale.toString(d, QLocale::LongFormat);
    default: return m_locale.toString(d, m_format);
    }
}

QString qslDateTime(const QDateTime &date)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!date.isValid())
        return QString();
    const QDateTime d = local(date);
    // The validity check above keeps the month in 1 to 12, so the index stays in 0 to 11. 5 March
    // 2024, 07:09 gives "05-Mar-2024 0709".
    return two(d.date().day()) + QLatin1Char('-') + QLatin1String(months[d.date().month() - 1]) + QLatin1Char('-')
           + four(d.date().year()) + QLatin1Char(' ') + two(d.time().hour()) + two(d.time().minute());
}

QString timeHHmm(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    const QTime t = local(date).time();
    return two(t.hour()) + two(t.minute());
}

QDateTime dateAt0(const QDateTime &date)
{
    if (!date.isValid())
        return QDateTime();
    return dateFromSqlDateTime(sqlDate(date) + QStringLiteral(" 00:00:00"));
}

// The result is the day's last whole second; a time such as 23:59:59.500 lies after it.
QDateTime dateAt24(const QDateTime &date)
{
    if (!date.isValid())
        return QDateTime();
    return dateFromSqlDateTime(sqlDate(date) + QStringLiteral(" 23:59:59"));
}

QDateTime dateFromSqlDateTime(const QString &text)
{
    // Exactly "dddd-dd-dd dd:dd:dd"; Qt's parser alone would accept looser forms.
    if (text.size() != 19)
        return QDateTime();
    static const char pattern[] = "0000-00-00 00:00:00";
    for (int i = 0; i < 19; ++i) {
        const QChar c = text.at(i);
        // Compares with ASCII '0' to '9' because digits of other scripts must not pass. The length
        // check above keeps every index in range.
        if (pattern[i] == '0' ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) : c != QLatin1Char(pattern[i]))
            return QDateTime();
    }
    const QDate d(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    const QTime t(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(), text.mid(17, 2).toInt());
    // The pattern checks only the shape: "2024-02-30 00:00:00" gets this far and is rejected here.
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    QDateTime out(d, t, Qt::LocalTime);
    return out.isValid() ? out : QDateTime();
}

QDateTime dateFromSqlDate(const QString &text)
{
    if (text.size() != 10)
        return QDateTime();
    // Ten characters plus the nine added make the 19 the full parser demands; it also checks the
    // digits and dashes.
    return dateFromSqlDateTime(text + QStringLiteral(" 00:00:00"));
}

} // namespace tvk::logbook
