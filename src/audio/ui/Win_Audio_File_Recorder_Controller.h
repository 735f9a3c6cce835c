#pragma once
// The file recorder: records the chosen input from Start to Stop into a
// stereo m4a named by the start time, either among the general recordings or
// among the voice-keyer messages (where a message may be recorded again under
// its own name). It can start recording by itself whenever it opens.
#include "audio/ui/Win_Audio_Recorder_Frame.h"

namespace tvk::audio {

class Win_Audio_File_Recorder_Controller : public Win_Audio_Recorder_Frame {
public:
    // `backend` empty: the sound server.
    explicit Win_Audio_File_Recorder_Controller(std::shared_ptr<AudioBackend> backend = {}, QWidget *parent = nullptr);
    ~Win_Audio_File_Recorder_Controller() override;

    void buttonStartPushed();
    void buttonStopPushed();
    void checkAutoStartChanged();
    void popFolderChanged();
    bool isRecording() const { return m_recordFile != nullptr; }
    QString currentFileName() const { return m_currentFileName; }
    void setClock(float seconds);
    // A microHAM keyer's recorder indicator (message, progress, level), set
    // by the program while such a keyer is in use; main thread.
    std::function<void(int message, int progress, int level)> dvkRecorder;
    // 0 … 1 as the keyer's byte: 255 at full scale, nearest whole number.
    static int dvkLevelByte(float level);

    QComboBox *popFolder = nullptr;
    QCheckBox *checkOverwrite = nullptr, *checkAutoStart = nullptr;
    QLabel *labelRecordingTime = nullptr;

protected:
    void recordInput(const float *const *buffers, int numberOfBuffers, int samples) override;
    void windowWillClose() override;
    void inputMeterRedrawn(float level) override;
    void cardHardwareChanged(AFSoundcard *card) override;

private:
    void applyFolder();
    bool intoVoiceKeyerFolder() const;
    void searchAndSelect();

    std::unique_ptr<AFSoundfile> m_recordFile;
    std::atomic<AFSoundfile *> m_writing{nullptr};  // what the consumer thread writes to
    std::atomic<int> m_cycle3{0};
    float m_recordRate = 0;  // the input's rate the file converts from
    QString m_currentFileName;
};

} // namespace tvk::audio
