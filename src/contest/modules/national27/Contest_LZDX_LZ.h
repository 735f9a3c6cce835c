#pragma once
// LZ DX Contest for a station in Bulgaria: it sends its district; countries
// and the zones of stations outside Bulgaria count once per band; 1 point in
// Europe, 3 elsewhere. The typing banner names a new country and a new zone
// together.
#include "contest/modules/national27/Contest_LZDX_DX.h"

namespace tvk::contest {

class Contest_LZDX_LZ : public RuleDrivenModule {
public:
    explicit Contest_LZDX_LZ(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

private:
    engine::CodeList m_districts;
};

} // namespace tvk::contest
