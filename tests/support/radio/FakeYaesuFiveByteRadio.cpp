/*
 * Plays the radio's end of the link: incoming bytes are cut into blocks of five, and each block
 * changes a stored field, draws an answer or is ignored. mostSignificantFirst() splits the
 * variants into two dialects with different frequency byte order and separate opcode tables. Poll
 * answers are built from the current fields, so a dial turned by the test shows in the next one.
 */
#include "support/radio/FakeYaesuFiveByteRadio.h"

#include <algorithm>
#include <cmath>

namespace tvk::test {

namespace {
// Eight BCD digits of 10 Hz, least significant byte first.
QByteArray fiveByteBcdLsbFirst(double kHz)
{
    // Rounding keeps a product just under a whole number from losing 10 Hz. 14074.0 kHz becomes
    // 1407400 and leaves as 00 74 40 01.
    quint32 v = quint32(std::llround(kHz * 100.0));
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        const int two = int(v % 100);
        v /= 100;
        out[i] = char(((two / 10) << 4) | (two % 10));
    }
    return out;
}

// Each byte weighs a hundred times the one before: 00 74 40 01 gives 7400 + 400000 + 1000000 =
// 1407400, hence 14074.0 kHz.
double fiveByteBcdValue(const QByteArray &lsbFirst)
{
    double tens = 0, scale = 1;
    for (char c : lsbFirst) {
        const quint8 b = quint8(c);
        tens += ((b >> 4) * 10 + (b & 0xF)) * scale;
        scale *= 100;
    }
    return tens / 100.0;
}

// The record must already reach at + bytes. Bits above the given width are dropped; 1407400 in
// three bytes is 15 79 A8.
void putBigEndian(QByteArray &record, int at, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        record[at + i] = char(value >> (8 * (bytes - 1 - i)));
}
} // namespace

FakeYaesuFiveByteRadio::FakeYaesuFiveByteRadio(Variant v, FakeRadioOptions options, QObject *parent)
    : FakeRadio(options, parent), variant(v)
{
}

