#pragma once
// A scripted sound server for tests and benchmarks: devices, defaults,
// events and streams whose audio the caller feeds and pulls synchronously.
#include "audio/engine/AudioBackend.h"

#include <QList>

#include <map>
#include <mutex>
#include <vector>

namespace tvk::audio {

class FakeAudioBackend;

class FakeAudioStream : public AudioStream {
public:
    FakeAudioStream(FakeAudioBackend *backend, const AudioStreamParams &params, AudioStreamClient *client);
    ~FakeAudioStream() override;
    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    const AudioStreamParams &params() const { return m_params; }

    // As the server's audio thread would: capture or a request for output.
    void feed(const std::vector<float> &interleaved);
    std::vector<float> pull(int frames);
    void fail();

private:
    FakeAudioBackend *m_backend;
    AudioStreamParams m_params;
    AudioStreamClient *m_client;
    bool m_running = false;
};

class FakeAudioBackend : public AudioBackend {
public:
    QList<AudioDeviceInfo> devices(bool input) override;
    quint32 defaultDevice(bool input) override;
    bool setActivePort(bool input, quint32 id, const QString &port) override;
    bool setChannelVolumes(bool input, quint32 id, const QList<float> &volumes) override;
    int addListener(std::function<void(const AudioEvent &)> listener) override;
    void removeListener(int handle) override;
    std::unique_ptr<AudioStream> openStream(const AudioStreamParams &params, AudioStreamClient *client) override;

    // Script: changes without events, then the events a server would send.
    void addDevice(bool input, const AudioDeviceInfo &info);
    void removeDevice(bool input, quint32 id);
    void setDefault(bool input, quint32 id);
    void emitEvent(const AudioEvent &event);
    void plug(bool input, const AudioDeviceInfo &info);
    void unplug(bool input, quint32 id);

    FakeAudioStream *lastStream(bool input) const;
    int streamsOpened() const { return m_streamsOpened; }
    bool refuseStreams = false;

private:
    friend class FakeAudioStream;
    mutable std::recursive_mutex m_lock;
    QList<AudioDeviceInfo> m_inputs, m_outputs;
    quint32 m_defaultInput = 0, m_defaultOutput = 0;
    std::map<int, std::function<void(const AudioEvent &)>> m_listeners;
    int m_nextHandle = 1;
    std::vector<FakeAudioStream *> m_streams;
    int m_streamsOpened = 0;
};

} // namespace tvk::audio
