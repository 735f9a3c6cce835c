#pragma once
// Which contest QSOs go to Club Log and LoTW, the ADIF text handed over,
// the menu titles, and what a TQSL run's end means for the marks. No widgets.
#include <QString>

#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

// The contest log's station column holds the name of the computer that
// logged the QSO; this station's QSOs carry its own name.
bool isThisStationsQso(const C_QsoClass &qso, const QString &station);
// Club Log already holds it ("X").
bool isOnClublog(const C_QsoClass &qso);
// LoTW already has it: signed here ("S") or confirmed ("X").
bool isOnLotw(const C_QsoClass &qso);

// The QSOs of a requested upload in date-time order: the selected ones, or
// with no selection this station's QSOs the service does not hold yet.
C_QsoList contestQsosForClublog(const C_QsoList &all, const C_QsoList &selected, const QString &station);
C_QsoList contestQsosForLotw(const C_QsoList &all, const C_QsoList &selected, const QString &station);

// The Club Log file: the ADIF header, then one Club Log record per QSO.
QString contestClublogAdif(const C_QsoList &qsos);
// The LoTW records for TQSL, without a header.
QString contestLotwAdif(const C_QsoList &qsos);

// The titles of the two "new QSOs" items, following the selection.
QString clublogUploadTitle(bool hasSelection);
QString lotwUploadTitle(bool hasSelection);

// TQSL is asked to use a station location only when one is set (2 characters at least).
bool lotwLocationIsSet(const QString &location);

// The QSOs of a finished TQSL run that get "S": only after exit status 0,
// and only those LoTW does not hold yet.
C_QsoList lotwQsosToMark(const C_QsoList &handedOver, bool tqslSucceeded);

} // namespace tvk::contest
