/*
 * Keeps secrets in the desktop's credential service, in a map for tests, or in a separate map that
 * lasts for this run. A keychain call first checks that the service is on the session bus, then
 * starts a job on the main thread and blocks until it answers or the wait runs out. Job and caller
 * share one outcome record, which outlives whichever of them ends first. The stores never consult
 * the session map themselves; callers do that.
 */
#include "platform/CredentialStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <condition_variable>

#include "platform/Queues.h"

namespace tvk::platform {

namespace {
std::unique_ptr<CredentialStore> &sharedSlot()
{
    static std::unique_ptr<CredentialStore> store;
    return store;
}
std::mutex g_sharedLock;

// A keychain job answers through a signal on the main thread, where qtkeychain
// keeps its D-Bus traffic. The job lives on the heap and deletes itself once
// finished; a caller that stopped waiting leaves this record behind, never a
// job that points at freed memory.
struct KeychainOutcome {
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
    // A QPointer, so a late answer finds null instead of a loop that has left the stack.
    QPointer<QEventLoop> waitingLoop;  // main-thread callers only
};

enum class KeychainOp { Read, Write, Delete };

// How long a caller waits for the credential service to answer.
constexpr int kKeychainWaitMs = 15000;

// Must run on the main thread. The secret is used for Write only; the other operations ignore it.
// The connection holds its own reference to the outcome, so the caller may return before the job
// finishes.
void startKeychainJobOnMain(KeychainOp op, const QString &serviceName, const QString &key, const QString &secret,
                            const std::shared_ptr<KeychainOutcome> &outcome)
{
    QKeychain::Job *job = nullptr;
    switch (op) {
    case KeychainOp::Read:
        job = new QKeychain::ReadPasswordJob(serviceName);
        break;
    case KeychainOp::Write: {
        auto *w = new QKeychain::WritePasswordJob(serviceName);
        w->setTextData(secret);
        job = w;
        break;
    }
    case KeychainOp::Delete:
        job = new QKeychain::DeletePasswordJob(serviceName);
        break;
    }
    job->setAutoDelete(true);  // deleted by qtkeychain after "finished"
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome](QKeychain::Job *j) {
        QPointer<QEventLoop> loop;
        {
            std::lock_guard g(outcome->lock);
            outcome->error = j->error();
            outcome->errorText = j->errorString();
            if (auto *r = qobject_cast<QKeychain::ReadPasswordJob *>(j))
                outcome->text = r->textData();
            outcome->done = true;
            // Copied under the lock but used after it is released, so the woken caller can take
            // the lock at once.
            loop = outcome->waitingLoop;
        }
        outcome->cv.notify_all();
        if (loop)
            loop->quit();
    });
    job->start();
}

// Runs one keychain job and waits for its answer: on the main thread with a
// local event loop, elsewhere by handing the job to the main thread and
// waiting without an event loop of this thread's own.
std::shared_ptr<KeychainOutcome> runKeychainJob(KeychainOp op, const QString &serviceName, const QString &key,
                                                const QString &secret)
{
    auto outcome = std::make_shared<KeychainOutcome>();
    // Without an application object there is no main event loop to deliver the job's signal, so
    // the call fails at once instead of waiting.
    if (!QCoreApplication::instance()) {
        outcome->done = true;
        outcome->error = QKeychain::OtherError;
        outcome->errorText = QStringLiteral("No application is running.");
        return outcome;
    }
    if (isMainThread()) {
        // The local loop keeps delivering other events, so timers and slots of the program can run
        // before this call returns. Callers on the main thread must expect such re-entry.
        QEventLoop loop;
        outcome->waitingLoop = &loop;
        startKeychainJobOnMain(op, serviceName, key, secret, outcome);
        {
            std::lock_guard g(outcome->lock);
            // The job may already have finished inside start(). Its quit() then came before exec()
            // and had no effect, so entering the loop now would wait the full 15 seconds.
            if (outcome->done)
                return outcome;
        }
        QTimer::singleShot(kKeychainWaitMs, &loop, &QEventLoop::quit);  // a dead service must not hang us
        loop.exec();
        std::lock_guard g(outcome->lock);
        outcome->waitingLoop = nullptr;
    } else {
        runOnMain([op, serviceName, key, secret, outcome] { startKeychainJobOnMain(op, serviceName, key, secret, outcome); });
        std::unique_lock g(outcome->lock);
        // The predicate covers an answer that came before the wait began, as well as spurious
        // wake-ups. The main thread must keep handling events meanwhile; if it is blocked on this
        // thread, the wait can only time out.
        outcome->cv.wait_for(g, std::chrono::milliseconds(kKeychainWaitMs), [&] { return outcome->done; });
    }
    std::lock_guard g(outcome->lock);
    // Running out of time ends the wait, not the job: a write or delete reported here as
    // unanswered may still be carried out later.
    if (!outcome->done) {
        outcome->error = QKeychain::OtherError;
        outcome->errorText = QStringLiteral("The credential service did not answer.");
    }
    return outcome;
}

// A missing entry gives false with an empty error, any other failure gives false with the
// service's text. Callers rely on that difference to tell "nothing stored" from "failed".
bool keychainOk(const KeychainOutcome &o, QString *error)
{
    if (o.error == QKeychain::NoError)
        return true;
    if (error)
        *error = o.error == QKeychain::EntryNotFound ? QString() : o.errorText;
    return false;
}

