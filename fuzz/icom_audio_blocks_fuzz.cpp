// Audio blocks from an Icom radio on the network: any bytes as the main and
// the sub receiver's block, 8- or 16-bit, into the audio bridge in buffered
// and direct mode, then played. Blocks are refused or bounded, samples stay
// within full scale, nothing crashes.
#include <QByteArray>
#include <QCoreApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>

#include "audio/engine/AudioStuff.h"
#include "audio/engine/FakeAudioBackend.h"

using namespace tvk::audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "icom_audio_blocks_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    if (size < 3 || size > (1u << 18))
        return 0;
    const bool is8 = data[0] & 1;
    const int ms = ((data[0] >> 1) & 7) * 50;
    const int samples = 1 + data[0] % 2048;
    const size_t split = std::min<size_t>(size - 3, size_t(data[1]) << 8 | data[2]);
    const QByteArray body(reinterpret_cast<const char *>(data) + 3, qsizetype(size - 3));
    const QByteArray main = body.left(qsizetype(split)), sub = body.mid(qsizetype(split));

    static AudioStuff bridge(std::make_shared<FakeAudioBackend>());
    bridge.setBufferlengthInMs(ms);
    for (int round = 0; round < 3; ++round)
        bridge.newAudioDataFromTrx(main, sub, is8);
    bridge.waitForQueues();
    std::vector<float> left(static_cast<size_t>(samples)), right(static_cast<size_t>(samples));
    float *bufs[2] = {left.data(), right.data()};
    for (int round = 0; round < 4; ++round)
        if (bridge.outputNeeded(bufs, 2, samples))
            for (int i = 0; i < samples; ++i)
                if (!(std::fabs(left[size_t(i)]) <= 1.0f) || !(std::fabs(right[size_t(i)]) <= 1.0f))
                    __builtin_trap();
    const auto [a, b] = bridge.bufferedBytes();
    if (a > 96000 + 96 * 350 + 65536 || b > 96000 + 96 * 350 + 65536)
        __builtin_trap();
    bridge.resetAudioData();
    bridge.debugLines().drain({});

    // The microphone side: the same bytes as floats, both widths.
    std::vector<float> floats(body.size() / sizeof(float));
    if (!floats.empty())
        std::memcpy(floats.data(), body.constData(), floats.size() * sizeof(float));
    for (bool eight : {false, true}) {
        const QByteArray out = floatsToIcomSamples(floats.data(), int(floats.size()), eight);
        if (out.size() != qsizetype(floats.size()) * (eight ? 1 : 2))
            __builtin_trap();
    }
    return 0;
}
