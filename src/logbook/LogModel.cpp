#include "logbook/LogModel.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>
#include <sqlite3.h>

#include "logbook/DateTVK.h"
#include "logbook/DbGate.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogRows.h"
#include "logbook/LogbookFile.h"
#include "logbook/QueueCountLedger.h"
#include "logbook/PercentCoding.h"
#include "platform/AppFolder.h"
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

const QString kNullText = QStringLiteral("(null)");

// A busy file (another process, a closing WAL connection) is waited for
// rather than reported as a failed statement.
constexpr int kBusyTimeoutMs = 5000;

bool isLogbookColumn(const QString &column)
{
    for (int i = 1; i < 41; ++i)
        if (column == QLatin1String(kLogbookColumns[i]))
            return true;
    return false;
}

// Text as the file stores it: no value becomes "(null)".
QString plain(const QString &v) { return v.isNull() ? kNullText : v; }

void fixContinent(QsoClass &q)
{
    const QString own = LogModel::storedContinent(q.cnt);
    if (own != q.cnt)
        q.cnt = own;
}
QString encoded(const QString &v) { return v.isNull() ? kNullText : percentEncode(v); }

void post(const QString &name, const QVariant &object = QVariant())
{
    platform::NotificationCenter::defaultCenter().post(name, object);
}

// Told on the main thread whatever thread stored it.
void postFromAnyThread(const QString &name, const QVariant &object = QVariant())
{
    auto &nc = platform::NotificationCenter::defaultCenter();
    if (platform::isMainThread())
        nc.post(name, object);
    else
        nc.postOnMain(name, object);
}

// The insert columns in order; the list insert adds "credits".
const char kInsertColumns[] =
    "date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,dxcc,cq,itu,cnt,state,note,locator,manager,"
    "qslindate,qsloutdate,datetime,iota,satname,satmode,satrxband,power,dxccadif,name,qth,prefix,county,clublog,"
    "user_1,user_2,user_3,user_4,arrlcredit";

// A copy (a logbook moved out of the synced store) also keeps the IOTA credits.
QString insertStatement(bool withCredits, bool withIotaCredits = false)
{
    const int n = withIotaCredits ? 40 : withCredits ? 39 : 38;
    QString q = QStringLiteral("INSERT INTO logbook (") + QLatin1String(kInsertColumns)
                + (withCredits || withIotaCredits ? QStringLiteral(",credits") : QString())
                + (withIotaCredits ? QStringLiteral(",iotacredits") : QString()) + QStringLiteral(") VALUES (");
    for (int i = 0; i < n; ++i)
        q += i ? QStringLiteral(",?") : QStringLiteral("?");
    return q + QLatin1Char(')');
}

// "%.1f" in the C locale whatever the user's locale is.
QString qrgText(double qrg)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, qrg, std::chars_format::fixed, 1);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// The texts of one row as UTF-8 in one buffer, bound without copying.
class RowBuffer {
public:
    void clear()
    {
        m_buf.clear();
        m_spans.clear();
        m_buf.reserve(1024);
        m_spans.reserve(40);
    }
    // A copied logbook writes an absent text as the empty text.
    void setNullAsEmpty(bool empty) { m_nullAsEmpty = empty; }
    // Text as stored: no value becomes "(null)". No QString copies on this path.
    void add(const QString &text)
    {
        if (text.isNull()) {
            addNull();
            return;
        }
        const size_t start = m_buf.size();
        appendUtf8(text.constData(), text.size());
        m_spans.emplace_back(start, m_buf.size() - start);
    }
    // Percent-encoded text; plain letters and digits need no encoding pass.
    void addEncoded(const QString &text)
    {
        if (text.isNull()) {
            addNull();
            return;
        }
        const QChar *p = text.constData();
        const qsizetype n = text.size();
        bool plainAscii = true;
        for (qsizetype i = 0; i < n && plainAscii; ++i) {
            const char16_t u = p[i].unicode();
            plainAscii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        }
        if (plainAscii) {
            add(text);
            return;
        }
        add(percentEncode(text));
    }
    void addAscii(const char *text, size_t size)
    {
        m_spans.emplace_back(m_buf.size(), size);
        m_buf.append(text, size);
    }
    bool bind(sql::Statement &st) const
    {
        for (size_t k = 0; k < m_spans.size(); ++k)
            if (!st.bindStaticUtf8(int(k) + 1, m_buf.data() + m_spans[k].first, int(m_spans[k].second)))
                return false;
        return true;
    }

private:
    void addNull()
    {
        if (m_nullAsEmpty)
            addAscii("", 0);
        else
            addAscii("(null)", 6);
    }
    void appendUtf8(const QChar *p, qsizetype n)
    {
        qsizetype i = 0;
        const size_t base = m_buf.size();
        m_buf.resize(base + size_t(n));
        char *out = m_buf.data() + base;
        for (; i < n && p[i].unicode() < 0x80; ++i)
            out[i] = char(p[i].unicode());
        m_buf.resize(base + size_t(i));
        if (i < n) {
            const QByteArray rest = QStringView(p + i, n - i).toUtf8();
            m_buf.append(rest.constData(), size_t(rest.size()));
        }
    }

