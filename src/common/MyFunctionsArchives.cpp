// Colour settings as keyed archives; kept apart from the band plan so that
// the plan does not pull in the archive codec.
#include "common/MyFunctions.h"

namespace tvk::common {

void MyFunctions::setColorArray(const QList<QColor> &colors, const QString &key, platform::UserDefaults &defaults)
{
    QVariantList list;
    for (const QColor &c : colors) {
        const QByteArray data = platform::archivedColor(c);
        if (!data.isEmpty())
            list.append(data);
    }
    defaults.setObject(key, list);
}

QList<QColor> MyFunctions::colorArrayForKey(const QString &key, platform::UserDefaults &defaults)
{
    QList<QColor> out;
    for (const QVariant &entry : defaults.arrayForKey(key)) {
        if (entry.typeId() != QMetaType::QByteArray)
            continue;
        if (auto c = platform::unarchivedColor(entry.toByteArray()))
            out.append(*c);
    }
    return out;
}

void MyFunctions::setColor(const QColor &color, const QString &key, platform::UserDefaults &defaults)
{
    defaults.setData(key, platform::archivedColor(color));
}

std::optional<QColor> MyFunctions::colorForKey(const QString &key, platform::UserDefaults &defaults)
{
    const QByteArray data = defaults.dataForKey(key);
    if (data.isEmpty())
        return std::nullopt;
    return platform::unarchivedColor(data);
}

} // namespace tvk::common
