#pragma once
// AGCW VHF/UHF Contest on 2 m and 70 cm: serial per band, category and
// locator in both directions ("/" or a blank between them), distance points
// between the sent and the received locator, each call once per band. The
// locator suggestion comes from the call-history file alone; a note on the
// exchange is shown after the start. EDI, no Cabrillo.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_AGCW_VHF_UHF : public RuleDrivenModule {
public:
    explicit Contest_AGCW_VHF_UHF(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
