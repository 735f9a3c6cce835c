#pragma once
// The control stream of the Icom network link: logs in, obtains and renews
// the radio's token, asks for the CI-V and audio streams and owns them. The
// controller talks to this one object.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

#include "rig/core/icomnet/AudioStream.h"
#include "rig/core/icomnet/CommonStream.h"
#include "rig/core/icomnet/SerialStream.h"

namespace tvk::rig::icomnet {

class ControlStreamDelegate {
public:
    virtual ~ControlStreamDelegate() = default;
    // CI-V bytes of the radio, on the main thread.
    virtual void newDataFromTrx(const QByteArray &civ) = 0;
    // Audio of the two receiver channels, on the audio worker.
    virtual void newAudioDataFromTrx(const QByteArray &first, const QByteArray &second, bool is8Bit)
    {
        (void)first, (void)second, (void)is8Bit;
    }
    virtual void newTurnaroundTime(double ms) { (void)ms; }
    // "Control", "Serial" or "Audio".
    virtual void streamIsConnected(const QString &name, bool connected) = 0;
    virtual void streamTxErrors(const QString &name, double percent) { (void)name, (void)percent; }
    virtual void streamRxErrors(const QString &name, double percent) { (void)name, (void)percent; }
    // No login is possible or the radio refused it; the reason is for the operator.
    virtual void loginFailed(const QString &reason) = 0;
};

class ControlStream : public QObject,
                      public StreamCommonDelegate,
                      public SerialStreamDelegate,
                      public AudioStreamDelegate {
public:
    // Local ports of the three streams; -1 binds the radio's own numbers.
    struct LocalPorts {
        int control = -1, serial = -1, audio = -1;
    };

    ControlStream(ControlStreamDelegate &delegate, Scheduler &scheduler, QString host, int controlPort,
                  int serialPort, int audioPort, const QString &userName, const QString &password,
                  QObject *parent = nullptr);
    ~ControlStream() override;

    void setLocalPorts(LocalPorts ports) { m_localPorts = ports; }
    void setStreamSubRxAudio(bool on) { m_streamSubRxAudio = on; }
    void setRxIs8bitsOnly(bool on) { m_rxIs8bitsOnly = on; }
    void setTxIs8bitsOnly(bool on) { m_txIs8bitsOnly = on; }
    void setTxSeqBufLengthMs(quint16 ms) { m_txSeqBufLengthMs = ms; }
    bool streamSubRxAudio() const { return m_streamSubRxAudio; }

    // False when no login is possible (credentials) or the socket cannot open.
    bool start();
    void sendDataToTrx(const QByteArray &civ);
    void disconnectRadio();
    void openAudioStream();
    void closeAudioStream();
    // Any thread: the audio window's microphone.
    void newAudioDataToTrx(const QByteArray &samples);
    bool txIs8bitsOnly() const { return m_txIs8bitsOnly; }
    bool rxIs8bits() const override { return m_rxIs8bitsOnly; }

    bool isEnded() const { return m_ended; }
    CommonStream *common() const { return m_common.get(); }
    SerialStream *serial() const { return m_serial.get(); }
    AudioStream *audio() const { return m_audio.get(); }

private:
    void open(const QHostAddress &address);
    quint16 takeInner();
    void sendLogin();
    void sendToken(quint8 code);
    void sendConnectionRequest();
    void startReauth();
    void reauthTick();
    void handleAnswer(const QByteArray &d);
    void dropCommon();
    void dropAudio();
    template <typename T>
    void dropLater(std::unique_ptr<T> &p);

    // StreamCommonDelegate (the "Control" stream)
    void pkt6Rcvd() override;
    void newUnhandledData(const QByteArray &data) override;
    void newTurnaroundTime(double ms) override;
    // Shared by all three streams.
    void streamIsConnected(const QString &name, bool connected) override;
    void streamTxErrors(const QString &name, double percent) override { m_delegate.streamTxErrors(name, percent); }
    void streamRxErrors(const QString &name, double percent) override { m_delegate.streamRxErrors(name, percent); }
    // SerialStreamDelegate
    void newDataFromSerialStream(const QByteArray &civ) override;
    // AudioStreamDelegate
    void newAudioDataFromTrx(const QByteArray &first, const QByteArray &second, bool is8Bit) override;

    ControlStreamDelegate &m_delegate;
    Scheduler &m_scheduler;
    DelayedCalls m_delayed;
    std::unique_ptr<CommonStream> m_common;
    std::unique_ptr<SerialStream> m_serial;
    std::unique_ptr<AudioStream> m_audio;
    // The audio stream as other threads may use it; changed with m_audio.
    std::mutex m_audioSendLock;
    AudioStream *m_audioForSending = nullptr;
    std::unique_ptr<RigTimer> m_reAuthTimer;
    std::unique_ptr<RigTimer> m_reAuthRetryTimer;
    QString m_remoteHostText;
    QHostAddress m_remoteHost;
    LocalPorts m_localPorts;
    qint64 m_reAuthCounter = 0;
    quint16 m_controlStreamPort = 50001, m_serialStreamPort = 50002, m_audioStreamPort = 50003;
    std::mutex m_lock_1;
    quint16 m_authInnerSendSeq = 0;
    quint32 m_audioSampleRate = 48000;
    QByteArray m_authID;
    QByteArray m_a8replyID;
    QByteArray m_radioName;
    EncodedCredential m_encodedUserName16;
    EncodedCredential m_encodedPassword16;
    bool m_authOk = false, m_gotA8ReplyID = false, m_audioRequestOkay = false;
    bool m_streamSubRxAudio = false, m_rxIs8bitsOnly = false, m_txIs8bitsOnly = false;
    quint16 m_txSeqBufLengthMs = 200;
    bool m_ended = false;
    int m_lookupId = -1;
    // Streams dropped but not yet deleted: they go with this object at the latest.
    std::vector<QPointer<QObject>> m_dropped;
};

} // namespace tvk::rig::icomnet
