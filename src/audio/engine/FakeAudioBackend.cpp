/*
 * Keeps device lists, defaults, listeners and open streams in memory, with one backend lock around
 * their changes. Queries and setters work on those lists alone, and a change reaches the listeners
 * only when emitEvent runs, directly or through plug and unplug. Streams call their client on the
 * thread that calls feed, pull or fail, without taking the backend lock. The backend holds bare
 * pointers to its streams, and each stream locks the backend as it is destroyed, so the backend
 * has to outlive them.
 */
#include "audio/engine/FakeAudioBackend.h"

#include <algorithm>

namespace tvk::audio {

FakeAudioStream::FakeAudioStream(FakeAudioBackend *backend, const AudioStreamParams &params,
                                 AudioStreamClient *client)
    : m_backend(backend), m_params(params), m_client(client)
{
}

FakeAudioStream::~FakeAudioStream()
{
    std::lock_guard g(m_backend->m_lock);
    auto &s = m_backend->m_streams;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

bool FakeAudioStream::start()
{
    m_running = true;
    return true;
}

void FakeAudioStream::stop()
{
    m_running = false;
}

void FakeAudioStream::feed(const std::vector<float> &interleaved)
{
    // Integer division drops a partial frame: 7 samples on 2 channels reach the client as 3
    // frames. A stopped stream discards the samples.
    if (m_running && m_params.channels > 0)
        m_client->audioCaptured(interleaved.data(), m_params.channels, int(interleaved.size()) / m_params.channels);
}

std::vector<float> FakeAudioStream::pull(int frames)
{
    // The buffer starts as silence, which is what a stopped stream returns.
    std::vector<float> out(size_t(frames) * size_t(m_params.channels), 0.0f);
    if (m_running)
        m_client->audioNeeded(out.data(), m_params.channels, frames);
    return out;
}

void FakeAudioStream::fail()
{
    m_running = false;
    m_client->audioStreamFailed();
}

QList<AudioDeviceInfo> FakeAudioBackend::devices(bool input)
{
    std::lock_guard g(m_lock);
    return input ? m_inputs : m_outputs;
}

quint32 FakeAudioBackend::defaultDevice(bool input)
{
    std::lock_guard g(m_lock);
    return input ? m_defaultInput : m_defaultOutput;
}

bool FakeAudioBackend::setActivePort(bool input, quint32 id, const QString &port)
{
    std::lock_guard g(m_lock);
    for (AudioDeviceInfo &d : input ? m_inputs : m_outputs) {
        if (d.id != id)
            continue;
        const bool known = std::any_of(d.ports.begin(), d.ports.end(), [&](const AudioPort &p) { return p.name == port; });
        if (known)
            d.activePort = port;
        return known;
    }
    return false;
}

bool FakeAudioBackend::setChannelVolumes(bool input, quint32 id, const QList<float> &volumes)
{
    std::lock_guard g(m_lock);
    for (AudioDeviceInfo &d : input ? m_inputs : m_outputs) {
        if (d.id == id && d.channelVolumes.size() == volumes.size()) {
            d.channelVolumes = volumes;
            return true;
        }
    }
    return false;
}

int FakeAudioBackend::addListener(std::function<void(const AudioEvent &)> listener)
{
    std::lock_guard g(m_lock);
    m_listeners[m_nextHandle] = std::move(listener);
    return m_nextHandle++;
}

void FakeAudioBackend::removeListener(int handle)
{
    std::lock_guard g(m_lock);
    m_listeners.erase(handle);
}

std::unique_ptr<AudioStream> FakeAudioBackend::openStream(const AudioStreamParams &params, AudioStreamClient *client)
{
    std::lock_guard g(m_lock);
    if (refuseStreams)
        return nullptr;
    // The caller owns the stream; m_streams only points at it until its destructor takes it out.
    auto s = std::make_unique<FakeAudioStream>(this, params, client);
    m_streams.push_back(s.get());
    ++m_streamsOpened;
    return s;
}

void FakeAudioBackend::addDevice(bool input, const AudioDeviceInfo &info)
{
    std::lock_guard g(m_lock);
    (input ? m_inputs : m_outputs) << info;
}

void FakeAudioBackend::removeDevice(bool input, quint32 id)
{
    std::lock_guard g(m_lock);
    QList<AudioDeviceInfo> &list = input ? m_inputs : m_outputs;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const AudioDeviceInfo &d) { return d.id == id; }),
               list.end());
    // A removed default passes to the first device left: with 5 and 7 listed and 5 the default,
    // removing 5 makes it 7, and removing 7 as well makes it 0.
    quint32 &def = input ? m_defaultInput : m_defaultOutput;
    if (def == id)
        def = list.isEmpty() ? 0 : list.first().id;
}

void FakeAudioBackend::setDefault(bool input, quint32 id)
{
    std::lock_guard g(m_lock);
    (input ? m_defaultInput : m_defaultOutput) = id;
}

void FakeAudioBackend::emitEvent(const AudioEvent &event)
{
    std::map<int, std::function<void(const AudioEvent &)>> listeners;
    {
        std::lock_guard g(m_lock);
        listeners = m_listeners;
    }
    // Listeners run from a copy with the lock released, so they may add or remove listeners; one
    // added now waits for the next event, and one removed by an earlier listener is skipped.
    for (auto &[handle, listener] : listeners) {
        bool still = false;
        {
            std::lock_guard g(m_lock);
            still = m_listeners.count(handle) > 0;
        }
        if (still)
            listener(event);
    }
}

void FakeAudioBackend::plug(bool input, const AudioDeviceInfo &info)
{
    // Listed before the event, so that a listener asking for devices finds it. The default stays
    // as it was.
    addDevice(input, info);
    emitEvent({AudioEventKind::DeviceList, input, info.id});
}

void FakeAudioBackend::unplug(bool input, quint32 id)
{
    removeDevice(input, id);
    emitEvent({AudioEventKind::DeviceList, input, id});
}

FakeAudioStream *FakeAudioBackend::lastStream(bool input) const
{
    std::lock_guard g(m_lock);
    // Searches from the newest; streams already destroyed are no longer in the list.
    for (auto it = m_streams.rbegin(); it != m_streams.rend(); ++it)
        if ((*it)->params().isInput == input)
            return *it;
    return nullptr;
}

} // namespace tvk::audio
