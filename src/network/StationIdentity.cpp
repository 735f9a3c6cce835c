#include "network/StationIdentity.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

QString computerName()
{
    const QString chosen = platform::UserDefaults::standard().stringForKey(QStringLiteral("LocalStationName")).trimmed();
    return chosen.isEmpty() ? QSysInfo::machineHostName() : chosen;
}

QString appVersionText()
{
    return QStringLiteral("Tavrikon ") + QCoreApplication::applicationVersion();
}

QString logbookDbName()
{
    auto &defaults = platform::UserDefaults::standard();
    if (defaults.boolForKey(QStringLiteral("UseSyncedLogbook")))
        return QStringLiteral("iCloud synced log");
    const QString path = defaults.stringForKey(QStringLiteral("LogFileUrlStringSecured"));
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString statusTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
}

void postStatusLine(const QString &tagAndText)
{
    const QString line = statusTime() + QLatin1Char(' ') + tagAndText + QLatin1Char('\n');
    auto &center = platform::NotificationCenter::defaultCenter();
    // The network window appends lines on the main thread.
    if (platform::isMainThread())
        center.post(notif::PostMsgInWinNet, line);
    else
        center.postOnMain(notif::PostMsgInWinNet, line);
}

} // namespace tvk::network
