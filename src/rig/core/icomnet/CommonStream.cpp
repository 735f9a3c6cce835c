/*
 * Runs one UDP connection to an Icom radio: handshake, pings, resending and loss statistics.
 * CommonStream owns the socket and two helpers: Pkt0 answers resend requests from its history of
 * tracked packets, and Pkt7 pings and judges whether the radio is still there. start repeats a
 * first request until the radio answers, then a second one runs until the ready answer, on which
 * the delegate's pkt6Rcvd takes over. Outgoing packets go into an outbox through sendData and are
 * written by drainOutbox on this object's thread. sendDisconnect ends the connection, and the
 * helpers are released 100 ms later.
 */
#include "rig/core/icomnet/CommonStream.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"

namespace tvk::rig::icomnet {

namespace {

constexpr int kHandshakeIntervalMs = 500;
// The counter is raised before it is tested, so 20 requests go out, at 0 to 9.5 s, and the 21st
// call, at 10 s, disconnects instead of sending.
constexpr int kHandshakeRunaway = 21;   // sends without an answer (10 s)
constexpr int kStatisticMs = 5000;
constexpr int kIdleMs = 1000;
constexpr int kPingMs = 3000;
constexpr int kRadioSilentMs = 15000;
constexpr int kReplyLateMs = 10000;
// A request naming more packets than the history holds is answered only for
// the history's worth: nothing older could be resent anyway.
constexpr int kMaxResendPerPair = kHistoryLimit;

// The address of the interface that routes to the radio (no packet is sent:
// connecting a UDP socket only picks the route).
QHostAddress icomNetRouteAddress(const QHostAddress &radio, quint16 port)
{
    QUdpSocket probe;
    probe.connectToHost(radio, port);
    QHostAddress a = probe.localAddress();
    probe.abort();
    return a;
}

} // namespace

void icomNetLog(const QString &line)
{
    platform::runOnMain([line] { platform::NotificationCenter::defaultCenter().post(notif::WriteDebug, line); });
}

// ------------------------------------------------------------------- Pkt0

Pkt0::Pkt0(CommonStream &owner, Scheduler &scheduler, QString streamName)
    : m_owner(owner), m_scheduler(scheduler), m_streamName(std::move(streamName))
{
    m_statisticTimer = m_scheduler.createTimer();
    m_statisticTimer->onTimeout = [this] { statisticTick(); };
    m_statisticTimer->start(kStatisticMs, true);
}

// Released with its connection or 0.1 s after its end, whichever comes first.
Pkt0::~Pkt0() { icomNetLog(QStringLiteral("[%1] Pkt0 dealloc").arg(m_streamName)); }

// More than a test: a retransmit request is also carried out here, by resending the packets it
// names. An idle packet only gives true.
bool Pkt0::isPkt0Type(const QByteArray &d)
{
    if (isIdle(d))
        return true;
    const auto pairs = retransmitRequest(d);
    if (!pairs)
        return false;
    const bool single = d.size() == kHeaderSize;
    for (const auto &[first, last] : *pairs) {
        if (single)
            icomNetLog(QStringLiteral("[%1] Rcvd retransmit request packet: %2").arg(m_streamName).arg(first));
        else
            icomNetLog(QStringLiteral("[%1] Rcvd retransmit request packets: %2 - %3")
                           .arg(m_streamName).arg(first).arg(last));
        // The difference is taken in 16 bits, so a range across the wrap works: first 65534 and
        // last 1 give 3 + 1 = 4 packets, numbered 65534, 65535, 0 and 1. A last that lies before
        // first gives a huge count, which the limit cuts down.
        const int count = std::min(int(quint16(last - first)) + 1, kMaxResendPerPair);
        for (int i = 0; i < count; ++i)
            resend(quint16(first + i));
    }
    return true;
}

void Pkt0::resend(quint16 seq)
{
    bool found = false;
    // What resendFor returns is sent and counted in either case; a miss only adds a log line.
    const QByteArray bytes = m_history.resendFor(seq, m_owner.localSID(), m_owner.remoteSID(), &found);
    if (!found)
        icomNetLog(QStringLiteral("[%1] TX Packet# %2 not found").arg(m_streamName).arg(seq));
    m_owner.sendData(bytes);
    ++m_resentPackets;
}

void Pkt0::startPeriodicSend()
{
    m_sendPkt0Timer = m_scheduler.createTimer();
    m_sendPkt0Timer->onTimeout = [this] {
        // Idle packets fill pauses only. They go out as tracked packets themselves, so sending one
        // renews m_dateLastSentPacket like any other.
        if (m_scheduler.nowMs() - m_dateLastSentPacket.load() > kIdleMs)
            sendTrackedPaket(idlePacket(0, m_owner.localSID(), m_owner.remoteSID()));
    };
    m_sendPkt0Timer->start(kIdleMs, true);
}

void Pkt0::sendTrackedPaket(const QByteArray &packet)
{
    if (m_history.sendTracked(packet, [this](const QByteArray &p) { m_owner.sendData(p); })) {
        ++m_sentPackets;
        m_dateLastSentPacket = m_scheduler.nowMs();
    }
}

void Pkt0::sendDisconnect()
{
    if (m_sendPkt0Timer)
        m_sendPkt0Timer->stop();
    m_statisticTimer->stop();
}

void Pkt0::statisticTick()
{
    // Read and cleared in one step, so a packet counted meanwhile on the audio worker falls into
    // the next period instead of being lost. A result of -1 tells the delegate that nothing was
    // sent.
    const qint64 sent = m_sentPackets.exchange(0);
    if (sent < 1) {
        m_owner.delegate().streamTxErrors(m_streamName, -1.0);
    } else {
        // A resent packet weighs half: 200 sent and 10 resent give t = 195 and an error rate of
        // 2.5 percent.
        const qint64 t = qint64(double(sent) - 0.5 * double(m_resentPackets));
        m_owner.delegate().streamTxErrors(m_streamName, 100.0 - double(t) * 100.0 / double(sent));
    }
    m_resentPackets = 0;
}

// ------------------------------------------------------------------- Pkt7

Pkt7::Pkt7(CommonStream &owner, Scheduler &scheduler, QString name)
    : m_owner(owner), m_scheduler(scheduler), m_name(std::move(name)), m_dateLastPkt7Rcvd(scheduler.nowMs())
{
}

Pkt7::~Pkt7() { icomNetLog(QStringLiteral("[%1] Pkt7 dealloc").arg(m_name)); }

bool Pkt7::isRunning() const { return m_sendPkt7Timer && m_sendPkt7Timer->isActive(); }

void Pkt7::startPeriodicSend(quint16 first)
{
    m_sendSeq = first;
    m_innerSendSeq = 0x8304;
    // Silence is counted from the first ping: the control stream starts
    // pinging only once the radio grants the streams, which may be a renewal
    // or more after the stream was made.
    m_dateLastPkt7Rcvd = m_scheduler.nowMs();
    // The link is taken as good before the first reply; only silence or a late reply reported
    // further down revokes that.
    m_owner.reportConnected(true);
    m_sendPkt7Timer = m_scheduler.createTimer();
    m_sendPkt7Timer->onTimeout = [this] { tick(); };
    m_sendPkt7Timer->start(kPingMs, true);
}

void Pkt7::tick()
{
    const auto random = quint8(QRandomGenerator::global()->bounded(256));
    m_owner.sendData(pingRequest(m_sendSeq, m_owner.localSID(), m_owner.remoteSID(), random, m_innerSendSeq));
    if (m_name == u"Control")
        m_lastSentSeq = m_sendSeq;
    m_pingSent = true;
    m_lastSendDate = m_scheduler.nowMs();
    ++m_sendSeq;
    ++m_innerSendSeq;
    // Tested once per ping, every 3 s, so the report can come up to one ping period after the 15 s
    // have passed.
    if (m_scheduler.nowMs() - m_dateLastPkt7Rcvd > kRadioSilentMs) {
        icomNetLog(QStringLiteral("[%1] No response from the radio").arg(m_name));
        m_owner.reportConnected(false);
    }
}

void Pkt7::handlePkt7(const QByteArray &d)
{
    if (!isRunning())
        return;
    // A nonzero byte 16 marks the radio's reply to our ping; zero marks a ping of its own, which
    // is answered with pingReply at the end.
    if (quint8(d[16]) != 0) {
        const qint64 now = m_scheduler.nowMs();
        // Only a reply to the latest ping gives a measured time. If ping 8 was the last and the
        // reply carries 7, the fixed 3000 ms, one ping period, is reported.
        if (m_name == u"Control" && m_pingSent)
            m_owner.delegate().newTurnaroundTime(readU16LE(d, 6) != m_lastSentSeq ? 3000.0
                                                                                   : double(now - m_lastSendDate));
        // Measured against the previous reply, so this has to come before the date is renewed.
        // With replies at 0, 12 and 15 s, the one at 12 s reports false because of the gap, and
        // the one at 15 s reports true again.
        const bool upToDate = now - m_dateLastPkt7Rcvd < kReplyLateMs;
        m_dateLastPkt7Rcvd = now;
        m_owner.reportConnected(upToDate);
        return;
    }
    m_owner.sendData(pingReply(d, m_owner.localSID(), m_owner.remoteSID()));
}

void Pkt7::sendDisconnect()
{
    if (m_sendPkt7Timer)
        m_sendPkt7Timer->stop();
}

// ----------------------------------------------------------- CommonStream

CommonStream::CommonStream(StreamCommonDelegate &delegate, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_scheduler(scheduler), m_delayed(scheduler)
{
}

CommonStream::~CommonStream()
{
    // Cuts the signal connections first, so the socket cannot call into this object while it is
    // being destroyed.
    if (m_socket)
        m_socket->disconnect();
    if (!m_streamName.isEmpty())
        icomNetLog(QStringLiteral("[%1] Common dealloc").arg(m_streamName));
}

bool CommonStream::initWithName(const QString &name, const QHostAddress &host, quint16 port, int localPort)
{
    m_streamName = name;
    m_remoteHost = host;
    m_port = port;
    m_statisticTimer = m_scheduler.createTimer();
    m_statisticTimer->onTimeout = [this] { statisticTick(); };
    m_statisticTimer->start(kStatisticMs, true);
    m_pkt7 = std::make_unique<Pkt7>(*this, m_scheduler, name);

    const QHostAddress route = icomNetRouteAddress(host, port);
    bool v4 = false;
    route.toIPv4Address(&v4);
    if (v4) {
        icomNetLog(QStringLiteral("[%1] My ip address: %2").arg(name, route.toString()));
    } else {
        icomNetLog(QStringLiteral("[%1] Local address has wrong format!").arg(name));
        icomNetLog(QStringLiteral("[%1] Using 192.168.123.123 ...").arg(name));
    }
    {
        // The audio worker reads both identifiers while packing, hence the lock. The remote one
        // stays zero until the radio's first answer brings it.
        std::lock_guard guard(m_idLock);
        m_localSID = localSid(route, port);
        m_remoteSID = QByteArray(4, '\0');
    }

    m_socket = std::make_unique<QUdpSocket>();
    // A negative localPort means the same number as the radio's port; 0 lets the system choose,
    // and localPort() then tells which.
    const quint16 bindPort = localPort < 0 ? port : quint16(localPort);
    // On a loopback radio (the tests' fake) nothing needs to hear outside.
    const QHostAddress bindAddress = host.isLoopback() ? QHostAddress(QHostAddress::LocalHost)
                                                       : QHostAddress(QHostAddress::AnyIPv4);
    if (!m_socket->bind(bindAddress, bindPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        icomNetLog(QStringLiteral("[%1] Error starting udpSocket listener (bind): %2").arg(name, m_socket->errorString()));
        // With the socket gone, start returns at once and localPort() gives 0.
        m_socket.reset();
        m_statisticTimer->stop();
        return false;
    }
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &CommonStream::readPending);
    connect(m_socket.get(), &QUdpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // A refused send (ICMP unreachable) is no reason to give up: the
        // ping layer decides when the radio is gone.
        if (m_socket)
            icomNetLog(QStringLiteral("[%1] Socket TX error: %2").arg(m_streamName, m_socket->errorString()));
    });
    icomNetLog(QStringLiteral("[%1] socket started").arg(name));
    return true;
}

quint16 CommonStream::localPort() const { return m_socket ? m_socket->localPort() : 0; }

QByteArray CommonStream::localSID() const
{
    std::lock_guard guard(m_idLock);
    return m_localSID;
}

QByteArray CommonStream::remoteSID() const
{
    std::lock_guard guard(m_idLock);
    return m_remoteSID;
}


void CommonStream::start()
{
    if (!m_socket)
        return;
    m_startCounter = 0;
    m_pk6Counter = 0;
    m_timerStart = m_scheduler.createTimer();
    m_timerStart->onTimeout = [this] { sendAreYouThere(); };
    m_timerStart->start(kHandshakeIntervalMs, true);
    // Sent at once, so the first request does not wait for the 500 ms timer.
    sendAreYouThere();
}

void CommonStream::sendAreYouThere()
{
    if (++m_startCounter >= kHandshakeRunaway) {
        icomNetLog(QStringLiteral("[%1] Timer Start runaway").arg(m_streamName));
        sendDisconnect();
        return;
    }
    sendData(areYouTherePacket(localSID()));
    icomNetLog(QStringLiteral("[%1] 'I am here' sent").arg(m_streamName));
}

void CommonStream::sendAreYouReady()
{
    if (++m_pk6Counter >= kHandshakeRunaway) {
        icomNetLog(QStringLiteral("[%1] Timer Pkt6 runaway").arg(m_streamName));
        sendDisconnect();
        return;
    }
    sendData(areYouReadyPacket(localSID(), remoteSID()));
    icomNetLog(QStringLiteral("[%1] 'Can I log in?' sent").arg(m_streamName));
}

bool CommonStream::openDataStream(const QString &name, const QHostAddress &host, quint16 port, int localPort,
                                  bool idlePackets)
{
    if (!initWithName(name, host, port, localPort))
        return false;
    // Pkt0 has to exist before startPeriodicPkt0, which does nothing without it. The true returned
    // below means that the socket is open and the handshake under way, not that the radio has
    // answered.
    start();
    startPeriodicPkt7();
    startPkt0();
    if (idlePackets)
        startPeriodicPkt0();
    return true;
}

void CommonStream::startPkt0()
{
    if (m_pkt0)
        return;
    std::lock_guard guard(m_pkt0Lock);
    m_pkt0 = std::make_unique<Pkt0>(*this, m_scheduler, m_streamName);
}

void CommonStream::startPeriodicPkt7(quint16 first)
{
    if (m_pkt7 && !m_ended)
        m_pkt7->startPeriodicSend(first);
}

void CommonStream::startPeriodicPkt0()
{
    if (m_pkt0 && !m_ended)
        m_pkt0->startPeriodicSend();
}

void CommonStream::sendTrackedPaket(const QByteArray &packet)
{
    // Held through the whole send, so nilObjects cannot free Pkt0 while the audio worker is inside
    // it. sendData takes m_outLock within this lock, so code holding m_outLock must not ask for
    // m_pkt0Lock.
    std::lock_guard guard(m_pkt0Lock);
    if (m_pkt0 && !m_ended)
        m_pkt0->sendTrackedPaket(packet);
}

void CommonStream::sendData(const QByteArray &packet)
{
    std::lock_guard guard(m_outLock);
    m_outbox.push_back(packet);
    // One queued drain serves a whole burst: further packets just join the outbox. The queued call
    // also brings a packet from the worker over to the thread that owns the socket.
    if (m_drainQueued)
        return;
    m_drainQueued = true;
    QMetaObject::invokeMethod(this, &CommonStream::drainOutbox, Qt::QueuedConnection);
}

void CommonStream::drainOutbox()
{
    std::deque<QByteArray> out;
    {
        std::lock_guard guard(m_outLock);
        // Outbox and flag change under one lock, so a packet added afterwards queues a new drain
        // and is not left behind. The writes happen outside the lock and do not hold up other
        // senders.
        out.swap(m_outbox);
        m_drainQueued = false;
    }
    // A closed socket would bind itself anew on a write.
    if (!m_socket || m_socket->state() != QAbstractSocket::BoundState)
        return;
    for (const QByteArray &p : out)
        m_socket->writeDatagram(p, m_remoteHost, m_port);
}

void CommonStream::requestMultiplePackets(quint16 first, quint16 last)
{
    sendData(retransmitRangeRequest(localSID(), remoteSID(), first, last));
    icomNetLog(QStringLiteral("[%1] RX Packets %2 - %3 requested").arg(m_streamName).arg(first).arg(last));
}

void CommonStream::readPending()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // Read before the sender is checked, since a foreign datagram left in the socket would
        // keep this loop from moving on.
        const QNetworkDatagram dg = m_socket->receiveDatagram(65536);
        // Only the radio, and only on this stream's port, speaks here.
        if (!isFromRadio(dg.senderAddress(), quint16(dg.senderPort()), m_remoteHost, m_port))
            continue;
        handleDatagram(dg.data());
    }
}

