/*
 * Gathers radio, window and logbook news from notifications and setters, and sends it as datagrams
 * or text reports to the services switched on in the settings. The senders take a snapshot of
 * settings and state, build the bytes on m_udpQueue and hand them back to the main thread, where
 * the two broadcast sockets are used. Timers repeat the station information and radio data, and
 * logbook changes also go to the TCP server owned here. reloadPrefs() stops all of this before
 * loadPrefs() and startService() set it up again. Separate locks guard the configuration, radio
 * state, own call and server.
 */
#include "network/Udp.h"

#include <QCoreApplication>
#include <QUdpSocket>

#include <cmath>
#include <optional>

#include "common/MyFunctions.h"
#include "logbook/DateTVK.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogModel.h"
#include "network/HostReachability.h"
#include "network/StationIdentity.h"
#include "network/TcpServer.h"
#include "platform/NotificationCenter.h"
#include "network/NetworkAccess.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::network {

using logbook::QsoClass;
using logbook::QsoList;

namespace {

const QString kXmlTag = QStringLiteral("[TVL UDP Broadcast] ");
const QString kFldigiTag = QStringLiteral("[Fldigi UDP Broadcast] ");
// The digital-mode program listens here; there is no setting for it.
std::atomic<quint16> g_fldigiPort{9932};

// A null portKey stands for a service with no port setting; it is passed on as an empty key, and
// loadPrefs() then puts g_fldigiPort in place itself.
Udp::Service readService(const char *enableKey, const char *hostKey, const char *portKey, quint16 fallbackPort)
{
    return readBroadcastService(platform::UserDefaults::standard(), QLatin1String(enableKey), QLatin1String(hostKey),
                                portKey ? QString(QLatin1String(portKey)) : QString(), fallbackPort);
}

// An object of another type gives nullopt, and the observers then drop the notification without a
// word.
std::optional<QsoList> qsoListFrom(const QVariant &object)
{
    if (!object.canConvert<QsoList>())
        return std::nullopt;
    return object.value<QsoList>();
}

std::optional<common::OneDxSpotClass> spotFrom(const QVariant &object)
{
    if (object.metaType() != QMetaType::fromType<common::OneDxSpotClass>())
        return std::nullopt;
    return object.value<common::OneDxSpotClass>();
}

// Strips marks at the two ends and keeps those inside: ",CALL;." becomes "CALL". Text made of
// marks alone ends with both positions equal and gives an empty string.
QString trimCallMarks(const QString &call)
{
    static const QString marks = QStringLiteral(".,;");
    qsizetype from = 0, to = call.size();
    while (from < to && marks.contains(call.at(from)))
        ++from;
    while (to > from && marks.contains(call.at(to - 1)))
        --to;
    return call.mid(from, to - from);
}

} // namespace

// Lets the logbook store reach the server (Club Log status changes) while it exists.
struct Udp::RelayAdapter : logbook::StationNetworkRelay {
    // Held during the whole post, so the destructor of Udp cannot clear server and destroy it
    // while a call is using it.
    std::mutex lock;
    TcpServer *server = nullptr;
    void postClubLogStatusChange(const QsoList &qsos) override
    {
        std::lock_guard guard(lock);
        if (server)
            server->postClubLogStatusChange(qsos);
    }
};

Udp::Udp() : m_sockN1mm(new BroadcastSocket(kXmlTag, this)), m_sockFldigi(new BroadcastSocket(kFldigiTag, this))
{
    m_timerN1mmInfo.setInterval(7000);
    m_timerN1mmRadio.setInterval(5000);
    m_timerFldigi.setInterval(5000);
    connect(&m_timerN1mmInfo, &QTimer::timeout, this, &Udp::sendN1mmInfo);
    connect(&m_timerN1mmRadio, &QTimer::timeout, this, &Udp::sendN1mmRadioData);
    connect(&m_timerFldigi, &QTimer::timeout, this, &Udp::sendFldigiRadioData);

    observeNotifications();
    m_log = std::make_unique<logbook::LogModel>();
    // A logbook another program holds is waited for on a job, not here.
    m_log->readOwnStationInBg(this, [this](const logbook::LogModel::OwnStation &own) {
        std::lock_guard lock(m_myCallLock);
        m_myCall = own.call;
    });
    m_myFunctions = std::make_unique<common::MyFunctions>();
    loadPrefs();
    startService();
}

// Asked on m_udpQueue while the callback of readOwnStationInBg() may be writing the call, hence
// the lock. Until that answer comes, contact datagrams are built with whatever m_myCall started
// with.
QString Udp::myCall() const
{
    std::lock_guard lock(m_myCallLock);
    return m_myCall;
}

