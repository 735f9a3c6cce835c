/*
 * Scans for Bluetooth LE devices that advertise a wanted service and examines each match over its
 * own connection. The scanner holds one discovery agent at a time and hands a match to an
 * examination object, which connects, discovers the services and goes through the wanted ones one
 * by one. The steps are driven by Qt signals, so results arrive after start has returned. An
 * examination reports through its owner's signals and then deletes itself.
 */
#include "prefs/PrefsBleScanner.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>

namespace tvk::prefs {

namespace {

// Up to four hex digits are taken as a 16-bit id, so "FFE0" becomes 0xFFE0. Longer text is parsed
// as a full UUID, even if its value would fit in 16 bits.
QBluetoothUuid bleScanUuid(const QString &text)
{
    bool ok = false;
    const quint16 shortId = text.toUShort(&ok, 16);
    if (ok && text.size() <= 4)
        return QBluetoothUuid(shortId);
    return QBluetoothUuid(text);
}

// One device under examination: connect, find our services, walk them.
class BleScanExamination : public QObject {
public:
    BleScanExamination(const QBluetoothDeviceInfo &info, const QList<QBluetoothUuid> &services, BleScanner *owner)
        : QObject(owner), m_info(info), m_services(services), m_owner(owner)
    {
        m_controller = QLowEnergyController::createCentral(info, this);
        connect(m_controller, &QLowEnergyController::connected, this, [this] { m_controller->discoverServices(); });
        // A connection error also ends in a report, holding the properties gathered so far,
        // possibly none.
        connect(m_controller, &QLowEnergyController::errorOccurred, this, [this](QLowEnergyController::Error) {
            emit m_owner->logLine(QStringLiteral("Did Fail To Connect Peripheral: %1").arg(m_controller->errorString()));
            finish();
        });
        connect(m_controller, &QLowEnergyController::discoveryFinished, this, [this] { examineServices(); });
        m_controller->connectToDevice();
    }

private:
    // The queue follows the order in which the controller lists the services, not the order of the
    // wanted list.
    void examineServices()
    {
        for (const QBluetoothUuid &uuid : m_controller->services())
            if (m_services.contains(uuid))
                m_pending.append(uuid);
        nextService();
    }
    // Starts on the next queued service, or finishes when none is left or a writable
    // characteristic was found. Both walk and the service's error handler come back here, so a
    // failing service does not keep the later ones from being tried.
    void nextService()
    {
        if (m_pending.isEmpty() || m_writeFound) {
            finish();
            return;
        }
        QLowEnergyService *service = m_controller->createServiceObject(m_pending.takeFirst(), this);
        if (!service) {
            nextService();
            return;
        }
        // The characteristics are complete only in the RemoteServiceDiscovered state; the states
        // passed on the way there are ignored.
        connect(service, &QLowEnergyService::stateChanged, this, [this, service](QLowEnergyService::ServiceState s) {
            if (s == QLowEnergyService::RemoteServiceDiscovered)
                walk(service);
        });
        connect(service, &QLowEnergyService::errorOccurred, this, [this](QLowEnergyService::ServiceError) {
            emit m_owner->logLine(QStringLiteral("Error reading characteristics: service error"));
            nextService();
        });
        service->discoverDetails();
    }
    // Records property bits up to and including the first writable characteristic, which also
    // makes nextService leave the remaining services out. Bits 0x02, 0x10, 0x08, 0x10 are thus
    // reported as the first three.
    void walk(QLowEnergyService *service)
    {
        for (const QLowEnergyCharacteristic &c : service->characteristics()) {
            const quint32 props = quint32(c.properties());
            m_properties.append(props);
            // 0x10 is Qt's Notify bit. Notifications are switched on through the client
            // configuration descriptor; a characteristic without one is still reported.
            if (props & 0x10) {
                const QLowEnergyDescriptor cccd =
                    c.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
                if (cccd.isValid())
                    service->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
            }
            // 0x08 is Qt's Write bit; writing without response has a separate bit and does not
            // count here.
            if (props & 0x08) {
                m_writeFound = true;
                break;
            }
        }
        nextService();
    }
    // Errors and the normal end both lead here, and m_done lets only the first one report. It is
    // set before disconnecting, so signals raised by that cannot report again. Deletion waits for
    // the event loop because the caller may be a signal of the controller or a service, both
    // children of this object.
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        emit m_owner->deviceExamined(m_info.name(), m_info.address().toString(), m_properties);
        m_controller->disconnectFromDevice();
        deleteLater();
    }

    QBluetoothDeviceInfo m_info;
    QList<QBluetoothUuid> m_services, m_pending;
    BleScanner *m_owner;
    QLowEnergyController *m_controller = nullptr;
    QList<quint32> m_properties;
    bool m_writeFound = false, m_done = false;
};

class SystemBleScanner : public BleScanner {
public:
    // Calling it during a scan drops the old agent first, so two never run together. unavailable
    // can be emitted before this returns, so receivers have to be connected beforehand.
    void start(const QStringList &serviceUuids) override
    {
        stop();
        m_services.clear();
        for (const QString &s : serviceUuids)
            m_services.append(bleScanUuid(s));
        QBluetoothLocalDevice local;
        if (!local.isValid() || local.hostMode() == QBluetoothLocalDevice::HostPoweredOff) {
            emit unavailable();
            return;
        }
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                [this](const QBluetoothDeviceInfo &info) { discovered(info); });
        // Only errors that mean Bluetooth cannot be used are passed on; others are not reported.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this](QBluetoothDeviceDiscoveryAgent::Error e) {
                    if (e == QBluetoothDeviceDiscoveryAgent::PoweredOffError
                        || e == QBluetoothDeviceDiscoveryAgent::InvalidBluetoothAdapterError
                        || e == QBluetoothDeviceDiscoveryAgent::MissingPermissionsError)
                        emit unavailable();
                });
        // In milliseconds: discovery ends by itself after 10 seconds.
        m_agent->setLowEnergyDiscoveryTimeout(10000);
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }
    // Ends discovery only. Examinations already running are children of the scanner, not of the
    // agent, and carry on to their report.
    void stop() override
    {
        if (m_agent) {
            m_agent->stop();
            m_agent->deleteLater();
            m_agent = nullptr;
        }
    }

private:
    void discovered(const QBluetoothDeviceInfo &info)
    {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        const QList<QBluetoothUuid> offered = info.serviceUuids();
        bool ours = false;
        for (const QBluetoothUuid &u : offered)
            ours = ours || m_services.contains(u);
        if (!ours)
            return;
        // No pointer is kept: the scanner owns the object as its parent, and the object deletes
        // itself in finish.
        new BleScanExamination(info, m_services, this);
    }

    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
    QList<QBluetoothUuid> m_services;
};

} // namespace

std::unique_ptr<BleScanner> makeSystemBleScanner() { return std::make_unique<SystemBleScanner>(); }

} // namespace tvk::prefs
