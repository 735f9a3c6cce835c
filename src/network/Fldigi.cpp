/*
 * Polls fldigi over XML-RPC and turns its answers into notifications, a PTT claim and contest
 * text, and sends it frequency, mode and transmit commands. loadPrefs tears down and rebuilds the
 * timers and pollers, so a null pointer means that its role is off. The polling timers put
 * requests into m_arrayToSend, sendDataNow sends them on, and the answers return through the
 * simpleXMLRPC callbacks, told apart by comparing the client with the poller pointers. A
 * connection error unkeys the radio and slows the mode, frequency and PTT polling to 10 s until a
 * usable answer ends this search mode.
 */
#include "network/Fldigi.h"

#include <QTimer>

#include <cmath>

#include "contest/store/ContestSettings.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

using platform::NotificationCenter;

namespace {

constexpr int kFldigiSendTickMs = 50;
constexpr int kFldigiSendMoreMs = 10;
constexpr int kFldigiFollowerMs = 1000;
constexpr int kFldigiMinPollMs = 100;

// Takes text sent either as bytes, read as UTF-8, or as a string. Other types give a null string,
// which the callers treat as no text.
QString fldigiText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return QString();
}

} // namespace

Fldigi::Fldigi()
{
    // Settings are applied once here and again on each FldigiHasChanged, so loadPrefs has to cope
    // with state left by an earlier run.
    loadPrefs();
    auto &c = NotificationCenter::defaultCenter();
    c.addObserver(this, notif::FldigiHasChanged, [this](const QVariant &) { loadPrefs(); });
    c.addObserver(this, notif::SetTrx, [this](const QVariant &v) {
        if (v.canConvert<common::OneDxSpotClass>())
            setTrx(v.value<common::OneDxSpotClass>());
    });
    c.addObserver(this, notif::AbortAllTransmissions, [this](const QVariant &) { cancelTX(); });
}

Fldigi::~Fldigi()
{
    // Observers go first, so that no notification reaches loadPrefs or setTrx during teardown.
    NotificationCenter::defaultCenter().removeObserver(this);
    stopTimers();
    fldigiGone();
    // A transmission this program started (the contest window's keyboard
    // mode waits for its "^r") would outlive it: fldigi is told to stop, on
    // a connection of its own, the answer waited for within a bound.
    if (!m_keyedFldigi.isEmpty())
        SimpleXMLRPC::callAndWait(m_keyedFldigi, QStringLiteral("main.abort"), QVariant(), 1000);
}

// Folds variants into one logbook name, so "CWR" becomes "CW" and the sideband of "LSB" is lost. A
// name not listed, such as "PSK31", passes unchanged.
QString Fldigi::logbookMode(const QString &m)
{
    if (m == u"LSB" || m == u"USB")
        return QStringLiteral("SSB");
    if (m == u"RTTYR")
        return QStringLiteral("RTTY");
    if (m == u"WFM")
        return QStringLiteral("FM");
    if (m == u"CWR")
        return QStringLiteral("CW");
    return m;
}

void Fldigi::stopTimers()
{
    // The loop holds addresses of the members so that it can null them as well. deleteLater keeps
    // a timer intact until control is back in the event loop, which matters when its own timeout
    // led here.
    for (QTimer **t : {&m_timerPoll, &m_timerPttPoller, &m_timerContestTextPoller, &m_timerSendTrxInfo, &m_timerSendData}) {
        if (*t) {
            (*t)->stop();
            (*t)->deleteLater();
            *t = nullptr;
        }
    }
}

void Fldigi::dropPollers()
{
    // The delegate is detached first, because the poller lives on until the event loop deletes it
    // and a late answer must not be reported here.
    for (SimpleXMLRPC **p : {&m_modePoller, &m_pttPoller, &m_frequencyPoller, &m_rxTextPoller, &m_txTextPoller}) {
        if (*p) {
            (*p)->setDelegate(nullptr);
            (*p)->deleteLater();
            *p = nullptr;
        }
    }
}

QTimer *Fldigi::makeTimer(int ms, void (Fldigi::*slot)())
{
    auto *t = new QTimer(this);
    t->setInterval(ms);
    connect(t, &QTimer::timeout, this, slot);
    t->start();
    return t;
}

// The URL is handed over at construction, so m_rpcUrl must be set before this is called.
SimpleXMLRPC *Fldigi::makePoller(const QString &method)
{
    auto *p = new SimpleXMLRPC(m_rpcUrl, method, QVariant(), this, this);
    p->setCancelWhenFails(true);
    return p;
}

