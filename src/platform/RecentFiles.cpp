/*
 * Reads the whole list from the settings, edits it in memory and writes it back, with isSameFile
 * deciding which entries are duplicates.
 */
#include "platform/RecentFiles.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace tvk::platform {

bool isSameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // A missing file has an empty canonical path, so without this check any two missing files
    // would count as the same.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

void pushRecentFile(UserDefaults &defaults, const QString &key, const QString &path, int maxEntries)
{
    if (path.isEmpty())
        return;
    QStringList list = defaults.stringArrayForKey(key);
    list.removeIf([&](const QString &entry) { return isSameFile(entry, path); });
    list.prepend(path);
    while (list.size() > maxEntries)
        list.removeLast();
    defaults.setObject(key, list);
}

QStringList existingRecentFiles(UserDefaults &defaults, const QString &key)
{
    const QStringList stored = defaults.stringArrayForKey(key);
    QStringList shown;
    for (const QString &entry : stored) {
        if (!entry.isEmpty() && QFileInfo(entry).isFile())
            shown.append(entry);
    }
    // Entries are only dropped, never changed or reordered, so equal sizes mean equal lists and
    // nothing needs writing.
    if (shown.size() != stored.size())
        defaults.setObject(key, shown);
    return shown;
}

} // namespace tvk::platform
