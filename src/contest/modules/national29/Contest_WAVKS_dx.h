#pragma once
// Worked All VK Shires, side outside Australia: Australian stations only,
// 1 point each; their shires are multipliers once per band and mode. The
// own CQ zone is sent.
#include "contest/modules/national29/WavksContest.h"

namespace tvk::contest {

class Contest_WAVKS_dx : public WavksModule {
public:
    explicit Contest_WAVKS_dx(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
};

} // namespace tvk::contest
