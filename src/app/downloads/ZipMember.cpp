/*
 * Pulls a single member out of a zip with minizip, holding it in memory until every check has
 * passed. The work runs in stages: vet the requested name, scan the whole directory of entries,
 * locate the member, unpack it under a size cap, let the caller validate the bytes, then write.
 * Any stage can end the run with an error text, and the destination is not touched before the last
 * one.
 */
#include "app/downloads/ZipMember.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <unzip.h>

namespace tvk::downloads {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("Downloads", text); }

constexpr unsigned kUnixHost = 3;
constexpr unsigned long kTypeMask = 0170000;
constexpr unsigned long kSymlink = 0120000;

// Closes the archive on each early return of the extraction; a null handle means it could not be
// opened.
struct ZipFile {
    unzFile f = nullptr;
    explicit ZipFile(const QString &path) : f(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipFile()
    {
        if (f)
            unzClose(f);
    }
};

} // namespace

// Only a whole ".." part is refused: "a/../b" fails, while "a..b" passes. Empty parts are skipped,
// so a folder entry such as "dir/" is accepted.
bool isSafeZipEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        return false;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

ZipMemberResult extractZipMember(const QString &zipPath, const QString &memberName, const QString &destFolder,
                                 qint64 maxBytes, const std::function<QString(const QByteArray &)> &validate)
{
    ZipMemberResult result;
    // Leaves ok false and writtenPath empty, so a failed result carries only its error text.
    auto fail = [&](const QString &msg) {
        result.error = msg;
        return result;
    };
    if (!isSafeZipEntryName(memberName) || memberName.contains(QLatin1Char('/')))
        return fail(tr("Invalid member name."));
    ZipFile zip(zipPath);
    if (!zip.f)
        return fail(tr("The archive cannot be opened."));

    // Look at every entry before anything is written.
    bool found = false;
    for (int rc = unzGoToFirstFile(zip.f); rc == UNZ_OK; rc = unzGoToNextFile(zip.f)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip.f, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(tr("The archive is damaged."));
        // The name must fit with its terminating zero, otherwise the checks below would judge a
        // cut-off name.
        if (info.size_filename >= sizeof name)
            return fail(tr("The archive holds an entry with an overlong name."));
        const QString entry = QString::fromUtf8(name, qsizetype(info.size_filename));
        if (!isSafeZipEntryName(entry))
            return fail(tr("The archive holds an entry outside its folder (%1) and was not used.").arg(entry));
        // The high byte of the version names the host system; for Unix the upper 16 bits of the
        // attributes hold the file mode. Mode 0120777 masked with 0170000 gives 0120000, a link.
        if ((info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & kTypeMask) == kSymlink)
            return fail(tr("The archive holds a link (%1) and was not used.").arg(entry));
        if (entry == memberName)
            found = true;
    }
    if (!found)
        return fail(tr("The archive has no file %1.").arg(memberName));

    // The scan has moved the current entry past the end, so the member must be selected again; the
    // 1 asks for a case-sensitive match.
    if (unzLocateFile(zip.f, QFile::encodeName(memberName).constData(), 1) != UNZ_OK)
        return fail(tr("The archive has no file %1.").arg(memberName));
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.f, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail(tr("The archive is damaged."));
    if (info.flag & 1)
        return fail(tr("The archive is protected by a password."));
    if (qint64(info.uncompressed_size) > maxBytes)
        return fail(tr("The file in the archive is too large."));
    if (unzOpenCurrentFile(zip.f) != UNZ_OK)
        return fail(tr("The archive is damaged."));
    QByteArray data;
    data.reserve(qsizetype(info.uncompressed_size));
    char buffer[64 * 1024];
    int n = 0;
    while ((n = unzReadCurrentFile(zip.f, buffer, sizeof buffer)) > 0) {
        data.append(buffer, n);
        // The size checked earlier is only what the archive declares, so the bytes really unpacked
        // are counted too. Exactly maxBytes is still accepted.
        if (data.size() > maxBytes) {
            unzCloseCurrentFile(zip.f);
            return fail(tr("The file in the archive is too large."));
        }
    }
    // Closing after a full read also reports a checksum mismatch, so its result counts as much as
    // a read error.
    const int closeRc = unzCloseCurrentFile(zip.f);
    if (n < 0 || closeRc != UNZ_OK)
        return fail(tr("The archive is damaged."));
    if (validate) {
        const QString bad = validate(data);
        if (!bad.isEmpty())
            return fail(bad);
    }

    const QString dest = QDir(destFolder).filePath(memberName);
    // Without a successful commit, QSaveFile drops its temporary file and the old file stays in
    // place.
    QSaveFile out(dest);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return fail(tr("Cannot write %1: %2").arg(dest, out.errorString()));
    result.ok = true;
    result.writtenPath = dest;
    return result;
}

} // namespace tvk::downloads
