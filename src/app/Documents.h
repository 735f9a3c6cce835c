#pragma once
// Documents handed to the program (logbooks ".tavl", contest logs ".vexl",
// "tavrikon:" URLs) and the switch of the logbook in use.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::app {

enum class DocumentKind { Other, Logbook, ContestLog };

// By extension, exact and case-sensitive ("TAVL" is not a logbook).
DocumentKind documentKind(const QString &path);

// The query items of a ".../firstauth" URL as a map: a later item replaces
// an earlier one of the same name, an item without value removes the name.
QVariantMap firstAuthItems(const QUrl &url);
// The document a handed-over URL names: the path of a file: URL, nothing
// for any other scheme (a web page's link must not open a file it just
// downloaded).
QString documentPathOfUrl(const QUrl &url);
// Whether the URL is the weather service's login coming back,
// "tavrikon://netatmo/firstauth" (the only use of the scheme).
bool isFirstAuthUrl(const QUrl &url);

// Command-line arguments as the desktop hands them over: plain paths become
// file paths, each opened; URLs ("file:" ones included, as a file manager
// hands over chosen files) stay URLs, of which only the first is looked at.
struct HandedOver {
    QStringList files;
    QList<QUrl> urls;
};
HandedOver classifyArguments(const QStringList &args, const QString &workingDir);

inline const QString kLogFileKey = QStringLiteral("LogFileUrlStringSecured");
inline const QString kUseSyncedKey = QStringLiteral("UseSyncedLogbook");
inline const QString kRecentFilesKey = QStringLiteral("RecentFileList");
inline constexpr int kMaxRecentFiles = 5;

enum class SwitchResult { Switched, NotALogbook };

// Makes the logbook at `path` the one in use: checks it is a logbook of this
// program, moves the logbook being left (when a file) to the front of the
// recent list, stores the new path, clears the synced flag, writes the
// settings to disk and posts "NewLogfileIsInUse", "MinorPrefsHaveChanged" and
// "ClublogPrefsChanged" in this order. Nothing changes on failure; a logbook
// refused as unsafe sets `refusal` to why.
SwitchResult switchToLogbookFile(platform::UserDefaults &defaults, const QString &path, QString *refusal = nullptr);
// The switch alone, for a file already held to checkIfLogFile (which reads
// the whole file and so runs off the main thread where a user waits).
void switchToCheckedLogbookFile(platform::UserDefaults &defaults, const QString &path);

// Makes the synced logbook the one in use: the logbook file being left goes to
// the front of the recent list, the file path is cleared, the synced flag set,
// and the same three notifications are posted as for a file.
void switchToSyncedLogbook(platform::UserDefaults &defaults);

// How many times a logbook was chosen at once (a new logbook, the synced
// logbook, a file taken without a check in the background). A file whose
// check began before such a choice is not switched to when the check ends:
// the operator's later choice stands.
quint64 logbookChoicesMade();

// Puts `path` at the front of "RecentFileList" (one entry per file, at most 5).
void updatedRecentFiles(platform::UserDefaults &defaults, const QString &path);
// The list in stored order without the entries that no longer lead to a file
// (those are removed from the stored list, so item tags equal list indexes).
QStringList recentFilesForMenu(platform::UserDefaults &defaults);

// The name a new logbook gets: with the logbook extension, appended when the
// operator typed another (a logbook without it could not be opened again).
QString withLogbookExtension(const QString &path);

// Creates an empty logbook from the shipped template at `path`. Never
// replaces an existing file: the new file is built beside it and linked into
// place, which fails when the name is taken.
bool createLogbookFromTemplate(const QString &path, QString *error);

} // namespace tvk::app
