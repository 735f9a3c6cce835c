#pragma once
// URC DX RTTY Contest: RTTY on 160 to 10 m; everyone sends a territory
// code; points by band and continent (own territory 1, maritime mobile 3)
// for a received code of three characters; the received text once per
// band is the multiplier.
#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_URC_DX_RTTY : public RuleDrivenModule {
public:
    explicit Contest_URC_DX_RTTY(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static engine::ListSpec territoryList();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    engine::CodeList m_territories;
};

} // namespace tvk::contest
