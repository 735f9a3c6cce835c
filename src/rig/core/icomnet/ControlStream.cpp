/*
 * Drives a login to an Icom radio over a control stream, then opens the CI-V stream once the radio
 * accepts the connection request. Control runs from start() through the optional host lookup to
 * open(), and from pkt6Rcvd() on the radio's answers move it forward in handleAnswer(). The
 * request waits for both the radio's info and a token answer, in either order. Each token renewal
 * repeats the request. Audio is opened separately on demand, and microphone samples may arrive on
 * another thread, so that path has its own locked pointer.
 */
#include "rig/core/icomnet/ControlStream.h"

#include <QHostInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace tvk::rig::icomnet {

namespace {

// Counted from the login answer. The first renewal token leaves one retry interval after this
// period, about 61 s after login.
constexpr int kReauthMs = 60000;
constexpr int kReauthRetryMs = 1000;
constexpr qint64 kReauthTries = 9;  // the eleventh tick gives up (11 s)

// Ports outside 1024 to 65535 give the fallback: 0 or 80 as control port becomes 50001, while
// 50010 is kept. The range check also makes the narrowing cast lossless.
quint16 portOr(int configured, quint16 fallback)
{
    return configured >= 1024 && configured <= 65535 ? quint16(configured) : fallback;
}

} // namespace

ControlStream::ControlStream(ControlStreamDelegate &delegate, Scheduler &scheduler, QString host, int controlPort,
                             int serialPort, int audioPort, const QString &userName, const QString &password,
                             QObject *parent)
    : QObject(parent), m_delegate(delegate), m_scheduler(scheduler), m_delayed(scheduler),
      m_remoteHostText(std::move(host)), m_controlStreamPort(portOr(controlPort, 50001)),
      m_serialStreamPort(portOr(serialPort, 50002)), m_audioStreamPort(portOr(audioPort, 50003)),
      m_radioName(16, '\0')
{
    const CredentialTable &table = CredentialTable::shipped();
    m_encodedUserName16 = encodeText16(userName, table);
    m_encodedPassword16 = encodeText16(password, table);
    // Skipped input is only warned about, once per skipped item over both texts. Whether a login
    // is possible at all is decided in start() through ok().
    for (int i = 0; i < m_encodedUserName16.skipped + m_encodedPassword16.skipped; ++i)
        qWarning("Error in encode text");
}

ControlStream::~ControlStream()
{
    // -1 means no lookup is pending; the callback puts it back to -1 when it runs.
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    // Their last reports would come to this object.
    for (const QPointer<QObject> &p : m_dropped)
        delete p.data();
}

// Empties the owner's pointer at once but leaves the object alive until the event loop deletes it.
// Code that runs in between already sees a null stream.
template <typename T>
void ControlStream::dropLater(std::unique_ptr<T> &p)
{
    // Often called from inside the stream's own report: it goes once that returns.
    if (!p)
        return;
    T *stream = p.release();
    // Entries whose stream is already deleted have turned null by themselves. Clearing them here
    // keeps the list from growing when audio is opened and closed repeatedly.
    m_dropped.erase(std::remove_if(m_dropped.begin(), m_dropped.end(), [](const QPointer<QObject> &q) { return q.isNull(); }),
                    m_dropped.end());
    m_dropped.emplace_back(stream);
    stream->deleteLater();
}

// For a host name, true means only that the lookup has begun. A name that does not resolve is
// reported later through loginFailed().
bool ControlStream::start()
{
    m_authID.clear();
    m_authOk = false;
    QString problem;
    if (!m_encodedUserName16.ok())
        problem = QStringLiteral("user name %1").arg(m_encodedUserName16.error);
    else if (!m_encodedPassword16.ok())
        problem = QStringLiteral("password %1").arg(m_encodedPassword16.error);
    if (!problem.isEmpty()) {
        icomNetLog(QStringLiteral("[Control] No login: %1").arg(problem));
        m_delegate.loginFailed(problem);
        return false;
    }
    QHostAddress literal;
    if (literal.setAddress(m_remoteHostText)) {
        open(literal);
        return m_common != nullptr;
    }
    // A host name: resolved without holding up the main thread.
    m_lookupId = QHostInfo::lookupHost(m_remoteHostText, this, [this](const QHostInfo &info) {
        m_lookupId = -1;
        // Takes the first IPv4 address in the list; a host with nothing but IPv6 addresses ends in
        // the "not found" report.
        for (const QHostAddress &a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                open(a);
                return;
            }
        }
        icomNetLog(QStringLiteral("[Control] Host %1 not found").arg(m_remoteHostText));
        m_delegate.loginFailed(QStringLiteral("host %1 not found").arg(m_remoteHostText));
    });
    return true;
}

