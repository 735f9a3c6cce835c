/*
 * Runs one node connection as a state machine driven by socket signals and three timers. Received
 * bytes are decoded into text, offered to the log-in dialogue, shown in the terminal and passed on
 * as a chunk. Silence leads to a probe, and an unanswered probe to reconnectAfterDie. However a
 * link or an attempt ends, it passes through handleDisconnected, which m_socketActive lets run
 * once for each connectToNode. A reconnect follows only while both autoLogin and tryToReconnect
 * are set.
 */
#include "cluster/ClusterConnection.h"

#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTcpSocket>

#include <algorithm>
#include <optional>

#include "cluster/ClusterMacros.h"
#include "common/SpotServices.h"
#include "network/HostReachability.h"

namespace tvk::cluster {

namespace {
std::function<bool(const QString &)> &reachabilityCheck()
{
    // The function-local static is shared by all connections; while it is empty, hostIsReachable
    // makes a real probe.
    static std::function<bool(const QString &)> check;
    return check;
}
} // namespace

void ClusterConnection::setReachabilityCheckForTesting(std::function<bool(const QString &)> check)
{
    reachabilityCheck() = std::move(check);
}

ClusterConnection::ClusterConnection(int index, QObject *parent)
    : QObject(parent), m_index(index), dxSocket(new QTcpSocket(this))
{
    // One read takes at most what a line may hold: a node that sends faster
    // than the window shows is slowed by TCP, not held in memory.
    dxSocket->setReadBufferSize(kClusterMaxLine);
    connect(dxSocket, &QTcpSocket::connected, this, &ClusterConnection::onConnected);
    connect(dxSocket, &QTcpSocket::readyRead, this, &ClusterConnection::onReadyRead);
    connect(dxSocket, &QTcpSocket::errorOccurred, this, &ClusterConnection::onSocketError);
    connect(dxSocket, &QTcpSocket::disconnected, this, &ClusterConnection::onSocketDisconnected);
    connect(&timerKeepAlive, &QTimer::timeout, this, &ClusterConnection::checkIfConnectionIsLiving);
    connect(&timerReconnect, &QTimer::timeout, this, &ClusterConnection::reconnectAfterDie);
    m_connectTimeout.setSingleShot(true);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        // Does nothing if the attempt has been settled in the meantime, by success or by failure.
        if (m_isConnected || !m_socketActive)
            return;
        {
            // abort() can emit disconnected at once, which would run the handler with the pending
            // error. Blocked, the handler runs only through the call below, with the time-out
            // text.
            const QSignalBlocker block(dxSocket);
            dxSocket->abort();
        }
        handleDisconnected(tr("Connection attempt timed out"));
    });
}

ClusterConnection::~ClusterConnection()
{
    stopTimers();
    // Without the block, abort() could call back into an object that is being destroyed.
    const QSignalBlocker block(dxSocket);
    dxSocket->abort();
}

void ClusterConnection::buttonConnectPushed()
{
    if (!m_buttonEnabled)
        return;
    m_buttonEnabled = false;
    if (m_isConnected) {
        // Must precede disconnectSocket(), whose handler would otherwise start the reconnect timer
        // for a link the user has just closed. The same handler enables the button again.
        tryToReconnect = false;
        disconnectSocket();
        stopTimers();
    } else if (m_socketActive) {
        m_buttonEnabled = true;  // still connecting: the callback decides
    } else {
        // The button stays disabled during the attempt; onConnected or setDownControls enables it.
        connectToNode(m_timings.connectTimeoutMs);
    }
    emit controlsChanged(m_index);
}

void ClusterConnection::connectToNode(int timeoutMs)
{
    if (m_socketActive)
        return;
    // Set before connectToHost, since handleDisconnected ignores failures that arrive while this
    // flag is false.
    m_socketActive = true;
    m_pendingError.clear();
    m_buttonEnabled = false;
    dxSocket->connectToHost(dxAddressUsed.address, dxAddressUsed.port());
    m_connectTimeout.start(timeoutMs);
    emit controlsChanged(m_index);
}

void ClusterConnection::disconnectSocket()
{
    if (!m_socketActive)
        return;
    {
        // Signals are held back so that the handler runs once, from here, with no error text for a
        // deliberate close.
        const QSignalBlocker block(dxSocket);
        dxSocket->abort();
    }
    handleDisconnected(QString());
}

