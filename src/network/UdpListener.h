#pragma once
// Receives what other programs and other instances of this program send the
// logbook over UDP, on up to four sockets:
//  - WSJT: WSJT-X/JTDX/STEMlab protocol messages and JS8Call JSON;
//  - N1MM: contacts of the N1MM logger;
//  - ADIF ("Flex"): one ADIF record per datagram;
//  - instance: the broadcasts of other instances (check-ins, radios, QSOs).
// It stores or offers logged QSOs, turns decodes into spots, answers calls,
// keys the radio and keeps the list of digital-mode programs heard.
//
// Threads: the WSJT, N1MM and ADIF sockets live on a worker thread named
// "WsjtUdpQueue", which runs their handlers; the instance socket lives on the
// main thread. A handler that needs the main thread hops there and waits;
// the main thread never waits for the worker.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/OneDxSpotClass.h"
#include "contest/store/C_QsoClass.h"
#include "logbook/QsoClass.h"
#include "network/NetworkAccess.h"
#include "network/PeerPtt.h"
#include "network/WsjtClass.h"
#include "reference/CountryClass.h"

class QThread;
class QUdpSocket;

namespace tvk::common {
class MyFunctions;
}
namespace tvk::reference {
class DXCCModel;
}

namespace tvk::network {

class ContestNetworkTarget;
class NetClock;
class NetStationClass;
class NetStationTable;
struct WsjtPeerView;

// What the listener needs of the open logbook; the program's uses LogModel.
class ListenerLogbook {
public:
    virtual ~ListenerLogbook() = default;
    // Row id (>= 1), 0 for the synced logbook, -1 on failure.
    virtual qint64 saveNewQSOtoLog(logbook::QsoClass &qso) = 0;
    virtual bool deleteN1mmQso(const QString &call, const QString &sqlDateTime) = 0;
    virtual qint64 getUserFieldAdifIdxForNumber(int n) = 0;
    virtual QString getMyCallsign() = 0;
};

class UdpListener : public QObject {
    Q_OBJECT
public:
    enum class Socket { Wsjt, N1mm, Adif, Instance };

    // The rest of the program, filled in by the registry. Every hook but
    // completeSpot is called on the main thread; a missing one does nothing.
    struct Hooks {
        // The network window's rules; create: make and show the window when missing.
        std::function<NetStationTable *(bool create)> networkWindow;
        std::function<ContestNetworkTarget *()> contestWindow;
        std::function<void(const QString &title, const QString &text)> notify;
        std::function<void(const QString &text)> speak;
        // Completes a decoded spot (entity, worked state, colours). Called on
        // the listener's thread, since it reads the logbook; a wait there ends
        // once moot says the listener is going.
        std::function<common::OneDxSpotClass(const common::OneDxSpotClass &, const std::function<bool()> &moot)>
            completeSpot;
        // Just before "NewDxSpot" of a decode: the spot window is made sure of
        // first (one opened after the post would miss the spot that opened
        // it), then the activity map and the announcements.
        std::function<void(const common::OneDxSpotClass &)> spotReady;
        // A QSO stored from outside (activity map of own QSOs).
        std::function<void(const logbook::QsoClass &)> ownQsoLogged;
        std::function<void(const contest::C_QsoClass &)> contestQsoLogged;
        // Defaults: the open logbook and the country resolver.
        std::function<std::unique_ptr<ListenerLogbook>()> openLogbook;
        std::function<reference::CountryClass(const QString &call, const QDateTime &date)> resolve;
    };

    // openSockets false: nothing is bound (fuzzing, benchmarks feed handleDatagram).
    explicit UdpListener(Hooks hooks = {}, NetClock *clock = nullptr, bool openSockets = true);
    ~UdpListener() override;

    void loadPrefs();
    // Closes every socket, reads the settings again and reopens them.
    void reloadPrefs();
    void startService();
    // The port a socket is bound to; 0 while it is closed (tests wait for it).
    quint16 boundPort(Socket socket) const;

    // One datagram from a socket (the socket's thread; tests and fuzzing call it directly).
    void handleDatagram(Socket socket, const QByteArray &data, const QHostAddress &sender, quint16 port);

