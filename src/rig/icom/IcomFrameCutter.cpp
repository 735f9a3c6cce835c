#include "rig/icom/IcomFrameCutter.h"

namespace tvk::rig::icom {

namespace {

constexpr char kCutterPreamble[] = "\xFE\xFE";
constexpr char kCutterEnd = char(0xFD);

} // namespace

QList<QByteArray> IcomFrameCutter::append(const QByteArray &chunk, QList<bool> *toAll)
{
    QList<QByteArray> packets;
    m_buffer.append(chunk);
    for (;;) {
        qsizetype start = m_buffer.indexOf(kCutterPreamble);
        if (start < 0) {
            // Keep a last FE: it may begin the next preamble.
            if (m_buffer.size() > kMaxNoise)
                m_buffer = m_buffer.right(kMaxNoise);
            break;
        }
        // A run of FE bytes: the frame starts at its last two.
        qsizetype body = start + 2;
        while (body < m_buffer.size() && quint8(m_buffer[body]) == 0xFE)
            ++body;
        m_buffer.remove(0, body - 2);
        body = 2;
        const qsizetype end = m_buffer.indexOf(kCutterEnd, body);
        // A new preamble before the end: the frame before it was cut short.
        const qsizetype next = m_buffer.indexOf(kCutterPreamble, body);
        if (next >= 0 && (end < 0 || next < end)) {
            m_buffer.remove(0, next);
            continue;
        }
        if (end < 0) {
            // A runaway frame: nothing in it is a preamble, drop it (a last FE
            // may begin the next one).
            if (m_buffer.size() > kMaxFrame)
                m_buffer = quint8(m_buffer.back()) == 0xFE ? m_buffer.right(1) : QByteArray();
            break;
        }
        const QByteArray frame = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (frame.size() <= 4)
            continue;
        const quint8 to = quint8(frame[2]), from = quint8(frame[3]);
        if (from != m_radio || (to != 0xE0 && to != 0x00))
            continue;
        packets.append(frame.mid(4));
        if (toAll)
            toAll->append(to == 0x00);
    }
    return packets;
}

} // namespace tvk::rig::icom
