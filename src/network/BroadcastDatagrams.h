#pragma once
// The XML datagrams of the logbook broadcaster: the N1MM-style messages for
// outside programs (RadioInfo, spot, contactinfo, contactreplace,
// contactdelete) and this program's own (AppInfo, QsoLogged, QsoDeleted,
// RotorCommand). Builders are pure: every value comes in as an argument, so
// the element sets can be checked without sockets.
#include <QByteArray>
#include <QString>

#include <optional>

#include "common/OneDxSpotClass.h"
#include "logbook/QsoClass.h"
#include "network/XmlTree.h"

namespace tvk::network {

// What the logging window shows for the call being entered.
struct WindowView {
    QString shownDxcc;  // null: no country shown
    QString shownStation;
    QString locatorFromShownDxcc;
    QString locatorFromShownStation;
    qint64 headingToCountry = -1;
    qint64 headingToStation = -1;
    QString bandLabel;  // text of the band label
};

// Radio state as the broadcaster tracks it.
struct RadioState {
    double qrg_1 = 0.0;  // kHz
    double qrg_2 = 0.0;
    double txOffset = 0.0;  // kHz, radio 1
    QString fldigiMode;     // radio 1
    QString mode_2;         // radio 2
    bool pttIsOn = false;
    int activeTrx = 1;
};

// Frequencies in tens of hertz as "%lu"; negative products give 0.
QString tensOfHertz(double kHz);

namespace datagram {

// serverPort: the port the station server listens on, sent as "TcpPort" when not 0.
QByteArray appInfo(const QString &stationName, const QString &appVersion, const QString &dbName, const WindowView &view,
                   quint16 serverPort = 0);
// Sent when headingToCountry changed to newHeading.
QByteArray appInfoCountryHeading(const QString &stationName, const WindowView &view, qint64 newHeading);
// Sent when headingToStation changed to newHeading.
QByteArray appInfoStationHeading(const QString &stationName, const WindowView &view, qint64 newHeading);
// radio is 1 or 2.
QByteArray radioInfo(const QString &stationName, const RadioState &state, int radio);
// lastQsoDate: null when there is none or the station was not worked before.
QByteArray spot(const QString &stationName, const common::OneDxSpotClass &spot, const QString &lastQsoDate);
// "double mult", "single mult", "dupe" or "new qso".
QString spotStatus(const common::OneDxSpotClass &spot);
// The contactinfo children of one QSO.
void addQsoData(const logbook::QsoClass &qso, XmlElement &root, const QString &myCall, const QString &stationName);
QByteArray contactInfo(const logbook::QsoClass &qso, const QString &myCall, const QString &stationName);
QByteArray contactReplace(const logbook::QsoClass &qso, const QString &myCall, const QString &stationName);
QByteArray contactDelete(const logbook::QsoClass &qso, const QString &stationName);
// The old version of an edited QSO, sent before its contactreplace.
QByteArray contactDeleteBeforeReplace(const logbook::QsoClass &oldQso, const QString &stationName);
QByteArray qsoLogged(const logbook::QsoClass &qso, const QString &appVersion, const QString &stationName);
QByteArray qsoDeleted(const logbook::QsoClass &qso, const QString &appVersion, const QString &stationName);
QByteArray rotorCommand(quint32 azimuth, const QString &band, const QString &rootName = QStringLiteral("RotorCommand"));

} // namespace datagram

// Largest datagram a reader looks at; nothing legitimate comes close.
inline constexpr qsizetype kMaxDatagramBytes = 64 * 1024;

// One received XML datagram: the root with its text children. Nothing for
// anything that is not a small well-formed document of that shape.
std::optional<XmlElement> readBroadcastDatagram(const QByteArray &data, QString *error = nullptr);

// The server port an AppInfo beacon announces ("TcpPort"), else `fallback`
// (stations that announce none listen on the port this station uses).
quint16 announcedServerPort(const XmlElement &appInfo, quint16 fallback);

// "[Local] ..." lines of the listeners about check-ins they do not take.
QString sameNameLine(const QString &address, const QString &name);
QString notAllowedLine(const QString &address, const QString &name);

} // namespace tvk::network
