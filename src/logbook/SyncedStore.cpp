#include "logbook/SyncedStore.h"
#include "logbook/QueueCountLedger.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <map>
#include <sqlite3.h>

#include "logbook/DateTVK.h"
#include "logbook/DbGate.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogModel.h"
#include "logbook/LogRows.h"
#include "logbook/LogbookFile.h"
#include "platform/AppFolder.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/CallExceptionArchive.h"

namespace tvk::logbook {

namespace {

constexpr int kSyncedBusyTimeoutMs = 5000;
constexpr qint64 kNoRefreshMs = 2000;
// As far as the store's clock may stand ahead of the wall clock (a day).
constexpr qint64 kSyncedClockLeadMs = 24 * 60 * 60 * 1000;

// Data columns of each journalled table: a change to any of them is a change
// of the row. hlc and origin are the stamp itself and stay out.
const char kSyncedQsoDataColumns[] =
    "date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,dxcc,cq,itu,cnt,state,note,locator,manager,"
    "qslindate,qsloutdate,datetime,iota,satname,satmode,satrxband,power,dxccadif,name,qth,prefix,county,clublog,"
    "arrlcredit,user_1,user_2,user_3,user_4,credits,iotacredits,uuid";

// Triggers that stamp and record every change of one table. A writer that
// stamps its rows itself (a new hlc) only has the change recorded; any other
// write (QSL marks, credits through LogModel's own statements) is stamped from
// the store's clock. While a journal is being replayed nothing is recorded.
QString journalTriggers(const QString &table, const QString &kind, const QString &keyColumn,
                        const QString &rowKey, const QString &dataColumns, bool updates = true)
{
    const QString notReplaying = QStringLiteral("(SELECT replaying FROM sync_clock) = 0");
    const QString tick = QStringLiteral(
        "UPDATE sync_clock SET hlc = max(hlc + 1, CAST((julianday('now') - 2440587.5) * 86400000.0 AS INTEGER) * 65536);");
    const QString stampRow = QStringLiteral("UPDATE %1 SET hlc = (SELECT hlc FROM sync_clock), origin = (SELECT origin "
                                            "FROM sync_clock) WHERE %2 = new.%2;")
                                 .arg(table, rowKey);
    const QString record = QStringLiteral("INSERT INTO sync_outbox (kind, key, hlc, origin, deleted) VALUES ('%1', "
                                          "new.%2, new.hlc, new.origin, 0);")
                               .arg(kind, keyColumn);
    QString s;
    // The QSO table's comes with its update triggers.
    if (updates)
        s += QStringLiteral("CREATE TRIGGER %1_stamp_insert AFTER INSERT ON %1 WHEN new.hlc = 0 AND %2 BEGIN %3 %4 END;\n")
                 .arg(table, notReplaying, tick, stampRow);
    s += QStringLiteral("CREATE TRIGGER %1_record_insert AFTER INSERT ON %1 WHEN new.hlc <> 0 AND %2 BEGIN %3 END;\n")
             .arg(table, notReplaying, record);
    if (updates) {
        s += QStringLiteral("CREATE TRIGGER %1_record_update AFTER UPDATE OF hlc ON %1 WHEN new.hlc <> old.hlc AND %2 "
                            "BEGIN %3 END;\n")
                 .arg(table, notReplaying, record);
        s += QStringLiteral("CREATE TRIGGER %1_stamp_update AFTER UPDATE OF %2 ON %1 WHEN new.hlc = old.hlc AND %3 "
                            "BEGIN %4 %5 END;\n")
                 .arg(table, dataColumns, notReplaying, tick, stampRow);
    }
    s += QStringLiteral("CREATE TRIGGER %1_record_delete AFTER DELETE ON %1 WHEN %2 BEGIN %3 "
                        "INSERT OR REPLACE INTO sync_tombstone (kind, key, hlc, origin, deleted) SELECT '%4', old.%5, "
                        "hlc, origin, 1 FROM sync_clock; "
                        "INSERT INTO sync_outbox (kind, key, hlc, origin, deleted) SELECT '%4', old.%5, hlc, origin, 1 "
                        "FROM sync_clock; END;\n")
             .arg(table, notReplaying, tick, kind, keyColumn);
    return s;
}

// The QSO columns whose changes travel field by field.
const QStringList &qsoFieldColumns()
{
    static const QStringList cols = [] {
        QStringList l;
        for (int i = 1; i < 41; ++i)
            l << QLatin1String(kLogbookColumns[i]);
        return l;
    }();
    return cols;
}

// The changed columns of an update as rows (col, and v: the new value).
QString qsoChangedColumns(bool withValues)
{
    QStringList parts;
    for (const QString &c : qsoFieldColumns())
        parts << (withValues ? QStringLiteral("SELECT '%1' AS col, new.%1 AS v WHERE old.%1 IS NOT new.%1")
                             : QStringLiteral("SELECT '%1' AS col WHERE old.%1 IS NOT new.%1"))
                     .arg(c);
    return parts.join(QStringLiteral(" UNION ALL "));
}

QString qsoAnyColumnChanged()
{
    QStringList parts;
    for (const QString &c : qsoFieldColumns())
        parts << QStringLiteral("old.%1 IS NOT new.%1").arg(c);
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// An edit of a QSO records the fields it changed, with the stamp each of them
// had before ("was": a journal replaying it can tell an edit made on top of
// its own value from one made beside it), and stamps those fields. The first
// field stamp of a QSO also keeps the stamp all its other fields share ('*').
QString qsoFieldChanges(const QString &hlc, const QString &origin)
{
    return QStringLiteral(
               "INSERT OR IGNORE INTO sync_field (id, col, hlc, origin) VALUES (new.id, '*', old.hlc, old.origin); "
               "INSERT INTO sync_outbox (kind, key, hlc, origin, deleted, edit) VALUES ('qso', new.uuid, %1, %2, 0, 1); "
               "INSERT INTO sync_outbox_field (seq, col, value, was_hlc, was_origin) SELECT (SELECT max(seq) FROM "
               "sync_outbox), c.col, c.v, coalesce(f.hlc, b.hlc), coalesce(f.origin, b.origin) FROM (%3) AS c LEFT "
               "JOIN sync_field AS b ON b.id = new.id AND b.col = '*' LEFT JOIN sync_field AS f ON f.id = new.id "
               "AND f.col = c.col; "
               "INSERT INTO sync_field (id, col, hlc, origin) SELECT new.id, col, %1, %2 FROM (%4) WHERE 1 ON "
               "CONFLICT (id, col) DO UPDATE SET hlc = excluded.hlc, origin = excluded.origin;")
        .arg(hlc, origin, qsoChangedColumns(true), qsoChangedColumns(false));
}

// The QSO table's update triggers (and the insert trigger that stamps): like
// journalTriggers' but field by field, and only for an update that changes a
// value. Field stamps go with their QSO.
QString qsoUpdateTriggers()
{
    const QString notReplaying = QStringLiteral("(SELECT replaying FROM sync_clock) = 0");
    const QString tick = QStringLiteral(
        "UPDATE sync_clock SET hlc = max(hlc + 1, CAST((julianday('now') - 2440587.5) * 86400000.0 AS INTEGER) * 65536);");
    QString s;
    // A new QSO without a stamp (another program's insert) is stamped and
    // recorded whole; the stamp alone is no edit the update triggers record.
    s += QStringLiteral("CREATE TRIGGER logbook_stamp_insert AFTER INSERT ON logbook WHEN new.hlc = 0 AND %1 BEGIN %2 "
                        "UPDATE logbook SET hlc = (SELECT hlc FROM sync_clock), origin = (SELECT origin FROM "
                        "sync_clock) WHERE id = new.id; INSERT INTO sync_outbox (kind, key, hlc, origin, deleted) "
                        "SELECT 'qso', new.uuid, hlc, origin, 0 FROM sync_clock; END;\n")
             .arg(notReplaying, tick);
    s += QStringLiteral("CREATE TRIGGER logbook_record_update AFTER UPDATE OF hlc ON logbook WHEN new.hlc <> old.hlc "
                        "AND %1 AND %2 BEGIN %3 END;\n")
             .arg(notReplaying, qsoAnyColumnChanged(),
                  qsoFieldChanges(QStringLiteral("new.hlc"), QStringLiteral("new.origin")));
    s += QStringLiteral("CREATE TRIGGER logbook_stamp_update AFTER UPDATE OF %1 ON logbook WHEN new.hlc = old.hlc AND "
                        "%2 AND %3 BEGIN %4 %5 UPDATE logbook SET hlc = (SELECT hlc FROM sync_clock), origin = (SELECT "
                        "origin FROM sync_clock) WHERE id = new.id; END;\n")
             .arg(QLatin1String(kSyncedQsoDataColumns), notReplaying, qsoAnyColumnChanged(), tick,
                  qsoFieldChanges(QStringLiteral("(SELECT hlc FROM sync_clock)"),
                                  QStringLiteral("(SELECT origin FROM sync_clock)")));
    s += QStringLiteral("CREATE TRIGGER logbook_fields_delete AFTER DELETE ON logbook BEGIN DELETE FROM sync_field "
                        "WHERE id = old.id; END;\n");
    return s;
}

// What the journal between computers keeps: per computer the read offset in
// its journal and the last sequence number applied (this computer's own row:
// what it has written), the lines skipped as damaged, refused for a clock far
// ahead or a jumping sequence number, and skipped since the last line taken;
// the newest purge, and media records whose file has not arrived yet. Stores
// made before the journal get them when opened.
const char kSyncedJournalTables[] =
    "CREATE TABLE IF NOT EXISTS sync_peer (computer VARCHAR PRIMARY KEY, offset INTEGER NOT NULL DEFAULT 0, seq "
    "INTEGER NOT NULL DEFAULT 0, skipped INTEGER NOT NULL DEFAULT 0, ahead INTEGER NOT NULL DEFAULT 0, jumps INTEGER "
    "NOT NULL DEFAULT 0, gap INTEGER NOT NULL DEFAULT 0);\n"
    "CREATE TABLE IF NOT EXISTS sync_purge (id INTEGER PRIMARY KEY CHECK (id = 1), hlc INTEGER NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS sync_pending_media (uuid VARCHAR PRIMARY KEY, hlc INTEGER NOT NULL, line BLOB NOT "
    "NULL);\n"
    // The stamps of QSO fields changed on their own since the QSO was last
    // written whole ('*': that whole write). A QSO without any has one stamp.
    // Kept by the QSO's row id: a change of every QSO writes them in order.
    "CREATE TABLE IF NOT EXISTS sync_field (id INTEGER NOT NULL, col VARCHAR NOT NULL, hlc INTEGER NOT NULL, origin "
    "VARCHAR NOT NULL, PRIMARY KEY (id, col)) WITHOUT ROWID;\n"
    // What each QSO edit in the outbox changed, and the stamp each field had before.
    "CREATE TABLE IF NOT EXISTS sync_outbox_field (seq INTEGER NOT NULL, col VARCHAR NOT NULL, value, was_hlc INTEGER "
    "NOT NULL, was_origin VARCHAR NOT NULL, PRIMARY KEY (seq, col));\n"
    // Field changes of QSOs that have not arrived yet (another journal brings them).
    "CREATE TABLE IF NOT EXISTS sync_pending_qso (uuid VARCHAR NOT NULL, hlc INTEGER NOT NULL, origin VARCHAR NOT "
    "NULL, line BLOB NOT NULL, PRIMARY KEY (uuid, hlc, origin));\n";

// The counts a store made before them lacks.
void addJournalCountColumns(sql::Connection &db)
{
    QStringList have;
    {
        sql::Statement st(db.handle(), QStringLiteral("pragma table_info(sync_peer)"));
        while (st.isValid() && st.step() == SQLITE_ROW)
            have << st.text(1);
    }
    for (const char *column : {"ahead", "jumps", "gap", "missing"})
        if (!have.contains(QLatin1String(column))
            && !db.exec(QStringLiteral("alter table sync_peer add column %1 INTEGER NOT NULL DEFAULT 0")
                            .arg(QLatin1String(column))))
            qWarning("The synced logbook's journal counts could not be added: %s", qPrintable(db.errorMessage()));
}

// A store made before edits travelled field by field: the outbox learns to
// carry the fields and the QSO table gets the update triggers that fill it.
void addFieldChanges(sql::Connection &db)
{
    {
        sql::Statement st(db.handle(), QStringLiteral("select 1 from sqlite_master where type = 'trigger' and name = "
                                                      "'logbook_fields_delete'"));
        if (!st.isValid() || st.step() == SQLITE_ROW)
            return;
    }
    bool hasEdit = false;
    {
        sql::Statement st(db.handle(), QStringLiteral("pragma table_info(sync_outbox)"));
        while (st.isValid() && st.step() == SQLITE_ROW)
            hasEdit = hasEdit || st.text(1) == u"edit";
    }
    const bool ok = sql::inTransaction(db, [&] {
        return (hasEdit || db.exec(QStringLiteral("alter table sync_outbox add column edit INTEGER NOT NULL DEFAULT 0")))
               && db.exec(QStringLiteral("DROP TRIGGER IF EXISTS logbook_record_update"))
               && db.exec(QStringLiteral("DROP TRIGGER IF EXISTS logbook_stamp_update"))
               && db.exec(QStringLiteral("DROP TRIGGER IF EXISTS logbook_stamp_insert")) && db.exec(qsoUpdateTriggers());
    });
    if (!ok)
        qWarning("The synced logbook's field-by-field edits could not be set up: %s", qPrintable(db.errorMessage()));
}

// What the synced store adds to the logbook file's tables.
QString syncedSchemaAdditions(const QString &origin)
{
    QString s = QStringLiteral(
        "ALTER TABLE logbook ADD COLUMN uuid VARCHAR NOT NULL DEFAULT '';\n"
        "ALTER TABLE logbook ADD COLUMN hlc INTEGER NOT NULL DEFAULT 0;\n"
        "ALTER TABLE logbook ADD COLUMN origin VARCHAR NOT NULL DEFAULT '';\n"
        "CREATE UNIQUE INDEX logbook_uuid ON logbook (uuid);\n"
        "ALTER TABLE data ADD COLUMN uuid VARCHAR NOT NULL DEFAULT '';\n"
        "ALTER TABLE data ADD COLUMN hlc INTEGER NOT NULL DEFAULT 0;\n"
        "ALTER TABLE data ADD COLUMN origin VARCHAR NOT NULL DEFAULT '';\n"
        "CREATE UNIQUE INDEX data_uuid ON data (uuid);\n"
        // The logbook's settings; type says how value is read ("text", "archive").
        "CREATE TABLE kv (key VARCHAR PRIMARY KEY, type VARCHAR NOT NULL, value, hlc INTEGER NOT NULL DEFAULT 0, "
        "origin VARCHAR NOT NULL DEFAULT '');\n"
        "CREATE TABLE sync_clock (id INTEGER PRIMARY KEY CHECK (id = 1), hlc INTEGER NOT NULL, origin VARCHAR NOT NULL, "
        "replaying INTEGER NOT NULL DEFAULT 0);\n"
        // Changes committed but not yet taken by the journal.
        // edit: a QSO edit, its fields in sync_outbox_field; otherwise the whole row.
        "CREATE TABLE sync_outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind VARCHAR NOT NULL, key VARCHAR NOT NULL, hlc INTEGER "
        "NOT NULL, origin VARCHAR NOT NULL, deleted INTEGER NOT NULL, edit INTEGER NOT NULL DEFAULT 0);\n"
        // Deleted rows leave only this mark, so no reader ever meets them.
        "CREATE TABLE sync_tombstone (kind VARCHAR NOT NULL, key VARCHAR NOT NULL, hlc INTEGER NOT NULL, origin VARCHAR "
        "NOT NULL, deleted INTEGER NOT NULL DEFAULT 1, PRIMARY KEY (kind, key));\n"
        "CREATE TRIGGER logbook_needs_uuid BEFORE INSERT ON logbook WHEN new.uuid = '' BEGIN SELECT RAISE(ABORT, 'a "
        "QSO of the synced logbook needs a UUID'); END;\n"
        "CREATE TRIGGER data_needs_uuid BEFORE INSERT ON data WHEN new.uuid = '' BEGIN SELECT RAISE(ABORT, 'media of "
        "the synced logbook need a UUID'); END;\n");
    s += QLatin1String(kSyncedJournalTables);
    s += QStringLiteral("INSERT INTO sync_clock (id, hlc, origin) VALUES (1, 0, '%1');\n").arg(origin);
    s += journalTriggers(QStringLiteral("logbook"), QStringLiteral("qso"), QStringLiteral("uuid"),
                         QStringLiteral("id"), QLatin1String(kSyncedQsoDataColumns), false);
    s += qsoUpdateTriggers();
    s += journalTriggers(QStringLiteral("data"), QStringLiteral("media"), QStringLiteral("uuid"), QStringLiteral("id"),
                         QStringLiteral("callsign,name,data,type,datetime,uuid"));
    s += journalTriggers(QStringLiteral("kv"), QStringLiteral("kv"), QStringLiteral("key"), QStringLiteral("key"),
                         QStringLiteral("type,value"));
    return s;
}

QString uuidText(const QUuid &u) { return u.toString(QUuid::WithoutBraces); }

QString syncedSqlDateTime(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

void setUpSyncedConnection(sql::Connection &db, bool wal)
{
    // The store's own database: its journal is kept by its triggers.
    db.allowStoredSql();
    sqlite3_busy_timeout(db.handle(), kSyncedBusyTimeoutMs);
    db.exec(wal ? QStringLiteral("pragma journal_mode = WAL") : QStringLiteral("pragma journal_mode = DELETE"));
    // Each insert fires the journal triggers and so keeps a statement journal;
    // in a temporary file that is one write per row.
    db.exec(QStringLiteral("pragma temp_store = MEMORY"));
}

SyncedChange::Kind kindFromText(const QString &k)
{
    if (k == u"media")
        return SyncedChange::Kind::Media;
    if (k == u"kv")
        return SyncedChange::Kind::Setting;
    if (k == u"purge")
        return SyncedChange::Kind::Purge;
    return SyncedChange::Kind::Qso;
}

// A list save records one outbox row for all of its QSOs: this kind, with the
// first and last row id as "<first>:<last>" for key. It is read back as one
// change per QSO still in that range.
const char kSyncedOutboxQsoList[] = "qso-list";

// A QSO edit's fields as {"fields": {column: value}, "was": {column: [ms,
// counter, computer]}}.
QByteArray syncedEditFields(sql::Statement &st, qint64 seq)
{
    QJsonObject values, was;
    st.reset();
    if (!st.isValid() || !st.bindInt(1, seq))
        return QByteArray();
    while (st.step() == SQLITE_ROW) {
        QJsonValue v;
        switch (sqlite3_column_type(st.handle(), 1)) {
        case SQLITE_INTEGER: v = double(st.int64(1)); break;
        case SQLITE_FLOAT: v = st.real(1); break;
        case SQLITE_NULL: v = QJsonValue::Null; break;
        default: v = st.text(1); break;
        }
        values.insert(st.text(0), v);
        const qint64 hlc = st.int64(2);
        was.insert(st.text(0), QJsonArray{double(hlc >> 16), double(hlc & 0xFFFF), st.text(3)});
    }
    if (values.isEmpty())
        return QByteArray();
    return QJsonDocument(QJsonObject{{QStringLiteral("fields"), values}, {QStringLiteral("was"), was}})
        .toJson(QJsonDocument::Compact);
}

// The outbox in order, a list save's row read back as its QSOs; last: the
// newest outbox row read.
QList<SyncedChange> readSyncedOutbox(sql::Connection &db, qint64 *last)
{
    QList<SyncedChange> changes;
    sql::Statement st(db.handle(),
                      QStringLiteral("select seq, kind, key, hlc, origin, deleted, edit from sync_outbox order by seq"));
    sql::Statement fields(db.handle(), QStringLiteral("select col, value, was_hlc, was_origin from sync_outbox_field "
                                                      "where seq = ?"));
    sql::Statement rows(db.handle(), QStringLiteral("select uuid, hlc, origin from logbook where id between ? and ? "
                                                    "order by id"));
    while (st.isValid() && st.step() == SQLITE_ROW) {
        if (last)
            *last = st.int64(0);
        const QString kind = st.text(1);
        if (kind != QLatin1String(kSyncedOutboxQsoList)) {
            changes.append({kindFromText(kind), st.text(2), st.int64(3), st.text(4), st.int64(5) != 0,
                            st.int64(6) != 0 ? syncedEditFields(fields, st.int64(0)) : QByteArray()});
            continue;
        }
        // A QSO of the list deleted since has its tombstone further on; one
        // changed since is also further on, and is written twice (harmless).
        const QStringList range = st.text(2).split(QLatin1Char(':'));
        rows.reset();
        if (range.size() != 2 || !rows.isValid() || !rows.bindInt(1, range[0].toLongLong())
            || !rows.bindInt(2, range[1].toLongLong()))
            continue;
        while (rows.step() == SQLITE_ROW)
            changes.append({SyncedChange::Kind::Qso, rows.text(0), rows.int64(1), rows.text(2), false, {}});
    }
    return changes;
}

// The columns of the full update: everything but uuid. The edit window's
// IOTA credit box comes this way, so iotacredits is taken as well.
const char kSyncedFullUpdate[] =
    "update logbook set date=?,time=?,callsign=?,band=?,qrg=?,mode=?,rsttx=?,rstrx=?,qsl=?,lotwqsl=?,eqsl=?,dxcc=?,"
    "cq=?,itu=?,cnt=?,state=?,note=?,locator=?,manager=?,qslindate=?,qsloutdate=?,datetime=?,iota=?,satname=?,"
    "satmode=?,satrxband=?,power=?,dxccadif=?,name=?,qth=?,prefix=?,county=?,clublog=?,arrlcredit=?,user_1=?,"
    "user_2=?,user_3=?,user_4=?,credits=?,iotacredits=?,hlc=?,origin=? where uuid=?";

// The 22 columns of the record update.
const char kSyncedRecordUpdate[] =
    "update logbook set rsttx=?,rstrx=?,qsl=?,lotwqsl=?,eqsl=?,cq=?,itu=?,state=?,note=?,locator=?,manager=?,"
    "qslindate=?,qsloutdate=?,iota=?,power=?,name=?,qth=?,county=?,user_1=?,user_2=?,user_3=?,user_4=?,hlc=?,"
    "origin=? where uuid=?";

// No value is stored as the logbook file stores it, so its queries match alike.
QString syncedText(const QString &v) { return v.isNull() ? QStringLiteral("(null)") : v; }

QString qrgAsStored(double qrg) { return QString::number(qrg, 'f', 1); }

// The columns updateLogbookField may set: every column with an attribute.
bool isSyncedFieldColumn(const QString &column)
{
    static const QStringList fixed = [] {
        QStringList l;
        for (int i = 1; i < 41; ++i)
            l << QLatin1String(kLogbookColumns[i]);
        l.removeAll(QStringLiteral("date"));
        l.removeAll(QStringLiteral("time"));
        l.removeAll(QStringLiteral("datetime"));
        return l;
    }();
    return fixed.contains(column);
}

const char kExCallsKey[] = "exCallsignsNew";

} // namespace

// ----- life cycle -----

MyCoreData::MyCoreData(const QString &storePath)
    : m_path(storePath), m_msNow([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      })
{
    if (!openStore()) {
        qWarning("The synced logbook cannot be used: %s", qPrintable(m_openError));
        m_path.clear();
    }
}

MyCoreData::~MyCoreData() = default;

QString MyCoreData::defaultStorePath()
{
    const QString folder = platform::getApplicationDirectory();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("SyncedLogbook.sqlite"));
}

bool MyCoreData::openStore()
{
    if (m_path.isEmpty()) {
        m_openError = QStringLiteral("No data folder");
        return false;
    }
    m_path = QFileInfo(m_path).absoluteFilePath();
    m_wal = !platform::isOnNetworkFileSystem(m_path);
    if (!QFileInfo(m_path).exists()) {
        const QString origin = uuidText(QUuid::createUuid());
        QString error;
        if (!LogbookFile::createFileFromSchema(m_path, LogbookFile::emptyLogSchema() + syncedSchemaAdditions(origin),
                                               &error)) {
            m_openError = error;
            return false;
        }
    }
    sql::Connection db;
    if (!db.open(m_path, sql::Connection::Mode::ReadWrite)) {
        m_openError = db.errorMessage();
        return false;
    }
    db.allowStoredSql();
    sqlite3_busy_timeout(db.handle(), kSyncedBusyTimeoutMs);
    if (!db.exec(QLatin1String(kSyncedJournalTables)))
        qWarning("The synced logbook's journal tables could not be made: %s", qPrintable(db.errorMessage()));
    addJournalCountColumns(db);
    addFieldChanges(db);
    sql::Statement st(db.handle(), QStringLiteral("select origin, hlc from sync_clock where id = 1"));
    if (!st.isValid() || st.step() != SQLITE_ROW) {
        m_openError = QStringLiteral("%1 is not a synced logbook").arg(m_path);
        return false;
    }
    m_origin = st.text(0);
    const qint64 clock = st.int64(1);
    st.finalize();
    // A clock far in the future (taken over from a forged journal line by an
    // earlier version) would stamp every change after it: back to now.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if ((clock >> 16) > now + kSyncedClockLeadMs) {
        qWarning("The synced logbook's clock stood at %s; set back to now",
                 qPrintable(QDateTime::fromMSecsSinceEpoch(clock >> 16, Qt::UTC).toString(Qt::ISODate)));
        db.exec(QStringLiteral("update sync_clock set hlc = ?"), {now * 65536});
    }
    return true;
}

void MyCoreData::setChangeSink(std::shared_ptr<ChangeSink> sink)
{
    {
        std::lock_guard g(m_lock);
        m_sink = std::move(sink);
    }
    // Changes committed while no journal listened are handed over now.
    scheduleDelivery();
}

void MyCoreData::setDxUpkeepForTesting(std::function<void(sql::Connection &, qint64, const QString &)> fn)
{
    m_dxUpkeep = std::move(fn);
}

// ----- jobs -----

bool MyCoreData::write(const char *failureLine, const std::function<bool(sql::Connection &)> &fn,
                       const std::function<void(sql::Connection &)> &after)
{
    if (m_path.isEmpty())
        return false;
    bool committed = false;
    QString error;
    LogModel::writeQueue().sync([&] {
        if (!LogModel::gate().enterWrite(m_wal)) {
            error = QStringLiteral("the logbook is busy");
            return;
        }
        counting::CountedWrite counted(m_path);
        sql::Connection db;
        if (db.open(m_path, sql::Connection::Mode::ReadWrite)) {
            setUpSyncedConnection(db, m_wal);
            counted.watch(db.handle());
            // Room for a whole list save, so pages are not spilled mid-transaction.
            db.exec(QStringLiteral("pragma cache_size = -32768"));
            if (m_writeHook)
                m_writeHook(db);
            // Every write is one transaction: a failed one leaves nothing
            // behind for a later save to store by accident.
            committed = sql::inTransaction(db, [&] {
                const bool ok = fn(db);
                if (!ok)
                    error = db.errorMessage();
                return ok;
            });
            if (committed) {
                changesCommitted(db);
                if (after)
                    sql::inTransaction(db, [&] {
                        after(db);
                        return true;
                    });
            } else if (error.isEmpty()) {
                error = QStringLiteral("the changes could not be committed");
            }
            counted.unwatch();
            db.close();
        } else {
            error = db.errorMessage();
        }
        LogModel::gate().leaveWrite();
        LogModel::bumpWriteGeneration();
    });
    if (committed) {
        std::lock_guard g(m_lock);
        m_lastError.clear();
    } else {
        syncError(QLatin1String(failureLine), error);
    }
    return committed;
}

bool MyCoreData::read(const std::function<void(sql::Connection &)> &fn)
{
    if (m_path.isEmpty() || !LogModel::gate().enterRead())
        return false;
    sql::Connection db;
    const bool open = db.open(m_path, sql::Connection::Mode::ReadOnly);
    if (open) {
        db.allowStoredSql();
        sqlite3_busy_timeout(db.handle(), kSyncedBusyTimeoutMs);
        fn(db);
        db.close();
    } else {
        qWarning("Failed to open the synced logbook for reading: %s", qPrintable(db.errorMessage()));
    }
    LogModel::gate().leaveRead();
    return open;
}

void MyCoreData::changesCommitted(sql::Connection &db)
{
    {
        // The log table's change feed (it skips the reload while own writes are
        // fresh): told once per commit that recorded a change.
        sql::Statement st(db.handle(), QStringLiteral("select seq from sqlite_sequence where name = 'sync_outbox'"));
        const qint64 newest = st.isValid() && st.step() == SQLITE_ROW ? st.int64(0) : 0;
        if (newest != m_lastSeenChange.exchange(newest))
            platform::NotificationCenter::defaultCenter().postOnMain(notif::SyncedStoreDidChange);
    }
    scheduleDelivery();
}

void MyCoreData::scheduleDelivery()
{
    {
        std::lock_guard g(m_lock);
        if (!m_sink)
            return;  // the changes wait in the outbox for a journal
    }
    if (m_deliveryQueued.exchange(true))
        return;  // one job takes everything committed until it runs
    LogModel::writeQueue().async([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->m_deliveryQueued = false;
        // Not opened: the next commit queues it again.
        self->onWriteConnection([&](sql::Connection &db) { self->deliverChanges(db); });
    });
}

bool MyCoreData::onWriteConnection(const std::function<void(sql::Connection &)> &fn)
{
    if (m_path.isEmpty() || !LogModel::gate().enterWrite(m_wal))
        return false;
    bool open = false;
    {
        counting::CountedWrite counted(m_path);
        sql::Connection db;
        open = db.open(m_path, sql::Connection::Mode::ReadWrite);
        if (open) {
            setUpSyncedConnection(db, m_wal);
            counted.watch(db.handle());
            if (m_writeHook)
                m_writeHook(db);
            fn(db);
            counted.unwatch();
            db.close();
        }
    }
    LogModel::gate().leaveWrite();
    return open;
}

bool MyCoreData::maintain(const std::function<void(sql::Connection &)> &fn)
{
    bool done = false;
    LogModel::writeQueue().sync([&] { done = onWriteConnection(fn); });
    return done;
}

QList<SyncedChange> MyCoreData::undeliveredChanges(sql::Connection &db) { return readSyncedOutbox(db, nullptr); }

void MyCoreData::waitForQueuedWrites()
{
    LogModel::writeQueue().sync([] {});
}

void MyCoreData::deliverChanges(sql::Connection &db)
{
    std::shared_ptr<ChangeSink> sink;
    {
        std::lock_guard g(m_lock);
        sink = m_sink;
    }
    // Without a journal the changes wait in the outbox for it.
    if (!sink)
        return;
    // A second round takes what the sink queued itself (a journal started afresh).
    for (int round = 0; round < 2; ++round) {
        qint64 last = 0;
        const QList<SyncedChange> changes = readSyncedOutbox(db, &last);
        if (last == 0)
            return;
        // A list whose QSOs are all gone again leaves nothing to hand over.
        if (!changes.isEmpty() && !sink->changesCommitted(db, changes))
            return;
        // A change handed over twice after a crash is harmless: the journal orders by hlc.
        if (!db.exec(QStringLiteral("delete from sync_outbox where seq <= ?"), {last})
            || !db.exec(QStringLiteral("delete from sync_outbox_field where seq <= ?"), {last})) {
            qWarning("Synced changes handed over but not cleared: %s", qPrintable(db.errorMessage()));
            return;
        }
    }
}

void MyCoreData::writeCommitted(sql::Connection &db) { changesCommitted(db); }

QList<SyncedChange> MyCoreData::pendingChangesForTesting()
{
    QList<SyncedChange> out;
    read([&](sql::Connection &db) { out = readSyncedOutbox(db, nullptr); });
    return out;
}

qint64 MyCoreData::nowMs() const { return m_msNow(); }

qint64 MyCoreData::nextHlc(sql::Connection &db)
{
    const qint64 wall = QDateTime::currentMSecsSinceEpoch() * 65536;
    sql::Statement st(db.handle(), QStringLiteral("update sync_clock set hlc = max(hlc + 1, ?) returning hlc"));
    if (!st.isValid() || !st.bindInt(1, wall) || st.step() != SQLITE_ROW)
        return 0;  // the insert then fails on its own stamp check below
    return st.int64(0);
}

void MyCoreData::upkeep(sql::Connection &db, const QList<QPair<qint64, QString>> &entities)
{
    if (!m_dxUpkeep) {
        rows::rewriteEntitiesDxInfo(db, entities);
        return;
    }
    for (const auto &[adif, dxcc] : entities)
        m_dxUpkeep(db, adif, dxcc);
}

// ----- fetch core -----

QsoList MyCoreData::getQsFromPredicate(const SyncedPredicate &p, const QString &sortedBy, int limit)
{
    QsoList out;
    QString statement = QStringLiteral("select * from logbook");
    if (!p.text.isEmpty())
        statement += QStringLiteral(" where ") + p.text;
    if (!sortedBy.isEmpty())
        statement += QStringLiteral(" order by ") + sortedBy;
    if (limit >= 1)
        statement += QStringLiteral(" limit %1").arg(limit);
    const int style = int(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
    const QLocale locale = QLocale::system();
    read([&](sql::Connection &db) {
        sql::Statement st(db.handle(), statement);
        if (!st.isValid() || !st.bindAll(p.args)) {
            qWarning("Fetch Error 1: %s", qPrintable(db.errorMessage()));
            return;
        }
        int rc;
        {
            QsoRowReader reader(style, locale, true);
            while ((rc = st.step()) == SQLITE_ROW)
                reader.readAppend(st, out);
        }
        if (rc != SQLITE_DONE) {
            qWarning("Fetch Error 1: %s", qPrintable(db.errorMessage()));
            out.clear();
        }
    });
    return out;
}

qint64 MyCoreData::numberOfQsForPredicate(const SyncedPredicate &p)
{
    qint64 n = 0;
    read([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select count(*) from logbook")
                                           + (p.text.isEmpty() ? QString() : QStringLiteral(" where ") + p.text));
        if (st.isValid() && st.bindAll(p.args) && st.step() == SQLITE_ROW)
            n = st.int64(0);
    });
    return n;
}

std::optional<QsoClass> MyCoreData::getCQfromUuid(const QUuid &uuid)
{
    if (uuid.isNull())
        return std::nullopt;
    const QsoList found = getQsFromPredicate({QStringLiteral("uuid = ?"), {uuidText(uuid)}}, QString(), 1);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

SyncedPredicate MyCoreData::dateTimePredicate(const QDateTime &date)
{
    return {QStringLiteral("datetime >= ? and datetime <= ?"),
            {syncedSqlDateTime(date.addSecs(-1)), syncedSqlDateTime(date.addSecs(1))}};
}

QString MyCoreData::testForNull(const QString &text)
{
    return text == QLatin1String("(null)") ? QString(QLatin1String("")) : text;
}

// ----- no-refresh flag -----

void MyCoreData::resetTimerNoLogRefresh() { m_noRefreshUntil = nowMs() + kNoRefreshMs; }

bool MyCoreData::doNotRefreshLogTable() const { return nowMs() < m_noRefreshUntil.load(); }

void MyCoreData::syncError(const QString &what, const QString &error)
{
    qWarning("%s: %s", qPrintable(what), qPrintable(error));
    std::lock_guard g(m_lock);
    m_lastError = error.isEmpty() ? what : error;
}

QString MyCoreData::lastSyncError() const
{
    std::lock_guard g(m_lock);
    return m_lastError;
}

// ----- QSO writes -----

// Whether each text of q fits the field a logbook file would give it: what
// this store holds goes to files too (an export, another station's log).
static bool fitsLogbookFile(const QsoClass &q, const char *failure)
{
    const QString field = overlongField(q);
    if (field.isEmpty())
        return true;
    qWarning("%s: the field %s is longer than %lld bytes", failure, qPrintable(field), qlonglong(kMaxFieldLength));
    return false;
}

bool MyCoreData::saveNewQSOtoLog(QsoClass &qso)
{
    if (!fitsLogbookFile(qso, "Error while saving new synced QSO"))
        return false;
    if (qso.uuid.isNull())
        qso.uuid = QUuid::createUuid();
    resetTimerNoLogRefresh();
    const QString uuid = uuidText(qso.uuid);
    const QsoClass &q = qso;
    return write(
        "Error while saving new synced QSO",
        [&](sql::Connection &db) {
            sql::Statement st(db.handle(), rows::syncedInsertStatement());
            return st.isValid() && rows::bindSyncedInsert(st, q, uuid, nextHlc(db), m_origin) && st.exec();
        },
        [&](sql::Connection &db) { upkeep(db, {{std::abs(q.adif), q.dxcc}}); });
}

void MyCoreData::saveAllQSOsToLog(QsoList &qsos, bool useRtForCl)
{
    if (qsos.isEmpty())
        return;
    // A QSO that does not fit stays without UUID: not stored, the others are.
    QList<qsizetype> fitting;
    for (qsizetype i = 0; i < qsos.size(); ++i) {
        QsoClass &q = qsos[i];
        if (q.clublog.isEmpty())
            q.clublog = useRtForCl ? QStringLiteral("Q") : QStringLiteral("W");
        else if (useRtForCl && q.clublog == QLatin1String("W"))
            q.clublog = QStringLiteral("Q");
        if (!fitsLogbookFile(q, "Error while saving new synced QSOs")) {
            q.uuid = QUuid();
            continue;
        }
        q.uuid = QUuid::createUuid();
        fitting.append(i);
    }
    if (fitting.isEmpty())
        return;
    resetTimerNoLogRefresh();
    bool ok = false;
    if (fitting.size() == qsos.size()) {
        ok = insertQsoList(qsos, {});
    } else {
        QsoList some;
        some.reserve(fitting.size());
        for (qsizetype i : std::as_const(fitting))
            some.append(qsos.at(i));
        ok = insertQsoList(some, {});
    }
    // Nothing of a failed list was stored.
    if (!ok)
        for (QsoClass &q : qsos)
            q.uuid = QUuid();
}

// One transaction for a whole list; each QSO already has its UUID.
bool MyCoreData::insertQsoList(const QsoList &qsos, const std::function<void(sql::Connection &)> &after)
{
    return write(
        "Error while saving new synced QSOs",
        [&](sql::Connection &db) {
            // A list larger than the store (a first import) is stored faster with
            // the lookup indexes built afterwards, in the same transaction.
            qint64 stored = 0;
            {
                sql::Statement n(db.handle(), QStringLiteral("select max(id) from logbook"));
                stored = n.isValid() && n.step() == SQLITE_ROW ? n.int64(0) : 0;
            }
            const bool rebuildIndexes = qsos.size() >= 10000 && qsos.size() >= stored;
            if (rebuildIndexes
                && (!LogbookFile::dropIndexes(db) || !db.exec(QStringLiteral("DROP INDEX IF EXISTS logbook_uuid"))))
                return false;
            // The rows stamp themselves and the whole list is one outbox row, so
            // the insert triggers are set aside (a rollback puts them back too).
            QStringList triggers;
            if (!setAsideQsoInsertTriggers(db, &triggers))
                return false;
            sql::Statement st(db.handle(), rows::syncedInsertStatement());
            if (!st.isValid())
                return false;
            // One clock reading for the whole list; each row takes the next tick.
            qint64 hlc = nextHlc(db);
            const qint64 first = hlc;
            for (const QsoClass &q : std::as_const(qsos)) {
                st.resetKeepBindings();
                if (!rows::bindSyncedInsert(st, q, uuidText(q.uuid), hlc++, m_origin) || !st.exec())
                    return false;
            }
            st.finalize();
            // New rows follow every stored id, in list order.
            const qint64 lastId = db.lastInsertRowId();
            if (!putBackTriggers(db, triggers)
                || !db.exec(QStringLiteral("insert into sync_outbox (kind, key, hlc, origin, deleted) values (?, ?, ?, ?, 0)"),
                            {QLatin1String(kSyncedOutboxQsoList), QStringLiteral("%1:%2").arg(stored + 1).arg(lastId),
                             first, m_origin}))
                return false;
            if (rebuildIndexes
                && (!LogbookFile::createIndexes(db)
                    || !db.exec(QStringLiteral("CREATE UNIQUE INDEX logbook_uuid ON logbook (uuid)"))))
                return false;
            return hlc == first || db.exec(QStringLiteral("update sync_clock set hlc = ?"), {hlc - 1});
        },
        after);
}

int MyCoreData::importQsos(QsoList &qsos, int *skipped)
{
    // Already here: the same call, band and mode within a second.
    QsoList fresh;
    read([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select 1 from logbook where callsign = ? and band = ? and mode = ? "
                                                      "and datetime >= ? and datetime <= ? limit 1"));
        for (const QsoClass &q : std::as_const(qsos)) {
            const SyncedPredicate window = dateTimePredicate(dateFromSqlDateTime(q.sqlDateTime));
            st.reset();
            const bool here = st.isValid() && st.bindText(1, syncedText(q.callsign)) && st.bindText(2, syncedText(q.band))
                              && st.bindText(3, syncedText(q.mode)) && st.bindValue(4, window.args.value(0))
                              && st.bindValue(5, window.args.value(1)) && st.step() == SQLITE_ROW;
            if (!here && fitsLogbookFile(q, "Error while importing synced QSOs"))
                fresh.append(q);
        }
    });
    if (skipped)
        *skipped = int(qsos.size() - fresh.size());
    if (fresh.isEmpty())
        return 0;
    for (QsoClass &q : fresh)
        q.uuid = QUuid::createUuid();
    std::map<qint64, QString> entities;
    for (const QsoClass &q : std::as_const(fresh))
        if (q.adif != 0)
            entities.emplace(std::abs(q.adif), q.dxcc);
    resetTimerNoLogRefresh();
    const bool ok = insertQsoList(fresh, [&](sql::Connection &db) {
        QList<QPair<qint64, QString>> list;
        for (const auto &[adif, dxcc] : entities)
            list.append({adif, dxcc});
        upkeep(db, list);
    });
    return ok ? int(fresh.size()) : -1;
}

