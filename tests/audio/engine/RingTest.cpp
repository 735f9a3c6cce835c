// The input ring, the channel maps and the resampling settings.
#include "audio/engine/AFMemory.h"
#include "audio/engine/AFResampling.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace tvk::audio;

namespace {

// Sample i of channel c gets first + i + 100000 * c, so a value read back tells both its place in
// the stream and its channel.
void writeRamp(AFMemory &m, int count, float first)
{
    for (int c = 0; c < m.channels(); ++c) {
        float *p = m.ringBufferProducerPtr(c);
        for (int i = 0; i < count; ++i)
            p[i] = first + float(i) + 100000.0f * float(c);
    }
    // The wrap is done while the producer still stands at the start of the new block;
    // advanceProducer then counts the block as available.
    m.wrapAroundRingBuffer(count);
    m.advanceProducer(count);
}

} // namespace

TEST(AudioRing, AWriteAcrossTheEndLandsAtTheStart)
{
    AFMemory m;
    m.setChannels(2, 512);
    writeRamp(m, 7936, 0);
    // Emptying the ring makes room: 7936 unread samples plus 512 more would be 8448, and the ring
    // holds 8192.
    m.advanceConsumer(7936);
    writeRamp(m, 512, 7936);
    // Ring positions 0 … 255 now hold the second half of the block.
    const float *start = m.ringBufferConsumerPtr(1, 0) - 7936;
    // The block starts at 7936, so its sample 256 is the first one past the end: 7936 + 256 =
    // 8192, plus 100000 for channel 1.
    EXPECT_EQ(start[0], 8192 + 100000.0f);
    EXPECT_EQ(start[255], 8447 + 100000.0f);
    EXPECT_EQ(m.available(), 512);
}

TEST(AudioRing, AReadAcrossTheEndIsContiguous)
{
    AFMemory m;
    m.setChannels(1, 512);
    writeRamp(m, 4000, 0);
    writeRamp(m, 4000, 4000);
    m.advanceConsumer(8000);
    writeRamp(m, 512, 8000);
    // The block runs from 8000 to 8511 and crosses the end after 192 samples, yet one pointer must
    // reach the 512 asked for.
    const float *p = m.ringBufferConsumerPtr(0, 512);
    std::vector<float> got(p, p + 512);
    std::vector<float> want(512);
    std::iota(want.begin(), want.end(), 8000.0f);
    EXPECT_EQ(got, want);
    // The return value is the running total, 8512, not the ring position 320.
    EXPECT_EQ(m.advanceConsumer(512), 8512);
    EXPECT_EQ(m.available(), 0);
}

TEST(AudioRing, EndOfStreamStopsTheProducer)
{
    AFMemory m;
    m.setChannels(1, 512);
    writeRamp(m, 100, 0);
    m.setEOF();
    EXPECT_TRUE(m.eof());
    // The 100 unread samples no longer count once the end is set.
    EXPECT_EQ(m.available(), 0);
    EXPECT_EQ(m.advanceProducer(512), 0);
    m.resetRing();
    EXPECT_FALSE(m.eof());
}

TEST(AudioRing, AtMostSixtyFourChannels)
{
    AFMemory m;
    m.setChannels(70, 512);
    EXPECT_EQ(m.channels(), 64);
    m.setChannels(2, 256);
    EXPECT_EQ(m.channels(), 2);
    EXPECT_EQ(m.allocatedChannels(), 64) << "buffers are kept";
    m.releaseBuffers();
    EXPECT_EQ(m.allocatedChannels(), 0);
}

TEST(AudioChannelMap, MasksPickChannels)
{
    // Map entry i names the device channel of buffer i, and the inverse goes the other way, with
    // -1 for none: mask 0b101 sends buffer 1 to channel 2.
    struct Case {
        quint32 mask;
        int deviceChannels;
        int mapped;
        std::vector<int> map;     // entries up to and with the end mark
        std::vector<int> inverse; // one per device channel
    } cases[] = {
        {0, 3, 3, {0, 1, 2}, {0, 1, 2}},
        {0b101, 4, 2, {0, 2, -1}, {0, -1, 1, -1}},
        {0b10, 2, 1, {1, -1}, {-1, 0}},
        {0b100, 2, 1, {0, -1}, {0, -1}},  // only a bit above the device: as many from the first
        {0b1100000, 2, 2, {0, 1}, {0, 1}},
        {0xFFFFFFFF, 4, 4, {0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        AFResampling r;
        r.makeChannelMapForMask(c.mask, c.deviceChannels);
        EXPECT_EQ(r.numberOfMappedChannels(), c.mapped) << c.mask;
        for (size_t i = 0; i < c.map.size(); ++i)
            EXPECT_EQ(r.channelMap()[i], c.map[i]) << c.mask << " map " << i;
        for (size_t i = 0; i < c.inverse.size(); ++i)
            EXPECT_EQ(r.inverseChannelMap()[i], c.inverse[i]) << c.mask << " inverse " << i;
    }
}

TEST(AudioResamplingSettings, LowRatesMeanTheOwnRateAndRepeatsChangeNothing)
{
    AFResampling r;
    for (float low : {5.0f, 9.99f, -3.0f}) {
        r.setResamplingRate(low);
        EXPECT_EQ(r.resamplingRate(), 0.0f) << low;
    }
    r.setResamplingRate(8000);
    EXPECT_TRUE(r.needNewRateConverter());
    // Cleared by hand, so that a repeat that sets it again would show.
    r.setNeedNewRateConverter(false);
    r.setResamplingRate(8000);
    EXPECT_FALSE(r.needNewRateConverter());
}