// Asking the bus costs a round trip; the answer is kept for a few seconds.
constexpr qint64 kAvailabilityCacheMs = 10000;

bool secretServiceOnBus()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    if (bus.interface()->isServiceRegistered(name))
        return true;
    // A service that is not running but activatable counts as present, because D-Bus starts it on
    // the first request.
    const auto activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

std::atomic<bool> g_toldUnavailable{false};
} // namespace

CredentialStore &CredentialStore::shared()
{
    // The lock covers creating and swapping the store, not its use. The returned reference
    // outlives the lock, so setShared must not replace a store that others are still using.
    std::lock_guard g(g_sharedLock);
    auto &slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<KeychainCredentialStore>();
    return *slot;
}

void CredentialStore::setShared(std::unique_ptr<CredentialStore> store)
{
    std::lock_guard g(g_sharedLock);
    // Passing null drops the current store, and the next shared() call creates a keychain store
    // again.
    sharedSlot() = std::move(store);
}

namespace {
struct SessionSecrets {
    std::mutex lock;
    std::map<std::pair<QString, QString>, QString> values;
};
SessionSecrets &sessionSecrets()
{
    static SessionSecrets secrets;
    return secrets;
}
} // namespace

void keepSessionSecret(const QString &service, const QString &account, const QString &secret)
{
    auto &s = sessionSecrets();
    std::lock_guard g(s.lock);
    // A later secret for the same pair replaces the earlier one. An empty secret is kept as a
    // value and is not the same as no entry.
    s.values[{service, account}] = secret;
}

std::optional<QString> sessionSecret(const QString &service, const QString &account)
{
    auto &s = sessionSecrets();
    std::lock_guard g(s.lock);
    const auto it = s.values.find({service, account});
    if (it == s.values.end())
        return std::nullopt;
    return it->second;
}

KeychainCredentialStore::KeychainCredentialStore(QString serviceName) : m_serviceName(std::move(serviceName)) {}

bool CredentialStore::savePassword(const QString &service, const QString &account, const QString &secret,
                                   QString *error)
{
    if (!secret.isEmpty())
        return writePassword(service, account, secret, error);
    QString why;
    // An empty reason means there was no entry to delete, which is the state asked for.
    if (deletePassword(service, account, &why) || why.isEmpty())
        return true;
    if (error)
        *error = why;
    return false;
}

QString KeychainCredentialStore::entryKey(const QString &service, const QString &account) const
{
    // This form is what finds stored entries again ("LoTW" and "user" give "LoTW:user"); changing
    // it would leave existing ones unreachable.
    return service + QLatin1Char(':') + account;
}

bool KeychainCredentialStore::answerUnavailable() const
{
    if (isAvailable())
        return false;
    // The flag is shared by all instances and never reset, so the warning appears once per run
    // even if the service comes and goes.
    if (!g_toldUnavailable.exchange(true))
        qWarning("No credential service (Secret Service) is available: passwords and keys are not stored.");
    return true;
}

std::optional<QString> KeychainCredentialStore::readPassword(const QString &service, const QString &account,
                                                             QString *error)
{
    if (error)
        error->clear();
    // The error stays empty here, just as for an absent entry; only isAvailable() tells the two
    // cases apart.
    if (answerUnavailable())
        return std::nullopt;  // nothing is stored where there is no store
    const auto outcome = runKeychainJob(KeychainOp::Read, m_serviceName, entryKey(service, account), QString());
    if (!keychainOk(*outcome, error))
        return std::nullopt;
    return outcome->text;
}

bool KeychainCredentialStore::writePassword(const QString &service, const QString &account, const QString &secret,
                                            QString *error)
{
    const QString none = QStringLiteral("No credential service is available; the password was not stored.");
    if (answerUnavailable()) {
        if (error)
            *error = none;
        return false;
    }
    const auto outcome = runKeychainJob(KeychainOp::Write, m_serviceName, entryKey(service, account), secret);
    if (keychainOk(*outcome, error))
        return true;
    // keychainOk leaves the error empty for EntryNotFound, but a failed write must give the user a
    // reason.
    if (error && error->isEmpty())
        *error = none;
    return false;
}

bool KeychainCredentialStore::deletePassword(const QString &service, const QString &account, QString *error)
{
    if (answerUnavailable())
        return true;  // nothing can be stored there
    const auto outcome = runKeychainJob(KeychainOp::Delete, m_serviceName, entryKey(service, account), QString());
    QString err;
    if (keychainOk(*outcome, &err))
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
    std::lock_guard g(m_availabilityLock);
    // The lock is held during the bus query, so other threads wait for its answer instead of
    // asking too. The age starts after the query, and a service that starts or stops may go
    // unnoticed for up to 10 seconds.
    if (!m_availabilityAge.isValid() || m_availabilityAge.hasExpired(kAvailabilityCacheMs)) {
        m_available = secretServiceOnBus();
        m_availabilityAge.start();
    }
    return m_available;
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
    // Erasing an absent entry does nothing and still reports success, as the keychain store does.
    m_entries.erase({service, account});
    return true;
}

size_t InMemoryCredentialStore::size() const
{
    std::lock_guard g(m_lock);
    return m_entries.size();
}

} // namespace tvk::platform
