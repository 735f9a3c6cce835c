#pragma once
// Tellvarin Memorial Contest HF CW: serial numbers, one point per CW QSO on
// any band, countries (WAE countries apart) per band from CW QSOs only; a
// station counts once per band whatever the mode.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Tellvarin_CW : public RuleDrivenModule {
public:
    explicit Contest_Tellvarin_CW(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);

protected:
    // Points are given on every band; only banners and candidates know the contest bands.
    bool inContest(const C_QsoClass &) const override { return true; }
};

} // namespace tvk::contest
