/*
 * Sends XML-RPC calls by HTTP POST and hands the decoded answer to a delegate. A QVariant becomes
 * XML in requestBody, the answer's bytes gather in m_receivedData under a size limit, and
 * finished() checks them before parseResponse turns them back into a QVariant or an error. m_task
 * marks the request in flight, and a client has at most one: a second call is dropped or retried
 * by timer. XmlRpcSendQueue puts several clients in a row and starts one for each sendNext() while
 * none is in flight. callAndWait stands apart, blocking on a socket of its own and reporting just
 * whether the server accepted.
 */
#include "network/SimpleXMLRPC.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace tvk::network {

namespace {

// The retry timer fires up to 11 times at 100 ms, so a busy client is given about 1.1 s before its
// request is dropped.
constexpr int kXmlRpcMaxWaits = 11;
constexpr int kXmlRpcWaitMs = 100;
// Deeper nesting than this is no answer of fldigi or flrig.
constexpr int kXmlRpcMaxDepth = 64;
// Used for writing and for reading. It carries no time zone, so both sides take the time as local.
const QString kXmlRpcDateFormat = QStringLiteral("yyyyMMdd'T'HH:mm:ss");

QString escapeXmlRpcText(const QString &text)
{
    QString out = text;
    // The ampersand has to be replaced first: done second, it would turn the "&lt;" made from "<"
    // into "&amp;lt;".
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    return out;
}

// Appends to out as it goes, so after a false return out holds half a value and must be thrown
// away, as requestBody does. Kinds without a case, such as bool or a 64-bit integer, refuse the
// whole value, also when they sit deep inside a list or map.
bool encodeXmlRpcValue(const QVariant &v, QString &out, int depth)
{
    if (depth > kXmlRpcMaxDepth)
        return false;
    switch (v.typeId()) {
    case QMetaType::QString:
        out += QStringLiteral("<value><string>") + escapeXmlRpcText(v.toString()) + QStringLiteral("</string></value>");
        return true;
    case QMetaType::QByteArray:
        out += QStringLiteral("<value><base64>") + QString::fromLatin1(v.toByteArray().toBase64()) +
               QStringLiteral("</base64></value>");
        return true;
    case QMetaType::QDateTime:
        // Converted to local time because the written form cannot say which zone it is in.
        out += QStringLiteral("<value><dateTime.iso8601>") + v.toDateTime().toLocalTime().toString(kXmlRpcDateFormat) +
               QStringLiteral("</dateTime.iso8601></value>");
        return true;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        out += QStringLiteral("<value><array><data>");
        // toList() also turns a QStringList into variants, so both kinds share this branch.
        for (const QVariant &e : v.toList())
            if (!encodeXmlRpcValue(e, out, depth + 1))
                return false;
        out += QStringLiteral("</data></array></value>");
        return true;
    }
    case QMetaType::QVariantMap: {
        out += QStringLiteral("<value><struct>");
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out += QStringLiteral("<member><name>") + escapeXmlRpcText(it.key()) + QStringLiteral("</name>");
            if (!encodeXmlRpcValue(it.value(), out, depth + 1))
                return false;
            out += QStringLiteral("</member>");
        }
        out += QStringLiteral("</struct></value>");
        return true;
    }
    case QMetaType::Int:
        out += QStringLiteral("<value><int>%1</int></value>").arg(v.toInt());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // "%f" writes a plain decimal with six places and no exponent, which XML-RPC does not
        // allow: 14070.5 becomes 14070.500000.
        out += QStringLiteral("<value><double>") + QString::asprintf("%f", v.toDouble()) +
               QStringLiteral("</double></value>");
        return true;
    default:
        return false;
    }
}

