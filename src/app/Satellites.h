#pragma once
// The program-wide satellite list: the user's stored list, or the built-in one.
#include <QByteArray>
#include <QList>
#include <QStringList>

#include "logbook/SatelliteInfo.h"

namespace tvk::app {

inline const QString kSatellitesKey = QStringLiteral("ArraySatellitesNew");

// The built-in table as shipped: "short, long" texts; the first two have no
// separator and are skipped when the list is built (the windows offer them).
const QStringList &builtInSatelliteTexts();
QList<logbook::SatelliteInfo> builtInSatellites();

// Decodes a stored list (a keyed archive whose root is a list of
// SatelliteInfo). Empty optional with a message when the data is damaged.
std::optional<QList<logbook::SatelliteInfo>> decodeSatellites(const QByteArray &data, QString *error = nullptr);

// Fills `list` from the stored data: a decoded non-empty list wins; without
// data, after a failure or with an empty list the built-in list is used.
// Nothing is written back.
void initSatellites(const QByteArray &stored, QList<logbook::SatelliteInfo> &list);

} // namespace tvk::app
