/*
 * Copies groups of settings between the program's standard settings and a separate suite for each
 * numbered bank. Everything is driven by the key list of the bank kind: save and load both run the
 * same copy over that list and only swap source and target, so a key added to a list takes part in
 * both directions. The bank's display name stays in the standard settings, so reading it opens no
 * suite. Radio passwords travel outside the suites, between entries of the credential store.
 */
#include "app/SettingBanks.h"

#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

namespace tvk::app {

using platform::UserDefaults;
using T = BankKey::Type;

namespace {

const QString kIcomPasswordService = QStringLiteral("IcomServer");
// Written on every save, so that even a bank whose texts were all missing leaves a non-empty
// suite, which is how load recognises a saved bank. It is in no key list and so never reaches the
// standard settings.
const QString kMarkerKey = QStringLiteral("TavrikonBankSaved");

// The second radio's list is derived from the first, so both keep the same keys, types and order.
// A bank uses the same key names as the standard settings, suffix included.
QList<BankKey> radioKeys(bool second)
{
    static const QList<BankKey> base = {
        {"TrxUseCat", T::Integer},
        {"MenuTrxXvtr_1", T::Boolean},
        {"XvtrOffset", T::Double},
        {"TrxManufacturer", T::Text},
        {"TrxIcomAddress", T::Integer},
        {"TrxName", T::Text},
        {"TrxInterfaceIndex", T::Integer},
        {"TrxPttForFldigiIdx", T::Integer},
        {"TrxSerialPort", T::Text},
        {"TrxSerialBaudRate", T::BaudRate},
        {"TrxSerialStoppBitsTag", T::Integer},
        {"TrxSerialParityTag", T::Integer},
        {"TrxSerialRTS", T::Integer},
        {"TrxSerialDTR", T::Integer},
        {"TrxSerialDCD", T::Integer},
        {"TrxSerialSetRts", T::Integer},
        {"TrxSerialSetDtr", T::Integer},
        {"AuxIC7610AutoDiscover", T::Integer},
        {"IcomAddress", T::Integer},
        {"TrxTcpHost", T::Text},
        {"TrxTcpPort", T::Text},
        {"BT_Devicename_TRX1", T::Text},
        {"TrxCmdrStart", T::BoolAsInteger},
        {"TrxCmdrPort", T::Integer},
        {"TrxIcomServeAudioPort", T::Integer},
        {"TrxIcomServeControlPort", T::Integer},
        {"TrxIcomServeSerialPort", T::Integer},
        {"TrxIcomServerHost", T::Text},
        {"TrxIcomServerUserName", T::Text},
        {"TrxIcomServerPassword", T::Secret},
        {"IcomServer_Rx_BufferIdx", T::Integer},
        {"IcomServer_Tx_BufferIdx", T::Integer},
        {"IcomServer_Rx_Bits_Idx", T::Integer},
        {"IcomServer_Tx_Bits_Idx", T::Integer},
    };
    if (!second)
        return base;
    QList<BankKey> out;
    // Taken by value, because the static base list must stay unchanged for later calls.
    for (auto k : base) {
        // Two keys carry the radio's number inside their name and are swapped whole; the others
        // get a suffix, as in TrxName to TrxName_2.
        if (k.key == u"MenuTrxXvtr_1")
            k.key = QStringLiteral("MenuTrxXvtr_2");
        else if (k.key == u"BT_Devicename_TRX1")
            k.key = QStringLiteral("BT_Devicename_TRX2");
        else
            k.key += QStringLiteral("_2");
        out << k;
    }
    return out;
}

// Five texts followed by their five button labels, each numbered from its own start: the CW kind
// gives CwMemory_1110 to CwMemory_1114, then CwMemoryButton_1120 to CwMemoryButton_1124.
QList<BankKey> memoryKeys(const QString &memPrefix, int memFirst, const QString &buttonPrefix, int buttonFirst)
{
    QList<BankKey> out;
    for (int i = 0; i < 5; ++i)
        out << BankKey{memPrefix + QString::number(memFirst + i), T::Text};
    for (int i = 0; i < 5; ++i)
        out << BankKey{buttonPrefix + QString::number(buttonFirst + i), T::Text};
    return out;
}

// Eight texts numbered from first: 201 gives C_CwMemory_201 to C_CwMemory_208.
QList<BankKey> bankNumberedTextKeys(const char *prefix, int first)
{
    QList<BankKey> out;
    for (int i = 0; i < 8; ++i)
        out << BankKey{QLatin1String(prefix) + QString::number(first + i), T::Text};
    return out;
}

// Credential entry of one bank's Icom network password.
QString bankSecretAccount(BankKind kind, quint64 bank)
{
    // The suite name already differs by kind and number, so radio 1 and radio 2 banks with the
    // same number keep separate passwords.
    return bankSuiteName(kind, bank);
}

// Account of the password in current use, spelled like the settings key of the same radio. Only
// the two radio lists hold a Secret key, so other kinds don't get here.
QString radioSecretAccount(BankKind kind)
{
    return kind == BankKind::Trx2 ? QStringLiteral("TrxIcomServerPassword_2") : QStringLiteral("TrxIcomServerPassword");
}

} // namespace

QList<BankKey> bankKeys(BankKind kind)
{
    switch (kind) {
    case BankKind::Trx1: return radioKeys(false);
    case BankKind::Trx2: return radioKeys(true);
    case BankKind::Cw: return memoryKeys("CwMemory_", 1110, "CwMemoryButton_", 1120);
    case BankKind::Rtty: return memoryKeys("RttyMemory_", 1150, "RttyMemoryButton_", 1160);
    case BankKind::Phone: return bankNumberedTextKeys("AudioMemory_", 1);
    case BankKind::ContestCw: return bankNumberedTextKeys("C_CwMemory_", 201);
    case BankKind::ContestRtty: return bankNumberedTextKeys("C_RttyMemory_", 301);
    case BankKind::ContestAudio: return bankNumberedTextKeys("C_AudioMemory_", 1);
    }
    return {};
}

// These names are the storage location of saved banks: changing a pattern would leave existing
// banks unreachable. Radio 1 with bank 3 gives TRX#1_Setup_3.
QString bankSuiteName(BankKind kind, quint64 bank)
{
    const char *fmt = "";
    switch (kind) {
    case BankKind::Trx1: fmt = "TRX#1_Setup_%1"; break;
    case BankKind::Trx2: fmt = "TRX#2_Setup_%1"; break;
    case BankKind::Cw: fmt = "CwBank_%1"; break;
    case BankKind::Rtty: fmt = "RttyBank_%1"; break;
    case BankKind::Phone: fmt = "PhoneBank_%1"; break;
    case BankKind::ContestCw: fmt = "C_CwBank_%1"; break;
    case BankKind::ContestRtty: fmt = "C_RttyBank_%1"; break;
    case BankKind::ContestAudio: fmt = "C_AudioBank_%1"; break;
    }
    return QString::fromLatin1(fmt).arg(bank);
}

QString bankNameKey(BankKind kind, quint64 bank)
{
    const char *fmt = "";
    switch (kind) {
    case BankKind::Trx1: fmt = "TRX#1_MemName_%1"; break;
    case BankKind::Trx2: fmt = "TRX#2_MemName_%1"; break;
    case BankKind::Cw: fmt = "CwBank_MemName_%1"; break;
    case BankKind::Rtty: fmt = "RttyBank_MemName_%1"; break;
    case BankKind::Phone: fmt = "PhoneBank_MemName_%1"; break;
    case BankKind::ContestCw: fmt = "C_CwBank_MemName_%1"; break;
    case BankKind::ContestRtty: fmt = "C_RttyBank_MemName_%1"; break;
    case BankKind::ContestAudio: fmt = "C_AudioBank_MemName_%1"; break;
    }
    return QString::fromLatin1(fmt).arg(bank);
}

SettingBanks::SettingBanks(UserDefaults &standard, platform::CredentialStore &credentials)
    : m_standard(standard), m_credentials(credentials)
{
}

QString SettingBanks::bankName(BankKind kind, quint64 bank) const
{
    return m_standard.stringForKey(bankNameKey(kind, bank));
}

// One routine for both directions. The direction is passed as toBank because the two settings
// objects don't tell which credential entry is the source.
void SettingBanks::copy(BankKind kind, quint64 bank, UserDefaults &from, UserDefaults &to, bool toBank,
                        QStringList *copied)
{
    for (const BankKey &k : bankKeys(kind)) {
        // Notes only keys the source really holds, since the numeric cases below write a value
        // even for a missing key. The password is left out of the list.
        if (copied && k.type != T::Secret && from.hasStoredValue(k.key))
            copied->append(k.key);
        switch (k.type) {
        case T::Integer:
            to.setInteger(k.key, from.integerForKey(k.key));
            break;
        case T::Boolean:
            to.setBool(k.key, from.boolForKey(k.key));
            break;
        case T::Double:
            to.setDouble(k.key, from.doubleForKey(k.key));
            break;
        case T::Text: {
            // A missing text leaves the target's value alone, while a stored empty text is copied
            // and clears it.
            const QString v = from.stringForKey(k.key);
            if (!v.isNull())
                to.setString(k.key, v);
            break;
        }
        case T::BaudRate: {
            const QString v = from.stringForKey(k.key);
            // Missing and empty both become 9600, so the target always ends up with a rate.
            to.setString(k.key, v.isEmpty() ? QStringLiteral("9600") : v);
            break;
        }
        case T::BoolAsInteger:
            // Read as a boolean and stored as exactly 0 or 1.
            to.setInteger(k.key, from.boolForKey(k.key) ? 1 : 0);
            break;
        case T::Secret: {
            // The password goes from credential entry to credential entry, never into a suite.
            const QString service = kIcomPasswordService;
            if (toBank) {
                // A radio without a password also removes the bank's entry; otherwise a bank saved
                // again would bring back its earlier password on load.
                const auto secret = m_credentials.readPassword(service, radioSecretAccount(kind));
                if (secret)
                    m_credentials.writePassword(service, bankSecretAccount(kind, bank), *secret);
                else
                    m_credentials.deletePassword(service, bankSecretAccount(kind, bank));
            } else {
                auto secret = m_credentials.readPassword(service, bankSecretAccount(kind, bank));
                if (!secret) {
                    // Older banks kept it in the suite itself.
                    const QString legacy = from.stringForKey(k.key);
                    if (!legacy.isEmpty())
                        secret = legacy;
                }
                // With no password in either place the radio keeps the one it has; loading never
                // deletes it.
                if (secret)
                    m_credentials.writePassword(service, radioSecretAccount(kind), *secret);
            }
            break;
        }
        }
    }
}

bool SettingBanks::save(BankKind kind, quint64 bank, const NamePrompt &prompt, const QVariantMap &shown)
{
    const QString nameKey = bankNameKey(kind, bank);
    // An unnamed bank is offered under its number, so bank 3 shows as 3. Without a prompt that
    // name is simply kept.
    QString current = m_standard.stringForKey(nameKey);
    if (current.isEmpty())
        current = QString::number(bank);
    std::optional<QString> answer = prompt ? prompt(current) : std::optional<QString>(current);
    // Cancelling must leave before the first write, so that neither name nor bank changes.
    if (!answer)
        return false;
    m_standard.setString(nameKey, answer->isEmpty() ? QString::number(bank) : *answer);
    auto suite = UserDefaults::suite(bankSuiteName(kind, bank));
    copy(kind, bank, m_standard, *suite, true);
    // Has to follow the copy, so that the values on screen replace the stored ones just banked.
    // The standard settings don't receive them.
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        suite->setObject(it.key(), it.value());
    suite->setBool(kMarkerKey, true);
    suite->synchronize();
    m_standard.synchronize();
    return true;
}

bool SettingBanks::load(BankKind kind, quint64 bank, QStringList *copied)
{
    auto suite = UserDefaults::suite(bankSuiteName(kind, bank));
    // A bank never saved has an empty suite: loading it would zero the radio's set-up.
    if (suite->storedKeys().isEmpty())
        return false;
    // Overwrites the current settings key by key; the bank's name is not touched.
    copy(kind, bank, *suite, m_standard, false, copied);
    m_standard.synchronize();
    return true;
}

} // namespace tvk::app
