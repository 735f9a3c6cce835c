#pragma once
// K1USN Slow Speed Open: the Slow Speed Test with the speed factor chosen at
// creation ("Speed_Multi" 1 to 3, its whole part), 51 points for a QSO with
// the club station K1USN, and a claimed score that includes the factor.
#include "contest/modules/club36/Contest_K1USN_SST.h"

namespace tvk::contest {

class Contest_K1USN_SSO final : public Contest_K1USN_SST {
public:
    explicit Contest_K1USN_SSO(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
};

} // namespace tvk::contest
