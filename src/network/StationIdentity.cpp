/*
 * Settles the name this station goes by and supplies small texts for the network status. A name is
 * claimed by listening on a local socket derived from it, so a second program on the same machine
 * fails to listen and can look for a numbered variant instead. The claim lasts until another name
 * is claimed or the application object goes. Status lines are stamped with the local time and
 * always posted on the main thread.
 */
#include "network/StationIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>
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

// Unlike computerName(), this gives an empty string when neither the setting nor the file has a
// name, so the caller can tell.
QString computerDisplayName(const QString &machineInfo)
{
    const QString chosen = platform::UserDefaults::standard().stringForKey(QStringLiteral("LocalStationName")).trimmed();
    if (!chosen.isEmpty())
        return chosen;
    QFile f(machineInfo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(QLatin1String("PRETTY_HOSTNAME=")))
            continue;
        // 16 is the length of "PRETTY_HOSTNAME=". The size test below keeps a lone quote from
        // counting as both ends of a pair.
        QString value = line.mid(16).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return {};
}

namespace {

QString claimSocketName(const QString &name)
{
    // Percent-encoding leaves only ASCII, so the Latin-1 step loses nothing: "Shack 1" ends in
    // "Shack%201".
    return QStringLiteral("tavrikon-station-") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

bool nameIsHeld(const QString &name)
{
    QLocalSocket probe;
    // Must match the option set on the server in claimStationName(), or the probe would look in
    // another namespace and find nothing. The wait below blocks for at most 500 ms.
    probe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    probe.connectToServer(claimSocketName(name));
    const bool held = probe.waitForConnected(500);
    probe.abort();
    return held;
}

} // namespace

bool claimStationName(const QString &name)
{
    static QLocalServer *held = nullptr;
    static QString heldName;
    if (held && heldName == name)
        return true;
    auto *server = new QLocalServer(QCoreApplication::instance());
    // An abstract name vanishes with its process, even after a crash, so no stale socket file can
    // block the next start.
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(claimSocketName(name))) {
        delete server;
        return false;
    }
    // Whoever asks only learns that the name is taken.
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *s = server->nextPendingConnection()) {
            s->abort();
            s->deleteLater();
        }
    });
    // The earlier name is let go only once the new one is held; a failed claim above leaves it in
    // place.
    delete held;
    held = server;
    heldName = name;
    return true;
}

QString freeStationName(const QString &name)
{
    // For "Shack" this tries "Shack-2" up to "Shack-99", then falls back to the process id. It
    // only probes: the result is not held until claimStationName() succeeds with it.
    for (int n = 2; n < 100; ++n) {
        const QString candidate = name + QLatin1Char('-') + QString::number(n);
        if (!nameIsHeld(candidate))
            return candidate;
    }
    return name + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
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
