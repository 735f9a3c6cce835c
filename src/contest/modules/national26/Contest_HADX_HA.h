#pragma once
// HA-DX Contest seen from Hungary: the county is sent, Hungarian stations
// are worth 1 point, Europe 3, elsewhere 5; countries (Hungary too) count
// once per band, counties are no multiplier.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_HADX_HA : public RuleDrivenModule {
public:
    explicit Contest_HADX_HA(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override { return QStringLiteral("HA DX"); }
};

} // namespace tvk::contest
