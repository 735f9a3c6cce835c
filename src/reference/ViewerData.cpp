/*
 * Narrows in-memory country rows by search texts, and reads or deletes grouped spot rows in an
 * SQLite file. Each country filter hands keep() a predicate that joins its conditions with AND.
 * SpotDatabase holds nothing but the path: pairs() and deletePairs() each open their own
 * connection, which closes on return. Both treat a NULL call or reference as empty text, so a row
 * that pairs() answers selects the same spots again when it is handed to deletePairs().
 */
#include "reference/ViewerData.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include "platform/AppFolder.h"

namespace tvk::reference {

namespace {

// An empty needle accepts any value, so a blank search field sets no condition.
bool has(const QString &value, const QString &needle)
{
    return needle.isEmpty() || value.contains(needle, Qt::CaseInsensitive);
}

// A non-number compares as zone 0, like the text's integer value.
bool zoneIs(qint64 zone, const QString &text) { return text.isEmpty() || zone == text.trimmed().toLongLong(); }

// Copies the accepted rows in their original order; the input list stays as it is.
template <class Pred>
QVector<ClDb_Dataset> keep(const QVector<ClDb_Dataset> &all, Pred pred)
{
    QVector<ClDb_Dataset> out;
    for (const ClDb_Dataset &d : all)
        if (pred(d))
            out.append(d);
    return out;
}

// A connection for one function's scope; h is null when opening failed, so callers test it before
// use. Statements must be finalized before this object goes, because sqlite3_close refuses a
// connection that still has some.
struct Db {
    sqlite3 *h = nullptr;
    Db(const QString &path, int flags)
    {
        // The callers' flags leave out SQLITE_OPEN_CREATE, so a missing file is an error and no
        // new one appears.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed.
            // Setting it to null keeps the destructor from closing it twice.
            sqlite3_close(h);
            h = nullptr;
        }
    }
    ~Db() { sqlite3_close(h); }
};

// Reads a column as UTF-8. The text is fetched before the byte count, so that the count belongs to
// the UTF-8 form. SQL NULL becomes an empty, non-null string.
QString colText(sqlite3_stmt *st, int col)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString(QLatin1String(""));
}

} // namespace

QVector<ClDb_Dataset> ClDbFilter::filterDxcc(const QVector<ClDb_Dataset> &all, bool deletedOnly, const QString &entity,
                                             const QString &prefix)
{
    // Without deletedOnly, deleted and current entities both pass; the prefix text is sought in
    // the dxcc field.
    return keep(all, [&](const ClDb_Dataset &d) {
        return (!deletedOnly || d.deleted) && has(d.entity, entity) && has(d.dxcc, prefix);
    });
}

QVector<ClDb_Dataset> ClDbFilter::filterPrefix(const QVector<ClDb_Dataset> &all, const QString &prefix,
                                               const QString &dxcc, const QString &entity, const QString &cq)
{
    // The zone must match as a whole number, unlike the texts, which match anywhere: " 14 " finds
    // zone 14 only, while "14a" does not parse and finds zone 0.
    return keep(all, [&](const ClDb_Dataset &d) {
        return has(d.prefix, prefix) && has(d.dxcc, dxcc) && has(d.entity, entity) && zoneIs(d.cqz, cq);
    });
}

QVector<ClDb_Dataset> ClDbFilter::filterCallsign(const QVector<ClDb_Dataset> &all, const QString &callsign,
                                                 const QString &dxcc, const QString &entity)
{
    return keep(all, [&](const ClDb_Dataset &d) {
        return has(d.callsign, callsign) && has(d.dxcc, dxcc) && has(d.entity, entity);
    });
}

QVector<ClDb_Dataset> ClDbFilter::filterInvalid(const QVector<ClDb_Dataset> &all, const QString &callsign)
{
    return keep(all, [&](const ClDb_Dataset &d) { return has(d.callsign, callsign); });
}

QVector<ClDb_Dataset> ClDbFilter::filterCqz(const QVector<ClDb_Dataset> &all, const QString &callsign, const QString &cq)
{
    return keep(all, [&](const ClDb_Dataset &d) { return has(d.callsign, callsign) && zoneIs(d.cqz, cq); });
}

SpotDatabase::SpotDatabase(QString path) : m_path(std::move(path))
{
    // Without an application folder the path stays empty, and both database methods test for that.
    if (m_path.isEmpty()) {
        const QString folder = platform::getApplicationDirectory();
        if (!folder.isEmpty())
            m_path = QDir(folder).filePath(QStringLiteral("dx.db"));
    }
}

