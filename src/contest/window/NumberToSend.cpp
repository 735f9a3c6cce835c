/*
 * Asks the contest module for the next number and applies just the leading-zero cut, leaving the
 * CW letter rules out.
 */
#include "contest/window/NumberToSend.h"

#include "contest/framework/Contests.h"
#include "contest/store/ContestSettings.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

QString cutLeadingZero(const QString &text, bool cutZero) { return cutZero ? contestCutZero(text) : text; }

std::optional<QString> numberToSendFor(Contests &module, const C_QsoClass &qso, const platform::UserDefaults &defaults)
{
    // No answer is passed on as nullopt, which stays distinct from an empty text.
    const std::optional<QString> number = module.nextNumberToSendFor(qso);
    if (!number)
        return std::nullopt;
    return cutLeadingZero(*number, contestBool(defaults, QStringLiteral("C_Cut_Zero")));
}

} // namespace tvk::contest
