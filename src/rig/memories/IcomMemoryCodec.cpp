/*
 * Builds and reads the CI-V frames for memory channels, satellite memories, band-stacking
 * registers and scope fixed edges of the IC-9700, IC-7610 and IC-7300. Writers check a record's
 * ranges, build its VFO blocks and return nothing when a value has no code. Readers take a packet
 * that starts at the command byte, check its length and pick the fields by fixed position through
 * MemTokens. memBlock9700 and memReadVfo9700 mirror each other, as do memBlockHf and memReadHf, so
 * a layout change must be made in both halves and in the length checks. An unreadable mode or tone
 * arrives as -1, which the block builders refuse.
 */
#include "rig/memories/IcomMemoryCodec.h"

#include <cmath>

#include <QDebug>
#include <QLocale>

#include "rig/core/CivCodec.h"
#include "rig/icom/IcomStatus.h"

namespace tvk::rig::memories {

namespace {

// Mode lists of the memory windows: index → the radio's mode byte.
const quint8 kMemModes9700[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08, 0x17, 0x22};
// The three lists agree up to index 7 and part after it: index 8 is 0x12 here and 0x17 on the
// IC-9700. A stored index therefore means something only together with its model.
const quint8 kMemModes7610[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08, 0x12, 0x13};
const quint8 kMemModes7300[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08};

// The count travels with the pointer because the lists differ in length, so a mode added to a list
// needs its count raised here too. Null and 0 for other models make both lookups below return -1.
std::pair<const quint8 *, int> memModeList(IcomModel model)
{
    switch (model) {
    case IcomModel::IC9700:
        return {kMemModes9700, 10};
    case IcomModel::IC7610:
        return {kMemModes7610, 10};
    case IcomModel::IC7300:
        return {kMemModes7300, 8};
    default:
        return {nullptr, 0};
    }
}

// Six bytes: two preambles, the radio's address, the controller's address, command and
// sub-command. selectMemoryFrame and stackChoiceFrames cut one or two bytes off this end for
// commands without a sub-command, so the last two bytes must stay the command pair.
QByteArray memHeader(quint8 address, quint8 cmd, quint8 sub)
{
    QByteArray f;
    f.append(char(civ::kPreamble)).append(char(civ::kPreamble)).append(char(address)).append(char(civ::kController));
    f.append(char(cmd)).append(char(sub));
    return f;
}

QByteArray &memEnd(QByteArray &f) { return f.append(char(civ::kEnd)); }

// Two decimal digits in one byte; the value must be 0..99.
char memBcd1(qint64 v) { return char(((v / 10) << 4) | (v % 10)); }
// A byte read as two decimal digits; -1 when a digit is not 0..9.
int memBcdRead1(quint8 b) { return (b >> 4) > 9 || (b & 0x0F) > 9 ? -1 : (b >> 4) * 10 + (b & 0x0F); }

// Both ends are included. The 64-bit arguments let record fields be tested before they are
// narrowed to a byte, where 256 would turn into 0.
bool memIn(qint64 v, qint64 lo, qint64 hi) { return v >= lo && v <= hi; }

std::optional<QByteArray> memChannel2(qint64 channel) { return civ::zahlTo2BCD(int(channel)); }

// 00 and the tone in tenths of Hz as four digits (88.5 Hz → 00 08 85).
std::optional<QByteArray> memToneField(qint64 index)
{
    // Tested before the table is asked, so toneTenthsAt gets 0..49 and the -1 that a reader stores
    // for an unknown tone stops here.
    if (!memIn(index, 0, 49))
        return std::nullopt;
    auto t = civ::zahlTo2BCD(icom::toneTenthsAt(int(index)));
    if (!t)
        return std::nullopt;
    return QByteArray(1, '\0') + *t;
}

// Printable ASCII only: anything else would make the field longer than the
// radio's fixed width and shift the fields after it.
std::optional<QByteArray> memTextField(const QString &text, int length)
{
    // The field's width rests on trimToLength; the loop adds exactly one byte per character and
    // does not check the length itself.
    const QString fitted = icom::trimToLength(text, length);
    QByteArray out;
    for (QChar c : fitted) {
        // One character outside the range gives up the whole field, and with it the frame, instead
        // of replacing the character.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return std::nullopt;
        out.append(char(c.unicode()));
    }
    return out;
}

// Whole kHz as tenths of kHz in three BCD bytes, least significant first.
std::optional<QByteArray> memOffsetField(qint64 kHz)
{
    if (!memIn(kHz, 0, 99999))
        return std::nullopt;
    // 7600 kHz becomes 76000 and goes out as 00 60 07. The limit of 99999 keeps the product at
    // 999990, which still fits six digits.
    qint64 v = kHz * 10;
    QByteArray out;
    for (int i = 0; i < 3; ++i) {
        out.append(memBcd1(v % 100));
        v /= 100;
    }
    return out;
}

// There is no range check here: pol must be 0..3, which memBlock9700 tests before it calls.
char memPolarityByte(qint64 pol)
{
    static const char bytes[] = {0x00, 0x01, 0x10, 0x11};
    return bytes[pol];
}

// Reverse of memPolarityByte: 0x10 gives 2. A byte outside the four codes gives 0, the same as
// byte 0x00.
int memPolarityFromByte(quint8 b)
{
    switch (b) {
    case 0x01:
        return 1;
    case 0x10:
        return 2;
    case 0x11:
        return 3;
    default:
        return 0;
    }
}

// The settings of one VFO as a memory, band-stack and satellite frame carry
// them on the IC-9700 (the satellite block has no duplex and no offset).
struct MemVfo9700 {
    // memVfoA and memVfoB fill these fields by position. Neighbours share a type, so a changed
    // order here would swap values there without a compiler error.
    double frequency;
    qint64 modeIdx, filter, toneSelect, rptrToneIdx, tsqlToneIdx;
    bool data;
    qint64 duplex, dsql, dtcsPol, dtcsCode, dsqlCode, offset;
    QString ur, r1, r2;
};

// Also the source for ordinary memories and band registers, which carry one VFO; the B fields
// matter only in satellite frames.
MemVfo9700 memVfoA(const Memory9k7 &m)
{
    return {m.frequencyA, m.modeIdxA, m.filterA,  m.toneSelectA, m.rptrToneIdxA, m.tsqlToneIdxA, m.dataA, m.duplex1,
            m.dsql1,      m.dtcsPol1, m.dtcsCode1, m.dsqlCode1,  m.offset1,      m.csUR1,        m.csR11, m.csR21};
}

// In the call sign names the last digit is the VFO: csR12 is the first repeater field of VFO B,
// csR21 the second of VFO A.
MemVfo9700 memVfoB(const Memory9k7 &m)
{
    return {m.frequencyB, m.modeIdxB, m.filterB,  m.toneSelectB, m.rptrToneIdxB, m.tsqlToneIdxB, m.dataB, m.duplex2,
            m.dsql2,      m.dtcsPol2, m.dtcsCode2, m.dsqlCode2,  m.offset2,      m.csUR2,        m.csR12, m.csR22};
}

// Byte positions in the block: frequency 0..4, mode 5, filter 6, data 7, duplex and tone type 8,
// dsql 9, tone fields 10 and 13, polarity 16, DTCS code 17, dsql code 19, then the offset and
// three 8-byte texts. That makes 47 bytes, or 44 for a satellite block without the offset.
std::optional<QByteArray> memBlock9700(const MemVfo9700 &v, bool satellite)
{
    const int mode = memoryModeCode(IcomModel::IC9700, v.modeIdx);
    const int dtcs = icom::dtcsCodeAt(int(v.dtcsCode));
    // The duplex range is tested for satellite blocks too, although the value is not sent there; a
    // bad offset is overlooked in a satellite block. These checks must come before the bytes are
    // packed, since memPolarityByte and memBcd1 rely on them.
    if (mode < 0 || dtcs < 0 || !memIn(v.filter, 0, 2) || !memIn(v.toneSelect, 0, 7) || !memIn(v.duplex, 0, 2) ||
        !memIn(v.dsql, 0, 2) || !memIn(v.dtcsPol, 0, 3) || !memIn(v.dsqlCode, 0, 99))
        return std::nullopt;
    const auto f = civ::qrgToBCD(v.frequency, 5);
    const auto rpt = memToneField(v.rptrToneIdx), tsql = memToneField(v.tsqlToneIdx);
    const auto code = civ::zahlTo2BCD(dtcs);
    const auto ur = memTextField(v.ur, 8), r1 = memTextField(v.r1, 8), r2 = memTextField(v.r2, 8);
    const auto offset = memOffsetField(v.offset);
    if (!f || !rpt || !tsql || !code || !ur || !r1 || !r2 || (!satellite && !offset))
        return std::nullopt;
    QByteArray b = *f;
    b.append(char(mode)).append(char(v.filter + 1)).append(char(v.data ? 1 : 0));
    // Duplex takes the upper digit and tone type the lower: duplex 1 with tone type 2 gives 18,
    // which is 0x12. The limit of 7 on the tone type keeps it out of the upper digit.
    b.append(char(satellite ? v.toneSelect : v.duplex * 16 + v.toneSelect));
    b.append(char(v.dsql * 16));
    b.append(*rpt).append(*tsql).append(memPolarityByte(v.dtcsPol)).append(*code).append(memBcd1(v.dsqlCode));
    // These three bytes are what shifts the call signs from position 20 to 23; memReadVfo9700
    // makes the same distinction with offsetBytes.
    if (!satellite)
        b.append(*offset);
    b.append(*ur).append(*r1).append(*r2);
    return b;
}

// The start of a channel frame: FE FE … 1A sub, what comes before the
// channel (the IC-9700's band), the channel; nothing outside 1..last.
std::optional<QByteArray> memChannelFrame(quint8 address, quint8 sub, const QByteArray &before, qint64 channel, int last)
{
    const auto ch = memChannel2(channel);
    // The range is tested on the full 64-bit channel, because memChannel2 has already narrowed its
    // own copy to int.
    if (!memIn(channel, 1, last) || !ch)
        return std::nullopt;
    return memHeader(address, 0x1A, sub) + before + *ch;
}

// A blank channel is the channel and FF.
QByteArray memBlankFrame(QByteArray f)
{
    f.append(char(0xFF));
    return memEnd(f);
}

// A packet's data bytes (after command and sub-command), read by position.
struct MemTokens {
    // A reference, not a copy: the packet must outlive the MemTokens object.
    const QByteArray &p;
    int count() const { return int(p.size()) - 2; }
    // A position past the end reads as 0xFF, which dec turns into -1. A missing byte therefore
    // looks unreadable and is not mistaken for 0.
    quint8 raw(int i) const { return i >= 0 && i < count() ? quint8(p[i + 2]) : quint8(0xFF); }
    int dec(int i) const { return memBcdRead1(raw(i)); }
    double frequency(int i) const
    {
        // All five bytes must lie inside the packet, because bcdToKHz gets a bare pointer and
        // would otherwise read past the end. A frequency that does not fit or does not decode
        // comes back as 0.
        if (i < 0 || i + 5 > count())
            return 0.0;
        return civ::bcdToKHz(p.constData() + 2 + i, 5).value_or(0.0);
    }
    int tone(int i) const
    {
        // Position i is the first of the two digit bytes; callers step over the leading 00 that
        // memToneField writes.
        const auto t = civ::twoBCDToZahl(raw(i), raw(i + 1));
        return t ? icom::toneIndexForTenths(*t) : -1;
    }
    QString text(int i, int length) const
    {
        QString s;
        for (int k = 0; k < length; ++k)
            s.append(QChar::fromLatin1(char(raw(i + k))));
        return s;
    }
    // Three BCD bytes of tenths of kHz, least significant first → whole kHz.
    qint64 offset(int i) const
    {
        // Starts with the most significant byte: 00 60 07 runs 7, 760, 76000 and ends as 7600 kHz.
        // One unreadable byte makes the whole offset 0.
        qint64 v = 0;
        for (int k = 2; k >= 0; --k) {
            const int d = dec(i + k);
            if (d < 0)
                return 0;
            v = v * 100 + d;
        }
        // The division drops a tenths digit, so 76005 also reads as 7600.
        return v / 10;
    }
};

// The packet begins with the command byte, without preamble and addresses, so a frame built by the
// writers here does not pass as it stands.
bool memIsPacket(const QByteArray &p, quint8 cmd, quint8 sub)
{
    return p.size() >= 2 && quint8(p[0]) == cmd && quint8(p[1]) == sub;
}

// o is the block's first byte, counted after command and sub-command. Fields outside the chosen
// VFO are left alone, so two calls on one record fill a satellite memory.
void memReadVfo9700(const MemTokens &t, int o, bool satellite, Memory9k7 &m, bool vfoA)
{
    const int offsetBytes = satellite ? 0 : 3;
    const double f = t.frequency(o);
    const int mode = memoryModeIndex(IcomModel::IC9700, t.raw(o + 5));
    // The radio counts filters from 1 and the records from 0. An unreadable byte gives -2, which
    // the range check refuses on writing.
    const int filter = t.dec(o + 6) - 1;
    const bool data = t.dec(o + 7) == 1;
    const quint8 dt = t.raw(o + 8);
    const int tone = satellite ? t.dec(o + 8) : dt & 0x0F;
    const int duplex = satellite ? 0 : dt >> 4;
    const int dsql = t.raw(o + 9) >> 4;
    // Positions 10 and 13 hold the leading 00 of each tone field and are skipped.
    const int rpt = t.tone(o + 11), tsql = t.tone(o + 14);
    const int pol = memPolarityFromByte(t.raw(o + 16));
    const int hi = t.dec(o + 17), lo = t.dec(o + 18);
    // Both bytes must be readable before they are joined: 00 23 gives code 23, which is then
    // looked up as an index.
    const int dtcs = hi < 0 || lo < 0 ? -1 : icom::dtcsIndexFor(hi * 100 + lo);
    const int dsqlCode = t.dec(o + 19);
    const qint64 offset = satellite ? 0 : t.offset(o + 20);
    // The texts start at o + 23, or at o + 20 in a satellite block, which has no offset.
    const int cs = o + 20 + offsetBytes;
    const QString ur = icom::removeSpaces(t.text(cs, 8)), r1 = icom::removeSpaces(t.text(cs + 8, 8)),
                  r2 = icom::removeSpaces(t.text(cs + 16, 8));
    if (vfoA) {
        m.frequencyA = f, m.modeIdxA = mode, m.filterA = filter, m.dataA = data, m.toneSelectA = tone;
        m.duplex1 = duplex, m.dsql1 = dsql, m.rptrToneIdxA = rpt, m.tsqlToneIdxA = tsql, m.dtcsPol1 = pol;
        m.dtcsCode1 = dtcs, m.dsqlCode1 = dsqlCode, m.offset1 = offset, m.csUR1 = ur, m.csR11 = r1, m.csR21 = r2;
    } else {
        m.frequencyB = f, m.modeIdxB = mode, m.filterB = filter, m.dataB = data, m.toneSelectB = tone;
        m.duplex2 = duplex, m.dsql2 = dsql, m.rptrToneIdxB = rpt, m.tsqlToneIdxB = tsql, m.dtcsPol2 = pol;
        m.dtcsCode2 = dtcs, m.dsqlCode2 = dsqlCode, m.offset2 = offset, m.csUR2 = ur, m.csR12 = r1, m.csR22 = r2;
    }
}

// The 14-byte VFO block of the HF radios: frequency, mode, filter, data
// (upper digit) and tone type (lower digit), two tone fields.
std::optional<QByteArray> memBlockHf(IcomModel model, double frequency, qint64 modeIdx, qint64 filter, int dataDigit,
                                     qint64 toneSelect, qint64 rpt, qint64 tsql)
{
    const int mode = memoryModeCode(model, modeIdx);
    const auto f = civ::qrgToBCD(frequency, 5);
    const auto rptField = memToneField(rpt), tsqlField = memToneField(tsql);
    // The data digit may reach 3 for the IC-7610's data modes; the IC-7300 callers pass 0 or 1.
    if (mode < 0 || !f || !rptField || !tsqlField || !memIn(filter, 0, 2) || !memIn(toneSelect, 0, 2) ||
        !memIn(dataDigit, 0, 3))
        return std::nullopt;
    QByteArray b = *f;
    // Data digit 1 with tone type 2 gives 0x12. Mode, filter and this byte sit at 5, 6 and 7, and
    // the tone fields start at 8 and 11.
    b.append(char(mode)).append(char(filter + 1)).append(char(dataDigit * 16 + toneSelect));
    b.append(*rptField).append(*tsqlField);
    return b;
}

// The data and tone byte is kept in two forms: dataTone as one decimal number for the IC-7300,
// dataUpper and toneLower as separate digits for the IC-7610. Byte 0x12 gives 12, 1 and 2.
struct MemHfVfo {
    double frequency = 0.0;
    int modeIdx = -1, filter = -1, dataTone = -1, dataUpper = 0, toneLower = 0, rpt = -1, tsql = -1;
};

MemHfVfo memReadHf(IcomModel model, const MemTokens &t, int o)
{
    MemHfVfo v;
    v.frequency = t.frequency(o);
    v.modeIdx = memoryModeIndex(model, t.raw(o + 5));
    v.filter = t.dec(o + 6) - 1;
    v.dataTone = t.dec(o + 7);
    v.dataUpper = t.raw(o + 7) >> 4;
    v.toneLower = t.raw(o + 7) & 0x0F;
    v.rpt = t.tone(o + 9);
    v.tsql = t.tone(o + 12);
    return v;
}

// IC-7300: the data/tone byte read as a number; ten and more means data on.
void memSplitTens(int v, bool &flag, qint64 &rest)
{
    // 12 gives true and 2, while 2 gives false and 2. The -1 of an unreadable byte passes through
    // as rest, so a tone type read that way is refused on writing.
    flag = v > 9;
    rest = v > 9 ? v - 10 : v;
}

} // namespace

// Index 6 gives 0x07, because the lists skip 0x06. An index outside the model's list gives -1,
// which callers take as no code.
int memoryModeCode(IcomModel model, qint64 modeIdx)
{
    const auto [list, n] = memModeList(model);
    return list && modeIdx >= 0 && modeIdx < n ? list[modeIdx] : -1;
}

int memoryModeIndex(IcomModel model, int code)
{
    const auto [list, n] = memModeList(model);
    for (int i = 0; i < n; ++i)
        if (list[i] == code)
            return i;
    return -1;
}

QString memoryModeName9700(qint64 modeIdx)
{
    // The order must match kMemModes9700, since both are read with the same index.
    static const char *const names[] = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "CW-R", "RTTY-R", "DV", "DD"};
    return modeIdx >= 0 && modeIdx < 10 ? QString::fromLatin1(names[modeIdx]) : QStringLiteral("?");
}