// The order takes away callers before what they call: m_alive stops posted sends, then observers
// and timers go, then the relay lets go of the server, and last the server is stopped and
// destroyed.
Udp::~Udp()
{
    *m_alive = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_timerN1mmInfo.stop();
    m_timerN1mmRadio.stop();
    m_timerFldigi.stop();
    if (m_reachN1mmInfo)
        m_reachN1mmInfo->stopNotifier();
    if (m_relay) {
        {
            std::lock_guard guard(m_relay->lock);
            m_relay->server = nullptr;
        }
        // Another Udp may have installed its own relay since; that one must stay.
        if (logbook::LogAnswerServices::stationNetworkRelay() == m_relay)
            logbook::LogAnswerServices::setStationNetworkRelay(nullptr);
    }
    std::lock_guard lock(m_serverLock);
    if (m_tcpServer)
        m_tcpServer->stopAll();
    m_tcpServer.reset();
}

// Registers everything under this object, so the destructor can drop it with one removeObserver().
// Handlers that also send release m_radioLock first, because sendN1mmRadioData() takes it through
// radioState().
void Udp::observeNotifications()
{
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::UdpHasChanged, [this](const QVariant &) { reloadPrefs(); });
    // A radio that goes away has its frequency set to 0, which sendN1mmRadioData() takes as no
    // radio to report.
    nc.addObserver(this, notif::TrxIsAvailableNotif, [this](const QVariant &v) {
        if (v.toInt() == 0) {
            std::lock_guard lock(m_radioLock);
            m_radio.qrg_1 = 0.0;
        }
    });
    nc.addObserver(this, notif::TrxIsAvailableNotif_2, [this](const QVariant &v) {
        if (v.toInt() == 0) {
            std::lock_guard lock(m_radioLock);
            m_radio.qrg_2 = 0.0;
        }
    });
    // Makes one handler for either radio, with the member pointer choosing qrg_1 or qrg_2. The new
    // value is compared with the last one stored, so small steps add up: from 14025.00 kHz a move
    // to 14025.01 is ignored, but 14025.02 is then stored and sent.
    auto frequency = [this](double RadioState::*field) {
        return [this, field](const QVariant &v) {
            if (!config().radio.on)
                return;
            const double kHz = v.toDouble();
            {
                std::lock_guard lock(m_radioLock);
                // A step of 10 Hz is no change, though in kHz it may come out a hair above 0.01.
                if (!std::isfinite(kHz) || std::fabs(kHz - m_radio.*field) <= 0.01 + 1e-6)
                    return;
                m_radio.*field = kHz;
            }
            sendN1mmRadioData();
        };
    };
    nc.addObserver(this, notif::NewFrequencyFromTrx, frequency(&RadioState::qrg_1));
    nc.addObserver(this, notif::NewFrequencyFromTrx_2, frequency(&RadioState::qrg_2));
    nc.addObserver(this, notif::NewModeFromTrx_2, [this](const QVariant &v) {
        const QString mode = v.toString();
        if (mode.isEmpty())
            return;
        std::lock_guard lock(m_radioLock);
        m_radio.mode_2 = mode;
    });
    nc.addObserver(this, notif::NewModeFromTrxForFldigi, [this](const QVariant &v) {
        std::lock_guard lock(m_radioLock);
        m_radio.fldigiMode = v.toString();
    });
    nc.addObserver(this, notif::ActiveTrxIsNow, [this](const QVariant &v) {
        std::lock_guard lock(m_radioLock);
        m_radio.activeTrx = v.toInt() == 2 ? 2 : 1;
    });
    nc.addObserver(this, notif::SplitForTrx_1, [this](const QVariant &v) {
        double offset = v.toDouble();
        // 9999, 9998 and 9997 mean split cleared, off, or not known.
        if (offset == 9999.0 || offset == 9998.0 || offset == 9997.0 || !std::isfinite(offset))
            offset = 0.0;
        std::lock_guard lock(m_radioLock);
        m_radio.txOffset = offset;
    });
    auto ptt = [this](const QVariant &v) {
        {
            std::lock_guard lock(m_radioLock);
            m_radio.pttIsOn = v.toBool();
        }
        if (config().radio.on)
            sendN1mmRadioData();
    };
    nc.addObserver(this, notif::SwitchPtt, ptt);
    nc.addObserver(this, notif::Trx1PttIsOn, ptt);
    nc.addObserver(this, notif::Trx2PttIsOn, ptt);
    nc.addObserver(this, notif::NewDxSpot, [this](const QVariant &v) {
        if (auto s = spotFrom(v))
            newSpot(*s);
    });
    nc.addObserver(this, notif::SetLogWithSpot, [this](const QVariant &v) {
        if (auto s = spotFrom(v))
            tunedToSpot(*s);
    });
    nc.addObserver(this, notif::TcpInfoQsosLogged, [this](const QVariant &v) {
        if (auto list = qsoListFrom(v))
            newQsosLogged(*list);
    });
    nc.addObserver(this, notif::TcpInfoQsosDeleted, [this](const QVariant &v) {
        if (auto list = qsoListFrom(v))
            qsosWereDeleted(*list);
    });
    nc.addObserver(this, notif::TcpInfoQsoChanged, [this](const QVariant &v) {
        if (auto list = qsoListFrom(v))
            qsoHasChanged(*list);
    });
}

