#pragma once
// The send queue of an Icom full-control engine, as the parts built on it
// (memories, band stacks, scope controls) use it: complete CI-V frames go to
// the tail or the head; one frame leaves per tick, CW frames first. A long
// transfer sets the second pause flag so that polls and meter reads do not
// mix with it.
#include <QByteArray>

namespace tvk::rig {

class IcomSendQueue {
public:
    virtual ~IcomSendQueue() = default;
    // FE FE <radio> E0 … FD, built by the caller.
    virtual void addDataToSend(const QByteArray &frame) = 0;
    // Goes out at the next tick on which no CW frame waits.
    virtual void addDataToSendNow(const QByteArray &frame) = 0;
    virtual void breakPoll_2(bool on) = 0;
    virtual bool isPollBroken() const = 0;
    // A counted pause for memory and band-stack runs: each run holds it to
    // its own end, so overlapping runs do not release each other's pause.
    virtual void holdPoll() { breakPoll_2(true); }
    virtual void releasePoll() { breakPoll_2(false); }
    // The drain's tick for the length of a run (IC-9700 writes: 100 ms);
    // 0 puts the model's own tick back.
    virtual void setSendTickMs(int ms) { Q_UNUSED(ms) }
    // Frames still queued, or out and not yet answered: a write waits for
    // these before its first frame goes.
    virtual int unsettledFrames() const { return 0; }
    // Answers gone missing so far (a running count; compare two readings),
    // and frames out for ageMs or more still unanswered. A queue that does
    // not follow its answers says 0.
    virtual int missedAnswers() const { return 0; }
    virtual int unansweredFor(int ageMs) const { Q_UNUSED(ageMs) return 0; }
    // When a frame was last given up after a wait for its answer rather
    // than passed over by a later reply (the scheduler's clock, ms): that
    // answer may still come, and be taken for a later frame's. -1: never,
    // or not followed.
    virtual qint64 lastWaitedOutMs() const { return -1; }
    // When the link last brought an answer to one of its frames (the
    // scheduler's clock, ms; 0 before the first); -1: not followed.
    virtual qint64 lastAnswerMs() const { return -1; }
    // One tick of the drain: hands at most one frame to the link.
    virtual void sendDataToTrx() = 0;
    // The radio's CI-V address, for the header of the caller's frames.
    virtual quint8 icomAddress() const = 0;
};

} // namespace tvk::rig
