#pragma once
// The CW engine: the one way the program keys Morse code. It sends through a
// Winkey keyer on its own serial line (path 1), the Winkey inside a microHAM
// router (path 2) or the radio's own keyer (path 3), chosen by
// "CwInterfaceIdx". Texts go to the keyer through a small send buffer that a
// pump empties in chunks the keyer's input buffer can take; contest calls go
// out character by character so that a correction typed meanwhile is still
// sent; a message can repeat (automatic CQ). Main thread only; its timers go
// through the radio scheduler.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "rig/core/RigServices.h"
#include "rig/core/Scheduler.h"
#include "rig/keyer/WinkeyProtocol.h"

namespace tvk::platform {
class SerialPort;
class SerialPortManager;
} // namespace tvk::platform

namespace tvk::rig::keyer {

class CwRadio;
class WinkeyChannel;

// Values of newStatus().
enum CwStatus { CwKeyerReady = 1, CwKeyerBusy = 2, CwKeyerNotAvailable = 3, CwRadioKeyerInUse = 4 };

// The CW keyboard window.
class CwDelegate {
public:
    virtual ~CwDelegate() = default;
    virtual void newStatus(int status) = 0;
    virtual void newSpeed(int wpm) = 0;
    virtual void newVersion(int version) = 0;
    virtual void characterSent(const QString &text) = 0;
};

// The contest main window.
class CwContestDelegate {
public:
    virtual ~CwContestDelegate() = default;
    virtual void newStatus(int status) = 0;
    virtual void newSpeed(int wpm) = 0;
    virtual void characterSent(const QString &text) = 0;
    virtual void rttyCharacterSent(const QString &text) = 0;
    // The character at a 1-based position of the call being sent, or nothing past its end.
    virtual std::optional<QString> characterForCallPosition(int position) = 0;
    virtual void fullCallSent(const QString &call) = 0;
    virtual void paddleBreakIn() = 0;
};

// What the engine reaches of the rest of the program.
struct CwHooks {
    // Radio 1's or radio 2's controller, or nullptr.
    std::function<CwRadio *(int number)> radio;
    // The shared router; with `create` it is made when missing.
    std::function<WinkeyChannel *(bool create)> router;
    // Plays CW memory n as the memory menu does (a keyer push-button released).
    std::function<void(int memory)> playCwMemory;
    // The menu item "Winkey output follows the active radio".
    std::function<bool()> keyOutputFollowsRadio;
};

class CW : public QObject, public CwEngineLink {
    Q_OBJECT
public:
    // The port list defaults to the program's own.
    explicit CW(Scheduler &scheduler = Scheduler::system(), platform::SerialPortManager *ports = nullptr,
                QObject *parent = nullptr);
    ~CW() override;

    CwHooks &hooks() { return m_hooks; }

    // Life cycle.
    void start();
    void deInit();

    // Sending.
    void sendTextToInterface(const QByteArray &text);
    void sendCommandToInterface(const QByteArray &bytes);
    void sendMemory(int memory);
    void sendRttyMemory(int memory);
    void sendRttyText(const QString &text, bool ptt);
    void switchCw();
    void switchRtty();
    void setSpeed(int wpm);
    void speedPlus2();
    void speedMinus2();
    void cancelCW();
    bool txMemOnly(const QString &model) const;
    // Bytes from the keyer (serial line or router), any length.
    void newWinkeyDataAvailable(const QByteArray &bytes);

    // Contest calls and repeated messages.
    void startCallWithCharacter(const QString &character, const QString &message, const QString &fullCall);
    void newCallSet(const QString &call);
    void repeatMessage(const QString &message, double pauseSeconds);
    void stopRepeatedMessage();
    // Sending time of one character at the current speed, in ms.
    int characterTimeMs(QChar c, bool spaceTimed) const;
    static int characterLength(QChar c);

    // CwEngineLink: what the radios report.
    void gotNewCwSpeed(int wpm) override;
    void fullCallSent(const QString &call) override;
    void textSentByTci(const QString &text) override;

