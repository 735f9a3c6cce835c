/*
 * Exchanges a logbook between computers through a shared folder: each computer appends its
 * committed changes as checksummed JSON lines to its own journal and replays the journals of the
 * others into its SQLite store. On the way out, changesCommitted reads the rows, numbers the lines
 * and syncs the file before it records the position in sync_peer. On the way in, replayFile parses
 * pieces on other threads while a JournalApplier weighs each line's stamp, clock first and
 * computer id second, against rows, field stamps and tombstones. A timer and a folder watcher only
 * request replays, which run on a serial queue.
 */
#include "logbook/SyncJournal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <array>
#include <future>
#include <bit>
#include <thread>
#include <vector>
#include <unordered_map>
#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

#include "logbook/DbGate.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "platform/AtomicFile.h"
#include "platform/Queues.h"

namespace tvk::logbook {

namespace {

// Milliseconds for the timer in start. A tick that finds a replay still running merely asks it for
// one more round, so a short interval does not pile up work.
constexpr int kJournalPollMs = 5000;
// A replay reads a journal in pieces of this size, and applies at most
// kJournalTransactionBytes of it per transaction.
constexpr qint64 kJournalReadChunk = 4 * 1024 * 1024;
// Room for 32 read chunks. The limit is checked between pieces, so a transaction may run past it
// by about one chunk.
constexpr qint64 kJournalTransactionBytes = 128 * 1024 * 1024;

// Indexed by JournalLine::Kind in both directions: kindName casts the enum to an index,
// parseJournalLine casts the index back. The order must therefore follow the enum. The strings are
// part of the file format: a reader that does not find one here skips the line as an unknown kind.
const char *const kJournalKindNames[] = {"qso", "qso-tombstone", "media", "media-tombstone", "kv", "kv-delete", "purge"};

// The QSO columns a line carries besides uuid and the stamp.
const QStringList &journalQsoColumns()
{
    // Entries 1 to 40 of kLogbookColumns plus iotacredits make 41 names. A name's position here is
    // its bit in JournalQsoValues::mask and decides the order of bound parameters, so the list
    // must stay within 64 names. The number in the static_assert of journalQsoValues is written by
    // hand and has to follow a change here.
    static const QStringList cols = [] {
        QStringList l;
        for (int i = 1; i < 41; ++i)
            l << QLatin1String(kLogbookColumns[i]);
        l << QStringLiteral("iotacredits");
        return l;
    }();
    return cols;
}

// The order matters: changesCommitted pairs these names by index with the first four columns of
// its media query. Reordering one without the other would write values under the wrong name.
const QStringList kJournalMediaTexts = {QStringLiteral("callsign"), QStringLiteral("name"), QStringLiteral("type"),
                                        QStringLiteral("datetime")};

// Says when and where a value was last written. The hlc holds milliseconds above its low 16 bits
// and a counter within them, so comparing plain integers orders by time first: 1000 ms with
// counter 2 is 1000 * 65536 + 2 = 65536002.
struct JournalStamp {
    qint64 hlc = 0;
    QString origin;
};

// Last writer wins; equal clocks go to the larger computer id.
bool journalNewer(qint64 hlc, const QString &origin, const std::optional<JournalStamp> &than)
{
    if (!than)
        return true;
    // Strict in both parts, so a stamp is not newer than itself and a line met a second time comes
    // out as Older. With hlc 500 on both sides, origin "b" beats "a" whichever of them arrives
    // first, which lets all computers settle on the same value.
    return hlc > than->hlc || (hlc == than->hlc && origin > than->origin);
}

// The query has to select hlc and origin in this order and take the key as its one parameter. A
// statement that cannot be prepared or stepped gives the same answer as an absent row, nullopt.
std::optional<JournalStamp> journalStampOf(JournalApplier &a, const QString &query, const QString &key)
{
    sql::Statement &st = a.statement(query);
    if (st.isValid() && st.bindText(1, key) && st.step() == SQLITE_ROW)
        return JournalStamp{st.int64(0), st.text(1)};
    return std::nullopt;
}

// Runs a cached statement with its values to the end.
bool journalExec(JournalApplier &a, const QString &query, const QVariantList &values)
{
    sql::Statement &st = a.statement(query);
    return st.isValid() && st.bindAll(values) && st.exec();
}

// The entity of a QSO (absolute number, prefix) into the set, when it is here.
void journalEntityOf(JournalApplier &a, const QString &uuid, std::map<qint64, QString> &entities)
{
    // emplace keeps the first prefix noted for a number. Callers run this before and after a
    // write, so that a QSO moving from one entity to another leaves both in the map. The abs folds
    // negative numbers onto the same entity, as journalQsoValues does for the line's own number.
    sql::Statement &st = a.statement(QStringLiteral("select abs(dxccadif), dxcc from logbook where uuid = ?"));
    if (st.isValid() && st.bindText(1, uuid) && st.step() == SQLITE_ROW)
        entities.emplace(st.int64(0), st.text(1));
}

// A missing stamp counts as older than any other. When both are missing the result is nullopt,
// which every incoming line beats.
std::optional<JournalStamp> journalNewest(std::optional<JournalStamp> a, std::optional<JournalStamp> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return journalNewer(a->hlc, a->origin, b) ? a : b;
}

// The clock of the newest purge, -1 when there was none.
qint64 journalPurgedUpTo(JournalApplier &a)
{
    // A line's clock is at least 0, so -1 holds nothing back in the comparison made by apply. The
    // applier keeps -2 apart from it as "read this again".
    sql::Statement &st = a.statement(QStringLiteral("select hlc from sync_purge where id = 1"));
    return st.isValid() && st.step() == SQLITE_ROW ? st.int64(0) : -1;
}

bool journalTombstone(JournalApplier &a, const char *kind, const JournalLine &l)
{
    // mayHaveTombstones caches its answer, so the applier has to hear of the new row. With a stale
    // "none", a put later in the same run would not look for this tombstone and could bring a
    // deleted record back.
    a.tombstoneWritten();
    // The where clause repeats the order of journalNewer in SQL. A tombstone that is already newer
    // stays, and the statement still counts as a success.
    return journalExec(a, QStringLiteral("insert into sync_tombstone (kind, key, hlc, origin, deleted) values (?, ?, ?, ?, 1) "
                                  "on conflict(kind, key) do update set hlc = excluded.hlc, origin = excluded.origin "
                                  "where excluded.hlc > hlc or (excluded.hlc = hlc and excluded.origin > origin)"),
                   {QLatin1String(kind), l.key, l.hlc, l.origin});
}

// Goes by the storage class of the value in this row, since SQLite lets one column hold different
// types from row to row. Integers travel as JSON doubles and are exact up to 2 to the power of 53.
QJsonValue journalValueOf(const sql::Statement &st, int col)
{
    switch (sqlite3_column_type(st.handle(), col)) {
    case SQLITE_INTEGER: return double(st.int64(col));
    case SQLITE_FLOAT: return st.real(col);
    case SQLITE_NULL: return QJsonValue::Null;
    default: return st.text(col);
    }
}

// Column name → index among the journal's QSO columns.
const QHash<QString, int> &journalQsoColumnIndex()
{
    // Built on first use. The parsing threads of parseJournalPiece may get here together; C++ lets
    // one of them run the initialiser while the others wait, and after that the table is only
    // read.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < journalQsoColumns().size(); ++i)
            h.insert(journalQsoColumns()[i], i);
        return h;
    }();
    return index;
}

// A text value kept in `texts`, or NULL for a null text, as binding a QString gives.
JournalQsoValues::Value journalText(QByteArray &texts, const QString &text)
{
    JournalQsoValues::Value out;
    if (text.isNull())
        return out;
    out.type = JournalQsoValues::Value::Type::Text;
    // An offset and not a pointer, because appending may move the buffer. A text of 3 bytes added
    // after 10 others gets offset 10 and size 3. An empty text that is not null keeps the type
    // Text with size 0, and so stays distinct from NULL.
    out.offset = texts.size();
    texts += text.toUtf8();
    out.size = texts.size() - out.offset;
    return out;
}

bool bindJournalValue(sql::Statement &st, int index, const JournalQsoValues &v, const JournalQsoValues::Value &value)
{
    using Type = JournalQsoValues::Value::Type;
    switch (value.type) {
    // Binds a pointer into v.texts, so v has to stay alive and unchanged until the statement has
    // run and been reset. This is why the callers reset the statement themselves right after exec.
    case Type::Text: return st.bindStaticUtf8(index, v.texts.constData() + value.offset, int(value.size));
    case Type::Int: return st.bindInt(index, value.integer);
    case Type::Double: return st.bindDouble(index, value.real);
    case Type::Null: break;
    }
    return st.bindNull(index);
}

// ----- QSOs merged field by field -----

bool journalStampNewer(const JournalStamp &s, const std::optional<JournalStamp> &than)
{
    return journalNewer(s.hlc, s.origin, than);
}

// The stamps of a stored QSO's fields: those changed on their own, and the
// one every other field has.
struct JournalQsoStamps {
    JournalStamp base;
    QHash<QString, JournalStamp> fields;
    bool stored = false;  // the QSO has field stamps in sync_field
    // A column without a stamp of its own counts as written with the QSO's last whole write.
    JournalStamp of(const QString &column) const { return fields.value(column, base); }
};

// The row's own stamp is not enough once fields were edited one by one, because applyQsoFields
// stores the newest stamp of all there. Written whole at 100 with one column edited at 150, the
// row says 150, the '*' entry 100 and that column 150. Judging the other columns by 150 would
// wrongly turn away a change to them stamped 120.
JournalQsoStamps journalQsoStamps(JournalApplier &a, const QString &uuid, const JournalStamp &row)
{
    JournalQsoStamps out;
    out.base = row;
    // Saves a query per QSO while sync_field is empty. The row's stamp then holds for all fields.
    if (!a.mayHaveFieldStamps())
        return out;
    sql::Statement &st = a.statement(
        QStringLiteral("select col, hlc, origin from sync_field where id = (select id from logbook where uuid = ?)"));
    if (!st.isValid() || !st.bindText(1, uuid))
        return out;
    while (st.step() == SQLITE_ROW) {
        const JournalStamp stamp{st.int64(1), st.text(2)};
        if (st.text(0) == u"*") {
            out.base = stamp;
            out.stored = true;
        } else {
            out.fields.insert(st.text(0), stamp);
        }
    }
    return out;
}

// The stamp a deletion is weighed against: the QSO's last whole write. A
// deletion wins over edits of single fields made beside it, on every computer.
std::optional<JournalStamp> journalQsoBaseStamp(JournalApplier &a, const QString &uuid)
{
    const auto row = journalStampOf(a, QStringLiteral("select hlc, origin from logbook where uuid = ?"), uuid);
    if (!row || !a.mayHaveFieldStamps())
        return row;
    // Without a '*' entry the QSO has a single stamp, the row's, and value_or falls back to it.
    return journalStampOf(a, QStringLiteral("select hlc, origin from sync_field where id = (select id from logbook where uuid "
                                                 "= ?) and col = '*'"), uuid)
        .value_or(*row);
}

QString journalValueText(const JournalQsoValues &v, const JournalQsoValues::Value &value)
{
    using Type = JournalQsoValues::Value::Type;
    switch (value.type) {
    case Type::Text: return QString::fromUtf8(v.texts.constData() + value.offset, value.size);
    case Type::Int: return QString::number(value.integer);
    // The result is compared with the text SQLite gives for the local column, so a real is cut to
    // 15 significant digits: 14.074 reads "14.074" and not a longer expansion of its binary value,
    // which would look like a conflict.
    case Type::Double: return QString::number(value.real, 'g', 15);
    case Type::Null: break;
    }
    return QString();
}

// As a window shows it: no value is the empty text.
QString journalShownText(const QString &stored) { return stored == u"(null)" ? QString() : stored; }

// Declared early because the two functions call each other: a new QSO releases its waiting edits,
// and each of them is applied as a put. The recursion ends there, since the row exists by then and
// only a new row releases edits.
JournalApply applyQsoPut(JournalApplier &a, const JournalLine &l, std::map<qint64, QString> &entities,
                         const JournalQsoValues &v);

// Edits that waited for their QSO, now that it is here.
void applyWaitingEdits(JournalApplier &a, const QString &uuid, std::map<qint64, QString> &entities)
{
    if (!a.mayHaveWaitingEdits())
        return;
    // Copied out completely before anything is applied. The applier hands out one shared statement
    // per query text, so a nested call asking for the same query would reset a cursor still in
    // use.
    QList<QByteArray> lines;
    {
        // Oldest first: each edit then finds the stamp its predecessor left, as its `was` expects,
        // and a chain of edits from one computer does not look like a conflict with itself.
        sql::Statement &st = a.statement(QStringLiteral("select line from sync_pending_qso where uuid = ? order by hlc"));
        if (!st.isValid() || !st.bindText(1, uuid))
            return;
        while (st.step() == SQLITE_ROW)
            lines << st.blob(0);
    }
    if (lines.isEmpty())
        return;
    // The lines are in memory by now and their QSO is stored, so none of them can be parked again
    // by the calls below.
    journalExec(a, QStringLiteral("delete from sync_pending_qso where uuid = ?"), {uuid});
    for (QByteArray &text : lines) {
        // The stored line ends in the newline that encodeJournalLine adds, while parseJournalLine
        // takes a line without it.
        text.chop(1);
        JournalLine l;
        if (parseJournalLine(text, &l) == JournalLineStatus::Ok && l.kind == JournalLine::Kind::QsoPut && l.key == uuid
            && !l.was.isEmpty())
            applyQsoPut(a, l, entities, journalQsoValues(l));
    }
}

// A line applied field by field: each field it carries is taken where its
// stamp is newer than the field's stamp here; the others stay. An edit
// whose field was changed here too, without the other computer knowing,
// is a conflict: the later stamp wins and the loser is reported.
JournalApply applyQsoFields(JournalApplier &a, const JournalLine &l, std::map<qint64, QString> &entities,
                            const JournalQsoValues &v, const std::optional<JournalStamp> &row,
                            const std::optional<JournalStamp> &tomb)
{
    // An edit lists in `was` the stamp each of its fields had when the writer changed it. A whole
    // QSO has no `was` but may bring `at`, the stamps of its fields. parseJournalLine turns away a
    // line with both.
    const bool edit = !l.was.isEmpty();
    // A whole QSO's fields share the stamp of its last whole write, unless
    // they carry their own.
    const auto shared = l.at.constFind(QStringLiteral("*"));
    // Example: a whole QSO with hlc 150 and an `at` of '*' 100 and one column 150 brings that
    // column with 150 and all others with 100. Taking 150 for everything would let old values
    // overwrite changes made here at 120.
    const JournalStamp lineStamp = shared != l.at.cend() ? JournalStamp{shared->hlc, shared->origin}
                                                         : JournalStamp{l.hlc, l.origin};
    // Clears the lowest set bit k times and then counts the zeros below the next one. For the mask
    // 0b10110, k = 0, 1, 2 give columns 1, 2 and 4. Since v.values is packed in the same order,
    // v.values[k] belongs to columnAt(k). k must be below the number of set bits; past that the
    // result is 64, which is no column.
    const auto columnAt = [&](int k) {
        // The k-th column the line carries.
        quint64 m = v.mask;
        for (int i = 0; i < k; ++i)
            m &= m - 1;
        return std::countr_zero(m);
    };
    const int carried = std::popcount(v.mask);
    std::vector<JournalStamp> incoming(size_t(carried), lineStamp);
    // The fields of an edit were changed together, so the line's stamp holds for each of them.
    // Only a whole QSO can carry fields with stamps of their own.
    if (!edit)
        for (int k = 0; k < carried; ++k) {
            const auto it = l.at.constFind(journalQsoColumns()[columnAt(k)]);
            if (it != l.at.cend())
                incoming[size_t(k)] = JournalStamp{it->hlc, it->origin};
        }
    if (!row) {
        if (edit) {
            // Deleted here: the deletion wins over an edit made beside it.
            if (tomb)
                return JournalApply::Older;
            // Its QSO comes with another computer's journal: the edit waits for it.
            a.editParked();
            // The whole line is stored, encoded afresh, which is why parseJournalPiece leaves an
            // edit its fields. Once it is parked the journal position may move past it. "or
            // ignore" lets an edit that is already parked pass without an error.
            return journalExec(a, QStringLiteral("insert or ignore into sync_pending_qso (uuid, hlc, origin, line) "
                                                 "values (?, ?, ?, ?)"),
                               {l.key, l.hlc, l.origin, encodeJournalLine(l)})
                       ? JournalApply::WaitingForQso
                       : JournalApply::Refused;
        }
        // The shared stamp has to beat the tombstone, not the newest field stamp. With a deletion
        // at 120, a QSO written whole at 100 and edited in one field at 150 stays deleted, the
        // same outcome as when the deletion arrives second.
        if (!journalStampNewer(lineStamp, tomb))
            return JournalApply::Older;
    }
    JournalQsoStamps here;
    if (row)
        here = journalQsoStamps(a, l.key, *row);
    // Which of the carried fields are taken.
    std::vector<int> taken;
    // Starts at the row's stamp and is raised by the fields taken, so the row's hlc never goes
    // back when an older whole write is merged in.
    std::optional<JournalStamp> newest = row;
    for (int k = 0; k < carried; ++k) {
        const QString &column = journalQsoColumns()[columnAt(k)];
        const JournalStamp mine = here.of(column);
        const bool theirs = !row || journalStampNewer(incoming[size_t(k)], mine);
        if (edit && row) {
            const JournalFieldStamp was = l.was.value(column);
            // Equal stamps mean the other computer had seen the value that is here, so its change
            // simply follows. With `was` 100, the field here at 130 and the edit at 150, both
            // sides changed the value of 100: the edit wins by its stamp and the local value is
            // reported as replaced.
            if (was.hlc != mine.hlc || was.origin != mine.origin) {
                // Changed here meanwhile: a conflict when the values differ.
                sql::Statement &st = a.statement(
                    QStringLiteral("select %1, callsign, datetime from logbook where uuid = ?").arg(column));
                // The column name in this query comes from journalQsoColumns and not from the
                // line's text. If the row cannot be read nothing is reported, but the stamps still
                // decide below.
                if (st.isValid() && st.bindText(1, l.key) && st.step() == SQLITE_ROW) {
                    const QString local = journalShownText(st.text(0));
                    const QString other = journalShownText(journalValueText(v, v.values[size_t(k)]));
                    if (local != other)
                        a.conflicts().push_back({l.key, journalShownText(st.text(1)), journalShownText(st.text(2)),
                                                 column, theirs ? other : local, theirs ? local : other, l.origin});
                }
            }
        }
        // Without a row each carried field gets here, so a new QSO is made of all of them.
        if (theirs) {
            taken.push_back(k);
            if (journalStampNewer(incoming[size_t(k)], newest))
                newest = incoming[size_t(k)];
        }
    }
    // A whole write can move the shared stamp without taking a field. With a shared stamp of 100,
    // all fields edited at 200 and a line at 150, the values stay and only '*' goes to 150; a
    // deletion stamped 120 then comes too late.
    const bool newBase = !edit && row && journalStampNewer(lineStamp, here.base);
    // Also ends the case of a new QSO that carries no fields. Past this point `newest` therefore
    // has a value, from the row or from the first field taken.
    if (taken.empty() && !newBase)
        return JournalApply::Older;
    // The entity before the write. The second call near the end adds the one after it.
    if (row)
        journalEntityOf(a, l.key, entities);
    // The row: the fields taken, and the newest stamp of all as its own.
    quint64 mask = 0;
    for (int k : taken)
        mask |= quint64(1) << columnAt(k);
    if (mask != 0 || !row) {
        sql::Statement &st = a.qsoStatement(mask, row.has_value());
        if (!st.isValid())
            return JournalApply::Refused;
        bool bound = true;
        int index = 1;
        // `taken` is in ascending order, and qsoStatement writes its placeholders in ascending
        // column order too, so counting the index up is enough. The stamp and the uuid follow the
        // last column.
        for (int k : taken)
            bound = bound && bindJournalValue(st, index++, v, v.values[size_t(k)]);
        bound = bound && st.bindInt(index, newest->hlc) && st.bindText(index + 1, newest->origin)
                && st.bindText(index + 2, l.key);
        const bool stored = bound && st.exec();
        st.reset();
        if (!stored)
            return JournalApply::Refused;
    }
    // The field stamps. A whole write newer than the QSO's own sets the
    // stamp its fields share; a field stamp no newer than that goes.
    const JournalStamp base = !row || newBase ? lineStamp : here.base;
    // A new QSO whose line has no `at` needs no field stamps, as its row's stamp says it all. For
    // a QSO already here this comes out true: its row now shows the newest stamp, so the '*' entry
    // must keep the one the untouched fields share.
    bool stamps = !row ? !l.at.isEmpty() : (here.stored || newBase || !taken.empty());
    for (int k : taken)
        stamps = stamps || incoming[size_t(k)].hlc != base.hlc || incoming[size_t(k)].origin != base.origin;
    if (stamps) {
        // Ends a cached "no field stamps" in the applier. Otherwise a later line for this QSO
        // could be judged by the row's stamp alone.
        a.fieldStampsWritten();
        // Overwrites without comparing, unlike the upsert for tombstones: which stamps win has
        // been settled above.
        const QString upsert = QStringLiteral("insert into sync_field (id, col, hlc, origin) values ((select id from "
                                              "logbook where uuid = ?), ?, ?, ?) on conflict (id, col) do update set "
                                              "hlc = excluded.hlc, origin = excluded.origin");
        if (!journalExec(a, upsert, {l.key, QStringLiteral("*"), base.hlc, base.origin}))
            return JournalApply::Refused;
        // Each taken field first gets an entry, and the deletes below drop those the shared stamp
        // covers. A whole write at 150 over column A at 100 and B at 200 takes A only: A's entry
        // becomes 150 and is deleted, while B keeps 200 and '*' holds 150.
        for (int k : taken)
            if (!journalExec(a, upsert,
                             {l.key, journalQsoColumns()[columnAt(k)], incoming[size_t(k)].hlc, incoming[size_t(k)].origin}))
                return JournalApply::Refused;
        // Field stamps the shared one covers, and the shared one when it is the
        // only stamp left (the QSO then has one stamp, its row's).
        if (!journalExec(a, QStringLiteral("delete from sync_field where id = (select id from logbook where uuid = ?) and "
                                           "col <> '*' and (hlc < ? or (hlc = ? and origin <= ?))"),
                         {l.key, base.hlc, base.hlc, base.origin})
            || !journalExec(a, QStringLiteral("delete from sync_field where id = (select id from logbook where uuid = ?1) "
                                              "and col = '*' and not exists (select 1 from sync_field where id = "
                                              "(select id from logbook where uuid = ?1) and col <> '*')"),
                            {l.key}))
            return JournalApply::Refused;
    }
    // Told only after the write succeeded. From now on a further line for this key in the same run
    // has to look up its row instead of being taken for new.
    a.qsoPut(v.keyHash);
    if (tomb)
        journalExec(a, QStringLiteral("delete from sync_tombstone where kind = 'qso' and key = ?"), {l.key});
    journalEntityOf(a, l.key, entities);
    // Comes last, when the row and its stamps are in place and the tombstone is gone, because the
    // waiting edits are compared with exactly these.
    if (!row)
        applyWaitingEdits(a, l.key, entities);
    return JournalApply::Applied;
}

// The quick path for a QSO under a single stamp: one comparison decides and one statement writes
// the line's columns. Whatever involves field stamps goes to applyQsoFields. On an update, columns
// the line does not carry keep their value.
JournalApply applyQsoPut(JournalApplier &a, const JournalLine &l, std::map<qint64, QString> &entities,
                         const JournalQsoValues &v)
{
    // Has to come first: refused values may be incomplete, without a key hash and without the
    // entries for origin and uuid that are bound below.
    if (v.refused)
        return JournalApply::Refused;
    // In a first replay into an empty store this spares one lookup for each new QSO.
    const auto row = a.qsoKnownAbsent(v.keyHash)
                         ? std::nullopt
                         : journalStampOf(a, QStringLiteral("select hlc, origin from logbook where uuid = ?"), l.key);
    const auto tomb = a.mayHaveTombstones()
                          ? journalStampOf(a, QStringLiteral("select hlc, origin from sync_tombstone where kind = 'qso' "
                                                             "and key = ?"),
                                           l.key)
                          : std::nullopt;
    // Edits, whole QSOs with fields of their own stamps, and whole QSOs
    // meeting one whose fields have their own stamps go field by field.
    if (!l.was.isEmpty() || !l.at.isEmpty() || (row && a.mayHaveFieldStamps()
                                                && journalStampOf(a, QStringLiteral("select hlc, origin from sync_field "
                                                                                    "where id = (select id from "
                                                                                    "logbook where uuid = ?) and col "
                                                                                    "= '*'"),
                                                                  l.key)))
        return applyQsoFields(a, l, entities, v, row, tomb);
    // The line has to beat both the row and the tombstone, so it is compared with the newer of the
    // two. An equal stamp counts as Older.
    if (!journalNewer(l.hlc, l.origin, journalNewest(row, tomb)))
        return JournalApply::Older;
    if (row)
        journalEntityOf(a, l.key, entities);
    sql::Statement &st = a.qsoStatement(v.mask, row.has_value());
    if (!st.isValid())
        return JournalApply::Refused;
    // The columns in column order, then hlc, origin and uuid.
    const int columns = std::popcount(v.mask);
    bool bound = true;
    for (int i = 0; i < columns && bound; ++i)
        bound = bindJournalValue(st, i + 1, v, v.values[size_t(i)]);
    // v.values ends with origin and uuid behind the columns, and only the clock comes from the
    // line. With 3 columns, parameters 1 to 3 are values 0 to 2, parameter 4 is the clock, 5 is
    // value 3 (origin) and 6 is value 4 (uuid).
    bound = bound && st.bindInt(columns + 1, l.hlc) && bindJournalValue(st, columns + 2, v, v.values[size_t(columns)])
            && bindJournalValue(st, columns + 3, v, v.values[size_t(columns) + 1]);
    const bool stored = bound && st.exec();
    st.reset();  // no statement keeps pointers into the line
    if (!stored)
        return JournalApply::Refused;
    a.qsoPut(v.keyHash);
    if (tomb)
        journalExec(a, QStringLiteral("delete from sync_tombstone where kind = 'qso' and key = ?"), {l.key});
    // The entity as the line gives it, or as the row keeps it.
    if (v.entity)
        entities.emplace(v.entity->first, v.entity->second);
    else
        journalEntityOf(a, l.key, entities);
    if (!row)
        applyWaitingEdits(a, l.key, entities);
    return JournalApply::Applied;
}

} // namespace

