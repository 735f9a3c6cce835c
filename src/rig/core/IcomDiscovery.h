#pragma once
// Finds an Icom radio's USB serial ports by their USB serial numbers: a
// serial number that begins with the model text names the radio's CI-V port,
// or its RTTY port when it ends in "B". Models not in the direct list are
// confirmed through the radio's USB audio codec (0c26:2901), looked for as a
// device under the same parent hub as the ports. The sysfs root is
// injectable for tests.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvk::platform {
class SerialPortManager;
}

namespace tvk::rig {

class Scheduler;
class DelayedCalls;

// One USB serial port as sysfs describes it.
struct DeviceInfo {
    QString stream;        // tty name, "ttyACM0"
    QString path;          // "/dev/ttyACM0"
    QString serialNumberString;
    quint16 vid = 0, pid = 0;
    QString hub;           // sysfs path of the parent hub
};

class IcomDiscovery : public QObject {
    Q_OBJECT
public:
    IcomDiscovery(const QString &model, platform::SerialPortManager &ports, Scheduler &scheduler,
                  QString sysfsRoot = QStringLiteral("/sys"), QObject *parent = nullptr);
    ~IcomDiscovery() override;

    void setAddedHandler(std::function<void(IcomDiscovery &)> handler) { m_added = std::move(handler); }
    void setRemovedHandler(std::function<void(IcomDiscovery &)> handler) { m_removed = std::move(handler); }
    bool icomExist();
    void deInit();

    QString model() const { return m_model; }
    const DeviceInfo *civ() const { return m_hasCiv ? &m_civ : nullptr; }
    const DeviceInfo *rtty() const { return m_hasRtty ? &m_rtty : nullptr; }
    bool hasIcom() const { return m_hasIcom; }

    // The serial ports sysfs shows, with their USB fields.
    QList<DeviceInfo> updatePortsList() const;
    static bool isDirectModel(const QString &model);

private:
    void portsAdded();
    void portsRemoved();
    bool codecUnderHub(const QString &hub) const;

    QString m_model;
    platform::SerialPortManager *m_ports;
    std::unique_ptr<DelayedCalls> m_delayed;
    QString m_root;
    std::function<void(IcomDiscovery &)> m_added, m_removed;
    bool m_hasIcom = false;
    bool m_hasCiv = false, m_hasRtty = false;
    DeviceInfo m_civ, m_rtty;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tvk::rig
