#pragma once
// The call-history database ("Cheat.db") that suggests the exchange a station
// usually sends. It is downloaded gzip-compressed from a file server whose
// host is a setting, inflated with a cap (a small file must not expand
// without bound), checked to be a sound SQLite database, and only then put in
// place of the old file in one atomic step. Anything else leaves the old file
// untouched and says why.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "app/downloads/Downloader.h"

namespace tvk::downloads {

struct CheatDbDownload {
    // Scheme and host of the file server; empty: no download.
    static inline const QString kHostKey = QStringLiteral("CheatDbHost");
    static inline const QString kPath = QStringLiteral("/files/Cheat.db.gz");
    static inline const QString kFileName = QStringLiteral("Cheat.db");
    static constexpr qint64 kMaxDownloadBytes = 64LL * 1024 * 1024;
    static constexpr qint64 kMaxInflatedBytes = 512LL * 1024 * 1024;

    // "<application folder>/Cheat.db"; empty when there is no folder.
    static QString filePath();
};

// The database bytes of a body: a gzip or zlib stream is inflated (at most
// `cap` bytes), a body the network layer already decoded passes as it is.
// nullopt with the reason when the body is neither or breaks off.
std::optional<QByteArray> inflateCheatDb(const QByteArray &body, qint64 cap, QString *error);

// Inflates and checks the body, then replaces `targetPath` atomically.
// Empty when installed, otherwise why nothing was written.
QString installCheatDb(const QByteArray &body, const QString &targetPath,
                       qint64 cap = CheatDbDownload::kMaxInflatedBytes);

// What a download reports while it runs (on the downloading thread).
struct CheatDbProgress {
    std::function<void(int status, qint64 announcedLength)> responded;
    std::function<void(qint64 received, qint64 total)> progress;
};

struct CheatDbOutcome {
    bool installed = false;
    int httpStatus = 0;  // 0: no answer
    QString error;       // why nothing was installed
};

// The whole download (blocks; any thread but the main one).
CheatDbOutcome downloadCheatDb(const QUrl &url, const QString &targetPath, const CheatDbProgress &report);

} // namespace tvk::downloads
