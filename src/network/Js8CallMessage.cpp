/*
 * Reads a datagram in two steps: parseJsonObject applies cheap limits before Qt's parser runs, and
 * readJs8Message copies the members without judging their content. Absent or wrongly typed values
 * show up as flags, null text, 0 or an empty optional, which callers have to test.
 */
#include "network/Js8CallMessage.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include "network/BroadcastDatagrams.h"

namespace tvk::network {

namespace {

// Deepest nesting of arrays and objects, strings skipped; -1 when beyond limit.
int jsonNestingDepth(const QByteArray &data, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : data) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it are not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With a limit of 2, "[[[" stops at the third bracket.
            if (++depth > limit)
                return -1;
            deepest = std::max(deepest, depth);
        } else if (c == '}' || c == ']') {
            // Surplus closing brackets can take this below zero; rejecting them is left to the
            // JSON parser.
            --depth;
        }
    }
    return deepest;
}

} // namespace

std::optional<QJsonObject> parseJsonObject(const QByteArray &data)
{
    if (data.size() > kMaxDatagramBytes)
        return std::nullopt;
    // Quick refusal of binary datagrams: a JSON object starts with "{" after blanks.
    const QByteArray head = data.trimmed();
    if (!head.startsWith('{'))
        return std::nullopt;
    // Runs before fromJson, so that input nested too deeply never reaches the parser.
    if (jsonNestingDepth(head, kMaxJsonDepth) < 0)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(head, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString Js8Message::paramText(const QString &name) const
{
    const QJsonValue v = params.value(name);
    return v.isString() ? v.toString() : QString();
}

double Js8Message::dialHz() const
{
    const QJsonValue v = params.value(QStringLiteral("DIAL"));
    return v.isDouble() ? v.toDouble() : 0.0;
}

Js8Message readJs8Message(const QJsonObject &object)
{
    Js8Message m;
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (type.isString())
        m.type = type.toString();
    // Tests for presence, so a "value" of JSON null still sets hasValue.
    if (object.contains(QStringLiteral("value"))) {
        m.hasValue = true;
        m.value = object.value(QStringLiteral("value"));
    }
    const QJsonValue params = object.value(QStringLiteral("params"));
    if (params.isObject()) {
        m.hasParams = true;
        m.params = params.toObject();
    }
    return m;
}

std::optional<bool> js8PttState(const Js8Message &message)
{
    const QJsonValue ptt = message.params.value(QStringLiteral("PTT"));
    // A PTT member that is not a boolean is passed over, and "value" decides.
    if (ptt.isBool())
        return ptt.toBool();
    if (!message.hasValue)
        return std::nullopt;
    const QJsonValue &v = message.value;
    if (v.isString()) {
        // Blanks and case are ignored: " ON " reads as on.
        const QString text = v.toString().trimmed().toLower();
        if (text == QLatin1String("on"))
            return true;
        if (text == QLatin1String("off"))
            return false;
        // Other text is not taken as off, so the caller leaves the transmit state alone.
        return std::nullopt;
    }
    if (v.isBool())
        return v.toBool();
    // Zero means off; 1 or another nonzero number means on.
    if (v.isDouble())
        return v.toDouble() != 0.0;
    return std::nullopt;
}

QByteArray js8GetFreqRequest()
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), QStringLiteral("RIG.GET_FREQ"));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace tvk::network
