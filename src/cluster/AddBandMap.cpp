/*
 * Maps a choice in the band pop-up to a row of the band plan and that row's lower edge, and builds
 * the window title and the settings keys, whose numeric suffix keeps the windows' values apart.
 */
#include "cluster/AddBandMap.h"

#include <QObject>

namespace tvk::cluster {

QStringList addBandMapBandTitles()
{
    return {QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m"), QStringLiteral("30m"),
            QStringLiteral("20m"),  QStringLiteral("17m"), QStringLiteral("15m"), QStringLiteral("12m"),
            QStringLiteral("10m"),  QStringLiteral("6m"),  QStringLiteral("2m"),  QStringLiteral("60m")};
}

// "60m" is the last title, at index 11, but its plan row is 12, so the title decides. For the
// other titles index and row agree: "40m" is item 2 and row 2.
int addBandMapRowForItem(int itemIndex, const QString &title)
{
    return title == QLatin1String("60m") ? 12 : itemIndex;
}

std::optional<double> addBandMapLowerEdge(const BandMapPlan &plan, int row)
{
    // The plan holds the 60 m row alone when "QRGs" has no 12 rows; row 12
    // then does not exist, as for the main map.
    if (row < 0 || size_t(row) >= plan.size())
        return std::nullopt;
    return plan[size_t(row)][0];
}

QString addBandMapBandKey(qint64 index)
{
    return QStringLiteral("AddBandMapBandIdx_%1").arg(index);
}

QString addBandMapPpkKey(qint64 index)
{
    return QStringLiteral("AddBandMapPpkIdx_%1").arg(index);
}

QString addBandMapTimeKey(qint64 index)
{
    return QStringLiteral("AddBandMapTimeIdx_%1").arg(index);
}

QString addBandMapFrameKey(qint64 index)
{
    return QStringLiteral("AddBandMapWinFrame_%1").arg(index);
}

QString addBandMapTitle(const QString &bandTitle)
{
    return QObject::tr("Band Map (") + bandTitle + QLatin1Char(')');
}

} // namespace tvk::cluster
