// DX info strings: per entity, band by band and per mode class, whether it is
// worked and how it is confirmed; cached in table dxlist. Also the eQSL and
// credited variants, the mode summaries and the entity listings.
#include <QDebug>
#include <QSet>

#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <map>
#include <unordered_map>
#include <vector>

#include "common/MyCommonFucs.h"
#include "logbook/LogAnswerInternal.h"
#include "logbook/LogModel.h"
#include "logbook/LogRows.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::logbook {

using namespace answers;
using common::MyCommonFucs;

namespace {

// Twelve groups of three letters with a space between them: 12 * 3 + 11 = 47. A stored text
// shorter than this is not taken as a main string.
constexpr int kMainLength = 47;

// Position in the 12-group main string, or -1.
int mainPos(qint64 xBand, qint64 xMode)
{
    // Band number 20, which pos13 puts in the 60 m group, falls out here, so QSOs on 60 m leave
    // the main string's letters alone.
    if (xBand < 1 || xBand > 12 || xMode < 1 || xMode > 3)
        return -1;
    // A group takes four characters, three letters and the space after it. Band 1 with mode 1
    // gives 0; band 12 with mode 3 gives 44 + 2 = 46, the last index of a 47-character string.
    return int((xBand - 1) * 4 + (xMode - 1));
}

// Position in the 13-group layout (60 m third), or -1.
int pos13(qint64 xBand, qint64 xMode)
{
    if (xMode < 1 || xMode > 3)
        return -1;
    // Bands 1 and 2 keep their group, band 20 becomes group 3 and bands 3 to 12 move up by one.
    // Band 3 with mode 1 gives group 4 and position 12, where mainPos gives 8.
    qint64 group;
    if (xBand == 1 || xBand == 2)
        group = xBand;
    else if (xBand == 20)
        group = 3;
    else if (xBand >= 3 && xBand <= 12)
        group = xBand + 1;
    else
        return -1;
    return int((group - 1) * 4 + (xMode - 1));
}

// 13 * 3 + 12 = 51 characters, the same length and group order as computeCombined produces, so
// pos13 fits both.
QString empty13() { return QStringLiteral("... ... ... ... ... ... ... ... ... ... ... ... ..."); }

// Builds the 12-group string straight from the logbook. Returns an empty text when no row matches,
// which callers can tell from a string of dots.
QString computeMain(sql::Connection &db, qint64 n)
{
    QString s = LogModel::emptyMainString();
    bool any = false;
    eachRow(db,
            QStringLiteral("select band, mode, qsl, lotwqsl from logbook where dxccadif=? and %1<=2 "
                           "group by band, mode, qsl, lotwqsl")
                .arg(QLatin1String(kSatLen)),
            {n}, [&](const sql::Statement &st) {
                // Set before the position is checked: an entity worked only on a band outside the
                // 12 groups gets a string of dots, not the empty text.
                any = true;
                const int p = mainPos(MyCommonFucs::band2xBand(st.text(0)), MyCommonFucs::mode2xMode(textAt(st, 1)));
                if (p >= 0)
                    applyLetter(s[p], isPaper(st.text(2)), isLotw(st.text(3)));
            });
    return any ? s : QString(QLatin1String(""));
}

// The three letters of one group, satellite or 60 m, one per mode class. Without matching rows the
// result stays three dots, so its length is 3 in either case.
QString computeGroup(sql::Connection &db, qint64 n, bool sat)
{
    QString s = QStringLiteral("...");
    // This range keeps the keys apart: n + 1000 ends at 1599 and n + 2000 starts at 2001, so a 60
    // m row and a satellite row cannot share one.
    if (!sat && (n < 1 || n > 599))
        return s;
    const QString where = sat ? QStringLiteral("%1>2").arg(QLatin1String(kSatLen))
                              : QStringLiteral("band='60m' and %1<2").arg(QLatin1String(kSatLen));
    eachRow(db,
            QStringLiteral("select qsl, mode, lotwqsl from logbook where dxccadif=? and %1 group by qsl, mode, lotwqsl")
                .arg(where),
            {n}, [&](const sql::Statement &st) {
                const qint64 m = MyCommonFucs::mode2xMode(textAt(st, 1));
                if (m >= 1 && m <= 3)
                    applyLetter(s[int(m - 1)], isPaper(st.text(0)), isLotw(st.text(2)));
            });
    return s;
}

// The band or mode number of each distinct text of a column, worked out once
// per pass. `marker`: NULL and "(null)" read as the empty text (as textAt
// reads them); else NULL reads as no text (as Statement::text does).
class ColumnClasses {
public:
    ColumnClasses(qint64 (*of)(const QString &), bool marker) : m_of(of), m_marker(marker) {}
    // Returns the class number for the current row's column. The raw UTF-8 bytes are the lookup
    // key, so converting to QString and calling the mapping function happen once per distinct
    // text, not once per row.
    qint64 at(sqlite3_stmt *st, int col)
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        // SQL NULL has no bytes to look up, so its number is kept apart from the map. An empty
        // text goes through the map under the empty key.
        if (!p) {
            if (!m_null)
                m_null = m_of(m_marker ? QString(QLatin1String("")) : QString());
            return *m_null;
        }
        // The byte count is asked for after sqlite3_column_text, because that call may convert the
        // value and so change its length. The bytes are copied since SQLite's pointer does not
        // outlive the step to the next row.
        std::string key(p, size_t(sqlite3_column_bytes(st, col)));
        const auto it = m_known.find(key);
        if (it != m_known.end())
            return it->second;
        QString text = QString::fromUtf8(key.data(), qsizetype(key.size()));
        if (text.isNull() || (m_marker && text == u"(null)"))
            text = QLatin1String("");
        return m_known.emplace(std::move(key), m_of(text)).first->second;
    }

private:
    qint64 (*m_of)(const QString &);
    bool m_marker;
    std::optional<qint64> m_null;
    std::unordered_map<std::string, qint64> m_known;
};

