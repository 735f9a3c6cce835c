#pragma once
// Russian WW RTTY Contest: RTTY on 80 to 10 m; a Russian station sends its
// oblast, everyone else a serial; the country (WAE countries apart) and the
// oblast of a Russian station once per band; points by side, continent,
// country and whether the worked station is Russian.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_UAWW_RTTY : public RuleDrivenModule {
public:
    explicit Contest_UAWW_RTTY(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    bool m2IsValidForQso(C_QsoClass &qso) override;

    // The whole oblast list as the help shows it, or "Error" without it
    // (shared with the Russian WW Digital and MultiMode contests).
    static QString oblastHelp(const ModuleContext &ctx);
    // The side's sent exchange: the oblast of a Russian operator, else a serial.
    static engine::SentSpec sentBySide(const Settings &settings);

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
