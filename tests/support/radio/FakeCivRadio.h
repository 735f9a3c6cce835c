#pragma once
// An Icom CI-V radio: its own address, VFO A and B, mode with filter and
// data mode, split, PTT, keyer speed and memories; answers reads, takes
// settings with FB (NG answers FA), sends transceive reports when its dial
// turns, and can echo every frame it hears as a shared CI-V bus does.
#include "support/radio/FakeRadio.h"

#include <array>

namespace tvk::test {

class FakeCivRadio : public FakeRadio {
    Q_OBJECT
public:
    explicit FakeCivRadio(quint8 address = 0x94, FakeRadioOptions options = {}, QObject *parent = nullptr);

    quint8 address = 0x94;
    bool echo = false;        // a shared bus hears its own frames
    bool transceive = false;  // switched on by the program (1A 05 …) or here
    bool fourByteFrequency = false;  // IC-735
    bool answers = true;

    double freqA = 14074.0, freqB = 14074.0;  // kHz
    quint8 mode = 0x01, filter = 1, dataMode = 0;
    bool split = false, ptt = false;
    int keyerLevel = 128;
    std::array<QByteArray, 9> memories;
    QList<QByteArray> cwSent;
    QList<int> voicePlayed;

    // Operator actions.
    void turnDial(double kHz) override;
    void keyUp(bool on) override;
    // A frame from another station on the bus.
    void injectFrame(const QByteArray &frameWithPreamble);

    static QByteArray bcd(double kHz, int bytes);
    static double fromBcd(const QByteArray &bytes);
    QString stateJson() const override;

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void handleFrame(const QByteArray &f);
    void answer(const QByteArray &body);
    void ok() { answer(QByteArray(1, char(0xFB))); }
    void ng() { answer(QByteArray(1, char(0xFA))); }
    QByteArray m_pending;
};

} // namespace tvk::test
