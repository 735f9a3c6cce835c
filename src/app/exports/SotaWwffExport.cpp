/*
 * Turns QSOs into comma-separated lines of ten columns for the SOTA database. Values come from the
 * QSO, from its user fields or from the options of the whole export; SotaFields tells which user
 * field holds what. makeSotaLines sorts and builds the lines, and makeSotaCsv adds the encoding
 * and the line ends. Free text passes through field() before the join, which keeps the column
 * count fixed.
 */
#include "app/exports/SotaWwffExport.h"


#include <algorithm>

#include "logbook/LogModel.h"

namespace tvk::exports {

namespace {

// ADIF indexes of the user-field list.
constexpr qint64 kSotaRefIdx = 2;
constexpr qint64 kMySotaRefIdx = 3;
constexpr qint64 kStationCallsignIdx = 7;

// A comma or a line break inside a value would shift the columns or split
// the line: the database would take the wrong summit or call.
QString field(QString value)
{
    value.replace(u',', u';');
    // The pair goes first so that it becomes one blank, not two: "a,b\r\nc" ends as "a;b c".
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

QString trimSpaces(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    // For a text of blanks only, from has already reached to, so this loop does not run and the
    // result is empty.
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

SotaFields SotaFields::fromLogbook(logbook::LogModel &log)
{
    SotaFields f;
    f.stationCallsign = log.findFieldNameForAdifIdx(kStationCallsignIdx);
    f.mySotaRef = log.findFieldNameForAdifIdx(kMySotaRefIdx);
    f.sotaRef = log.findFieldNameForAdifIdx(kSotaRefIdx);
    return f;
}

QString userFieldValue(const logbook::QsoClass &qso, const QString &name)
{
    if (name == u"user_1")
        return qso.user_1;
    if (name == u"user_2")
        return qso.user_2;
    if (name == u"user_3")
        return qso.user_3;
    if (name == u"user_4")
        return qso.user_4;
    // An empty name ends here too, so a field that is not assigned reads as an empty value.
    return QString();
}

QStringList makeSotaLines(const logbook::QsoList &qsos, const SotaOptions &o)
{
    // A copy is sorted, so the caller's list keeps its order. The sort is stable: QSOs with the
    // same time stay in the order they came in.
    logbook::QsoList sorted = qsos;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const logbook::QsoClass &a, const logbook::QsoClass &b) { return a.sqlDateTime < b.sqlDateTime; });

    QStringList lines;
    lines.reserve(sorted.size());
    for (const logbook::QsoClass &q : sorted) {
        QString ownCall = o.myCallsign;
        if (!o.fields.stationCallsign.isEmpty()) {
            const QString v = userFieldValue(q, o.fields.stationCallsign);
            if (!v.isEmpty())
                ownCall = v.toUpper();
        }
        // The call falls back to the option when its user field is empty, but the summit does not:
        // once a user field is assigned, its value counts even when empty.
        const QString ownSummit =
            o.fields.mySotaRef.isEmpty() ? o.ownSummit : userFieldValue(q, o.fields.mySotaRef);
        // Line breaks become blanks first, so a value that ends in one loses it too.
        const QString otherSummit =
            o.fields.sotaRef.isEmpty() ? QString() : trimSpaces(field(userFieldValue(q, o.fields.sotaRef)));
        const QString note = o.withNote ? trimSpaces(field(q.note)) : QString();
        // The process time zone (UTC unless the operator chose local time).
        const QDateTime at = q.dateTime.toLocalTime();

        // The order here is the column order. A qrg of 14062 gives 14062 / 1000.0, written
        // "14.062MHz". An empty value still leaves its column in place.
        const QStringList fields{
            QStringLiteral("V2"),
            field(ownCall),
            field(ownSummit),
            at.toString(QStringLiteral("dd/MM/yy")),
            at.toString(QStringLiteral("HHmm")),
            QString::asprintf("%0.3fMHz", q.qrg / 1000.0),
            field(q.mode),
            field(q.callsign),
            field(otherSummit),
            field(note),
        };
        lines.append(fields.join(u','));
    }
    return lines;
}

QByteArray makeSotaCsv(const logbook::QsoList &qsos, const SotaOptions &options)
{
    QByteArray out;
    for (const QString &line : makeSotaLines(qsos, options)) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

} // namespace tvk::exports