void Fldigi::loadPrefs()
{
    auto &c = NotificationCenter::defaultCenter();
    // Removes only the two follower observers by their ids; those added in the constructor stay.
    // Without this, each reload would add a second pair.
    for (quint64 &id : m_followerObservers) {
        if (id)
            c.removeObserver(id);
        id = 0;
    }
    // Emptied before dropPollers, since the queue may hold pointers to the pollers deleted there.
    m_arrayToSend.clear();
    stopTimers();
    dropPollers();
    // The PTT state is no longer followed from here on, so a radio keyed for fldigi is released
    // even if the new settings switch the role on again.
    fldigiGone();
    m_rpcUrl.clear();

    auto &d = platform::UserDefaults::standard();
    m_useForCat = d.boolForKey(QStringLiteral("UseFldigiForCat"));
    m_useForSendTrxData = d.boolForKey(QStringLiteral("SendTrxDataToFldigi"));
    m_useForPTT = d.boolForKey(QStringLiteral("UseForFldigiPtt"));
    const qint64 rtty = contest::contestInteger(d, QStringLiteral("C_RttyInterface"));
    const qint64 rttyRx = contest::contestInteger(d, QStringLiteral("C_RttyRxInterface"));
    // Receive only applies for interface 3 or 4 with receive interface 0; no tx.get_data poller is
    // then made. Interface 1 reads both directions, and other combinations leave the contest role
    // off.
    m_useForContestRxOnly = (rtty == 3 || rtty == 4) && rttyRx == 0;
    m_useForContest = rtty == 1 || m_useForContestRxOnly;

    const QString host = d.stringForKey(QStringLiteral("FldigiHost"));
    // The port is stored as text. Text that is no number converts to 0, which the range test below
    // refuses.
    const qint64 port = d.stringForKey(QStringLiteral("FldigiPort")).trimmed().toLongLong();
    const bool hostOk = host.size() >= 7;
    const bool portOk = port >= 1 && port <= 65535;
    const QUrl url(QStringLiteral("http://%1:%2").arg(host).arg(port));

    // One send timer serves all four roles, because their requests share one queue.
    if (m_useForCat || m_useForSendTrxData || m_useForPTT || m_useForContest)
        m_timerSendData = makeTimer(kFldigiSendTickMs, &Fldigi::sendDataNow);

    if (m_useForCat) {
        // A stored interval of 20 is raised to 100 ms, while 1000 stays as it is.
        m_pollIntervall = std::max(kFldigiMinPollMs, int(d.integerForKey(QStringLiteral("FldigiPollInterval"))));
        m_setModeFirst = d.integerForKey(QStringLiteral("FldigiSetModeFirstIndex")) != 0;
        if (!hostOk) {
            qWarning("XML-RPC error: Setting for Host not found!");
            postAvailable(false);
        } else if (!portOk) {
            qWarning("XML-RPC error: Setting for Port not found!");
            postAvailable(false);
        } else {
            m_rpcUrl = url;
            m_modePoller = makePoller(QStringLiteral("rig.get_mode"));
            m_frequencyPoller = makePoller(QStringLiteral("main.get_frequency"));
            // Starts as alive so that the first pollNow, which runs before any request went out,
            // does not report the radio as missing.
            m_isAlive = true;
            m_timerPoll = makeTimer(m_pollIntervall, &Fldigi::pollNow);
        }
    }
    const bool valid = hostOk && portOk;
    if (m_useForSendTrxData && valid) {
        m_rpcUrl = url;
        m_followerObservers[0] = c.addObserver(this, notif::NewFrequencyFromTrx, [this](const QVariant &v) {
            sendFrequency(v.toDouble());
        });
        m_followerObservers[1] = c.addObserver(this, notif::NewModeFromTrxForFldigi, [this](const QVariant &v) {
            sendMode(v.toString());
        });
        m_timerSendTrxInfo = makeTimer(kFldigiFollowerMs, &Fldigi::sendTrxData);
    }
    if (m_useForPTT && valid) {
        m_rpcUrl = url;
        m_pttPoller = makePoller(QStringLiteral("main.get_trx_status"));
        m_timerPttPoller = makeTimer(kPttIntervalMs, &Fldigi::pollForPtt);
    }
    if (m_useForContest && valid) {
        m_rpcUrl = url;
        m_rxTextPoller = makePoller(QStringLiteral("rx.get_data"));
        if (!m_useForContestRxOnly)
            m_txTextPoller = makePoller(QStringLiteral("tx.get_data"));
        m_timerContestTextPoller = makeTimer(kContestSlowMs, &Fldigi::pollForContest);
    }
    // The new timers start at their normal intervals, so both flags must say so, or the next
    // change of rate would be skipped.
    m_contestModeIsActive = false;
    m_searchModus = false;
}

int Fldigi::currentPollMs() const { return m_timerPoll ? m_timerPoll->interval() : 0; }
int Fldigi::currentPttPollMs() const { return m_timerPttPoller ? m_timerPttPoller->interval() : 0; }
int Fldigi::currentContestPollMs() const { return m_timerContestTextPoller ? m_timerContestTextPoller->interval() : 0; }

