/*
 * Turns edits on the radio page into stored settings plus flags that tell Save what to restart.
 * load() fills the public fields, and later handlers decide by them, so it has to run before any
 * edit. Most writes go through write(), which maps a radio 1 key to this radio's key, while fldigi
 * keys exist once and are used as they are. Text handlers return an empty string when they accept
 * the input; otherwise they return the reason and store nothing. The Icom password goes to the
 * credential store, not to the settings.
 */
#include "prefs/PrefsRadio.h"

#include <QLocale>
#include <QObject>

#include <algorithm>
#include <cmath>

#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsValidation.h"

namespace tvk::prefs {

namespace {

// Both radios share this service name; the account, taken from the radio's own key, tells them
// apart. Writing, deleting and reading must use the same name, or a stored password is not found
// again.
const QString kRadioIcomPasswordService = QStringLiteral("IcomServer");

} // namespace

// Any number other than 2 becomes radio 1, so the rest of the class needs to test just for 2. The
// working set is held by reference and must outlive this object.
PrefsRadio::PrefsRadio(PrefsWorkingSet &ws, int radio) : m_ws(ws), m_radio(radio == 2 ? 2 : 1) {}

PrefsFlag PrefsRadio::trxFlag() const { return m_radio == 2 ? PrefsFlag::trxHasChanged_2 : PrefsFlag::trxHasChanged; }
PrefsFlag PrefsRadio::auxFlag() const
{
    return m_radio == 2 ? PrefsFlag::trxAuxDataChanged_2 : PrefsFlag::trxAuxDataChanged;
}

// Expects the radio 1 name of a setting. It sets no flag: a caller whose change needs a restart
// has to do that itself.
void PrefsRadio::write(const QString &radio1Key, const QVariant &value) { m_ws.defaults().setObject(key(radio1Key), value); }

// Fallbacks chosen here stay in the fields; nothing is written back and no flag is set.
void PrefsRadio::load()
{
    auto &d = m_ws.defaults();
    // A null string means that no maker was ever stored, and then maker and model both stay empty.
    const QString storedMaker = d.stringForKey(key(QStringLiteral("TrxManufacturer")));
    manufacturer.clear();
    model.clear();
    if (!storedMaker.isNull()) {
        // A title not in the list falls back to the first manufacturer.
        manufacturer = trxManufacturers().contains(storedMaker) ? storedMaker : trxManufacturers().first();
        // A model that is not offered for this radio and maker counts as not chosen.
        const QString storedModel = d.stringForKey(key(QStringLiteral("TrxName")));
        if (trxNames(m_radio, manufacturer).contains(storedModel))
            model = storedModel;
    }
    // Clamped as a 64-bit value before the cast, so a huge stored number cannot wrap around: 300
    // becomes 223, -5 becomes 0.
    icomAddressIndex = manufacturer == QLatin1String("Icom")
                           ? int(std::clamp<qint64>(d.integerForKey(key(QStringLiteral("TrxIcomAddress"))), 0, 223))
                           : 0;
    // Position 1 is the list's separator and no address, so it is read as 0, the model's default.
    if (icomAddressIndex == 1)
        icomAddressIndex = 0;
    useCat = d.integerForKey(key(QStringLiteral("TrxUseCat"))) != 0;
    useFldigiForCat = d.integerForKey(QStringLiteral("UseFldigiForCat")) != 0;
    sendTrxDataToFldigi = d.integerForKey(QStringLiteral("SendTrxDataToFldigi")) != 0;
    // A stored "on" is ignored for a model without USB discovery.
    autoDiscover = hasUsbDiscovery(model) && d.integerForKey(key(QStringLiteral("AuxIC7610AutoDiscover"))) != 0;
}

// Radio 1 gets its CAT data from its own link or from fldigi, not both. Turning this on switches
// the fldigi source off and marks both links; turning it off leaves fldigi as it is.
void PrefsRadio::setUseCat(bool on)
{
    useCat = on;
    write(QStringLiteral("TrxUseCat"), int(on));
    m_ws.setFlag(trxFlag());
    if (m_radio == 1 && on && useFldigiForCat) {
        useFldigiForCat = false;
        m_ws.defaults().setInteger(QStringLiteral("UseFldigiForCat"), 0);
        m_ws.setFlag(PrefsFlag::fldigiHasChanged);
    }
}

void PrefsRadio::manufacturerChanged(const QString &title)
{
    manufacturer = title;
    model.clear();
    write(QStringLiteral("TrxManufacturer"), title);
    m_ws.defaults().removeObject(key(QStringLiteral("TrxName")));
    // Resets the field alone; the stored "TrxIcomAddress" is left as it was.
    if (title != QLatin1String("Icom"))
        icomAddressIndex = 0;
    m_ws.setFlag(trxFlag());
}

// "TrxIcomAddress" keeps the choice made in the list, "IcomAddress" the address that results from
// it. Choice 148 writes 148; choice 0 writes the model's default address, or leaves the key alone
// if none is known.
void PrefsRadio::storeIcomAddress()
{
    if (manufacturer != QLatin1String("Icom") || model.isEmpty())
        return;
    if (icomAddressIndex >= 2) {
        write(QStringLiteral("IcomAddress"), icomAddressIndex);
    } else if (const auto address = icomDefaultAddress(model)) {
        write(QStringLiteral("IcomAddress"), *address);
    }
}

void PrefsRadio::modelChanged(const QString &title)
{
    model = title;
    write(QStringLiteral("TrxName"), title);
    // Must follow the assignment of model, because the default address is looked up by it.
    storeIcomAddress();
    if (!hasUsbDiscovery(model))
        autoDiscover = false;
    m_ws.setFlag(trxFlag());
}

void PrefsRadio::icomAddressChanged(int index)
{
    // Index 1 is the separator; 2..223 are the addresses themselves.
    icomAddressIndex = index >= 2 && index <= 223 ? index : 0;
    // Index 1 or 300 has become 0 by now, so 0 is stored and the next call writes the model's
    // default address.
    write(QStringLiteral("TrxIcomAddress"), icomAddressIndex);
    storeIcomAddress();
    m_ws.setFlag(trxFlag());
}

void PrefsRadio::interfaceChanged(int index)
{
    // Limits the index to 0 to 6; -1, a list without a selection, is stored as 0.
    write(QStringLiteral("TrxInterfaceIndex"), std::clamp(index, 0, 6));
    m_ws.setFlag(trxFlag());
}

void PrefsRadio::serialPortChanged(int index, const QString &title)
{
    // The first entry and "no selection" (-1) both store "NIL" in place of the shown title.
    write(QStringLiteral("TrxSerialPort"), index <= 0 ? QStringLiteral("NIL") : title);
    m_ws.setFlag(trxFlag());
}

void PrefsRadio::setTrxValue(const QString &radio1Key, const QVariant &value)
{
    write(radio1Key, value);
    m_ws.setFlag(trxFlag());
}

void PrefsRadio::autoDiscoverChanged(bool on)
{
    autoDiscover = on;
    write(QStringLiteral("AuxIC7610AutoDiscover"), int(on));
    // Turning discovery off also resets the RTTY baud choice, so it starts from 0 when discovery
    // is turned on again.
    if (!on)
        write(QStringLiteral("AuxIC7610RttyBaudIdx"), 0);
    m_ws.setFlag(auxFlag());
    m_ws.setFlag(trxFlag());
}

void PrefsRadio::rttyBaudChanged(int index)
{
    write(QStringLiteral("AuxIC7610RttyBaudIdx"), std::clamp(index, 0, 4));
    m_ws.setFlag(auxFlag());
    m_ws.setFlag(trxFlag());
}

void PrefsRadio::pttMethodChanged(int index)
{
    write(QStringLiteral("TrxPttForFldigiIdx"), std::clamp(index, 0, 4));
    m_ws.setFlag(trxFlag());
    // For radio 1 the fldigi link is marked as well as the radio.
    if (m_radio == 1)
        m_ws.setFlag(PrefsFlag::fldigiHasChanged);
}

// Odd tags are receive buffers, even tags transmit buffers. A tag of the other radio changes
// neither this radio's buffer keys nor its flag.
bool PrefsRadio::icomBufferChanged(int tag, int index)
{
    const bool mine = m_radio == 2 ? (tag == 3 || tag == 4) : (tag == 1 || tag == 2);
    if (!mine) {
        m_ws.defaults().setInteger(QStringLiteral("NoKey"), index);
        return false;
    }
    const bool receive = tag == 1 || tag == 3;
    // The limit comes from the list of the same direction, so an index equal to its size is
    // refused.
    const int count = receive ? int(icomRxBufferItems().size()) : int(icomTxBufferItems().size());
    if (index < 0 || index >= count)
        return false;
    write(receive ? QStringLiteral("IcomServer_Rx_BufferIdx") : QStringLiteral("IcomServer_Tx_BufferIdx"), index);
    m_ws.setFlag(trxFlag());
    return true;
}

bool PrefsRadio::icomBitsChanged(bool transmit, int index)
{
    if (index != 0 && index != 1)
        return false;
    write(transmit ? QStringLiteral("IcomServer_Tx_Bits_Idx") : QStringLiteral("IcomServer_Rx_Bits_Idx"), index);
    m_ws.setFlag(trxFlag());
    return true;
}

QString PrefsRadio::endEditTcpHost(const QString &text)
{
    setTrxValue(QStringLiteral("TrxTcpHost"), trimmedHost(text));
    return {};
}

QString PrefsRadio::endEditTcpPort(const QString &text)
{
    QString reason = radioPortRejection(text);
    // The K4 panadapter listens on the next port, which must exist too.
    if (reason.isEmpty() && model.startsWith(QLatin1String("K4")) && text.trimmed().toInt() == 65535)
        reason = QObject::tr("The K4 also uses the next port: please enter a port number from 1 to 65534.");
    // A refused port leaves the old value and the flag untouched.
    if (!reason.isEmpty())
        return reason;
    // This port is stored as trimmed text, whereas the commander and Icom ports are stored as
    // numbers.
    setTrxValue(QStringLiteral("TrxTcpPort"), text.trimmed());
    return {};
}

QString PrefsRadio::endEditCmdrPort(const QString &text)
{
    if (QString reason = radioPortRejection(text); !reason.isEmpty())
        return reason;
    setTrxValue(QStringLiteral("TrxCmdrPort"), text.trimmed().toInt());
    return {};
}

// An empty field means an offset of 0. Other text is read by the user's locale first and in plain
// C notation if that fails. With German settings "28000,5" and "28000.5" both give 28000.5, but
// "116.000" gives 116000, because the locale's reading wins.
QString PrefsRadio::endEditXvtrOffset(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = t.isEmpty();
    const double kHz = ok ? 0.0 : QLocale().toDouble(t, &ok);
    double value = kHz;
    if (!ok)
        value = t.toDouble(&ok);
    // The finite test is needed because the number parser also accepts words such as "inf" and
    // "nan".
    if (!ok || !std::isfinite(value))
        return QObject::tr("Please enter the offset as a number in kHz.");
    // Read with the next frequency: no flag.
    write(QStringLiteral("XvtrOffset"), value);
    return {};
}

QString PrefsRadio::endEditIcomHost(const QString &text)
{
    setTrxValue(QStringLiteral("TrxIcomServerHost"), trimmedHost(text));
    return {};
}

QString PrefsRadio::endEditIcomUserName(const QString &text)
{
    // Stored as typed, without trimming, unlike the host.
    setTrxValue(QStringLiteral("TrxIcomServerUserName"), text);
    return {};
}

// The order is fixed by the which argument of endEditIcomPort. These are radio 1 names;
// setTrxValue maps them for radio 2.
const QStringList &PrefsRadio::icomPortKeys()
{
    static const QStringList keys = {QStringLiteral("TrxIcomServeControlPort"), QStringLiteral("TrxIcomServeSerialPort"),
                                     QStringLiteral("TrxIcomServeAudioPort")};
    return keys;
}

QString PrefsRadio::endEditIcomPort(int which, const QString &text)
{
    // An unknown field number is ignored, and the empty answer looks the same as acceptance.
    if (which < 0 || which > 2)
        return {};
    if (QString reason = radioPortRejection(text, false); !reason.isEmpty())
        return reason;
    setTrxValue(icomPortKeys().at(which), text.trimmed().toInt());
    return {};
}

// An empty secret deletes the stored password, any other replaces it. The outcome decides whether
// the old settings entry goes and the radio is marked.
std::optional<PrefsAlert> PrefsRadio::setIcomPassword(const QString &secret)
{
    auto *store = m_ws.environment().credentials;
    const QString account = key(QStringLiteral("TrxIcomServerPassword"));
    QString error;
    // A delete that returns false without an error text counts as done. With no credential store
    // at all the result is a failure with an empty reason.
    const bool ok = store && (secret.isEmpty() ? (store->deletePassword(kRadioIcomPasswordService, account, &error)
                                                  || error.isEmpty())
                                               : store->writePassword(kRadioIcomPasswordService, account, secret, &error));
    // Leaves before the cleanup below, so after a failure an older password in the settings can
    // still be read.
    if (!ok)
        return PrefsAlert{QObject::tr("The password was not stored."),
                          QObject::tr("The credential service refused it (%1); it was not written anywhere else.")
                              .arg(error)};
    // What older versions kept in the settings goes.
    if (m_ws.defaults().hasStoredValue(account))
        m_ws.defaults().removeObject(account);
    m_ws.setFlag(trxFlag());
    return std::nullopt;
}

// Looks in the credential store first, then in the session's secrets, then in the old settings
// entry; the first hit wins. An empty stored password counts as no hit.
QString PrefsRadio::icomPassword()
{
    const QString account = key(QStringLiteral("TrxIcomServerPassword"));
    if (auto *store = m_ws.environment().credentials) {
        if (const auto stored = store->readPassword(kRadioIcomPasswordService, account); stored && !stored->isEmpty())
            return *stored;
        // The session's copy is consulted just while the store is unavailable, so it cannot
        // override a working store.
        if (!store->isAvailable())
            if (const auto kept = platform::sessionSecret(kRadioIcomPasswordService, account))
                return *kept;
    }
    // Older versions kept it Base64-encoded in the settings.
    const QString legacy = m_ws.defaults().stringForKey(account);
    return legacy.isEmpty() ? QString() : QString::fromUtf8(QByteArray::fromBase64(legacy.toLatin1()));
}

// Taking CAT data from fldigi excludes both sending data to it and radio 1's own CAT. With all
// three on, turning this on ends with 1, 0, 0 and marks fldigi and radio 1. Turning it off does
// not bring the others back.
void PrefsRadio::setUseFldigiForCat(bool on)
{
    auto &d = m_ws.defaults();
    useFldigiForCat = on;
    d.setInteger(QStringLiteral("UseFldigiForCat"), int(on));
    if (on && sendTrxDataToFldigi) {
        sendTrxDataToFldigi = false;
        d.setInteger(QStringLiteral("SendTrxDataToFldigi"), 0);
    }
    m_ws.setFlag(PrefsFlag::fldigiHasChanged);
    if (on && useCat) {
        useCat = false;
        d.setInteger(QStringLiteral("TrxUseCat"), 0);
        m_ws.setFlag(PrefsFlag::trxHasChanged);
    }
}

// Clears the opposite direction of the link when turned on, but leaves radio 1's own CAT alone.
void PrefsRadio::setSendTrxDataToFldigi(bool on)
{
    auto &d = m_ws.defaults();
    sendTrxDataToFldigi = on;
    d.setInteger(QStringLiteral("SendTrxDataToFldigi"), int(on));
    if (on && useFldigiForCat) {
        useFldigiForCat = false;
        d.setInteger(QStringLiteral("UseFldigiForCat"), 0);
    }
    m_ws.setFlag(PrefsFlag::fldigiHasChanged);
}

void PrefsRadio::setFldigiValue(const QString &k, const QVariant &value)
{
    m_ws.defaults().setObject(k, value);
    m_ws.setFlag(PrefsFlag::fldigiHasChanged);
}

QString PrefsRadio::endEditFldigiHost(const QString &text)
{
    setFldigiValue(QStringLiteral("FldigiHost"), trimmedHost(text));
    return {};
}

QString PrefsRadio::endEditFldigiPort(const QString &text)
{
    if (QString reason = radioPortRejection(text); !reason.isEmpty())
        return reason;
    setFldigiValue(QStringLiteral("FldigiPort"), text.trimmed());
    return {};
}

// With restartDrivers false the value is stored but nothing is marked, so this change alone does
// not ask for a restart.
void PrefsRadio::setAuxValue(const QString &radio1Key, const QVariant &value, bool restartDrivers)
{
    write(radio1Key, value);
    if (restartDrivers)
        m_ws.setFlag(auxFlag());
}

bool PrefsRadio::takeDiscoveredRadio(const QHash<QString, QString> &announcement)
{
    // Checked before the first write, so an unusable announcement cannot leave a half-changed
    // connection.
    if (!usableDiscoveredRadio(announcement))
        return false;
    write(QStringLiteral("TrxInterfaceIndex"), 1);
    write(QStringLiteral("TrxTcpHost"), announcement.value(QStringLiteral("ip")).trimmed());
    write(QStringLiteral("TrxTcpPort"), announcement.value(QStringLiteral("port")).trimmed());
    m_ws.setFlag(trxFlag());
    return true;
}

// Marks the radio although no setting changes here, so a scan by itself makes Save restart it.
void PrefsRadio::bluetoothScanStarted() { m_ws.setFlag(trxFlag()); }

// The Bluetooth keys carry the radio number for both radios, so they bypass key() and write().
QString PrefsRadio::btNameKey() const
{
    return m_radio == 2 ? QStringLiteral("BT_Devicename_TRX2") : QStringLiteral("BT_Devicename_TRX1");
}

QString PrefsRadio::btAddressKey() const
{
    return m_radio == 2 ? QStringLiteral("BT_UUID_TRX2") : QStringLiteral("BT_UUID_TRX1");
}

void PrefsRadio::storeBluetoothDevice(const QString &name, const QString &address)
{
    // Without an address the device could not be found again, so the one stored before is kept.
    if (address.isEmpty())
        return;
    m_ws.defaults().setString(btNameKey(), name);
    m_ws.defaults().setString(btAddressKey(), address);
}

void PrefsRadio::icomPaired(const QString &name, const QString &address)
{
    write(QStringLiteral("Icom_BLE_Name"), name);
    write(QStringLiteral("Icom_BLE_UUID"), address);
}

bool acceptBleDevice(const QString &name, const QList<quint32> &characteristicProperties)
{
    if (name.trimmed().isEmpty())
        return false;
    // Bit 0x08 is "write" in the Bluetooth characteristic properties. 0x0C has it and is accepted;
    // 0x14, notify plus write without response, is not. An empty list is refused too.
    return std::any_of(characteristicProperties.begin(), characteristicProperties.end(),
                       [](quint32 p) { return (p & 0x08u) != 0; });
}

} // namespace tvk::prefs
