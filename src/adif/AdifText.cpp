/*
 * Produces and reads the low-level pieces of ADIF text: length-tagged fields, numbers and
 * date-time digits. The field writers measure a value first, grow the buffer once through extend
 * and then write straight into it, so measuring and encoding must agree byte for byte. The readers
 * turn leading digits into numbers, and fixed-width digits into a QDateTime by way of a Stamp;
 * unusable input gives 0 or an invalid date-time. The formatters print the digits of a Stamp as
 * they stand, so the choice of zone is made earlier, when the Stamp is filled.
 */
#include "adif/AdifText.h"

#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

namespace tvk::adif::detail {

// One shared instance, built on the first call; the reference stays good for the rest of the run.
const QString &emptyText()
{
    static const QString e = QStringLiteral("");
    return e;
}

namespace {

// Length of the UTF-8 form without building it.
qsizetype utf8Length(const QChar *c, qsizetype n)
{
    qsizetype len = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u < 0x80)
            len += 1;
        else if (u < 0x800)
            len += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(c[i + 1].unicode())) {
            // A surrogate pair is two QChars but four bytes, so its low half is skipped. A lone
            // surrogate falls to the last branch, whose 3 is also the size of U+FFFD.
            len += 4;
            ++i;
        } else
            len += 3;
    }
    return len;
}

// Writes the UTF-8 form (lone surrogates become U+FFFD, as Qt's encoder does).
char *encodeUtf8(char *d, const QChar *c, qsizetype n)
{
    // d must have room for utf8Length(c, n) bytes: nothing is checked here and no closing zero is
    // written.
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = c[i].unicode();
        if (u < 0x80) {
            *d++ = char(u);
            continue;
        }
        if (u < 0x800) {
            *d++ = char(0xC0 | (u >> 6));
            *d++ = char(0x80 | (u & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(c[i + 1].unicode())) {
            // For example D83D DE00 joins to U+1F600 and is written as F0 9F 98 80.
            u = QChar::surrogateToUcs4(char16_t(u), c[i + 1].unicode());
            ++i;
            *d++ = char(0xF0 | (u >> 18));
            *d++ = char(0x80 | ((u >> 12) & 0x3F));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(u))
            u = 0xFFFD;
        *d++ = char(0xE0 | (u >> 12));
        *d++ = char(0x80 | ((u >> 6) & 0x3F));
        *d++ = char(0x80 | (u & 0x3F));
    }
    return d;
}

// Counting starts at 1 so that 0 takes one digit and an empty value gets the length "0"; 120 goes
// to 12, then 1, and gives 3.
int digitCount(unsigned long long v)
{
    int k = 1;
    while (v >= 10) {
        v /= 10;
        ++k;
    }
    return k;
}

// Fills the digits from the right and answers the place after them. digits has to come from
// digitCount: a smaller number would drop leading digits, a larger one would add zeros.
char *putNumber(char *d, unsigned long long v, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        d[i] = char('0' + v % 10);
        v /= 10;
    }
    return d + digits;
}

// Makes room for k more bytes and answers where they go. QByteArray's own
// appends are slow per call; big documents write through this.
char *extend(QByteArray &out, qsizetype k)
{
    const qsizetype at = out.size();
    // Doubling keeps the copying low over many small appends, and the 4096 spare bytes do the same
    // while the buffer is still small. With capacity 10000, size 9990 and k 50 it reserves 20000.
    if (at + k > out.capacity())
        out.reserve(std::max<qsizetype>(2 * out.capacity(), at + k + 4096));
    out.resize(at + k);
    // The new bytes are uninitialised, so the caller must fill all k of them. The pointer holds
    // only until out is next changed in size.
    return out.data() + at;
}

} // namespace

qsizetype appendUtf8(QByteArray &out, const QString &s)
{
    const qsizetype len = utf8Length(s.constData(), s.size());
    encodeUtf8(extend(out, len), s.constData(), s.size());
    return len;
}

void appendNumber(QByteArray &out, long long v)
{
    // The longest long long takes 20 characters with its sign, so to_chars cannot run out of room
    // and its error code needs no look.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::memcpy(extend(out, r.ptr - buf), buf, size_t(r.ptr - buf));
}

namespace {

// len is only the number printed in the tag; the room needed comes from the UTF-8 size. "Jürgen"
// under the name NAME with len 6 takes 7 value bytes and gives "<NAME:6>Jürgen ", 16 bytes in all.
void appendFieldOfLength(QByteArray &out, const char *name, const QString &value, qsizetype len)
{
    const size_t nameLen = std::strlen(name);
    const qsizetype bytes = utf8Length(value.constData(), value.size());
    const int digits = digitCount((unsigned long long)len);
    // The 4 stands for '<', ':', '>' and the closing blank.
    char *d = extend(out, qsizetype(nameLen) + digits + bytes + 4);
    *d++ = '<';
    std::memcpy(d, name, nameLen);
    d += nameLen;
    *d++ = ':';
    d = putNumber(d, (unsigned long long)len, digits);
    *d++ = '>';
    d = encodeUtf8(d, value.constData(), value.size());
    *d = ' ';
}

} // namespace

