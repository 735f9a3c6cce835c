// The serial layer on pseudo-terminals: bytes both ways, the device
// vanishing, the port list noticing links that come and go, and the sleep
// source's holds.
#include <gtest/gtest.h>

#include <atomic>

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include "platform/SerialPort.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "support/BeforeNextQueuedCall.h"
#include "support/TestSupport.h"
#include "support/radio/PtyPair.h"

using namespace tvk::platform;
using tvk::test::BeforeNextQueuedCall;
using tvk::test::PtyPair;
using tvk::test::waitUntil;

TEST(SerialPortTest, carriesBytesBothWaysOverALink)
{
    QTemporaryDir dir;
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    ASSERT_TRUE(pty.linkAs(dir.filePath("radio")));
    SerialPort port(dir.filePath("radio"));
    QSignalSpy opened(&port, &SerialPort::opened);
    SerialSettings s;
    s.baudRate = 19200;
    s.stopBits = 2;
    s.parity = 2;
    s.raiseRts = true;  // no modem lines on a pty: must not end the port
    s.dtrDsrFlow = true;
    ASSERT_TRUE(port.open(s));
    EXPECT_EQ(opened.count(), 1);
    QByteArray fromPort;
    QObject::connect(&pty, &PtyPair::received, [&](const QByteArray &b) { fromPort += b; });
    QByteArray toPort;
    QObject::connect(&port, &SerialPort::dataReceived, [&](const QByteArray &b) { toPort += b; });
    ASSERT_TRUE(port.sendData(QByteArray("\xFE\xFE\x94\xE0\x03\xFD", 6)));
    pty.write("FA00014074000;");
    EXPECT_TRUE(waitUntil([&] { return fromPort.size() == 6 && toPort == "FA00014074000;"; }));
    EXPECT_TRUE(port.isOpen());
}

TEST(SerialPortTest, reportsTheDeviceVanishingAndRefusesMissingPorts)
{
    auto pty = std::make_unique<PtyPair>();
    SerialPort port(pty->slavePath());
    QSignalSpy removed(&port, &SerialPort::removedFromSystem);
    ASSERT_TRUE(port.open({}));
    pty->unplug();
    EXPECT_TRUE(waitUntil([&] { return removed.count() == 1; }));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.sendData("x"));

    SerialPort missing("/nonexistent/ttyNOPE");
    QSignalSpy errors(&missing, &SerialPort::errorOccurred);
    EXPECT_FALSE(missing.open({}));
    EXPECT_EQ(errors.count(), 1);
}

// What the port's name leads to after it was opened, against the device the
// port holds: only that device counts, however the name reaches it.
TEST(SerialPortTest, tellsWhetherItsNameStillLeadsToTheOpenDevice)
{
    enum class After { Nothing, LinkMadeAgainToTheSameTerminal, LinkToAnotherTerminal, LinkRemoved, PortClosed };
    const struct {
        After after;
        bool leads;
    } cases[] = {
        {After::Nothing, true},        {After::LinkMadeAgainToTheSameTerminal, true},
        {After::LinkToAnotherTerminal, false}, {After::LinkRemoved, false},
        {After::PortClosed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.after));
        QTemporaryDir dir;
        const QString link = dir.filePath("radio");
        PtyPair held, other;
        ASSERT_TRUE(held.linkAs(link));
        SerialPort port(link);
        ASSERT_TRUE(port.open({}));
        switch (c.after) {
        case After::Nothing:
            break;
        case After::LinkMadeAgainToTheSameTerminal:
            ASSERT_TRUE(held.linkAs(link));
            break;
        case After::LinkToAnotherTerminal:
            ASSERT_TRUE(other.linkAs(link));
            break;
        case After::LinkRemoved:
            ASSERT_TRUE(QFile::remove(link));
            break;
        case After::PortClosed:
            port.close();
            break;
        }
        EXPECT_EQ(port.nameLeadsToTheOpenDevice(), c.leads);
    }
    // A terminal opened by its own name.
    PtyPair pty;
    SerialPort port(pty.slavePath());
    ASSERT_TRUE(port.open({}));
    EXPECT_TRUE(port.nameLeadsToTheOpenDevice());
}

