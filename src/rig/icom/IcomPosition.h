#pragma once
// The 20-byte BCD position block of the IC-9700 and IC-705 GPS replies
// (23 00; 23 02 carries its first 15 bytes). The block comes from the
// radio's receiver or, inside D-STAR reports, from any station on the air,
// so every digit and range is checked; a block that fails is "No valid data".
#include <QByteArray>
#include <QString>

#include <optional>

namespace tvk::rig::icom {

struct IcomPosition {
    bool valid = false;
    double latitude = 0.0, longitude = 0.0;  // degrees, south and west negative
    bool hasAltitude = false;
    double altitude = 0.0;  // metres
    bool hasCourse = false;
    int course = 0;         // degrees
    bool hasSpeed = false;
    double speed = 0.0;     // km/h; above 1500 taken as 0
};

inline const QString kNoValidPosition = QStringLiteral("No valid data");

// Reads a block of 15 (no course or speed) or 20 bytes; shorter data is invalid.
IcomPosition parsePositionBlock(const QByteArray &block);

// What the panels show of the radio's position replies (packets from the
// command byte 23 on, without FD). Digits are read as the radio sends them;
// only the marked FF fields count as missing.
struct IcomPositionLabels {
    QString source, latitude, longitude, altitude, locator, course, speed;
};
inline const QString kGpsIsOff = QStringLiteral("GPS is off");
// IC-9700, 23 00: "External GPS" and the six texts, or "No valid data" with
// the others empty for a reply of 21 bytes or fewer.
IcomPositionLabels gpsLabels9700(const QByteArray &packet);
// IC-9700, 23 02: "IC-9700:" and the radio's stored position; nothing for a
// reply shorter than 17 bytes.
std::optional<IcomPositionLabels> trxLabels9700(const QByteArray &packet);
// IC-705, one line: "GPS: <locator>: <lat> <lon> <alt> <speed> <course>" from
// 23 00, "TRX: <locator>: <lat> <lon> <alt>" from 23 02.
QString gpsLine705(const QByteArray &packet);
QString trxLine705(const QByteArray &packet);

} // namespace tvk::rig::icom
