/*
 * Checks what is typed into a line edit against the rules for callsigns, hex values and modes. The
 * rules compare the new text with the old one, so the constructor hooks the field's signals to
 * keep the last settled text and insertion point. validate() then turns the rule's answer into
 * acceptance, a rewritten text or a refusal.
 */
#include "common/ui/FormatterValidator.h"

#include "common/EntryFormatters.h"

#include <QApplication>

namespace tvk::common {

FormatterValidator::FormatterValidator(Kind kind, QLineEdit *field) : QValidator(field), m_kind(kind), m_field(field)
{
    m_before = field->text();
    m_selectionStartBefore = field->cursorPosition();
    // The state before a change: signals arrive after a change is settled.
    const auto remember = [this] {
        if (!m_field)
            return;
        m_before = m_field->text();
        // Typing over a selection starts at its first character, while the cursor may stand at
        // either end.
        m_selectionStartBefore = m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
    };
    connect(field, &QLineEdit::textChanged, this, remember);
    connect(field, &QLineEdit::cursorPositionChanged, this, remember);
    connect(field, &QLineEdit::selectionChanged, this, remember);
}

QValidator::State FormatterValidator::validate(QString &input, int &pos) const
{
    PartialResult r;
    switch (m_kind) {
    case Kind::Callsign: r = FormatterCallsign::isPartialStringValid(input, m_before); break;
    case Kind::Hex: r = FormatterHex::isPartialStringValid(input, m_before); break;
    case Kind::Mode: {
        if (input == m_before)  // the field settling a replacement it already took
            return Acceptable;
        // Typing changes one range by at most one character; a whole new
        // text (a radio reporting its mode, a paste) is taken as it is.
        qsizetype prefix = 0;
        // From "CW" to "CWR" the prefix is 2 and the suffix 0, so one character is new and the
        // rule decides; from "SSB" to "RTTY" four are new and the text passes.
        while (prefix < input.size() && prefix < m_before.size() && input[prefix] == m_before[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < input.size() - prefix && suffix < m_before.size() - prefix &&
               input[input.size() - 1 - suffix] == m_before[m_before.size() - 1 - suffix])
            ++suffix;
        if (input.size() - prefix - suffix > 1)
            return Acceptable;
        r = FormatterMode::isPartialStringValid(input, m_before, m_selectionStartBefore);
        // Queued, so that the listener runs after the line edit has taken the text.
        if (r.complete)
            QMetaObject::invokeMethod(const_cast<FormatterValidator *>(this), &FormatterValidator::modeComplete,
                                      Qt::QueuedConnection);
        break;
    }
    }
    if (r.accept)
        return Acceptable;
    if (r.replacement) {
        input = *r.replacement;
        pos = r.cursor < 0 ? static_cast<int>(input.size()) : r.cursor;
        return Acceptable;
    }
    if (r.beep) {
        ++beeps;
        QApplication::beep();
    }
    return Invalid;
}

FormatterValidator *setFormatter(QLineEdit *field, FormatterValidator::Kind kind)
{
    auto *v = new FormatterValidator(kind, field);
    field->setValidator(v);
    return v;
}

} // namespace tvk::common
