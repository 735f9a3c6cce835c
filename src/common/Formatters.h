#pragma once
// Character rules of the call-sign, hexadecimal, mode and IOTA entry fields, and
// the digit arithmetic of the clickable frequency displays. Pure logic: the
// widgets in ui/ apply these answers to their fields.
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::common {

// The answer to one proposed change of a field's text.
struct PartialResult {
    bool accept = false;               // take the proposed text as it stands
    std::optional<QString> replacement;  // take this text instead (accept is false then)
    int cursor = -1;                   // insertion point for the replacement; -1 = at its end
    bool beep = false;                 // refused with the system beep
    bool complete = false;             // the typed letters now spell the whole mode
    bool refused() const { return !accept && !replacement; }
};

class FormatterCallsign {
public:
    static PartialResult isPartialStringValid(const QString &proposed, const QString &original);
    static bool isAllowedCharacter(QChar c);
};

class FormatterHex {
public:
    static PartialResult isPartialStringValid(const QString &proposed, const QString &original);
    static bool isAllowedCharacter(QChar c);
};

class FormatterMode {
public:
    // originalSelectionStart: where the selection (or the insertion point)
    // began before the change. knownModes: the modes the field offers;
    // listedModes: every mode and submode of the mode list, looked at for
    // letters that begin no offered mode ("u" is USB). A first letter
    // completes the mode and the insertion point stays after it. The letters
    // typed next keep the mode while they go on spelling it ("R", "T", "T",
    // "Y"); a mode spelt out in full is that mode ("FT8" is not "FM");
    // letters that begin another mode go on with that one. The change is
    // complete once the typed letters name this one mode and no other ("c":
    // CW; "f" waits, for FM, FT4 and FT8 all begin with it).
    static PartialResult isPartialStringValid(const QString &proposed, const QString &original,
                                              int originalSelectionStart, const QStringList &knownModes = {},
                                              const QStringList &listedModes = {});
    static PartialResult isPartialStringValid(const QString &proposed, int originalSelectionStart)
    {
        return isPartialStringValid(proposed, QString(), originalSelectionStart);
    }
    // The mode a typed letter completes to; empty when none.
    static QString modeForLetter(QChar c);
    // The modes that begin with the typed letters: the offered ones, or the
    // listed ones when no offered mode does.
    static QStringList modesBeginningWith(const QString &typed, const QStringList &knownModes,
                                          const QStringList &listedModes);
};

// IOTA reference fields ("EU-005"): continent letters complete to "EU-" and
// so on, then up to three digits.
class FormatterIota {
public:
    // deletedLastCharacter: the change removed the last character of the text
    // (such a deletion is taken as it is, so "EU-" can become "EU").
    static PartialResult isPartialStringValid(const QString &proposed, bool deletedLastCharacter);
};

// Locator fields: letters and digits only, at most ten, shown in upper case
// as they are typed (so "io81ql" is the locator IO81QL). Blanks around a
// pasted locator are dropped. The form is checked when the field is left.
class FormatterLocator {
public:
    static PartialResult isPartialStringValid(const QString &proposed);
};

// A QSO's LoTW status letter: the text typed becomes the first of "W", "X",
// "-" and "S" it holds (upper-cased); without any of them the edit is refused.
class FormatterLotw {
public:
    static PartialResult isPartialStringValid(const QString &proposed);
};

// Frequency displays in kHz with three decimals and group separators,
// right-aligned: which character a point lies over and what a click on it adds.
struct DigitMetrics {
    double digitWidth = 0;
    double separatorWidth = 0;
};

// Large displays (text taller than 60 points) use fixed widths.
DigitMetrics digitMetricsFor(double textHeight, double measuredDigitWidth, double measuredSeparatorWidth);
// Position from the right (1 = rightmost character) of a point `distanceFromRight` away.
int digitPosition(double distanceFromRight, const DigitMetrics &m);
// Step in kHz for a position; separators and positions out of range give 0.
double stepForPosition(int position);
// The whole click: nothing (empty) when the field is disabled or its value is
// below 1.0; otherwise the signed step (negative in the lower half).
std::optional<double> clickStep(bool enabled, double value, double fieldWidth, double fieldHeight, double x, double y,
                                const DigitMetrics &m);
// The character index (from the left) to highlight under the pointer; -1 for none.
int hoverHighlightIndex(int position, int textLength);

} // namespace tvk::common

namespace tvk::common {
// The logging window's frequency text (kHz, grouped by the locale with ","
// or ".") as kHz. With both kinds of separator the last one is the decimal
// one; a single separator is decimal unless it can only group (three digits
// after at most three: "14.085" is 14085 kHz). Text typed without a decimal
// part is read as whole kHz. Blank and apostrophe groupings and the digits
// of other scripts read as the locale wrote them. Unreadable text gives 0.
double frequencyTextToKHz(const QString &text);
// The frequency as that field shows it: grouped, with one to three decimals.
QString frequencyKHzToText(double kHz);
} // namespace tvk::common
