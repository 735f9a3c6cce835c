/*
 * Converts memory channels, band-stacking registers and scope edges between records and CI-V
 * frames. Everything rests on one fixed data set of 47 bytes: dataSet writes it and
 * recordFromDataSet reads it, so the two must change together. A memory channel carries two such
 * sets, a register one. Encoders of records refuse values that do not fit their fields, while the
 * select and read frames clamp their numbers instead. Decoders check length and command first and
 * then work at fixed offsets.
 */
#include "rig/memories/Ic705MemoryCodec.h"

#include <QLocale>

#include <algorithm>

#include "rig/core/CivCodec.h"
#include "rig/icom/IcomProfile.h"
#include "rig/icom/IcomStatus.h"

namespace tvk::rig::memories::ic705 {

namespace {

bool in(qint64 v, qint64 lo, qint64 hi) { return v >= lo && v <= hi; }

// Two decimal digits in one byte, 47 becoming 0x47; v must be 0..99 or the high digit spills out
// of its nibble.
char bcd1(qint64 v) { return char(((v / 10) << 4) | (v % 10)); }
// The inverse of bcd1, with -1 when either nibble is above 9, so 0x4A is refused.
int bcdRead1(quint8 b) { return (b >> 4) > 9 || (b & 0x0F) > 9 ? -1 : (b >> 4) * 10 + (b & 0x0F); }
// Two BCD bytes, high digits first (group 100 → 01 00); -1 when not BCD.
int bcdRead2(quint8 hi, quint8 lo)
{
    const int h = bcdRead1(hi), l = bcdRead1(lo);
    return h < 0 || l < 0 ? -1 : h * 100 + l;
}

QByteArray header(quint8 address)
{
    QByteArray f;
    f.append(char(civ::kPreamble)).append(char(civ::kPreamble)).append(char(address)).append(char(civ::kController));
    return f;
}

QByteArray frame(quint8 address, const QByteArray &body) { return header(address) + body + char(civ::kEnd); }

// High pair first, for 0..9999: 885 becomes 08 85.
QByteArray bcd2(int v) { return QByteArray(1, bcd1(v / 100 % 100)) + bcd1(v % 100); }

// Cut or padded to `length` bytes; characters the radio's one-byte fields
// cannot hold become "?", so the fields after it never shift.
QByteArray textField(const QString &text, int length)
{
    QByteArray out;
    for (QChar c : icom::trimToLength(text, length))
        out.append(c.unicode() >= 0x20 && c.unicode() <= 0x7E ? char(c.unicode()) : '?');
    return out;
}

QString textFrom(const char *bytes, int length)
{
    return icom::removeSpaces(QString::fromUtf8(bytes, length));
}

// Three bytes, a zero and then the tone in tenths of a hertz: 88.5 Hz is sent as 00 08 85.
std::optional<QByteArray> toneField(qint64 index)
{
    if (!in(index, 0, 49))
        return std::nullopt;
    return QByteArray(1, '\0') + bcd2(icom::toneTenthsAt(int(index)));
}

// `b` must point past the field's leading zero byte, at the two BCD bytes.
int toneIndexAt(const char *b)
{
    const int tenths = bcdRead2(quint8(b[0]), quint8(b[1]));
    return tenths < 0 ? -1 : icom::toneIndexForTenths(tenths);
}

// The order is the band number bandOf returns, less one; the last row is its catch-all.
const char *const kRowNames[kBands] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m",
                                       "10m",  "6m",  "WFM", "Air", "2m",  "70cm", "GENE"};

} // namespace

// Built once on first use; codes are padded to three digits, so 23 reads "023".
const QStringList &dtcsCodes()
{
    static const QStringList codes = [] {
        QStringList l;
        for (int i = 0; i < 105; ++i)
            l << QStringLiteral("%1").arg(icom::dtcsCodeAt(i), 3, 10, QLatin1Char('0'));
        return l;
    }();
    return codes;
}

QString modeName(qint64 modeIdx)
{
    static const char *const names[] = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "WFM", "CW-R", "RTTY-R", "DV"};
    return in(modeIdx, 0, 9) ? QString::fromLatin1(names[modeIdx]) : QString();
}

// Indexes 0..8 are their own code on the air and only DV differs, so 9 becomes 0x17; -1 marks an
// index that cannot be sent.
int modeCode(qint64 modeIdx) { return modeIdx == 9 ? 0x17 : in(modeIdx, 0, 8) ? int(modeIdx) : -1; }

