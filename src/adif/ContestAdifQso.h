#pragma once
// The fields of a contest QSO that ADIF and ADX carry. The contest record
// (C_QsoClass) lives in the contest area, which sits above this one; it
// converts to and from this record, field for field under the same names.
#include <QDateTime>
#include <QString>

namespace tvk::adif {

struct ContestAdifQso {
    qint64 rowid = -1;
    QString dateString;
    QString timeString;
    QString callsign;
    QString band;
    QString qrgString;
    double qrg = 0.0;
    double vfoA = 0.0;
    double vfoB = 0.0;
    QString mode;
    QString rstTx;
    QString rstRx;
    QString dxcc;
    QString cq;
    QString itu;
    QString cnt;
    QString state;
    QString note;
    QString locator;
    QDateTime dateTime;
    qint64 adif = 0;
    QString prefix;
    QString clublog;
    QString numAllTx;
    QString numAllRx;
    QString op;
    QString iota;
    QString lotw;
};

} // namespace tvk::adif
