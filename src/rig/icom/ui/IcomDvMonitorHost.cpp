/*
 * Links the DV monitor window to the engine: radio packets go in through packet(), and the
 * window's requests come back through the delegate methods and leave as frames by queue(). The
 * QPointer to the monitor doubles as the test for whether one exists.
 */
#include "rig/icom/ui/IcomDvMonitorHost.h"

#include <QLoggingCategory>

#include "rig/icom/IcomEngine.h"

namespace tvk::rig::icom::ui {

IcomDvMonitorHost::IcomDvMonitorHost(IcomEngine *engine, QWidget *window)
    : QObject(window), m_engine(engine), m_window(window)
{
}

IcomDvMonitorHost::~IcomDvMonitorHost()
{
    // If the monitor has already been destroyed the QPointer is null, and delete does nothing.
    delete m_monitor;
}

WinDvMonitor_Controller *IcomDvMonitorHost::open()
{
    if (!m_monitor) {
        m_monitor = new WinDvMonitor_Controller(this, m_window);
        // Sent only when a monitor is made, not when an existing one is shown again.
        for (const QByteArray &body : dvSwitchOnBodies())
            queue(body);
    }
    m_monitor->show();
    m_monitor->raise();
    m_monitor->activateWindow();
    return m_monitor;
}

void IcomDvMonitorHost::packet(const QByteArray &p)
{
    if (!m_monitor || p.isEmpty())
        return;
    // Any other first byte goes to the 0x20 handler, so callers must pass only these two kinds.
    if (quint8(p[0]) == 0x1F)
        m_monitor->command0x1fRcvd(p);
    else
        m_monitor->command0x20Rcvd(p);
}

void IcomDvMonitorHost::queue(const QByteArray &body)
{
    // Once the engine is gone, requests are dropped.
    if (m_engine)
        m_engine->addDataToSend(m_engine->frame(body));
}

void IcomDvMonitorHost::getMyDvCall() { queue(dvGetBody(0x00)); }

void IcomDvMonitorHost::setMyDvCall(const QByteArray &call, const QByteArray &note)
{
    queue(dvSetMyCallBody(call, note));
}

void IcomDvMonitorHost::getCsCalls() { queue(dvGetBody(0x01)); }

void IcomDvMonitorHost::setCsCall(const QByteArray &ur, const QByteArray &r1, const QByteArray &r2)
{
    const QByteArray body = dvSetCallsBody(ur, r1, r2);
    if (m_engine)
        qInfo().noquote() << "out:" << m_engine->frame(body).toHex(' ');
    queue(body);
}

void IcomDvMonitorHost::getTxMsg() { queue(dvGetBody(0x02)); }

void IcomDvMonitorHost::setTxMsg(const QByteArray &message) { queue(dvSetTxMessageBody(message)); }

void IcomDvMonitorHost::exitDvMonitor()
{
    // Called from the monitor's own button: it goes once that returns.
    if (!m_monitor)
        return;
    m_monitor->hide();
    m_monitor->deleteLater();
    // Cleared at once, since deletion waits for the event loop; a new open() then makes a fresh
    // monitor.
    m_monitor = nullptr;
}

} // namespace tvk::rig::icom::ui
