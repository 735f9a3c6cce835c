#pragma once
// A Kenwood radio speaking ASCII CAT ("...;"): VFO A and B, mode digit
// (TS-990: mode character through OM0), split (FT/FR, TS-990: TB), PTT,
// keyer speed and KY text, voice messages, auto-information, and for the
// TS-790 a main and a sub band switched by DC.
#include "support/radio/FakeRadio.h"

namespace tvk::test {

class FakeKenwoodRadio : public FakeRadio {
    Q_OBJECT
public:
    enum class Variant { Generic, TS990, TS790, K3, K2 };
    explicit FakeKenwoodRadio(Variant variant = Variant::Generic, FakeRadioOptions options = {},
                              QObject *parent = nullptr);

    Variant variant;
    double freqA = 14074.0, freqB = 14074.0;
    QChar mode = u'2';
    bool split = false, ptt = false, dataOn = false;
    int ai = 0, keyerSpeed = 25;
    QStringList kySent;
    QList<int> voicePlayed;
    // TS-790: the sub band's frequency and mode, and which band has control.
    double subFreq = 145500.0;
    QChar subMode = u'4';
    bool subControl = false;
    // Elecraft: data sub-mode, text the radio decoded (read by "TB;"), a full
    // CW buffer, switch emulations received.
    int dataSubMode = 0;
    int bandwidth = 270;  // K3 filter width in 10 Hz
    QString decodedText;
    bool cwBufferFull = false;
    QStringList switches;

    void turnDial(double kHz) override;
    void keyUp(bool on) override;
    QString stateJson() const override;
    QString ifAnswer() const;

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void command(const QString &c);
};

} // namespace tvk::test
