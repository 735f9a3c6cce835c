#include "contest/engine/ContestResources.h"

#include <QFile>

namespace tvk::contest::engine {

std::optional<QByteArray> QtContestResources::bytes(const QString &name) const
{
    // A name is a plain file name; anything that could leave the folder is refused.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return std::nullopt;
    QFile file(QStringLiteral(":/contest/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QByteArray> InMemoryResources::bytes(const QString &name) const
{
    auto found = m_files.constFind(name);
    if (found == m_files.constEnd())
        return std::nullopt;
    return *found;
}

std::shared_ptr<const Resources> programResources()
{
    static const std::shared_ptr<const Resources> shared = std::make_shared<QtContestResources>();
    return shared;
}

} // namespace tvk::contest::engine