bool MyCoreData::deleteQSOs(const QsoList &qsos)
{
    if (qsos.isEmpty())
        return false;
    resetTimerNoLogRefresh();
    std::map<qint64, QString> entities;  // ascending entity numbers
    const bool ok = write(
        "Error while deleting a synced QSOs",
        [&](sql::Connection &db) {
            entities.clear();
            sql::Statement st(db.handle(), QStringLiteral("delete from logbook where uuid = ?"));
            if (!st.isValid())
                return false;
            for (const QsoClass &q : qsos) {
                st.reset();
                if (q.uuid.isNull()) {
                    // A QSO from a logbook file has no UUID and is never here.
                    qWarning("Synced QSOs to delete not found!");
                    continue;
                }
                if (!st.bindText(1, uuidText(q.uuid)) || !st.exec())
                    return false;
                if (db.changes() == 0) {
                    qWarning("Synced QSOs to delete not found!");
                    continue;
                }
                entities.emplace(std::abs(q.adif), q.dxcc);
            }
            return true;
        },
        [&](sql::Connection &db) {
            QList<QPair<qint64, QString>> list;
            for (const auto &[adif, dxcc] : entities)
                list.append({adif, dxcc});
            upkeep(db, list);
        });
    return ok;
}

bool MyCoreData::deleteN1mmQso(const QString &call, const QString &sqlDateTime)
{
    const QDateTime when = dateFromSqlDateTime(sqlDateTime);
    if (call.isEmpty() || !when.isValid())
        return false;
    SyncedPredicate p = dateTimePredicate(when);
    p.text = QStringLiteral("callsign = ? and ") + p.text;
    p.args.prepend(call);
    return deleteQSOs(getQsosFromPredicate(p));
}

