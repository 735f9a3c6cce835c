#pragma once
// The four user fields of a QSO by number, shared by the ADI, ADX and
// QSL-service forms (internal).
#include <QString>

#include "logbook/QsoClass.h"

namespace tvk::adif::detail {

// n is 1 to 4; anything else stands for field 4.
inline QString &userFieldRef(logbook::QsoClass &q, int n)
{
    return n == 1 ? q.user_1 : n == 2 ? q.user_2 : n == 3 ? q.user_3 : q.user_4;
}

inline const QString &userField(const logbook::QsoClass &q, int n)
{
    return n == 1 ? q.user_1 : n == 2 ? q.user_2 : n == 3 ? q.user_3 : q.user_4;
}

// "1234" -> "12:34:00", "123456" -> "12:34:56"; other lengths unchanged.
inline QString timeOnToUserField(const QString &v)
{
    if (v.size() == 4)
        return v.left(2) + QLatin1Char(':') + v.mid(2, 2) + QStringLiteral(":00");
    if (v.size() == 6)
        return v.left(2) + QLatin1Char(':') + v.mid(2, 2) + QLatin1Char(':') + v.mid(4, 2);
    return v;
}

} // namespace tvk::adif::detail
