/*
 * Decodes the weather service's station and token answers, prepares the texts of its OAuth sign-in
 * and formats readings for display; it sends nothing itself. readNetatmoStation fills a value
 * object owned by the caller, and netatmoLabelsFor turns that object into labels and writes the
 * computed dew point back into it. For a sign-in the verifier and state come first, then the
 * challenge is derived from the verifier and goes into the authorize URL. The caller must keep the
 * verifier, because PKCE needs the same text again in the token exchange.
 */
#include "maps/NetatmoWeather.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <cmath>

#include "logbook/DateTVK.h"

namespace tvk::maps {

namespace {
// A number member; anything else (text, missing) is no value.
std::optional<double> numberMember(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

QString urlSafeRandom(int bytes)
{
    // Uninitialized is fine here because the loop below writes every byte before any is read.
    QByteArray raw(bytes, Qt::Uninitialized);
    // The system generator draws on the operating system's random source; a seeded one could make
    // verifier and state predictable.
    QRandomGenerator *g = QRandomGenerator::system();
    for (char &c : raw)
        c = char(g->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

// Nothing is cleared at the start, so values that an answer doesn't touch keep their earlier
// content: a reused object still holds the old wind if the wind module is absent. The message is
// written only for NotJson and ServiceError, and may be null.
NetatmoStationResult readNetatmoStation(const QByteArray &json, NetatmoWeatherData &values, QString *message)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        // Valid JSON such as an array has no parse error to report, hence the second text.
        if (message)
            *message = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                    : QStringLiteral("not an object");
        return NetatmoStationResult::NotJson;
    }
    const QJsonObject root = doc.object();
    // An error member takes precedence over a body.
    if (root.contains(QLatin1String("error"))) {
        if (message)
            *message = root.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
        return NetatmoStationResult::ServiceError;
    }
    if (!root.value(QLatin1String("body")).isObject())
        return NetatmoStationResult::NoBody;
    const QJsonArray devices = root.value(QLatin1String("body")).toObject().value(QLatin1String("devices")).toArray();
    // An account without a station is still a successful read; the values are left untouched. With
    // several stations only the first is used.
    if (devices.isEmpty() || !devices.at(0).isObject())
        return NetatmoStationResult::Read;
    const QJsonObject station = devices.at(0).toObject();
    const QJsonObject dash = station.value(QLatin1String("dashboard_data")).toObject();
    values.pressure = numberMember(dash, "Pressure");
    // A missing time becomes the start of 1970, not an invalid date.
    values.lastUpdate = QDateTime::fromSecsSinceEpoch(qint64(numberMember(dash, "time_utc").value_or(0)), QTimeZone::utc());
    const QJsonArray place =
        station.value(QLatin1String("place")).toObject().value(QLatin1String("location")).toArray();
    // The answer lists longitude first, but the point stores latitude as x and longitude as y, the
    // reverse of the points parseDxLocation accepts. A pair out of range is ignored and the former
    // location stays.
    if (place.size() == 2 && place.at(0).isDouble() && place.at(1).isDouble()) {
        const double lon = place.at(0).toDouble(), lat = place.at(1).toDouble();
        if (std::abs(lat) <= 90 && std::abs(lon) <= 180)
            values.location = QPointF(lat, lon);
    }
    // With two modules of one type the later wins, even where it lacks a reading, because
    // numberMember then returns no value.
    for (const QJsonValue &m : station.value(QLatin1String("modules")).toArray()) {
        const QJsonObject module = m.toObject();
        const QString type = module.value(QLatin1String("type")).toString();
        const QJsonObject data = module.value(QLatin1String("dashboard_data")).toObject();
        if (type == QLatin1String("NAModule1")) {
            values.temperature = numberMember(data, "Temperature");
            values.humidity = numberMember(data, "Humidity");
        } else if (type == QLatin1String("NAModule2")) {
            values.windGust = numberMember(data, "GustStrength");
            values.windStrenght = numberMember(data, "WindStrength");
            values.windAngle = numberMember(data, "WindAngle");
            // An angle outside 0 to 360 is no direction, so it is dropped and no wind direction
            // label is made.
            if (values.windAngle && (*values.windAngle < 0 || *values.windAngle > 360))
                values.windAngle.reset();
        } else if (type == QLatin1String("NAModule3")) {
            values.currentRain = numberMember(data, "Rain");
            values.rain24 = numberMember(data, "sum_rain_24");
        }
    }
    return NetatmoStationResult::Read;
}

bool netatmoTokenExpired(const QString &message)
{
    // The whole text must match, including its case.
    return message == QLatin1String("Access token expired") || message == QLatin1String("Invalid access token");
}

NetatmoTokenAnswer readNetatmoTokenAnswer(const QByteArray &json)
{
    NetatmoTokenAnswer a;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return a;
    // Set for any JSON object, so a caller can tell an unreadable answer from one that merely
    // lacks tokens.
    a.isJson = true;
    const QJsonObject o = doc.object();
    a.accessToken = o.value(QLatin1String("access_token")).toString();
    a.refreshToken = o.value(QLatin1String("refresh_token")).toString();
    const QJsonValue error = o.value(QLatin1String("error"));
    // An error that isn't text, such as an object, is reduced to the word "error" so that it isn't
    // lost; a missing or null one gives an empty string.
    a.error = error.isString() ? error.toString() : error.isUndefined() || error.isNull() ? QString()
                                                                                          : QStringLiteral("error");
    return a;
}

QByteArray netatmoFormBody(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Names and values are encoded before joining, so a separator inside a value can't split
        // it: "a b&c" becomes "a%20b%26c".
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QString makeNetatmoCodeVerifier()
{
    return urlSafeRandom(32);  // 43 characters
}

QString netatmoCodeChallenge(const QString &verifier)
{
    // The hash covers the verifier's characters, not the random bytes behind them. S256 requires
    // the URL-safe alphabet without padding.
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString makeNetatmoState()
{
    // 24 bytes give 32 characters.
    return urlSafeRandom(24);
}

QUrl netatmoAuthorizeUrl(const QString &apiHost, const QString &clientId, const QString &state,
                         const QString &redirect, const QString &codeChallenge)
{
    QUrl url(apiHost);
    url.setPath(QStringLiteral("/oauth2/authorize"));
    // Each value is encoded on its own, so an & or = inside the redirect can't begin another
    // parameter. StrictMode then takes the text as already encoded.
    const QByteArray query = "client_id=" + QUrl::toPercentEncoding(clientId) +
                             "&scope=" + QUrl::toPercentEncoding(QStringLiteral("read_station")) +
                             "&state=" + QUrl::toPercentEncoding(state) +
                             "&redirect_uri=" + QUrl::toPercentEncoding(redirect) +
                             "&code_challenge=" + QUrl::toPercentEncoding(codeChallenge) +
                             "&code_challenge_method=S256";
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// The result is in Celsius whatever the input unit. At 100% humidity x is 0 and the dew point
// equals the temperature; 20 °C at 50% gives x = 0.5 and 20 - 8.415 - 2.300 - 0.001, about 9.3 °C.
float findDewPoint(float humidity, float temperature, bool isCelsius, bool)
{
    double t = temperature;
    if (!isCelsius)
        t = (t - 32) / 1.8;
    const double x = 1 - double(humidity) / 100.0;
    const double td = t - (14.55 + 0.114 * t) * x - std::pow((2.5 + 0.007 * t) * x, 3) - (15.9 + 0.117 * t) * std::pow(x, 14);
    return float(td);
}

NetatmoLabels netatmoLabelsFor(NetatmoWeatherData &v)
{
    NetatmoLabels l;
    // The logbook's form and time zone: UTC unless the operator chose local time.
    l.status = logbook::sqlDateTime(v.lastUpdate);
    if (v.pressure)
        l.pressure = QString::asprintf("%0.1f hPa", *v.pressure);
    if (v.temperature)
        l.temp = QString::asprintf("%0.1f", *v.temperature) + QStringLiteral(" ºC");
    // The conversion to an integer cuts off the fraction: 64.9 shows as "64 %".
    if (v.humidity)
        l.humidity = QStringLiteral("%1 %").arg(qint64(*v.humidity));
    // The dew point needs both readings; if one is missing, its label stays empty and the stored
    // value is left alone.
    if (v.temperature && v.humidity) {
        v.dewPoint = findDewPoint(float(*v.humidity), float(*v.temperature));
        l.dewPoint = QString::asprintf("%0.1f", double(*v.dewPoint)) + QStringLiteral(" ºC");
    }
    if (v.windStrenght)
        l.windSpeed = QStringLiteral("%1 km/h").arg(qint64(*v.windStrenght));
    if (v.windGust)
        l.windGust = QStringLiteral("%1 km/h").arg(qint64(*v.windGust));
    if (v.windAngle)
        l.windDirection = QStringLiteral("%1º").arg(qint64(*v.windAngle));
    // Rain without a reading shows as "0 mm", whereas the other missing measurements leave their
    // labels empty.
    l.currentRain = QStringLiteral("%1 mm").arg(qint64(v.currentRain.value_or(0)));
    l.lastRain = QStringLiteral("%1 mm").arg(qint64(v.rain24.value_or(0)));
    return l;
}

} // namespace tvk::maps
