#pragma once
// The logging window's special export: the selected QSOs as ADIF or ADX with
// up to 13 fixed fields added to every record (the WWFF export uses it).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "logbook/QsoClass.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::exports {

inline constexpr int kSpecialExportRows = 13;
inline const QString kSpecialExportDefaultsKey = QStringLiteral("SpecialExportDefaults");

// The field names the sheet offers, one per row.
const QStringList &specialExportFieldNames();
// The values shown when none were stored yet.
QStringList specialExportInitialValues();

// The stored values, only when exactly 13 were stored; else empty.
QStringList loadExportDefaults(const platform::UserDefaults &defaults);
void saveExportDefaults(platform::UserDefaults &defaults, const QStringList &values);

// The file's bytes; rows whose value is empty add nothing.
QByteArray makeSpecialExport(const logbook::QsoList &qsos, const QStringList &names, const QStringList &values,
                             bool adx);

} // namespace tvk::exports
