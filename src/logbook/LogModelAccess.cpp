// How a logbook is reached: the shared read and write queues, the opening of
// a logbook file (checks, upgrade, settings rows), connections, read and write
// jobs, the synced back-end, and the reading of QSO rows. The saving,
// answer and settings files of LogModel build on it.
#include "logbook/LogModel.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>
#include <sqlite3.h>

#include "common/Base64Text.h"
#include "logbook/DateTVK.h"
#include "logbook/DbGate.h"
#include "logbook/FileLockHolders.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogRows.h"
#include "logbook/LogbookFile.h"
#include "logbook/QueueCountLedger.h"
#include "logbook/PercentCoding.h"
#include "platform/AppFolder.h"
#include "platform/CredentialStore.h"
#include "platform/LargeLists.h"
#include "platform/LockOrder.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::logbook {

namespace {

// Every "NewLogfileIsInUse" is a new choice of the logbook: its file is
// checked and opened again, once for all of its logbook objects.
std::atomic<quint64> g_choice{1};
// Every change of the Club Log settings; they are read again when asked for.
std::atomic<quint64> g_clublogChange{1};

struct Shared {
    Shared()
    {
        // Before any logbook object's own observer, so that they all see the new choice.
        platform::NotificationCenter::defaultCenter().addObserver(choices, notif::NewLogfileIsInUse,
                                                                  [](const QVariant &) { ++g_choice; });
    }
    platform::ConcurrentQueue readQueue{QStringLiteral("dbQueue")};
    platform::SerialQueue writeQueue{QStringLiteral("dbQueueForWrite")};
    DbGate gate;
    QObject *choices = new QObject;  // lives as long as the process
};

Shared &shared()
{
    static Shared s;
    return s;
}

struct Services {
    std::mutex lock;
    std::shared_ptr<SyncedLogBackend> synced;
    // Held while the synced back-end is made, so that it is made once.
    std::mutex making;
    std::function<std::shared_ptr<SyncedLogBackend>()> syncedMaker;
};

Services &services()
{
    static Services s;
    return s;
}

// A busy file (another process, a closing WAL connection) is waited for
// rather than reported as a failed statement.
constexpr int kBusyTimeoutMs = 5000;

} // namespace

// ----- services -----

namespace LogbookServices {
void setSyncedBackend(std::shared_ptr<SyncedLogBackend> backend)
{
    std::lock_guard g(services().lock);
    services().synced = std::move(backend);
    services().syncedMaker = nullptr;
}
void setSyncedBackendMaker(std::function<std::shared_ptr<SyncedLogBackend>()> maker)
{
    std::lock_guard g(services().lock);
    services().synced.reset();
    services().syncedMaker = std::move(maker);
}
std::shared_ptr<SyncedLogBackend> syncedBackend()
{
    {
        std::lock_guard g(services().lock);
        if (services().synced || !services().syncedMaker)
            return services().synced;
    }
    std::lock_guard making(services().making);
    std::function<std::shared_ptr<SyncedLogBackend>()> maker;
    {
        std::lock_guard g(services().lock);
        if (services().synced || !services().syncedMaker)
            return services().synced;
        maker = services().syncedMaker;
    }
    std::shared_ptr<SyncedLogBackend> made = maker();
    std::lock_guard g(services().lock);
    // Unless another was installed meanwhile.
    if (!services().synced && services().syncedMaker) {
        services().synced = made;
        services().syncedMaker = nullptr;
    }
    return services().synced;
}
} // namespace LogbookServices

// ----- life cycle -----

LogModel::LogModel() { init(); }

LogModel::LogModel(const QString &logFilePath) : m_fixedPath(QFileInfo(logFilePath).absoluteFilePath()) { init(); }

LogModel::~LogModel() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void LogModel::init()
{
    qRegisterMetaType<QsoClass>();
    qRegisterMetaType<QsoList>();
    shared();  // the first instance makes the queues and the gate
    loadPrefs();
    auto &nc = platform::NotificationCenter::defaultCenter();
    nc.addObserver(this, notif::ClublogPrefsChanged, [this](const QVariant &) { clublogPrefsChanged(); });
    nc.addObserver(this, notif::downloadableDataChanged, [this](const QVariant &) { dropUserLists(); });
    // A logbook object of a named file made by a job on another thread has
    // nothing to read again when another logbook comes into use, and the
    // notice is posted on the main thread while the job is using it.
    if (!m_fixedPath.isEmpty() && !platform::isMainThread()) {
        nc.addObserver(this, notif::NewLogfileIsInUse, [this](const QVariant &) { clublogPrefsChanged(); });
        return;
    }
    nc.addObserver(this, notif::NewLogfileIsInUse, [this](const QVariant &) {
        loadPrefs();
        clublogPrefsChanged();
    });
}

DbGate &LogModel::gate() { return shared().gate; }

namespace {
std::atomic<quint64> g_writeGeneration{0};
}
quint64 LogModel::writeGeneration() { return g_writeGeneration.load(); }
void LogModel::bumpWriteGeneration() { ++g_writeGeneration; }
platform::SerialQueue &LogModel::writeQueue() { return shared().writeQueue; }
platform::ConcurrentQueue &LogModel::readQueue() { return shared().readQueue; }

void LogModel::loadPrefs()
{
    m_path.clear();
    m_wal = false;
    m_openError.clear();
    m_opening.reset();
    QString path = m_fixedPath;
    if (path.isEmpty()) {
        auto &defaults = platform::UserDefaults::standard();
        if (defaults.boolForKey(QStringLiteral("UseSyncedLogbook"))) {
            // The synced store keeps the file's tables, so reads run through
            // the same queries against its database; writes go to the store.
            m_isSyncLog = true;
            if (auto backend = LogbookServices::syncedBackend()) {
                m_path = backend->storePath();
                m_wal = backend->usesWal();
            }
            if (m_path.isEmpty())
                m_openError = QStringLiteral("The synced logbook is not available");
            return;
        }
        m_isSyncLog = false;
        path = defaults.stringForKey(QStringLiteral("LogFileUrlStringSecured"));
        if (path.isEmpty()) {
            qWarning("Failed to open log: No bookmarkData");
            m_openError = QStringLiteral("No logbook chosen");
            return;
        }
        if (!QFileInfo(path).isFile()) {
            qWarning("ResolvingBookmarkData Error while loading: %s does not exist", qPrintable(path));
            m_openError = QStringLiteral("The logbook file does not exist");
            return;
        }
        path = QFileInfo(path).canonicalFilePath();
    }
    m_isSyncLog = false;
    m_path = path;
    // WAL only where the file is the user's own and on a local disk.
    const QString docs = QDir(platform::documentsDirectory()).canonicalPath();
    m_wal = !docs.isEmpty() && path.startsWith(docs + QLatin1Char('/')) && !platform::isOnNetworkFileSystem(path);
    m_opening = openingOf(path, m_wal);
}

