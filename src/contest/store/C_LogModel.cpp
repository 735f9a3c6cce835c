// Access to the contest log: the shared queue, gate and write connection,
// the generic statements, the file itself and its settings rows.
#include "contest/store/C_LogModel.h"

#include "logbook/ForeignFileCheck.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>
#include <mutex>
#include <thread>
#include <sqlite3.h>
#include <sys/stat.h>

#include "adif/ImportLogStore.h"
#include "contest/store/C_LogModelInternal.h"
#include "contest/store/ContestLogDelegate.h"
#include "logbook/DbGate.h"
#include "logbook/LogbookFile.h"
#include "logbook/PercentCoding.h"
#include "platform/AppFolder.h"
#include "platform/LargeLists.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace sql = logbook::sql;

namespace {

// The connection the write queue keeps open on the file it last wrote.
struct ContestWriterConnection {
    QString path;
    bool wal = false;
    quint64 device = 0;
    quint64 inode = 0;
    sql::Connection db;
};

// Shared by every store of the process. Members are destroyed in reverse:
// the queues drain first, while the gate and the connection still exist.
struct ContestStoreShared {
    logbook::DbGate gate{platform::LockRank::ContestGate, "contest store gate"};
    std::mutex usersLock;
    QHash<QString, int> users;  // stores per file
    ContestWriterConnection writer;  // only touched on the write queue
    platform::SerialQueue writeQueue{QStringLiteral("org.tavrikon.Tavrikon.contestDbQueue")};
    platform::SerialQueue gridQueue{QStringLiteral("org.tavrikon.Tavrikon.contestGridQueue")};
    // Odd while a write job runs; readers that need one state on several
    // connections compare it before and after they start their reads.
    std::atomic<quint64> writeGeneration{0};
};

ContestStoreShared &contestShared()
{
    static ContestStoreShared s;
    return s;
}

std::atomic<int> g_contestBusyTimeoutMs{5000};
// Files whose reads a test makes fail.
std::atomic<int> g_contestFailingReadFiles{0};
std::mutex g_contestFailingReadsLock;
QStringList g_contestFailingReads;

bool contestReadsFail(const QString &path)
{
    if (g_contestFailingReadFiles.load() == 0)
        return false;
    std::lock_guard g(g_contestFailingReadsLock);
    return g_contestFailingReads.contains(path);
}
// Write jobs queued without waiting and not finished yet: a read waits for
// them, so that it sees what was written before it was asked.
std::atomic<int> g_contestPendingAsyncWrites{0};

// The write job running on this thread: store calls made inside it use its
// connection and join its transaction.
// A statement prepared once in a job and used again by later calls of the
// same job; busy while its rows are being read.
struct CachedContestStatement {
    sql::Statement statement;
    bool busy = false;
};

struct ContestJobContext {
    QString path;
    sql::Connection *db = nullptr;
    bool failed = false;
    int savepoints = 0;
    // A burst of look-only ratings or a recount's writes ask the same few
    // statements again and again; they live as long as the job.
    QHash<QString, std::shared_ptr<CachedContestStatement>> statements;
};
thread_local ContestJobContext *t_contestJob = nullptr;
// Reads of this thread that failed, for callers that must tell a failed
// look from "nothing there" across calls that answer no result of their own.
thread_local quint64 t_contestFailedReads = 0;

bool contestFileIdentity(const QString &path, quint64 &device, quint64 &inode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    device = quint64(st.st_dev);
    inode = quint64(st.st_ino);
    return true;
}

// Another program may change the contest log while it is open (a shared
// folder, a second station's tool): its schema is checked again whenever it
// changed, and a log that gained triggers, views or other columns is used no
// more. (SQL of the file never runs on our connections: see sql::Connection.)
bool contestSchemaStillSafe(sql::Connection &db)
{
    const auto why = db.recheckSchema(
        [](sql::Connection &c) { return logbook::schemaRefusal(c, C_LogModel::logbookColumns()); });
    return !why;
}

// The schema is read with the busy wait already set: a log another
// connection holds for a moment (a commit, the last connection folding the
// journal back in) is waited for, not refused as unreadable.
bool schemaOfOpenedFileSafe(sql::Connection &db)
{
    sqlite3_busy_timeout(db.handle(), g_contestBusyTimeoutMs.load());
    return contestSchemaStillSafe(db);
}

bool openContestFileOnce(sql::Connection &db, const QString &path, sql::Connection::Mode mode)
{
    if (!db.open(path, mode))
        return false;
    if (schemaOfOpenedFileSafe(db))
        return true;
    db.close();
    return false;
}

// Opens the file, once more after a short pause when another process holds it.
bool openContestFile(sql::Connection &db, const QString &path, sql::Connection::Mode mode)
{
    if (db.open(path, mode)) {
        if (schemaOfOpenedFileSafe(db))
            return true;
        db.close();
        return false;
    }
    const int firstCode = db.lastResult();
    qWarning("Failed to open contest logbook database: %d", firstCode);
    QThread::usleep(100000);
    qWarning("Second try:");
    if (!openContestFileOnce(db, path, mode)) {
        qWarning("Failed again to open logbook for reading: %d", firstCode);
        return false;
    }
    qWarning("Second try successful");
    return true;
}

void closeContestWriter()
{
    auto &w = contestShared().writer;
    if (w.db.isOpen()) {
        // Fold the WAL back into the file, so that a copied or moved log is whole.
        if (w.wal && !w.db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            qWarning("Checkpoint of the contest log failed: %s", qPrintable(w.db.errorMessage()));
        w.db.close();
    }
    w.path.clear();
}

// The kept write connection for path, opened (or reopened after the file was
// replaced) when needed. Runs on the write queue only.
sql::Connection *contestWriterFor(const QString &path, bool wal)
{
    auto &w = contestShared().writer;
    quint64 device = 0, inode = 0;
    if (!contestFileIdentity(path, device, inode)) {
        if (w.path == path)
            closeContestWriter();
        qWarning("Failed to open contest log: %s does not exist", qPrintable(path));
        return nullptr;
    }
    if (w.db.isOpen() && w.path == path && w.device == device && w.inode == inode && w.wal == wal)
        return &w.db;
    closeContestWriter();
    if (!openContestFile(w.db, path, sql::Connection::Mode::ReadWrite))
        return nullptr;
    sqlite3_busy_timeout(w.db.handle(), g_contestBusyTimeoutMs.load());
    // WAL is unsafe on network file systems; there the rollback journal stays.
    if (!w.db.exec(wal ? QStringLiteral("PRAGMA journal_mode = WAL") : QStringLiteral("PRAGMA journal_mode = DELETE")))
        qWarning("Error opening contest database: %s", qPrintable(w.db.errorMessage()));
    // Every committed QSO is on the disk before the call returns.
    w.db.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    w.path = path;
    w.wal = wal;
    w.device = device;
    w.inode = inode;
    return &w.db;
}

// A write job's wait for a file that another program holds: short pauses up
// to the busy time-out, and the caller told when the wait begins.
struct ContestBusyWait {
    const std::function<void()> *waitBegins = nullptr;
    std::chrono::steady_clock::time_point since;
};

// The attempt line of the operation whose write job runs on this thread.
thread_local const char *t_busyAttemptLine = nullptr;

int contestWriterBusy(void *p, int count)
{
    auto *wait = static_cast<ContestBusyWait *>(p);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        wait->since = now;
        if (wait->waitBegins && *wait->waitBegins)
            (*wait->waitBegins)();
    }
    const auto limit = std::chrono::milliseconds(g_contestBusyTimeoutMs.load());
    const auto waited = now - wait->since;
    if (waited >= limit)
        return 0;
    if (t_busyAttemptLine)
        qWarning(t_busyAttemptLine, static_cast<unsigned long>(count) + 2);
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50), limit - waited));
    return 1;
}

