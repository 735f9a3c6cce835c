#pragma once
// Doubles for the listener tests: WSJT-X datagrams written with QDataStream
// the way WSJT-X writes them, a sender on 127.0.0.1, a recording logbook and
// a contest window that records what it is told.
#include <QDataStream>
#include <QDateTime>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <mutex>

#include "network/ContestNetworkTarget.h"
#include "network/UdpListener.h"
#include "support/TestSupport.h"

namespace tvk::test {

// Datagrams as WSJT-X's NetworkMessage writes them (schema 3, Qt_5_4 stream).
class WsjtxWriter {
public:
    explicit WsjtxWriter(quint32 type, const QString &id = QStringLiteral("WSJT-X"), quint32 schema = 3)
        : m_stream(&m_bytes, QIODevice::WriteOnly)
    {
        m_stream.setVersion(QDataStream::Qt_5_4);
        m_stream << quint32(0xadbccbda) << schema << type;
        text(id);
    }
    WsjtxWriter &text(const QString &t)
    {
        m_stream << t.toUtf8();
        return *this;
    }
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
        socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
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
    return probe.localPort();
}

struct RecordingLogbook : network::ListenerLogbook {
    struct Shared {
        std::mutex lock;
        logbook::QsoList saved;
        QStringList deleted;
        QHash<int, qint64> userFields;
    };
    explicit RecordingLogbook(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
    qint64 saveNewQSOtoLog(logbook::QsoClass &qso) override
    {
        std::lock_guard g(shared->lock);
        shared->saved << qso;
        return shared->saved.size();
    }
    bool deleteN1mmQso(const QString &call, const QString &when) override
    {
        std::lock_guard g(shared->lock);
        shared->deleted << call + QLatin1Char('@') + when;
        return true;
    }
    qint64 getUserFieldAdifIdxForNumber(int n) override
    {
        std::lock_guard g(shared->lock);
        return shared->userFields.value(n);
    }
    QString getMyCallsign() override { return QStringLiteral("DL1ME"); }
    std::shared_ptr<Shared> shared;
};

struct FakeContestWindow : network::ContestNetworkTarget {
    QStringList calls;
    void cleanUp() override { calls << QStringLiteral("cleanUp"); }
    void setCallField(const QString &call) override { calls << QStringLiteral("call:") + call; }
    void setReportFields(const QString &r, const QString &s) override { calls << QStringLiteral("reports:%1/%2").arg(r, s); }
    void setNumberFields(const QString &r, const QString &s) override { calls << QStringLiteral("numbers:%1/%2").arg(r, s); }
    void callHasChanged(const QString &call) override { calls << QStringLiteral("changed:") + call; }
    void focusReceivedNumber() override { calls << QStringLiteral("focus"); }
    void wsjtNewStatus(const network::WsjtPeerView &peer) override
    {
        calls << QStringLiteral("status:%1").arg(peer.transmitting ? QStringLiteral("tx") : QStringLiteral("rx"));
    }
    std::optional<QColor> getWsjtCallsignTextColor(const common::OneDxSpotClass &) override { return QColor(Qt::red); }
    // A log that cannot be read: no dates; QSOs that cannot be imported.
    bool datesUnreadable = false, importFails = false;
    std::optional<QString> date() const { return datesUnreadable ? std::nullopt : std::optional<QString>(QString()); }
    std::optional<QString> getDateOfLastUpdateForStn(const QString &) override { return date(); }
    std::optional<QString> getDateOfLastLoggedQso() override { return date(); }
    std::optional<QString> getDateOfLastQsoForStn(const QString &) override { return date(); }
    bool saveImportedQsos(const QList<contest::C_QsoClass> &q, const QString &) override
    {
        calls << QStringLiteral("imported:%1%2").arg(q.size()).arg(importFails ? QStringLiteral(" not read") : QString());
        return !importFails;
    }
    bool updateQsoFromHistory(const contest::C_QsoClass &, const contest::C_QsoClass &, const QString &) override { return true; }
    bool deleteQsoFromHistory(const contest::C_QsoClass &, const QString &) override { return true; }
    void updateStatsAfterHistoryChanges(const QString &, const QString &) override {}
    bool deleteContestQsosFromNet(const QString &, const QList<contest::C_QsoClass> &) override { return true; }
    bool changeContestQsoFromNet(const QString &, const contest::C_QsoClass &, const contest::C_QsoClass &) override { return true; }
    void blockSerialNumber_2(qint64 n) override { calls << QStringLiteral("block:%1").arg(n); }
    void freeSerialNumber_2(qint64 n) override { calls << QStringLiteral("free:%1").arg(n); }
    // What the contest server asks for; the tests fill these.
    QList<contest::HistoryRow> history;
    QList<contest::C_QsoClass> ownQsos;
    std::optional<QList<qint64>> blocked;
    QList<contest::HistoryRow> getUpdatesFrom(const QString &d1, const QString &d2) override
    {
        calls << QStringLiteral("updates:%1*%2").arg(d1, d2);
        if (d1.isEmpty() && d2.isEmpty())
            return {};
        return history;
    }
    QList<contest::C_QsoClass> getNewQsosFrom(const QString &d) override
    {
        calls << QStringLiteral("newQsos:") + d;
        return ownQsos;
    }
    std::optional<QList<qint64>> getAllBlockedSerialNumbers() override { return blocked; }
};

} // namespace tvk::test
