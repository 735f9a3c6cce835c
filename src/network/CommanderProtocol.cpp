/*
 * Cuts Commander commands out of a TCP byte stream, reads their tags and frequencies, builds
 * replies, and runs the listening socket with its connections. Bytes go from readFrom through the
 * connection's CommanderReader to the command callback; the server behind it answers with write
 * and reports through commandTaken, which sets how long the link may be silent. Connections are
 * known by an id that is looked up again after callbacks, since a callback may close the link. A
 * full write backlog pauses reading until written sees it shrink. Links that fail or fall silent
 * end in drop, while closeAll ends them without callbacks.
 */
#include "network/CommanderProtocol.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "common/MyFunctions.h"
#include "network/PeerProgram.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

namespace {

const QString kCmdrCommandTag = QStringLiteral("<command:");
const QString kCmdrParametersTag = QStringLiteral("<parameters:");
// Longer names or parameter blocks are not Commander's.
constexpr int kCmdrMaxNameLength = 64;
// Six digits and the closing bracket are all that cmdrLengthAt looks at, which bounds its work on
// hostile-looking long numbers.
constexpr int kCmdrMaxDigits = 6;

// Commands that carry parameters: one cut right after its name waits for them.
bool cmdrTakesParameters(QStringView name)
{
    // The whole name must match, apart from case, so CmdSetFreq does not match CmdSetFreqMode by
    // its beginning.
    for (const char *n : {"CmdSetFreqMode", "CmdSetMode", "CmdSetTXMode", "CmdSplit", "CmdSetFreq", "CmdQSXSplit",
                          "CmdSetTXFreq"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The decimal length in "<tag:N>" starting at `at`; -1 when not readable yet,
// -2 when it never will be.
int cmdrLengthAt(const QString &text, qsizetype at, qsizetype &afterBracket)
{
    // Only the few characters a length can take are looked at.
    const QStringView window = QStringView(text).mid(at, kCmdrMaxDigits + 1);
    // With "10>" the bracket is at 2 and the length is 10. "123" may still grow and gives -1;
    // "1234567" fills the window without a bracket and gives -2.
    const qsizetype close = window.indexOf(QLatin1Char('>'));
    if (close < 0)
        return window.size() > kCmdrMaxDigits ? -2 : -1;
    const QStringView digits = window.left(close);
    if (digits.isEmpty())
        return -2;
    for (const QChar c : digits)
        if (!c.isDigit())
            return -2;
    // Set only on success; after -1 or -2 the caller must not use it.
    afterBracket = at + close + 1;
    return digits.toInt();
}

// Reads the longest leading decimal number ("." as mark); 0 when none.
double cmdrLeadingNumber(const QString &text)
{
    // "14074.5kHz" gives 14074.5. A second point, a comma or a sign ends the number, and a lone
    // "." has no digit and gives 0.
    qsizetype i = 0;
    bool point = false, digit = false;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
        ++i;
    }
    if (!digit)
        return 0.0;
    return text.left(i).toDouble();
}

} // namespace

// Scans for command tags and appends whole commands to the list.
// "<command:10>CmdSetMode<parameters:8><1:3>USB" comes out as one entry: 10 characters of name,
// then 8 of parameters. A break leaves `at` on the start of an unfinished command, so that it is
// read again from its tag with the next bytes.
bool CommanderReader::append(const QByteArray &bytes, QStringList &commands)
{
    // The decoder keeps its state between calls, so a UTF-8 character split over two reads is
    // joined.
    m_buffer += m_utf8.decode(bytes);
    // Everything before `at` is used up; it leaves the buffer once, at the end.
    qsizetype at = 0;
    for (;;) {
        const qsizetype start = m_buffer.indexOf(kCmdrCommandTag, at, Qt::CaseInsensitive);
        // The tag has 9 characters, so at most the last 8 can be its beginning. The maximum with
        // `at` keeps text already given out from coming back.
        if (start < 0) {
            // Keep a tail that may still become "<command:".
            at = std::max(at, m_buffer.size() - (kCmdrCommandTag.size() - 1));
            break;
        }
        // Text in front of the tag belongs to no command and is skipped.
        at = start;
        qsizetype nameAt = 0;
        const int nameLength = cmdrLengthAt(m_buffer, at + kCmdrCommandTag.size(), nameAt);
        if (nameLength == -1)
            break;
        // Moving on by one character is enough to find a real tag that starts inside the broken
        // one.
        if (nameLength < 0 || nameLength > kCmdrMaxNameLength) {
            ++at;  // not a command: look for the next one
            continue;
        }
        if (m_buffer.size() < nameAt + nameLength)
            break;
        const QStringView name = QStringView(m_buffer).mid(nameAt, nameLength);
        qsizetype end = nameAt + nameLength;
        const QStringView rest = QStringView(m_buffer).mid(end);
        // Nothing follows yet. "<command:10>CmdGetFreq" goes out at once, since waiting for more
        // would leave the client without its reply; CmdSetFreq waits for its parameters.
        if (rest.isEmpty()) {
            if (cmdrTakesParameters(name))
                break;
        } else if (rest.startsWith(kCmdrParametersTag, Qt::CaseInsensitive)) {
            qsizetype valuesAt = 0;
            const int length = cmdrLengthAt(m_buffer, end + kCmdrParametersTag.size(), valuesAt);
            if (length == -1)
                break;
            // An unreadable length does not hold the command up: it goes out with its name only,
            // and the next search skips the leftover text.
            if (length >= 0) {
                if (m_buffer.size() < valuesAt + length)
                    break;
                end = valuesAt + length;
            }
        } else if (kCmdrParametersTag.startsWith(rest, Qt::CaseInsensitive)) {
            // Even a single "<" waits here, as it could open either the parameters or the next
            // command.
            break;  // the parameters are on their way
        }
        commands << m_buffer.mid(at, end - at);
        at = end;
    }
    // Removing once, after the loop, avoids shifting the buffer for each command found. The limit
    // applies to what is left, so a large read full of whole commands passes.
    m_buffer.remove(0, at);
    return m_buffer.size() <= kMaxPending;
}

QString commanderLogName(const QString &command)
{
    constexpr qsizetype kShown = 32;
    // Without a readable name the first 32 characters stand in. Replacing unprintable characters
    // keeps a client from breaking the log line.
    QString name = commanderName(command);
    if (name.isEmpty())
        name = command.left(kShown);
    const bool cut = name.size() > kShown;
    name.truncate(kShown);
    for (QChar &c : name)
        if (!c.isPrint() || c.unicode() > 0x7E)
            c = QLatin1Char('?');
    return cut ? name + QStringLiteral("...") : name;
}

void CommanderCommandLog::received(const QString &tag, const QString &command)
{
    const qint64 now = m_now ? m_now() : QDateTime::currentMSecsSinceEpoch();
    // A new minute starts on the first call, after 60000 ms, or when the clock has been set back;
    // without the last test a backward jump would mute the log until the old time came round
    // again.
    if (m_windowStart < 0 || now - m_windowStart >= 60000 || now < m_windowStart) {
        m_windowStart = now;
        m_lines = 0;
    }
    QString line;
    if (m_lines < kLinesPerMinute)
        line = QStringLiteral("%1 Received: %2").arg(tag, commanderLogName(command));
    else if (m_lines == kLinesPerMinute)
        line = QStringLiteral("%1 Received: more commands than the log takes; the rest of this minute is left out").arg(tag);
    // Counted for suppressed commands too, so the notice is given once: commands 1 to 20 are
    // logged, the 21st writes the notice, later ones nothing.
    ++m_lines;
    if (line.isEmpty())
        return;
    m_written << line;
    // Keeps at most 21 lines, a full minute with its notice, so the list does not grow with the
    // running time.
    if (m_written.size() > kLinesPerMinute + 1)
        m_written.removeFirst();
    qInfo("%s", qPrintable(line));
}

// In "<xcvrfreq:5>14074" the key "xcvrfreq:" is found, 5 is read up to the bracket and "14074"
// returned. The tag may be given with or without its colon.
QString commanderTag(const QString &tag, const QString &command)
{
    const QString key = tag.endsWith(QLatin1Char(':')) ? tag : tag + QLatin1Char(':');
    qsizetype at = command.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    at += key.size();
    const qsizetype close = command.indexOf(QLatin1Char('>'), at);
    if (close < 0)
        return QString();
    bool ok = false;
    const int length = QStringView(command).mid(at, close - at).toInt(&ok);
    // A length reaching past the end means the value was cut short; the result is empty rather
    // than a partial value.
    if (!ok || length < 0 || close + 1 + length > command.size())
        return QString();
    return command.mid(close + 1, length);
}

QString commanderName(const QString &command) { return commanderTag(QStringLiteral("command"), command); }

// Decides which marks group digits and which one is the decimal mark, then reads the leading
// number. Text without a number gives 0.
double commanderFrequency(const QString &input, const std::function<bool(double)> &inBand)
{
    QString t = input;
    // A no-break space is the bytes C2 A0 in UTF-8; read as Latin-1 they are two characters, so
    // both are removed.
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x00C2));
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\''));
    const qsizetype points = t.count(QLatin1Char('.'));
    const qsizetype commas = t.count(QLatin1Char(','));
    // A mark that occurs twice can only group: "1.296.000,000" becomes "1296000.000".
    if (points > 1) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return cmdrLeadingNumber(t);
    }
    if (commas > 1) {
        t.remove(QLatin1Char(','));
        return cmdrLeadingNumber(t);
    }
    if (points == 1 && commas == 1) {
        // With one of each, the later mark is the decimal one: "14.074,000" and "14,074.000" both
        // give 14074.
        if (t.indexOf(QLatin1Char('.')) < t.indexOf(QLatin1Char(','))) {
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            t.remove(QLatin1Char(','));
        }
        return cmdrLeadingNumber(t);
    }
    if (commas == 1 || points == 1) {
        const QChar mark = commas == 1 ? QLatin1Char(',') : QLatin1Char('.');
        const double first = cmdrLeadingNumber(t);
        // "14074.000" reads as 14074 and stays if the band test accepts it. "14.074" reads as
        // 14.074, and once the test refuses that, the point is dropped to give 14074. With no band
        // test the mark is taken as grouping.
        if (inBand && inBand(first))
            return first;
        t.remove(mark);
        return cmdrLeadingNumber(t);
    }
    return cmdrLeadingNumber(t);
}