    // ---- WSJT-X status and logged QSOs
    void message_0(const QByteArray &data, const QString &hostName, const QString &fromHost, quint16 port,
                   const QHostAddress &address);
    void message_1(const QByteArray &data, const QString &hostName, const QString &fromHost, quint16 port,
                   const QHostAddress &address);
    void message_5(const QByteArray &data, const QHostAddress &address, quint16 port);
    void postLoggedQso(const logbook::QsoClass &qso);

    // ---- WSJT-X answering
    std::shared_ptr<WsjtClass> getWsjtFromHost(const QString &host, qint64 port) const;
    void setWsjtWithSpot(const common::OneDxSpotClass &spot);
    void cancelTx();
    void wsjtTimerFired(const QHostAddress &address, quint16 port, const QString &call, const QString &key);
    void clearWsjt(WsjtClass &peer);
    void setColorFromSpot(const common::OneDxSpotClass &spot, const QHostAddress &address, quint16 port,
                          const QString &key);
    void resetColor(const QString &call, const QHostAddress &address, quint16 port, const QString &key);
    // Whether a CQ with this target is answered (own continent against the caller's).
    static bool answersTarget(const QString &target, const QString &myContinent, const QString &callerContinent);

    // ---- WSJT-X decodes
    void message_2(const QByteArray &data, const QHostAddress &address, quint16 port);

    // ---- JS8Call
    void js8CallMessage(const QJsonObject &message, const QString &hostName, const QString &fromHost, quint16 port,
                        const QHostAddress &address);

    // ---- storing and peers
    // replacement: the new version of a QSO edited in the sending logger.
    qint64 saveQso(logbook::QsoClass &qso, bool replacement = false);
    void postContestQso(const contest::C_QsoClass &qso, const QString &key);
    void newStationLoggedIn(const QString &station, const QString &host, quint16 port, const QString &version,
                            const QString &dbName, const QHostAddress &address);
    void stationLoggedOut(const QString &station, const QString &host, quint16 port, const QString &version,
                          const QString &dbName);
    // Drops peers silent for more than 20 s (the 10 s timer's action).
    void sweepPeers();
    // Peers are heard again from now: the time the listener could not read
    // (a decode waiting for the logbook) does not count against them.
    void heardPeersAgain();
    QList<WsjtClass::State> peers() const;
    int spclMode() const { return m_spclMode; }
    QString lastPostedCallsign() const;
    QString myContinent() const;
    // Replaces the own call and continent (tests).
    void setMyCall(const QString &call, const QString &continent);

    // A QSO handed to the store counts as stored (row id, or the synced logbook's UUID).
    static bool storedOutcome(const logbook::QsoClass &qso, qint64 id);
    // Colour code and paper-QSL state of QSOs taken over from other programs.
    static void markTakenOver(logbook::QsoClass &qso);

    // ---- what may act
    bool senderAllowed(const QHostAddress &sender) const;

    // Datagrams sent through the WSJT socket are also handed here (tests, benchmarks).
    std::function<void(const QByteArray &, const QHostAddress &, quint16)> sentForTesting;

private:
    // The own call the settings read gave, its continent following the country index.
    void takeMyCall(const QString &myCall);
    struct Prefs {
        bool listenToTavrik = false;
        bool wsjtSaveToLog = false, c_wsjtSaveToLog = false, wsjtSwitchPtt = false;
        bool wsjtCallCheck = false, c_wsjtCallCheck = false, wsjtFillDx = false, wsjtCqOnly = false;
        bool wsjtColorizeCallsign = false, c_wsjtColorizeCallsign = false, wsjtOverwriteUserFields = false;
        bool wsjtNoContestQs = false;
        int saveQsFromN1mm = 0, saveQsFromFlex = 0;  // 1 store, 2 check
        QString wsjtMulticastAddress;
        quint16 portN1mmInfo = 12060, portWsjt = 2237, portSaveQsFromN1mm = 2237, portSaveQsFromFlex = 2237;
        QHostAddress listenAddress;
        AllowedHosts allowed;
    };
    struct SocketSet;