    std::string m_buf;
    std::vector<std::pair<size_t, size_t>> m_spans;
    bool m_nullAsEmpty = false;
};

// Fills the insert's values in column order; dxccadif is bound as an integer afterwards.
// The synced store keeps its texts as they are (no percent encoding).
void fillInsert(RowBuffer &row, const QsoClass &q, bool withCredits, bool plainTexts = false)
{
    auto t = [&](const QString &v) { row.add(v); };
    auto e = [&](const QString &v) {
        if (plainTexts)
            row.add(v);
        else
            row.addEncoded(v);
    };
    row.clear();
    t(q.dateString);
    t(q.timeString);
    t(q.callsign);
    t(q.band);
    char num[64];
    auto r = std::to_chars(num, num + sizeof num, q.qrg, std::chars_format::fixed, 1);
    row.addAscii(num, size_t(r.ptr - num));
    t(q.mode);
    t(q.rsttx);
    t(q.rstrx);
    t(q.qsl);
    t(q.lotwqsl);
    t(q.eqsl);
    t(q.dxcc);
    t(q.cq);
    t(q.itu);
    t(q.cnt);
    t(q.state);
    e(q.note);
    t(q.locator);
    e(q.manager);
    t(q.qslInDate);
    t(q.qslOutDate);
    t(q.sqlDateTime);
    t(q.iota);
    t(q.satName);
    t(q.satMode);
    t(q.satRxBand);
    t(q.power);
    row.addAscii("", 0);  // dxccadif, replaced by the integer below
    e(q.name);
    e(q.qth);
    t(q.prefix);
    e(q.county);
    t(q.clublog);
    e(q.user_1);
    e(q.user_2);
    e(q.user_3);
    e(q.user_4);
    r = std::to_chars(num, num + sizeof num, q.colorCode);
    row.addAscii(num, size_t(r.ptr - num));
    if (withCredits)
        t(q.credits);
}

constexpr int kDxccAdifParam = 28;

qint64 rowCount(sql::Connection &db)
{
    // max(id) answers at once from the table's b-tree; close enough to a count here.
    sql::Statement st(db.handle(), QStringLiteral("select max(id) from logbook"));
    return st.isValid() && st.step() == SQLITE_ROW ? st.int64(0) : 0;
}

bool bindInsert(sql::Statement &st, RowBuffer &row, const QsoClass &q, bool withCredits, bool withIotaCredits = false)
{
    fillInsert(row, q, withCredits || withIotaCredits);
    if (withIotaCredits)
        row.add(q.iotaCredits);
    return row.bind(st) && st.bindInt(kDxccAdifParam, q.adif);
}

// Letter rule of new QSOs; the list save also turns "W" into "Q" with real-time upload.
void applyLetterRule(QsoClass &q, bool realTime, bool listRule)
{
    if (q.clublog.isEmpty())
        q.clublog = realTime ? QStringLiteral("Q") : QStringLiteral("W");
    else if (listRule && realTime && q.clublog == QLatin1String("W"))
        q.clublog = QStringLiteral("Q");
}

QVariant listObject(const QsoList &list) { return QVariant::fromValue(list); }

