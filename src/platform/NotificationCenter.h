#pragma once
// In-process named notifications. Each carries one object (number, text,
// record, list or nothing) and is delivered synchronously, on the poster's
// thread, to every observer in the order they were added. An observer is
// removed with its owner and is never called after removal returns.

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/NotificationNames.h"

namespace tvk::platform {

class NotificationCenter {
public:
    using Handler = std::function<void(const QVariant &object)>;
    using ObserverId = quint64;

    static NotificationCenter &defaultCenter();

    // Adds an observer owned by `owner` (removed when the owner is destroyed).
    ObserverId addObserver(QObject *owner, const QString &name, Handler handler);
    void removeObserver(ObserverId id);
    // Removes every observer of this owner (optionally only for one name).
    void removeObserver(QObject *owner, const QString &name = QString());

    void post(const QString &name, const QVariant &object = QVariant());
    // Posts on the main thread (asynchronously when called elsewhere).
    void postOnMain(const QString &name, const QVariant &object = QVariant());

    int observerCount(const QString &name) const;

private:
    struct Entry {
        ObserverId id = 0;
        QObject *owner = nullptr;
        QString name;
        Handler handler;
        std::recursive_mutex callLock;  // held while delivering; removal waits on it
        bool alive = true;
        QMetaObject::Connection ownerGone;
    };
    void retire(const std::shared_ptr<Entry> &e);

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<Entry>> m_entries;
    ObserverId m_nextId = 1;
};

} // namespace tvk::platform
