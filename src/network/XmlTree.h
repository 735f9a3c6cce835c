#pragma once
// A small element tree for the XML that goes between stations and programs:
// datagrams and station documents whose elements hold either text or
// children, never attributes. Writing is pretty-printed with a fixed
// declaration; reading refuses what an outside sender should never need
// (DTDs, deep nesting, huge documents) so garbage costs little.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tvk::network {

struct XmlElement {
    QString name;
    QString text;  // used when there are no children
    QList<XmlElement> children;

    XmlElement() = default;
    explicit XmlElement(QString n, QString t = QString()) : name(std::move(n)), text(std::move(t)) {}

    XmlElement &add(const QString &childName, const QString &childText)
    {
        children.append(XmlElement(childName, childText));
        return *this;
    }
    XmlElement &add(const XmlElement &child)
    {
        children.append(child);
        return *this;
    }
    // First child of that name, or nullptr.
    const XmlElement *child(const QString &childName) const;
    // Text of the first child of that name; a null text when there is none.
    QString childText(const QString &childName) const;
};

// "<?xml version="1.0" encoding="<encodingLabel>"?>", then the element
// indented by four blanks per level, UTF-8, one element per line.
QByteArray serializeXml(const XmlElement &root, const QString &encodingLabel = QStringLiteral("UTF-8"));

struct XmlLimits {
    qsizetype maxBytes = 1 << 20;
    int maxDepth = 8;
    int maxElements = 100000;
};

// The root element of one well-formed document, or nothing (with a reason).
// Whitespace-only text between elements is dropped; element text is kept as is.
std::optional<XmlElement> parseXml(const QByteArray &data, const XmlLimits &limits = {}, QString *error = nullptr);

} // namespace tvk::network
