/*
 * Converts bands, modes, continents and Maidenhead locators between their texts and numbers,
 * derives distances, bearings and sun times from locators, and picks prefixes, managers and
 * bulletin lines out of text. Positions share one path: a locator passes through withSquareCentre
 * into getLatFrom8 and getLonFrom8, whose degrees feed the distance, bearing and sun formulas.
 * Distances in kilometres go on to the ellipsoid code of GeoLocation, while points and bearings
 * are worked out on a sphere. The conversions do not check a locator's characters; that is the
 * task of the separate validity methods. Only constant tables outlive a call, so the order of
 * calls does not matter.
 */
#include "common/MyCommonFucs.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tvk::common {

namespace {

// The index is the band number that xBand2mBand and band2xBand exchange, so an entry must keep its
// place. The order does not follow wavelength: 60m is 20 and 8m is 25. Another entry also needs a
// larger array size here and in the definition below, and a higher limit in xBand2mBand.
const std::array<QString, 26> &bandNames()
{
    static const std::array<QString, 26> names = {
        QStringLiteral("??"),   QStringLiteral("160m"), QStringLiteral("80m"),    QStringLiteral("40m"),
        QStringLiteral("30m"),  QStringLiteral("20m"),  QStringLiteral("17m"),    QStringLiteral("15m"),
        QStringLiteral("12m"),  QStringLiteral("10m"),  QStringLiteral("6m"),     QStringLiteral("2m"),
        QStringLiteral("70cm"), QStringLiteral("33cm"), QStringLiteral("23cm"),   QStringLiteral("13cm"),
        QStringLiteral("9cm"),  QStringLiteral("6cm"),  QStringLiteral("3cm"),    QStringLiteral("1.25cm"),
        QStringLiteral("60m"),  QStringLiteral("4m"),   QStringLiteral("1.25m"),  QStringLiteral("2.2km"),
        QStringLiteral("630m"), QStringLiteral("8m")};
    return names;
}

// Entry n must stand for the same continent as entry n - 1 of the codes in cont2xCont.
const std::array<QString, 8> &continentNames()
{
    static const std::array<QString, 8> names = {QStringLiteral("??"), QStringLiteral("Eu"), QStringLiteral("NA"),
                                                 QStringLiteral("SA"), QStringLiteral("Af"), QStringLiteral("As"),
                                                 QStringLiteral("Oc"), QStringLiteral("An")};
    return names;
}

// Accepts ASCII digits only, where QChar::isDigit would also take those of other scripts; the
// locator arithmetic subtracts 48 from the character code and relies on this range.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool inRange(QChar c, char16_t lo, char16_t hi) { return c.unicode() >= lo && c.unicode() <= hi; }

int code(const QString &s, int i) { return s.at(i).unicode(); }

// Extends a bare square to a subsquare near its middle. "M" is the 13th of 24 letters, so its cell
// begins exactly halfway: "JN58" becomes "JN58MM", at latitude 48.52. Other lengths pass
// unchanged.
QString withSquareCentre(const QString &locator)
{
    return locator.length() == 4 ? locator + QStringLiteral("MM") : locator;
}

// Positions outside the grid (or not numbers) are brought to its nearest edge,
// so the letters stay within "A" to "R".
double clampToGrid(double shifted, double span)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // at 0.
    if (!(shifted > 0.0))
        return 0.0;
    // The upper edge itself would give an 19th letter: longitude 180 shifts to 360, and 360 / 20
    // is 18, an "S". The largest double below the span keeps it at 17, "R".
    return std::min(shifted, std::nextafter(span, 0.0));
}

QChar letter(int offset) { return QChar(char16_t(u'A' + offset)); }
QChar digit(int offset) { return QChar(char16_t(u'0' + offset)); }

struct SunDay {
    int dayOfYear = 0;
    double declination = 0.0;  // radians
    // Mean minus apparent solar time. sunEvent therefore adds it to a solar time, and
    // calcSunElevation subtracts it from a clock time.
    double equationOfTime = 0.0;  // hours
};

SunDay sunDay(int dayOfYear)
{
    const double t = dayOfYear;
    return {dayOfYear, 0.4095 * std::sin(0.016906 * (t - 80.086)),
            0.171 * std::sin(0.0337 * t + 0.465) + 0.1299 * std::sin(0.01787 * t - 0.168)};
}

