// The transceiver controller with a recording driver: the model table, the
// set-up and link-state rules, PTT routing, the active radio, follow mode,
// the TCP retry counting, serial ports vanishing and coming back, and sleep.
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include "RigTestSupport.h"
#include "common/PttClaim.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortManager.h"
#include "platform/SleepSource.h"
#include "rig/core/BleLinkWriter.h"
#include "rig/core/BleTransport.h"
#include "rig/core/ModelTable.h"
#include "rig/core/TrcvrMaster.h"
#include "support/TestSupport.h"
#include "support/radio/FakeIcomBle.h"
#include "support/radio/PtyPair.h"

using namespace tvk;
using namespace tvk::rig;
using rigtest::NotificationLog;
using rigtest::RecordingDriver;
using test::waitUntil;

namespace {

// Time moves only through clock.advance(), port rounds come from ports.poll() and sleep from
// sleep.simulate(), so a test decides the order of events itself. Controllers are locals of the
// test bodies and are therefore destroyed before the clock, the ports and the sleep source they
// were given. Real sockets and terminals still need the event loop, which is why those checks go
// through waitUntil.
class ControllerTest : public rigtest::RigTest {
protected:
    void SetUp() override
    {
        RigTest::SetUp();
        ports.setPollInterval(3'600'000);  // rounds by hand
    }
    // A controller whose drivers are recording drivers with the given optional operations.
    std::unique_ptr<TrcvrMaster> controller(int number, std::vector<CatOp> ops = {})
    {
        // The number and the driver factory go in before the test calls setup(), because that is
        // where the driver is made. The radio's settings must be stored with setRadio() before
        // that call too.
        auto c = std::make_unique<TrcvrMaster>(clock, &ports, &sleep);
        c->setTrxNumber(number);
        // The factory outlives this function and runs again at each rebuild, so it holds its own
        // copy of ops. A rebuilt radio thus gets a new driver with the same optional operations
        // and an empty call list.
        c->setDriverFactory([this, ops](const ModelRow &row, const QString &, int n, TrcvrMaster &) {
            std::unique_ptr<TrxDriver> d;
            // A model without a driver adds nothing to the list, so driver() then still returns
            // the one made before it, or null if there was none.
            if (row.kind == DriverKind::None)
                return d;
            auto r = std::make_unique<RecordingDriver>(n, clock, ops);
            // The address is noted before ownership passes to the controller. From then on the
            // controller decides how long the driver lives.
            drivers.push_back(r.get());
            d = std::move(r);
            return d;
        });
        return c;
    }
    // The driver made last, whichever controller it belongs to. After a setup() or restartTrx()
    // that makes a driver this is the new one, so expectations on its calls start from an empty
    // list. With two controllers it is the driver of the one set up last.
    RecordingDriver *driver() const { return drivers.empty() ? nullptr : drivers.back(); }

    ManualScheduler clock;
    platform::SerialPortManager ports;
    platform::SleepSource sleep{false};
    // Not owned. Entries stay after a controller has released its driver, so only a driver that
    // its controller still holds may be used through this list.
    std::vector<RecordingDriver *> drivers;
};

// The address of a radio that is not there: the retry test needs connection attempts that fail.
quint16 closedPort() { return test::freePort(); }

} // namespace

// Looks up each name and maker and checks both the row and the class. The pairs matter:
// "IC-7300-Ctrl" gives row 1 while "IC-7300" falls to the general Icom row 5, and "KX2" gives row
// 9 but "KX2-Ctrl" row 13. Row 0 with an empty class name is the answer when nothing matches, so a
// new row must not catch those names.
TEST(ModelTableTest, picksTheDriverByModelThenMaker)
{
    struct Case {
        const char *name, *maker;
        int row;
        const char *className;
    } cases[] = {
        {"IC-7300-Ctrl", "Icom", 1, "WinIC7300_Full_Controller"},
        {"IC-705-Ctrl", "Icom", 4, "WinIC705_Full_Controller"},
        {"IC-7300", "Icom", 5, "Icom"},
        {"IC-9999", "Icom", 5, "Icom"},  // every Icom model without "-Ctrl"
        {"TS-790", "Kenwood", 6, "TS_790"},
        {"TS-990", "Kenwood", 7, "TS_990"},
        {"TS-590SG", "Kenwood", 8, "Kenwood"},
        {"KX2", "Elecraft", 9, "K3"},
        {"K3-Ctrl", "Elecraft", 10, "WinK3Full_Controller"},
        {"KX2-Ctrl", "Elecraft", 13, "WinK3Full_Controller"},
        {"K2", "Elecraft", 14, "K2"},
        {"FTdx5000", "Yaesu", 15, "FT_950"},
        {"FTdx101", "Yaesu", 16, "FTdx_101"},
        {"FT-817ND", "Yaesu", 19, "FT_857D"},
        {"FT-710", "Yaesu", 23, "FT_991"},
        {"FT-1000 Mark-V", "Yaesu", 25, "FT_1000V"},
        {"Omni VII", "Ten-Tec", 27, "TT_Omni7"},
        {"Kiwi SDR", "", 28, "KiwiSdr"},
        {"Expert El. TCI", "", 29, "TCI"},
        {"flrig", "", 30, "XmlRcp_Client"},
        {"FLEX-6xxx", "FlexRadio", 31, "Flex6000"},
        {"TS-2000", "Yaesu", 0, ""},  // the maker decides only for Icom and Kenwood
        {"", "", 0, ""},
    };
    for (const Case &c : cases) {
        const ModelRow r = modelRowFor(QString::fromLatin1(c.name), QString::fromLatin1(c.maker));
        EXPECT_EQ(r.row, c.row) << c.name;
        // className is a C string, so the text has to be compared; EXPECT_EQ would compare the two
        // addresses.
        EXPECT_STREQ(r.className, c.className) << c.name;
    }
}

TEST_F(ControllerTest, interfaceIndexOutsideTheSevenLinksOpensNothing)
{
    // The links have the indexes 0 to 6, so 7 is the first value past the end and -1 the first one
    // before it. The driver is still made, but it is never started.
    for (int index : {7, -1}) {
        setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", index}});
        NotificationLog log({notif::TrxIsAvailableNotif});
        auto c = controller(1);
        c->setup();
        EXPECT_EQ(c->selectedLink(), TrcvrMaster::Link::None);
        // Ten seconds is far beyond the quarter second a serial link waits before starting its
        // driver, so a start that was wrongly scheduled would show up here.
        clock.advance(10'000);
        EXPECT_FALSE(driver()->calls.contains("initTrx")) << index;
        EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), QList<QVariant>{0});
    }
}

