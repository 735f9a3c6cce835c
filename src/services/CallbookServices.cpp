/*
 * Holds the settings and secret names of each callbook, builds request addresses from them,
 * performs the HTTP GET and reads stored secrets. For the XML services a caller first fetches the
 * login address, takes a session key from the answer and passes it to callbookLookupUrl; HamCall
 * has no login and sends name and password with each lookup. fetchCallbook returns the body
 * uninterpreted. Secrets are sought in the credential store, then in this run's memory, then in
 * the old settings.
 */
#include "services/CallbookServices.h"

#include <algorithm>

#include <atomic>
#include <mutex>
#include <optional>

#include <QByteArrayView>
#include <QHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"

namespace tvk::services {

namespace {

// The entries must stand in the order of the enum values, because callbookServiceInfo uses the
// value as an index: QRZCQ = 2 takes the third entry.
const QList<CallbookServiceInfo> &table()
{
    static const QList<CallbookServiceInfo> t = {
        {CallbookService::HamQTH, QStringLiteral("HamQthUserName"), QStringLiteral("HamQthPassword"),
         QStringLiteral("HamQTH_SessionKey"), QStringLiteral("HamQthXmlHost"), QStringLiteral("HamQthDisplayName"), true},
        {CallbookService::QRZ, QStringLiteral("QrzUserName"), QStringLiteral("QrzPassword"),
         QStringLiteral("QRZ_SessionKey"), QStringLiteral("QrzXmlHost"), QStringLiteral("QrzDisplayName"), true},
        {CallbookService::QRZCQ, QStringLiteral("CqUserName"), QStringLiteral("CqPassword"),
         QStringLiteral("Cq_SessionKey"), QStringLiteral("QrzCqXmlHost"), QStringLiteral("QrzCqDisplayName"), true},
        {CallbookService::Russian, QStringLiteral("RuUserName"), QStringLiteral("RuPassword"),
         QStringLiteral("RU_SessionKey"), QStringLiteral("RuXmlHost"), QStringLiteral("RuDisplayName"), true},
        {CallbookService::HamCall, QStringLiteral("HamCallUserName"), QStringLiteral("HamCallPassword"), QString(),
         QStringLiteral("HamCallHost"), QStringLiteral("HamCallDisplayName"), false},
    };
    return t;
}

QUrl endpoint(CallbookService service, const QString &path, const QList<QPair<QString, QString>> &items)
{
    // The host comes from the user's settings, so blanks around it and slashes at its end are
    // removed; the paths begin with a slash of their own. A setting with nothing left gives an
    // invalid address.
    QString base = platform::UserDefaults::standard().stringForKey(callbookServiceInfo(service).hostKey).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty())
        return QUrl();
    // The query is already encoded at this point and is joined as finished text.
    return QUrl(base + path + QLatin1Char('?') + encodeCallbookQuery(items), QUrl::TolerantMode);
}

const QString kAgent = QStringLiteral("Tavrikon");

} // namespace

const CallbookServiceInfo &callbookServiceInfo(CallbookService service)
{
    return table().at(int(service));
}

QString callbookDisplayName(CallbookService service)
{
    // A name set to the empty string counts as unset.
    const QString name = platform::UserDefaults::standard().stringForKey(callbookServiceInfo(service).displayNameKey);
    if (!name.isEmpty())
        return name;
    // Indexed by the enum value like table(), so a new service needs an entry at the same position
    // here.
    static const QStringList fallback = {QStringLiteral("HamQTH"), QStringLiteral("QRZ.com"), QStringLiteral("QRZCQ"),
                                         QStringLiteral("QRZ.ru"), QStringLiteral("HamCall")};
    return fallback.at(int(service));
}

QString encodeCallbookQuery(const QList<QPair<QString, QString>> &items)
{
    // Key and value are encoded separately, so an "&" or "=" inside a password cannot split the
    // query. The value "a b+c" first becomes "a%20b%2Bc", then "a+b%2Bc". Replacing "%20"
    // afterwards is unambiguous, since a literal "%20" in the input has already become "%2520".
    QByteArray out;
    for (const auto &[key, value] : items) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    // toPercentEncoding already sends "+" as "%2B"; blanks go as "+".
    out.replace("%20", "+");
    return QString::fromLatin1(out);
}

