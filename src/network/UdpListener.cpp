/*
 * Receives UDP datagrams from logging and digital-mode programs and turns them into stored QSOs,
 * peer records and station table updates. The WSJT, N1MM and ADIF sockets live on a worker thread,
 * while the instance sockets belong to the thread that starts the service. Datagrams read from a
 * socket go through readSocket to handleDatagram, which picks an intake by the kind of socket. The
 * intakes parse on the thread they are called on and hop to the main thread for the logbook, the
 * windows and the notifications. Settings are kept as one locked snapshot; a change closes the
 * sockets, reloads the snapshot and opens them again, in that order.
 */
#include "network/UdpListener.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QPointer>
#include <QThread>
#include <QUdpSocket>

#include <condition_variable>

#include "adif/Adif.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "logbook/LogModel.h"
#include "network/BroadcastDatagrams.h"
#include "network/ContestNetworkTarget.h"
#include "network/N1mmContact.h"
#include "network/NetClock.h"
#include "network/NetStationClass.h"
#include "network/NetStationTable.h"
#include "network/StationIdentity.h"
#include "network/XmlTree.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

namespace tvk::network {

using logbook::QsoClass;

namespace {

// Stands in when no openLogbook hook is given: it forwards to a LogModel of its own, so the
// listener talks to one interface whether the logbook is the program's or one supplied through the
// hooks.
class LogModelListenerLogbook : public ListenerLogbook {
public:
    qint64 saveNewQSOtoLog(QsoClass &qso) override { return m_log.saveNewQSOtoLog(qso); }
    bool deleteN1mmQso(const QString &call, const QString &sqlDateTime) override
    {
        return m_log.deleteN1mmQso(call, sqlDateTime);
    }
    qint64 getUserFieldAdifIdxForNumber(int n) override { return m_log.getUserFieldAdifIdxForNumber(n); }
    QString getMyCallsign() override { return m_log.getMyCallsign(); }

private:
    logbook::LogModel m_log;
};

// The range is tested on the 64-bit value, before it is narrowed: 70000 cast straight to quint16
// would become port 4464, whereas here it yields the fallback. 0 and negative values yield the
// fallback too, and 65535 is still accepted.
quint16 listenerPortSetting(platform::UserDefaults &d, const char *key, quint16 fallback)
{
    const qint64 v = d.integerForKey(QLatin1String(key));
    return v < 1 || v > 65535 ? fallback : quint16(v);
}

} // namespace

// An id of 0 or -1 still counts as stored when the record carries a UUID. Text without braces is
// 36 characters long, so a UUID that is not null passes the length test.
bool UdpListener::storedOutcome(const QsoClass &q, qint64 id)
{
    // A record without a UUID of its own has none: the text of the empty
    // UUID would count it as stored when the store turned it down.
    return id >= 1 || (!q.uuid.isNull() && q.uuid.toString(QUuid::WithoutBraces).size() >= 11);
}

// Called before saveQso, so that the colour and QSL mark are part of the record handed to the
// logbook. A setting of 1 gives "-", every other value gives "W".
void UdpListener::markTakenOver(QsoClass &q)
{
    auto &d = platform::UserDefaults::standard();
    q.colorCode = d.integerForKey(QStringLiteral("WsjtQsoColorCode"));
    q.qsl = d.integerForKey(QStringLiteral("WsjtDefaultQsl")) == 1 ? QStringLiteral("-") : QStringLiteral("W");
}

// Sockets used on the worker thread. A pointer stays null when its service is off or its bind
// failed. The struct does not delete them itself: closeWorkerSockets has to do so before the set
// is dropped.
struct UdpListener::SocketSet {
    QUdpSocket *wsjt = nullptr;
    QUdpSocket *n1mm = nullptr;
    QUdpSocket *adif = nullptr;
};

// A null clock means the system clock. With openSockets false there is no worker thread and
// startService returns at once, so datagrams can only come in through direct calls to
// handleDatagram.
UdpListener::UdpListener(Hooks hooks, NetClock *clock, bool openSockets)
    : m_hooks(std::move(hooks)), m_clock(clock ? clock : &NetClock::system()), m_openSockets(openSockets)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, notif::UdpHasChanged, [this](const QVariant &) { reloadPrefs(); });
    center.addObserver(this, notif::SetWsjtWithSpot, [this](const QVariant &v) {
        // A notification whose payload is not a spot is ignored.
        if (v.canConvert<common::OneDxSpotClass>())
            setWsjtWithSpot(v.value<common::OneDxSpotClass>());
    });
    center.addObserver(this, notif::AbortAllTransmissions, [this](const QVariant &) { cancelTx(); });
    if (m_openSockets) {
        m_worker = new QThread;
        m_worker->setObjectName(QStringLiteral("WsjtUdpQueue"));
        // This object has no parent, which moveToThread requires. Calls queued to it run on the
        // worker thread, in the order they were queued.
        m_workerHost = new QObject;
        m_workerHost->moveToThread(m_worker);
        m_worker->start();
    }
    // The settings come first, because startService decides from the stored snapshot which sockets
    // to open.
    loadPrefs();
    startService();
}

UdpListener::~UdpListener()
{
    *m_alive = false;
    // m_alive is already off at this point: jobs queued earlier for the main thread test it before
    // they touch the listener, and a worker blocked in onMainWaiting sees it and returns.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_livenessTimer)
        m_clock->stopTimer(m_livenessTimer);
    {
        std::lock_guard g(m_lockConnectionArray);
        for (const auto &p : m_connectedWsjt)
            p->invalidateTimer();
        m_connectedWsjt.clear();
    }
    if (m_worker) {
        // A handler waiting for the main thread gives up (m_alive is off), so this wait is short.
        m_worker->quit();
        m_worker->wait();
        closeWorkerSockets();  // their thread has ended
        delete m_workerHost;
        delete m_worker;
    }
    delete m_instanceSocket;
    delete m_localInstanceSocket;
}