double commanderFrequency(const QString &text, common::MyFunctions &bands)
{
    // A band number of 0 counts as outside the bands.
    return commanderFrequency(text, [&bands](double kHz) { return bands.qrg2xBand(kHz) != 0; });
}

QString convertFldigiToCmdrMode(const QString &mode)
{
    // The comparison is exact, including case; a mode not listed, such as "USB", passes through
    // unchanged.
    if (mode == u"PKTLSB")
        return QStringLiteral("DATA-L");
    if (mode == u"PKTUSB")
        return QStringLiteral("DATA-U");
    if (mode == u"WFM")
        return QStringLiteral("WBFM");
    if (mode == u"CWR")
        return QStringLiteral("CW-R");
    if (mode == u"RTTYR")
        return QStringLiteral("RTTY-R");
    if (mode == u"AMS")
        return QStringLiteral("AM");
    return mode;
}

QByteArray commanderReply(const QString &tag, const QString &value)
{
    // The length counts characters before the UTF-8 encoding, which equals the bytes for plain
    // ASCII values.
    return QStringLiteral("<%1:%2>%3").arg(tag).arg(value.size()).arg(value).toUtf8();
}

namespace {
// Shared by all listeners and read when a link is accepted, so a change affects later links only.
CommanderListener::PeerNameLookup g_peerNameLookup;
} // namespace

