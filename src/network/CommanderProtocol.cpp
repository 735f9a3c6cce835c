#include "network/CommanderProtocol.h"

#include <QTcpServer>
#include <QTcpSocket>

#include "common/MyFunctions.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

namespace {

const QString kCmdrCommandTag = QStringLiteral("<command:");
const QString kCmdrParametersTag = QStringLiteral("<parameters:");
// Longer names or parameter blocks are not Commander's.
constexpr int kCmdrMaxNameLength = 64;
constexpr int kCmdrMaxDigits = 6;

// Commands that carry parameters: one cut right after its name waits for them.
bool cmdrTakesParameters(QStringView name)
{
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
    const qsizetype close = text.indexOf(QLatin1Char('>'), at);
    if (close < 0)
        return text.size() - at > kCmdrMaxDigits ? -2 : -1;
    const QStringView digits = QStringView(text).mid(at, close - at);
    if (digits.isEmpty() || digits.size() > kCmdrMaxDigits)
        return -2;
    for (const QChar c : digits)
        if (!c.isDigit())
            return -2;
    afterBracket = close + 1;
    return digits.toInt();
}

// Reads the longest leading decimal number ("." as mark); 0 when none.
double cmdrLeadingNumber(const QString &text)
{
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

bool CommanderReader::append(const QByteArray &bytes, QStringList &commands)
{
    m_buffer += m_utf8.decode(bytes);
    for (;;) {
        const qsizetype start = m_buffer.indexOf(kCmdrCommandTag, 0, Qt::CaseInsensitive);
        if (start < 0) {
            // Keep a tail that may still become "<command:".
            const qsizetype keep = std::min<qsizetype>(m_buffer.size(), kCmdrCommandTag.size() - 1);
            m_buffer = m_buffer.right(keep);
            break;
        }
        if (start > 0)
            m_buffer.remove(0, start);
        qsizetype nameAt = 0;
        const int nameLength = cmdrLengthAt(m_buffer, kCmdrCommandTag.size(), nameAt);
        if (nameLength == -1)
            break;
        if (nameLength < 0 || nameLength > kCmdrMaxNameLength) {
            m_buffer.remove(0, 1);  // not a command: look for the next one
            continue;
        }
        if (m_buffer.size() < nameAt + nameLength)
            break;
        const QStringView name = QStringView(m_buffer).mid(nameAt, nameLength);
        qsizetype end = nameAt + nameLength;
        const QStringView rest = QStringView(m_buffer).mid(end);
        if (rest.isEmpty()) {
            if (cmdrTakesParameters(name))
                break;
        } else if (rest.startsWith(kCmdrParametersTag, Qt::CaseInsensitive)) {
            qsizetype valuesAt = 0;
            const int length = cmdrLengthAt(m_buffer, end + kCmdrParametersTag.size(), valuesAt);
            if (length == -1)
                break;
            if (length >= 0) {
                if (m_buffer.size() < valuesAt + length)
                    break;
                end = valuesAt + length;
            }
        } else if (kCmdrParametersTag.startsWith(rest, Qt::CaseInsensitive)) {
            break;  // the parameters are on their way
        }
        commands << m_buffer.left(end);
        m_buffer.remove(0, end);
    }
    return m_buffer.size() <= kMaxPending;
}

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
    if (!ok || length < 0 || close + 1 + length > command.size())
        return QString();
    return command.mid(close + 1, length);
}

QString commanderName(const QString &command) { return commanderTag(QStringLiteral("command"), command); }

double commanderFrequency(const QString &input, const std::function<bool(double)> &inBand)
{
    QString t = input;
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x00C2));
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\''));
    const qsizetype points = t.count(QLatin1Char('.'));
    const qsizetype commas = t.count(QLatin1Char(','));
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
        if (inBand && inBand(first))
            return first;
        t.remove(mark);
        return cmdrLeadingNumber(t);
    }
    return cmdrLeadingNumber(t);
}

double commanderFrequency(const QString &text, common::MyFunctions &bands)
{
    return commanderFrequency(text, [&bands](double kHz) { return bands.qrg2xBand(kHz) != 0; });
}

QString convertFldigiToCmdrMode(const QString &mode)
{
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
    return QStringLiteral("<%1:%2>%3").arg(tag).arg(value.size()).arg(value).toUtf8();
}

CommanderListener::CommanderListener() = default;

CommanderListener::~CommanderListener()
{
    accepted = nullptr;
    command = nullptr;
    closed = nullptr;
    closeAll();
}

QString CommanderListener::listen(quint16 port)
{
    if (m_masterSocket)
        return QString();
    auto &defaults = platform::UserDefaults::standard();
    m_allowed = AllowedHosts::fromSettings(defaults);
    m_masterSocket = new QTcpServer(this);
    connect(m_masterSocket, &QTcpServer::newConnection, this, &CommanderListener::acceptPending);
    if (!m_masterSocket->listen(networkListenAddress(defaults), port)) {
        const QString error = m_masterSocket->errorString();
        delete m_masterSocket;
        m_masterSocket = nullptr;
        return error.isEmpty() ? QStringLiteral("unknown error") : error;
    }
    return QString();
}

bool CommanderListener::isListening() const { return m_masterSocket && m_masterSocket->isListening(); }

quint16 CommanderListener::listeningPort() const { return isListening() ? m_masterSocket->serverPort() : 0; }

void CommanderListener::closeAll()
{
    auto connections = std::move(m_connections);
    m_connections.clear();
    for (auto &[id, c] : connections) {
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
    }
    if (m_masterSocket) {
        m_masterSocket->close();
        m_masterSocket->deleteLater();
        m_masterSocket = nullptr;
    }
}

void CommanderListener::write(quint64 connection, const QByteArray &bytes)
{
    const auto it = m_connections.find(connection);
    if (it != m_connections.end())
        it->second->socket->write(bytes);
}

void CommanderListener::acceptPending()
{
    while (m_masterSocket && m_masterSocket->hasPendingConnections()) {
        QTcpSocket *socket = m_masterSocket->nextPendingConnection();
        if (!socket)
            break;
        const QHostAddress address = plainAddress(socket->peerAddress());
        const QString peer = address.toString();
        // A radio can be keyed from here: only this computer and allowed hosts.
        if (!m_allowed.allows(address)) {
            if (refused && m_refusals.shouldReport(peer, QDateTime::currentDateTimeUtc()))
                refused(peer);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        const quint64 id = m_nextId++;
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        c->peer = peer;
        m_connections.emplace(id, std::move(c));
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { readFrom(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id, QString()); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, id, socket](QAbstractSocket::SocketError e) {
            drop(id, e == QAbstractSocket::RemoteHostClosedError ? QString() : socket->errorString());
        });
        if (accepted)
            accepted(id, peer);
    }
}

void CommanderListener::readFrom(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    QStringList commands;
    const bool ok = it->second->reader.append(it->second->socket->readAll(), commands);
    for (const QString &c : commands) {
        if (command)
            command(id, c);
        if (!m_connections.count(id))
            return;
    }
    if (!ok)
        drop(id, QStringLiteral("too much text without a command"));
}

void CommanderListener::drop(quint64 id, const QString &error)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    std::unique_ptr<Connection> c = std::move(it->second);
    m_connections.erase(it);
    c->socket->disconnect(this);
    c->socket->abort();
    c->socket->deleteLater();
    if (closed)
        closed(id, c->peer, error);
}

} // namespace tvk::network