QString callChannelName(int channel)
{
    static const char *const names[] = {"2mC1", "2mC2", "70cmC1", "70cmC2"};
    return in(channel, 0, 3) ? QString::fromLatin1(names[channel]) : QString();
}

// Encodes the A or the B side of a record. In order: frequency 5 bytes, mode, filter, data, duplex
// with tone, DSQL, two tone fields of 3, polarity, DTCS code 2, DSQL code, offset 3, and three
// call signs of 8, which makes 47.
std::optional<QByteArray> dataSet(const Memory9k7 &m, bool b)
{
    const double f = b ? m.frequencyB : m.frequencyA;
    const qint64 mode = b ? m.modeIdxB : m.modeIdxA, filter = b ? m.filterB : m.filterA;
    const qint64 duplex = b ? m.duplex2 : m.duplex1, tone = b ? m.toneSelectB : m.toneSelectA;
    const qint64 dsql = b ? m.dsql2 : m.dsql1, pol = b ? m.dtcsPol2 : m.dtcsPol1;
    const qint64 code = b ? m.dtcsCode2 : m.dtcsCode1, dsqlCode = b ? m.dsqlCode2 : m.dsqlCode1;
    const qint64 offset = b ? m.offset2 : m.offset1;
    const auto freq = civ::qrgToBCD(f, 5);
    const auto rpt = toneField(b ? m.rptrToneIdxB : m.rptrToneIdxA);
    const auto tsql = toneField(b ? m.tsqlToneIdxB : m.tsqlToneIdxA);
    // Clamping comes before the cast, since a huge stored value could otherwise wrap to a valid
    // index; -1 and 105 both lie just outside the 105 codes.
    const int dtcs = icom::dtcsCodeAt(int(std::clamp<qint64>(code, -1, 105)));
    // All numeric fields are checked before the first byte is written, because several share a
    // byte and an excess would change its neighbour.
    if (!freq || !rpt || !tsql || dtcs < 0 || modeCode(mode) < 0 || !in(filter, 0, 2) || !in(duplex, 0, 2) ||
        !in(tone, 0, 7) || !in(dsql, 0, 2) || !in(pol, 0, 3) || !in(dsqlCode, 0, 99) || !in(offset, 0, 99999))
        return std::nullopt;
    static const char polarity[] = {0x00, 0x01, 0x10, 0x11};
    QByteArray s = *freq;
    s.append(char(modeCode(mode))).append(char(filter + 1)).append(char((b ? m.dataB : m.dataA) ? 1 : 0));
    // Duplex takes the high nibble and tone the low one: duplex 2 with tone 3 gives 0x23.
    s.append(char(duplex * 16 + tone)).append(char(dsql * 16)).append(*rpt).append(*tsql);
    s.append(polarity[pol]).append(bcd2(dtcs)).append(bcd1(dsqlCode));
    // The offset goes out in tenths, lowest pair first: 7600 becomes 76000 and is sent as 00 60
    // 07. The limit of 99999 keeps it within six digits.
    qint64 tenths = offset * 10;
    for (int i = 0; i < 3; ++i, tenths /= 100)
        s.append(bcd1(tenths % 100));
    for (const QString &cs : {b ? m.csUR2 : m.csUR1, b ? m.csR12 : m.csR11, b ? m.csR22 : m.csR21})
        s.append(textField(cs.toUpper(), 8));
    return s;
}

