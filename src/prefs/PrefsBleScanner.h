#pragma once
// The Bluetooth LE scan of the radio pages: look for devices that advertise
// one of the serial services, connect to each, walk its characteristics
// (switching notifications on) and report what was found, then disconnect.
// The system scanner uses QtBluetooth; tests use a fake.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace tvk::prefs {

class BleScanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleScanner() override = default;

    virtual void start(const QStringList &serviceUuids) = 0;
    virtual void stop() = 0;

signals:
    // Bluetooth is off, missing or not allowed.
    void unavailable();
    // One device examined: its advertised name, its address (what the radio
    // link connects to) and the property bits of the characteristics of the
    // services it offered, in order.
    void deviceExamined(const QString &name, const QString &address, const QList<quint32> &characteristicProperties);
    // A line for the program's log ("Disconnected: …" and the like).
    void logLine(const QString &line);
};

// The system's scanner (QtBluetooth).
std::unique_ptr<BleScanner> makeSystemBleScanner();

} // namespace tvk::prefs
