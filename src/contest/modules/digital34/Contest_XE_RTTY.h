#pragma once
// México RTTY International Contest: RTTY on 80 to 10 m; Mexican stations
// send their state, the others a serial. Entities outside Mexico and the
// Mexican states count once per band; 4 points with Mexico, 2 within the
// own country, 3 otherwise.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_XE_RTTY : public RuleDrivenModule {
public:
    explicit Contest_XE_RTTY(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

private:
    engine::CodeList m_states;
};

} // namespace tvk::contest
