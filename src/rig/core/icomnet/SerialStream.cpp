/*
 * Carries CI-V frames to and from the radio over one CommonStream. startToHost creates that
 * stream, its handshake callback pkt6Rcvd opens the CI-V channel and sets m_canSendData, and from
 * then on sendDataToTrx cuts and numbers outgoing bytes while newUnhandledData unpacks incoming
 * ones. Open, close and data packets share the counter m_sendSeq, so it must advance after each of
 * them.
 */
#include "rig/core/icomnet/SerialStream.h"

#include <QtDebug>

namespace tvk::rig::icomnet {

SerialStream::SerialStream(SerialStreamDelegate &delegate, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_scheduler(scheduler), m_delayed(scheduler)
{
}

SerialStream::~SerialStream() = default;

bool SerialStream::startToHost(const QHostAddress &host, quint16 port, int localPort)
{
    m_canSendData = false;
    // Assigning here destroys an earlier CommonStream, so a pointer taken from common() does not
    // survive a restart.
    m_common = std::make_unique<CommonStream>(*this, m_scheduler);
    return m_common->openDataStream(QStringLiteral("Serial"), host, port, localPort, true);
}

void SerialStream::pkt6Rcvd()
{
    openSerialStream();
    m_canSendData = true;
    icomNetLog(QStringLiteral("[Serial] Init finished"));
    // The flag is read again after the 100 ms, because a disconnect or a lost link in between
    // clears it.
    m_delayed.after(100, [this] {
        if (m_canSendData)
            m_delegate.streamIsConnected(QStringLiteral("Serial"), true);
    });
}

void SerialStream::openSerialStream()
{
    m_common->sendTrackedPaket(civOpenClosePacket(m_common->localSID(), m_common->remoteSID(), m_sendSeq, true));
    ++m_sendSeq;
}

void SerialStream::closeSerialStream()
{
    m_common->sendTrackedPaket(civOpenClosePacket(m_common->localSID(), m_common->remoteSID(), m_sendSeq, false));
    ++m_sendSeq;
}

void SerialStream::sendDataToTrx(const QByteArray &civ)
{
    if (!m_canSendData || !m_common || civ.isEmpty())
        return;
    // The length field is one byte: longer payloads go in several packets.
    for (const QByteArray &part : splitCivPayload(civ)) {
        m_common->sendTrackedPaket(civDataPacket(m_common->localSID(), m_common->remoteSID(), m_sendSeq, part));
        ++m_sendSeq;
    }
}

void SerialStream::sendDisconnect()
{
    if (!m_common)
        return;
    // The channel close needs the stream still up, so it goes out before the disconnect.
    if (m_canSendData)
        closeSerialStream();
    m_canSendData = false;
    m_delayed.cancelAll();
    m_common->sendDisconnect();
}

void SerialStream::newUnhandledData(const QByteArray &data)
{
    // A valid packet with an empty payload ends here too: it is neither forwarded nor logged as
    // unhandled.
    if (const auto civ = civPayload(data)) {
        if (!civ->isEmpty())
            m_delegate.newDataFromSerialStream(*civ);
        return;
    }
    if (data.size() >= 22)
        qInfo("x16: %i", int(quint8(data[16])));
    if (data.size() < 16)
        icomNetLog(QStringLiteral("[Serial] Unhandled socket data in: %1").arg(QString::fromLatin1(data.toHex(' '))));
    else
        icomNetLog(QStringLiteral("[Serial] %1 bytes: %2").arg(data.size()).arg(QString::fromLatin1(data.left(16).toHex(' '))));
}

void SerialStream::streamIsConnected(const QString &name, bool connected)
{
    // The ping layer's "up" says nothing about the CI-V channel.
    if (connected)
        return;
    m_canSendData = false;
    m_delegate.streamIsConnected(name, false);
}

} // namespace tvk::rig::icomnet
