// USB discovery of Icom radios over a small sysfs tree built per case: ports
// matched by serial number (CI-V, or RTTY when it ends in "B"), models that
// need the audio codec under the same hub, and removal of a codec-found radio.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "RigTestSupport.h"
#include "rig/core/IcomDiscovery.h"

using namespace tvk;
using namespace tvk::rig;

namespace {

// A sysfs root with USB devices below hubs and tty entries pointing at them.
class UsbSysfsTree {
public:
    QString root() const { return m_dir.path(); }
    // A USB device at `hub`/`name` with ids and a serial number.
    QString device(const QString &hub, const QString &name, const QString &vid, const QString &pid,
                   const QString &serial = {})
    {
        // The path mirrors sysfs nesting: ids and serial lie in the device directory, and the
        // interface directory ":1.0" lies below it. Creating the interface path makes every parent
        // too, so the writes that follow find their directory.
        const QString dir = m_dir.filePath("devices/" + hub + "/" + name);
        QDir().mkpath(dir + "/" + name + ":1.0");
        write(dir + "/idVendor", vid);
        write(dir + "/idProduct", pid);
        // Without a serial number no file is written at all, so the last IC-7610 case sees a
        // missing attribute rather than an empty one.
        if (!serial.isEmpty())
            write(dir + "/serial", serial);
        return dir;
    }
    // A tty whose "device" link points at the USB device's first interface.
    void tty(const QString &name, const QString &usbDevice)
    {
        const QString dir = m_dir.filePath("class/tty/" + name);
        QDir().mkpath(dir);
        // The link lands on the interface, so a reader has to climb one level to reach the ids and
        // two to reach the hub.
        QFile::link(usbDevice + "/" + QFileInfo(usbDevice).fileName() + ":1.0", dir + "/device");
    }
    // Removes the tty entry with its link but leaves the USB device it pointed at in place.
    void removeTty(const QString &name) { QDir(m_dir.filePath("class/tty/" + name)).removeRecursively(); }

private:
    static void write(const QString &path, const QString &text)
    {
        // The text gets a trailing newline, as sysfs attributes have, so the code reading it has
        // to trim.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toLatin1() + '\n');
    }
    QTemporaryDir m_dir;
};

class IcomDiscoveryTest : public rigtest::RigTest {
protected:
    ManualScheduler clock;
    platform::SerialPortManager ports;
};

} // namespace

