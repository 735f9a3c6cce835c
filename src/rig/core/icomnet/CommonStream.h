#pragma once
// One UDP stream to an Icom radio on the network: the opening handshake,
// sequence numbers both ways with retransmission (Pkt0), pings and the
// radio's dead time (Pkt7), and receive statistics. Everything that is not
// connection traffic goes up to the stream object as unhandled data.
//
// The socket and all timers live on the main thread. Tracked packets may be
// sent from other threads (the audio packer): stamping, recording and
// queueing for the socket happen under one lock, and the socket writes them
// on the main thread in that order.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "rig/core/Scheduler.h"
#include "rig/core/icomnet/IcomNetPackets.h"

class QUdpSocket;

namespace tvk::rig::icomnet {

class StreamCommonDelegate {
public:
    virtual ~StreamCommonDelegate() = default;
    // The radio answered are-you-ready: the stream may log in or open.
    virtual void pkt6Rcvd() = 0;
    virtual void newUnhandledData(const QByteArray &data) = 0;
    virtual void newTurnaroundTime(double ms) { (void)ms; }
    virtual void streamIsConnected(const QString &name, bool connected) = 0;
    // Percent; -1.0 when nothing was measured in the period.
    virtual void streamTxErrors(const QString &name, double percent) { (void)name, (void)percent; }
    virtual void streamRxErrors(const QString &name, double percent) { (void)name, (void)percent; }
};

// Writes a debug line of the link ("WriteDebug").
void icomNetLog(const QString &line);

class CommonStream;

// The reliability layer: tracked sending, the transmit history, idle
// packets and answers to the radio's retransmit requests.
class Pkt0 {
public:
    Pkt0(CommonStream &owner, Scheduler &scheduler, QString streamName);
    ~Pkt0();
    // Idle packets and retransmit requests; a request is answered here.
    bool isPkt0Type(const QByteArray &d);
    void startPeriodicSend();
    // Thread-safe.
    void sendTrackedPaket(const QByteArray &packet);
    void sendDisconnect();
    const TransmitHistory &history() const { return m_history; }

private:
    void resend(quint16 seq);
    void statisticTick();

    CommonStream &m_owner;
    Scheduler &m_scheduler;
    QString m_streamName;
    TransmitHistory m_history;
    std::unique_ptr<RigTimer> m_sendPkt0Timer;
    std::unique_ptr<RigTimer> m_statisticTimer;
    std::atomic<qint64> m_dateLastSentPacket{0};
    std::atomic<qint64> m_sentPackets{0};
    qint64 m_resentPackets = 0;
};

// The ping layer: pings every 3 s, answers the radio's pings and reports
// the stream down once the radio has been silent for more than 15 s.
class Pkt7 {
public:
    Pkt7(CommonStream &owner, Scheduler &scheduler, QString name);
    ~Pkt7();
    void startPeriodicSend(quint16 first);
    void handlePkt7(const QByteArray &d);
    void sendDisconnect();
    bool isRunning() const;

private:
    void tick();

    CommonStream &m_owner;
    Scheduler &m_scheduler;
    QString m_name;
    std::unique_ptr<RigTimer> m_sendPkt7Timer;
    quint16 m_sendSeq = 0;
    quint16 m_innerSendSeq = 0x8304;
    quint16 m_lastSentSeq = 0;
    bool m_pingSent = false;
    qint64 m_dateLastPkt7Rcvd = 0;
    qint64 m_lastSendDate = 0;
};

class CommonStream : public QObject {
public:
    // `localPort` -1 binds the radio's port number, as the radios expect;
    // tests give 0 so that a fake radio can own those ports.
    CommonStream(StreamCommonDelegate &delegate, Scheduler &scheduler, QObject *parent = nullptr);
    ~CommonStream() override;

    // Opens the socket; false (with a debug line) when it cannot bind.
    bool initWithName(const QString &name, const QHostAddress &host, quint16 port, int localPort = -1);
    void start();
    // The CI-V and audio streams: open, then handshake, pings and the
    // reliability layer at once (idle packets only where asked).
    bool openDataStream(const QString &name, const QHostAddress &host, quint16 port, int localPort, bool idlePackets);
    void startPkt0();
    void startPeriodicPkt7(quint16 first = 2);
    void startPeriodicPkt0();
    // Thread-safe: stamped, recorded and written in sequence order.
    void sendTrackedPaket(const QByteArray &packet);
    // Thread-safe, untracked.
    void sendData(const QByteArray &packet);
    void requestMultiplePackets(quint16 first, quint16 last);
    void sendDisconnect();

    QByteArray localSID() const;
    QByteArray remoteSID() const;
    const QString &streamName() const { return m_streamName; }
    quint16 localPort() const;
    bool isEnded() const { return m_ended; }

    // Called by the layers below.
    StreamCommonDelegate &delegate() { return m_delegate; }
    void reportConnected(bool up) { m_delegate.streamIsConnected(m_streamName, up); }

private:
    void readPending();
    void handleDatagram(const QByteArray &d);
    void sendAreYouThere();
    void sendAreYouReady();
    void statisticTick();
    void drainOutbox();
    void nilObjects();

    StreamCommonDelegate &m_delegate;
    Scheduler &m_scheduler;
    std::unique_ptr<QUdpSocket> m_socket;
    std::unique_ptr<RigTimer> m_timerStart;
    std::unique_ptr<RigTimer> m_timerPk6;
    std::unique_ptr<RigTimer> m_statisticTimer;
    DelayedCalls m_delayed;
    QHostAddress m_remoteHost;
    QString m_streamName;
    SequenceTracker m_tracker;
    quint16 m_port = 0;
    qint64 m_rcvdPkts = 0;
    qint64 m_reRqstdPkts = 0;
    int m_startCounter = 0;
    int m_pk6Counter = 0;
    bool m_ended = false;
    std::unique_ptr<Pkt7> m_pkt7;
    std::mutex m_pkt0Lock;  // the audio packer sends from its worker
    std::unique_ptr<Pkt0> m_pkt0;
    mutable std::mutex m_idLock;
    QByteArray m_localSID;
    QByteArray m_remoteSID;
    // Datagrams waiting for the main thread's socket, in sequence order.
    std::mutex m_outLock;
    std::deque<QByteArray> m_outbox;
    bool m_drainQueued = false;
};

} // namespace tvk::rig::icomnet
