#pragma once
// The link to fldigi over its XML-RPC interface. Four roles, each its own
// setting: fldigi as the radio source ("UseFldigiForCat"), fldigi as a
// follower of the radio ("SendTrxDataToFldigi"), fldigi's transmit state as
// PTT ("UseForFldigiPtt"), and the contest window's RTTY text. Main thread
// only; requests go out one at a time from a queue.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "common/OneDxSpotClass.h"
#include "common/PttClaim.h"
#include "network/SimpleXMLRPC.h"

class QTimer;

namespace tvk::network {

class FldigiContestDelegate {
public:
    virtual ~FldigiContestDelegate() = default;
    // True while the receiver shows the text (fast polling wanted).
    virtual bool newTextRcvd(const QString &text) = 0;
    virtual void newTextSent(const QString &text) = 0;
};

class Fldigi : public QObject, public SimpleXMLRPCDelegate {
    Q_OBJECT
public:
    static constexpr int kSearchIntervalMs = 10000;
    static constexpr int kPttIntervalMs = 200;
    static constexpr int kContestSlowMs = 6000;
    static constexpr int kContestFastMs = 180;

    Fldigi();
    ~Fldigi() override;

    void loadPrefs();
    void sendDataNow();
    void pollNow();
    void pollForPtt();
    void pollForContest();
    void sendTrxData();

    void setTrx(const common::OneDxSpotClass &spot);
    void sendFrequency(double kHz);
    void sendMode(const QString &mode);
    void cancelTX();

    void addTxText(const QString &text);
    void setPttOn();
    void setContestDelegate(FldigiContestDelegate *delegate) { m_contestDelegate = delegate; }
    FldigiContestDelegate *contestDelegate() const { return m_contestDelegate; }

    // fldigi's mode name in the logbook's naming ("USB" is "SSB").
    static QString logbookMode(const QString &fldigiMode);

    // State for the tests and the network window.
    int pollIntervalMs() const { return m_pollIntervall; }
    int currentPollMs() const;
    int currentPttPollMs() const;
    int currentContestPollMs() const;
    bool searchModus() const { return m_searchModus; }
    bool pttIsOn() const { return m_pttIsOn; }
    // The radio is keyed because fldigi transmits.
    bool keysTheRadio() const { return m_pttClaim.holds(); }
    QUrl rpcUrl() const { return m_rpcUrl; }

    void simpleXMLRPCDidFinishWithData(SimpleXMLRPC *client, const QVariant &value) override;
    void simpleXMLRPCDidFailWithData(SimpleXMLRPC *client, const QVariant &fault) override;
    void simpleXMLRPCDidFailWithError(SimpleXMLRPC *client, const XmlRpcError &error) override;

private:
    void stopTimers();
    void dropPollers();
    QTimer *makeTimer(int ms, void (Fldigi::*slot)());
    SimpleXMLRPC *makePoller(const QString &method);
    void queueOneShot(const QString &method, const QVariant &parameter = QVariant());
    void postAvailable(bool available);
    void leaveSearchMode();
    // fldigi no longer answers, or is no longer followed: a radio it keyed
    // is unkeyed at once.
    void fldigiGone();

    QUrl m_rpcUrl;
    SimpleXMLRPC *m_modePoller = nullptr;
    SimpleXMLRPC *m_pttPoller = nullptr;
    SimpleXMLRPC *m_frequencyPoller = nullptr;
    SimpleXMLRPC *m_rxTextPoller = nullptr;
    SimpleXMLRPC *m_txTextPoller = nullptr;
    QTimer *m_timerPoll = nullptr;
    QTimer *m_timerPttPoller = nullptr;
    QTimer *m_timerContestTextPoller = nullptr;
    QTimer *m_timerSendTrxInfo = nullptr;
    QTimer *m_timerSendData = nullptr;
    QVariant m_qrgToSet;
    QString m_modeToSet;
    int m_pollIntervall = 1000;
    bool m_setModeFirst = false;
    bool m_useForCat = false;
    bool m_useForSendTrxData = false;
    bool m_useForPTT = false;
    bool m_useForContest = false;
    bool m_useForContestRxOnly = false;
    bool m_isAlive = true;
    bool m_errorPosted = false;
    bool m_okayPosted = false;
    bool m_pttIsOn = false;
    bool m_searchModus = false;
    bool m_contestModeIsActive = false;
    // What fldigi last reported as source, so that the follower does not send it back.
    double m_lastReadKHz = -1.0;
    XmlRpcSendQueue m_arrayToSend{this, this};
    FldigiContestDelegate *m_contestDelegate = nullptr;
    quint64 m_followerObservers[2] = {0, 0};
    common::PttClaim m_pttClaim;
    QUrl m_keyedFldigi;  // the fldigi this program asked to transmit
};

} // namespace tvk::network