// Turns the fields of a line into values ready to bind. It needs no database, so the reading
// threads can do this work. An unknown column, a value that is no string, number or null, or a
// text too long for its field refuses the whole line. The first pass checks names and types and
// collects the mask; the second can then place each value by counting mask bits.
JournalQsoValues journalQsoValues(const JournalLine &l)
{
    static_assert(sizeof(quint64) * 8 >= 42, "a line's columns are kept as bits");
    JournalQsoValues v;
    // Each value goes to its column's place: the number of the line's columns before it.
    std::array<int, 64> columnOf{};
    int n = 0;
    // QJsonObject runs through its keys in their own sort order, not in column order. columnOf
    // remembers the column of the n-th field so that the second pass need not look it up again.
    for (auto it = l.fields.begin(); it != l.fields.end(); ++it, ++n) {
        const auto col = journalQsoColumnIndex().constFind(it.key());
        // The size test comes first, so a line with more fields than columnOf has places is
        // refused before anything is written past its end.
        if (n >= int(columnOf.size()) || col == journalQsoColumnIndex().cend()
            || !(it->isString() || it->isDouble() || it->isNull())) {
            v.refused = true;
            return v;
        }
        columnOf[size_t(n)] = *col;
        v.mask |= quint64(1) << *col;
    }
    std::vector<JournalQsoValues::Value> values;
    // Two more places than columns, for the origin and the key appended at the end.
    values.reserve(size_t(std::popcount(v.mask)) + 2);
    values.resize(size_t(std::popcount(v.mask)));
    v.texts.reserve(512);
    n = 0;
    for (auto it = l.fields.begin(); it != l.fields.end(); ++it, ++n) {
        const int col = columnOf[size_t(n)];
        // Counts the mask bits below this column. With columns 1, 4 and 7 the mask is 0b10010010;
        // for column 4 only bit 1 lies below, so its value goes to place 1.
        JournalQsoValues::Value &out = values[size_t(std::popcount(v.mask & ((quint64(1) << col) - 1)))];
        // A JSON null enters neither branch below and stays an empty value, which binds as NULL.
        out = {};
        const QJsonValue value = *it;
        if (value.isString()) {
            // No field longer than a logbook file takes: the store goes to files too.
            const QString text = value.toString();
            if (!fitsField(text, isPercentEncodedColumn(journalQsoColumns()[col]))) {
                v.refused = true;
                return v;
            }
            out = journalText(v.texts, text);
        } else if (value.isDouble()) {
            const double d = value.toDouble();
            const qint64 i = qint64(d);
            // JSON does not tell integers from reals. A number that survives the way through
            // qint64 is bound as an integer, so 7 and 7.0 both become 7, while 7.125 stays a
            // double.
            if (double(i) == d) {
                out.type = JournalQsoValues::Value::Type::Int;
                out.integer = i;
            } else {
                out.type = JournalQsoValues::Value::Type::Double;
                out.real = d;
            }
        }
    }
    // This order is part of the contract with applyQsoPut, which finds the origin right behind the
    // columns and the key after it.
    values.push_back(journalText(v.texts, l.origin));
    values.push_back(journalText(v.texts, l.key));
    v.values = std::move(values);
    v.keyHash = qHash(l.key);
    const QJsonValue adif = l.fields.value(QStringLiteral("dxccadif"));
    const QJsonValue dxcc = l.fields.value(QStringLiteral("dxcc"));
    // Only a line with both number and prefix can name its entity. Otherwise v.entity stays empty
    // and applyQsoPut reads the entity from the stored row.
    if (adif.isDouble() && dxcc.isString())
        v.entity.emplace(std::abs(qint64(adif.toDouble())), dxcc.toString());
    return v;
}

