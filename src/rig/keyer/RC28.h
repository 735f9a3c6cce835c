#pragma once
// The Icom RC-28 tuning knob (USB HID 0c26:001e): a knob, three buttons (TX,
// F1, F2) and four lights (LINK, TX, F1, F2). A thread of its own reads the
// device with a short time-out and looks for it once a second while it is
// absent; the events reach the delegate in order on the main thread. The
// thread stops cleanly when the knob is switched off.
#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tvk::rig::keyer {

class RC28Delegate {
public:
    virtual ~RC28Delegate() = default;
    // Bit 0 TX, bit 1 F1, bit 2 F2 (set = pressed).
    virtual void rc28SwitchStatusChangedWithStatus(quint8 status) = 0;
    virtual void rc28TurnedLeftWithMultiplier(quint8 steps) = 0;
    virtual void rc28TurnedRightWithMultiplier(quint8 steps) = 0;
    virtual void rc28Connected() = 0;
    virtual void rc28DisConnected() = 0;
};

// How the knob thread reaches the device (hidapi, or a stand-in in tests).
class RC28Hid {
public:
    virtual ~RC28Hid() = default;
    virtual bool open(quint16 vendorId, quint16 productId) = 0;
    virtual bool isOpen() const = 0;
    // Bytes of one input report; 0 when none came in time, -1 when the device is gone.
    virtual int read(quint8 *buffer, int size, int timeoutMs) = 0;
    virtual int write(const quint8 *data, int size) = 0;
    virtual void close() = 0;
};
// The system's HID devices through hidapi (hidraw).
std::unique_ptr<RC28Hid> makeHidapiRC28();

class RC28 : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 vendorId = 0x0C26;
    static constexpr quint16 productId = 0x001E;
    static constexpr int reportSize = 8;
    static constexpr int kLookForDeviceMs = 1000;
    static constexpr int kReadTimeoutMs = 100;

    explicit RC28(std::unique_ptr<RC28Hid> hid = makeHidapiRC28(), QObject *parent = nullptr);
    ~RC28() override;

    void setDelegate(RC28Delegate *delegate) { m_delegate = delegate; }
    RC28Delegate *delegate() const { return m_delegate; }

    // The device loop on a thread of its own.
    void initUsb();
    // Ends the loop and waits for the thread (at most one read time-out).
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

    void ledLink(bool on);
    void ledPtt(bool on);
    void ledF1(bool on);
    void ledF2(bool on);

    // Active low: bit 0 TX dark, bit 1 F1 dark, bit 2 F2 dark, bit 3 LINK dark.
    static quint8 lightsByte(bool ptt, bool f1, bool f2, bool link);

    // One input report read: the buttons (complement of byte 5, bits 0 to 2)
    // and the turn (+1 clockwise, -1 counter-clockwise, 0 none) by byte 1 steps.
    struct Report {
        bool valid = false;
        quint8 buttons = 0;
        int direction = 0;
        quint8 steps = 0;
    };
    static Report decodeReport(const quint8 *data, int size);

private:
    void loop();
    void handleReport(const quint8 *data, int size);
    void sendLights();
    void deliver(std::function<void(RC28Delegate &)> call);

    std::unique_ptr<RC28Hid> m_hid;
    std::mutex m_deviceLock;  // open, close and writes
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_stopLock;  // with m_stopped: a stop wakes the wait for the device at once
    std::condition_variable m_stopped;
    RC28Delegate *m_delegate = nullptr;
    std::atomic<bool> m_ledPttIsOn{false}, m_ledLinkIsOn{false}, m_ledF1IsOn{false}, m_ledF2IsOn{false};
    quint8 m_lastSwitchStatus = 0;  // knob thread only
};

} // namespace tvk::rig::keyer
