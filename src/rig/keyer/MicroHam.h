#pragma once
// The microHAM router on one serial line at 230,400 baud 8N1. Over it run
// the radio's CAT link, the router's FLAGS and CONTROL channels, its
// built-in WinKey and an FSK keyer. One object per program; every user
// marks its claim (CAT, CW, FSK, PTT, device window) and the registry drops
// the object when no claim is left. Everything runs on the main thread.
#include "rig/core/RigServices.h"
#include "rig/keyer/MicroHamFrames.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tvk::platform {
class SerialPort;
class SerialPortManager;
class SleepSource;
}

namespace tvk::rig {
class RigTimer;
class Scheduler;
class DelayedCalls;
}

namespace tvk::rig::keyer {

class MicroWinkeyDataDelegate {
public:
    virtual ~MicroWinkeyDataDelegate() = default;
    // Exactly one byte from the router's WinKey.
    virtual void newWinkeyDataAvailable(const QByteArray &byte) = 0;
};

class MicroHamCtrlDelegate {
public:
    virtual ~MicroHamCtrlDelegate() = default;
    virtual void microHamIsConnected(bool connected) = 0;
    // 0 CW, 1 voice, 2 FSK, 3 digital; -1 none reported.
    virtual void microHamModeChanged(int mode) = 0;
    virtual void microHamNewStatus(const QString &line) = 0;
    virtual void microHamNewState(double volts, bool lineUpstream, bool micUpstream, bool downstream, bool audioCToA,
                                  bool audioAToC, bool frontMicSelected) = 0;
    virtual void microHamFlags(bool b1, bool b2, bool b3, bool b4, bool b5, bool b6) = 0;
};

class MicroHam : public QObject, public rig::MicroHamCat {
    Q_OBJECT
public:
    static constexpr int kKeepAliveMs = 5000;
    static constexpr int kFskCharacterMs = 165;

    // The router opens its port at once (setting "microHamPort").
    explicit MicroHam(Scheduler &scheduler, platform::SerialPortManager *ports = nullptr,
                      platform::SleepSource *sleep = nullptr, QObject *parent = nullptr);
    ~MicroHam() override;

    // The product names by product code.
    static QString productName(int productType);

    // ---- the radio's CAT channel (link 2 of the radio controller)
    void setInUseForCat(bool on) override;
    void setCatDelegate(std::function<void(const QByteArray &)> data, std::function<void()> restart) override;
    void openCatPort() override;
    void sendCat(const QByteArray &bytes) override;
    void switchPttTo(bool on) override;
    // The CAT open message's parameters from radio 1's settings.
    static QByteArray catOpenParameters();

    // ---- WinKey, FSK, control
    void sendWinkey(const QByteArray &bytes);
    void openFskPort();
    void sendRtty(const QString &text);
    void cancelFsk();
    void forceKeyerMode(quint8 mode);
    void sendCommand(quint8 command, const QByteArray &parameter = {});
    void showText(const QString &text, quint8 line);
    void updateDvkPlayer(int message, int progress, int level);
    void updateDvkRecorder(int message, int progress, int level);
    void playMessage(int number);
    void appWillTerminate();

    // ---- claims and state
    bool inUseForCat() const { return m_inUseForCat; }
    bool inUseForCw() const { return m_inUseForCw; }
    bool inUseForFsk() const { return m_inUseForFsk; }
    bool inUseForPtt() const { return m_inUseForPtt; }
    bool inUseForCtrlWindow() const { return m_inUseForCtrlWindow; }
    void setInUseForCw(bool on) { m_inUseForCw = on; }
    // Giving up FSK also ends an FSK hold: the transmitter never stays keyed
    // for a user that is gone.
    void setInUseForFsk(bool on);
    void setInUseForCtrlWindow(bool on) { m_inUseForCtrlWindow = on; }
    bool isConnected() const { return m_isConnected; }
    bool ignorePttOffCmd() const { return m_ignorePttOffCmd; }
    void setIgnorePttOffCmd(bool on) { m_ignorePttOffCmd = on; }
    int keyerMode() const { return m_keyerMode; }
    int productType() const { return m_productType; }
    QString deviceType() const { return m_deviceType; }
    bool portIsOpen() const;

    void setWinkeyDelegate(MicroWinkeyDataDelegate *d) { m_winkeyDelegate = d; }
    MicroWinkeyDataDelegate *winkeyDelegate() const { return m_winkeyDelegate; }
    void setControlDelegate(MicroHamCtrlDelegate *d) { m_controlDelegate = d; }
    MicroHamCtrlDelegate *controlDelegate() const { return m_controlDelegate; }

    // ---- what the line and the system report (public for tests and hand trials)
    void serialPortDidReceiveData(const QByteArray &bytes);
    void serialPortWasOpened();
    void serialPortWasRemovedFromSystem();
    void serialPortsAdded();
    void receiveSleepNotif();
    void receiveWakeNotif();
    void keepAlive();
    void microHamPortHasChanged();
    void loadPrefs();

    // FSK queue (tests).
    QList<quint8> queuedFskCodes() const;

private:
    void openPort();
    void openPortNow();
    void closePort(bool flush);
    void write(const QByteArray &bytes);
    void sendControl(const QByteArray &message);
    // Voice-keyer indicators: message − 1, progress, level.
    void sendIndicator(quint8 command, int message, int progress, int level);
    void analyseControl(const QByteArray &message);
    void identification(const QByteArray &message);
    void status(const QString &line);
    void postAvailability(int value);
    void sendFrequency(const QVariant &kHz, quint8 a, quint8 b, quint8 c);
    void newModeFromTrx(const QString &mode);
    void fskTick();
    void queueFsk(quint8 code, const QString &text);
    bool displayCapable() const;
    void observe();

    Scheduler *m_scheduler;
    platform::SerialPortManager *m_ports;
    platform::SleepSource *m_sleep;
    std::unique_ptr<platform::SerialPort> m_serPort;
    QString m_watchedPath;
    std::unique_ptr<RigTimer> m_timerKeepAlive;
    std::unique_ptr<RigTimer> m_timerSendFsk;
    std::unique_ptr<DelayedCalls> m_delayed;
    std::shared_ptr<void> m_sleepHold;
    MicroHamDecoder m_decoder;

    std::function<void(const QByteArray &)> m_catData;
    std::function<void()> m_catRestart;
    MicroWinkeyDataDelegate *m_winkeyDelegate = nullptr;
    MicroHamCtrlDelegate *m_controlDelegate = nullptr;

    bool m_inUseForFsk = false, m_inUseForCat = false, m_inUseForCw = false, m_inUseForPtt = false,
         m_inUseForCtrlWindow = false;
    bool m_isConnected = false;
    bool m_ignorePttOffCmd = false;
    int m_keyerMode = -1;
    int m_productType = -1;
    QString m_deviceType = QStringLiteral("Unknown Device");
    bool m_keepAlive = true;
    bool m_keyerModeFollowsTrx = false, m_useFskForRtty = false, m_sendTrxData = false;
    bool m_shiftIsOn = false, m_spaceWasSent = false;
    QList<quint8> m_fskDataToSend;
    QStringList m_fskTextToSend;
};

// The program's router object as the windows and the CW engine reach it:
// the application installs it (create = make one when there is none).
std::function<MicroHam *(bool create)> &microHamProvider();

} // namespace tvk::rig::keyer
