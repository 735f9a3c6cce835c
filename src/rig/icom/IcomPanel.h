#pragma once
// What each control of the full-control windows sends: pure functions from
// the control, its value and the radio's last reported state to whole CI-V
// frames. Toggles ask for the opposite of what the radio last reported; the
// windows only put the frames on the engine's queue and mark the control
// pending until the radio's report arrives.
#include <QByteArray>
#include <QList>
#include <QString>

#include "rig/icom/IcomProfile.h"

namespace tvk::rig::icom {

struct IcomRadioState;

enum class IcomControl {
    Band,          // value: band code (IC-9700 1..3, else 1..11)
    Mode,          // value: the radio's mode byte
    Filter,        // value: filter 1..3
    Data,          // data mode on/off
    DataMode,      // IC-7610: value 0..3 (off, D1..D3)
    Split,
    SplitLong,     // copy the selected VFO to the other, then split on
    VfoA,
    VfoB,
    AtoB,
    Exchange,
    Mem,
    MemToVfo,
    TuningStep,    // value: step code
    Rit,
    Xit,
    AutoNotch,
    ManualNotch,
    Att,           // IC-7610: value = attenuator item (dB / 3)
    Nr,
    Nb,
    Preamp,        // value: 0 off, 1, 2 (IC-9700 toggles 16 02)
    Ptt,
    Vox,
    BreakIn,       // value: break-in code
    Tuner,
    TunerLong,
    DualWatch,
    DualWatchLong,
    DupPlus,
    DupMinus,
    Simplex,
    Satellite,
    MainBand,
    SubBand,
    Tone,          // value: CTCSS index 0..49
    ToneSquelch,   // value: CTCSS index 0..49
    ToneSwitch,
    ToneSquelchSwitch,
    DtcsSwitch,    // IC-705
    ToneFunction,  // IC-705: value = tone type 0..7
    Dtcs,          // IC-705: value = polarity × 1000 + DTCS index 0..104
    DvSquelchFunction,  // IC-705: value 0 off, 1 DSQL, 2 CSQL
    DsqlCode,      // IC-705: value 0..99
    ScopeSpeed,    // IC-705: value 0 fast, 1 mid, 2 slow
    Agc,           // value: AGC byte
    ScopeTab,      // value: tab index (0 fixed)
    Rps,           // IC-9700 repeater shift
    SubRx,         // IC-9700 sub receiver on/off
    Compressor,    // IC-705 speech compressor
    Monitor,       // IC-705
    Apf,           // IC-7610: value = APF item
    VfoMode,       // IC-7610 (07)
    VfoToMem,      // IC-7610 (09)
    MemClear,      // IC-7610 (0B)
    CallChannel,   // IC-9700: value 1 (C1) or 2 (C2)
};

struct IcomPanelAction {
    QList<QByteArray> frames;  // whole frames, in order
    bool head = false;         // to the head of the queue
    bool pending = false;      // the control shows the pending lamp
    bool bandSwitch = false;   // the register replies are offered for a choice
    bool breakPoll = false;    // the poll pauses until the choice ends
    bool askModeAndQrg = false;
};

// `scrollMode`: the scope's scroll check box (scope tab only); `filterToUse`:
// the filter the IC-7610's mode keys send (the engine's setting, 1..3).
IcomPanelAction panelAction(IcomModel model, const IcomRadioState &s, quint8 address, IcomControl control,
                            int value = 0, bool scrollMode = false, int filterToUse = 2);

// The IC-7300 frequency entry: what the typed text asks for. Text that is
// not a number is refused (the window beeps) rather than read as 0.
struct IcomFrequencyEntry {
    enum Kind { Refused, TuneA, TuneB, Offset } kind = Refused;
    double kHz = 0.0;  // TuneA/TuneB: the frequency; Offset: VFO B's new frequency
};
IcomFrequencyEntry frequencyEntry7300(const QString &text, double activeKHz);

// A click on a digit of a frequency read-out: the read-out's value plus the
// clicked digit's step, and where it goes. The IC-9700 in satellite mode
// tunes the downlink (active read-out) or the uplink (inactive one).
struct IcomDigitClick {
    enum Kind { Nothing, VfoA, VfoB, SatRx, SatTx } kind = Nothing;
    double kHz = 0.0;
    bool askModeAndQrg = false;  // read the radio back afterwards
};
IcomDigitClick digitClick(IcomModel model, bool satModeIsOn, bool activeField, double shownKHz, double stepKHz);

// One tick of the IC-9700 satellite refresh: select the receiver that is not
// selected, read which one is, read its frequency and mode, go back, and
// read the selection once more.
QList<QByteArray> satRefreshFrames(quint8 address, bool subIsSelected);

} // namespace tvk::rig::icom
