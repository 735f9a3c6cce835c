// The RC-28 knob as the program uses it, through the driver's USB seam: the
// keys, turning the active radio's main or sub receiver, the lights, and the
// menu item starting and stopping the driver's thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <mutex>
#include <thread>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/Documents.h"
#include "app/RC28Knob.h"
#include "app/ui/WinMain_Controller.h"
#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "support/radio/FakeCivRadio.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "support/TestSupport.h"

using namespace tvk;

namespace {

// The knob's USB side, fed and read by the test.
struct KnobWire {
    // The knob's driver thread goes through the fake device while the test thread feeds and
    // inspects, so the queue, the lights and the counters are touched only with this lock held.
    std::mutex lock;
    std::deque<std::vector<quint8>> reports;
    std::vector<quint8> lights;  // the lights byte of every output report
    int opens = 0, closes = 0;
};

// The driver owns the device it gets from makeHid, but the wire behind it is shared. Queued
// reports and recorded lights therefore survive the end of one device and are there for the next.
class KnobWireHid : public rig::keyer::RC28Hid {
public:
    explicit KnobWireHid(std::shared_ptr<KnobWire> w) : m_w(std::move(w)) {}
    bool open(quint16, quint16) override
    {
        std::lock_guard g(m_w->lock);
        ++m_w->opens;
        m_open = true;
        return true;
    }
    bool isOpen() const override { return m_open; }
    // Hands over at most one report per call and takes it off the queue, cut to the caller's
    // buffer. An empty queue gives 0 after 5 ms, whatever time the caller allows; the sleep lies
    // outside the locked scope so that feed() is not held up.
    int read(quint8 *buffer, int size, int) override
    {
        {
            std::lock_guard g(m_w->lock);
            if (!m_w->reports.empty()) {
                const auto r = m_w->reports.front();
                m_w->reports.pop_front();
                const int n = std::min(size, int(r.size()));
                std::copy_n(r.begin(), n, buffer);
                return n;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 0;
    }
    int write(const quint8 *data, int size) override
    {
        std::lock_guard g(m_w->lock);
        if (size > 1)
            m_w->lights.push_back(data[1]);
        return size;
    }
    void close() override
    {
        std::lock_guard g(m_w->lock);
        ++m_w->closes;
        m_open = false;
    }

private:
    std::shared_ptr<KnobWire> m_w;
    bool m_open = false;
};

// The hooks capture this, so a rig must stay at one address while its knob lives. The knob is
// declared last and thus destroyed first, while the wire and the lists its hooks use still exist.
struct KnobRig {
    std::shared_ptr<KnobWire> wire = std::make_shared<KnobWire>();
    bool menu = true;
    int active = 1;
    QStringList actions, status;
    std::unique_ptr<app::RC28Knob> knob;

    KnobRig()
    {
        app::RC28KnobHooks h;
        h.menuOn = [this] { return menu; };
        h.postStatus = [this](const QString &line) { status << line.mid(9); };  // without the time
        h.activeRadio = [this] { return active; };
        h.togglePtt = [this](int radio) { actions << QStringLiteral("ptt %1").arg(radio); };
        // Steps are signed: five to the left arrive as -5 and give "1 main -5".
        h.scroll = [this](int radio, bool sub, float steps) {
            actions << QStringLiteral("%1 %2 %3").arg(radio).arg(sub ? "sub" : "main").arg(steps);
        };
        h.makeHid = [this] { return std::make_unique<KnobWireHid>(wire); };
        knob = std::make_unique<app::RC28Knob>(std::move(h));
    }
    void feed(std::initializer_list<std::vector<quint8>> reports)
    {
        std::lock_guard g(wire->lock);
        for (const auto &r : reports)
            wire->reports.push_back(r);
    }
    bool drained()
    {
        std::lock_guard g(wire->lock);
        return wire->reports.empty();
    }
    // Before the first write this gives 0xFF, which equals neither light constant below, so a wait
    // for the lights cannot end too early.
    quint8 lastLights()
    {
        std::lock_guard g(wire->lock);
        return wire->lights.empty() ? 0xFF : wire->lights.back();
    }
    // Lets the knob thread read everything and the queued events arrive.
    void settle()
    {
        // An empty queue only means that the thread has taken the last report, not that it has
        // dealt with it. The ten rounds that follow, at least 50 ms in all, leave time for that
        // and for the events it posts. A timeout here is not reported; it shows in the caller's
        // expectations.
        test::waitUntil([this] { return drained(); }, 2000);
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

// Reports: byte 1 steps, byte 3 bit 0 right / bit 1 left, byte 5 keys (active low).
std::vector<quint8> keys(quint8 pressed) { return {0, 0, 0, 0, 0, quint8(~pressed), 0, 0}; }
// A turn carries 0xFF in byte 5, so no key is held during it. For keys the mask is inverted:
// keys(3) puts 0xFC there, with transmit and F1 down.
std::vector<quint8> right(quint8 steps) { return {0, steps, 0, 0x01, 0, 0xFF, 0, 0}; }
std::vector<quint8> left(quint8 steps) { return {0, steps, 0, 0x02, 0, 0xFF, 0, 0}; }

// Active low: bit 0 TX, bit 1 F1, bit 2 F2, bit 3 LINK.
constexpr quint8 kLinkF1 = 0x0F & ~0x08 & ~0x02;
// Clearing a bit lights a lamp: 0x0F without 0x08 and 0x04 is 0x03, with LINK and F2 lit. The F1
// value comes to 0x05 in the same way.
constexpr quint8 kLinkF2 = 0x0F & ~0x08 & ~0x04;

} // namespace

// Each case gets a knob of its own, which is connected before its reports are fed. The actions are
// compared as a whole list, so one too many or one out of order fails as well.
TEST(RC28KnobWiring, KeysAndTurnsReachTheActiveRadio)
{
    struct Case {
        const char *name;
        int active;
        std::vector<std::vector<quint8>> reports;
        QStringList actions;
        quint8 lights;
    };
    // keys() takes 1 for transmit, 2 for F1 and 4 for F2, and keys(0) releases them. The last case
    // expects no action, yet its lights still move to F2: the choice of receiver does not depend
    // on a radio being active.
    const QList<Case> cases = {
        {"main receiver at connection", 1, {right(2), left(5)}, {"1 main 2", "1 main -5"}, kLinkF1},
        {"F2 then three steps right tunes the sub receiver", 2, {keys(4), keys(0), right(3)}, {"2 sub 3"}, kLinkF2},
        {"F1 returns to the main receiver", 1, {keys(4), keys(0), keys(2), keys(0), right(1)}, {"1 main 1"}, kLinkF1},
        {"transmit with F1 only toggles the transmitter", 1, {keys(3), keys(0), right(1)}, {"ptt 1", "1 main 1"},
         kLinkF1},
        {"both radios inactive: nothing", 0, {keys(1), keys(0), keys(4), keys(0), right(4)}, {}, kLinkF2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KnobRig r;
        r.active = c.active;
        r.knob->toggle();
        ASSERT_TRUE(test::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return r.status.contains("[Local] RC-28 connected\n");
            }));
        for (const auto &report : c.reports)
            r.feed({report});
        r.settle();
        EXPECT_EQ(r.actions, c.actions);
        EXPECT_EQ(r.lastLights(), c.lights);
        r.menu = false;
        r.knob->toggle();
    }
}

// Radio 1 is the active one here but the notice is the one for radio 2, so the transmit lamp is
// not tied to the active radio. No wait follows post(): the new lights must have been written by
// the time it returns.
TEST(RC28KnobWiring, LightsFollowTheTransmitter)
{
    KnobRig r;
    r.knob->toggle();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return r.lastLights() == kLinkF1;
        }));
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(notif::Trx2PttIsOn, true);
    EXPECT_EQ(r.lastLights(), kLinkF1 & ~0x01);
    center.post(notif::Trx2PttIsOn, false);
    EXPECT_EQ(r.lastLights(), kLinkF1);
}

