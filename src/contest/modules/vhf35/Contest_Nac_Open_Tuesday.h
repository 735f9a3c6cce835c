#pragma once
// NAC open Tuesday: the Nordic Activity Contest from 6 m up, with its own
// band factors, name and EDI header.
#include "contest/modules/vhf35/Contest_NAC.h"

namespace tvk::contest {

class Contest_Nac_Open_Tuesday : public Contest_NAC {
public:
    explicit Contest_Nac_Open_Tuesday(const ModuleContext &ctx) : Contest_NAC(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
};

} // namespace tvk::contest