// Compares inside SQLite's own buffer, without building a QString for each row. NULL and longer
// texts do not match.
bool columnIs(sqlite3_stmt *st, int col, char c)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return p && sqlite3_column_bytes(st, col) == 1 && p[0] == c;
}

// The three texts of an entity at once: one pass over its QSOs instead of
// one query per text, and no grouping (sorting the rows costs more than
// reading them; the letters do not depend on the order of the rows nor on
// how often one counts). A row counts for the main text with a satellite
// name of at most two characters, for the satellite text with a longer one,
// and for the 60 m text on 60 m with a name of at most one: the rows the
// separate queries above count.
struct EntityTexts {
    QString main, sat, sixty;
};

// The texts of one entity, row by row. A row's columns from `at` on: band,
// mode, qsl, lotwqsl, the satellite class (kSatClass) and whether the band is
// 60 m.
class EntityTextsBuilder {
public:
    // Starts from dots, so an entity without QSOs still has valid satellite and 60 m texts. The 60
    // m text is filled for numbers 1 to 599 only, the same range computeGroup accepts.
    explicit EntityTextsBuilder(qint64 n)
        : m_t{LogModel::emptyMainString(), QStringLiteral("..."), QStringLiteral("...")}, m_sixty(n >= 1 && n <= 599)
    {
    }
    // Merges one row into the texts. The column order must match rowColumnsForTexts; `at` is 0
    // when the row starts with the band and 1 when the entity number comes first, as in
    // computeMany.
    void add(sqlite3_stmt *row, int at, ColumnClasses &bands, ColumnClasses &modes)
    {
        const qint64 satClass = sqlite3_column_int64(row, at + 4);
        const qint64 m = modes.at(row, at + 1);
        const bool paper = columnIs(row, at + 2, 'R') || columnIs(row, at + 2, 'X') || columnIs(row, at + 2, 'G');
        const bool lotw = columnIs(row, at + 3, 'X');
        // Classes 0 and 1 are names of up to two characters. A name of exactly two, class 1,
        // counts for the main text but for neither of the other two.
        if (satClass <= 1) {
            m_any = true;
            // As in computeMain, the row has already counted as a QSO, even when its band or mode
            // has no place in the main string.
            const int p = mainPos(bands.at(row, at), m);
            if (p >= 0)
                applyLetter(m_t.main[p], paper, lotw);
        }
        // The satellite and 60 m texts are indexed by m - 1, so a mode outside the three classes
        // must stop here.
        if (m < 1 || m > 3)
            return;
        if (satClass == 2)
            applyLetter(m_t.sat[int(m - 1)], paper, lotw);
        else if (satClass == 0 && m_sixty && sqlite3_column_int64(row, at + 5) != 0)
            applyLetter(m_t.sixty[int(m - 1)], paper, lotw);
    }
    // Returns a copy in which the main text is emptied if no row counted for it. The renewal
    // relies on that to leave out main rows of entities without QSOs.
    EntityTexts texts() const
    {
        EntityTexts t = m_t;
        if (!m_any)
            t.main = QLatin1String("");
        return t;
    }

private:
    EntityTexts m_t;
    bool m_sixty;
    bool m_any = false;
};

QString rowColumnsForTexts()
{
    // The satellite class is worked out in SQL, so the builder reads a small integer instead of
    // measuring the name. Both places marked %1 are filled by the single arg call.
    return QStringLiteral("band, mode, qsl, lotwqsl, case when %1>2 then 2 when %1=2 then 1 else 0 end, band='60m'")
        .arg(QLatin1String(kSatLen));
}

// Reads one entity through its number. A new ColumnClasses pair serves just this pass, so nothing
// is remembered between calls.
EntityTexts computeAll(sql::Connection &db, qint64 n)
{
    EntityTextsBuilder b(n);
    ColumnClasses bands(&MyCommonFucs::band2xBand, false), modes(&MyCommonFucs::mode2xMode, true);
    eachRow(db, QStringLiteral("select %1 from logbook where dxccadif=?").arg(rowColumnsForTexts()), {n},
            [&](const sql::Statement &st) { b.add(st.handle(), 0, bands, modes); });
    return b.texts();
}

qint64 countOf(sql::Connection &db, const QString &statement, const QVariantList &values)
{
    // Stays 0 when the query yields no row.
    qint64 n = 0;
    eachRow(db, statement, values, [&](const sql::Statement &st) { n = st.int64(0); });
    return n;
}

