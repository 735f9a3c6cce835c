/*
 * Decides what becomes of a proposed edit in the call-sign, hexadecimal and mode fields. Call
 * signs and hex share one rule that checks the added characters and returns the text in capitals.
 * The mode rule completes a single letter to a whole mode and then lets the operator type through
 * the completion.
 */
#include "common/EntryFormatters.h"

namespace tvk::common {

namespace {

template <class Allowed>
PartialResult appendRule(const QString &proposed, const QString &original, Allowed allowed)
{
    PartialResult r;
    // Clearing and shortening pass unjudged, so a deletion is never blocked by what the field
    // already held.
    if (proposed.isEmpty() || proposed.size() < original.size()) {
        r.accept = true;
        return r;
    }
    // Only what was added at the end is judged.
    const QString tail = proposed.mid(original.size());
    // One bad character refuses the whole addition: "DL1" plus "a" gives "DL1A", "DL1" plus "a b"
    // changes nothing.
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

PartialResult FormatterMode::isPartialStringValid(const QString &proposed, const QString &original,
                                                  int originalSelectionStart)
{
    PartialResult r;
    if (proposed.isEmpty()) {
        r.accept = true;
        return r;
    }
    // One more letter of the completed mode, typed at the insertion point.
    // Either inserted before the rest, or typed over the selected rest.
    const int at = originalSelectionStart;
    const bool inserted = proposed.size() == original.size() + 1 && proposed.mid(at + 1) == original.mid(at);
    const bool overRest = proposed.size() == at + 1;
    // With "RTTY" in the field and the point at 1, a typed "t" arrives as "Rt" (rest selected) or
    // "RtTTY" (rest kept). Both keep "RTTY" and move the point to 2.
    if (!original.isEmpty() && modeForLetter(original.at(0)) == original && at >= 1 && at < original.size() &&
        (inserted || overRest) && proposed.left(at) == original.left(at) &&
        proposed.at(at).toUpper() == original.at(at)) {
        r.replacement = original;
        r.cursor = at + 1;
        r.complete = at + 1 == original.size();
        return r;
    }
    // No character stands at the point, as when "SSB" is cut to "SS" from 3: refused without a
    // beep.
    if (at < 0 || at >= proposed.size())
        return r;
    // Otherwise the new letter alone decides, wherever it was typed: "SSB" plus "c" becomes "CW".
    const QString mode = modeForLetter(proposed.at(at));
    if (mode.isEmpty()) {
        r.beep = true;
        return r;
    }
    r.replacement = mode;
    r.cursor = 1;
    r.complete = mode.size() == 1;
    return r;
}

} // namespace tvk::common
