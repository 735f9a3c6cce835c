#include "platform/Queues.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <future>
#include <set>

namespace tvk::platform {

namespace {
thread_local const SerialQueue *t_currentQueue = nullptr;

// Every live queue, for draining at quit. Never destroyed: static queues go
// during the program's exit.
struct QueueRegistry {
    std::mutex lock;
    std::set<SerialQueue *> serial;
    std::set<ConcurrentQueue *> concurrent;
    // Moves on with every job queued and every job done: a drain that saw
    // every queue idle and no move between is complete.
    std::atomic<quint64> activity{0};
};

QueueRegistry &queueRegistry()
{
    static auto *r = new QueueRegistry;
    return *r;
}

template <typename Queue> void registerQueue(std::set<Queue *> QueueRegistry::*set, Queue *q, bool add)
{
    QueueRegistry &r = queueRegistry();
    std::lock_guard g(r.lock);
    if (add)
        (r.*set).insert(q);
    else
        (r.*set).erase(q);
}
} // namespace

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)), m_thread([this] { loop(); })
{
    registerQueue(&QueueRegistry::serial, this, true);
}

SerialQueue::~SerialQueue()
{
    registerQueue(&QueueRegistry::serial, this, false);
    {
        std::lock_guard g(m_lock);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SerialQueue::loop()
{
    t_currentQueue = this;
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock g(m_lock);
            m_cv.wait(g, [this] { return m_stop || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_busy = true;
        }
        task();
        task = nullptr;  // what it holds goes before the queue counts as idle
        {
            std::lock_guard g(m_lock);
            m_busy = false;
        }
        ++queueRegistry().activity;
    }
}

void SerialQueue::async(std::function<void()> task)
{
    ++queueRegistry().activity;
    {
        std::lock_guard g(m_lock);
        m_tasks.push_back(std::move(task));
    }
    m_cv.notify_one();
}

bool SerialQueue::isIdle()
{
    std::lock_guard g(m_lock);
    return m_tasks.empty() && !m_busy;
}

void SerialQueue::sync(const std::function<void()> &task)
{
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    auto f = done.get_future();
    async([&] {
        task();
        done.set_value();
    });
    f.wait();
}

bool SerialQueue::isCurrent() const { return t_currentQueue == this; }

ConcurrentQueue::ConcurrentQueue(QString label, int maxThreads) : m_label(std::move(label)), m_pool(new QThreadPool)
{
    if (maxThreads > 0)
        m_pool->setMaxThreadCount(maxThreads);
    registerQueue(&QueueRegistry::concurrent, this, true);
}

ConcurrentQueue::~ConcurrentQueue()
{
    registerQueue(&QueueRegistry::concurrent, this, false);
    m_pool->waitForDone();
    delete m_pool;
}

void ConcurrentQueue::async(std::function<void()> task)
{
    ++queueRegistry().activity;
    m_pool->start([task = std::move(task)]() mutable {
        task();
        task = nullptr;
        ++queueRegistry().activity;
    });
}

bool ConcurrentQueue::isIdle() { return m_pool->waitForDone(0); }

void ConcurrentQueue::sync(const std::function<void()> &task)
{
    // Run on the caller's thread: same effect as a synchronous dispatch and no
    // risk of starving the pool when a pool task calls sync again.
    task();
}

void ConcurrentQueue::waitForDone() { m_pool->waitForDone(); }

bool isMainThread()
{
    auto *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void runOnMain(std::function<void()> f)
{
    // Always queued when there is an event loop, as an asynchronous dispatch is.
    auto *app = QCoreApplication::instance();
    if (!app) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

void runOnMainSync(const std::function<void()> &f)
{
    auto *app = QCoreApplication::instance();
    if (!app || isMainThread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}

namespace {
struct RetiredQueues {
    std::mutex lock;
    std::condition_variable done;
    int running = 0;
};
// Never destroyed: a retired queue may still finish during the program's exit.
RetiredQueues &retiredQueues()
{
    static auto *r = new RetiredQueues;
    return *r;
}
} // namespace

void retireQueue(std::shared_ptr<SerialQueue> queue)
{
    if (!queue)
        return;
    RetiredQueues &r = retiredQueues();
    {
        std::lock_guard g(r.lock);
        ++r.running;
    }
    std::thread([q = std::move(queue), &r]() mutable {
        q.reset();  // runs what is still queued
        std::lock_guard g(r.lock);
        --r.running;
        r.done.notify_all();
    }).detach();
}

void syncKeepingWindowDrawn(SerialQueue &queue, const std::function<void(const std::function<void()> &)> &task)
{
    static const std::function<void()> nothing = [] {};
    if (!QCoreApplication::instance() || !isMainThread() || queue.isCurrent()) {
        queue.sync([&] { task(nothing); });
        return;
    }
    struct Waiter {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
        bool long_ = false;
        QEventLoop *loop = nullptr;
    };
    auto waiter = std::make_shared<Waiter>();
    queue.async([&task, waiter] {
        const std::function<void()> waitBegins = [waiter] {
            {
                std::lock_guard g(waiter->lock);
                waiter->long_ = true;
            }
            waiter->changed.notify_all();
        };
        task(waitBegins);
        std::lock_guard g(waiter->lock);
        waiter->done = true;
        // Posted under the lock: the loop is still there, and its end drops what it did not run.
        if (waiter->loop)
            QMetaObject::invokeMethod(waiter->loop, "quit", Qt::QueuedConnection);
        waiter->changed.notify_all();
    });
    std::unique_lock lock(waiter->lock);
    waiter->changed.wait(lock, [&] { return waiter->done || waiter->long_; });
    if (waiter->done)
        return;
    QEventLoop loop;
    waiter->loop = &loop;
    lock.unlock();
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    lock.lock();
    waiter->loop = nullptr;
    // The loop also ends when the program quits: the task is waited for then.
    waiter->changed.wait(lock, [&] { return waiter->done; });
}

void detachJob(const QString &label, std::function<void()> task)
{
    auto queue = std::make_shared<SerialQueue>(label);
    queue->async(std::move(task));
    retireQueue(std::move(queue));
}

namespace {
bool everyQueueIdle()
{
    {
        RetiredQueues &r = retiredQueues();
        std::lock_guard g(r.lock);
        if (r.running > 0)
            return false;
    }
    QueueRegistry &q = queueRegistry();
    std::lock_guard g(q.lock);
    return std::all_of(q.serial.begin(), q.serial.end(), [](SerialQueue *s) { return s->isIdle(); })
           && std::all_of(q.concurrent.begin(), q.concurrent.end(), [](ConcurrentQueue *c) { return c->isIdle(); });
}
} // namespace

bool drainQueues(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const bool serveMain = isMainThread() && QCoreApplication::instance();
    for (;;) {
        const quint64 before = queueRegistry().activity;
        if (everyQueueIdle() && queueRegistry().activity == before)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Jobs that wait for the main thread (runOnMainSync and the like)
        // would otherwise wait for the limit.
        if (serveMain)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool waitForRetiredQueues(std::chrono::milliseconds limit)
{
    RetiredQueues &r = retiredQueues();
    std::unique_lock g(r.lock);
    const auto finished = [&r] { return r.running == 0; };
    if (limit == std::chrono::milliseconds::max()) {
        r.done.wait(g, finished);
        return true;
    }
    return r.done.wait_for(g, limit, finished);
}

} // namespace tvk::platform