void LogModel::clublogPrefsChanged() { ++g_clublogChange; }

// ----- connections -----

namespace {
struct OpenMessages {
    const char *failed, *retrying, *failedAgain, *retried;
};
const OpenMessages kWriteOpenMessages{"Failed to open logbook for writing:", "Second try to write:",
                                     "Failed again to open logbook for writing", "Second write try successful"};

// Opens the logbook file, once more after a short pause when another process holds it.
bool openWithRetry(sql::Connection &db, const QString &path, sql::Connection::Mode mode, const OpenMessages &m)
{
    if (db.open(path, mode))
        return true;
    qWarning("%s: %i", m.failed, db.lastResult());
    if (mode == sql::Connection::Mode::ReadOnly)
        qWarning("appDelegate.usedDbConnections = %ld, usedDbConnectionsForWrite = %ld", LogModel::gate().readers(),
                 LogModel::gate().writers());
    QThread::msleep(100);
    qInfo("%s", m.retrying);
    if (!db.open(path, mode)) {
        qWarning("%s: %i", m.failedAgain, db.lastResult());
        return false;
    }
    qInfo("%s", m.retried);
    return true;
}

// Set on the write queue while the main thread waits for its job: a busy
// file tells it so once, so that it keeps its window drawn meanwhile.
thread_local const std::function<void()> *t_busyBegins = nullptr;

// SQLite's busy wait of kBusyTimeoutMs, telling t_busyBegins when it starts.
int busyTellingTheWaiter(void *begins, int tries)
{
    constexpr int kStepMs = 10;
    if (tries == 0)
        (*static_cast<const std::function<void()> *>(begins))();
    if (tries >= kBusyTimeoutMs / kStepMs)
        return 0;
    sqlite3_sleep(kStepMs);
    return 1;
}

// The rollback journal stays on disk, not in memory: a crash in the middle
// of a write must leave the file as it was, not damaged.
void setJournalMode(sql::Connection &db, bool wal)
{
    db.exec(wal ? QStringLiteral("pragma journal_mode = WAL") : QStringLiteral("pragma journal_mode = DELETE"));
}

// An older file's upgrade commits only once no other program reads the
// file: it waits as long as any writer waits for readers (1,500 steps of
// 10 ms), since a logbook it cannot upgrade is not used at all.
constexpr int kUpgradeBusyTimeoutMs = 15000;

int busyForUpgrade(void *begins, int tries)
{
    constexpr int kStepMs = 10;
    if (tries == 0 && begins)
        (*static_cast<const std::function<void()> *>(begins))();
    if (tries >= kUpgradeBusyTimeoutMs / kStepMs)
        return 0;
    sqlite3_sleep(kStepMs);
    return 1;
}

void waitWhenBusyTelling(sql::Connection &db)
{
    if (t_busyBegins)
        sqlite3_busy_handler(db.handle(), &busyTellingTheWaiter, const_cast<std::function<void()> *>(t_busyBegins));
    else
        sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
}

void setUpConnection(sql::Connection &db, bool wal)
{
    waitWhenBusyTelling(db);
    setJournalMode(db, wal);
}

// Another program may change a logbook file while it is open (a shared
// folder, a sync tool): its schema is checked again whenever it changed, and
// a file that gained triggers, views or other columns is used no more. (SQL
// of the file never runs on our connections in any case: see sql::Connection.)
// The synced store's database is our own and keeps its journal by triggers.
bool admitConnection(sql::Connection &db, bool synced)
{
    if (synced) {
        db.allowStoredSql();
        return true;
    }
    return !db.recheckSchema([](sql::Connection &c) { return LogbookFile::openRefusal(c); });
}

// A write connection on the file, once the gate let the writer in.
sql::Connection openWriteConnection(const QString &path, bool wal, bool synced)
{
    sql::Connection db;
    if (!openWithRetry(db, path, sql::Connection::Mode::ReadWrite, kWriteOpenMessages))
        return db;
    setUpConnection(db, wal);
    if (!admitConnection(db, synced)) {
        db.close();
        return db;
    }
    // Room for a whole list save, so pages are not spilled (and synced) mid-transaction.
    db.exec(QStringLiteral("pragma cache_size = -32768"));
    return db;
}
} // namespace

// ----- the opening of a file -----

// Once per logbook file and choice of it: the check of its schema and the
// opening sequence (upgrades, one-time corrections) on a write connection,
// as a job of the write queue, so that every write queued after it finds
// the file ready; the Club Log settings the writes need come with it. The
// logbook objects of the file share it; reads wait until it is done.
struct LogbookOpening {
    std::mutex lock;
    std::condition_variable finishedCv;
    bool started = false, finished = false;
    // The settings rows, read once the file passed and before the change of
    // its journal (which syncs the whole file to the disk): the reads of
    // settings answer from them while the rest of the opening runs.
    std::shared_ptr<const LogModel::SettingsRows> settings;
    // They stand after it while the file is as it was before they were read
    // and no write of this process came since; on a local disk only (a
    // network file system may show another computer's change late).
    bool settingsStand = false;
    counting::FileStamp settingsStamp;
    quint64 settingsWrites = 0;
    std::optional<QString> refusal;
    bool writable = false, upgraded = false;
    LogModel::ClublogSettings clublog;
    quint64 clublogChange = 0;
    quint64 choice = 0;
    QString path;
    bool wal = false;
};

