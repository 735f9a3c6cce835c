#pragma once
// The one scheduler of every memory, band-stack and edge run of a radio: it
// queues a run's frames on the engine's send queue one at a time, paced by
// its timer on the main thread, holds the poll for the run's whole length
// (a counted hold, so overlapping runs keep each other's pause) and counts
// the answers: a read is answered by the reply that starts with its request,
// a write by the radio's FB or FA to that frame. The link says which frame
// each FB or FA answers (it keeps what it sent in order); an answer to none
// of the run's frames is counted, never credited. A write's first frame
// waits (a bounded time) until the frames queued ahead of it are out and
// answered. A link that does not say what it sends has its FB and FA taken
// in the order the writes went out. When an answer went missing while a
// write run was out (its own or another frame's), no answer can be placed
// (each may be the next frame's): the run then names no refusal and calls
// every write unconfirmed. So it does when a frame was given up shortly
// before the run after a wait for its answer: that answer may come while
// the run goes, be taken for the frame after it, and the answer of that
// one for a write's. And so it does when any frame is still out at the
// end (another part of the engine's, sent while the run settles): a write
// may have taken its answer, the write's own lost.
// Runs never wait for an answer (a silent radio cannot stall them); after
// the last frame a short settle lets late answers count, for a write a few
// more while the link has brought no answer since (a slow radio, a loaded machine) or
// answers are still coming, and a run whose frames still wait behind others
// in the send queue goes on while they go out. Writes still queued when the link stops taking frames are
// unconfirmed.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

#include "rig/core/IcomSendQueue.h"
#include "rig/core/Scheduler.h"

namespace tvk::rig::memories {

struct IcomRunResult {
    int total = 0;
    int answered = 0;
    QList<int> refused;  // writes the radio answered FA (indexes into the run's frames)
    // Writes whose answer cannot be told: one went missing, and an FB or FA
    // names no frame, so those that came may answer later frames. They are
    // kept marked; `refused` is then empty.
    QList<int> unconfirmed;
    QList<bool> answeredFrames;
    int unmatched = 0;  // FB or FA that came while it ran and answered no frame out
    QString summary() const;  // "n of N answered"
    static QString unconfirmedNote(int count);  // "; k unconfirmed (an answer was lost) and still marked"
};

struct IcomRun {
    enum Kind { Read, Write };
    Kind kind = Read;
    QString title;  // "Reading memory contents ..."
    QList<QByteArray> frames;  // whole frames, FE FE … FD
    int paceMs = 20;
    // The drain's tick while the run goes (0: leave it); put back at its end.
    int sendTickMs = 0;
    // Called on the main thread with the answers counted.
    std::function<void(const IcomRunResult &)> finished;
    // The frame at this index has been handed to the send queue.
    std::function<void(int index)> sent;
};

class IcomRunScheduler : public QObject {
    Q_OBJECT
public:
    // How long answers are still counted after the last frame went out.
    static constexpr int kSettleMs = 400;
    // How many more settles a run waits for its frames still in the queue
    // while none of them goes out, or a write run for answers still due
    // (its own, or those of any frame out on the link): while the link has
    // brought none since the last frame went out (a slow radio, a loaded
    // machine) or answers are still coming.
    static constexpr int kMaxExtraSettles = 10;
    // A write's first frame waits until nothing queued ahead of it is still
    // waiting or unanswered and no frame has gone out for kQuietMs, at most
    // kMaxQuietMs.
    static constexpr int kQuietMs = 40;
    static constexpr int kMaxQuietMs = 1500;
    // A frame given up after a wait for its answer (not passed over by a
    // later reply) this long before a write run began may still be answered
    // while the run's frames are out: the link forgets a frame it has not
    // heard of for as long.
    static constexpr int kLateAnswerMs = 10000;

    IcomRunScheduler(IcomSendQueue &queue, Scheduler &clock, QObject *parent = nullptr);
    ~IcomRunScheduler() override;

    // Starts the run at once, or after the runs before it.
    void start(IcomRun run);
    bool busy() const { return m_active != nullptr || !m_waiting.empty(); }
    int pending() const { return int(m_waiting.size()); }

    // Answers from the radio (the engine's hand-offs).
    void noteReply(const QByteArray &packet);
    // An FB (ok) or FA to the whole frame given; empty: to no frame out.
    void noteAnswer(const QByteArray &frame, bool ok);
    // An FB or FA from a link that does not say what it answers.
    void noteAck(bool ok);
    // A frame the engine has just handed to the link.
    void noteSent(const QByteArray &frame);

signals:
    void runStarted(const QString &title, int total);
    void progress(int sent, int total);
    void runFinished(const IcomRunResult &result);

private:
    struct Active;
    void next();
    void tick();
    void finish();

    IcomSendQueue &m_queue;
    Scheduler &m_clock;
    std::unique_ptr<RigTimer> m_timer;
    std::deque<IcomRun> m_waiting;
    std::unique_ptr<Active> m_active;
    bool m_wireKnown = false;  // the engine reports the frames it sends
    qint64 m_lastSentAt = 0;   // when the engine last reported one
};

} // namespace tvk::rig::memories
