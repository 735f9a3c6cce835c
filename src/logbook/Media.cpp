/*
 * Stores, lists, reads and deletes attachments for one log, choosing in each operation between the
 * synced store and the file. A synced log goes to the process-wide backend, and without one the
 * call gives false, an empty list, no bytes or no deletion. A file log goes through LogModel's
 * jobs, which run SQL on the table data. The synced store is addressed by uuid and the file by
 * rowId, so callers pass both and the branch uses the one it needs.
 */
#include "logbook/Media.h"

#include <QDateTime>

#include <mutex>

#include <sqlite3.h>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/SqliteDb.h"

namespace tvk::logbook {

namespace {

// Guards g_backend. It is not recursive, so nothing that may install a backend can be called while
// it is held.
std::mutex g_lock;
std::shared_ptr<SyncedMediaBackend> g_backend;

QString textOrEmpty(const sql::Statement &st, int col)
{
    const QString t = st.text(col);
    return t.isNull() ? QLatin1String("") : t;
}

} // namespace

void MediaServices::setSyncedMediaBackend(std::shared_ptr<SyncedMediaBackend> backend)
{
    std::lock_guard lock(g_lock);
    g_backend = std::move(backend);
}

std::shared_ptr<SyncedMediaBackend> MediaServices::syncedMediaBackend()
{
    {
        // The inner block drops the lock before the maker runs. The maker comes back through
        // setSyncedMediaBackend, which takes the same lock and would otherwise deadlock. Hence the
        // second look at g_backend below, which may still be null.
        std::lock_guard lock(g_lock);
        if (g_backend)
            return g_backend;
    }
    // The synced store is made when first used; its maker installs its media side too.
    LogbookServices::syncedBackend();
    std::lock_guard lock(g_lock);
    return g_backend;
}

bool LogMedia::saveData(const QByteArray &data, const QString &mime, const QString &name, const QString &call)
{
    if (m_log.isSyncLog()) {
        const auto backend = MediaServices::syncedMediaBackend();
        return backend && backend->saveData(data, mime, name, call);
    }
    // Set only after the insert has finished, so every early return in the job reports false.
    bool stored = false;
    m_log.writeJob([&](sql::Connection &db) {
        sql::Statement st;
        if (!st.prepare(db.handle(), QStringLiteral("INSERT INTO 'data' ('callsign', 'type', 'name', 'datetime', 'data')"
                                                    " VALUES (?, ?, ?, ?, ?)"))) {
            qWarning("Error saving data_2: %s", qPrintable(db.errorMessage()));
            return;
        }
        // A null byte array would bind as NULL; an empty file stays an empty blob.
        const bool bound = st.bindText(1, call) && st.bindText(2, mime) && st.bindText(3, name)
                           && st.bindText(4, sqlDateTime(QDateTime::currentDateTime()))
                           && (data.isNull() ? sqlite3_bind_zeroblob(st.handle(), 5, 0) == SQLITE_OK
                                             : st.bindBlob(5, data));
        // The insert yields no rows, so SQLITE_DONE is its one good result. The && chain stops at
        // the first failed bind, and the statement is then not run at all.
        if (!bound || st.step() != SQLITE_DONE) {
            qWarning("Error saving data: %s", qPrintable(db.errorMessage()));
            return;
        }
        stored = true;
    });
    return stored;
}

QList<MediaDataSet> LogMedia::getAllMedia()
{
    if (m_log.isSyncLog()) {
        const auto backend = MediaServices::syncedMediaBackend();
        return backend ? backend->getAllMedia() : QList<MediaDataSet>();
    }
    QList<MediaDataSet> out;
    m_log.readJob([&](sql::Connection &db) {
        // Every column but the bytes.
        sql::Statement st;
        if (!st.prepare(db.handle(), QStringLiteral("SELECT id, callsign, name, type, datetime FROM data ORDER BY id"))) {
            qWarning("Error reading media: %s", qPrintable(db.errorMessage()));
            return;
        }
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            MediaDataSet m;
            m.rowId = st.int64(0);
            m.callsign = textOrEmpty(st, 1);
            m.fileName = textOrEmpty(st, 2);
            m.mimeType = textOrEmpty(st, 3);
            m.dateTime = textOrEmpty(st, 4);
            out.append(m);
        }
        // The loop ends on any code but SQLITE_ROW. After an error the rows read so far are still
        // returned, so a short list is possible and only the log tells.
        if (rc != SQLITE_DONE)
            qWarning("Error reading media: %s", qPrintable(db.errorMessage()));
    });
    return out;
}

std::optional<QByteArray> LogMedia::getMediaDataForId(qint64 rowId, const QUuid &uuid)
{
    if (m_log.isSyncLog()) {
        const auto backend = MediaServices::syncedMediaBackend();
        if (!backend || uuid.isNull())
            return std::nullopt;
        return backend->getMediaDataForUuid(uuid);
    }
    std::optional<QByteArray> out;
    m_log.readJob([&](sql::Connection &db) {
        sql::Statement st;
        if (!st.prepare(db.handle(), QStringLiteral("SELECT data FROM data WHERE id = ?")) || !st.bindInt(1, rowId)) {
            qWarning("Error reading media: %s", qPrintable(db.errorMessage()));
            return;
        }
        if (st.step() == SQLITE_ROW) {
            QByteArray bytes = st.blob(0);
            // A found row always gives a value, even with no bytes in it; an empty optional is
            // left for a missing row or a failed read.
            out = bytes.isNull() ? QByteArray("") : bytes;
        }
    });
    return out;
}

void LogMedia::deleteMediaWithId(qint64 rowId, const QUuid &uuid)
{
    if (m_log.isSyncLog()) {
        const auto backend = MediaServices::syncedMediaBackend();
        if (backend && !uuid.isNull())
            backend->deleteMediaWithId(uuid);
        return;
    }
    // The job may run after this method has returned, so rowId is captured by value. A failure
    // reaches the log, not the caller.
    m_log.writeJobAsync([rowId](sql::Connection &db) {
        if (!db.exec(QStringLiteral("DELETE FROM data WHERE id = ?"), {rowId})) {
            qWarning("Error Deleting Media: %s", qPrintable(db.errorMessage()));
            qWarning("Error: %s", qPrintable(db.errorMessage()));
        }
    });
}

} // namespace tvk::logbook
