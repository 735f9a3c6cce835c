#pragma once
// SAC (CW or SSB) for a station outside Scandinavia: only Scandinavian
// stations count, 1 point (3 on 80 and 40 m from outside Europe); their
// call areas once per band.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_SAC_DX : public RuleDrivenModule {
public:
    explicit Contest_SAC_DX(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    // The call area of a Scandinavian station: entity prefix, "_" and the
    // last character of the call's WPX prefix ("" without a prefix).
    static QString makePossMulti(const C_QsoClass &qso);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
