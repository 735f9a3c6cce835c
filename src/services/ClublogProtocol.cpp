/*
 * Builds the request bodies sent to Club Log and takes apart the stored queue and the log-search
 * answer. Small requests use formBody, which escapes each value, while an upload pairs
 * multipartContentType with multipartBody, whose values go in raw. splitQueue yields both the text
 * to send and the exact stored text for each record. Functions keep no state between calls, and
 * failures come back as values in the result.
 */
#include "services/ClublogProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace tvk::services {

ClublogSearchResult ClublogSearchResult::initWithDic(const QJsonObject &dic, const QString &band)
{
    ClublogSearchResult r;
    r.band = band + QLatin1Char(':');
    // A missing key gives an invalid QVariant, so an absent mode stays distinct from a received 0
    // or empty string.
    auto take = [&dic](const char *key) {
        const auto it = dic.find(QLatin1String(key));
        return it == dic.end() ? QVariant() : it->toVariant();
    };
    r.cw = take("C");
    r.data = take("D");
    r.phone = take("P");
    return r;
}

namespace clublog {

QByteArray percentEncodeValue(const QString &value)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Plain char may be signed; without the cast a byte such as 0xC3 could be negative and
        // index outside hex.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += ch;
        } else {
            // High half first: "é" is the bytes C3 A9 and becomes "%C3%A9"; a space becomes "%20".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

QByteArray formBody(const Fields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        // Names are not escaped, so they must already be valid in a form body.
        out += name.toUtf8();
        out += '=';
        out += percentEncodeValue(value);
    }
    return out;
}

QByteArray multipartContentType()
{
    return QByteArray("multipart/form-data; charset=utf-8; boundary=") + kBoundary;
}

QByteArray multipartBody(const Fields &fields, const QByteArray &adifFile)
{
    const QByteArray dashes = QByteArray("--") + kBoundary;
    QByteArray out = dashes + "\r\n";
    for (const auto &[name, value] : fields) {
        out += "Content-Disposition: form-data; name='" + name.toUtf8() + "'\r\n\r\n";
        out += value.toUtf8();
        // Each field closes by opening the next part, so the file part needs no delimiter of its
        // own, even when there are no fields.
        out += "\r\n" + dashes + "\r\n";
    }
    out += "Content-Disposition: form-data; name='file'; filename='Tavrikon.adi'\r\n";
    out += "Content-Type: application/file\r\n\r\n";
    out += adifFile;
    out += "\r\n" + dashes + "--\r\n";
    return out;
}

bool fieldsAreSafeForMultipart(const Fields &fields)
{
    for (const auto &f : fields)
        if (f.first.contains(QLatin1Char('\r')) || f.first.contains(QLatin1Char('\n'))
            || f.second.contains(QLatin1Char('\r')) || f.second.contains(QLatin1Char('\n')))
            return false;
    return true;
}

QueueSplit splitQueue(const QString &queue)
{
    static const QRegularExpression eor(QStringLiteral("<eor>"), QRegularExpression::CaseInsensitiveOption);
    QueueSplit out;
    out.normalised = queue;
    out.normalised.replace(eor, QStringLiteral("<eor>"));
    // The tag has the same length in every case, so positions in the
    // normalised text are positions in the stored one.
    // A record's slice also takes the line end after its tag, so that the
    // queue is empty once every record has left it.
    qsizetype start = 0;
    qsizetype sliceStart = 0;
    while (true) {
        const qsizetype at = out.normalised.indexOf(QLatin1String("<eor>"), start);
        if (at < 0)
            break;
        const QString piece = out.normalised.mid(start, at - start);
        qsizetype sliceEnd = at + 5;
        while (sliceEnd < queue.size() && (queue[sliceEnd] == u'\r' || queue[sliceEnd] == u'\n'))
            ++sliceEnd;
        // For "A<EOR>\r\nB<eor>" the slices are "A<EOR>\r\n" and "B<eor>", cut from the
        // unnormalised queue. Slices adjoin from position 0, so the first n joined are exactly a
        // head of the stored text. The second piece still starts at the line end, giving "\r\nB
        // <eor>" to send.
        out.records.append({piece + QStringLiteral(" <eor>"), queue.mid(sliceStart, sliceEnd - sliceStart)});
        start = at + 5;
        sliceStart = sliceEnd;
    }
    return out;
}

LogSearchAnswer parseLogSearch(const QString &transportError, int httpStatus, const QByteArray &body)
{
    LogSearchAnswer a;
    // Tests null, not empty: an empty but non-null error still counts as a failed transfer.
    if (!transportError.isNull()) {
        a.error = transportError;
        return a;
    }
    if (httpStatus != 200) {
        a.error = QStringLiteral("http error: %1").arg(httpStatus);
        return a;
    }
    if (body.isEmpty()) {
        a.error = QStringLiteral("No valid data received!");
        return a;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError) {
        a.error = err.errorString();
        return a;
    }
    // Any valid JSON counts as success; an array, or an object without band objects, gives ok with
    // no rows.
    a.ok = true;
    if (!doc.isObject())
        return a;
    const QJsonObject bands = doc.object();
    // QJsonObject iterates in key order, so rows follow the band keys as strings, "160" before
    // "20".
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        if (!it->isObject())
            continue;
        a.rows.append(ClublogSearchResult::initWithDic(it->toObject(), it.key()));
    }
    return a;
}

} // namespace clublog
} // namespace tvk::services
