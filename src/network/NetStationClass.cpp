/*
 * Runs the client side of one station link: it connects, asks the peer for what is missing, and
 * applies the documents that come back. Bytes are cut into pieces on the main thread, parsed and
 * unarchived on a read queue, and handed back in order to a waiting list. That list is worked off
 * one document at a time; logbook writes go to a store queue and contest changes to the contest
 * target, and the next document waits until they report back. Ping, reconnect and catch-up timers
 * run on the main thread beside this.
 */
#include "network/NetStationClass.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "contest/store/C_QsoClass.h"
#include "logbook/LogModel.h"
#include "network/ContestNetworkTarget.h"
#include "network/NetClock.h"
#include "network/NetworkAccess.h"
#include "network/StationIdentity.h"
#include "platform/LargeLists.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

using logbook::QsoClass;
using logbook::QsoList;

namespace {

// What an empty logbook asks for: everything (the server refuses an empty date).
const QString kEarliestQsoDate = QStringLiteral("1900-01-01 00:00:00");

using Key = std::pair<const XmlElement *, QString>;

// The records of the children of that name of each element whose name is one
// of `parents` (with firstOnly: of its first such child), in order; one that
// does not decode is left out with a log line. A catch-up brings thousands:
// they are unarchived on all cores, all of a document's at once.
template <class T>
std::map<Key, QList<T>> decodeChildren(const QList<const XmlElement *> &parents, const QString &childName, bool firstOnly)
{
    // The texts of all parents go into one flat list, so that the decoder can spread them over the
    // cores whatever parent they belong to. The pointers lead into the XML tree, which must not
    // change meanwhile.
    std::vector<const QString *> texts;
    std::vector<size_t> ends;  // where each parent's texts end
    for (const XmlElement *p : parents) {
        for (const XmlElement &c : p->children) {
            if (c.name == childName) {
                texts.push_back(&c.text);
                if (firstOnly)
                    break;
            }
        }
        // Marks where this parent stops in the flat list: parents with 2, 0 and 3 texts give 2, 2
        // and 5.
        ends.push_back(texts.size());
    }
    std::vector<QString> errors;
    std::vector<std::optional<T>> records = protocol::decodePayloads<T>(texts, errors);
    std::map<Key, QList<T>> out;
    size_t i = 0;
    for (qsizetype p = 0; p < parents.size(); ++p) {
        // A parent without matching children gets an empty list too. A later lookup can thus tell
        // "decoded, nothing there" from "not decoded", and a call with one parent has an entry to
        // return.
        QList<T> &list = out[Key(parents[p], childName)];
        list.reserve(qsizetype(ends[size_t(p)] - i));
        // i runs on across the parents, as their texts lie one after another. A failed record
        // takes no place in the list, so positions there need not match those of the child
        // elements.
        for (; i < ends[size_t(p)]; ++i) {
            if (records[i])
                list << std::move(*records[i]);
            else
                qWarning("Error: %s", qPrintable(errors[i]));
        }
    }
    return out;
}

QList<const XmlElement *> childrenNamed(const XmlElement &root, std::initializer_list<const char *> names)
{
    // Holds pointers into root.children in document order; root has to outlive them and keep its
    // children where they are.
    QList<const XmlElement *> out;
    for (const XmlElement &c : root.children)
        if (std::any_of(names.begin(), names.end(), [&](const char *n) { return c.name == QLatin1String(n); }))
            out << &c;
    return out;
}

// The messages of a document that change the contest log.
const QStringList &contestChangingMessages()
{
    // applyContestPiece leaves at once when a document has none of these names, and loneCatchUp
    // counts by them. A message that is handled there but not listed here would be skipped
    // whenever it comes alone.
    static const QStringList names = {QStringLiteral("ContestRecentLoggedQsos"), QStringLiteral("ContestQsosUpdateHistory"),
                                      QStringLiteral("ContestQsoLogged"),        QStringLiteral("ContestQsosDeleted"),
                                      QStringLiteral("ContestQsoEdited"),        QStringLiteral("BlockedSN"),
                                      QStringLiteral("FreeSN")};
    return names;
}

// A catch-up's answer: its QSOs are the only change of the document. They
// are unarchived while they are stored, not ahead.
const XmlElement *loneCatchUp(const XmlElement &root)
{
    const XmlElement *recent = root.child(QStringLiteral("ContestRecentLoggedQsos"));
    if (!recent)
        return nullptr;
    // Elements are counted, not different names: a second ContestRecentLoggedQsos makes 2, and the
    // document is then handled as one with several changes.
    const auto changing = std::count_if(root.children.begin(), root.children.end(), [](const XmlElement &c) {
        return contestChangingMessages().contains(c.name);
    });
    return changing == 1 ? recent : nullptr;
}

} // namespace

// Applies history rows, then deletions, then the edit, through the callbacks it is given, and
// reports each kind of failure on its own. A failure stops nothing: later rows, the deletions and
// the edit are still tried.
PeerContestOutcome applyPeerContestChanges(const PeerContestChanges &changes,
                                           const std::function<bool(const PeerContestChanges::HistoryRow &)> &row,
                                           const std::function<void(const QString &)> &historyDone,
                                           const std::function<bool(const QList<contest::C_QsoClass> &)> &deleteQsos,
                                           const std::function<bool(const contest::C_QsoClass &,
                                                                    const contest::C_QsoClass &)> &edit)
{
    PeerContestOutcome out;
    if (changes.history) {
        // The marker moves to the last row applied before the first failure,
        // and stays before the failed row's time, so the next catch-up asks
        // for that row again.
        QString lastApplied, firstFailed;
        for (const PeerContestChanges::HistoryRow &r : changes.rows) {
            const bool ok = row(r);
            if (!ok && firstFailed.isNull())
                firstFailed = r.when;
            // With rows at 12:00:01 (applied), 12:00:02 (failed) and 12:00:03 (applied),
            // lastApplied stays at 12:00:01. The third row is applied now and comes again with the
            // next catch-up.
            if (ok && firstFailed.isNull())
                lastApplied = r.when;
        }
        // The times are compared as text, which gives time order for a fixed-width form with the
        // year first.
        if (!firstFailed.isNull() && lastApplied >= firstFailed)
            lastApplied.clear();  // rows of the same second as the failed one: ask again from the old marker
        // Called for an answer without rows as well, then with an empty text; the same empty text
        // stands for "leave the marker" after a failure in the first row's second.
        historyDone(lastApplied);
        out.historyFailed = !firstFailed.isNull();
    }
    // deleteQsos is not called for an empty list, and an empty list is no failure.
    out.deletionFailed = !changes.deleted.isEmpty() && !deleteQsos(changes.deleted);
    out.editFailed = changes.edit && !edit(changes.edit->first, changes.edit->second);
    return out;
}

