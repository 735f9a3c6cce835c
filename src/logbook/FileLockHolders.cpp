#include "logbook/FileLockHolders.h"

#include "platform/AppFolder.h"

#include <QFile>
#include <QList>
#include <QThread>

#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tvk::logbook {

namespace {

// SQLite's lock bytes in the database file (rollback journal, and the
// exclusive lock of a WAL file's last closing) and in the WAL index.
constexpr quint64 kPendingByte = 0x40000000;
constexpr quint64 kSharedFirst = kPendingByte + 2;
constexpr quint64 kSharedLast = kSharedFirst + 510 - 1;
constexpr quint64 kWalRecoverLock = 120 + 2;
constexpr quint64 kWalOpeningLock = 120 + 8;

bool overlaps(quint64 start, quint64 end, quint64 first, quint64 last) { return start <= last && end >= first; }

bool sameFile(const QByteArray &id, const LockedFile &f)
{
    // "fe:00:11158817": the device's numbers in hex, the inode in decimal.
    const QList<QByteArray> parts = id.split(':');
    if (parts.size() != 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const unsigned major = parts[0].toUInt(&ok1, 16), minor = parts[1].toUInt(&ok2, 16);
    const quint64 inode = parts[2].toULongLong(&ok3, 10);
    return ok1 && ok2 && ok3 && major == f.major && minor == f.minor && inode == f.inode;
}

std::optional<LockedFile> lockedFile(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return LockedFile{::major(st.st_dev), ::minor(st.st_dev), quint64(st.st_ino)};
}

std::mutex g_readerLock;
std::function<QByteArray()> g_reader;

std::optional<QByteArray> readLockList()
{
    std::function<QByteArray()> reader;
    {
        std::lock_guard g(g_readerLock);
        reader = g_reader;
    }
    if (reader)
        return reader();
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file of the kernel's: its size reads as 0, so it is read to its end.
    return list.readAll();
}

// A descriptor this process already has open on the file (SQLite's own),
// found by device and inode. One is never opened here: closing it would drop
// every lock the process holds on the file.
std::optional<int> openDescriptorOf(const LockedFile &file)
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return std::nullopt;
    std::optional<int> found;
    while (const dirent *entry = ::readdir(dir)) {
        bool ok = false;
        const int fd = QByteArray(entry->d_name).toInt(&ok);
        struct stat st {};
        if (!ok || fd == ::dirfd(dir) || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::major(st.st_dev) == file.major && ::minor(st.st_dev) == file.minor && quint64(st.st_ino) == file.inode) {
            found = fd;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The kernel's answer for one file: whether a read lock of these bytes would
// meet another process's write lock. This process's own locks never conflict
// with it, and no other file's locks can tear the answer, as they can the
// list's. A descriptor closed meanwhile and its number reused asks another
// file once, with no effect on either.
std::optional<bool> anotherProcessWriteLocks(int fd, quint64 first, quint64 last)
{
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(first);
    fl.l_len = off_t(last - first + 1);
    if (::fcntl(fd, F_GETLK, &fl) != 0)
        return std::nullopt;
    return fl.l_type != F_UNLCK;
}

// Asked of this process's descriptors; nothing when one it needs is not open.
std::optional<bool> askedOfOpenDescriptors(const LockedFile &database, const std::optional<LockedFile> &walIndex)
{
    const std::optional<int> db = openDescriptorOf(database);
    if (!db)
        return std::nullopt;
    const std::optional<bool> pending = anotherProcessWriteLocks(*db, kPendingByte, kPendingByte);
    const std::optional<bool> shared = anotherProcessWriteLocks(*db, kSharedFirst, kSharedLast);
    if (!pending || !shared)
        return std::nullopt;
    if (*pending || *shared)
        return true;
    if (!walIndex)
        return false;
    const std::optional<int> shm = openDescriptorOf(*walIndex);
    if (!shm)
        return std::nullopt;
    return anotherProcessWriteLocks(*shm, kWalRecoverLock, kWalOpeningLock);
}

} // namespace

void readLockListForTesting(std::function<QByteArray()> read)
{
    std::lock_guard g(g_readerLock);
    g_reader = std::move(read);
}

bool anotherProcessKeepsReadersOut(const QByteArray &procLocks, const LockedFile &database,
                                   const std::optional<LockedFile> &walIndex, qint64 ownPid)
{
    return whoKeepsReadersOut(procLocks, database, walIndex, ownPid) == ReadersKeptOutBy::AnotherProcess;
}

ReadersKeptOutBy whoKeepsReadersOut(const QByteArray &procLocks, const LockedFile &database,
                                    const std::optional<LockedFile> &walIndex, qint64 ownPid)
{
    // Two processes never both hold these bytes for writing (the WAL index's
    // read marks aside, which the writer and a checkpoint may split): another
    // process's line wins over this one's.
    bool own = false;
    for (const QByteArray &line : procLocks.split('\n')) {
        // "8: POSIX  ADVISORY  WRITE 10001 fe:00:11158817 1073741824 1073742335";
        // a line with "->" is a process waiting for that lock, not holding it.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 8 || f.contains("->") || f[3] != "WRITE")
            continue;
        bool pidOk = false;
        // An open file description's lock (OFDLCK) names no process: not ours.
        const qint64 pid = f[4].toLongLong(&pidOk);
        if (f[1] != "OFDLCK" && !pidOk)
            continue;
        bool ok1 = false, ok2 = true;
        const quint64 start = f[6].toULongLong(&ok1);
        const quint64 end = f[7] == "EOF" ? ~quint64(0) : f[7].toULongLong(&ok2);
        if (!ok1 || !ok2)
            continue;
        const bool keepsOut =
            (sameFile(f[5], database)
             && (overlaps(start, end, kPendingByte, kPendingByte) || overlaps(start, end, kSharedFirst, kSharedLast)))
            || (walIndex && sameFile(f[5], *walIndex) && overlaps(start, end, kWalRecoverLock, kWalOpeningLock));
        if (!keepsOut)
            continue;
        if (f[1] != "OFDLCK" && pid == ownPid)
            own = true;
        else
            return ReadersKeptOutBy::AnotherProcess;
    }
    return own ? ReadersKeptOutBy::ThisProcess : ReadersKeptOutBy::NoneSeen;
}

std::optional<bool> anotherProcessKeepsReadersOut(const QString &path)
{
    // A lock taken on another computer is not in this machine's list: on a
    // network file system only SQLite's busy answer is known.
    if (platform::isOnNetworkFileSystem(path))
        return std::nullopt;
    const std::optional<LockedFile> database = lockedFile(path);
    if (!database)
        return std::nullopt;
    const std::optional<LockedFile> walIndex = lockedFile(path + QStringLiteral("-shm"));
    if (const std::optional<bool> asked = askedOfOpenDescriptors(*database, walIndex))
        return asked;
    // No descriptor of this process's on it: the list, a few readings a
    // moment apart. A lock dropped since SQLite's answer shows in none of
    // them either, and the caller's next look finds it free.
    constexpr int kReadings = 4;
    for (int reading = 0; reading < kReadings; ++reading) {
        if (reading > 0)
            QThread::msleep(2);
        const std::optional<QByteArray> text = readLockList();
        if (!text)
            return std::nullopt;
        switch (whoKeepsReadersOut(*text, *database, walIndex, qint64(::getpid()))) {
        case ReadersKeptOutBy::AnotherProcess: return true;
        case ReadersKeptOutBy::ThisProcess: return false;
        case ReadersKeptOutBy::NoneSeen: break;
        }
    }
    return std::nullopt;
}

} // namespace tvk::logbook