namespace {

std::mutex g_openingsLock;
QHash<QString, std::shared_ptr<LogbookOpening>> &openings()
{
    static QHash<QString, std::shared_ptr<LogbookOpening>> o;
    return o;
}

LogModel::ClublogSettings readClublog(sql::Connection &db)
{
    LogModel::ClublogSettings c;
    sql::Statement st(db.handle(), QStringLiteral("select value from prefs where entry=?"));
    auto entry = [&](const QString &name) {
        QString value = QLatin1String("");
        st.reset();
        if (st.isValid() && st.bindText(1, name) && st.step() == SQLITE_ROW && !st.isNull(0))
            value = st.text(0);
        return value;
    };
    c.call = entry(QStringLiteral("ClublogCallsign"));
    c.realTime = entry(QStringLiteral("ClublogRealTime")) == QLatin1String("True");
    return c;
}

// Every settings row as `select value from prefs where entry=?` answers it
// (the first row of an entry, an empty text for null); a long value (the
// Club Log queue) is only named, and read from the file when asked for.
std::shared_ptr<const LogModel::SettingsRows> readSettingsRows(sql::Connection &db)
{
    constexpr int kLongValue = 4096;
    auto rows = std::make_shared<LogModel::SettingsRows>();
    sql::Statement st(db.handle(),
                      QStringLiteral("select entry, length(value) > %1, case when length(value) > %1 then null else "
                                     "value end from prefs")
                          .arg(kLongValue));
    if (!st.isValid())
        return nullptr;
    int step = SQLITE_ROW;
    while ((step = st.step()) == SQLITE_ROW) {
        if (st.isNull(0))
            continue;
        const QString entry = st.text(0);
        if (rows->values.contains(entry) || rows->longOnes.contains(entry))
            continue;
        if (st.int64(1) != 0)
            rows->longOnes.insert(entry);
        else
            rows->values.insert(entry, st.isNull(2) ? QLatin1String("") : st.text(2));
    }
    return step == SQLITE_DONE ? std::shared_ptr<const LogModel::SettingsRows>(std::move(rows)) : nullptr;
}

// Runs the opening once, on the thread that comes first (the write queue's job, or a
// write job of that queue that cannot wait for it).
// How long an opening waits for another program's hold before it gives up
// on the file, as a lookup does.
constexpr qint64 kHeldOpeningWaitMs = 60000;

void runOpening(const std::shared_ptr<LogbookOpening> &o)
{
    {
        std::lock_guard g(o->lock);
        if (o->started)
            return;
        o->started = true;
    }
    // Whoever waits for it waits for the gate and the ledger it takes.
    platform::lockorder::check(o.get(), platform::LockRank::LogbookOpening, "logbook opening");
    platform::lockorder::held(o.get(), platform::LockRank::LogbookOpening, "logbook opening");
    const quint64 clublogChange = g_clublogChange.load();
    std::optional<QString> refusal;
    bool upgraded = false, writable = false;
    LogModel::ClublogSettings clublog;
    QElapsedTimer heldFor;
    heldFor.start();
    // Once more after another program's hold has ended (see below).
    for (;;) {
        refusal.reset();
        upgraded = writable = false;
        // Kept out by our own readers until the gate's time limit: nothing was
        // learnt of the file.
        bool keptOut = false;
        if (!LogModel::gate().enterWrite(o->wal)) {
            keptOut = true;
        } else {
            {
                counting::CountedWrite counted(o->path, true);
                sql::Connection db;
                if (openWithRetry(db, o->path, sql::Connection::Mode::ReadWrite, kWriteOpenMessages)) {
                    waitWhenBusyTelling(db);
                    counted.watch(db.handle());
                    // A file that gained a trigger or a view since it was chosen (a shared
                    // folder, another program) would run its SQL with our first write.
                    if (admitConnection(db, false) && !(refusal = LogbookFile::openRefusal(db))) {
                        const int version = LogbookFile::storedVersion(db);
                        if (version >= 1 && version < 4)
                            sqlite3_busy_handler(db.handle(), &busyForUpgrade,
                                                 const_cast<std::function<void()> *>(t_busyBegins));
                        upgraded = LogbookFile::runOpeningSequence(db);
                        waitWhenBusyTelling(db);
                        clublog = readClublog(db);
                        if (upgraded) {
                            // A window's first reads (its own call and locator) need
                            // no more than these; the journal's change may take long.
                            const bool local = !platform::isOnNetworkFileSystem(o->path);
                            const counting::FileStamp stamp = counting::stampOf(o->path);
                            std::shared_ptr<const LogModel::SettingsRows> rows = readSettingsRows(db);
                            {
                                std::lock_guard g(o->lock);
                                o->settings = std::move(rows);
                                o->settingsStamp = stamp;
                                o->settingsStand = local;
                            }
                            o->finishedCv.notify_all();
                        }
                    }
                    setJournalMode(db, o->wal);
                    counted.unwatch();
                    db.close();
                    LogModel::bumpWriteGeneration();
                    writable = true;
                }
            }
            LogModel::gate().leaveWrite();
        }
        if (!writable && !(refusal = sql::schemaRefusalOf(o->path)) && LogModel::gate().enterRead()) {
            // The file may still be readable (read-only media); reads go on.
            static const OpenMessages messages{"Failed to open logbook for reading", "Second try:",
                                               "Failed again to open logbook for reading", "Second try successful"};
            sql::Connection db;
            if (openWithRetry(db, o->path, sql::Connection::Mode::ReadOnly, messages)) {
                setUpConnection(db, o->wal);
                if (admitConnection(db, false) && !(refusal = LogbookFile::openRefusal(db)))
                    clublog = readClublog(db);
                db.close();
            }
            LogModel::gate().leaveRead();
        }
        // What the connections' own check refused, with its reason.
        if (!refusal)
            refusal = sql::schemaRefusalOf(o->path);
        // Another program's transaction is no property of the file: an opening
        // that met one (its check unread, or our own readers kept at the gate
        // waiting for it) waits for it to end and runs again, rather than leave
        // the logbook unused for the rest of the run.
        // The same for an opening our own readers kept from the file (they may
        // have waited there for a hold that has ended since).
        if ((refusal || !writable || !upgraded) && heldFor.elapsed() < kHeldOpeningWaitMs) {
            if (LogModel::anotherProgramHoldsFile(o->path)) {
                qInfo("Another program holds the logbook %s: its opening waits for it", qPrintable(o->path));
                while (heldFor.elapsed() < kHeldOpeningWaitMs && LogModel::anotherProgramHoldsFile(o->path))
                    QThread::msleep(50);
                continue;
            }
            if (keptOut) {
                qInfo("The opening of the logbook %s was kept from it by its readers: it runs again", qPrintable(o->path));
                continue;
            }
        }
        break;
    }
    if (refusal)
        qWarning("%s refused: %s", qPrintable(o->path), qPrintable(*refusal));
    else if (writable && !upgraded)
        qWarning("The logbook %s could not be upgraded and is not used", qPrintable(o->path));
    {
        std::lock_guard g(o->lock);
        o->refusal = refusal;
        o->writable = writable;
        o->upgraded = upgraded;
        o->clublog = clublog;
        o->clublogChange = clublogChange;
        o->settingsWrites = LogModel::writeGeneration();
        o->finished = true;
    }
    platform::lockorder::released(o.get());
    o->finishedCv.notify_all();
}

// By value: the caller's pointer (a logbook object's own) may be set to a
// new opening meanwhile (its settings read again on another thread); the wait
// stays on the one it began with and keeps it alive, since a condition
// destroyed under a waiter never lets either go on.
void waitForOpening(const std::shared_ptr<LogbookOpening> o)
{
    if (!o)
        return;
    {
        std::lock_guard g(o->lock);
        if (o->finished)
            return;
    }
    platform::lockorder::check(o.get(), platform::LockRank::LogbookOpening, "logbook opening");
    // A write job queued before the opening would wait for itself: it runs the opening now.
    if (LogModel::writeQueue().isCurrent())
        runOpening(o);
    std::unique_lock g(o->lock);
    o->finishedCv.wait(g, [&] { return o->finished; });
}

// Until the opening is done or, with settingsOnly, has read the settings
// rows; at most timeout when given. True once that is so.
bool waitForOpeningOrSettings(const std::shared_ptr<LogbookOpening> o, bool settingsOnly,
                              std::optional<std::chrono::milliseconds> timeout = std::nullopt)
{
    if (!o)
        return true;
    const auto ready = [&] { return o->finished || (settingsOnly && o->settings); };
    {
        std::lock_guard g(o->lock);
        if (ready())
            return true;
    }
    platform::lockorder::check(o.get(), platform::LockRank::LogbookOpening, "logbook opening");
    if (LogModel::writeQueue().isCurrent())
        runOpening(o);
    std::unique_lock g(o->lock);
    if (!timeout) {
        o->finishedCv.wait(g, ready);
        return true;
    }
    return o->finishedCv.wait_for(g, *timeout, ready);
}

} // namespace

