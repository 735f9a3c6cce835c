#pragma once
// The rules of the logging window's Logbook, QSO and QSL menus and of the
// log table's context menu: which items are enabled and how they read, which
// QSOs an action works on, the texts it sends or asks with.
// Pure logic; the window applies it.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

#include "adif/Adif.h"
#include "app/MenuValidation.h"
#include "logbook/QsoClass.h"

namespace tvk::logbook {
class LogModel;
}

namespace tvk::app {

// What the log menus' rules look at.
struct LogMenuState {
    int selectedRows = 0;
    int shownQsos = 0;
    bool chartsAreComputing = false;
    bool broadcastEnabled = false;    // any N1MM-style network broadcast switched on
    bool tcpClientConnected = false;  // a station is connected to the logbook server
    bool syncLogInUse = false;
    int collectedAddresses = 0;
    int callbookAnswerEntries = 0;
    bool manualTimeEntry = false;  // the time-mode pop-up is on manual entry
    bool tqslRunning = false;      // an LoTW upload is being signed
};

// Verdict for one of the log menus' actions; every other action is enabled.
MenuVerdict validateLogMenuItem(const QString &action, const LogMenuState &s);

// The count an item carries beside its title: how many QSOs the action would
// take when nothing is selected (some items carry theirs always).
enum class MenuBadge { None, TotalQsos, QslsToPrint, LotwOut, EqslOut, NewForClublog, CollectedAddresses };
MenuBadge logMenuBadge(const QString &action, int selectedRows);
// The title with the count right-aligned where a shortcut would stand; a
// count of 0 shows nothing.
QString titleWithBadge(const QString &title, qint64 count);

// The rows a context-menu action works on: none for a row outside the table;
// the whole selection (table order) when the clicked row is part of it; else
// the clicked row alone.
QList<int> contextTargetRows(int clickedRow, int shownQsos, const QList<int> &selectedRows);

// The same stored QSO, as a table row shown earlier and one shown now: where
// both carry a uuid, that decides (a record id can come back for a newer QSO
// once the last one was deleted); else the record id.
bool sameShownRecord(const logbook::QsoClass &a, const logbook::QsoClass &b);
// The rows of shown that hold the records of kept, in table order.
QList<int> rowsOfRecords(const logbook::QsoList &shown, const logbook::QsoList &kept);

// The web page of a station for a context-menu tag (1 HamQTH, 2 QRZ, 3 the
// further XML callbook, 4 Club Log log search); empty for other tags.
QString stationWebPage(quint64 tag, const QString &call);

// "dx 14025.3 CALL MODE \r\n" and the note proposal without the line end.
QString dxSpotLine(const logbook::QsoClass &q);
QString dxSpotProposal(const logbook::QsoClass &q);
bool isOlderThanTenMinutes(const logbook::QsoClass &q, const QDateTime &now);
// The QSOs of a set that are spotted. askForOld is asked once, at the first
// QSO older than ten minutes; its answer holds for every old QSO of the set.
logbook::QsoList qsosToSpot(const logbook::QsoList &set, const QDateTime &now, const std::function<bool()> &askForOld);

// The question before deleting: names the call when the context menu
// deletes exactly one QSO.
QString deleteQuestion(const logbook::QsoList &targets, bool fromContextMenu);

// Rows of a duplicate list to select: every copy after the first of a group
// (same call, band and mode within 2 s of the group's first QSO).
QList<int> dupeRowsToSelect(const logbook::QsoList &qsos);

// Colour code written on the twins (by uuid in the synced logbook, else by
// row id) of the changed QSOs in the loaded list.
void setColorCodeOnTwins(logbook::QsoList &all, const logbook::QsoList &changed, qint64 code, bool syncLog);

// Fields the "Clear Field" submenu offers; each title, lower-cased, is a QSO
// property and a logbook column.
const QStringList &clearableFieldTitles();
bool isClearableField(const QString &title);
// Empties the field on every QSO and in the logbook; false at the first
// write the logbook refused (the QSOs before it are changed) or for a title
// that is not a clearable field.
bool clearFieldOnQsos(logbook::LogModel &log, logbook::QsoList &qsos, const QString &title);

// An export file written by a job of its own, page by page: the given QSOs,
// or with none the whole logbook read row by row, oldest first.
struct ExportRequest {
    QString path;
    bool adx = false;
    adif::WriteSettings settings;  // taken when the export starts
    std::optional<logbook::QsoList> qsos;
    bool synced = false;   // the synced logbook, else the file at logPath
    QString logPath;
};
// Replaces the file only when every QSO was written (false with the reason in
// *error, or cancelled with *error empty: then nothing is left behind).
// progress(done, total) follows every page.
bool writeExportFile(const ExportRequest &request, const std::atomic_bool &cancelled,
                     const std::function<void(qint64 done, qint64 total)> &progress, QString *error);

} // namespace tvk::app
