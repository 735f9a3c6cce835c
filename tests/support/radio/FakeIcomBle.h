#pragma once
// An Icom radio on Bluetooth LE, seen through the program's transport seam:
// it gathers the program's pieces into frames (each ends in FD), answers the
// pairing exchange as the radio does, and hands CI-V frames to `civ`, whose
// answer goes back as a notification. Header only: the library of fake
// radios does not link the radio core.
#include <QByteArray>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

#include "rig/core/BleTransport.h"

namespace tvk::test {

class FakeIcomBle : public rig::BleTransport {
public:
    QString identifier = QStringLiteral("AA:BB:CC:DD:EE:FF");
    QString name = QStringLiteral("IC-705");
    bool up = false;
    bool knowsUs = false;     // the radio remembers an earlier pairing
    bool confirms = true;     // answers the client code with FE F1 00 64 FD
    bool comesUpAlone = false;  // connects as soon as asked (else comeUp())
    bool autoDeliver = false;   // answers leave on the next event-loop turn
    std::function<QByteArray(const QByteArray &frame)> civ;
    QString asked;  // the identifier the program connected to (empty: a scan)
    int connectRequests = 0;
    QList<QByteArray> frames;
    qsizetype largestPiece = 0;

    void setServiceUuids(const QStringList &) override {}
    void connectToDevice(const QString &a) override
    {
        asked = a;
        ++connectRequests;
        if (comesUpAlone)
            QTimer::singleShot(0, this, [this] { comeUp(); });
    }
    void disconnectFromDevice() override
    {
        if (!up)
            return;
        up = false;
        emit disconnected(QString());
    }
    bool isConnected() const override { return up; }
    bool hasWriteCharacteristic() const override { return up; }
    void write(const QByteArray &piece) override
    {
        largestPiece = std::max(largestPiece, piece.size());
        m_pending += piece;
        for (qsizetype fd; (fd = m_pending.indexOf(char(0xFD))) >= 0;) {
            frames << m_pending.left(fd + 1);
            m_pending.remove(0, fd + 1);
            answer(frames.last());
        }
    }
    void comeUp()
    {
        up = true;
        emit connected();
        emit peripheralFound(identifier, name);
        emit notificationStateUpdated(QString(), 0x10);
    }
    // The radio goes out of range.
    void goAway(const QString &error = QString())
    {
        up = false;
        emit disconnected(error);
    }
    void radioSends(const QByteArray &bytes) { emit valueUpdated(bytes); }
    // Answers leave after the program's write has returned, as over the air.
    bool deliver()
    {
        const QList<QByteArray> out = std::exchange(m_outbox, {});
        for (const QByteArray &b : out)
            radioSends(b);
        return !out.isEmpty();
    }
    QByteArray codeSent() const
    {
        for (const QByteArray &f : frames)
            if (f.startsWith(QByteArray::fromHex("FEF10063")))
                return f.mid(4, f.size() - 5);
        return {};
    }

private:
    void answer(const QByteArray &f)
    {
        if (f.startsWith(QByteArray::fromHex("FEF10061")))
            queue(QByteArray::fromHex("FEF10062FD"));
        else if (f.startsWith(QByteArray::fromHex("FEF10062")))
            queue(QByteArray::fromHex(knowsUs ? "FEF1006300FD" : "FEF1006301FD"));
        else if (f.startsWith(QByteArray::fromHex("FEF10063"))) {
            if (confirms)
                queue(QByteArray::fromHex("FEF10064FD"));
        } else if (f.startsWith(QByteArray::fromHex("FEFE")) && civ) {
            const QByteArray a = civ(f);
            if (!a.isEmpty())
                queue(a);
        }
    }
    void queue(const QByteArray &b)
    {
        m_outbox << b;
        if (autoDeliver)
            QTimer::singleShot(0, this, [this] { deliver(); });
    }
    QByteArray m_pending;
    QList<QByteArray> m_outbox;
};

} // namespace tvk::test
