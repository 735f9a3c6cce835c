#pragma once
// The audio page of the preferences: the eight voice memories of the logging
// window, the sound card that plays them to the radio with its three levels,
// keying the transmitter while one plays, the radio's own player instead,
// and a second card that plays a memory to the operator for checking.
#include <QMap>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace tvk::audio {
class AFManager;
class AFOutputSoundcard;
class AFSoundcard;
class CardControls;
class AFSoundfile;
class AudioBackend;
} // namespace tvk::audio

namespace tvk::prefs {

class PrefsWorkingSet;
class PrefsAudioCardDelegate;

class PrefsPageAudio : public QWidget {
public:
    // `backend` empty: the sound server.
    explicit PrefsPageAudio(PrefsWorkingSet &ws, std::shared_ptr<audio::AudioBackend> backend = {},
                            QWidget *parent = nullptr);
    ~PrefsPageAudio() override;

    void searchForFiles();
    // Selects the stored memories and makes the cards 0.3 s later.
    void setup();
    void audioStart();
    void pushAudioTestPushed(int tag);
    void stopPlaying();
    bool testIsPlaying() const { return m_audioOutIsActive.load(); }
    // The window closes: a test ends and the cards forget the page.
    void windowWillClose();

    audio::AFOutputSoundcard *soundcardForRadio() const { return m_radio.get(); }
    audio::AFOutputSoundcard *soundcardForTest() const { return m_test.get(); }
    // The test card's render call.
    bool outputNeeded(float *const *buffers, int numberOfBuffers, int samples);

    QCheckBox *checkAudioUseTrxPlayer = nullptr, *checkAudioSwitchPtt = nullptr;
    QMap<int, QComboBox *> memoryPopUps;   // tags 501 … 508
    QMap<int, QPushButton *> testButtons;  // tags 521 … 528
    QLabel *labelAudioFileLocation = nullptr;
    QComboBox *popAudioRadioDevice = nullptr, *popAudioTestDevice = nullptr;
    std::array<QSlider *, 3> sliderAudioRadio{}, sliderAudioTest{};
    QPushButton *pushAudioCancelPlay = nullptr;

private:
    friend class PrefsAudioCardDelegate;
    void initAudio();
    void initAudio_2();
    void writeAudio();
    void writeOutputLevels();
    void storeSoundCards();
    void cardVolumeChanged(audio::AFSoundcard *card);
    void cardDeviceChanged(audio::AFSoundcard *card);

    PrefsWorkingSet &m_ws;
    std::shared_ptr<audio::AudioBackend> m_backend;
    // The controls outlive the cards that keep them.
    std::unique_ptr<audio::CardControls> m_controls;
    std::unique_ptr<audio::AFManager> m_manager;
    std::unique_ptr<audio::AFOutputSoundcard> m_radio, m_test;
    std::shared_ptr<PrefsAudioCardDelegate> m_delegate;
    std::unique_ptr<audio::AFSoundfile> m_soundFileToPlayback;
    std::mutex m_fileLock;  // the render thread only tries it
    std::atomic<bool> m_audioOutIsActive{false};
    std::atomic<bool> m_finished{false};
    QTimer *m_timerAudioStart = nullptr;
    bool m_restoring = false;
    bool m_radioDeviceChosen = false, m_testDeviceChosen = false;
};

} // namespace tvk::prefs
