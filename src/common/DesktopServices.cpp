/*
 * Speaks texts through the program's shared synthesizers and sends desktop notifications over the
 * session bus. Work for the synthesizers goes through runOnMain in closures that carry the speaker
 * number and setup by value. The voice setup is the state shared between threads: useVoice stores
 * it under the lock and speak copies it out under the same lock.
 */
#include "common/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QLocale>

#include <algorithm>

#include "platform/Queues.h"
#include "platform/SpeechSynthesizers.h"
#include "platform/SpeechVoices.h"

namespace tvk::common {

QtSpeechEngine::QtSpeechEngine() : m_speaker(platform::SpeechSynthesizers::newSpeaker()) {}

QtSpeechEngine::~QtSpeechEngine()
{
    // The closure holds a copy of the speaker number, not the engine, so it stays valid after the
    // engine is gone.
    platform::runOnMain([speaker = m_speaker] { platform::SpeechSynthesizers::shared().stop(speaker); });
}

QList<SpeechEngine::Voice> QtSpeechEngine::availableVoices()
{
    QList<Voice> out;
    for (const platform::SpeechVoiceInfo &v : platform::installedSpeechVoices())
        out.append({v.name, v.locale, v.locale + QLatin1Char('|') + v.name});
    return out;
}

bool QtSpeechEngine::useVoice(const QString &identifier, double rate, double volume)
{
    const QString locale = identifier.section(QLatin1Char('|'), 0, 0);
    // Everything after the first bar is the name, so a name that itself holds a bar survives.
    const QString voice = identifier.section(QLatin1Char('|'), 1);
    // This decides the return value alone: an identifier that is not installed is stored all the
    // same.
    bool known = false;
    for (const platform::SpeechVoiceInfo &v : platform::installedSpeechVoices())
        known = known || (v.locale == locale && v.name == voice);
    {
        std::lock_guard g(m_lock);
        m_locale = locale;
        m_voice = voice;
        m_rate = platform::speechRateFromWordsPerMinute(rate);
        m_volume = std::clamp(volume, 0.0, 1.0);
    }
    platform::runOnMain([] { platform::SpeechSynthesizers::shared().renew(); });
    return known;
}

void QtSpeechEngine::speak(const QString &text)
{
    platform::SpeechSynthesizers::Setup setup;
    {
        std::lock_guard g(m_lock);
        // The copy ties this text to the setup of the moment; a later useVoice does not change it.
        setup = {m_locale, m_voice, m_rate, m_volume};
    }
    // The end of a text may be reported after the engine was destroyed; the pointer is null by
    // then and the callback is skipped.
    QPointer<QtSpeechEngine> self(this);
    platform::runOnMain([self, speaker = m_speaker, setup, text] {
        platform::SpeechSynthesizers::shared().say(speaker, setup, text, [self] {
            if (self && self->didFinishSpeaking)
                self->didFinishSpeaking();
        });
    });
}

void QtSpeechEngine::stopSpeaking()
{
    platform::runOnMain([speaker = m_speaker] { platform::SpeechSynthesizers::shared().stop(speaker); });
}

QDBusMessage DBusDesktopNotifier::makeNotifyMessage(const QString &title, const QString &text)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // Order and types must match the Notify signature, hence the explicit uint and int: 0 replaces
    // no earlier notification, and -1 leaves the display time to the service.
    m << QStringLiteral("Tavrikon") << uint(0) << QString() << title << text << QStringList() << hints << int(-1);
    return m;
}

void DBusDesktopNotifier::notify(const QString &title, const QString &text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qInfo("No desktop notification service: %s", qPrintable(title));
        return;
    }
    bus.asyncCall(makeNotifyMessage(title, text));
}

} // namespace tvk::common
