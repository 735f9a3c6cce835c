/*
 * Holds the input rules of the entry fields, the digit arithmetic of a frequency display and the
 * conversion between frequency texts and kHz. Each field rule takes the proposed text and answers
 * with accept, a replacement or neither, which means refused. For the display, a click's distance
 * from the right edge becomes a character position, and the position becomes a step. Nothing is
 * kept between calls, so the caller passes in the former text, the selection start and the mode
 * lists each time.
 */
#include "common/Formatters.h"

#include <algorithm>

#include <QLocale>

#include "common/MyCommonFucs.h"

#include <cmath>

namespace tvk::common {

namespace {

// Shared by call signs and hex. The allowed test sees just the characters beyond the former
// length, and the result is put in capitals as a whole: "1a" extended to "1a,f" becomes "1A,F".
template <class Allowed>
PartialResult appendRule(const QString &proposed, const QString &original, Allowed allowed)
{
    PartialResult r;
    if (proposed.isEmpty() || proposed.size() < original.size()) {
        r.accept = true;
        return r;
    }
    // Only what was added at the end is judged.
    const QString tail = proposed.mid(original.size());
    for (QChar c : tail) {
        if (!allowed(c))
            return r;
    }
    r.replacement = proposed.toUpper();
    return r;
}

} // namespace

bool FormatterCallsign::isAllowedCharacter(QChar c)
{
    return c.isLetter() || c.category() == QChar::Number_DecimalDigit || QStringLiteral("?/-.,*").contains(c);
}

PartialResult FormatterCallsign::isPartialStringValid(const QString &proposed, const QString &original)
{
    return appendRule(proposed, original, &FormatterCallsign::isAllowedCharacter);
}

bool FormatterHex::isAllowedCharacter(QChar c)
{
    return c.category() == QChar::Number_DecimalDigit || QStringLiteral("abcdefABCDEF, ").contains(c);
}

PartialResult FormatterHex::isPartialStringValid(const QString &proposed, const QString &original)
{
    return appendRule(proposed, original, &FormatterHex::isAllowedCharacter);
}

QString FormatterMode::modeForLetter(QChar c)
{
    switch (c.toUpper().unicode()) {
    case 'S': return QStringLiteral("SSB");
    case 'C': return QStringLiteral("CW");
    case 'R': return QStringLiteral("RTTY");
    case 'P': return QStringLiteral("PSK31");
    case 'F': return QStringLiteral("FM");
    default: return QString();
    }
}

// The known modes take precedence: the listed ones are searched only when no known mode fits. List
// order is kept, and callers take the first entry as the completion, so the order of the lists
// decides what is offered. Names differing only in case count once.
QStringList FormatterMode::modesBeginningWith(const QString &typed, const QStringList &knownModes,
                                              const QStringList &listedModes)
{
    QStringList out;
    for (const QStringList *modes : {&knownModes, &listedModes}) {
        for (const QString &m : *modes)
            if (m.startsWith(typed, Qt::CaseInsensitive) && !out.contains(m, Qt::CaseInsensitive))
                out.append(m);
        if (!out.isEmpty())
            break;
    }
    return out;
}

PartialResult FormatterMode::isPartialStringValid(const QString &proposed, const QString &original,
                                                  int originalSelectionStart, const QStringList &knownModes,
                                                  const QStringList &listedModes)
{
    PartialResult r;
    if (proposed.isEmpty()) {
        r.accept = true;
        return r;
    }
    const int at = originalSelectionStart;
    // Nothing was typed at the point, for example after a deletion at the end; the change is
    // refused silently.
    if (at < 0 || at >= proposed.size())
        return r;
    // What the operator has typed so far: the text before the insertion
    // point and the character just typed (the rest is a completion).
    const QString typed = proposed.left(at + 1).toUpper();
    // The same keystroke shows up in two forms: the former text grown by one character at the
    // point, or the text ending with the new character because the selected rest was overwritten.
    const bool inserted = proposed.size() == original.size() + 1 && proposed.mid(at + 1) == original.mid(at);
    const bool overRest = proposed.size() == at + 1;
    const bool typedAtPoint = (inserted || overRest) && proposed.left(at) == original.left(at);
    const auto take = [&](const QString &mode, int cursor, const QStringList &named) {
        r.replacement = mode;
        r.cursor = cursor;
        // Spelt to its end with no longer mode going on from it, or the
        // typed letters name this mode and no other.
        const QStringList longer = modesBeginningWith(mode, knownModes, listedModes);
        // Two ways to be complete. "PSK" spelt out is not while "PSK31" is in the searched list,
        // since the operator may go on. Before the end, "RT" is complete if it begins "RTTY" and
        // nothing else.
        r.complete = cursor == mode.size()
                         ? std::none_of(longer.begin(), longer.end(), [&](const QString &m) { return m.size() > mode.size(); })
                         : named.size() == 1 && named.first().compare(mode, Qt::CaseInsensitive) == 0;
        return r;
    };
    // The order of the three tests matters. With FT4 and FT8 known and "FM" in the field, "FT"
    // leaves FM for the first match, FT4, with the point at 2. An "8" then spells FT8 in full,
    // which wins over the FT4 in the field.
    if (at >= 1 && typedAtPoint) {
        const QStringList named = modesBeginningWith(typed, knownModes, listedModes);
        // A mode spelt out in full is that mode, whatever the field held.
        for (const QString &m : named)
            if (m.compare(typed, Qt::CaseInsensitive) == 0)
                return take(m, int(m.size()), named);
        // Letters that go on spelling the field's mode keep it.
        if (original.startsWith(typed) && original.size() > at)
            return take(original, at + 1, named);
        // Letters that leave it for another mode: the first mode they begin.
        if (!named.isEmpty())
            return take(named.first(), at + 1, named);
    }
    // One letter completes the mode.
    const QString letter = proposed.at(at).toUpper();
    const QStringList named = modesBeginningWith(letter, knownModes, listedModes);
    // The fixed letters come before the lists, so "F" gives FM even if FT8 is known. The lists
    // help out only for the first character of the field; further on, a letter without a fixed
    // mode beeps.
    QString mode = modeForLetter(proposed.at(at));
    if (mode.isEmpty() && at == 0 && !named.isEmpty())
        mode = named.first();
    if (mode.isEmpty()) {
        r.beep = true;
        return r;
    }
    return take(mode, 1, named);
}

PartialResult FormatterLocator::isPartialStringValid(const QString &proposed)
{
    PartialResult r;
    const QString text = MyCommonFucs::normalizedLocator(proposed);
    // The length is measured after normalizing, so characters that normalizing removes do not
    // count towards the ten.
    if (text.size() > 10)
        return r;
    for (QChar c : text)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return r;
    // The typed text stands only if normalizing left it untouched; otherwise the field gets the
    // normalized form.
    if (text == proposed)
        r.accept = true;
    else
        r.replacement = text;
    return r;
}

PartialResult FormatterLotw::isPartialStringValid(const QString &proposed)
{
    const QString upper = proposed.toUpper();
    // The field holds a single letter, and the order of this list settles conflicts: "XW" becomes
    // "W", and so does "WX". A text with none of the four is refused.
    for (const QChar letter : {u'W', u'X', u'-', u'S'})
        if (upper.contains(letter)) {
            PartialResult r;
            r.replacement = QString(letter);
            return r;
        }
    return {};
}

PartialResult FormatterIota::isPartialStringValid(const QString &proposed, bool deletedLastCharacter)
{
    static const QStringList continents = {"AS-", "AN-", "AF-", "EU-", "NA-", "SA-", "OC-"};
    const QString t = proposed.toUpper();
    PartialResult r;
    auto replace = [&r](const QString &text) {
        r.replacement = text;
        return r;
    };
    auto accept = [&r] {
        r.accept = true;
        return r;
    };
    // Deletions must pass before any completion: "EU-" cut back to "EU" would otherwise be turned
    // into "EU-" again, and the operator could never get rid of it.
    if (t.isEmpty() || deletedLastCharacter)
        return accept();
    if (t.size() <= 2) {
        // "A" has to wait for a second letter because AS, AN and AF share it; E, N, S and O each
        // lead to one continent and are completed at once.
        if (t == QLatin1String("A"))
            return replace(QStringLiteral("A"));
        if (t == QLatin1String("AF") || t == QLatin1String("AS") || t == QLatin1String("AN"))
            return replace(t + QLatin1Char('-'));
        if (t == QLatin1String("E") || t == QLatin1String("EU"))
            return replace(QStringLiteral("EU-"));
        if (t == QLatin1String("N") || t == QLatin1String("NA"))
            return replace(QStringLiteral("NA-"));
        if (t == QLatin1String("S") || t == QLatin1String("SA"))
            return replace(QStringLiteral("SA-"));
        if (t == QLatin1String("O") || t == QLatin1String("OC"))
            return replace(QStringLiteral("OC-"));
        return accept();
    }
    if (t.size() == 3)
        return continents.contains(t) ? replace(t) : accept();
    // Six characters leave room for three digits after the prefix. Digits are peeled off both
    // ends, so whatever remains is no number: "EU-005" leaves nothing and is accepted, "EU-0X5"
    // leaves "X" and is refused.
    if (t.size() <= 6 && continents.contains(t.left(3))) {
        QString rest = t.mid(3);
        while (!rest.isEmpty() && rest.front().isDigit())
            rest.remove(0, 1);
        while (!rest.isEmpty() && rest.back().isDigit())
            rest.chop(1);
        if (rest.isEmpty())
            return accept();
    }
    return r;  // refused
}

DigitMetrics digitMetricsFor(double textHeight, double measuredDigitWidth, double measuredSeparatorWidth)
{
    // Above this height the measured widths are ignored in favour of fixed ones, with the
    // separator half a digit wide.
    if (textHeight > 60.0)
        return {24.0, 12.0};
    return {measuredDigitWidth, measuredSeparatorWidth};
}

// Counts characters from the right edge, starting at 1, with separators at 4 and 8. Each separator
// passed is padded to a full digit so that one division suffices. With widths 24 and 12, a
// distance of 90 lies past the first separator: 90 + 12 = 102, 102 / 24 = 4.25, rounded up to 5.
int digitPosition(double d, const DigitMetrics &m)
{
    if (m.digitWidth <= 0)
        return 0;
    // The farther range must be tested first, as it also satisfies the second test. Its padding
    // covers both separators: 170 + 24 = 194 gives position 9.
    if (d > 6 * m.digitWidth + m.separatorWidth)
        d += m.digitWidth;
    else if (d > 3 * m.digitWidth)
        d += m.separatorWidth;
    return static_cast<int>(std::ceil(d / m.digitWidth));
}

double stepForPosition(int position)
{
    // Positions 1 to 3 are the decimals, 5 to 7 the units to hundreds, 9 to 11 the thousands and
    // up. Anything else, beyond 11 included, gives 0.
    switch (position) {
    case 1: return 0.001;
    case 2: return 0.01;
    case 3: return 0.1;
    case 5: return 1;
    case 6: return 10;
    case 7: return 100;
    case 9: return 1000;
    case 10: return 10000;
    case 11: return 100000;
    default: return 0;  // 4 and 8 are the separators
    }
}

std::optional<double> clickStep(bool enabled, double value, double fieldWidth, double fieldHeight, double x, double y,
                                const DigitMetrics &m)
{
    if (!enabled || value < 1.0)
        return std::nullopt;
    // x runs from the left but positions count from the right, hence the subtraction. A click on a
    // separator yields a step of zero, not an empty result.
    const double step = stepForPosition(digitPosition(fieldWidth - x, m));
    return y > fieldHeight / 2 ? -step : step;
}

int hoverHighlightIndex(int position, int textLength)
{
    if (position == 4 || position == 8 || position < 1 || position > textLength || textLength < 2)
        return -1;
    // Turns the position from the right into an index from the left: in "14,085.350", ten
    // characters long, position 5 is index 5, the last digit before the point.
    return textLength - position;
}

} // namespace tvk::common

