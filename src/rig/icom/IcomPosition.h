#pragma once
// The 20-byte BCD position block of the IC-9700 and IC-705 GPS replies
// (23 00; 23 02 carries its first 15 bytes). The block comes from the
// radio's receiver or, inside D-STAR reports, from any station on the air,
// so every digit and range is checked; a block that fails is "No valid data".
#include <QByteArray>
#include <QString>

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

} // namespace tvk::rig::icom