namespace {

// Shared by QSOs, media and settings. The table and key column put into the SQL text are literals
// from apply; what comes from the line is bound. A deletion is recorded even when nothing is here
// to delete, so that an older put arriving later from another journal still loses to it.
JournalApply applyRowTombstone(JournalApplier &a, const JournalLine &l, const char *kind, const QString &table,
                               const QString &keyColumn, std::map<qint64, QString> *entities)
{
    const auto row = qstrcmp(kind, "qso") == 0
                         ? journalQsoBaseStamp(a, l.key)
                         : journalStampOf(a, QStringLiteral("select hlc, origin from %1 where %2 = ?").arg(table, keyColumn),
                                          l.key);
    const auto tomb = journalStampOf(
        a, QStringLiteral("select hlc, origin from sync_tombstone where kind = '%1' and key = ?").arg(QLatin1String(kind)),
        l.key);
    if (!journalNewer(l.hlc, l.origin, journalNewest(row, tomb)))
        return JournalApply::Older;
    // Read before the delete, while the row can still tell its entity.
    if (row && entities)
        journalEntityOf(a, l.key, *entities);
    // The row goes before the tombstone is written. With no row here this step is skipped and only
    // the tombstone remains.
    if (row && !journalExec(a, QStringLiteral("delete from %1 where %2 = ?").arg(table, keyColumn), {l.key}))
        return JournalApply::Refused;
    return journalTombstone(a, kind, l) ? JournalApply::Applied : JournalApply::Refused;
}

// Takes just the form toHex writes, 64 lower-case digits. The text becomes a file name in the
// media folder, so this also keeps separators and dots out of the path.
bool isSha256Text(const QString &s)
{
    if (s.size() != 64)
        return false;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

JournalApply applyMediaPut(JournalApplier &a, const JournalLine &l, const QString &mediaFolder)
{
    // A text that is missing from the line is let through; one that is there with another JSON
    // type refuses the line.
    for (const QString &k : kJournalMediaTexts)
        if (l.fields.contains(k) && !l.fields.value(k).isString())
            return JournalApply::Refused;
    const QString sha = l.fields.value(QStringLiteral("sha256")).toString();
    const QJsonValue size = l.fields.value(QStringLiteral("size"));
    // The upper limit also bounds the memory used below, because the file is read only when its
    // length equals this size.
    if (!isSha256Text(sha) || !size.isDouble() || size.toDouble() < 0 || size.toDouble() > double(kJournalMediaLimit))
        return JournalApply::Refused;
    const auto row = journalStampOf(a, QStringLiteral("select hlc, origin from data where uuid = ?"), l.key);
    const auto tomb = journalStampOf(
        a, QStringLiteral("select hlc, origin from sync_tombstone where kind = 'media' and key = ?"), l.key);
    // Judged before the file is touched, so an outdated record does not end up waiting for bytes
    // that are no longer wanted.
    if (!journalNewer(l.hlc, l.origin, journalNewest(row, tomb)))
        return JournalApply::Older;
    // The bytes travel as their own file; until an intact copy is here the
    // record waits.
    QFile f(QDir(mediaFolder).filePath(sha));
    // The length is compared before anything is read, which turns away a copy still arriving
    // without hashing it.
    if (mediaFolder.isEmpty() || f.size() != qint64(size.toDouble()) || !f.open(QIODevice::ReadOnly))
        return JournalApply::WaitingForMedia;
    const QByteArray bytes = f.readAll();
    // The right length does not prove the right content yet. The answer is to wait and not to
    // refuse, so retryWaitingMedia looks at the file again later.
    if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != sha.toLatin1())
        return JournalApply::WaitingForMedia;
    // One list serves both statements below, as both name their columns in this order with the
    // uuid last. A new column has to go into the list and into both texts at the same place.
    const QVariantList values = {l.fields.value(QStringLiteral("callsign")).toString(),
                                 l.fields.value(QStringLiteral("name")).toString(),
                                 bytes,
                                 l.fields.value(QStringLiteral("type")).toString(),
                                 l.fields.value(QStringLiteral("datetime")).toString(),
                                 l.hlc,
                                 l.origin,
                                 l.key};
    const bool ok = row ? journalExec(a, QStringLiteral("update data set callsign = ?, name = ?, data = ?, type = ?, datetime "
                                                 "= ?, hlc = ?, origin = ? where uuid = ?"),
                                  values)
                        : journalExec(a, QStringLiteral("insert into data (callsign, name, data, type, datetime, hlc, origin, "
                                                 "uuid) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                                  values);
    if (!ok)
        return JournalApply::Refused;
    journalExec(a, QStringLiteral("delete from sync_tombstone where kind = 'media' and key = ?"), {l.key});
    return JournalApply::Applied;
}

// A setting of type "text" is stored as it comes, one of type "archive" as the bytes its base64
// stands for. Other types are refused before the store is asked.
JournalApply applyKvPut(JournalApplier &a, const JournalLine &l)
{
    const QString type = l.fields.value(QStringLiteral("type")).toString();
    const QJsonValue value = l.fields.value(QStringLiteral("value"));
    if ((type != u"text" && type != u"archive") || !value.isString())
        return JournalApply::Refused;
    const auto row = journalStampOf(a, QStringLiteral("select hlc, origin from kv where key = ?"), l.key);
    const auto tomb = journalStampOf(
        a, QStringLiteral("select hlc, origin from sync_tombstone where kind = 'kv' and key = ?"), l.key);
    if (!journalNewer(l.hlc, l.origin, journalNewest(row, tomb)))
        return JournalApply::Older;
    QVariant stored = value.toString();
    if (type == u"archive") {
        // The strict option matters: without it Qt skips characters that are not base64, and a
        // damaged value would be stored as different bytes instead of being refused.
        auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return JournalApply::Refused;
        stored = *decoded;
    }
    // Needs no comparison of stamps in the SQL, since the line has already been found newer than
    // the row and the tombstone.
    if (!journalExec(a, QStringLiteral("insert into kv (key, type, value, hlc, origin) values (?, ?, ?, ?, ?) on "
                                "conflict(key) do update set type = excluded.type, value = excluded.value, hlc = "
                                "excluded.hlc, origin = excluded.origin"),
                 {l.key, type, stored, l.hlc, l.origin}))
        return JournalApply::Refused;
    journalExec(a, QStringLiteral("delete from sync_tombstone where kind = 'kv' and key = ?"), {l.key});
    return JournalApply::Applied;
}

QString kindName(JournalLine::Kind k) { return QLatin1String(kJournalKindNames[int(k)]); }

} // namespace

namespace {

QJsonArray journalStampJson(qint64 hlc, const QString &origin)
{
    // The clock travels in two parts because the joined value can exceed what a JSON double holds
    // exactly. 65536002 is written as 1000 and 2, followed by the origin.
    return QJsonArray{double(hlc >> 16), double(hlc & 0xFFFF), origin};
}

// [milliseconds, counter, computer] as a line carries a clock.
bool journalStampFromJson(const QJsonValue &v, JournalFieldStamp *out)
{
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 3 || !a[0].isDouble() || !a[1].isDouble() || !a[2].isString())
        return false;
    const double ms = a[0].toDouble();
    const double counter = a[1].toDouble();
    // The bound of 1e14 keeps the shift below in range: 1e14 * 65536 is about 6.6e18, under the
    // 9.2e18 a qint64 can hold. Fractions are refused instead of rounded, as a rounded stamp would
    // compare differently from the one written.
    if (ms < 0 || ms > 1e14 || counter < 0 || counter > 0xFFFF || ms != std::floor(ms) || counter != std::floor(counter)
        || a[2].toString().size() > 64)
        return false;
    out->hlc = (qint64(ms) << 16) | qint64(counter);
    out->origin = a[2].toString();
    return true;
}

QJsonObject journalFieldStampsJson(const QHash<QString, JournalFieldStamp> &stamps)
{
    QJsonObject o;
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        o.insert(it.key(), journalStampJson(it->hlc, it->origin));
    return o;
}

// After a failure `out` may already hold some of the stamps. Both callers then drop what they were
// filling.
bool journalFieldStampsFromJson(const QJsonValue &v, QHash<QString, JournalFieldStamp> *out)
{
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        JournalFieldStamp stamp;
        if (!journalStampFromJson(*it, &stamp))
            return false;
        out->insert(it.key(), stamp);
    }
    return true;
}

} // namespace