// ------------------------------------------------------------------ settings

void UdpListener::loadPrefs()
{
    auto &d = platform::UserDefaults::standard();
    Prefs p;
    p.listenToTavrik = d.boolForKey(QStringLiteral("UdbN1mmTavrikEnable"));
    p.portN1mmInfo = listenerPortSetting(d, "UdpN1mmInfoPort", 12060);
    p.portWsjt = listenerPortSetting(d, "UdpWjstPort", 2237);
    p.wsjtMulticastAddress = d.stringForKey(QStringLiteral("UdpWsjtMultiCast"));
    p.wsjtSaveToLog = d.integerForKey(QStringLiteral("UdbWsjtSaveQs")) != 0;
    p.c_wsjtSaveToLog = d.integerForKey(QStringLiteral("C_UdbWsjtSaveQs")) != 0;
    p.wsjtSwitchPtt = d.integerForKey(QStringLiteral("UdbWsjtPtt")) != 0;
    p.wsjtCallCheck = d.boolForKey(QStringLiteral("UdbWsjtCallCheck"));
    p.c_wsjtCallCheck = d.boolForKey(QStringLiteral("C_UdbWsjtCallCheck"));
    p.wsjtFillDx = d.boolForKey(QStringLiteral("UdbWsjtFillDx"));
    p.wsjtCqOnly = d.boolForKey(QStringLiteral("UdbWsjtCqOnly"));
    p.wsjtColorizeCallsign = d.boolForKey(QStringLiteral("UdbWsjtColorCall"));
    p.c_wsjtColorizeCallsign = d.boolForKey(QStringLiteral("C_UdbWsjtColorCall"));
    p.wsjtOverwriteUserFields = d.boolForKey(QStringLiteral("UdbWsjtOverwriteUser"));
    p.wsjtNoContestQs = d.boolForKey(QStringLiteral("UdbWsjtNoContestQs"));
    // Mode 1 stores a received QSO directly, mode 2 only offers it to the operator for saving, and
    // any other value leaves the socket closed. The Flex setting below works the same way.
    p.saveQsFromN1mm = int(d.integerForKey(QStringLiteral("UdpSaveQsFromN1mmIdx")));
    p.portSaveQsFromN1mm = listenerPortSetting(d, "UdpSaveFromN1mmPort", 2237);
    p.saveQsFromFlex = int(d.integerForKey(QStringLiteral("UdpSaveQsFromFlexIdx")));
    p.portSaveQsFromFlex = listenerPortSetting(d, "UdpSaveFromFlexPort", 2237);
    p.listenAddress = networkListenAddress(d);
    p.allowed = AllowedHosts::fromSettings(d);
    {
        // The new settings are built in a local and published in one assignment, so a reader on
        // the worker thread never gets a mixture of old and new values.
        std::lock_guard g(m_prefsLock);
        m_prefs = p;
    }
    // Dropped so that the next log() opens the logbook anew. No lock guards m_log; it is used on
    // the main thread, hence the test.
    if (platform::isMainThread())
        m_log.reset();
    const quint64 ask = ++m_ownCallAsk;
    // Off the main thread, or with neither a hook nor sockets, the logbook is left alone and the
    // own call becomes empty.
    const bool readsLogbook = (m_hooks.openLogbook || m_openSockets) && platform::isMainThread();
    if (readsLogbook && !m_hooks.openLogbook) {
        // The program's logbook: read as a job, so that one another program
        // holds keeps no main thread waiting; the call and its continent
        // follow when it comes (an older ask's answer is dropped).
        logbook::LogModel().readOwnStationInBg(this, [this, ask](const logbook::LogModel::OwnStation &own) {
            if (ask == m_ownCallAsk)
                takeMyCall(own.call);
        });
        return;
    }
    takeMyCall(readsLogbook && log() ? log()->getMyCallsign() : QString());
}

// The continent is emptied together with the change of call, so readers see a new call with no
// continent yet, never with the continent of the previous call. A call of fewer than three
// characters gets no lookup at all.
void UdpListener::takeMyCall(const QString &myCall)
{
    {
        std::lock_guard g(m_stateLock);
        m_myCall = myCall;
        m_myContinent.clear();
    }
    if (myCall.size() < 3)
        return;
    // At start the country index may still be loading: the continent follows
    // it, the main thread does not wait.
    auto apply = [this, myCall] {
        // The lookup runs without m_stateLock, so the call may change meanwhile. The comparison
        // below drops a continent that belongs to a call no longer set.
        const QString continent = resolve(myCall, QDateTime()).cnt.toUpper();
        std::lock_guard g(m_stateLock);
        if (m_myCall == myCall)
            m_myContinent = continent;
    };
    // A supplied resolver does not depend on the country index, so the continent is set before
    // this method returns.
    if (m_hooks.resolve) {
        apply();
        return;
    }
    // The callback may come after the listener is gone. It holds its own share of m_alive and
    // reads that before it touches anything else.
    reference::DXCCModel::whenPrepared([alive = m_alive, apply] {
        if (*alive)
            apply();
    });
}

// Returns a copy: an intake takes one at its start and works with the same settings to its end,
// even if a reload happens in between.
UdpListener::Prefs UdpListener::prefs() const
{
    std::lock_guard g(m_prefsLock);
    return m_prefs;
}

// Sets both values in one step, without a lookup. A lookup still running for a different call then
// finds m_myCall changed and writes nothing.
void UdpListener::setMyCall(const QString &call, const QString &continent)
{
    std::lock_guard g(m_stateLock);
    m_myCall = call;
    m_myContinent = continent;
}

QString UdpListener::myContinent() const
{
    std::lock_guard g(m_stateLock);
    return m_myContinent;
}

QString UdpListener::lastPostedCallsign() const
{
    std::lock_guard g(m_stateLock);
    return m_lastPostedCallsign;
}

