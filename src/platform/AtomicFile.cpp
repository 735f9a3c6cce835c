#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <fcntl.h>

namespace tvk::platform {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorString().isEmpty() ? QStringLiteral("No Error") : file.errorString();
    return ok;
}

void startWritingBack(QFileDevice &file)
{
    if (!file.flush())
        return;
#ifdef Q_OS_LINUX
    if (const int fd = file.handle(); fd >= 0)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

QStringList filterExtensions(const QString &nameFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    QStringList out;
    for (auto it = pattern.globalMatch(nameFilter); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}

QString withFileExtension(const QString &path, const QStringList &extensions)
{
    if (path.isEmpty() || extensions.isEmpty())
        return path;
    const QString suffix = QFileInfo(path).suffix();
    for (const QString &e : extensions)
        if (suffix.compare(e, Qt::CaseInsensitive) == 0)
            return path;
    return path + QLatin1Char('.') + extensions.first();
}

} // namespace tvk::platform
