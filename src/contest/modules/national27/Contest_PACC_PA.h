#pragma once
// PACC from the Netherlands: every QSO on a contest band scores one point;
// the multiplier is the worked entity, with the call area for ten large
// countries, CW credits first and those of every other mode second.
#include "contest/modules/national27/Contest_PACC_DX.h"

namespace tvk::contest {

class Contest_PACC_PA : public Contest_PACC_DX {
public:
    explicit Contest_PACC_PA(const ModuleContext &ctx) : Contest_PACC_DX(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &) override { return Banner{}; }
    bool m1IsValidForQso(C_QsoClass &qso) override;

protected:
    QString multiplierOf(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
