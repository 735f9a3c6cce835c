// User notifications through a notification service on a private session
// bus (a dbus-daemon of the test's own).
#include "app/UserNotifications.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QElapsedTimer>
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

// A notification service that takes the call and never answers it.
class StalledNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    int calls = 0;
public slots:
    uint Notify(const QString &, uint, const QString &, const QString &, const QString &, const QStringList &,
                const QVariantMap &, int)
    {
        ++calls;
        setDelayedReply(true);
        return 0;
    }
};

// Starts a private session bus; its address, or empty when it did not start.
QString startNotifierTestBus(QProcess &daemon)
{
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(5000))
        return {};
    return QString::fromUtf8(daemon.readLine()).trimmed();
}

void stopNotifierTestBus(QProcess &daemon)
{
    daemon.terminate();
    daemon.waitForFinished(3000);
}

// Delivery runs on the main thread: it must come back at once, answered or not.
constexpr qint64 kNotifierDeliveryBoundMs = 1000;

} // namespace

TEST(DBusUserNotifier, DeliversToTheNotificationService)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon not installed";
    QProcess daemon;
    const QString address = startNotifierTestBus(daemon);
    ASSERT_FALSE(address.isEmpty());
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
    stopNotifierTestBus(daemon);
}

TEST(DBusUserNotifier, WithoutABusNothingHappens)
{
    {
        QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "tvk-none");
        EXPECT_FALSE(none.isConnected());
        tvk::app::DBusUserNotifier notifier(none);
        QElapsedTimer timer;
        timer.start();
        notifier.deliver("x", "y");
        EXPECT_LT(timer.elapsed(), kNotifierDeliveryBoundMs);
    }
    QDBusConnection::disconnectFromBus("tvk-none");
}

TEST(DBusUserNotifier, AServiceThatNeverAnswersDoesNotHoldUpDelivery)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon not installed";
    QProcess daemon;
    const QString address = startNotifierTestBus(daemon);
    ASSERT_FALSE(address.isEmpty());
    {
        QDBusConnection service = QDBusConnection::connectToBus(address, "tvk-stalled-service");
        ASSERT_TRUE(service.isConnected());
        StalledNotifications stalled;
        ASSERT_TRUE(service.registerObject("/org/freedesktop/Notifications", &stalled, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService("org.freedesktop.Notifications"));

        QDBusConnection client = QDBusConnection::connectToBus(address, "tvk-stalled-client");
        ASSERT_TRUE(client.isConnected());
        tvk::app::DBusUserNotifier notifier(client);
        QElapsedTimer timer;
        timer.start();
        notifier.deliver("QSO logged", "DL1ABC 14074.0 FT8");
        EXPECT_LT(timer.elapsed(), kNotifierDeliveryBoundMs);
        // The call did reach the service; only its answer is missing.
        EXPECT_TRUE(tvk::test::waitUntil([&] { return stalled.calls == 1; }));
        service.unregisterService("org.freedesktop.Notifications");
    }
    QDBusConnection::disconnectFromBus("tvk-stalled-service");
    QDBusConnection::disconnectFromBus("tvk-stalled-client");
    stopNotifierTestBus(daemon);
}

#include "NotifierTest.moc"
