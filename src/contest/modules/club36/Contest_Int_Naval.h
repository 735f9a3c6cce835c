#pragma once
// International Naval Contest: 80 to 10 m, a station once per band in any
// mode. A naval club member's exchange (club and number) is worth 10 and
// counts once over the whole log; anything else 1.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Int_Naval : public RuleDrivenModule {
public:
    explicit Contest_Int_Naval(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;

    // At least three characters, not a number above 0, a listed club first.
    static bool isMemberExchange(const QString &received);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
