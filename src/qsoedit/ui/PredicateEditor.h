#pragma once
// The predicate editor of the QSO search window: the condition as text, and
// a row (property, operator, value) that adds one comparison to it with AND
// or OR. Parsing and meaning are Predicate's.
#include <QWidget>

#include <functional>
#include <optional>

#include "qsoedit/Predicate.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QStackedWidget;

namespace tvk::qsoedit {

class PredicateEditor : public QWidget {
public:
    explicit PredicateEditor(QWidget *parent = nullptr);

    void setPredicateText(const QString &text);
    QString predicateText() const;
    // The parsed condition, or none with the reason.
    std::optional<Predicate> predicate(QString *error = nullptr) const;
    // Called whenever the condition was changed by the operator (editorAction:).
    std::function<void()> onEdited;

private:
    void propertyChanged();
    void addRow();

    QLineEdit *m_text = nullptr;
    QComboBox *m_join = nullptr;
    QComboBox *m_property = nullptr;
    QComboBox *m_operator = nullptr;
    QStackedWidget *m_valueStack = nullptr;
    QLineEdit *m_value = nullptr;
    QDateTimeEdit *m_date = nullptr;
};

} // namespace tvk::qsoedit
