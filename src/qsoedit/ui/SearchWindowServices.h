#pragma once
// What the edit and search windows need from the rest of the program, which
// sits above them: the satellite list, the map window, the paper-QSL window
// and the eQSL card download. The application installs these at start-up;
// without one the action simply does nothing.
#include <QList>
#include <QVariantMap>

#include <functional>

#include "logbook/PairClass.h"
#include "logbook/QsoClass.h"
#include "logbook/SatelliteInfo.h"

namespace tvk::qsoedit {

struct SearchWindowServices {
    std::function<QList<logbook::SatelliteInfo>()> satellites;
    // Opens the map window and shows the pins (value = locator, key = label).
    std::function<void(const QList<logbook::PairClass> &)> showStations;
    // Opens the paper-QSL window with these QSOs (empty: the new ones).
    std::function<void(const logbook::QsoList &)> printPaperQsls;
    // Queues one eQSL card download (the account of getEqslPrefs).
    std::function<void(const logbook::QsoClass &, const QVariantMap &)> requestEqslImage;

    // Why printing paper QSLs or loading eQSL card images cannot run yet (the
    // window or download that does it is not installed); empty when it can.
    QString paperQslUnavailableReason() const;
    QString eqslImagesUnavailableReason() const;

    // The satellites, empty when none are installed.
    QList<logbook::SatelliteInfo> satelliteList() const
    {
        return satellites ? satellites() : QList<logbook::SatelliteInfo>();
    }

    static SearchWindowServices &shared();
};

} // namespace tvk::qsoedit