TEST_F(ControllerTest, unknownModelMakesNoDriverAndStaysUnavailable)
{
    setRadio(2, {{"TrxName", "Mystery-1"}, {"TrxInterfaceIndex", 0}, {"TrxSerialPort", "/dev/null"}});
    // Radio 2 reports under its own names ending in "_2". The log is made outside the inner block
    // so that it is still listening when the controller is destroyed and posts its -1.
    NotificationLog log({notif::TrxIsAvailableNotif_2});
    {
        auto c = controller(2);
        c->setup();
        EXPECT_EQ(c->usedTrx(), nullptr);
        EXPECT_EQ(log.values(notif::TrxIsAvailableNotif_2), QList<QVariant>{0});
    }
    EXPECT_EQ(log.last(notif::TrxIsAvailableNotif_2), QVariant(-1)) << "-1 when the controller goes";
}

// The settings ask for the TCP link (index 1) and PTT index 2, and the controller overrides both:
// no link is selected and pttIndex() becomes 1, the value that keys through the driver. With no
// link to wait for, initTrx runs inside setup(), without any advance of the clock.
TEST_F(ControllerTest, flrigNeedsNoLinkAndKeysThroughTheDriver)
{
    setRadio(1, {{"TrxName", "flrig"}, {"TrxInterfaceIndex", 1}, {"TrxPttForFldigiIdx", 2},
                 {"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", 1}});
    auto c = controller(1);
    // A PTT request sent as a notification reaches only the active radio, so without this line the
    // SwitchPtt below would key nothing.
    c->setIsActiveTrx(true);
    c->setup();
    EXPECT_EQ(c->selectedLink(), TrcvrMaster::Link::None);
    EXPECT_EQ(c->pttIndex(), 1);
    EXPECT_EQ(driver()->calls, QStringList({"initTrx"}));
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
    EXPECT_EQ(driver()->calls.last(), "switchPtt:1");
}

TEST_F(ControllerTest, serialPortNilOrMissingOpensNothingQuietly)
{
    // One name stands for no port and the other is a path that does not exist. Both must end with
    // the single 0 that setup() posts first, with no second report for a failed opening.
    for (const char *name : {"NIL", "/nonexistent/ttyRADIO"}) {
        setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                     {"TrxSerialPort", name}});
        NotificationLog log({notif::TrxIsAvailableNotif});
        auto c = controller(1);
        c->setup();
        EXPECT_FALSE(c->linkIsOpen());
        EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), QList<QVariant>{0}) << name;
    }
}

TEST_F(ControllerTest, serialLinkComesUpThenStartsTheDriverAQuarterSecondLater)
{
    test::PtyPair pty;
    setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                 {"TrxSerialPort", pty.slavePath()}, {"TrxSerialBaudRate", ""}});
    NotificationLog log({notif::TrxIsAvailableNotif});
    auto c = controller(1);
    c->setup();
    // setup() first says 0 and then 1 once the port is open. Listeners therefore hear that the
    // radio is available before its driver has been started.
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    // The two advances pin the delay from both sides: at 249 ms the driver must not have started,
    // at 250 ms it must have.
    clock.advance(249);
    EXPECT_FALSE(driver()->calls.contains("initTrx"));
    clock.advance(1);
    EXPECT_TRUE(driver()->calls.contains("initTrx"));

    // The bytes cross a real terminal pair, so they arrive only when the event loop runs and
    // perhaps in several pieces. The lambda collects them, and one wait covers both directions.
    QByteArray atRadio;
    QObject::connect(&pty, &test::PtyPair::received, [&](const QByteArray &b) { atRadio += b; });
    driver()->send("FA;");
    pty.write("FA00007074000;");
    EXPECT_TRUE(waitUntil([&] { return atRadio == "FA;" && driver()->received == "FA00007074000;"; }));
}

// socat joins two terminals and gives each a link in the file system. Ending it takes the
// controller's port away as unplugging an adapter would, and starting it again under the same
// names brings the port back.
TEST_F(ControllerTest, aVanishedPortIsRestartedAtOnceWhenItComesBack)
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        GTEST_SKIP() << "skipped: socat not installed";
    QTemporaryDir dir;
    const QString radioSide = dir.filePath("radio"), programSide = dir.filePath("cat");
    const auto startSocat = [&](QProcess &p) {
        p.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + programSide,
                        QStringLiteral("pty,raw,echo=0,link=") + radioSide});
        // socat makes its links some time after it starts. Both must exist before setup(), which
        // would otherwise find no port to open.
        return waitUntil([&] { return QFileInfo::exists(programSide) && QFileInfo::exists(radioSide); });
    };
    auto link = std::make_unique<QProcess>();
    ASSERT_TRUE(startSocat(*link));
    setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                 {"TrxSerialPort", programSide}});
    NotificationLog log({notif::TrxIsAvailableNotif});
    // With this operation the driver counts as one that can die, so the controller releases it
    // when the port goes. usedTrx() is then null until the restart makes a new driver.
    auto c = controller(1, {CatOp::DeinitTrxDied});
    c->setup();
    ASSERT_TRUE(c->linkIsOpen());
    RecordingDriver *first = driver();
    QStringList firstCalls;
    QObject::connect(first, &QObject::destroyed, [&] { firstCalls = QStringList{"released"}; });

    link->terminate();
    link->waitForFinished();
    // No port round is needed to notice the loss: the open port reports it by itself while
    // waitUntil runs the event loop.
    ASSERT_TRUE(waitUntil([&] { return !c->linkIsOpen(); })) << "the port sees the link go";
    EXPECT_EQ(log.last(notif::TrxIsAvailableNotif), QVariant(0));
    EXPECT_EQ(c->usedTrx(), nullptr) << "a driver that can die is released";
    // This round records the port as missing. The next round can then see it as one that has come
    // back, which is what triggers the restart.
    ports.poll();

    log.clear();
    auto again = std::make_unique<QProcess>();
    ASSERT_TRUE(startSocat(*again));
    ports.poll();
    // Reopened at once: the radio may be back transmitting.
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1})) << "restartTrx ran and reopened";
    EXPECT_TRUE(c->linkIsOpen());
    // The controller goes first, so that ending socat is not one more vanished port for it to
    // handle.
    c.reset();
    again->terminate();
    again->waitForFinished();
}