// The texts of several entities. When their QSOs are a good part of the log
// (a first replay brings a whole log), one pass over all rows in the table's
// order costs less than looking each of their rows up through the entity's
// index; else each entity is read through the index.
std::map<qint64, EntityTexts> computeMany(sql::Connection &db, const std::vector<qint64> &entities)
{
    std::map<qint64, EntityTexts> out;
    QVariantList values;
    QStringList marks;
    // The map removes duplicates, so the placeholders and the bound values match one to one, and
    // `values` holds the number of distinct entities.
    for (const qint64 n : entities)
        if (!out.count(n)) {
            out[n];
            values << n;
            marks << QStringLiteral("?");
        }
    const QString in = QStringLiteral("dxccadif in (%1)").arg(marks.join(u','));
    // 999 is the long-standing default limit for bound values in SQLite. The counts run only for 3
    // to 999 entities. The scan is chosen from a quarter of the log on: with 1000 rows, 250 of
    // them give 4 * 250 >= 1000, while 249 give 996 and the index is used.
    const bool scan = values.size() >= 3 && values.size() <= 999
                      && 4 * countOf(db, QStringLiteral("select count(*) from logbook where ") + in, values)
                             >= countOf(db, QStringLiteral("select count(*) from logbook"), {});
    if (!scan) {
        for (auto &[n, t] : out)
            t = computeAll(db, n);
        return out;
    }
    // One builder per requested entity, made before the rows are read, so an entity without rows
    // still gets its dotted texts and its empty main text.
    std::map<qint64, EntityTextsBuilder> builders;
    for (const auto &entry : out)
        builders.emplace(entry.first, EntityTextsBuilder(entry.first));
    ColumnClasses bands(&MyCommonFucs::band2xBand, false), modes(&MyCommonFucs::mode2xMode, true);
    // "not indexed" makes SQLite walk the table in its own order instead of jumping through the
    // index. The entity number is column 0, so the builder's columns start at 1.
    eachRow(db, QStringLiteral("select dxccadif, %1 from logbook not indexed where %2").arg(rowColumnsForTexts(), in),
            values, [&](const sql::Statement &st) {
                const auto b = builders.find(sqlite3_column_int64(st.handle(), 0));
                if (b != builders.end())
                    b->second.add(st.handle(), 1, bands, modes);
            });
    // Both maps were filled from the same keys, so at() finds a builder for each entry.
    for (auto &[n, t] : out)
        t = builders.at(n).texts();
    return out;
}

// Reads dxlist on the connection given, so inside a write job it sees what that job has already
// written. A missing row reads as the empty text.
QString stored(sql::Connection &db, qint64 key)
{
    QString info = QLatin1String("");
    eachRow(db, QStringLiteral("select info from dxlist where dxccadif=?"), {key},
            [&](const sql::Statement &st) { info = textAt(st, 0); });
    return info;
}

bool replaceRow(sql::Connection &db, const QString &dxcc, const QString &info, qint64 key)
{
    // Null strings are turned into empty ones before binding, so a null QString and an empty one
    // are stored alike.
    return db.exec(QStringLiteral("replace into dxlist (dxcc, info, dxccadif) values (?,?,?)"),
                   {dxcc.isNull() ? QString(QLatin1String("")) : dxcc, info.isNull() ? QString(QLatin1String("")) : info,
                    key});
}

// The dxcc text of a group row. Entity 230 has its 60 m letters under key 1230 with the text
// "230_60m" and its satellite letters under key 2230 with "230_SAT".
QString key60Text(qint64 n) { return QStringLiteral("%1_60m").arg(n); }
QString keySatText(qint64 n) { return QStringLiteral("%1_SAT").arg(n); }

} // namespace

QString LogModel::emptyMainString()
{
    return QStringLiteral("... ... ... ... ... ... ... ... ... ... ... ...");
}

// Serves a dxlist text from memory while the logbook is unchanged, else reads it. With threeOnly
// the stored text comes back as it is, since group rows hold three letters; otherwise a missing or
// short one is replaced by the dotted main string.
QString LogModel::getDxInfoString(qint64 key, bool threeOnly)
{
    const quint64 generation = writeGeneration();  // taken before the read
    {
        std::lock_guard g(m_answerLock);
        // A write since the last call makes the remembered texts stale. m_answers shares this
        // generation number, so both caches must be emptied together.
        if (m_answerGeneration != generation) {
            m_answers.clear();
            m_dxStrings.clear();
            m_answerGeneration = generation;
        }
        // What is kept is the raw text, and the padding is applied on the way out, so one entry
        // serves both values of threeOnly. A key without a row is remembered too, as an empty
        // text.
        const auto it = m_dxStrings.constFind(key);
        if (it != m_dxStrings.constEnd())
            return !threeOnly && it->size() < kMainLength ? emptyMainString() : *it;
    }
    // The lock is not held during the query, so a slow read does not block other threads that ask
    // for texts already in memory.
    QString info = QLatin1String("");
    quickQuery(QStringLiteral("select info from dxlist where dxccadif=?"), {key}, [&](sqlite3_stmt *st) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        if (p)
            info = QString::fromUtf8(p, sqlite3_column_bytes(st, 0));
    });
    {
        std::lock_guard g(m_answerLock);
        // If another thread has moved the cache to a newer generation meanwhile, this text may be
        // older than that and is returned but not kept. The size limit bounds the memory used.
        if (m_answerGeneration == generation && m_dxStrings.size() < 20000)
            m_dxStrings.insert(key, info);
    }
    if (!threeOnly && info.size() < kMainLength)
        return emptyMainString();
    return info;
}

