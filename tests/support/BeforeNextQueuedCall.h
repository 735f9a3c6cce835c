#pragma once
// Runs a step on the main thread just before the next call queued to the
// application object is delivered. A serial-port round's result travels that
// way after its scan: the step lands between the scan and its result.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace tvk::test {

class BeforeNextQueuedCall : public QObject {
public:
    explicit BeforeNextQueuedCall(std::function<void()> step) : m_step(std::move(step))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BeforeNextQueuedCall() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool stepped() const { return !m_step; }
    int deliveredAfter = 0;  // queued calls let through after the step

    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (target == QCoreApplication::instance() && event->type() == QEvent::MetaCall) {
            if (m_step)
                std::exchange(m_step, nullptr)();
            else
                ++deliveredAfter;
        }
        return false;
    }

private:
    std::function<void()> m_step;
};

} // namespace tvk::test
