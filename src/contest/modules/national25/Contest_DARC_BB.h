#pragma once
// Brandenburg-Berlin Contest: 80 m, 40 m, 2 m and 70 cm; a home-area DOK
// (D or Y and digits, or a listed one) is worth 3 points on 80 m and 40 m,
// any other QSO there 1, every QSO on 2 m and 70 cm 3; the home-area DOKs
// once per band. A German station's exchange is its state.
#include "contest/modules/national25/DokContest.h"

namespace tvk::contest {

class Contest_DARC_BB : public DokContestModule {
public:
    explicit Contest_DARC_BB(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static dok::DokTraits dokSpec();
    static dok::DokTable bbClasses();
    // The check after the exchange looks only at the first letter.
    static dok::DokTable bbBannerClasses();

    void updateStates(C_QsoList &qsos) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
