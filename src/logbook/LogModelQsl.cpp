// QSL queues, the LoTW/eQSL user lists, the Club Log real-time queue and the
// matching of records from outside (LoTW, eQSL, the station link, imports).
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <optional>
#include <mutex>

#include "logbook/DateTVK.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogAnswerInternal.h"
#include "logbook/ForeignFileCheck.h"
#include "logbook/LogModel.h"
#include "logbook/QueueCountLedger.h"
#include "platform/AppFolder.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::logbook {

using namespace answers;

// ----- counts and QSL lists -----

qint64 LogModel::numberOfTotalQs() { return countOf(QStringLiteral("select count() from logbook")); }
qint64 LogModel::numberOfNewQs4Cl() { return countOf(QStringLiteral("select count() from logbook where clublog = 'W'")); }
qint64 LogModel::numberOfQslsToPrint()
{
    return countOf(QStringLiteral("select count() from logbook where qsl = 'W' or qsl = 'R'"));
}
qint64 LogModel::numberOfLotwOut() { return countOf(QStringLiteral("select count() from logbook where lotwqsl = 'W'")); }
qint64 LogModel::numberOfEqslOut()
{
    return countOf(QStringLiteral("select count() from logbook where eqsl = 'W' or eqsl = 'R'"));
}
LogModel::QueueCounts LogModel::queueCounts()
{
    // In short reads over ranges of row ids, so that a write waiting for the
    // logbook waits for one of them only; an empty range jumps to the next id.
    constexpr qint64 kIdsPerRead = 20000;
    QueueCounts c;
    std::optional<qint64> from = std::numeric_limits<qint64>::min();
    auto nextId = [](sql::Connection &db, qint64 atLeast) -> std::optional<qint64> {
        sql::Statement st;
        if (st.prepare(db.handle(), QStringLiteral("select min(id) from logbook where id >= ?")) &&
            st.bindInt(1, atLeast) && st.step() == SQLITE_ROW && !st.isNull(0))
            return st.int64(0);
        return std::nullopt;
    };
    bool first = true;
    bool complete = true;
    // Opened first: a slice holds the writes off, the opening among them.
    const QString path = usablePath();
    if (path.isEmpty() && !m_isSyncLog)
        return c;
    // The answer is kept for the menus, with what writes changed meanwhile.
    counting::CountPass pass(m_path);
    // One slice: the rows of a range of ids.
    auto readSlice = [&](sql::Connection &db) {
        if (first) {
            from = nextId(db, *from);
            first = false;
            if (!from)
                return;
        }
        sql::Statement st;
        if (!st.prepare(db.handle(), QStringLiteral("select count(), total(clublog = 'W'), total(qsl = 'W' or "
                                                    "qsl = 'R'), total(lotwqsl = 'W'), total(eqsl = 'W' or eqsl "
                                                    "= 'R') from logbook where id >= ? and id < ?"))) {
            from.reset();
            complete = false;
            return;
        }
        const qint64 to = *from > std::numeric_limits<qint64>::max() - kIdsPerRead
                              ? std::numeric_limits<qint64>::max()
                              : *from + kIdsPerRead;
        st.bindInt(1, *from);
        st.bindInt(2, to);
        if (st.step() != SQLITE_ROW) {
            from.reset();
            complete = false;
            return;
        }
        c.total += st.int64(0);
        c.newForClublog += st.int64(1);
        c.qslsToPrint += st.int64(2);
        c.lotwOut += st.int64(3);
        c.eqslOut += st.int64(4);
        from = to == std::numeric_limits<qint64>::max() ? std::nullopt : nextId(db, to);
    };
    while (from) {
        // The read is admitted by the gate before the slice holds the
        // writes off (the lock order: gate, then ledger).
        const bool ran = readJob([&](sql::Connection &db) {
            pass.slice([&] {
                readSlice(db);
                // Every row below the next slice's start is counted.
                pass.done(from ? *from : std::numeric_limits<qint64>::max());
            });
        });
        if (!ran) {
            complete = false;
            break;
        }
    }
    if (complete && !m_path.isEmpty())
        pass.finish(c);
    return c;
}

std::optional<LogModel::QueueCounts> LogModel::knownQueueCounts(const QString &path)
{
    return counting::knownCounts(path);
}

