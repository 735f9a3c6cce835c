#pragma once
// The driver of the Icom full-control models (IC-9700, IC-705, IC-7300,
// IC-7610): one engine, the model differences in its profile. It keeps the
// radio's whole state as numbers, drains its send queue one frame per tick
// (CW first), polls and reads the meter, decodes every reply and posts the
// program's radio notifications. Everything runs on the main thread: the
// links deliver there and a radio sends a few hundred frames a second at most.
#include <QMap>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>

#include "rig/core/CatDriver.h"
#include "rig/core/IcomSendQueue.h"
#include "rig/icom/IcomAnswerMatcher.h"
#include "rig/icom/IcomFrameCutter.h"
#include "rig/icom/IcomModes.h"
#include "rig/icom/IcomPosition.h"
#include "rig/icom/IcomProfile.h"

namespace tvk::rig::icom {

class IcomEngineHooks;

// One fixed-edge pair of the scope, kHz; 0 until the radio has told it.
struct IcomEdgePair {
    double lower = 0.0, upper = 0.0;
};

// What the radio last reported; frequencies in kHz. On the IC-7610 the
// active VFO is the main receiver and the inactive one the sub receiver.
struct IcomRadioState {
    double activeFrequency = 0.0, inactiveFrequency = 0.0;
    double satMainFrequency = 0.0, satSubFrequency = 0.0;
    double txFrequency = 0.0;
    // IC-7610: the receiver answered without a frequency (shown as "?").
    bool noActiveQrg = false, noInactiveQrg = false;
    int modeXactive = 255, filterXactive = 9;
    int modeXinactive = 255, filterXinactive = 9;
    int dataActive = 0, dataInactive = 0;  // data mode (IC-7610: D1..D3)
    int splitStatus = 1;  // 1 off, 2 split, 3 DUP-, 4 DUP+, 5 RPS, 6 satellite
    bool satModeIsOn = false;
    bool subIsSelected = false;
    bool dualWatchIsOn = false;
    double dupOffset = 0.0;  // kHz
    bool ritIsOn = false, xitIsOn = false;
    double ritOffset = 0.0;  // kHz
    bool pttIsOn = false;
    int sMeter = 0, txMeter = 0;
    double supplyVolts = 0.0;
    int cwSpeed = 0;
    bool cwNormalIsLSB = false;
    int gpsStatus = 0;
    IcomPosition gpsPosition, trxPosition;
    // The last position reply as it came (23 00 / 23 02, command on), and
    // which of 23 00, 23 01, 23 02 came last.
    QByteArray gpsReply, trxReply;
    int lastPositionReply = -1;
    int timeServerStatus = -1;  // IC-7610, 1A 08: 0 not reached, 1 set, 2 failed
    bool scopeIsOn = false;
    int scopeMode = 0;  // 0 centre, 1 fixed, 2 scroll-centre, 3 scroll-fixed
    int scopeModeSub = 0;
    bool scopeSubIsActive = false;
    bool scopeDualIsOn = false;
    double scopeSpanKHz = 0.0;
    double scopeSpanSubKHz = 0.0;  // IC-7610 sub scope
    // The fixed-edge pairs of the band the scope shows (IC-7610: main and
    // sub scope) and the pair in use, 1..4 (0 before the first report).
    std::array<IcomEdgePair, 4> edgePairs{}, edgePairsSub{};
    int usedEdgePair = 0, usedEdgePairSub = 0;
    double referenceLevel = 0.0;  // dB, main scope
    double referenceLevelSub = 0.0;  // dB, IC-7610 sub scope
    int tuningStep = -1;          // the code last reported (the pop-up selects it)
    double tuningStepKhz = 0.01;  // the step of the knob: a code outside the model's table keeps it
    int attenuator = 0;
    int filterWidthIndex = -1, agcTimeIndex = -1;
    int filterWidthIndexSub = -1, agcTimeIndexSub = -1;  // IC-7610 sub receiver (29 01 1A 03 / 04)
    int toneTenths = 0, tsqlTenths = 0;  // Hz × 10
    int dtcsCode = -1, dtcsPolarity = -1;  // IC-705: code as a number (754), polarity 0..3
    int dsqlCode = -1;                     // IC-705 digital code squelch 0..99
    int scopeSpeed = -1;                   // 0 fast, 1 mid, 2 slow
    int scopeSpeedSub = -1;                // IC-7610 sub scope
    QMap<int, int> levels;     // 14 xx (xx → 0..255)
    QMap<int, int> switches;   // 16 xx (main receiver)
    QMap<int, int> subSwitches;  // IC-7610: 29 01 16 xx (sub receiver)
    QMap<int, int> subLevels;    // IC-7610: 29 01 14 07 / 08 / 0D (sub receiver)
    int tunerStatus = 0;       // 1C 01: 0 off, 1 on, 2 tuning
    QMap<int, QByteArray> menuItems;  // 1A 05 item → value bytes
};

class IcomEngine : public CatDriver, public IcomSendQueue {
    Q_OBJECT
public:
    IcomEngine(IcomModel model, int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~IcomEngine() override;

    const IcomProfile &profile() const { return *m_profile; }
    const IcomRadioState &state() const { return m_state; }
    void setHooks(IcomEngineHooks *hooks);

    // CatDriver / CatCommands.
    void loadPrefs() override;
    void loadCwPrefs() override;
    void cancelCW() override;
    void switchForVoiceKeyer(int value) override;
    void setTrx(const common::OneDxSpotClass &spot) override;
    void initTrx() override;
    void deinitTrx() override;
    void deinitTrxDied() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override;
    void playCwMemory(int) override {}
    void askForAllCwMemories() override;
    void writeCwText(const QString &text, int memory) override;
    void setCwSpeed(int wpm) override;
    void setSplitOn() override;
    void setSplitOff() override;
    bool hasCwInterface() override { return true; }
    int readSplitStatus() override { return isSplitOn() ? 1 : 0; }
    bool supports(CatOp op) const override;
    void startVoicePlayer(quint8 memory) override;
    void sendCw(const QByteArray &text) override;
    void setVfoB(double kHz) override;
    double readVfoB() override { return m_state.inactiveFrequency; }
    void sendPendingNow() override;
    void setVFOA(double kHz) override;
    void setMode(const QString &mode, double kHz) override;
    // Wheel and knob tuning: the main (selected) or the sub (other) VFO moves
    // n tuning steps, sent at once; for a second after the last step the
    // radio's reports leave the tuned frequency alone, so a fast spin loses
    // no step and a poll does not pull the display back.
    void mainScrolledUpDn(float steps) override { scrollTuning(steps, true); }
    void subScrolledUpDn(float steps) override { scrollTuning(steps, false); }
    void togglePtt() override { switchPtt(!m_state.pttIsOn); }
    bool isTuningByWheel(bool main) const;
    // The radio's tuning step in kHz (10 Hz until the radio has told it).
    double tuningStepKhz() const;
    // The step of a tuning-step code in the model's table; none outside it.
    std::optional<double> tuningStepOfCode(int code) const;
    // The highest AGC time-constant index (1A 04): 0 off, then 13 steps.
    static constexpr int kAgcTimeIndexMax = 13;

    // Commander delegate.
    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override;
    double cmdrGetFrequencyB() override;
    void cmdrSetModeB(const QString &mode) override;
    void cmdrSetFrequencyA(double kHz) override;
    void cmdrSetFrequencyB(double kHz) override;
    void cmdrSetSplitOn() override;
    void cmdrSetSplitOff() override;

    // IcomSendQueue.
    void addDataToSend(const QByteArray &frame) override;
    void addDataToSendNow(const QByteArray &frame) override;
    void breakPoll_2(bool on) override { m_breakPoll2 = on; }
    bool isPollBroken() const override { return m_breakPoll || m_breakPoll2 || m_pollHolds > 0; }
    void holdPoll() override { ++m_pollHolds; }
    void releasePoll() override { m_pollHolds = std::max(0, m_pollHolds - 1); }
    void setSendTickMs(int ms) override;
    int sendTickMs() const;
    // The engine's clock, for the runs that pace frames onto its queue.
    Scheduler &runClock() const { return scheduler(); }
    void sendDataToTrx() override;
    quint8 icomAddress() const override { return m_icomAddress; }
    int unsettledFrames() const override;
    int missedAnswers() const override { return m_answers.givenUp(scheduler().nowMs()); }
    qint64 lastAnswerMs() const override { return m_answers.answeredAt(); }
    int unansweredFor(int ageMs) const override;
    qint64 lastWaitedOutMs() const override { return m_answers.waitedOutAt(); }

    // The engine's own operations.
    // One packet: command … data; toAll: it was addressed to everyone.
    void newDataFromTrx_2(const QByteArray &packet, bool toAll = false);
    void pollTrx();
    void askModeAndQrg();
    void meterTick();
    void setModeB(const QString &mode, double kHz);
    // A mode for the selected (0) or the other VFO (1) from the full mode
    // table; the IC-7610 sends it three times.
    void setModeForVfo(quint8 vfo, const QString &mode, double kHz);
    // IC-7610: the radio's clock from its time server (the reply says how it went).
    void askForTimeUpdate() { queue(QByteArray("\x1A\x08", 2)); }
    // IC-9700 satellite mode: the main band receives the downlink, the sub
    // band transmits the uplink.
    void setSatRxFrequency(double kHz);
    // IC-9700: select the main (07 D0) or the sub band (07 D1).
    void switchToMain();
    void switchToSub();
    void setSatTxFrequency(double kHz);
    void setSatTxMode(const QString &mode);
    // Repeater offset and direction for the repeater segments of the band
    // (IC-9700, IC-705), when the panel's check box asks for it.
    void autoRepeater();
    // IC-9700 satellite mode: every 5 s the radio is made to report the mode
    // and frequency of the receiver that is not selected. Leaving satellite
    // mode switches it off.
    void setSatRefresh(bool on);
    bool satRefreshOn() const { return m_satRefresh; }
    // Meter shown while transmitting: 0 power, 1 SWR, 2 ALC, 3 compression.
    void setMeterSelect(int index) { m_meterSelect = index; }

    // The panel's memory selector (IC-7300, IC-7610): switches the radio to
    // channel n (100 = P1, 101 = P2) and reads it back; the replies then go
    // to the panel until a read of all memories clears the flag.
    void setMemory(int channel);
    bool selectMemoryPushed() const { return m_selectMemoryPushed; }
    // The filter (1..3) the mode commands send, from the settings.
    int filterToUse() const { return m_filterToUse; }
    // IC-7610: keep the sub receiver's frequency out of the logbook (the
    // window's check box; read from "IgnoreSubVFO" at the start).
    void setIgnoreSub(bool on) { m_ignoreSub = m_model == IcomModel::IC7610 && on; }
    bool ignoresSub() const { return m_ignoreSub; }
    void clearSelectMemoryPushed() { m_selectMemoryPushed = false; }
    // IC-7610: the panel chose the main (false) or the sub receiver; the
    // state follows at once, before the radio's 07 D2 report.
    void noteReceiverSelected(bool sub);

    // Scope automation: the fixed-edge pair that holds the frequency, the
    // picture held while the dial turns, the per-band reference level.
    void checkEdges();
    void resetAutoHold();
    void resetAutoHold_Sub();
    void setAutoReference();
    void setAutoReference_2();
    void setReferenceSubForNewSpan(double spanKHz);
    // The main scope's full span as a span or edge key just chose it (kHz).
    void noteScopeSpan(double spanKHz) { m_state.scopeSpanKHz = spanKHz; }
    // IC-7610: which scope (0 main, 1 sub) the radio shows.
    void selectScope(int n) { queue(QByteArray("\x27\x12", 2) + char(n & 0xFF)); }
    // The reference level `r` of span `oldSpan` scaled to `newSpan` (kHz),
    // held within the model's range (IC-705 ±20 dB, IC-7610 -30..+10 dB).
    static double referenceForNewSpan(IcomModel model, double newSpan, double oldSpan, double r);
    bool isSplitOn() const { return m_state.splitStatus == 2; }
    int pollIntervalMs() const { return m_pollMs; }
    int meterIntervalMs() const { return m_meterMs; }

    // The queues as they stand (tests, the IC-7610 load test).
    const std::deque<QByteArray> &queuedFrames() const { return m_dataToSend; }
    const std::deque<QByteArray> &cwFrames() const { return m_cwDataToSend; }
    QByteArray frame(const QByteArray &body) const;

signals:
    void frequencyChanged();
    void modeChanged();
    void splitChanged();
    void transmitChanged(bool on);
    void metersChanged();
    void levelsChanged();
    void settingsChanged();
    void scopeChanged();
    // IC-7610: the scope the radio shows, as it reported it (27 12).
    void scopeShownReported(bool sub);
    void positionChanged();
    // A 1A 05 setting as the radio reported it (item as its decimal number).
    void menuItemReported(int item, const QByteArray &value);
    // The radio's FB (true) or FA (false), with the frame it answers (empty
    // when it answers none of those out).
    void answered(const QByteArray &frame, bool ok);
    // A frame of the send queue being handed to the link (what an FB or FA
    // that follows answers).
    void frameSent(const QByteArray &frame);
    // IC-7610, each poll cycle: drain ticks the normal queue had since the
    // last cycle, and the frames still waiting in it.
    void performanceChanged(quint64 ticks, int waiting);
    // The link (re)started: the send queue was emptied, what was queued
    // before is gone.
    void linkStarted();

private:
    struct FrameReport {
        bool post = false;     // frequency notifications due
        double frequency = 0;  // kHz, 0 when none
        double satRx = 0, satTx = 0;
        QString mode;          // logbook mode
        bool ignore = false;   // the sub receiver is left out of the logbook
    };

    void queue(const QByteArray &body) { addDataToSend(frame(body)); }
    void queueNow(const QByteArray &body) { addDataToSendNow(frame(body)); }
    void sendDirect(const QByteArray &body);
    void stopTimers();
    void startDrain();
    bool handlePacket(const QByteArray &p, FrameReport &r, bool toAll);
    void decode(const QByteArray &p, FrameReport &r);
    void decodeFrequency(quint8 cmd, double kHz, FrameReport &r);
    void decodeMode(quint8 code, int filter, FrameReport &r);
    void decodeVfoMode(bool mainVfo, quint8 code, int data, int filter, FrameReport &r);
    void decodeMenuItem(const QByteArray &p);
    void decodeScope(const QByteArray &p);
    void setSplitStatus(int status, FrameReport &r);
    void setTrx7610(const common::OneDxSpotClass &spot, double kHz);
    void setPtt(bool on);
    void postReport(const FrameReport &r);
    void sendCwNext8(bool fromTimer);
    void ask4Speed();
    IcomModeSettings modeSettings() const;
    QByteArray modeFrame(quint8 vfo, const IcomModeChoice &c) const;
    void sendModeThrice(quint8 vfo, const IcomModeChoice &c);
    void poll9700();
    void poll705();
    void poll7300();
    void poll7610();
    void pollSliders();
    void queueEdgeReads(int band);
    void queueMenuRead(int item);
    void decodeEdgeItem(const QByteArray &p, int item);
    void decodeReference(const QByteArray &p);
    void armAutoHold();
    void checkForBandChange();
    void sendReference(quint8 scope, double dB);
    double storedReference(int band) const;
    bool modelFlag(const char *suffix) const;
    bool autoReferenceOn() const;

    const IcomProfile *m_profile;
    IcomModel m_model;
    IcomRadioState m_state;
    IcomEngineHooks *m_hooks;
    IcomFrameCutter m_cutter;
    IcomAnswerMatcher m_answers;  // what the radio has yet to answer

    quint8 m_icomAddress;
    QString m_trxName;
    int m_rttyMode = 0, m_pskMode = 0, m_wsjtMode = 0;
    QString m_useForDataMode = QStringLiteral("RTTY");
    quint8 m_filterToUse = 2;
    int m_interfaceIndex = 0;
    bool m_ignoreSub = false;

    std::deque<QByteArray> m_dataToSend;
    std::deque<QByteArray> m_cwDataToSend;
    bool m_breakPoll = false, m_breakPoll2 = false;
    int m_pollHolds = 0;
    int m_sendTickOverride = 0;
    bool m_deInitDone = true;
    bool m_initDone = false;  // the drain runs (after the model's start delay)
    int m_pollMs = 1000, m_meterMs = 200;
    int m_meterSelect = 0;
    quint64 m_ticker = 0;

    QString m_textForCwOutput;
    bool m_usedForCW = false;
    bool m_cwTimerStartedNow = false;

    // Settings found at the start, put back at the end (only those read).
    bool m_echoRead = false, m_echoWasOn = false;
    bool m_transceiveRead = false, m_transceiveWasOn = false;

    int m_scopeEdgeX = -1, m_scopeEdgeXsub = -1;
    int m_micButtonToQuery = 0;
    int m_vfoBnoDataCntr = 0;
    // The last report was an IC-705 cross-band split (the logbook's downlink band is set).
    bool m_crossBand = false;
    qint64 m_lastSubQrgMs = 0;
    qint64 m_wheelUntilMs[2] = {0, 0};  // main, sub
    void scrollTuning(float steps, bool main);

    bool m_satRefresh = false;
    bool m_bandHasChanged = false;
    bool m_selectMemoryPushed = false;  // IC-705: the band changed within the last 1.2 s
    std::unique_ptr<RigTimer> m_autoHoldTimer, m_autoHoldSubTimer, m_autoRefTimer, m_autoRefSubTimer,
        m_inhibitRefTimer, m_bandChangeTimer;
    std::unique_ptr<RigTimer> m_satRefreshTimer;
    std::unique_ptr<RigTimer> m_sendTimer, m_pollTimer, m_meterTimer, m_cwTimer, m_startTimer, m_memoryReadTimer;
    std::unique_ptr<RigTimer> m_readAllMemoriesTimer, m_timeUpdateTimer;
    DelayedCalls m_modeRepeats;
};

// Makes the engine for a model name ("IC-9700" …), set up for the radio
// number; nullptr for any other name.
std::unique_ptr<IcomEngine> makeIcomEngine(const QString &model, int number, Scheduler &scheduler);
// Lets the radio controller make these engines for the "-Ctrl" models.
void installIcomEngine();

} // namespace tvk::rig::icom
