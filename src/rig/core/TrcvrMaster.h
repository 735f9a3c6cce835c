#pragma once
// The controller of one transceiver. It reads the radio's settings, makes
// the driver for the model, opens one of the seven links, hands received
// bytes to the driver and the driver's bytes to the link, switches PTT and
// publishes the link and PTT state. The rest of the program reaches the
// radio through its forwarders or through notifications.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "network/WebSocket.h"
#include "rig/core/CatCommands.h"
#include "rig/core/ModelTable.h"
#include "rig/core/Scheduler.h"

class QTcpSocket;

namespace tvk::platform {
class SerialPort;
class SerialPortManager;
class SleepSource;
class UserDefaults;
} // namespace tvk::platform

namespace tvk::rig {

class BleTransport;
class BleLinkWriter;
class MicroHamCat;
class PairIcom;
class IcomDiscovery;
namespace icomnet {
class IcomNetLink;
}

class TrcvrMaster : public QObject, public network::NewWebSocketDelegate {
    Q_OBJECT
public:
    enum class Link { None, Serial, Tcp, MicroHam, Bluetooth, WebSocket, IcomServer, IcomBle };
    using DriverFactory = std::function<std::unique_ptr<TrxDriver>(const ModelRow &row, const QString &name,
                                                                   int number, TrcvrMaster &controller)>;

    // Port list, sleep source and scheduler default to the program's own.
    explicit TrcvrMaster(Scheduler &scheduler = Scheduler::system(),
                         platform::SerialPortManager *ports = nullptr, platform::SleepSource *sleep = nullptr,
                         QObject *parent = nullptr);
    ~TrcvrMaster() override;

    // Life cycle.
    void setTrxNumber(int number);
    int trxNumber() const { return m_trxNumber; }
    void setup();
    void appWillTerminate();
    void restartTrx() { setup(); }
    // Unkeys at once and pushes the request out of the link (bounded), the
    // links kept: a session that ends, a program that exits another way.
    void unkeyNow();
    // Replaces the model table's drivers (tests).
    void setDriverFactory(DriverFactory factory) { m_factory = std::move(factory); }

    bool isActiveTrx() const { return m_isActiveTrx; }
    void setIsActiveTrx(bool active);

    // Which full-control window drives the radio (the menu opens it).
    bool fullK3IsUsed() const { return m_fullK3IsUsed; }
    bool fullK4IsUsed() const { return m_fullK4IsUsed; }
    bool fullIC7300IsUsed() const { return m_fullIC7300IsUsed; }
    bool fullIC7610IsUsed() const { return m_fullIC7610IsUsed; }
    bool fullIC9700IsUsed() const { return m_fullIC9700IsUsed; }
    bool fullIC705IsUsed() const { return m_fullIC705IsUsed; }

    // Forwarders.
    QString usedTrxName() const { return m_trxName; }
    void askForAllCwMemories();
    void writeCwText(const QString &text, int memory);
    void setSplitOn();
    void setSplitOff();
    int readSplitStatus();
    void setVfoB(double kHz);
    double readVfoB();
    bool canUseTciCw();
    bool canUseFlexCw();
    void startExchange(const QString &exchange, const QString &call);
    void newCallSet(const QString &call);
    void clearAllSpotsOnFlex();
    void sendScopeSpot2Flex(const SpotForScope &spot);
    void sendLoggedScopeSpot2Flex(const SpotForScope &spot);
    void sendSpot2Sun(const QString &command);
    void mainScrolledUpDn(float steps);
    void subScrolledUpDn(float steps);
    void togglePtt();
    void playVoiceMemory(quint8 memory);
    void playMemory(int memory);
    void sendCwToTrx(const QByteArray &text);
    void setCwSpeed(int wpm);

    // Callbacks of the driver.
    void sendDataToTrx(const QByteArray &bytes);
    // Bytes handed to a serial or TCP link that have not left yet; drivers
    // with a send queue wait while the line is still busy.
    qint64 bytesWaitingOnLink() const;
    void pttIsOn(bool on);
    void gotNewCwMemory(const QString &text, int memory);
    void gotNewCwSpeed(int wpm);
    // False when a keying was refused: the radio cannot be reached now.
    bool switchPttFromCmdr(bool on);
    void fullCallSent(const QString &call);

    // State, as the links and tests see it.
    TrxDriver *usedTrx() const { return m_usedTrx.get(); }
    Link selectedLink() const { return m_link; }
    bool linkIsOpen() const;
    int tcpRetryCounter() const { return m_tcpRetryCounter; }
    int pttIndex() const { return m_pttIndex; }
    int currentCwSpeed() const { return m_currentCwSpeed; }
    platform::SerialPort *catPort() const { return m_serPort.get(); }
    IcomDiscovery *discovery() const { return m_icom.get(); }
    icomnet::IcomNetLink *icomNetLink() const { return m_icomNet.get(); }