TEST_F(IcomDiscoveryTest, portsMatchedBySerialNumberAndCodec)
{
    struct Port {
        const char *tty, *hub, *serial;
    };
    // A null civ or rtty means that port must stay unset. The lower-case "b" case shows that the
    // RTTY suffix is matched by case: that port becomes the CI-V one.
    struct Case {
        const char *model;
        std::vector<Port> ports;
        const char *codecHub;  // where an 0c26:2901 codec sits, or nullptr
        bool added;
        const char *civ, *rtty;
    } cases[] = {
        {"IC-7300", {{"ttyUSB0", "usb1/1-1", "IC-7300 03001234 A"}, {"ttyUSB1", "usb1/1-1", "IC-7300 03001234 B"}},
         nullptr, true, "/dev/ttyUSB0", "/dev/ttyUSB1"},
        {"IC-7300", {{"ttyUSB0", "usb1/1-1", "IC-7300 03001234 b"}}, nullptr, true, "/dev/ttyUSB0", nullptr},
        {"IC-705", {{"ttyACM0", "usb1/1-2", "IC-7300 03001234 A"}}, nullptr, false, nullptr, nullptr},
        {"IC-9700", {{"ttyUSB0", "usb1/1-1", "IC-9700 12001234 A"}}, nullptr, false, nullptr, nullptr},
        {"IC-9700", {{"ttyUSB0", "usb1/1-1", "IC-9700 12001234 A"}}, "usb1/1-1", true, "/dev/ttyUSB0", nullptr},
        {"IC-9700", {{"ttyUSB0", "usb1/1-1", "IC-9700 12001234 A"}}, "usb1/1-3", false, nullptr, nullptr},
        {"IC-7610", {{"ttyUSB3", "usb2/2-4", "IC-7610 23001234 A"}, {"ttyUSB4", "usb2/2-4", "IC-7610 23001234 B"}},
         "usb2/2-4", true, "/dev/ttyUSB3", "/dev/ttyUSB4"},
        {"IC-7610", {{"ttyUSB0", "usb1/1-1", ""}}, "usb1/1-1", false, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.ports.front().serial);
        UsbSysfsTree sys;
        int n = 0;
        // Devices are numbered below their hub: for "usb1/1-1" the ports become "1-1.1" and
        // "1-1.2", and the codec's ".9" cannot collide with them.
        for (const Port &p : c.ports)
            sys.tty(p.tty, sys.device(p.hub, QStringLiteral("%1.%2").arg(QFileInfo(p.hub).fileName()).arg(++n),
                                      "0403", "6001", p.serial));
        if (c.codecHub)
            sys.device(c.codecHub, QFileInfo(c.codecHub).fileName() + ".9", "0c26", "2901");
        IcomDiscovery discovery(c.model, ports, clock, sys.root());
        int added = 0;
        // The handler is set before the search because icomExist() reports during the call; the
        // clock is not advanced here.
        discovery.setAddedHandler([&](IcomDiscovery &) { ++added; });
        discovery.icomExist();
        // A count, not a flag: a radio with two ports must still be reported once.
        EXPECT_EQ(added, c.added ? 1 : 0);
        if (!c.added)
            continue;
        EXPECT_EQ(discovery.civ() ? discovery.civ()->path : QString(), c.civ ? QString(c.civ) : QString());
        EXPECT_EQ(discovery.rtty() ? discovery.rtty()->path : QString(), c.rtty ? QString(c.rtty) : QString());
        EXPECT_EQ(discovery.hasIcom(), c.codecHub != nullptr) << "only a codec match counts as a found radio";
    }
}

TEST_F(IcomDiscoveryTest, arrivalsAreCheckedHalfASecondLaterAndRemovalOfACodecRadioReported)
{
    UsbSysfsTree sys;
    IcomDiscovery discovery("IC-9700", ports, clock, sys.root());
    int added = 0, removed = 0;
    discovery.setAddedHandler([&](IcomDiscovery &) { ++added; });
    discovery.setRemovedHandler([&](IcomDiscovery &) { ++removed; });
    EXPECT_FALSE(discovery.icomExist());

    sys.tty("ttyUSB0", sys.device("usb1/1-1", "1-1.1", "0403", "6001", "IC-9700 12001234 A"));
    sys.tty("ttyUSB1", sys.device("usb1/1-1", "1-1.2", "0403", "6001", "IC-9700 12001234 B"));
    sys.device("usb1/1-1", "1-1.3", "0c26", "2901");
    // The tree is complete before the signal, which is emitted by hand. The two calls to advance
    // then pin the delay: nothing at 499 ms, one report at 500 ms.
    emit ports.portsAdded({"ttyUSB0", "ttyUSB1"});
    clock.advance(499);
    EXPECT_EQ(added, 0);
    clock.advance(1);
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(discovery.hasIcom());

    emit ports.portsRemoved({"ttyUSB5"});
    EXPECT_EQ(removed, 0) << "both ports still there";
    // The entry goes before the signal, so a check run from the signal finds the port gone. The
    // CI-V port and the codec remain, yet the radio counts as removed.
    sys.removeTty("ttyUSB1");
    emit ports.portsRemoved({"ttyUSB1"});
    EXPECT_EQ(removed, 1) << "only the A port left";
    EXPECT_FALSE(discovery.hasIcom());

    discovery.deInit();
    emit ports.portsAdded({"ttyUSB1"});
    // Twice the arrival delay, so a check still scheduled would have run. The tree still holds an
    // A port and a codec under one hub, which the case table above accepts as an IC-9700.
    clock.advance(1000);
    EXPECT_EQ(added, 1) << "nothing after deInit";
}
