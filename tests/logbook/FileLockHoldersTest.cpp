// The kernel's list of file locks read for who keeps readers out of a
// logbook: another process's write lock on the bytes a reader needs, never
// this process's own, a lock a reader does not meet, or another file's.
#include <gtest/gtest.h>

#include "logbook/FileLockHolders.h"

using namespace tvk::logbook;

TEST(FileLockHolders, OnlyAnotherProcesssLockThatKeepsReadersOutCounts)
{
    const LockedFile database{0xfe, 0, 11158817};
    const LockedFile walIndex{0xfe, 0, 11158820};
    constexpr qint64 own = 4242;
    struct Case {
        const char *name;
        const char *line;
        bool out;
    };
    const Case cases[] = {
        {"another's exclusive lock", "8: POSIX  ADVISORY  WRITE 10001 fe:00:11158817 1073741824 1073742335", true},
        {"another's pending byte", "8: POSIX  ADVISORY  WRITE 10001 fe:00:11158817 1073741824 1073741824", true},
        {"another's shared range taken whole", "3: POSIX  ADVISORY  WRITE 10001 fe:00:11158817 1073741826 1073742335",
         true},
        {"this process's own exclusive lock", "8: POSIX  ADVISORY  WRITE 4242 fe:00:11158817 1073741824 1073742335",
         false},
        {"another's reserved byte (a write begun)", "8: POSIX  ADVISORY  WRITE 10001 fe:00:11158817 1073741825 1073741825",
         false},
        {"another's read", "17: POSIX  ADVISORY  READ 10001 fe:00:11158817 1073741826 1073742335", false},
        {"another process waiting for the lock", "8: -> POSIX  ADVISORY  WRITE 10001 fe:00:11158817 1073741824 1073742335",
         false},
        {"another file's exclusive lock", "8: POSIX  ADVISORY  WRITE 10001 fe:00:11158999 1073741824 1073742335", false},
        {"the same inode on another device", "8: POSIX  ADVISORY  WRITE 10001 08:01:11158817 1073741824 1073742335",
         false},
        {"an open file description's lock", "2: OFDLCK ADVISORY  WRITE -1 fe:00:11158817 1073741824 1073742335", true},
        {"a lock to the end of the file", "2: POSIX  ADVISORY  WRITE 10001 fe:00:11158817 0 EOF", true},
        {"WAL: another's write lock (writers only)", "14: POSIX  ADVISORY  WRITE 10001 fe:00:11158820 120 120", false},
        {"WAL: another's checkpoint", "14: POSIX  ADVISORY  WRITE 10001 fe:00:11158820 121 121", false},
        {"WAL: another's recovery", "14: POSIX  ADVISORY  WRITE 10001 fe:00:11158820 122 122", true},
        {"WAL: another's read mark taken for writing", "14: POSIX  ADVISORY  WRITE 10001 fe:00:11158820 124 124", true},
        {"WAL: another's opening of the index", "14: POSIX  ADVISORY  WRITE 10001 fe:00:11158820 128 128", true},
        {"WAL: this process's own recovery", "14: POSIX  ADVISORY  WRITE 4242 fe:00:11158820 122 122", false},
        {"a line cut short", "8: POSIX  ADVISORY  WRITE 10001 fe:00:11158817", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Among other lines: a flock and a lock of a file that has nothing to do with it.
        const QByteArray text = QByteArray("1: FLOCK  ADVISORY  WRITE 77 00:2a:991 0 EOF\n") + c.line
                                + "\n5: POSIX  ADVISORY  READ 10001 fe:00:11158817 1073741826 1073742335\n";
        EXPECT_EQ(anotherProcessKeepsReadersOut(text, database, walIndex, own), c.out);
    }
    // Without a WAL index the index's locks are another file's.
    EXPECT_FALSE(anotherProcessKeepsReadersOut("14: POSIX  ADVISORY  WRITE 10001 fe:00:11158820 122 122\n", database,
                                               std::nullopt, own));
}

// Whose lock it is, from one reading: only a line of this process's own
// says "ours"; a reading without any such line says nothing of whose.
TEST(FileLockHolders, OnlyALineOfThisProcesssOwnSaysTheLockIsOurs)
{
    const LockedFile database{0xfe, 0, 11158817};
    const LockedFile walIndex{0xfe, 0, 11158820};
    constexpr qint64 own = 4242;
    const QByteArray unrelated = "1: FLOCK  ADVISORY  WRITE 77 00:2a:991 0 EOF\n"
                                 "5: POSIX  ADVISORY  READ 10001 fe:00:11158817 1073741826 1073742335\n";
    const QByteArray ours = "8: POSIX  ADVISORY  WRITE 4242 fe:00:11158817 1073741824 1073742335\n";
    const QByteArray theirs = "9: POSIX  ADVISORY  WRITE 10001 fe:00:11158817 1073741824 1073742335\n";
    EXPECT_EQ(whoKeepsReadersOut(unrelated, database, walIndex, own), ReadersKeptOutBy::NoneSeen);
    EXPECT_EQ(whoKeepsReadersOut("", database, walIndex, own), ReadersKeptOutBy::NoneSeen);
    EXPECT_EQ(whoKeepsReadersOut(unrelated + ours, database, walIndex, own), ReadersKeptOutBy::ThisProcess);
    EXPECT_EQ(whoKeepsReadersOut(unrelated + theirs, database, walIndex, own), ReadersKeptOutBy::AnotherProcess);
    // The WAL index's read marks, one taken by us and one by another process.
    const QByteArray marks = "14: POSIX  ADVISORY  WRITE 4242 fe:00:11158820 123 123\n"
                             "15: POSIX  ADVISORY  WRITE 10001 fe:00:11158820 124 124\n";
    EXPECT_EQ(whoKeepsReadersOut(marks, database, walIndex, own), ReadersKeptOutBy::AnotherProcess);
}
