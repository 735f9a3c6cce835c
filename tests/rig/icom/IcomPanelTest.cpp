// The panels' controls as frames: each control of each model, from the
// radio's last reported state, with its queue position and pending lamp.
#include <gtest/gtest.h>

#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomPanel.h"

namespace tvk::rig::icom {
namespace {

// Spaces are taken out first, so a literal may be broken where a reader wants to see a byte
// boundary: "0001010 2FD" is read as 00 01 01 02 FD. QByteArray::fromHex skips characters that are
// not hex digits, so a typing slip is not reported here; it shows up later as a frame that does
// not match.
QByteArray panelHex(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// One press of one control: the state before the press goes in, and the frames, their queue
// position and the lamp come out. The table fills the fields by position, so a field added or
// moved here changes the meaning of the rows.
struct PanelCase {
    const char *what;
    // The same control can send different bytes on each model. Switching the attenuator on sends
    // 20 on the IC-7300 and 10 on the IC-9700, while the IC-7610 takes a menu item, and item 2
    // sends 06. A tone takes two bytes on the IC-9700 (index 8 gives 08 85) but three on the
    // IC-705 (index 49 gives 00 25 41).
    IcomModel model;
    // Many controls are toggles that send the opposite of what the radio last reported. With
    // ritIsOn set, Rit sends 21 01 00; without it, 21 01 01. Others, such as Band, Mode and Tone,
    // are choices and take what they send from the value.
    IcomControl control;
    // What the number means depends on the control: a band, a mode code as sent on the wire, or an
    // item in a menu. Dtcs packs two things as polarity times 1000 plus code index, so 3104 is
    // polarity 3 with index 104 and sends 11 07 54. Index 105 and polarity 4 are outside the
    // ranges and send nothing. Toggles are given 0.
    int value;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one sets only the few fields its row depends on and leaves the others at their defaults.
    void (*state)(IcomRadioState &);
    // The order of the frames is part of the expectation. The IC-7610's long split click must send
    // 07 B1 before 0F 01 turns split on, and the IC-7300's mode key must set the mode with 06 03
    // before 04 reads it back.
    const char *frames;  // whole frames separated by '|', hex; empty: nothing sent
    // A true head means the frames go in front of those already queued, as PTT does on the
    // IC-9700, IC-705 and IC-7610 but not on the IC-7300. The lamp does not depend on a frame
    // being sent: filter 2 before any mode report sends nothing and is still pending.
    bool head, pending;
};

// Stands for a radio that has reported nothing yet. The defaults matter to the rows that use it:
// split counts as off, so Split sends "on" and the IC-9700's Simplex has nothing to send, and
// there is no mode that a filter choice could be combined with.
void panelNoState(IcomRadioState &) {}

// Each frame is FE FE, the radio's address, E0 for the controller, the command with its data, and
// FD. The third byte therefore tells the models apart in the hex: 94 is the IC-7300, 98 the
// IC-7610, A2 the IC-9700 and A4 the IC-705.
TEST(IcomPanelTest, everyControlBuildsItsFrames)
{
    using C = IcomControl;
    using M = IcomModel;
    // Numbers mostly travel as BCD, so band 10 is sent as the byte 10 and not 0A, and a band
    // button asks for registers 01 to 03 in turn. The IC-9700's call channels depend on the active
    // frequency: C1 at 145500 kHz gives band 01 and channel 01 06, C2 at 1296200 kHz gives band 03
    // and 01 07. At 50100 kHz only the switch to memory mode, 08, is left, and in satellite mode
    // nothing is sent. The IC-705's PRE 2 switches off when pressed again, whereas the IC-7300's
    // P.AMP 2 is sent again as a choice.
    const PanelCase cases[] = {
        // IC-7300
        {"band 5", M::IC7300, C::Band, 5, panelNoState, "FEFE94E01A010501FD|FEFE94E01A010502FD|FEFE94E01A010503FD", false, false},
        {"band 10 in BCD", M::IC7300, C::Band, 10, panelNoState, "FEFE94E01A011001FD|FEFE94E01A011002FD|FEFE94E01A011003FD", false, false},
        {"band 12 does not exist", M::IC7300, C::Band, 12, panelNoState, "", false, false},
        {"mode CW then read", M::IC7300, C::Mode, 0x03, panelNoState, "FEFE94E00603FD|FEFE94E004FD", false, true},
        {"filter 2 with mode and data", M::IC7300, C::Filter, 2,
         [](IcomRadioState &s) { s.modeXactive = 0x01, s.dataActive = 1; }, "FEFE94E0260001010 2FD|FEFE94E004FD", false, true},
        {"filter before any mode report", M::IC7300, C::Filter, 2, panelNoState, "", false, true},
        {"data on with the filter", M::IC7300, C::Data, 0, [](IcomRadioState &s) { s.filterXactive = 3; },
         "FEFE94E01A060103FD", false, true},
        {"data off", M::IC7300, C::Data, 0, [](IcomRadioState &s) { s.dataActive = 1; }, "FEFE94E01A060000FD", false, true},
        {"split on", M::IC7300, C::Split, 0, panelNoState, "FEFE94E00F01FD", false, true},
        {"split off", M::IC7300, C::Split, 0, [](IcomRadioState &s) { s.splitStatus = 2; }, "FEFE94E00F00FD", false, true},
        {"no long click on the IC-7300's split", M::IC7300, C::SplitLong, 0, panelNoState, "", false, false},
        {"VFO A", M::IC7300, C::VfoA, 0, panelNoState, "FEFE94E00700FD", false, false},
        {"A=B", M::IC7300, C::AtoB, 0, panelNoState, "FEFE94E007A0FD", false, false},
        {"A/B", M::IC7300, C::Exchange, 0, panelNoState, "FEFE94E007B0FD", false, false},
        {"MEM", M::IC7300, C::Mem, 0, panelNoState, "FEFE94E008FD", false, false},
        {"M>V", M::IC7300, C::MemToVfo, 0, panelNoState, "FEFE94E00AFD", false, false},
        {"tuning step 8", M::IC7300, C::TuningStep, 8, panelNoState, "FEFE94E01008FD", false, false},
        {"RIT on", M::IC7300, C::Rit, 0, panelNoState, "FEFE94E0210101FD", false, true},
        {"RIT off while reported on", M::IC7300, C::Rit, 0, [](IcomRadioState &s) { s.ritIsOn = true; },
         "FEFE94E0210100FD", false, true},
        {"XIT on", M::IC7300, C::Xit, 0, panelNoState, "FEFE94E0210201FD", false, true},
        {"MN on", M::IC7300, C::ManualNotch, 0, panelNoState, "FEFE94E0164801FD", false, true},
        {"AN off", M::IC7300, C::AutoNotch, 0, [](IcomRadioState &s) { s.switches[0x41] = 1; }, "FEFE94E0164100FD", false, true},
        {"ATT on is 20 dB", M::IC7300, C::Att, 0, panelNoState, "FEFE94E01120FD", false, true},
        {"ATT off", M::IC7300, C::Att, 0, [](IcomRadioState &s) { s.attenuator = 20; }, "FEFE94E01100FD", false, true},
        {"NR on", M::IC7300, C::Nr, 0, panelNoState, "FEFE94E0164001FD", false, true},
        {"NB on", M::IC7300, C::Nb, 0, panelNoState, "FEFE94E0162201FD", false, true},
        {"P.AMP 2", M::IC7300, C::Preamp, 2, panelNoState, "FEFE94E0160202FD", false, true},
        {"P.AMP off has no lamp", M::IC7300, C::Preamp, 0, panelNoState, "FEFE94E0160200FD", false, false},
        {"PTT at the tail", M::IC7300, C::Ptt, 0, panelNoState, "FEFE94E01C0001FD", false, true},
        {"VOX on", M::IC7300, C::Vox, 0, panelNoState, "FEFE94E0164601FD", false, true},
        {"break-in at the head", M::IC7300, C::BreakIn, 2, panelNoState, "FEFE94E0164702FD", true, false},
        {"tuner off: on", M::IC7300, C::Tuner, 0, panelNoState, "FEFE94E01C0101FD", false, true},
        {"tuner on: off", M::IC7300, C::Tuner, 0, [](IcomRadioState &s) { s.tunerStatus = 1; }, "FEFE94E01C0100FD", false, true},
        {"tuner tuning: off", M::IC7300, C::Tuner, 0, [](IcomRadioState &s) { s.tunerStatus = 2; }, "FEFE94E01C0100FD", false, true},
        {"tuner long click tunes, at the head", M::IC7300, C::TunerLong, 0, panelNoState, "FEFE94E01C0102FD", true, true},
        {"scope fixed tab", M::IC7300, C::ScopeTab, 0, panelNoState, "FEFE94E027140001FD", true, false},
        {"scope centre tab", M::IC7300, C::ScopeTab, 1, panelNoState, "FEFE94E027140000FD", true, false},
        // IC-7610: receiver functions carry 29 and the receiver.
        {"7610 AN, sub selected, its notch on", M::IC7610, C::AutoNotch, 0,
         [](IcomRadioState &s) { s.subIsSelected = true, s.subSwitches[0x41] = 1; }, "FEFE98E029011641 00FD", false, true},
        {"7610 AN, main selected, only the sub's on", M::IC7610, C::AutoNotch, 0,
         [](IcomRadioState &s) { s.subSwitches[0x41] = 1; }, "FEFE98E029001641 01FD", false, true},
        {"7610 MN main", M::IC7610, C::ManualNotch, 0, panelNoState, "FEFE98E029001648 01FD", false, true},
        {"7610 attenuator item 2 is 6 dB", M::IC7610, C::Att, 2, panelNoState, "FEFE98E01106FD", false, false},
        {"7610 attenuator item 15 is 45 dB", M::IC7610, C::Att, 15, panelNoState, "FEFE98E01145FD", false, false},
        {"7610 mode with its filter", M::IC7610, C::Mode, 0x12, [](IcomRadioState &s) { s.filterXactive = 2; },
         "FEFE98E0061202FD", false, true},
        {"7610 filter, main in PSK", M::IC7610, C::Filter, 2, [](IcomRadioState &s) { s.modeXactive = 0x12; },
         "FEFE98E026001200 02FD", false, true},
        {"7610 data mode D2", M::IC7610, C::DataMode, 2, [](IcomRadioState &s) { s.filterXactive = 1; },
         "FEFE98E01A060201FD", false, false},
        {"7610 band without a poll pause", M::IC7610, C::Band, 11, panelNoState,
         "FEFE98E01A011101FD|FEFE98E01A011102FD|FEFE98E01A011103FD", false, false},
        {"7610 split long click: A=B first", M::IC7610, C::SplitLong, 0, panelNoState, "FEFE98E007B1FD|FEFE98E00F01FD", false, true},
        {"7610 split long click while on", M::IC7610, C::SplitLong, 0, [](IcomRadioState &s) { s.splitStatus = 2; },
         "FEFE98E00F00FD", false, true},
        {"7610 dual watch long click", M::IC7610, C::DualWatchLong, 0, panelNoState, "FEFE98E007B1FD|FEFE98E007C201FD", false, true},
        {"7610 AGC slow", M::IC7610, C::Agc, 3, panelNoState, "FEFE98E0161203FD", false, true},
        // IC-9700
        {"9700 band 70 cm raw", M::IC9700, C::Band, 2, panelNoState, "FEFEA2E01A010201FD|FEFEA2E01A010202FD|FEFEA2E01A010203FD", false, false},
        {"9700 DV mode", M::IC9700, C::Mode, 0x17, panelNoState, "FEFEA2E00617FD", false, true},
        {"9700 filter in data mode", M::IC9700, C::Filter, 2, [](IcomRadioState &s) { s.modeXactive = 1, s.dataActive = 1; },
         "FEFEA2E01A060102FD", false, true},
        {"9700 filter", M::IC9700, C::Filter, 2, [](IcomRadioState &s) { s.modeXactive = 1; }, "FEFEA2E0060102FD", false, true},
        {"9700 DUP+ while DUP+", M::IC9700, C::DupPlus, 0, [](IcomRadioState &s) { s.splitStatus = 4; }, "FEFEA2E00F10FD", false, true},
        {"9700 DUP-", M::IC9700, C::DupMinus, 0, panelNoState, "FEFEA2E00F11FD", false, true},
        {"9700 simplex while simplex", M::IC9700, C::Simplex, 0, panelNoState, "", false, false},
        {"9700 split long click", M::IC9700, C::SplitLong, 0, panelNoState, "FEFEA2E007A0FD|FEFEA2E00F01FD", false, true},
        {"9700 satellite on", M::IC9700, C::Satellite, 0, panelNoState, "FEFEA2E0165A01FD", false, true},
        {"9700 sub band", M::IC9700, C::SubBand, 0, panelNoState, "FEFEA2E007D1FD", false, true},
        {"9700 ATT is 10 dB", M::IC9700, C::Att, 0, panelNoState, "FEFEA2E01110FD", false, true},
        {"9700 PTT at the head", M::IC9700, C::Ptt, 0, panelNoState, "FEFEA2E01C0001FD", true, true},
        {"9700 tone 88.5", M::IC9700, C::Tone, 8, panelNoState, "FEFEA2E01B000885FD", false, false},
        {"9700 tone index 50", M::IC9700, C::Tone, 50, panelNoState, "", false, false},
        {"9700 RPS", M::IC9700, C::Rps, 0, panelNoState, "FEFEA2E00F13FD", false, true},
        {"9700 sub receiver off", M::IC9700, C::SubRx, 0, [](IcomRadioState &s) { s.switches[0x59] = 1; },
         "FEFEA2E0165900FD", false, true},
        {"9700 C1 on 2 m", M::IC9700, C::CallChannel, 1, [](IcomRadioState &s) { s.activeFrequency = 145500.0; },
         "FEFEA2E008FD|FEFEA2E0080106FD|FEFEA2E01A00010106FD", false, false},
        {"9700 C2 on 23 cm", M::IC9700, C::CallChannel, 2, [](IcomRadioState &s) { s.activeFrequency = 1296200.0; },
         "FEFEA2E008FD|FEFEA2E0080107FD|FEFEA2E01A00030107FD", false, false},
        {"9700 call channel outside the bands: memory mode only", M::IC9700, C::CallChannel, 1,
         [](IcomRadioState &s) { s.activeFrequency = 50100.0; }, "FEFEA2E008FD", false, false},
        {"9700 call channel in satellite mode: nothing", M::IC9700, C::CallChannel, 1,
         [](IcomRadioState &s) { s.activeFrequency = 145500.0, s.satModeIsOn = true; }, "", false, false},
        {"9700 call channel 3", M::IC9700, C::CallChannel, 3, panelNoState, "", false, false},
        {"7610 VFO mode", M::IC7610, C::VfoMode, 0, panelNoState, "FEFE98E007FD", false, false},
        {"7610 VFO to memory", M::IC7610, C::VfoToMem, 0, panelNoState, "FEFE98E009FD", false, false},
        {"7610 memory clear", M::IC7610, C::MemClear, 0, panelNoState, "FEFE98E00BFD", false, false},
        {"7610 APF on", M::IC7610, C::Apf, 1, panelNoState, "FEFE98E0163201FD", false, false},
        {"7610 APF item 2", M::IC7610, C::Apf, 2, panelNoState, "", false, false},
        {"7300 has no memory clear", M::IC7300, C::MemClear, 0, panelNoState, "", false, false},
        {"705 compressor on", M::IC705, C::Compressor, 0, panelNoState, "FEFEA4E0164401FD", false, true},
        {"705 monitor off", M::IC705, C::Monitor, 0, [](IcomRadioState &s) { s.switches[0x45] = 1; },
         "FEFEA4E0164500FD", false, true},
        {"705 PRE 2 while PRE 2 is on", M::IC705, C::Preamp, 2, [](IcomRadioState &s) { s.switches[0x02] = 2; },
         "FEFEA4E0160200FD", false, true},
        {"705 PRE 2 while PRE 1 is on", M::IC705, C::Preamp, 2, [](IcomRadioState &s) { s.switches[0x02] = 1; },
         "FEFEA4E0160202FD", false, true},
        {"7300 P.AMP 2 while on stays a choice", M::IC7300, C::Preamp, 2, [](IcomRadioState &s) { s.switches[0x02] = 2; },
         "FEFE94E0160202FD", false, true},
        {"705 memory mode reads back", M::IC705, C::Mem, 0, panelNoState, "FEFEA4E008FD", false, false},
        {"705 tuning step 13 in BCD", M::IC705, C::TuningStep, 13, panelNoState, "FEFEA4E01013FD", false, false},
        {"7300 break-in full at the head", M::IC7300, C::BreakIn, 2, panelNoState, "FEFE94E0164702FD", true, false},
        // IC-705
        {"705 tone 254.1", M::IC705, C::Tone, 49, panelNoState, "FEFEA4E01B00002541FD", false, false},
        {"705 tone squelch 67.0", M::IC705, C::ToneSquelch, 0, panelNoState, "FEFEA4E01B01000670FD", false, false},
        {"705 DTCS 754 both reversed", M::IC705, C::Dtcs, 3104, panelNoState, "FEFEA4E01B02110754FD", false, false},
        {"705 DTCS 023 normal", M::IC705, C::Dtcs, 0, panelNoState, "FEFEA4E01B02000023FD", false, false},
        {"705 DTCS index 105", M::IC705, C::Dtcs, 105, panelNoState, "", false, false},
        {"705 DTCS polarity 4", M::IC705, C::Dtcs, 4000, panelNoState, "", false, false},
        {"705 tone function 4 skips two", M::IC705, C::ToneFunction, 4, panelNoState, "FEFEA4E0165D06FD", false, false},
        {"705 tone function 3", M::IC705, C::ToneFunction, 3, panelNoState, "FEFEA4E0165D03FD", false, false},
        {"705 tone function 8", M::IC705, C::ToneFunction, 8, panelNoState, "", false, false},
        {"705 digital squelch CSQL", M::IC705, C::DvSquelchFunction, 2, panelNoState, "FEFEA4E0165B02FD", false, false},
        {"705 digital squelch item 3", M::IC705, C::DvSquelchFunction, 3, panelNoState, "", false, false},
        {"705 digital code 99", M::IC705, C::DsqlCode, 99, panelNoState, "FEFEA4E01B0799FD", false, false},
        {"705 digital code 12 in BCD", M::IC705, C::DsqlCode, 12, panelNoState, "FEFEA4E01B0712FD", false, false},
        {"705 digital code 100", M::IC705, C::DsqlCode, 100, panelNoState, "", false, false},
        {"705 sweep slow, pending", M::IC705, C::ScopeSpeed, 2, panelNoState, "FEFEA4E0271A0002FD", false, true},
        {"705 sweep 3", M::IC705, C::ScopeSpeed, 3, panelNoState, "", false, false},
        {"7300 has no digital squelch", M::IC7300, C::DsqlCode, 5, panelNoState, "", false, false},
        {"705 data on keeps mode and filter", M::IC705, C::Data, 0,
         [](IcomRadioState &s) { s.modeXactive = 0x01, s.filterXactive = 2; }, "FEFEA4E02600010102FD", false, true},
        {"705 split long click", M::IC705, C::SplitLong, 0, panelNoState, "FEFEA4E007A0FD|FEFEA4E00F01FD", false, true},
        {"705 PTT at the head", M::IC705, C::Ptt, 0, panelNoState, "FEFEA4E01C0001FD", true, true},
        {"7610 PTT at the head", M::IC7610, C::Ptt, 0, panelNoState, "FEFE98E01C0001FD", true, true},
        {"705 no tuner", M::IC705, C::Tuner, 0, panelNoState, "", false, false},
    };
    for (const PanelCase &c : cases) {
        // The checks below are EXPECTs, so the loop goes on after a failure; the trace names the
        // row that failed.
        SCOPED_TRACE(c.what);
        // A new state for each row keeps one row's flags from reaching the next, which would turn
        // the toggles round.
        IcomRadioState s;
        c.state(s);
        // The address comes from the model's profile, so these rows also tie the profile's factory
        // address to the third byte of the expected hex. Another address is tried in
        // bandButtonsPauseThePollForTheChoice.
        const quint8 address = profileFor(c.model).factoryAddress;
        // The two trailing parameters are left at their defaults here. In that case the IC-7610's
        // mode key takes the filter from the state, as its row with filterXactive 2 shows;
        // ic7610ModeKeysSendTheFilterToUse passes them explicitly.
        const IcomPanelAction a = panelAction(c.model, s, address, c.control, c.value);
        QList<QByteArray> expected;
        // Splitting an empty string gives one empty piece, not an empty list. Without the isEmpty
        // test a row that expects nothing would wait for one empty frame and fail.
        for (const QByteArray &f : QByteArray(c.frames).split('|'))
            if (!f.isEmpty())
                expected << panelHex(f.constData());
        // Comparing whole lists checks the number of frames and their order as well as their
        // bytes, so an extra read-back frame fails too.
        EXPECT_EQ(a.frames, expected);
        // Without frames there is nothing to place in the queue, so head is left unchecked for
        // those rows.
        if (!expected.isEmpty()) {
            EXPECT_EQ(a.head, c.head);
        }
        // Checked outside the condition on purpose, because a control may light its lamp without
        // having sent anything.
        EXPECT_EQ(a.pending, c.pending);
    }
}

// The IC-7610's mode keys send the filter of the operator's setting, not the
// filter the radio uses now.
TEST(IcomPanelTest, ic7610ModeKeysSendTheFilterToUse)
{
    IcomRadioState s;
    // The radio's current filter is set to 1 so that it differs from the first choice below. If
    // the key took its filter from the state, the first pair would end in 01 instead of 03.
    s.filterXactive = 1;
    // Both pairs must deduce to the same type for the braced list to compile; std::pair turns each
    // literal into a const char pointer, so they do. The second pair matches the state's filter
    // and only shows that the argument still passes through.
    for (const auto &[filterToUse, frame] : {std::pair{3, "FEFE98E0061203FD"}, std::pair{1, "FEFE98E0061201FD"}}) {
        const IcomPanelAction a = panelAction(IcomModel::IC7610, s, 0x98, IcomControl::Mode, 0x12, false, filterToUse);
        EXPECT_EQ(a.frames, QList<QByteArray>{panelHex(frame)}) << filterToUse;
    }
}

// Both models mark the press as a band switch, but only the IC-7300 asks for the poll to be
// interrupted. The two flags are therefore separate and cannot be derived from one another.
TEST(IcomPanelTest, bandButtonsPauseThePollForTheChoice)
{
    IcomRadioState s;
    const IcomPanelAction a7300 = panelAction(IcomModel::IC7300, s, 0x94, IcomControl::Band, 3);
    EXPECT_TRUE(a7300.bandSwitch);
    EXPECT_TRUE(a7300.breakPoll);
    // The same band and the same untouched state as above, so the difference in breakPoll can come
    // only from the model.
    const IcomPanelAction a7610 = panelAction(IcomModel::IC7610, s, 0x98, IcomControl::Band, 3);
    EXPECT_TRUE(a7610.bandSwitch);
    EXPECT_FALSE(a7610.breakPoll);
    // The frames go to the configured address, not the factory one.
    EXPECT_EQ(panelAction(IcomModel::IC7300, s, 0x5E, IcomControl::VfoB).frames,
              QList<QByteArray>{panelHex("FEFE5EE00701FD")});
}

// One text field serves three purposes. A large number is a frequency to tune, and a leading minus
// sends it to VFO B; a small number is an offset from the current frequency, and there the minus
// subtracts. The rows show 100 taken as an offset and 7050 as a frequency.
TEST(IcomPanelTest, ic7300FrequencyEntry)
{
    struct Case {
        const char *text;
        IcomFrequencyEntry::Kind kind;
        // The resulting absolute frequency, also for an offset: "1.5" on 14000 gives 14001.5, and
        // "-100" gives 13900. For VFO B the sign is gone, so "-14025" gives 14025.
        double kHz;
    };
    // The comma in "14,074.000" is a thousands separator and must not end the number. "nan" has a
    // row of its own because Qt's text conversion accepts it as a number, so a successful
    // conversion does not yet make a usable frequency.
    const Case cases[] = {
        {"7050", IcomFrequencyEntry::TuneA, 7050.0},
        {"-14025", IcomFrequencyEntry::TuneB, 14025.0},
        {"1.5", IcomFrequencyEntry::Offset, 14001.5},
        {"100", IcomFrequencyEntry::Offset, 14100.0},
        {"-100", IcomFrequencyEntry::Offset, 13900.0},
        {"14,074.000", IcomFrequencyEntry::TuneA, 14074.0},
        {"??", IcomFrequencyEntry::Refused, 0.0},
        {"", IcomFrequencyEntry::Refused, 0.0},
        {"nan", IcomFrequencyEntry::Refused, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument is the frequency that offsets are added to; the TuneA and TuneB rows
        // must come out the same whatever it is.
        const IcomFrequencyEntry e = frequencyEntry7300(QString::fromLatin1(c.text), 14000.0);
        EXPECT_EQ(e.kind, c.kind);
        // A refused entry has no meaningful frequency, so the 0.0 in those rows is only a filler
        // and is not compared.
        if (c.kind != IcomFrequencyEntry::Refused) {
            EXPECT_DOUBLE_EQ(e.kHz, c.kHz);
        }
    }
}

} // namespace
} // namespace tvk::rig::icom
