#pragma once
// The ring recorder: keeps the last N seconds of the chosen input and saves
// them on request into "Cont_Recordings" while recording goes on, so a QSO
// can be kept after it happened. Remembers its two devices.
#include "audio/ui/RecordingRing.h"
#include "audio/ui/Win_Audio_Recorder_Frame.h"

#include <functional>

namespace tvk::audio {

class Win_Audio_Ring_Recorder_Controller : public Win_Audio_Recorder_Frame {
public:
    explicit Win_Audio_Ring_Recorder_Controller(std::shared_ptr<AudioBackend> backend = {}, QWidget *parent = nullptr);
    ~Win_Audio_Ring_Recorder_Controller() override;

    void buttonStartPushed();
    void buttonStopPushed();
    // Writes the ring in the background; `done` (tests) runs on the main thread
    // with the saved name, empty on failure.
    void buttonSavePushed(std::function<void(const QString &)> done = {});
    void popRecordingTimeChanged();
    void popInChannelChanged();
    void audioInitIn();
    void audioInitOut();
    const RecordingRing &ring() const { return m_ring; }
    bool isRecording() const;

    QComboBox *popAudioTime = nullptr;
    QPushButton *buttonSave = nullptr;

protected:
    void recordInput(const float *const *buffers, int numberOfBuffers, int samples) override;
    void cardDeviceChanged(AFSoundcard *card, const std::shared_ptr<AFDevice> &device) override;
    void cardHardwareChanged(AFSoundcard *card) override;

private:
    RecordingRing m_ring;
    // Recording as the window shows it, and the rate its ring is at: a card
    // stopped by a device change records on when the rate is the same.
    bool m_recordingOn = false;
    qint64 m_recordingRate = 0;
};

} // namespace tvk::audio