TEST(RC28KnobWiring, MenuItemStartsAndStopsTheThread)
{
    KnobRig r;
    r.menu = false;
    r.knob->toggle();
    EXPECT_FALSE(r.knob->isRunning());
    EXPECT_TRUE(r.status.isEmpty());

    r.menu = true;
    r.knob->toggle();
    EXPECT_TRUE(r.knob->isRunning());
    // A second switch-on finds the thread running; it starts no other and only posts that the
    // daemon is still running.
    r.knob->toggle();
    r.menu = false;
    r.knob->toggle();
    EXPECT_FALSE(r.knob->isRunning()) << "switching off ends the driver's thread";
    r.menu = true;
    r.knob->toggle();
    EXPECT_TRUE(r.knob->isRunning()) << "and switching on again starts a new one";
    ASSERT_TRUE(test::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            // At least one, not exactly one: the first thread may have connected too before it was
            // stopped.
            return r.status.count("[Local] RC-28 connected\n") >= 1;
        }));
    r.feed({right(1)});
    r.settle();
    EXPECT_EQ(r.actions, QStringList({"1 main 1"}));
    EXPECT_EQ(r.lastLights(), kLinkF1);
    r.menu = false;
    r.knob->toggle();
    // Read without a wait, so the lights must go dark before toggle() returns. All four bits set
    // means all four lamps off.
    EXPECT_EQ(r.lastLights(), 0x0F) << "a knob the program no longer reads shows no link";
    QStringList expected = {"[Local] RC-28 daemon started\n", "[Local] RC-28 daemon is still running\n",
                            "[Local] RC-28 daemon stopped\n", "[Local] RC-28 daemon started\n",
                            "[Local] RC-28 daemon stopped\n"};
    // How many connection lines appear depends on timing, so only the daemon lines are compared in
    // order.
    QStringList control;
    for (const QString &s : r.status)
        if (s.contains("daemon"))
            control << s;
    EXPECT_EQ(control, expected);
    EXPECT_FALSE(r.status.join("").contains("Can't terminate"));
}

