#include "network/XmlTree.h"

#include <QXmlStreamReader>

#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/LargeLists.h"

namespace tvk::network {

const XmlElement *XmlElement::child(const QString &childName) const
{
    for (const auto &c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

QString XmlElement::childText(const QString &childName) const
{
    const XmlElement *c = child(childName);
    return c ? c->text : QString();
}

namespace {

// Characters XML 1.0 cannot carry at all are dropped rather than making the
// whole document unreadable for the receiver.
bool xmlAllowed(char32_t u)
{
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD)
        || (u >= 0x10000 && u <= 0x10FFFF);
}

// Writes UTF-8 straight from the UTF-16 units, a run of plain ASCII at a
// time: a catch-up document holds megabytes of payload text. An unpaired
// surrogate becomes U+FFFD.
void appendUtf8(QByteArray &out, char32_t u)
{
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

bool plainAscii(char16_t u)
{
    return (u >= 0x20 && u < 0x7F && u != '&' && u != '<' && u != '>') || u == '\n' || u == '\t';
}

void appendEscaped(QByteArray &out, const QString &text)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && plainAscii(p[j]))
            ++j;
        if (j > i) {
            const qsizetype at = out.size();
            out.resize(at + (j - i));
            char *dst = out.data() + at;
            for (qsizetype k = i; k < j; ++k)
                *dst++ = char(p[k]);
            i = j;
            continue;
        }
        const char16_t u = p[i++];
        if (QChar::isHighSurrogate(u) && i < n && QChar::isLowSurrogate(p[i])) {
            appendUtf8(out, QChar::surrogateToUcs4(u, p[i++]));
            continue;
        }
        if (QChar::isSurrogate(u)) {
            appendUtf8(out, QChar::ReplacementCharacter);
            continue;
        }
        if (!xmlAllowed(u))
            continue;
        switch (u) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;  // a bare CR would be folded by parsers
        default: appendUtf8(out, u);
        }
    }
}

qsizetype roughSize(const XmlElement &e, int level);

void appendElement(QByteArray &out, const XmlElement &e, int level);

// A catch-up answer holds thousands of records: written side by side, each
// slice into a text of its own, joined in order.
void appendChildren(QByteArray &out, const XmlElement &e, int level)
{
    static constexpr qsizetype kSlice = 256;
    const qsizetype n = e.children.size();
    if (n < 4 * kSlice) {
        for (const auto &c : e.children)
            appendElement(out, c, level + 1);
        return;
    }
    std::vector<QByteArray> parts(static_cast<size_t>(n));  // at each slice's first child
    platform::inSlices(n, kSlice, [&](qsizetype first, qsizetype last) {
        QByteArray &part = parts[size_t(first)];
        qsizetype size = 0;
        for (qsizetype i = first; i < last; ++i)
            size += roughSize(e.children[i], level + 1);
        part.reserve(size);
        for (qsizetype i = first; i < last; ++i)
            appendElement(part, e.children[i], level + 1);
    });
    for (const QByteArray &part : parts)
        out += part;
}

void appendElement(QByteArray &out, const XmlElement &e, int level)
{
    const QByteArray name = e.name.toUtf8();
    out.append(level * 4, ' ');
    out += '<';
    out += name;
    out += '>';
    if (e.children.isEmpty()) {
        appendEscaped(out, e.text);
    } else {
        out += '\n';
        appendChildren(out, e, level);
        out.append(level * 4, ' ');
    }
    out += "</";
    out += name;
    out += ">\n";
}

// Room for the document, so that a large one is not copied as it grows.
qsizetype roughSize(const XmlElement &e, int level)
{
    qsizetype n = level * 8 + 2 * e.name.size() + 6 + e.text.size() + e.text.size() / 16;
    for (const auto &c : e.children)
        n += roughSize(c, level + 1);
    return n;
}

} // namespace

QByteArray serializeXml(const XmlElement &root, const QString &encodingLabel)
{
    QByteArray out = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encodingLabel).toUtf8();
    out.reserve(out.size() + roughSize(root, 0) + 16);  // the caller's delimiter fits too
    appendElement(out, root, 0);
    return out;
}

