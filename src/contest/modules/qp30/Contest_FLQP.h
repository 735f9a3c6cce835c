#pragma once
// Florida QSO Party: CW 2 and phone 1 point on 40 to 10 m, counties of
// three characters (any mode gives candidates, only CW and phone credit),
// states and provinces and DX entities for an in-state station, and the
// power factor in the score.
#include "contest/modules/qp30/Contest_ALQP.h"

namespace tvk::contest {

// Specified as the Alabama module with its own values: it is that module
// with Florida's parameters, score lines and start alert.
class Contest_FLQP : public Contest_ALQP {
public:
    explicit Contest_FLQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();
};

} // namespace tvk::contest
