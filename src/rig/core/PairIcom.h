#pragma once
// The Icom Bluetooth LE exchange, for pairing (from the preferences) and for
// connecting (the controller's Icom Bluetooth link): the radio asks for this
// computer's name, the client name and the client code, confirms with
// FE F1 00 64 FD, and then carries CI-V frames both ways. The client code is
// four random bytes made once per installation and kept in the credential
// store (service "IcomBLE", account "RandomCode").
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvk::platform {
class CredentialStore;
}

namespace tvk::rig {

class BleTransport;
class BleLinkWriter;
class Scheduler;
class DelayedCalls;

class PairIcom : public QObject {
    Q_OBJECT
public:
    static const QString kServiceUuid;

    PairIcom(std::unique_ptr<BleTransport> transport, Scheduler &scheduler,
             platform::CredentialStore *store = nullptr, QObject *parent = nullptr);
    ~PairIcom() override;

    // The computer's name for the opening frame: cut by bytes at a character
    // boundary to at most 16 bytes of UTF-8, then padded with "." to 16.
    static QByteArray hostNameField(const QString &hostName);
    void setHostName(const QString &name) { m_hostName = name; }

    // The line for a system without Bluetooth.
    static QString noBluetoothLine();
    // A peripheral identifier this system can connect to: an address or a UUID.
    static bool identifierIsValid(const QString &identifier);

    void pairNow();
    // The name kept from pairing stands in until the peripheral gives its own.
    void connectTo(const QString &identifier, const QString &pairedName = QString());
    void sendData(const QByteArray &bytes);
    void disconnect();

signals:
    // Pairing.
    void icomPaired(const QString &identifier, const QString &name);
    void icomNotPaired(const QString &errorText);
    // Connecting.
    void icomNotConnected(const QString &text);
    void icomHasConnected(const QString &name);
    void icomHasDisconnected(const QString &name);
    void icomNewTrxData(const QByteArray &bytes);

private:
    void handleValue(const QByteArray &value);
    void writeFrame(const QByteArray &frame);
    std::optional<QByteArray> clientCode(bool makeNew);
    void report(const QString &text);
    void timerBtAction();

    std::unique_ptr<BleTransport> m_transport;
    std::unique_ptr<BleLinkWriter> m_writer;
    std::unique_ptr<DelayedCalls> m_delayed;
    platform::CredentialStore *m_store;
    QString m_hostName;
    QString m_address;
    QString m_name;
    bool m_pairingOkay = false;
    bool m_connectMode = false;
    bool m_pairingMode = false;
    bool m_ended = false;
    bool m_found = false;           // this connection's writable characteristic is known
    bool m_peripheralSeen = false;  // a radio was reached during this attempt
};

// Pairs an Icom radio from the preferences over the installed Bluetooth
// transport; exactly one of the answers follows (the pairing object belongs
// to owner and goes once it has answered).
void startIcomPairing(QObject *owner, std::function<void(const QString &name, const QString &identifier)> paired,
                      std::function<void(const QString &errorText)> failed);

} // namespace tvk::rig
