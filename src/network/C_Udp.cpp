/*
 * Sends the contest window's state and log changes as UDP datagrams and passes log changes on to
 * the TCP server it owns. A public call copies the settings and values it needs, then queues a job
 * on m_udpQueue; the job composes the datagram and sendXml() passes it to the main thread, where
 * the socket lives. Two timers repeat the info and radio datagrams. Settings, radio state and
 * server each have their own mutex, while m_view has none and belongs to the main thread.
 * loadPrefs() must run before startService(), which acts on the loaded settings.
 */
#include "network/C_Udp.h"

#include <QCoreApplication>

#include <cmath>

#include "contest/store/ContestSettings.h"
#include "network/C_TcpServer.h"
#include "network/StationIdentity.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "network/NetworkAccess.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

using contest::C_QsoClass;
using contest::C_QsoList;

namespace {

const QString kContestUdpTag = QStringLiteral("[Contest UDP Broadcast] ");

C_Udp::Service contestService(contest::ContestBroadcast kind)
{
    const contest::ContestBroadcastTarget t = contest::contestBroadcastTarget(platform::UserDefaults::standard(), kind);
    C_Udp::Service s;
    s.on = t.enabled;
    s.host = t.host;
    s.port = t.port;
    return s;
}

} // namespace

C_Udp::C_Udp(WindowSource window) : m_window(std::move(window)), m_sock(new BroadcastSocket(kContestUdpTag, this))
{
    m_timerN1mmInfo.setInterval(7000);
    m_timerN1mmRadio.setInterval(5000);
    connect(&m_timerN1mmInfo, &QTimer::timeout, this, &C_Udp::sendN1mmInfo);
    connect(&m_timerN1mmRadio, &QTimer::timeout, this, &C_Udp::sendN1mmRadioData);

    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::TrxIsAvailableNotif, [this](const QVariant &v) {
        // With no transceiver the frequency is set to zero, which is below the limit in
        // sendN1mmRadioData(), so the radio datagrams pause while the timer keeps running.
        if (v.toInt() == 0) {
            std::lock_guard lock(m_radioLock);
            m_radio.qrg_1 = 0.0;
        }
    });
    // The inner block releases m_radioLock before sending. sendN1mmRadioData() takes the same lock
    // through radioState(), and a std::mutex locked twice by one thread would deadlock. Sending at
    // once means a PTT change need not wait for the five second timer.
    const auto ptt = [this](const QVariant &v) {
        {
            std::lock_guard lock(m_radioLock);
            m_radio.pttIsOn = v.toBool();
        }
        if (config().radio.on)
            sendN1mmRadioData();
    };
    nc.addObserver(this, notif::SwitchPtt, ptt);
    nc.addObserver(this, notif::Trx1PttIsOn, ptt);

    loadPrefs();
    startService();
}

C_Udp::~C_Udp()
{
    // The order matters. deInit() stops new work, then the sync waits for jobs already queued, and
    // only then is the server destroyed. Jobs take m_serverLock in withServer(), so waiting for
    // them with the lock held would deadlock.
    deInit();
    m_udpQueue.sync([] {});
    std::lock_guard lock(m_serverLock);
    m_tcpServer.reset();
}

// Clearing m_alive first makes sends that are already on their way to the main thread do nothing
// when they arrive. The server is stopped but kept, so a job still in the queue finds a valid
// object.
void C_Udp::deInit()
{
    *m_alive = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_timerN1mmInfo.stop();
    m_timerN1mmRadio.stop();
    m_sock->close();
    std::lock_guard lock(m_serverLock);
    if (m_tcpServer)
        m_tcpServer->stopAll();
}

void C_Udp::loadPrefs()
{
    // Filled as a local copy and assigned under the lock in one step, so config() returns either
    // the old set or the new one, never a mixture.
    Config c;
    c.info = contestService(contest::ContestBroadcast::Info);
    c.radio = contestService(contest::ContestBroadcast::Radio);
    c.contact = contestService(contest::ContestBroadcast::Contact);
    c.score = contestService(contest::ContestBroadcast::Score);
    c.spot = contestService(contest::ContestBroadcast::Spot);
    std::lock_guard lock(m_configLock);
    m_config = c;
}

C_Udp::Config C_Udp::config() const
{
    std::lock_guard lock(m_configLock);
    return m_config;
}

ContestRadioState C_Udp::radioState() const
{
    std::lock_guard lock(m_radioLock);
    return m_radio;
}

QString C_Udp::myLocator() const
{
    std::lock_guard lock(m_radioLock);
    return m_myLocator;
}