// ----- settings and services -----

void Udp::loadPrefs()
{
    // The settings are gathered in a local Config and stored in one step, so a reader under
    // m_configLock does not see a mix of old and new.
    Config c;
    c.info = readService("UdbN1mmInfoEnable", "UdpN1mmInfoHost", "UdpN1mmInfoPort", 12060);
    c.radio = readService("UdbN1mmRadioEnable", "UdpN1mmRadioHost", "UdpN1mmRadioPort", 12060);
    c.spot = readService("UdbN1mmSpotEnable", "UdpN1mmSpotHost", "UdpN1mmSpotPort", 12060);
    c.contact1 = readService("UdbN1mmContactEnable", "UdpN1mmContactHost", "UdpN1mmContactPort", 12060);
    c.contact2 = readService("UdbN1mmContactEnable_2", "UdpN1mmContactHost_2", "UdpN1mmContactPort_2", 12061);
    c.fldigi = readService("UdbFldigiEnable", "UdpFldigiHost", nullptr, g_fldigiPort);
    c.fldigi.port = g_fldigiPort;
    {
        std::lock_guard lock(m_configLock);
        m_config = c;
    }
    {
        std::lock_guard lock(m_radioLock);
        m_radio.activeTrx = 1;
    }
    // A new monitor is made for each load, as the host may have changed. The old one gets
    // deleteLater(), and a signal it still sends is ignored in reachabilityChanged(), which
    // compares the pointer.
    if (m_reachN1mmInfo) {
        m_reachN1mmInfo->stopNotifier();
        m_reachN1mmInfo->deleteLater();
    }
    m_reachN1mmInfo = new HostReachability(c.info.host, this);
    connect(m_reachN1mmInfo, &HostReachability::reachabilityChanged, this, &Udp::reachabilityChanged);
    m_reachN1mmInfo->startNotifier();
}

void Udp::setTextReportPortForTesting(quint16 port) { g_fldigiPort = port ? port : quint16(9932); }

// Returns a copy, so callers and their queued jobs go on with the settings they started with even
// if reloadPrefs() comes in between.
Udp::Config Udp::config() const
{
    std::lock_guard lock(m_configLock);
    return m_config;
}

RadioState Udp::radioState() const
{
    std::lock_guard lock(m_radioLock);
    return m_radio;
}

bool Udp::anyXmlServiceOn(const Config &c) const
{
    return c.info.on || c.radio.on || c.spot.on || c.contact1.on || c.contact2.on;
}

void Udp::closeSockets()
{
    for (BroadcastSocket *s : {m_sockN1mm, m_sockFldigi})
        if (s->close())
            postStatusLine(kXmlTag + QStringLiteral("All services stopped"));
}

// Timers, sockets and server are stopped before the new settings are read, so that none goes on
// with an old host or port. The TCP server object is kept; ensureTcpServer() makes it listen again
// if the Info service is on, and otherwise it stays stopped.
void Udp::reloadPrefs()
{
    if (m_reachN1mmInfo)
        m_reachN1mmInfo->stopNotifier();
    m_timerN1mmInfo.stop();
    m_timerN1mmRadio.stop();
    m_timerFldigi.stop();
    closeSockets();
    // New settings: host names are looked up (and reported) afresh.
    m_sockN1mm->forgetHosts();
    m_sockFldigi->forgetHosts();
    {
        std::lock_guard lock(m_serverLock);
        if (m_tcpServer)
            m_tcpServer->stopAll();
    }
    loadPrefs();
    startService();
}

// An existing server is reloaded, not replaced, so the pointer in m_relay stays valid. This takes
// m_serverLock itself, so callers must not hold it.
void Udp::ensureTcpServer()
{
    std::lock_guard lock(m_serverLock);
    if (m_tcpServer) {
        m_tcpServer->reloadPrefs();
        return;
    }
    m_tcpServer = std::make_unique<TcpServer>();
    if (!m_relay)
        m_relay = std::make_shared<RelayAdapter>();
    {
        std::lock_guard guard(m_relay->lock);
        m_relay->server = m_tcpServer.get();
    }
    // Published last, when the relay already points at a finished server.
    logbook::LogAnswerServices::setStationNetworkRelay(m_relay);
}