std::optional<QByteArray> writeMemoryFrame9700(quint8 address, const Memory9k7 &m)
{
    // The band byte is put in before its range is tested on the next line; a band outside 1..3
    // discards the frame.
    auto f = memChannelFrame(address, 0x00, QByteArray(1, char(m.bandIndex)), m.channel, 107);
    if (!memIn(m.bandIndex, 1, 3) || !f)
        return std::nullopt;
    // A blank needs only a valid band and channel. The other fields are not looked at, so a
    // cleared record may hold unusable settings.
    if (m.isClear)
        return memBlankFrame(*f);
    const auto block = memBlock9700(memVfoA(m), false);
    const auto name = memTextField(m.name, 16);
    if (!memIn(m.memorySelect, 0, 3) || !block || !name)
        return std::nullopt;
    f->append(char(m.memorySelect)).append(*block).append(*name);
    return memEnd(*f);
}

// Satellite channels end at 99 and the frame has no band and no memory select byte. Both VFO
// blocks must be encodable, even if one VFO was left unset.
std::optional<QByteArray> writeSatMemoryFrame9700(quint8 address, const Memory9k7 &m)
{
    auto f = memChannelFrame(address, 0x07, {}, m.channel, 99);
    if (!f)
        return std::nullopt;
    if (m.isClear)
        return memBlankFrame(*f);
    const auto a = memBlock9700(memVfoA(m), true), b = memBlock9700(memVfoB(m), true);
    const auto name = memTextField(m.name, 16);
    if (!a || !b || !name)
        return std::nullopt;
    f->append(*a).append(*b).append(*name);
    return memEnd(*f);
}

