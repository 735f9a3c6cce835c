#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace tvk::platform {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString().isEmpty() ? QStringLiteral("No Error") : file.errorString();
    return ok;
}

} // namespace tvk::platform
