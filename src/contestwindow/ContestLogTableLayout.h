#pragma once
// The log table's column layout under the module's autosave name. A layout
// is kept with the column identifiers it was made for, so a saved layout
// that does not fit the columns of another module (or is damaged) is simply
// not used: the table then shows its default columns.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

// The settings key of a layout ("NSTableView Columns v3 <name>").
QString logTableLayoutKey(const QString &autoSaveName);

QByteArray packLogTableLayout(const QStringList &columns, const QByteArray &headerState);
// The header's state, or nothing when the stored layout is for other columns
// or cannot be read.
std::optional<QByteArray> unpackLogTableLayout(const QByteArray &stored, const QStringList &columns);

void saveLogTableLayout(platform::UserDefaults &defaults, const QString &autoSaveName, const QStringList &columns,
                        const QByteArray &headerState);
std::optional<QByteArray> loadLogTableLayout(const platform::UserDefaults &defaults, const QString &autoSaveName,
                                             const QStringList &columns);

} // namespace tvk::contest