void CommanderListener::setPeerNameLookupForTesting(PeerNameLookup lookup) { g_peerNameLookup = std::move(lookup); }

CommanderListener::CommanderListener()
    : m_now([] {
          // A monotonic clock, started once on first use, so that setting the system time neither
          // cuts links nor keeps silent ones open.
          static const QElapsedTimer started = [] {
              QElapsedTimer t;
              t.start();
              return t;
          }();
          return started.elapsed();
      })
{
}

CommanderListener::~CommanderListener()
{
    // Cleared before closing, so the shutdown cannot call into an owner that is itself being
    // destroyed.
    accepted = nullptr;
    command = nullptr;
    closed = nullptr;
    closeAll();
}

QString CommanderListener::listen(quint16 port)
{
    // While listening, another call reports success and changes nothing: a new port or host list
    // takes effect only after closeAll.
    if (m_masterSocket)
        return QString();
    auto &defaults = platform::UserDefaults::standard();
    m_allowed = AllowedHosts::fromSettings(defaults);
    m_masterSocket = new QTcpServer(this);
    connect(m_masterSocket, &QTcpServer::newConnection, this, &CommanderListener::acceptPending);
    if (!m_masterSocket->listen(networkListenAddress(defaults), port)) {
        const QString error = m_masterSocket->errorString();
        // Back to null, or the next attempt would take the failed server for a running one.
        delete m_masterSocket;
        m_masterSocket = nullptr;
        return error.isEmpty() ? QStringLiteral("unknown error") : error;
    }
    m_silenceTimer = new QTimer(this);
    // Checked four times a second, so a silent link may outlast its bound by about a quarter of a
    // second.
    m_silenceTimer->setInterval(250);
    connect(m_silenceTimer, &QTimer::timeout, this, &CommanderListener::closeSilent);
    m_silenceTimer->start();
    return QString();
}

