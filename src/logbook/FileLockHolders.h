#pragma once
// Who keeps readers out of a logbook file: another process, as the kernel's
// list of file locks (/proc/locks) names it. SQLite answers "busy" alike for
// a lock of this process's own connections (its write queue's commit, the
// last connection's closing checkpoint in WAL) and for another program's;
// the kernel's list tells them apart. The file is never opened for this:
// closing a descriptor of it would drop every lock this process holds on it.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tvk::logbook {

struct LockedFile {
    unsigned major = 0, minor = 0;
    quint64 inode = 0;
};

// Whose write lock keeps a reader out of the database (the pending byte or
// the shared range of the rollback journal's locks) or of its WAL index (the
// recovery lock, the read marks and the opening's lock), as one reading of
// /proc/locks shows it.
enum class ReadersKeptOutBy { NoneSeen, ThisProcess, AnotherProcess };
ReadersKeptOutBy whoKeepsReadersOut(const QByteArray &procLocks, const LockedFile &database,
                                    const std::optional<LockedFile> &walIndex, qint64 ownPid);
// From the text of /proc/locks: a process other than ownPid holds such a lock.
bool anotherProcessKeepsReadersOut(const QByteArray &procLocks, const LockedFile &database,
                                   const std::optional<LockedFile> &walIndex, qint64 ownPid);
// For the file at path that SQLite just called busy for a reader: whether
// another process keeps readers out, asked now of a descriptor this process
// has open on the file (the kernel's answer for that file alone, which never
// counts this process's own locks) or, with none open, read from the list of
// locks; nothing when the list cannot
// be read or does not show every holder (a network file system: then only
// SQLite's busy answer is known). The kernel hands the list out a page per
// read and starts each read at a count of lines, so a lock taken or dropped
// anywhere between two reads can leave another line out: only a lock of this
// process seen in the list makes the answer "no"; a list that shows none is
// read again, and one that keeps showing none is no answer either.
std::optional<bool> anotherProcessKeepsReadersOut(const QString &path);
// Tests: the readings of /proc/locks come from read (none: the kernel's again).
void readLockListForTesting(std::function<QByteArray()> read);

} // namespace tvk::logbook
