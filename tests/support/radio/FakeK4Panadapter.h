#pragma once
// The K4's panadapter stream on 127.0.0.1: takes the two-character stream
// commands ("A1", "B0" …) and sends 4162-byte frames of a synthetic
// spectrum for every stream switched on. Frames can also be sent split over
// several writes, several in one write, or led by junk bytes.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace tvk::test {

class FakeK4Panadapter : public QObject {
public:
    explicit FakeK4Panadapter(QObject *parent = nullptr);
    ~FakeK4Panadapter() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    bool hasClient() const;
    // Every command received, in order ("A1", "B0" …).
    const QList<QByteArray> &commands() const { return m_commands; }
    bool streamOn(char id) const;

    // Frames per second for every stream switched on (0 stops).
    void setRate(int framesPerSecond);
    // The centre frequency (Hz) and sample rate (Hz) of the frames sent.
    void setCentre(qint64 hz) { m_centreHz = hz; }
    void setSampleRate(int hz) { m_sampleRateHz = hz; }
    // Every n-th write is led by ten junk bytes (0: never).
    void setJunkEvery(int n) { m_junkEvery = n; }

    // One frame; `bin(i)` gives bin i in tenths of a dB (before the +10 dB
    // the receiver adds).
    static QByteArray frame(quint8 sequence, char stream, int sampleRateHz, qint64 centreHz, int autoRefTenths,
                            const std::function<qint16(int)> &bin);
    // A frame of the synthetic band: noise at the reference with three
    // carriers that drift with the sequence number.
    static QByteArray syntheticFrame(quint8 sequence, char stream, int sampleRateHz, qint64 centreHz);

    void send(const QByteArray &bytes);
    // The bytes in `parts` writes of about equal size.
    void sendSplit(const QByteArray &bytes, int parts);
    void dropClient();

    // Called with every command as it arrives.
    std::function<void(const QByteArray &command)> onCommand;

private:
    void tick();
    QTcpServer *m_server;
    QPointer<QTcpSocket> m_client;
    QTimer *m_timer;
    QList<QByteArray> m_commands;
    QByteArray m_pending;
    std::array<bool, 4> m_on{};
    std::array<quint8, 4> m_sequence{};
    qint64 m_centreHz = 14074000;
    int m_sampleRateHz = 48000;
    int m_junkEvery = 0;
    quint64 m_writes = 0;
};

} // namespace tvk::test
