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

QtSpeechEngine::QtSpeechEngine() : m_tts(new QTextToSpeech(this))
{
    QObject::connect(m_tts, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Ready && didFinishSpeaking)
            didFinishSpeaking();
    });
}

QtSpeechEngine::~QtSpeechEngine() = default;

QList<SpeechEngine::Voice> QtSpeechEngine::availableVoices()
{
    QList<Voice> out;
    platform::runOnMainSync([&] {
        if (!m_tts)
            return;
        const QLocale current = m_tts->locale();
        for (const QLocale &loc : m_tts->availableLocales()) {
            m_tts->setLocale(loc);
            for (const QVoice &v : m_tts->availableVoices())
                out.append({v.name(), loc.name(), loc.name() + QLatin1Char('|') + v.name()});
        }
        m_tts->setLocale(current);
    });
    return out;
}

bool QtSpeechEngine::useVoice(const QString &identifier, double rate, double volume)
{
    bool ok = false;
    platform::runOnMainSync([&] {
        if (!m_tts)
            return;
        const QString locName = identifier.section(QLatin1Char('|'), 0, 0);
        const QString voiceName = identifier.section(QLatin1Char('|'), 1);
        m_tts->setLocale(QLocale(locName));
        for (const QVoice &v : m_tts->availableVoices())
            if (v.name() == voiceName) {
                m_tts->setVoice(v);
                ok = true;
            }
        m_tts->setRate(platform::speechRateFromWordsPerMinute(rate));
        m_tts->setVolume(std::clamp(volume, 0.0, 1.0));
    });
    return ok;
}

void QtSpeechEngine::speak(const QString &text)
{
    QPointer<QTextToSpeech> tts = m_tts;
    platform::runOnMain([tts, text] {
        if (tts)
            tts->say(text);
    });
}

void QtSpeechEngine::stopSpeaking()
{
    QPointer<QTextToSpeech> tts = m_tts;
    platform::runOnMain([tts] {
        if (tts)
            tts->stop();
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
