/*
 * Gives a new exception the current UTC instant as both bounds.
 */
#include "reference/CountryClass.h"

namespace tvk::reference {

CallException::CallException()
    : startDate(QDateTime::currentDateTimeUtc()), endDate(startDate)
{
}

} // namespace tvk::reference
