#pragma once
// One station seen on the local network and, for stations of this program,
// the TCP link to its logbook (or contest) server. The link asks for QSOs,
// reads the documents the server pushes and applies them here: QSOs from
// another station are stored with the `checked` mark so they travel one hop.
//
// The link lives on the main thread; its timers come from a NetClock. A read's
// documents are parsed and their QSOs decoded on a serial queue of the link's
// own (a catch-up brings megabytes), then applied here on the main thread in
// the order they arrived, also when the link has closed meanwhile; what a
// link that is destroyed still had on its queue is dropped. A catch-up's
// QSOs are stored by a job of the contest window's; the documents that came
// after them wait until it has answered.
#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "logbook/QsoClass.h"
#include "network/MultiStationProtocol.h"

class QTcpSocket;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::logbook {
class LogModel;
}

namespace tvk::network {

class NetClock;
class NetStationClass;
class ContestNetworkTarget;

// Link events; the network window receives them.
class TcpClientDelegate {
public:
    virtual ~TcpClientDelegate() = default;
    virtual void tcpConnected(NetStationClass *station) = 0;
    // error: empty when the link closed without one.
    virtual void tcpDisconnected(NetStationClass *station, const QString &error) = 0;
    virtual void postStatusMessage(const QString &line) = 0;
    // Whether the peer `sender` at `address` may delete `count` QSOs at
    // once; `answer` is called once, maybe at once. Nobody to ask: refused.
    virtual void askToDeleteQsos(NetStationClass *station, const QString &sender, const QString &address, qsizetype count,
                                 std::function<void(bool)> answer)
    {
        (void)station;
        (void)sender;
        (void)address;
        (void)count;
        answer(false);
    }
};

class NetStationClass : public QObject {
public:
    // What the link needs of the rest of the program; defaults reach the
    // open logbook and no contest window.
    struct Services {
        std::function<std::unique_ptr<logbook::LogModel>()> openLogbook;
        std::function<ContestNetworkTarget *()> contestWindow;
        NetClock *clock = nullptr;
    };
    static Services &services();

    NetStationClass();
    ~NetStationClass() override;
    // A record as the listeners fill it for a check-in, a check-out or a radio report.
    void describe(const QString &name, const QString &address, const QString &program, quint16 portNumber,
                  const QString &version = QString());

    QString stationName;
    QString ipAddress;
    QString dbName;
    QString mode;
    QString appVersion;
    double qrg = 0.0;
    quint16 port = 0;
    bool sync = false;
    bool wsjtAnswer = false;
    bool isContest = false;
    bool syncNotAvailabe = false;
    // A station of this program that shares the name and log of the station
    // Sync is paired with, from another address: shown apart, never linked.
    bool stranger = false;
    // Sync was on before stations were paired by address: it waits for a tick.
    bool needsPairing = false;
    QDateTime lastInfo;
    TcpClientDelegate *delegate = nullptr;
    // The contest window this link applies to; empty: the one of services().
    std::function<ContestNetworkTarget *()> contestTarget;

    bool tcpIsConnected() const { return m_connected; }
    // A link is up or being opened.
    bool linkOpenOrOpening() const;

    void startService();
    void reStartService();
    void stopService();

    void askForNewQsos(const QString &date);
    void askForBlockedSNs();
    // The catch-up with the peer: its changes, then its new QSOs. When the
    // contest log cannot be read, or what came could not be applied, the
    // catch-up starts again later (5 s, doubling up to 5 min).
    void askForChangedData();
    void askForNewContestQsos();
    void timerPingAction();
    static constexpr qint64 kFirstCatchUpRetryMs = 5000;
    static constexpr qint64 kLastCatchUpRetryMs = 300000;
    bool catchUpRetryPending() const { return m_catchUpTimer != 0; }