quint32 journalCrc32(QByteArrayView data)
{
    // The CRC-32 of zlib (and of Ethernet and PNG); zlib's is several times
    // faster than a byte-wise table, and a first replay checks every line.
    uLong c = ::crc32(0L, nullptr, 0);
    // zlib takes the length as a 32-bit number, so longer data goes in pieces of at most 1 GiB,
    // with the checksum carried from one call to the next.
    for (qsizetype at = 0; at < data.size();) {
        const qsizetype n = std::min<qsizetype>(data.size() - at, 1 << 30);
        c = ::crc32(c, reinterpret_cast<const Bytef *>(data.data() + at), uInt(n));
        at += n;
    }
    return quint32(c);
}

// A line is compact JSON, a tab, eight hex digits of the checksum over the JSON alone, and a
// newline. JSON escapes tabs and newlines within strings, so a reader can cut the file at newlines
// and each line at its last tab. Optional members are written only when they hold something, and
// parseJournalLine goes by the member count to notice `was` and `at`.
QByteArray encodeJournalLine(const JournalLine &l)
{
    QJsonObject o;
    o.insert(QStringLiteral("seq"), double(l.seq));
    o.insert(QStringLiteral("hlc"), QJsonArray{double(l.hlc >> 16), double(l.hlc & 0xFFFF), l.origin});
    o.insert(QStringLiteral("kind"), kindName(l.kind));
    if (l.kind != JournalLine::Kind::Purge)
        o.insert(QStringLiteral("key"), l.key);
    if (!l.fields.isEmpty())
        o.insert(QStringLiteral("fields"), l.fields);
    if (!l.was.isEmpty())
        o.insert(QStringLiteral("was"), journalFieldStampsJson(l.was));
    if (!l.at.isEmpty())
        o.insert(QStringLiteral("at"), journalFieldStampsJson(l.at));
    QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // parseJournalLine insists on eight digits, so a short number is filled up with zeros: 0xab is
    // written as 000000ab.
    const QByteArray crc = QByteArray::number(journalCrc32(json), 16).rightJustified(8, '0');
    json += '\t';
    json += crc;
    json += '\n';
    return json;
}

// Takes the line without its newline and fills `out`, which may be null, only when the result is
// Ok. The checksum is tested before the JSON is parsed. BadCrc is kept apart from the other
// failures because parseJournalPiece reads it at the end of a file as "still being copied".
JournalLineStatus parseJournalLine(QByteArrayView line, JournalLine *out)
{
    if (line.size() > kJournalLineLimit)
        return JournalLineStatus::TooLong;
    const qsizetype tab = line.lastIndexOf('\t');
    if (tab < 0 || line.size() - tab - 1 != 8)
        return JournalLineStatus::BadCrc;
    const QByteArrayView json = line.first(tab);
    bool ok = false;
    const quint32 crc = QByteArray(line.sliced(tab + 1).data(), 8).toUInt(&ok, 16);
    if (!ok || crc != journalCrc32(json))
        return JournalLineStatus::BadCrc;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return JournalLineStatus::BadJson;
    const QJsonObject o = doc.object();
    const QJsonValue seq = o.value(QStringLiteral("seq"));
    const QJsonArray hlc = o.value(QStringLiteral("hlc")).toArray();
    const QJsonValue kind = o.value(QStringLiteral("kind"));
    if (!seq.isDouble() || hlc.size() != 3 || !hlc[0].isDouble() || !hlc[1].isDouble() || !hlc[2].isString()
        || !kind.isString())
        return JournalLineStatus::BadMember;
    const double ms = hlc[0].toDouble();
    const double counter = hlc[1].toDouble();
    // 9e15 lies just below 2 to the power of 53, so a sequence number within the bound is exact as
    // a double. The limit on milliseconds keeps the shift below from overflowing.
    if (seq.toDouble() < 1 || seq.toDouble() > 9e15 || ms < 0 || ms > 1e14 || counter < 0 || counter > 0xFFFF
        || hlc[2].toString().isEmpty() || hlc[2].toString().size() > 64)
        return JournalLineStatus::BadMember;
    JournalLine l;
    l.seq = qint64(seq.toDouble());
    l.hlc = (qint64(ms) << 16) | qint64(counter);
    l.origin = hlc[2].toString();
    int k = 0;
    for (; k < int(std::size(kJournalKindNames)); ++k)
        if (kind.toString() == QLatin1String(kJournalKindNames[k]))
            break;
    // The line is intact but of a kind not listed here. The reader counts it as skipped and goes
    // on with the next one.
    if (k == int(std::size(kJournalKindNames)))
        return JournalLineStatus::UnknownKind;
    l.kind = JournalLine::Kind(k);
    if (l.kind != JournalLine::Kind::Purge) {
        const QJsonValue key = o.value(QStringLiteral("key"));
        if (!key.isString() || key.toString().isEmpty())
            return JournalLineStatus::BadMember;
        l.key = key.toString();
        const bool uuidKey = l.kind != JournalLine::Kind::KvPut && l.kind != JournalLine::Kind::KvDelete;
        // QUuid also reads a UUID in braces, which has 38 characters. Keys are compared as text,
        // so just the bare form of 36 characters is taken; otherwise one record could appear under
        // two keys.
        if (uuidKey && (QUuid(l.key).isNull() || l.key.size() != 36))
            return JournalLineStatus::BadMember;
    }
    const QJsonValue fields = o.value(QStringLiteral("fields"));
    // Missing fields are fine, as for a deletion. toObject then gives an empty object.
    if (!fields.isUndefined() && !fields.isObject())
        return JournalLineStatus::BadMember;
    l.fields = fields.toObject();
    // seq, hlc, kind, key and fields: nothing more to look up.
    if (l.kind == JournalLine::Kind::QsoPut && o.size() > 5) {
        // An edit names a stamp for every field it carries, and nothing else.
        const QJsonValue was = o.value(QStringLiteral("was"));
        const QJsonValue at = o.value(QStringLiteral("at"));
        // `was` needs as many stamps as the line has fields, and the loop below checks that each
        // of its names is a field. Together this makes the two sets of names equal, which lets
        // applyQsoFields look up a stamp for each field without testing for its absence.
        if ((!was.isUndefined() && (!journalFieldStampsFromJson(was, &l.was) || l.was.isEmpty()
                                    || l.was.size() != l.fields.size()))
            || (!at.isUndefined() && (!journalFieldStampsFromJson(at, &l.at) || !was.isUndefined())))
            return JournalLineStatus::BadMember;
        for (auto it = l.was.cbegin(); it != l.was.cend(); ++it)
            if (!l.fields.contains(it.key()))
                return JournalLineStatus::BadMember;
        // Stamps of the fields a whole QSO carries ('*': the one the others
        // share), none later than the line's own.
        for (auto it = l.at.cbegin(); it != l.at.cend(); ++it)
            if ((it.key() != u"*" && !l.fields.contains(it.key())) || it->hlc > l.hlc)
                return JournalLineStatus::BadMember;
    }
    if (out)
        *out = std::move(l);
    return JournalLineStatus::Ok;
}

// The shift drops the counter and leaves milliseconds. A clock exactly at the permitted lead is
// still accepted.
bool journalClockTooFarAhead(qint64 hlc, qint64 nowMs) { return (hlc >> 16) > nowMs + kJournalClockLeadMs; }

JournalApplier::JournalApplier(sql::Connection &db, QString mediaFolder)
    : m_db(db), m_media(std::move(mediaFolder)), m_nowMs(QDateTime::currentMSecsSinceEpoch())
{
}

JournalApplier::~JournalApplier() = default;

// Prepares each query text once and keeps it for the life of the applier. The returned statement
// is shared: asking for the same text again resets it, so a caller must have finished reading its
// rows before it calls anything that might do so. A text that could not be prepared is kept as
// well, hence the isValid tests of the callers.
sql::Statement &JournalApplier::statement(const QString &text)
{
    auto it = m_statements.find(text);
    if (it == m_statements.end())
        it = m_statements.emplace(text, std::make_unique<sql::Statement>(m_db.handle(), text)).first;
    it->second->reset();
    return *it->second;
}

// Kept by the set of columns and by update or insert, as the SQL text depends on both. Mask 0b101
// sets the columns 0 and 2, then hlc and origin, and finds the row by uuid; the insert lists the
// same five in the same order. With uuid last in both, one way of binding serves either.
sql::Statement &JournalApplier::qsoStatement(quint64 mask, bool update)
{
    auto it = m_qsoStatements.find({mask, update});
    if (it == m_qsoStatements.end()) {
        QStringList cols;
        for (int i = 0; i < journalQsoColumns().size(); ++i)
            if (mask & (quint64(1) << i))
                cols << journalQsoColumns()[i];
        QString text;
        if (update) {
            text = QStringLiteral("update logbook set ");
            for (const QString &c : std::as_const(cols))
                text += c + QStringLiteral(" = ?, ");
            text += QStringLiteral("hlc = ?, origin = ? where uuid = ?");
        } else {
            text = QStringLiteral("insert into logbook (");
            for (const QString &c : std::as_const(cols))
                text += c + QLatin1Char(',');
            text += QStringLiteral("hlc, origin, uuid) values (") + QStringLiteral("?,").repeated(int(cols.size()))
                    + QStringLiteral("?, ?, ?)");
        }
        it = m_qsoStatements.emplace(std::pair{mask, update}, std::make_unique<sql::Statement>(m_db.handle(), text)).first;
    }
    it->second->reset();
    return *it->second;
}

// m_qsosAtStart is negative until asked, 0 for a store without QSOs, and 1 when there are some or
// the query failed. Only after an empty start can memory answer: a QSO in the store was then put
// there by this applier and its hash noted. Two keys with the same hash lead to "not known absent"
// and cost a lookup, but never hide a row.
bool JournalApplier::qsoKnownAbsent(size_t keyHash)
{
    if (m_qsosAtStart < 0) {
        sql::Statement &st = statement(QStringLiteral("select exists (select 1 from logbook)"));
        m_qsosAtStart = st.isValid() && st.step() == SQLITE_ROW && st.int64(0) == 0 ? 0 : 1;
    }
    return m_qsosAtStart == 0 && !m_qsosPut.contains(keyHash);
}