void ControlStream::open(const QHostAddress &address)
{
    // The lookup may finish after disconnectRadio(), and then no socket may be opened any more.
    if (m_ended)
        return;
    m_remoteHost = address;
    m_common = std::make_unique<CommonStream>(*this, m_scheduler);
    if (!m_common->initWithName(QStringLiteral("Control"), address, m_controlStreamPort, m_localPorts.control)) {
        // The null pointer is what start() reads as failure for a literal address.
        m_common.reset();
        return;
    }
    m_common->start();
}

// Numbers login, token and connection request packets from one counter, beginning at 0 and
// wrapping from 65535 to 0. The lock keeps two callers from getting the same number.
quint16 ControlStream::takeInner()
{
    std::lock_guard guard(m_lock_1);
    return m_authInnerSendSeq++;
}

void ControlStream::pkt6Rcvd()
{
    // The login goes out as a tracked packet, so the Pkt0 layer has to be started first.
    m_common->startPkt0();
    sendLogin();
    icomNetLog(QStringLiteral("[Control] Login request sent"));
}

void ControlStream::sendLogin()
{
    // The bound is exclusive, so this covers the whole 16-bit range, 0 to 65535.
    const auto random = quint16(QRandomGenerator::global()->bounded(65536));
    m_common->sendTrackedPaket(loginPacket(m_common->localSID(), m_common->remoteSID(), takeInner(), random,
                                           m_encodedUserName16.bytes, m_encodedPassword16.bytes));
}

void ControlStream::sendToken(quint8 code)
{
    // Before a login answer the id is empty, and an answer too short to hold bytes 26 to 31 gives
    // fewer than six; in both cases nothing is sent.
    if (!m_common || m_authID.size() != 6)
        return;
    const QByteArray local = m_common->localSID(), remote = m_common->remoteSID();
    // Only while both ids are known.
    if (local == QByteArray(4, '\0') || remote == QByteArray(4, '\0'))
        return;
    m_common->sendTrackedPaket(tokenPacket(local, remote, code, takeInner(), m_authID));
}

void ControlStream::sendConnectionRequest()
{
    // Both the radio info and the 0x05 token answer call this. Whichever comes first returns here,
    // and the second one sends the request.
    if (!m_authOk || !m_gotA8ReplyID || !m_common)
        return;
    if (m_audio)
        m_audio->setStreamSubRxAudio(m_streamSubRxAudio);
    ConnectionRequest r;
    r.authId = m_authID;
    r.a8ReplyId = m_a8replyID;
    // Sixteen zero bytes until a stream answer has supplied the name, so renewals carry the name
    // that the first request lacked.
    r.radioName = m_radioName;
    r.user16 = m_encodedUserName16.bytes;
    r.subRxAudio = m_streamSubRxAudio;
    r.rx8bit = m_rxIs8bitsOnly;
    r.tx8bit = m_txIs8bitsOnly;
    r.sampleRate = m_audioSampleRate;
    r.civPort = m_serialStreamPort;
    r.audioPort = m_audioStreamPort;
    r.txBufferMs = m_txSeqBufLengthMs;
    m_common->sendTrackedPaket(connectionRequestPacket(m_common->localSID(), m_common->remoteSID(), takeInner(), r));
}

void ControlStream::newUnhandledData(const QByteArray &data) { handleAnswer(data); }

