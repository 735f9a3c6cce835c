#pragma once
// Secrets (service passwords, keys) live only here: the desktop's credential
// service through qtkeychain, or an in-memory store in tests. Without a
// credential service nothing is stored and the caller is told so.

#include <QElapsedTimer>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace tvk::platform {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The store the program uses; tests install an in-memory one.
    static CredentialStore &shared();
    static void setShared(std::unique_ptr<CredentialStore> store);

    // `service` names the account kind ("LoTW", "ClubLog" ...), `account` the user or entry.
    // Absent entries answer an empty optional with an empty error.
    virtual std::optional<QString> readPassword(const QString &service, const QString &account,
                                                QString *error = nullptr) = 0;
    virtual bool writePassword(const QString &service, const QString &account, const QString &secret,
                               QString *error = nullptr) = 0;
    virtual bool deletePassword(const QString &service, const QString &account, QString *error = nullptr) = 0;
    virtual bool isAvailable() const = 0;

    // Stores the secret, or forgets the entry when the secret is empty (an
    // entry that was never there is no failure).
    bool savePassword(const QString &service, const QString &account, const QString &secret, QString *error = nullptr);
};

// Secrets no credential service could take (none is running): kept in
// memory for this run only, never written anywhere. Whoever reads a secret
// asks here when the store is not available.
void keepSessionSecret(const QString &service, const QString &account, const QString &secret);
std::optional<QString> sessionSecret(const QString &service, const QString &account);

// The desktop credential service (Secret Service over D-Bus). Every job runs
// on the main thread; callers on other threads hand it over and wait. With no
// credential service on the bus every call answers at once: nothing stored.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString serviceName = QStringLiteral("Tavrikon"));
    std::optional<QString> readPassword(const QString &service, const QString &account, QString *error = nullptr) override;
    bool writePassword(const QString &service, const QString &account, const QString &secret, QString *error = nullptr) override;
    bool deletePassword(const QString &service, const QString &account, QString *error = nullptr) override;
    bool isAvailable() const override;

private:
    QString entryKey(const QString &service, const QString &account) const;
    // True (and said once in the log) when there is no credential service.
    bool answerUnavailable() const;
    QString m_serviceName;
    mutable std::mutex m_availabilityLock;
    mutable QElapsedTimer m_availabilityAge;
    mutable bool m_available = false;
};

class InMemoryCredentialStore : public CredentialStore {
public:
    std::optional<QString> readPassword(const QString &service, const QString &account, QString *error = nullptr) override;
    bool writePassword(const QString &service, const QString &account, const QString &secret, QString *error = nullptr) override;
    bool deletePassword(const QString &service, const QString &account, QString *error = nullptr) override;
    bool isAvailable() const override { return true; }
    size_t size() const;

private:
    mutable std::mutex m_lock;
    std::map<std::pair<QString, QString>, QString> m_entries;
};

} // namespace tvk::platform
