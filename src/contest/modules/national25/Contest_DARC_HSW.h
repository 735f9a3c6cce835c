#pragma once
// HSW Aktivitätswettbewerb: 80 m, 10 m, 2 m and 70 cm; serial and DOK; one
// point a QSO, a station once per band; the H, S and W district DOKs, eight
// Z-DOKs and the special DOKs (built in and the year's from the settings)
// once per band. A German summary sheet names the entry class.
#include <QStringList>

#include <mutex>
#include <optional>

#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_DARC_HSW : public DokContestModule {
public:
    explicit Contest_DARC_HSW(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();
    // The classes with the year's special DOKs of the "SDOKs" text (comma
    // separated, blanks and line ends dropped, pieces of two characters or more).
    static dok::DokTable hswClasses(const QString &yearSdoks);

    void updateStates(C_QsoList &qsos) override;
    QString getSummary(const C_QsoList &qsos) const override;

protected:
    dok::DokTable dokClasses() const override;
    void candidates(C_QsoClass &qso, Site site) const override;

private:
    // Built from the settings text once and again only when it changes.
    mutable std::mutex m_classesLock;
    mutable QString m_classesFrom;
    mutable std::optional<dok::DokTable> m_classes;
};

} // namespace tvk::contest
