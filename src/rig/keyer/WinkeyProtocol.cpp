/*
 * Turns the CW settings into register bytes, lays these out as start-up writes for a given
 * firmware, and cuts text into small chunks. Settings pass from fromPrefs through a
 * WinkeyRegisters value into winkeyStartupCommands. Text must pass winkeyPrintable before
 * replaceWpmResetMacro, as the filter would strip the control byte put in there; takeWinkeyChunk
 * comes last, as it knows a speed reset by that byte alone. The send buffer and the running speed
 * belong to the caller.
 */
#include "rig/keyer/WinkeyProtocol.h"

#include "platform/UserDefaults.h"

#include <cmath>

namespace tvk::rig::keyer {

namespace {

// Keeps the low eight bits without clamping: 300 becomes 44 and -1 becomes 255.
quint8 winkeyLowByte(qint64 v) { return quint8(v & 0xFF); }

quint8 winkeyBit(const platform::UserDefaults &d, const char *key, quint8 bit)
{
    return d.boolForKey(QLatin1String(key)) ? bit : 0;
}

QByteArray winkeyCommand(std::initializer_list<quint8> bytes)
{
    QByteArray out;
    for (quint8 b : bytes)
        out.append(char(b));
    return out;
}

const QByteArray kWinkeyPlusMacro = QByteArrayLiteral("<WPM +4>");
const QByteArray kWinkeyMinusMacro = QByteArrayLiteral("<WPM -4>");
// Further macros of the same kind one chunk may carry.
constexpr int kWinkeyMacroRun = 4;

// Where a macro begins within the first `limit` positions, or -1.
qsizetype winkeyMacroAt(const QByteArray &text, const QByteArray &macro, qsizetype limit)
{
    const qsizetype at = text.indexOf(macro);
    return at >= 0 && at < limit ? at : -1;
}

} // namespace

WinkeyRegisters WinkeyRegisters::fromPrefs(const platform::UserDefaults &d)
{
    WinkeyRegisters r;
    const auto i = [&d](const char *key) { return d.integerForKey(QLatin1String(key)); };
    const auto b = [&d](const char *key, quint8 bit) { return winkeyBit(d, key, bit); };

    // With index 1 and switches 1131 and 1132 on, 0x10 ^ 0x80 gives 0x90; adding 0x40 and the
    // fixed 0x04 gives 0xD4.
    quint8 mode = winkeyLowByte(i("CwKeymodeIdx") * 16);
    if (d.boolForKey(QStringLiteral("WinkeyCheck_1131")))
        mode ^= 0x80;
    // Serial echo (0x04) always: the engine paces contest calls by it.
    r.winkeyModeByte = quint8(mode + b("WinkeyCheck_1132", 0x40) + 0x04 + b("WinkeyCheck_1134", 0x08) +
                              b("WinkeyCheck_1136", 0x02) + b("WinkeyCheck_1137", 0x01));

    // Both are stored already shifted to their place in pinConfig. Its parts are added, so they
    // keep apart only while both indexes are 0 to 3: hang index 2, ultimate index 1 and switch
    // 1139 give 0x20 + 0x40 + 0x01 = 0x61.
    r.hangTime = winkeyLowByte(i("CwHangTimeIdx") * 16);
    r.ultimateMode = winkeyLowByte(i("CwUltimateIdx") * 64);
    r.pinConfig = quint8(b("WinkeyCheck_1139", 0x01) + b("WinkeyCheck_1138", 0x02) + b("WinkeyCheck_1141", 0x04) +
                         b("WinkeyCheck_1140", 0x08) + r.hangTime + r.ultimateMode);

    r.sideTone = winkeyLowByte(i("CwSideTonePitchIdx") + 1);
    if (d.boolForKey(QStringLiteral("WinkeyCheck_1135")))
        r.sideTone ^= 0x80;

    r.weighting = winkeyLowByte(i("CwWeighting"));
    r.farnworth = winkeyLowByte(i("CwFarnsworth"));
    r.pttLead = winkeyLowByte(i("CwPttLead"));
    r.pttTail = winkeyLowByte(i("CwPttTail"));
    r.compensation = winkeyLowByte(i("CwCompensation"));
    r.firstExtension = winkeyLowByte(i("CwFirstExtension"));
    r.minSpeed = int(i("CwMinPot"));
    r.maxSpeed = int(i("CwMaxPot"));

    const qint64 ratio = i("CwDitDahRatio");
    r.ditDahRatio = ratio >= 33 && ratio <= 66 ? winkeyLowByte(ratio) : 50;

    // The diddle index reaches two registers: a nonzero value sets 0x40 in rttyP1, and 2 also sets
    // 0x04 in rttyP2. The baud index must stay below 4 to keep clear of the 0x04 switch.
    const quint8 diddle = winkeyLowByte(i("WkRttyDiddleIdx"));
    r.rttyP1 = quint8(0x80 + winkeyLowByte(i("WkRttyBaudIdx")) + b("WkRttyReverse", 0x04) + b("WkRttyMonitor", 0x08) +
                      b("WkRttyAutoCrLf", 0x10) + b("WkRttyFlipKeyPtt", 0x20) + (diddle != 0 ? 0x40 : 0));
    r.rttyP2 = quint8((diddle == 2 ? 0x04 : 0) + b("WkRttyTxUsos", 0x01) +
                      (winkeyLowByte(i("WkRttyStopIdx")) == 1 ? 0x08 : 0));

    r.x1modeWk2 = quint8(b("CwWk2PaddleStatus", 0x02) + b("CwWk2CutMode", 0x08) +
                         winkeyLowByte(i("CwWk2LetterSpaceIdx") * 16));
    r.x1modeWk3 = quint8(winkeyLowByte(i("CwWk3LetterSpaceIdx")) + b("CwWk3Duty", 0x20) + b("CwWk3Bank", 0x40));
    if (d.boolForKey(QStringLiteral("CwWk3User")))
        r.x1modeWk3 ^= 0x80;
    // Switch n sets bit n, so bit 0 stays clear: switches 1 and 3 give 0x02 + 0x08 = 0x0A.
    quint8 x2 = 0;
    for (int n = 1; n <= 7; ++n)
        if (d.boolForKey(QStringLiteral("CwWk3X2mode_%1").arg(n)))
            x2 = quint8(x2 + (1 << n));
    r.x2modeWk3 = x2;
    r.sideToneWk3 = winkey3SidetoneByte(i("CwWk3ToneFreqency"));
    r.volumeIdx = i("CwWk3ToneVolumeIdx");
    r.useWkForRtty = d.boolForKey(QStringLiteral("WkRttyUse"));
    return r;
}

quint8 winkey3SidetoneByte(qint64 hz)
{
    if (hz < 500 || hz > 4000)
        hz = 650;
    // 800 Hz gives 78.125, sent as 78. The range check keeps the result between 16 and 125, so it
    // fits the byte.
    return winkeyLowByte(qint64(std::lround(62500.0 / double(hz))));
}

QList<QByteArray> winkeyStartupCommands(int version, const WinkeyRegisters &r)
{
    QList<QByteArray> out;
    // Versions below 20 match neither branch and get the register block alone. Version 30 has 0x20
    // forced on in its 0x0F write.
    if (version >= 20 && version <= 29) {
        out << winkeyCommand({0x00, 0x0B}) << winkeyCommand({0x00, 0x0F, r.x1modeWk2});
    } else if (version >= 30) {
        out << winkeyCommand({0x00, 0x14}) << winkeyCommand({0x00, 0x16, r.x2modeWk3})
            << winkeyCommand({0x00, 0x0F, quint8(version == 30 ? r.x1modeWk3 | 0x20 : r.x1modeWk3)});
        if (version >= 31)
            out << winkeyCommand({0x00, 0x19, quint8(r.volumeIdx == 1 ? 0x04 : 0x01)});
    }
    out << winkeyCommand({0x01, version >= 30 ? r.sideToneWk3 : r.sideTone});
    if (version != 30)
        out << winkeyCommand({0x10, r.firstExtension});

    // The 0x05 command carries the lowest speed and the span above it: 10 and 35 go out as 10 and
    // 25. The closing 0x15 asks for the status after the registers are written.
    out << winkeyCommand({0x0E, r.winkeyModeByte}) << winkeyCommand({0x09, r.pinConfig})
        << winkeyCommand({0x05, winkeyLowByte(r.minSpeed), winkeyLowByte(r.maxSpeed - r.minSpeed), 0x00})
        << winkeyCommand({0x03, r.weighting}) << winkeyCommand({0x0D, r.farnworth})
        << winkeyCommand({0x04, r.pttLead, r.pttTail}) << winkeyCommand({0x11, r.compensation})
        << winkeyCommand({0x17, r.ditDahRatio}) << winkeyCommand({0x07}) << winkeyCommand({0x15});
    return out;
}

QByteArray winkeyPrintable(const QByteArray &text, bool *dropped)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = quint8(c);
        if (u >= 0x20 && u < 0x7F)
            out.append(c);
    }
    if (dropped)
        *dropped = out.size() != text.size();
    return out;
}

