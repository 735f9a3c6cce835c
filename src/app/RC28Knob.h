#pragma once
// The RC-28 knob as the program uses it: the menu item starts and stops its
// driver thread, turns tune the active radio's main receiver (or its sub
// receiver after F2), TX toggles that radio's transmitter, and the lights
// show the link, the chosen receiver and the transmitter.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "rig/keyer/RC28.h"

namespace tvk::app {

struct RC28KnobHooks {
    std::function<bool()> menuOn;                        // "menuTrxRc28"
    std::function<void(const QString &line)> postStatus;  // the network window's status lines
    // 1 or 2 when that radio's controller is the active one, 0 when neither is.
    std::function<int()> activeRadio;
    std::function<void(int radio)> togglePtt;
    std::function<void(int radio, bool subReceiver, float steps)> scroll;
    // The knob's USB device (hidapi unless a test hands in a stand-in).
    std::function<std::unique_ptr<rig::keyer::RC28Hid>()> makeHid;
};

class RC28Knob : public QObject, public rig::keyer::RC28Delegate {
public:
    explicit RC28Knob(RC28KnobHooks hooks, QObject *parent = nullptr);
    ~RC28Knob() override;

    // "toggleRC28": follows the menu item; switching it off ends the driver's thread.
    void toggle();
    bool isRunning() const { return m_knob && m_knob->isRunning(); }

    void rc28Connected() override;
    void rc28DisConnected() override;
    void rc28SwitchStatusChangedWithStatus(quint8 status) override;
    void rc28TurnedLeftWithMultiplier(quint8 steps) override;
    void rc28TurnedRightWithMultiplier(quint8 steps) override;

private:
    void stop();
    void post(const QString &format);
    void tune(float steps);

    RC28KnobHooks m_hooks;
    std::unique_ptr<rig::keyer::RC28> m_knob;
    bool m_subReceiver = false;
};

} // namespace tvk::app