// One pass from left to right, and replaced text is not looked at again: "&amp;lt;" becomes "&lt;"
// and not "<".
QString decodeXmlRpcEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char(';'), i + 1);
        // An ampersand with no semicolon within the next 12 characters is plain text. The limit
        // also keeps a stray one from pairing with a semicolon far away.
        if (end < 0 || end - i > 12) {
            out += c;
            continue;
        }
        const QStringView name = QStringView(text).mid(i + 1, end - i - 1);
        QString replacement;
        if (name == u"amp")
            replacement = QStringLiteral("&");
        else if (name == u"lt")
            replacement = QStringLiteral("<");
        else if (name == u"gt")
            replacement = QStringLiteral(">");
        else if (name == u"quot")
            replacement = QStringLiteral("\"");
        else if (name == u"apos")
            replacement = QStringLiteral("'");
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(u"#x") || name.startsWith(u"#X") ? name.mid(2).toUInt(&ok, 16)
                                                                                : name.mid(1).toUInt(&ok, 10);
            // Zero, the surrogate range and values beyond Unicode name no character and are left
            // as written. "&#65;" and "&#x41;" both give "A".
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t cp = code;
                replacement = QString::fromUcs4(&cp, 1);
            }
        }
        // For an unknown name just the ampersand is copied; the loop then carries the rest over
        // letter by letter, so the text comes out unchanged.
        if (replacement.isNull()) {
            out += c;
            continue;
        }
        out += replacement;
        // i now stands on the semicolon, and the loop's own step moves past it.
        i = end;
    }
    return out;
}

// The response scanner: tokens with white space between them skipped.
class XmlRpcScanner {
public:
    explicit XmlRpcScanner(const QString &text) : m_text(text) {}

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    // Skips white space even when the token does not match, so a failed peek or take can still
    // move the position, but never past anything else.
    bool peek(QStringView token)
    {
        skipSpace();
        return QStringView(m_text).mid(m_pos).startsWith(token);
    }
    bool take(QStringView token)
    {
        if (!peek(token))
            return false;
        m_pos += token.size();
        return true;
    }
    void expect(QStringView token)
    {
        if (!take(token))
            fail(QStringLiteral("%1 tag expected").arg(token));
    }
    // Returns the raw text, entities not decoded and outer space kept. Without a further tag it
    // runs to the end, where the caller's next expect() fails.
    QString textUpToTag()
    {
        const qsizetype end = m_text.indexOf(QLatin1Char('<'), m_pos);
        const qsizetype stop = end < 0 ? m_text.size() : end;
        QString t = m_text.mid(m_pos, stop - m_pos);
        m_pos = stop;
        return t;
    }
    // Throws a QString, which parseResponse catches; the scanner must not be used outside such a
    // try block.
    [[noreturn]] void fail(const QString &message) { throw message; }
    qsizetype pos() const { return m_pos; }

    // Reads one value with its surrounding tags and leaves the position behind "</value>". A
    // branch that cannot read its text leaves v invalid, and the check near the end turns that
    // into an error, so callers always receive a valid variant.
    QVariant value(int depth)
    {
        if (depth > kXmlRpcMaxDepth)
            fail(QStringLiteral("values nested too deep"));
        expect(u"<value>");
        QVariant v;
        if (take(u"<int>") || take(u"<i4>")) {
            // take() has just moved past the opening tag, so the four characters before the
            // position are "<i4>" or "int>". The closing tag must be of the same kind.
            const bool i4 = m_text.mid(m_pos - 4, 4) == u"<i4>";
            v = intValue(textUpToTag());
            expect(i4 ? u"</i4>" : u"</int>");
        } else if (take(u"<boolean>")) {
            const QVariant n = intValue(textUpToTag());
            // A number other than 0 is true. The words "true" and "false" are not numbers and end
            // in an error.
            v = n.isValid() ? QVariant(n.toInt() != 0) : QVariant();
            expect(u"</boolean>");
        } else if (take(u"<double>")) {
            bool ok = false;
            const double d = textUpToTag().trimmed().toDouble(&ok);
            if (ok)
                v = d;
            expect(u"</double>");
        } else if (take(u"<string>")) {
            // The text starts right behind the tag, so leading spaces of the string are kept.
            v = decodeXmlRpcEntities(textUpToTag());
            expect(u"</string>");
        } else if (take(u"<dateTime.iso8601>")) {
            const QDateTime t = QDateTime::fromString(textUpToTag().trimmed(), kXmlRpcDateFormat);
            if (!t.isValid())
                fail(QStringLiteral("wrong date format in xml"));
            v = t;
            expect(u"</dateTime.iso8601>");
        } else if (take(u"<base64>")) {
            QByteArray letters;
            // Line breaks and other characters outside the alphabet are dropped first, because the
            // decoder below is told to give up at the first wrong one.
            for (const QChar c : textUpToTag()) {
                const char16_t u = c.unicode();
                if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
                    u == '/' || u == '=')
                    letters += char(u);
            }
            const auto decoded = QByteArray::fromBase64Encoding(letters, QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                v = *decoded;
            expect(u"</base64>");
        } else if (take(u"<struct>")) {
            v = record(depth);
        } else if (take(u"<array>")) {
            expect(u"<data>");
            QVariantList list;
            while (!take(u"</data>")) {
                // The failed take() has already skipped white space, so this is the true end of
                // the text, and the message can name the missing tag.
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("</data> tag expected"));
                list << value(depth + 1);
            }
            expect(u"</array>");
            v = list;
        } else if (peek(u"</value>")) {
            // An empty value is an empty string, since XML-RPC takes a value without a type as a
            // string. A null QString still makes a valid variant, so the check below lets it
            // through.
            v = QString();
        } else if (!peek(u"<")) {
            // Text without a type tag is a string too. The attempts above have skipped its leading
            // white space by now.
            v = decodeXmlRpcEntities(textUpToTag());
        }
        // Catches unreadable numbers and base64 as well as type tags this scanner does not know.
        if (!v.isValid())
            fail(QStringLiteral("no valid value type found"));
        expect(u"</value>");
        return v;
    }