QString sunEvent(const QString &locator, double hoehe, const QDateTime &atDate, int offset, bool rise)
{
    const QString loc = withSquareCentre(locator);
    if (loc.length() < 6 || !atDate.isValid() || !std::isfinite(hoehe))
        return QStringLiteral("????");
    const double lat = MyCommonFucs::getLatFrom8(loc);
    const double lon = MyCommonFucs::getLonFrom8(loc);
    const SunDay day = sunDay(atDate.toUTC().date().dayOfYear());
    const double phi = lat * std::numbers::pi / 180.0;
    // Cosine of the hour angle at the event. On the equator with declination 0 and hoehe 0 it is
    // 0, which makes the half arc 6 hours: up at 06, down at 18 solar time.
    const double c = (std::sin(hoehe * std::numbers::pi / 180.0) - std::sin(phi) * std::sin(day.declination))
        / (std::cos(phi) * std::cos(day.declination));
    if (std::isnan(c))
        return QStringLiteral("????");
    const double halfArc = std::acos(c) * 12.0 / std::numbers::pi;
    // acos gives NaN outside -1 to 1. NaN in c itself was handled above, so here the sign of the
    // excess tells the two cases apart.
    if (std::isnan(halfArc))
        return c > 1.0 ? QStringLiteral("----") : QStringLiteral("++++");
    // The sun needs an hour for 15 degrees, so an eastern longitude makes the event earlier in
    // UTC. The sum can leave the day on either side and is folded back into 0 to 24.
    double t = offset / 3600.0 + day.equationOfTime + 12.0 + (rise ? -halfArc : halfArc) - lon / 15.0;
    t = std::fmod(t, 24.0);
    if (t < 0)
        t += 24.0;
    int hour = int(std::floor(t));
    // Minutes round half to even; 59.5 and more carry into the next hour
    // rather than showing "60".
    int minute = int(std::nearbyint((t - hour) * 60.0));
    if (minute >= 60) {
        minute -= 60;
        hour = (hour + 1) % 24;
    }
    QString out = QStringLiteral("%1%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
    // The suffix marks UTC. It also appears when the local offset happens to be 0.
    if (offset == 0)
        out += u'z';
    return out;
}

// The offset in force at the moment of the call, daylight saving included, in seconds.
int localOffsetNow() { return QDateTime::currentDateTime().offsetFromUtc(); }

} // namespace

// --- bands, modes, continents ----------------------------------------------

bool MyCommonFucs::isAmateurFrequency(double kHz)
{
    // kHz; the widest edges of the three regions and of the national
    // allocations (60 m channels, 8 m, 4 m) the band list names.
    static constexpr struct {
        double low, high;
    } kAllocations[] = {
        {135.7, 137.8},         {472, 479},             {1800, 2000},           {3500, 4000},
        {5250, 5450},           {7000, 7300},           {10100, 10150},         {14000, 14350},
        {18068, 18168},         {21000, 21450},         {24890, 24990},         {28000, 29700},
        {40000, 41000},         {50000, 54000},         {69900, 70500},         {144000, 148000},
        {219000, 225000},       {420000, 450000},       {902000, 928000},       {1240000, 1300000},
        {2300000, 2450000},     {3300000, 3500000},     {5650000, 5925000},     {10000000, 10500000},
        {24000000, 24250000},   {47000000, 47200000},   {76000000, 81000000},   {122250000, 123000000},
        {134000000, 141000000}, {241000000, 250000000},
    };
    if (!std::isfinite(kHz))
        return false;
    // Both edges count as inside: 7300 is accepted, 7300.1 is not.
    for (const auto &a : kAllocations)
        if (kHz >= a.low && kHz <= a.high)
            return true;
    return false;
}

QString MyCommonFucs::xBand2mBand(qint64 band)
{
    if (band < 1 || band > 25)
        return bandNames()[0];
    return bandNames()[size_t(band)];
}

qint64 MyCommonFucs::band2xBand(const QString &band)
{
    for (size_t i = 1; i < bandNames().size(); ++i)
        if (bandNames()[i] == band)
            return qint64(i);
    return 0;
}

