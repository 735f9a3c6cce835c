/*
 * Turns Club Log downloads and call lists into SQLite databases. A country file goes through
 * importCountryFile(), gunzip() and parseAndWrite(), which fills a temporary copy of a template
 * and has swapDatabases() rename it over the installed one. The two call-list loaders both end in
 * refillScp(), which builds and renames a temporary file of its own. Until the rename the
 * installed data is untouched, so a failure before it changes nothing. An atomic flag admits one
 * country import at a time, a mutex one refill.
 */
#include "reference/ClublogDxStuff.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <pugixml.hpp>
#include <sqlite3.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/OutsideText.h"
#include "platform/CredentialStore.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/CountryIndex.h"
#include "reference/DXCCModel.h"
#include "reference/RefHelpers.h"
#include "reference/ReferenceFiles.h"

namespace tvk::reference {

namespace {

// True while a country import runs. RunningFlag takes and releases it; importRunning() only reads
// it.
std::atomic<bool> g_importRunning{false};
// Limit on the unpacked size, 268435456 bytes. Deflate can shrink repetitive data about a
// thousandfold, so the size of a download says little about the memory it needs.
constexpr qint64 kMaxInflated = 256LL * 1024 * 1024;
const QString kScpTempName = QStringLiteral("SCP_temp.db");

// Holds g_importRunning for one scope. exchange(true) sets the flag and returns the old value in
// one step, so of two threads only one sees false and acquires it. The other must not clear the
// flag on its way out, hence the test in the destructor. Release by scope covers every early
// return of the import.
struct RunningFlag {
    bool acquired;
    RunningFlag() : acquired(!g_importRunning.exchange(true)) {}
    ~RunningFlag()
    {
        if (acquired)
            g_importRunning.store(false);
    }
};

// A read-write connection to a file we made; never creates one.
class Writer {
public:
    explicit Writer(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails: the code is read from it
            // first, then it is closed. Callers test db for null before they use the connection.
            rc = sqlite3_errcode(db);
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Writer()
    {
        if (db)
            sqlite3_close(db);
    }
    bool exec(const char *sql, QString *error)
    {
        char *err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(err ? err : "?");
            sqlite3_free(err);
            return false;
        }
        return true;
    }
    sqlite3 *db = nullptr;
    int rc = 0;
};

// Drops a namespace prefix: "cl:entity" gives "entity", and a name without a colon stays whole.
QString localName(const char *name)
{
    const char *colon = std::strrchr(name, ':');
    return QString::fromUtf8(colon ? colon + 1 : name);
}

// Child elements of one list entry, by local name.
QHash<QString, QString> childTexts(const pugi::xml_node &node)
{
    // A repeated element keeps its last text. A missing one later reads as an empty string, which
    // the conversions turn into 0, false or a fallback date.
    QHash<QString, QString> out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            out.insert(localName(c.name()), QString::fromUtf8(c.text().get()).trimmed());
    return out;
}

// ISO 8601 with time zone -> "yyyy-MM-dd HH:mm:ss" in UTC; the fallback when absent or unreadable.
QString isoToSql(const QString &text, const QString &fallback)
{
    if (text.isEmpty())
        return fallback;
    // A time given as 01:30:00+02:00 is stored as 23:30:00 of the day before.
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        return fallback;
    return sqlDateTimeUtc(dt);
}

bool boolOf(const QString &t)
{
    const QString l = t.trimmed().toLower();
    // A number other than zero counts as true: "1" is true, while "0", an empty text and other
    // words read as 0 and are false.
    return l == QLatin1String("true") || l == QLatin1String("yes") || l.toLongLong() != 0;
}

// Lower-cases all but the first character of each word, where only white space separates words:
// "ISLE OF MAN" becomes "Isle Of Man".
QString titleCase(const QString &s)
{
    QString out = s;
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
            continue;
        }
        c = start ? c.toUpper() : c.toLower();
        start = false;
    }
    return out;
}

// Only these five codes change case; others, such as NA and SA, pass through unchanged.
QString continentOf(const QString &c)
{
    if (c == QLatin1String("EU"))
        return QStringLiteral("Eu");
    if (c == QLatin1String("AS"))
        return QStringLiteral("As");
    if (c == QLatin1String("AF"))
        return QStringLiteral("Af");
    if (c == QLatin1String("AN"))
        return QStringLiteral("An");
    if (c == QLatin1String("OC"))
        return QStringLiteral("Oc");
    return c;
}