std::shared_ptr<LogbookOpening> LogModel::openingOf(const QString &path, bool wal)
{
    std::shared_ptr<LogbookOpening> o;
    // The check of the file stands while nobody else changed it (a shared
    // folder, another program): the logbook objects made meanwhile share it.
    const bool unchanged = counting::changedOnlyByUsSinceChecked(path);
    {
        std::lock_guard g(g_openingsLock);
        std::shared_ptr<LogbookOpening> &known = openings()[path];
        if (known && known->choice == g_choice.load() && known->wal == wal) {
            bool finished = false;
            {
                std::lock_guard f(known->lock);
                finished = known->finished;
            }
            if (unchanged || !finished)
                return known;
        }
        known = std::make_shared<LogbookOpening>();
        known->choice = g_choice.load();
        known->path = path;
        known->wal = wal;
        o = known;
    }
    if (!QFileInfo(path).isFile()) {
        // Nothing to check: every read and write fails on its own.
        {
            std::lock_guard g(o->lock);
            o->started = o->finished = o->writable = o->upgraded = true;
        }
        return o;
    }
    writeQueue().async([o] { runOpening(o); });
    // Passwords older versions kept in the file move to the credential store,
    // off the main thread (that store answers there).
    readQueue().async([path] {
        LogModel log(path);
        if (log.openError().isEmpty())
            log.migrateLegacyPasswords();
    });
    return o;
}

QString LogModel::usablePath() const
{
    // One opening throughout: the object's may be set anew meanwhile.
    const std::shared_ptr<LogbookOpening> o = m_opening;
    if (m_path.isEmpty() || !o)
        return m_path;
    waitForOpening(o);
    std::lock_guard g(o->lock);
    // Reads by column position would be wrong on a half-known schema.
    if (o->refusal || (o->writable && !o->upgraded))
        return QString();
    return m_path;
}

QString LogModel::logFilePath() const { return usablePath(); }

bool LogModel::runAfterOpening(QObject *receiver, std::function<void()> then) const
{
    const std::shared_ptr<LogbookOpening> o = m_opening;
    if (m_path.isEmpty() || !o)
        return false;
    {
        std::lock_guard g(o->lock);
        if (o->finished)
            return false;
    }
    readQueue().async([o, receiver = QPointer<QObject>(receiver), then = std::move(then)] {
        waitForOpening(o);
        platform::runOnMain([receiver, then] {
            if (receiver)
                then();
        });
    });
    return true;
}

bool LogModel::waitForOpeningFor(std::chrono::milliseconds timeout, bool settingsOnly) const
{
    const std::shared_ptr<LogbookOpening> o = m_opening;
    if (m_path.isEmpty() || !o)
        return true;
    return waitForOpeningOrSettings(o, settingsOnly, timeout);
}

std::shared_ptr<const LogModel::SettingsRows> LogModel::openingSettings() const
{
    const std::shared_ptr<LogbookOpening> o = m_opening;
    if (m_isSyncLog || m_path.isEmpty() || !o)
        return nullptr;
    waitForOpeningOrSettings(o, true);
    std::shared_ptr<const SettingsRows> rows;
    counting::FileStamp stamp;
    {
        std::lock_guard g(o->lock);
        if (!o->finished || !o->settings)
            return o->settings;
        if (!o->settingsStand || o->settingsWrites != writeGeneration())
            return nullptr;
        rows = o->settings;
        stamp = o->settingsStamp;
    }
    // A reader of a file on the rollback journal need not wait at the gate
    // behind a write job that has not changed the file yet.
    return counting::stampOf(m_path) == stamp ? rows : nullptr;
}

QString LogModel::settingsFilePath() const { return openingSettings() ? m_path : usablePath(); }

bool LogModel::openingUnderWay() const
{
    const std::shared_ptr<LogbookOpening> o = m_opening;
    if (m_path.isEmpty() || !o)
        return false;
    std::lock_guard g(o->lock);
    return !o->finished;
}

QString LogModel::openError() const
{
    const std::shared_ptr<LogbookOpening> o = m_opening;
    if (!m_path.isEmpty() && o) {
        waitForOpening(o);
        std::lock_guard g(o->lock);
        if (o->refusal)
            return QStringLiteral("The logbook %1 is not used: %2").arg(QDir::toNativeSeparators(m_path), *o->refusal);
        if (!o->writable)
            return QStringLiteral("The logbook could not be opened for writing");
        if (!o->upgraded)
            return QStringLiteral("The logbook could not be upgraded");
    }
    return m_openError;
}

