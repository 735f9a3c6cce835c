#pragma once
// Ten-Tec radios. Orion: ASCII, "*" sets, "?" asks, "@" answers, carriage
// return ends each (frequencies "AF"/"BF", mode "RMM", VFO assignment "KV",
// PTT "TK"/"TU"). Omni VII: binary frequencies ("*A" + four bytes, which may
// hold 0x0D), mode "*M" two digits, split "*N" one byte, PTT "*T"; answers
// begin with the letter asked for.
#include "support/radio/FakeRadio.h"

namespace tvk::test {

class FakeTenTecRadio : public FakeRadio {
    Q_OBJECT
public:
    enum class Variant { Orion, Omni7 };
    explicit FakeTenTecRadio(Variant variant = Variant::Orion, FakeRadioOptions options = {},
                             QObject *parent = nullptr);

    Variant variant;
    double freqA = 14074.0, freqB = 14074.0;  // kHz
    QChar mode = u'0';                        // Orion: '0' USB; Omni VII: '1' USB
    QString vfoAssignment = QStringLiteral("AAA");  // Orion: main RX, sub RX, TX
    bool split = false, ptt = false;

    void turnDial(double kHz) override;
    void keyUp(bool on) override;
    QString stateJson() const override;

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void orion(const QString &c);
    void omni(const QByteArray &c);
    QByteArray m_pending;
};

} // namespace tvk::test
