/*
 * Supplies two clocks behind one interface: QTimer for the running program, and a manual one that
 * moves only in advance(). Manual timers enter themselves in a list shared with their scheduler,
 * and advance() picks the next due entry from it until none is left in the span. DelayedCalls
 * builds on either clock and owns one timer per pending call.
 */
#include "rig/core/Scheduler.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace tvk::rig {

namespace {

class QtRigTimer : public RigTimer {
public:
    QtRigTimer()
    {
        // Qt's default coarse timers may be off by about 5 percent, too loose for short pacing
        // delays.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A copy: the call may destroy this timer.
            if (auto call = onTimeout)
                call();
        });
    }
    void start(int ms, bool repeating) override
    {
        m_timer.setSingleShot(!repeating);
        // Zero does not call at once: the timeout comes from the event loop, after the current
        // code has returned.
        m_timer.start(std::max(0, ms));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SystemScheduler : public Scheduler {
public:
    // Time counts from the creation of the scheduler, so only differences between readings mean
    // something.
    SystemScheduler() { m_clock.start(); }
    std::unique_ptr<RigTimer> createTimer() override { return std::make_unique<QtRigTimer>(); }
    qint64 nowMs() const override { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
};

} // namespace

Scheduler &Scheduler::system()
{
    static SystemScheduler s;
    return s;
}

// Lives inside its ManualTimer; the list holds bare pointers, which the timer's destructor takes
// out. Timers due at the same moment fire by order, the one started first going first.
struct ManualScheduler::Entry {
    qint64 due = 0;
    int interval = 0;
    bool repeating = false;
    bool active = false;
    quint64 order = 0;
    RigTimer *timer = nullptr;
};

class ManualTimer : public RigTimer {
public:
    // Sharing the list lets a timer be destroyed after its scheduler. start() still needs the
    // scheduler for the time.
    ManualTimer(ManualScheduler &s) : m_owner(&s), m_list(s.m_entries)
    {
        m_entry.timer = this;
        m_list->push_back(&m_entry);
    }
    ~ManualTimer() override
    {
        auto &v = *m_list;
        v.erase(std::remove(v.begin(), v.end(), &m_entry), v.end());
    }
    void start(int ms, bool repeating) override
    {
        static quint64 counter = 0;
        m_entry.interval = std::max(0, ms);
        m_entry.repeating = repeating;
        m_entry.due = m_owner->nowMs() + m_entry.interval;
        m_entry.active = true;
        m_entry.order = ++counter;
    }
    void stop() override { m_entry.active = false; }
    bool isActive() const override { return m_entry.active; }

private:
    ManualScheduler *m_owner;
    std::shared_ptr<std::vector<ManualScheduler::Entry *>> m_list;
    ManualScheduler::Entry m_entry;
};

ManualScheduler::ManualScheduler() : m_entries(std::make_shared<std::vector<Entry *>>()) {}
ManualScheduler::~ManualScheduler() = default;

std::unique_ptr<RigTimer> ManualScheduler::createTimer() { return std::make_unique<ManualTimer>(*this); }

int ManualScheduler::activeTimers() const
{
    return int(std::count_if(m_entries->begin(), m_entries->end(), [](const Entry *e) { return e->active; }));
}

// A 30 ms repeating timer started at 0 fires at 30, 60 and 90 in advance(100), is then due at 120,
// and the clock ends at 100.
void ManualScheduler::advance(qint64 ms)
{
    const qint64 end = m_now + std::max<qint64>(0, ms);
    for (;;) {
        // Searched afresh each round, since a call may add, stop or destroy timers. One started by
        // a call fires in the same advance if it falls due by the end.
        Entry *next = nullptr;
        for (Entry *e : *m_entries)
            if (e->active && e->due <= end &&
                (!next || e->due < next->due || (e->due == next->due && e->order < next->order)))
                next = e;
        if (!next)
            break;
        m_now = std::max(m_now, next->due);
        // Updated before the call, so that a stop or restart made inside it is not overwritten. An
        // interval of 0 counts as 1 ms, or the loop would never end.
        if (next->repeating) {
            next->due = m_now + std::max(1, next->interval);
        } else {
            next->active = false;
        }
        // A copy: the call may destroy or restart timers, this one among them.
        if (auto call = next->timer->onTimeout)
            call();
    }
    m_now = end;
}

// Each call gets its own timer, so a new one does not replace those still waiting.
void DelayedCalls::after(int ms, std::function<void()> call)
{
    // Finished one-shots are dropped here, never from inside their own call.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [](const std::unique_ptr<RigTimer> &t) { return !t->isActive(); }),
                    m_pending.end());
    auto timer = m_scheduler->createTimer();
    timer->onTimeout = std::move(call);
    timer->start(ms, false);
    m_pending.push_back(std::move(timer));
}

int DelayedCalls::pending() const
{
    return int(std::count_if(m_pending.begin(), m_pending.end(), [](const auto &t) { return t->isActive(); }));
}

} // namespace tvk::rig
