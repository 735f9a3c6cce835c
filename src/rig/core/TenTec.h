#pragma once
// The Ten-Tec drivers: TT_Orion (ASCII, "*" sets, "?" asks, "@" answers,
// carriage return ends each) and TT_Omni7 (binary frequencies, one command
// per 0.2 s). Omni VII answers are framed by their first byte and length
// ('A'/'B' 6 bytes, 'N' 3, 'M' up to the carriage return), never by the
// carriage return alone: a binary frequency may hold 0x0D.
#include <deque>

#include "rig/core/AsciiCat.h"
#include "rig/core/CatDriver.h"

namespace tvk::rig {

class TenTecBase : public CatDriver {
    Q_OBJECT
public:
    TenTecBase(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~TenTecBase() override;
    void loadPrefs() override;
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int) override {}
    bool hasCwInterface() override { return false; }
    int readSplitStatus() override { return m_splitIsOn ? 1 : 0; }
    bool supports(CatOp op) const override
    {
        return op == CatOp::SetVfoB || op == CatOp::CmdrSetSplitOn || op == CatOp::CmdrSetSplitOff;
    }
    void setVfoB(double kHz) override { setVFOB(kHz); }
    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_qrgA; }
    void cmdrSetFrequencyB(double kHz) override { setVFOB(kHz); }
    virtual void setVFOB(double kHz) = 0;
    int pollIntervalMs() const { return m_pollMs; }
    bool splitIsOn() const { return m_splitIsOn; }

protected:
    virtual void pollForData() = 0;
    // Frequency, mode, split and VFO B after an analysed answer.
    void postState(double kHz, const QString &mode);

    std::unique_ptr<RigTimer> m_timerPoll;
    int m_pollMs = 1000;
    QString m_useForDataMode = QStringLiteral("RTTY");
    QString m_trxName;
    int m_rttyMode = 0, m_pskMode = 0;
    bool m_splitIsOn = false;
    double m_qrgA = 0.0, m_qrgB = 0.0;
};

class TT_Orion : public TenTecBase {
    Q_OBJECT
public:
    TT_Orion(int number, Scheduler &scheduler, QObject *parent = nullptr);
    void setTrx(const common::OneDxSpotClass &spot) override;
    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override { sendText(on ? QStringLiteral("*TK\r") : QStringLiteral("*TU\r")); }
    void setSplitOn() override { sendText(QStringLiteral("*KVAAB\r")); }
    void setSplitOff() override { sendText(QStringLiteral("*KVAAA\r")); }
    void setVFOA(double kHz) override;
    void setVFOB(double kHz) override;
    void setMode(const QString &mode, double kHz) override;

protected:
    void pollForData() override;

private:
    void sendText(const QString &text);
    void analyseInfo(const QString &piece);
    AsciiAnswerBuffer m_dataFromTrx{'\r'};
    StepSequence m_poll, m_tuning;
};

class TT_Omni7 : public TenTecBase {
    Q_OBJECT
public:
    TT_Omni7(int number, Scheduler &scheduler, QObject *parent = nullptr);
    void setTrx(const common::OneDxSpotClass &spot) override;
    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override;
    void setSplitOn() override;
    void setSplitOff() override;
    void setVFOA(double kHz) override;
    void setVFOB(double kHz) override;
    void setMode(const QString &mode, double kHz) override;
    // An unkey still waiting in the queue goes out now.
    void sendPendingNow() override;
    int queued() const { return int(m_arrayDataToSend.size()); }

protected:
    void pollForData() override;

private:
    void queue(const QByteArray &bytes) { m_arrayDataToSend.push_back(bytes); }
    void sendNewData();
    void analyseInfo(const QByteArray &answer);
    static QByteArray frequencyCommand(char vfo, double kHz);
    std::unique_ptr<RigTimer> m_timerSend;
    std::deque<QByteArray> m_arrayDataToSend;
    QByteArray m_dataFromTrx;
};

} // namespace tvk::rig
