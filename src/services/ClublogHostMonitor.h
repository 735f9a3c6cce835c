#pragma once
// Watches whether the Club Log host can be reached: now, and when that
// changes. The default watch follows the system's network reachability;
// tests install their own through setFactory.
#include <QString>

#include <functional>
#include <memory>

namespace tvk::services {

class ClublogHostMonitor {
public:
    using Factory = std::function<std::unique_ptr<ClublogHostMonitor>(const QString &host)>;

    virtual ~ClublogHostMonitor() = default;
    virtual bool isReachable() = 0;
    // onChange(reachable) on the thread that started the watch, until stop or destruction.
    virtual void start(std::function<void(bool)> onChange) = 0;
    virtual void stop() = 0;

    // A watch of the named host (the installed factory, else the system watch).
    static std::unique_ptr<ClublogHostMonitor> make(const QString &host);
    // An empty factory restores the system watch.
    static void setFactory(Factory factory);
};

} // namespace tvk::services