    // USB discovery found the radio: open its ports 2.0 s later.
    void icomAdded(const QString &model, const QString &catPort, const QString &rttyPort);

    // network::NewWebSocketDelegate
    void newWebSocketDidConnect(network::WebSocket *socket) override;
    void newWebSocketDidDisConnect(network::WebSocket *socket) override;
    void newWebSocketDidReceivedData(network::WebSocket *socket, const QByteArray &data) override;

private:
    QString key(const QString &base) const;
    platform::UserDefaults &prefs() const;
    void postAvailability(int value);
    void postStatusLine(const QString &text);  // "PostMsgInWinNet"
    QString radioTag() const;
    static QString timeText();

    void observeFollowMode();
    void followFrequency(double kHz);
    void followMode(const QString &mode);
    bool followOn() const;
    bool followerTransmits() const;
    // Receiving again: the value held back while transmitting goes out once.
    void followHeld();

    void switchPtt(bool on);
    // False when a keying was refused: the radio cannot be reached now.
    bool routePtt(bool on);
    bool canReachPtt() const;
    void unkeyBeforeClosing();
    void toldReceiving(bool toldTransmitting);
    void toggleActive(int radio);

    std::unique_ptr<TrxDriver> createDriver(const ModelRow &row);
    void openLink();
    void closeLinks(bool forSleep);
    void driverInit();

    // Serial link.
    void openSerialPort(const QString &name);
    void serialPortsAdded(const QStringList &names);
    void serialPortsRemoved(const QStringList &names);
    void catPortRemoved();
    void openRttyPort(const QString &name);

    // TCP link.
    void connectTcp();
    void tcpConnected();
    void tcpFailed(const QString &error);

    // Bluetooth LE link.
    void openBle();
    void sendBle(const QByteArray &bytes);

    void receiveSleepNotif();
    void receiveWakeNotif();

    Scheduler *m_scheduler;
    platform::SerialPortManager *m_ports;
    platform::SleepSource *m_sleep;
    DriverFactory m_factory;
    DelayedCalls m_delayed;       // link timing: initTrx, restarts, retries
    DelayedCalls m_driverDelayed;  // calls that need the current driver

    int m_trxNumber = 1;
    QString m_trxName;
    QString m_serPortName;
    Link m_link = Link::None;
    bool m_useAutoDiscover = false;
    bool m_seraPortAlreadyRemoved = false;
    // A returning port that will not open yet is tried this often, this long.
    static constexpr int kReopenRetryMs = 250;
    static constexpr int kReopenTries = 8;
    int m_reopenTries = 0;
    bool m_isActiveTrx = false;
    bool m_fullK3IsUsed = false, m_fullK4IsUsed = false, m_fullIC7300IsUsed = false, m_fullIC7610IsUsed = false,
         m_fullIC9700IsUsed = false, m_fullIC705IsUsed = false;
    int m_pttIndex = 0;
    int m_currentCwSpeed = 0;
    int m_rtty7610BaudIdx = 0;
    int m_tcpRetryCounter = 0;
    double m_qrg_1 = 0.0;
    bool m_followObserved = false;
    double m_lastFollowedQrg = -1.0;
    QString m_lastFollowedMode;
    double m_heldFollowQrg = -1.0;  // held back while this radio transmits
    QString m_heldFollowMode;
    bool m_pttOn = false;  // last requested or reported transmit state
    // Keyed through the controller since the last unkey before closing: a
    // keying that was refused or never answered still gets its unkey.
    bool m_pttRoutedOn = false;
    bool m_catReportsPtt = false;  // the driver read "transmitting" from the radio
    int m_pttWish = -1;            // the last request taken: 1 transmit, 0 receive, -1 none
    bool m_plainKeyed = false;     // keyed by a "SwitchPtt" that no claim posted
    bool m_linkWasUp = false;      // a link came up before: the next is a reconnection
    bool m_driverLinksItself = false;  // flrig: no link of ours

    std::unique_ptr<TrxDriver> m_usedTrx;
    std::unique_ptr<platform::SerialPort> m_serPort;
    std::unique_ptr<platform::SerialPort> m_rttyPort;
    std::unique_ptr<QTcpSocket> m_txSocket;
    QString m_txHost;
    quint16 m_txPort = 0;
    bool m_tcpClosingByUs = false;
    std::unique_ptr<network::WebSocket> m_newWebSocket;
    std::unique_ptr<BleTransport> m_ble;
    std::unique_ptr<BleLinkWriter> m_bleWriter;
    bool m_bleUpReported = false;
    QString m_btUuidString;
    MicroHamCat *m_microHAM = nullptr;
    std::unique_ptr<PairIcom> m_pairedIcom;
    std::unique_ptr<IcomDiscovery> m_icom;
    std::unique_ptr<icomnet::IcomNetLink> m_icomNet;
};

} // namespace tvk::rig