bool runContestWriteJob(const QString &path, bool wal, const std::function<bool(sql::Connection &)> &fn,
                        const std::function<void()> &fileBusy = {})
{
    auto &shared = contestShared();
    if (path.isEmpty()) {
        qWarning("Failed to open contest log: Nix da");
        return false;
    }
    if (!shared.gate.enterWrite(wal))
        return false;
    shared.writeGeneration.fetch_add(1);
    bool ok = false;
    sql::Connection *db = contestWriterFor(path, wal);
    if (db && !contestSchemaStillSafe(*db)) {
        closeContestWriter();
        db = nullptr;
    }
    if (db) {
        ContestBusyWait busy{&fileBusy, {}};
        sqlite3_busy_handler(db->handle(), contestWriterBusy, &busy);
        ContestJobContext context{path, db};
        t_contestJob = &context;
        ok = fn(*db) && !context.failed;
        t_contestJob = nullptr;
        if (!sqlite3_get_autocommit(db->handle())) {
            // A job never leaves a transaction open on the kept connection.
            qWarning("A contest log job ended inside a transaction; it is rolled back");
            db->exec(QStringLiteral("ROLLBACK"));
            ok = false;
        }
        // The kept connection outlives this job (and its wait).
        sqlite3_busy_timeout(db->handle(), g_contestBusyTimeoutMs.load());
    }
    shared.writeGeneration.fetch_add(1);
    shared.gate.leaveWrite();
    return ok;
}