bool MyCoreData::updateQSO(const QsoClass &oldQso, const QsoClass &q)
{
    if (!fitsLogbookFile(q, "Error while updating a synced QSOs"))
        return false;
    if (oldQso.uuid.isNull() || !getCQfromUuid(oldQso.uuid)) {
        qWarning("Synced QSO for update not found");
        return false;
    }
    resetTimerNoLogRefresh();
    return write(
        "Error while updating a synced QSOs",
        [&](sql::Connection &db) {
            const QVariantList values = {
                syncedText(q.dateString), syncedText(q.timeString), syncedText(q.callsign), syncedText(q.band),
                qrgAsStored(q.qrg), syncedText(q.mode), syncedText(q.rsttx), syncedText(q.rstrx), syncedText(q.qsl),
                syncedText(q.lotwqsl), syncedText(q.eqsl), syncedText(q.dxcc), syncedText(q.cq), syncedText(q.itu),
                syncedText(q.cnt), syncedText(q.state), syncedText(q.note), syncedText(q.locator),
                syncedText(q.manager), syncedText(q.qslInDate), syncedText(q.qslOutDate), syncedText(q.sqlDateTime),
                syncedText(q.iota), syncedText(q.satName), syncedText(q.satMode), syncedText(q.satRxBand),
                syncedText(q.power), q.adif, syncedText(q.name), syncedText(q.qth), syncedText(q.prefix),
                syncedText(q.county), syncedText(q.clublog), q.colorCode, syncedText(q.user_1), syncedText(q.user_2),
                syncedText(q.user_3), syncedText(q.user_4), syncedText(q.credits), syncedText(q.iotaCredits),
                nextHlc(db), m_origin, uuidText(oldQso.uuid)};
            return db.exec(QLatin1String(kSyncedFullUpdate), values) && db.changes() == 1;
        },
        [&](sql::Connection &db) { upkeep(db, {{std::abs(oldQso.adif), oldQso.dxcc}, {std::abs(q.adif), q.dxcc}}); });
}

