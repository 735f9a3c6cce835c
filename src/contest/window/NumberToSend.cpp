#include "contest/window/NumberToSend.h"

#include "contest/framework/Contests.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

QString cutLeadingZero(const QString &text, bool cutZero)
{
    if (!cutZero || text.size() < 2 || !text.startsWith(QLatin1Char('0')))
        return text;
    qsizetype zeros = 0;
    while (zeros < text.size() && text.at(zeros) == QLatin1Char('0'))
        ++zeros;
    if (zeros == text.size())
        return QStringLiteral("0");
    return text.mid(zeros);
}

std::optional<QString> numberToSendFor(Contests &module, const C_QsoClass &qso, const platform::UserDefaults &defaults)
{
    const std::optional<QString> number = module.nextNumberToSendFor(qso);
    if (!number)
        return std::nullopt;
    return cutLeadingZero(*number, defaults.boolForKey(QStringLiteral("C_Cut_Zero")));
}

} // namespace tvk::contest