std::optional<QByteArray> writeMemoryFrame7610(quint8 address, const Memory7k6 &m)
{
    auto f = memChannelFrame(address, 0x00, {}, m.channel, 101);
    if (!f)
        return std::nullopt;
    if (m.isClear)
        return memBlankFrame(*f);
    const auto a = memBlockHf(IcomModel::IC7610, m.frequencyA, m.modeIdxA, m.filterA, m.dataModeA, m.toneSelectA,
                              m.rptrToneIdxA, m.tsqlToneIdxA);
    const auto name = memTextField(m.name, 10);
    if (!memIn(m.memorySelect, 0, 3) || !a || !name)
        return std::nullopt;
    f->append(char(m.memorySelect)).append(*a).append(*name);
    return memEnd(*f);
}

std::optional<QByteArray> writeMemoryFrame7300(quint8 address, const Memory7k3 &m)
{
    auto f = memChannelFrame(address, 0x00, {}, m.channel, 101);
    if (!f)
        return std::nullopt;
    if (m.isClear)
        return memBlankFrame(*f);
    const auto a = memBlockHf(IcomModel::IC7300, m.frequencyA, m.modeIdxA, m.filterA, m.dataA ? 1 : 0, m.toneSelectA,
                              m.rptrToneIdxA, m.tsqlToneIdxA);
    // A B frequency below 30 kHz counts as unset and A's is sent instead. Mode, filter, data and
    // tones still come from B and must be valid.
    const double fb = m.frequencyB < 30.0 ? m.frequencyA : m.frequencyB;
    const auto b = memBlockHf(IcomModel::IC7300, fb, m.modeIdxB, m.filterB, m.dataB ? 1 : 0, m.toneSelectB,
                              m.rptrToneIdxB, m.tsqlToneIdxB);
    const auto name = memTextField(m.name, 10);
    if (!memIn(m.memorySelect, 0, 3) || !a || !b || !name)
        return std::nullopt;
    // Split occupies the upper digit: select 2 with split gives 0x12, which memoryFromReply7300
    // reads as 12 and splits again.
    f->append(char(m.memorySelect + (m.split ? 16 : 0))).append(*a).append(*b).append(*name);
    return memEnd(*f);
}

