/*
 * Decides where spots appear on a strip over a scope and holds the spots themselves. A visible
 * window gives a band, the band gives a plan row, and row and window together give the
 * PanoramaFrame whose xOf places the labels. PanoramaSpotStore returns copies of one band's spots
 * in the frequency order that layoutPanoramaLabels expects. The free functions keep no state,
 * while the store guards its list with one mutex.
 */
#include "cluster/SpotPanorama.h"

#include <algorithm>

namespace tvk::cluster {

qint64 panoramaBandOfRow(size_t row)
{
    return row == 12 ? 20 : qint64(row) + 1;
}

std::optional<BandMapRow> panoramaRowOfBand(const BandMapPlan &plan, qint64 xBand)
{
    // Without the twelve rows the plan holds the 60 m row alone.
    if (plan.size() == 1)
        return xBand == 20 ? std::optional(plan[0]) : std::nullopt;
    for (size_t r = 0; r < plan.size(); ++r)
        if (panoramaBandOfRow(r) == xBand)
            return plan[r];
    return std::nullopt;
}

qint64 panoramaBandForWindow(const BandMapPlan &plan, double start, double span)
{
    for (size_t r = 0; r < plan.size(); ++r) {
        const BandMapRow &row = plan[r];
        // Both ends count, so a row from 14000 to 14350 still matches a window that starts at
        // 14350.
        if (row[0] <= start + span && row[3] >= start)
            return plan.size() == 1 ? 20 : panoramaBandOfRow(r);
    }
    return 0;
}

std::optional<PanoramaFrame> panoramaFrame(const BandMapRow &row, double start, double span, double superWidth)
{
    // The negated comparisons also turn away NaN, which a plain start <= 0 would let through.
    if (!(start > 0) || !(span > 0) || !(superWidth > 0))
        return std::nullopt;
    PanoramaFrame f;
    // For a row from 14000 to 14350 and a 100 kHz window from 14000 across 1000 points, startBand
    // is 13927, spanBand 496, x -730 and width 4960.
    f.startBand = row[0] - 73.0;
    f.spanBand = row[3] - row[0] + 146.0;
    f.x = (f.startBand - start) * superWidth / span;
    f.width = superWidth * f.spanBand / span;
    return f;
}

std::vector<std::optional<QRectF>> layoutPanoramaLabels(const std::vector<PanoramaLabelIn> &spots,
                                                        const PanoramaFrame &frame, double height, bool newOnesOnly)
{
    std::vector<std::optional<QRectF>> out(spots.size());
    std::vector<QRectF> placed;
    const auto place = [&](size_t i) {
        const double w = spots[i].textWidth + 8.0;
        const double x = frame.xOf(spots[i].kHz) - w / 2.0;
        double y = height - kPanoramaRowStep;
        const auto conflict = [&](const QRectF &r) {
            return std::any_of(placed.begin(), placed.end(), [&](const QRectF &p) { return p.intersects(r); });
        };
        // At height 60 the levels tried are 44, 28 and 12. The last is not above 20, so a third
        // overlapping label gets no rectangle.
        while (conflict(QRectF(x, y, w, kPanoramaLabelHeight)))
            y -= kPanoramaRowStep;
        if (y > kPanoramaLowestRow) {
            out[i] = QRectF(x, y, w, kPanoramaLabelHeight);
            placed.push_back(*out[i]);
        }
    };
    for (size_t i = 0; i < spots.size(); ++i)
        if (spots[i].isNew)
            place(i);
    if (!newOnesOnly)
        for (size_t i = 0; i < spots.size(); ++i)
            if (!spots[i].isNew)
                place(i);
    return out;
}

common::OneDxSpotClass panoramaSpot(const common::OneDxSpotClass &spot)
{
    common::OneDxSpotClass s = spot;
    // An offset of 1500 on 14074 gives 14075.5. audioFrequency stays set, so a second pass over
    // the result would add it again.
    s.qrg = spot.qrg + double(spot.audioFrequency) / 1000.0;
    s.dxCall.remove(u',').remove(u';').remove(u'.');
    return s;
}

bool PanoramaSpotStore::newSpot(const common::OneDxSpotClass &spot)
{
    const std::lock_guard<std::mutex> g(m_lock);
    // A repeat refreshes time and frequency alone; the other fields keep the values of the first
    // spot.
    for (auto &held : m_spots) {
        if (held.dxCall == spot.dxCall && held.xMode == spot.xMode && held.xBand == spot.xBand) {
            held.spotTimeStamp = spot.spotTimeStamp;
            held.qrg = spot.qrg;
            return false;
        }
    }
    m_spots.push_back(spot);
    return true;
}

std::vector<PanoramaSpotKey> PanoramaSpotStore::removeOlderThan(const QDateTime &now, double lifetimeSeconds)
{
    const std::lock_guard<std::mutex> g(m_lock);
    std::vector<PanoramaSpotKey> gone;
    const auto old = [&](const common::OneDxSpotClass &s) {
        // A spot without a time has no age to keep it.
        return !s.spotTimeStamp.isValid() || s.spotTimeStamp.msecsTo(now) > qint64(lifetimeSeconds * 1000.0);
    };
    // The keys are collected first, because remove_if leaves unspecified values behind the spots
    // it keeps.
    for (const auto &s : m_spots)
        if (old(s))
            gone.push_back(PanoramaSpotKey::of(s));
    m_spots.erase(std::remove_if(m_spots.begin(), m_spots.end(), old), m_spots.end());
    return gone;
}

std::vector<common::OneDxSpotClass> PanoramaSpotStore::spotsOnBand(qint64 xBand) const
{
    std::vector<common::OneDxSpotClass> out;
    {
        const std::lock_guard<std::mutex> g(m_lock);
        for (const auto &s : m_spots)
            if (s.xBand == xBand)
                out.push_back(s);
    }
    // The copies are sorted after the lock is released, so other threads wait only for the
    // copying.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.qrg < b.qrg; });
    return out;
}

void PanoramaSpotStore::clear()
{
    const std::lock_guard<std::mutex> g(m_lock);
    m_spots.clear();
}

int PanoramaSpotStore::count() const
{
    const std::lock_guard<std::mutex> g(m_lock);
    return int(m_spots.size());
}

} // namespace tvk::cluster
