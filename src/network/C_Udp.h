#pragma once
// The contest window's broadcaster, the twin of the logbook's Udp with the
// contest vocabulary: N1MM-style datagrams for outside programs and score
// boards, this program's own for the other contest stations, the rotor
// request and the score document. It owns the contest multi-station server
// and hands it logged, edited and deleted QSOs and serial numbers.
//
// Made on the main thread by the owner of the contest window's links; the
// window sets the properties and calls the operations, and reports changes
// of its heading and shown station through setHeadingToCountry() and
// setShownStation(). Datagrams are composed on a serial queue of its own,
// in the order asked, and leave through the socket on the main thread.
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>

#include "common/OneDxSpotClass.h"
#include "contest/store/C_QsoClass.h"
#include "network/BroadcastSocket.h"
#include "network/C_Datagrams.h"
#include "platform/Queues.h"

namespace tvk::network {

class C_TcpServer;
class ContestNetworkTarget;

class C_Udp : public QObject {
    Q_OBJECT
public:
    using Service = BroadcastService;
    struct Config {
        Service info, radio, spot, contact, score;
    };
    using WindowSource = std::function<ContestNetworkTarget *()>;

    // window: what the contest server answers from (main thread).
    explicit C_Udp(WindowSource window = {});
    ~C_Udp() override;

    void loadPrefs();
    void startService();
    void reloadPrefs();
    // Closes the socket, stops the timers and the server (the window is torn down).
    void deInit();

    // Timer actions, also callable directly.
    void sendN1mmInfo();
    void sendN1mmRadioData();

    // ---- properties the contest window sets
    void setMode_1(const QString &mode);
    void setQrg_1(double kHz);
    void setMyCall(const QString &call);
    void setMyLocator(const QString &locator);
    void setContestName(const QString &name);
    void setOpCall(const QString &call);
    void setIsRunning(bool running);
    // ---- what the window shows; a real change of heading or shown station sends an AppInfo
    void setShownDxcc(const QString &text);
    void setBandTitle(const QString &title);
    void setHeadingToCountry(qint64 heading);
    void setShownStation(const QString &text);

    // ---- operations of the contest window
    void newDxSpot(const common::OneDxSpotClass &spot);
    void postScore(const QString &text);
    void newQsoLogged(const contest::C_QsoClass &qso, bool isRunning);
    void qsosWereDeleted(const contest::C_QsoList &qsos);
    void qsoHasChangedOld(const contest::C_QsoClass &oldQso, const contest::C_QsoClass &newQso);
    void turnRotorTo(qint64 azimuth, const QString &band);
    void blockSerialNumber(qint64 number);
    void freeSerialNumber(qint64 number);

    // ---- state, for tests
    Config config() const;
    ContestRadioState radioState() const;
    QString myLocator() const;
    C_TcpServer *tcpServer() const;
    bool infoTimerIsRunning() const { return m_timerN1mmInfo.isActive(); }
    bool radioTimerIsRunning() const { return m_timerN1mmRadio.isActive(); }
    bool socketIsOpen() const { return m_sock->exists(); }
    // Waits until everything queued so far has been handed to the socket (tests).
    void waitForPendingSends();

private:
    enum class Change { Heading, Station };
    void changed(Change kind, qint64 heading);
    void sendXml(const Service &service, const QByteArray &bytes);
    c_datagram::ContactContext contactContext() const;
    template <class F>
    void withServer(F &&f);

    WindowSource m_window;
    mutable std::mutex m_configLock;
    Config m_config;
    mutable std::mutex m_radioLock;
    ContestRadioState m_radio;
    QString m_myCall, m_myLocator, m_contestName;  // guarded by m_radioLock
    ContestWindowView m_view;  // main thread

    BroadcastSocket *m_sock;
    QTimer m_timerN1mmInfo;
    QTimer m_timerN1mmRadio;
    mutable std::mutex m_serverLock;
    std::unique_ptr<C_TcpServer> m_tcpServer;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    // Last member: destroyed first, so its remaining jobs still find the others.
    platform::SerialQueue m_udpQueue{QStringLiteral("c_udpQueue")};
};

} // namespace tvk::network
