// The CW engine on the radio path end to end: a real controller drives the
// fake CI-V radio on a pseudo-terminal, and the engine's texts and contest
// calls arrive there as CI-V send-CW frames (command 17).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigServices.h"
#include "rig/core/Scheduler.h"
#include "rig/core/TrcvrMaster.h"
#include "rig/keyer/CW.h"
#include "rig/keyer/CWRadio.h"
#include "rig/keyer/ui/WinCWServices.h"
#include "rig/keyer/ui/WinCwEdit_Controller.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

#include "CWTestDoubles.h"

namespace tvk::cwtest {


// Time in this fixture is manual while the pseudo-terminal is real, so nothing moves in the
// controller's timers or the engine's unless run() is called.
class CwRadioPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &d = platform::UserDefaults::standard();
        for (const QString &k : d.storedKeys())
            d.removeObject(k);
        // An hour between port rounds keeps the port manager's own polling out of these tests.
        ports.setPollInterval(3'600'000);
        ASSERT_TRUE(radio.servePty());
        // These settings must be stored before setup(), which opens the link from them.
        // CwInterfaceIdx 3 selects the radio's own keyer for the engine.
        const QVariantMap settings{{"TrxName", "IC-7300"},       {"TrxManufacturer", "Icom"},
                                   {"TrxInterfaceIndex", 0},     {"TrxSerialPort", radio.slavePath()},
                                   {"IcomAddress", 0x94},        {"TrxPttForFldigiIdx", 1},
                                   {"CwInterfaceIdx", 3}};
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            d.setObject(it.key(), it.value());
        controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
        ASSERT_TRUE(controller->linkIsOpen());
        clock.advance(250);
        run(800);  // the driver's start-up frames
        cwRadio = std::make_unique<rig::keyer::CwRadioOfController>(*controller);
        cw = std::make_unique<rig::keyer::CW>(clock);
        // The hook answers for radio 1 alone and must be in place before start().
        cw->hooks().radio = [this](int n) -> rig::keyer::CwRadio * { return n == 1 ? cwRadio.get() : nullptr; };
        cw->setContestDelegate(&contest);
        cw->start();
    }
    void TearDown() override
    {
        // The shared services hold lambdas that refer to this fixture and to a test's local
        // editor, so they are cleared before anything else goes. The engine then goes before the
        // controller its radio hook leads to.
        rig::resetRigServices();
        rig::keyer::CwWindowServices::shared() = rig::keyer::CwWindowServices{};
        cw.reset();
        controller.reset();
    }
    // Advances the clock in steps of 20 ms and gives the event loop a little real time after each,
    // so that bytes cross the terminal between timer ticks. The predicate is never true, which
    // makes waitUntil use up its time: run(100) makes 5 steps and waits about 40 ms.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += 20) {
            clock.advance(20);
            test::waitUntil([] { return false; }, 2);
        }
        test::waitUntil([] { return false; }, 30);
    }
    // Keeps only the frames of command 17, since the driver's own polls are recorded in the same
    // list.
    QStringList cwFrames() const
    {
        QStringList out;
        for (const QString &c : radio.commands)
            if (c.startsWith("17 "))
                out << c;
        return out;
    }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    test::FakeCivRadio radio;
    std::unique_ptr<rig::TrcvrMaster> controller;
    std::unique_ptr<rig::keyer::CwRadioOfController> cwRadio;
    std::unique_ptr<rig::keyer::CW> cw;
    cwtest::RecordingContest contest;
};

TEST_F(CwRadioPathTest, textAndContestCallReachTheRadioAsCwFrames)
{
    cw->sendTextToInterface("CQ TEST");
    // The clock is advanced inside the condition, as waiting alone would never let the engine's
    // timers expire.
    ASSERT_TRUE(test::waitUntil([&] {
        run(100);
        return !radio.cwSent.isEmpty();
    }));
    EXPECT_EQ(radio.cwSent, QList<QByteArray>{"CQ TEST"});
    // After the command come the ASCII codes of the text: 43 51 is CQ, 20 the space and 54 45 53
    // 54 is TEST.
    EXPECT_EQ(cwFrames(), QStringList{"17 43 51 20 54 45 53 54"});

    radio.cwSent.clear();
    contest.sent.clear();
    cw->gotNewCwSpeed(25);
    // Only K is handed to the start call. The engine asks the contest delegate for the later
    // positions, so the field must already hold the 1.
    contest.call = "K1";
    cw->startCallWithCharacter("K", "5NN", "K1");
    run(4000);
    QByteArray all;
    // The frames are joined because the check is about the order of the characters, not about how
    // they are divided among frames.
    for (const QByteArray &b : radio.cwSent)
        all += b;
    EXPECT_EQ(all, QByteArray("K1 5NN")) << "call character by character, then the exchange";
    EXPECT_EQ(contest.sent, (QStringList{"K", "1", " 5NN"}));
}

TEST_F(CwRadioPathTest, memoryEditorReadsAndWritesTheRadio)
{
    // The memories are filled before the editor opens, because opening it is what starts the
    // reading.
    for (int n = 1; n <= 8; ++n)
        radio.memories[n] = QStringLiteral("MEMORY %1 CQ TEST").arg(n).toLatin1();
    rig::keyer::WinCwEdit_Controller editor;
    rig::keyer::CwWindowServices::shared().radio = [this](int n) -> rig::keyer::CwRadio * {
        return n == 1 ? cwRadio.get() : nullptr;
    };
    rig::rigServices().gotNewCwMemory = [&editor](const QString &text, int n) { editor.gotNewCwMemory(text, n); };
    editor.setModelName(controller->usedTrxName());
    editor.setTrxNumber(1);
    // Memory 8 is the last one, so field 1 is checked only once field 8 has arrived.
    ASSERT_TRUE(test::waitUntil([&] {
        run(100);
        return editor.field(8)->text() == "MEMORY 8 CQ TEST";
    }));
    EXPECT_EQ(editor.field(1)->text(), "MEMORY 1 CQ TEST");
    editor.field(5)->setText("TU 73");
    editor.saveButton(5)->click();
    ASSERT_TRUE(test::waitUntil([&] {
        run(100);
        return radio.memories[5] == "TU 73";
    }));
}

} // namespace tvk::cwtest
