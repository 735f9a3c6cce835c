#pragma once
// The audio page of the preferences: the eight voice memories of the logging
// window, the sound card that plays them to the radio with its three levels,
// keying the transmitter while one plays, the radio's own player instead,
// and a second card that plays a memory to the operator for checking.
#include <QMap>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace tvk::audio {
class AFOutputSoundcard;
class AudioBackend;
class VoiceMemoryCards;
} // namespace tvk::audio

namespace tvk::prefs {

class PrefsWorkingSet;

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
    bool testIsPlaying() const;
    // The window closes: a test ends and the cards forget the page.
    void windowWillClose();

    audio::AFOutputSoundcard *soundcardForRadio() const;
    audio::AFOutputSoundcard *soundcardForTest() const;

    QCheckBox *checkAudioUseTrxPlayer = nullptr, *checkAudioSwitchPtt = nullptr;
    QMap<int, QComboBox *> memoryPopUps;   // tags 501 … 508
    QMap<int, QPushButton *> testButtons;  // tags 521 … 528
    QLabel *labelAudioFileLocation = nullptr;
    QComboBox *popAudioRadioDevice = nullptr, *popAudioTestDevice = nullptr;
    std::array<QSlider *, 3> sliderAudioRadio{}, sliderAudioTest{};
    QPushButton *pushAudioCancelPlay = nullptr;

private:
    void writeAudio();
    void writeOutputLevels();
    void storeSoundCards();

    PrefsWorkingSet &m_ws;
    std::unique_ptr<audio::VoiceMemoryCards> m_cards;
    QTimer *m_timerAudioStart = nullptr;
};

} // namespace tvk::prefs
