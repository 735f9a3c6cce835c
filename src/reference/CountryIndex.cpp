/*
 * Loads the country database and the islands table into hash tables and hands out one shared,
 * read-only snapshot per pair of file paths. acquire() compares the identity of both files and the
 * generation counter with those kept for the pair, and calls load() only when one differs. The
 * lookups then work on the snapshot without SQL; a null pointer, 0 or an empty string stands for
 * no row. A holder of the shared pointer keeps its snapshot even after a newer one has replaced
 * it. invalidate() raises the counter, so the next acquire() reloads even when the files look the
 * same.
 */
#include "reference/CountryIndex.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "reference/RefHelpers.h"
#include "reference/ReferenceFiles.h"

namespace tvk::reference {

namespace {

std::atomic<quint64> g_generation{1};

struct FileIdentity {
    bool exists = false;
    quint64 dev = 0, ino = 0;
    qint64 size = 0, mtimeNs = 0;
    bool operator==(const FileIdentity &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

FileIdentity identityOf(const QString &path)
{
    FileIdentity id;
    struct stat st {};
    // A file that cannot be examined gets the default identity, and two of these are equal. So a
    // snapshot of absent files is kept as well, and it is loaded again once a file appears.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

struct Slot {
    FileIdentity country, islands;
    quint64 generation = 0;
    std::shared_ptr<const CountryIndex> index;
};

std::mutex g_lock;
std::map<std::pair<QString, QString>, Slot> g_slots;

RangeRow rangeRow(const Statement &st)
{
    // Column positions of `prefixes` and `callsigns`: 0 text, 1 start, 2 end,
    // 3 adif, 4 cqz, 5 lat, 6 long, 7 cont.
    RangeRow r;
    r.start = st.text(1);
    r.end = st.text(2);
    r.adif = st.integer(3);
    r.cqz = st.integer(4);
    r.lat = st.real(5);
    r.lon = st.real(6);
    const QString cont = st.text(7);
    r.cont = cont.size() == 2 ? cont : QString();
    if (r.lat != 0 && r.lon != 0)
        r.locator6 = locatorFor(r.lat, r.lon, 6);
    const auto s = parseSqlDateTimeUtc(r.start);
    const auto e = parseSqlDateTimeUtc(r.end);
    // The span stays empty unless both dates parse. fullCallRow() prefers the shortest span, so a
    // made-up 0 would beat the real periods.
    if (s && e)
        r.span = *e - *s;
    r.startOk = s.has_value();
    r.endOk = e.has_value();
    r.startSecs = s.value_or(0);
    r.endSecs = e.value_or(0);
    r.open = r.start == kOpenStart && r.end == kOpenEnd;
    return r;
}

} // namespace

const EntityRecord *CountryIndex::entity(qint64 adif) const
{
    const auto it = m_entities.constFind(adif);
    return it == m_entities.constEnd() ? nullptr : &it.value();
}

const QString &LookupTime::text() const
{
    if (m_text.isNull())
        m_text = sqlDateTimeUtcFromSecs(m_secs);
    return m_text;
}

// The length fills the lowest byte and the characters follow, one byte each: 5A gives 2, 0x35 and
// 0x41, so 0x413502. Seven characters are the most that fit beside the length in 64 bits. On false
// the key may be half built and must not be used.
bool CountryIndex::packKey(QStringView s, quint64 &key)
{
    if (s.size() > 7)
        return false;
    key = static_cast<quint64>(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // A character above 0xff would spill into the next byte and could make two different texts
        // share a key.
        if (c == 0 || c > 0xff)
            return false;
        key |= static_cast<quint64>(c) << (8 * (i + 1));
    }
    return true;
}

// load() files each prefix by the same packKey() test, so a prefix sits in just one of the two
// tables and the other need not be searched. The pointer is valid as long as the snapshot is held.
const QVector<RangeRow> *CountryIndex::prefixRows(QStringView prefix) const
{
    quint64 key;
    if (packKey(prefix, key)) {
        const auto it = m_prefixesPacked.constFind(key);
        return it == m_prefixesPacked.constEnd() ? nullptr : &it.value();
    }
    const auto it = m_prefixes.constFind(prefix.toString());
    return it == m_prefixes.constEnd() ? nullptr : &it.value();
}

const QVector<RangeRow> *CountryIndex::callRows(QStringView call) const
{
    quint64 key;
    if (packKey(call, key)) {
        const auto it = m_callsPacked.constFind(key);
        return it == m_callsPacked.constEnd() ? nullptr : &it.value();
    }
    const auto it = m_calls.constFind(call.toString());
    return it == m_calls.constEnd() ? nullptr : &it.value();
}

const QVector<PeriodRow> *CountryIndex::invalidRows(const QString &call) const
{
    const auto it = m_invalid.constFind(call);
    return it == m_invalid.constEnd() ? nullptr : &it.value();
}

qint64 CountryIndex::ituFor(qint64 adif) const
{
    // The sign is ignored, so -291 finds the row of 291.
    return m_itu.value(adif < 0 ? -adif : adif, 0);
}

QString CountryIndex::iotaFor(qint64 adif) const
{
    if (adif == 0)
        return QString();
    return m_iota.value(adif < 0 ? -adif : adif);
}

std::shared_ptr<CountryIndex> CountryIndex::load(const QString &countryPath, const QString &islandsPath)
{
    auto idx = std::make_shared<CountryIndex>();
    if (QFile::exists(countryPath)) {
        SqliteReader db(countryPath);
        if (db.isOpen()) {
            bool ok = true;
            {
                Statement st(db.handle(), "SELECT name, prefix, deleted, cqz, cont, long, lat, adif, start, \"end\","
                                          " whitelist, wlstart, wlend FROM dxcc ORDER BY rowid");
                ok = ok && st.ok();
                while (st.next()) {
                    EntityRecord e;
                    e.name = st.text(0);
                    e.prefix = st.text(1);
                    e.deleted = st.integer(2) != 0;
                    e.cqz = st.integer(3);
                    e.cont = st.text(4);
                    e.lon = st.real(5);
                    e.lat = st.real(6);
                    e.adif = st.integer(7);
                    e.whitelist = st.integer(10) != 0;
                    e.wlstart = st.text(11);
                    e.wlend = st.text(12);
                    e.locator6 = locatorFor(e.lat, e.lon, 6);
                    if (e.wlstart.size() >= 11)
                        e.wlStartDate = dateTimeFromSql(e.wlstart);
                    if (e.wlend.size() >= 11)
                        e.wlEndDate = dateTimeFromSql(e.wlend);
                    // QHash::insert() would overwrite the value of a repeated number; the check
                    // keeps the first row.
                    if (!idx->m_entities.contains(e.adif))
                        idx->m_entities.insert(e.adif, e);
                }
            }
            {
                Statement st(db.handle(), "SELECT prefix, start, \"end\", adif, cqz, lat, long, cont FROM prefixes"
                                          " ORDER BY rowid");
                ok = ok && st.ok();
                while (st.next()) {
                    const QString p = st.text(0);
                    quint64 key;
                    if (packKey(p, key))
                        idx->m_prefixesPacked[key].append(rangeRow(st));
                    else
                        idx->m_prefixes[p].append(rangeRow(st));
                }
            }
            {
                Statement st(db.handle(), "SELECT callsign, start, \"end\", adif, cqz, lat, long, cont FROM callsigns"
                                          " ORDER BY rowid");
                ok = ok && st.ok();
                while (st.next()) {
                    const QString c = st.text(0);
                    quint64 key;
                    if (packKey(c, key))
                        idx->m_callsPacked[key].append(rangeRow(st));
                    else
                        idx->m_calls[c].append(rangeRow(st));
                }
            }
            {
                Statement st(db.handle(), "SELECT callsign, start, \"end\" FROM invalid ORDER BY rowid");
                ok = ok && st.ok();
                while (st.next())
                    idx->m_invalid[st.text(0)].append(PeriodRow{st.text(1), st.text(2)});
            }
            {
                Statement st(db.handle(), "SELECT adif, itu FROM itu ORDER BY rowid");
                ok = ok && st.ok();
                while (st.next()) {
                    const qint64 adif = st.integer(0);
                    if (!idx->m_itu.contains(adif))
                        idx->m_itu.insert(adif, st.integer(1));
                }
            }
            idx->countryOpen = ok;
            // One failed query discards all that was read, so a half-filled snapshot cannot pass
            // for a complete one. countryOpen falls back to false with it, which makes
            // DXCCModel::index() ask for the shipped file.
            if (!ok)
                *idx = CountryIndex();
        }
    }
    // The islands are read after the reset above, which would wipe them otherwise.
    if (QFile::exists(islandsPath)) {
        SqliteReader db(islandsPath);
        Statement st(db.handle(), "SELECT reference, dxcc FROM islands ORDER BY rowid");
        if (st.ok()) {
            idx->islandsOpen = true;
            while (st.next()) {
                const qint64 adif = st.integer(1);
                if (!idx->m_iota.contains(adif))
                    idx->m_iota.insert(adif, st.text(0));
            }
        }
    }
    return idx;
}

std::shared_ptr<const CountryIndex> CountryIndex::acquire(const QString &countryPath, const QString &islandsPath)
{
    const FileIdentity c = identityOf(countryPath);
    const FileIdentity i = identityOf(islandsPath);
    // Read before the load, so an invalidate() that arrives during it leaves the slot with an
    // older number and forces another load.
    const quint64 gen = g_generation.load(std::memory_order_acquire);
    // load() runs under this lock: threads that ask at the same moment wait for one load instead
    // of each reading the files.
    std::lock_guard lock(g_lock);
    Slot &slot = g_slots[{countryPath, islandsPath}];
    if (slot.index && slot.country == c && slot.islands == i && slot.generation == gen)
        return slot.index;
    slot.index = load(countryPath, islandsPath);
    // Identities taken before the load: a change during the load is seen next time.
    slot.country = c;
    slot.islands = i;
    slot.generation = gen;
    return slot.index;
}

void CountryIndex::invalidate()
{
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}

quint64 CountryIndex::generation()
{
    return g_generation.load(std::memory_order_acquire);
}

} // namespace tvk::reference
