// JS8Call's JSON messages on the WSJT socket: check-in, dial frequency,
// transmit state and logged QSOs.
#include "network/UdpListener.h"

#include "adif/Adif.h"
#include "common/MyCommonFucs.h"
#include "network/Js8CallMessage.h"
#include "network/NetClock.h"
#include "network/NetStationClass.h"
#include "network/NetStationTable.h"
#include "network/StationIdentity.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

using logbook::QsoClass;

// Dispatches on the message type; an unknown type does nothing. CLOSE comes before the params test
// because it needs none.
void UdpListener::js8CallMessage(const QJsonObject &object, const QString &hostName, const QString &fromHost,
                                 quint16 port, const QHostAddress &address)
{
    const Prefs p = prefs();
    const Js8Message m = readJs8Message(object);
    if (m.type == QLatin1String("CLOSE")) {
        // The peer is named by host and port, which keeps two programs on one host apart.
        onMain([this, peer = QStringLiteral("%1:%2").arg(fromHost).arg(port)] { m_peerPtt->gone(peer); });
        stationLoggedOut(hostName, fromHost, port, QStringLiteral("Version"), QStringLiteral("JS8Call"));
        return;
    }
    if (!m.hasParams)
        return;
    if (m.type == QLatin1String("PING")) {
        // JS8Call started with --rig-name reports "JS8Call - <rig>".
        const QString name = m.paramText(QStringLiteral("NAME"));
        // The separator belongs to the prefix, so "JS8Call2" is not accepted.
        if (name != QLatin1String("JS8Call") && !name.startsWith(QLatin1String("JS8Call - ")))
            return;
        newStationLoggedIn(hostName, fromHost, port, m.paramText(QStringLiteral("VERSION")), QStringLiteral("JS8Call"),
                           address);
        // The dial frequency is asked for at check-in; the reply arrives as RIG.FREQ and is
        // handled below.
        sendWsjt(js8GetFreqRequest(), address, port);
    } else if (m.type == QLatin1String("RIG.FREQ")) {
        // The dial value comes in Hz and is shown in kHz: 7078000 becomes 7078.0.
        onMain([this, hostName, fromHost, port, kHz = m.dialHz() / 1000.0] {
            NetStationClass radio;
            radio.describe(hostName, fromHost, QStringLiteral("JS8Call"), port);
            radio.mode = QStringLiteral("JS8");
            radio.qrg = kHz;
            if (NetStationTable *w = networkWindow(false))
                w->radioInfoRcvd(radio);
        });
    } else if (m.type == QLatin1String("RIG.PTT")) {
        if (!p.wsjtSwitchPtt)
            return;
        // The state is read before the permission test, so an unreadable message is dropped
        // without being reported as refused.
        const std::optional<bool> ptt = js8PttState(m);
        if (!ptt)
            return;  // nothing we can read keys nothing
        if (!p.allowed.allows(address)) {
            refused(address, QStringLiteral("PTT"));
            return;
        }
        peerPtt(address, fromHost, port, *ptt);
    } else if (m.type == QLatin1String("LOG.QSO")) {
        if (!(p.wsjtSaveToLog || p.wsjtCallCheck) || !m.hasValue || !m.value.isString())
            return;
        QsoClass q;
        {
            adif::Adif reader;
            q = reader.makeQsoFromOneAdifRecord(m.value.toString());
        }
        if (q.rowid == -1)
            return;
        // A negative number marks a QSO whose opIsValid is false, so 230 becomes -230. The test
        // for > 0 keeps a number that is already negative from turning positive.
        if (!q.opIsValid && q.adif > 0)
            q.adif = -q.adif;
        q.prefix = common::MyCommonFucs::getPrefix(q.callsign);
        markTakenOver(q);
        if (p.wsjtSaveToLog) {
            // Permission is needed only for writing to the log; the other branch merely asks the
            // operator to save.
            if (!p.allowed.allows(address)) {
                refused(address, QStringLiteral("JS8Call QSO"));
                return;
            }
            const qint64 id = saveQso(q);
            if (storedOutcome(q, id))
                storedFromOutside(q, tr("JS8Call Success"), QStringLiteral("JS8Call"));
        } else {
            // Decided before the hand-over to onMain and captured by value. A repeat of the last
            // posted callsign is not posted again, but the operator is still notified.
            const bool post = q.callsign != lastPostedCallsign();
            onMain([this, q, post] {
                // The timer may fire after this object is gone. The captured flag is therefore
                // tested before any member is used.
                if (post)
                    m_clock->startTimer(500, [this, q, alive = m_alive] {
                        if (*alive)
                            postLoggedQso(q);
                    });
                notify(tr("JS8Call logged a QSO"), tr("Please save it: %1").arg(q.callsign));
            });
        }
    }
}

} // namespace tvk::network
