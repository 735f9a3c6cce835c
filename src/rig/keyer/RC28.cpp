/*
 * A worker thread finds the knob, reads its reports and turns them into delegate calls, while the
 * lights are written from whichever thread changes them. loop() opens the device, passes each
 * report to handleReport(), and goes back to searching when a read fails. Events travel through
 * deliver() to the thread the RC28 object lives in, so that thread needs a running event loop.
 * m_deviceLock covers opening, closing and writing, but not reading.
 */
#include "rig/keyer/RC28.h"

#include <QMetaObject>

#include <chrono>

#include <hidapi/hidapi.h>

namespace tvk::rig::keyer {

namespace {

class HidapiRC28 : public RC28Hid {
public:
    HidapiRC28() { m_ready = hid_init() == 0; }
    ~HidapiRC28() override
    {
        // The handle must be closed before hid_exit() shuts the library down.
        close();
        if (m_ready)
            hid_exit();
    }
    bool open(quint16 vendor, quint16 product) override
    {
        if (!m_ready)
            return false;
        // Drops an earlier handle first, which would otherwise leak when the member is
        // overwritten.
        close();
        m_device = hid_open(vendor, product, nullptr);
        return m_device != nullptr;
    }
    bool isOpen() const override { return m_device != nullptr; }
    int read(quint8 *buffer, int size, int timeoutMs) override
    {
        if (!m_device)
            return -1;
        return hid_read_timeout(m_device, buffer, size_t(size), timeoutMs);
    }
    int write(const quint8 *data, int size) override
    {
        return m_device ? hid_write(m_device, data, size_t(size)) : -1;
    }
    void close() override
    {
        if (m_device)
            hid_close(m_device);
        m_device = nullptr;
    }

private:
    bool m_ready = false;
    hid_device *m_device = nullptr;
};

} // namespace

std::unique_ptr<RC28Hid> makeHidapiRC28() { return std::make_unique<HidapiRC28>(); }

RC28::RC28(std::unique_ptr<RC28Hid> hid, QObject *parent) : QObject(parent), m_hid(std::move(hid)) {}

// Destroying a std::thread that is still joinable ends the program, so the thread is joined first.
RC28::~RC28() { stop(); }

quint8 RC28::lightsByte(bool ptt, bool f1, bool f2, bool link)
{
    // Only the link lit gives 0x07, and all lights dark gives 0x0F.
    return quint8((ptt ? 0 : 0x01) | (f1 ? 0 : 0x02) | (f2 ? 0 : 0x04) | (link ? 0 : 0x08));
}

RC28::Report RC28::decodeReport(const quint8 *data, int size)
{
    Report r;
    // Byte 5 is the highest one read. With 0x06 there the complement leaves 1, TX pressed; 0x07
    // means no button.
    if (size < 6)
        return r;
    r.valid = true;
    r.buttons = quint8(~data[5] & 0x07);
    r.steps = data[1];
    r.direction = (data[3] & 0x01) ? 1 : (data[3] & 0x02) ? -1 : 0;
    return r;
}

void RC28::initUsb()
{
    if (isRunning() || !m_hid)
        return;
    {
        std::lock_guard g(m_stopLock);
        // Cleared before the thread starts, otherwise a restart after stop() would end at once.
        m_stop = false;
    }
    m_thread = std::thread([this] { loop(); });
}

void RC28::stop()
{
    {
        std::lock_guard g(m_stopLock);
        // Set under the lock, so the change cannot slip in between the waiting thread's test and
        // its sleep, where the wake-up would be lost.
        m_stop = true;
    }
    m_stopped.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // A knob no longer read must not show a link, a transmitter or a receiver.
    m_ledPttIsOn = m_ledLinkIsOn = m_ledF1IsOn = m_ledF2IsOn = false;
    // sendLights() takes m_deviceLock itself, and the mutex is not recursive, so this call must
    // come before the lock below.
    sendLights();
    std::lock_guard g(m_deviceLock);
    if (m_hid)
        m_hid->close();
}

void RC28::deliver(std::function<void(RC28Delegate &)> call)
{
    // Queued, so the knob thread never waits for the main thread (which may
    // be waiting for it to stop); the events keep their order.
    QPointer<RC28> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, call = std::move(call)] {
            // The delegate is looked up when the call runs, so clearing it also silences events
            // already queued.
            if (self && self->m_delegate)
                call(*self->m_delegate);
        },
        Qt::QueuedConnection);
}

void RC28::loop()
{
    using namespace std::chrono;
    quint8 buffer[reportSize];
    while (!m_stop) {
        if (!m_hid->isOpen()) {
            bool opened = false;
            {
                std::lock_guard g(m_deviceLock);
                opened = m_hid->open(vendorId, productId);
            }
            if (!opened) {
                // Look again in a second, but notice a stop at once.
                std::unique_lock l(m_stopLock);
                m_stopped.wait_for(l, milliseconds(kLookForDeviceMs), [this] { return m_stop.load(); });
                continue;
            }
            // Lights set while the knob was absent are forgotten here. This happens before
            // rc28Connected is queued, so the delegate can set them again in answer to it.
            m_ledPttIsOn = m_ledLinkIsOn = m_ledF1IsOn = m_ledF2IsOn = false;
            m_lastSwitchStatus = 0;
            sendLights();
            deliver([](RC28Delegate &d) { d.rc28Connected(); });
        }
        // Read without m_deviceLock, so a light change need not wait out the read time-out.
        const int n = m_hid->read(buffer, reportSize, kReadTimeoutMs);
        if (n < 0) {
            // Unplugged: close and forget the handle, so that the knob plugged in again is opened anew.
            {
                std::lock_guard g(m_deviceLock);
                m_hid->close();
            }
            deliver([](RC28Delegate &d) { d.rc28DisConnected(); });
            continue;
        }
        if (n > 0)
            handleReport(buffer, n);
    }
}

// Buttons are reported only when they change, turns with every report that has a direction. One
// report can cause both, the buttons first.
void RC28::handleReport(const quint8 *data, int size)
{
    const Report r = decodeReport(data, size);
    if (!r.valid)
        return;
    if (r.buttons != m_lastSwitchStatus) {
        m_lastSwitchStatus = r.buttons;
        const quint8 status = r.buttons;
        deliver([status](RC28Delegate &d) { d.rc28SwitchStatusChangedWithStatus(status); });
    }
    const quint8 steps = r.steps;
    if (r.direction > 0)
        deliver([steps](RC28Delegate &d) { d.rc28TurnedRightWithMultiplier(steps); });
    else if (r.direction < 0)
        deliver([steps](RC28Delegate &d) { d.rc28TurnedLeftWithMultiplier(steps); });
}

void RC28::sendLights()
{
    // Every write carries all four lights, so changing one resends the state of the others.
    const quint8 report[reportSize] = {0x01, lightsByte(m_ledPttIsOn, m_ledF1IsOn, m_ledF2IsOn, m_ledLinkIsOn), 0, 0,
                                       0,    0,                                                                  0, 0};
    std::lock_guard g(m_deviceLock);
    if (m_hid && m_hid->isOpen())
        m_hid->write(report, reportSize);
}

void RC28::ledLink(bool on)
{
    m_ledLinkIsOn = on;
    sendLights();
}

void RC28::ledPtt(bool on)
{
    m_ledPttIsOn = on;
    sendLights();
}

void RC28::ledF1(bool on)
{
    m_ledF1IsOn = on;
    sendLights();
}

void RC28::ledF2(bool on)
{
    m_ledF2IsOn = on;
    sendLights();
}

} // namespace tvk::rig::keyer
