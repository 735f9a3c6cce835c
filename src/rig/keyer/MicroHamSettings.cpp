/*
 * Control values, gathered by name, are packed into the keyer's settings block, and two smaller
 * records are built for display lines and stored messages. The table in controls() supplies the
 * names, Reset values and upper limits; a caller fills BlockInput from them and makeAllBytes()
 * turns it into bytes. Pop-up values are item indexes, so the order of the title lists is part of
 * the format. Nothing here keeps state beyond constant tables, which are built on first use.
 */
#include "rig/keyer/MicroHamSettings.h"

namespace tvk::rig::keyer::mhsettings {

namespace {
using K = ControlKind;
} // namespace

// The names in the first column are the keys makeAllBytes() looks up, for both keyers. A name that
// differs between the two places raises no error: the lookup just gives 0. The reference stays
// valid for the life of the program.
const QList<Control> &controls()
{
    // The maximum also keeps a value inside its bit field, because makeAllBytes() does not clamp.
    // stepperPttTrDelay, for one, ends at 63 since it shares its byte with two flags and has six
    // bits left.
    static const QList<Control> list = {
        {"segAudio1DigiRx", "MK_Audio1DigiRx", nullptr, nullptr, K::Segment, 1, 2},
        {"segAudio1DigiTx", "MK_Audio1DigiTx", nullptr, nullptr, K::Segment, 1, 2},
        {"segAudio1DigiFs", "MK_Audio1DigiFs", nullptr, nullptr, K::Segment, 1, 2},
        {"checkPtt1Digi", "MK_Ptt1Digi", nullptr, nullptr, K::Check, 0, 1},
        {"checkPtt2Digi", "MK_Ptt2Digi", "checkPttDigi", "DK_PttDigi", K::Check, 1, 1},
        {"checkFskDiddle", "MK_DiddleFsk", "checkFskDiddle", "DK_DiddleFsk", K::Check, 1, 1},
        {"checkFskUos", "MK_Uos", "checkFskUos", "DK_Uos", K::Check, 1, 1},
        {"checkPttRestoreAudio", "MK_PttRestoreAudio", nullptr, nullptr, K::Check, 0, 1},
        {"checkPttLnaPtt", "MK_LnaPtt", "checkPttLnaPtt", "DK_LnaPtt", K::Check, 0, 1},
        {"checkFskInvertFsk", "MK_InvertFsk", "checkFskInvertFsk", "DK_InvertFsk", K::Check, 0, 1},
        {"checkPttPaPtt", "MK_PaPtt", "checkPttPaPtt", "DK_PaPtt", K::Check, 0, 1},
        {"checkCwCompMute", "MK_CwMute", nullptr, nullptr, K::Check, 0, 1},
        {"checkFskCompMute", "MK_FskMute", nullptr, nullptr, K::Check, 0, 1},
        {"popKbLayout", "MK_KbLayout", "popKbLayout", "DK_KbLayout", K::Pop, -1, 2},
        {"checkIlinkStationMaster", "MK_iLinkSM", nullptr, nullptr, K::Check, 0, 1},
        {"stepperPttPttDelay", "MK_StepperPttDelay", "stepperPttPttDelay", "DK_StepperPttDelay", K::Stepper, 0, 255},
        {"checkPttInvertLnaPtt", "MK_InvertLnaPtt", "checkPttInvertLnaPtt", "DK_InvertLnaPtt", K::Check, 0, 1},
        {"checkCwImmediateCw", "MK_ImmidiateCw", "checkCwImmediateCw", "DK_ImmidiateCw", K::Check, 0, 1},
        {"stepperPttTrDelay", "MK_StepperTrDelay", "stepperPttTrDelay", "DK_StepperTrDelay", K::Stepper, 0, 63},
        {"popCwSideTone", "MK_CwSideTone", "popCwSideTone", "DK_CwSideTone", K::Pop, 0, 7},
        {"checkFskStuffing", "MK_StuffingFsk", "checkFskStuffing", "DK_StuffingFsk", K::Check, 1, 1},
        {"popKbSpeedStep", "MK_KbSpeedStep", "popKbSpeedStep", "DK_KbSpeedStep", K::Pop, -1, 15},
        {"checkModeForceKeyerMode", "MK_ForceKeyerMode", "checkModeForceKeyerMode", "DK_ForceKeyerMode", K::Check,
         0, 1},
        {"checkFskTypeAhead", "MK_TypeAheadFsk", "checkFskTypeAhead", "DK_TypeAheadFsk", K::Check, -1, 1},
        {"checkCwTypeAhead", "MK_TypeAheadCw", "checkCwTypeAhead", "DK_TypeAheadCw", K::Check, -1, 1},
        {"checkModeFollowTxMode", "MK_ModeFollowsTxMode", "checkModeFollowTxMode", "DK_ModeFollowsTxMode", K::Check,
         0, 1},
        {"checkCwAllowCwInVoice", "MK_AllowCwInVoice", nullptr, nullptr, K::Check, 1, 1},
        {"checkCwQsk", "MK_CwQsk", "checkCwQsk", "DK_CwQsk", K::Check, 1, 1},
        {"checkKbLead0toT", "MK_KBLead0toT", "checkKbLead0toT", "DK_KBLead0toT", K::Check, -1, 1},
        {"checkKb0toT", "MK_KB0toT", "checkKb0toT", "DK_KB0toT", K::Check, -1, 1},
        {"checkKb1toA", "MK_KB1toA", "checkKb1toA", "DK_KB1toA", K::Check, -1, 1},
        {"checkKb9toN", "MK_KB9toN", "checkKb9toN", "DK_KB9toN", K::Check, -1, 1},
        {"popModeKeyereMode", "MK_KeyerMode", "popModeKeyereMode", "DK_KeyerMode", K::Pop, 0, 3},
        {"checkKb5nn", "MK_KB5nn", "checkKb5nn", "DK_KB5nn", K::Check, -1, 1},
        {"stepperPttPaPttTail", "MK_StepperPaPttTail", "stepperPttPaPttTail", "DK_StepperPaPttTail", K::Stepper, 0,
         255},
        {"stepperPttLnaPttTail", "MK_StepperLnaPttTail", "stepperPttLnaPttTail", "DK_StepperLnaPttTail", K::Stepper,
         0, 255},
        {"segAudio1CwRx", "MK_Audio1CwRx", nullptr, nullptr, K::Segment, 0, 2},
        {"segAudio1CwTx", "MK_Audio1CwTx", nullptr, nullptr, K::Segment, 0, 2},
        {"segAudio1CwFs", "MK_Audio1CwFs", nullptr, nullptr, K::Segment, 0, 2},
        {"checkPtt1Cw", "MK_Ptt1Cw", nullptr, nullptr, K::Check, 0, 1},
        {"checkPtt2Cw", "MK_Ptt2Cw", "checkPttCw", "DK_PttCw", K::Check, 0, 1},
        {"segAudio1VoiceRx", "MK_Audio1VoiceRx", nullptr, nullptr, K::Segment, 0, 2},
        {"segAudio1VoiceTx", "MK_Audio1VoiceTx", nullptr, nullptr, K::Segment, 0, 2},
        {"segAudio1VoiceFs", "MK_Audio1VoiceFs", nullptr, nullptr, K::Segment, 0, 2},
        {"checkPtt1Voice", "MK_Ptt1Voice", nullptr, nullptr, K::Check, 1, 1},
        {"checkPtt2Voice", "MK_Ptt2Voice", nullptr, nullptr, K::Check, 0, 1},
        {"sliderMonitorDigi", "MK_MonitorDigi", nullptr, nullptr, K::Slider, 0, 63},
        {"checkAirRecDigi", "MK_ExtraBit6Digi", nullptr, nullptr, K::Check, 0, 1},
        {"checkAirRecRouterDigi", "MK_ExtraBit7Digi", nullptr, nullptr, K::Check, 0, 1},
        {"sliderDisplayContrast", "MK_Contrast", nullptr, nullptr, K::Slider, 12, 31},
        {"popiLinkSmorf", "MK_iLinkSmorf", nullptr, nullptr, K::Pop, -1, 3},
        {"sliderDisplayBacklight", "MK_Backlight", nullptr, nullptr, K::Slider, 20, 255},
        {"popDisplayUpperLine", "MK_UpperLineStatic", nullptr, nullptr, K::Pop, 1, 3},
        {"popDisplayLowerLine", "MK_LowerLineStatic", nullptr, nullptr, K::Pop, 1, 3},
        {"stepperDisplayTime", "MK_StepperDisplayTime", nullptr, nullptr, K::Stepper, 100, 255},
        {"sliderMonitorCw", "MK_MonitorCw", nullptr, nullptr, K::Slider, 0, 63},
        {"checkAirRecCw", "MK_ExtraBit6Cw", nullptr, nullptr, K::Check, 0, 1},
        {"checkAirRecRouterCw", "MK_ExtraBit7Cw", nullptr, nullptr, K::Check, 0, 1},
        {"sliderMonitorVoice", "MK_MonitorVoice", nullptr, nullptr, K::Slider, 0, 63},
        {"checkAirRecVoice", "MK_ExtraBit6Voice", nullptr, nullptr, K::Check, 0, 1},
        {"checkAirRecRouterVoice", "MK_ExtraBit7Voice", nullptr, nullptr, K::Check, 0, 1},
        {"popAudioFrontMic", "MK_FrontMic", nullptr, nullptr, K::Pop, 0, 2},
        {"checkAutoPtt", "MK_AutoPtt", "checkAutoPtt", "DK_AutoPtt", K::Check, 0, 1},
        {"checkAudioPaddleOnly", "MK_PaddleToneOnly", "checkCWPaddleOnly", "DK_PaddleToneOnly", K::Check, 0, 1},
        {"checkModeEnableSleep", "MK_EnableSleep", nullptr, nullptr, K::Check, 0, 1},
        {"checkPttDownstreamOverFootswitch", "MK_PttDsOverFs", nullptr, nullptr, K::Check, 0, 1},
        {"checkCwOok", "MK_PseudoCw", "checkCwOok", "DK_CW_OOK", K::Check, 0, 1},
        {"checkFskOok", "MK_PseudoFsk", "checkFskOok", "DK_FSK_OOK", K::Check, 0, 1},
        {"popIlinkBaud", "MK_iLinkBaud", nullptr, nullptr, K::Pop, 1, 5},
        {"popKbF1", "MK_KbF1", "popKbF1", "DK_KbF1", K::Pop, -1, 26},
        {"popKbF2", "MK_KbF2", "popKbF2", "DK_KbF2", K::Pop, -1, 26},
        {"popKbF3", "MK_KbF3", "popKbF3", "DK_KbF3", K::Pop, -1, 26},
        {"popKbF4", "MK_KbF4", "popKbF4", "DK_KbF4", K::Pop, -1, 26},
        {"popKbF5", "MK_KbF5", "popKbF5", "DK_KbF5", K::Pop, -1, 26},
        {"popKbF6", "MK_KbF6", "popKbF6", "DK_KbF6", K::Pop, -1, 26},
        {"popKbF7", "MK_KbF7", "popKbF7", "DK_KbF7", K::Pop, -1, 26},
        {"popKbF8", "MK_KbF8", "popKbF8", "DK_KbF8", K::Pop, -1, 26},
        {"popKbF9", "MK_KbF9", "popKbF9", "DK_KbF9", K::Pop, -1, 26},
        {"popKbF10", "MK_KbF10", "popKbF10", "DK_KbF10", K::Pop, -1, 26},
        {"popCivAddress", "MK_CivAddress", "popCivAddress", "DK_CivAddress", K::Pop, 0, 254},
        {"popCivBaud", "MK_CivBaud", "popCivBaud", "DK_CivBaud", K::Pop, 1, 5},
        {"popCivFunction", "MK_CivFunction", "popCivFunction", "DK_CivFunction", K::Pop, 0, 3},
        {"popIlinkFunction", "MK_iLinkFunction", nullptr, nullptr, K::Pop, 0, 3},
    };
    return list;
}

// An event's position here is its bit number in the block, so the order must not change. Event 10,
// "Mic change", is bit 2 of the second byte of each event mask.
const QStringList &displayEvents()
{
    static const QStringList names = {
        QStringLiteral("Recording"),           QStringLiteral("Playback"),
        QStringLiteral("TX data during PTT"),  QStringLiteral("RX data during rcv"),
        QStringLiteral("Bars during recording"), QStringLiteral("WPM change"),
        QStringLiteral("SteppIR commands"),    QStringLiteral("RX frequency change"),
        QStringLiteral("TX frequency change"), QStringLiteral("Mode Change"),
        QStringLiteral("Mic change"),          QStringLiteral("SteppIR Lock"),
        QStringLiteral("Voltage out of range"), QStringLiteral("Current WPM"),
        QStringLiteral("Config override"),     QStringLiteral("wpm/SN change"),
        QStringLiteral("SN change"),           QStringLiteral("Current SN"),
        QStringLiteral("wpm/SN"),              QStringLiteral("Operating frequency"),
        QStringLiteral("VFO A frequency"),     QStringLiteral("VFO B frequency"),
        QStringLiteral("SteppIR State"),       QStringLiteral("Station Master Lock"),
        QStringLiteral("Sub RX frequency"),    QStringLiteral("Preset")};
    return names;
}

// Runs parallel to displayEvents(): entry 5 gives "WPM change" the value 2, entry 9 gives "Mode
// Change" the value 1. An event added to one list needs its entry in the other.
const QList<int> &displayEventResets()
{
    static const QList<int> resets = {0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return resets;
}

// popIlinkBaud and popCivBaud hold indexes into this list, and their Reset value 1 means 9600.
// Their maximum of 5 is the last index.
const QStringList &baudTitles()
{
    static const QStringList titles = {QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
                                       QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
    return titles;
}

QStringList civAddressTitles()
{
    // Item 0 is address 0x01, which is why makeAllBytes() adds 1 to the index. toUpper() also
    // raises the x of the prefix, so it is put back: 10 goes from "0x0a" over "0X0A" to "0x0A".
    QStringList out;
    for (int v = 1; v <= 255; ++v)
        out << QStringLiteral("0x%1").arg(v, 2, 16, QLatin1Char('0')).toUpper().replace(QStringLiteral("0X"),
                                                                                         QStringLiteral("0x"));
    return out;
}

QStringList speedStepTitles()
{
    QStringList out;
    // Sixteen items, because the index is stored in the upper four bits of block byte 5.
    for (int v = 0; v <= 15; ++v)
        out << QStringLiteral("%1 wpm").arg(v);
    return out;
}

int baudByte(const QString &title)
{
    bool ok = false;
    const qint64 baud = title.trimmed().toLongLong(&ok);
    // Zero and negative rates stop here too, which keeps the division below from dividing by zero.
    if (!ok || baud <= 0)
        return 0;
    // 9600 gives 24, 19200 gives 12 and 115200 gives 2. A rate above 230400 gives 0, the same as a
    // title that cannot be read.
    return int((230400 / baud) & 0xFF);
}

// Each code fits two bits, so three routes share the lower six bits of a block byte and leave bits
// 6 and 7 for the PTT flags.
int audioRouteCode(int segment)
{
    switch (segment) {
    case 0: return 2;
    case 1: return 1;
    case 2: return 3;
    default: return 0;
    }
}

// Both keyers use the same byte positions. On the digiKEYER bytes 11 to 27 and byte 29 stay zero,
// and byte 43 does not exist. A value that is absent from the input counts as 0, which for some
// pop-ups is a real choice and sets a bit.
QByteArray makeAllBytes(const BlockInput &in)
{
    const bool mk = !in.digi;
    const auto v = [&in](const char *name) { return in.values.value(QLatin1String(name)); };
    // Controls the digiKEYER does not have are zero in its block.
    const auto mv = [&](const char *name) { return mk ? v(name) : 0; };
    // Anything other than 0 counts as on, including -1.
    const auto bit = [](int on, int n) { return on ? (1 << n) : 0; };
    const auto route = [&](const char *name) { return mk ? audioRouteCode(v(name)) : 0; };
    QByteArray x(mk ? 44 : 43, '\0');
    // Only the low eight bits are kept. The index must lie inside the array sized above.
    const auto put = [&x](int i, int value) { x[i] = char(value & 0xFF); };

    // With the Reset values each route is segment 1, code 1, giving 1 + 4 + 16, and checkPtt2Digi
    // adds 128: the byte is 0x95. The digiKEYER has no routes, so the same values give 0x80.
    put(0, route("segAudio1DigiRx") | route("segAudio1DigiTx") << 2 | route("segAudio1DigiFs") << 4 |
               bit(mv("checkPtt1Digi"), 6) | bit(v("checkPtt2Digi"), 7));
    put(1, bit(v("checkFskDiddle"), 1) | bit(v("checkFskUos"), 2) | bit(mv("checkPttRestoreAudio"), 3) |
               bit(v("checkPttLnaPtt"), 6) | bit(v("checkFskInvertFsk"), 7));
    // popKbLayout is spread over two bytes: item 2 sets bit 4 here, item 0 sets bit 6 of byte 6,
    // and item 1 sets neither.
    put(2, bit(v("checkPttPaPtt"), 0) | bit(mv("checkCwCompMute"), 1) | bit(mv("checkFskCompMute"), 2) |
               bit(v("popKbLayout") == 2, 4) | bit(mv("checkIlinkStationMaster"), 7));
    put(3, v("stepperPttPttDelay"));
    put(4, bit(v("checkPttInvertLnaPtt"), 0) | bit(v("checkCwImmediateCw"), 1) | v("stepperPttTrDelay") << 2);
    // The delay takes bits 2 to 7, so 63 becomes 252 and leaves the two flags below it untouched.
    put(5, v("popCwSideTone") | bit(v("checkFskStuffing"), 3) | v("popKbSpeedStep") << 4);
    // The side tone holds bits 0 to 2, the stuffing flag bit 3 and the speed step bits 4 to 7.
    // Side tone 3 with stuffing on and step 2 gives 3 + 8 + 32 = 43.
    put(6, bit(v("checkModeForceKeyerMode"), 0) | bit(v("checkFskTypeAhead"), 1) | bit(v("checkCwTypeAhead"), 2) |
               (1 << 3) | bit(v("checkModeFollowTxMode"), 4) | bit(mv("checkCwAllowCwInVoice"), 5) |
               bit(v("popKbLayout") == 0, 6) | bit(v("checkCwQsk"), 7));
    // popModeKeyereMode runs from 0 to 3 and fills bits 5 and 6, between the flags on either side.
    put(7, bit(v("checkKbLead0toT"), 1) | bit(v("checkKb0toT"), 2) | bit(v("checkKb1toA"), 3) |
               bit(v("checkKb9toN"), 4) | v("popModeKeyereMode") << 5 | bit(v("checkKb5nn"), 7));
    put(8, v("stepperPttPaPttTail"));
    put(9, v("stepperPttLnaPttTail"));
    put(10, route("segAudio1CwRx") | route("segAudio1CwTx") << 2 | route("segAudio1CwFs") << 4 |
                bit(mv("checkPtt1Cw"), 6) | bit(v("checkPtt2Cw"), 7));
    // These controls exist on the microKEYER only. The branch also guards byte 43, which only the
    // 44-byte block has.
    if (mk) {
        put(11, route("segAudio1VoiceRx") | route("segAudio1VoiceTx") << 2 | route("segAudio1VoiceFs") << 4 |
                    bit(v("checkPtt1Voice"), 6) | bit(v("checkPtt2Voice"), 7));
        // The monitor level, at most 63, fills bits 0 to 5 and leaves the upper two for flags.
        // Bytes 26 and 27 are laid out the same way.
        put(12, v("sliderMonitorDigi") | bit(v("checkAirRecDigi"), 6) | bit(v("checkAirRecRouterDigi"), 7));
        static const int smorf[] = {0, 64, 128, 224};
        const int s = v("popiLinkSmorf");
        // The contrast, at most 31, needs bits 0 to 4 and the table values use only bits 5 to 7,
        // so adding them never carries. Contrast 12 with item 2 gives 12 + 128 = 140. An index
        // outside the table adds nothing.
        put(13, v("sliderDisplayContrast") + (s >= 0 && s < 4 ? smorf[s] : 0));
        put(14, v("sliderDisplayBacklight"));
        put(15, v("popDisplayUpperLine"));
        put(16, v("popDisplayLowerLine"));
        // Two masks of four bytes each: bytes 17 to 20 mark events set to 1 or 2, bytes 21 to 24
        // only those set to 2. Event 10 with value 2 sets bit 2 in bytes 18 and 22. A short list
        // leaves the remaining bits clear, and entries past 26 are ignored.
        for (int i = 0; i < 26 && i < in.eventsOnLine.size(); ++i) {
            const int e = in.eventsOnLine.at(i);
            if (e == 1 || e == 2)
                x[17 + i / 8] = char(quint8(x[17 + i / 8]) | (1 << (i % 8)));
            if (e == 2)
                x[21 + i / 8] = char(quint8(x[21 + i / 8]) | (1 << (i % 8)));
        }
        put(25, v("stepperDisplayTime"));
        put(26, v("sliderMonitorCw") | bit(v("checkAirRecCw"), 6) | bit(v("checkAirRecRouterCw"), 7));
        put(27, v("sliderMonitorVoice") | bit(v("checkAirRecVoice"), 6) | bit(v("checkAirRecRouterVoice"), 7));
        const QStringList &bauds = baudTitles();
        const int ib = v("popIlinkBaud");
        put(29, ib >= 0 && ib < bauds.size() ? baudByte(bauds.at(ib)) : 0);
        put(43, in.iLinkFunctionTag);
    }
    // mv() gives 0 for the digiKEYER, which would look like front-mic item 0, so the first test
    // asks for mk as well. Item 2 sets neither of the two bits.
    put(28, bit(mv("popAudioFrontMic") == 0 && mk, 0) | bit(mv("popAudioFrontMic") == 1, 1) |
                bit(v("checkAutoPtt"), 2) | bit(v("checkAudioPaddleOnly"), 3) | bit(mv("checkModeEnableSleep"), 4) |
                bit(mv("checkPttDownstreamOverFootswitch"), 5) | bit(v("checkCwOok"), 6) | bit(v("checkFskOok"), 7));
    for (int f = 1; f <= 10; ++f) {
        // The temporary Latin-1 string lives until the end of this statement, long enough for the
        // lookup inside v().
        const int idx = v(QStringLiteral("popKbF%1").arg(f).toLatin1().constData());
        // Keys F1 to F10 fill bytes 30 to 39. Item 0 is stored as 0xFF, and the others count from
        // zero: item 1 is 0 and item 26 is 25.
        put(29 + f, idx == 0 ? 0xFF : idx - 1);
    }
    put(40, v("popCivAddress") + 1);
    const QStringList &bauds = baudTitles();
    const int cb = v("popCivBaud");
    // The index is checked before at(), which must not be called out of range; a bad index stores
    // 0.
    put(41, cb >= 0 && cb < bauds.size() ? baudByte(bauds.at(cb)) : 0);
    put(42, v("popCivFunction"));
    return x;
}

// The text "CQ" gives the line byte, C, Q, fourteen spaces and two zero bytes, 19 bytes in all.
// The padding counts the line byte, hence 17 and not 16.
QByteArray displayLineParameter(quint8 line, const QString &text)
{
    QByteArray p(1, char(line));
    p.append(text.left(16).toUtf8());
    while (p.size() < 17)
        p.append(' ');
    p.append('\0').append('\0');
    return p;
}

QByteArray messageRecord(int jumpIndex, int delay, const QString &text)
{
    QByteArray r;
    // Item 1 is stored as 0, while item 0 wraps round to 0xFF. Item 1 with delay 5 and text "cq"
    // gives 00 05 43 51 1F.
    r.append(char(quint8(jumpIndex - 1))).append(char(quint8(delay)));
    // Upper case comes first because it can lengthen a text (ß becomes SS); both the cut and the
    // test for the end mark must see the final length.
    const QString upper = text.toUpper();
    r.append(upper.left(50).toUtf8());
    if (upper.size() < 50)
        r.append(char(0x1F));
    return r;
}

} // namespace tvk::rig::keyer::mhsettings
