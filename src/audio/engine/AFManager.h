#pragma once
// Where the program gets its sound cards and sound files: one device list
// per direction, shared by every card the manager makes.
#include "audio/engine/AFDevice.h"
#include "audio/engine/AFInputSoundcard.h"
#include "audio/engine/AFOutputSoundcard.h"
#include "audio/engine/AFSoundfile.h"

#include <memory>

namespace tvk::audio {

class AFManager {
public:
    explicit AFManager(std::shared_ptr<AudioBackend> backend = defaultAudioBackend());

    std::unique_ptr<AFInputSoundcard> newInputSoundcard();
    std::unique_ptr<AFOutputSoundcard> newOutputSoundcard();
    // Lets the user choose a file; null when nothing readable was chosen.
    std::unique_ptr<AFSoundfile> newInputSoundfile(std::shared_ptr<AFFilePanels> panels);

    const std::shared_ptr<AFList> &inputList() const { return m_inputList; }
    const std::shared_ptr<AFList> &outputList() const { return m_outputList; }

private:
    std::shared_ptr<AFList> m_inputList;
    std::shared_ptr<AFList> m_outputList;
};

} // namespace tvk::audio
