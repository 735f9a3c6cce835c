#pragma once
// The weather station's service, without a window: the reading record, the
// station-data answer read into the kept values, the token answers, the
// form bodies and the sign-in address (authorisation code with PKCE), the
// dew point and the label texts.
#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace tvk::maps {

// One reading, in the service's metric units; unset: not reported.
struct NetatmoWeatherData {
    std::optional<double> temperature;   // °C
    std::optional<double> humidity;      // %
    std::optional<double> windStrenght;  // km/h
    std::optional<double> windGust;      // km/h
    std::optional<double> windAngle;     // 0 … 360
    std::optional<double> currentRain;   // mm
    std::optional<double> rain24;        // mm
    std::optional<double> pressure;      // hPa
    std::optional<float> dewPoint;       // °C
    QDateTime lastUpdate = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
    std::optional<QPointF> location;     // x latitude, y longitude
};

// Answers larger than this are not read.
inline constexpr qint64 kNetatmoMaxJsonBytes = 1024 * 1024;

enum class NetatmoStationResult { Read, NotJson, ServiceError, NoBody };
// Reads a station-data answer into the kept values (a module type missing
// from the answer keeps its values; a listed one without a value clears it).
// `message` gets the service's error message or the parse failure.
NetatmoStationResult readNetatmoStation(const QByteArray &json, NetatmoWeatherData &values, QString *message);
// Whether a service error asks for a new access token.
bool netatmoTokenExpired(const QString &message);

struct NetatmoTokenAnswer {
    bool isJson = false;
    QString accessToken;
    QString refreshToken;
    QString error;
};
NetatmoTokenAnswer readNetatmoTokenAnswer(const QByteArray &json);

// application/x-www-form-urlencoded: every name and value encoded on its own
// ("+" as %2B, "&" and "=" inside values too).
QByteArray netatmoFormBody(const QList<std::pair<QString, QString>> &fields);

// PKCE: a new verifier (43 URL-safe characters) and its S256 challenge.
QString makeNetatmoCodeVerifier();
QString netatmoCodeChallenge(const QString &verifier);
QString makeNetatmoState();
QUrl netatmoAuthorizeUrl(const QString &apiHost, const QString &clientId, const QString &state,
                         const QString &redirect, const QString &codeChallenge);

float findDewPoint(float humidity, float temperature, bool isCelsius = true, bool isReturnTypeCelcius = true);

// The label texts; unset: the label keeps its text ("--" before the first).
struct NetatmoLabels {
    std::optional<QString> status, temp, pressure, humidity, dewPoint, windSpeed, windGust, windDirection;
    QString currentRain, lastRain;
};
// Fills the dew point of `values` when temperature and humidity are there.
NetatmoLabels netatmoLabelsFor(NetatmoWeatherData &values);

} // namespace tvk::maps

Q_DECLARE_METATYPE(tvk::maps::NetatmoWeatherData)