void Udp::startService()
{
    const Config c = config();
    // Counts the new socket as alive; otherwise the first beat in sendN1mmInfo() would take it for
    // dead and replace it.
    m_sockN1mm->setKeepAlive(true);

    // Text reports.
    m_sockFldigi->setKeepAlive(true);
    // A host of fewer than two characters or port 0 starts neither the socket nor the timer of the
    // text reports.
    if (!c.fldigi.on) {
        m_timerFldigi.stop();
    } else if (c.fldigi.host.size() < 2 || c.fldigi.port < 1) {
        qWarning("Error in host for sockFldigi");
    } else {
        m_timerFldigi.start();
        m_sockFldigi->create();
        const QString error = m_sockFldigi->enableBroadcast();
        postStatusLine(kFldigiTag + (error.isEmpty() ? QStringLiteral("started") : QStringLiteral("Not started: ") + error));
    }

    // XML services.
    if (!anyXmlServiceOn(c)) {
        m_timerN1mmInfo.stop();
    } else {
        m_sockN1mm->create();
        // One monitor, on the Info host, decides for all five XML services. When it reports the
        // host later, reachabilityChanged() starts the Info timer and the TCP server.
        if (m_reachN1mmInfo && m_reachN1mmInfo->isReachable()) {
            if (c.info.on) {
                m_timerN1mmInfo.start();
                ensureTcpServer();
            }
            const QString error = m_sockN1mm->enableBroadcast();
            if (error.isEmpty()) {
                const std::pair<const Service *, const char *> services[] = {{&c.info, "Info"},
                                                                            {&c.radio, "Radio"},
                                                                            {&c.spot, "DX-Spot"},
                                                                            {&c.contact1, "Contact_1"},
                                                                            {&c.contact2, "Contact_2"}};
                for (const auto &[service, name] : services)
                    if (service->on)
                        postStatusLine(QStringLiteral("[TVL '%1' UDP Broadcast] started on port %2")
                                           .arg(QLatin1String(name))
                                           .arg(service->port));
                if (c.info.on) {
                    const QString stays = beaconStaysHereWarning(
                        platform::UserDefaults::standard(), c.info.host, QStringLiteral("[TVL 'Info' UDP Broadcast] "),
                        QStringLiteral("Preferences \u25b8 Program links \u25b8 Station information, host"));
                    if (!stays.isEmpty())
                        postStatusLine(stays);
                }
            } else {
                postStatusLine(kXmlTag + QStringLiteral("Not started: ") + error);
            }
        } else {
            postStatusLine(kXmlTag + QStringLiteral("Network not available"));
        }
    }

    if (c.radio.on)
        m_timerN1mmRadio.start();
    else
        m_timerN1mmRadio.stop();
}

void Udp::reachabilityChanged(HostReachability *monitor)
{
    if (monitor != m_reachN1mmInfo)
        return;
    const Config c = config();
    if (!anyXmlServiceOn(c))
        return;
    if (monitor->isReachable()) {
        qDebug("Now Reachable");
        if (m_timerN1mmInfo.isActive() || !c.info.on)
            return;
        m_timerN1mmInfo.start();
        // The lock is released before ensureTcpServer(), which takes it. A server made earlier is
        // left as it is, since a lost network stops the Info timer and not the server.
        bool made = false;
        {
            std::lock_guard lock(m_serverLock);
            made = m_tcpServer != nullptr;
        }
        if (!made)
            ensureTcpServer();
        sendN1mmInfo();
        postStatusLine(kXmlTag + QStringLiteral("restarted"));
    } else {
        qDebug("Now not Reachable");
        if (m_timerN1mmInfo.isActive()) {
            m_timerN1mmInfo.stop();
            postStatusLine(kXmlTag + QStringLiteral("Network lost"));
        }
    }
}

bool Udp::anyClientIsConnected() const
{
    std::lock_guard lock(m_serverLock);
    return m_tcpServer && m_tcpServer->anyClientIsConnected();
}

// ----- sending -----

void Udp::setHostLookupForTesting(HostLookup lookup) { BroadcastSocket::setHostLookupForTesting(std::move(lookup)); }

// Called from jobs on m_udpQueue: the socket is used on the main thread, and the callback tests
// m_alive before it touches this object. The service is copied, so a reload does not change where
// these bytes go.
void Udp::sendXml(const Service &service, const QByteArray &bytes)
{
    platform::runOnMain([this, alive = m_alive, service, bytes] {
        if (*alive)
            m_sockN1mm->send(service, bytes);
    });
}