void appendField(QByteArray &out, const char *name, const QString &value)
{
    appendFieldOfLength(out, name, value, value.size());
}

// For "Jürgen" the tag says 7 here and 6 from appendField; the value bytes are the same.
void appendFieldByBytes(QByteArray &out, const char *name, const QString &value)
{
    appendFieldOfLength(out, name, value, utf8Length(value.constData(), value.size()));
}

void appendField(QByteArray &out, const QByteArray &name, const QString &value)
{
    appendField(out, name.constData(), value);
}

// Copies the bytes unconverted and counts them as the length, which saves the measuring pass. Only
// ASCII values fit the UTF-8 that the other appenders write.
void appendFieldLatin1(QByteArray &out, const char *name, std::string_view value)
{
    const size_t nameLen = std::strlen(name);
    const int digits = digitCount(value.size());
    char *d = extend(out, qsizetype(nameLen + value.size()) + digits + 4);
    *d++ = '<';
    std::memcpy(d, name, nameLen);
    d += nameLen;
    *d++ = ':';
    d = putNumber(d, value.size(), digits);
    *d++ = '>';
    std::memcpy(d, value.data(), value.size());
    d += value.size();
    *d = ' ';
}

namespace {
// Answers a view into s, without the blanks in front. Exponents are not taken: " -12.5e3" gives
// "-12.5", or "-12" without allowFraction. The result may be a bare sign or point, which the
// callers turn into 0.
std::string_view numberPrefix(std::string_view s, bool allowFraction)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
        ++i;
    const size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (allowFraction && i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
    }
    return s.substr(start, i - start);
}
} // namespace

double leadingDouble(std::string_view s)
{
    std::string_view p = numberPrefix(s, true);
    // std::from_chars takes a minus sign but no plus sign, so "+5" would fail without this.
    if (!p.empty() && p[0] == '+')
        p.remove_prefix(1);
    double v = 0.0;
    if (p.empty() || std::from_chars(p.data(), p.data() + p.size(), v).ec != std::errc())
        return 0.0;
    return std::isfinite(v) ? v : 0.0;
}

qint64 leadingInt(std::string_view s)
{
    std::string_view p = numberPrefix(s, false);
    if (!p.empty() && p[0] == '+')
        p.remove_prefix(1);
    long long v = 0;
    // A number too big for long long gives 0, not the nearest limit. "7.9" gives 7, as the prefix
    // stops at the point.
    if (p.empty() || std::from_chars(p.data(), p.data() + p.size(), v).ec != std::errc())
        return 0;
    return v;
}

// The first 63 characters of s as ASCII ('?' for anything else), for the number readers.
namespace {
// The answer points into buf, so buf must outlive it. The '?' ends the number in numberPrefix, so
// digits of other scripts are not read as digits.
std::string_view asciiHead(const QString &s, char (&buf)[64])
{
    const qsizetype n = std::min<qsizetype>(s.size(), 63);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        buf[i] = c < 0x80 ? char(c) : '?';
    }
    return std::string_view(buf, size_t(n));
}
} // namespace

double leadingDouble(const QString &s)
{
    char buf[64];
    return leadingDouble(asciiHead(s, buf));
}

qint64 leadingInt(const QString &s)
{
    char buf[64];
    return leadingInt(asciiHead(s, buf));
}

// Whether the process time zone is UTC all year. Local-time conversions take
// a process-wide lock in Qt; with UTC they are not needed, so threads that
// read or write big files do not queue behind each other.
bool processZoneIsUtc()
{
    // Worked out once per run; a later change of the system zone is not noticed.
    static const bool utc = [] {
        const QTimeZone tz = QTimeZone::systemTimeZone();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // An offset of 0 today is not enough: London has it in winter too, but its summer time
        // rules it out.
        return tz.isValid() && tz.offsetFromUtc(now) == 0 && !tz.hasDaylightTime()
               && tz.offsetFromUtc(now.addMonths(6)) == 0;
    }();
    return utc;
}

Stamp utcStampOf(const QDateTime &dt)
{
    Stamp s;
    if (!dt.isValid())
        return s;
    // Date and time are both taken from the converted value so that they roll over together: 23:30
    // on 31 December at UTC-2 becomes 01:30 on 1 January of the next year.
    const QDateTime u = dt.toUTC();
    s.year = u.date().year();
    s.month = u.date().month();
    s.day = u.date().day();
    s.hour = u.time().hour();
    s.minute = u.time().minute();
    s.second = u.time().second();
    s.valid = true;
    return s;
}

QString utcSqlDateTime(const QDateTime &dt)
{
    const Stamp s = utcStampOf(dt);
    // sqlDateTimeOf does not look at valid and would print zeros for an unfilled Stamp.
    return s.valid ? sqlDateTimeOf(s) : QString();
}

