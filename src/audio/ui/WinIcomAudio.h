#pragma once
// The network audio window of one Icom radio: plays the radio's receiver
// audio on a chosen card and sends a chosen card's microphone audio to the
// radio, through the bridge it owns. The radio's controller makes it, feeds
// it and ends it; closing it only hides it, the audio goes on.
#include <QByteArray>
#include <QWidget>

#include <memory>

#include "audio/engine/AudioStuff.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class QTimer;

namespace tvk::audio {

class ComboPopUp;

// The radio side as the window sees it.
class ToTrxAudioStreamDelegate {
public:
    virtual ~ToTrxAudioStreamDelegate() = default;
    virtual void openAudioStream() = 0;
    virtual void closeAudioStream() = 0;
    // On the bridge's send queue.
    virtual void newAudioDataToTrx(const QByteArray &samples) = 0;
    virtual bool txIs8bitsOnly() = 0;
};

class WinIcomAudio : public QWidget, public AudioStuffDelegate {
public:
    enum class Lamp { None, Available, Unavailable };

    explicit WinIcomAudio(std::shared_ptr<AudioBackend> backend = {}, QWidget *parent = nullptr);
    ~WinIcomAudio() override;

    void setTrxNumber(int number) { m_trxNumber = number == 2 ? 2 : 1; }
    int trxNumber() const { return m_trxNumber; }
    // The first call loads the window (bridge made and started, playback
    // opened 0.5 s later); every call sets title, buffer and levels.
    void changeWinTitleName(const QString &title);
    void setDelegate(ToTrxAudioStreamDelegate *delegate) { m_delegate = delegate; }
    void newAudioStatus(bool connected);
    // Any thread: passed to the bridge, which queues it.
    void newAudioDataFromTrx(const QByteArray &main, const QByteArray &sub, bool is8Bit);
    // Ends both directions and the bridge for good, and hides the window.
    void deInit();
    void resetLevels();

    void buttonOpenAudioPushed();
    void buttonCloseAudioPushed();
    void buttonStartAudioToTrxPushed();
    void buttonStopAudioToTrxPushed();
    void sliderVolueChanged();
    void sliderVolumeSubChanged();

    AudioStuff *player() const { return m_player.get(); }
    Lamp rxLamp() const { return m_rxLamp; }
    Lamp txLamp() const { return m_txLamp; }
    static float sliderGain(const QSlider *slider);

    QComboBox *popSoundCardOut = nullptr, *popSoundCardIn = nullptr;
    QSlider *sliderVolumeOut = nullptr, *sliderVolumeOutSub = nullptr;
    QLabel *imageStatusRx = nullptr, *imageStatusTx = nullptr;
    QPushButton *buttonOpenAudio = nullptr, *buttonCloseAudio = nullptr;
    QPushButton *buttonStartAudioToTrx = nullptr, *buttonStopAudioToTrx = nullptr;

    // AudioStuffDelegate
    void newAudioToTrx(const QByteArray &block) override;
    void audioToTrxActive(bool active) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void windowDidLoad();
    void showLamp(QLabel *label, Lamp lamp);
    QString key(const QString &radio1, const QString &radio2) const;
    void saveFrame();

    std::shared_ptr<AudioBackend> m_backend;
    int m_trxNumber = 1;
    ToTrxAudioStreamDelegate *m_delegate = nullptr;
    Lamp m_rxLamp = Lamp::None, m_txLamp = Lamp::None;
    bool m_loaded = false;
    bool m_closedByUser = false;  // shown again: playback starts again by itself
    QString m_frameAutosaveName;    // each radio's window keeps its own place
    QTimer *m_autoOpen = nullptr;   // the open that follows loading or showing, cancelled by a close
    // The pop-up adapters outlive the bridge's cards that keep them.
    std::unique_ptr<ComboPopUp> m_popOutAdapter, m_popInAdapter;
    std::unique_ptr<AudioStuff> m_player;
};

} // namespace tvk::audio
