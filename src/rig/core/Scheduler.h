#pragma once
// Timers of the radio core go through a scheduler so that tests can run
// minutes of polling, pacing and retries in no time. The system scheduler
// uses QTimer on the calling (main) thread; ManualScheduler fires only when
// its clock is advanced. A timer stops when its owner destroys it, so no
// delayed call outlives the object that made it.
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace tvk::rig {

class RigTimer {
public:
    virtual ~RigTimer() = default;
    // Starts (or restarts) the timer; a repeating timer fires every `ms`.
    virtual void start(int ms, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    std::function<void()> onTimeout;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual std::unique_ptr<RigTimer> createTimer() = 0;
    virtual qint64 nowMs() const = 0;
    static Scheduler &system();
};

// Fires due timers in time order as the clock is advanced.
class ManualScheduler : public Scheduler {
public:
    ManualScheduler();
    ~ManualScheduler() override;
    std::unique_ptr<RigTimer> createTimer() override;
    qint64 nowMs() const override { return m_now; }
    // Moves the clock forward, firing every timer that falls due on the way.
    void advance(qint64 ms);
    int activeTimers() const;

    struct Entry;

private:
    friend class ManualTimer;
    qint64 m_now = 0;
    std::shared_ptr<std::vector<Entry *>> m_entries;
};

// One-shot calls owned by an object; all pending ones end with it or with cancelAll().
class DelayedCalls {
public:
    explicit DelayedCalls(Scheduler &scheduler) : m_scheduler(&scheduler) {}
    void after(int ms, std::function<void()> call);
    void cancelAll() { m_pending.clear(); }
    int pending() const;
    Scheduler &scheduler() const { return *m_scheduler; }

private:
    Scheduler *m_scheduler;
    std::vector<std::unique_ptr<RigTimer>> m_pending;
};

} // namespace tvk::rig
