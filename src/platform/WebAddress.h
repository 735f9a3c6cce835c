#pragma once
// Which web addresses the program talks to: https anywhere, plain http only
// to this machine (the tests' servers). A redirect may lead to https, or by
// plain http only back to the same host of this machine where it began.
#include <QString>
#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

namespace tvk::platform {

// "127.0.0.1", "::1" or "localhost".
bool isLoopbackWebHost(const QString &host);
// https with a host, or http to this machine.
bool isAllowedWebAddress(const QUrl &url);
// Whether a transfer that began at `origin` may follow a redirect to `target`.
bool isAllowedWebRedirect(const QUrl &origin, const QUrl &target);
// Makes the request ask before each redirect (at most 5); pair with guardWebRedirects.
void askBeforeWebRedirects(QNetworkRequest &request);
// A request to an online service: a transfer time-out, never the cache, and
// redirects asked for (pair with guardWebRedirects).
QNetworkRequest serviceRequest(const QUrl &url, int timeoutMs);
// Follows a redirect of this reply only when isAllowedWebRedirect says so;
// otherwise aborts it. Also gives the reply its overall deadline.
void guardWebRedirects(QNetworkReply *reply, const QUrl &origin);

// A transfer time-out restarts with every byte, so a server that sends one
// byte a second holds a transfer as long as it likes. Every transfer ends by
// an overall deadline (the setting "DownloadDeadlineSeconds", times `factor`
// for uploads of whole logs); after it the reply is aborted and
// deadlinePassed() answers true.
int overallDeadlineMs(int factor = 1);
void setOverallDeadline(QNetworkReply *reply, int ms = overallDeadlineMs());
bool deadlinePassed(const QNetworkReply *reply);
// "The server did not send its whole answer within n s ..." for such a reply.
QString deadlineText(const QNetworkReply *reply);

} // namespace tvk::platform

namespace tvk::platform {

// A page address made of a base setting and a path pattern with one "%1"
// for a call. The call is percent-encoded (all but the characters in
// `keep`), so a stored or received call can never change the address.
// Empty when the base is empty.
QString webPageWithCall(const QString &base, const QString &pathPattern, const QString &call,
                        const QByteArray &keep = QByteArray());

} // namespace tvk::platform
