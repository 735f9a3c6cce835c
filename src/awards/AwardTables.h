#pragma once
// The rules of the award windows: which dataset a band-matrix window asks
// for and how it totals, marks and filters its rows; the DXCC counter table;
// the filters of the prefix, grid and IOTA lists. The windows only show what
// these answer.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

#include "reference/BandData.h"
#include "reference/CountryClass.h"

namespace tvk::logbook {

class AwardDatasets;

// ----- band-matrix windows -----

enum class BandMatrixKind { Cq, Itu, UsStates, Counties, Dok, Waip, Tpea, JccState, JccCounty };

// What the logging window is asked to list for a clicked row.
enum class ShowQsosKind { Cq, Itu, State, County, Gun, Prefix, Grid, Iota };

struct BandMatrixSettings {
    QString className;    // the window's own name
    QString title;
    QString queueLabel;   // where totals are counted
    QStringList summedKeys;
    QString statusFormat;   // "%1" = rows; empty: no status line
    QString tooltipFormat;  // "%1" = column title, "%2" = total
    bool markNotWorked = false;
    bool hasNameColumn = false;
    int qslItems = 4;  // QSL pop-up items including "all"
    ShowQsosKind show = ShowQsosKind::State;
    QList<qint64> adifs;  // entities handed with a state request
};

const BandMatrixSettings &bandMatrixSettings(BandMatrixKind kind);

// Sends the dataset request of the kind (not for Counties, which is synchronous).
void requestBandMatrix(AwardDatasets &datasets, BandMatrixKind kind, int mode, int qsl);

// A new row whose summed keys hold the column sums (absent counts 0).
reference::BandData columnTotals(const QVector<reference::BandData> &rows, const QStringList &keys);
// Entry cells are marked when the row's `all` is absent or 0.
bool isMarkedNotWorked(const reference::BandData &row);
// The code a show request carries for a row: the US state after the last ", ", else the entry.
QString showKeyForRow(BandMatrixKind kind, const reference::BandData &row);
// The JCC city filter: 0 all, 1 guns (5), 2 cities (4), 3 cities and wards (4 or 6), 4 wards (6).
QVector<reference::BandData> filterJccCounties(const QVector<reference::BandData> &rows, int index);
// Fills entry_2 of zone rows from the entity texts; false (and nothing filled) when too few.
bool fillZoneNames(QVector<reference::BandData> &rows, const QStringList &names, int needed);
// Stable sort by one key (texts for entry/entry_2, numbers otherwise; absent sorts as 0).
void sortBandRows(QVector<reference::BandData> &rows, const QString &key, bool ascending);

// ----- DXCC counter table -----

using DxccCounterRow = std::array<qint64, 15>;
struct DxccCounter {
    // Rows 0-10 of the table; rows 2, 5 and 8 are spacers and stay zero.
    std::array<DxccCounterRow, 11> rows{};
};
DxccCounter getNumbersOfDXCCs(const QStringList &infoStrings, int qslIndex);

struct DxccSummary {
    qint64 wkd5 = 0, wkd6 = 0, wkd9 = 0, wkd10 = 0, wkdWarc = 0, wkd26 = 0;
    qint64 cfd5 = 0, cfd6 = 0, cfd9 = 0, cfd10 = 0, cfdWarc = 0, cfd26 = 0;
};
DxccSummary makeSummaryData(const DxccCounter &counter);
// The counter-table labels ("CW wkd:" ...; spacers empty).
QString dxccCounterLabel(int row);

// Entity-list filter: 0 all, 1 current, 2 deleted; hideNotWorked drops empty and "..." strings.
struct DxccListEntry {
    QString prefix, name, cnt;
    qint64 adif = 0;
    bool deleted = false;
    QString infoString;
};
QVector<DxccListEntry> filterDxccEntities(const QVector<DxccListEntry> &all, int shown, bool hideNotWorked,
                                          int *totalEntities);

// ----- prefix, grid and IOTA lists -----

bool wpxPasses(const reference::Wpx_Dataset &row, int qsl, int mode, int continent);
bool gridPasses(const reference::Grid_Dataset &row, int qsl, int mode);
bool iotaPasses(const reference::IotaClass &row, int region, int qsl);
// The flag of an IOTA row by column identifier (false for others).
bool iotaFlag(const reference::IotaClass &row, const QString &name);

} // namespace tvk::logbook
