#pragma once
// A station's time zone from its position, for the local time the logging
// window shows. The system's time-zone table (tzdata's zone1970.tab) names
// one reference place per zone; the zone of the nearest place is taken. Near
// a zone border that can be the neighbour's zone, which is why the answer is
// only used for the "local time" display.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tvk::common {

class TimeZoneFinder {
public:
    static inline const QString kSystemTable = QStringLiteral("/usr/share/zoneinfo/zone1970.tab");

    // Reads the table; an unreadable table leaves the finder empty.
    explicit TimeZoneFinder(const QString &tablePath = kSystemTable);
    // The system table, read once.
    static const TimeZoneFinder &shared();

    bool isEmpty() const { return m_zones.empty(); }
    qsizetype size() const { return qsizetype(m_zones.size()); }

    // The IANA name of the zone whose reference place is nearest, when one
    // lies within maxKm; empty otherwise (open sea, no table).
    QByteArray zoneForPosition(double latitude, double longitude, double maxKm = 2500.0) const;
    // The zone's offset from UTC at that moment (summer time included), in seconds.
    std::optional<qint64> utcOffsetForPosition(double latitude, double longitude, const QDateTime &at,
                                               double maxKm = 2500.0) const;

    // "+4230" / "-0740023" style coordinates of the table; nothing when malformed.
    static std::optional<double> parseCoordinate(QByteArrayView text, int degreeDigits);

private:
    struct Zone {
        double latitude, longitude;
        QByteArray id;
    };
    std::vector<Zone> m_zones;
};

} // namespace tvk::common
