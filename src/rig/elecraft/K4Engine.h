#pragma once
// The Elecraft K4 full-control engine: the driver of a K4 on radio 1 or 2
// behind the K4 window. It keeps a send queue drained one block per 10 ms
// tick (with a head for urgent commands and a path that bypasses the
// queue), cuts the radio's replies at ";", turns them into the radio state
// and the program-wide notifications, keys CW and RTTY through the radio,
// and builds the commands of every window control. What the window shows
// (lamps, labels, meters, pop-up choices) is kept here as plain values keyed
// by the control's name, so the window only paints them.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "rig/core/AsciiCat.h"
#include "rig/core/CatDriver.h"

namespace tvk::rig::elecraft {

class K4PanadapterView;

enum class K4Lamp { None, Green, Yellow, Red };

// The window's controls as values. Lamps of button groups are keyed
// "<group>#<tag>" (e.g. "viewModes_A#3"); item marks of pop-ups
// "<popup>#<item>".
struct K4Display {
    QHash<QString, K4Lamp> lamps;
    QHash<QString, QString> labels;
    // Text colour roles of labels: "red", "brown", "quaternary", "tertiary", "normal".
    QHash<QString, QString> colours;
    QHash<QString, int> popups;  // selected item
    QHash<QString, double> levels;
    QHash<QString, int> sliders;
    QHash<QString, bool> enabled;
    K4Lamp lamp(const QString &name) const { return lamps.value(name, K4Lamp::None); }
};

// Meter ranges of the window's transmit meters.
struct K4Meters {
    static constexpr double kAlcMax = 40, kCmpMax = 30, kPowerMax = 110, kSwrMax = 30;
};

// The radio state the replies fill (names as the window's fields).
struct K4RadioState {
    double qrgA = 0, qrgB = 0, lastQrgToSet = 0;
    bool splitIsOn = false, pttIsOn = false, subIsActive = false;
    QString trxMode_A, trxMode_B, trxSubMode_A, trxSubMode_B;
    int k4Xmode_A = 0, k4Xmode_B = 0, k4SubXmode_A = 0, k4SubXmode_B = 0;
    bool dataModeIsOn_A = false, dataModeIsOn_B = false, dataModeIsReverse_A = false;
    QString logMode;
    int cwSpeed = 0, tempSpeed = 0;
    bool cwBufferIsFull = false;
    int missingTbCharacters = 0;
    bool tbSubIsActive = false;
    int preAmpIdx_A = 0, preAmpIdx_B = 0;
    int attIdx_A = 0, attIdx_B = 0;  // −1: a step the table does not know
    bool attIsOn_A = false, attIsOn_B = false;
    int nrLevel_A = 0, nrLevel_B = 0, nbLevel_A = 0, nbLevel_B = 0;
    bool nrIsOn_A = false, nrIsOn_B = false, nbIsOn_A = false, nbIsOn_B = false;
    int mnFrequency_A = 0, mnFrequency_B = 0;
    int audioGain_A = 0, audioGain_B = 0, audioBalance = 0;
    int qskDelay_C = 0, qskDelay_V = 0, qskDelay_D = 0;
    bool ritIsOn_A = false, ritIsOn_B = false, xitIsOn_A = false, xitIsOn_B = false;
    double ritOffset_A = 0, ritOffset_B = 0;
    int displayMode = 0, wfHeight = 0, curserDisplayMode_A = 0, curserDisplayMode_B = 0;
    bool fixedTuningModeIsOn = false;
};

// What a long click on a control opens or sends.
struct K4LongClick {
    enum class Kind { None, List, Slider, Command } kind = Kind::None;
    int tag = 0;
    QStringList titles;  // list
    int min = 0, max = 0;  // slider
    int preset = 0;
    QStringList commands;  // command
    // Tick marks of a slider: one per step up to 15, else 5.
    int tickMarks() const { return max < 16 ? max + 1 : 5; }
};

// The sixteen macros and four mode macros ("TrxK4MacrosData": 36 texts).
struct K4Macros {
    std::array<QString, 16> title, command;
    std::array<QString, 4> modeCommand;  // 0 CW, 1 data and others, 2 SSB, 3 FM and AM
    static constexpr int kCount = 36;
    // Nothing when the stored list does not have exactly 36 texts.
    static std::optional<K4Macros> fromList(const QStringList &list);
    QStringList toList() const;
    static int modeMacroFor(const QString &logMode);
};

class K4Engine : public CatDriver {
    Q_OBJECT
public:
    K4Engine(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~K4Engine() override;

    // Titles of the list pop-ups and the attenuator steps as the radio writes them.
    static const QStringList &preAmpTitles();
    static const QStringList &attTitles();
    static const QStringList &attParameters();
    static const QStringList &curserDisplayModes();
    static const QStringList &displayModes();
    // The mode table: names by K4 mode number 1 to 9 (empty outside).
    static QString trxModeFromX(int n);
    static QString fldigiModeFromX(int n);
    static QString logModeFromX(int n);
    static QString trxSubModeFromX(int s);

    // CatCommands.
    void initAsNumber(int number) override;
    void initTrx() override;
    void deinitTrx() override;
    void deinitTrxDied() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override;
    void togglePtt() override { switchPtt(!m_st.pttIsOn); }
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int wpm) override;
    void setSplitOn() override { addTextToSend(QStringLiteral("AB3;FT1;")); }
    void setSplitOff() override { addTextToSend(QStringLiteral("FT0;")); }
    bool hasCwInterface() override { return true; }
    int readSplitStatus() override { return m_st.splitIsOn ? 1 : 0; }
    bool supports(CatOp op) const override;
    void startVoicePlayer(quint8 memory) override;
    void sendCw(const QByteArray &text) override;
    void setVfoB(double kHz) override;
    double readVfoB() override { return m_st.qrgB; }
    void mainScrolledUpDn(float steps) override;
    void subScrolledUpDn(float steps) override;
    void sendPendingNow() override;

