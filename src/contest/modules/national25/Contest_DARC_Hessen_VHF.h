#pragma once
// Hessen Contest VHF: the Hessen Contest on 2 m and 70 cm, the exchange a
// DOK and a 6-character locator, each QSO worth its distance points from
// the own locator.
#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_DARC_Hessen_VHF : public DokContestModule {
public:
    explicit Contest_DARC_Hessen_VHF(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();

    // After the module's own split: a valid 6-character locator received.
    bool m2IsValidForQso(C_QsoClass &qso) override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
