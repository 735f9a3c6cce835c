/*
 * Runs a Bluetooth LE link with Qt's central classes and reports it through BleTransport's
 * signals. connectToDevice() reaches open() directly with an address, or from the scan handler
 * without one. From there each step starts in the handler of the one before: connected, services
 * discovered, details read, then characteristicsFound() picks the write target and turns on
 * notifications. The service UUIDs must be set before connecting, because both the scan and the
 * service discovery compare against them.
 */
#include "rig/core/BleTransport.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothHostInfo>
#include <QBluetoothLocalDevice>
#include <QDebug>
#include <QLowEnergyController>
#include <QLowEnergyService>

#include <vector>

namespace tvk::rig {

namespace {

// QtBluetooth's central: connects by address, or (with an empty address)
// scans for the first peripheral offering one of the services.
class QtBleTransport : public BleTransport {
public:
    void setServiceUuids(const QStringList &uuids) override
    {
        m_uuids.clear();
        // Four characters are read as a 16-bit number in hex, so "180A" becomes 0x180A; any other
        // length must be a complete UUID text.
        for (const QString &u : uuids)
            m_uuids << (u.size() == 4 ? QBluetoothUuid(quint16(u.toUShort(nullptr, 16)))
                                      : QBluetoothUuid(QUuid::fromString(u)));
    }

    void connectToDevice(const QString &address) override
    {
        // Drops the former link first, which also leaves m_controller null as the scan handler
        // below requires.
        disconnectFromDevice();
        if (address.isEmpty()) {
            m_agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
            QObject::connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                             [this](const QBluetoothDeviceInfo &info) {
                                 // Only services named in the advertisement count here. The test
                                 // for m_controller makes the first match win, even if further
                                 // devices are reported.
                                 for (const QBluetoothUuid &u : info.serviceUuids())
                                     if (m_uuids.contains(u) && !m_controller) {
                                         m_agent->stop();
                                         open(info);
                                         return;
                                     }
                             });
            m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
            return;
        }
        const QBluetoothAddress a(address);
        // Text that is not an address gives a null QBluetoothAddress; the failure is signalled
        // before this call returns.
        if (a.isNull()) {
            emit failedToConnect(QStringLiteral("invalid address"));
            return;
        }
        open(QBluetoothDeviceInfo(a, QString(), 0));
    }

    // Ends the scan and the link and forgets what was found. Services go before the controller
    // that created them, and m_writeService is cleared because it points into m_services.
    void disconnectFromDevice() override
    {
        m_agent.reset();
        m_services.clear();
        m_write = {};
        m_writeService = nullptr;
        if (m_controller) {
            // Cutting the handlers first means that a disconnect requested here emits no
            // disconnected signal; that one reports links that end otherwise.
            m_controller->disconnect(this);
            m_controller->disconnectFromDevice();
            m_controller.reset();
        }
        m_connected = false;
    }

    bool isConnected() const override { return m_connected; }
    bool hasWriteCharacteristic() const override { return m_writeService && m_write.isValid(); }

