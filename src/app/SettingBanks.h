#pragma once
// Saved setting banks: numbered copies of the radio, CW, RTTY and voice
// settings, each in a settings suite of its own ("TRX#1_Setup_3" ...), and
// the contest window's CW, RTTY and voice memories ("C_CwBank_2" ...).

#include <QString>
#include <QVariantMap>
#include <QStringList>

#include <functional>
#include <optional>

namespace tvk::platform {
class UserDefaults;
class CredentialStore;
}

namespace tvk::app {

enum class BankKind { Trx1, Trx2, Cw, Rtty, Phone, ContestCw, ContestRtty, ContestAudio };

struct BankKey {
    enum class Type { Integer, Boolean, Double, Text, BaudRate, BoolAsInteger, Secret };
    QString key;
    Type type;
};

// The keys a bank of this kind copies, in copy order.
QList<BankKey> bankKeys(BankKind kind);
QString bankSuiteName(BankKind kind, quint64 bank);
QString bankNameKey(BankKind kind, quint64 bank);

class SettingBanks {
public:
    // Asks for the bank's name (current name given); empty optional = cancelled.
    using NamePrompt = std::function<std::optional<QString>(const QString &currentName)>;

    SettingBanks(platform::UserDefaults &standard, platform::CredentialStore &credentials);

    // Copies the current settings into the bank; false when the prompt was
    // cancelled. `current` holds values a window shows but has not stored
    // yet; they are banked in place of the stored ones.
    bool save(BankKind kind, quint64 bank, const NamePrompt &prompt, const QVariantMap &current = {});
    // Copies the bank back into the current settings. A bank that was never
    // saved changes nothing (its numeric keys would otherwise all become 0).
    // Answers whether the bank existed; `copied` receives the keys it held.
    bool load(BankKind kind, quint64 bank, QStringList *copied = nullptr);
    QString bankName(BankKind kind, quint64 bank) const;

private:
    void copy(BankKind kind, quint64 bank, platform::UserDefaults &from, platform::UserDefaults &to, bool toBank,
              QStringList *copied = nullptr);
    platform::UserDefaults &m_standard;
    platform::CredentialStore &m_credentials;
};

} // namespace tvk::app
