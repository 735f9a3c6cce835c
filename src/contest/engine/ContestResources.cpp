/*
 * Serves list files by plain name from the embedded resources, from memory, or through another
 * reader, where nullopt means that the name can't be read. NotingResources also gathers the names
 * reported to it as empty, under its own lock.
 */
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
    // An existing empty file gives an empty array, not nullopt, so callers can tell it from a
    // missing one.
    return file.readAll();
}

std::optional<QByteArray> InMemoryResources::bytes(const QString &name) const
{
    auto found = m_files.constFind(name);
    if (found == m_files.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QByteArray> NotingResources::bytes(const QString &name) const
{
    return m_inner ? m_inner->bytes(name) : std::nullopt;
}

void NotingResources::noteEmptyList(const QString &name) const
{
    const std::lock_guard lock(m_lock);
    if (!m_empty.contains(name))
        m_empty.append(name);
}

QStringList NotingResources::emptyLists() const
{
    const std::lock_guard lock(m_lock);
    return m_empty;
}

std::shared_ptr<const Resources> programResources()
{
    // Built on the first call; C++ makes this initialisation thread-safe.
    static const std::shared_ptr<const Resources> shared = std::make_shared<QtContestResources>();
    return shared;
}

} // namespace tvk::contest::engine
