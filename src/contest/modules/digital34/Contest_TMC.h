#pragma once
// The Makrothen Contest: RTTY on 80 to 10 m, the own square sent (the
// settings sheet may change it while the log is open), distance points
// between the squares (×2 on 80 m, ×1.5 on 40 m), 100 within the own
// square, a call once per band, no multipliers.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_TMC : public RuleDrivenModule {
public:
    explicit Contest_TMC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    // The points of a distance on a band: ×2 on 80 m, ×1.5 on 40 m rounded half away from zero.
    static qint64 bandPoints(const QString &band, qint64 points);

    Banner checkForDxccWhileTyping(C_QsoClass &) override { return {}; }
    BannerReply checkForCallsign(C_QsoClass &qso) override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