QsoList LogModel::getQsos4eQslUpload()
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where eqsl='W' or eqsl='R'"));
}
QsoList LogModel::getQsos4LotwUpload()
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where lotwqsl='W'"));
}
QsoList LogModel::getQsos4PrintQsl()
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where qsl='W' or qsl='R'"));
}
QsoList LogModel::getNewQSOsForClublog()
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where clublog = 'W' order by datetime"));
}

// ----- user lists -----

namespace {
// The calls of a user list file; no value when the file cannot be read.
std::optional<QSet<QString>> readUserList(bool lotw, bool *emptyText)
{
    *emptyText = true;
    QFile f(platform::getApplicationDirectory() + (lotw ? QStringLiteral("/lotw.txt") : QStringLiteral("/eqsl.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.readAll();
    QString text;
    if (lotw) {
        QStringDecoder dec(QStringDecoder::Utf8);
        text = dec.decode(data);
        if (dec.hasError())
            return std::nullopt;
    } else {
        for (char c : data)
            if (static_cast<unsigned char>(c) >= 0x80)
                return std::nullopt;  // not ASCII: unreadable
        text = QString::fromLatin1(data);
    }
    *emptyText = text.isEmpty();
    QSet<QString> set;
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (!line.isEmpty())
            set.insert(line);
    return set;
}
} // namespace

bool LogModel::isLotwUser(const QString &call)
{
    std::lock_guard g(m_userListLock);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!m_lotwUsers && now - m_lotwTriedAt > kUserListRetryMs) {
        m_lotwTriedAt = now;
        bool empty;
        auto list = readUserList(true, &empty);
        if (list && !empty)
            m_lotwUsers = std::move(list);
    }
    return m_lotwUsers && m_lotwUsers->contains(call);
}

bool LogModel::isEqslUser(const QString &call)
{
    std::lock_guard g(m_userListLock);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!m_eQSLusers && now - m_eqslTriedAt > kUserListRetryMs) {
        m_eqslTriedAt = now;
        bool empty;
        auto list = readUserList(false, &empty);
        if (list && !empty)
            m_eQSLusers = std::move(list);
    }
    return m_eQSLusers && m_eQSLusers->contains(call);
}

// ----- Club Log queue -----

namespace {
const QString kQueueEntry = QString::fromLatin1(kClubLogQueueEntry);
// The synced logbook's settings have no atomic append; appends of this process are serialised.
std::mutex g_syncedQueueLock;
} // namespace

void LogModel::newQsoLogged(const QsoClass &qso)
{
    if (auto w = LogAnswerServices::clubLogRecordWriter())
        addRecordsForClublogUpload(w->makeOneClublogRecord(qso), true);
    else
        qWarning("No Club Log record writer: QSO not queued");
}

void LogModel::newQsosImported(const QsoList &qsos)
{
    QString text = QLatin1String("");
    if (auto w = LogAnswerServices::clubLogRecordWriter()) {
        for (const auto &q : qsos)
            if (q.clublog == u"Q")
                text += w->makeOneClublogRecord(q);
    }
    addRecordsForClublogUpload(text, true);
}

void LogModel::qsoWasDeleted(const QsoClass &qso)
{
    if (auto w = LogAnswerServices::clubLogRecordWriter())
        addRecordsForClublogUpload(w->makeOneClublogRecordToDelete(qso, myCallForClublog()), true);
    else
        qWarning("No Club Log record writer: deletion not queued");
}

void LogModel::updateQsosForClublog(const QsoList &qsos)
{
    if (!useRealTimeForClublog())
        return;
    auto w = LogAnswerServices::clubLogRecordWriter();
    if (!w)
        return;
    QString text;
    for (const auto &q : qsos)
        text += w->makeOneClublogRecord(q);
    addRecordsForClublogUpload(text, true);
}

void LogModel::editedQsoForClublogFrom(const QsoClass &oldQso, const QsoClass &newQso, bool tryToUpload)
{
    if (!useRealTimeForClublog())
        return;
    auto w = LogAnswerServices::clubLogRecordWriter();
    if (!w)
        return;
    addRecordsForClublogUpload(w->makeOneClublogRecordToDelete(oldQso, myCallForClublog())
                                   + w->makeOneClublogRecord(newQso),
                               tryToUpload);
}

bool LogModel::addRecordsForClublogUpload(const QString &text, bool tryUpload)
{
    bool ok = true;
    if (!text.isEmpty()) {
        if (m_isSyncLog) {
            std::lock_guard g(g_syncedQueueLock);
            ok = updatePrefs(kQueueEntry, readPrefsForEntry(kQueueEntry) + text);
        } else {
            ok = false;
            // One statement: appends from any thread or process never overwrite each other.
            writeJob([&](sql::Connection &db) {
                ok = db.exec(QStringLiteral("INSERT INTO prefs (entry,value) VALUES (?,?) ON CONFLICT(entry) DO UPDATE "
                                            "SET value = (CASE WHEN value IS NULL OR value='(null)' THEN '' ELSE value "
                                            "END) || excluded.value"),
                             {kQueueEntry, text});
                if (!ok)
                    qWarning("Error adding records for Club Log: %s", qPrintable(db.errorMessage()));
            });
        }
    }
    if (tryUpload)
        if (auto up = LogAnswerServices::clubLogUploader())
            up->tryToUploadData();
    return ok;
}

QString LogModel::getDataForClublog()
{
    const QString v = readPrefsForEntry(kQueueEntry);
    return v == u"(null)" ? QString(QLatin1String("")) : v;
}

namespace {
// The rows a mark is about to change, read inside its job so that they are
// the ones it changes; reading them takes the row rules of the logbook.
struct RowsToTell {
    int dateStyle = 0;
    QLocale locale;
    bool synced = false;
    QsoList rows;
};

// One marking statement as an asynchronous write job; done learns on the
// main thread how many QSOs were to change (those matching `pending`) and
// how many did, with the reason when not all. With `tell`, the rows
// matching `pending` are read before the mark and, once it is stored, told
// to the station network from the main thread.
void markClublogAsync(LogModel &log, const QString &statement, const QString &pending, const char *error,
                      const std::function<void(const WriteTally &)> &done,
                      std::shared_ptr<RowsToTell> tell = nullptr)
{
    auto tally = std::make_shared<WriteTally>();
    auto ran = std::make_shared<bool>(false);
    auto code = std::make_shared<int>(0);
    auto message = std::make_shared<QString>();
    log.writeJobAsync([=](sql::Connection &db) {
        *ran = true;
        if (tell) {
            sql::Statement rows(db.handle(), QStringLiteral("select * from logbook where ") + pending);
            QsoRowReader reader(tell->dateStyle, tell->locale, tell->synced);
            while (rows.isValid() && rows.step() == SQLITE_ROW)
                reader.readAppend(rows, tell->rows);
        }
        if (done) {
            sql::Statement count(db.handle(), QStringLiteral("select count(*) from logbook where ") + pending);
            if (count.isValid() && count.step() == SQLITE_ROW)
                tally->tried = count.int64(0);
        }
        if (db.exec(statement)) {
            tally->stored = tally->tried;
        } else {
            *code = db.errorCode();
            *message = db.errorMessage();
            qWarning(error, qPrintable(db.errorMessage()));
            if (tell)
                tell->rows.clear();  // nothing changed: nothing to tell
        }
    });
    if (!done && !tell)
        return;
    // The answer follows the job on the write queue, then goes to the main thread.
    LogModel::writeQueue().async([=, path = log.logFilePath()] {
        if (!*ran)
            tally->failure = LogModel::writeFailureReason(path, 0, QString());
        else if (tally->stored < tally->tried)
            tally->failure = LogModel::writeFailureReason(path, *code, *message);
        platform::runOnMain([done, t = *tally, told = tell ? tell->rows : QsoList()] {
            if (!told.isEmpty())
                if (auto relay = LogAnswerServices::stationNetworkRelay())
                    relay->postClubLogStatusChange(told);
            if (done)
                done(t);
        });
    });
}
} // namespace

void LogModel::markAllAsClublogOkay(const std::function<void(const WriteTally &)> &done)
{
    // Synced logbook: only the rows that change, so the journal carries no
    // change of a QSO that stays as it was.
    const QString statement = m_isSyncLog ? QStringLiteral("update logbook set clublog = 'X' where clublog <> 'X'")
                                          : QStringLiteral("update logbook set clublog = 'X'");
    markClublogAsync(*this, statement, QStringLiteral("clublog <> 'X'"), "Error marking all Club Log: %s", done);
}

namespace {
// Value of an ADIF field of one record (name without case), or null.
QString adifField(const QString &record, const QString &name)
{
    const QString tag = QLatin1Char('<') + name + QLatin1Char(':');
    const qsizetype at = record.indexOf(tag, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    qsizetype p = at + tag.size();
    qint64 len = 0;
    while (p < record.size() && record[p].isDigit() && len < 100000)
        len = len * 10 + record[p++].digitValue();
    while (p < record.size() && record[p] != u'>')
        ++p;  // a type letter may follow the length
    if (p >= record.size())
        return QString();
    return record.mid(p + 1, len);
}

struct UploadedQso {
    QString call, from, to;
};

// The QSOs whose records are in an uploaded text (deletion records excluded).
QList<UploadedQso> uploadedQsos(const QString &uploaded)
{
    QList<UploadedQso> out;
    static const QRegularExpression eor(QStringLiteral("<eor>"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &rec : uploaded.split(eor)) {
        if (rec.trimmed().isEmpty() || rec.trimmed().startsWith(QLatin1String("<qslcall:"), Qt::CaseInsensitive))
            continue;
        const QString call = adifField(rec, QStringLiteral("call"));
        const QString date = adifField(rec, QStringLiteral("qso_date"));
        const QString time = adifField(rec, QStringLiteral("time_on"));
        if (call.isEmpty() || date.size() != 8 || (time.size() != 4 && time.size() != 6))
            continue;
        const QString day = date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2) + u' ';
        const QString hm = time.left(2) + u':' + time.mid(2, 2) + u':';
        UploadedQso q{call.toUpper(), day + hm + (time.size() == 6 ? time.mid(4, 2) : QStringLiteral("00")),
                      day + hm + (time.size() == 6 ? time.mid(4, 2) : QStringLiteral("59"))};
        out.append(q);
    }
    return out;
}
// Only the uploaded QSOs that still wait for Club Log become "X".
bool markUploadedQsos(sql::Connection &db, const QList<UploadedQso> &qsos)
{
    for (const auto &q : qsos)
        if (!db.exec(QStringLiteral("update logbook set clublog='X' where clublog='Q' and upper(callsign)=? and "
                                    "datetime>=? and datetime<=?"),
                     {q.call, q.from, q.to})) {
            qWarning("Error marking Club Log: %s", qPrintable(db.errorMessage()));
            return false;
        }
    return true;
}
} // namespace

bool LogModel::markAllQueuedAsClublogOkay(const QString &uploaded)
{
    m_lastSaveFailure.clear();
    if (uploaded.isEmpty())
        return false;
    const QList<UploadedQso> qsos = uploadedQsos(uploaded);
    const QString match = QStringLiteral(" from logbook where clublog='Q' and upper(callsign)=? and datetime>=? and datetime<=?");
    if (auto relay = LogAnswerServices::stationNetworkRelay()) {
        QsoList marked;
        for (const auto &q : qsos)
            marked += getQSOsFromQueryString(QStringLiteral("select *") + match, {q.call, q.from, q.to});
        if (!marked.isEmpty())
            relay->postClubLogStatusChange(marked);
    }
    bool ok = false;
    if (m_isSyncLog) {
        // The synced queue is a setting of its own: the marks in one
        // transaction, then the uploaded head leaves the queue.
        const bool ran = writeJob([&](sql::Connection &db) {
            ok = sql::inTransaction(db, [&] { return markUploadedQsos(db, qsos); });
            if (!ok)
                m_lastSaveFailure = saveFailureReason(db.failureCode(), db.failureMessage());
        });
        if (!ran)
            m_lastSaveFailure = saveFailureReason(0, QString());
        if (!ok)
            return false;
        std::lock_guard g(g_syncedQueueLock);
        const QString queue = readPrefsForEntry(kQueueEntry);
        if (!queue.startsWith(uploaded)) {
            qWarning("Club Log queue no longer begins with the uploaded records");
            return true;
        }
        return updatePrefs(kQueueEntry, queue.mid(uploaded.size()));
    }
    const bool ran = writeJob([&](sql::Connection &db) {
        ok = sql::inTransaction(db, [&] {
            if (!markUploadedQsos(db, qsos))
                return false;
            QString queue;
            eachRow(db, QStringLiteral("select value from prefs where entry=?"), {kQueueEntry},
                    [&](const sql::Statement &st) { queue = textAt(st, 0); });
            if (!queue.startsWith(uploaded)) {
                // Someone else emptied or changed the head: keep what is there.
                qWarning("Club Log queue no longer begins with the uploaded records");
                return true;
            }
            if (!db.exec(QStringLiteral("REPLACE INTO prefs (entry,value) VALUES (?,?)"),
                         {kQueueEntry, queue.mid(uploaded.size())})) {
                qWarning("Error clearing the Club Log queue: %s", qPrintable(db.errorMessage()));
                return false;
            }
            return true;
        });
        if (!ok)
            m_lastSaveFailure = saveFailureReason(db.failureCode(), db.failureMessage());
    });
    if (!ran)
        m_lastSaveFailure = saveFailureReason(0, QString());
    return ok;
}

void LogModel::markNewQsosAsClublogOkay(const std::function<void(const WriteTally &)> &done)
{
    // The QSOs the station network hears of are read in the mark's own job:
    // another program may hold the logbook.
    std::shared_ptr<RowsToTell> tell;
    if (LogAnswerServices::stationNetworkRelay()) {
        tell = std::make_shared<RowsToTell>();
        tell->dateStyle = int(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
        tell->locale = QLocale::system();
        tell->synced = m_isSyncLog;
    }
    markClublogAsync(*this, QStringLiteral("update logbook set clublog = 'X' where clublog = 'W'"),
                     QStringLiteral("clublog = 'W'"), "Error marking Club Log: %s", done, tell);
}

// ----- matching -----

namespace {
// The call, or the call with a portable suffix ("/P", "/MM" ...), in any
// case of its letters: a QSO imported from another program may have been
// logged in lower case, and the services send upper case.
const char kCallOrPortable[] = "(callsign=? collate nocase or callsign like ? escape '\\')";
// Of several QSOs inside the window, the one nearest in time confirms.
const char kNearestFirst[] = "order by abs(julianday(datetime)-julianday(?)) limit 1";
// The same, with a second row read to tell that there were several.
const char kNearestTwo[] = "order by abs(julianday(datetime)-julianday(?)) limit 2";

QVariantList callValues(const QString &call) { return {call, escapeLike(call) + QStringLiteral("/%")}; }
// Synced logbook: the call exactly (the second value is then never used).
const char kCallExactForSynced[] = "(callsign=? and ? is not null)";

qint64 eqslWindowSeconds()
{
    const qint64 slot = platform::UserDefaults::standard().integerForKey(QStringLiteral("eQSL_Timeslot"));
    return slot < 5 ? 600 : slot * 60;
}
} // namespace

std::optional<QsoClass> LogModel::getQsoFromLotwQso(const QsoClass &record)
{
    if (record.callsign.isEmpty() || !record.dateTime.isValid())
        return std::nullopt;
    const QsoList found = getQSOsFromQueryString(
        QStringLiteral("select * from logbook where %1 and band=? and datetime>? and datetime<? %2")
            .arg(QLatin1String(m_isSyncLog ? kCallExactForSynced : kCallOrPortable), QLatin1String(kNearestTwo)),
        callValues(record.callsign) + QVariantList{record.band, sqlDateTime(record.dateTime.addSecs(-60)),
                                                   sqlDateTime(record.dateTime.addSecs(60)),
                                                   sqlDateTime(record.dateTime)});
    if (found.isEmpty())
        return std::nullopt;
    // A download's record may carry its date alone: the moment is named in full.
    if (found.size() > 1)
        qWarning("Multiple QSOs found for %s at %s", qPrintable(record.callsign),
                 qPrintable(sqlDateTime(record.dateTime)));
    return found.first();
}

QsoClass LogModel::getIdAndEqslFromQso(QsoClass record)
{
    const qint64 w = eqslWindowSeconds();
    QsoList found;
    if (!record.callsign.isEmpty() && record.dateTime.isValid())
        found = getQSOsFromQueryString(
            QStringLiteral("select * from logbook where %1 and band=? and datetime>? and datetime<? %2")
                .arg(QLatin1String(m_isSyncLog ? kCallExactForSynced : kCallOrPortable), QLatin1String(kNearestFirst)),
            callValues(record.callsign) + QVariantList{record.band, sqlDateTime(record.dateTime.addSecs(-w)),
                                                       sqlDateTime(record.dateTime.addSecs(w)),
                                                       sqlDateTime(record.dateTime)});
    // Synced logbook: the match is named by its UUID; rowid stays as it was.
    if (found.isEmpty()) {
        if (m_isSyncLog)
            record.uuid = QUuid();
        else
            record.rowid = -1;
    } else {
        if (m_isSyncLog)
            record.uuid = found.first().uuid;
        else
            record.rowid = found.first().rowid;
        record.eqsl = found.first().eqsl;
    }
    return record;
}

QsoClass LogModel::getIdOrUuidFromQso(QsoClass record)
{
    if (m_isSyncLog) {
        // Synced logbook: the time within one second either way, the UUID as the answer.
        QsoList found;
        if (record.dateTime.isValid())
            found = getQSOsFromQueryString(
                QStringLiteral("select * from logbook where callsign=? and band=? and mode=? and datetime>=? and "
                               "datetime<=?"),
                {record.callsign, record.band, record.mode, sqlDateTime(record.dateTime.addSecs(-1)),
                 sqlDateTime(record.dateTime.addSecs(1))});
        if (found.size() > 1)
            qWarning("Multiple QSOs found for %s at %s on %s in %s", qPrintable(record.callsign),
                     qPrintable(record.sqlDateTime), qPrintable(record.band), qPrintable(record.mode));
        record.uuid = found.isEmpty() ? QUuid() : found.first().uuid;
        return record;
    }
    qint64 id = -2;
    readJob([&](sql::Connection &db) {
        eachRow(db,
                QStringLiteral("select id from logbook where callsign=? and datetime=? and band=? and mode=? limit 1"),
                {record.callsign, record.sqlDateTime, record.band, record.mode},
                [&](const sql::Statement &st) { id = st.int64(0); });
    });
    record.rowid = id;
    return record;
}

QsoList LogModel::getQsosFromTimeSlot(const QDateTime &date)
{
    const qint64 w = eqslWindowSeconds();
    // Synced logbook: oldest first.
    return getQSOsFromQueryString(m_isSyncLog
                                      ? QStringLiteral("select * from logbook where datetime>? and datetime<? order by datetime")
                                      : QStringLiteral("select * from logbook where datetime>? and datetime<?"),
                                  {sqlDateTime(date.addSecs(-w)), sqlDateTime(date.addSecs(w))});
}

bool LogModel::checkIfDupe(const QsoClass &record)
{
    if (m_isSyncLog) {
        // Synced logbook: one second either way. The call is compared for
        // equality: as a pattern, a "*" from an import made everything a dupe.
        if (!record.dateTime.isValid())
            return false;
        return exists(QStringLiteral("select 1 from logbook where callsign=? and band=? and mode=? and datetime>=? and "
                                     "datetime<=? limit 1"),
                      {record.callsign, record.band, record.mode, sqlDateTime(record.dateTime.addSecs(-1)),
                       sqlDateTime(record.dateTime.addSecs(1))});
    }
    return exists(QStringLiteral("select 1 from logbook where callsign=? and datetime=? and band=? and mode=? limit 1"),
                  {record.callsign, record.sqlDateTime, record.band, record.mode});
}

QsoList LogModel::getAllDupeQsos()
{
    if (m_isSyncLog) {
        // Synced logbook: QSOs of the same call, band and mode up to 1 s apart,
        // each listed once, by call and time.
        return getQSOsFromQueryString(QStringLiteral(
            "select l.* from logbook l where exists (select 1 from logbook m where m.uuid<>l.uuid and "
            "m.callsign=l.callsign and m.band=l.band and m.mode=l.mode and m.datetime>=datetime(l.datetime,'-1 second') "
            "and m.datetime<=datetime(l.datetime,'+1 second')) order by l.callsign, l.datetime"));
    }
    return getQSOsFromQueryString(QStringLiteral(
        "select l.* from logbook l join (select callsign c, datetime d, band b, mode m from logbook "
        "group by callsign, datetime, band, mode having count(*)>1) g "
        "on l.callsign=g.c and l.datetime=g.d and l.band=g.b and l.mode=g.m "
        // One group after the other, also where two groups share call and second.
        "order by l.callsign, l.datetime, l.band, l.mode, l.id"));
}

} // namespace tvk::logbook
