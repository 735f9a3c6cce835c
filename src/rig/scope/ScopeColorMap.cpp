/*
 * Builds a table that turns a signal level into a colour. Anchors and breaks are edited on their
 * own; the tables behind at() and argb() follow only when rebuild() runs, so callers must rebuild
 * after a change. levelToColorIndex() gives the index to look up, and limitBreak() holds a moved
 * break against its neighbours.
 */
#include "rig/scope/ScopeColorMap.h"

#include <algorithm>
#include <cmath>

namespace tvk::rig::scope {

quint32 ScopeRgb::argb() const
{
    const auto c = [](double v) { return quint32(std::clamp(roundHalfAway(v * 255.0), 0LL, 255LL)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

const std::array<ScopeRgb, 6> &ScopeColorMap::defaultAnchors()
{
    static const std::array<ScopeRgb, 6> a = {
        ScopeRgb{0.0, 0.0, 0.3}, ScopeRgb{1.0, 1.0, 1.0}, ScopeRgb{0.0, 1.0, 0.0},
        ScopeRgb{1.0, 1.0, 0.0}, ScopeRgb{1.0, 0.0, 0.0}, ScopeRgb{1.0, 0.0, 1.0}};
    return a;
}

const std::array<double, 4> &ScopeColorMap::defaultBreaks()
{
    static const std::array<double, 4> b = {400, 800, 1200, 1600};
    return b;
}

ScopeColorMap::ScopeColorMap()
{
    setDefaults();
    rebuild();
}

void ScopeColorMap::setDefaults()
{
    m_anchors = defaultAnchors();
    m_breaks = defaultBreaks();
}

void ScopeColorMap::rebuild()
{
    const double b1 = m_breaks[0], b2 = m_breaks[1], b3 = m_breaks[2], b4 = m_breaks[3];
    // Two equal breaks leave a segment of no length; the fraction is then 0 instead of a division
    // by zero.
    const auto ratio = [](double num, double den) { return den > 0 ? num / den : 0.0; };
    for (int i = 0; i < kEntries; ++i) {
        const double x = i;
        int seg;
        double t;
        if (x <= b1) {
            seg = 0;
            t = ratio(x, b1);
        } else if (x <= b2) {
            seg = 1;
            t = ratio(x - b1, b2 - b1);
        } else if (x <= b3) {
            seg = 2;
            t = ratio(x - b2, b3 - b2);
        } else if (x <= b4) {
            seg = 3;
            t = ratio(x - b3, b4 - b3);
        } else {
            seg = 4;
            t = std::min(ratio(x - b4, kColorMax - b4), 1.0);
        }
        const double tf = double(float(t));
        const ScopeRgb &c0 = m_anchors[seg], &c1 = m_anchors[seg + 1];
        // With the default breaks, entry 200 lies in segment 0 at t = 0.5, halfway from (0, 0,
        // 0.3) to white: (0.5, 0.5, 0.65).
        m_map[i] = {(1 - tf) * c0.r + tf * c1.r, (1 - tf) * c0.g + tf * c1.g, (1 - tf) * c0.b + tf * c1.b};
        m_argb[i] = m_map[i].argb();
    }
}

double ScopeColorMap::limitBreak(int which, double v) const
{
    const double b1 = m_breaks[0], b2 = m_breaks[1], b3 = m_breaks[2], b4 = m_breaks[3];
    switch (which) {
    case 0:
        return v > b2 ? b2 : v;
    case 1:
        return v > b3 ? b3 - 1 : (v < b1 ? b1 : v);
    case 2:
        return v > b4 ? b4 - 1 : (v < b2 ? b2 : v);
    default:
        return v >= kColorMax ? kColorMax - 1 : (v < b3 ? b3 : v);
    }
}

int ScopeColorMap::previewIndex(int x)
{
    // The last column, 602, gives 1986.6 and so entry 1987.
    return int(std::clamp(roundHalfAway(x * 3.3), 0LL, (long long)(kEntries - 1)));
}

int clampColorIndex(double k)
{
    if (k > ScopeColorMap::kColorMax)
        k = ScopeColorMap::kColorMax;
    if (!(k > 0))  // below 0 and not a number
        k = 0;
    return int(roundHalfAway(k));
}

int levelToColorIndex(double level, double floorDb, double rangeDb, double maxDb)
{
    // A range of 0 still gives a valid index: 0/0 is not a number and becomes 0, a positive value
    // over 0 is infinite and becomes 2001.
    return clampColorIndex((level * maxDb - floorDb) * ScopeColorMap::kColorMax / rangeDb);
}

} // namespace tvk::rig::scope
