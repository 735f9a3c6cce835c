/*
 * Writes files through QSaveFile, either directly or on one serial queue whose result is handed
 * back to the main thread. Both ways end in the same commit step, where the optional test delay is
 * applied. The rest starts early write-back of big files and matches file names to dialog filters.
 */
#include "platform/AtomicFile.h"
#include "platform/Queues.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>

#include <atomic>
#include <thread>

#include <fcntl.h>

namespace tvk::platform {

namespace {
std::atomic<std::chrono::milliseconds::rep> g_syncDelayMs{0};

bool commitAfterDelay(QSaveFile &file)
{
    if (const auto ms = g_syncDelayMs.load(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return file.commit();
}

// One queue: two writes of the same file land in the order they were asked.
SerialQueue &fileWrites()
{
    static SerialQueue queue(QStringLiteral("fileWrites"));
    return queue;
}
} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // The steps stop at the first failure, and a short write counts as one. Without a commit,
    // QSaveFile drops its temporary file when it is destroyed.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitAfterDelay(file);
    if (!ok && error)
        *error = file.errorString().isEmpty() ? QStringLiteral("No Error") : file.errorString();
    return ok;
}

void writeFileOnJob(QObject *owner, const QString &path, QByteArray bytes,
                    std::function<void(bool written, const QString &error)> written)
{
    QPointer<QObject> alive(owner);
    // A null QPointer can mean "no owner given" or "owner destroyed since"; this flag tells the
    // two apart when the answer arrives.
    const bool owned = owner != nullptr;
    fileWrites().async([alive, owned, path, bytes = std::move(bytes), written = std::move(written)] {
        QString error;
        const bool ok = writeFileAtomically(path, bytes, &error);
        runOnMain([alive, owned, ok, error, written] {
            if ((alive || !owned) && written)
                written(ok, error);
        });
    });
}

void delaySyncsForTests(std::chrono::milliseconds delay) { g_syncDelayMs = delay.count(); }

bool commitSaveFile(QSaveFile &file) { return commitAfterDelay(file); }

void startWritingBack(QFileDevice &file)
{
    if (!file.flush())
        return;
#ifdef Q_OS_LINUX
    // A length of 0 means up to the end of the file. This only starts the write-out and proves
    // nothing about durability, so the result is ignored and the later commit is still needed.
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
    // Only the text after the last dot counts: with "adi" allowed, "log.ADI" stays and "log.2024"
    // becomes "log.2024.adi".
    const QString suffix = QFileInfo(path).suffix();
    for (const QString &e : extensions)
        if (suffix.compare(e, Qt::CaseInsensitive) == 0)
            return path;
    return path + QLatin1Char('.') + extensions.first();
}

} // namespace tvk::platform
