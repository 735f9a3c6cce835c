#include "network/BroadcastDatagrams.h"

#include <cmath>

#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"

namespace tvk::network {

using logbook::QsoClass;

QString tensOfHertz(double kHz)
{
    const double product = kHz * 100.0;
    if (!std::isfinite(product) || product <= 0.0)
        return QStringLiteral("0");
    // std::round rounds half away from zero.
    return QString::number(static_cast<quint64>(std::round(product)));
}

namespace {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Entity numbers are stored negated for operations marked not valid; the
// entity itself is what a receiver needs.
QString entityNumber(qint64 adif) { return QString::number(adif < 0 ? -adif : adif); }

QString bandForContacts(const QString &band) { return common::MyCommonFucs::band2N1MM(band); }

QString stripCallMarks(QString call)
{
    call.remove(QLatin1Char('.'));
    call.remove(QLatin1Char(';'));
    call.remove(QLatin1Char(','));
    return call;
}

QByteArray ownQsoMessage(const QString &rootName, const QsoClass &qso, const QString &appVersion,
                         const QString &stationName)
{
    XmlElement root(rootName);
    root.add(QStringLiteral("AppVersion"), appVersion);
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("Qso"), QStringLiteral("%1 %2 %3").arg(qso.callsign, qso.band, qso.mode));
    return serializeXml(root);
}

} // namespace

namespace datagram {

QByteArray appInfo(const QString &stationName, const QString &appVersion, const QString &dbName, const WindowView &view,
                   quint16 serverPort)
{
    XmlElement root(QStringLiteral("AppInfo"));
    root.add(QStringLiteral("Application"), QStringLiteral("Tavrikon"));
    root.add(QStringLiteral("AppVersion"), appVersion);
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("dbname"), dbName);
    if (!view.shownDxcc.isNull()) {
        root.add(QStringLiteral("ShownDxcc"), view.shownDxcc);
        root.add(QStringLiteral("HdgToDxcc"), QString::number(view.headingToCountry));
    }
    if (!view.locatorFromShownDxcc.isEmpty())
        root.add(QStringLiteral("ShownDxccLocation"), view.locatorFromShownDxcc);
    if (!view.shownStation.isNull()) {
        root.add(QStringLiteral("ShownStation"), view.shownStation);
        root.add(QStringLiteral("HdgToStation"), QString::number(view.headingToStation));
    }
    if (!view.locatorFromShownStation.isNull())
        root.add(QStringLiteral("ShownStationLocation"), view.locatorFromShownStation);
    if (view.bandLabel.size() >= 2)
        root.add(QStringLiteral("CurrentBand"), view.bandLabel);
    if (serverPort != 0)
        root.add(QStringLiteral("TcpPort"), QString::number(serverPort));
    return serializeXml(root);
}

QByteArray appInfoCountryHeading(const QString &stationName, const WindowView &view, qint64 newHeading)
{
    XmlElement root(QStringLiteral("AppInfo"));
    root.add(QStringLiteral("Application"), QStringLiteral("Tavrikon"));
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("ShownDxcc"), view.shownDxcc);
    if (!view.locatorFromShownDxcc.isNull())
        root.add(QStringLiteral("ShownDxccLocation"), view.locatorFromShownDxcc);
    if (!view.bandLabel.isNull())
        root.add(QStringLiteral("CurrentBand"), view.bandLabel);
    root.add(QStringLiteral("HdgToDxcc"), QString::number(newHeading));
    return serializeXml(root);
}

QByteArray appInfoStationHeading(const QString &stationName, const WindowView &view, qint64 newHeading)
{
    XmlElement root(QStringLiteral("AppInfo"));
    root.add(QStringLiteral("Application"), QStringLiteral("Tavrikon"));
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("ShownStation"), view.shownStation);
    if (!view.locatorFromShownStation.isEmpty())
        root.add(QStringLiteral("ShownStationLocation"), view.locatorFromShownStation);
    root.add(QStringLiteral("HdgToStation"), QString::number(newHeading));
    return serializeXml(root);
}

