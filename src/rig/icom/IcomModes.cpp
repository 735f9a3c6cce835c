/*
 * Translates between the radio's mode codes and the names used by the panel, the logbook and
 * fldigi. One direction is a plain lookup by code and data flag. The other first replaces "Data"
 * by the mode the operator set for it, then settles "Phone" by frequency and RTTY or PSK by the
 * settings, and takes the remaining names from fixed tables. The functions keep no state, and an
 * unknown input gives empty names or no choice instead of a guess.
 */
#include "rig/icom/IcomModes.h"

namespace tvk::rig::icom {

// The data flag changes the logbook and fldigi names of LSB and USB alone, and never the label:
// code 0x01 with data stays "USB" on the panel but is logged as "Data-U". AM or FM with data on
// keep their plain names.
IcomModeNames modeNamesFor(quint8 code, bool data)
{
    switch (code) {
    case 0x00:
        return {QStringLiteral("LSB"), data ? QStringLiteral("Data-L") : QStringLiteral("SSB"),
                data ? QStringLiteral("PKTLSB") : QStringLiteral("LSB")};
    case 0x01:
        return {QStringLiteral("USB"), data ? QStringLiteral("Data-U") : QStringLiteral("SSB"),
                data ? QStringLiteral("PKTUSB") : QStringLiteral("USB")};
    case 0x02: return {QStringLiteral("AM"), QStringLiteral("AM"), QStringLiteral("AM")};
    case 0x03: return {QStringLiteral("CW"), QStringLiteral("CW"), QStringLiteral("CW")};
    case 0x04: return {QStringLiteral("RTTY"), QStringLiteral("RTTY"), QStringLiteral("RTTY")};
    case 0x05: return {QStringLiteral("FM"), QStringLiteral("FM"), QStringLiteral("FM")};
    case 0x06: return {QStringLiteral("WFM"), QStringLiteral("FM"), QStringLiteral("FM")};
    case 0x07: return {QStringLiteral("CW-R"), QStringLiteral("CW"), QStringLiteral("CWR")};
    case 0x08: return {QStringLiteral("RTTY-R"), QStringLiteral("RTTY"), QStringLiteral("RTTYR")};
    // PSK and PSK-R, which only the IC-7610 has.
    case 0x12: return {QStringLiteral("PSK"), QStringLiteral("PSK"), QStringLiteral("PKTUSB")};
    case 0x13: return {QStringLiteral("PSK-R"), QStringLiteral("PSK"), QStringLiteral("PKTLSB")};
    // D-STAR voice and data: ADIF knows the mode DIGITALVOICE (DSTAR is its submode).
    case 0x17: return {QStringLiteral("DV"), QStringLiteral("DIGITALVOICE"), QStringLiteral("FM")};
    case 0x22: return {QStringLiteral("DD"), QStringLiteral("DIGITALVOICE"), QStringLiteral("FM")};
    default: return {};
    }
}

IcomModeNames modeNames705(quint8 code, bool data)
{
    // The filter shuts out codes that modeNamesFor does know, namely 0x12, 0x13 and 0x22.
    return code <= 0x08 || code == 0x17 ? modeNamesFor(code, data) : IcomModeNames{};
}

std::optional<IcomModeChoice> modeChoiceFor(const QString &nameIn, double kHz, const IcomModeSettings &s, bool forVfoB)
{
    // The replacement is done once, so a setting that itself reads "Data" matches nothing further
    // down and ends as no choice.
    const QString name = nameIn == u"Data" ? s.useForDataMode : nameIn;
    if (name.isEmpty())
        return std::nullopt;
    if (name == u"Phone") {
        // The limits of the 60 m exception are exclusive: 5357 kHz gives USB, exactly 5000 kHz
        // still LSB. With forVfoB, 5357 kHz gives LSB. From 10000 kHz up both give USB.
        const bool lsb = forVfoB ? kHz < 10000.0 : kHz < 10000.0 && !(kHz > 5000.0 && kHz < 6000.0);
        return IcomModeChoice{quint8(lsb ? 0x00 : 0x01), false};
    }
    struct Row {
        const char *name;
        quint8 code;
        bool data;
    };
    // Holds the names whose code depends on no setting. WBFM is set as FM (0x05), not with the WFM
    // code 0x06. The comparison is case-sensitive.
    static const Row kRows[] = {
        {"LSB", 0x00, false},  {"USB", 0x01, false},    {"AM", 0x02, false},     {"CW", 0x03, false},
        {"FM", 0x05, false},   {"WBFM", 0x05, false},   {"CW-R", 0x07, false},   {"RTTY-R", 0x08, false},
        {"DATA-L", 0x00, true}, {"DATA-U", 0x01, true},
    };
    for (const Row &r : kRows)
        if (name == QLatin1String(r.name))
            return IcomModeChoice{r.code, r.data};
    if (name == u"RTTY") {
        switch (s.rttyMode) {
        case 0: return IcomModeChoice{0x04, false};
        case 1: return IcomModeChoice{0x08, false};
        case 2: return IcomModeChoice{0x00, true};
        case 3: return IcomModeChoice{0x01, true};
        // A setting outside 0 to 3 gives LSB without data, whereas the IC-7610 table falls back to
        // its entry 0.
        default: return IcomModeChoice{0x00, false};
        }
    }
    if (name == u"PSK")
        return IcomModeChoice{quint8(s.pskMode == 1 ? 0x00 : 0x01), true};
    return std::nullopt;
}

std::optional<IcomModeChoice> modeChoice7610For(const QString &nameIn, double kHz, const IcomModeSettings &s)
{
    // DATA-U is renamed before the tests, so it shares the WSJT branch and gets filter 1 too,
    // while DATA-L leaves the filter at 0.
    QString name = nameIn == u"Data" ? s.useForDataMode : nameIn;
    if (name == u"DATA-U")
        name = QStringLiteral("WSJT");
    const quint8 wsjtData = s.wsjtMode == 2 ? 3 : s.wsjtMode == 1 ? 2 : 1;
    if (name == u"Phone")
        return IcomModeChoice{quint8(kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0) ? 0x01 : 0x00), 0, 0};
    if (name == u"WSJT")
        return IcomModeChoice{0x01, wsjtData, 1};
    if (name == u"DATA-L")
        return IcomModeChoice{0x00, wsjtData, 0};
    // Setting values 0..7 of the RTTY and PSK choices; anything else is 0.
    struct Pair {
        quint8 code, data;
    };
    // The same setting numbers mean other things here than in modeChoiceFor: RTTY setting 3 is LSB
    // with D2, not USB data. The two tables also run in opposite order, LSB first for RTTY and USB
    // first for PSK, so setting 5 gives USB D1 for RTTY but LSB D1 for PSK.
    static const Pair kRtty[8] = {{0x04, 0}, {0x08, 0}, {0x00, 1}, {0x00, 2}, {0x00, 3}, {0x01, 1}, {0x01, 2}, {0x01, 3}};
    static const Pair kPsk[8] = {{0x12, 0}, {0x13, 0}, {0x01, 1}, {0x01, 2}, {0x01, 3}, {0x00, 1}, {0x00, 2}, {0x00, 3}};
    if (name == u"RTTY" || name == u"PSK") {
        const int i = name == u"RTTY" ? s.rttyMode : s.pskMode;
        const Pair p = (name == u"RTTY" ? kRtty : kPsk)[i >= 0 && i < 8 ? i : 0];
        return IcomModeChoice{p.code, p.data, 0};
    }
    static const std::pair<const char *, quint8> kPlain[] = {{"LSB", 0x00}, {"USB", 0x01},  {"AM", 0x02},
                                                              {"CW", 0x03},  {"CW-R", 0x07}, {"RTTY-R", 0x08},
                                                              {"FM", 0x05},  {"WBFM", 0x05}};
    for (const auto &[n, code] : kPlain)
        if (name == QLatin1String(n))
            return IcomModeChoice{code, 0, 0};
    return std::nullopt;
}

std::optional<IcomModeChoice> modeChoice7610BFor(const QString &nameIn, double kHz, const IcomModeSettings &s)
{
    const QString name = nameIn == u"Data" ? s.useForDataMode : nameIn;
    if (name == u"Phone")
        return IcomModeChoice{quint8(kHz < 10000.0 ? 0x00 : 0x01), 0, 0};
    // "Data" is already resolved here, so only a data setting of CW, RTTY, PSK or Phone has an
    // effect on the sub receiver; "DATA-U", for example, gives nothing.
    if (name == u"CW" || name == u"RTTY" || name == u"PSK")
        return modeChoice7610For(name, kHz, s);
    return std::nullopt;
}

} // namespace tvk::rig::icom
