#include "rig/icom/IcomPosition.h"

namespace tvk::rig::icom {

namespace {

// Two BCD digits, or -1 when a nibble is above 9.
int positionDigits(quint8 b)
{
    const int hi = b >> 4, lo = b & 0x0F;
    return hi > 9 || lo > 9 ? -1 : hi * 10 + lo;
}

} // namespace

IcomPosition parsePositionBlock(const QByteArray &block)
{
    IcomPosition p;
    if (block.size() < 15)
        return p;
    const auto at = [&](int i) { return quint8(block[i]); };
    int v[20] = {};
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