void JournalApplier::qsoPut(size_t keyHash)
{
    // With QSOs in the store from the start the hashes would not be used, so none are collected.
    // applyQsoPut calls qsoKnownAbsent before any put, so the question is settled by now.
    if (m_qsosAtStart == 0)
        m_qsosPut.insert(keyHash);
}

// Asks the store once and keeps the answer: negative is not asked yet, 0 is none. A failed query
// counts as "may have", because a wrong yes costs some lookups while a wrong no would ignore
// stamps that exist.
bool JournalApplier::mayHaveFieldStamps()
{
    if (m_fieldStamps < 0) {
        sql::Statement &st = statement(QStringLiteral("select exists (select 1 from sync_field)"));
        m_fieldStamps = st.isValid() && st.step() == SQLITE_ROW && st.int64(0) == 0 ? 0 : 1;
    }
    return m_fieldStamps != 0;
}

// Works like mayHaveFieldStamps, for sync_pending_qso. As edits are parked during a run, a cached
// "none" has to end with the first of them, or its QSO would arrive without it.
bool JournalApplier::mayHaveWaitingEdits()
{
    if (m_waitingEdits < 0) {
        sql::Statement &st = statement(QStringLiteral("select exists (select 1 from sync_pending_qso)"));
        m_waitingEdits = st.isValid() && st.step() == SQLITE_ROW && st.int64(0) == 0 ? 0 : 1;
    }
    return m_waitingEdits != 0;
}

// Works like mayHaveFieldStamps, for sync_tombstone. It spares a first replay one lookup per QSO
// until the first deletion is met.
bool JournalApplier::mayHaveTombstones()
{
    if (m_tombstones < 0) {
        sql::Statement &st = statement(QStringLiteral("select exists (select 1 from sync_tombstone)"));
        m_tombstones = st.isValid() && st.step() == SQLITE_ROW && st.int64(0) == 0 ? 0 : 1;
    }
    return m_tombstones != 0;
}

// Judges the clock first, then the last purge, and only then the kind of the line. `values` are
// those the reading threads prepared; without them they are built here, which needs the line's
// fields still in place.
JournalApply JournalApplier::apply(const JournalLine &l, std::map<qint64, QString> &entities,
                                   const JournalQsoValues *values)
{
    JournalApplier &a = *this;
    // A clock far ahead of this one is never taken over: every later change
    // here would be stamped after it and lose to it.
    if (journalClockTooFarAhead(l.hlc, m_nowMs))
        return JournalApply::Refused;
    // Raised for any line whose clock is acceptable, including those that come out as Older or are
    // refused further down. They have been seen, and finish moves this computer's clock up to
    // them.
    m_clockSeen = std::max(m_clockSeen, l.hlc);
    if (l.kind == JournalLine::Kind::Purge) {
        // Marks the remembered purge clock as out of date, so that the next line reads it from the
        // store again.
        m_purgedUpTo = -2;
        return MyCoreData::purgeRowsUpTo(m_db, l.hlc, entities) ? JournalApply::Applied : JournalApply::Refused;
    }
    if (m_purgedUpTo == -2)
        m_purgedUpTo = journalPurgedUpTo(a);
    // After a purge at 500, a put stamped 480 from another journal is Older although no row or
    // tombstone speaks against it. Without this test, journals replayed after the purge would fill
    // the logbook again.
    if (l.hlc <= m_purgedUpTo)
        return JournalApply::Older;
    switch (l.kind) {
    case JournalLine::Kind::QsoPut:
        return values ? applyQsoPut(a, l, entities, *values) : applyQsoPut(a, l, entities, journalQsoValues(l));
    case JournalLine::Kind::QsoTombstone:
        return applyRowTombstone(a, l, "qso", QStringLiteral("logbook"), QStringLiteral("uuid"), &entities);
    case JournalLine::Kind::MediaPut: return applyMediaPut(a, l, m_media);
    case JournalLine::Kind::MediaTombstone:
        return applyRowTombstone(a, l, "media", QStringLiteral("data"), QStringLiteral("uuid"), nullptr);
    case JournalLine::Kind::KvPut:
    case JournalLine::Kind::KvDelete:
        // Kept per computer; a journal that carries them anyway is not followed.
        if (MyCoreData::isPerComputerSetting(l.key))
            return JournalApply::Refused;
        return l.kind == JournalLine::Kind::KvPut
                   ? applyKvPut(a, l)
                   : applyRowTombstone(a, l, "kv", QStringLiteral("kv"), QStringLiteral("key"), nullptr);
    case JournalLine::Kind::Purge: break;
    }
    return JournalApply::Refused;
}

// Belongs after the last line; replayFile and retryWaitingMedia call it inside their batch. max
// keeps the stored clock from going back, and with no clock seen nothing is written.
bool JournalApplier::finish()
{
    // Whatever this computer writes next is stamped after what it has seen.
    return m_clockSeen == 0 || journalExec(*this, QStringLiteral("update sync_clock set hlc = max(hlc, ?)"), {m_clockSeen});
}

// For a single line. Prepared statements and cached answers live only as long as this one applier,
// so code with many lines should share one, as replayFile does.
JournalApply applyJournalLine(sql::Connection &db, const JournalLine &line, const QString &mediaFolder,
                              std::map<qint64, QString> &entities)
{
    JournalApplier applier(db, mediaFolder);
    const JournalApply r = applier.apply(line, entities);
    applier.finish();
    return r;
}

// ----- the journal of this computer and the others -----

SyncJournal::SyncJournal(std::shared_ptr<MyCoreData> store, const QString &folder, const QString &computerId)
    : m_store(std::move(store)), m_folder(folder), m_id(computerId),
      m_nowMs([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

SyncJournal::~SyncJournal() { stop(); }

QString SyncJournal::journalPath() const
{
    // replayNow finds the other journals by this pattern and cuts the id out by counting
    // characters, so the name can only be changed in both places.
    return QDir(m_folder).filePath(QStringLiteral("journal-%1.tvkj").arg(m_id));
}

QString SyncJournal::mediaFolder() const { return QDir(m_folder).filePath(QStringLiteral("media")); }

void SyncJournal::setOnDuplicateId(std::function<void()> fn)
{
    // The lock is needed because stopForDuplicateId reads the callback on whichever thread is
    // checking the journal.
    std::lock_guard g(m_stateLock);
    m_onDuplicate = std::move(fn);
}

void SyncJournal::setOnPurgeRequest(std::function<void(const JournalPurgeRequest &)> fn)
{
    std::lock_guard g(m_stateLock);
    m_onPurge = std::move(fn);
}

void SyncJournal::stopForDuplicateId()
{
    // exchange lets only the first caller through, so the warning and the callback come once. From
    // then on changesCommitted hands nothing over.
    if (m_stopped.exchange(true))
        return;
    qWarning("The synced logbook's journal %s holds changes this computer did not write: the same computer id is "
             "in use on another computer. Nothing more is written until this computer has a new id.",
             qPrintable(journalPath()));
    // Copied under the lock and passed on after it is released, so a callback that calls back into
    // this object does not meet a lock already held.
    std::function<void()> fn;
    {
        std::lock_guard g(m_stateLock);
        fn = m_onDuplicate;
    }
    if (fn)
        platform::runOnMain(fn);
}

// Decides whether this computer may go on appending. The file's size is compared with the offset
// kept in sync_peer: equal is fine, longer is accepted when the extra lines prove to be its own,
// and anything else stops the journal. With 1000 recorded, a file of 1250 bytes and whole lines up
// to 1200, the 50 bytes of a part line are cut off and 1200 is recorded.
bool SyncJournal::checkOwnJournal(sql::Connection &db)
{
    qint64 written = 0;
    qint64 seq = 0;
    {
        sql::Statement st(db.handle(), QStringLiteral("select offset, seq from sync_peer where computer = ?"));
        if (st.isValid() && st.bindText(1, m_id) && st.step() == SQLITE_ROW) {
            written = st.int64(0);
            seq = st.int64(1);
        }
    }
    QFile f(journalPath());
    // Missing: a new or emptied folder, which the writer starts afresh.
    if (!f.exists())
        return true;
    if (f.size() == written) {
        // replayNow compares the file's size with this and leaves out the check while they agree.
        m_knownSize = written;
        return true;
    }
    if (f.size() < written || !f.open(QIODevice::ReadWrite) || !f.seek(written)) {
        stopForDuplicateId();
        return false;
    }
    // Past what this computer recorded as written: lines of an append that the
    // program did not live to record, and perhaps a line it did not finish.
    // Both are this computer's only when every whole line is one of its own
    // changes still waiting to be handed over, in sequence.
    QSet<QPair<QString, qint64>> waiting;
    // Key and clock together identify a change. The key alone would also match an earlier change
    // of the same record.
    for (const SyncedChange &c : MyCoreData::undeliveredChanges(db))
        waiting.insert({c.key, c.hlc});
    qint64 whole = written;
    qint64 lastSeq = seq;
    bool torn = false;
    while (!f.atEnd()) {
        const QByteArray text = f.readLine(kJournalLineLimit + 2);
        if (!text.endsWith('\n')) {
            // A piece without a newline is an unfinished append only when it is the very end of
            // the file. Anywhere else it is a line longer than readers accept, and the journal is
            // then not taken for this computer's own.
            torn = f.atEnd();
            if (!torn) {
                stopForDuplicateId();
                return false;
            }
            break;
        }
        JournalLine l;
        if (parseJournalLine(QByteArrayView(text).chopped(1), &l) != JournalLineStatus::Ok || l.seq != lastSeq + 1
            || l.origin != m_id || !waiting.contains({l.key, l.hlc})) {
            stopForDuplicateId();
            return false;
        }
        lastSeq = l.seq;
        whole += text.size();
    }
    if (torn) {
        // No reader takes a line without its end; the change is written again.
        if (!f.resize(whole) || ::fsync(f.handle()) != 0) {
            qWarning("The synced logbook's journal %s ends in a part line that cannot be cut off: %s",
                     qPrintable(journalPath()), qPrintable(f.errorString()));
            return false;
        }
        qWarning("The synced logbook's journal %s ended in a part line (the program stopped while writing it): cut "
                 "off, the change is written again",
                 qPrintable(journalPath()));
    }
    // The numbering goes on behind the lines found. Their changes are still in the outbox and will
    // be written again under new numbers; readers then find the stamps no newer than what they
    // already took.
    if (whole > written
        && !db.exec(QStringLiteral("insert into sync_peer (computer, offset, seq) values (?, ?, ?) on conflict(computer) "
                                   "do update set offset = excluded.offset, seq = excluded.seq"),
                    {m_id, whole, lastSeq}))
        return false;
    m_knownSize = whole;
    return true;
}

// None stands for a purge nobody was asked about as well as for one still waiting for its answer.
// Called from the reading threads, hence the lock.
SyncJournal::PurgeAnswer SyncJournal::purgeAnswer(const QString &computer, qint64 seq)
{
    std::lock_guard g(m_stateLock);
    const auto it = m_purgeAnswers.find({computer, seq});
    return it == m_purgeAnswers.end() ? PurgeAnswer::None : it->second;
}

void SyncJournal::askForPurge(const JournalPurgeRequest &request)
{
    std::function<void(const JournalPurgeRequest &)> fn;
    {
        std::lock_guard g(m_stateLock);
        // The same purge is met in each replay until it is answered. The entry made here marks it
        // as asked, so the question comes up once, and an answer already given is not overwritten.
        if (!m_purgeAnswers.emplace(std::pair{request.computer, request.seq}, PurgeAnswer::None).second)
            return;  // asked already
        fn = m_onPurge;
    }
    qWarning("Computer %s emptied the synced logbook; its later changes wait for the answer whether to empty it here "
             "too",
             qPrintable(request.computer));
    if (fn)
        platform::runOnMain([fn, request] { fn(request); });
}

void SyncJournal::answerPurge(const JournalPurgeRequest &request, bool empty)
{
    {
        std::lock_guard g(m_stateLock);
        // Only notes the answer. The next replay reaches the purge line again and then either
        // applies it or steps over it.
        m_purgeAnswers[{request.computer, request.seq}] = empty ? PurgeAnswer::Empty : PurgeAnswer::Keep;
    }
    if (!empty)
        qWarning("The purge of the synced logbook by computer %s is not followed here", qPrintable(request.computer));
    // Without the poll, that is before start or after stop, the answer waits for the next
    // replayNow.
    if (m_poll)
        scheduleReplay();
}

// Joins two sources: the counters kept per computer in sync_peer, and the conflicts and open purge
// questions held in memory. The store is read before m_stateLock is taken, so the lock is not held
// during database work.
JournalStatus SyncJournal::status()
{
    JournalStatus s;
    s.folder = m_folder;
    s.computerId = m_id;
    s.stopped = m_stopped;
    m_store->readStore([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select computer, offset, seq, skipped, ahead, jumps, missing "
                                                      "from sync_peer where computer <> ? order by computer"));
        if (!st.isValid() || !st.bindText(1, m_id))
            return;
        while (st.step() == SQLITE_ROW)
            s.peers.append({st.text(0), st.int64(1), st.int64(2), st.int64(3), st.int64(4), st.int64(5), false,
                            st.int64(6)});
    });
    std::lock_guard g(m_stateLock);
    s.conflicts = m_conflicts;
    s.conflictsNotKept = m_conflictsNotKept;
    for (const auto &[key, answer] : m_purgeAnswers) {
        if (answer != PurgeAnswer::None)
            continue;
        auto peer = std::find_if(s.peers.begin(), s.peers.end(),
                                 [&](const JournalPeerStatus &p) { return p.computer == key.first; });
        // A computer whose journal begins with a purge has no row in sync_peer yet, as nothing of
        // it has been taken. It still gets an entry, so the open question can be shown.
        if (peer == s.peers.end())
            peer = s.peers.insert(s.peers.end(), JournalPeerStatus{key.first});
        peer->purgeWaiting = true;
    }
    return s;
}

