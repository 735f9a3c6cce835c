// WSJT-X, JTDX and STEMlab messages on the WSJT socket: dispatch, Heartbeat,
// Status, QSO Logged and Close.
#include "network/UdpListener.h"

#include <QLocale>

#include "logbook/DateTVK.h"
#include "common/MyCommonFucs.h"
#include "network/ContestNetworkTarget.h"
#include "network/Js8CallMessage.h"
#include "network/NetClock.h"
#include "network/NetStationClass.h"
#include "network/NetStationTable.h"
#include "network/PeerProgram.h"
#include "network/StationIdentity.h"
#include "network/WsjtCodec.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

using logbook::QsoClass;

namespace {

// The id the receiver sends and the short name used in its place. message_2 makes the same
// replacement with its own literals, so both places must change together.
const QString kStemlabId = QStringLiteral("STEMlab FT8 RX 1.0");
const QString kStemlab = QStringLiteral("STEMlab");

// With noContestQs set, the -1 that a Close leaves in m_spclMode is not admitted either, until a
// Status brings a new mode.
bool specialModeAdmits(bool noContestQs, int spclMode)
{
    return !noContestQs || spclMode == 0 || spclMode == 6 || spclMode == 7;
}

} // namespace

// Copies from a single state() snapshot, so the fields of the view belong to the same moment.
WsjtPeerView UdpListener::viewOf(const WsjtClass &peer) const
{
    const WsjtClass::State s = peer.state();
    WsjtPeerView v;
    v.key = s.key;
    v.host = s.host;
    v.port = quint16(s.port);
    v.band = s.band;
    v.mode = s.mode;
    v.myCall = s.myCall;
    v.dxCall = s.dxCall;
    v.frequency = s.frequency;
    v.txEnabled = s.txEnabled;
    v.transmitting = s.transmitting;
    return v;
}

// Keys or unkeys on the main thread. The "host:port" text must be built exactly as in wsjtIntake,
// whose heard and gone calls find the keyed peer by it.
void UdpListener::peerPtt(const QHostAddress &address, const QString &fromHost, quint16 port, bool on)
{
    onMain([this, address, port, on, peer = QStringLiteral("%1:%2").arg(fromHost).arg(port)] {
        m_peerPtt->key(peer, on, [&] { return peerProgram(address, port, PeerTransport::Udp); });
    });
}

// Entry point for each datagram on the socket. JSON is tried first and goes to the JS8Call
// handler; the rest must carry a valid WSJT header and is dispatched by type. Types without a case
// are ignored.
void UdpListener::wsjtIntake(const QByteArray &data, const QHostAddress &sender, quint16 port)
{
    const QString hostText = plainAddress(sender).toString();
    // A program that keyed the radio is alive while anything comes from it.
    if (m_peerPtt->anyKeyed())
        onMain([this, peer = QStringLiteral("%1:%2").arg(hostText).arg(port)] { m_peerPtt->heard(peer); });
    const QString hostName = hostNameFor(sender);
    if (const auto object = parseJsonObject(data)) {
        js8CallMessage(*object, hostName, hostText, port, sender);
        return;
    }
    // 17 bytes are the header (12), the length of the id (4) and at least one byte of id, so a
    // message with an empty id and nothing after it is dropped.
    if (data.size() < 17)
        return;
    const auto header = readWsjtHeader(data);
    if (!header)
        return;
    const Prefs p = prefs();
    switch (header->type) {
    case quint32(WsjtMessageType::Heartbeat):
        message_0(data, hostName, hostText, port, sender);
        break;
    case quint32(WsjtMessageType::Status):
        message_1(data, hostName, hostText, port, sender);
        break;
    case quint32(WsjtMessageType::Decode):
        // Decodes are parsed only when spots or contest colours are wanted.
        if (p.wsjtFillDx || p.c_wsjtColorizeCallsign)
            message_2(data, sender, port);
        break;
    case quint32(WsjtMessageType::QsoLogged):
        message_5(data, sender, port);
        break;
    case quint32(WsjtMessageType::Close):
        // Reported whatever the PTT setting is now, so a peer that keyed the radio earlier is
        // still released from the table.
        onMain([this, peer = QStringLiteral("%1:%2").arg(hostText).arg(port)] { m_peerPtt->gone(peer); });
        stationLoggedOut(hostName, hostText, port, QStringLiteral("Version"), readCloseId(data));
        // Forgets the mode of the closed program, which message_5 would otherwise go on using.
        m_spclMode = -1;
        break;
    default:
        break;
    }
}

