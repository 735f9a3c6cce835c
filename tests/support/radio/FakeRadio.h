#pragma once
// The radio side of a link, for tests, scripts and hand trials. A fake holds
// radio state, answers as the real radio would, can be scripted (turn the
// dial, key up), logs what it received and, from a seed, cuts its answers
// into random chunks (or merges them), adds noise bytes and delays. It
// serves a pseudo-terminal, a TCP port or a WebSocket port on 127.0.0.1.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <memory>

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;
class QWebSocket;

namespace tvk::test {

class PtyPair;

struct FakeRadioOptions {
    quint32 seed = 0;         // 0: answers go out whole
    int maxChunk = 0;         // with a seed: chunks of 1…maxChunk bytes (0: 1…8)
    double noiseRate = 0.0;   // chance of a stray byte (0x80–0xFF) before an answer
    int delayMs = 0;          // before every answer
};

class FakeRadio : public QObject {
    Q_OBJECT
public:
    explicit FakeRadio(FakeRadioOptions options = {}, QObject *parent = nullptr);
    ~FakeRadio() override;

    // Serves a new pseudo-terminal (optionally named by a link); the program opens slavePath().
    bool servePty(const QString &linkPath = QString());
    QString slavePath() const;
    PtyPair *pty() const { return m_pty.get(); }
    // Serves TCP (raw bytes) or WebSocket text on 127.0.0.1; answers the port.
    quint16 serveTcp();
    quint16 serveWebSocket();
    // Closes the link as if unplugged.
    void unplug();
    // On a pseudo-terminal: nothing the program sent is still unread here,
    // no answer is still to leave, and the program has read every answer.
    // (Other links: always true.)
    bool linkQuiet() const;

    // Operator actions and the state, for scripts.
    virtual void turnDial(double kHz) {}
    virtual void keyUp(bool on) {}
    virtual QString stateJson() const { return QStringLiteral("{}"); }
    // Bytes the radio sends of its own accord (a report the program did not ask for).
    void sendUnasked(const QByteArray &bytes) { reply(bytes); }

    // Everything received, and the commands the protocol layer recognised.
    QByteArray received;
    QStringList commands;
    void setOptions(const FakeRadioOptions &o);
    // A slower or quicker radio from now on; answers already waiting keep
    // their time, and none leaves ahead of one asked before it.
    void setDelay(int ms) { m_options.delayMs = ms; }
    int delay() const { return m_options.delayMs; }

signals:
    void commandReceived(const QString &command);
    void stateChanged();

protected:
    // Bytes from the program (any chunking).
    virtual void onBytes(const QByteArray &bytes) = 0;
    // Sends an answer (chunked, noisy, delayed as the options say).
    void reply(const QByteArray &bytes);
    void note(const QString &command);
    // The commands ending in `terminator` that these bytes complete (a part
    // waits for the next chunk; a runaway part without one is dropped).
    QList<QByteArray> takeCommands(const QByteArray &bytes, char terminator);
    // The state as one compact JSON line: the VFOs, mode, split and PTT,
    // plus what a protocol adds.
    static QString vfoStateJson(double freqA, double freqB, const QJsonValue &mode, bool split, bool ptt,
                                QJsonObject more = {});

private:
    void write(const QByteArray &bytes);
    void deliver(const QByteArray &bytes);

    FakeRadioOptions m_options;
    QRandomGenerator m_random;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<QTcpServer> m_tcp;
    QTcpSocket *m_client = nullptr;
    std::unique_ptr<QWebSocketServer> m_ws;
    QWebSocket *m_wsClient = nullptr;
    QByteArray m_outQueue;
    QByteArray m_commandPending;
    bool m_flushPending = false;
    qint64 m_lastDueMs = 0;  // when the last delayed answer leaves (monotonic clock)
};

} // namespace tvk::test
