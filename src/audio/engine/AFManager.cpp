/*
 * Holds the program's shared audio backend and makes sound cards and input files. A manager builds
 * both its device lists over one backend, and its cards use the list of their direction.
 */
#include "audio/engine/AFManager.h"

#include "audio/engine/PulseAudioBackend.h"

#include <mutex>

namespace tvk::audio {

namespace {

std::mutex g_backendLock;
std::shared_ptr<AudioBackend> g_backend;

} // namespace

std::shared_ptr<AudioBackend> defaultAudioBackend()
{
    std::lock_guard g(g_backendLock);
    // Made at first use, under the lock so that two threads cannot each make one. Setting a null
    // backend leads to a new one here.
    if (!g_backend)
        g_backend = std::make_shared<PulseAudioBackend>();
    return g_backend;
}

void setDefaultAudioBackend(std::shared_ptr<AudioBackend> backend)
{
    std::lock_guard g(g_backendLock);
    g_backend = std::move(backend);
}

AFManager::AFManager(std::shared_ptr<AudioBackend> backend)
    : m_inputList(std::make_shared<AFList>(backend, true)), m_outputList(std::make_shared<AFList>(backend, false))
{
}

std::unique_ptr<AFInputSoundcard> AFManager::newInputSoundcard()
{
    return AFInputSoundcard::initWithDeviceList(m_inputList);
}

std::unique_ptr<AFOutputSoundcard> AFManager::newOutputSoundcard()
{
    return AFOutputSoundcard::initWithDeviceList(m_outputList);
}

std::unique_ptr<AFSoundfile> AFManager::newInputSoundfile(std::shared_ptr<AFFilePanels> panels)
{
    std::unique_ptr<AFSoundfile> file = AFSoundfile::initAsInput();
    file->setFilePanels(std::move(panels));
    // Non-zero means failure; the file is then destroyed.
    if (file->open() != 0)
        return nullptr;
    return file;
}

} // namespace tvk::audio
