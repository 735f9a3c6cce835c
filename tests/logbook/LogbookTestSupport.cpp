/*
 * Builds throw-away logbooks for the tests and looks into them from outside the program. The SQL
 * helpers each open a connection of their own, so they see what has reached the file, not what a
 * LogModel holds in memory, and wait up to five seconds for a lock. Failures while setting up or
 * querying come back as a warning, a return value or a marker text, so the calling test has to
 * check them. The trigger, Club Log and notification helpers hook into process-wide state in their
 * constructors and unhook in their destructors, so their scope decides which code they affect.
 */
#include "LogbookTestSupport.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <mutex>

#include "logbook/LogbookFile.h"
#include "logbook/SqliteDb.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "support/TestSupport.h"

namespace tvk::test {

using namespace tvk::logbook;

TempLogbook::TempLogbook(bool inDocuments, const QString &name)
{
    if (inDocuments) {
        const QString docs = platform::documentsDirectory();
        // QTemporaryDir does not create missing parent folders, so Documents has to exist first.
        QDir().mkpath(docs);
        dir = std::make_unique<QTemporaryDir>(docs + QStringLiteral("/logtest-XXXXXX"));
    } else {
        dir = std::make_unique<QTemporaryDir>();
    }
    path = dir->path() + QLatin1Char('/') + name;
    QString error;
    // A failure only warns: the object still exists, with a path that may lead to no usable
    // logbook.
    if (!LogbookFile::createNewLogbook(path, &error))
        qWarning("could not create test logbook: %s", qPrintable(error));
}

// Jobs of the program may still write the file (its -wal) while the folder goes.
TempLogbook::~TempLogbook() { endBackgroundJobs(); }

QsoClass fullQso(const QString &call, int n)
{
    QsoClass q;
    q.dateString = QStringLiteral("05.03.2024");
    q.timeString = QStringLiteral("1432");
    q.callsign = call;
    q.band = QStringLiteral("20m");
    // n tells QSOs of the same call apart: n = 61 gives 14086.5 here and second 01 in sqlDateTime,
    // as the seconds wrap at 60 while the frequency keeps rising.
    q.qrg = 14025.5 + n;
    q.mode = QStringLiteral("CW");
    q.rsttx = QStringLiteral("599");
    q.rstrx = QStringLiteral("579");
    q.qsl = QStringLiteral("R");
    q.lotwqsl = QStringLiteral("X");
    q.eqsl = QStringLiteral("S");
    q.dxcc = QStringLiteral("DL");
    q.cq = QStringLiteral("14");
    q.itu = QStringLiteral("28");
    q.cnt = QStringLiteral("EU");
    q.state = QStringLiteral("NW");
    // Percent sign, umlaut, emoji, both kinds of quotes and ampersand: text that shows up a
    // mistake in escaping or encoding on the way to the file and back.
    q.note = QStringLiteral("100% Zoë 🎉 \"quoted\" O'Neill & Co");
    q.locator = QStringLiteral("JO31AB");
    q.manager = QStringLiteral("via DL0XX / bureau");
    q.qslInDate = QStringLiteral("2024-04-01");
    q.qslOutDate = QStringLiteral("2024-03-10");
    q.sqlDateTime = QStringLiteral("2024-03-05 14:32:%1").arg(n % 60, 2, 10, QLatin1Char('0'));
    q.iota = QStringLiteral("EU-042");
    q.satName = QStringLiteral("AO-7");
    q.satMode = QStringLiteral("B");
    q.satRxBand = QStringLiteral("2m");
    q.power = QStringLiteral("100");
    q.adif = 230;
    q.colorCode = 7;
    q.name = QStringLiteral("Zoë-Marie");
    q.qth = QStringLiteral("Köln (city)");
    q.prefix = QStringLiteral("DL1");
    q.county = QStringLiteral("Müller Co");
    q.clublog = QStringLiteral("X");
    q.user_1 = QStringLiteral("u1 50%");
    q.user_2 = QStringLiteral("u2/x");
    q.user_3 = QStringLiteral("漢字");
    q.user_4 = QStringLiteral("a+b=c");
    q.credits = QStringLiteral("DXCC");
    q.iotaCredits = QStringLiteral("IOTA");
    return q;
}

namespace {
// Guards the list below, because SQLite runs the callback on whichever thread opens a connection.
std::mutex g_tempTriggersLock;
QList<QByteArray> g_tempTriggers;

int makeTempTriggers(sqlite3 *db, const char **, const struct sqlite3_api_routines *)
{
    std::lock_guard g(g_tempTriggersLock);
    for (const QByteArray &statement : std::as_const(g_tempTriggers))
        sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr);
    // A statement that did not fit (no such table yet) must not fail the open.
    sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr);
    // Any other result would make SQLite fail the open of the connection.
    return SQLITE_OK;
}
} // namespace