QUrl callbookLoginUrl(CallbookService service, const QString &user, const QString &password)
{
    switch (service) {
    case CallbookService::HamQTH:
        return endpoint(service, QStringLiteral("/xml.php"), {{"u", user}, {"p", password}});
    case CallbookService::QRZ:
        return endpoint(service, QStringLiteral("/xml/current/"),
                        {{"username", user}, {"password", password}, {"agent", kAgent}});
    case CallbookService::QRZCQ:
        return endpoint(service, QStringLiteral("/xml"), {{"username", user}, {"password", password}, {"agent", kAgent}});
    case CallbookService::Russian:
        return endpoint(service, QStringLiteral("/login"), {{"u", user}, {"p", password}, {"agent", kAgent}});
    // No session exists for HamCall, so there is no login address; hamCallLookupUrl builds its
    // only request.
    case CallbookService::HamCall:
        break;
    }
    return QUrl();
}

QUrl callbookLookupUrl(CallbookService service, const QString &sessionKey, const QString &call)
{
    // The session key travels as "s" or "id" depending on the service, and the parameter naming
    // this program differs too or is absent.
    switch (service) {
    case CallbookService::HamQTH:
        return endpoint(service, QStringLiteral("/xml.php"), {{"id", sessionKey}, {"callsign", call}, {"prg", kAgent}});
    case CallbookService::QRZ:
        return endpoint(service, QStringLiteral("/xml/current/"),
                        {{"s", sessionKey}, {"callsign", call}, {"agent", kAgent}});
    case CallbookService::QRZCQ:
        return endpoint(service, QStringLiteral("/xml"), {{"s", sessionKey}, {"callsign", call}, {"agent", kAgent}});
    case CallbookService::Russian:
        return endpoint(service, QStringLiteral("/callsign"), {{"id", sessionKey}, {"callsign", call}});
    case CallbookService::HamCall:
        break;
    }
    return QUrl();
}

// Carries the credentials in every lookup, which is why the service table has no session key name
// for HamCall.
QUrl hamCallLookupUrl(const QString &user, const QString &password, const QString &call)
{
    return endpoint(CallbookService::HamCall, QStringLiteral("/call"),
                    {{"username", user},
                     {"password", password},
                     {"rawlookupCSV", "1"},
                     {"callsign", call},
                     {"program", kAgent}});
}

bool callbookUrlAllowed(const QUrl &url) { return platform::isAllowedWebAddress(url); }

// Runs the asynchronous request in a local event loop, so the calling thread still handles its
// other events while it waits.
CallbookFetch fetchCallbook(const QUrl &url, int timeoutMs, const std::atomic<bool> *cancel)
{
    CallbookFetch result;
    // A refused address returns the default result, with ok false and status 0, before anything is
    // sent.
    if (!callbookUrlAllowed(url))
        return result;
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    // This limit only runs while no bytes move, so a slow trickle could outlast it. The deadline
    // set on the reply below caps the whole transfer at twice the time-out: 15000 ms allows 30000,
    // 200 ms allows 2000, and never more than overallDeadlineMs().
    req.setTransferTimeout(timeoutMs);
    // The address carries the password: nothing of it goes to a disk cache.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Has to be set before get(), which starts with the request as it is then; the second half of
    // the redirect handling needs the reply and follows after it.
    platform::askBeforeWebRedirects(req);
    QNetworkReply *reply = nam.get(req);
    // A lookup is waited for: it ends well before a download would.
    platform::setOverallDeadline(reply, std::min(platform::overallDeadlineMs(), std::max(timeoutMs, 1000) * 2));
    platform::guardWebRedirects(reply, url);
    // The answer is read as it arrives, so an endless one never fills the memory.
    reply->setReadBufferSize(64 * 1024);
    QByteArray body;
    // Called for every arrival and once more at the end. The size is checked before appending, so
    // body never exceeds the limit. tooLarge is set ahead of abort(), because abort() emits
    // signals at once and a nested call must find the flag.
    const auto take = [&] {
        if (result.tooLarge)
            return;
        // Reading also makes room in the limited buffer; with the buffer full, the transfer would
        // stand still.
        const QByteArray chunk = reply->readAll();
        if (body.size() + chunk.size() > kMaxCallbookAnswerBytes) {
            result.tooLarge = true;
            body.clear();
            reply->abort();
            return;
        }
        body += chunk;
    };
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    // A length announced above the limit ends the request before the body is read. The header may
    // be missing or wrong, so take counts the bytes as well. 1048576 bytes still pass, 1048577 do
    // not.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > kMaxCallbookAnswerBytes) {
            result.tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    if (cancel) {
        // The flag is a plain atomic without a signal, so it is polled every 50 ms. abort() makes
        // the reply finish, which ends the loop below.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (cancel->load())
                reply->abort();
        });
        poll.start(50);
    }
    // A reply that has already finished sends no further signal, and the loop would wait forever.
    if (!reply->isFinished())
        loop.exec();
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Picks up bytes left when the reply finished; an aborted reply is closed and has nothing to
    // read.
    if (reply->isOpen())
        take();
    // An HTTP error page is still the service's answer; an answer cut short
    // (closed early, time-out, cancelled, too large) counts as no answer.
    const auto error = reply->error();
    // Qt numbers transport errors below ContentAccessDenied and HTTP errors from there up. A 404
    // (error 203) or 500 (error 401) is therefore ok, while a cancel after a 200 header gives
    // error 5 and is not.
    result.ok = !result.tooLarge && result.httpStatus != 0
                && (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied);
    if (result.ok)
        result.body = std::move(body);
    // The loop has ended, so no handler or timer can touch the reply any more and it can be
    // deleted directly, ahead of its manager.
    delete reply;
    return result;
}

