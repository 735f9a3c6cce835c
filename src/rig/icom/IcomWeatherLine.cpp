#include "rig/icom/IcomWeatherLine.h"

#include <cmath>

namespace tvk::rig::icom {

namespace {

// Rounded half to even, held within [low, high]; dots when missing or not a number.
QByteArray field(std::optional<double> v, int width, double low, double high)
{
    if (!v || !std::isfinite(*v))
        return QByteArray(width, '.');
    const double n = std::clamp(std::nearbyint(*v), low, high);
    if (n < 0)
        return '-' + QByteArray::number(qint64(-n)).rightJustified(width - 1, '0');
    return QByteArray::number(qint64(n)).rightJustified(width, '0');
}

std::optional<double> times(std::optional<double> v, double k)
{
    return v ? std::optional<double>(*v * k) : std::nullopt;
}

} // namespace

QByteArray icomWeatherLine(const IcomWeatherReading &r)
{
    constexpr double kMph = 0.62137119;
    QByteArray line;
    line += field(r.windAngle, 3, 0, 360);
    line += '/' + field(times(r.windStrenght, kMph), 3, 0, 999);
    line += 'g' + field(times(r.windGust, kMph), 3, 0, 999);
    // Not a number when missing: field() writes dots for it.
    const double fahrenheit = r.temperature ? *r.temperature * 9.0 / 5.0 + 32.0 : std::nan("");
    line += 't' + field(fahrenheit, 3, -99, 999);
    line += 'r' + field(times(r.currentRain, 1.0 / 0.254), 3, 0, 999);
    line += 'p' + field(times(r.rain24, 1.0 / 0.254), 3, 0, 999);
    line += "P...";
    // 100 % is written as 00.
    std::optional<double> humidity = r.humidity;
    if (humidity && *humidity > 99.5)
        humidity = 0.0;
    line += 'h' + field(humidity, 2, 0, 99);
    line += 'b' + field(times(r.pressure, 10.0), 5, 0, 99999);
    line += "\r\n";
    return line;
}

} // namespace tvk::rig::icom
