#pragma once
// The properties of a logbook QSO by name. Result tables name their columns
// by property, saved searches compare properties by name, and both must read
// exactly the record field the name stands for; nothing else is reachable.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <variant>

#include "logbook/QsoClass.h"

namespace tvk::qsoedit {

using logbook::QsoClass;
using logbook::QsoList;

enum class PropertyKind { Text, Integer, Real, Date, Bool };

struct QsoProperty {
    QString name;
    PropertyKind kind = PropertyKind::Text;
    std::variant<QString QsoClass::*, qint64 QsoClass::*, double QsoClass::*, QDateTime QsoClass::*, bool QsoClass::*>
        member;

    const QString &text(const QsoClass &q) const { return q.*std::get<QString QsoClass::*>(member); }
    qint64 integer(const QsoClass &q) const { return q.*std::get<qint64 QsoClass::*>(member); }
    double real(const QsoClass &q) const { return q.*std::get<double QsoClass::*>(member); }
    const QDateTime &date(const QsoClass &q) const { return q.*std::get<QDateTime QsoClass::*>(member); }
    bool boolean(const QsoClass &q) const { return q.*std::get<bool QsoClass::*>(member); }
    // The value for display and sorting.
    QVariant value(const QsoClass &q) const;
};

namespace QsoProperties {
// Every searchable property, in record order.
const QList<QsoProperty> &all();
// nullptr for a name that is not a property.
const QsoProperty *find(const QString &name);
QStringList names();
// Cell value of a result column (the column identifier is a property name).
QVariant valueFor(const QsoClass &q, const QString &name);
// Stable ordering of two records by a property (text by plain compare).
int compare(const QsoClass &a, const QsoClass &b, const QsoProperty &p);
} // namespace QsoProperties

} // namespace tvk::qsoedit