void MyCoreData::updateQsoRecord(const QsoClass &record, const QsoClass &q)
{
    if (!fitsLogbookFile(q, "Error while updating a synced QSO record"))
        return;
    if (record.uuid.isNull() || !getCQfromUuid(record.uuid)) {
        qWarning("Synced QSO for record update not found");
        return;
    }
    resetTimerNoLogRefresh();
    const bool ok = write(
        "Error while updating a synced QSO record",
        [&](sql::Connection &db) {
            const QVariantList values = {
                syncedText(q.rsttx), syncedText(q.rstrx), syncedText(q.qsl), syncedText(q.lotwqsl), syncedText(q.eqsl),
                syncedText(q.cq), syncedText(q.itu), syncedText(q.state), syncedText(q.note), syncedText(q.locator),
                syncedText(q.manager), syncedText(q.qslInDate), syncedText(q.qslOutDate), syncedText(q.iota),
                syncedText(q.power), syncedText(q.name), syncedText(q.qth), syncedText(q.county), syncedText(q.user_1),
                syncedText(q.user_2), syncedText(q.user_3), syncedText(q.user_4), nextHlc(db), m_origin,
                uuidText(record.uuid)};
            return db.exec(QLatin1String(kSyncedRecordUpdate), values);
        },
        [&](sql::Connection &db) { upkeep(db, {{std::abs(q.adif), q.dxcc}}); });
    // The entity's texts are brought up to date whether or not the save went through.
    if (!ok)
        write("Error while saving DX info strings", [&](sql::Connection &db) {
            upkeep(db, {{std::abs(q.adif), q.dxcc}});
            return true;
        });
}

