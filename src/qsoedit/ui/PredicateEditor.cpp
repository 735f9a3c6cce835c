/*
 * Keeps a search condition as plain text and offers a row of controls that appends comparisons to
 * it. The text field is the one place the condition lives: addRow() reads it, joins the new
 * comparison and writes it back, and predicate() parses it afresh on each call. The chosen
 * property decides which operators are listed and whether the value is typed or picked as a date.
 */
#include "qsoedit/ui/PredicateEditor.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tvk::qsoedit {

PredicateEditor::PredicateEditor(QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("predicateText"));
    v->addWidget(m_text);
    auto *row = new QHBoxLayout;
    m_join = new QComboBox(this);
    m_join->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
    m_property = new QComboBox(this);
    for (const auto &p : QsoProperties::all())
        m_property->addItem(p.name);
    m_operator = new QComboBox(this);
    m_valueStack = new QStackedWidget(this);
    m_value = new QLineEdit(this);
    m_date = new QDateTimeEdit(this);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_date->setTimeSpec(Qt::UTC);
    m_date->setDateTime(QDateTime::currentDateTimeUtc());
    m_valueStack->addWidget(m_value);
    m_valueStack->addWidget(m_date);
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    row->addWidget(m_join);
    row->addWidget(m_property);
    row->addWidget(m_operator);
    row->addWidget(m_valueStack, 1);
    row->addWidget(add);
    v->addLayout(row);
    connect(m_property, &QComboBox::currentIndexChanged, this, [this] { propertyChanged(); });
    connect(add, &QPushButton::clicked, this, [this] { addRow(); });
    // textEdited does not follow setText(), so a text set by the caller does not trigger onEdited.
    // addRow() calls it itself.
    connect(m_text, &QLineEdit::textEdited, this, [this] {
        if (onEdited)
            onEdited();
    });
    // The explicit call is needed because no signal comes if "callsign" is already the current
    // entry, and the operator list would stay empty.
    m_property->setCurrentText(QStringLiteral("callsign"));
    propertyChanged();
}

void PredicateEditor::propertyChanged()
{
    const QsoProperty *p = QsoProperties::find(m_property->currentText());
    // Cleared before the lookup, so an unknown property leaves no operators of the previous one
    // behind.
    m_operator->clear();
    if (!p)
        return;
    m_operator->addItems(Predicate::operatorsFor(p->kind));
    m_valueStack->setCurrentWidget(p->kind == PropertyKind::Date ? static_cast<QWidget *>(m_date) : m_value);
}

void PredicateEditor::addRow()
{
    const QsoProperty *p = QsoProperties::find(m_property->currentText());
    if (!p)
        return;
    // Both the typed value and the date are passed, whichever of the two is visible.
    const QString cmp = Predicate::comparisonText(*p, m_operator->currentText(), m_value->text(), m_date->dateTime());
    setPredicateText(Predicate::joined(m_text->text(), m_join->currentText(), cmp));
    if (onEdited)
        onEdited();
}

void PredicateEditor::setPredicateText(const QString &text) { m_text->setText(text); }

QString PredicateEditor::predicateText() const { return m_text->text(); }

std::optional<Predicate> PredicateEditor::predicate(QString *error) const
{
    return Predicate::parse(m_text->text(), error);
}

} // namespace tvk::qsoedit
