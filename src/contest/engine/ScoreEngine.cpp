#include "contest/engine/ScoreEngine.h"

#include <QCoreApplication>

#include "contest/engine/RuleParts.h"

namespace tvk::contest::engine {

std::vector<ScoreLine> ScoreSpec::standardLines()
{
    return {{QStringLiteral("%lu QSO points x %lu multipliers"),
             {{ScoreValue::Points, NumberStyle::Plain}, {ScoreValue::Multipliers, NumberStyle::Plain}}},
            {QStringLiteral("= %@ total points"), {{ScoreValue::Total, NumberStyle::Grouped}}}};
}

QString groupedNumber(qint64 value, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(value);
}

qint64 claimedScore(qint64 points, qint64 multipliers)
{
    if (points <= 0 || multipliers <= 0)
        return 0;
    return points * multipliers;
}

QStringList scoreLines(qint64 points, qint64 multipliers, const QLocale &locale)
{
    // The texts keep their printf markers as the translation key; the
    // numbers go in afterwards so a translation may reorder nothing else.
    QString first = QCoreApplication::translate("Contests", "%lu QSO points x %lu multipliers");
    const qsizetype at = first.indexOf(QLatin1String("%lu"));
    if (at >= 0)
        first.replace(at, 3, QString::number(qMax<qint64>(points, 0)));
    const qsizetype at2 = first.indexOf(QLatin1String("%lu"));
    if (at2 >= 0)
        first.replace(at2, 3, QString::number(qMax<qint64>(multipliers, 0)));
    QString second = QCoreApplication::translate("Contests", "= %@ total points");
    second.replace(QLatin1String("%@"), groupedNumber(claimedScore(points, multipliers), locale));
    return {first, second};
}

} // namespace tvk::contest::engine
