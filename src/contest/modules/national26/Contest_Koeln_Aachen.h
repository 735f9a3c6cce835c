#pragma once
// Köln-Aachen-Herbstcontest: 80 m, 10 m, 2 m and 70 cm in CW and SSB; a
// serial and the DOK; one point a QSO, a station once per band and mode,
// but of the stations sending the operator's own DOK only the first per
// band and mode scores; the DOKs of the Köln-Aachen district once per band.
#include <QList>
#include <QString>

#include <mutex>
#include <utility>

#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_Koeln_Aachen : public DokContestModule {
public:
    explicit Contest_Koeln_Aachen(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();
    static dok::DokTable koelnClasses();

    void qsoHasChanged(const C_QsoClass &qso) override;
    void qsosWereDeleted(const C_QsoList &qsos) override;
    void recalcAllPointsAndDupes() override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // The own DOK (the sent exchange of at least two characters), else "".
    QString ownDok() const;
    // Gives the first counted own-DOK QSO of each band and mode its point
    // and every later one 0; none of `bandModes` (band, mode): every pair.
    void walkOwnDok(const QList<std::pair<QString, QString>> &bandModes);
    void walkAllOwnDok();

    std::mutex m_walkLock;
};

} // namespace tvk::contest
