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

namespace tvk::common {
class MyFunctions;
}

namespace tvk::network {

// Cuts complete commands out of what one connection sent; commands split
// across reads are joined, several in one read all come out.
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
// taking links only from loopback and "NetworkAllowedHosts".
class CommanderListener : public QObject {
    Q_OBJECT
public:
    CommanderListener();
    ~CommanderListener() override;

    // Empty on success, else the reason.
    QString listen(quint16 port);
    bool isListening() const;
    quint16 listeningPort() const;
    void closeAll();
    void write(quint64 connection, const QByteArray &bytes);
    int connectionCount() const { return int(m_connections.size()); }

    std::function<void(quint64 connection, const QString &peer)> accepted;
    std::function<void(quint64 connection, const QString &command)> command;
    // A known connection closed (error text may be empty).
    std::function<void(quint64 connection, const QString &peer, const QString &error)> closed;
    std::function<void(const QString &peer)> refused;

private:
    struct Connection {
        QTcpSocket *socket = nullptr;
        QString peer;
        CommanderReader reader;
    };
    void acceptPending();
    void readFrom(quint64 id);
    void drop(quint64 id, const QString &error);

    QTcpServer *m_masterSocket = nullptr;
    AllowedHosts m_allowed;
    RefusalReporter m_refusals;
    std::map<quint64, std::unique_ptr<Connection>> m_connections;
    quint64 m_nextId = 1;
};

} // namespace tvk::network