    // Pieces are dropped silently until a writable characteristic has been found. With a response
    // requested, a failed write comes back as writeFailed.
    void write(const QByteArray &piece) override
    {
        if (hasWriteCharacteristic())
            m_writeService->writeCharacteristic(m_write, piece, QLowEnergyService::WriteWithResponse);
    }

private:
    void open(const QBluetoothDeviceInfo &info)
    {
        // m_controller owns the object; the handlers below capture the plain pointer and belong to
        // this one connection.
        m_controller.reset(QLowEnergyController::createCentral(info));
        QLowEnergyController *c = m_controller.get();
        m_peerName = info.name();
        QObject::connect(c, &QLowEnergyController::connected, this, [this, c] {
            m_connected = true;
            // Emitted before the services are known, so hasWriteCharacteristic() is still false at
            // this point.
            emit connected();
            // Scanning gives the advertised name; a connection by address
            // only has what the controller learnt from the peripheral.
            const QString name = m_peerName.isEmpty() ? c->remoteName() : m_peerName;
            emit peripheralFound(c->remoteAddress().toString(), name.trimmed());
            c->discoverServices();
        });
        // The controller itself stays until the next connect or disconnect call. m_write keeps its
        // old value, but the null m_writeService makes hasWriteCharacteristic() false.
        QObject::connect(c, &QLowEnergyController::disconnected, this, [this] {
            m_connected = false;
            m_services.clear();
            m_writeService = nullptr;
            emit disconnected(QString());
        });
        QObject::connect(c, &QLowEnergyController::errorOccurred, this, [this, c](QLowEnergyController::Error) {
            // Before the link is up an error means the attempt failed; afterwards it is only
            // logged, and the end of the link has its own signal.
            if (!m_connected)
                emit failedToConnect(c->errorString());
            else
                qWarning("error: %s", qPrintable(c->errorString()));
        });
        QObject::connect(c, &QLowEnergyController::serviceDiscovered, this, [this, c](const QBluetoothUuid &uuid) {
            if (!m_uuids.contains(uuid))
                return;
            std::unique_ptr<QLowEnergyService> s(c->createServiceObject(uuid));
            if (!s)
                return;
            QLowEnergyService *svc = s.get();
            // Characteristics can be used only once the service reaches this state, which comes
            // some time after discoverDetails().
            QObject::connect(svc, &QLowEnergyService::stateChanged, this, [this, svc](QLowEnergyService::ServiceState st) {
                if (st == QLowEnergyService::RemoteServiceDiscovered)
                    characteristicsFound(svc);
            });
            // Notified values and answers to reads leave through the same signal, without telling
            // which characteristic they came from.
            QObject::connect(svc, &QLowEnergyService::characteristicChanged, this,
                             [this](const QLowEnergyCharacteristic &, const QByteArray &v) { emit valueUpdated(v); });
            QObject::connect(svc, &QLowEnergyService::characteristicRead, this,
                             [this](const QLowEnergyCharacteristic &, const QByteArray &v) { emit valueUpdated(v); });
            QObject::connect(svc, &QLowEnergyService::descriptorWritten, this,
                             [this](const QLowEnergyDescriptor &d, const QByteArray &) {
                                 // An empty text means success and comes with the descriptor's
                                 // type; the failure below sends a text and 0.
                                 emit notificationStateUpdated(QString(), quint32(d.type()));
                             });
            QObject::connect(svc, &QLowEnergyService::errorOccurred, this, [this](QLowEnergyService::ServiceError e) {
                if (e == QLowEnergyService::DescriptorWriteError)
                    emit notificationStateUpdated(QStringLiteral("descriptor write failed"), 0);
                else if (e == QLowEnergyService::CharacteristicWriteError)
                    emit writeFailed(QStringLiteral("characteristic write failed"));
            });
            // Called after the handlers are in place, so no state change is missed. Moving the
            // pointer into m_services keeps the object where it is, and svc stays valid in the
            // handlers.
            svc->discoverDetails();
            m_services.push_back(std::move(s));
        });
        c->connectToDevice();
    }

    // Runs once a service's details are known. If several characteristics are writable, the last
    // one found becomes the target, across all wanted services.
    void characteristicsFound(QLowEnergyService *svc)
    {
        for (const QLowEnergyCharacteristic &ch : svc->characteristics()) {
            if (readsCharacteristics() && (ch.properties() & QLowEnergyCharacteristic::Read))
                svc->readCharacteristic(ch);
            // Tests for writing with response, the mode that write() uses; a characteristic
            // offering only writes without response is not taken.
            if (ch.properties() & QLowEnergyCharacteristic::Write) {
                m_write = ch;
                m_writeService = svc;
            }
            if (ch.properties() & (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate)) {
                // The peripheral sends values on its own only after this descriptor has been
                // written; a characteristic without it is passed over.
                const QLowEnergyDescriptor cccd =
                    ch.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
                if (cccd.isValid())
                    svc->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
            }
        }
    }

    QList<QBluetoothUuid> m_uuids;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> m_agent;
    std::unique_ptr<QLowEnergyController> m_controller;
    // Owns the service objects. Declared after m_controller, so it is destroyed before it.
    std::vector<std::unique_ptr<QLowEnergyService>> m_services;
    QLowEnergyService *m_writeService = nullptr;
    QLowEnergyCharacteristic m_write;
    QString m_peerName;
    bool m_connected = false;
};

} // namespace

// The adapter found only decides whether a transport is made and is not passed on to it. Callers
// must expect null.
std::unique_ptr<BleTransport> makeSystemBleTransport()
{
    // No adapter, or every adapter switched off: Bluetooth cannot be reached.
    for (const QBluetoothHostInfo &host : QBluetoothLocalDevice::allDevices())
        if (QBluetoothLocalDevice(host.address()).hostMode() != QBluetoothLocalDevice::HostPoweredOff)
            return std::make_unique<QtBleTransport>();
    return nullptr;
}

} // namespace tvk::rig
