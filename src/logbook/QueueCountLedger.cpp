// The row hooks are part of SQLite's interface only with this set.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include "logbook/QueueCountLedger.h"
#include "platform/LockOrder.h"

#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <mutex>

#include <sys/stat.h>

namespace tvk::logbook::counting {

struct Entry {
    QString key;
    // Held by a write job for its whole run and by a count for each slice
    // (a write job started from inside another runs in its place). Taken
    // after the gate, never before it.
    platform::RankedRecursiveMutex writes{platform::LockRank::CountLedger, "queue-count ledger writes"};
    // The rest under g_lock.
    bool known = false;
    LogModel::QueueCounts counts;
    FileStamp stamp;
    int writing = 0;
    // A count from scratch under way: the rows below the cursor are read,
    // and what writes changed there since is kept aside.
    bool counting = false;
    qint64 cursor = std::numeric_limits<qint64>::min();
    LogModel::QueueCounts adjust;
    FileStamp passStamp;
    bool spoiled = false;
    // The file as this process left it, while every change since its check was ours.
    bool trusted = false;
    FileStamp trustedStamp;
    // The same since the whole check of a file from others passed.
    bool lengthsChecked = false;
    FileStamp lengthsStamp;
};

namespace {

std::mutex g_lock;
QHash<QString, std::shared_ptr<Entry>> &entries()
{
    static QHash<QString, std::shared_ptr<Entry>> e;
    return e;
}

QString keyOf(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

std::shared_ptr<Entry> entryFor(const QString &path)
{
    const QString key = keyOf(path);
    std::lock_guard g(g_lock);
    std::shared_ptr<Entry> &e = entries()[key];
    if (!e) {
        e = std::make_shared<Entry>();
        e->key = key;
    }
    return e;
}

bool isLetter(sqlite3_value *v, char a, char b = 0)
{
    if (!v || sqlite3_value_type(v) != SQLITE_TEXT || sqlite3_value_bytes(v) != 1)
        return false;
    const unsigned char c = sqlite3_value_text(v)[0];
    return c == static_cast<unsigned char>(a) || (b && c == static_cast<unsigned char>(b));
}

void add(LogModel::QueueCounts &to, const LogModel::QueueCounts &d)
{
    to.total += d.total;
    to.newForClublog += d.newForClublog;
    to.qslsToPrint += d.qslsToPrint;
    to.lotwOut += d.lotwOut;
    to.eqslOut += d.eqslOut;
}

// The counted columns of the logbook table (their positions are fixed).
constexpr int kQsl = 9, kLotw = 10, kEqsl = 11, kClublog = 33;

} // namespace

struct CountedWrite::Watch {
    std::optional<qint64> cursor;  // of a count under way
    LogModel::QueueCounts delta, below;
    bool rolledBack = false;

    void count(sqlite3 *db, bool newRow, qint64 sign, qint64 rowid)
    {
        auto value = [&](int col) {
            sqlite3_value *v = nullptr;
            const int rc = newRow ? sqlite3_preupdate_new(db, col, &v) : sqlite3_preupdate_old(db, col, &v);
            return rc == SQLITE_OK ? v : nullptr;
        };
        LogModel::QueueCounts d;
        d.total = sign;
        if (isLetter(value(kClublog), 'W'))
            d.newForClublog = sign;
        if (isLetter(value(kQsl), 'W', 'R'))
            d.qslsToPrint = sign;
        if (isLetter(value(kLotw), 'W'))
            d.lotwOut = sign;
        if (isLetter(value(kEqsl), 'W', 'R'))
            d.eqslOut = sign;
        add(delta, d);
        if (cursor && rowid < *cursor)
            add(below, d);
    }

