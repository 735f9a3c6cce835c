/*
 * Stores the wanted rate and turns a channel mask into two maps, one from packed channels to
 * device channels and one back. A changed rate only raises a flag, so the converter's user has to
 * look at it and rebuild.
 */
#include "audio/engine/AFResampling.h"

#include <soxr.h>

#include <algorithm>
#include <bit>

namespace tvk::audio {

void AFResampling::setResamplingRate(float rate)
{
    const float stored = rate < 10 ? 0 : rate;
    // Compares the stored value: after 0, a rate of 5 is also stored as 0 and changes nothing.
    if (stored == m_resamplingRate)
        return;
    m_resamplingRate = stored;
    m_needNewRateConverter = true;
}

void AFResampling::makeChannelMapForMask(quint32 mask, int n)
{
    n = std::min(n, 64);
    for (int i = 0; i < n; ++i)
        m_inverseChannelMap[i] = -1;
    const int setBits = std::popcount(mask);
    auto identity = [this](int count) {
        for (int i = 0; i < count; ++i)
            m_channelMap[i] = m_inverseChannelMap[i] = i;
        if (count < 64)
            m_channelMap[count] = -1;
        m_numberOfMappedChannels = count;
    };
    if (n <= 0) {
        m_numberOfMappedChannels = mask == 0 ? std::max(n, 0) : std::min(setBits, std::max(n, 0));
        return;
    }
    if (mask == 0) {
        identity(n);
        return;
    }
    // Mask 10 with four channels gives the map 1, 3, -1 and the inverse -1, 0, -1, 1, with two
    // channels mapped.
    int k = 0;
    for (int i = 0; i < n && i < 32; ++i) {
        if (mask & (1u << i)) {
            m_channelMap[k] = i;
            m_inverseChannelMap[i] = k;
            ++k;
        }
    }
    if (k >= 1) {
        if (k < n)
            m_channelMap[k] = -1;
        m_numberOfMappedChannels = k;
        return;
    }
    // Only bits above the device's channels: as many channels from the first.
    identity(std::min(setBits, n));
}

unsigned long soxrRecipeForQuality(int index)
{
    static const unsigned long recipes[] = {SOXR_QQ, SOXR_LQ, SOXR_MQ, SOXR_HQ, SOXR_VHQ};
    return recipes[std::clamp(index, 0, 4)];
}

} // namespace tvk::audio