void ClusterConnection::stopTimers()
{
    timerKeepAlive.stop();
    timerReconnect.stop();
}

bool ClusterConnection::sendText(const QString &text)
{
    if (!m_isConnected || dxSocket->state() != QAbstractSocket::ConnectedState)
        return false;
    writeRaw(text.toUtf8());
    return true;
}

void ClusterConnection::writeRaw(const QByteArray &bytes)
{
    if (dxSocket->state() == QAbstractSocket::ConnectedState)
        dxSocket->write(bytes);
}

void ClusterConnection::onConnected()
{
    m_connectTimeout.stop();
    if (reach)
        reach->stopNotifier();
    // The host path is watched under the name used for connecting, or under the numeric address
    // when the socket has no peer name.
    reach = std::make_unique<network::HostReachability>(dxSocket->peerName().isEmpty()
                                                            ? dxSocket->peerAddress().toString()
                                                            : dxSocket->peerName());
    connect(reach.get(), &network::HostReachability::reachabilityChanged, this,
            &ClusterConnection::onReachabilityChanged);
    reach->startNotifier();

    // Becomes true only once a link has come up, so a first attempt that fails is not repeated by
    // itself.
    tryToReconnect = autoLogin;
    timerReconnect.stop();
    m_isConnected = true;
    // Each link goes through the log-in from its beginning, so no progress of the previous one may
    // remain.
    alreadyUserNameSent = alreadyPasswordSent = alreadyFirstCommandSent = loginIsFinished = false;
    m_userNameWaits = false;
    // An unfinished line of the old link must not be joined to the first bytes of the new one.
    m_decoder.clear();

    m_selectorEnabled = false;
    emit terminalCleared(m_index);
    m_shownLineLength = 0;
    m_buttonTitle = tr("Disconnect");
    m_buttonEnabled = true;
    m_tabLabel = dxAddressUsed.name;
    write(QStringLiteral("\n *** %1 %2 *** \n").arg(tr("Connected to"), dxAddressUsed.name), ClusterTextColor::Blue);
    notifyUser(tr("is connected now"));
    emit controlsChanged(m_index);
    emit connectedNow(m_index);
    // Data that came with the connection is read like any later chunk.
    if (dxSocket->bytesAvailable() > 0)
        onReadyRead();
}

namespace {

bool clusterAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// One line of a node as text; nothing when it is no text.
std::optional<QString> clusterLineText(QByteArrayView line)
{
    // Pure ASCII reads the same in both encodings, so most of the decoding work can be skipped.
    if (clusterAscii(line))
        return QString::fromLatin1(line);
    // Stateless makes a character cut off at the end of the line count as an error instead of
    // being kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(line);
    if (!utf8.hasError())
        return text;
    // Bytes that are not valid UTF-8 are taken as Latin-1 unless one lies in 80-9F. A lone E9 thus
    // becomes "é", while a line with a lone 85 is given up.
    if (std::any_of(line.begin(), line.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b >= 0x80 && b <= 0x9F;
        }))
        return std::nullopt;
    return QString::fromLatin1(line);
}

} // namespace

ClusterLineDecoder::Result ClusterLineDecoder::feed(const QByteArray &bytes)
{
    Result r;
    // Bytes rather than text are collected, so a character split between two reads is whole again
    // before decoding. With "Gr" C3 in one read and BC LF in the next, the first returns nothing
    // and the second returns "Grü" with its line end.
    m_pending += bytes;
    qsizetype start = 0;
    for (qsizetype nl = m_pending.indexOf('\n'); nl >= 0; nl = m_pending.indexOf('\n', start)) {
        if (const auto line = clusterLineText(QByteArrayView(m_pending).sliced(start, nl + 1 - start)))
            r.text += *line;
        else
            ++r.unreadable;
        start = nl + 1;
    }
    // Removes the finished lines in one go after the loop, which keeps start valid as an offset
    // while it runs.
    m_pending.remove(0, start);
    // What is left has no line end yet: a prompt goes on now; bytes that
    // may be half a character wait, within a bound.
    if (!m_pending.isEmpty() && (clusterAscii(m_pending) || m_pending.size() > kMaxPending)) {
        if (const auto rest = clusterLineText(m_pending))
            r.text += *rest;
        else
            ++r.unreadable;
        m_pending.clear();
    }
    return r;
}