QByteArray selectMemoryFrame(quint8 address, int channel)
{
    QByteArray f = memHeader(address, 0x08, 0x00);
    // Command 0x08 is followed directly by the channel, so the sub-command byte from memHeader
    // comes off first. Channel 12 goes out as 08 00 12.
    f.chop(1);
    f.append(civ::zahlTo2BCD(channel).value_or(QByteArray()));
    return memEnd(f);
}

// The band goes out as a plain byte, before the channel's two BCD bytes, in the same place as in
// the write frame.
QByteArray readMemoryFrame9700(quint8 address, int band, int channel)
{
    QByteArray f = memHeader(address, 0x1A, 0x00);
    f.append(char(band)).append(civ::zahlTo2BCD(channel).value_or(QByteArray()));
    return memEnd(f);
}

QByteArray readSatMemoryFrame9700(quint8 address, int channel)
{
    QByteArray f = memHeader(address, 0x1A, 0x07);
    f.append(civ::zahlTo2BCD(channel).value_or(QByteArray()));
    return memEnd(f);
}

QByteArray readMemoryFrameHf(quint8 address, int channel)
{
    QByteArray f = memHeader(address, 0x1A, 0x00);
    f.append(civ::zahlTo2BCD(channel).value_or(QByteArray()));
    return memEnd(f);
}

