#pragma once
// Pure decisions of the start-up: the country-data age alert, the appearance,
// the one-time migrations.
#include <QDateTime>
#include <QString>

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::app {

// Alert A: data older than 14 days; alert B: no update time recorded.
enum class CountryDataAlert { None, Outdated, NoInfo };

inline constexpr qint64 kCountryDataMaxAgeSeconds = 1209600;

// `lastUpdate` is the importer's text ("yyyy-MM-dd HH:mm:ss" in the process
// time zone, or "No info"). Text that does not parse gives no alert.
CountryDataAlert countryDataAlert(const QString &lastUpdate, const QDateTime &now);

enum class Appearance { System, Light, Dark };
Appearance appearanceForIndex(qint64 appearanceIdx);

// The three one-time migrations; each sets its flag even when there was
// nothing to do. `appFolder` may be empty (no file work then).
void runMigrations(platform::UserDefaults &defaults, const QString &appFolder);
// The two of them that delete files older versions left (the islands
// database, the modes table), on their own: run before the start's job
// places the shipped copies, so that it never places one they delete.
void removeLegacyFiles(platform::UserDefaults &defaults, const QString &appFolder);

} // namespace tvk::app