// Zeroes the ports first, because the worker closes its sockets only later, when the queued call
// runs; boundPort would otherwise go on naming a port that is about to close.
void UdpListener::reloadPrefs()
{
    for (Socket kind : {Socket::Wsjt, Socket::N1mm, Socket::Adif})
        m_bound[int(kind)] = 0;
    // The sockets may only be touched on their own thread. This close is queued before the open
    // that startService queues to the same object, so it also runs first.
    if (m_worker)
        QMetaObject::invokeMethod(m_workerHost, [this] { closeWorkerSockets(); }, Qt::QueuedConnection);
    delete m_instanceSocket;
    m_instanceSocket = nullptr;
    delete m_localInstanceSocket;
    m_localInstanceSocket = nullptr;
    m_bound[int(Socket::Instance)] = 0;
    loadPrefs();
    startService();
}

// ------------------------------------------------------------------ sockets

quint16 UdpListener::boundPort(Socket socket) const { return m_bound[int(socket)]; }

// Returns before the worker sockets are open, since their opening is only queued here; the
// instance socket is opened directly. A caller that needs a worker port has to wait until
// boundPort is no longer 0.
void UdpListener::startService()
{
    if (!m_openSockets)
        return;
    const Prefs p = prefs();
    // Colouring, CQ-only, the user field option and the contest option do not open the WSJT socket
    // by themselves. openWorkerSockets repeats this test, so a new option that needs the socket
    // has to be added in both places.
    const bool wsjtOn = p.wsjtSaveToLog || p.wsjtSwitchPtt || p.wsjtCallCheck || p.wsjtFillDx || p.c_wsjtCallCheck
                        || p.c_wsjtSaveToLog;
    if (p.saveQsFromFlex == 1 || p.saveQsFromFlex == 2 || p.saveQsFromN1mm == 1 || p.saveQsFromN1mm == 2 || wsjtOn
        || p.listenToTavrik)
        networkWindow(true);
    QMetaObject::invokeMethod(m_workerHost, [this] { openWorkerSockets(); }, Qt::QueuedConnection);
    openInstanceSocket();
}

// Has to run on the worker thread, because a socket delivers readyRead on the thread it was
// created on. It closes first, so a second call does not lose track of sockets that are still
// open.
void UdpListener::openWorkerSockets()
{
    closeWorkerSockets();
    const Prefs p = prefs();
    m_sockets = std::make_unique<SocketSet>();
    const bool wsjtOn = p.wsjtSaveToLog || p.wsjtSwitchPtt || p.wsjtCallCheck || p.wsjtFillDx || p.c_wsjtCallCheck
                        || p.c_wsjtSaveToLog;
    // Each socket opens on its own: a port in use closes only that one.
    const auto open = [&](Socket kind, quint16 port, const QHostAddress &address, const QString &name) -> QUdpSocket * {
        auto *s = new QUdpSocket;
        // Sharing the address lets other programs on this computer listen on the same port.
        if (!s->bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
            qWarning("Error starting %s udpSocket listener (bind): %s", qPrintable(name), qPrintable(s->errorString()));
            statusLine(QStringLiteral("[Local] %1 port %2 not opened: %3").arg(name).arg(port).arg(s->errorString()));
            delete s;
            return nullptr;
        }
        // The socket is its own context object: the connection ends with it, and reading stays on
        // its thread.
        QObject::connect(s, &QUdpSocket::readyRead, s, [this, s, kind] { readSocket(s, kind); });
        return s;
    };
    // A port is given out as open once the socket hears all it will (its
    // multicast group joined).
    const auto opened = [this](Socket kind, QUdpSocket *s) {
        if (s)
            m_bound[int(kind)] = s->localPort();
    };
    if (p.saveQsFromFlex == 1 || p.saveQsFromFlex == 2) {
        m_sockets->adif = open(Socket::Adif, p.portSaveQsFromFlex, p.listenAddress, QStringLiteral("Save Flex"));
        if (m_sockets->adif)
            statusLine(QStringLiteral("[Local] Listening to Flex on port %1").arg(m_sockets->adif->localPort()));
        opened(Socket::Adif, m_sockets->adif);
    }
    if (p.saveQsFromN1mm == 1 || p.saveQsFromN1mm == 2) {
        m_sockets->n1mm = open(Socket::N1mm, p.portSaveQsFromN1mm, p.listenAddress, QStringLiteral("Save N1MM"));
        if (m_sockets->n1mm)
            statusLine(QStringLiteral("[Local] Listening to N1MM on port %1").arg(m_sockets->n1mm->localPort()));
        opened(Socket::N1mm, m_sockets->n1mm);
    }
    if (wsjtOn) {
        // Fewer than five characters count as no group at all. A longer text that is not a
        // multicast address, such as an ordinary host address, leaves the socket bound to the
        // listen address.
        const bool multicast = p.wsjtMulticastAddress.size() >= 5;
        // Bound to the group itself, the socket hears what is sent to the
        // group and no unicast from the network, whatever the listen address.
        const QHostAddress group(p.wsjtMulticastAddress);
        const QHostAddress address = multicast && group.isMulticast() ? group : p.listenAddress;
        m_sockets->wsjt = open(Socket::Wsjt, p.portWsjt, address, QStringLiteral("WSJT"));
        if (m_sockets->wsjt) {
            // A failed join only gives a warning. The socket stays open and its port is still
            // reported.
            if (multicast && !joinGroupWhereListening(*m_sockets->wsjt, group, p.listenAddress))
                qWarning("Joining Multicast Group WSJT: %s", qPrintable(m_sockets->wsjt->errorString()));
            statusLine(QStringLiteral("[Local] Listening to WSJT-X on port %1").arg(m_sockets->wsjt->localPort()));
        }
        opened(Socket::Wsjt, m_sockets->wsjt);
    }
}

