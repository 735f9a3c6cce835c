#pragma once
// The sound server over libpulse and its threaded main loop. Works with
// PulseAudio and with PipeWire through pipewire-pulse. Server events are
// handed to listeners on a thread of their own, never with the loop locked.
#include "audio/engine/AudioBackend.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

struct pa_threaded_mainloop;
struct pa_context;

namespace tvk::audio {

class PulseAudioBackend : public AudioBackend {
public:
    // server: a server address ("unix:/…/native"), or empty for the usual one.
    explicit PulseAudioBackend(QString server = QString());
    ~PulseAudioBackend() override;

    bool isConnected();
    QList<AudioDeviceInfo> devices(bool input) override;
    quint32 defaultDevice(bool input) override;
    bool setActivePort(bool input, quint32 id, const QString &port) override;
    bool setChannelVolumes(bool input, quint32 id, const QList<float> &volumes) override;
    int addListener(std::function<void(const AudioEvent &)> listener) override;
    void removeListener(int handle) override;
    std::unique_ptr<AudioStream> openStream(const AudioStreamParams &params, AudioStreamClient *client) override;

    pa_threaded_mainloop *mainloop() const { return m_loop; }
    pa_context *context() const { return m_context; }

private:
    bool connectLocked();
    void queueEvent(const AudioEvent &event);
    bool hasListeners();
    void dispatchEvents();
    QString deviceName(bool input, quint32 id);

    QString m_server;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    std::atomic<bool> m_ready{false};
    // Lost or never reached: the lists are announced again once it answers.
    bool m_unreachedSinceReady = false;
    qint64 m_lastAttemptMs = -1;

    std::mutex m_listenersLock; // held while a listener runs: removal waits for it
    std::map<int, std::function<void(const AudioEvent &)>> m_listeners;
    int m_nextHandle = 1;

    std::mutex m_eventLock;
    std::condition_variable m_eventCondition;
    std::deque<AudioEvent> m_events;
    bool m_quit = false;
    std::thread m_dispatcher;
    QString m_defaultSink, m_defaultSource;
};

} // namespace tvk::audio
