#pragma once
// Illinois QSO Party: the Arkansas shape with phone and non-phone groups,
// 1 point for phone and 2 otherwise, counties of three or more characters,
// and for an in-state station a third multiplier, the DX entities, of which
// at most five count.
#include "contest/modules/qp30/Contest_ARQP.h"

namespace tvk::contest {

class Contest_ILQP : public Contest_ARQP {
public:
    explicit Contest_ILQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
