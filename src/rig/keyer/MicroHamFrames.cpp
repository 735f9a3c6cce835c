/*
 * Outgoing bytes are wrapped in padded frame sequences that put each one in its channel, and the
 * router's stream is unpacked into callbacks. Data bytes on the line have bit 7 set, so a byte's
 * own bit 7 moves into the header: 0x04 for CAT, 0x01 for a shared byte. feed() stores bytes
 * through append(), and runChecks() hands out what the current sequence has completed. CONTROL
 * brings one byte per sequence, which controlByte() joins into messages.
 */
#include "rig/keyer/MicroHamFrames.h"

namespace tvk::rig::keyer {

namespace microham {

namespace {
const char kMicroHamEmptyFrame[] = {0x00, char(0x80), char(0x80), char(0x80)};
// Header 0x40 lies above 0x3F, so this filler continues a sequence where the 0x00 one starts it.
const char kMicroHamNextEmptyFrame[] = {0x40, char(0x80), char(0x80), char(0x80)};
} // namespace

QByteArray encodeCat(quint8 byte)
{
    QByteArray out(4, char(0x80));
    // 0x41 becomes 20 C1 80 80 and 0xFE becomes 24 FE 80 80.
    out[0] = char((byte & 0x80) ? 0x24 : 0x20);
    out[1] = char(byte | 0x80);
    return out;
}

QByteArray encodeWinkey(quint8 byte)
{
    QByteArray out;
    out.reserve(12);
    out.append(kMicroHamEmptyFrame, 4).append(kMicroHamNextEmptyFrame, 4);
    out.append(char((byte & 0x80) ? 0x49 : 0x48)).append(char(0x80)).append(char(0x80)).append(char(byte | 0x80));
    return out;
}

// Three fillers put the code in the fourth frame. The header is fixed, so only the low seven bits
// of the code travel.
QByteArray encodeFsk(quint8 code)
{
    QByteArray out;
    out.reserve(16);
    out.append(kMicroHamEmptyFrame, 4).append(kMicroHamNextEmptyFrame, 4).append(kMicroHamNextEmptyFrame, 4);
    out.append(char(0x48)).append(char(0x80)).append(char(0x80)).append(char(code | 0x80));
    return out;
}

QByteArray encodeControl(const QByteArray &message)
{
    QByteArray out;
    if (message.size() < 2)
        return out;
    out.reserve(message.size() * 8);
    for (qsizetype i = 0; i < message.size(); ++i) {
        const auto b = quint8(message.at(i));
        const bool edge = i == 0 || i == message.size() - 1;
        out.append(kMicroHamEmptyFrame, 4);
        // The first and last bytes go without 0x08, which marks parameters. Command 0x09 opens as
        // 40 80 80 89 and closes as 41 80 80 89, told apart by bit 0 alone.
        out.append(char((edge ? 0x40 : 0x48) | ((b & 0x80) ? 0x01 : 0x00)));
        out.append(char(0x80)).append(char(0x80)).append(char(b | 0x80));
    }
    return out;
}

QByteArray controlMessage(quint8 command, const QByteArray &parameter)
{
    QByteArray m;
    m.reserve(parameter.size() + 2);
    m.append(char(command)).append(parameter).append(char(command | 0x80));
    return m;
}

} // namespace microham

void MicroHamDecoder::reset()
{
    m_length = 0;
    m_pendingCat.clear();
    m_flagsTaken = m_controlTaken = m_winkeyTaken = false;
    m_control.clear();
    m_controlOpen = false;
}

void MicroHamDecoder::feed(QByteArrayView chunk)
{
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const auto b = quint8(chunk[i]);
        if (b > 0x3F) {
            append(b);
            continue;
        }
        // The old sequence got bytes in this chunk: look at it before it goes.
        if (i > 0 && quint8(chunk[i - 1]) > 0x3F)
            runChecks();
        startSequence(b);
    }
    if (!chunk.isEmpty() && quint8(chunk[chunk.size() - 1]) > 0x3F)
        runChecks();
}

// The open CONTROL message is kept, since it spans sequences; only reset() drops it.
void MicroHamDecoder::startSequence(quint8 byte)
{
    m_length = 0;
    m_pendingCat.clear();
    m_flagsTaken = m_controlTaken = m_winkeyTaken = false;
    append(byte);
}

void MicroHamDecoder::append(quint8 byte)
{
    if (m_length < qint64(m_head.size()))
        m_head[size_t(m_length)] = byte;
    m_frame[size_t(m_length % 4)] = byte;
    ++m_length;
    if (m_length % 4 == 0 && (m_frame[0] & 0x20)) {
        // Only whole frames are read; a garbage run keeps at most one CAT byte per frame.
        if (m_pendingCat.size() < 4096)
            m_pendingCat.append(char((m_frame[1] & 0x7F) | ((m_frame[0] & 0x04) ? 0x80 : 0x00)));
    }
}

void MicroHamDecoder::runChecks()
{
    // A chunk can end inside a frame, and the same sequence is checked again after the next chunk.
    // The taken flags keep a channel from being delivered twice.
    const bool whole = m_length % 4 == 0;
    if (whole && m_length >= 4 && !m_flagsTaken && (m_head[0] & 0x08)) {
        m_flagsTaken = true;
        if (onFlags)
            onFlags(quint8((m_head[3] & 0x7F) | ((m_head[0] & 0x01) ? 0x80 : 0x00)));
    }
    if (whole && m_length >= 8 && !m_controlTaken) {
        m_controlTaken = true;
        controlByte(quint8((m_head[7] & 0x7F) | ((m_head[4] & 0x01) ? 0x80 : 0x00)), m_head[4] & 0x08);
    }
    if (whole && !m_pendingCat.isEmpty()) {
        const QByteArray bytes = m_pendingCat;
        m_pendingCat.clear();
        if (onCat)
            onCat(bytes);
    }
    // Twelve bytes fill m_head for good, so this check need not wait for a whole frame.
    if (m_length >= 12 && !m_winkeyTaken && (m_head[8] & 0x08)) {
        m_winkeyTaken = true;
        if (onWinkey)
            onWinkey(quint8((m_head[11] & 0x7F) | ((m_head[8] & 0x01) ? 0x80 : 0x00)));
    }
}

void MicroHamDecoder::controlByte(quint8 byte, bool inner)
{
    // An empty CONTROL frame (a sequence sent for another channel) carries
    // 00; no command has that number, so it leaves an open message alone.
    if (!inner && byte == 0x00)
        return;
    if (!inner && !(byte & 0x80)) {
        // A command byte opens a message; an unfinished one is dropped.
        m_control = QByteArray(1, char(byte));
        m_controlOpen = true;
        return;
    }
    if (!m_controlOpen)
        return;
    // The closing byte counts too, so the longest message delivered has 512 bytes.
    if (m_control.size() >= kMaxControlMessage) {
        m_control.clear();
        m_controlOpen = false;
        return;
    }
    m_control.append(char(byte));
    if (inner)
        return;
    // The state is cleared before the callback, which therefore finds the decoder ready for a new
    // message.
    const QByteArray message = m_control;
    m_control.clear();
    m_controlOpen = false;
    if (onControl)
        onControl(message);
}

} // namespace tvk::rig::keyer
