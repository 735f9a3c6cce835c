/*
 * Stores QSOs in a temporary logbook through the program's own LogModel and lets tests look at
 * them in two ways. StoredLogbook::read() goes through the model, while rawRows() and rawRow()
 * open the file on a connection of their own and bypass it. Both raw views first ask the table for
 * its columns, so a changed schema needs no change here. ClubLogRealTime compares the upload queue
 * with an earlier reading to tell what was added.
 */
#include "QsoEditTestSupport.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/UserDefaults.h"

namespace tvk::test {

namespace {
// The band plan and the other registered defaults, as the program has them.
struct ShippedDefaults : ::testing::Environment {
    void SetUp() override { platform::UserDefaults::standard().registerShippedDefaults(); }
};
// GoogleTest owns the environment and runs its SetUp before the first test. The constant exists so
// that registration happens during static initialisation, ahead of the run.
const auto *const kDefaults = ::testing::AddGlobalTestEnvironment(new ShippedDefaults);
} // namespace

StoredLogbook::StoredLogbook(const logbook::QsoList &qsos)
{
    log = std::make_unique<logbook::LogModel>(file.path);
    logbook::QsoList copy = qsos;
    if (!copy.isEmpty())
        log->saveAllQSOsToLog(copy, false);
}

ClubLogRealTime::ClubLogRealTime(logbook::LogModel &l) : log(l)
{
    logbook::LogAnswerServices::setClubLogRecordWriter(std::make_shared<MarkingClubLogWriter>());
    log.updatePrefs(QStringLiteral("ClublogRealTime"), QStringLiteral("True"));
    log.clublogPrefsChanged();
    // Must be read last, so that whatever is queued by now does not count as new.
    seen = log.getDataForClublog();
}

// The writer is set through a static call, so without this reset it would stay in place for later
// tests.
ClubLogRealTime::~ClubLogRealTime() { logbook::LogAnswerServices::setClubLogRecordWriter(nullptr); }

QString ClubLogRealTime::takeQueued()
{
    const QString now = log.getDataForClublog();
    // If "a;" was seen and the queue is now "a;b;", the result is "b;". A queue that no longer
    // begins with the seen text is returned whole.
    const QString added = now.startsWith(seen) ? now.mid(seen.size()) : now;
    seen = now;
    return added;
}

logbook::QsoList StoredLogbook::read() const
{
    return log->getQSOsFromQueryString(QStringLiteral("select * from logbook order by id"));
}

namespace {
template <class F> void eachRow(const QString &path, const QString &sql, F f)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            f(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

QStringList columns(const QString &path)
{
    QStringList cols;
    eachRow(path, QStringLiteral("select name from pragma_table_info('logbook')"),
            [&](sqlite3_stmt *st) { cols.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))); });
    return cols;
}

QString quotedSelect(const QStringList &cols)
{
    QStringList q;
    // quote() keeps NULL, empty text, numbers and digits stored as text apart, which plain column
    // text would not.
    for (const auto &c : cols)
        q.append(QStringLiteral("quote(%1)").arg(c));
    return QStringLiteral("select ") + q.join(QLatin1Char(',')) + QStringLiteral(" from logbook");
}
} // namespace

QStringList rawRows(const QString &path)
{
    const QStringList cols = columns(path);
    QStringList rows;
    eachRow(path, quotedSelect(cols) + QStringLiteral(" order by id"), [&](sqlite3_stmt *st) {
        QStringList v;
        for (int i = 0; i < cols.size(); ++i)
            v.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
        rows.append(v.join(QLatin1Char('|')));
    });
    return rows;
}

QMap<QString, QString> rawRow(const QString &path, qint64 rowid)
{
    const QStringList cols = columns(path);
    QMap<QString, QString> row;
    eachRow(path, quotedSelect(cols) + QStringLiteral(" where id=%1").arg(rowid), [&](sqlite3_stmt *st) {
        for (int i = 0; i < cols.size(); ++i)
            row.insert(cols[i], QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
    });
    return row;
}

} // namespace tvk::test