private:
    static QVariant intValue(const QString &text)
    {
        bool ok = false;
        // Fails on numbers beyond 32 bits as on text, giving an invalid variant.
        const int n = text.trimmed().toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    QVariant record(int depth)
    {
        QVariantMap map;
        // Needs no test for the end of the text: expect() throws there, so the loop cannot run on.
        while (!take(u"</struct>")) {
            expect(u"<member>");
            if (!take(u"<name>"))
                fail(QStringLiteral("<name> tag missing"));
            const QString name = decodeXmlRpcEntities(textUpToTag());
            expect(u"</name>");
            // A name that occurs twice keeps its later value. The depth grows here as in arrays,
            // so mixed nesting is bounded as well.
            map.insert(name, value(depth + 1));
            expect(u"</member>");
        }
        return map;
    }

    // A reference, not a copy: the text must outlive the scanner.
    const QString &m_text;
    qsizetype m_pos = 0;
};

XmlRpcError formatError(const QString &reason)
{
    return {QStringLiteral("XMLRPC"), 0, QStringLiteral("XMLRPC not well formated!"), reason};
}

// "<?xml" up to "?>", any version and encoding attributes.
qsizetype xmlDeclarationLength(QStringView text)
{
    // The sixth character has to be a space or "?", so that a longer name beginning with "<?xml"
    // is not taken for the declaration. The size test keeps at(5) in range.
    if (!text.startsWith(u"<?xml") || text.size() < 6 || !(text.at(5).isSpace() || text.at(5) == u'?'))
        return -1;
    const qsizetype end = text.indexOf(u"?>");
    return end < 0 ? -1 : end + 2;
}

} // namespace

QString XmlRpcError::description() const
{
    // In this domain the name is the same for each error, so the reason has to be added to tell
    // them apart.
    if (domain == u"XMLRPC")
        return name + QLatin1Char(' ') + reason;
    return reason.isEmpty() ? name : reason;
}

SimpleXMLRPC::SimpleXMLRPC(const QUrl &url, const QString &function, const QVariant &data,
                           SimpleXMLRPCDelegate *delegate, QObject *parent)
    : QObject(parent), m_url(url), m_function(function), m_data(data), m_delegate(delegate)
{
}

SimpleXMLRPC::~SimpleXMLRPC()
{
    // abort() emits finished at once. The delegate is cleared and the signals are cut first, or
    // that would call back through an object already being destroyed.
    m_delegate = nullptr;
    if (m_task) {
        m_task->disconnect(this);
        m_task->abort();
    }
}

bool SimpleXMLRPC::isBusy() const { return m_task && m_task->isRunning(); }

// An invalid variant means a call without parameters and gives an empty params element. When the
// value cannot be written, the result is empty and *ok is false.
QByteArray SimpleXMLRPC::requestBody(const QString &function, const QVariant &data, bool *ok)
{
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><methodCall><methodName>") +
                   escapeXmlRpcText(function) + QStringLiteral("</methodName><params>");
    bool good = true;
    if (data.isValid()) {
        body += QStringLiteral("<param>");
        good = encodeXmlRpcValue(data, body, 0);
        body += QStringLiteral("</param>");
    }
    body += QStringLiteral("</params></methodCall>");
    if (ok)
        *ok = good;
    return good ? body.toUtf8() : QByteArray();
}

