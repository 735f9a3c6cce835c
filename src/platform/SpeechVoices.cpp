#include "platform/SpeechVoices.h"

#include "platform/Queues.h"
#include "platform/SpeechSynthesizers.h"

#include <algorithm>

namespace tvk::platform {

QList<SpeechVoiceInfo> installedSpeechVoices()
{
    // Listed by the program's one synthesizer that never speaks: one made
    // here and deleted again would take the voices from those that speak.
    QList<SpeechVoiceInfo> out;
    runOnMainSync([&] { out = SpeechSynthesizers::shared().voices(); });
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
