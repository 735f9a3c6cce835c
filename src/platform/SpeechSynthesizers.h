#pragma once
// The system speech synthesizer (Qt TextToSpeech) as the whole program uses
// it. With Qt's flite engine every voice exists once per process, shared by
// all synthesizers: a synthesizer that is deleted deletes the voices under
// the others, and two that speak at once crash in the engine's threads. So
// one synthesizer speaks, the texts of every speaker in turn, and another,
// which never speaks, lists the voices. A text with another voice, rate or
// volume than the one before, or after a speaker set its voice up anew, is
// spoken by a new synthesizer: the old one goes first, while it is silent.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

#include "platform/SpeechVoices.h"

class QTextToSpeech;
class QTimer;

namespace tvk::platform {

class SpeechSynthesizers : public QObject {
    Q_OBJECT
public:
    // Main thread only; made on first use, gone with the application object.
    static SpeechSynthesizers &shared();

    struct Setup {
        QString locale;  // "en_US"; empty with the voice: the synthesizer's own
        QString voice;   // the voice's name
        double rate = 0;  // -1 slowest to 1 fastest
        double volume = 1;
        bool operator==(const Setup &o) const
        {
            return locale == o.locale && voice == o.voice && rate == o.rate && volume == o.volume;
        }
    };

    // Every installed voice, from the synthesizer that does not speak.
    QList<SpeechVoiceInfo> voices();
    // Queues a text of a speaker; done runs (on the main thread) when it has
    // been spoken, or could not be.
    void say(quint64 speaker, const Setup &setup, const QString &text, std::function<void()> done);
    // Drops the speaker's waiting texts and stops the one being spoken, if
    // it is the speaker's; their done is not run.
    void stop(quint64 speaker);
    // A speaker set its voice up anew (after a change of the settings): the
    // next text comes from a new synthesizer.
    void renew();
    // A number for a new speaker (any thread).
    static quint64 newSpeaker();


private:
    explicit SpeechSynthesizers(QObject *parent);
    ~SpeechSynthesizers() override;
    struct Request {
        quint64 speaker = 0;
        Setup setup;
        QString text;
        std::function<void()> done;
    };
    void next();
    void finished(bool failed);
    bool prepare(const Setup &setup);

    QPointer<QTextToSpeech> m_lister;
    QPointer<QTextToSpeech> m_speaker;
    Setup m_speakerSetup;
    std::deque<Request> m_queue;
    std::optional<Request> m_current;
    bool m_reachedSpeaking = false;
    bool m_failed = false;
    int m_attempt = 0;
    bool m_renew = false;
    QTimer *m_watchdog = nullptr;
    QTimer *m_settle = nullptr;
};

} // namespace tvk::platform
