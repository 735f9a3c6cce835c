/*
 * Holds the spot copies of one announced-call window in arrival order and hides superseded ones by
 * flag instead of deleting them. addNewSpot sets the doppelt flags, and rows, remove and
 * recolorShown rely on them to tell shown copies from hidden ones. age refreshes the times and
 * thins the list. The free functions build the window's texts and list the notifications for a
 * user action, in posting order.
 */
#include "cluster/AnnouncedCalls.h"

#include <memory>

#include "platform/NotificationNames.h"

namespace tvk::cluster {

using common::OneDxSpotClass;

QString announcedPositionKey(qint64 index)
{
    return QStringLiteral("WinAnnDxPosition_%1").arg(index);
}

QString announcedWindowTitle(const QString &call, qint64 index)
{
    return QStringLiteral("%1 (%2)").arg(call).arg(index);
}

namespace {

bool sameStation(const OneDxSpotClass &a, const OneDxSpotClass &b)
{
    return a.dxCall == b.dxCall && a.xMode == b.xMode && a.band == b.band;
}

void stampIfMissing(OneDxSpotClass &spot, const QDateTime &now)
{
    // A spot without a time would never age out and keep its window open for good.
    if (!spot.spotTimeStamp.isValid()) {
        // Both time fields are set together: timeSince1970 ranks the copies in addNewSpot, while
        // age recomputes it from the stamp.
        spot.spotTimeStamp = now;
        spot.timeSince1970 = double(now.toMSecsSinceEpoch()) / 1000.0;
    }
}

} // namespace

void AnnouncedCallStore::addNewSpot(const OneDxSpotClass &spot)
{
    OneDxSpotClass copy = spot;
    stampIfMissing(copy, now());
    m_all.append(std::move(copy));
    const OneDxSpotClass &added = m_all.back();
    // The added copy matches itself, so newest always ends as a valid index. The strict comparison
    // keeps the earlier copy on a tie: with times 100, 160 and 160, the second copy is shown and
    // the other two are flagged.
    qsizetype newest = -1;
    for (qsizetype i = 0; i < m_all.size(); ++i) {
        if (!sameStation(m_all[i], added))
            continue;
        if (newest < 0 || m_all[i].timeSince1970 > m_all[newest].timeSince1970)
            newest = i;
    }
    for (qsizetype i = 0; i < m_all.size(); ++i)
        if (sameStation(m_all[i], m_all[newest]))
            m_all[i].doppelt = i != newest;
}

void AnnouncedCallStore::age()
{
    const QDateTime t = now();
    QList<OneDxSpotClass> kept;
    kept.reserve(m_all.size());
    for (OneDxSpotClass &s : m_all) {
        if (s.spotTimeStamp.isValid())
            s.timeSince1970 = double(s.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
        const double minutes = spotAgeMinutes(s, t);
        s.ago = spotAgeText(minutes);
        // A copy exactly at the limit stays. Survivors keep their arrival order, which decides
        // ties in addNewSpot.
        if (minutes / 60.0 > kSpotMaxAgeHours)
            continue;
        kept.append(std::move(s));
    }
    m_all = std::move(kept);
}

void AnnouncedCallStore::remove(const OneDxSpotClass &shown)
{
    // Rows are copies, so the stored spot is found again by station and exact time. Flags are not
    // recomputed here; older copies of the station stay hidden until addNewSpot next handles it.
    for (qsizetype i = 0; i < m_all.size(); ++i)
        if (!m_all[i].doppelt && sameStation(m_all[i], shown) && m_all[i].timeSince1970 == shown.timeSince1970) {
            m_all.removeAt(i);
            return;
        }
}

void AnnouncedCallStore::recolorShown(const std::function<void(OneDxSpotClass &)> &recolor)
{
    if (!recolor)
        return;
    for (OneDxSpotClass &s : m_all)
        if (!s.doppelt)
            recolor(s);
}

void AnnouncedCallStore::recolorAdif(qint64 adif, const std::function<void(OneDxSpotClass &)> &recolor)
{
    if (!recolor)
        return;
    // Hidden copies are recoloured too, unlike in recolorShown. The callback works on the stored
    // spots in place and must not add or remove any while the loop runs.
    for (OneDxSpotClass &s : m_all)
        if (s.adif == adif)
            recolor(s);
}

SpotRows AnnouncedCallStore::rows(const QList<SpotSortKey> &keys) const
{
    SpotRows out;
    // Each row owns a constant copy, so later ageing or recolouring does not change rows already
    // handed out; the caller has to fetch them again.
    for (const OneDxSpotClass &s : m_all)
        if (!s.doppelt)
            out.append(std::make_shared<const OneDxSpotClass>(s));
    sortSpots(out, keys);
    return out;
}

QString announcedToolTip(const SpotRows &rows)
{
    QString tip;
    for (const SpotPtr &s : rows)
        tip += s->dxDe + QStringLiteral("  ") + QString::asprintf("%0.1f", s->qrg) + QStringLiteral("  ") + s->mode +
               QStringLiteral("  ") + s->ago + QStringLiteral("  ") + s->note + QLatin1Char('\n');
    return tip;
}

QStringList announcedDoubleClickPosts(const QString &column, const OneDxSpotClass &spot)
{
    // A double click tunes the radio only from the frequency column; any other column just fills
    // the log. WSJT is told only when the spot carries its data.
    if (column != QLatin1String("qrg"))
        return {notif::SetLogWithSpot};
    QStringList names{notif::SetLogWithSpot, notif::SetTrx};
    if (!spot.wsjtData.isEmpty())
        names.append(notif::SetWsjtWithSpot);
    return names;
}

QStringList announcedToLogPosts(const OneDxSpotClass &spot)
{
    QStringList names{notif::SetLogWithSpot};
    if (!spot.wsjtData.isEmpty())
        names.append(notif::SetWsjtWithSpot);
    return names;
}

QStringList announcedQsyToLogPosts(const OneDxSpotClass &spot)
{
    QStringList names{notif::SetTrx, notif::SetLogWithSpot};
    if (!spot.wsjtData.isEmpty())
        names.append(notif::SetWsjtWithSpot);
    return names;
}

} // namespace tvk::cluster