// Tells the windows and the LAN peers that a QSO changed; pair is {old, new}.
void postQsoChanged(const QsoList &pair)
{
    post(notif::LogDataChanged);
    post(notif::TcpInfoQsoChanged, listObject(pair));
}

// One update statement on the write queue; a failure is logged with the statement.
bool execLogbookUpdate(LogModel &model, const QString &statement, const QVariantList &values, const char *what,
                       const char *statementLabel, QString *failure = nullptr)
{
    bool ok = false;
    int code = 0;
    QString message;
    const bool ran = model.writeJob([&](sql::Connection &db) {
        ok = db.exec(statement, values);
        if (!ok) {
            code = db.errorCode();
            message = db.errorMessage();
            qWarning("Error while updating %s: %s", what, qPrintable(db.errorMessage()));
            qWarning("Error: %s", qPrintable(db.errorMessage()));
            qWarning("%s: %s", statementLabel, qPrintable(statement));
        } else if (db.changes() < 1) {
            // The QSO went meanwhile (deleted here or by another station): the
            // change was stored nowhere, and nobody may be told it was.
            ok = false;
            qWarning("Error while updating %s: the QSO (row %lld) is no longer in the logbook", what,
                     qlonglong(values.value(values.size() - 1).toLongLong()));
            message = QStringLiteral("the QSO is no longer in the logbook");
        }
    });
    if (failure)
        *failure = ok ? QString() : ran && code == 0 ? message : model.saveFailureReason(code, message);
    return ok;
}

} // namespace

namespace rows {
QString syncedInsertStatement()
{
    QString q = QStringLiteral("INSERT INTO logbook (") + QLatin1String(kInsertColumns)
                + QStringLiteral(",credits,iotacredits,uuid,hlc,origin) VALUES (");
    for (int i = 0; i < 43; ++i)
        q += i ? QStringLiteral(",?") : QStringLiteral("?");
    return q + QLatin1Char(')');
}

bool bindSyncedInsert(sql::Statement &st, const QsoClass &q, const QString &uuid, qint64 hlc, const QString &origin)
{
    // One buffer per writing thread: bound texts stay valid until the next row.
    thread_local RowBuffer row;
    fillInsert(row, q, true, true);
    row.add(q.iotaCredits);
    row.add(uuid);
    row.addAscii("", 0);  // hlc, bound as an integer below
    row.add(origin);
    return row.bind(st) && st.bindInt(kDxccAdifParam, q.adif) && st.bindInt(42, hlc);
}
} // namespace rows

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

// ----- saving, changing, deleting -----

void LogModel::upkeep(const QsoClass &qso)
{
    // The synced store keeps its entity texts itself with every write.
    if (!m_isSyncLog)
        updateDxInfoString(qso);
}

QString LogModel::storedContinent(const QString &cnt)
{
    if (cnt.size() != 2)
        return cnt;
    static const QStringList upper = {QStringLiteral("EU"), QStringLiteral("AS"), QStringLiteral("AF"),
                                      QStringLiteral("AN"), QStringLiteral("OC")};
    return upper.contains(cnt) ? cnt.left(1) + cnt.right(1).toLower() : cnt;
}

qint64 LogModel::saveNewQSOtoLog(QsoClass &qso)
{
    fixContinent(qso);
    const bool wasEmpty = qso.clublog.isEmpty();
    const bool realTime = useRealTimeForClublog();
    applyLetterRule(qso, realTime, false);
    const bool queue = wasEmpty && realTime;
    if (!fitsLogbook(qso, "DB Error while saving a new QSO"))
        return -1;

    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        qso.uuid = QUuid::createUuid();
        if (!backend || !backend->saveNewQSOtoLog(qso)) {
            if (!backend)
                qWarning("No synced logbook available");
            qso.uuid = QUuid();
            return -1;
        }
        if (queue)
            newQsoLogged(qso);
        postFromAnyThread(notif::LogDataChanged);
        postFromAnyThread(notif::TcpInfoQsosLogged, listObject({qso}));
        return 0;
    }

    qint64 newId = -1;
    int failedCode = 0;
    QString failedMessage;
    writeJob([&](sql::Connection &db) {
        sql::Statement st(db.handle(), insertStatement(false));
        RowBuffer row;
        if (!st.isValid() || !bindInsert(st, row, qso, false) || !st.exec()) {
            qWarning("DB Error while saving a new QSO: %s", qPrintable(db.errorMessage()));
            failedCode = db.errorCode();
            failedMessage = db.errorMessage();
            st.finalize();
            sql::settleAfterFailure(db);
            return;
        }
        newId = db.lastInsertRowId();
    });
    if (newId < 1) {
        m_lastSaveFailure = saveFailureReason(failedCode, failedMessage);
        return -1;
    }
    qso.rowid = newId;
    upkeep(qso);
    if (queue)
        newQsoLogged(qso);
    // The windows that hear of it are the main thread's (the entry stores on a queue of its own).
    postFromAnyThread(notif::LogDataChanged);
    postFromAnyThread(notif::TcpInfoQsosLogged, listObject({qso}));
    return newId;
}

