#pragma once
// Small text helpers shared by the ADIF writers and readers (internal).
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <string_view>

namespace tvk::adif::detail {

const QString &emptyText();

// Appends the UTF-8 form of s; answers the number of bytes appended.
qsizetype appendUtf8(QByteArray &out, const QString &s);
void appendNumber(QByteArray &out, long long v);
// "<name:len>value " with the length in UTF-16 code units of the value
// (what ADIF readers count); the value itself is written as UTF-8.
void appendField(QByteArray &out, const char *name, const QString &value);
void appendField(QByteArray &out, const QByteArray &name, const QString &value);
// The same with the length in UTF-8 bytes, for peers that count bytes (tqsl).
void appendFieldByBytes(QByteArray &out, const char *name, const QString &value);
void appendFieldLatin1(QByteArray &out, const char *name, std::string_view value);

// Leading number of a text as the platform's number-from-text rules give it
// (blanks, sign, digits, decimals; 0 when there is none).
double leadingDouble(std::string_view s);
qint64 leadingInt(std::string_view s);
double leadingDouble(const QString &s);
qint64 leadingInt(const QString &s);

// Digits of a date-time in the process time zone.
struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool valid = false;
};
Stamp stampOf(const QDateTime &dt);
// The same digits in UTC, whatever the process zone: contest files are
// judged in UTC.
Stamp utcStampOf(const QDateTime &dt);
// "yyyy-MM-dd HH:mm:ss" in UTC; empty for an invalid date-time.
QString utcSqlDateTime(const QDateTime &dt);
bool processZoneIsUtc();
QByteArray yyyyMMdd(const Stamp &s);
QByteArray hhmmss(const Stamp &s);

// Parses "yyyyMMdd" + "HHmmss" (exact digits) into a date-time in the process
// time zone; invalid when the digits do not form one.
QDateTime parseStamp(std::string_view date, std::string_view time, Stamp *out = nullptr);
QDateTime parseStamp(const QString &date, const QString &time, Stamp *out = nullptr);
// The same digits read as UTC whatever the process zone (contest records).
QDateTime parseStampUtc(std::string_view date, std::string_view time, Stamp *out = nullptr);
QDateTime parseStampUtc(const QString &date, const QString &time, Stamp *out = nullptr);
QString sqlDateTimeOf(const Stamp &s);
QString sqlDateOf(const Stamp &s);
QString hhmmOf(const Stamp &s);

QString upper(std::string_view v);
QString lower(std::string_view v);
QString fromUtf8(std::string_view v);

} // namespace tvk::adif::detail
