#pragma once
// Stand-ins for dispatch queues: a serial queue (one worker thread, tasks in
// order), a concurrent queue (a thread pool) and a hop to the main thread.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QThreadPool;

namespace tvk::platform {

class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();  // runs what is queued, then stops
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> task);
    // Runs the task on the queue and waits; called from the queue itself it runs inline.
    void sync(const std::function<void()> &task);
    bool isCurrent() const;
    const QString &label() const { return m_label; }

    // Nothing queued and nothing running.
    bool isIdle();

private:
    void loop();
    QString m_label;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    bool m_busy = false;
    std::thread m_thread;
};

class ConcurrentQueue {
public:
    explicit ConcurrentQueue(QString label, int maxThreads = 0);
    ~ConcurrentQueue();
    ConcurrentQueue(const ConcurrentQueue &) = delete;
    ConcurrentQueue &operator=(const ConcurrentQueue &) = delete;

    void async(std::function<void()> task);
    void sync(const std::function<void()> &task);
    void waitForDone();
    bool isIdle();
    const QString &label() const { return m_label; }

private:
    QString m_label;
    QThreadPool *m_pool;
};

// Runs the task on the queue and waits for it. The task gets a call to make
// when it meets a wait of unknown length (a file another program holds):
// from the main thread the wait then keeps timers, drawing and the jobs'
// answers going, while typing and the sockets' traffic wait for the task, as
// they would behind a thread it held. Elsewhere, or from the queue itself, a
// plain sync.
void syncKeepingWindowDrawn(SerialQueue &queue, const std::function<void(const std::function<void()> &waitBegins)> &task);

// Queues f for the main (GUI) thread, also when called there.
void runOnMain(std::function<void()> f);
// Runs f on the main thread and waits for it (inline when already there).
void runOnMainSync(const std::function<void()> &f);
bool isMainThread();

// Lets a queue finish what it holds on a thread of its own, so that its
// owner (a closing window, a dropped module) never waits for it.
void retireQueue(std::shared_ptr<SerialQueue> queue);
// A job of its own, nobody waits for it but the quit (as for a retired
// queue): a thread left detached would still run while the program's data
// are torn down at exit.
void detachJob(const QString &label, std::function<void()> task);
// Waits until every retired queue has finished: at quit, before the
// program's data goes away under a job still running. With a limit, a job
// that hangs (a stalled upload) does not hold the quit for ever; answers
// whether all finished.
bool waitForRetiredQueues(std::chrono::milliseconds limit = std::chrono::milliseconds::max());

// At quit, on the main thread, before the services the jobs use go away:
// waits until every queue of the program is idle and every retired queue has
// finished, running meanwhile the calls the jobs hand to the main thread
// (nothing else: no timers, sockets or input). False when a job still runs
// at the limit.
bool drainQueues(std::chrono::milliseconds limit);

} // namespace tvk::platform
