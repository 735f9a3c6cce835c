#pragma once
// The system's speech synthesizer (Qt TextToSpeech) and the desktop
// notification service (org.freedesktop.Notifications over D-Bus) behind the
// spot helpers' interfaces.
#include <QDBusMessage>
#include <QObject>
#include <QPointer>

#include <mutex>

#include "common/SpotServices.h"

namespace tvk::common {

// One speaker of the program's synthesizers (platform/SpeechSynthesizers):
// its texts are spoken in turn with those of every other speaker.
class QtSpeechEngine : public QObject, public SpeechEngine {
public:
    // Must be made on the thread that runs the event loop (the main thread).
    QtSpeechEngine();
    ~QtSpeechEngine() override;
    // Identifiers are "locale|voice name"; the list comes from every locale
    // of the synthesizer that never speaks.
    QList<Voice> availableVoices() override;
    // A voice set up anew: the next text comes from a new synthesizer.
    // rate: words per minute (180 is the engine's normal pace); volume 0..1.
    bool useVoice(const QString &identifier, double rate, double volume) override;
    void speak(const QString &text) override;
    void stopSpeaking() override;

private:
    quint64 m_speaker = 0;
    QString m_locale, m_voice;
    double m_rate = 0, m_volume = 1;
    std::mutex m_lock;  // the voice setup, written by the spot queue, read on the main thread
};

class DBusDesktopNotifier : public DesktopNotifier {
public:
    void notify(const QString &title, const QString &text) override;
    // The Notify call as it goes to the session bus.
    static QDBusMessage makeNotifyMessage(const QString &title, const QString &text);
};

} // namespace tvk::common
