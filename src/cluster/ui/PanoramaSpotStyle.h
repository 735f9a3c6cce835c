#pragma once
// What the windows that put spots onto a radio's panorama share: the class
// colour wells and their stored colours, and the five notifications they
// follow (logbook and contest spots, logged QSOs).
#include <QColor>
#include <QString>

#include <functional>

#include "common/OneDxSpotClass.h"

class QObject;
class QPushButton;
class QWidget;

namespace tvk::cluster {

// The colour of a class while none is stored (the system blue).
QColor panoramaDefaultColor();
// The colour stored under the key; the system blue when none or unreadable ("Error 2").
QColor storedPanoramaColor(const QString &key);
// Stores the colour under the key ("Error 1" when it cannot be archived).
void savePanoramaColor(const QString &key, const QColor &color);
void paintColorWell(QPushButton *well, const QColor &color);
QColor colorOfWell(const QPushButton *well);
// Asks for a colour with opacity; an invalid colour when cancelled.
QColor pickPanoramaColor(QWidget *parent, const QPushButton *well);

struct PanoramaSpotHandlers {
    std::function<void(const common::OneDxSpotClass &)> logbookSpot, contestSpot;
    // Call, frequency in kHz, mode of a logged QSO.
    std::function<void(const QString &, double, const QString &)> logbookQso, contestQso;
};
void observePanoramaSpots(QObject *observer, PanoramaSpotHandlers handlers);

} // namespace tvk::cluster
