#pragma once
// CQMM DX Contest: a fixed exchange sent, a continent code (and a letter)
// received, CW points by the letter, the entity and the continent, doubled
// on 80 and 40 m; entities once per log and the WPX prefixes of South
// American stations once per band, both in every mode.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_CQMMDX : public RuleDrivenModule {
public:
    explicit Contest_CQMMDX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> sbMultiName_2_2() const override { return QStringLiteral("prefix"); }

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
