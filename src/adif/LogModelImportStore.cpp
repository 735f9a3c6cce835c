/*
 * Answers an import's questions about the open LogModel and reads the QSOs of logbook and contest
 * files into lists. A run first hands its candidates to prepareDupeCheck, which loads the matching
 * time span into memory; checkIfDupe then looks there and falls back to one query per QSO when
 * that load did not complete. Storing and the questions about confirmed slots go on to the
 * LogModel. Files from elsewhere are opened read-only on a connection of their own, checked before
 * any QSO is taken, and give an empty list when reading them breaks off.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <sqlite3.h>

#include "adif/ImportLogStore.h"
#include "logbook/ForeignFileCheck.h"
#include "common/MyCommonFucs.h"
#include "common/OneDxSpotClass.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookServices.h"
#include "logbook/PercentCoding.h"
#include "logbook/SqliteDb.h"
#include "platform/LargeLists.h"
#include "platform/UserDefaults.h"
#include "reference/RefHelpers.h"

namespace tvk::adif {

using common::MyCommonFucs;
namespace sql = logbook::sql;

namespace {

// One text for the four values that make a dupe. The separator keeps neighbours apart: without it
// "AB" + "C" and "A" + "BC" would both be "ABC". The stored rows and the QSO asked about must both
// go through here, since the set compares the whole text exactly, case included.
QString dupeKey(const QString &call, const QString &band, const QString &mode, const QString &sqlDateTime)
{
    return call + QChar(0x1F) + band + QChar(0x1F) + mode + QChar(0x1F) + sqlDateTime;
}

// A text column: NULL and "(null)" read as the empty text.
QString textOf(const sql::Statement &st, int col)
{
    const QString t = st.text(col);
    if (t.isNull() || t == QLatin1String("(null)"))
        return QLatin1String("");
    return t;
}

int dateStyleIndex()
{
    return int(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
}

} // namespace

// The loaded flag tells a complete but empty set (no stored QSO in the span) from one that was not
// filled. The keys may be asked only while it is true.
struct LogModelImportStore::DupeKeys {
    QSet<QString> keys;
    bool loaded = false;
};

// Only a reference to the log is kept, so the log must outlive the store.
LogModelImportStore::LogModelImportStore(logbook::LogModel &log)
    : m_log(log)
    , m_dupes(std::make_unique<DupeKeys>())
{
}

// Defined here because the unique_ptr needs the full DupeKeys type to delete it, and that type is
// known only in this file.
LogModelImportStore::~LogModelImportStore() = default;

// Loads the keys of the stored QSOs between the earliest and the latest candidate, both ends
// included, so that a file of 10000 QSOs costs one query instead of 10000. Call it again for each
// new set of candidates: a QSO outside the loaded span would be answered as no dupe.
void LogModelImportStore::prepareDupeCheck(const QsoList &candidates)
{
    // Emptied before the early returns below, so the keys of an earlier run are not asked for this
    // one; checkIfDupe then works by query.
    m_dupes->keys.clear();
    m_dupes->loaded = false;
    QString first, last;
    for (const QsoClass &q : candidates) {
        // An empty text sorts before any other and could pull the lower bound of the span down to
        // nothing.
        if (q.sqlDateTime.isEmpty())
            continue;
        if (first.isEmpty() || q.sqlDateTime < first) first = q.sqlDateTime;
        if (last.isEmpty() || q.sqlDateTime > last) last = q.sqlDateTime;
    }
    // No candidate has a time, or the log is a synced one, for which checkIfDupe does not use the
    // keys.
    if (first.isEmpty() || m_log.isSyncLog())
        return;
    const bool ok = m_log.readJob([&](sql::Connection &db) {
        sql::Statement st(db.handle(),
                          QStringLiteral("select callsign, band, mode, datetime from logbook where datetime between ? and ?"));
        if (!st.isValid() || !st.bindText(1, first) || !st.bindText(2, last))
            return;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            m_dupes->keys.insert(dupeKey(textOf(st, 0), textOf(st, 1), textOf(st, 2), textOf(st, 3)));
        // Only a read that came to its end counts. With half the rows loaded, the missing ones
        // would pass as new QSOs and be stored twice.
        m_dupes->loaded = rc == SQLITE_DONE;
    });
    if (!ok)
        m_dupes->loaded = false;
}

// A dupe agrees exactly in callsign, band, mode and time text. The set and the query below apply
// the same four comparisons, so the answer does not depend on which of them is used.
bool LogModelImportStore::checkIfDupe(const QsoClass &qso)
{
    // The synced logbook's own rule (one second either way).
    if (m_log.isSyncLog())
        return m_log.checkIfDupe(qso);
    if (m_dupes->loaded)
        return m_dupes->keys.contains(dupeKey(qso.callsign, qso.band, qso.mode, qso.sqlDateTime));
    // Reached when prepareDupeCheck was not called, had no times to go by, or could not finish its
    // read.
    const QsoList found = m_log.getQSOsFromQueryString(
        QStringLiteral("select * from logbook where callsign = ? and band = ? and mode = ? and datetime = ?"),
        {qso.callsign, qso.band, qso.mode, qso.sqlDateTime});
    return !found.isEmpty();
}

// Finds the stored QSO that an imported one most likely repeats: same call in any case, same band,
// less than a minute apart, nearest in time. The mode is not compared. For a QSO at 10:00:40 with
// stored ones at 10:00:00 and 10:00:50 the gaps are 40 and 10 seconds, so the second is returned.
std::optional<QsoClass> LogModelImportStore::findStoredQso(const QsoClass &qso)
{
    if (!qso.dateTime.isValid())
        return std::nullopt;
    // Both bounds are excluded: for 10:00:40 the window runs from just after 09:59:40 to just
    // before 10:01:40, and a QSO exactly 60 seconds off is not found.
    const QsoList found = m_log.getQSOsFromQueryString(
        QStringLiteral("select * from logbook where callsign = ? collate nocase and band = ? "
                       "and datetime > ? and datetime < ? order by datetime"),
        {qso.callsign, qso.band, logbook::sqlDateTime(qso.dateTime.addSecs(-60)),
         logbook::sqlDateTime(qso.dateTime.addSecs(60))});
    std::optional<QsoClass> best;
    qint64 bestGap = 0;
    for (const QsoClass &q : found) {
        const qint64 gap = qAbs(q.dateTime.secsTo(qso.dateTime));
        // The rows come in time order and only a smaller gap replaces the best, so of two equally
        // near QSOs the earlier one stays.
        if (!best || gap < bestGap) {
            best = q;
            bestGap = gap;
        }
    }
    return best;
}

bool LogModelImportStore::updateQsoRecord(const QsoClass &stored, const QsoClass &newQso)
{
    return m_log.updateQsoRecord(stored, newQso);
}

int LogModelImportStore::saveAllQSOsToLog(QsoList &qsos, bool sendToLan)
{
    if (qsos.isEmpty())
        return 0;
    return m_log.saveAllQSOsToLog(qsos, sendToLan);
}

// Differs from saveAllQSOsToLog in handing on the stop flag, through which a run can be ended
// while it stores.
int LogModelImportStore::saveImported(QsoList &qsos, bool sendToLan, const std::atomic<bool> *stop)
{
    if (qsos.isEmpty())
        return 0;
    return m_log.saveAllQSOsToLog(qsos, sendToLan, stop);
}

// A synced log answers an empty path, so callers must be ready for no file name.
QString LogModelImportStore::logbookPath() { return m_log.isSyncLog() ? QString() : m_log.logFilePath(); }

// Stays -1 when the read fails. An empty table is no failure: max(id) still gives one row there,
// holding NULL.
qint64 LogModelImportStore::lastRowId()
{
    qint64 id = -1;
    m_log.readJob([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select max(id) from logbook"));
        if (st.isValid() && st.step() == SQLITE_ROW)
            id = st.int64(0);
    });
    return id;
}

namespace {
// Wraps plain numbers in the spot that the log's confirmation questions take. Callers pass 0 for a
// band or mode that is not part of their question, and the spot is always marked as not by
// satellite.
common::OneDxSpotClass spotFor(qint64 adif, qint64 xBand, qint64 xMode)
{
    common::OneDxSpotClass s;
    s.adif = adif;
    s.xBand = xBand;
    s.xMode = xMode;
    s.isSat = false;
    return s;
}
} // namespace

bool LogModelImportStore::dxCfd(qint64 adif) { return m_log.dxCfd(adif); }
bool LogModelImportStore::bandCfd(qint64 adif, qint64 xBand) { return m_log.bandCfd(spotFor(adif, xBand, 0)); }
bool LogModelImportStore::modeCfd(qint64 adif, qint64 xMode) { return m_log.modeCfd(spotFor(adif, 0, xMode)); }

bool LogModelImportStore::bandModeCfd(qint64 adif, qint64 xBand, qint64 xMode)
{
    return m_log.bandModeCfd(spotFor(adif, xBand, xMode));
}

bool LogModelImportStore::bandModeCfdPaper(qint64 adif, qint64 xBand, qint64 xMode)
{
    return m_log.bandModeCfdPaper(spotFor(adif, xBand, xMode));
}

// Makes the info text of each entity anew and saves them all in one call. The records built here
// are only carriers: they hold the entity's number and name, and their note field holds the info
// text, not the note of a QSO.
void LogModelImportStore::refreshDxInfo(const QsoList &entityQsos)
{
    QsoList carriers;
    for (const QsoClass &q : entityQsos) {
        // Without an entity number there is nothing to make a text for.
        if (q.adif == 0)
            continue;
        QsoClass c;
        c.adif = q.adif;
        c.dxcc = q.dxcc;
        c.note = m_log.makeDxInfoStringClassic(q.adif);
        carriers.append(c);
    }
    if (!carriers.isEmpty())
        m_log.saveDxInfoStringsExtern(carriers);
}

// The open log goes along because its own field assignment decides which user fields take the
// operator, the contest name and the locator.
QsoList LogModelImportStore::getAllQsosFromContestFile(const QString &path, QString *refusal)
{
    return ForeignLogFiles::getAllQsosFromContestFile(path, m_log, refusal);
}

QsoList LogModelImportStore::getAllQsosFromTavrikFile(const QString &path, QString *refusal)
{
    return ForeignLogFiles::getAllQsosFromTavrikFile(path, refusal);
}


// ----- other files -----

namespace ForeignLogFiles {

namespace {
// A read that broke off (a damaged page) takes nothing: half a logbook
// imported would pass for the whole of it.
bool readEndedWell(int lastStep, const sql::Connection &db, QString *refusal)
{
    if (lastStep == SQLITE_DONE)
        return true;
    qWarning("Reading the file broke off: %s", qPrintable(db.errorMessage()));
    // A cause that readFailure can name goes first; otherwise the file is called damaged, with
    // SQLite's own message.
    if (refusal)
        *refusal = logbook::readFailure(db).value_or(
            QCoreApplication::translate("ForeignFileCheck", "The file is damaged: %1.").arg(db.errorMessage()));
    return false;
}
} // namespace

// An empty list can mean a logbook without QSOs, a refused file or a read that broke off. The file
// check and readEndedWell are given refusal to tell the reason; a failure to open after the check
// goes to the program's log only.
QsoList getAllQsosFromTavrikFile(const QString &path, QString *refusal)
{
    QsoList out;
    if (!logbook::LogbookFile::checkIfLogFile(path, refusal))
        return out;
    sql::Connection db;
    if (!db.open(path, sql::Connection::Mode::ReadOnly)) {
        qWarning("SQLite errmsg = %s", qPrintable(db.errorMessage()));
        qWarning("Failed to open logbook database: %d", db.errorCode());
        return out;
    }
    sql::Statement st(db.handle(), QStringLiteral("select * from logbook order by datetime"));
    if (!st.isValid())
        return out;
    logbook::QsoRowReader reader(dateStyleIndex(), QLocale::system());
    int step = SQLITE_DONE;
    while ((step = st.step()) == SQLITE_ROW) {
        QsoClass q = reader.read(st);
        // Both identify the row in the other file. Kept, they could point at an unrelated QSO of
        // the open logbook.
        q.rowid = 0;
        q.uuid = QUuid();
        platform::appendLarge(out, std::move(q));
    }
    // The rows read so far are dropped with the failure, not handed over as a shorter logbook.
    if (!readEndedWell(step, db, refusal))
        return {};
    return out;
}

// Accepts a file step by step: it must open as a database, its prefs must name the program and
// version 1, and only then are its tables and columns checked. A different name or version answers
// false without a refusal text.
bool checkIfContestLogFile(const QString &path, QString *refusal)
{
    if (!QFileInfo(path).isFile())
        return false;
    sql::Connection db;
    if (!db.open(path, sql::Connection::Mode::ReadOnly))
        return false;
    // A log still being written (a new one, or by a contest window's queue)
    // is waited for, not taken for a foreign file.
    sqlite3_busy_timeout(db.handle(), 5000);
    // No value of a file from others is read whole when it is over-long.
    sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, int(logbook::kMaxForeignFieldLength));
    // A log another program holds is named as such, not taken for no contest log.
    auto failed = [&] {
        // Refusal is written only when readFailure knows a cause; otherwise it keeps what the
        // caller had in it.
        if (const auto why = logbook::readFailure(db); why && refusal)
            *refusal = *why;
        return false;
    };
    sql::Statement a(db.handle(), QStringLiteral("select * from prefs where entry='appname'"));
    if (!a.isValid() || a.step() != SQLITE_ROW)
        return failed();
    if (a.text(1) != QLatin1String("Tavrikon"))
        return false;
    sql::Statement v(db.handle(), QStringLiteral("select * from prefs where entry='C_DB_Version'"));
    if (!v.isValid() || v.step() != SQLITE_ROW)
        return failed();
    if (v.int64(1) != 1)
        return false;
    // Both statements stopped on a row and so still hold a read open. They are ended before the
    // next check works on the same connection.
    a.finalize();
    v.finalize();
    QStringList columns;
    for (const char *c : logbook::kContestLogColumns)
        columns << QLatin1String(c);
    // The QTC records are read too; the history rows are only written.
    return logbook::foreignFileIsSafe(db, columns, path, refusal, {QStringLiteral("qtc")});
}

// Turns each contest row into a logbook QSO. Columns are taken by position from "select *", so the
// numbers below must keep step with the column order of the contest log's table.
QsoList getAllQsosFromContestFile(const QString &path, logbook::LogModel &openLog, QString *refusal)
{
    QsoList out;
    if (!checkIfContestLogFile(path, refusal))
        return out;
    sql::Connection db;
    if (!db.open(path, sql::Connection::Mode::ReadOnly)) {
        qWarning("SQLite errmsg = %s", qPrintable(db.errorMessage()));
        qWarning("Failed to open contest logbook database: %d", db.errorCode());
        return out;
    }
    // A missing entry gives no value, while an entry with empty text gives an empty one. The
    // contest name and the locator below are written in the second case but not in the first.
    auto pref = [&](const char *entry) -> std::optional<QString> {
        sql::Statement st(db.handle(), QStringLiteral("select value from prefs where entry=?"));
        if (!st.isValid() || !st.bindText(1, QString::fromLatin1(entry)) || st.step() != SQLITE_ROW)
            return std::nullopt;
        return textOf(st, 0);
    };
    const auto myLocator = pref("MyLocator");
    const auto contestName = pref("ContestNameAdif");
    const QString stateField = pref("StateIsInField").value_or(QString());
    const QString dokField = pref("DokIsInField").value_or(QString());
    // These are column names such as "user_2". With an empty name the value is left out below, and
    // setUser ignores any name but user_1 to user_4.
    const QString opField = openLog.findFieldNameForAdifIdx(6);
    const QString contestField = openLog.findFieldNameForAdifIdx(5);
    const QString gridField = openLog.findFieldNameForAdifIdx(1);
    auto setUser = [](QsoClass &q, const QString &column, const QString &v) {
        if (column == QLatin1String("user_1")) q.user_1 = v;
        else if (column == QLatin1String("user_2")) q.user_2 = v;
        else if (column == QLatin1String("user_3")) q.user_3 = v;
        else if (column == QLatin1String("user_4")) q.user_4 = v;
    };
    const int style = dateStyleIndex();
    sql::Statement st(db.handle(), QStringLiteral("select * from logbook order by datetime"));
    if (!st.isValid())
        return out;
    int step = SQLITE_DONE;
    while ((step = st.step()) == SQLITE_ROW) {
        QsoClass q;
        // Contest logs keep UTC; the logbook record gets the logbook's own text.
        const QString stored = textOf(st, 1);
        q.dateTime = reference::dateTimeFromSql(stored);
        q.sqlDateTime = q.dateTime.isValid() ? logbook::sqlDateTime(q.dateTime) : stored;
        if (q.dateTime.isValid()) {
            q.dateString = logbook::myUsedDateString(q.dateTime, logbook::dateStyleForIndex(style));
            // Only the shown time is turned into local time; dateTime itself is left as it was
            // read.
            q.timeString = q.dateTime.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
        } else {
            q.dateString = q.timeString = QStringLiteral("??");
        }
        q.callsign = textOf(st, 2);
        q.band = textOf(st, 3);
        q.qrg = st.real(4);
        q.qrgString = QLocale::system().toString(q.qrg, 'f', 1);
        q.mode = textOf(st, 5);
        q.rsttx = textOf(st, 6);
        q.rstrx = textOf(st, 7);
        const QString tx[3] = {textOf(st, 8), textOf(st, 9), textOf(st, 10)};
        const QString rx[3] = {textOf(st, 11), textOf(st, 12), textOf(st, 13)};
        // Joins the exchange parts up to the first gap: "12", "A", "" gives "12 A", but "12", "",
        // "B" gives "12", because the third part is looked at only when the second is there.
        auto join = [](const QString (&n)[3]) {
            QString s = n[0];
            if (!n[1].isEmpty()) {
                s += QLatin1Char(' ') + n[1];
                if (!n[2].isEmpty())
                    s += QLatin1Char(' ') + n[2];
            }
            return s;
        };
        q.contestNumTx = join(tx);
        q.contestNumRx = join(rx);
        q.dxcc = textOf(st, 20);
        q.cq = textOf(st, 21);
        q.itu = textOf(st, 22);
        q.cnt = textOf(st, 23);
        const QString note = logbook::percentDecode(textOf(st, 24));
        q.note = note.isNull() ? QLatin1String("") : note;
        q.locator = textOf(st, 25);
        q.adif = st.int64(26);
        q.prefix = textOf(st, 27);
        const QString op = textOf(st, 33);
        const QString clublog = textOf(st, 35);
        // An empty status becomes "W", here and for LoTW below; any other value is taken over.
        q.clublog = clublog.isEmpty() ? QStringLiteral("W") : clublog;
        q.iota = textOf(st, 36);
        const QString lotw = textOf(st, 37);
        q.lotwqsl = lotw.isEmpty() ? QStringLiteral("W") : lotw;
        if (!op.isEmpty() && !opField.isEmpty())
            setUser(q, opField, op);
        if (contestName && !contestField.isEmpty())
            setUser(q, contestField, *contestName);
        if (myLocator && !gridField.isEmpty())
            setUser(q, gridField, *myLocator);
        q.qsl = QLatin1String("");
        q.eqsl = QStringLiteral("W");
        // The setting names one of the three received parts by a single digit: "2" gives rx[1].
        // Empty, longer or other text gives no value ("x" reads as 0, which is out of range), and
        // the state then stays unset.
        auto pick = [&](const QString &field) -> std::optional<QString> {
            if (field.size() != 1)
                return std::nullopt;
            const int n = field.toInt();
            if (n < 1 || n > 3)
                return std::nullopt;
            return rx[n - 1];
        };
        // For these two entities the state follows from the entity itself, so the received
        // exchange is not asked.
        if (q.adif == 110) {
            q.state = QStringLiteral("HI");
        } else if (q.adif == 6) {
            q.state = QStringLiteral("AK");
        } else if (stateField.size() == 1 && (q.adif == 291 || q.adif == 1)) {
            if (const auto s = pick(stateField))
                q.state = *s;  // "DE" is Delaware; it stays as it is
        } else if (dokField.size() == 1 && q.adif == 230) {
            // "NM" is not kept as a value: the state is left empty for it.
            if (const auto s = pick(dokField))
                q.state = *s == QLatin1String("NM") ? QLatin1String("") : *s;
        }
        out.append(q);
    }
    if (!readEndedWell(step, db, refusal))
        return {};
    return out;
}

} // namespace ForeignLogFiles

} // namespace tvk::adif
