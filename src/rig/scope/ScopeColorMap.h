#pragma once
// The waterfall's colour map: 2002 colours blended between six anchors at
// four break points, the level → index rule and the preview strip.
#include <QtGlobal>

#include <array>

namespace tvk::rig::scope {

struct ScopeRgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const ScopeRgb &o) const = default;
    // 0xAARRGGBB, opaque.
    quint32 argb() const;
};

class ScopeColorMap {
public:
    static constexpr int kEntries = 2002;
    static constexpr double kColorMax = 2001.0;
    static constexpr int kPreviewWidth = 603;
    static constexpr int kPreviewHeight = 40;

    static const std::array<ScopeRgb, 6> &defaultAnchors();
    static const std::array<double, 4> &defaultBreaks();

    ScopeColorMap();  // the defaults, built

    void setAnchor(int i, const ScopeRgb &c) { m_anchors[i] = c; }
    void setBreak(int i, double v) { m_breaks[i] = v; }
    const ScopeRgb &anchor(int i) const { return m_anchors[i]; }
    double breakAt(int i) const { return m_breaks[i]; }
    void setDefaults();
    void rebuild();

    const ScopeRgb &at(int index) const { return m_map[index]; }
    quint32 argb(int index) const { return m_argb[index]; }
    const quint32 *argbTable() const { return m_argb.data(); }

    // A break slider moved to `value`: held against its neighbours.
    double limitBreak(int which, double value) const;

    // Index of the preview strip's column x (0 … 602).
    static int previewIndex(int x);

private:
    std::array<ScopeRgb, 6> m_anchors;
    std::array<double, 4> m_breaks;
    std::array<ScopeRgb, kEntries> m_map;
    std::array<quint32, kEntries> m_argb;
};

// A level (fraction of full scale) to a colour index: the floor maps to 0,
// floor + range to 2001; outside held at the ends; not a number → 0.
int levelToColorIndex(double level, double floorDb, double rangeDb, double maxDb);
// The same from a value already scaled to index units (K4).
int clampColorIndex(double k);

// Nearest whole number, halves away from zero.
inline long long roundHalfAway(double v)
{
    return v < 0 ? -(long long)(-v + 0.5) : (long long)(v + 0.5);
}

} // namespace tvk::rig::scope