namespace {

// An edit recorded with the fields it changed becomes a line of just those.
bool journalEditLine(const SyncedChange &c, JournalLine *l)
{
    // The caller then writes the whole QSO, as it does when the record cannot be read. `l` is
    // changed only on success, so it is still usable for that.
    if (c.fields.isEmpty())
        return false;
    const QJsonObject o = QJsonDocument::fromJson(c.fields).object();
    const QJsonObject fields = o.value(QStringLiteral("fields")).toObject();
    QHash<QString, JournalFieldStamp> was;
    // A stamp is needed for each field. Readers refuse an edit whose `was` does not match its
    // fields, so such a record is not written as an edit at all.
    if (fields.isEmpty() || !journalFieldStampsFromJson(o.value(QStringLiteral("was")), &was)
        || was.size() != fields.size()) {
        qWarning("A synced QSO edit's fields could not be read; the whole QSO is written");
        return false;
    }
    l->fields = fields;
    l->was = was;
    // The stamp of this change and not the row's: the row may have been edited again since, and
    // that later edit follows as a line of its own.
    l->hlc = c.hlc;
    l->origin = c.origin;
    return true;
}

} // namespace

// Writes committed changes to this computer's journal, with whole records taken from the rows as
// they are now. True means handed over, false leaves the changes waiting in the outbox. The order
// is fixed: check the file, build the lines, append and sync them, then record the position. If
// the program ends between the last two, checkOwnJournal recognises the lines next time.
bool SyncJournal::changesCommitted(sql::Connection &db, const QList<SyncedChange> &changes)
{
    if (m_stopped || !checkOwnJournal(db))
        return false;
    // Read only after checkOwnJournal, which may just have moved the number on.
    qint64 seq = 0;
    {
        sql::Statement st(db.handle(), QStringLiteral("select seq from sync_peer where computer = ?"));
        if (st.isValid() && st.bindText(1, m_id) && st.step() == SQLITE_ROW)
            seq = st.int64(0);
    }
    if (!QDir().mkpath(m_folder)) {
        qWarning("The synced logbook's folder %s cannot be made; changes wait", qPrintable(m_folder));
        return false;
    }
    // The journal is gone (another folder chosen): it starts afresh, its
    // sequence numbers going on, and everything the store holds follows
    // these changes into it.
    if (seq > 0 && !QFileInfo::exists(journalPath())
        && (!MyCoreData::queueEverythingForJournal(db)
            || !db.exec(QStringLiteral("update sync_peer set offset = 0 where computer = ?"), {m_id})))
        return false;
    // All lines are gathered first and appended in one write, so a failure can be undone by
    // cutting the file back to its former length.
    QByteArray out;
    sql::Statement qso(db.handle(), QStringLiteral("select %1, hlc, origin from logbook where uuid = ?")
                                        .arg(journalQsoColumns().join(QLatin1Char(','))));
    sql::Statement media(db.handle(),
                         QStringLiteral("select callsign, name, type, datetime, data, hlc, origin from data where uuid = ?"));
    sql::Statement kv(db.handle(), QStringLiteral("select type, value, hlc, origin from kv where key = ?"));
    sql::Statement stamps(db.handle(), QStringLiteral("select col, hlc, origin from sync_field where id = (select id from "
                                                      "logbook where uuid = ?)"));
    for (const SyncedChange &c : changes) {
        JournalLine l;
        // These stamps hold for deletions and purges, which have no row to read. A whole record
        // replaces them with the stamp of its row.
        l.hlc = c.hlc;
        l.origin = c.origin;
        l.key = c.key;
        switch (c.kind) {
        case SyncedChange::Kind::Purge: l.kind = JournalLine::Kind::Purge; break;
        case SyncedChange::Kind::Qso:
            if (c.deleted) {
                l.kind = JournalLine::Kind::QsoTombstone;
                break;
            }
            l.kind = JournalLine::Kind::QsoPut;
            qso.reset();
            // Gone again since: its tombstone follows in this list.
            if (!qso.bindText(1, c.key) || qso.step() != SQLITE_ROW)
                continue;
            // Comes after the row has been found, so an edit is not written for a QSO that no
            // longer exists.
            if (journalEditLine(c, &l))
                break;
            for (int i = 0; i < journalQsoColumns().size(); ++i)
                l.fields.insert(journalQsoColumns()[i], journalValueOf(qso, i));
            // Two waiting changes of one QSO may both be written with its latest state and stamp.
            // Readers take the first, and the second comes out as Older.
            l.hlc = qso.int64(int(journalQsoColumns().size()));
            l.origin = qso.text(int(journalQsoColumns().size()) + 1);
            // Fields changed on their own since the QSO was written whole keep
            // their stamps; '*' is the one the others share.
            stamps.reset();
            if (!stamps.bindText(1, c.key))
                return false;
            while (stamps.step() == SQLITE_ROW)
                l.at.insert(stamps.text(0), {stamps.int64(1), stamps.text(2)});
            break;
        case SyncedChange::Kind::Media: {
            if (c.deleted) {
                l.kind = JournalLine::Kind::MediaTombstone;
                break;
            }
            l.kind = JournalLine::Kind::MediaPut;
            media.reset();
            if (!media.bindText(1, c.key) || media.step() != SQLITE_ROW)
                continue;
            for (int i = 0; i < 4; ++i)
                l.fields.insert(kJournalMediaTexts[i], media.text(i));
            const QByteArray bytes = media.blob(4);
            const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            l.fields.insert(QStringLiteral("sha256"), sha);
            l.fields.insert(QStringLiteral("size"), double(bytes.size()));
            l.hlc = media.int64(5);
            l.origin = media.text(6);
            // The hash of the content is the file name, so equal media share one file and an
            // existing one is not written again. The file is written before the line that names
            // it, and a failure here gives up the whole batch; readers would otherwise wait for
            // bytes that were never put there.
            const QString file = QDir(mediaFolder()).filePath(sha);
            QString error;
            if (!QFileInfo::exists(file)
                && (!QDir().mkpath(mediaFolder()) || !platform::writeFileAtomically(file, bytes, &error))) {
                qWarning("Synced media file %s not written: %s", qPrintable(file), qPrintable(error));
                return false;
            }
            break;
        }
        case SyncedChange::Kind::Setting:
            // Leaves the change out without failing the batch; a reader would refuse such a line
            // in apply.
            if (MyCoreData::isPerComputerSetting(c.key))
                continue;
            if (c.deleted) {
                l.kind = JournalLine::Kind::KvDelete;
                break;
            }
            l.kind = JournalLine::Kind::KvPut;
            kv.reset();
            if (!kv.bindText(1, c.key) || kv.step() != SQLITE_ROW)
                continue;
            l.fields.insert(QStringLiteral("type"), kv.text(0));
            // An archive holds raw bytes, which a JSON string cannot carry, so it goes as base64.
            // applyKvPut turns it back by the same type name.
            l.fields.insert(QStringLiteral("value"), kv.text(0) == u"archive"
                                                         ? QString::fromLatin1(kv.blob(1).toBase64())
                                                         : kv.text(1));
            l.hlc = kv.int64(2);
            l.origin = kv.text(3);
            break;
        }
        // Numbers are given only to lines really written, behind each `continue` above. A number
        // spent on a left-out change would show up at the readers as a missing line.
        l.seq = ++seq;
        out += encodeJournalLine(l);
    }
    // The list may hold nothing to write, for example only settings kept per computer or records
    // that are gone. That counts as handed over, or the same changes would come back for ever.
    if (out.isEmpty())
        return true;
    QFile f(journalPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("The synced logbook's journal %s cannot be written: %s", qPrintable(journalPath()),
                 qPrintable(f.errorString()));
        return false;
    }
    // The length to return to if the append fails halfway.
    const qint64 before = f.size();
    // The lines must have reached the disk before their position is recorded. If the position
    // survived a power loss and the lines did not, checkOwnJournal would find the file shorter
    // than recorded and take the id for a duplicate.
    if (f.write(out) != out.size() || !f.flush() || ::fsync(f.handle()) != 0) {
        qWarning("The synced logbook's journal %s cannot be written: %s", qPrintable(journalPath()),
                 qPrintable(f.errorString()));
        // A part line at the end is left for no one: cut it off again.
        f.resize(before);
        return false;
    }
    const qint64 offset = f.size();
    f.close();
    if (!db.exec(QStringLiteral("insert into sync_peer (computer, offset, seq) values (?, ?, ?) on conflict(computer) "
                                "do update set offset = excluded.offset, seq = excluded.seq"),
                 {m_id, offset, seq})) {
        // Not handed over then: the changes stay in the outbox, so the lines
        // past the kept position are known as this computer's own (as after
        // a crash between the append and its record), not taken for another
        // computer's; they are written again, which is harmless.
        qWarning("The synced logbook's journal position was not kept: %s", qPrintable(db.errorMessage()));
        return false;
    }
    m_knownSize = offset;
    return true;
}

