#pragma once
// User notifications (a logged QSO, a spot alarm) through the desktop's
// notification service (org.freedesktop.Notifications on the session bus).
#include <QDBusConnection>
#include <QString>

#include <functional>

namespace tvk::app {

class UserNotifier {
public:
    virtual ~UserNotifier() = default;
    virtual void deliver(const QString &title, const QString &body) = 0;
};

class DBusUserNotifier : public UserNotifier {
public:
    explicit DBusUserNotifier(const QDBusConnection &bus = QDBusConnection::sessionBus());
    // Sent without waiting for the answer; without a notification service
    // nothing is shown and nothing blocks.
    void deliver(const QString &title, const QString &body) override;

private:
    QDBusConnection m_bus;
};

// Notifications are not put on screen while the program is the active
// application (the operator is looking at it already).
bool shouldPresentNotification(bool applicationIsActive);

} // namespace tvk::app
