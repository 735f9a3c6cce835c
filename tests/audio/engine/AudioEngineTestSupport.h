#pragma once
// Shared pieces of the audio engine's tests: scripted devices, list controls
// and sliders that record what a card does with them, outside tools, and a
// private sound server with null sinks.
#include "audio/engine/AFDevice.h"
#include "audio/engine/AFSoundcard.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <vector>

namespace tvk::audio::test {

AudioDeviceInfo fakeDevice(quint32 id, const QString &description, const QString &name, int channels = 2,
                           double rate = 48000);

class RecordingPopUp : public AFPopUp {
public:
    void setItems(const AFMenu &items) override;
    AFMenu items() const override { return m_items; }
    bool selectItemWithTitle(const QString &title) override;
    void selectItemAtIndex(int index) override { m_selected = index; }
    int indexOfSelectedItem() const override { return m_selected; }
    void setAction(std::function<void()> action) override { m_action = std::move(action); }
    // As the user would: choose an item and let the control act.
    void choose(int index);
    QStringList titles() const;
    QString selectedTitle() const;

private:
    AFMenu m_items;
    int m_selected = -1;
    std::function<void()> m_action;
};

class RecordingSlider : public AFSlider {
public:
    void setValue(float value) override { m_value = value; }
    float value() const override { return m_value; }
    void setEnabled(bool on) override { m_enabled = on; }
    void setAction(std::function<void()> action) override { m_action = std::move(action); }
    void move(float value);
    bool enabled() const { return m_enabled; }

private:
    float m_value = -2;
    bool m_enabled = false;
    std::function<void()> m_action;
};

struct ToolResult {
    bool ran = false;
    int exitCode = -1;
    QString out, err;
};
ToolResult runTool(const QString &program, const QStringList &arguments, const QStringList &extraEnv = {},
                   int timeoutMs = 30000);
bool haveTool(const QString &program);

// sox's "stat" figures of a file.
struct SoxStat {
    double rmsAmplitude = 0, maximumAmplitude = 0, roughFrequency = 0;
    bool ok = false;
};
SoxStat soxStat(const QString &file, const QStringList &effects = {});

// A PulseAudio server of the test's own, in its own runtime folder, stopped
// by its pid; nothing else on the machine sees it.
class PrivatePulseServer {
public:
    ~PrivatePulseServer();
    bool start(const QStringList &nullSinks, QString *why);
    QString address() const;
    ToolResult pactl(const QStringList &arguments) const;
    void stop();
    // Ends the server, keeping its address for resume.
    void pause();
    bool resume(QString *why);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_nullSinks;
    qint64 m_pid = 0;
    qint64 m_pidStart = 0;
};

std::vector<float> sine(double frequency, double rate, int frames, float amplitude, int channels);

// What reaches a null sink's monitor, block by block: the blocks with sound
// (a peak above 0.05), their energy and, with a clock, when they came.
class MonitorCapture : public AFSoundcardDelegate {
public:
    QElapsedTimer *clock = nullptr;
    bool receivesInput() const override { return true; }
    void inputReceivedFromSoundcard(AFSoundcard *, const float *const *b, int, int samples) override;
    qint64 framesWithSound();
    std::mutex lock;
    qint64 firstSound = -1, lastSound = -1, soundFrames = 0;
    double energy = 0;
};

// Waits until a listener just started on a null sink's monitor hears what is
// played on that sink. The sink renders well ahead while nothing listens
// closely; what is played in that stretch never reaches the monitor. Short
// tones go to the sink until one is heard.
bool waitUntilMonitorHears(const PrivatePulseServer &server, const QString &sink, MonitorCapture &capture,
                           int timeoutMs);

} // namespace tvk::audio::test
