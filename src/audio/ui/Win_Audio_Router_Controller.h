#pragma once
// The audio router: the audio of one input device played on one output
// device in real time, with a channel choice. Each use of its menu item
// makes another one.
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "audio/engine/AFManager.h"

class QCheckBox;
class QComboBox;
class QSlider;

namespace tvk::audio {

class CardControls;
class RouterCardDelegate;

class Win_Audio_Router_Controller : public QWidget {
public:
    explicit Win_Audio_Router_Controller(std::shared_ptr<AudioBackend> backend = {}, QWidget *parent = nullptr);
    ~Win_Audio_Router_Controller() override;

    void checkOnChanged();
    bool isRouting() const { return m_routing; }
    AFInputSoundcard *inputSoundcard() const { return m_input.get(); }
    AFOutputSoundcard *outputSoundcard() const { return m_output.get(); }
    // As the input card calls it (consumer thread).
    void inputReceived(const float *const *buffers, int numberOfBuffers, int samples);

    QComboBox *popAudioInDevice = nullptr, *popAudioInSource = nullptr, *popAudioInRate = nullptr;
    QComboBox *popAudioOutDevice = nullptr, *popAudioOutSource = nullptr, *popAudioOutRate = nullptr;
    std::array<QSlider *, 3> sliderIn{}, sliderOut{};
    QCheckBox *checkOn = nullptr;
    QComboBox *popChannelToUse = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class RouterCardDelegate;
    void deviceChanged();
    void shutDown();

    // The controls outlive the cards that keep them.
    std::unique_ptr<CardControls> m_controls;
    std::unique_ptr<AFManager> m_manager;
    std::unique_ptr<AFInputSoundcard> m_input;
    std::unique_ptr<AFOutputSoundcard> m_output;
    std::shared_ptr<RouterCardDelegate> m_delegate;
    std::atomic<int> m_channelChoice{0};  // mirrored from the control on the main thread
    bool m_routing = false;
    bool m_closed = false;
};

} // namespace tvk::audio
