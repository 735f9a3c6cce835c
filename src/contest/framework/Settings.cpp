/*
 * Reads the prefs table once into a hash and answers all later questions from that copy, so
 * changes to the log show only in a new snapshot.
 */
#include "contest/framework/Settings.h"

#include "contest/store/C_LogModel.h"
#include "logbook/LogbookFile.h"

namespace tvk::contest {

Settings::Settings(QHash<QString, QString> rows, StartParameter start) : m_rows(std::move(rows)), m_start(std::move(start))
{
}

std::optional<Settings> Settings::fromStore(C_LogModel &store, const StartParameter &start)
{
    const auto rows = store.query(QStringLiteral("SELECT entry, value FROM prefs"));
    if (!rows)
        return std::nullopt;
    QHash<QString, QString> byEntry;
    for (const QVariantList &row : *rows) {
        if (row.size() < 2 || !row.at(0).isValid())
            continue;
        // If an entry occurs twice, the later row wins. A NULL value still makes an entry, so
        // contains() is true while value() is empty, as for a missing row.
        byEntry.insert(row.at(0).toString(), row.at(1).isValid() ? row.at(1).toString() : QLatin1String(""));
    }
    return Settings(std::move(byEntry), start);
}

QString Settings::value(const QString &entry) const
{
    const auto it = m_rows.constFind(entry);
    return it == m_rows.constEnd() ? QLatin1String("") : *it;
}

qint64 Settings::integer(const QString &entry) const
{
    return logbook::LogbookFile::integerValue(value(entry));
}

} // namespace tvk::contest
