#pragma once
// The rules of the spot strip over a scope's span, free of widgets: which
// band a visible window shows, the strip's frame (the band and 73 kHz on
// either side), the stacking of the labels from the top, and the store of
// spots that the strip's queue fills and ages.
#include <QDateTime>
#include <QRectF>

#include <mutex>
#include <optional>
#include <vector>

#include "cluster/BandMap.h"
#include "common/OneDxSpotClass.h"

namespace tvk::cluster {

// Band index of a plan row: rows 0 … 11 are bands 1 … 12, row 12 is 60 m (20).
qint64 panoramaBandOfRow(size_t row);
std::optional<BandMapRow> panoramaRowOfBand(const BandMapPlan &plan, qint64 xBand);
// The first plan row whose range overlaps [start, start + span]; 0 for none.
qint64 panoramaBandForWindow(const BandMapPlan &plan, double start, double span);

// The strip in the coordinates of the view it lies over (width `superWidth`
// showing [start, start + span]).
struct PanoramaFrame {
    double startBand = 0, spanBand = 0;  // kHz
    double x = 0, width = 0;             // in the view below
    // x inside the strip of a frequency.
    double xOf(double kHz) const { return spanBand > 0 ? (kHz - startBand) * width / spanBand : 0.0; }
};
std::optional<PanoramaFrame> panoramaFrame(const BandMapRow &row, double start, double span, double superWidth);

// Label placement, bottom-up like the levels (y of a label's lower edge).
// Spots given sorted by frequency; new ones (entity or multiplier) take the
// upper rows first; without room 20 points above the bottom a spot gets none.
struct PanoramaLabelIn {
    double kHz = 0;
    double textWidth = 0;
    bool isNew = false;
};
inline constexpr double kPanoramaLabelHeight = 14.0;
inline constexpr double kPanoramaRowStep = 16.0;
inline constexpr double kPanoramaLowestRow = 20.0;
std::vector<std::optional<QRectF>> layoutPanoramaLabels(const std::vector<PanoramaLabelIn> &spots,
                                                        const PanoramaFrame &frame, double height, bool newOnesOnly);

// What the strip keeps of a spot: the signal's own frequency (dial plus the
// decode's audio offset) and the call without "," ";" ".".
common::OneDxSpotClass panoramaSpot(const common::OneDxSpotClass &spot);

// What tells two held spots apart: the same call may be held in another
// mode class or on another band.
struct PanoramaSpotKey {
    QString call;
    qint64 xMode = 0, xBand = 0;
    static PanoramaSpotKey of(const common::OneDxSpotClass &s) { return {s.dxCall, s.xMode, s.xBand}; }
    bool operator==(const PanoramaSpotKey &) const = default;
};

// The spots of every band; safe from any thread.
class PanoramaSpotStore {
public:
    // Appends the spot, or gives the held one of the same call, mode class
    // and band its time and frequency; answers whether it was appended.
    bool newSpot(const common::OneDxSpotClass &spot);
    // Drops spots stamped more than `lifetimeSeconds` before `now`; answers the spots dropped.
    std::vector<PanoramaSpotKey> removeOlderThan(const QDateTime &now, double lifetimeSeconds);
    // The spots of one band, sorted by frequency.
    std::vector<common::OneDxSpotClass> spotsOnBand(qint64 xBand) const;
    void clear();
    int count() const;

private:
    mutable std::mutex m_lock;
    std::vector<common::OneDxSpotClass> m_spots;
};

} // namespace tvk::cluster
