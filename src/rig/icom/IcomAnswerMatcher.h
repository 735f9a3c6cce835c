#pragma once
// Pairs each answer of a CI-V radio with the frame it answers. A radio
// answers the frames addressed to it one by one, in the order they reached
// it, so the link keeps what it has sent and not yet seen answered, oldest
// first: an FB or FA answers the oldest, a data reply the oldest whose
// request it repeats (the frames before that one went unanswered) or else
// the oldest of all when it has that one's command and sub-command.
// Transceive reports to everyone and scope waveforms answer nothing (our
// own echo never gets here: the cutter drops it). A frame is forgotten once
// the link has been read a second after it went out, and after the frame
// before it was answered, without its answer: a link that brings nothing
// meanwhile (a slow radio, a loaded machine that reads it late) has shown
// no answer lost, and what it brings next is most likely that frame's.
// With nothing read at all a frame is forgotten after kForgetMs; at most
// kMaxOpen are kept.
#include <QByteArray>

#include <deque>
#include <optional>

namespace tvk::rig::icom {

struct IcomAnswer {
    enum Kind { None, Ok, Refused, Data };
    Kind kind = None;
    QByteArray frame;  // the whole frame it answers (FE FE … FD); empty: none
};

class IcomAnswerMatcher {
public:
    static constexpr int kTimeoutMs = 1000;
    static constexpr int kForgetMs = 10000;
    static constexpr int kMaxOpen = 256;

    // A whole frame handed to the link.
    void sent(const QByteArray &frame, qint64 nowMs);
    // A packet from the radio (command onward, as the cutter gives it);
    // toAll: it was addressed to everyone.
    IcomAnswer match(const QByteArray &packet, bool toAll, qint64 nowMs);
    // The link is read now; the packets matched next came in this read, at
    // any time since the read before. A frame's time without an answer is
    // counted up to the last read whose packets are all matched.
    void reading(qint64 nowMs);
    // Frames out and still waiting for their answer.
    int open(qint64 nowMs) const;
    void clear() { m_open.clear(); }

    // Answers that matched no frame.
    int unmatched() const { return m_unmatched; }
    // Frames given up without an answer so far (forgotten, or passed over by
    // a later reply; one the link has shown unanswered counts before it is
    // dropped, as it no longer counts as open), and those out for at least
    // ageMs and still unanswered: either way an answer went missing, and
    // every FB/FA since may belong to the frame after the one it was given to.
    int givenUp(qint64 nowMs) const;
    // When a frame was last given up on a wait (forgotten, or pushed out by
    // the bound) rather than passed over by a later reply: its answer may
    // still come, later than any frame sent since expects; -1: never.
    qint64 waitedOutAt() const { return m_waitedOutAt.value_or(-1); }
    // The read that brought the last answer to a frame; 0 before the first.
    qint64 answeredAt() const { return m_answeredAt.value_or(0); }
    int openFor(qint64 nowMs, int ageMs) const;

private:
    struct Open {
        QByteArray frame;
        qint64 at = 0;
    };
    // readAt: the link read with every packet of it matched, if ever.
    bool overdue(const Open &o, qint64 nowMs, std::optional<qint64> readAt) const;
    void expire(qint64 nowMs, std::optional<qint64> readAt);

    std::deque<Open> m_open;
    std::optional<qint64> m_readAt;      // the last read
    std::optional<qint64> m_readBefore;  // the one before it
    // The read that brought the last answer given to a frame: the radio
    // answers in order, so the frames after it wait from there.
    std::optional<qint64> m_answeredAt;
    std::optional<qint64> m_waitedOutAt;
    int m_unmatched = 0;
    int m_givenUp = 0;
};

} // namespace tvk::rig::icom
