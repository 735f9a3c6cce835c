#pragma once
// What every sound card and sound file shares: the resampling rate and
// quality and the map that picks some channels of a device or file.
#include <QtGlobal>

#include <array>
#include <atomic>

namespace tvk::audio {

class AFResampling {
public:
    virtual ~AFResampling() = default;

    float resamplingRate() const { return m_resamplingRate; }
    // Below 10 Hz means the device's or the file's own rate.
    virtual void setResamplingRate(float rate);
    virtual int resamplingQuality() const { return 0; }
    virtual void setResamplingQuality(int) {}
    bool needNewRateConverter() const { return m_needNewRateConverter; }
    void setNeedNewRateConverter(bool on) { m_needNewRateConverter = on; }

    virtual void setChannelMask(quint32 mask) { m_channelMask = mask; }
    void makeChannelMapForMask(quint32 mask, int deviceChannels);
    int numberOfMappedChannels() const { return m_numberOfMappedChannels; }
    const std::array<int, 64> &channelMap() const { return m_channelMap; }
    const std::array<int, 64> &inverseChannelMap() const { return m_inverseChannelMap; }

protected:
    float m_resamplingRate = 0;
    std::atomic<bool> m_needNewRateConverter{false};
    quint32 m_channelMask = 0;
    int m_numberOfMappedChannels = 0;
    std::array<int, 64> m_channelMap{};
    std::array<int, 64> m_inverseChannelMap{};
};

// Quality index 0 … 4 (clamped) to the converter's recipe.
unsigned long soxrRecipeForQuality(int index);

} // namespace tvk::audio
