#pragma once
// One QTC line of the WAE contests: a report of an earlier QSO (time, call,
// serial number) sent to or received from another station, as the contest
// window collects it and as the contest log keeps it in its qtc table.
#include <QList>
#include <QMetaType>
#include <QString>

namespace tvk::contest {

struct QtcClass {
    QString fromCallsign;  // callsign: the station the series was exchanged with
    QString sqlDateTime;   // datetime: when the line was recorded, UTC "yyyy-MM-dd HH:mm:ss"
    QString qtcCall;       // dxcall: the call reported in the line
    QString qtcTime;       // time: the time reported ("HHmm")
    QString qtcNumber;     // num: the serial number reported
    QString seriesNumber;  // qtcnumber: "series/lines", e.g. "5/10"
    QString band;          // band
    QString mode;          // mode
    QString trx;           // trx: the station (computer) that logged the series
    qint64 points = 0;     // points: 1 when the line scores
    // The row's id when read from the log; while a series is prepared for
    // sending, the id of the logbook QSO the line reports (not stored).
    qint64 rowId = 0;
    bool qtcWasSent = false;  // sent: this station sent the line

    bool operator==(const QtcClass &o) const = default;
};

using QtcList = QList<QtcClass>;

} // namespace tvk::contest

Q_DECLARE_METATYPE(tvk::contest::QtcClass)
