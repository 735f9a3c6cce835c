/*
 * Finds the program's folders and answers questions about the volume a path is on, asking Qt and
 * the system again on each call. The volume checks accept a file that does not exist yet, because
 * they look at its folder instead. A volume that cannot be queried gives -1 or false, so false
 * alone does not prove a local or writable disk.
 */
#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <sys/statvfs.h>

namespace tvk::platform {

QString getApplicationDirectory()
{
    // Checked and created on every call: nothing is cached.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = base + QStringLiteral("/Tavrikon");
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        qWarning("Error in 'getApplicationDirectory': %s exists and is not a folder", qPrintable(folder));
        return QString();
    }
    // Permissions are set only on creation; a folder that is already there keeps its own.
    if (!info.exists()) {
        if (!QDir().mkpath(folder)) {
            qWarning("Error in 'getApplicationDirectory': cannot create %s", qPrintable(folder));
            return QString();
        }
        // Only the user reads the program's own data.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

QString documentsDirectory()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return docs;
}

bool isOnNetworkFileSystem(const QString &path)
{
    // The prefixes take in variants such as "nfs4" and "fuse.sshfs". "fuseblk" matches too, so a
    // local disk mounted through FUSE counts as well.
    const QByteArray type = QStorageInfo(QFileInfo(path).absolutePath()).fileSystemType().toLower();
    return type.startsWith("nfs") || type.startsWith("cifs") || type.startsWith("smb") || type.contains("sshfs")
           || type == "9p" || type.startsWith("fuse");
}

namespace {
bool volumeOf(const QString &path, struct statvfs &out)
{
    const QFileInfo info(path);
    const QString where = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    return ::statvfs(QFile::encodeName(where).constData(), &out) == 0;
}
} // namespace

qint64 freeBytesOnVolume(const QString &path)
{
    struct statvfs v {};
    if (!volumeOf(path, v))
        return -1;
    // f_bavail leaves out blocks reserved for root and counts in f_frsize units: 1000 blocks of
    // 4096 give 4096000 bytes.
    return qint64(v.f_bavail) * qint64(v.f_frsize);
}

bool isOnReadOnlyVolume(const QString &path)
{
    struct statvfs v {};
    return volumeOf(path, v) && (v.f_flag & ST_RDONLY) != 0;
}

} // namespace tvk::platform