// The radio dies and a round counts its link as there without reading what
// it leads to (the link was read a moment before the radio died, or the
// system list shows it); then another radio is on the link. The round after
// sees another device behind the link, and the controller reopens it.
TEST_F(ControllerTest, aRadioBackOnItsLinkAfterARoundThatCouldNotReadTheLinkIsFollowed)
{
    QTemporaryDir dir, devices;
    const QString link = dir.filePath("cat");
    // The list callback reads this flag by reference, so the test can make the system list show
    // the link from one round to the next without installing a new list.
    bool listed = false;
    ports.setSystemListForTesting(devices.path(), [&] { return listed ? QStringList{link} : QStringList{}; });
    auto first = std::make_unique<test::PtyPair>();
    ASSERT_TRUE(first->linkAs(link));
    setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                 {"TrxSerialPort", link}});
    auto c = controller(1, {CatOp::DeinitTrxDied});
    c->setup();
    ASSERT_TRUE(c->linkIsOpen());
    // With the radio still there, this round can read the link and note the device behind it. The
    // last round has that device to compare with.
    ports.poll();

    listed = true;
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return !c->linkIsOpen(); })) << "the port sees the radio go";
    ports.poll();  // there, by the list, but nothing to read behind it

    // A second terminal pair under the same path. The link counted as present in the round before,
    // so its mere presence now is no news; only the different device behind it tells the
    // controller to reopen.
    test::PtyPair second;
    ASSERT_TRUE(second.linkAs(link));
    // Made after the loss, so it holds only what the last round causes. The pair 0, 1 is the mark
    // of a complete set-up, not just of a port being opened.
    NotificationLog log({notif::TrxIsAvailableNotif});
    ports.poll();
    EXPECT_TRUE(c->linkIsOpen()) << "the radio back on its link is followed";
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
}

// Index 1 keys through the driver and index 4 through the microHam device, even though the CAT
// link here is serial. With 2, 3, 0 and 5 neither of them may be keyed. The second and third cases
// differ only in the way in: an inactive radio ignores the SwitchPtt notification but still obeys
// cmdrSwitchPtt.
TEST_F(ControllerTest, pttFollowsTheIndexAndTheActiveRadio)
{
    test::PtyPair pty;
    struct Case {
        int pttIndex;
        bool active;
        bool fromCmdr;
        bool driverKeyed;
        bool microHamKeyed;
    } cases[] = {
        {1, true, false, true, false},  {1, false, false, false, false}, {1, false, true, true, false},
        {2, true, false, false, false}, {3, true, false, false, false},  {4, true, false, false, true},
        {0, true, false, false, false}, {5, true, false, false, false},
    };
    struct Ham : MicroHamCat {
        QList<bool> ptt;
        void setInUseForCat(bool) override {}
        void setCatDelegate(std::function<void(const QByteArray &)>, std::function<void()>) override {}
        void openCatPort() override {}
        void sendCat(const QByteArray &) override {}
        void switchPttTo(bool on) override { ptt << on; }
    } ham;
    rigServices().microHam = [&ham](bool) -> MicroHamCat * { return &ham; };
    for (const Case &k : cases) {
        // The fake device is shared by all cases while the controller is made anew for each one,
        // so only this list could carry a keying over into the next case.
        ham.ptt.clear();
        setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                     {"TrxSerialPort", pty.slavePath()}, {"TrxPttForFldigiIdx", k.pttIndex}});
        auto c = controller(1);
        c->setup();
        // Naming radio 2 as the active one is what makes radio 1, the only controller here,
        // inactive.
        platform::NotificationCenter::defaultCenter().post(notif::ActiveTrxIsNow, k.active ? 1 : 2);
        if (k.fromCmdr)
            driver()->cmdrSwitchPtt(true);
        else
            platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
        EXPECT_EQ(driver()->calls.contains("switchPtt:1"), k.driverKeyed) << k.pttIndex << k.active;
        EXPECT_EQ(ham.ptt == QList<bool>{true}, k.microHamKeyed) << k.pttIndex;
        EXPECT_TRUE(c->linkIsOpen()) << "RTS/DTR on a line without modem lines keeps the port";
    }
}

// No set-up is needed: the controller's number alone decides which notification carries the state,
// so each log entry must come from its own radio.
TEST_F(ControllerTest, pttReadBackIsPublishedPerRadio)
{
    NotificationLog log({notif::Trx1PttIsOn, notif::Trx2PttIsOn});
    auto one = controller(1), two = controller(2);
    one->pttIsOn(true);
    two->pttIsOn(false);
    EXPECT_EQ(log.values(notif::Trx1PttIsOn), QList<QVariant>{true});
    EXPECT_EQ(log.values(notif::Trx2PttIsOn), QList<QVariant>{false});
}

// Those told the radio transmits (Commander clients, broadcasts) hear that it
// receives when its controller goes or the computer sleeps: a new controller
// reports only changes from receiving.
TEST_F(ControllerTest, controllerThatReportedTransmittingSaysReceivingWhenItCloses)
{
    // Index 7 is outside the links 0 to 6. setup() then makes a driver but opens nothing, so there
    // is no port to provide and the driver's calls hold only what the test itself causes. Several
    // tests below use the same setting.
    setRadio(1, {{"TrxName", "K2"}, {"TrxInterfaceIndex", 7}});
    setRadio(2, {{"TrxName", "K2"}, {"TrxInterfaceIndex", 7}});
    NotificationLog log({notif::Trx1PttIsOn, notif::Trx2PttIsOn});
    auto keyed = controller(2), quiet = controller(1);
    keyed->setup();
    quiet->setup();
    keyed->pttIsOn(true);
    log.clear();
    // Both controllers get the same call, but only the one that had reported transmitting may
    // post. The second call on it further down must stay silent, since the report has been taken
    // back already.
    keyed->appWillTerminate();
    quiet->appWillTerminate();
    EXPECT_EQ(log.values(notif::Trx2PttIsOn), QList<QVariant>{false});
    EXPECT_EQ(log.count(notif::Trx1PttIsOn), 0) << "never said to transmit: nothing to take back";
    keyed->appWillTerminate();
    EXPECT_EQ(log.count(notif::Trx2PttIsOn), 1) << "said once";

    auto sleeper = controller(1);
    sleeper->setup();
    sleeper->pttIsOn(true);
    log.clear();
    // The sleep source is shared, so the two older controllers may hear this as well. Radio 1 must
    // still get exactly one false, the one from the controller that had said true.
    sleep.simulate(true);
    EXPECT_EQ(log.values(notif::Trx1PttIsOn), QList<QVariant>{false});
    sleep.simulate(false);
}

