#include "reference/CountryClass.h"

namespace tvk::reference {

CallException::CallException()
    : startDate(QDateTime::currentDateTimeUtc()), endDate(startDate)
{
}

FormatterIota::Result FormatterIota::isPartialStringValid(const QString &proposed, bool deletedLastCharacter)
{
    static const QStringList continents = {"AS-", "AN-", "AF-", "EU-", "NA-", "SA-", "OC-"};
    const QString t = proposed.toUpper();
    auto replace = [](const QString &s) { return Result{Verdict::Replace, s}; };
    if (t.isEmpty() || deletedLastCharacter)
        return {};
    if (t.size() <= 2) {
        if (t == QLatin1String("A"))
            return replace(QStringLiteral("A"));
        if (t == QLatin1String("AF") || t == QLatin1String("AS") || t == QLatin1String("AN"))
            return replace(t + QLatin1Char('-'));
        if (t == QLatin1String("E") || t == QLatin1String("EU"))
            return replace(QStringLiteral("EU-"));
        if (t == QLatin1String("N") || t == QLatin1String("NA"))
            return replace(QStringLiteral("NA-"));
        if (t == QLatin1String("S") || t == QLatin1String("SA"))
            return replace(QStringLiteral("SA-"));
        if (t == QLatin1String("O") || t == QLatin1String("OC"))
            return replace(QStringLiteral("OC-"));
        return {};
    }
    if (t.size() == 3)
        return continents.contains(t) ? replace(t) : Result{};
    if (t.size() <= 6) {
        if (!continents.contains(t.left(3)))
            return {Verdict::Refuse, QString()};
        QString rest = t.mid(3);
        while (!rest.isEmpty() && rest.front().isDigit())
            rest.remove(0, 1);
        while (!rest.isEmpty() && rest.back().isDigit())
            rest.chop(1);
        return rest.isEmpty() ? Result{} : Result{Verdict::Refuse, QString()};
    }
    return {Verdict::Refuse, QString()};
}

} // namespace tvk::reference