void ControlStream::handleAnswer(const QByteArray &d)
{
    switch (classifyControlAnswer(d)) {
    case ControlAnswer::RadioInfo:
        m_a8replyID = d.mid(66, 16);
        m_gotA8ReplyID = true;
        icomNetLog(QStringLiteral("[Control] a8ReplyId rcvd"));
        sendConnectionRequest();
        return;
    case ControlAnswer::LoginAnswer:
        // Returns before the id is stored and the renewal timer is created, so a refused login
        // sends no token.
        if (loginRefused(d)) {
            icomNetLog(QStringLiteral("[Control] Invalid username/password"));
            m_delegate.loginFailed(QStringLiteral("invalid user name or password"));
            return;
        }
        m_authID = d.mid(26, 6);
        icomNetLog(QStringLiteral("[Control] Login okay"));
        sendToken(0x02);
        m_reAuthTimer = m_scheduler.createTimer();
        m_reAuthTimer->onTimeout = [this] { startReauth(); };
        m_reAuthTimer->start(kReauthMs, true);
        // It is the answer to this 0x05, not to the 0x02 above, that sets m_authOk and allows the
        // connection request.
        m_delayed.after(10, [this] { sendToken(0x05); });
        return;
    case ControlAnswer::TokenAnswer: {
        const int code = quint8(d[21]);
        if (code == 0x01) {
            m_authOk = false;
            icomNetLog(QStringLiteral("[Control] Log out okay"));
        } else if (code == 0x05) {
            m_authOk = true;
            // No retry timer exists until the first renewal, though the token answer after login
            // already comes through here.
            if (m_reAuthRetryTimer)
                m_reAuthRetryTimer->stop();
            sendConnectionRequest();
        } else {
            icomNetLog(QStringLiteral("[Control] Reauth %1 ????").arg(code));
        }
        return;
    }
    case ControlAnswer::RadioStatus:
        if (d[48] == 0 && d[49] == 0 && d[50] == 0 && quint8(d[64]) == 0x01)
            icomNetLog(QStringLiteral("[Control] Radio disconnected"));
        return;
    case ControlAnswer::StreamAnswer: {
        m_radioName = d.mid(64, 16);
        if (quint8(d[96]) == 0x01) {
            m_audioRequestOkay = true;
            m_authID = d.mid(26, 6);
            // Each renewal brings the answer again: pinging starts once.
            const bool first = !m_serial;
            if (first) {
                m_common->startPeriodicPkt7();
                m_common->startPeriodicPkt0();
            }
            icomNetLog(QStringLiteral("[Control] Audio request cfd: %1")
                           .arg(QString::fromUtf8(m_radioName).remove(QChar(0))));
            // A serial stream that failed to start or was dropped after a lost connection leaves
            // this null, so the next accepted answer builds a new one.
            if (!m_serial) {
                m_serial = std::make_unique<SerialStream>(*this, m_scheduler);
                if (!m_serial->startToHost(m_remoteHost, m_serialStreamPort, m_localPorts.serial))
                    dropLater(m_serial);
            }
        } else {
            icomNetLog(QStringLiteral("[Control] Audio request failed (%1)  %2")
                           .arg(int(quint8(d[96])))
                           .arg(QString::fromUtf8(d.mid(64, 79)).remove(QChar(0))));
            // Only a refusal that follows an accepted request is reported as lost audio; a refusal
            // of the first request is just logged.
            if (m_audioRequestOkay)
                m_delegate.streamIsConnected(QStringLiteral("Audio"), false);
            m_audioRequestOkay = false;
        }
        return;
    }
    case ControlAnswer::Unhandled:
        break;
    }
    icomNetLog(QStringLiteral("[Control] Unhandled socket data in: %1").arg(QString::fromLatin1(d.left(64).toHex(' '))));
}

void ControlStream::startReauth()
{
    m_reAuthCounter = 0;
    m_reAuthRetryTimer = m_scheduler.createTimer();
    m_reAuthRetryTimer->onTimeout = [this] { reauthTick(); };
    m_reAuthRetryTimer->start(kReauthRetryMs, true);
}

void ControlStream::reauthTick()
{
    sendToken(0x05);
    // The counter is tested before it is raised: ticks one to ten see 0 to 9 and go on, the
    // eleventh sees 10. A 0x05 answer in between stops the timer, and startReauth() begins again
    // at 0.
    if (m_reAuthCounter > kReauthTries) {
        m_reAuthRetryTimer->stop();
        disconnectRadio();
        icomNetLog(QStringLiteral("[Control] ReAuth time out"));
        return;
    }
    ++m_reAuthCounter;
}

void ControlStream::newTurnaroundTime(double ms) { m_delegate.newTurnaroundTime(ms); }