// When sendNext returns true, the next pass follows after 10 ms instead of at the next 50 ms tick.
// The timer pointer is tested again because loadPrefs may have switched all roles off in between.
void Fldigi::sendDataNow()
{
    if (m_arrayToSend.sendNext())
        QTimer::singleShot(kFldigiSendMoreMs, this, [this] {
            if (m_timerSendData)
                sendDataNow();
        });
}

void Fldigi::postAvailable(bool available)
{
    // Posts only when the state changes. Both flags start false, so the first report goes out
    // whether it is good or bad.
    if (available ? m_okayPosted : m_errorPosted)
        return;
    m_okayPosted = available;
    m_errorPosted = !available;
    NotificationCenter::defaultCenter().post(notif::TrxIsAvailableNotif, available ? 1 : 0);
}

// m_isAlive is cleared after queueing and set by a mode or frequency answer. If it is still false
// at the next tick, a whole interval passed without one and the radio is reported unavailable.
void Fldigi::pollNow()
{
    if (m_useForCat && !m_isAlive)
        postAvailable(false);
    if (m_frequencyPoller)
        m_arrayToSend.add(m_frequencyPoller);
    if (m_modePoller)
        m_arrayToSend.add(m_modePoller);
    m_isAlive = false;
}

void Fldigi::pollForPtt()
{
    if (m_pttPoller)
        m_arrayToSend.add(m_pttPoller);
}

void Fldigi::pollForContest()
{
    if (m_rxTextPoller)
        m_arrayToSend.add(m_rxTextPoller);
    if (m_txTextPoller)
        m_arrayToSend.add(m_txTextPoller);
}

void Fldigi::queueOneShot(const QString &method, const QVariant &parameter)
{
    if (!m_rpcUrl.isEmpty())
        m_arrayToSend.addOneShot(m_rpcUrl, method, parameter);
}

// Sends only the latest frequency and mode noted since the last run, one second earlier. Turning
// the dial through 50 values thus costs one request.
void Fldigi::sendTrxData()
{
    if (m_qrgToSet.isValid()) {
        const double kHz = m_qrgToSet.toDouble();
        m_qrgToSet.clear();
        // Compares whole kHz: 1000.9 is dropped, while 1001.2 goes out as 1001200 Hz.
        if (std::floor(kHz) >= 1001)
            queueOneShot(QStringLiteral("rig.set_frequency"), kHz * 1000.0);
    }
    // A mode shorter than two characters is not sent, but is still cleared below.
    if (m_modeToSet.size() >= 2)
        queueOneShot(QStringLiteral("rig.set_mode"), m_modeToSet);
    m_modeToSet.clear();
}

void Fldigi::sendFrequency(double kHz)
{
    if (m_rpcUrl.isEmpty())
        return;
    // As source and follower at once, what fldigi itself reported is not sent back to it.
    if (m_useForCat && m_lastReadKHz >= 0 && std::abs(kHz - m_lastReadKHz) < 0.0005)
        return;
    // Only noted here; sendTrxData sends it. The tolerance above is 0.5 Hz: after a reading of
    // 14070.0 kHz, 14070.0003 is dropped and 14070.001 is kept.
    m_qrgToSet = kHz;
}

void Fldigi::sendMode(const QString &mode)
{
    if (!m_rpcUrl.isEmpty())
        m_modeToSet = mode;
}

void Fldigi::setTrx(const common::OneDxSpotClass &spot)
{
    if (!m_useForCat || m_rpcUrl.isEmpty())
        return;
    QString mode;
    // Voice takes its sideband from the frequency in kHz: 7100 gives LSB, 14200 gives USB. Another
    // xMode leaves the mode empty, and only the frequency is sent.
    switch (spot.xMode) {
    case 1: mode = QStringLiteral("CW"); break;
    case 2: mode = QStringLiteral("RTTY"); break;
    case 3: mode = spot.qrg < 13000 ? QStringLiteral("LSB") : QStringLiteral("USB"); break;
    default: break;
    }
    const QVariant hz = spot.qrg * 1000.0;
    // The setting decides whether the mode is queued before or after the frequency; exactly one of
    // the two tests can pass.
    if (m_setModeFirst && !mode.isEmpty())
        queueOneShot(QStringLiteral("rig.set_mode"), mode);
    queueOneShot(QStringLiteral("main.set_frequency"), hz);
    if (!m_setModeFirst && !mode.isEmpty())
        queueOneShot(QStringLiteral("rig.set_mode"), mode);
}

void Fldigi::cancelTX()
{
    // The abort is queued ahead of clearing the text still waiting to be sent. Without a URL both
    // are dropped.
    queueOneShot(QStringLiteral("main.abort"));
    queueOneShot(QStringLiteral("text.clear_tx"));
}