int FakeYaesuFiveByteRadio::reportedMode() const
{
    // Set-mode numbers and reported numbers differ on the older radios.
    switch (variant) {
    case Variant::FT847: case Variant::FT857: return modeCode;
    case Variant::FT840: {
        // Set codes 2 and 3 both report 2, so the code last set cannot be recovered from a record.
        // Codes outside the table report 0.
        static const int m[8] = {0, 1, 2, 2, 3, 3, 4, 4};
        return modeCode >= 0 && modeCode < 8 ? m[modeCode] : 0;
    }
    case Variant::FT920: {
        static const int m[12] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
        return modeCode >= 0 && modeCode < 12 ? m[modeCode] : 0;
    }
    default: {
        static const int m[12] = {0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
        return modeCode >= 0 && modeCode < 12 ? m[modeCode] : 0;
    }
    }
}

QByteArray FakeYaesuFiveByteRadio::statusRecord() const
{
    switch (variant) {
    case Variant::FT847: case Variant::FT857: {
        QByteArray r = fiveByteBcdLsbFirst(freqA);
        // The helper puts the least significant byte first, while this answer starts with the most
        // significant: 01 40 74 00, then the mode.
        std::reverse(r.begin(), r.end());
        return r + char(modeCode);
    }
    case Variant::FT840: {
        QByteArray r(19, '\0');
        putBigEndian(r, 1, quint32(std::llround(freqA * 100.0)), 3);
        r[6] = char(reportedMode());
        return r;
    }
    case Variant::FT920: {
        // VFO A and VFO B, 14 bytes each, frequency in Hz.
        QByteArray r(28, '\0');
        putBigEndian(r, 1, quint32(std::llround(freqA * 1000.0)), 4);
        r[7] = char(reportedMode());
        // The second half starts at byte 14, so its frequency sits at 14 + 1. Only VFO A's mode is
        // filled in.
        putBigEndian(r, 15, quint32(std::llround(freqB * 1000.0)), 4);
        return r;
    }
    case Variant::FT1000D: {
        QByteArray r(32, '\0');
        putBigEndian(r, 1, quint32(std::llround(freqA * 100.0)), 3);
        r[7] = char(reportedMode());
        putBigEndian(r, 17, quint32(std::llround(freqB * 100.0)), 3);
        return r;
    }
    case Variant::FT1000MP: {
        // Frequency in units of 0.625 Hz.
        QByteArray r(32, '\0');
        // 1 kHz holds 1000 / 0.625 = 1600 units, so 14074.0 kHz is sent as 22518400.
        putBigEndian(r, 1, quint32(std::llround(freqA * 1600.0)), 4);
        r[7] = char(reportedMode());
        putBigEndian(r, 17, quint32(std::llround(freqB * 1600.0)), 4);
        return r;
    }
    }
    return {};
}

void FakeYaesuFiveByteRadio::turnDial(double kHz)
{
    freqA = kHz;
    emit stateChanged();
}

void FakeYaesuFiveByteRadio::keyUp(bool on)
{
    ptt = on;
    emit stateChanged();
}

void FakeYaesuFiveByteRadio::onBytes(const QByteArray &bytes)
{
    m_pending += bytes;
    // One delivery may carry several commands or part of one; a remainder of up to four bytes
    // waits for the next.
    while (m_pending.size() >= 5) {
        const QByteArray b = m_pending.left(5);
        m_pending.remove(0, 5);
        handle(b);
    }
}

void FakeYaesuFiveByteRadio::handle(const QByteArray &b)
{
    // Recorded before any check, so blocks that are then ignored are listed too.
    blocks << b;
    note(QString::fromLatin1(b.toHex(' ').toUpper()));
    const quint8 op = quint8(b[4]);
    const auto p = [&](int i) { return quint8(b[i]); };
    const auto changed = [this] { emit stateChanged(); };
    if (mostSignificantFirst()) {
        // Must stay ahead of the check below, or CAT could never be switched on.
        if (op == 0x00) { catOn = true; return; }
        if (op == 0x80) { catOn = false; return; }
        if (variant == Variant::FT847 && !catOn)
            return;  // the FT-847 ignores everything until CAT is on
        switch (op) {
        case 0x01: {
            QByteArray f = b.left(4);
            std::reverse(f.begin(), f.end());
            freqA = fiveByteBcdValue(f);
            return changed();
        }
        case 0x03: return reply(statusRecord());
        case 0x07: modeCode = p(0); return changed();
        case 0x08: case 0x88:
            ptt = op == 0x08;
            changed();
            if (variant == Variant::FT857)
                reply(QByteArray(1, '\0'));  // the FT-857 acknowledges keying
            return;
        case 0x02: case 0x82: split = op == 0x02; return changed();
        case 0xE7: return reply(QByteArray(1, '\0'));
        case 0xBB: return reply(QByteArray(2, '\0'));  // two bytes of settings memory
        case 0xF7: return reply(QByteArray(1, char(ptt ? 0x00 : 0xFF)));
        default: return;
        }
    }
    // The branch above always returns, so opcodes can mean different things here: 0x01 sets split,
    // not frequency.
    switch (op) {
    case 0x0A: freqA = fiveByteBcdValue(b.left(4)); return changed();
    case 0x0C: modeCode = p(3); return changed();
    case 0x0F: ptt = p(3) != 0; return changed();
    case 0x01: split = p(3) != 0; return changed();
    case 0x85: freqB = freqA; return changed();
    case 0x10: return reply(statusRecord());
    case 0x70:
        // The parameter counts memories from 0 and the list from 1: a 2 is noted as 3.
        if (variant == Variant::FT1000MP && p(3) == 0x1B)
            memoriesPlayed << p(1) + 1;
        return;
    default: return;
    }
}

// Gives the mode as set, not as reportedMode() translates it.
QString FakeYaesuFiveByteRadio::stateJson() const { return vfoStateJson(freqA, freqB, modeCode, split, ptt); }

} // namespace tvk::test
