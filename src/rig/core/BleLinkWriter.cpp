/*
 * Queues messages as small pieces and writes them through the callback, with next() running until
 * a piece asks for a pause and the timer then calling it again.
 */
#include "rig/core/BleLinkWriter.h"

#include "rig/core/Scheduler.h"

namespace tvk::rig {

BleLinkWriter::BleLinkWriter(Scheduler &scheduler, std::function<void(const QByteArray &)> writePiece)
    : m_write(std::move(writePiece)), m_timer(scheduler.createTimer())
{
    m_timer->onTimeout = [this] { next(); };
}

BleLinkWriter::~BleLinkWriter() = default;

void BleLinkWriter::send(const QByteArray &message)
{
    if (message.isEmpty())
        return;
    for (qsizetype offset = 0; offset < message.size(); offset += kPiece) {
        // 25 bytes become pieces of 10, 10 and 5, with a pause after the first two.
        const bool last = offset + kPiece >= message.size();
        m_pieces.push_back({message.mid(offset, kPiece), !last});
    }
    // During a pause the new pieces only queue up; the timeout sends them.
    if (!m_timer->isActive())
        next();
}

void BleLinkWriter::next()
{
    while (!m_pieces.empty()) {
        Piece p = std::move(m_pieces.front());
        m_pieces.pop_front();
        m_write(p.bytes);
        if (p.pauseAfter) {
            m_timer->start(kPauseMs, false);
            return;
        }
    }
}

void BleLinkWriter::clear()
{
    m_pieces.clear();
    m_timer->stop();
}

bool BleLinkWriter::busy() const { return !m_pieces.empty() || m_timer->isActive(); }

} // namespace tvk::rig