NetStationClass::Services &NetStationClass::services()
{
    // One set for all links of the process, made at the first call and handed out by reference, so
    // a change reaches links that exist already.
    static Services s;
    return s;
}

// A received document with the QSO payloads of its messages decoded, as the
// link's queue makes it ready.
struct NetStationClass::ReceivedDocument {
    XmlElement root;
    // Both maps are keyed by the address of an element inside root plus a child name. Copying the
    // document would leave the keys pointing into the old tree, hence the deleted copy operations
    // below.
    std::map<Key, QList<QsoClass>> qsos;
    std::map<Key, QList<contest::C_QsoClass>> contestQsos;
    // Goes from NotAsked to Asking to Allowed or Refused. It stays NotAsked for a document with
    // few enough deletions to be applied without a question.
    enum class Deletions { NotAsked, Asking, Allowed, Refused } deletions = Deletions::NotAsked;
    qsizetype bytes = 0;  // of the piece it was read from

    // The QSOs its deletion message names.
    qsizetype deletionCount() const
    {
        const XmlElement *deleted = root.child(QStringLiteral("QsoDeleted"));
        // Without a StationName the document is not applied at all, so there is nothing to ask
        // about. Payloads that did not decode are not counted either.
        if (!deleted || !root.child(QStringLiteral("StationName")))
            return 0;
        const auto it = qsos.find(Key(deleted, QStringLiteral("QSO_Data")));
        return it == qsos.end() ? 0 : it->second.size();
    }

    explicit ReceivedDocument(XmlElement parsed) : root(std::move(parsed))
    {
        // Decoding starts once root has been moved into the member, because the keys must be the
        // addresses its elements keep from now on.
        qsos = decodeChildren<QsoClass>(childrenNamed(root, {"QsoLogged", "QsoDeleted", "PaperQslStatusChange",
                                                              "LotwQslStatusChange", "EqslStatusChange", "ClubLogStatusChange"}),
                                        QStringLiteral("QSO_Data"), false);
        QList<const XmlElement *> contestParents =
            childrenNamed(root, {"ContestRecentLoggedQsos", "ContestQsoLogged", "ContestQsosDeleted"});
        // The lone catch-up is taken out here; applyContestPiece passes its texts to the import
        // job, which unarchives them one by one. Decoding them here as well would do the work
        // twice.
        if (const XmlElement *catchUp = loneCatchUp(root))
            contestParents.removeAll(catchUp);
        contestQsos = decodeChildren<contest::C_QsoClass>(contestParents, QStringLiteral("QSO_Data"), false);
        const QList<const XmlElement *> pairs = childrenNamed(root, {"ContestQsosUpdateHistory", "ContestQsoEdited"});
        // The three maps have different child names or parents in their keys, so merge finds no
        // equal keys and leaves nothing behind.
        contestQsos.merge(decodeChildren<contest::C_QsoClass>(pairs, QStringLiteral("QSO_Data_Old"), true));
        contestQsos.merge(decodeChildren<contest::C_QsoClass>(pairs, QStringLiteral("QSO_Data_New"), true));
    }
    ReceivedDocument(const ReceivedDocument &) = delete;
    ReceivedDocument &operator=(const ReceivedDocument &) = delete;

    // The element's records of that child name: decoded ahead, or now.
    template <class T>
    static QList<T> all(const ReceivedDocument *d, const XmlElement &element, const QString &childName, bool firstOnly = false)
    {
        // The lookup goes by address, so element must belong to the tree of d itself; an equal
        // element elsewhere is not found and gets decoded on the spot.
        if (d) {
            const auto &ready = d->recordsOf<T>();
            if (const auto it = ready.find(Key(&element, childName)); it != ready.end())
                return it->second;
        }
        // One parent goes in, so the map has exactly one entry, if only with an empty list, and
        // begin() can be followed without a check.
        return decodeChildren<T>({&element}, childName, firstOnly).begin()->second;
    }
    template <class T>
    static std::optional<T> first(const ReceivedDocument *d, const XmlElement &element, const QString &childName)
    {
        // The element counts as first by its place in the XML. If its payload does not decode the
        // result is empty, and no later sibling takes its place.
        const QList<T> records = all<T>(d, element, childName, true);
        return records.isEmpty() ? std::nullopt : std::optional<T>(records.first());
    }

private:
    template <class T> const std::map<Key, QList<T>> &recordsOf() const
    {
        if constexpr (std::is_same_v<T, QsoClass>)
            return qsos;
        else
            return contestQsos;
    }
};

NetStationClass::NetStationClass() : lastInfo(netClock().now()) {}

NetStationClass::~NetStationClass()
{
    // Timers go first, as their closures hold this object. The socket's signals are cut before
    // abort(), so none of them reaches an object that is being destroyed.
    stopPing();
    stopCatchUpRetry();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    platform::retireQueue(std::move(m_readQueue));  // what it still reads is dropped
    platform::retireQueue(std::move(m_storeQueue));
}

void NetStationClass::describe(const QString &name, const QString &address, const QString &program,
                               quint16 portNumber, const QString &version)
{
    // Only stores the values: a socket that is already open keeps its connection, and the new
    // address and port count from the next open().
    stationName = name;
    ipAddress = address;
    dbName = program;
    port = portNumber;
    appVersion = version;
}

void NetStationClass::post(const QString &tagAndText)
{
    if (delegate)
        delegate->postStatusMessage(statusTime() + QLatin1Char(' ') + tagAndText + QLatin1Char('\n'));
}

// True from the moment open() makes the socket, well before the connection stands; m_connected
// tells the two apart.
bool NetStationClass::linkOpenOrOpening() const { return !m_socket.isNull(); }

void NetStationClass::startService() { open(false); }
void NetStationClass::reStartService() { open(true); }