QByteArray radioInfo(const QString &stationName, const RadioState &state, int radio)
{
    const bool second = radio == 2;
    const QString freq = tensOfHertz(second ? state.qrg_2 : state.qrg_1);
    const QString txFreq = second ? freq : tensOfHertz(state.qrg_1 - state.txOffset);
    const bool transmitting = state.pttIsOn && state.activeTrx == (second ? 2 : 1);
    XmlElement root(QStringLiteral("RadioInfo"));
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("RadioNr"), second ? QStringLiteral("2") : QStringLiteral("1"));
    root.add(QStringLiteral("Freq"), freq);
    root.add(QStringLiteral("TXFreq"), txFreq);
    root.add(QStringLiteral("Mode"), second ? state.mode_2 : state.fldigiMode);
    root.add(QStringLiteral("IsTransmitting"), transmitting ? QStringLiteral("True") : QStringLiteral("False"));
    root.add(QStringLiteral("FocusRadioNr"), state.activeTrx == 2 ? QStringLiteral("2") : QStringLiteral("1"));
    return serializeXml(root);
}

QString spotStatus(const common::OneDxSpotClass &s)
{
    if (s.stnWkdB4)
        return QStringLiteral("double mult");
    if (s.dxccNotCfd || s.bandNotCfd || s.modeNotCfd)
        return QStringLiteral("single mult");
    if (s.slotNotCfd)
        return QStringLiteral("dupe");
    return QStringLiteral("new qso");
}

QByteArray spot(const QString &stationName, const common::OneDxSpotClass &s, const QString &lastQsoDate)
{
    XmlElement root(QStringLiteral("spot"));
    if (!stationName.isEmpty())
        root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("dxcall"), stripCallMarks(s.dxCall));
    root.add(QStringLiteral("frequency"), QString::asprintf("%0.1f", s.qrg));
    root.add(QStringLiteral("mode"), s.mode);
    root.add(QStringLiteral("spottercall"), s.dxDe);
    root.add(QStringLiteral("comment"), s.note);
    root.add(QStringLiteral("action"), QStringLiteral("add"));
    root.add(QStringLiteral("status"), spotStatus(s));
    root.add(QStringLiteral("timestamp"), logbook::sqlDateTime(s.spotTimeStamp));
    root.add(QStringLiteral("wkdB4"), boolText(s.stnWkdB4));
    if (s.stnWkdB4 && !lastQsoDate.isEmpty())
        root.add(QStringLiteral("lastQsoDate"), lastQsoDate);
    root.add(QStringLiteral("dxccNotCfd"), boolText(s.dxccNotCfd));
    root.add(QStringLiteral("bandNotCfd"), boolText(s.bandNotCfd));
    root.add(QStringLiteral("modeNotCfd"), boolText(s.modeNotCfd));
    root.add(QStringLiteral("slotNotCfd"), boolText(s.slotNotCfd));
    return serializeXml(root, QStringLiteral("utf-8"));
}

void addQsoData(const QsoClass &q, XmlElement &root, const QString &myCall, const QString &stationName)
{
    root.add(QStringLiteral("contestname"), QStringLiteral("Rag Chewing"));
    root.add(QStringLiteral("timestamp"), q.sqlDateTime);
    root.add(QStringLiteral("mycall"), myCall);
    root.add(QStringLiteral("band"), bandForContacts(q.band));
    root.add(QStringLiteral("txfreq"), QString::asprintf("%0.0f", q.qrg * 100.0));
    root.add(QStringLiteral("mode"), q.mode);
    root.add(QStringLiteral("call"), q.callsign);
    root.add(QStringLiteral("countryprefix"), q.dxcc);
    root.add(QStringLiteral("wpxprefix"), q.prefix);
    root.add(QStringLiteral("continent"), q.cnt);
    root.add(QStringLiteral("snt"), q.rsttx);
    root.add(QStringLiteral("rcv"), q.rstrx);
    root.add(QStringLiteral("gridsquare"), q.locator);
    root.add(QStringLiteral("comment"), q.note);
    root.add(QStringLiteral("qth"), q.qth);
    root.add(QStringLiteral("name"), q.name);
    root.add(QStringLiteral("power"), q.power);
    root.add(QStringLiteral("zone"), q.cq);
    if (!q.satName.isEmpty()) {
        root.add(QStringLiteral("sat_name"), q.satName);
        root.add(QStringLiteral("prop_mode"), QStringLiteral("SAT"));
    }
    if (!q.satRxBand.isEmpty())
        root.add(QStringLiteral("band_rx"), q.satRxBand);
    if (!q.satMode.isEmpty())
        root.add(QStringLiteral("sat_mode"), q.satMode);
    root.add(QStringLiteral("IsOriginal"), q.checked ? QStringLiteral("NO") : QStringLiteral("YES"));
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("dxcc"), entityNumber(q.adif));
}

