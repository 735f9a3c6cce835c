#pragma once
// Character rules of the call-sign, hexadecimal and mode entry fields. Pure
// logic: the validators of common/ui apply these answers to their fields.
#include <QString>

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
    // began before the change. A letter completes the mode and the insertion
    // point stays after it; the letters typed next that go on spelling that
    // mode ("R", "T", "T", "Y") keep it and move on, and the last of them
    // marks it complete.
    static PartialResult isPartialStringValid(const QString &proposed, const QString &original,
                                              int originalSelectionStart);
    static PartialResult isPartialStringValid(const QString &proposed, int originalSelectionStart)
    {
        return isPartialStringValid(proposed, QString(), originalSelectionStart);
    }
    // The mode a typed letter completes to; empty when none.
    static QString modeForLetter(QChar c);
};

} // namespace tvk::common