// Reads the group's letters from dxlist, and on a first request computes and stores them, so a
// plain getter may write to the database.
QString LogModel::groupInfoString(qint64 adif, bool satellite)
{
    const qint64 n = std::abs(adif);
    if (n < 1 || n > 599)
        return QStringLiteral("...");
    const qint64 key = n + (satellite ? 2000 : 1000);
    QString s = getDxInfoString(key, true);
    // Three dots are a full answer and are stored like one. An entity not worked in this group is
    // therefore computed once, not at each call.
    if (s.size() < 3) {
        s = satellite ? calcDxInfoStringSatOnly(n) : calcDxInfoString60mOnly(n);
        // A QsoClass serves as a carrier: adif holds the finished key, offset included, and note
        // holds the text, which is how saveDxInfoStrings reads them.
        QsoClass c;
        c.adif = key;
        c.dxcc = satellite ? keySatText(n) : key60Text(n);
        c.note = s;
        saveDxInfoStrings({c});
    }
    return s;
}

QString LogModel::getDxInfoString60mOnly(qint64 adif) { return groupInfoString(adif, false); }

QString LogModel::getDxInfoStringSatOnly(qint64 adif) { return groupInfoString(adif, true); }

QString LogModel::computeCombined(qint64 adif, const QString &main)
{
    // The first 7 characters are two groups with their space. The 60 m letters follow as the third
    // group, and mid(7) begins with the space before the old third group, so 47 characters become
    // 7 + 1 + 3 + 40 = 51.
    return main.left(7) + QLatin1Char(' ') + getDxInfoString60mOnly(adif) + main.mid(7);
}

QString LogModel::getDxInfoStringWith60m(qint64 adif) { return computeCombined(adif, getDxInfoString(adif, false)); }

// Computes from the logbook and neither reads nor updates dxlist. The result is empty when the
// entity has no matching QSOs.
QString LogModel::makeDxInfoStringClassic(qint64 adif)
{
    QString s = QLatin1String("");
    readJob([&](sql::Connection &db) { s = computeMain(db, std::abs(adif)); });
    return s;
}

QString LogModel::calcDxInfoString60mOnly(qint64 adif)
{
    // Also the answer if the read job does not get to run.
    QString s = QStringLiteral("...");
    readJob([&](sql::Connection &db) { s = computeGroup(db, std::abs(adif), false); });
    return s;
}

QString LogModel::calcDxInfoStringSatOnly(qint64 adif)
{
    QString s = QStringLiteral("...");
    readJob([&](sql::Connection &db) { s = computeGroup(db, std::abs(adif), true); });
    return s;
}

// Writes ready-made texts: adif is the dxlist key, dxcc the label and note the text. A row that
// fails is logged and the remaining ones are still tried.
void LogModel::saveDxInfoStrings(const QsoList &carriers)
{
    if (carriers.isEmpty())
        return;
    writeJob([&](sql::Connection &db) {
        for (const auto &c : carriers) {
            if (!replaceRow(db, c.dxcc, c.note, std::abs(c.adif))) {
                qWarning("Error saving DX Info String_2: %s", qPrintable(db.errorMessage()));
                qWarning("Error: %s", qPrintable(db.errorMessage()));
            }
        }
    });
}

// Creates the satellite and 60 m rows that the given entities lack, so that later getters find
// them. Works in two steps, a read job that finds the gaps and a write job that is queued only if
// there are some.
void LogModel::makeMissingGroupInfoStrings(const QList<qint64> &adifs)
{
    if (m_isSyncLog || adifs.isEmpty())
        return;
    // Looked up first: once made, later reports write nothing.
    QSet<qint64> present;
    readJob([&](sql::Connection &db) {
        eachRow(db, QStringLiteral("select dxccadif from dxlist where dxccadif between 1001 and 2599 and length(info)>=3"),
                {}, [&](const sql::Statement &st) { present.insert(st.int64(0)); });
    });
    QList<qint64> missingKeys;
    for (const qint64 adif : adifs) {
        const qint64 n = std::abs(adif);
        if (n < 1 || n > 599)
            continue;
        // A key is marked as present as soon as it is listed, so an entity that appears twice in
        // the input is computed once.
        for (const qint64 key : {n + 1000, n + 2000})
            if (!present.contains(key)) {
                present.insert(key);
                missingKeys << key;
            }
    }
    if (missingKeys.isEmpty())
        return;
    writeJob([&](sql::Connection &db) {
        const bool ok = sql::inTransaction(db, [&] {
            for (const qint64 key : missingKeys) {
                // 60 m keys end at 1599 and satellite keys start at 2001, so the comparison tells
                // them apart: 2230 is the satellite row of entity 230, 1230 its 60 m row.
                const bool sat = key > 2000;
                const qint64 n = key - (sat ? 2000 : 1000);
                // Checked again because another job may have written the row between the read job
                // and this one.
                if (stored(db, key).size() >= 3)
                    continue;
                // The first failure ends the whole batch. The keys stay missing and are found
                // again at the next call.
                if (!replaceRow(db, sat ? keySatText(n) : key60Text(n), computeGroup(db, n, sat), key))
                    return false;
            }
            return true;
        });
        if (!ok)
            qWarning("Error saving DX Info String_2: %s", qPrintable(db.errorMessage()));
    });
}

// Stores the main texts as delivered, but works out the group texts from this logbook. Here adif
// must be the entity number itself, not an offset key.
void LogModel::saveDxInfoStringsExtern(const QsoList &carriers)
{
    saveDxInfoStrings(carriers);
    // The two groups of each entity are computed and written in the same job.
    writeJob([&](sql::Connection &db) {
        for (const auto &c : carriers) {
            const qint64 n = std::abs(c.adif);
            // The texts are computed on the write connection, so they include the QSOs written by
            // earlier jobs. If the 60 m row fails, the satellite row of that entity is skipped and
            // the next carrier goes on.
            if (!replaceRow(db, key60Text(n), computeGroup(db, n, false), n + 1000)
                || !replaceRow(db, keySatText(n), computeGroup(db, n, true), n + 2000)) {
                qWarning("Error saving DX Info String_2: %s", qPrintable(db.errorMessage()));
                qWarning("Error: %s", qPrintable(db.errorMessage()));
            }
        }
    });
}

