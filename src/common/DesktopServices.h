#pragma once
// The system's speech synthesizer (Qt TextToSpeech) and the desktop
// notification service (org.freedesktop.Notifications over D-Bus) behind the
// spot helpers' interfaces.
#include <QDBusMessage>
#include <QObject>
#include <QPointer>

#include "common/SpotServices.h"

class QTextToSpeech;

namespace tvk::common {

class QtSpeechEngine : public QObject, public SpeechEngine {
public:
    // Must be made on the thread that runs the event loop (the main thread);
    // the synthesizer itself is made on first use.
    QtSpeechEngine();
    ~QtSpeechEngine() override;
    // Identifiers are "locale|voice name"; the list comes from every locale of the engine.
    QList<Voice> availableVoices() override;
    // rate: words per minute (180 is the engine's normal pace); volume 0..1.
    bool useVoice(const QString &identifier, double rate, double volume) override;
    void speak(const QString &text) override;
    void stopSpeaking() override;

private:
    QTextToSpeech *tts();
    QPointer<QTextToSpeech> m_tts;
    bool m_ttsMade = false;
    bool m_speaking = false;  // a text was handed over and has not ended yet
};

class DBusDesktopNotifier : public DesktopNotifier {
public:
    void notify(const QString &title, const QString &text) override;
    // The Notify call as it goes to the session bus.
    static QDBusMessage makeNotifyMessage(const QString &title, const QString &text);
};

} // namespace tvk::common