LogModel::ClublogSettings LogModel::clublogSettings() const
{
    const quint64 change = g_clublogChange.load();
    const std::shared_ptr<LogbookOpening> o = m_opening;
    if (o && !m_path.isEmpty()) {
        waitForOpening(o);
        {
            std::lock_guard g(o->lock);
            if (o->clublogChange == change)
                return o->clublog;
        }
        // Only the two plain entries: no need to reach the credential store here.
        auto *self = const_cast<LogModel *>(this);
        ClublogSettings c{self->readPrefsForEntry(QStringLiteral("ClublogCallsign")),
                          self->readPrefsForEntry(QStringLiteral("ClublogRealTime")) == QLatin1String("True")};
        std::lock_guard g(o->lock);
        o->clublog = c;
        o->clublogChange = change;
        return c;
    }
    if (m_syncedClublogSeen != change) {
        auto *self = const_cast<LogModel *>(this);
        m_syncedClublog = {self->readPrefsForEntry(QStringLiteral("ClublogCallsign")),
                           self->readPrefsForEntry(QStringLiteral("ClublogRealTime")) == QLatin1String("True")};
        m_syncedClublogSeen = change;
    }
    return m_syncedClublog;
}

bool LogModel::useRealTimeForClublog() const { return clublogSettings().realTime; }
QString LogModel::myCallForClublog() const { return clublogSettings().call; }

namespace {
// SQLite's own busy wait, in steps of 10 ms, that also ends once the answer is moot.
int busyUntilMoot(void *moot, int tries)
{
    constexpr int kStepMs = 10;
    if ((*static_cast<const std::function<bool()> *>(moot))() || tries >= kBusyTimeoutMs / kStepMs)
        return 0;
    sqlite3_sleep(kStepMs);
    return 1;
}
} // namespace

