/*
 * Turns raw SQLite cells, dates, times and frequencies into texts and keeps what it made, so a
 * repeated value costs a lookup and not a new conversion. Column cells go through a small table of
 * hashed slots compared by raw bytes; display texts go through hash tables keyed by a number. The
 * stamp parser stands apart and keeps nothing.
 */
#include "logbook/RowTexts.h"

#include <cstring>

#include <sqlite3.h>

#include "logbook/PercentCoding.h"

namespace tvk::logbook {

namespace {

inline quint32 columnTextHash(const char *p, int n)
{
    quint32 h = 2166136261u;
    // The cast keeps a UTF-8 byte such as 0xC3 at 195; a signed char would spread its sign over
    // the upper bits.
    for (int i = 0; i < n; ++i)
        h = (h ^ quint8(p[i])) * 16777619u;
    return h;
}

// A display text per key, made on first use; a long read of distinct values
// starts over instead of growing without end.
template <typename Key, typename Make>
QString remembered(QHash<Key, QString> &made, Key key, Make make)
{
    auto it = made.constFind(key);
    if (it != made.constEnd())
        return *it;
    // Checked only on a miss: the table reaches 20001 entries and the next new key clears it
    // first. Texts handed out earlier are copies and stay good.
    if (made.size() > 20000)
        made.clear();
    return *made.insert(key, make());
}

QString twoDigits(int v)
{
    const char s[2] = {char('0' + v / 10 % 10), char('0' + v % 10)};
    return QString::fromLatin1(s, 2);
}

} // namespace

const QString &ColumnTexts::emptyText()
{
    static const QString empty = QLatin1String("");
    return empty;
}

QString ColumnTexts::text(sqlite3_stmt *row, int col)
{
    // NULL reads as no text at all: no call for the type.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(row, col));
    const int n = sqlite3_column_bytes(row, col);
    if (!p || n == 0 || (n == 6 && std::memcmp(p, "(null)", 6) == 0))
        return emptyText();
    if (m_slots.empty())
        m_slots.resize(kFirstSlots);
    const quint32 hash = columnTextHash(p, n);
    // The slot count is a power of two, so the mask picks a slot. Two texts can share one; the
    // full byte comparison tells them apart and the newer one takes the slot.
    Slot *slot = &m_slots[hash & (m_slots.size() - 1)];
    if (!slot->used || slot->bytes.size() != size_t(n) || std::memcmp(slot->bytes.data(), p, size_t(n)) != 0) {
        // With 16 slots the 65th miss brings 64 empty ones, so slot must be looked up again in the
        // new vector.
        if (++m_misses > 4 * m_slots.size() && m_slots.size() < kMaxSlots) {
            m_slots = std::vector<Slot>(m_slots.size() * 4);
            m_misses = 0;
            slot = &m_slots[hash & (m_slots.size() - 1)];
        }
        slot->bytes.assign(p, size_t(n));
        slot->used = true;
        slot->text = QString::fromUtf8(p, n);
        if (m_decoded) {
            slot->text = percentDecode(slot->text);
            if (slot->text.isNull())
                slot->text = emptyText();
        }
    }
    return slot->text;
}

QString DisplayTexts::dateOf(const QDate &localDate)
{
    return remembered(m_days, localDate.toJulianDay(), [&] { return m_dates.text(localDate); });
}

QString DisplayTexts::hhmmOf(const QTime &t)
{
    return remembered(m_minutes, t.hour() * 60 + t.minute(), [&] { return twoDigits(t.hour()) + twoDigits(t.minute()); });
}

QString DisplayTexts::hhmmssOf(const QTime &t)
{
    // 14:05:09.700 gives the key 50709, as milliseconds are dropped.
    return remembered(m_seconds, t.msecsSinceStartOfDay() / 1000,
                      [&] { return t.toString(QStringLiteral("HH:mm:ss")); });
}

QString DisplayTexts::qrgOf(double qrg)
{
    quint64 bits;
    std::memcpy(&bits, &qrg, sizeof bits);
    return remembered(m_qrgs, bits, [&] { return m_locale.toString(qrg, 'f', 1); });
}

bool parseSqlStamp(const char *p, qsizetype n, SqlStamp &out)
{
    static const char pattern[] = "0000-00-00 00:00:00";
    if (n != 19)
        return false;
    // The length check above keeps p[i] in range. A '0' in the pattern takes any digit; other
    // characters must match exactly.
    for (int i = 0; i < 19; ++i) {
        if (pattern[i] == '0' ? (p[i] < '0' || p[i] > '9') : p[i] != pattern[i])
            return false;
    }
    auto num = [p](int at, int digits) {
        int v = 0;
        for (int i = 0; i < digits; ++i)
            v = v * 10 + (p[at + i] - '0');
        return v;
    };
    out = {num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    return true;
}

} // namespace tvk::logbook
