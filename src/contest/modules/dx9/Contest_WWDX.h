#pragma once
// CQ WW DX Contest, one class for the CW and the SSB weekend (the factory
// says which): report and CQ zone, points by continent and country,
// countries (WAE countries count apart) and zones once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WWDX : public RuleDrivenModule {
public:
    explicit Contest_WWDX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    QString getSummary(const C_QsoList &qsos) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    // The country candidate of a site (empty: none).
    QString countryOf(const C_QsoClass &qso, Site site) const;
};

} // namespace tvk::contest