// With restart it is a check-in that may come at any time: it leaves an existing socket alone and
// respects the waiting time. Without restart it replaces whatever link there is and starts at
// once.
void NetStationClass::open(bool restart)
{
    if (restart) {
        if (m_socket)
            return;  // an attempt is under way, or the link is up
        if (m_nextAttempt.isValid() && netClock().now() < m_nextAttempt)
            return;  // backing off: a later check-in tries again
    }
    // A new stream must not be joined to the half document the last link may have left behind.
    m_splitter = protocol::DocumentSplitter(kMaxDocumentBytes);
    QHostAddress address;
    // setAddress takes numeric addresses only; a host name ends here, as no lookup is made. A
    // check-in reports this as a status line, a plain start through the delegate.
    if (!address.setAddress(ipAddress) || port == 0) {
        const QString error = QStringLiteral("no usable address %1 port %2").arg(ipAddress).arg(port);
        if (restart)
            post(QStringLiteral("[TCP TVL] Can't reconnect to %1: %2").arg(ipAddress, error));
        else if (delegate)
            delegate->tcpDisconnected(this, error);
        return;
    }
    if (m_socket) {
        // The old socket is cut off before it is aborted, so replacing a link does not reach
        // closeLink or tell the delegate of a disconnection.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_connected = false;
    // The waiting time is set first and doubled after, so failing attempts lie at least d, 2d, 4d
    // apart, up to kLastReconnectMs. linkEnded() takes it back to the start after a link that
    // held.
    m_nextAttempt = netClock().now().addMSecs(m_reconnectMs);
    m_reconnectMs = std::min(m_reconnectMs * 2, kLastReconnectMs);
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_peer = plainAddress(m_socket->peerAddress());
        m_connected = true;
        m_upSince = netClock().now();
        if (delegate)
            delegate->tcpConnected(this);
        // Set so that the first ping tick finds a sign of life; otherwise a fresh link would be
        // closed before its first ping was sent.
        m_keepAlive = true;
        restartPing();
    });
    // The limit gives readingPaused() its effect: bytes left unread fill the buffer, the socket
    // stops taking more, and TCP slows the sender down.
    m_socket->setReadBufferSize(kReadBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { readMore(); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { closeLink(QString()); });
    // Qt may signal an error and a disconnection for the same event. Whichever comes first clears
    // m_socket and cuts the signals, so the delegate hears of it once.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            closeLink(QString());
        else
            closeLink(m_socket ? m_socket->errorString() : QString());
    });
    m_socket->connectToHost(address, port);
    // Has to come after connectToHost: an unconnected QTcpSocket refuses a write, while one that
    // is connecting keeps the bytes until it can send them.
    if (isContest)
        askForChangedData();  // leaves once the connection is up
}

void NetStationClass::linkEnded()
{
    // Only a link that was up for kSteadyLinkMs resets the waiting time. A peer that accepts and
    // drops at once would otherwise be called again at the shortest interval for ever.
    if (m_upSince.isValid() && m_upSince.msecsTo(netClock().now()) >= kSteadyLinkMs) {
        m_reconnectMs = kFirstReconnectMs;
        m_nextAttempt = QDateTime();
    }
    // Cleared so that a second call for the same link finds no start time and changes nothing.
    m_upSince = QDateTime();
}

