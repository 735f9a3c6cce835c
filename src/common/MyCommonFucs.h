#pragma once
// Stateless conversions shared by the whole program: bands, modes and
// continents, Maidenhead locators, distance and bearing, sun times, the WPX
// prefix, the QSL manager of a note, IOTA references and cluster line tests.
// Every operation is safe on any thread.

#include <QDateTime>
#include <QString>

#include <optional>

#include "common/Geodesic.h"

namespace tvk::common {

class MyCommonFucs {
public:
    MyCommonFucs() = delete;

    // --- bands, modes, continents ---------------------------------------
    // Band numbers 1 to 25; every other number names no band ("??").
    static QString xBand2mBand(qint64 band);
    static qint64 band2xBand(const QString &band);
    // Inside an amateur allocation of any ITU region (2200 m up to 250 GHz),
    // from a fixed table and never the user's band plan: what an outside
    // spot must meet to be believed.
    static bool isAmateurFrequency(double kHz);
    // 0 none, 1 CW, 2 data, 3 phone.
    static qint64 mode2xMode(const QString &mode);
    static qint64 cont2xCont(const QString &cont);
    static QString xCont2Cont(qint64 cont);
    // Lowest frequency of the band in kHz; 0 for a text naming no band.
    static double mBand2qrg(const QString &band);
    // Band text of the N1MM-style network messages.
    static QString band2N1MM(const QString &band);

    // --- locators ----------------------------------------------------------
    static QString getLocator(const GeoLocation &location);   // 6 characters
    static QString getLocator8(const GeoLocation &location);  // 10 characters
    // Reference point (centre of the smallest given pair) of a locator of
    // 4, 6, 8 or 10 characters; 0.0 for any other length.
    static double getLatFrom8(const QString &locator);
    static double getLonFrom8(const QString &locator);
    static GeoLocation getCLLocationFromLocator(const QString &locator);
    static GeoLocation getCLLocationFromLocator8(const QString &locator);
    // Geodesic distance in km on WGS84.
    static double getDistanceFrom8WithLoc1(const QString &loc1, const QString &loc2);
    // Contest points: started kilometres on a sphere of 111.2 km per degree.
    static qint64 getDistanceInPointsFromLoc0(const QString &loc0, const QString &loc1);
    // Initial great-circle bearing, rounded to whole degrees (0 to 360).
    static qint64 getBearingFrom8WithLoc1(const QString &loc1, const QString &loc2);
    static bool locatorIsValid(const QString &locator);
    static bool locatorIsValid8(const QString &locator);
    // A locator as people type it or other programs send it ("io81ql "), in
    // the form the maths above take: blanks dropped, letters upper case. The
    // form is not checked; locatorIsValid8 of the answer does that.
    static QString normalizedLocator(const QString &text);

    // --- sun ----------------------------------------------------------------
    // "HHmm" (+"z" when the time zone is UTC); "----" when the sun does not
    // reach `hoehe` that day, "++++" when it stays above it, "????" for a
    // locator too short. The time zone is the process's local zone.
    static QString calcSunriseWithLocator(const QString &locator, double hoehe, const QDateTime &atDate);
    static QString calcSunsetWithLocator(const QString &locator, double hoehe, const QDateTime &atDate);
    // The same for a given zone offset (seconds east of UTC).
    static QString calcSunriseWithLocator(const QString &locator, double hoehe, const QDateTime &atDate,
                                          int utcOffsetSeconds);
    static QString calcSunsetWithLocator(const QString &locator, double hoehe, const QDateTime &atDate,
                                         int utcOffsetSeconds);
    // Elevation of the sun's centre in degrees now (90.0 for a short locator).
    static double calcSunElevation(const QString &locator);
    static double calcSunElevation(const QString &locator, const QDateTime &atMoment);

    // --- text rules -----------------------------------------------------
    static QString getPrefix(const QString &call);
    static QString getManagerFromNote(const QString &note);
    static bool iotaIsValid(const QString &iota);
    // The line itself when it is a WWV/WCY report (an announcement), else nothing.
    static std::optional<QString> wwvFromLine(const QString &line);
    static std::optional<QString> annFromLine(const QString &line);
};

} // namespace tvk::common
