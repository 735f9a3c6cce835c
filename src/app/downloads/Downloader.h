#pragma once
// A checked HTTP GET for reference data. The body is only handed on when the
// transfer ended with status 200, stayed within its size limit and looks like
// the kind of file asked for; everything else is a failure with a reason, so
// the caller keeps the data it has.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace tvk::downloads {

enum class Expect {
    Any,      // only status and size are checked
    Text,     // ASCII/UTF-8 text, not an HTML page
    Gzip,     // a gzip stream
    Zip,      // a zip archive
    Sqlite,   // an SQLite database that passes quick_check
};

struct DownloadRequest {
    QUrl url;
    Expect expect = Expect::Any;
    qint64 maxBytes = 64LL * 1024 * 1024;
    int timeoutMs = 60000;
    // Received and total bytes (total -1 when unknown); called on the downloading thread.
    std::function<void(qint64, qint64)> progress;
    // The HTTP status and the announced length (-1: none), once, as soon as
    // the answer's head arrived; called on the downloading thread.
    std::function<void(int, qint64)> responded;
};

struct DownloadResult {
    bool ok = false;
    QByteArray body;
    int httpStatus = 0;
    bool transportError = false;  // no HTTP answer at all (refused, time-out, TLS)
    QString error;                // why it failed; empty when ok
    QByteArray errorBody;         // what the server sent with an HTTP error status
};

// Blocks the calling thread (which needs no running event loop of its own).
// Only https is fetched, except from the loopback host.
DownloadResult fetch(const DownloadRequest &request);

// Empty when the body is of the expected kind, otherwise the reason.
QString checkBody(const QByteArray &body, Expect expect);

// SQLite's quick_check on a database file; empty when it passes.
QString checkSqliteFile(const QString &path);

// A URL made of a host setting (scheme and host, maybe a port) and a fixed path.
QUrl endpointUrl(const QString &hostSettingKey, const QString &path);

} // namespace tvk::downloads