double round2(double v) { return std::round(v * 100.0) / 100.0; }

// One prepared INSERT used for many rows: bind by position, counted from 1, then run().
// Preparation may fail, which ok() tells. It must be destroyed before its Writer, as
// sqlite3_close() refuses a connection with open statements; declaring it after the Writer ensures
// that.
class Insert {
public:
    Insert(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            m_st = nullptr;
    }
    ~Insert() { sqlite3_finalize(m_st); }
    bool ok() const { return m_st != nullptr; }
    void text(int i, const QString &v)
    {
        const QByteArray b = v.toUtf8();
        // b ends with this method, so SQLITE_TRANSIENT makes SQLite take its own copy of the
        // bytes.
        sqlite3_bind_text(m_st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    void null(int i) { sqlite3_bind_null(m_st, i); }
    void integer(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }
    void real(int i, double v) { sqlite3_bind_double(m_st, i, v); }
    bool run(QString *error)
    {
        // The reset readies the statement for the next row whether or not this one went in.
        // Clearing the bindings makes a parameter that the next row does not set NULL instead of
        // the previous row's value. The connection still holds the error for sqlite3_errmsg()
        // after both.
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        if (rc != SQLITE_DONE) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

// Finds the entries by local name, so a default or prefixed namespace in the file makes no
// difference. A missing list gives an empty vector. The nodes are handles into doc, which must
// outlive the result.
std::vector<pugi::xml_node> listOf(const pugi::xml_document &doc, const char *list, const char *item)
{
    std::vector<pugi::xml_node> out;
    const std::string xpath = std::string("/*[local-name()='clublog']/*[local-name()='") + list
                              + "']/*[local-name()='" + item + "']";
    try {
        for (const pugi::xpath_node &n : doc.select_nodes(xpath.c_str()))
            out.push_back(n.node());
    } catch (const pugi::xpath_exception &) {
        out.clear();
    }
    return out;
}

// A row the new database refuses (a broken or repeated record) is logged and
// left out; a failure of the file itself ends the import.
bool clublogRowFailureIsFatal(sqlite3 *db)
{
    // The mask reduces an extended code to its primary one: 2067, a broken UNIQUE constraint,
    // becomes 19, SQLITE_CONSTRAINT. The code belongs to the latest call on the connection, so
    // this must be asked right after the failed run().
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: return false;
    default: return true;
    }
}

void clublogLogSkippedRow(const QString &failText, const QString &error)
{
    qWarning("%s", qPrintable(failText));
    qWarning(" Error is:  %s", qPrintable(error));
}

} // namespace

// m_fullDatabasePath is what getLastUpdateTime() opens later; the import builds its own paths with
// referencePath(). Off the main thread the database is placed here even while the start is still
// preparing.
ClublogDxStuff::ClublogDxStuff()
{
    // The start's job is placing the file (a copy and a sync on a first
    // start): the main thread does not do it again beside it.
    m_fullDatabasePath = platform::isMainThread() && DXCCModel::preparing() ? referencePath(kCountryDbName)
                                                                            : placeCountryDatabase();
}

bool ClublogDxStuff::importRunning()
{
    return g_importRunning.load();
}

void ClublogDxStuff::sendStatus(const QString &text)
{
    if (!m_delegate)
        return;
    // The call waits until the main thread has delivered the text, so a worker's steps appear in
    // order. The main thread must therefore not be blocked waiting for the import, or neither
    // would go on.
    ClublogDelegate *d = m_delegate;
    platform::runOnMainSync([d, text] { d->clublogStatus(text); });
}

void ClublogDxStuff::sendError(const QString &text)
{
    qWarning("%s", qPrintable(text));
    if (m_delegate)
        m_delegate->clublogError(text);
}

std::optional<QByteArray> ClublogDxStuff::gunzip(const QByteArray &data, QString *error)
{
    auto fail = [&](const QString &msg) {
        if (error)
            *error = msg;
        return std::optional<QByteArray>();
    };
    // A gzip file has at least 10 bytes of header and 8 of trailer and starts with 1f 8b. The size
    // test comes first so that both bytes can be read.
    if (data.size() < 18 || static_cast<unsigned char>(data[0]) != 0x1f || static_cast<unsigned char>(data[1]) != 0x8b)
        return fail(QStringLiteral("not gzip data"));
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip header and check the trailer's
    // checksum.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return fail(QStringLiteral("zlib initialisation failed"));
    QByteArray out;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR can arrive here too, when the input ran out just as the buffer was filled;
        // it is reported below as cut short.
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - zs.avail_out));
        // Tested after each piece, so out passes the limit by at most one buffer. This early
        // return has to free the zlib state itself.
        if (out.size() > kMaxInflated) {
            inflateEnd(&zs);
            return fail(QStringLiteral("gzip data too large"));
        }
        // Room left in the buffer and no input left mean that inflate() wanted more data. With a
        // full buffer there could still be output waiting, so the loop goes on.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    // Only a stream that reached its end counts, so a partial result is never returned.
    if (rc != Z_STREAM_END)
        return fail(rc == Z_BUF_ERROR ? QStringLiteral("gzip data cut short")
                                      : QStringLiteral("damaged gzip data (%1)").arg(rc));
    return out;
}

