#pragma once
// The menu counts of each logbook file (LogModel::QueueCounts), kept up to
// date by this process's own writes: every write connection notes, row by
// row, what its statements change in the counted columns, and once the job
// is done the counts move by that. They are counted from scratch only when
// the file changed in a way no write of ours explains (another program, a
// write that was rolled back) or nobody counted them yet.
//
// A count from scratch reads the table in slices of row ids; a write of ours
// runs between two slices, never during one, and what it changed below the
// slices already read is added to the count, so writes go on while it runs.
#include <QList>
#include <QPair>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

#include "logbook/LogModel.h"

struct sqlite3;

namespace tvk::logbook::counting {

// The file and its write-ahead log as the file system shows them.
struct FileStamp {
    qint64 size = -1, mtimeNs = 0, walSize = -1, walMtimeNs = 0;
    quint64 device = 0, inode = 0;
    bool operator==(const FileStamp &o) const = default;
};
FileStamp stampOf(const QString &path);

struct Entry;

// One write job on the file: made before its connection opens (it waits for
// a slice of a count under way), watching the connection while it is open,
// done when it goes, after the connection closed.
class CountedWrite {
public:
    // trusts: a job that checked the file (its opening): from its end on,
    // the file is known to this process until someone else changes it.
    explicit CountedWrite(const QString &path, bool trusts = false);
    ~CountedWrite();
    CountedWrite(const CountedWrite &) = delete;
    CountedWrite &operator=(const CountedWrite &) = delete;
    void watch(sqlite3 *db);
    // Before the connection closes.
    void unwatch();

private:
    struct Watch;
    std::shared_ptr<Entry> m_entry;
    bool m_trusts = false;
    FileStamp m_before;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<Watch> m_watch;
};

// The counts when they are known and the file is as the last counted write
// or count left it; none otherwise.
std::optional<LogModel::QueueCounts> knownCounts(const QString &path);

// Whether every change of the file since it was last checked (a trusting
// write job) came from this process's own writes.
bool changedOnlyByUsSinceChecked(const QString &path);

// The same for the whole check of a file from others (its fields' lengths
// too): noted once it passed with the file as it was before the check, and
// followed through this process's writes.
void noteLengthsChecked(const QString &path, const FileStamp &beforeCheck);
// The file as it stands, when it passed that check and only our writes changed it since.
std::optional<FileStamp> lengthsCheckedStamp(const QString &path);
// Every such file (canonical path) with its stamp now.
QList<QPair<QString, FileStamp>> lengthsCheckedFiles();

// A count from scratch, slice by slice: each slice is read while slice()
// holds off the writes (nothing inside may wait for a write), then
// done(next) says every row id below `next` is counted. finish() keeps the answer (with what writes changed meanwhile)
// unless the file changed under it; only one count of a file is kept at a
// time, the others just count.
class CountPass {
public:
    explicit CountPass(const QString &path);
    ~CountPass();
    CountPass(const CountPass &) = delete;
    CountPass &operator=(const CountPass &) = delete;
    void slice(const std::function<void()> &read);
    void done(qint64 next);
    void finish(const LogModel::QueueCounts &counts);

private:
    std::shared_ptr<Entry> m_entry;
    bool m_keeps = false;
};

} // namespace tvk::logbook::counting