void MyCoreData::updateLogbookField(const QString &column, const QsoClass &qso, const QString &value)
{
    // The name becomes part of the statement: only the logbook's own columns.
    if (!isSyncedFieldColumn(column)) {
        qWarning("Refused to update the unknown synced QSO field '%s'", qPrintable(column));
        return;
    }
    if (!fitsField(value, isPercentEncodedColumn(column))) {
        qWarning("Refused to update the synced QSO field '%s': longer than %lld bytes", qPrintable(column),
                 qlonglong(kMaxFieldLength));
        return;
    }
    if (qso.uuid.isNull() || !getCQfromUuid(qso.uuid)) {
        qWarning("Synced QSO for field '%s' update not found: %s %s %s ", qPrintable(column), qPrintable(qso.callsign),
                 qPrintable(qso.band), qPrintable(qso.mode));
        return;
    }
    QVariant v;
    if (column == u"dxccadif" || column == u"arrlcredit")
        v = LogbookFile::integerValue(value);
    else if (column == u"qrg")
        v = qrgAsStored(value.trimmed().toDouble());
    else
        v = syncedText(value);
    resetTimerNoLogRefresh();
    write("Error while updating a synced QSO record field", [&](sql::Connection &db) {
        return db.exec(QStringLiteral("update logbook set %1 = ?, hlc = ?, origin = ? where uuid = ?").arg(column),
                       {v, nextHlc(db), m_origin, uuidText(qso.uuid)});
    });
}