namespace {

struct ByteSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Where each child of the outermost element begins and ends (in a document
// or in one element's bytes), by a light scan of
// the markup; nothing where the scan does not follow the document (a
// declaration of its own, an unbalanced tag): the whole parse decides then.
std::optional<std::vector<ByteSpan>> childSpans(QByteArrayView view)
{
    const char *p = view.data();
    const qsizetype n = view.size();
    std::vector<ByteSpan> out;
    int depth = 0;
    qsizetype childBegin = 0;
    qsizetype i = 0;
    while (i < n) {
        if (p[i] != '<') {
            const void *next = memchr(p + i, '<', size_t(n - i));
            if (!next)
                break;
            i = static_cast<const char *>(next) - p;
            continue;
        }
        const QByteArrayView rest = view.sliced(i);
        auto skipPast = [&](const char *close, qsizetype from) {
            const qsizetype j = view.indexOf(QByteArrayView(close), i + from);
            return j < 0 ? qsizetype(-1) : j + qsizetype(qstrlen(close));
        };
        qsizetype next = -1;
        if (rest.startsWith("<!--")) {
            next = skipPast("-->", 4);
        } else if (rest.startsWith("<![CDATA[")) {
            next = skipPast("]]>", 9);
        } else if (rest.startsWith("<?")) {
            next = skipPast("?>", 2);
        } else if (rest.startsWith("<!")) {
            return std::nullopt;  // a document type declaration: refused by the whole parse
        } else if (rest.startsWith("</")) {
            next = skipPast(">", 2);
            if (next < 0 || --depth < 0)
                return std::nullopt;
            if (depth == 1)
                out.push_back({childBegin, next});
        } else {
            qsizetype j = i + 1;
            char quote = 0;
            for (; j < n; ++j) {
                const char c = p[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (j >= n)
                return std::nullopt;
            next = j + 1;
            const bool empty = p[j - 1] == '/';
            if (depth == 1) {
                childBegin = i;
                if (empty)
                    out.push_back({i, next});
            }
            if (!empty)
                ++depth;
        }
        if (next < 0)
            return std::nullopt;
        i = next;
    }
    if (depth != 0)
        return std::nullopt;
    return out;
}

// A document in UTF-8 (as declared, or with no declaration): its bytes can
// be cut at the start of a tag.
bool declaredUtf8(const QByteArray &data)
{
    if (!data.startsWith("<?xml"))
        return !data.isEmpty() && data.front() == '<';
    const qsizetype end = data.indexOf("?>");
    if (end < 0)
        return false;
    const QByteArray declaration = data.left(end).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return true;
    const QByteArray label = declaration.mid(at + 8).replace(' ', "").replace('=', "").replace('"', "").replace('\'', "");
    return label.startsWith("utf-8") || label.startsWith("utf8");
}

std::optional<XmlElement> parseWhole(const QByteArray &data, const XmlLimits &limits, QString *error,
                                     int *elementsRead = nullptr);

// A large document's elements parsed side by side: the children of the
// root, or of the root's child that holds most of the document (a catch-up
// is one message of thousands of QSOs), each run of them as a document of
// its own under a stand-in, and the rest of the document on its own. Any
// failure, and any limit reached, leaves it to the whole parse, which gives
// the reason.
std::optional<XmlElement> parseInParts(const QByteArray &data, const XmlLimits &limits)
{
    static constexpr qsizetype kMinChildrenPerPart = 256;
    if (!declaredUtf8(data))
        return std::nullopt;
    std::optional<std::vector<ByteSpan>> spans = childSpans(data);
    if (!spans)
        return std::nullopt;
    // The root's child the parts fill, or -1 for the root itself.
    qsizetype container = -1;
    if (qsizetype(spans->size()) < 2 * kMinChildrenPerPart) {
        const auto largest = std::max_element(spans->begin(), spans->end(), [](const ByteSpan &x, const ByteSpan &y) {
            return x.end - x.begin < y.end - y.begin;
        });
        if (largest == spans->end() || 2 * (largest->end - largest->begin) < data.size())
            return std::nullopt;
        container = largest - spans->begin();
        const ByteSpan inside = *largest;
        spans = childSpans(QByteArrayView(data).sliced(inside.begin, inside.end - inside.begin));
        if (!spans)
            return std::nullopt;
        for (ByteSpan &span : *spans) {
            span.begin += inside.begin;
            span.end += inside.begin;
        }
    }
    const qsizetype count = qsizetype(spans->size());
    if (count < 2 * kMinChildrenPerPart)
        return std::nullopt;
    XmlLimits partLimits = limits;
    partLimits.maxBytes = std::numeric_limits<qsizetype>::max();
    partLimits.maxDepth = container < 0 ? limits.maxDepth : limits.maxDepth - 1;
    std::vector<std::optional<XmlElement>> parts(static_cast<size_t>(count));
    std::vector<qsizetype> partEnds(static_cast<size_t>(count), 0);
    std::atomic<qsizetype> elements = 0;
    std::atomic<bool> failed = false;
    platform::inSlices(count, kMinChildrenPerPart, [&](qsizetype first, qsizetype last) {
        const qsizetype begin = (*spans)[size_t(first)].begin;
        const qsizetype end = last < count ? (*spans)[size_t(last)].begin : spans->back().end;
        QByteArray part;
        part.reserve(end - begin + 8);
        part += "<p>";
        part += QByteArrayView(data).sliced(begin, end - begin);
        part += "</p>";
        int read = 0;
        std::optional<XmlElement> parsed = parseWhole(part, partLimits, nullptr, &read);
        if (!parsed)
            failed = true;
        elements += read - 1;  // less the stand-in
        parts[size_t(first)] = std::move(parsed);
        partEnds[size_t(first)] = last;
    });
    if (failed)
        return std::nullopt;
    QByteArray outer = data.left(spans->front().begin);
    outer += QByteArrayView(data).sliced(spans->back().end);
    int outerElements = 0;
    std::optional<XmlElement> root = parseWhole(outer, limits, nullptr, &outerElements);
    if (!root || elements + outerElements > limits.maxElements)
        return std::nullopt;
    if (container >= root->children.size())
        return std::nullopt;
    XmlElement &target = container < 0 ? *root : root->children[container];
    if (!target.children.isEmpty())
        return std::nullopt;
    target.children.reserve(count);
    for (qsizetype i = 0; i < count; i = partEnds[size_t(i)]) {
        for (XmlElement &c : parts[size_t(i)]->children)
            target.children.append(std::move(c));
    }
    target.text.clear();
    return root;
}

} // namespace

std::optional<XmlElement> parseXml(const QByteArray &data, const XmlLimits &limits, QString *error)
{
    if (data.size() > limits.maxBytes) {
        if (error)
            *error = QStringLiteral("document too large");
        return std::nullopt;
    }
    // A catch-up's document holds megabytes.
    static constexpr qsizetype kPartsFromBytes = 1 << 20;
    if (data.size() >= kPartsFromBytes)
        if (std::optional<XmlElement> root = parseInParts(data, limits))
            return root;
    return parseWhole(data, limits, error);
}

namespace {

std::optional<XmlElement> parseWhole(const QByteArray &data, const XmlLimits &limits, QString *error, int *elementsRead)
{
    auto fail = [error](const QString &why) -> std::optional<XmlElement> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    QXmlStreamReader reader(data);
    // Names are taken as written; attributes (and with them namespace declarations) carry nothing here.
    reader.setNamespaceProcessing(false);
    QList<XmlElement> stack;
    std::optional<XmlElement> root;
    int elements = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("document type declarations are not accepted"));
        case QXmlStreamReader::StartElement:
            if (root)
                return fail(QStringLiteral("more than one root element"));
            if (stack.size() >= limits.maxDepth)
                return fail(QStringLiteral("elements nested too deeply"));
            if (++elements > limits.maxElements)
                return fail(QStringLiteral("too many elements"));
            stack.append(XmlElement(reader.qualifiedName().toString()));
            break;
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty() && !reader.isWhitespace())
                stack.last().text += reader.text();
            else if (!stack.isEmpty() && stack.last().children.isEmpty())
                stack.last().text += reader.text();  // kept for now; dropped below if children follow
            break;
        case QXmlStreamReader::EndElement: {
            XmlElement done = stack.takeLast();
            if (!done.children.isEmpty())
                done.text.clear();
            else if (done.text.trimmed().isEmpty() && !done.text.isEmpty() && done.text.contains(QLatin1Char('\n')))
                done.text.clear();  // an empty element written over two lines
            if (stack.isEmpty())
                root = std::move(done);
            else
                stack.last().children.append(std::move(done));
            break;
        }
        default: break;
        }
    }
    if (reader.hasError())
        return fail(reader.errorString());
    if (!root)
        return fail(QStringLiteral("no root element"));
    if (elementsRead)
        *elementsRead = elements;
    return root;
}

} // namespace

} // namespace tvk::network
