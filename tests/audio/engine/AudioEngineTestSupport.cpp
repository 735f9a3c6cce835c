/*
 * Supplies the scripted devices, recording controls, tool runner and private sound server that the
 * audio tests build on. The controls keep plain state and call the stored action only when a test
 * acts as the user. External programs go through one blocking helper, which both the sox figures
 * and the server class use. The server runs as a daemon in a temporary folder, is tracked by its
 * pid and start time, and must be started before its address is asked for. The monitor helpers
 * join the two halves: short tones are played into a null sink until a capture object reports
 * sound.
 */
#include "AudioEngineTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>

#include "../../support/ProcessStart.h"

namespace tvk::audio::test {

AudioDeviceInfo fakeDevice(quint32 id, const QString &description, const QString &name, int channels, double rate)
{
    AudioDeviceInfo d;
    d.id = id;
    d.description = description;
    d.name = name;
    d.channels = channels;
    d.bits = 16;
    d.rate = rate;
    // The device offers a single format range: exactly its own channel count at 16 bits, from
    // 8,000 to 96,000 Hz.
    d.formats << AudioFormatRange{channels, 16, 8000, 96000};
    for (int c = 0; c < channels; ++c)
        d.channelVolumes << 1.0f;
    d.minFrames = 32;
    d.maxFrames = 4096;
    return d;
}

void RecordingPopUp::setItems(const AFMenu &items)
{
    m_items = items;
    // A new list selects its first item, or -1 when empty, without calling the action. Filling the
    // control therefore does not look like a user's choice.
    m_selected = items.isEmpty() ? -1 : 0;
}

// The first of several equal titles wins. When none matches, the selection stays as it was.
bool RecordingPopUp::selectItemWithTitle(const QString &title)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].title == title) {
            m_selected = i;
            return true;
        }
    }
    return false;
}

void RecordingPopUp::choose(int index)
{
    // The selection changes before the action runs, so a handler that asks for the selected index
    // gets the new one. The index is not checked here; selectedTitle() gives an empty string for
    // one outside the list.
    m_selected = index;
    if (m_action)
        m_action();
}

QStringList RecordingPopUp::titles() const
{
    QStringList out;
    for (const AFMenuItem &i : m_items)
        out << i.title;
    return out;
}

QString RecordingPopUp::selectedTitle() const
{
    return m_selected >= 0 && m_selected < m_items.size() ? m_items[m_selected].title : QString();
}

void RecordingSlider::move(float value)
{
    // In contrast to setValue(), this calls the action, after storing the value the handler will
    // read.
    m_value = value;
    if (m_action)
        m_action();
}

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Blocks the caller until the program ends. When it cannot start or overruns timeoutMs, the result
// keeps its defaults: ran false and exitCode -1.
ToolResult runTool(const QString &program, const QStringList &arguments, const QStringList &extraEnv, int timeoutMs)
{
    ToolResult r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The split is at the first equals sign, so "A=b=c" sets A to "b=c".
    for (const QString &kv : extraEnv)
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted(5000))
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // The killed process gets up to 2 s to end before p is destroyed.
        p.waitForFinished(2000);
        return r;
    }
    r.ran = true;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The -n output discards the audio and stat comes last in the chain, so the figures describe the
// file after the given effects.
SoxStat soxStat(const QString &file, const QStringList &effects)
{
    SoxStat s;
    const ToolResult r = runTool(QStringLiteral("sox"), QStringList{file, QStringLiteral("-n")} + effects
                                                            + QStringList{QStringLiteral("stat")});
    if (!r.ran || r.exitCode != 0)
        return s;
    auto figure = [&](const char *label) {
        // sox writes these figures to standard error. The labels must keep sox's inner padding,
        // because they are matched literally; a label not found gives 0.
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?[0-9.e+-]+)").arg(QRegularExpression::escape(QLatin1String(label))));
        return re.match(r.err).captured(1).toDouble();
    };
    s.rmsAmplitude = figure("RMS     amplitude");
    s.maximumAmplitude = figure("Maximum amplitude");
    s.roughFrequency = figure("Rough   frequency");
    s.ok = true;
    return s;
}

// The server is a daemon and would outlive the test process if nothing stopped it here.
PrivatePulseServer::~PrivatePulseServer()
{
    stop();
}

