/*
 * Turns a band plan row and a zoom (ppk, pixels per kHz) into positions, scale ticks and label
 * rectangles, and keeps the spots shown on a map. A drawing pass takes spots with their ids from
 * spotsOnBand, places their labels with layoutBandMapLabels and hands the rectangles back through
 * setLabelRects, after which hitTest can find a spot under a point. The store's methods share one
 * mutex and return copies, so results stay valid when the store changes. BandMapRadioFollower
 * separately decides when a radio's frequency should move the map.
 */
#include "cluster/BandMap.h"

#include <QDateTime>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tvk::cluster {

using common::OneDxSpotClass;

namespace {

// Guards the reads of elements 0 and 3, the band edges; it checks the count, not the values.
bool hasRow(const QList<double> &qrgArray)
{
    return qrgArray.size() >= 4;
}

// A bogus plan (a band of millions of kHz) must not stall drawing.
constexpr double kMaxScaleSteps = 200000;

// When the spot was heard, in seconds since 1970; nothing when unknown.
std::optional<double> spotTime(const OneDxSpotClass &spot)
{
    if (spot.spotTimeStamp.isValid())
        return spot.spotTimeStamp.toMSecsSinceEpoch() / 1000.0;
    if (spot.timeSince1970 > 0)
        return spot.timeSince1970;
    return std::nullopt;
}

} // namespace

double bandMapQrgToY(const QList<double> &qrgArray, double ppk, double kHz)
{
    if (!hasRow(qrgArray))
        return 20.0;
    return ppk * (qrgArray.at(3) - kHz) + 20.0;
}

std::optional<double> bandMapYToQrg(const QList<double> &qrgArray, double ppk, double y)
{
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // ones, before the division below.
    if (!hasRow(qrgArray) || !(ppk > 0))
        return std::nullopt;
    return qrgArray.at(3) - (y - 20.0) / ppk;
}

double bandMapContentHeight(const QList<double> &qrgArray, double ppk)
{
    if (!hasRow(qrgArray))
        return 60.0;
    // The 60 points are 20 below the upper edge and 40 above the lower one. For 7000 to 7200 kHz
    // at 2 px/kHz the height is 460 and the lower edge lies at 420. A reversed row counts as zero
    // height.
    return std::max(0.0, (qrgArray.at(3) - qrgArray.at(0)) * ppk) + 60.0;
}

QString bandMapLabelText(const QString &dxCall)
{
    return OneDxSpotClass::stripMarks(dxCall);
}

BandMapLayout layoutBandMapLabels(const QList<BandMapLabelInput> &labels, double width)
{
    BandMapLayout out;
    double rightmost = 0;
    bool any = false;
    for (const auto &label : labels) {
        QRectF r(7.0, label.y, label.size.width(), label.size.height());
        bool moved = true;
        // After each shift the search restarts at the first placed label, since the new position
        // may touch one already passed. Every shift goes right, so the loop ends. Three labels 40
        // wide at the same height start at 7, 52 and 97, which puts the divider at 142. A label
        // pushed beyond the width stays there even if it still overlaps.
        while (moved) {
            moved = false;
            for (const QRectF &placed : std::as_const(out.rects)) {
                if (placed.intersects(r)) {
                    r.moveLeft(placed.right() + 5.0);
                    moved = r.left() <= width;
                    break;
                }
            }
        }
        out.rects.append(r);
        rightmost = any ? std::max(rightmost, r.right()) : r.right();
        any = true;
    }
    out.dividerX = any ? rightmost + 5.0 : 5.0;
    return out;
}

QList<ScaleTick> frequencyScaleTicks(const QList<double> &qrgArray, double ppk)
{
    QList<ScaleTick> ticks;
    if (!hasRow(qrgArray))
        return ticks;
    const double low = qrgArray.at(0);
    const double up = qrgArray.at(3);
    // Infinite edges must be refused before the loop, which might otherwise never end.
    if (!std::isfinite(low) || !std::isfinite(up) || (up - low) / 2.5 > kMaxScaleSteps)
        return ticks;
    // Starts on a multiple of 5 so that the 2.5 steps hit every 5 and 10 kHz mark: a lower edge of
    // 7001.5 starts at 7005.
    double f = std::ceil(std::trunc(low) / 5.0) * 5.0;
    for (; f <= up; f += 2.5) {
        // The half steps truncate to numbers ending in 2 or 7, so they fall through to the short
        // tick: 7002.5 gives 7002. Those ticks need a zoom of at least 3, and labels on the odd
        // multiples of 5 need 5.
        const auto n = static_cast<long long>(std::trunc(f));
        ScaleTick t;
        t.kHz = f;
        t.y = bandMapQrgToY(qrgArray, ppk, f);
        if (n % 10 == 0) {
            t.x0 = 45;
            t.label = true;
        } else if (n % 5 == 0) {
            t.x0 = 52;
            t.label = ppk >= 5.0;
        } else if (ppk >= 3.0) {
            t.x0 = 57;
        } else {
            continue;
        }
        ticks.append(t);
    }
    return ticks;
}

