#pragma once
// A Yaesu radio taking five-byte commands (four parameters, then the
// opcode), in six classes: FT-847 and FT-857 (frequency BCD most significant
// first, one 5-byte frequency-and-mode answer), FT-840, FT-920, FT-1000D and
// FT-1000MP Mark-V (least significant first, binary status records of their
// own length and layout). Sets frequency, mode, PTT and split; the FT-1000MP
// plays keyer memories; FT-847 needs CAT switched on.
#include "support/radio/FakeRadio.h"

namespace tvk::test {

class FakeYaesuFiveByteRadio : public FakeRadio {
    Q_OBJECT
public:
    enum class Variant { FT847, FT857, FT840, FT920, FT1000D, FT1000MP };
    explicit FakeYaesuFiveByteRadio(Variant variant = Variant::FT857, FakeRadioOptions options = {},
                                    QObject *parent = nullptr);

    Variant variant;
    double freqA = 14074.0, freqB = 14074.0;  // kHz
    int modeCode = 1;  // as the class's set-mode command numbers it
    bool split = false, ptt = false, catOn = false;
    QList<QByteArray> blocks;  // every five-byte command received
    QList<int> memoriesPlayed;

    void turnDial(double kHz) override;
    void keyUp(bool on) override;
    QString stateJson() const override;
    // The status record (or 5-byte answer) the radio sends for its poll.
    QByteArray statusRecord() const;
    // The mode as the status record reports it.
    int reportedMode() const;
    bool mostSignificantFirst() const { return variant == Variant::FT847 || variant == Variant::FT857; }

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void handle(const QByteArray &b);
    QByteArray m_pending;
};

} // namespace tvk::test
