// Fuzz target for the locators the contest grid map is handed from the log
// (typed, imported or sent by peers). Input: lines of text, the first the
// own locator, the rest worked squares and locators. The map must answer
// with at most one path per valid locator, every point a real place.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "contestwindow/ContestGridMap.h"

using namespace tvk::contest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = text.split(u'\n');
    const QString own = lines.takeFirst();
    ContestGridLayers layers;
    layers.regionChanged(tvk::platform::GeoRegion{{50.0, 10.0}, 6.0, 12.0}, 900.0);
    layers.updateGrids(lines);
    layers.setMyLocator(own);
    layers.updatePaths(lines);
    qsizetype valid = 0;
    for (const QString &l : lines)
        valid += isGridMapLocator(l) ? 1 : 0;
    if (layers.pathLines().size() > valid)
        std::abort();
    for (const auto &path : layers.pathLines())
        for (const auto &p : path->points())
            if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || std::abs(p.latitude) > 90.0 ||
                std::abs(p.longitude) > 180.0)
                std::abort();
    return 0;
}