// The credential store goes first; a missing or blank entry there falls back to the setting. The
// result is trimmed and can be empty.
QString ClublogDxStuff::apiKey()
{
    const auto stored = platform::CredentialStore::shared().readPassword(kCredentialService, kCredentialAccount);
    if (stored && !stored->trimmed().isEmpty())
        return stored->trimmed();
    return platform::UserDefaults::standard().stringForKey(kApiKeySetting).trimmed();
}

// Decides whether a body can be shown as text: it must not be empty or start with the first gzip
// byte, must be valid UTF-8 and must hold no NUL character. Otherwise binary data would land in
// the error text.
std::optional<QString> ClublogDxStuff::serverMessage(const QByteArray &body)
{
    if (body.isEmpty() || static_cast<unsigned char>(body[0]) == 0x1f)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work on conversion to QString, so hasError() means something only after
    // this line.
    const QString text = decoder(body);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return platform::plainOutsideText(text);
}

ClublogDxStuff::ImportResult ClublogDxStuff::importCountryFile(const QByteArray &body)
{
    ImportResult result;
    RunningFlag running;
    if (!running.acquired) {
        result.error = QStringLiteral("Another country-file import is running.");
        sendError(result.error);
        return result;
    }
    QString error;
    const auto xml = gunzip(body, &error);
    if (!xml) {
        // A server message comes as plain text: show it as it is.
        const std::optional<QString> message = serverMessage(body);
        const bool gzipHead = body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f;
        // The most telling explanation comes first: the server's words, then an empty body, then,
        // for data that starts like gzip, the reason from gunzip(), such as "gzip data cut short".
        // Other bytes get the general text.
        const QString detail = message          ? *message
                               : body.isEmpty() ? QStringLiteral("empty file")
                               : gzipHead            ? error
                                                     : QCoreApplication::translate("ClublogDxStuff",
                                                                                   "An unknown error occoured");
        result.error = QCoreApplication::translate("ClublogDxStuff", "Can't load Club Log data:") + QLatin1Char(' ')
                       + detail;
        sendError(result.error);
        return result;
    }
    return parseAndWrite(*xml);
}

namespace {
// Zero doubles as "not known": a query that fails leaves its count at 0, and the size check in
// parseAndWrite() refuses no file against a count of 0.
struct CountryCounts {
    qint64 entities = 0, prefixes = 0;
};
// Of the installed country database; 0 and 0 when there is none to read.
CountryCounts installedCountryCounts()
{
    CountryCounts c;
    const QString path = referencePath(kCountryDbName);
    if (!QFile::exists(path))
        return c;
    SqliteReader db(path);
    if (!db.isOpen())
        return c;
    Statement e(db.handle(), "SELECT count(*) FROM dxcc");
    if (e.ok() && e.next())
        c.entities = e.integer(0);
    Statement p(db.handle(), "SELECT count(*) FROM prefixes");
    if (p.ok() && p.next())
        c.prefixes = p.integer(0);
    return c;
}
} // namespace

