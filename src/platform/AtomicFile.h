#pragma once
// Files the program writes replace the old file only once the new one is
// complete: a temporary file beside the target, renamed over it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QFileDevice;
class QObject;
class QSaveFile;

namespace tvk::platform {

// False with the reason (never empty) when anything failed; the old file is
// then untouched.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same write on a job, for the main thread: the sync that completes the
// file waits for a busy disk there. `written` follows on the main thread,
// false with the reason when the old file was kept, and only while `owner`
// lives (always with no owner). Files are written in the order asked.
void writeFileOnJob(QObject *owner, const QString &path, QByteArray bytes,
                    std::function<void(bool written, const QString &error)> written);

// Every sync of a file written here waits this long first, as on a busy
// disk: the tests' slow disk.
void delaySyncsForTests(std::chrono::milliseconds delay);
// Commits a file written elsewhere through QSaveFile, its sync slowed as above.
bool commitSaveFile(QSaveFile &file);

// Hands what was written to the file so far to the disk without waiting
// for it, so that the sync that completes a big file waits for its last part
// only.
void startWritingBack(QFileDevice &file);

// The extensions of a file-dialog filter, in its order ("ADIF (*.adi *.adif)"
// gives "adi", "adif"); none for "*" or a filter without patterns.
QStringList filterExtensions(const QString &nameFilter);
// A name chosen for a file of one of these types: one that does not end in
// any of them gets the first ("log" becomes "log.adi"), so the program's
// own windows that list these types find it again.
QString withFileExtension(const QString &path, const QStringList &extensions);

} // namespace tvk::platform
