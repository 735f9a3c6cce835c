/*
 * Asks the file manager over the session bus to show the file, and opens its folder once that call
 * comes back as failed.
 */
#include "platform/RevealFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace tvk::platform {

void revealInFileManager(const QString &path)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                    QStringLiteral("/org/freedesktop/FileManager1"),
                                                    QStringLiteral("org.freedesktop.FileManager1"),
                                                    QStringLiteral("ShowItems"));
    m << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Without a file manager on the bus, the folder opens instead.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(m, 5000));
    const QString folder = QFileInfo(path).absolutePath();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        // No answer within the 5000 ms given to asyncCall is an error too, so a silent file
        // manager also leads here.
        if (watcher->isError())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        // The watcher has no parent and must free itself, deferred because its own signal is still
        // being delivered.
        watcher->deleteLater();
    });
}

} // namespace tvk::platform