    Prefs prefs() const;
    void openWorkerSockets();
    void closeWorkerSockets();
    void openInstanceSocket();
    void readSocket(QUdpSocket *socket, Socket kind);
    void sendWsjt(const QByteArray &datagram, const QHostAddress &address, quint16 port);
    // Runs f on the main thread and waits (inline on main); false when the listener is going away.
    bool onMainWaiting(const std::function<void()> &f);
    void onMain(std::function<void()> f);
    NetStationTable *networkWindow(bool create);
    ContestNetworkTarget *contestWindow();
    void notify(const QString &title, const QString &text);
    void statusLine(const QString &tagAndText);
    // One line per refused address and hour; everyTime: one per refusal (a QSO that is lost).
    void refused(const QHostAddress &sender, const QString &what, const QString &reason = QString(),
                 bool everyTime = false);
    // Colours steer the display of the program at the other end: only an
    // allowed host gets them (a refusal is said once an hour).
    bool mayColour(const QHostAddress &receiver);
    std::unique_ptr<ListenerLogbook> &log();
    reference::CountryClass resolve(const QString &call, const QDateTime &date);
    QString bandOf(double kHz);
    WsjtPeerView viewOf(const WsjtClass &peer) const;
    void applyUserField(logbook::QsoClass &q, qint64 index, const QString &value);
    QString hostNameFor(const QHostAddress &address);
    void storedFromOutside(logbook::QsoClass q, const QString &notifyTitle, const QString &tag);

    void adifIntake(const QByteArray &data, const QHostAddress &sender);
    void n1mmIntake(const QByteArray &data, const QHostAddress &sender);
    void instanceIntake(const QByteArray &data, const QHostAddress &sender);
    void wsjtIntake(const QByteArray &data, const QHostAddress &sender, quint16 port);

    Hooks m_hooks;
    NetClock *m_clock;
    bool m_openSockets;
    mutable std::mutex m_prefsLock;
    Prefs m_prefs;

    QThread *m_worker = nullptr;
    QObject *m_workerHost = nullptr;  // lives on the worker; owns its sockets
    std::unique_ptr<SocketSet> m_sockets;  // worker thread
    QUdpSocket *m_instanceSocket = nullptr;  // main thread
    // The beacons of instances on this computer while loopback only; main thread.
    QUdpSocket *m_localInstanceSocket = nullptr;
    RefusalReporter m_peerReports;
    std::atomic<quint16> m_bound[4] = {0, 0, 0, 0};

    mutable std::mutex m_lockConnectionArray;
    QList<std::shared_ptr<WsjtClass>> m_connectedWsjt;
    quint64 m_livenessTimer = 0;
    bool m_livenessStarted = false;  // main thread

    std::atomic<int> m_spclMode{-1};
    mutable std::mutex m_stateLock;
    QString m_lastPostedCallsign;
    QString m_myCall, m_myContinent;
    quint64 m_ownCallAsk = 0;  // main thread
    std::optional<logbook::QsoClass> m_lastLoggedQso;            // main thread
    std::optional<contest::C_QsoClass> m_lastLoggedContestQso;   // main thread
    std::atomic<qint64> m_contestQsoJustLoggedUntilMs{0};

    std::unique_ptr<ListenerLogbook> m_log;  // main thread
    std::mutex m_resolveLock;
    std::unique_ptr<common::MyFunctions> m_myFucs;
    std::unique_ptr<reference::DXCCModel> m_dxcc;  // band names, guarded by m_resolveLock
    QHash<QString, QString> m_hostNames;  // reverse look-ups, guarded by m_resolveLock
    QSet<QString> m_lookingUp;
    RefusalReporter m_refusals;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    // A decode is being completed (which may wait for a logbook another
    // program holds): the datagrams behind it wait, so no peer is swept.
    std::atomic<bool> m_completingSpot{false};
    // Which program keyed the radio over UDP (main thread, anyKeyed() from the worker).
    std::unique_ptr<PeerPtt> m_peerPtt = std::make_unique<PeerPtt>(*m_clock);
    void peerPtt(const QHostAddress &address, const QString &fromHost, quint16 port, bool on);
};

} // namespace tvk::network
