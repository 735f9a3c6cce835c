#pragma once
// The sound server as the audio engine sees it: device lists, default
// devices, ports, volumes, change events and streams. The program talks to
// PulseAudio (or PipeWire through pipewire-pulse); tests put a scripted fake
// in its place.
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvk::audio {

// Property codes handed to soundcardHardwareChanged, as four-character codes.
enum AFHardwareProperty : quint32 {
    kAFPropertyDevices = 0x64657623,             // 'dev#'
    kAFPropertyDefaultInputDevice = 0x64496e20,  // 'dIn '
    kAFPropertyDefaultOutputDevice = 0x644f7574, // 'dOut'
};

struct AudioPort {
    QString name;        // the server's port name
    QString description; // what the user reads
};

// One native format of a device and the stream rates it takes.
struct AudioFormatRange {
    int channels = 2;
    int bits = 16;
    double minRate = 0;
    double maxRate = 0;
};

struct AudioDeviceInfo {
    quint32 id = 0;      // never 0 for a real device
    QString name;        // the server's device name
    QString description; // the name shown to the user
    QString modelUid;    // "vvvv:pppp" for USB devices, else empty
    int channels = 2;
    int bits = 16;
    double rate = 48000;
    QList<AudioFormatRange> formats;
    QList<AudioPort> ports;
    QString activePort;
    QList<float> channelVolumes; // 0 … 1 per channel, empty without volume
    quint32 minFrames = 0;
    quint32 maxFrames = 0;
};

enum class AudioEventKind { DeviceList, DefaultDevice, DeviceChanged };

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::DeviceList;
    bool isInput = false;
    quint32 deviceId = 0;
};

// Called on the stream's audio thread: copy and return, nothing else (an input
// card handed more than its ring holds waits, briefly, for its consumer).
class AudioStreamClient {
public:
    virtual ~AudioStreamClient() = default;
    virtual void audioCaptured(const float *interleaved, int channels, int frames) {}
    virtual void audioNeeded(float *interleaved, int channels, int frames) {}
    // The stream broke (device gone, server gone); never restart from here.
    virtual void audioStreamFailed() {}
};

struct AudioStreamParams {
    bool isInput = false;
    quint32 deviceId = 0; // 0: the server's default device
    double rate = 48000;
    int channels = 2;
    int framesPerBuffer = 512;
};

class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual QList<AudioDeviceInfo> devices(bool input) = 0;
    virtual quint32 defaultDevice(bool input) = 0;
    virtual bool setActivePort(bool input, quint32 id, const QString &port) = 0;
    virtual bool setChannelVolumes(bool input, quint32 id, const QList<float> &volumes) = 0;
    // Listeners are called on a thread of the backend, never on a stream's.
    virtual int addListener(std::function<void(const AudioEvent &)> listener) = 0;
    virtual void removeListener(int handle) = 0;
    virtual std::unique_ptr<AudioStream> openStream(const AudioStreamParams &params, AudioStreamClient *client) = 0;

    std::optional<AudioDeviceInfo> device(bool input, quint32 id);
};

// The backend new managers use: PulseAudio unless a test set another.
std::shared_ptr<AudioBackend> defaultAudioBackend();
void setDefaultAudioBackend(std::shared_ptr<AudioBackend> backend);

} // namespace tvk::audio
