#pragma once
// Croatian CW Contest: report and serial number, points by band group and
// by Croatia, own continent or elsewhere, countries (the WAE country where
// the WAE list knows one, else the entity) once per band, CW only.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Croatian_CW : public RuleDrivenModule {
public:
    explicit Contest_Croatian_CW(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override { return checkForDxccWhileTyping(qso); }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
};

} // namespace tvk::contest
