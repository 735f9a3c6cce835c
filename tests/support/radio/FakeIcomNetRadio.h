#pragma once
// An Icom radio on the network, for tests, the benchmark and hand trials:
// control, CI-V and audio streams on three UDP ports of 127.0.0.1. It does
// the handshake, checks the login against the credential table, hands out
// and renews a token, sends radio information, grants the streams, answers
// pings and retransmit requests, bridges the CI-V stream to a fake CI-V
// radio and records the audio it gets. It can be told to lose, reorder or
// duplicate what it sends, to fall silent and to ask for retransmissions.
//
// It builds and reads its packets itself (not with the program's helpers),
// so the tests compare two independent readings of the protocol.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <map>
#include <memory>

class QTcpSocket;
class QUdpSocket;

namespace tvk::test {

class FakeCivRadio;

class FakeIcomNetRadio : public QObject {
    Q_OBJECT
public:
    enum Stream { Control = 0, Serial = 1, Audio = 2 };

    // `tableText`: the credential table (lines "row value").
    FakeIcomNetRadio(FakeCivRadio &civ, QString user, QString password, const QByteArray &tableText,
                     QObject *parent = nullptr);
    ~FakeIcomNetRadio() override;

    // The three ports open on `address`; another loopback address than the
    // program's lets the program bind the same port numbers, as it does.
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    bool listen();
    quint16 port(Stream s) const;

    // Script.
    bool silent = false;          // nothing is answered
    bool answerReady = true;      // are-you-ready gets its answer
    bool answerRenewals = true;   // token requests 05 get their answer
    bool grantStreams = true;
    QByteArray radioName = "IC-7300";
    struct Faults {
        int dropNext = 0;         // tracked packets to lose
        int duplicateNext = 0;    // tracked packets sent twice
        bool reorderNext = false; // the next tracked packet goes after the one following it
    };
    std::array<Faults, 3> faults;
    void requestRetransmit(Stream s, quint16 first, quint16 last);
    // A tracked packet from the radio (header filled in here).
    void sendTracked(Stream s, QByteArray packet);
    void sendAudio(const QByteArray &prefix6, const QByteArray &samples);

    // What was heard.
    struct StreamLog {
        QList<QByteArray> received;
        int areYouThere = 0;
        int areYouReady = 0;
        int pings = 0;
        int disconnects = 0;
        int retransmitRequests = 0;
        QList<QByteArray> resentToClient;
    };
    std::array<StreamLog, 3> log;
    QByteArray lastLogin;
    QByteArray lastConnectionRequest;
    QList<int> tokenCodes;
    int refusedLogins = 0;
    bool civOpen = false;
    QList<QByteArray> audioIn;
    // The samples of every audio packet heard, in order (headers taken off).
    QByteArray audioSamplesIn() const;
    QByteArray token = QByteArray::fromHex("a1a2a3a4a5a6");
    quint16 nextSeq(Stream s) const { return m_streams[s].sendSeq; }

    // The encoding of a text the radio expects (its own reading of the table).
    QByteArray encode(const QString &text) const;

signals:
    void datagramReceived(int stream);

private:
    struct StreamState {
        std::unique_ptr<QUdpSocket> socket;
        QHostAddress peer;
        quint16 peerPort = 0;
        QByteArray peerId = QByteArray(4, '\0');
        QByteArray ownId;
        quint16 sendSeq = 1;
        std::map<quint16, QByteArray> history;
        QByteArray held;  // a reordered packet waiting for the next one
    };
    void onDatagram(Stream s, const QByteArray &d, const QHostAddress &from, quint16 fromPort);
    void onControl(const QByteArray &d);
    void onSerial(const QByteArray &d);
    void write(Stream s, const QByteArray &d);
    void resend(Stream s, quint16 seq);
    QByteArray header(Stream s, int size, quint16 type, quint16 seq) const;

    FakeCivRadio &m_civ;
    QString m_user, m_password;
    std::array<quint8, 95> m_table{};
    std::array<StreamState, 3> m_streams;
    std::unique_ptr<QTcpSocket> m_bridge;
    quint16 m_civSeq = 0;
};

} // namespace tvk::test
