// User notifications through a notification service on a private session
// bus (a dbus-daemon of the test's own).
#include "app/UserNotifications.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The desktop's notification service, as far as the program uses it.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList received;
public slots:
    uint Notify(const QString &app, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &hints, int)
    {
        received << app + "|" + summary + "|" + body + "|" + hints.value("desktop-entry").toString();
        return 1;
    }
};

} // namespace

TEST(DBusUserNotifier, DeliversToTheNotificationService)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon not installed";
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection service = QDBusConnection::connectToBus(address, "tvk-notify-service");
        ASSERT_TRUE(service.isConnected());
        FakeNotifications fake;
        ASSERT_TRUE(service.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService("org.freedesktop.Notifications"));

        QDBusConnection client = QDBusConnection::connectToBus(address, "tvk-notify-client");
        ASSERT_TRUE(client.isConnected());
        tvk::app::DBusUserNotifier notifier(client);
        notifier.deliver("QSO logged", "DL1ABC 14074.0 FT8");
        EXPECT_TRUE(tvk::test::waitUntil([&] { return !fake.received.isEmpty(); }));
        EXPECT_EQ(fake.received, QStringList{"Tavrikon|QSO logged|DL1ABC 14074.0 FT8|tavrikon"});
        service.unregisterService("org.freedesktop.Notifications");
    }
    QDBusConnection::disconnectFromBus("tvk-notify-service");
    QDBusConnection::disconnectFromBus("tvk-notify-client");
    daemon.terminate();
    daemon.waitForFinished(3000);
}

TEST(DBusUserNotifier, WithoutABusNothingHappens)
{
    tvk::app::DBusUserNotifier notifier(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "tvk-none"));
    notifier.deliver("x", "y");  // returns at once
    QDBusConnection::disconnectFromBus("tvk-none");
    SUCCEED();
}

#include "NotifierTest.moc"
