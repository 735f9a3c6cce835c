/*
 * Declares one base driver and two subclasses that differ from it in command words, answer parsing
 * and band handling. The base feeds received bytes to the virtual analyseInfo and calls the
 * virtual poll from its timer, so a subclass changes behaviour by overriding these and
 * modeCommand. Parsed state lives in the base's protected fields, which the subclasses read and
 * write directly. Call loadPrefs before loadCwPrefs and before sending commands, since the model
 * name and mode settings steer both.
 */
#pragma once
// The Kenwood ASCII drivers: Kenwood (generic, with model variants), TS_990
// (modes through "OM0", split through "TB", no poll) and TS_790 (main and
// sub band through "DC", polled, no CW). Answers end in ";". Tuning runs as
// one main-thread sequence; a new request replaces the running one.
#include "rig/core/AsciiCat.h"
#include "rig/core/CatDriver.h"

namespace tvk::rig {

// Morse length of a character in dot units (dot 1, dash 3, one unit between
// elements); 0 for characters without a sign. The space is 4.
int morseLength(QChar c);

// Serves several models through comparisons with m_trxName. Frequencies are in kHz throughout and
// become Hz digits only when a command is built.
class Kenwood : public CatDriver {
    Q_OBJECT
public:
    Kenwood(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~Kenwood() override;

    void loadPrefs() override;
    void loadCwPrefs() override;
    void cancelCW() override;
    void setTrx(const common::OneDxSpotClass &spot) override;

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
    bool hasCwInterface() override;
    // -1 because this class keeps no split state; TS_990 does and returns 0 or 1.
    int readSplitStatus() override { return -1; }
    bool supports(CatOp op) const override;
    void sendCw(const QByteArray &text) override;
    void setVfoB(double kHz) override { setVFOB(kHz); }
    void startVoicePlayer(quint8 memory) override;

    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_qrgA; }
    double cmdrGetFrequencyB() override { return m_qrgB; }
    void cmdrSetFrequencyB(double kHz) override { setVFOB(kHz); }

    void setVFOA(double kHz) override;
    virtual void setVFOB(double kHz);
    void setMode(const QString &mode, double kHz) override;

    // Seconds one word takes at the current speed.
    double getWordDuration(const QString &word) const;
    // A count of voice memories despite the name: 5, 3 or 0 depending on the model.
    int hasVoiceKeyer() const;
    int cwSpeed() const { return m_cwSpeed; }

protected:
    void sendText(const QString &text);
    virtual void analyseInfo(const QString &answer);
    // Mode class and detailed name for a mode code; empty when none.
    virtual std::pair<QString, QString> getModeFromNumber(const QString &code) const;
    virtual QString modeCommand(const QString &mode, double kHz) const;
    void takeMode(const QString &code, QString &modeOut);
    void sendCwNext8();
    void ask4Speed();
    virtual void poll();

    // Splits the byte stream at semicolons; initTrx clears it so that an old fragment cannot join
    // a new answer.
    AsciiAnswerBuffer m_dataFromTrx{';'};
    // CW text not yet handed to the radio; sendCwNext8 takes words from its front.
    QString m_textForCwOutput;
    QString m_useForDataMode = QStringLiteral("RTTY");
    QString m_trxName;
    // Choices in modeCommand: 0 to 3 for RTTY and 0 or 1 for PSK here, 0 to 7 for both in TS_990.
    // Other values produce no command.
    int m_rttyMode = 0, m_pskMode = 0;
    // Words per minute. The starting value paces CW until the first KS answer replaces it.
    int m_cwSpeed = 28;
    bool m_usedForCW = false;
    // In kHz; 0 means not heard yet, which the split post in TS_990 checks.
    double m_qrgA = 0.0, m_qrgB = 0.0;
    std::unique_ptr<RigTimer> m_timerCw, m_timerAsk4Speed, m_timerPoll;
    StepSequence m_tuning;
};

// Follows the radio's reports without a poll timer and tracks split, which the base does not. CW
// sending, frequency commands and shutdown are inherited.
class TS_990 : public Kenwood {
    Q_OBJECT
public:
    TS_990(int number, Scheduler &scheduler, QObject *parent = nullptr);
    void loadPrefs() override;
    void initTrx() override;
    void setTrx(const common::OneDxSpotClass &spot) override;
    void switchPtt(bool on) override { sendText(on ? QStringLiteral("TX1;") : QStringLiteral("RX;")); }
    void setSplitOn() override;
    void setSplitOff() override { sendText(QStringLiteral("TB0;")); }
    int readSplitStatus() override { return m_splitIsOn ? 1 : 0; }
    bool hasCwInterface() override { return true; }
    bool supports(CatOp op) const override;
    bool splitIsOn() const { return m_splitIsOn; }

protected:
    void analyseInfo(const QString &answer) override;
    std::pair<QString, QString> getModeFromNumber(const QString &code) const override;
    QString modeCommand(const QString &mode, double kHz) const override;

private:
    // Set from the IF answer and from TB answers, not by setSplitOn, so it shows what the radio
    // has confirmed.
    bool m_splitIsOn = false;
};

// Handles two bands of which the radio answers for one at a time, so commands for the other select
// it with DC first. The empty overrides switch off CW and split; with loadCwPrefs empty,
// m_usedForCW stays false and the inherited sendCw drops its text.
class TS_790 : public Kenwood {
    Q_OBJECT
public:
    TS_790(int number, Scheduler &scheduler, QObject *parent = nullptr);
    void loadPrefs() override;
    void loadCwPrefs() override {}
    void cancelCW() override { sendText(QStringLiteral("RX;")); }
    void initTrx() override;
    void deinitTrx() override;
    void setTrx(const common::OneDxSpotClass &spot) override;
    void switchPtt(bool on) override { sendText(on ? QStringLiteral("TX;") : QStringLiteral("RX;")); }
    void setCwSpeed(int) override {}
    void setSplitOn() override {}
    void setSplitOff() override {}
    bool hasCwInterface() override { return false; }
    bool supports(CatOp op) const override;

    QString cmdrGetMode() override;
    double cmdrGetFrequencyA() override;
    double cmdrGetFrequencyB() override;
    void cmdrSetFrequencyA(double kHz) override;
    void cmdrSetFrequencyB(double kHz) override;
    void cmdrSetMode(const QString &mode) override;
    void cmdrSetModeB(const QString &mode) override;
    bool cmdrSwitchPtt(bool on) override;

    void setMainVfoA(double kHz);
    void setSubVfoA(double kHz);
    bool subIsActive() const { return m_subIsActive; }

protected:
    void analyseInfo(const QString &answer) override;
    void poll() override;

private:
    void resetCmdr();
    std::unique_ptr<RigTimer> m_timerResetCmdrLiving;
    QString m_modeMain, m_modeSub;
    double m_qrgMain = 0.0, m_qrgSub = 0.0;
    // Makes poll() alternate between the bands; without it, the selected band alone is read.
    bool m_cmdrIsActive = false;
    // The band named by the last DC answer, not the one last requested; parsing and the frequency
    // setters rely on it.
    bool m_subIsActive = false;
};

} // namespace tvk::rig