namespace {
// The three cached texts of one QSO's entity, computed and written on one connection.
void writeEntityDxInfoRows(sql::Connection &db, qint64 n, const QString &dxcc, const EntityTexts &t)
{
    // An empty main text is written as well: when an entity's last QSO is gone, it has to replace
    // the old letters. Number 0 gets no main row.
    if (n != 0 && !replaceRow(db, dxcc, t.main, n)) {
        qWarning("Error saving DX Info String: %s", qPrintable(db.errorMessage()));
        qWarning("Error: %s", qPrintable(db.errorMessage()));
    }
    if (!replaceRow(db, keySatText(n), t.sat, n + 2000) || !replaceRow(db, key60Text(n), t.sixty, n + 1000)) {
        qWarning("Error saving DX Info String_2: %s", qPrintable(db.errorMessage()));
        qWarning("Error: %s", qPrintable(db.errorMessage()));
    }
}

// Computing on the same connection that writes means the texts reflect the logbook as this job
// sees it.
void rewriteEntityDxInfoRows(sql::Connection &db, const QsoClass &qso)
{
    const qint64 n = std::abs(qso.adif);
    writeEntityDxInfoRows(db, n, qso.dxcc, computeAll(db, n));
}
} // namespace

namespace rows {
// Runs on the caller's connection and opens no transaction of its own, so the caller decides how
// the writes are grouped. The sign of a number is dropped both when collecting and when looking
// up, which keeps at() from missing an entry.
void rewriteEntitiesDxInfo(sql::Connection &db, const QList<QPair<qint64, QString>> &entities)
{
    // All are worked out before any is written: the writes touch only dxlist.
    std::vector<qint64> numbers;
    numbers.reserve(size_t(entities.size()));
    for (const auto &e : entities)
        numbers.push_back(std::abs(e.first));
    const std::map<qint64, EntityTexts> texts = computeMany(db, numbers);
    for (const auto &[adif, dxcc] : entities)
        writeEntityDxInfoRows(db, std::abs(adif), dxcc, texts.at(std::abs(adif)));
}
} // namespace rows

// Recomputes the three texts of the QSO's entity from the logbook. Of the QSO itself only the
// number and the dxcc text are used, so its change must already be stored.
void LogModel::updateDxInfoString(const QsoClass &qso)
{
    // Read and write in one job, so a QSO stored meanwhile cannot be lost from the cache.
    writeJob([&](sql::Connection &db) { rewriteEntityDxInfoRows(db, qso); });
}

void LogModel::updateDxInfoStrings(const QsoList &entityQsos)
{
    // One job and one transaction for all: one write to the disk, not one per entity.
    writeJob([&](sql::Connection &db) {
        sql::inTransaction(db, [&] {
            // Failed rows are logged inside and do not end the transaction, since the function
            // returns true regardless.
            for (const QsoClass &q : entityQsos)
                rewriteEntityDxInfoRows(db, q);
            return true;
        });
    });
}

void LogModel::updateDxInfoStringFromExtern(const QsoClass &qso)
{
    updateDxInfoString(qso);
}

// Brings the cache up to date after a LoTW confirmation. Satellite and 60 m texts are recomputed
// from the logbook; for the main string a single letter is changed in place. Satellite takes
// precedence when both flags are set.
void LogModel::updateLotwQslInfoString(const common::OneDxSpotClass &spot, bool is60m, bool isSat)
{
    const qint64 n = spot.adif;
    if (isSat || is60m) {
        if (n < 1)
            return;
        writeJob([&](sql::Connection &db) {
            const bool ok = isSat ? replaceRow(db, keySatText(n), computeGroup(db, n, true), n + 2000)
                                  : replaceRow(db, key60Text(n), computeGroup(db, n, false), n + 1000);
            if (!ok) {
                qWarning("Error saving DX Info String_2: %s", qPrintable(db.errorMessage()));
                qWarning("Error: %s", qPrintable(db.errorMessage()));
            }
        });
        return;
    }
    // Band 5 with mode 2 gives 4 * 4 + 1 = 17. Bands and modes without a place in the main string
    // give -1 and leave the cache unchanged.
    const int p = mainPos(spot.xBand, spot.xMode);
    if (n < 1 || p < 0)
        return;
    const QString dxcc = spot.dxcc;
    // The letter is read and changed inside the write job, so a recomputation
    // queued before it cannot be overwritten with an older string.
    writeJobAsync([n, p, dxcc](sql::Connection &db) {
        QString s = stored(db, n);
        // Makes sure s[p] exists: p can be as high as 46, and a missing row reads as an empty
        // text.
        if (s.size() < kMainLength)
            s = LogModel::emptyMainString();
        QChar &c = s[p];
        // Paper plus LoTW becomes X. X and L already include LoTW and stay, and a dot or W becomes
        // L.
        if (c == u'P')
            c = u'X';
        else if (c != u'X' && c != u'L')
            c = u'L';
        if (!replaceRow(db, dxcc, s, n)) {
            qWarning("Error saving (LoTW) DX Info String: %s", qPrintable(db.errorMessage()));
            qWarning("Error: %s", qPrintable(db.errorMessage()));
        }
    });
}

