#pragma once
// A Yaesu radio speaking ASCII CAT ("...;") in one of four answer layouts:
// FT-991 (also FTdx10, FT-710), FT-950 (eight frequency digits; also FT-450,
// FT-2000, FTdx3000/5000/1200), FTdx101 and FT-891. VFO A and B, mode
// ("MD0x"), split (FT, AB, QS), PTT (TX), band select (BS), keyer speed,
// keyer memories (KM) and their playback (KY), voice messages (BI/PB) and
// auto-information (FA reports when the dial turns).
#include <QMap>

#include <array>

#include "support/radio/FakeRadio.h"

namespace tvk::test {

class FakeYaesuAsciiRadio : public FakeRadio {
    Q_OBJECT
public:
    enum class Variant { FT991, FT950, FTdx101, FT891 };
    explicit FakeYaesuAsciiRadio(Variant variant = Variant::FT991, FakeRadioOptions options = {},
                                 QObject *parent = nullptr);

    Variant variant;
    double freqA = 14074.0, freqB = 14074.0;  // kHz
    QChar mode = u'2';
    bool split = false, ptt = false, breakIn = false;
    int ai = 0, keyerSpeed = 25;
    std::array<QString, 5> keyerMemories;
    QMap<QString, QString> menu;      // EX items, narrow and width settings set so far
    QStringList bandSelects, played;  // BS codes; KY and PB arguments as received

    void turnDial(double kHz) override;
    void keyUp(bool on) override;
    QString stateJson() const override;
    QString ifAnswer() const;
    QString hz(double kHz) const;

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void command(const QString &c);
};

} // namespace tvk::test
