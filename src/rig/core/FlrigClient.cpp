/*
 * Drives a radio through flrig by XML-RPC: timers put polls into a queue and send from it, and the
 * answers come back through the delegate methods at the end. Commands such as tuning, mode, split
 * and PTT join the same queue as one-shot calls. Answers update the cached frequencies, mode and
 * split state, which are then posted to the rest of the program. Answers and failures also decide
 * whether flrig counts as present, and its return triggers a repeat of the last PTT request.
 * initTrx() must run after loadPrefs(), because it builds the URL from the host and port read
 * there.
 */
#include "rig/core/FlrigClient.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::rig {

using network::SimpleXMLRPC;
using platform::NotificationCenter;

namespace {

// Radio 2 keeps its own split and VFO B state apart from radio 1's.
const QString kFlrigVfoB2 = QStringLiteral("NewVFO_B_FromTrx_2");
// These two names both queue a call and recognise its answer, so the two uses must stay identical.
const QString kFlrigGetModes = QStringLiteral("rig.get_modes");
const QString kFlrigSetPtt = QStringLiteral("rig.set_ptt");
// A quitting program waits this long for flrig to take the unkey.
constexpr int kFlrigUnkeyWaitMs = 1500;

// A mode name as flrig's radios spell data modes: "USB-D", "PKTUSB",
// "DATA-U", "D-USB", "DIGU"… reduced to letters and digits, upper case.
QString flrigModeKey(const QString &name)
{
    // "USB-D" and "usb d" both become "USBD", so one key covers several spellings.
    QString k;
    for (QChar c : name)
        if (c.isLetterOrNumber())
            k += c.toUpper();
    return k;
}

// flrig's name for the data mode on this sideband, if it offers one.
QString flrigDataName(const QStringList &offered, bool upper)
{
    // The order is a ranking, because the outer loop runs over the keys: a radio offering both
    // "DATA" and "USB-D" gets "USB-D". A bare "DATA" counts as upper sideband only.
    const QStringList keys = upper ? QStringList{"USBD", "USBD1", "PKTUSB", "DATAU", "DATAUSB", "USBDATA", "DUSB",
                                                 "DIGU", "PKTU", "DATA"}
                                   : QStringList{"LSBD", "LSBD1", "PKTLSB", "DATAL", "DATALSB", "LSBDATA", "DLSB",
                                                 "DIGL", "PKTL"};
    for (const QString &k : keys)
        for (const QString &m : offered)
            if (flrigModeKey(m) == k)
                return m;
    return QString();
}

QString flrigOffered(const QStringList &offered, const QString &name)
{
    // Returns the radio's own spelling rather than the caller's, as that is what gets sent back to
    // flrig.
    for (const QString &m : offered)
        if (m.compare(name, Qt::CaseInsensitive) == 0)
            return m;
    return QString();
}

// flrig answers frequencies as text in Hz; numbers are taken too.
bool flrigHz(const QVariant &v, double &hz)
{
    // Callers must test the result before using hz: text that is not a number fails, and so does
    // any other type, such as a list or an invalid value.
    bool ok = false;
    if (v.typeId() == QMetaType::QString)
        hz = v.toString().trimmed().toDouble(&ok);
    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
        hz = v.toDouble(&ok);
    return ok;
}

} // namespace

XmlRcp_Client::XmlRcp_Client(int number, Scheduler &scheduler, QObject *parent) : CatDriver(number, scheduler, parent)
{
}

XmlRcp_Client::~XmlRcp_Client()
{
    // Inside a destructor this call reaches this class's own deinitTrx(), even if a subclass
    // overrides it.
    deinitTrx();
    m_arrayToSend.clear();
}

