#include "rig/memories/IcomRunScheduler.h"

#include <algorithm>

namespace tvk::rig::memories {

QString IcomRunResult::summary() const
{
    return QObject::tr("%1 of %2 answered").arg(answered).arg(total);
}

QString IcomRunResult::unconfirmedNote(int count)
{
    return QObject::tr("; %1 unconfirmed (an answer was lost) and still marked").arg(count);
}

struct IcomRunScheduler::Active {
    IcomRun run;
    IcomRunResult result;
    int next = 0;         // the next frame to queue
    int acksSeen = 0;     // FB/FA taken so far (writes)
    int onWire = 0;       // frames the engine has handed to the link
    int extraSettles = 0; // settles in a row with none of its queued frames going out
    int onWireAtSettle = 0;
    qint64 lastOutAt = 0;  // when its last frame went out (or was queued)
    qint64 startedAt = 0;
    int missedAtStart = -1;     // the queue's missed answers when the run began
    bool waitingQuiet = false;  // a write waiting for the frames ahead of it
    bool settling = false;
};

IcomRunScheduler::IcomRunScheduler(IcomSendQueue &queue, Scheduler &clock, QObject *parent)
    : QObject(parent), m_queue(queue), m_clock(clock), m_timer(clock.createTimer())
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
    m_active->startedAt = m_clock.nowMs();
    // Counted from here, not from the first frame out: a frame given up
    // while the run waits for quiet may still be answered (a loaded machine
    // answers late), and that late answer would be taken for a write's.
    m_active->missedAtStart = m_queue.missedAnswers();
    m_active->waitingQuiet = m_active->run.kind == IcomRun::Write && m_wireKnown && !m_active->run.frames.isEmpty();
    tick();
}

void IcomRunScheduler::tick()
{
    if (!m_active)
        return;
    Active &a = *m_active;
    if (a.settling) {
        // Frames still waiting behind others in the send queue (the
        // operator's, say): their answers are yet to come. Waited for as
        // long as they keep going out; a link that stops taking them ends
        // the run.
        if (m_wireKnown && a.onWire < a.result.total) {
            if (a.onWire > a.onWireAtSettle) {
                a.onWireAtSettle = a.onWire;
                a.extraSettles = 0;
            }
            if (a.extraSettles < kMaxExtraSettles) {
                ++a.extraSettles;
                m_timer->start(kSettleMs, false);
                return;
            }
        }
        // A write's answers still due, or those of any frame still out on
        // the link (another part of the engine's, sent during the settle):
        // until that one is answered, an FB/FA the run took may have been
        // the next frame's. Waited for while none has come since the last
        // frame went out (nothing shows one lost yet), or they are still
        // coming in. An answer lost while the others came ends the run a
        // settle later.
        const qint64 answerAt = m_queue.lastAnswerMs();
        const int out = m_wireKnown ? a.onWire : a.next;
        const bool due = a.result.answered < out || m_queue.unansweredFor(0) > 0;
        if (a.run.kind == IcomRun::Write && answerAt >= 0 && due && a.extraSettles < kMaxExtraSettles
            && (answerAt < std::max(a.lastOutAt, m_lastSentAt) || m_clock.nowMs() - answerAt < kSettleMs)) {
            ++a.extraSettles;
            m_timer->start(kSettleMs, false);
            return;
        }
        finish();
        return;
    }
    if (a.waitingQuiet) {
        const qint64 now = m_clock.nowMs();
        const bool busy = now - m_lastSentAt < kQuietMs || m_queue.unsettledFrames() > 0;
        if (busy && now - a.startedAt < kMaxQuietMs) {
            m_timer->start(kQuietMs, false);
            return;
        }
        a.waitingQuiet = false;
    }
    if (a.next < a.run.frames.size()) {
        // Counted before it is queued: an idle engine may send it at once.
        const int i = a.next++;
        m_queue.addDataToSend(a.run.frames[i]);
        a.lastOutAt = m_clock.nowMs();
        if (a.run.sent)
            a.run.sent(i);
        emit progress(a.next, a.result.total);
    }
    if (a.next >= a.run.frames.size()) {
        a.settling = true;
        m_timer->start(a.result.total ? kSettleMs : 0, false);
    } else {
        m_timer->start(std::max(1, a.run.paceMs), false);
    }
}

void IcomRunScheduler::finish()
{
    std::unique_ptr<Active> done = std::move(m_active);
    IcomRunResult &r = done->result;
    const int out = m_wireKnown ? done->onWire : done->next;
    // Any answer missing since the first frame went out, the run's or
    // another frame's, may have moved the answers after it by one; so may
    // one that was given up on a wait shortly before and came late. A frame
    // still out now, however young, may be one whose answer a write took:
    // only every frame answered shows that none was lost.
    const qint64 waitedOut = m_queue.lastWaitedOutMs();
    const bool missed = r.answered < out
                        || (done->missedAtStart >= 0
                            && (m_queue.missedAnswers() > done->missedAtStart || m_queue.unansweredFor(0) > 0
                                || (waitedOut >= 0 && waitedOut >= done->startedAt - kLateAnswerMs)));
    if (done->run.kind == IcomRun::Write) {
        if (missed) {
            // An answer went missing somewhere: those that came may each
            // belong to a later frame, so a refusal counted may be another
            // frame's; with none come, nothing confirms any write.
            r.refused.clear();
            for (int i = 0; i < out; ++i)
                r.unconfirmed << i;
        }
        // Still queued when the link stopped taking frames: nothing is
        // known of them.
        for (int i = out; i < r.total; ++i)
            r.unconfirmed << i;
    }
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
    // An answer beyond what has gone out (or, before the engine says what
    // it sends, been queued) is not one of ours.
    if (a.acksSeen >= (m_wireKnown ? a.onWire : a.next))
        return;
    const int i = a.acksSeen++;
    a.result.answeredFrames[i] = true;
    ++a.result.answered;
    if (!ok)
        a.result.refused << i;
}

void IcomRunScheduler::noteAnswer(const QByteArray &frame, bool ok)
{
    if (!m_active || m_active->run.kind != IcomRun::Write)
        return;
    Active &a = *m_active;
    // Another frame's answer is not ours; one to nothing at all is counted.
    if (frame.isEmpty()) {
        ++a.result.unmatched;
        return;
    }
    const int out = m_wireKnown ? a.onWire : a.next;
    for (int i = 0; i < out; ++i) {
        if (a.result.answeredFrames[i] || a.run.frames[i] != frame)
            continue;
        a.result.answeredFrames[i] = true;
        ++a.result.answered;
        if (!ok)
            a.result.refused << i;
        return;
    }
}

void IcomRunScheduler::noteSent(const QByteArray &frame)
{
    m_wireKnown = true;
    m_lastSentAt = m_clock.nowMs();
    if (!m_active)
        return;
    Active &a = *m_active;
    if (a.onWire < a.next && frame == a.run.frames[a.onWire]) {
        ++a.onWire;
        a.lastOutAt = m_lastSentAt;
        // The last frame just left: late answers still have the full settle.
        if (a.settling && a.onWire == a.result.total)
            m_timer->start(kSettleMs, false);
    }
}

} // namespace tvk::rig::memories
