/*
 * Filters and sorts media items, picks a presentation for a MIME type and reduces a stored name to
 * a bare file name. Sorting turns a column number into an identifier through columnIdentifiers(),
 * and fieldText() turns that into the item's text, so the two must agree. Filtering returns a new
 * list, while sorting reorders the caller's list in place.
 */
#include "audio/MediaList.h"

#include <algorithm>

namespace tvk::audio::MediaList {

const QStringList &columnIdentifiers()
{
    // Position is the column number sortBy() takes; an identifier without a branch in fieldText()
    // would compare as empty and sort nothing.
    static const QStringList ids{QStringLiteral("callsign"), QStringLiteral("fileName"), QStringLiteral("mimeType"),
                                 QStringLiteral("dateTime")};
    return ids;
}

QString fieldText(const logbook::MediaDataSet &item, const QString &identifier)
{
    if (identifier == QLatin1String("callsign"))
        return item.callsign;
    if (identifier == QLatin1String("fileName"))
        return item.fileName;
    if (identifier == QLatin1String("mimeType"))
        return item.mimeType;
    if (identifier == QLatin1String("dateTime"))
        return item.dateTime;
    return QString();
}

QList<logbook::MediaDataSet> filtered(const QList<logbook::MediaDataSet> &all, const QString &search, bool exact)
{
    if (search.isEmpty())
        return all;
    QList<logbook::MediaDataSet> out;
    for (const auto &item : all) {
        const bool match = exact ? item.callsign.compare(search, Qt::CaseInsensitive) == 0
                                 : item.callsign.contains(search, Qt::CaseInsensitive);
        if (match)
            out.append(item);
    }
    return out;
}

void sortBy(QList<logbook::MediaDataSet> &items, int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnIdentifiers().size())
        return;
    const QString id = columnIdentifiers().at(column);
    // Stable, so sorting by column 3 and then 0 keeps equal callsigns in date-text order. Both
    // comparisons stay strict, as std::stable_sort requires.
    std::stable_sort(items.begin(), items.end(), [&](const auto &a, const auto &b) {
        const int c = fieldText(a, id).compare(fieldText(b, id), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}

Presentation presentationFor(const QString &mimeType)
{
    const QString type = mimeType.trimmed().toLower();
    // Only these two audio types match; "audio/ogg" falls through to Other.
    if (type == QLatin1String("audio/x-m4a") || type == QLatin1String("audio/mpeg"))
        return Presentation::Audio;
    if (type.startsWith(QLatin1String("image/")))
        return Presentation::Picture;
    if (type.startsWith(QLatin1String("text/")))
        return Presentation::Text;
    return Presentation::Other;
}

QString safeFileName(const QString &storedName)
{
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes are already slashes, so "..\pics\a.jpg" gives "a.jpg"; a trailing slash leaves
    // nothing and ends as "attachment".
    name = name.section(QLatin1Char('/'), -1);
    name.remove(QChar(0));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("attachment") : name;
}

} // namespace tvk::audio::MediaList