void Fldigi::addTxText(const QString &text) { queueOneShot(QStringLiteral("text.add_tx"), text); }

void Fldigi::setPttOn()
{
    // Kept apart from m_rpcUrl, which loadPrefs clears, so that the destructor can still address
    // the fldigi that was keyed.
    if (!m_rpcUrl.isEmpty())
        m_keyedFldigi = m_rpcUrl;
    queueOneShot(QStringLiteral("main.tx"));
}

void Fldigi::leaveSearchMode()
{
    if (!m_searchModus)
        return;
    // start with a new interval also restarts the countdown. The contest timer is not touched, as
    // it has its own two rates.
    if (m_timerPttPoller)
        m_timerPttPoller->start(kPttIntervalMs);
    if (m_timerPoll)
        m_timerPoll->start(m_pollIntervall);
    m_searchModus = false;
}

void Fldigi::simpleXMLRPCDidFinishWithData(SimpleXMLRPC *client, const QVariant &value)
{
    auto &c = NotificationCenter::defaultCenter();
    if (!value.isValid())
        return;
    if (client == m_modePoller) {
        m_isAlive = true;
        postAvailable(true);
        // Any valid answer proves fldigi alive, but only a string is posted as a mode.
        if (value.typeId() == QMetaType::QString)
            c.post(notif::NewModeFromTrx, logbookMode(value.toString()));
    } else if (client == m_frequencyPoller) {
        m_isAlive = true;
        postAvailable(true);
        bool ok = false;
        // The frequency is accepted as text or as a number: "14070000" becomes 14070.0 kHz.
        const double hz = value.typeId() == QMetaType::QString ? value.toString().toDouble(&ok) : value.toDouble(&ok);
        if (ok && value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QVariantMap) {
            // Stored before posting, because sendFrequency observes the same notification and
            // compares against this value.
            m_lastReadKHz = hz / 1000.0;
            c.post(notif::NewFrequencyFromTrx, m_lastReadKHz);
        }
    } else if (client == m_pttPoller) {
        const QString state = value.toString();
        // Tuning also puts a carrier on the air, so it counts as transmitting. Every other state,
        // an empty one included, means receive.
        const bool tx = state == u"tx" || state == u"tune";
        if (tx != m_pttIsOn) {
            m_pttIsOn = tx;
            m_pttClaim.key(tx);
        }
    } else if (client == m_rxTextPoller) {
        const QString text = fldigiText(value);
        if (text.isEmpty())
            return;
        // The delegate's answer picks the rate: true gives 180 ms, false or no delegate gives 6000
        // ms. The timer is restarted only when the rate changes.
        const bool fast = m_contestDelegate && m_contestDelegate->newTextRcvd(text);
        if (fast != m_contestModeIsActive && m_timerContestTextPoller) {
            m_contestModeIsActive = fast;
            m_timerContestTextPoller->start(fast ? kContestFastMs : kContestSlowMs);
        }
    } else if (client == m_txTextPoller) {
        const QString text = fldigiText(value);
        if (text.isEmpty())
            return;
        if (m_contestDelegate)
            m_contestDelegate->newTextSent(text);
    } else {
        m_arrayToSend.finish(client);
    }
    leaveSearchMode();
}

// A fault is still an answer from a running server, so neither the PTT claim nor the polling rate
// changes.
void Fldigi::simpleXMLRPCDidFailWithData(SimpleXMLRPC *client, const QVariant &) { m_arrayToSend.finish(client); }

void Fldigi::fldigiGone()
{
    // Reset along with the claim, so that a later "tx" counts as a change and keys the radio
    // again.
    m_pttIsOn = false;
    m_pttClaim.release();
}

void Fldigi::simpleXMLRPCDidFailWithError(SimpleXMLRPC *client, const XmlRpcError &error)
{
    m_arrayToSend.finish(client);
    // A cancelled request says nothing about whether fldigi is running, so it only leaves the
    // queue.
    if (error.code == XmlRpcError::kCancelled)
        return;
    // A transmission fldigi started cannot be ended by a program that is gone.
    fldigiGone();
    if (m_useForCat)
        postAvailable(false);
    // Done on the first error only; restarting the timers on each one would keep pushing the next
    // attempt back.
    if (!m_searchModus) {
        if (m_timerPttPoller)
            m_timerPttPoller->start(kSearchIntervalMs);
        if (m_timerPoll)
            m_timerPoll->start(kSearchIntervalMs);
        m_searchModus = true;
    }
    // Falls back to slow reading until new text makes the delegate ask for the fast rate again.
    if (client == m_rxTextPoller && m_contestModeIsActive && m_timerContestTextPoller) {
        m_contestModeIsActive = false;
        m_timerContestTextPoller->start(kContestSlowMs);
    }
}

} // namespace tvk::network
