/*
 * Turns each incoming sweep into two outlines for drawing: a running mean over recent sweeps and a
 * peak-hold that decay() lets sink. addSweep() reads the sweeps kept by earlier calls before
 * storing the new one, so the members carry state from call to call, while the snapshot only
 * supplies scale and size.
 */
#include "rig/scope/ScopeAmplitude.h"

#include <algorithm>
#include <cmath>

namespace tvk::rig::scope {

bool AmplitudeBuilder::addSweep(const QVector<double> &sweepIn, const AmplitudeSnapshot &s, AmplitudePaths &out)
{
    if (sweepIn.size() < 2)
        return false;
    const QVector<double> sweep = sweepIn.size() > kMaxPoints ? sweepIn.first(kMaxPoints) : sweepIn;
    const int n = int(sweep.size());
    m_binCount = n;
    for (int i = 0; i < n; ++i)
        m_maxLevel[i] = std::max(m_maxLevel[i], sweep[i]);

    // With no range every y is infinite: keep the sweep, draw nothing.
    const bool drawable = s.dynamicRange > 0 && std::isfinite(s.dynamicRange);
    out.trace.clear();
    out.peak.clear();
    const auto y = [&](double v) {
        const double r = binToY(v, s);
        return std::isfinite(r) ? r : 0.0;
    };
    if (drawable) {
        out.peak.reserve(n + 3);
        out.peak.append(QPointF(0, y(m_maxLevel[0])));
        for (int i = 1; i < n; ++i)
            out.peak.append(QPointF(binToX(i, n, s.width), y(m_maxLevel[i])));
        // These corners at y = -1 lie below the bottom edge, so the closing side of the outline
        // stays out of view.
        out.peak.append(QPointF(s.width, -1));
        out.peak.append(QPointF(-1, -1));
        out.trace.reserve(n + 3);
        out.trace.append(QPointF(0, y(sweep[0])));
    }
    const double divisor = double(m_all.size() + 1);
    for (int i = 1; i < n && drawable; ++i) {
        double sum = sweep[i];
        for (const auto &stored : m_all)
            if (stored.size() > i)
                sum += stored[i];
        out.trace.append(QPointF(binToX(i, n, s.width), y(sum / divisor)));
    }
    m_all.push_back(sweep);
    // One fewer than the average is kept, as the next sweep adds itself: average 3 leaves two
    // stored, and the divisor becomes 3.
    const size_t keep = size_t(std::max(s.average, 1));
    while (m_all.size() >= keep)
        m_all.pop_front();
    if (drawable) {
        out.trace.append(QPointF(s.width, -1));
        out.trace.append(QPointF(-1, -1));
    }
    return true;
}

void AmplitudeBuilder::decay()
{
    for (int i = 0; i < m_binCount; ++i)
        m_maxLevel[i] = std::max(m_maxLevel[i] - kDecayPerTick, 0.0);
}

} // namespace tvk::rig::scope
