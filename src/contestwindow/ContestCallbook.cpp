/*
 * Decides what the callbook view looks up and what it may open or show. qrzLookupFor picks the
 * call to ask for, and qrzAnswerBelongsTo matches an answer to that call by base call.
 * qrzLineAddress turns one answer line into an address and passes it through qrzAddressMayOpen
 * before returning it. Picture data goes through decodeQrzPicture, which checks size and format
 * before decoding. The functions share no changing state.
 */
#include "contestwindow/ContestCallbook.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

#include "platform/WebAddress.h"

namespace tvk::contest {

namespace {

// The base call of a call with prefixes or suffixes: its longest part with a digit.
QString qrzBaseCall(const QString &call)
{
    // "EA8/DL1ABC/P" gives "DL1ABC": it is longer than "EA8", and "P" has no digit. Of equally
    // long parts the first wins, and a call without any digit is used whole.
    QString best;
    for (const QString &part : call.trimmed().toUpper().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const bool hasDigit = std::any_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
        if (hasDigit && part.size() > best.size())
            best = part;
    }
    return best.isEmpty() ? call.trimmed().toUpper() : best;
}

bool oneOfQrzKeys(const QString &key, std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

} // namespace

std::optional<QrzLookup> qrzLookupFor(const QString &entryCall, const QList<QPair<QString, QDateTime>> &selectedQsos,
                                      bool serviceChanged)
{
    // A typed call of three or more characters goes before any selection and carries no QSO time.
    if (entryCall.size() >= 3)
        return QrzLookup{entryCall, QDateTime()};
    // After a change of service the first selected QSO is enough, even among several, but its call
    // must have three characters and its time is not passed on.
    if (serviceChanged) {
        if (!selectedQsos.isEmpty() && selectedQsos.first().first.size() >= 3)
            return QrzLookup{selectedQsos.first().first, QDateTime()};
        return std::nullopt;
    }
    // Otherwise exactly one QSO must be selected, and its time goes along with the call.
    if (selectedQsos.size() == 1)
        return QrzLookup{selectedQsos.first().first, selectedQsos.first().second};
    return std::nullopt;
}

bool qrzAnswerBelongsTo(const QStringList &answerCalls, const QString &askedCall)
{
    // An answer that names no call cannot be compared and is accepted.
    if (answerCalls.isEmpty())
        return true;
    const QString asked = qrzBaseCall(askedCall);
    for (const QString &call : answerCalls)
        if (qrzBaseCall(call) == asked)
            return true;
    return false;
}

QString qrzStationPage(int service, const QString &call, const std::function<QString(const QString &key)> &setting)
{
    struct Site {
        const char *key;
        const char *path;
    };
    static const Site sites[] = {
        {"WebPageHamQthBase", "/%1"},   {"WebPageQrzBase", "/db/%1"},      {"WebPageQrzCqBase", "/call/%1"},
        {"WebPageQrzRuBase", "/db/%1"}, {"WebPageHamCallBase", "/call/%1"},
    };
    // The service number is an index into the table above, so its order matters. An empty result
    // here leads qrzLineAddress to an empty address.
    if (service < 0 || service > 4 || !setting)
        return QString();
    return platform::webPageWithCall(setting(QLatin1String(sites[service].key)),
                                     QString::fromLatin1(sites[service].path), call);
}

bool qrzAddressMayOpen(const QUrl &url, bool fromEmailLine)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address passes only when it was built from the email line, so a "mailto:" value in a
    // web line is refused.
    if (scheme == QLatin1String("mailto"))
        return fromEmailLine && !url.path().isEmpty();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

QUrl qrzLineAddress(const QString &key, const QString &value, int service,
                    const std::function<QString(const QString &key)> &setting)
{
    QUrl url;
    bool email = false;
    if (oneOfQrzKeys(key, {"call", "callsign"})) {
        url = QUrl(qrzStationPage(service, value, setting), QUrl::StrictMode);
    } else if (oneOfQrzKeys(key, {"web", "url", "picture", "image", "facebook", "twitter", "youtube", "file"})) {
        url = QUrl(value.trimmed(), QUrl::StrictMode);
    } else if (key == QLatin1String("email")) {
        // The address goes in encoded: a value cannot add headers or recipients.
        url = QUrl(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed(), "@.+")),
                   QUrl::StrictMode);
        email = true;
    } else if (key == QLatin1String("Club Log:")) {
        if (setting)
            url = QUrl(platform::webPageWithCall(setting(QStringLiteral("WebPageClublogBase")),
                                                 QStringLiteral("/logsearch/%1"), value.trimmed()),
                       QUrl::StrictMode);
    }
    // Each branch ends at this check. A key without a branch leaves the address empty and returns
    // quietly; a refused address is logged with its key but not its value.
    if (!qrzAddressMayOpen(url, email)) {
        if (!url.isEmpty())
            qWarning("Callbook line \"%s\": address refused", qPrintable(key));
        return QUrl();
    }
    return url;
}

bool isQrzPictureKey(const QString &key) { return oneOfQrzKeys(key, {"picture", "image", "qslpic", "file"}); }

std::optional<QUrl> qrzPictureUrl(const QString &value)
{
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    if (!platform::isAllowedWebAddress(url))
        return std::nullopt;
    return url;
}

QImage decodeQrzPicture(const QByteArray &bytes, QString *why)
{
    const auto fail = [why](const char *reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return QImage();
    };
    if (bytes.isEmpty())
        return fail("empty");
    if (bytes.size() > kQrzPictureMaxBytes)
        return fail("too large");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is detected from the bytes themselves, and that result is then held against the
    // list of accepted kinds.
    reader.setDecideFormatFromContent(true);
    static const QList<QByteArray> kinds = {"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    if (!reader.canRead() || !kinds.contains(reader.format().toLower()))
        return fail("not an image");
    // The size from the header, before anything is decoded.
    const QSize size = reader.size();
    // The cast makes the product 64-bit: 50000 by 50000 is 2,500,000,000, too large for a 32-bit
    // int. An image whose size cannot be read beforehand is refused as well.
    if (!size.isValid() || qint64(size.width()) * size.height() > kQrzPictureMaxPixels)
        return fail("image too large");
    QImage image = reader.read();
    if (image.isNull())
        return fail("broken image");
    return image;
}

// The opposite direction: 90 gives 270 and 270 gives 90. A heading of 180 gives 360, not 0.
int qrzLongPathHeading(int heading) { return heading <= 180 ? heading + 180 : heading - 180; }

} // namespace tvk::contest
