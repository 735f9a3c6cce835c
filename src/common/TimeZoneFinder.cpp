/*
 * Turns a latitude and longitude into a time zone id and that zone's UTC offset. The constructor
 * parses the table's tab-separated lines into a list of reference places, dropping any line it
 * cannot fully read. A position query then measures the great-circle distance to each stored place
 * and keeps the nearest within the limit; the offset query builds on that answer and passes on its
 * "nothing found". The list is filled only during construction, so queries just read it.
 */
#include "common/TimeZoneFinder.h"

#include <QFile>
#include <QTimeZone>

#include <cmath>

namespace tvk::common {

namespace {

constexpr double kEarthRadiusKm = 6371.0;

double greatCircleKm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double rad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * rad, dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1 for points on opposite sides of the globe; asin
    // would then give NaN, which fails every distance comparison.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

} // namespace

std::optional<double> TimeZoneFinder::parseCoordinate(QByteArrayView text, int degreeDigits)
{
    // Sign, degrees, minutes and optionally seconds: +DDMM[SS] or +DDDMM[SS].
    const qsizetype digits = text.size() - 1;
    // An empty text counts as -1 digits and leaves here, before text[0] is read.
    if (digits != degreeDigits + 2 && digits != degreeDigits + 4)
        return std::nullopt;
    if (text[0] != '+' && text[0] != '-')
        return std::nullopt;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    auto number = [&](qsizetype from, qsizetype count) {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i)
            n = n * 10 + (text[i] - '0');
        return n;
    };
    const int degrees = number(1, degreeDigits), minutes = number(1 + degreeDigits, 2);
    const int seconds = digits == degreeDigits + 4 ? number(3 + degreeDigits, 2) : 0;
    if (minutes >= 60 || seconds >= 60)
        return std::nullopt;
    // "-0740023" with three degree digits gives 74 + 0/60 + 23/3600, about 74.0064, returned
    // negative.
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    // Tested on the sum, so "+9000" passes as a latitude and "+9001" does not.
    if (value > (degreeDigits == 2 ? 90.0 : 180.0))
        return std::nullopt;
    return text[0] == '-' ? -value : value;
}

TimeZoneFinder::TimeZoneFinder(const QString &tablePath)
{
    QFile file(tablePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3)
            continue;
        // The coordinates: latitude then longitude, the second starting at its sign.
        const QByteArray &place = fields[1];
        qsizetype split = -1;
        // Starts past the latitude's own sign: "+4230+00131" splits at 5.
        for (qsizetype i = 1; i < place.size(); ++i)
            if (place[i] == '+' || place[i] == '-') {
                split = i;
                break;
            }
        if (split < 0)
            continue;
        const auto lat = parseCoordinate(QByteArrayView(place).first(split), 2);
        const auto lon = parseCoordinate(QByteArrayView(place).sliced(split), 3);
        if (!lat || !lon || fields[2].isEmpty())
            continue;
        m_zones.push_back({*lat, *lon, fields[2]});
    }
}

const TimeZoneFinder &TimeZoneFinder::shared()
{
    static const TimeZoneFinder finder;
    return finder;
}

QByteArray TimeZoneFinder::zoneForPosition(double latitude, double longitude, double maxKm) const
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return QByteArray();
    const Zone *best = nullptr;
    double bestKm = maxKm;
    for (const Zone &z : m_zones) {
        const double km = greatCircleKm(latitude, longitude, z.latitude, z.longitude);
        // A place exactly at maxKm still counts, and of two equally near places the later table
        // line wins.
        if (km <= bestKm) {
            bestKm = km;
            best = &z;
        }
    }
    return best ? best->id : QByteArray();
}

std::optional<qint64> TimeZoneFinder::utcOffsetForPosition(double latitude, double longitude, const QDateTime &at,
                                                           double maxKm) const
{
    const QByteArray id = zoneForPosition(latitude, longitude, maxKm);
    if (id.isEmpty())
        return std::nullopt;
    const QTimeZone zone(id);
    // An id Qt does not know yields no offset, which callers can tell from a real offset of 0.
    if (!zone.isValid())
        return std::nullopt;
    return zone.offsetFromUtc(at);
}

} // namespace tvk::common