void UdpListener::message_0(const QByteArray &data, const QString &hostName, const QString &fromHost, quint16 port,
                            const QHostAddress &address)
{
    if (data.size() < 13)
        return;
    const WsjtHeartbeat h = readHeartbeat(data);
    newStationLoggedIn(hostName, fromHost, port, h.version, h.id, address);
}

// The lock is taken after the post, so observers are not called with it held. Recording the call
// lets message_1 see that this station has already been posted.
void UdpListener::postLoggedQso(const QsoClass &qso)
{
    platform::NotificationCenter::defaultCenter().post(notif::SetLogWithQso, QVariant::fromValue(qso));
    std::lock_guard g(m_stateLock);
    m_lastPostedCallsign = qso.callsign;
}

// Handles one Status: registers the peer if needed, stores its state, then serves the radio
// display, the PTT, the log window and the contest window. The order matters, since the 73 test
// further down returns early and skips the windows but not the PTT.
void UdpListener::message_1(const QByteArray &data, const QString &hostName, const QString &fromHost, quint16 port,
                            const QHostAddress &address)
{
    if (data.size() < 13)
        return;
    const Prefs p = prefs();
    const WsjtStatus st = readStatus(data);
    std::shared_ptr<WsjtClass> peer = getWsjtFromHost(fromHost, port);
    const QString id = st.id == kStemlabId ? kStemlab : st.id;
    // A Status checks its program in as a Heartbeat does: a QSO logged
    // before the first Heartbeat (sent every 15 s) is then not refused.
    if (!peer) {
        // A Status carries no version; the receiver's is its id.
        newStationLoggedIn(hostName, fromHost, port, id == kStemlab ? st.id : QString(), id, address);
        // Looked up again because the login may have added the peer; if it did not, the Status is
        // dropped.
        peer = getWsjtFromHost(fromHost, port);
    }
    if (!peer)
        return;
    if (id == kStemlab)
        peer->update([&](WsjtClass::State &s) { s.timeStamp = m_clock->now(); });

    QsoClass q;
    // Hz to kHz: 14074000 becomes 14074.0.
    q.qrg = double(st.dialFrequency) / 1000.0;
    q.band = bandOf(q.qrg);
    // Read before the update below replaces the band. An empty band means the first Status, which
    // is no band change.
    const QString oldBand = peer->state().band;
    if (!oldBand.isEmpty() && id != kStemlab && q.band != oldBand) {
        // On a new band automatic answering is switched off, and the missed calls and colours of
        // the old band are dropped.
        onMainWaiting([&] {
            if (NetStationTable *w = networkWindow(false))
                w->disableWsjt();
        });
        peer->update([](WsjtClass::State &s) { s.missedCalls.clear(); });
        clearWsjt(*peer);
    }
    // One update for all fields, so that no reader sees the new frequency with the old call. It
    // also replaces the txEnabled and dxCall that message_2 set when it answered a CQ.
    peer->update([&](WsjtClass::State &s) {
        s.band = q.band;
        s.frequency = q.qrg;
        s.mode = st.mode;
        s.dxCall = st.dxCall;
        s.txEnabled = st.txEnabled != 0;
        s.transmitting = st.transmitting != 0;
        s.myCall = st.deCall;
    });
    q.mode = st.mode;
    // Captured by value, because the lambda may run after this method has returned.
    onMain([this, hostName, fromHost, id, port, mode = st.mode, qrg = q.qrg] {
        NetStationClass radio;
        radio.describe(hostName, fromHost, id, port);
        radio.mode = mode;
        radio.qrg = qrg;
        if (NetStationTable *w = networkWindow(false))
            w->radioInfoRcvd(radio);
    });
    q.callsign = st.dxCall;
    const bool callChanged = [&] {
        std::lock_guard g(m_stateLock);
        // The isNull test is needed because a null QString equals an empty one: without it, an
        // empty DX call before the first post would count as unchanged.
        return m_lastPostedCallsign.isNull() || m_lastPostedCallsign != st.dxCall;
    }();
    q.rsttx = st.report;
    // Tx may still read as off just after an automatic answer, so the first 15 s are let pass:
    // with the timer started at 12:00:00, a Status at 12:00:15.000 changes nothing, one at
    // 12:00:15.001 ends the call.
    if (!st.txEnabled && peer->timerIsActive()
        && peer->timerStartDate().msecsTo(m_clock->now()) > 15000) {
        const QString dxCall = peer->state().dxCall;
        onMainWaiting([&] { peer->invalidateTimer(); });
        statusLine(QStringLiteral("[Local] %1 aborted calling %2").arg(id, dxCall));
    }
    q.myCallsign = st.deCall;
    q.locator = common::MyCommonFucs::normalizedLocator(st.dxGrid);
    // Kept for message_5, as QSO Logged carries no such mode.
    m_spclMode = st.specialOperationMode;
    // The transmit flag keys and unkeys whatever the message says: the last
    // over of a QSO (its 73) goes out on the air like any other.
    if (p.wsjtSwitchPtt) {
        // Applies to keying and unkeying alike: an address that is not allowed has no effect on
        // the PTT.
        if (!p.allowed.allows(address))
            refused(address, QStringLiteral("PTT"));
        else
            peerPtt(address, fromHost, port, st.transmitting != 0);
    }
    // A 73 to the station being worked holds back the rest: the QSO is not
    // posted again and the windows are left as they are.
    if (!st.dxCall.isEmpty() && st.txMessage.contains(st.dxCall) && st.txMessage.contains(QLatin1String("73")))
        return;
    if (callChanged && id != kStemlab) {
        // An empty DX call is posted only when QSOs are saved automatically.
        if (p.wsjtCallCheck && specialModeAdmits(p.wsjtNoContestQs, m_spclMode)
            && (!st.dxCall.isEmpty() || p.wsjtSaveToLog)) {
            onMain([this, q] { postLoggedQso(q); });
            // Recorded here as well as in postLoggedQso, since the post may still be waiting when
            // the next Status arrives and would then be repeated.
            std::lock_guard g(m_stateLock);
            m_lastPostedCallsign = st.dxCall;
        }
        if (p.c_wsjtCallCheck) {
            onMainWaiting([&] {
                ContestNetworkTarget *contest = contestWindow();
                if (!contest)
                    return;
                if (st.dxCall.isEmpty()) {
                    // An empty DX call clears the entry, except in the 2 s after message_5 filled
                    // it with a logged QSO that the operator still has to save.
                    if (m_clock->now().toMSecsSinceEpoch() >= m_contestQsoJustLoggedUntilMs)
                        contest->cleanUp();
                } else {
                    contest->setCallField(st.dxCall);
                    contest->callHasChanged(st.dxCall);
                    contest->focusReceivedNumber();
                }
                contest->wsjtNewStatus(viewOf(*peer));
            });
        }
    }
    onMainWaiting([&] {
        if (ContestNetworkTarget *contest = contestWindow())
            contest->wsjtNewStatus(viewOf(*peer));
    });
}