void CommonStream::handleDatagram(const QByteArray &d)
{
    if (m_ended)
        return;
    if (isIAmHere(d)) {
        if (!m_timerStart || !m_timerStart->isActive())
            return;  // a repeated answer: the handshake has moved on
        {
            std::lock_guard guard(m_idLock);
            // The radio's identifier is in bytes 8 to 11. It must be stored before sendAreYouReady
            // below, which puts it into its packet.
            m_remoteSID = d.mid(8, 4);
        }
        icomNetLog(QStringLiteral("[%1] 'I heard you' rcvd").arg(m_streamName));
        m_timerStart->stop();
        m_pk6Counter = 0;
        m_timerPk6 = m_scheduler.createTimer();
        m_timerPk6->onTimeout = [this] { sendAreYouReady(); };
        m_timerPk6->start(kHandshakeIntervalMs, true);
        sendAreYouReady();
        return;
    }
    if (isReadyAnswer(d)) {
        // The timer doubles as the state of the handshake: once it is stopped, a repeated answer
        // does not call pkt6Rcvd again.
        if (!m_timerPk6 || !m_timerPk6->isActive())
            return;
        m_timerPk6->stop();
        icomNetLog(QStringLiteral("[%1] 'Please continue' rcvd").arg(m_streamName));
        m_delegate.pkt6Rcvd();
        return;
    }
    if (isPing(d)) {
        m_pkt7->handlePkt7(d);
        return;
    }
    // Must precede the read of the sequence number at offset 6, which a short packet may not have.
    if (d.size() < kHeaderSize) {
        m_delegate.newUnhandledData(d);
        return;
    }
    const quint16 s = readU16LE(d, 6);
    if (isIdle(d) || retransmitRequest(d)) {
        // Called for the resending it does; the result is not needed, as the type is already
        // known.
        if (m_pkt0)
            m_pkt0->isPkt0Type(d);
        m_tracker.controlPacket(s);
        return;
    }
    ++m_rcvdPkts;
    const SequenceTracker::Verdict v = m_tracker.dataPacket(s);
    // When a gap is to be requested, the packet that revealed it is not passed on and is counted
    // with the missing ones: a distance of 3 adds 4 to m_reRqstdPkts.
    if (v.requestMissing) {
        m_reRqstdPkts += v.distance + 1;
        icomNetLog(QStringLiteral("[%1] Missing RX packets: %2").arg(m_streamName).arg(v.distance));
        requestMultiplePackets(v.first, v.last);
        return;
    }
    m_delegate.newUnhandledData(d);
}