TempTriggers::TempTriggers(const QStringList &statements)
{
    {
        std::lock_guard g(g_tempTriggersLock);
        for (const QString &s : statements)
            g_tempTriggers.append(s.toUtf8());
    }
    // Registered after the list is filled, so a connection opened from here on finds the
    // statements.
    sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&makeTempTriggers));
}

// Empties the whole list, not just this object's statements, so keep one object alive at a time.
// Connections already open keep their temporary triggers until they close.
TempTriggers::~TempTriggers()
{
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)(void)>(&makeTempTriggers));
    std::lock_guard g(g_tempTriggersLock);
    g_tempTriggers.clear();
}

// Creates a missing file, which lets a test build a database from nothing.
bool execSql(const QString &path, const QString &statement)
{
    sql::Connection db;
    if (!db.open(path, sql::Connection::Mode::ReadWriteCreate))
        return false;
    sqlite3_busy_timeout(db.handle(), 5000);
    const bool ok = db.exec(statement);
    if (!ok)
        qWarning("execSql: %s", qPrintable(db.errorMessage()));
    return ok;
}

// Answers the first column of the first row. The marker texts in angle brackets keep a missing
// file, bad SQL, no row and NULL apart from an empty value.
QString querySingle(const QString &path, const QString &statement)
{
    sql::Connection db;
    if (!db.open(path, sql::Connection::Mode::ReadOnly))
        return QStringLiteral("<no db>");
    sqlite3_busy_timeout(db.handle(), 5000);
    sql::Statement st(db.handle(), statement);
    if (!st.isValid())
        return QStringLiteral("<error: %1>").arg(db.errorMessage());
    if (st.step() != SQLITE_ROW)
        return QStringLiteral("<no row>");
    return st.isNull(0) ? QStringLiteral("<null>") : st.text(0);
}

// Columns id and qsl with qsl computed as 'X' give "(id INTEGER PRIMARY KEY, qsl GENERATED ALWAYS
// AS ('X'))". The old table is dropped, so its rows are lost.
QString remakeWithComputedColumn(const QString &table, const QStringList &columns, const QString &computed,
                                 const QString &expression)
{
    QStringList defs;
    for (const QString &c : columns)
        defs << (c == QLatin1String("id")  ? QStringLiteral("id INTEGER PRIMARY KEY")
                 : c == computed           ? QStringLiteral("%1 GENERATED ALWAYS AS (%2)").arg(c, expression)
                                           : c);
    return QStringLiteral("DROP TABLE %1; CREATE TABLE %1 (%2);").arg(table, defs.join(QLatin1String(", ")));
}

QStringList columnNames(const QString &path, const QString &table)
{
    QStringList out;
    sql::Connection db;
    if (!db.open(path, sql::Connection::Mode::ReadOnly))
        return out;
    // The store may still be folding its journal back when the test looks.
    sqlite3_busy_timeout(db.handle(), 5000);
    sql::Statement st(db.handle(), QStringLiteral("select name from pragma_table_info(?) order by cid"));
    st.bindText(1, table);
    while (st.step() == SQLITE_ROW)
        out << st.text(0);
    return out;
}

ClubLogMarks::ClubLogMarks() { LogAnswerServices::setClubLogRecordWriter(std::make_shared<MarkingClubLogWriter>()); }

ClubLogMarks::~ClubLogMarks() { LogAnswerServices::setClubLogRecordWriter(nullptr); }

QStringList ClubLogMarks::take(LogModel &log)
{
    const QString now = log.getDataForClublog();
    // With "up:A;" seen and "up:A;del:A;" queued now, the answer is "del:A". A queue that no
    // longer starts with what was seen is answered whole.
    const QString added = now.startsWith(seen) ? now.mid(seen.size()) : now;
    seen = now;
    return added.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

NotificationRecorder::NotificationRecorder(const QStringList &names)
{
    for (const QString &name : names) {
        platform::NotificationCenter::defaultCenter().addObserver(this, name, [this, name](const QVariant &obj) {
            std::lock_guard g(lock);
            if (obj.canConvert<QsoList>() && obj.isValid()) {
                const auto list = obj.value<QsoList>();
                seen << QStringLiteral("%1:%2").arg(name).arg(list.size());
                // Grows only for notifications that carry QSOs, so its indexes need not match
                // those of seen.
                lists << list;
            } else {
                seen << name;
            }
        });
    }
}

// The observers hold a plain pointer to this object, so they must go before its members do.
NotificationRecorder::~NotificationRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

} // namespace tvk::test