void XmlRcp_Client::loadPrefs()
{
    auto &d = prefs();
    m_flrigHost = d.stringForKey(key(QStringLiteral("TrxTcpHost"))).trimmed();
    const qint64 port = d.integerForKey(key(QStringLiteral("TrxTcpPort")));
    // The range is tested before narrowing, since 70000 would otherwise wrap to 4464. Port 0 means
    // "not set" and leaves the URL empty in initTrx().
    m_flrigPort = port > 0 && port <= 65535 ? quint16(port) : 0;
    m_useCmdr = d.boolForKey(key(QStringLiteral("TrxCmdrStart")));
    m_cmdrPort = quint16(d.integerForKey(key(QStringLiteral("TrxCmdrPort"))));
    const auto name = [&](const char *base, const char *radio2Fallback) {
        const QString v = d.stringForKey(key(QLatin1String(base)));
        // Only radio 2 has built-in names. For radio 1 an empty setting stays empty, and setMode()
        // sends nothing when that is the name chosen.
        return v.isEmpty() && m_trxNumber == 2 ? QLatin1String(radio2Fallback) : v;
    };
    m_cwMode = name("AuxGeneralCw", "CW");
    m_rttyMode = name("AuxGeneralRtty", "RTTY");
    m_pskMode = name("AuxGeneralPsk", "PSK");
    m_dataMode = d.integerForKey(key(QStringLiteral("AuxGeneralDataIdx"))) == 0 ? m_rttyMode : m_pskMode;
}

SimpleXMLRPC *XmlRcp_Client::makePoller(const QString &method)
{
    auto *p = new SimpleXMLRPC(m_rpcUrl, method, QVariant(), this, this);
    p->setCancelWhenFails(true);
    return p;
}

void XmlRcp_Client::dropPollers()
{
    // The delegate is removed first, so an answer arriving before the deferred deletion cannot
    // reach this driver. The null pointers make pollNow() and probeWhileAway() skip the pollers.
    for (SimpleXMLRPC **p : {&m_modePoller, &m_frequencyPollerA, &m_frequencyPollerB, &m_splitPoller}) {
        if (*p) {
            (*p)->setDelegate(nullptr);
            (*p)->deleteLater();
            *p = nullptr;
        }
    }
}

void XmlRcp_Client::initTrx()
{
    // Both flags must be cleared before the call below, or an earlier "not available" would
    // suppress the new one.
    m_errorPosted = m_okayPosted = false;
    postAvailable(false);
    startCmdrServer();
    m_arrayToSend.clear();
    m_timerPoll = makeTimer([this] { pollNow(); });
    m_timerPoll->start(kPollMs, true);
    m_timerSendData = makeTimer([this] { sendDataNow(); });
    m_timerSendData->start(kSendMs, true);
    m_timerAwayProbe = makeTimer([this] { probeWhileAway(); });
    m_timerAwayProbe->start(kAwayProbeMs, true);
    m_rpcUrl = m_flrigHost.isEmpty() || !m_flrigPort ? QUrl()
                                                      : QUrl(QStringLiteral("http://%1:%2").arg(m_flrigHost).arg(m_flrigPort));
    if (m_rpcUrl.isEmpty())
        qWarning("XML-RPC error: flrig's host or port is not set");
    // Until this flrig tells its radio's mode names (after its first answer),
    // those it told last time serve.
    m_offeredModes = prefs().stringArrayForKey(m_trxNumber == 2 ? QStringLiteral("XmlRpcModes_2")
                                                                : QStringLiteral("XmlRpcModes_1"));
    // A poller keeps the URL it was made with, so the old ones are replaced after m_rpcUrl has
    // been set.
    dropPollers();
    m_modePoller = makePoller(QStringLiteral("rig.get_mode"));
    m_frequencyPollerA = makePoller(QStringLiteral("rig.get_vfoA"));
    m_frequencyPollerB = makePoller(QStringLiteral("rig.get_vfoB"));
    m_splitPoller = makePoller(QStringLiteral("rig.get_split"));
}

void XmlRcp_Client::deinitTrx()
{
    stopCmdrServer();
    dropPollers();
    m_timerPoll.reset();
    m_timerSendData.reset();
    m_timerAwayProbe.reset();
    m_arrayToSend.clear();
}

void XmlRcp_Client::postAvailable(bool available)
{
    // Only a change of state is posted; repeated answers or repeated failures end here.
    if (available ? m_okayPosted : m_errorPosted)
        return;
    // initTrx() starts in the "away" state, so the first answer also counts as a return. With
    // m_pttWish at -1 there is nothing to repeat then.
    const bool returned = available && m_errorPosted;
    m_okayPosted = available;
    m_errorPosted = !available;
    // flrig (or its radio) was away: a request sent meanwhile may be lost.
    if (returned && m_pttWish >= 0 && !m_arrayToSend.hasOneShot(kFlrigSetPtt))
        queueOneShot(kFlrigSetPtt, m_pttWish);
    NotificationCenter::defaultCenter().post(m_trxNumber == 2 ? notif::TrxIsAvailableNotif_2
                                                              : notif::TrxIsAvailableNotif,
                                             available ? 1 : 0);
}

