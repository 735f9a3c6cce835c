/*
 * Carries audio to and from the radio over one CommonStream, with the packing and splitting done
 * in order on a serial worker queue. startToHost has to come first: until it has made the stream,
 * newAudioData drops its samples. m_closing, set at the end, makes tasks still queued return
 * without work.
 */
#include "rig/core/icomnet/AudioStream.h"

#include "platform/Queues.h"

namespace tvk::rig::icomnet {

AudioStream::AudioStream(AudioStreamDelegate &delegate, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_scheduler(scheduler),
      m_audioQueueOut(std::make_unique<platform::SerialQueue>(QStringLiteral("audioQueueOut")))
{
}

AudioStream::~AudioStream()
{
    // Resetting the queue lets its waiting tasks run out while m_common, whose bare pointer they
    // hold, still exists.
    m_closing = true;
    m_audioQueueOut.reset();
}

bool AudioStream::startToHost(const QHostAddress &host, quint16 port, int localPort)
{
    m_common = std::make_unique<CommonStream>(*this, m_scheduler);
    return m_common->openDataStream(QStringLiteral("Audio"), host, port, localPort, false);
}

void AudioStream::newAudioData(const QByteArray &samples, bool is8bitsOnly)
{
    CommonStream *common = m_common.get();
    if (!common)
        return;
    m_audioQueueOut->async([this, common, samples, is8bitsOnly] {
        if (m_closing)
            return;
        for (const QByteArray &p : m_packer.add(samples, is8bitsOnly, common->localSID(), common->remoteSID()))
            common->sendTrackedPaket(p);
    });
}

void AudioStream::waitForWorker() { m_audioQueueOut->sync([] {}); }

void AudioStream::sendDisconnect()
{
    // Set before the wait, so queued tasks fall through and no audio packet follows the goodbye.
    m_closing = true;
    waitForWorker();  // the worker never waits for this thread
    if (m_common)
        m_common->sendDisconnect();
}

void AudioStream::pkt6Rcvd() { icomNetLog(QStringLiteral("[Audio] Init finished")); }

void AudioStream::newUnhandledData(const QByteArray &data)
{
    if (audioPrefixOf(data) == AudioPrefix::None || data.size() < 25) {
        icomNetLog(QStringLiteral("[Audio] Unhandled socket in: %1").arg(QString::fromLatin1(data.left(32).toHex(' '))));
        return;
    }
    // Both settings are read when the packet arrives, so a later change does not alter how this
    // one is split.
    const bool subRx = m_streamSubRxAudio;
    const bool rx8 = m_delegate.rxIs8bits();
    m_audioQueueOut->async([this, data, subRx, rx8] {
        if (m_closing)
            return;
        if (const auto ch = splitReceivedAudio(data, subRx, rx8))
            m_delegate.newAudioDataFromTrx(ch->first, ch->second, ch->is8Bit);
    });
}

void AudioStream::streamIsConnected(const QString &name, bool connected) { m_delegate.streamIsConnected(name, connected); }

} // namespace tvk::rig::icomnet