void NetStationClass::closeLink(const QString &error)
{
    // May be called again or without a link: the timers are then already stopped, and the delegate
    // is told only if there was a socket. Documents already read stay in line and are still
    // applied.
    linkEnded();
    stopPing();
    stopCatchUpRetry();
    const bool wasOpen = m_socket != nullptr;
    if (m_socket) {
        QTcpSocket *s = m_socket;
        // Cleared before the delegate is called, so that linkOpenOrOpening() is already false
        // there and a check-in from inside the callback can open a new link.
        m_socket = nullptr;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    m_connected = false;
    if (wasOpen && delegate)
        delegate->tcpDisconnected(this, error);
}

void NetStationClass::stopService()
{
    linkEnded();
    stopPing();
    stopCatchUpRetry();
    if (m_socket) {
        QTcpSocket *s = m_socket;
        m_socket = nullptr;
        // Signals are cut first; otherwise the disconnection would also run closeLink and the
        // delegate could hear of one stop twice.
        s->disconnect(this);
        s->disconnectFromHost();
        s->deleteLater();
        m_connected = false;
        if (delegate)
            delegate->tcpDisconnected(this, QString());
    }
}

void NetStationClass::restartPing()
{
    stopPing();
    m_pingTimer = netClock().startTimer(kPingIntervalMs, [this] {
        // The timer has fired, so its id is void. It is cleared before the action, which may close
        // the link; the check after it then starts no new timer.
        m_pingTimer = 0;
        timerPingAction();
        if (m_connected && !m_pingTimer)
            restartPing();
    });
}

// The clock set in services() wins over real time, which lets a ManualNetClock drive the ping,
// reconnect and catch-up waits of a link.
NetClock &NetStationClass::netClock() { return services().clock ? *services().clock : NetClock::system(); }

void NetStationClass::stopClockTimer(quint64 &timer)
{
    if (!timer)
        return;
    // Clock ids start at 1, so 0 serves as "not running". The caller's variable is reset through
    // the reference, and a second stop does nothing.
    netClock().stopTimer(timer);
    timer = 0;
}

void NetStationClass::stopPing() { stopClockTimer(m_pingTimer); }

void NetStationClass::timerPingAction()
{
    // Data still waiting to be read or applied is a sign of life.
    if (!m_keepAlive && !readsPending() && !(m_socket && m_socket->bytesAvailable() > 0)) {
        post(QStringLiteral("[%1] Keepalive test failed").arg(m_peer.isNull() ? ipAddress : m_peer.toString()));
        // This side closes the link: the window says "closed", as for any
        // connection we end ourselves; the line above gives the reason.
        closeLink(QString());
        return;
    }
    // Each tick clears the flag and sends a ping; any bytes received set it again. A peer silent
    // from the start gets its ping after one interval and is closed after two.
    m_keepAlive = false;
    write(QString::fromLatin1(protocol::kPing));
}

void NetStationClass::write(const QString &text)
{
    // Without a socket the text is dropped, not kept for a later link; open() asks again for a
    // contest link.
    if (m_socket)
        m_socket->write(text.toUtf8());  // queued until connected
}

void NetStationClass::askForNewQsos(const QString &date)
{
    // A date of blanks counts as empty too. A date that is given goes out as it is, untrimmed.
    write(protocol::getLatestQsosRequest(date.trimmed().isEmpty() ? kEarliestQsoDate : date));
    post(QStringLiteral("[Local] New QSOs requested from %1").arg(stationName));
}

void NetStationClass::askForBlockedSNs()
{
    write(protocol::kGetBlockedSNs);
    post(QStringLiteral("[Local] Blocked S/N requested from %1").arg(stationName));
}

ContestNetworkTarget *NetStationClass::contestWindow() const
{
    // The target set on this link comes before the shared one. The result can be null when no
    // contest is open, so callers have to check it.
    if (contestTarget)
        return contestTarget();
    return services().contestWindow ? services().contestWindow() : nullptr;
}

bool NetStationClass::peerMayChangeContestLog()
{
    // Bytes fed without a connection come from tests and the fuzz target.
    if (!m_connected)
        return true;
    // The settings are read at each call, so a changed list of allowed hosts counts from the next
    // document on, without a reconnect.
    if (AllowedHosts::fromSettings(platform::UserDefaults::standard()).allows(m_peer))
        return true;
    post(QStringLiteral("[%1] Contest changes refused: %2 is not an allowed host").arg(stationName, m_peer.toString()));
    return false;
}

void NetStationClass::askForChangedData()
{
    ContestNetworkTarget *contest = contestWindow();
    // Three results are told apart: a date, an empty text when there is no contest window, and no
    // value when the log could not be read. Only the last one stops the request.
    const std::optional<QString> lastUpdate = contest ? contest->getDateOfLastUpdateForStn(stationName) : QString();
    const std::optional<QString> lastQso = contest ? contest->getDateOfLastLoggedQso() : QString();
    // Asked with "" the peer would send its whole history again.
    if (!lastUpdate || !lastQso) {
        retryCatchUpLater(QStringLiteral("the contest log could not be read"));
        return;
    }
    write(protocol::getUpdatesRequest(*lastUpdate, *lastQso));
}

void NetStationClass::askForNewContestQsos()
{
    // Second half of the catch-up. The answer to askForChangedData() brings edits and deletions;
    // once these are applied, this asks for the QSOs logged after the last one known from that
    // station.
    ContestNetworkTarget *contest = contestWindow();
    const std::optional<QString> lastQso = contest ? contest->getDateOfLastQsoForStn(stationName) : QString();
    if (!lastQso) {
        retryCatchUpLater(QStringLiteral("the contest log could not be read"));
        return;
    }
    write(protocol::getNewQsosRequest(*lastQso));
}

void NetStationClass::retryCatchUpLater(const QString &why)
{
    // One timer serves all failures, so a document whose history, deletion and edit all fail leads
    // to one retry and one status line, with the first reason.
    if (m_catchUpTimer)
        return;
    post(QStringLiteral("[Local] Catch-up with %1 again in %2 s: %3").arg(stationName).arg(m_catchUpRetryMs / 1000).arg(why));
    m_catchUpTimer = netClock().startTimer(m_catchUpRetryMs, [this] {
        // Cleared before asking, because the request may fail again and must then be able to start
        // the next timer.
        m_catchUpTimer = 0;
        askForChangedData();
    });
    // Doubles up to the limit; importFinished() sets it back once a catch-up has gone through.
    m_catchUpRetryMs = std::min(m_catchUpRetryMs * 2, kLastCatchUpRetryMs);
}

void NetStationClass::stopCatchUpRetry() { stopClockTimer(m_catchUpTimer); }

bool NetStationClass::fromPinnedPeer() const
{
    QHostAddress pinned;
    // Needs a live connection. plainAddress is applied to both sides, so that the configured
    // address and the socket's are compared in the same form.
    return m_connected && pinned.setAddress(ipAddress) && plainAddress(pinned) == m_peer;
}

logbook::LogModel &NetStationClass::log()
{
    // Opened at first use and kept until applyWaitingDocuments() resets it; the reference must not
    // be held beyond that. The store queue opens a logbook of its own.
    if (!m_log)
        m_log = services().openLogbook ? services().openLogbook() : std::make_unique<logbook::LogModel>();
    return *m_log;
}

void NetStationClass::readMore()
{
    // Called on readyRead and again after documents were applied. The second call is needed
    // because Qt does not repeat readyRead for bytes that already lie in the buffer.
    if (!m_socket || m_socket->bytesAvailable() <= 0)
        return;
    if (readingPaused()) {
        if (!m_pauseSaid)
            post(QStringLiteral("[%1] Reading paused: %2 bytes received are not applied yet")
                     .arg(stationName)
                     .arg(heldBytes()));
        // Keeps the message to one for each pause, however often the socket or the apply loop
        // calls in; it is cleared when reading goes on.
        m_pauseSaid = true;
        return;
    }
    m_pauseSaid = false;
    handleReceived(m_socket->readAll());
}

void NetStationClass::handleReceived(const QByteArray &bytes)
{
    m_keepAlive = true;
    if (bytes == protocol::kPing)
        return;
    if (m_connected)
        restartPing();  // ticks pause while data flows
    const QList<QByteArray> pieces = m_splitter.feed(bytes);
    if (m_splitter.overflowed()) {
        post(QStringLiteral("[%1] Link closed: a document larger than %2 bytes").arg(stationName).arg(kMaxDocumentBytes));
        m_splitter = protocol::DocumentSplitter(kMaxDocumentBytes);
        closeLink(QStringLiteral("document too large"));
        return;
    }
    if (pieces.isEmpty())
        return;
    // Without an application object there is no event loop to come back through, so parsing and
    // applying happen here, before the call returns.
    if (!QCoreApplication::instance()) {
        applyDocuments(prepareDocuments(pieces));
        return;
    }
    if (!m_readQueue)
        m_readQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("stationLinkReads"));
    // Both counters are raised here and lowered in the closure that runs on the main thread, so
    // the read queue never touches them and no lock is needed.
    ++m_readsPending;
    qsizetype total = 0;
    for (const QByteArray &piece : pieces)
        total += piece.size();
    m_queuedBytes += total;
    // What was read is applied even when the link has closed since: a peer
    // that logs a QSO and quits at once must not lose it.
    m_readQueue->async([self = QPointer<NetStationClass>(this), pieces, total] {
        // The QPointer only passes through this thread and is looked at on the main thread. The
        // documents are held by unique_ptr, so a shared_ptr carries them to keep the closure
        // copyable.
        auto documents = std::make_shared<ReceivedDocuments>(prepareDocuments(pieces));
        // In the order queued, as the reads came.
        platform::runOnMain([self, documents, total] {
            if (!self)
                return;
            --self->m_readsPending;
            // The bytes leave this count just before applyDocuments() adds those of the parsed
            // documents to m_unappliedBytes.
            self->m_queuedBytes -= total;
            self->applyDocuments(std::move(*documents));
        });
    });
}

