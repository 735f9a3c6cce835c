#pragma once
// Record lists read back from a keyed archive: exactly the count asked for,
// every element of the one class asked for, or nothing.
#include <QList>

#include <optional>
#include <vector>

#include "platform/KeyedArchive.h"

namespace tvk::rig::memories {

template <class T>
std::optional<QList<T>> exactRecords(const platform::ArchiveDecoder &list, int count)
{
    bool ok = false;
    const std::vector<platform::ArchiveDecoder> entries = list.listEntries({T::archiveClass()}, &ok);
    if (!ok || int(entries.size()) != count)
        return std::nullopt;
    QList<T> out;
    for (const platform::ArchiveDecoder &d : entries) {
        if (d.className() != T::archiveClass())
            return std::nullopt;
        std::optional<T> t = T::initWithCoder(d);
        if (!t)
            return std::nullopt;
        out.append(std::move(*t));
    }
    return out;
}

} // namespace tvk::rig::memories
