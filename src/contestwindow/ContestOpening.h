#pragma once
// Choosing the contest log the contest window works on: a file from the open
// panel, the recent-files menu or the desktop is checked, remembered under
// "ContestLogFileUrlStringSecured", the log left goes to the front of
// "C_RecentFileList", and "NewContestSelected" tells the window to load the
// new one (ContestLoader).
#include <QString>
#include <QStringList>

#include <optional>

#include "contest/framework/Contests.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

inline const QString kContestLogFileKey = QStringLiteral("ContestLogFileUrlStringSecured");
inline const QString kContestRecentFilesKey = QStringLiteral("C_RecentFileList");
inline constexpr int kMaxRecentContestFiles = 5;

struct ContestOpenResult {
    bool opened = false;
    // "Not a Contest file!" with the file's path, for a file that is no
    // contest log of this program (nothing was changed then).
    std::optional<Alert> alert;
};

// The window's tryOpenFile: the file is checked read-only (never created);
// anything but a contest log of this program gives the alert. Otherwise the
// log open so far goes to the front of the recent list (also when it is the
// same file: reopening the open log lists it), the new path is stored and
// written out, and "NewContestSelected" is posted (no object).
ContestOpenResult tryOpenContestFile(platform::UserDefaults &defaults, const QString &path);

// The recent contest logs, newest first, for the menu; entries whose file is
// gone are dropped silently (from the stored list too), so an item's index
// is its tag.
QStringList recentContestFiles(platform::UserDefaults &defaults);

// The recent entry at `tag`; nothing (not opened, no alert) for a tag past
// the end of the list.
ContestOpenResult openRecentContestFile(platform::UserDefaults &defaults, qsizetype tag);

} // namespace tvk::contest