// Groups a mode into 0 for none, 1 for CW, 3 for phone and 2 for everything else, so "RTTY" and a
// name not known here both give 2. The comparison is case-sensitive.
qint64 MyCommonFucs::mode2xMode(const QString &mode)
{
    if (mode.isEmpty())
        return 0;
    if (mode == u"CW" || mode == u"PCW")
        return 1;
    static const QStringList phone = {QStringLiteral("Phone"), QStringLiteral("SSB"), QStringLiteral("LSB"),
                                      QStringLiteral("USB"),   QStringLiteral("FM"),  QStringLiteral("AM")};
    if (phone.contains(mode))
        return 3;
    return 2;
}

qint64 MyCommonFucs::cont2xCont(const QString &cont)
{
    static const QStringList codes = {QStringLiteral("EU"), QStringLiteral("NA"), QStringLiteral("SA"),
                                      QStringLiteral("AF"), QStringLiteral("AS"), QStringLiteral("OC"),
                                      QStringLiteral("AN")};
    const qsizetype i = codes.indexOf(cont.toUpper());
    // indexOf gives -1 for an unknown code; adding 1 to a hit keeps 0 free for "unknown". "eu"
    // gives 1, which xCont2Cont turns into "Eu".
    return i < 0 ? 0 : i + 1;
}

QString MyCommonFucs::xCont2Cont(qint64 cont)
{
    if (cont < 1 || cont > 7)
        return continentNames()[0];
    return continentNames()[size_t(cont)];
}

// A starting frequency in kHz for a band name in any letter case, or 0 for an unknown one. It need
// not be the band edge: 17m gives 18100, though the allocation above begins at 18068.
double MyCommonFucs::mBand2qrg(const QString &band)
{
    static const QHash<QString, double> lowest = {
        {QStringLiteral("160m"), 1800},       {QStringLiteral("80m"), 3500},       {QStringLiteral("60m"), 5400},
        {QStringLiteral("40m"), 7000},        {QStringLiteral("30m"), 10100},      {QStringLiteral("20m"), 14000},
        {QStringLiteral("17m"), 18100},       {QStringLiteral("15m"), 21000},      {QStringLiteral("12m"), 24900},
        {QStringLiteral("10m"), 28000},       {QStringLiteral("6m"), 51000},       {QStringLiteral("2m"), 144000},
        {QStringLiteral("70cm"), 430000},     {QStringLiteral("33cm"), 902000},    {QStringLiteral("23cm"), 1240000},
        {QStringLiteral("13cm"), 2320000},    {QStringLiteral("9cm"), 3400000},    {QStringLiteral("6cm"), 5700000},
        {QStringLiteral("3cm"), 10000000},    {QStringLiteral("1.25cm"), 24000000}, {QStringLiteral("4m"), 70000},
        {QStringLiteral("1.25m"), 220000},    {QStringLiteral("2.2km"), 135},      {QStringLiteral("630m"), 472},
        {QStringLiteral("8m"), 40650}};
    return lowest.value(band.toLower(), 0.0);
}

QString MyCommonFucs::band2N1MM(const QString &band)
{
    static const QHash<QString, QString> n1mm = {
        {QStringLiteral("160m"), QStringLiteral("1.8")}, {QStringLiteral("80m"), QStringLiteral("3.5")},
        {QStringLiteral("60m"), QStringLiteral("5")},    {QStringLiteral("40m"), QStringLiteral("7")},
        {QStringLiteral("30m"), QStringLiteral("10")},   {QStringLiteral("20m"), QStringLiteral("14")},
        {QStringLiteral("17m"), QStringLiteral("18")},   {QStringLiteral("15m"), QStringLiteral("21")},
        {QStringLiteral("12m"), QStringLiteral("24")},   {QStringLiteral("10m"), QStringLiteral("28")},
        {QStringLiteral("8m"), QStringLiteral("40")},    {QStringLiteral("6m"), QStringLiteral("50")},
        {QStringLiteral("4m"), QStringLiteral("70")},    {QStringLiteral("2m"), QStringLiteral("144")},
        {QStringLiteral("70cm"), QStringLiteral("440")}};
    // A band without an entry is returned as it came, so "23cm" stays "23cm". The lookup is
    // case-sensitive.
    return n1mm.value(band, band);
}

