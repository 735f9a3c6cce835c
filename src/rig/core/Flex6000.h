#pragma once
// The FlexRadio 6000 driver over the TCP link: the radio's text API
// ("C<seq>|command"), slices A and B, split, CWX keying (a contest call key
// by key as it is typed), the DAX switch for the voice keyer, and spots on
// the panadapter. A line cut by a chunk boundary waits for its rest. Spot
// fields from outside have blanks turned into 0x7F (as the API wants),
// control characters, "|" and "=" removed, and a bounded length.
#include <QMutex>

#include "rig/core/CatDriver.h"

namespace tvk::rig {

class Flex6000 : public CatDriver {
    Q_OBJECT
public:
    Flex6000(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~Flex6000() override;

    void loadPrefs() override;
    void loadCwPrefs() override;
    void cancelCW() override;
    void switchForVoiceKeyer(int value) override;
    void setTrx(const common::OneDxSpotClass &spot) override;

    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override { command(on ? QStringLiteral("xmit 1") : QStringLiteral("xmit 0")); }
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int wpm) override { command(QStringLiteral("cwx wpm %1").arg(wpm)); }
    void setSplitOn() override;
    void setSplitOff() override { command(QStringLiteral("slice set %1 tx=1").arg(m_sliceAidx)); }
    bool hasCwInterface() override { return true; }
    int readSplitStatus() override { return m_splitIsOn ? 1 : 0; }
    bool supports(CatOp op) const override;
    void sendCw(const QByteArray &text) override;
    void setVfoB(double kHz) override { setVFOB(kHz); }
    bool useTCI() override { return false; }
    bool useFlex() override { return true; }
    void startExchange(const QString &exchange, const QString &call) override;
    void sendScopeSpot2Flex(const SpotForScope &spot) override;
    void sendLoggedScopeSpot2Flex(const SpotForScope &spot) override;
    void clearAllSpotsOnFlex() override;

    QString cmdrGetMode() override;
    double cmdrGetFrequencyA() override { return m_qrgA; }
    double cmdrGetFrequencyB() override { return m_qrgB; }
    void cmdrSetFrequencyB(double kHz) override { setVFOB(kHz); }

    void setVFOA(double kHz) override;
    void setVFOB(double kHz);
    void setMode(const QString &mode, double kHz) override;

    // A field of a "spot add" command, safe to embed.
    static QString spotField(const QString &text);
    QList<SpotForScope> spots() const;
    quint32 sequenceNumber() const { return m_sequenceNumber; }
    QString version() const { return m_version; }
    QString handle() const { return m_myId; }

private:
    void command(const QString &text, const char *ending = "\n");
    void analyseLine(const QString &line);
    void status(const QString &line);
    void reply(const QString &line);
    void splitReport();
    void postModeOf(const QString &radioMode);
    void sliceCheck();
    void sendSpotLine(SpotForScope spot);
    void cleanSpots();
    void cwxSend(const QString &text, int block);

    std::unique_ptr<RigTimer> m_timerSpots;
    DelayedCalls m_delayed;
    mutable QMutex m_lock;
    QList<SpotForScope> m_dxSpotArray;  // newest first
    QByteArray m_partialLine;
    QString m_useForDataMode = QStringLiteral("RTTY");
    QString m_lastSentExchange, m_myId, m_version, m_reportedModeA, m_lastBoundId;
    qint64 m_rttyMode = 0, m_pskMode = 0;
    int m_cwSpeed = 30, m_sentCharacter = 0;
    int m_sliceAidx = 0, m_sliceBidx = 1;
    quint32 m_sequenceNumber = 1;
    bool m_usedForCW = false, m_splitIsOn = false, m_tx0selected = false, m_tx1selected = false;
    bool m_callSending = false, m_sliceAActive = false, m_sliceBActive = false;
    double m_qrgA = 0.0, m_qrgB = 0.0;
};

} // namespace tvk::rig
