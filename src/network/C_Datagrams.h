#pragma once
// The XML datagrams of the contest broadcaster: the N1MM-style messages for
// outside programs (RadioInfo, spot, contactinfo, contactreplace,
// contactdelete), this program's own for the other contest stations
// (AppInfo, QsoLogged, QsoDeleted, QsoEdited), the rotor request. Pure
// builders in the envelope of the logbook's datagrams; dates are UTC.
#include <QByteArray>
#include <QString>

#include "common/OneDxSpotClass.h"
#include "contest/store/C_QsoClass.h"
#include "network/XmlTree.h"

namespace tvk::network {

// What the contest window shows, as the broadcaster was told it.
struct ContestWindowView {
    QString shownDxcc;
    QString shownStation;
    qint64 headingToCountry = -1;  // degrees; negative: none
    QString bandTitle;             // title of the band pop-up's selection
};

// Radio 1 as the contest window sets it.
struct ContestRadioState {
    double qrg_1 = 0.0;  // kHz
    QString mode_1;
    QString opCall;
    QString isRunning;  // "True", "False" or empty
    bool pttIsOn = false;
};

// Last path component of the contest log's stored path; "Unknown" when none.
QString contestLogDbName();

namespace c_datagram {

inline const QString kApplication = QStringLiteral("Tavrikon_Contest");

// serverPort: the port the contest server listens on, sent as "TcpPort" when not 0.
QByteArray appInfo(const QString &stationName, const QString &appVersion, const QString &dbName,
                   const ContestWindowView &view, quint16 serverPort = 0);
// Sent when the heading or the shown station changed; no AppVersion and no
// dbname, so no station checks anyone in from it.
QByteArray appInfoOnChange(const QString &stationName, const ContestWindowView &view, qint64 heading);
QByteArray radioInfo(const QString &stationName, const ContestRadioState &radio);
// "single mult", "dupe", "new qso" or a null text (no status element).
QString spotStatus(const common::OneDxSpotClass &spot);
QByteArray spot(const QString &stationName, const common::OneDxSpotClass &spot);

struct ContactContext {
    QString contestName;
    QString myCall;
    QString stationName;  // this computer's
};
// The 27 contactinfo children of one QSO.
void addQsoData(const contest::C_QsoClass &qso, bool isRunning, XmlElement &root, const ContactContext &context);
QByteArray contactInfo(const contest::C_QsoClass &qso, bool isRunning, const ContactContext &context);
// IsRunQSO is always "0" here.
QByteArray contactReplace(const contest::C_QsoClass &qso, const ContactContext &context);
QByteArray contactDelete(const contest::C_QsoClass &qso);
// The old version of an edited QSO, sent before its contactreplace.
QByteArray contactDeleteBeforeReplace(const contest::C_QsoClass &oldQso);
QByteArray qsoLogged(const contest::C_QsoClass &qso, const QString &appVersion, const QString &stationName);
QByteArray qsoDeleted(const contest::C_QsoClass &qso, const QString &appVersion, const QString &stationName);
QByteArray qsoEdited(const contest::C_QsoClass &newQso, const QString &appVersion, const QString &stationName);
QByteArray rotorCommand(quint32 azimuth, const QString &band);

} // namespace c_datagram
} // namespace tvk::network