NetStationClass::ReceivedDocuments NetStationClass::prepareDocuments(const QList<QByteArray> &pieces)
{
    ReceivedDocuments out;
    for (const QByteArray &piece : pieces) {
        // Runs on the read queue and uses no member of a link. A piece that is not a document with
        // the expected root is left out, and the others go on.
        if (std::optional<XmlElement> root = protocol::parseDocument(piece)) {
            // Each document lives on the heap, so it stays at its address while the list around it
            // grows or moves; the element keys and m_document rely on that.
            out.push_back(std::make_unique<ReceivedDocument>(std::move(*root)));
            out.back()->bytes = piece.size();
        }
    }
    return out;
}

void NetStationClass::applyDocuments(ReceivedDocuments documents)
{
    for (auto &d : documents) {
        m_unappliedBytes += d->bytes;
        m_toApply.push_back(std::move(d));
    }
    applyWaitingDocuments();
}

void NetStationClass::applyWaitingDocuments()
{
    // A step that finishes at once, such as an import with nothing to store, calls back into here
    // from within handlePiece. Going on would apply the next document in the middle of this one.
    if (m_applying)
        return;  // the loop below goes on by itself
    m_applying = true;
    bool touched = false;
    qsizetype applied = 0;
    m_log.reset();  // a fresh store for each read
    // Stops while a catch-up's QSOs, a document's logbook changes or its
    // contest log changes are being stored: what came after them (an edit of one of them, say)
    // waits for them.
    while (!m_toApply.empty() && !m_importRunning && !m_logbookStoring && !m_contestChanging && !m_askingOperator) {
        ReceivedDocument *front = m_toApply.front().get();
        if (front->deletions == ReceivedDocument::Deletions::NotAsked) {
            // Exactly kMaxUnaskedDeletions QSOs still go without a question; one more asks. The
            // document stays at the front of the line meanwhile.
            if (const qsizetype n = front->deletionCount(); n > kMaxUnaskedDeletions) {
                askAboutDeletions(front, n);
                // Tests the loop condition again: a pending question ends the loop, while an
                // answer given at once lets the same document through, as its state is no longer
                // NotAsked.
                continue;
            }
        }
        const std::unique_ptr<ReceivedDocument> d = std::move(m_toApply.front());
        m_toApply.pop_front();
        m_unappliedBytes -= d->bytes;
        applied += d->bytes;
        // Lets the handlers find the records decoded ahead. It is valid only while d lives, so
        // work that outlasts handlePiece has to take copies.
        m_document = d.get();
        handlePiece(d->root, touched);
    }
    m_document = nullptr;
    m_log.reset();
    // Released before readMore(), which without an application object leads straight back here
    // with new documents.
    m_applying = false;
    // Posted once for all documents stored in this round. Those handed to the store queue post
    // their own change when they are done.
    if (touched)
        platform::NotificationCenter::defaultCenter().post(notif::LogWinMainChanged);
    if (applied >= kReturnMemoryAfterBytes)
        returnMemoryLater();
    readMore();  // what waited in the socket while reading was paused
}

void NetStationClass::returnMemoryLater()
{
    // Once at a time, on the read queue: a flood applies a document every few
    // milliseconds, and the main thread never waits for it.
    if (!m_readQueue || m_returnQueued->exchange(true))
        return;
    m_readQueue->async([queued = m_returnQueued] {
        // Cleared before the memory is returned, so a request made during that work queues another
        // round. The flag is shared by pointer, and the closure needs no link object.
        queued->store(false);
        platform::returnFreedMemory();
    });
}

void NetStationClass::askAboutDeletions(ReceivedDocument *document, qsizetype count)
{
    // What follows the document waits for the answer, as it waits for a catch-up.
    m_askingOperator = true;
    document->deletions = ReceivedDocument::Deletions::Asking;
    const QString sender = document->root.childText(QStringLiteral("StationName"));
    const QString address = m_peer.isNull() ? ipAddress : m_peer.toString();
    auto answer = [self = QPointer<NetStationClass>(this), document, sender, address, count](bool yes) {
        // The answer may come late or twice. The pointer is compared with the front document
        // before it is followed, as the document may be gone; once the state has left Asking,
        // another answer has no effect.
        if (!self || self->m_toApply.empty() || self->m_toApply.front().get() != document
            || document->deletions != ReceivedDocument::Deletions::Asking)
            return;
        // Refused drops only the deletions; logbookChangesOf() still takes the other changes of
        // the document.
        document->deletions = yes ? ReceivedDocument::Deletions::Allowed : ReceivedDocument::Deletions::Refused;
        self->m_askingOperator = false;
        if (!yes)
            self->post(QStringLiteral("[Local] Deletion of %1 QSOs at once by %2 at %3 refused").arg(count).arg(sender, address));
        self->applyWaitingDocuments();
    };
    if (delegate)
        delegate->askToDeleteQsos(this, sender, address, count, std::move(answer));
    else
        answer(false);
}

void NetStationClass::importFinished(bool stored)
{
    // Comes from the background job, or directly when there was nothing to import or it was stored
    // at once. The flag must be down before applyWaitingDocuments(), or the loop would not start.
    m_importRunning = false;
    if (std::exchange(m_storingBytes, 0) >= kReturnMemoryAfterBytes)
        returnMemoryLater();
    if (!stored)
        retryCatchUpLater(QStringLiteral("the QSOs could not be imported"));
    else if (!m_catchUpTimer)
        m_catchUpRetryMs = kFirstCatchUpRetryMs;  // caught up
    applyWaitingDocuments();
}

struct NetStationClass::LogbookChanges {
    // Everything the store queue needs from a document, copied out on the main thread; the writes
    // then depend neither on the XML tree nor on the link.
    QString sender;
    QString peer;  // the address it came from
    bool noNewQsos = false;
    QsoList logged;
    QsoList deleted;
    struct Field {
        QString column;
        bool updateDx = false;
        QsoList qsos;
        QString line;  // the count follows it
    };
    std::vector<Field> fields;
    bool touches = false;  // QSL marks change what the table shows, counted or not
    // None means the document does not speak of a full upload. The other two values both lead to a
    // status line in tellLogbookOutcome().
    enum class ClubLogMark { None, Allowed, Refused } clubLogMark = ClubLogMark::None;