std::optional<Memory9k7> memoryFromReply9700(const QByteArray &packet)
{
    if (!memIsPacket(packet, 0x1A, 0x00))
        return std::nullopt;
    const MemTokens t{packet};
    if (t.count() < 4)
        return std::nullopt;
    const int hi = t.dec(1), lo = t.dec(2), band = t.raw(0);
    const int channel = hi < 0 || lo < 0 ? -1 : hi * 100 + lo;
    if (!memIn(channel, 1, 107) || !memIn(band, 1, 3))
        return std::nullopt;
    Memory9k7 m;
    m.bandIndex = band;
    m.channel = channel;
    // A blank channel returns here with band and channel set and isClear left as the record was
    // constructed.
    if (t.raw(3) == 0xFF)
        return m;
    // A reply cut short is not a blank channel: handing it on as one would
    // let an editor write a blank over the radio's memory.
    if (t.count() < 67)
        return std::nullopt;
    m.isClear = false;
    m.memorySelect = t.raw(3);
    memReadVfo9700(t, 4, false, m, true);
    m.name = icom::removeSpaces(t.text(51, 16));
    return m;
}

std::optional<Memory9k7> satMemoryFromReply9700(const QByteArray &packet)
{
    if (!memIsPacket(packet, 0x1A, 0x07))
        return std::nullopt;
    const MemTokens t{packet};
    if (t.count() < 3)
        return std::nullopt;
    const int hi = t.dec(0), lo = t.dec(1);
    const int channel = hi < 0 || lo < 0 ? -1 : hi * 100 + lo;
    if (!memIn(channel, 1, 99)) {
        // Readable digits outside 1..99 are logged; unreadable ones give -1 and are dropped
        // silently.
        if (channel >= 0)
            qWarning().noquote() << "Error -" << channel << "kann nicht sein";
        return std::nullopt;
    }
    Memory9k7 m;
    m.channel = channel;
    if (t.raw(2) == 0xFF)
        return m;
    // 106 is channel 2, two blocks of 44 and name 16. Hence VFO B starts at 46 and the name at 90.
    if (t.count() < 106)
        return std::nullopt;
    m.isClear = false;
    memReadVfo9700(t, 2, true, m, true);
    memReadVfo9700(t, 46, true, m, false);
    m.name = icom::removeSpaces(t.text(90, 16));
    return m;
}

namespace {
// Channel, blank mark and length check shared by the two HF replies.
template <class R>
std::optional<R> memHfStart(const QByteArray &packet, int fullLength, bool &blank)
{
    if (!memIsPacket(packet, 0x1A, 0x00))
        return std::nullopt;
    const MemTokens t{packet};
    if (t.count() < 3)
        return std::nullopt;
    const int hi = t.dec(0), lo = t.dec(1);
    const int channel = hi < 0 || lo < 0 ? -1 : hi * 100 + lo;
    if (!memIn(channel, 1, 101))
        return std::nullopt;
    R m;
    m.channel = channel;
    blank = t.raw(2) == 0xFF;
    // The length applies to filled channels alone, since a blank reply ends after its mark. The
    // caller learns of the blank through the flag and must not read fields in that case.
    if (!blank && t.count() < fullLength)
        return std::nullopt;
    return m;
}
} // namespace

