/*
 * Copies QSOs, settings, passwords, former calls and media between a logbook file, read and
 * written through SQLite, and the synced store. Each import opens the file read-only for itself,
 * gathers the rows in memory and closes that connection before it hands them to the store. The
 * export runs the other way: it fills a temporary file through a LogModel, lets that model go,
 * adds DX info and media over a connection of its own, and renames the file as the last step. Both
 * directions share the lists of text settings and password names, so a name added there travels
 * both ways.
 */
#include "logbook/SyncedStoreTransfer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <cstdio>
#include <memory>
#include <sqlite3.h>

#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/Media.h"
#include "platform/UserDefaults.h"

namespace tvk::logbook {

namespace {

// The settings that move between a file and the synced logbook as text.
QStringList transferredTextKeys()
{
    // UserFieldAdifIdx_ and UserFieldRemember_ are left out on purpose: the import adds them as
    // plain text, while the export converts them to numbers first.
    QStringList keys = {"ClublogCallsign", "ClublogRealTime", "ClublogUser", "eQSLuseNote", "eqslcomment",
                        "eqsllastqsl",     "eqslqth",         "eqsluser",    "LastLotwQsl_", "lotwlastqsl",
                        "lotwlocation",    "lotwmycall",      "lotwowncallonly", "lotwqsodetails", "lotwuser",
                        "mycall",          "mylocator",       "myname"};
    for (int n = 1; n <= 4; ++n)
        keys << QStringLiteral("UserFieldName_%1").arg(n);
    return keys;
}

// Kept apart from the text settings because these go through readPassword and savePassword, not
// through the prefs rows or the store's settings.
const QStringList kTransferPasswords = {"ClublogPassword", "eqslpassword", "lotwpassword", "LoTWSigningPW"};

// Leaves the connection open on success; on failure it logs the caller's text and returns false,
// so each import can stop before it has touched the store.
bool openLogbookFileForReading(sql::Connection &db, const QString &path, const char *failure)
{
    if (db.open(path, sql::Connection::Mode::ReadOnly)) {
        // The file may be busy with another writer for a moment.
        sqlite3_busy_timeout(db.handle(), 5000);
        // With the timeout set, a locked table makes SQLite retry for up to five seconds before a
        // step reports busy.
        return true;
    }
    qWarning("%s", failure);
    return false;
}

} // namespace

// All rows are read before the store is touched, so a file that fails to open or breaks off
// half-way imports nothing and returns with ok still false.
SyncedImportCount importQsosFromLogbookFile(MyCoreData &store, const QString &path)
{
    SyncedImportCount out;
    sql::Connection db;
    if (!openLogbookFileForReading(db, path, "Can't open logbook file for synced import"))
        return out;
    QsoList qsos;
    {
        const int style = int(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
        const QLocale locale = QLocale::system();
        sql::Statement st(db.handle(), QStringLiteral("select * from logbook order by datetime"));
        QsoRowReader reader(style, locale, false);
        // Starting from an error code matters: if the statement could not be prepared, the loop
        // never runs and the check below still sees a failure instead of an empty logbook.
        int rc = SQLITE_ERROR;
        while (st.isValid() && (rc = st.step()) == SQLITE_ROW)
            reader.readAppend(st, qsos);
        if (rc != SQLITE_DONE) {
            qWarning("Can't read the logbook file for synced import: %s", qPrintable(db.errorMessage()));
            return out;
        }
    }
    // The statement and reader live in the block above so that they are gone by now; SQLite
    // refuses a plain close while a statement is still open.
    db.close();
    for (QsoClass &q : qsos) {
        // The synced store keeps no "(null)" texts of its own.
        for (QString *t : {&q.name, &q.qth, &q.note, &q.manager, &q.county, &q.user_1, &q.user_2, &q.user_3, &q.user_4})
            *t = MyCoreData::testForNull(*t);
        q.cnt = LogModel::storedContinent(q.cnt);
        // The row number belongs to the file's own table and means nothing in the store.
        q.rowid = 0;
    }
    const int stored = store.importQsos(qsos, &out.skipped);
    // A negative result means failure, while 0 is a success, for example when every QSO was
    // already there. So -1 gives ok false and imported 0, and 12 gives ok true and imported 12.
    out.ok = stored >= 0;
    out.imported = std::max(stored, 0);
    return out;
}

// Reports nothing back to the caller: if the file can't be opened, a warning is logged and the
// store stays as it was.
void importPrefsFromLogbookFile(MyCoreData &store, LogModel &syncedLog, const QString &path)
{
    sql::Connection db;
    if (!openLogbookFileForReading(db, path, "Can't open prefs for synced import"))
        return;
    QMap<QString, QString> prefs;
    {
        sql::Statement st(db.handle(), QStringLiteral("select entry, value from prefs"));
        while (st.isValid() && st.step() == SQLITE_ROW)
            prefs.insert(st.text(0), st.isNull(1) ? QString(QLatin1String("")) : st.text(1));
    }
    db.close();
    QStringList keys = transferredTextKeys();
    for (int n = 1; n <= 4; ++n)
        keys << QStringLiteral("UserFieldAdifIdx_%1").arg(n) << QStringLiteral("UserFieldRemember_%1").arg(n);
    // Settings the file does not have are skipped, so the store keeps its own value for them.
    for (const QString &k : std::as_const(keys))
        if (prefs.contains(k))
            store.writeSetting(k, prefs.value(k));
    // Passwords go from the file's credentials to the synced logbook's.
    LogModel file(path);
    for (const QString &k : kTransferPasswords) {
        const QString secret = file.readPassword(k);
        // An empty password is not copied, so a file without one can't blank the password the
        // synced logbook already has.
        if (!secret.isEmpty())
            syncedLog.savePassword(k, secret);
    }
    QList<FormerCallsign> calls;
    // Former calls are numbered from 0 without a stored count, so the first gap or invalid date
    // ends the list: with excall-0, excall-1 and excall-3 in the file, two calls are taken.
    for (int n = 0;; ++n) {
        const QString call = prefs.value(QStringLiteral("excall-%1").arg(n));
        const QDateTime from = dateFromSqlDate(prefs.value(QStringLiteral("excallfrom-%1").arg(n)));
        const QDateTime to = dateFromSqlDate(prefs.value(QStringLiteral("excallto-%1").arg(n)));
        if (call.isEmpty() || !from.isValid() || !to.isValid())
            break;
        calls.append({call, dateAt0(from), dateAt24(to)});
    }
    store.saveExCalls(calls);
}

bool importMultiMediaFromLogbookFile(MyCoreData &store, const QString &path)
{
    sql::Connection db;
    if (!openLogbookFileForReading(db, path, "Can't open media for synced import"))
        return false;
    QList<MediaDataSet> records;
    {
        sql::Statement st(db.handle(), QStringLiteral("select callsign, name, data, type, datetime from data"));
        // Starts as done, unlike in the QSO import: if the select can't be prepared, for instance
        // because there is no data table, the file counts as having no media and the import goes
        // on with an empty list.
        int rc = SQLITE_DONE;
        while (st.isValid() && (rc = st.step()) == SQLITE_ROW) {
            MediaDataSet m;
            m.callsign = st.isNull(0) ? QString(QLatin1String("")) : st.text(0);
            m.fileName = st.isNull(1) ? QString(QLatin1String("")) : st.text(1);
            m.mediaData = st.blob(2);
            m.mimeType = st.isNull(3) ? QString(QLatin1String("")) : st.text(3);
            m.dateTime = st.isNull(4) ? QString(QLatin1String("")) : st.text(4);
            records.append(m);
        }
        // A file that breaks off part-way (a damaged page) gives nothing rather
        // than a part that would be taken for all of it.
        if (rc != SQLITE_DONE) {
            qWarning("Can't read the media of the logbook file for synced import: %s", qPrintable(db.errorMessage()));
            return false;
        }
    }
    db.close();
    // From here on the result is the store's own, so false can mean either a failed read or a
    // failed save.
    return store.saveAllData(records);
}

SyncedExportResult exportSyncedLogbook(MyCoreData &store, LogModel &syncedLog, const QString &target)
{
    SyncedExportResult out;
    const QFileInfo info(target);
    // Lies in the target's own folder because a rename can't cross file systems. The eight random
    // hex digits keep two exports to one target apart: log.db becomes something like
    // .log.db.1a2b3c4d.partial.
    const QString temporary = info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.partial").arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
    // Every failure exit goes through here, so that the partial file and its rollback journal are
    // removed. Counts set before the failure stay in the result, so callers must judge success by
    // the error texts and not by qsos or media.
    auto fail = [&](const QString &title, const QString &error) {
        out.errorTitle = title;
        out.error = error;
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        return out;
    };
    QString error;
    if (!LogbookFile::createNewLogbook(temporary, &error))
        return fail(QStringLiteral("Can't create new logfile:"), error);
    {
        // Held by pointer so that it can be ended at a chosen point, before the second connection
        // opens the same file.
        auto file = std::make_unique<LogModel>(temporary);
        QsoList qsos = store.getQsFromPredicate({}, QStringLiteral("datetime"), 0);
        for (QsoClass &q : qsos) {
            // Both identifiers belong to the synced store, so they are cleared before the QSOs go
            // into another database.
            q.uuid = QUuid();
            q.rowid = 0;
        }
        // An empty logbook skips the write and passes the size check as 0 of 0. With 500 QSOs and
        // 498 written, the export fails and reports 2 of 500.
        const QsoList written = qsos.isEmpty() ? QsoList() : file->saveQsosAsTheyAre(qsos);
        if (written.size() != qsos.size())
            return fail(QStringLiteral("Error while saving file:"),
                        QStringLiteral("Error while exporting logbook: %1 of %2 QSOs could not be written")
                            .arg(qsos.size() - written.size())
                            .arg(qsos.size()));
        out.qsos = int(written.size());

        // Settings: the user fields always, the texts the synced logbook has.
        for (int n = 1; n <= 4; ++n) {
            file->updatePrefs(QStringLiteral("UserFieldAdifIdx_%1").arg(n),
                              QString::number(LogbookFile::integerValue(store.readSetting(
                                  QStringLiteral("UserFieldAdifIdx_%1").arg(n)))));
            // The setting may be held as a number, as YES or as true; the file gets a plain 1 or
            // 0.
            const QString remember = store.readSetting(QStringLiteral("UserFieldRemember_%1").arg(n));
            file->updatePrefs(QStringLiteral("UserFieldRemember_%1").arg(n),
                              LogbookFile::integerValue(remember) != 0 || remember == u"YES" || remember == u"true"
                                  ? QStringLiteral("1")
                                  : QStringLiteral("0"));
        }
        QStringList keys = transferredTextKeys();
        store.readStore([&](sql::Connection &db) {
            // An underscore matches any one character in LIKE, hence the escape. The percent sign
            // also matches nothing at all, so the bare name is excluded; it is already in the
            // shared list and would be written twice.
            sql::Statement st(db.handle(), QStringLiteral("select key from kv where key like 'LastLotwQsl\\_%' escape "
                                                          "'\\' and key <> 'LastLotwQsl_' and type = 'text'"));
            while (st.isValid() && st.step() == SQLITE_ROW)
                keys << st.text(0);
        });
        for (const QString &k : std::as_const(keys)) {
            const QString v = store.readSetting(k);
            // A null text means the store has no such setting; an empty one is a real value and is
            // written.
            if (!v.isNull())
                file->updatePrefs(k, v);
        }
        for (const QString &k : kTransferPasswords) {
            const QString secret = syncedLog.readPassword(k);
            if (!secret.isEmpty())
                file->savePassword(k, secret);
        }
        file->saveExCalls(store.getExCallsigns());
        // Fixed marks, the same in every export and not read from the store.
        for (const auto &[k, v] : {std::pair{"countyUpdate2017", "Done"}, std::pair{"ItuUpdateCe2019", "Done"},
                                   std::pair{"ItuUpdateCp2019", "Done"}, std::pair{"ItuUpdateTI9", "Done"},
                                   std::pair{"DxUpdate_2020_1", "Okay"}})
            file->updatePrefs(QLatin1String(k), QLatin1String(v));
        // The model has to let go of the file before the connection below opens it for writing.
        file.reset();
    }

    // DX info strings and media straight into the new file.
    sql::Connection db;
    if (!db.open(temporary, sql::Connection::Mode::ReadWrite))
        return fail(QStringLiteral("Error while saving file:"), db.errorMessage());
    // Keeps the rollback journal off the disk. A crash during the write could then damage the
    // file, but at this point it is only the temporary one.
    db.exec(QStringLiteral("pragma journal_mode = MEMORY"));
    QList<std::tuple<QString, QString, qint64>> dx;
    store.readStore([&](sql::Connection &s) {
        // Numbers from 3000 on have no entity text: left out.
        sql::Statement st(s.handle(), QStringLiteral("select dxcc, info, dxccadif from dxlist where dxccadif < 3000"));
        while (st.isValid() && st.step() == SQLITE_ROW)
            dx.append({st.text(0), st.text(1), st.int64(2)});
    });
    const QList<MediaDataSet> media = store.getAllDataWithData();
    // One transaction covers DX info and media, which also spares a disk sync per row; the first
    // insert that fails ends it and the whole export with it.
    const bool ok = sql::inTransaction(db, [&] {
        for (const auto &[dxcc, text, adif] : std::as_const(dx))
            if (!db.exec(QStringLiteral("insert or replace into dxlist (dxcc, info, dxccadif) values (?, ?, ?)"),
                         {dxcc, text, adif}))
                return false;
        for (const MediaDataSet &m : media)
            if (!db.exec(QStringLiteral("insert into data (callsign, type, name, datetime, data) values (?, ?, ?, ?, ?)"),
                         {m.callsign, m.mimeType, m.fileName, m.dateTime, m.mediaData.value_or(QByteArray())}))
                return false;
        return true;
    });
    // Read before the close, while the connection can still tell what went wrong.
    const QString dbError = db.errorMessage();
    db.close();
    if (!ok)
        return fail(QStringLiteral("Error while saving file:"), dbError);
    out.media = int(media.size());
    // Only a complete file takes the chosen name (replacing one already there).
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QStringLiteral("Error while saving file:"), QString::fromLocal8Bit(strerror(errno)));
    return out;
}

} // namespace tvk::logbook