// Fills only the A side and reads 47 bytes without a length check, so the caller must have made
// sure of them. Unreadable fields do not fail the record: the frequency falls back to 0 and a tone
// or DTCS code to -1, which dataSet later refuses.
Memory9k7 recordFromDataSet(const char *d)
{
    Memory9k7 m;
    m.isClear = false;
    m.frequencyA = civ::bcdToKHz(d, 5).value_or(0.0);
    m.modeIdxA = quint8(d[5]) == 0x17 ? 9 : quint8(d[5]);
    // Filters count from 1 on the air and from 0 in the record.
    m.filterA = quint8(d[6]) - 1;
    m.dataA = d[7] == 1;
    m.toneSelectA = quint8(d[8]) & 0x0F;
    m.duplex1 = quint8(d[8]) >> 4;
    m.dsql1 = quint8(d[9]) >> 4;
    // Tone fields start at 10 and 13; the added one skips their zero byte.
    m.rptrToneIdxA = toneIndexAt(d + 11);
    m.tsqlToneIdxA = toneIndexAt(d + 14);
    const quint8 pol = quint8(d[16]);
    // Undoes the polarity table: 0x01 gives 1, 0x10 gives 2 and 0x11 gives 3.
    m.dtcsPol1 = pol > 9 ? 2 + (pol & 1) : pol & 1;
    const int code = bcdRead2(quint8(d[17]), quint8(d[18]));
    m.dtcsCode1 = code < 0 ? -1 : icom::dtcsIndexFor(code);
    m.dsqlCode1 = qMax(0, bcdRead1(quint8(d[19])));
    qint64 tenths = 0;
    // Starts at the last byte, which holds the highest pair: 00 60 07 is gathered as 7, 760,
    // 76000, and the division below makes it 7600. A pair that is not BCD counts as 0.
    for (int k = 2; k >= 0; --k)
        tenths = tenths * 100 + qMax(0, bcdRead1(quint8(d[20 + k])));
    m.offset1 = tenths / 10;
    m.csUR1 = textFrom(d + 23, 8);
    m.csR11 = textFrom(d + 31, 8);
    m.csR21 = textFrom(d + 39, 8);
    return m;
}

// The decoder knows only A fields, so this moves a decoded set to the side where it belongs.
// Channel, group, name and split are left as they are in `t`. A field added to the data set must
// be added here too.
void copyFromA(const Memory9k7 &s, Memory9k7 &t, bool toB)
{
    (toB ? t.frequencyB : t.frequencyA) = s.frequencyA;
    (toB ? t.modeIdxB : t.modeIdxA) = s.modeIdxA;
    (toB ? t.filterB : t.filterA) = s.filterA;
    (toB ? t.dataB : t.dataA) = s.dataA;
    (toB ? t.toneSelectB : t.toneSelectA) = s.toneSelectA;
    (toB ? t.duplex2 : t.duplex1) = s.duplex1;
    (toB ? t.dsql2 : t.dsql1) = s.dsql1;
    (toB ? t.rptrToneIdxB : t.rptrToneIdxA) = s.rptrToneIdxA;
    (toB ? t.tsqlToneIdxB : t.tsqlToneIdxA) = s.tsqlToneIdxA;
    (toB ? t.dtcsPol2 : t.dtcsPol1) = s.dtcsPol1;
    (toB ? t.dtcsCode2 : t.dtcsCode1) = s.dtcsCode1;
    (toB ? t.dsqlCode2 : t.dsqlCode1) = s.dsqlCode1;
    (toB ? t.offset2 : t.offset1) = s.offset1;
    (toB ? t.csUR2 : t.csUR1) = s.csUR1;
    (toB ? t.csR12 : t.csR11) = s.csR11;
    (toB ? t.csR22 : t.csR21) = s.csR21;
}

// A group outside 0..100 is moved to the nearest end rather than refused.
QByteArray selectGroupFrame(quint8 address, int group)
{
    return frame(address, QByteArray("\x08\xA0", 2) + bcd2(qBound(0, group, kCallGroup)));
}

QByteArray selectChannelFrame(quint8 address, int channel)
{
    return frame(address, QByteArray(1, '\x08') + bcd2(qBound(0, channel, kChannels - 1)));
}

QByteArray readMemoryFrame(quint8 address, int group, int channel)
{
    // The explicit length 2 keeps the zero byte, which would otherwise end the string.
    return frame(address, QByteArray("\x1A\x00", 2) + bcd2(qBound(0, group, kCallGroup)) +
                              bcd2(qBound(0, channel, kChannels - 1)));
}

// Refuses a bad group or channel instead of clamping it, as clamping would overwrite some other
// channel. The call group ends at channel 3, the others at 99.
std::optional<QByteArray> writeMemoryFrame(quint8 address, const Memory9k7 &m)
{
    const qint64 lastChannel = m.group == kCallGroup ? kCallChannels - 1 : kChannels - 1;
    if (!in(m.group, 0, kCallGroup) || !in(m.channel, 0, lastChannel))
        return std::nullopt;
    QByteArray body = QByteArray("\x1A\x00", 2) + bcd2(int(m.group)) + bcd2(int(m.channel));
    // A cleared channel is one 0xFF in place of all data, so its remaining fields are not checked.
    if (m.isClear)
        return frame(address, body + char(0xFF));
    const auto a = dataSet(m, false);
    // Without split the second set repeats side A, and whatever is in the B fields cannot block
    // the write.
    const auto b = dataSet(m, m.split);
    if (!a || !b || !in(m.memorySelect, 0, 3))
        return std::nullopt;
    // Split sits in the high nibble and the select group in the low one, so split with group 2 is
    // 0x12. With the 6 bytes before it, the body comes to 6 + 1 + 47 + 47 + 16 = 117.
    body.append(char((m.split ? 0x10 : 0x00) + m.memorySelect)).append(*a).append(*b).append(textField(m.name, 16));
    return frame(address, body);
}

