#include "platform/Queues.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <future>

namespace tvk::platform {

namespace {
thread_local const SerialQueue *t_currentQueue = nullptr;
}

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)), m_thread([this] { loop(); }) {}

SerialQueue::~SerialQueue()
{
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
        }
        task();
    }
}

void SerialQueue::async(std::function<void()> task)
{
    {
        std::lock_guard g(m_lock);
        m_tasks.push_back(std::move(task));
    }
    m_cv.notify_one();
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
}

ConcurrentQueue::~ConcurrentQueue()
{
    m_pool->waitForDone();
    delete m_pool;
}

void ConcurrentQueue::async(std::function<void()> task) { m_pool->start(std::move(task)); }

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
