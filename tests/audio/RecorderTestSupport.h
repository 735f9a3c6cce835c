#pragma once
// The recorder windows' tests: a private Documents folder, a scripted sound
// server with two cards, notifications of the radio switch recorded in
// order, and sound files made for the tests.
#include "audio/engine/FakeAudioBackend.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace tvk::audio::test {

struct RecorderFixtureState {
    QTemporaryDir documents;
    std::shared_ptr<FakeAudioBackend> backend = std::make_shared<FakeAudioBackend>();
    QStringList switches;  // "SwitchForVoiceKeyer 1", "SwitchPtt 0" … in order
    QObject observer;
    RecorderFixtureState();
    ~RecorderFixtureState();
};

// Spins the event loop until `done` or `ms` elapsed.
bool waitUntil(const std::function<bool()> &done, int ms = 60000);
// A stereo or mono 16-bit WAV of a sine (`seconds` at `rate`) written with the program's own writer.
bool writeToneFile(const QString &path, double seconds, float rate, int channels, float amplitude = 0.5f,
                   double hz = 1000);
// `frames` of interleaved `channels`, channel c at value (c + 1) / 10.
std::vector<float> levelBlock(int frames, int channels);

} // namespace tvk::audio::test