void LogModel::waitWhenBusy(sqlite3 *db) const
{
    if (m_moot)
        sqlite3_busy_handler(db, &busyUntilMoot, const_cast<std::function<bool()> *>(&m_moot));
    else
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

sql::Connection LogModel::openDB()
{
    sql::Connection db;
    // Waited for before the gate: the opening's writer must get in.
    const QString path = usablePath();
    if (path.isEmpty()) {
        qWarning("Failed to open log: Nix da");
        return db;
    }
    // On a file in WAL the read sees the last committed state beside a writer.
    if (!gate().enterRead(m_wal))
        return db;
    static const OpenMessages messages{"Failed to open logbook for reading", "Second try:",
                                       "Failed again to open logbook for reading", "Second try successful"};
    if (!openWithRetry(db, path, sql::Connection::Mode::ReadOnly, messages)) {
        gate().leaveRead();
        return db;
    }
    waitWhenBusy(db.handle());
    setJournalMode(db, m_wal);
    if (!admitConnection(db, m_isSyncLog)) {
        db.close();
        gate().leaveRead();
    }
    return db;
}

void LogModel::closeReadDb(sql::Connection &db)
{
    if (!db.isOpen())
        return;
    db.close();
    gate().leaveRead();
}

bool LogModel::readJob(const std::function<void(sql::Connection &)> &fn)
{
    sql::Connection db = openDB();
    if (!db.isOpen())
        return false;
    fn(db);
    closeReadDb(db);
    return true;
}

bool LogModel::writeJob(const std::function<void(sql::Connection &)> &fn)
{
    if (writeQueue().isCurrent()) {
        // Waiting for ourselves would hang; the job runs in place instead.
        qWarning("A logbook write job was started from inside another write job");
    }
    bool ran = false;
    platform::syncKeepingWindowDrawn(writeQueue(), [&](const std::function<void()> &busyBegins) {
        t_busyBegins = &busyBegins;
        const struct Reset {
            ~Reset() { t_busyBegins = nullptr; }
        } reset;
        // The opening, the gate, then the ledger: the lock order.
        const QString path = usablePath();
        if (path.isEmpty()) {
            qWarning("Failed to open log: Nix da");
            return;
        }
        // A reader ahead of the write (one that waits for another program, say)
        // makes it wait too: the window is told as for a busy file.
        if (!gate().enterWrite(m_wal, busyBegins))
            return;
        {
            // Before the connection opens: its stamp is of the file as it was.
            counting::CountedWrite counted(path);
            sql::Connection db = openWriteConnection(path, m_wal, m_isSyncLog);
            if (db.isOpen()) {
                counted.watch(db.handle());
                fn(db);
                if (m_isSyncLog)
                    if (auto backend = LogbookServices::syncedBackend())
                        backend->writeCommitted(db);
                counted.unwatch();
                db.close();
                bumpWriteGeneration();
                ran = true;
            }
        }
        gate().leaveWrite();
    });
    return ran;
}

void LogModel::writeJobAsync(std::function<void(sql::Connection &)> fn)
{
    // The job holds what it needs by value; the instance may be gone when it runs.
    const QString named = m_path;
    const bool wal = m_wal;
    const bool synced = m_isSyncLog;
    writeQueue().async([named, opening = m_opening, wal, synced, fn = std::move(fn)] {
        // Queued after the opening of its file: done by now.
        QString path = named;
        if (opening && !path.isEmpty()) {
            waitForOpening(opening);
            std::lock_guard g(opening->lock);
            if (opening->refusal || (opening->writable && !opening->upgraded))
                path.clear();
        }
        if (path.isEmpty()) {
            qWarning("Failed to open log: Nix da");
            return;
        }
        if (!gate().enterWrite(wal))
            return;
        {
            counting::CountedWrite counted(path);
            sql::Connection db;
            bool open = openWithRetry(db, path, sql::Connection::Mode::ReadWrite, kWriteOpenMessages);
            if (open) {
                setUpConnection(db, wal);
                open = admitConnection(db, synced);
            }
            if (open) {
                counted.watch(db.handle());
                fn(db);
                if (synced)
                    if (auto backend = LogbookServices::syncedBackend())
                        backend->writeCommitted(db);
                counted.unwatch();
                db.close();
                bumpWriteGeneration();
            }
        }
        gate().leaveWrite();
    });
}

// ----- reading -----

QsoRowReader::QsoRowReader(int dateStyleIndex, const QLocale &locale, bool synced)
    : m_synced(synced)
    , m_display(dateStyleForIndex(dateStyleIndex), locale)
{
    // Synced logbook: texts are stored as they are, so nothing is decoded
    // (a name "100%" stays "100%"); the file's free texts are percent-encoded.
    m_columns.reserve(41);
    for (int col = 0; col < 41; ++col) {
        const bool encoded = col == 17 || col == 19 || col == 29 || col == 30 || col == 32 || (col >= 35 && col <= 38);
        m_columns.emplace_back(encoded && !synced);
    }
}

QsoClass QsoRowReader::read(const sql::Statement &st)
{
    QsoClass q;
    readInto(st, q);
    return q;
}

void QsoRowReader::readInto(const sql::Statement &st, QsoClass &q)
{
    sqlite3_stmt *row = st.handle();
    const int columns = st.columnCount();
    auto text = [&](int col) { return col < columns ? m_columns[size_t(col)].text(row, col) : ColumnTexts::emptyText(); };
    // A synced QSO is known by its UUID alone.
    q.rowid = m_synced ? 0 : st.int64(0);
    if (m_synced && columns > 41) {
        // Read from the row's bytes: a UUID's text is ASCII, and anything else fails to parse either way.
        const auto *u = reinterpret_cast<const char *>(sqlite3_column_text(row, 41));
        q.uuid = QUuid(QLatin1StringView(u, u ? sqlite3_column_bytes(row, 41) : 0));
    }
    // The date and time: unique per row, read straight from the row's bytes.
    q.sqlDateTime = ColumnTexts::emptyText();
    if (const auto *p = columns > 22 ? reinterpret_cast<const char *>(sqlite3_column_text(row, 22)) : nullptr) {
        const int n = sqlite3_column_bytes(row, 22);
        if (!(n == 6 && std::memcmp(p, "(null)", 6) == 0))
            q.sqlDateTime = QString::fromUtf8(p, n);
        SqlStamp t;
        if (parseSqlStamp(p, n, t)) {
            const QDate d(t.year, t.month, t.day);
            const QTime tm(t.hour, t.minute, t.second);
            if (d.isValid() && tm.isValid()) {
                const QDateTime at(d, tm, Qt::LocalTime);
                if (at.isValid())
                    q.dateTime = at;
            }
        }
    }
    if (q.dateTime.isValid()) {
        q.dateString = m_display.dateOf(q.dateTime.date());
        q.timeString = m_display.hhmmOf(q.dateTime.time());
    } else {
        q.dateString = q.timeString = QStringLiteral("??");
    }
    q.callsign = text(3);
    q.band = text(4);
    q.qrg = st.real(5);
    q.qrgString = m_display.qrgOf(q.qrg);
    q.mode = text(6);
    q.rsttx = text(7);
    q.rstrx = text(8);
    q.qsl = text(9);
    q.lotwqsl = text(10);
    q.eqsl = text(11);
    q.dxcc = text(12);
    q.cq = text(13);
    q.itu = text(14);
    q.cnt = text(15);
    q.state = text(16);
    q.note = text(17);
    q.locator = text(18);
    q.manager = text(19);
    q.qslInDate = text(20);
    q.qslOutDate = text(21);
    q.iota = text(23);
    q.satName = text(24);
    q.satMode = text(25);
    q.satRxBand = text(26);
    q.power = text(27);
    q.adif = st.int64(28);
    q.opIsValid = q.adif >= 0;
    q.name = text(29);
    q.qth = text(30);
    q.prefix = text(31);
    q.county = text(32);
    q.clublog = text(33);
    q.colorCode = st.int64(34);
    q.user_1 = text(35);
    q.user_2 = text(36);
    q.user_3 = text(37);
    q.user_4 = text(38);
    q.credits = text(39);
    q.iotaCredits = text(40);
}

void QsoRowReader::readAppend(const sql::Statement &st, QsoList &list)
{
    // A full list moves to a bigger block: the old one is freed.
    if (list.size() == list.capacity())
        m_warmer.stop();
    QsoClass &q = platform::emplaceLarge(list, [&] {
        if (m_logbookRows < 0) {
            sql::Statement count(sqlite3_db_handle(st.handle()), QStringLiteral("select count(*) from logbook"));
            m_logbookRows = count.isValid() && count.step() == SQLITE_ROW ? qsizetype(count.int64(0)) : 0;
        }
        return m_logbookRows;
    });
    if ((list.size() & 255) == 0 && std::size_t(list.capacity()) * sizeof(QsoClass) >= (std::size_t(16) << 20))
        m_warmer.follow(list.constData(), std::size_t(list.capacity()) * sizeof(QsoClass),
                        std::size_t(list.size()) * sizeof(QsoClass));
    readInto(st, q);
}

QsoList LogModel::getQSOsFromQueryString(const QString &statement, const QVariantList &values)
{
    QsoList result;
    // Made once per call: whole-log reads go through here.
    const int styleIndex = int(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
    const QLocale locale = QLocale::system();
    readJob([&](sql::Connection &db) {
        sql::Statement st;
        if (!st.prepare(db.handle(), statement)) {
            qWarning("Query error code: %i - %s", st.prepareResult(), qPrintable(db.errorMessage()));
            for (int attempt = 1; attempt <= 49; ++attempt) {
                QThread::msleep(1);
                if (st.prepare(db.handle(), statement))
                    break;
                qWarning("Query error counter: %i - %s", attempt, qPrintable(db.errorMessage()));
            }
            if (!st.isValid())
                return;
        }
        if (!st.bindAll(values)) {
            qWarning("Query error: cannot bind %lld values", qlonglong(values.size()));
            return;
        }
        QsoRowReader reader(styleIndex, locale, m_isSyncLog);
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            reader.readAppend(st, result);
        if (rc != SQLITE_DONE)
            qWarning("After Query Error: %s", qPrintable(db.errorMessage()));
    });
    return result;
}

// ----- another program's hold -----

bool LogModel::anotherProgramHoldsFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    sql::Connection db;
    const auto busy = [&db] { return db.lastResult() == SQLITE_BUSY || db.lastResult() == SQLITE_LOCKED; };
    bool held = false;
    if (!db.open(path, sql::Connection::Mode::ReadOnly)) {
        held = busy();
    } else {
        sqlite3_busy_timeout(db.handle(), 0);
        held = !db.exec(QStringLiteral("select count(*) from sqlite_master")) && busy();
        db.close();
    }
    // Busy for a lock of this program's own connections is no other program's
    // hold; a list of locks that shows neither is no proof of ours.
    return held && anotherProcessKeepsReadersOut(path).value_or(true);
}

// ----- why a write failed -----

QString LogModel::saveFailureReason(int sqliteCode, const QString &sqliteMessage) const
{
    if (const QString open = openError(); usablePath().isEmpty() && !open.isEmpty()) {
        QString why = open;
        why[0] = why[0].toLower();
        return why;
    }
    return writeFailureReason(m_path, sqliteCode, sqliteMessage);
}

QString LogModel::writeFailureReason(const QString &path, int sqliteCode, const QString &sqliteMessage)
{
    const int code = sqliteCode & 0xff;
    if (path.isEmpty())
        return QStringLiteral("no logbook is open");
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("the logbook file no longer exists");
    // Another program changed the file while it was open.
    if (const auto why = sql::schemaRefusalOf(path)) {
        QString text = *why;
        text[0] = text[0].toLower();
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);  // the callers end the sentence
        return QStringLiteral("the logbook was changed by another program: %1").arg(text);
    }
    if (code == SQLITE_AUTH)
        return QStringLiteral("the logbook was changed by another program: it holds SQL triggers or views, which "
                              "Tavrikon does not run");
    if (code == SQLITE_FULL || platform::freeBytesOnVolume(path) == 0)
        return QStringLiteral("the disk is full");
    if (!QFileInfo(file.absolutePath()).isWritable() || platform::isOnReadOnlyVolume(path))
        return QStringLiteral("the logbook's folder is read-only");
    if (!file.isWritable() || code == SQLITE_READONLY)
        return QStringLiteral("the logbook file is read-only");
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return QStringLiteral("another program holds the logbook");
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        return QStringLiteral("the logbook file is damaged");
    if (!sqliteMessage.isEmpty() && code != 0)
        return sqliteMessage;
    return QStringLiteral("the logbook could not be opened for writing");
}