TEST_F(ControllerTest, activeRadioReachesTheDriverAndSurvivesARebuild)
{
    setRadio(2, {{"TrxName", "K2"}, {"TrxInterfaceIndex", 7}});
    auto c = controller(2);
    c->setup();
    platform::NotificationCenter::defaultCenter().post(notif::ActiveTrxIsNow, 2);
    EXPECT_TRUE(c->isActiveTrx());
    EXPECT_TRUE(driver()->isActiveTrx());
    // The restart replaces the driver and nobody posts ActiveTrxIsNow again. The controller has to
    // keep the state and hand it to the new driver, or the radio would stop answering PTT requests
    // after a rebuild.
    c->restartTrx();
    EXPECT_TRUE(driver()->isActiveTrx()) << "the new driver is told at once";
    platform::NotificationCenter::defaultCenter().post(notif::ActiveTrxIsNow, 1);
    EXPECT_FALSE(c->isActiveTrx());
    EXPECT_FALSE(driver()->isActiveTrx());
}

// A driver without an optional operation must not be asked for it: reading VFO B gives 0.0, and
// setting it or sending CW is dropped. Speed and memory calls are not optional and go through,
// except a speed of 0, which is held back, so of 0 and 25 only 25 arrives.
TEST_F(ControllerTest, forwardersGuardOptionalOperations)
{
    setRadio(1, {{"TrxName", "K2"}, {"TrxInterfaceIndex", 7}});
    auto c = controller(1);
    c->setup();
    c->setIsActiveTrx(true);
    EXPECT_EQ(c->readVfoB(), 0.0);
    EXPECT_FALSE(c->canUseTciCw());
    EXPECT_FALSE(c->canUseFlexCw());
    c->setVfoB(7010.0);
    c->sendCwToTrx("CQ");
    c->setCwSpeed(0);
    c->setCwSpeed(25);
    c->playMemory(3);
    EXPECT_EQ(driver()->calls, (QStringList{"setCwSpeed:25", "playCwMemory:3"}));

    // From here driver() means the driver of this second controller. The same calls as above now
    // reach it, and the reading is the driver's own 7001.5 in place of the fallback 0.0.
    auto full = controller(1, {CatOp::ReadVfoB, CatOp::SetVfoB, CatOp::SendCw});
    full->setup();
    full->setIsActiveTrx(true);
    EXPECT_EQ(full->readVfoB(), 7001.5);
    full->setVfoB(7010.0);
    full->sendCwToTrx("CQ");
    EXPECT_EQ(driver()->calls, (QStringList{"setVfoB:7010", "sendCw:CQ"}));
}

TEST_F(ControllerTest, microHamLinkMakesTheDeviceOnceAndStartsTheDriverAtOnce)
{
    struct Ham : MicroHamCat {
        QStringList calls;
        QByteArray sent;
        std::function<void(const QByteArray &)> data;
        std::function<void()> restart;
        void setInUseForCat(bool on) override { calls << QStringLiteral("inUse:%1").arg(on); }
        void setCatDelegate(std::function<void(const QByteArray &)> d, std::function<void()> r) override
        {
            data = std::move(d);
            restart = std::move(r);
        }
        void openCatPort() override { calls << "open"; }
        void sendCat(const QByteArray &b) override { sent += b; }
        void switchPttTo(bool) override {}
    };
    std::unique_ptr<Ham> ham;
    // The flag tells a mere look-up from a request to make the device. Building it only when asked
    // lets the test check that MicroHamIsLivingNow is posted when the device is first made and not
    // when it is found again.
    rigServices().microHam = [&ham](bool create) -> MicroHamCat * {
        if (!ham && create)
            ham = std::make_unique<Ham>();
        return ham.get();
    };
    setRadio(1, {{"TrxName", "TS-590SG"}, {"TrxManufacturer", "Kenwood"}, {"TrxInterfaceIndex", 2}});
    NotificationLog log({notif::TrxIsAvailableNotif, notif::MicroHamIsLivingNow});
    auto c = controller(1);
    c->setup();
    ASSERT_TRUE(ham);
    EXPECT_EQ(log.count(notif::MicroHamIsLivingNow), 1) << "the device was made";
    // The device is marked as in use before its port is opened. Unlike the serial link, this one
    // starts the driver without a delay, as the clock has not moved.
    EXPECT_EQ(ham->calls, (QStringList{"inUse:1", "open"}));
    EXPECT_EQ(driver()->calls, QStringList{"initTrx"}) << "at once";
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), QList<QVariant>{0}) << "this link posts no availability";
    driver()->send("FA;");
    EXPECT_EQ(ham->sent, "FA;");
    ham->data("FA00014025000;");
    ham->data({});
    EXPECT_EQ(driver()->received, "FA00014025000;");

    log.clear();
    const auto restart = ham->restart;  // the device calls a copy: the set-up replaces it
    restart();  // the device was attached again
    EXPECT_EQ(log.count(notif::MicroHamIsLivingNow), 0) << "the device was there already";
    // The restart gives the device up before it claims it again, so claims and releases stay
    // paired. The device itself is the same one, as its call list simply goes on.
    EXPECT_EQ(ham->calls, (QStringList{"inUse:1", "open", "inUse:0", "inUse:1", "open"}));
    EXPECT_EQ(driver()->calls, (QStringList{"initTrx", "switchPtt:0"})) << "back: unkeyed in case it transmits";
    c.reset();
}

