#pragma once
// What the recorder windows, the voice keyer and the audio preferences share
// without widgets: the recordings folders, file names, the file list, the
// level-meter arithmetic and the labels.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tvk::audio {

inline const QString kContRecordingsFolder = QStringLiteral("Cont_Recordings");
inline const QString kFileRecordingsFolder = QStringLiteral("File_Recordings");
inline const QString kVoicekeyerRecordingsFolder = QStringLiteral("Voicekeyer_Recordings");

// The user's Documents folder; tests point it elsewhere (empty: the system's).
QString recordingsDocumentsFolder();
void setRecordingsDocumentsFolder(const QString &path);
// Documents/<name>; with `create`, the last level is made when missing (never
// its parents). Empty when it is not there afterwards.
QString recordingsFolder(const QString &name, bool create);

// The file names of a folder (no hidden files, no folders), sorted.
QStringList recordingFileNames(const QString &folder, bool descending);

// "yyyy-MM-dd_HH-mm-ss.m4a"; when that file exists already, "-2", "-3", …
// are appended to the stem so that nothing recorded earlier is replaced.
QString newRecordingName(const QString &folder, const QDateTime &when);

// Why a typed new name cannot be used, or empty when it can. The name is
// typed without extension and stays in the folder.
QString renameRefusal(const QString &folder, const QString &oldName, const QString &typed);

// A voice-memory name as stored; names leading out of the folder are refused.
bool isSafeMemoryName(const QString &name);

// The smoothed peak meter: 0.75 of the old level and 0.25 of the block's peak.
float smoothedLevel(float level, const float *samples, int count);
// "#,##0.0 s" in the user's locale.
QString durationLabel(double seconds);
// "%02d:%02d:%02d" of the nearest whole second.
QString clockLabel(float seconds);

} // namespace tvk::audio