std::optional<Memory9k7> memoryFromReply(const QByteArray &p)
{
    // A reply is either 7 bytes, taken as an empty channel, or at least the full 117; anything
    // between was cut short.
    if (p.size() < 7 || quint8(p[0]) != 0x1A || quint8(p[1]) != 0x00 || (p.size() != 7 && p.size() < 117))
        return std::nullopt;
    const int group = bcdRead2(quint8(p[2]), quint8(p[3])), channel = bcdRead2(quint8(p[4]), quint8(p[5]));
    if (group < 0 || channel < 0)
        return std::nullopt;
    Memory9k7 m;
    if (p.size() >= 117) {
        // The sets start at 7 and 54, the name at 101.
        m = recordFromDataSet(p.constData() + 7);
        copyFromA(recordFromDataSet(p.constData() + 54), m, true);
        m.split = (quint8(p[6]) >> 4) == 1;
        m.memorySelect = quint8(p[6]) & 0x0F;
        m.name = textFrom(p.constData() + 101, 16);
    }
    m.isClear = p.size() == 7;
    m.group = group;
    m.channel = channel;
    m.hasChanged = false;
    return m;
}

// Takes kHz. Most upper limits are excluded so that touching bands do not overlap: 108000 belongs
// to band 12, not 11. Where hiIncluded is set the limit itself counts, so 148000 is still band 13.
// Anything outside the table, such as 5300, is band 15.
int bandOf(double f)
{
    struct Band {
        double lo, hi;
        bool hiIncluded;
    };
    static const Band bands[] = {{1800, 2000, false},    {3400, 4100, false},     {6900, 7500, false},
                                 {9900, 10500, false},   {13900, 14500, false},   {17900, 18500, false},
                                 {20900, 21500, false},  {24400, 25100, false},   {28000, 30000, false},
                                 {50000, 54000, true},   {74800, 108000, false},  {108000, 137000, false},
                                 {144000, 148000, true}, {420000, 450000, true}};
    for (int i = 0; i < 14; ++i)
        if (f >= bands[i].lo && (f < bands[i].hi || (bands[i].hiIncluded && f == bands[i].hi)))
            return i + 1;
    return 15;
}

QString bandRowName(int band) { return in(band, 1, kBands) ? QString::fromLatin1(kRowNames[band - 1]) : QString(); }

// Bands outside, registers inside; the register list is indexed in this same order.
QStringList registerLabels()
{
    QStringList l;
    for (int b = 1; b <= kBands; ++b)
        for (int r = 1; r <= 3; ++r)
            l << QStringLiteral("%1 %2:").arg(bandRowName(b)).arg(r);
    return l;
}

// Position is range number less one, so the order must stay that of the radio's range numbers.
QStringList edgeRangeLabels()
{
    static const char *const labels[kEdgeRanges] = {
        "300 – 1.600:",      "1.600 – 2.000:",    "2.000 – 6.000:",     "6.000 – 8.000:",      "8.000 – 11.000:",
        "11.000 – 15.000:",  "15.000 – 20.000:",  "20.000 – 22.000:",   "22.000 – 26.000:",    "26.000 – 30.000:",
        "30.000 – 45.000:",  "45.000 – 60.000:",  "60.000 – 74.800:",   "74.800 – 108.000:",   "108.000 – 137.000:",
        "137.000 – 200.000:", "400.000 – 470.000:"};
    QStringList l;
    for (const char *s : labels)
        l << QString::fromUtf8(s);
    return l;
}

QByteArray readRegisterFrame(quint8 address, int band, int reg)
{
    // The register needs no BCD step, as 1..3 look the same either way.
    return frame(address, QByteArray("\x1A\x01", 2) + bcd1(qBound(1, band, kBands)) + char(qBound(1, reg, 3)));
}

std::optional<QByteArray> registerFrame(quint8 address, int band, int reg, const Memory9k7 &m)
{
    const auto set = dataSet(m, false);
    if (!set || !in(band, 1, kBands) || !in(reg, 1, 3))
        return std::nullopt;
    return frame(address, QByteArray("\x1A\x01", 2) + bcd1(band) + char(reg) + *set);
}