    // Driver operations.
    void loadPrefs() override;
    void loadCwPrefs() override;
    void setIsActiveTrx(bool active) override;
    void cancelCW() override;
    void setTrx(const common::OneDxSpotClass &spot) override;
    void setVFOA(double kHz) override;
    void setMode(const QString &mode, double kHz) override;
    void sendCwNext8();
    void newRttyTextToSend(const QString &text);
    void sendTB();
    void sendRttyWithTb(int waiting);
    void pollForAllData();
    void pollK4();

    // CommanderDelegate.
    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_st.qrgA; }
    double cmdrGetFrequencyB() override { return m_st.splitIsOn ? m_st.qrgB : m_st.qrgA; }

    // The send queue.
    void addTextToSend(const QString &text);
    void addTextToSendNow(const QString &text);
    void sendTextNow(const QString &text);
    void sendDataToTrx();  // one block per tick
    QList<QByteArray> queuedBlocks() const;

    // The reply parser.
    void analyseOneCommand(const QString &reply);
    void analysePanadapter(const QString &reply);

    // State routines.
    void frequencyChanged_A();
    void frequencyChanged_B();
    void makeSplitInfo();
    void allModeFromX(int n);
    void allDataModeFromX(int s);

    // Controls of the window. A tag of 1 means the main receiver.
    enum class RxToggle { PreAmp, Att, Nr, Nb, Lock, An, Mn, Rit, Xit, MiniPan };
    void receiverButtonPushed(RxToggle which, int tag);
    enum class Button {
        Split, Link, Diversity, Sub, Tx, Rx, Tune, Atu, Test, Vox, Qsk, Audio_A, Audio_B, Balance, WfHeight,
        DisplayMode, PeakMode, Freeze, Fixed
    };
    void buttonPushed(Button which);
    void buttonABpushed(int tag);
    void buttonCurserPushed(int tag);
    void buttoncenterPushed(int tag);
    void buttonModePushed(int tag, bool sub);
    void buttonBandPushed(int tag, bool sub);
    void popRxAntennaChanged(int tag, int index);
    void popTxAntennaChanged(int index);
    void popAudioEffectChanged(int index);
    void popAudioMixChanged(const QString &title);
    void popApfChanged(int index, bool sub);
    void popTuningStepChanged(int tag, int index);
    void popDualPanChanged(int index);
    void popSpanModeChanged(int index);
    // The chosen span title in kHz becomes the span slider's value (Hz); the value set, if any.
    std::optional<int> popSpanChanged(int tag, const QString &title);
    void sliderScaleChanged(int value);
    void sliderSpanChanged(int hz, bool sub);
    K4LongClick longClickFor(const QString &button) const;
    void buttonLongClicked(const QString &button);
    void popupPopoverChanged(int tag, int index);
    void sliderPopoverChanged(int tag, double value);
    // A click on a digit of a frequency read-out: the step (kHz) is added to
    // the frequency the radio reported; nothing while it is not known.
    void addValueClicked(double stepKHz, bool vfoB);
    void buttonMemoryPushed(int tag);
    void buttonMacroPushed(int tag);
    void sendMacroForMode(const QString &logMode);
    // Large panadapter windows' requests.
    void frequencySet_A(double kHz) { setVFOA(kHz); }
    void frequencySet_B(double kHz) { setVfoB(kHz); }
    void centerMainScopeAt(double kHz);
    void centerSubScopeAt(double kHz);

