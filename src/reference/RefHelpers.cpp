/*
 * Converts positions into grid locators and instants to and from the fixed UTC date text of the
 * databases. Both text parsers run through one template, which checks the shape and ranges before
 * the calendar arithmetic; formatting takes the opposite way, from seconds to day number to civil
 * date. Nothing here keeps state, so the functions can be called in any order.
 */
#include "reference/RefHelpers.h"

#include <cmath>

namespace tvk::reference {

QString locatorFor(double lat, double lon, int length)
{
    // Clamp to the grid: +90 and +180 would fall outside the last field.
    lon = std::fmod(lon + 180.0, 360.0);
    // fmod keeps the sign of its dividend: -190 gives -10 here and becomes 350, the same as 170
    // east. A longitude of +180 wraps to 0, the field of -180.
    if (lon < 0)
        lon += 360.0;
    lat = std::clamp(lat + 90.0, 0.0, 179.999999);
    QString loc(length, QLatin1Char(' '));
    const int lonField = static_cast<int>(lon / 20.0);
    const int latField = static_cast<int>(lat / 10.0);
    loc[0] = QLatin1Char(static_cast<char>('A' + lonField));
    loc[1] = QLatin1Char(static_cast<char>('A' + latField));
    double lonRest = lon - lonField * 20.0;
    double latRest = lat - latField * 10.0;
    const int lonSq = static_cast<int>(lonRest / 2.0);
    const int latSq = static_cast<int>(latRest);
    loc[2] = QLatin1Char(static_cast<char>('0' + lonSq));
    loc[3] = QLatin1Char(static_cast<char>('0' + latSq));
    lonRest -= lonSq * 2.0;
    latRest -= latSq;
    // A longitude square spans 2 degrees and a latitude square 1, hence 12 and 24 steps per
    // degree. The cap keeps a rounding error from producing a letter beyond X.
    const int lonSub = std::min(23, static_cast<int>(lonRest * 12.0));
    const int latSub = std::min(23, static_cast<int>(latRest * 24.0));
    loc[4] = QLatin1Char(static_cast<char>('A' + lonSub));
    loc[5] = QLatin1Char(static_cast<char>('A' + latSub));
    if (length >= 8) {
        lonRest -= lonSub / 12.0;
        latRest -= latSub / 24.0;
        loc[6] = QLatin1Char(static_cast<char>('0' + std::min(9, static_cast<int>(lonRest * 120.0))));
        loc[7] = QLatin1Char(static_cast<char>('0' + std::min(9, static_cast<int>(latRest * 240.0))));
    }
    return loc.left(length);
}

namespace {

// Civil date of a day number (days since 1970-01-01), proleptic Gregorian.
void civilFromDays(qint64 z, int &y, unsigned &m, unsigned &d)
{
    // Shifts the origin to 0000-03-01. Years counted from March put the leap day last, so month
    // lengths need no leap test. Day 0 gives era 4, year of era 369, day of year 306, which turns
    // back into 1970-01-01.
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 yy = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yy + (m <= 2));
}

// Inverse of civilFromDays; the date must already be valid, since an excess day simply runs on
// into the next month.
qint64 daysFromCivil(int y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

} // namespace

QString sqlDateTimeUtcFromSecs(qint64 secs)
{
    qint64 days = secs / 86400;
    qint64 rest = secs % 86400;
    // Division truncates toward zero, so instants before 1970 need a borrowed day: -1 becomes day
    // -1 with 86399 seconds, 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    const int hh = static_cast<int>(rest / 3600), mm = static_cast<int>(rest % 3600 / 60), ss = static_cast<int>(rest % 60);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", y, m, d, hh, mm, ss);
    return QString::fromLatin1(buf);
}

QString sqlDateTimeUtc(const QDateTime &instant)
{
    return sqlDateTimeUtcFromSecs(instant.toSecsSinceEpoch());
}

namespace {

// The rules of the text form over any characters (QChar or UTF-8 bytes).
template <typename At>
std::optional<qint64> parseSqlDateTimeUtcWith(qsizetype size, At at)
{
    // Must come first: the fixed positions read below exist only in a text of exactly 19
    // characters.
    if (size != 19)
        return std::nullopt;
    auto num = [&](int from, int len, int &out) {
        out = 0;
        for (int i = from; i < from + len; ++i) {
            const char16_t c = at(i);
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    if (at(4) != u'-' || at(7) != u'-' || at(10) != u' ' || at(13) != u':' || at(16) != u':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, s))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The table allows 29 days for February, and the second test takes the day back in common
    // years: 2000-02-29 passes, 1900-02-29 does not.
    if (d > mdays[mo - 1] || (mo == 2 && d == 29 && !leap))
        return std::nullopt;
    return daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + s;
}

} // namespace

std::optional<qint64> parseSqlDateTimeUtc(const QString &t)
{
    return parseSqlDateTimeUtcWith(t.size(), [&t](int i) { return t.at(i).unicode(); });
}

QDateTime dateTimeFromSqlUtf8(const char *text, qsizetype size)
{
    // A multi-byte character never passes the checks, so bytes and characters agree.
    const auto secs = parseSqlDateTimeUtcWith(size, [text](int i) { return char16_t(static_cast<unsigned char>(text[i])); });
    if (!secs)
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(*secs, Qt::UTC);
}

QDateTime dateTimeFromSql(const QString &text)
{
    const auto secs = parseSqlDateTimeUtc(text);
    if (!secs)
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(*secs, Qt::UTC);
}

} // namespace tvk::reference
