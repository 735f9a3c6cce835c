/*
 * Turns calls into ";"-ended text commands on one TCP socket, and the bytes that come back into
 * single characters for the delegate. The first connectTo() makes the socket and later calls reuse
 * it, so its signal handlers are connected once. Received bytes go through m_stream, which yields
 * pieces for analyseCmd(). The stream is cleared whenever the link is opened or closed, so half a
 * message from one connection cannot join the start of the next.
 */
#include "network/C_SDC_Modem.h"

#include <QStringDecoder>
#include <QTcpSocket>

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace tvk::network {

C_SDC_Modem::C_SDC_Modem()
{
    platform::NotificationCenter::defaultCenter().addObserver(this, notif::AbortAllTransmissions,
                                                              [this](const QVariant &) { cancelTrx(); });
}

C_SDC_Modem::~C_SDC_Modem()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The socket is a child, deleted by the QObject base after this class's own members are gone.
    // Cutting its signals here keeps the handlers from running that late.
    if (m_sdcSocket)
        m_sdcSocket->QObject::disconnect(this);
}

bool C_SDC_Modem::isConnected() const
{
    return m_sdcSocket && m_sdcSocket->state() == QAbstractSocket::ConnectedState;
}

void C_SDC_Modem::connectTo(const QString &host, quint16 port)
{
    // connectToHost() needs an unconnected socket, and abort() gets there at once, discarding
    // unsent bytes.
    if (m_sdcSocket && m_sdcSocket->state() != QAbstractSocket::UnconnectedState)
        m_sdcSocket->abort();
    if (!m_sdcSocket) {
        m_sdcSocket = new QTcpSocket(this);
        connect(m_sdcSocket, &QTcpSocket::connected, this, [this] {
            if (m_delegate)
                m_delegate->sdcIsConnected(true);
        });
        connect(m_sdcSocket, &QTcpSocket::readyRead, this, [this] { handleReceived(m_sdcSocket->readAll()); });
        connect(m_sdcSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                return;  // reported as a plain close
            // Refused while connecting, or lost afterwards.
            const bool connecting = m_sdcSocket->state() != QAbstractSocket::ConnectedState;
            if (m_delegate)
                m_delegate->sdcStatusMsg(
                    (connecting ? QStringLiteral("SDC Connection error: %1") : QStringLiteral("SDC connection error: %1"))
                        .arg(m_sdcSocket->errorString()));
            // A refused connection was never up, so no disconnected signal follows and the
            // delegate is told here. Losing an established link is left to the disconnected
            // handler.
            if (connecting && m_delegate)
                m_delegate->sdcIsConnected(false);
        });
        connect(m_sdcSocket, &QTcpSocket::disconnected, this, [this] {
            if (m_delegate)
                m_delegate->sdcIsConnected(false);
        });
    }
    m_stream.clear();
    m_sdcSocket->connectToHost(host, port);
}

void C_SDC_Modem::disconnect()
{
    if (m_sdcSocket)
        m_sdcSocket->disconnectFromHost();
    m_stream.clear();
    // Told even when there was no socket. The disconnected signal can report the same close again,
    // so a delegate must accept repeats.
    if (m_delegate)
        m_delegate->sdcIsConnected(false);
}

void C_SDC_Modem::sendText(const QString &text) { sendtextToSdc(QStringLiteral("DIGI_MSG:%1;").arg(text)); }

void C_SDC_Modem::switchTerminalMode(bool transmit)
{
    sendtextToSdc(transmit ? QStringLiteral("TERMINAL: 1;") : QStringLiteral("TERMINAL: 0;"));
}

void C_SDC_Modem::cancelTrx()
{
    sendtextToSdc(QStringLiteral("TERMINAL: 0;"));
    sendtextToSdc(QStringLiteral("TX_STOP;"));
}

void C_SDC_Modem::sendtextToSdc(const QString &text)
{
    if (isConnected())
        m_sdcSocket->write(text.toUtf8());
}

void C_SDC_Modem::handleReceived(const QByteArray &bytes)
{
    for (const QByteArray &piece : m_stream.feed(bytes))
        analyseCmd(piece);
}

void C_SDC_Modem::analyseCmd(const QByteArray &piece)
{
    const bool rx = piece.startsWith("rx_char:");
    if (!rx && !piece.startsWith("tx_char:"))
        return;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(piece);
    if (utf8.hasError())
        return;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return;
    // The decimal number at the start; anything from the first non-digit on is ignored.
    int code = 0;
    // "rx_char:65" gives 65, which is "A"; "65 x" gives the same. isDigit() also accepts digits of
    // other scripts, hence the second test.
    for (QChar c : parts[1]) {
        if (!c.isDigit() || c.unicode() > '9')
            break;
        // Checking the limit after each digit keeps a long run of digits from overflowing the int.
        code = code * 10 + (c.unicode() - '0');
        if (code > 255)
            return;
    }
    // Codes above 127 are the decoder's bytes, read as Latin-1.
    if (code < 1)
        return;
    const QString character = QString(QChar(char16_t(code)));
    if (!m_delegate)
        return;
    if (rx)
        m_delegate->sdcRxText(character);
    else
        m_delegate->sdcTxText(character);
}

} // namespace tvk::network