void ClusterConnection::onReadyRead()
{
    // The bytes are taken off the socket even when paused; left there, they would fill the limited
    // read buffer and hold up the node.
    const QByteArray bytes = dxSocket->readAll();
    if (bytes.isEmpty() || (m_paused && m_paused()))
        return;
    resetTimerKeepAlive();
    const ClusterLineDecoder::Result decoded = m_decoder.feed(bytes);
    // Reported before the test for empty text, because a read may consist of nothing but dropped
    // lines.
    if (decoded.unreadable > 0)
        emit linesUnreadable(m_index, decoded.unreadable);
    if (decoded.text.isEmpty())
        return;
    const QString &text = decoded.text;
    // The dialogue and the chunk signal get the full text; only the terminal gets the form limited
    // by clusterTerminalText.
    logInDialogue(text);
    if (const QString shown = clusterTerminalText(text, m_shownLineLength, kClusterTerminalMaxLine); !shown.isEmpty())
        write(shown, ClusterTextColor::Label);
    emit chunkReceived(m_index, text);
}

void ClusterConnection::logInDialogue(const QString &chunk)
{
    // Without a password there is nothing to wait for, so this step counts as done from the start.
    // The same goes for an empty first command below.
    if (dxAddressUsed.password.isEmpty())
        alreadyPasswordSent = true;
    if (m_firstCommand.isEmpty())
        alreadyFirstCommandSent = true;
    if (!autoLogin) {
        loginIsFinished = true;
        return;
    }
    if (loginIsFinished)
        return;
    // Stands before the password and user name steps on purpose: the commands go out with the next
    // chunk after the log-in was answered, not in the same breath. With no password, "login:"
    // makes this call send the user name, and the node's following text releases the commands.
    if (alreadyUserNameSent && alreadyPasswordSent && !alreadyFirstCommandSent) {
        // Connection 1 has always ended its commands with LF alone.
        const QByteArray eol = m_index == 1 ? QByteArray("\n") : QByteArray("\r\n");
        // Splits at a backslash followed by the letter n, as typed by the user, not at a real line
        // end. "a\nb" typed that way is sent as two commands.
        for (const QString &piece : m_firstCommand.split(QStringLiteral("\\n")))
            writeRaw(piece.toUtf8() + eol);
        alreadyFirstCommandSent = true;
    }
    // The flag keeps the password to one sending per link, even if the word turns up again in
    // later text.
    if (chunk.contains(QLatin1String("password"), Qt::CaseInsensitive) && !alreadyPasswordSent) {
        alreadyPasswordSent = true;
        writeRaw(dxAddressUsed.password.toUtf8() + "\r\n");
    }
    if ((chunk.contains(QLatin1String("login:"), Qt::CaseInsensitive)
         || chunk.contains(QLatin1String("enter your call"), Qt::CaseInsensitive))
        && !alreadyUserNameSent) {
        QString user = dxAddressUsed.userName;
        if (user.isEmpty() && m_myCall)
            user = m_myCall();
        // Null and empty differ here: null means the own call is still being read and the answer
        // is postponed, while empty means there is none and NOCALL is sent.
        if (user.isNull() && m_myCall) {
            m_userNameWaits = true;
            return;
        }
        alreadyUserNameSent = true;
        if (user.isEmpty())
            user = QStringLiteral("NOCALL");
        writeRaw(user.toUtf8() + "\r\n");
    }
    // Reached in the same call that sent the last missing item; from then on received text is no
    // longer searched for prompts.
    if (alreadyUserNameSent && alreadyPasswordSent && alreadyFirstCommandSent)
        loginIsFinished = true;
}

void ClusterConnection::ownCallKnown()
{
    // Acts only if a prompt is really waiting on a live link, so it may be called at any time. The
    // log-in goes on with the next chunk.
    if (!m_userNameWaits || !m_isConnected || alreadyUserNameSent)
        return;
    m_userNameWaits = false;
    const QString user = m_myCall ? m_myCall() : QString();
    alreadyUserNameSent = true;
    writeRaw((user.isEmpty() ? QStringLiteral("NOCALL") : user).toUtf8() + "\r\n");
}

void ClusterConnection::resetTimerKeepAlive()
{
    // Any received data counts as a sign of life: it restarts the silence interval and cancels a
    // reconnect that a probe has scheduled.
    connectionIsLiving = true;
    timerKeepAlive.start(m_index == 2 ? m_timings.keepAliveMs2 : m_timings.keepAliveMs);
    timerReconnect.stop();
}