// Writes value into each user field that the log maps to this index. If field 2 is mapped to 8, a
// call with index 8 fills user_2. Without a log the mapping reads as 0, which no caller here
// passes, so nothing is written.
void UdpListener::applyUserField(QsoClass &q, qint64 index, const QString &value)
{
    if (!prefs().wsjtOverwriteUserFields)
        return;
    QString *fields[] = {&q.user_1, &q.user_2, &q.user_3, &q.user_4};
    for (int n = 1; n <= 4; ++n) {
        qint64 mapped = 0;
        // The log is asked on the main thread, and the wait makes mapped valid for the comparison
        // below.
        onMainWaiting([&] { mapped = log() ? log()->getUserFieldAdifIdxForNumber(n) : 0; });
        if (mapped == index)
            *fields[n - 1] = value;
    }
}

// Fills two records side by side from one QSO Logged message: q for the logbook and c for the
// contest log. Then the settings decide whether each is stored, offered for saving or dropped.
void UdpListener::message_5(const QByteArray &data, const QHostAddress &address, quint16 port)
{
    if (data.size() < 13)
        return;
    const Prefs p = prefs();
    const WsjtQsoLogged m = readQsoLogged(data);
    auto &d = platform::UserDefaults::standard();
    QsoClass q;
    contest::C_QsoClass c;
    c.station = m.id;
    // Sets the four time fields together, so that they cannot disagree.
    const auto setTimes = [](QsoClass &qso, const QDateTime &when) {
        qso.dateTime = when;
        qso.sqlDateTime = logbook::sqlDateTime(when);
        qso.dateString = logbook::myUsedDateString(when);
        qso.timeString = when.toString(QStringLiteral("HHmm"));
    };
    setTimes(q, m.dateTimeOff);
    c.dateTime = m.dateTimeOff;
    c.dateString = logbook::myUsedDateString(m.dateTimeOff);
    c.timeString = m.dateTimeOff.toString(QStringLiteral("HH:mm:ss"));
    // Normalised before use, as the peer comparison, the country lookup and the length checks
    // below rely on this form.
    q.callsign = QString(m.dxCall).remove(QLatin1Char(' ')).toUpper();
    c.callsign = q.callsign;
    q.locator = common::MyCommonFucs::normalizedLocator(m.dxGrid);
    c.locator = q.locator;
    q.qrg = double(m.txFrequency) / 1000.0;
    q.band = bandOf(q.qrg);
    q.qrgString = QString::number(q.qrg, 'f', 1);
    c.band = q.band;
    c.qrg = q.qrg;
    // Follows the program's locale, unlike qrgString of q, which has a plain point: 14074500 Hz
    // gives "14074.5" there and "14.074,5" here under a German locale.
    c.qrgString = QLocale().toString(q.qrg, 'f', 1);
    q.mode = m.mode.toUpper();
    c.mode = q.mode;
    q.rsttx = m.reportSent;
    c.rstTx = m.reportSent;
    q.rstrx = m.reportReceived;
    c.rstRx = m.reportReceived;
    q.power = m.txPower;
    q.note = m.comments;
    c.note = m.comments;
    q.name = m.name;
    applyUserField(q, 8, m.dateTimeOn.toString(QStringLiteral("HH:mm:ss")));
    // Replaces the end time set above by the start time, in q only; the contest record keeps the
    // end time.
    if (d.integerForKey(QStringLiteral("PopRealTime")) == 1 && m.dateTimeOn.isValid())
        setTimes(q, m.dateTimeOn);
    c.op = m.operatorCall;
    applyUserField(q, 6, m.operatorCall);
    applyUserField(q, 7, m.myCall);
    applyUserField(q, 1, m.myGrid);
    c.numAllTx = m.exchangeSent;
    c.numAllRx = m.exchangeReceived;
    // An empty mode is skipped, so it does not blank a mapped field.
    if (!m.propagationMode.isEmpty())
        applyUserField(q, 15, m.propagationMode);

    const QString host = plainAddress(address).toString();
    std::shared_ptr<WsjtClass> peer = getWsjtFromHost(host, port);
    // Ends the calling timer only if the logged station is the one being called; a QSO with
    // another station leaves it running.
    if (peer && peer->state().dxCall == q.callsign && peer->timerIsActive())
        onMainWaiting([&] { peer->invalidateTimer(); });

    // Needs the final q.dateTime, since the country is resolved for the call at that moment.
    const reference::CountryClass country = resolve(q.callsign, q.dateTime);
    // The sign carries opIsValid: 291 is stored as -291 when it is false. The contest record keeps
    // the plain number.
    q.adif = q.opIsValid ? country.adif : -country.adif;
    c.adif = country.adif;
    q.itu = QString::number(country.itu);
    q.cq = QString::number(country.cq);
    c.itu = q.itu;
    c.cq = q.cq;
    q.dxcc = country.dxcc;
    c.dxcc = country.dxcc;
    q.cnt = country.cnt;
    c.cnt = country.cnt;
    q.lotwqsl = QStringLiteral("W");
    c.lotw = QStringLiteral("W");
    q.eqsl = QStringLiteral("W");
    q.prefix = common::MyCommonFucs::getPrefix(q.callsign);
    c.prefix = q.prefix;
    markTakenOver(q);

    // Storing needs a program that announced itself from an allowed address.
    const bool registered = peer != nullptr;
    const bool allowed = p.allowed.allows(address);
    const bool admitted = specialModeAdmits(p.wsjtNoContestQs, m_spclMode);
    if (p.wsjtSaveToLog && admitted) {
        if (q.callsign.size() < 3) {
            // A cut or garbled datagram reads as a QSO without a call: an empty row in the logbook.
            statusLine(QStringLiteral("[%1] QSO NOT imported: no call sign").arg(m.id));
        } else if (!registered || !allowed) {
            // A QSO is lost here: said every time, with its call.
            refused(address, QStringLiteral("%1 QSO %2").arg(m.id, q.callsign),
                    registered ? QString() : QStringLiteral("no Heartbeat or Status came from it"), true);
        } else {
            const qint64 id = saveQso(q);
            // The highlight is removed and success announced only when the store is confirmed;
            // otherwise the call keeps its colour.
            if (storedOutcome(q, id)) {
                if (p.wsjtColorizeCallsign)
                    resetColor(q.callsign, address, port, m.id);
                storedFromOutside(q, tr("WSJT-X Success"), m.id);
            }
        }
    } else if (p.wsjtCallCheck && admitted) {
        const QString title = m.id.startsWith(QLatin1String("JTDX")) ? tr("JTDX logged a QSO") : tr("WSJT-X logged a QSO");
        onMain([this, q, title] {
            // The notice appears at once, the post follows after 500 ms. The lambda tests its own
            // copy of the flag first, so a timer that fires after the listener has stopped does
            // not touch it.
            m_clock->startTimer(500, [this, q, alive = m_alive] {
                if (*alive)
                    postLoggedQso(q);
            });
            notify(title, tr("Please save it: %1").arg(q.callsign));
        });
    }

    // The contest side has its own settings and does not depend on admitted.
    if (!p.c_wsjtSaveToLog && p.c_wsjtCallCheck) {
        onMainWaiting([&] {
            ContestNetworkTarget *contest = contestWindow();
            if (!contest)
                return;
            // Set even when the call is empty. With a QSO logged at 10000 ms, message_1 leaves the
            // entry alone until 12000 ms.
            m_contestQsoJustLoggedUntilMs = m_clock->now().toMSecsSinceEpoch() + 2000;
            if (!c.callsign.isEmpty()) {
                // The fields are filled before callHasChanged, so whatever it reads from them
                // belongs to this QSO.
                contest->setCallField(c.callsign);
                contest->setReportFields(c.rstRx, c.rstTx);
                contest->setNumberFields(c.numAllRx, c.numAllTx);
                contest->callHasChanged(c.callsign);
                contest->focusReceivedNumber();
            }
            // An unknown peer has no state to show, though its QSO still fills the fields.
            if (peer)
                contest->wsjtNewStatus(viewOf(*peer));
        });
    } else if (p.c_wsjtSaveToLog && c.callsign.size() >= 3) {
        // Reached only with a call of at least 3 characters, the same minimum as for the logbook.
        if (p.c_wsjtColorizeCallsign)
            resetColor(c.callsign, address, port, m.id);
        postContestQso(c, m.id);
    }
}

} // namespace tvk::network