// A store call made inside a write job of this thread runs on that job's
// connection and joins its transaction; a failure marks the job.
bool runInsideContestJob(const QString &path, const std::function<bool(sql::Connection &)> &fn)
{
    ContestJobContext *job = t_contestJob;
    if (job->path != path) {
        qWarning("A contest log call on %s was made inside a write job of another file", qPrintable(path));
        job->failed = true;
        return false;
    }
    const bool ok = fn(*job->db);
    job->failed = job->failed || !ok;
    return ok;
}

const QRegularExpression &contestIdentifierPattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

// Inside a job a statement is prepared once for the job; none while a call
// made as its rows are read asks for it again, or outside a job.
std::shared_ptr<CachedContestStatement> jobStatement(sql::Connection &db, const QString &statement)
{
    if (!t_contestJob || t_contestJob->db != &db)
        return nullptr;
    std::shared_ptr<CachedContestStatement> &slot = t_contestJob->statements[statement];
    if (!slot)
        slot = std::make_shared<CachedContestStatement>();
    return slot->busy ? nullptr : slot;
}

} // namespace

// ----- shared pieces of the source files -----

namespace storeinternal {

QVariant contestColumnValue(const sql::Statement &st, int col)
{
    switch (sqlite3_column_type(st.handle(), col)) {
    case SQLITE_INTEGER: return QVariant::fromValue<qint64>(st.int64(col));
    case SQLITE_FLOAT: return QVariant(st.real(col));
    case SQLITE_BLOB: return QVariant(st.blob(col));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(st.text(col));
    }
}

QString columnText(const sql::Statement &st, int col)
{
    QString t = st.text(col);
    if (t.isNull() || t == kAbsentText)
        return QLatin1String("");
    return t;
}

QString storedEncoded(const QString &v) { return v.isNull() ? kAbsentText : logbook::percentEncode(v); }

bool eachContestRow(sql::Connection &db, const QString &statement, const QVariantList &values,
                    const std::function<bool(const sql::Statement &)> &row, int minColumns, const char *errorLine)
{
    auto fail = [&] {
        qWarning(errorLine, qPrintable(db.errorMessage()), qPrintable(statement));
        return false;
    };
    std::shared_ptr<CachedContestStatement> cached = jobStatement(db, statement);
    sql::Statement own;
    sql::Statement &st = cached ? cached->statement : own;
    if (!st.isValid() && !st.prepare(db.handle(), statement))
        return fail();
    // Reset when done, so the statement holds no read lock between calls.
    struct Release {
        CachedContestStatement *c;
        ~Release()
        {
            if (c) {
                c->statement.reset();
                c->busy = false;
            }
        }
    } release{cached.get()};
    if (cached)
        cached->busy = true;
    if (!st.bindAll(values)) {
        qWarning(errorLine, "the values do not fit the statement", qPrintable(statement));
        return false;
    }
    if (st.columnCount() < minColumns) {
        qWarning(errorLine, qPrintable(QStringLiteral("%1 columns where %2 are read").arg(st.columnCount()).arg(minColumns)),
                 qPrintable(statement));
        return false;
    }
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        if (!row(st))
            return true;
    return rc == SQLITE_DONE || fail();
}

void logStatementError(const char *line, const sql::Connection &db)
{
    const QByteArray message = db.errorMessage().toUtf8();
    qWarning(line, message.constData());
    qWarning("Error: %s", message.constData());
}

bool failedOnBusyFile(const sql::Connection &db)
{
    const int code = db.errorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void markJobFailed()
{
    if (t_contestJob)
        t_contestJob->failed = true;
}

bool insideContestJob() { return t_contestJob != nullptr; }

platform::SerialQueue &contestGridQueue() { return contestShared().gridQueue; }

BusyAttemptLine::BusyAttemptLine(const char *line) : m_previous(t_busyAttemptLine) { t_busyAttemptLine = line; }
BusyAttemptLine::~BusyAttemptLine() { t_busyAttemptLine = m_previous; }

} // namespace storeinternal

using namespace storeinternal;

// ----- life cycle -----

C_LogModel::C_LogModel()
{
    qRegisterMetaType<C_QsoClass>();
    qRegisterMetaType<C_QsoList>();
    contestShared();  // the first store makes the queues and the gate, on any thread
    loadPrefs();
}

C_LogModel::C_LogModel(const QString &logFilePath)
    : m_fromSettings(false), m_fixedPath(logFilePath.isEmpty() ? QString() : QFileInfo(logFilePath).absoluteFilePath())
{
    contestShared();
    loadPrefs();
}

C_LogModel::~C_LogModel() { detachFromFile(); }

void C_LogModel::loadPrefs()
{
    QString path = m_fixedPath;
    if (m_fromSettings) {
        path = platform::UserDefaults::standard().stringForKey(QStringLiteral("ContestLogFileUrlStringSecured"));
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            qWarning("ResolvingBookmarkData Error while loading: %s does not exist", qPrintable(path));
            path.clear();
        }
    }
    if (!path.isEmpty())
        path = QFileInfo(path).absoluteFilePath();
    if (path == m_path)
        return;
    m_openError.clear();
    // Whoever named the file (settings at start, recent files, a script), it
    // must not run SQL of its maker with our first write.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        sql::Connection db;
        std::optional<QString> why;
        if (db.open(path, sql::Connection::Mode::ReadOnly)) {
            sqlite3_busy_timeout(db.handle(), 5000);
            why = logbook::schemaRefusal(db, logbookColumns());
        }
        if (why) {
            m_openError = *why;
            if (logbook::noteOpenRefusal(path, *why))
                platform::NotificationCenter::defaultCenter().postOnMain(notif::LogFileRefused,
                                                                         QStringList{path, *why});
            path.clear();
        } else {
            logbook::forgetOpenRefusal(path);  // repaired: a new refusal is told again
        }
    }
    detachFromFile();
    attachToFile(path);
}

