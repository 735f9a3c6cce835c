/*
 * Converts frequencies, levels and keyer speeds to and from CI-V bytes, and builds and cuts
 * frames. Values that do not fit, or digits that are not decimal, come back as an empty optional,
 * so a caller must check before it sends or uses a result. The functions hold no state; only the
 * splitter remembers bytes between calls.
 */
#include "rig/core/CivCodec.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace tvk::rig::civ {

std::optional<QByteArray> qrgToBCD(double kHz, int bytes)
{
    // Eight bytes mean 16 digits, which a quint64 still holds.
    if (bytes < 1 || bytes > 8 || !std::isfinite(kHz) || kHz < 0.0)
        return std::nullopt;
    const double hzD = std::round(kHz * 1000.0);
    const double limit = std::pow(10.0, 2 * bytes);
    if (hzD >= limit) {
        qWarning("CI-V: %.3f kHz does not fit %d BCD bytes; nothing sent", kHz, bytes);
        return std::nullopt;
    }
    quint64 hz = quint64(hzD);
    QByteArray out(bytes, '\0');
    // Each round takes two digits from the low end: 14025.5 kHz is 14025500 Hz and gives 00 55 02
    // 14 00 in five bytes.
    for (int i = 0; i < bytes; ++i) {
        const quint8 lo = hz % 10;
        hz /= 10;
        const quint8 hi = hz % 10;
        hz /= 10;
        out[i] = char((hi << 4) | lo);
    }
    return out;
}

int qrgWidthFor(double kHz, bool fourByteModel)
{
    if (fourByteModel)
        return 4;
    return kHz > 5'900'000.0 ? 6 : 5;
}

std::optional<double> bcdToKHz(const char *data, int bytes)
{
    quint64 hz = 0;
    // The most significant pair is last in memory, so the loop runs backwards.
    for (int i = bytes - 1; i >= 0; --i) {
        const quint8 b = quint8(data[i]);
        const quint8 hi = b >> 4, lo = b & 0x0F;
        if (hi > 9 || lo > 9)
            return std::nullopt;
        hz = hz * 100 + hi * 10 + lo;
    }
    return double(hz) / 1000.0;
}

std::optional<QByteArray> zahlTo2BCD(int value)
{
    if (value < 0 || value > 9999) {
        qWarning("CI-V: %d does not fit two BCD bytes; nothing sent", value);
        return std::nullopt;
    }
    QByteArray out(2, '\0');
    out[0] = char(((value / 1000) << 4) | ((value / 100) % 10));
    out[1] = char((((value / 10) % 10) << 4) | (value % 10));
    return out;
}

std::optional<int> twoBCDToZahl(quint8 hi, quint8 lo)
{
    if ((hi >> 4) > 9 || (hi & 0xF) > 9 || (lo >> 4) > 9 || (lo & 0xF) > 9)
        return std::nullopt;
    // The bytes 01 28 give 1 × 100 + 2 × 10 + 8 = 128.
    return ((hi >> 4) * 10 + (hi & 0xF)) * 100 + (lo >> 4) * 10 + (lo & 0xF);
}

int levelForWpm(int wpm)
{
    const int w = std::clamp(wpm, 6, 48);
    // 27 wpm gives 21 × 255 / 42 = 127.5, rounded to 128; wpmForLevel turns 128 back into 27.
    return int(std::lround((w - 6) * 255.0 / 42.0));
}

int wpmForLevel(int level) { return int(std::lround(level * 42.0 / 255.0 + 6.0)); }

QByteArray frame(quint8 to, quint8 from, const QByteArray &body)
{
    QByteArray f;
    f.reserve(body.size() + 5);
    f.append(char(kPreamble)).append(char(kPreamble)).append(char(to)).append(char(from));
    f.append(body);
    f.append(char(kEnd));
    return f;
}

QList<QByteArray> CivFrameSplitter::append(const QByteArray &chunk)
{
    QList<QByteArray> frames;
    m_pending.append(chunk);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_pending.indexOf(char(kEnd), start);
        if (end < 0)
            break;
        // A collision or noise leaves junk before the preamble: start at the last FE FE.
        const QByteArrayView piece(m_pending.constData() + start, end - start);
        const qsizetype pre = piece.lastIndexOf(QByteArrayView("\xFE\xFE", 2));
        // The piece stops before FD, so the extra byte is the FD still standing in m_pending. The
        // copy must be made before the remove below.
        if (pre >= 0)
            frames << QByteArray(piece.data() + pre, piece.size() - pre + 1);  // with its FD
        start = end + 1;
    }
    // The limit is tested after the finished pieces are removed, so a long chunk of complete
    // frames loses nothing.
    m_pending.remove(0, start);
    if (m_pending.size() > kMaxPending)
        m_pending.clear();
    return frames;
}

} // namespace tvk::rig::civ
