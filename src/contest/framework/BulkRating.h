#pragma once
// How a module is told about many QSOs at once (imports, QSOs from other
// stations): at least 100 of them are recounted over the whole log, fewer
// are re-rated one by one. The contests named here are always re-rated one
// by one; their rules depend on the order the QSOs arrive in.
#include <QString>
#include <QStringList>

namespace tvk::contest {

inline const QStringList &contestsRatedOneByOne()
{
    static const QStringList names{QStringLiteral("NRRL"), QStringLiteral("CQ-VHF"), QStringLiteral("HSC"),
                                   QStringLiteral("ES-OPEN-HF"), QStringLiteral("ORMFD")};
    return names;
}

// True: recalcAllMultis then recalcAllPointsAndDupes; false: qsoHasChanged per QSO.
inline bool bulkChangesAreRecounted(const QString &adifContestName, qsizetype count)
{
    return count >= 100 && !contestsRatedOneByOne().contains(adifContestName);
}

} // namespace tvk::contest
