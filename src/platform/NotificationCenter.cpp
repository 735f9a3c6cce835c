/*
 * Keeps a list of observers and calls those whose name equals the posted one. The list has its own
 * mutex, which is released before a handler runs; each entry has a second lock that is held during
 * its handler. Removal takes the entry off the list first and then retires it under that second
 * lock.
 */
#include "platform/NotificationCenter.h"

#include "platform/Queues.h"

namespace tvk::platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: objects destroyed at the program's end (a country
    // resolver kept by a service or by an observer's handler) remove their
    // observers as they go, whatever the order of the ends.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler)
{
    auto e = std::make_shared<Entry>();
    e->owner = owner;
    e->name = name;
    e->handler = std::move(handler);
    {
        std::lock_guard g(m_lock);
        e->id = m_nextId++;
        m_entries.push_back(e);
    }
    if (owner) {
        const ObserverId id = e->id;
        // The owner's destruction removes the entry by its id, on the thread that destroys it.
        e->ownerGone = QObject::connect(owner, &QObject::destroyed, [this, id] { removeObserver(id); });
    }
    return e->id;
}

void NotificationCenter::retire(const std::shared_ptr<Entry> &e)
{
    // Waits for a delivery in progress on another thread to finish.
    std::lock_guard g(e->callLock);
    // A post that copied its targets earlier may still hold this entry; the flag keeps it from
    // calling the handler.
    e->alive = false;
    QObject::disconnect(e->ownerGone);
}

void NotificationCenter::removeObserver(ObserverId id)
{
    std::shared_ptr<Entry> found;
    {
        std::lock_guard g(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->id == id) {
                found = *it;
                m_entries.erase(it);
                break;
            }
        }
    }
    // Retiring under m_lock could deadlock: it waits for a running handler, and that handler may
    // need m_lock to post or add an observer.
    if (found)
        retire(found);
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    std::vector<std::shared_ptr<Entry>> gone;
    {
        std::lock_guard g(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            // An empty name matches all of the owner's entries.
            if ((*it)->owner == owner && (name.isEmpty() || (*it)->name == name)) {
                gone.push_back(*it);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &e : gone)
        retire(e);
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    // Handlers run from this copy, so they may add or remove observers. One added during the post
    // first hears the next one.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard g(m_lock);
        for (const auto &e : m_entries)
            if (e->name == name)
                targets.push_back(e);
    }
    for (const auto &e : targets) {
        std::lock_guard g(e->callLock);
        if (e->alive && e->handler)
            e->handler(object);
    }
}

void NotificationCenter::postOnMain(const QString &name, const QVariant &object)
{
    runOnMain([this, name, object] { post(name, object); });
}

int NotificationCenter::observerCount(const QString &name) const
{
    std::lock_guard g(m_lock);
    int n = 0;
    for (const auto &e : m_entries)
        if (e->name == name)
            ++n;
    return n;
}

} // namespace tvk::platform