void C_LogModel::attachToFile(const QString &path)
{
    m_path = path;
    m_wal = !path.isEmpty() && !platform::isOnNetworkFileSystem(path);
    if (m_path.isEmpty())
        return;
    auto &shared = contestShared();
    std::lock_guard g(shared.usersLock);
    ++shared.users[m_path];
}

void C_LogModel::detachFromFile()
{
    if (m_path.isEmpty())
        return;
    const QString path = m_path;
    m_path.clear();
    auto &shared = contestShared();
    {
        std::lock_guard g(shared.usersLock);
        if (--shared.users[path] > 0)
            return;
        shared.users.remove(path);
    }
    // The last store of the file is gone: close the kept connection (and fold
    // the WAL back) unless a new store came meanwhile. Nobody waits for it.
    shared.writeQueue.async([path] {
        auto &s = contestShared();
        {
            std::lock_guard g(s.usersLock);
            if (s.users.contains(path))
                return;
        }
        if (s.writer.path == path)
            closeContestWriter();
    });
}

void C_LogModel::setDelegate(ContestLogDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<void>();
}

logbook::DbGate &C_LogModel::gate() { return contestShared().gate; }
platform::SerialQueue &C_LogModel::writeQueue() { return contestShared().writeQueue; }

void C_LogModel::setBusyTimeout(std::chrono::milliseconds timeout) { g_contestBusyTimeoutMs = int(timeout.count()); }

