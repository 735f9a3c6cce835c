/*
 * Plays a keyer that buffers text, echoes it as it is keyed and reports its condition in status
 * bytes. onBytes() splits the stream into text characters and commands of known length; text goes
 * to textByte(), the rest to handleCommand(). keyNext(), called by hand or by the timer, takes
 * characters out of the buffer again. The fill level against xoffAt decides when XOFF is raised
 * and released, with m_xoffSent remembering that it is raised.
 */
#include "support/radio/FakeWinkey.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tvk::test {

namespace {

// Bytes of an admin command (00 xx …) including the two command bytes.
int fakeWinkeyAdminLength(quint8 sub)
{
    // Lengths must match what the program sends: one wrong count would make parameters be read as
    // text or as new commands.
    switch (sub) {
    case 0x00: case 0x04: case 0x0E: case 0x0F: case 0x16: case 0x19:
        return 3;
    case 0x13:
        return 4;
    default:
        return 2;
    }
}

// Bytes of an immediate or buffered command 01..1F including the command byte.
int fakeWinkeyCommandLength(quint8 cmd)
{
    switch (cmd) {
    case 0x04: case 0x1B:
        return 3;
    case 0x05:
        return 4;
    case 0x0F:
        return 16;
    case 0x07: case 0x08: case 0x0A: case 0x13: case 0x15: case 0x1E: case 0x1F:
        return 1;
    default:
        return 2;
    }
}

} // namespace

FakeWinkey::FakeWinkey(int fw, FakeRadioOptions options, QObject *parent)
    : FakeRadio(options, parent), firmware(fw)
{
    // The timer ignores the result of keyNext(), so it keeps ticking over an empty buffer and
    // picks up text that arrives later.
    connect(&m_keyTimer, &QTimer::timeout, this, [this] { keyNext(); });
}

void FakeWinkey::setAutoKey(int ms)
{
    if (ms <= 0) {
        m_keyTimer.stop();
        return;
    }
    m_keyTimer.start(ms);
}

// Worked out from the buffer on each call: empty gives C0, waiting text gives C4, and text that
// has reached xoffAt gives C5. With xoffAt at 0 the XOFF bit is never set.
quint8 FakeWinkey::statusByte() const
{
    quint8 s = 0xC0;
    if (xoffAt > 0 && buffer.size() >= xoffAt)
        s |= 0x01;
    if (!buffer.isEmpty())
        s |= 0x04;
    return s;
}

void FakeWinkey::sendStatus(bool xoff, bool breakIn, bool busy)
{
    reply(QByteArray(1, char(0xC0 | (xoff ? 0x01 : 0) | (breakIn ? 0x02 : 0) | (busy ? 0x04 : 0))));
}

void FakeWinkey::pressButton(int button)
{
    // Indexed by button number, entry 0 being unused. The bits skip 0x08, which is already set in
    // 0xC8 to mark a button byte; button 4 therefore sends D8. Other numbers send nothing.
    static const quint8 bits[5] = {0, 0x01, 0x02, 0x04, 0x10};
    if (button >= 1 && button <= 4)
        reply(QByteArray(1, char(0xC8 | bits[button])));
}

void FakeWinkey::releaseButtons() { reply(QByteArray(1, char(0xC8))); }

void FakeWinkey::turnPot(int wpm)
{
    potWpm = wpm;
    // The pot reports its distance above potMin in the low six bits: 20 wpm with a minimum of 5
    // sends 8F.
    reply(QByteArray(1, char(0x80 | ((wpm - potMin) & 0x3F))));
}

bool FakeWinkey::keyNext()
{
    if (buffer.isEmpty())
        return false;
    const char c = buffer.at(0);
    buffer.remove(0, 1);
    keyed.append(c);
    QByteArray out(1, c);
    // XOFF is released once the buffer falls below the limit. The status follows the echo in the
    // same reply, and the else keeps it to one status byte when that character also emptied the
    // buffer.
    if (m_xoffSent && (xoffAt <= 0 || buffer.size() < xoffAt)) {
        m_xoffSent = false;
        out.append(char(statusByte()));
    } else if (buffer.isEmpty()) {
        out.append(char(statusByte()));  // no longer busy
    }
    reply(out);
    emit stateChanged();
    return true;
}