    // The full-log mark and the "no new QSOs" answer are left out, because tellLogbookOutcome()
    // deals with them on the main thread.
    bool needsLogbook() const { return !logged.isEmpty() || !deleted.isEmpty() || !fields.empty(); }
};

struct NetStationClass::LogbookOutcome {
    // Filled by the store queue without telling anyone; tellLogbookOutcome() turns it into status
    // lines and notifications on the main thread.
    QStringList lines;
    QsoList logged;
    QsoList deleted;
    bool touched = false;
};

void NetStationClass::handlePiece(const XmlElement &root, bool &touched)
{
    const XmlElement *nameElement = root.child(QStringLiteral("StationName"));
    if (!nameElement)
        return;
    const QString sender = nameElement->text;
    // The contest part comes first and is independent of the logbook part; one document may start
    // both, and the next then waits for both flags.
    applyContestPiece(root, sender);

    LogbookChanges changes = logbookChangesOf(root, sender);
    // Stays on the main thread when there is nothing to write, or no application object to come
    // back through.
    if (!changes.needsLogbook() || !QCoreApplication::instance()) {
        LogbookOutcome outcome = changes.needsLogbook() ? storeLogbookChanges(log(), changes) : LogbookOutcome{};
        touched = touched || changes.touches || outcome.touched;
        tellLogbookOutcome(changes, outcome);
        return;
    }
    // The main thread never waits for the writes; what comes after this
    // document (an edit of a QSO it logs, say) waits for them.
    m_logbookStoring = true;
    m_storingBytes = m_document ? m_document->bytes : 0;
    if (!m_storeQueue)
        m_storeQueue = std::make_shared<platform::SerialQueue>(QStringLiteral("stationLinkStores"));
    // Shared as const: the worker reads it while storing and the main thread afterwards, so
    // neither may change it.
    auto shared = std::make_shared<const LogbookChanges>(std::move(changes));
    m_storeQueue->async([self = QPointer<NetStationClass>(this), changes = shared, open = services().openLogbook] {
        // Opened and closed within the job, so the main thread's m_log is not used from here.
        const auto log = open ? open() : std::make_unique<logbook::LogModel>();
        auto outcome = std::make_shared<LogbookOutcome>(storeLogbookChanges(*log, *changes));
        platform::runOnMain([self, changes, outcome] {
            // Stored is stored: the windows hear of it also when the link has gone.
            if (!self) {
                LogbookOutcome told = *outcome;
                told.lines.clear();
                auto &center = platform::NotificationCenter::defaultCenter();
                for (const QsoClass &q : std::as_const(told.logged))
                    center.post(notif::NewQsoWasLogged, QVariant::fromValue(q));
                for (const QsoClass &q : std::as_const(told.deleted))
                    center.post(notif::QsoWasDeleted, QVariant::fromValue(q));
                if (told.touched || changes->touches)
                    center.post(notif::LogWinMainChanged);
                return;
            }
            // The outcome is told before the flag goes down, so the lines and notifications of
            // this document come before those of the next.
            self->tellLogbookOutcome(*changes, *outcome);
            if (outcome->touched || changes->touches)
                platform::NotificationCenter::defaultCenter().post(notif::LogWinMainChanged);
            self->m_logbookStoring = false;
            self->m_storingBytes = 0;
            if (changes->logged.size() > kMaxQsosStoredHere)
                self->returnMemoryLater();
            self->applyWaitingDocuments();
        });
    });
}

NetStationClass::LogbookChanges NetStationClass::logbookChangesOf(const XmlElement &root, const QString &sender) const
{
    LogbookChanges c;
    c.sender = sender;
    c.peer = m_peer.isNull() ? ipAddress : m_peer.toString();
    if (const XmlElement *logged = root.child(QStringLiteral("QsoLogged"))) {
        // An element without payloads is the peer's way of saying it has nothing new. With
        // payloads that all fail to decode, the list is just empty and that line is not posted.
        if (!logged->child(QStringLiteral("QSO_Data")))
            c.noNewQsos = true;
        else
            c.logged = ReceivedDocument::all<QsoClass>(m_document, *logged, QStringLiteral("QSO_Data"));
    }
    if (const XmlElement *deleted = root.child(QStringLiteral("QsoDeleted"));
        deleted && !(m_document && m_document->deletions == ReceivedDocument::Deletions::Refused))
        c.deleted = ReceivedDocument::all<QsoClass>(m_document, *deleted, QStringLiteral("QSO_Data"));
    if (const XmlElement *paper = root.child(QStringLiteral("PaperQslStatusChange"))) {
        // Only the text "1" means imported, which also renews the DX information of each QSO; a
        // missing element or other text means exported.
        const bool updateDx = paper->childText(QStringLiteral("UpdateDx")) == QLatin1String("1");
        QsoList qsos = ReceivedDocument::all<QsoClass>(m_document, *paper, QStringLiteral("QSO_Data"));
        if (!qsos.isEmpty()) {
            c.touches = true;
            c.fields.push_back({QStringLiteral("qsl"), updateDx, std::move(qsos),
                                QStringLiteral("[%1] QSLs %2 --> ")
                                    .arg(sender, updateDx ? QStringLiteral("imported") : QStringLiteral("exported"))});
        }
    }
    struct Kind {
        const char *element;
        const char *field;
        const char *line;
        bool touches;
    };
    // Each row ties a message to the column it sets and the text of its status line. A new column
    // needs its own branch in storeLogbookChanges() as well, where the value is picked by name.
    static const Kind kinds[] = {
        {"LotwQslStatusChange", "lotwqsl", "LoTW QSLs exported", true},
        {"EqslStatusChange", "eqsl", "eQSLs exported", true},
        {"ClubLogStatusChange", "clublog", "Club Log uploaded", false},
    };
    for (const Kind &k : kinds) {
        const XmlElement *e = root.child(QLatin1String(k.element));
        if (!e)
            continue;
        QsoList qsos = ReceivedDocument::all<QsoClass>(m_document, *e, QStringLiteral("QSO_Data"));
        if (qsos.isEmpty())
            continue;
        c.touches = c.touches || k.touches;
        c.fields.push_back({QLatin1String(k.field), false, std::move(qsos),
                            QStringLiteral("[%1] %2 --> ").arg(sender, QLatin1String(k.line))});
    }
    // Marks the whole log: only from the station this link was opened to.
    if (root.child(QStringLiteral("ClubLogAllUploaded")))
        c.clubLogMark = fromPinnedPeer() && sender == stationName ? LogbookChanges::ClubLogMark::Allowed
                                                                  : LogbookChanges::ClubLogMark::Refused;
    return c;
}