// ----- jobs -----

bool C_LogModel::readJob(const std::function<bool(sql::Connection &)> &fn)
{
    const bool ok = runContestReadJob(fn);
    if (!ok)
        ++t_contestFailedReads;
    return ok;
}

bool C_LogModel::runContestReadJob(const std::function<bool(sql::Connection &)> &fn)
{
    if (t_contestJob)
        return runInsideContestJob(m_path, fn);
    if (m_path.isEmpty()) {
        qWarning("Failed to open contest log: Nix da");
        return false;
    }
    if (g_contestPendingAsyncWrites.load() > 0 && !writeQueue().isCurrent())
        writeQueue().sync([] {});
    if (contestReadsFail(m_path)) {
        qWarning("Contest log read timed out: %s", qPrintable(m_path));
        return false;
    }
    // In WAL the read runs beside a write in progress and sees what was
    // committed before it; it never waits for the write to end.
    auto &g = gate();
    if (!g.enterRead(m_wal))
        return false;
    bool ok = false;
    {
        sql::Connection db;
        if (openContestFile(db, m_path, sql::Connection::Mode::ReadOnly)) {
            sqlite3_busy_timeout(db.handle(), g_contestBusyTimeoutMs.load());
            ok = fn(db);
        }
    }
    g.leaveRead();
    return ok;
}

std::optional<bool> C_LogModel::readSideBySide(const std::function<qsizetype(sql::Connection &)> &plan,
                                                const std::function<bool(const SideBySide &)> &work)
{
    // Only where readers never wait for the writer, and not where the
    // caller is itself part of a write.
    if (t_contestJob || m_path.isEmpty() || !m_wal || writeQueue().isCurrent())
        return std::nullopt;
    if (g_contestPendingAsyncWrites.load() > 0)
        writeQueue().sync([] {});
    if (contestReadsFail(m_path))
        return std::nullopt;
    auto &shared = contestShared();
    if (!shared.gate.enterRead(m_wal))
        return std::nullopt;
    struct Leave {
        logbook::DbGate &gate;
        ~Leave() { gate.leaveRead(); }
    } leave{shared.gate};
    // Each connection holds its own read transaction; they show one state
    // when no write job ran while they were started.
    const quint64 generation = shared.writeGeneration.load();
    if (generation & 1)
        return std::nullopt;
    std::vector<std::unique_ptr<sql::Connection>> dbs;
    auto open = [&]() -> sql::Connection * {
        auto db = std::make_unique<sql::Connection>();
        if (!openContestFileOnce(*db, m_path, sql::Connection::Mode::ReadOnly))
            return nullptr;
        sqlite3_busy_timeout(db->handle(), g_contestBusyTimeoutMs.load());
        if (!db->exec(QStringLiteral("BEGIN")))
            return nullptr;
        dbs.push_back(std::move(db));
        return dbs.back().get();
    };
    sql::Connection *first = open();
    if (!first)
        return std::nullopt;
    const qsizetype slices = plan(*first);
    if (slices < 2)
        return std::nullopt;
    for (qsizetype i = 1; i < slices; ++i) {
        sql::Connection *db = open();
        if (!db || !db->exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return std::nullopt;
    }
    if (shared.writeGeneration.load() != generation)
        return std::nullopt;
    const SideBySide each = [&](const std::function<bool(qsizetype, sql::Connection &)> &slice) {
        std::vector<char> done(size_t(slices), 0);
        platform::inSlices(slices, 1, [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i)
                done[size_t(i)] = slice(i, *dbs[size_t(i)]);
        });
        return std::all_of(done.begin(), done.end(), [](char d) { return d != 0; });
    };
    return work(each);
}

quint64 C_LogModel::failedReadsOnThisThread() { return t_contestFailedReads; }

C_LogModel::FailingReadsForTesting::FailingReadsForTesting(const QString &path)
    : m_path(QFileInfo(path).absoluteFilePath())
{
    std::lock_guard g(g_contestFailingReadsLock);
    g_contestFailingReads.append(m_path);
    ++g_contestFailingReadFiles;
}