void CommonStream::statisticTick()
{
    // With 250 packets received and 5 asked for again, the rate is 2 percent; -1 stands for a
    // period in which no data packet came.
    if (m_rcvdPkts < 1)
        m_delegate.streamRxErrors(m_streamName, -1.0);
    else
        m_delegate.streamRxErrors(m_streamName,
                                  100.0 - double(m_rcvdPkts - m_reRqstdPkts) * 100.0 / double(m_rcvdPkts));
    m_rcvdPkts = 0;
    m_reRqstdPkts = 0;
}

// Works once; later calls return at the top. The outbox is drained directly because the drain that
// sendData queues would run after the socket is closed and drop the goodbye.
void CommonStream::sendDisconnect()
{
    if (m_ended)
        return;
    if (m_timerStart)
        m_timerStart->stop();
    if (m_timerPk6)
        m_timerPk6->stop();
    if (m_statisticTimer)
        m_statisticTimer->stop();
    sendData(disconnectPacket(localSID(), remoteSID()));
    drainOutbox();  // the goodbye leaves before the socket closes
    m_ended = true;
    if (m_pkt0)
        m_pkt0->sendDisconnect();
    if (m_pkt7)
        m_pkt7->sendDisconnect();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
    }
    // The helpers outlive this call because it may be running inside one of them, for instance
    // when a delegate disconnects on Pkt7's report of silence.
    m_delayed.after(100, [this] { nilObjects(); });
}

void CommonStream::nilObjects()
{
    {
        std::lock_guard guard(m_pkt0Lock);
        m_pkt0.reset();
    }
    // The reset also serves as the guard that keeps the final report from being made twice.
    if (m_pkt7) {
        m_pkt7.reset();
        // How the stream object learns that its connection is gone.
        reportConnected(false);
    }
}

} // namespace tvk::rig::icomnet
