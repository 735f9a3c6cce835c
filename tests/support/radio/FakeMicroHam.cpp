/*
 * Splits one serial line into CAT, CONTROL, WinKey and FSK channels and joins them again for the
 * way back. Host bytes are gathered into frames of four; a CAT byte may ride in each frame, while
 * the last byte belongs to the channel given by the frame's place in its sequence. CONTROL bytes
 * are further collected into messages, which are recorded and then answered unless answers is off.
 * The sending methods build the same framing in reverse and hand it to reply, so the delay, noise
 * and cutting options apply here as well.
 */
#include "support/radio/FakeMicroHam.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace tvk::test {

FakeMicroHam::FakeMicroHam(int product, FakeRadioOptions options, QObject *parent)
    : FakeRadio(options, parent), productType(product)
{
    // Zero point for the times stored with the FSK codes.
    m_clock.start();
}

FakeMicroHam::~FakeMicroHam()
{
    if (m_radioFd >= 0)
        ::close(m_radioFd);
}

// The other radio must already serve its pseudo-terminal, since its path is opened here as a
// program would open it. Returns false without a path or when opening fails.
bool FakeMicroHam::bridgeCatTo(FakeRadio &radio)
{
    if (radio.slavePath().isEmpty())
        return false;
    // Non-blocking, so that the read loop in readRadio ends when the data runs out and does not
    // hold up the event loop.
    m_radioFd = ::open(radio.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_radioFd < 0)
        return false;
    // Raw mode keeps the terminal layer from echoing the radio's answers back to it, altering line
    // ends or holding bytes until a line is complete.
    termios t{};
    if (::tcgetattr(m_radioFd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_radioFd, TCSANOW, &t);
    }
    m_radioNotifier = new QSocketNotifier(m_radioFd, QSocketNotifier::Read, this);
    connect(m_radioNotifier, &QSocketNotifier::activated, this, &FakeMicroHam::readRadio);
    return true;
}

void FakeMicroHam::readRadio()
{
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(m_radioFd, buf, sizeof buf);
        if (n <= 0)
            break;
        sendCatBytes(QByteArray(buf, int(n)));
    }
}

void FakeMicroHam::onBytes(const QByteArray &bytes)
{
    for (char c : bytes) {
        const auto b = quint8(c);
        // A byte up to 0x3F opens a new sequence wherever it comes and drops a half-read frame,
        // which is how the reader gets back in step. The other bytes of a frame carry a set top
        // bit.
        if (b <= 0x3F) {
            m_frameIndex = 0;
            m_frame = QByteArray(1, c);
            continue;
        }
        if (m_frameIndex < 0)
            continue;  // nothing before the first header counts
        if (m_frame.isEmpty()) {
            // A later frame's header is 0x40…0x7F; anything else is out of step.
            if (b & 0x80)
                continue;
        }
        m_frame.append(c);
        if (m_frame.size() == 4) {
            frame(reinterpret_cast<const quint8 *>(m_frame.constData()), m_frameIndex);
            m_frame.clear();
            ++m_frameIndex;
        }
    }
}

void FakeMicroHam::frame(const quint8 *f, int index)
{
    const quint8 h = f[0];
    // Bit 0x20 says that a CAT byte is present, and 0x04 holds its top bit, as the byte's own top
    // bit is taken by the framing. 20 C1 gives 0x41, 24 FE gives 0xFE.
    if (h & 0x20) {
        const auto cat = char((f[1] & 0x7F) | ((h & 0x04) ? 0x80 : 0x00));
        catFromHost.append(cat);
        if (m_radioFd >= 0) {
            if (::write(m_radioFd, &cat, 1) < 0) {
                // the radio went away: the byte is lost as on a real line
            }
        }
    }
    // The fourth byte is rebuilt the same way, with header bit 0x01 as its top bit.
    const quint8 shared = quint8((f[3] & 0x7F) | ((h & 0x01) ? 0x80 : 0x00));
    // The first frame, index 0, has no case: from the host only its CAT byte is used.
    switch (index) {
    case 1:
        // In this channel 0x08 marks a byte inside a message; in the WinKey and FSK channels it
        // marks a byte as present.
        controlByte(shared, h & 0x08);
        break;
    case 2:
        if (h & 0x08) {
            winkeyFromHost.append(char(shared));
            note(QStringLiteral("WINKEY %1").arg(shared, 2, 16, QLatin1Char('0')));
            if (echoWinkey)
                echoWinkeyByte(shared);
        }
        break;
    case 3:
        if (h & 0x08) {
            fskCodes.append({shared, m_clock.elapsed()});
            note(QStringLiteral("FSK %1").arg(shared));
        }
        break;
    default:
        break;
    }
}

