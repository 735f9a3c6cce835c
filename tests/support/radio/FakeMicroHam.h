#pragma once
// A microHAM router on a pseudo-terminal: it reads the host's 4-byte frames
// (CAT, CONTROL, WinKey, FSK), answers CONTROL commands as the products
// 17 to 23 do (identification, CAT and FSK open, keep-alive, mode, settings,
// messages), bridges the CAT channel to a fake radio on its own
// pseudo-terminal, records WinKey bytes and FSK codes with their times, and
// can send FLAGS, state and mode reports or fall silent.
#include "support/radio/FakeRadio.h"

#include <QElapsedTimer>
#include <QList>

class QSocketNotifier;

namespace tvk::test {

class FakeMicroHam : public FakeRadio {
    Q_OBJECT
public:
    explicit FakeMicroHam(int productType = 18, FakeRadioOptions options = {}, QObject *parent = nullptr);
    ~FakeMicroHam() override;

    int productType = 18;
    int firmwareMajor = 2, firmwareMinor = 7;
    int winkeyVersion = 31;
    bool answersKeepAlive = true;  // false: the router falls silent on 7E
    bool answers = true;           // false: no CONTROL answer at all
    // The built-in keyer for hand trials: host open answers winkeyVersion
    // and every text byte is echoed at once as if keyed.
    bool echoWinkey = false;

    // The radio side of the CAT channel: a fake radio already serving a pty.
    bool bridgeCatTo(FakeRadio &radio);

    // What the host sent.
    QList<QByteArray> controlMessages;  // whole messages, command first
    QByteArray catFromHost;
    QByteArray winkeyFromHost;
    struct FskCode {
        quint8 code;
        qint64 ms;  // since the fake started
    };
    QList<FskCode> fskCodes;
    bool ptt = false;
    int mode = 0;

    // Router → host.
    void sendFlags(quint8 flags);
    void sendState(double volts, quint8 bits);
    void sendModeReport(int mode);
    void sendWinkeyByte(quint8 byte);
    void sendCatBytes(const QByteArray &bytes);
    void sendControl(const QByteArray &message);
    // The identification (the answer to command 5) with the product type as it is now.
    void sendIdentification();
    // The frames the router writes for a CONTROL message.
    static QByteArray controlFrames(const QByteArray &message);

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void frame(const quint8 *f, int index);
    void controlByte(quint8 byte, bool inner);
    void echoWinkeyByte(quint8 b);
    void handleControl(const QByteArray &message);
    void readRadio();

    QByteArray m_frame;
    QByteArray m_winkeyCommand;
    int m_frameIndex = -1;
    QByteArray m_control;
    bool m_controlOpen = false;
    QElapsedTimer m_clock;
    int m_radioFd = -1;
    QSocketNotifier *m_radioNotifier = nullptr;
};

} // namespace tvk::test
