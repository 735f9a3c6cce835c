#pragma once
// A Winkey keyer on a pseudo-terminal, after the maker's host-protocol
// documentation for firmware 1.0, 2.3, 3.0 and 3.1: host open answers the
// version; commands are parsed with their parameter counts across any
// chunking; text is buffered and echoed character by character (by hand or
// on a timer); status bytes report XOFF, break-in, busy and, from firmware
// 2.0, the push-buttons; the speed pot answers its reading; firmware 3.1
// switches to RTTY with 00 13.
#include "support/radio/FakeRadio.h"

#include <QTimer>

namespace tvk::test {

class FakeWinkey : public FakeRadio {
    Q_OBJECT
public:
    explicit FakeWinkey(int firmware = 23, FakeRadioOptions options = {}, QObject *parent = nullptr);

    int firmware;
    bool hostOpen = false;
    bool rttyMode = false;
    bool ptt = false;
    int potWpm = 20;       // where the speed pot stands
    int potMin = 0;        // from 05 min range 00
    int xoffAt = 0;        // buffered characters that raise XOFF (0: never)
    QByteArray textHeard;  // every text byte in arrival order
    QByteArray buffer;     // text waiting to be keyed
    QByteArray keyed;      // what was keyed (echoed)
    QList<QByteArray> speedChanges;  // 02 xx and 1C xx commands, in order
    int mostBuffered = 0;  // the fullest the buffer has been
    int xoffRaised = 0;    // times XOFF was reported

    // Echoes every buffered character `ms` apart (0: only by keyNext()).
    void setAutoKey(int ms);
    // Keys the next buffered character and echoes it; false when none waits.
    bool keyNext();
    // Unsolicited bytes of the keyer.
    void sendStatus(bool xoff, bool breakIn, bool busy);
    void pressButton(int button);   // 1..4
    void releaseButtons();
    void turnPot(int wpm);
    void sendRaw(const QByteArray &bytes) { reply(bytes); }

    quint8 statusByte() const;
    QString stateJson() const override;

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    void handleCommand(const QByteArray &command);
    // Bytes the command starting at `at` takes, or 0 when more must arrive.
    int commandLength(const QByteArray &b, qsizetype at) const;
    void textByte(char c);
    void updateXoff();

    QByteArray m_pending;
    QTimer m_keyTimer;
    bool m_xoffSent = false;
};

} // namespace tvk::test
