#pragma once
// The devices of one direction and their formats, over the sound server.
// The format and rate a client can choose are those of its own stream (the
// server resamples to the hardware), so selecting one answers true and
// changes what this program's streams use, not the hardware.
#include "audio/engine/AudioBackend.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace tvk::audio {

// The fields of a stream description that the engine uses.
struct AFStreamDescription {
    double sampleRate = 0;
    quint32 formatID = 0; // 'lpcm' for linear PCM
    quint32 formatFlags = 0;
    quint32 bytesPerPacket = 0;
    quint32 framesPerPacket = 0;
    quint32 bytesPerFrame = 0;
    quint32 channelsPerFrame = 0;
    quint32 bitsPerChannel = 0;
};

constexpr quint32 kAFFormatLinearPCM = 0x6c70636d; // 'lpcm'
constexpr int kAFMaxChannels = 64;

// The rates ever offered, ascending.
const QList<float> &standardSamplingRates();

class AFFormat {
public:
    AFFormat() = default;
    explicit AFFormat(const AFStreamDescription &description);

    quint32 channels() const { return m_channels; }
    void setChannels(quint32 channels) { m_channels = channels; }
    quint32 bits() const { return m_bits; }
    void setBits(quint32 bits) { m_bits = bits; }

private:
    AFStreamDescription m_description;
    quint32 m_channels = 0;
    quint32 m_bits = 0;
};

struct AFMenuItem {
    QString title;
    qint64 tag = 0;
};
using AFMenu = QList<AFMenuItem>;

class AFDevice {
public:
    // Null when the device has no streams in that direction.
    static std::shared_ptr<AFDevice> initWithDeviceID(const std::shared_ptr<AudioBackend> &backend,
                                                      const AudioDeviceInfo &info, bool isInput);

    const QString &name() const { return m_name; }
    const QString &uniqueName() const { return m_uniqueName; }
    const QString &modelID() const { return m_modelID; }
    quint32 deviceID() const { return m_deviceID; }
    bool isInput() const { return m_isInput; }
    AFMenu sourceMenu() const;
    QList<AFFormat> formats() const;

    // Re-read from the server; the stream's own choices stay on top.
    AFStreamDescription streamFormat();
    AFStreamDescription physicalFormat();
    AFFormat format();
    float samplingRate();
    QList<float> samplingRates();
    QList<float> samplingRatesForFormat(const AFFormat &format);
    bool selectSamplingRate(float rate);
    bool selectFormat(const AFFormat &format);
    int indexOfFormatWithChannels(quint32 channels, quint32 bits) const;
    QString source();
    bool selectSource(const QString &title);

    void updateSourceMenu();
    void createFormats();

    // The device as the server last described it.
    std::optional<AudioDeviceInfo> info();
    const std::shared_ptr<AudioBackend> &backend() const { return m_backend; }

private:
    AFDevice() = default;
    AFStreamDescription descriptionFrom(const AudioDeviceInfo &info) const;
    bool readPhysicalFormat();

    std::shared_ptr<AudioBackend> m_backend;
    bool m_isInput = true;
    quint32 m_deviceID = 0;
    QString m_name, m_uniqueName, m_modelID;
    mutable std::mutex m_lock; // menus and caches: main and event threads
    AFMenu m_sourceMenu;
    QList<AFFormat> m_formats;
    QList<AudioFormatRange> m_ranges;
    AFStreamDescription m_physicalFormat;
    // What this program's streams use when chosen (0: the server's).
    double m_streamRate = 0;
    quint32 m_streamChannels = 0, m_streamBits = 0;
    QList<float> m_samplingRateCache;
    quint32 m_samplingRateCacheKey = 0;
};

class AFList {
public:
    AFList(std::shared_ptr<AudioBackend> backend, bool isInput);

    QList<std::shared_ptr<AFDevice>> getDeviceList();
    void refreshDeviceList();
    std::shared_ptr<AFDevice> deviceWithID(quint32 id) const;
    std::shared_ptr<AFDevice> deviceWithName(const QString &name) const;
    std::shared_ptr<AFDevice> deviceWithVid(quint32 vid, quint32 pid) const;
    std::shared_ptr<AFDevice> defaultDevice() const;
    AFMenu menu() const;
    AFMenu menuCopy() const { return menu(); }
    QList<std::shared_ptr<AFDevice>> devices() const;
    bool isInput() const { return m_isInput; }
    const std::shared_ptr<AudioBackend> &backend() const { return m_backend; }

private:
    std::shared_ptr<AudioBackend> m_backend;
    bool m_isInput;
    mutable std::mutex m_lock;
    QList<std::shared_ptr<AFDevice>> m_devices;
    AFMenu m_menu;
};

// "vvvv:pppp" as two hexadecimal numbers; false when it is not that.
bool parseVidPid(const QString &modelID, quint32 *vid, quint32 *pid);

} // namespace tvk::audio
