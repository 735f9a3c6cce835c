/*
 * Turns a press on a control window into the CI-V frames to send, judged by the model and the last
 * reported radio state. panelAction checks the value, builds the frames and sets flags that tell
 * the caller how to queue them and what to ask for afterwards. It only reads the state, so a
 * toggle works from what the radio last reported. The remaining functions interpret a typed
 * frequency, a click on a read-out digit and the refresh of the band not selected. None of them
 * sends anything, and a refused input shows as a result without frames or without a tuning target.
 */
#include "rig/icom/IcomPanel.h"

#include <QLocale>

#include <cmath>

#include "rig/core/CivCodec.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomProfile.h"
#include "rig/icom/IcomStatus.h"

namespace tvk::rig::icom {

namespace {

// Takes ints so that conditional expressions fit in the list; each one is cut to its low byte. The
// program's own controller address goes in as the sender.
QByteArray panelFrame(quint8 address, std::initializer_list<int> body)
{
    QByteArray b;
    for (int v : body)
        b.append(char(v));
    return civ::frame(address, civ::kController, b);
}

// Holds two decimal digits at most: 45 gives 0x45, while 100 would wrap to 0x00. Callers check the
// range first.
char panelBcd(int v) { return char(((v / 10 % 10) << 4) | (v % 10)); }

// An item not reported yet reads as 0, so the first press on it switches the function on.
bool panelSwitch(const IcomRadioState &s, int item) { return s.switches.value(item) != 0; }

// The IC-7610 sends receiver functions with 29 00 (main) or 29 01 (sub).
QByteArray panelReceiverFrame(IcomModel model, const IcomRadioState &s, quint8 address, const QByteArray &body)
{
    if (model != IcomModel::IC7610)
        return civ::frame(address, civ::kController, body);
    return civ::frame(address, civ::kController, QByteArray("\x29", 1) + char(s.subIsSelected ? 1 : 0) + body);
}

// Must look at the same receiver that panelReceiverFrame addresses. Otherwise a press with the sub
// receiver selected would send the opposite of the main receiver's state.
bool panelReceiverSwitch(IcomModel model, const IcomRadioState &s, int item)
{
    if (model == IcomModel::IC7610 && s.subIsSelected)
        return s.subSwitches.value(item) != 0;
    return panelSwitch(s, item);
}

// Sends the inverse of the last reported state: with item 0x40 reported on, the body is 16 40 00.
// The state is not updated here, so two presses before the next report build the same frame.
// perReceiver makes a difference on the IC-7610 alone.
IcomPanelAction panelToggle16(IcomModel model, const IcomRadioState &s, quint8 address, int item, bool perReceiver)
{
    IcomPanelAction a;
    a.pending = true;
    const bool on = perReceiver ? panelReceiverSwitch(model, s, item) : panelSwitch(s, item);
    const QByteArray body = QByteArray("\x16", 1) + char(item) + char(on ? 0 : 1);
    a.frames << (perReceiver ? panelReceiverFrame(model, s, address, body) : civ::frame(address, civ::kController, body));
    return a;
}

// splitStatus holds more than on and off: the duplex and simplex cases below compare it with 1 for
// simplex, 3 for DUP- and 4 for DUP+. Testing for non-zero would therefore take simplex for split.
bool panelSplitOn(const IcomRadioState &s) { return s.splitStatus == 2; }

} // namespace

// A value out of range, or a control the model does not have, comes back without frames, so the
// caller has to cope with an empty list. Some controls toggle and ignore value; others send value
// as the wanted setting. The state may lag behind the radio, since it changes only with reports.
IcomPanelAction panelAction(IcomModel model, const IcomRadioState &s, quint8 address, IcomControl control, int value,
                            bool scrollMode, int filterToUse)
{
    IcomPanelAction a;
    const bool is9700 = model == IcomModel::IC9700, is7610 = model == IcomModel::IC7610,
               is705 = model == IcomModel::IC705, is7300 = model == IcomModel::IC7300;
    switch (control) {
    case IcomControl::Band: {
        // The IC-9700 has three bands, the IC-705 fifteen choices and the other two eleven.
        // Outside the IC-9700 the number travels as BCD, so band 11 is sent as 0x11, not 0x0B.
        const bool ok = is9700 ? value >= 1 && value <= 3 : value >= 1 && value <= (is705 ? 15 : 11);
        if (!ok)
            return a;
        const char band = is9700 ? char(value) : panelBcd(value);
        // Asks for all three stacking registers of the band, in the order 1 to 3.
        for (int reg = 1; reg <= 3; ++reg)
            a.frames << civ::frame(address, civ::kController, QByteArray("\x1A\x01", 2) + band + char(reg));
        a.bandSwitch = true;
        a.breakPoll = !is7610;
        return a;
    }
    case IcomControl::Mode:
        // The value is the mode code itself and goes out unconverted: 0x17 is sent as 0x17.
        if (value < 0 || value > 0x99)
            return a;
        a.pending = true;
        if (is7610) {
            // The filter of the operator's setting, not the one in use.
            a.frames << panelFrame(address, {0x06, value, qBound(1, filterToUse, 3)});
        } else {
            a.frames << panelFrame(address, {0x06, value});
            // The IC-7300 gets its mode read (04) as a frame of this action; the IC-9700 and
            // IC-705 leave the reading to the caller through the flag.
            if (is7300)
                a.frames << panelFrame(address, {0x04});
            else
                a.askModeAndQrg = true;
        }
        return a;
    case IcomControl::Filter: {
        if (value < 1 || value > 3)
            return a;
        a.pending = true;
        // pending is set before this test, so an action can be pending and still carry no frames.
        if (s.modeXactive == 255)
            return a;  // no mode reported yet: nothing to combine the filter with
        if (is9700) {
            // With data on, command 06 is passed over for 1A 06, which carries the data flag and
            // the filter together.
            a.frames << (s.dataActive ? panelFrame(address, {0x1A, 0x06, 0x01, value})
                                      : panelFrame(address, {0x06, s.modeXactive, value}));
        } else if (is7610) {
            // Mode and data come from the receiver that is selected, and the second byte of
            // command 26 names the same one. For the sub receiver that means the inactive fields,
            // which need their own test for an unreported mode.
            const bool sub = s.subIsSelected;
            const int mode = sub ? s.modeXinactive : s.modeXactive;
            const int data = sub ? s.dataInactive : s.dataActive;
            if (mode == 255)
                return a;
            a.frames << panelFrame(address, {0x26, sub ? 1 : 0, mode, data, value});
        } else {
            // Command 26 sets mode, data and filter in one go, so the reported mode and data flag
            // are repeated to change nothing but the filter.
            a.frames << panelFrame(address, {0x26, 0x00, s.modeXactive, s.dataActive ? 1 : 0, value});
            if (is7300)
                a.frames << panelFrame(address, {0x04});
        }
        return a;
    }
    case IcomControl::Data: {
        a.pending = true;
        // Clamped because the filter travels with the data switch: an unreported 0 becomes filter
        // 1.
        const int filter = qBound(1, s.filterXactive, 3);
        if (is705) {
            if (s.modeXactive == 255)
                return a;
            // The IC-705 switches data through command 26 and so needs a known mode. The 1A 06
            // form below names no mode and works without one.
            a.frames << panelFrame(address, {0x26, 0x00, s.modeXactive, s.dataActive ? 0 : 1, filter});
        } else {
            a.frames << (s.dataActive ? panelFrame(address, {0x1A, 0x06, 0x00, 0x00})
                                      : panelFrame(address, {0x1A, 0x06, 0x01, filter}));
        }
        return a;
    }
    case IcomControl::DataMode: {
        if (value < 0 || value > 3)
            return a;
        // Switching data off goes with filter 0, as in the Data case. D1 to D3 carry the filter of
        // the selected receiver, so FIL2 with D3 gives 1A 06 03 02.
        const int filter = value == 0 ? 0 : qBound(1, s.subIsSelected ? s.filterXinactive : s.filterXactive, 3);
        a.frames << panelFrame(address, {0x1A, 0x06, value, filter});
        return a;
    }
    case IcomControl::Split:
        a.pending = true;
        a.frames << panelFrame(address, {0x0F, panelSplitOn(s) ? 0x00 : 0x01});
        return a;
    case IcomControl::SplitLong:
        if (is7300)
            return a;  // the IC-7300's split button has no second meaning
        a.pending = true;
        // The long press equalises the VFOs before split goes on, with the same code that AtoB
        // sends, so that transmitting starts from the receive frequency. If split is already on,
        // the press just ends it and both VFOs stay as they are.
        if (!panelSplitOn(s)) {
            a.frames << panelFrame(address, {0x07, is7610 ? 0xB1 : 0xA0});
            if (is705)
                a.askModeAndQrg = true;
        }
        a.frames << panelFrame(address, {0x0F, panelSplitOn(s) ? 0x00 : 0x01});
        return a;
    case IcomControl::VfoA:
    case IcomControl::VfoB:
    case IcomControl::AtoB:
    case IcomControl::Exchange: {
        const int sub = control == IcomControl::VfoA   ? 0x00
                        : control == IcomControl::VfoB ? 0x01
                        : control == IcomControl::AtoB ? (is7610 ? 0xB1 : 0xA0)
                                                       : 0xB0;
        a.frames << panelFrame(address, {0x07, sub});
        // Only the IC-7300 and IC-705 need the reading after a VFO change here.
        a.askModeAndQrg = !is9700 && !is7610;
        return a;
    }
    case IcomControl::Mem:
        a.frames << panelFrame(address, {0x08});
        a.askModeAndQrg = is7300 || is705;
        return a;
    case IcomControl::MemToVfo:
        a.frames << panelFrame(address, {0x0A});
        a.askModeAndQrg = is7300;
        return a;
    case IcomControl::TuningStep:
        if (value < 0 || value > 99)
            return a;
        // The step number goes out as BCD: 12 becomes 0x12.
        a.frames << civ::frame(address, civ::kController, QByteArray(1, 0x10) + panelBcd(value));
        return a;
    case IcomControl::Rit:
    case IcomControl::Xit: {
        const bool rit = control == IcomControl::Rit;
        a.pending = true;
        // RIT and XIT share command 21 and differ in the sub-command, and each is toggled from its
        // own reported state.
        a.frames << panelFrame(address, {0x21, rit ? 0x01 : 0x02, (rit ? s.ritIsOn : s.xitIsOn) ? 0x00 : 0x01});
        return a;
    }
    case IcomControl::AutoNotch:
        // The two notches are the only items sent per receiver; the other toggles pass false and
        // go out without the 29 prefix.
        return panelToggle16(model, s, address, 0x41, true);
    case IcomControl::ManualNotch:
        return panelToggle16(model, s, address, 0x48, true);
    case IcomControl::Nr:
        return panelToggle16(model, s, address, 0x40, false);
    case IcomControl::Nb:
        return panelToggle16(model, s, address, 0x22, false);
    case IcomControl::Vox:
        return panelToggle16(model, s, address, 0x46, false);
    case IcomControl::ToneSwitch:
        return panelToggle16(model, s, address, 0x42, false);
    case IcomControl::ToneSquelchSwitch:
        return panelToggle16(model, s, address, 0x43, false);
    case IcomControl::Att:
        if (is7610) {
            // The value counts steps of three: 15 gives 45, sent as 0x45. The limit of 33 keeps
            // the product at 99, the most two BCD digits hold.
            if (value < 0 || value > 33)
                return a;
            a.frames << civ::frame(address, civ::kController, QByteArray(1, 0x11) + panelBcd(value * 3));
            return a;
        }
        a.pending = true;
        // The other models have a single stage, so the press toggles between 0 and that stage,
        // whose code differs on the IC-9700.
        a.frames << panelFrame(address, {0x11, s.attenuator ? 0x00 : (is9700 ? 0x10 : 0x20)});
        return a;
    case IcomControl::Preamp:
        if (is9700)
            return panelToggle16(model, s, address, 0x02, false);
        if (value < 0 || value > 2)
            return a;
        // Choosing 0 switches the preamplifier off directly and does not count as pending.
        a.pending = value >= 1;
        // The IC-705's PRE 1 and PRE 2 buttons switch their own stage off again.
        a.frames << panelFrame(address, {0x16, 0x02, is705 && value >= 1 && s.switches.value(0x02) == value ? 0 : value});
        return a;
    case IcomControl::Ptt:
        a.pending = true;
        // As the engine keys: ahead of the waiting polls on all but the IC-7300.
        a.head = !is7300;
        a.frames << panelFrame(address, {0x1C, 0x00, s.pttIsOn ? 0x00 : 0x01});
        return a;
    case IcomControl::BreakIn:
        if (value < 0 || value > 2)
            return a;
        a.head = true;
        // The value is the wanted break-in setting, not a toggle, so repeating the press does no
        // harm.
        a.frames << panelFrame(address, {0x16, 0x47, value});
        return a;
    case IcomControl::Tuner:
        if (is9700 || is705)
            return a;
        a.pending = true;
        // Status 2 counts as on like 1, so a press then sends 00. The long press sends 02 whatever
        // the status.
        a.frames << panelFrame(address, {0x1C, 0x01, s.tunerStatus == 1 || s.tunerStatus == 2 ? 0x00 : 0x01});
        return a;
    case IcomControl::TunerLong:
        if (is9700 || is705)
            return a;
        a.pending = true;
        a.head = true;
        a.frames << panelFrame(address, {0x1C, 0x01, 0x02});
        return a;
    case IcomControl::DualWatch:
    case IcomControl::DualWatchLong:
        if (!is7610)
            return a;
        a.pending = true;
        // The equalising frame has to come before dual watch goes on. With dual watch already on,
        // the long press does the same as the short one and switches it off.
        if (control == IcomControl::DualWatchLong && !s.dualWatchIsOn)
            a.frames << panelFrame(address, {0x07, 0xB1});
        a.frames << panelFrame(address, {0x07, 0xC2, s.dualWatchIsOn ? 0x00 : 0x01});
        return a;
    case IcomControl::DupPlus:
    case IcomControl::DupMinus: {
        if (!is9700 && !is705)
            return a;
        const bool plus = control == IcomControl::DupPlus;
        a.pending = true;
        // Pressing the active direction again returns to simplex: with status 4, DUP+ sends 10,
        // otherwise 12. Changing from DUP- to DUP+ needs no step through simplex.
        a.frames << panelFrame(address, {0x0F, s.splitStatus == (plus ? 4 : 3) ? 0x10 : (plus ? 0x12 : 0x11)});
        return a;
    }
    case IcomControl::Simplex:
        // Already in simplex nothing is sent, and pending stays false.
        if (!is9700 || s.splitStatus == 1)
            return a;
        a.pending = true;
        a.frames << panelFrame(address, {0x0F, 0x10});
        return a;
    case IcomControl::Satellite:
        if (!is9700)
            return a;
        a.pending = true;
        a.frames << panelFrame(address, {0x16, 0x5A, s.satModeIsOn ? 0x00 : 0x01});
        return a;
    case IcomControl::MainBand:
    case IcomControl::SubBand:
        if (!is9700 && !is7610)
            return a;
        a.pending = true;
        a.head = is7610;  // the IC-7610's receiver choice goes ahead of the waiting reads
        a.frames << panelFrame(address, {0x07, control == IcomControl::MainBand ? 0xD0 : 0xD1});
        return a;
    case IcomControl::Tone:
    case IcomControl::ToneSquelch: {
        // Only the 50 tones of the table: any other index builds nothing.
        if (value < 0 || value > 49)
            return a;
        // The table is in tenths of a hertz, which keeps the tone a whole number for the BCD
        // conversion. A failed conversion sends nothing.
        const auto bcd = civ::zahlTo2BCD(toneTenthsAt(value));
        if (!bcd)
            return a;
        // The IC-705 takes the three-byte tone field (00 first).
        a.frames << civ::frame(address, civ::kController,
                               QByteArray("\x1B", 1) + char(control == IcomControl::Tone ? 0x00 : 0x01) +
                                   (is705 ? QByteArray(1, '\0') : QByteArray()) + *bcd);
        return a;
    }
    case IcomControl::DtcsSwitch:
        if (!is705)
            return a;
        return panelToggle16(model, s, address, 0x4B, false);
    case IcomControl::ToneFunction:
        if (!is705 || value < 0 || value > 7)
            return a;
        // The radio's numbering skips 4 and 5: values 0 to 3 go out unchanged, 4 to 7 become 6 to
        // 9.
        a.frames << panelFrame(address, {0x16, 0x5D, value < 4 ? value : value + 2});
        return a;
    case IcomControl::Dtcs: {
        // One int carries both choices, polarity times 1000 plus the index of the code: 2005 means
        // polarity 2, sent as 0x10, and the code at index 5. A negative result from dtcsCodeAt
        // marks an index without a code.
        const int pol = value / 1000, code = dtcsCodeAt(value % 1000);
        if (!is705 || value < 0 || pol > 3 || code < 0)
            return a;
        static const int polBytes[] = {0x00, 0x01, 0x10, 0x11};
        a.frames << civ::frame(address, civ::kController,
                               QByteArray("\x1B\x02", 2) + char(polBytes[pol]) + civ::zahlTo2BCD(code).value_or(QByteArray()));
        return a;
    }
    case IcomControl::DvSquelchFunction:
        if (!is705 || value < 0 || value > 2)
            return a;
        a.frames << panelFrame(address, {0x16, 0x5B, value});
        return a;
    case IcomControl::DsqlCode:
        if (!is705 || value < 0 || value > 99)
            return a;
        // The code is sent as BCD, hence the limit of 99.
        a.frames << civ::frame(address, civ::kController, QByteArray("\x1B\x07", 2) + panelBcd(value));
        return a;
    case IcomControl::ScopeSpeed:
        if (!is705 || value < 0 || value > 2)
            return a;
        a.pending = true;
        a.frames << panelFrame(address, {0x27, 0x1A, 0x00, value});
        return a;
    case IcomControl::Rps:
        if (!is9700)
            return a;
        a.pending = true;
        // Not a toggle: the same frame goes out whatever the split status. Leaving this setting is
        // up to the simplex and duplex controls.
        a.frames << panelFrame(address, {0x0F, 0x13});
        return a;
    case IcomControl::SubRx:
        return is9700 ? panelToggle16(model, s, address, 0x59, false) : a;
    case IcomControl::Compressor:
        return is705 ? panelToggle16(model, s, address, 0x44, false) : a;
    case IcomControl::Monitor:
        return is705 ? panelToggle16(model, s, address, 0x45, false) : a;
    case IcomControl::Apf:
        if (!is7610 || value < 0 || value > 1)
            return a;
        a.frames << panelFrame(address, {0x16, 0x32, value});
        return a;
    case IcomControl::VfoMode:
    case IcomControl::VfoToMem:
    case IcomControl::MemClear:
        if (!is7610)
            return a;
        // These three commands stand alone; a bare 07 chooses VFO mode, whereas the VFO cases
        // above add a sub-command.
        a.frames << panelFrame(address, {control == IcomControl::VfoMode    ? 0x07
                                         : control == IcomControl::VfoToMem ? 0x09
                                                                            : 0x0B});
        return a;
    case IcomControl::CallChannel: {
        // Memory mode, then select and read C1 (106) or C2 (107) of the band
        // the dial is in; nothing at all in satellite mode.
        if (!is9700 || s.satModeIsOn || (value != 1 && value != 2))
            return a;
        a.frames << panelFrame(address, {0x08});
        const int band = scopeEdgeBand(model, s.activeFrequency);
        // The memory-mode frame is already in the list at this point, so with the dial outside the
        // three bands it goes out alone.
        if (band < 1 || band > 3)
            return a;
        const int channel = 105 + value;
        // The channel number takes two BCD bytes: 106 is 01 06 and 107 is 01 07. Selecting comes
        // before reading the contents, and the read also needs the band.
        a.frames << panelFrame(address, {0x08, 0x01, channel == 106 ? 0x06 : 0x07})
                 << panelFrame(address, {0x1A, 0x00, band, 0x01, channel == 106 ? 0x06 : 0x07});
        return a;
    }
    case IcomControl::Agc:
        if (is7300 || is9700 || value < 1 || value > 3)
            return a;
        a.pending = true;
        a.frames << panelFrame(address, {0x16, 0x12, value});
        return a;
    case IcomControl::ScopeTab: {
        // Scroll mode adds 2 to the code of the tab: value 0 gives 1 or 3, any other value 0 or 2.
        const int mode = value == 0 ? (scrollMode ? 3 : 1) : (scrollMode ? 2 : 0);
        a.head = true;
        a.frames << panelFrame(address, {0x27, 0x14, 0x00, mode});
        return a;
    }
    }
    return a;
}

// The size of the number decides its meaning. Above 100 it tunes A, below -100 it tunes B to the
// positive value, and from -100 to 100, both included, it shifts the active frequency: 2.5 at
// 14074 kHz gives 14076.5.
IcomFrequencyEntry frequencyEntry7300(const QString &text, double activeKHz)
{
    IcomFrequencyEntry e;
    QString t = text.trimmed();
    bool ok = false;
    // Commas are dropped first, so "14,074.5" reads as 14074.5. The system's own number format is
    // tried only when this reading fails.
    double v = QLocale::c().toDouble(QString(t).remove(u','), &ok);
    if (!ok)
        v = QLocale::system().toDouble(t, &ok);
    // "inf" and "nan" can pass as numbers in the conversion, so they are turned away separately.
    if (!ok || !std::isfinite(v))
        return e;  // not a number: refused
    if (v > 100.0) {
        e.kind = IcomFrequencyEntry::TuneA;
        e.kHz = v;
    } else if (v < -100.0) {
        e.kind = IcomFrequencyEntry::TuneB;
        e.kHz = -v;
    } else {
        e.kind = IcomFrequencyEntry::Offset;
        e.kHz = activeKHz + v;
    }
    return e;
}

// Adds the digit's signed step to the shown frequency: 7074 with a step of -10 gives 7064. The
// field clicked chooses the target, and in the IC-9700's satellite mode the active field stands
// for receive and the other for transmit.
IcomDigitClick digitClick(IcomModel model, bool satModeIsOn, bool activeField, double shownKHz, double stepKHz)
{
    IcomDigitClick c;
    const double kHz = shownKHz + stepKHz;
    // A read-out without a value, or a step below the bottom of the dial,
    // tunes nothing.
    if (!(shownKHz >= 1.0) || !(kHz > 0.0) || !std::isfinite(kHz) || stepKHz == 0.0)
        return c;
    c.kHz = kHz;
    const bool sat = model == IcomModel::IC9700 && satModeIsOn;
    if (activeField) {
        c.kind = sat ? IcomDigitClick::SatRx : IcomDigitClick::VfoA;
        c.askModeAndQrg = model == IcomModel::IC7300 || model == IcomModel::IC705;
    } else {
        c.kind = sat ? IcomDigitClick::SatTx : IcomDigitClick::VfoB;
    }
    return c;
}

// Reads frequency (03) and mode (04) of the band not selected. Both commands name no band and
// answer for the selected one, so the other band is selected first and the former one restored
// afterwards; the order must be kept. With main selected the sequence is 07 D1, 07 D2, 03, 04, 07
// D0, 07 D2.
QList<QByteArray> satRefreshFrames(quint8 address, bool subIsSelected)
{
    const int other = subIsSelected ? 0xD0 : 0xD1, back = subIsSelected ? 0xD1 : 0xD0;
    return {panelFrame(address, {0x07, other}), panelFrame(address, {0x07, 0xD2}), panelFrame(address, {0x03}),
            panelFrame(address, {0x04}),        panelFrame(address, {0x07, back}), panelFrame(address, {0x07, 0xD2})};
}

} // namespace tvk::rig::icom
