#pragma once
// What the CW keyer reports to the contest window while it sends. The
// application relays its keyer's contest reports here.
#include <QString>

#include <optional>

namespace tvk::contest {

class ContestKeyerReports {
public:
    virtual ~ContestKeyerReports() = default;
    // 1 idle, 2 sending, 3 keyer not available, 4 keying through the radio.
    virtual void newStatus(int status) = 0;
    virtual void newSpeed(int wpm) = 0;
    virtual void characterSent(const QString &text) = 0;
    virtual void rttyCharacterSent(const QString &text) = 0;
    // The call field's character at a 1-based position; nothing past its end.
    virtual std::optional<QString> characterForCallPosition(int position) = 0;
    virtual void fullCallSent(const QString &call) = 0;
    virtual void paddleBreakIn() = 0;
};

} // namespace tvk::contest
