#pragma once
// Files the program writes replace the old file only once the new one is
// complete: a temporary file beside the target, renamed over it.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QFileDevice;

namespace tvk::platform {

// False with the reason (never empty) when anything failed; the old file is
// then untouched.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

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