// ----- settings rows and passwords -----

namespace {

const QStringList kPasswordEntries = {QStringLiteral("lotwpassword"), QStringLiteral("LoTWSigningPW"),
                                      QStringLiteral("eqslpassword"), QStringLiteral("ClublogPassword")};

// The text of a password an older version kept in the settings: Base64 text
// of UTF-8, or else plain, as it stands (dropping it would lose the password).
QString decodeLegacyPassword(const QString &stored)
{
    const QString text = common::utf8TextFromBase64Text(stored);
    return text.isEmpty() ? stored.trimmed() : text;
}
} // namespace

QString LogModel::readPrefsForEntry(const QString &entry)
{
    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        const QString v = backend ? backend->readSetting(entry) : QString();
        return v.isNull() ? QLatin1String("") : v;
    }
    if (const auto rows = openingSettings(); rows && !rows->longOnes.contains(entry))
        return rows->values.value(entry, QLatin1String(""));
    QString value = QLatin1String("");
    readJob([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select value from prefs where entry=?"));
        if (!st.isValid() || !st.bindText(1, entry))
            return;
        if (st.step() == SQLITE_ROW && !st.isNull(0))
            value = st.text(0);
    });
    return value;
}

std::optional<QString> LogModel::readPrefsEntryIfAnswered(const QString &entry)
{
    if (m_isSyncLog)
        return readPrefsForEntry(entry);
    if (const auto rows = openingSettings(); rows && !rows->longOnes.contains(entry))
        return rows->values.value(entry, QLatin1String(""));
    std::optional<QString> value;
    readJob([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select value from prefs where entry=?"));
        if (!st.isValid() || !st.bindText(1, entry))
            return;
        const int step = st.step();
        if (step == SQLITE_ROW)
            value = st.isNull(0) ? QLatin1String("") : st.text(0);
        else if (step == SQLITE_DONE)
            value = QLatin1String("");
    });
    return value;
}

bool LogModel::updatePrefs(const QString &entry, const QString &value)
{
    const QString v = value.isNull() ? QLatin1String("") : value;
    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        if (!backend)
            return false;
        backend->writeSetting(entry, v);
        if (entry.startsWith(QLatin1String("Clublog")))
            clublogPrefsChanged();
        return true;
    }
    bool ok = false;
    writeJob([&](sql::Connection &db) {
        ok = db.exec(QStringLiteral("REPLACE INTO prefs (entry,value) VALUES (?,?)"), {entry, v});
        if (!ok) {
            qWarning("Error updating logbook prefs for %s: %s", qPrintable(entry), qPrintable(db.errorMessage()));
            qWarning("Error: %s", qPrintable(db.errorMessage()));
        }
    });
    // The Club Log settings the writes use are read again when next asked for.
    if (ok && entry.startsWith(QLatin1String("Clublog")))
        clublogPrefsChanged();
    return ok;
}

QString LogModel::credentialAccount(bool create)
{
    if (m_isSyncLog)
        return QStringLiteral("synced");
    // Each logbook file names its own credentials, so a moved file keeps them.
    QString id = readPrefsForEntry(QStringLiteral("CredentialId"));
    if (id.isEmpty() && create) {
        // Two objects on one file may make one at the same moment (their
        // openings both move old passwords): only the first stored counts,
        // so no password is kept under a name the file then forgets.
        const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
        bool ok = false;
        writeJob([&](sql::Connection &db) {
            ok = db.exec(QStringLiteral("UPDATE prefs SET value=? WHERE entry='CredentialId' AND "
                                        "(value IS NULL OR value='')"),
                         {made})
                 && db.exec(QStringLiteral("INSERT INTO prefs (entry,value) SELECT 'CredentialId',? WHERE NOT "
                                           "EXISTS (SELECT 1 FROM prefs WHERE entry='CredentialId')"),
                            {made});
            if (!ok)
                qWarning("Error storing the logbook's credential name: %s", qPrintable(db.errorMessage()));
        });
        if (!ok)
            return QString();
        id = readPrefsForEntry(QStringLiteral("CredentialId"));
    }
    return id;
}

bool LogModel::isPasswordEntry(const QString &entry) { return kPasswordEntries.contains(entry); }

QString LogModel::readPassword(const QString &entry)
{
    const QString account = credentialAccount(false);
    if (!account.isEmpty()) {
        QString error;
        if (auto secret = platform::CredentialStore::shared().readPassword(entry, account, &error))
            return *secret;
        if (!error.isEmpty())
            qWarning("Credential store: %s", qPrintable(error));
    }
    // Written by older versions; moved to the credential store on open.
    const QString legacy = readPrefsForEntry(entry);
    const QString text = legacy.isEmpty() ? QString() : decodeLegacyPassword(legacy);
    if (!text.isEmpty())
        return text;
    // Typed this run where no credential service took it.
    if (!account.isEmpty())
        if (auto kept = platform::sessionSecret(entry, account))
            return *kept;
    return QLatin1String("");
}

bool LogModel::savePassword(const QString &entry, const QString &secret)
{
    const QString account = credentialAccount(true);
    if (account.isEmpty())
        return false;
    QString error;
    if (!platform::CredentialStore::shared().savePassword(entry, account, secret, &error)) {
        // Never fall back to the settings: the secret would sit in the clear.
        // Kept in memory, the uploads of this run still have it.
        qWarning("The password for %s was not stored, it is kept until Tavrikon quits: %s", qPrintable(entry),
                 qPrintable(error));
        platform::keepSessionSecret(entry, account, secret);
        return false;
    }
    if (platform::sessionSecret(entry, account))
        platform::keepSessionSecret(entry, account, secret);
    // The synced logbook never held passwords in its settings.
    return m_isSyncLog || updatePrefs(entry, QLatin1String(""));
}

