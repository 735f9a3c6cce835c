#pragma once
// What the contest window publishes for its module, so that no module ever
// reads the window: the title of the window's mode pop-up. The window sets
// it on the main thread; a module reads it from any thread.
#include <QString>

#include <mutex>

namespace tvk::contest {

class WindowState {
public:
    QString modeTitle() const
    {
        std::lock_guard g(m_lock);
        return m_modeTitle;
    }
    void setModeTitle(const QString &title)
    {
        std::lock_guard g(m_lock);
        m_modeTitle = title;
    }

private:
    mutable std::mutex m_lock;
    QString m_modeTitle;
};

} // namespace tvk::contest