BandMapPlan bandMapPlanFromSetting(const QVariantList &qrgs)
{
    BandMapPlan plan;
    const auto value = [&](qsizetype i) { return qrgs.at(i).toDouble(); };
    if (qrgs.size() >= 48) {
        for (qsizetype row = 0; row < 12; ++row)
            plan.push_back({value(4 * row), value(4 * row + 1), value(4 * row + 2), value(4 * row + 3)});
    }
    // A custom 60 m range counts only when the setting has exactly 50 numbers and both extra ones
    // reach 4000. The plan therefore has either 13 rows or just the 60 m one, and
    // bandMapRowForBand depends on that.
    if (qrgs.size() == 50 && value(48) >= 4000 && value(49) >= 4000) {
        plan.push_back({value(48), value(48), value(49), value(49)});
    } else {
        // The whole range that counts as 60 m, so that no 60 m spot and no
        // 60 m frequency falls outside the shown scale.
        plan.push_back({5250, 5250, 5450, 5450});
    }
    return plan;
}

bool bandMapShowsBand(qint64 xBand)
{
    return (xBand >= 1 && xBand <= 11) || xBand == 20;
}

std::optional<BandMapRow> bandMapRowForBand(const BandMapPlan &plan, qint64 xBand)
{
    // Band 20 is 60 m and sits in the last row, while bands 1 to 11 use rows 0 to 10. Row 11 is
    // not handed out here.
    if (xBand == 20) {
        if (plan.size() == 13)
            return plan[12];
        return std::nullopt;
    }
    // Without the 12 rows the plan holds only the 60 m row.
    if (xBand >= 1 && xBand <= 11 && plan.size() >= 13)
        return plan[size_t(xBand - 1)];
    return std::nullopt;
}

QList<double> bandMapRowList(const BandMapRow &row)
{
    return {row[0], row[1], row[2], row[3]};
}

QStringList bandMapPpkTitles()
{
    // Translations must keep the number in front, because leadingNumberOfTitle reads the zoom from
    // there.
    QStringList titles{QObject::tr("Full band")};
    for (int i = 1; i <= 5; ++i)
        titles << QObject::tr("%1 px/kHz").arg(i);
    for (int i : {7, 10, 15, 20, 30, 40})
        titles << QObject::tr("%1 px/kHz").arg(i);
    return titles;
}

QStringList bandMapLifetimeTitles()
{
    return {QStringLiteral("5 min"),  QStringLiteral("10 min"), QStringLiteral("15 min"), QStringLiteral("20 min"),
            QStringLiteral("30 min"), QStringLiteral("45 min"), QStringLiteral("60 min"), QStringLiteral("90 min"),
            QStringLiteral("120 min")};
}

double leadingNumberOfTitle(const QString &title)
{
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)"));
    const auto m = number.match(title);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// With 100 to 500 visible, a needle at 505 gives 115 and one at 105 gives 95. The result is not
// clamped to the content: a needle at 5 gives -5.
std::optional<double> bandMapScrollForNeedle(double needleY, double visibleLower, double visibleHeight)
{
    if (visibleLower > needleY - 10)
        return needleY - 10;
    if (visibleLower + visibleHeight < needleY + 10)
        return needleY - visibleHeight + 10;
    return std::nullopt;
}

// ---- spot store

bool BandMapSpotStore::newSpot(const OneDxSpotClass &spot)
{
    QMutexLocker g(&m_lock);
    for (qsizetype i = 0; i < m_spots.size(); ++i) {
        const OneDxSpotClass &held = m_spots.at(i).spot;
        if (held.dxCall == spot.dxCall && held.xMode == spot.xMode && held.band == spot.band) {
            // A spot of equal time replaces the held one. The replacement gets a new id and moves
            // to the end, so an id fetched earlier no longer finds it.
            if (spot.timeSince1970 < held.timeSince1970)
                return false;
            m_spots.removeAt(i);
            break;
        }
    }
    m_spots.append({m_nextId++, spot});
    return true;
}

void BandMapSpotStore::addSpotArray(const QList<OneDxSpotClass> &spots)
{
    // No duplicate or age check is made here, unlike in newSpot.
    QMutexLocker g(&m_lock);
    for (const auto &s : spots)
        m_spots.append({m_nextId++, s});
}

