/*
 * Turns what is typed in the entry row into decisions and display texts. Validators filter and
 * upper-case each edit, readCallEntry sorts the call text into empty, split, frequency or call,
 * and callTypingChecksRun builds on that reading to decide whether checks run. The line builders
 * and the country copy work on their arguments alone. Only ContestCountryLookups keeps state: a
 * queue of QSO numbers matched with answers strictly in order, so every started lookup needs
 * exactly one answer call.
 */
#include "contestwindow/ContestEntry.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>

#include "common/MyCommonFucs.h"

namespace tvk::contest {

namespace {

// The number of digits read as a value: more would overflow and still mean "a frequency".
constexpr int kContestEntryMaxDigits = 12;

} // namespace

bool FormatterContestNumber::isAllowedCharacter(QChar c)
{
    return c.isLetter() || c.isDigit() || c == QLatin1Char('/') || c == QLatin1Char(' ');
}

QValidator::State FormatterContestNumber::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    for (QChar c : std::as_const(input))
        if (!isAllowedCharacter(c))
            return Invalid;
    // The text is passed by reference, so this changes what the field shows. It runs only after
    // every character has passed; an empty text passes too.
    input = input.toUpper();
    return Acceptable;
}

QValidator::State ContestCallValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    for (QChar c : std::as_const(input))
        if (!(c.isLetterOrNumber() || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
              c == QLatin1Char(',')))
            return Invalid;
    input = input.toUpper();
    return Acceptable;
}

CallEntryReading readCallEntry(const QString &text)
{
    CallEntryReading r;
    if (text.isEmpty())
        return r;
    if (text == QLatin1String("-")) {
        r.kind = CallEntryKind::Split;
        return r;
    }
    int digits = 0;
    // isDigit() also accepts digits of other scripts, whose code minus '0' would give a wrong
    // value below; hence the ASCII limit.
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    // Leading zeros add nothing to the value ("0000014025" is 14025 kHz).
    int first = 0;
    while (first < digits && text.at(first) == QLatin1Char('0'))
        ++first;
    const int significant = digits - first;
    for (int i = first; i < first + std::min(significant, kContestEntryMaxDigits); ++i)
        r.leadingValue = r.leadingValue * 10 + (text.at(i).unicode() - '0');
    // Twelve digits fit a qint64 easily. A longer number skips the exact value and takes the
    // maximum, so it still passes the frequency test.
    if (significant > kContestEntryMaxDigits)
        r.leadingValue = std::numeric_limits<qint64>::max();
    // "14025,5" has five leading digits and value 14025, so the number becomes "14025.5" and kHz
    // 14025.5. "1799" stays a call. Text after the first fraction is ignored: "7010.5.3" reads as
    // 7010.5.
    if (r.leadingValue >= 1800) {
        r.kind = CallEntryKind::Frequency;
        QString number = text.left(digits);
        if (digits < text.size() && (text.at(digits) == QLatin1Char('.') || text.at(digits) == QLatin1Char(','))) {
            int end = digits + 1;
            while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
                ++end;
            number += QLatin1Char('.') + text.mid(digits + 1, end - digits - 1);
        }
        r.kHz = number.toDouble();
        return r;
    }
    r.kind = CallEntryKind::Call;
    return r;
}

bool callTypingChecksRun(const QString &text, const QString &lastCheckedCall)
{
    const CallEntryReading r = readCallEntry(text);
    // The value counts even when letters follow, so "10AB" is held back while "2E0ABC", with value
    // 2, goes on to the last test. An emptied field also runs the checks unless the last checked
    // text was empty.
    if (r.leadingValue >= 10)
        return false;
    if (r.leadingValue >= 1 && text.size() == 1)
        return false;
    if (r.kind == CallEntryKind::Split)
        return false;
    return text != lastCheckedCall;
}

QString defaultContestReport(const QString &mode)
{
    return mode == QLatin1String("SSB") || mode == QLatin1String("FM") ? QStringLiteral("59") : QStringLiteral("599");
}

QString contestStationCountLine(qint64 total, qint64 dupes)
{
    return QCoreApplication::translate("C_WInMain_Controller", "%1 QSO(s), %2 dupe(s)").arg(total).arg(dupes);
}

