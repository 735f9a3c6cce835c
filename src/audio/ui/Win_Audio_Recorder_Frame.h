#pragma once
// What the ring recorder and the file recorder share: an input card they
// record from, an output card that plays a recording back (normally into the
// radio, keyed on request), four level meters and the list of one recordings
// folder with delete, rename and reveal. Each window adds its recording.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/engine/AFManager.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace tvk::audio {

class CardControls;
class RecorderCardDelegate;

class Win_Audio_Recorder_Frame : public QWidget {
public:
    ~Win_Audio_Recorder_Frame() override;

    AFInputSoundcard *inputSoundcard() const { return m_input.get(); }
    AFOutputSoundcard *outputSoundcard() const { return m_output.get(); }

    // The file list.
    void searchForFiles();
    void fileChanged();
    QString folderPath() const;
    QString selectedFileName() const;
    void selectFile(const QString &name);
    // Playback of the selected file to the output card.
    void buttonStartPlaybackPushed();
    void buttonContPlaybackPushed();
    void buttonStopPlaybackPushed();
    void stopPlaying();
    bool isPlaying() const { return m_playing; }
    double playDuration() const { return m_playDuration; }
    double sliderSeconds() const;
    void sliderProgressChanged(double seconds);
    // File operations on the selected file.
    void buttonDeletePushed();
    void buttonRenamePushed();
    // Renames the selected file to `typed` plus its extension; false with the reason when refused.
    bool renameSelectedFile(const QString &typed, QString *why);
    void buttonFinderPushed();

    // Meters 1 … 4: the smoothed level and what the meter shows (32 at full scale).
    float level(int meter) const { return m_level[size_t(meter - 1)].load(); }
    int channelChoice() const { return m_channelChoice.load(); }
    qint64 inputDeliveries() const { return m_deliveries.load(); }

    // As the cards call them (audio threads).
    void inputDelivered(const float *const *buffers, int numberOfBuffers, int samples);
    bool outputNeeded(float *const *buffers, int numberOfBuffers, int samples);

    // Controls.
    QComboBox *popAudioInDevice = nullptr, *popAudioInFormat = nullptr, *popAudioInRate = nullptr,
              *popAudioInSource = nullptr, *popAudioInChanel = nullptr;
    std::array<QSlider *, 3> sliderIn{};
    QComboBox *popAudioOutDevice = nullptr, *popAudioOutFormat = nullptr, *popAudioOutRate = nullptr,
              *popAudioOutSource = nullptr;
    std::array<QSlider *, 3> sliderOut{};
    std::array<QProgressBar *, 4> levelIndicator{};
    QLabel *boxRecording = nullptr;
    QPushButton *buttonStart = nullptr, *buttonStop = nullptr;
    QCheckBox *checkPtt = nullptr;
    QComboBox *popFileList = nullptr;
    QSlider *sliderProgress = nullptr;  // milliseconds
    QLabel *labelDuration = nullptr;
    QPushButton *buttonDelete = nullptr, *buttonRename = nullptr, *buttonFinder = nullptr;
    QPushButton *buttonPlayStart = nullptr, *buttonPlayCont = nullptr, *buttonPlayStop = nullptr;

    // Tests replace how alerts and the file manager are shown.
    std::function<void(const QString &message, const QString &informative)> showAlert;
    std::function<void(const QString &path)> reveal;

protected:
    Win_Audio_Recorder_Frame(const QString &folderName, double endMargin, bool slidersBackToZero,
                             QWidget *parent = nullptr);
    // The common set-up; the window's own steps follow it.
    void setUpFrame(std::shared_ptr<AudioBackend> backend);
    void setFolderName(const QString &name) { m_folderName = name; }
    const QString &folderName() const { return m_folderName; }

    // Each window's recording (input card's consumer thread).
    virtual void recordInput(const float *const *buffers, int numberOfBuffers, int samples) = 0;
    virtual void cardDeviceChanged(AFSoundcard *card, const std::shared_ptr<AFDevice> &device) {}
    virtual void cardHardwareChanged(AFSoundcard *card) {}
    // The window's own closing steps, before the frame's.
    virtual void windowWillClose() {}
    // Meter 1 or 2 was redrawn with this level (main thread).
    virtual void inputMeterRedrawn(float level) { (void)level; }

    void updateVUMeter(int meter, const float *samples, int count);
    void zeroVUMeter(int meter);
    void setInputMenusEnabled(bool on);
    void alert(const QString &message, const QString &informative = QString());
    // Runs on the main thread soon; dropped once the window is gone.
    void onMain(std::function<void()> f);
    // Closing: the window's steps, then playback and both cards end. Windows
    // call it from their destructor too, while they still exist; only a
    // closed window announces "WindowClosed".
    void shutDown();

    QGridLayout *windowArea = nullptr;  // where the window adds its controls
    std::atomic<int> m_cycle{0};

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class RecorderCardDelegate;
    void startPlayback(bool fromStart);
    void beginOutput(int generation, bool keyed);
    void setOutputMenusEnabled(bool on);
    void setSliders(double seconds);
    void updateProgress();
    void finishFromRender(bool readError);


    QString m_folderName;
    const double m_endMargin;
    const bool m_slidersBackToZero;
    // The controls outlive the cards that keep them.
    std::unique_ptr<CardControls> m_controls;
    std::unique_ptr<AFManager> m_manager;
    std::unique_ptr<AFInputSoundcard> m_input;
    std::unique_ptr<AFOutputSoundcard> m_output;
    std::shared_ptr<RecorderCardDelegate> m_delegate;
    std::unique_ptr<AFSoundfile> m_player;
    std::mutex m_playerLock;  // the render thread only tries it, never waits
    std::array<std::atomic<float>, 4> m_level{};
    std::atomic<int> m_cycle2{0};
    std::atomic<qint64> m_deliveries{0};
    std::atomic<qint64> m_progressCount{0};
    std::atomic<int> m_channelChoice{0};
    std::atomic<bool> m_audioOutIsActive{false};
    std::atomic<bool> m_finishing{false};
    bool m_playing = false;
    bool m_keyed = false;  // this playback switched the radio (and keyed it)
    int m_playGeneration = 0;
    double m_playDuration = 0;
    bool m_closed = false;
};

} // namespace tvk::audio
