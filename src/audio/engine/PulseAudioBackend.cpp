/*
 * Talks to a PulseAudio server through a threaded main loop, whose lock guards the context and the
 * streams. Calls from outside take that lock, let connectLocked find or renew the connection,
 * start an operation and sleep in waitFor until a callback signals. Context callbacks run on the
 * loop's thread, where nothing may wait, so they queue events, and a dispatcher thread hands these
 * to the listeners. Stream callbacks instead call the client directly on the loop's thread. Ids
 * outside are the server's index plus one, which leaves 0 for no device or the default.
 */
#include "audio/engine/PulseAudioBackend.h"

#include <QByteArray>
#include <QDateTime>

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cmath>

namespace tvk::audio {

namespace {

// How often a missing server is asked for again.
constexpr qint64 kRetryMs = 2000;

int bitsOfSampleFormat(pa_sample_format_t f)
{
    switch (f) {
    case PA_SAMPLE_U8:
    case PA_SAMPLE_ALAW:
    case PA_SAMPLE_ULAW: return 8;
    case PA_SAMPLE_S16LE:
    case PA_SAMPLE_S16BE: return 16;
    case PA_SAMPLE_S24LE:
    case PA_SAMPLE_S24BE:
    case PA_SAMPLE_S24_32LE:
    case PA_SAMPLE_S24_32BE: return 24;
    default: return 32;
    }
}

// Builds a vendor:product key of four hex digits each, so 0x1a and 2b give 001a:002b. A missing,
// unreadable or over 16-bit part gives an empty string, never half a key.
QString modelFromProperties(pa_proplist *props)
{
    const char *vendor = props ? pa_proplist_gets(props, "device.vendor.id") : nullptr;
    const char *product = props ? pa_proplist_gets(props, "device.product.id") : nullptr;
    if (!vendor || !product)
        return QString();
    bool okV = false, okP = false;
    const uint v = QString::fromUtf8(vendor).remove(QStringLiteral("0x")).toUInt(&okV, 16);
    const uint p = QString::fromUtf8(product).remove(QStringLiteral("0x")).toUInt(&okP, 16);
    if (!okV || !okP || v > 0xFFFF || p > 0xFFFF)
        return QString();
    return QStringLiteral("%1:%2").arg(v, 4, 16, QLatin1Char('0')).arg(p, 4, 16, QLatin1Char('0'));
}

// Serves sinks and sources alike, as both info structs share the field names used here. It copies
// all it needs, since the server's struct is valid only during the callback.
template <class Info>
AudioDeviceInfo deviceFromInfo(const Info *i)
{
    AudioDeviceInfo d;
    // Server indexes start at 0, so sink 0 becomes id 1; the setters subtract 1 again.
    d.id = i->index + 1;
    d.name = QString::fromUtf8(i->name);
    d.description = QString::fromUtf8(i->description ? i->description : i->name);
    d.modelUid = modelFromProperties(i->proplist);
    // Names and counts come from the server: keep them within bounds.
    d.channels = std::clamp(int(i->sample_spec.channels), 1, 64);
    d.bits = bitsOfSampleFormat(i->sample_spec.format);
    d.rate = i->sample_spec.rate;
    // The server resamples a stream of any rate to the device's.
    d.formats << AudioFormatRange{d.channels, d.bits, 1.0, double(PA_RATE_MAX)};
    for (quint32 k = 0; k < i->n_ports && k < 16; ++k)
        if (i->ports && i->ports[k])
            d.ports << AudioPort{QString::fromUtf8(i->ports[k]->name),
                                 QString::fromUtf8(i->ports[k]->description ? i->ports[k]->description : "")};
    if (i->active_port)
        d.activePort = QString::fromUtf8(i->active_port->name);
    // Relative to the normal level: 32768 of 65536 gives 0.5. An amplified channel reads above 1.0
    // here, though setChannelVolumes never sends more.
    for (int c = 0; c < i->volume.channels && c < 64; ++c)
        d.channelVolumes << float(double(i->volume.values[c]) / PA_VOLUME_NORM);
    d.minFrames = 32;
    d.maxFrames = 4096;
    return d;
}

struct DeviceCollector {
    pa_threaded_mainloop *loop;
    QList<AudioDeviceInfo> devices;
};

// Runs once for each device with eol at 0, then once more with eol set at the end or on an error;
// only that last call wakes the waiter.
template <class Info>
void onDeviceInfo(pa_context *, const Info *i, int eol, void *user)
{
    auto *c = static_cast<DeviceCollector *>(user);
    if (eol == 0 && i)
        c->devices << deviceFromInfo(i);
    else
        pa_threaded_mainloop_signal(c->loop, 0);
}

struct ServerNames {
    pa_threaded_mainloop *loop;
    QString sink, source;
};

void onServerInfo(pa_context *, const pa_server_info *i, void *user)
{
    auto *s = static_cast<ServerNames *>(user);
    if (i) {
        s->sink = QString::fromUtf8(i->default_sink_name ? i->default_sink_name : "");
        s->source = QString::fromUtf8(i->default_source_name ? i->default_source_name : "");
    }
    pa_threaded_mainloop_signal(s->loop, 0);
}

struct Success {
    pa_threaded_mainloop *loop;
    bool ok = false;
};

void onSuccess(pa_context *, int success, void *user)
{
    auto *s = static_cast<Success *>(user);
    s->ok = success != 0;
    pa_threaded_mainloop_signal(s->loop, 0);
}

// Waits with the loop locked until the operation ends.
void waitFor(pa_threaded_mainloop *loop, pa_operation *op)
{
    // No operation was created, so no callback will come; the caller's result keeps its starting
    // value.
    if (!op)
        return;
    // Waiting releases the loop's lock, so other threads may get in meanwhile. The state is
    // checked again after each wake, because a signal meant for another waiter wakes this one too.
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(loop);
    pa_operation_unref(op);
}

// Holds the loop's lock for a scope. It must not be made on the loop's own thread, where the
// callbacks already run under that lock.
class PulseLock {
public:
    explicit PulseLock(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~PulseLock() { pa_threaded_mainloop_unlock(m_loop); }

private:
    pa_threaded_mainloop *m_loop;
};

// One stream to or from a device, connected by start() and disconnected by stop(). The pa_stream
// itself stays allocated after stop(), since a callback may still be using it, and is released by
// the next start() or the destructor. Backend and client are not owned and must outlive the
// stream.
class PulseStream : public AudioStream {
public:
    PulseStream(PulseAudioBackend *backend, const AudioStreamParams &params, AudioStreamClient *client,
                QByteArray device)
        : m_backend(backend), m_params(params), m_client(client), m_device(std::move(device))
    {
        m_bytesPerFrame = size_t(params.channels) * sizeof(float);
    }

