/*
 * Runs one GET to its end on a local event loop and sorts the ending into a result. fetch refuses
 * unusable addresses before any traffic, aborts a transfer that grows too large, and then judges
 * the ending in a fixed order: deadline, size, status, broken transfer, announced length, content.
 * The content test is checkBody, which hands databases on to checkSqliteFile through a temporary
 * file; both can also be called on their own for data that is already here.
 */
#include "app/downloads/Downloader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <memory>

#include <sqlite3.h>

#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"

namespace tvk::downloads {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("Downloads", text); }

} // namespace

QUrl endpointUrl(const QString &hostSettingKey, const QString &path)
{
    // Trailing slashes go because the path brings its own: "host//" and "/list" become
    // "host/list". A setting that is empty or only slashes gives an empty QUrl, which fetch
    // refuses.
    QString base = platform::UserDefaults::standard().stringForKey(hostSettingKey).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty())
        return QUrl();
    return QUrl(base + path);
}

QString checkSqliteFile(const QString &path)
{
    sqlite3 *db = nullptr;
    // SQLite usually hands out a handle even when opening fails, so the message is read from it
    // and it is closed on this path too. It is null only when memory ran out, and closing null
    // does nothing.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return tr("The database cannot be opened: %1").arg(msg);
    }
    QString result;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        result = tr("The database cannot be checked: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    } else {
        // A sound database answers with the single row "ok", a damaged one with a row for each
        // problem. The first row is enough to decide and serves as the reason.
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            result = tr("The database cannot be checked: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        else if (QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) != QLatin1String("ok"))
            result = tr("The database is damaged: %1")
                         .arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    }
    // The statement has to go before the connection, since sqlite3_close refuses to close while
    // one is open. After a failed prepare it is null, which finalize accepts.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

QString checkBody(const QByteArray &body, Expect expect)
{
    // This comes before the test for emptiness, so with Any even an empty body passes.
    if (expect == Expect::Any)
        return QString();
    if (body.isEmpty())
        return tr("The server sent an empty file.");
    switch (expect) {
    case Expect::Any:
        break;
    case Expect::Text: {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(body);
        // NUL is valid UTF-8 and raises no decoding error, so it is looked for separately as a
        // sign of binary data.
        if (decoder.hasError() || text.contains(QChar(0)))
            return tr("The server sent no text file.");
        // Only the first 512 characters are copied and lowered, not the whole list; trimming finds
        // the tag behind leading blank lines.
        const QString head = text.left(512).trimmed().toLower();
        if (head.startsWith(QLatin1String("<!doctype")) || head.startsWith(QLatin1String("<html"))
            || head.startsWith(QLatin1String("<?xml")))
            return tr("The server sent a web page instead of the list.");
        break;
    }
    case Expect::Gzip:
        // A gzip stream has at least a 10-byte header and an 8-byte trailer, hence 18. Damage
        // further in shows only on unpacking.
        if (body.size() < 18 || uchar(body[0]) != 0x1f || uchar(body[1]) != 0x8b)
            return tr("The server sent no gzip file.");
        break;
    case Expect::Zip:
        // A local file header first; the central directory at the end is checked on opening.
        if (body.size() < 22 || !body.startsWith(QByteArrayLiteral("PK\x03\x04")))
            return tr("The server sent no zip file.");
        break;
    case Expect::Sqlite: {
        if (!body.startsWith(QByteArray("SQLite format 3\0", 16)))
            return tr("The server sent no database.");
        // SQLite opens a database by file name, so the bytes go to a temporary file first. Closing
        // it keeps it on disk; it is removed when tmp goes out of scope, after the check has
        // returned.
        QTemporaryFile tmp;
        if (!tmp.open() || tmp.write(body) != body.size() || !tmp.flush())
            return tr("The database cannot be checked: %1").arg(tmp.errorString());
        tmp.close();
        return checkSqliteFile(tmp.fileName());
    }
    }
    return QString();
}

DownloadResult fetch(const DownloadRequest &request)
{
    DownloadResult result;
    const QUrl &url = request.url;
    if (!url.isValid() || url.host().isEmpty()) {
        result.transportError = true;
        result.error = tr("No valid address is set for this download.");
        return result;
    }
    if (!platform::isAllowedWebAddress(url)) {
        result.transportError = true;
        result.error = tr("Only https addresses are used for downloads.");
        return result;
    }

    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    req.setTransferTimeout(request.timeoutMs);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    platform::askBeforeWebRedirects(req);
    QNetworkReply *reply = nam.get(req);
    platform::guardWebRedirects(reply, url);
    bool tooLarge = false;
    QEventLoop loop;
    // The total is -1 when unknown, and then only the received bytes count. An announced 100 MB
    // against a 64 MB limit is stopped at the first report. The flag is set before abort because
    // abort itself finishes the reply.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (received > request.maxBytes || total > request.maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (request.progress)
            request.progress(received, total);
    });
    if (request.responded) {
        // The header signal can come more than once, for instance with a redirect; the shared flag
        // keeps it to one call.
        auto told = std::make_shared<bool>(false);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [reply, told, &request] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (*told || !status.isValid())
                return;
            *told = true;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            request.responded(status.toInt(), length.isValid() ? length.toLongLong() : -1);
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal again, and the loop would then wait for
    // ever.
    if (!reply->isFinished())
        loop.exec();

    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError netError = reply->error();
    const QString netErrorText = reply->errorString();
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    QByteArray body = reply->readAll();
    const bool late = platform::deadlinePassed(reply);
    const QString lateText = platform::deadlineText(reply);
    reply->deleteLater();

    // Deadline and size are asked first because an aborted reply also carries a network error,
    // whose text would hide the real reason.
    if (late) {
        result.transportError = true;
        result.error = lateText;
        return result;
    }
    if (tooLarge) {
        result.error = tr("The file is larger than %1 bytes and was not loaded.").arg(request.maxBytes);
        return result;
    }
    if (result.httpStatus == 0) {
        result.transportError = true;
        result.error = netErrorText.isEmpty() ? tr("No answer from the server.") : netErrorText;
        return result;
    }
    // Other success codes fail as well: a 206, for example, brings only part of a file.
    if (result.httpStatus != 200) {
        result.error = tr("HTTP Error: %1").arg(result.httpStatus);
        // A service may say why in the body (a refused key, a limit reached).
        if (netError == QNetworkReply::NoError || !body.isEmpty())
            result.errorBody = std::move(body);
        return result;
    }
    if (netError != QNetworkReply::NoError) {
        // Status 200, but the transfer broke off (connection closed, time-out).
        result.transportError = true;
        result.error = netErrorText;
        return result;
    }
    // With 1000 bytes announced and 600 read, the message says 600 of 1000. Without the header
    // there is nothing to compare.
    if (declared.isValid() && declared.toLongLong() != body.size()) {
        result.error = tr("The file arrived incomplete (%1 of %2 bytes).").arg(body.size()).arg(declared.toLongLong());
        return result;
    }
    // The real size is counted once more, so the limit does not depend on progress reports having
    // come.
    if (body.size() > request.maxBytes) {
        result.error = tr("The file is larger than %1 bytes and was not loaded.").arg(request.maxBytes);
        return result;
    }
    const QString bad = checkBody(body, request.expect);
    if (!bad.isEmpty()) {
        result.error = bad;
        return result;
    }
    result.ok = true;
    result.body = std::move(body);
    return result;
}

} // namespace tvk::downloads
