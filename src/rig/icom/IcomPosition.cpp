/*
 * Turns the radios' position replies into panel texts and into a checked numeric position. The
 * text functions take the packet with its two command bytes in front; three of them decode it
 * through rawPosition, which rejects nothing, while trxLabels9700 reads the bytes as hexadecimal
 * text. parsePositionBlock takes the bare block, tests its digits and ranges, and fills the
 * optional fields in stages. The functions share no state, and each of them tests the length
 * before it indexes into the bytes.
 */
#include "rig/icom/IcomPosition.h"

#include <QLocale>

#include <cmath>

#include "common/Geodesic.h"
#include "common/MyCommonFucs.h"

namespace tvk::rig::icom {

namespace {

// Two BCD digits, or -1 when a nibble is above 9.
int positionDigits(quint8 b)
{
    const int hi = b >> 4, lo = b & 0x0F;
    return hi > 9 || lo > 9 ? -1 : hi * 10 + lo;
}

// The radio's BCD byte read as the display reads it: low nibble plus ten
// times the high one, nibbles above 9 included.
int bcdToInt(quint8 b) { return (b >> 4) * 10 + (b & 0x0F); }

// Degrees and minutes are held without sign for printing, and latitude() and longitude() apply the
// hemisphere for the locator. The altitude is different: it already carries its sign.
struct RawPosition {
    double latDegrees = 0, latMinutes = 0, lonDegrees = 0, lonMinutes = 0, altitude = 0, speed = 0;
    int course = 0;
    bool north = true, east = true, noAltitude = false, noCourse = false, noSpeed = false;
    double latitude() const { return (latDegrees + latMinutes / 60.0) * (north ? 1 : -1); }
    double longitude() const { return (lonDegrees + lonMinutes / 60.0) * (east ? 1 : -1); }
};

// The block from packet byte 2 on (15 or 20 bytes present).
RawPosition rawPosition(const QByteArray &packet)
{
    // Index i counts from the start of the block, so b(0) is packet[2]. Indices up to 14 are read
    // without a test here, so the caller must have made sure of at least 17 bytes.
    const auto b = [&](int i) { return bcdToInt(quint8(packet[2 + i])); };
    const auto raw = [&](int i) { return quint8(packet[2 + i]); };
    RawPosition r;
    r.latDegrees = b(0);
    // Each byte holds two digits: bytes 41 23 45 give 41 + 0.23 + 0.0045 = 41.2345 minutes.
    r.latMinutes = b(1) + b(2) / 100.0 + b(3) / 10000.0;
    r.north = raw(4) != 0x00;
    r.lonDegrees = 100 * b(5) + b(6);
    r.lonMinutes = b(7) + b(8) / 100.0 + b(9) / 10000.0;
    r.east = raw(10) != 0x00;
    r.noAltitude = raw(11) == 0xFF;
    // The three bytes count thousands and hundreds, tens and units, and tenths and hundredths: 01
    // 23 45 gives 1000 + 230 + 4.5 = 1234.5. A nonzero byte 14 makes it negative.
    r.altitude = (1000.0 * b(11) + 10.0 * b(12) + 0.1 * b(13)) * (raw(14) != 0x00 ? -1 : 1);
    // Two command bytes plus the 20-byte block. In a shorter packet course and speed stay 0 and
    // their missing flags stay false.
    if (packet.size() >= 22) {
        r.noCourse = raw(15) == 0xFF;
        r.course = 100 * b(15) + b(16);
        r.noSpeed = raw(17) == 0xFF;
        r.speed = 1000.0 * b(17) + 10.0 * b(18) + 0.1 * b(19);
        // A speed field of FF bytes also ends here: FF reads as 165, which gives over 165000 and
        // so becomes 0.
        if (r.speed > 1500.0)
            r.speed = 0.0;
    }
    return r;
}

// The fraction is cut off, not rounded. The values passed in are whole degrees, as the minutes are
// printed separately.
QString degrees(double d) { return QString::number(int(d)) + QStringLiteral("º"); }
QString minutes(double m) { return QString::asprintf("%0.3f'", m); }
// The panels show eight characters; the helper gives ten.
QString locator8(const RawPosition &r)
{
    return common::MyCommonFucs::getLocator8({r.latitude(), r.longitude()}).left(8);
}

// The IC-705's line from the latitude to the altitude.
QString line705(const RawPosition &r)
{
    return degrees(r.latDegrees) + minutes(r.latMinutes) + (r.north ? QStringLiteral("N ") : QStringLiteral("S "))
           + degrees(r.lonDegrees) + minutes(r.lonMinutes) + (r.east ? QStringLiteral("E ") : QStringLiteral("W "))
           + (r.noAltitude ? QStringLiteral("xx.xm ") : QString::asprintf("%0.1fm ", r.altitude));
}

} // namespace

IcomPositionLabels gpsLabels9700(const QByteArray &packet)
{
    IcomPositionLabels l;
    if (packet.size() <= 21) {
        l.source = kNoValidPosition;
        return l;
    }
    const RawPosition r = rawPosition(packet);
    l.source = QStringLiteral("External GPS");
    l.latitude = degrees(r.latDegrees) + minutes(r.latMinutes) + (r.north ? QStringLiteral("N ") : QStringLiteral("S "));
    l.longitude = degrees(r.lonDegrees) + minutes(r.lonMinutes) + (r.east ? QStringLiteral(" E") : QStringLiteral(" W"));
    l.altitude = r.noAltitude ? QStringLiteral("???") : QString::asprintf("%0.1f m ", r.altitude);
    l.course = r.noCourse ? QStringLiteral("???") : QString::number(r.course) + QStringLiteral("º");
    l.speed = r.noSpeed ? QStringLiteral("???") : QString::asprintf("%0.1fkm/h", r.speed);
    l.locator = locator8(r);
    return l;
}

std::optional<IcomPositionLabels> trxLabels9700(const QByteArray &packet)
{
    if (packet.size() < 17)
        return std::nullopt;
    // This reply is read from the bytes' hexadecimal texts.
    const auto hex = [&](int from, int count) {
        return QString::fromLatin1(packet.mid(from, count).toHex().toUpper());
    };
    // BCD bytes turn into readable decimal digits as hexadecimal text, so 41 23 45 becomes
    // "412345" and, divided by 10000, 41.2345 minutes.
    const int latDegrees = hex(2, 1).toInt();
    const double latMinutes = hex(3, 3).toDouble() / 10000.0;
    // Only the byte 01 counts as north here, whereas rawPosition takes any nonzero byte as north.
    const bool north = hex(6, 1).toInt() == 1;
    const int lonDegrees = hex(7, 2).toInt();
    const double lonMinutes = hex(9, 3).toDouble() / 10000.0;
    const bool east = hex(12, 1).toInt() == 1;
    // Bytes 01 23 45 00 become 01234500, then 1234.5, and llround takes halves away from zero, so
    // the panel shows 1235.
    const qint64 altitude = std::llround(hex(13, 4).toDouble() / 1000.0);
    QLocale locale;
    // The decimal separator follows the default locale here; minutes() above always prints a
    // point.
    const auto minutesText = [&](double m) { return locale.toString(m, 'f', 3); };
    const double lat = (latDegrees + latMinutes / 60.0) * (north ? 1 : -1);
    const double lon = (lonDegrees + lonMinutes / 60.0) * (east ? 1 : -1);
    IcomPositionLabels l;
    l.source = QStringLiteral("IC-9700:");
    l.latitude = QStringLiteral("%1º %2' %3").arg(latDegrees).arg(minutesText(latMinutes), north ? "N" : "S");
    l.longitude = QStringLiteral("%1º %2' %3").arg(lonDegrees).arg(minutesText(lonMinutes), east ? "E" : "W");
    l.altitude = QStringLiteral("%1 m").arg(altitude);
    l.locator = common::MyCommonFucs::getLocator({lat, lon});
    return l;
}

QString gpsLine705(const QByteArray &packet)
{
    if (packet.size() <= 21)
        return QStringLiteral("GPS: No valid data");
    const RawPosition r = rawPosition(packet);
    return QStringLiteral("GPS: ") + locator8(r) + QStringLiteral(": ") + line705(r)
           + QString::asprintf("%0.1fkm/h ", r.speed) + QString::number(r.course) + QStringLiteral("º");
}

QString trxLine705(const QByteArray &packet)
{
    // With 17 bytes the last index read is packet[16], the altitude sign. rawPosition touches the
    // course and speed bytes only from 22 bytes on.
    if (packet.size() <= 16)
        return QStringLiteral("TX: No valid data");
    const RawPosition r = rawPosition(packet);
    return QStringLiteral("TRX: ") + locator8(r) + QStringLiteral(": ") + line705(r);
}

// Until valid is set, each early return gives back an invalid default position. After that, a bad
// or missing altitude, course or speed only leaves its own flag false and the position stands.
IcomPosition parsePositionBlock(const QByteArray &block)
{
    IcomPosition p;
    if (block.size() < 15)
        return p;
    const auto at = [&](int i) { return quint8(block[i]); };
    int v[20] = {};
    // Stops before byte 14, which is the altitude's sign flag and not a pair of digits.
    for (int i = 0; i < 14; ++i) {
        if (i == 4 || i == 10)
            continue;  // hemisphere bytes are flags
        v[i] = positionDigits(at(i));
    }
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9})
        if (v[i] < 0)
            return p;
    if (v[1] >= 60 || v[7] >= 60)
        return p;
    const double latMinutes = v[1] + v[2] / 100.0 + v[3] / 10000.0;
    const double lonMinutes = v[7] + v[8] / 100.0 + v[9] / 10000.0;
    double lat = v[0] + latMinutes / 60.0;
    double lon = 100 * v[5] + v[6] + lonMinutes / 60.0;
    // Tested before the sign is applied, so one comparison covers both hemispheres. Exactly 90 or
    // 180 passes, while 90 degrees and 0.01 minutes is refused.
    if (lat > 90.0 || lon > 180.0)
        return p;
    p.latitude = at(4) == 0x00 ? -lat : lat;
    p.longitude = at(10) == 0x00 ? -lon : lon;
    p.valid = true;
    if (at(11) != 0xFF && v[11] >= 0 && v[12] >= 0 && v[13] >= 0) {
        p.hasAltitude = true;
        p.altitude = 1000.0 * v[11] + 10.0 * v[12] + 0.1 * v[13];
        if (at(14) != 0x00)
            p.altitude = -p.altitude;
    }
    if (block.size() < 20)
        return p;
    const int c0 = positionDigits(at(15)), c1 = positionDigits(at(16));
    // 03 59 is kept as 359 degrees; 03 60 leaves hasCourse false.
    if (at(15) != 0xFF && c0 >= 0 && c1 >= 0 && 100 * c0 + c1 < 360) {
        p.hasCourse = true;
        p.course = 100 * c0 + c1;
    }
    const int s0 = positionDigits(at(17)), s1 = positionDigits(at(18)), s2 = positionDigits(at(19));
    if (at(17) != 0xFF && s0 >= 0 && s1 >= 0 && s2 >= 0) {
        p.hasSpeed = true;
        p.speed = 1000.0 * s0 + 10.0 * s1 + 0.1 * s2;
        if (p.speed > 1500.0)
            p.speed = 0.0;
    }
    return p;
}

} // namespace tvk::rig::icom
