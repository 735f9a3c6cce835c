// LoTW and Club Log accounts of a contest log. User names and flags are rows
// of prefs; passwords live only in the credential store, one item per log
// and row name. Older logs keep them as Base64 rows, which are still read
// and moved into the credential store.
#include <QDebug>
#include <QUuid>

#include "common/Base64Text.h"
#include "contest/store/C_LogModel.h"
#include "platform/CredentialStore.h"

namespace tvk::contest {

namespace {

const QString kContestTrue = QStringLiteral("True");

// Where each account dictionary keeps its keys.
struct ContestAccountKey {
    const char *key;
    const char *entry;
    enum Kind { Text, Flag, Password } kind;
    const char *errorLine;  // logged when writing the entry failed
};
const ContestAccountKey kContestLotwKeys[] = {
    {"lotwuser", "lotwuser", ContestAccountKey::Text, "Error updating lotwuser: %s"},
    {"lotwpassword", "lotwpassword", ContestAccountKey::Password, "Error updating lotwpassword: %s"},
    {"LoTWSigningPW", "LoTWSigningPW", ContestAccountKey::Password, "Error updating LoTWSigningPW: %s"},
    {"lotwlocation", "lotwlocation", ContestAccountKey::Text, "Error updating lotwlocation: %s"},
};
const ContestAccountKey kContestClublogKeys[] = {
    {"Username", "ClublogUser", ContestAccountKey::Text, "Error updating ClublogUser: %s"},
    {"Password", "ClublogPassword", ContestAccountKey::Password, "Error updating ClublogPassword: %s"},
    {"Callsign", "ClublogCallsign", ContestAccountKey::Text, "Error updating ClublogCallsign: %s"},
    {"RealTime", "ClublogRealTime", ContestAccountKey::Flag, "Error updating ClublogRealTime: %s"},
};
const QString kContestPasswordEntries[] = {QStringLiteral("lotwpassword"), QStringLiteral("LoTWSigningPW"),
                                           QStringLiteral("ClublogPassword")};

} // namespace

QString C_LogModel::credentialAccount(bool create)
{
    // An id of the log's own, kept in the log: a moved or copied file keeps its passwords.
    const auto id = readPrefsForEntry(QStringLiteral("CredentialId"));
    if (!id)
        return QString();
    if (!id->isEmpty() || !create)
        return *id;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return updatePrefs(QStringLiteral("CredentialId"), fresh) ? fresh : QString();
}

std::optional<QString> C_LogModel::readPassword(const QString &entry)
{
    const QString account = credentialAccount(false);
    if (!account.isEmpty()) {
        auto &store = platform::CredentialStore::shared();
        QString error;
        if (auto secret = store.readPassword(entry, account, &error))
            return *secret;
        if (!error.isEmpty())
            qWarning("Credential store: %s", qPrintable(error));
        // Typed in this run where the credential service could not keep it.
        if (!error.isEmpty() || !store.isAvailable())
            if (auto kept = platform::sessionSecret(entry, account))
                return *kept;
    }
    const auto legacy = readPrefsForEntry(entry);
    if (!legacy)
        return std::nullopt;
    if (legacy->isEmpty())
        return QLatin1String("");
    const QString text = common::utf8TextFromBase64Text(*legacy);
    // Found in the clear (in effect): moved now, the row blanked once the store took it.
    if (!text.isEmpty())
        savePassword(entry, text);
    return text;
}

bool C_LogModel::savePassword(const QString &entry, const QString &secret)
{
    const QString account = credentialAccount(true);
    if (account.isEmpty()) {
        qWarning("Error updating %s: the contest log cannot be written", qPrintable(entry));
        return false;
    }
    QString error;
    auto &store = platform::CredentialStore::shared();
    if (!store.savePassword(entry, account, secret, &error)) {
        // Never into the log instead: the password would sit there in the clear.
        qWarning("Error updating %s: %s", qPrintable(entry), qPrintable(error));
        // It still serves this run (the uploads need it); an old row stays,
        // so the next start loses nothing.
        qWarning("The contest log's %s is kept for this session only", qPrintable(entry));
        platform::keepSessionSecret(entry, account, secret);
        return false;
    }
    if (platform::sessionSecret(entry, account))  // not the one typed before (an emptied password goes)
        platform::keepSessionSecret(entry, account, secret);
    return updatePrefs(entry, QLatin1String(""));
}

std::optional<QVariantMap> C_LogModel::readAccount(int which)
{
    const auto *keys = which == 0 ? kContestLotwKeys : kContestClublogKeys;
    const size_t count = which == 0 ? std::size(kContestLotwKeys) : std::size(kContestClublogKeys);
    QVariantMap map;
    for (size_t i = 0; i < count; ++i) {
        const ContestAccountKey &k = keys[i];
        const QString entry = QLatin1String(k.entry);
        const auto value = k.kind == ContestAccountKey::Password ? readPassword(entry) : readPrefsForEntry(entry);
        if (!value)
            return std::nullopt;
        if (k.kind == ContestAccountKey::Flag)
            map.insert(QLatin1String(k.key), *value == kContestTrue);
        else
            map.insert(QLatin1String(k.key), *value);
    }
    return map;
}

bool C_LogModel::writeAccount(int which, const QVariantMap &prefs)
{
    const auto *keys = which == 0 ? kContestLotwKeys : kContestClublogKeys;
    const size_t count = which == 0 ? std::size(kContestLotwKeys) : std::size(kContestClublogKeys);
    bool all = true;
    for (size_t i = 0; i < count; ++i) {
        const ContestAccountKey &k = keys[i];
        const QString key = QLatin1String(k.key);
        if (!prefs.contains(key))
            continue;
        const QString entry = QLatin1String(k.entry);
        bool ok = false;
        switch (k.kind) {
        case ContestAccountKey::Text: ok = updatePrefs(entry, prefs.value(key).toString()); break;
        case ContestAccountKey::Flag:
            ok = updatePrefs(entry, prefs.value(key).toBool() ? kContestTrue : QStringLiteral("False"));
            break;
        case ContestAccountKey::Password: ok = savePassword(entry, prefs.value(key).toString()); break;
        }
        if (!ok && k.kind != ContestAccountKey::Password)
            qWarning(k.errorLine, "the row was not written");
        all = all && ok;
    }
    return all;
}

std::optional<QVariantMap> C_LogModel::getLotwPrefs() { return readAccount(0); }
bool C_LogModel::saveLotwPrefs(const QVariantMap &prefs) { return writeAccount(0, prefs); }
std::optional<QVariantMap> C_LogModel::getClublogPrefs() { return readAccount(1); }
bool C_LogModel::saveClublogPrefs(const QVariantMap &prefs) { return writeAccount(1, prefs); }

bool C_LogModel::migrateLegacyPasswords()
{
    bool all = true;
    for (const QString &entry : kContestPasswordEntries) {
        const auto legacy = readPrefsForEntry(entry);
        if (!legacy) {
            all = false;
            continue;
        }
        if (legacy->isEmpty())
            continue;
        const QString account = credentialAccount(false);
        QString error;
        if (!account.isEmpty() && platform::CredentialStore::shared().readPassword(entry, account, &error)) {
            // The store already holds the newer password; only the row goes.
            all = updatePrefs(entry, QLatin1String("")) && all;
            continue;
        }
        const QString text = common::utf8TextFromBase64Text(*legacy);
        if (text.isEmpty()) {
            qWarning("The %s row of the contest log holds no readable password; it is kept", qPrintable(entry));
            continue;
        }
        // Blanks the row only once the credential store took the password.
        all = savePassword(entry, text) && all;
    }
    return all;
}

} // namespace tvk::contest
