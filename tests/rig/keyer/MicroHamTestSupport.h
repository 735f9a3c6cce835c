#pragma once
// A router object on a pseudo-terminal served by the fake router, with the
// scheduler stepped by hand and the settings reset around each test.
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>

#include <memory>

#include "platform/NotificationCenter.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/core/Scheduler.h"
#include "rig/keyer/MicroHam.h"
#include "support/TestSupport.h"
#include "support/radio/FakeMicroHam.h"

namespace tvk::mhtest {

inline QString mhHex(const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

// What a control delegate hears.
class RecordingCtrlDelegate : public rig::keyer::MicroHamCtrlDelegate {
public:
    QStringList calls;
    void microHamIsConnected(bool c) override { calls << QStringLiteral("connected:%1").arg(c); }
    void microHamModeChanged(int m) override { calls << QStringLiteral("mode:%1").arg(m); }
    void microHamNewStatus(const QString &l) override { calls << QStringLiteral("status:") + l; }
    void microHamNewState(double v, bool a, bool b, bool c, bool d, bool e, bool f) override
    {
        calls << QStringLiteral("state:%1:%2%3%4%5%6%7").arg(v).arg(a).arg(b).arg(c).arg(d).arg(e).arg(f);
    }
    void microHamFlags(bool a, bool b, bool c, bool d, bool e, bool f) override
    {
        calls << QStringLiteral("flags:%1%2%3%4%5%6").arg(a).arg(b).arg(c).arg(d).arg(e).arg(f);
    }
};

// Notifications seen while it lives.
class SeenNotifications : public QObject {
public:
    explicit SeenNotifications(const QStringList &names)
    {
        for (const QString &n : names)
            platform::NotificationCenter::defaultCenter().addObserver(
                this, n, [this, n](const QVariant &v) { seen.append({n, v}); });
    }
    QList<QVariant> values(const QString &name) const
    {
        QList<QVariant> out;
        for (const auto &p : seen)
            if (p.first == name)
                out << p.second;
        return out;
    }
    QList<std::pair<QString, QVariant>> seen;
};

class MicroHamRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &d = prefs();
        static const bool registered = d.registerShippedDefaults();
        Q_UNUSED(registered);
        for (const QString &k : d.storedKeys())
            d.removeObject(k);
        rig::resetRigServices();
    }
    void TearDown() override
    {
        router.reset();
        rig::resetRigServices();
        rig::keyer::microHamProvider() = [](bool) -> rig::keyer::MicroHam * { return nullptr; };
    }
    platform::UserDefaults &prefs() { return platform::UserDefaults::standard(); }

    // The fake router for `product` on a pty and our object on it; waits for
    // the identification when `identify`.
    void start(int product = 18, bool identify = true)
    {
        fake = std::make_unique<test::FakeMicroHam>(product);
        ASSERT_TRUE(fake->servePty());
        prefs().setString(QStringLiteral("microHamPort"), fake->slavePath());
        router = std::make_unique<rig::keyer::MicroHam>(clock, &ports, &sleep);
        router->setControlDelegate(&ctrl);
        ASSERT_TRUE(router->portIsOpen());
        if (identify) {
            ASSERT_TRUE(test::waitUntil([this] { return router->isConnected(); }));
        }
        settle();
    }
    // Lets the line deliver for a moment.
    void settle(int ms = 30) { test::settleEvents(ms); }
    // Advances the scheduler by `ms` in steps, letting the line deliver.
    void run(int ms, int step = 5)
    {
        for (int t = 0; t < ms; t += step) {
            clock.advance(step);
            test::waitUntil([] { return false; }, 1);
        }
        settle();
    }
    // CONTROL messages the fake heard since `from`, as hexadecimal text.
    QStringList controlsSince(int from) const
    {
        QStringList out;
        for (int i = from; i < fake->controlMessages.size(); ++i)
            out << QString::fromLatin1(fake->controlMessages.at(i).toHex(' ').toUpper());
        return out;
    }
    bool waitControl(const QString &hex, int from = 0)
    {
        return test::waitUntil([&] { return controlsSince(from).contains(hex); });
    }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    RecordingCtrlDelegate ctrl;
    std::unique_ptr<test::FakeMicroHam> fake;
    std::unique_ptr<rig::keyer::MicroHam> router;
};

} // namespace tvk::mhtest
