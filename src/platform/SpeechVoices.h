#pragma once
// The voices the system's speech synthesizer offers for spot announcements,
// and the speaking rate as the synthesizer takes it. Announcements speak
// German or English only, so only voices of those languages are offered.
#include <QList>
#include <QString>
#include <QStringList>

namespace tvk::platform {

struct SpeechVoiceInfo {
    QString name;
    QString locale;  // "en_US", "de_DE" ...
};

// Every installed voice, in the synthesizer's order (locales in their order,
// voices within a locale in theirs). Empty without a speech service.
QList<SpeechVoiceInfo> installedSpeechVoices();

// Names in the order the voice pop-up lists them after its first item:
// German voices each go in front of those before them (so later ones come
// first), English ones are appended; other languages are left out.
QStringList offeredAnnouncementVoices(const QList<SpeechVoiceInfo> &voices);

// Words per minute (180 is a normal pace; 0 or less means normal) to the
// synthesizer's rate, -1 slowest to 1 fastest.
double speechRateFromWordsPerMinute(double wordsPerMinute);

// The sentence of the voice test: German for "de_" locales, English for
// "en_" ones, nothing for others.
QString voiceTestSentence(const QString &locale);

} // namespace tvk::platform
