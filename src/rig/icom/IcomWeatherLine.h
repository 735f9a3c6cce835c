#pragma once
// The weather line the IC-705 window writes to the radio's data port for its
// weather beacon, in the APRS weather-report form: wind direction, speed and
// gust (mph), temperature (°F), rain last hour and 24 h (hundredths of an
// inch), humidity and pressure (tenths of hPa), missing values as dots. Every
// field is held to its width so that a large value never shifts the line.
#include <QByteArray>

#include <optional>

namespace tvk::rig::icom {

struct IcomWeatherReading {
    std::optional<double> windAngle;     // degrees
    std::optional<double> windStrenght;  // km/h
    std::optional<double> windGust;      // km/h
    std::optional<double> temperature;   // °C
    std::optional<double> currentRain;   // mm in the last hour
    std::optional<double> rain24;        // mm in 24 h
    std::optional<double> humidity;      // %
    std::optional<double> pressure;      // hPa
};

// "225/006g012t059r000p002P...h80b10132" followed by CR LF.
QByteArray icomWeatherLine(const IcomWeatherReading &r);

// The radio's USB-B port function (setting 01 33) that takes weather data.
inline constexpr int kIcomWeatherPortFunction = 3;

} // namespace tvk::rig::icom
