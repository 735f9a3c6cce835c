#pragma once
// What the readers of whole logs make once per read instead of once per row.
// A log repeats its bands, modes, reports, names and days on row after row:
// each distinct text of a column is made once and shared by every record that
// holds it (a shared QString costs no allocation), and the display texts of
// dates, times and frequencies are made once per distinct value. Everything
// here lives for one read only, so nothing can outlast a change to the log.
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "logbook/DateTVK.h"

struct sqlite3_stmt;

namespace tvk::logbook {

// The texts of one result column. NULL, the empty text and "(null)" all read
// as the empty text; with percent decoding on, a text that does not decode
// reads as the empty text too.
class ColumnTexts {
public:
    explicit ColumnTexts(bool percentDecoded = false) : m_decoded(percentDecoded) {}
    QString text(sqlite3_stmt *row, int col);
    static const QString &emptyText();

private:
    // Small reads (a few rows) make few slots; a long read that keeps missing
    // gets more, up to kMaxSlots.
    static constexpr size_t kFirstSlots = 16;
    static constexpr size_t kMaxSlots = 512;
    struct Slot {
        std::string bytes;
        QString text;
        bool used = false;
    };
    bool m_decoded;
    size_t m_misses = 0;
    std::vector<Slot> m_slots;
};

// The display texts of one read, in one date style and locale.
class DisplayTexts {
public:
    DisplayTexts(DateStyle style, const QLocale &locale) : m_locale(locale), m_dates(style, locale) {}
    // The date in the user's style of a date-time already in the process time zone.
    QString dateOf(const QDate &localDate);
    // "HHmm" and "HH:mm:ss".
    QString hhmmOf(const QTime &t);
    QString hhmmssOf(const QTime &t);
    // The frequency with one decimal in the user's locale ("#,##0.0").
    QString qrgOf(double qrg);

private:
    QLocale m_locale;
    DateDisplay m_dates;
    QHash<qint64, QString> m_days;
    QHash<int, QString> m_minutes;
    static constexpr int kTimesWithoutTable = 256;
    int m_timesAsked = 0;
    std::array<std::unique_ptr<QString[]>, 24> m_secondsOfHour;
    QHash<quint64, QString> m_qrgs;
    // The last answers, asked for again on row after row.
    qint64 m_lastDay = 0;
    QString m_lastDayText;
    quint64 m_lastQrg = 0;
    QString m_lastQrgText;
};

// The local wall-clock time of UTC times, for one read. Once a second time
// of the same hour of UTC times comes, the zone's offset at the hour's start
// and end is looked up and used for the rest of that hour when it is the
// same (no zone changes its offset twice within an hour); otherwise, and for
// the first time of an hour, each time is converted on its own. Converting each time takes a process-wide lock, which
// readers on several cores would queue for.
class LocalTimes {
public:
    struct WallClock {
        QDate date;
        QTime time;
    };
    // The local date and time of a valid UTC time.
    WallClock localOf(const QDateTime &utc);

private:
    qint64 m_hour = std::numeric_limits<qint64>::min();
    int m_timesInHour = 0;
    bool m_oneOffset = false;
    int m_offset = 0;
};

// The numbers of a "yyyy-MM-dd HH:mm:ss" text, false when the text has any
// other form (the date and time may still be impossible ones).
struct SqlStamp {
    int year, month, day, hour, minute, second;
};
bool parseSqlStamp(const char *text, qsizetype size, SqlStamp &out);

} // namespace tvk::logbook