namespace {

// Where the reading of one journal stands between its pieces.
struct JournalReadState {
    qint64 lastSeq = 0;    // the last line taken
    qint64 gap = 0;        // lines skipped or refused since then
    bool atStart = false;  // read from the start of the file, no intact line met yet
};

// What a piece's reader needs to judge a line.
struct JournalReadRules {
    QString path;
    QString computer;
    qint64 nowMs = 0;
    // Called on a reading thread while another piece is being applied, so the function behind it
    // has to do its own locking, as purgeAnswer does.
    std::function<SyncJournal::PurgeAnswer(qint64 seq)> purgeAnswer;
};

// The whole lines of one piece of a journal, parsed.
struct JournalPiece {
    QList<JournalLine> lines;  // in order, only those after the last sequence number applied
    std::vector<JournalQsoValues> values;  // beside the lines: a QSO line's values (its fields are gone)
    // Stays 0 when nothing can be passed yet, and replayFile ends its batch on that. It also
    // covers skipped and refused lines, so it says how far to move and not how much was taken.
    qsizetype consumed = 0;    // bytes of whole lines taken
    JournalReadState state;
    int skipped = 0;
    int aheadOfClock = 0;
    int seqJumps = 0;
    qint64 missing = 0;
    bool waitForMore = false;  // the last line is still being copied
    std::optional<JournalPurgeRequest> purge;  // reading stops before it until the user answers
};

// Lines are parsed on several threads: a new computer's first replay reads
// the whole history of the others.
JournalPiece parseJournalPiece(const QByteArray &chunk, qint64 offset, qint64 fileSize, JournalReadState state,
                               const JournalReadRules &rules)
{
    // Works in three steps: cut the chunk at its newlines, parse the lines on several threads,
    // then judge them in order on one thread. The last step cannot be split up, since what becomes
    // of a line depends on the number and gap the lines before it left.
    JournalPiece out;
    out.state = state;
    std::vector<QByteArrayView> texts;
    std::vector<qsizetype> starts;
    qsizetype pos = 0;
    // The chunk is read longer than kJournalReadChunk by one full line, so a line that starts
    // before this bound is there to its end. Lines starting behind it are left to the next piece.
    while (pos < chunk.size() && pos < kJournalReadChunk) {
        const qsizetype end = chunk.indexOf('\n', pos);
        if (end < 0) {
            // No line end yet: the sync service may still be copying. A
            // piece longer than any line can be is no line: skipped.
            if (pos == 0 && chunk.size() > kJournalLineLimit) {
                // The whole chunk is passed over. What remains of the line meets the next piece,
                // where it is overlong again or, once its newline is there, fails its checksum.
                ++out.skipped;
                ++out.state.gap;
                qWarning("Synced logbook journal %s: an overlong line at byte %lld skipped", qPrintable(rules.path),
                         offset);
                out.consumed = chunk.size();
            }
            break;
        }
        texts.emplace_back(chunk.constData() + pos, end - pos);
        starts.push_back(pos);
        pos = end + 1;
    }
    std::vector<JournalLine> parsed(texts.size());
    std::vector<JournalLineStatus> status(texts.size());
    std::vector<JournalQsoValues> values(texts.size());
    // Each thread writes only to its own range of vectors sized beforehand, so no lock is needed.
    const auto parseRange = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            status[i] = parseJournalLine(texts[i], &parsed[i]);
            if (status[i] == JournalLineStatus::Ok && parsed[i].kind == JournalLine::Kind::QsoPut) {
                values[i] = journalQsoValues(parsed[i]);
                // Applied from its values alone: the fields are freed here, on
                // the reading threads, not after the piece (an edit keeps them:
                // it may wait for its QSO).
                if (parsed[i].was.isEmpty())
                    parsed[i].fields = QJsonObject();
            }
        }
    };
    // One of the cores this process may use is left to the thread that
    // applies the previous piece meanwhile: it is the one everything waits for.
    const size_t workers = texts.size() < 4096 ? 1 : std::clamp<size_t>(size_t(QThread::idealThreadCount() - 1), 1, 8);
    // Fewer than 4096 lines are parsed right here without starting a thread, as is everything on a
    // machine with one core.
    if (workers == 1) {
        parseRange(0, texts.size());
    } else {
        std::vector<std::thread> threads;
        // Rounded up so that no line is left over. 10000 lines and 4 workers give steps of 2500:
        // three threads start at 2500, 5000 and 7500, and this thread takes the first 2500 itself.
        const size_t step = (texts.size() + workers - 1) / workers;
        for (size_t from = step; from < texts.size(); from += step)
            threads.emplace_back(parseRange, from, std::min(texts.size(), from + step));
        parseRange(0, std::min(texts.size(), step));
        for (std::thread &t : threads)
            t.join();
    }
    out.lines.reserve(qsizetype(texts.size()));
    out.values.reserve(texts.size());
    // The line after i is intact, in time and numbered right after it.
    const auto journalGapGoesOn = [&](size_t i) {
        return i + 1 < texts.size() && status[i + 1] == JournalLineStatus::Ok && parsed[i + 1].seq == parsed[i].seq + 1
               && !journalClockTooFarAhead(parsed[i + 1].hlc, rules.nowMs);
    };
    JournalReadState &st = out.state;
    for (size_t i = 0; i < texts.size(); ++i) {
        const qsizetype lineEnd = starts[i] + texts[i].size() + 1;
        // A wrong checksum means "not complete yet" only for a line that reaches the end of the
        // file. Further up the same result is damage, because lines after it have already arrived.
        // `consumed` stays in front of the line, so it is read again.
        if (status[i] == JournalLineStatus::BadCrc && offset + lineEnd >= fileSize) {
            out.waitForMore = true;  // half-copied: read again next time
            break;
        }
        JournalLine &l = parsed[i];
        if (status[i] != JournalLineStatus::Ok) {
            ++out.skipped;
            // The line used up one number, which cannot be read from it. Counting it here keeps
            // the next intact line from looking like a jump.
            ++st.gap;
            qWarning("Synced logbook journal %s: a damaged or unknown line at byte %lld skipped", qPrintable(rules.path),
                     offset + starts[i]);
        } else if (journalClockTooFarAhead(l.hlc, rules.nowMs)) {
            // Its sequence number is not taken either: a forged line must not
            // hide the real one that follows with the same number.
            ++out.aheadOfClock;
            ++st.gap;
            st.atStart = false;
        } else if (l.seq <= st.lastSeq) {
            st.atStart = false;  // taken before (the journal is read again from its start)
        } else if (const qint64 leftOut = !st.atStart && st.lastSeq > 0 ? l.seq - (st.lastSeq + 1 + st.gap) : 0;
                   leftOut > 0 && !journalGapGoesOn(i)) {
            // Numbers left out: a gap when the next line goes on from this
            // one; otherwise a forged number that would silence the lines
            // after it, refused as damage. Without a next line yet it waits.
            if (i + 1 == texts.size()) {
                // At the end of the file the next line may still come, so reading stops here for
                // now. If only the piece ends, `consumed` stays in front of this line and the next
                // piece starts with it, its follower in view.
                out.waitForMore = offset + lineEnd >= fileSize;
                break;
            }
            ++out.seqJumps;
            ++st.gap;
        } else {
            // Lines that were never written (or never arrived): counted, and
            // the lines after them are taken.
            if (leftOut > 0) {
                out.missing += leftOut;
                qWarning("Synced logbook journal %s: %lld lines before line %lld are missing", qPrintable(rules.path),
                         leftOut, l.seq);
            }
            st.atStart = false;
            if (l.kind == JournalLine::Kind::Purge) {
                const SyncJournal::PurgeAnswer answer =
                    rules.purgeAnswer ? rules.purgeAnswer(l.seq) : SyncJournal::PurgeAnswer::None;
                if (answer == SyncJournal::PurgeAnswer::None) {
                    // Neither the state nor `consumed` has moved past the purge, so the next
                    // replay finds the same line again, by then perhaps with an answer. Nothing
                    // behind it is taken meanwhile.
                    out.purge = JournalPurgeRequest{rules.computer, l.seq, l.hlc};
                    break;
                }
                if (answer == SyncJournal::PurgeAnswer::Keep) {
                    // The number counts as taken although nothing is applied, which is what keeps
                    // the question from coming up again. An answer of Empty falls through, and the
                    // purge becomes an ordinary line.
                    st.lastSeq = l.seq;
                    st.gap = 0;
                    out.consumed = lineEnd;
                    continue;
                }
            }
            st.lastSeq = l.seq;
            st.gap = 0;
            out.lines.append(std::move(l));
            out.values.push_back(std::move(values[i]));
        }
        out.consumed = lineEnd;
    }
    return out;
}

} // namespace

