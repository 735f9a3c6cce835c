#pragma once
// A spot for a FlexRadio panadapter, built by the panadapter spot window and
// sent to the radio by its driver.
#include <QMetaType>
#include <QString>

namespace tvk::cluster {

struct SpotForScope {
    double qrg = 0.0;  // MHz
    QString callsign;
    QString mode;
    QString comment;
    QString spotter;
    qint64 timeStamp = 0;  // seconds since 1970
    QString colorHex;
    qint64 priority = 0;
    qint64 lifeTime = 0;  // seconds
    QString source;
    qint64 xBand = 0;
    qint64 xMode = 0;
    qint64 sequenceNumber = 0;  // of the "spot add" command
    qint64 index = -1;          // the radio's index, -1 until it answered
};

} // namespace tvk::cluster

Q_DECLARE_METATYPE(tvk::cluster::SpotForScope)