    // Observers (held weakly when they are QObjects).
    void setDelegate(CwDelegate *delegate);
    CwDelegate *delegate() const;
    void setContestDelegate(CwContestDelegate *delegate);
    CwContestDelegate *contestDelegate() const;

    // State.
    int currentSpeed() const { return m_currentSpeed; }
    int winkeyVersion() const { return m_winkeyVersion; }
    bool rttyModeIsActive() const { return m_rttyModeIsActive; }
    bool trx1MemoriesOnly() const { return m_trx1MemoriesOnly; }
    int path() const { return m_path; }
    platform::SerialPort *serPort() const { return m_serPort.get(); }
    QByteArray sendBuffer() const { return m_dataForWinkey; }
    bool sendingCallActive() const { return m_sendingCallActiv; }
    bool repeating() const;
    int repeatIntervalMs() const { return m_repeatIntervalMs; }
    const WinkeyRegisters &registers() const { return m_registers; }

private:
    bool onKeyerPath() const { return m_useWinkey || m_useMicroHam4CW; }
    bool serialOpen() const;
    CwRadio *radio(int number) const;
    WinkeyChannel *router(bool create) const;
    void report(int status);
    void reportSpeed(int wpm);
    void reportSent(const QString &text, bool contestFirst = false);
    // Call and exchange text for radio 1 with the same filter as typed text;
    // what went is reported as sent.
    void sendContestTextToRadio(CwRadio &r1, const QString &text);

    void loadPrefs();
    void initCW();
    void openPath();
    void openSerialPort();
    void initCw1();
    void gotVersion(quint8 version);
    void handleStatus(quint8 status);
    void handleEcho(quint8 b);
    void writeToKeyer(const QByteArray &bytes);
    void writeToSerial(const QByteArray &bytes);
    void sendNext8();
    void activeTrxChanged(int number);
    void serialPortsAdded(const QStringList &names);
    void portRemoved();
    void timerNextCharacterAction();
    void scheduleNextCharacter(QChar c, bool spaceTimed);
    double characterSeconds(QChar c, bool spaceTimed) const;
    void logDroppedCharacters();

    platform::SerialPortManager *m_ports;
    CwHooks m_hooks;
    DelayedCalls m_delayed;
    std::unique_ptr<RigTimer> m_timerNextCharacterForExchange;
    std::unique_ptr<RigTimer> m_timerRepeatMessage;
    std::unique_ptr<RigTimer> m_timerCheckBuffer;
    std::unique_ptr<platform::SerialPort> m_serPort;

    CwDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    CwContestDelegate *m_contestDelegate = nullptr;
    QPointer<QObject> m_contestObject;
    bool m_contestIsObject = false;

    int m_path = 0;
    bool m_useWinkey = false;
    bool m_useWkForRtty = false;
    bool m_useTrcvr = false;
    bool m_useMicroHam4CW = false;
    bool m_winKeyJustResetted = false;
    bool m_winkeyBufferFull = false;
    bool m_sendingCallActiv = false;
    bool m_paddleBreakIn = false;
    bool m_useWkButtons = false;
    bool m_useTciCw = false;
    bool m_useFlexCw = false;
    bool m_trx1MemoriesOnly = false;
    bool m_trx2MemoriesOnly = false;
    bool m_rttyModeIsActive = false;
    QString m_portName4CW;
    QString m_exchangeMessage;
    QString m_trx1Name, m_trx2Name;
    QByteArray m_dataForWinkey;
    int m_numberOfSentCharacter = 0;
    QByteArray m_callEchoDue;  // the call's bytes written to the keyer, not yet echoed
    qint64 m_keyerEmulator = 0;
    int m_tempSpeed = 0;
    int m_lastWkPressedButton = 0;
    int m_currentSpeed = -1;
    int m_winkeyVersion = -1;
    int m_repeatIntervalMs = 0;
    QByteArray m_repeatMessage;
    WinkeyRegisters m_registers;
};

} // namespace tvk::rig::keyer
