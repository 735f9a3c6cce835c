#pragma once
// The DX Marathon count of one year, free of widgets: the countries worked
// (DXCC entities plus the WAE-only Marathon countries) and the 40 CQ zones,
// each on the eleven bands 160 m to 6 m and by mode class.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "logbook/QsoClass.h"
#include "reference/BandData.h"

namespace tvk::reference {
class Wae_List;
struct CountryClass;
} // namespace tvk::reference

namespace tvk::cluster {

using MarathonRow = reference::Grid_Dataset;

struct MarathonCount {
    QVector<MarathonRow> dxRows;  // worked countries only, sorted case-insensitively
    QVector<MarathonRow> cqRows;  // always zones 1 to 40
    int dxCount = 0;
    int cqCount = 0;
    // Calls of the QSOs counted for each WAE-only country, with repeats.
    QHash<QString, QStringList> waeCalls;
};

// The row field of a counted band ("m160" for "160m"); empty for other bands.
QString marathonFieldForBand(const QString &band);
// Sets the band, the worked mark and the mode class of one counted QSO;
// false when the band is not counted.
bool marathonMarkQso(MarathonRow &row, const QString &band, const QString &mode);

// qsos: that year's QSOs; their dxcc becomes the Marathon country.
MarathonCount countMarathon(logbook::QsoList &qsos, const reference::Wae_List &wae);

// The countries a show-all lists: every current entity with a number, plus
// the WAE-only countries, sorted case-insensitively, without repeats.
QStringList marathonAllCountryNames(const QVector<reference::CountryClass> &entities, const QStringList &waeOnly);
// One row per name: the counted one when there is one, else an empty row.
QVector<MarathonRow> marathonShowAll(const QVector<MarathonRow> &counted, const QStringList &names);
// Only the worked rows.
QVector<MarathonRow> marathonShowLess(const QVector<MarathonRow> &rows);

// Rows with the named field set (the columns' tool tips).
int marathonRowsWithFlag(const QVector<MarathonRow> &rows, const QString &field);
// The year pop-up: the current year down to the first QSO's (only the
// current one when that lies later or the logbook is empty), newest first.
QStringList marathonYears(int currentYear, qint64 yearOfFirstQso);
QString marathonStatusLine(int dxCount, int cqCount);
// The informative text of the WAE alert: one call per line.
QString marathonWaeCallsText(const QStringList &calls);

} // namespace tvk::cluster
