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

#include <functional>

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

// Delivery runs on the main thread: it must come back at once, answered or not.
void expectNotifierDeliversAtOnce(const QDBusConnection &bus)
{
    tvk::app::DBusUserNotifier notifier(bus);
    QElapsedTimer timer;
    timer.start();
    notifier.deliver("QSO logged", "DL1ABC 14074.0 FT8");
    EXPECT_LT(timer.elapsed(), 1000);
}

// Makes `service` the desktop's notification service on a private session bus
// (a dbus-daemon of the test's own), delivers one notification through it
// within the time bound, then runs `check`.
void deliverThroughNotifierTestBus(QObject &service, const std::function<void()> &check)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon not installed";
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, "tvk-notify-service");
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));

        QDBusConnection client = QDBusConnection::connectToBus(address, "tvk-notify-client");
        ASSERT_TRUE(client.isConnected());
        expectNotifierDeliversAtOnce(client);
        check();
        bus.unregisterService("org.freedesktop.Notifications");
    }
    QDBusConnection::disconnectFromBus("tvk-notify-service");
    QDBusConnection::disconnectFromBus("tvk-notify-client");
    daemon.terminate();
    daemon.waitForFinished(3000);
}

} // namespace

TEST(DBusUserNotifier, DeliversToTheNotificationService)
{
    FakeNotifications fake;
    deliverThroughNotifierTestBus(fake, [&] {
        EXPECT_TRUE(tvk::test::waitUntil([&] { return !fake.received.isEmpty(); }));
        EXPECT_EQ(fake.received, QStringList{"Tavrikon|QSO logged|DL1ABC 14074.0 FT8|tavrikon"});
    });
}

TEST(DBusUserNotifier, WithoutABusNothingHappens)
{
    {
        QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "tvk-none");
        EXPECT_FALSE(none.isConnected());
        expectNotifierDeliversAtOnce(none);
    }
    QDBusConnection::disconnectFromBus("tvk-none");
}

TEST(DBusUserNotifier, AServiceThatNeverAnswersDoesNotHoldUpDelivery)
{
    StalledNotifications stalled;
    // The call did reach the service; only its answer is missing.
    deliverThroughNotifierTestBus(stalled, [&] { EXPECT_TRUE(tvk::test::waitUntil([&] { return stalled.calls == 1; })); });
}

#include "NotifierTest.moc"
