#pragma once
// What the IC-9700 and IC-705 windows do for their DV monitor: make it on the
// first press of the monitor button (and switch the radio's D-STAR reports
// on), hand it every 1F and 20 packet while it exists (dropped otherwise),
// and turn its requests into frames on the engine's queue.
#include <QObject>
#include <QPointer>

#include "rig/icom/ui/WinDvMonitor_Controller.h"

namespace tvk::rig::icom {
class IcomEngine;
}

namespace tvk::rig::icom::ui {

class IcomDvMonitorHost : public QObject, public WinDvMonitorDelegate {
    Q_OBJECT
public:
    IcomDvMonitorHost(IcomEngine *engine, QWidget *window);
    ~IcomDvMonitorHost() override;

    // The monitor button: makes the monitor when there is none, then shows it.
    WinDvMonitor_Controller *open();
    WinDvMonitor_Controller *monitor() const { return m_monitor.data(); }
    void packet(const QByteArray &packet);

    void getMyDvCall() override;
    void setMyDvCall(const QByteArray &call, const QByteArray &note) override;
    void getCsCalls() override;
    void setCsCall(const QByteArray &ur, const QByteArray &r1, const QByteArray &r2) override;
    void getTxMsg() override;
    void setTxMsg(const QByteArray &message) override;
    void exitDvMonitor() override;

private:
    void queue(const QByteArray &body);

    QPointer<IcomEngine> m_engine;
    QPointer<QWidget> m_window;
    QPointer<WinDvMonitor_Controller> m_monitor;
};

} // namespace tvk::rig::icom::ui
