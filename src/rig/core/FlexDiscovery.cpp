/*
 * Listens on a UDP port for one usable radio announcement and reports either that or a failure
 * through signals. start() binds the socket and arms a 5 s timer, then readDatagrams() decodes
 * each packet with Vita49::fromPacket and drops what is not a discovery packet with a usable
 * address. Success and timeout both go through finish() before they emit, so the socket is already
 * given up when a receiver runs.
 */
#include "rig/core/FlexDiscovery.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringDecoder>
#include <QUdpSocket>

#include <cstring>

#include "rig/core/Scheduler.h"

namespace tvk::rig {

namespace {
// Joins four bytes, most significant first: 00 00 08 00 gives 0x800. The quint8 cast keeps a byte
// of 0x80 or more from being sign-extended. The caller must make sure that at + 3 lies inside the
// packet.
quint32 vitaWord(const QByteArray &p, int at)
{
    return (quint32(quint8(p[at])) << 24) | (quint32(quint8(p[at + 1])) << 16) | (quint32(quint8(p[at + 2])) << 8) |
           quint32(quint8(p[at + 3]));
}
} // namespace

Vita49 Vita49::fromPacket(const QByteArray &p, int trxNumber)
{
    Vita49 v;
    // The seven header words take 28 bytes. A shorter packet comes back with parsed still false,
    // which isDiscovery() refuses.
    if (p.size() < 28)
        return v;
    v.parsed = true;
    v.header = vitaWord(p, 0);
    v.stream_id = vitaWord(p, 4);
    v.class_id_h = vitaWord(p, 8);
    v.class_id_l = vitaWord(p, 12);
    v.timestamp_int = vitaWord(p, 16);
    std::memcpy(&v.timestamp_frac_h, p.constData() + 20, 4);  // as received
    std::memcpy(&v.timestamp_frac_l, p.constData() + 24, 4);
    v.timeStamp = QDateTime::fromSecsSinceEpoch(v.timestamp_int, Qt::UTC);
    v.payload.insert(QStringLiteral("trxNumber"), QString::number(trxNumber));
    if (p.size() > 28) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(p.mid(28));
        if (utf8.hasError()) {
            qWarning("Can't read Payload: invalid UTF-8");
            // Clearing also removes trxNumber. parsed stays true, but without an "ip"
            // usableAnnouncement() turns the packet down.
            v.payload.clear();
            return v;
        }
        text.remove(QChar(0));  // padding to a word boundary
        for (const QString &token : text.split(u' ', Qt::SkipEmptyParts)) {
            // The key ends at the first "=" and the value starts after the last, so "a=b=c" is
            // stored as a → c.
            const qsizetype first = token.indexOf(u'='), last = token.lastIndexOf(u'=');
            if (first < 0)
                v.payload.insert(token, token);
            else
                v.payload.insert(token.left(first), token.mid(last + 1));
        }
    }
    return v;
}

FlexDiscovery::FlexDiscovery(int trxNumber, Scheduler &scheduler, quint16 port, QObject *parent)
    : QObject(parent), m_trxNumber(trxNumber), m_port(port), m_timer(scheduler.createTimer())
{
    m_timer->onTimeout = [this] {
        if (m_alreadyFound)
            return;
        finish();
        emit flexDiscoveryFailed(QStringLiteral("FlexRadio not found"));
    };
}

FlexDiscovery::~FlexDiscovery() { finish(); }

bool FlexDiscovery::usableAnnouncement(const QHash<QString, QString> &payload)
{
    // A missing key reads as an empty string, which fails to parse here and in toInt() below.
    QHostAddress ip;
    if (!ip.setAddress(payload.value(QStringLiteral("ip"))))
        return false;
    bool ok = false;
    const int port = payload.value(QStringLiteral("port")).toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

void FlexDiscovery::start()
{
    m_alreadyFound = false;
    m_udpSocket = std::make_unique<QUdpSocket>();
    if (!m_udpSocket->bind(QHostAddress::AnyIPv4, m_port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning("Error starting Flex discovery udpSocket (bind): %s", qPrintable(m_udpSocket->errorString()));
        m_udpSocket.reset();
        emit flexDiscoveryFailed(QStringLiteral("Can't bind to port"));
        return;
    }
    connect(m_udpSocket.get(), &QUdpSocket::readyRead, this, &FlexDiscovery::readDatagrams);
    m_timer->start(5000, false);
}

void FlexDiscovery::readDatagrams()
{
    // finish() empties m_udpSocket, hence the pointer test on each round.
    while (m_udpSocket && m_udpSocket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_udpSocket->receiveDatagram(65536);
        if (m_alreadyFound)
            continue;
        const Vita49 v = Vita49::fromPacket(d.data(), m_trxNumber);
        if (!v.isDiscovery() || !usableAnnouncement(v.payload))
            continue;
        m_alreadyFound = true;
        finish();
        emit flexRadioDiscovered(v.payload);
        return;
    }
}

void FlexDiscovery::finish()
{
    // Can run repeatedly: once the socket is released, a later call, such as the destructor's,
    // only stops the timer.
    m_timer->stop();
    if (m_udpSocket) {
        m_udpSocket->disconnect(this);
        m_udpSocket->close();
        // Possibly inside the socket's own signal: let it go later.
        m_udpSocket.release()->deleteLater();
    }
}

} // namespace tvk::rig