std::optional<BandRegister9700> registerFromReply(const QByteArray &p)
{
    // The length must match exactly, whereas a memory reply may be longer than needed.
    if (p.size() != 4 + kDataSetBytes || quint8(p[0]) != 0x1A || quint8(p[1]) != 0x01)
        return std::nullopt;
    BandRegister9700 r;
    // Band 15 arrives as 0x15; a byte that is not BCD reads as -1 and fails the range check below.
    r.band = bcdRead1(quint8(p[2]));
    r.reg = bcdRead1(quint8(p[3]));
    if (!in(r.band, 1, kBands) || !in(r.reg, 1, 3))
        return std::nullopt;
    r.record = recordFromDataSet(p.constData() + 4);
    return r;
}

std::optional<EdgeReply> edgeFromReply(const QByteArray &p)
{
    // Command 2 bytes, range, edge, then two frequencies of 5, together 14.
    if (p.size() != 14 || quint8(p[0]) != 0x27 || quint8(p[1]) != 0x1E)
        return std::nullopt;
    EdgeReply r;
    r.range = bcdRead1(quint8(p[2]));
    r.edge = quint8(p[3]);
    const auto lo = civ::bcdToKHz(p.constData() + 4, 5), hi = civ::bcdToKHz(p.constData() + 9, 5);
    if (!in(r.range, 1, kEdgeRanges) || !in(r.edge, 1, 4) || !lo || !hi)
        return std::nullopt;
    r.lowKhz = *lo;
    r.highKhz = *hi;
    return r;
}

std::optional<IcomStackChoice> stackChoiceFromReply(const QByteArray &packet)
{
    const auto r = registerFromReply(packet);
    if (!r)
        return std::nullopt;
    IcomStackChoice c;
    c.reg = r->reg;
    c.frequency = r->record.frequencyA;
    // An unknown mode becomes -1 here, and stackPickFrames then sends nothing.
    c.modeByte = modeCode(r->record.modeIdxA);
    c.filter = int(r->record.filterA) + 1;
    c.dataMode = r->record.dataA ? 1 : 0;
    c.duplex = int(r->record.duplex1);
    c.offset = r->record.offset1;
    c.title = QStringLiteral("%1 kHz  %2  %3")
                  .arg(QLocale::system().toString(c.frequency, 'f', 3), modeName(r->record.modeIdxA),
                       r->record.dataA ? QStringLiteral("Data") : QString());
    return c;
}

// Returns the frames that bring the radio to a chosen register, in sending order: frequency, mode
// with filter, data mode, then duplex and offset.
QList<QByteArray> stackPickFrames(quint8 address, const IcomStackChoice &c, bool frequencyBy25)
{
    QList<QByteArray> frames;
    const auto freq = civ::qrgToBCD(c.frequency, 5);
    // Either the first three frames can all be built or the list stays empty, so a frequency is
    // never sent without its mode. The negated comparison also turns away NaN.
    if (c.modeByte < 0 || !in(c.filter, 1, 3) || !freq || !(c.frequency >= 10.0))
        return frames;
    frames << frame(address, (frequencyBy25 ? QByteArray("\x25\x00", 2) : QByteArray(1, '\x05')) + *freq);
    frames << frame(address, QByteArray(1, '\x06') + char(c.modeByte) + char(c.filter));
    // With data mode off the filter byte is 0; with it on, the chosen filter goes along.
    frames << frame(address, c.dataMode ? QByteArray("\x1A\x06\x01", 3) + char(c.filter) : QByteArray("\x1A\x06\x00\x00", 4));
    // A duplex value out of range drops the offset too but keeps the earlier frames; 0..2 become
    // 0x10..0x12.
    if (in(c.duplex, 0, 2)) {
        frames << frame(address, QByteArray(1, '\x0F') + char(0x10 + c.duplex));
        if (in(c.offset, 0, 99999)) {
            // Same digit order as in dataSet: 600 becomes 6000 and goes out as 00 60 00.
            qint64 tenths = c.offset * 10;
            QByteArray off(1, '\x0D');
            for (int i = 0; i < 3; ++i, tenths /= 100)
                off.append(bcd1(tenths % 100));
            frames << frame(address, off);
        }
    }
    return frames;
}

} // namespace tvk::rig::memories::ic705
