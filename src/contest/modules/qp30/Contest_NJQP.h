#pragma once
// New Jersey QSO Party: the Arkansas shape with four-character counties on
// five HF bands and no rovers or bonus stations. The claimed score takes
// the power multiplier as read; the score lines show its whole part.
#include "contest/modules/qp30/Contest_ARQP.h"

namespace tvk::contest {

class Contest_NJQP : public Contest_ARQP {
public:
    explicit Contest_NJQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
    engine::ScoreFigures score(const engine::ScoreInputs &in) const override;
};

} // namespace tvk::contest
