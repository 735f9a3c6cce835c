/*
 * Declares two radio drivers that speak semicolon-ended text commands on top of a common base
 * class, plus the helper that turns a mode name and frequency into a command. Small requests such
 * as keying the transmitter or ending split are written inline as fixed command strings through
 * each driver's sendText. Bytes from the radio enter at newDataFromTrx, and both classes hold an
 * answer buffer built on the same semicolon. The frequency, mode and split getters answer from
 * stored members, so they are only as fresh as the last value stored there. The first driver keeps
 * state for split, sub-modes and RTTY that the second does without.
 */
#pragma once
// The Elecraft ASCII drivers: K3 (K3, K4, KX3, KX2: extended mode, data
// sub-modes, split from the radio, decoded text and contest RTTY through
// "TB", CW with the radio's flow control, message memories) and K2.
#include "rig/core/AsciiCat.h"
#include "rig/core/CatDriver.h"

namespace tvk::rig {

// How "RTTY", "PSK" and "Data" are set on an Elecraft radio (the settings
// "K3RttyModeIdx", "K3RttySubModeIdx", "K3PskModeIdx", "K3PskSubModeIdx" and
// what "Data" means), and the mode command for a mode name at a frequency
// ("Phone": upper side band from 10 MHz and on 60 m); empty when the name or
// a setting is not in the table.
struct ElecraftModeSettings {
    // Has no default, so it starts as a null string, whereas both drivers preset their own copy to
    // "RTTY".
    QString useForDataMode;
    int rttyMode = 0, rttySubMode = 0, pskMode = 0, pskSubMode = 0;
};
QString elecraftModeCommand(const QString &mode, double kHz, const ElecraftModeSettings &settings);

// Four model flags tell the members of this family apart within one class. All start out false, so
// the owner has to set the one that applies.
class K3 : public CatDriver {
    Q_OBJECT
public:
    K3(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~K3() override;

    void setK3IsUsed(bool on) { m_k3IsUsed = on; }
    void setK4IsUsed(bool on) { m_k4IsUsed = on; }
    void setKx3IsUsed(bool on) { m_kx3IsUsed = on; }
    void setKx2IsUsed(bool on) { m_kx2IsUsed = on; }

    void loadPrefs() override;
    void loadCwPrefs() override;
    void cancelCW() override;
    void setTrx(const common::OneDxSpotClass &spot) override;

    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override { sendText(on ? QStringLiteral("TX;") : QStringLiteral("RX;")); }
    // The three memory calls are deliberate no-ops here: a caller gets neither an error nor an
    // answer, and nothing goes to the radio.
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int wpm) override;
    void setSplitOn() override;
    // Both commands go out in a single write, so no other text from this driver can land between
    // them. m_splitIsOn is not touched here, so readSplitStatus keeps its old answer until that
    // flag is changed elsewhere.
    void setSplitOff() override { sendText(QStringLiteral("FR0;FT;")); }
    bool hasCwInterface() override { return true; }
    // Answers from the stored flag without asking the radio: 1 for split, 0 for none.
    int readSplitStatus() override { return m_splitIsOn ? 1 : 0; }
    bool supports(CatOp op) const override;
    void sendCw(const QByteArray &text) override;
    void setVfoB(double kHz) override;
    void startVoicePlayer(quint8 memory) override;

    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_qrgA; }
    // Without split the second frequency is reported as equal to the first. With A at 14025 and B
    // at 14030, the answer is 14030 while split is on and 14025 once it is off.
    double cmdrGetFrequencyB() override { return m_splitIsOn ? m_qrgB : m_qrgA; }

    void setVFOA(double kHz) override;
    void setMode(const QString &mode, double kHz) override;

    bool splitIsOn() const { return m_splitIsOn; }
    void newRttyTextToSend(const QString &text);

private:
    void sendText(const QString &text);
    void analyseInfo(const QString &answer);
    // Gives back two names at once, one as the result and one through `detailed`. Unlike the
    // sub-mode variant it is not const, so it cannot be called from const code.
    QString getModeFromNumber(int n, QString &detailed);
    QString getSubModeFromNumber(int n, QString &detailed) const;
    void sendCwNext8();
    void sendRttyWithTb(int waiting);

    AsciiAnswerBuffer m_dataFromTrx{';'};
    std::unique_ptr<RigTimer> m_timerCw, m_timerAsk4Speed, m_timerSendRtty;
    StepSequence m_tuning;
    QString m_subMode;
    // Preset so that "Data" has a meaning even before any settings are read.
    QString m_useForDataMode = QStringLiteral("RTTY");
    QString m_textForCwOutput, m_textForRttyOutput;
    // In kHz, with 0.0 standing until a frequency has been stored. The getters above hand that
    // zero on as it is.
    double m_qrgA = 0.0, m_qrgB = 0.0;
    int m_rttyMode = 0, m_rttySubMode = 0, m_pskMode = 0, m_pskSubMode = 0;
    int m_cwSpeed = 0, m_tempSpeed = 0;
    int m_missingTbCharacters = 0;
    bool m_dataModeIsOn = false, m_dataModeIsReversed = false;
    bool m_usedForCW = false, m_usedForRtty = false, m_cwBufferIsFull = false, m_splitIsOn = false;
    bool m_rttyObserved = false;
    bool m_k3IsUsed = false, m_k4IsUsed = false, m_kx3IsUsed = false, m_kx2IsUsed = false;
};

// The smaller sibling: it has no sub-modes, no stored split state and no second frequency, so its
// settings hold one number each for RTTY and PSK.
class K2 : public CatDriver {
    Q_OBJECT
public:
    K2(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~K2() override;

    void loadPrefs() override;
    void loadCwPrefs() override;
    void cancelCW() override;
    void setTrx(const common::OneDxSpotClass &spot) override;

    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override { sendText(on ? QStringLiteral("TX;") : QStringLiteral("RX;")); }
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int wpm) override;
    void setSplitOn() override { sendText(QStringLiteral("SW10;FT1;")); }
    void setSplitOff() override { sendText(QStringLiteral("FR0;")); }
    bool hasCwInterface() override { return true; }
    // A fixed -1, neither the 0 nor the 1 that K3 gives, because this class stores no split state.
    // Callers must not treat the result as a plain yes or no.
    int readSplitStatus() override { return -1; }
    bool supports(CatOp op) const override;
    void sendCw(const QByteArray &text) override;
    void setVfoB(double kHz) override;

    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_frequencyA; }

    void setVFOA(double kHz) override;
    void setMode(const QString &mode, double kHz) override;

private:
    void sendText(const QString &text);
    void analyseInfo(const QString &answer);
    void sendCwNext8();

    // Built with the semicolon that also ends the commands written above.
    AsciiAnswerBuffer m_dataFromTrx{';'};
    std::unique_ptr<RigTimer> m_timerCw, m_timerAsk4Speed;
    StepSequence m_tuning;
    QString m_textForCwOutput;
    QString m_useForDataMode = QStringLiteral("RTTY");
    double m_frequencyA = 0.0;
    int m_rttyMode = 0, m_pskMode = 0, m_cwSpeed = 0;
    bool m_usedForCW = false, m_cwBufferIsFull = false;
};

} // namespace tvk::rig
