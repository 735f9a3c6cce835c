#pragma once
// The number to send as the contest window shows it: the module's answer
// with the operator's leading-zero rule applied.
#include <QString>

#include <optional>
#include <set>

#include "contest/framework/Contests.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class C_QsoClass;
class Contests;

// With `cutZero` on, a text of at least two characters loses its leading
// "0" characters; a text of zeros only keeps one, so the exchange is never
// sent empty.
QString cutLeadingZero(const QString &text, bool cutZero);

// nextNumberToSendFor with the rule of "C_Cut_Zero" applied; nullopt leaves
// the sent-exchange field as it was.
std::optional<QString> numberToSendFor(Contests &module, const C_QsoClass &qso, const platform::UserDefaults &defaults);

// The serial numbers the contest stations of one entry hold while a call is
// entered, so that no two of them send the same one. The window is the
// module's coordinator through it (main thread only).
class BlockedSerialNumbers : public MultiStationDelegeate {
public:
    void blockSerialNumber(qint64 number) override { m_blocked.insert(number); }
    void freeSerialNumber(qint64 number) override { m_blocked.erase(number); }
    bool serialNumberIsBlocked(qint64 number) override { return m_blocked.count(number) > 0; }

private:
    std::set<qint64> m_blocked;
};

} // namespace tvk::contest