void ControlStream::disconnectRadio()
{
    if (m_ended)
        return;
    // Set before anything is torn down, so a report that leads back here returns at once, and
    // open() and openAudioStream() refuse from now on.
    m_ended = true;
    if (m_reAuthTimer)
        m_reAuthTimer->stop();
    if (m_reAuthRetryTimer)
        m_reAuthRetryTimer->stop();
    m_delayed.cancelAll();
    // The logout token needs the control stream, so it must go out before that stream's disconnect
    // below.
    if (m_common && !m_common->isEnded() && m_authID.size() == 6)
        sendToken(0x01);
    // Read now because dropAudio() clears the pointer.
    const bool hadAudio = bool(m_audio);
    dropAudio();
    if (m_common && !m_common->isEnded())
        m_common->sendDisconnect();
    if (m_serial) {
        m_serial->sendDisconnect();
        dropLater(m_serial);
    }
    // As when the audio stream is closed: the dropped stream's own last report
    // never comes, so the audio window hears it from here.
    if (hadAudio)
        m_delegate.streamIsConnected(QStringLiteral("Audio"), false);
}

// Losing "Control" takes the whole link down, while losing "Serial" or "Audio" drops just that
// stream. The delegate is told last, when the accessors already return null for what was dropped.
void ControlStream::streamIsConnected(const QString &name, bool connected)
{
    if (!connected) {
        if (name == u"Control") {
            if (m_common && !m_common->isEnded())
                m_common->sendDisconnect();
            disconnectRadio();
            // Ended, so no longer kept: its socket and layers go with it.
            dropLater(m_common);
        } else if (name == u"Serial" && m_serial) {
            m_serial->sendDisconnect();
            dropLater(m_serial);
        } else if (name == u"Audio" && m_audio) {
            dropAudio();
        }
    }
    m_delegate.streamIsConnected(name, connected);
}

void ControlStream::sendDataToTrx(const QByteArray &civ)
{
    // Without a serial stream the bytes are discarded, not queued.
    if (m_serial)
        m_serial->sendDataToTrx(civ);
}

void ControlStream::newDataFromSerialStream(const QByteArray &civ) { m_delegate.newDataFromTrx(civ); }

void ControlStream::newAudioDataFromTrx(const QByteArray &first, const QByteArray &second, bool is8Bit)
{
    m_delegate.newAudioDataFromTrx(first, second, is8Bit);
}

void ControlStream::openAudioStream()
{
    // The address stays null until open() has run, so audio cannot be opened while the host name
    // is still being resolved.
    if (m_ended || m_remoteHost.isNull())
        return;
    if (!m_audio) {
        m_audio = std::make_unique<AudioStream>(*this, m_scheduler);
        if (!m_audio->startToHost(m_remoteHost, m_audioStreamPort, m_localPorts.audio)) {
            dropLater(m_audio);
            return;
        }
        // Other threads get the pointer only after the stream has started; a failed start leaves
        // it null.
        std::lock_guard g(m_audioSendLock);
        m_audioForSending = m_audio.get();
    }
    m_audio->setStreamSubRxAudio(m_streamSubRxAudio);
}

void ControlStream::closeAudioStream()
{
    if (!m_audio)
        return;
    dropAudio();
    // The dropped stream goes before its ping layer's last report ("Audio"
    // gone) could come: the audio window hears it from here.
    m_delegate.streamIsConnected(QStringLiteral("Audio"), false);
}

void ControlStream::dropAudio()
{
    if (!m_audio)
        return;
    {
        // Waits for a newAudioDataToTrx() call in progress. Once the pointer is null no sending
        // thread can reach the stream, and it can be disconnected and dropped.
        std::lock_guard g(m_audioSendLock);
        m_audioForSending = nullptr;
    }
    m_audio->sendDisconnect();
    dropLater(m_audio);
}

void ControlStream::newAudioDataToTrx(const QByteArray &samples)
{
    // Held during the whole call, not just the null test, so dropAudio() cannot retire the stream
    // while samples are being handed over. Samples that come without an open stream are discarded.
    std::lock_guard g(m_audioSendLock);
    if (m_audioForSending)
        m_audioForSending->newAudioData(samples, m_txIs8bitsOnly);
}

} // namespace tvk::rig::icomnet