bool LogModel::fitsLogbook(const QsoClass &qso, const char *failure)
{
    m_lastSaveFailure.clear();
    const QString field = overlongField(qso);
    if (field.isEmpty())
        return true;
    qWarning("%s: the field %s is longer than %lld bytes", failure, qPrintable(field), qlonglong(kMaxFieldLength));
    m_lastSaveFailure = overlongFieldReason(field);
    return false;
}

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

QsoList LogModel::writeQsoList(QsoList &qsos, ListWrite kind, const std::atomic<bool> *stop)
{
    const bool listRule = kind == ListWrite::Import;
    const bool copy = kind == ListWrite::Copy;
    QsoList stored;
    // Only a record that needs it is touched, so a large import is not copied.
    for (qsizetype i = 0; i < qsos.size(); ++i)
        if (LogModel::storedContinent(qsos.at(i).cnt) != qsos.at(i).cnt)
            fixContinent(qsos[i]);
    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        if (!backend) {
            qWarning("No synced logbook available");
            return stored;
        }
        backend->saveAllQSOsToLog(qsos, useRealTimeForClublog());
        const bool all = std::all_of(qsos.cbegin(), qsos.cend(), [](const QsoClass &q) { return !q.uuid.isNull(); });
        if (all) {
            stored = qsos;  // shared, not copied
        } else {
            for (const auto &q : std::as_const(qsos))
                if (!q.uuid.isNull())
                    stored.append(q);
        }
    } else {
        if (!copy) {
            const bool realTime = useRealTimeForClublog();
            for (auto &q : qsos)
                applyLetterRule(q, realTime, listRule);
        }
        std::vector<bool> inserted(size_t(qsos.size()), false);
        bool committed = false;
        int failedCode = 0;
        QString failedMessage;
        m_lastSaveFailure.clear();
        const bool ran = writeJob([&](sql::Connection &db) {
            committed = sql::inTransaction(db, [&] {
                sql::Statement st(db.handle(), insertStatement(true, copy));
                if (!st.isValid()) {
                    qWarning("DB Error while saving new QSOs!");
                    qWarning(" Error is:  %s", qPrintable(db.errorMessage()));
                    return false;
                }
                // A list larger than the logbook (an import into a new one) is stored
                // faster with the lookup indexes built afterwards, in the same transaction.
                const bool rebuildIndexes = qsos.size() >= 10000 && qsos.size() >= rowCount(db);
                if (rebuildIndexes && !LogbookFile::dropIndexes(db)) {
                    qWarning("DB Error while saving new QSOs!");
                    qWarning(" Error is:  %s", qPrintable(db.errorMessage()));
                    return false;
                }
                RowBuffer row;
                row.setNullAsEmpty(copy);
                for (qsizetype i = 0; i < qsos.size(); ++i) {
                    if (stop && (i & 255) == 0 && stop->load(std::memory_order_relaxed))
                        return false;
                    if (const QString field = overlongField(qsos[i]); !field.isEmpty()) {
                        qWarning("DB Error while saving new QSOs!");
                        qWarning(" Error is:  the field %s is longer than %lld bytes", qPrintable(field),
                                 qlonglong(kMaxFieldLength));
                        continue;
                    }
                    st.resetKeepBindings();
                    // A failing row is undone by itself; the others stay.
                    if (!bindInsert(st, row, qsos[i], true, copy) || !st.exec()) {
                        qWarning("DB Error while saving new QSOs!");
                        qWarning(" Error is:  %s", qPrintable(db.errorMessage()));
                        failedCode = db.errorCode();
                        failedMessage = db.errorMessage();
                        // A full disk makes SQLite roll the whole list back: nothing more is tried.
                        if (!db.inTransaction())
                            return false;
                        continue;
                    }
                    inserted[size_t(i)] = true;
                    if (!listRule)
                        qsos[i].rowid = db.lastInsertRowId();
                }
                if (rebuildIndexes && !LogbookFile::createIndexes(db)) {
                    qWarning("DB Error while saving new QSOs!");
                    qWarning(" Error is:  %s", qPrintable(db.errorMessage()));
                    return false;
                }
                return true;
            });
            if (!committed && failedCode == 0) {
                failedCode = db.failureCode();
                failedMessage = db.failureMessage();
            }
        });
        if (!ran || !committed || failedCode != 0)
            m_lastSaveFailure = saveFailureReason(failedCode, failedMessage);
        if (committed) {
            if (std::all_of(inserted.begin(), inserted.end(), [](bool b) { return b; })) {
                stored = qsos;  // shared, not copied
            } else {
                for (qsizetype i = 0; i < qsos.size(); ++i)
                    if (inserted[size_t(i)])
                        stored.append(qsos[i]);
            }
        }
    }
    if (!stored.isEmpty() && !copy && useRealTimeForClublog())
        newQsosImported(stored);
    return stored;
}

