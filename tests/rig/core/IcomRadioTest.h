#pragma once
// A real controller with the Icom driver on a pseudo-terminal to the fake
// CI-V radio, the scheduler stepped by hand: the fixture of the Icom driver
// tests and of the keyed-radio tests.
#include "RigTestSupport.h"
#include "rig/core/Icom.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rigtest {

class IcomRadioTest : public RigTest {
public:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);
    }
    // A controller for `model` on the fake's pseudo-terminal, link up and
    // driver started; `extra` settings of radio 1 on top.
    void start(const QString &model, test::FakeRadioOptions options = {}, quint8 address = 0x94,
               QVariantMap extra = {})
    {
        radio = std::make_unique<test::FakeCivRadio>(address, options);
        ASSERT_TRUE(radio->servePty());
        radio->fourByteFrequency = model == u"IC-735";
        extra.insert({{"TrxName", model}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                      {"TrxSerialPort", radio->slavePath()}, {"IcomAddress", address}, {"TrxPttForFldigiIdx", 1}});
        setRadio(1, extra);
        controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
        ASSERT_TRUE(controller->linkIsOpen());
        clock.advance(250);
    }
    rig::Icom *icom() const { return static_cast<rig::Icom *>(controller->usedTrx()); }
    // Runs the send ticks for `ms`, letting the fake answer between them.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += 100) {
            clock.advance(100);
            const int before = int(radio->commands.size());
            test::waitUntil([&] { return int(radio->commands.size()) > before; }, 30);
            waitForQuietLink(controller.get(), radio.get());
            test::waitUntil([] { return false; }, 2);
        }
    }
    // Send ticks until `done` holds or `maxMs` of scheduler time have passed.
    bool runUntil(const std::function<bool()> &done, int maxMs = 6000)
    {
        for (int t = 0; t < maxMs && !done(); t += 100)
            run(100);
        return done();
    }
    QStringList commandsSince(int from) const { return radio->commands.mid(from); }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    std::unique_ptr<test::FakeCivRadio> radio;
    std::unique_ptr<rig::TrcvrMaster> controller;
};

} // namespace tvk::rigtest