void FakeMicroHam::echoWinkeyByte(quint8 b)
{
    // Only host open and text matter to a hand trial; other commands are
    // taken whole (00 xx, 01..1F with their parameters are not echoed).
    m_winkeyCommand.append(char(b));
    // Bytes collect across calls until the command is complete, and its first byte decides how
    // many are needed.
    const auto first = quint8(m_winkeyCommand.at(0));
    if (first >= 0x20) {
        m_winkeyCommand.clear();
        sendWinkeyByte(b);
        return;
    }
    if (first == 0x00) {
        if (m_winkeyCommand.size() < 2)
            return;
        const auto sub = quint8(m_winkeyCommand.at(1));
        // Lengths count the leading 00 and the sub-command. Were 00 04 55 ended after two bytes,
        // the 55 would be echoed as the letter U.
        const int need = (sub == 0x04 || sub == 0x0F || sub == 0x16 || sub == 0x19) ? 3 : sub == 0x13 ? 4 : 2;
        if (m_winkeyCommand.size() < need)
            return;
        if (sub == 0x02)
            sendWinkeyByte(quint8(winkeyVersion));
        m_winkeyCommand.clear();
        return;
    }
    // Counts the command byte itself, so the default is one parameter.
    int need = 2;
    switch (first) {
    case 0x04: case 0x1B: need = 3; break;
    case 0x05: need = 4; break;
    case 0x0F: need = 16; break;
    case 0x07: case 0x08: case 0x0A: case 0x13: case 0x15: case 0x1E: case 0x1F: need = 1; break;
    default: break;
    }
    if (m_winkeyCommand.size() < need)
        return;
    if (first == 0x07)
        sendWinkeyByte(quint8(0x80 | 15));  // the speed pot 15 wpm above its minimum
    m_winkeyCommand.clear();
}

void FakeMicroHam::controlByte(quint8 byte, bool inner)
{
    // Must come before the opening test, which this filler byte would also pass.
    if (!inner && byte == 0x00)
        return;  // an empty CONTROL frame
    // Outside the inner bytes, a clear top bit opens a message and a set one closes it: 7E opens,
    // FE closes. Inner bytes may have any value. A new opening byte discards an unfinished
    // message.
    if (!inner && !(byte & 0x80)) {
        m_control = QByteArray(1, char(byte));
        m_controlOpen = true;
        return;
    }
    if (!m_controlOpen)
        return;
    m_control.append(char(byte));
    if (inner)
        return;
    m_controlOpen = false;
    const QByteArray message = m_control;
    m_control.clear();
    handleControl(message);
}

void FakeMicroHam::handleControl(const QByteArray &message)
{
    // A message has at least its opening and closing byte, so reading the first one is valid.
    // Recording, ptt and mode come before the answers check, so a silent router still follows the
    // host.
    controlMessages.append(message);
    const auto command = quint8(message.at(0));
    note(QStringLiteral("CONTROL %1").arg(QString::fromLatin1(message.toHex(' '))));
    if (command == 0x3A && message.size() >= 3)
        ptt = message.at(1) != 0;
    if (command == 0x0A && message.size() >= 3)
        mode = quint8(message.at(1));
    if (!answers)
        return;
    switch (command) {
    case 0x05:
        sendIdentification();
        break;
    case 0x7E:
        if (answersKeepAlive)
            sendControl(QByteArray::fromHex("7efe"));
        break;
    case 0x0A:
        sendModeReport(mode);
        break;
    case 0x01: case 0x03: case 0x08: case 0x09: case 0x0D: case 0x0E: case 0x1B:
        // The acknowledgement is the command followed by itself with the top bit set: 0D 8D.
        sendControl(QByteArray().append(char(command)).append(char(command | 0x80)));
        break;
    default:
        if ((command >= 0x10 && command <= 0x18) || (command >= 0x20 && command <= 0x28))
            sendControl(QByteArray().append(char(command)).append(char(command | 0x80)));
        break;
    }
}

