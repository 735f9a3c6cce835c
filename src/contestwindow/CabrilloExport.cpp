/*
 * Builds the text of a Cabrillo entry file and works out what the form shows beforehand: title
 * lists, filter values, durations and the claimed score. Tagged values go through cabrilloLineOf,
 * which cleans them, while the QSO lines are appended as they come. One table of category tags
 * serves both makeCabrilloFile and cabrilloLinesLeftOut, so the file and the report of omissions
 * keep the same order. makeCabrilloFile does not itself run missingContestChoice or
 * firstReversedOffTime; a caller that wants those checks makes them before it writes.
 */
#include "contestwindow/CabrilloExport.h"

#include "contestwindow/ContestStatistics.h"

#include <QCoreApplication>
#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

#include "contest/framework/Contests.h"
#include "contest/modules/edi/EdiWriter.h"

namespace tvk::contest {

using engine::CabHeader;

namespace {

constexpr int kCabrilloSoapboxWidth = 75;

// An empty value still gives a line, the tag followed by a colon and a blank; callers that want no
// such line must test the value first.
QString cabrilloLineOf(const QString &tag, const QString &value)
{
    return tag + QStringLiteral(": ") + cabrilloHeaderValue(value) + QStringLiteral("\r\n");
}

bool cabrilloTitleIsWritten(const std::optional<QString> &title)
{
    if (!title)
        return false;
    // Compared after cleaning, so "Do not use" with trailing blanks is recognised too.
    const QString t = cabrilloHeaderValue(*title);
    return t != QLatin1String("Do not use") && t != QLatin1String("Not applicable");
}

// Collects the values of the one field that the member pointer names. Duplicates are found by
// exact comparison, so "dl1abc" and "DL1ABC" both stay in the list even where the sorting ignores
// case. An empty field counts as a value and appears once.
QStringList cabrilloDistinct(const C_QsoList &qsos, QString C_QsoClass::*field, bool numeric)
{
    QStringList out;
    QSet<QString> seen;
    for (const C_QsoClass &q : qsos) {
        const QString &v = q.*field;
        if (!seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    }
    // The C locale sorts by code points only ("DL10X" before "DL1ABC", "160m"
    // before "20m"): the lists are then sorted as in English.
    const QLocale locale;
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    // Numeric mode compares runs of digits as numbers, which puts "20m" before "160m"; plain text
    // order would put "160m" first.
    collator.setNumericMode(numeric);
    collator.setCaseSensitivity(numeric ? Qt::CaseSensitive : Qt::CaseInsensitive);
    std::sort(out.begin(), out.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return out;
}

} // namespace

QString cabrilloHeaderValue(const QString &value)
{
    QString v = edi::withoutLineBreaks(value);
    // Only the end is trimmed, leading blanks stay. A value of nothing but blanks becomes empty,
    // which makeCabrilloFile relies on to skip optional lines.
    while (!v.isEmpty() && v.back().isSpace())
        v.chop(1);
    return v;
}

std::array<QStringList, engine::kCabHeaderCount> cabrilloHeaderLists(const Contests &module)
{
    std::array<QStringList, engine::kCabHeaderCount> lists;
    const auto at = [&lists](CabHeader h) -> QStringList & { return lists[size_t(h)]; };
    // Without this operation the twelve lists stay empty, and cabrilloLinesLeftOut takes an empty
    // list as nothing to choose. The location is asked for separately because it reports its own
    // absence.
    if (module.implements(Op::CabLists)) {
        at(CabHeader::Contest) = module.cab_Contest();
        at(CabHeader::Category) = module.cab_Category();
        at(CabHeader::Operator) = module.cab_Category_Operator();
        at(CabHeader::Assisted) = module.cab_Category_Assisted();
        at(CabHeader::Mode) = module.cab_Category_Mode();
        at(CabHeader::Band) = module.cab_Category_Band();
        at(CabHeader::Power) = module.cab_Category_Power();
        at(CabHeader::Transmitter) = module.cab_Category_Transmitter();
        at(CabHeader::Overlay) = module.cab_Category_Overlay();
        at(CabHeader::Time) = module.cab_Category_Time();
        at(CabHeader::Certificate) = module.cab_Certificate();
        at(CabHeader::Station) = module.cab_Station();
    }
    const std::optional<QStringList> location = module.cab_Category_Location();
    at(CabHeader::Location) = location ? *location : QStringList{QStringLiteral("Not applicable")};
    return lists;
}

QStringList cabrilloFormKeys()
{
    return {QStringLiteral("CabrilloForm_Club"),      QStringLiteral("CabrilloForm_Location"),
            QStringLiteral("CabrilloForm_Email"),     QStringLiteral("CabrilloForm_Name"),
            QStringLiteral("CabrilloForm_Address_1"), QStringLiteral("CabrilloForm_Address_2"),
            QStringLiteral("CabrilloForm_Address_3"), QStringLiteral("CabrilloForm_Address_4"),
            QStringLiteral("CabrilloForm_Address_5"), QStringLiteral("CabrilloForm_Address_6"),
            QStringLiteral("CabrilloForm_Operators")};
}

QString cabrilloHoursMinutes(qint64 minutes)
{
    const qint64 hours = minutes / 60;
    // The minutes are padded to two digits and the hours are not limited to a day: 65 gives "1:05"
    // and 1500 gives "25:00".
    return QStringLiteral("%1:%2").arg(hours).arg(minutes - hours * 60, 2, 10, QLatin1Char('0'));
}

CabrilloOffTimeFigures cabrilloOffTimeFigures(const QList<CabrilloOffTime> &offTimes)
{
    CabrilloOffTimeFigures f;
    for (const CabrilloOffTime &o : offTimes) {
        const double d = double(o.start.secsTo(o.end)) / 60.0;
        // Validity needs its own test, because secsTo returns 0 for an invalid time and the row
        // would pass as one minute. The "Error" entry keeps the durations in step with the rows.
        if (!o.start.isValid() || !o.end.isValid() || d < 0) {
            f.durations << QStringLiteral("Error");
            continue;
        }
        // Adding one counts the last minute as well: 10:00 to 10:29 is 29 + 1 = 30, shown as
        // "0:30". Equal start and end give one minute, and leftover seconds are cut off.
        const qint64 m = qint64(std::trunc(d + 1));
        f.totalMinutes += m;
        f.durations << cabrilloHoursMinutes(m);
    }
    f.totalText = cabrilloHoursMinutes(f.totalMinutes);
    return f;
}

QString missingContestChoice(int offered, int chosenIndex)
{
    // With no title or a single one there is nothing to decide, and a negative index means no
    // selection. Three titles and index -1 give the message.
    if (offered < 2 || chosenIndex >= 0)
        return QString();
    return QCoreApplication::translate("CabrilloExport",
                                       "This log can be sent to %1 contests: choose one under \"Contest:\", so "
                                       "that the file says which (its CONTEST: line).")
        .arg(offered);
}

std::optional<int> firstReversedOffTime(const QList<CabrilloOffTime> &offTimes)
{
    // An invalid start or end counts as reversed too, matching the "Error" rows of
    // cabrilloOffTimeFigures. Equal times pass. The result is a zero-based row.
    for (int i = 0; i < offTimes.size(); ++i)
        if (!offTimes[i].start.isValid() || !offTimes[i].end.isValid() || offTimes[i].end < offTimes[i].start)
            return i;
    return std::nullopt;
}

QString cabrilloTotalTime(const C_QsoList &qsos)
{
    const auto span = firstAndLastQsoTime(qsos);
    if (!span)
        return {};
    // The extra minute makes a log with a single QSO last "0:01"; a span of 90 minutes gives
    // "1:31".
    const double m = double(span->first.secsTo(span->second)) / 60.0 + 1.0;
    return cabrilloHoursMinutes(qint64(std::trunc(m)));
}

C_QsoList cabrilloFilteredQsos(const C_QsoList &all, const CabrilloFilter &filter)
{
    C_QsoList out;
    // A QSO must pass each filter that is set, by exact comparison, and the log's order is kept. A
    // filter set to an empty string is still active and selects the QSOs whose field is empty.
    for (const C_QsoClass &q : all) {
        if (filter.band && q.band != *filter.band)
            continue;
        if (filter.station && q.station != *filter.station)
            continue;
        if (filter.op && q.op != *filter.op)
            continue;
        out.append(q);
    }
    return out;
}

QStringList cabrilloDistinctBands(const C_QsoList &qsos)
{
    return cabrilloDistinct(qsos, &C_QsoClass::band, true);
}

QStringList cabrilloDistinctStations(const C_QsoList &qsos)
{
    return cabrilloDistinct(qsos, &C_QsoClass::station, false);
}

QStringList cabrilloDistinctOperators(const C_QsoList &qsos)
{
    // The numeric flag also makes the comparison case-sensitive, unlike the one for stations.
    return cabrilloDistinct(qsos, &C_QsoClass::op, true);
}

qint64 cabrilloClaimedScore(Contests &module)
{
    // The module's own figure takes precedence. Otherwise 120 points and 15 multipliers give 1800,
    // and a log without multipliers scores 0.
    if (module.implements(Op::ClaimedScore))
        return module.getClaimedScore();
    return module.getQsoPoints() * module.getMultipliers();
}

QStringList cabrilloSoapboxPieces(const QString &text)
{
    QString plain = text;
    // CR goes before the split, so a CR LF pair counts as one line break.
    plain.remove(QLatin1Char('\r'));
    QStringList pieces;
    for (const QString &line : plain.split(QLatin1Char('\n'))) {
        // Cuts at fixed positions without regard to words: a line of 160 characters gives pieces
        // of 75, 75 and 10.
        for (qsizetype at = 0; at < line.size(); at += kCabrilloSoapboxWidth) {
            const QString piece = line.mid(at, kCabrilloSoapboxWidth);
            if (!piece.isEmpty())
                pieces << piece;
        }
    }
    return pieces;
}

namespace {

// The category lines in file order.
constexpr std::array<std::pair<CabHeader, const char *>, 12> kCategoryLines{{
        {CabHeader::Category, "CATEGORY"},
        {CabHeader::Operator, "CATEGORY-OPERATOR"},
        {CabHeader::Assisted, "CATEGORY-ASSISTED"},
        {CabHeader::Band, "CATEGORY-BAND"},
        {CabHeader::Power, "CATEGORY-POWER"},
        {CabHeader::Mode, "CATEGORY-MODE"},
        {CabHeader::Transmitter, "CATEGORY-TRANSMITTER"},
        {CabHeader::Overlay, "CATEGORY-OVERLAY"},
        {CabHeader::Time, "CATEGORY-TIME"},
        {CabHeader::Station, "CATEGORY-STATION"},
        {CabHeader::Location, "CATEGORY-LOCATION"},
        {CabHeader::Certificate, "CERTIFICATE"},
}};

} // namespace

QStringList cabrilloLinesLeftOut(const CabrilloHeader &h, const std::array<QStringList, engine::kCabHeaderCount> &offered)
{
    // A tag is reported only if its list offers something real and the choice is unset. "Do not
    // use" is a set choice, so it passes here although makeCabrilloFile writes no line for it.
    const auto leftOut = [&](CabHeader which, const std::optional<QString> &chosen) {
        const QStringList &list = offered[size_t(which)];
        const bool notApplicableAlone = list.size() == 1 && list.first() == QLatin1String("Not applicable");
        return !list.isEmpty() && !chosen && !notApplicableAlone;
    };
    QStringList out;
    // Handled apart because the category table has no CONTEST entry; it comes first, as in the
    // file.
    if (leftOut(CabHeader::Contest, h.contest))
        out << QStringLiteral("CONTEST");
    for (const auto &[which, tag] : kCategoryLines)
        if (leftOut(which, h.categories[size_t(which)]))
            out << QLatin1String(tag);
    return out;
}

QString makeCabrilloFile(const CabrilloHeader &h, const QString &qsoLines)
{
    QString out;
    out += cabrilloLineOf(QStringLiteral("START-OF-LOG"), h.cabrilloVersion);
    out += cabrilloLineOf(QStringLiteral("CALLSIGN"), h.myCall);
    // Any selected title is written here; the "Do not use" test applies only to the category
    // lines.
    if (h.contest)
        out += cabrilloLineOf(QStringLiteral("CONTEST"), *h.contest);
    for (const auto &[which, tag] : kCategoryLines) {
        const std::optional<QString> &title = h.categories[size_t(which)];
        if (cabrilloTitleIsWritten(title))
            out += cabrilloLineOf(QLatin1String(tag), *title);
    }
    out += cabrilloLineOf(QStringLiteral("CLAIMED-SCORE"), h.claimedScore);
    out += cabrilloLineOf(QStringLiteral("CLUB"), h.club);
    out += cabrilloLineOf(QStringLiteral("LOCATION"), h.location);
    if (h.myLocator)
        out += cabrilloLineOf(QStringLiteral("GRID-LOCATOR"), *h.myLocator);
    // Entry robots read the off-times in UTC, as every other time of the file.
    const QLocale de(QLocale::German, QLocale::Germany);
    for (const CabrilloOffTime &o : h.offTimes) {
        // toUTC() comes before formatting: 14:30 at two hours ahead of UTC is written as 1230. The
        // fixed locale keeps the user's regional settings out of the file.
        const QString start = de.toString(o.start.toUTC(), QStringLiteral("yyyy-MM-dd HHmm"));
        const QString end = de.toString(o.end.toUTC(), QStringLiteral("yyyy-MM-dd HHmm"));
        out += cabrilloLineOf(QStringLiteral("OFFTIME"), start + QLatin1Char(' ') + end);
    }
    out += cabrilloLineOf(QStringLiteral("CREATED-BY"),
                          QStringLiteral("Tavrikon (%1) by QQ9TVK").arg(cabrilloHeaderValue(h.createdByVersion)));
    // Tests the cleaned value, so a field or soapbox piece of blanks alone leaves no line. CLUB
    // and LOCATION above do not use this and are written even when empty.
    const auto unlessEmpty = [&out](const char *tag, const QString &value) {
        if (!cabrilloHeaderValue(value).isEmpty())
            out += cabrilloLineOf(QLatin1String(tag), value);
    };
    unlessEmpty("EMAIL", h.email);
    unlessEmpty("NAME", h.name);
    for (const QString &line : h.address)
        unlessEmpty("ADDRESS", line);
    unlessEmpty("OPERATORS", h.operators);
    for (const QString &piece : cabrilloSoapboxPieces(h.soapbox))
        unlessEmpty("SOAPBOX", piece);
    // Appended without cleaning, so the last QSO line must bring its own line end or END-OF-LOG
    // would join it.
    out += qsoLines;
    out += QStringLiteral("END-OF-LOG:\r\n");
    return out;
}

} // namespace tvk::contest