// The lock covers only the reading of the pointer. The object stays owned by this class and lives
// until the destructor; the result is null until the Info service has been started once.
C_TcpServer *C_Udp::tcpServer() const
{
    std::lock_guard lock(m_serverLock);
    return m_tcpServer.get();
}

void C_Udp::startService()
{
    *m_alive = true;
    // Counts as a sign of life, so the first sendN1mmInfo() does not replace the socket that is
    // just being made.
    m_sock->setKeepAlive(true);
    const Config c = config();
    if (!c.info.on && !c.radio.on && !c.spot.on && !c.contact.on && !c.score.on) {
        if (m_sock->close())
            postStatusLine(kContestUdpTag + QStringLiteral("All services stopped"));
        return;
    }
    m_sock->create();
    // An error here does not end the start. The timers below still run, and sendN1mmInfo()
    // replaces the socket when it finds the keep-alive flag unset.
    const QString error = m_sock->enableBroadcast();
    if (error.isEmpty()) {
        const std::pair<const Service *, const char *> services[] = {
            {&c.info, "Info"}, {&c.radio, "Radio"}, {&c.spot, "DX-Spot"}, {&c.contact, "Contact"}, {&c.score, "Score"}};
        for (const auto &[service, name] : services)
            if (service->on)
                postStatusLine(QStringLiteral("[Contest '%1' Broadcast] started on port %2")
                                   .arg(QLatin1String(name))
                                   .arg(service->port));
    } else {
        postStatusLine(kContestUdpTag + QStringLiteral("Not started: ") + error);
    }
    if (c.info.on) {
        const QString stays = beaconStaysHereWarning(
            platform::UserDefaults::standard(), c.info.host, QStringLiteral("[Contest 'Info' Broadcast] "),
            QStringLiteral("Contest preferences \u25b8 Network \u25b8 Application information, host"));
        if (!stays.isEmpty())
            postStatusLine(stays);
    }
    if (c.info.on) {
        m_timerN1mmInfo.start();
        {
            std::lock_guard lock(m_serverLock);
            // The server is made on the first start with Info on and reused afterwards, so a
            // change of preferences only reloads it. Turning Info off leaves it in place, stopped
            // by reloadPrefs().
            if (m_tcpServer)
                m_tcpServer->reloadPrefs();
            else
                m_tcpServer = std::make_unique<C_TcpServer>(m_window);
        }
        // Once the current event is done: a broadcaster made for a window
        // that is loading its log first hears the band and station shown.
        QTimer::singleShot(0, this, &C_Udp::sendN1mmInfo);
    }
    if (c.radio.on) {
        m_timerN1mmRadio.start();
        // Sent now, since the timer first fires after five seconds.
        sendN1mmRadioData();
    }
}

void C_Udp::reloadPrefs()
{
    // Everything is stopped before the new settings are read, because startService() starts only
    // what they switch on. A service that was turned off would otherwise keep its timer or its
    // server.
    m_timerN1mmInfo.stop();
    m_timerN1mmRadio.stop();
    {
        std::lock_guard lock(m_serverLock);
        if (m_tcpServer)
            m_tcpServer->stopAll();
    }
    m_sock->forgetHosts();
    loadPrefs();
    startService();
}

void C_Udp::sendXml(const Service &service, const QByteArray &bytes)
{
    // The job holds its own share of m_alive, so the flag can be read even after this object is
    // gone. It is tested on the main thread just before m_sock is used.
    platform::runOnMain([this, alive = m_alive, service, bytes] {
        if (*alive)
            m_sock->send(service, bytes);
    });
}

