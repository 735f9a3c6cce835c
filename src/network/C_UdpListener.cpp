/*
 * Feeds the network window with what other contest stations broadcast: datagrams arrive on one or
 * two UDP sockets, are parsed as XML and end as calls on a NetStationTable. Preferences must be
 * loaded before the sockets are opened, and a reload closes, loads and opens in that order.
 * readSocket drains a socket into handleDatagram, which filters by size, sender and station name
 * and dispatches on the root element. The two socket pointers are the shared state: null means
 * closed, and they decide whether a running read loop goes on.
 */
#include "network/C_UdpListener.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <memory>

#include "contest/store/ContestSettings.h"
#include "network/BroadcastDatagrams.h"
#include "network/C_Datagrams.h"
#include "network/NetStationTable.h"
#include "network/StationIdentity.h"
#include "platform/UserDefaults.h"

namespace tvk::network {

// With openSocket false the preferences are still loaded but no socket is opened; handleDatagram
// can then be fed by hand.
C_UdpListener::C_UdpListener(NetworkWindow networkWindow, bool openSocket)
    : m_networkWindow(std::move(networkWindow)), m_openSocket(openSocket)
{
    loadPrefs();
    startService();
}

C_UdpListener::~C_UdpListener() { closeSocket(); }

// Changes only the members: an open socket keeps its old address and port until startService runs.
void C_UdpListener::loadPrefs()
{
    auto &d = platform::UserDefaults::standard();
    m_listenToTavrik = contest::contestBool(d, QStringLiteral("C_UdbN1mmTavrikEnable"));
    const contest::ContestBroadcastTarget info = contest::contestBroadcastTarget(d, contest::ContestBroadcast::Info);
    m_portN1mmInfo = info.port;
    m_hostN1mmInfo = info.host;
    m_listenAddress = networkListenAddress(d);
    m_allowed = AllowedHosts::fromSettings(d);
}

// The pointers are nulled as well as deleted, because boundPort, isListening and the loop in
// readSocket all judge by them.
void C_UdpListener::closeSocket()
{
    delete m_udpSocket;
    m_udpSocket = nullptr;
    delete m_localSocket;
    m_localSocket = nullptr;
}

void C_UdpListener::reloadPrefs()
{
    closeSocket();
    loadPrefs();
    startService();
}

quint16 C_UdpListener::boundPort() const { return m_udpSocket ? m_udpSocket->localPort() : 0; }

void C_UdpListener::startService()
{
    // A repeated call replaces the sockets instead of adding more, and a switched-off preference
    // leaves them closed.
    closeSocket();
    if (!m_listenToTavrik || !m_openSocket)
        return;
    // Asked for with create set before the bind, so the window appears even when the port then
    // cannot be opened.
    NetStationTable *window = m_networkWindow ? m_networkWindow(true) : nullptr;
    // Held in a local until the bind succeeds, so after a failure m_udpSocket is still null and
    // isListening stays false.
    auto *s = new QUdpSocket(this);
    // Every station of a contest group listens on the one Info port.
    if (!s->bind(m_listenAddress, m_portN1mmInfo, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning("Error starting contest udpSocket listener (bind): %s", qPrintable(s->errorString()));
        delete s;
        return;
    }
    m_udpSocket = s;
    connect(s, &QUdpSocket::readyRead, this, [this, s] { readSocket(s); });
    // A second socket is opened only when listening on loopback. Failing to join the local group
    // gives a warning and the main socket carries on without it.
    if (plainAddress(m_listenAddress).isLoopback()) {
        auto *local = new QUdpSocket(this);
        if (openLocalStationsSocket(*local, m_portN1mmInfo)) {
            m_localSocket = local;
            connect(local, &QUdpSocket::readyRead, this, [this, local] { readSocket(local); });
        } else {
            qWarning("Local contest stations group not joined: %s", qPrintable(local->errorString()));
            delete local;
        }
    }
    if (window) {
        window->addStatusMessage(QStringLiteral("%1 [Local] Listening to other Contest instances on port %2\n")
                                     .arg(statusTime())
                                     .arg(s->localPort()));
        window->addStatusMessage(QStringLiteral("%1 [Local] %2\n").arg(statusTime(), listeningSummary(platform::UserDefaults::standard())));
    }
}

void C_UdpListener::readSocket(QUdpSocket *socket)
{
    // The pointer is compared with the members before it is used, so one that closeSocket has
    // deleted ends the loop without being touched.
    while (socket && (socket == m_udpSocket || socket == m_localSocket) && socket->hasPendingDatagrams()) {
        // Larger datagrams are cut and then refused by the reader.
        const QNetworkDatagram d = socket->receiveDatagram(kMaxDatagramBytes + 1);
        if (d.isValid() && d.data().size() <= kMaxDatagramBytes)
            handleDatagram(d.data(), d.senderAddress());
        // A handler may have reloaded: the loop test sees a closed socket as gone.
    }
}

// The one message path that may create the window: a station checking in brings it up, other
// traffic does not.
void C_UdpListener::newStationLoggedIn(const QString &station, const QString &host, quint16 port,
                                       const QString &version, const QString &dbName)
{
    auto record = std::make_shared<NetStationClass>();
    record->describe(station, host, dbName, port, version);
    record->isContest = true;
    if (NetStationTable *w = m_networkWindow ? m_networkWindow(true) : nullptr)
        w->stationCheckedIn(record);
}

void C_UdpListener::handleDatagram(const QByteArray &data, const QHostAddress &sender)
{
    // IPv4 mapped into IPv6: the same datagram also arrives as IPv4.
    if (data.size() > kMaxDatagramBytes || sender.toString().startsWith(QLatin1String("::ffff:")))
        return;
    // Text that does not parse is logged and dropped before the sender is checked against the
    // allowed hosts.
    QString error;
    const auto root = readBroadcastDatagram(data, &error);
    if (!root) {
        qWarning("Error parsing N1MM xml: %s", qPrintable(error));
        return;
    }
    const QString own = computerName();
    const QString host = plainAddress(sender).toString();
    const auto text = [&](const char *name) { return root->childText(QLatin1String(name)); };
    const auto has = [&](const char *name) { return root->child(QLatin1String(name)) != nullptr; };
    // Not created here; while it is missing, radio and QSO messages are dropped.
    NetStationTable *window = m_networkWindow ? m_networkWindow(false) : nullptr;

    if (root->name == QLatin1String("AppInfo")) {
        if (text("Application") != c_datagram::kApplication)
            return;
        const QString version = has("AppVersion") ? text("AppVersion") : QStringLiteral("??");
        const QString station = has("StationName") ? text("StationName") : QStringLiteral("??");
        if (!has("dbname"))
            return;
        // Tested before the allowed hosts, so our own beacon is not reported as a refused station.
        // A station with our name is not checked in, whichever computer sent it.
        if (station == own) {
            // Our own beacon comes back; another computer with our name is said, not hidden.
            if (!isOwnAddress(sender) && m_peerReports.shouldReport(host + QStringLiteral(" name"), QDateTime::currentDateTimeUtc()))
                postStatusLine(sameNameLine(host, station));
            return;
        }
        // Open to the local network, only the stations of the group are heard.
        if (!m_allowed.allows(sender)) {
            // The key is the bare host, while the same-name report adds " name" to it, so one
            // report does not hold back the other.
            if (m_peerReports.shouldReport(host, QDateTime::currentDateTimeUtc()))
                postStatusLine(notAllowedLine(host, station));
            return;
        }
        newStationLoggedIn(station, host, announcedServerPort(*root, m_portN1mmInfo), version, text("dbname"));
        return;
    }
    // Open to the local network, only the stations of the group are heard.
    if (!m_allowed.allows(sender))
        return;
    if (root->name == QLatin1String("RadioInfo")) {
        if (!has("StationName"))
            return;
        NetStationClass record;
        record.isContest = true;
        record.stationName = text("StationName");
        // This is the port we listen on, not one taken from the datagram.
        record.port = boundPort();
        if (has("Freq")) {
            // A Freq of 1407400 becomes 14074.0. Mode is read only when Freq is present.
            record.qrg = text("Freq").toDouble() / 100.0;
            if (has("Mode"))
                record.mode = text("Mode");
        }
        if (record.stationName != own && window)
            window->radioInfoRcvd(record);
        return;
    }
    // The QSO messages need both fields and an existing window; an unknown root name falls through
    // without effect.
    if (!has("StationName") || !has("Qso") || !window)
        return;
    // Announcements pass whatever station they name, this one included.
    if (root->name == QLatin1String("QsoLogged"))
        window->newQsoLogged(text("Qso"), text("StationName"));
    else if (root->name == QLatin1String("QsoDeleted"))
        window->qsoDeleted(text("Qso"), text("StationName"));
    else if (root->name == QLatin1String("QsoEdited"))
        window->qsoChanged(text("Qso"), text("StationName"));
}

} // namespace tvk::network
