#pragma once
// The number to send as the contest window shows it: the module's answer
// with the operator's leading-zero rule applied.
#include <QString>

#include <optional>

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

} // namespace tvk::contest