void XmlRcp_Client::pollNow()
{
    for (SimpleXMLRPC *p : {m_frequencyPollerA, m_frequencyPollerB, m_modePoller, m_splitPoller})
        if (p)
            m_arrayToSend.add(p);
}

void XmlRcp_Client::probeWhileAway()
{
    // One cheap question, only while nothing else waits to go.
    if (m_errorPosted && m_unkeyUnanswered && m_frequencyPollerA && m_arrayToSend.size() == 0)
        m_arrayToSend.add(m_frequencyPollerA);
}

void XmlRcp_Client::sendDataNow() { m_arrayToSend.sendNext(); }

void XmlRcp_Client::queueOneShot(const QString &method, const QVariant &parameter)
{
    m_arrayToSend.addOneShot(m_rpcUrl, method, parameter);
}

void XmlRcp_Client::switchPtt(bool on)
{
    // The wish is kept apart from the queue so that postAvailable() can repeat it after a failure.
    // A new keying request clears m_unkeyUnanswered, which also stops the probing for an earlier
    // unkey.
    m_pttWish = on ? 1 : 0;
    m_unkeyUnanswered = !on;
    queueOneShot(kFlrigSetPtt, m_pttWish);
}

void XmlRcp_Client::sendPendingNow()
{
    // Only the last waiting request counts: after 1, 0 the unkey goes out, after 0, 1 nothing
    // does. The call bypasses the queue and blocks for a bounded time.
    const QList<QVariant> waiting = m_arrayToSend.pendingOneShots(kFlrigSetPtt);
    if (waiting.isEmpty() || waiting.constLast().toInt() != 0 || m_rpcUrl.isEmpty())
        return;
    if (!SimpleXMLRPC::callAndWait(m_rpcUrl, kFlrigSetPtt, 0, kFlrigUnkeyWaitMs))
        qWarning("XML-RPC error: flrig did not take the unkey request");
}

void XmlRcp_Client::setSplitOn()
{
    queueOneShot(QStringLiteral("rig.set_split"), 1);
    // VFO B is requested before and after the mode, so the frequency has the last word if the mode
    // change shifts it. Until VFO A has been read, m_qrgA is 0 and setVFOB() drops both requests.
    setVFOB(m_qrgA);
    if (!m_modeA.isEmpty())
        queueOneShot(QStringLiteral("rig.set_modeB"), m_modeA);
    setVFOB(m_qrgA);
}

void XmlRcp_Client::setSplitOff() { queueOneShot(QStringLiteral("rig.set_split"), 0); }

void XmlRcp_Client::setTrx(const common::OneDxSpotClass &spot)
{
    // Tuning to a spot is the one thing that turns split off.
    setVFOA(spot.qrg, true);
    // The frequency is requested again after the mode for the case that changing mode moves the
    // VFO.
    setMode(spot.mode, spot.qrg);
    setVFOA(spot.qrg, true);
}

void XmlRcp_Client::setVFOA(double kHz, bool splitOff)
{
    // Rejects 0 and other values too low to be meant as kHz, and leaves split untouched in that
    // case. Valid values go out in Hz: 14025.0 becomes 14025000.
    if (kHz < 10.0)
        return;
    queueOneShot(QStringLiteral("rig.set_vfoA"), kHz * 1000.0);
    if (splitOff)
        setSplitOff();
}

void XmlRcp_Client::setVFOB(double kHz)
{
    // The same lower limit as for VFO A; it also catches an m_qrgA not yet read when split is
    // turned on.
    if (kHz < 10.0)
        return;
    queueOneShot(QStringLiteral("rig.set_vfoB"), kHz * 1000.0);
}

