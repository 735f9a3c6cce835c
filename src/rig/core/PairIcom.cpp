/*
 * Runs the Bluetooth LE exchange with an Icom radio in one of two modes. pairNow scans by service
 * UUID and ends in icomPaired or icomNotPaired; connectTo opens a known identifier and then passes
 * the radio's bytes up as icomNewTrxData. Signals of the BleTransport drive it: once the writable
 * characteristic is known the host name frame goes out, and handleValue answers each value that
 * comes back. Frames leave through the BleLinkWriter, while the 0.1 s opening delay and the 30 s
 * pairing limit are both held in m_delayed.
 */
#include "rig/core/PairIcom.h"

#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>
#include <QSysInfo>

#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "rig/core/BleLinkWriter.h"
#include "rig/core/BleTransport.h"
#include "rig/core/RigServices.h"
#include "rig/core/Scheduler.h"

namespace tvk::rig {

const QString PairIcom::kServiceUuid = QStringLiteral("14CF8001-1EC2-D408-1B04-2EB270F14203");

namespace {
// Sent back for each value that is none of the handshake requests below, control frames and CI-V
// data alike.
const QByteArray kDataConfirm = QByteArray::fromHex("FEF10060FBFD");
const QByteArray kCmd62 = QByteArray::fromHex("FEF10062FD");
// These two differ in what clientCode does: Paired reuses the stored code, NotPaired makes a new
// one.
const QByteArray kCmd63Paired = QByteArray::fromHex("FEF1006300FD");
const QByteArray kCmd63NotPaired = QByteArray::fromHex("FEF1006301FD");
const QByteArray kCmd64 = QByteArray::fromHex("FEF10064FD");
const QByteArray kClientName = QByteArrayLiteral("*Tavsoft_on_Mac*");
const QString kCodeService = QStringLiteral("IcomBLE");
const QString kCodeAccount = QStringLiteral("RandomCode");

QString pairIcomTime() { return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")); }

// The body must not contain 0xFD, which ends the frame. A 16-byte name gives 4 + 16 + 1 = 21
// bytes, the 4-byte client code gives 9.
QByteArray controlFrame(char command, const QByteArray &body)
{
    QByteArray f = QByteArray::fromHex("FEF100");
    f.append(command);
    f.append(body);
    f.append(char(0xFD));
    return f;
}
} // namespace

// The transport must not be null, since it is set up here at once. A null store is allowed:
// clientCode then takes the shared one.
PairIcom::PairIcom(std::unique_ptr<BleTransport> transport, Scheduler &scheduler, platform::CredentialStore *store,
                   QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_delayed(std::make_unique<DelayedCalls>(scheduler)),
      m_store(store), m_hostName(QSysInfo::machineHostName())
{
    BleTransport *t = m_transport.get();
    // The writer keeps a bare pointer to the transport. That holds because m_writer is declared
    // after m_transport and so is destroyed before it.
    m_writer = std::make_unique<BleLinkWriter>(scheduler, [t](const QByteArray &piece) { t->write(piece); });
    t->setServiceUuids({kServiceUuid});
    t->setReadsCharacteristics(true);
    connect(t, &BleTransport::connected, this, [] {});
    // While pairing, an empty name replaces the old one too, so that timerBtAction can report a
    // radio that gave none. An empty identifier leaves the known address alone.
    connect(t, &BleTransport::peripheralFound, this, [this](const QString &identifier, const QString &name) {
        m_peripheralSeen = true;
        if (!identifier.isEmpty())
            m_address = identifier;
        // A connection by identifier keeps the paired name when the system has none.
        if (!name.isEmpty() || m_pairingMode)
            m_name = name;
    });
    connect(t, &BleTransport::valueUpdated, this, &PairIcom::handleValue);
    // The signal may come more than once per connection; m_found lets only the first one with a
    // writable characteristic open the exchange. An error is logged but does not stop that check.
    connect(t, &BleTransport::notificationStateUpdated, this, [this](const QString &error, quint32 props) {
        if (!error.isEmpty())
            qWarning("Error changing notification state for characteristic:%u  %s", props, qPrintable(error));
        // The writable characteristic is known once notifications are set up:
        // open the exchange 0.1 s later.
        if (m_found || !m_transport->hasWriteCharacteristic())
            return;
        m_found = true;
        m_peripheralSeen = true;
        report(m_name.isEmpty() ? QStringLiteral("%1 [Icom BLE] Icom without a name found").arg(pairIcomTime())
                                : QStringLiteral("%1 [Icom BLE] Icom found with name: %2").arg(pairIcomTime(), m_name));
        m_delayed->after(100, [this] { writeFrame(controlFrame(0x61, hostNameField(m_hostName))); });
    });
    // A failed connection while pairing is only reported here; the answer to the caller then comes
    // from the 30 s limit.
    connect(t, &BleTransport::failedToConnect, this, [this](const QString &e) {
        report(QStringLiteral("%1 [Icom BLE] Did Fail To Connect Peripheral: %2").arg(pairIcomTime(), e));
        if (m_connectMode)
            emit icomNotConnected(e);
    });
    // Clearing m_found lets the next connection send the opening frame again. While pairing, the
    // outcome is left to timerBtAction, so nothing is emitted.
    connect(t, &BleTransport::disconnected, this, [this](const QString &e) {
        m_found = false;
        if (!m_connectMode)
            return;
        report(e.isEmpty() ? QStringLiteral("%1 [Icom BLE] %2 is disconnected").arg(pairIcomTime(), m_name)
                           : QStringLiteral("%1 [Icom BLE] %2 is disconnected: %3").arg(pairIcomTime(), m_name, e));
        emit icomHasDisconnected(m_name);
    });
    connect(t, &BleTransport::writeFailed, this, [](const QString &e) { qWarning("Error while writing: %s", qPrintable(e)); });
}

PairIcom::~PairIcom()
{
    // The signals are cut first, so that the disconnection cannot call back into an object that is
    // being destroyed.
    if (m_transport) {
        m_transport->disconnect(this);
        m_transport->disconnectFromDevice();
    }
}

// Fifteen ASCII letters followed by "é" (two bytes) would make 17, so the "é" is left out and one
// "." fills the field. An empty name gives sixteen dots.
QByteArray PairIcom::hostNameField(const QString &hostName)
{
    QByteArray out;
    // Whole characters only, at most 16 bytes of UTF-8.
    for (qsizetype i = 0; i < hostName.size();) {
        // A surrogate pair is taken as one character, because its halves cannot be converted to
        // UTF-8 separately. A high surrogate at the very end is taken alone.
        const qsizetype len = hostName.at(i).isHighSurrogate() && i + 1 < hostName.size() ? 2 : 1;
        const QByteArray ch = hostName.mid(i, len).toUtf8();
        if (out.size() + ch.size() > 16)
            break;
        out += ch;
        i += len;
    }
    while (out.size() < 16)
        out.append('.');
    return out;
}

void PairIcom::report(const QString &text)
{
    platform::NotificationCenter::defaultCenter().post(notif::PostMsgInWinNet, text + u'\n');
}

// The 30 s cover the scan, the connection and the exchange together. m_ended is not cleared here,
// so each attempt needs its own object, as startIcomPairing makes.
void PairIcom::pairNow()
{
    m_pairingMode = true;
    m_connectMode = false;
    m_delayed->after(30000, [this] { timerBtAction(); });
    m_transport->connectToDevice(QString());  // scan for the service
}

QString PairIcom::noBluetoothLine()
{
    return QStringLiteral("%1 [Icom BLE] Can't access Bluetooth").arg(pairIcomTime());
}

bool PairIcom::identifierIsValid(const QString &identifier)
{
    // Linux knows a peripheral by its address; other systems by a UUID.
    static const QRegularExpression address(QStringLiteral("^([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}$"));
    // An empty string fails both tests, so connectTo rejects it instead of starting the scan that
    // an empty identifier means in pairNow.
    return address.match(identifier).hasMatch() || !QUuid::fromString(identifier).isNull();
}

// No time limit runs in this mode. A bad identifier is answered from inside this call, so
// icomNotConnected has to be connected beforehand.
void PairIcom::connectTo(const QString &identifier, const QString &pairedName)
{
    m_connectMode = true;
    m_pairingMode = false;
    m_address = identifier;
    m_name = pairedName;
    if (!identifierIsValid(identifier)) {
        const QString line = QStringLiteral("%1 [Icom BLE] UUID invalid").arg(pairIcomTime());
        report(line);
        emit icomNotConnected(line);
        return;
    }
    m_transport->connectToDevice(identifier);
}

// Bytes given while there is no link are dropped, not kept for later.
void PairIcom::sendData(const QByteArray &bytes)
{
    if (!m_transport->isConnected() || !m_transport->hasWriteCharacteristic())
        return;
    m_writer->send(bytes);
}

// Hides QObject::disconnect in this class: breaking a signal connection from here needs the
// qualified name.
void PairIcom::disconnect() { m_transport->disconnectFromDevice(); }

void PairIcom::writeFrame(const QByteArray &frame)
{
    if (m_transport->hasWriteCharacteristic())
        m_writer->send(frame);
}

// Returns a code only if it is in the store, because a later Paired request is answered from
// there. A stored text that does not decode to four bytes counts as missing and is replaced.
std::optional<QByteArray> PairIcom::clientCode(bool makeNew)
{
    platform::CredentialStore *store = m_store ? m_store : &platform::CredentialStore::shared();
    if (!store->isAvailable())
        return std::nullopt;
    if (!makeNew) {
        const auto stored = store->readPassword(kCodeService, kCodeAccount);
        if (stored) {
            const QByteArray code = QByteArray::fromHex(stored->toLatin1());
            if (code.size() == 4)
                return code;
        }
    }
    // 0xFD ends a CI-V frame and 0xFE starts one: a code byte never takes either.
    QByteArray code(4, '\0');
    // bounded() excludes its limit, so the bytes run from 0x00 to 0xFC.
    for (char &byte : code)
        byte = char(QRandomGenerator::system()->bounded(0xFD));
    if (!store->writePassword(kCodeService, kCodeAccount, QString::fromLatin1(code.toHex())))
        return std::nullopt;
    return code;
}

// Compares whole values and joins no pieces, so a request is recognised only when it arrives as
// one value. The handshake requests come first, as they get their own answers instead of
// kDataConfirm.
void PairIcom::handleValue(const QByteArray &value)
{
    if (value == kCmd62) {
        writeFrame(controlFrame(0x62, kClientName));
        return;
    }
    if (value == kCmd63NotPaired || value == kCmd63Paired) {
        const auto code = clientCode(value == kCmd63NotPaired);
        if (!code) {
            // Never a built-in code: without a credential store there is no pairing.
            const QString line =
                QStringLiteral("%1 [Icom BLE] No credential store: the pairing code cannot be kept").arg(pairIcomTime());
            report(line);
            // The receivers run before the disconnect below, so a handler must not delete this
            // object directly; startIcomPairing uses deleteLater.
            if (m_connectMode)
                emit icomNotConnected(line);
            else
                emit icomNotPaired(line);
            m_transport->disconnectFromDevice();
            return;
        }
        writeFrame(controlFrame(0x63, *code));
        return;
    }
    if (value == kCmd64) {
        // Set before timerBtAction, which reads it to tell success from failure. When connecting,
        // this frame and not the transport's own connection is what counts as connected.
        m_pairingOkay = true;
        report(QStringLiteral("%1 [Icom BLE] Connection okay rcvd").arg(pairIcomTime()));
        if (m_pairingMode) {
            timerBtAction();
        } else if (m_connectMode) {
            emit icomHasConnected(m_name);
        }
        return;
    }
    // Confirmed before it is sorted: control frames are only logged, other data goes up when
    // connecting and is dropped while pairing.
    writeFrame(kDataConfirm);
    if (value.size() >= 3 && quint8(value[0]) == 0xFE && quint8(value[1]) == 0xF1) {
        qInfo("Control Data in: %s", value.toHex(' ').constData());
        return;
    }
    if (m_connectMode && !value.isEmpty())
        emit icomNewTrxData(value);
}

// Reached from the 30 s limit or from the radio's okay, whichever is first; m_ended turns the
// other into a no-op. When the limit itself calls this, cancelAll destroys the running timer,
// which works because the timers call a copy of onTimeout.
void PairIcom::timerBtAction()
{
    if (m_ended)
        return;
    m_ended = true;
    m_delayed->cancelAll();
    QString line;
    // The line stays empty only on success. A radio that was reached but sent no okay within 30 s
    // gives "pairing failed"; one without a name fails even after its okay.
    if (!m_peripheralSeen)
        line = QStringLiteral("%1 [Icom BLE] Icom trcvr not found").arg(pairIcomTime());
    else if (!m_pairingOkay || m_address.isEmpty())
        line = QStringLiteral("%1 [Icom BLE] Icom trcvr found, but pairing failed").arg(pairIcomTime());
    else if (m_name.isEmpty())
        line = QStringLiteral("%1 [Icom BLE] Icom trcvr found, but name not given").arg(pairIcomTime());
    // The attempt is over: no scan or connection outlives it.
    if (m_pairingMode)
        m_transport->disconnectFromDevice();
    if (!line.isEmpty()) {
        report(line);
        emit icomNotPaired(line);
        return;
    }
    // The link has been given up by now: using the radio takes a later connectTo with this address
    // and name.
    report(QStringLiteral("%1 [Icom BLE] Paired with: %2").arg(pairIcomTime(), m_name));
    emit icomPaired(m_address, m_name);
}

// Without a transport, failed runs before this function returns; otherwise the answer comes later.
void startIcomPairing(QObject *owner, std::function<void(const QString &name, const QString &identifier)> paired,
                      std::function<void(const QString &errorText)> failed)
{
    std::unique_ptr<BleTransport> transport = rigServices().makeBleTransport();
    if (!transport) {
        const QString line = PairIcom::noBluetoothLine();
        platform::NotificationCenter::defaultCenter().post(notif::PostMsgInWinNet, line + u'\n');
        failed(line);
        return;
    }
    auto *pair = new PairIcom(std::move(transport), Scheduler::system(), nullptr, owner);
    // The signal gives identifier then name, the callback takes name then identifier. With owner
    // as the context, no callback runs once owner is gone.
    QObject::connect(pair, &PairIcom::icomPaired, owner, [pair, paired](const QString &identifier, const QString &name) {
        pair->deleteLater();
        paired(name, identifier);
    });
    QObject::connect(pair, &PairIcom::icomNotPaired, owner, [pair, failed](const QString &text) {
        pair->deleteLater();
        failed(text);
    });
    pair->pairNow();
}

} // namespace tvk::rig