std::optional<Memory7k6> memoryFromReply7610(const QByteArray &packet)
{
    bool blank = false;
    // 27 is channel 2, select 1, block 14 and name 10. The same return serves a failed start and a
    // blank channel: the optional is empty in the first case and holds the bare record in the
    // second.
    auto m = memHfStart<Memory7k6>(packet, 27, blank);
    if (!m || blank)
        return m;
    const MemTokens t{packet};
    m->isClear = false;
    m->memorySelect = t.raw(2);
    const MemHfVfo a = memReadHf(IcomModel::IC7610, t, 3);
    m->frequencyA = a.frequency, m->modeIdxA = a.modeIdx, m->filterA = a.filter;
    m->dataModeA = quint8(a.dataUpper), m->toneSelectA = a.toneLower;
    m->rptrToneIdxA = a.rpt, m->tsqlToneIdxA = a.tsql;
    m->name = t.text(17, 10);
    return m;
}

std::optional<Memory7k3> memoryFromReply7300(const QByteArray &packet)
{
    bool blank = false;
    // 41 is the IC-7610's layout plus a second block of 14, which moves the name from 17 to 31.
    auto m = memHfStart<Memory7k3>(packet, 41, blank);
    if (!m || blank)
        return m;
    const MemTokens t{packet};
    m->isClear = false;
    memSplitTens(t.dec(2), m->split, m->memorySelect);
    const MemHfVfo a = memReadHf(IcomModel::IC7300, t, 3), b = memReadHf(IcomModel::IC7300, t, 17);
    m->frequencyA = a.frequency, m->modeIdxA = a.modeIdx, m->filterA = a.filter;
    memSplitTens(a.dataTone, m->dataA, m->toneSelectA);
    m->rptrToneIdxA = a.rpt, m->tsqlToneIdxA = a.tsql;
    m->frequencyB = b.frequency, m->modeIdxB = b.modeIdx, m->filterB = b.filter;
    memSplitTens(b.dataTone, m->dataB, m->toneSelectB);
    m->rptrToneIdxB = b.rpt, m->tsqlToneIdxB = b.tsql;
    m->name = t.text(31, 10);
    return m;
}

QByteArray readBandRegisterFrame(IcomModel model, quint8 address, int band, int reg)
{
    QByteArray f = memHeader(address, 0x1A, 0x01);
    // The HF radios take the band as two decimal digits, so band 11 is 0x11 and not 0x0B. The
    // bound keeps memBcd1 within the values it can encode.
    f.append(model == IcomModel::IC9700 ? char(band) : memBcd1(qBound(0, band, 99))).append(char(reg));
    return memEnd(f);
}

std::optional<QByteArray> bandRegisterFrame9700(quint8 address, int band, int reg, const Memory9k7 &m)
{
    // A register carries VFO A alone. Band and register come from the arguments, so bandIndex and
    // channel in the record have no effect.
    const auto block = memBlock9700(memVfoA(m), false);
    if (!memIn(band, 1, 3) || !memIn(reg, 1, 3) || !block)
        return std::nullopt;
    QByteArray f = memHeader(address, 0x1A, 0x01);
    f.append(char(band)).append(char(reg)).append(*block);
    return memEnd(f);
}

namespace {
template <class R>
std::optional<QByteArray> memBsrFrameHf(IcomModel model, quint8 address, int reg, const R &r, int dataDigit)
{
    const auto block =
        memBlockHf(model, r.frequency, r.modeIdx, r.filter, dataDigit, r.toneSelect, r.rptrToneIdx, r.tsqlToneIdx);
    // The band comes from the record's xBand and the register from the caller, so a record in the
    // wrong row would be written to the band it names.
    if (!memIn(r.xBand, 1, 11) || !memIn(reg, 1, 3) || !block)
        return std::nullopt;
    QByteArray f = memHeader(address, 0x1A, 0x01);
    f.append(memBcd1(r.xBand)).append(char(reg)).append(*block);
    return memEnd(f);
}

// Band code and register of an HF register reply, with its length checked.
bool memBsrPlace(const MemTokens &t, int &band, int &reg)
{
    // 16 is band, register and one HF block of 14. Callers may read positions 0 to 15 once this
    // returns true.
    if (t.count() < 16)
        return false;
    band = t.dec(0);
    reg = t.raw(1);
    return memIn(band, 1, 11) && memIn(reg, 1, 3);
}

// Leaves the data and tone type to the caller, because the two record types store them
// differently: both callers take them from byte 9, which is position 7 of the block at 2.
template <class R>
void memReadBsrHf(IcomModel model, const MemTokens &t, int band, R &r)
{
    const MemHfVfo v = memReadHf(model, t, 2);
    r.xBand = band;
    r.band = bsrBandLabel(band);
    r.frequency = v.frequency;
    r.modeIdx = v.modeIdx;
    r.filter = v.filter;
    r.rptrToneIdx = v.rpt;
    r.tsqlToneIdx = v.tsql;
}
} // namespace

std::optional<QByteArray> bandRegisterFrame7610(quint8 address, int reg, const MemoryBSR_2 &r)
{
    return memBsrFrameHf(IcomModel::IC7610, address, reg, r, r.dataMode);
}

