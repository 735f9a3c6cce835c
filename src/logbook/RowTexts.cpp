#include "logbook/RowTexts.h"

#include <cstring>

#include <sqlite3.h>

#include "logbook/PercentCoding.h"

namespace tvk::logbook {

namespace {

inline quint32 columnTextHash(const char *p, int n)
{
    quint32 h = 2166136261u;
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
    if (made.size() > 20000)
        made.clear();
    return *made.insert(key, make());
}

QString twoDigits(int v)
{
    const char s[2] = {char('0' + v / 10 % 10), char('0' + v % 10)};
    return QString::fromLatin1(s, 2);
}

// "HH:mm:ss" of a valid time, in one allocation.
QString hhmmssText(const QTime &t)
{
    const int parts[3] = {t.hour(), t.minute(), t.second()};
    char s[8];
    for (int i = 0; i < 3; ++i) {
        s[i * 3] = char('0' + parts[i] / 10 % 10);
        s[i * 3 + 1] = char('0' + parts[i] % 10);
        if (i < 2)
            s[i * 3 + 2] = ':';
    }
    return QString::fromLatin1(s, 8);
}

} // namespace

const QString &ColumnTexts::emptyText()
{
    static const QString empty = QLatin1String("");
    return empty;
}

QString ColumnTexts::text(sqlite3_stmt *row, int col)
{
    // NULL gives no text pointer at all; asking for the type first costs a call per cell.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(row, col));
    const int n = sqlite3_column_bytes(row, col);
    if (!p || n == 0 || (n == 6 && std::memcmp(p, "(null)", 6) == 0))
        return emptyText();
    if (m_slots.empty())
        m_slots.resize(kFirstSlots);
    const quint32 hash = columnTextHash(p, n);
    Slot *slot = &m_slots[hash & (m_slots.size() - 1)];
    if (!slot->used || slot->bytes.size() != size_t(n) || std::memcmp(slot->bytes.data(), p, size_t(n)) != 0) {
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
    // Logs read in time order hold one day for many rows in a row.
    const qint64 day = localDate.toJulianDay();
    if (day != m_lastDay || m_lastDayText.isNull()) {
        m_lastDayText = remembered(m_days, day, [&] { return m_dates.text(localDate); });
        m_lastDay = day;
    }
    return m_lastDayText;
}

QString DisplayTexts::hhmmOf(const QTime &t)
{
    return remembered(m_minutes, t.hour() * 60 + t.minute(), [&] { return twoDigits(t.hour()) + twoDigits(t.minute()); });
}

QString DisplayTexts::hhmmssOf(const QTime &t)
{
    if (!t.isValid())
        return t.toString(QStringLiteral("HH:mm:ss"));
    // A short read makes its few texts; a long one keeps a table per hour of
    // the day, made when the first time of that hour comes.
    if (++m_timesAsked <= kTimesWithoutTable)
        return hhmmssText(t);
    const int second = t.msecsSinceStartOfDay() / 1000;
    std::unique_ptr<QString[]> &hour = m_secondsOfHour[size_t(second / 3600)];
    if (!hour)
        hour = std::make_unique<QString[]>(3600);
    QString &text = hour[size_t(second % 3600)];
    if (text.isNull())
        text = hhmmssText(t);
    return text;
}

QString DisplayTexts::qrgOf(double qrg)
{
    quint64 bits;
    std::memcpy(&bits, &qrg, sizeof bits);
    if (bits != m_lastQrg || m_lastQrgText.isNull()) {
        m_lastQrgText = remembered(m_qrgs, bits, [&] { return m_locale.toString(qrg, 'f', 1); });
        m_lastQrg = bits;
    }
    return m_lastQrgText;
}

LocalTimes::WallClock LocalTimes::localOf(const QDateTime &utc)
{
    const qint64 ms = utc.toMSecsSinceEpoch();
    const qint64 hour = ms >= 0 ? ms / 3600000 : -((-ms + 3599999) / 3600000);
    if (hour != m_hour) {
        // The first time of an hour is converted on its own: a short read
        // with one time per hour asks the zone no more often than before.
        m_hour = hour;
        m_timesInHour = 1;
        m_oneOffset = false;
    } else if (++m_timesInHour == 2) {
        const int first = QDateTime::fromMSecsSinceEpoch(hour * 3600000, Qt::UTC).toLocalTime().offsetFromUtc();
        const int last = QDateTime::fromMSecsSinceEpoch(hour * 3600000 + 3599999, Qt::UTC).toLocalTime().offsetFromUtc();
        m_oneOffset = first == last;
        m_offset = first;
    }
    if (!m_oneOffset) {
        const QDateTime local = utc.toLocalTime();
        return {local.date(), local.time()};
    }
    // The zone's wall clock, without asking the zone.
    const QDateTime shifted = QDateTime::fromMSecsSinceEpoch(ms + qint64(m_offset) * 1000, Qt::UTC);
    return {shifted.date(), shifted.time()};
}

bool parseSqlStamp(const char *p, qsizetype n, SqlStamp &out)
{
    static const char pattern[] = "0000-00-00 00:00:00";
    if (n != 19)
        return false;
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