bool PrivatePulseServer::start(const QStringList &nullSinks, QString *why)
{
    if (!haveTool(QStringLiteral("pulseaudio")) || !haveTool(QStringLiteral("pactl"))) {
        *why = QStringLiteral("pulseaudio or pactl is not installed");
        return false;
    }
    // The folder survives pause(), so a resumed server comes back at the same address.
    if (!m_dir)
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tvk-pulse-XXXXXX"));
    if (!m_dir->isValid()) {
        *why = QStringLiteral("no runtime folder");
        return false;
    }
    m_nullSinks = nullSinks;
    // With -n the server loads no startup script, so its modules are the ones named here. The pid
    // file is needed below, and the idle setting keeps the server alive while no client is
    // connected.
    QStringList args{QStringLiteral("-n"), QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=yes"),
                     QStringLiteral("--load=module-native-protocol-unix")};
    for (const QString &sink : nullSinks)
        args << QStringLiteral("--load=module-null-sink %1").arg(sink);
    const QString dir = m_dir->path();
    // The socket and pid file appear under the runtime folder given here. HOME and the config
    // folder point there too, which keeps the user's own settings out of the test.
    const ToolResult r = runTool(QStringLiteral("pulseaudio"), args,
                                 {QStringLiteral("XDG_RUNTIME_DIR=") + dir, QStringLiteral("HOME=") + dir,
                                  QStringLiteral("XDG_CONFIG_HOME=") + dir + QStringLiteral("/config")},
                                 15000);
    QFile pidFile(dir + QStringLiteral("/pulse/pid"));
    // The started command detaches, so its process number is not the server's; the server's own
    // number comes from this file.
    if (pidFile.open(QIODevice::ReadOnly))
        m_pid = QString::fromLatin1(pidFile.readAll()).trimmed().toLongLong();
    // The start time is kept beside the pid, so a later process that was given the same number is
    // not taken for the server.
    m_pidStart = tvk::test::processStart(m_pid);
    if (!r.ran || r.exitCode != 0 || m_pid <= 0) {
        *why = QStringLiteral("the sound server did not start: ") + r.err.left(300);
        return false;
    }
    // A started daemon may not accept clients yet. It gets up to 50 attempts with 100 ms pauses
    // between them.
    for (int i = 0; i < 50; ++i) {
        if (pactl({QStringLiteral("info")}).exitCode == 0)
            return true;
        QThread::msleep(100);
    }
    *why = QStringLiteral("the sound server does not answer");
    return false;
}

QString PrivatePulseServer::address() const
{
    // Needs the runtime folder, so call this after start() and before stop().
    return QStringLiteral("unix:") + m_dir->path() + QStringLiteral("/pulse/native");
}

ToolResult PrivatePulseServer::pactl(const QStringList &arguments) const
{
    return runTool(QStringLiteral("pactl"), arguments, {QStringLiteral("PULSE_SERVER=") + address()}, 10000);
}

bool PrivatePulseServer::resume(QString *why)
{
    return start(m_nullSinks, why);
}

void PrivatePulseServer::stop()
{
    // The server must end before its folder is deleted, since its socket and pid file lie in it.
    pause();
    m_dir.reset();
}

void PrivatePulseServer::pause()
{
    // A daemon, not a child: signalled only while its number is still its own.
    if (m_pid > 0) {
        if (tvk::test::sameProcess(m_pid, m_pidStart))
            ::kill(pid_t(m_pid), SIGTERM);
        // The server has about 2.5 s (50 × 50 ms) to end on SIGTERM before SIGKILL follows.
        for (int i = 0; i < 50 && tvk::test::sameProcess(m_pid, m_pidStart); ++i)
            QThread::msleep(50);
        if (tvk::test::sameProcess(m_pid, m_pidStart))
            ::kill(pid_t(m_pid), SIGKILL);
        // Clearing the number makes a second pause(), or stop() after pause(), do nothing to a
        // process.
        m_pid = 0;
    }
}

std::vector<float> sine(double frequency, double rate, int frames, float amplitude, int channels)
{
    // Samples are interleaved by frame, with the same value in all channels.
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * size_t(channels) + size_t(c)] =
                amplitude * float(std::sin(2 * M_PI * frequency * i / rate));
    return out;
}

void MonitorCapture::inputReceivedFromSoundcard(AFSoundcard *, const float *const *b, int, int samples)
{
    float peak = 0;
    double sum = 0;
    for (int i = 0; i < samples; ++i) {
        // Only the first channel is measured. A block whose peak passes 0.05 counts with all its
        // samples, quiet ones included; any other block leaves the totals and times untouched.
        peak = std::max(peak, std::fabs(b[0][i]));
        sum += double(b[0][i]) * b[0][i];
    }
    std::lock_guard g(lock);
    if (peak > 0.05f) {
        // Without a clock the times are recorded as 0, which still tells a heard sound from the
        // initial -1.
        const qint64 now = clock ? clock->elapsed() : 0;
        if (firstSound < 0)
            firstSound = now;
        lastSound = now;
        soundFrames += samples;
        energy += sum;
    }
}

qint64 MonitorCapture::framesWithSound()
{
    std::lock_guard g(lock);
    return soundFrames;
}

bool waitUntilMonitorHears(const PrivatePulseServer &server, const QString &sink, MonitorCapture &capture,
                           int timeoutMs)
{
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.raw"));
    {
        // The inner scope closes the file, so the whole tone is on disk before pacat reads it.
        QFile f(tone);
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly))
            return false;
        // 4,800 frames at 48,000 Hz make a tone of 0.1 s, and its peak of 0.5 is well above the
        // 0.05 the capture needs.
        const std::vector<float> wave = sine(1000, 48000, 4800, 0.5f, 2);
        std::vector<qint16> pcm(wave.size());
        std::transform(wave.begin(), wave.end(), pcm.begin(), [](float v) { return qint16(std::lround(v * 32767)); });
        f.write(reinterpret_cast<const char *>(pcm.data()), qint64(pcm.size() * sizeof(qint16)));
    }
    // Sound captured before this call does not count as hearing the tone.
    const qint64 before = capture.framesWithSound();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        runTool(QStringLiteral("pacat"),
                {QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                 QStringLiteral("--channels=2"), QStringLiteral("--device=") + sink, tone},
                {QStringLiteral("PULSE_SERVER=") + server.address()}, 10000);
        // After a tone the capture has up to 0.5 s to report it. The time limit is checked between
        // rounds, so the call can last longer than timeoutMs.
        for (int i = 0; i < 10; ++i) {
            if (capture.framesWithSound() > before)
                return true;
            QThread::msleep(50);
        }
    }
    return false;
}

} // namespace tvk::audio::test