void replaceWpmResetMacro(QByteArray &buffer)
{
    static const QByteArray macro = QByteArrayLiteral("<WPM 0>");
    // Searching again from the start after each replacement, as a macro may
    // only come together once an inner one is gone.
    for (qsizetype at = buffer.indexOf(macro); at >= 0; at = buffer.indexOf(macro))
        buffer.replace(at, macro.size(), QByteArray(1, wk::CancelBufferedSpeed));
}

// At a running speed of 25, "TEST<WPM +4>UR 599" gives TEST, 0x1C, 29, "UR " and 0x15, and leaves
// 599 in the buffer. The longest chunk is 29 bytes: 7 of text, one speed change, two runs of four,
// 3 of text and the status request.
QByteArray takeWinkeyChunk(QByteArray &buffer, int &tempSpeed, int baseSpeed)
{
    if (buffer.isEmpty())
        return {};
    // A cancel command in what goes out returns the running speed to the base.
    const auto followCancels = [&](const QByteArray &part) {
        if (part.contains(wk::CancelBufferedSpeed))
            tempSpeed = baseSpeed;
    };
    // The limit matches the 8-byte cut below, so a macro starting further on is never split. As
    // each macro is 8 bytes long, only one can start within the limit.
    const qsizetype plusAt = winkeyMacroAt(buffer, kWinkeyPlusMacro, 8);
    const qsizetype minusAt = plusAt < 0 ? winkeyMacroAt(buffer, kWinkeyMinusMacro, 8) : -1;
    if (plusAt < 0 && minusAt < 0) {
        QByteArray chunk;
        if (buffer.size() >= 9) {
            chunk = buffer.left(8);
            buffer.remove(0, 8);
        } else {
            chunk = buffer;
            buffer.clear();
        }
        followCancels(chunk);
        return chunk;
    }
    const qsizetype at = plusAt >= 0 ? plusAt : minusAt;
    QByteArray chunk = buffer.left(at);
    // Done before the step is added, so after a cancel in the leading text the new speed counts
    // from the base.
    followCancels(chunk);
    tempSpeed += plusAt >= 0 ? 4 : -4;
    chunk.append(wk::BufferedSpeed).append(char(winkeyLowByte(tempSpeed)));
    QByteArray rest = buffer.mid(at + kWinkeyPlusMacro.size());
    // A run of macros is taken a few at a time, so a chunk stays small
    // enough for the keyer's input buffer whatever the text holds.
    int steps = 0;
    while (rest.startsWith(kWinkeyPlusMacro) && steps < kWinkeyMacroRun) {
        ++steps;
        tempSpeed += 4;
        chunk.append(wk::BufferedSpeed).append(char(winkeyLowByte(tempSpeed)));
        rest.remove(0, kWinkeyPlusMacro.size());
    }
    steps = 0;
    while (rest.startsWith(kWinkeyMinusMacro) && steps < kWinkeyMacroRun) {
        ++steps;
        tempSpeed -= 4;
        chunk.append(wk::BufferedSpeed).append(char(winkeyLowByte(tempSpeed)));
        rest.remove(0, kWinkeyMinusMacro.size());
    }
    // Text taken along must not split a macro, so it stays behind if one starts within these three
    // bytes. Fewer than three bytes wait for the next chunk.
    if (rest.size() >= 3 && winkeyMacroAt(rest, kWinkeyPlusMacro, 3) < 0 && winkeyMacroAt(rest, kWinkeyMinusMacro, 3) < 0) {
        const QByteArray three = rest.left(3);
        followCancels(three);
        chunk.append(three);
        rest.remove(0, 3);
    }
    chunk.append(wk::RequestStatus);
    buffer = rest;
    return chunk;
}

} // namespace tvk::rig::keyer
