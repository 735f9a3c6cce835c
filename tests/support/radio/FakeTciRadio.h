#pragma once
// A TCI radio behind a WebSocket on 127.0.0.1: receiver 0, VFO A and B,
// modulation, split and PTT; answers reads, reports changes, takes CW
// macros and spots, and can click on a spot in its panorama.
#include "support/radio/FakeRadio.h"

namespace tvk::test {

class FakeTciRadio : public FakeRadio {
    Q_OBJECT
public:
    using FakeRadio::FakeRadio;
    qint64 vfoA = 14074000, vfoB = 14074000;  // Hz
    QString modulation = QStringLiteral("usb");
    bool split = false, trx = false;
    int speed = 25;

    void turnDial(double kHz) override;
    void keyUp(bool on) override;
    void clickSpot(const QString &call, qint64 hz);
    void send(const QString &message) { reply(message.toUtf8()); }
    QString stateJson() const override;

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void message(const QString &m);
    QByteArray m_pending;
};

} // namespace tvk::test