// Tests the parsed file first, then fills the temporary database in one transaction and swaps it
// in. It relies on the flag held by importCountryFile(), which keeps a second import from using
// the same temporary file.
ClublogDxStuff::ImportResult ClublogDxStuff::parseAndWrite(const QByteArray &xmlData)
{
    ImportResult result;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xmlData.constData(), static_cast<size_t>(xmlData.size()));
    if (!parsed) {
        result.error = QStringLiteral("Error creating CL_DXCC_DB xml file: %1 at offset %2")
                           .arg(QString::fromUtf8(parsed.description()))
                           .arg(parsed.offset);
        sendError(result.error);
        return result;
    }
    const pugi::xml_node root = doc.document_element();
    if (!root || localName(root.name()) != QLatin1String("clublog")) {
        result.error = QStringLiteral("Error creating CL_DXCC_DB xml file: the root element is not clublog");
        sendError(result.error);
        return result;
    }
    sendStatus(QCoreApplication::translate("ClublogDxStuff", "Processing xml data..."));

    const auto entities = listOf(doc, "entities", "entity");
    const auto exceptions = listOf(doc, "exceptions", "exception");
    const auto prefixes = listOf(doc, "prefixes", "prefix");
    const auto invalids = listOf(doc, "invalid_operations", "invalid");
    const auto zones = listOf(doc, "zone_exceptions", "zone_exception");
    // The other three lists may be empty; the import then adds no rows to their tables.
    if (entities.empty() || prefixes.empty()) {
        // A file without entities or prefixes would leave every call unresolved.
        result.error = QStringLiteral("Error parsing CL_DXCC_DB xml file: %1 entities, %2 prefixes; data kept")
                           .arg(entities.size())
                           .arg(prefixes.size());
        sendError(result.error);
        return result;
    }
    // The country list changes by a few entities a year: a file that drops
    // most of what is installed is damaged or no country file, and its date
    // would silence the "outdated" alert.
    {
        const CountryCounts installed = installedCountryCounts();
        // With 340 entities installed, 170 pass and 169 are refused, since 338 is less than 340.
        // Doubling the new count avoids the rounding of a division.
        if (qint64(entities.size()) * 2 < installed.entities || qint64(prefixes.size()) * 2 < installed.prefixes) {
            result.error = QCoreApplication::translate("ClublogDxStuff",
                                                       "The new country file holds %1 entities and %2 prefixes, "
                                                       "fewer than half of the %3 entities and %4 prefixes installed. "
                                                       "The installed country data is kept.")
                               .arg(entities.size())
                               .arg(prefixes.size())
                               .arg(installed.entities)
                               .arg(installed.prefixes);
            sendError(result.error);
            return result;
        }
    }

    // copyEmptyClubLogDxccDB() has already reported its reason, so nothing is sent here.
    if (!copyEmptyClubLogDxccDB()) {
        result.error = QStringLiteral("Can't coppy empty ClublogDXCC.db");
        return result;
    }
    const QString tempPath = referencePath(kCountryTempDbName);
    // For failures once the temporary file exists: removes it, reports the text and returns the
    // result without ok being set.
    auto abandon = [&](const QString &msg) {
        result.error = msg;
        QFile::remove(tempPath);
        sendError(msg);
        return result;
    };
    {
        Writer w(tempPath);
        if (!w.db)
            return abandon(QStringLiteral("Failed to open ClublogDXCC.db: %1").arg(w.rc));
        QString err;
        // A refused row is logged and skipped; a failure of the file itself gives the abandon text.
        const auto refusedRow = [&](const QString &failText) -> std::optional<QString> {
            // Must follow the failed run() directly, since later calls overwrite the connection's
            // error code. A returned text means stop; nullopt means go on with the next row, which
            // works inside the transaction because a refused INSERT by default undoes only itself.
            if (clublogRowFailureIsFatal(w.db))
                return failText + QStringLiteral(" Error is:  ") + err;
            clublogLogSkippedRow(failText, err);
            return std::nullopt;
        };
        {
            // The file's own date, in UTC, is what getLastUpdateTime() gives later. A missing or
            // unreadable date leaves the table alone and a failed write is only logged: neither
            // stops the import.
            Insert date(w.db, "INSERT OR REPLACE INTO prefs (entry, value) VALUES ('LastUpdate', ?)");
            const QString when = isoToSql(QString::fromUtf8(root.attribute("date").value()), QString());
            if (!when.isEmpty()) {
                date.text(1, when);
                if (!date.ok() || !date.run(&err))
                    qWarning("Error updating date: %s", qPrintable(err));
            }
        }
        // The journal mode is set before BEGIN, as SQLite does not change it inside a transaction.
        // One transaction for all rows spares a sync to disk per row. A journal kept in memory
        // puts only the temporary file at risk, and that can be rebuilt.
        if (!w.exec("PRAGMA journal_mode=MEMORY", &err) || !w.exec("BEGIN", &err))
            return abandon(QStringLiteral("DB Error: %1").arg(err));

        sendStatus(QCoreApplication::translate("ClublogDxStuff", "Saving Country data..."));
        struct Position {
            double lat, lon;
        };
        // Coordinates for these entity ids replace those in the file. They still pass through
        // round2(): 41.90306 and 12.45317 are stored as 41.9 and 12.45.
        static const QHash<qint64, Position> positions = {
            {117, {46.23, 6.125}}, {124, {-22.31, 40.375}}, {126, {54.69, 20.54}},     {224, {62.52, 25.125}},
            {229, {52.0, 13.0}},   {246, {41.905, 12.478}}, {266, {60.69, 9.54}},      {284, {61.6, 14.8}},
            {295, {41.90306, 12.45317}}, {412, {-2.94, 14.7}}, {414, {-2.94, 18.96}},  {504, {48.73, 19.71}},
            {517, {12.187, -68.958}}, {520, {12.151, -68.257}}};
        Insert ent(w.db, "INSERT INTO dxcc (name, prefix, deleted, cqz, cont, long, lat, adif, start, \"end\","
                         " whitelist, wlstart, wlend) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        if (!ent.ok())
            return abandon(QStringLiteral("DB Error while adding DXCCs to ClublogDXCC.db!"));
        for (const auto &node : entities) {
            const auto f = childTexts(node);
            const qint64 adif = f.value("adif").toLongLong();
            QString name = titleCase(f.value("name"));
            QString prefix = f.value("prefix").toUpper();
            // The fixed names and prefixes are set after the case conversion, so their spelling
            // stays as written here.
            if (adif == 117)
                name = QStringLiteral("United Nations Geneva");
            else if (adif == 289)
                name = QStringLiteral("United Nations New York");
            if (adif == 154)
                prefix = QStringLiteral("4W/D");
            else if (adif == 164)
                prefix = QStringLiteral("C9/D");
            else if (adif == 208)
                prefix = QStringLiteral("9U/D");
            double lat = f.value("lat").toDouble(), lon = f.value("long").toDouble();
            if (positions.contains(adif)) {
                lat = positions[adif].lat;
                lon = positions[adif].lon;
            }
            const bool whitelist = boolOf(f.value("whitelist"));
            ent.text(1, name);
            ent.text(2, prefix);
            ent.integer(3, boolOf(f.value("deleted")) ? 1 : 0);
            ent.integer(4, f.value("cqz").toLongLong());
            ent.text(5, continentOf(f.value("cont")));
            // Longitude comes before latitude here, following the column list above; the callsign
            // and prefix rows have them the other way round.
            ent.real(6, round2(lon));
            ent.real(7, round2(lat));
            ent.integer(8, adif);
            ent.text(9, isoToSql(f.value("start"), kOpenStart));
            ent.text(10, isoToSql(f.value("end"), kOpenEnd));
            ent.integer(11, whitelist ? 1 : 0);
            if (whitelist) {
                ent.text(12, isoToSql(f.value("whitelist_start"), kOpenStart));
                ent.text(13, isoToSql(f.value("whitelist_end"), kOpenEnd));
            } else {
                ent.null(12);
                ent.null(13);
            }
            if (!ent.run(&err)) {
                if (auto fatal = refusedRow(QStringLiteral("DB Error while adding DXCCs to ClublogDXCC.db!")))
                    return abandon(*fatal);
            }
        }
        // The counts in the result are those of the entries in the file, so rows refused above are
        // included.
        result.entities = static_cast<qint64>(entities.size());

        // Writes both the exceptions and the prefixes, whose tables take the same eight values in
        // the same order. upper is set for the prefixes only and turns on the upper-casing and the
        // extra DE row. On false, err holds the text for abandon().
        auto rangeRows = [&](const std::vector<pugi::xml_node> &nodes, const char *sql, bool upper,
                             const QString &failText) -> bool {
            Insert ins(w.db, sql);
            if (!ins.ok()) {
                err = QString::fromUtf8(sqlite3_errmsg(w.db));
                return false;
            }
            for (const auto &node : nodes) {
                const auto f = childTexts(node);
                const QString call = upper ? f.value("call").toUpper() : f.value("call");
                const qint64 adif = f.value("adif").toLongLong();
                const QString start = isoToSql(f.value("start"), kOpenStart);
                const QString end = isoToSql(f.value("end"), kOpenEnd);
                auto insertOne = [&](const QString &c) {
                    ins.text(1, c);
                    ins.text(2, start);
                    ins.text(3, end);
                    ins.integer(4, adif);
                    ins.integer(5, f.value("cqz").toLongLong());
                    ins.real(6, round2(f.value("lat").toDouble()));
                    ins.real(7, round2(f.value("long").toDouble()));
                    ins.text(8, continentOf(f.value("cont")));
                    return ins.run(&err);
                };
                const auto failed = [&](const QString &text) {
                    // refusedRow() builds its text from err, so err may be replaced only
                    // afterwards. The answer is true for a fatal error only; after a refused row
                    // the loop goes on.
                    const auto fatal = refusedRow(text);
                    if (fatal)
                        err = *fatal;
                    return fatal.has_value();
                };
                if (!insertOne(call) && failed(failText))
                    return false;
                // Prefix DD of entity 230 is stored a second time as DE, with the same dates,
                // zone, position and continent. The insert is part of the condition and runs only
                // when the tests before it hold.
                if (upper && call == QLatin1String("DD") && adif == 230 && !insertOne(QStringLiteral("DE")) &&
                    failed(QStringLiteral("DB Error while adding Prefix DE to ClublogDXCC.db!")))
                    return false;
            }
            return true;
        };
        sendStatus(QCoreApplication::translate("ClublogDxStuff", "Saving Callsign data..."));
        if (!rangeRows(exceptions,
                       "INSERT INTO callsigns (callsign, start, \"end\", adif, cqz, lat, long, cont)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       false, QStringLiteral("DB Error while adding Callsign to ClublogDXCC.db!")))
            return abandon(err);
        result.callsigns = static_cast<qint64>(exceptions.size());
        sendStatus(QCoreApplication::translate("ClublogDxStuff", "Saving Prefix data..."));
        if (!rangeRows(prefixes,
                       "INSERT INTO prefixes (prefix, start, \"end\", adif, cqz, lat, long, cont)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       true, QStringLiteral("DB Error while adding Prefixes to ClublogDXCC.db!")))
            return abandon(err);
        result.prefixes = static_cast<qint64>(prefixes.size());

        sendStatus(QCoreApplication::translate("ClublogDxStuff", "Saving Invalid data..."));
        {
            Insert ins(w.db, "INSERT INTO invalid (callsign, start, \"end\") VALUES (?, ?, ?)");
            for (const auto &node : invalids) {
                const auto f = childTexts(node);
                ins.text(1, f.value("call"));
                ins.text(2, isoToSql(f.value("start"), kOpenStart));
                ins.text(3, isoToSql(f.value("end"), kOpenEnd));
                // Tested inside the loop, so a statement that could not be prepared matters only
                // when there are entries to write.
                if (!ins.ok())
                    return abandon(QStringLiteral("DB Error while adding Invalids to ClublogDXCC.db! Error is:  %1")
                                       .arg(QString::fromUtf8(sqlite3_errmsg(w.db))));
                if (!ins.run(&err)) {
                    if (auto fatal = refusedRow(QStringLiteral("DB Error while adding Invalids to ClublogDXCC.db!")))
                        return abandon(*fatal);
                }
            }
        }
        result.invalid = static_cast<qint64>(invalids.size());
        sendStatus(QCoreApplication::translate("ClublogDxStuff", "Saving CQ exception data..."));
        {
            Insert ins(w.db, "INSERT INTO cqz (callsign, start, \"end\", cqz) VALUES (?, ?, ?, ?)");
            for (const auto &node : zones) {
                const auto f = childTexts(node);
                ins.text(1, f.value("call"));
                ins.text(2, isoToSql(f.value("start"), kOpenStart));
                ins.text(3, isoToSql(f.value("end"), kOpenEnd));
                ins.integer(4, f.value("zone").toLongLong());
                if (!ins.ok())
                    return abandon(QStringLiteral("DB Error while adding CQZ to ClublogDXCC.db! Error is:  %1")
                                       .arg(QString::fromUtf8(sqlite3_errmsg(w.db))));
                if (!ins.run(&err)) {
                    if (auto fatal = refusedRow(QStringLiteral("DB Error while adding CQZ to ClublogDXCC.db!")))
                        return abandon(*fatal);
                }
            }
        }
        result.cqz = static_cast<qint64>(zones.size());
        // The date updates below run after this commit, each on its own, so a failure there is
        // logged and does not cost the imported rows.
        if (!w.exec("COMMIT", &err))
            return abandon(QStringLiteral("DB Error: %1").arg(err));

        // Prefix rows without a date of their own take their entity's.
        sendStatus(QCoreApplication::translate("ClublogDxStuff", "Adding missing dates..."));
        // EXISTS leaves a row alone when its entity is missing or has no usable date; without it
        // the subquery could write NULL or an empty text.
        if (!w.exec("UPDATE prefixes SET start = (SELECT d.start FROM dxcc d WHERE d.adif = prefixes.adif)"
                    " WHERE start = '' AND EXISTS (SELECT 1 FROM dxcc d WHERE d.adif = prefixes.adif"
                    " AND d.start IS NOT NULL AND d.start NOT IN ('', '(null)'))",
                    &err))
            qWarning("Error adding missing start dates: %s", qPrintable(err));
        if (!w.exec("UPDATE prefixes SET \"end\" = (SELECT d.\"end\" FROM dxcc d WHERE d.adif = prefixes.adif)"
                    " WHERE \"end\" = '' AND EXISTS (SELECT 1 FROM dxcc d WHERE d.adif = prefixes.adif"
                    " AND d.\"end\" IS NOT NULL AND d.\"end\" NOT IN ('', '(null)'))",
                    &err))
            qWarning("Error adding missing end dates: %s", qPrintable(err));
    }

    QString swapError;
    bool swapped = false;
    // The block above has closed the connection by now, so the file is complete before it is
    // renamed. The call waits for the main thread, which keeps the captured locals valid.
    // swapDatabases() reports its own failure.
    platform::runOnMainSync([&] { swapped = swapDatabases(&swapError); });
    if (!swapped) {
        result.error = swapError;
        QFile::remove(tempPath);
        return result;
    }
    result.ok = true;
    sendStatus(QStringLiteral("DXCCs: %1,  Prefixes: %2,  Callsigns: %3,  Invalid: %4,  CQZ: %5")
                   .arg(result.entities)
                   .arg(result.prefixes)
                   .arg(result.callsigns)
                   .arg(result.invalid)
                   .arg(result.cqz));
    return result;
}

bool ClublogDxStuff::copyEmptyClubLogDxccDB()
{
    const QString temp = referencePath(kCountryTempDbName);
    if (temp.isEmpty()) {
        sendError(QStringLiteral("Can't coppy empty ClublogDXCC.db: no application folder"));
        return false;
    }
    // A leftover from an interrupted import is removed first, so the rows go into a fresh copy of
    // the template.
    if (QFile::exists(temp) && !QFile::remove(temp)) {
        sendError(QStringLiteral("Can't delete ClublogDXCC_temp.db"));
        return false;
    }
    QString error;
    if (!copyFileAtomically(kShippedCountryTemplate, temp, &error)) {
        sendError(QStringLiteral("Can't coppy empty ClublogDXCC.db: %1").arg(error));
        return false;
    }
    return true;
}

bool ClublogDxStuff::swapDatabases(QString *error)
{
    // One rename: readers see either the old file or the new one, never none.
    const QString temp = referencePath(kCountryTempDbName);
    const QString dest = referencePath(kCountryDbName);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dest).constData()) != 0) {
        const QString msg = QStringLiteral("Can't swap databases: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (error)
            *error = msg;
        sendError(msg);
        return false;
    }
    // Comes after the rename, not before: an index rebuilt in between would be read from the old
    // file and stay in use.
    CountryIndex::invalidate();
    return true;
}

QString ClublogDxStuff::getLastUpdateTime()
{
    SqliteReader db(m_fullDatabasePath);
    Statement st(db.handle(), "SELECT value FROM prefs WHERE entry = 'LastUpdate'");
    // No stored date and an empty one read alike.
    if (!st.next())
        return QStringLiteral("No info");
    const QString v = st.text(0);
    return v.isEmpty() ? QStringLiteral("No info") : v;
}

// ---------------------------------------------------------------- SCP

ClublogDxStuff::ScpResult ClublogDxStuff::loadClublogScpData(const QByteArray &gzipBody)
{
    QString error;
    const auto data = gunzip(gzipBody, &error);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = data ? QString(decoder(*data)) : QString();
    if (!data || decoder.hasError())
        return {false, 0, QCoreApplication::translate("ClublogDxStuff", "Can't read SCP data!")};
    return refillScp(text.split(QStringLiteral("\r\n")), false);
}

ClublogDxStuff::ScpResult ClublogDxStuff::loadAndProccessMasterScpFile(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(data);
    const ScpResult bad{false, 0, QCoreApplication::translate("ClublogDxStuff", "Can't read SCP data!")};
    if (decoder.hasError())
        return bad;
    QStringList parts = text.split(QStringLiteral("\r\n"));
    // Fewer than three parts mean that the lines do not end in CR LF. A comment line and two
    // calls, each ended by a bare LF, first give one part, then four, the last one empty;
    // refillScp() drops the comment and the empty part and loads two calls.
    if (parts.size() < 3)
        parts = text.split(QLatin1Char('\n'));
    if (parts.size() < 3)
        return bad;
    return refillScp(parts, true);
}

ClublogDxStuff::ScpResult ClublogDxStuff::refillScp(const QStringList &lines, bool skipShortAndComments)
{
    // Built beside the old list and renamed over it: a failure keeps the old list.
    // One refill at a time: two share the file they build in, so a second
    // started meanwhile would write into the first's file and rename nothing.
    static std::mutex refilling;
    const std::lock_guard<std::mutex> oneAtATime(refilling);
    const QString temp = referencePath(kScpTempName);
    const QString dest = referencePath(kScpDbName);
    const ScpResult bad{false, 0, QCoreApplication::translate("ClublogDxStuff", "Can't read SCP data!")};
    QString error;
    // The shipped database supplies the table; its own rows are deleted below, in the same
    // transaction that adds the new ones.
    if (temp.isEmpty() || !copyFileAtomically(kShippedScpDb, temp, &error)) {
        qWarning("Can't copy empty SCP.db: %s", qPrintable(error));
        return bad;
    }
    qint64 count = 0;
    {
        Writer w(temp);
        if (!w.db) {
            qWarning("Failed to open SCP.db: %i", w.rc);
            QFile::remove(temp);
            return bad;
        }
        QString err;
        if (!w.exec("PRAGMA journal_mode=MEMORY", &err) || !w.exec("BEGIN", &err)
            || !w.exec("DELETE FROM data", &err)) {
            qWarning("DB Error while refilling SCP.db: %s", qPrintable(err));
            QFile::remove(temp);
            return bad;
        }
        Insert ins(w.db, "INSERT INTO data (callsign) VALUES (?)");
        for (const QString &line : lines) {
            // With the filter on, comment lines and lines under three characters, such as the
            // empty one after the last line break, are left out.
            if (skipShortAndComments && (line.startsWith(QLatin1Char('#')) || line.size() < 3))
                continue;
            ins.text(1, line);
            if (!ins.ok() || !ins.run(&err)) {
                qWarning("DB Error while adding Callsign to SCP.db! Error is:  %s", qPrintable(err));
                continue;
            }
            ++count;
        }
        if (!w.exec("COMMIT", &err)) {
            qWarning("DB Error while refilling SCP.db: %s", qPrintable(err));
            QFile::remove(temp);
            return bad;
        }
    }
    // The Writer's block has ended, so the connection is closed before the file takes the old
    // one's place.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dest).constData()) != 0) {
        QFile::remove(temp);
        return bad;
    }
    return {true, count, QCoreApplication::translate("ClublogDxStuff", "%1 callsigns loaded").arg(count)};
}

} // namespace tvk::reference
