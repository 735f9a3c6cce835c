#include "network/XmlTree.h"

#include <QXmlStreamReader>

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
        for (const auto &c : e.children)
            appendElement(out, c, level + 1);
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

std::optional<XmlElement> parseXml(const QByteArray &data, const XmlLimits &limits, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<XmlElement> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (data.size() > limits.maxBytes)
        return fail(QStringLiteral("document too large"));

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
    return root;
}

} // namespace tvk::network