namespace tvk::common {
double frequencyTextToKHz(const QString &text)
{
    // A frequency the locale wrote (the logbook's display texts are in the
    // user's number format) comes in with its own digits and signs: grouped by
    // blanks or an apostrophe (fr, ru, de_CH), or in Arabic-Indic digits.
    QString t;
    for (const QChar c : text.trimmed()) {
        // Blanks and apostrophes become null characters for now; the Arabic thousands sign becomes
        // a comma.
        if (c.isSpace() || c == QChar(0x2019) || c == QLatin1Char('\'') || c == QChar(0x066C))
            t.append(c == QChar(0x066C) ? QLatin1Char(',') : QChar());
        else if (c == QChar(0x066B))
            t.append(QLatin1Char('.'));
        else if (c.category() == QChar::Number_DecimalDigit)
            t.append(QLatin1Char(char('0' + c.digitValue())));
        else
            t.append(c);
    }
    // The placeholders must be gone before digits are counted around the separators below.
    t.remove(QChar());
    if (t.isEmpty())
        return 0;
    // Which separator is the decimal one: the last separator when the text
    // holds both kinds, or when only that one stands there and it cannot
    // group ("7074.25", "14085,35": groups are three digits after at most
    // three). "14.085" and "1.840" stay grouped thousands.
    const int lastDot = t.lastIndexOf(QLatin1Char('.')), lastComma = t.lastIndexOf(QLatin1Char(','));
    const int lastSep = std::max(lastDot, lastComma);
    bool decimal = false;
    if (lastSep >= 0) {
        const QChar sep = t.at(lastSep);
        const bool bothKinds = lastDot >= 0 && lastComma >= 0;
        const int digitsAfter = int(t.size()) - lastSep - 1;
        const int digitsBefore = lastSep;
        // "14.085,35" and "14,085.35" both hold two kinds, so the last separator is the decimal
        // one. A single kind that occurs more than once is grouping.
        if (bothKinds)
            decimal = true;
        else if (t.count(sep) == 1)
            decimal = digitsAfter != 3 || digitsBefore > 3;
    }
    QString digits;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (decimal && i == lastSep)
                digits.append(QLatin1Char('.'));
            continue;
        }
        // A sign, letter or unit makes the whole text invalid, and 0 stands for that: "7074 kHz"
        // gives 0, not 7074.
        if (!c.isDigit())
            return 0;
        digits.append(c);
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

QString frequencyKHzToText(double kHz)
{
    // One decimal at least, three (hertz) at most, as far as they carry a value.
    QString text = QLocale(QLocale::English).toString(kHz, 'f', 3);
    // Stops with one digit left after the point: "14,074.000" ends as "14,074.0", "7,074.250" as
    // "7,074.25".
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 2)
        text.chop(1);
    return text;
}
} // namespace tvk::common
