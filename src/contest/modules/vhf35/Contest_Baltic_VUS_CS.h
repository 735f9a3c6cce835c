#pragma once
// Baltic Open VUSHF Championship on 2 m, 70 cm and 23 cm: the DARC VHF
// exchange, distance points weighted by band (a distance of one point gives
// 3, 6 or 12) in CW, SSB and FM only, none for Russia and Belarus; the total
// in the score line. EDI, no Cabrillo.
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_Baltic_VUS_CS : public RuleDrivenModule {
public:
    explicit Contest_Baltic_VUS_CS(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}
    static ContestRules rules(const Settings &settings);
    // The entities whose QSOs score nothing (Asiatic and European Russia,
    // Belarus, Kaliningrad).
    static bool excludedEntity(qint64 adif);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
};

} // namespace tvk::contest
