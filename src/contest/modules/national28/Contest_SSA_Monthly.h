#pragma once
// SSA Monthly Contest: 80 and 40 m, only Swedish stations score; serial and
// six-character locator both ways; the four-character grids are the
// multipliers, each once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SSA_Monthly : public RuleDrivenModule {
public:
    explicit Contest_SSA_Monthly(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static bool bandIsAllowed(const QString &band);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
};

} // namespace tvk::contest
