#pragma once
// The audio stream of the Icom network link. Transmit samples are packed on
// a worker queue of their own; received packets are split into the two
// receiver channels on that worker too and handed to the delegate there, so
// sound never waits for the main thread.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <atomic>
#include <memory>

#include "rig/core/icomnet/CommonStream.h"

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::rig::icomnet {

class AudioStreamDelegate {
public:
    virtual ~AudioStreamDelegate() = default;
    // Called on the audio worker.
    virtual void newAudioDataFromTrx(const QByteArray &first, const QByteArray &second, bool is8Bit) = 0;
    virtual void streamIsConnected(const QString &name, bool connected) = 0;
    virtual void streamTxErrors(const QString &name, double percent) { (void)name, (void)percent; }
    virtual void streamRxErrors(const QString &name, double percent) { (void)name, (void)percent; }
    virtual bool rxIs8bits() const = 0;
};

class AudioStream : public QObject, public StreamCommonDelegate {
public:
    AudioStream(AudioStreamDelegate &delegate, Scheduler &scheduler, QObject *parent = nullptr);
    ~AudioStream() override;

    bool startToHost(const QHostAddress &host, quint16 port, int localPort = -1);
    // Thread-safe; packed and sent on the audio worker.
    void newAudioData(const QByteArray &samples, bool is8bitsOnly);
    void sendDisconnect();
    void setStreamSubRxAudio(bool on) { m_streamSubRxAudio = on; }
    CommonStream *common() const { return m_common.get(); }
    // Waits until the worker has done what was handed to it (tests, shutdown).
    void waitForWorker();

private:
    // StreamCommonDelegate
    void pkt6Rcvd() override;
    void newUnhandledData(const QByteArray &data) override;
    void streamIsConnected(const QString &name, bool connected) override;
    void streamTxErrors(const QString &name, double percent) override { m_delegate.streamTxErrors(name, percent); }
    void streamRxErrors(const QString &name, double percent) override { m_delegate.streamRxErrors(name, percent); }

    AudioStreamDelegate &m_delegate;
    Scheduler &m_scheduler;
    std::unique_ptr<CommonStream> m_common;
    std::atomic<bool> m_streamSubRxAudio{false};
    std::atomic<bool> m_closing{false};
    AudioPacker m_packer;  // touched only on the worker
    // Last: ends (finishing its tasks) before the stream it sends on.
    std::unique_ptr<platform::SerialQueue> m_audioQueueOut;
};

} // namespace tvk::rig::icomnet