void Udp::sendText(const Service &service, const QString &report)
{
    platform::runOnMain([this, alive = m_alive, service, bytes = report.toUtf8()] {
        if (*alive)
            m_sockFldigi->send(service, bytes);
    });
}

void Udp::setReportSequenceForTesting(int next)
{
    m_udpQueue.sync([this, next] { m_tagFldigi = next; });
}

// The queue is emptied first, because its jobs are what post the sends; those posted calls are
// then run here if this is the main thread.
void Udp::waitForPendingSends()
{
    m_udpQueue.sync([] {});
    if (platform::isMainThread())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The keep-alive flag runs through one period: it is cleared at the end of this method and set
// again by a send. Finding it still clear at the next beat means that nothing went out since, and
// the socket is replaced.
void Udp::sendN1mmInfo()
{
    const Config c = config();
    if (!c.info.on)
        return;
    if (!m_sockN1mm->keepAlive()) {
        // Nothing left the socket for a whole period: start over with a new one.
        // Only a failed first try is reported, with the outcome of a second.
        if (!m_sockN1mm->replace().isEmpty()) {
            const QString error = m_sockN1mm->enableBroadcast();
            postStatusLine(kXmlTag + (error.isEmpty() ? QStringLiteral("restarted") : QStringLiteral("Not started: ") + error));
        }
    }
    // Copied on this thread, as the setters write m_view without a lock; the job on the queue
    // works on the copy.
    const WindowView view = m_view;
    quint16 serverPort = 0;
    {
        std::lock_guard lock(m_serverLock);
        if (m_tcpServer)
            serverPort = m_tcpServer->listeningPort();
    }
    // Instances on this computer share the port: a copy reaches each of them.
    const bool localCopy = listensOnLoopbackOnly(platform::UserDefaults::standard());
    m_udpQueue.async([this, c, view, serverPort, localCopy] {
        const QByteArray bytes = datagram::appInfo(computerName(), appVersionText(), logbookDbName(), view, serverPort);
        sendXml(c.info, bytes);
        if (localCopy)
            platform::runOnMain([this, alive = m_alive, port = c.info.port, bytes] {
                if (*alive)
                    m_sockN1mm->sendLocalStationsCopy(bytes, port);
            });
    });
    m_sockN1mm->setKeepAlive(false);
}

// Sends one datagram per radio with a frequency above 10 kHz. Both come from one snapshot, so a
// change during the job does not split them.
void Udp::sendN1mmRadioData()
{
    const Config c = config();
    if (!c.radio.on)
        return;
    const RadioState state = radioState();
    m_udpQueue.async([this, c, state] {
        const QString name = computerName();
        if (state.qrg_1 > 10.0)
            sendXml(c.radio, datagram::radioInfo(name, state, 1));
        if (state.qrg_2 > 10.0)
            sendXml(c.radio, datagram::radioInfo(name, state, 2));
    });
}

// Folding keeps the direction: 370 becomes 10, -90 becomes 270 and -450 becomes 270 too. The
// addition and second remainder are needed because % keeps the minus sign in C++.
void Udp::turnRotorTo(int azimuth, const QString &band)
{
    const Config c = config();
    if (!c.info.on)
        return;
    // The long path of due south is 360: sent as asked, only a number outside a turn is folded in.
    const quint32 turnTo = azimuth >= 0 && azimuth <= 360 ? quint32(azimuth) : quint32(((azimuth % 360) + 360) % 360);
    m_udpQueue.async([this, c, turnTo, band] { sendXml(c.info, datagram::rotorCommand(turnTo, band)); });
}

// ----- the logging window's view -----

void Udp::setShownDxcc(const QString &text) { m_view.shownDxcc = text; }
void Udp::setShownStation(const QString &text) { m_view.shownStation = text; }
void Udp::setLocatorFromShownDxcc(const QString &text) { m_view.locatorFromShownDxcc = text; }
void Udp::setLocatorFromShownStation(const QString &text) { m_view.locatorFromShownStation = text; }
void Udp::setBandLabel(const QString &text) { m_view.bandLabel = text; }

// headingChanged() is queued, not called, so texts the window sets in the same turn are in m_view
// by then. An unchanged heading queues nothing, but the value is stored either way.
void Udp::setHeadingToCountry(qint64 heading)
{
    const qint64 old = m_view.headingToCountry;
    m_view.headingToCountry = heading;
    if (old != heading)
        QMetaObject::invokeMethod(
            this, [this, old, heading] { headingChanged(HeadingKind::Country, old, heading); }, Qt::QueuedConnection);
}

void Udp::setHeadingToStation(qint64 heading)
{
    const qint64 old = m_view.headingToStation;
    m_view.headingToStation = heading;
    if (old != heading)
        QMetaObject::invokeMethod(
            this, [this, old, heading] { headingChanged(HeadingKind::Station, old, heading); }, Qt::QueuedConnection);
}

void Udp::headingChanged(HeadingKind kind, qint64 oldValue, qint64 newValue)
{
    const Config c = config();
    if (!c.info.on || !m_reachN1mmInfo || !m_reachN1mmInfo->isReachable())
        return;
    // A negative heading is not sent; 0 is, being due north.
    if (oldValue == newValue || newValue < 0)
        return;
    const WindowView view = m_view;
    if (kind == HeadingKind::Country && view.shownDxcc.isEmpty())
        return;
    if (kind == HeadingKind::Station && view.shownStation.isEmpty())
        return;
    // newValue travels apart from the view: if 95 and then 100 are set in one turn, both queued
    // calls find 100 in the view, yet carry 95 and 100 as newValue.
    m_udpQueue.async([this, c, kind, view, newValue] {
        const QString name = computerName();
        sendXml(c.info, kind == HeadingKind::Country ? datagram::appInfoCountryHeading(name, view, newValue)
                                                     : datagram::appInfoStationHeading(name, view, newValue));
    });
}

// ----- logbook events -----

void Udp::newQsosLogged(const QsoList &qsos)
{
    sendToUDP(qsos);
    sendToTCP(qsos);
}

// The services differ in what they take: Info leaves out checked QSOs, while the contact and text
// services get every QSO of the list, whichever station it came from.
void Udp::sendToUDP(const QsoList &qsos)
{
    const Config c = config();
    m_udpQueue.async([this, c, qsos] {
        const QString name = computerName();
        if (c.info.on) {
            const QString version = appVersionText();
            for (const QsoClass &q : qsos)
                if (!q.checked)
                    sendXml(c.info, datagram::qsoLogged(q, version, name));
        }
        if (c.contact1.on || c.contact2.on) {
            const QString call = myCall();
            for (const QsoClass &q : qsos) {
                const QByteArray bytes = datagram::contactInfo(q, call, name);
                if (c.contact1.on)
                    sendXml(c.contact1, bytes);
                if (c.contact2.on)
                    sendXml(c.contact2, bytes);
            }
        }
        if (c.fldigi.on) {
            for (const QsoClass &q : qsos) {
                if (!m_dxcc)
                    m_dxcc = std::make_unique<reference::DXCCModel>();
                // A negative adif counts as the same entity, so -5 is reported as 5. For zero no
                // country is looked up, and an answer for a different entity is not used; the
                // field is then empty.
                const qint64 entity = q.adif < 0 ? -q.adif : q.adif;
                QString country;
                if (entity > 0) {
                    const auto found = m_dxcc->adifToCountry(entity);
                    if (found.adif == entity)
                        country = found.cntry;
                }
                // Turned to UTC to match the fixed +0000: 14:30 at two hours ahead of UTC is
                // reported as 12:30:00 +0000. An invalid time leaves the field empty.
                const QString logged = q.dateTime.isValid()
                    ? q.dateTime.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000")
                    : QString();
                // One arg() call with all values fills the markers in a single pass, so a %1
                // inside a name or town is not replaced again. The second string starts at %1
                // anew, and RxMHz and TxMHz share %2.
                const QString report = nextReportHead(false)
                    + QStringLiteral("[Log Report:Call:%1, RxMHz:%2, TxMHz:%2, Band:%3, Mode:%4, Power:%5, dxcc_num:%6, "
                                     "logged_time:%7, dxcc_string:%8, city:%9, ")
                          .arg(q.callsign, mhz(q.qrg), bandText(q.band), q.mode, q.power, QString::number(entity),
                               logged, country, q.qth)
                    + QStringLiteral("state:%1, first_name:%2, last_name:]").arg(q.state, q.name);
                sendText(c.fldigi, report);
            }
        }
    });
}

// The lock keeps the server from being destroyed during the call, which just queues a build and so
// holds it briefly.
void Udp::sendToTCP(const QsoList &qsos)
{
    std::lock_guard lock(m_serverLock);
    if (m_tcpServer)
        m_tcpServer->postLoggedQsos(qsos);
}

void Udp::qsosWereDeleted(const QsoList &qsos)
{
    const Config c = config();
    m_udpQueue.async([this, c, qsos] {
        const QString name = computerName();
        if (c.info.on) {
            const QString version = appVersionText();
            bool sent = false;
            for (const QsoClass &q : qsos) {
                if (q.checked)
                    continue;
                sendXml(c.info, datagram::qsoDeleted(q, version, name));
                sent = true;
            }
            // Deletions go to the TCP server if at least one QSO was not checked. The whole list
            // is passed on, since the server's buildDocument() leaves out the checked ones itself.
            if (sent)
                platform::runOnMain([this, alive = m_alive, qsos] {
                    if (!*alive)
                        return;
                    std::lock_guard lock(m_serverLock);
                    if (m_tcpServer)
                        m_tcpServer->postDeletedQsos(qsos);
                });
        }
        for (const QsoClass &q : qsos) {
            const QByteArray bytes = datagram::contactDelete(q, name);
            if (c.contact1.on)
                sendXml(c.contact1, bytes);
            if (c.contact2.on)
                sendXml(c.contact2, bytes);
        }
    });
}

// The pair is the QSO before and after the change; a list of another length is ignored. On both
// paths the removal goes first, so a receiver does not delete the QSO that replaces it.
void Udp::qsoHasChanged(const QsoList &pair)
{
    if (pair.size() != 2)
        return;
    const Config c = config();
    m_udpQueue.async([this, c, pair] {
        const QsoClass &before = pair[0];
        const QsoClass &after = pair[1];
        if (c.info.on) {
            platform::runOnMain([this, alive = m_alive, before, after] {
                if (!*alive)
                    return;
                std::lock_guard lock(m_serverLock);
                if (!m_tcpServer)
                    return;
                // Each side goes by its own mark: if checked was set in between, the old QSO is
                // deleted and the new one is not sent.
                if (!before.checked)
                    m_tcpServer->postDeletedQsos({before});
                if (!after.checked)
                    m_tcpServer->postLoggedQsos({after});
            });
        }
        if (c.contact1.on || c.contact2.on) {
            const QString name = computerName();
            const QByteArray remove = datagram::contactDeleteBeforeReplace(before, name);
            const QByteArray replace = datagram::contactReplace(after, myCall(), name);
            for (const Service *s : {&c.contact1, &c.contact2}) {
                if (!s->on)
                    continue;
                sendXml(*s, remove);
                sendXml(*s, replace);
            }
        }
    });
}

// ----- spots -----

void Udp::newSpot(const common::OneDxSpotClass &spot)
{
    const Config c = config();
    if (!c.spot.on && !c.fldigi.on)
        return;
    // Worked out before the job, as in the other callers, so m_myFunctions is not used on the
    // queue.
    const QString band = bandText(m_myFunctions->qrg2mBand(spot.qrg));
    m_udpQueue.async([this, c, spot, band] {
        if (c.spot.on) {
            // The log is asked on the queue, and just for spots marked as worked before; for
            // others the text is empty.
            const QString lastQso = spot.stnWkdB4 ? m_log->getLastQsoDateFor(spot) : QString();
            sendXml(c.spot, datagram::spot(computerName(), spot, lastQso));
        }
        if (c.fldigi.on) {
            const QString f = mhz(spot.qrg);
            sendText(c.fldigi, nextReportHead(true)
                                   + QStringLiteral("[Spot Report:RxMHz:%1, TxMHz:%1, Band:%2, Mode:%3, Call:%4, "
                                                    "dxcc_string:%5, Comment:%6]")
                                         .arg(f, band, spotModeText(spot, band), trimCallMarks(spot.dxCall),
                                              spot.dxCountry, spot.note));
        }
    });
}

void Udp::tunedToSpot(const common::OneDxSpotClass &spot)
{
    const Config c = config();
    if (!c.fldigi.on)
        return;
    const QString band = bandText(m_myFunctions->qrg2mBand(spot.qrg));
    m_udpQueue.async([this, c, spot, band] {
        sendText(c.fldigi, nextReportHead(true)
                               + QStringLiteral("[SpotTune:RxMHz:%1, TxMHz:%1, Band:%2, Mode:%3]")
                                     .arg(mhz(spot.qrg), band, spotModeText(spot, band)));
    });
}

// ----- text reports -----

QString Udp::mhz(double kHz) { return QString::asprintf("%0.5f", kHz / 1000.0); }

QString Udp::bandText(const QString &bandName)
{
    const QString upper = bandName.toUpper();
    return upper == QLatin1String("??") ? QStringLiteral("???") : upper;
}

// An xMode of 3 is resolved to a sideband by frequency: 14200 kHz gives USB, 7100 kHz LSB, and
// 5360 kHz USB thanks to the 60M test. 10100.0 itself still gives LSB. The band must come from
// bandText(), as the test expects capitals.
QString Udp::spotModeText(const common::OneDxSpotClass &spot, const QString &band)
{
    if (spot.xMode < 1)
        return QStringLiteral("??");
    if (spot.xMode == 3)
        return spot.qrg > 10100.0 || band == QLatin1String("60M") ? QStringLiteral("USB") : QStringLiteral("LSB");
    return spot.mode == QLatin1String("Data") ? QStringLiteral("RTTY") : spot.mode;
}

// Uses up a number with each call, so it is called once per report and on m_udpQueue, where
// m_tagFldigi is kept. 12 is written "000012", and after 999999 the count goes back to 0, keeping
// six digits.
QString Udp::nextReportHead(bool blankBeforeBracket)
{
    const QString head = QStringLiteral("%1 %2").arg(m_tagFldigi, 6, 10, QLatin1Char('0')).arg(computerName());
    m_tagFldigi = m_tagFldigi >= 999999 ? 0 : m_tagFldigi + 1;
    return blankBeforeBracket ? head + QLatin1Char(' ') : head;
}

// Several keys may fill one field, and the later pair in the list wins: with "fname" followed by
// "nick" the nick is reported. Keys not listed here are passed over, and a field with no pair
// stays empty.
QString Udp::lookupReport(const QString &head, const QList<logbook::PairClass> &pairs, const QsoClass &qso,
                          const QString &band, int heading)
{
    QString call, firstName, lastName, state, country, city;
    for (const auto &p : pairs) {
        const QString &k = p.key;
        if (k == QLatin1String("call") || k == QLatin1String("callsign"))
            call = p.value;
        else if (k == QLatin1String("fname") || k == QLatin1String("nick"))
            firstName = p.value;
        else if (k == QLatin1String("name") || k == QLatin1String("adr_name"))
            lastName = p.value;
        else if (k == QLatin1String("state") || k == QLatin1String("us_state") || k == QLatin1String("dok"))
            state = p.value;
        else if (k == QLatin1String("country"))
            country = p.value;
        else if (k == QLatin1String("qth") || k == QLatin1String("addr2"))
            city = p.value;
    }
    const qint64 entity = qso.adif < 0 ? -qso.adif : qso.adif;
    return head
        + QStringLiteral("[Lookup Report:Call:%1, RxMHz:%2, Band:%3, Mode:%4, dxcc_num:%5, dxcc_string:%6, Bearing:%7, ")
              .arg(call, mhz(qso.qrg), band, qso.mode, QString::number(entity), country,
                   heading < 0 ? QString() : QString::number(heading))
        + QStringLiteral("city:%1, state:%2, first_name:%3, last_name:%4]").arg(city, state, firstName, lastName);
}

void Udp::newQrzData(const QList<logbook::PairClass> &pairs, const QsoClass &qso, int heading)
{
    const Config c = config();
    if (!c.fldigi.on)
        return;
    const QString band = bandText(m_myFunctions->qrg2mBand(qso.qrg));
    m_udpQueue.async([this, c, pairs, qso, band, heading] {
        sendText(c.fldigi, lookupReport(nextReportHead(true), pairs, qso, band, heading));
    });
}

void Udp::restartFldigiSocket()
{
    const QString error = m_sockFldigi->replace();
    postStatusLine(kFldigiTag + (error.isEmpty() ? QStringLiteral("restarted") : QStringLiteral("Not started: ") + error));
}

// If nothing went out since the last beat, the socket is replaced. Restart, clearing of the flag
// and send are posted to the main thread in this order, so the report leaves on the new socket and
// sets the flag for the next period.
void Udp::sendFldigiRadioData()
{
    const Config c = config();
    if (!c.fldigi.on)
        return;
    const bool keepAlive = m_sockFldigi->keepAlive();
    const RadioState state = radioState();
    const QString band = bandText(m_myFunctions->qrg2mBand(state.qrg_1));
    m_udpQueue.async([this, c, keepAlive, state, band] {
        platform::runOnMain([this, alive = m_alive, keepAlive] {
            if (!*alive)
                return;
            if (!keepAlive)
                restartFldigiSocket();
            // Cleared before the report leaves: its own send sets it again.
            m_sockFldigi->setKeepAlive(false);
        });
        // The transmit frequency is qrg_1 less the offset: 14025 kHz with an offset of -2 gives
        // "14.02500" and "14.02700".
        sendText(c.fldigi, nextReportHead(true)
                               + QStringLiteral("[Radio Report:RxMHz:%1, TxMHz:%2, Band:%3, Mode:%4, Power:0]")
                                     .arg(mhz(state.qrg_1), mhz(state.qrg_1 - state.txOffset), band, state.fldigiMode));
    });
}

} // namespace tvk::network
