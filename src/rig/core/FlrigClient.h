#pragma once
// The driver for a radio that flrig controls: it speaks flrig's XML-RPC
// interface instead of a link of its own, polls VFO A, VFO B, mode and split
// once a second and reports them like any driver. Requests go out one at a
// time from a queue. Split is receive minus transmit with VFO B as the
// transmitter, the sign every driver uses.
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "network/SimpleXMLRPC.h"
#include "rig/core/CatDriver.h"

namespace tvk::network {
class DxLabCommanderServer;
}

namespace tvk::rig {

class XmlRcp_Client : public CatDriver, public network::SimpleXMLRPCDelegate {
    Q_OBJECT
public:
    static constexpr int kPollMs = 1000;
    static constexpr int kSendMs = 10;
    // While flrig is away with an unkey it has not taken, it is looked for
    // this often, so the transmitter is unkeyed as soon as flrig is back.
    static constexpr int kAwayProbeMs = 200;

    XmlRcp_Client(int number, Scheduler &scheduler, QObject *parent = nullptr);
    ~XmlRcp_Client() override;

    void loadPrefs() override;
    void setTrx(const common::OneDxSpotClass &spot) override;

    // CatCommands
    void initTrx() override;
    void deinitTrx() override;
    void newDataFromTrx(const QByteArray &) override {}
    void switchPtt(bool on) override;
    void playCwMemory(int) override {}
    void askForAllCwMemories() override {}
    void writeCwText(const QString &, int) override {}
    void setCwSpeed(int) override {}
    void setSplitOn() override;
    void setSplitOff() override;
    bool hasCwInterface() override { return false; }
    int readSplitStatus() override { return m_splitStatus; }
    bool supports(CatOp op) const override
    {
        return op == CatOp::SetVfoB || op == CatOp::ReadVfoB || op == CatOp::CmdrSetSplitOn ||
               op == CatOp::CmdrSetSplitOff;
    }
    void setVfoB(double kHz) override { setVFOB(kHz); }
    double readVfoB() override { return m_qrgB; }
    // An unkey that has no answer yet goes out now, and its answer is
    // waited for (bounded): the controller is about to let the driver go.
    void sendPendingNow() override;
    // flrig answered the last request: a keying asked while it is away is
    // refused rather than carried out whenever it comes back.
    bool reachesRadio() const override { return m_okayPosted; }

    // CommanderDelegate: a client setting VFO A leaves split as it is.
    double cmdrGetFrequencyA() override { return m_qrgA; }
    QString cmdrGetMode() override;
    void cmdrSetFrequencyA(double kHz) override { setVFOA(kHz, false); }

    void setVFOA(double kHz) override { setVFOA(kHz, true); }
    void setVFOA(double kHz, bool splitOff);
    void setVFOB(double kHz);
    void setMode(const QString &mode, double kHz) override;

    // flrig's mode name in the logbook's naming.
    static QString logbookMode(const QString &flrigMode);
    // flrig's mode name in the digital programs' naming ("USB-D" → "PKTUSB");
    // empty for a mode they have no name for.
    static QString fldigiMode(const QString &flrigMode);
    // The name to set for a requested mode: flrig's own name for it when the
    // list it reported holds one, else the configured names ("Data" and
    // anything unknown take the data-mode name). Empty: nothing to send.
    struct FlrigModeNames {
        QString cw, rtty, psk, data;
    };
    static QString flrigModeFor(const QString &mode, double kHz, const QStringList &offered,
                                const FlrigModeNames &configured);
    QStringList offeredModes() const { return m_offeredModes; }

    // Poll and send steps (timers call them; tests too).
    void pollNow();
    void sendDataNow();
    void probeWhileAway();
    QStringList queuedMethods() const { return m_arrayToSend.queued(); }
    bool requestUnderWay() const { return m_arrayToSend.underWay(); }

    void simpleXMLRPCDidFinishWithData(network::SimpleXMLRPC *client, const QVariant &value) override;
    void simpleXMLRPCDidFailWithData(network::SimpleXMLRPC *client, const QVariant &fault) override;
    void simpleXMLRPCDidFailWithError(network::SimpleXMLRPC *client, const network::XmlRpcError &error) override;

private:
    network::SimpleXMLRPC *makePoller(const QString &method);
    void queueOneShot(const QString &method, const QVariant &parameter = QVariant());
    void dropPollers();
    void postAvailable(bool available);
    void postSplitState();

    network::SimpleXMLRPC *m_modePoller = nullptr;
    network::SimpleXMLRPC *m_frequencyPollerA = nullptr;
    network::SimpleXMLRPC *m_frequencyPollerB = nullptr;
    network::SimpleXMLRPC *m_splitPoller = nullptr;
    // The one-shot calls wait in it until their answer.
    network::XmlRpcSendQueue m_arrayToSend{this, this};
    std::unique_ptr<RigTimer> m_timerPoll;
    std::unique_ptr<RigTimer> m_timerSendData;
    std::unique_ptr<RigTimer> m_timerAwayProbe;
    QString m_flrigHost;
    QString m_modeA;
    QString m_cwMode, m_rttyMode, m_pskMode, m_dataMode;
    quint16 m_flrigPort = 0;
    int m_splitStatus = -1;
    // The program's last PTT request (-1 none yet): sent again when flrig
    // answers after a failure, so that an unkey lost meanwhile still arrives.
    int m_pttWish = -1;
    // An unkey was asked and flrig has not answered it yet.
    bool m_unkeyUnanswered = false;
    double m_qrgA = 0.0;
    double m_qrgB = 0.0;
    bool m_errorPosted = false;
    bool m_okayPosted = false;
    bool m_getModesSent = false;
    QStringList m_offeredModes;  // what the connected flrig reported
    QUrl m_rpcUrl;
};

} // namespace tvk::rig