// --- locators ----------------------------------------------------------------

QString MyCommonFucs::getLocator(const GeoLocation &location)
{
    if (!std::isfinite(location.latitude) || !std::isfinite(location.longitude))
        return QString();
    // Shifting by 180 and 90 makes both coordinates start at 0. Longitude 11.61 and latitude 48.1
    // become 191.61 and 138.1: fields 9 and 13 ("JN"), squares 5 and 8, subsquares 19 and 2
    // ("TC"), together "JN58TC".
    const double lonS = clampToGrid(location.longitude + 180.0, 360.0);
    const double latS = clampToGrid(location.latitude + 90.0, 180.0);
    const int fLon = int(std::floor(lonS / 20.0));
    const int fLat = int(std::floor(latS / 10.0));
    const double rLon = lonS - 20.0 * fLon;
    const double rLat = latS - 10.0 * fLat;
    const int sqLon = int(std::floor(rLon * 0.5));
    const int sqLat = int(std::floor(rLat));
    const int subLon = int(std::floor((rLon - 2.0 * sqLon) * 12.0));
    const int subLat = int(std::floor((rLat - sqLat) * 24.0));
    QString out;
    out.reserve(6);
    out += letter(fLon);
    out += letter(fLat);
    out += digit(sqLon);
    out += digit(sqLat);
    // Rounding in the subtractions above must not produce a letter past "X"; the clamps hold the
    // index within the 24 letters.
    out += letter(std::clamp(subLon, 0, 23));
    out += letter(std::clamp(subLat, 0, 23));
    return out;
}

QString MyCommonFucs::getLocator8(const GeoLocation &location)
{
    // The six-character locator is extended by two digits and two letters, so the result has ten
    // characters. Non-finite coordinates give an empty text here too.
    QString out = getLocator(location);
    if (out.isEmpty())
        return out;
    const double lonS = clampToGrid(location.longitude + 180.0, 360.0);
    const double latS = clampToGrid(location.latitude + 90.0, 180.0);
    auto frac = [](double x) { return x - std::trunc(x); };
    // The divisors are the sizes of the cells already named (1/12 and 1/24 degree, then 1/120 and
    // 1/240), and the fraction left over is the place within such a cell. For 191.61 the first
    // quotient is 2299.32, so the digit is 3; the second is 22993.2, and 0.2 * 24 gives 4, "E".
    const int extLon = int(std::trunc(frac(lonS / 0.08333333333333333) * 10.0));
    const int extLat = int(std::trunc(frac(latS / 0.041666666666666664) * 10.0));
    const int subLon = int(std::trunc(frac(lonS / 0.008333333333333333) * 24.0));
    const int subLat = int(std::trunc(frac(latS / 0.004166666666666667) * 24.0));
    out += digit(std::clamp(extLon, 0, 9));
    out += digit(std::clamp(extLat, 0, 9));
    out += letter(std::clamp(subLon, 0, 23));
    out += letter(std::clamp(subLat, 0, 23));
    return out;
}

// Latitude of the centre of the smallest cell named, for 4, 6, 8 or 10 characters; other lengths
// give 0. Letters must be upper case, since raw codes are used: 74 is "J", whose field starts at 0
// degrees, 65 is "A" and 48 is "0". The last constant in each sum is half a cell. "JN58TC" gives
// 40 + 8 + 2/24 + 1/48, about 48.104.
double MyCommonFucs::getLatFrom8(const QString &locator)
{
    const QString l = withSquareCentre(locator);
    switch (l.length()) {
    case 6:
        return (code(l, 1) - 74) * 10.0 + (code(l, 3) - 48) + (code(l, 5) - 65) / 24.0 + 0.020833333333333332;
    case 8:
        return (code(l, 1) - 74) * 10.0 + (code(l, 3) - 48) + (code(l, 5) - 65) / 24.0 + (code(l, 7) - 48) / 240.0
            + 0.0020833333333333333;
    case 10:
        return (code(l, 1) - 74) * 10.0 + (code(l, 3) - 48) + (code(l, 5) - 65) / 24.0 + (code(l, 7) - 48) / 240.0
            + (code(l, 9) - 65) / 5760.0 + 8.680555555555556e-5;
    default:
        return 0.0;
    }
}

