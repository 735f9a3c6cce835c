#pragma once
// The logbook side's broadcaster. It tells outside programs and other
// instances of this program what happens in the logbook and on the radios:
// N1MM-style XML datagrams (RadioInfo, spot, contactinfo, contactreplace,
// contactdelete), this program's own datagrams (AppInfo beacon, QsoLogged,
// QsoDeleted, RotorCommand) and one-line text reports for a digital-mode
// program on port 9932. It owns the logbook's multi-station server.
//
// Created on the main thread by the application registry and kept for the
// whole run. Datagrams are composed on a serial queue of its own, in the
// order they were asked for, and leave through sockets on the main thread.
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "common/OneDxSpotClass.h"
#include "logbook/PairClass.h"
#include "logbook/QsoClass.h"
#include "network/BroadcastDatagrams.h"
#include "network/BroadcastSocket.h"
#include "platform/Queues.h"

class QUdpSocket;

namespace tvk::common {
class MyFunctions;
}
namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
}

namespace tvk::network {

class HostReachability;
class TcpServer;

class Udp : public QObject {
    Q_OBJECT
public:
    using Service = BroadcastService;
    struct Config {
        Service info, radio, spot, contact1, contact2, fldigi;
    };

    Udp();
    ~Udp() override;

    void reloadPrefs();
    void loadPrefs();
    void startService();

    // Timer actions, also callable directly.
    void sendN1mmInfo();
    void sendN1mmRadioData();
    void sendFldigiRadioData();

    // ----- calls from the logging window -----
    // RotorCommand when the Info service is on.
    Q_INVOKABLE void turnRotorTo(int azimuth, const QString &band);
    // The Lookup Report of a callbook answer; heading is the station's, or the country's when that is negative.
    Q_INVOKABLE void newQrzData(const QList<tvk::logbook::PairClass> &pairs, const tvk::logbook::QsoClass &qso,
                                int heading);
    // The UDP side of logged QSOs (also: "send again by UDP" for selected rows).
    Q_INVOKABLE void sendToUDP(const tvk::logbook::QsoList &qsos);
    // Hands the QSOs to the multi-station server (also: "send again by TCP").
    Q_INVOKABLE void sendToTCP(const tvk::logbook::QsoList &qsos);
    // The logbook server, or nullptr while there is none.
    TcpServer *tcpServer() const { return m_tcpServer.get(); }
    // The server's answer; false while there is no server.
    Q_INVOKABLE bool anyClientIsConnected() const;

    // What the logging window shows for the call being entered. Call these
    // whenever the window changes them; a changed heading sends an AppInfo
    // once the current event has been handled, so the texts set alongside it
    // in the same update are the ones sent.
    Q_INVOKABLE void setHeadingToCountry(qint64 heading);
    Q_INVOKABLE void setHeadingToStation(qint64 heading);
    Q_INVOKABLE void setShownDxcc(const QString &text);
    Q_INVOKABLE void setShownStation(const QString &text);
    Q_INVOKABLE void setLocatorFromShownDxcc(const QString &text);
    Q_INVOKABLE void setLocatorFromShownStation(const QString &text);
    // The text of the window's band label.
    Q_INVOKABLE void setBandLabel(const QString &text);

    // ----- notification handlers -----
    void newQsosLogged(const logbook::QsoList &qsos);
    void qsosWereDeleted(const logbook::QsoList &qsos);
    void qsoHasChanged(const logbook::QsoList &pair);
    void newSpot(const common::OneDxSpotClass &spot);
    void tunedToSpot(const common::OneDxSpotClass &spot);

    // ----- state, for the network window and tests -----
    Config config() const;
    RadioState radioState() const;
    bool infoTimerIsRunning() const { return m_timerN1mmInfo.isActive(); }
    bool radioTimerIsRunning() const { return m_timerN1mmRadio.isActive(); }
    bool fldigiTimerIsRunning() const { return m_timerFldigi.isActive(); }
    HostReachability *reachability() const { return m_reachN1mmInfo; }
    // The text reports always go to port 9932; tests move them (0 restores it).
    static void setTextReportPortForTesting(quint16 port);
    // Host names of targets are looked up with this (QHostInfo unless a test
    // replaces it; an empty function restores that). The answer: the
    // addresses, or none and the reason.
    using HostLookup = BroadcastSocket::HostLookup;
    static void setHostLookupForTesting(HostLookup lookup);
    // Sets the number the next text report carries (tests).
    void setReportSequenceForTesting(int next);
    // Waits until everything queued so far has been handed to the sockets (tests).
    void waitForPendingSends();

    // The text reports (also used by tests).
    static QString mhz(double kHz);
    static QString bandText(const QString &bandName);
    static QString spotModeText(const common::OneDxSpotClass &spot, const QString &bandText);
    static QString lookupReport(const QString &head, const QList<logbook::PairClass> &pairs,
                                const logbook::QsoClass &qso, const QString &band, int heading);

private:
    enum class Target { Info, Radio, Spot, Contact1, Contact2 };
    enum class HeadingKind { Country, Station };

    void observeNotifications();
    void reachabilityChanged(HostReachability *monitor);
    bool anyXmlServiceOn(const Config &c) const;
    void closeSockets();
    void ensureTcpServer();
    void headingChanged(HeadingKind kind, qint64 oldValue, qint64 newValue);
    // From any thread: the bytes leave through the main thread's socket.
    void sendXml(const Service &service, const QByteArray &bytes);
    void sendText(const Service &service, const QString &report);
    // "<seq> <name> " on the queue; advances the sequence number.
    QString nextReportHead(bool blankBeforeBracket);
    void restartFldigiSocket();

    mutable std::mutex m_configLock;
    Config m_config;
    mutable std::mutex m_radioLock;
    RadioState m_radio;
    WindowView m_view;  // main thread
    // The logbook's own call, read off the main thread at start: the
    // datagrams sent before it came carry none.
    mutable std::mutex m_myCallLock;
    QString m_myCall;
    QString myCall() const;

    BroadcastSocket *m_sockN1mm;
    BroadcastSocket *m_sockFldigi;
    HostReachability *m_reachN1mmInfo = nullptr;
    QTimer m_timerN1mmInfo;
    QTimer m_timerN1mmRadio;
    QTimer m_timerFldigi;
    int m_tagFldigi = 0;  // udpQueue only

    struct RelayAdapter;
    std::shared_ptr<RelayAdapter> m_relay;
    std::unique_ptr<TcpServer> m_tcpServer;
    mutable std::mutex m_serverLock;  // guards m_tcpServer against other threads

    std::unique_ptr<logbook::LogModel> m_log;              // udpQueue
    std::unique_ptr<reference::DXCCModel> m_dxcc;          // udpQueue, made on first use
    std::unique_ptr<common::MyFunctions> m_myFunctions;    // main thread
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    // Last member: destroyed first, so its remaining jobs still find the others.
    platform::SerialQueue m_udpQueue{QStringLiteral("udpQueue")};
};

} // namespace tvk::network