QString decodeString(const QString &text)
{
    if (text.isEmpty())
        return QLatin1String("");
    QByteArray clean;
    for (QChar c : text) {
        // Tested as a full 16-bit unit before narrowing to char; otherwise U+0141 would turn into
        // "A". "SGVs bG8=" loses its blank and decodes to "Hello".
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
            || u == '=')
            clean += char(u);
    }
    return QString::fromUtf8(QByteArray::fromBase64(clean));
}

namespace {
// One flag for the whole process: exchange lets only a single caller see false, even across
// threads and services.
std::atomic<bool> g_toldCallbookSecretsSessionOnly{false};
} // namespace

void keepCallbookSessionSecret(const QString &name, const QString &value)
{
    // Uses the same name and account under which readCallbookSecret looks the secret up again.
    platform::keepSessionSecret(name, kCallbookCredentialAccount, value);
}

QString readCallbookSecret(const QString &name, bool base64Legacy, platform::UserDefaults &defaults,
                           platform::CredentialStore &store, bool *tellUser)
{
    QString error;
    // An empty entry counts as missing, so the search goes on to the other places.
    if (auto v = store.readPassword(name, kCallbookCredentialAccount, &error); v && !v->isEmpty())
        return *v;
    // Noted now because writePassword below reuses the error variable.
    const bool unreadable = !error.isEmpty();
    if (unreadable)
        qWarning("Credential store: %s", qPrintable(error));
    // Kept for this run only where no store could take it: none on the bus,
    // or one on the bus that cannot be reached (a keyring that fails to start).
    if (!store.isAvailable() || unreadable)
        if (auto kept = platform::sessionSecret(name, kCallbookCredentialAccount))
            return *kept;
    if (!defaults.hasStoredValue(name))
        return QString();
    const QString legacy = defaults.stringForKey(name);
    const QString value = base64Legacy ? decodeString(legacy) : legacy;
    // The write is tried even after a failed read. The value has to be in the store or in memory
    // before the settings entry goes, or it would be lost.
    if (!value.isEmpty() && !store.writePassword(name, kCallbookCredentialAccount, value, &error)) {
        qWarning("The callbook secret %s is kept for this session only: %s", qPrintable(name), qPrintable(error));
        keepCallbookSessionSecret(name, value);
        if (!g_toldCallbookSecretsSessionOnly.exchange(true) && tellUser)
            *tellUser = true;
    }
    // The settings file is no place for a secret, whatever happened above.
    defaults.removeObject(name);
    // Writes the removal out now instead of at some later moment.
    defaults.synchronize();
    return value;
}

} // namespace tvk::services
