#pragma once
// Files the program writes replace the old file only once the new one is
// complete: a temporary file beside the target, renamed over it.
#include <QByteArray>
#include <QString>

namespace tvk::platform {

// False with the reason (never empty) when anything failed; the old file is
// then untouched.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace tvk::platform
