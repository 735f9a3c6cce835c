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

// Walks the UTF-16 units directly: a catch-up document holds megabytes of
// payload text. An unpaired surrogate becomes U+FFFD.
void appendEscaped(QString &out, const QString &text)
{
    const qsizetype n = text.size();
    out.reserve(out.size() + n);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
            continue;
        }
        const char16_t u = c.unicode();
        if (!xmlAllowed(u))
            continue;
        switch (u) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\r': out += QLatin1String("&#13;"); break;  // a bare CR would be folded by parsers
        default: out += c;
        }
    }
}

void appendElement(QString &out, const XmlElement &e, int level)
{
    const QString indent(level * 4, QLatin1Char(' '));
    out += indent;
    out += QLatin1Char('<');
    out += e.name;
    out += QLatin1Char('>');
    if (e.children.isEmpty()) {
        appendEscaped(out, e.text);
    } else {
        out += QLatin1Char('\n');
        for (const auto &c : e.children)
            appendElement(out, c, level + 1);
        out += indent;
    }
    out += QLatin1String("</") + e.name + QLatin1String(">\n");
}

} // namespace

QByteArray serializeXml(const XmlElement &root, const QString &encodingLabel)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encodingLabel);
    appendElement(out, root, 0);
    return out.toUtf8();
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
