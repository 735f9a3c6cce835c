#pragma once
// One telnet-style connection to a DX-cluster node: connecting, the automatic
// log-in dialogue, the keep-alive probe after silence, reconnecting, host
// path messages, and the status texts the cluster window shows for them.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "cluster/ClusterAddress.h"

class QTcpSocket;

namespace tvk::common {
class DesktopNotifier;
}
namespace tvk::network {
class HostReachability;
}

namespace tvk::cluster {

// Colours of the terminal texts.
enum class ClusterTextColor { Label, Red, Blue, Green };

// Intervals of one connection in ms; tests shorten them.
struct ClusterTimings {
    int keepAliveMs = 180000;
    int keepAliveMs2 = 90000;  // connection 2 probes twice as often
    int reconnectAfterProbeMs = 30000;
    int reconnectAfterDropMs = 10000;
    int connectTimeoutMs = 10000;
    int reconnectTimeoutMs = 5000;
};

// Bytes of a node into text, line by line: each complete line is read as
// UTF-8, else as Latin-1; a line that is neither (bytes 80-9F, which are no
// Latin-1 text) is dropped alone. An unfinished line waits for the rest of
// its bytes unless it is plain ASCII (a log-in prompt has no line end).
class ClusterLineDecoder {
public:
    static constexpr qsizetype kMaxPending = 4096;
    struct Result {
        QString text;
        int unreadable = 0;  // lines dropped
    };
    Result feed(const QByteArray &bytes);
    void clear() { m_pending.clear(); }

private:
    QByteArray m_pending;
};

class ClusterConnection : public QObject {
    Q_OBJECT
public:
    // index: 1 ... 4.
    explicit ClusterConnection(int index, QObject *parent = nullptr);
    ~ClusterConnection() override;

    int index() const { return m_index; }
    void setTimings(const ClusterTimings &t) { m_timings = t; }
    void setNotifier(std::shared_ptr<common::DesktopNotifier> notifier) { m_notifier = std::move(notifier); }
    // The own call for the log-in when the node has no user name; a null
    // text while it is still being read: the log-in's user name then waits
    // for ownCallKnown().
    void setMyCallProvider(std::function<QString()> f) { m_myCall = std::move(f); }
    void ownCallKnown();
    // Whether received chunks are dropped (the window's pause switch).
    void setPauseFlagProvider(std::function<bool()> f) { m_paused = std::move(f); }

    void setNode(const ClusterAddress &node) { dxAddressUsed = node; }
    const ClusterAddress &node() const { return dxAddressUsed; }
    void setLogInCommand(const QString &text) { m_firstCommand = text; }
    void setAutoLogin(bool on) { autoLogin = on; }
    bool getAutoLogin() const { return autoLogin; }

    // The connect button: toggles; ignored while the button is disabled.
    void buttonConnectPushed();
    // Connects to the node (nothing while connected or connecting).
    void connectToNode(int timeoutMs);
    // Drops the socket; the disconnected callback runs when it was up or connecting.
    void disconnectSocket();
    // Stops both timers (window closing).
    void stopTimers();
    // Sends text as UTF-8 when the socket is up; false when it is dropped.
    bool sendText(const QString &text);

    // Timer actions, public so that a test can run them at once.
    void resetTimerKeepAlive();
    void checkIfConnectionIsLiving();
    void reconnectAfterDie();

    bool isConnected() const { return m_isConnected; }
    bool isTryToReconnect() const { return tryToReconnect; }
    bool isKeepAliveRunning() const { return timerKeepAlive.isActive(); }
    bool isReconnectRunning() const { return timerReconnect.isActive(); }
    int reconnectInterval() const { return timerReconnect.interval(); }
    int keepAliveInterval() const { return timerKeepAlive.interval(); }

    // What the window shows for this connection.
    QString buttonTitle() const { return m_buttonTitle; }
    bool buttonEnabled() const { return m_buttonEnabled; }
    bool selectorEnabled() const { return m_selectorEnabled; }
    QString tabLabel() const { return m_tabLabel; }

    // Checks whether a host can be reached now (tests replace it).
    static void setReachabilityCheckForTesting(std::function<bool(const QString &)> check);

signals:
    // A status text or received text for the terminal.
    void terminalText(int index, const QString &text, tvk::cluster::ClusterTextColor color);
    // A decoded chunk for the line intake.
    void chunkReceived(int index, const QString &text);
    // Lines of a read that could not be read as text were dropped.
    void linesUnreadable(int index, int count);
    // The connected socket appeared (for the keyboard focus) or the controls changed.
    void connectedNow(int index);
    void controlsChanged(int index);
    // The terminal starts afresh (a new connection came up).
    void terminalCleared(int index);

private:
    void onConnected();
    void onReadyRead();
    void onSocketError();
    void onSocketDisconnected();
    void handleDisconnected(QString error);
    void logInDialogue(const QString &chunk);
    void writeRaw(const QByteArray &bytes);
    void showFailure();
    void setDownControls(const QString &tabLabel);
    void onReachabilityChanged();
    bool hostIsReachable() const;
    void write(const QString &text, ClusterTextColor color) { emit terminalText(m_index, text, color); }
    void notifyUser(const QString &text);

    const int m_index;
    ClusterTimings m_timings;
    QTcpSocket *dxSocket = nullptr;
    ClusterAddress dxAddressUsed;
    QString m_firstCommand;
    bool m_isConnected = false;
    bool m_socketActive = false;  // connecting or connected: one disconnected callback owed
    QString m_pendingError;
    bool autoLogin = false;
    bool tryToReconnect = false;
    bool connectionIsLiving = false;
    bool alreadyUserNameSent = false;
    bool m_userNameWaits = false;  // asked for before the own call was known
    bool alreadyPasswordSent = false;
    bool alreadyFirstCommandSent = false;
    bool loginIsFinished = false;
    QTimer timerKeepAlive;
    QTimer timerReconnect;
    QTimer m_connectTimeout;
    std::unique_ptr<network::HostReachability> reach;
    std::shared_ptr<common::DesktopNotifier> m_notifier;
    std::function<QString()> m_myCall;
    std::function<bool()> m_paused;
    QString m_buttonTitle = QStringLiteral("Connect");
    bool m_buttonEnabled = true;
    bool m_selectorEnabled = true;
    QString m_tabLabel;
    qsizetype m_shownLineLength = 0;  // of the line the terminal shows last
    ClusterLineDecoder m_decoder;
};

} // namespace tvk::cluster
