#pragma once
// One entry of the satellite list offered for the satellite name of a QSO.
#include <QString>

#include <optional>

#include "platform/KeyedArchive.h"

namespace tvk::logbook {

class SatelliteInfo : public platform::Archivable {
public:
    QString shortName;  // null until set
    QString longName;
    bool useSatellite = false;

    static QString archiveClass() { return QStringLiteral("SatelliteInfo"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    // No record when a name is stored as something other than text.
    static std::optional<SatelliteInfo> initWithCoder(const platform::ArchiveDecoder &coder);
};

} // namespace tvk::logbook