TEST(SerialPortManagerTest, signalsLinksThatAppearAndDisappear)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("by-id-radio");
    SerialPortManager manager;
    manager.setPollInterval(60'000);  // rounds by hand
    manager.watchPath(link);
    QSignalSpy added(&manager, &SerialPortManager::portsAdded);
    QSignalSpy removed(&manager, &SerialPortManager::portsRemoved);
    EXPECT_FALSE(manager.isAvailable(link));
    {
        PtyPair pty;
        ASSERT_TRUE(pty.linkAs(link));
        manager.poll();
        ASSERT_EQ(added.count(), 1);
        EXPECT_TRUE(added.at(0).at(0).toStringList().contains(link));
        EXPECT_TRUE(manager.isAvailable(link));
        manager.poll();
        EXPECT_EQ(added.count(), 1) << "no second report for the same port";
    }
    manager.poll();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_TRUE(removed.at(0).at(0).toStringList().contains(link));
}

// A radio that dies and another one on its link before any round saw the
// link missing: gone and come back, whether the link now leads to a new
// pseudo-terminal or was only made again (the same terminal number and
// inode number handed out again).
TEST(SerialPortManagerTest, aLinkMadeAgainBetweenTwoRoundsIsGoneAndBack)
{
    for (const bool sameTerminal : {false, true}) {
        QTemporaryDir dir;
        const QString link = dir.filePath("cat-link");
        SerialPortManager manager;
        manager.setPollInterval(60'000);  // rounds by hand
        manager.watchPath(link);
        PtyPair first;
        ASSERT_TRUE(first.linkAs(link));
        manager.poll();
        QSignalSpy added(&manager, &SerialPortManager::portsAdded);
        QSignalSpy removed(&manager, &SerialPortManager::portsRemoved);
        std::unique_ptr<PtyPair> second;
        if (sameTerminal) {
            QTest::qWait(5);  // a link made again within the same tick of the clock would read the same
            ASSERT_TRUE(QFile::remove(link));
            ASSERT_TRUE(QFile::link(first.slavePath(), link));
        } else {
            second = std::make_unique<PtyPair>();
            ASSERT_TRUE(QFile::remove(link));
            ASSERT_TRUE(second->linkAs(link));
        }
        manager.poll();
        ASSERT_EQ(removed.count(), 1) << sameTerminal;
        EXPECT_TRUE(removed.at(0).at(0).toStringList().contains(link));
        ASSERT_EQ(added.count(), 1) << sameTerminal;
        EXPECT_TRUE(added.at(0).at(0).toStringList().contains(link));
        manager.poll();
        EXPECT_EQ(added.count(), 1) << sameTerminal << ": reported once";
        EXPECT_EQ(removed.count(), 1) << sameTerminal << ": reported once";
    }
}

// A round that counts a watched path as there (the system list shows it)
// but cannot read what it leads to says nothing about the device behind it:
// the path keeps the one it led to, and another one there later is gone and
// back, once.
TEST(SerialPortManagerTest, aPathThereButUnreadKeepsItsDeviceUntilAnotherIsSeen)
{
    QTemporaryDir dir, devices;
    const QString link = dir.filePath("cat-link");
    bool listed = false;
    SerialPortManager manager;
    manager.setPollInterval(60'000);  // rounds by hand
    manager.setSystemListForTesting(devices.path(), [&] { return listed ? QStringList{link} : QStringList{}; });
    manager.watchPath(link);
    auto first = std::make_unique<PtyPair>();
    ASSERT_TRUE(first->linkAs(link));
    manager.poll();
    QSignalSpy added(&manager, &SerialPortManager::portsAdded);
    QSignalSpy removed(&manager, &SerialPortManager::portsRemoved);
    listed = true;
    first.reset();  // the link goes with its terminal
    manager.poll();
    manager.poll();
    EXPECT_EQ(removed.count(), 0) << "still there by the list";
    EXPECT_EQ(added.count(), 0);

    PtyPair second;
    ASSERT_TRUE(second.linkAs(link));
    manager.poll();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_TRUE(removed.at(0).at(0).toStringList().contains(link));
    ASSERT_EQ(added.count(), 1);
    EXPECT_TRUE(added.at(0).at(0).toStringList().contains(link));
    manager.poll();
    EXPECT_EQ(added.count(), 1) << "reported once";
    EXPECT_EQ(removed.count(), 1) << "reported once";
}

TEST(SerialPortManagerTest, timedRoundsReadTheSystemListOffTheMainThread)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("by-id-keyer");
    SerialPortManager manager;
    manager.setPollInterval(20);
    manager.watchPath(link);
    QSignalSpy added(&manager, &SerialPortManager::portsAdded);
    QSignalSpy removed(&manager, &SerialPortManager::portsRemoved);
    {
        PtyPair pty;
        ASSERT_TRUE(pty.linkAs(link));
        ASSERT_TRUE(added.wait(3000));
        EXPECT_TRUE(added.at(0).at(0).toStringList().contains(link));
        // A path watched while rounds run is not reported as gone.
        const QString other = dir.filePath("by-id-radio");
        PtyPair second;
        ASSERT_TRUE(second.linkAs(other));
        manager.watchPath(other);
        QTest::qWait(150);
        EXPECT_EQ(removed.count(), 0);
        EXPECT_TRUE(manager.isAvailable(other));
    }
    // The two links go one after the other, so a round may see only the
    // second gone first.
    const auto linkRemoved = [&] {
        for (const QList<QVariant> &report : std::as_const(removed))
            if (report.at(0).toStringList().contains(link))
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(linkRemoved, 3000));
}

// Timed rounds read the system's list again only after something in the
// device folder came or went.
TEST(SerialPortManagerTest, timedRoundsReadTheSystemListAfterADeviceChange)
{
    QTemporaryDir devices;
    std::atomic<int> reads{0};
    std::atomic<bool> plugged{false};
    SerialPortManager manager;
    manager.setSystemListForTesting(devices.path(), [&] {
        ++reads;
        return plugged ? QStringList{"ttyUSB7", "/dev/ttyUSB7"} : QStringList{};
    });
    QSignalSpy added(&manager, &SerialPortManager::portsAdded);
    QSignalSpy removed(&manager, &SerialPortManager::portsRemoved);
    manager.setPollInterval(20);
    // Read for the list taken over, then by the first round.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads >= 2; }, tvk::test::kPeerDeadlineMs));
    QTest::qWait(200);  // rounds run, nothing changed
    EXPECT_EQ(reads, 2);

    plugged = true;
    QFile node(devices.filePath("ttyUSB7"));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    ASSERT_TRUE(added.wait(tvk::test::kPeerDeadlineMs));
    EXPECT_EQ(added.at(0).at(0).toStringList(), (QStringList{"/dev/ttyUSB7", "ttyUSB7"}));

    plugged = false;
    ASSERT_TRUE(node.remove());
    ASSERT_TRUE(removed.wait(tvk::test::kPeerDeadlineMs));
    EXPECT_EQ(removed.at(0).at(0).toStringList(), (QStringList{"/dev/ttyUSB7", "ttyUSB7"}));
}

// A port's user goes and a new one watches the same path, now leading to
// another terminal, while a round's result is on its way: the round saw the
// old terminal and must not report the port in use as gone (nor as new).
TEST(SerialPortManagerTest, aRoundBegunBeforeAWatchLeavesThatPathAsTheWatchFoundIt)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("keyer");
    auto first = std::make_unique<PtyPair>();
    ASSERT_TRUE(first->linkAs(link));
    std::unique_ptr<PtyPair> second;
    SerialPortManager manager;
    manager.watchPath(link);
    QSignalSpy added(&manager, &SerialPortManager::portsAdded);
    QSignalSpy removed(&manager, &SerialPortManager::portsRemoved);
    bool stepped = false;
    BeforeNextQueuedCall before([&] {
        manager.unwatchPath(link);
        first.reset();
        QFile::remove(link);
        second = std::make_unique<PtyPair>();
        stepped = second->linkAs(link);
        manager.watchPath(link);
    });
    manager.setPollInterval(20);
    // The round that carried the old view, then fresh ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.deliveredAfter >= 3; }, tvk::test::kPeerDeadlineMs));
    ASSERT_TRUE(stepped);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(manager.isAvailable(link));
}

TEST(SleepSourceTest, deliversSleepAndWakeAndCountsHolds)
{
    SleepSource source(false);
    std::shared_ptr<void> hold;
    int sleeps = 0, wakes = 0;
    QObject::connect(&source, &SleepSource::willSleep, [&] {
        ++sleeps;
        hold = source.holdSleep();
    });
    QObject::connect(&source, &SleepSource::didWake, [&] { ++wakes; });
    source.simulate(true);
    EXPECT_EQ(sleeps, 1);
    hold.reset();  // released after the source: nothing breaks
    source.simulate(false);
    EXPECT_EQ(wakes, 1);
    EXPECT_FALSE(source.holdsInhibitor()) << "a test source never talks to logind";
}
