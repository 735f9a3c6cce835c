#pragma once
// World Wide South America CW Contest: report and CQ zone on five bands, CW
// only; countries (WAE countries apart) and zones once per band; QSOs with
// South America are worth most to stations outside it.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_WWSACW : public RuleDrivenModule {
public:
    explicit Contest_WWSACW(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override { return checkForDxccWhileTyping(qso); }
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
