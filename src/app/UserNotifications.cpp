/*
 * Sends a notification to the desktop's service as an asynchronous D-Bus call, and leaves the
 * choice whether to show one to a separate test of the program's active state.
 */
#include "app/UserNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

namespace tvk::app {

DBusUserNotifier::DBusUserNotifier(const QDBusConnection &bus) : m_bus(bus) {}

void DBusUserNotifier::deliver(const QString &title, const QString &body)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage msg = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                      QStringLiteral("/org/freedesktop/Notifications"),
                                                      QStringLiteral("org.freedesktop.Notifications"),
                                                      QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tavrikon"));
    // The order and the exact types are fixed by the Notify call: name, id to replace (0 for a new
    // notification), icon, title, body, actions, hints, and timeout (-1 leaves it to the service).
    // Hence the explicit uint and int.
    msg << QStringLiteral("Tavrikon") << uint(0) << QStringLiteral("tavrikon") << title << body << QStringList()
        << hints << int(-1);
    m_bus.asyncCall(msg);
}

bool shouldPresentNotification(bool applicationIsActive)
{
    return !applicationIsActive;
}

} // namespace tvk::app
