#include "platform/SpeechSynthesizers.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

#include <algorithm>
#include <atomic>

namespace tvk::platform {

Q_LOGGING_CATEGORY(lcSynth, "tavrikon.platform.speech")

namespace {
// A text that neither ends nor fails in this time is given up.
constexpr int kLongestTextMs = 60000;
// Qt's flite engine fails a text whose sound happens to end on an empty piece
// (a 16 kHz voice, about one text in four): nothing is heard. The same text a
// hair faster or slower ends elsewhere; the difference is not heard.
constexpr double kRetryNudges[] = {0.0, 0.01, 0.03};
constexpr int kTries = int(std::size(kRetryNudges));

double nudged(double rate, int attempt)
{
    const double step = kRetryNudges[std::clamp(attempt, 0, kTries - 1)];
    return rate + step <= 1.0 ? rate + step : rate - step;
}
} // namespace

SpeechSynthesizers &SpeechSynthesizers::shared()
{
    // The application object ends it, before the engine's plugin goes.
    static QPointer<SpeechSynthesizers> instance;
    if (!instance)
        instance = new SpeechSynthesizers(QCoreApplication::instance());
    return *instance;
}

SpeechSynthesizers::SpeechSynthesizers(QObject *parent) : QObject(parent)
{
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(1000);
    connect(m_settle, &QTimer::timeout, this, [this] { finished(true); });
    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, [this] {
        if (!m_current)
            return;
        qCWarning(lcSynth) << "The speech synthesizer did not finish:" << m_current->text;
        if (m_speaker)
            m_speaker->stop();
        m_attempt = kTries;
        m_settle->stop();
        finished(true);
    });
}

SpeechSynthesizers::~SpeechSynthesizers()
{
    // The speaking one first: the one that lists holds the voices' places too.
    delete m_speaker.data();
    delete m_lister.data();
}

quint64 SpeechSynthesizers::newSpeaker()
{
    static std::atomic<quint64> next{1};
    return next++;
}

QList<SpeechVoiceInfo> SpeechSynthesizers::voices()
{
    if (!m_lister)
        m_lister = new QTextToSpeech(this);
    QList<SpeechVoiceInfo> out;
    if (m_lister->state() == QTextToSpeech::Error)
        return out;
    const QLocale current = m_lister->locale();
    for (const QLocale &locale : m_lister->availableLocales()) {
        m_lister->setLocale(locale);
        for (const QVoice &v : m_lister->availableVoices())
            out.append({v.name(), locale.name()});
    }
    m_lister->setLocale(current);
    return out;
}

void SpeechSynthesizers::say(quint64 speaker, const Setup &setup, const QString &text, std::function<void()> done)
{
    m_queue.push_back({speaker, setup, text, std::move(done)});
    if (!m_current)
        next();
}

void SpeechSynthesizers::stop(quint64 speaker)
{
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [speaker](const Request &r) { return r.speaker == speaker; }),
                  m_queue.end());
    if (m_current && m_current->speaker == speaker) {
        m_current->done = nullptr;
        m_attempt = kTries;  // stopped on purpose: not tried again
        if (m_speaker)
            m_speaker->stop();
    }
}

void SpeechSynthesizers::renew()
{
    m_renew = true;
}

bool SpeechSynthesizers::prepare(const Setup &setup)
{
    if (m_speaker && !m_renew && setup == m_speakerSetup)
        return true;
    // Silent now (texts go one at a time): the old synthesizer takes the
    // voices with it before the new one loads them.
    delete m_speaker.data();
    m_renew = false;
    m_speakerSetup = setup;
    m_speaker = new QTextToSpeech(this);
    if (m_speaker->state() == QTextToSpeech::Error) {
        qCWarning(lcSynth) << "No speech synthesizer:" << m_speaker->errorString();
        return false;
    }
    if (!setup.voice.isEmpty()) {
        m_speaker->setLocale(QLocale(setup.locale));
        for (const QVoice &v : m_speaker->availableVoices())
            if (v.name() == setup.voice)
                m_speaker->setVoice(v);
    }
    m_speaker->setVolume(std::clamp(setup.volume, 0.0, 1.0));
    connect(m_speaker, &QTextToSpeech::stateChanged, this, [this, speaker = m_speaker.data()](QTextToSpeech::State s) {
        if (speaker != m_speaker || !m_current)
            return;
        if (s == QTextToSpeech::Speaking) {
            m_reachedSpeaking = true;
        } else if (s == QTextToSpeech::Error) {
            // The engine is ready again a moment later; a text said before
            // that would be lost.
            m_failed = true;
            m_settle->start();
        } else if (s == QTextToSpeech::Ready) {
            m_settle->stop();
            finished(m_failed);
        }
    });
    return true;
}

void SpeechSynthesizers::next()
{
    while (!m_current && !m_queue.empty()) {
        Request r = std::move(m_queue.front());
        m_queue.pop_front();
        if (!prepare(r.setup)) {
            if (r.done)
                r.done();
            continue;
        }
        m_current = std::move(r);
        m_attempt = 0;
        m_reachedSpeaking = false;
        m_failed = false;
        m_speaker->setRate(std::clamp(m_current->setup.rate, -1.0, 1.0));
        m_watchdog->start(kLongestTextMs);
        m_speaker->say(m_current->text);
    }
}

void SpeechSynthesizers::finished(bool failed)
{
    if (!m_current)
        return;
    // A text that failed once it was being spoken failed in its sound (the
    // engine tells no more before it is ready again).
    if (failed && m_reachedSpeaking && m_attempt + 1 < kTries && m_speaker) {
        ++m_attempt;
        m_reachedSpeaking = false;
        m_failed = false;
        qCInfo(lcSynth) << "Spoken again, nothing was heard:" << m_current->text;
        m_speaker->setRate(std::clamp(nudged(m_current->setup.rate, m_attempt), -1.0, 1.0));
        m_speaker->say(m_current->text);
        return;
    }
    if (failed)
        qCInfo(lcSynth) << "Not spoken:" << m_current->text;
    m_watchdog->stop();
    std::function<void()> done = std::move(m_current->done);
    m_current.reset();
    if (done)
        done();
    // From the event loop: a done that queues the next text comes first.
    QTimer::singleShot(0, this, [this] { next(); });
}

} // namespace tvk::platform