std::optional<QByteArray> bandRegisterFrame7300(quint8 address, int reg, const MemoryBSR &r)
{
    return memBsrFrameHf(IcomModel::IC7300, address, reg, r, r.data ? 1 : 0);
}

std::optional<BandRegister9700> bandRegisterFromReply9700(const QByteArray &packet)
{
    if (!memIsPacket(packet, 0x1A, 0x01))
        return std::nullopt;
    const MemTokens t{packet};
    // 49 is band, register and one block of 47.
    if (t.count() < 49)
        return std::nullopt;
    BandRegister9700 r;
    r.band = t.raw(0);
    r.reg = t.raw(1);
    if (!memIn(r.band, 1, 3) || !memIn(r.reg, 1, 3))
        return std::nullopt;
    r.record.isClear = false;
    memReadVfo9700(t, 2, false, r.record, true);
    return r;
}

std::optional<BandRegisterHf<MemoryBSR_2>> bandRegisterFromReply7610(const QByteArray &packet)
{
    if (!memIsPacket(packet, 0x1A, 0x01))
        return std::nullopt;
    const MemTokens t{packet};
    int band = 0, reg = 0;
    if (!memBsrPlace(t, band, reg))
        return std::nullopt;
    BandRegisterHf<MemoryBSR_2> out;
    out.reg = reg;
    memReadBsrHf(IcomModel::IC7610, t, band, out.record);
    out.record.dataMode = quint8(t.raw(9) >> 4);
    out.record.toneSelect = t.raw(9) & 0x0F;
    return out;
}

std::optional<BandRegisterHf<MemoryBSR>> bandRegisterFromReply7300(const QByteArray &packet)
{
    if (!memIsPacket(packet, 0x1A, 0x01))
        return std::nullopt;
    const MemTokens t{packet};
    int band = 0, reg = 0;
    if (!memBsrPlace(t, band, reg))
        return std::nullopt;
    BandRegisterHf<MemoryBSR> out;
    out.reg = reg;
    memReadBsrHf(IcomModel::IC7300, t, band, out.record);
    memSplitTens(t.dec(9), out.record.data, out.record.toneSelect);
    return out;
}

std::optional<StackPick7300> stackPickFromReply7300(const QByteArray &packet)
{
    if (!memIsPacket(packet, 0x1A, 0x01))
        return std::nullopt;
    const MemTokens t{packet};
    StackPick7300 s;
    if (!memBsrPlace(t, s.band, s.reg))
        return std::nullopt;
    s.record.isClear = false;
    s.record.frequencyA = t.frequency(2);
    // Unlike in the other readers, modeIdxA holds the mode byte's decimal digits and not a list
    // index, and filterA keeps the radio's 1..3. The record suits stackChoiceFromReply but not the
    // memory writers.
    s.record.modeIdxA = t.dec(7);
    s.record.name = icom::modeNameB(IcomModel::IC7300, t.raw(7));
    s.record.filterA = t.dec(8);
    s.record.dataA = t.dec(9) >= 10;
    return s;
}

std::optional<IcomStackChoice> stackChoiceFromReply(IcomModel model, const QByteArray &packet)
{
    IcomStackChoice c;
    QString modeName, data;
    if (model == IcomModel::IC9700) {
        const auto r = bandRegisterFromReply9700(packet);
        if (!r)
            return std::nullopt;
        c.reg = r->reg;
        c.frequency = r->record.frequencyA;
        c.modeByte = memoryModeCode(model, r->record.modeIdxA);
        // The record counts filters from 0 and the choice from 1, as the radio does.
        c.filter = int(r->record.filterA) + 1;
        c.dataMode = r->record.dataA ? 1 : 0;
        c.duplex = int(r->record.duplex1);
        c.offset = r->record.offset1;
        modeName = memoryModeName9700(r->record.modeIdxA);
        data = r->record.dataA ? QStringLiteral("Data") : QString();
    } else if (model == IcomModel::IC7610) {
        const auto r = bandRegisterFromReply7610(packet);
        if (!r)
            return std::nullopt;
        // Same order as kMemModes7610; it differs from the IC-9700's names in the last two
        // entries.
        static const char *const names[] = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "CW-R", "RTTY-R", "PSK", "PSK-R"};
        c.reg = r->reg;
        c.frequency = r->record.frequency;
        c.modeByte = memoryModeCode(model, r->record.modeIdx);
        c.filter = int(r->record.filter) + 1;
        c.dataMode = r->record.dataMode;
        modeName = r->record.modeIdx >= 0 && r->record.modeIdx < 10 ? QString::fromLatin1(names[r->record.modeIdx])
                                                                       : QStringLiteral("?");
        data = c.dataMode ? QStringLiteral("Data %1").arg(c.dataMode) : QString();
    } else if (model == IcomModel::IC7300) {
        const auto r = stackPickFromReply7300(packet);
        if (!r)
            return std::nullopt;
        c.reg = r->reg;
        c.frequency = r->record.frequencyA;
        // Turns the decimal digits back into the byte: 12 becomes 0x12. The mask keeps the result
        // positive where char is signed, since a negative modeByte means there is no mode.
        c.modeByte = r->record.modeIdxA >= 0 ? int(memBcd1(r->record.modeIdxA) & 0xFF) : -1;
        // Already counted from 1 by stackPickFromReply7300, so nothing is added here.
        c.filter = int(r->record.filterA);
        c.dataMode = r->record.dataA ? 1 : 0;
        modeName = r->record.name;
        data = r->record.dataA ? QStringLiteral("Data") : QString();
    } else {
        return std::nullopt;
    }
    // Display text in the system's number format, not meant to be parsed back. Without data mode
    // the last part is empty.
    c.title = QStringLiteral("%1 kHz  %2  %3")
                  .arg(QLocale::system().toString(c.frequency, 'f', 3), modeName, data);
    return c;
}

