/*
 * Declares one CAT driver for radios steered by short text commands, with the Family value passed
 * at construction picking the dialect. The four classes at the end add no behaviour; they only fix
 * that value. Split-off and transmit switching hand finished commands to sendText, while answers
 * arrive through newDataFromTrx, and the buffer for them is built with ';' as its mark. The cmdr
 * getters answer from remembered fields and send no query, so they are as old as the last update.
 */
#pragma once
// The Yaesu ASCII drivers FT_991 (FT-991, FTdx10, FT-710), FT_950 (FT-950,
// FT-450, FT-2000, FTdx3000, FTdx5000, FTdx1200), FTdx_101 and FT_891.
// Answers end in ";". Delayed sends are owned by the driver: deinitTrx and
// the driver's end cancel them.
#include "rig/core/AsciiCat.h"
#include "rig/core/CatDriver.h"

namespace tvk::rig {

class YaesuAscii : public CatDriver {
    Q_OBJECT
public:
    // The enumerator names a command dialect rather than one model; finer differences between
    // models of one family need the name in m_trxName, as is710 does.
    enum class Family { FT991, FT950, FTdx101, FT891 };
    YaesuAscii(Family family, int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~YaesuAscii() override;

    void loadPrefs() override;
    void cancelCW() override;
    void setTrx(const common::OneDxSpotClass &spot) override;

    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override { sendText(on ? QStringLiteral("TX1;") : QStringLiteral("TX0;")); }
    void playCwMemory(int memory) override;
    void askForAllCwMemories() override;
    void writeCwText(const QString &text, int memory) override;
    void setCwSpeed(int wpm) override;
    void setSplitOn() override;
    void setSplitOff() override { sendText(QStringLiteral("FT0;")); }
    bool hasCwInterface() override { return false; }
    // A fixed -1, so the split state cannot be learned from this driver, whatever setSplitOn or
    // setSplitOff sent before.
    int readSplitStatus() override { return -1; }
    bool supports(CatOp op) const override;
    void setVfoB(double kHz) override { setVFOB(kHz); }
    void startVoicePlayer(quint8 message) override;

    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_frequencyA; }
    double cmdrGetFrequencyB() override { return m_frequencyB; }
    // Takes the same path as setVfoB, so a change in setVFOB reaches both callers.
    void cmdrSetFrequencyB(double kHz) override { setVFOB(kHz); }

    void setVFOA(double kHz) override;
    void setVFOB(double kHz);
    void setMode(const QString &mode, double kHz) override;

    bool hasVoiceKeyer() const;
    // Band-select code ("BS" parameter) of a frequency (FT_991, FTdx_101).
    QString qrgToBs(double kHz) const;
    int pollIntervalMs() const { return m_pollMs; }
    int pendingSends() const { return m_delayed.pending(); }
    double frequencyA() const { return m_frequencyA; }

private:
    void sendText(const QString &text);
    void later(int ms, const QString &text);
    void analyseInfo(const QString &answer);
    QString getModeFromNumber(QChar c);
    void pollForData();
    void setVFOA_2(double kHz);
    QString hzText(double kHz) const;
    // True for the two families whose band is chosen with the code from qrgToBs; FT950 and FT891
    // give false.
    bool bandSelects() const { return m_family == Family::FT991 || m_family == Family::FTdx101; }
    // Exact, case-sensitive match: an m_trxName still empty, or spelled otherwise, gives false.
    bool is710() const { return m_trxName == u"FT-710"; }

    Family m_family;
    AsciiAnswerBuffer m_dataFromTrx{';'};
    std::unique_ptr<RigTimer> m_timerPoll;
    DelayedCalls m_delayed;
    int m_pollMs = 1000;
    QString m_useForDataMode = QStringLiteral("RTTY");
    QString m_trxName;
    int m_rttyMode = 0, m_pskMode = 0, m_cwSpeed = 0;
    double m_frequencyA = 0.0, m_frequencyB = 0.0;
};

class FT_991 : public YaesuAscii {
    Q_OBJECT
public:
    FT_991(int number, Scheduler &s, QObject *parent = nullptr) : YaesuAscii(Family::FT991, number, s, parent) {}
};
class FT_950 : public YaesuAscii {
    Q_OBJECT
public:
    FT_950(int number, Scheduler &s, QObject *parent = nullptr) : YaesuAscii(Family::FT950, number, s, parent) {}
};
class FTdx_101 : public YaesuAscii {
    Q_OBJECT
public:
    FTdx_101(int number, Scheduler &s, QObject *parent = nullptr) : YaesuAscii(Family::FTdx101, number, s, parent) {}
};
class FT_891 : public YaesuAscii {
    Q_OBJECT
public:
    FT_891(int number, Scheduler &s, QObject *parent = nullptr) : YaesuAscii(Family::FT891, number, s, parent) {}
};

} // namespace tvk::rig
