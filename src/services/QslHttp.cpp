/*
 * Sends GET and POST requests through one shared routine that gathers the answer under a size cap
 * and hands the callback a single QslAnswer. The chunk handler and the finish handler of a
 * transfer share its body and an oversize flag, so a cut-off transfer is reported by its real
 * cause. Aborting cuts the handlers loose first, which is why the destructor can end transfers
 * without calling back into objects that may be gone.
 */
#include "services/QslHttp.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

#include "platform/WebAddress.h"

namespace tvk::services {

// A transport error wins over the status. A 404 leaves error empty in the finish handler, so it
// reads "HTTP error 404" here; a completed 200 gives a null string.
QString QslAnswer::failureText() const
{
    if (!error.isEmpty())
        return error;
    if (status != 200)
        return QObject::tr("HTTP error %1").arg(status);
    return QString();
}

QslHttp::QslHttp(QObject *parent) : QObject(parent) {}

QslHttp::~QslHttp() { abortAll(); }

void QslHttp::abortAll()
{
    for (QNetworkReply *r : m_nam.findChildren<QNetworkReply *>()) {
        // abort() emits finished at once, so without this disconnect the callback would still run.
        // The finish handler's deleteLater is then skipped too, hence the one below.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

bool QslHttp::busy() const
{
    // Finished replies stay children of the manager until their deferred deletion, so their mere
    // presence does not mean busy.
    for (QNetworkReply *r : m_nam.findChildren<QNetworkReply *>())
        if (r->isRunning())
            return true;
    return false;
}

void QslHttp::get(const QUrl &url, qint64 maxBytes, int timeoutMs, Done done)
{
    start(url, nullptr, {}, maxBytes, timeoutMs, std::move(done), {});
}

void QslHttp::post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, qint64 maxBytes,
                   int timeoutMs, Done done, std::function<void(qint64, qint64)> progress)
{
    start(url, &body, contentType, maxBytes, timeoutMs, std::move(done), std::move(progress));
}

void QslHttp::start(const QUrl &url, const QByteArray *postBody, const QByteArray &contentType, qint64 maxBytes,
                    int timeoutMs, Done done, std::function<void(qint64, qint64)> progress)
{
    if (!url.isValid() || !platform::isAllowedWebAddress(url)) {
        // The refusal goes through the event loop, so done does not run before get or post has
        // returned to its caller.
        QTimer::singleShot(0, this, [done] {
            QslAnswer a;
            a.error = QObject::tr("Only https addresses are used for this service.");
            done(a);
        });
        return;
    }
    QNetworkRequest req = platform::serviceRequest(url, timeoutMs);
    if (!contentType.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = postBody ? m_nam.post(req, *postBody) : m_nam.get(req);
    if (postBody)
        platform::setOverallDeadline(reply, platform::overallDeadlineMs(4));  // an upload of many QSOs
    platform::guardWebRedirects(reply, url);
    auto body = std::make_shared<QByteArray>();
    auto oversize = std::make_shared<bool>(false);
    if (progress)
        connect(reply, &QNetworkReply::uploadProgress, this, progress);
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, oversize, maxBytes] {
        if (*oversize)
            return;
        const QByteArray part = reply->readAll();
        if (body->size() + part.size() > maxBytes) {
            *oversize = true;
            // The flag is set before abort(), whose finished signal runs the handler below
            // immediately and must find it.
            reply->abort();
            return;
        }
        body->append(part);
    });
    connect(reply, &QNetworkReply::finished, this, [reply, body, oversize, maxBytes, done] {
        QslAnswer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!*oversize) {
            const QByteArray rest = reply->readAll();
            if (body->size() + rest.size() > maxBytes)
                *oversize = true;
            else
                body->append(rest);
        }
        // Oversize is tested first because its abort also leaves OperationCanceledError, which
        // would otherwise read as a time-out. Other HTTP statuses leave error empty, so that
        // failureText can name the status.
        if (*oversize)
            a.error = QObject::tr("The answer is larger than %1 MiB.").arg(maxBytes / (1024 * 1024));
        else if (platform::deadlinePassed(reply))
            a.error = platform::deadlineText(reply);
        else if (reply->error() != QNetworkReply::NoError && (a.status == 0 || a.status == 200))
            a.error = reply->error() == QNetworkReply::OperationCanceledError ? QObject::tr("The request timed out.")
                                                                              : reply->errorString();
        // Never the address: it may carry a password.
        a.error.replace(reply->url().toString(), QStringLiteral("…"));
        // The fully encoded spelling can differ from the readable one, for example "%20" against a
        // space, so both are replaced.
        a.error.replace(reply->url().toString(QUrl::FullyEncoded), QStringLiteral("…"));
        a.body = *body;
        reply->deleteLater();
        done(a);
    });
}

} // namespace tvk::services
