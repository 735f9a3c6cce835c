#pragma once
// The tagged text of DXLab Commander's TCP interface as its clients (other
// loggers, WSJT-X) speak it: commands "<command:N>Name<parameters:M>…" with
// no terminator, replies such as "<CmdFreq:9>14074.000". Shared by the
// per-radio server and the WSJT-X server: reading commands out of a byte
// stream, tag values, the frequency reader and the mode names, and the
// listening socket with its connection set.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

#include "network/NetworkAccess.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace tvk::common {
class MyFunctions;
}

namespace tvk::network {

// Cuts complete commands out of what one connection sent; commands split
// across reads are joined, several in one read all come out. Linear in what
// arrives, whatever it holds.
class CommanderReader {
public:
    // A connection that sends this much without a whole command is dropped.
    static constexpr qsizetype kMaxPending = 64 * 1024;

    // False when the pending text grew past the limit.
    bool append(const QByteArray &bytes, QStringList &commands);
    qsizetype pending() const { return m_buffer.size(); }

private:
    QStringDecoder m_utf8{QStringDecoder::Utf8};
    QString m_buffer;
};

// What a client sent, for the log: the command name only, cut short, with
// anything unprintable replaced.
QString commanderLogName(const QString &command);

// The log lines of received commands a server does not handle: a client can
// send thousands a second, the log takes a few a minute and says once when
// it stops taking them.
class CommanderCommandLog {
public:
    static constexpr int kLinesPerMinute = 20;
    // "<tag> Received: <name>", unless the minute's lines are used up.
    void received(const QString &tag, const QString &command);
    // The lines written (tests).
    QStringList written() const { return m_written; }
    void setClockForTesting(std::function<qint64()> msNow) { m_now = std::move(msNow); }

private:
    std::function<qint64()> m_now;
    qint64 m_windowStart = -1;
    int m_lines = 0;
    QStringList m_written;
};

// The value of a tag ("xcvrfreq", "1") in a command, found without regard to
// case; empty when missing or cut short.
QString commanderTag(const QString &tag, const QString &command);
// The command name (the value of "<command:N>").
QString commanderName(const QString &command);

// A frequency text of a client in kHz: "14,074.000", "14.074,000",
// "1.296.000,000", "14,074" all read; a single separator stays decimal only
// when the value then lies in an amateur band.
double commanderFrequency(const QString &text, const std::function<bool(double kHz)> &inBand);
// The same with the program's band plan.
double commanderFrequency(const QString &text, common::MyFunctions &bands);

// fldigi's and the radios' mode names as Commander's clients know them.
QString convertFldigiToCmdrMode(const QString &mode);

// "<Tag:N>value".
QByteArray commanderReply(const QString &tag, const QString &value);

// The listening socket and its connections, at "NetworkListenAddress",
// taking links only from loopback and "NetworkAllowedHosts", with the
// station server's limits: a fixed number of connections, a few per peer
// (every loopback address is one peer), and a cap on what a client leaves
// unread: its reading pauses until it has read its replies. Silence: a link
// that never sent a command its server knows is closed after
// kIdleTimeoutMs; one that holds the transmitter after kKeyedSilenceMs
// without a command (WSJT-X polls every second unless told otherwise); any
// other (a client that only waits for pushes) is never cut.
class CommanderListener : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 32;
    static constexpr int kMaxConnectionsPerPeer = 4;
    // WSJT-X polls at most every 99 s.
    static constexpr int kIdleTimeoutMs = 120000;
    static constexpr int kKeyedSilenceMs = 10000;
    // Replies a client may leave unread before its commands wait.
    static constexpr qint64 kMaxWriteBacklog = 256 * 1024;
    // What Qt buffers of one client; the rest waits in the system.
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    CommanderListener();
    ~CommanderListener() override;

    // Empty on success, else the reason.
    QString listen(quint16 port);
    bool isListening() const;
    quint16 listeningPort() const;
    void closeAll();
    // Replies past the backlog cap are dropped (the client's reading waits).
    void write(quint64 connection, const QByteArray &bytes);
    int connectionCount() const { return int(m_connections.size()); }
    bool isPaused(quint64 connection) const;
    // The program at the far end of the connection (see peerProgram), read
    // once; empty for a connection not known.
    QString programOf(quint64 connection);
    // Replace kIdleTimeoutMs and kKeyedSilenceMs (tests).
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    void setKeyedSilenceMs(int ms) { m_keyedSilenceMs = ms; }
    // The server took a command of the connection; whether it now holds
    // the transmitter sets how long it may stay silent.
    void commandTaken(quint64 connection, bool holdsTransmitter);
    // Closes the links silent past their bound (a timer calls it; tests too).
    void closeSilent();
    void setClockForTesting(std::function<qint64()> msNow) { m_now = std::move(msNow); }
    // Replaces peerKey for the per-peer cap (tests: loopback addresses stand for other hosts).
    void setPeerKeyForTesting(std::function<QString(const QHostAddress &)> key) { m_peerKey = std::move(key); }

    // How a peer's address becomes its host name (a reverse lookup on Qt's
    // lookup threads unless a test replaces it; an empty function restores
    // that). done gets the name, or an empty text when the address has none.
    using PeerNameLookup = std::function<void(QObject *context, const QHostAddress &address,
                                              std::function<void(const QString &name)> done)>;
    static void setPeerNameLookupForTesting(PeerNameLookup lookup);

    // A link taken, named by its host name once the lookup answered (its
    // address text when there is no name); before its closing at the latest.
    std::function<void(quint64 connection, const QString &peer)> accepted;
    std::function<void(quint64 connection, const QString &command)> command;
    // A known connection closed (error text may be empty).
    std::function<void(quint64 connection, const QString &peer, const QString &error)> closed;
    // A link refused, with the reason; once per peer and reason an hour.
    std::function<void(const QString &peer, const QString &reason)> refused;

private:
    struct Connection {
        QTcpSocket *socket = nullptr;
        QString peer;  // host name once known, else the address text
        QString peerKey;
        bool announced = false;  // the accepted line was given
        CommanderReader reader;
        qint64 lastHeardMs = 0;
        bool taken = false;  // sent a command its server knows
        bool holds = false;  // holds the transmitter
        bool paused = false;
        QString program;
    };
    void acceptPending();
    void refuse(QTcpSocket *socket, const QString &peer, const QString &peerKey, const QString &reason);
    void readFrom(quint64 id);
    void written(quint64 id);
    void drop(quint64 id, const QString &error);
    void announce(quint64 id, const QString &name);

    QTcpServer *m_masterSocket = nullptr;
    AllowedHosts m_allowed;
    RefusalReporter m_refusals;
    std::map<quint64, std::unique_ptr<Connection>> m_connections;
    quint64 m_nextId = 1;
    int m_idleTimeoutMs = kIdleTimeoutMs;
    int m_keyedSilenceMs = kKeyedSilenceMs;
    QTimer *m_silenceTimer = nullptr;
    std::function<qint64()> m_now;
    std::function<QString(const QHostAddress &)> m_peerKey;
};

} // namespace tvk::network