// The frames set mode, filter and data mode, plus duplex and offset on the IC-9700. c.frequency is
// not in them.
QList<QByteArray> stackChoiceFrames(IcomModel model, quint8 address, const IcomStackChoice &c)
{
    QList<QByteArray> frames;
    // An unusable mode, filter or data mode yields an empty list, so no part of the choice is
    // sent.
    if (c.modeByte < 0 || !memIn(c.filter, 1, 3) || !memIn(c.dataMode, 0, 3))
        return frames;
    const auto body = [&](std::initializer_list<int> bytes) {
        QByteArray f = memHeader(address, 0, 0);
        // Drops the two placeholder bytes and leaves preamble and addresses; each list then brings
        // its own command.
        f.chop(2);
        for (int v : bytes)
            f.append(char(v));
        return memEnd(f);
    };
    frames << body({0x06, c.modeByte, c.filter});
    // With data on, the filter follows the data mode; with data off, both bytes are 00.
    frames << (c.dataMode ? body({0x1A, 0x06, c.dataMode, c.filter}) : body({0x1A, 0x06, 0x00, 0x00}));
    if (model == IcomModel::IC9700) {
        // Anything but DUP- or DUP+ is simplex; the offset goes with it either way.
        frames << body({0x0F, c.duplex == 1 || c.duplex == 2 ? 0x10 + c.duplex : 0x10});
        // An offset outside 0..99999 kHz leaves out this frame alone; the earlier ones stay in the
        // list. 600 kHz goes out as 0D 00 60 00.
        if (const auto off = memOffsetField(c.offset))
            frames << body({0x0D, quint8((*off)[0]), quint8((*off)[1]), quint8((*off)[2])});
    }
    return frames;
}

QByteArray readEdgeFrame(quint8 address, int range, int edge)
{
    QByteArray f = memHeader(address, 0x27, 0x1E);
    f.append(memBcd1(qBound(0, range, 99))).append(char(edge));
    return memEnd(f);
}

std::optional<QByteArray> edgeFrame(quint8 address, int range, int edge, double lowKhz, double highKhz)
{
    // Exactly 30 kHz is refused as well. Written as a negated comparison, the test also catches
    // NaN, which a plain <= would let through. The order of the two edges is not tested.
    if (!(lowKhz > 30.0) || !(highKhz > 30.0) || !memIn(range, 1, 99) || !memIn(edge, 1, 4))
        return std::nullopt;
    const auto lo = civ::qrgToBCD(lowKhz, 5), hi = civ::qrgToBCD(highKhz, 5);
    if (!lo || !hi)
        return std::nullopt;
    QByteArray f = memHeader(address, 0x27, 0x1E);
    f.append(memBcd1(range)).append(char(edge)).append(*lo).append(*hi);
    return memEnd(f);
}

// Also the upper limit for ranges in edgeFromReply, so for another model, with 0 ranges, each
// reply is rejected.
int edgeRangeCount(IcomModel model)
{
    switch (model) {
    case IcomModel::IC9700:
        return 3;
    case IcomModel::IC7610:
        return 12;
    case IcomModel::IC7300:
        return 13;
    default:
        return 0;
    }
}

std::optional<EdgeReply> edgeFromReply(IcomModel model, const QByteArray &packet)
{
    if (!memIsPacket(packet, 0x27, 0x1E))
        return std::nullopt;
    const MemTokens t{packet};
    // 12 is range, edge and two frequencies of five bytes. It guarantees the 14 packet bytes that
    // the pointer reads below need.
    if (t.count() < 12)
        return std::nullopt;
    EdgeReply r;
    r.range = t.dec(0);
    r.edge = t.raw(1);
    if (!memIn(r.range, 1, edgeRangeCount(model)) || !memIn(r.edge, 1, 4))
        return std::nullopt;
    // Offsets 4 and 9 count from the packet's start, command bytes included. Decoding directly
    // lets a bad frequency reject the reply, where MemTokens::frequency would pass it on as 0.
    const auto lo = civ::bcdToKHz(packet.constData() + 4, 5), hi = civ::bcdToKHz(packet.constData() + 9, 5);
    if (!lo || !hi)
        return std::nullopt;
    r.lowKhz = *lo;
    r.highKhz = *hi;
    return r;
}

// reply.range is not used: the caller must pass the record that belongs to that range.
void storeEdge(ScopeFixedEdges &edges, const EdgeReply &reply)
{
    if (!memIn(reply.edge, 1, 4))
        return;
    // A new or short list is filled with zeros first, so the two writes below stay in bounds and
    // edges not yet received read as 0.
    while (edges.frequencyArray.size() < 8)
        edges.frequencyArray.append(0.0);
    // Low and high lie side by side: edge 1 uses slots 0 and 1, edge 4 slots 6 and 7.
    edges.frequencyArray[2 * reply.edge - 2] = reply.lowKhz;
    edges.frequencyArray[2 * reply.edge - 1] = reply.highKhz;
}

} // namespace tvk::rig::memories