QString XmlRcp_Client::flrigModeFor(const QString &mode, double kHz, const QStringList &offered,
                                    const FlrigModeNames &configured)
{
    if (mode.isEmpty())
        return QString();
    // A configured name the radio does not know is no better than none.
    const auto usable = [&](const QString &name) { return offered.isEmpty() || !flrigOffered(offered, name).isEmpty(); };
    // CW, RTTY and Data take the configured name as it is, without checking it against the offered
    // list.
    if (mode == u"CW")
        return configured.cw;
    if (mode == u"Phone") {
        // Upper sideband applies from 10 MHz up and between 5 and 6 MHz: 14200 and 5357 give USB,
        // 7100 gives LSB.
        const QString side = kHz >= 10000.0 || (kHz > 5000.0 && kHz < 6000.0) ? QStringLiteral("USB") : QStringLiteral("LSB");
        const QString own = flrigOffered(offered, side);
        return own.isEmpty() ? side : own;
    }
    if (mode == u"RTTY")
        return configured.rtty;
    if (mode == u"Data")
        return configured.data;
    const QString upperData = flrigDataName(offered, true);
    // The configured name wins if the radio offers it, if no list is known, or if there is no data
    // name to replace it. With "USB" and "USB-D" offered, a configured "PSK" becomes "USB-D".
    if (mode == u"PSK")
        return usable(configured.psk) || upperData.isEmpty() ? configured.psk : upperData;
    // These digital modes use the upper sideband whatever the frequency, so kHz plays no part
    // here.
    if (mode == u"DATA-U" || mode == u"WSJT" || mode == u"FT8" || mode == u"FT4")
        return upperData.isEmpty() ? configured.data : upperData;
    if (mode == u"DATA-L") {
        const QString lowerData = flrigDataName(offered, false);
        return lowerData.isEmpty() ? configured.data : lowerData;
    }
    // The plain modes by the radio's own names.
    const QString wanted = mode == u"WBFM" ? QStringLiteral("WFM") : mode;
    // A mode missing from the offered list falls back to the configured data name.
    const QString own = flrigOffered(offered, wanted);
    return own.isEmpty() ? configured.data : own;
}

void XmlRcp_Client::setMode(const QString &mode, double kHz)
{
    const QString name = flrigModeFor(mode, kHz, m_offeredModes, {m_cwMode, m_rttyMode, m_pskMode, m_dataMode});
    if (!name.isEmpty())
        queueOneShot(QStringLiteral("rig.set_mode"), name);
}

QString XmlRcp_Client::cmdrGetMode()
{
    // These five names match exactly and pass through. Everything else is reported as data,
    // including "RTTY", "CW-R" and the empty name before the first answer.
    for (const char *m : {"CW", "LSB", "USB", "AM", "FM"})
        if (m_modeA == QLatin1String(m))
            return m_modeA;
    // Passing the mode as a one-element list turns the search into a test: the name comes back
    // only if it is a lower sideband data name, as with "LSB-D".
    if (!m_modeA.isEmpty() && m_modeA == flrigDataName({m_modeA}, false))
        return QStringLiteral("Data-L");
    return QStringLiteral("Data-U");
}

QString XmlRcp_Client::logbookMode(const QString &m)
{
    if (m == u"LSB" || m == u"USB")
        return QStringLiteral("SSB");
    // The prefix tests fold variants together: "RTTY-R" becomes "RTTY" and "CW-R" becomes "CW".
    // Data names such as "USB-D" match nothing and are returned unchanged.
    if (m.startsWith(u"RTTY"))
        return QStringLiteral("RTTY");
    if (m == u"WFM")
        return QStringLiteral("FM");
    if (m.startsWith(u"CW"))
        return QStringLiteral("CW");
    return m;
}

QString XmlRcp_Client::fldigiMode(const QString &m)
{
    const QString k = flrigModeKey(m);
    if (k.isEmpty())
        return QString();
    // Bare "PSK" and "PSK-R" are tested separately because flrigDataName() has no keys for them.
    if (!flrigDataName({m}, true).isEmpty() || k == u"PSK")
        return QStringLiteral("PKTUSB");
    if (!flrigDataName({m}, false).isEmpty() || k == u"PSKR")
        return QStringLiteral("PKTLSB");
    if (k == u"LSB" || k == u"USB")
        return k;
    // Reversed sidebands: Icom's "-R", Yaesu's CW-L and RTTY-U.
    if (k == u"CWR" || k == u"CWREV" || k == u"CWL")
        return QStringLiteral("CWR");
    // Has to follow the reversed names above, since "CWR" also starts with "CW". The RTTY tests
    // below are ordered the same way.
    if (k.startsWith(u"CW"))
        return QStringLiteral("CW");
    if (k == u"RTTYR" || k == u"RTTYREV" || k == u"RTTYU" || k == u"FSKR")
        return QStringLiteral("RTTYR");
    if (k.startsWith(u"RTTY") || k.startsWith(u"FSK"))
        return QStringLiteral("RTTY");
    if (k.startsWith(u"AM"))
        return QStringLiteral("AM");
    // Here "FM-D" is caught by its prefix, while "WFM", "NFM" and "DFM" need naming because they
    // start with another letter.
    if (k.startsWith(u"FM") || k == u"WFM" || k == u"NFM" || k == u"DFM")
        return QStringLiteral("FM");
    return QString();
}

