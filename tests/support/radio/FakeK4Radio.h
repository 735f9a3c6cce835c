#pragma once
// An Elecraft K4 on its TCP command port: VFO A and B (main and sub
// receiver, "$" addresses the sub), modes and data sub-modes, split, PTT,
// keyer speed, CW text through "KY" with a buffer that can fill ("KY;"
// answers KY0, KY1 or KY2), RTTY and decoded text through "TB" (the decoded
// text may contain ";"), automatic reports after AI1 and above, and the
// state queries the full-control window polls.
#include <QMap>

#include "support/radio/FakeRadio.h"

namespace tvk::test {

class FakeK4Radio : public FakeRadio {
    Q_OBJECT
public:
    explicit FakeK4Radio(FakeRadioOptions options = {}, QObject *parent = nullptr);

    double freqA = 14074.0, freqB = 14074.0;
    int modeA = 2, modeB = 2, dataA = 0, dataB = 0;
    bool split = false, ptt = false, sub = false;
    int ai = 0, keyerSpeed = 20;
    // CW: the texts of every "KY" (with their W or blank), the buffer state
    // "KY;" reports (0 empty, 1 full, 2 nearly full), and cancels ("KY@").
    QStringList kySent;
    int kyBuffer = 0;
    int kyCancels = 0;
    // Text the radio decoded, handed out by "TB;" (main) and "TB$;" (sub);
    // characters still to transmit reported by "TB".
    QString decodedText, decodedTextSub;
    int tbWaiting = 0;
    QList<int> voicePlayed;
    // Answers of the polled state queries ("PA" → "21", "#SPN" → "50000" …).
    QMap<QString, QString> values;

    void turnDial(double kHz) override;
    void keyUp(bool on) override;
    QString stateJson() const override;
    QString ifAnswer() const;
    // An automatic report, as the radio sends it after AI1 and above.
    void report(const QString &text);

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void command(const QString &c);
};

} // namespace tvk::test