// The longitude counterpart, with cells twice as wide in degrees: 20 per field, 2 per square, 1/12
// per subsquare. "JN58TC" gives 0 + 10 + 19/12 + 1/24 = 11.625.
double MyCommonFucs::getLonFrom8(const QString &locator)
{
    const QString l = withSquareCentre(locator);
    switch (l.length()) {
    case 6:
        return (code(l, 0) - 74) * 20.0 + 2.0 * (code(l, 2) - 48) + (code(l, 4) - 65) / 12.0 + 0.041666666666666664;
    case 8:
        return (code(l, 0) - 74) * 20.0 + 2.0 * (code(l, 2) - 48) + (code(l, 4) - 65) / 12.0
            + (code(l, 6) - 48) / 120.0 + 0.004166666666666667;
    case 10:
        return (code(l, 0) - 74) * 20.0 + 2.0 * (code(l, 2) - 48) + (code(l, 4) - 65) / 12.0
            + (code(l, 6) - 48) / 120.0 + (code(l, 8) - 65) / 2880.0 + 0.00017361111111111112;
    default:
        return 0.0;
    }
}

GeoLocation MyCommonFucs::getCLLocationFromLocator(const QString &locator)
{
    return GeoLocation{getLatFrom8(locator), getLonFrom8(locator)};
}

GeoLocation MyCommonFucs::getCLLocationFromLocator8(const QString &locator)
{
    return getCLLocationFromLocator(locator);
}

// Distance in kilometres between the two cell centres. A locator of an unsupported length counts
// as latitude 0, longitude 0.
double MyCommonFucs::getDistanceFrom8WithLoc1(const QString &loc1, const QString &loc2)
{
    return getCLLocationFromLocator(loc1).distanceFromLocation(getCLLocationFromLocator(loc2)) / 1000.0;
}

qint64 MyCommonFucs::getDistanceInPointsFromLoc0(const QString &loc0, const QString &loc1)
{
    const double rad = std::numbers::pi / 180.0;
    const double lat1 = getLatFrom8(loc0) * rad, lon1 = getLonFrom8(loc0) * rad;
    const double lat2 = getLatFrom8(loc1) * rad, lon2 = getLonFrom8(loc1) * rad;
    // Rounding can push the cosine just past 1 (equal locators) or -1 (antipodes).
    const double c = std::sin(lat1) * std::sin(lat2) + std::cos(lon2 - lon1) * std::cos(lat1) * std::cos(lat2);
    // Great-circle angle in degrees times 111.2 km per degree, so this differs slightly from the
    // ellipsoid distance above.
    const double d = std::acos(std::clamp(c, -1.0, 1.0)) * 111.2 * 180.0 / std::numbers::pi;
    if (!std::isfinite(d))
        return 0;
    // Each started kilometre counts as one point, so two stations in the same locator still score
    // 1.
    return qint64(std::floor(d)) + 1;
}

// Great-circle start bearing from loc1 to loc2 on a sphere, in whole degrees. The rounding comes
// last, so both 0 and 360 can occur: -0.3 becomes 359.7 and then 360.
qint64 MyCommonFucs::getBearingFrom8WithLoc1(const QString &loc1, const QString &loc2)
{
    const double rad = std::numbers::pi / 180.0;
    const double lat1 = getLatFrom8(loc1) * rad, lon1 = getLonFrom8(loc1) * rad;
    const double lat2 = getLatFrom8(loc2) * rad, lon2 = getLonFrom8(loc2) * rad;
    const double dLon = lon2 - lon1;
    double theta = std::atan2(std::sin(dLon) * std::cos(lat2),
                              std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon))
        / rad;
    if (!std::isfinite(theta))
        return 0;
    if (theta < 0)
        theta += 360.0;
    return qint64(std::round(theta));
}

bool MyCommonFucs::locatorIsValid(const QString &locator)
{
    // An empty locator passes, so a caller that needs one must test for that separately.
    if (locator.isEmpty())
        return true;
    if (locator.length() != 4 && locator.length() != 6)
        return false;
    if (!inRange(locator[0], u'A', u'R') || !inRange(locator[1], u'A', u'R'))
        return false;
    if (!isDigit(locator[2]) || !isDigit(locator[3]))
        return false;
    if (locator.length() == 6 && (!inRange(locator[4], u'A', u'X') || !inRange(locator[5], u'A', u'X')))
        return false;
    return true;
}

