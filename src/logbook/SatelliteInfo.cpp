/*
 * Writes one satellite entry to a keyed archive and reads it back under the same three keys, so a
 * key changed on one side must change on the other.
 */
#include "logbook/SatelliteInfo.h"

namespace tvk::logbook {

void SatelliteInfo::encodeWithCoder(platform::ArchiveEncoder &coder) const
{
    coder.encodeOptionalString(QStringLiteral("shortName"), shortName);
    coder.encodeOptionalString(QStringLiteral("longName"), longName);
    coder.encodeBool(QStringLiteral("useSatellite"), useSatellite);
}

std::optional<SatelliteInfo> SatelliteInfo::initWithCoder(const platform::ArchiveDecoder &coder)
{
    SatelliteInfo s;
    for (auto [key, field] : {std::pair{"shortName", &SatelliteInfo::shortName},
                              std::pair{"longName", &SatelliteInfo::longName}}) {
        const QString k = QLatin1String(key);
        // Text is taken as it is. A missing key, or one holding a null value, leaves the name
        // null; only another kind of value gives up the record.
        if (auto v = coder.decodeString(k)) {
            s.*field = *v;
        } else if (coder.containsValueForKey(k)) {
            const QVariant other = coder.decodeObject(k);
            if (other.isValid() && !other.isNull())
                return std::nullopt;  // a foreign value fails the whole archive
        }
    }
    s.useSatellite = coder.decodeBool(QStringLiteral("useSatellite"));
    return s;
}

} // namespace tvk::logbook
