#pragma once
// A Bluetooth LE peripheral as the radio links see it: connect by address
// (Linux knows peripherals by address), find the listed services, switch
// notifications on for every characteristic that notifies, on request read
// every readable one once (its value arrives as a value update), and write
// (with response) to the last writable one. The QtBluetooth implementation lives
// beside the controller; tests use a fake.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace tvk::rig {

class BleTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleTransport() override = default;

    // Services to look for once connected (UUID texts).
    virtual void setServiceUuids(const QStringList &uuids) = 0;
    virtual void connectToDevice(const QString &address) = 0;
    virtual void disconnectFromDevice() = 0;
    virtual bool isConnected() const = 0;
    virtual bool hasWriteCharacteristic() const = 0;
    // Writes one piece (with response).
    virtual void write(const QByteArray &piece) = 0;
    // Read every readable characteristic once after discovery (the Icom
    // exchange does; a plain serial-style link does not).
    void setReadsCharacteristics(bool on) { m_readsCharacteristics = on; }
    bool readsCharacteristics() const { return m_readsCharacteristics; }

signals:
    void connected();
    // The peripheral this transport reached: its system identifier (the
    // address, on Linux) and the name it advertises (empty when none).
    void peripheralFound(const QString &identifier, const QString &name);
    void failedToConnect(const QString &error);
    void disconnected(const QString &error);  // empty when none
    // A characteristic's notifications were switched (error text or empty).
    void notificationStateUpdated(const QString &error, quint32 properties);
    void valueUpdated(const QByteArray &value);
    void writeFailed(const QString &error);

private:
    bool m_readsCharacteristics = false;
};

// The QtBluetooth peripheral (nullptr where the system has no Bluetooth or
// every adapter is switched off).
std::unique_ptr<BleTransport> makeSystemBleTransport();

} // namespace tvk::rig