QString contestModeSummary(const QString &grid)
{
    // The grid is read as 12 groups of three mode columns, with one skipped character between
    // groups: 11 * 4 + 3 = 47. An X in any group marks its column, so X only at index 5 (group 1,
    // column 1) gives ".X.".
    if (grid.size() < 47)
        return QLatin1String("");
    QString out;
    for (int column = 0; column < 3; ++column) {
        bool worked = false;
        for (int group = 0; group < 12 && !worked; ++group) {
            const int at = group * 4 + column;
            worked = at < grid.size() && grid.at(at) == QLatin1Char('X');
        }
        out += worked ? QLatin1Char('X') : QLatin1Char('.');
    }
    return out;
}

namespace {
// A distance in km in the operator's units (0 km, 1 nm, 2 mi.) and its unit.
std::pair<double, QString> inUnits(double km, qint64 unitsIndex)
{
    // Any index other than 1 or 2 falls back to kilometres. 185.2 km gives 100 nm.
    if (unitsIndex == 1)
        return {km / 1.852, QStringLiteral("nm")};
    if (unitsIndex == 2)
        return {km / 1.609, QStringLiteral("mi.")};
    return {km, QStringLiteral("km")};
}
} // namespace

std::optional<ContestLocatorLine> contestStationLine5(const QString &exchange, const QString &myLocator,
                                                      qint64 unitsIndex)
{
    QString last;
    // Each later valid word replaces the earlier one. The length test keeps short words such as
    // "599" from being taken as a locator.
    for (const QString &word : exchange.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (word.size() >= 4 && common::MyCommonFucs::locatorIsValid8(word))
            last = word;
    if (last.isEmpty() || myLocator.isEmpty() || !common::MyCommonFucs::locatorIsValid8(myLocator))
        return std::nullopt;
    ContestLocatorLine line;
    line.bearing = common::MyCommonFucs::getBearingFrom8WithLoc1(myLocator, last);
    const auto [distance, unit] = inUnits(common::MyCommonFucs::getDistanceFrom8WithLoc1(myLocator, last), unitsIndex);
    line.text = QStringLiteral("%1 %2 %3º").arg(QString::number(distance, 'f', 0), unit).arg(line.bearing);
    return line;
}

QString contestCountryLine(const reference::CountryClass &country, const QString &sunrise, const QString &sunset,
                           const QString &myLocator, qint64 unitsIndex)
{
    QString line = QStringLiteral("CQ: %1  ITU: %2  Sunrise: %3  Sunset: %4")
                       .arg(country.cq)
                       .arg(country.itu)
                       .arg(sunrise, sunset);
    // An empty locator reads as valid, but is nowhere: no distance from 0° 0°.
    const auto somewhere = [](const QString &l) { return !l.isEmpty() && common::MyCommonFucs::locatorIsValid8(l); };
    // Without two usable locators the zones and sun times are still returned, just without
    // distance and bearing.
    if (!somewhere(myLocator) || !somewhere(country.locator))
        return line;
    const auto [distance, unit] =
        inUnits(common::MyCommonFucs::getDistanceFrom8WithLoc1(myLocator, country.locator), unitsIndex);
    const qint64 bearing = common::MyCommonFucs::getBearingFrom8WithLoc1(myLocator, country.locator);
    return line + QStringLiteral("  %1 %2  %3º").arg(QString::number(distance, 'f', 0), unit).arg(bearing);
}

void applyCountryToContestQso(C_QsoClass &qso, const reference::CountryClass &country, bool replaceIota)
{
    qso.dxcc = country.dxcc;
    qso.cnt = country.cnt;
    // An IOTA reference already in the record survives unless replacement is asked for; with
    // replaceIota even an empty country value overwrites it.
    if (replaceIota || qso.iota.isEmpty())
        qso.iota = country.iota;
    qso.cq = QString::number(country.cq);
    qso.itu = QString::number(country.itu);
    qso.adif = country.adif;
}

// The front entry is removed even when the answer is stale, otherwise all later answers would be
// matched with the wrong QSO. With 1 and 2 queued and QSO 2 active, the first answer gives false
// and the second true.
bool ContestCountryLookups::answerBelongsToActiveQso()
{
    if (m_pending.empty())
        return false;  // an answer nobody waits for
    const quint64 forQso = m_pending.front();
    m_pending.pop_front();
    return forQso == m_activeQso;
}

// Looks without removing anything, so it may be asked between answers. Several lookups for one QSO
// keep it true until the last is answered.
bool ContestCountryLookups::activeQsoIsWaiting() const
{
    for (quint64 q : m_pending)
        if (q == m_activeQso)
            return true;
    return false;
}

} // namespace tvk::contest