void LogModel::migrateLegacyPasswords()
{
    if (m_isSyncLog || m_path.isEmpty())
        return;
    for (const QString &entry : kPasswordEntries) {
        const QString legacy = readPrefsForEntry(entry);
        if (legacy.isEmpty())
            continue;
        const QString account = credentialAccount(true);
        if (account.isEmpty())
            return;
        auto &store = platform::CredentialStore::shared();
        QString error;
        const auto existing = store.readPassword(entry, account, &error);
        bool moved = existing.has_value();  // the credential store already holds the newer one
        if (!moved) {
            const QString text = decodeLegacyPassword(legacy);
            moved = text.isEmpty() || store.writePassword(entry, account, text, &error);
        }
        if (!moved) {
            qWarning("Could not move the %s password to the credential store: %s", qPrintable(entry),
                     qPrintable(error));
            continue;  // keep it where it is rather than lose it
        }
        updatePrefs(entry, QLatin1String(""));
    }
}

// ----- service user lists -----

void LogModel::dropUserLists()
{
    std::lock_guard g(m_userListLock);
    m_lotwUsers.reset();
    m_eQSLusers.reset();
    m_lotwTriedAt = m_eqslTriedAt = -kUserListRetryMs - 1;
}

} // namespace tvk::logbook

// ----- the quick read path -----

#include <sys/stat.h>

namespace tvk::logbook {

namespace {
struct CachedConnection {
    QString path;
    dev_t dev = 0;
    ino_t ino = 0;
    sql::Connection db;
    QHash<QString, sqlite3_stmt *> statements;
    qint64 checkedAt = 0;  // ms
    quint64 checkedGeneration = 0;
    ~CachedConnection()
    {
        for (sqlite3_stmt *st : std::as_const(statements))
            sqlite3_finalize(st);
    }
};
// Per thread: a logbook replaced under the same name gets a new connection.
thread_local std::vector<std::unique_ptr<CachedConnection>> t_connections;
thread_local CachedConnection *t_current = nullptr;
thread_local const LogModel *t_reader = nullptr;  // whose read runs on the thread's connections now

bool bindValue(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(st, i) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool: return sqlite3_bind_int64(st, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double: return sqlite3_bind_double(st, i, v.toDouble()) == SQLITE_OK;
    default: {
        const QByteArray u = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}
} // namespace

bool LogModel::quickReadJob(const std::function<void(sql::Connection &)> &fn)
{
    const QString path = usablePath();
    if (path.isEmpty()) {
        qWarning("Failed to open log: Nix da");
        return false;
    }
    // Whether the file is still the one the connection has open is looked at
    // every quarter second, not for every question.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    CachedConnection *conn = nullptr;
    auto found = std::find_if(t_connections.begin(), t_connections.end(),
                              [&](const auto &c) { return c->path == path; });
    struct stat sb {};
    const quint64 generation = writeGeneration();
    const bool due = found == t_connections.end() || nowMs - (*found)->checkedAt > 250
                     || (*found)->checkedGeneration != generation;
    if (due) {
        if (::stat(QFile::encodeName(path).constData(), &sb) != 0)
            return false;
        if (found != t_connections.end()) {
            if ((*found)->dev == sb.st_dev && (*found)->ino == sb.st_ino) {
                (*found)->checkedAt = nowMs;
                (*found)->checkedGeneration = generation;
                conn = found->get();
            } else {
                t_connections.erase(found);
            }
        }
    } else {
        conn = found->get();
    }
    if (!gate().enterRead(m_wal))
        return false;
    if (!conn) {
        auto c = std::make_unique<CachedConnection>();
        if (!c->db.open(path, sql::Connection::Mode::ReadOnly)) {
            qWarning("Failed to open logbook for reading: %i", c->db.lastResult());
            gate().leaveRead();
            return false;
        }
        sqlite3_busy_timeout(c->db.handle(), 5000);
        // Read through a mapping: no copy of every page for the questions asked per spot.
        c->db.exec(QStringLiteral("pragma mmap_size = 268435456"));
        c->path = path;
        c->checkedAt = nowMs;
        c->checkedGeneration = generation;
        c->dev = sb.st_dev;
        c->ino = sb.st_ino;
        if (t_connections.size() >= 4)
            t_connections.erase(t_connections.begin());
        t_connections.push_back(std::move(c));
        conn = t_connections.back().get();
    }
    // The connection is the thread's: it waits for a busy file as this
    // object asks while this read runs, then as the reader around it.
    const LogModel *outerReader = t_reader;
    t_reader = this;
    waitWhenBusy(conn->db.handle());
    const auto restoreWait = [&] {
        t_reader = outerReader;
        if (outerReader)
            outerReader->waitWhenBusy(conn->db.handle());
        else
            sqlite3_busy_timeout(conn->db.handle(), 5000);
    };
    // The file's schema as at every open (see openDB), looked at with the file.
    if (due && !m_isSyncLog
        && conn->db.recheckSchema([](sql::Connection &c) { return LogbookFile::openRefusal(c); })) {
        restoreWait();
        if (conn != t_current)  // not while an outer job of this thread reads on it
            std::erase_if(t_connections, [conn](const auto &c) { return c.get() == conn; });
        gate().leaveRead();
        return false;
    }
    CachedConnection *outer = t_current;
    t_current = conn;
    fn(conn->db);
    t_current = outer;
    restoreWait();
    gate().leaveRead();
    return true;
}

bool LogModel::quickQuery(const QString &statement, const QVariantList &values,
                          const std::function<void(sqlite3_stmt *)> &row)
{
    bool ok = false;
    quickReadJob([&](sql::Connection &db) {
        CachedConnection *c = t_current;
        sqlite3_stmt *st = c->statements.value(statement);
        if (!st) {
            const QByteArray text = statement.toUtf8();
            if (sqlite3_prepare_v3(db.handle(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                                   nullptr) != SQLITE_OK) {
                qWarning("Query error: %s", qPrintable(db.errorMessage()));
                sqlite3_finalize(st);
                return;
            }
            c->statements.insert(statement, st);
        }
        for (int i = 0; i < values.size(); ++i)
            if (!bindValue(st, i + 1, values.at(i))) {
                sqlite3_reset(st);
                return;
            }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (row)
                row(st);
        ok = rc == SQLITE_DONE;
        if (!ok)
            qWarning("After Query Error: %s", qPrintable(db.errorMessage()));
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    });
    return ok;
}

} // namespace tvk::logbook