bool BandMapSpotStore::removeOneSpot(const OneDxSpotClass &spot)
{
    if (spot.dxCall.isEmpty() || spot.band.isEmpty())
        return false;
    // Marks are stripped from both calls, so a spot matches whether or not either side carries
    // them. The mode is not compared.
    const QString call = OneDxSpotClass::stripMarks(spot.dxCall);
    QMutexLocker g(&m_lock);
    for (qsizetype i = 0; i < m_spots.size(); ++i) {
        const OneDxSpotClass &held = m_spots.at(i).spot;
        if (held.band == spot.band && OneDxSpotClass::stripMarks(held.dxCall) == call) {
            m_spots.removeAt(i);
            return true;
        }
    }
    return false;
}

int BandMapSpotStore::removeSpots(double minutes, const QDateTime &now)
{
    const double nowSecs = now.toMSecsSinceEpoch() / 1000.0;
    QMutexLocker g(&m_lock);
    const auto before = m_spots.size();
    m_spots.removeIf([&](const Entry &e) {
        const auto t = spotTime(e.spot);
        // Spots of unknown time are never removed by age, and one exactly as old as the lifetime
        // stays.
        return t && (nowSecs - *t) / 60.0 > minutes;
    });
    return int(before - m_spots.size());
}

int BandMapSpotStore::recolor(const std::function<bool(const OneDxSpotClass &)> &match,
                              const std::function<void(OneDxSpotClass &)> &colour)
{
    // Both callbacks run with the lock held, and the mutex is not recursive: calling the store
    // from them would deadlock.
    QMutexLocker g(&m_lock);
    int n = 0;
    for (auto &e : m_spots) {
        if (match(e.spot)) {
            colour(e.spot);
            ++n;
        }
    }
    return n;
}

QList<QPair<quint64, OneDxSpotClass>> BandMapSpotStore::spotsOnBand(qint64 xBand) const
{
    QList<QPair<quint64, OneDxSpotClass>> out;
    {
        QMutexLocker g(&m_lock);
        for (const auto &e : m_spots)
            if (e.spot.xBand == xBand)
                out.append({e.id, e.spot});
    }
    // Sorting works on the copies, after the lock is released. Being stable, it keeps spots of
    // equal frequency in arrival order, so their labels do not swap places between passes.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return a.second.qrg < b.second.qrg; });
    return out;
}

void BandMapSpotStore::setLabelRects(const QList<QPair<quint64, QRectF>> &rects)
{
    QMutexLocker g(&m_lock);
    // Matching by id lets the store change between fetching the spots and returning the
    // rectangles; ids that are gone are skipped.
    for (const auto &[id, rect] : rects) {
        for (auto &e : m_spots) {
            if (e.id == id) {
                e.spot.labelRect = rect;
                break;
            }
        }
    }
}

std::optional<QPair<quint64, OneDxSpotClass>> BandMapSpotStore::hitTest(const QPointF &p, qint64 xBand) const
{
    QMutexLocker g(&m_lock);
    // The band is tested too because spots of other bands may keep rectangles from when they were
    // last drawn. Where labels overlap, the earliest arrival wins.
    for (const auto &e : m_spots)
        if (e.spot.xBand == xBand && e.spot.labelRect.contains(p))
            return QPair<quint64, OneDxSpotClass>{e.id, e.spot};
    return std::nullopt;
}

bool BandMapSpotStore::removeId(quint64 id)
{
    QMutexLocker g(&m_lock);
    return m_spots.removeIf([&](const Entry &e) { return e.id == id; }) > 0;
}

QList<OneDxSpotClass> BandMapSpotStore::getAllSpots() const
{
    QMutexLocker g(&m_lock);
    QList<OneDxSpotClass> out;
    out.reserve(m_spots.size());
    for (const auto &e : m_spots)
        out.append(e.spot);
    return out;
}

int BandMapSpotStore::count() const
{
    QMutexLocker g(&m_lock);
    return int(m_spots.size());
}

// ---- radios

std::optional<double> BandMapRadioFollower::newFrequencyFromTrx(int trx, double kHz)
{
    // Both radios are remembered, but only the active one moves the map. If radio 2 reports 14025
    // while 1 is active, nothing is returned; toggleActive(2) then answers 14025.
    if (trx == 1)
        m_lastQrg1 = kHz;
    else if (trx == 2)
        m_lastQrg2 = kHz;
    else
        return std::nullopt;
    if (trx == m_activeTrx)
        return kHz;
    return std::nullopt;
}

std::optional<double> BandMapRadioFollower::toggleActive(int trx)
{
    m_activeTrx = trx;
    // Zero stands for a radio not heard yet, so the map stays where it is.
    const double last = trx == 1 ? m_lastQrg1 : trx == 2 ? m_lastQrg2 : 0.0;
    if (last > 0)
        return last;
    return std::nullopt;
}

} // namespace tvk::cluster
