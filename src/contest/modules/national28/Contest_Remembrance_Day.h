#pragma once
// WIA Remembrance Day Contest: contacts with P2, VK and ZL stations on every
// band but 30, 17 and 12 m; points by band, doubled in CW and RTTY, tripled
// in the local night hours; a call counts again on a band and mode group
// once three hours have passed. No multipliers.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Remembrance_Day : public RuleDrivenModule {
public:
    explicit Contest_Remembrance_Day(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // A partner of the contest: one of the 14 entities, or a call without an entity.
    static bool dxIsValid(const C_QsoClass &qso);
    static bool bandIsRefused(const QString &band);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override { return QString(); }

protected:
    bool inContest(const C_QsoClass &qso) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
