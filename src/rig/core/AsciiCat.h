#pragma once
// Helpers of the text protocols (Kenwood, Elecraft, Yaesu, Ten-Tec): a
// buffer that cuts received text into answers at a terminator, and a
// main-thread step sequence for tuning that a new request replaces.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace tvk::rig {

class RigTimer;
class Scheduler;

// Received bytes to answers. Bytes above 0x7F (line noise) are dropped one
// by one, never the chunk; an unterminated run longer than the limit is
// dropped to resynchronise.
class AsciiAnswerBuffer {
public:
    static constexpr int kMaxPending = 512;
    explicit AsciiAnswerBuffer(char terminator = ';') : m_terminator(terminator) {}
    // The complete answers (without the terminator), in order.
    QStringList append(const QByteArray &chunk);
    void clear() { m_pending.clear(); }
    const QByteArray &pending() const { return m_pending; }

private:
    char m_terminator;
    QByteArray m_pending;
};

// Steps run one after another on the main thread, each after its delay. A
// new sequence cancels the one still running; so does the owner's end.
class StepSequence {
public:
    explicit StepSequence(Scheduler &scheduler);
    ~StepSequence();
    struct Step {
        int delayMs;
        std::function<void()> action;
    };
    void start(std::vector<Step> steps);
    void cancel();
    bool running() const;

private:
    void next();
    std::unique_ptr<RigTimer> m_timer;
    std::vector<Step> m_steps;
    size_t m_index = 0;
    quint64 m_generation = 0;
};

// Hertz as 11 digits with leading zeros (kHz × 1000 rounded); nothing for
// negative, not-a-number or too-large values.
std::optional<QString> hzDigits(double kHz, int digits);

} // namespace tvk::rig
