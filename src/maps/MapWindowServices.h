#pragma once
// What the map window takes from parts of the program above it. The
// application installs these at start-up; without one the window simply
// leaves that part out.
#include <QList>
#include <QString>

#include <functional>

namespace tvk::maps {

// One own area: its name and the locator of its centre.
struct OwnAreaLabel {
    QString area;
    QString locator;
};

struct MapWindowServices {
    // The operator's own areas (read from "Own_Areas.data" by their owner);
    // unset: no own-area labels.
    std::function<QList<OwnAreaLabel>()> ownAreas;

    static MapWindowServices &shared();
};

} // namespace tvk::maps
