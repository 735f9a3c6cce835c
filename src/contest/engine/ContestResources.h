#pragma once
// The two ways a contest module's list files arrive: the program's embedded
// resources under ":/contest/", or texts held in memory (tests, fuzzing).
#include <QByteArray>
#include <QHash>
#include <QString>

#include <QStringList>

#include <memory>
#include <mutex>

#include "contest/framework/Resources.h"

namespace tvk::contest::engine {

class QtContestResources final : public Resources {
public:
    std::optional<QByteArray> bytes(const QString &name) const override;
};

class InMemoryResources final : public Resources {
public:
    InMemoryResources() = default;
    explicit InMemoryResources(QHash<QString, QByteArray> files) : m_files(std::move(files)) {}
    void add(const QString &name, const QByteArray &bytes) { m_files.insert(name, bytes); }
    std::optional<QByteArray> bytes(const QString &name) const override;

private:
    QHash<QString, QByteArray> m_files;
};

// Reads through another reader and keeps the names of the lists found
// empty, so that the window can say which lists check nothing.
class NotingResources final : public Resources {
public:
    explicit NotingResources(std::shared_ptr<const Resources> inner) : m_inner(std::move(inner)) {}
    std::optional<QByteArray> bytes(const QString &name) const override;
    void noteEmptyList(const QString &name) const override;
    QStringList emptyLists() const;

private:
    std::shared_ptr<const Resources> m_inner;
    mutable std::mutex m_lock;
    mutable QStringList m_empty;
};

// The program's shared resource reader.
std::shared_ptr<const Resources> programResources();

} // namespace tvk::contest::engine
