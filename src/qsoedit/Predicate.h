#pragma once
// Search conditions over logbook QSOs, held and stored as text in the
// predicate format language that saved searches have always used:
//   mode == 'FM' AND band == '10m'
//   (callsign BEGINSWITH[c] "dl" OR NOT qsl == "X") AND dateTime >= CAST(700000000, "NSDate")
//
// Only comparisons of a QSO property (QsoProperties) with a constant are
// accepted, joined by AND/&&, OR/||, NOT/! and parentheses, plus
// TRUEPREDICATE and FALSEPREDICATE. Operators: == = != <> < <= =< > >= =>
// BEGINSWITH ENDSWITH CONTAINS LIKE, string operators with [c] (ignore case)
// and [d] (ignore diacritics). Constants: quoted text, numbers, TRUE/YES,
// FALSE/NO, NIL/NULL, and dates as CAST(<seconds since 2001-01-01 UTC>, "NSDate").
// Key paths, functions, variables and aggregates are refused, so a stored
// search can never do more than compare fields.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "qsoedit/QsoProperties.h"

namespace tvk::qsoedit {

class Predicate {
public:
    struct Node;

    // No predicate, and a message saying what is wrong, for text that does not parse.
    static std::optional<Predicate> parse(const QString &text, QString *error = nullptr);
    // The built-in start condition (with its trailing blank, as it is stored).
    static QString defaultText();

    // The editor's rows: the operators offered for a kind of property, and the
    // text of one comparison (date properties take `date`, the others `value`).
    static QStringList operatorsFor(PropertyKind kind);
    static QString comparisonText(const QsoProperty &property, const QString &op, const QString &value,
                                  const QDateTime &date = QDateTime());
    // Joins a further comparison to a condition ("AND" or "OR").
    static QString joined(const QString &condition, const QString &join, const QString &comparison);

    bool evaluate(const QsoClass &q) const;
    // The QSOs for which it holds, in list order.
    QsoList filter(const QsoList &qsos) const;
    // Canonical text; parse(format()) gives the same predicate.
    QString format() const;

private:
    std::shared_ptr<const Node> m_root;
};

// Seconds between 1970-01-01 and 2001-01-01 (the reference date of CAST dates).
constexpr qint64 kReferenceDateOffset = 978307200;

} // namespace tvk::qsoedit
