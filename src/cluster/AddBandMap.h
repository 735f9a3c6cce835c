#pragma once
// The rules of the additional band maps, free of widgets: the band pop-up,
// the per-window settings keys and the row a choice shows.
#include <QString>
#include <QStringList>

#include <optional>

#include "cluster/BandMap.h"

namespace tvk::cluster {

// Plan rows 0 to 10 (160 m to 2 m in plan order), then "60m" for row 12.
QStringList addBandMapBandTitles();
// The plan row of a band item: its index, or 12 for "60m".
int addBandMapRowForItem(int itemIndex, const QString &title);
// The lower edge of that plan row, when the plan has it.
std::optional<double> addBandMapLowerEdge(const BandMapPlan &plan, int row);

// The settings keys of one window (%li = its index).
QString addBandMapBandKey(qint64 index);
QString addBandMapPpkKey(qint64 index);
QString addBandMapTimeKey(qint64 index);
QString addBandMapFrameKey(qint64 index);

// The window title for a band item.
QString addBandMapTitle(const QString &bandTitle);

} // namespace tvk::cluster
