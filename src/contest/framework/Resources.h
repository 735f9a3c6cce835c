#pragma once
// The files a contest module reads by name (its multiplier lists), without
// knowing where they live: the program's embedded resources, or a few
// in-memory texts in a test.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tvk::contest {

class Resources {
public:
    virtual ~Resources() = default;
    // The bytes of the named list; nullopt when there is none.
    virtual std::optional<QByteArray> bytes(const QString &name) const = 0;
    // Told of a list that was read but holds no entries (a list shipped with
    // its heading only): checks against it check nothing.
    virtual void noteEmptyList(const QString &name) const { (void)name; }
};

} // namespace tvk::contest
