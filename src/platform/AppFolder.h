#pragma once
#include <QString>

namespace tvk::platform {

// The program's own data folder (XDG data location), created when missing.
// Null when it cannot be had; every caller then skips its file work.
QString getApplicationDirectory();

// The user's documents folder (for files the Part places in "Documents").
QString documentsDirectory();

// Whether the file lies on a network file system (NFS, SMB, sshfs, FUSE ...),
// where SQLite's WAL is unsafe.
bool isOnNetworkFileSystem(const QString &path);

// Bytes free for this user on the volume of path (its folder when the file is
// gone); -1 when that cannot be told.
qint64 freeBytesOnVolume(const QString &path);
// Whether the volume of path is mounted read-only.
bool isOnReadOnlyVolume(const QString &path);

} // namespace tvk::platform
