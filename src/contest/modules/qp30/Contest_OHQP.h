#pragma once
// Ohio QSO Party: one word each way (outside stations receive a county of
// four characters); CW scores 2, every other mode 1; a station counts again
// in another mode or with other exchanges; each county, state, province or
// "DX" is a multiplier once per mode. The Michigan shape with its own
// exchange, suggestion and Cabrillo line.
#include "contest/modules/qp30/Contest_MIQP.h"

namespace tvk::contest {

class Contest_OHQP final : public Contest_MIQP {
public:
    explicit Contest_OHQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
};

} // namespace tvk::contest