C_LogModel::FailingReadsForTesting::~FailingReadsForTesting()
{
    std::lock_guard g(g_contestFailingReadsLock);
    g_contestFailingReads.removeOne(m_path);
    --g_contestFailingReadFiles;
}

bool C_LogModel::readSession(const std::function<bool()> &fn)
{
    if (t_contestJob)
        return fn();
    return readJob([&](sql::Connection &db) {
        ContestJobContext context{m_path, &db};
        t_contestJob = &context;
        const bool ok = fn();
        t_contestJob = nullptr;
        return ok && !context.failed;
    });
}

bool C_LogModel::writeJob(const std::function<bool(sql::Connection &)> &fn)
{
    if (t_contestJob)
        return runInsideContestJob(m_path, fn);
    bool ok = false;
    const QString path = m_path;
    const bool wal = m_wal;
    // From the window: while the write waits for a file that another program
    // holds, the window's timers and drawing go on.
    platform::syncKeepingWindowDrawn(writeQueue(), [&](const std::function<void()> &fileBusy) {
        ok = runContestWriteJob(path, wal, fn, fileBusy);
    });
    return ok;
}

void C_LogModel::writeJobAsync(std::function<bool(sql::Connection &)> fn)
{
    // The job keeps what it needs by value: the store may be gone when it runs.
    ++g_contestPendingAsyncWrites;
    writeQueue().async([path = m_path, wal = m_wal, fn = std::move(fn)] {
        runContestWriteJob(path, wal, fn);
        --g_contestPendingAsyncWrites;
    });
}

bool C_LogModel::anotherProgramHolds()
{
    if (m_path.isEmpty())
        return false;
    bool held = false;
    const auto probe = [&, path = m_path, wal = m_wal] {
        runContestWriteJob(path, wal, [&](sql::Connection &db) {
            // Without the busy wait and without a line in the log: asked again and again while held.
            sqlite3_busy_timeout(db.handle(), 0);
            const int rc = sqlite3_exec(db.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
                return true;
            }
            held = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
            return false;
        });
    };
    if (writeQueue().isCurrent())
        probe();
    else
        writeQueue().sync(probe);
    return held;
}

// ----- generic statements -----

std::optional<QList<QVariantList>> C_LogModel::query(const QString &statement, const QVariantList &values)
{
    QList<QVariantList> rows;
    const bool ok = readJob([&](sql::Connection &db) {
        return eachContestRow(db, statement, values, [&](const sql::Statement &st) {
            QVariantList row;
            for (int c = 0; c < st.columnCount(); ++c)
                row << contestColumnValue(st, c);
            rows << row;
            return true;
        });
    });
    if (!ok)
        return std::nullopt;
    return rows;
}

bool C_LogModel::exec(const QString &statement, const QVariantList &values)
{
    return writeJob([&](sql::Connection &db) {
        // A recount writes row after row with one statement and other
        // values: inside a job it is prepared once.
        const std::shared_ptr<CachedContestStatement> cached =
            values.isEmpty() ? nullptr : jobStatement(db, statement);
        bool ok = false;
        if (cached) {
            sql::Statement &st = cached->statement;
            ok = (st.isValid() || st.prepare(db.handle(), statement)) && st.bindAll(values) && st.exec();
            st.reset();
        } else {
            ok = db.exec(statement, values);
        }
        if (ok)
            return true;
        logStatementError("Error executing db: %s", db);
        return false;
    });
}

bool C_LogModel::executeString(const QString &statement, const QVariantList &values) { return exec(statement, values); }