    // Macros (loaded from the settings at creation, stored by the editor).
    const K4Macros &macros() const { return m_macros; }
    void setMacroText(int editorTag, const QString &text);
    void saveMacros();

    // Where the bytes go instead of the controller's link (tests, benchmarks).
    void setLinkWriter(std::function<void(const QByteArray &)> writer) { m_writer = std::move(writer); }

    void addPanadapterView(K4PanadapterView *view);
    void removePanadapterView(K4PanadapterView *view);

    const K4RadioState &state() const { return m_st; }
    const K4Display &display() const { return m_display; }
    bool isClosing() const { return m_closing; }
    QString textForCwOutput() const { return m_textForCwOutput; }
    bool cwTimerRunning() const { return m_timerCw->isActive(); }
    bool rttyTimerRunning() const { return m_timerSendRtty->isActive(); }
    bool sendTimerRunning() const { return m_timerSendData->isActive(); }

signals:
    // The display values changed (coalesced by the window).
    void displayChanged();
    // The driver stopped: the window stores its state and closes (the call
    // comes from a single-shot, never from inside the teardown).
    void closeRequested();

private:
    void stop(bool sendGoodbye);
    void forEachPanadapter(const std::function<void(K4PanadapterView *)> &call);
    void setLamp(const QString &name, K4Lamp lamp) { m_display.lamps[name] = lamp; }
    void setGreen(const QString &name, bool on) { setLamp(name, on ? K4Lamp::Green : K4Lamp::None); }
    void setRed(const QString &name, bool on) { setLamp(name, on ? K4Lamp::Red : K4Lamp::None); }
    void showGroup(const QString &group, int first, int last, int on);
    void showBands(const QString &group, int band);
    void setDataButtonsEnabled(bool sub, bool on);
    void postLog(const QString &logName);
    void postFldigi(const QString &name);
    void modeReply(bool sub, int n);
    void dataReply(bool sub, int s);
    void sendSbInfoForData_Main();
    void sendSbInfoForData_Sub();
    void layoutRit_A();
    void layoutRit_B();
    void receivedText(const QString &reply);
    void tbContinuation(const QString &piece);
    void ifReply(const QString &r);
    bool fixedForm(const QString &r);
    void receiverForm(const QString &r);
    void setPtt(bool on);
    void showFrequency(bool vfoB);
    void showFrequency(bool vfoB, double kHz);
    void queueFrequency(char vfo, double kHz);
    void touch();
    void write(const QByteArray &bytes);

    K4RadioState m_st;
    K4Display m_display;
    K4Macros m_macros;
    mutable QMutex m_dataLock;
    QList<QByteArray> m_dataToSend;
    AsciiAnswerBuffer m_dataFromTrx{';'};
    std::unique_ptr<RigTimer> m_timerSendData, m_timerPollK4, m_timerCw, m_timerSendRtty, m_startSend;
    StepSequence m_tuning;
    QList<K4PanadapterView *> m_panadapters;
    QString m_useForDataMode = QStringLiteral("RTTY");
    int m_rttyMode = 0, m_rttySubMode = 0, m_pskMode = 0, m_pskSubMode = 0;
    QString m_textForCwOutput, m_textForRttyOutput;
    bool m_usedForCW = false, m_usedForRtty = false, m_rttyObserved = false;
    bool m_rttyRouteOpen = false;  // between "Start_RTTY" and "Stop_RTTY", whichever radio was active
    bool m_closing = false;
    std::function<void(const QByteArray &)> m_writer;
};

// The K4 engine for radio `number`, created by the radio controller for "K4-Ctrl".
std::unique_ptr<TrxDriver> makeK4Engine(int number, Scheduler &scheduler);

} // namespace tvk::rig::elecraft