bool SimpleXMLRPC::hasXmlDeclaration(const QByteArray &bytes)
{
    // Latin-1 maps each byte to one character, so this works before the encoding has been checked.
    // The declaration must start at the first byte and close within 256.
    return xmlDeclarationLength(QString::fromLatin1(bytes.left(256))) > 0;
}

// Empty text, or a methodResponse that holds neither params nor fault, leaves the result at its
// initial kind without an error. What follows the closing methodResponse tag is not looked at.
XmlRpcParseResult SimpleXMLRPC::parseResponse(const QString &content)
{
    XmlRpcParseResult result;
    if (content.isEmpty())
        return result;
    XmlRpcScanner s(content);
    try {
        const qsizetype declaration = xmlDeclarationLength(content);
        if (declaration < 0)
            s.fail(QStringLiteral("header wrong"));
        s.take(QStringView(content).left(declaration));
        s.expect(u"<methodResponse>");
        if (s.take(u"<params>")) {
            s.expect(u"<param>");
            result.value = s.value(0);
            s.expect(u"</param>");
            s.expect(u"</params>");
            s.expect(u"</methodResponse>");
            result.kind = XmlRpcParseResult::Kind::Params;
        } else if (s.take(u"<fault>")) {
            result.value = s.value(0);
            s.expect(u"</fault>");
            s.expect(u"</methodResponse>");
            result.kind = XmlRpcParseResult::Kind::Fault;
        }
    } catch (const QString &message) {
        result.kind = XmlRpcParseResult::Kind::Error;
        // The value may have been read before a later closing tag failed, so it is cleared again.
        result.value = QVariant();
        // The text read so far, followed by "!ERROR!", shows where the scanner stopped.
        result.error = formatError(QStringLiteral("%1 (at position %2)\n %3!ERROR!")
                                       .arg(message)
                                       .arg(s.pos())
                                       .arg(content.left(s.pos())));
    }
    return result;
}

// A busy client with m_cancelWhenFails set drops the call. Otherwise the wait count starts anew
// and a timer retries, so a further call during the wait prolongs it.
void SimpleXMLRPC::call()
{
    if (!m_url.isValid() || m_url.isEmpty())
        return;
    if (isBusy()) {
        if (m_cancelWhenFails)
            return;  // the poll misses a turn
        m_waits = 0;
        tryAgainLater();
        return;
    }
    startNow();
}

// Blocks the calling thread and needs no event loop. True means the status was 200; the answer's
// body, and so a fault in it, is not examined.
bool SimpleXMLRPC::callAndWait(const QUrl &url, const QString &function, const QVariant &data, int timeoutMs)
{
    bool ok = false;
    const QByteArray body = requestBody(function, data, &ok);
    if (!ok || !url.isValid() || url.host().isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    // The steps share one time budget. The result is held at 0 or more because Qt's wait functions
    // take -1 as no limit.
    const auto left = [&] { return int(std::max<qint64>(0, timeoutMs - clock.elapsed())); };
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(80)));
    if (!socket.waitForConnected(left()))
        return false;
    const QByteArray path = url.path(QUrl::FullyEncoded).isEmpty() ? QByteArrayLiteral("/") : url.path(QUrl::FullyEncoded).toUtf8();
    QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: " + url.host().toUtf8() + ':' +
                         QByteArray::number(url.port(80)) +
                         "\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket.write(request);
    // Without an event loop the buffered request goes out during these waits, so it must be
    // drained before the answer is awaited.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(left()))
            return false;
    QByteArray answer;
    // The status line is what counts, so reading stops at the end of the headers or after 4096
    // bytes. When time runs out, what has arrived is still judged.
    while (!answer.contains("\r\n\r\n") && answer.size() < 4096) {
        if (!socket.waitForReadyRead(left()))
            break;
        answer += socket.readAll();
    }
    socket.abort();
    // In "HTTP/1.1 200 OK" the version takes 8 characters and a space, so the status begins at
    // index 9.
    return answer.startsWith("HTTP/1.") && answer.mid(9, 3) == "200";
}