int LogModel::saveAllQSOsToLog(QsoList &qsos, bool sendToLan, const std::atomic<bool> *stop)
{
    const QsoList stored = writeQsoList(qsos, ListWrite::Import, stop);
    if (stored.isEmpty())
        return 0;
    // The windows that hear of it are the main thread's (an import runs on a thread of its own).
    auto &nc = platform::NotificationCenter::defaultCenter();
    if (platform::isMainThread()) {
        nc.post(notif::LogDataChanged);
        if (sendToLan)
            nc.post(notif::TcpInfoQsosLogged, listObject(stored));
    } else {
        nc.postOnMain(notif::LogDataChanged);
        if (sendToLan)
            nc.postOnMain(notif::TcpInfoQsosLogged, listObject(stored));
    }
    return int(stored.size());
}

QsoList LogModel::saveNewQSOsQuietly(QsoList &qsos)
{
    return storeQuietly(qsos, ListWrite::NewQsos);
}

QsoList LogModel::saveQsosAsTheyAre(QsoList &qsos)
{
    return storeQuietly(qsos, ListWrite::Copy);
}

QsoList LogModel::storeQuietly(QsoList &qsos, ListWrite kind)
{
    QsoList stored = writeQsoList(qsos, kind);
    // The worked/confirmed text of each entity once, not once per QSO.
    QSet<qint64> entities;
    QsoList oneOfEach;
    for (const QsoClass &q : std::as_const(stored))
        if (!entities.contains(std::abs(q.adif))) {
            entities.insert(std::abs(q.adif));
            oneOfEach.append(q);
        }
    if (!oneOfEach.isEmpty())
        updateDxInfoStrings(oneOfEach);
    return stored;
}

