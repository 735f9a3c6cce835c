// An IC-7610 on the Icom network link, end to end: the radio controller
// logs in to the fake network radio on 127.0.0.1, the full-control engine
// follows the fake CI-V radio behind it and reads the meter every 0.1 s.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/CredentialStore.h"
#include "platform/NotificationNames.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/RigTestSupport.h"
#include "rig/core/TrcvrMaster.h"
#include "rig/core/icomnet/IcomNetLink.h"
#include "rig/icom/IcomEngine.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeIcomNetRadio.h"

namespace tvk::rig::icom {
namespace {

using test::FakeIcomNetRadio;

// Two kinds of time meet here: the engine and controller run on the manual clock, while the
// datagrams to the fake radio need real time to arrive.
class IcomNetEngineTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        installIcomEngine();
        // One hour in milliseconds, far beyond the few simulated seconds of a test, so looking for
        // serial ports does not disturb it.
        ports.setPollInterval(3'600'000);
        // Port 0 lets the system choose free local ports, so a test does not collide with a
        // program that already uses the usual ones.
        icomnet::IcomNetLink::setLocalPortsForTests({0, 0, 0});
        civ.useFullControlProfile(test::FakeCivRadio::Full::IC7610);
        QFile table(QStringLiteral(":/icom-network-credential-table.txt"));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        radio = std::make_unique<FakeIcomNetRadio>(civ, QStringLiteral("op"), QStringLiteral("secret"), table.readAll());
        radio->radioName = "IC-7610";
        ASSERT_TRUE(radio->listen());
    }
    void TearDown() override
    {
        // The controller goes first, while the radio it is logged in to still answers.
        controller.reset();
        // Local ports and password are kept outside the fixture, so both are put back for the
        // tests that follow.
        icomnet::IcomNetLink::setLocalPortsForTests({});
        platform::CredentialStore::shared().deletePassword("IcomServer", "TrxIcomServerPassword");
        RigTest::TearDown();
    }
    // Advances the clock in 10 ms steps, letting datagrams pass between them.
    bool runUntil(const std::function<bool()> &done, int maxMs)
    {
        // maxMs counts simulated time. Each step moves the clock by 10 ms and then waits briefly
        // for done(), so 2000 ms are 200 steps.
        for (int t = 0; t < maxMs; t += 10) {
            if (done())
                return true;
            clock.advance(10);
            test::waitUntil(done, 3);
        }
        // Checked once more, as the last step may have brought the result.
        return done();
    }
    int meterReads() const { return int(civ.commands.count(QStringLiteral("15 02"))); }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    test::FakeCivRadio civ;
    std::unique_ptr<FakeIcomNetRadio> radio;
    // Declared last and so destroyed first: it uses the clock, ports and sleep source above.
    std::unique_ptr<rig::TrcvrMaster> controller;
};

TEST_F(IcomNetEngineTest, ic7610FollowsTheRadioAndReadsTheMeterTenTimesASecond)
{
    rigtest::NotificationLog log({notif::TrxIsAvailableNotif, notif::NewFrequencyFromTrx});
    // The password has to be in the store before the login, and must equal the one the fake radio
    // was given in SetUp().
    platform::CredentialStore::shared().writePassword("IcomServer", "TrxIcomServerPassword", "secret");
    setRadio(1, {{"TrxName", "IC-7610-Ctrl"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 5},
                 {"IcomAddress", civ.address}, {"TrxIcomServerHost", "127.0.0.1"}, {"TrxIcomServerUserName", "op"},
                 {"TrxIcomServeControlPort", radio->port(FakeIcomNetRadio::Control)},
                 {"TrxIcomServeSerialPort", radio->port(FakeIcomNetRadio::Serial)},
                 {"TrxIcomServeAudioPort", radio->port(FakeIcomNetRadio::Audio)}});
    controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
    controller->setTrxNumber(1);
    controller->setIsActiveTrx(true);
    controller->setup();
    ASSERT_NE(controller->icomNetLink(), nullptr);
    ASSERT_TRUE(runUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(1); }, 3000));
    auto *engine = dynamic_cast<IcomEngine *>(controller->usedTrx());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->meterIntervalMs(), 100);

    // The radio reports a turned dial by itself only with transceive on, so this has to come
    // before turnDial().
    ASSERT_TRUE(runUntil([&] { return civ.transceive; }, 3000)) << "transceive switched on";
    civ.turnDial(7030.5);
    ASSERT_TRUE(runUntil([&] { return log.last(notif::NewFrequencyFromTrx).toDouble() == 7030.5; }, 3000));

    // Two seconds of operation: about twenty meter reads reach the radio.
    civ.meters[0x02] = 120;
    // Reads made while connecting are left out of the count.
    const int before = meterReads();
    // The condition is never true, so the full 2000 ms pass.
    runUntil([] { return false; }, 2000);
    const int reads = meterReads() - before;
    // 2000 ms at one read per 100 ms makes 20. The range allows for reads still on their way at
    // either end, yet a rate of five or twenty a second would fail.
    EXPECT_GE(reads, 17);
    EXPECT_LE(reads, 21);
    EXPECT_EQ(engine->state().sMeter, 120);
}

} // namespace
} // namespace tvk::rig::icom