// Goes on from the offset, number and gap kept for this computer and applies the rest in batches.
// Each batch stores its rows together with the new position, so one that fails is read again from
// where it began. It returns when nothing new is left, a batch fails, the last line is incomplete,
// or a purge waits for an answer; that purge is left in `held`, which must not be null.
JournalReplayStats SyncJournal::replayFile(const QString &path, const QString &computer,
                                           std::optional<JournalPurgeRequest> *held)
{
    JournalReplayStats stats;
    qint64 offset = 0;
    JournalReadState state;
    m_store->readStore([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select offset, seq, gap from sync_peer where computer = ?"));
        if (st.isValid() && st.bindText(1, computer) && st.step() == SQLITE_ROW) {
            offset = st.int64(0);
            state.lastSeq = st.int64(1);
            state.gap = st.int64(2);
        }
    });
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return stats;
    const QString media = mediaFolder();
    JournalReadRules rules;
    rules.path = path;
    rules.computer = computer;
    // One moment for the whole file, also handed to the applier, so a line let through while
    // reading is not refused for its clock while applying.
    rules.nowMs = m_nowMs();
    rules.purgeAnswer = [this, computer](qint64 seq) { return purgeAnswer(computer, seq); };
    for (;;) {
        const qint64 size = f.size();
        // Shorter than what was read: the computer started it afresh (a new
        // folder); its sequence numbers go on, so nothing is applied twice.
        if (size < offset)
            offset = 0;
        if (size <= offset)
            return stats;
        // At the start of a file the first number may be any: a journal begun afresh in another
        // folder can start at 500, and that is not 499 missing lines.
        state.atStart = offset == 0;
        JournalReplayStats batch;
        std::vector<JournalConflict> batchConflicts;
        qint64 newOffset = offset;
        JournalReadState after = state;
        bool waitForMore = false;
        // One transaction takes up to kJournalTransactionBytes, read piece by
        // piece so memory stays bounded; the next piece is parsed while one
        // is applied.
        const bool ok = m_store->replayBatch([&](sql::Connection &db, std::map<qint64, QString> &entities, bool &changed) {
            // Everything the function reports through captured variables is set back first, so
            // each run starts from the same position and with empty counts.
            batch = {};
            batchConflicts.clear();
            newOffset = offset;
            after = state;
            waitForMore = false;
            held->reset();
            const qint64 end = std::min(size, offset + kJournalTransactionBytes);
            // Runs on another thread and uses `f`. The next one starts only after the result of
            // the last was fetched, and the applying thread leaves the file alone meanwhile, so
            // they need no lock for it.
            const auto parseAt = [&f, &rules, size](qint64 at, JournalReadState before, JournalPiece done) {
                done = {};  // the previous piece is freed here, off the applying thread
                JournalPiece piece;
                piece.state = before;
                // Read, not mapped: a sync service that shortens the file in
                // place would turn a mapping into a crash.
                if (!f.seek(at))
                    return piece;
                const QByteArray chunk = f.read(std::min(size - at, kJournalReadChunk + kJournalLineLimit + 1));
                return parseJournalPiece(chunk, at, size, before, rules);
            };
            std::future<JournalPiece> next = std::async(std::launch::async, parseAt, newOffset, after, JournalPiece{});
            JournalApplier applier(db, media);
            applier.setNowMs(rules.nowMs);
            // Negative means the store's QSOs are not counted yet. The choice about indexes and
            // triggers is thus made once per batch, before its first line is applied.
            qint64 stored = -1;
            bool rebuildIndexes = false;
            QStringList triggers;
            JournalPiece piece;
            JournalPiece previous;
            const auto applyPieces = [&]() -> bool {
                for (;;) {
                    piece = next.get();
                    if (piece.purge)
                        *held = piece.purge;
                    // Nothing can be passed, and get has emptied `next`, so no further piece is
                    // being read.
                    if (piece.consumed == 0)
                        return true;
                    const qint64 pieceEnd = newOffset + piece.consumed;
                    // Reading ahead starts before this piece is applied. It can, because the state
                    // after this piece is already known from parsing. No piece is started once the
                    // transaction is full, the last line is incomplete or a purge is held.
                    if (pieceEnd < end && !piece.waitForMore && !piece.purge)
                        next = std::async(std::launch::async, parseAt, pieceEnd, piece.state, std::move(previous));
                    if (stored < 0) {
                        {
                            sql::Statement n(db.handle(), QStringLiteral("select count(*) from logbook"));
                            stored = n.isValid() && n.step() == SQLITE_ROW ? n.int64(0) : 0;
                        }
                        // A large batch into a store with fewer QSOs (a new
                        // computer) is applied faster with the lookup indexes
                        // built afterwards; its size is judged from its first piece.
                        const double expected = double(piece.lines.size()) * double(end - offset) / double(piece.consumed);
                        // Example: 8000 lines in a first piece of 4 MiB and 128 MiB to go make
                        // about 256000 lines. For a store of 50000 QSOs the indexes are built
                        // afterwards, for one of 300000 they stay.
                        rebuildIndexes = expected >= 10000 && expected >= double(stored);
                        // Recording is off and every line carries its UUID and
                        // stamp: the insert triggers have nothing to do either.
                        if (rebuildIndexes
                            && (!LogbookFile::dropIndexes(db) || !MyCoreData::setAsideQsoInsertTriggers(db, &triggers)))
                            return false;
                    }
                    batch.skipped += piece.skipped;
                    batch.aheadOfClock += piece.aheadOfClock;
                    batch.seqJumps += piece.seqJumps;
                    batch.missing += piece.missing;
                    for (qsizetype k = 0; k < piece.lines.size(); ++k) {
                        const JournalLine &l = piece.lines.at(k);
                        switch (applier.apply(l, entities, &piece.values[size_t(k)])) {
                        case JournalApply::Applied:
                            ++batch.applied;
                            changed = true;
                            break;
                        case JournalApply::Older: ++batch.older; break;
                        case JournalApply::WaitingForQso: ++batch.waiting; break;
                        case JournalApply::WaitingForMedia:
                            ++batch.waiting;
                            // The line is kept in the same batch that moves the position past it,
                            // so retryWaitingMedia can try it again without the journal. Edits
                            // waiting for their QSO have already been parked by applyQsoFields.
                            if (!db.exec(QStringLiteral("insert or replace into sync_pending_media (uuid, hlc, line) "
                                                        "values (?, ?, ?)"),
                                         {l.key, l.hlc, encodeJournalLine(l)}))
                                return false;
                            break;
                        case JournalApply::Refused:
                            // A refused line does not stop the journal. Its number has been taken,
                            // so it is counted and the next lines follow.
                            ++batch.skipped;
                            qWarning("Synced logbook journal %s: line %lld refused", qPrintable(path), l.seq);
                            break;
                        }
                    }
                    newOffset = pieceEnd;
                    // Position and reading state move together, and only after all lines of the
                    // piece were applied.
                    after = piece.state;
                    waitForMore = piece.waitForMore;
                    previous = std::move(piece);
                    // No piece was started above, so this was the last one of the batch.
                    if (!next.valid())
                        return true;
                }
            };
            const bool applied = applyPieces();
            // A piece still being parsed is waited for (it reads the file).
            if (next.valid())
                next.wait();
            if (!applied)
                return false;
            // Done before the early return below, so that a batch that ends well has its triggers
            // back.
            if (!MyCoreData::putBackTriggers(db, triggers))
                return false;
            if (newOffset == offset)
                return true;
            if (!applier.finish() || (rebuildIndexes && !LogbookFile::createIndexes(db)))
                return false;
            batchConflicts = std::move(applier.conflicts());
            // Offset, number and gap are replaced, while skipped, ahead, jumps and missing add up
            // over all batches for the status.
            return db.exec(QStringLiteral("insert into sync_peer (computer, offset, seq, skipped, ahead, jumps, gap, "
                                          "missing) values (?, ?, ?, ?, ?, ?, ?, ?) on conflict(computer) do update set "
                                          "offset = excluded.offset, seq = excluded.seq, skipped = skipped + "
                                          "excluded.skipped, ahead = ahead + excluded.ahead, jumps = jumps + "
                                          "excluded.jumps, gap = excluded.gap, missing = missing + excluded.missing"),
                           {computer, newOffset, after.lastSeq, batch.skipped, batch.aheadOfClock, batch.seqJumps,
                            after.gap, batch.missing});
        });
        // The counts of a failed batch are dropped and the journal's position stays. What earlier
        // batches did remains and is reported.
        if (!ok || newOffset == offset)
            return stats;
        stats.applied += batch.applied;
        stats.older += batch.older;
        stats.waiting += batch.waiting;
        stats.skipped += batch.skipped;
        stats.aheadOfClock += batch.aheadOfClock;
        stats.seqJumps += batch.seqJumps;
        stats.missing += batch.missing;
        if (!batchConflicts.empty()) {
            // Conflicts are told only after their batch succeeded. Reported earlier, those of a
            // failed batch would be listed once more when it is repeated.
            std::lock_guard g(m_stateLock);
            for (JournalConflict &c : batchConflicts) {
                qWarning("Synced QSO %s %s: field %s changed here and on computer %s; kept \"%s\", replaced \"%s\"",
                         qPrintable(c.callsign), qPrintable(c.dateTime), qPrintable(c.field), qPrintable(c.computer),
                         qPrintable(c.kept), qPrintable(c.replaced));
                m_conflicts.append(std::move(c));
            }
            // A journal that conflicts without end does not grow the list without end.
            if (m_conflicts.size() > kJournalConflictsKept) {
                // The oldest entries go, and their number is kept so the status can say that the
                // list is not complete.
                m_conflictsNotKept += m_conflicts.size() - kJournalConflictsKept;
                m_conflicts.remove(0, m_conflicts.size() - kJournalConflictsKept);
            }
        }
        offset = newOffset;
        state = after;
        // Otherwise another round begins, for what was over the transaction's limit or has been
        // appended since.
        if (waitForMore || held->has_value())
            return stats;
    }
}

// Tries the media records whose file was not here yet. They are read first without a write batch,
// so nothing is written when none waits. Each line goes through apply again with its stamp judged
// anew, because a newer record or a deletion may have come in between.
JournalReplayStats SyncJournal::retryWaitingMedia()
{
    JournalReplayStats stats;
    QList<JournalLine> waiting;
    m_store->readStore([&](sql::Connection &db) {
        sql::Statement st(db.handle(), QStringLiteral("select line from sync_pending_media"));
        while (st.isValid() && st.step() == SQLITE_ROW) {
            QByteArray text = st.blob(0);
            text.chop(1);
            JournalLine l;
            if (parseJournalLine(text, &l) == JournalLineStatus::Ok)
                waiting.append(l);
        }
    });
    if (waiting.isEmpty())
        return stats;
    const QString media = mediaFolder();
    m_store->replayBatch([&](sql::Connection &db, std::map<qint64, QString> &entities, bool &changed) {
        // Counted from zero in each run of the batch function.
        stats = {};
        JournalApplier applier(db, media);
        for (const JournalLine &l : std::as_const(waiting)) {
            const JournalApply r = applier.apply(l, entities);
            if (r == JournalApply::WaitingForMedia) {
                ++stats.waiting;
                continue;
            }
            if (r == JournalApply::Applied) {
                ++stats.applied;
                changed = true;
            }
            // Applied, Older and Refused all end the waiting. The clock is part of the condition
            // so that a newer record waiting under the same uuid stays.
            if (!db.exec(QStringLiteral("delete from sync_pending_media where uuid = ? and hlc = ?"), {l.key, l.hlc}))
                return false;
        }
        return applier.finish();
    });
    return stats;
}

JournalReplayStats SyncJournal::replayNow()
{
    // Only one replay at a time, whether it comes from the queue or from a direct call. Two of
    // them would read the same position and apply the same lines twice.
    std::lock_guard g(m_lock);
    // Writes queued before (this computer's own journal lines among them) land first.
    MyCoreData::waitForQueuedWrites();
    JournalReplayStats stats;
    // The own journal is looked at where it is appended to: on the write
    // queue; only when it is not as long as this computer last saw it.
    const QFileInfo own(journalPath());
    if (!m_stopped && own.exists() && own.size() != m_knownSize)
        m_store->maintain([this](sql::Connection &db) { checkOwnJournal(db); });
    const QDir dir(m_folder);
    const QStringList files = dir.entryList({QStringLiteral("journal-*.tvkj")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        // "journal-" has 8 characters and ".tvkj" has 5. "journal-abc.tvkj" has 16, so 16 - 8 - 5
        // = 3 characters from position 8 on give "abc".
        const QString computer = name.mid(8, name.size() - 8 - 5);
        if (computer == m_id || computer.isEmpty())
            continue;
        // A journal is a file of the folder: a link pointing out of it is
        // not read (it could name any file this user may read).
        if (const QFileInfo file(dir.filePath(name)); file.isSymLink()) {
            const QString target = file.canonicalFilePath();
            // The target is empty when the link leads nowhere. A link to a file lying directly in
            // the synced folder is still followed.
            if (target.isEmpty() || QFileInfo(target).canonicalPath() != dir.canonicalPath()) {
                // The folder is looked at every few seconds, so each name is warned about once and
                // not on every pass.
                if (!m_toldLinks.contains(name)) {
                    m_toldLinks.insert(name);
                    qWarning("Synced logbook journal %s skipped: it links out of the synced folder", qPrintable(name));
                }
                continue;
            }
        }
        std::optional<JournalPurgeRequest> held;
        const JournalReplayStats s = replayFile(dir.filePath(name), computer, &held);
        stats.applied += s.applied;
        stats.older += s.older;
        stats.waiting += s.waiting;
        stats.skipped += s.skipped;
        stats.aheadOfClock += s.aheadOfClock;
        stats.seqJumps += s.seqJumps;
        stats.missing += s.missing;
        // One warning per computer for the life of this object; the running counts are in
        // sync_peer.
        if ((s.aheadOfClock > 0 || s.seqJumps > 0) && !m_toldRefusal.contains(computer)) {
            m_toldRefusal.insert(computer);
            qWarning("Synced logbook journal %s: %d lines stamped more than a day ahead of this computer's clock and "
                     "%d lines whose sequence numbers jump were refused; the synced logbook's status counts them",
                     qPrintable(dir.filePath(name)), s.aheadOfClock, s.seqJumps);
        }
        // Asked after replayFile has returned, so no database batch is open when the question goes
        // out.
        if (held)
            askForPurge(*held);
    }
    // Comes after all journals, so records that were parked just now get a second look too, and
    // files that arrived without any new line are noticed.
    const JournalReplayStats media = retryWaitingMedia();
    stats.applied += media.applied;
    stats.waiting = stats.waiting + media.waiting;
    return stats;
}

void SyncJournal::scheduleReplay()
{
    // Only one replay is queued or running. However many requests arrive during it, they come down
    // to the flag and thus to one more round.
    if (m_replayRunning.exchange(true)) {
        m_replayAgain = true;
        return;
    }
    // Static, so all journals in the process share one queue and their replays follow one another.
    static platform::SerialQueue queue(QStringLiteral("synced-journal-replay"));
    queue.async([weak = weak_from_this()] {
        for (;;) {
            // Locked anew for each round: a queued replay does not keep the journal alive, and
            // once the last owner has let go the loop ends.
            auto self = weak.lock();
            if (!self)
                return;
            // Cleared before the replay and not after it, so a request that comes in while files
            // are being read sets it again and gets its own round.
            self->m_replayAgain = false;
            self->replayNow();
            if (!self->m_replayAgain) {
                self->m_replayRunning = false;
                return;
            }
        }
    });
}

void SyncJournal::start()
{
    // A second start does nothing while the timer exists. After stop it can be started again.
    if (m_poll)
        return;
    // A QTimer fires only on a thread with a running event loop, so start has to be called on such
    // a thread.
    m_poll = new QTimer();
    m_poll->setInterval(kJournalPollMs);
    // Holds the journal weakly, so timer and watcher do not keep it alive. weak_from_this gives
    // something to lock only when the object is owned by a shared_ptr; without that the calls do
    // nothing.
    auto again = [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->scheduleReplay();
    };
    QObject::connect(m_poll, &QTimer::timeout, again);
    m_poll->start();
    // The poll covers a folder made later and services whose writes the
    // watcher does not see.
    m_watcher = new QFileSystemWatcher();
    // Only an existing folder can be watched. For one that is made later the poll is what notices
    // the journals.
    if (QFileInfo::exists(m_folder))
        m_watcher->addPath(m_folder);
    QObject::connect(m_watcher, &QFileSystemWatcher::directoryChanged, again);
    // The first replay starts now instead of one interval later.
    again();
}

// Ends the triggers but does not wait for a replay already running. Clearing the pointers makes a
// second call harmless, and the destructor makes one. It also keeps answerPurge from scheduling a
// replay.
void SyncJournal::stop()
{
    // deleteLater: the last owner may let go on another thread.
    if (m_poll)
        m_poll->deleteLater();
    m_poll = nullptr;
    if (m_watcher)
        m_watcher->deleteLater();
    m_watcher = nullptr;
}

} // namespace tvk::logbook