// ----- settings -----

QString MyCoreData::readSetting(const QString &name)
{
    QString value;
    read([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select value from kv where key = ? and type = 'text'"));
        if (st.isValid() && st.bindText(1, name) && st.step() == SQLITE_ROW)
            value = st.text(0);
    });
    return value;
}

void MyCoreData::writeSetting(const QString &name, const QString &value)
{
    // Secrets live in the credential store only, never in the synced settings.
    if (LogModel::isPasswordEntry(name)) {
        qWarning("Refused to keep the password entry %s in the synced logbook's settings", qPrintable(name));
        return;
    }
    resetTimerNoLogRefresh();
    write("Error while saving a synced setting", [&](sql::Connection &db) {
        return db.exec(QStringLiteral("insert into kv (key, type, value, hlc, origin) values (?, 'text', ?, ?, ?) on "
                                      "conflict(key) do update set type = excluded.type, value = excluded.value, hlc = "
                                      "excluded.hlc, origin = excluded.origin"),
                       {name, value.isNull() ? QString(QLatin1String("")) : value, nextHlc(db), m_origin});
    });
}

QList<FormerCallsign> MyCoreData::getExCallsigns()
{
    QByteArray data;
    read([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select value from kv where key = ? and type = 'archive'"));
        if (st.isValid() && st.bindText(1, QLatin1String(kExCallsKey)) && st.step() == SQLITE_ROW)
            data = st.blob(0);
    });
    QList<FormerCallsign> out;
    if (data.isEmpty())
        return out;
    QString error;
    const auto root = platform::unarchive(data, {QStringLiteral("NSArray"), QStringLiteral("NSMutableArray")}, &error);
    if (!root) {
        qWarning("Error: %s", qPrintable(error));
        return out;
    }
    bool ok = false;
    const std::vector<platform::ArchiveDecoder> entries =
        root->listEntries({reference::CallExceptionArchivable::archiveClass()}, &ok);
    if (!ok) {
        qWarning("Error: %s", qPrintable(root->error()));
        return out;
    }
    for (const auto &entry : entries)
        if (auto e = reference::CallExceptionArchivable::initWithCoder(entry))
            out.append({e->callsign, e->startDate, e->endDate});
    return out;
}