bool C_LogModel::inTransaction(const std::function<bool()> &fn)
{
    return writeJob([&](sql::Connection &db) {
        ContestJobContext *job = t_contestJob;
        if (job->savepoints > 0 || !sqlite3_get_autocommit(db.handle())) {
            // Inside another transaction: a savepoint, undone on its own.
            const QString name = QStringLiteral("contest_sp%1").arg(++job->savepoints);
            const bool outerFailed = job->failed;
            job->failed = false;
            bool ok = db.exec(QStringLiteral("SAVEPOINT ") + name);
            ok = ok && fn() && !job->failed;
            if (!ok)
                db.exec(QStringLiteral("ROLLBACK TO ") + name);
            db.exec(QStringLiteral("RELEASE ") + name);
            --job->savepoints;
            job->failed = outerFailed || !ok;
            return ok;
        }
        if (!db.exec(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"))) {
            logStatementError("Error starting a contest log transaction: %s", db);
            return false;
        }
        const bool ok = fn() && !job->failed;
        if (!ok) {
            db.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        if (!db.exec(QStringLiteral("COMMIT"))) {
            logStatementError("Commit of the contest log failed: %s", db);
            db.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        return true;
    });
}

QString C_LogModel::hasValue(const QString &column)
{
    if (!contestIdentifierPattern().match(column).hasMatch()) {
        qCritical("Not a column name: %s", qPrintable(column));
        return QStringLiteral("(0)");
    }
    return QStringLiteral("(%1 IS NOT NULL AND %1 <> '' AND %1 <> '(null)')").arg(column);
}

// ----- the file -----

QString C_LogModel::emptyContestSchema()
{
    QFile f(QStringLiteral(":/EmptyContest.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool C_LogModel::createNewContestLog(const QString &path, QString *error)
{
    const QString schema = emptyContestSchema();
    if (schema.isEmpty()) {
        if (error)
            *error = QStringLiteral("The empty contest log template is missing.");
        return false;
    }
    // The rows that make the file a contest log of this program.
    const QString rows = QStringLiteral(
        "\nINSERT INTO prefs (entry, value) VALUES ('appname', 'Tavrikon');"
        "\nINSERT INTO prefs (entry, value) VALUES ('C_DB_Version', '1');\n");
    // Never over another file: a log chosen by mistake stays as it was.
    return logbook::LogbookFile::createFileFromSchema(path, schema + rows, error,
                                                      logbook::LogbookFile::ExistingFile::Keep);
}

bool C_LogModel::checkIfContestLogFile(const QString &path, QString *refusal)
{
    // The logbook's contest-file import asks the same question, read-only.
    return adif::ForeignLogFiles::checkIfContestLogFile(path, refusal);
}

const QStringList &C_LogModel::logbookColumns()
{
    static const QStringList columns = [] {
        QStringList l;
        for (const char *c : logbook::kContestLogColumns)
            l << QLatin1String(c);
        return l;
    }();
    return columns;
}

// ----- settings rows -----

std::optional<QString> C_LogModel::readPrefsForEntry(const QString &entry)
{
    QString value = QLatin1String("");
    const bool ok = readJob([&](sql::Connection &db) {
        return eachContestRow(db, QStringLiteral("select value from prefs where entry=?"), {entry},
                              [&](const sql::Statement &st) {
                                  if (!st.isNull(0))
                                      value = st.text(0);
                                  return false;
                              });
    });
    if (!ok)
        return std::nullopt;
    return value;
}

bool C_LogModel::updatePrefs(const QString &entry, const QString &value)
{
    const QString v = value.isNull() ? QLatin1String("") : value;
    return writeJob([&](sql::Connection &db) {
        if (db.exec(QStringLiteral("REPLACE INTO prefs (entry, value) VALUES (?, ?)"), {entry, v}))
            return true;
        logStatementError("Error updating contest prefs: %s", db);
        return false;
    });
}

std::optional<QStringList> C_LogModel::getOneFieldFromQueryString(const QString &statement, const QVariantList &values)
{
    QStringList out;
    const bool ok = readJob([&](sql::Connection &db) {
        return eachContestRow(db, statement, values, [&](const sql::Statement &st) {
            if (st.isNull(0)) {
                out << QLatin1String("");
                return true;
            }
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 0));
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(QByteArrayView(p, sqlite3_column_bytes(st.handle(), 0)));
            if (!utf8.hasError())  // a value that is not text leaves its row out
                out << (text.isNull() || text == kAbsentText ? QLatin1String("") : text);
            return true;
        });
    });
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<qint64> C_LogModel::countFromQuery(const QString &statement, const QVariantList &values)
{
    qint64 n = 0;
    const bool ok = readJob([&](sql::Connection &db) {
        return eachContestRow(db, statement, values, [&](const sql::Statement &st) {
            n = st.int64(0);
            return false;
        });
    });
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace tvk::contest