bool LogModel::deleteQSOs(const QsoList &qsos)
{
    m_lastSaveFailure.clear();
    if (qsos.isEmpty())
        return false;
    QsoList deleted;
    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        if (!backend || !backend->deleteQSOs(qsos))
            return false;
        deleted = qsos;
    } else {
        std::vector<bool> ok(size_t(qsos.size()), false);
        bool committed = false;
        int failedCode = 0;
        QString failedMessage;
        writeJob([&](sql::Connection &db) {
            committed = sql::inTransaction(db, [&] {
                // A row id names a QSO only while it is there (a deleted last row's
                // id comes back, another logbook has the same ids): the row must still
                // hold the call and time the QSO was read with.
                sql::Statement st(db.handle(), QStringLiteral("delete from logbook where id=? and "
                                                              "ifnull(nullif(callsign,'(null)'),'')=? and "
                                                              "ifnull(nullif(datetime,'(null)'),'')=?"));
                if (!st.isValid()) {
                    qWarning("Error Deleting QSO: %s", qPrintable(db.errorMessage()));
                    return false;
                }
                for (qsizetype i = 0; i < qsos.size(); ++i) {
                    st.reset();
                    const QString call = qsos[i].callsign.isNull() ? QStringLiteral("") : qsos[i].callsign;
                    const QString when = qsos[i].sqlDateTime.isNull() ? QStringLiteral("") : qsos[i].sqlDateTime;
                    if (!st.bindInt(1, qsos[i].rowid) || !st.bindText(2, call) || !st.bindText(3, when) || !st.exec()) {
                        failedCode = db.errorCode();
                        failedMessage = db.errorMessage();
                        qWarning("Error Deleting QSO: %s", qPrintable(db.errorMessage()));
                        qWarning("Error: %s", qPrintable(db.errorMessage()));
                        if (!db.inTransaction())
                            return false;
                        continue;
                    }
                    ok[size_t(i)] = true;
                }
                return true;
            });
            if (!committed && failedCode == 0) {
                failedCode = db.failureCode();
                failedMessage = db.failureMessage();
            }
        });
        if (committed)
            for (qsizetype i = 0; i < qsos.size(); ++i)
                if (ok[size_t(i)])
                    deleted.append(qsos[i]);
        if (deleted.isEmpty()) {
            m_lastSaveFailure = saveFailureReason(failedCode, failedMessage);
            return false;
        }
        for (const auto &q : deleted)
            upkeep(q);
    }
    // Club Log hears of a deletion only once it has happened.
    if (useRealTimeForClublog())
        for (const auto &q : deleted)
            qsoWasDeleted(q);
    // The windows that hear of it are the main thread's (a deletion may be stored on a job).
    postFromAnyThread(notif::LogDataChanged);
    postFromAnyThread(notif::TcpInfoQsosDeleted, listObject(deleted));
    return true;
}

bool LogModel::deleteN1mmQso(const QString &call, const QString &sqlDateTime)
{
    if (m_isSyncLog) {
        // Synced logbook: the call exactly, the time within one second either
        // way. The QSOs go through deleteQSOs so that, as for a file, the
        // windows hear of it and Club Log is told.
        const QDateTime when = dateFromSqlDateTime(sqlDateTime);
        if (call.isEmpty() || !when.isValid())
            return false;
        const QsoList found = getQSOsFromQueryString(
            QStringLiteral("select * from logbook where callsign=? and datetime>=? and datetime<=?"),
            {call, logbook::sqlDateTime(when.addSecs(-1)), logbook::sqlDateTime(when.addSecs(1))});
        return !found.isEmpty() && deleteQSOs(found);
    }
    const QsoList found = getQSOsFromQueryString(QStringLiteral("select * from logbook where datetime=? and callsign=?"),
                                                 {sqlDateTime, call});
    if (found.isEmpty())
        return false;
    return deleteQSOs(found);
}