// Rebuilds the whole of dxlist from the logbook in one queued job. `done` is called once on the
// main thread, either by the job or, if the job did not run, by the check queued behind it.
void LogModel::renewAllDxccInfoStrings(std::function<void(bool ok)> done)
{
    QList<DxEntity> entities;
    if (auto dir = LogAnswerServices::entityDirectory())
        entities = dir->getAllDXCCs();
    if (entities.isEmpty()) {
        DxEntity invalid;
        invalid.dxcc = QStringLiteral("##");
        invalid.cntry = QStringLiteral("Invalid operation");
        invalid.adif = -999;
        DxEntity unknown;
        unknown.dxcc = QStringLiteral("??");
        unknown.cntry = QStringLiteral("Unknown DXCC");
        entities = {invalid, unknown};
    }
    // Strings are computed inside the rewrite, so no QSO saved in between is missed.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    // The synced logbook holds a main row for every entity, empty or not.
    const bool everyMain = m_isSyncLog;
    writeJobAsync([entities, done, ran, everyMain](sql::Connection &db) {
        *ran = true;
        auto finished = [&](bool ok) {
            if (done)
                platform::runOnMain([done, ok] { done(ok); });
        };
        // The "%s" in the message is a plain marker replaced by the database error; it is not
        // passed through printf formatting.
        auto fail = [&](const char *what) {
            qWarning().noquote() << QString::fromLatin1(what).replace(QLatin1String("%s"), db.errorMessage());
            qWarning("Error: %s", qPrintable(db.errorMessage()));
        };
        // All or nothing: when SQLite gives the transaction up (a full disk),
        // the rest is not written row by row.
        const bool ok = sql::inTransaction(db, [&] {
            if (!db.exec(QStringLiteral("delete from dxlist"))) {
                fail("Error deleting all DX Info Strings: %s");
                return false;
            }
            const QString insert = QStringLiteral("insert into dxlist (dxcc, info, dxccadif) values (?,?,?)");
            // Index i in this list belongs to index i in `entities`; the three loops below rely on
            // that. Everything is read first, then the rows go in as main, satellite and 60 m.
            std::vector<EntityTexts> texts;
            texts.reserve(size_t(entities.size()));
            for (const auto &e : entities)
                texts.push_back(computeAll(db, std::abs(e.adif)));
            auto put = [&](const QVariantList &values, const char *what) {
                if (db.exec(insert, values))
                    return true;
                fail(what);
                // A single failed insert is logged and passed over while the transaction is still
                // open. If SQLite has rolled it back, going on would store rows outside a
                // transaction, so the loop must stop.
                return db.inTransaction();
            };
            for (qsizetype i = 0; i < entities.size(); ++i) {
                const qint64 n = std::abs(entities[i].adif);
                // An entity without QSOs has an empty main text and gets no row; getDxInfoString
                // answers with dots in that case.
                if ((everyMain || texts[size_t(i)].main.size() >= 2)
                    && !put({entities[i].dxcc, texts[size_t(i)].main, n}, "Error saving DX Info String: %s"))
                    return false;
            }
            for (qsizetype i = 0; i < entities.size(); ++i) {
                const qint64 n = std::abs(entities[i].adif);
                // The text has three letters even if nothing was worked, so unworked entities get
                // a row too and groupInfoString need not compute them later.
                if (texts[size_t(i)].sat.size() == 3
                    && !put({keySatText(n), texts[size_t(i)].sat, n + 2000}, "Error saving DX SAT String: %s"))
                    return false;
            }
            for (qsizetype i = 0; i < entities.size(); ++i) {
                const qint64 n = std::abs(entities[i].adif);
                if (texts[size_t(i)].sixty.size() == 3
                    && !put({key60Text(n), texts[size_t(i)].sixty, n + 1000}, "Error saving DX 60m String: %s"))
                    return false;
            }
            return true;
        });
        if (!ok) {
            fail("Error ending the renewal: %s");
            finished(false);
            return;
        }
        // SQLite refuses VACUUM inside a transaction, so it comes after the end of the rewrite.
        // Its failure is logged, but the renewal still counts as done.
        if (!db.exec(QStringLiteral("VACUUM")))
            fail("Error while VACUUM: %s");
        finished(true);
    });
    // A logbook that could not be opened for the rewrite (another program
    // holds it, it was replaced) renewed nothing: that is said too.
    if (done)
        writeQueue().async([done, ran] {
            if (!*ran)
                platform::runOnMain([done] { done(false); });
        });
}

// ----- variants -----

QString LogModel::getEqslInfoStringSat(qint64 adif)
{
    const qint64 n = std::abs(adif);
    QString s = QStringLiteral("...");
    if (n < 1 || n > 599)
        return s;
    readJob([&](sql::Connection &db) {
        eachRow(db,
                QStringLiteral("select qsl, mode, eqsl from logbook where dxccadif=? and %1>2 group by qsl, mode, eqsl")
                    .arg(QLatin1String(kSatLen)),
                {n}, [&](const sql::Statement &st) {
                    const qint64 m = MyCommonFucs::mode2xMode(textAt(st, 1));
                    if (m < 1 || m > 3)
                        return;
                    QChar &c = s[int(m - 1)];
                    const QString e = st.text(2);
                    // E is final: a later unconfirmed row of the same mode class must not turn it
                    // back to W, as the rows come in no order that matters here.
                    if (c != u'E')
                        c = (e == u"R" || e == u"X") ? u'E' : u'W';
                });
    });
    return s;
}