    ~PulseStream() override
    {
        stop();
        PulseLock lock(m_backend->mainloop());
        if (m_stream)
            pa_stream_unref(m_stream);
    }

    bool start() override
    {
        if (m_running)
            return true;
        pa_threaded_mainloop *loop = m_backend->mainloop();
        if (!m_backend->isConnected())
            return false;
        PulseLock lock(loop);
        // A disconnected pa_stream cannot be connected again, so a restart makes a new one.
        if (m_stream) {
            pa_stream_unref(m_stream);
            m_stream = nullptr;
        }
        pa_sample_spec format{PA_SAMPLE_FLOAT32NE, quint32(std::lround(m_params.rate)), quint8(m_params.channels)};
        pa_channel_map map;
        if (!pa_channel_map_init_auto(&map, format.channels, PA_CHANNEL_MAP_DEFAULT))
            pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_AUX);
        if (!pa_sample_spec_valid(&format))
            return false;
        m_stream = pa_stream_new(m_backend->context(), m_params.isInput ? "Tavrikon input" : "Tavrikon output", &format,
                                 &map);
        if (!m_stream)
            return false;
        pa_stream_set_state_callback(m_stream, &PulseStream::onState, this);
        // In bytes: 256 frames of stereo float make 256 * 8 = 2048, and playback then aims for
        // 8192 in the server. Fewer than 32 frames are raised to 32.
        const quint32 block = quint32(std::max(m_params.framesPerBuffer, 32)) * quint32(m_bytesPerFrame);
        pa_buffer_attr attr;
        // The largest value leaves a setting to the server; below, only the one that matters for
        // the direction is filled in.
        attr.maxlength = quint32(-1);
        attr.fragsize = quint32(-1);
        attr.tlength = quint32(-1);
        attr.prebuf = quint32(-1);
        attr.minreq = quint32(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
        const char *device = m_device.isEmpty() ? nullptr : m_device.constData();
        int r = 0;
        if (m_params.isInput) {
            attr.fragsize = block;
            pa_stream_set_read_callback(m_stream, &PulseStream::onRead, this);
            r = pa_stream_connect_record(m_stream, device, &attr, flags);
        } else {
            // Four blocks in the server: short enough for a transmitter, long
            // enough for a busy machine.
            attr.tlength = 4 * block;
            pa_stream_set_write_callback(m_stream, &PulseStream::onWrite, this);
            r = pa_stream_connect_playback(m_stream, device, &attr, flags, nullptr, nullptr);
        }
        if (r < 0)
            return false;
        // The first request for audio comes as the stream gets ready: it must
        // be answered, or the server waits for ever.
        m_running = true;
        // onState signals each change of state. If the stream fails meanwhile, the client hears
        // audioStreamFailed from there and start() returns false as well.
        for (;;) {
            const pa_stream_state_t st = pa_stream_get_state(m_stream);
            if (st == PA_STREAM_READY)
                break;
            if (!PA_STREAM_IS_GOOD(st)) {
                m_running = false;
                return false;
            }
            pa_threaded_mainloop_wait(loop);
        }
        return m_running;
    }