void MyCoreData::saveExCalls(const QList<FormerCallsign> &calls)
{
    resetTimerNoLogRefresh();
    if (calls.isEmpty()) {
        write("Error while saving the former call signs", [](sql::Connection &db) {
            return db.exec(QStringLiteral("delete from kv where key = ?"), {QLatin1String(kExCallsKey)});
        });
        return;
    }
    std::vector<reference::CallException> records;
    for (const FormerCallsign &c : calls) {
        reference::CallException e;
        e.callsign = c.callsign;
        e.startDate = c.start;
        e.endDate = c.end;
        records.push_back(e);
    }
    std::vector<std::unique_ptr<reference::CallExceptionArchivable>> holders;
    std::vector<const platform::Archivable *> roots;
    for (const auto &e : records) {
        holders.push_back(std::make_unique<reference::CallExceptionArchivable>(e));
        roots.push_back(holders.back().get());
    }
    QString error;
    const QByteArray data = platform::archivedDataWithList(roots, &error);
    if (data.isEmpty()) {
        qWarning("Error: %s", qPrintable(error));
        return;
    }
    write("Error while saving the former call signs", [&](sql::Connection &db) {
        return db.exec(QStringLiteral("insert into kv (key, type, value, hlc, origin) values (?, 'archive', ?, ?, ?) on "
                                      "conflict(key) do update set type = excluded.type, value = excluded.value, hlc = "
                                      "excluded.hlc, origin = excluded.origin"),
                       {QLatin1String(kExCallsKey), data, nextHlc(db), m_origin});
    });
}

// ----- media -----

namespace {
bool insertSyncedMedia(sql::Connection &db, const MediaDataSet &m, const QString &uuid, qint64 hlc, const QString &origin)
{
    return db.exec(QStringLiteral("insert into data (callsign, name, data, type, datetime, uuid, hlc, origin) values "
                                  "(?, ?, ?, ?, ?, ?, ?, ?)"),
                   {m.callsign, m.fileName, m.mediaData.value_or(QByteArray()), m.mimeType, m.dateTime, uuid, hlc, origin});
}

MediaDataSet mediaFromRow(const sql::Statement &st, bool withData)
{
    MediaDataSet m;
    m.uuid = QUuid(st.text(0));
    m.fileName = st.text(1);
    m.callsign = st.text(2);
    m.dateTime = st.text(3);
    m.mimeType = st.text(4);
    if (withData)
        m.mediaData = st.blob(5);
    return m;
}
} // namespace

bool MyCoreData::saveData(const QByteArray &data, const QString &mime, const QString &name, const QString &call)
{
    MediaDataSet m;
    m.mediaData = data;
    m.mimeType = mime;
    m.fileName = name;
    m.callsign = call;
    m.dateTime = syncedSqlDateTime(QDateTime::currentDateTime());
    resetTimerNoLogRefresh();
    return write("Error while saving new synced multimedia data", [&](sql::Connection &db) {
        return insertSyncedMedia(db, m, uuidText(QUuid::createUuid()), nextHlc(db), m_origin);
    });
}

bool MyCoreData::saveAllData(const QList<MediaDataSet> &records)
{
    if (records.isEmpty())
        return true;
    resetTimerNoLogRefresh();
    return write("Error while saving all synced multimedia data", [&](sql::Connection &db) {
        for (MediaDataSet m : records) {
            if (!dateFromSqlDateTime(m.dateTime).isValid())
                m.dateTime = syncedSqlDateTime(QDateTime::currentDateTime());
            if (!insertSyncedMedia(db, m, uuidText(QUuid::createUuid()), nextHlc(db), m_origin))
                return false;
        }
        return true;
    });
}

QList<MediaDataSet> MyCoreData::getAllMedia()
{
    QList<MediaDataSet> out;
    read([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select uuid, name, callsign, datetime, type from data"));
        while (st.isValid() && st.step() == SQLITE_ROW)
            out.append(mediaFromRow(st, false));
    });
    return out;
}

std::optional<QByteArray> MyCoreData::getMediaDataForUuid(const QUuid &uuid)
{
    std::optional<QByteArray> out;
    if (uuid.isNull())
        return out;
    read([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select data from data where uuid = ?"));
        if (st.isValid() && st.bindText(1, uuidText(uuid)) && st.step() == SQLITE_ROW)
            out = st.blob(0);
    });
    return out;
}

void MyCoreData::deleteMediaWithId(const QUuid &uuid)
{
    if (uuid.isNull())
        return;
    bool found = true;
    resetTimerNoLogRefresh();
    write("Error while deleting synced media data", [&](sql::Connection &db) {
        if (!db.exec(QStringLiteral("delete from data where uuid = ?"), {uuidText(uuid)}))
            return false;
        found = db.changes() > 0;
        return true;
    });
    if (!found)
        qWarning("Managed object to delete from Media not found");
}

