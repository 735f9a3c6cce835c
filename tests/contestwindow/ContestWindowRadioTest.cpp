// The contest window on a real radio controller talking CAT to a fake
// Kenwood on a pseudo-terminal: served directly, and relayed by socat
// through a pty pair of its own. Turning the dial moves the entry's
// frequency, band and mode.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "contestwindow/ContestWindowTestSupport.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/CatDriver.h"
#include "rig/core/RigServices.h"
#include "rig/core/Scheduler.h"
#include "rig/core/TrcvrMaster.h"
#include "support/radio/FakeKenwoodRadio.h"

using namespace tvk;
using namespace tvk::contest;
using tvk::test::waitUntil;

namespace {

// Sets up one simulated radio link per pass and takes it down again. startController() writes the
// settings of radio 1 and opens a controller on a given terminal; startRelay() first puts socat
// between that terminal and the program. The test runs the same checks over both routes, so a
// difference between them points to the link and not to the window.
class ContestWindowRadio : public test::ContestWindowWalkFixture {
protected:
    ContestWindowRadio() : ContestWindowWalkFixture("radio.vexl") {}
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        defaults().registerShippedDefaults();
        ports.setPollInterval(3'600'000);
    }
    void TearDown() override
    {
        // The controller goes first, so that it lets go of its port while the relay at the other
        // end still runs.
        controller.reset();
        // Without a relayed pass the process was never started, and there is nothing to end.
        if (relay.state() != QProcess::NotRunning) {
            relay.terminate();
            relay.waitForFinished();
        }
        // The same five keys that startController() writes, for the same radio number 1: a key
        // added there has to be added here, or it stays in the defaults.
        for (const char *k : {"TrxName", "TrxManufacturer", "TrxInterfaceIndex", "TrxSerialPort", "TrxPttForFldigiIdx"})
            defaults().removeObject(rig::CatDriver::keyFor(QString::fromLatin1(k), 1));
        rig::resetRigServices();
        ContestWindowWalkFixture::TearDown();
    }
    // The controller on `device`, radio 1, active.
    void startController(const QString &device)
    {
        const QVariantMap radio{{"TrxName", "TS-2000"},     {"TrxManufacturer", "Kenwood"}, {"TrxInterfaceIndex", 0},
                                {"TrxSerialPort", device}, {"TrxPttForFldigiIdx", 1}};
        for (auto it = radio.cbegin(); it != radio.cend(); ++it)
            defaults().setObject(rig::CatDriver::keyFor(it.key(), 1), it.value());
        controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
        controller->setTrxNumber(1);
        controller->setIsActiveTrx(true);
        controller->setup();
        ASSERT_TRUE(controller->linkIsOpen());
        // Time on this scheduler moves only when the test advances it, so anything setup() put off
        // waits for this step.
        clock.advance(250);
    }
    // socat relays a pty pair of its own to the fake's terminal; the program opens its end.
    bool startRelay(const QString &fakeDevice)
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            return false;
        programSide = dir.filePath(QStringLiteral("cat"));
        // The first address makes a new pty and links it at programSide, the second opens the
        // fake's terminal. Raw mode without echo passes the CAT bytes unchanged and sends none
        // back to their sender.
        relay.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + programSide,
                            QStringLiteral("FILE:") + fakeDevice + QStringLiteral(",raw,echo=0")});
        // The link appears only after socat has started up, so the device must not be opened
        // before.
        return waitUntil([&] { return QFileInfo::exists(programSide); }, 5000);
    }

    rig::ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    // Declared after the clock, ports and sleep source it is given, so it is destroyed before
    // them.
    std::unique_ptr<rig::TrcvrMaster> controller;
    QProcess relay;
    QString programSide;
};

TEST_F(ContestWindowRadio, EntryFollowsFrequencyAndModeOfTheRadio)
{
    const NewContestForm form = test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
    ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
    auto w = test::openQuietContestWindow(registry, defaults());
    ASSERT_TRUE(test::contestWindowLoaded(*w));
    // Starting from CW makes the later check for SSB meaningful: the mode must have been changed
    // by the radio.
    w->popMode->setCurrentText(QStringLiteral("CW"));

    for (const bool throughSocat : {false, true}) {
        SCOPED_TRACE(throughSocat ? "relayed by socat" : "served directly");
        test::FakeKenwoodRadio radio;
        ASSERT_TRUE(radio.servePty());
        // Neither start lies in 40m, where the dial is turned later: 14074.0 gives 20m, 21025.0
        // gives 15m. The second pass also begins away from the 7025.5 the first one left in the
        // entry.
        radio.freqA = throughSocat ? 21025.0 : 14074.0;
        QString device = radio.slavePath();
        if (throughSocat) {
            if (!startRelay(device))
                GTEST_SKIP() << "skipped: socat not installed";
            device = programSide;
        }
        startController(device);
        const double first = radio.freqA;
        ASSERT_TRUE(waitUntil([&] { return w->activeQrg == first; }));
        EXPECT_EQ(w->popBand->currentText(), throughSocat ? QStringLiteral("15m") : QStringLiteral("20m"));
        EXPECT_EQ(w->popMode->currentText(), QStringLiteral("SSB"));
        radio.turnDial(7012.3);
        // An exact comparison of doubles: the frequency has to come through CAT as the very value
        // 7012.3 denotes, with no rounding residue.
        ASSERT_TRUE(waitUntil([&] { return w->activeQrg == 7012.3; }));
        EXPECT_EQ(w->popBand->currentText(), QStringLiteral("40m"));
        EXPECT_EQ(w->activeQSO.band, QStringLiteral("40m"));
        // A frequency typed into the call field tunes the radio, and the entry follows it.
        w->textCallsign->setFocus();
        QTest::keyClicks(w->textCallsign, QStringLiteral("7025.5"));
        QTest::keyClick(w->textCallsign, Qt::Key_Return);
        // Tuning goes through the scheduler, so each try moves the clock by 10. Both sides must
        // agree: the radio took the frequency and the entry shows it.
        EXPECT_TRUE(waitUntil([&] {
            clock.advance(10);
            return radio.freqA == 7025.5 && w->activeQrg == 7025.5;
        })) << radio.freqA;
        // Return on a frequency tunes only; it must not log a QSO.
        EXPECT_TRUE(w->allQSOs().isEmpty());
        // Closed before the fake radio leaves scope at the end of the pass.
        controller.reset();
        w->popMode->setCurrentText(QStringLiteral("CW"));
    }
}

} // namespace