// The follower transmits: radio 1 changing band retunes nothing until it
// is back on receive, then the last frequency and mode go out once.
TEST_F(ControllerTest, followModeWaitsWhileTheFollowerTransmits)
{
    setRadio(2, {{"TrxName", "K2"}, {"TrxInterfaceIndex", 7}});
    auto c = controller(2);
    c->setup();
    menu["menuTrx1ToTrx2"] = true;
    auto &nc = platform::NotificationCenter::defaultCenter();
    // Sent while radio 2 receives, to show that following works at all. Without it, the empty call
    // list below could also mean that the menu item had no effect.
    nc.post(notif::NewFrequencyFromTrx, 14025.0);
    ASSERT_EQ(driver()->calls, QStringList{"setVFOA:14025"});
    c->pttIsOn(true);
    driver()->calls.clear();
    // Three reports come in while radio 2 transmits. Only the last state counts, so 14035.5 is
    // dropped and 7030 and the mode are kept for later.
    nc.post(notif::NewFrequencyFromTrx, 14035.5);
    nc.post(notif::NewFrequencyFromTrx, 7030.0);
    nc.post(notif::NewModeFromTrx, QStringLiteral("SSB"));
    EXPECT_TRUE(driver()->calls.isEmpty()) << "retuned while transmitting: " << driver()->calls.join(' ').toStdString();
    c->pttIsOn(false);
    // The frequency goes out before the mode, and "SSB" is turned into a sideband by that
    // frequency: at 7030 it becomes LSB.
    EXPECT_EQ(driver()->calls, (QStringList{"setVFOA:7030", "setMode:LSB"}));
    // Radio 1 repeats what has just been applied and radio 2 reports receiving once more. Neither
    // may send the waiting values a second time, so the count stays at 2.
    nc.post(notif::NewFrequencyFromTrx, 7030.0);
    nc.post(notif::NewModeFromTrx, QStringLiteral("SSB"));
    c->pttIsOn(false);
    EXPECT_EQ(driver()->calls.size(), 2) << "applied once";
}

TEST_F(ControllerTest, followModeForwardsChangesOnlyWhileItsMenuItemIsOn)
{
    setRadio(2, {{"TrxName", "K2"}, {"TrxInterfaceIndex", 7}});
    auto c = controller(2);
    c->setup();
    c->setup();  // observations are registered once
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.post(notif::NewFrequencyFromTrx, 14025.0);
    EXPECT_TRUE(driver()->calls.isEmpty()) << "menu item off";
    menu["menuTrx1ToTrx2"] = true;
    // 10000 is the edge of the sideband choice and already gives USB, while 7040 gives LSB. The
    // mode is compared after this choice: the third "SSB" report is the same word as before, yet
    // it goes out because it now means LSB.
    nc.post(notif::NewFrequencyFromTrx, 10000.0);
    nc.post(notif::NewFrequencyFromTrx, 10000.0);  // every poll reports: no repeat
    nc.post(notif::NewModeFromTrx, QStringLiteral("SSB"));
    nc.post(notif::NewModeFromTrx, QStringLiteral("SSB"));
    nc.post(notif::NewFrequencyFromTrx_2, 7000.0);  // its own radio: ignored
    nc.post(notif::NewFrequencyFromTrx, 7040.0);
    nc.post(notif::NewModeFromTrx, QStringLiteral("SSB"));
    EXPECT_EQ(driver()->calls, (QStringList{"setVFOA:10000", "setMode:USB", "setVFOA:7040", "setMode:LSB"}));

    menu["menuTrx1ToTrx2"] = false;
    // This report arrives with the item off and is not forwarded, but it makes the next one count
    // as new. Otherwise 7040, the last frequency sent, would be taken for a repeat once the item
    // is on again.
    nc.post(notif::NewFrequencyFromTrx, 7040.0);
    menu["menuTrx1ToTrx2"] = true;
    nc.post(notif::NewFrequencyFromTrx, 7040.0);
    EXPECT_EQ(driver()->calls.last(), "setVFOA:7040") << "switched on again: the frequency goes at once";
    EXPECT_EQ(driver()->calls.size(), 5);

    // setup() makes a new driver with an empty call list. What was sent to the old one no longer
    // counts, so both the frequency and the mode go out again although radio 1 has not changed.
    c->setup();  // radio 2 rebuilt while radio 1 stays put
    nc.post(notif::NewFrequencyFromTrx, 7040.0);
    nc.post(notif::NewModeFromTrx, QStringLiteral("SSB"));
    EXPECT_EQ(driver()->calls, (QStringList{"setVFOA:7040", "setMode:LSB"})) << "the new driver hears the same report";

    driver()->calls.clear();
    nc.post(notif::NewFrequencyFromTrx_2, 7040.0);  // radio 2 agrees: nothing to repeat
    nc.post(notif::NewFrequencyFromTrx, 7040.0);
    EXPECT_TRUE(driver()->calls.isEmpty());
    // Radio 2 now reports a frequency other than the one it was given, so the next report from
    // radio 1 is sent although 7040 went out before. The one after that is held back even though
    // radio 2 has not yet confirmed the change.
    nc.post(notif::NewFrequencyFromTrx_2, 7055.0);  // radio 2 tuned away by hand
    nc.post(notif::NewFrequencyFromTrx, 7040.0);
    nc.post(notif::NewFrequencyFromTrx, 7040.0);
    EXPECT_EQ(driver()->calls, QStringList{"setVFOA:7040"}) << "brought back once";
}

