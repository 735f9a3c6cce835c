#include "network/MultiStationProtocol.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tvk::network::protocol {

namespace {

const std::array<QByteArray, 5> &requestWords()
{
    static const std::array<QByteArray, 5> words = {QByteArray("Ping"), QByteArray("GetLatestQsos*"),
                                                    QByteArray("GetUpdates*"), QByteArray("GetNewQsos*"),
                                                    QByteArray("GetBlockedSNs")};
    return words;
}

// Whether s could be the beginning (or all) of "yyyy-MM-dd HH:mm:ss".
bool isDatePrefix(const QByteArray &s)
{
    static const char pattern[] = "0000-00-00 00:00:00";
    if (s.size() > 19)
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s.at(i);
        if (pattern[i] == '0' ? !(c >= '0' && c <= '9') : c != pattern[i])
            return false;
    }
    return true;
}

bool isStrictWordPrefix(const QByteArray &s)
{
    for (const auto &w : requestWords())
        if (s.size() < w.size() && w.startsWith(s))
            return true;
    return false;
}

// A request whose last date may still be arriving.
bool mayBeIncomplete(const QByteArray &t)
{
    for (const char *word : {"GetLatestQsos*", "GetNewQsos*"}) {
        if (t.startsWith(word)) {
            const QByteArray arg = t.mid(qsizetype(qstrlen(word)));
            return arg.size() < 19 && isDatePrefix(arg);
        }
    }
    if (t.startsWith("GetUpdates*")) {
        const QList<QByteArray> args = t.mid(11).split('*');
        if (args.size() == 1)
            return isDatePrefix(args[0]);
        if (args.size() == 2)
            return args[1].size() < 19 && isDatePrefix(args[1]);
    }
    return false;
}

// A request with all its parts whose last date is empty, as from a station
// whose log is empty. Written at once, it is whole: the server takes a read
// as the request it holds, so it is not held for a pause.
bool endsWithEmptyDate(const QByteArray &t)
{
    if (!t.endsWith('*'))
        return false;
    return t.count('*') == (t.startsWith("GetUpdates*") ? 2 : 1);
}

// Whether held bytes wait on over a pause: a request word cut short, a date
// begun but unfinished, or, when they came in pieces, any request whose last
// date may still come. A request written at once is taken as it stands (an
// empty date included).
bool waitsOverPause(const QByteArray &t, bool inPieces)
{
    if (isStrictWordPrefix(t))
        return true;
    if (!mayBeIncomplete(t))
        return false;
    const qsizetype lastDate = t.size() - t.lastIndexOf('*') - 1;
    return inPieces || (lastDate > 0 && lastDate < 19);
}

} // namespace

std::optional<Request> parseRequest(const QString &text)
{
    Request r;
    if (text == QLatin1String(kPing)) {
        r.kind = RequestKind::Ping;
        return r;
    }
    if (text.startsWith(kGetLatestQsos))
        r.kind = RequestKind::GetLatestQsos;
    else if (text.startsWith(kGetUpdates))
        r.kind = RequestKind::GetUpdates;
    else if (text.startsWith(kGetNewQsos))
        r.kind = RequestKind::GetNewQsos;
    else if (text.startsWith(kGetBlockedSNs))
        r.kind = RequestKind::GetBlockedSNs;
    else
        return std::nullopt;
    r.parts = text.split(QLatin1Char('*'));
    return r;
}

QString getLatestQsosRequest(const QString &date) { return kGetLatestQsos + date; }
QString getUpdatesRequest(const QString &date1, const QString &date2) { return kGetUpdates + date1 + QLatin1Char('*') + date2; }
QString getNewQsosRequest(const QString &date) { return kGetNewQsos + date; }

QStringList RequestScanner::feed(const QByteArray &bytes)
{
    const qsizetype heldBefore = m_buffer.size();
    m_buffer += bytes;
    QStringList out;
    if (m_buffer.size() > m_max) {
        m_buffer.clear();
        m_overflowed = true;
        return out;
    }

    // Where each request word begins.
    QList<qsizetype> starts;
    qsizetype lastWordEnd = 0;
    for (qsizetype i = 0; i < m_buffer.size();) {
        qsizetype len = 0;
        for (const auto &w : requestWords()) {
            if (QByteArrayView(m_buffer).sliced(i).startsWith(w)) {
                len = w.size();
                break;
            }
        }
        if (len) {
            starts.append(i);
            i += len;
            lastWordEnd = i;
        } else {
            ++i;
        }
    }
    // A tail that may be the beginning of the next request word is kept back.
    qsizetype end = m_buffer.size();
    for (qsizetype k = std::min<qsizetype>(13, m_buffer.size() - lastWordEnd); k >= 1; --k) {
        if (isStrictWordPrefix(m_buffer.right(k))) {
            end = m_buffer.size() - k;
            break;
        }
    }
    QByteArray keep = m_buffer.mid(end);
    qsizetype keptFrom = end;
    for (qsizetype j = 0; j < starts.size(); ++j) {
        const qsizetype from = starts[j];
        const qsizetype to = j + 1 < starts.size() ? starts[j + 1] : end;
        const QByteArray token = m_buffer.mid(from, to - from);
        const bool writtenNow = from >= heldBefore;
        if (j + 1 == starts.size() && keep.isEmpty() && mayBeIncomplete(token) &&
            !(writtenNow && endsWithEmptyDate(token))) {
            keep = token;
            keptFrom = from;
            break;
        }
        out.append(QString::fromUtf8(token));
    }
    m_heldInPieces = !keep.isEmpty() && keptFrom < heldBefore;
    m_buffer = keep;
    return out;
}