NetStationClass::LogbookOutcome NetStationClass::storeLogbookChanges(logbook::LogModel &log, const LogbookChanges &c)
{
    LogbookOutcome out;
    // Above the limit the new QSOs are saved in one call and summed up in one line; up to it, each
    // is saved and reported by itself. Deletions and marks follow in either case, so they can find
    // QSOs logged by the same document.
    if (c.logged.size() > kMaxQsosStoredHere) {
        QsoList fresh;
        qsizetype dupes = 0;
        for (QsoClass q : c.logged) {
            q.checked = true;
            if (log.checkIfDupe(q))
                ++dupes;  // a catch-up may send QSOs this log already has
            else
                fresh << q;
        }
        out.logged = fresh.isEmpty() ? QsoList() : log.saveNewQSOsQuietly(fresh);
        out.touched = !out.logged.isEmpty();
        // With 500 QSOs received, 20 of them known and 478 of the other 480 saved, the line reads
        // 478 imported, 20 already in the log, 2 not stored.
        out.lines << QStringLiteral("[Local] %1 QSOs imported from %2 (%3 already in the log, %4 not stored)")
                         .arg(out.logged.size())
                         .arg(c.sender)
                         .arg(dupes)
                         .arg(fresh.size() - out.logged.size());
    } else {
        for (QsoClass q : c.logged) {
            q.checked = true;
            const QString what = QStringLiteral("%1 %2 %3").arg(q.callsign, q.band, q.mode);
            // A catch-up may send QSOs this log already has.
            if (log.checkIfDupe(q)) {
                out.lines << QStringLiteral("[Local] QSO already in the log --> %1").arg(what);
                continue;
            }
            const qint64 id = log.saveNewQSOtoLog(q);
            if (id >= 1 || q.uuid.toString(QUuid::WithoutBraces).size() > 10) {
                out.touched = true;
                out.logged << q;
                out.lines << QStringLiteral("[Local] QSO imported --> %1").arg(what);
            } else {
                out.lines << QStringLiteral("[Local] QSO import failed --> %1").arg(what);
            }
        }
    }
    int deleted = 0;
    for (QsoClass q : c.deleted) {
        q.checked = true;
        const QString what = QStringLiteral("%1 %2 %3").arg(q.callsign, q.band, q.mode);
        // The sender's row ids mean nothing in this log, so the QSO is looked up first. A negative
        // rowid together with a null uuid means no match.
        const QsoClass local = log.getIdOrUuidFromQso(q);
        if (local.rowid < 0 && local.uuid.isNull()) {
            out.lines << QStringLiteral("[Local] Failed to delete a QSO --> %1").arg(what);
            continue;
        }
        if (log.deleteQSOs({local})) {
            out.touched = true;
            ++deleted;
            // The list carries the QSO as it was received, not the local row, so the notification
            // shows what the peer sent.
            out.deleted << q;
            out.lines << QStringLiteral("[Local] QSO deleted remotely --> %1").arg(what);
        } else {
            out.lines << QStringLiteral("[Local] DB error deleting QSO remotely --> %1").arg(what);
        }
    }
    // Who did it, by the name it sent and the address it came from.
    if (deleted > 0)
        out.lines << QStringLiteral("[Local] %1 QSO(s) deleted remotely by %2 at %3").arg(deleted).arg(c.sender, c.peer);
    for (const LogbookChanges::Field &f : c.fields) {
        int count = 0;
        for (const QsoClass &q : f.qsos) {
            const QsoClass local = log.getIdOrUuidFromQso(q);
            // A QSO this log does not have is passed over without a line, unlike in the deletions
            // above.
            if (local.rowid < 0 && local.uuid.isNull())
                continue;
            // The value comes from the received QSO, the row from the local one. Any column not
            // named here takes the clublog value.
            const QString value = f.column == QLatin1String("qsl")       ? q.qsl
                                  : f.column == QLatin1String("lotwqsl") ? q.lotwqsl
                                  : f.column == QLatin1String("eqsl")    ? q.eqsl
                                                                         : q.clublog;
            if (log.updateLogbookField(f.column, local, value)) {
                ++count;
                if (f.updateDx)
                    log.updateDxInfoStringFromExtern(local);
            }
        }
        // Counts only fields that were written: 5 QSOs of which 3 are found and updated end the
        // line with 3, and none at all gives no line.
        if (count > 0)
            out.lines << f.line + QString::number(count);
    }
    return out;
}

void NetStationClass::tellLogbookOutcome(const LogbookChanges &c, const LogbookOutcome &outcome)
{
    if (c.noNewQsos)
        post(QStringLiteral("[%1] No new QSOs").arg(c.sender));
    // Runs on the main thread. Notifications go out before the status lines, one for each QSO
    // stored or deleted.
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QsoClass &q : outcome.logged)
        center.post(notif::NewQsoWasLogged, QVariant::fromValue(q));
    for (const QsoClass &q : outcome.deleted)
        center.post(notif::QsoWasDeleted, QVariant::fromValue(q));
    for (const QString &line : outcome.lines)
        post(line);
    // After the document's QSOs are stored, so that they are marked too.
    if (c.clubLogMark == LogbookChanges::ClubLogMark::Allowed) {
        log().markAllAsClublogOkay();
        post(QStringLiteral("[%1] Club Log full log uploaded").arg(c.sender));
    } else if (c.clubLogMark == LogbookChanges::ClubLogMark::Refused) {
        post(QStringLiteral("[%1] Club Log full-log mark refused: not the linked station").arg(c.sender));
    }
}

