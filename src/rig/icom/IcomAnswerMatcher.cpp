/*
 * Keeps sent frames in a queue, oldest first, and takes them off as answers arrive or waits run
 * out. The caller announces a read with reading(), then hands its packets to match(). While
 * matching, expiry is judged by the read before the current one; sending and the counters use the
 * latest read. The const counters apply the same overdue test without removing anything.
 */
#include "rig/icom/IcomAnswerMatcher.h"

#include <algorithm>

namespace tvk::rig::icom {

namespace {

// FE FE to from <body> FD
QByteArray bodyOf(const QByteArray &frame) { return frame.mid(4, frame.size() - 5); }

} // namespace

bool IcomAnswerMatcher::overdue(const Open &o, qint64 nowMs, std::optional<qint64> readAt) const
{
    // A frame sent at 0 behind one answered at 800 waits from 800: a read at 1500 keeps it, one at
    // 1800 gives it up.
    const qint64 waitsFrom = std::max(o.at, m_answeredAt.value_or(o.at));
    return (readAt && *readAt - waitsFrom >= kTimeoutMs) || nowMs - o.at >= kForgetMs;
}

void IcomAnswerMatcher::expire(qint64 nowMs, std::optional<qint64> readAt)
{
    // Frames stand in sending order and share m_answeredAt, so none behind a front that still
    // waits can be overdue.
    while (!m_open.empty() && overdue(m_open.front(), nowMs, readAt)) {
        m_open.pop_front();
        ++m_givenUp;
        m_waitedOutAt = nowMs;
    }
}

void IcomAnswerMatcher::reading(qint64 nowMs)
{
    // Saved before it is overwritten, or match() would expire a frame by the very read that brings
    // its answer.
    m_readBefore = m_readAt;
    m_readAt = nowMs;
}

// Six bytes leave at least one body byte; an empty body would be a prefix of any packet in
// match().
void IcomAnswerMatcher::sent(const QByteArray &frame, qint64 nowMs)
{
    // Only whole frames to one radio are answered.
    if (frame.size() < 6 || quint8(frame[0]) != 0xFE || quint8(frame[1]) != 0xFE || quint8(frame.back()) != 0xFD
        || quint8(frame[2]) == 0x00)
        return;
    expire(nowMs, m_readAt);
    if (int(m_open.size()) >= kMaxOpen) {
        m_open.pop_front();
        ++m_givenUp;
        m_waitedOutAt = nowMs;
    }
    m_open.push_back({frame, nowMs});
}

int IcomAnswerMatcher::openFor(qint64 nowMs, int ageMs) const
{
    return int(std::count_if(m_open.begin(), m_open.end(), [this, nowMs, ageMs](const Open &o) {
        return nowMs - o.at >= ageMs && !overdue(o, nowMs, m_readAt);
    }));
}

int IcomAnswerMatcher::givenUp(qint64 nowMs) const
{
    return m_givenUp
           + int(std::count_if(m_open.begin(), m_open.end(),
                               [this, nowMs](const Open &o) { return overdue(o, nowMs, m_readAt); }));
}

int IcomAnswerMatcher::open(qint64 nowMs) const
{
    return int(std::count_if(m_open.begin(), m_open.end(), [this, nowMs](const Open &o) { return !overdue(o, nowMs, m_readAt); }));
}

IcomAnswer IcomAnswerMatcher::match(const QByteArray &packet, bool toAll, qint64 nowMs)
{
    if (packet.isEmpty() || toAll)
        return {};
    if (packet.size() >= 2 && quint8(packet[0]) == 0x27 && quint8(packet[1]) == 0x00)
        return {};  // the scope's waveform flows on its own
    // This packet may have come at any time since the read before.
    expire(nowMs, m_readBefore);
    const quint8 head = quint8(packet[0]);
    if (packet.size() == 1 && (head == 0xFB || head == 0xFA)) {
        if (m_open.empty()) {
            ++m_unmatched;
            return {};
        }
        // The frame is copied out before pop_front() destroys its entry.
        IcomAnswer a{head == 0xFB ? IcomAnswer::Ok : IcomAnswer::Refused, m_open.front().frame};
        m_open.pop_front();
        m_answeredAt = m_readAt.value_or(nowMs);
        return a;
    }
    // A reply repeats its request; failing that, its command and sub-command.
    auto found = m_open.end();
    for (auto it = m_open.begin(); it != m_open.end(); ++it)
        if (packet.startsWith(bodyOf(it->frame))) {
            found = it;
            break;
        }
    if (found == m_open.end() && !m_open.empty()) {
        const QByteArray request = bodyOf(m_open.front().frame);
        // Request 14 0A 01 and packet 14 0A 02 agree on their first two bytes, so the oldest frame
        // takes it.
        const qsizetype n = std::min({request.size(), packet.size(), qsizetype(2)});
        if (request.left(n) == packet.left(n))
            found = m_open.begin();
    }
    if (found == m_open.end()) {
        ++m_unmatched;
        return {};
    }
    // The radio answers in order: what went before this one got no answer.
    IcomAnswer a{IcomAnswer::Data, found->frame};
    // A match at index 2 counts two frames as given up and erases three.
    m_givenUp += int(found - m_open.begin());
    m_open.erase(m_open.begin(), found + 1);
    m_answeredAt = m_readAt.value_or(nowMs);
    return a;
}

} // namespace tvk::rig::icom
