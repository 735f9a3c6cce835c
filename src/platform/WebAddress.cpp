/*
 * Decides which web addresses a transfer may use or follow, and sets time limits on requests and
 * replies. A request from serviceRequest waits at a redirect until guardWebRedirects, connected to
 * its reply, emits redirectAllowed or aborts. The overall deadline lives on the reply itself as
 * two dynamic properties: the limit in milliseconds, and a mark set when the timer ends the
 * transfer, by which deadlinePassed tells that abort from others.
 */
#include "platform/WebAddress.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

#include "platform/UserDefaults.h"

namespace tvk::platform {

bool isLoopbackWebHost(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
           || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

bool isAllowedWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackWebHost(url.host()));
}

bool isAllowedWebRedirect(const QUrl &origin, const QUrl &target)
{
    if (!target.isValid() || target.host().isEmpty())
        return false;
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http only where the transfer began, and only on this machine.
    return scheme == QLatin1String("http") && origin.scheme().toLower() == QLatin1String("http")
           && isLoopbackWebHost(origin.host()) && target.host().compare(origin.host(), Qt::CaseInsensitive) == 0;
}

QNetworkRequest serviceRequest(const QUrl &url, int timeoutMs)
{
    QNetworkRequest req(url);
    req.setTransferTimeout(timeoutMs);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    askBeforeWebRedirects(req);
    return req;
}

void askBeforeWebRedirects(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
}

namespace {
const char kDeadlineProperty[] = "tvkOverallDeadlineMs";
const char kDeadlinePassedProperty[] = "tvkOverallDeadlinePassed";
} // namespace

int overallDeadlineMs(int factor)
{
    const qint64 seconds = UserDefaults::standard().integerForKey(QStringLiteral("DownloadDeadlineSeconds"));
    // An absent, zero or negative setting counts as 300 s, and the cut to one day comes before the
    // factor: 100000 becomes 86400 s, with factor 3 259200000 ms.
    return int(std::clamp<qint64>(seconds > 0 ? seconds : 300, 1, 24 * 3600) * 1000 * std::max(factor, 1));
}

void setOverallDeadline(QNetworkReply *reply, int ms)
{
    if (!reply)
        return;
    reply->setProperty(kDeadlineProperty, ms);
    // The reply's own timer: it goes with the reply and fires in its thread.
    QTimer::singleShot(ms, reply, [reply] {
        if (reply->isFinished())
            return;
        // Set before abort(), which emits finished() at once; a handler there can already ask
        // deadlinePassed.
        reply->setProperty(kDeadlinePassedProperty, true);
        reply->abort();
    });
}

bool deadlinePassed(const QNetworkReply *reply)
{
    return reply && reply->property(kDeadlinePassedProperty).toBool();
}

QString deadlineText(const QNetworkReply *reply)
{
    // A null reply or one without a deadline gives 0; the text rounds up, so 1500 ms reads as 2 s.
    const int ms = reply ? reply->property(kDeadlineProperty).toInt() : 0;
    return QCoreApplication::translate("WebAddress",
                                       "The server did not send its whole answer within %1 s; the transfer was "
                                       "stopped.")
        .arg((ms + 999) / 1000);
}

void guardWebRedirects(QNetworkReply *reply, const QUrl &origin)
{
    // A deadline set earlier, such as a longer one for an upload, is kept.
    if (reply && !reply->property(kDeadlineProperty).isValid())
        setOverallDeadline(reply);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl &target) {
        if (isAllowedWebRedirect(origin, reply->url().resolved(target)))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
}

} // namespace tvk::platform

namespace tvk::platform {

QString webPageWithCall(const QString &base, const QString &pathPattern, const QString &call, const QByteArray &keep)
{
    if (base.isEmpty())
        return QString();
    // The call is encoded before it enters the pattern: a slash becomes %2F unless `keep` has it.
    return base + pathPattern.arg(QString::fromLatin1(QUrl::toPercentEncoding(call, keep)));
}

} // namespace tvk::platform
