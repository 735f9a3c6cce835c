#pragma once
// The full-control driver of the Elecraft K3, KX3 and KX2: writes each
// command at once, cuts the radio's replies at ";", keeps the radio state the
// control window shows, keys CW and RTTY through the radio, drives the P3 (or
// PX3) panadapter and assembles its screen capture. The window only shows
// this state and calls these operations; everything runs on the main thread.
#include <QByteArray>
#include <QStringList>

#include <array>

#include "rig/core/AsciiCat.h"
#include "rig/core/CatDriver.h"
#include "rig/core/ElecraftText.h"
#include "rig/core/Scheduler.h"
#include "rig/elecraft/K3Memories.h"

namespace tvk::rig::elecraft {

enum class K3Model { K3, KX3, KX2 };

// The front-panel buttons of the window; each sends for the opposite of the
// state the radio last reported.
enum class K3Panel {
    LockA, PreA, AttA, NbA, NrA, LockB, PreB, AttB, NbB, NrB, Split, AtoB, Exchange, SubRx, Link, Diversity,
    ModeTest, Abort
};

// What the radio last reported. Frequencies kHz, widths and offsets Hz.
struct K3RadioState {
    double qrgA = 0.0, qrgB = 0.0;
    QString trxMode, subMode, logMode, modeB;
    int modeBDigit = -1;
    bool dataModeIsOn = false;
    bool splitIsOn = false, ritIsOn = false, xitIsOn = false, pttIsOn = false, onAir = false;
    int offset = 0;
    int bandWidthA = 0, bandWidthB = 0, afCenterFrequency = 0;
    bool vfoAisLocked = false, vfoAPreIsOn = false, vfoAAttIsOn = false, vfoANbIsOn = false, vfoANrIsOn = false;
    bool vfoBisLocked = false, vfoBPreIsOn = false, vfoBAttIsOn = false, vfoBNbIsOn = false, vfoBNrIsOn = false;
    bool subRxIsOn = false, vfosAreLinked = false, diversityIsOn = false, bSetIsOn = false;
    bool testModeIsOn = false, bank2IsOn = false, messagePlaying = false;
    int cwSpeed = 0;
    QString title;  // built from the firmware versions
};

// The P3 panadapter as reported. Span, centre and edges in Hz.
struct P3State {
    int span = 0, center = 0, left = 0, right = 0;
    bool nbIsOn = false, aveIsOn = false, peakModeIsOn = false, coloredIsOn = false, wfAveIsOn = false,
         wfMarkerIsOn = false, labelIsOn = false;
    int nbLevel = 0, average = 0;
    int spectrumTag = -1;  // 0 or 1
    bool showMeters = false;
    int font = -1, tracking = -1, tuneMode = -1, spanMode = -1;
    int scale = 0, level = 0;
    std::array<QString, 9> functionLabels;  // 1..8
    QString firmware;
};

// Bytes of a P3 screen capture: a bitmap of 131,638 bytes, then two more.
// Whatever comes before the bitmap header is dropped.
class P3CaptureAssembler {
public:
    static constexpr int kImageBytes = 131638;
    static constexpr int kTotalBytes = 131640;
    enum class Step { Collecting, ImageReady, Finished };
    void reset();
    // Takes one received chunk; ImageReady once (the image bytes are then
    // image()), Finished when the capture is complete.
    Step append(const QByteArray &chunk);
    bool headerSeen() const { return m_headerSeen; }
    // Bytes of the image from its header on; before the header, all received.
    int size() const { return int(m_headerSeen ? m_data.size() : m_received); }
    QByteArray image() const { return m_data.left(kImageBytes); }
    // Leading bytes that were no header (for the log).
    QByteArray dropped() const { return m_dropped; }

private:
    QByteArray m_data, m_dropped;
    qint64 m_received = 0;
    bool m_headerSeen = false, m_imageDelivered = false;
};

class K3Engine : public CatDriver {
    Q_OBJECT
public:
    K3Engine(K3Model model, int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~K3Engine() override;

    K3Model model() const { return m_model; }
    static QString modelName(K3Model m);
    const K3RadioState &state() const { return m_s; }
    const P3State &p3() const { return m_p3; }

    // CatCommands.
    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override;
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int wpm) override;
    void setSplitOn() override;
    void setSplitOff() override;
    bool hasCwInterface() override { return true; }
    int readSplitStatus() override { return m_s.splitIsOn ? 1 : 0; }
    bool supports(CatOp op) const override;
    void startVoicePlayer(quint8 n) override;
    void sendCw(const QByteArray &bytes) override;
    void setVfoB(double kHz) override;
    double readVfoB() override { return m_s.qrgB; }
    void subScrolledUpDn(float steps) override;

    // CommanderDelegate.
    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_s.qrgA; }
    double cmdrGetFrequencyB() override { return m_s.splitIsOn ? m_s.qrgB : m_s.qrgA; }

    // Driver operations of the window.
    void loadPrefs() override;
    void loadCwPrefs() override;
    void setIsActiveTrx(bool active) override;
    void cancelCW() override;
    void setTrx(const common::OneDxSpotClass &spot) override;
    void setVFOA(double kHz) override;
    void setMode(const QString &mode, double kHz) override;
    void setModeVfoB(const QString &mode, double kHz);
    void setModeA(const QString &label, const QString &subLabel);
    void setModeB(const QString &label);
    void setBandwidthForA(int hz);
    void setBandwidthForB(int hz);
    void setRitOffset(int hz);
    void switchRitOn(bool on);
    void switchXitOn(bool on);
    // Sends a command text as it is; text outside ASCII, or sent after the
    // link was stopped, is refused.
    void sendText(const QString &text);
    void newRttyTextToSend(const QString &text);
    void sendCwNext8();
    void sendRttyWithTb(int waiting);
    void pollK3();
    double pollIntervall() const { return m_pollIntervall; }
    // The A-to-B copy of this model, and with split on.
    QString aToBSequence() const;

