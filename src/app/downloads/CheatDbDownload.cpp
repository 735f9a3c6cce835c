/*
 * Turns a downloaded body into an installed SQLite file. downloadCheatDb fetches the bytes without
 * a check of their kind, installCheatDb has them unpacked by inflateCheatDb and examines the
 * result, and the target file is written as the last step, when nothing has been refused. Failures
 * travel as text, and an empty text means success: the outcome's installed flag is derived from
 * it, so a failing step must not come back with an empty reason.
 */
#include "app/downloads/CheatDbDownload.h"

#include <QCoreApplication>
#include <QDir>

#include <zlib.h>

#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"

namespace tvk::downloads {

namespace {

QString cheatTr(const char *text) { return QCoreApplication::translate("Downloads", text); }

const QByteArray &sqliteMagic()
{
    // The length is given because the closing NUL belongs to the 16-byte signature; a plain C
    // string would end before it.
    static const QByteArray magic("SQLite format 3\0", 16);
    return magic;
}

bool looksCompressed(const QByteArray &b)
{
    if (b.size() < 2)
        return false;
    const uchar b0 = uchar(b[0]), b1 = uchar(b[1]);
    if (b0 == 0x1f && b1 == 0x8b)
        return true;  // gzip
    // The low four bits must name deflate (8), and both bytes read as one number must divide by
    // 31: 0x78 0x9c is 30876, which is 31 * 996.
    return (b0 & 0x0f) == 8 && ((b0 << 8) | b1) % 31 == 0;  // zlib header
}

} // namespace

QString CheatDbDownload::filePath()
{
    const QString folder = platform::getApplicationDirectory();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kFileName);
}

std::optional<QByteArray> inflateCheatDb(const QByteArray &body, qint64 cap, QString *error)
{
    if (body.startsWith(sqliteMagic()))
        return body;  // already decoded on the way
    if (!looksCompressed(body)) {
        *error = cheatTr("The server sent neither a compressed file nor a database.");
        return std::nullopt;
    }
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {  // gzip or zlib header, recognised by zlib
        *error = cheatTr("The file cannot be unpacked.");
        return std::nullopt;
    }
    QByteArray out;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    zs.avail_in = uInt(body.size());
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ended before the stream did.
            *error = rc == Z_BUF_ERROR ? cheatTr("The file arrived incomplete.")
                                       : cheatTr("The file is damaged: %1").arg(QString::fromLatin1(zs.msg ? zs.msg : "?"));
            inflateEnd(&zs);
            return std::nullopt;
        }
        const qsizetype got = qsizetype(sizeof(chunk) - zs.avail_out);
        // Tested before the append, so the collected output never exceeds the cap; a file of
        // exactly the cap's size still passes.
        if (out.size() + got > cap) {
            *error = cheatTr("The unpacked file would be larger than %1 MB and was not installed.").arg(cap / (1024 * 1024));
            inflateEnd(&zs);
            return std::nullopt;
        }
        out.append(chunk, got);
        // A body that ends right after its gzip header gives Z_OK with no output and no input
        // left; this ends the loop there.
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
            *error = cheatTr("The file arrived incomplete.");
            inflateEnd(&zs);
            return std::nullopt;
        }
    }
    inflateEnd(&zs);
    return out;
}

QString installCheatDb(const QByteArray &body, const QString &targetPath, qint64 cap)
{
    if (targetPath.isEmpty())
        return cheatTr("There is no application folder.");
    QString error;
    const std::optional<QByteArray> db = inflateCheatDb(body, cap, &error);
    if (!db)
        return error;
    // A sound gzip stream can hold any kind of file, so the signature is looked for again after
    // unpacking.
    if (!db->startsWith(sqliteMagic()))
        return cheatTr("The server sent no database.");
    // Written beside and checked with quick_check before it may replace the old file.
    const QString bad = checkBody(*db, Expect::Sqlite);
    if (!bad.isEmpty())
        return bad;
    // A failed write without a reason still needs some text, as an empty answer would count as
    // installed.
    if (!platform::writeFileAtomically(targetPath, *db, &error))
        return error.isEmpty() ? cheatTr("No Error") : error;
    return QString();
}

CheatDbOutcome downloadCheatDb(const QUrl &url, const QString &targetPath, const CheatDbProgress &report)
{
    CheatDbOutcome outcome;
    DownloadRequest req;
    req.url = url;
    req.expect = Expect::Any;  // gzip, or a database the network layer already decoded
    // This limits the compressed bytes; the unpacked size has its own limit, the default cap of
    // installCheatDb.
    req.maxBytes = CheatDbDownload::kMaxDownloadBytes;
    req.progress = report.progress;
    req.responded = report.responded;
    const DownloadResult got = fetch(req);
    outcome.httpStatus = got.httpStatus;
    if (!got.ok) {
        outcome.error = got.error;
        return outcome;
    }
    outcome.error = installCheatDb(got.body, targetPath);
    outcome.installed = outcome.error.isEmpty();
    return outcome;
}

} // namespace tvk::downloads
