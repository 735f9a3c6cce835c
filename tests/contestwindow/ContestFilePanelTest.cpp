// A file panel of the contest window that lists the folder of the open
// contest log leaves the log's locks alone: no other process can then take
// the log for unused and remove its write-ahead log under the program.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/ui/FileDialogs.h"
#include "support/TestSupport.h"

namespace {

// Whether another process sees the shared lock an open connection holds on
// the database file (the byte range SQLite uses for it).
bool anotherProcessSeesTheLock(const QByteArray &path)
{
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(path.constData(), O_RDONLY);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0x40000000 + 2;
        fl.l_len = 510;
        const bool seen = fd >= 0 && ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
        _exit(seen ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ContestFilePanel, ListingTheFolderOfTheOpenLogKeepsItsLocks)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("open.vexl")));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE logbook (callsign TEXT);"
                               "INSERT INTO logbook VALUES ('DL1ABC');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(anotherProcessSeesTheLock(path)) << "the open log holds no lock to begin with";

    QFileDialog *panel = tvk::common::takeFilePanel(nullptr, QStringLiteral("Select a log file"), [](const QString &) {});
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setDirectory(dir.path());
    panel->show();
    auto *model = panel->findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    // The panel has listed the log with its type.
    ASSERT_TRUE(tvk::test::waitUntil([&] {
        const QModelIndex type = model->index(QString::fromLocal8Bit(path), 2);
        return type.isValid() && !type.data().toString().isEmpty();
    }));
    QTest::qWait(300);  // icons come after the listing
    panel->close();

    EXPECT_TRUE(anotherProcessSeesTheLock(path)) << "the panel opened the log and dropped its locks";
    sqlite3_close(db);
}

} // namespace
