#pragma once
// In-memory copy of the country database (and the islands table) for fast
// resolution. It answers exactly what the database queries of the resolver
// would: rows in database order, the first row where one is taken. The
// database stays the source; a snapshot is rebuilt when the file changes
// (new inode, size or modification time) or when an import announces a swap.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <optional>

namespace tvk::reference {

struct EntityRecord {
    QString name;
    QString prefix;
    bool deleted = false;
    qint64 cqz = 0;
    QString cont;
    double lon = 0;
    double lat = 0;
    qint64 adif = 0;
    bool whitelist = false;
    QString wlstart;  // as stored; null when the column is NULL
    QString wlend;
    QString locator6;
    QDateTime wlStartDate;  // parsed when the text has 11 characters or more
    QDateTime wlEndDate;
};

// A row of `prefixes` or `callsigns`.
struct RangeRow {
    qint64 adif = 0;
    qint64 cqz = 0;
    QString start;
    QString end;
    QString cont;      // only when exactly two characters, else empty
    QString locator6;  // empty when lat or long is 0
    double lat = 0;
    double lon = 0;
    std::optional<qint64> span;  // end - start in seconds; empty when a date does not parse
    // The dates as instants, for comparisons without text; a bound that does
    // not parse is compared as text, as the database would.
    qint64 startSecs = 0;
    qint64 endSecs = 0;
    bool startOk = false;
    bool endOk = false;
    bool open = false;  // 1900-01-01 00:00:00 .. 2099-12-31 23:59:59
};

// The lookup instant, with its database text made only when a row needs it.
class LookupTime {
public:
    explicit LookupTime(qint64 secs) : m_secs(secs) {}
    qint64 secs() const { return m_secs; }
    const QString &text() const;
    // start not after T and end not before T
    bool within(const RangeRow &r) const
    {
        const bool afterStart = r.startOk ? r.startSecs <= m_secs : r.start <= text();
        if (!afterStart)
            return false;
        return r.endOk ? r.endSecs >= m_secs : r.end >= text();
    }

private:
    qint64 m_secs;
    mutable QString m_text;
};

struct PeriodRow {
    QString start;
    QString end;
};

class CountryIndex {
public:
    bool countryOpen = false;
    bool islandsOpen = false;

    const EntityRecord *entity(qint64 adif) const;
    const QVector<RangeRow> *prefixRows(QStringView prefix) const;
    const QVector<RangeRow> *callRows(QStringView call) const;
    const QVector<PeriodRow> *invalidRows(const QString &call) const;
    qint64 ituFor(qint64 adif) const;  // first row; 0 when none
    QString iotaFor(qint64 adif) const;  // first islands row; empty when none

    // The snapshot of these two files, shared by every resolver of the process.
    static std::shared_ptr<const CountryIndex> acquire(const QString &countryPath, const QString &islandsPath);
    // Announces that a database file was replaced; every resolver looks again.
    static void invalidate();
    static quint64 generation();

private:
    static std::shared_ptr<CountryIndex> load(const QString &countryPath, const QString &islandsPath);

    QHash<qint64, EntityRecord> m_entities;
    // Short keys (up to 7 Latin-1 characters) packed into one integer; the
    // rest by text.
    static bool packKey(QStringView s, quint64 &key);
    QHash<quint64, QVector<RangeRow>> m_prefixesPacked;
    QHash<QString, QVector<RangeRow>> m_prefixes;
    QHash<quint64, QVector<RangeRow>> m_callsPacked;
    QHash<QString, QVector<RangeRow>> m_calls;
    QHash<QString, QVector<PeriodRow>> m_invalid;
    QHash<qint64, qint64> m_itu;
    QHash<qint64, QString> m_iota;
};

} // namespace tvk::reference
