#pragma once
// The receiving half of an Icom scope: 27 00 waveform frames (command byte
// first, without FE FE / addresses / FD) are assembled into sweeps. Header
// frames give the span; data frames put 50 points each at their place; a
// frame longer than 300 bytes is a whole sweep. Positions keep their value
// from sweep to sweep, so a lost frame leaves the previous values there.
#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace tvk::rig::scope {

enum class ScopeRadio { IC9700, IC705, IC7300, IC7610 };

// What one radio model's scope looks like.
struct ScopeRadioShape {
    int positions;       // stored points per scope (476 or 690)
    int completeAbove;   // a sweep is complete when the position passes this
    int handedOver;      // values in the sweep (475 or 690)
    double divisor;      // raw → fraction of full scale
    double maxDb;        // full scale of the scope window
    int shortestFrame;   // bytes; shorter frames are ignored
    int shortestHeader;  // bytes
    bool twoScopes;      // main and sub (byte 2)
    bool headerCarriesPoints;
    bool readsOutOfRange;
};
const ScopeRadioShape &shapeOf(ScopeRadio radio);

struct ScopeHeader {
    int scope = 0;            // 0 main, 1 sub
    bool centreMode = true;   // byte 5 = 0
    double start = 0, end = 0;  // kHz
    double centre = 0;        // kHz, 0 in fixed mode
    double spanKhz = 0;       // full width
    bool outOfRange = false;
};

struct ScopeSweep {
    int scope = 0;
    QVector<double> values;  // fractions of full scale
    int zeros = 0;           // points at the bottom of the scale (raw 0)
};

struct ScopeFrameResult {
    std::optional<ScopeHeader> header;
    std::optional<ScopeSweep> sweep;
};

class IcomScopeAssembler {
public:
    explicit IcomScopeAssembler(ScopeRadio radio);

    ScopeFrameResult addFrame(const QByteArray &frame);

    // The edges of the latest header of a scope; a radio with one scope
    // keeps one pair whichever band its header names.
    double startFrequency(int scope) const { return m_start[side(scope)]; }
    double endFrequency(int scope) const { return m_end[side(scope)]; }
    ScopeRadio radio() const { return m_radio; }

    static int bcd(quint8 b) { return 10 * (b >> 4) + (b & 0x0F); }
    // Five BCD bytes, least significant pair first, in Hz.
    static double bcd5ToHz(const char *p);

private:
    int side(int scope) const { return m_shape.twoScopes ? (scope & 1) : 0; }
    ScopeRadio m_radio;
    const ScopeRadioShape &m_shape;
    std::array<std::array<qint64, 690>, 2> m_levels{};
    std::array<double, 2> m_start{}, m_end{};
};

// The automatic reference (IC-9700, IC-705, IC-7300): the new level when
// `zeros` of the 475 points on the bottom of the scale ask for a step.
std::optional<double> autoReferenceStep(double level, int zeros, int low, int high);

// The IC-7610's per-scope rule: every 11th completed sweep, in steps of 0.5
// or 1.5 dB within −30…+10 dB.
class AutoReference7610 {
public:
    // `active`: the box is on (and for the sub scope dual watch is on).
    std::optional<double> sweepDone(bool active, double level, int zeros, int low, int high);
    int counter() const { return m_counter; }

private:
    int m_counter = 0;
};

// Thresholds as stored ("AutoRefLow_<model>", "AutoRefHigh_<model>") with
// the model's fallbacks; low must lie below high, otherwise the fallbacks.
struct AutoRefThresholds {
    int low = 300, high = 400;
};
AutoRefThresholds autoRefFallbacks(const QString &trxName);
bool autoRefThresholdsValid(int low, int high);

} // namespace tvk::rig::scope
