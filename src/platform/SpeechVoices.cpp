#include "platform/SpeechVoices.h"

#include <QTextToSpeech>
#include <QVoice>

#include <algorithm>

namespace tvk::platform {

QList<SpeechVoiceInfo> installedSpeechVoices()
{
    QList<SpeechVoiceInfo> out;
    QTextToSpeech tts;
    if (tts.state() == QTextToSpeech::Error)
        return out;
    for (const QLocale &locale : tts.availableLocales()) {
        tts.setLocale(locale);
        for (const QVoice &v : tts.availableVoices())
            out.append({v.name(), locale.name()});
    }
    return out;
}

QStringList offeredAnnouncementVoices(const QList<SpeechVoiceInfo> &voices)
{
    QStringList out;
    for (const SpeechVoiceInfo &v : voices) {
        if (v.locale.startsWith(QLatin1String("de_")))
            out.prepend(v.name);
        else if (v.locale.startsWith(QLatin1String("en_")))
            out.append(v.name);
    }
    return out;
}

double speechRateFromWordsPerMinute(double wordsPerMinute)
{
    const double wpm = wordsPerMinute > 0 ? wordsPerMinute : 180.0;
    return std::clamp(wpm / 180.0 - 1.0, -1.0, 1.0);
}

QString voiceTestSentence(const QString &locale)
{
    if (locale.startsWith(QLatin1String("de_")))
        return QStringLiteral("9 X-ray, neu auf 20 Meter in RTTY.");
    if (locale.startsWith(QLatin1String("en_")))
        return QStringLiteral("9 X-ray, new on 20 Meter in RTTY.");
    return QString();
}

} // namespace tvk::platform
