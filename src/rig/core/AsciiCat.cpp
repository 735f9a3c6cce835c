/*
 * Cuts received bytes into answers, runs delayed steps from a timer and formats frequencies as
 * fixed-width digits. A StepSequence moves on through next(), called by start() and then by each
 * timeout.
 */
#include "rig/core/AsciiCat.h"

#include <QDebug>

#include <cmath>

#include "rig/core/Scheduler.h"

namespace tvk::rig {

QStringList AsciiAnswerBuffer::append(const QByteArray &chunk)
{
    QStringList answers;
    for (char c : chunk) {
        if (quint8(c) > 0x7F)
            continue;
        if (c == m_terminator) {
            answers << QString::fromLatin1(m_pending);
            m_pending.clear();
            continue;
        }
        m_pending.append(c);
        // The 513th byte without a terminator empties the buffer, itself included; collecting
        // resumes with the next byte.
        if (m_pending.size() > kMaxPending)
            m_pending.clear();
    }
    return answers;
}

StepSequence::StepSequence(Scheduler &scheduler) : m_timer(scheduler.createTimer())
{
    m_timer->onTimeout = [this] { next(); };
}

StepSequence::~StepSequence() = default;

void StepSequence::start(std::vector<Step> steps)
{
    cancel();
    ++m_generation;
    m_steps = std::move(steps);
    m_index = 0;
    next();
}

void StepSequence::cancel()
{
    m_timer->stop();
    m_steps.clear();
    m_index = 0;
}

bool StepSequence::running() const { return m_index < m_steps.size(); }

void StepSequence::next()
{
    while (m_index < m_steps.size()) {
        Step &s = m_steps[m_index];
        if (s.delayMs > 0 && !m_timer->isActive() && s.action) {
            const int wait = s.delayMs;
            s.delayMs = 0;  // the wait is done once the timer fires
            m_timer->start(wait, false);
            return;
        }
        // The action is moved out and the index advanced before the call, because the action may
        // call start() or cancel(), which replace or clear m_steps.
        auto action = std::move(s.action);
        ++m_index;
        const quint64 generation = m_generation;
        if (action)
            action();
        if (generation != m_generation)  // the action started a new sequence
            return;
    }
}

std::optional<QString> hzDigits(double kHz, int digits)
{
    if (!std::isfinite(kHz) || kHz < 0)
        return std::nullopt;
    const double hz = std::round(kHz * 1000.0);
    // With 11 digits, 14074.0 kHz becomes "00014074000"; with 8 digits, 100000 kHz needs nine and
    // is refused.
    if (hz >= std::pow(10.0, digits)) {
        qWarning("%.3f kHz does not fit %d digits; nothing sent", kHz, digits);
        return std::nullopt;
    }
    return QStringLiteral("%1").arg(qint64(hz), digits, 10, QLatin1Char('0'));
}

} // namespace tvk::rig