TEST_F(ControllerTest, tcpRetriesTwentyFiveTimesFiveSecondsApart)
{
    setRadio(1, {{"TrxName", "TS-590SG"}, {"TrxManufacturer", "Kenwood"}, {"TrxInterfaceIndex", 1},
                 {"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", closedPort()}});
    NotificationLog log({notif::TrxIsAvailableNotif});
    auto c = controller(1);
    c->setup();
    // The first 0 comes from setup() and the second from the refused connection. The refusal is a
    // real socket event, so it has to be awaited before the clock moves; the pause to the next try
    // follows it.
    ASSERT_TRUE(waitUntil([&] { return log.count(notif::TrxIsAvailableNotif) == 2; }));
    ASSERT_EQ(statusMessages.size(), 1);
    EXPECT_TRUE(statusMessages[0].endsWith("[TRX#1] tcp/ip connection failed, will retry...\n")) << statusMessages[0].toStdString();
    // Each round checks both edges of the five seconds: the counter is unchanged after 4999 ms and
    // one higher after 5000. It then waits for that try to fail, which adds one more 0, so after
    // try n the log holds 2 + n entries. The status line stays silent until the last failure.
    for (int attempt = 1; attempt <= 25; ++attempt) {
        clock.advance(4999);
        EXPECT_EQ(c->tcpRetryCounter(), attempt - 1);
        clock.advance(1);
        EXPECT_EQ(c->tcpRetryCounter(), attempt);
        ASSERT_TRUE(waitUntil([&] { return log.count(notif::TrxIsAvailableNotif) == 2 + attempt; })) << attempt;
    }
    ASSERT_EQ(statusMessages.size(), 2);
    EXPECT_TRUE(statusMessages[1].endsWith("[TRX#1] tcp/ip reconnection failed\n"));
    // The counter reads 25 while the last try runs, and its failure moves it to 26, the value at
    // which the controller gives up.
    EXPECT_EQ(c->tcpRetryCounter(), 26);
    clock.advance(60'000);
    EXPECT_EQ(clock.activeTimers(), 0) << "no further retry";

    // A successful connection resets the count.
    QTcpServer radio;
    ASSERT_TRUE(radio.listen(QHostAddress::LocalHost, 0));
    // Only the port is replaced; the model, host and link stored at the start still apply. The
    // same controller is set up again, so this also shows that giving up is not final.
    setRadio(1, {{"TrxTcpPort", radio.serverPort()}});
    c->setup();
    ASSERT_TRUE(waitUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(1); }));
    EXPECT_EQ(c->tcpRetryCounter(), 0);
    EXPECT_TRUE(statusMessages.last().endsWith("[TRX#1] tcp/ip connected\n"));
    // The clock has not moved since the set-up, so the TCP link starts its driver without the
    // quarter second of the serial link.
    EXPECT_TRUE(driver()->calls.contains("initTrx"));
}

// The controller opens no connection of its own for this model, so the host need not exist. Both
// reports are there when setup() returns, and initTrx is not called.
TEST_F(ControllerTest, kiwiIsAvailableAtOnceWithoutAConnection)
{
    setRadio(1, {{"TrxName", "Kiwi SDR"}, {"TrxInterfaceIndex", 1}, {"TrxTcpHost", "kiwi.example"}, {"TrxTcpPort", 8073}});
    NotificationLog log({notif::TrxIsAvailableNotif});
    auto c = controller(1);
    c->setup();
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    EXPECT_FALSE(driver()->calls.contains("initTrx"));
}

TEST_F(ControllerTest, webSocketLinkCarriesTextMessages)
{
    QWebSocketServer server(QStringLiteral("fake"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QWebSocket *peer = nullptr;
    QStringList atServer;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QWebSocket::textMessageReceived, [&](const QString &t) { atServer << t; });
    });
    setRadio(1, {{"TrxName", "Expert El. TCI"}, {"TrxInterfaceIndex", 4}, {"TrxTcpHost", "127.0.0.1"},
                 {"TrxTcpPort", server.serverPort()}});
    NotificationLog log({notif::TrxIsAvailableNotif});
    auto c = controller(1);
    c->setup();
    // The peer pointer is null until the server has accepted the connection, so it is tested
    // first. Both ends must be ready before the messages below are sent.
    ASSERT_TRUE(waitUntil([&] { return peer && log.last(notif::TrxIsAvailableNotif) == QVariant(1); }));
    EXPECT_TRUE(driver()->calls.contains("initTrx"));
    driver()->send("vfo:0,0;");
    peer->sendTextMessage(QStringLiteral("vfo:0,0,14074000;"));
    EXPECT_TRUE(waitUntil([&] { return atServer == QStringList{"vfo:0,0;"} && driver()->received == "vfo:0,0,14074000;"; }));
    peer->close();
    EXPECT_TRUE(waitUntil([&] { return log.last(notif::TrxIsAvailableNotif) == QVariant(0); }));
}

// A radio whose opening reply the client must refuse, and that keeps its TCP
// connection open: the link is reported down at once and the client drops
// the connection, rather than waiting on it as "connecting" for good.
TEST_F(ControllerTest, webSocketOpeningRefusedIsReportedDown)
{
    struct Case {
        const char *what;
        QByteArray replyHeaders;
    };
    const Case cases[] = {
        {"both offered protocols echoed", "Sec-WebSocket-Protocol: chat, superchat\r\n"},
        {"a protocol never offered", "Sec-WebSocket-Protocol: other\r\n"},
        {"no upgrade at all", ""},
    };
    for (const Case &k : cases) {
        QTcpServer radio;
        ASSERT_TRUE(radio.listen(QHostAddress::LocalHost, 0));
        QTcpSocket *peer = nullptr;
        QByteArray request;
        bool peerClosed = false;
        QObject::connect(&radio, &QTcpServer::newConnection, [&] {
            peer = radio.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::disconnected, [&] { peerClosed = true; });
            QObject::connect(peer, &QTcpSocket::readyRead, [&] {
                request += peer->readAll();
                // The request may arrive in pieces. The blank line ends the headers, so the key is
                // surely complete only from then on.
                if (!request.contains("\r\n\r\n"))
                    return;
                QByteArray key;
                for (const QByteArray &line : request.split('\n'))
                    if (line.toLower().startsWith("sec-websocket-key:"))
                        key = line.mid(18).trimmed();
                // The accept value is worked out as the WebSocket standard asks: key plus fixed
                // identifier, SHA-1, Base64. As it is correct, the client can refuse the first two
                // replies only because of the protocol header. The name "sec-websocket-key:" has
                // 18 characters, hence mid(18) above.
                const QByteArray accept =
                    QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
                if (k.replyHeaders.isEmpty())
                    peer->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
                else
                    peer->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Accept: " + accept + "\r\n" + k.replyHeaders + "\r\n");
            });
        });
        setRadio(1, {{"TrxName", "Expert El. TCI"}, {"TrxInterfaceIndex", 4}, {"TrxTcpHost", "127.0.0.1"},
                     {"TrxTcpPort", radio.serverPort()}});
        NotificationLog log({notif::TrxIsAvailableNotif});
        auto c = controller(1);
        c->setup();
        ASSERT_TRUE(waitUntil([&] { return request.contains("\r\n\r\n"); })) << k.what;
        EXPECT_TRUE(request.contains("Sec-WebSocket-Protocol: chat, superchat\r\n")) << k.what;
        // The set-up says 0 first; the failed opening says it again.
        EXPECT_TRUE(waitUntil([&] { return log.values(notif::TrxIsAvailableNotif).count(QVariant(0)) == 2; }, 5000))
            << k.what << ": the failed opening is reported";
        // The fake radio never closes the connection itself, so a disconnect seen at its end must
        // come from the client.
        EXPECT_TRUE(waitUntil([&] { return peerClosed; }, 5000)) << k.what << ": the client lets the connection go";
        EXPECT_FALSE(log.values(notif::TrxIsAvailableNotif).contains(QVariant(1))) << k.what;
        EXPECT_FALSE(driver()->calls.contains("initTrx")) << k.what;
    }
}

