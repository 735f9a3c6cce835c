#pragma once
// The driver for every Icom radio not run by a full-control window: polls
// the radio and switches it to transceive, decodes frequency, mode, data
// mode, transmit state and keyer speed, derives split from the transmit
// state, and carries tuning, mode, split, PTT, CW, keyer speed, keyer and
// voice memories. One frame leaves per 0.1 s tick; CW frames go first.
// Replies count only when they come from the radio's address to this
// controller (E0) or to everyone (00): echoes and other radios on the bus
// are ignored.
#include <deque>

#include "rig/core/CatDriver.h"
#include "rig/core/CivCodec.h"

namespace tvk::rig {

class Icom : public CatDriver {
    Q_OBJECT
public:
    Icom(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~Icom() override;

    // The model's command table.
    struct Model {
        QByteArray transceive;  // data after 1A, empty when none
        enum DataCmd { NoData, Data04, Data06, Data06F, In26 } dataCmd = NoData;
        bool canCW = false;
        int memoriesRead = 0;
        bool memoriesWrite = false;
        bool voice = false;
        QByteArray voiceSwitch;  // the two bytes after 1A 05
        enum PollData { Poll04, Poll06, PollNone } pollData = Poll06;
    };
    static Model modelFor(const QString &name);

    void initAsNumber(int number) override;
    void loadPrefs() override;
    void loadCwPrefs() override;
    void cancelCW() override;
    void switchForVoiceKeyer(int value) override;
    void setTrx(const common::OneDxSpotClass &spot) override;

    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &bytes) override;
    void switchPtt(bool on) override;
    void playCwMemory(int) override {}
    void askForAllCwMemories() override;
    void writeCwText(const QString &text, int memory) override;
    void setCwSpeed(int wpm) override;
    void setSplitOn() override;
    void setSplitOff() override;
    bool hasCwInterface() override { return m_canCW; }
    int readSplitStatus() override { return m_splitInfo; }
    bool supports(CatOp op) const override;
    void startVoicePlayer(quint8 memory) override;
    void sendCw(const QByteArray &text) override;
    void setVfoB(double kHz) override;
    // The transmit frequency while in split, learnt while transmitting.
    double readVfoB() override { return m_splitSet == 1 ? m_qrgTx : 0.0; }
    void sendPendingNow() override;

    QString cmdrGetMode() override { return m_fldigiMode; }
    double cmdrGetFrequencyA() override { return m_qrgRx > 0 ? m_qrgRx : m_lastReceivedFrequenvy; }

    void setVFOA(double kHz) override;
    void setMode(const QString &mode, double kHz) override;

    // State, for tests.
    int queued() const { return int(m_dataToSend.size()); }
    int cwSpeed() const { return m_cwSpeed; }
    quint8 icomAddress() const { return m_icomAddress; }

private:
    QByteArray cmd(const QByteArray &body) const { return civ::frame(m_icomAddress, civ::kController, body); }
    void queue(const QByteArray &body);
    void queuePause() { m_dataToSend.push_back({}); }
    std::optional<QByteArray> qrgBytes(double kHz, bool allowFour) const;
    void setDataMode(bool on);
    void sendTick();
    void poll();
    void sendCwNext8(bool fromTimer);
    void ask4Speed();
    void analyseFrame(const QByteArray &f, double &chunkQrg, QString &chunkMode);
    void reportSplit();
    bool is7610Class() const;

    std::deque<QByteArray> m_dataToSend;
    std::deque<QByteArray> m_cwDataToSend;
    int m_pskMode = 0, m_rttyMode = 0, m_wsjtMode = 0;
    int m_splitInfo = -1;
    // The radio's own split answer (0F): 1 on, 0 off, -1 not read yet.
    int m_splitSet = -1;
    int m_cwSpeed = 0;
    quint8 m_icomAddress = 0x94;
    quint8 m_filterToUse = 1;
    QString m_trxName;
    civ::CivFrameSplitter m_lastDataPart;
    QString m_useForDataMode = QStringLiteral("RTTY");
    QString m_textForCwOutput;
    bool m_canCW = false;
    bool m_usedForCW = false;
    bool m_dataModeShouldBeOn = false;
    bool m_pttIsOn = false;
    double m_lastReceivedFrequenvy = 0.0;
    // A dial read in split waits for the transmit state that follows it:
    // read while transmitting it is the transmit frequency, not the dial.
    double m_heldQrg = 0.0;
    double m_qrgTx = 0.0, m_qrgRx = 0.0;
    Model m_model;
    std::unique_ptr<RigTimer> m_cwTimer, m_speedTimer, m_pollTimer, m_sendTimer;
};

} // namespace tvk::rig
