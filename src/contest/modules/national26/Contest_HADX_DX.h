#pragma once
// HA-DX Contest seen from outside Hungary: a serial is sent, Hungarian
// stations are worth 6 points, other continents 3, the own continent 1; the
// Hungarian county is the one multiplier, once per band, and the score never
// multiplies by less than 1.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_HADX_DX : public RuleDrivenModule {
public:
    explicit Contest_HADX_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &) override { return {}; }
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override { return QStringLiteral("HA DX"); }
};

} // namespace tvk::contest
