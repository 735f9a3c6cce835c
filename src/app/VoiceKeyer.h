#pragma once
// The logging window's voice memories: memory n plays the recording the
// audio preferences assigned to it, from the voice-keyer folder, through the
// radio's sound card, switching the radio's audio source and (when wanted)
// its transmitter around the playback. Or the radio plays its own memory.
#include "app/Services.h"
#include "common/PttClaim.h"

#include <QObject>
#include <QString>

class QTimer;

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tvk::audio {
class AFManager;
class AFOutputSoundcard;
class AFSoundfile;
class AudioBackend;
} // namespace tvk::audio

namespace tvk::app {

class VoiceKeyerCardDelegate;

class VoiceKeyer : public VoicePlayer {
public:
    struct Hooks {
        // "UseTrxVoicePlayer": both radios are asked to play their memory n.
        std::function<void(int memory)> playOnRadios;
        std::function<void(const QString &message, const QString &informative)> alert;
        // A microHAM keyer's player indicator (memory, progress, level; 255, 0, 0
        // at the end), on the main thread; unset while no such keyer is in use.
        std::function<void(int message, int progress, int level)> dvkPlayer;
        // The settings it plays by; the logging window's unless set.
        struct Keys {
            // The recording's name within the voice-keyer folder (empty or
            // "NIL": none); unset reads "AudioMemory_<n>".
            std::function<QString(int memory)> fileName;
            QString useTrxPlayer = QStringLiteral("UseTrxVoicePlayer");
            QString soundcard = QStringLiteral("AudioSoundcardForRadio");
            QString outLevelPrefix = QStringLiteral("AudioOutLevel_");
            QString switchPtt = QStringLiteral("SwitchPttForAudioLog");
            // No card chosen: the default output plays, with a warning once.
            bool defaultCardWhenUnset = false;
            // A recording the sound-file reader refuses is reported, not skipped silently.
            bool alertUnreadableFile = false;
        } keys;
        std::function<void(const QString &line)> warning;
    };
    // The contest window's settings: its memories and QTC messages, its
    // card, levels and transmitter switch.
    static Hooks::Keys contestKeys();
    // `backend` empty: the sound server.
    explicit VoiceKeyer(Hooks hooks, std::shared_ptr<audio::AudioBackend> backend = {});
    ~VoiceKeyer() override;

    void playAudioMemory(int number) override;
    bool isPlaying() const override { return m_playingIdx >= 0; }
    // Ends a playback at once: card stopped, file closed, radio released.
    void stopPlaying() override;

    int playingMemory() const { return int(m_playingIdx); }
    // The length of the recording playing, in seconds (0 when none).
    double playingDuration() const;
    audio::AFOutputSoundcard *soundcard() const { return m_card.get(); }
    // The render thread's call (tests drive the fake card through it).
    bool outputNeeded(float *const *buffers, int numberOfBuffers, int samples);
    // A card that stops asking for sound never ends the playback by itself:
    // the radio is released this long after the recording should have ended.
    static constexpr int kStallMarginMs = 3000;
    void setStallMarginMsForTesting(int ms) { m_stallMarginMs = ms; }

private:
    void beginOutput(int generation);
    void endNotifications();
    void finishOnMain(int generation);

    Hooks m_hooks;
    std::shared_ptr<audio::AudioBackend> m_backend;
    std::unique_ptr<audio::AFManager> m_manager;
    std::unique_ptr<audio::AFOutputSoundcard> m_card;
    std::shared_ptr<VoiceKeyerCardDelegate> m_delegate;
    std::unique_ptr<audio::AFSoundfile> m_file;
    std::mutex m_fileLock;  // the render thread only tries it, never waits
    std::atomic<bool> m_audioOutIsActive{false};
    std::atomic<bool> m_finished{false};
    bool m_switchPttForAudio = false;
    common::PttClaim m_pttClaim;
    QTimer *m_stallTimer = nullptr;
    int m_stallMarginMs = kStallMarginMs;
    bool m_sourceSwitched = false;
    qint64 m_playingIdx = -1;
    double m_duration = 0;
    bool m_warnedDefaultCard = false;
    int m_generation = 0;
    int m_band[2] = {-1, -1};  // per radio, the band it last reported
    // The keyer's indicator: the render thread stores every eleventh report,
    // a main-thread timer sends it on (the keyer's line is the main thread's).
    std::atomic<int> m_soundCycle{0};
    std::atomic<int> m_dvkReport{-1};  // progress << 8 | level, -1 when sent
    QTimer *m_dvkTimer = nullptr;
    void sendDvkReport();
    QObject m_context;  // timers and calls from the render thread land here
};

} // namespace tvk::app