void XmlRcp_Client::postSplitState()
{
    auto &c = NotificationCenter::defaultCenter();
    // -1, meaning flrig has not told yet, is treated like split on; only a reported 0 counts as
    // off.
    const bool splitMayBeOn = m_splitStatus != 0;
    if (!splitMayBeOn)
        postSplit(9998);
    else if (m_qrgA > 0 && m_qrgB > 0)
        postSplit(m_qrgA - m_qrgB);  // receive minus transmit: VFO B transmits
    // A VFO B of 0 is posted when split is off or B has not been read.
    const double vfoB = splitMayBeOn && m_qrgB > 0 ? m_qrgB : 0.0;
    c.post(m_trxNumber == 2 ? kFlrigVfoB2 : notif::NewVFO_B_FromTrx_1, vfoB);
}

void XmlRcp_Client::simpleXMLRPCDidFinishWithData(SimpleXMLRPC *client, const QVariant &value)
{
    // Any answer shows that flrig is there, so the mode list is requested then, unless that
    // request is already waiting or this is its answer. If the reply is not a list the flag stays
    // false, and a later answer asks again.
    if (!m_getModesSent) {
        if (!m_arrayToSend.hasOneShot(kFlrigGetModes) && client->function() != kFlrigGetModes)
            queueOneShot(kFlrigGetModes);
    }
    double hz = 0;
    // Pollers are recognised by pointer; whatever matches none of them is handled as a one-shot
    // call. Only the mode and VFO A answers report flrig as available.
    if (client == m_modePoller) {
        postAvailable(true);
        if (value.typeId() == QMetaType::QString) {
            m_modeA = value.toString();
            postMode(logbookMode(m_modeA));
            postFldigiMode(fldigiMode(m_modeA));
        }
    } else if (client == m_frequencyPollerA) {
        postAvailable(true);
        if (flrigHz(value, hz)) {
            m_qrgA = hz / 1000.0;
            postFrequency(m_qrgA);
        }
    } else if (client == m_frequencyPollerB) {
        if (flrigHz(value, hz)) {
            m_qrgB = hz / 1000.0;
            // VFO B's answer drives the split report, using the latest VFO A and split values. A
            // change of split therefore shows with the next VFO B answer.
            postSplitState();
        }
    } else if (client == m_splitPoller) {
        // Any other type leaves the last known state in place.
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Bool)
            m_splitStatus = value.toInt() != 0 ? 1 : 0;
    } else {
        if (!m_getModesSent && client->function() == kFlrigGetModes && value.typeId() == QMetaType::QVariantList) {
            QStringList modes;
            for (const QVariant &m : value.toList())
                modes << m.toString();
            // Stored per radio, so the next initTrx() has names to offer before flrig has
            // answered.
            prefs().setObject(m_trxNumber == 2 ? QStringLiteral("XmlRpcModes_2") : QStringLiteral("XmlRpcModes_1"),
                              modes);
            m_offeredModes = modes;
            m_getModesSent = true;
        }
        // An answered unkey ends the probing in probeWhileAway(); the answer to a keying request,
        // whose data is 1, does not.
        if (client->function() == kFlrigSetPtt && client->data().toInt() == 0)
            m_unkeyUnanswered = false;
        m_arrayToSend.finish(client);
    }
}

// A fault is still a reply from flrig, so the call is finished without reporting the radio as
// unavailable. m_unkeyUnanswered also stays as it was.
void XmlRcp_Client::simpleXMLRPCDidFailWithData(SimpleXMLRPC *client, const QVariant &) { m_arrayToSend.finish(client); }

void XmlRcp_Client::simpleXMLRPCDidFailWithError(SimpleXMLRPC *client, const network::XmlRpcError &error)
{
    qWarning("XML-RPC error: %s", qPrintable(error.description()));
    m_arrayToSend.finish(client);
    // A cancelled call says nothing about whether flrig is present, so it leaves the availability
    // unchanged.
    if (error.code != network::XmlRpcError::kCancelled)
        postAvailable(false);
}

} // namespace tvk::rig