void NetStationClass::applyContestPiece(const XmlElement &root, const QString &sender)
{
    using contest::C_QsoClass;
    const QStringList &kChanging = contestChangingMessages();
    // Tested before the host check, so a document with logbook changes alone does not produce a
    // refusal line.
    if (std::none_of(kChanging.begin(), kChanging.end(), [&](const QString &n) { return root.child(n) != nullptr; }))
        return;
    if (!peerMayChangeContestLog())
        return;
    ContestNetworkTarget *contest = contestWindow();
    if (const XmlElement *recent = root.child(QStringLiteral("ContestRecentLoggedQsos"))) {
        if (recent->text == QLatin1String("NIL"))
            post(QStringLiteral("[Local] %1: No new QSOs to import").arg(sender));
        // Stored as a job when nothing else of the document changes the
        // contest log (a catch-up's answer), unarchived meanwhile; beside
        // other changes at once, in the document's order.
        if (loneCatchUp(root) == recent) {
            // The texts are copied because the job may run on after handlePiece, when the document
            // they came from is gone.
            auto texts = std::make_shared<std::vector<QString>>();
            for (const XmlElement &c : recent->children)
                if (c.name == QLatin1String("QSO_Data"))
                    texts->push_back(c.text);
            if (texts->empty() || !contest) {
                // Nothing to store counts as a finished catch-up and resets the retry time.
                importFinished(true);
            } else {
                // Set before the call, so that it is also right if the target reports back before
                // the call returns.
                m_importRunning = true;
                m_storingBytes = m_document ? m_document->bytes : 0;
                const qsizetype count = qsizetype(texts->size());
                // The target asks for payloads by index. One that does not decode gives no value
                // and a log line, and does not by itself end the import.
                contest->saveImportedPayloadsInBackground(
                    count,
                    [texts](qsizetype i) -> std::optional<C_QsoClass> {
                        QString error;
                        std::optional<C_QsoClass> q = protocol::decodePayload<C_QsoClass>(texts->at(size_t(i)), &error);
                        if (!q)
                            qWarning("Error: %s", qPrintable(error));
                        return q;
                    },
                    sender, [self = QPointer<NetStationClass>(this)](bool stored) {
                        if (self)
                            self->importFinished(stored);
                    });
            }
        } else {
            const auto qsos = ReceivedDocument::all<C_QsoClass>(m_document, *recent, QStringLiteral("QSO_Data"));
            if (qsos.isEmpty() || !contest)
                importFinished(true);
            else
                importFinished(contest->saveImportedQsos(qsos, sender));
        }
    }
    PeerContestChanges changes;
    changes.station = sender;
    const XmlElement *firstHistory = root.child(QStringLiteral("ContestQsosUpdateHistory"));
    if (firstHistory) {
        // Set for a "NIL" answer too: with no rows the marker step still runs, and the request for
        // new QSOs still follows.
        changes.history = true;
        if (firstHistory->text == QLatin1String("NIL")) {
            post(QStringLiteral("[Local] %1: No new updates required ").arg(sender));
        } else {
            for (const XmlElement &h : root.children) {
                if (h.name != QLatin1String("ContestQsosUpdateHistory"))
                    continue;
                // Old and new record are optional on their own, so a row may carry only one of
                // them.
                changes.rows.push_back({h.childText(QStringLiteral("QSO_Update_Date")),
                                        ReceivedDocument::first<C_QsoClass>(m_document, h, QStringLiteral("QSO_Data_Old")),
                                        ReceivedDocument::first<C_QsoClass>(m_document, h, QStringLiteral("QSO_Data_New"))});
            }
        }
    }
    // Live QSOs go out as notifications, each with the sender's name, and before the check for a
    // contest window, so they are posted without one too.
    for (const XmlElement &e : root.children) {
        if (e.name == QLatin1String("ContestQsoLogged")) {
            for (const C_QsoClass &q : ReceivedDocument::all<C_QsoClass>(m_document, e, QStringLiteral("QSO_Data")))
                platform::NotificationCenter::defaultCenter().post(
                    notif::SaveContestQsoFromNet, QVariantList{sender, QVariant::fromValue(q)});
        }
    }
    if (!contest) {
        // With no contest there is nothing to apply, but the catch-up still goes on to its second
        // request.
        if (changes.history)
            askForNewContestQsos();
        return;
    }
    // A live change that could not be applied comes again with the catch-up
    // (the marker never moved past it).
    if (const XmlElement *deleted = root.child(QStringLiteral("ContestQsosDeleted")))
        changes.deleted = ReceivedDocument::all<C_QsoClass>(m_document, *deleted, QStringLiteral("QSO_Data"));
    if (const XmlElement *edited = root.child(QStringLiteral("ContestQsoEdited"))) {
        auto oldQso = ReceivedDocument::first<C_QsoClass>(m_document, *edited, QStringLiteral("QSO_Data_Old"));
        auto newQso = ReceivedDocument::first<C_QsoClass>(m_document, *edited, QStringLiteral("QSO_Data_New"));
        // An edit needs both records, the old one to find the QSO and the new one to replace it;
        // with only one of them no edit is passed on.
        if (oldQso && newQso)
            changes.edit.emplace(std::move(*oldQso), std::move(*newQso));
    }
    if (changes.history || !changes.deleted.isEmpty() || changes.edit) {
        // What this peer sends next waits until these are applied.
        m_contestChanging = true;
        // Copied out before changes is moved into the call; the closure needs it afterwards.
        const bool history = changes.history;
        contest->applyPeerChanges(std::move(changes), [self = QPointer<NetStationClass>(this), history](
                                                          const PeerContestOutcome &outcome) {
            if (!self)
                return;
            self->m_contestChanging = false;
            if (outcome.historyFailed)
                self->retryCatchUpLater(QStringLiteral("a change could not be applied"));
            if (outcome.deletionFailed)
                self->retryCatchUpLater(QStringLiteral("a deletion could not be applied"));
            if (outcome.editFailed)
                self->retryCatchUpLater(QStringLiteral("an edit could not be applied"));
            // The second request follows even when a row failed. The retry timer then runs beside
            // it and begins again with the history.
            if (history)
                self->askForNewContestQsos();
            self->applyWaitingDocuments();
        });
    }
    // Serial numbers are never negative.
    bool ok = false;
    // The comma expression converts the text only to set ok, which is then the condition: "12"
    // blocks 12 and "0" blocks 0, while "-1" and "abc" are ignored.
    if (const XmlElement *b = root.child(QStringLiteral("BlockedSN")); b && (b->text.toLongLong(&ok), ok) && b->text.toLongLong() >= 0)
        contest->blockSerialNumberFrom(b->text.toLongLong(), sender);
    if (const XmlElement *f = root.child(QStringLiteral("FreeSN")); f && (f->text.toLongLong(&ok), ok) && f->text.toLongLong() >= 0)
        contest->freeSerialNumberFrom(f->text.toLongLong(), sender);
}

} // namespace tvk::network
