#pragma once
// Who keeps readers out of a logbook file: another process, as the kernel's
// list of file locks (/proc/locks) names it. SQLite answers "busy" alike for
// a lock of this process's own connections (its write queue's commit, the
// last connection's closing checkpoint in WAL) and for another program's;
// the kernel's list tells them apart. The file is never opened for this:
// closing a descriptor of it would drop every lock this process holds on it.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tvk::logbook {

struct LockedFile {
    unsigned major = 0, minor = 0;
    quint64 inode = 0;
};

// From the text of /proc/locks: a process other than ownPid holds a write
// lock that keeps a reader out of the database (the pending byte or the
// shared range of the rollback journal's locks) or of its WAL index (the
// recovery lock, the read marks and the opening's lock).
bool anotherProcessKeepsReadersOut(const QByteArray &procLocks, const LockedFile &database,
                                   const std::optional<LockedFile> &walIndex, qint64 ownPid);
// The same for the file at path, read now; nothing when the list cannot be
// read or does not show every holder (a network file system: then only
// SQLite's busy answer is known).
std::optional<bool> anotherProcessKeepsReadersOut(const QString &path);

} // namespace tvk::logbook