QByteArray FakeMicroHam::controlFrames(const QByteArray &message)
{
    QByteArray out;
    for (int i = 0; i < message.size(); ++i) {
        const auto b = quint8(message.at(i));
        const bool edge = i == 0 || i == message.size() - 1;
        // Each byte takes two frames, as an empty first frame is needed to put the CONTROL frame
        // second. 7E FE becomes 00 80 80 80 40 80 80 FE, then 00 80 80 80 41 80 80 FE; only header
        // bit 0x01 tells the two values apart.
        out.append(char(0x00)).append(char(0x80)).append(char(0x80)).append(char(0x80));
        out.append(char((edge ? 0x40 : 0x48) | ((b & 0x80) ? 1 : 0)));
        out.append(char(0x80)).append(char(0x80)).append(char(b | 0x80));
    }
    return out;
}

void FakeMicroHam::sendControl(const QByteArray &message) { reply(controlFrames(message)); }

void FakeMicroHam::sendIdentification()
{
    // Eighteen bytes and the closing 0x85. Positions not filled below stay zero.
    QByteArray id(18, '\0');
    id[0] = 0x05;
    id[1] = 0x01;
    id[3] = char(productType);
    id[10] = char(firmwareMajor);
    id[11] = char(firmwareMinor);
    id[17] = char(winkeyVersion);
    id.append(char(0x85));
    sendControl(id);
}

void FakeMicroHam::sendFlags(quint8 flags)
{
    QByteArray s;
    // Flags travel in the first frame, so the header stays below 0x40. 0x81 is sent as 09 80 80
    // 81.
    s.append(char(0x08 | ((flags & 0x80) ? 1 : 0))).append(char(0x80)).append(char(0x80)).append(char(flags | 0x80));
    reply(s);
}

void FakeMicroHam::sendState(double volts, quint8 bits)
{
    QByteArray m;
    // Tenths of a volt, rounded: 13.8 becomes 138. One byte holds at most 25.5 V.
    m.append(char(0x78)).append(char(bits)).append(char(int(volts * 10.0 + 0.5))).append(char(0xF8));
    sendControl(m);
}

void FakeMicroHam::sendModeReport(int m)
{
    // Does not change the mode member, so a test can report a mode the host never set.
    sendControl(QByteArray().append(char(0x7C)).append(char(m)).append(char(0xFC)));
}

void FakeMicroHam::sendWinkeyByte(quint8 byte)
{
    QByteArray s;
    // Two empty frames come first because the WinKey channel is the third. 0x1F ends as 48 80 80
    // 9F.
    s.append(char(0x00)).append(char(0x80)).append(char(0x80)).append(char(0x80));
    s.append(char(0x40)).append(char(0x80)).append(char(0x80)).append(char(0x80));
    s.append(char(0x48 | ((byte & 0x80) ? 1 : 0))).append(char(0x80)).append(char(0x80)).append(char(byte | 0x80));
    reply(s);
}

void FakeMicroHam::sendCatBytes(const QByteArray &bytes)
{
    QByteArray s;
    for (char c : bytes) {
        const auto b = quint8(c);
        // Each CAT byte gets a frame that opens a new sequence, so no filler frames are needed.
        s.append(char((b & 0x80) ? 0x24 : 0x20)).append(char(b | 0x80)).append(char(0x80)).append(char(0x80));
    }
    reply(s);
}

} // namespace tvk::test