QByteArray contactInfo(const QsoClass &qso, const QString &myCall, const QString &stationName)
{
    XmlElement root(QStringLiteral("contactinfo"));
    addQsoData(qso, root, myCall, stationName);
    return serializeXml(root);
}

QByteArray contactReplace(const QsoClass &qso, const QString &myCall, const QString &stationName)
{
    XmlElement root(QStringLiteral("contactreplace"));
    addQsoData(qso, root, myCall, stationName);
    return serializeXml(root);
}

QByteArray contactDelete(const QsoClass &q, const QString &stationName)
{
    XmlElement root(QStringLiteral("contactdelete"));
    root.add(QStringLiteral("timestamp"), q.sqlDateTime);
    root.add(QStringLiteral("call"), q.callsign);
    root.add(QStringLiteral("band"), bandForContacts(q.band));
    root.add(QStringLiteral("mode"), q.mode);
    root.add(QStringLiteral("StationName"), stationName);
    return serializeXml(root);
}

QByteArray contactDeleteBeforeReplace(const QsoClass &q, const QString &stationName)
{
    XmlElement root(QStringLiteral("contactdelete"));
    root.add(QStringLiteral("timestamp"), q.sqlDateTime);
    root.add(QStringLiteral("call"), q.callsign);
    root.add(QStringLiteral("band"), bandForContacts(q.band));
    root.add(QStringLiteral("mode"), q.mode);
    root.add(QStringLiteral("dxcc"), entityNumber(q.adif));
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("contactreplace"), QStringLiteral("YES"));
    return serializeXml(root);
}

QByteArray qsoLogged(const QsoClass &qso, const QString &appVersion, const QString &stationName)
{
    return ownQsoMessage(QStringLiteral("QsoLogged"), qso, appVersion, stationName);
}

QByteArray qsoDeleted(const QsoClass &qso, const QString &appVersion, const QString &stationName)
{
    return ownQsoMessage(QStringLiteral("QsoDeleted"), qso, appVersion, stationName);
}

QByteArray rotorCommand(quint32 azimuth, const QString &band, const QString &rootName)
{
    XmlElement root(rootName);
    root.add(QStringLiteral("TurnTo"), QString::number(azimuth));
    root.add(QStringLiteral("UsedBand"), band);
    return serializeXml(root);
}

} // namespace datagram

std::optional<XmlElement> readBroadcastDatagram(const QByteArray &data, QString *error)
{
    XmlLimits limits;
    limits.maxBytes = kMaxDatagramBytes;
    limits.maxDepth = 2;
    limits.maxElements = 256;
    return parseXml(data, limits, error);
}

quint16 announcedServerPort(const XmlElement &appInfo, quint16 fallback)
{
    bool ok = false;
    const uint port = appInfo.childText(QStringLiteral("TcpPort")).trimmed().toUInt(&ok);
    return ok && port >= 1 && port <= 65535 ? quint16(port) : fallback;
}

QString sameNameLine(const QString &address, const QString &name)
{
    return QStringLiteral("[Local] The station at %1 calls itself \"%2\", the name of this station: it is not linked. "
                          "Give one of the two another name (Preferences \u25b8 Program links \u25b8 Several stations)")
        .arg(address, name);
}

QString notAllowedLine(const QString &address, const QString &name)
{
    return QStringLiteral("[Local] Check-in of \"%1\" from %2 refused: not an allowed host "
                          "(Preferences \u25b8 Program links \u25b8 Several stations)")
        .arg(name, address);
}

} // namespace tvk::network
