#pragma once
// SOTA log export: the selected QSOs as the SOTA database's CSV, version 2.
// One line per QSO, CRLF, no header:
//   V2,own call,own summit,dd/MM/yy,HHmm,14.062MHz,mode,call,other summit,note
// (The WWFF export is the special ADIF export of the logging window.)
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "logbook/QsoClass.h"

namespace tvk::logbook {
class LogModel;
}

namespace tvk::exports {

// The user fields ("user_1" ... "user_4") exported as these ADIF fields;
// empty when no user field is.
struct SotaFields {
    QString stationCallsign;  // station_callsign
    QString mySotaRef;        // my_sota_ref
    QString sotaRef;          // sota_ref

    static SotaFields fromLogbook(logbook::LogModel &log);
};

struct SotaOptions {
    SotaFields fields;
    QString myCallsign;  // when the QSO names no own call
    QString ownSummit;   // the whole export's summit when no field holds it
    bool withNote = false;
};

// The value of a user field of a QSO ("user_1" ... "user_4"); null for any other name.
QString userFieldValue(const logbook::QsoClass &qso, const QString &field);

// Blanks (U+0020 only) removed at both ends; tabs and inner blanks stay.
QString trimSpaces(const QString &text);

// One line per QSO, in date order, without line ends.
QStringList makeSotaLines(const logbook::QsoList &qsos, const SotaOptions &options);
// The whole file: UTF-8, every line ended by CRLF.
QByteArray makeSotaCsv(const logbook::QsoList &qsos, const SotaOptions &options);

} // namespace tvk::exports