void FakeWinkey::updateXoff()
{
    // Reported once per filling; the flag blocks repeats until keyNext() or a buffer clear resets
    // it.
    if (xoffAt > 0 && buffer.size() >= xoffAt && !m_xoffSent) {
        m_xoffSent = true;
        ++xoffRaised;
        reply(QByteArray(1, char(statusByte())));
    }
}

void FakeWinkey::textByte(char c)
{
    textHeard.append(c);
    // In RTTY mode the brackets switch PTT and are neither buffered nor echoed, though textHeard
    // still records them.
    if (rttyMode && (c == '[' || c == ']')) {
        ptt = c == '[';
        return;
    }
    const bool wasIdle = buffer.isEmpty();
    buffer.append(c);
    mostBuffered = std::max(mostBuffered, int(buffer.size()));
    // Left out when this first character already reaches xoffAt, because the status sent by
    // updateXoff() carries the busy bit as well.
    if (wasIdle && !(xoffAt > 0 && buffer.size() >= xoffAt))
        reply(QByteArray(1, char(statusByte())));  // busy now
    updateXoff();
}

int FakeWinkey::commandLength(const QByteArray &b, qsizetype at) const
{
    const auto first = quint8(b.at(at));
    if (first >= 0x20)
        return 1;
    int need = 1;
    if (first == 0x00) {
        // The length of an admin command depends on its second byte, so a lone 00 has to wait.
        if (b.size() - at < 2)
            return 0;
        need = fakeWinkeyAdminLength(quint8(b.at(at + 1)));
    } else {
        need = fakeWinkeyCommandLength(first);
    }
    return b.size() - at >= need ? need : 0;
}

void FakeWinkey::onBytes(const QByteArray &bytes)
{
    m_pending += bytes;
    qsizetype at = 0;
    while (at < m_pending.size()) {
        const int n = commandLength(m_pending, at);
        if (n == 0)
            break;
        const QByteArray command = m_pending.mid(at, n);
        at += n;
        // One-byte commands such as 07 also have length 1, so the value must be checked too before
        // a byte counts as text.
        if (n == 1 && quint8(command.at(0)) >= 0x20)
            textByte(command.at(0));
        else
            handleCommand(command);
    }
    m_pending.remove(0, at);
}

void FakeWinkey::handleCommand(const QByteArray &c)
{
    note(QString::fromLatin1(c.toHex(' ').toUpper()));
    const auto cmd = quint8(c.at(0));
    if (cmd == 0x00) {
        const auto sub = quint8(c.at(1));
        if (sub == 0x02) {
            hostOpen = true;
            reply(QByteArray(1, char(firmware)));
        } else if (sub == 0x03) {
            hostOpen = false;
        } else if (sub == 0x04) {
            reply(c.mid(2, 1));
        } else if (sub == 0x13 && firmware >= 31) {
            // Older firmware values ignore this command, but its four bytes are still consumed.
            // The top bit of the first parameter switches RTTY on or off.
            rttyMode = (quint8(c.at(2)) & 0x80) != 0;
        }
        emit stateChanged();
        return;
    }
    switch (cmd) {
    case 0x02: case 0x1C:
        speedChanges << c;
        break;
    case 0x05:
        potMin = quint8(c.at(1));
        break;
    case 0x07:
        reply(QByteArray(1, char(0x80 | ((potWpm - potMin) & 0x3F))));
        break;
    case 0x0A:
        // Drops the waiting text without echo or status byte. Resetting the flag lets the next
        // filling raise XOFF again.
        buffer.clear();
        m_xoffSent = false;
        break;
    case 0x15:
        reply(QByteArray(1, char(statusByte())));
        break;
    default:
        break;
    }
    emit stateChanged();
}

QString FakeWinkey::stateJson() const
{
    QJsonObject o{{"firmware", firmware},          {"hostOpen", hostOpen}, {"rtty", rttyMode},
                  {"ptt", ptt},                    {"pot", potWpm},        {"buffer", QString::fromLatin1(buffer)},
                  {"keyed", QString::fromLatin1(keyed)}, {"heard", QString::fromLatin1(textHeard)}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace tvk::test
