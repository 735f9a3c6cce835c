#pragma once
// What the panels show of the radio's state, worked out from the numbers the
// engine keeps: the split/duplex and RIT/XIT status, the unselected VFO's
// mode, band numbers of the band switches, the tone and DTCS tables and the
// trimming of memory names. Nothing here sends to the radio.
#include <QList>
#include <QString>

#include "rig/icom/IcomProfile.h"

namespace tvk::rig::icom {

struct IcomRadioState;

// The split area: the label text and which status lamps are lit.
struct IcomSplitPicture {
    QString label;
    bool simplex = false, split = false, dupMinus = false, dupPlus = false, rps = false;
    // IC-705: the unselected VFO's labels are dimmed unless split is on.
    bool inactiveVfoDimmed = false;
};
IcomSplitPicture splitPicture(IcomModel model, const IcomRadioState &s);

enum class IcomRitColour { None, Green, Orange, Red };

struct IcomRitPicture {
    QString label;
    IcomRitColour colour = IcomRitColour::None;
    bool ritLamp = false, xitLamp = false;
    double scopeRit = 0.0;  // kHz handed to the scope marker; XIT alone moves nothing
};
// `modeLabel` is the active VFO's mode text ("CW" has the tighter limits).
IcomRitPicture ritPicture(IcomModel model, const IcomRadioState &s, const QString &modeLabel);

// The unselected VFO's mode from the 26 01 mode byte; "??" for a code the
// model does not have.
QString modeNameB(IcomModel model, quint8 code);

// Band switch of the IC-7300 and IC-7610 for a frequency (kHz): 1..10, and 11
// for general coverage.
int bandSwitchNumber(double kHz);
// Whether a frequency may go into a band-stack row (IC-9700: rows 0..8, three
// per band) or band switch (IC-7300, IC-7610).
bool checkFrequencyForBand(IcomModel model, double kHz, int band);

// Index into the 50 CTCSS tones for a tone in tenths of Hz (885 → 8), -1
// when the radio has no such tone.
int toneIndexForTenths(int tenths);
int toneTenthsAt(int index);  // 0 outside 0..49
// Index into the 105 DTCS codes for a code given as its decimal digits
// (754 → 104), -1 when absent.
int dtcsIndexFor(int code);
int dtcsCodeAt(int index);  // -1 outside 0..104 (754 at 104)

// The IC-705's filter readout: the filter width from the reported width
// index, narrowed and shifted by the two passband-tuning levels.
struct IcomPassband {
    double bandWidthKhz = 0.0, realBandWidthKhz = 0.0, shiftKhz = 0.0;
    QString label;
};
IcomPassband passband705(const IcomRadioState &s, const QString &modeLabel);
// "AGC Fast: 0.3 s"; FM, WFM and DV are always fast.
QString agcText705(const IcomRadioState &s);
// "Notch: Auto", "Notch: Off" or the manual notch's audio frequency.
QString notchText705(const IcomRadioState &s);

// The IC-7300's readouts: "AGC: 1.2 s" or "AGC: Off" from the time-constant
// index; the notch ("Notch: Auto", "Notch: Off" or the manual notch as
// "MN: 1700 Hz", in CW as the offset "Notch: +0 Hz") by the mode label the
// panel shows; the selected filter's width ("Width: 500 Hz", "Width: 3.6 kHz").
// Empty while the radio has not reported the value.
QString agcText7300(const IcomRadioState &s);
QString notchText7300(const IcomRadioState &s, const QString &modeLabel);
// The IC-9700's notch label: as the IC-7300's, the position read "Notch: 1700 Hz".
QString notchText9700(const IcomRadioState &s, const QString &modeLabel);
// Both: the position after `positionPrefix` ("MN: ", "Notch: ").
QString notchTextHf(const IcomRadioState &s, const QString &modeLabel, const char *positionPrefix);
// The IC-7610's AGC and notch read-outs of one receiver (sub: the 29 01 replies).
QString agcText7610(const IcomRadioState &s, bool sub);
QString notchText7610(const IcomRadioState &s, bool sub, const QString &modeLabel);
QString filterWidthText7300(const IcomRadioState &s);
// A fixed scope edge as the panel shows it: "14,000.0 kHz".
QString edgeText(double kHz);
// The scope's reference level as the panel shows it: "+3.5 db", "-10.5 db".
QString referenceText(double dB);

// A memory channel as the IC-7300 and IC-7610 panels show it after the
// operator picked it: the name label and the channel's popup item.
struct IcomMemoryChannel {
    bool isClear = true;
    int channel = 0;  // 1..99, 100 = P1, 101 = P2
    QString name;
    double frequencyA = 0.0;  // kHz
    int modeIdxA = 0;         // 0..7: LSB USB AM CW RTTY FM CW-R RTTY-R
    bool data = false, split = false;  // split: IC-7300 only
};
struct IcomMemoryShown {
    QString label;
    int popupIndex = -1;  // -1: the channel has no popup item
    QString popupTitle;
};
IcomMemoryShown memoryForControls(IcomModel model, const IcomMemoryChannel &m);

// Leading and trailing blanks (U+0020 only) removed.
QString removeSpaces(const QString &text);
// Cut or blank-padded to exactly `length` characters.
QString trimToLength(const QString &text, int length);

} // namespace tvk::rig::icom
