/*
 * Switches the contest log by checking a path, updating the user defaults and then posting a
 * notification. Opening from the recent list resolves the tag to a path and takes the same route,
 * so the check applies there too.
 */
#include "contestwindow/ContestOpening.h"

#include "contest/store/C_LogModel.h"
#include "platform/NotificationCenter.h"
#include "platform/RecentFiles.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace tvk::contest {

ContestOpenResult tryOpenContestFile(platform::UserDefaults &defaults, const QString &path)
{
    QString refusal;
    // Returns before any default is touched. A reason given by the check follows the path after a
    // blank line.
    if (path.isEmpty() || !C_LogModel::checkIfContestLogFile(path, &refusal))
        return {false, Alert{QStringLiteral("Not a Contest file!"),
                             refusal.isEmpty() ? path : path + QStringLiteral("\n\n") + refusal}};
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Reads the old log's path, so it must run before setString overwrites that key.
    platform::pushRecentFile(defaults, kContestRecentFilesKey, defaults.stringForKey(kContestLogFileKey),
                             kMaxRecentContestFiles);
    defaults.setString(kContestLogFileKey, absolute);
    defaults.synchronize();
    // Posted last, so that observers already find the new path in the defaults.
    platform::NotificationCenter::defaultCenter().post(notif::NewContestSelected);
    return {true, std::nullopt};
}

QStringList recentContestFiles(platform::UserDefaults &defaults)
{
    return platform::existingRecentFiles(defaults, kContestRecentFilesKey);
}

ContestOpenResult openRecentContestFile(platform::UserDefaults &defaults, qsizetype tag)
{
    // The list is read afresh, so a tag from an older menu can point to a different entry if files
    // have vanished since.
    const QStringList files = recentContestFiles(defaults);
    if (tag < 0 || tag >= files.size())
        return {};
    return tryOpenContestFile(defaults, files.at(tag));
}

} // namespace tvk::contest
