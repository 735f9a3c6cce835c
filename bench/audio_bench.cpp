// Where users wait on audio: resampling and encoding must run many times
// faster than real time, the input ring must not be the bottleneck, and
// audio pushed to the transmitter should reach it quickly.
#include "BenchMain.h"

#include "AudioEngineTestSupport.h"
#include "audio/engine/AFManager.h"
#include "audio/engine/AFMemory.h"
#include "audio/engine/AudioStuff.h"
#include "audio/engine/PulseAudioBackend.h"
#include "audio/engine/Resampler.h"
#include "audio/engine/FakeAudioBackend.h"
#include "audio/engine/RecordingFiles.h"
#include "audio/ui/RecordingRing.h"
#include "app/VoiceKeyer.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <ctime>
#include <cmath>
#include <vector>

using namespace tvk::audio;

namespace {

constexpr int kRate = 44100;

std::vector<std::vector<float>> stereoTone(int frames)
{
    std::vector<std::vector<float>> s(2, std::vector<float>(size_t(frames)));
    for (int i = 0; i < frames; ++i)
        s[0][size_t(i)] = s[1][size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * i / kRate));
    return s;
}

// One second of stereo 44.1 kHz to 48 kHz per iteration.
void BM_SoxrStereo44to48(benchmark::State &state)
{
    const int quality = int(state.range(0));
    const auto in = stereoTone(kRate);
    std::vector<std::vector<float>> out(2, std::vector<float>(60000));
    auto r = Resampler::create(44100, 48000, 2, quality);
    for (auto _ : state) {
        const float *ip[2] = {in[0].data(), in[1].data()};
        float *op[2] = {out[0].data(), out[1].data()};
        qint64 used = 0, made = 0;
        r->process(ip, kRate, &used, op, 60000, &made);
        benchmark::DoNotOptimize(made);
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoxrStereo44to48)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One second of stereo 44.1 kHz encoded to AAC in an m4a file per iteration.
void BM_AacEncode(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto in = stereoTone(kRate);
    for (auto _ : state) {
        auto file = AFSoundfile::initAsOutput();
        file->createURL(dir.filePath("bench.m4a"), kAudioFileM4AType, kRate, 2, true);
        for (int at = 0; at + 512 <= kRate; at += 512) {
            const float *p[2] = {in[0].data() + at, in[1].data() + at};
            file->putBuffers(p, 2, 512);
        }
        file->close();
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AacEncode)->Unit(benchmark::kMillisecond);

// The input path's copy: 512 frames of two channels into the ring and out.
void BM_RingStereoBlock(benchmark::State &state)
{
    AFMemory m;
    m.setChannels(2, 512);
    std::vector<float> source(512, 0.25f);
    float sink = 0;
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c)
            std::copy(source.begin(), source.end(), m.ringBufferProducerPtr(c));
        m.wrapAroundRingBuffer(512);
        m.advanceProducer(512);
        for (int c = 0; c < 2; ++c)
            sink += m.ringBufferConsumerPtr(c, 512)[511];
        m.advanceConsumer(512);
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_RingStereoBlock);

class LatencyDelegate : public AFSoundcardDelegate {
public:
    bool receivesInput() const override { return true; }
    // Output: silence, and a short burst when armed (a converter would
    // smear a single sample).
    bool outputNeededBySoundcard(AFSoundcard *, float *const *b, int n, int samples) override
    {
        ++outputBlocks;
        for (int c = 0; c < n; ++c)
            std::fill(b[c], b[c] + samples, 0.0f);
        if (armed.exchange(false)) {
            for (int c = 0; c < n; ++c)
                std::fill(b[c], b[c] + std::min(samples, 48), 0.9f);
            sent = std::chrono::steady_clock::now();
        }
        return true;
    }
    void inputReceivedFromSoundcard(AFSoundcard *, const float *const *b, int, int samples) override
    {
        ++inputBlocks;
        for (int i = 0; i < samples; ++i)
            if (b[0][i] > 0.5f && !heard.exchange(true))
                when = std::chrono::steady_clock::now();
    }
    std::atomic<bool> armed{false}, heard{false};
    std::atomic<int> outputBlocks{0}, inputBlocks{0};
    std::chrono::steady_clock::time_point sent, when;
};

// Waits (generously: a busy machine's sound server is slow to start) until
// `done` holds; answers it.
bool benchWaitFor(const std::function<bool()> &done, std::chrono::seconds deadline = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// From the block the output card hands to the server to the same block
// delivered by the input card reading the sink's monitor, at the default
// block of 512 frames (48 kHz). A null sink renders in bursts, so this is
// an upper bound of what a sound card gives.
void BM_OutputToMonitorRoundTrip(benchmark::State &state)
{
    test::PrivatePulseServer server;
    QString why;
    if (!server.start({"sink_name=bench rate=48000 channels=2 sink_properties=device.description=Bench"}, &why)) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    auto backend = std::make_shared<PulseAudioBackend>(server.address());
    AFManager manager(backend);
    auto out = manager.newOutputSoundcard();
    auto in = manager.newInputSoundcard();
    auto delegate = std::make_shared<LatencyDelegate>();
    out->setDelegate(delegate);
    in->setDelegate(delegate);
    out->selectDeviceName("Bench");
    in->selectDeviceName("Monitor of Bench");
    if (!out->start() || !in->start()) {
        state.SkipWithError("streams did not start");
        return;
    }
    // Both streams run before the first burst is sent.
    if (!benchWaitFor([&] { return delegate->outputBlocks > 2 && delegate->inputBlocks > 2; })) {
        state.SkipWithError("the streams did not run");
        return;
    }
    for (auto _ : state) {
        // A starved client can lose a burst (the server drops what a record
        // stream does not read in time): after a quiet moment it is sent
        // again, up to a generous deadline.
        bool heard = false;
        for (int attempt = 0; attempt < 30 && !heard; ++attempt) {
            delegate->heard = false;
            delegate->armed = true;
            heard = benchWaitFor([&] { return delegate->heard.load(); }, std::chrono::seconds(2));
            if (!heard)
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        if (!heard) {
            state.SkipWithError("the burst did not come back");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(delegate->when - delegate->sent).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    in->stop();
    out->stop();
}
BENCHMARK(BM_OutputToMonitorRoundTrip)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// From the memory key to the first sample of the recording heard on the
// radio card's monitor, through a private sound server. Includes the 0.1 s
// the radio is given to switch its audio source before the card starts.
void BM_MemoryKeyToFirstSample(benchmark::State &state)
{
    test::PrivatePulseServer server;
    QString why;
    if (!server.start({"sink_name=radio rate=48000 channels=2 sink_properties=device.description=Radio"}, &why)) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    auto backend = std::make_shared<PulseAudioBackend>(server.address());
    QTemporaryDir documents;
    setRecordingsDocumentsFolder(documents.path());
    const QString folder = recordingsFolder(kVoicekeyerRecordingsFolder, true);
    {
        auto file = AFSoundfile::initAsOutput();
        file->createURL(QDir(folder).filePath("cq.wav"), kAudioFileWAVEType, 48000, 1, true);
        const std::vector<float> loud(480, 0.9f);
        const float *b[1] = {loud.data()};
        for (int i = 0; i < 50; ++i)
            file->putBuffers(b, 1, 480);
        file->close();
    }
    auto &d = tvk::platform::UserDefaults::standard();
    d.setString("AudioMemory_1", "cq.wav");
    d.setString("AudioSoundcardForRadio", "Radio");
    AFManager manager(backend);
    auto in = manager.newInputSoundcard();
    auto delegate = std::make_shared<LatencyDelegate>();
    in->setDelegate(delegate);
    in->selectDeviceName("Monitor of Radio");
    in->start();
    if (!benchWaitFor([&] { return delegate->inputBlocks > 2; })) {
        state.SkipWithError("the monitor did not run");
        return;
    }
    tvk::app::VoiceKeyer keyer({}, backend);
    for (auto _ : state) {
        delegate->heard = false;
        const auto pressed = std::chrono::steady_clock::now();
        keyer.playAudioMemory(1);
        QElapsedTimer t;
        t.start();
        while (!delegate->heard && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (!delegate->heard) {
            state.SkipWithError("the recording was not heard");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(delegate->when - pressed).count());
        keyer.stopPlaying();
        QThread::msleep(150);
    }
    in->stop();
    setRecordingsDocumentsFolder(QString());
}
BENCHMARK(BM_MemoryKeyToFirstSample)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Saving a full ring of 10 minutes of stereo 48 kHz as the ring recorder
// does (in the background), to AAC at 44.1 kHz.
void BM_RingSaveTenMinutes(benchmark::State &state)
{
    RecordingRing ring;
    const qint64 segments = RecordingRing::capacityFor(48000, 600);
    ring.reset(segments);
    std::vector<float> a(512), b(512);
    for (qint64 k = 0; k < segments; ++k) {
        for (int i = 0; i < 512; ++i) {
            a[size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * double(k * 512 + i) / 48000));
            b[size_t(i)] = 0.5f * a[size_t(i)];
        }
        ring.append(a.data(), b.data(), 512);
    }
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(writeRingFile(ring.snapshot(), dir.filePath("ring.m4a"), 48000));
}
BENCHMARK(BM_RingSaveTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

// The router's path for one second of stereo 48 kHz: input card, the
// router's push into the output card, the output card's render. CPU time of
// the whole process per second of audio.
class RouterPathDelegate : public AFSoundcardDelegate {
public:
    AFOutputSoundcard *out = nullptr;
    AFInputSoundcard *in = nullptr;
    std::atomic<int> blocks{0};
    bool receivesInput() const override { return true; }
    void inputReceivedFromSoundcard(AFSoundcard *, const float *const *b, int n, int samples) override
    {
        out->pushBuffers(b, n, samples, in->rateScalar());
        ++blocks;
    }
};

void BM_RouterCpuPerSecondAt48k(benchmark::State &state)
{
    auto backend = std::make_shared<FakeAudioBackend>();
    for (bool input : {true, false}) {
        AudioDeviceInfo dev = test::fakeDevice(1, "Card", "card", 2, 48000);
        backend->addDevice(input, dev);
        backend->setDefault(input, 1);
    }
    AFManager manager(backend);
    auto in = manager.newInputSoundcard();
    auto out = manager.newOutputSoundcard();
    auto delegate = std::make_shared<RouterPathDelegate>();
    delegate->out = out.get();
    delegate->in = in.get();
    in->setDelegate(delegate);
    in->setBufferLength(512);
    out->setBufferLength(512);
    out->setResamplingRate(in->samplingRate());
    out->start();
    in->start();
    std::vector<float> block(1024);
    for (int i = 0; i < 512; ++i)
        block[size_t(2 * i)] = block[size_t(2 * i + 1)] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * i / 48000));
    for (auto _ : state) {
        timespec a{}, b{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
        for (int k = 0; k < 94; ++k) {
            const int before = delegate->blocks;
            backend->lastStream(true)->feed(block);
            for (int w = 0; w < 2000 && delegate->blocks == before; ++w)
                QThread::usleep(20);
            backend->lastStream(false)->pull(512);
        }
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
        state.SetIterationTime(double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9);
    }
    in->stop();
    out->stop();
}
BENCHMARK(BM_RouterCpuPerSecondAt48k)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The Icom network audio bridge: one second of a radio's 16-bit audio with
// both receivers, handed in as the link does (20 ms blocks) and played in
// 512-sample requests. CPU of the process per second of audio.
void BM_IcomBridgeCpuPerSecond(benchmark::State &state)
{
    AudioStuff bridge(std::make_shared<FakeAudioBackend>());
    bridge.setBufferlengthInMs(100);
    QByteArray block(1920, 0);
    for (int i = 0; i < 960; ++i) {
        const auto v = quint16(qint16(8000 * std::sin(i * 0.13)));
        block[2 * i] = char(v & 0xff);
        block[2 * i + 1] = char(v >> 8);
    }
    std::vector<float> l(512), r(512);
    float *bufs[2] = {l.data(), r.data()};
    for (auto _ : state) {
        timespec a{}, b{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
        qint64 owed = 0;
        for (int k = 0; k < 50; ++k) {
            bridge.newAudioDataFromTrx(block, block, false);
            owed += 960;
            for (; owed >= 512; owed -= 512)
                bridge.outputNeeded(bufs, 2, 512);
        }
        bridge.waitForQueues();
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
        state.SetIterationTime(double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9);
    }
    benchmark::DoNotOptimize(l[3]);
}
BENCHMARK(BM_IcomBridgeCpuPerSecond)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    tvk::bench::BenchEnvironment env(argc, argv);
    return tvk::bench::runBenchmarks(argc, argv);
}
