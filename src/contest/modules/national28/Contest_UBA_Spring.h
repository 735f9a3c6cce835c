#pragma once
// UBA Spring Contest: the UBA ON Contest with a second multiplier for
// Belgian stations, the countries they work outside Belgium (once per log),
// and its own window of them.
#include "contest/modules/national28/Contest_UBA_ON.h"

namespace tvk::contest {

class Contest_UBA_Spring : public Contest_UBA_ON {
public:
    explicit Contest_UBA_Spring(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    void updateMulti2Stats(C_QsoList qsos) override;
};

} // namespace tvk::contest
