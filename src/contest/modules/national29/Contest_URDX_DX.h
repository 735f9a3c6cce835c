#pragma once
// Ukrainian DX Contest, the side outside Ukraine; Contest_URDX_UR is the
// Ukrainian side and differs only in the sent exchange, the point table
// and the list of all oblasts. Countries (WAE or DXCC) and oblasts count
// once per band; a station is worked once per band and mode.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_URDX_DX : public RuleDrivenModule {
public:
    explicit Contest_URDX_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The rules of either side.
    static ContestRules sideRules(const Settings &settings, bool ukrainianSide);
    // The 27 oblast codes, in the contest's order.
    static const QStringList &oblasts();
    // "UR_Oblast.txt" as it stands for the list of all oblasts ("Error" when unreadable).
    static std::optional<QString> oblastListHelp(const ModuleContext &ctx);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;

protected:
    Contest_URDX_DX(const ModuleContext &ctx, Builder builder, bool ukrainianSide);
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool m_ukrainianSide = false;
};

} // namespace tvk::contest
