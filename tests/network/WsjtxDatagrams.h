/*
 * Builds the datagrams a listener gets from WSJT-X and plays the sender on the loopback address.
 * The wsjtx functions each chain calls on a temporary WsjtxWriter, which puts the common header
 * first and the fields behind it. The format carries no field names, so the order of the calls is
 * the message layout. DatagramPeer then sends such bytes from its own port and gathers replies
 * while the event loop runs.
 */
#pragma once
// WSJT-X datagrams written with QDataStream the way WSJT-X writes them, and
// a program on 127.0.0.1 that sends them and records what comes back.
#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QString>
#include <QTime>
#include <QUdpSocket>

namespace tvk::test {

// Datagrams as WSJT-X's NetworkMessage writes them (schema 3, Qt_5_4 stream).
class WsjtxWriter {
public:
    explicit WsjtxWriter(quint32 type, const QString &id = QStringLiteral("WSJT-X"), quint32 schema = 3)
        : m_stream(&m_bytes, QIODevice::WriteOnly)
    {
        // Set before the first write, because the stream version decides how dates, times and
        // other Qt types are encoded.
        m_stream.setVersion(QDataStream::Qt_5_4);
        m_stream << quint32(0xadbccbda) << schema << type;
        text(id);
    }
    WsjtxWriter &text(const QString &t)
    {
        // A QByteArray goes out as a four-byte big-endian length and its bytes, so "CQ" becomes 00
        // 00 00 02 43 51. A null string has the length ffffffff and no bytes, which differs from
        // an empty one.
        m_stream << t.toUtf8();
        return *this;
    }
    // The comma drops the stream that << returns and hands back the writer, so calls can be
    // chained.
    WsjtxWriter &u64(quint64 v) { return m_stream << v, *this; }
    WsjtxWriter &u32(quint32 v) { return m_stream << v, *this; }
    WsjtxWriter &i32(qint32 v) { return m_stream << v, *this; }
    WsjtxWriter &u8(quint8 v) { return m_stream << v, *this; }
    WsjtxWriter &flag(bool v) { return m_stream << v, *this; }
    WsjtxWriter &real(double v) { return m_stream << v, *this; }
    WsjtxWriter &time(QTime t) { return m_stream << t, *this; }
    WsjtxWriter &dateTime(const QDateTime &t) { return m_stream << t, *this; }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    // Declared after m_bytes because it writes through a pointer to that array, which must exist
    // first and outlive it.
    QDataStream m_stream;
};

inline QByteArray wsjtxHeartbeat(const QString &id = QStringLiteral("WSJT-X"))
{
    return WsjtxWriter(0, id).u32(3).text(QStringLiteral("2.6.1")).text(QStringLiteral("abc")).bytes();
}

struct StatusFields {
    QString id = QStringLiteral("WSJT-X");
    quint64 dialHz = 14074000;
    QString mode = QStringLiteral("FT8");
    QString dxCall;
    bool txEnabled = false;
    bool transmitting = false;
    QString deCall = QStringLiteral("DL1ME");
    QString dxGrid;
    quint8 special = 0;
    QString txMessage;
};

inline QByteArray wsjtxStatus(const StatusFields &f)
{
    // The mode goes out twice with a fixed "-10" between. A moved or missing call shifts every
    // field behind it for the reader.
    return WsjtxWriter(1, f.id)
        .u64(f.dialHz).text(f.mode).text(f.dxCall).text(QStringLiteral("-10")).text(f.mode)
        .flag(f.txEnabled).flag(f.transmitting).flag(false).u32(1500).u32(1500)
        .text(f.deCall).text(QStringLiteral("JO31")).text(f.dxGrid).flag(false).text(QString()).flag(false)
        .u8(f.special).u32(10).u32(15).text(QStringLiteral("Default")).text(f.txMessage)
        .bytes();
}

inline QByteArray wsjtxDecode(const QString &message, const QString &id = QStringLiteral("WSJT-X"), bool offAir = false,
                              bool lowConfidence = false)
{
    return WsjtxWriter(2, id)
        .flag(true).time(QTime(12, 0, 15)).i32(-7).real(0.2).u32(1234).text(QStringLiteral("~"))
        .text(message).flag(lowConfidence).flag(offAir)
        .bytes();
}

inline QByteArray wsjtxQsoLogged(const QString &call, const QDateTime &off, const QDateTime &on,
                                 const QString &id = QStringLiteral("WSJT-X"))
{
    return WsjtxWriter(5, id)
        .dateTime(off).text(call).text(QStringLiteral("fn42")).u64(14074000).text(QStringLiteral("ft8"))
        .text(QStringLiteral("-10")).text(QStringLiteral("-12")).text(QStringLiteral("50")).text(QStringLiteral("tnx"))
        .text(QStringLiteral("Bob")).dateTime(on).text(QStringLiteral("DL1OP")).text(QStringLiteral("DL1ME"))
        .text(QStringLiteral("JO31")).text(QStringLiteral("599 001")).text(QStringLiteral("599 123"))
        .text(QStringLiteral("TR"))
        .bytes();
}

inline QByteArray wsjtxClose(const QString &id = QStringLiteral("WSJT-X")) { return WsjtxWriter(6, id).bytes(); }

// A program on 127.0.0.1 that sends to the listener and records what comes back.
struct DatagramPeer {
    QUdpSocket socket;
    QList<QByteArray> received;
    DatagramPeer()
    {
        // Port 0 lets the system pick a free port, which port() reports afterwards.
        socket.bind(QHostAddress::LocalHost, 0);
        // The lambda keeps this, so the peer has to stay where it was built.
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            // One signal can stand for several datagrams, so the queue is emptied each time.
            while (socket.hasPendingDatagrams())
                received << socket.receiveDatagram().data();
        });
    }
    quint16 port() const { return socket.localPort(); }
    void send(const QByteArray &data, quint16 to) { socket.writeDatagram(data, QHostAddress::LocalHost, to); }
};

// A UDP port no one uses right now.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    // The probe closes on return, which frees the port for the caller to bind.
    return probe.localPort();
}

} // namespace tvk::test
