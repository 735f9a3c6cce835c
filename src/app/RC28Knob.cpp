/*
 * Links the RC-28 driver to the program through the RC28KnobHooks callbacks. toggle() creates or
 * ends the driver, which then reports keys and turns to this object as its delegate. Keys F1 and
 * F2 choose the receiver that later turns tune.
 */
#include "app/RC28Knob.h"

#include <QDateTime>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::app {

RC28Knob::RC28Knob(RC28KnobHooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks))
{
    auto &c = platform::NotificationCenter::defaultCenter();
    // Either radio's transmit notification drives the one PTT light; without a driver it is
    // ignored.
    for (const QString &name : {notif::Trx1PttIsOn, notif::Trx2PttIsOn})
        c.addObserver(this, name, [this](const QVariant &on) {
            if (m_knob)
                m_knob->ledPtt(on.toBool());
        });
}

RC28Knob::~RC28Knob()
{
    // The observer captures this object, so it is removed before the driver goes.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    stop();
}

void RC28Knob::toggle()
{
    if (m_hooks.menuOn && m_hooks.menuOn()) {
        if (isRunning()) {
            post(QStringLiteral("%1 [Local] RC-28 daemon is still running\n"));
            return;
        }
        m_knob = m_hooks.makeHid ? std::make_unique<rig::keyer::RC28>(m_hooks.makeHid())
                                 : std::make_unique<rig::keyer::RC28>();
        // The delegate is set before the USB start so that early reports already have a receiver.
        m_knob->setDelegate(this);
        m_knob->initUsb();
        post(QStringLiteral("%1 [Local] RC-28 daemon started\n"));
    } else if (m_knob) {
        // The driver's thread ends within one read time-out, so the knob can simply be switched off.
        stop();
        post(QStringLiteral("%1 [Local] RC-28 daemon stopped\n"));
    }
}

void RC28Knob::stop()
{
    if (m_knob)
        m_knob->stop();
    m_knob.reset();
}

void RC28Knob::post(const QString &format)
{
    // The %1 in the format takes the local time, as in "14:05:09 [Local] RC-28 connected".
    if (m_hooks.postStatus)
        m_hooks.postStatus(format.arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"))));
}

void RC28Knob::rc28Connected()
{
    // Each connection starts on the main receiver, and the lights are set to match.
    m_subReceiver = false;
    if (m_knob) {
        m_knob->ledLink(true);
        m_knob->ledF1(true);
        m_knob->ledF2(false);
    }
    post(QStringLiteral("%1 [Local] RC-28 connected\n"));
}

void RC28Knob::rc28DisConnected() { post(QStringLiteral("%1 [Local] RC-28 disonnected\n")); }

void RC28Knob::rc28SwitchStatusChangedWithStatus(quint8 status)
{
    // Only the first key pressed counts, transmit first.
    if (status & 0x01) {
        // Radio 0 means that none is active, and the key then does nothing.
        const int radio = m_hooks.activeRadio ? m_hooks.activeRadio() : 0;
        if (radio && m_hooks.togglePtt)
            m_hooks.togglePtt(radio);
    } else if (status & 0x02) {
        m_subReceiver = false;
        if (m_knob) {
            m_knob->ledF1(true);
            m_knob->ledF2(false);
        }
    } else if (status & 0x04) {
        m_subReceiver = true;
        if (m_knob) {
            m_knob->ledF2(true);
            m_knob->ledF1(false);
        }
    }
}

// Direction becomes the sign: three steps left tune by -3, three right by +3.
void RC28Knob::rc28TurnedLeftWithMultiplier(quint8 steps) { tune(-float(steps)); }
void RC28Knob::rc28TurnedRightWithMultiplier(quint8 steps) { tune(float(steps)); }

void RC28Knob::tune(float steps)
{
    const int radio = m_hooks.activeRadio ? m_hooks.activeRadio() : 0;
    if (radio && m_hooks.scroll)
        m_hooks.scroll(radio, m_subReceiver, steps);
}

} // namespace tvk::app
