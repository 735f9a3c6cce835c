#pragma once
// The spectrum trace's arithmetic: averaged and peak-hold outlines of each
// sweep, in view coordinates with y = 0 at the bottom. The builder belongs
// to one work queue; everything the main thread owns comes in a snapshot.
#include <QPointF>
#include <QVector>

#include <array>
#include <deque>

namespace tvk::rig::scope {

struct AmplitudeSnapshot {
    int average = 2;
    double floorLevel = 0, dynamicRange = 0, maxDb = 0;
    double width = 0, height = 0;
};

struct AmplitudePaths {
    QVector<QPointF> trace;  // closed outlines; empty when nothing is drawn
    QVector<QPointF> peak;
};

class AmplitudeBuilder {
public:
    static constexpr int kMaxPoints = 4000;
    static constexpr double kDecayPerTick = 0.003;

    // False (and nothing changes) for fewer than 2 points.
    bool addSweep(const QVector<double> &sweep, const AmplitudeSnapshot &snap, AmplitudePaths &out);
    void decay();

    int binCount() const { return m_binCount; }
    double maxLevel(int i) const { return m_maxLevel[i]; }
    int storedSweeps() const { return int(m_all.size()); }

    static double binToX(int index, int count, double width) { return width * index / (count - 1); }
    static double binToY(double level, const AmplitudeSnapshot &s)
    {
        return (s.maxDb * level - s.floorLevel) * s.height / s.dynamicRange;
    }

private:
    std::deque<QVector<double>> m_all;
    std::array<double, kMaxPoints> m_maxLevel{};
    int m_binCount = 0;
};

} // namespace tvk::rig::scope