void SimpleXMLRPC::tryAgainLater()
{
    // Timer and connection are made once and reused; a second connection would run the handler
    // twice per tick.
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        m_retry->setInterval(kXmlRpcWaitMs);
        connect(m_retry, &QTimer::timeout, this, [this] {
            if (!isBusy()) {
                startNow();
                return;
            }
            if (++m_waits < kXmlRpcMaxWaits) {
                m_retry->start();
                return;
            }
            qWarning("Fldigi is dead for 1 second");
            if (m_task) {
                // Disconnected before abort(), so finished() does not run and the delegate hears
                // nothing of the dropped request. That also cuts the handler that would delete the
                // reply, hence deleteLater() here. The call that was waiting is not sent either;
                // the next call() finds the client free.
                m_task->disconnect(this);
                m_task->abort();
                m_task->deleteLater();
                m_task = nullptr;
            }
            if (m_timeout)
                m_timeout->stop();
        });
    }
    m_retry->start();
}

void SimpleXMLRPC::startNow()
{
    bool ok = false;
    const QByteArray body = requestBody(m_function, m_data, &ok);
    // Nothing is in flight yet, so the client stays free, but the delegate is not told.
    if (!ok) {
        qWarning("XML-RPC %s: a parameter of this kind cannot be sent", qPrintable(m_function));
        return;
    }
    if (!m_session)
        m_session = new QNetworkAccessManager(this);
    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    m_receivedData.clear();
    // The flags must be cleared for each request, or an earlier timeout or oversized answer would
    // be reported again for this one.
    m_timedOut = false;
    m_tooLarge = false;
    QNetworkReply *reply = m_session->post(request, body);
    // Set before the handlers can run: they compare their reply with m_task and ignore one that
    // has been given up.
    m_task = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply != m_task)
            return;
        // The waiting bytes are counted before they are read, so m_receivedData never grows past
        // the limit. The flag has to be set before abort(), which leads straight into finished().
        if (m_receivedData.size() + reply->bytesAvailable() > kMaxResponseBytes) {
            m_tooLarge = true;
            reply->abort();
            return;
        }
        m_receivedData += reply->readAll();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_task)
            finished();
        // The reply is still emitting its signal here, so it cannot be deleted directly.
        reply->deleteLater();
    });
    if (!m_timeout) {
        m_timeout = new QTimer(this);
        m_timeout->setSingleShot(true);
        m_timeout->setInterval(kTimeoutMs);
        connect(m_timeout, &QTimer::timeout, this, [this] {
            if (m_task && m_task->isRunning()) {
                // Set before abort() for the same reason as the size flag: finished() reads it to
                // tell a timeout from another cancellation.
                m_timedOut = true;
                m_task->abort();
            }
        });
    }
    m_timeout->start();
}

void SimpleXMLRPC::finished()
{
    QNetworkReply *reply = m_task;
    // Cleared before the delegate is called, so that it finds the client free and may start the
    // next call from its callback.
    m_task = nullptr;
    if (m_timeout)
        m_timeout->stop();
    if (!reply)
        return;
    // The client's own aborts are told apart first, because the reply itself would report both
    // merely as cancelled.
    if (m_tooLarge) {
        fail({QStringLiteral("HTTP"), -1103, QStringLiteral("XMLRPC answer too large"),
              QStringLiteral("The answer is larger than 1 MiB.")});
        return;
    }
    if (m_timedOut) {
        fail({QStringLiteral("HTTP"), XmlRpcError::kTimedOut, QStringLiteral("The request timed out."),
              QStringLiteral("The request timed out.")});
        return;
    }
    const QByteArray rest = reply->readAll();
    // The last bytes can arrive together with the end, past the readyRead check, so the limit is
    // tested again.
    if (m_receivedData.size() + rest.size() > kMaxResponseBytes) {
        fail({QStringLiteral("HTTP"), -1103, QStringLiteral("XMLRPC answer too large"),
              QStringLiteral("The answer is larger than 1 MiB.")});
        return;
    }
    m_receivedData += rest;
    // An HTTP error that brings a body is not reported here: the body is parsed, so a fault sent
    // with status 500 still reaches the delegate as a fault. Qt's error numbers are negated, so a
    // refused connection, 1, becomes -1.
    if (reply->error() != QNetworkReply::NoError && m_receivedData.isEmpty()) {
        const int code = reply->error() == QNetworkReply::OperationCanceledError ? XmlRpcError::kCancelled
                                                                                 : -int(reply->error());
        fail({QStringLiteral("HTTP"), code, reply->errorString(), reply->errorString()});
        return;
    }
    if (!hasXmlDeclaration(m_receivedData)) {
        m_receivedData.clear();
        fail(formatError(QStringLiteral("XML header missing.")));
        return;
    }
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(m_receivedData);
    m_receivedData.clear();
    if (utf8.hasError()) {
        m_content.clear();
        fail(formatError(QStringLiteral("The answer is not UTF-8 text.")));
        return;
    }
    m_content = text;
    const XmlRpcParseResult r = parseResponse(m_content);
    QPointer<SimpleXMLRPC> self(this);
    if (!m_delegate)
        return;
    switch (r.kind) {
    case XmlRpcParseResult::Kind::Params: m_delegate->simpleXMLRPCDidFinishWithData(this, r.value); break;
    case XmlRpcParseResult::Kind::Fault: m_delegate->simpleXMLRPCDidFailWithData(this, r.value); break;
    case XmlRpcParseResult::Kind::Error: m_delegate->simpleXMLRPCDidFailWithError(this, r.error); break;
    // An answer without params or fault ends silently; a caller waiting for a callback gets none.
    case XmlRpcParseResult::Kind::Nothing: break;
    }
}