QList<MediaDataSet> MyCoreData::getAllDataWithData()
{
    QList<MediaDataSet> out;
    read([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select uuid, name, callsign, datetime, type, data from data"));
        while (st.isValid() && st.step() == SQLITE_ROW)
            out.append(mediaFromRow(st, true));
    });
    return out;
}

// ----- between computers -----

QString MyCoreData::storeSchema(const QString &origin)
{
    return LogbookFile::emptyLogSchema() + syncedSchemaAdditions(origin);
}

bool MyCoreData::isPerComputerSetting(const QString &key)
{
    // Each computer uploads what it logged and runs its own one-time corrections.
    static const QStringList keys = {QStringLiteral("dataforclublog"), QStringLiteral("appname"),
                                     QStringLiteral("dbversion"),      QStringLiteral("countyUpdate2017"),
                                     QStringLiteral("ItuUpdateCe2019"), QStringLiteral("ItuUpdateCp2019"),
                                     QStringLiteral("ItuUpdateTI9"),   QStringLiteral("CountyUpdate2022"),
                                     QStringLiteral("DxUpdate_2020_1")};
    return keys.contains(key) || LogModel::isPasswordEntry(key);
}

bool MyCoreData::purgeRowsUpTo(sql::Connection &db, qint64 hlc, std::map<qint64, QString> &entities)
{
    // A QSO goes by the stamp of its last whole write: fields changed on
    // their own since, by a computer that had not seen the purge yet, go
    // with it (as they do on the computer that purged).
    const QString made = QStringLiteral("coalesce((select f.hlc from sync_field f where f.id = logbook.id and f.col "
                                        "= '*'), hlc) <= ?");
    {
        sql::Statement st(db.handle(), QStringLiteral("select distinct abs(dxccadif), dxcc from logbook where ") + made);
        if (!st.isValid() || !st.bindInt(1, hlc))
            return false;
        while (st.step() == SQLITE_ROW)
            entities.emplace(st.int64(0), st.text(1));
    }
    return db.exec(QStringLiteral("delete from logbook where ") + made, {hlc})
           && db.exec(QStringLiteral("delete from sync_pending_qso where hlc <= ?"), {hlc})
           && db.exec(QStringLiteral("delete from data where hlc <= ?"), {hlc})
           && db.exec(QStringLiteral("delete from sync_tombstone where hlc <= ?"), {hlc})
           && db.exec(QStringLiteral("delete from sync_pending_media where hlc <= ?"), {hlc})
           && [&] {
                  // Settings kept per computer stay, but not this computer's
                  // Club Log queue: its records are of QSOs the emptying
                  // removes, and none of them is to be sent any more.
                  sql::Statement st(db.handle(), QStringLiteral("select key from kv where hlc <= ?"));
                  QStringList gone;
                  if (!st.isValid() || !st.bindInt(1, hlc))
                      return false;
                  while (st.step() == SQLITE_ROW)
                      if (!isPerComputerSetting(st.text(0)) || st.text(0) == QLatin1String(kClubLogQueueEntry))
                          gone << st.text(0);
                  st.finalize();
                  for (const QString &k : std::as_const(gone))
                      if (!db.exec(QStringLiteral("delete from kv where key = ?"), {k}))
                          return false;
                  return true;
              }()
           && db.exec(QStringLiteral("insert into sync_purge (id, hlc) values (1, ?) on conflict(id) do update set "
                                     "hlc = max(hlc, excluded.hlc)"),
                      {hlc});
}

bool MyCoreData::replayBatch(
    const std::function<bool(sql::Connection &, std::map<qint64, QString> &, bool &)> &fn)
{
    std::map<qint64, QString> entities;
    bool changed = false;
    const bool ok = write(
        "Error while applying other computers' changes to the synced logbook",
        [&](sql::Connection &db) {
            entities.clear();
            changed = false;
            // Replayed rows carry their own stamps and never go back into a journal.
            return db.exec(QStringLiteral("update sync_clock set replaying = 1")) && fn(db, entities, changed)
                   && db.exec(QStringLiteral("update sync_clock set replaying = 0"));
        },
        [&](sql::Connection &db) {
            if (!changed)
                return;
            QList<QPair<qint64, QString>> list;
            for (const auto &[adif, dxcc] : entities)
                list.append({adif, dxcc});
            upkeep(db, list);
        });
    // Marked as other computers' changes: windows show them whatever this
    // program wrote last.
    if (ok && changed)
        platform::NotificationCenter::defaultCenter().postOnMain(notif::SyncedStoreDidChange, QVariant(true));
    return ok;
}

// Three trigger programs per row are most of a large batch's cost over a
// logbook file; a batch that stamps its rows itself does without them.
bool MyCoreData::setAsideQsoInsertTriggers(sql::Connection &db, QStringList *texts)
{
    QStringList names;
    {
        sql::Statement st(db.handle(),
                          QStringLiteral("select name, sql from sqlite_master where type = 'trigger' and tbl_name = "
                                         "'logbook' and name in ('logbook_needs_uuid', 'logbook_stamp_insert', "
                                         "'logbook_record_insert') order by name"));
        while (st.isValid() && st.step() == SQLITE_ROW) {
            names << st.text(0);
            texts->append(st.text(1));
        }
    }
    for (const QString &n : std::as_const(names))
        if (!db.exec(QStringLiteral("DROP TRIGGER %1").arg(n)))
            return false;
    return true;
}

bool MyCoreData::putBackTriggers(sql::Connection &db, const QStringList &texts)
{
    return std::all_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return db.exec(t); });
}

bool MyCoreData::queueEverythingForJournal(sql::Connection &db)
{
    return db.exec(QStringLiteral("insert into sync_outbox (kind, key, hlc, origin, deleted) select 'qso', uuid, hlc, "
                                  "origin, 0 from logbook order by hlc"))
           && db.exec(QStringLiteral("insert into sync_outbox (kind, key, hlc, origin, deleted) select 'media', uuid, "
                                     "hlc, origin, 0 from data order by hlc"))
           && db.exec(QStringLiteral("insert into sync_outbox (kind, key, hlc, origin, deleted) select 'kv', key, hlc, "
                                     "origin, 0 from kv order by hlc"))
           && db.exec(QStringLiteral("insert into sync_outbox (kind, key, hlc, origin, deleted) select kind, key, hlc, "
                                     "origin, 1 from sync_tombstone order by hlc"));
}

bool MyCoreData::forgetJournalPositions()
{
    return write("Error while resetting the synced logbook's journal positions", [](sql::Connection &db) {
        return db.exec(QStringLiteral("update sync_peer set offset = 0"));
    });
}

bool MyCoreData::purgeAll()
{
    resetTimerNoLogRefresh();
    std::map<qint64, QString> entities;
    return write(
        "Error while emptying the synced logbook",
        [&](sql::Connection &db) {
            entities.clear();
            const qint64 hlc = nextHlc(db);
            // Everything stamped up to now goes; the purge line tells the
            // others, who remove what is stamped up to the same clock.
            return hlc != 0 && db.exec(QStringLiteral("update sync_clock set replaying = 1"))
                   && purgeRowsUpTo(db, hlc, entities)
                   && db.exec(QStringLiteral("update sync_clock set replaying = 0"))
                   && db.exec(QStringLiteral("insert into sync_outbox (kind, key, hlc, origin, deleted) values "
                                             "('purge', '', ?, ?, 0)"),
                              {hlc, m_origin});
        },
        [&](sql::Connection &db) {
            QList<QPair<qint64, QString>> list;
            for (const auto &[adif, dxcc] : entities)
                list.append({adif, dxcc});
            upkeep(db, list);
        });
}

bool MyCoreData::changeOrigin(const QString &origin)
{
    if (origin.isEmpty())
        return false;
    // Set on the write queue, where every stamp reads it.
    return write("Error while renaming this computer in the synced logbook", [&](sql::Connection &db) {
        if (!db.exec(QStringLiteral("update sync_clock set origin = ?"), {origin}))
            return false;
        m_origin = origin;
        return true;
    });
}

} // namespace tvk::logbook
