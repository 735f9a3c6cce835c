/*
 * Runs the four cluster connections from the stored settings and passes their signals on under its
 * own name, so a listener needs to know the session alone. loadDxClusterPrefs has to run before a
 * node can be picked, because the node list is empty until then. Connections are numbered from 1
 * and kept in arrays counted from 0. The auto-login flag held by each connection decides which
 * ones are brought up after loading and after a system wake.
 */
#include "cluster/ClusterSession.h"

#include "platform/SleepSource.h"

#include "platform/UserDefaults.h"

namespace tvk::cluster {

QString clusterKey(const QString &base, int index)
{
    return index <= 1 ? base : base + QStringLiteral("_%1").arg(index);
}

ClusterSession::ClusterSession(platform::UserDefaults *defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults ? *defaults : platform::UserDefaults::standard())
{
    for (int i = 0; i < kClusterConnections; ++i) {
        auto c = std::make_unique<ClusterConnection>(i + 1, this);
        connect(c.get(), &ClusterConnection::terminalText, this, &ClusterSession::terminalText);
        connect(c.get(), &ClusterConnection::terminalCleared, this, &ClusterSession::terminalCleared);
        connect(c.get(), &ClusterConnection::chunkReceived, this, &ClusterSession::chunkReceived);
        connect(c.get(), &ClusterConnection::linesUnreadable, this, &ClusterSession::linesUnreadable);
        connect(c.get(), &ClusterConnection::controlsChanged, this, &ClusterSession::controlsChanged);
        connect(c.get(), &ClusterConnection::connectedNow, this, &ClusterSession::connectedNow);
        // The array owns the connections and is destroyed before the QObject base, so a connection
        // that is also a child of the session has left the child list by then and is not deleted
        // twice.
        m_connections[i] = std::move(c);
    }
}

ClusterSession::~ClusterSession()
{
    // Timers of all four connections stop before the first connection is destroyed.
    stopAllTimers();
}

QStringList ClusterSession::nodeNames() const
{
    QStringList names;
    for (const ClusterAddress &n : m_nodes)
        names << n.name;
    return names;
}

void ClusterSession::loadDxClusterPrefs()
{
    for (int i = 1; i <= kClusterConnections; ++i)
        connection(i).setAutoLogin(m_defaults.boolForKey(clusterKey(QStringLiteral("DxClusterAutoLogIn"), i)));
    m_nodes = loadClusterAddresses(m_defaults);
    // An empty list gets the default node, so loadPrefs has an item 0 to fall back on.
    if (m_nodes.isEmpty())
        m_nodes.append(defaultClusterAddress());
    m_selected.fill(-1);
    m_firstCommand = m_defaults.stringForKey(QStringLiteral("DxClusterLogInCommand"));
    for (int i = 1; i <= kClusterConnections; ++i)
        connection(i).setLogInCommand(m_firstCommand);
    loadPrefs();
    // Connecting comes last because the node and the log-in command must be set by then.
    // Connections that are already up are left alone.
    for (int i = 1; i <= kClusterConnections; ++i) {
        ClusterConnection &c = connection(i);
        if (c.getAutoLogin() && !c.isConnected())
            c.buttonConnectPushed();
    }
}

void ClusterSession::loadPrefs()
{
    const QStringList names = nodeNames();
    for (int i = 1; i <= kClusterConnections; ++i) {
        const QString key = clusterKey(QStringLiteral("DxClusterUsedName"), i);
        const QString stored = m_defaults.stringForKey(key);
        // Nodes are matched by name; of two with the same name the first is taken.
        int item = names.indexOf(stored);
        if (item < 0) {
            item = 0;
            // The fallback is stored at once, so the next load finds a valid name and does not
            // report the old one again. A connection that never had a name gets the first node
            // without a message.
            m_defaults.setString(key, names.value(0));
            if (!stored.isEmpty())
                emit terminalText(i, tr("DX cluster named '%1' not found!\n").arg(stored), ClusterTextColor::Red);
        }
        m_selected[i - 1] = item;
        connection(i).setNode(m_nodes.value(item));
    }
    emit nodesChanged();
}

void ClusterSession::popSelectDxClusterChanged(int index, int item)
{
    // A selector without a choice may report -1; it is ignored and the stored name stays.
    if (index < 1 || index > kClusterConnections || item < 0 || item >= m_nodes.size())
        return;
    m_selected[index - 1] = item;
    connection(index).setNode(m_nodes.at(item));
    m_defaults.setString(clusterKey(QStringLiteral("DxClusterUsedName"), index), m_nodes.at(item).name);
    emit nodesChanged();
}

void ClusterSession::checkAutoConnectChanged(int index, bool on)
{
    if (index < 1 || index > kClusterConnections)
        return;
    ClusterConnection &c = connection(index);
    c.setAutoLogin(on);
    // Stored as 1 or 0, which loadDxClusterPrefs reads back as a bool.
    m_defaults.setInteger(clusterKey(QStringLiteral("DxClusterAutoLogIn"), index), on ? 1 : 0);
    if (on && !c.isConnected())
        c.buttonConnectPushed();
}

bool ClusterSession::sendText(int index, const QString &text)
{
    if (index < 1 || index > kClusterConnections)
        return false;
    return connection(index).sendText(text);
}

void ClusterSession::receiveSleepNotif()
{
    for (auto &c : m_connections)
        c->disconnectSocket();
}

void ClusterSession::receiveWakeNotif()
{
    // Sleep takes down all four connections, but those without auto-login stay down after waking,
    // even if they were up before.
    for (auto &c : m_connections)
        if (c->getAutoLogin() && !c->isConnected())
            c->buttonConnectPushed();
}

void ClusterSession::watchSleepAndWake()
{
    auto &source = platform::SleepSource::shared();
    // UniqueConnection keeps a second call of this method from connecting the slots twice, which
    // would run them twice per event.
    connect(&source, &platform::SleepSource::willSleep, this, &ClusterSession::receiveSleepNotif,
            Qt::UniqueConnection);
    connect(&source, &platform::SleepSource::didWake, this, &ClusterSession::receiveWakeNotif, Qt::UniqueConnection);
}

void ClusterSession::stopAllTimers()
{
    for (auto &c : m_connections)
        if (c)
            c->stopTimers();
}

} // namespace tvk::cluster