TEST_F(ControllerTest, sleepClosesTheLinkAndWakeRebuildsIt)
{
    test::PtyPair pty;
    setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                 {"TrxSerialPort", pty.slavePath()}, {"TrxPttForFldigiIdx", 1}});
    NotificationLog log({notif::TrxIsAvailableNotif});
    auto c = controller(1);
    c->setIsActiveTrx(true);
    c->setup();
    // The quarter second has to pass so that the driver is started before it is keyed.
    clock.advance(250);
    platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 1);
    sleep.simulate(true);
    EXPECT_FALSE(c->linkIsOpen());
    // Only the last two calls matter, and their order is the point: once the link is closed, the
    // request to stop transmitting could no longer reach the radio.
    EXPECT_EQ(driver()->calls.mid(driver()->calls.size() - 2), (QStringList{"switchPtt:0", "deinitTrx"}))
        << "unkeyed before the link closes";
    log.clear();
    sleep.simulate(false);
    EXPECT_TRUE(c->linkIsOpen());
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    clock.advance(250);
    EXPECT_TRUE(driver()->calls.contains("initTrx"));
}

// The adapter is made anew while the computer sleeps (its link now leads to
// another terminal) and the wake reopens it before any port round: the next
// round, which still knew the old terminal, leaves the live link alone.
TEST_F(ControllerTest, aLinkMadeAnewInSleepStaysUpThroughTheNextRound)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("cat");
    auto asleep = std::make_unique<test::PtyPair>();
    ASSERT_TRUE(asleep->linkAs(link));
    setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                 {"TrxSerialPort", link}});
    auto c = controller(1, {CatOp::DeinitTrxDied});
    c->setup();
    ASSERT_TRUE(c->linkIsOpen());
    sleep.simulate(true);
    ASSERT_FALSE(c->linkIsOpen());
    // The old terminal goes and a new one takes over its path while the controller has nothing
    // open. The path in the settings stays the same, but it now leads to another device.
    asleep.reset();
    test::PtyPair awake;
    ASSERT_TRUE(awake.linkAs(link));
    sleep.simulate(false);
    ASSERT_TRUE(c->linkIsOpen());
    // Made after the wake, so it shows only what the round does. A restart would post 0 first; an
    // empty list therefore means that the open link was not touched at all.
    NotificationLog log({notif::TrxIsAvailableNotif});
    ports.poll();
    EXPECT_TRUE(c->linkIsOpen());
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), QList<QVariant>{});
}

TEST(BleLinkWriterTest, cutsMessagesIntoTenBytePiecesAPauseApart)
{
    ManualScheduler clock;
    QList<QByteArray> writes;
    BleLinkWriter w(clock, [&](const QByteArray &p) { writes << p; });
    w.send(QByteArray(10, 'a'));
    EXPECT_EQ(writes, QList<QByteArray>{QByteArray(10, 'a')}) << "exactly ten bytes: one write, no pause";
    EXPECT_FALSE(w.busy());
    writes.clear();
    // 25 bytes make pieces of 10, 10 and 5, written at 0, 100 and 200 ms. "next" is queued behind
    // them and goes out at 200 ms too, right after the short piece, with no further pause.
    w.send(QByteArray(25, 'b'));
    w.send("next");
    EXPECT_EQ(writes.size(), 1);
    clock.advance(99);
    EXPECT_EQ(writes.size(), 1);
    clock.advance(1);
    EXPECT_EQ(writes.size(), 2);
    clock.advance(100);
    EXPECT_EQ(writes, (QList<QByteArray>{QByteArray(10, 'b'), QByteArray(10, 'b'), QByteArray(5, 'b'), "next"}))
        << "the next message follows the last piece, never in between";
}

namespace {
// One flag stands for both the connection and the write characteristic, so the link is writable as
// soon as it is up. disconnectFromDevice() emits nothing; a test that wants a loss reported emits
// disconnected() itself.
class FakeBle : public BleTransport {
public:
    bool up = false;
    QList<QByteArray> writes;
    int connects = 0;
    void setServiceUuids(const QStringList &) override {}
    void connectToDevice(const QString &) override { ++connects; }
    void disconnectFromDevice() override { up = false; }
    bool isConnected() const override { return up; }
    bool hasWriteCharacteristic() const override { return up; }
    void write(const QByteArray &p) override { writes << p; }
    void comeUp(int characteristics)
    {
        // Set before the signals, because a slot that runs during them may ask isConnected() or
        // try to write.
        up = true;
        emit connected();
        // The second report carries an error text. comeUp(3) thus gives success, failure, success,
        // and the driver must still be started only once.
        for (int i = 0; i < characteristics; ++i)
            emit notificationStateUpdated(i == 1 ? QStringLiteral("not permitted") : QString(), 0x10);
    }
};
} // namespace

TEST_F(ControllerTest, bluetoothLinkStartsTheDriverOncePerConnection)
{
    FakeBle *ble = nullptr;
    rigServices().makeBleTransport = [&ble]() -> std::unique_ptr<BleTransport> {
        auto b = std::make_unique<FakeBle>();
        // Kept for the test, while ownership goes to the caller. The pointer is valid only as long
        // as the controller keeps this transport.
        ble = b.get();
        return b;
    };
    setRadio(1, {{"TrxName", "K2"}, {"TrxInterfaceIndex", 3}});
    prefs().setString("BT_UUID_TRX1", "AA:BB:CC:DD:EE:FF");
    NotificationLog log({notif::TrxIsAvailableNotif});
    auto c = controller(1);
    c->setup();
    ASSERT_NE(ble, nullptr);
    ble->comeUp(3);
    EXPECT_EQ(driver()->calls.count("initTrx"), 1);
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    emit ble->valueUpdated("IF;");
    EXPECT_EQ(driver()->received, "IF;");
    driver()->send("FA00014074000;");
    // The message has 14 bytes, so it goes out as 10 and 4 with one pause of 100 ms between them.
    // 200 ms is enough for both.
    clock.advance(200);
    EXPECT_EQ(ble->writes, (QList<QByteArray>{"FA00014074", "000;"}));
    emit ble->disconnected(QStringLiteral("link loss"));
    // The first connection attempt came from setup(), the second directly from the loss, without
    // any advance of the clock.
    EXPECT_EQ(ble->connects, 2) << "reconnects at once";
    ble->comeUp(2);
    // Two starts on the same call list: a lost link keeps the driver and starts it again, where a
    // set-up would have made a new one with an empty list.
    EXPECT_EQ(driver()->calls.count("initTrx"), 2);
}

