#pragma once
// The two output cards of a voice-memory settings page: the card that feeds
// the radio, whose device and three volumes the voice keyer plays with, and
// the card through which the operator listens to a recording. The page's
// device pop-ups and sliders are kept by the cards. Everything runs on the
// main thread except the test card's request for audio, which comes on the
// engine's thread and only marks the end; the main thread stops the card and
// closes the file.
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QComboBox;
class QSlider;

namespace tvk::audio {

class AFManager;
class AFOutputSoundcard;
class AFSoundcard;
class AFSoundfile;
class AudioBackend;
class CardControls;
class VoiceMemoryCardsDelegate;

class VoiceMemoryCards {
public:
    struct Hooks {
        // The operator moved a volume of the radio card.
        std::function<void()> radioVolumeChanged;
        // The operator chose another device for a card.
        std::function<void(bool radioCard)> deviceChanged;
    };
    // `backend` empty: the sound server.
    VoiceMemoryCards(std::shared_ptr<AudioBackend> backend, Hooks hooks);
    ~VoiceMemoryCards();
    VoiceMemoryCards(const VoiceMemoryCards &) = delete;
    VoiceMemoryCards &operator=(const VoiceMemoryCards &) = delete;

    // Makes both cards (512-frame buffers) and hands them their controls;
    // the sliders are the volume elements 0, 1 and 2. Once.
    void start(QComboBox *radioDevice, const std::array<QSlider *, 3> &radioSliders, QComboBox *testDevice,
               const std::array<QSlider *, 3> &testSliders);
    bool started() const { return bool(m_manager); }

    // The stored devices (unique or display names, empty: none stored) and the
    // radio card's stored volumes.
    struct Stored {
        QString radio, test;
        std::array<std::optional<double>, 3> radioLevels;
    };
    // Selects the stored devices; the radio volumes are set when its device is
    // found and differs from the test card's. False when a stored device is
    // absent today (that card keeps the default device).
    bool restore(const Stored &stored);
    // What to store for a card: its device's unique name when the operator
    // chose it or nothing is stored yet; nothing otherwise, so that a device
    // absent today stays stored for the day it is back.
    std::optional<QString> deviceToStore(bool radioCard, const QString &stored) const;

    // Plays a recording on the test card; false when it does not open or the
    // card does not start. A test playing ends first.
    bool playTest(const QString &path);
    void stopTest();
    bool testIsPlaying() const { return m_audioOutIsActive.load(); }
    // The page closes: a test ends, the radio card stops, the cards forget the page.
    void windowWillClose();

    AFOutputSoundcard *radioCard() const { return m_radio.get(); }
    AFOutputSoundcard *testCard() const { return m_test.get(); }
    // The test card's render call.
    bool outputNeeded(float *const *buffers, int numberOfBuffers, int samples);

private:
    friend class VoiceMemoryCardsDelegate;
    void volumeChanged(AFSoundcard *card);
    void deviceChanged(AFSoundcard *card);

    std::shared_ptr<AudioBackend> m_backend;
    Hooks m_hooks;
    // The controls outlive the cards that keep them.
    std::unique_ptr<CardControls> m_controls;
    std::unique_ptr<AFManager> m_manager;
    std::unique_ptr<AFOutputSoundcard> m_radio, m_test;
    std::shared_ptr<VoiceMemoryCardsDelegate> m_delegate;
    std::unique_ptr<AFSoundfile> m_file;
    std::mutex m_fileLock;  // the render thread only tries it
    std::atomic<bool> m_audioOutIsActive{false};
    std::atomic<bool> m_finished{false};
    bool m_restoring = false;
    bool m_radioChosen = false, m_testChosen = false;
    QObject m_context;  // the stop queued from the render thread lands here
};

} // namespace tvk::audio
