#pragma once
// The entry rules of common/EntryFormatters.h as validators of line edits.
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QValidator>

namespace tvk::common {

// Entry rules as validators. Each keeps the field's text before a change,
// since the rules judge only what was added.
class FormatterValidator : public QValidator {
    Q_OBJECT
public:
    enum class Kind { Callsign, Hex, Mode };
    FormatterValidator(Kind kind, QLineEdit *field);
    State validate(QString &input, int &pos) const override;
    // Beeps of refused mode letters (tests count them).
    mutable int beeps = 0;

signals:
    // The letters typed spell the whole mode; sent once the change is settled.
    void modeComplete();

private:
    Kind m_kind;
    QPointer<QLineEdit> m_field;
    QString m_before;
    int m_selectionStartBefore = 0;
};

// Installs the formatter on a field.
FormatterValidator *setFormatter(QLineEdit *field, FormatterValidator::Kind kind);

} // namespace tvk::common
