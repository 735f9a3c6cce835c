/*
 * Gives the recorder tests a temporary recordings folder, two fake cards in each direction and a
 * log of the radio switch notifications, and undoes the shared settings afterwards. The fixture
 * state must exist before a recorder window is made, since the window takes its devices and folder
 * from it. Tests then spin the event loop with waitUntil until queued work has had its effect.
 */
#include "RecorderTestSupport.h"

#include "engine/AudioEngineTestSupport.h"

#include "audio/engine/AFSoundfile.h"
#include "audio/engine/RecordingFiles.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace tvk::audio::test {

RecorderFixtureState::RecorderFixtureState()
{
    setRecordingsDocumentsFolder(documents.path());
    // Both directions use the same ids and names, but the USB card has one channel as an input and
    // two as an output.
    for (bool input : {true, false}) {
        backend->addDevice(input, fakeDevice(1, "Built-in", "builtin", 2, 48000));
        backend->addDevice(input, fakeDevice(2, "USB Audio CODEC", "usb-1", input ? 1 : 2, 48000));
        backend->setDefault(input, 1);
    }
    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {notif::SwitchForVoiceKeyer, notif::SwitchPtt})
        center.addObserver(&observer, name,
                           [this, name](const QVariant &v) { switches << QStringLiteral("%1 %2").arg(name).arg(v.toInt()); });
}

RecorderFixtureState::~RecorderFixtureState()
{
    // The observer's callback captures this object, so it must be gone from the process-wide
    // center before the members are destroyed.
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    setRecordingsDocumentsFolder(QString());
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // One last round of events before the final check, so a condition that comes true at the
    // deadline still counts. A predicate that stays false turns the function into a timed spin.
    QCoreApplication::processEvents();
    return done();
}

bool writeToneFile(const QString &path, double seconds, float rate, int channels, float amplitude, double hz)
{
    auto file = AFSoundfile::initAsOutput();
    if (file->createURL(path, kAudioFileWAVEType, rate, channels, true) != 0)
        return false;
    const int frames = int(std::lround(seconds * rate));
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = amplitude * float(std::sin(2 * M_PI * hz * i / rate));
    for (int at = 0; at < frames; at += 512) {
        // Every channel points at the same samples. The last block may be shorter: 4800 frames
        // make nine blocks of 512 and one of 192.
        std::vector<const float *> buffers(size_t(channels), samples.data() + at);
        if (file->putBuffers(buffers.data(), channels, std::min(512, frames - at)) != 0)
            return false;
    }
    return file->close() == 0;
}

std::vector<float> levelBlock(int frames, int channels)
{
    std::vector<float> block(size_t(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            block[size_t(f * channels + c)] = float(c + 1) / 10.0f;
    return block;
}

} // namespace tvk::audio::test