// Does nothing when no set exists, so it can be called repeatedly. It runs on the worker thread,
// or from the destructor once that thread has finished. The ports go back to 0 after the sockets
// are deleted.
void UdpListener::closeWorkerSockets()
{
    if (!m_sockets)
        return;
    const Prefs p = prefs();
    if (m_sockets->wsjt && p.wsjtMulticastAddress.size() >= 5)
        m_sockets->wsjt->leaveMulticastGroup(QHostAddress(p.wsjtMulticastAddress));
    delete m_sockets->wsjt;
    delete m_sockets->n1mm;
    delete m_sockets->adif;
    m_sockets.reset();
    m_bound[int(Socket::Wsjt)] = 0;
    m_bound[int(Socket::N1mm)] = 0;
    m_bound[int(Socket::Adif)] = 0;
}

// The old sockets are closed before the setting is tested, so switching the option off closes the
// port as well. Datagrams of these sockets are handled on the thread of the listener, not on the
// worker.
void UdpListener::openInstanceSocket()
{
    const Prefs p = prefs();
    delete m_instanceSocket;
    m_instanceSocket = nullptr;
    delete m_localInstanceSocket;
    m_localInstanceSocket = nullptr;
    m_bound[int(Socket::Instance)] = 0;
    if (!p.listenToTavrik)
        return;
    auto *s = new QUdpSocket;
    if (!s->bind(p.listenAddress, p.portN1mmInfo, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning("Error starting udpSocket listener (bind): %s", qPrintable(s->errorString()));
        statusLine(QStringLiteral("[Local] Instance port %1 not opened: %2").arg(p.portN1mmInfo).arg(s->errorString()));
        delete s;
        return;
    }
    m_instanceSocket = s;
    QObject::connect(s, &QUdpSocket::readyRead, this, [this, s] { readSocket(s, Socket::Instance); });
    m_bound[int(Socket::Instance)] = s->localPort();
    statusLine(QStringLiteral("[Local] Listening to other Tavrikon instances on port %1").arg(s->localPort()));
    // When listening on loopback only, a second socket joins in for stations on this computer.
    // Both feed the same intake, and boundPort keeps naming the first. If the second cannot be
    // opened, the first goes on alone.
    if (plainAddress(p.listenAddress).isLoopback()) {
        auto *local = new QUdpSocket;
        if (openLocalStationsSocket(*local, p.portN1mmInfo)) {
            m_localInstanceSocket = local;
            QObject::connect(local, &QUdpSocket::readyRead, this, [this, local] { readSocket(local, Socket::Instance); });
        } else {
            qWarning("Local stations group not joined: %s", qPrintable(local->errorString()));
            delete local;
        }
    }
    statusLine(QStringLiteral("[Local] ") + listeningSummary(platform::UserDefaults::standard()));
}

// Reads until nothing is pending, because QUdpSocket does not signal readyRead again for datagrams
// left unread. An invalid or oversized one is skipped without ending the loop.
void UdpListener::readSocket(QUdpSocket *socket, Socket kind)
{
    while (socket->hasPendingDatagrams()) {
        // Nothing legitimate comes close to 64 KiB; larger datagrams are cut and then refused by the readers.
        const QNetworkDatagram d = socket->receiveDatagram(kMaxDatagramBytes + 1);
        if (!d.isValid())
            continue;
        // The read allows one byte more than the limit, which is what makes this test work: a
        // datagram of exactly the limit passes, and a longer one arrives as limit plus one and is
        // dropped.
        if (d.data().size() > kMaxDatagramBytes) {
            qWarning("UdpListener: datagram of more than %lld bytes dropped", qlonglong(kMaxDatagramBytes));
            continue;
        }
        handleDatagram(kind, d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}

// Replies leave through the listening WSJT socket, so the peer sees them come from the port it
// sends to. The testing hook gets the datagram even when there is no worker and nothing is really
// sent.
void UdpListener::sendWsjt(const QByteArray &datagram, const QHostAddress &address, quint16 port)
{
    if (sentForTesting)
        sentForTesting(datagram, address, port);
    if (!m_worker)
        return;
    // The datagram is captured by value because the job may run after this method has returned.
    // The socket is looked up only then, since a reload may have closed or replaced it.
    auto send = [this, datagram, address, port] {
        if (m_sockets && m_sockets->wsjt)
            m_sockets->wsjt->writeDatagram(datagram, address, port);
    };
    if (QThread::currentThread() == m_worker)
        send();
    else
        QMetaObject::invokeMethod(m_workerHost, send, Qt::QueuedConnection);
}

// ------------------------------------------------------------------ main-thread hops

bool UdpListener::onMainWaiting(const std::function<void()> &f)
{
    // On the main thread the function runs at once; queueing it and then waiting would block the
    // very thread that has to run it.
    if (platform::isMainThread()) {
        f();
        return true;
    }
    // Shared between the waiting thread and the queued job, so whichever finishes last still finds
    // it valid. done means that f has run, cancelled that the waiter has left.
    struct Hop {
        std::mutex lock;
        std::condition_variable cv;
        bool done = false;
        bool cancelled = false;
    };
    auto hop = std::make_shared<Hop>();
    // f is only borrowed from the waiting caller, so it must not start once that caller has given
    // up. The job tests this under the lock before calling it.
    platform::runOnMain([hop, &f, alive = m_alive] {
        {
            std::lock_guard g(hop->lock);
            if (hop->cancelled || !*alive)
                return;
        }
        f();
        // The lock is not held while f runs, so the waiter can go on checking m_alive; it is taken
        // again only to report the end.
        std::lock_guard g(hop->lock);
        hop->done = true;
        hop->cv.notify_all();
    });
    std::unique_lock g(hop->lock);
    // Nothing signals the condition when m_alive goes off, so the wait wakes every 50 ms to look.
    // On false, callers keep the values they started with: saveQso, for example, returns its
    // initial -1.
    while (!hop->done) {
        if (!*m_alive) {
            hop->cancelled = true;
            return false;
        }
        hop->cv.wait_for(g, std::chrono::milliseconds(50));
    }
    return true;
}

// Does not wait, so f must own what it uses and capture by value, unlike a function given to
// onMainWaiting. It is dropped when the listener has gone before its turn.
void UdpListener::onMain(std::function<void()> f)
{
    platform::runOnMain([f = std::move(f), alive = m_alive] {
        if (*alive)
            f();
    });
}

// The result may be null, either for lack of a hook or because the hook returns none, so callers
// test it before use.
NetStationTable *UdpListener::networkWindow(bool create)
{
    return m_hooks.networkWindow ? m_hooks.networkWindow(create) : nullptr;
}

ContestNetworkTarget *UdpListener::contestWindow()
{
    return m_hooks.contestWindow ? m_hooks.contestWindow() : nullptr;
}

void UdpListener::notify(const QString &title, const QString &text)
{
    if (m_hooks.notify)
        m_hooks.notify(title, text);
}

void UdpListener::statusLine(const QString &tagAndText) { postStatusLine(tagAndText); }

bool UdpListener::senderAllowed(const QHostAddress &sender) const { return prefs().allowed.allows(sender); }

// Reports are held back per address by m_refusals; everyTime skips that filter and does not
// consult it. An empty reason becomes the text about hosts that are not allowed.
void UdpListener::refused(const QHostAddress &sender, const QString &what, const QString &reason, bool everyTime)
{
    const QString address = plainAddress(sender).toString();
    if (everyTime || m_refusals.shouldReport(address, m_clock->now()))
        statusLine(QStringLiteral("[Local] %1 from %2 refused: %3").arg(what, address, reason.isEmpty() ? QStringLiteral("not an allowed host") : reason));
}

// Opens the logbook on first use and keeps it until loadPrefs drops it. The pointer can still be
// empty when the hook returns nothing, so callers test it. Use it on the main thread only, as no
// lock protects it.
std::unique_ptr<ListenerLogbook> &UdpListener::log()
{
    if (!m_log)
        m_log = m_hooks.openLogbook ? m_hooks.openLogbook() : std::make_unique<LogModelListenerLogbook>();
    return m_log;
}

// Both the worker and the main thread come here, so the own model is created and used under
// m_resolveLock. A supplied resolver is called without that lock and has to cope with several
// threads itself.
reference::CountryClass UdpListener::resolve(const QString &call, const QDateTime &date)
{
    if (m_hooks.resolve)
        return m_hooks.resolve(call, date);
    std::lock_guard g(m_resolveLock);
    if (!m_dxcc)
        m_dxcc = std::make_unique<reference::DXCCModel>();
    return m_dxcc->getDXCC(call, date);
}

QString UdpListener::bandOf(double kHz)
{
    std::lock_guard g(m_resolveLock);
    if (!m_myFucs)
        m_myFucs = std::make_unique<common::MyFunctions>();
    return m_myFucs->qrg2mBand(kHz);
}

// The first call for an address returns its text and starts a lookup; later calls return the name
// once it is known. A failed lookup stores the address text as the name, so it is not tried again.
QString UdpListener::hostNameFor(const QHostAddress &address)
{
    const QString text = plainAddress(address).toString();
    std::lock_guard g(m_resolveLock);
    auto it = m_hostNames.constFind(text);
    if (it != m_hostNames.constEnd())
        return *it;
    // Until the answer is in, the address stands for the name.
    if (!m_lookingUp.contains(text) && m_worker) {
        // Noted before the lookup starts, so further datagrams from the same address do not start
        // another one while the answer is pending.
        m_lookingUp.insert(text);
        QHostInfo::lookupHost(text, m_workerHost, [this, text](const QHostInfo &info) {
            std::lock_guard g(m_resolveLock);
            m_hostNames.insert(text, info.error() == QHostInfo::NoError && !info.hostName().isEmpty() ? info.hostName() : text);
        });
    }
    return text;
}

// ------------------------------------------------------------------ dispatch

void UdpListener::handleDatagram(Socket socket, const QByteArray &data, const QHostAddress &sender, quint16 port)
{
    // Repeats the test of readSocket for datagrams that are handed in directly.
    if (data.size() > kMaxDatagramBytes)
        return;
    // IPv4 mapped into IPv6: the same datagram also arrives as IPv4.
    if (sender.toString().startsWith(QLatin1String("::ffff:")))
        return;
    // The socket a datagram came in on decides how it is read, not its content. Empty datagrams
    // are dropped for ADIF and N1MM, while the other two intakes receive them.
    switch (socket) {
    case Socket::Adif:
        if (!data.isEmpty())
            adifIntake(data, sender);
        break;
    case Socket::N1mm:
        if (!data.isEmpty())
            n1mmIntake(data, sender);
        break;
    case Socket::Wsjt:
        wsjtIntake(data, sender, port);
        break;
    case Socket::Instance:
        instanceIntake(data, sender);
        break;
    }
}

// ------------------------------------------------------------------ peers

void UdpListener::newStationLoggedIn(const QString &station, const QString &host, quint16 port,
                                     const QString &version, const QString &dbName, const QHostAddress &address)
{
    // The table gets every station, peer program or not, and the window is created if needed. The
    // call waits, so capturing the arguments by reference is valid.
    onMainWaiting([&] {
        auto record = std::make_shared<NetStationClass>();
        record->describe(station, host, dbName, port, version);
        if (NetStationTable *w = networkWindow(true))
            w->stationCheckedIn(record);
    });
    // Only these programs get a peer record. The test is by prefix except for one name: "WSJT-X -
    // 2" matches, "STEMlab 2" does not.
    const bool peer = dbName.startsWith(QLatin1String("WSJT-X")) || dbName.startsWith(QLatin1String("JTDX"))
                      || dbName == QLatin1String("STEMlab") || dbName.startsWith(QLatin1String("JS8Call"));
    if (!peer)
        return;
    {
        std::lock_guard g(m_lockConnectionArray);
        bool found = false;
        for (const auto &p : m_connectedWsjt) {
            const WsjtClass::State s = p->state();
            // Host and port together identify a peer, so two programs on one computer are kept
            // apart. For a known peer only the time is renewed; its address and key stay as first
            // recorded.
            if (s.host == host && s.port == port) {
                p->update([&](WsjtClass::State &st) { st.timeStamp = m_clock->now(); });
                found = true;
                break;
            }
        }
        if (!found) {
            auto p = std::make_shared<WsjtClass>(*m_clock);
            p->update([&](WsjtClass::State &st) {
                st.host = host;
                st.port = port;
                st.address = address;
                st.timeStamp = m_clock->now();
                st.key = dbName;
            });
            // Others may hold a peer record longer than the listener exists, since getWsjtFromHost
            // hands out shared ownership. The callback therefore checks m_alive first.
            p->onTimerFired = [this, alive = m_alive](const QHostAddress &a, quint16 pt, const QString &call,
                                                      const QString &key) {
                if (*alive)
                    wsjtTimerFired(a, pt, call, key);
            };
            m_connectedWsjt.append(p);
        }
    }
    onMain([this] {
        // The flag is read and set on the main thread only, so it needs no lock. The first peer
        // starts the regular sweep, and later ones find it running.
        if (m_livenessStarted)
            return;
        m_livenessStarted = true;
        auto tickHolder = std::make_shared<std::function<void()>>();
        *tickHolder = [this, tickHolder] {
            sweepPeers();
            // Each tick sets the next one and keeps its handle, so the destructor stops the timer
            // that is currently pending.
            m_livenessTimer = m_clock->startTimer(10000, *tickHolder);
        };
        m_livenessTimer = m_clock->startTimer(10000, *tickHolder);
    });
}

// Takes the station out of the table, without creating a window for it. Only WSJT-X peers are also
// removed from the peer list at once; the other programs stay there until sweepPeers finds them
// silent.
void UdpListener::stationLoggedOut(const QString &station, const QString &host, quint16 port, const QString &version,
                                   const QString &dbName)
{
    onMainWaiting([&] {
        NetStationClass record;
        record.describe(station, host, dbName, port, version);
        if (NetStationTable *w = networkWindow(false))
            w->stationCheckedOut(record);
    });
    if (!dbName.startsWith(QLatin1String("WSJT-X")))
        return;
    std::shared_ptr<WsjtClass> gone;
    {
        std::lock_guard g(m_lockConnectionArray);
        for (int i = 0; i < m_connectedWsjt.size(); ++i) {
            const WsjtClass::State s = m_connectedWsjt[i]->state();
            if (s.host == host && s.port == port) {
                gone = m_connectedWsjt.takeAt(i);
                break;
            }
        }
    }
    if (gone)
        onMain([gone] { gone->invalidateTimer(); });  // the timer belongs to the main thread
}

// Drops peers silent for more than 20 seconds. With a sweep every 10 seconds, a peer at exactly
// 20000 ms stays and goes at the next one, so removal comes some 20 to 30 seconds after the last
// sign of life. Nothing is dropped while a spot is being completed.
void UdpListener::sweepPeers()
{
    if (m_completingSpot)
        return;
    const QDateTime now = m_clock->now();
    QList<std::shared_ptr<WsjtClass>> gone;
    {
        std::lock_guard g(m_lockConnectionArray);
        // Runs backwards, because takeAt moves the later entries down; going forwards, the entry
        // after a removed one would be skipped.
        for (int i = m_connectedWsjt.size() - 1; i >= 0; --i)
            if (m_connectedWsjt[i]->state().timeStamp.msecsTo(now) > 20000)
                gone << m_connectedWsjt.takeAt(i);
    }
    // The timers are stopped after the list lock is released, so that lock is held only for the
    // search.
    for (const auto &p : gone)
        p->invalidateTimer();
}

// Gives every peer a fresh 20 seconds, so the next sweep does not judge them by a time stamp from
// before.
void UdpListener::heardPeersAgain()
{
    const QDateTime now = m_clock->now();
    std::lock_guard g(m_lockConnectionArray);
    for (const auto &p : m_connectedWsjt)
        p->update([&](WsjtClass::State &st) { st.timeStamp = now; });
}

// Returns copies of the states, which the caller can read without the lock; they do not follow
// later changes.
QList<WsjtClass::State> UdpListener::peers() const
{
    std::lock_guard g(m_lockConnectionArray);
    QList<WsjtClass::State> out;
    for (const auto &p : m_connectedWsjt)
        out << p->state();
    return out;
}

// Returns the live record, not a copy. It stays valid for the holder even after a sweep or logout
// has taken it off the list. Null means that no peer has this host and port.
std::shared_ptr<WsjtClass> UdpListener::getWsjtFromHost(const QString &host, qint64 port) const
{
    std::lock_guard g(m_lockConnectionArray);
    for (const auto &p : m_connectedWsjt) {
        const WsjtClass::State s = p->state();
        if (s.host == host && s.port == port)
            return p;
    }
    return nullptr;
}

// ------------------------------------------------------------------ storing

qint64 UdpListener::saveQso(QsoClass &qso, bool replacement)
{
    // The result is the id from the logbook, 0 for a repeat that was not passed on, or -1 when
    // there is no logbook or the listener is closing.
    qint64 id = -1;
    onMainWaiting([&] {
        // A repeat of the last QSO stored is not stored again. A replacement
        // with its call and time replaces that QSO: it is a repeat only when
        // it is the same replacement again.
        if (m_lastLoggedQso && m_lastLoggedQso->callsign == qso.callsign && m_lastLoggedQso->dateTime == qso.dateTime
            && (!replacement || *m_lastLoggedQso == qso)) {
            id = 0;
            return;
        }
        // The copy is taken before the logbook gets the QSO by reference and may change it.
        // Repeats have to be compared with what arrived, not with what was stored.
        QsoClass received = qso.copy();
        id = log() ? log()->saveNewQSOtoLog(qso) : -1;
        if (!storedOutcome(qso, id))
            return;  // turned down (a held logbook): the same QSO sent again is no repeat
        if (m_hooks.ownQsoLogged)
            m_hooks.ownQsoLogged(qso);
        m_lastLoggedQso = std::move(received);
    });
    return id;
}

// Only the latest contest QSO is remembered: A, A is posted once, but A, B, A three times. It is
// noted before the post, so an observer that leads back here with the same QSO does not post it
// again.
void UdpListener::postContestQso(const contest::C_QsoClass &qso, const QString &key)
{
    onMainWaiting([&] {
        if (m_lastLoggedContestQso && m_lastLoggedContestQso->callsign == qso.callsign
            && m_lastLoggedContestQso->dateTime == qso.dateTime)
            return;
        m_lastLoggedContestQso = qso;
        platform::NotificationCenter::defaultCenter().post(notif::SaveContestQsoFromNet,
                                                           QVariantList{key, QVariant::fromValue(qso)});
        if (m_hooks.contestQsoLogged)
            m_hooks.contestQsoLogged(qso);
    });
}

// Tells the operator and the log windows about a QSO that is already stored, so callers check
// storedOutcome first. The status line is posted after the observers have run.
void UdpListener::storedFromOutside(QsoClass q, const QString &notifyTitle, const QString &tag)
{
    onMainWaiting([&] {
        notify(notifyTitle, tr("A new QSO was logged: %1").arg(q.callsign));
        auto &center = platform::NotificationCenter::defaultCenter();
        center.post(notif::NewQsoWasLogged, QVariant::fromValue(q));
        center.post(notif::LogWinMainChanged, QVariant::fromValue(q));
    });
    statusLine(QStringLiteral("[%1] QSO imported --> %2 %3 %4").arg(tag, q.callsign, q.band, q.mode));
}

// ------------------------------------------------------------------ ADIF, N1MM, instances

void UdpListener::adifIntake(const QByteArray &data, const QHostAddress &sender)
{
    const Prefs p = prefs();
    const QString text = QString::fromUtf8(data);
    // Decoding replaces invalid bytes with U+FFFD, which encodes differently: a lone byte E9 comes
    // back as EF BF BD, so the comparison fails.
    if (text.toUtf8() != data)
        return;  // not valid UTF-8
    // Only mode 1 writes to the logbook without the operator, so the allowed hosts are tested for
    // that mode; mode 2 merely fills in the entry for the operator to save.
    if (p.saveQsFromFlex == 1 && !p.allowed.allows(sender)) {
        refused(sender, QStringLiteral("ADIF QSO"));
        return;
    }
    QsoClass q;
    {
        adif::Adif reader;
        q = reader.makeQsoFromOneAdifRecord(text);
    }
    // A rowid of -1 is how the reader reports failure, with its message in the note.
    if (q.rowid == -1) {
        QString note = q.note;
        onMain([this, note = note.replace(QLatin1Char(':'), QLatin1Char('.'))] { notify(tr("UDP ADIF import error"), note); });
        return;
    }
    // A negative number marks a country whose operation is not valid: 100 becomes -100. The test
    // for a positive value keeps a number that is already negative from turning positive again.
    if (!q.opIsValid && q.adif > 0)
        q.adif = -q.adif;
    q.prefix = common::MyCommonFucs::getPrefix(q.callsign);
    if (p.saveQsFromFlex == 1) {
        markTakenOver(q);
        const qint64 id = saveQso(q);
        if (storedOutcome(q, id))
            storedFromOutside(q, tr("UDP/ADIF import"), QStringLiteral("Flex"));
    } else if (p.saveQsFromFlex == 2) {
        // The QSO is copied into the job, because this method returns without waiting for it.
        onMain([this, q] {
            platform::NotificationCenter::defaultCenter().post(notif::SetLogWithQso, QVariant::fromValue(q));
            notify(tr("UDP/ADIF logged a QSO"), tr("Please save it: %1").arg(q.callsign));
        });
    }
}

// Handles deletions first and contacts after that. An edit in N1MM arrives as both, so the
// deletion also has to clear the memory that saveQso uses to recognise repeats.
void UdpListener::n1mmIntake(const QByteArray &data, const QHostAddress &sender)
{
    const Prefs p = prefs();
    QString error;
    const auto root = parseXml(data, XmlLimits{kMaxDatagramBytes, 8, 2000}, &error);
    if (!root) {
        qWarning("Error parsing N1MM xml: %s", qPrintable(error));
        return;
    }
    if (const auto del = readN1mmDelete(*root)) {
        // Call and time together select the QSO to delete, so a message lacking either one is
        // ignored.
        if (del->call.isEmpty() || del->timestamp.isEmpty())
            return;
        if (p.saveQsFromN1mm == 2) {
            // Check mode changes nothing: the operator sees what N1MM deleted.
            statusLine(QStringLiteral("[N1MM] QSO deleted in N1MM, not here --> %1 %2").arg(del->call, del->timestamp));
            return;
        }
        if (p.saveQsFromN1mm != 1)
            return;
        if (!p.allowed.allows(sender)) {
            refused(sender, QStringLiteral("N1MM delete"));
            return;
        }
        // Stays false when there is no logbook, when the deletion reports failure or when the hop
        // to the main thread is given up. Each of these ends in the line saying that nothing was
        // deleted.
        bool deleted = false;
        onMainWaiting([&] {
            // The QSO is gone: its replacement (an edit arrives as a delete and
            // a replace with the same call and time) is no repeat of it.
            if (m_lastLoggedQso && m_lastLoggedQso->callsign == del->call
                && m_lastLoggedQso->sqlDateTime == del->timestamp)
                m_lastLoggedQso.reset();
            deleted = log() && log()->deleteN1mmQso(del->call, del->timestamp);
        });
        if (deleted) {
            statusLine(QStringLiteral("[N1MM] QSO deleted --> %1 %2").arg(del->call, del->timestamp));
            onMainWaiting([&] {
                notify(tr("N1MM Success"), tr("A QSO was deleted: %1").arg(del->call));
                platform::NotificationCenter::defaultCenter().post(notif::LogWinMainChanged);
            });
        } else {
            statusLine(QStringLiteral("[N1MM] QSO NOT deleted --> %1 %2").arg(del->call, del->timestamp));
        }
        return;
    }
    // Gives the converter its lookups as functions, so it needs no access to the listener. Country
    // and band are resolved on the current thread.
    N1mmContext context;
    context.resolve = [this](const QString &call) { return resolve(call, QDateTime()); };
    context.bandOf = [this](double kHz) { return bandOf(kHz); };
    // The logbook belongs to the main thread, so each user field question hops there and waits.
    // Without a logbook the index is 0.
    context.userFieldMapping = [this](int n) {
        qint64 index = 0;
        onMainWaiting([&] { index = log() ? log()->getUserFieldAdifIdxForNumber(n) : 0; });
        return index;
    };
    auto q = makeQsoFromN1mm(*root, context);
    if (!q)
        return;
    if (p.saveQsFromN1mm == 1) {
        if (!p.allowed.allows(sender)) {
            refused(sender, QStringLiteral("N1MM QSO"));
            return;
        }
        markTakenOver(*q);
        // The replacement flag matters when no deletion has cleared m_lastLoggedQso beforehand: a
        // changed QSO with the same call and time would otherwise count as a repeat, and the
        // change would be lost.
        const qint64 id = saveQso(*q, isN1mmReplacement(*root));
        if (storedOutcome(*q, id))
            storedFromOutside(*q, tr("N1MM Success"), QStringLiteral("N1MM"));
    } else if (p.saveQsFromN1mm == 2) {
        onMain([this, q = *q] {
            platform::NotificationCenter::defaultCenter().post(notif::SetLogWithQso, QVariant::fromValue(q));
            notify(tr("N1MM logged a QSO"), tr("Please save it: %1").arg(q.callsign));
        });
    }
}

// Reads what other stations announce: their presence, their radio, and QSOs logged or deleted.
// Only a presence announcement may create the network window; the other messages update it if it
// exists.
void UdpListener::instanceIntake(const QByteArray &data, const QHostAddress &sender)
{
    const QString text = QString::fromUtf8(data);
    // Plain ADIF text on this port is dropped silently, since the XML reader would only report a
    // parse error for it.
    if (text.trimmed().toLower().endsWith(QLatin1String("<eor>")))
        return;
    QString error;
    const auto root = readBroadcastDatagram(data, &error);
    if (!root) {
        qWarning("Error parsing Network xml: %s", qPrintable(error));
        return;
    }
    const Prefs p = prefs();
    const QString own = computerName();
    const QString host = plainAddress(sender).toString();
    if (root->name == QLatin1String("AppInfo") && root->childText(QStringLiteral("Application")) == QLatin1String("Tavrikon")) {
        const QString version = root->child(QStringLiteral("AppVersion")) ? root->childText(QStringLiteral("AppVersion")) : QStringLiteral("??");
        const QString station = root->child(QStringLiteral("StationName")) ? root->childText(QStringLiteral("StationName")) : QStringLiteral("??");
        if (!root->child(QStringLiteral("dbname")))
            return;
        // Tested before the allowed hosts, so our own beacon is not reported as a refused station.
        // The report key has " name" added, so that a name clash and a refusal from the same host
        // do not silence each other.
        if (station == own) {
            // Our own beacon comes back; another computer with our name is said, not hidden.
            if (!isOwnAddress(sender) && m_peerReports.shouldReport(host + QStringLiteral(" name"), QDateTime::currentDateTimeUtc()))
                statusLine(sameNameLine(host, station));
            return;
        }
        if (!p.allowed.allows(sender)) {
            if (m_peerReports.shouldReport(host, QDateTime::currentDateTimeUtc()))
                statusLine(notAllowedLine(host, station));
            return;
        }
        newStationLoggedIn(station, host, announcedServerPort(*root, p.portN1mmInfo), version,
                           root->childText(QStringLiteral("dbname")), sender);
        return;
    }
    if (root->name == QLatin1String("RadioInfo") && root->child(QStringLiteral("StationName"))) {
        NetStationClass record;
        record.stationName = root->childText(QStringLiteral("StationName"));
        record.port = boundPort(Socket::Instance);
        // Only the radio that has the focus is shown: RadioNr 2 with FocusRadioNr 1 is ignored.
        // Texts that are not numbers read as 0, so two of them count as equal.
        if (root->childText(QStringLiteral("RadioNr")).toLongLong() != root->childText(QStringLiteral("FocusRadioNr")).toLongLong())
            return;
        if (root->child(QStringLiteral("Freq"))) {
            // Freq is divided by 100, so 1407400 becomes 14074.0. Without Freq, neither the
            // frequency nor the mode is filled in.
            record.qrg = root->childText(QStringLiteral("Freq")).toDouble() / 100.0;
            record.mode = root->childText(QStringLiteral("Mode"));
        }
        if (record.stationName != own)
            onMainWaiting([&] {
                if (NetStationTable *w = networkWindow(false))
                    w->radioInfoRcvd(record);
            });
        return;
    }
    // Both messages have the same form and need a station name and a Qso element. The QSO goes to
    // the table as text and nothing is written to the logbook here. A root that matches neither
    // name is ignored without a message.
    for (const char *kind : {"QsoLogged", "QsoDeleted"}) {
        if (root->name != QLatin1String(kind) || !root->child(QStringLiteral("StationName")) || !root->child(QStringLiteral("Qso")))
            continue;
        const QString station = root->childText(QStringLiteral("StationName"));
        const QString qso = root->childText(QStringLiteral("Qso"));
        const bool logged = root->name == QLatin1String("QsoLogged");
        onMainWaiting([&] {
            if (NetStationTable *w = networkWindow(false))
                logged ? w->newQsoLogged(qso, station) : w->qsoDeleted(qso, station);
        });
        return;
    }
}

} // namespace tvk::network
