#include "common/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QLocale>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <algorithm>

#include "platform/Queues.h"
#include "platform/SpeechVoices.h"

namespace tvk::common {

QtSpeechEngine::QtSpeechEngine() = default;

QtSpeechEngine::~QtSpeechEngine() = default;

// The synthesizer comes up with its first use, on the main thread: most spot
// helpers never speak.
QTextToSpeech *QtSpeechEngine::tts()
{
    if (!m_tts && !m_ttsMade) {
        m_ttsMade = true;
        m_tts = new QTextToSpeech(this);
        // A text that ends in an error (no sound device, say) is done as
        // well: the next one must not wait for it.
        QObject::connect(m_tts, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (!m_speaking || (state != QTextToSpeech::Ready && state != QTextToSpeech::Error))
                return;
            m_speaking = false;
            if (didFinishSpeaking)
                didFinishSpeaking();
        });
    }
    return m_tts;
}

QList<SpeechEngine::Voice> QtSpeechEngine::availableVoices()
{
    QList<Voice> out;
    platform::runOnMainSync([&] {
        QTextToSpeech *t = tts();
        if (!t)
            return;
        const QLocale current = t->locale();
        for (const QLocale &loc : t->availableLocales()) {
            t->setLocale(loc);
            for (const QVoice &v : t->availableVoices())
                out.append({v.name(), loc.name(), loc.name() + QLatin1Char('|') + v.name()});
        }
        t->setLocale(current);
    });
    return out;
}

bool QtSpeechEngine::useVoice(const QString &identifier, double rate, double volume)
{
    bool ok = false;
    platform::runOnMainSync([&] {
        QTextToSpeech *t = tts();
        if (!t)
            return;
        const QString locName = identifier.section(QLatin1Char('|'), 0, 0);
        const QString voiceName = identifier.section(QLatin1Char('|'), 1);
        t->setLocale(QLocale(locName));
        for (const QVoice &v : t->availableVoices())
            if (v.name() == voiceName) {
                t->setVoice(v);
                ok = true;
            }
        t->setRate(platform::speechRateFromWordsPerMinute(rate));
        t->setVolume(std::clamp(volume, 0.0, 1.0));
    });
    return ok;
}

void QtSpeechEngine::speak(const QString &text)
{
    QPointer<QtSpeechEngine> self(this);
    platform::runOnMain([self, text] {
        if (QTextToSpeech *t = self ? self->tts() : nullptr) {
            self->m_speaking = true;
            t->say(text);
        }
    });
}

void QtSpeechEngine::stopSpeaking()
{
    QPointer<QtSpeechEngine> self(this);
    platform::runOnMain([self] {
        if (QTextToSpeech *t = self ? self->tts() : nullptr)
            t->stop();
    });
}

QDBusMessage DBusDesktopNotifier::makeNotifyMessage(const QString &title, const QString &text)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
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
