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
    // The QSO line: reports cut to 3, the sent exchange to 6, the received
    // one whole, no transmitter; `modes` the mode words.
    static engine::CabrilloSpec cabrilloLine(std::vector<engine::CabModeCode> modes);

protected:
    // For the Russian WW Digital and MultiMode contests, which share the
    // exchange, its checks, the suggestion and the help.
    Contest_UAWW_RTTY(const ModuleContext &ctx, Builder builder) : RuleDrivenModule(ctx, std::move(builder)) {}

    // The country as the rules say, and the oblast of a Russian station,
    // only for a QSO in the contest.
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