QStringList RequestScanner::flush()
{
    QStringList out;
    if (waitsOverPause(m_buffer, m_heldInPieces))
        return out;
    if (!m_buffer.isEmpty() && parseRequest(QString::fromUtf8(m_buffer)))
        out.append(QString::fromUtf8(m_buffer));
    m_buffer.clear();
    m_heldInPieces = false;
    return out;
}

QList<QByteArray> DocumentSplitter::feed(const QByteArray &bytes)
{
    m_buffer += bytes;
    QList<QByteArray> out;
    static const QByteArray boundary(kBoundary);
    for (;;) {
        while (m_buffer.startsWith(kPing)) {
            m_buffer.remove(0, 4);
            m_searchFrom = 0;
            ++m_pings;
        }
        if (!m_buffer.isEmpty() && m_buffer.size() < 4 && QByteArray(kPing).startsWith(m_buffer))
            break;
        const qsizetype at = m_buffer.indexOf(boundary, m_searchFrom);
        if (at < 0) {
            m_searchFrom = std::max<qsizetype>(0, m_buffer.size() - boundary.size() + 1);
            break;
        }
        // A document that is most of the buffer keeps it, and the rest (the
        // start of the next one) goes to a new one: no copy of a large
        // document, and no buffer of its size kept for the link's lifetime.
        // A small one is copied out, so that it holds no large buffer.
        QByteArray doc;
        const qsizetype rest = at + boundary.size();
        if (at >= m_buffer.size() - rest) {
            doc = std::move(m_buffer);
            m_buffer = doc.sliced(rest);
            doc.truncate(at);
        } else {
            doc = m_buffer.left(at);
            m_buffer.remove(0, rest);
        }
        m_searchFrom = 0;
        if (!doc.trimmed().isEmpty())
            out.append(doc);
    }
    // A document whose closing root tag has arrived is complete: it is taken
    // now, and the delimiter that follows in a later read adds an empty piece.
    qsizetype tail = m_buffer.size();
    while (tail > 0 && std::isspace(static_cast<unsigned char>(m_buffer.at(tail - 1))))
        --tail;
    if (QByteArrayView(m_buffer).first(tail).endsWith("</Tavrikon>")) {
        out.append(m_buffer);
        m_buffer.clear();
        m_searchFrom = 0;
    }
    if (m_buffer.size() > m_max) {
        m_buffer.clear();
        m_searchFrom = 0;
        m_overflowed = true;
    }
    return out;
}

XmlElement documentRoot(const QString &appVersion, const QString &stationName)
{
    XmlElement root(QStringLiteral("Tavrikon"));
    root.add(QStringLiteral("AppVersion"), appVersion);
    root.add(QStringLiteral("StationName"), stationName);
    return root;
}

QByteArray frameDocument(const XmlElement &root)
{
    QByteArray out = serializeXml(root);
    out += kBoundary;
    return out;
}

std::optional<XmlElement> parseDocument(const QByteArray &document, QString *error)
{
    XmlLimits limits;
    limits.maxBytes = 256 * 1024 * 1024;
    limits.maxDepth = 4;
    limits.maxElements = 10'000'000;
    auto root = parseXml(document, limits, error);
    if (root && root->name != QLatin1String("Tavrikon")) {
        if (error)
            *error = QStringLiteral("not a station document");
        return std::nullopt;
    }
    return root;
}

QString base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 32 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 64) {
        if (i)
            out += "\r\n";
        out += b64.mid(i, 64);
    }
    return QString::fromLatin1(out);
}


QString encodePayload(const platform::Archivable &record, QString *error)
{
    QString why;
    const QByteArray data = platform::archivedData(record, &why);
    if (data.isEmpty()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("the record could not be archived") : why;
        return QString();
    }
    return base64Lines(data);
}

bool addPayload(XmlElement &message, const platform::Archivable &record)
{
    QString error;
    const QString payload = encodePayload(record, &error);
    if (payload.isNull()) {
        qWarning("Error: %s", qPrintable(error));
        return false;
    }
    message.add(QStringLiteral("QSO_Data"), payload);
    return true;
}

qsizetype addPayloads(XmlElement &message, const std::vector<const platform::Archivable *> &records)
{
    std::vector<QString> payloads(records.size());
    std::vector<QString> errors(records.size());
    platform::inSlices(qsizetype(records.size()), 256, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            payloads[size_t(i)] = encodePayload(*records[size_t(i)], &errors[size_t(i)]);
    });
    qsizetype added = 0;
    message.children.reserve(message.children.size() + qsizetype(records.size()));
    for (size_t i = 0; i < payloads.size(); ++i) {
        if (payloads[i].isNull()) {
            qWarning("Error: %s", qPrintable(errors[i]));
            continue;
        }
        message.add(QStringLiteral("QSO_Data"), payloads[i]);
        ++added;
    }
    return added;
}


} // namespace tvk::network::protocol
