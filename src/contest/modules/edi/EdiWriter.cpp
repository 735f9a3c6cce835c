/*
 * Turns a list of QSOs into the header and record blocks of a one-band EDI log, steered by an
 * EdiProfile. header() and qsoRecords() both select and sort through ediBandList(), so they see
 * the same QSOs in the same order, and as neither changes the writer they can be called in either
 * order. Points and the best QSO come from the list passed in, squares and countries from the
 * stored log through EdiCounts, so list and store must describe the same log for the totals to
 * agree. Typed text passes through ediField() or ediNumber(), which keep a separator or line break
 * from shifting the fields.
 */
#include "contest/modules/edi/EdiWriter.h"

#include <QCoreApplication>
#include <QVariantList>

#include <algorithm>
#include <utility>

#include "contest/store/C_LogModel.h"

namespace tvk::contest::edi {

namespace {

const QString kEdiEol = QStringLiteral("\r\n");

// An invalid time gives an empty text, so the field stays in place but blank. Date and time are
// both converted first: a QSO at 00:30 on 2 June in a UTC+2 zone is written as 1 June, 2230.
QString ediUtc(const QDateTime &dt, const char *format)
{
    if (!dt.isValid())
        return {};
    // Digits only, so the C locale's form is the one the robots read.
    return dt.toUTC().toString(QLatin1String(format));
}

// A stored text that means "no value" counts as empty.
QString ediColumnValue(const QString &column)
{
    // SQL NULL and the text "(null)" both become ''. COUNT(DISTINCT ...) skips NULL but counts '',
    // so the rows without a value count together as one.
    return QStringLiteral("CASE WHEN %1 = '(null)' THEN '' ELSE COALESCE(%1, '') END").arg(column);
}

// The query must hold exactly one "?", which receives the band. A missing store and a failed query
// both give 0, so the log can still be written.
qint64 ediCountOf(const std::shared_ptr<C_LogModel> &store, const QString &query, const QString &band)
{
    if (!store)
        return 0;
    return store->countFromQuery(query, QVariantList{band}).value_or(0);
}

// bandList must be the result of ediBandList(): its time order is what makes last() the latest
// QSO. An empty list gives an empty value.
QString ediOwnValue(EdiOwnValue source, const EdiStation &station, const C_QsoList &bandList)
{
    switch (source) {
    case EdiOwnValue::OwnLocator:
        return station.myLocator;
    case EdiOwnValue::SentExchange:
        return station.sentExchange;
    case EdiOwnValue::LastQsoNum2Tx:
        return bandList.isEmpty() ? QString() : bandList.last().num2Tx;
    case EdiOwnValue::LastQsoNum3Tx:
        return bandList.isEmpty() ? QString() : bandList.last().num3Tx;
    }
    return {};
}

// For AgcwByBand, any band other than 70cm gets the 2 m name. LandskampenByName replaces one exact
// display name and passes any other through as stored, even an empty one.
QString ediContestNameOf(const EdiProfile &p, const EdiStation &station, const QString &band)
{
    switch (p.contestName) {
    case EdiContestName::Fixed:
        return p.fixedName;
    case EdiContestName::StoredName:
        return station.contestName.isEmpty() ? QStringLiteral("Unknown Contestname") : station.contestName;
    case EdiContestName::AgcwByBand:
        return band == QLatin1String("70cm") ? QStringLiteral("AGCW contest 70 cm")
                                             : QStringLiteral("AGCW contest 2 m");
    case EdiContestName::LandskampenByName:
        if (station.contestName == QLatin1String("SM-OH landskampen Contest"))
            return QStringLiteral("SM-OH-LANDSKAMPEN");
        return station.contestName;
    }
    return p.fixedName;
}

// Tests the length alone, not the form of the locator. header() uses it to decide which QSOs score
// and ediRecordLine() to decide which get a full record, so the two stay in step.
bool ediHasLocator(const EdiProfile &p, const C_QsoClass &q)
{
    return ediLocatorOf(p, q).size() == 6;
}

// Both forms of the line have 15 fields with the points in the eleventh. A change to the field
// list below has to be mirrored in the error line, whose empty fields are only counted out by
// semicolons.
QString ediRecordLine(const EdiProfile &p, const C_QsoClass &q)
{
    const QString date = ediUtc(q.dateTime, "yyMMdd");
    const QString time = ediUtc(q.dateTime, "HHmm");
    if (!ediHasLocator(p, q)) {
        // Kept so the count line still matches the records; worth nothing.
        return date + QLatin1Char(';') + time + QStringLiteral(";ERROR;;;") + ediNumber(q.num1Tx)
             + QStringLiteral(";;;;;0;;;;") + kEdiEol;
    }
    QString sent, received;
    switch (p.recordNumbers) {
    case EdiRecordNumbers::Formatted:
        sent = ediNumber(q.num1Tx);
        received = ediNumber(q.num1Rx);
        break;
    // Both texts stay empty, but their fields are still written, so the later columns keep their
    // places.
    case EdiRecordNumbers::Empty:
        break;
    case EdiRecordNumbers::Fixed001:
        sent = received = QStringLiteral("001");
        break;
    }
    QString exchange;
    if (p.recordExchange == EdiRecordExchange::Num2Rx)
        exchange = q.num2Rx;
    else if (p.recordExchange == EdiRecordExchange::Num3Rx)
        exchange = q.num3Rx;
    const qint64 points = p.recordPoints == EdiRecordPoints::Points2 ? q.points2 : q.points1;
    QString newSquare, newCountry;
    // M1Only and M1AndM2 both mark the square; the country mark below needs M1AndM2. Any text in
    // m1 or m2 counts as a credit.
    if (p.recordMarks != EdiRecordMarks::None && !q.m1.isEmpty())
        newSquare = QStringLiteral("N");
    if (p.recordMarks == EdiRecordMarks::M1AndM2 && !q.m2.isEmpty())
        newCountry = QStringLiteral("N");
    // Order is the format here: a value is known by its position only. A dupe keeps its stored
    // points and is told apart by the "D" at the end, while header() leaves it out of the sum.
    const QStringList fields = {
        date,
        time,
        ediField(q.callsign),
        ediModeCode(q.mode),
        ediField(q.rstTx),
        sent,
        ediField(q.rstRx),
        received,
        ediField(exchange),
        ediField(ediLocatorOf(p, q)),
        QString::number(points),
        QString(),
        newSquare,
        newCountry,
        q.dupe ? QStringLiteral("D") : QString(),
    };
    return fields.join(QLatin1Char(';')) + kEdiEol;
}

} // namespace

// ---------------------------------------------------------------- helpers

QString ediModeCode(const QString &mode)
{
    // The comparison is exact and case-sensitive, so "cw" gives "0" just like an unlisted mode.
    if (mode == QLatin1String("SSB") || mode == QLatin1String("USB") || mode == QLatin1String("LSB"))
        return QStringLiteral("1");
    if (mode == QLatin1String("CW"))
        return QStringLiteral("2");
    if (mode == QLatin1String("AM"))
        return QStringLiteral("5");
    if (mode == QLatin1String("FM"))
        return QStringLiteral("6");
    if (mode == QLatin1String("RTTY"))
        return QStringLiteral("7");
    return QStringLiteral("0");
}

QString withoutLineBreaks(const QString &text)
{
    QString v = text;
    // The pair has to go first; replacing CR and LF singly would turn one line break into two
    // blanks.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

QString ediField(const QString &text)
{
    QString v = withoutLineBreaks(text);
    v.replace(QLatin1Char(';'), QLatin1Char(','));
    return v;
}

// Works on the characters instead of converting to an integer, so a long run cannot overflow.
// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit: "-7x" gives "-007", "00045" gives "045", "59012" stays as it is and "abc" gives "000".
QString ediNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString digits;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        digits += text[i++];
    // Long digit runs keep their digits; only the leading zeros go.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    // Tested before the sign is put back, so "-0" becomes "000" and not "-000".
    if (digits.isEmpty() || digits == QLatin1String("0"))
        return QStringLiteral("000");
    const QString padded = digits.rightJustified(3, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + padded : padded;
}

// Returns a sorted copy and leaves the caller's list alone. Header dates, the last-QSO values and
// the choice of the best QSO on a tie all rest on this order.
C_QsoList ediBandList(const C_QsoList &qsos, const QString &band)
{
    C_QsoList out;
    for (const C_QsoClass &q : qsos)
        if (q.band == band)
            out.append(q);
    std::stable_sort(out.begin(), out.end(),
                     [](const C_QsoClass &a, const C_QsoClass &b) { return a.dateTime < b.dateTime; });
    return out;
}

// The counterpart of ediLocatorColumn() for a QSO in memory; a new locator field needs a case in
// both.
QString ediLocatorOf(const EdiProfile &profile, const C_QsoClass &qso)
{
    switch (profile.locatorField) {
    case EdiLocatorField::Num1Rx:
        return qso.num1Rx;
    case EdiLocatorField::Num2Rx:
        return qso.num2Rx;
    case EdiLocatorField::Num3Rx:
        return qso.num3Rx;
    }
    return {};
}

// ---------------------------------------------------------------- counts

StoreEdiCounts::StoreEdiCounts(std::shared_ptr<C_LogModel> store) : m_store(std::move(store)) {}

// Rule B counts the distinct four-character texts in m1. Rule A cuts the received locators to four
// characters, so "JO62QM" and "JO62AA" make one square.
qint64 StoreEdiCounts::squares(const EdiProfile &profile, const QString &band) const
{
    if (profile.squareRule == EdiSquareRule::B)
        return ediCountOf(m_store,
                          QStringLiteral("SELECT COUNT(DISTINCT m1) FROM logbook WHERE band = ? AND length(m1) = 4 "
                                         "AND m1 <> '(null)'"),
                          band);
    // A column name cannot be bound as a parameter, so it is inserted as text; the band is bound.
    const QString col = ediLocatorColumn(profile.locatorField);
    // The marker "(null)" is itself six characters long and would pass the length test, hence the
    // separate comparison.
    return ediCountOf(m_store,
                      QStringLiteral("SELECT COUNT(DISTINCT substr(%1, 1, 4)) FROM logbook WHERE band = ? "
                                     "AND length(%1) = 6 AND %1 <> '(null)'")
                          .arg(col),
                      band);
}

// Only rows with a six-character locator count, as in the square count of rule A. The optional
// dxccadif condition can simply be appended because the query already ends inside its WHERE
// clause.
qint64 StoreEdiCounts::countries(const EdiProfile &profile, const QString &band) const
{
    const QString col = ediLocatorColumn(profile.locatorField);
    QString query = QStringLiteral("SELECT COUNT(DISTINCT %1) FROM logbook WHERE band = ? AND length(%2) = 6 "
                                   "AND %2 <> '(null)'")
                        .arg(ediColumnValue(QStringLiteral("dxcc")), col);
    if (profile.countryNeedsDxcc)
        query += QStringLiteral(" AND dxccadif > 0");
    return ediCountOf(m_store, query, band);
}

// ---------------------------------------------------------------- writer

EdiWriter::EdiWriter(EdiProfile profile, EdiStation station, const EdiCounts &counts)
    : m_profile(std::move(profile)), m_station(std::move(station)), m_counts(counts)
{
}

// Everything is computed before the first line is written, because the counts, factor and sum each
// feed several lines that have to agree.
QString EdiWriter::header(const C_QsoList &qsos, const QString &band) const
{
    const EdiProfile &p = m_profile;
    const C_QsoList bandList = ediBandList(qsos, band);
    qint64 validCount = 0, sum = 0;
    for (const C_QsoClass &q : bandList) {
        // Dupes and QSOs without a full locator add neither to the count nor to the points, though
        // qsoRecords() still writes them.
        if (!q.dupe && ediHasLocator(p, q)) {
            ++validCount;
            sum += q.points1;
        }
    }
    const qint64 squares = m_counts.squares(p, band);
    const qint64 countries = m_counts.countries(p, band);
    const qint64 factor = p.bandFactor(band);
    qint64 total = sum;
    // With a sum of 1200, factor 2, 5 squares and a bonus of 500, S1 gives 1200, S2 gives 1200 +
    // 2500 = 3700 and S3 gives 2400 + 2500 = 4900. S4 with 5 squares and 3 countries gives 1200 ×
    // 8 = 9600, and so 0 when both counts are 0.
    switch (p.scoreRule) {
    case EdiScoreRule::S1:
        break;
    case EdiScoreRule::S2:
        total = sum + squares * p.squareBonus;
        break;
    case EdiScoreRule::S3:
        total = sum * factor + squares * p.squareBonus;
        break;
    case EdiScoreRule::S4:
        total = sum * (squares + countries);
        break;
    }
    // The best distance: the highest points, the later QSO on a tie.
    const C_QsoClass *odx = nullptr;
    // ">=" lets a later QSO with equal points replace the earlier one, since the list is in time
    // order. The pointer refers into bandList, which must stay unchanged until the CODXC line is
    // written.
    for (const C_QsoClass &q : bandList)
        if (!odx || q.points1 >= odx->points1)
            odx = &q;

    QStringList lines;
    lines << QStringLiteral("[REG1TEST;1]");
    lines << QStringLiteral("TName=") + ediField(ediContestNameOf(p, m_station, band));
    // First and last are the earliest and latest QSO because the list is sorted. An empty band
    // gives "TDate=;".
    lines << QStringLiteral("TDate=%1;%2")
                 .arg(bandList.isEmpty() ? QString() : ediUtc(bandList.first().dateTime, "yyyyMMdd"),
                      bandList.isEmpty() ? QString() : ediUtc(bandList.last().dateTime, "yyyyMMdd"));
    lines << QStringLiteral("PCall=") + ediField(m_station.myCallsign);
    lines << QStringLiteral("PWWLo=") + ediField(ediOwnValue(p.ownLocator, m_station, bandList));
    lines << QStringLiteral("PExch=") + ediField(ediOwnValue(p.ownExchange, m_station, bandList));
    lines << QStringLiteral("PAdr1=<PAdr1>") << QStringLiteral("PAdr2=<PAdr2>") << QStringLiteral("PSect=<PSect>");
    lines << QStringLiteral("PBand=") + ediBandText(p.bandTable, band);
    // arg() replaces both "%1" at once, so "PClub" becomes "PClub=<PClub>", a placeholder named
    // after its own key.
    for (const char *key : {"PClub", "RName", "RCall", "RAdr1", "RAdr2", "RPoCo", "RCity", "RCoun", "RPhon",
                            "RHBBS", "MOpe1", "MOpe2", "STXEq", "SPowe", "SRXEq", "SAnte", "SAntH"})
        lines << QStringLiteral("%1=<%1>").arg(QLatin1String(key));
    // The factor is printed whatever the score rule, even where the total does not use it.
    lines << QStringLiteral("CQSOs=%1;%2").arg(validCount).arg(factor);
    lines << QStringLiteral("CQSOP=%1").arg(sum);
    lines << QStringLiteral("CWWLs=%1;%2;1").arg(squares).arg(p.squareBonus);
    lines << QStringLiteral("CWWLB=%1").arg(squares * p.squareBonus);
    lines << QStringLiteral("CExcs=0;0;1") << QStringLiteral("CExcB=0");
    lines << QStringLiteral("CDXCs=%1;0;1").arg(countries);
    lines << QStringLiteral("CDXCB=0");
    lines << QStringLiteral("CToSc=%1").arg(total);
    if (odx)
        lines << QStringLiteral("CODXC=%1;%2;%3")
                     .arg(ediField(odx->callsign), ediField(ediLocatorOf(p, *odx)))
                     .arg(odx->points1 / p.odxDivisor(band));
    else
        lines << QStringLiteral("CODXC=;;0");
    lines << QStringLiteral("[Remarks]");
    // join() puts line ends only between the lines, so the last one is added here; the record
    // block can then follow directly.
    return lines.join(kEdiEol) + kEdiEol;
}

QString EdiWriter::qsoRecords(const C_QsoList &qsos, const QString &band) const
{
    const C_QsoList bandList = ediBandList(qsos, band);
    // The number is taken from the same list the loop walks, and ediRecordLine() returns one line
    // for every QSO, so count and records match.
    QString out = QStringLiteral("[QSORecords;%1]").arg(bandList.size()) + kEdiEol;
    // 64 characters per record is only an estimate to save reallocations; longer records still fit
    // because the string grows.
    out.reserve(out.size() + bandList.size() * 64);
    for (const C_QsoClass &q : bandList)
        out += ediRecordLine(m_profile, q);
    out += QStringLiteral("[END; Tavrikon %1]").arg(QCoreApplication::applicationVersion()) + kEdiEol;
    return out;
}

} // namespace tvk::contest::edi
