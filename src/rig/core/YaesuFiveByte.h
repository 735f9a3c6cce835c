#pragma once
// The Yaesu five-byte drivers: FT_847, FT_857D (FT-857D, FT-817ND,
// FT-897D), FT_840, FT_920, FT_1000D and FT_1000V. Every command is four
// parameter bytes and an opcode; a poll asks for one binary status record.
// Frequencies that do not fit eight digits of 10 Hz (1,000,000 kHz or more)
// are refused; the FT-1000D/Mark-V send nothing for a mode they do not know.
// The FT-857D's one-byte answer to a keying block is told from the status
// record by the order the blocks went out.
#include <deque>
#include <optional>

#include "rig/core/CatDriver.h"

namespace tvk::rig {

class YaesuFiveByte : public CatDriver {
    Q_OBJECT
public:
    enum class Family { FT847, FT857D, FT840, FT920, FT1000D, FT1000V };
    YaesuFiveByte(Family family, int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~YaesuFiveByte() override;

    void loadPrefs() override;
    void setTrx(const common::OneDxSpotClass &spot) override;
    void switchForVoiceKeyer(int value) override;

    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override;
    void playCwMemory(int memory) override;
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int) override {}
    void setSplitOn() override;
    void setSplitOff() override;
    bool hasCwInterface() override { return false; }
    int readSplitStatus() override { return -1; }
    bool supports(CatOp op) const override
    {
        return (op == CatOp::CmdrSetSplitOn || op == CatOp::CmdrSetSplitOff) && m_family != Family::FT847;
    }
    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_frequencyA; }
    void cmdrSetFrequencyB(double) override {}

    void setVFOA(double kHz) override;
    void setMode(const QString &mode, double kHz) override;

    // The four frequency bytes (8 BCD digits of 10 Hz, ties to even), most
    // significant first for the FT-847/857 class; nothing when out of range.
    std::optional<QByteArray> qrgTo4BCD(double kHz) const;
    bool pollBreak() const { return m_pollBreak; }
    int pollIntervalMs() const { return m_pollMs; }

private:
    void block(quint8 p1, quint8 p2, quint8 p3, quint8 p4, quint8 op);
    void pollForData();
    int modeByte(const QString &mode, double kHz) const;
    void decode();

    Family m_family;
    std::unique_ptr<RigTimer> m_timerPoll;
    DelayedCalls m_delayed;
    int m_pollMs = 1000;
    std::optional<QByteArray> m_dataFromTrx;  // none before the first poll
    bool m_decoded = false;
    // FT-857D: the answers still due, in the order their blocks went (the
    // radio answers in that order): a keying block's one byte, a poll's
    // record. Each is given up after kAnswerTimeoutMs.
    struct Due {
        bool keying = false;
        qint64 at = 0;
    };
    std::deque<Due> m_due;
    static constexpr int kAnswerTimeoutMs = 1000;
    static constexpr size_t kMaxDue = 32;
    int m_recordBytes = 0;  // of the front poll's record
    void expect(bool keying);
    QByteArray withoutKeyingAnswers(const QByteArray &bytes);
    int m_rttyMode = 0, m_pskMode = 0, m_digiMode = 0;
    QString m_useForDataMode = QStringLiteral("RTTY");
    bool m_switchToData = false, m_pollBreak = false;
    QString m_lastSsbMode;
    double m_frequencyA = 0.0;
};

#define TVK_YAESU_FIVE_BYTE(Name, Fam)                                                                      \
    class Name : public YaesuFiveByte {                                                                      \
    public:                                                                                                  \
        Name(int number, Scheduler &s, QObject *parent = nullptr) : YaesuFiveByte(Family::Fam, number, s, parent) {} \
    };
TVK_YAESU_FIVE_BYTE(FT_847, FT847)
TVK_YAESU_FIVE_BYTE(FT_857D, FT857D)
TVK_YAESU_FIVE_BYTE(FT_840, FT840)
TVK_YAESU_FIVE_BYTE(FT_920, FT920)
TVK_YAESU_FIVE_BYTE(FT_1000D, FT1000D)
TVK_YAESU_FIVE_BYTE(FT_1000V, FT1000V)
#undef TVK_YAESU_FIVE_BYTE

} // namespace tvk::rig
