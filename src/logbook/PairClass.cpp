/*
 * Carries a key and a value through a keyed archive and back, refusing the pair when either holds
 * something other than text.
 */
#include "logbook/PairClass.h"

#include <QDebug>

namespace tvk::logbook {

PairClass PairClass::initWithValue(const QString &value, const QString &key)
{
    PairClass p;
    p.key = key;
    p.value = value;
    return p;
}

void PairClass::encodeWithCoder(platform::ArchiveEncoder &coder) const
{
    coder.encodeOptionalString(QStringLiteral("key"), key);
    coder.encodeOptionalString(QStringLiteral("value"), value);
}

std::optional<PairClass> PairClass::initWithCoder(const platform::ArchiveDecoder &coder)
{
    PairClass p;
    // A new pair starts with placeholder texts. They are cleared first so that a key absent from
    // the archive reads as null and not as "key" or "Value".
    p.key = QString();
    p.value = QString();
    for (auto [name, field] : {std::pair{"key", &PairClass::key}, std::pair{"value", &PairClass::value}}) {
        const QString k = QLatin1String(name);
        if (auto v = coder.decodeString(k)) {
            p.*field = *v;
        } else if (coder.containsValueForKey(k)) {
            // No text was decoded although the key exists: a null entry is accepted and stays
            // null, while a number, say, refuses the whole pair.
            const QVariant other = coder.decodeObject(k);
            if (other.isValid() && !other.isNull()) {
                qWarning("Got exception in Pair class: %s    Reason: value for key '%s' is not of class NSString",
                         "NSInvalidUnarchiveOperationException", name);
                return std::nullopt;
            }
        }
    }
    return p;
}

} // namespace tvk::logbook