// Groups the spots by call and reference. In the SQL the inner MIN and MAX run over the group, and
// the outer ones compare that result with the fixed limit. Spots dated 2023-05-01 and NULL give
// count 2 with both dates 2023-05-01; a group with only NULL dates gives first 2099-12-31 and last
// 1972-01-01.
QVector<DxDb_Dataset> SpotDatabase::pairs(Kind kind) const
{
    QVector<DxDb_Dataset> out;
    // A missing file is an ordinary empty result and logs nothing.
    if (m_path.isEmpty() || !QFile::exists(m_path))
        return out;
    Db db(m_path, SQLITE_OPEN_READONLY);
    if (!db.h) {
        qWarning("Can't open 'DX.db'");
        return out;
    }
    // The first date starts at 2099-12-31 and the last at 1972-01-01; dates compare as text.
    const char *sql = kind == Kind::Iota
                          ? "SELECT IFNULL(callsign, ''), IFNULL(iota, ''), COUNT(*), MIN(MIN(IFNULL(spotdate, '2099-12-31')),"
                            " '2099-12-31'), MAX(MAX(IFNULL(spotdate, '1972-01-01')), '1972-01-01') FROM iota"
                            " GROUP BY IFNULL(callsign, ''), IFNULL(iota, '')"
                          : "SELECT IFNULL(callsign, ''), IFNULL(manager, ''), COUNT(*), MIN(MIN(IFNULL(spotdate, '2099-12-31')),"
                            " '2099-12-31'), MAX(MAX(IFNULL(spotdate, '1972-01-01')), '1972-01-01') FROM manager"
                            " GROUP BY IFNULL(callsign, ''), IFNULL(manager, '')";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.h, sql, -1, &st, nullptr) != SQLITE_OK) {
        qWarning("Error reading dx-spot-database: %s", sqlite3_errmsg(db.h));
        return out;
    }
    // Kept beyond the loop to tell the normal end, SQLITE_DONE, from an error; rows read before an
    // error are still returned.
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        DxDb_Dataset d;
        d.callsign = colText(st, 0);
        (kind == Kind::Iota ? d.iota : d.manager) = colText(st, 1);
        d.count = sqlite3_column_int64(st, 2);
        d.firstDateString = colText(st, 3);
        d.lastDateString = colText(st, 4);
        // Text in another form, such as one with a time of day, gives an invalid QDateTime, while
        // the string field keeps it unchanged.
        d.firstDate = QDateTime(QDate::fromString(d.firstDateString, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        d.lastDate = QDateTime(QDate::fromString(d.lastDateString, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        out.append(d);
    }
    if (rc != SQLITE_DONE)
        qWarning("Error reading dx-spot-database: %s", sqlite3_errmsg(db.h));
    sqlite3_finalize(st);
    return out;
}

// Runs one DELETE per pair without a surrounding transaction, so a failing pair does not undo the
// others. True means the statement ran to its end, even if no row matched; error keeps the message
// of the last failure.
QVector<bool> SpotDatabase::deletePairs(Kind kind, const QVector<DxDb_Dataset> &list, QString *error) const
{
    QVector<bool> done(list.size(), false);
    Db db(m_path, SQLITE_OPEN_READWRITE);
    // The path is tested as well, since SQLite opens an empty name successfully as a temporary
    // database.
    if (m_path.isEmpty() || !db.h) {
        qWarning("Can't open 'dx.db'");
        if (error)
            *error = QStringLiteral("Can't open 'dx.db'");
        return done;
    }
    // Waits up to 5 seconds for a lock held by another connection before a step fails as busy.
    sqlite3_busy_timeout(db.h, 5000);
    const char *sql = kind == Kind::Iota ? "DELETE FROM iota WHERE IFNULL(callsign, '') = ? AND IFNULL(iota, '') = ?"
                                         : "DELETE FROM manager WHERE IFNULL(callsign, '') = ? AND IFNULL(manager, '') = ?";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.h, sql, -1, &st, nullptr) != SQLITE_OK) {
        qWarning("Error deleting dx-spot-database: %s", sqlite3_errmsg(db.h));
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db.h));
        return done;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QByteArray call = list[i].callsign.toUtf8();
        const QByteArray ref = (kind == Kind::Iota ? list[i].iota : list[i].manager).toUtf8();
        // A statement that has been stepped takes new bindings only after a reset.
        sqlite3_reset(st);
        // Lengths are in UTF-8 bytes. An empty QByteArray still has a non-null pointer, so it
        // binds as '' and equals the IFNULL side; a bound NULL would match no row.
        sqlite3_bind_text(st, 1, call.constData(), int(call.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, ref.constData(), int(ref.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_DONE) {
            done[i] = true;
        } else {
            qWarning("Error deleting dx-spot-database: %s", sqlite3_errmsg(db.h));
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db.h));
        }
    }
    sqlite3_finalize(st);
    return done;
}

QVector<DxDb_Dataset> SpotDatabase::filter(const QVector<DxDb_Dataset> &all, Kind kind, const QString &callsign,
                                           const QString &reference)
{
    QVector<DxDb_Dataset> out;
    for (const DxDb_Dataset &d : all)
        if (has(d.callsign, callsign) && has(kind == Kind::Iota ? d.iota : d.manager, reference))
            out.append(d);
    return out;
}

} // namespace tvk::reference