void C_Udp::waitForPendingSends()
{
    // The queue is drained first, because its jobs are what post the sends to the main thread. On
    // the main thread those posted calls would wait for the event loop, so they are delivered
    // here.
    m_udpQueue.sync([] {});
    if (platform::isMainThread())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The lock is held while f runs, so the server cannot be replaced or destroyed under it. For the
// same reason f must not call tcpServer() or anything else that takes m_serverLock.
template <class F>
void C_Udp::withServer(F &&f)
{
    std::lock_guard lock(m_serverLock);
    if (m_tcpServer)
        f(*m_tcpServer);
}

// ---------------------------------------------------------------- beacons

void C_Udp::sendN1mmInfo()
{
    const Config c = config();
    if (!c.info.on)
        return;
    if (!m_sock->keepAlive()) {
        // Nothing left the socket for a whole period: start over with a new one.
        const QString error = m_sock->replace();
        postStatusLine(kContestUdpTag + (error.isEmpty() ? QStringLiteral("restarted") : QStringLiteral("Not started: ") + error));
    }
    const ContestWindowView view = m_view;
    // Unset before each beacon. If it is still unset at the next tick, seven seconds later, the
    // socket is replaced above.
    m_sock->setKeepAlive(false);
    // Stays 0 in the datagram when there is no server.
    quint16 serverPort = 0;
    {
        std::lock_guard lock(m_serverLock);
        if (m_tcpServer)
            serverPort = m_tcpServer->listeningPort();
    }
    // Instances on this computer share the port: a copy reaches each of them.
    const bool localCopy = listensOnLoopbackOnly(platform::UserDefaults::standard());
    // The view, port and settings are copies taken on the calling thread, because m_view has no
    // lock and must not be read from the queue.
    m_udpQueue.async([this, c, view, serverPort, localCopy] {
        const QByteArray bytes = c_datagram::appInfo(computerName(), appVersionText(), contestLogDbName(), view, serverPort);
        sendXml(c.info, bytes);
        if (localCopy)
            platform::runOnMain([this, alive = m_alive, port = c.info.port, bytes] {
                if (*alive)
                    m_sock->sendLocalStationsCopy(bytes, port);
            });
    });
}

void C_Udp::sendN1mmRadioData()
{
    const Config c = config();
    if (!c.radio.on)
        return;
    const ContestRadioState radio = radioState();
    m_udpQueue.async([this, c, radio] {
        // Keeps a missing frequency from being broadcast: 14025.5 kHz is sent, while the 0.0 left
        // by a missing transceiver or a rejected value is not.
        if (radio.qrg_1 > 10.0)
            sendXml(c.radio, c_datagram::radioInfo(computerName(), radio));
    });
}

// ---------------------------------------------------------------- properties

void C_Udp::setMode_1(const QString &mode)
{
    std::lock_guard lock(m_radioLock);
    m_radio.mode_1 = mode;
}

void C_Udp::setQrg_1(double kHz)
{
    std::lock_guard lock(m_radioLock);
    // Infinity would pass the lower limit in sendN1mmRadioData(), so any value that is not finite
    // is stored as 0.0, the same as no frequency.
    m_radio.qrg_1 = std::isfinite(kHz) ? kHz : 0.0;
}

void C_Udp::setMyCall(const QString &call)
{
    std::lock_guard lock(m_radioLock);
    m_myCall = call;
}

void C_Udp::setMyLocator(const QString &locator)
{
    std::lock_guard lock(m_radioLock);
    m_myLocator = locator;
}

void C_Udp::setContestName(const QString &name)
{
    std::lock_guard lock(m_radioLock);
    m_contestName = name;
}

void C_Udp::setOpCall(const QString &call)
{
    std::lock_guard lock(m_radioLock);
    m_radio.opCall = call;
}

void C_Udp::setIsRunning(bool running)
{
    std::lock_guard lock(m_radioLock);
    m_radio.isRunning = running ? QStringLiteral("True") : QStringLiteral("False");
}

c_datagram::ContactContext C_Udp::contactContext() const
{
    // Call and contest name are read under one lock, so they match each other. Callers fetch this
    // before queueing, which fixes the context at the moment of the QSO.
    std::lock_guard lock(m_radioLock);
    return {m_contestName, m_myCall, computerName()};
}

void C_Udp::setShownDxcc(const QString &text) { m_view.shownDxcc = text; }
void C_Udp::setBandTitle(const QString &title) { m_view.bandTitle = title; }

void C_Udp::setHeadingToCountry(qint64 heading)
{
    // The window may set the same heading again and again; comparing with the old value sends a
    // datagram only for a real change.
    const qint64 old = m_view.headingToCountry;
    m_view.headingToCountry = heading;
    // After the current event, so the texts set alongside it are the ones sent.
    if (old != heading)
        QMetaObject::invokeMethod(this, [this, heading] { changed(Change::Heading, heading); }, Qt::QueuedConnection);
}

void C_Udp::setShownStation(const QString &text)
{
    const QString old = m_view.shownStation;
    m_view.shownStation = text;
    // The station's AppInfo carries the heading the window shows now.
    if (old != text)
        QMetaObject::invokeMethod(this, [this] { changed(Change::Station, m_view.headingToCountry); },
                                  Qt::QueuedConnection);
}

// Both kinds of change are handled alike. A negative heading or an empty DXCC text means there is
// nothing to point at, and nothing is sent. The heading is a parameter because a heading change
// sends the value it was queued with, even if m_view has moved on.
void C_Udp::changed(Change, qint64 heading)
{
    const Config c = config();
    if (!c.info.on)
        return;
    const ContestWindowView view = m_view;
    if (heading < 0 || view.shownDxcc.isEmpty())
        return;
    m_sock->setKeepAlive(false);
    m_udpQueue.async([this, c, view, heading] {
        sendXml(c.info, c_datagram::appInfoOnChange(computerName(), view, heading));
    });
}

// ---------------------------------------------------------------- operations

void C_Udp::newDxSpot(const common::OneDxSpotClass &spot)
{
    // The switch is read at the time of the call, so a spot queued before a change of preferences
    // still goes to the old target.
    const Config c = config();
    if (!c.spot.on)
        return;
    m_udpQueue.async([this, c, spot] { sendXml(c.spot, c_datagram::spot(computerName(), spot)); });
}

void C_Udp::postScore(const QString &text)
{
    const Config c = config();
    if (!c.score.on)
        return;
    m_udpQueue.async([this, c, text] { sendXml(c.score, text.toUtf8()); });
}

void C_Udp::newQsoLogged(const C_QsoClass &qso, bool isRunning)
{
    const Config c = config();
    const auto context = contactContext();
    // The TCP push depends on the Info switch, as the server is started only with that service.
    // The Contact datagram has its own switch and goes out on its own.
    m_udpQueue.async([this, c, qso, isRunning, context] {
        if (c.info.on) {
            sendXml(c.info, c_datagram::qsoLogged(qso, appVersionText(), context.stationName));
            withServer([&](C_TcpServer &s) { s.postLoggedQso(qso); });
        }
        if (c.contact.on)
            sendXml(c.contact, c_datagram::contactInfo(qso, isRunning, context));
    });
}

void C_Udp::qsosWereDeleted(const C_QsoList &qsos)
{
    const Config c = config();
    m_udpQueue.async([this, c, qsos] {
        if (c.info.on) {
            const QString version = appVersionText();
            const QString name = computerName();
            // Outside programs get one datagram per deleted QSO, while the server gets the whole
            // list in one call.
            for (const C_QsoClass &q : qsos)
                sendXml(c.info, c_datagram::qsoDeleted(q, version, name));
            withServer([&](C_TcpServer &s) { s.postDeletedQsos(qsos); });
        }
        if (c.contact.on)
            for (const C_QsoClass &q : qsos)
                sendXml(c.contact, c_datagram::contactDelete(q));
    });
}

void C_Udp::qsoHasChangedOld(const C_QsoClass &oldQso, const C_QsoClass &newQso)
{
    const Config c = config();
    const auto context = contactContext();
    m_udpQueue.async([this, c, oldQso, newQso, context] {
        if (c.info.on) {
            // The datagram carries only the new version. The server is given both, so that other
            // stations can find the QSO that was edited.
            sendXml(c.info, c_datagram::qsoEdited(newQso, appVersionText(), context.stationName));
            withServer([&](C_TcpServer &s) { s.postQsoHasChangedOld(oldQso, newQso); });
        }
        if (c.contact.on) {
            // The old contact is deleted before its replacement is sent. Both go through the same
            // path in this order; reversed, a receiver could remove the QSO it had just been
            // given.
            sendXml(c.contact, c_datagram::contactDeleteBeforeReplace(oldQso));
            sendXml(c.contact, c_datagram::contactReplace(newQso, context));
        }
    });
}

// Azimuths from 0 to 360 pass unchanged. Others are folded into 0 to 359, and adding 360 before
// the second remainder handles negatives: -90 becomes 270, and 725 becomes 5.
void C_Udp::turnRotorTo(qint64 azimuth, const QString &band)
{
    const Config c = config();
    if (!c.info.on)
        return;
    // The long path of due south is 360: sent as asked, only a number outside a turn is folded in.
    const quint32 turnTo = azimuth >= 0 && azimuth <= 360 ? quint32(azimuth) : quint32(((azimuth % 360) + 360) % 360);
    m_udpQueue.async([this, c, turnTo, band] { sendXml(c.info, c_datagram::rotorCommand(turnTo, band)); });
}

// Through the queue, so a number reaches the other stations after the QSOs posted before it.
void C_Udp::blockSerialNumber(qint64 number)
{
    // No switch is tested here: withServer() does nothing when no server has been made.
    m_udpQueue.async([this, number] { withServer([&](C_TcpServer &s) { s.blockSerialNumber(number); }); });
}

void C_Udp::freeSerialNumber(qint64 number)
{
    m_udpQueue.async([this, number] { withServer([&](C_TcpServer &s) { s.freeSerialNumber(number); }); });
}

} // namespace tvk::network
