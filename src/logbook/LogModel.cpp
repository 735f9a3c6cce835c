/*
 * Stores, changes and deletes QSOs in the open logbook and tells the rest of the program. Two
 * kinds of store are served: with m_isSyncLog set the work goes to the backend from
 * LogbookServices, otherwise SQL runs inside writeJob on the logbook file. For inserts, fillInsert
 * lays the fields of a QSO into a RowBuffer in the order of kInsertColumns, so the column list,
 * the fill order and the fixed parameter numbers have to change together. What follows a write
 * depends on the path: refreshing the entity texts, queueing for Club Log, posting notices to
 * windows and LAN peers. For several failures the reason is left in m_lastSaveFailure.
 */
#include "logbook/LogModel.h"

#include <QDebug>
#include <QDir>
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

// A missing value is stored as this six-character text, not as SQL NULL. Whatever compares or
// shows a stored text has to treat it as no value, as the delete statement below does with nullif.
const QString kNullText = QStringLiteral("(null)");

bool isLogbookColumn(const QString &column)
{
    // Entry 0 of the list is passed over and so is refused; entries 1 to 40 are accepted, compared
    // exactly, with upper and lower case distinct. updateLogbookField puts the name into its SQL
    // text, so this check keeps foreign text out of the statement.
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
// Form of the free-text columns (note, manager, name, qth, county, user_1 to user_4) in the update
// statements. A null value is stored as the plain null text and does not pass through
// percentEncode.
QString encoded(const QString &v) { return v.isNull() ? kNullText : percentEncode(v); }

// Posts directly on the calling thread. A store that may run on a job or import thread uses
// postFromAnyThread instead.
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
    // The placeholders must match the columns in number: 38 in kInsertColumns, 39 with credits, 40
    // with credits and iotacredits. Asking for iotacredits brings credits along, so these two keep
    // places 39 and 40.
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
    // One decimal, rounded, with a point: 7074.26 becomes "7074.3" and 14025 becomes "14025.0".
    // fillInsert formats the same way, so an edited QSO keeps the form it was inserted with.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, qrg, std::chars_format::fixed, 1);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// The texts of one row as UTF-8 in one buffer, bound without copying.
class RowBuffer {
public:
    void clear()
    {
        // Texts bound from the previous row point into this buffer, so the statement must have run
        // before the buffer is cleared and filled again.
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
        // A span holds an offset and a length, not a pointer, because the string may move in
        // memory when a later field makes it grow. Pointers are formed in bind, when the row is
        // complete.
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
        // "Berlin" passes this test and is added directly; "New York" stops at the blank and goes
        // through percentEncode. A letter such as "ü" fails the test too, as just A-Z, a-z and 0-9
        // count as plain.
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
        // A size of 0 still makes a span, which bind passes on as an empty text. fillInsert uses
        // that to hold the place of a parameter that gets an integer later.
        m_spans.emplace_back(m_buf.size(), size);
        m_buf.append(text, size);
    }
    bool bind(sql::Statement &st) const
    {
        // SQL parameters count from 1, so span 0 goes to parameter 1. SQLite is given pointers
        // into m_buf, so this object must stay alive and unchanged until the statement has run.
        for (size_t k = 0; k < m_spans.size(); ++k)
            if (!st.bindStaticUtf8(int(k) + 1, m_buf.data() + m_spans[k].first, int(m_spans[k].second)))
                return false;
        return true;
    }

private:
    void addNull()
    {
        // An absent value still takes up one span, whichever form it gets; without it the later
        // fields would move one column to the left.
        if (m_nullAsEmpty)
            addAscii("", 0);
        else
            addAscii("(null)", 6);
    }
    void appendUtf8(const QChar *p, qsizetype n)
    {
        qsizetype i = 0;
        const size_t base = m_buf.size();
        // Room is made for n bytes as if all were ASCII, then cut back to the part that was. For
        // "Jörg" n is 4, the loop copies "J" and stops at i = 1, the buffer shrinks to one byte,
        // and "örg" follows as 4 bytes of UTF-8: 5 in all.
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
    // From here the order of the calls decides the column: the k-th value added goes to the k-th
    // name in kInsertColumns. A field added or moved in one place alone would put later values
    // into wrong columns.
    row.clear();
    t(q.dateString);
    t(q.timeString);
    t(q.callsign);
    t(q.band);
    char num[64];
    // Formatted straight into the row buffer, which spares a QString for each record of a large
    // import.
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
    // The empty span keeps name and all later fields at their own numbers. The integer must be
    // bound after RowBuffer::bind, which would otherwise overwrite it with this empty text.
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
    // The colour code is the 38th value and so lands in the column arrlcredit.
    r = std::to_chars(num, num + sizeof num, q.colorCode);
    row.addAscii(num, size_t(r.ptr - num));
    if (withCredits)
        t(q.credits);
}

// Place of dxccadif in kInsertColumns, counted from 1: date is 1, power is 27, dxccadif is 28. A
// column inserted before it moves this number.
constexpr int kDxccAdifParam = 28;

qint64 rowCount(sql::Connection &db)
{
    // max(id) answers at once from the table's b-tree; close enough to a count here.
    sql::Statement st(db.handle(), QStringLiteral("select max(id) from logbook"));
    // An empty table gives NULL, read as 0, and a failed query gives 0 as well. Deleted rows can
    // make the answer too high: with 5000 rows left and a highest id of 20000 it is 20000. Use it
    // as an estimate.
    return st.isValid() && st.step() == SQLITE_ROW ? st.int64(0) : 0;
}

bool bindInsert(sql::Statement &st, RowBuffer &row, const QsoClass &q, bool withCredits, bool withIotaCredits = false)
{
    // Credits must be filled whenever the IOTA credits are, since insertStatement names both
    // columns then; iotaCredits follows as parameter 40.
    fillInsert(row, q, withCredits || withIotaCredits);
    if (withIotaCredits)
        row.add(q.iotaCredits);
    return row.bind(st) && st.bindInt(kDxccAdifParam, q.adif);
}

// Letter rule of new QSOs; the list save also turns "W" into "Q" with real-time upload.
void applyLetterRule(QsoClass &q, bool realTime, bool listRule)
{
    // With real-time upload on, an empty letter becomes "Q" for single QSOs and lists alike; with
    // it off, "W". A "W" that is already there turns into "Q" under listRule with real-time upload
    // on, and other letters are kept.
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
    // The row id must be the last entry of values: the statements end in "where id=?", and the
    // warning about a vanished row reads the id from there. An update that matches no row is no
    // error for SQLite, hence the look at changes().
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
    // A vanished row leaves code 0 with a message of its own, which is passed on as it stands. An
    // SQL error, or a job that did not run, is worded by saveFailureReason instead. Success clears
    // the text.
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
    // 43 places: the 38 of kInsertColumns, then credits 39, iotacredits 40, uuid 41, hlc 42 and
    // origin 43. bindSyncedInsert relies on these numbers.
    for (int i = 0; i < 43; ++i)
        q += i ? QStringLiteral(",?") : QStringLiteral("?");
    return q + QLatin1Char(')');
}

bool bindSyncedInsert(sql::Statement &st, const QsoClass &q, const QString &uuid, qint64 hlc, const QString &origin)
{
    // One buffer per writing thread: bound texts stay valid until the next row.
    thread_local RowBuffer row;
    // The flags ask for credits and for texts without percent encoding. Absent values are still
    // written as "(null)", since this buffer is not switched to empty texts.
    fillInsert(row, q, true, true);
    row.add(q.iotaCredits);
    row.add(uuid);
    row.addAscii("", 0);  // hlc, bound as an integer below
    row.add(origin);
    // The two integers are bound after the texts so that they replace the empty placeholders at 28
    // and 42. The caller has to run the statement before it binds another row on the same thread,
    // because that refills the shared buffer.
    return row.bind(st) && st.bindInt(kDxccAdifParam, q.adif) && st.bindInt(42, hlc);
}
} // namespace rows

// ----- saving, changing, deleting -----

void LogModel::upkeep(const QsoClass &qso)
{
    // The synced store keeps its entity texts itself with every write.
    if (!m_isSyncLog)
        updateDxInfoString(qso);
}

QString LogModel::storedContinent(const QString &cnt)
{
    // Anything but a two-letter value is returned unchanged, null and empty included.
    if (cnt.size() != 2)
        return cnt;
    static const QStringList upper = {QStringLiteral("EU"), QStringLiteral("AS"), QStringLiteral("AF"),
                                      QStringLiteral("AN"), QStringLiteral("OC")};
    // "EU" becomes "Eu" and "OC" becomes "Oc", while "NA", "SA" and values already in mixed case
    // stay as they are.
    return upper.contains(cnt) ? cnt.left(1) + cnt.right(1).toLower() : cnt;
}

// Returns the new row id for a logbook file, 0 for a synced logbook and -1 on failure, so success
// is tested with >= 0 and not with > 0. The QSO passed in is changed: its continent, its Club Log
// letter and, once stored, its uuid or rowid.
qint64 LogModel::saveNewQSOtoLog(QsoClass &qso)
{
    fixContinent(qso);
    // Must be read before applyLetterRule, which fills the empty letter. A QSO that arrives with a
    // letter, even "Q", is not queued for Club Log from here.
    const bool wasEmpty = qso.clublog.isEmpty();
    const bool realTime = useRealTimeForClublog();
    applyLetterRule(qso, realTime, false);
    const bool queue = wasEmpty && realTime;
    if (!fitsLogbook(qso, "DB Error while saving a new QSO"))
        return -1;

    if (m_isSyncLog) {
        auto backend = LogbookServices::syncedBackend();
        // The uuid is set before the backend is asked to store, and taken back on failure. A QSO
        // with a null uuid therefore still reads as not stored.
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

    // Stays -1 if the job does not run or the insert fails, so the test below covers both cases.
    // The results come out through captured locals, which are read as soon as writeJob returns.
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
            // The failed statement is closed first, so that it is no longer open on the connection
            // when that is settled.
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
    // The row id is set before upkeep and the notices, so whoever receives the QSO can address its
    // row. The entity texts are refreshed before windows hear of the change and read them again.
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
    // Clearing comes first, so a reason left from an earlier save cannot be taken for one of this
    // call. The field length is checked before any store is touched, and the same check serves new
    // and edited QSOs.
    m_lastSaveFailure.clear();
    const QString field = overlongField(qso);
    if (field.isEmpty())
        return true;
    qWarning("%s: the field %s is longer than %lld bytes", failure, qPrintable(field), qlonglong(kMaxFieldLength));
    m_lastSaveFailure = overlongFieldReason(field);
    return false;
}

QsoList LogModel::writeQsoList(QsoList &qsos, ListWrite kind, const std::atomic<bool> *stop)
{
    // The kind decides the details. Import turns "W" into "Q" with real-time upload; NewQsos fills
    // empty letters and gets row ids back; Copy leaves letters alone, keeps the IOTA credits,
    // writes absent texts as empty and queues nothing for Club Log.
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
        // The uuid tells which records were stored: those with one after the call are returned,
        // the others are left out.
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
        // One flag per record, since single rows may fail while the rest is kept. The flags count
        // just if the transaction commits; otherwise the returned list stays empty.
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
                // An import of 12000 QSOs into a logbook whose highest id is 3000 drops the
                // indexes; the same import into one with 50000 keeps them, as does a list under
                // 10000. Returning false here or later leaves committed false.
                if (rebuildIndexes && !LogbookFile::dropIndexes(db)) {
                    qWarning("DB Error while saving new QSOs!");
                    qWarning(" Error is:  %s", qPrintable(db.errorMessage()));
                    return false;
                }
                RowBuffer row;
                row.setNullAsEmpty(copy);
                for (qsizetype i = 0; i < qsos.size(); ++i) {
                    // The stop flag is looked at for records 0, 256, 512 and so on. A stop gives
                    // up the whole list, including rows already inserted, because the transaction
                    // is not committed.
                    if (stop && (i & 255) == 0 && stop->load(std::memory_order_relaxed))
                        return false;
                    if (const QString field = overlongField(qsos[i]); !field.isEmpty()) {
                        qWarning("DB Error while saving new QSOs!");
                        qWarning(" Error is:  the field %s is longer than %lld bytes", qPrintable(field),
                                 qlonglong(kMaxFieldLength));
                        // A record with an overlong field is left out by itself and the list goes
                        // on.
                        continue;
                    }
                    // The statement is prepared once for the list. Old bindings may stay, because
                    // bindInsert sets each parameter again for the next record.
                    st.resetKeepBindings();
                    // A failing row is undone by itself; the others stay.
                    if (!bindInsert(st, row, qsos[i], true, copy) || !st.exec()) {
                        qWarning("DB Error while saving new QSOs!");
                        qWarning(" Error is:  %s", qPrintable(db.errorMessage()));
                        // The last failing row gives the reason. It is kept even when the list
                        // commits, so a partly stored list also leaves a text in
                        // m_lastSaveFailure.
                        failedCode = db.errorCode();
                        failedMessage = db.errorMessage();
                        // A full disk makes SQLite roll the whole list back: nothing more is tried.
                        if (!db.inTransaction())
                            return false;
                        continue;
                    }
                    inserted[size_t(i)] = true;
                    // An import does not get its row ids back: its records keep the rowid they
                    // came with, so the returned list must not be used to address rows in that
                    // case.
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
            // No row failed, yet nothing was committed: the cause lies in preparing, in the
            // indexes or in the commit itself, so the failure kept by the connection is used.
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
    // The queue gets what was really stored, after the transaction is over, so a rolled back list
    // sends nothing to Club Log.
    if (!stored.isEmpty() && !copy && useRealTimeForClublog())
        newQsosImported(stored);
    return stored;
}

int LogModel::saveAllQSOsToLog(QsoList &qsos, bool sendToLan, const std::atomic<bool> *stop)
{
    const QsoList stored = writeQsoList(qsos, ListWrite::Import, stop);
    // Returns 0 without a notice if nothing was stored, so windows do not reload for an import
    // that failed or was stopped.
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
    // Quiet means without notices: no LogDataChanged is posted and LAN peers are not told. A
    // caller that wants windows to reload has to see to it.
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
    // For 500 QSOs with 3 entities the list holds 3 records, the first of each. Entity numbers
    // that differ in sign alone, such as 230 and -230, count as one.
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
    // An empty list returns false with no reason set.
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
                    // The statement folds NULL and "(null)" into an empty text, and a missing
                    // value here has to become the same. A row stored with the call "(null)" is
                    // then matched by a QSO whose callsign is null; an SQL NULL would equal
                    // nothing.
                    const QString call = qsos[i].callsign.isNull() ? QStringLiteral("") : qsos[i].callsign;
                    const QString when = qsos[i].sqlDateTime.isNull() ? QStringLiteral("") : qsos[i].sqlDateTime;
                    if (!st.bindInt(1, qsos[i].rowid) || !st.bindText(2, call) || !st.bindText(3, when) || !st.exec()) {
                        failedCode = db.errorCode();
                        failedMessage = db.errorMessage();
                        qWarning("Error Deleting QSO: %s", qPrintable(db.errorMessage()));
                        qWarning("Error: %s", qPrintable(db.errorMessage()));
                        // A failed row is skipped as long as the transaction still stands. If
                        // SQLite has rolled it back, the deletions before it are undone too and
                        // going on would be pointless.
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
        // The flags are trusted after a commit alone. Otherwise deleted stays empty, the reason is
        // set and neither Club Log nor the windows are told.
        if (committed)
            for (qsizetype i = 0; i < qsos.size(); ++i)
                if (ok[size_t(i)])
                    deleted.append(qsos[i]);
        if (deleted.isEmpty()) {
            m_lastSaveFailure = saveFailureReason(failedCode, failedMessage);
            return false;
        }
        // The worked and confirmed texts are refreshed after the commit, so that they are worked
        // out without the deleted rows.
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
        // For 12:00:00 the range runs from 11:59:59 to 12:00:01, both ends included, and QSOs of
        // that call inside it are deleted together. The parameter sqlDateTime hides the function
        // of the same name, so the function is called with its namespace.
        const QsoList found = getQSOsFromQueryString(
            QStringLiteral("select * from logbook where callsign=? and datetime>=? and datetime<=?"),
            {call, logbook::sqlDateTime(when.addSecs(-1)), logbook::sqlDateTime(when.addSecs(1))});
        return !found.isEmpty() && deleteQSOs(found);
    }
    // In a logbook file the time must match the stored text to the second. What is found goes
    // through deleteQSOs and is compared there again by id, call and time.
    const QsoList found = getQSOsFromQueryString(QStringLiteral("select * from logbook where datetime=? and callsign=?"),
                                                 {sqlDateTime, call});
    if (found.isEmpty())
        return false;
    return deleteQSOs(found);
}

bool LogModel::updateQSO(const QsoClass &oldQso, const QsoClass &edited)
{
    // The length check comes before the split by store, so both kinds refuse an overlong edit and
    // leave the reason in m_lastSaveFailure.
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
    // The columns clublog and arrlcredit are not in the list, so an edit keeps the stored Club Log
    // letter and colour code whatever the edited QSO holds.
    static const QString statement = QStringLiteral(
        "update logbook set date=?,time=?,callsign=?,band=?,qrg=?,mode=?,rsttx=?,rstrx=?,qsl=?,lotwqsl=?,eqsl=?,"
        "dxcc=?,cq=?,itu=?,cnt=?,state=?,note=?,locator=?,manager=?,qslindate=?,qsloutdate=?,datetime=?,iota=?,"
        "satname=?,satmode=?,satrxband=?,power=?,dxccadif=?,name=?,qth=?,prefix=?,county=?,user_1=?,user_2=?,"
        "user_3=?,user_4=?,credits=?,iotacredits=? where id=?");
    const QsoClass &q = newQso;
    // Same order as the columns in the statement, with the row id last, as execLogbookUpdate
    // expects. The id is that of the edited QSO, so it must carry the rowid of the row it
    // replaces.
    const QVariantList values = {
        plain(q.dateString), plain(q.timeString), plain(q.callsign), plain(q.band), qrgText(q.qrg), plain(q.mode),
        plain(q.rsttx), plain(q.rstrx), plain(q.qsl), plain(q.lotwqsl), plain(q.eqsl), plain(q.dxcc), plain(q.cq),
        plain(q.itu), plain(q.cnt), plain(q.state), encoded(q.note), plain(q.locator), encoded(q.manager),
        plain(q.qslInDate), plain(q.qslOutDate), plain(q.sqlDateTime), plain(q.iota), plain(q.satName),
        plain(q.satMode), plain(q.satRxBand), plain(q.power), q.adif, encoded(q.name), encoded(q.qth),
        plain(q.prefix), encoded(q.county), encoded(q.user_1), encoded(q.user_2), encoded(q.user_3),
        encoded(q.user_4), plain(q.credits), plain(q.iotaCredits), q.rowid};
    const bool ok = execLogbookUpdate(*this, statement, values, "logbook", "Query");
    // Both versions are refreshed, because an edit may move the QSO to another entity: the old one
    // loses it and the new one gains it.
    upkeep(oldQso);
    upkeep(newQso);
    if (ok) {
        const QsoList pair{oldQso, newQso};
        // The pair is captured by value, so the notice does not depend on locals of this call.
        // Receivers get the old QSO first and the new one second.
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
    // Narrower than updateQSO: call, date, time, band, mode, entity, continent, satellite and
    // credits are not written, so differences there between record and newQso are not stored.
    static const QString statement = QStringLiteral(
        "update logbook set rsttx=?,rstrx=?,qsl=?,lotwqsl=?,eqsl=?,cq=?,itu=?,state=?,note=?,locator=?,manager=?,"
        "qslindate=?,qsloutdate=?,iota=?,power=?,name=?,qth=?,county=?,user_1=?,user_2=?,user_3=?,user_4=? "
        "where id=?");
    const QsoClass &q = newQso;
    // The row is addressed by the rowid of record, not of newQso, which may come without one.
    const QVariantList values = {
        plain(q.rsttx), plain(q.rstrx), plain(q.qsl), plain(q.lotwqsl), plain(q.eqsl), plain(q.cq), plain(q.itu),
        plain(q.state), encoded(q.note), plain(q.locator), encoded(q.manager), plain(q.qslInDate),
        plain(q.qslOutDate), plain(q.iota), plain(q.power), encoded(q.name), encoded(q.qth), encoded(q.county),
        encoded(q.user_1), encoded(q.user_2), encoded(q.user_3), encoded(q.user_4), record.rowid};
    const bool ok = execLogbookUpdate(*this, statement, values, "logbook", "Query");
    // One refresh is enough here, since the statement leaves the entity columns of the row alone.
    upkeep(newQso);
    if (ok) {
        const QsoList pair{record, newQso};
        platform::runOnMain([pair] { postQsoChanged(pair); });
    }
    return ok;
}

bool LogModel::updateLogbookField(const QString &column, const QsoClass &qso, const QString &given)
{
    // The continent gets its stored spelling here too, so a single-field edit of "EU" writes "Eu"
    // like a full save.
    const QString value = column == QLatin1String("cnt") ? LogModel::storedContinent(given) : given;
    m_lastSaveFailure.clear();
    // Whether the column is percent-encoded is passed along, as encoding makes a text longer and
    // the limit concerns what is stored.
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
    // A column name cannot be a bound parameter, so it is set into the text, which is why it was
    // checked above. The value itself stays bound.
    const QString statement = QStringLiteral("update logbook set %1=? where id=?").arg(column);
    // A null value becomes an empty text in a plain column but "(null)" in a percent-encoded one.
    // Both read as no value through textAt.
    const QString stored = isPercentEncodedColumn(column) ? encoded(value) : (value.isNull() ? QLatin1String("") : value);
    // No notice is posted and no entity text is refreshed from here, unlike updateQSO. The reason
    // for a failure, including a row that is gone, ends up in m_lastSaveFailure.
    return execLogbookUpdate(*this, statement, {stored, qso.rowid}, "field in logbook", "exe", &m_lastSaveFailure);
}

} // namespace tvk::logbook