void ClusterConnection::checkIfConnectionIsLiving()
{
    if (!m_isConnected)
        return;
    // The probe is a blank line, and whatever the node sends back ends the wait. With the default
    // timings connection 1 probes after 180 s of silence and reconnectAfterDie runs 30 s later, at
    // 210 s.
    writeRaw(" \n");
    timerReconnect.start(m_timings.reconnectAfterProbeMs);
    connectionIsLiving = false;
}

void ClusterConnection::reconnectAfterDie()
{
    // The timer repeats, so returning here leaves it running and the check is made again after the
    // same interval.
    if (m_index == 1 && !hostIsReachable())
        return;  // no path to the node: try again next time
    if (!(autoLogin && tryToReconnect)) {
        // disconnectSocket() comes first because its handler labels the tab "Disconnected";
        // showFailure() then replaces that with "Failure".
        disconnectSocket();
        showFailure();
        stopTimers();
        return;
    }
    if (m_isConnected && connectionIsLiving)
        return;
    if (m_isConnected) {
        disconnectSocket();
        showFailure();
    }
    // Ends an attempt that is still connecting, as connectToNode does nothing while the socket is
    // active. After the branch above it has no effect.
    disconnectSocket();
    connectToNode(m_timings.reconnectTimeoutMs);
}

void ClusterConnection::showFailure()
{
    m_isConnected = false;
    setDownControls(tr("Failure"));
    write(QStringLiteral("\n *** %1 %2 *** \n").arg(tr("Failure with"), dxAddressUsed.name), ClusterTextColor::Red);
}

void ClusterConnection::setDownControls(const QString &tabLabel)
{
    m_buttonTitle = tr("Connect");
    m_tabLabel = tabLabel;
    m_buttonEnabled = true;
    m_selectorEnabled = true;
    emit controlsChanged(m_index);
}

void ClusterConnection::onSocketError()
{
    m_pendingError = dxSocket->errorString();
    // A failed connect never brings a disconnected signal.
    if (!m_isConnected && dxSocket->state() != QAbstractSocket::ConnectedState) {
        {
            const QSignalBlocker block(dxSocket);
            dxSocket->abort();
        }
        handleDisconnected(m_pendingError);
    }
}

void ClusterConnection::onSocketDisconnected()
{
    handleDisconnected(m_pendingError);
}

// The text is taken by value because callers pass m_pendingError, which is cleared below before
// the text is written.
void ClusterConnection::handleDisconnected(QString error)
{
    if (!m_socketActive)
        return;
    m_socketActive = false;
    m_pendingError.clear();
    m_connectTimeout.stop();
    if (reach)
        reach->stopNotifier();
    if (!error.isEmpty())
        write(QStringLiteral("\n %1 \n").arg(error), ClusterTextColor::Red);
    m_isConnected = false;
    setDownControls(tr("Disconnected"));
    write(QStringLiteral("\n *** %1 %2 *** \n").arg(tr("Disconnected from"), dxAddressUsed.name),
          ClusterTextColor::Red);
    // The default 10 s is longer than the 5 s a reconnect attempt may take, so an attempt has
    // timed out before the next one is due.
    if (autoLogin && tryToReconnect)
        timerReconnect.start(m_timings.reconnectAfterDropMs);
    notifyUser(tr("Disconnected"));
}

void ClusterConnection::onReachabilityChanged()
{
    // Only tells the user about the path; whether the link is dropped is left to the probe and the
    // socket.
    if (!m_isConnected || !reach)
        return;
    if (reach->isReachable())
        write(QStringLiteral(" *** Path to %1 is now available *** \n").arg(dxAddressUsed.name), ClusterTextColor::Green);
    else
        write(QStringLiteral("\n *** Path to %1 not available *** \n").arg(dxAddressUsed.name), ClusterTextColor::Red);
}

bool ClusterConnection::hostIsReachable() const
{
    if (reachabilityCheck())
        return reachabilityCheck()(dxAddressUsed.address);
    network::HostReachability probe(dxAddressUsed.address);
    probe.recheck();
    return probe.isReachable();
}

void ClusterConnection::notifyUser(const QString &text)
{
    if (m_notifier)
        m_notifier->notify(dxAddressUsed.name, text);
}

} // namespace tvk::cluster
