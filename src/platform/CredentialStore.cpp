#include "platform/CredentialStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace tvk::platform {

namespace {
std::unique_ptr<CredentialStore> &sharedSlot()
{
    static std::unique_ptr<CredentialStore> store;
    return store;
}
std::mutex g_sharedLock;

// Runs a keychain job to its end; qtkeychain answers through signals.
bool runJob(QKeychain::Job &job, QString *error)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);  // a dead service must not hang us
    job.start();
    loop.exec();
    if (job.error() == QKeychain::NoError)
        return true;
    if (error)
        *error = job.error() == QKeychain::EntryNotFound ? QString() : job.errorString();
    return false;
}
} // namespace

CredentialStore &CredentialStore::shared()
{
    std::lock_guard g(g_sharedLock);
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<KeychainCredentialStore>();
    return *slot;
}

void CredentialStore::setShared(std::unique_ptr<CredentialStore> store)
{
    std::lock_guard g(g_sharedLock);
    sharedSlot() = std::move(store);
}

KeychainCredentialStore::KeychainCredentialStore(QString serviceName) : m_serviceName(std::move(serviceName)) {}

bool CredentialStore::savePassword(const QString &service, const QString &account, const QString &secret,
                                   QString *error)
{
    if (!secret.isEmpty())
        return writePassword(service, account, secret, error);
    QString why;
    if (deletePassword(service, account, &why) || why.isEmpty())
        return true;
    if (error)
        *error = why;
    return false;
}

QString KeychainCredentialStore::entryKey(const QString &service, const QString &account) const
{
    return service + QLatin1Char(':') + account;
}

std::optional<QString> KeychainCredentialStore::readPassword(const QString &service, const QString &account,
                                                             QString *error)
{
    QKeychain::ReadPasswordJob job(m_serviceName);
    job.setKey(entryKey(service, account));
    if (!runJob(job, error))
        return std::nullopt;
    return job.textData();
}

bool KeychainCredentialStore::writePassword(const QString &service, const QString &account, const QString &secret,
                                            QString *error)
{
    QKeychain::WritePasswordJob job(m_serviceName);
    job.setKey(entryKey(service, account));
    job.setTextData(secret);
    if (runJob(job, error))
        return true;
    if (error && error->isEmpty())
        *error = QStringLiteral("No credential service is available; the password was not stored.");
    return false;
}

bool KeychainCredentialStore::deletePassword(const QString &service, const QString &account, QString *error)
{
    QKeychain::DeletePasswordJob job(m_serviceName);
    job.setKey(entryKey(service, account));
    QString err;
    if (runJob(job, &err))
        return true;
    if (err.isEmpty())  // nothing stored is not a failure
        return true;
    if (error)
        *error = err;
    return false;
}

bool KeychainCredentialStore::isAvailable() const
{
    // The Secret Service is on the session bus, running or activatable.
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    if (bus.interface()->isServiceRegistered(name))
        return true;
    const auto activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

std::optional<QString> InMemoryCredentialStore::readPassword(const QString &service, const QString &account,
                                                             QString *error)
{
    std::lock_guard g(m_lock);
    auto it = m_entries.find({service, account});
    if (error)
        error->clear();
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

bool InMemoryCredentialStore::writePassword(const QString &service, const QString &account, const QString &secret,
                                            QString *)
{
    std::lock_guard g(m_lock);
    m_entries[{service, account}] = secret;
    return true;
}

bool InMemoryCredentialStore::deletePassword(const QString &service, const QString &account, QString *)
{
    std::lock_guard g(m_lock);
    m_entries.erase({service, account});
    return true;
}

size_t InMemoryCredentialStore::size() const
{
    std::lock_guard g(m_lock);
    return m_entries.size();
}

} // namespace tvk::platform
