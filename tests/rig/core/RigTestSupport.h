#pragma once
// Shared pieces of the radio-core tests: a recording driver for controller
// tests, a notification recorder, settings helpers and a fixture that resets
// the radio settings and services around each test.
#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "platform/UserDefaults.h"
#include "rig/core/CatDriver.h"
#include "rig/core/RigServices.h"
#include "rig/core/Scheduler.h"
#include "rig/core/TrcvrMaster.h"
#include "support/radio/FakeRadio.h"
#include "support/radio/PtyPair.h"

namespace tvk::rigtest {

// Records what a controller sends it.
class RecordingDriver : public rig::CatDriver {
public:
    RecordingDriver(int number, rig::Scheduler &s, std::vector<rig::CatOp> ops = {})
        : CatDriver(number, s), m_ops(std::move(ops)) {}
    QStringList calls;
    QByteArray received;

    void initTrx() override { calls << "initTrx"; }
    void deinitTrx() override { calls << "deinitTrx"; }
    void newDataFromTrx(const QByteArray &b) override { received += b; }
    void switchPtt(bool on) override { calls << QStringLiteral("switchPtt:%1").arg(on); }
    void playCwMemory(int m) override { calls << QStringLiteral("playCwMemory:%1").arg(m); }
    void askForAllCwMemories() override { calls << "askForAllCwMemories"; }
    void writeCwText(const QString &t, int m) override { calls << QStringLiteral("writeCwText:%1:%2").arg(t).arg(m); }
    void setCwSpeed(int w) override { calls << QStringLiteral("setCwSpeed:%1").arg(w); }
    void setSplitOn() override { calls << "setSplitOn"; }
    void setSplitOff() override { calls << "setSplitOff"; }
    bool hasCwInterface() override { return true; }
    int readSplitStatus() override { return 1; }
    void setVFOA(double kHz) override { calls << QStringLiteral("setVFOA:%1").arg(kHz); }
    void setMode(const QString &m, double) override { calls << QStringLiteral("setMode:%1").arg(m); }
    QString cmdrGetMode() override { return {}; }
    double cmdrGetFrequencyA() override { return 0; }
    bool supports(rig::CatOp op) const override
    {
        return std::find(m_ops.begin(), m_ops.end(), op) != m_ops.end();
    }
    double readVfoB() override { return 7001.5; }
    void setVfoB(double kHz) override { calls << QStringLiteral("setVfoB:%1").arg(kHz); }
    void deinitTrxDied() override { calls << "deinitTrxDied"; }
    void sendCw(const QByteArray &t) override { calls << "sendCw:" + QString::fromLatin1(t); }
    void send(const QByteArray &b) { sendToTrx(b); }

private:
    std::vector<rig::CatOp> m_ops;
};

// Notifications seen while it lives.
class NotificationLog : public QObject {
public:
    explicit NotificationLog(const QStringList &names);
    QList<QVariant> values(const QString &name) const;
    QVariant last(const QString &name) const;
    int count(const QString &name) const { return int(values(name).size()); }
    void clear() { m_seen.clear(); }

private:
    std::vector<std::pair<QString, QVariant>> m_seen;
};

// Resets the radio settings and services for each test.
class RigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    platform::UserDefaults &prefs() { return platform::UserDefaults::standard(); }
    // Sets keys for radio `number` ("_2" appended for radio 2).
    void setRadio(int number, const QVariantMap &values);
    QStringList statusMessages;  // lines handed straight to the network window
    std::map<QString, bool> menu;
};

// A real controller on a pseudo-terminal whose radio end only captures the
// bytes; answers are fed to the driver directly.
class CapturedRadioTest : public RigTest {
protected:
    void SetUp() override;
    // Starts radio `number` for the model; waits until `ready` holds for the
    // start-up bytes (when given), then clears them.
    void startCaptured(const QString &model, const QString &maker, QVariantMap extra = {}, int number = 1,
                       const std::function<bool(const QByteArray &)> &ready = {});
    QByteArray take();
    QString takeHex() { return QString::fromLatin1(take().toHex(' ').toUpper()); }
    template <typename T>
    T *driverAs() const { return static_cast<T *>(controller->usedTrx()); }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    std::unique_ptr<test::PtyPair> pty;
    std::unique_ptr<rig::TrcvrMaster> controller;
    QByteArray atRadio;
};

// Waits (in real time, bounded) until what is under way between the
// controller's serial link and the fake on its pseudo-terminal has arrived
// and been answered: a test's scheduler then never runs ahead of a radio
// slowed by a busy machine.
void waitForQuietLink(const rig::TrcvrMaster *controller, const test::FakeRadio *fake);

// A real controller on a pseudo-terminal (or 127.0.0.1 TCP) served by a
// fake radio; the scheduler is stepped by hand while the link delivers.
class FakeRadioLinkTest : public RigTest {
protected:
    void SetUp() override;
    // Starts radio 1 for the model on the fake (served on a pty, or TCP when
    // `tcp`), with PTT by CAT; waits until the fake has heard `firstCommand`.
    void startOn(test::FakeRadio &fake, const QString &model, const QString &maker, QVariantMap extra = {},
                 const QString &firstCommand = {}, bool tcp = false);
    // Lets the link deliver for about `ms` of real time.
    void settle(int ms = 40);
    // Advances the scheduler by `ms` in 10 ms steps, letting the link deliver.
    void run(int ms);
    // Like run(), until `done` holds or `maxMs` of scheduler time have passed.
    bool runUntil(const std::function<bool()> &done, int maxMs = 3000);
    // waitForQuietLink() for the fake started on last.
    void waitForQuietLink();
    // Posts a spot to tune to ("SetTrx").
    void tuneTo(double kHz, const QString &mode);
    template <typename T>
    T *driverAs() const { return static_cast<T *>(controller->usedTrx()); }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    std::unique_ptr<rig::TrcvrMaster> controller;

private:
    QPointer<test::FakeRadio> m_linkFake;
};

} // namespace tvk::rigtest
