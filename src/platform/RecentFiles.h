#pragma once
// A most-recent-first list of file paths kept under a settings key (the
// recent logbooks, the recent contest logs).
#include <QString>
#include <QStringList>

namespace tvk::platform {

class UserDefaults;

// Puts `path` at the front of the list: an entry naming the same file (by
// its canonical path) goes, and the list keeps at most `maxEntries`. An
// empty path changes nothing.
void pushRecentFile(UserDefaults &defaults, const QString &key, const QString &path, int maxEntries);
// The list in stored order without the entries whose file is gone; those
// are dropped from the stored list too, so positions in the answer are
// positions in the stored list.
QStringList existingRecentFiles(UserDefaults &defaults, const QString &key);
// Whether the two paths lead to the same file (canonical paths; the
// cleaned paths when a file does not exist).
bool isSameFile(const QString &a, const QString &b);

} // namespace tvk::platform
