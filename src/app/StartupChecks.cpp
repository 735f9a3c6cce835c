/*
 * Works out the country-data alert and the appearance from plain values, and carries out the
 * one-time migrations on the settings and the application folder. The macro copy and the two file
 * deletions are each guarded by a flag in UserDefaults. runMigrations also calls
 * removeLegacyFiles, which may have run alone before; the flags then make the second call skip the
 * deletions.
 */
#include "app/StartupChecks.h"

#include "common/BandPlanDefaults.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace tvk::app {

CountryDataAlert countryDataAlert(const QString &lastUpdate, const QDateTime &now)
{
    if (lastUpdate == QLatin1String("No info"))
        return CountryDataAlert::NoInfo;
    // Parsed in the process time zone, as the importer wrote it.
    const QDateTime stamp = QLocale(QStringLiteral("de_DE")).toDateTime(lastUpdate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!stamp.isValid())
        return CountryDataAlert::None;
    // Exactly 14 days (1209600 s) still gives None, one second more gives Outdated. A stamp in the
    // future gives a negative difference and so None.
    return stamp.secsTo(now) > kCountryDataMaxAgeSeconds ? CountryDataAlert::Outdated : CountryDataAlert::None;
}

Appearance appearanceForIndex(qint64 appearanceIdx)
{
    if (appearanceIdx == 0)
        return Appearance::System;
    if (appearanceIdx == 2)
        return Appearance::Light;
    // Index 1 and every value not named above, negative ones too, end here.
    return Appearance::Dark;
}

namespace {

void deleteLegacyFile(const QString &appFolder, const QString &name, const char *doneMessage)
{
    if (appFolder.isEmpty())
        return;
    QFile f(QDir(appFolder).filePath(name));
    if (!f.exists())
        return;
    if (f.remove()) {
        if (doneMessage)
            qInfo("%s", doneMessage);
    } else {
        // A failed deletion is just logged. The caller sets its flag all the same, so it is not
        // tried again at the next start.
        qWarning("Can't delete '%s': %s", qPrintable(name), qPrintable(f.errorString()));
    }
}

} // namespace

void removeLegacyFiles(platform::UserDefaults &defaults, const QString &appFolder)
{
    const QString v5184 = QStringLiteral("ChangesMadeFor5_18_4");
    if (!defaults.boolForKey(v5184)) {
        deleteLegacyFile(appFolder, QStringLiteral("IOTA.db"), nullptr);
        defaults.setBool(v5184, true);
    }
    const QString v5193 = QStringLiteral("ChangesMadeFor5_19_3");
    if (!defaults.boolForKey(v5193)) {
        deleteLegacyFile(appFolder, QStringLiteral("Modes&Submodes.txt"), "Changes made for 5.19.3");
        defaults.setBool(v5193, true);
    }
}

void runMigrations(platform::UserDefaults &defaults, const QString &appFolder)
{
    const QString kx3 = QStringLiteral("Kx3OwnMacrosChanged");
    if (!defaults.boolForKey(kx3)) {
        const QVariantList macros = defaults.arrayForKey(QStringLiteral("TrxMacrosData"));
        // A list of another size, an empty one too, is not copied, yet the flag below is set.
        if (macros.size() == 36) {
            defaults.setObject(QStringLiteral("TrxKx2MacrosData"), macros);
            defaults.setObject(QStringLiteral("TrxKx3MacrosData"), macros);
        }
        defaults.setBool(kx3, true);
    }
    removeLegacyFiles(defaults, appFolder);
    // The band plan once shipped with Region 1's edges only gives way to
    // the plan of every region; a plan the user changed stays.
    common::upgradeFormerShippedBandPlan(defaults);
}

} // namespace tvk::app