bool LogModel::updateQSO(const QsoClass &oldQso, const QsoClass &edited)
{
    if (!fitsLogbook(edited, "Error while updating logbook"))
        return false;
    QsoClass newQso = edited;
    fixContinent(newQso);
    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        if (!backend || !backend->updateQSO(oldQso, newQso))
            return false;
        postQsoChanged({oldQso, newQso});
        return true;
    }
    static const QString statement = QStringLiteral(
        "update logbook set date=?,time=?,callsign=?,band=?,qrg=?,mode=?,rsttx=?,rstrx=?,qsl=?,lotwqsl=?,eqsl=?,"
        "dxcc=?,cq=?,itu=?,cnt=?,state=?,note=?,locator=?,manager=?,qslindate=?,qsloutdate=?,datetime=?,iota=?,"
        "satname=?,satmode=?,satrxband=?,power=?,dxccadif=?,name=?,qth=?,prefix=?,county=?,user_1=?,user_2=?,"
        "user_3=?,user_4=?,credits=?,iotacredits=? where id=?");
    const QsoClass &q = newQso;
    const QVariantList values = {
        plain(q.dateString), plain(q.timeString), plain(q.callsign), plain(q.band), qrgText(q.qrg), plain(q.mode),
        plain(q.rsttx), plain(q.rstrx), plain(q.qsl), plain(q.lotwqsl), plain(q.eqsl), plain(q.dxcc), plain(q.cq),
        plain(q.itu), plain(q.cnt), plain(q.state), encoded(q.note), plain(q.locator), encoded(q.manager),
        plain(q.qslInDate), plain(q.qslOutDate), plain(q.sqlDateTime), plain(q.iota), plain(q.satName),
        plain(q.satMode), plain(q.satRxBand), plain(q.power), q.adif, encoded(q.name), encoded(q.qth),
        plain(q.prefix), encoded(q.county), encoded(q.user_1), encoded(q.user_2), encoded(q.user_3),
        encoded(q.user_4), plain(q.credits), plain(q.iotaCredits), q.rowid};
    const bool ok = execLogbookUpdate(*this, statement, values, "logbook", "Query");
    upkeep(oldQso);
    upkeep(newQso);
    if (ok) {
        const QsoList pair{oldQso, newQso};
        platform::runOnMain([pair] { postQsoChanged(pair); });
    }
    return ok;
}

bool LogModel::updateQsoRecord(const QsoClass &record, const QsoClass &newQso)
{
    if (!fitsLogbook(newQso, "Error while updating logbook"))
        return false;
    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        if (!backend)
            return false;
        backend->updateQsoRecord(record, newQso);
        postQsoChanged({record, newQso});
        return true;
    }
    static const QString statement = QStringLiteral(
        "update logbook set rsttx=?,rstrx=?,qsl=?,lotwqsl=?,eqsl=?,cq=?,itu=?,state=?,note=?,locator=?,manager=?,"
        "qslindate=?,qsloutdate=?,iota=?,power=?,name=?,qth=?,county=?,user_1=?,user_2=?,user_3=?,user_4=? "
        "where id=?");
    const QsoClass &q = newQso;
    const QVariantList values = {
        plain(q.rsttx), plain(q.rstrx), plain(q.qsl), plain(q.lotwqsl), plain(q.eqsl), plain(q.cq), plain(q.itu),
        plain(q.state), encoded(q.note), plain(q.locator), encoded(q.manager), plain(q.qslInDate),
        plain(q.qslOutDate), plain(q.iota), plain(q.power), encoded(q.name), encoded(q.qth), encoded(q.county),
        encoded(q.user_1), encoded(q.user_2), encoded(q.user_3), encoded(q.user_4), record.rowid};
    const bool ok = execLogbookUpdate(*this, statement, values, "logbook", "Query");
    upkeep(newQso);
    if (ok) {
        const QsoList pair{record, newQso};
        platform::runOnMain([pair] { postQsoChanged(pair); });
    }
    return ok;
}

bool LogModel::updateLogbookField(const QString &column, const QsoClass &qso, const QString &given)
{
    const QString value = column == QLatin1String("cnt") ? LogModel::storedContinent(given) : given;
    m_lastSaveFailure.clear();
    if (!fitsField(value, isPercentEncodedColumn(column))) {
        qWarning("Error while updating field in logbook: the field %s is longer than %lld bytes", qPrintable(column),
                 qlonglong(kMaxFieldLength));
        m_lastSaveFailure = overlongFieldReason(column);
        return false;
    }
    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        if (!backend)
            return false;
        backend->updateLogbookField(column, qso, value);
        return true;
    }
    // The column name becomes part of the statement: only our own columns.
    if (!isLogbookColumn(column)) {
        qWarning("Error while updating field in logbook: unknown column %s", qPrintable(column));
        return false;
    }
    const QString statement = QStringLiteral("update logbook set %1=? where id=?").arg(column);
    const QString stored = isPercentEncodedColumn(column) ? encoded(value) : (value.isNull() ? QLatin1String("") : value);
    return execLogbookUpdate(*this, statement, {stored, qso.rowid}, "field in logbook", "exe", &m_lastSaveFailure);
}

} // namespace tvk::logbook
