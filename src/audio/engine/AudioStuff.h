#pragma once
// The audio bridge of an Icom radio on the network: the radio's receiver
// audio (main and sub receiver, 8- or 16-bit at 48 kHz) is buffered and
// played on an output card, main left and sub right; the microphone of an
// input card goes to the radio as 8- or 16-bit blocks. Its owner, the
// radio's network audio window, is its delegate.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/engine/AFManager.h"
#include "audio/engine/RealtimeLineQueue.h"

class QTimer;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::audio {

class AudioStuffDelegate {
public:
    virtual ~AudioStuffDelegate() = default;
    // One block of microphone audio for the radio, on the bridge's send queue.
    virtual void newAudioToTrx(const QByteArray &block) = 0;
    // Every 0.5 s on the main thread: whether microphone audio went out since the last call.
    virtual void audioToTrxActive(bool active) = 0;
};

// The radio's sample forms: 8-bit unsigned with 127 as silence, or signed
// 16-bit little-endian. Both directions clamp to full scale.
float icomSampleToFloat(const char *sample, bool is8Bit);
void icomSamplesToFloats(const char *bytes, int samples, bool is8Bit, float gain, float *out);
QByteArray floatsToIcomSamples(const float *samples, int count, bool is8Bit);

class AudioStuffCardDelegate;

class AudioStuff : public QObject {
public:
    static constexpr int kRate = 48000;
    static constexpr int kBlockSamples = 512;
    // Larger blocks than any radio sends, and odd 16-bit blocks, are dropped.
    static constexpr int kMaxBlockBytes = 64 * 1024;
    // A stored buffer length beyond this is taken as this.
    static constexpr int kMaxBufferMs = 5000;

    explicit AudioStuff(std::shared_ptr<AudioBackend> backend = {}, QObject *parent = nullptr);
    ~AudioStuff() override;

    void setDelegate(AudioStuffDelegate *delegate);
    void setPopSoundCardOut(AFPopUp *popup) { m_popOut = popup; }
    void setPopSoundCardIn(AFPopUp *popup) { m_popIn = popup; }
    void setBufferlengthInMs(int ms);
    int bufferlengthInMs() const { return m_bufferMs.load(); }
    void setTxIs8bitsOnly(bool on) { m_txIs8bitsOnly.store(on); }
    bool txIs8bitsOnly() const { return m_txIs8bitsOnly.load(); }
    void volumeOutChanged(float gain) { m_reqVolume.store(gain); }
    void volumeOutSubChanged(float gain) { m_reqVolumeSub.store(gain); }
    float reqVolume() const { return m_reqVolume.load(); }
    float reqVolumeSub() const { return m_reqVolumeSub.load(); }

    // Opens the cards (devices as last chosen) without starting them.
    void start();
    void deInit();
    void startOutput();
    void stopOutput();
    void startInput();
    void stopInput();
    void resetAudioData();

    // Receiver audio from the radio, on any thread; queued at once.
    void newAudioDataFromTrx(const QByteArray &main, const QByteArray &sub, bool is8Bit);

    // As the cards call them (output: real-time thread; input: consumer thread).
    bool outputNeeded(float *const *buffers, int numberOfBuffers, int samples);
    void inputReceived(const float *const *buffers, int numberOfBuffers, int samples);

    AFOutputSoundcard *outputSoundcard() const { return m_output.get(); }
    AFInputSoundcard *inputSoundcard() const { return m_input.get(); }
    bool isPaused() const { return m_pause.load(); }
    bool rxIs8bits() const { return m_rxIs8bitsMirror.load(); }
    // Blocks refused as malformed since the bridge was made.
    quint64 droppedBlocks() const { return m_droppedBlocks.load(); }
    // Bytes waiting in the main and the sub receiver's buffer.
    std::pair<qint64, qint64> bufferedBytes() const;
    // Bytes both buffers must exceed before playback (re)starts.
    static qint64 thresholdBytes(int ms, bool is8Bit) { return qint64(ms) * 48 * (is8Bit ? 1 : 2); }
    // Waits until both queues have done what was handed to them (tests).
    void waitForQueues();
    // Posts the debug lines the audio threads stored (a timer does it too).
    int postDebugLines() { return m_lines.postAsWriteDebug(); }
    RealtimeLineQueue &debugLines() { return m_lines; }
    // The 0.5 s tick of the transmit lamp (its timer calls it).
    void tellTransmitActivity();

private:
    friend class AudioStuffCardDelegate;
    // Bytes of one receiver: appended at the back, taken from the front.
    struct ByteFifo {
        std::vector<char> data;
        std::size_t head = 0;
        qint64 size() const { return qint64(data.size() - head); }
        const char *front() const { return data.data() + head; }
        void append(const QByteArray &bytes);
        void take(qint64 n) { head += std::size_t(n); }
        void dropNewest(qint64 n);
        void clear() { data.clear(), head = 0; }
    };
    void storeBuffered(const QByteArray &main, const QByteArray &sub, bool is8Bit);
    void pushDirect(const QByteArray &main, const QByteArray &sub, bool is8Bit, float gain, float gainSub);
    void takeWidth(bool is8Bit);  // under m_lock
    void deviceChanged(AFSoundcard *card, const std::shared_ptr<AFDevice> &device);
    void resumeOnNewDevice(AFSoundcard *card);

    std::unique_ptr<AFManager> m_manager;
    std::shared_ptr<AudioStuffCardDelegate> m_cardDelegate;
    std::unique_ptr<AFOutputSoundcard> m_output;
    std::unique_ptr<AFInputSoundcard> m_input;
    AFPopUp *m_popOut = nullptr;
    AFPopUp *m_popIn = nullptr;
    QTimer *m_timerAudioToTrxIsRunning = nullptr;
    QTimer *m_lineTimer = nullptr;

    mutable std::mutex m_lock;  // the two receiver buffers and their width
    ByteFifo m_audioData, m_audioDataSub;
    bool m_rxIs8bits = false;
    std::atomic<bool> m_rxIs8bitsMirror{false};
    std::atomic<bool> m_pause{true};
    std::atomic<int> m_bufferMs{50};
    std::atomic<float> m_reqVolume{1.0f}, m_reqVolumeSub{1.0f};
    std::atomic<bool> m_txIs8bitsOnly{false};
    std::atomic<bool> m_audioToTrxIsActive{false};
    std::atomic<bool> m_sending{false};
    bool m_playing = false; // between startOutput and stopOutput
    std::atomic<quint64> m_droppedBlocks{0};
    std::vector<float> m_directMain, m_directSub;  // audioQueueIn only

    std::mutex m_delegateLock;
    AudioStuffDelegate *m_delegate = nullptr;
    RealtimeLineQueue m_lines;
    bool m_ended = false;

    // Last: they finish their tasks before the rest goes.
    std::unique_ptr<platform::SerialQueue> m_audioQueueIn;
    std::unique_ptr<platform::SerialQueue> m_audioQueueOut;
};

} // namespace tvk::audio
