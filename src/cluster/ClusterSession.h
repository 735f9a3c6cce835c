#pragma once
// The four cluster connections of the cluster window with their settings:
// the node list, the node chosen per connection, auto-login and the log-in
// commands, and system sleep and wake.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "cluster/ClusterAddress.h"
#include "cluster/ClusterConnection.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::cluster {

inline constexpr int kClusterConnections = 4;

// Settings key of connection 1 ... 4 ("DxClusterUsedName", "DxClusterUsedName_2" ...).
QString clusterKey(const QString &base, int index);

class ClusterSession : public QObject {
    Q_OBJECT
public:
    explicit ClusterSession(platform::UserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~ClusterSession() override;

    ClusterConnection &connection(int index) { return *m_connections.at(index - 1); }
    const QList<ClusterAddress> &allClusterAddresses() const { return m_nodes; }
    QStringList nodeNames() const;
    // Selector item of connection 1 ... 4 (-1: none).
    int selectedNode(int index) const { return m_selected.at(index - 1); }
    const QString &firstCommand() const { return m_firstCommand; }

    // Auto-login flags, node list and log-in commands, then the node choice;
    // then connects every auto-login connection that is down.
    void loadDxClusterPrefs();
    // The node of each connection from its "DxClusterUsedName" key.
    void loadPrefs();
    // The user picked item `item` in the selector of connection `index`.
    void popSelectDxClusterChanged(int index, int item);
    // The auto-connect box of connection `index`.
    void checkAutoConnectChanged(int index, bool on);
    // Text for the connection's node when it is up; false when it was dropped.
    bool sendText(int index, const QString &text);

    void receiveSleepNotif();
    void receiveWakeNotif();
    // Listens for the system's sleep and wake (the shared logind source).
    void watchSleepAndWake();

    void stopAllTimers();

signals:
    void terminalText(int index, const QString &text, tvk::cluster::ClusterTextColor color);
    void terminalCleared(int index);
    void chunkReceived(int index, const QString &text);
    void linesUnreadable(int index, int count);
    void controlsChanged(int index);
    void connectedNow(int index);
    // The node list or a node choice changed: selectors are filled again.
    void nodesChanged();

private:
    platform::UserDefaults &m_defaults;
    std::array<std::unique_ptr<ClusterConnection>, kClusterConnections> m_connections;
    QList<ClusterAddress> m_nodes;
    std::array<int, kClusterConnections> m_selected{{-1, -1, -1, -1}};
    QString m_firstCommand;
};

} // namespace tvk::cluster