void SimpleXMLRPC::fail(const XmlRpcError &error)
{
    if (m_delegate)
        m_delegate->simpleXMLRPCDidFailWithError(this, error);
}

// A poller waits at most once and is not added while its own request runs, so a slow program does
// not pile up polls.
void XmlRpcSendQueue::add(SimpleXMLRPC *poller)
{
    if (!poller || (m_inFlight == poller && poller->isBusy()) || m_waiting.contains(QPointer<SimpleXMLRPC>(poller)))
        return;
    m_waiting << poller;
}

// The client stands in two lists: m_waiting until it is sent, and m_oneShots until finish() or
// clear() releases it. Unlike pollers, equal calls are not merged, and they go out in the order
// added.
void XmlRpcSendQueue::addOneShot(const QUrl &url, const QString &method, const QVariant &parameter)
{
    auto *one = new SimpleXMLRPC(url, method, parameter, m_delegate, m_owner);
    m_oneShots << one;
    m_waiting << one;
}

// Starts at most one client and returns whether others still wait, so the caller knows to come
// again. While a request runs nothing is started.
bool XmlRpcSendQueue::sendNext()
{
    if (m_inFlight && m_inFlight->isBusy())
        return !m_waiting.isEmpty();
    while (!m_waiting.isEmpty()) {
        const QPointer<SimpleXMLRPC> next = m_waiting.takeFirst();
        // A client may have been deleted while it waited; its pointer is then null, and the next
        // one gets the turn.
        if (next) {
            m_inFlight = next;
            next->call();
            break;
        }
    }
    return !m_waiting.isEmpty();
}

bool XmlRpcSendQueue::finish(SimpleXMLRPC *client)
{
    // False means the client is a poller, which belongs to someone else and is left alone.
    if (!m_oneShots.removeOne(client))
        return false;
    client->setDelegate(nullptr);
    // Deferred, since the client may be in the middle of calling its delegate when it is released.
    client->deleteLater();
    return true;
}

bool XmlRpcSendQueue::hasOneShot(const QString &method) const
{
    // A one-shot already sent still counts until finish() releases it, so this covers calls
    // waiting for their answer too.
    return std::any_of(m_oneShots.cbegin(), m_oneShots.cend(),
                       [&](const SimpleXMLRPC *c) { return c->function() == method; });
}

// Pollers merely lose their place, and a poll already running goes on. One-shots are deleted
// later, and their destructor aborts a running request; with the delegate cleared, an answer
// arriving before then goes nowhere.
void XmlRpcSendQueue::clear()
{
    m_waiting.clear();
    m_inFlight = nullptr;
    for (SimpleXMLRPC *one : std::as_const(m_oneShots)) {
        one->setDelegate(nullptr);
        one->deleteLater();
    }
    m_oneShots.clear();
}

// Parameters in the order the calls were added, including those sent but not yet finished.
QList<QVariant> XmlRpcSendQueue::pendingOneShots(const QString &method) const
{
    QList<QVariant> parameters;
    for (const SimpleXMLRPC *c : m_oneShots)
        if (c->function() == method)
            parameters << c->data();
    return parameters;
}

QStringList XmlRpcSendQueue::queued() const
{
    QStringList methods;
    for (const auto &c : m_waiting)
        if (c) {
            const QVariant p = c->data();
            // A method without a parameter stands alone; otherwise the parameter's text follows
            // after a space.
            methods << (p.isValid() ? c->function() + QLatin1Char(' ') + p.toString() : c->function());
        }
    return methods;
}

} // namespace tvk::network