// Thirteen band groups, a space and the satellite group: 51 + 1 + 3 = 55 characters, the length
// makeEqslModeInfoText needs. 60 m is filled through pos13 in the same query.
QString LogModel::makeEqslDxInfoString(qint64 adif)
{
    const qint64 n = std::abs(adif);
    QString s = empty13();
    bool any = false;
    readJob([&](sql::Connection &db) {
        eachRow(db,
                QStringLiteral("select band, mode, eqsl from logbook where dxccadif=? and %1<=2 group by band, mode, eqsl")
                    .arg(QLatin1String(kSatLen)),
                {n}, [&](const sql::Statement &st) {
                    any = true;
                    const int p = pos13(MyCommonFucs::band2xBand(st.text(0)), MyCommonFucs::mode2xMode(textAt(st, 1)));
                    if (p < 0)
                        return;
                    QChar &c = s[p];
                    // The letter can be a dot, W or E at this point, so this test leaves confirmed
                    // places alone.
                    if (c == u'.' || c == u'W') {
                        const QString e = st.text(2);
                        c = (e == u"R" || e == u"X") ? u'E' : u'W';
                    }
                });
    });
    const QString sat = getEqslInfoStringSat(n);
    // Empty means no QSO at all. A QSO on a band outside the groups sets `any`, and the dotted
    // string is returned.
    if (!any && sat == u"...")
        return QLatin1String("");
    return s + QLatin1Char(' ') + sat;
}

// Takes the normal paper and LoTW letters as the base and overwrites the places with a DXCC band
// credit with V. The result has the 55-character layout of the other variants.
QString LogModel::makeCreditedDxInfoString(qint64 adif)
{
    const qint64 n = std::abs(adif);
    struct Row {
        QString band, mode, credits;
        bool sat;
    };
    QList<Row> rows;
    readJob([&](sql::Connection &db) {
        eachRow(db,
                QStringLiteral("select band, mode, credits, %1>=2 from logbook where dxccadif=? "
                               "group by band, mode, credits, %1>=2")
                    .arg(QLatin1String(kSatLen)),
                {n}, [&](const sql::Statement &st) {
                    rows.append({st.text(0), textAt(st, 1), textAt(st, 2), st.int64(3) != 0});
                });
    });
    if (rows.isEmpty())
        return QLatin1String("");
    // These getters may start read and write jobs of their own, so they are called after the read
    // job above has ended, with its rows already copied.
    QString s = getDxInfoStringWith60m(n);
    QString sat = getDxInfoStringSatOnly(n);
    for (const Row &r : rows) {
        // Rows without this credit need no work, because their letters are already in the base
        // strings.
        if (!r.credits.contains(QLatin1String("DXCC_BAND")))
            continue;
        const qint64 m = MyCommonFucs::mode2xMode(r.mode);
        if (r.sat) {
            if (m >= 1 && m <= 3 && sat.size() >= 3)
                sat[int(m - 1)] = u'V';
        } else {
            const int p = pos13(MyCommonFucs::band2xBand(r.band), m);
            if (p >= 0 && p < s.size())
                s[p] = u'V';
        }
    }
    return s + QLatin1Char(' ') + sat;
}

namespace {

// The 14 letters of one mode class in a 55-character string.
QString column(const QString &info, int m)
{
    QString out;
    for (int k = 0; k < 14; ++k)
        out += info[m + 4 * k];
    return out;
}

// Sums up one mode class over its bands, strongest state first. Paper on one band and LoTW on
// another also give X: "P..L" counts like a single X. V is ignored here, and
// makeCreditedModeInfoText handles it.
QChar classicLetter(const QString &col)
{
    const bool x = col.contains(u'X'), p = col.contains(u'P'), l = col.contains(u'L');
    if (x || (p && l))
        return u'X';
    if (p)
        return u'P';
    if (l)
        return u'L';
    return col.contains(u'W') ? u'W' : u'.';
}

} // namespace

// Reduces a 55-character string to three letters, one per mode class. A class with P on one band,
// one with W only and one without QSOs give "PW.".
QString LogModel::makeModeInfoText(const QString &info)
{
    if (info.size() < 55) {
        qWarning("Error infotext.length in makeModeInfoText:");
        return QLatin1String("");
    }
    QString out;
    for (int m = 0; m < 3; ++m)
        out += classicLetter(column(info, m));
    return out;
}

QString LogModel::makeEqslModeInfoText(const QString &info)
{
    if (info.size() < 55) {
        qWarning("Error infotext.length in makeEqslModeInfoText:");
        return QLatin1String("");
    }
    QString out;
    for (int m = 0; m < 3; ++m) {
        const QString col = column(info, m);
        // One confirmed band is enough for E; W remains when the class was worked but nowhere
        // confirmed.
        out += col.contains(u'E') ? u'E' : col.contains(u'W') ? u'W' : u'.';
    }
    return out;
}

QString LogModel::makeCreditedModeInfoText(const QString &info)
{
    if (info.size() < 55) {
        qWarning("Error infotext.length in makeCreditedModeInfoText:");
        return QLatin1String("");
    }
    QString classic = makeModeInfoText(info);
    if (classic.size() < 3)
        classic = QStringLiteral("...");
    QString out;
    // A credit on one band makes the whole mode class V. Without one, the paper and LoTW summary
    // of that class is shown.
    for (int m = 0; m < 3; ++m)
        out += column(info, m).contains(u'V') ? QChar(u'V') : classic[m];
    return out;
}

