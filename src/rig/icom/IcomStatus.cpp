/*
 * Turns the numbers held in IcomRadioState into label text, lamp flags, colours and table indices
 * for the panels. The functions keep no state between calls and change nothing they are given, so
 * they can be called in any order; the one side effect is a log line when a tone or code lookup
 * fails. The small helpers at the top do the sign and thousands formatting for the rest. The
 * IC-7300, IC-7610 and IC-9700 notch texts all end in notchTextFor, and the IC-7300 and IC-7610
 * AGC texts in agcTextFor, while the IC-705 works out its own. Frequencies and offsets are in kHz
 * unless a name says otherwise.
 */
#include "rig/icom/IcomStatus.h"

#include <QDebug>

#include <cmath>
#include <optional>

#include "rig/icom/IcomEngine.h"

namespace tvk::rig::icom {

namespace {

// Tenths of Hz. The position is the tone's index in both directions, so inserting or reordering
// entries changes what toneIndexForTenths and toneTenthsAt return; both also repeat the count 50.
const int kStatusToneTenths[50] = {
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
    1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};

// Codes are plain decimal numbers without leading zeros: 23 stands for DTCS 023. Writing 023 here
// would make C++ read it as octal 19.
const int kStatusDtcsCodes[105] = {
    23,  25,  26,  31,  32,  36,  43,  47,  51,  53,  54,  65,  71,  72,  73,  74,  114, 115, 116, 122, 125,
    131, 132, 134, 143, 145, 152, 155, 156, 162, 165, 172, 174, 205, 212, 223, 225, 226, 243, 244, 245, 246,
    251, 252, 255, 261, 263, 265, 266, 271, 274, 306, 311, 315, 325, 331, 332, 343, 346, 351, 356, 364, 365,
    371, 411, 412, 413, 423, 431, 432, 445, 446, 452, 454, 455, 462, 464, 465, 466, 503, 506, 516, 523, 526,
    532, 546, 565, 606, 612, 624, 627, 631, 632, 645, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754};

// The first index of `value` in a table; -1 (and the log line) when absent.
int statusIndexIn(const int *table, int count, int value, const char *missing)
{
    // Only an exact match counts: 885 gives 8, while 884 runs through the whole table and gives
    // -1.
    for (int i = 0; i < count; ++i)
        if (table[i] == value)
            return i;
    qInfo("%s", missing);
    return -1;
}

QString statusSigned(double v, int decimals)
{
    // The sign comes from the value before rounding, so 0 reads "+0.0" and -0.04 with one decimal
    // reads "-0.0".
    return QString(v < 0 ? u'-' : u'+') + QString::number(std::fabs(v), 'f', decimals);
}

// "1,234.5": one decimal, thousands grouped with commas.
QString statusGrouped(double v)
{
    QString digits = QString::number(std::fabs(v), 'f', 1);
    // Working from right to left keeps the remaining positions valid after each insert: 1234567.8
    // becomes 1234,567.8 and then 1,234,567.8. Stopping at 0 keeps a comma from the front of
    // 123.4.
    for (qsizetype at = digits.indexOf(u'.') - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

// The split offset, or "X-Band" beyond 1 MHz; empty while a VFO has no
// frequency yet.
QString statusSplitText(double active, double inactive)
{
    // Written as a negated comparison so that NaN is treated like zero and gives an empty text.
    if (!(active > 0) || !(inactive > 0))
        return {};
    const double d = inactive - active;
    // In kHz. An offset of exactly 1000 is still written out; 14200 against 14205 gives "Split:
    // +5.0 kHz".
    if (std::fabs(d) > 1000.0)
        return QStringLiteral("Split: X-Band");
    return QStringLiteral("Split: ") + statusSigned(d, 1) + QStringLiteral(" kHz");
}

} // namespace

IcomSplitPicture splitPicture(IcomModel model, const IcomRadioState &s)
{
    IcomSplitPicture p;
    switch (model) {
    case IcomModel::IC9700:
        // Satellite mode wins over whatever split status is stored, and returns with every lamp
        // flag still false.
        if (s.satModeIsOn) {
            p.label = QStringLiteral("Satellite");
            return p;
        }
        switch (s.splitStatus) {
        case 1: p.simplex = true; break;
        case 2:
            p.split = true;
            p.label = statusSplitText(s.activeFrequency, s.inactiveFrequency);
            break;
        case 3:
            p.dupMinus = true;
            // The offset is kept in kHz and shown in MHz, so 600 reads "DUP -0.600 MHz". The sign
            // is part of the text and follows the status, not the offset.
            p.label = QStringLiteral("DUP -") + QString::number(s.dupOffset / 1000.0, 'f', 3) + QStringLiteral(" MHz");
            break;
        case 4:
            p.dupPlus = true;
            p.label = QStringLiteral("DUP +") + QString::number(s.dupOffset / 1000.0, 'f', 3) + QStringLiteral(" MHz");
            break;
        case 5:
            p.rps = true;
            p.label = QStringLiteral("RPS");
            break;
        default: break;
        }
        return p;
    case IcomModel::IC705:
        switch (s.splitStatus) {
        case 2:
            p.split = true;
            p.label = statusSplitText(s.activeFrequency, s.inactiveFrequency);
            return p;
        case 3:
        case 4:
            (s.splitStatus == 3 ? p.dupMinus : p.dupPlus) = true;
            // statusGrouped drops any sign, so the status alone decides it: status 4 with 5000
            // reads "Duplex: +5,000.0 kHz".
            p.label = QStringLiteral("Duplex: ") + QChar(s.splitStatus == 3 ? u'-' : u'+') + statusGrouped(s.dupOffset) +
                      QStringLiteral(" kHz");
            p.inactiveVfoDimmed = true;
            return p;
        default:
            p.inactiveVfoDimmed = true;
            return p;
        }
    case IcomModel::IC7300:
    case IcomModel::IC7610:
        // The split flag stays false for these two models even in split; the label alone carries
        // it.
        if (s.splitStatus == 2)
            p.label = statusSplitText(s.activeFrequency, s.inactiveFrequency);
        return p;
    }
    return p;
}

IcomRitPicture ritPicture(IcomModel model, const IcomRadioState &s, const QString &modeLabel)
{
    IcomRitPicture p;
    p.ritLamp = s.ritIsOn;
    // On the IC-9700 a set xitIsOn is ignored, so neither the lamp nor the XRIT and XIT names can
    // appear there.
    const bool xit = model != IcomModel::IC9700 && s.xitIsOn;
    p.xitLamp = xit;
    p.scopeRit = s.ritIsOn ? s.ritOffset : 0.0;
    QString name;
    if (s.ritIsOn)
        name = xit ? QStringLiteral("XRIT") : QStringLiteral("RIT");
    else if (xit)
        name = model == IcomModel::IC705 ? QStringLiteral("\u2206TX") : QStringLiteral("XIT");
    if (name.isEmpty())
        return p;
    // RIT and XIT share the one stored offset, so the same number is shown whichever of them is
    // on.
    p.label = name + u' ' + statusSigned(s.ritOffset, 3) + QStringLiteral(" kHz");
    const double a = std::fabs(s.ritOffset);
    const bool cw = modeLabel == u"CW";
    // The limits are inclusive: 0.3 kHz is green in USB but orange in CW. The label must be
    // exactly "CW"; "CW-R" gets the wider limits.
    if (a <= (cw ? 0.1 : 0.3))
        p.colour = IcomRitColour::Green;
    else if (a <= (cw ? 0.5 : 1.5))
        p.colour = IcomRitColour::Orange;
    else
        p.colour = IcomRitColour::Red;
    return p;
}

QString modeNameB(IcomModel model, quint8 code)
{
    // These codes read the same on every model, so they are settled before the model is looked at.
    switch (code) {
    case 0x00: return QStringLiteral("LSB");
    case 0x01: return QStringLiteral("USB");
    case 0x02: return QStringLiteral("AM");
    case 0x03: return QStringLiteral("CW");
    case 0x04: return QStringLiteral("RTTY");
    case 0x05:
    case 0x06: return QStringLiteral("FM");
    case 0x07: return QStringLiteral("CW-R");
    case 0x08: return QStringLiteral("RTTY-R");
    default: break;
    }
    switch (model) {
    case IcomModel::IC9700:
        if (code == 0x17)
            return QStringLiteral("DV");
        if (code == 0x22)
            return QStringLiteral("DD");
        break;
    case IcomModel::IC7610:
        if (code == 0x12)
            return QStringLiteral("PSK");
        if (code == 0x13)
            return QStringLiteral("PSK-R");
        // The IC-7610 also takes the IC-7300's code 0x11, so it has to run on into that case.
        [[fallthrough]];
    case IcomModel::IC7300:
        if (code == 0x11)
            return QStringLiteral("AM");
        break;
    case IcomModel::IC705: break;
    }
    return QStringLiteral("??");
}

int bandSwitchNumber(double f)
{
    struct Range {
        double low, high;
        bool highIncluded;
    };
    // The switch number is the position plus one, so the order matters. The upper edge is left out
    // except in the last row: 30000 gives 11, 54000 gives 10.
    static const Range kSwitches[10] = {{1800, 2000, false},   {3400, 4100, false},   {6900, 7500, false},
                                        {9900, 10500, false},  {13900, 14500, false}, {17900, 18500, false},
                                        {20900, 21500, false}, {24400, 25100, false}, {28000, 30000, false},
                                        {50000, 54000, true}};
    for (int i = 0; i < 10; ++i) {
        const Range &r = kSwitches[i];
        if (f >= r.low && (r.highIncluded ? f <= r.high : f < r.high))
            return i + 1;
    }
    return 11;
}

bool checkFrequencyForBand(IcomModel model, double f, int band)
{
    switch (model) {
    case IcomModel::IC9700:
        switch (band / 3) {
        // Integer division rounds towards zero, so rows -1 and -2 also land in case 0 and have to
        // be refused here.
        case 0: return band >= 0 && f >= 144000.0 && f <= 148000.0;
        case 1: return f >= 430000.0 && f <= 450000.0;
        case 2: return f >= 1.24e6 && f <= 1.3e6;
        default: return false;
        }
    case IcomModel::IC7300:
    // Switch 11 therefore accepts exactly the frequencies outside the ten ranges, such as 5000
    // kHz.
    case IcomModel::IC7610: return bandSwitchNumber(f) == band;
    case IcomModel::IC705: return false;  // the IC-705's band stack has its own table
    }
    return false;
}

int toneIndexForTenths(int tenths) { return statusIndexIn(kStatusToneTenths, 50, tenths, "Subtone not found"); }

int toneTenthsAt(int index) { return index >= 0 && index < 50 ? kStatusToneTenths[index] : 0; }

int dtcsIndexFor(int code) { return statusIndexIn(kStatusDtcsCodes, 105, code, "DTCS code not found"); }

int dtcsCodeAt(int index) { return index >= 0 && index < 105 ? kStatusDtcsCodes[index] : -1; }

IcomPassband passband705(const IcomRadioState &s, const QString &modeLabel)
{
    IcomPassband p;
    const int mode = s.modeXactive;
    const int filter = mode == 0x06 ? 1 : s.filterXactive;
    if (mode == 0x05 || mode == 0x17) {
        // These modes have one fixed width per filter number and ignore passband tuning. A filter
        // outside 1..3 gives a width of 0.0, and the label is still written.
        static const double kFmWidths[3] = {15.0, 10.0, 7.0};
        p.bandWidthKhz = filter >= 1 && filter <= 3 ? kFmWidths[filter - 1] : 0.0;
        p.realBandWidthKhz = p.bandWidthKhz;
        p.label = QStringLiteral("Width: ") + QString::number(p.bandWidthKhz, 'f', 1) + QStringLiteral(" kHz");
        return p;
    }
    // The radio reports the width index from 0; no report yet means no width.
    const int x = s.filterWidthIndex + 1;
    // Getting past this point also means w is above zero, which the division for k depends on.
    if (x <= 0)
        return p;
    // AM goes up in 200 Hz steps. Other modes go up in 50 Hz steps to 500 Hz at x = 10, then in
    // 100 Hz steps: x = 11 gives 500 + 100 = 600.
    const double w = mode == 0x02 ? 200.0 * x : 50.0 * std::min(x, 10) + (x >= 11 ? 100.0 * x - 1000.0 : 0.0);
    p.bandWidthKhz = w / 1000.0;
    const double step = modeLabel == u"AM" ? 200.0 : 50.0;
    // Level units per tuning step, with half the filter width spread over 127 units. For 500 Hz
    // and 50 Hz steps that is 127 / 5 = 25.4, so level 154 rounds to one step, +50 Hz, and level
    // 255 to five, +250 Hz.
    const double k = 127.0 / ((w / 2.0) / step);
    const auto shift = [&](double pbt) {
        if (pbt < 128)
            return -std::round((128.0 - pbt) / k) * step;
        if (pbt > 128)
            return std::round((pbt - 128.0) / k) * step;
        return 0.0;
    };
    // A level not yet reported counts as 128, the centre, and so shifts nothing.
    const double inner = shift(s.levels.value(0x07, 128)), outer = shift(s.levels.value(0x08, 128));
    // Passband tuning can close the filter entirely, never below nothing.
    p.realBandWidthKhz = std::max(p.bandWidthKhz - std::fabs(outer - inner) / 1000.0, 0.0);
    // Moving both edges by +50 Hz keeps the width and shifts it by 50; moving them to -50 and +50
    // takes 100 Hz off the width and leaves the shift at 0.
    p.shiftKhz = (inner + outer) / 2.0 / 1000.0;
    const qint64 r = qRound64(p.realBandWidthKhz * 1000.0);
    const qint64 hz = qRound64(p.shiftKhz * 1000.0);
    // With no shift this is only the unit, so the narrow label reads "Width: 400 Hz", and with one
    // "Width: 400 +50 Hz". The kHz label adds it only when there is a shift.
    const QString shiftText = hz == 0 ? QStringLiteral("Hz") : QString::asprintf("%+lld Hz", hz);
    if (r > 999) {
        const QString v = QStringLiteral("Width: ") + QString::number(r / 1000.0, 'f', 1) + QStringLiteral(" kHz");
        p.label = p.shiftKhz != 0.0 ? v + u' ' + shiftText : v;
    } else {
        p.label = QStringLiteral("Width: ") + QString::number(r) + u' ' + shiftText;
    }
    return p;
}

QString agcText705(const IcomRadioState &s)
{
    const auto seconds = [](double t) { return t == 0.0 ? QStringLiteral("Off") : QString::number(t, 'f', 1) + QStringLiteral(" s"); };
    const int mode = s.modeXactive;
    // In these modes the reported AGC setting and time index are not consulted.
    if (mode == 0x05 || mode == 0x06 || mode == 0x17)
        return QStringLiteral("Fast: ") + seconds(0.1);
    static const double kAm[14] = {0.0, 0.3, 0.5, 0.8, 1.2, 1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    static const double kOther[14] = {0.0, 0.1, 0.2, 0.3, 0.5, 0.8, 1.2, 1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
    static const char *const kPrefix[3] = {"AGC Fast: ", "AGC Mid: ", "AGC Slow: "};
    const int setting = s.switches.value(0x12, 0);
    const QString prefix = setting >= 1 && setting <= 3 ? QLatin1String(kPrefix[setting - 1]) : QStringLiteral("?? ");
    const int i = s.agcTimeIndex;
    // The same index means different times: 4 is 1.2 s in AM and 0.5 s elsewhere. An index outside
    // 0..13 becomes 0.0 and reads "Off".
    const double t = i >= 0 && i <= 13 ? (mode == 0x02 ? kAm[i] : kOther[i]) : 0.0;
    return prefix + seconds(t);
}

QString notchText705(const IcomRadioState &s)
{
    // Automatic notch takes precedence when both switches are set.
    if (s.switches.value(0x41, 0))
        return QStringLiteral("Notch: Auto");
    if (!s.switches.value(0x48, 0))
        return QStringLiteral("Notch: Off");
    const qint64 n = s.levels.value(0x0D, 0);
    qint64 hz = 0;
    switch (s.modeXactive) {
    case 0x00:
    // The lower-sideband formula mirrors the default one: both give 1500 Hz at level 128, and a
    // higher level lowers this one and raises the other.
    case 0x04: hz = 4060 - 20 * n; break;
    case 0x03:
    case 0x07: {
        // CW shows the distance from the centre, 0 at level 128. Level 133 with cwNormalIsLSB
        // false gives +100 Hz in CW and -100 Hz in CW-R.
        const qint64 v = s.cwNormalIsLSB ? 2560 - 20 * n : 20 * n - 2560;
        hz = s.modeXactive == 0x07 ? -v : v;
        return QString::asprintf(hz >= 0 ? "Notch: +%lld Hz" : "Notch: %lld Hz", hz);
    }
    default: hz = 20 * n - 1060; break;
    }
    return QString::asprintf("Notch: %lld Hz", hz);
}

namespace {

QString agcTextFor(int i, int mode)
{
    // An index out of range gives an empty text, which keeps it apart from index 0, "AGC: Off".
    if (i < 0 || i > 13)
        return {};
    // The same values as in agcText705, which holds its own copy of both tables.
    static const double kAm[14] = {0.0, 0.3, 0.5, 0.8, 1.2, 1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    static const double kOther[14] = {0.0, 0.1, 0.2, 0.3, 0.5, 0.8, 1.2, 1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
    const double t = mode == 0x02 ? kAm[i] : kOther[i];
    if (t == 0.0)
        return QStringLiteral("AGC: Off");
    return QStringLiteral("AGC: %1 s").arg(t, 0, 'f', 1);
}

QString notchTextFor(bool autoNotch, bool manual, std::optional<int> level, bool cwNormalIsLSB,
                     const QString &modeLabel, const char *positionPrefix)
{
    if (autoNotch)
        return QStringLiteral("Notch: Auto");
    if (!manual)
        return QStringLiteral("Notch: Off");
    // The manual notch is on but its position is unknown, so nothing is shown rather than an
    // invented frequency.
    if (!level)
        return {};
    // 128 is the middle of the passband, one step is 20 Hz.
    qint64 o = 20 * (*level - 128);
    const QString prefix = QLatin1String(positionPrefix);
    // Audio pitch falls as the level rises in these modes: level 130 gives 1460 Hz here and 1540
    // Hz in the modes handled at the end.
    if (modeLabel == QLatin1String("LSB") || modeLabel == QLatin1String("RTTY") || modeLabel == QLatin1String("PSK-R"))
        return prefix + QString::asprintf("%lld Hz", 1500 - o);
    if (modeLabel == QLatin1String("CW") || modeLabel == QLatin1String("CW-R")) {
        // The sign flips for CW when normal CW is on the lower sideband, and for CW-R when it is
        // not. With cwNormalIsLSB set, level 133 gives -100 Hz in CW and +100 Hz in CW-R. The
        // caller's prefix is not used for either.
        if ((modeLabel == QLatin1String("CW")) == cwNormalIsLSB)
            o = -o;
        return QString::asprintf(o >= 0 ? "Notch: +%lld Hz" : "Notch: %lld Hz", o);
    }
    return prefix + QString::asprintf("%lld Hz", 1500 + o);
}

} // namespace

QString agcText7300(const IcomRadioState &s) { return agcTextFor(s.agcTimeIndex, s.modeXactive); }

QString agcText7610(const IcomRadioState &s, bool sub)
{
    // Index and mode must come from the same receiver, because the mode picks the time table.
    return sub ? agcTextFor(s.agcTimeIndexSub, s.modeXinactive) : agcTextFor(s.agcTimeIndex, s.modeXactive);
}

QString notchText7610(const IcomRadioState &s, bool sub, const QString &modeLabel)
{
    const QMap<int, int> &switches = sub ? s.subSwitches : s.switches;
    const QMap<int, int> &levels = sub ? s.subLevels : s.levels;
    // Looking with contains first keeps an unreported level apart from a reported 0.
    return notchTextFor(switches.value(0x41, 0) != 0, switches.value(0x48, 0) != 0,
                        levels.contains(0x0D) ? std::optional<int>(levels.value(0x0D)) : std::nullopt,
                        s.cwNormalIsLSB, modeLabel, "MN: ");
}

QString notchText7300(const IcomRadioState &s, const QString &modeLabel) { return notchTextHf(s, modeLabel, "MN: "); }

QString notchText9700(const IcomRadioState &s, const QString &modeLabel)
{
    return notchTextHf(s, modeLabel, "Notch: ");
}

QString notchTextHf(const IcomRadioState &s, const QString &modeLabel, const char *positionPrefix)
{
    return notchTextFor(s.switches.value(0x41, 0) != 0, s.switches.value(0x48, 0) != 0,
                        s.levels.contains(0x0D) ? std::optional<int>(s.levels.value(0x0D)) : std::nullopt,
                        s.cwNormalIsLSB, modeLabel, positionPrefix);
}

QString filterWidthText7300(const IcomRadioState &s)
{
    const int n = s.filterWidthIndex;
    if (n < 0)
        return {};
    // The index counts from 0: 9 gives 500 Hz, 10 gives 600 and 40 gives 3600, while AM index 0
    // gives 200. The widths agree with those in passband705.
    const qint64 w = s.modeXactive == 0x02 ? (n + 1) * 200 : n < 10 ? (n + 1) * 50 : n * 100 - 400;
    if (w <= 999)
        return QStringLiteral("Width: %1 Hz").arg(w);
    return QStringLiteral("Width: %1 kHz").arg(double(w) / 1000.0, 0, 'f', 1);
}

QString edgeText(double kHz) { return statusGrouped(kHz) + QStringLiteral(" kHz"); }

QString referenceText(double dB)
{
    return (dB < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::fabs(dB), 'f', 1)
           + QStringLiteral(" db");
}

IcomMemoryShown memoryForControls(IcomModel model, const IcomMemoryChannel &m)
{
    IcomMemoryShown shown;
    const QString channel = m.channel == 100   ? QStringLiteral("P1")
                            : m.channel == 101 ? QStringLiteral("P2")
                                               : QString::asprintf("%02d", m.channel);
    // Set before the blank check so that an empty channel still points at its popup item; P1 and
    // P2 get 99 and 100.
    if (m.channel >= 1 && m.channel <= 101)
        shown.popupIndex = m.channel - 1;
    if (m.isClear) {
        shown.label = QStringLiteral("BLANK");
        shown.popupTitle = channel + QStringLiteral(": BLANK");
        return shown;
    }
    static const char *const kModes[8] = {"LSB", "USB", "AM", "CW", "RTTY", "FM", "CW-R", "RTTY-R"};
    QString mode = m.modeIdxA >= 0 && m.modeIdxA < 8 ? QLatin1String(kModes[m.modeIdxA]) : QString();
    QString frequency = statusGrouped(m.frequencyA);
    // The IC-7610 form is shorter and leaves split out: "14,074.0 USB-D" against "14,074.0 kHz USB
    // Data Split".
    if (model == IcomModel::IC7610) {
        if (m.data)
            mode += QStringLiteral("-D");
    } else {
        frequency += QStringLiteral(" kHz");
        if (m.data)
            mode += QStringLiteral(" Data");
        if (m.split)
            mode += QStringLiteral(" Split");
    }
    shown.label = frequency + u' ' + mode;
    shown.popupTitle = channel + QStringLiteral(": ") + m.name;
    return shown;
}

QString removeSpaces(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    // Stopping at from matters for a text of blanks only: both ends meet and the result is empty.
    // Blanks inside the text stay.
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

QString trimToLength(const QString &text, int length)
{
    if (length <= 0)
        return {};
    // With length 4, "AB" gains two blanks and "ABCDE" loses its last letter.
    return text.size() > length ? text.left(length) : text.leftJustified(length, u' ');
}

} // namespace tvk::rig::icom