bool CommanderListener::isListening() const { return m_masterSocket && m_masterSocket->isListening(); }

quint16 CommanderListener::listeningPort() const { return isListening() ? m_masterSocket->serverPort() : 0; }

void CommanderListener::closeAll()
{
    // The map is emptied before the sockets are touched, so lookups made meanwhile find no
    // connection.
    auto connections = std::move(m_connections);
    m_connections.clear();
    for (auto &[id, c] : connections) {
        // abort can emit disconnected, which would lead to drop; disconnecting first prevents it.
        // deleteLater is used because the call may come from inside a signal of that very socket.
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
    }
    if (m_silenceTimer) {
        m_silenceTimer->stop();
        m_silenceTimer->deleteLater();
        m_silenceTimer = nullptr;
    }
    if (m_masterSocket) {
        m_masterSocket->close();
        m_masterSocket->deleteLater();
        m_masterSocket = nullptr;
    }
}

bool CommanderListener::isPaused(quint64 connection) const
{
    const auto it = m_connections.find(connection);
    return it != m_connections.end() && it->second->paused;
}

void CommanderListener::write(quint64 connection, const QByteArray &bytes)
{
    const auto it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    Connection &c = *it->second;
    // A client that does not read its replies gets no more of them; its
    // commands wait (reading paused) until it has caught up.
    if (c.socket->bytesToWrite() + bytes.size() > kMaxWriteBacklog) {
        c.paused = true;
        return;
    }
    c.socket->write(bytes);
    // Reading pauses from 128 KiB and resumes at 64 KiB; the gap keeps a link from switching back
    // and forth with each reply.
    if (c.socket->bytesToWrite() >= kMaxWriteBacklog / 2)
        c.paused = true;
}

void CommanderListener::refuse(QTcpSocket *socket, const QString &peer, const QString &peerKey, const QString &reason)
{
    // Only the report is rate limited; the socket is closed in any case. It was not yet in the
    // map, so no closed callback follows.
    if (refused && m_refusals.shouldReport(peerKey + QLatin1Char(' ') + reason, QDateTime::currentDateTimeUtc()))
        refused(peer, reason);
    socket->abort();
    socket->deleteLater();
}

void CommanderListener::acceptPending()
{
    // The server pointer is tested each round because the refused callback may have called
    // closeAll.
    while (m_masterSocket && m_masterSocket->hasPendingConnections()) {
        QTcpSocket *socket = m_masterSocket->nextPendingConnection();
        if (!socket)
            break;
        const QHostAddress address = plainAddress(socket->peerAddress());
        const QString peer = address.toString();
        // A radio can be keyed from here: only this computer and allowed hosts.
        if (!m_allowed.allows(address)) {
            refuse(socket, peer, peer, QStringLiteral("not an allowed host"));
            continue;
        }
        // Every loopback address is this computer: one peer.
        const QString peerKey = m_peerKey ? m_peerKey(address) : network::peerKey(address);
        const auto fromPeer = std::count_if(m_connections.begin(), m_connections.end(),
                                            [&](const auto &e) { return e.second->peerKey == peerKey; });
        // Counted before the new link is added: with 4 links open from a peer, its fifth is
        // refused.
        if (int(m_connections.size()) >= kMaxConnections || fromPeer >= kMaxConnectionsPerPeer) {
            refuse(socket, peer, peerKey, QStringLiteral("too many connections"));
            continue;
        }
        // The socket starts as a child of the server; taking it over keeps the server's deletion
        // from deleting it too.
        socket->setParent(this);
        socket->setReadBufferSize(kReadBufferBytes);
        // Ids are not reused, so a late name lookup or a queued read for a closed link finds
        // nothing instead of a newer client.
        const quint64 id = m_nextId++;
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        c->peer = peer;
        c->peerKey = peerKey;
        // The idle time runs from the accept, so a client that sends nothing is closed too.
        c->lastHeardMs = m_now();
        m_connections.emplace(id, std::move(c));
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { readFrom(id); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, id] { written(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id, QString()); });
        // The socket layer's description goes into the closing line, also for a
        // client that closed or reset its end; only our own close has none.
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, id, socket](QAbstractSocket::SocketError) { drop(id, socket->errorString()); });
        // The name is for the status lines only: a slow or absent name
        // server must not hold the link up.
        auto done = [this, id](const QString &name) { announce(id, name); };
        if (g_peerNameLookup)
            g_peerNameLookup(this, address, std::move(done));
        else
            QHostInfo::lookupHost(peer, this, [done = std::move(done)](const QHostInfo &info) {
                done(info.error() == QHostInfo::NoError ? info.hostName() : QString());
            });
    }
}