// The Icom Bluetooth link reads its own radio's pairing ("_2" for radio 2)
// and says "not paired" without one; once the radio confirms, the driver starts.
TEST_F(ControllerTest, icomBluetoothLinkUsesItsOwnRadiosPairing)
{
    test::FakeIcomBle *radio = nullptr;
    int transports = 0;
    rigServices().makeBleTransport = [&]() -> std::unique_ptr<BleTransport> {
        ++transports;
        auto r = std::make_unique<test::FakeIcomBle>();
        r->knowsUs = true;
        radio = r.get();
        return r;
    };
    // The name without a suffix belongs to radio 1. It holds another address on purpose, so that
    // reading the wrong pairing for radio 2 would show in what the fake radio was asked for.
    prefs().setString("Icom_BLE_UUID", "11:11:11:11:11:11");
    setRadio(2, {{"TrxName", "IC-705"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 6},
                 {"Icom_BLE_UUID", "C0:FF:EE:00:07:05"}, {"Icom_BLE_Name", "IC-705"}});
    NotificationLog log({notif::TrxIsAvailableNotif_2, notif::PostMsgInWinNet});
    auto c = controller(2);
    c->setup();
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->asked, "C0:FF:EE:00:07:05");
    radio->comeUp();
    // The clock and the fake radio's answers take turns, 100 ms at a time for 4 seconds in all, so
    // that each step of the opening exchange can be answered before the next one is due.
    for (int i = 0; i < 40; ++i) {
        clock.advance(100);
        radio->deliver();
    }
    EXPECT_EQ(driver()->calls.count("initTrx"), 1);
    EXPECT_EQ(log.last(notif::TrxIsAvailableNotif_2), QVariant(1));

    // One character is no pairing: the line, and no connection attempt.
    prefs().setString("Icom_BLE_UUID_2", "x");
    // Set back to 0 so that the check below counts only transports made by the second set-up.
    transports = 0;
    log.clear();
    c->setup();
    EXPECT_EQ(transports, 0);
    EXPECT_TRUE(log.last(notif::PostMsgInWinNet).toString().endsWith("[TRX#2] Icom not paired\n"));
}

// Two radios: a source keys radio 1, then radio 2 becomes the active one.
// Whatever the source does next reaches radio 1, the radio it keyed, and
// leaves radio 2 (and whoever keyed it) alone.
TEST_F(ControllerTest, aKeyingEndsOnTheRadioItKeyedWhicheverIsActiveBy)
{
    test::PtyPair pty1, pty2;
    const struct {
        const char *name;
        // Runs after radio 2 has become the active one. It gets both claims: a may already have
        // keyed radio 1, b has not keyed anything yet.
        std::function<void(common::PttClaim &a, common::PttClaim &b)> afterTheSwitch;
        QStringList radio1, radio2;  // PTT requests each driver got
    } cases[] = {
        {"the source goes", [](auto &a, auto &) { a.release(); }, {"switchPtt:1", "switchPtt:0"}, {}},
        {"the source unkeys", [](auto &a, auto &) { a.key(false); }, {"switchPtt:1", "switchPtt:0"}, {}},
        {"it keys again first",
         [](auto &a, auto &) {
             a.key(true);
             a.release();
         },
         {"switchPtt:1", "switchPtt:1", "switchPtt:0"},
         {}},
        {"another source keyed radio 2 meanwhile",
         [](auto &a, auto &b) {
             // b is keyed after the switch and so takes radio 2. When a lets go, only radio 1 may
             // be unkeyed: radio 2 must show a single "switchPtt:1" and no 0.
             b.key(true);
             a.release();
         },
         {"switchPtt:1", "switchPtt:0"},
         {"switchPtt:1"}},
        {"a plain request ends a plain keying",
         [](auto &, auto &) { platform::NotificationCenter::defaultCenter().post(notif::SwitchPtt, 0); },
         {"switchPtt:1", "switchPtt:0"},
         {"switchPtt:0"}},
    };
    for (const auto &k : cases) {
        setRadio(1, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                     {"TrxSerialPort", pty1.slavePath()}, {"TrxPttForFldigiIdx", 1}});
        setRadio(2, {{"TrxName", "IC-7300"}, {"TrxManufacturer", "Icom"}, {"TrxInterfaceIndex", 0},
                     {"TrxSerialPort", pty2.slavePath()}, {"TrxPttForFldigiIdx", 1}});
        auto one = controller(1), two = controller(2);
        one->setup();
        two->setup();
        clock.advance(250);
        const auto pttCalls = [](TrcvrMaster &c) {
            // driver() would give only radio 2's driver, so each controller is asked for its own.
            // The cast holds because the factory makes nothing but recording drivers. The filter
            // drops the start-up calls and leaves the PTT requests in order.
            return static_cast<RecordingDriver *>(c.usedTrx())->calls.filter(QStringLiteral("switchPtt"));
        };
        auto &center = platform::NotificationCenter::defaultCenter();
        center.post(notif::ActiveTrxIsNow, 1);
        common::PttClaim a, b;
        // The case name picks the way of keying: only the last name contains "plain" and keys by
        // notification, the others through claim a. Renaming a case can therefore change what it
        // tests.
        if (QString::fromLatin1(k.name).contains(u"plain"))
            center.post(notif::SwitchPtt, 1);
        else
            ASSERT_TRUE(a.key(true)) << k.name;
        center.post(notif::ActiveTrxIsNow, 2);
        k.afterTheSwitch(a, b);
        EXPECT_EQ(pttCalls(*one), k.radio1) << k.name;
        EXPECT_EQ(pttCalls(*two), k.radio2) << k.name;
        // Released only after the checks. In the fourth case b still holds radio 2, and an earlier
        // release would add a "switchPtt:0" to the list compared above.
        b.release();
    }
}
