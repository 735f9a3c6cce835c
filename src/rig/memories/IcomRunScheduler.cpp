#include "rig/memories/IcomRunScheduler.h"

namespace tvk::rig::memories {

QString IcomRunResult::summary() const
{
    return QObject::tr("%1 of %2 answered").arg(answered).arg(total);
}

struct IcomRunScheduler::Active {
    IcomRun run;
    IcomRunResult result;
    int next = 0;         // the next frame to queue
    int acksSeen = 0;     // FB/FA taken so far (writes)
    bool firstOut = false;  // one of the run's frames has gone to the link
    // Settling: the frame last seen leaving the queue, for how long no other
    // has left, and whether the run's last frame was still waiting.
    QByteArray lastOut;
    int stillMs = 0;
    int armedMs = 0;
    bool waited = false;
    bool settling = false;
};

IcomRunScheduler::IcomRunScheduler(IcomSendQueue &queue, Scheduler &clock, QObject *parent)
    : QObject(parent), m_queue(queue), m_timer(clock.createTimer())
{
    m_timer->onTimeout = [this] { tick(); };
}

// Made as a child of the engine whose queue it feeds, so it never outlives
// it; the queue is not touched here (the engine may be half gone).
IcomRunScheduler::~IcomRunScheduler() { m_timer->stop(); }

void IcomRunScheduler::start(IcomRun run)
{
    m_waiting.push_back(std::move(run));
    if (!m_active)
        next();
}

void IcomRunScheduler::next()
{
    if (m_waiting.empty())
        return;
    m_active = std::make_unique<Active>();
    m_active->run = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_active->result.total = int(m_active->run.frames.size());
    m_active->result.answeredFrames = QList<bool>(m_active->result.total, false);
    m_queue.holdPoll();
    if (m_active->run.sendTickMs > 0)
        m_queue.setSendTickMs(m_active->run.sendTickMs);
    emit runStarted(m_active->run.title, m_active->result.total);
    tick();
}

void IcomRunScheduler::tick()
{
    if (!m_active)
        return;
    Active &a = *m_active;
    if (a.settling) {
        // The answers are counted from when the last frame went out, not
        // from when it was queued behind what was already waiting: while it
        // waits look again shortly, and once it has left settle in full once
        // more. A queue that does not move (no link) ends the run as before.
        if (!a.run.frames.isEmpty() && m_queue.isWaiting(a.run.frames.last())) {
            const QByteArray out = m_queue.lastFrameSent();
            a.stillMs = out == a.lastOut ? a.stillMs + a.armedMs : 0;
            a.lastOut = out;
            if (a.stillMs < kSettleMs) {
                a.waited = true;
                a.armedMs = kDrainCheckMs;
                m_timer->start(kDrainCheckMs, false);
                return;
            }
        } else if (a.waited) {
            a.waited = false;
            a.armedMs = kSettleMs;
            m_timer->start(kSettleMs, false);
            return;
        }
        finish();
        return;
    }
    if (a.next < a.run.frames.size()) {
        m_queue.addDataToSend(a.run.frames[a.next]);
        if (a.run.sent)
            a.run.sent(a.next);
        ++a.next;
        emit progress(a.next, a.result.total);
    }
    if (a.next >= a.run.frames.size()) {
        a.settling = true;
        a.lastOut = m_queue.lastFrameSent();
        a.armedMs = a.result.total ? kSettleMs : 0;
        m_timer->start(a.armedMs, false);
    } else {
        m_timer->start(std::max(1, a.run.paceMs), false);
    }
}

void IcomRunScheduler::finish()
{
    std::unique_ptr<Active> done = std::move(m_active);
    m_queue.releasePoll();
    if (done->run.sendTickMs > 0)
        m_queue.setSendTickMs(0);
    if (done->run.finished)
        done->run.finished(done->result);
    emit runFinished(done->result);
    next();
}

void IcomRunScheduler::noteReply(const QByteArray &packet)
{
    if (!m_active || m_active->run.kind != IcomRun::Read)
        return;
    Active &a = *m_active;
    for (int i = 0; i < a.next; ++i) {
        const QByteArray &f = a.run.frames[i];
        // FE FE to from <request> FD: the reply begins with the request.
        const QByteArray request = f.mid(4, f.size() - 5);
        if (!a.result.answeredFrames[i] && !request.isEmpty() && packet.startsWith(request)
            && packet.size() > request.size()) {
            a.result.answeredFrames[i] = true;
            ++a.result.answered;
            return;
        }
    }
}

void IcomRunScheduler::noteAck(bool ok)
{
    if (!m_active || m_active->run.kind != IcomRun::Write)
        return;
    Active &a = *m_active;
    // An answer beyond what has been queued is not one of ours.
    if (a.acksSeen >= a.next)
        return;
    // Nor one that came before any of our frames left: it answers what was
    // waiting in the queue when the run began (a refused poll would
    // otherwise be taken for a refused write, and shift every answer after it).
    if (!a.firstOut) {
        const QByteArray last = m_queue.lastFrameSent();
        if (!last.isEmpty() && !a.run.frames.mid(0, a.next).contains(last))
            return;
        a.firstOut = true;
    }
    const int i = a.acksSeen++;
    a.result.answeredFrames[i] = true;
    ++a.result.answered;
    if (!ok)
        a.result.refused << i;
}

} // namespace tvk::rig::memories
