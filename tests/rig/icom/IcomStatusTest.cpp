// The panel texts worked out from the radio's state: split and duplex, RIT
// and XIT with their colours, the other VFO's mode, band numbers and the
// tone tables.
#include <gtest/gtest.h>

#include "rig/icom/IcomEngine.h"
#include "rig/icom/IcomStatus.h"

namespace tvk::rig::icom {
namespace {

// Frequencies and the duplex offset are in kHz, so 600 is shown as 0.600 MHz on the IC-9700. The
// status codes used below are 1 simplex, 2 split, 3 DUP-, 4 DUP+, 5 RPS and 6 satellite. Other
// fields keep their defaults.
IcomRadioState statusState(int splitStatus, double active, double inactive, double dupOffset = 0.0)
{
    IcomRadioState s;
    s.splitStatus = splitStatus;
    s.activeFrequency = active;
    s.inactiveFrequency = inactive;
    s.dupOffset = dupOffset;
    return s;
}

// The split text is the other VFO minus the active one: 145505 against 145500 gives +5.0 kHz, and
// swapping them gives -5.0 kHz. A distance of exactly 1000 kHz is still shown as a number; 1001
// kHz becomes "X-Band". The IC-7300 and IC-7610 get the text but no lamps, and the IC-705 has no
// simplex lamp.
TEST(IcomStatusTest, splitLabelsAndLampsPerModel)
{
    struct Case {
        IcomModel model;
        IcomRadioState state;
        const char *label;
        const char *lamps;  // s simplex, p split, - dup-, + dup+, r RPS
    };
    // Built ahead of the table because satellite operation needs a flag that statusState does not
    // set. It lights none of the lamps.
    IcomRadioState sat = statusState(6, 145500, 435000);
    sat.satModeIsOn = true;
    const Case cases[] = {
        {IcomModel::IC9700, statusState(2, 145500, 145505), "Split: +5.0 kHz", "p"},
        {IcomModel::IC9700, statusState(2, 145505, 145500), "Split: -5.0 kHz", "p"},
        {IcomModel::IC9700, statusState(2, 145500, 435000), "Split: X-Band", "p"},
        {IcomModel::IC9700, statusState(2, 145500, 146500), "Split: +1000.0 kHz", "p"},
        // A VFO without a frequency yet gives no text.
        {IcomModel::IC9700, statusState(2, 145500, 0), "", "p"},
        {IcomModel::IC9700, statusState(1, 145500, 145500), "", "s"},
        {IcomModel::IC9700, statusState(3, 145500, 0, 600), "DUP -0.600 MHz", "-"},
        {IcomModel::IC9700, statusState(4, 439000, 0, 7600), "DUP +7.600 MHz", "+"},
        {IcomModel::IC9700, statusState(5, 439000, 0), "RPS", "r"},
        {IcomModel::IC9700, sat, "Satellite", ""},
        {IcomModel::IC705, statusState(2, 14200, 14205), "Split: +5.0 kHz", "p"},
        {IcomModel::IC705, statusState(3, 145500, 0, 600), "Duplex: -600.0 kHz", "-"},
        {IcomModel::IC705, statusState(4, 439000, 0, 7600), "Duplex: +7,600.0 kHz", "+"},
        {IcomModel::IC705, statusState(1, 14200, 14200), "", ""},
        {IcomModel::IC7300, statusState(2, 14200, 14203.5), "Split: +3.5 kHz", ""},
        {IcomModel::IC7300, statusState(1, 14200, 14203.5), "", ""},
        {IcomModel::IC7610, statusState(2, 14000, 15001), "Split: X-Band", ""},
        {IcomModel::IC7610, statusState(2, 14000, 15000), "Split: +1000.0 kHz", ""},
    };
    for (const Case &c : cases) {
        const IcomSplitPicture p = splitPicture(c.model, c.state);
        SCOPED_TRACE(c.label);
        EXPECT_EQ(p.label, QString::fromUtf8(c.label));
        // The lit lamps are gathered into one string in the fixed order s, p, -, +, r. Comparing
        // the whole string also catches a lamp that should have been dark.
        QString lamps;
        if (p.simplex)
            lamps += u's';
        if (p.split)
            lamps += u'p';
        if (p.dupMinus)
            lamps += u'-';
        if (p.dupPlus)
            lamps += u'+';
        if (p.rps)
            lamps += u'r';
        EXPECT_EQ(lamps, QString::fromLatin1(c.lamps));
    }
    // The IC-705 shows the other VFO at full strength only while split is on.
    EXPECT_FALSE(splitPicture(IcomModel::IC705, statusState(2, 14200, 14205)).inactiveVfoDimmed);
    // Duplex and simplex both dim the other VFO, so the dimming follows split alone and not just
    // any offset operation.
    EXPECT_TRUE(splitPicture(IcomModel::IC705, statusState(3, 145500, 0, 600)).inactiveVfoDimmed);
    EXPECT_TRUE(splitPicture(IcomModel::IC705, statusState(1, 14200, 0)).inactiveVfoDimmed);
}

TEST(IcomStatusTest, ritTextsAndColourThresholds)
{
    struct Case {
        IcomModel model;
        bool rit, xit;
        double offset;
        const char *mode;
        // With both functions on the text is "XRIT", whichever model has them. XIT alone is named
        // differently: the IC-705 writes a triangle and TX, the IC-7300 "XIT".
        const char *label;
        IcomRitColour colour;
        // The shift handed to the scope. It equals the offset only while RIT is on; XIT alone
        // moves the transmit frequency, so the scope value stays 0.
        double scope;
    };
    using C = IcomRitColour;
    const Case cases[] = {
        {IcomModel::IC9700, true, false, 0.12, "USB", "RIT +0.120 kHz", C::Green, 0.12},
        {IcomModel::IC9700, true, false, 0.3, "USB", "RIT +0.300 kHz", C::Green, 0.3},
        {IcomModel::IC9700, true, false, 0.3, "CW", "RIT +0.300 kHz", C::Orange, 0.3},
        {IcomModel::IC9700, true, false, 0.1, "CW", "RIT +0.100 kHz", C::Green, 0.1},
        {IcomModel::IC9700, true, false, 1.5, "USB", "RIT +1.500 kHz", C::Orange, 1.5},
        {IcomModel::IC9700, true, false, 1.6, "USB", "RIT +1.600 kHz", C::Red, 1.6},
        {IcomModel::IC9700, true, false, -2.0, "CW", "RIT -2.000 kHz", C::Red, -2.0},
        {IcomModel::IC9700, true, false, 0.5, "CW", "RIT +0.500 kHz", C::Orange, 0.5},
        // "CW-R" is not "CW": the wider limits.
        {IcomModel::IC9700, true, false, 0.3, "CW-R", "RIT +0.300 kHz", C::Green, 0.3},
        // The IC-9700 has no XIT.
        {IcomModel::IC9700, false, true, 0.05, "USB", "", C::None, 0.0},
        {IcomModel::IC705, false, true, 0.05, "USB", "\u2206TX +0.050 kHz", C::Green, 0.0},
        {IcomModel::IC705, true, true, -0.4, "USB", "XRIT -0.400 kHz", C::Orange, -0.4},
        {IcomModel::IC7300, false, true, 0.05, "USB", "XIT +0.050 kHz", C::Green, 0.0},
        {IcomModel::IC7610, true, true, 0.05, "USB", "XRIT +0.050 kHz", C::Green, 0.05},
        {IcomModel::IC7610, false, false, 0.05, "USB", "", C::None, 0.0},
    };
    for (const Case &c : cases) {
        IcomRadioState s;
        s.ritIsOn = c.rit;
        s.xitIsOn = c.xit;
        // The offset is set in every row, even with RIT and XIT both off, to show that a
        // remembered offset alone gives no text, colour or scope shift.
        s.ritOffset = c.offset;
        const IcomRitPicture p = ritPicture(c.model, s, QString::fromLatin1(c.mode));
        SCOPED_TRACE(c.label);
        // Read as UTF-8 because the triangle in the IC-705's text is not a Latin-1 character.
        EXPECT_EQ(p.label, QString::fromUtf8(c.label));
        EXPECT_EQ(p.colour, c.colour);
        EXPECT_DOUBLE_EQ(p.scopeRit, c.scope);
        EXPECT_EQ(p.ritLamp, c.rit);
        // The IC-9700's lamp must stay dark even when the state carries the XIT flag.
        EXPECT_EQ(p.xitLamp, c.xit && c.model != IcomModel::IC9700);
    }
}

TEST(IcomStatusTest, otherVfoModeNamesPerModel)
{
    struct Case {
        quint8 code;
        const char *ic9700, *ic7300, *ic7610;
    };
    const Case cases[] = {
        {0x00, "LSB", "LSB", "LSB"},       {0x06, "FM", "FM", "FM"},           {0x08, "RTTY-R", "RTTY-R", "RTTY-R"},
        {0x11, "??", "AM", "AM"},          {0x12, "??", "??", "PSK"},          {0x13, "??", "??", "PSK-R"},
        {0x17, "DV", "??", "??"},          {0x22, "DD", "??", "??"},           {0x09, "??", "??", "??"},
    };
    for (const Case &c : cases) {
        // The cast makes the trace print a number; a quint8 would be written as a character.
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(modeNameB(IcomModel::IC9700, c.code), QLatin1String(c.ic9700));
        EXPECT_EQ(modeNameB(IcomModel::IC7300, c.code), QLatin1String(c.ic7300));
        EXPECT_EQ(modeNameB(IcomModel::IC7610, c.code), QLatin1String(c.ic7610));
    }
}

// Three lookups with different rules at the limits. For the scope edges the upper limit belongs to
// the band: 30000 is still band 10 and 148000 still band 1 on the IC-9700, while 148000.1 gives 0,
// meaning no band. The models also end differently, since 74800 is band 13 on the IC-7300 and
// nothing on the IC-7610.
TEST(IcomStatusTest, bandNumbersAtTheirBounds)
{
    struct EdgeCase {
        IcomModel model;
        double kHz;
        int band;
    };
    const EdgeCase edges[] = {
        {IcomModel::IC7300, 30000, 10},   {IcomModel::IC7300, 45000, 11},  {IcomModel::IC7300, 60000, 12},
        {IcomModel::IC7300, 74800, 13},   {IcomModel::IC7300, 74800.1, 0}, {IcomModel::IC7300, 29.9, 0},
        {IcomModel::IC7610, 60000, 12},   {IcomModel::IC7610, 74800, 0},   {IcomModel::IC9700, 148000, 1},
        {IcomModel::IC9700, 430000, 2},   {IcomModel::IC9700, 1300000, 3}, {IcomModel::IC9700, 148000.1, 0},
    };
    for (const EdgeCase &c : edges)
        EXPECT_EQ(scopeEdgeBand(c.model, c.kHz), c.band) << c.kHz;

    // Here 11 is the answer for whatever lies outside the listed bands, 0 included, so there is no
    // "not found" value. The limits are not uniform: 2000 is already outside band 1, but 54000
    // still belongs to band 10.
    const std::pair<double, int> switches[] = {{1800, 1},  {1999.9, 1}, {2000, 11}, {7499, 3},   {28000, 9},
                                               {30000, 11}, {50000, 10}, {54000, 10}, {54000.1, 11}, {0, 11}};
    for (const auto &[kHz, number] : switches)
        EXPECT_EQ(bandSwitchNumber(kHz), number) << kHz;

    // The last argument picks a band by index, and the frequency must lie in that band: on the
    // IC-9700 index 4 takes 432100 and refuses 145000, and index 8 takes 1296000.
    EXPECT_TRUE(checkFrequencyForBand(IcomModel::IC9700, 432100, 4));
    EXPECT_FALSE(checkFrequencyForBand(IcomModel::IC9700, 145000, 4));
    EXPECT_TRUE(checkFrequencyForBand(IcomModel::IC9700, 1296000, 8));
    EXPECT_FALSE(checkFrequencyForBand(IcomModel::IC9700, 145000, 9));
    // A negative index, such as a list without a selection gives, must be answered with false.
    EXPECT_FALSE(checkFrequencyForBand(IcomModel::IC9700, 145000, -1));
    EXPECT_TRUE(checkFrequencyForBand(IcomModel::IC7300, 14074, 5));
    EXPECT_FALSE(checkFrequencyForBand(IcomModel::IC7610, 14074, 4));
}

TEST(IcomStatusTest, toneAndCodeLookupsAndTrimming)
{
    // Tones are whole tenths of a hertz, so 885 is 88.5 Hz and can be compared exactly. A value
    // between two tones, such as 880, gives -1 and is not rounded to its neighbour.
    EXPECT_EQ(toneIndexForTenths(885), 8);
    EXPECT_EQ(toneIndexForTenths(880), -1);
    EXPECT_EQ(toneIndexForTenths(670), 0);
    EXPECT_EQ(toneIndexForTenths(2541), 49);
    EXPECT_EQ(toneTenthsAt(8), 885);
    // The last tone has index 49, so 50 is one past the end and gives 0, which is no tone.
    EXPECT_EQ(toneTenthsAt(50), 0);
    // Index 104 is the one used by the panel's DTCS value 3104, which sends code 754.
    EXPECT_EQ(dtcsIndexFor(754), 104);
    EXPECT_EQ(dtcsIndexFor(23), 0);
    EXPECT_EQ(dtcsIndexFor(24), -1);

    EXPECT_EQ(removeSpaces(QStringLiteral("  DB0ABC  ")), QStringLiteral("DB0ABC"));
    EXPECT_EQ(removeSpaces(QStringLiteral("   ")), QString());
    // Only spaces at the two ends are removed. The tab stays because it is not a space, and the
    // space between A and B stays because it is inside.
    EXPECT_EQ(removeSpaces(QStringLiteral("\tA B ")), QStringLiteral("\tA B"));
    // Short texts are filled up with spaces and long ones are cut, so the result has exactly the
    // length asked for, down to an empty text for 0.
    EXPECT_EQ(trimToLength(QStringLiteral("ABC"), 5), QStringLiteral("ABC  "));
    EXPECT_EQ(trimToLength(QStringLiteral("ABCDEFG"), 5), QStringLiteral("ABCDE"));
    EXPECT_EQ(trimToLength(QStringLiteral("ABC"), 0), QString());
}

// The width index counts in different steps by mode. In USB 9 is 500 Hz and from there each step
// adds 100 Hz, so 12 is 800 Hz and 28 is 2.4 kHz; in AM 49 is 10.0 kHz. FM and DV take their width
// from the filter number and ignore the PBT levels.
TEST(IcomStatusTest, ic705PassbandAgcAndNotchReadouts)
{
    struct Case {
        int mode, filter, widthIndex, inner, outer;
        const char *modeLabel;
        // The filter's own width, what is left after passband tuning, and how far its centre
        // moved, in kHz. Inner 100 against outer 128 puts the two 0.25 kHz apart at 2.4 kHz: 2.15
        // remains, and the centre moves by half of that distance, -0.125.
        double width, real, shift;
        // A null pointer means that the text is not checked in that row.
        const char *label;
    };
    const Case cases[] = {
        {0x01, 1, 12, 128, 128, "USB", 0.8, 0.8, 0.0, "Width: 800 Hz"},
        {0x01, 1, 28, 128, 128, "USB", 2.4, 2.4, 0.0, "Width: 2.4 kHz"},
        {0x01, 1, 28, 100, 128, "USB", 2.4, 2.15, -0.125, nullptr},
        {0x01, 1, 9, 150, 128, "USB", 0.5, 0.45, 0.025, "Width: 450 +25 Hz"},
        {0x02, 1, 49, 128, 128, "AM", 10.0, 10.0, 0.0, "Width: 10.0 kHz"},
        {0x05, 2, 3, 0, 255, "FM", 10.0, 10.0, 0.0, "Width: 10.0 kHz"},
        {0x17, 3, 3, 0, 0, "DV", 7.0, 7.0, 0.0, "Width: 7.0 kHz"},
        // Both PBT levels at their ends close the filter: nothing, not less.
        {0x01, 1, 0, 0, 255, "USB", 0.05, 0.0, 0.0, "Width: 0 Hz"},
        // No width reported yet.
        {0x01, 1, -1, 128, 128, "USB", 0.0, 0.0, 0.0, ""},
    };
    for (const Case &c : cases) {
        IcomRadioState s;
        s.modeXactive = c.mode;
        s.filterXactive = c.filter;
        s.filterWidthIndex = c.widthIndex;
        // Level 07 holds the inner and 08 the outer passband setting; 128 is the middle and leaves
        // the filter unchanged.
        s.levels[0x07] = c.inner;
        s.levels[0x08] = c.outer;
        const IcomPassband p = passband705(s, QLatin1String(c.modeLabel));
        SCOPED_TRACE(c.widthIndex);
        // The widths come from arithmetic on decimal fractions, so they are compared with a small
        // tolerance instead of exactly.
        EXPECT_NEAR(p.bandWidthKhz, c.width, 1e-9);
        EXPECT_NEAR(p.realBandWidthKhz, c.real, 1e-9);
        EXPECT_NEAR(p.shiftKhz, c.shift, 1e-9);
        if (c.label) {
            EXPECT_EQ(p.label, QLatin1String(c.label));
        }
    }

    struct AgcCase {
        int mode, setting, time;
        const char *text;
    };
    const AgcCase agc[] = {
        {0x05, 3, 5, "Fast: 0.1 s"}, {0x06, 2, 5, "Fast: 0.1 s"}, {0x17, 0, 0, "Fast: 0.1 s"},
        {0x02, 3, 13, "AGC Slow: 8.0 s"}, {0x01, 2, 13, "AGC Mid: 6.0 s"}, {0x01, 1, 14, "AGC Fast: Off"},
        {0x01, 0, 3, "?? 0.3 s"},
    };
    for (const AgcCase &c : agc) {
        IcomRadioState s;
        s.modeXactive = c.mode;
        s.switches[0x12] = c.setting;
        s.agcTimeIndex = c.time;
        EXPECT_EQ(agcText705(s), QLatin1String(c.text));
    }

    // In the sideband modes the middle position 128 stands for 1500 Hz. In CW the text is a
    // distance from the middle, 20 Hz for each step, so 138 gives +200 Hz. Either CW-R, mode 0x07,
    // or cwNormalIsLSB turns the sign round.
    struct NotchCase {
        int mode;
        bool autoNotch, manual, cwLsb;
        int position;
        const char *text;
    };
    const NotchCase notches[] = {
        {0x01, false, true, false, 128, "Notch: 1500 Hz"},  {0x00, false, true, false, 128, "Notch: 1500 Hz"},
        {0x03, false, true, false, 128, "Notch: +0 Hz"},    {0x03, false, true, false, 138, "Notch: +200 Hz"},
        {0x03, false, true, true, 138, "Notch: -200 Hz"},   {0x07, false, true, false, 138, "Notch: -200 Hz"},
        {0x01, true, true, false, 128, "Notch: Auto"},      {0x01, false, false, false, 128, "Notch: Off"},
    };
    for (const NotchCase &c : notches) {
        IcomRadioState s;
        s.modeXactive = c.mode;
        // The switches hold numbers, so the flags are stored as 0 or 1. Auto notch is shown ahead
        // of manual when both are on.
        s.switches[0x41] = c.autoNotch;
        s.switches[0x48] = c.manual;
        s.cwNormalIsLSB = c.cwLsb;
        s.levels[0x0D] = c.position;
        EXPECT_EQ(notchText705(s), QLatin1String(c.text));
    }
}

// The IC-7300's AGC, notch and filter-width readouts.
TEST(IcomStatusTest, ic7300AgcNotchAndWidthReadouts)
{
    // Unlike on the IC-705, index 0 means off here and index 14 gives an empty text. AM again has
    // its own times: 13 is 8.0 s there and 6.0 s in USB.
    struct AgcCase {
        int mode, index;
        const char *text;
    };
    for (const AgcCase &c : {AgcCase{0x01, 0, "AGC: Off"}, AgcCase{0x01, 6, "AGC: 1.2 s"}, AgcCase{0x02, 13, "AGC: 8.0 s"},
                             AgcCase{0x01, 13, "AGC: 6.0 s"}, AgcCase{0x01, 14, ""}}) {
        IcomRadioState s;
        s.modeXactive = c.mode;
        s.agcTimeIndex = c.index;
        EXPECT_EQ(agcText7300(s), QLatin1String(c.text)) << c.index;
    }

    struct NotchCase {
        // This function is given the mode by name, not by code, so data modes such as "USB-D" have
        // to be recognised as well.
        const char *mode;
        bool autoNotch, manual, cwLsb;
        int position;
        const char *text;
    };
    // In USB a higher position means a higher notch, so 138 gives 1500 + 10 × 20 = 1700 Hz. LSB
    // and RTTY run the other way: 138 gives 1300 in LSB and 118 gives 1700 in RTTY. The CW flag is
    // set in several sideband rows to show that it has no effect there.
    const NotchCase notches[] = {
        {"USB", false, true, true, 138, "MN: 1700 Hz"},      {"LSB", false, true, true, 138, "MN: 1300 Hz"},
        {"RTTY", false, true, true, 118, "MN: 1700 Hz"},     {"USB-D", false, true, true, 128, "MN: 1500 Hz"},
        {"CW", false, true, true, 138, "Notch: -200 Hz"},    {"CW", false, true, false, 138, "Notch: +200 Hz"},
        {"CW-R", false, true, false, 138, "Notch: -200 Hz"}, {"CW", false, true, true, 128, "Notch: +0 Hz"},
        {"USB", true, true, true, 138, "Notch: Auto"},       {"USB", true, false, true, 138, "Notch: Auto"},
        {"USB", false, false, true, 138, "Notch: Off"},
    };
    for (const NotchCase &c : notches) {
        SCOPED_TRACE(c.text);
        IcomRadioState s;
        s.switches[0x41] = c.autoNotch;
        s.switches[0x48] = c.manual;
        s.cwNormalIsLSB = c.cwLsb;
        s.levels[0x0D] = c.position;
        EXPECT_EQ(notchText7300(s, QLatin1String(c.mode)), QLatin1String(c.text));
    }

    struct WidthCase {
        int mode, index;
        const char *text;
    };
    // Up to index 9 the width grows by 50 Hz a step, and after that by 100 Hz, so 9 is 500 Hz, 10
    // is 600 Hz and 40 is 3.6 kHz. Index -1 stands for no width reported and leaves the text
    // empty.
    for (const WidthCase &c : {WidthCase{0x01, 0, "Width: 50 Hz"}, WidthCase{0x01, 9, "Width: 500 Hz"},
                               WidthCase{0x01, 10, "Width: 600 Hz"}, WidthCase{0x01, 40, "Width: 3.6 kHz"},
                               WidthCase{0x02, 49, "Width: 10.0 kHz"}, WidthCase{0x01, -1, ""}}) {
        IcomRadioState s;
        s.modeXactive = c.mode;
        s.filterWidthIndex = c.index;
        EXPECT_EQ(filterWidthText7300(s), QLatin1String(c.text)) << c.index;
    }
    EXPECT_EQ(referenceText(-10.5), QStringLiteral("-10.5 db"));
    // Zero also carries a plus sign, so the text has a sign in front whatever the value.
    EXPECT_EQ(referenceText(0.0), QStringLiteral("+0.0 db"));
}

// A channel appears twice, as a label with its frequency and mode and as an item in the popup. The
// IC-7300 writes "kHz" and adds " Data"; the IC-7610 leaves the unit out and writes data as "-D".
TEST(IcomStatusTest, memoryChannelsOnThePanel)
{
    struct Case {
        IcomModel model;
        IcomMemoryChannel m;
        // Filled by position: blank flag, channel number, name, frequency in kHz, mode index, data
        // flag and split flag.
        const char *label;
        // The popup counts from 0 and the channels from 1, so channel 7 is item 6. Channels 100
        // and 101 are the scan edges, titled P1 and P2. Channel 0 has no item and gives -1.
        int index;
        const char *title;
    };
    const Case cases[] = {
        {IcomModel::IC7300, {false, 7, "FT8", 7074.0, 1, true, false}, "7,074.0 kHz USB Data", 6, "07: FT8"},
        {IcomModel::IC7300, {false, 12, "DX", 14025.5, 3, false, true}, "14,025.5 kHz CW Split", 11, "12: DX"},
        {IcomModel::IC7610, {false, 7, "FT8", 14074.0, 1, true, false}, "14,074.0 USB-D", 6, "07: FT8"},
        {IcomModel::IC7300, {true, 100, "", 0, 0, false, false}, "BLANK", 99, "P1: BLANK"},
        {IcomModel::IC7610, {false, 101, "Edge", 50100.0, 0, false, false}, "50,100.0 LSB", 100, "P2: Edge"},
        // A mode index the table lacks: the frequency with no mode.
        {IcomModel::IC7300, {false, 3, "X", 3573.0, 9, true, false}, "3,573.0 kHz  Data", 2, "03: X"},
        // A channel without a popup item still fills the label.
        {IcomModel::IC7610, {false, 0, "X", 7000.0, 3, false, false}, "7,000.0 CW", -1, "00: X"},
    };
    for (const Case &c : cases) {
        const IcomMemoryShown shown = memoryForControls(c.model, c.m);
        EXPECT_EQ(shown.label, QLatin1String(c.label));
        // The label is added to the message because there is no trace in this loop to tell which
        // channel failed.
        EXPECT_EQ(shown.popupIndex, c.index) << c.label;
        EXPECT_EQ(shown.popupTitle, QLatin1String(c.title));
    }
}

} // namespace
} // namespace tvk::rig::icom
