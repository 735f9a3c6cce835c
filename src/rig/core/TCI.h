#pragma once
// The TCI driver (software-defined radios speaking text over a WebSocket):
// tuning, mode, split, PTT, CW and contest exchanges to the radio's keyer,
// knob tuning in 10 Hz steps, spots to the panorama and clicks on them back.
// Frequencies go out in hertz rounded to the nearest hertz. Spot commands
// are rebuilt from their fields, each stripped of ":", ",", ";" and control
// characters, so a cluster note can never add a command.
#include "rig/core/AsciiCat.h"
#include "rig/core/CatDriver.h"

namespace tvk::rig {

class TCI : public CatDriver {
    Q_OBJECT
public:
    TCI(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~TCI() override;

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
    bool hasCwInterface() override { return true; }
    int readSplitStatus() override { return m_splitIsOn ? 1 : 0; }
    bool supports(CatOp op) const override;
    void sendCw(const QByteArray &text) override;
    void setVfoB(double kHz) override { setVFOB(kHz); }
    bool useTCI() override { return true; }
    void startExchange(const QString &exchange, const QString &call) override;
    void newCallSet(const QString &call) override;
    void sendSpot2Sun(const QString &command) override;
    void mainScrolledUpDn(float steps) override;
    void subScrolledUpDn(float steps) override;
    void togglePtt() override { switchPtt(!m_pttIsOn); }

    QString cmdrGetMode() override;
    double cmdrGetFrequencyA() override { return m_qrgA; }
    double cmdrGetFrequencyB() override { return m_qrgB; }
    void cmdrSetFrequencyB(double kHz) override { setVFOB(kHz); }

    void setVFOA(double kHz) override;
    void setVFOB(double kHz);
    void setMode(const QString &mode, double kHz) override;

    // A spot command with every outside field cleaned, or empty when it is
    // not a well-formed "SPOT:" or "SPOT_DELETE:" command.
    static QString cleanSpotCommand(const QString &command);
    bool scrolling() const { return m_qrgScrollingActive; }

private:
    void sendText(const QString &text);
    void analyseInfo(const QString &message);
    void pollTrx();
    void scroll(float steps, bool sub);

    AsciiAnswerBuffer m_dataFromTrx{';'};
    std::unique_ptr<RigTimer> m_timerMouseScroll, m_timerPoll;
    QString m_useForDataMode = QStringLiteral("RTTY");
    QString m_lastSentExchange;
    int m_rttyMode = 0, m_pskMode = 0;
    int m_cwSpeed = 0;
    bool m_usedForCW = false;
    bool m_splitIsOn = false, m_pttIsOn = false;
    bool m_qrgScrollingActive = false;
    double m_qrgA = 0.0, m_qrgB = 0.0;
    QString m_txNumber = QStringLiteral("0");
};

} // namespace tvk::rig