    // The window's controls.
    QString panelCommand(K3Panel button) const;
    void pushPanel(K3Panel button) { sendText(panelCommand(button)); }
    static QString bandCommand(int tag);
    static QString modeButtonCommand(int tag);
    // "1.8 k" → BW$0180; "400 Hz" → BW$0040;
    static QString bandwidthButtonCommand(const QString &title);
    // The four width titles for the VFO B mode digit; empty: disabled.
    static QStringList bandwidthTitles(int modeDigit);
    // The frequency-entry sheet: false (nothing sent) for text that is no number.
    bool qrgEntry(const QString &text, bool withSplit);
    // A digit click on a read-out: nothing until the VFO's frequency is known.
    bool addValueClicked(double stepKHz, bool vfoB);

    // The reply parser, one reply without its ";".
    void analyseInfo(const QString &reply);
    QString makeSplitLabel() const;
    QString ritLabel() const;

    // P3.
    void initP3();
    void pollP3();
    void setP3WindowVisible(bool on) { m_p3Visible = on; }
    void startP3Capture();
    bool downloadInProgress() const { return m_downloadInProgress; }
    // "LSB", "USB" or "AM" (both sides) for the passband placement.
    QString getK3SideBand() const;
    // The centre (Hz) a placement button sends, or nothing while the span,
    // centre or VFO A are unknown. -1 left, 0 centre, 1 right.
    std::optional<qint64> p3PlacementCenter(int side) const;
    void p3Place(int side);
    // Marker frequency for a point at `fraction` of a marker box's width.
    std::optional<qint64> p3MarkerFrequency(double fraction) const;
    void p3MoveMarker(bool markerB, double fraction);
    void p3ClickToTune(double fraction);

    // Quick memories and macros.
    K3MemoryList &memories() { return m_memories; }
    K3MacroSet &macros() { return m_macros; }
    void saveMacros() const { m_macros.save(macroKey()); }
    QString macroKey() const;
    bool addMemory();
    void recallMemory(int row);
    void sendMacro(int index);
    void sendMacroForMode(const QString &label);

    static constexpr int kCaptureTimeoutMs = 20000;
    // Where the bytes go instead of the controller (tests, benchmarks).
    void setWriter(std::function<void(const QByteArray &)> writer) { m_writer = std::move(writer); }

signals:
    void stateChanged();
    // The quick memories and macros were read again from the settings.
    void prefsLoaded();
    void p3Changed();
    void captureProgress(int bytes);
    // The first 131,638 bytes of a capture, with the time it started.
    void p3ImageCaptured(const QByteArray &bitmap, const QString &title);
    void captureEnded(bool ok, const QString &message);
    // The link is stopping: what the window keeps must be stored now, since
    // the program may be quitting and never reach closeRequested.
    void linkStopping();
    // The window is to close (after the link stopped).
    void closeRequested();

private:
    void getModeFromNumber(int digit);
    void getSubModeFromNumber(int digit);
    void postFldigi(const QString &name);
    void makeSplitInfo();
    void analyseP3(const QString &key, const QString &reply);
    void p3CaptureBytes(const QByteArray &bytes);
    void endCapture(bool ok, const QString &message);
    void recomputeP3Edges();
    QString post(const QString &radio1Name) const;

    K3Model m_model;
    K3RadioState m_s;
    P3State m_p3;
    AsciiAnswerBuffer m_dataFromTrx{';'};
    std::unique_ptr<RigTimer> m_pollTimer, m_p3PollTimer, m_cwTimer, m_rttyTimer, m_captureTimer;
    // Each change of the VFO A mode sends its own mode macro 3 s later.
    DelayedCalls m_modeMacros;
    StepSequence m_tuning;
    QString m_useForDataMode = QStringLiteral("RTTY");
    ElecraftCwText m_cwText;
    ElecraftRttyFeed m_rtty;
    bool m_rttyRouteOpen = false;  // between "Start_RTTY" and "Stop_RTTY", whichever radio was active
    int m_rttyMode = 0, m_rttySubMode = 0, m_pskMode = 0, m_pskSubMode = 0;
    int m_missingTbCharacters = 0;
    bool m_cwBufferIsFull = false, m_usedForCW = false, m_usedForRtty = false;
    double m_pollIntervall = 2.0;
    bool m_closing = false, m_p3Visible = false;
    bool m_downloadInProgress = false;
    qint64 m_captureStartedMs = 0;
    QString m_winImageTitle;
    P3CaptureAssembler m_capture;
    K3MemoryList m_memories;
    K3MacroSet m_macros;
    std::function<void(const QByteArray &)> m_writer;
};

// Makes the engine of "K3", "KX3" or "KX2" (nullptr for other names).
std::unique_ptr<K3Engine> makeK3Engine(const QString &model, int number, Scheduler &scheduler);
// Makes the program's "K3-Ctrl", "KX3-Ctrl" and "KX2-Ctrl" radios run on the
// engine (without windows; the window area installs its own maker).
void installElecraftEngine();

} // namespace tvk::rig::elecraft
