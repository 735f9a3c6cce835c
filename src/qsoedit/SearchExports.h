#pragma once
// File exports of search results: ADIF, ADX (optionally with added fields),
// CSV and the SOTA activator log. Texts are built in memory and written
// atomically.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "adif/Adif.h"
#include "logbook/QsoClass.h"

namespace tvk::logbook {
class LogModel;
}

namespace tvk::qsoedit {

using logbook::QsoClass;
using logbook::QsoList;

namespace SearchExports {

// 31 fields per line, each in double quotes with embedded quotes doubled
// (RFC 4180, with ";" between fields), lines ending CR LF.
QByteArray csvText(const QsoList &qsos, const QStringList &userFieldLabels);

struct SotaOptions {
    QString myCallsign;        // the logbook's own call
    QString typedOwnSummit;    // used when no user field targets my_sota_ref
    bool withNotes = false;
    QString mySotaRefField;    // "user_n" of the my_sota_ref target, or empty
    QString sotaRefField;      // "user_n" of the sota_ref target, or empty
    QString stationCallField;  // "user_n" of the station_callsign target, or empty
    // The three fields from the open logbook (targets 3, 2 and 7).
    static SotaOptions fromLog(logbook::LogModel &log);
};
// One "V2" line per QSO, oldest first; no header.
QByteArray sotaText(const QsoList &qsos, const SotaOptions &options);

// The fields of the special-export sheet: rows of (name, value); rows with an
// empty value are skipped, a later row with the same name replaces an earlier one.
adif::AdifTagList specialTags(const QList<QPair<QString, QString>> &rows);
QByteArray adifText(const QsoList &qsos, const adif::AdifTagList &tags = {});
QByteArray adxText(const QsoList &qsos, const adif::AdifTagList &tags = {});


} // namespace SearchExports

} // namespace tvk::qsoedit
