/*
 * Builds the contest messages as XML bytes: each builder fills an XmlElement from its arguments
 * and hands it to serializeXml. Nothing is kept between calls, and only contestLogDbName reads a
 * setting. The QSO builders share addQsoData or contestOwnRoot, so a change there reaches several
 * messages at once. Frequency text for the radio and the rotor request come from the logbook's
 * builders in BroadcastDatagrams.h.
 */
#include "network/C_Datagrams.h"

#include <QFileInfo>

#include "common/MyCommonFucs.h"
#include "network/BroadcastDatagrams.h"
#include "platform/UserDefaults.h"
#include "reference/RefHelpers.h"

namespace tvk::network {

using contest::C_QsoClass;

// A stored path "/logs/cqww.db" gives "cqww.db". A path ending in a slash has no last component
// and also gives "Unknown".
QString contestLogDbName()
{
    const QString path =
        platform::UserDefaults::standard().stringForKey(QStringLiteral("ContestLogFileUrlStringSecured"));
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

namespace {

// Lower case, for the flags of the spot message; RadioInfo and IsOriginal write "True" and "False"
// instead.
QString contestBoolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString contestBand(const QString &band) { return common::MyCommonFucs::band2N1MM(band); }

// Written signed: an entity marked invalid is stored negative and must not
// turn into a huge unsigned number.
QString contestEntity(qint64 adif) { return QString::number(adif); }

// An invalid time gives a null text; the callers add the timestamp element either way.
QString contestStamp(const QDateTime &t) { return t.isValid() ? reference::sqlDateTimeUtc(t) : QString(); }

// Tens of hertz as "%0.0f"; below 10 kHz the VFO is taken as unknown.
QString contestVfoText(double vfo, double qrg) { return QString::asprintf("%0.0f", (vfo < 10.0 ? qrg : vfo) * 100.0); }

// The band stays as stored here, without the N1MM conversion of contestBand. The three texts go in
// with one arg call, so a "%2" inside a callsign is not taken for a placeholder.
QString contestQsoText(const C_QsoClass &q) { return QStringLiteral("%1 %2 %3").arg(q.callsign, q.band, q.mode); }

// Common start of QsoLogged, QsoDeleted and QsoEdited; the callers append their own children after
// these two.
XmlElement contestOwnRoot(const QString &name, const QString &appVersion, const QString &stationName)
{
    XmlElement root(name);
    root.add(QStringLiteral("AppVersion"), appVersion);
    root.add(QStringLiteral("StationName"), stationName);
    return root;
}

} // namespace

namespace c_datagram {

QByteArray appInfo(const QString &stationName, const QString &appVersion, const QString &dbName,
                   const ContestWindowView &view, quint16 serverPort)
{
    XmlElement root(QStringLiteral("AppInfo"));
    root.add(QStringLiteral("Application"), kApplication);
    root.add(QStringLiteral("AppVersion"), appVersion);
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("dbname"), dbName);
    root.add(QStringLiteral("ShownDxcc"), view.shownDxcc);
    // Sent even when negative, so a reader sees -1 when there is no heading.
    root.add(QStringLiteral("HdgToDxcc"), QString::number(view.headingToCountry));
    root.add(QStringLiteral("CurrentBand"), view.bandTitle);
    // Left out when 0, which lets announcedServerPort use its fallback on the reading side.
    if (serverPort != 0)
        root.add(QStringLiteral("TcpPort"), QString::number(serverPort));
    return serializeXml(root);
}

// The heading sent is the argument; view.headingToCountry is not read here, so the caller must
// pass the new value itself.
QByteArray appInfoOnChange(const QString &stationName, const ContestWindowView &view, qint64 heading)
{
    XmlElement root(QStringLiteral("AppInfo"));
    root.add(QStringLiteral("Application"), kApplication);
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("ShownDxcc"), view.shownDxcc);
    // One or two characters are not sent as a station: "DL" is left out, "DL1" goes in.
    if (view.shownStation.size() >= 3)
        root.add(QStringLiteral("ShownStation"), view.shownStation);
    root.add(QStringLiteral("HdgToDxcc"), QString::number(heading));
    root.add(QStringLiteral("CurrentBand"), view.bandTitle);
    return serializeXml(root);
}

QByteArray radioInfo(const QString &stationName, const ContestRadioState &radio)
{
    // One text serves both Freq and TXFreq, so this message never shows a split between receive
    // and transmit.
    const QString freq = tensOfHertz(radio.qrg_1);
    XmlElement root(QStringLiteral("RadioInfo"));
    root.add(QStringLiteral("StationName"), stationName);
    // OpCall and IsRunning are left out when empty, so a reader cannot count on finding them.
    if (!radio.opCall.isEmpty())
        root.add(QStringLiteral("OpCall"), radio.opCall);
    if (!radio.isRunning.isEmpty())
        root.add(QStringLiteral("IsRunning"), radio.isRunning);
    root.add(QStringLiteral("RadioNr"), QStringLiteral("1"));
    root.add(QStringLiteral("IsTransmitting"), radio.pttIsOn ? QStringLiteral("True") : QStringLiteral("False"));
    root.add(QStringLiteral("Freq"), freq);
    root.add(QStringLiteral("TXFreq"), freq);
    root.add(QStringLiteral("Mode"), radio.mode_1);
    root.add(QStringLiteral("FocusRadioNr"), QStringLiteral("1"));
    return serializeXml(root);
}

// The order of the tests decides when several flags are set: a spot with both newMulti and
// stnWkdB4 is a "single mult", and one with both useless and useful is a "dupe".
QString spotStatus(const common::OneDxSpotClass &s)
{
    if (s.newMulti)
        return QStringLiteral("single mult");
    if (s.stnWkdB4 || s.useless)
        return QStringLiteral("dupe");
    if (s.useful)
        return QStringLiteral("new qso");
    // Null, not just empty: spot tests isNull to leave the element out.
    return QString();
}

QByteArray spot(const QString &stationName, const common::OneDxSpotClass &s)
{
    // Works on a copy, as remove changes the string in place. "DL1ABC;" is sent as "DL1ABC".
    QString call = s.dxCall;
    call.remove(QLatin1Char('.'));
    call.remove(QLatin1Char(';'));
    call.remove(QLatin1Char(','));
    XmlElement root(QStringLiteral("spot"));
    root.add(QStringLiteral("StationName"), stationName);
    root.add(QStringLiteral("dxcall"), call);
    // One decimal of the stored value, not the tens of hertz used in RadioInfo and contactinfo:
    // 14025.5 is sent as "14025.5".
    root.add(QStringLiteral("frequency"), QString::asprintf("%0.1f", s.qrg));
    root.add(QStringLiteral("mode"), s.mode);
    root.add(QStringLiteral("spottercall"), s.dxDe);
    root.add(QStringLiteral("comment"), s.note);
    root.add(QStringLiteral("action"), QStringLiteral("add"));
    if (const QString status = spotStatus(s); !status.isNull())
        root.add(QStringLiteral("status"), status);
    root.add(QStringLiteral("timestamp"), contestStamp(s.spotTimeStamp));
    // The four flags go out beside the status, so a reader also sees those that the order in
    // spotStatus hid.
    root.add(QStringLiteral("wkdB4"), contestBoolText(s.stnWkdB4));
    root.add(QStringLiteral("newMulti"), contestBoolText(s.newMulti));
    root.add(QStringLiteral("useless"), contestBoolText(s.useless));
    root.add(QStringLiteral("useful"), contestBoolText(s.useful));
    return serializeXml(root, QStringLiteral("utf-8"));
}

void addQsoData(const C_QsoClass &q, bool isRunning, XmlElement &root, const ContactContext &context)
{
    // True when the QSO was logged on this computer's station. Case is ignored, so "Shack" and
    // "SHACK" match.
    const bool original = q.station.toUpper() == context.stationName.toUpper();
    root.add(QStringLiteral("contestname"), context.contestName);
    root.add(QStringLiteral("timestamp"), contestStamp(q.dateTime));
    root.add(QStringLiteral("ID"), QString::number(q.rowid));
    root.add(QStringLiteral("mycall"), context.myCall);
    root.add(QStringLiteral("operator"), q.op);
    root.add(QStringLiteral("band"), contestBand(q.band));
    // Transmit comes from vfoB and receive from vfoA, each falling back to qrg on its own. With
    // vfoB 0, vfoA 14030 and qrg 14025.5, txfreq is "1402550" and rxfreq is "1403000".
    root.add(QStringLiteral("txfreq"), contestVfoText(q.vfoB, q.qrg));
    root.add(QStringLiteral("rxfreq"), contestVfoText(q.vfoA, q.qrg));
    root.add(QStringLiteral("mode"), q.mode);
    root.add(QStringLiteral("call"), q.callsign);
    root.add(QStringLiteral("countryprefix"), q.dxcc);
    root.add(QStringLiteral("wpxprefix"), q.prefix);
    root.add(QStringLiteral("continent"), q.cnt);
    root.add(QStringLiteral("snt"), q.rstTx);
    root.add(QStringLiteral("rcv"), q.rstRx);
    root.add(QStringLiteral("sntnr"), q.numAllTx);
    root.add(QStringLiteral("rcvnr"), q.numAllRx);
    root.add(QStringLiteral("gridsquare"), q.locator);
    root.add(QStringLiteral("comment"), q.note);
    root.add(QStringLiteral("zone"), q.cq);
    root.add(QStringLiteral("IsOriginal"), original ? QStringLiteral("True") : QStringLiteral("False"));
    // The station stored with the QSO, which differs from context.stationName when IsOriginal is
    // "False".
    root.add(QStringLiteral("StationName"), q.station);
    // Written as "1" or "0", unlike the "True" and "False" of IsOriginal.
    root.add(QStringLiteral("IsRunQSO"), isRunning ? QStringLiteral("1") : QStringLiteral("0"));
    root.add(QStringLiteral("ismultiplier1"), q.m1);
    root.add(QStringLiteral("ismultiplier2"), q.m2);
    root.add(QStringLiteral("ismultiplier3"), q.m3);
    root.add(QStringLiteral("dxcc"), contestEntity(q.adif));
}

QByteArray contactInfo(const C_QsoClass &qso, bool isRunning, const ContactContext &context)
{
    XmlElement root(QStringLiteral("contactinfo"));
    addQsoData(qso, isRunning, root, context);
    return serializeXml(root);
}

// Has the same children as contactinfo; apart from the root name, only the fixed run flag can
// differ.
QByteArray contactReplace(const C_QsoClass &qso, const ContactContext &context)
{
    XmlElement root(QStringLiteral("contactreplace"));
    addQsoData(qso, false, root, context);
    return serializeXml(root);
}

// Carries the row id as well as time, call, band and mode. StationName is the one stored with the
// QSO, so no context is needed.
QByteArray contactDelete(const C_QsoClass &q)
{
    XmlElement root(QStringLiteral("contactdelete"));
    root.add(QStringLiteral("timestamp"), contestStamp(q.dateTime));
    root.add(QStringLiteral("ID"), QString::number(q.rowid));
    root.add(QStringLiteral("call"), q.callsign);
    root.add(QStringLiteral("band"), contestBand(q.band));
    root.add(QStringLiteral("mode"), q.mode);
    root.add(QStringLiteral("dxcc"), contestEntity(q.adif));
    root.add(QStringLiteral("StationName"), q.station);
    return serializeXml(root);
}

// Shares its root name with a plain deletion. The added contactreplace element tells a reader that
// a new version follows, and no ID is sent, so the old QSO has to be found by its other values.
QByteArray contactDeleteBeforeReplace(const C_QsoClass &q)
{
    XmlElement root(QStringLiteral("contactdelete"));
    root.add(QStringLiteral("timestamp"), contestStamp(q.dateTime));
    root.add(QStringLiteral("call"), q.callsign);
    root.add(QStringLiteral("band"), contestBand(q.band));
    root.add(QStringLiteral("mode"), q.mode);
    root.add(QStringLiteral("dxcc"), contestEntity(q.adif));
    root.add(QStringLiteral("contactreplace"), QStringLiteral("YES"));
    root.add(QStringLiteral("StationName"), q.station);
    return serializeXml(root);
}

QByteArray qsoLogged(const C_QsoClass &qso, const QString &appVersion, const QString &stationName)
{
    XmlElement root = contestOwnRoot(QStringLiteral("QsoLogged"), appVersion, stationName);
    root.add(QStringLiteral("Qso"), contestQsoText(qso));
    return serializeXml(root);
}

// Unlike QsoLogged and QsoEdited, this one also carries the row id.
QByteArray qsoDeleted(const C_QsoClass &qso, const QString &appVersion, const QString &stationName)
{
    XmlElement root = contestOwnRoot(QStringLiteral("QsoDeleted"), appVersion, stationName);
    root.add(QStringLiteral("ID"), QString::number(qso.rowid));
    root.add(QStringLiteral("Qso"), contestQsoText(qso));
    return serializeXml(root);
}

// Describes only the new version of the QSO; neither the old values nor the row id are in it.
QByteArray qsoEdited(const C_QsoClass &newQso, const QString &appVersion, const QString &stationName)
{
    XmlElement root = contestOwnRoot(QStringLiteral("QsoEdited"), appVersion, stationName);
    root.add(QStringLiteral("Qso"), contestQsoText(newQso));
    return serializeXml(root);
}

// Only the root name differs from the logbook's request, so a reader can tell the two apart while
// the children stay the same.
QByteArray rotorCommand(quint32 azimuth, const QString &band)
{
    return datagram::rotorCommand(azimuth, band, QStringLiteral("Contest_RotorCommand"));
}

} // namespace c_datagram
} // namespace tvk::network