// The validity checks accept upper case only, so typed text has to go through here first: " jn58tc
// " becomes "JN58TC".
QString MyCommonFucs::normalizedLocator(const QString &text)
{
    return text.trimmed().toUpper();
}

// Like locatorIsValid, but for up to ten characters. The pairs alternate between letters and
// digits; only the first pair ends at "R", as there are 18 fields but 24 subsquares in each
// direction.
bool MyCommonFucs::locatorIsValid8(const QString &locator)
{
    if (locator.isEmpty())
        return true;
    const auto n = locator.length();
    if (n != 4 && n != 6 && n != 8 && n != 10)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = locator[i];
        bool ok = false;
        switch (i) {
        case 0:
        case 1:
            ok = inRange(c, u'A', u'R');
            break;
        case 2:
        case 3:
        case 6:
        case 7:
            ok = isDigit(c);
            break;
        default:
            ok = inRange(c, u'A', u'X');
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// --- sun -----------------------------------------------------------------------

QString MyCommonFucs::calcSunriseWithLocator(const QString &locator, double hoehe, const QDateTime &atDate)
{
    return sunEvent(locator, hoehe, atDate, localOffsetNow(), true);
}

QString MyCommonFucs::calcSunsetWithLocator(const QString &locator, double hoehe, const QDateTime &atDate)
{
    return sunEvent(locator, hoehe, atDate, localOffsetNow(), false);
}

// The caller's offset replaces the computer's own; 0 asks for UTC and adds the "z".
QString MyCommonFucs::calcSunriseWithLocator(const QString &locator, double hoehe, const QDateTime &atDate,
                                             int utcOffsetSeconds)
{
    return sunEvent(locator, hoehe, atDate, utcOffsetSeconds, true);
}

QString MyCommonFucs::calcSunsetWithLocator(const QString &locator, double hoehe, const QDateTime &atDate,
                                            int utcOffsetSeconds)
{
    return sunEvent(locator, hoehe, atDate, utcOffsetSeconds, false);
}

double MyCommonFucs::calcSunElevation(const QString &locator)
{
    return calcSunElevation(locator, QDateTime::currentDateTimeUtc());
}

// Elevation of the sun in degrees, negative below the horizon. A locator that is too short or an
// invalid time gives 90. The time is used to the minute; seconds are dropped.
double MyCommonFucs::calcSunElevation(const QString &locator, const QDateTime &atMoment)
{
    const QString loc = withSquareCentre(locator);
    if (loc.length() < 6 || !atMoment.isValid())
        return 90.0;
    const double phi = getLatFrom8(loc) * std::numbers::pi / 180.0;
    const double lon = getLonFrom8(loc);
    const QDateTime utc = atMoment.toUTC();
    const SunDay day = sunDay(utc.date().dayOfYear());
    const double hours = utc.time().hour() + utc.time().minute() / 60.0;
    // Hour angle of the sun, 0 when it stands highest. With no equation of time, longitude 15 at
    // 11:00 UTC gives 15 + (11 - 12) * 15 = 0.
    const double x = (lon + (hours - 12.0 - day.equationOfTime) * 15.0) * std::numbers::pi / 180.0;
    return std::asin(std::sin(day.declination) * std::sin(phi) + std::cos(phi) * std::cos(day.declination) * std::cos(x))
        * 180.0 / std::numbers::pi;
}

// --- text rules --------------------------------------------------------------

QString MyCommonFucs::getPrefix(const QString &callIn)
{
    // Texts under three characters are not treated as calls and give an empty prefix.
    if (callIn.length() < 3)
        return QStringLiteral("");
    QStringList parts = callIn.split(u'/');
    QString call = callIn;
    static const QStringList portable = {QStringLiteral("M"),    QStringLiteral("A"),  QStringLiteral("P"),
                                         QStringLiteral("QRP"),  QStringLiteral("QRPP"), QStringLiteral("B"),
                                         QStringLiteral("AM"),   QStringLiteral("MM"), QStringLiteral("L")};
    // A closing operating suffix says nothing about the prefix: "DL1ABC/P" gives "DL1".
    if (parts.size() >= 2 && portable.contains(parts.last()))
        parts.removeLast();
    QString designator;
    // A single closing digit replaces the number in the call: "DL1ABC/4" gives "DL4".
    if (parts.size() >= 2 && parts.last().length() == 1 && isDigit(parts.last()[0])) {
        designator = parts.last();
        parts.removeLast();
        call = parts.first();
    }
    // Of two parts the shorter is taken as the prefix, and the first when they are equally long.
    // In "F/DL1ABC" that is "F", which ends as "F0".
    if (parts.size() >= 2)
        call = parts[1].length() < parts[0].length() ? parts[1] : parts[0];

    QString prefix, number;
    bool digitSeen = false;
    for (qsizetype i = 0; i < call.length(); ++i) {
        const QChar c = call[i];
        // The first character belongs to the prefix even when it is a digit, so "9A1AA" splits
        // into "9A" and "1".
        if (i == 0) {
            prefix += c;
        } else if (isDigit(c)) {
            number += c;
            digitSeen = true;
        } else if (!digitSeen) {
            prefix += c;
        }
    }
    if (!designator.isEmpty())
        return prefix + designator;
    if (!number.isEmpty())
        return prefix + number;
    // Without a number, two characters and a "0" stand in: "RAEM" gives "RA0".
    if (call.length() >= 2)
        return call.left(2) + u'0';
    return prefix + u'0';
}

// Looks for a QSL manager's call after the first marker word that occurs, trying VIA, then QSL,
// then MANAGER. "QSL via: DL1ABC" splits at VIA and yields "DL1ABC". The result is in upper case,
// and empty when nothing fits.
QString MyCommonFucs::getManagerFromNote(const QString &note)
{
    const QString upper = note.toUpper();
    QStringList pieces = upper.split(QStringLiteral("VIA"));
    if (pieces.size() < 2)
        pieces = upper.split(QStringLiteral("QSL"));
    if (pieces.size() < 2)
        pieces = upper.split(QStringLiteral("MANAGER"));
    if (pieces.size() < 2)
        return QStringLiteral("");
    // Only the text up to a second occurrence of the same marker is looked at.
    QString rest = pieces[1];
    rest.remove(u':').remove(u'>').remove(u'-');
    const QStringList words = rest.split(u' ');
    for (const QString &w : words) {
        if (w.length() < 3)
            continue;
        static const QStringList notCalls = {QStringLiteral("LOTW"),    QStringLiteral("ONLY"),
                                             QStringLiteral("CARD"),    QStringLiteral("MANAGER"),
                                             QStringLiteral("BURO"),    QStringLiteral("BUREAU")};
        // The first word of three or more characters decides. "QSL ONLY DL1ABC" gives an empty
        // result, because the search does not go on past "ONLY".
        return notCalls.contains(w) ? QStringLiteral("") : w;
    }
    return QStringLiteral("");
}

// Checks the form only: a continent code in upper case, a hyphen and three digits, such as
// "EU-005". Whether the group exists is not looked up, and an empty reference passes.
bool MyCommonFucs::iotaIsValid(const QString &iota)
{
    if (iota.isEmpty())
        return true;
    if (iota.length() != 6)
        return false;
    static const QStringList heads = {QStringLiteral("AS-"), QStringLiteral("AN-"), QStringLiteral("AF-"),
                                      QStringLiteral("EU-"), QStringLiteral("NA-"), QStringLiteral("SA-"),
                                      QStringLiteral("OC-")};
    if (!heads.contains(iota.left(3)))
        return false;
    return isDigit(iota[3]) && isDigit(iota[4]) && isDigit(iota[5]);
}

std::optional<QString> MyCommonFucs::wwvFromLine(const QString &line)
{
    // The match is case-sensitive and must stand at the very start; a matching line is returned
    // whole, prefix included.
    if (line.startsWith(u"WWV de ") || line.startsWith(u"WCY de "))
        return line;
    return std::nullopt;
}

std::optional<QString> MyCommonFucs::annFromLine(const QString &line)
{
    if (line.startsWith(u"To ALL de") || line.startsWith(u"To Local"))
        return line;
    return std::nullopt;
}

} // namespace tvk::common