Stamp stampOf(const QDateTime &dt)
{
    Stamp s;
    if (!dt.isValid())
        return s;
    // These date-times already hold the wanted digits. Others, such as UTC in a process with
    // another zone, must go through toLocalTime.
    const bool direct = dt.timeSpec() == Qt::LocalTime || (dt.timeSpec() == Qt::UTC && processZoneIsUtc());
    const QDateTime l = direct ? dt : dt.toLocalTime();
    const QDate d = l.date();
    const QTime t = l.time();
    s.year = d.year();
    s.month = d.month();
    s.day = d.day();
    s.hour = t.hour();
    s.minute = t.minute();
    s.second = t.second();
    s.valid = true;
    return s;
}

namespace {
// Pads with zeros on the left. v must not be negative, and digits beyond the width are lost: 12345
// in 4 places gives "2345".
void put(char *d, int v, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        d[i] = char('0' + v % 10);
        v /= 10;
    }
}
} // namespace

QByteArray yyyyMMdd(const Stamp &s)
{
    QByteArray b(8, '0');
    put(b.data(), s.year, 4);
    put(b.data() + 4, s.month, 2);
    put(b.data() + 6, s.day, 2);
    return b;
}

QByteArray hhmmss(const Stamp &s)
{
    QByteArray b(6, '0');
    put(b.data(), s.hour, 2);
    put(b.data() + 2, s.minute, 2);
    put(b.data() + 4, s.second, 2);
    return b;
}

namespace {
// The caller makes sure that at + n lies within s. Signs and blanks are refused, and after a
// failure v may hold part of the number.
bool digits(std::string_view s, size_t at, size_t n, int &v)
{
    v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    return true;
}
} // namespace

namespace {
QDateTime parseStampIn(std::string_view date, std::string_view time, Stamp *out, bool utc)
{
    Stamp s;
    // The size check also keeps the digit reads below in bounds. A time without seconds, such as
    // "1230", is refused.
    if (date.size() != 8 || time.size() != 6)
        return QDateTime();
    if (!digits(date, 0, 4, s.year) || !digits(date, 4, 2, s.month) || !digits(date, 6, 2, s.day)
        || !digits(time, 0, 2, s.hour) || !digits(time, 2, 2, s.minute) || !digits(time, 4, 2, s.second))
        return QDateTime();
    // Digits alone do not make a date: 20230230 and 240000 stop here.
    const QDate d(s.year, s.month, s.day);
    const QTime t(s.hour, s.minute, s.second);
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    // When the process zone is UTC both specs mean the same moment, and Qt::UTC lets stampOf skip
    // the conversion later.
    QDateTime dt(d, t, utc || processZoneIsUtc() ? Qt::UTC : Qt::LocalTime);
    if (!dt.isValid())
        return QDateTime();
    // out is written only on success and gets the digits as read, with no zone conversion.
    s.valid = true;
    if (out)
        *out = s;
    return dt;
}
} // namespace

QDateTime parseStamp(std::string_view date, std::string_view time, Stamp *out)
{
    return parseStampIn(date, time, out, false);
}

QDateTime parseStampUtc(std::string_view date, std::string_view time, Stamp *out)
{
    return parseStampIn(date, time, out, true);
}

QDateTime parseStamp(const QString &date, const QString &time, Stamp *out)
{
    // d and t own the bytes that the views point at, so they must last until the call returns.
    const QByteArray d = date.toLatin1();
    const QByteArray t = time.toLatin1();
    return parseStamp(std::string_view(d.constData(), size_t(d.size())), std::string_view(t.constData(), size_t(t.size())),
                      out);
}

QDateTime parseStampUtc(const QString &date, const QString &time, Stamp *out)
{
    const QByteArray d = date.toLatin1();
    const QByteArray t = time.toLatin1();
    return parseStampUtc(std::string_view(d.constData(), size_t(d.size())),
                         std::string_view(t.constData(), size_t(t.size())), out);
}

QString sqlDateTimeOf(const Stamp &s)
{
    char b[19];
    put(b, s.year, 4);
    b[4] = '-';
    put(b + 5, s.month, 2);
    b[7] = '-';
    put(b + 8, s.day, 2);
    b[10] = ' ';
    put(b + 11, s.hour, 2);
    b[13] = ':';
    put(b + 14, s.minute, 2);
    b[16] = ':';
    put(b + 17, s.second, 2);
    // b has no closing zero, so the length is passed.
    return QString::fromLatin1(b, 19);
}

QString sqlDateOf(const Stamp &s) { return sqlDateTimeOf(s).left(10); }

// Seconds are cut, not rounded: 23:59:58 gives "2359".
QString hhmmOf(const Stamp &s)
{
    char b[4];
    put(b, s.hour, 2);
    put(b + 2, s.minute, 2);
    return QString::fromLatin1(b, 4);
}

QString fromUtf8(std::string_view v)
{
    if (v.empty())
        return emptyText();
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// The case changes after decoding, so letters beyond ASCII follow too and the length may change.
QString upper(std::string_view v) { return fromUtf8(v).toUpper(); }
QString lower(std::string_view v) { return fromUtf8(v).toLower(); }

} // namespace tvk::adif::detail
