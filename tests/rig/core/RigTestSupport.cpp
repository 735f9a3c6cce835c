/*
 * Gives the radio tests their common ground: wiped settings and service hooks, a recorder of
 * posted notifications, and two ways to run a real controller, either with the far end of its
 * terminal captured or against a fake radio. Two kinds of time are in play: the scheduler moves
 * when a helper or test advances it, while bytes travel in real time, so the helpers step the one
 * and then wait for the other. Settings must be stored before the controller's setup(), which
 * finds the model and the port there.
 */
#include "RigTestSupport.h"

#include "common/OneDxSpotClass.h"
#include "platform/SerialPort.h"
#include "support/TestSupport.h"

namespace tvk::rigtest {

NotificationLog::NotificationLog(const QStringList &names)
{
    // The name is captured by value because the callback runs long after the loop variable is
    // gone.
    for (const QString &n : names)
        platform::NotificationCenter::defaultCenter().addObserver(
            this, n, [this, n](const QVariant &v) { m_seen.emplace_back(n, v); });
}

QList<QVariant> NotificationLog::values(const QString &name) const
{
    QList<QVariant> out;
    for (const auto &[n, v] : m_seen)
        if (n == name)
            out << v;
    return out;
}

QVariant NotificationLog::last(const QString &name) const
{
    // An invalid QVariant stands for "nothing seen yet", so a test can poll last() before the
    // first notification arrives.
    const auto v = values(name);
    return v.isEmpty() ? QVariant() : v.last();
}

void RigTest::SetUp()
{
    auto &d = prefs();
    // A function-local static runs the registration once per process, however many tests are set
    // up.
    static const bool registered = d.registerShippedDefaults();  // the band plan among them
    Q_UNUSED(registered);
    for (const QString &k : d.storedKeys())
        d.removeObject(k);
    rig::resetRigServices();
    // This hook and the next capture the fixture, which is why TearDown() resets the services
    // again.
    rig::rigServices().postStatusMessage = [this](const QString &line) { statusMessages << line; };
    rig::rigServices().menuState = [this](const QString &item) {
        // find() adds no entry to the map; an item the test has not entered reads as false.
        auto it = menu.find(item);
        return it != menu.end() && it->second;
    };
}

void RigTest::TearDown() { rig::resetRigServices(); }

void RigTest::setRadio(int number, const QVariantMap &values)
{
    // Keys that are not listed keep their values, so a test can change one setting halfway
    // through.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        prefs().setObject(rig::CatDriver::keyFor(it.key(), number), it.value());
}

void CapturedRadioTest::SetUp()
{
    RigTest::SetUp();
    ports.setPollInterval(3'600'000);
}

void CapturedRadioTest::startCaptured(const QString &model, const QString &maker, QVariantMap extra, int number,
                                      const std::function<bool(const QByteArray &)> &ready)
{
    pty = std::make_unique<test::PtyPair>();
    QObject::connect(pty.get(), &test::PtyPair::received, [this](const QByteArray &b) { atRadio += b; });
    // insert() replaces keys that are already present, so these four win over the same keys in
    // `extra`.
    extra.insert({{"TrxName", model}, {"TrxManufacturer", maker}, {"TrxInterfaceIndex", 0},
                  {"TrxSerialPort", pty->slavePath()}});
    setRadio(number, extra);
    controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
    controller->setTrxNumber(number);
    controller->setIsActiveTrx(true);
    controller->setup();
    ASSERT_TRUE(controller->linkIsOpen());
    // These 250 ms count towards the driver's timers: a 1000 ms poll is due after 750 more.
    clock.advance(250);
    if (ready)
        test::waitUntil([&] { return ready(atRadio); }, 3000);
    take();
}

QByteArray CapturedRadioTest::take()
{
    // Let the link deliver, then wait while bytes still trickle in: a busy
    // machine may hand them over in parts.
    test::waitUntil([] { return false; }, 30);
    // Starting at -1 forces at least one pass. With 7 bytes there, seen becomes 7; if 4 more
    // arrive in the 15 ms, 11 differs from 7 and another pass follows, until one adds nothing.
    for (qsizetype seen = -1; seen != atRadio.size();) {
        seen = atRadio.size();
        test::waitUntil([] { return false; }, 15);
    }
    const QByteArray b = atRadio;
    atRadio.clear();
    return b;
}

void FakeRadioLinkTest::SetUp()
{
    RigTest::SetUp();
    ports.setPollInterval(3'600'000);
}

void FakeRadioLinkTest::startOn(test::FakeRadio &fake, const QString &model, const QString &maker, QVariantMap extra,
                                const QString &firstCommand, bool tcp)
{
    controller.reset();
    m_linkFake = &fake;
    if (tcp) {
        const quint16 port = fake.serveTcp();
        ASSERT_NE(port, 0);
        extra.insert({{"TrxInterfaceIndex", 1}, {"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", port}});
    } else {
        ASSERT_TRUE(fake.servePty());
        extra.insert({{"TrxInterfaceIndex", 0}, {"TrxSerialPort", fake.slavePath()}});
    }
    extra.insert({{"TrxName", model}, {"TrxManufacturer", maker}, {"TrxPttForFldigiIdx", 1}});
    setRadio(1, extra);
    controller = std::make_unique<rig::TrcvrMaster>(clock, &ports, &sleep);
    controller->setTrxNumber(1);
    controller->setIsActiveTrx(true);
    controller->setup();
    // A TCP connection completes while the event loop runs, so it may not be open yet here; the
    // wait for the first command covers that case.
    if (!tcp) {
        ASSERT_TRUE(controller->linkIsOpen());
    }
    clock.advance(250);
    if (!firstCommand.isEmpty()) {
        ASSERT_TRUE(test::waitUntil([&] { return fake.commands.contains(firstCommand); }))
            << model.toStdString() << " never sent " << firstCommand.toStdString();
    }
    settle();
}

void FakeRadioLinkTest::settle(int ms) { test::settleEvents(ms); }

void waitForQuietLink(const rig::TrcvrMaster *controller, const test::FakeRadio *fake)
{
    // Quiet twice in a row, an event-loop turn apart: bytes just written may
    // take a moment to show up at the other end of the terminal.
    int quietChecks = 0;
    // The result is dropped: a link still busy after 20 s does not fail the test here, the
    // caller's own checks have to.
    test::waitUntil(
        [&] {
            const platform::SerialPort *port = controller ? controller->catPort() : nullptr;
            const bool quiet =
                !port || !port->isOpen() || (port->bytesToWrite() == 0 && (!fake || fake->linkQuiet()));
            quietChecks = quiet ? quietChecks + 1 : 0;
            return quietChecks >= 2;
        },
        20000);
}

void FakeRadioLinkTest::waitForQuietLink() { rigtest::waitForQuietLink(controller.get(), m_linkFake.data()); }

void FakeRadioLinkTest::run(int ms)
{
    for (int t = 0; t < ms; t += 10) {
        clock.advance(10);
        waitForQuietLink();
        // run(200) makes 20 steps and settles briefly at t = 0, 50, 100 and 150.
        if (t % 50 == 0)
            settle(10);
    }
    settle();
}

bool FakeRadioLinkTest::runUntil(const std::function<bool()> &done, int maxMs)
{
    // The condition is tested before each step, so one that already holds costs no scheduler time;
    // the check after the loop covers the last step.
    for (int t = 0; t < maxMs; t += 10) {
        if (done())
            return true;
        clock.advance(10);
        waitForQuietLink();
        settle(5);
    }
    return done();
}

void FakeRadioLinkTest::tuneTo(double kHz, const QString &mode)
{
    common::OneDxSpotClass spot;
    spot.qrg = kHz;
    spot.mode = mode;
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
}

} // namespace tvk::rigtest