// The knob the running program makes, on the radio controller of the active
// radio: an IC-7300 under full control (its engine steps the VFOs; the plain
// CAT drivers offer no stepping) on a serial link, its VFOs as the fake radio
// keeps them.
TEST(RC28KnobInTheProgram, TurnsTuneTheActiveRadiosMainOrSubReceiver)
{
    test::clearDefaults();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("knob.tavl");
    QString error;
    ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
    const QString link = dir.filePath("ic7300");
    test::FakeCivRadio radio(0x94);
    radio.useFullControlProfile(test::FakeCivRadio::Full::IC7300);
    radio.freqA = 14025.0;
    radio.freqB = 7025.0;
    ASSERT_TRUE(radio.servePty(link));
    platform::SerialPortManager::shared().watchPath(link);
    auto &d = platform::UserDefaults::standard();
    d.setBool("TrxUseCat", true);
    d.setString("TrxManufacturer", "Icom");
    d.setString("TrxName", "IC-7300-Ctrl");
    d.setInteger("TrxInterfaceIndex", 0);
    d.setString("TrxSerialPort", link);
    d.setInteger("IcomAddress", 0x94);
    d.setBool("!MenuTrxRc28", false);  // the knob's menu item is on: start-up starts its driver
    // The link is served, watched and polled, and the settings are stored, before the launch,
    // because the program takes its radio from them at start-up.
    platform::SerialPortManager::shared().poll();
    std::unique_ptr<app::AppDelegate> delegate;
    app::WinMain_Controller &w = test::launchLoggingWindow(delegate, path, [](app::WinMain_Controller &win) {
        win.askYes = [](const QString &, const QString &) { return true; };
        win.showAlert = [](const QString &, const QString &) {};
    });
    ASSERT_TRUE(test::waitUntil([&] { return w.labelTx1Frequency->text().startsWith("14,025"); }, 20000))
        << "the radio never came up";
    // The delegate owns the knob as a child, so this pointer is dead once the delegate is reset
    // below.
    app::RC28Knob *knob = nullptr;
    for (QObject *child : delegate->children())
        if (auto *k = dynamic_cast<app::RC28Knob *>(child))
            knob = k;
    ASSERT_NE(knob, nullptr) << "the program makes no knob";
    ASSERT_TRUE(knob->isRunning()) << "start-up did not start the knob";
    // For checks that nothing happens there is no condition to wait for, so this simply pumps
    // events for about 400 ms.
    const auto settle = [] {
        for (int i = 0; i < 40; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    // The knob's events as its driver delivers them on the main thread.
    bool transmitting = false;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, notif::Trx1PttIsOn, [&](const QVariant &on) { transmitting = on.toBool(); });
    knob->rc28Connected();
    knob->rc28TurnedRightWithMultiplier(3);
    ASSERT_TRUE(test::waitUntil([&] { return radio.freqA > 14025.0; }, 5000)) << "the main VFO did not move";
    // The size of a step is not assumed; the test checks only the direction and the return to the
    // start.
    const double up = radio.freqA;
    knob->rc28TurnedLeftWithMultiplier(3);
    ASSERT_TRUE(test::waitUntil([&] { return radio.freqA < up; }, 5000));
    EXPECT_NEAR(radio.freqA, 14025.0, 0.001) << "three steps left undo three steps right";
    // F2: the sub receiver takes the turns, the main VFO stays; F1 gives them back.
    knob->rc28SwitchStatusChangedWithStatus(4);
    knob->rc28TurnedRightWithMultiplier(2);
    settle();
    EXPECT_NEAR(radio.freqA, 14025.0, 0.001) << "after F2 the main VFO moved";
    knob->rc28SwitchStatusChangedWithStatus(2);
    knob->rc28TurnedRightWithMultiplier(2);
    ASSERT_TRUE(test::waitUntil([&] { return radio.freqA > 14025.0; }, 5000)) << "after F1 the main VFO stayed";
    // The transmit key together with F1 only toggles the transmitter.
    knob->rc28SwitchStatusChangedWithStatus(4);
    // F2 was chosen just before, so if F1 acted here the next turn would move the main VFO. That
    // freqA stays put shows that it did not.
    knob->rc28SwitchStatusChangedWithStatus(1 | 2);
    ASSERT_TRUE(test::waitUntil([&] { return radio.ptt; }, 5000)) << "the transmit key did not key the radio";
    ASSERT_TRUE(test::waitUntil([&] { return transmitting; }, 5000)) << "the program never heard the radio transmit";
    const double main = radio.freqA;
    knob->rc28TurnedRightWithMultiplier(1);
    settle();
    EXPECT_DOUBLE_EQ(radio.freqA, main) << "F1 came with the transmit key and acted";
    knob->rc28SwitchStatusChangedWithStatus(1);
    ASSERT_TRUE(test::waitUntil([&] { return !radio.ptt; }, 5000));
    // With no radio active, turning does nothing.
    delegate->trxCtrler()->setIsActiveTrx(false);
    const double a = radio.freqA, b = radio.freqB;
    knob->rc28SwitchStatusChangedWithStatus(2);
    knob->rc28TurnedRightWithMultiplier(5);
    knob->rc28SwitchStatusChangedWithStatus(1);
    settle();
    EXPECT_DOUBLE_EQ(radio.freqA, a);
    EXPECT_DOUBLE_EQ(radio.freqB, b);
    EXPECT_FALSE(radio.ptt);
    // The program goes first, while the link, the fake radio and the settings it uses still exist.
    delegate.reset();
    platform::SerialPortManager::shared().unwatchPath(link);
    test::clearDefaults();
}