// Builds the entity list for the three public getters: variant 0 is paper and LoTW, 1 is eQSL, 2
// is credited. Distances and bearings are filled in first, so they are present even when the
// logbook cannot be read.
QList<DxEntity> LogModel::listing(int variant)
{
    auto dir = LogAnswerServices::entityDirectory();
    QList<DxEntity> list = dir ? dir->getAllDXCCs() : QList<DxEntity>();
    // Drops the first two entries of the directory's list. A list with fewer than three entries is
    // left as it is.
    if (list.size() >= 3)
        list.remove(0, 2);
    const QString myLocator = getMyLocator();
    const qint64 units = platform::UserDefaults::standard().integerForKey(QStringLiteral("UnitsIndex"));
    for (DxEntity &e : list) {
        e.locator = dir ? dir->locatorForPrefix(e.dxcc) : QString();
        const double km = MyCommonFucs::getDistanceFrom8WithLoc1(myLocator, e.locator);
        // 100 km becomes "54 nm" with 1.852 km to the nautical mile, or "62 mi." with 1.609 km to
        // the mile. For other index values the distance text is not changed.
        if (units == 0)
            e.distance = QString::asprintf("%0.0f km", km);
        else if (units == 1)
            e.distance = QString::asprintf("%0.0f nm", km / 1.852);
        else if (units == 2)
            e.distance = QString::asprintf("%0.0f mi.", km / 1.609);
        e.hdg = QStringLiteral("%1°").arg(MyCommonFucs::getBearingFrom8WithLoc1(myLocator, e.locator));
    }
    // Each entity reads the logbook several times; a logbook that cannot be
    // opened (gone, or being replaced) would cost every one of them its retry
    // pause, minutes in all, so the entities then go without their letters.
    if (!readJob([](sql::Connection &) {}))
        return list;
    for (DxEntity &e : list) {
        if (variant == 0) {
            // 51 characters, a space and three satellite letters make the 55 that makeModeInfoText
            // needs.
            const QString s = getDxInfoStringWith60m(e.adif) + QLatin1Char(' ') + getDxInfoStringSatOnly(e.adif);
            const QString info = makeModeInfoText(s) + QLatin1Char(' ') + s;
            // The text starts with the three summary letters. If these are dots, no mode class was
            // worked on a band or by satellite, and the entity shows nothing instead of a row of
            // dots.
            e.infoString = info.startsWith(QLatin1String("...")) ? QString(QLatin1String("")) : info;
        } else {
            const QString s = variant == 1 ? makeEqslDxInfoString(e.adif) : makeCreditedDxInfoString(e.adif);
            // The eQSL and credited texts are empty for an entity without QSOs, and the summaries
            // would log an error for such a short text.
            if (s.size() >= 2)
                e.infoString = (variant == 1 ? makeEqslModeInfoText(s) : makeCreditedModeInfoText(s))
                               + QLatin1Char(' ') + s;
            else
                e.infoString = QLatin1String("");
        }
    }
    return list;
}

QList<DxEntity> LogModel::getAllDxInfoStrings() { return listing(0); }
QList<DxEntity> LogModel::getAllDxEqslInfoStrings() { return listing(1); }
QList<DxEntity> LogModel::getAllDxCreditedInfoStrings() { return listing(2); }

// ----- services -----

namespace {
// One lock guards the four pointers. It protects the pointers themselves, not the calls made on
// the services behind them.
struct AnswerServices {
    std::mutex lock;
    std::shared_ptr<EntityDirectory> directory;
    std::shared_ptr<ClubLogRecordWriter> writer;
    std::shared_ptr<ClubLogUploader> uploader;
    std::shared_ptr<StationNetworkRelay> relay;
};
AnswerServices &answerServices()
{
    // Created at first use, which C++ makes thread-safe, so a setter may be called before other
    // globals of the program are set up.
    static AnswerServices s;
    return s;
}
} // namespace

namespace LogAnswerServices {
// Generates a setter and a getter per service. The getter returns its own shared pointer, so a
// caller can go on using a service that is replaced meanwhile. A replaced service may be destroyed
// while the lock is held, so its destructor must not call these functions. The getter gives null
// until a service is set.
#define TVK_SERVICE(setter, getter, type, member)                                                                     \
    void setter(std::shared_ptr<type> v)                                                                             \
    {                                                                                                                \
        std::lock_guard g(answerServices().lock);                                                                    \
        answerServices().member = std::move(v);                                                                      \
    }                                                                                                                \
    std::shared_ptr<type> getter()                                                                                   \
    {                                                                                                                \
        std::lock_guard g(answerServices().lock);                                                                    \
        return answerServices().member;                                                                              \
    }
TVK_SERVICE(setEntityDirectory, entityDirectory, EntityDirectory, directory)
TVK_SERVICE(setClubLogRecordWriter, clubLogRecordWriter, ClubLogRecordWriter, writer)
TVK_SERVICE(setClubLogUploader, clubLogUploader, ClubLogUploader, uploader)
TVK_SERVICE(setStationNetworkRelay, stationNetworkRelay, StationNetworkRelay, relay)
#undef TVK_SERVICE
} // namespace LogAnswerServices

} // namespace tvk::logbook
