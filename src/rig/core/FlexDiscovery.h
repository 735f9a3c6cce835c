#pragma once
// FlexRadio discovery: one VITA-49 announcement on UDP port 4992 (the port
// is a parameter for tests), at most 5 s. Vita49 parses a packet's header
// words and its key=value payload. An announcement is offered only when its
// "ip" parses as an address and its "port" is 1…65535.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QUdpSocket;

namespace tvk::rig {

class RigTimer;
class Scheduler;

struct Vita49 {
    quint32 header = 0, stream_id = 0, class_id_h = 0, class_id_l = 0;
    quint32 timestamp_int = 0, timestamp_frac_h = 0, timestamp_frac_l = 0;
    quint64 class_id = 0;
    QDateTime timeStamp;
    QHash<QString, QString> payload;
    bool parsed = false;

    static Vita49 fromPacket(const QByteArray &packet, int trxNumber);
    bool isDiscovery() const { return parsed && stream_id == 0x800 && class_id_l == 0x534CFFFF; }
};

class FlexDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 4992;
    FlexDiscovery(int trxNumber, Scheduler &scheduler, quint16 port = kPort, QObject *parent = nullptr);
    ~FlexDiscovery() override;
    void start();
    // Host and port of an announcement, when both are usable.
    static bool usableAnnouncement(const QHash<QString, QString> &payload);

signals:
    void flexRadioDiscovered(const QHash<QString, QString> &payload);
    void flexDiscoveryFailed(const QString &text);

private:
    void readDatagrams();
    void finish();

    int m_trxNumber;
    quint16 m_port;
    std::unique_ptr<QUdpSocket> m_udpSocket;
    std::unique_ptr<RigTimer> m_timer;
    bool m_alreadyFound = false;
};

} // namespace tvk::rig
