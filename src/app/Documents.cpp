/*
 * Sorts paths, URLs and start arguments into what the program can open, and switches or creates
 * the logbook in use. The current choice lives in the user defaults as a path and a synced flag,
 * which the two switch functions change together. They save the old path to the recent files
 * first, then write and synchronize the defaults, and post the notifications last, so that
 * observers read the new values.
 */
#include "app/Documents.h"

#include "logbook/LogbookFile.h"
#include "platform/NotificationCenter.h"
#include "platform/RecentFiles.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tvk::app {

DocumentKind documentKind(const QString &path)
{
    // Only the part after the last dot counts, and case matters: "a.b.tavl" is a logbook.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("tavl"))
        return DocumentKind::Logbook;
    if (suffix == QLatin1String("vexl"))
        return DocumentKind::ContestLog;
    return DocumentKind::Other;
}

QString documentPathOfUrl(const QUrl &url) { return url.isLocalFile() ? url.toLocalFile() : QString(); }

bool isFirstAuthUrl(const QUrl &url)
{
    // The one thing the "tavrikon:" scheme is registered for: the weather
    // service's login coming back from the browser.
    return url.isValid() && url.scheme() == QLatin1String("tavrikon") && url.host() == QLatin1String("netatmo")
           && url.path() == QLatin1String("/firstauth");
}

QVariantMap firstAuthItems(const QUrl &url)
{
    QVariantMap items;
    // Splits while still percent-encoded, so an encoded "&" or "=" stays inside its value:
    // "a=1%262&b=3" gives a as "1&2" and b as "3".
    const QList<QByteArray> parts = url.query(QUrl::FullyEncoded).toUtf8().split('&');
    for (const QByteArray &part : parts) {
        if (part.isEmpty())
            continue;
        // Only the first "=" separates, so "a=b=c" gives a the value "b=c". For a repeated name
        // the later item wins, and one without "=" removes the earlier value.
        const int eq = part.indexOf('=');
        const QString name = QUrl::fromPercentEncoding(eq < 0 ? part : part.left(eq));
        if (eq < 0)
            items.remove(name);  // an item without value
        else
            items.insert(name, QUrl::fromPercentEncoding(part.mid(eq + 1)));
    }
    return items;
}

HandedOver classifyArguments(const QStringList &args, const QString &workingDir)
{
    HandedOver h;
    const QDir base(workingDir);
    for (const QString &arg : args) {
        if (arg.isEmpty())
            continue;
        const QUrl url(arg, QUrl::StrictMode);
        // A scheme of one letter is taken as part of a file name, not as a URL. A "file:" URL goes
        // to urls, where documentPathOfUrl can turn it into a path.
        if (url.isValid() && url.scheme().size() > 1 && !arg.startsWith(QLatin1Char('/'))) {
            h.urls.append(url);
            continue;
        }
        // Relative names are resolved against workingDir, not this process's own folder:
        // "logs/../a.tavl" in "/home/op" becomes "/home/op/a.tavl".
        h.files.append(QDir::cleanPath(base.absoluteFilePath(arg)));
    }
    return h;
}

void updatedRecentFiles(platform::UserDefaults &defaults, const QString &path)
{
    platform::pushRecentFile(defaults, kRecentFilesKey, path, kMaxRecentFiles);
}

QStringList recentFilesForMenu(platform::UserDefaults &defaults)
{
    return platform::existingRecentFiles(defaults, kRecentFilesKey);
}

namespace {
// Counts logbook choices, so that comparing two readings shows whether one was made in between.
// Atomic, as it may be read from another thread.
std::atomic<quint64> g_logbookChoices{0};
}

quint64 logbookChoicesMade() { return g_logbookChoices.load(); }

SwitchResult switchToLogbookFile(platform::UserDefaults &defaults, const QString &path, QString *refusal)
{
    // A refused file leaves the counter, the defaults and the recent files untouched.
    if (!logbook::LogbookFile::checkIfLogFile(path, refusal))
        return SwitchResult::NotALogbook;
    ++g_logbookChoices;
    switchToCheckedLogbookFile(defaults, path);
    return SwitchResult::Switched;
}

// Does not test the file and does not raise the choice counter; a caller that comes here directly
// has to have checked the path itself.
void switchToCheckedLogbookFile(platform::UserDefaults &defaults, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Must run before the path is overwritten. While the synced logbook is in use the stored path
    // is empty, so there is nothing to remember.
    if (!defaults.boolForKey(kUseSyncedKey))
        updatedRecentFiles(defaults, defaults.stringForKey(kLogFileKey));
    defaults.setString(kLogFileKey, absolute);
    defaults.setBool(kUseSyncedKey, false);
    defaults.synchronize();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(notif::NewLogfileIsInUse);
    center.post(notif::MinorPrefsHaveChanged);
    center.post(notif::ClublogPrefsChanged);
}

void switchToSyncedLogbook(platform::UserDefaults &defaults)
{
    ++g_logbookChoices;
    if (!defaults.boolForKey(kUseSyncedKey))
        updatedRecentFiles(defaults, defaults.stringForKey(kLogFileKey));
    defaults.setString(kLogFileKey, QString());
    defaults.setBool(kUseSyncedKey, true);
    defaults.synchronize();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(notif::NewLogfileIsInUse);
    center.post(notif::MinorPrefsHaveChanged);
    center.post(notif::ClublogPrefsChanged);
}

QString withLogbookExtension(const QString &path)
{
    if (path.isEmpty() || documentKind(path) == DocumentKind::Logbook)
        return path;
    // Appends rather than replaces: "day.vexl" becomes "day.vexl.tavl".
    return path + QStringLiteral(".tavl");
}

bool createLogbookFromTemplate(const QString &path, QString *error)
{
    const QFileInfo target(path);
    if (target.exists()) {
        if (error)
            *error = QObject::tr("The file \"%1\" already exists.").arg(target.fileName());
        return false;
    }
    // A private folder beside the target, so the final link stays on one file system.
    QTemporaryDir work(target.absolutePath() + QStringLiteral("/.tavrikon-new-XXXXXX"));
    if (!work.isValid()) {
        if (error)
            *error = work.errorString();
        return false;
    }
    const QString built = work.filePath(QStringLiteral("new.tavl"));
    if (!logbook::LogbookFile::createNewLogbook(built, error))
        return false;
    const QByteArray from = QFile::encodeName(built);
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    // link() fails if the target has appeared since the check above, so an existing file is never
    // overwritten, and the target name shows up only with a fully built logbook behind it. The
    // work folder then removes its own name for the file, while the linked one remains.
    if (::link(from.constData(), to.constData()) != 0) {
        // errno has to be read before another call can change it.
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace tvk::app