    // One read of the link (also fed directly by tests and the fuzz target).
    // Without an event loop (the fuzz target) it is handled at once.
    void handleReceived(const QByteArray &bytes);
    // Reads still on their way through the queue, or waiting for a
    // catch-up's QSOs to be stored.
    bool readsPending() const
    {
        return m_readsPending > 0 || m_importRunning || m_logbookStoring || m_contestChanging || !m_toApply.empty();
    }
    // More deletions than this in one document are asked of the operator first.
    static constexpr qsizetype kMaxUnaskedDeletions = 5;
    // A check-in reopens a closed link one attempt at a time, the next one
    // no sooner than 1 s after the last, doubling up to 60 s; a link that
    // stayed up for kSteadyLinkMs starts again from 1 s.
    static constexpr qint64 kFirstReconnectMs = 1000;
    static constexpr qint64 kLastReconnectMs = 60000;
    static constexpr qint64 kSteadyLinkMs = 30000;
    // A peer is not read while documents of it wait to be parsed, applied or
    // stored and they, with the part of the next one read so far, are more
    // than this (its data stays in the network's buffers meanwhile). With
    // nothing waiting a document is read whole, up to kMaxDocumentBytes.
    static constexpr qsizetype kMaxUnappliedBytes = 4 * 1024 * 1024;
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    // More new QSOs than this in one document are stored in one
    // transaction; fewer one by one, each told in the window.
    static constexpr qsizetype kMaxQsosStoredHere = 20;
    // After documents of this much have been applied, the memory they
    // took is handed back to the system (see platform::returnFreedMemory).
    static constexpr qsizetype kReturnMemoryAfterBytes = 1024 * 1024;
    // What of the peer's is held here: read, not yet applied or stored.
    qsizetype heldBytes() const { return m_queuedBytes + m_unappliedBytes + m_storingBytes + m_splitter.arrivingBytes(); }
    bool readingPaused() const
    {
        return heldBytes() > m_splitter.arrivingBytes() && heldBytes() > kMaxUnappliedBytes;
    }

    // Largest document the link holds while it arrives.
    static constexpr qsizetype kMaxDocumentBytes = 32 * 1024 * 1024;
    static constexpr int kPingIntervalMs = 5000;

private:
    void open(bool restart);
    void write(const QString &text);
    void post(const QString &tagAndText);
    void restartPing();
    void stopPing();
    void retryCatchUpLater(const QString &why);
    void stopCatchUpRetry();
    static NetClock &netClock();
    void stopClockTimer(quint64 &timer);
    void closeLink(const QString &error);
    struct ReceivedDocument;
    using ReceivedDocuments = std::vector<std::unique_ptr<ReceivedDocument>>;
    static ReceivedDocuments prepareDocuments(const QList<QByteArray> &pieces);
    void applyDocuments(ReceivedDocuments documents);
    void applyWaitingDocuments();
    // A catch-up's QSOs stored (or not: the catch-up is asked again later).
    void importFinished(bool stored);
    // One document; sets touched when the logbook changed.
    void handlePiece(const XmlElement &root, bool &touched);
    void applyContestPiece(const XmlElement &root, const QString &sender);
    // What a document changes in the logbook, taken from it on the main
    // thread and stored off it (the writes wait for the disk and for the
    // other writers); what it did is told on the main thread.
    struct LogbookChanges;
    struct LogbookOutcome;
    LogbookChanges logbookChangesOf(const XmlElement &root, const QString &sender) const;
    static LogbookOutcome storeLogbookChanges(logbook::LogModel &log, const LogbookChanges &changes);
    void tellLogbookOutcome(const LogbookChanges &changes, const LogbookOutcome &outcome);
    logbook::LogModel &log();
    bool fromPinnedPeer() const;
    ContestNetworkTarget *contestWindow() const;
    // Contest changes come only from a station the allowed-hosts setting names (or this machine).
    bool peerMayChangeContestLog();

    QPointer<QTcpSocket> m_socket;
    protocol::DocumentSplitter m_splitter{kMaxDocumentBytes};
    bool m_connected = false;
    bool m_keepAlive = false;
    quint64 m_pingTimer = 0;
    quint64 m_catchUpTimer = 0;
    qint64 m_catchUpRetryMs = kFirstCatchUpRetryMs;
    QHostAddress m_peer;
    std::unique_ptr<logbook::LogModel> m_log;  // for the read being handled
    std::shared_ptr<platform::SerialQueue> m_readQueue;
    int m_readsPending = 0;
    const ReceivedDocument *m_document = nullptr;  // the one being applied
    std::deque<std::unique_ptr<ReceivedDocument>> m_toApply;  // in the order read
    bool m_applying = false;
    bool m_importRunning = false;  // a catch-up's QSOs are being stored
    bool m_logbookStoring = false;  // a document's logbook changes are being stored
    bool m_contestChanging = false;  // a document's contest log changes are being applied
    qsizetype m_queuedBytes = 0;    // read, on the queue
    qsizetype m_unappliedBytes = 0;  // ready, waiting in m_toApply
    qsizetype m_storingBytes = 0;    // of the document being stored off the main thread
    bool m_pauseSaid = false;
    std::shared_ptr<platform::SerialQueue> m_storeQueue;
    void readMore();
    void returnMemoryLater();
    std::shared_ptr<std::atomic<bool>> m_returnQueued = std::make_shared<std::atomic<bool>>(false);
    QDateTime m_nextAttempt;
    qint64 m_reconnectMs = kFirstReconnectMs;
    QDateTime m_upSince;
    void linkEnded();
    bool m_askingOperator = false;  // about the deletions of the first waiting document
    void askAboutDeletions(ReceivedDocument *document, qsizetype count);
};

} // namespace tvk::network
