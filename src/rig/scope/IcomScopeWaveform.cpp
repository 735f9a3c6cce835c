/*
 * Assembles scope frames into sweeps and steps the reference level by how many points sit at the
 * bottom of the scale. addFrame takes the radio's numbers from kShapes, keeps the span from header
 * frames and writes points into a level store that outlives the sweep. A sweep is handed out once
 * a frame carries the position past completeAbove; its count of zeros is the figure the reference
 * rules compare with their thresholds.
 */
#include "rig/scope/IcomScopeWaveform.h"

#include <cmath>

namespace tvk::rig::scope {

namespace {

// Indexed by int(radio), so the rows must stay in the order of ScopeRadio.
const ScopeRadioShape kShapes[] = {
    // positions, complete above, handed over, divisor, maxDb, shortest frame, header, two, header points, out-of-range
    {476, 470, 475, 160.0, 80.0, 15, 17, false, true, true},   // IC-9700
    {476, 470, 475, 160.0, 80.0, 17, 17, false, true, true},   // IC-705
    {476, 470, 475, 160.0, 80.0, 6, 17, false, false, false},  // IC-7300 (10 / 21 text entries)
    {690, 688, 690, 200.0, 100.0, 15, 17, true, true, true},   // IC-7610
};

constexpr int kPointsPerFrame = 50;
constexpr int kSingleFrameAbove = 300;
constexpr int kFirstPointOfSingle = 17;
constexpr int kFirstPointOfData = 5;

} // namespace

const ScopeRadioShape &shapeOf(ScopeRadio radio)
{
    return kShapes[int(radio)];
}

IcomScopeAssembler::IcomScopeAssembler(ScopeRadio radio)
    : m_radio(radio), m_shape(shapeOf(radio))
{
}

// Each byte weighs a hundred times the one before: 00 40 07 14 00 gives 4000 + 70000 + 14000000 =
// 14074000 Hz. Ten digits would overflow a 32-bit int, hence the double.
double IcomScopeAssembler::bcd5ToHz(const char *p)
{
    double hz = 0, scale = 1;
    for (int i = 0; i < 5; ++i, scale *= 100)
        hz += bcd(quint8(p[i])) * scale;
    return hz;
}

ScopeFrameResult IcomScopeAssembler::addFrame(const QByteArray &f)
{
    ScopeFrameResult out;
    const int size = int(f.size());
    if (size < m_shape.shortestFrame)
        return out;
    const auto at = [&](int i) { return quint8(f[i]); };
    const int scope = m_shape.twoScopes && at(2) == 0x01 ? 1 : 0;
    const int n = bcd(at(3));
    const int last = at(4);
    if (n == 1) {
        if (size < m_shape.shortestHeader && (at(5) != 0 || m_radio == ScopeRadio::IC7300))
            return out;
        ScopeHeader h;
        h.scope = m_shape.twoScopes ? scope : (at(2) == 0x01 ? 1 : 0);
        h.centreMode = at(5) == 0;
        if (h.centreMode) {
            h.centre = bcd5ToHz(f.constData() + 6) / 1000.0;
            // Half the span in steps of 100 Hz, low pair first: 50 02 gives 250 / 10 = 25 kHz to
            // either side of the centre.
            const double half = (100.0 * bcd(at(13)) + bcd(at(12))) / 10.0;
            h.start = h.centre - half;
            h.end = h.centre + half;
            h.spanKhz = 2.0 * half;
        } else {
            h.start = bcd5ToHz(f.constData() + 6) / 1000.0;
            h.end = bcd5ToHz(f.constData() + 11) / 1000.0;
            h.spanKhz = h.end - h.start;
            h.outOfRange = m_shape.readsOutOfRange && size > 16 && at(16) == 0x01;
        }
        m_start[scope] = h.start;
        m_end[scope] = h.end;
        out.header = h;
        if (last > 1 || h.outOfRange || !m_shape.headerCarriesPoints)
            return out;
    }
    // Points.
    int from, pos;
    if (size > kSingleFrameAbove) {
        from = kFirstPointOfSingle;
        pos = 0;
    } else {
        from = kFirstPointOfData;
        // Data frames count from 2: frame 2 starts at 0, frame 11 at 450. A short header that gets
        // here has -50 and stores nothing.
        pos = (n - 2) * kPointsPerFrame;
    }
    auto &levels = m_levels[scope];
    const int lastPos = m_shape.positions - 1;
    bool stored = false;
    if (pos >= 0) {
        for (int i = from; i < size && pos <= lastPos; ++i, ++pos) {
            levels[pos] = at(i);
            stored = true;
        }
    }
    // pos is now one past the last point written. stored is needed as well, since a frame number
    // beyond the scope gives a high pos without writing anything.
    if (!stored || pos <= m_shape.completeAbove)
        return out;
    ScopeSweep s;
    s.scope = scope;
    s.values.resize(m_shape.handedOver);
    for (int i = 0; i < m_shape.handedOver; ++i) {
        s.values[i] = double(levels[i]) / m_shape.divisor;
        if (levels[i] < 1)
            ++s.zeros;
    }
    out.sweep = std::move(s);
    return out;
}

std::optional<double> autoReferenceStep(double level, int zeros, int low, int high)
{
    if (zeros < low && level > -20.0)
        return level - 0.5;
    if (zeros > high && level < 20.0)
        return level + 0.5;
    return std::nullopt;
}

std::optional<double> AutoReference7610::sweepDone(bool active, double level, int zeros, int low, int high)
{
    // Inactive sweeps count too, so switching on after more than ten acts at the next sweep.
    ++m_counter;
    if (m_counter <= 10 || !active)
        return std::nullopt;
    m_counter = 0;
    // The large step has a tighter limit so that it cannot overshoot: -28.5 goes to -30, but -29
    // takes the 0.5 step. With low at 300, fewer than 200 zeros ask for it.
    if (zeros * 1.5 < low && level > -29.0)
        return level - 1.5;
    if (zeros < low && level > -30.0)
        return level - 0.5;
    if (zeros / 1.5 > high && level <= 8.5)
        return level + 1.5;
    if (zeros > high && level < 10.0)
        return level + 0.5;
    return std::nullopt;
}

AutoRefThresholds autoRefFallbacks(const QString &trxName)
{
    return {300, trxName == QLatin1String("IC-9700") ? 400 : 500};
}

bool autoRefThresholdsValid(int low, int high)
{
    return low >= 1 && high >= 1 && low < high;
}

} // namespace tvk::rig::scope