    void stop() override
    {
        pa_threaded_mainloop *loop = m_backend->mainloop();
        if (pa_threaded_mainloop_in_thread(loop)) {
            // From within a callback (a delegate ending playback): the loop is
            // locked already and nothing may wait here.
            m_running = false;
            detach();
            return;
        }
        // Taking the lock waits for a callback in progress, so none reaches the client once stop()
        // has returned.
        PulseLock lock(loop);
        m_running = false;
        detach();
    }

    bool isRunning() const override { return m_running; }

private:
    void detach()
    {
        if (!m_stream)
            return;
        // Callbacks come off before the disconnect, so a wanted stop is not reported to the client
        // as a failure.
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
            pa_stream_disconnect(m_stream);
    }

    static void onState(pa_stream *s, void *user)
    {
        auto *self = static_cast<PulseStream *>(user);
        const pa_stream_state_t st = pa_stream_get_state(s);
        // The exchange lets a failure through once, and only for a stream that was running.
        if ((st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) && self->m_running.exchange(false))
            self->m_client->audioStreamFailed();
        pa_threaded_mainloop_signal(self->m_backend->mainloop(), 0);
    }

    static void onWrite(pa_stream *s, size_t nbytes, void *user)
    {
        auto *self = static_cast<PulseStream *>(user);
        // The server may hand out less than it asked for, so the request is filled in rounds. With
        // 8 bytes a frame, a piece of 100 bytes takes 12 frames, 96 bytes are written, and a piece
        // of the 4 left over ends at the cancel below.
        while (nbytes > 0 && self->m_running) {
            void *data = nullptr;
            size_t n = nbytes;
            if (pa_stream_begin_write(s, &data, &n) < 0 || !data)
                return;
            const int frames = int(n / self->m_bytesPerFrame);
            if (frames <= 0) {
                pa_stream_cancel_write(s);
                return;
            }
            self->m_client->audioNeeded(static_cast<float *>(data), self->m_params.channels, frames);
            // The client may have stopped the stream from within audioNeeded; it is then
            // disconnected and the buffer must not be written.
            if (!self->m_running)
                return;
            const size_t bytes = size_t(frames) * self->m_bytesPerFrame;
            pa_stream_write(s, data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
            nbytes -= std::min(nbytes, bytes);
        }
    }

    static void onRead(pa_stream *s, size_t, void *user)
    {
        auto *self = static_cast<PulseStream *>(user);
        while (self->m_running && pa_stream_readable_size(s) > 0) {
            const void *data = nullptr;
            size_t n = 0;
            if (pa_stream_peek(s, &data, &n) < 0 || n == 0)
                return;
            // A hole (no data) is dropped; the ring only takes whole frames.
            if (data)
                self->m_client->audioCaptured(static_cast<const float *>(data), self->m_params.channels,
                                              int(n / self->m_bytesPerFrame));
            pa_stream_drop(s);
        }
    }

    PulseAudioBackend *m_backend;
    AudioStreamParams m_params;
    AudioStreamClient *m_client;
    QByteArray m_device;
    size_t m_bytesPerFrame;
    pa_stream *m_stream = nullptr;
    // Atomic because isRunning() and start() read it without the loop's lock.
    std::atomic<bool> m_running{false};
};

} // namespace

// If no loop can be made, m_loop stays null and no dispatcher runs; the queries and setters test
// for that and return empty, 0 or false. A server that is absent now is not an error: the
// dispatcher looks for it later, as long as there are listeners.
PulseAudioBackend::PulseAudioBackend(QString server) : m_server(std::move(server))
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return;
    pa_threaded_mainloop_start(m_loop);
    m_dispatcher = std::thread([this] { dispatchEvents(); });
    PulseLock lock(m_loop);
    connectLocked();
}

PulseAudioBackend::~PulseAudioBackend()
{
    {
        // The dispatcher goes first, since it may still call isConnected() and needs the loop and
        // the context. The flag is set under the lock so that its wait cannot miss it.
        std::lock_guard g(m_eventLock);
        m_quit = true;
    }
    m_eventCondition.notify_all();
    if (m_dispatcher.joinable())
        m_dispatcher.join();
    if (!m_loop)
        return;
    {
        PulseLock lock(m_loop);
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }
    // Stopped with the lock released, because stopping joins the loop's thread, which needs the
    // lock to finish.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

// Call with the loop's lock held and never on the loop's thread, since it waits. It returns at
// once on a live connection and otherwise, unless it is too soon, replaces the context and blocks
// until the server accepts or refuses.
bool PulseAudioBackend::connectLocked()
{
    if (m_context && m_ready && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return true;
    // Without a server, ask again now and then, not on every call.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // An attempt at 10000 ms turns calls away until 12000. This also holds after a successful
    // attempt, so a server lost within that time is not asked again at once.
    if (m_lastAttemptMs >= 0 && now - m_lastAttemptMs < kRetryMs)
        return false;
    // Only a second attempt follows a server that was not there.
    if (m_lastAttemptMs >= 0)
        m_unreachedSinceReady = true;
    m_lastAttemptMs = now;
    // Lowered before the old context goes, so that a failed attempt is not announced as a lost
    // server.
    m_ready = false;
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Tavrikon");
    if (!m_context)
        return false;
    pa_context_set_state_callback(
        m_context,
        [](pa_context *c, void *user) {
            auto *self = static_cast<PulseAudioBackend *>(user);
            const pa_context_state_t st = pa_context_get_state(c);
            if (self->m_ready && !PA_CONTEXT_IS_GOOD(st)) {
                // The server went away: every list is empty now.
                self->m_ready = false;
                self->m_unreachedSinceReady = true;
                for (const bool input : {true, false}) {
                    self->queueEvent({AudioEventKind::DeviceList, input, 0});
                    self->queueEvent({AudioEventKind::DefaultDevice, input, 0});
                }
            }
            pa_threaded_mainloop_signal(self->m_loop, 0);
        },
        this);
    // PA_CONTEXT_NOAUTOSPAWN keeps libpulse from launching a server of its own; a null name lets
    // it choose the default one.
    const QByteArray server = m_server.toUtf8();
    if (pa_context_connect(m_context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr)
        < 0)
        return false;
    for (;;) {
        const pa_context_state_t st = pa_context_get_state(m_context);
        if (st == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(st))
            return false;
        pa_threaded_mainloop_wait(m_loop);
    }
    // Installed before subscribing, so no early event is missed.
    pa_context_set_subscribe_callback(
        m_context,
        [](pa_context *c, pa_subscription_event_type_t t, uint32_t index, void *user) {
            auto *self = static_cast<PulseAudioBackend *>(user);
            const int facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
            const int type = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
            if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE) {
                const bool input = facility == PA_SUBSCRIPTION_EVENT_SOURCE;
                // New and removed devices alter the list; a change concerns one device, which
                // keeps its id. Sink 3 changing queues DeviceChanged for output id 4.
                if (type == PA_SUBSCRIPTION_EVENT_CHANGE)
                    self->queueEvent({AudioEventKind::DeviceChanged, input, index + 1});
                else
                    self->queueEvent({AudioEventKind::DeviceList, input, index + 1});
            } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
                self->queueEvent({AudioEventKind::DefaultDevice, true, 0});
                self->queueEvent({AudioEventKind::DefaultDevice, false, 0});
            }
            Q_UNUSED(c);
        },
        this);
    // Nothing waits for the reply, so the operation is released at once; it still runs.
    if (pa_operation *op = pa_context_subscribe(
            m_context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr))
        pa_operation_unref(op);
    m_ready = true;
    if (m_unreachedSinceReady) {
        // A server that starts late or comes back brings its devices with
        // it: the cards refresh their lists as for a plugged-in device.
        m_unreachedSinceReady = false;
        for (const bool input : {true, false}) {
            queueEvent({AudioEventKind::DeviceList, input, 0});
            queueEvent({AudioEventKind::DefaultDevice, input, 0});
        }
    }
    return true;
}

bool PulseAudioBackend::isConnected()
{
    // On the loop's thread the lock and waiting are ruled out, so the last known state has to do.
    if (!m_loop || pa_threaded_mainloop_in_thread(m_loop))
        return m_ready;
    PulseLock lock(m_loop);
    return connectLocked();
}

QList<AudioDeviceInfo> PulseAudioBackend::devices(bool input)
{
    if (!m_loop || pa_threaded_mainloop_in_thread(m_loop))
        return {};
    PulseLock lock(m_loop);
    if (!connectLocked())
        return {};
    DeviceCollector c{m_loop, {}};
    waitFor(m_loop, input ? pa_context_get_source_info_list(m_context, &onDeviceInfo<pa_source_info>, &c)
                          : pa_context_get_sink_info_list(m_context, &onDeviceInfo<pa_sink_info>, &c));
    return c.devices;
}

quint32 PulseAudioBackend::defaultDevice(bool input)
{
    if (!m_loop || pa_threaded_mainloop_in_thread(m_loop))
        return 0;
    // The server names its defaults, while callers want ids, so a second request lists the devices
    // to match the name. A default that vanishes in between gives 0.
    QString name;
    {
        PulseLock lock(m_loop);
        if (!connectLocked())
            return 0;
        ServerNames names{m_loop, {}, {}};
        waitFor(m_loop, pa_context_get_server_info(m_context, &onServerInfo, &names));
        name = input ? names.source : names.sink;
    }
    if (name.isEmpty())
        return 0;
    for (const AudioDeviceInfo &d : devices(input))
        if (d.name == name)
            return d.id;
    return 0;
}

QString PulseAudioBackend::deviceName(bool input, quint32 id)
{
    for (const AudioDeviceInfo &d : devices(input))
        if (d.id == id)
            return d.name;
    return QString();
}

bool PulseAudioBackend::setActivePort(bool input, quint32 id, const QString &port)
{
    if (!m_loop || id == 0 || pa_threaded_mainloop_in_thread(m_loop))
        return false;
    PulseLock lock(m_loop);
    if (!connectLocked())
        return false;
    Success s{m_loop};
    const QByteArray p = port.toUtf8();
    waitFor(m_loop, input ? pa_context_set_source_port_by_index(m_context, id - 1, p.constData(), &onSuccess, &s)
                          : pa_context_set_sink_port_by_index(m_context, id - 1, p.constData(), &onSuccess, &s));
    return s.ok;
}

bool PulseAudioBackend::setChannelVolumes(bool input, quint32 id, const QList<float> &volumes)
{
    if (!m_loop || id == 0 || volumes.isEmpty() || volumes.size() > int(PA_CHANNELS_MAX)
        || pa_threaded_mainloop_in_thread(m_loop))
        return false;
    pa_cvolume cv;
    pa_cvolume_init(&cv);
    cv.channels = quint8(volumes.size());
    // Clamped to 0..1 before scaling: 0.5 becomes 32768 and 1.5 is sent as 65536.
    for (int c = 0; c < volumes.size(); ++c)
        cv.values[c] = pa_volume_t(std::lround(std::clamp(double(volumes[c]), 0.0, 1.0) * PA_VOLUME_NORM));
    PulseLock lock(m_loop);
    if (!connectLocked())
        return false;
    Success s{m_loop};
    waitFor(m_loop, input ? pa_context_set_source_volume_by_index(m_context, id - 1, &cv, &onSuccess, &s)
                          : pa_context_set_sink_volume_by_index(m_context, id - 1, &cv, &onSuccess, &s));
    return s.ok;
}

int PulseAudioBackend::addListener(std::function<void(const AudioEvent &)> listener)
{
    std::lock_guard g(m_listenersLock);
    m_listeners[m_nextHandle] = std::move(listener);
    return m_nextHandle++;
}

void PulseAudioBackend::removeListener(int handle)
{
    std::lock_guard g(m_listenersLock);
    m_listeners.erase(handle);
}

bool PulseAudioBackend::hasListeners()
{
    std::lock_guard g(m_listenersLock);
    return !m_listeners.empty();
}

void PulseAudioBackend::queueEvent(const AudioEvent &event)
{
    {
        std::lock_guard g(m_eventLock);
        m_events.push_back(event);
    }
    m_eventCondition.notify_one();
}

void PulseAudioBackend::dispatchEvents()
{
    for (;;) {
        AudioEvent event;
        {
            std::unique_lock lock(m_eventLock);
            // While the server is away nobody may ask for anything: it is
            // looked for from here, so that its return is heard.
            if (!m_eventCondition.wait_for(lock, std::chrono::milliseconds(kRetryMs),
                                           [this] { return m_quit || !m_events.empty(); })) {
                lock.unlock();
                if (!m_ready && hasListeners())
                    isConnected();
                continue;
            }
            if (m_quit)
                return;
            event = m_events.front();
            m_events.pop_front();
        }
        // Held for the whole round, so another thread's removeListener returns only when its
        // listener can no longer be called. Events go out in the order they were queued.
        std::lock_guard g(m_listenersLock);
        for (auto &[handle, listener] : m_listeners)
            listener(event);
    }
}

// Only checks the parameters and resolves the device; the server first hears of the stream in
// start(). The rejected ranges matter there, since channel count and rate are narrowed to the
// server's types.
std::unique_ptr<AudioStream> PulseAudioBackend::openStream(const AudioStreamParams &params, AudioStreamClient *client)
{
    if (!client || params.channels < 1 || params.channels > int(PA_CHANNELS_MAX) || params.rate < 1
        || params.rate > PA_RATE_MAX)
        return nullptr;
    QByteArray device;
    // Id 0 leaves the name empty, which start() passes on as null for the server's default. An
    // unknown id is refused rather than moved to the default.
    if (params.deviceId != 0) {
        const QString name = deviceName(params.isInput, params.deviceId);
        if (name.isEmpty())
            return nullptr;
        device = name.toUtf8();
    }
    return std::make_unique<PulseStream>(this, params, client, device);
}

} // namespace tvk::audio
