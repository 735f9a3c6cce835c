/*
 * Tells whether a host can be reached and reports changes, judging by the system's network state
 * and not by contacting the host. make() hands out a monitor from the installed factory or,
 * without one, the system monitor. Loopback hosts count as reachable whatever the network state.
 */
#include "services/ClublogHostMonitor.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QObject>

#include <mutex>

namespace tvk::services {

namespace {

std::mutex g_factoryLock;
ClublogHostMonitor::Factory g_factory;

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name that is no literal address gives a null QHostAddress; no name lookup is made.
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

// Without a reachability backend nothing is known, and the request itself
// tells whether the host answers.
bool systemSaysReachable()
{
    // The static makes the backend load once for the whole process.
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    if (!info)
        return true;
    const auto r = info->reachability();
    // Unknown, Site and Online pass as reachable, so a doubtful state lets the request be tried.
    return r != QNetworkInformation::Reachability::Disconnected && r != QNetworkInformation::Reachability::Local;
}

class SystemHostMonitor : public ClublogHostMonitor {
public:
    explicit SystemHostMonitor(QString host) : m_host(std::move(host)) {}
    ~SystemHostMonitor() override { stop(); }

    bool isReachable() override { return isLoopbackHost(m_host) || systemSaysReachable(); }

    void start(std::function<void(bool)> onChange) override
    {
        // Drops an earlier connection, so a second start() does not report each change twice.
        stop();
        systemSaysReachable();  // loads the backend
        QNetworkInformation *info = QNetworkInformation::instance();
        if (!info)
            return;
        // The guard is the context object of the connection: deleting it in stop() or the
        // destructor ends the callbacks, which use this.
        m_guard = std::make_unique<QObject>();
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, m_guard.get(),
                         [this, onChange](QNetworkInformation::Reachability) {
                             if (onChange)
                                 onChange(isReachable());
                         });
    }

    void stop() override { m_guard.reset(); }

private:
    QString m_host;
    std::unique_ptr<QObject> m_guard;  // owns the connection
};

} // namespace

std::unique_ptr<ClublogHostMonitor> ClublogHostMonitor::make(const QString &host)
{
    {
        // The lock is held while the factory runs and is not recursive, so a factory must not call
        // make() or setFactory() itself.
        std::lock_guard g(g_factoryLock);
        if (g_factory)
            return g_factory(host);
    }
    return std::make_unique<SystemHostMonitor>(host);
}

void ClublogHostMonitor::setFactory(Factory factory)
{
    std::lock_guard g(g_factoryLock);
    g_factory = std::move(factory);
}

} // namespace tvk::services
