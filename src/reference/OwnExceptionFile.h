#pragma once
// The operator's own call-sign exceptions, "Own_Callsign_Exception.data" in
// the program's folder: an XML property list, an array of elements
// [call (string), ADIF entity (integer), start (date), end (date)].
#include <QString>
#include <QVector>

#include "reference/CountryClass.h"

namespace tvk::reference {

inline const QString kOwnExceptionFileName = QStringLiteral("Own_Callsign_Exception.data");

// Elements with fewer than four values are skipped; a missing or unreadable
// file is an empty list. The prefix is left empty (the caller looks it up).
QVector<CallException> readOwnExceptionFile(const QString &path);

} // namespace tvk::reference