QString CommanderListener::programOf(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return {};
    Connection &c = *it->second;
    // Looked up on first need and then kept; an empty answer is not kept, so the next call asks
    // again.
    if (c.program.isEmpty())
        c.program = peerProgram(c.socket->peerAddress(), c.socket->peerPort(), PeerTransport::Tcp);
    return c.program;
}

void CommanderListener::announce(quint64 id, const QString &name)
{
    const auto it = m_connections.find(id);
    // The lookup may answer after drop has removed the link or already announced it under its
    // address.
    if (it == m_connections.end() || it->second->announced)
        return;
    // Set before the callback: if the callback closes the link, drop must not announce it a second
    // time.
    it->second->announced = true;
    if (!name.isEmpty())
        it->second->peer = name;
    if (accepted)
        accepted(id, it->second->peer);
}

void CommanderListener::written(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || !it->second->paused)
        return;
    if (it->second->socket->bytesToWrite() > kMaxWriteBacklog / 4)
        return;
    it->second->paused = false;
    // What arrived meanwhile waits in the socket: read it now.
    if (it->second->socket->bytesAvailable() > 0)
        readFrom(id);
}

// Takes at most one read buffer, cuts it into commands and hands them on. The list is local
// because a callback may erase the connection and its reader. Commands already cut still go out if
// a reply pauses the link; the pause holds back only the next read.
void CommanderListener::readFrom(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second->paused)
        return;
    QStringList commands;
    const bool ok = it->second->reader.append(it->second->socket->read(kReadBufferBytes), commands);
    // Only whole commands count as a sign of life, known to the server or not; stray bytes do not.
    if (!commands.isEmpty())
        it->second->lastHeardMs = m_now();  // the client is alive
    for (const QString &c : commands) {
        if (command)
            command(id, c);
        // The callback may have dropped this link, and its remaining commands must then not be
        // carried out.
        if (!m_connections.count(id))
            return;
    }
    // Tested after the loop, so whole commands that came before the excess text are still handled.
    if (!ok) {
        drop(id, QStringLiteral("too much text without a command"));
        return;
    }
    // A read buffer that stays full would raise no further signal.
    const auto again = m_connections.find(id);
    // Queued rather than called directly, so that a busy client lets the other connections have
    // their turn.
    if (again != m_connections.end() && !again->second->paused && again->second->socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this, id] { readFrom(id); }, Qt::QueuedConnection);
}

void CommanderListener::commandTaken(quint64 id, bool holdsTransmitter)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    // Stays set for the life of the link, while the transmitter flag follows the latest call.
    it->second->taken = true;
    it->second->holds = holdsTransmitter;
}

void CommanderListener::closeSilent()
{
    const qint64 now = m_now();
    // Collected first and dropped afterwards, because drop erases from the map being walked.
    std::vector<std::pair<quint64, QString>> silent;
    for (const auto &[id, c] : m_connections) {
        const qint64 quiet = now - c->lastHeardMs;
        if (!c->taken && quiet >= m_idleTimeoutMs)
            silent.emplace_back(id, QStringLiteral("no command for %1 s").arg(m_idleTimeoutMs / 1000.0));
        else if (c->taken && c->holds && quiet >= m_keyedSilenceMs)
            silent.emplace_back(id, QStringLiteral("silent for %1 s while transmitting").arg(m_keyedSilenceMs / 1000.0));
    }
    for (const auto &[id, why] : silent)
        drop(id, why);
}

// The single way out for one connection, whether by error, disconnect, silence or excess text. An
// id already gone is ignored, so an error followed by a disconnect closes once, with the text of
// the first call.
void CommanderListener::drop(quint64 id, const QString &error)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    if (!it->second->announced) {
        // Closed before its name came back: it was still accepted.
        it->second->announced = true;
        if (accepted)
            accepted(id, it->second->peer);
    }
    // Taken out of the map before the socket is aborted and closed is called, so a call back into
    // this class with the id finds nothing. The local pointer keeps the peer name alive for the
    // callback.
    std::unique_ptr<Connection> c = std::move(it->second);
    m_connections.erase(it);
    c->socket->disconnect(this);
    c->socket->abort();
    c->socket->deleteLater();
    if (closed)
        closed(id, c->peer, error);
}

} // namespace tvk::network