    static void rowChanges(void *self, sqlite3 *db, int op, const char *database, const char *table,
                           sqlite3_int64 oldRowid, sqlite3_int64 newRowid)
    {
        if (std::strcmp(database, "main") != 0 || sqlite3_stricmp(table, "logbook") != 0)
            return;
        auto *w = static_cast<Watch *>(self);
        if (sqlite3_preupdate_count(db) <= kClublog) {
            w->rolledBack = true;  // not the logbook's table as we know it: counted again
            return;
        }
        if (op == SQLITE_DELETE || op == SQLITE_UPDATE)
            w->count(db, false, -1, oldRowid);
        if (op == SQLITE_INSERT || op == SQLITE_UPDATE)
            w->count(db, true, +1, newRowid);
    }
    // A transaction rolled back (by us, or by SQLite after an error) undid
    // rows noted already: which ones is not known here, so the file is
    // counted again. A failing statement in autocommit mode rolls its own
    // transaction back too. Inside a transaction the logbook's counted
    // columns carry no constraint a statement could fail on half-way.
    static void rolledBackHook(void *self) { static_cast<Watch *>(self)->rolledBack = true; }
};

FileStamp stampOf(const QString &path)
{
    FileStamp s;
    struct stat st;
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) == 0) {
        s.size = st.st_size;
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.device = quint64(st.st_dev);
        s.inode = quint64(st.st_ino);
    }
    if (::stat((p + "-wal").constData(), &st) == 0) {
        s.walSize = st.st_size;
        s.walMtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return s;
}

CountedWrite::CountedWrite(const QString &path, bool trusts)
    : m_entry(entryFor(path)), m_trusts(trusts), m_watch(std::make_unique<Watch>())
{
    m_entry->writes.lock();
    {
        std::lock_guard g(g_lock);
        ++m_entry->writing;
        if (m_entry->counting)
            m_watch->cursor = m_entry->cursor;
    }
    m_before = stampOf(m_entry->key);
}

void CountedWrite::watch(sqlite3 *db)
{
    m_db = db;
    sqlite3_preupdate_hook(db, &Watch::rowChanges, m_watch.get());
    sqlite3_rollback_hook(db, &Watch::rolledBackHook, m_watch.get());
}

void CountedWrite::unwatch()
{
    if (!m_db)
        return;
    sqlite3_preupdate_hook(m_db, nullptr, nullptr);
    sqlite3_rollback_hook(m_db, nullptr, nullptr);
    m_db = nullptr;
}

CountedWrite::~CountedWrite()
{
    unwatch();
    const FileStamp after = stampOf(m_entry->key);
    {
        std::lock_guard g(g_lock);
        Entry &e = *m_entry;
        --e.writing;
        const bool counted = !m_watch->rolledBack;
        if (e.known && counted && e.stamp == m_before) {
            add(e.counts, m_watch->delta);
            e.stamp = after;
        } else {
            e.known = false;
        }
        if (m_trusts) {
            e.trusted = true;
            e.trustedStamp = after;
        } else if (e.trusted) {
            if (e.trustedStamp == m_before)
                e.trustedStamp = after;
            else
                e.trusted = false;
        }
        if (e.lengthsChecked) {
            if (e.lengthsStamp == m_before)
                e.lengthsStamp = after;
            else
                e.lengthsChecked = false;
        }
        if (e.counting) {
            if (counted && e.passStamp == m_before) {
                add(e.adjust, m_watch->below);
                e.passStamp = after;
            } else {
                e.spoiled = true;
            }
        }
    }
    m_entry->writes.unlock();
}

std::optional<LogModel::QueueCounts> knownCounts(const QString &path)
{
    const std::shared_ptr<Entry> entry = entryFor(path);
    FileStamp stamp;
    {
        std::lock_guard g(g_lock);
        if (!entry->known)
            return std::nullopt;
        // A write under way moves the counts when it is done.
        if (entry->writing > 0)
            return entry->counts;
        stamp = entry->stamp;
    }
    const FileStamp now = stampOf(entry->key);
    std::lock_guard g(g_lock);
    if (!entry->known)
        return std::nullopt;
    if (entry->writing == 0 && stamp == entry->stamp && now != entry->stamp) {
        entry->known = false;  // changed by someone else
        return std::nullopt;
    }
    return entry->counts;
}

bool changedOnlyByUsSinceChecked(const QString &path)
{
    const std::shared_ptr<Entry> entry = entryFor(path);
    FileStamp stamp;
    {
        std::lock_guard g(g_lock);
        if (!entry->trusted)
            return false;
        if (entry->writing > 0)
            return true;  // ours, under way
        stamp = entry->trustedStamp;
    }
    return stampOf(entry->key) == stamp;
}

void noteLengthsChecked(const QString &path, const FileStamp &beforeCheck)
{
    const std::shared_ptr<Entry> entry = entryFor(path);
    std::lock_guard w(entry->writes);
    const FileStamp now = stampOf(entry->key);
    std::lock_guard g(g_lock);
    if (now != beforeCheck || now.size < 0)
        return;  // changed while it was checked
    entry->lengthsChecked = true;
    entry->lengthsStamp = now;
}

std::optional<FileStamp> lengthsCheckedStamp(const QString &path)
{
    const std::shared_ptr<Entry> entry = entryFor(path);
    FileStamp stamp;
    {
        std::lock_guard g(g_lock);
        if (!entry->lengthsChecked)
            return std::nullopt;
        stamp = entry->lengthsStamp;
    }
    if (stampOf(entry->key) != stamp)
        return std::nullopt;
    return stamp;
}

QList<QPair<QString, FileStamp>> lengthsCheckedFiles()
{
    QList<std::shared_ptr<Entry>> all;
    {
        std::lock_guard g(g_lock);
        for (const auto &e : std::as_const(entries()))
            if (e->lengthsChecked)
                all << e;
    }
    QList<QPair<QString, FileStamp>> out;
    for (const auto &e : all)
        if (const auto stamp = lengthsCheckedStamp(e->key))
            out.append({e->key, *stamp});
    return out;
}

CountPass::CountPass(const QString &path) : m_entry(entryFor(path))
{
    std::lock_guard w(m_entry->writes);
    std::lock_guard g(g_lock);
    if (m_entry->counting)
        return;
    m_entry->counting = true;
    m_entry->cursor = std::numeric_limits<qint64>::min();
    m_entry->adjust = LogModel::QueueCounts();
    m_entry->spoiled = false;
    m_entry->passStamp = stampOf(m_entry->key);
    m_keeps = true;
}

CountPass::~CountPass()
{
    if (!m_keeps)
        return;
    std::lock_guard g(g_lock);
    m_entry->counting = false;
}

void CountPass::slice(const std::function<void()> &read)
{
    std::lock_guard w(m_entry->writes);
    read();
}

void CountPass::done(qint64 next)
{
    if (!m_keeps)
        return;
    std::lock_guard g(g_lock);
    m_entry->cursor = next;
}

void CountPass::finish(const LogModel::QueueCounts &counts)
{
    if (!m_keeps)
        return;
    std::lock_guard w(m_entry->writes);
    std::lock_guard g(g_lock);
    Entry &e = *m_entry;
    if (!e.spoiled && stampOf(e.key) == e.passStamp) {
        e.known = true;
        e.counts = counts;
        add(e.counts, e.adjust);
        e.stamp = e.passStamp;
    }
    e.counting = false;
    m_keeps = false;
}

} // namespace tvk::logbook::counting
